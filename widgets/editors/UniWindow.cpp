/*
 * Gives a control of the 8-bit class library a Unicode window and carries its UTF-16 text over
 * when that window is made and destroyed. CreateUniWindowHandle makes the window,
 * AttachUniWindowHandle lays the trap and writes the text, and ReleaseUniWindowHandle saves the
 * text and lifts the trap. A trapped message goes from SystemLevelProc to the former window
 * procedure; the library's dispatch then calls TrapMessageHandler, and what the control leaves
 * over ends in TrapDefaultProc. These procedures share one trap record, which is found through a
 * property of the window.
 */
#include "widgets/editors/UniWindow.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/forms/ComboBox.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Format.h"

namespace {

// What sits between a Unicode window and its control.
struct TWinControlTrap {
  WNDPROC SystemProc = nullptr;   // the window's procedure while trapped
  WNDPROC DefaultProc = nullptr;  // the control's default procedure while trapped
  TWinControl* Control = nullptr;
  HWND Handle = nullptr;
  // The three handlers that were in place before the trap; messages are passed on to them and
  // EndTrap puts them back.
  WNDPROC OldWindowProc = nullptr;
  WNDPROC OldDefWndProc = nullptr;
  TWndMethod OldWindowMethod;
  // Not zero while a message from the window system is on its way to the control's method; zero
  // there means that the library sent the message itself.
  UINT LastSystemMessage = 0;
};

TWinControlTrap* TrapOf(HWND Handle) {
  return Handle ? static_cast<TWinControlTrap*>(GetProp(Handle, UniTrapPropName().c_str())) : nullptr;
}

void EndTrap(TWinControlTrap* T) {
  // The property goes first, so TrapOf can no longer hand out a record that is about to be
  // deleted. T is dangling once this returns.
  RemoveProp(T->Handle, UniTrapPropName().c_str());
  T->Control->WindowProc = T->OldWindowMethod;
  T->Control->SetDefWndProc(T->OldDefWndProc);
  if (IsWindow(T->Handle)) SetWindowLongPtrW(T->Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(T->OldWindowProc));
  // Our window-system keeps a copy of a procedure while it runs, so they may go now.
  FreeObjectInstance(T->SystemProc);
  FreeObjectInstance(T->DefaultProc);
  delete T;
}

// Every message the window system gives the window.
LRESULT SystemLevelProc(TWinControlTrap* T, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_DESTROY) {
    // Copied out because the record is deleted before the last call; nothing below may read T
    // again.
    WNDPROC old = T->OldWindowProc;
    ReleaseUniWindowHandle(T->Control);  // ends the trap
    if (TWinControlTrap* left = TrapOf(Wnd)) EndTrap(left);  // the control had let go of the window already
    return CallWindowProc(old, Wnd, Msg, WParam, LParam);
  }
  // Composed text is split into WM_CHAR messages that come back through this procedure, so the
  // composition message itself ends here with 0.
  TMessage m{Msg, WParam, LParam, 0};
  if (DeliverImeResult(Wnd, m)) return 0;
  T->LastSystemMessage = Msg;
  return CallWindowProcW(T->OldWindowProc, Wnd, Msg, WParam, LParam);
}

// What the class library's dispatch calls.
void TrapMessageHandler(TWinControlTrap* T, TMessage& Message) {
  UINT last = T->LastSystemMessage;
  // Cleared before the control runs, so that a message it sends itself while handling this one is
  // not taken for one from the window system.
  T->LastSystemMessage = 0;
  if (last != 0 || !IsTextMessage(Message.Msg)) {
    ParkWideChar(Message);
    T->OldWindowMethod(Message);
    return;
  }
  // A text message the library sent itself with an 8-bit buffer: the window system converts.
  Message.Result = SendMessage(T->Handle, Message.Msg, Message.WParam, Message.LParam);
}

LRESULT TrapDefaultProc(TWinControlTrap* T, HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  UnparkWideChar(m);
  return CallWindowProcW(T->OldDefWndProc, Wnd, Msg, m.WParam, LParam);
}

// Our edits and combo boxes keep their UTF-16 text themselves, window or not.
bool KeptWideText(TWinControl* Control, WideString& Text) {
  // Text is written only on a true result. AttachUniWindowHandle relies on this: a control of
  // another kind leaves the caption it passed in untouched.
  if (auto* e = dynamic_cast<TCustomEdit*>(Control); e && e->KeepsWideText()) {
    Text = e->GetWideText();
    return true;
  }
  if (auto* c = dynamic_cast<TCustomComboBox*>(Control); c && c->KeepsWideStrings()) {
    Text = c->GetWideText();
    return true;
  }
  return false;
}

bool KeepWideTextIn(TWinControl* Control, const WideString& Text) {
  if (auto* e = dynamic_cast<TCustomEdit*>(Control); e && e->KeepsWideText()) {
    e->SetWideText(Text);
    return true;
  }
  if (auto* c = dynamic_cast<TCustomComboBox*>(Control); c && c->KeepsWideStrings()) {
    c->SetWideText(Text);
    return true;
  }
  return false;
}

}  // namespace

AnsiString UniTrapPropName() {
  // Built once and then reused; the process id makes the name differ between running programs.
  static const AnsiString name = Format("WinControlTrap.UnicodeClass.%d", {int(getpid())});
  return name;
}

bool IsTextMessage(UINT Msg) { return Msg == WM_SETTEXT || Msg == WM_GETTEXT || Msg == WM_GETTEXTLENGTH; }

HWND CreateUniWindowHandle(TWinControl* Control, const TCreateParams& Params, const char*) {
  // The system classes' behaviour is the controls' own here, so what they leave goes to the
  // window system's default.
  Control->SetDefWndProc(DefWindowProcW);
  // The wide class is named after the first 64 characters of the control's class: "TEdit" becomes
  // "TEdit.UnicodeClass".
  AnsiString cls = Params.WinClassName.substr(0, 64);
  WideString wideName = AnsiToWide(cls) + u".UnicodeClass";
  WNDCLASSW existing;
  // The wide class is registered only for the first window that needs it; later windows of the
  // same class find it here.
  if (!GetClassInfoW(nullptr, wideName.c_str(), &existing)) {
    WNDCLASS wc;
    GetClassInfo(nullptr, cls.c_str(), &wc);
    WNDCLASSW w;
    w.style = wc.style;
    w.lpfnWndProc = wc.lpfnWndProc;
    w.cbClsExtra = wc.cbClsExtra;
    w.cbWndExtra = wc.cbWndExtra;
    w.hInstance = wc.hInstance;
    w.hIcon = wc.hIcon;
    w.hCursor = wc.hCursor;
    w.hbrBackground = wc.hbrBackground;
    // This string has to live until RegisterClassW returns, because lpszMenuName points into it.
    WideString menu = wc.lpszMenuName ? AnsiToWide(wc.lpszMenuName) : WideString();
    w.lpszMenuName = wc.lpszMenuName ? menu.c_str() : nullptr;
    w.lpszClassName = wideName.c_str();
    if (!RegisterClassW(&w))
      throw EOSError(Format("System Error.  Code: %d.\nCannot register window class %s", {EINVAL, cls + ".UnicodeClass"}),
                     EINVAL);
  }
  HWND h = CreateWindowExW(Params.ExStyle, wideName.c_str(), nullptr, Params.Style, Params.X, Params.Y, Params.Width,
                           Params.Height, Params.WndParent, nullptr, nullptr, nullptr);
  // Writing the procedure back through the W call marks the window as Unicode, which TrapUniWindow
  // requires before it lays a trap. The window starts without a caption; AttachUniWindowHandle
  // writes the text.
  if (h) SetWindowLongPtrW(h, GWLP_WNDPROC, GetWindowLongPtr(h, GWLP_WNDPROC));
  return h;
}

void AttachUniWindowHandle(TWinControl* Control, const TCreateParams& Params) {
  // The trap comes first so that the text written below already travels through it.
  TrapUniWindow(Control);
  // Our edits and combo boxes hold their text themselves; other controls get back what the holder kept.
  TWideCaptionHolder* holder = GetCaptionHolder(Control, AnsiToWide(Params.Caption));
  // The caption from Params only fills a newly made holder; an existing holder keeps the text
  // saved from the previous window. An edit or combo box that keeps wide text then overrides
  // either with its own.
  KeptWideText(Control, holder->Caption);
  SetUniText(Control, holder->Caption);
}

void ReleaseUniWindowHandle(TWinControl* Control) {
  // Read while the window still exists, since GetUniText asks it for the text. A control being
  // destroyed is skipped, so no new holder is added to it.
  if (!Control->ComponentState().Contains(csDestroying)) GetCaptionHolder(Control, WideString())->Caption = GetUniText(Control);
  UntrapUniWindow(Control);
}

TWideCaptionHolder* GetCaptionHolder(TWinControl* Control, const WideString& Default) {
  // Default is used only when no holder exists yet. The new one is created with the control as its
  // owner, which is how this loop finds it the next time.
  for (int i = 0; i < Control->ComponentCount(); ++i)
    if (auto* h = dynamic_cast<TWideCaptionHolder*>(Control->Components(i))) return h;
  auto* h = new TWideCaptionHolder(Control);
  h->Caption = Default;
  return h;
}

WideString GetUniText(TWinControl* Control) {
  // The sources are tried in order: a Unicode window, then the wide text the control keeps itself,
  // then the holder, which starts from the 8-bit text.
  if (Control->HandleAllocated() && IsWindowUnicode(Control->Handle())) {
    HWND h = Control->Handle();
    int n = GetWindowTextLengthW(h);
    std::vector<char16_t> buf(size_t(n) + 1);
    int got = GetWindowTextW(h, buf.data(), n + 1);
    // The buffer has one character more than the length for the closing zero, and the string takes
    // just the number copied, with a negative reply counted as none.
    return WideString(buf.data(), size_t(std::max(got, 0)));
  }
  if (WideString kept; KeptWideText(Control, kept)) return kept;
  return GetCaptionHolder(Control, AnsiToWide(Control->GetText()))->Caption;
}

void SetUniText(TWinControl* Control, const WideString& Text) {
  if (Control->HandleAllocated() && IsWindowUnicode(Control->Handle())) {
    // An unchanged text is not sent again, which spares the control a needless WM_SETTEXT.
    if (GetUniText(Control) != Text) SetWindowTextW(Control->Handle(), Text.c_str());
    return;
  }
  // A control without wide storage gets the 8-bit conversion, and the holder below keeps the exact
  // text for when a Unicode window is made.
  if (!KeepWideTextIn(Control, Text)) Control->SetText(WideToAnsi(Text));
  GetCaptionHolder(Control, Text)->Caption = Text;
}

void TrapUniWindow(TWinControl* Control) {
  if (!Control->HandleAllocated() || !IsWindowUnicode(Control->Handle())) return;
  auto* t = new TWinControlTrap;
  t->Control = Control;
  t->Handle = Control->Handle();
  SetProp(t->Handle, UniTrapPropName().c_str(), t);
  t->OldWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(t->Handle, GWLP_WNDPROC));
  t->OldDefWndProc = Control->DefWndProc();
  t->OldWindowMethod = Control->WindowProc;
  // An unset method is replaced by a direct call of WndProc, so TrapMessageHandler has something
  // to pass messages to.
  if (!t->OldWindowMethod) t->OldWindowMethod = [Control](TMessage& M) { Control->WndProc(M); };
  // Both procedures and the method below hold a plain pointer to the record, which therefore has
  // to live until EndTrap has put the old handlers back.
  t->SystemProc = MakeObjectInstance([t](HWND w, UINT m, WPARAM wp, LPARAM lp) { return SystemLevelProc(t, w, m, wp, lp); });
  t->DefaultProc = MakeObjectInstance([t](HWND w, UINT m, WPARAM wp, LPARAM lp) { return TrapDefaultProc(t, w, m, wp, lp); });
  // The swap waits until the old handlers are stored, because a message may arrive as soon as the
  // new procedure is in place.
  SetWindowLongPtrW(t->Handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t->SystemProc));
  Control->SetDefWndProc(t->DefaultProc);
  Control->WindowProc = [t](TMessage& M) { TrapMessageHandler(t, M); };
}

void UntrapUniWindow(TWinControl* Control) {
  // The control lets go of its handle before the window's end reaches the trap: look for the trap
  // of its control among the windows that still have one.
  HWND h = Control->HandleAllocated() ? Control->Handle() : nullptr;
  if (TWinControlTrap* t = TrapOf(h)) EndTrap(t);
}

bool DeliverImeResult(HWND Window, const TMessage& Message) {
  if (Message.Msg != WM_IME_COMPOSITION || !(Message.LParam & GCS_RESULTSTR)) return false;
  HIMC ctx = ImmGetContext(Window);
  if (!ctx) return false;
  WideString result;
  try {
    // Called without a buffer, this returns the size in bytes, not characters: 6 bytes make a
    // string of 3 UTF-16 units.
    LONG bytes = ImmGetCompositionStringW(ctx, GCS_RESULTSTR, nullptr, 0);
    if (bytes > 0) {
      result.resize(size_t(bytes) / 2);
      ImmGetCompositionStringW(ctx, GCS_RESULTSTR, result.data(), DWORD(result.size() * 2));
    }
  } catch (...) {
    ImmReleaseContext(Window, ctx);
    throw;
  }
  ImmReleaseContext(Window, ctx);
  // Sent only after the context is released, as the handlers of WM_CHAR may run any code. An empty
  // result sends nothing but still counts as handled.
  for (char16_t c : result) SendMessageW(Window, WM_CHAR, c, 0);
  return true;
}

RK4T_PUBLISHED(TWideCaptionHolder)

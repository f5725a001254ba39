/*
 * Implements the windowed part of the control tree: window creation, child lists, layout, focus,
 * painting and message handling. A message enters at ControlWndProc, which finds the control for
 * the handle and passes it on; WndProc deals with focus and mouse routing, Dispatch reflects or
 * handles the rest, and what remains goes to TControl. Bounds, text and visibility are held in
 * fields and pushed to the window when one exists, so a window can be destroyed and rebuilt from
 * them. Handles are created parent first, and a layout request that arrives during loading, a
 * disabled phase or a running layout is noted and run later.
 */
#include <algorithm>
#include <set>
#include <unordered_map>

#include "platform/classes/Filer.h"
#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/StrUtils.h"

namespace {

// The controls of window handles. The two found last are kept aside: a control's notification to
// its parent looks up the parent, then the control (a memo adding lines sends one a line), and a
// look in the map costs a division.
struct THandleMap {
  std::unordered_map<HWND, TWinControl*> map;
  HWND lastHandle[2] = {nullptr, nullptr};
  TWinControl* lastControl[2] = {nullptr, nullptr};
  // A hit in the map moves the newer pair to slot 1 and takes slot 0. After looking up parent P
  // and then child C, slot 0 holds C and slot 1 holds P, so the next P and C are both answered
  // without the map. A miss is not remembered, so a handle registered later is still found.
  TWinControl* Find(HWND Handle) {
    if (!Handle) return nullptr;
    if (Handle == lastHandle[0]) return lastControl[0];
    if (Handle == lastHandle[1]) return lastControl[1];
    auto it = map.find(Handle);
    if (it == map.end()) return nullptr;
    lastHandle[1] = lastHandle[0];
    lastControl[1] = lastControl[0];
    lastHandle[0] = Handle;
    lastControl[0] = it->second;
    return it->second;
  }
  void Put(HWND Handle, TWinControl* Control) {
    map[Handle] = Control;
    // The remembered pair has to go as well: the system can reuse a handle value, and the old pair
    // would keep answering with the previous control.
    Forget(Handle);
  }
  void Erase(HWND Handle) {
    map.erase(Handle);
    Forget(Handle);
  }
  void Forget(HWND Handle) {
    for (int i = 0; i < 2; ++i)
      if (lastHandle[i] == Handle) lastHandle[i] = nullptr, lastControl[i] = nullptr;
  }
};

THandleMap& HandleMap() {
  static THandleMap map;
  return map;
}
// The control whose window is being created right now. ControlWndProc binds an unknown handle to
// it.
TWinControl* gCreating = nullptr;

LRESULT ControlWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& map = HandleMap();
  TWinControl* control = map.Find(hwnd);
  if (!control && gCreating) {
    // The first messages of a new window arrive before CreateWindowEx returns its handle.
    control = gCreating;
    // Bind before the message is handled, so that the handlers already see the control's handle
    // and nested messages find it in the map.
    map.Put(hwnd, control);
    control->AttachHandle(hwnd);
  }
  if (!control) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage m{msg, wParam, lParam, 0};
  try {
    if (control->WindowProc) control->WindowProc(m);
    else control->WndProc(m);
  } catch (...) {
    if (Application) Application->HandleException(control);
    else throw;
  }
  // This is the last message a window gets. The map is asked again instead of using the earlier
  // pointer, because the handler may have removed the entry. DestroyWindowHandle erases its
  // entries beforehand, so this serves windows that were destroyed some other way.
  if (msg == WM_NCDESTROY) {
    if (TWinControl* again = map.Find(hwnd)) {
      again->DetachHandle();
      map.Erase(hwnd);
    }
  }
  return m.Result;
}

void EnsureClass(const AnsiString& name, UINT style) {
  // A class is registered once per name, so the first control of that name settles the class
  // style; a different style passed later has no effect.
  static std::set<AnsiString> registered;
  if (registered.count(name)) return;
  WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = ControlWndProc;
  wc.lpszClassName = name.c_str();
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClass(&wc);
  registered.insert(name);
}

}  // namespace

TWinControl* FindControl(HWND Handle) { return HandleMap().Find(Handle); }

TWinControl* FindVCLWindow(const TPoint& Pos) {
  HWND h = WindowFromPoint(Pos);
  // The point may lie on a window that belongs to no control, such as an inner part of a system
  // control. Climbing the parents finds the nearest window that does.
  while (h) {
    if (TWinControl* c = FindControl(h)) return c;
    h = GetParent(h);
  }
  return nullptr;
}

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  TWinControl* w = FindVCLWindow(Pos);
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return c ? c : w;
}

TCustomForm* GetParentForm(TControl* Control) {
  // Climbs to the outermost control, so for a form placed inside another one the outer form is the
  // result. The result is null when the top of the chain is not a form.
  TControl* c = Control;
  while (c && c->Parent()) c = c->Parent();
  return dynamic_cast<TCustomForm*>(c);
}

void PaintParentBackground(TControl* Control, HDC DC) {
  TWinControl* parent = Control ? Control->Parent() : nullptr;
  if (!parent || !DC) return;
  int saved = SaveDC(DC);
  TPoint origin = Control->ClientOrigin();
  TPoint porigin = parent->ClientOrigin();
  // Shifts the origin so that the parent's coordinates fit the control's DC. With the parent's
  // client area at screen (100, 100) and the control's at (110, 130), the shift is (-10, -30), and
  // the parent's point (10, 30) lands on the control's (0, 0).
  OffsetViewportOrgEx(DC, porigin.x - origin.x, porigin.y - origin.y, nullptr);
  // The DC is passed in both parameters because Dispatch takes that as the sign to erase even when
  // the parent is double buffered.
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  RestoreDC(DC, saved);
}

// ---- TWinControl ----------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FColor = clBtnFace;
}

TWinControl::~TWinControl() {
  Destroying();
  formsdrag::RegisterDockSite(this, false);
  // Its clients stay where they are, without a site; it leaves its own site.
  for (TControl* c : FDockClients) c->FHostDockSite = nullptr;
  FDockClients.clear();
  UndockForGood();
  if (Screen && Screen->ActiveControl() == this) Screen->SetActiveControl(nullptr);
  if (FParent) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
  }
  // Children go first, while this parent is whole.
  while (!FControls.empty()) {
    // Taking the child out first clears its FParent, so the child's own destructor does not reach
    // back into this list. Working from the end keeps the loop right while the list shrinks.
    TControl* c = FControls.back();
    RemoveControl(c);
    delete c;
  }
  if (FHandle) DestroyWindowHandle();
  // Leave the parent while this is still a windowed control, so that its tab list lets go too.
  if (FParent) FParent->RemoveControl(this);
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  TCustomForm* f = FParent ? GetParentForm(this) : nullptr;
  if (!f) return;
  f->DefocusControl(this, false);
  // The window focus may sit inside without the form holding it as its active control.
  const HWND focus = ::GetFocus();
  // The focus goes to the form's window, provided that window exists and the form is not being
  // destroyed itself. IsChild covers a focused window nested at any depth below this one.
  if (FHandle && focus && (focus == FHandle || ::IsChild(FHandle, focus)) && f->HandleAllocated() && !f->Destroying())
    ::SetFocus(f->Handle());
}

void TWinControl::AttachHandle(HWND Handle) { FHandle = Handle; }
void TWinControl::DetachHandle() { FHandle = nullptr; }

TWinControl* TWinControl::CreateParented(HWND ParentWindow) {
  auto* c = new TWinControl(nullptr);
  c->SetParentWindow(ParentWindow);
  return c;
}

HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  // Creating the parent's window also creates the windows of its children, this one included, so
  // the handle is tested a second time.
  if (!FHandle) CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
  // A parent control takes precedence: while FParent is set, a bare parent window is ignored.
  if (FParent || FParentWindow == Value) return;
  FParentWindow = Value;
  if (FHandle) RecreateWnd();
}

// Describes the window from the fields alone. That is what lets RecreateWnd drop a window and get
// an equal one back, so anything the new window must show has to be in a field by then.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  Params.ExStyle = 0;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's Handle creates the parent's window if it does not exist yet.
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WinClassName = ClassName();
  Params.WindowClassStyle = CS_DBLCLKS;
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  EnsureClass(Params.WinClassName, Params.WindowClassStyle);
  // Creating one window can lead to another being created inside its first messages. Saving and
  // restoring the pointer gives the outer creation its control back, also when an exception passes
  // through.
  TWinControl* saved = gCreating;
  gCreating = this;
  HWND h = nullptr;
  try {
    h = CreateWindowFromParams(Params);
  } catch (...) {
    gCreating = saved;
    throw;
  }
  gCreating = saved;
  if (!h) throw EOutOfResources("Error creating window of %s", {ClassName()});
  FHandle = h;
  // Usually the first message has already made this binding, and both steps then store the same
  // values again.
  HandleMap().Put(h, this);
  // A child window gets an identifier of its own: WM_MEASUREITEM names its control only by that.
  if (Params.Style & WS_CHILD) {
    static UINT nextId = 0;
    // Runs from 1 to 65534 and then starts over: 65533 gives 65534, and 65534 % 65534 + 1 gives 1.
    // The identifier is therefore not 0 and fits in 16 bits.
    nextId = nextId % 0xFFFE + 1;
    SetWindowLongPtr(h, GWLP_ID, LONG_PTR(nextId));
  }
}

HWND TWinControl::CreateWindowFromParams(const TCreateParams& Params) {
  return CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style, Params.X,
                        Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr, nullptr, nullptr);
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A child window cannot exist without a parent window, so this is reported by the control's name
  // before the system call fails.
  if (params.WndParent == nullptr && (params.Style & WS_CHILD))
    throw EInvalidOperation("Control '%s' has no parent window", {Name()});
  FDefWndProc = DefWindowProc;
  CreateWindowHandle(params);
}

void TWinControl::CreateHandle() {
  // The flag stops a second creation when a message handled during CreateWnd asks for the handle
  // again. It is cleared on the exception path too, or the control could not get a window any
  // more.
  if (FHandle || FCreatingHandle) return;
  FCreatingHandle = true;
  try {
    CreateWnd();
    // Children windows in z-order, the windowed ones in their tab order for the system's sake.
    for (TControl* c : std::vector<TControl*>(FControls))
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateHandle();
  } catch (...) {
    FCreatingHandle = false;
    throw;
  }
  FCreatingHandle = false;
  // The system may have given the window another size or place than was asked for; the fields take
  // over the real one.
  UpdateBounds();
}

// Takes down this window and forgets the handles of all windowed descendants. The order matters:
// the map entries go first and DestroyWindow comes last, so the messages sent during destruction
// no longer find the controls.
void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  if (!h) return;
  FControlState.Include(csDestroyingHandle);
  // Children's windows go with ours; forget them all first.
  std::vector<TWinControl*> stack{this};
  // An explicit stack reaches descendants at every depth. Their handles are just cleared here,
  // since the system destroys child windows together with this one.
  while (!stack.empty()) {
    TWinControl* w = stack.back();
    stack.pop_back();
    for (TControl* c : w->FControls)
      if (auto* cw = dynamic_cast<TWinControl*>(c)) stack.push_back(cw);
    if (w != this && w->FHandle) {
      HandleMap().Erase(w->FHandle);
      w->FHandle = nullptr;
    }
  }
  HandleMap().Erase(h);
  FHandle = nullptr;
  if (IsWindow(h)) DestroyWindow(h);
  FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // Focus and visibility belong to the old window and must be read before it goes.
  bool focused = Focused();
  bool shown = IsWindowVisible(FHandle);
  DestroyHandle();
  // A control that is being destroyed gets no new window.
  if (ComponentState().Contains(csDestroying)) return;
  HandleNeeded();
  // A top-level window is shown by ShowWindow, not by its style: show the new one as the old was.
  if (shown && !IsWindowVisible(FHandle)) ShowWindow(FHandle, SW_SHOWNA);
  if (focused && CanFocus()) ::SetFocus(FHandle);
}

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // Setting the value directly ends the link to the parent, so later changes of the parent's
  // setting pass this control by.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (Value && FParent) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::SetParentBackground(bool Value) {
  if (GetParentBackground() == Value) return;
  if (Value) FControlStyle.Include(csParentBackground);
  else FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::SetBorderWidth(int Value) {
  if (Value < 0) Value = 0;
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  // The border narrows the area that AdjustClientRect leaves for aligned children, so they are
  // laid out anew.
  Realign();
  Invalidate();
}

// ---- children -------------------------------------------------------------------------------------

TControl* TWinControl::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) throw EListError("List index out of bounds (%d)", {Index});
  return FControls[Index];
}

// Adds the control at the end of the list, which is the top of the painting and hit-test order. It
// overwrites FParent without telling an earlier parent, so the control must have been removed
// there before.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl || AControl->FParent == this) return;
  if (dynamic_cast<TCustomForm*>(AControl) == nullptr && false) return;
  FControls.push_back(AControl);
  AControl->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FTabList.push_back(w);
  }
  // While either side is loading, window creation and alignment are left out here; Loaded makes up
  // for both once the properties are in place.
  bool loading = AControl->ComponentState().Contains(csLoading) || ComponentState().Contains(csLoading);
  // Settings that follow the parent are refreshed from the new one. This is skipped while the
  // control's state is being read.
  if (!AControl->FControlState.Contains(csReadingState)) {
    if (AControl->FParentFont) AControl->Perform(CM_PARENTFONTCHANGED);
    if (AControl->FParentColor) AControl->Perform(CM_PARENTCOLORCHANGED);
    if (AControl->FParentShowHint) AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (AControl->FParentBiDiMode) AControl->Perform(CM_PARENTBIDIMODECHANGED);
  }
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    if (w->FHandle && w->FKeepHandle) {
      // A window kept from the old parent moves over as it is.
      HandleNeeded();
      ::SetParent(w->FHandle, FHandle);
      SetWindowPos(w->FHandle, nullptr, w->FLeft, w->FTop, w->FWidth, w->FHeight, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(w->FHandle, w->FVisible ? SW_SHOWNA : SW_HIDE);
    }
    // Without a window of its own the parent leaves the child without one too; CreateHandle
    // creates the children's windows later.
    if (FHandle && !loading) {
      w->HandleNeeded();
      w->UpdateShowing();
    }
    if (w->FParentCtl3D) w->FCtl3D = FCtl3D;
  }
  AControl->UpdateAnchorRules();
  if (!loading) {
    AControl->RequestAlign();
    AControl->Invalidate();
  }
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  // The control is a child now: containers that keep their own order of children (toolbars) hear it.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

// Detaches the control without deleting it. The container hears of it first, then focus, window,
// capture and hover are released, and the list entry and FParent go last, because the earlier
// steps still need the link.
void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // Still a child while it is told: the container can read the control as it leaves.
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(w, true);
    // A control with FKeepHandle takes its window along, and InsertControl of the next parent
    // adopts it.
    if (w->FHandle && !w->FKeepHandle) w->DestroyHandle();
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    // A control without a window is drawn on the parent's surface, so its area has to be marked
    // for repainting while it still has a parent.
    AControl->Invalidate();
  }
  auto* kept = dynamic_cast<TWinControl*>(AControl);
  // The mouse capture stays with a control that keeps its window, so moving it to another parent
  // does not end the capture.
  if (GetCaptureControl() == AControl && !(kept && kept->FKeepHandle && kept->FHandle)) SetCaptureControl(nullptr);
  if (MouseOverControl() == AControl) SetMouseOverControl(nullptr);
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  // Only an aligned control leaves a gap that its siblings have to fill.
  if (!Destroying() && AControl->FAlign != alNone) Realign();
}

bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) const {
  // The list is walked from its end because later controls lie on top: PaintControls draws them
  // last.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    bool win = dynamic_cast<TWinControl*>(c) != nullptr;
    if (win && !AllowWinControls) continue;
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) continue;
    if (!c->BoundsRect().Contains(Pos)) continue;
    TPoint local(Pos.x - c->FLeft, Pos.y - c->FTop);
    // The control itself has the last word. Answering 0 to CM_HITTEST lets the point through to
    // whatever lies beneath, so a control can have holes or an irregular shape.
    if (c->Perform(CM_HITTEST, 0, MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y))) == 0) continue;
    return c;
  }
  return nullptr;
}

TControl* TWinControl::FindChildControl(const AnsiString& ControlName) const {
  for (TControl* c : FControls)
    if (CompareText(c->Name(), ControlName) == 0) return c;
  return nullptr;
}

// Offers the message to the children in order and stops at the first one that sets a result. The
// loop runs over a copy of the list because a handler may add or remove children.
void TWinControl::Broadcast(TMessage& Message) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    c->WindowProc(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  for (TControl* c : std::vector<TControl*>(FControls)) {
    // The result is reset for each child, and none of them can end the round, unlike in Broadcast.
    m.Result = 0;
    c->WindowProc(m);
  }
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // The root writes its components without a parent (timers, action lists) first, then controls.
  if (Root == this)
    for (int i = 0; i < ComponentCount(); ++i)
      if (!Components(i)->HasParent()) Proc(Components(i));
  // Controls placed here but owned by another component are left out.
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  if (!c || c->Parent() != this) return;
  auto it = std::find(FControls.begin(), FControls.end(), c);
  FControls.erase(it);
  // The position counts after the child has been taken out. With five children, an Order of 9 is
  // cut to 4, which puts the child at the end.
  Order = std::clamp(Order, 0, int(FControls.size()));
  FControls.insert(FControls.begin() + Order, c);
}

// ---- alignment ------------------------------------------------------------------------------------

void TWinControl::EnableAlign() {
  // Calls nest, and the pass that was put off runs when the outermost one ends. A surplus call
  // leaves the level at 0.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FNeedRealign) Realign();
}

void TWinControl::Realign() {
  TRect r = GetClientRect();
  AlignControls(nullptr, r);
}

void TWinControl::AlignControl(TControl* AControl) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  TRect r = GetClientRect();
  AlignControls(AControl, r);
}

void TWinControl::AdjustClientRect(TRect& Rect) { InflateRect(&Rect, -FBorderWidth, -FBorderWidth); }

// Lays out the children in Rect: first the aligned ones edge by edge, then the anchored ones. When
// layout is switched off or the control is loading, it just notes that a pass is due. AControl is
// the child that asked for the pass, or null, and matters only for breaking ties.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (FAlignLevel > 0 || ComponentState().Contains(csLoading)) {
    FNeedRealign = true;
    return;
  }
  // Moving a child makes it ask its parent for alignment, which leads back here. The nested
  // request is turned into one more pass after the current one, instead of recursing.
  if (FInAlign) {
    FNeedRealign = true;
    return;
  }
  FInAlign = true;
  FNeedRealign = false;
  try {
    AdjustClientRect(Rect);
    // The copy shrinks as controls take their share, while Rect keeps the full area for DoAnchors.
    TRect r = Rect;
    auto place = [&](TAlign align) {
      std::vector<TControl*> list;
      // A hidden container that is shown in place of others (a page of a page control) is laid out
      // too, so that its children's anchors see its real size before it is first shown.
      const TControlStyle hiddenPage{csAcceptsControls, csNoDesignVisible};
      for (TControl* c : FControls)
        if (c->FAlign == align && (c->FVisible || (c->FControlStyle * hiddenPage) == hiddenPage)) list.push_back(c);
      // The key puts the control nearest to the edge first. For two bottom controls whose lower
      // edges are at 100 and 80 the keys are -100 and -80, so the one at 100 is placed first and
      // stays lowest.
      auto key = [&](TControl* c) {
        switch (align) {
          case alTop: return c->FTop;
          case alBottom: return -(c->FTop + c->FHeight);
          case alLeft: return c->FLeft;
          case alRight: return -(c->FLeft + c->FWidth);
          default: return 0;
        }
      };
      std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
        int ka = key(a), kb = key(b);
        if (ka != kb) return ka < kb;
        // At equal positions the control that caused the pass goes nearer to the edge; otherwise
        // the stable sort keeps the list order.
        return a == AControl && b != AControl;
      });
      for (TControl* c : list) {
        int w = c->FWidth, h = c->FHeight;
        switch (align) {
          case alTop:
            c->AnchorSetBounds(r.left, r.top, r.Width(), h);
            // The height is read back from the control, because it may not have accepted the one
            // it was given.
            r.top += c->FHeight;
            break;
          case alBottom:
            c->AnchorSetBounds(r.left, r.bottom - h, r.Width(), h);
            r.bottom -= c->FHeight;
            break;
          case alLeft:
            c->AnchorSetBounds(r.left, r.top, w, r.Height());
            r.left += c->FWidth;
            break;
          case alRight:
            c->AnchorSetBounds(r.right - w, r.top, w, r.Height());
            r.right -= c->FWidth;
            break;
          case alClient:
            c->AnchorSetBounds(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
            break;
          default: break;
        }
        // When the controls need more than there is, the remaining area stays at zero size instead
        // of turning negative.
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
      }
    };
    // The order decides who owns the corners. In a 200 by 100 area, a top control 20 high takes
    // the full width, a left control 50 wide then gets the 80 below it, and the client control
    // receives 150 by 80 at (50, 20).
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    DoAnchors(Rect);
  } catch (...) {
    FInAlign = false;
    throw;
  }
  FInAlign = false;
  // The flag is cleared before the repeat, which runs as a full pass of its own now that FInAlign
  // is off.
  if (FNeedRealign) {
    FNeedRealign = false;
    Realign();
  }
}

void TWinControl::DoAnchors(const TRect& Client) {
  int pw = Client.Width(), ph = Client.Height();
  for (TControl* c : std::vector<TControl*>(FControls)) {
    if (c->FAlign != alNone || !c->FAnchorRulesValid) continue;
    TAnchors a = c->FAnchors;
    // Anchored to left and top alone, a control keeps its place whatever the parent's size.
    if (a.Contains(akLeft) && a.Contains(akTop) && !a.Contains(akRight) && !a.Contains(akBottom)) continue;
    TRect b = c->FAnchorBounds;
    // The change is measured against the recorded parent size and applied to the recorded bounds,
    // not to the current ones, so rounding does not add up over many resizes. If the parent grows
    // from 200 to 260, dx is 60: with both sides anchored the width grows by 60, with right alone
    // the control moves by 60, and with neither it moves by 30.
    int dx = pw - c->FAnchorParentSize.cx, dy = ph - c->FAnchorParentSize.cy;
    int left = b.left, width = b.Width(), top = b.top, height = b.Height();
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft)) width += dx;
      else left += dx;
    } else if (!a.Contains(akLeft)) {
      left += dx / 2;  // neither side: keeps its place relative to the middle
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) height += dy;
      else top += dy;
    } else if (!a.Contains(akTop)) {
      top += dy / 2;
    }
    // A parent that became too small leaves the control with size 0 rather than a negative one.
    c->AnchorSetBounds(left, top, std::max(0, width), std::max(0, height));
  }
}

void TWinControl::ScaleBy(int M, int D) {
  // Scales the children and all that is inside them by M/D, but not this control's own bounds.
  // Alignment is held back so that the children are not laid out after each single change.
  if (D == 0) return;
  DisableAlign();
  for (TControl* c : FControls) {
    // Multiplying first keeps the precision of the integer division: 15 scaled by 3/2 becomes 45 /
    // 2 = 22, whereas 3 / 2 first would give 15 again.
    c->SetBounds(c->FLeft * M / D, c->FTop * M / D, c->FWidth * M / D, c->FHeight * M / D);
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->ScaleBy(M, D);
  }
  EnableAlign();
}

// ---- bounds and showing ---------------------------------------------------------------------------

TRect TWinControl::GetClientRect() const {
  // With a window the system's answer counts, as it leaves out borders and scroll bars; without
  // one the size comes from the base class.
  if (FHandle) {
    RECT r;
    ::GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::GetClientRect();
}

TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return p;
  }
  return TControl::ClientOrigin();
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  bool sized = AWidth != FWidth || AHeight != FHeight;
  // The fields are set before the window moves. SetWindowPos sends WM_WINDOWPOSCHANGED, which runs
  // UpdateBounds, and that finds nothing different and returns instead of resizing a second time.
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Moves made with FAnchoring set leave the recorded anchor basis alone; other moves make the new
  // place the basis for later parent resizes.
  if (!FAnchoring) UpdateAnchorRules();
  if (sized) Realign();
  RequestAlign();
  if (sized && !ComponentState().Contains(csLoading)) Resize();
}

// The opposite direction of SetBounds: takes the window's real rectangle into the fields, for
// changes that the system or the user made.
void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = ::GetParent(FHandle);
  // GetParent also returns the owner of a popup window, whose position is in screen coordinates.
  // The style test makes sure that only true children are converted to the parent's client area.
  if (parent && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD)) {
    POINT tl{r.left, r.top};
    ::ScreenToClient(parent, &tl);
    r = RECT(tl.x, tl.y, tl.x + r.Width(), tl.y + r.Height());
  }
  if (r.left == FLeft && r.top == FTop && r.Width() == FWidth && r.Height() == FHeight) return;
  bool sized = r.Width() != FWidth || r.Height() != FHeight;
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.Width();
  FHeight = r.Height();
  if (sized) {
    Realign();
    if (!ComponentState().Contains(csLoading)) Resize();
  }
}

void TWinControl::UpdateShowing() {
  // CM_SHOWINGCHANGED to every windowed control whose showing changed, parents first.
  bool now = Showing();
  if (now != FShowing) {
    FShowing = now;
    Perform(CM_SHOWINGCHANGED);
  }
  for (TControl* c : std::vector<TControl*>(FControls))
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

bool TWinControl::Showing() const {
  // The system already takes the parents into account for a real window; without one, the chain of
  // FVisible flags up to a parent with a window answers.
  if (FHandle) return IsWindowVisible(FHandle);
  return FVisible && FParent && FParent->Showing();
}

void TWinControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  // A window without a parent control is not shown or hidden here; the change reaches it just as
  // CM_VISIBLECHANGED.
  if (FHandle && FParent) {
    ShowWindow(FHandle, Value ? SW_SHOWNA : SW_HIDE);
    if (!Value) {
      // A hidden control must not stay the form's active control, so the focus is given up.
      if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
    }
    UpdateShowing();
  }
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
  RequestAlign();
}

void TWinControl::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  if (FHandle) SetWindowText(FHandle, FText.c_str());
  Perform(CM_TEXTCHANGED);
}

// ---- tab order and focus --------------------------------------------------------------------------

TTabOrder TWinControl::GetTabOrder() const {
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<TTabOrder>(it - l.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  if (ComponentState().Contains(csLoading)) {
    // Siblings may not exist yet while loading, so a position would be cut to the short list. The
    // parent's Loaded applies the value later.
    FPendingTabOrder = Value;
    return;
  }
  UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value) {
  if (!FParent) return;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // The index counts after the control has been taken out, and anything out of range means the
  // end. In A, B, C, moving A to 2 leaves B, C and then gives B, C, A.
  if (Value < 0 || Value > int(l.size())) Value = int(l.size());
  l.insert(l.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    // The style bit is changed on the living window, so it need not be recreated; CreateParams
    // sets the same bit for a new one.
    LONG s = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (s | WS_TABSTOP) : (s & ~LONG(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(TControlArray& List) {
  // Each control is followed directly by its own contents, so the result is the order in which the
  // Tab key walks through nested containers.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this));
  // Without a form there is no chain to judge, and the control's own flags decide. Otherwise every
  // control from here up to the form has to be visible and enabled.
  if (!form) return FVisible && FEnabled;
  const TControl* c = this;
  while (c != form) {
    if (!c->FVisible || !c->FEnabled) return false;
    c = c->Parent();
    if (!c) return false;
  }
  return form->FVisible && form->FEnabled;
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    ::SetFocus(Handle());
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  TControlArray list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = int(list.size());
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (list[i] == CurControl) start = i;
  // With no current control the start is chosen so that the first step lands on the right end:
  // forward from n - 1 gives (n - 1 + 1) % n = 0, and backward from 0 gives n - 1.
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  // Walks the list as a ring and examines the start position last, so the loop ends after one full
  // round. In a list of four, forward from 3 continues at 0.
  do {
    i = GoForward ? (i + 1) % n : (i + n - 1) % n;
    auto* c = static_cast<TWinControl*>(list[i]);
    // A control holding the current one (a combo box around its edit part) is no step away from it.
    bool holds = CurControl && c->ContainsControl(CurControl);
    if (c != CurControl && !holds && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->Parent() == this) &&
        c->CanFocus())
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // When tab stops do not count, the search is kept to direct children, as with arrow keys moving
  // inside a group.
  TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  // If no control is a tab stop, any control that can take the focus will do.
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c && form) form->SetActiveControl(c);
  else if (c) c->SetFocus();
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TWinControl::DoKeyDown(Word& Key, LPARAM KeyData) {
  TCustomForm* form = GetParentForm(this);
  // A form with key preview sees the key before the control. The test against this keeps a form
  // from calling itself without end. Setting Key to 0 in a handler swallows the key, and true
  // tells Dispatch to stop.
  if (form && form != this && form->GetKeyPreview() && form->DoKeyDown(Key, KeyData)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyDown(Key, KeyDataToShiftState(KeyData));
    if (Key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(char& Key) {
  TCustomForm* form = GetParentForm(this);
  // Works as in DoKeyDown; a handler may also replace the character, and the caller passes the new
  // one on.
  if (form && form != this && form->GetKeyPreview() && form->DoKeyPress(Key)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyPress(Key);
    if (Key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(Word& Key, LPARAM KeyData) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->GetKeyPreview() && form->DoKeyUp(Key, KeyData)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    KeyUp(Key, KeyDataToShiftState(KeyData));
    if (Key == 0) return true;
  }
  return false;
}

// The first child that answers with a result takes the key, and its later siblings are not asked.
void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::SetZOrderPosition(int Position) {
  auto it = FParent ? std::find(FParent->FControls.begin(), FParent->FControls.end(), this)
                    : std::vector<TControl*>::iterator();
  if (!FParent || it == FParent->FControls.end()) return;
  FParent->FControls.erase(it);
  // Position 0 is the bottom: painted first and hit-tested last. Only the parent's list changes
  // here, not the stacking of the windows.
  Position = std::clamp(Position, 0, int(FParent->FControls.size()));
  FParent->FControls.insert(FParent->FControls.begin() + Position, this);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Tab orders read from the stream, applied once every sibling is there.
  std::vector<TWinControl*> pending;
  for (TWinControl* c : FTabList)
    if (c->FPendingTabOrder >= 0) pending.push_back(c);
  // Applied in ascending order, each control finds those before it already in place. For A, B, C
  // with the orders 2, 0, 1, moving B gives B, A, C, moving C gives B, C, A, and A then stays at
  // 2.
  std::stable_sort(pending.begin(), pending.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FPendingTabOrder < b->FPendingTabOrder; });
  for (TWinControl* c : pending) {
    c->UpdateTabOrder(c->FPendingTabOrder);
    c->FPendingTabOrder = -1;
  }
  // Creates the window that InsertControl left out while the control was loading.
  if (FParent && FParent->HandleAllocated()) HandleNeeded();
  Realign();
}

void TWinControl::DefineProperties(TFiler* Filer) {
  TControl::DefineProperties(Filer);
  // The size is written only when a child is anchored to the right or bottom, since only then does
  // the parent's size at design time matter for placing it. Reader and writer must agree on the
  // order: width, then height.
  bool anchored = false;
  for (TControl* c : FControls)
    if (c->FAnchors.Contains(akRight) || c->FAnchors.Contains(akBottom)) anchored = true;
  Filer->DefineProperty(
      "DesignSize",
      [this](TReader* r) {
        r->ReadListBegin();
        FDesignSize.cx = static_cast<int>(r->ReadInteger());
        FDesignSize.cy = static_cast<int>(r->ReadInteger());
        r->ReadListEnd();
        FDesignSizeValid = true;
      },
      [this](TWriter* w) {
        TRect c = GetClientRect();
        w->WriteListBegin();
        w->WriteInteger(c.Width());
        w->WriteInteger(c.Height());
        w->WriteListEnd();
      },
      anchored);
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  TControl::Notification(AComponent, Operation);
}

// ---- painting -------------------------------------------------------------------------------------

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintBackground(HDC DC) {
  // A control that shows its parent through does not use its own colour at all.
  if (FControlStyle.Contains(csParentBackground) && FParent) {
    PaintParentBackground(this, DC);
    return;
  }
  RECT r = GetClientRect();
  HBRUSH b = CreateSolidBrush(ColorToRGB(FColor));
  FillRect(DC, &r, b);
  DeleteObject(b);
}

void TWinControl::PaintWindow(HDC) {}

// Draws the children that have no window, in list order, so later ones cover earlier ones.
// Windowed children are passed over here because they receive paint messages of their own. With
// First given, drawing starts at that control.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  auto it = FControls.begin();
  if (First) it = std::find(FControls.begin(), FControls.end(), First);
  RECT clip;
  GetClipBox(DC, &clip);
  for (; it != FControls.end(); ++it) {
    auto* g = dynamic_cast<TGraphicControl*>(*it);
    if (!g || !g->FVisible) continue;
    RECT b = g->BoundsRect();
    RECT inter;
    // Children outside the area to be repainted are skipped before any DC state is saved.
    if (!IntersectRect(&inter, &b, &clip)) continue;
    int saved = SaveDC(DC);
    // Each control paints as if its own corner were (0, 0) and cannot draw beyond its size.
    // RestoreDC undoes the shift and the clip before the next one.
    OffsetViewportOrgEx(DC, g->FLeft, g->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, g->FWidth, g->FHeight);
    g->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

void TWinControl::PaintHandler(TMessage& Message) {
  // With a DC in WParam: paint into it (no erasing; the caller erased as it wanted).
  if (HDC given = reinterpret_cast<HDC>(Message.WParam)) {
    PaintWindow(given);
    PaintControls(given, nullptr);
    return;
  }
  PAINTSTRUCT ps;
  if (FDoubleBuffered) {
    // Erase and paint, then show in one go. A window's pixels stay off screen until the loop
    // presents them, so the paint DC is already the buffer: a second surface and a copy would only
    // cost each repaint (a status panel's animation frame) their allocation and pixels.
    HDC dc = BeginPaint(FHandle, &ps);
    try {
      // BeginPaint's own erase request is ignored for a double-buffered control, so the background
      // is drawn here. The DC in both parameters is what makes Dispatch carry it out.
      Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
      TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
      // Comes back into this method with the DC in WParam and takes the first branch. Going
      // through WindowProc lets a replaced window procedure see the painting as well.
      WindowProc(m);
    } catch (...) {
      EndPaint(FHandle, &ps);
      throw;
    }
    EndPaint(FHandle, &ps);
    return;
  }
  HDC dc = BeginPaint(FHandle, &ps);
  try {
    PaintWindow(dc);
    PaintControls(dc, nullptr);
  } catch (...) {
    // The paint has to be closed on the way out too, because every BeginPaint needs its EndPaint.
    EndPaint(FHandle, &ps);
    throw;
  }
  EndPaint(FHandle, &ps);
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
  // Draws the control and its visible windowed descendants into any DC. Each level shifts the
  // origin further from where its parent left it, so the child's FLeft and FTop are enough, and
  // RestoreDC returns the DC as it came.
  int saved = SaveDC(DC);
  OffsetViewportOrgEx(DC, X, Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  PaintBackground(DC);
  PaintWindow(DC);
  PaintControls(DC, nullptr);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FVisible) w->PaintTo(DC, w->FLeft, w->FTop);
  RestoreDC(DC, saved);
}

// ---- messages -------------------------------------------------------------------------------------

bool TWinControl::RouteToChild(TMessage& Message) {
  TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  TControl* target = nullptr;
  // With the capture on this control itself, its children must not get the message.
  if (GetCaptureControl() == this) return false;
  // A child that holds the capture gets the mouse wherever it is, even outside its bounds, so that
  // a drag or a pressed button can be followed to its end.
  TControl* cap = CaptureChildOf(this);
  if (cap) target = cap;
  else target = ControlAtPos(p, false);
  if (Message.Msg == WM_MOUSEMOVE) SetMouseOverControl(target ? target : this);
  if (!target) return false;
  TMessage m = Message;
  // The target expects its own coordinates: a click at (50, 40) on a child placed at (30, 10)
  // arrives as (20, 30). The cast to WORD keeps negative values intact for the signed reading on
  // the other side. The original message keeps its coordinates and gets just the result.
  m.LParam = MAKELPARAM(static_cast<WORD>(p.x - target->FLeft), static_cast<WORD>(p.y - target->FTop));
  target->WindowProc(m);
  Message.Result = m.Result;
  return true;
}

bool TWinControl::DoControlMsg(HWND Control, TMessage& Message) {
  // A message that names this very window is not reflected, or the control would send its own
  // messages to itself.
  if (!Control || Control == FHandle) return false;
  TWinControl* c = FindControl(Control);
  if (!c) return false;
  // The child receives the notification under its number plus CN_BASE, so it can tell a message
  // about itself from one sent by its own children.
  Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

bool TWinControl::ReflectNotification(TMessage& Message) {
  // Finds the child window that a notification to the parent is about; each message keeps it in a
  // different place. For commands from a menu and for the window's own scroll bars LParam is 0, so
  // DoControlMsg answers false and the message goes on to normal handling.
  switch (Message.Msg) {
    case WM_COMMAND:
    case WM_HSCROLL: case WM_VSCROLL:
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
      return DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message);
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<const NMHDR*>(Message.LParam);
      return n && DoControlMsg(n->hwndFrom, Message);
    }
    case WM_DRAWITEM: {
      // Menu items are drawn by the menu's owner, not reflected.
      auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
      return d && d->CtlType != ODT_MENU && DoControlMsg(d->hwndItem, Message);
    }
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(Message.LParam);
      return d && DoControlMsg(d->hwndItem, Message);
    }
    case WM_COMPAREITEM: {
      auto* d = reinterpret_cast<const COMPAREITEMSTRUCT*>(Message.LParam);
      return d && DoControlMsg(d->hwndItem, Message);
    }
    case WM_MEASUREITEM: {
      // The structure names no window: the child is the one whose identifier is CtlID.
      auto* d = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam);
      if (!d || d->CtlType == ODT_MENU) return false;
      for (int i = 0; i < ControlCount(); ++i) {
        auto* w = dynamic_cast<TWinControl*>(Controls(i));
        // Compares with the identifier that CreateWindowHandle gave each child window. Only direct
        // children are searched.
        if (w && w->HandleAllocated() && UINT(GetWindowLongPtr(w->Handle(), GWLP_ID)) == d->CtlID) {
          Message.Result = w->Perform(CN_MEASUREITEM, Message.WParam, Message.LParam);
          return true;
        }
      }
      return false;
    }
    default: return false;
  }
}

void TWinControl::WndProc(TMessage& Message) {
  if (formsdrag::HandleMessage(this, Message)) return;
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      if (form && form != this) {
        bool entered = false;
        try {
          // The form decides about the focus change and informs the controls concerned. If it
          // reports that this control was not entered, the message ends here.
          entered = form->SetFocusedControl(this);
        } catch (...) {
          // The control left refused (its OnExit raised): whoever moved the focus hears of it.
          if (!form->TakeFocusError(std::current_exception())) throw;
        }
        if (!entered) return;
      }
      break;
    }
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
      if (Message.Msg == WM_MOUSEMOVE) {
        // The system sends WM_MOUSELEAVE once per request, so the request is renewed with each
        // move.
        TRACKMOUSEEVENT tme;
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = FHandle;
        if (FHandle) TrackMouseEvent(&tme);
      }
      // A click focuses a tab stop before the click itself is handled, so its handlers already see
      // the control focused. Forms are left out, as a click on their surface should not take the
      // focus from a control.
      if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && FHandle &&
          !dynamic_cast<TCustomForm*>(this) && FTabStop && CanFocus() && !Focused())
        SetFocus();
      if (RouteToChild(Message)) return;
      break;
    case WM_MOUSELEAVE: {
      // Clears the hover only if it belongs to this window, meaning the control itself or a child
      // without a window. If the mouse has already entered another windowed control, that one is
      // the hover by now and must stay it.
      TControl* over = MouseOverControl();
      if (over == this || (over && over->Parent() == this && !dynamic_cast<TWinControl*>(over)))
        SetMouseOverControl(nullptr);
      break;
    }
    default: break;
  }
  TControl::WndProc(Message);
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle) {
    // Calls the window's underlying procedure, or the system's default one if none was stored.
    Message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : DefWindowProc, FHandle, Message.Msg,
                                    Message.WParam, Message.LParam);
    return;
  }
  TControl::DefaultHandler(Message);
}

namespace {
// SC_KEYMENU offered to the controls inside Parent with csMenuEvents (the controls that stand in for
// a menu bar), depth first; true when one took it.
bool OfferKeyMenu(TWinControl* Parent, TMessage& Message) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i));
    if (!w) continue;
    if (w->ControlStyle().Contains(csMenuEvents)) {
      if (LRESULT r = w->Perform(Message.Msg, Message.WParam, Message.LParam); r != 0) {
        Message.Result = r;
        return true;
      }
    }
    if (OfferKeyMenu(w, Message)) return true;
  }
  return false;
}
}  // namespace

void TWinControl::Dispatch(TMessage& Message) {
  // Notifications for a child go out before anything else; once a child has received one, this
  // control does not treat it as its own message.
  if (ReflectNotification(Message)) return;
  switch (Message.Msg) {
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case WM_ERASEBKGND:
      // For a double-buffered control the plain erase request is skipped, and erasing waits for a
      // call that carries the DC in both parameters, as PaintHandler and PaintParentBackground
      // send it. The result 1 reports the background as done in either case.
      if (!FDoubleBuffered || Message.LParam == static_cast<LPARAM>(Message.WParam))
        PaintBackground(reinterpret_cast<HDC>(Message.WParam));
      Message.Result = 1;
      return;
    case WM_WINDOWPOSCHANGED:
      // The default handling of this message sends WM_SIZE, which updates the bounds on its own.
      // The second UpdateBounds then finds them equal and returns.
      DefaultHandler(Message);
      UpdateBounds();
      return;
    case WM_SIZE:
      DefaultHandler(Message);
      UpdateBounds();
      return;
    case WM_SETCURSOR: {
      if (LOWORD(Message.LParam) == HTCLIENT) {
        // A cursor set for the whole screen wins over the one of the child under the mouse, and
        // that over this control's own. If the choice is still crDefault, the message goes on to
        // the default handling.
        TCursor cur = Screen ? Screen->GetCursor() : crDefault;
        if (cur == crDefault) {
          POINT p;
          GetCursorPos(&p);
          TControl* c = ControlAtPos(ScreenToClient(p), false);
          cur = c ? c->GetCursor() : FCursor;
        }
        if (cur != crDefault) {
          // The screen's list first: a program registers its own cursors there.
          ::SetCursor(Screen ? Screen->Cursors(cur) : CursorHandle(cur));
          Message.Result = 1;
          return;
        }
      }
      break;
    }
    case WM_GETDLGCODE:
      // Answering 0 claims no special keys, so Tab, arrows, Enter and Escape count as dialog keys
      // in CN_KEYDOWN, unless a control answers otherwise.
      Message.Result = 0;
      return;
    case WM_KILLFOCUS:
      break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      if (DoKeyDown(key, Message.LParam)) return;
      // A handler may have exchanged the key, and the default handling must see the new one.
      Message.WParam = key;
      break;
    }
    case WM_KEYUP: case WM_SYSKEYUP: {
      Word key = static_cast<Word>(Message.WParam);
      if (DoKeyUp(key, Message.LParam)) return;
      Message.WParam = key;
      break;
    }
    case WM_CHAR: {
      char ch = static_cast<char>(Message.WParam);
      if (DoKeyPress(ch)) return;
      // Goes through unsigned char because char can be signed: a character of code 233 would
      // otherwise be extended to a huge value.
      Message.WParam = static_cast<unsigned char>(ch);
      break;
    }
    case CN_KEYDOWN: case CN_SYSKEYDOWN: {
      // The 1 stands for a key that has been taken and is what the early returns below report. If
      // nobody takes the key, the result is set back to 0 at the end.
      Message.Result = 1;
      int key = static_cast<int>(Message.WParam);
      UINT mask = 0;
      switch (key) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN: case 0x2B /* VK_EXECUTE */: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
        default: break;
      }
      bool offered = false;
      // A special key goes to the form as a dialog key only if the control wants it by neither
      // way: CM_WANTSPECIALKEY for this one key, or the flags from WM_GETDLGCODE for the whole
      // kind.
      if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
          (Perform(WM_GETDLGCODE) & mask) == 0) {
        // Noted so that the block below does not offer the same key again, as it otherwise would
        // for an arrow key pressed with Alt held.
        offered = true;
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
      }
      // Alt and F10 are offered to the form's controls as dialog keys as well, so that a control
      // may take them for a keyboard mode of its own; their release still asks for the menu. Any
      // other key pressed while Alt is held is offered too (Alt+Shift switching the layout among
      // them), so that such a mode sees that Alt was not tapped alone.
      // An MDI child offers them to its frame next: the frame's controls (a pager's key tips) serve
      // the whole frame.
      if (!offered && (key == VK_MENU || key == VK_F10 || GetKeyState(VK_MENU) < 0)) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
        TCustomForm* frame = form ? form->MDIFrame() : nullptr;
        if (frame && frame->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
      }
      Message.Result = 0;
      return;
    }
    case CN_CHAR: {
      Message.Result = 0;
      // A control that takes characters, such as an edit field, keeps them for typing. For others
      // a plain letter may serve as an accelerator somewhere on the form.
      if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) Message.Result = 1;
      }
      return;
    }
    case CN_SYSCHAR: {
      Message.Result = 0;
      // With Alt held a character is meant as an accelerator, so here the control's wish for
      // characters is not asked.
      TCustomForm* form = GetParentForm(this);
      if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) Message.Result = 1;
      return;
    }
    case CM_ACTIONEXECUTE: case CM_ACTIONUPDATE:
      // This control first, then every control inside it.
      TControl::Dispatch(Message);
      if (Message.Result == 0) Broadcast(Message);
      return;
    case WM_SYSCOMMAND:
      // The keyboard's way into a menu goes to the controls that stand in for a menu bar first.
      if ((Message.WParam & 0xFFF0) == SC_KEYMENU && OfferKeyMenu(this, Message)) return;
      break;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_DOCKCLIENT: CMDockClient(Message); return;
    case CM_UNDOCKCLIENT: case CM_DOCKNOTIFICATION: return;
    case CM_ENTER: DoEnter(); return;
    case CM_EXIT: DoExit(); return;
    case CM_FOCUSCHANGED:
    case CM_SYSCOLORCHANGE:
    case CM_SYSFONTCHANGED: {
      Broadcast(Message);
      // Clearing the result lets the Broadcast of an outer control go on to the siblings of this
      // one.
      Message.Result = 0;
      if (Message.Msg != CM_FOCUSCHANGED) Invalidate();
      return;
    }
    case CM_FONTCHANGED:
      // The control handles its own change first, so the children find the new font when they are
      // told to follow.
      TControl::Dispatch(Message);
      NotifyControls(CM_PARENTFONTCHANGED);
      return;
    case CM_COLORCHANGED:
      TControl::Dispatch(Message);
      NotifyControls(CM_PARENTCOLORCHANGED);
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_PARENTSHOWHINTCHANGED:
      TControl::Dispatch(Message);
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_BIDIMODECHANGED:
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      NotifyControls(CM_PARENTCTL3DCHANGED);
      // The setting takes effect through a new window, created from the current fields.
      if (FHandle) RecreateWnd();
      return;
    case CM_PARENTCTL3DCHANGED:
      if (FParentCtl3D && FParent) {
        FCtl3D = FParent->FCtl3D;
        Perform(CM_CTL3DCHANGED);
        // Set again after the nested message, so the control still follows its parent whatever a
        // handler did meanwhile.
        FParentCtl3D = true;
      }
      return;
    case CM_ENABLEDCHANGED:
      if (!FEnabled && FParent) {
        // The focus leaves before the window is disabled, since a disabled window no longer gets
        // keyboard input.
        if (TCustomForm* f = GetParentForm(this)) f->DefocusControl(this, false);
      }
      if (FHandle) EnableWindow(FHandle, FEnabled);
      Invalidate();
      return;
    case CM_CANCELMODE:
      TControl::Dispatch(Message);
      NotifyControls(CM_CANCELMODE);
      return;
    case WM_CANCELMODE:
      // Turns the system's message into the internal one, which travels through the whole subtree,
      // and then lets the normal handling follow.
      Perform(CM_CANCELMODE);
      break;
    case WM_CONTEXTMENU:
      TControl::Dispatch(Message);
      return;
    case CM_MOUSEWHEEL:
      TControl::Dispatch(Message);
      // An unused wheel turn climbs from parent to parent until one of them answers with a result,
      // so a list inside a scrolling container passes it outwards.
      if (Message.Result == 0 && FParent) Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
      return;
    case WM_MOUSEWHEEL:
      Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
      // If nobody along the chain used the wheel, the message continues to the base class.
      if (Message.Result == 0) break;
      return;
    default: break;
  }
  TControl::Dispatch(Message);
}

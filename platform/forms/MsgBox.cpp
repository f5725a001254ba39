/*
 * Builds modal message dialogs from the library's own forms and controls, and draws their icons
 * with canvas calls. A set of buttons (CreateMessageDialog, MessageDlgPos) or a word of MB_ flags
 * (MessageBox) is first turned into an ordered button list with a default and a cancel index.
 * BuildMessageDialog lays out icon, text and buttons from that, and RunDialog shows the form,
 * frees it and returns its modal result. A static initialiser also routes the application's
 * exception display through MessageBox.
 */
#include "platform/forms/MsgBox.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/StdCtrls.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;

// Component names of the buttons, indexed by TMsgDlgBtn. This table and kButtonResults must keep
// the order of that enum, since both are read with the button value and no range check.
const char* const kButtonNames[] = {"Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore",
                                    "All", "NoToAll", "YesToAll", "Help"};
// Help carries mrNone, so pressing it gives the form no result to close with.
const TModalResult kButtonResults[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore,
                                       mrAll, mrNoToAll, mrYesToAll, mrNone};

class TMessageIcon : public TGraphicControl {
 public:
  TMessageIcon(TComponent* AOwner, TMsgDlgType Type) : TGraphicControl(AOwner), FType(Type) {}

 protected:
  void Paint() override { DrawMessageIcon(Canvas(), 0, 0, FType); }

 private:
  TMsgDlgType FType;
};

// The message, wrapped at word breaks within its width; "&" is shown as it is.
class TMessageText : public TGraphicControl {
 public:
  explicit TMessageText(TComponent* AOwner) : TGraphicControl(AOwner) {}

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    // A clear brush keeps the text from painting a background box over the form.
    c->Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    c->TextRect(r, Caption(), DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  }
};

// Returns the size the text needs when wrapped at maxWidth. The flags must match those of
// TMessageText::Paint, apart from DT_CALCRECT; otherwise the text would wrap differently when
// drawn and could be cut off.
TSize MeasureText(TFont* font, const AnsiString& text, int maxWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas c;
  c.SetHandle(dc);
  c.Font()->Assign(font);
  TRect r(0, 0, maxWidth, 0);
  // An empty message is measured as one space, so the text control still gets the height of a
  // line.
  c.TextRect(r, text.empty() ? AnsiString(" ") : text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // The canvas lets go of the DC before it is deleted, so it never holds a dead handle.
  c.SetHandle(nullptr);
  DeleteDC(dc);
  return TSize(r.Width(), r.Height());
}

// Takes ownership of dlg and frees it on return, also when ShowModal throws. A negative coordinate
// means "not given": with both negative the form keeps its centred position, while X = 100, Y = -1
// switches to poDesigned, sets Left to 100 and leaves Top as it was.
int RunDialog(TForm* dlg, int X, int Y) {
  std::unique_ptr<TForm> owner(dlg);
  if (X >= 0 || Y >= 0) {
    dlg->SetPosition(poDesigned);
    if (X >= 0) dlg->SetLeft(X);
    if (Y >= 0) dlg->SetTop(Y);
  }
  return dlg->ShowModal();
}

// The mask keeps only the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x20 and
// gives mtConfirmation. No icon bits give mtCustom, a dialog without an icon.
TMsgDlgType TypeOfFlags(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR: return mtError;
    case MB_ICONQUESTION: return mtConfirmation;
    case MB_ICONWARNING: return mtWarning;
    case MB_ICONINFORMATION: return mtInformation;
    default: return mtCustom;
  }
}

bool InstallExceptionDisplay() {
  UseMessageBoxForExceptions();
  return true;
}
// Initialising this constant installs the hook during static initialisation, without a call from
// the program.
const bool kExceptionDisplay = InstallExceptionDisplay();

}  // namespace

void UseMessageBoxForExceptions() {
  TApplication::ExceptionDisplayHook = [](const AnsiString& Title, const AnsiString& Text) {
    MessageBox(nullptr, Text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
  };
}

// mtCustom falls to the default branch and shows the application's title, or an empty caption
// while there is no Application.
AnsiString MsgDlgTypeCaption(TMsgDlgType DlgType) {
  switch (DlgType) {
    case mtWarning: return "Предупреждение"_a;
    case mtError: return "Ошибка"_a;
    case mtInformation: return "Информация"_a;
    case mtConfirmation: return "Подтверждение"_a;
    default: return Application ? Application->GetTitle() : AnsiString();
  }
}

AnsiString MsgDlgButtonCaption(TMsgDlgBtn Button) {
  switch (Button) {
    case mbYes: return "&Да"_a;
    case mbNo: return "&Нет"_a;
    case mbOK: return "ОК"_a;
    case mbCancel: return "Отмена"_a;
    case mbAbort: return "&Прервать"_a;
    case mbRetry: return "П&овтор"_a;
    case mbIgnore: return "П&ропустить"_a;
    case mbAll: return "&Все"_a;
    case mbNoToAll: return "Н&ет для всех"_a;
    case mbYesToAll: return "Д&а для всех"_a;
    case mbHelp: return "&Справка"_a;
  }
  return AnsiString();
}

// Draws into a 32 by 32 square at X, Y and leaves the canvas's pen, brush and font changed.
// Colours are in 0xBBGGRR order, so 0x0000D0 is red and 0xE08030 is blue.
void DrawMessageIcon(TCanvas* c, int X, int Y, TMsgDlgType DlgType) {
  c->Pen()->SetWidth(1);
  // Centres one bold character in the icon square, moved down by dy. The brush is cleared so the
  // shape already drawn shows around the character, then set back to solid.
  auto letter = [&](const char* s, TColor color, int dy) {
    c->Font()->SetName("Tahoma");
    c->Font()->SetHeight(-22);
    TFontStyles st;
    st.Include(fsBold);
    c->Font()->SetStyle(st);
    c->Font()->SetColor(color);
    c->Brush()->SetStyle(bsClear);
    TRect r(X, Y + dy, X + kIconSize, Y + kIconSize + dy);
    c->TextRect(r, s, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c->Brush()->SetStyle(bsSolid);
  };
  switch (DlgType) {
    case mtError:
      c->Pen()->SetColor(TColor(0x000080));
      c->Brush()->SetColor(TColor(0x0000D0));
      c->Ellipse(X, Y, X + kIconSize, Y + kIconSize);
      c->Pen()->SetColor(clWhite);
      c->Pen()->SetWidth(3);
      c->MoveTo(X + 10, Y + 10);
      c->LineTo(X + 22, Y + 22);
      c->MoveTo(X + 22, Y + 10);
      c->LineTo(X + 10, Y + 22);
      c->Pen()->SetWidth(1);
      break;
    case mtWarning: {
      c->Pen()->SetColor(TColor(0x000000));
      c->Brush()->SetColor(TColor(0x00D7FF));
      TPoint tri[3] = {TPoint(X + kIconSize / 2, Y + 1), TPoint(X + kIconSize - 1, Y + kIconSize - 2),
                       TPoint(X, Y + kIconSize - 2)};
      c->Polygon(tri, 3);
      // The two pixels down bring the mark nearer to the wide part of the triangle.
      letter("!", clBlack, 2);
      break;
    }
    case mtInformation:
      c->Pen()->SetColor(TColor(0x800000));
      c->Brush()->SetColor(TColor(0xE08030));
      c->Ellipse(X, Y, X + kIconSize, Y + kIconSize);
      letter("i", clWhite, 0);
      break;
    case mtConfirmation:
      c->Pen()->SetColor(TColor(0x800000));
      c->Brush()->SetColor(TColor(0xE08030));
      c->Ellipse(X, Y, X + kIconSize, Y + kIconSize);
      letter("?", clWhite, 0);
      break;
    case mtCustom: break;
  }
}

namespace {

// A message dialog: Esc and the frame's close button give its cancel-like answer; a dialog without
// one has no working close button (Esc has nothing to press either).
class TMessageForm : public TForm {
 public:
  TMessageForm(TComponent* AOwner, TModalResult CloseResult) : TForm(AOwner, 0), FCloseResult(CloseResult) {}

  // While the form is modal, WM_CLOSE never reaches TForm: it either sets the cancel-like result,
  // which ends ShowModal, or is dropped when there is none. A form shown non-modally closes in the
  // usual way.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_CLOSE && FormState().Contains(fsModal)) {
      if (FCloseResult != mrNone) SetModalResult(FCloseResult);
      return;
    }
    TForm::Dispatch(Message);
  }

 protected:
  // CS_NOCLOSE belongs to the window class, not to a single window, so the two kinds of dialog
  // need separate class names. With one shared name, whichever was registered first would decide
  // the close button for both.
  void CreateParams(TCreateParams& Params) override {
    TForm::CreateParams(Params);
    Params.WinClassName = FCloseResult == mrNone ? "TMessageFormNoClose" : "TMessageForm";
    if (FCloseResult == mrNone) Params.WindowClassStyle |= CS_NOCLOSE;
  }

 private:
  TModalResult FCloseResult;
};

// Builds a dialog with the buttons in the order given; defIndex and cancelIndex point into it
// (cancelIndex -1: no cancel-like answer).
TForm* BuildMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, const std::vector<TMsgDlgBtn>& order,
                          std::size_t defIndex, int cancelIndex) {
  (void)kExceptionDisplay;
  TModalResult closeResult = cancelIndex >= 0 ? kButtonResults[order[static_cast<std::size_t>(cancelIndex)]] : mrNone;
  auto* dlg = new TMessageForm(Application, closeResult);
  // Until it is returned the form is held by a raw pointer, so a failure during the build must
  // delete it here. The controls made so far are owned by the form and go with it.
  try {
    dlg->AfterConstruction();
    dlg->SetBorderStyle(bsDialog);
    dlg->SetPosition(poScreenCenter);
    dlg->SetCaption(MsgDlgTypeCaption(DlgType));
    int x = kMargin;
    if (DlgType != mtCustom) {
      auto* icon = new TMessageIcon(dlg, DlgType);
      icon->SetName("Image");
      icon->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
      icon->SetParent(dlg);
      x += kIconSize + kMargin;
    }
    int maxText = 420;
    // Half the work area, held between 200 and 420 pixels: a width of 1920 gives 420, 800 gives
    // 400 and 300 gives 200.
    if (Screen) maxText = std::max(200, std::min(maxText, Screen->WorkAreaWidth() / 2));
    TSize t = MeasureText(dlg->Font(), Msg, maxText);
    auto* text = new TMessageText(dlg);
    text->SetName("Message");
    text->SetCaption(Msg);
    // Text shorter than the icon is centred against it: a height of 14 adds (32 - 14) / 2 = 9, so
    // the top is 21. Taller text starts at the margin.
    text->SetBounds(x, kMargin + (t.cy < kIconSize && DlgType != mtCustom ? (kIconSize - t.cy) / 2 : 0), t.cx, t.cy);
    text->SetParent(dlg);
    int contentBottom = std::max<int>(text->Top() + t.cy, DlgType != mtCustom ? kMargin + kIconSize : 0);

    // Three buttons take 3 * 75 + 2 * 8 = 241 pixels, so the client area is at least 265 wide with
    // both margins. The order must not be empty.
    int rowWidth = static_cast<int>(order.size()) * kButtonWidth + (static_cast<int>(order.size()) - 1) * kButtonGap;
    int clientWidth = std::max(x + t.cx + kMargin, rowWidth + 2 * kMargin);
    clientWidth = std::max(clientWidth, 200);
    int top = contentBottom + 16;
    int bx = (clientWidth - rowWidth) / 2;
    for (std::size_t i = 0; i < order.size(); ++i) {
      TMsgDlgBtn b = order[i];
      auto* btn = new TButton(dlg);
      btn->SetName(kButtonNames[b]);
      btn->SetCaption(MsgDlgButtonCaption(b));
      btn->SetModalResult(kButtonResults[b]);
      btn->SetBounds(bx, top, kButtonWidth, kButtonHeight);
      btn->SetParent(dlg);
      if (i == defIndex) {
        btn->SetDefault(true);
        // Focus goes to the default button as well, so that Space and Enter both press it at
        // first.
        dlg->SetActiveControl(btn);
      }
      if (static_cast<int>(i) == cancelIndex) btn->SetCancel(true);
      bx += kButtonWidth + kButtonGap;
    }
    dlg->SetClientWidth(clientWidth);
    dlg->SetClientHeight(top + kButtonHeight + kMargin);
  } catch (...) {
    delete dlg;
    throw;
  }
  return dlg;
}

int IndexIn(const std::vector<TMsgDlgBtn>& order, TMsgDlgBtn b) {
  auto it = std::find(order.begin(), order.end(), b);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// The message box types: buttons in the order shown, and the cancel-like answer of Esc and the
// close button (-1: none, so Esc does nothing and the frame cannot be closed).
struct BoxType {
  UINT type;
  std::vector<TMsgDlgBtn> buttons;
  int cancelIndex;
};
// The first row is also what MessageBox falls back to when the type bits match no row.
const BoxType kBoxTypes[] = {
    {MB_OK, {mbOK}, 0},
    {MB_OKCANCEL, {mbOK, mbCancel}, 1},
    {MB_ABORTRETRYIGNORE, {mbAbort, mbRetry, mbIgnore}, -1},
    {MB_YESNOCANCEL, {mbYes, mbNo, mbCancel}, 2},
    {MB_YESNO, {mbYes, mbNo}, -1},
    {MB_RETRYCANCEL, {mbRetry, mbCancel}, 1},
};

}  // namespace

// Buttons appear in enum order, whatever order the caller named them in; an empty set becomes a
// single OK. The default is OK, else Yes, else the first button: Retry with Cancel is shown as
// Cancel, Retry with Cancel as default. The caller must free the form or hand it to RunDialog.
TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  if (Buttons.Empty()) Buttons = TMsgDlgButtons{mbOK};
  std::vector<TMsgDlgBtn> order;
  for (int b = mbYes; b <= mbHelp; ++b)
    if (Buttons.Contains(static_cast<TMsgDlgBtn>(b))) order.push_back(static_cast<TMsgDlgBtn>(b));
  int def = IndexIn(order, Buttons.Contains(mbOK) ? mbOK : mbYes);
  // The close answer is Cancel, else No, else OK. Yes with No can therefore be closed here and
  // answers No, unlike MB_YESNO in kBoxTypes; Abort, Retry and Ignore give -1 and no close button.
  int cancel = IndexIn(order, Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK);
  return BuildMessageDialog(Msg, DlgType, order, def >= 0 ? static_cast<std::size_t>(def) : 0, cancel);
}

int MessageDlgPos(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int X, int Y) {
  (void)HelpCtx;
  return RunDialog(CreateMessageDialog(Msg, DlgType, Buttons), X, Y);
}

int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, -1, -1);
}

void ShowMessage(const AnsiString& Msg) { MessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, -1, -1); }

void ShowMessagePos(const AnsiString& Msg, int X, int Y) { MessageDlgPos(Msg, mtCustom, TMsgDlgButtons{mbOK}, 0, X, Y); }

// Splits Type into its bit groups. For MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, which is 0x124,
// the 4 picks the Yes/No row, 0x20 the question icon and the 1 makes No the default.
int MessageBox(HWND hWnd, const char* Text, const char* Caption, UINT Type) {
  const BoxType* kind = &kBoxTypes[0];
  for (const BoxType& k : kBoxTypes)
    if (k.type == (Type & 0xF)) kind = &k;
  // MB_DEFBUTTONn counts in the order shown; a number past the last button means the first.
  std::size_t def = (Type >> 8) & 0xF;
  if (def >= kind->buttons.size()) def = 0;
  TForm* dlg = BuildMessageDialog(Text ? Text : "", TypeOfFlags(Type), kind->buttons, def, kind->cancelIndex);
  // Replaces the caption the builder took from the icon type. A null Caption gives the error
  // title, while an empty string stays empty.
  dlg->SetCaption(Caption ? AnsiString(Caption) : "Ошибка"_a);
  if (hWnd && IsWindow(hWnd)) {
    // Only a window that belongs to one of the library's controls leads to a form here. For other
    // handles the dialog runs without a popup parent.
    if (TWinControl* c = FindControl(hWnd))
      if (TCustomForm* f = GetParentForm(c)) dlg->SetPopupParent(f);
  }
  return RunDialog(dlg, -1, -1);
}

/*
 * Builds an edit with a button inside its right edge from three nested parts: the edit, a small
 * container window and the speed button that fills it. A mouse release travels outwards, from the
 * speed button's OnMouseUp through BtnMouseDown to the container's OnClick, which the edit binds
 * to its virtual BtnClick; F4 joins the path there. Size changes travel inwards: the edit places
 * the container and then its text rectangle, and the container stretches the speed button.
 */
#include "widgets/editors/AsgEditBtn.h"

#include <algorithm>

#include "widgets/editors/EditorLooks.h"

// ---- TAsgEditButton -------------------------------------------------------------------------------

TAsgEditButton::TAsgEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csFramed);
  FControlStyle.Include(csOpaque);
  FTabStop = false;
  // The speed button does not exist yet; CreateButton fits it to this size as its last step.
  TWinControl::SetBounds(FLeft, FTop, 20, 25);
  CreateButton();
}

void TAsgEditButton::CreateButton() {
  FButton = new TAdvSpeedButton(this);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(true);
  FButton->SetCaption("");
  FButton->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
  // The release, not the press: the speed button holds the mouse until then.
  FButton->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    BtnMouseDown(Sender, Button, Shift, X, Y);
  };
  PlaceButton();
}

void TAsgEditButton::PlaceButton() {
  if (FButton) FButton->SetBounds(0, 0, FWidth, FHeight);
}

void TAsgEditButton::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  PlaceButton();
}

void TAsgEditButton::Loaded() {
  TWinControl::Loaded();
  PlaceButton();
}

void TAsgEditButton::AdjustSize() {
  // Skipped while loading; Loaded places the button when the properties are in.
  if (ComponentState().Contains(csLoading)) return;
  PlaceButton();
}

void TAsgEditButton::Dispatch(TMessage& Message) {
  TWinControl::Dispatch(Message);
  if (Message.Msg == WM_SIZE) PlaceButton();
  // The face shows whether the button can be used.
  if (Message.Msg == CM_ENABLEDCHANGED && FButton) FButton->SetEnabled(GetEnabled());
}

void TAsgEditButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The request for a removal notice moves from the old control to the new one. Without it
  // Notification could not clear the pointer, and FFocusControl would dangle once that control is
  // destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TAsgEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TAsgEditButton::SetFlat(bool Value) {
  FFlat = Value;
  FButton->SetFlat(Value);
}

void TAsgEditButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button != mbLeft) return;
  if (Sender == FButton && OnClick) OnClick(this);
  // If the focus control already has the focus, this falls through to the last test. There it is
  // FTabStop, turned off in the constructor, that keeps the container from taking the focus away.
  if (FFocusControl && FFocusControl->GetTabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused()) {
    FFocusControl->SetFocus();
    return;
  }
  if (FTabStop && !Focused() && CanFocus()) SetFocus();
}

// ---- TAsgEditBtn ----------------------------------------------------------------------------------

TAsgEditBtn::TAsgEditBtn(TComponent* AOwner) : TCustomEdit(AOwner) {
  FControlStyle.Exclude(csSetCaption);
  FButton = new TAsgEditButton(this);
  FButton->SetBounds(FButton->Left(), FButton->Top(), 18, 18);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  FButton->SetFocusControl(this);
  // Through the virtual, so a descendant's button action is the one that runs.
  FButton->OnClick = [this](TObject* Sender) { BtnClick(Sender); };
  SetText("0");
  FEditorEnabled = true;
  FRightAlign = false;
  FUnitSpace = 0;
  FButtonWidth = 18;
}

TAsgEditBtn::~TAsgEditBtn() {
  // No layout step may reach the button while the edit goes.
  FButton = nullptr;
}

void TAsgEditBtn::BtnClick(TObject* Sender) {
  if (OnClickBtn) OnClickBtn(Sender);
}

void TAsgEditBtn::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Multi-line, so the edit takes a formatting rectangle; the button is a child it must not paint.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  if (FRightAlign) Params.Style |= ES_RIGHT;
}

void TAsgEditBtn::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The text rectangle belongs to the window, so it has to be set again for each new handle, such
  // as after RecreateWnd.
  SetEditRect();
}

void TAsgEditBtn::SetRightAlign(bool Value) {
  if (FRightAlign == Value) return;
  FRightAlign = Value;
  SetAlignment(Value ? taRightJustify : taLeftJustify);
  // The alignment is a creation style that CreateParams reads from FRightAlign, so an existing
  // window must be built anew, after the field is set.
  if (HandleAllocated()) RecreateWnd();
}

void TAsgEditBtn::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->Button()->SetIsWinXP(Value);
}

void TAsgEditBtn::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  FButton->SetWidth(Value);
}

int TAsgEditBtn::GetMinHeight() {
  int sys, own;
  TextHeights(GetFont(), sys, own);
  // The margin is a quarter of the smaller height, rounded down: heights of 13 and 16, with 16 as
  // own, give 16 + 13 / 4 = 19.
  return own + std::min(sys, own) / 4;
}

void TAsgEditBtn::SetEditRect() {
  if (!HandleAllocated()) return;
  int inset = FBorderStyle == bsNone ? 2 : 1;
  RECT r;
  r.left = r.top = inset;
  // A client width of 100 with an 18-pixel button ends the text at 100 - 18 - 3 = 79. A unit space
  // of 20 moves that to 59, and the extra gap of 3 to 56.
  r.right = GetClientWidth() - (FButton ? FButton->Width() : 0) - 3 - FUnitSpace;
  if (FUnitSpace > 0) r.right -= 3;
  r.bottom = GetClientHeight() + 1;
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAsgEditBtn::Layout() {
  int d = FBorderStyle == bsNone ? 1 : 5;
  int minHeight = GetMinHeight();
  if (FHeight < minHeight) {
    SetHeight(minHeight);  // comes back here with the new size
    return;
  }
  if (!FButton) return;
  // In a window of 100 by 25 with a border, an 18-pixel button lands at x 77 and is 20 high;
  // without Ctl3D it lands at x 82, y 1 and is 22 high. The text rectangle is set afterwards
  // because it depends on the button's width.
  if (FCtl3D) FButton->SetBounds(FWidth - FButton->Width() - d, 0, FButton->Width(), FHeight - d);
  else FButton->SetBounds(FWidth - FButton->Width(), 1, FButton->Width(), FHeight - 3);
  SetEditRect();
}

void TAsgEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  // Key is passed by reference, so the test sees what the base call left in it; a key cleared
  // there does not reach BtnClick.
  if (Key == VK_F4) BtnClick(this);
}

void TAsgEditBtn::DoEnter() {
  // By keyboard only: a click places the caret where it lands.
  if (FAutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomEdit::DoEnter();
}

void TAsgEditBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // Returning without the base call swallows the message, so the edit window does not get the
      // character.
      if (!FEditorEnabled) return;
      break;
    case WM_PASTE: case WM_CUT:
      if (!FEditorEnabled || FReadOnly) return;
      break;
    case WM_SIZE:
      TCustomEdit::Dispatch(Message);
      Layout();
      return;
    case CM_ENABLEDCHANGED:
      TCustomEdit::Dispatch(Message);
      if (FButton) FButton->SetEnabled(GetEnabled());
      return;
    default: break;
  }
  TCustomEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TAsgEditButton)
RK4T_PUBLISHED(TAsgEditBtn)

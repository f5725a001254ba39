/*
 * Turns the memo's wrap and scroll-bar settings into window styles and leaves Tab and Enter to the
 * form. The setters only record a value and remake the window; CreateParams then reads the
 * recorded fields, so a new setting needs both steps.
 */
#include "widgets/editors/AsgUniEdit.h"

TAsgUniCustomMemo::TAsgUniCustomMemo(TComponent* AOwner) : TCustomUNIEdit(AOwner) {}

void TAsgUniCustomMemo::SetScrollBars(TScrollStyle Value) {
  // An unchanged value returns early, which spares the window a needless rebuild.
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  RecreateWnd();
}

void TAsgUniCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  RecreateWnd();
}

void TAsgUniCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomUNIEdit::CreateParams(Params);
  // A multiline edit wraps at its width only while ES_AUTOHSCROLL is absent.
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  Params.Style |= ES_MULTILINE;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
}

void TAsgUniCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The inherited answer must come first, because the bits below are cleared from its Result.
    TCustomUNIEdit::Dispatch(Message);
    // Tab and Enter stay with the form (a grid hosting the memo takes them itself).
    if (!FWantTabs) Message.Result &= ~DLGC_WANTTAB;
    if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomUNIEdit::Dispatch(Message);
}

TAsgUniMemo::TAsgUniMemo(TComponent* AOwner) : TAsgUniCustomMemo(AOwner) {
  SetAutoSize(false);
  SetBounds(Left(), Top(), 200, 100);
}

TAsgUniEditBtn::TAsgUniEditBtn(TComponent* AOwner) : TUniEditOf<TAsgEditBtn>(AOwner) { SetText(""); }

RK4T_PUBLISHED(TCustomUNIEdit)
RK4T_PUBLISHED(TAsgUniEdit)
RK4T_PUBLISHED(TAsgUniCustomMemo)
RK4T_PUBLISHED(TAsgUniMemo)
RK4T_PUBLISHED(TAsgUniEditBtn)

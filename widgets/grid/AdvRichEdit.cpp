#include "widgets/grid/AdvRichEdit.h"

#include "widgets/grid/AdvGrid.h"

TAdvRichEdit::TAdvRichEdit(TComponent* AOwner) : TRichEdit(AOwner), FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)) {}

void TAdvRichEdit::SelFormat(int Offset) {
  CHARFORMAT cf;
  cf.cbSize = 60;
  cf.dwMask = CFM_OFFSET;
  cf.yOffset = Offset;
  Perform(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

int TAdvRichEdit::SelOffset() {
  CHARFORMAT cf;
  cf.cbSize = 60;
  cf.dwMask = CFM_OFFSET;
  Perform(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return cf.yOffset;
}

void TAdvRichEdit::RequestSize() {
  if (HandleAllocated() && ::GetParent(Handle())) {
    Perform(EM_REQUESTRESIZE, 0, 0);
    return;
  }
  // Without a parent window nobody would reflect the request: measured here.
  FReqWidth = Width();
  FReqHeight = ContentHeight();
}

void TAdvRichEdit::KeyDown(Word& Key, TShiftState Shift) {
  // The memo's own handling may take the key: what was pressed decides.
  Word pressed = Key;
  TRichEdit::KeyDown(Key, Shift);
  if (!FGrid || FGrid->RichRenderer() == this) return;
  if ((pressed == VK_UP || pressed == VK_DOWN) && !FGrid->GetWordWrapEx() && !FGrid->GetMultilinecells()) {
    // The one-line editor lets the cursor keys go to the grid.
    if (FGrid->CanFocus()) FGrid->SetFocus();
    FGrid->KeyDown(pressed, Shift);
    Key = 0;
  }
}

void TAdvRichEdit::SizeRequest(const TRect& R) {
  if (!FGrid || FGrid->RichRenderer() == this) {
    FReqWidth = R.Width();
    FReqHeight = R.Height();
    return;
  }
  if (!FGrid->GetSizeWhileTyping()->GetHeight() || FLocked) return;
  const int needed = R.Height();
  const int row = FGrid->Row();
  const TRect cell = FGrid->CellRect(FGrid->Col(), row);
  if (FGrid->RowHeights(row) < needed && cell.top + needed < FGrid->Height()) {
    SetHeight(needed + 4);
    FGrid->SetRowHeights(row, needed + 5);
    if (FGrid->OnEndRowSize) FGrid->OnEndRowSize(FGrid, row);
  }
}

void TAdvRichEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY:
      if (auto* n = reinterpret_cast<const NMHDR*>(Message.LParam); n && n->code == EN_REQUESTRESIZE)
        SizeRequest(reinterpret_cast<const REQRESIZE*>(Message.LParam)->rc);
      break;
    case WM_KILLFOCUS:
      // A popup editor that just closed leaves the focus to come back without an edit ending here.
      if (FGrid && FGrid->RichRenderer() != this && !FGrid->GetPopupEditorClosed() && FGrid->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FGrid->Handle())
        FGrid->HideInplaceEdit();
      break;
    default: break;
  }
  TRichEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvRichEdit)

#pragma once
// Steps every separate cell editor of the grid shares: finding its grid, claiming the keys the
// form must not take, writing its text into the cell with validation, and handing Tab to the grid.
#include "widgets/grid/AdvGrid.h"

namespace grideditor {

inline TAdvStringGrid* GridOf(TComponent* Owner) {
  auto* g = dynamic_cast<TAdvStringGrid*>(Owner);
  if (!g) throw EInvalidCast("Invalid class typecast");
  return g;
}

inline bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

// Enter, and Tab when the grid tabs through its cells: the form must not take them.
inline void WantSpecialKey(TAdvStringGrid* Grid, TMessage& Message) {
  const auto key = Message.WParam;
  if (key == VK_RETURN || (key == VK_TAB && Grid->GetOptions().Contains(goTabs))) Message.Result = 1;
}

// The commit step: the editor's text goes into the cell and is validated; the editor shows the
// cell's text afterwards (a refused value: the old text, caret at its end). True when accepted.
template <class E>
bool CommitText(E* Editor, TAdvStringGrid* Grid) {
  const AnsiString typed = Editor->GetText();
  Grid->SetCurrentCell(typed);
  const bool valid = Grid->ValidateCell(typed);
  Editor->SetText(Grid->GetCurrentCell());
  if (!valid) {
    Editor->SetSelStart(Editor->GetTextLen());
    Editor->SetSelLength(0);
    Editor->Invalidate();
  }
  return valid;
}

// The hand-over's Tab branch: the editor closes, the grid takes the focus and tabs on.
inline void HandOverTab(TAdvStringGrid* Grid) {
  Grid->HideInplaceEdit();
  if (Grid->CanFocus()) Grid->SetFocus();
  Grid->TabEdit(ShiftHeld());
}

}  // namespace grideditor

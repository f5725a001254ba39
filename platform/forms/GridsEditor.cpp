// The grid's in-place editor host and the editor itself.
#include <algorithm>

#include "platform/forms/Grids.h"

// ---- host ---------------------------------------------------------------------------------------------

TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

bool TCustomGrid::CanEditShow() {
  // MoveColRow may make a fixed cell current: headers are not edited in place.
  return FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && FEditorMode && HandleAllocated() &&
         FCurrent.X >= FFixedCols && FCurrent.Y >= FFixedRows &&
         (FOptions.Contains(goAlwaysShowEditor) || IsActiveControl());
}

AnsiString TCustomGrid::GetEditText(int ACol, int ARow) {
  AnsiString s;
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

AnsiString TCustomGrid::GetEditMask(int ACol, int ARow) {
  AnsiString s;
  if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, s);
  return s;
}

HWND TCustomGrid::InplaceEditorHandle() const {
  return FInplaceEdit && FInplaceEdit->HandleAllocated() ? FInplaceEdit->FHandle : nullptr;
}

// Brings the editor in line with the current cell: it is created on first use, reloaded when
// FInplaceCol and FInplaceRow name another cell, then placed over the cell. A second call for the
// same cell only repositions it, so text being typed survives scrolling and resizing.
void TCustomGrid::UpdateEdit() {
  if (!FEditorMode || !CanEditShow()) return;
  if (!FInplaceEdit) {
    FInplaceEdit = CreateEditor();
    if (!FInplaceEdit) return;
    FInplaceEdit->SetGrid(this);
    FInplaceEdit->FreeNotification(this);
    FInplaceEdit->SetParent(this);
  }
  if (FInplaceCol != FCurrent.X || FInplaceRow != FCurrent.Y) {
    FInplaceCol = FCurrent.X;
    FInplaceRow = FCurrent.Y;
    // While this flag is set UpdateText returns at once, so text changes made by the load itself
    // are not written back to the cell. It has to be cleared on an exception too, or later edits
    // would never reach the grid.
    FLoadingEditor = true;
    try {
      FInplaceEdit->UpdateContents();
    } catch (...) {
      FLoadingEditor = false;
      throw;
    }
    FLoadingEditor = false;
    FEditStartText = FInplaceEdit->GetEditText();
    FInplaceEdit->SelectAll();
  }
  // The OnGetEditMask and OnGetEditText handlers may have run since the first test, so the
  // conditions are checked again. A cell out of view gives an empty rectangle, on which Move hides
  // the editor while FInplaceCol and FInplaceRow keep their cell.
  if (CanEditShow()) FInplaceEdit->Move(CellRect(FCurrent.X, FCurrent.Y));
}

// Writes the text back, hides the editor and detaches it from its cell. UpdateText must come first
// because it needs FInplaceCol and FInplaceRow, which are reset at the end. On success FEditorMode
// is left alone, so a caller can reopen the editor with UpdateEdit.
void TCustomGrid::HideEdit() {
  if (!FInplaceEdit || FInplaceCol < 0) return;
  int c = FInplaceCol, r = FInplaceRow;
  UpdateText();
  // The editor may refuse to lose the focus (an incomplete mask): it then stays open on its cell.
  bool mode = FEditorMode;
  try {
    FInplaceEdit->HideEditor();
  } catch (...) {
    FEditorMode = mode || FInplaceEdit->EditorVisible();
    throw;
  }
  FInplaceCol = FInplaceRow = -1;
  InvalidateCell(c, r);
}

void TCustomGrid::ShowEditor() {
  FEditorMode = true;
  UpdateEdit();
}

void TCustomGrid::ShowEditorChar(char Ch) {
  ShowEditor();
  // Loading a cell selects its whole text, so the character replaces it. The cast to unsigned char
  // keeps codes above 127 from being sign-extended: 0xE9 is sent as 233.
  if (FInplaceEdit && FInplaceCol >= 0 && FInplaceEdit->EditorVisible())
    SendMessage(FInplaceEdit->FHandle, WM_CHAR, static_cast<unsigned char>(Ch), 0);
}

void TCustomGrid::HideEditor() {
  FEditorMode = false;
  HideEdit();
}

void TCustomGrid::SetEditorMode(bool Value) {
  if (!Value) {
    HideEditor();
    return;
  }
  ShowEditor();
  // Loading a cell leaves its text selected, and the next key would overwrite it; here the caret
  // goes to the end instead.
  if (FInplaceEdit && FInplaceCol >= 0) FInplaceEdit->Deselect();
}

// Forgetting the cell makes UpdateEdit see a change and load mask and text afresh. What the editor
// held is not written back first.
void TCustomGrid::InvalidateEditor() {
  FInplaceCol = FInplaceRow = -1;
  UpdateEdit();
}

// Copies the editor's text to the cell it was loaded from, which need not be the current cell any
// more. FInUpdateText ends the recursion when an OnSetEditText handler leads back here.
void TCustomGrid::UpdateText() {
  if (FInUpdateText || FLoadingEditor || !FInplaceEdit || FInplaceCol < 0 || FInplaceRow < 0) return;
  FInUpdateText = true;
  try {
    SetEditText(FInplaceCol, FInplaceRow, FInplaceEdit->GetText());
  } catch (...) {
    FInUpdateText = false;
    throw;
  }
  FInUpdateText = false;
}

void TCustomGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // The editor can be destroyed by someone other than the grid. Dropping the pointer and the cell
  // keeps later calls off the dead object, and the next UpdateEdit that may show an editor creates
  // a new one.
  if (Operation == opRemove && FInplaceEdit && AComponent == static_cast<TComponent*>(FInplaceEdit)) {
    FInplaceEdit = nullptr;
    FInplaceCol = FInplaceRow = -1;
    FEditorMode = false;
  }
}

// ---- editor -------------------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FParentCtl3D = false;
  FCtl3D = false;
  FTabStop = false;
  FBorderStyle = bsNone;
  FVisible = false;
  FAutoSize = false;
  FEditStyle |= ES_MULTILINE;
}

void TInplaceEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // EM_SETRECTNP, which BoundsChanged sends, is honoured only by multiline edit controls.
  Params.Style |= ES_MULTILINE;
}

// The old text is cleared first so that it does not meet the new mask, and the mask is in place
// before the new text arrives.
void TInplaceEdit::UpdateContents() {
  if (!FGrid) return;
  int c = FGrid->FInplaceCol, r = FGrid->FInplaceRow;
  SetText(AnsiString());
  SetEditMask(FGrid->GetEditMask(c, r));
  SetText(FGrid->GetEditText(c, r));
  SetMaxLength(FGrid->GetEditLimit());
}

void TInplaceEdit::BoundsChanged() {
  if (!HandleAllocated()) return;
  // Insets the text by two pixels: a width of 64 gives a span from 2 to 62. The max keeps the
  // right edge from falling left of the left one in very narrow cells.
  RECT r(2, 2, std::max(2, Width() - 2), Height());
  SendMessage(FHandle, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessage(FHandle, EM_SCROLLCARET, 0, 0);
}

void TInplaceEdit::Deselect() {
  int n = GetTextLen();
  SetSel(n, n);
}

void TInplaceEdit::HideEditor() {
  if (!FVisible) return;
  // The focus goes to the grid before the window is hidden, so keyboard input stays with the grid.
  if (HandleAllocated() && Focused() && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
  SetVisible(false);
}

bool TInplaceEdit::PosEqual(const TRect& Rect) const { return BoundsRect() == Rect; }

void TInplaceEdit::UpdateLoc(const TRect& Loc) {
  if (!PosEqual(Loc)) SetBounds(Loc.left, Loc.top, Loc.Width(), Loc.Height());
  if (!FVisible) SetVisible(true);
  BringToFront();
  BoundsChanged();
}

void TInplaceEdit::Move(const TRect& Loc) {
  if (Loc.right <= Loc.left || Loc.bottom <= Loc.top) {
    HideEditor();
    return;
  }
  UpdateLoc(Loc);
  // The editor takes the focus only from its own grid; when another control has it, scrolling or
  // resizing the grid does not steal it.
  if (FGrid && FGrid->HandleAllocated() && GetFocus() == FGrid->FHandle) SetFocus();
}

void TInplaceEdit::SetFocus() {
  if (FVisible) TCustomMaskEdit::SetFocus();
}

void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (!FGrid) {
    TCustomMaskEdit::KeyDown(Key, Shift);
    return;
  }
  // With goAlwaysShowEditor the editor is the way through the cells: Left/Right/Home/End leave it at
  // the ends of the text.
  const bool forward = FGrid->FOptions.Contains(goAlwaysShowEditor);
  const bool ctrl = Shift.Contains(ssCtrl);
  const int len = GetTextLen(), ss = GetSelStart(), sl = GetSelLength();
  // Clearing Key after the grid has handled it keeps the edit control from acting on the same key.
  auto toGrid = [&] { FGrid->KeyDown(Key, Shift); Key = 0; };
  switch (Key) {
    case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT:
      toGrid();
      return;
    case VK_LEFT: case VK_HOME:
      if (forward && (ctrl || (ss == 0 && sl == 0))) {
        toGrid();
        return;
      }
      break;
    case VK_RIGHT: case VK_END:
      if (forward && (ctrl || (ss == len && sl == 0))) {
        toGrid();
        return;
      }
      break;
    case VK_TAB:
      if (!Shift.Contains(ssAlt)) {
        toGrid();
        return;
      }
      break;
    default: break;
  }
  // Other keys: the grid's OnKeyDown sees them as well.
  if (FGrid->OnKeyDown) FGrid->OnKeyDown(FGrid, Key, Shift);
  if (Key != 0) TCustomMaskEdit::KeyDown(Key, Shift);
}

void TInplaceEdit::KeyPress(char& Key) {
  // The grid's key press first: Enter closes the editor keeping the text, Esc puts the old text back.
  if (FGrid) FGrid->KeyPress(Key);
  if (Key == 0) return;
  unsigned char u = static_cast<unsigned char>(Key);
  // Enter, Esc and Tab belong to the grid (commit, cancel, next cell): never typed into the text.
  if (u == '\t' || u == '\r' || u == '\n' || u == 27) {
    Key = 0;
    return;
  }
  // In a cell that may not be modified, Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable
  // characters are dropped. Other control codes, such as Ctrl+C, still pass, so text can be
  // copied.
  if (FGrid && !FGrid->CanEditModify() && (u == 8 || u == 22 || u == 24 || u >= 32)) {
    Key = 0;
    return;
  }
  TCustomMaskEdit::KeyPress(Key);
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (FGrid && FGrid->OnKeyUp) FGrid->OnKeyUp(FGrid, Key, Shift);
  if (Key != 0) TCustomMaskEdit::KeyUp(Key, Shift);
}

void TInplaceEdit::DblClick() {
  if (FGrid) FGrid->DblClick();
}

void TInplaceEdit::DoExit() { TCustomMaskEdit::DoExit(); }

void TInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      // Asks for arrows and characters, which dialog navigation would otherwise take; Tab is
      // claimed only with goTabs, so without it Tab can still leave the grid.
      LRESULT r = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (FGrid && FGrid->FOptions.Contains(goTabs)) r |= DLGC_WANTTAB;
      Message.Result = r;
      return;
    }
    case CM_WANTSPECIALKEY: {
      int key = static_cast<int>(Message.WParam);
      if (key == VK_RETURN || key == VK_ESCAPE) {
        Message.Result = 1;
        return;
      }
      break;
    }
    case WM_PASTE: case WM_CUT: case WM_CLEAR:
      // These messages can arrive without a key press, for example from a context menu, so the
      // check in KeyPress does not cover them.
      if (FGrid && !FGrid->CanEditModify()) return;
      break;
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TCustomGrid)
RK4T_PUBLISHED(TDrawGrid)
RK4T_PUBLISHED(TStringGridStrings)
RK4T_PUBLISHED(TStringGrid)
RK4T_PUBLISHED(TInplaceEdit)

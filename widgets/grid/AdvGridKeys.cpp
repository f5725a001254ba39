// The string grid's keyboard: key-down and character handling, Tab navigation, the edit advance
// and the keys that reach the grid rather than an editor.
//
// Rules a user can check:
// - A key the grid handles itself reaches OnKeyDown with a copy and goes no further.
// - Enter on a cell that may not be edited goes nowhere (to the form under KeyPreview); Space on a
//   check box, radio group or button cell toggles it or clicks it (with editing, or with
//   CheckAlwaysActive / RadioAlwaysActive).
// - Home and End go to the first and last data row with heFirstLastRow (Shift selects whole rows to
//   there), to the first and last column in a row-select grid otherwise.
// - Arrows jump over cells that report fixed; Down on the last data row appends a row with
//   AppendOnArrowDown (when OnCanAddRow allows); Insert and Delete add and remove rows with
//   AllowInsertRow and AllowDeleteRow; Ctrl+X/C/V, Ctrl/Shift+Insert and Shift+Delete use the
//   clipboard with AllowClipboardShortCuts; Ctrl+A selects every normal cell.
// - Tab walks the tab stops and wraps, firing OnRowChanging, OnCellChanging and OnColChanging once
//   each at a row's end; at the grid's end it appends a row with AdvanceInsert, or hands Tab to the
//   parent with TabToNextAtEnd. A row without a tab stop keeps the cell where it is.
// - The edit advance skips cells that may not be edited and walks at most once round the grid.
#include <algorithm>
#include <functional>

#include "platform/forms/Forms.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/HTMLOutputs.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// Decides whether AdvanceEdit hides the editor after leaving a cell. The listed kinds, edNone
// among them, answer false; a kind added later to the enumeration answers true unless it is listed
// here.
bool IsSeparateEditorKind(TEditorType K) {
  switch (K) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital: case edMixedCase:
    case edPassword: case edLowerCase: case edUpperCase: case edNone:
      return false;
    default: return true;
  }
}

// Tab, Enter and Space are left out on purpose of the test: WMKeyDown handles them in branches of
// their own, and this one drives the row and column selection that follows a cursor move.
bool IsNavigationKey(Word Key) {
  return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_LEFT || Key == VK_UP ||
         Key == VK_RIGHT || Key == VK_DOWN;
}

// GetKeyState returns a negative value while a key is down, hence the sign tests. It reports the
// state that belongs to the message being processed, not the keyboard at this instant.
TShiftState Modifiers() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

}  // namespace

// ---- small counters ----------------------------------------------------------------------------------

int TAdvStringGrid::FixedColsVis() {
  // A grid with nodes but no fixed column has its first column counted as fixed, so the first
  // column the cursor may enter is 1 rather than 0. With two fixed columns the answer is 2, nodes
  // or not.
  const int fc = GetFixedColsEx();
  return fc == 0 && HasNodes() ? 1 : fc;
}

// Counts the right-hand fixed columns that are not hidden. The hidden count is added back because
// IsHiddenColumn is asked by real index: with ColCount 8, two hidden columns and two fixed ones on
// the right, the loop tests 9 and 8, and if 9 is hidden the result is 1.
int TAdvStringGrid::NumFixedRightVis() const {
  if (FHiddenColCount == 0) return FFixedRightCols;
  int shown = 0;
  for (int i = 0; i < FFixedRightCols; ++i)
    if (!IsHiddenColumn(ColCount() + FHiddenColCount - 1 - i)) ++shown;
  return shown;
}

// Only the count grows here. WMKeyDown clears the new row and puts the floating footer's contents
// back below it.
void TAdvStringGrid::DoAppendRow() { SetRowCountEx(RowCount() + 1); }

// ---- key down -------------------------------------------------------------------------------------------

void TAdvStringGrid::WMKeyDown(TMessage& Message) {
  Word key = static_cast<Word>(Message.WParam);
  const int savedLeftCol = LeftCol();
  FPrevSelection = GetSelectionEx();
  // Taken before anything moves the cursor, because Shift with Home or End anchors the row
  // selection at the row the key was pressed on.
  const int startRow = Row();
  const bool keyWasDown = key == VK_DOWN;
  const int realCol = RemapCol(Col());
  const TShiftState shift = Modifiers();
  const bool shiftDown = shift.Contains(ssShift), ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  // A snapshot from before the F2 branch, which may switch goEditing on. Later tests that need the
  // current editing state call GetOptions again instead of reading this copy.
  const TGridOptions options = GetOptions();
  const bool rowSelect = options.Contains(goRowSelect);
  const int fr = GetFixedRowsEx(), fc = GetFixedColsEx();
  TMouseActions* ma = FMouseActions.get();
  TNavigation* nav = FNavigation.get();

  // The handler receives a copy, so whatever it does to the key changes neither the local key nor
  // the message.
  auto fireKeyDown = [&] {
    if (OnKeyDown) {
      Word copy = key;
      OnKeyDown(this, copy, shift);
    }
  };
  // Ends a key without the base grid: the handler is told, then the message is emptied and marked
  // as handled. Callers must return afterwards.
  auto swallow = [&] {
    fireKeyDown();
    Message.WParam = 0;
    Message.Result = 1;
  };
  // The local key is written back first, since the message is what the base grid reads.
  auto passOn = [&] {
    Message.WParam = key;
    TBaseGrid::Dispatch(Message);
  };

  // A row-select grid that keeps its horizontal scroll keeps its left column through page and row keys.
  bool hscrollLocked = false;
  // Restores the left column while updates are still held, then releases them. The flag is cleared
  // first, so neither a second call nor the guard below can end the same update twice.
  auto unlockHScroll = [&] {
    if (!hscrollLocked) return;
    hscrollLocked = false;
    SetLeftCol(savedLeftCol);
    EndUpdate();
  };
  if ((key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && rowSelect &&
      nav->GetKeepHorizScroll()) {
    BeginUpdate();
    hscrollLocked = true;
  }
  // Covers the returns and exceptions that bypass unlockHScroll, keeping BeginUpdate and EndUpdate
  // paired. It does not put the left column back. It must be declared after hscrollLocked, which
  // its destructor still reads.
  struct Guard {
    std::function<void()> f;
    ~Guard() { f(); }
  } guard{[&] {
    if (hscrollLocked) {
      hscrollLocked = false;
      EndUpdate();
    }
  }};

  // With range selection and editing combined, goEditing is off until an edit begins, so F2
  // switches it on here. The cell is tested first; a refused cell leaves the options untouched.
  if (ma->GetRangeSelectAndEdit() && !options.Contains(goEditing) && key == VK_F2) {
    if (!IsEditable(realCol, Row())) {
      swallow();
      return;
    }
    TGridOptions o = GetOptions();
    o.Include(goEditing);
    SetOptions(o);
    ShowInplaceEdit();
  }
  if (ctrl && key == 'F' && FSearchFooter->GetVisible()) FSearchPanel->EditControl()->SetFocus();
  if (key == VK_F2) {
    if (GetOptions().Contains(goEditing) && !IsEditable(realCol, Row())) {
      swallow();
      return;
    }
    const AnsiString text = GetCellEx(realCol, Row());
    if (TextType(text, FEnableHTML) == ttHTML && AnsiUpperCase(text).find("<CONTROL") != AnsiString::npos) {
      Message.Result = 1;
      return;
    }
  }
  if (key == VK_RETURN && !IsEditable(realCol, Row())) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->GetKeyPreview()) passOn();
    else swallow();
    return;
  }
  if ((key == VK_RETURN || key == VK_SPACE) && HasStaticEdit(realCol, Row())) {
    // canAct starts from the editing options and goes by reference to GetCellReadOnly, which can
    // change it. Despite that method's name, true means the cell may be edited, as the walk in
    // AdvanceEdit also relies on.
    bool canAct = GetOptions().Contains(goEditing) || ma->GetRangeSelectAndEdit();
    GetCellReadOnly(realCol, Row(), canAct);
    if (key == VK_SPACE && (canAct || FControlLook->GetCheckAlwaysActive()) && HasCheckBox(realCol, Row())) {
      ToggleCheck(realCol, Row(), true);
      if (FShowModified->GetEnabled()) {
        SetRowModified(Row(), true);
        RepaintCell(0, Row());
      }
      // Read back after the toggle, so the click handler is given the state the box has now.
      bool state = false;
      GetCheckBoxState(realCol, RealRowIndex(Row()), state);
      if (OnCheckBoxClick) OnCheckBoxClick(this, realCol, Row(), state);
    }
    if (key == VK_SPACE && (canAct || FControlLook->GetRadioAlwaysActive()) && IsRadio(realCol, Row())) {
      ToggleRadio(realCol, Row(), true);
      int index = -1;
      GetRadioIdx(realCol, Row(), index);
      if (OnRadioClick) OnRadioClick(this, realCol, Row(), index);
    }
    if (canAct && HasButton(realCol, Row()) && OnButtonClick) OnButtonClick(this, realCol, Row());
    RepaintCell(Col(), Row());
  }

  // Home and End by rows, or by columns in a row-select grid.
  const bool singleRowAlways = FFixedRowAlways && RowCount() == 1;
  // Finishes a Home or End by rows after the caller has moved the cursor. With Shift the anchor
  // goes to column 0 of the starting row and the current cell to the last column of the edge row:
  // from row 3 to row 1 in a ten-column grid that is (0,3) to (9,1). The base grid is not called,
  // so the key moves nothing further.
  auto rowsTo = [&](int edge) {
    if (!shiftDown && ma->GetDisjunctRowSelect()) {
      ClearRowSelect();
      SelectToRowSelect(false);
    }
    if (shiftDown) {
      // Whole rows from the row that was current, the current cell at the far edge.
      const TGridRect old = Selection();
      FAnchor = TGridCoord{0, startRow};
      FCurrent = TGridCoord{ColCount() - 1, edge};
      SelectionMoved(old);
      Invalidate();
      if (ma->GetDisjunctRowSelect()) SelectToRowSelect(false);
    }
    fireKeyDown();
    Message.Result = 0;
    if (rowSelect && nav->GetKeepHorizScroll()) {
      StartUpdate();
      SetLeftCol(savedLeftCol);
      ResetUpdate();
    }
  };
  if (!singleRowAlways && nav->GetHomeEndKey() == heFirstLastRow && (key == VK_HOME || key == VK_END)) {
    if (key == VK_HOME) {
      SetRowEx(fr);
    } else {
      // With the floating footer shown the row before it is the end.
      const bool floating = FFloatingFooter->GetVisible();
      // With ten rows and the floating footer shown, End lands on row 8; without it and with two
      // fixed footers it lands on row 7. The row count test keeps a very short grid from stepping
      // back past its first row.
      SetRowEx(floating && RowCount() > 2 ? RowCount() - 2 : RowCount() - 1 - FFixedFooters);
      if (FFixedFooters > 0 && !floating) SetTopRow(std::max(fr, RowCount() - VisibleRowCount()));
    }
    SelectBaseCell();
    rowsTo(Row());
    // Scrolls to the end again after rowsTo, now with the footer taken into account. The lower
    // bound matters when everything fits: 5 rows with 20 visible gives -15, which is raised to the
    // first data row.
    if (key == VK_END && FFloatingFooter->GetVisible())
      SetTopRow(std::clamp(RowCount() - VisibleRowCount(), fr, RowCount() - 1));
    unlockHScroll();
    return;
  }
  if (!singleRowAlways && nav->GetHomeEndKey() == heFirstLastColumn && rowSelect &&
      (key == VK_HOME || key == VK_END)) {
    if (key == VK_HOME) {
      SetCol(FixedColsVis());
      SelectBaseCell();
      SetLeftCol(FixedColsVis());
    } else {
      SetCol(ColCount() - 1);
      SelectBaseCell();
      // The last page of columns starts at ColCount minus the visible count; when all columns fit
      // that falls below the fixed columns, so those are the minimum.
      SetLeftCol(std::max(fc, ColCount() - VisibleColCount()));
    }
    fireKeyDown();
    Message.Result = 0;
    unlockHScroll();
    return;
  }
  // A node row's header is one merged cell: Right and Left open and close its group, and the base
  // grid still moves afterwards.
  if ((key == VK_RIGHT || key == VK_LEFT) && IsNode(Row()) && IsMergedCell(RemapCol(Col()), Row())) {
    if (key == VK_RIGHT) ExpandNode(RealRowIndex(Row()));
    else ContractNode(RealRowIndex(Row()));
  }
  // A row-select grid has no cell cursor to show, so Left and Right scroll by one column. With
  // LeftRightRowSelect just the Ctrl combination scrolls, and the key still travels on to the base
  // grid; without it the key ends here. With 12 columns and 5 visible, scrolling right stops at
  // left column 7, since 7 + 5 is no longer below 12.
  if (rowSelect && !IsNode(Row()) && ColCount() > VisibleColCount() && (key == VK_LEFT || key == VK_RIGHT)) {
    auto scroll = [&] {
      if (key == VK_LEFT && LeftCol() > fc) SetLeftCol(LeftCol() - 1);
      if (key == VK_RIGHT && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
    };
    if (nav->GetLeftRightRowSelect()) {
      if (ctrl) scroll();
    } else {
      scroll();
      fireKeyDown();
      Message.Result = 0;
      unlockHScroll();
      return;
    }
  }
  // OnKeyDown is not fired here because TabStep fires it for each step that TabEdit takes.
  if (key == VK_TAB && options.Contains(goTabs)) {
    unlockHScroll();
    TabEdit(shiftDown);
    return;
  }

  // Steps in when the neighbouring cell in the key's direction is fixed; otherwise the base grid
  // makes the move. Left and Right swap meaning in a right-to-left grid, so that the walk follows
  // what the user sees.
  if (nav->GetSkipFixedCells()) {
    const bool rtl = UseRightToLeftAlignment();
    const bool left = rtl ? key == VK_RIGHT : key == VK_LEFT, right = rtl ? key == VK_LEFT : key == VK_RIGHT;
    const int lastCol = ColCount() - FFixedRightCols, lastRow = RowCount() - FFixedFooters;
    // Clearing the key keeps it from the base grid and from the later branches that test it. The
    // append on Down still works, because it tests keyWasDown.
    auto consume = [&] {
      fireKeyDown();
      key = 0;
      Message.WParam = 0;
    };
    if (left && Col() > fc && IsFixed(Col() - 1, Row())) {
      int c = Col();
      while (c - 1 >= fc && IsFixed(c - 1, Row())) --c;
      if (c - 1 >= fc) SetCol(c - 1);
      consume();
    } else if (right && Col() < lastCol && Col() + 1 < ColCount() && IsFixed(Col() + 1, Row())) {
      // The scan stops on the last fixed cell of the run, and the cursor goes one past it: from
      // column 2 with 3 and 4 fixed, c ends at 4 and the cursor at 5. If the run reaches the
      // right-hand fixed columns the cursor stays, but the key is still consumed. The other three
      // directions work the same way.
      int c = Col();
      while (c + 1 < lastCol && IsFixed(c + 1, Row())) ++c;
      if (c + 1 < lastCol) SetCol(c + 1);
      consume();
    } else if (key == VK_UP && Row() > fr && IsFixed(Col(), Row() - 1)) {
      int r = Row();
      while (r - 1 >= fr && IsFixed(Col(), r - 1)) --r;
      if (r - 1 >= fr) SetRowEx(r - 1);
      consume();
    } else if (key == VK_DOWN && Row() < lastRow && Row() + 1 < RowCount() && IsFixed(Col(), Row() + 1)) {
      int r = Row();
      while (r + 1 < lastRow && IsFixed(Col(), r + 1)) ++r;
      if (r + 1 < lastRow) SetRowEx(r + 1);
      consume();
    }
  }

  // Worked out after the walk over fixed cells, so it describes the row the cursor has reached by
  // now, not the one it started from.
  const bool floating = FFloatingFooter->GetVisible();
  const bool onLastRow = Row() == RowCount() - FFixedFooters - 1 || (floating && Row() == RowCount() - 2);
  // The key as it came: the walk over fixed cells takes Down before the footer rows.
  if (keyWasDown && onLastRow && nav->GetAppendOnArrowDown()) {
    bool canAdd = true;
    if (OnCanAddRow) OnCanAddRow(this, canAdd);
    if (canAdd) {
      // The footer row moves down whole, with its texts and calculation settings; the row it
      // leaves becomes the new one.
      std::vector<std::pair<AnsiString, TObject*>> footer;
      if (floating)
        for (int c = 0; c < TotalColCount(); ++c)
          footer.emplace_back(GetGridCell(c, RowCount() - 1), GetGridObject(c, RowCount() - 1));
      DoAppendRow();
      // A row that comes back after a smaller count holds what it had: the new one starts empty.
      const int fresh = floating ? RowCount() - 2 : RowCount() - 1;
      for (int c = 0; c < TotalColCount(); ++c) {
        SetGridCell(c, fresh, AnsiString());
        SetGridObject(c, fresh, nullptr);
      }
      for (int c = 0; c < static_cast<int>(footer.size()); ++c) {
        SetGridCell(c, RowCount() - 1, footer[static_cast<std::size_t>(c)].first);
        SetGridObject(c, RowCount() - 1, footer[static_cast<std::size_t>(c)].second);
      }
      if (floating || FFixedFooters > 0) SetRowEx(Row() + 1);
      if (floating) CalcFooter(-1);
      if (OnAutoAddRow) OnAutoAddRow(this, Row());
    }
  }

  // Catches selection changes made directly above, before the base grid sees the key.
  // FPrevSelection is brought up to date so that the same change is not found again.
  if (FSelectionRectangle && !(GetSelectionEx() == FPrevSelection)) {
    InvalidateGridRect(GetSelectionEx());
    FPrevSelection = GetSelectionEx();
  }

  // With the search footer the view keeps its top row at the end of the grid, and Down on the
  // last row scrolls the row clear of the footer.
  const bool searching = FSearchFooter->GetVisible();
  // The virtual key codes from VK_PRIOR to VK_DOWN form one run: the page keys, End, Home and the
  // four arrows. These are meant to scroll, and Shift and Alt come along with them, so the top row
  // is not held for any of them.
  const bool moveKey = key == VK_SHIFT || key == VK_MENU || (key >= VK_PRIOR && key <= VK_DOWN);
  const bool keepTop = searching && !moveKey && TopRow() >= RowCount() - VisibleRowCount();
  const int keptTop = TopRow();
  if (keepTop) BeginUpdate();
  // The dividing point of the method: the base grid moves the cursor here, so the code below sees
  // the new Row and Col. A key consumed earlier is 0 and is not sent.
  if (key != 0) passOn();
  if (keepTop) {
    if (TopRow() >= RowCount() - VisibleRowCount() && keptTop < RowCount()) SetTopRow(keptTop);
    EndUpdate();
  }
  if (searching && (key == VK_DOWN || key == VK_NEXT) && Row() == RowCount() - 1) ScrollClearOfSearchPanel(Col(), Row());
  // Read back because the message may have been changed during the dispatch; the branches below
  // act on what is left of the key.
  key = static_cast<Word>(Message.WParam);
  unlockHScroll();

  // Persistent disjunct selection is kept under another row index than the displayed one, so the
  // row is mapped before it is selected or toggled.
  const int selRow =
      ma->GetDisjunctRowSelect() && ma->GetRowSelectPersistent() ? RemapRowInv(Row()) : Row();

  if (nav->GetAllowClipboardShortCuts()) {
    // The event may veto the operation, but the key is used up either way because the callers
    // return. Order decides overlaps: Ctrl+Shift+Insert meets the Ctrl test first and copies
    // rather than pastes.
    auto clip = [&](const TClipboardEvent& Event, void (TAdvStringGrid::*Op)()) {
      bool allow = true;
      if (Event) Event(this, allow);
      if (allow) (this->*Op)();
    };
    if (ctrl && key == 'X') return clip(OnClipboardCut, &TAdvStringGrid::CutSelectionToClipboard);
    if (ctrl && key == 'V') return clip(OnClipboardPaste, &TAdvStringGrid::PasteSelectionFromClipboard);
    if (ctrl && (key == VK_INSERT || key == 'C'))
      return clip(OnClipboardCopy, &TAdvStringGrid::CopySelectionToClipboard);
    if (shiftDown && key == VK_INSERT) return clip(OnClipboardPaste, &TAdvStringGrid::PasteSelectionFromClipboard);
    if (shiftDown && key == VK_DELETE) return clip(OnClipboardCut, &TAdvStringGrid::CutSelectionToClipboard);
  }

  if (key == VK_INSERT && !ctrl && !shiftDown && !alt && nav->GetAllowInsertRow()) {
    bool allow = true;
    QueryInsertRow(Row(), allow);
    if (!allow) return;
    // Inserting after makes the new row Row() + 1 and moves onto it; inserting before leaves the
    // cursor index alone, which is then the new row. When nothing but fixed rows exists, the row
    // is inserted at the current position and the cursor goes to row 1.
    if (nav->GetInsertPosition() == pInsertAfter) {
      if (FFixedRowAlways && FixedRows() == RowCount()) {
        DoInsertRow(Row());
        SetRowEx(1);
      } else {
        DoInsertRow(Row() + 1);
        if (Row() + 1 < RowCount()) SetRowEx(Row() + 1);
      }
    } else {
      DoInsertRow(Row());
    }
    CalcFooter(-1);
  }

  if (key == 'A' && ctrl) {
    if (!rowSelect && !GetOptions().Contains(goRangeSelect)) return;
    const int lastRow = RowCount() - FFixedFooters - 1;
    // Fixed columns, fixed rows and footers stay outside the selection: with 10 columns, one fixed
    // on each side, it spans 1 to 8. A grid without normal cells gives an inverted rectangle,
    // which the next test rejects.
    TGridRect r(FixedColsVis(), fr, ColCount() - FFixedRightCols - 1, lastRow);
    if (r.Right < r.Left || r.Bottom < r.Top) return;
    if (ma->GetDisjunctRowSelect())
      for (int i = fr; i <= lastRow; ++i) SetRowSelect(i, true);
    UpdateOnSelection(r);
    SetSelectionEx(r);
    return;
  }

  if (IsNavigationKey(key)) {
    // The cursor has already moved, so the row it arrived at is the one selected. A plain key
    // replaces the selection, Ctrl adds to it, and Shift extends it to the cursor.
    if (ma->GetDisjunctRowSelect()) {
      if (!shiftDown && !ctrl) ClearRowSelect();
      if (shiftDown) SelectToRowSelect(true);
      else SetRowSelect(selRow, true);
    }
    if (ma->GetDisjunctColSelect()) {
      if (!shiftDown && !ctrl) ClearColSelect();
      if (shiftDown) SelectToColSelect(true);
      else SetColSelect(Col(), true);
    }
  }
  if (key == VK_SPACE) {
    if (ma->GetDisjunctRowSelect()) SetRowSelect(selRow, !GetRowSelect(selRow));
    if (ma->GetDisjunctColSelect()) SetColSelect(Col(), !GetColSelect(Col()));
  }
  // The count test demands at least one data row: 5 rows with one fixed and one footer leave 3.
  // When clipboard shortcuts are allowed, Shift+Delete has already returned as a cut and does not
  // get here.
  if (key == VK_DELETE && nav->GetAllowDeleteRow() && !alt && RowCount() - FFixedFooters - fr >= 1) {
    const int row = Row();
    bool canDelete = true;
    if (OnCanDeleteRow) OnCanDeleteRow(this, row, canDelete);
    if (!canDelete) return;
    DoDeleteRow(row);
    // Deleting the last data row can leave the cursor on the floating footer, so it is moved up
    // one row.
    if (FFloatingFooter->GetVisible() && Row() == RowCount() - 1 && RowCount() > 1) SetRowEx(RowCount() - 2);
    InitValidate(Col(), Row());
    CalcFooter(-1);
  }
  if (key == VK_F2) {
    InitValidate(Col(), Row());
    if (HasHTMLControl(GetCellEx(RemapCol(Col()), Row()))) AdvanceHTMLEdit(Col(), Row(), AnsiString());
  }
  // The window procedure reports the changed selection once the message is done.
}

// ---- characters -----------------------------------------------------------------------------------------

void TAdvStringGrid::WMChar(TMessage& Message) {
  char ch = static_cast<char>(Message.WParam);
  const unsigned char u = static_cast<unsigned char>(ch);
  const int realCol = RemapCol(Col());
  // Ctrl+C, Ctrl+V and Ctrl+X arrive again as the characters 3, 22 and 24 after WMKeyDown has
  // dealt with them. They are dropped so that they do not open the editor as typed text.
  if (FNavigation->GetAllowClipboardShortCuts() && GetKeyState(VK_CONTROL) < 0 && (u == 3 || u == 22 || u == 24)) {
    Message.WParam = 0;
    return;
  }
  // Typing starts an edit in range-select mode by switching goEditing on. Tab (9) and Escape (27)
  // are excluded, since they must not begin one, and cells with static edits are left to the code
  // below.
  if (FMouseActions->GetRangeSelectAndEdit() && !HasStaticEdit(realCol, Row()) && IsEditable(realCol, Row()) &&
      u != 9 && u != 27) {
    if (OnKeyPress) {
      char copy = ch;
      OnKeyPress(this, copy);
    }
    FEditStartChar = ch;
    TGridOptions o = GetOptions();
    o.Include(goEditing);
    SetOptions(o);
    // Scrolling comes before CellRect because the simulated press needs the rectangle of a cell
    // that is in view.
    if (Col() > LeftCol() + VisibleColCount() || Row() > TopRow() + VisibleRowCount() || Col() < LeftCol() ||
        Row() < TopRow())
      ScrollInView(Col(), Row());
    // A press on the cell collapses the range to it before the character opens the editor.
    const TRect r = CellRect(Col(), Row());
    MouseDown(mbLeft, TShiftState(), r.left + 2, r.top + 2);
    TBaseGrid::Dispatch(Message);
    return;
  }
  // Bit 22 lies within the scan code that a character message carries in bits 16 to 23 of LParam.
  // The replacement therefore depends on which physical key produced the dot, not on the character
  // alone.
  if (ch == '.' && FExcelStyleDecimalSeparator && (Message.LParam & (LPARAM(1) << 22))) {
    ch = FormatSettings.DecimalSeparator;
    Message.WParam = static_cast<unsigned char>(ch);
  }
  const bool staticEdit = HasStaticEdit(realCol, Row());
  // Characters mean nothing to a cell with a static edit, so they are cleared. Enter survives when
  // AdvanceOnEnter is set, because KeyPress needs it to move on from such a cell.
  if (staticEdit && !(ch == '\r' && FNavigation->GetAdvanceOnEnter())) {
    ch = 0;
    Message.WParam = 0;
  }
  const unsigned char c = static_cast<unsigned char>(ch);
  // The unsigned copy is needed: where char is signed, characters above 127 are negative and would
  // fail the test against 32. The handler here gets ch itself, and a ch of 0 afterwards opens no
  // editor. Other control characters go to the base grid.
  if (GetOptions().Contains(goEditing) && (c == 8 || c >= 32)) {
    if (OnKeyPress) OnKeyPress(this, ch);
    FEditStartChar = ch;
    if (!staticEdit && ch != 0) ShowEditorChar(ch);
    return;
  }
  TBaseGrid::Dispatch(Message);
}

// The base grid answers first and its flags are kept; DLGC_WANTCHARS is added so that a dialog
// leaves typed characters to the grid, which needs them for type-ahead and for starting an edit.
void TAdvStringGrid::WMGetDlgCode(TMessage& Message) {
  TBaseGrid::Dispatch(Message);
  if (FNavigation->GetAutoGotoWhenSorted()) Message.Result |= DLGC_WANTCHARS;
  if (!GetOptions().Contains(goEditing)) Message.Result |= DLGC_WANTCHARS;
}

// ---- typed keys -----------------------------------------------------------------------------------------

void TAdvStringGrid::KeyPress(char& Key) {
  // Escape puts the cached value back while an edit is in progress, before the handler runs, so
  // the handler sees the restored cell. The base grid's KeyPress is not called.
  if (Key == 27) {
    if (GetOptions().Contains(goEditing) && FEditInProgress) RestoreCache();
    if (OnKeyPress) OnKeyPress(this, Key);
    return;
  }
  const bool focused = HandleAllocated() && GetFocus() == Handle();
  if (Key == '\r' && !FNavigation->GetAdvanceOnEnter() && !IsEditable(GetRealCol(), Row())) {
    if (OnKeyPress) OnKeyPress(this, Key);
    Key = 0;
    return;
  }
  // Handles Enter when the focus is not on the grid itself, or when the cell has a static edit.
  // The old column is noted because AdvanceEdit may move the cursor. Always is passed as false, so
  // without AdvanceOnEnter that call does nothing.
  if (Key == '\r' && (!focused || HasStaticEdit(GetRealCol(), Row()))) {
    const int oldReal = GetRealCol();
    AdvanceEdit(Col(), Row(), false, false, true, false, FEditorActive);
    if (HasStaticEdit(oldReal, Row())) {
      if (OnKeyPress) OnKeyPress(this, Key);
      return;
    }
  }
  // Type-ahead for a grid that is not editing. In incremental mode "a" then "b" searches for "AB"
  // and Backspace drops the last character; otherwise each key starts afresh and the second search
  // is for "B". A miss empties the text, so the next key begins a new word.
  if (!GetOptions().Contains(goEditing) && FNavigation->GetAutoGotoWhenSorted()) {
    if (FNavigation->GetAutoGotoIncremental()) {
      if (Key == 8) {
        if (!FTypeAheadText.empty()) FTypeAheadText.pop_back();
      } else {
        FTypeAheadText += Key;
      }
      FTypeAheadTicks = 0;
    } else {
      FTypeAheadText = AnsiString(1, Key);
    }
    const int found = Search(AnsiUpperCase(FTypeAheadText));
    if (found == -1) FTypeAheadText.clear();
    else SetRowEx(found);
    UpdateGridTimer();
  }
  TBaseGrid::KeyPress(Key);
}

// ---- Tab ----------------------------------------------------------------------------------------------

bool TAdvStringGrid::CanTabTo(int ACol, int ARow) {
  // Takes displayed coordinates and rejects those out of range, so callers may pass computed ones.
  // While editing, a tab stop is an editable cell; otherwise it is a cell that is not fixed.
  // IsEditable wants the real column, IsFixed the displayed one.
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  return GetOptions().Contains(goEditing) ? IsEditable(RemapCol(ACol), ARow) : !IsFixed(ACol, ARow);
}

// Returns -1 for a row without a tab stop; callers must test for that before moving.
int TAdvStringGrid::FirstTabStop(int ARow) {
  for (int c = 0; c < ColCount(); ++c)
    if (CanTabTo(c, ARow)) return c;
  return -1;
}

int TAdvStringGrid::LastTabStop(int ARow) {
  for (int c = ColCount() - 1; c >= 0; --c)
    if (CanTabTo(c, ARow)) return c;
  return -1;
}

void TAdvStringGrid::TabEdit(bool Backward) {
  // TabStep may land on a cell that cannot be edited, so it is repeated until one can. Without
  // goEditing the first step is always enough.
  const TPoint start(Col(), Row());
  // Each step moves at least one cell or stays; a round of the grid without an editable cell ends
  // where it began.
  const long long budget = static_cast<long long>(ColCount()) * RowCount() + 1;
  bool found = false;
  for (long long i = 0; i < budget && !found; ++i) {
    const TPoint before(Col(), Row());
    if (!TabStep(Backward)) return;
    const TPoint after(Col(), Row());
    found = !GetOptions().Contains(goEditing) || IsEditable(RemapCol(Col()), Row());
    // Found is set before this test, so an editable cell counts as a success even when the walk
    // ends on the starting cell.
    if (after == before || after == start) break;
  }
  // The walk found nothing, so the cursor goes back to where Tab was pressed. FSelectCheckBypass
  // is raised for the duration of the move.
  if (!found && !(TPoint(Col(), Row()) == start)) {
    FSelectCheckBypass = true;
    MoveColRow(start.x, start.y, true, true);
    FSelectCheckBypass = false;
  }
  if (FNavigation->GetAlwaysEdit() && CanFocus()) SetFocus();
}

bool TAdvStringGrid::TabStep(bool Backward) {
  // A handler that changes the key cancels the step, and the false result makes TabEdit return at
  // once with the cursor where it is. Because this runs per step, one press of Tab can fire
  // OnKeyDown several times.
  if (OnKeyDown) {
    Word key = VK_TAB;
    TShiftState shift;
    if (Backward) shift.Include(ssShift);
    OnKeyDown(this, key, shift);
    if (key != VK_TAB) return false;
  }
  const int fr = GetFixedRowsEx(), fcv = FixedColsVis(), rightVis = NumFixedRightVis();
  const int lastRow = RowCount() - FFixedFooters - 1;
  // Posted rather than sent, so the parent handles the Tab after the grid has finished with the
  // current message.
  auto postTabToParent = [this] {
    if (Parent() && FNavigation->GetTabToNextAtEnd() && Parent()->HandleAllocated())
      PostMessage(Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
  };
  auto baseCell = [this](int c, int r) { return IsBaseCell(RemapCol(c), r); };
  const bool topBottom = FNavigation->GetTabAdvanceDirection() == adTopBottom;

  // Moves up the column; from the first data row it goes to the last row of the column before, and
  // from the first column to the last one left of the fixed right-hand columns. Tab stops are not
  // checked here: TabEdit repeats the step when the cell will not do.
  if (Backward && topBottom) {
    if (Row() > fr) {
      SetRowEx(Row() - 1);
    } else {
      SetRowEx(lastRow);
      SetCol(Col() > fcv ? Col() - 1 : ColCount() - rightVis - 1);
    }
    return true;
  }
  if (Backward) {
    const int target = Row() > fr ? Row() - 1 : lastRow;
    if (Col() > fcv) {
      // Looks left for a tab stop that is also the base cell of its merge: from column 6 with 5
      // locked and 4 open, step ends at 2 and the cursor at 4. When the row has none left, the
      // search moves to the last tab stop of the row above, or of the last row when already at the
      // top.
      int step = 1;
      while (Col() - step >= fcv && !(CanTabTo(Col() - step, Row()) && baseCell(Col() - step, Row()))) ++step;
      if (Col() - step >= fcv) {
        SetCol(Col() - step);
      } else {
        const int c = LastTabStop(target);
        if (c >= 0) SetSelectionEx(TGridRect(c, target, c, target));
        // The stop may lie inside a merged area, in which case the cursor moves to the cell that
        // carries it. BaseCell works with real columns, so the result is mapped back to a
        // displayed one.
        if (!baseCell(Col(), Row())) {
          const TPoint b = BaseCell(RemapCol(Col()), Row());
          MoveColRow(RemapColInv(b.x), b.y, true, true);
        }
      }
      return true;
    }
    int c = ColCount() - rightVis - 1;
    while (c >= FixedCols() && !CanTabTo(c, target)) --c;
    // A row without a tab stop keeps the cell where it is.
    if (c >= FixedCols()) {
      FSelectCheckBypass = true;
      MoveColRow(c, target, true, true);
      FSelectCheckBypass = false;
    }
    return true;
  }
  // The span counts the extra cells a merge covers, so a plain cell has 0. A cell at column 2
  // covering three columns has span.x 2, and the next candidate is 2 + 2 + 1 = 5.
  const TPoint span = CellSpan(RemapCol(Col()), Row());
  if (topBottom) {
    if (Row() + span.y + 1 < RowCount() - FFixedFooters) {
      SetRowEx(Row() + span.y + 1);
      return true;
    }
    TabToNextRowAtEnd();
    if (Col() < ColCount() - rightVis - 1) {
      SetCol(Col() + 1);
    } else {
      SetCol(fcv);
      postTabToParent();
    }
    return true;
  }
  const int end = ColCount() - rightVis;
  if (Col() + span.x + 1 < end) {
    int step = 1;
    while (Col() + span.x + step < end && !CanTabTo(Col() + span.x + step, Row())) ++step;
    if (Col() + span.x + step < end) {
      SetCol(Col() + span.x + step);
      // The stop found may be covered by a merge that starts elsewhere; another full step is then
      // taken from it, OnKeyDown included.
      if (!baseCell(Col(), Row())) return TabStep(false);
      return true;
    }
    // The row's end: into the next row, past the events that may stop it.
    FSelectCheckBypass = true;
    // The handlers called below may throw, and FSelectCheckBypass must not stay raised when they
    // do.
    try {
      if (Row() < lastRow) {
        const int c = FirstTabStop(Row() + 1);
        // One allow flag passes through all three events, so a later handler sees and can alter an
        // earlier one's answer. The column they receive is -1 when the next row has no tab stop,
        // and then no move follows whatever they answer.
        bool allow = true;
        if (OnRowChanging) OnRowChanging(this, Row(), Row() + 1, allow);
        if (OnCellChanging) OnCellChanging(this, Row(), Col(), Row() + 1, c, allow);
        if (OnColChanging) OnColChanging(this, Col(), c, allow);
        if (allow && c >= 0) MoveColRow(c, Row() + 1, true, true);
      } else {
        const int c = FirstTabStop(fr);
        if (c >= 0) SetSelectionEx(TGridRect(c, fr, c, fr));
        postTabToParent();
      }
    } catch (...) {
      FSelectCheckBypass = false;
      throw;
    }
    FSelectCheckBypass = false;
    return true;
  }
  // Reached when the current cell, its span included, already touches the row's right end. If the
  // next row offers no base cell that is a tab stop, the cursor stays and the step still counts as
  // done.
  if (Row() < lastRow) {
    for (int c = fcv; c <= end - 1; ++c)
      if (baseCell(c, Row() + 1) && CanTabTo(c, Row() + 1)) {
        FocusCell(c, Row() + 1);
        break;
      }
    return true;
  }
  bool appended = false;
  // Handing Tab to the parent takes precedence over growing the grid, so a row is added just when
  // TabToNextAtEnd is off. QueryAddRow can refuse through canAdd.
  if (!FNavigation->GetTabToNextAtEnd() && FNavigation->GetAdvanceInsert()) {
    bool canAdd = true;
    QueryAddRow(canAdd);
    if (canAdd) {
      SetRowCountEx(RowCount() + 1);
      SetRowEx(RowCount() - 1);
      appended = true;
    }
  }
  if (!appended) TabToNextRowAtEnd();
  SetCol(FixedCols());
  postTabToParent();
  return true;
}

// ---- edit advance ---------------------------------------------------------------------------------------

bool TAdvStringGrid::AdvanceStep(int& ACol, int& ARow, bool Forward) {
  const int firstCol = FixedColsVis(), firstRow = GetFixedRowsEx();
  const int lastRow = RowCount() - FFixedFooters - 1, lastCol = ColCount() - FFixedRightCols - 1;
  const int span = CellSpan(RemapCol(ACol), ARow).x;
  const bool leftRight = FNavigation->GetAdvanceDirection() == adLeftRight;
  if (Forward && leftRight) {
    // With six columns, no fixed ones on the right and no merge, column 4 advances to 5, and
    // column 5 goes to the first column of the next row. A merged cell is passed in one step by
    // adding its span.
    if (ACol + span < ColCount() - NumFixedRightVis() - 1) {
      ACol += span + 1;
    } else if (ARow + 1 != RowCount() - FFixedFooters) {
      ++ARow;
      ACol = firstCol;
    } else if (FNavigation->GetAdvanceInsert()) {
      bool canAdd = true;
      QueryAddRow(canAdd);
      ACol = firstCol;
      if (canAdd) {
        AddRow();
        ++ARow;
        if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FFixedFooters - 1);
        // A new row without an editable cell ends the walk. Otherwise AdvanceEdit would run
        // through it, reach the end again and append another row.
        bool any = false;
        for (int c = GetFixedColsEx(); c < TotalColCount() && !any; ++c) any = IsEditable(c, ARow);
        if (!any) return false;
      }
    } else {
      ARow = firstRow;
      ACol = firstCol;
    }
    return true;
  }
  if (Forward) {
    // Going down, the bottom row leads to the top of the next column. Past the last column
    // AdvanceInsert adds a column, where the left-to-right direction would add a row; without it
    // the walk returns to the first cell.
    if (ARow + 1 == RowCount() - FFixedFooters) {
      if (ACol + 1 != ColCount() - FFixedRightCols) {
        ARow = firstRow;
        ++ACol;
        if (ACol >= ColCount()) ACol = firstCol;
      } else if (FNavigation->GetAdvanceInsert()) {
        SetColCountEx(ColCount() + 1);
        ACol += span + 1;
        ARow = firstRow;
        if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - FFixedRightCols - 1);
      } else {
        ARow = firstRow;
        ACol = firstCol;
      }
      Invalidate();
    } else {
      ++ARow;
    }
    return true;
  }
  // Backward steps wrap from the first cell to the last and never add rows or columns.
  if (leftRight) {
    if (ACol > firstCol) {
      --ACol;
    } else {
      ARow = ARow > firstRow ? ARow - 1 : lastRow;
      ACol = lastCol;
    }
  } else if (ARow > firstRow) {
    --ARow;
  } else {
    ACol = ACol > firstCol ? ACol - 1 : lastCol;
    ARow = lastRow;
  }
  return true;
}

// Moves from the given cell to the next editable one. Always overrides a missing AdvanceOnEnter,
// Recursive keeps the starting point of an earlier call for the events, and EditTarget decides
// whether anything beyond the move happens.
void TAdvStringGrid::AdvanceEdit(int ACol, int ARow, bool Always, bool AShowEditor, bool Forward, bool Recursive,
                                 bool EditTarget) {
  if (!FNavigation->GetAdvanceOnEnter() && !Always) return;
  if (FMouseActions->GetRangeSelectAndEdit() && !GetOptions().Contains(goEditing)) {
    TGridOptions o = GetOptions();
    o.Include(goEditing);
    SetOptions(o);
  }
  if (!Recursive) FAdvanceStart = TPoint(ACol, ARow);
  const TPoint departure(ACol, ARow);
  FEditStartChar = 0;
  // Cells that may not be edited are skipped, for at most one round of the grid: with none
  // editable the focus stays where it was.
  long long budget = static_cast<long long>(ColCount() + 1) * (RowCount() + 1) + 2;
  // In a grid of 4 columns and 3 rows the budget is 5 * 4 + 2 = 22 steps. The count is needed
  // besides the test for the departure cell, because a step over a merge can jump past that cell.
  for (;;) {
    if (!AdvanceStep(ACol, ARow, Forward)) return;
    if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
    bool canEdit = true;
    GetCellReadOnly(RemapCol(ACol), ARow, canEdit);
    if (canEdit) break;
    if ((ACol == departure.x && ARow == departure.y) || --budget <= 0) return;
  }
  bool allow = true;
  int newRow = ARow, newCol = ACol;
  // Handlers may redirect the advance by changing newRow and newCol, which is why the range is
  // checked again before the move. OnCellChanging is asked only if OnAutoAdvance agreed, and sees
  // its target.
  if (OnAutoAdvance) OnAutoAdvance(this, FAdvanceStart.y, FAdvanceStart.x, newRow, newCol, allow);
  if (allow && OnCellChanging) OnCellChanging(this, FAdvanceStart.y, FAdvanceStart.x, newRow, newCol, allow);
  ACol = newCol;
  ARow = newRow;
  // Raised while the cursor moves and lowered again on an exception, so the flag cannot outlive a
  // move that failed.
  FAdvancingEdit = true;
  try {
    if (allow && ACol >= 0 && ARow >= 0 && ACol < ColCount() && ARow < RowCount()) {
      SetCol(ACol);
      SetRowEx(ARow);
    } else {
      SelectCell(departure.x, departure.y);
    }
  } catch (...) {
    FAdvancingEdit = false;
    throw;
  }
  FAdvancingEdit = false;
  if (!EditTarget) return;
  const int targetReal = RemapCol(ACol);
  const bool targetStatic = HasStaticEdit(targetReal, ARow);
  if (AShowEditor || targetStatic) {
    // Tested again because a handler may have sent the advance to a cell the walk never checked.
    if (!IsEditable(targetReal, ARow)) return;
    ShowEditor();
    if (targetStatic) {
      FAdvancingEdit = true;
      try {
        MoveColRow(departure.x, departure.y, true, true);
        MoveColRow(ACol, ARow, true, true);
      } catch (...) {
        FAdvancingEdit = false;
        throw;
      }
      // A click on the target lets its object act as the user's would.
      if (!HasStaticEdit(RemapCol(departure.x), departure.y)) {
        const TRect r = CellRect(ACol, ARow);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 2), static_cast<WORD>(r.top + 2));
        Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Perform(WM_LBUTTONUP, 0, at);
        if (FNavigation->GetAdvanceDirection() == adTopBottom) HideEditor();
      }
      FAdvancingEdit = false;
      // The cell has already changed, so this call is a notification and the handler's answer is
      // not used.
      bool ignored = true;
      if (OnCellChanging) OnCellChanging(this, departure.y, departure.x, Row(), Col(), ignored);
      // The kind starts as the default editor, which GetCellEditor may replace. It is the departed
      // cell that is asked about, since its separate editor control is the one that could still be
      // showing.
      TEditorType kind = FDefaultEditor;
      GetCellEditor(RemapCol(departure.x), departure.y, kind);
      if (IsSeparateEditorKind(kind)) HideEditor();
    }
  }
  if (FMouseActions->GetDisjunctRowSelect()) {
    ClearRowSelect();
    SetRowSelect(Row(), true);
  }
}

// Walks left to right whatever direction is configured, by swapping the property for the length of
// the call. The catch block restores it too, so an exception in a handler cannot leave the grid
// with the wrong direction.
void TAdvStringGrid::WalkAdvance(bool Forward, bool EditTarget) {
  const TAdvanceDirection direction = FNavigation->GetAdvanceDirection();
  FNavigation->SetAdvanceDirection(adLeftRight);
  try {
    AdvanceEdit(Col(), Row(), true, true, Forward, false, EditTarget);
  } catch (...) {
    FNavigation->SetAdvanceDirection(direction);
    throw;
  }
  FNavigation->SetAdvanceDirection(direction);
}

// Enters the HTML control that follows CurrentID in the cell. When there is none, the focus
// returns to the grid.
void TAdvStringGrid::AdvanceHTMLEdit(int ACol, int ARow, const AnsiString& CurrentID) {
  const AnsiString next = GetNextControlID(GetCellEx(RemapCol(ACol), ARow), CurrentID);
  if (next.empty()) {
    if (CanFocus()) SetFocus();
    return;
  }
  const int real = RemapCol(ACol);
  TRect r = CellRect(ACol, ARow);
  // The rectangle has to be the one the text is laid out in, shifted past a check box if there is
  // one, because the control's position is derived from it.
  r.left += FXYOffset.x + 1;
  r.top += FXYOffset.y + 1;
  if (HasCheckBox(real, ARow)) r.left += CheckGlyphSize();
  // The drawing routine doubles as a lookup: given the control's ID it fills in the rectangle,
  // value and type that ControlEnter needs to place the editor. The call must therefore come
  // first.
  THTMLOutputs o;
  o.ControlID = next;
  const AnsiString text = GetCellEx(real, ARow);
  HTMLDrawEx(Canvas(), text, r, FGridImages, -1, -1, -1, 0, 1, true, true, false, false, false, false,
             !FEnhTextSize, false, 0.0, FURLColor, clNone, clNone, clGray, o.Anchor, o.Strip, o.FocusAnchor,
             o.AnchorHint, o.XSize, o.YSize, o.HyperLinks, o.MouseLink, o.HoverRect, o.ControlRect, o.ControlID,
             o.ControlValue, o.ControlType, FPictureCache.get(), FPictureContainer, HandleAllocated() ? Handle() : nullptr);
  ControlEnter(text, o.ControlType, next, o.ControlValue, o.ControlRect, ACol, real, ARow);
}

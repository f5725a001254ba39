// The grid's keyboard, mouse, wheel, timer and scroll-bar handling.
#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/Screen.h"

namespace {
// Selecting and both kinds of move drag share this one timer id. StopTimer kills it by the id, and
// Dispatch passes only this id to TimedScroll.
constexpr UINT_PTR kSelectTimer = 1;
// Milliseconds. TimedScroll moves the view at most one cell per tick, so a drag held outside the
// cells scrolls about 16 cells a second at most.
constexpr UINT kSelectInterval = 60;
constexpr int kSizingZone = 3;  // pixels either side of a border that start sizing
}  // namespace

// ---- keyboard -----------------------------------------------------------------------------------------

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The base class can use up the key by setting it to 0; the grid must not act on it then.
  if (Key == 0) return;
  if (Key == VK_ESCAPE && FGridState != gsNormal && FGridState != gsSelecting) {
    // Esc drops a size or move drag where it is: nothing changes.
    CancelMode();
    // CancelMode leaves the mouse capture alone, so it is given up here. The state is already
    // gsNormal by then, and the later button release applies no size or move.
    if (GetCapture() == FHandle) ReleaseCapture();
    Key = 0;
    return;
  }
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  const bool rowSelect = FOptions.Contains(goRowSelect);
  const bool canEdit = FOptions.Contains(goEditing) && !rowSelect;
  // The new current cell (nc) and the new top left cell (ntl) are worked out separately. The
  // switch may push either out of range, as the clamps after it bring both back.
  TGridCoord cur = FCurrent, tl = FTopLeft;
  TGridCoord nc = cur, ntl = tl;
  // At least 1, so the page keys still move in a window too small to show a whole cell.
  const int pageH = std::max(1, VisibleRowCount()), pageW = std::max(1, VisibleColCount());
  bool tab = false;
  switch (Key) {
    case VK_UP: --nc.Y; break;
    case VK_DOWN: ++nc.Y; break;
    case VK_LEFT:
      // With whole rows selected the column of the current cell does not matter, so Left and Right
      // scroll the view instead.
      if (rowSelect) --ntl.X;
      else if (ctrl) { nc.X -= pageW; ntl.X -= pageW; }
      else --nc.X;
      break;
    case VK_RIGHT:
      if (rowSelect) ++ntl.X;
      else if (ctrl) { nc.X += pageW; ntl.X += pageW; }
      else ++nc.X;
      break;
    case VK_PRIOR:
      if (ctrl) nc.Y = tl.Y;
      else { nc.Y -= pageH; ntl.Y -= pageH; }
      break;
    case VK_NEXT:
      // The last row of the page in view: top row 5 with 10 rows gives 14. The view itself stays.
      if (ctrl) nc.Y = tl.Y + pageH - 1;
      else { nc.Y += pageH; ntl.Y += pageH; }
      break;
    case VK_HOME:
      if (ctrl) { nc.X = FFixedCols; nc.Y = FFixedRows; }
      else if (rowSelect) nc.Y = FFixedRows;
      else nc.X = FFixedCols;
      break;
    case VK_END:
      if (ctrl) { nc.X = FColCount - 1; nc.Y = FRowCount - 1; }
      else if (rowSelect) nc.Y = FRowCount - 1;
      else nc.X = FColCount - 1;
      break;
    case VK_TAB:
      // Returning with Key untouched leaves Tab to whoever handles it next.
      if (!FOptions.Contains(goTabs) || Shift.Contains(ssAlt)) return;
      tab = true;
      if (shift) {
        // Going back from the first scrolling column wraps to the end of the row above. With 5
        // columns, 1 of them fixed, column 1 of row 3 leads to column 4 of row 2. In the first
        // scrolling row the cell stays put.
        if (rowSelect || nc.X <= FFixedCols) {
          if (nc.Y > FFixedRows) { --nc.Y; nc.X = rowSelect ? nc.X : FColCount - 1; }
        } else {
          --nc.X;
        }
      } else {
        // The mirror of the case above: from column 4 of row 2 on to column 1 of row 3, and no
        // further than the last cell.
        if (rowSelect || nc.X >= FColCount - 1) {
          if (nc.Y < FRowCount - 1) { ++nc.Y; nc.X = rowSelect ? nc.X : FFixedCols; }
        } else {
          ++nc.X;
        }
      }
      break;
    case VK_F2:
      if (canEdit) {
        SetEditorMode(true);
        Key = 0;
      }
      return;
    default: return;
  }
  // If every column is fixed, FFixedCols lies past the last one: 3 fixed of 3 gives 2 here, not 3.
  // std::clamp needs its lower bound not to exceed the upper.
  int minCol = std::min(FFixedCols, FColCount - 1), minRow = std::min(FFixedRows, FRowCount - 1);
  TGridCoord maxTL = CalcMaxTopLeft();
  nc.X = std::clamp(nc.X, minCol, FColCount - 1);
  nc.Y = std::clamp(nc.Y, minRow, FRowCount - 1);
  // The largest top left cell can come out below the first scrolling one, so the upper bound is
  // raised to keep the clamp valid.
  ntl.X = std::clamp(ntl.X, minCol, std::max(minCol, maxTL.X));
  ntl.Y = std::clamp(ntl.Y, minRow, std::max(minRow, maxTL.Y));
  if (!(ntl == tl)) MoveTopLeft(ntl.X, ntl.Y);
  if (!(nc == cur)) {
    // Shift with Tab only gives the direction, so it must not stretch the selection as it does
    // with the arrow keys.
    bool extend = shift && !tab && FOptions.Contains(goRangeSelect);
    FocusCell(nc.X, nc.Y, !extend);
  }
}

// Enter and Esc act at the character, after the editor and OnKeyPress had them: a grid built on this
// one validates or advances there first and may take the key.
void TCustomGrid::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  const bool canEdit = FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect);
  if (Key == '\r' && canEdit) {
    // Enter toggles: it closes an editor that is open on a cell and opens one otherwise. Setting
    // Key to 0 marks it as used in both cases.
    if (FEditorMode && FInplaceCol >= 0) HideEditor();
    else ShowEditor();
    Key = 0;
  } else if (Key == 27 && FEditorMode && FInplaceCol >= 0) {
    CancelEdit();
    Key = 0;
  }
}

// The start text goes back in while the editor is still open, so that is what it holds when
// HideEditor closes it, not what was typed.
void TCustomGrid::CancelEdit() {
  if (FInplaceEdit && FInplaceCol >= 0) FInplaceEdit->SetEditText(FEditStartText);
  HideEditor();
}

// ---- wheel --------------------------------------------------------------------------------------------

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  // Only the sign of the delta counts: 120 and 360 both move one row.
  if (WheelDelta < 0) return DoMouseWheelDown(Shift, MousePos);
  if (WheelDelta > 0) return DoMouseWheelUp(Shift, MousePos);
  return false;
}

bool TCustomGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  if (handled) return true;
  // The wheel moves the current cell, not just the view. At the last row nothing moves, but the
  // result is still true, so the wheel counts as handled.
  if (FCurrent.Y < FRowCount - 1) SetRow(FCurrent.Y + 1);
  return true;
}

bool TCustomGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  if (handled) return true;
  // Stops at the first scrolling row, so the current cell never goes up into the fixed rows.
  if (FCurrent.Y > FFixedRows) SetRow(FCurrent.Y - 1);
  return true;
}

// ---- mouse --------------------------------------------------------------------------------------------

void TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                  TGridDrawInfo& FixedInfo) {
  // Without a hit, State is gsNormal, Index is -1 and the position and offset are left as they
  // were, so callers must look at State first.
  State = gsNormal;
  Index = -1;
  // Right to left, X is mirrored so that the search can run from 0 upward: in a 200 pixel client
  // area 0 becomes 199.
  if (UseRightToLeftAlignment()) X = ClientWidth() - 1 - X;
  auto find = [&](bool h, int pos, TGridAxisDrawInfo& axis) {
    int p = 0;
    auto test = [&](int i) {
      p += axis.GetExtent(i);
      // After a first column 64 wide with a line of 1, p is 64 and positions 61 to 67 hit. Where
      // zones overlap, the earlier border wins.
      if (pos >= p - kSizingZone && pos < p + axis.EffectiveLineWidth + kSizingZone) {
        Index = i;
        SizingPos = p;
        // The distance from pointer to border, which MouseMove adds back so the line does not
        // jump: a press at 62 on a border at 64 gives 2, and moving to 72 puts the line at 74.
        SizingOfs = p - pos;
        return true;
      }
      p += axis.EffectiveLineWidth;
      return false;
    };
    // Cells of no size share the border before them; a press on or right of that border takes
    // the last of them, so a column sized to nothing can be pulled open again.
    auto next = [&](int i) { return i + 1 == axis.FixedCellCount ? axis.FirstGridCell : i + 1; };
    // Say column 0 ends at 64 with a line of 1, and columns 1 and 2 have no width. Position 64
    // stays with column 0, 65 takes column 1, and 66 or 67 takes column 2.
    auto hidden = [&](int i) {
      int border = SizingPos + axis.EffectiveLineWidth;
      for (int j = next(i); j < axis.GridCellCount && axis.GetExtent(j) == 0 && pos >= border; j = next(j)) {
        Index = j;
        SizingPos = border;
        SizingOfs = border - pos;
        border += axis.EffectiveLineWidth;
      }
      return true;
    };
    for (int i = 0; i < axis.FixedCellCount; ++i)
      if (test(i)) return hidden(i);
    // p runs on from the fixed cells, as the first visible cell is drawn right after them; the
    // cells scrolled out between are skipped.
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && p < axis.GridExtent; ++i)
      if (test(i)) return hidden(i);
    (void)h;
    return false;
  };
  // Column borders in the fixed rows, row borders in the fixed columns (the corner has both).
  if (FOptions.Contains(goColSizing) && Y >= 0 && Y < FixedInfo.Vert.FixedBoundary && find(true, X, FixedInfo.Horz))
    State = gsColSizing;
  else if (FOptions.Contains(goRowSizing) && X >= 0 && X < FixedInfo.Horz.FixedBoundary &&
           find(false, Y, FixedInfo.Vert))
    State = gsRowSizing;
}

// Works on locals, so asking does not disturb the FSizing fields of a drag in progress.
bool TCustomGrid::Sizing(int X, int Y) {
  TGridDrawInfo info;
  CalcDrawInfo(info);
  TGridState state = gsNormal;
  int index = -1, pos = 0, ofs = 0;
  CalcSizingState(X, Y, state, index, pos, ofs, info);
  return state != gsNormal;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMouse = TPoint(X, Y);
  if (Button == mbLeft && !Shift.Contains(ssDouble) && FGridState == gsNormal) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TGridState state = gsNormal;
    // The order of the tests decides what a press means: sizing first, then a column move, a row
    // move, and last a cell.
    CalcSizingState(X, Y, state, FSizingIndex, FSizingPos, FSizingOfs, info);
    if (state != gsNormal) {
      HideEditor();
      FGridState = state;
      DrawSizingLine();
    } else {
      TGridCoord hit = MouseCoord(X, Y);
      if (hit.X >= 0) {
        if (FOptions.Contains(goColMoving) && hit.Y < FFixedRows && hit.X >= FFixedCols) {
          HideEditor();
          FGridState = gsColMoving;
          // FMoveIndex is what is dragged, FMovePos where it would drop. They start equal, which
          // MouseUp takes as no move.
          FMoveIndex = FMovePos = hit.X;
          SetTimer(FHandle, kSelectTimer, kSelectInterval, nullptr);
          FTimerRunning = true;
          DrawMove();
        } else if (FOptions.Contains(goRowMoving) && hit.X < FFixedCols && hit.Y >= FFixedRows) {
          HideEditor();
          FGridState = gsRowMoving;
          FMoveIndex = FMovePos = hit.Y;
          SetTimer(FHandle, kSelectTimer, kSelectInterval, nullptr);
          FTimerRunning = true;
          DrawMove();
        } else if (hit.X >= FFixedCols && hit.Y >= FFixedRows) {
          bool canEdit = FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect);
          // A press on the cell that is already current opens the editor and leaves the state
          // gsNormal, so no selection drag starts.
          if (canEdit && hit == FCurrent && !Shift.Contains(ssShift)) {
            ShowEditor();
          } else {
            // Shift extends from the anchor, the same fixed end the keyboard extends from.
            bool extend = Shift.Contains(ssShift) && FOptions.Contains(goRangeSelect) && !FOptions.Contains(goEditing);
            MoveCurrent(hit.X, hit.Y, !extend, true);
            UpdateEdit();
            FGridState = gsSelecting;
            if (HandleAllocated()) {
              SetTimer(FHandle, kSelectTimer, kSelectInterval, nullptr);
              FTimerRunning = true;
            }
          }
          // With goEditing the click comes at the press; otherwise MouseUp sends it when the
          // selection ends.
          if (FOptions.Contains(goEditing)) Click();
        }
      }
    }
  }
  // A double click on the current cell edits it.
  if (Button == mbLeft && Shift.Contains(ssDouble) && FGridState == gsNormal && FOptions.Contains(goEditing) &&
      !FOptions.Contains(goRowSelect)) {
    TGridCoord hit = MouseCoord(X, Y);
    if (hit == FCurrent && hit.X >= FFixedCols && hit.Y >= FFixedRows) ShowEditor();
  }
  // Called last, so whatever the base class sets off finds the new current cell and grid state in
  // place.
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
  FLastMouse = TPoint(X, Y);
  // A selecting state without the button held (MouseDown called by code, or the release went
  // elsewhere) ends here instead of following the pointer.
  if (FGridState == gsSelecting && !Shift.Contains(ssLeft)) {
    StopTimer();
    FGridState = gsNormal;
  }
  switch (FGridState) {
    case gsSelecting: {
      TGridCoord hit = MouseCoord(X, Y);
      // The current cell follows the pointer; the anchor stays where the press was.
      if (hit.X >= FFixedCols && hit.Y >= FFixedRows && !(hit == FCurrent)) MoveCurrent(hit.X, hit.Y, false, true);
      break;
    }
    case gsColSizing: case gsRowSizing: {
      bool h = FGridState == gsColSizing;
      int start = 0;
      AxisCellPos(h, FSizingIndex, start);
      int along = h ? (UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X) : Y;
      // The line cannot go before the start of its own cell: with the start at 100 and an offset
      // of 2, a pointer at 90 gives 100, not 92.
      int pos = std::max(start, along + FSizingOfs);
      if (pos != FSizingPos) {
        // A second DrawSizingLine at the same place takes the line away, so this must run before
        // FSizingPos changes.
        if (FSizingLineShown) DrawSizingLine();
        FSizingPos = pos;
        DrawSizingLine();
      }
      break;
    }
    case gsColMoving: case gsRowMoving: {
      bool h = FGridState == gsColMoving;
      TGridCoord hit = MouseCoord(X, Y);
      int index = h ? hit.X : hit.Y;
      int fixed = h ? FFixedCols : FFixedRows;
      // Over fixed cells or outside the grid the last valid drop position is kept.
      if (index >= fixed && index != FMovePos) {
        FMovePos = index;
        DrawMove();
      }
      break;
    }
    default: break;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) {
    // Kept in a copy, because MouseMove can end gsSelecting itself when Shift lacks ssLeft, and
    // the state is reset before the last steps that depend on it.
    TGridState state = FGridState;
    switch (state) {
      case gsSelecting:
        MouseMove(Shift, X, Y);
        StopTimer();
        FGridState = gsNormal;
        UpdateEdit();
        if (!FOptions.Contains(goEditing)) Click();
        break;
      case gsColSizing: case gsRowSizing: {
        MouseMove(Shift, X, Y);  // the size is where the button came up
        if (FSizingLineShown) DrawSizingLine();
        FGridState = gsNormal;
        bool h = state == gsColSizing;
        int start = 0;
        if (AxisCellPos(h, FSizingIndex, start)) {
          // A start of 100 and a line at 164 give a size of 64. Zero is allowed, and
          // CalcSizingState can still find such a cell.
          int size = std::max(0, FSizingPos - start);
          if (h) SetColWidths(FSizingIndex, size);
          else SetRowHeights(FSizingIndex, size);
        }
        break;
      }
      case gsColMoving: case gsRowMoving: {
        MouseMove(Shift, X, Y);
        StopTimer();
        FGridState = gsNormal;
        if (FMovePos != FMoveIndex) {
          if (state == gsColMoving) MoveColumn(FMoveIndex, FMovePos);
          else MoveRow(FMoveIndex, FMovePos);
        }
        // Also runs when nothing was moved, to repaint over what DrawMove left.
        Invalidate();
        break;
      }
      default: break;
    }
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomGrid::StopTimer() {
  // KillTimer needs a live window, but the flag is cleared either way, so calling this twice does
  // no harm.
  if (FTimerRunning && HandleAllocated()) KillTimer(FHandle, kSelectTimer);
  FTimerRunning = false;
}

// Ends any drag without applying its size or move; a selection stays as far as it got. The state
// is reset last because the repaint test still reads it.
void TCustomGrid::CancelMode() {
  StopTimer();
  if (FSizingLineShown) DrawSizingLine();
  if (FGridState == gsColMoving || FGridState == gsRowMoving) Invalidate();
  FGridState = gsNormal;
}

// While selecting (or moving) with the pointer outside the cells, the view follows it one cell per tick.
void TCustomGrid::TimedScroll() {
  if ((FGridState != gsSelecting && FGridState != gsColMoving && FGridState != gsRowMoving) ||
      GetKeyState(VK_LBUTTON) >= 0) {
    // GetKeyState is negative while the button is down, so this also catches a release that never
    // reached the grid.
    StopTimer();
    if (FGridState == gsSelecting) FGridState = gsNormal;
    return;
  }
  POINT sp;
  // WM_TIMER carries no pointer position, so the current one is fetched and mirrored the way
  // CalcSizingState does it.
  GetCursorPos(&sp);
  TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
  if (UseRightToLeftAlignment()) p.x = ClientWidth() - 1 - p.x;
  int dx = 0, dy = 0;
  // A row move scrolls only up and down, a column move only sideways. A pointer over the fixed
  // cells counts as before the first scrolling one.
  if (FGridState != gsRowMoving) {
    if (p.x < FixedWidth()) dx = -1;
    else if (p.x >= ClientWidth()) dx = 1;
  }
  if (FGridState != gsColMoving) {
    if (p.y < FixedHeight()) dy = -1;
    else if (p.y >= ClientHeight()) dy = 1;
  }
  if (dx == 0 && dy == 0) return;
  TGridCoord maxTL = CalcMaxTopLeft();
  int minCol = std::min(FFixedCols, FColCount - 1), minRow = std::min(FFixedRows, FRowCount - 1);
  int l = std::clamp(FTopLeft.X + dx, minCol, std::max(minCol, maxTL.X));
  int t = std::clamp(FTopLeft.Y + dy, minRow, std::max(minRow, maxTL.Y));
  MoveTopLeft(l, t);
  // The cell at the edge the pointer is beyond, on the pointer's row or column otherwise.
  auto edge = [this](bool h, int d, int pos) {
    if (d < 0) return AxisFirst(h);
    // Runs after MoveTopLeft, so it reads the new view: first cell 5 with 10 visible gives 14. If
    // no cell fits whole, the first one is taken.
    if (d > 0) return std::min(AxisCount(h) - 1, AxisFirst(h) + std::max(0, AxisVisibleCount(h) - 1));
    int c = AxisCellAt(h, pos);
    return c < AxisFixed(h) ? AxisFirst(h) : c;
  };
  TGridCoord target{edge(true, dx, p.x), edge(false, dy, p.y)};
  if (FGridState == gsSelecting) {
    if (!(target == FCurrent)) MoveCurrent(target.X, target.Y, false, true);
  } else {
    int index = FGridState == gsColMoving ? target.X : target.Y;
    if (index != FMovePos) {
      FMovePos = index;
      DrawMove();
    }
  }
}

// ---- messages -----------------------------------------------------------------------------------------

void TCustomGrid::WndProc(TMessage& Message) { TCustomControl::WndProc(Message); }

void TCustomGrid::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: {
      LRESULT r = DLGC_WANTARROWS;
      // Without goTabs the Tab key is not claimed, and dialog navigation can use it to leave the
      // grid.
      if (FOptions.Contains(goTabs)) r |= DLGC_WANTTAB;
      if (FOptions.Contains(goEditing)) r |= DLGC_WANTCHARS;
      Message.Result = r;
      return;
    }
    case CM_WANTSPECIALKEY: {
      int key = static_cast<int>(Message.WParam);
      // Enter and Esc are claimed only in the states where KeyPress or KeyDown acts on them.
      Message.Result = (key == VK_RETURN && FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect)) ||
                       (key == VK_ESCAPE && FEditorMode && FInplaceCol >= 0) ||
                       (key == VK_ESCAPE && FGridState != gsNormal && FGridState != gsSelecting);
      return;
    }
    case WM_ERASEBKGND:
      // Paint covers the whole client area.
      Message.Result = 1;
      return;
    case WM_CHAR: {
      char ch = static_cast<char>(Message.WParam);
      if (DoKeyPress(ch)) return;
      // Where char is signed, codes from 128 up would be negative and fail the test for 32: 0xE9
      // must count as 233, not -23. Code 8 is Backspace, which also opens the editor.
      unsigned char u = static_cast<unsigned char>(ch);
      if (FOptions.Contains(goEditing) && !FOptions.Contains(goRowSelect) && (u == 8 || u >= 32)) {
        ShowEditorChar(ch);
        return;
      }
      Message.WParam = u;
      DefaultHandler(Message);
      return;
    }
    case WM_HSCROLL: case WM_VSCROLL:
      // LParam is 0 for the window's own scroll bars; otherwise it is the handle of a scroll bar
      // control, and the base class gets the message.
      if (Message.LParam == 0) {
        ModifyScrollBar(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam),
                        static_cast<short>(HIWORD(Message.WParam)));
        Message.Result = 0;
        return;
      }
      break;
    case WM_TIMER:
      if (Message.WParam == kSelectTimer) {
        TimedScroll();
        return;
      }
      break;
    case WM_SETCURSOR:
      if (LOWORD(Message.LParam) == HTCLIENT && FGridState == gsNormal) {
        POINT sp;
        GetCursorPos(&sp);
        TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
        TGridDrawInfo info;
        CalcDrawInfo(info);
        TGridState state = gsNormal;
        int index = -1, pos = 0, ofs = 0;
        CalcSizingState(p.x, p.y, state, index, pos, ofs, info);
        if (state != gsNormal) {
          ::SetCursor(CursorHandle(state == gsColSizing ? crHSplit : crVSplit));
          // Tells Windows the cursor is set; passing the message on could replace it with the
          // normal one.
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_CANCELMODE: case CM_CANCELMODE:
      CancelMode();
      break;
    case WM_KILLFOCUS:
      // The base class handles the focus change first, and then the current cell is repainted to
      // match. WM_SETFOCUS keeps the same order.
      TCustomControl::Dispatch(Message);
      InvalidateCell(FCurrent.X, FCurrent.Y);
      return;
    case WM_SETFOCUS:
      TCustomControl::Dispatch(Message);
      InvalidateCell(FCurrent.X, FCurrent.Y);
      return;
    case WM_COMMAND:
      // The handle check keeps changes in any other child edit control from being taken for cell
      // text.
      if (FInplaceEdit && HIWORD(Message.WParam) == EN_CHANGE && Message.LParam != 0 &&
          reinterpret_cast<HWND>(Message.LParam) == InplaceEditorHandle()) {
        UpdateText();
      }
      break;  // reflected to the editor as well
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

void TCustomGrid::DoEnter() {
  TCustomControl::DoEnter();
  if (FOptions.Contains(goAlwaysShowEditor) && FOptions.Contains(goEditing)) ShowEditor();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  // With goAlwaysShowEditor the editor stays open when the grid loses the focus.
  if (!FOptions.Contains(goAlwaysShowEditor)) HideEditor();
  InvalidateCell(FCurrent.X, FCurrent.Y);
}

bool TCustomGrid::IsActiveControl() const {
  if (!HandleAllocated()) return false;
  HWND f = GetFocus();
  // The focus may sit in a child window such as the cell editor, and the grid still counts as
  // active.
  if (f && (f == FHandle || IsChild(FHandle, f))) return true;
  TCustomForm* form = GetParentForm(const_cast<TCustomGrid*>(this));
  // Without the focus, the grid counts only if it is the active control of a form that is itself
  // active.
  return form && form->GetActiveControl() == this && form->Active();
}

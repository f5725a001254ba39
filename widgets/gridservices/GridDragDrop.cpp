// The grid as a drag source and a drop target.
#include "widgets/gridservices/GridDragDrop.h"

#include <algorithm>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// The program's OLE, from the grid unit's start to its end.
dragdrop::TOleStartUp oleStartUp;

TPoint CursorPoint() {
  POINT p;
  GetCursorPos(&p);
  return TPoint(p.x, p.y);
}

// Moves the window and keeps its size. Null is accepted, so callers need not test which markers or
// buttons exist.
void Place(TWinControl* c, int x, int y) {
  if (c) c->SetBounds(x, y, c->Width(), c->Height());
}

void Show(TWinControl* c, bool Visible) {
  if (c) c->SetVisible(Visible);
}

}  // namespace

// ---- the source ----------------------------------------------------------------------------------------

void TGridDropSource::QueryDrag() {
  const TPoint p = CursorPoint();
  // One follower per mode: the column button sits with its bottom edge on the cursor, the image of
  // the cells 4 pixels right of and below it. In the cell mode nothing moves until the image
  // exists.
  if (!FGrid->FDragDropSettings->GetShowCells()) {
    if (TPopupButton* b = FGrid->FPopupButton) Place(b, p.x, p.y - b->Height());
  } else if (FGrid->FDragImage) {
    Place(FGrid->FDragImage, p.x + 4, p.y + 4);
  }
}

void TGridDropSource::DragDropStop() {
  if (FGrid->FDragDropSettings->GetShowCells()) FGrid->FreeDragImage();
}

// ---- the target ----------------------------------------------------------------------------------------

void TGridDropTarget::HideMarkers(bool Left, bool Down, bool Up, bool ColumnButton) {
  if (Left) Show(FGrid->FArrows[arrLeft], false);
  if (Down) Show(FGrid->FArrows[arrDown], false);
  if (Up) Show(FGrid->FArrows[arrUp], false);
  if (ColumnButton) Show(FGrid->FPopupButton, false);
}

// Works in three steps: scroll when the cursor is near an edge, decide Allow, then show or hide
// the markers. The cell found first is used throughout; it is not looked up again after a scroll.
void TGridDropTarget::DragMouseMove(POINT Pt, bool& Allow, asgdd::TDropFormats Formats) {
  TAdvStringGrid* g = FGrid;
  int c = -1, r = -1;
  g->ScreenToCell(TPoint(Pt.x, Pt.y), c, r);
  Allow = c >= 0 && r >= 0;
  const bool colDrag = Formats.Contains(dragdrop::dfCol);
  if (Allow && !colDrag) {
    const TPoint cp = g->ScreenToClient(TPoint(Pt.x, Pt.y));
    // Upwards when row 0 is under the cursor and rows are scrolled off, or, without fixed rows,
    // when the cursor is within 8 pixels of the top. Downwards from the row just past the visible
    // ones: with TopRow 5 and VisibleRowCount 10 that is row 15, and only if RowCount is above 15.
    if ((r == 0 && g->TopRow() > g->FixedRows()) || (cp.y < 8 && g->FixedRows() == 0 && g->TopRow() > 0))
      g->SetTopRow(g->TopRow() - 1);
    else if (r == g->TopRow() + g->VisibleRowCount() && g->TopRow() + g->VisibleRowCount() < g->RowCount())
      g->SetTopRow(g->TopRow() + 1);
    // Sideways at most once a tick of the grid's timer: columns are wide, rows are not.
    if (g->FTickCount % 2 == 0) {
      if (c == 0 && g->LeftCol() > g->FixedCols()) {
        g->SetLeftCol(g->LeftCol() - 1);
        // An even count becomes odd here, which closes this block to further moves until the count
        // changes elsewhere.
        ++g->FTickCount;
      } else if (c == g->LeftCol() + g->VisibleColCount() && c < g->ColCount()) {
        g->SetLeftCol(g->LeftCol() + 1);
        ++g->FTickCount;
      }
      g->UpdateGridTimer();
    }
  }
  if (colDrag) {
    // A column lands only on the fixed rows and not on the fixed columns.
    if (r >= g->FixedRows() || c < g->FixedCols()) Allow = false;
  } else if (r < g->FixedRows() && !(g->GetFixedRowAlways() && g->RowCount() == 1)) {
    // Cell data stays off the fixed rows, except where a FixedRowAlways grid has just its one row;
    // DropTexts then puts the data in row 1.
    Allow = false;
  }
  if (g->OnOleDragOver) g->OnOleDragOver(g, r, c, Allow);
  // The handler may overrule the decision both ways, but a place without a cell stays refused: the
  // markers below need a real cell.
  Allow = Allow && r >= 0 && c >= 0;

  TArrowWindow* left = g->FArrows[arrLeft];
  TArrowWindow* up = g->FArrows[arrUp];
  TArrowWindow* down = g->FArrows[arrDown];
  if (!Allow) {
    HideMarkers(true, true, true, false);
    return;
  }
  if (colDrag) {
    const TRect cr = g->CellRect(c, r);
    const TPoint tl = g->ClientToScreen(TPoint(cr.left, cr.top));
    const TPoint br = g->ClientToScreen(TPoint(cr.right, cr.bottom));
    // Two arrows mark the left edge of the target cell, the down one starting 8 pixels above its
    // top and the up one at its bottom.
    Place(down, tl.x, tl.y - 8);
    Place(up, tl.x, br.y);
    Show(down, true);
    Show(up, true);
  } else {
    // A drop on row 0 of a FixedRowAlways grid is marked at row 1. With OleEntireRows the arrow
    // stands at the first scrolling column, whichever column the cursor is over.
    const int mr = r == 0 && g->GetFixedRowAlways() ? 1 : r;
    const int mc = g->FDragDropSettings->GetOleEntireRows() ? g->FixedCols() : c;
    const TRect cr = g->CellRect(mc, mr);
    const TPoint tl = g->ClientToScreen(TPoint(cr.left, cr.top));
    Place(left, tl.x - 10, tl.y);
    Show(left, true);
  }
}

// The column button stays: it belongs to the drag, which may come back into the grid.
void TGridDropTarget::DragMouseLeave() { HideMarkers(true, true, true, false); }

// Moves no column itself. Without an OnOleDropCol handler the drop only hides the markers.
void TGridDropTarget::DropCol(POINT Pt, int Col) {
  int c = -1, r = -1;
  FGrid->ScreenToCell(TPoint(Pt.x, Pt.y), c, r);
  HideMarkers(false, true, true, true);
  if (FGrid->OnOleDropCol) FGrid->OnOleDropCol(FGrid, r, c, Col);
}

// The order matters: the handler may refuse first, then FOrigSelection is shifted, rows are
// inserted, the fields are pasted and the landed cells are selected.
void TGridDropTarget::DropTexts(POINT Pt, const AnsiString& Text, const WideString& Unicode) {
  TAdvStringGrid* g = FGrid;
  int c = -1, r = -1;
  g->ScreenToCell(TPoint(Pt.x, Pt.y), c, r);
  bool allow = c >= 0 && r >= 0;  // the moves refused any other place
  const TAdvStringGrid::TPasteText pasted = TAdvStringGrid::PastedText(Text, Unicode);
  // As used below, size.y is the number of rows less one: three rows give 2.
  const TPoint size = g->PasteSize(pasted.Text.c_str());
  const bool rowSelect = g->GetOptions().Contains(goRowSelect);
  // With row selection the cursor's column does not count. The value of allow is settled before
  // this, so a drop off the cells stays refused although c is now valid.
  if (rowSelect) c = g->FDragDropSettings->GetOleEntireRows() ? 0 : g->FixedCols();
  if (allow && g->OnOleDrop) g->OnOleDrop(g, r, c, Text, allow);
  TGridRect dropped = g->Selection();
  if (allow) {
    // Rows inserted above the rows being moved push them down: the source removes or clears the
    // rows where they are after the drop.
    TGridRect src = g->FOrigSelection;
    // For example, two rows (size.y = 1) inserted at row 3 push a source at rows 5 to 6 down to 7
    // to 8. A source that starts above row 3 keeps its place.
    if (src.Top >= r && g->FDragDropSettings->GetOleRemoveRows()) {
      src.Top += size.y + 1;
      src.Bottom += size.y + 1;
      if (g->FMouseActions->GetDisjunctRowSelect()) {
        auto& flags = g->FRowSelectFlags;
        // The row flags move with their rows: zeros for the new rows go in at r. The test keeps
        // the insertion point inside the vector; r equal to its size appends.
        if (r <= static_cast<int>(flags.size())) flags.insert(flags.begin() + r, static_cast<std::size_t>(size.y + 1), 0);
      }
    }
    // OleDragStart reads this field after its drag returns and so finds the shifted rows.
    g->FOrigSelection = src;
    if (r == 0 && g->GetFixedRowAlways() && g->RowCount() == 1) r = 1;
    if (g->FDragDropSettings->GetOleInsertRows()) {
      const int top = g->TopRow();
      g->InsertRows(r, size.y + 1, true);
      // Sets the first visible row from its value before the insertion: a grid scrolled to row 12
      // goes to 13, an unscrolled one stays.
      g->SetTopRow(top > g->FixedRows() ? top + 1 : top);
    }
    g->PasteFields(c, r, pasted.Text, pasted.Utf8);
    c = std::max(c, g->FixedCols());
    const int right = rowSelect ? c + size.x - g->FixedCols() : c + size.x - 1;
    // The selection leaves out the fixed columns and stops at the last column and row. Without row
    // selection, c = 2 and size.x = 3 give Right = 4, cut to 3 in a grid of 4 columns. The outer
    // max keeps Right from falling left of c.
    dropped = TGridRect{c, r, std::max(c, std::min(right, g->ColCount() - 1)),
                        std::min(r + size.y, g->RowCount() - 1)};
    g->SetSelection(dropped);
  }
  HideMarkers(true, true, false, true);
  if (allow && g->OnOleDropped) g->OnOleDropped(g, dropped);
}

// The whole rich text goes into one cell, with no rows inserted and no selection made. The handler
// gets the column as displayed, SetCellEx the one from RemapCol.
void TGridDropTarget::DropRTF(POINT Pt, const AnsiString& RTF) {
  int c = -1, r = -1;
  FGrid->ScreenToCell(TPoint(Pt.x, Pt.y), c, r);
  bool allow = c >= 0 && r >= 0;
  if (allow && FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, r, c, RTF, allow);
  if (allow) FGrid->SetCellEx(FGrid->RemapCol(c), r, RTF);
  HideMarkers(true, true, false, false);
}

int TGridDropTarget::DroppedFileKind(const AnsiString& FileName) {
  const AnsiString ext = ExtractFileExt(FileName);
  if (SameText(ext, ".csv")) return 1;
  if (SameText(ext, ".xls") || SameText(ext, ".xlsx")) return 2;
  return 0;
}

// Takes a single file; several at once only hide the markers. OnOleDropFile hears of any name,
// even one without a loader. OnOleDrop is asked just for loadable files, with -1 for row and
// column, and can still refuse.
void TGridDropTarget::DropFiles(POINT Pt, TStrings& Files) {
  if (Files.Count() == 1) {
    int c = -1, r = -1;
    FGrid->ScreenToCell(TPoint(Pt.x, Pt.y), c, r);
    const AnsiString name = Files.Get(0);
    bool allow = true;
    if (FGrid->OnOleDropFile) FGrid->OnOleDropFile(FGrid, r, c, name, allow);
    const int kind = DroppedFileKind(name);
    if (allow && kind != 0) {
      if (FGrid->OnOleDrop) FGrid->OnOleDrop(FGrid, -1, -1, name, allow);
      if (allow && kind == 1) FGrid->LoadFromCSV(name, -1);
      if (allow && kind == 2) FGrid->LoadFromXLS(name);
    }
  }
  HideMarkers(true, true, false, false);
}

// ---- the grid's side ---------------------------------------------------------------------------------

void TAdvStringGrid::FreeDragImage() {
  delete FDragImage;
  // Null lets the next drag build a new image and makes a repeated call do nothing.
  FDragImage = nullptr;
}

// Brings the window's registration in line with the OleDropTarget setting, and can be called
// repeatedly. Without a window handle the target object is made but its registration waits for a
// later call; FOleDropTargetAssigned tells whether it has succeeded.
void TAdvStringGrid::OleDropTargetChanged() {
  if (Designing()) return;
  if (FDragDropSettings->GetOleDropTarget()) {
    if (!FGridDropTarget) {
      FGridDropTarget = new TGridDropTarget(this);
      FOleDropTargetAssigned = false;
    }
    if (!FOleDropTargetAssigned && HandleAllocated())
      FOleDropTargetAssigned = RegisterDragDrop(Handle(), FGridDropTarget.get()) == S_OK;
  } else {
    // OLE holds its own reference to a registered target, and this call gives it up before the
    // grid lets go of its own below.
    if (FOleDropTargetAssigned && HandleAllocated()) RevokeDragDrop(Handle());
    FOleDropTargetAssigned = false;
    FGridDropTarget.reset();
  }
}

// Runs one drag from start to end. The Start calls return when the drag is over, so a drop on this
// same grid has already gone through DropTexts or DropCol when the lines after them run.
void TAdvStringGrid::OleDragStart(int ACol, int ARow, int RealCol, int X, int Y) {
  OlePtr<TGridDropSource> source(new TGridDropSource(this));
  if (OnOleDragStart) OnOleDragStart(this, ARow, RealCol);
  const TPoint p = ClientToScreen(TPoint(X, Y));
  const bool showCells = FDragDropSettings->GetShowCells();
  if (showCells) {
    if (!FDragImage) {
      SetShowSelection(false);
      TGridRect s = Selection();
      // Cuts the selection to the part in view: with TopRow 20, a selection from row 5 to row 25
      // starts at 20 in the image.
      s.Left = std::max(LeftCol(), s.Left);
      s.Top = std::max(TopRow(), s.Top);
      s.Right = std::min(s.Right, VisibleColCount() + LeftCol() - FixedCols());
      s.Bottom = std::min(s.Bottom, VisibleRowCount() + TopRow() - FixedRows());
      FDragImage = SelectionToForm(s);
      SetShowSelection(true);
      FDragImage->Show();
    }
    Place(FDragImage, p.x, p.y);
  }
  DWORD effect = DROPEFFECT_NONE;
  if (ARow < FixedRows() && FDragDropSettings->GetOleColumnDragDrop()) {
    if (FPopupButton) {
      FPopupButton->SetBounds(p.x, p.y, ColWidths(ACol), RowHeights(0));
      FPopupButton->SetText(GetCellEx(RealCol, 0));
      PopupButtonLook();
      FPopupButton->Images = FGridImages;
      FPopupButton->SetVisible(true);
      // Topmost keeps the button above other windows while it follows the cursor, and
      // SWP_NOACTIVATE leaves the focus where it was.
      if (FPopupButton->HandleAllocated())
        SetWindowPos(FPopupButton->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    const HRESULT result = asgdd::StartColDoDragDrop(source.get(), RealCol, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    if (result != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
    // Hidden here as well as in DropCol, since the drag may be cancelled or end in another window.
    if (FPopupButton) FPopupButton->SetVisible(false);
    if (FArrows[arrUp]) FArrows[arrUp]->SetVisible(false);
    if (FArrows[arrDown]) FArrows[arrDown]->SetVisible(false);
  } else {
    // Must be set before the drag starts, because DropTexts may shift it during the drag.
    FOrigSelection = Selection();
    // The cells go as a copy puts them on the clipboard: the 8-bit text with wide cells in the code
    // page, and the Unicode text with every character.
    std::vector<int> rows, cols;
    const TGridRect range = SelectedRange(rows);
    for (int c = range.Left; c <= range.Right; ++c) cols.push_back(c);
    const TClipTexts texts = ClipboardTexts(rows, cols, rows.size() > 1);
    const HRESULT result = asgdd::StartTextDoDragDrop(source.get(), texts.Ansi, GetCellEx(RealCol, ARow),
                                                      DROPEFFECT_COPY | DROPEFFECT_MOVE, effect, Utf8ToWide(texts.Utf8));
    if (result != DRAGDROP_S_CANCEL) {
      if (effect == DROPEFFECT_MOVE) {
        const TGridRect o = FOrigSelection;
        const bool disjunct = FMouseActions->GetDisjunctRowSelect();
        // Only a move touches the source. Whole rows are removed when both settings ask for it:
        // rows 4 to 6 give a start of 4 and a count of 3. Otherwise the cells are emptied, unless
        // OleCopyAlways is set.
        if (FDragDropSettings->GetOleRemoveRows() && GetOptions().Contains(goRowSelect)) {
          if (disjunct) RemoveSelectedRows();
          else RemoveRowsInternal(o.Top, o.Bottom - o.Top + 1);
        } else if (!FDragDropSettings->GetOleCopyAlways()) {
          if (disjunct) ClearSelection();
          else ClearRect(o.Left, o.Top, o.Right, o.Bottom);
        }
      }
      if (OnOleDragStop) OnOleDragStop(this, static_cast<int>(effect));
    }
  }
  // A cancelled drag never reached DragDropStop: its window goes too.
  FreeDragImage();
}

// The grid under a moving pointer on the headless backend: header zones and their cursors, header drag
// selection, hover of fixed cells, the link cursor and anchor events, the feedback and the end of a
// row or column move, and what ColumnMoved / RowMoved carry along.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/Resources.h"

namespace {

// Plays pointer input against a grid on a form and checks what the grid makes of it: selection,
// cursor, header pixels, drag feedback and the cell contents after a drop. The tests build their
// grid with NewMoveGrid, which sets the g that the other helpers work on. At turns a cell into a
// screen point; Move, Down and Up send that point to the window system and pump, so the messages
// are handled before an expectation looks. Drag leaves the button pressed so that the state in
// mid-move can be checked, and an Up has to follow it.
class GridMoves : public GridTest {
 public:
  // The texts name the place a cell started from: header 2 holds "H2" and column 2, row 3 holds
  // "2.3", so after a move the text tells which cell has arrived. With the default size the last
  // column is 5 and the last row 7, the bounds the expected selections end on.
  TAdvStringGrid* NewMoveGrid(int cols = 6, int rows = 8) {
    g = NewGrid<TAdvStringGrid>(cols, rows, 300, 200);
    for (int c = 0; c < cols; ++c) g->SetCellEx(c, 0, "H" + std::to_string(c));
    for (int r = 1; r < rows; ++r)
      for (int c = 1; c < cols; ++c) g->SetCellEx(c, r, std::to_string(c) + "." + std::to_string(r));
    g->SetFocus();
    Pump();
    return g;
  }
  // dx and dy count from the cell's left and top edges, and a negative value means the middle. The
  // point comes from the current CellRect, so it has to be taken after widths or heights are set.
  TPoint At(int c, int r, int dx = -1, int dy = -1) const {
    const TRect cr = g->CellRect(c, r);
    return g->ClientToScreen(TPoint(cr.left + (dx < 0 ? cr.Width() / 2 : dx), cr.top + (dy < 0 ? cr.Height() / 2 : dy)));
  }
  void Move(TPoint p) {
    winsys::MouseMove(p);
    Pump();
  }
  void Down(TPoint p) {
    winsys::AdvanceClock(1000);  // no double click with the press before
    Move(p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
  }
  void Up(TPoint p) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    Pump();
  }
  // Sends one move per point in via and does not release the button.
  void Drag(TPoint from, std::initializer_list<TPoint> via) {
    Down(from);
    for (TPoint p : via) Move(p);
  }
  // The cursor the grid shows at the pointer now.
  HCURSOR ShownCursor() {
    // Asks the grid directly, with a client area hit, to set its cursor, then reads back the one
    // that is set.
    SendMessage(g->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(g->Handle()), HTCLIENT);
    return ::GetCursor();
  }
  static HCURSOR Resource(int id) {
    // A null instance would make LoadCursor look among the system's predefined cursors, so a
    // non-null handle goes in even when HInstance is not set.
    return LoadCursor(HInstance ? HInstance : reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(id));
  }
  // Works on a copy: the grid changes when the result is passed to SetOptions.
  static TGridOptions With(TGridOptions o, std::initializer_list<TGridOption> add) {
    for (TGridOption x : add) o.Include(x);
    return o;
  }
  // Finds the first form among the components the grid owns. Null means that no drag image exists
  // at the moment.
  TForm* DragImage() {
    for (int i = 0; i < g->ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TForm*>(g->Components(i))) return f;
    return nullptr;
  }
  TAdvStringGrid* g = nullptr;
};

// ---- zones -----------------------------------------------------------------------------------------------

TEST_F(GridMoves, HeaderZonesSelectWholeColumnsRowsOrTheGridWithTheirCursors) {
  struct Case {
    const char* what;
    TPoint cell;
    int dx;  // from the cell's left edge, -1: the middle
    int cursor;  // resource id, 0: no zone cursor
    // Left, top, right, bottom: {3, 1, 3, 7} is column 3 from row 1 to row 7.
    TGridRect selection;
  };
  const Case cases[] = {
      {"column header", {3, 0}, -1, 8011, {3, 1, 3, 7}},
      {"row header", {0, 4}, -1, 8010, {1, 4, 5, 4}},
      {"corner", {0, 0}, -1, 8012, {1, 1, 5, 7}},
      {"column header on a sizing border", {3, 0}, 2, 0, {1, 1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewMoveGrid();
    // Sizing is on in all the cases, so the header cases also show that it leaves the middle of a
    // header to selection. Two pixels from the border it wins, and the selection stays on cell 1,
    // 1.
    g->SetOptions(With(g->GetOptions(), {goColSizing}));
    g->GetMouseActions()->SetColSelect(true);
    g->GetMouseActions()->SetRowSelect(true);
    g->GetMouseActions()->SetAllSelect(true);
    const TPoint p = At(k.cell.x, k.cell.y, k.dx, -1);
    Move(p);
    if (k.cursor) EXPECT_EQ(ShownCursor(), Resource(k.cursor));
    else EXPECT_NE(ShownCursor(), Resource(8011));
    Down(p);
    Up(p);
    EXPECT_EQ(g->Selection(), k.selection);
  }
}

TEST_F(GridMoves, ADragThroughTheHeadersSelectsWholeColumnsOrRows) {
  NewMoveGrid();
  g->GetMouseActions()->SetColSelect(true);
  g->GetMouseActions()->SetRowSelect(true);
  Drag(At(2, 0), {At(3, 0), At(4, 0)});
  EXPECT_EQ(g->Selection(), TGridRect(2, 1, 4, 7));
  // Column 2, where the press was, stays the fixed end: going back to column 1 turns 2..4 into
  // 1..2.
  Move(At(1, 0));  // back left of the start
  EXPECT_EQ(g->Selection(), TGridRect(1, 1, 2, 7));
  Up(At(1, 0));
  // Dragging upwards from row 5 to row 2 still gives a rectangle with the smaller row on top.
  Drag(At(0, 5), {At(0, 3), At(0, 2)});
  EXPECT_EQ(g->Selection(), TGridRect(1, 2, 5, 5));
  Up(At(0, 2));
}

// ---- hover -----------------------------------------------------------------------------------------------

TEST_F(GridMoves, HoveredFixedCellsRepaintAsThePointerComesAndGoes) {
  NewMoveGrid();
  g->SetHoverFixedCells(hfFixedRows);
  const TRect r3 = g->CellRect(3, 0);
  // The same offset is sampled in columns 3 and 4, so one normal colour serves for both headers.
  const int x = r3.left + 5, y = r3.top + 3;
  const COLORREF normal = PixelAt(g, x, y);
  EXPECT_TRUE(g->HoverFixedCell(3, 0));
  EXPECT_FALSE(g->HoverFixedCell(0, 3));
  Move(At(3, 0));
  EXPECT_NE(PixelAt(g, x, y), normal);
  Move(At(4, 0));
  EXPECT_EQ(PixelAt(g, x, y), normal);
  EXPECT_NE(PixelAt(g, g->CellRect(4, 0).left + 5, y), normal);
  // The pointer has not moved off the grid, so the leave message is sent by hand to end the hover
  // of column 4.
  g->Perform(CM_MOUSELEAVE, 0, 0);
  Pump();
  EXPECT_EQ(PixelAt(g, g->CellRect(4, 0).left + 5, y), normal);
}

// ---- anchors ----------------------------------------------------------------------------------------------

TEST_F(GridMoves, LinksShowTheLinkCursorAndAnchorsFireEnterAndExit) {
  NewMoveGrid();
  EXPECT_EQ(GridLinkCursor(), 8009);  // until a grid is loaded from a form
  g->SetURLShow(true);
  g->SetEnableHTML(true);
  // Wide enough that x = 140 is still in column 2 but beyond the word "first".
  g->SetColWidths(2, 150);
  g->SetCellEx(2, 2, "http://example.org");
  g->SetCellEx(2, 4, "<a href=\"one\">first</a>");
  std::vector<std::string> events;
  g->OnAnchorEnter = [&](TObject*, int r, int, AnsiString a) { events.push_back("enter " + a + " " + std::to_string(r)); };
  // No blank goes between anchor and row here, so "exit 4" means the exit came with an empty
  // anchor; with "one" it would read "exit one4".
  g->OnAnchorExit = [&](TObject*, int r, int, AnsiString a) { events.push_back("exit " + a + std::to_string(r)); };
  Move(At(2, 2, 8, 8));
  EXPECT_EQ(g->GetCursor(), 8009);
  EXPECT_EQ(ShownCursor(), Resource(8009));
  Move(At(3, 3));
  EXPECT_EQ(g->GetCursor(), crDefault);
  Move(At(2, 4, 8, 8));
  EXPECT_EQ(g->GetCursor(), 8009);
  Move(At(2, 4, 140, 8));  // the same cell past the anchor's text
  EXPECT_EQ(g->GetCursor(), crDefault);
  // The plain URL in row 2 changed the cursor but added no event.
  EXPECT_EQ(events, (std::vector<std::string>{"enter one 4", "exit 4"}));
  // A user's own cursor comes back where no link is.
  g->SetCursorEx(crCross);
  Move(At(2, 2, 8, 8));
  EXPECT_EQ(g->GetCursor(), 8009);
  Move(At(3, 3));
  EXPECT_EQ(g->GetCursor(), crCross);
}

// ---- moving columns and rows --------------------------------------------------------------------------------

TEST_F(GridMoves, AColumnMoveShowsThePopupButtonAndArrowsAndDropsWhereReleased) {
  NewMoveGrid();
  g->SetOptions(With(g->GetOptions(), {goColMoving}));
  // With the cells not shown, the feedback is the popup button and the arrows.
  g->GetDragDropSettings()->SetShowCells(false);
  g->SetColWidths(2, 55);
  std::vector<int> moving;
  g->OnColumnMoving = [&](TObject*, int c, bool&) { moving.push_back(c); };
  // The second point in column 4 is needed: the arrows trail by one move, so after the first they
  // would not yet mark column 4.
  Drag(At(2, 0), {At(3, 0), At(4, 0), At(4, 0, 10, 5)});
  EXPECT_EQ(Screen->GetCursor(), crDrag);
  TPopupButton* b = g->PopupButton();
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->GetText(), "H2");
  EXPECT_EQ(b->Width(), 55);
  // The arrows mark the target of the move before: right of column 4, above and below its header.
  const TRect r4 = g->CellRect(4, 0);
  const TPoint tl = g->ClientToScreen(TPoint(r4.left, r4.top)), br = g->ClientToScreen(TPoint(r4.right, r4.bottom));
  TArrowWindow* lower = g->ArrowWindow(arrUp);
  TArrowWindow* upper = g->ArrowWindow(arrDown);
  EXPECT_TRUE(lower->Visible());
  EXPECT_TRUE(upper->Visible());
  EXPECT_EQ(TPoint(lower->Left(), lower->Top()), TPoint(tl.x + g->ColWidths(4) - 5, br.y));
  EXPECT_EQ(TPoint(upper->Left(), upper->Top()), TPoint(tl.x + g->ColWidths(4) - 5, tl.y - 8));
  EXPECT_EQ(moving.back(), 4);
  Up(At(4, 0, 10, 5));
  EXPECT_EQ(Screen->GetCursor(), crDefault);
  EXPECT_FALSE(b->Visible());
  EXPECT_FALSE(lower->Visible());
  EXPECT_EQ(g->GridState(), gsNormal);
  EXPECT_EQ(g->GetCellEx(4, 0), "H2");
  EXPECT_EQ(g->GetCellEx(4, 3), "2.3");
  EXPECT_EQ(g->GetCellEx(2, 3), "3.3");
  EXPECT_EQ(g->ColWidths(4), 55);  // the width went with the column
}

TEST_F(GridMoves, AnInvalidTargetShowsNoDropAndTheReleaseMovesNothing) {
  NewMoveGrid();
  g->SetOptions(With(g->GetOptions(), {goColMoving}));
  // Column 3 is accepted and column 4 refused, so one drag shows both cursors.
  g->OnColumnMoving = [](TObject*, int c, bool& valid) { valid = c != 4; };
  Drag(At(2, 0), {At(3, 0)});
  EXPECT_EQ(Screen->GetCursor(), crDrag);
  Move(At(4, 0));
  EXPECT_EQ(Screen->GetCursor(), crNoDrop);
  Up(At(4, 0));
  EXPECT_EQ(Screen->GetCursor(), crDefault);
  EXPECT_EQ(g->GetCellEx(2, 0), "H2");
  EXPECT_EQ(g->GetCellEx(4, 0), "H4");
}

TEST_F(GridMoves, ARefusedOnColumnMoveAbandonsTheMove) {
  NewMoveGrid();
  g->SetOptions(With(g->GetOptions(), {goColMoving}));
  g->OnColumnMove = [](TObject*, int, bool& allow) { allow = false; };
  Drag(At(2, 0), {At(3, 0), At(4, 0)});
  // Checked before the release: the refusal has already ended the move while the button is down.
  EXPECT_EQ(g->GridState(), gsNormal);
  Up(At(4, 0));
  EXPECT_EQ(g->GetCellEx(2, 0), "H2");
}

TEST_F(GridMoves, WithShowCellsTheDragImageFollowsThePointerAndThePopupButtonStaysHidden) {
  NewMoveGrid();
  g->SetOptions(With(g->GetOptions(), {goColMoving}));
  ASSERT_TRUE(g->GetDragDropSettings()->GetShowCells());
  Drag(At(2, 0, 5, 5), {At(3, 0), At(4, 0, 12, 6)});
  TForm* image = DragImage();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->Visible());
  EXPECT_FALSE(g->PopupButton()->Visible());
  // The image keeps the grab point under the pointer.
  const TPoint p = At(4, 0, 12, 6);
  // Grabbed at 5, 5 and now held at 12, 6 in column 4's header, the image has its corner at 7, 1
  // of that header.
  EXPECT_EQ(TPoint(image->Left(), image->Top()), TPoint(p.x - 5, p.y - 5));
  Up(At(4, 0, 12, 6));
  // The image does not outlive the drop, so the pointer taken above must not be used from here on.
  EXPECT_EQ(DragImage(), nullptr);
  EXPECT_EQ(g->GetCellEx(4, 0), "H2");
}

TEST_F(GridMoves, TheSortColumnStaysOnItsDataWhenColumnsMove) {
  struct Case {
    int sortColumn, from, to, after;
  };
  // Moving 2 to 3 pushes column 3 down to 2; moving 4 to 1 pushes column 3 up to 4.
  const Case cases[] = {
      {2, 2, 4, 4},  // the sorted column itself
      {3, 2, 3, 2},  // a column moved onto the one right of it
      {3, 4, 1, 4},  // a column moved from the right past it
      {1, 4, 5, 1},  // moves elsewhere leave it
  };
  for (const Case& k : cases) {
    NewMoveGrid();
    g->GetSortSettings()->SetColumn(k.sortColumn);
    g->MoveColumn(k.from, k.to);
    EXPECT_EQ(g->GetSortSettings()->GetColumn(), k.after) << k.from << "->" << k.to;
    // The text carries the starting column: in the second case column 2 must now read "3.3".
    EXPECT_EQ(g->GetCellEx(k.after, 3), std::to_string(k.sortColumn) + ".3");
  }
}

TEST_F(GridMoves, RowMovedFiresAfterTheHeightsMoved) {
  NewMoveGrid();
  g->SetRowHeights(2, 35);
  int seen = -1;
  g->OnRowMoved = [&](TObject*, int from, int to) {
    EXPECT_EQ(from, 2);
    // Read inside the handler, so 35 comes out if the height has already reached the target row;
    // the initial -1 would show that the event never fired.
    seen = g->RowHeights(to);
  };
  g->SetOptions(With(g->GetOptions(), {goRowMoving}));
  g->GetDragDropSettings()->SetShowCells(false);
  Drag(At(0, 2), {At(0, 3), At(0, 5)});
  EXPECT_TRUE(g->ArrowWindow(arrRight)->Visible());
  EXPECT_TRUE(g->ArrowWindow(arrLeft)->Visible());
  Up(At(0, 5));
  EXPECT_EQ(seen, 35);
  EXPECT_EQ(g->GetCellEx(1, 5), "1.2");
}

// ---- picture ----------------------------------------------------------------------------------------------

TEST_F(GridMoves, ShowcaseOfAColumnMove) {
  NewMoveGrid(6, 8);
  g->SetOptions(With(g->GetOptions(), {goColMoving}));
  g->GetDragDropSettings()->SetShowCells(false);
  g->SetHoverFixedCells(hfFixedRows);
  Drag(At(2, 0, 10, 8), {At(3, 0), At(4, 0, 20, 10), At(4, 0, 22, 12)});
  ASSERT_TRUE(g->PopupButton()->Visible());
  std::vector<TWinControl*> popups{g->PopupButton()};
  // The row arrows are handed over as well, yet the expected count of 3 leaves them out, as a
  // column move does not show them.
  for (int d = arrUp; d <= arrRight; ++d) popups.push_back(g->ArrowWindow(static_cast<TArrowDirection>(d)));
  // The popup button and the two column arrows.
  EXPECT_EQ(SaveScreenPng(form, popups, PngPath("grid_column_move.png")), 3);
  Up(At(4, 0, 22, 12));
}

}  // namespace

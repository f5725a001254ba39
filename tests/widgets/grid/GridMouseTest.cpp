// The grid's mouse buttons on the headless backend: the order of events of one click, presses on
// header borders, check boxes, radios, cell buttons, disjunct selection, the double click on a
// header border, anchors through a recording opener and the grid's own fixed-column sizing.
#include <algorithm>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/ShellOpen.h"
#include "widgets/grid/GridControlEditors.h"

namespace {

// Drives an advanced string grid with simulated mouse and key input and compares what comes back:
// handler logs, the current cell, selections, column widths, cell text and pixels. A test first
// calls NewMouseGrid, which sets the g that the other helpers use, then installs its handlers on
// that grid. Clicks are made in screen coordinates from At and go through the window system, with
// the message queue pumped after each step, so the handlers have run by the time a helper returns.
// The handlers of LogClicks write to a log that lives as long as the fixture, not the grid, so
// tests clear it between clicks they compare.
class GridMouse : public GridTest {
 public:
  // 6 x 8 cells with one fixed row and column.
  TAdvStringGrid* NewMouseGrid(int cols = 6, int rows = 8) {
    // A further call in the same test points g at a new grid. Handlers and options set on the
    // earlier grid do not carry over, so callers set them again, while the log keeps its entries.
    g = NewGrid<TAdvStringGrid>(cols, rows, 300, 200);
    g->SetFocus();
    Pump();
    return g;
  }
  // The screen point of a cell at (dx, dy) from its top-left corner; the middle by default.
  TPoint At(int c, int r, int dx = -1, int dy = -1) const {
    // A negative offset selects the middle, so 0 is a real offset on the cell's edge, and no point
    // left of or above the cell can be asked for. For a cell that starts at x 41 and is 40 wide,
    // the default gives 61 and a dx of 3 gives 44.
    const TRect cr = g->CellRect(c, r);
    return g->ClientToScreen(TPoint(cr.left + (dx < 0 ? cr.Width() / 2 : dx), cr.top + (dy < 0 ? cr.Height() / 2 : dy)));
  }
  void Mods(TShiftState m, bool down) {
    // Shift and Ctrl are the modifiers handled here; other members of the set have no effect. Each
    // call that presses keys needs one with the same set that releases them, or the keys stay held
    // for the clicks that follow.
    if (m.Contains(ssShift)) winsys::KeyEvent(VK_SHIFT, down, false);
    if (m.Contains(ssCtrl)) winsys::KeyEvent(VK_CONTROL, down, false);
    Pump();
  }
  void Move(TPoint p) {
    winsys::MouseMove(p);
    Pump();
  }
  void Down(TPoint p, winsys::MouseButton b = winsys::MouseButton::Left) {
    // The pointer arrives and the move is handled before the button goes down, so the grid sees
    // the press at a place it already knows the pointer to be.
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(b, true, p);
    Pump();
  }
  void Up(TPoint p, winsys::MouseButton b = winsys::MouseButton::Left) {
    // No move is sent here. A test that drags has to call Move itself before the release if the
    // grid should see the pointer travel.
    winsys::MouseButtonEvent(b, false, p);
    Pump();
  }
  // One click, long enough after the one before that the two make no double click.
  void ClickWith(TPoint p, TShiftState m = TShiftState()) {
    winsys::AdvanceClock(1000);
    Mods(m, true);
    Down(p);
    Up(p);
    // The modifiers are let go after the release, not after the press, because some actions, such
    // as unselecting a row with Ctrl, happen at the release.
    Mods(m, false);
  }
  void DoubleClick(TPoint p) {
    // The clock advances inside ClickWith, before the first press, and stands still before the
    // second, so the two presses at one point form a double click that does not join an earlier
    // click. The events of the first click reach the handlers too.
    ClickWith(p);
    Down(p);
    Up(p);
  }
  void LogClicks() {
    // The cell handlers here receive the row before the column, while Log takes the column first,
    // hence the swapped arguments. A click on column 3, row 4 arrives as r = 4, c = 3 and is
    // logged as "3,4", the order in which At and the expected lists name cells.
    g->OnCanClickCell = [this](TObject*, int r, int c, bool&) { Log("CanClickCell", c, r); };
    g->OnClickCell = [this](TObject*, int r, int c) { Log("ClickCell", c, r); };
    g->OnClick = [this](TObject*) { log.push_back("Click"); };
    g->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("MouseDown"); };
    g->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("MouseUp"); };
  }
  void Log(const char* what, int c, int r) {
    log.push_back(std::string(what) + " " + std::to_string(c) + "," + std::to_string(r));
  }
  static TGridOptions With(TGridOptions o, std::initializer_list<TGridOption> add) {
    // The set is a copy, so the grid changes only when the result goes to SetOptions. Options can
    // be added this way but not removed; a test that needs editing off again sets a whole new set.
    for (TGridOption x : add) o.Include(x);
    return o;
  }
  TAdvStringGrid* g = nullptr;
  std::vector<std::string> log;
};

// ---- the order of events of one click ------------------------------------------------------------------

TEST_F(GridMouse, OneClickFiresOnClickOnceAtThePressWithEditingAndAtTheReleaseWithout) {
  struct Case {
    const char* what;
    bool editing;
    // x is the column and y the row, as in At.
    TPoint cell;
    std::vector<std::string> events;
    TPoint current;
  };
  // Editing moves "Click" ahead of "MouseDown" for a normal cell but makes no difference for a
  // header cell. A header click also leaves the current cell at 1,1, where a new grid starts.
  const Case cases[] = {
      {"normal cell without editing", false, {3, 4},
       {"CanClickCell 3,4", "MouseDown", "ClickCell 3,4", "Click", "MouseUp"}, {3, 4}},
      {"normal cell with editing", true, {3, 4},
       {"CanClickCell 3,4", "Click", "MouseDown", "ClickCell 3,4", "MouseUp"}, {3, 4}},
      {"header cell", false, {3, 0}, {"CanClickCell 3,0", "MouseDown", "ClickCell 3,0", "Click", "MouseUp"}, {1, 1}},
      {"header cell with editing", true, {3, 0},
       {"CanClickCell 3,0", "MouseDown", "ClickCell 3,0", "Click", "MouseUp"}, {1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewMouseGrid();
    if (k.editing) g->SetOptions(With(g->GetOptions(), {goEditing}));
    LogClicks();
    // The log outlasts the previous case's grid. Without this the second case would begin with the
    // five events of the first.
    log.clear();
    ClickWith(At(k.cell.x, k.cell.y));
    EXPECT_EQ(log, k.events);
    EXPECT_EQ(TPoint(g->Col(), g->Row()), k.current);
  }
}

// A click on the sort row's header sorts by its column after the click's own events; a press that
// ends elsewhere, or a sort the handler refuses, changes nothing.
TEST_F(GridMouse, AHeaderClickSortsByItsColumnAfterTheClickEvents) {
  NewMouseGrid(4, 6);
  // The values tell a numeric sort from a text sort: as numbers they run 1, 5, 17, 30, 200, as
  // text they would run 1, 17, 200, 30, 5.
  const char* values[] = {"30", "5", "200", "17", "1"};
  for (int r = 1; r <= 5; ++r) g->SetCells(2, r, values[r - 1]);
  g->GetSortSettings()->SetShow(true);
  auto column = [&] {
    std::vector<std::string> v;
    for (int r = 1; r <= 5; ++r) v.push_back(g->Cells(2, r).c_str());
    return v;
  };
  const std::vector<std::string> unsorted = column();
  LogClicks();
  bool allow = true;
  // The handler reads allow by reference, so the test switches between refusing and accepting
  // without installing it again.
  g->OnCanSort = [&](TObject*, int c, bool& doSort) {
    Log("CanSort", c, 0);
    doSort = allow;
  };
  g->OnClickSort = [&](TObject*, int c) { Log("ClickSort", c, 0); };

  // Pressed on the header, released on a cell: no sort.
  winsys::AdvanceClock(1000);
  // Pressed and released by hand, because ClickWith releases where it pressed.
  Down(At(2, 0));
  Up(At(2, 2));
  EXPECT_EQ(column(), unsorted);

  allow = false;
  log.clear();
  ClickWith(At(2, 0));
  // "CanSort" being the last entry also shows that no "ClickSort" followed the refusal.
  EXPECT_EQ(log.back(), "CanSort 2,0");
  EXPECT_EQ(column(), unsorted);

  allow = true;
  log.clear();
  ClickWith(At(2, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"CanClickCell 2,0", "MouseDown", "ClickCell 2,0", "Click", "MouseUp",
                                           "CanSort 2,0", "ClickSort 2,0"}));
  // The order is ascending although the header was clicked before, so neither the drag off the
  // header nor the refused sort used up a turn of the direction. The next accepted click reverses
  // it.
  EXPECT_EQ(column(), (std::vector<std::string>{"1", "5", "17", "30", "200"}));
  ClickWith(At(2, 0));
  EXPECT_EQ(column(), (std::vector<std::string>{"200", "30", "17", "5", "1"}));
}

TEST_F(GridMouse, ARefusedOnCanClickCellEndsThePress) {
  NewMouseGrid();
  LogClicks();
  // This replaces the handler LogClicks installed, so it has to log for itself. After the refusal
  // "MouseDown" and "ClickCell" are missing from the log and the current cell stays at 1,1, yet
  // "Click" and "MouseUp" still come.
  g->OnCanClickCell = [this](TObject*, int r, int c, bool& allow) {
    Log("CanClickCell", c, r);
    allow = false;
  };
  ClickWith(At(3, 4));
  EXPECT_EQ(log, (std::vector<std::string>{"CanClickCell 3,4", "Click", "MouseUp"}));
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(1, 1));
}

TEST_F(GridMouse, PressesNearHeaderBordersWithColumnSizingFireNoOnClickCell) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goColSizing}));
  LogClicks();
  const TRect r = g->CellRect(3, 0);
  struct Case {
    int dx;  // from the cell's left edge
    bool clickCell;
  };
  // In a cell 40 pixels wide the presses fall at 1, 3, 38 and 20: two by the left border, one by
  // the right border, and the middle, where the click counts as a cell click again.
  const Case cases[] = {{1, false}, {3, false}, {r.Width() - 2, false}, {r.Width() / 2, true}};
  for (const Case& k : cases) {
    log.clear();
    ClickWith(At(3, 0, k.dx, 10));
    bool fired = false;
    // The match must start at position 0, because "CanClickCell 3,0" also contains "ClickCell 3,0"
    // and would be counted by a plain search. Column 2 is looked for as well, since a press just
    // right of the left border could be taken for the neighbour's.
    for (const std::string& e : log) fired = fired || e.rfind("ClickCell 3,0", 0) == 0 || e.rfind("ClickCell 2,0", 0) == 0;
    EXPECT_EQ(fired, k.clickCell) << "dx " << k.dx;
  }
}

// ---- cell objects ---------------------------------------------------------------------------------------

TEST_F(GridMouse, ACheckBoxClickTogglesItAndFiresItsEventsBeforeOnClick) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->AddCheckBox(2, 3, false, false);
  LogClicks();
  // The check box handlers receive the column first, unlike OnClickCell. The state they report is
  // the one after the toggle: the first click on an unchecked box logs "Check on".
  g->OnCheckBoxClick = [this](TObject*, int c, int r, bool s) { Log(s ? "Check on" : "Check off", c, r); };
  g->OnCheckBoxMouseUp = [this](TObject*, int c, int r, bool s) { Log(s ? "CheckUp on" : "CheckUp off", c, r); };
  ClickWith(At(2, 3));
  EXPECT_TRUE(g->IsChecked(2, 3));
  // There is no "ClickCell" entry for a click on a check box, and "Click" comes after "MouseDown",
  // unlike a click on a plain cell with editing on.
  EXPECT_EQ(log, (std::vector<std::string>{"CanClickCell 2,3", "Check on 2,3", "MouseDown", "Click", "MouseUp",
                                           "CheckUp on 2,3"}));
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 3));
  ClickWith(At(2, 3));
  EXPECT_FALSE(g->IsChecked(2, 3));
}

TEST_F(GridMouse, ACheckBoxWithoutEditingStaysUnlessItIsAlwaysActive) {
  NewMouseGrid();
  g->AddCheckBox(2, 3, false, false);
  // The same click is made twice with only the setting changed in between, so the toggle of the
  // second click comes from the setting.
  ClickWith(At(2, 3));
  EXPECT_FALSE(g->IsChecked(2, 3));
  g->GetControlLook()->SetCheckAlwaysActive(true);
  ClickWith(At(2, 3));
  EXPECT_TRUE(g->IsChecked(2, 3));
}

TEST_F(GridMouse, AHeaderCheckBoxWithCheckAllCheckChecksTheWholeColumn) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->GetMouseActions()->SetCheckAllCheck(true);
  // The loop starts at row 0 because the header needs a check box of its own to be clicked; the
  // checks below start at row 1, below the header.
  for (int r = 0; r < g->RowCount(); ++r) g->AddCheckBox(2, r, false, false);
  ClickWith(At(2, 0));
  for (int r = 1; r < g->RowCount(); ++r) EXPECT_TRUE(g->IsChecked(2, r)) << r;
  ClickWith(At(2, 0));
  for (int r = 1; r < g->RowCount(); ++r) EXPECT_FALSE(g->IsChecked(2, r)) << r;
}

TEST_F(GridMouse, RadioOptionsAreChosenStrictlyInsideTheirSpan) {
  NewMouseGrid(6, 8);
  g->SetColWidths(2, 120);
  // Three options of 30 pixels need 90, so a row of 100 shows all of them.
  g->SetRowHeights(3, 100);
  g->GetControlLook()->SetControlStyle(csClassic);  // the other styles draw 16-pixel radios
  g->GetControlLook()->SetRadioSize(30);             // taller than a line of text
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  TStrings* s = g->CreateRadio(2, 3, 0, 0);  // vertical
  s->Add("a");
  s->Add("b");
  s->Add("c");
  std::vector<int> chosen;
  g->OnRadioClick = [&](TObject*, int, int, int i) { chosen.push_back(i); };
  const int line = 30;
  struct Case {
    int dy;
    int option;  // -1: none
  };
  // With lines of 30 pixels the options span 0 to 30, 30 to 60 and 60 to 90, and the edges belong
  // to none of them. So 15, 45 and 62 choose options 0, 1 and 2, while 0, 30 and 60 choose
  // nothing.
  const Case cases[] = {{line / 2, 0}, {line, -1}, {line + line / 2, 1}, {2 * line, -1}, {2 * line + 2, 2}, {0, -1}};
  for (const Case& k : cases) {
    chosen.clear();
    ClickWith(At(2, 3, 8, k.dy));
    if (k.option < 0) EXPECT_TRUE(chosen.empty()) << "dy " << k.dy;
    else EXPECT_EQ(chosen, std::vector<int>{k.option}) << "dy " << k.dy;
  }
  int index = -1;
  ASSERT_TRUE(g->GetRadioIdx(2, 3, index));
  // The last case, at dy 0, chose nothing, so the choice made at dy 62 must still stand.
  EXPECT_EQ(index, 2);
}

TEST_F(GridMouse, ACellButtonClicksOnlyWhenReleasedOverTheGrid) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->AddButton(2, 3, 30, 16, "Go", haCenter, vaCenter);
  std::vector<std::string> clicks;
  g->OnButtonClick = [&](TObject*, int c, int r) { clicks.push_back(std::to_string(c) + "," + std::to_string(r)); };
  const TRect b = g->ButtonRect(2, 3);
  const TPoint inButton = g->ClientToScreen(TPoint(b.left + 5, b.top + 5));
  Down(inButton);
  EXPECT_EQ(GetCapture(), g->Handle());
  Up(inButton);
  EXPECT_EQ(clicks, std::vector<std::string>{"2,3"});
  EXPECT_NE(GetCapture(), g->Handle());
  // Captured at the press, released outside the grid: no click, the capture ends.
  clicks.clear();
  Down(inButton);
  // Built without At, which would take the negative offsets for the middle of a cell. The grid
  // gets the release out there because it holds the capture since the press.
  const TPoint outside = g->ClientToScreen(TPoint(-30, -30));
  Move(outside);
  Up(outside);
  EXPECT_TRUE(clicks.empty());
  EXPECT_NE(GetCapture(), g->Handle());
}

// ---- disjunct selection -----------------------------------------------------------------------------------

TEST_F(GridMouse, DisjunctRowsColumnsAndCellsFollowCtrlAndShift) {
  // Rows, columns and cells are tested on a new grid each, so no selection or setting of one mode
  // reaches the next.
  NewMouseGrid();
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  ClickWith(At(2, 2));
  ClickWith(At(2, 4), TShiftState{ssCtrl});
  ClickWith(At(2, 5), TShiftState{ssCtrl});
  EXPECT_TRUE(g->GetRowSelect(2));
  EXPECT_TRUE(g->GetRowSelect(4));
  EXPECT_TRUE(g->GetRowSelect(5));
  EXPECT_FALSE(g->GetRowSelect(3));
  ClickWith(At(2, 4), TShiftState{ssCtrl});  // Ctrl on a selected row unselects it at the release
  EXPECT_FALSE(g->GetRowSelect(4));
  ClickWith(At(3, 6));  // without Ctrl only the clicked row remains
  EXPECT_EQ(g->GetRowSelectCount(), 1);
  EXPECT_TRUE(g->GetRowSelect(6));

  NewMouseGrid();
  g->GetMouseActions()->SetDisjunctColSelect(true);
  ClickWith(At(1, 2));
  ClickWith(At(3, 2), TShiftState{ssCtrl});
  EXPECT_TRUE(g->GetColSelect(1));
  EXPECT_TRUE(g->GetColSelect(3));
  EXPECT_FALSE(g->GetColSelect(2));
  ClickWith(At(3, 2), TShiftState{ssCtrl});
  EXPECT_FALSE(g->GetColSelect(3));
  ClickWith(At(4, 2));
  EXPECT_EQ(g->GetColSelectCount(), 1);
  EXPECT_TRUE(g->GetColSelect(4));

  NewMouseGrid();
  g->GetMouseActions()->SetDisjunctCellSelect(true);
  ClickWith(At(1, 1));
  ClickWith(At(3, 4), TShiftState{ssCtrl});
  EXPECT_TRUE(g->GetSelectedCells(1, 1));
  EXPECT_TRUE(g->GetSelectedCells(3, 4));
  EXPECT_EQ(g->GetSelectedCellsCount(), 2);
  ClickWith(At(3, 4), TShiftState{ssCtrl});
  EXPECT_FALSE(g->GetSelectedCells(3, 4));
  // Shift extends the range; every cell of it joins the list.
  ClickWith(At(2, 2));
  // The range runs from the plain click at 2,2 to 3,3, thus over columns 2 to 3 and rows 2 to 3.
  // Cells 3,2 and 2,3 were never clicked, so their being selected shows that the range was filled
  // in.
  ClickWith(At(3, 3), TShiftState{ssShift});
  EXPECT_TRUE(g->GetSelectedCells(2, 2));
  EXPECT_TRUE(g->GetSelectedCells(3, 2));
  EXPECT_TRUE(g->GetSelectedCells(2, 3));
}

// ---- sizing a column ------------------------------------------------------------------------------------

TEST_F(GridMouse, OnEndColumnSizeNamesTheColumnTheDragSized) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goColSizing}));
  std::vector<int> ended;
  g->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
  // A plain border: the column left of it.
  TPoint from = At(3, 0, 1, 10);
  winsys::AdvanceClock(1000);
  Down(from);
  Move(TPoint(from.x + 15, from.y));
  Up(TPoint(from.x + 15, from.y));
  EXPECT_EQ(ended, std::vector<int>{2});
  // The column grows by the distance dragged, 40 + 15, not to the pointer's position, so the one
  // pixel between the press and the border does not count.
  EXPECT_EQ(g->ColWidths(2), 55);
  // Column 3 sized to nothing shares its border with column 2: dragging it open sizes column 3.
  g->SetColWidths(3, 0);
  ended.clear();
  // One pixel into column 4, where the right borders of column 2 and of the empty column 3 lie
  // together.
  from = At(4, 0, 1, 10);
  winsys::AdvanceClock(1000);
  Down(from);
  Move(TPoint(from.x + 20, from.y));
  Up(TPoint(from.x + 20, from.y));
  EXPECT_EQ(g->ColWidths(3), 20);
  EXPECT_EQ(ended, std::vector<int>{3});
}

// ---- double click on a header border -----------------------------------------------------------------------

TEST_F(GridMouse, ADoubleClickOnAHeaderBorderSizesTheColumnLeftOfItAndTheReleaseDoesNothingMore) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goColSizing}));
  std::vector<std::string> events;
  bool refuse = false;
  // The sizing-border test asks OnColumnSize too: only the double click's question is logged.
  g->OnColumnSize = [&](TObject*, int c, bool& allow) {
    // The refusal is applied before the early return, so it also holds at the end of the test,
    // where AutoSizeColOnDblClick is off and nothing is logged here.
    if (refuse) allow = false;
    if (!g->GetMouseActions()->GetAutoSizeColOnDblClick()) return;
    events.push_back("ColumnSize " + std::to_string(c));
  };
  g->OnEndColumnSize = [&](TObject*, int c) { events.push_back("EndColumnSize " + std::to_string(c)); };
  g->OnClickCell = [&](TObject*, int r, int c) { events.push_back("ClickCell " + std::to_string(c) + "," + std::to_string(r)); };
  g->OnDblClickCell = [&](TObject*, int, int) { events.push_back("DblClickCell"); };
  g->OnClick = [&](TObject*) { events.push_back("Click"); };
  const TPoint border = At(3, 0, 1, 10);  // just right of the border between columns 2 and 3
  ClickWith(border);
  events.clear();
  // This is the second press of a double click, made by hand instead of through DoubleClick so
  // that the events of the press and of the release can be checked apart.
  Down(border);
  auto has = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) != events.end(); };
  EXPECT_TRUE(has("ColumnSize 2"));
  EXPECT_TRUE(has("EndColumnSize 2"));
  events.clear();
  Up(border);  // the release after it: no click of a cell, no end of sizing again
  EXPECT_FALSE(has("EndColumnSize 2"));
  EXPECT_FALSE(has("ClickCell 3,0"));
  EXPECT_FALSE(has("DblClickCell"));
  // Right of the right border: the column itself; a refusal sizes nothing.
  events.clear();
  refuse = true;
  DoubleClick(At(3, 0, g->CellRect(3, 0).Width() - 1, 10));
  EXPECT_TRUE(has("ColumnSize 3"));
  EXPECT_FALSE(has("EndColumnSize 3"));
  // Without AutoSizeColOnDblClick the double click is an ordinary one.
  g->GetMouseActions()->SetAutoSizeColOnDblClick(false);
  events.clear();
  DoubleClick(At(3, 0));
  EXPECT_TRUE(has("DblClickCell"));
}

TEST_F(GridMouse, DirectEditOpensTheCellsEditorAtTheClick) {
  NewMouseGrid(2, 10);
  // Without fixed rows, row 0 is a normal cell and can open an editor.
  g->SetFixedRows(0);
  g->SetColWidths(1, 96);
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->GetMouseActions()->SetDirectEdit(true);
  g->OnGetEditorType = [](TObject*, int, int r, TEditorType& e) {
    // Other rows keep the editor type the grid passed in, so the two clicks below meet different
    // editors.
    if (r == 0) e = edEditBtn;
  };
  int ellipsis = 0;
  g->OnEllipsClick = [&](TObject*, int, int, AnsiString&) { ++ellipsis; };
  ClickWith(At(1, 0, 20, 10));
  EXPECT_TRUE(g->GetEditorActive());
  // The key reaches the ellipsis handler only if the click left the editor open and ready for the
  // keyboard.
  Key(VK_F4);
  EXPECT_EQ(ellipsis, 1);
  ClickWith(At(1, 3, 20, 10));
  EXPECT_TRUE(g->GetEditorActive());
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(1, 3));
}

// ---- fixed-cell editing ----------------------------------------------------------------------------------

TEST_F(GridMouse, FixedCellsOpenTheirEditorOnTheClickTheSettingsName) {
  struct Case {
    const char* what;
    TGridFixedCellEdit rows, cols;
    TPoint cell;
    int click;  // 0 left, 1 right, 2 double
    bool sizing;
    int dx;
    bool opens;
  };
  // The rows setting governs cells of the header row and the cols setting those of the fixed
  // column, so a row header stays closed when just the rows setting is on. With column sizing on,
  // a press 2 pixels from the left edge belongs to the border and opens nothing, while one at 20
  // does.
  const Case cases[] = {
      {"header, left click", fceLeftClick, fceNone, {2, 0}, 0, false, -1, true},
      {"header, left click setting, right click", fceLeftClick, fceNone, {2, 0}, 1, false, -1, false},
      {"header, right click", fceRightClick, fceNone, {2, 0}, 1, false, -1, true},
      {"header, right click setting, left click", fceRightClick, fceNone, {2, 0}, 0, false, -1, false},
      {"header, double click", fceDblClick, fceNone, {2, 0}, 2, false, -1, true},
      {"header, double click setting, left click", fceDblClick, fceNone, {2, 0}, 0, false, -1, false},
      {"row header, left click", fceNone, fceLeftClick, {0, 3}, 0, false, -1, true},
      {"row header, setting for the header row only", fceLeftClick, fceNone, {0, 3}, 0, false, -1, false},
      {"header with sizing, near the border", fceLeftClick, fceNone, {2, 0}, 0, true, 2, false},
      {"header with sizing, inside", fceLeftClick, fceNone, {2, 0}, 0, true, 20, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewMouseGrid();
    g->SetCellEx(k.cell.x, k.cell.y, "Head");
    g->GetMouseActions()->SetFixedRowsEdit(k.rows);
    g->GetMouseActions()->SetFixedColsEdit(k.cols);
    if (k.sizing) g->SetOptions(With(g->GetOptions(), {goColSizing}));
    const TPoint p = At(k.cell.x, k.cell.y, k.dx, -1);
    if (k.click == 2) {
      DoubleClick(p);
    } else if (k.click == 1) {
      // ClickWith knows the left button alone, so the right click advances the clock itself to
      // stay clear of earlier clicks.
      winsys::AdvanceClock(1000);
      Down(p, winsys::MouseButton::Right);
      Up(p, winsys::MouseButton::Right);
    } else {
      ClickWith(p);
    }
    // The editor object has to exist even in the cases where it must not open; the assertion ends
    // the test before a null pointer would be used.
    ASSERT_NE(g->FixedCellEditor(), nullptr);
    EXPECT_EQ(g->FixedCellEditor()->Visible(), k.opens);
    if (k.opens) {
      EXPECT_EQ(g->FixedCellEditor()->GetText(), "Head");
    }
  }
}

TEST_F(GridMouse, AFormControlClickOpensItsEditorAndACheckControlToggles) {
  NewMouseGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->SetEnableHTML(true);
  g->SetColWidths(2, 200);
  g->SetRowHeights(3, 40);
  g->SetRowHeights(5, 40);
  std::vector<std::string> clicks;
  g->OnControlClick = [&](TObject*, int, int, AnsiString id, AnsiString type, AnsiString) {
    clicks.push_back(id + ":" + type);
  };
  g->SetCellEx(2, 3, "<control type=\"EDIT\" id=\"e\" value=\"abc\" width=\"80\"></p>");  // a closing tag makes it mini-HTML
  ClickWith(At(2, 3, 10, 12));
  EXPECT_EQ(clicks, std::vector<std::string>{"e:EDIT"});
  EXPECT_TRUE(g->GetControlEditOpen());
  g->SetCellEx(2, 5, "<control type=\"CHECK\" id=\"c\" value=\"FALSE\" width=\"20\"></p>");
  ClickWith(At(2, 5, 6, 8));
  EXPECT_FALSE(g->GetControlEditOpen()) << "the open edit ended first";
  EXPECT_EQ(clicks.back(), "c:CHECK");
  // The state of a check control is kept in the cell's own text: the click turned its value from
  // FALSE into TRUE.
  EXPECT_NE(g->GetCellEx(2, 5).find("TRUE"), AnsiString::npos) << g->GetCellEx(2, 5);
  // Without editing the controls take no click.
  clicks.clear();
  // The set is written out in full because With cannot take goEditing away.
  g->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  ClickWith(At(2, 5, 6, 8));
  EXPECT_TRUE(clicks.empty());
}

// ---- anchors ------------------------------------------------------------------------------------------------

class GridAnchors : public GridMouse {
 protected:
  void SetUp() override {
    // The hook is reached through a reference and outlives the fixture, so the one in place is
    // saved before it is replaced. The replacement records the argument list and starts no
    // program.
    GridMouse::SetUp();
    saved = ShellSpawnHook();
    ShellSpawnHook() = [this](const std::vector<std::string>& argv) {
      opened.push_back(argv);
      return true;
    };
  }
  void TearDown() override {
    // The recording hook holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    ShellSpawnHook() = saved;
    GridMouse::TearDown();
  }
  TShellSpawn saved;
  std::vector<std::vector<std::string>> opened;
};

TEST_F(GridAnchors, OnlyWebAndMailLinksAreOpenedAndNeverThroughAShell) {
  struct Case {
    const char* link;
    bool opens;
  };
  const Case cases[] = {
      {"http://example.org/a", true},
      {"HTTPS://EXAMPLE.ORG/B", true},
      {"mailto:someone@example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"/usr/bin/xterm", false},
      {"http://x.org/a; rm -rf ~ #", true},  // one argument, no shell reads it
      {"ftp://x.org/$(reboot)`id`|cat", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.link);
    NewMouseGrid();
    g->SetEnableHTML(true);
    g->SetColWidths(2, 200);
    std::vector<std::string> clicked;
    g->OnAnchorClick = [&](TObject*, int, int, AnsiString a, bool&) { clicked.push_back(a); };
    g->SetCellEx(2, 3, AnsiString("<a href=\"") + k.link + "\">link</a>");
    opened.clear();
    ClickWith(At(2, 3, 8, 8));
    // The handler is told of each clicked link, opened or not, with its text unchanged.
    EXPECT_EQ(clicked, std::vector<std::string>{k.link});
    // The link arrives whole as the second of two arguments, so the spaces and the semicolon in
    // one of the cases do not split it. The capitals of "HTTPS" do not stop a link from opening
    // and are passed on as written.
    if (k.opens) EXPECT_EQ(opened, (std::vector<std::vector<std::string>>{{"xdg-open", k.link}}));
    else EXPECT_TRUE(opened.empty());
  }
}

TEST_F(GridAnchors, APlainURLTextIsALinkWithURLShowAndAnchorClickMayKeepIt) {
  NewMouseGrid();
  g->SetColWidths(2, 200);
  g->SetCellEx(2, 3, "http://example.org");
  ClickWith(At(2, 3, 8, 8));
  EXPECT_TRUE(opened.empty());  // URLShow is off: plain text
  g->SetURLShow(true);
  ClickWith(At(2, 3, 8, 8));
  EXPECT_EQ(opened.size(), 1u);
  g->OnAnchorClick = [](TObject*, int, int, AnsiString, bool& autoHandle) { autoHandle = false; };
  ClickWith(At(2, 3, 8, 8));
  // The count is never cleared here: it went from 0 to 1 with URLShow on, and staying at 1 shows
  // that the handler's false kept the link from being opened.
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(GridAnchors, CellAnchorsMoveTheCurrentCellAndMalformedNamesDoNothing) {
  NewMouseGrid(8, 12);
  g->SetEnableHTML(true);
  g->SetColWidths(1, 200);
  struct Case {
    const char* anchor;
    TPoint cell;
  };
  // The anchor takes the press: a malformed name leaves the current cell where it was.
  const Case cases[] = {{"cell://R5C2", {2, 5}}, {"CELL://r7c3", {3, 7}}, {"CELL://R5", {1, 1}},
                        {"CELL://RxC2", {1, 1}}, {"CELL://R99C2", {1, 1}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.anchor);
    // One grid serves all cases, so the current cell goes back to 1,1 first; otherwise a malformed
    // name would find the 3,7 of the case before. The anchor sits in cell 1,2, so a press treated
    // as an ordinary click would show up as 1,2.
    g->MoveColRow(1, 1, true, true);
    g->SetCellEx(1, 2, AnsiString("<a href=\"") + k.anchor + "\">go</a>");
    ClickWith(At(1, 2, 8, 8));
    // R gives the row and C the column, so R5C2 leads to column 2, row 5. R99 is well formed but
    // lies beyond the 12 rows and moves nothing.
    EXPECT_EQ(TPoint(g->Col(), g->Row()), k.cell);
    EXPECT_TRUE(opened.empty());
  }
}

// ---- fixed sizing ---------------------------------------------------------------------------------------------

TEST_F(GridMouse, FixedColumnSizingFollowsThePointerAndNeverGoesBelowZero) {
  NewMouseGrid();
  g->SetFixedCols(2);
  g->GetMouseActions()->SetSizeFixedCol(true);
  std::vector<int> updates;
  std::vector<int> sizing;
  g->OnUpdateColumnSize = [&](TObject*, int, int& w) { updates.push_back(w); };
  g->OnColumnSizing = [&](TObject*, int, int w) { sizing.push_back(w); };
  // The border of fixed column 1 lies at 40 + 1 + 40 pixels.
  const TPoint border = g->ClientToScreen(TPoint(81, 30));
  Move(border);
  Down(border);
  Move(g->ClientToScreen(TPoint(100, 30)));
  Up(g->ClientToScreen(TPoint(100, 30)));
  EXPECT_EQ(g->ColWidths(1), 60);  // 100 - 40, grid lines not counted
  EXPECT_EQ(updates, std::vector<int>{60});
  ASSERT_FALSE(sizing.empty());
  // OnColumnSizing reports the pointer's position, 100, where OnUpdateColumnSize got the resulting
  // width, 60.
  EXPECT_EQ(sizing.back(), 100);
  // Released left of the column's start: width 0, never negative.
  updates.clear();
  // The border has moved with the new width and now lies at 40 + 1 + 60.
  const TPoint border2 = g->ClientToScreen(TPoint(101, 30));
  Move(border2);
  Down(border2);
  Move(g->ClientToScreen(TPoint(10, 30)));
  Up(g->ClientToScreen(TPoint(10, 30)));
  // The pointer at 10 would give 10 - 40 = -30, which is held at 0, and the handler is given the 0
  // as well.
  EXPECT_EQ(g->ColWidths(1), 0);
  EXPECT_EQ(updates, std::vector<int>{0});
}

TEST_F(GridMouse, FixedColumnSizingDrawsAnXorLineThatFollowsThePointer) {
  NewMouseGrid();
  g->SetFixedCols(2);
  g->GetMouseActions()->SetSizeFixedCol(true);
  // A strip of 12 pixels is read because a dotted line leaves gaps, and a single pixel could fall
  // into one.
  auto column = [this](int x) {
    std::vector<COLORREF> v;
    for (int y = 50; y < 62; ++y) v.push_back(PixelAt(g, x, y));
    return v;
  };
  // Both strips are read before the press, while no line is drawn yet, to compare with later.
  const std::vector<COLORREF> at120 = column(120), at140 = column(140);
  const TPoint border = g->ClientToScreen(TPoint(81, 30));
  Move(border);
  Down(border);
  Move(g->ClientToScreen(TPoint(120, 30)));
  EXPECT_NE(column(120), at120);  // the dotted line is there
  Move(g->ClientToScreen(TPoint(140, 30)));
  EXPECT_EQ(column(120), at120);  // drawn again where it was: gone
  EXPECT_NE(column(140), at140);
  Up(g->ClientToScreen(TPoint(140, 30)));
  // The width follows from the release point, 140 - 40.
  EXPECT_EQ(g->ColWidths(1), 100);
}

}  // namespace

// The grid's drag and drop through the window system's drag loop: grid to grid (rows inserted,
// source cells cleared or rows removed), columns, grid to edit, drops from other programs (files
// by their extension, text), the markers and automatic scrolling, the target's registration.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/Ole.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/winsys/WinSysControl.h"
#include "tests/widgets/grid/GridFixture.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/drawing/WideText.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/gridservices/GridDragDrop.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using Step = std::function<void()>;

class GridDragDrop : public GridTest {
 protected:
  void TearDown() override {
    asgdd::SetRTFAware(false);  // the switch is the unit's, not one grid's
    GridTest::TearDown();
  }
  // A grid of c x r cells "c<col>r<row>" on a form of its own at screen x.
  TAdvStringGrid* Filled(int x, int c = 5, int r = 8, int h = 200) {
    auto* g = NewGrid<TAdvStringGrid>(c, r, 300, h);
    form->SetBounds(x, 100, form->Width(), form->Height());
    g->GetNavigation()->SetAllowClipboardAlways(true);  // a drop pastes as the clipboard does
    for (int i = 0; i < c; ++i)
      for (int j = 0; j < r; ++j) g->SetCells(i, j, "c" + std::to_string(i) + "r" + std::to_string(j));
    Pump();
    return g;
  }
  static TPoint Mid(TAdvStringGrid* g, int c, int r) {
    const TRect cr = g->CellRect(c, r);
    return g->ClientToScreen(TPoint((cr.left + cr.right) / 2, (cr.top + cr.bottom) / 2));
  }
  static Step MoveStep(TPoint p) { return [p] { winsys::MouseMove(p); }; }
  static Step ReleaseStep(TPoint p) { return [p] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p); }; }
  // Presses on a cell of the source and moves 5 pixels: the drag starts, the steps run in its loop.
  void DragFrom(TAdvStringGrid* g, int c, int r, std::vector<Step> steps) {
    const TPoint p = Mid(g, c, r);
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
    for (auto& s : steps) winsys::Headless()->QueueInput(s);
    winsys::MouseMove(TPoint(p.x + 5, p.y));
    Pump();
  }
  // Drags the selection of a onto cell (c, r) of b and drops it there.
  void DragOnto(TAdvStringGrid* a, int fromC, int fromR, TAdvStringGrid* b, int c, int r, bool ctrl = false) {
    std::vector<Step> steps{MoveStep(Mid(b, c, r))};
    if (ctrl) steps.push_back([] { winsys::KeyEvent(VK_CONTROL, true, false); });
    steps.push_back(ReleaseStep(Mid(b, c, r)));
    DragFrom(a, fromC, fromR, steps);
    if (ctrl) winsys::KeyEvent(VK_CONTROL, false, false);
    Pump();
  }
  // The dragged-cells window: the form the grid owns.
  static TForm* DraggedCells(TAdvStringGrid* g) {
    for (int i = 0; i < g->ComponentCount(); ++i)
      if (auto* f = dynamic_cast<TForm*>(g->Components(i))) return f;
    return nullptr;
  }
  static void AddOption(TAdvStringGrid* g, TGridOption o) {
    TGridOptions options = g->GetOptions();
    options.Include(o);
    g->SetOptions(options);
  }
  static std::string Row(TAdvStringGrid* g, int r) {
    std::string s;
    for (int c = 0; c < g->ColCount(); ++c) s += (c ? "|" : "") + g->Cells(c, r);
    return s;
  }
};

TEST_F(GridDragDrop, GridToGridInsertsRowsAndTheSourceClearsOrRemovesByItsSettings) {
  struct Case {
    const char* what;
    bool rowSelect, removeRows, copyAlways, ctrl;
    int sourceRows;          // rows of the source afterwards
    const char* sourceRow2;  // its row 2 afterwards
  } cases[] = {
      {"a move clears the source cells", false, false, false, false, 8, "c0r2|||c3r2|c4r2"},
      {"OleCopyAlways keeps them", false, false, true, false, 8, "c0r2|c1r2|c2r2|c3r2|c4r2"},
      {"Ctrl copies", false, false, false, true, 8, "c0r2|c1r2|c2r2|c3r2|c4r2"},
      {"OleRemoveRows in row-select mode removes the rows", true, true, false, false, 5, "c0r5|c1r5|c2r5|c3r5|c4r5"},
  };
  for (const Case& k : cases) {
    TAdvStringGrid* a = Filled(100);
    TAdvStringGrid* b = Filled(500, 6, 10);
    a->GetDragDropSettings()->SetOleDropSource(true);
    a->GetDragDropSettings()->SetOleRemoveRows(k.removeRows);
    a->GetDragDropSettings()->SetOleCopyAlways(k.copyAlways);
    if (k.rowSelect) AddOption(a, goRowSelect);
    b->GetDragDropSettings()->SetOleDropTarget(true);
    b->GetDragDropSettings()->SetOleInsertRows(true);
    std::vector<std::string> events;
    a->OnOleDragStart = [&](TObject*, int r, int c) { events.push_back("start " + std::to_string(c) + "," + std::to_string(r)); };
    a->OnOleDragStop = [&](TObject*, int e) { events.push_back("stop " + std::to_string(e)); };
    TGridRect dropped{};
    b->OnOleDropped = [&](TObject*, TGridRect r) { dropped = r; };
    // Three lines of two fields (the whole rows in row-select mode).
    a->SetSelection(TGridRect{1, 2, 2, 4});
    Pump();
    DragOnto(a, 1, 3, b, 2, 5, k.ctrl);

    const bool move = !k.ctrl;
    EXPECT_EQ(events, (std::vector<std::string>{"start 1,3", "stop " + std::to_string(move ? DROPEFFECT_MOVE : DROPEFFECT_COPY)}))
        << k.what;
    EXPECT_EQ(b->RowCount(), 13) << k.what << ": three rows inserted at 5";
    EXPECT_EQ(b->Cells(2, 5), "c1r2") << k.what;
    EXPECT_EQ(b->Cells(3, 7), "c2r4") << k.what;
    EXPECT_EQ(Row(b, 8), "c0r5|c1r5|c2r5|c3r5|c4r5|c5r5") << k.what << ": the old row 5 moved down";
    const int width = k.rowSelect ? 4 : 2;
    EXPECT_EQ(b->Selection(), (TGridRect{2, 5, 2 + width - 1, 7})) << k.what;
    EXPECT_EQ(dropped, b->Selection()) << k.what;
    EXPECT_EQ(a->RowCount(), k.sourceRows) << k.what;
    EXPECT_EQ(Row(a, 2), k.sourceRow2) << k.what;
    EXPECT_FALSE(winsys::Dragging());
    for (TArrowWindow* m : {b->ArrowWindow(arrLeft), b->ArrowWindow(arrUp), b->ArrowWindow(arrDown)})
      EXPECT_FALSE(m->Visible()) << k.what;
  }
}

// Wide (Unicode) cells between 8-bit ones, dragged to another grid: every cell arrives whole (wide
// where the code page lacks one of its characters, 8-bit where it holds them all), the cells after a
// wide one too; dragged to another program, its UTF-8 text carries every character; a Unicode text
// another program drops goes in the same way.
TEST_F(GridDragDrop, WideCellsCrossWholeToGridsAndOtherPrograms) {
  // The middle column wide in the source; the others 8-bit.
  const std::vector<std::vector<std::string>> table = {
      {"one", "Abc", "x y"},      // Latin letters: a stored form with zero bytes in it
      {"Ж8", "Жук", ""},          // Cyrillic: the code page holds it
      {"", "中文", "z"},          // CJK
      {"-1", "😀", "w\\"},        // above U+FFFF
      {"2,5", "Tank 中文 12 😀 ", "last"},  // mixed with digits and blanks
  };
  auto fill = [&](TAdvStringGrid* g) {
    for (std::size_t r = 0; r < table.size(); ++r)
      for (std::size_t c = 0; c < 3; ++c) {
        const std::string& t = table[r][c];
        g->SetCells(1 + static_cast<int>(c), 1 + static_cast<int>(r), c == 1 ? EncodeWideStr(Utf8ToWide(t)) : Utf8ToAnsi(t));
      }
  };
  auto lacks = [](const std::string& utf8) { return AnsiToWide(Utf8ToAnsi(utf8)) != Utf8ToWide(utf8); };
  auto expectTable = [&](TAdvStringGrid* g, int c0, int r0, const std::string& what) {
    for (std::size_t r = 0; r < table.size(); ++r)
      for (std::size_t c = 0; c < 3; ++c) {
        const AnsiString cell = g->Cells(c0 + static_cast<int>(c), r0 + static_cast<int>(r));
        EXPECT_EQ(office::CellTextToUtf8(cell), table[r][c]) << what << " " << c << "," << r;
        EXPECT_EQ(IsEncodedWideStr(cell), lacks(table[r][c])) << what << " " << c << "," << r;
      }
  };

  TAdvStringGrid* a = Filled(100, 5, 8);
  TAdvStringGrid* b = Filled(500, 5, 8);
  fill(a);
  a->GetDragDropSettings()->SetOleDropSource(true);
  b->GetDragDropSettings()->SetOleDropTarget(true);
  a->SetSelection(TGridRect{1, 1, 3, 5});
  Pump();
  DragOnto(a, 1, 1, b, 1, 2, true);
  expectTable(b, 1, 2, "grid to grid");
  EXPECT_EQ(Row(b, 7), "c0r7|c1r7|c2r7|c3r7|c4r7") << "nothing past the table";

  // Another program takes the UTF-8 text, with LF line ends.
  winsys::HeadlessBackend::DesktopPeer peer;
  peer.rect = RECT(1000, 0, 1300, 400);
  peer.accepts = {"UTF8_STRING"};
  peer.rule = [](DWORD, DWORD) -> DWORD { return DROPEFFECT_COPY; };
  winsys::Headless()->SetDesktopPeer(peer);
  DragFrom(a, 1, 1, {MoveStep(TPoint(1100, 200)), MoveStep(TPoint(1110, 200)), ReleaseStep(TPoint(1110, 200))});
  Pump();
  std::string expected;
  for (const auto& row : table) expected += row[0] + "\t" + row[1] + "\t" + row[2] + "\n";
  ASSERT_NE(winsys::Headless()->Peer(), nullptr);
  EXPECT_EQ(winsys::Headless()->Peer()->dropped,
            (std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", expected}}));

  // That text dropped back by another program: the same cells.
  TAdvStringGrid* c = Filled(100, 5, 8);
  c->GetDragDropSettings()->SetOleDropTarget(true);
  winsys::headless::DropTextFromDesktop(Mid(c, 1, 1), expected);
  expectTable(c, 1, 1, "from another program");
  winsys::headless::DropTextFromDesktop(Mid(c, 2, 7), "Tank 中文 Жук 😀\tЖук");
  EXPECT_EQ(office::CellTextToUtf8(c->Cells(2, 7)), "Tank 中文 Жук 😀");
  EXPECT_TRUE(IsEncodedWideStr(c->Cells(2, 7)));
  EXPECT_EQ(c->Cells(3, 7), Utf8ToAnsi("Жук"));
  // A text that starts with "|\\" is its characters, not a wide cell's stored form.
  winsys::headless::DropTextFromDesktop(Mid(c, 1, 6), "|\\0041\t|\\d+|\t|\\");
  EXPECT_EQ(c->Cells(1, 6), EncodeWideStr(u"|\\0041"));
  EXPECT_EQ(c->Cells(2, 6), EncodeWideStr(u"|\\d+|"));
  EXPECT_EQ(c->Cells(3, 6), EncodeWideStr(u"|\\"));
}

TEST_F(GridDragDrop, WithinOneGridRemovedRowsAreTheOnesThatMovedDown) {
  TAdvStringGrid* g = Filled(100, 3, 8);
  AddOption(g, goRowSelect);
  g->GetDragDropSettings()->SetOleDropSource(true);
  g->GetDragDropSettings()->SetOleDropTarget(true);
  g->GetDragDropSettings()->SetOleInsertRows(true);
  g->GetDragDropSettings()->SetOleRemoveRows(true);
  g->SetSelection(TGridRect{1, 5, 2, 6});
  Pump();
  // Rows 5 and 6 dropped at row 2: inserted there, and the source rows, now 7 and 8, removed.
  DragOnto(g, 1, 5, g, 1, 2);
  EXPECT_EQ(g->RowCount(), 8);
  std::vector<std::string> rows;
  for (int r = 1; r < g->RowCount(); ++r) rows.push_back(Row(g, r));
  EXPECT_EQ(rows, (std::vector<std::string>{"c0r1|c1r1|c2r1", "|c1r5|c2r5", "|c1r6|c2r6", "c0r2|c1r2|c2r2",
                                            "c0r3|c1r3|c2r3", "c0r4|c1r4|c2r4", "c0r7|c1r7|c2r7"}));
}

TEST_F(GridDragDrop, AColumnDragShowsTheColumnArrowsAndReachesOnOleDropCol) {
  TAdvStringGrid* a = Filled(100);
  TAdvStringGrid* b = Filled(500);
  a->SetEnhRowColMove(false);
  a->GetDragDropSettings()->SetOleDropSource(true);
  a->GetDragDropSettings()->SetOleColumnDragDrop(true);
  a->GetDragDropSettings()->SetShowCells(false);
  b->GetDragDropSettings()->SetOleDropTarget(true);
  std::vector<int> dropCol;
  b->OnOleDropCol = [&](TObject* s, int r, int c, int col) {
    EXPECT_EQ(s, b);
    dropCol = {r, c, col};
  };
  int stops = 0;
  a->OnOleDragStop = [&](TObject*, int) { ++stops; };
  bool buttonShown = false, arrowsShown = false, overCellsRefused = false;
  TPoint downAt, upAt;
  DragFrom(a, 2, 0,
           {MoveStep(Mid(b, 3, 2)),
            [&] { overCellsRefused = !b->ArrowWindow(arrDown)->Visible() && !b->ArrowWindow(arrLeft)->Visible(); },
            MoveStep(Mid(b, 3, 0)),
            [&] {
              buttonShown = a->PopupButton()->Visible() && a->PopupButton()->Caption() == "c2r0";
              arrowsShown = b->ArrowWindow(arrDown)->Visible() && b->ArrowWindow(arrUp)->Visible();
              downAt = TPoint(b->ArrowWindow(arrDown)->Left(), b->ArrowWindow(arrDown)->Top());
              upAt = TPoint(b->ArrowWindow(arrUp)->Left(), b->ArrowWindow(arrUp)->Top());
            },
            ReleaseStep(Mid(b, 3, 0))});
  Pump();
  EXPECT_TRUE(overCellsRefused) << "a column goes only into the fixed rows";
  EXPECT_TRUE(buttonShown);
  EXPECT_TRUE(arrowsShown);
  const TRect cr = b->CellRect(3, 0);
  EXPECT_EQ(downAt, b->ClientToScreen(TPoint(cr.left, cr.top - 8)));
  EXPECT_EQ(upAt, b->ClientToScreen(TPoint(cr.left, cr.bottom)));
  EXPECT_EQ(dropCol, (std::vector<int>{0, 3, 2}));
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(a->PopupButton()->Visible());
  EXPECT_FALSE(b->ArrowWindow(arrDown)->Visible());
  EXPECT_FALSE(b->ArrowWindow(arrUp)->Visible());
}

TEST_F(GridDragDrop, EscCancelsWithoutDragStopAndTakesTheDraggedCellsAlong) {
  TAdvStringGrid* a = Filled(100);
  TAdvStringGrid* b = Filled(500);
  a->GetDragDropSettings()->SetOleDropSource(true);
  b->GetDragDropSettings()->SetOleDropTarget(true);
  int stops = 0;
  a->OnOleDragStop = [&](TObject*, int) { ++stops; };
  a->SetSelection(TGridRect{1, 1, 2, 2});
  Pump();
  bool imageShown = false, markerShown = false;
  RECT markerShape(0, 0, 0, 0);
  DragFrom(a, 1, 1,
           {MoveStep(Mid(b, 2, 3)), MoveStep(Mid(b, 2, 4)),
            [&] {
              // The dragged-cells window follows the cursor 4 pixels off.
              if (TForm* f = DraggedCells(a))
                imageShown = f->Visible() && f->Left() == Mid(b, 2, 4).x + 4 && f->Top() == Mid(b, 2, 4).y + 4;
              markerShown = b->ArrowWindow(arrLeft)->Visible();
              // The marker's window shows its arrow only, not the panel's whole rectangle.
              if (auto* n = winsys::Headless()->Native(b->ArrowWindow(arrLeft)->Handle()); n && n->shape)
                for (const RECT& r : *n->shape) UnionRect(&markerShape, &markerShape, &r);
            },
            [] { winsys::KeyEvent(VK_ESCAPE, true, false); }});
  winsys::KeyEvent(VK_ESCAPE, false, false);
  Pump();
  EXPECT_TRUE(imageShown);
  EXPECT_TRUE(markerShown);
  EXPECT_EQ(markerShape, RECT(0, 1, 8, 9));
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(Row(a, 1), "c0r1|c1r1|c2r1|c3r1|c4r1");
  EXPECT_EQ(Row(b, 4), "c0r4|c1r4|c2r4|c3r4|c4r4");
  EXPECT_FALSE(b->ArrowWindow(arrLeft)->Visible());
  EXPECT_EQ(DraggedCells(a), nullptr) << "the dragged-cells window is gone";
}

TEST_F(GridDragDrop, GridToEditDropsTheFirstLineAndClearsTheCell) {
  TAdvStringGrid* a = Filled(100);
  TForm* f = NewForm(300, 100);
  f->SetBounds(500, 100, 300, 100);
  auto* e = new TAdvEdit(f);
  e->SetParent(f);
  e->SetBounds(10, 10, 200, 21);
  e->SetText("x");
  e->SetOleDropTarget(true);
  f->Show();
  a->GetDragDropSettings()->SetOleDropSource(true);
  a->SetSelection(TGridRect{1, 1, 2, 2});
  Pump();
  const TPoint end = e->ClientToScreen(TPoint(150, 8));
  DragFrom(a, 1, 1, {MoveStep(end), ReleaseStep(end)});
  Pump();
  EXPECT_EQ(e->GetText(), "xc1r1\tc2r1");
  EXPECT_EQ(Row(a, 1), "c0r1|||c3r1|c4r1");
  EXPECT_EQ(Row(a, 2), "c0r2|||c3r2|c4r2");
}

TEST_F(GridDragDrop, RichTextGoesIntoTheCellOnlyWhileTheSwitchIsOn) {
  for (bool rtf : {false, true}) {
    TAdvStringGrid* a = Filled(100);
    TAdvStringGrid* b = Filled(500);
    a->GetDragDropSettings()->SetOleDropSource(true);
    a->GetDragDropSettings()->SetOleCopyAlways(true);
    b->GetDragDropSettings()->SetOleDropTarget(true);
    b->GetDragDropSettings()->SetOleDropRTF(rtf);
    EXPECT_EQ(asgdd::Unit().RTFAware(), rtf);
    a->SetSelection(TGridRect{1, 1, 2, 1});
    Pump();
    // The drag carries the cells as text and, as rich text, the cell it started on.
    DragOnto(a, 2, 1, b, 1, 3);
    EXPECT_EQ(Row(b, 3), rtf ? "c0r3|c2r1|c2r3|c3r3|c4r3" : "c0r3|c1r1|c2r1|c3r3|c4r3") << rtf;
  }
}

TEST_F(GridDragDrop, FilesFromOtherProgramsLoadByTheirExtensionAndTextPastes) {
  TAdvStringGrid* g = Filled(100, 3, 4);
  g->GetDragDropSettings()->SetOleDropTarget(true);
  // Text pastes at the cell under the mouse; nothing over the header row.
  winsys::headless::DropTextFromDesktop(Mid(g, 1, 2), "p\tq\r\nr");
  EXPECT_EQ(Row(g, 2), "c0r2|p|q");
  EXPECT_EQ(g->Cells(1, 3), "r");
  g->SetCells(1, 0, "head");
  winsys::headless::DropTextFromDesktop(Mid(g, 1, 0), "z");
  EXPECT_EQ(g->Cells(1, 0), "head");
  const std::string dir = ::testing::TempDir();
  struct Case {
    std::vector<std::string> names;
    bool loads;
  } cases[] = {
      {{dir + "DATA.CSV"}, true},      {{dir + "data.csv.bak"}, false},
      {{dir + "notes.txt"}, false},    {{dir + "old.csv/notes.txt"}, false},
      {{dir + "a.csv", dir + "b.csv"}, false},
  };
  std::filesystem::create_directories(dir + "old.csv");
  for (const Case& k : cases)
    for (const std::string& n : k.names) gridtest::WriteOs(n, "x,y\n1,2\n");
  std::vector<std::string> asked;
  g->OnOleDropFile = [&](TObject*, int, int, AnsiString name, bool&) { asked.push_back(name); };
  for (const Case& k : cases) {
    g->SetCells(1, 1, "kept");
    winsys::headless::DropFilesFromDesktop(Mid(g, 1, 1), k.names);
    EXPECT_EQ(g->Cells(1, 1), k.loads ? "2" : "kept") << k.names[0];
    EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
  }
  EXPECT_EQ(asked.size(), 4u) << "asked once for each single file";
  // OnOleDropFile may refuse.
  g->SetCells(1, 1, "kept");
  g->OnOleDropFile = [&](TObject*, int, int, AnsiString, bool& allow) { allow = false; };
  winsys::headless::DropFilesFromDesktop(Mid(g, 1, 1), {dir + "DATA.CSV"});
  EXPECT_EQ(g->Cells(1, 1), "kept");
  EXPECT_EQ(TGridDropTarget::DroppedFileKind("Book.XLSX"), 2);
  EXPECT_EQ(TGridDropTarget::DroppedFileKind("book.xls"), 2);
  EXPECT_EQ(TGridDropTarget::DroppedFileKind("book.xlsm"), 0);
  EXPECT_EQ(TGridDropTarget::DroppedFileKind("csv"), 0);
}

TEST_F(GridDragDrop, MarkersAndScrollingFollowThePointer) {
  TAdvStringGrid* g = Filled(100, 12, 30, 210);  // 7 whole columns and 10 whole rows show
  OlePtr<TGridDropTarget> t(new TGridDropTarget(g));
  auto over = [&](int c, int r, asgdd::TDropFormats formats = asgdd::TDropFormats() << dragdrop::dfText) {
    const TRect cr = g->CellRect(c, r);  // a partly shown cell too
    const TPoint p = g->ClientToScreen(TPoint(cr.left + 3, cr.top + 3));
    bool allow = true;
    t->DragMouseMove(POINT(p.x, p.y), allow, formats);
    return allow;
  };
  // The arrow sits 10 pixels left of the cell's top left corner.
  EXPECT_TRUE(over(3, 4));
  const TRect cr = g->CellRect(3, 4);
  EXPECT_EQ(TPoint(g->ArrowWindow(arrLeft)->Left(), g->ArrowWindow(arrLeft)->Top()),
            g->ClientToScreen(TPoint(cr.left - 10, cr.top)));
  EXPECT_TRUE(g->ArrowWindow(arrLeft)->Visible());
  // With OleEntireRows at the first normal column.
  g->GetDragDropSettings()->SetOleEntireRows(true);
  EXPECT_TRUE(over(3, 4));
  EXPECT_EQ(g->ArrowWindow(arrLeft)->Left(), g->ClientToScreen(TPoint(g->CellRect(1, 4).left - 10, 0)).x);
  g->GetDragDropSettings()->SetOleEntireRows(false);

  // Down: a pointer on the partly shown row below scrolls one row each time.
  const int lastRow = g->TopRow() + g->VisibleRowCount();
  EXPECT_TRUE(over(2, lastRow));
  EXPECT_EQ(g->TopRow(), 2);
  // Up: the header row of a scrolled grid scrolls back one row and shows no marker.
  EXPECT_FALSE(over(2, 0));
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
  EXPECT_FALSE(over(2, 0));
  EXPECT_EQ(g->TopRow(), 1) << "not beyond the fixed rows";

  // Sideways once per tick of the grid's 500 ms timer.
  const int lastCol = g->LeftCol() + g->VisibleColCount();
  const int tick0 = g->LeftCol();
  over(lastCol, 3);
  over(lastCol + 1, 3);
  EXPECT_EQ(g->LeftCol(), tick0 + 1) << "one column in one tick";
  winsys::AdvanceClock(500);
  Pump();
  over(g->LeftCol() + g->VisibleColCount(), 3);
  EXPECT_EQ(g->LeftCol(), tick0 + 2);
  winsys::AdvanceClock(500);
  Pump();
  over(0, 3);
  EXPECT_EQ(g->LeftCol(), tick0 + 1) << "the fixed column scrolls back";

  // A column drag: only in the fixed rows, not over the fixed columns; OnOleDragOver has the last word.
  const asgdd::TDropFormats col = asgdd::TDropFormats() << dragdrop::dfCol;
  EXPECT_FALSE(over(3, 2, col));
  EXPECT_FALSE(over(0, 0, col));
  EXPECT_TRUE(over(3, 0, col));
  EXPECT_TRUE(g->ArrowWindow(arrUp)->Visible() && g->ArrowWindow(arrDown)->Visible());
  g->OnOleDragOver = [](TObject*, int, int c, bool& allow) { allow = allow && c != 4; };
  EXPECT_FALSE(over(4, 0, col));
  EXPECT_FALSE(g->ArrowWindow(arrUp)->Visible() || g->ArrowWindow(arrDown)->Visible());
  t->DragMouseLeave();
  EXPECT_FALSE(g->ArrowWindow(arrLeft)->Visible());
}

TEST_F(GridDragDrop, ShowcaseMidDrag) {
  TAdvStringGrid* g = Filled(100, 6, 9);
  g->GetDragDropSettings()->SetOleDropSource(true);
  g->GetDragDropSettings()->SetOleDropTarget(true);
  g->SetSelection(TGridRect{1, 1, 2, 2});
  Pump();
  int shown = 0;
  COLORREF marker = 0;
  DragFrom(g, 1, 1,
           {MoveStep(Mid(g, 3, 5)), MoveStep(Mid(g, 3, 6)),
            [&] {
              winsys::ProcessPending();
              TArrowWindow* left = g->ArrowWindow(arrLeft);
              marker = PixelAt(left, 5, 5);
              shown = SaveScreenPng(form, {left, DraggedCells(g)}, PngPath("grid_drag_drop.png"));
            },
            [] { winsys::KeyEvent(VK_ESCAPE, true, false); }});
  winsys::KeyEvent(VK_ESCAPE, false, false);
  Pump();
  EXPECT_EQ(shown, 2) << "the arrow and the dragged cells";
  EXPECT_EQ(marker, RGBOf(g->GetArrowColor())) << "the arrow is drawn in the grid's arrow colour";
}

TEST_F(GridDragDrop, TheTargetFollowsTheSwitchAndTheAcceptFlagsComeAtLoaded) {
  struct LoadedGrid : TAdvStringGrid {
    using TAdvStringGrid::TAdvStringGrid;
    using TAdvStringGrid::Loaded;
  };
  auto* g = NewGrid<LoadedGrid>(3, 4);
  g->GetNavigation()->SetAllowClipboardAlways(true);
  EXPECT_FALSE(winsys::RegisteredDropTarget(g->Handle()));
  g->GetDragDropSettings()->SetOleDropTarget(true);
  OlePtr<IDropTarget> t = winsys::RegisteredDropTarget(g->Handle());
  ASSERT_TRUE(t);
  // Recreating the window keeps the target.
  g->RecreateWnd();
  Pump();
  EXPECT_EQ(winsys::RegisteredDropTarget(g->Handle()), t);
  // The accept flags are copied when the grid is loaded.
  g->GetDragDropSettings()->SetOleAcceptText(false);
  winsys::headless::DropTextFromDesktop(Mid(g, 1, 1), "a");
  EXPECT_EQ(g->Cells(1, 1), "a") << "not before Loaded";
  g->Loaded();
  winsys::headless::DropTextFromDesktop(Mid(g, 1, 2), "b");
  EXPECT_EQ(g->Cells(1, 2), "");
  g->GetDragDropSettings()->SetOleDropTarget(false);
  EXPECT_FALSE(winsys::RegisteredDropTarget(g->Handle()));
}

}  // namespace

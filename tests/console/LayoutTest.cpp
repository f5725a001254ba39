// The main window's own layout: the accounting table's columns, rows and fitted font, and the
// volume bars' group boxes sharing out the window's size.
#include <map>

#include "ConsoleFixture.h"

namespace {

class Layout : public ConsoleTest {
 protected:
  static TAdvStringGrid* Table() { return MainForm->SmallTableInfo; }
  static std::vector<int> Widths() {
    std::vector<int> w;
    for (int c = 0; c < 12; ++c) w.push_back(Table()->ColWidths(c));
    return w;
  }
  static std::vector<int> Heights() {
    std::vector<int> h;
    for (int r = 0; r < 9; ++r) h.push_back(Table()->RowHeights(r));
    return h;
  }
  static void TableSize(int w, int h) { Table()->SetBounds(Table()->Left(), Table()->Top(), w, h); }
  static TRect Box(int c) { return MainForm->VisualBox(c)->BoundsRect(); }
  // Width of a text in the table's font now, as the measuring label gives it.
  static int TextWidth(const AnsiString& text) {
    MainForm->LenghtControl->Font()->Assign(Table()->Font());
    MainForm->LenghtControl->SetCaption(text);
    return MainForm->LenghtControl->Width();
  }
};

TEST_F(Layout, AccountingTableSharesAtStartUpAndOnResize) {
  StartConsole();
  TableSize(829, 547);
  MainForm->ShareOutAccountingTable(true);
  EXPECT_EQ(Widths(), (std::vector<int>{82, 82, 82, 82, 82, 82, 41, 41, 41, 41, 82, 87}));
  EXPECT_EQ(Heights(), (std::vector<int>{63, 60, 60, 60, 60, 60, 60, 60, 60}));
  MainForm->FormResize(nullptr);
  EXPECT_EQ(Widths(), (std::vector<int>{107, 82, 74, 74, 74, 82, 41, 41, 41, 41, 82, 86}));
  EXPECT_EQ(Heights(), (std::vector<int>{23, 65, 65, 65, 65, 65, 65, 65, 65}));
  // Widths that add up exactly are kept; rows of 99 leave 9 pixels, row 0 takes 8 of them.
  TableSize(1003, 903);
  MainForm->ShareOutAccountingTable(true);
  EXPECT_EQ(Widths(), (std::vector<int>{100, 100, 100, 100, 100, 100, 50, 50, 50, 50, 100, 100}));
  EXPECT_EQ(Heights(), (std::vector<int>{107, 99, 99, 99, 99, 99, 99, 99, 99}));
}

TEST_F(Layout, TheFontShrinksUntilEveryTextFits) {
  StartConsole();
  TableSize(829, 547);
  MainForm->FormResize(nullptr);
  const int titlesOnly = Table()->Font()->GetSize();
  EXPECT_LE(titlesOnly, 15);
  Table()->SetCellEx(11, 3, "нет сигнала (123)"_a);
  MainForm->FormResize(nullptr);
  const int size = Table()->Font()->GetSize();
  EXPECT_LT(size, titlesOnly);
  // Every column fits at the size found and the next size up fails one of them.
  auto allFit = [] {
    for (int c = 0; c < 12; ++c)
      for (int r = 0; r < 9; ++r)
        if (Table()->ColWidths(c) < TextWidth(Table()->GetCellEx(c, r)) + 5) return false;
    return true;
  };
  EXPECT_TRUE(allFit());
  Table()->Font()->SetSize(size + 1);
  EXPECT_FALSE(allFit());
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 9; ++r) {
      TCellProperties* p = Table()->GetCellProperties(c, r);
      EXPECT_EQ(p->GetFontSize(), size) << c << "," << r;
      EXPECT_EQ(p->GetAlignment(), taCenter) << c << "," << r;
    }
}

TEST_F(Layout, ATinyTableStopsAt6Points) {
  StartConsole();
  TableSize(60, 40);
  MainForm->FormResize(nullptr);
  EXPECT_EQ(Table()->Font()->GetSize(), 6);
  EXPECT_EQ(Table()->GetCellProperties(0, 0)->GetFontSize(), 6);
}

// The page "Графики" stays disabled: its tab writes the caption in the system's grey text colour on
// the tabs' lime, where an enabled tab that is not active writes black.
TEST_F(Layout, EveryTitleOfTheSummaryAndDetailedTablesFitsItsRow) {
  // Titles wrapped into their columns ("Адрес датчика", "Плотность жидк") show every line.
  StartConsole();
  std::vector<TAdvStringGrid*> tables{MainForm->SystemSvodGrid};
  for (int c = 0; c < 8; ++c) tables.push_back(MainForm->ChannelGrid(c));
  for (TAdvStringGrid* t : tables)
    for (int col = 0; col < t->GetColCountEx(); ++col)
      EXPECT_LE(t->GetCellTextSize(col, 0, true).y, t->RowHeights(0))
          << AnsiToUtf8(t->Name()) << " " << AnsiToUtf8(t->GetCellEx(col, 0));
}

TEST_F(Layout, TheDisabledChartsTabWritesItsCaptionInGreyText) {
  StartConsole();
  ASSERT_FALSE(MainForm->AdvTabSheet3->GetEnabled());
  MainForm->Invalidate();
  Pump();
  HWND h = MainForm->Handle();
  RECT wr;
  GetWindowRect(h, &wr);
  TAdvPageControl* pages = MainForm->AdvPageControl1;
  auto colours = [&](int page) {
    const TRect r = pages->TabRectEx(page);
    std::map<COLORREF, int> seen;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) {
        const TPoint p = pages->ClientToScreen(TPoint(x, y));
        ++seen[WindowPixel(h, p.x - wr.left, p.y - wr.top)];
      }
    return seen;
  };
  const COLORREF lime = RGB(0, 255, 0), grey = ColorToRGB(clGrayText), black = RGB(0, 0, 0);
  std::map<COLORREF, int> charts = colours(2), channels = colours(1);
  EXPECT_GT(charts[lime], charts[grey]);
  EXPECT_GT(charts[grey], 20) << "the caption in grey";
  EXPECT_EQ(charts.count(black), 0u);
  EXPECT_GT(channels[black], 20) << "the caption in black";
  EXPECT_EQ(channels.count(grey), 0u);
}

TEST_F(Layout, EveryChannelTableKeepsItsMarginsOnItsSheetAsTheWindowGrows) {
  // The channel sheets lie on a page that is not shown at start: their tables still follow the
  // window, so each keeps the margins of the form and its scroll bars stay in sight.
  StartConsole();
  MainForm->SetWindowState(wsNormal);
  MainForm->SetBounds(0, 0, 1024, 740);
  Pump();
  MainForm->AdvPageControl1->SetActivePageIndex(1);
  Pump();
  for (int c = 0; c < 8; ++c) {
    TAdvStringGrid* grid = MainForm->ChannelGrid(c);
    const TRect sheet = grid->Parent()->ClientRect(), table = grid->BoundsRect();
    EXPECT_EQ(table.TopLeft(), TPoint(3, 8)) << c;
    EXPECT_EQ(sheet.right - table.right, 837 - 829) << c;
    EXPECT_EQ(sheet.bottom - table.bottom, 536 - 506) << c;
    EXPECT_GT(table.Width(), 826) << c << ": grew with the window";
  }
}

TEST_F(Layout, GroupBoxesShareOutTheWindowsGrowth) {
  StartConsole();
  MainForm->SetWindowState(wsNormal);
  MainForm->SetBounds(0, 0, 875, 684);
  Pump();
  TRect before[8];
  for (int c = 0; c < 8; ++c) before[c] = Box(c);
  MainForm->SetBounds(0, 0, 1075, 784);
  Pump();
  for (int c = 0; c < 8; ++c) {
    const TRect now = Box(c);
    EXPECT_EQ(now.Width(), before[c].Width() + 50) << c;
    EXPECT_EQ(now.Height(), before[c].Height() + 50) << c;
    EXPECT_EQ(now.left, before[c].left + (c % 4) * 50) << c;
    EXPECT_EQ(now.top, before[c].top + (c >= 4 ? 50 : 0)) << c;
  }
  EXPECT_EQ(MainForm->LastFormWidth, 1075);
  EXPECT_EQ(MainForm->LastFormHeight, 784);
  // Three pixels give no box anything, and are not carried over to the next three.
  for (int c = 0; c < 8; ++c) before[c] = Box(c);
  MainForm->SetBounds(0, 0, 1078, 785);
  Pump();
  MainForm->SetBounds(0, 0, 1081, 786);
  Pump();
  for (int c = 0; c < 8; ++c) EXPECT_EQ(Box(c), before[c]) << c;
  EXPECT_EQ(MainForm->LastFormWidth, 1081);
  // Shrinking shares out the same way, toward zero.
  MainForm->SetBounds(0, 0, 1073, 780);
  Pump();
  for (int c = 0; c < 8; ++c) {
    EXPECT_EQ(Box(c).Width(), before[c].Width() - 2) << c;
    EXPECT_EQ(Box(c).Height(), before[c].Height() - 3) << c;
  }
}

}  // namespace

// Grid printing laid out on pages of 254 pixels per inch, where one page unit (a tenth of a
// millimetre) is one pixel and page point (x, y) is pixel (x, -y): row heights, cell lines, text
// places, header texts and page labels, bands, fitting, breaks, repeated rows, the jobs and their
// page ranges, selected-only runs, and the mended faults.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "platform/forms/Printers.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "tests/TestPictures.h"
#include "tests/widgets/grid/GridFixture.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// A white page of w x h units.
class Page {
 public:
  Page(int w, int h) {
    bmp.SetSize(w, h);
    c = bmp.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect(0, 0, w, h));
    SetDCResolution(c->Handle(), 254, 254);
  }
  // Whether page point (x, y) is dark.
  bool Ink(int x, int y) {
    const COLORREF p = GetPixel(c->Handle(), x, -y);
    return GetRValue(p) < 160 && GetGValue(p) < 160 && GetBValue(p) < 160;
  }
  bool InkIn(int left, int top, int right, int bottom) {
    for (int y = top; y > bottom; --y)
      for (int x = left; x < right; ++x)
        if (Ink(x, y)) return true;
    return false;
  }
  // x of the leftmost and rightmost ink in a band of the page; -1 when none.
  std::pair<int, int> InkSpan(int left, int top, int right, int bottom) {
    int lo = -1, hi = -1;
    for (int x = left; x < right; ++x)
      for (int y = top; y > bottom; --y)
        if (Ink(x, y)) {
          if (lo < 0) lo = x;
          hi = x;
          break;
        }
    return {lo, hi};
  }
  TBitmap bmp;
  TCanvas* c;
};

// A printer whose default media is a page of the given size (A4 when none).
class FakeSpooler : public TPrintSpooler {
 public:
  std::vector<std::string> Printers() override { return {"Office"}; }
  std::string DefaultPrinter() override { return "Office"; }
  bool DefaultMedia(const std::string&, int& w, int& l) override {
    w = width;
    l = length;
    return width > 0;
  }
  int Submit(const std::string&, const std::string&, const std::string& name, std::string&) override {
    jobs.push_back(name);
    return static_cast<int>(jobs.size());
  }
  std::vector<std::string> jobs;
  int width = 0, length = 0;  // hundredths of a millimetre
};

class GridPrint : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    auto s = std::make_unique<FakeSpooler>();
    spooler = s.get();
    old = SetPrinter(std::make_unique<TPrinter>(std::move(s)));
  }
  void TearDown() override {
    SetPrinter(std::move(old));
    GridTest::TearDown();
  }
  // The printer's page: w x h page units, as the preview lays it out.
  void PrinterPage(int w, int h) {
    spooler->width = 10 * w;
    spooler->length = 10 * h;
    Printer()->SetPrinterIndex(0);  // forgets the page read before
  }
  // A grid of c x r cells "c<col>r<row>", 40 x 20 screen pixels, printed with 10-point text,
  // screen widths (no measuring) and no lines unless a test asks.
  TAdvStringGrid* Grid(int c, int r) {
    // The grid of a previous table case may still paint: its handlers go.
    if (g) {
      g->OnCustomCellDraw = nullptr;
      g->OnPrintPage = nullptr;
      g->OnPrintPageDone = nullptr;
      g->OnPrintNewPage = nullptr;
      g->OnPrintStart = nullptr;
      g->OnGetAlignment = nullptr;
      g->OnFitToPage = nullptr;
      g->OnPrintSetRowHeight = nullptr;
    }
    g = NewGrid<TAdvStringGrid>(c, r);
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    for (int x = 0; x < c; ++x)
      for (int y = 0; y < r; ++y) g->SetCellEx(x, y, "c" + IntToStr(x) + "r" + IntToStr(y));
    ps = g->GetPrintSettings();
    ps->GetFont()->SetSize(10);
    ps->SetUseDisplayFont(false);
    ps->SetNoAutoSize(true);
    ps->SetBorders(pbNoborder);
    ps->SetCentered(false);
    return g;
  }
  // The line gap of a 10-point font on a page.
  int LineGap() {
    Page p(10, 10);
    SetMapMode(p.c->Handle(), MM_LOMETRIC);
    p.c->Font()->SetSize(10);
    p.c->Font()->SetHeight(-35);
    const int h = std::abs(p.c->TextHeight("gh"));
    SetMapMode(p.c->Handle(), MM_TEXT);
    return h / 8;
  }
  // Print width of a column of 40 screen pixels: (40 - 4) x 254 / 96, rounded.
  static constexpr int kWidth = 95;
  TAdvStringGrid* g = nullptr;
  TPrintSettings* ps = nullptr;
  FakeSpooler* spooler = nullptr;
  std::unique_ptr<TPrinter> old;
};

TEST_F(GridPrint, FontSizesMapToPageUnitsAndBack) {
  Grid(2, 2);
  EXPECT_EQ(g->MapFontHeight(10), -35);
  EXPECT_EQ(g->MapFontHeight(72), -254);
  EXPECT_EQ(TAdvStringGrid::MapFontSize(35), 9);
  EXPECT_EQ(TAdvStringGrid::MapFontSize(254), 72);
  // FixedInSelection stays with its own settings.
  TPrintSettings other(g);
  other.SetFixedInSelection(true);
  other.SetLeftSize(77);
  ps->Assign(&other);
  EXPECT_EQ(ps->GetLeftSize(), 77);
  EXPECT_FALSE(ps->GetFixedInSelection());
}

TEST_F(GridPrint, SelectedOnlyRunsPrintTheSelectedRowsAndColumns) {
  struct Case {
    const char* name;
    bool disjunctRows, disjunctCols, persistent, fixedInSelection;
    std::set<int> rows, cols;
  };
  const Case cases[] = {
      {"rectangle", false, false, false, false, {2, 3}, {1, 2}},
      {"rectangle with the fixed cells", false, false, false, true, {0, 2, 3}, {0, 1, 2}},
      {"disjunct rows and columns", true, true, false, false, {2, 4}, {3}},
      {"disjunct rows kept by real row", true, false, true, false, {3}, {1, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Grid(4, 6);
    g->SetFixedRowsEx(1);
    g->SetFixedColsEx(1);
    g->GetMouseActions()->SetDisjunctRowSelect(k.disjunctRows);
    g->GetMouseActions()->SetDisjunctColSelect(k.disjunctCols);
    g->GetMouseActions()->SetRowSelectPersistent(k.persistent);
    ps->SetFixedInSelection(k.fixedInSelection);
    g->SetSelection(TGridRect(1, 2, 2, 3));
    if (k.persistent) {
      g->HideRow(2);             // display row 3 is real row 4 now
      g->SetRowSelect(4, true);  // a real row
    } else if (k.disjunctRows) {
      g->SetRowSelect(2, true);
      g->SetRowSelect(4, true);
    }
    if (k.disjunctCols) g->SetColSelect(3, true);
    std::set<int> rows, cols;
    for (int r = 0; r < g->RowCount(); ++r)
      if (g->IsPrintableRow(r, true)) rows.insert(r);
    for (int c = 0; c < g->ColCount(); ++c)
      if (g->IsPrintableCol(c, true)) cols.insert(c);
    EXPECT_EQ(rows, k.rows);
    EXPECT_EQ(cols, k.cols);
    EXPECT_TRUE(g->IsPrintableRow(0, false) && g->IsPrintableCol(0, false));
  }
}

TEST_F(GridPrint, SelectedRowsRunPrintsOnlyThoseRows) {
  Grid(3, 6);
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(1, true);
  g->SetRowSelect(4, true);
  std::set<int> printed;
  g->OnCustomCellDraw = [&](TObject*, TCanvas*, int, int r, TGridDrawState, TRect, bool printing) {
    if (printing) printed.insert(r);
  };
  Page p(1500, 1500);
  g->PrintPreviewSelectedRows(p.c, TRect(0, 0, 1500, 1500));
  EXPECT_EQ(printed, (std::set<int>{1, 4}));
  printed.clear();
  g->PrintPreview(p.c, TRect(0, 0, 1500, 1500));
  EXPECT_EQ(printed.size(), 6u);
}

// Row heights: 2 x line gap + h + h div 8 + RowSpacing, drawn or not; a negative h counts as 0.
TEST_F(GridPrint, RowHeightAddsLineGapsAndAnEighth) {
  const int lg = LineGap();
  struct Case {
    bool fixedHeight;
    int height, spacing, screenRow;
    int expected;
  };
  const Case cases[] = {
      {true, 40, 0, 20, 2 * lg + 40 + 5},
      {true, 40, 7, 20, 2 * lg + 40 + 5 + 7},
      {false, 0, 0, 1, 2 * lg},  // (1 x 254 / 96) - 4 is negative: an empty row, not a huge one
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.height);
    Grid(2, 3);
    ps->SetUseFixedHeight(k.fixedHeight);
    ps->SetFixedHeight(k.height);
    ps->SetNoAutoSizeRow(!k.fixedHeight);
    ps->SetRowSpacing(k.spacing);
    for (int r = 0; r < 3; ++r) g->SetRowHeights(r, k.screenRow);
    std::vector<int> offsets;
    g->OnPrintPageDone = [&](TObject*, TCanvas*, int, int y, int, int, int) { offsets.push_back(y); };
    Page p(800, 1000);
    g->PrintDraw(p.c, TRect(0, 0, 800, 1000));
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0], -3 * k.expected);
  }
  EXPECT_EQ(lg, 5) << "a 10-point line is 40 to 47 units high";
}

TEST_F(GridPrint, CellLinesOfSingleBordersAndSpans) {
  Grid(3, 2);
  ps->SetBorders(pbSingle);
  ps->SetUseFixedHeight(true);
  ps->SetFixedHeight(40);
  g->MergeCells(0, 1, 2, 1);
  Page p(800, 600);
  g->PrintDraw(p.c, TRect(0, 0, 800, 600));
  const int col = kWidth + 20;  // each column with its spacing
  const int rh = 2 * LineGap() + 45;
  // Row 0: a line at every column's left, each right one pen width (2) left of the next column,
  // the grid's last column's right line on its edge.
  const int mid = -rh / 2;
  EXPECT_TRUE(p.InkIn(0, mid, 2, mid - 1));
  EXPECT_TRUE(p.InkIn(col - 3, mid, col - 1, mid - 1));
  EXPECT_TRUE(p.InkIn(3 * col - 1, mid, 3 * col + 1, mid - 1));
  EXPECT_FALSE(p.InkIn(3 * col + 2, mid, 3 * col + 10, mid - 1));
  EXPECT_FALSE(p.InkIn(3 * col - 8, mid, 3 * col - 3, mid - 1)) << "no inner right line on the last column";
  // Row 1: the merged cell spans two columns, so no line between them, but the top line runs over.
  const int mid1 = -rh - rh / 2;
  EXPECT_FALSE(p.InkIn(col - 3, mid1, col + 3, mid1 - 1));
  EXPECT_TRUE(p.InkIn(2 * col - 3, mid1, 2 * col + 3, mid1 - 1));
  EXPECT_TRUE(p.InkIn(col / 2, -rh + 1, col / 2 + 1, -rh - 2));
}

TEST_F(GridPrint, SingleLineTextStartsFourUnitsInAndAtTheTop) {
  struct Case {
    TAlignment align;
    TVAlignment valign;
  };
  for (const Case& k : {Case{taLeftJustify, vtaTop}, Case{taRightJustify, vtaBottom}}) {
    Grid(1, 1);
    g->SetCellEx(0, 0, "HHH");
    ps->SetUseFixedHeight(true);
    ps->SetFixedHeight(200);
    g->OnGetAlignment = [&](TObject*, int, int, TAlignment& h, TVAlignment& v) {
      h = k.align;
      v = k.valign;
    };
    Page p(600, 600);
    g->PrintDraw(p.c, TRect(0, 0, 600, 600));
    const auto span = p.InkSpan(0, 0, 300, -300);
    ASSERT_GE(span.first, 0);
    if (k.align == taLeftJustify) {
      EXPECT_GE(span.first, 4);
      EXPECT_LE(span.first, 12);
    } else {
      EXPECT_LE(span.second, kWidth + 20 - 4);
      EXPECT_GE(span.second, kWidth + 20 - 12);
    }
    // Even bottom-aligned, one line sits in the top part of a 200-unit-high cell.
    EXPECT_TRUE(p.InkIn(0, 0, 300, -60));
    EXPECT_FALSE(p.InkIn(0, -100, 300, -200));
  }
}

TEST_F(GridPrint, SeveralLinesBottomAlignedEndAtTheCellBottom) {
  Grid(1, 1);
  g->SetMultilinecells(true);
  g->SetCellEx(0, 0, "HH\rHH");
  g->SetWordWrapEx(false);  // word-wrapped text is laid out from the top
  ps->SetUseFixedHeight(true);
  ps->SetFixedHeight(300);
  g->OnGetAlignment = [&](TObject*, int, int, TAlignment&, TVAlignment& v) { v = vtaBottom; };
  Page p(600, 600);
  g->PrintDraw(p.c, TRect(0, 0, 600, 600));
  const int rh = 2 * LineGap() + 300 + 37;
  EXPECT_FALSE(p.InkIn(0, 0, 300, -rh / 2)) << "nothing in the top half";
  EXPECT_TRUE(p.InkIn(0, -rh + 60, 300, -rh));
}

TEST_F(GridPrint, HeaderSlotsTakeTheirItemsInOrder) {
  Grid(2, 2);
  ps->SetTime(ppTopLeft);
  ps->SetDate(ppTopLeft);
  ps->SetPageNr(ppBottomRight);
  ps->SetTitle(ppTopCenter);
  ps->SetTitleText("Title");
  ps->GetTitleLines()->SetText("one\ntwo\nthree");
  ps->GetFooterFont()->SetSize(10);
  Page p(1000, 800);
  g->PrintDraw(p.c, TRect(0, 0, 1000, 800));
  const TDateTime now = Now();
  const AnsiString left = g->GetPrintHeaderText(ppTopLeft);
  // The date was put in front of the time.
  EXPECT_EQ(left.substr(0, 10), FormatDateTime("dd/mm/yyyy", now));
  EXPECT_EQ(left.size(), 17u);
  EXPECT_EQ(left.back(), ' ');
  EXPECT_EQ(g->GetPrintHeaderText(ppBottomRight), "  1 ");
  EXPECT_EQ(g->GetPrintHeaderText(ppTopCenter), " Title");
  EXPECT_EQ(g->GetPrintHeaderText(ppNone), "");
  // The page number ends 20 units (plus RightSize, 0) left of the page's right edge; the title
  // lines 2 and 3 go below the title.
  const int footer = p.c->Handle() ? 0 : 0;
  (void)footer;
  const auto number = p.InkSpan(700, -650, 1000, -800);
  ASSERT_GE(number.second, 0);
  EXPECT_LE(number.second, 1000 - 20);
  EXPECT_GE(number.second, 1000 - 20 - 40);
  EXPECT_TRUE(p.InkIn(400, -40, 600, -120)) << "the second and third title lines";
}

TEST_F(GridPrint, PageLabelsCountPagesOrBands) {
  struct Case {
    const char* name;
    int columns, width, offset;
    std::vector<AnsiString> labels;
  };
  const Case cases[] = {
      {"one band", 1, 800, 0, {"1/5", "2/5", "3/5", "4/5", "5/5"}},
      {"offsets", 1, 800, 10, {"11/15", "12/15", "13/15", "14/15", "15/15"}},
      {"two bands", 4, 300, 0, {"1-1", "2-1", "3-1", "4-1", "5-1", "1-2", "2-2", "3-2", "4-2", "5-2"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Grid(k.columns, 5);
    ps->SetPageNr(ppBottomCenter);
    ps->SetPageNumberOffset(k.offset);
    ps->SetMaxPagesOffset(k.offset);
    g->OnPrintNewPage = [](TObject*, int, bool& np) { np = true; };
    std::vector<AnsiString> labels;
    int shown = 0;
    g->OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int page, int, int) {
      if (page == shown) labels.push_back(Trim(g->GetPrintHeaderText(ppBottomCenter)));
    };
    std::vector<int> pages;
    g->OnPrintPage = [&](TObject*, TCanvas*, int n, int, int) { pages.push_back(n); };
    Page p(k.width, 800);
    PrinterPage(k.width, 800);
    g->SetPreviewPage(1);
    g->PrintPreview(p.c, TRect(0, 0, k.width, 800));
    EXPECT_EQ(g->GetPrintPageCount(), static_cast<int>(k.labels.size()));
    // Every page drawn: the preview draws FromPage..ToPage of the grid.
    labels.clear();
    pages.clear();
    for (int n = 1; n <= g->GetPrintPageCount(); ++n) {
      shown = n;
      g->SetPreviewPage(n);
      g->PrintPreview(p.c, TRect(0, 0, k.width, 800));
    }
    EXPECT_EQ(labels, k.labels);
  }
}

TEST_F(GridPrint, ColumnsAreCutIntoBandsThatFitThePage) {
  struct Case {
    const char* name;
    int columns, screenWidth, page;
    bool centered;
    int leftSize;
    int pages, lastFirst, lastLast;
    int firstOffset;  // position of the last band's first column
  };
  const int col = kWidth + 20;
  const Case cases[] = {
      {"one band, not centred", 3, 40, 1000, false, 100, 1, 0, 2, 100},
      {"one band, centred", 2, 40, 1000, true, 0, 1, 0, 1, (1000 - 2 * col) / 2},
      {"bands of four", 6, 40, 500, false, 0, 2, 4, 5, 0},
      {"only the first column fits: one a band", 4, 200, 600, false, 0, 4, 3, 3, 0},
      // Wider than the page: at the left margin, not centred on the page.
      {"not even the first fits: one a band", 4, 300, 600, true, 100, 4, 3, 3, 100},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Grid(k.columns, 1);
    for (int c = 0; c < k.columns; ++c) g->SetColWidths(c, k.screenWidth);
    ps->SetCentered(k.centered);
    ps->SetLeftSize(k.leftSize);
    Page p(k.page, 400);
    PrinterPage(k.page, 400);
    g->PrintPreview(p.c, TRect(0, 0, k.page, 400));
    EXPECT_EQ(g->GetPrintPageCount(), k.pages);
    EXPECT_EQ(g->GetPrintBandFirst(), k.lastFirst);
    EXPECT_EQ(g->GetPrintBandLast(), k.lastLast);
    EXPECT_EQ(g->GetPrintColOffset(k.lastFirst), k.firstOffset);
  }
}

TEST_F(GridPrint, FitToPageScalesTheColumnWidths) {
  // Two columns of 95 + 20 on a page of 1000: scale (1000 - 40) / (230 - 40).
  const int fitted = static_cast<int>(95 * (960.0 / 190.0));
  struct Case {
    TFitToPage fit;
    bool allow;
    int page, expected;
  };
  const Case cases[] = {
      {fpNever, true, 1000, 95},   {fpAlways, true, 1000, fitted}, {fpGrow, true, 1000, fitted},
      {fpShrink, true, 1000, 95},  {fpCustom, true, 1000, 2 * 95}, {fpCustom, false, 1000, 95},
      {fpShrink, true, 180, static_cast<int>(95 * (140.0 / 190.0))}, {fpGrow, true, 180, 95},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.fit) * 10 + k.allow);
    Grid(2, 1);
    ps->SetFitToPage(k.fit);
    g->OnFitToPage = [&](TObject*, double& scale, bool& allow) {
      scale = 2;
      allow = k.allow;
    };
    Page p(k.page, 300);
    g->PrintDraw(p.c, TRect(0, 0, k.page, 300));
    EXPECT_EQ(g->GetPrintColWidth(0), k.expected);
    EXPECT_EQ(g->GetPrintColWidth(1), k.expected);
  }
}

TEST_F(GridPrint, PrintSetColumnWidthAndCellSpacing) {
  Grid(2, 1);
  ps->SetColumnSpacing(10);
  g->OnPrintSetColumnWidth = [](TObject*, int c, int& w) {
    if (c == 0) w = 300;
  };
  Page p(1000, 300);
  g->PrintDraw(p.c, TRect(0, 0, 1000, 300));
  EXPECT_EQ(g->GetPrintColOffset(1), 300 + 30);
  ps->SetUseFixedWidth(true);
  g->PrintDraw(p.c, TRect(0, 0, 1000, 300));
  EXPECT_EQ(g->GetPrintColOffset(1), 300) << "fixed widths drop the spacing";
}

TEST_F(GridPrint, PagesBreakBeforeATallLateRowAndWhereAsked) {
  Grid(1, 6);
  ps->SetUseFixedHeight(true);
  ps->SetFixedHeight(40);
  g->OnPrintSetRowHeight = [](TObject*, int, int&) {};
  // A tall row 4 does not fit under rows 0 to 3 on a page of 700.
  int calls = 0;
  std::vector<int> lastRows;
  g->OnPrintPageDone = [&](TObject*, TCanvas*, int last, int, int, int, int) { lastRows.push_back(last); };
  ps->SetUseFixedHeight(false);
  ps->SetNoAutoSize(true);
  g->OnPrintSetRowHeight = [&](TObject*, int r, int& h) {
    ++calls;
    h = r == 4 ? 500 : 40;
  };
  Page p(600, 700);
  PrinterPage(600, 700);
  g->PrintPreview(p.c, TRect(0, 0, 600, 700));
  EXPECT_EQ(g->GetPrintPageCount(), 2);
  EXPECT_EQ(lastRows, (std::vector<int>{4, 6}));
  EXPECT_LE(calls, 2 * 6 + 2) << "each row measured once a pass (the cache holds the last row)";
  // A forced break after row 1.
  lastRows.clear();
  g->OnPrintSetRowHeight = nullptr;
  ps->SetUseFixedHeight(true);
  g->OnPrintNewPage = [](TObject*, int r, bool& np) { np = r == 2; };
  g->PrintPreview(p.c, TRect(0, 0, 600, 700));
  EXPECT_EQ(g->GetPrintPageCount(), 2);
  EXPECT_EQ(lastRows, (std::vector<int>{2, 6}));
  // A break asked for after the last row adds no empty page.
  g->OnPrintNewPage = [](TObject*, int r, bool& np) { np = r == 6; };
  g->PrintPreview(p.c, TRect(0, 0, 600, 700));
  EXPECT_EQ(g->GetPrintPageCount(), 1);
}

TEST_F(GridPrint, FixedRowsAndColumnsRepeat) {
  Grid(6, 6);
  g->SetFixedRowsEx(1);
  g->SetFixedColsEx(1);
  g->SetCellEx(0, 0, "HEAD");
  ps->SetRepeatFixedRows(true);
  ps->SetRepeatFixedCols(true);
  g->OnPrintNewPage = [](TObject*, int r, bool& np) { np = r == 3; };
  std::map<int, std::vector<std::pair<int, int>>> cells;  // page -> (col, row)
  int page = 0;
  g->OnPrintPage = [&](TObject*, TCanvas*, int n, int, int) { page = n; };
  g->OnCustomCellDraw = [&](TObject*, TCanvas*, int c, int r, TGridDrawState, TRect, bool printing) {
    if (printing) cells[page].push_back({c, r});
  };
  Page p(500, 800);
  PrinterPage(500, 800);
  g->PrintPreview(p.c, TRect(0, 0, 500, 800));
  ASSERT_EQ(g->GetPrintPageCount(), 4);  // two bands of two pages
  for (int n = 1; n <= 4; ++n) {
    g->SetPreviewPage(n);
    g->PrintPreview(p.c, TRect(0, 0, 500, 800));
  }
  auto has = [&](int n, int c, int r) {
    for (auto cell : cells[n])
      if (cell == std::make_pair(c, r)) return true;
    return false;
  };
  EXPECT_TRUE(has(1, 0, 0));                     // the range holds the fixed row: printed normally
  EXPECT_TRUE(has(2, 1, 0) && has(2, 1, 3));     // repeated above row 3 on the next page
  EXPECT_FALSE(has(1, 4, 1));                    // band 1: columns 0..3
  EXPECT_TRUE(has(3, 0, 1) && has(3, 4, 1));     // band 2 repeats the fixed column
  EXPECT_TRUE(has(4, 0, 0) && has(4, 4, 3));
}

// The print job on a fake spooler: the page range of OnPrintStart, cancelling, QuickPreview.
using GridPrintJob = GridPrint;

TEST_F(GridPrintJob, PrintStartChoosesOrCancelsThePages) {
  struct Case {
    int from, to;
    std::vector<int> drawn;
    bool submitted;
  };
  const Case cases[] = {
      {1, 4, {1, 2, 3, 4}, true},
      {2, 3, {2, 3}, true},
      {3, 2, {}, false},
      {0, 0, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from * 10 + k.to);
    spooler->jobs.clear();
    Grid(2, 4);
    ps->SetJobName("Таблица"_a);
    g->OnPrintNewPage = [](TObject*, int, bool& np) { np = true; };
    int offered = 0;
    g->OnPrintStart = [&](TObject*, int n, int& from, int& to) {
      offered = n;
      from = k.from;
      to = k.to;
    };
    std::vector<int> drawn;
    g->OnCustomCellDraw = [&](TObject*, TCanvas*, int c, int r, TGridDrawState, TRect, bool printing) {
      if (printing && c == 0) drawn.push_back(r + 1);
    };
    g->Print();
    EXPECT_EQ(offered, 4);
    EXPECT_EQ(drawn, k.drawn);
    EXPECT_EQ(spooler->jobs.size(), k.submitted ? 1u : 0u);
    if (k.submitted) { EXPECT_EQ(spooler->jobs[0], "Таблица"); }
    EXPECT_FALSE(Printer()->Printing());
    if (k.submitted) {
      EXPECT_EQ(g->GetPrintPageCount(), k.to);
    }
  }
}

TEST_F(GridPrintJob, QuickPreviewSkipsTheCount) {
  Grid(1, 10);
  g->SetQuickPreview(true);
  g->OnPrintNewPage = [](TObject*, int, bool& np) { np = true; };
  int offered = 0;
  g->OnPrintStart = [&](TObject*, int n, int& from, int&) {
    offered = n;
    from = 0;
  };
  g->Print();
  EXPECT_EQ(offered, INT_MAX);
  EXPECT_TRUE(spooler->jobs.empty());
  Page p(600, 600);
  g->PrintPreview(p.c, TRect(0, 0, 600, 600));
  EXPECT_EQ(offered, 1);
  // The preview of page 1 stops the band at its third break.
  g->OnPrintStart = nullptr;
  int breaks = 0;
  g->OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int, int, int) { ++breaks; };
  g->SetPreviewPage(1);
  std::set<int> rows;
  g->OnCustomCellDraw = [&](TObject*, TCanvas*, int, int r, TGridDrawState, TRect, bool printing) {
    if (printing) rows.insert(r);
  };
  g->PrintPreview(p.c, TRect(0, 0, 600, 600));
  EXPECT_EQ(breaks, 3);
  EXPECT_EQ(rows, (std::set<int>{0}));
}

TEST_F(GridPrint, PrintDrawLeavesOnePage) {
  Grid(2, 40);
  g->SetPreviewPage(3);
  Page p(600, 300);
  g->PrintDraw(p.c, TRect(0, 0, 600, 300));
  EXPECT_EQ(g->GetFromPage(), 1);
  EXPECT_EQ(g->GetToPage(), 1);
  EXPECT_EQ(g->GetPrintPageCount(), 1);
  EXPECT_TRUE(p.InkIn(0, 0, 300, -60)) << "the first page's first row";
  EXPECT_EQ(GetMapMode(p.c->Handle()), MM_TEXT);
}

TEST_F(GridPrint, SixHundredColumnsPrint) {
  Grid(600, 2);
  Page p(800, 300);
  g->PrintDrawRect(p.c, TRect(0, 0, 800, 300), TGridRect(590, 0, 599, 1));
  EXPECT_EQ(g->GetPrintColWidth(599), kWidth);
  EXPECT_EQ(g->GetPrintBandFirst(), 596);
  EXPECT_EQ(g->GetPrintBandLast(), 599);
  EXPECT_EQ(g->GetPrintColOffset(600), 4 * (kWidth + 20));
  EXPECT_TRUE(p.InkIn(0, 0, 300, -60));
}

TEST_F(GridPrint, CheckBoxesExtendDownwards) {
  Grid(1, 1);
  g->SetCellEx(0, 0, "");
  g->AddCheckBox(0, 0, true, false);
  ps->SetUseFixedHeight(true);
  ps->SetFixedHeight(100);
  ps->SetPrintGraphics(true);
  Page p(400, 400);
  g->PrintDraw(p.c, TRect(0, 0, 400, 400));
  EXPECT_TRUE(p.InkIn(0, -1, 200, -100)) << "the box lies inside the cell, below its top";
  ps->SetPrintGraphics(false);
  Page q(400, 400);
  g->PrintDraw(q.c, TRect(0, 0, 400, 400));
  EXPECT_FALSE(q.InkIn(0, 0, 200, -200)) << "no pictures without PrintGraphics";
}

}  // namespace

namespace {

// Measuring: printed widths of the columns and heights of the rows.
TEST_F(GridPrint, ColumnsAreMeasuredFromTheirCells) {
  Grid(3, 3);
  ps->SetNoAutoSize(false);
  g->SetCellEx(1, 1, "a much longer text than the others");
  Page p(3000, 600);
  g->PrintDraw(p.c, TRect(0, 0, 3000, 600));
  const int narrow = g->GetPrintColWidth(0), wide = g->GetPrintColWidth(1);
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, 3 * narrow);
  // Part of a merged cell, the long text widens nothing.
  g->MergeCells(1, 1, 2, 1);
  g->PrintDraw(p.c, TRect(0, 0, 3000, 600));
  EXPECT_EQ(g->GetPrintColWidth(1), narrow);
  ps->SetUseFixedWidth(true);
  ps->SetFixedWidth(333);
  g->PrintDraw(p.c, TRect(0, 0, 3000, 600));
  EXPECT_EQ(g->GetPrintColWidth(0), 333);
  EXPECT_EQ(g->GetPrintColWidth(2), 333);
}

TEST_F(GridPrint, RowsAreMeasuredOnceFromTheirTallestCell) {
  Grid(2, 3);
  ps->SetNoAutoSize(false);
  g->SetMultilinecells(true);
  g->SetCellEx(0, 0, "");
  g->SetCellEx(1, 0, "");
  g->SetCellEx(1, 1, "a\rb\rc");
  std::map<int, std::vector<int>> heights;
  g->OnPrintSetRowHeight = [&](TObject*, int r, int& h) { heights[r].push_back(h); };
  int sized = 0, htmlSized = 0;
  g->OnCustomCellSize = [&](TObject*, TCanvas*, int c, int r, TPoint&, bool printing) {
    EXPECT_TRUE(printing);
    ++sized;
    if (c == 0 && r == 2) ++htmlSized;
  };
  g->SetCellEx(0, 2, "<b>bold</b>");
  Page p(1000, 1000);
  g->PrintDraw(p.c, TRect(0, 0, 1000, 1000));
  ASSERT_EQ(heights[0].size(), 1u) << "the cache answers the second ask";
  const int gh = heights[0][0];  // empty cells: one line of "gh"
  EXPECT_GT(gh, 30);
  ASSERT_EQ(heights[1].size(), 1u);
  EXPECT_EQ(heights[1][0], 3 * gh);
  EXPECT_EQ(htmlSized, 0) << "mini-HTML cells are not offered to OnCustomCellSize";
  EXPECT_GT(sized, 0);
  // With NoAutoSizeRow the screen height counts and the event is not asked.
  heights.clear();
  ps->SetNoAutoSizeRow(true);
  g->PrintDraw(p.c, TRect(0, 0, 1000, 1000));
  EXPECT_TRUE(heights.empty());
}

TEST_F(GridPrint, TextKindsPrintInsideTheirCells) {
  Grid(4, 1);
  ps->SetUseFixedHeight(true);
  ps->SetFixedHeight(120);
  ps->SetPrintGraphics(true);
  g->SetCellEx(0, 0, "<b>HTML</b>");
  g->SetCellEx(1, 0, "Rot");
  g->AddRotated(1, 0, 90, "Rot");
  g->SetCellEx(2, 0, "");
  g->AddProgress(2, 0, clBlack, clWhite);
  g->SetCellEx(2, 0, "60");
  g->SetCellEx(3, 0, "|\\\x04\x1f\x04\x10");  // encoded wide text
  Page p(1000, 400);
  g->PrintDraw(p.c, TRect(0, 0, 1000, 400));
  const int col = kWidth + 20, rh = 2 * LineGap() + 135;
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(p.InkIn(c * col + 5, -3, (c + 1) * col - 5, -rh + 3));
  }
  // The turned text stands upright: taller than wide.
  const auto span = p.InkSpan(col + 3, -3, 2 * col - 3, -rh + 3);
  EXPECT_LT(span.second - span.first, 40);
}

TEST_F(GridPrint, HtmlTitlesPrintOnlyWhenPlaced) {
  for (TPrintPosition title : {ppNone, ppTopLeft}) {
    Grid(1, 1);
    g->SetCellEx(0, 0, "");
    ps->SetTitle(title);
    ps->SetHeaderSize(20);
    ps->GetTitleLines()->SetText("<b>Сводка</b>"_a);
    Page p(800, 600);
    g->PrintDraw(p.c, TRect(0, 0, 800, 600));
    EXPECT_EQ(p.InkIn(0, -15, 800, -120), title != ppNone);
    EXPECT_EQ(g->GetPrintHeaderText(ppTopLeft), "") << "an HTML title takes no slot";
  }
}

TEST_F(GridPrint, FramesFollowTheBorders) {
  struct Case {
    TPrintBorders borders;
    bool around, bottomLine;
  };
  for (const Case& k : {Case{pbAround, true, true}, Case{pbHorizontal, false, true}, Case{pbNoborder, false, false}}) {
    SCOPED_TRACE(static_cast<int>(k.borders));
    Grid(2, 2);
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 2; ++r) g->SetCellEx(c, r, "");
    ps->SetBorders(k.borders);
    ps->SetUseFixedHeight(true);
    ps->SetFixedHeight(40);
    Page p(800, 600);
    g->PrintDraw(p.c, TRect(0, 0, 800, 600));
    const int bottom = -2 * (2 * LineGap() + 45) + LineGap() / 2;
    EXPECT_EQ(p.InkIn(0, -20, 3, -40), k.around) << "left side";
    EXPECT_EQ(p.InkIn(100, bottom + 2, 110, bottom - 3), k.bottomLine) << "closing line";
    EXPECT_FALSE(p.InkIn(kWidth + 19, -60, kWidth + 22, -70)) << "no line between the columns";
  }
}

}  // namespace

namespace {

TEST_F(GridPrint, ATitleWiderThanThePageIsCentredOnIt) {
  Grid(1, 1);
  g->SetCellEx(0, 0, "");
  ps->SetTitle(ppTopCenter);
  ps->SetTitleText(AnsiString(60, 'H'));
  ps->GetHeaderFont()->SetSize(10);
  ps->SetHeaderSize(10);
  Page p(300, 300);
  g->PrintDraw(p.c, TRect(0, 0, 300, 300));
  // Cut on both sides: ink at the page's left and right edges.
  EXPECT_TRUE(p.InkIn(0, -12, 4, -40));
  EXPECT_TRUE(p.InkIn(296, -12, 300, -40));
}


// A preview draws the page inside its rectangle only, also where a band's second column runs past the
// page's edge, and gives the canvas back as it was: mode, resolution, origin, transform and font.
TEST_F(GridPrintJob, APreviewStaysInItsRectangleAndLeavesTheCanvasAsItWas) {
  Grid(2, 3);
  for (int c = 0; c < 2; ++c) g->SetColWidths(c, 1000);  // each wider than the page
  ps->SetBorders(pbSingle);
  TBitmap screen;
  screen.SetSize(400, 400);
  TCanvas* c = screen.Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 400, 400));
  c->Font()->SetHeight(-17);
  HDC dc = c->Handle();
  const TRect shown(50, 50, 250, 333);
  g->PrintPreview(c, shown);
  auto dark = [&](int x, int y) { return GetRValue(GetPixel(dc, x, y)) < 128; };
  int inside = 0, outside = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      if (dark(x, y)) ++(shown.Contains(TPoint(x, y)) ? inside : outside);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  // The row lines run on to the rectangle's edge, and are cut there.
  int line = -1;
  for (int y = 50; y < 100 && line < 0; ++y)
    if (dark(150, y)) line = y;
  ASSERT_GE(line, 50);
  EXPECT_TRUE(dark(249, line));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  POINT origin{1, 1};
  GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(origin, POINT(0, 0));
  EXPECT_EQ(c->Font()->GetHeight(), -17);
  EXPECT_EQ(c->Font()->GetPixelsPerInch(), 96);
  // Drawing goes on in pixels, anywhere on the canvas.
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect(300, 350, 310, 360));
  EXPECT_TRUE(dark(300, 350) && dark(309, 359));
  EXPECT_FALSE(dark(310, 360));
}

// The preview lays out the pages the printer gets and shows them scaled into its rectangle: for a
// table of column layouts, of plain and of HTML cells, and a table of preview rectangles (small, a
// screen's A4, larger than the page, out of the page's proportions and away from the canvas's corner,
// on canvases of 96 and 127 pixels per inch, where hinted glyphs are wider than on paper), the preview
// has as many pages as the print, each with the same columns and rows.
TEST_F(GridPrintJob, PreviewHasThePrintedPages) {
  struct Display {
    const char* name;
    int dpi;
    TRect rect;
  };
  const Display displays[] = {
      {"small", 96, TRect(0, 0, 150, 212)},
      {"a screen's A4", 96, TRect(0, 0, 794, 1123)},
      {"larger than the page", 127, TRect(0, 0, 2100, 2970)},
      {"wide and low, off the corner", 127, TRect(40, 25, 1240, 525)},
  };
  struct Layout {
    int cols, rows, chars;
    bool html;
  };
  std::vector<Layout> layouts;
  for (int chars : {3, 5, 7, 9, 11, 13})
    for (int cols : {9, 16}) layouts.push_back({cols, 60, chars, false});
  for (int chars : {5, 11})
    for (int cols : {9, 16}) layouts.push_back({cols, 60, chars, true});
  using Pages = std::map<int, std::set<std::pair<int, int>>>;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(std::to_string(l.cols) + " columns of " + std::to_string(l.chars) + " characters" +
                 (l.html ? ", HTML" : ""));
    Grid(l.cols, l.rows);
    ps->SetNoAutoSize(false);
    for (int c = 0; c < l.cols; ++c)
      for (int r = 0; r < l.rows; ++r) {
        const AnsiString text =
            "Уровень"_a.substr(0, static_cast<std::size_t>(std::min(l.chars, 7))) +
            AnsiString(static_cast<std::size_t>(std::max(0, l.chars - 7)), c % 2 ? 'm' : '4');
        g->SetCellEx(c, r, l.html ? "<b>"_a + text.substr(0, 3) + "</b>"_a + text.substr(3) : text);
      }
    Pages printed;
    Pages* into = &printed;
    int page = 1;
    g->OnPrintPage = [&](TObject*, TCanvas*, int n, int, int) { page = n; };
    g->OnCustomCellDraw = [&](TObject*, TCanvas*, int c, int r, TGridDrawState, TRect, bool printing) {
      if (printing && into) (*into)[page].insert({c, r});
    };
    g->Print();
    const int count = g->GetPrintPageCount();
    ASSERT_GT(count, 1);
    ASSERT_EQ(static_cast<int>(printed.size()), count);
    auto widths = [&] {
      std::vector<int> w;
      for (int c = 0; c < l.cols; ++c) w.push_back(g->GetPrintColWidth(c));
      return w;
    };
    const std::vector<int> printedWidths = widths();
    for (const Display& d : displays) {
      SCOPED_TRACE(d.name);
      TBitmap screen;
      screen.SetSize(d.rect.right + 10, d.rect.bottom + 10);
      SetDCResolution(screen.Canvas()->Handle(), d.dpi, d.dpi);
      into = nullptr;
      g->SetPreviewPage(1);
      g->PrintPreview(screen.Canvas(), d.rect);
      EXPECT_EQ(g->GetPrintPageCount(), count);
      EXPECT_EQ(widths(), printedWidths) << "the columns measured alike";
      Pages previewed;
      into = &previewed;
      for (page = 1; page <= count; ++page) {
        screen.Canvas()->Brush()->SetColor(clWhite);
        screen.Canvas()->FillRect(TRect(0, 0, d.rect.right + 10, d.rect.bottom + 10));
        g->SetPreviewPage(page);
        g->PrintPreview(screen.Canvas(), d.rect);
        // Preview pages for a person to compare with the printed PDF's.
        if (page == 1 && l.cols == 16 && l.chars == 9 && d.rect.left > 0)
          SaveDCToPng(screen.Canvas()->Handle(), PngPath("grid_preview_stretched_page1.png").c_str());
        if (page == 1 && l.cols == 16 && l.chars == 11 && l.html && d.dpi == 96 && d.rect.right > 500)
          SaveDCToPng(screen.Canvas()->Handle(), PngPath("grid_preview_page1.png").c_str());
      }
      EXPECT_EQ(previewed.size(), printed.size());
      for (const auto& [n, cells] : printed) {
        const auto& seen = previewed[n];
        // First and last cell of the page: its band's columns and its rows.
        EXPECT_EQ(seen.empty() ? std::pair(-1, -1) : *seen.begin(), *cells.begin()) << "page " << n;
        EXPECT_EQ(seen.empty() ? std::pair(-1, -1) : *seen.rbegin(), *cells.rbegin()) << "page " << n;
        EXPECT_EQ(seen, cells) << "page " << n;
      }
    }
    g->OnPrintPage = nullptr;
  }
}

}  // namespace

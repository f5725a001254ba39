// A grid printed for real: two column bands over several A4 pages with Cyrillic texts, written to
// a PDF file, rendered back with pdftoppm and probed; the preview of the same page on a screen
// canvas probed at the same places. Both pages are kept as pictures for a human eye.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/forms/Printers.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/grid/GridFixture.h"
#include "widgets/grid/AdvGrid.h"

namespace {

class NoSpooler : public TPrintSpooler {
 public:
  std::vector<std::string> Printers() override { return {"Office"}; }
  std::string DefaultPrinter() override { return "Office"; }
  bool DefaultMedia(const std::string&, int&, int&) override { return false; }  // A4
  int Submit(const std::string&, const std::string&, const std::string&, std::string&) override {
    ++submitted;
    return submitted;
  }
  int submitted = 0;
};

class GridPrintPdf : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("grid-print-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto s = std::make_unique<NoSpooler>();
    spooler = s.get();
    old = SetPrinter(std::make_unique<TPrinter>(std::move(s)));
  }
  void TearDown() override {
    SetPrinter(std::move(old));
    std::filesystem::remove_all(dir);
    GridTest::TearDown();
  }
  // The tank table: 12 columns, 90 rows, a header row.
  TAdvStringGrid* TankGrid() {
    auto* g = NewGrid<TAdvStringGrid>(12, 91);
    g->SetFixedColsEx(0);
    g->SetFixedRowsEx(1);
    for (int c = 0; c < 12; ++c) g->SetCellEx(c, 0, "Параметр "_a + IntToStr(c + 1));
    for (int r = 1; r < 91; ++r)
      for (int c = 0; c < 12; ++c)
        g->SetCellEx(c, r, (c % 2 ? "Масса "_a : "Резервуар "_a) + IntToStr(r * 100 + c));
    TPrintSettings* ps = g->GetPrintSettings();
    ps->SetUseDisplayFont(false);
    ps->GetFont()->SetSize(10);
    ps->GetFont()->SetName("Tahoma");
    ps->GetFixedFont()->SetSize(10);
    ps->GetFixedFont()->SetStyle(TFontStyles() << fsBold);
    ps->GetHeaderFont()->SetSize(12);
    ps->GetFooterFont()->SetSize(9);
    ps->SetTitle(ppTopCenter);
    ps->SetTitleText("Ведомость резервуаров РК-4Т"_a);
    ps->SetPageNr(ppBottomRight);
    ps->SetPagePrefix("Лист"_a);
    ps->SetRepeatFixedRows(true);
    ps->SetBorders(pbSingle);
    ps->SetHeaderSize(100);
    ps->SetFooterSize(100);
    ps->SetLeftSize(100);
    ps->SetRightSize(100);
    return g;
  }
  // Page `page` of the PDF at `dpi`.
  cairo_surface_t* Render(const std::string& pdf, int page, int dpi) {
    const std::string base = (dir / ("page" + std::to_string(page))).string();
    ShellOutput("pdftoppm -r " + std::to_string(dpi) + " -png -f " + std::to_string(page) + " -l " + std::to_string(page) +
          " -singlefile '" + pdf + "' '" + base + "'");
    return cairo_image_surface_create_from_png((base + ".png").c_str());
  }
  static bool Dark(cairo_surface_t* s, int x, int y) {
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s)) return false;
    auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    const std::uint32_t p = d[y * (cairo_image_surface_get_stride(s) / 4) + x];
    return ((p >> 16) & 0xFF) < 140 && ((p >> 8) & 0xFF) < 140 && (p & 0xFF) < 140;
  }
  static bool DarkIn(cairo_surface_t* s, int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x)
        if (Dark(s, x, y)) return true;
    return false;
  }
  std::filesystem::path dir;
  NoSpooler* spooler = nullptr;
  std::unique_ptr<TPrinter> old;
};

TEST_F(GridPrintPdf, TwoBandsOfCyrillicRowsPrintToAPdfFile) {
  TAdvStringGrid* g = TankGrid();
  // Where page 1 put its columns and its last row, in page units.
  std::vector<int> pos;
  int first = 0, last = 0, bottom = 0, pageWidth = 0, pageBottom = 0;
  g->OnPrintPageDone = [&](TObject*, TCanvas*, int, int y, int page, int w, int b) {
    if (page != 1) return;
    first = g->GetPrintBandFirst();
    last = g->GetPrintBandLast();
    pos.clear();
    for (int c = 0; c <= last + 1; ++c) pos.push_back(g->GetPrintColOffset(c));
    bottom = y;
    pageWidth = w;
    pageBottom = b;
  };
  const std::string pdf = (dir / "tanks.pdf").string();
  Printer()->SetOutputFile(pdf);
  g->Print();
  EXPECT_EQ(spooler->submitted, 0) << "a file, not a job";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string info = ShellOutput("pdfinfo '" + pdf + "'");
  ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
  const int pages = std::stoi(info.substr(info.find("Pages:") + 6));
  EXPECT_EQ(pages, g->GetPrintPageCount());
  EXPECT_GE(pages, 4) << "two bands of at least two pages";
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;

  // A document, not pictures: every font embedded, every cell's text and each page's label and title
  // found as text, and a page of this text grid stays small.
  const std::string fonts = ShellOutput("pdffonts '" + pdf + "'");
  int fontLines = 0;
  std::istringstream fontList(fonts);
  for (std::string line; std::getline(fontList, line);) {
    if (line.empty() || line.rfind("name", 0) == 0 || line.rfind("----", 0) == 0) continue;
    ++fontLines;
    EXPECT_NE(line.find(" yes yes "), std::string::npos) << "not embedded: " << line;
  }
  EXPECT_GE(fontLines, 1) << fonts;
  const std::string text = ShellOutput("pdftotext '" + pdf + "' -");
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->ColCount(); ++c)
      EXPECT_NE(text.find(AnsiToUtf8(g->GetCellEx(c, r))), std::string::npos) << AnsiToUtf8(g->GetCellEx(c, r));
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE(p);
    const std::string page = ShellOutput("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + pdf + "' -");
    EXPECT_NE(page.find("Ведомость резервуаров РК-4Т"), std::string::npos);
    EXPECT_NE(page.find("Лист "), std::string::npos);
  }
  EXPECT_LE(std::filesystem::file_size(pdf) / pages, 60u * 1024u);
  ASSERT_EQ(pageWidth, 2100);
  ASSERT_LT(last, 11) << "more than one band";
  EXPECT_EQ(first, 0);

  // At 100 dpi one page unit is 100 / 254 pixels; y downwards is -y.
  constexpr double k = 100.0 / 254.0;
  cairo_surface_t* s = Render(pdf, 1, 100);
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  auto px = [&](int x) { return static_cast<int>(x * k); };
  auto py = [&](int y) { return static_cast<int>(-y * k); };
  // Text in every column of the band, in the page's last row.
  for (int c = first; c <= last; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(DarkIn(s, px(pos[c]) + 3, py(bottom + 45), px(pos[c + 1]) - 3, py(bottom) - 2));
  }
  // Nothing beyond the table's sides (the table area between header and footer).
  const int tableTop = py(bottom) - 400;
  EXPECT_FALSE(DarkIn(s, 0, tableTop, px(pos[first]) - 3, py(bottom)));
  EXPECT_FALSE(DarkIn(s, px(pos[last + 1]) + 3, tableTop, cairo_image_surface_get_width(s), py(bottom)));
  // Nothing under the footer line but the page number, at the right.
  EXPECT_FALSE(DarkIn(s, 0, py(pageBottom + 20), px(1000), py(pageBottom) - 1));
  EXPECT_TRUE(DarkIn(s, px(1400), py(pageBottom + 300), px(2100 - 100), py(pageBottom + 100)));
  std::filesystem::copy_file((dir / "page1.png"), PngPath("grid_print_page1.png"),
                             std::filesystem::copy_options::overwrite_existing);
  cairo_surface_destroy(s);

  // The same page as a preview on a screen canvas of an A4 page at 96 pixels per inch.
  TBitmap screen;
  screen.SetSize(794, 1123);
  screen.Canvas()->Brush()->SetColor(clWhite);
  screen.Canvas()->FillRect(TRect(0, 0, 794, 1123));
  g->OnPrintPageDone = nullptr;
  g->SetPreviewPage(1);
  g->PrintPreview(screen.Canvas(), TRect(0, 0, 794, 1123));
  ASSERT_TRUE(SaveBitmapToPng(screen.Handle(), PngPath("grid_print_preview.png").c_str()));
  constexpr double q = 96.0 / 254.0;
  HDC dc = screen.Canvas()->Handle();
  auto dark = [&](int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) {
        const COLORREF p = GetPixel(dc, x, y);
        if (GetRValue(p) < 140 && GetGValue(p) < 140 && GetBValue(p) < 140) return true;
      }
    return false;
  };
  EXPECT_EQ(g->GetPrintPageCount(), pages);
  for (int c = first; c <= last; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(dark(static_cast<int>(pos[c] * q) + 3, static_cast<int>(-(bottom + 45) * q),
                     static_cast<int>(pos[c + 1] * q) - 3, static_cast<int>(-bottom * q) - 1));
  }
  EXPECT_FALSE(dark(static_cast<int>(pos[last + 1] * q) + 4, static_cast<int>(-bottom * q) - 150,
                    794, static_cast<int>(-bottom * q)));
}

// The printer's canvas keeps its font through the printed cells: each cell's font is put back exactly,
// at the canvas's own resolution (through whole points a 600-dpi height of 28 came back as 25).
TEST_F(GridPrintPdf, TheCanvasFontComesBackExactlyAfterTheRows) {
  TAdvStringGrid* g = TankGrid();
  std::vector<int> before, after;
  g->OnPrintPage = [&](TObject*, TCanvas* c, int, int, int) { before.push_back(c->Font()->GetHeight()); };
  g->OnPrintPageDone = [&](TObject*, TCanvas* c, int, int, int, int, int) { after.push_back(c->Font()->GetHeight()); };
  Printer()->SetOutputFile((dir / "fonts.pdf").string());
  g->Print();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(after, before);
}

// A word of the text pdftotext finds in a PDF, with its box in points.
struct TPdfWord {
  std::string Text;
  double XMin, YMin, XMax, YMax;
};
struct TPdfPage {
  double Width, Height;
  std::vector<TPdfWord> Words;
};

// The pages of a PDF as `pdftotext -bbox` reads them (one <page> element per page, a <word> per word).
std::vector<TPdfPage> PdfWords(const std::string& Pdf) {
  const std::string html = ShellOutput("pdftotext -bbox '" + Pdf + "' -");
  auto attribute = [](const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? -1.0 : std::stod(tag.substr(at + name.size() + 3));
  };
  std::vector<TPdfPage> pages;
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos;) {
    const std::size_t end = html.find('>', at);
    const std::string tag = html.substr(at, end - at + 1);
    if (tag.rfind("<page ", 0) == 0) {
      pages.push_back({attribute(tag, "width"), attribute(tag, "height"), {}});
    } else if (tag.rfind("<word ", 0) == 0 && !pages.empty()) {
      const std::size_t close = html.find("</word>", end);
      pages.back().Words.push_back({html.substr(end + 1, close - end - 1), attribute(tag, "xMin"), attribute(tag, "yMin"),
                                    attribute(tag, "xMax"), attribute(tag, "yMax")});
    }
    at = end;
  }
  return pages;
}

// A column whose text measures wider than the page: it is narrowed to the room between the margins and
// its text wraps there, so that pdftotext finds every word of it on the page, in order, inside the
// margins; the row grows to hold the lines. A column the application sets wider than the page starts
// at the left margin (it was centred on a band width of 0, half a page to the right).
TEST_F(GridPrintPdf, AWideColumnPrintsEveryWordOnThePage) {
  auto* g = NewGrid<TAdvStringGrid>(3, 3);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(1);
  g->SetCellEx(0, 0, "Примечание"_a);
  g->SetCellEx(1, 0, "№"_a);
  g->SetCellEx(2, 0, "Итог"_a);
  std::vector<std::string> words;
  AnsiString note;
  for (int i = 1; i <= 60; ++i) {
    words.push_back("отметка" + std::to_string(i));
    note += (i > 1 ? " " : "") + Utf8ToAnsi(words.back());
  }
  g->SetCellEx(0, 1, note);
  g->SetCellEx(1, 1, "1");
  g->SetCellEx(2, 1, "готово"_a);
  g->SetCellEx(0, 2, "коротко"_a);
  g->SetCellEx(1, 2, "2");
  g->SetCellEx(2, 2, "ждёт"_a);
  TPrintSettings* ps = g->GetPrintSettings();
  ps->SetUseDisplayFont(false);
  ps->GetFont()->SetName("Tahoma");
  ps->GetFont()->SetSize(10);
  ps->SetLeftSize(150);
  ps->SetRightSize(150);
  ps->SetBorders(pbSingle);
  int first = -1, left = -1, right = -1, width = -1;
  g->OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int page, int, int) {
    if (page != 1) return;
    first = g->GetPrintBandFirst();
    left = g->GetPrintColOffset(first);
    right = g->GetPrintColOffset(first + 1);
    width = g->GetPrintBandWidth();
  };
  const std::string pdf = (dir / "wide.pdf").string();
  Printer()->SetOutputFile(pdf);
  g->Print();
  const std::vector<TPdfPage> pages = PdfWords(pdf);
  ASSERT_EQ(pages.size(), 2u) << "the wide column, then the others";
  EXPECT_NEAR(pages[0].Width, 595.3, 0.5);
  // The wide column narrowed to the room between the margins (2100 - 2 x 150, less its spacing), on
  // the paper; every word of it inside it (page units to points: x 72 / 254).
  EXPECT_EQ(first, 0);
  EXPECT_EQ(right - left, 2100 - 300);
  EXPECT_GE(left, 0);
  EXPECT_LE(right, 2100);
  std::vector<std::string> found;
  std::vector<double> lineTops;
  for (const TPdfWord& w : pages[0].Words) {
    if (w.Text.rfind("отметка", 0) != 0) continue;
    found.push_back(w.Text);
    EXPECT_GE(w.XMin, left * 72.0 / 254) << w.Text;
    EXPECT_LE(w.XMax, right * 72.0 / 254) << w.Text;
    if (lineTops.empty() || w.YMin > lineTops.back() + 1) lineTops.push_back(w.YMin);
  }
  EXPECT_EQ(found, words);
  EXPECT_GE(lineTops.size(), 3u) << "the text wraps into lines";
  for (const char* other : {"коротко", "Примечание"}) {
    const auto& list = pages[0].Words;
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const TPdfWord& w) { return w.Text == other; })) << other;
  }
  // The row is as high as its wrapped lines on the next band too: row 1's "готово" lies that far
  // above row 2's "ждёт".
  double done = 0, waits = 0;
  for (const TPdfWord& w : pages[1].Words) {
    if (w.Text == "готово") done = w.YMin;
    if (w.Text == "ждёт") waits = w.YMin;
  }
  EXPECT_GT(waits - done, (lineTops.back() - lineTops.front()) * 0.9);

  // Set wider than the page by the application: a band of its own, from the left margin (it was
  // centred on a band width of 0, from the middle of the page).
  g->OnPrintSetColumnWidth = [](TObject*, int ACol, int& Width) {
    if (ACol == 0) Width = 2500;
  };
  g->Print();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(left, 150);
  EXPECT_EQ(width, 2500 + 20);
  const std::vector<TPdfPage> set = PdfWords(pdf);
  ASSERT_FALSE(set.empty());
  const auto word = std::find_if(set[0].Words.begin(), set[0].Words.end(), [](const TPdfWord& w) { return w.Text == "отметка1"; });
  ASSERT_NE(word, set[0].Words.end());
  EXPECT_LT(word->XMin, 50.0);
}

}  // namespace

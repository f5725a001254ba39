// A grid printed for real: two column bands over several A4 pages with Cyrillic texts, written to
// a PDF file, rendered back with pdftoppm and probed; the preview of the same page on a screen
// canvas probed at the same places. Both pages are kept as pictures for a human eye.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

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

}  // namespace

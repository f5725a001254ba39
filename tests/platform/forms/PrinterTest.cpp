// The printer: page sizes from the spooler's media, 600-dpi pages in a PDF, one job at EndDoc,
// nothing queued on Abort or on failure. The spooler is a fake: test machines have no printer.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/forms/Printers.h"
#include "platform/rtl/CodePage.h"
#include "tests/ShellOutput.h"

namespace {

struct Job {
  std::string printer, name, bytes, file;
};

class FakeSpooler : public TPrintSpooler {
 public:
  std::vector<std::string> names{"Office", "Plotter"};
  std::string defaultName = "Plotter";
  std::map<std::string, std::pair<int, int>> media;
  std::vector<Job>* jobs;
  std::string refusal;  // non-empty: every job is refused with it
  std::vector<std::string>* refused = nullptr;  // the spool files of refused jobs
  explicit FakeSpooler(std::vector<Job>* j) : jobs(j) {}

  std::vector<std::string> Printers() override { return names; }
  std::string DefaultPrinter() override { return defaultName; }
  int mediaAsks = 0;
  bool DefaultMedia(const std::string& printer, int& width, int& length) override {
    ++mediaAsks;
    auto it = media.find(printer);
    if (it == media.end()) return false;
    width = it->second.first;
    length = it->second.second;
    return true;
  }
  int Submit(const std::string& printer, const std::string& pdfFile, const std::string& jobName,
             std::string& error) override {
    if (!refusal.empty()) {
      if (refused) refused->push_back(pdfFile);
      error = refusal;
      return 0;
    }
    std::ifstream in(pdfFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    jobs->push_back({printer, jobName, ss.str(), pdfFile});
    return int(jobs->size()) + 100;
  }
};

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("printer-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Remake();
  }
  // A new printer on a copy of `config`.
  void Remake() {
    printer.reset();
    auto s = std::make_unique<FakeSpooler>(config);
    spooler = s.get();
    printer = std::make_unique<TPrinter>(std::move(s));
  }
  void TearDown() override {
    printer.reset();
    std::filesystem::remove_all(dir);
  }
  void Square(int left, int top, int side) {
    TCanvas* c = printer->Canvas();
    c->Brush()->SetColor(clBlack);
    c->FillRect(TRect(left, top, left + side, top + side));
  }
  // Page `page` (from 1) of a PDF rendered at 60 dpi.
  cairo_surface_t* Render(const std::string& pdf, int page) {
    std::string base = (dir / "page").string();
    ShellOutput("pdftoppm -r 60 -png -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" + pdf +
        "' '" + base + "'");
    return cairo_image_surface_create_from_png((base + ".png").c_str());
  }
  static bool Dark(cairo_surface_t* s, int x, int y) {
    auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    std::uint32_t p = d[y * (cairo_image_surface_get_stride(s) / 4) + x];
    return ((p >> 16) & 0xFF) < 80 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80;
  }
  std::filesystem::path dir;
  std::vector<Job> jobs;
  FakeSpooler config{&jobs};
  FakeSpooler* spooler = nullptr;
  std::unique_ptr<TPrinter> printer;
};

TEST_F(PrinterTest, PageSizeComesFromTheDefaultPrintersMediaElseA4) {
  struct Case {
    bool media;
    TPrinterOrientation orientation;
    int width, height;
  };
  const Case cases[] = {
      {false, poPortrait, 4961, 7016},   // A4 at 600 dpi
      {false, poLandscape, 7016, 4961},
      {true, poPortrait, 5100, 6600},    // letter
      {true, poLandscape, 6600, 5100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    config.media.clear();
    if (c.media) config.media["Plotter"] = {21590, 27940};
    Remake();
    EXPECT_EQ(printer->PrinterIndex(), 1);  // the default
    printer->SetOrientation(c.orientation);
    EXPECT_EQ(printer->PageWidth(), c.width);
    EXPECT_EQ(printer->PageHeight(), c.height);
    EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSX), 600);
    EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSY), 600);
    EXPECT_EQ(printer->DeviceCapabilities(DC_ORIENTATION), 270);
  }
  EXPECT_THROW(printer->SetPrinterIndex(2), EPrinter);
  printer->SetPrinterIndex(0);
  EXPECT_EQ(printer->PrinterIndex(), 0);
}

TEST_F(PrinterTest, TheSpoolerIsAskedForTheMediaOncePerChosenPrinter) {
  config.media["Plotter"] = {21590, 27940};
  config.media["Office"] = {21000, 29700};
  Remake();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(printer->PageWidth(), 5100);
    EXPECT_EQ(printer->PageHeight(), 6600);
  }
  printer->SetOrientation(poLandscape);
  EXPECT_EQ(printer->PageWidth(), 6600);
  EXPECT_EQ(spooler->mediaAsks, 1);
  printer->SetOrientation(poPortrait);
  printer->SetPrinterIndex(0);
  EXPECT_EQ(printer->PageWidth(), 4961);
  EXPECT_EQ(printer->PageHeight(), 7016);
  EXPECT_EQ(spooler->mediaAsks, 2);
}

TEST_F(PrinterTest, EndDocQueuesOneJobWithEveryPage) {
  printer->SetTitle(Utf8ToAnsi("Таблица резервуаров"));
  printer->BeginDoc();
  EXPECT_TRUE(printer->Printing());
  EXPECT_EQ(printer->PageNumber(), 1);
  Square(600, 600, 1200);  // one inch in from the corner, two inches wide
  EXPECT_TRUE(jobs.empty());
  printer->NewPage();
  EXPECT_EQ(printer->PageNumber(), 2);
  Square(2400, 3600, 600);
  EXPECT_TRUE(jobs.empty());  // nothing leaves before the end
  printer->EndDoc();
  EXPECT_FALSE(printer->Printing());
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(printer->LastJobId(), 101);
  EXPECT_EQ(jobs[0].printer, "Plotter");
  EXPECT_EQ(jobs[0].name, "Таблица резервуаров");
  EXPECT_EQ(jobs[0].bytes.substr(0, 5), "%PDF-");
  EXPECT_FALSE(std::filesystem::exists(jobs[0].file));  // the spool copy is gone

  std::string pdf = (dir / "job.pdf").string();
  std::ofstream(pdf, std::ios::binary) << jobs[0].bytes;
  std::string info = ShellOutput("pdfinfo '" + pdf + "'");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("595.3"), std::string::npos) << info;  // A4 in points
  // Page 1 at 60 dpi: the square from (60, 60) to (180, 180), nothing left of or above it.
  cairo_surface_t* p1 = Render(pdf, 1);
  ASSERT_EQ(cairo_surface_status(p1), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(Dark(p1, 120, 120));
  EXPECT_FALSE(Dark(p1, 50, 120));
  EXPECT_FALSE(Dark(p1, 120, 190));
  EXPECT_FALSE(Dark(p1, 250, 370));  // page 2's square is not on page 1
  cairo_surface_destroy(p1);
  cairo_surface_t* p2 = Render(pdf, 2);
  ASSERT_EQ(cairo_surface_status(p2), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(Dark(p2, 270, 390));
  EXPECT_FALSE(Dark(p2, 120, 120));  // a new page starts blank
  cairo_surface_destroy(p2);
}

TEST_F(PrinterTest, AbortAndFailuresQueueNothing) {
  printer->BeginDoc();
  Square(0, 0, 100);
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinter);
  printer->Abort();
  EXPECT_TRUE(printer->Aborted());
  EXPECT_FALSE(printer->Printing());
  EXPECT_TRUE(jobs.empty());
  EXPECT_THROW(printer->EndDoc(), EPrinter);
  EXPECT_THROW(printer->NewPage(), EPrinter);

  // A refused job is an error and leaves no spool file behind.
  spooler->refusal = "printer stopped";
  std::vector<std::string> refused;
  spooler->refused = &refused;
  printer->BeginDoc();
  try {
    printer->EndDoc();
    ADD_FAILURE() << "a refused job was taken as printed";
  } catch (const EPrinter& e) {
    EXPECT_NE(std::string(e.what()).find("printer stopped"), std::string::npos);
  }
  // The job's own spool file, not a count of /tmp, where other programs come and go.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(refused[0])) << refused[0];
  EXPECT_FALSE(printer->Printing());

  // Without printers only a file can be written.
  config.names.clear();
  config.defaultName.clear();
  Remake();
  EXPECT_EQ(printer->PrinterIndex(), -1);
  EXPECT_THROW(printer->BeginDoc(), EPrinter);
  std::string file = (dir / "out.pdf").string();
  printer->SetOutputFile(file);
  printer->BeginDoc();
  Square(600, 600, 600);
  printer->EndDoc();
  EXPECT_TRUE(jobs.empty());
  std::string info = ShellOutput("pdfinfo '" + file + "'");
  EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
}

// A screen font given to the page keeps its size in points, so text is as large on paper as on
// screen, not shrunk to its screen pixels at 600 dpi; and back again.
TEST_F(PrinterTest, FontsKeepTheirPointSizeOnThePage) {
  printer->BeginDoc();
  TCanvas* c = printer->Canvas();
  EXPECT_EQ(c->Font()->GetPixelsPerInch(), 600);
  TFont screen;
  screen.SetName("Tahoma");
  screen.SetSize(8);
  ASSERT_EQ(screen.GetHeight(), -11);
  c->Font()->Assign(&screen);
  EXPECT_EQ(c->Font()->GetSize(), 8);
  EXPECT_EQ(c->Font()->GetHeight(), -67);
  const int paper = c->TextHeight("Xg");
  EXPECT_GT(paper, 60);
  EXPECT_LT(paper, 90);
  c->Font()->SetSize(10);
  EXPECT_EQ(c->Font()->GetHeight(), -83);
  TFont back;
  back.Assign(c->Font());
  EXPECT_EQ(back.GetHeight(), -13) << "10 points on screen";
  printer->Abort();
}

}  // namespace

// The page is drawn in vectors: its text is text in an embedded font, and the operations that need
// pixels (an inversion, a pattern blit) still land where they should on the white page.
TEST_F(PrinterTest, PagesAreVectorsWithTextAndEmbeddedFonts) {
  const std::string pdf = (dir / "vector.pdf").string();
  printer->SetOutputFile(pdf);
  printer->BeginDoc();
  TCanvas* c = printer->Canvas();
  c->Font()->SetName("DejaVu Sans");
  c->Font()->SetSize(12);
  c->TextOut(600, 600, Utf8ToAnsi("Уровень 1234,5 мм"));
  const RECT square(600, 1200, 1200, 1800);
  InvertRect(c->Handle(), &square);  // white becomes black
  PatBlt(c->Handle(), 1800, 1200, 600, 600, BLACKNESS);
  EXPECT_EQ(GetPixel(c->Handle(), 700, 1300), CLR_INVALID);  // a page has no pixels to read
  printer->EndDoc();
  const std::string text = ShellOutput("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Уровень 1234,5 мм"), std::string::npos) << text;
  const std::string fonts = ShellOutput("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find(" yes yes "), std::string::npos) << fonts;
  // At 60 dpi: the inverted square from (60, 120) to (120, 180), the blackened one from (180, 120).
  cairo_surface_t* p = Render(pdf, 1);
  ASSERT_EQ(cairo_surface_status(p), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(Dark(p, 90, 150));
  EXPECT_TRUE(Dark(p, 210, 150));
  EXPECT_FALSE(Dark(p, 150, 150));
  EXPECT_FALSE(Dark(p, 90, 200));
  cairo_surface_destroy(p);
}

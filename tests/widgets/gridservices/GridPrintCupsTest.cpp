// A grid printed through a real print spooler: a queue of cups-pdf whose default medium is A4, made and
// removed by the test (tests/CupsPdfQueue.h; root, as in CI). The spooler's own answer for the queue's
// default medium (cupsGetDestMediaDefault) is US Letter; the page is laid out on the queue's A4.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/forms/Printers.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "tests/CupsPdfQueue.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/grid/GridFixture.h"
#include "widgets/grid/AdvGrid.h"

namespace {

class GridPrintCups : public GridTest {};

TEST_F(GridPrintCups, AQueueWhoseDefaultIsA4GetsA4Pages) {
  TCupsPdfQueue queue("rk4t-a4-" + std::to_string(getpid()));
  if (geteuid() != 0) GTEST_SKIP() << queue.Why();
  ASSERT_TRUE(queue.Ready()) << queue.Why();

  auto printer = std::make_unique<TPrinter>();
  const std::vector<std::string>& names = printer->Printers();
  const auto at = std::find(names.begin(), names.end(), queue.Name());
  ASSERT_NE(at, names.end());
  printer->SetPrinterIndex(static_cast<int>(at - names.begin()));
  // A4 at 600 dpi, not Letter's 5100 x 6600.
  EXPECT_EQ(printer->PageWidth(), 4961);
  EXPECT_EQ(printer->PageHeight(), 7016);
  std::unique_ptr<TPrinter> old = SetPrinter(std::move(printer));

  auto* g = NewGrid<TAdvStringGrid>(3, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, "Tank" + IntToStr(r * 3 + c));
  g->GetPrintSettings()->SetJobName("rk4t A4");
  int pageWidth = 0, pageBottom = 0;
  g->OnPrintPage = [&](TObject*, TCanvas*, int, int w, int b) {
    pageWidth = w;
    pageBottom = b;
  };
  g->Print();
  SetPrinter(std::move(old));
  // The layout in tenths of a millimetre: A4's 210 x 297 mm.
  EXPECT_EQ(pageWidth, 2100);
  EXPECT_EQ(pageBottom, -2970);

  const std::vector<std::string> out = queue.Output(1, 120);
  ASSERT_EQ(out.size(), 1u) << queue.Log();
  const std::string info = ShellOutput("pdfinfo '" + out[0] + "'");
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  const std::string text = ShellOutput("pdftotext '" + out[0] + "' -");
  // The cells came through (in Latin letters: the spooler's filters pass Cyrillic on as glyphs only).
  for (int i = 0; i < 12; ++i) EXPECT_NE(text.find("Tank" + std::to_string(i)), std::string::npos) << i << "\n" << text;
}

}  // namespace

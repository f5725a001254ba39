// A grid shaped like the console's relay table (4 columns, 9 rows, fixed row and two fixed columns,
// word wrap on) whose pin cell holds one long text, as a hostile table file can: the time from
// building the window to its first painting, and the time of one repaint.
// Arg 0: every cell plain (the reference); 1: a 1 MB text of words; 2: a 1 MB text without a blank;
// 3: 1 MB of short lines; 4: the words right-aligned; 5: the words as encoded wide text; 6: the
// words as mini-HTML (a bold tag in each); 7: 1 MB of blanks, then a word and an italic tag, in a
// password cell (mini-HTML masked to one long word) with enhanced text size (fragments that do not
// fit end in an ellipsis); 8: the same text shown as it is.
// A third benchmark measures the pin cell's text size, unwrapped and wrapped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/HeadlessDesk.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr std::size_t kLong = 1 << 20;

std::string Repeated(const std::string& piece) {
  std::string s;
  s.reserve(kLong + piece.size());
  while (s.size() < kLong) s += piece;
  s.resize(kLong);
  return s;
}

std::string LongText(int kind) {
  switch (kind) {
    case 1:
    case 4:
      return Repeated("X4 pin 2 ");
    case 2:
      return Repeated("X4pin2");
    case 3:
      return Repeated("X4 pin 2\r\n");
    case 6:
      return "<P>" + Repeated("<B>X4</B> pin 2 ");
    case 7:
    case 8:
      return std::string(kLong, ' ') + "X4 <I>pin 2</I>";
    case 5: {
      const std::string words = Repeated("X4 pin 2 ");
      return EncodeWideStr(std::u16string(words.begin(), words.begin() + kLong / 2));
    }
    default:
      return "X4 pin 2";
  }
}

struct RelayWindow {
  TForm* form = nullptr;
  TAdvStringGrid* grid = nullptr;

  RelayWindow(const std::string& pin, int kind) {
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 473, 257);
    grid = new TAdvStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 457, 193);
    grid->SetColCountEx(4);
    grid->SetRowCountEx(9);
    grid->SetFixedRowsEx(1);
    grid->SetFixedColsEx(2);
    grid->SetDefaultRowHeight(20);
    const int widths[4] = {64, 67, 192, 128};
    for (int c = 0; c < 4; ++c) grid->SetColWidths(c, widths[c]);
    const char* const headers[4] = {"RELAY", "Pin", "Signal", "Active"};
    for (int c = 0; c < 4; ++c) grid->SetCellEx(c, 0, headers[c]);
    for (int r = 1; r < 9; ++r) {
      grid->SetCellEx(0, r, "#" + std::to_string(r));
      grid->SetCellEx(1, r, "X4 pin " + std::to_string(r + 1));
      grid->SetCellEx(2, r, "Not used.");
      grid->SetCellEx(3, r, "Log 1");
    }
    grid->SetCellEx(1, 3, pin);
    if (kind == 4) grid->SetAlignments(1, 3, taRightJustify);
    if (kind == 7) grid->OnIsPasswordCell = [](TObject*, int ARow, int ACol, bool& IsPassword) {
      IsPassword = ACol == 1 && ARow == 3;
    };
    grid->SetEnhTextSize(kind == 7 || kind == 8);
    form->Show();
    winsys::Flush();
  }
  ~RelayWindow() { delete form; }
};

using Desk = THeadlessDesk;

void BM_LongCellFirstShow(benchmark::State& state) {
  Desk desk;
  const int kind = static_cast<int>(state.range(0));
  const std::string pin = LongText(kind);
  for (auto _ : state) {
    RelayWindow w(pin, kind);
    benchmark::DoNotOptimize(w.grid);
  }
}
BENCHMARK(BM_LongCellFirstShow)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_LongCellRepaint(benchmark::State& state) {
  Desk desk;
  const int kind = static_cast<int>(state.range(0));
  RelayWindow w(LongText(kind), kind);
  for (auto _ : state) {
    w.grid->Invalidate();
    winsys::Flush();
  }
}
BENCHMARK(BM_LongCellRepaint)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void BM_LongCellTextSize(benchmark::State& state) {
  Desk desk;
  const int kind = static_cast<int>(state.range(0));
  RelayWindow w(LongText(kind), kind);
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.grid->GetCellTextSize(1, 3, false));
    benchmark::DoNotOptimize(w.grid->GetCellTextSize(1, 3, true));
  }
}
BENCHMARK(BM_LongCellTextSize)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Painting one screen of the office string grid at the console's scale (200,000 rows x 23 columns
// of archive texts): after jumping to row 100,000 against a grid of 100 rows, and with 100,000 rows
// hidden against none. Reports the cells drawn per screen and the property objects painting made
// (none may be).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/grid/ArchiveRows.h"
#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kColumns = 23;

struct Screen {
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TAdvStringGrid* grid = nullptr;
  int drawn = 0;

  explicit Screen(int rows) {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 900, 560);
    grid = new TAdvStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 875, 500);
    grid->SetColCountEx(kColumns);
    grid->SetRowCountEx(rows + 1);
    const auto pool = RowPool(kColumns);
    for (int r = 1; r <= rows; ++r) {
      const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
      for (int c = 0; c < kColumns; ++c) grid->SetCellEx(c, r, src[static_cast<std::size_t>(c)]);
    }
    grid->OnDrawCell = [this](TObject*, int, int, TRect, TGridDrawState) { ++drawn; };
    form->Show();
    winsys::Flush();
  }
  ~Screen() {
    delete form;
    app.reset();
    winsys::Reset();
  }
  // One whole screen painted; the cells it drew.
  int Paint() {
    drawn = 0;
    grid->Invalidate();
    winsys::Flush();
    return drawn;
  }
  int PropertyObjects() const {
    int n = 0;
    grid->Store().ForEachObject([&n](int, int, TObject* o) { n += dynamic_cast<TCellProperties*>(o) != nullptr; });
    return n;
  }
};

void Report(benchmark::State& state, Screen& s, int cells) {
  state.counters["cells_per_screen"] = cells;
  state.counters["property_objects"] = s.PropertyObjects();
}

// Arg 0: a grid of 100 rows at its top; arg 1: 200,000 rows with row 100,000 at the top.
void BM_PaintScreen(benchmark::State& state) {
  const bool big = state.range(0) != 0;
  Screen s(big ? 200000 : 100);
  if (big) s.grid->SetTopRow(100000);
  int cells = s.Paint();
  for (auto _ : state) cells = s.Paint();
  Report(state, s, cells);
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Arg 0: none hidden; arg 1: 100,000 rows hidden above the screen.
void BM_PaintScreenHiddenRows(benchmark::State& state) {
  Screen s(200000);
  if (state.range(0)) s.grid->HideRows(50001, 150000);
  s.grid->SetTopRow(60000);
  int cells = s.Paint();
  for (auto _ : state) cells = s.Paint();
  Report(state, s, cells);
}
BENCHMARK(BM_PaintScreenHiddenRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Arg 0: plain cells; arg 1: every cell with its own colour and alignment (the property objects
// painting reads).
void BM_PaintScreenStyled(benchmark::State& state) {
  Screen s(2000);
  if (state.range(0))
    for (int r = 1; r <= 2000; ++r)
      for (int c = 0; c < kColumns; ++c) {
        s.grid->SetColors(c, r, TColor(0xF0F0F0 - (r * kColumns + c) % 64));
        s.grid->SetAlignments(c, r, c % 2 ? taRightJustify : taCenter);
      }
  s.grid->SetTopRow(1000);
  int cells = s.Paint();
  for (auto _ : state) cells = s.Paint();
  Report(state, s, cells);
}
BENCHMARK(BM_PaintScreenStyled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

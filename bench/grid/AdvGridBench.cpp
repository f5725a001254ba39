// The office string grid at the console's scale: 200,000 rows x 23 columns of measurement-like
// texts written through the cell text road. Reports the heap bytes per cell beyond the texts' own
// bytes, and how many property objects reading every cell and painting a screen created (none).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/grid/AdvGrid.h"
#include "ArchiveRows.h"

namespace {

constexpr int kCols = 23;

struct Scene {
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TAdvStringGrid* grid = nullptr;

  explicit Scene(int rows) {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(0, 0, 900, 560);
    grid = new TAdvStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 875, 500);
    grid->SetColCountEx(kCols);
    grid->SetRowCountEx(rows + 1);
    form->Show();
    winsys::Flush();
  }
  ~Scene() {
    delete form;
    app.reset();
    winsys::Reset();
  }
  std::size_t Fill(const std::vector<std::vector<std::string>>& pool) {
    std::size_t text = 0;
    int rows = grid->RowCount();
    for (int r = 1; r < rows; ++r) {
      const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
      for (int c = 0; c < kCols; ++c) {
        grid->SetCellEx(c, r, src[static_cast<std::size_t>(c)]);
        text += src[static_cast<std::size_t>(c)].size();
      }
    }
    return text;
  }
  int PropertyObjects() const {
    int n = 0;
    grid->Store().ForEachObject([&n](int, int, TObject* o) { n += dynamic_cast<TCellProperties*>(o) != nullptr; });
    return n;
  }
};

void BM_AdvGridFill(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool(kCols);
  double beyondText = 0;
  int objects = -1;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(rows);
    malloc_trim(0);
    std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    std::size_t text = scene->Fill(pool);
    state.PauseTiming();
    std::size_t after = mallinfo2().uordblks;
    beyondText = (double(after - before) - double(text)) / (double(rows) * kCols);
    // Read every cell, then paint a screen in the middle.
    std::size_t read = 0;
    for (int r = 0; r < scene->grid->RowCount(); ++r)
      for (int c = 0; c < kCols; ++c) read += scene->grid->GetCellEx(c, r).size();
    benchmark::DoNotOptimize(read);
    scene->grid->SetTopRow(rows / 2);
    winsys::Flush();
    objects = scene->PropertyObjects();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_cell_beyond_text"] = beyondText;
  state.counters["property_objects_after_read_and_paint"] = objects;
  state.SetItemsProcessed(state.iterations() * int64_t(rows) * kCols);
}
BENCHMARK(BM_AdvGridFill)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Every cell of 200,000 x 23 given its own colour (no two cells alike) and an alignment through
// the appearance accessors, as a table of measurements with marked cells is: the heap bytes per
// cell this adds.
void BM_AdvGridStyledCells(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool(kCols);
  double perCell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(rows);
    scene->Fill(pool);
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    for (int r = 1; r <= rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        scene->grid->SetColors(c, r, TColor(r * kCols + c));
        scene->grid->SetAlignments(c, r, c % 3 == 0 ? taRightJustify : c % 3 == 1 ? taCenter : taLeftJustify);
      }
    state.PauseTiming();
    perCell = double(mallinfo2().uordblks - before) / (double(rows) * kCols);
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_styled_cell"] = perCell;
  state.SetItemsProcessed(state.iterations() * int64_t(rows) * kCols);
}
BENCHMARK(BM_AdvGridStyledCells)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The road the console takes: every cell of 200,000 x 23 styled through GetCellProperties (its
// own brush colour, an alignment) and given a font colour from the few the console's alarm texts
// use: the heap bytes per cell this adds. Run it on its own (--benchmark_filter): property objects
// an earlier benchmark freed stay in their pool and would be taken again uncounted.
void BM_AdvGridCellPropertiesRoad(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  auto pool = RowPool(kCols);
  static const TColor kFontColors[] = {clBlack, clRed, clMaroon, clGreen};
  double perCell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(rows);
    scene->Fill(pool);
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    state.ResumeTiming();
    for (int r = 1; r <= rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        TCellProperties* p = scene->grid->GetCellProperties(c, r);
        p->SetBrushColor(TColor(r * kCols + c));
        p->SetAlignment(c % 3 == 0 ? taRightJustify : c % 3 == 1 ? taCenter : taLeftJustify);
        p->SetFontColor(kFontColors[(r + c) % 4]);
      }
    state.PauseTiming();
    perCell = double(mallinfo2().uordblks - before) / (double(rows) * kCols);
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_cell_beyond_text"] = perCell;
  state.SetItemsProcessed(state.iterations() * int64_t(rows) * kCols);
}
BENCHMARK(BM_AdvGridCellPropertiesRoad)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading every cell through the text road.
void BM_AdvGridReadAll(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Scene scene(rows);
  scene.Fill(RowPool(kCols));
  for (auto _ : state) {
    std::size_t n = 0;
    for (int r = 0; r < scene.grid->RowCount(); ++r)
      for (int c = 0; c < kCols; ++c) n += scene.grid->GetCellEx(c, r).size();
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(rows) * kCols);
}
BENCHMARK(BM_AdvGridReadAll)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

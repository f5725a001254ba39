// Painting one screen of the office string grid at the console's scale (200,000 rows x 23 columns
// of archive texts): after jumping to row 100,000 against a grid of 100 rows, and with 100,000 rows
// hidden against none. Reports the cells drawn per screen and the property objects painting made
// (none may be). Each beside its plain part in the same run: a bitmap of the grid's size filled and
// the texts of the same cells written into their rectangles with plain TextRect.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "bench/grid/ArchiveRows.h"
#include "platform/graphics/Graphics.h"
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

// The plain part of painting a screen of the grid: its area filled and the texts of the cells it
// shows (the fixed row and column, then from the top row and left column on) written into their
// rectangles.
class TPlainScreen {
 public:
  explicit TPlainScreen(TAdvStringGrid& g) : grid_(g) { bitmap_.SetSize(g.ClientWidth(), g.ClientHeight()); }
  void Paint() {
    TCanvas* c = bitmap_.Canvas();
    c->Font()->Assign(grid_.Font());
    c->Brush()->SetColor(clWindow);
    c->FillRect(TRect(0, 0, bitmap_.Width(), bitmap_.Height()));
    int y = 0;
    for (int r = 0; r < grid_.RowCount() && y < bitmap_.Height(); r = r < grid_.FixedRows() - 1 ? r + 1 : std::max(r + 1, grid_.TopRow())) {
      const int h = grid_.RowHeights(r);
      int x = 0;
      for (int col = 0; col < grid_.ColCount() && x < bitmap_.Width(); col = col < grid_.FixedCols() - 1 ? col + 1 : std::max(col + 1, grid_.LeftCol())) {
        const int w = grid_.ColWidths(col);
        c->TextRect(TRect(x, y, x + w, y + h), x + 2, y + 2, grid_.Cells(col, r));
        x += w;
      }
      y += h;
    }
  }

 private:
  TAdvStringGrid& grid_;
  TBitmap bitmap_;
};

// The screen painted as the benchmark's work, beside its plain part.
void PaintBesidePlain(benchmark::State& state, Screen& s, int& cells) {
  TPlainScreen plain(*s.grid);
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { cells = s.Paint(); });
    base.Base(state, [&] { plain.Paint(); });
  }
  base.Report(state);
}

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
  PaintBesidePlain(state, s, cells);
  Report(state, s, cells);
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Arg 0: none hidden; arg 1: 100,000 rows hidden above the screen.
void BM_PaintScreenHiddenRows(benchmark::State& state) {
  Screen s(200000);
  if (state.range(0)) s.grid->HideRows(50001, 150000);
  s.grid->SetTopRow(60000);
  int cells = s.Paint();
  PaintBesidePlain(state, s, cells);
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
  PaintBesidePlain(state, s, cells);
  Report(state, s, cells);
}
BENCHMARK(BM_PaintScreenStyled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

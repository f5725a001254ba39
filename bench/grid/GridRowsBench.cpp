// Hidden rows and row operations of the office string grid at the console's scale: 200,000 rows x
// 23 columns of archive texts. Hiding 100,000 rows with one call and showing them again, each beside
// the same rows moved in a plain table; remapping with 100,000 rows hidden beside none; inserting
// and removing one row near the top with a property object on every tenth cell beside none,
// counting the property objects that were made, copied or freed on the way (only the removed row's
// may go); grouping 100,000 distinct rows beside a sort of their keys.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "bench/grid/ArchiveRows.h"
#include "bench/grid/DistinctGroups.h"
#include "widgets/grid/AdvGrid.h"

namespace {

constexpr int kRows = 200000;
constexpr int kColumns = 23;

std::unique_ptr<TAdvStringGrid> FilledGrid(bool props) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(kColumns);
  g->SetRowCountEx(kRows + 1);
  const auto pool = RowPool(kColumns);
  for (int r = 1; r <= kRows; ++r) {
    const auto& src = pool[static_cast<std::size_t>(r) % pool.size()];
    for (int c = 0; c < kColumns; ++c) g->SetCellEx(c, r, src[static_cast<std::size_t>(c)]);
  }
  if (props)
    for (int r = 1; r <= kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        if ((r * kColumns + c) % 10 == 0) g->GetCellProperties(c, r)->SetReadOnly(true);
  return g;
}

std::set<TObject*> PropertyObjects(const TAdvStringGrid& g) {
  std::set<TObject*> s;
  g.Store().ForEachObject([&s](int, int, TObject* o) {
    if (dynamic_cast<TCellProperties*>(o)) s.insert(o);
  });
  return s;
}

// The plain part of hiding rows 50,001 to 150,000 and showing them again: a table of 200,000 row
// handles gives each of those 100,000 to a record of its own (its place, its height) and closes up,
// or puts them back in place from the records.
struct TPlainRows {
  using TRow = std::vector<std::string>;
  struct TRecord {
    int Row, Height;
    const TRow* Cells;
  };
  TPlainRows() : pool(RowPool(kColumns)) {
    for (int r = 0; r <= kRows; ++r) shown.push_back(&pool[static_cast<std::size_t>(r) % pool.size()]);
  }
  void Hide() {
    hidden.reserve(100000);
    for (int r = 50001; r <= 150000; ++r)
      hidden.push_back(std::make_unique<TRecord>(TRecord{r, 20, shown[static_cast<std::size_t>(r)]}));
    shown.erase(shown.begin() + 50001, shown.begin() + 150001);
  }
  void UnHide() {
    shown.insert(shown.begin() + 50001, hidden.size(), nullptr);
    for (const auto& h : hidden) shown[static_cast<std::size_t>(h->Row)] = h->Cells;
    hidden.clear();
  }
  std::vector<TRow> pool;
  std::vector<const TRow*> shown;
  std::vector<std::unique_ptr<TRecord>> hidden;
};

void BM_HideRows100k(benchmark::State& state) {
  auto g = FilledGrid(false);
  TPlainRows plain;
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { g->HideRows(50001, 150000); });
    benchmark::DoNotOptimize(g->RowCount());
    base.Base(state, [&] { plain.Hide(); });
    state.PauseTiming();
    g->UnHideRows(50001, 150000);
    plain.UnHide();
    state.ResumeTiming();
  }
  base.Report(state);
}
BENCHMARK(BM_HideRows100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnHideRows100k(benchmark::State& state) {
  auto g = FilledGrid(false);
  TPlainRows plain;
  TBaseline base;
  for (auto _ : state) {
    state.PauseTiming();
    g->HideRows(50001, 150000);
    plain.Hide();
    state.ResumeTiming();
    base.Work([&] { g->UnHideRows(50001, 150000); });
    benchmark::DoNotOptimize(g->RowCount());
    base.Base(state, [&] { plain.UnHide(); });
  }
  state.counters["rows_after"] = g->RowCount();
  base.Report(state);
}
BENCHMARK(BM_UnHideRows100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// One call of each remap per row of a grid with every other row of 200,000 hidden, beside the same
// calls on a grid with none hidden in the same run (the goal: a ratio under 2).
void BM_Remap(benchmark::State& state) {
  auto g = FilledGrid(false);
  auto none = FilledGrid(false);
  TIntList every(0, 0);
  for (int r = 2; r <= kRows; r += 2) every.Add(r);
  g->HideRowList(&every);
  const int total = g->TotalRowCount(), shown = g->RowCount();
  auto calls = [&](TAdvStringGrid& grid) {
    long long sum = 0;
    for (int r = 0; r < total; ++r) sum += grid.RemapRow(r);
    for (int d = 0; d < shown; ++d) sum += grid.RemapRowInv(d);
    for (int r = 0; r < total; r += 7) sum += grid.IsHiddenRow(r);
    benchmark::DoNotOptimize(sum);
  };
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { calls(*g); });
    base.Base(state, [&] { calls(*none); });
  }
  state.counters["hidden"] = g->NumHiddenRows();
  state.SetItemsProcessed(state.iterations() * (int64_t(total) + shown + total / 7));
  base.Report(state);
}
BENCHMARK(BM_Remap)->Unit(benchmark::kMillisecond);

// A row inserted and removed near the top of a grid with a property object on every tenth cell,
// beside the same on a grid with none in the same run (the goal: a ratio under 2).
void BM_InsertRemoveNearTop(benchmark::State& state) {
  auto g = FilledGrid(true);
  auto none = FilledGrid(false);
  const std::set<TObject*> before = PropertyObjects(*g);
  std::set<TObject*> removedRow;
  for (int c = 0; c < kColumns; ++c)
    if (TObject* o = g->GetGridObject(c, 4)) removedRow.insert(o);
  bool first = true;
  TBaseline base;
  for (auto _ : state) {
    const int removed = first ? 5 : 3;  // first the row that held 4's objects, then the inserted one
    base.Work([&] {
      g->InsertRows(3, 1);
      g->RemoveRows(removed, 1);
    });
    base.Base(state, [&] {
      none->InsertRows(3, 1);
      none->RemoveRows(removed, 1);
    });
    first = false;
  }
  const std::set<TObject*> after = PropertyObjects(*g);
  int made = 0, gone = 0;
  for (TObject* o : after) made += !before.count(o);
  for (TObject* o : before) gone += !after.count(o);
  state.counters["property_objects"] = static_cast<double>(before.size());
  state.counters["made_or_copied"] = made;
  state.counters["freed_beyond_removed_row"] = gone - static_cast<int>(removedRow.size());
  state.SetItemsProcessed(state.iterations());
  base.Report(state);
}
BENCHMARK(BM_InsertRemoveNearTop)->Unit(benchmark::kMillisecond);

// Grouping and ungrouping 100,000 rows whose grouping column holds 100,000 different values (the
// rows in a shuffled order, so the sort before grouping has work): each group is one header and
// one row. Arg 0 times Group, arg 1 UnGroup; the baseline of both reads the same keys out of a grid
// like it and sorts them.
void BM_GroupDistinct(benchmark::State& state) {
  auto g = DistinctGroupGrid(kColumns);
  auto keys = DistinctGroupGrid(kColumns);
  const bool ungroup = state.range(0) != 0;
  TBaseline base;
  for (auto _ : state) {
    if (ungroup) {
      state.PauseTiming();
      g->Group(3);
      state.ResumeTiming();
      base.Work([&] { g->UnGroup(); });
    } else {
      base.Work([&] { g->Group(3); });
      state.PauseTiming();
      g->UnGroup();
      state.ResumeTiming();
    }
    base.Base(state, [&] { benchmark::DoNotOptimize(SortGroupKeys(*keys)); });
  }
  state.counters["rows_after"] = g->RowCount();
  g->Group(3);
  state.counters["grouped_rows"] = g->RowCount();
  base.Report(state);
}
BENCHMARK(BM_GroupDistinct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

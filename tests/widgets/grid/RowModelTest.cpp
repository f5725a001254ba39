// Random sequences of row operations on a small grid against a plain model of the rows: the texts,
// property objects, heights and modified marks of the shown rows, the hidden-row records, and the
// remapping between real and display rows. Property objects count themselves, so a lost, copied,
// leaked or twice-freed object shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/widgets/grid/CountedProps.h"
#include "widgets/grid/AdvGrid.h"

namespace {

using Counted = CountedProps;

constexpr int kCols = 4;

struct MRow {
  std::vector<std::string> text = std::vector<std::string>(kCols);
  std::vector<TObject*> obj = std::vector<TObject*>(kCols, nullptr);
  int height = 20;
};

struct MRecord {
  int idx;
  MRow row;
};

// The grid as its users see it: the shown rows, the records by real index, and the modified
// marks by display row (a list of its own, as the grid keeps it).
struct Model {
  std::vector<MRow> shown;
  std::vector<MRecord> hidden;  // ascending idx
  std::vector<char> modified;
  int detached = 0;  // objects dropped without freeing: the grid frees them at the end

  int Total() const { return static_cast<int>(shown.size() + hidden.size()); }
  bool IsHidden(int r) const {
    return std::any_of(hidden.begin(), hidden.end(), [r](const MRecord& m) { return m.idx == r; });
  }
  // Display row of real row r: the shown rows before it.
  int Displ(int r) const {
    return r - static_cast<int>(std::count_if(hidden.begin(), hidden.end(), [r](const MRecord& m) { return m.idx < r; }));
  }
  int Real(int d) const {
    int seen = -1;
    for (int r = 0;; ++r) {
      if (!IsHidden(r)) ++seen;
      if (seen == d) return r;
    }
  }
  int Live() const {
    int n = 0;
    for (const MRow& r : shown) n += static_cast<int>(std::count_if(r.obj.begin(), r.obj.end(), [](auto o) { return o; }));
    for (const MRecord& m : hidden)
      n += static_cast<int>(std::count_if(m.row.obj.begin(), m.row.obj.end(), [](auto o) { return o; }));
    return n;
  }
};

class RowModel : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<TAdvStringGrid>(nullptr);
    g->SetColCountEx(kCols);
    g->SetRowCountEx(8);
    g->SetDefRowHeightEx(20);
    g->GetShowModified()->SetEnabled(true);
    m.shown.resize(8);
  }
  void TearDown() override {
    g.reset();
    EXPECT_EQ(alive, 0) << "property objects leaked or freed twice";
  }

  void Check(const std::string& step) {
    ASSERT_EQ(g->RowCount(), static_cast<int>(m.shown.size())) << step;
    ASSERT_EQ(g->NumHiddenRows(), static_cast<int>(m.hidden.size())) << step;
    for (int d = 0; d < g->RowCount(); ++d) {
      const MRow& row = m.shown[static_cast<std::size_t>(d)];
      ASSERT_EQ(g->RowHeights(d), row.height) << step << " row " << d;
      for (int c = 0; c < kCols; ++c) {
        ASSERT_EQ(g->GetGridCell(c, d), row.text[static_cast<std::size_t>(c)]) << step << " cell " << c << "," << d;
        ASSERT_EQ(g->GetGridObject(c, d), row.obj[static_cast<std::size_t>(c)]) << step << " object " << c << "," << d;
      }
      const bool mod = static_cast<std::size_t>(d) < m.modified.size() && m.modified[static_cast<std::size_t>(d)];
      ASSERT_EQ(g->GetRowModified(d), mod) << step << " modified " << d;
    }
    for (std::size_t i = 0; i < m.hidden.size(); ++i) {
      const MRecord& rec = m.hidden[i];
      ASSERT_EQ(g->HiddenRowItem(static_cast<int>(i))->GetIdx(), rec.idx) << step;
      ASSERT_EQ(g->HiddenRowItem(static_cast<int>(i))->GetHeight(), rec.row.height) << step;
      TStrings* items = g->HiddenRow(rec.idx);
      ASSERT_NE(items, nullptr) << step;
      for (int c = 0; c < kCols; ++c) {
        ASSERT_EQ(items->Get(c), rec.row.text[static_cast<std::size_t>(c)]) << step << " record " << rec.idx;
        ASSERT_EQ(items->Objects(c), rec.row.obj[static_cast<std::size_t>(c)]) << step << " record " << rec.idx;
        ASSERT_EQ(g->GetGridCellsEx(c, rec.idx), rec.row.text[static_cast<std::size_t>(c)]) << step;
      }
    }
    for (int r = 0; r < m.Total() + 2; ++r) {
      ASSERT_EQ(g->IsHiddenRow(r), m.IsHidden(r)) << step << " real " << r;
      ASSERT_EQ(g->RemapRow(r), m.Displ(r)) << step << " real " << r;
    }
    for (int d = 0; d < g->RowCount() + 2; ++d) ASSERT_EQ(g->RemapRowInv(d), m.Real(d)) << step << " display " << d;
    ASSERT_EQ(alive, m.Live() + m.detached) << step;
  }

  // The model's side of hiding real rows [a, b] and of showing them: the rows are walked in real
  // order and Hide says which are hidden afterwards.
  template <class F>
  void Reshape(F Hide) {
    std::vector<MRow> shown = m.shown;
    std::vector<MRecord> hidden = m.hidden;
    m.shown.clear();
    m.hidden.clear();
    std::size_t s = 0, h = 0;
    for (int r = 0; s < shown.size() || h < hidden.size(); ++r) {
      const bool was = h < hidden.size() && hidden[h].idx == r;
      const MRow& row = was ? hidden[h++].row : shown[s++];
      if (Hide(r, was)) m.hidden.push_back({r, row});
      else m.shown.push_back(row);
    }
  }
  void ModelHide(int a, int b) { Reshape([&](int r, bool was) { return was || (r >= a && r <= b); }); }
  void ModelShow(int a, int b) { Reshape([&](int r, bool was) { return was && !(r >= a && r <= b); }); }
  // RemoveRows and its kin lower each record by the removed rows before it.
  void ModelRemoveShift(int d, int k) {
    for (MRecord& rec : m.hidden) rec.idx -= std::clamp(m.Displ(rec.idx) - d, 0, k);
  }

  int alive = 0;
  Model m;
  std::unique_ptr<TAdvStringGrid> g;
};

TEST_F(RowModel, RandomInsertRemoveHideShowMoveAndClearSequencesKeepTheRowsInStep) {
  std::mt19937 rng(20261212);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int seq = 0; seq < 300; ++seq) {
    TearDown();
    alive = 0;
    m = Model();
    SetUp();
    for (int step = 0; step < 80; ++step) {
      const int rows = g->RowCount();
      const int op = pick(0, 13);
      std::string name = "seq " + std::to_string(seq) + " step " + std::to_string(step) + " op " + std::to_string(op);
      switch (op) {
        case 0: {  // text
          const int c = pick(0, kCols - 1), d = pick(0, rows - 1);
          const std::string t = "t" + std::to_string(pick(0, 999));
          g->SetCellEx(c, d, t);
          m.shown[static_cast<std::size_t>(d)].text[static_cast<std::size_t>(c)] = t;
          break;
        }
        case 1: {  // property object
          const int c = pick(0, kCols - 1), d = pick(0, rows - 1);
          auto* p = new Counted(g.get(), &alive);
          g->SetCellProperties(c, d, p);
          m.shown[static_cast<std::size_t>(d)].obj[static_cast<std::size_t>(c)] = p;
          break;
        }
        case 2: {  // height
          const int d = pick(0, rows - 1), h = pick(5, 40);
          g->SetRowHeights(d, h);
          m.shown[static_cast<std::size_t>(d)].height = h;
          break;
        }
        case 3: {  // insert: the records behind the new rows move down with their neighbours
          const int d = pick(0, rows), k = pick(1, 3);
          const int real = m.Real(d);
          for (MRecord& rec : m.hidden)
            if (rec.idx >= real) rec.idx += k;
          g->InsertRows(d, k);
          m.shown.insert(m.shown.begin() + d, static_cast<std::size_t>(k), MRow());
          if (static_cast<std::size_t>(d) < m.modified.size()) m.modified.insert(m.modified.begin() + d, static_cast<std::size_t>(k), 0);
          break;
        }
        case 4:
        case 5: {  // full or internal removal, possibly reaching past the end
          const int d = pick(0, rows - 1), k = pick(1, 3);
          const int n = std::min(k, rows - d);
          if (rows - n < 2) break;
          ModelRemoveShift(d, n);
          if (op == 4) {
            g->RemoveRows(d, k);
            if (static_cast<std::size_t>(d) < m.modified.size())
              m.modified.erase(m.modified.begin() + d, m.modified.begin() + std::min<std::size_t>(m.modified.size(), d + n));
          } else {
            g->RemoveRowsInternal(d, k);
          }
          m.shown.erase(m.shown.begin() + d, m.shown.begin() + d + n);
          break;
        }
        case 6: {  // fast removal: texts and objects go, heights stay, nothing is freed
          const int d = pick(0, rows - 1), k = pick(1, 2);
          const int n = std::min(k, rows - d);
          if (rows - n < 2) break;
          ModelRemoveShift(d, n);
          std::vector<int> heights;
          for (const MRow& r : m.shown) heights.push_back(r.height);
          for (int i = d; i < d + n; ++i)
            for (TObject* o : m.shown[static_cast<std::size_t>(i)].obj) m.detached += o != nullptr;
          g->RemoveRowsEx(d, k);
          m.shown.erase(m.shown.begin() + d, m.shown.begin() + d + n);
          for (std::size_t i = 0; i < m.shown.size(); ++i) m.shown[i].height = heights[i];
          break;
        }
        case 7:
        case 8: {  // hide a real range (partly hidden ones too)
          const int a = pick(0, m.Total() - 1), b = std::min(m.Total() - 1, a + pick(0, 3));
          int newly = 0;
          for (int r = a; r <= b; ++r) newly += !m.IsHidden(r);
          if (rows - newly < 2) break;
          if (op == 8 && m.IsHidden(a)) {
            g->HideRowsEx(a, b);  // refused: the first row is hidden already
            break;
          }
          if (op == 7) g->HideRows(a, b);
          else g->HideRowsEx(a, b);
          ModelHide(a, b);
          break;
        }
        case 9: {  // show a real range
          const int a = pick(0, m.Total() - 1), b = std::min(m.Total() - 1, a + pick(0, 3));
          if (!m.IsHidden(a)) {
            g->UnHideRows(a, b);  // nothing: the first row is not hidden
            break;
          }
          const int p = m.Displ(a);
          int count = 0;
          for (const MRecord& rec : m.hidden) count += rec.idx >= a && rec.idx <= b;
          g->UnHideRows(a, b);
          if (static_cast<std::size_t>(p) < m.modified.size()) m.modified.insert(m.modified.begin() + p, static_cast<std::size_t>(count), 0);
          ModelShow(a, b);
          break;
        }
        case 10: {  // move
          const int f = pick(0, rows - 1), t = pick(0, rows - 1);
          g->MoveRow(f, t);
          MRow row = m.shown[static_cast<std::size_t>(f)];
          m.shown.erase(m.shown.begin() + f);
          m.shown.insert(m.shown.begin() + t, row);
          break;
        }
        case 11: {  // clear a row: texts and property objects of every column
          const int d = pick(0, rows - 1);
          g->ClearRows(d, 1);
          m.shown[static_cast<std::size_t>(d)] = MRow{{}, {}, m.shown[static_cast<std::size_t>(d)].height};
          m.shown[static_cast<std::size_t>(d)].text.assign(kCols, "");
          m.shown[static_cast<std::size_t>(d)].obj.assign(kCols, nullptr);
          break;
        }
        case 12: {  // modified mark
          const int d = pick(0, rows - 1);
          g->SetRowModified(d, true);
          if (m.modified.size() <= static_cast<std::size_t>(d)) m.modified.resize(static_cast<std::size_t>(d) + 1, 0);
          m.modified[static_cast<std::size_t>(d)] = 1;
          break;
        }
        case 13: {  // everything back, in one pass or run by run
          if (pick(0, 1)) {
            const int added = static_cast<int>(m.hidden.size());
            g->UnHideRowList();
            (void)added;
          } else {
            // Run by run through UnHideRows: each run inserts its rows' modified entries.
            std::vector<MRecord> hidden = m.hidden;
            g->UnHideRowsAll();
            std::size_t i = 0;
            while (i < hidden.size()) {
              std::size_t j = i + 1;
              while (j < hidden.size() && hidden[j].idx == hidden[i].idx + static_cast<int>(j - i)) ++j;
              const int p = m.Displ(hidden[i].idx);
              if (static_cast<std::size_t>(p) < m.modified.size())
                m.modified.insert(m.modified.begin() + p, j - i, 0);
              ModelShow(hidden[i].idx, hidden[j - 1].idx);
              i = j;
            }
          }
          ModelShow(0, 1 << 20);
          break;
        }
      }
      Check(name);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace

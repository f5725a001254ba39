// The string grid's cell store: sparse cells, data kept beyond the counts, row and column views,
// deletes and moves. No window is needed: the grid is used as a plain object.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Grids.h"
#include "platform/rtl/StringList.h"
#include "AddressSanitizer.h"


namespace {

// Bytes on the heap now, from whichever allocator runs the test.
long long HeapInUse() {
#ifdef RK4T_ASAN
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<long long>(mallinfo2().uordblks);
#endif
}

class Tag : public TObject {
  RK4T_CLASS(Tag, TObject)
 public:
  explicit Tag(int v) : value(v) {}
  int value;
};
RK4T_PUBLISHED(Tag)

// A string grid whose cells are "c,r" so that every move shows where a cell came from.
class Filled : public ::testing::Test {
 protected:
  void SetUp() override {
    g = std::make_unique<TStringGrid>(nullptr);
    g->SetColCount(4);
    g->SetRowCount(5);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) g->SetCells(c, r, Name(c, r));
  }
  static AnsiString Name(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
  AnsiString Row(int r) {
    AnsiString s;
    for (int c = 0; c < g->ColCount(); ++c) s += (c ? "|" : "") + g->Cells(c, r);
    return s;
  }
  std::unique_ptr<TStringGrid> g;
};

TEST(GridStore, UnwrittenCellsReadEmptyAndRowsAreMadeOnlyWhenWritten) {
  TGridStore s;
  EXPECT_EQ(s.Get(3, 7), "");
  EXPECT_EQ(s.GetObject(3, 7), nullptr);
  s.Put(3, 7, "");  // writing nothing where nothing is makes no row
  s.PutObject(2, 9, nullptr);
  EXPECT_EQ(s.RowsAllocated(), 0);
  s.Put(5, 100000, "x");
  EXPECT_EQ(s.RowsAllocated(), 1);
  EXPECT_EQ(s.Get(5, 100000), "x");
  EXPECT_EQ(s.Get(4, 100000), "");
  EXPECT_EQ(s.Get(6, 100000), "");
  EXPECT_EQ(s.Get(5, 99999), "");
}

TEST(GridStore, WritesInAnyOrderKeepEveryNeighbour) {
  // Longer, shorter, as long, the same and empty texts written over cells in the middle of a packed
  // row.
  TGridStore s;
  std::vector<std::string> expect(8);
  const std::vector<std::pair<int, std::string>> writes = {
      {3, "three"}, {0, "0"}, {7, "seven!"}, {3, ""}, {3, "a much longer text than before"},
      {1, "1"},     {7, ""},  {5, "five"},   {0, ""}, {2, std::string("nul\0in", 6)},
      {5, "FIVE"},  {5, "FIVE"}, {1, "2"},   {4, ""}, {3, "a much shorter text than before"}};
  for (auto& [c, t] : writes) {
    s.Put(c, 0, t);
    expect[static_cast<size_t>(c)] = t;
    for (int i = 0; i < 8; ++i) ASSERT_EQ(s.Get(i, 0), expect[static_cast<size_t>(i)]) << "after writing column " << c;
  }
}

TEST(GridStore, ATextTakenFromTheSameRowIsCopiedSafely) {
  TGridStore s;
  s.Put(0, 0, "source text that lives in the row's block");
  s.Put(1, 0, "x");
  s.Put(4, 0, s.View(0, 0));  // the view points into the block being rebuilt
  s.Put(0, 0, s.View(4, 0).substr(7));
  EXPECT_EQ(s.Get(4, 0), "source text that lives in the row's block");
  EXPECT_EQ(s.Get(0, 0), "text that lives in the row's block");
  EXPECT_EQ(s.Get(1, 0), "x");
  // As long as the cell it goes to: copied over it in place, also from itself.
  s.Put(0, 0, s.View(4, 0).substr(0, s.View(0, 0).size()));
  s.Put(4, 0, s.View(4, 0));
  EXPECT_EQ(s.Get(0, 0), "source text that lives in the row'");
  EXPECT_EQ(s.Get(4, 0), "source text that lives in the row's block");
  EXPECT_EQ(s.Get(1, 0), "x");
}

// The row being filled at its end keeps room to grow: whatever the store does between two of its
// cells (other rows written, rows moved, copied, taken out, columns moved, middle cells rewritten,
// everything cleared), every cell reads as a plain table of texts says it should.
TEST(GridStore, ARowBeingFilledStaysWholeWhateverHappensBetweenItsCells) {
  constexpr int kRows = 6, kCols = 8;
  using Table = std::vector<std::vector<std::string>>;
  TGridStore s;
  Table model(kRows, std::vector<std::string>(kCols));
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<std::string> aside;
  TGridStore::TRowData taken;
  for (int step = 0; step < 20000; ++step) {
    const int op = pick(20), a = pick(kRows), b = pick(kRows);
    if (op < 12) {
      // Mostly the next cell of a row, as tables are filled; now and then a long text.
      const int col = op < 9 ? int(std::find(model[a].begin(), model[a].end(), std::string()) - model[a].begin()) % kCols
                             : pick(kCols);
      const std::string text = pick(10) ? std::to_string(step) : std::string(pick(300), char('a' + pick(26)));
      s.Put(col, a, text);
      model[a][col] = text;
    } else if (op == 12) {
      s.ExchangeRows(a, b);
      std::swap(model[a], model[b]);
    } else if (op == 13) {
      s.MoveRow(a, b);
      auto row = model[a];
      model.erase(model.begin() + a);
      model.insert(model.begin() + b, row);
    } else if (op == 14) {
      s.CopyRow(a, b);
      model[b] = model[a];
    } else if (op == 15) {
      taken = s.TakeRow(a);
      aside = model[a];
      model[a].assign(kCols, "");
      s.PutRow(b, std::move(taken));
      model[b] = aside;
    } else if (op == 16) {
      const int from = pick(kCols), to = pick(kCols);
      s.MoveCol(from, to);
      for (auto& row : model) {
        if (from < to) std::rotate(row.begin() + from, row.begin() + from + 1, row.begin() + to + 1);
        else std::rotate(row.begin() + to, row.begin() + from, row.begin() + from + 1);
      }
    } else if (op == 17) {
      // A text taken from a row's own block: this row's, or another's (the one being filled).
      const int c = pick(kCols), from = pick(kCols);
      const std::string text(s.View(from, b));
      s.Put(c, a, s.View(from, b));
      model[a][c] = text;
    } else if (op == 18 && pick(50) == 0) {
      s.Clear();
      model.assign(kRows, std::vector<std::string>(kCols));
    } else if (op == 19) {
      const int middle = std::min(a, b) + 1, last = std::max(a, b) + 1;
      if (middle < last) {
        s.RotateRows(std::min(a, b), middle, last);
        std::rotate(model.begin() + std::min(a, b), model.begin() + middle, model.begin() + last);
      }
    }
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) ASSERT_EQ(s.Get(c, r), model[r][c]) << "cell " << c << "," << r << " after step " << step;
  }
}

// Filling a table row by row leaves room to grow in the last row alone.
TEST(GridStoreMemory, RowsFilledOneAfterAnotherGiveBackTheirRoom) {
  const long long before = HeapInUse();
  TGridStore s;
  for (int r = 0; r < 4096; ++r)
    for (int c = 0; c < 23; ++c) s.Put(c, r, std::to_string(r * 7 + c) + ",5");
  const long long used = HeapInUse() - before;
  // The allocator's own header per block is the rest.
  EXPECT_LT(used, static_cast<long long>(s.MemoryUsed()) + 4096 * 24);
}

TEST(GridStore, MovingRowsAcrossAnEmptyStretchStaysSparse) {
  TGridStore s;
  Tag t(3);
  s.Put(1, 5, "five");
  s.PutObject(0, 6, &t);
  s.MoveRow(5, 2000000);  // rows 6 .. 2000000 move up by one
  EXPECT_EQ(s.Get(1, 2000000), "five");
  EXPECT_EQ(s.GetObject(0, 5), &t);
  EXPECT_EQ(s.Get(1, 5), "");
  EXPECT_EQ(s.RowsAllocated(), 2);
  EXPECT_LT(s.MemoryUsed(), 200000u);  // two pages and the page table, not two thousand pages
  s.MoveRow(2000000, 0);
  EXPECT_EQ(s.Get(1, 0), "five");
  EXPECT_EQ(s.GetObject(0, 6), &t);
}

// Rotations against std::rotate over a plain vector of the rows' texts, both ways round and across
// page boundaries, with empty rows in between.
TEST(GridStore, RotateRowsMovesBlocksAsStdRotateDoes) {
  struct Case {
    int first, middle, last;
  } cases[] = {{0, 1, 5}, {0, 4, 5}, {2, 3, 9}, {1, 6, 8}, {1000, 1030, 1100}, {1010, 1090, 1100}, {3, 3, 9}};
  for (const Case& c : cases) {
    TGridStore s;
    Tag t(7);
    std::vector<std::string> model(1200);
    for (int r = 0; r < 1200; r += 3) {
      model[static_cast<std::size_t>(r)] = "r" + std::to_string(r);
      s.Put(1, r, model[static_cast<std::size_t>(r)]);
    }
    s.PutObject(0, c.first, &t);
    s.RotateRows(c.first, c.middle, c.last);
    std::rotate(model.begin() + c.first, model.begin() + std::max(c.middle, c.first),
                model.begin() + std::max(c.last, c.first));
    for (int r = 0; r < 1200; ++r) ASSERT_EQ(s.Get(1, r), model[static_cast<std::size_t>(r)]) << c.first << " row " << r;
    const int objectRow = c.middle <= c.first ? c.first : c.last - (c.middle - c.first);
    EXPECT_EQ(s.GetObject(0, objectRow), &t) << c.first;
  }
}

TEST(GridStore, ExchangeRowsTradesTextsAndObjectsAndStaysSparse) {
  TGridStore s;
  Tag o(1);
  s.Put(0, 2, "a");
  s.Put(3, 2, "b");
  s.PutObject(1, 2, &o);
  s.Put(0, 5000, "far");
  s.ExchangeRows(2, 5000);
  EXPECT_EQ(s.Get(0, 2), "far");
  EXPECT_EQ(s.Get(3, 2), "");
  EXPECT_EQ(s.GetObject(1, 2), nullptr);
  EXPECT_EQ(s.Get(0, 5000), "a");
  EXPECT_EQ(s.Get(3, 5000), "b");
  EXPECT_EQ(s.GetObject(1, 5000), &o);
  // With an empty row the contents move over and no page is made for the empty side.
  s.ExchangeRows(5000, 9000);
  EXPECT_EQ(s.Get(3, 9000), "b");
  EXPECT_EQ(s.Get(3, 5000), "");
  EXPECT_EQ(s.RowsAllocated(), 2);
  const std::size_t bytes = s.MemoryUsed();
  s.ExchangeRows(100000, 200000);
  EXPECT_EQ(s.MemoryUsed(), bytes) << "two empty rows make no page";
  s.ExchangeRows(9000, 9000);
  EXPECT_EQ(s.Get(0, 9000), "a");
}

// Whole stretches of cells compare and hash as the cells read one by one; a cell never written and an
// emptied one read alike, and texts that only split differently between cells differ.
TEST(GridStore, StretchesOfCellsCompareAsTheirCellsDo) {
  TGridStore s;
  std::mt19937 rnd(5);
  const char* texts[] = {"", "a", "b", "ab", "ba"};
  constexpr int kRows = 40, kCols = 6;
  for (int r = 0; r < kRows; ++r)
    for (int k = 0; k < 8; ++k) s.Put(static_cast<int>(rnd() % kCols), r, texts[rnd() % 5]);
  // Splits of one text over two cells, and a row whose last cell was emptied again.
  s.Put(0, kRows, "ab");
  s.Put(1, kRows, "c");
  s.Put(0, kRows + 1, "a");
  s.Put(1, kRows + 1, "bc");
  s.Put(0, kRows + 2, "ab");
  s.Put(1, kRows + 2, "c");
  s.Put(4, kRows + 2, "x");
  s.Put(4, kRows + 2, "");
  const int rows = kRows + 4;  // the last row is never written
  int same = 0;
  for (int a = 0; a < rows; ++a)
    for (int b = 0; b < rows; ++b)
      for (int from = 0; from <= kCols; ++from)
        for (int to = from - 1; to <= kCols; ++to) {
          bool model = true;
          for (int c = from; c <= to; ++c) model = model && s.View(c, a) == s.View(c, b);
          ASSERT_EQ(s.SameCells(a, b, from, to), model) << a << " " << b << " " << from << ".." << to;
          if (model) {
            ++same;
            ASSERT_EQ(s.HashCells(a, from, to), s.HashCells(b, from, to)) << a << " " << b;
          }
        }
  EXPECT_LT(same, rows * rows * 30) << "the table holds rows that differ";
  EXPECT_FALSE(s.SameCells(kRows, kRows + 1, 0, 1));
  EXPECT_TRUE(s.SameCells(kRows, kRows + 2, 0, 5));
  EXPECT_NE(s.HashCells(kRows, 0, 1), s.HashCells(kRows + 1, 0, 1));
  Tag o(3);
  s.PutObject(2, 7, &o);
  EXPECT_TRUE(s.HasObjectIn(7, 0, 2));
  EXPECT_TRUE(s.HasObjectIn(7, 2, 9));
  EXPECT_FALSE(s.HasObjectIn(7, 3, 9));
  EXPECT_FALSE(s.HasObjectIn(7, 0, 1));
  EXPECT_FALSE(s.HasObjectIn(8, 0, 9));
}

TEST(GridStore, CopyRowSharesObjectsAndCopiesTextsIndependently) {
  TGridStore s;
  Tag o(2);
  s.Put(0, 1, "first");
  s.Put(2, 1, "third");
  s.PutObject(2, 1, &o);
  s.Put(1, 7, "old");
  s.CopyRow(1, 7);
  EXPECT_EQ(s.Get(0, 7), "first");
  EXPECT_EQ(s.Get(1, 7), "") << "what the target held is gone";
  EXPECT_EQ(s.Get(2, 7), "third");
  EXPECT_EQ(s.GetObject(2, 7), &o);
  s.Put(0, 7, "changed");
  EXPECT_EQ(s.Get(0, 1), "first") << "the copy owns its texts";
  s.CopyRow(50, 7);
  EXPECT_EQ(s.Get(2, 7), "");
  EXPECT_EQ(s.GetObject(2, 7), nullptr);
}

TEST(GridStore, ARowTakenOutReadsEmptyAndComesBackWhole) {
  TGridStore s;
  Tag t(1);
  s.Put(0, 4, "a");
  s.Put(2, 4, "c");
  s.PutObject(1, 4, &t);
  TGridStore::TRowData d = s.TakeRow(4);
  EXPECT_EQ(s.Get(0, 4), "");
  EXPECT_EQ(s.GetObject(1, 4), nullptr);
  EXPECT_EQ(d.View(2), "c");
  EXPECT_EQ(d.GetObject(1), &t);
  EXPECT_EQ(d.CellsUsed(), 3);
  d.Put(3, "d");
  d.PutObject(1, nullptr);
  s.Put(0, 9, "old");
  s.PutRow(9, std::move(d));
  EXPECT_EQ(s.Get(0, 9), "a");
  EXPECT_EQ(s.Get(3, 9), "d");
  EXPECT_EQ(s.GetObject(1, 9), nullptr);
  s.PutRow(9, TGridStore::TRowData());  // an empty row clears what was there
  EXPECT_EQ(s.Get(0, 9), "");
  EXPECT_EQ(TGridStore::TRowData().CellsUsed(), 0);
}

TEST(GridStore, ObjectsAreKeptApartFromTexts) {
  TGridStore s;
  Tag a(1), b(2);
  s.PutObject(2, 3, &a);
  s.Put(2, 3, "text");
  s.PutObject(0, 3, &b);
  EXPECT_EQ(s.GetObject(2, 3), &a);
  EXPECT_EQ(s.GetObject(0, 3), &b);
  EXPECT_EQ(s.GetObject(1, 3), nullptr);
  s.Put(2, 3, "");
  EXPECT_EQ(s.GetObject(2, 3), &a);  // clearing the text leaves the object
  s.PutObject(2, 3, nullptr);
  s.PutObject(0, 3, nullptr);
  EXPECT_EQ(s.GetObject(0, 3), nullptr);
}

TEST(GridStore, MoveColRotatesTextsAndObjectsInEveryRow) {
  struct Case {
    int from, to;
    const char* row;  // columns 0..5 after the move
  } cases[] = {{1, 4, "a c d e b f"}, {4, 1, "a e b c d f"}, {0, 5, "b c d e f a"}, {5, 0, "f a b c d e"},
               {2, 2, "a b c d e f"}, {1, 9, "a c d e f _ _ _ _ b"}};
  for (const Case& k : cases) {
    TGridStore s;
    Tag t(7);
    const char* names = "abcdef";
    for (int r = 0; r < 3; r += 2)  // row 1 stays empty
      for (int c = 0; c < 6; ++c) s.Put(c, r, std::string(1, names[c]));
    s.PutObject(k.from, 2, &t);
    s.MoveCol(k.from, k.to);
    for (int r = 0; r < 3; r += 2) {
      std::string got;
      int n = std::max(6, k.to + 1);
      for (int c = 0; c < n; ++c) got += (c ? " " : "") + (s.Get(c, r).empty() ? std::string("_") : s.Get(c, r));
      EXPECT_EQ(got, k.row) << k.from << "->" << k.to << " row " << r;
    }
    EXPECT_EQ(s.GetObject(k.to, 2), &t) << k.from << "->" << k.to;
    EXPECT_EQ(s.Get(0, 1), "");
  }
}

TEST_F(Filled, CellsCutOffBySmallerCountsComeBackWhenTheyGrow) {
  g->SetRowCount(2);
  g->SetColCount(2);
  EXPECT_EQ(g->Cells(3, 4), "3,4");  // still readable beyond the counts
  EXPECT_EQ(g->Rows(0)->Count(), 2);
  EXPECT_EQ(g->Cols(0)->Count(), 2);
  g->SetRowCount(5);
  g->SetColCount(4);
  EXPECT_EQ(Row(4), "0,4|1,4|2,4|3,4");
  EXPECT_EQ(Row(1), "0,1|1,1|2,1|3,1");
}

TEST_F(Filled, FixedCountsFollowShrinkingCountsAndCannotReachThem) {
  g->SetFixedRows(2);
  EXPECT_THROW(g->SetFixedRows(5), EInvalidGridOperation);
  EXPECT_THROW(g->SetFixedCols(4), EInvalidGridOperation);
  EXPECT_THROW(g->SetFixedCols(-1), EInvalidGridOperation);
  EXPECT_EQ(g->FixedRows(), 2);
  g->SetRowCount(2);
  EXPECT_EQ(g->FixedRows(), 1);
  g->SetRowCount(0);  // below one becomes one
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->FixedRows(), 0);
}

TEST_F(Filled, RowAndColumnViewsReadAndWriteThroughTheGrid) {
  TStrings* row = g->Rows(2);
  TStrings* col = g->Cols(1);
  EXPECT_EQ(row->Text(), "0,2\r\n1,2\r\n2,2\r\n3,2\r\n");
  EXPECT_EQ(col->Count(), 5);
  EXPECT_EQ(col->Strings(4), "1,4");
  col->Put(4, "new");
  EXPECT_EQ(g->Cells(1, 4), "new");
  Tag t(1);
  row->PutObject(3, &t);
  EXPECT_EQ(g->Objects(3, 2), &t);
  EXPECT_THROW(row->Get(4), EStringListError);
  EXPECT_THROW(row->Insert(0, "x"), EInvalidGridOperation);
  EXPECT_THROW(row->Delete(0), EInvalidGridOperation);
  EXPECT_EQ(g->Rows(2), row);  // one view per row, kept
}

// Views are made on demand and only the recent ones are kept: a walk over every row of a large
// grid leaves no view per row behind.
TEST_F(Filled, WalkingEveryRowKeepsOnlyRecentViews) {
  g->SetRowCount(200000);
  long long before = HeapInUse();
  long long entries = 0;
  for (int r = 0; r < 200000; ++r) entries += g->Rows(r)->Count() + g->Cols(r % 4)->Count();
  EXPECT_EQ(entries, 200000LL * 4 + 200000LL * 200000);
  EXPECT_LT(HeapInUse() - before, 256 * 1024);
  // An old view asked for again is recent again: assigning it to a new row finds it still alive.
  TStrings* old = g->Rows(1);
  EXPECT_EQ(g->Rows(1), old);
  g->SetRows(3, old);
  EXPECT_EQ(Row(3), "0,1|1,1|2,1|3,1");
}

TEST_F(Filled, RowAssignmentCopiesTextsAndObjectReferencesForASwapThroughAScratchRow) {
  Tag a(1), b(2);
  g->SetObjects(0, 1, &a);
  g->SetObjects(3, 2, &b);
  int scratch = g->RowCount() + 1;
  g->SetRows(scratch, g->Rows(1));
  g->SetRows(1, g->Rows(2));
  g->SetRows(2, g->Rows(scratch));
  EXPECT_EQ(Row(1), "0,2|1,2|2,2|3,2");
  EXPECT_EQ(Row(2), "0,1|1,1|2,1|3,1");
  EXPECT_EQ(g->Objects(0, 2), &a);
  EXPECT_EQ(g->Objects(3, 1), &b);
  EXPECT_EQ(g->Objects(0, 1), nullptr);
  EXPECT_EQ(g->Objects(3, 2), nullptr);
}

TEST_F(Filled, ColumnAssignmentAndAssignmentFromAShorterList) {
  g->SetCols(3, g->Cols(0));
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->Cells(3, r), Name(0, r));
  TStringList list;
  list.Add("x");
  list.Add("y");
  g->SetRows(4, &list);  // as many entries as both hold: the rest of the row stays
  EXPECT_EQ(Row(4), "x|y|2,4|0,4");
  // A list is filled from a row the same way.
  TStringList out;
  out.Add("");
  out.Assign(g->Rows(0));
  EXPECT_EQ(out.Count(), 4);
  EXPECT_EQ(out[2], "2,0");
}

TEST_F(Filled, AddFillsTheFirstEmptyEntryAndClearEmptiesTheRow) {
  g->SetCells(2, 3, "");
  EXPECT_EQ(g->Rows(3)->Add("added"), 2);
  EXPECT_EQ(g->Cells(2, 3), "added");
  EXPECT_EQ(g->Rows(3)->Add("more"), -1);  // no empty entry left
  g->Rows(3)->Clear();
  EXPECT_EQ(Row(3), "|||");
  EXPECT_EQ(Row(4), "0,4|1,4|2,4|3,4");
}

TEST_F(Filled, DeleteRowMovesTheRowBeyondTheCountWhereItStays) {
  std::vector<std::pair<int, int>> moved;
  g->OnRowMoved = [&](TObject*, int f, int t) { moved.emplace_back(f, t); };
  g->DeleteRow(1);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(Row(1), "0,2|1,2|2,2|3,2");
  EXPECT_EQ(Row(3), "0,4|1,4|2,4|3,4");
  EXPECT_EQ(g->Cells(0, 4), "0,1");  // kept beyond the count
  EXPECT_EQ((moved), (std::vector<std::pair<int, int>>{{1, 4}}));
  g->SetRowCount(5);
  EXPECT_EQ(Row(4), "0,1|1,1|2,1|3,1");
}

TEST_F(Filled, DeletingTheLastDataRowLowersTheFixedRows) {
  g->SetRowCount(2);
  g->DeleteRow(1);
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->FixedRows(), 0);
  EXPECT_EQ(Row(0), "0,0|1,0|2,0|3,0");
  g->SetRowCount(2);
  EXPECT_EQ(Row(1), "0,1|1,1|2,1|3,1");  // the deleted row, kept beyond the count
}

TEST_F(Filled, MovesCarryDataSizesAndTheCurrentCellAndRaiseTheirEvents) {
  std::vector<std::string> log;
  g->OnColumnMoved = [&](TObject*, int f, int t) { log.push_back("col " + std::to_string(f) + ">" + std::to_string(t)); };
  g->OnRowMoved = [&](TObject*, int f, int t) { log.push_back("row " + std::to_string(f) + ">" + std::to_string(t)); };
  g->SetColWidths(1, 10);
  g->SetRowHeights(4, 40);
  g->MoveColRow(1, 4, true, false);
  g->MoveColumn(1, 3);
  EXPECT_EQ(Row(0), "0,0|2,0|3,0|1,0");
  EXPECT_EQ(g->ColWidths(3), 10);
  EXPECT_EQ(g->ColWidths(1), 64);
  EXPECT_EQ(g->Col(), 3);
  g->MoveRow(4, 1);
  EXPECT_EQ(g->Cells(0, 1), "0,4");
  EXPECT_EQ(g->Cells(0, 2), "0,1");
  EXPECT_EQ(g->RowHeights(1), 40);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"col 1>3", "row 4>1"}));
  EXPECT_THROW(g->MoveColumn(1, 4), EInvalidGridOperation);
}

TEST_F(Filled, BadIndicesRaiseAndChangeNothing) {
  EXPECT_THROW(g->SetCells(-1, 0, "x"), EInvalidGridOperation);
  EXPECT_THROW(g->Cells(0, -1), EInvalidGridOperation);
  EXPECT_THROW(g->SetCells(MaxGridCols, 0, "x"), EInvalidGridOperation);
  EXPECT_THROW(g->SetObjects(0, MaxGridRows, nullptr), EInvalidGridOperation);
  EXPECT_THROW(g->SetColWidths(4, 10), EInvalidGridOperation);
  EXPECT_THROW(g->SetRowHeights(-1, 10), EInvalidGridOperation);
  EXPECT_THROW(g->DeleteRow(5), EInvalidGridOperation);
  EXPECT_THROW(g->SetRowCount(MaxGridRows + 1), EInvalidGridOperation);
  EXPECT_THROW(g->SetSelection(TGridRect(1, 1, 4, 1)), EInvalidGridOperation);
  EXPECT_EQ(Row(0), "0,0|1,0|2,0|3,0");
  EXPECT_EQ(g->RowCount(), 5);
}

TEST_F(Filled, DefaultSizesResetEverySizeAndCallTheChangeSteps) {
  g->SetRowHeights(2, 50);
  g->SetColWidths(2, 5);
  g->SetDefaultRowHeight(30);
  g->SetDefaultColWidth(40);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->RowHeights(r), 30);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(g->ColWidths(c), 40);
  g->SetRowCount(8);
  EXPECT_EQ(g->RowHeights(7), 30);
}

TEST(GridProperties, AFreshGridHoldsEveryPublishedDefaultAndSettersGoThroughTheRegistry) {
  TStringGrid g(nullptr);
  for (const char* name : {"ColCount", "RowCount", "FixedCols", "FixedRows", "DefaultColWidth", "DefaultRowHeight",
                           "DefaultDrawing", "FixedColor", "GridLineWidth", "Options", "ScrollBars", "BorderStyle"}) {
    PPropInfo p = GetPropInfo(&g, name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_TRUE(IsDefaultPropValue(&g, p)) << name;
  }
  SetOrdProp(&g, "RowCount", 40);
  SetOrdProp(&g, "FixedRows", 2);
  EXPECT_EQ(g.RowCount(), 40);
  EXPECT_EQ(g.FixedRows(), 2);
  EXPECT_FALSE(IsDefaultPropValue(&g, GetPropInfo(&g, "RowCount")));
  EXPECT_THROW(SetOrdProp(&g, "FixedRows", 40), EInvalidGridOperation);
}


std::string IdOf(TObject* x) { return x ? std::to_string(static_cast<Tag*>(x)->value) : std::string("-"); }

// A grid that owns its objects sees every write of a slot: cells, views, their assignment and clearing.
class SlotWatcher : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  std::vector<std::string> log;

 protected:
  void ObjectSlotChanging(int c, int r, TObject* o, TObject* n) override {
    log.push_back(std::to_string(c) + "," + std::to_string(r) + ":" + IdOf(o) + ">" + IdOf(n));
  }
};

TEST(GridStoreSlots, EveryChangeOfASlotPassesTheHookAndMovesDoNot) {
  SlotWatcher g(nullptr);
  g.SetColCount(3);
  g.SetRowCount(4);
  Tag a(1), b(2);
  g.SetObjects(0, 1, &a);
  g.SetObjects(0, 1, &a);  // no change, no call
  g.Rows(2)->PutObject(1, &b);
  g.SetRows(3, g.Rows(1));
  g.SetCols(2, g.Cols(0));
  g.DeleteRow(1);  // moves the row beyond the count: the references stay where they are counted
  g.Rows(1)->Clear();
  EXPECT_EQ(g.log, (std::vector<std::string>{"0,1:->1", "1,2:->2", "0,3:->1", "2,1:->1", "2,3:->1",
                                             "1,1:2>-"}));
  std::vector<std::string> left;
  g.Store().ForEachObject([&](int c, int r, TObject* o) {
    left.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + IdOf(o));
  });
  EXPECT_EQ(left, (std::vector<std::string>{"0,2=1", "2,2=1", "0,3=1", "2,3=1"}));
}

TEST(GridStreaming, ColumnWidthsAndRowHeightsTravelWithTheGrid) {
  TStringGrid src(nullptr);
  src.SetName("G");
  src.SetColCount(3);
  src.SetRowCount(4);
  src.SetColWidths(1, 90);
  src.SetRowHeights(3, 31);
  AnsiString text = ComponentToText(&src);
  EXPECT_NE(text.find("ColWidths"), AnsiString::npos) << text;
  TStringGrid dst(nullptr);
  TextToComponent(text, &dst);
  EXPECT_EQ(dst.ColWidths(0), 64);
  EXPECT_EQ(dst.ColWidths(1), 90);
  EXPECT_EQ(dst.RowHeights(3), 31);
  TStringGrid plain(nullptr);
  plain.SetName("P");
  EXPECT_EQ(ComponentToText(&plain).find("ColWidths"), AnsiString::npos) << "default sizes are not written";
  // A list longer than the count is read as far as the count goes.
  TStringGrid narrow(nullptr);
  TextToComponent("object G: TStringGrid\n  ColCount = 2\n  ColWidths = (\n    10\n    20\n    30)\nend\n", &narrow);
  EXPECT_EQ(narrow.ColWidths(1), 20);
  EXPECT_EQ(narrow.ColCount(), 2);
}

TEST(GridStoreMemory, AFullRowOfShortTextsCostsLittleMoreThanItsText) {
  TGridStore s;
  const int rows = 4096, cols = 23;
  std::size_t text = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::string t = std::to_string(r * 7 + c) + ",5";
      text += t.size();
      s.Put(c, r, t);
    }
  double perCell = double(s.MemoryUsed()) / (rows * cols);
  double textPerCell = double(text) / (rows * cols);
  // Packed rows: the text plus a 4-byte end offset and a share of the row header and directory.
  EXPECT_LT(perCell, textPerCell + 8.0);
  EXPECT_EQ(s.Get(22, 4095), std::to_string(4095 * 7 + 22) + ",5");
}

}  // namespace

// The string grid's cell store and its row and column views.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <functional>
#include <string_view>

#include "platform/forms/Grids.h"

namespace {
// Blocks come from malloc, so that the row being filled grows by realloc.
struct TBlockFree {
  void operator()(std::uint32_t* P) const { std::free(P); }
};
using TBlock = std::unique_ptr<std::uint32_t[], TBlockFree>;

TBlock NewBlock(std::size_t Words) {
  void* p = std::malloc(Words * sizeof(std::uint32_t));
  if (!p) throw std::bad_alloc();
  return TBlock(static_cast<std::uint32_t*>(p));
}
}  // namespace

// A row's texts live in one block: [n][end of cell 0 .. end of cell n-1][characters]. A write
// rebuilds the block, which costs the row's length; rows of a grid are short and reading is what
// painting does many times over.
struct TGridStore::Row {
  // Null while the row has no text. For the row being filled the allocation can exceed BlockBytes;
  // its real size is kept outside, in the store's FOpenWords.
  TBlock Block;
  // Null until an object is stored. The vector ends at its last non-null entry, and the row
  // doesn't own the objects it points to.
  std::unique_ptr<std::vector<TObject*>> Objects;

  std::uint32_t Count() const { return Block ? Block[0] : 0; }
  // The cells "ab", "" and "cde" are stored as [3][2][2][5]abcde: cell 2 starts at 2, the end of
  // cell 1, and runs 5 - 2 = 3 characters. The view points into the block and dies when the block
  // is rebuilt or reallocated.
  std::string_view Cell(std::uint32_t C) const {
    std::uint32_t n = Count();
    if (C >= n) return {};
    const std::uint32_t* ends = Block.get() + 1;
    std::uint32_t start = C == 0 ? 0 : ends[C - 1];
    const char* text = reinterpret_cast<const char*>(Block.get() + 1 + n);
    return std::string_view(text + start, ends[C] - start);
  }
  // Size of the contents, not of the allocation, rounded up to whole words. Three cells with 5
  // characters give (16 + 5 + 3) / 4 * 4 = 24 bytes.
  std::size_t BlockBytes() const {
    std::uint32_t n = Count();
    if (!Block) return 0;
    std::size_t chars = n ? Block[n] : 0;
    return ((1 + n) * 4 + chars + 3) / 4 * 4;
  }
  std::size_t Words() const { return BlockBytes() / 4; }
  // Whether S points into this row's characters.
  bool Holds(std::string_view S) const {
    const std::uint32_t n = Count();
    if (n == 0) return false;
    const char* text = reinterpret_cast<const char*>(Block.get() + 1 + n);
    // std::less orders unrelated pointers consistently, which a plain < does not promise.
    const std::less<const char*> before;
    return !before(S.data(), text) && before(S.data(), text + Block[n]);
  }
  // The block reallocated to hold Words words; a block that cannot shrink stays as it is.
  void Resize(std::size_t Words) {
    void* p = std::realloc(Block.get(), Words * sizeof(std::uint32_t));
    if (!p) {
      if (Words > this->Words()) throw std::bad_alloc();
      return;
    }
    (void)Block.release();
    // realloc has already disposed of the old block, so the pointer is released first; a plain
    // reset would free it a second time.
    Block.reset(static_cast<std::uint32_t*>(p));
  }
  // S into cell C past the last one: the ends move up to make room for the new ones, the cells
  // between are left empty. The block holds Room words (its contents' size when Room is smaller); a
  // block too small grows to at least Grow words. Returns the words it holds.
  std::size_t Append(std::uint32_t C, std::string_view S, std::size_t Room = 0, std::size_t Grow = 0) {
    const std::uint32_t n = Count();
    const std::size_t oldChars = n ? Block[n] : 0;
    const std::size_t chars = oldChars + S.size();
    if (chars > 0xFFFFFFF0u) throw EInvalidGridOperation("Grid row too large");
    const std::size_t cells = static_cast<std::size_t>(C) + 1;
    // Cells "ab" and "cde" with "xy" written to cell 3: 4 cells and 7 characters take 1 + 4 + 2 =
    // 7 words, and the result is [4][2][5][5][7]abcdexy.
    const std::size_t words = 1 + cells + (chars + 3) / 4;
    // S may point into this row's block, whose characters move.
    std::string copy;
    if (Holds(S)) S = copy.assign(S);
    // The block records its contents but not its spare space, so a caller that allocated more has
    // to pass that size in Room.
    std::size_t held = std::max(Room, Words());
    if (words > held) {
      held = std::max(words, Grow);
      Resize(held);
    }
    std::uint32_t* b = Block.get();
    char* text = reinterpret_cast<char*>(b + 1 + cells);
    // The characters move first, because the new ends are written over the place where they began.
    if (n) std::memmove(text, b + 1 + n, oldChars);
    b[0] = static_cast<std::uint32_t>(cells);
    for (std::size_t i = n; i < C; ++i) b[1 + i] = static_cast<std::uint32_t>(oldChars);
    std::memcpy(text + oldChars, S.data(), S.size());
    b[cells] = static_cast<std::uint32_t>(chars);
    return held;
  }
  // Rebuilds the block from a list of cells (trailing empty cells dropped).
  void Rebuild(const std::vector<std::string_view>& Cells) {
    std::size_t n = Cells.size();
    while (n > 0 && Cells[n - 1].empty()) --n;
    if (n == 0) {
      Block.reset();
      return;
    }
    std::size_t chars = 0;
    for (std::size_t i = 0; i < n; ++i) chars += Cells[i].size();
    if (chars > 0xFFFFFFF0u) throw EInvalidGridOperation("Grid row too large");
    std::size_t words = 1 + n + (chars + 3) / 4;
    TBlock b = NewBlock(words);
    b[0] = static_cast<std::uint32_t>(n);
    char* text = reinterpret_cast<char*>(b.get() + 1 + n);
    std::uint32_t pos = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // A default view has a null data pointer, which memcpy must not get even for zero bytes.
      if (!Cells[i].empty()) std::memcpy(text + pos, Cells[i].data(), Cells[i].size());
      pos += static_cast<std::uint32_t>(Cells[i].size());
      b[1 + i] = pos;
    }
    // The old block goes only now, after the copying, so Cells may hold views into it.
    Block = std::move(b);
  }
  // A cell past the end is appended, a text of unchanged length overwrites in place, and anything
  // else rebuilds the row. Clearing the last cell also drops the empty cells before it: "a", "",
  // "b" with cell 2 cleared leaves a count of 1.
  void Put(std::uint32_t C, std::string_view S) {
    std::uint32_t n = Count();
    if (C >= n && S.empty()) return;
    if (C >= n) {
      Append(C, S);
      return;
    }
    // A text of the cell's length goes in its place (a load over a table writes every cell of a
    // wide row, most often the same or as long: rebuilding the row for each made it quadratic).
    if (const std::string_view old = Cell(C); old.size() == S.size()) {
      if (!S.empty() && old.data() != S.data()) std::memmove(const_cast<char*>(old.data()), S.data(), S.size());
      return;
    }
    // S may point into this row's block: the new block is built before the old one goes.
    std::vector<std::string_view> cells(std::max<std::size_t>(n, C + 1));
    for (std::uint32_t i = 0; i < n; ++i) cells[i] = Cell(i);
    cells[C] = S;
    Rebuild(cells);
  }
};

namespace {
constexpr int kPageShift = 10;
// Rows per page, 1024: row 2500 lives in page 2, slot 452.
constexpr int kPageSize = 1 << kPageShift;
}  // namespace

struct TGridStore::Page {
  Row Rows[kPageSize];
};

TGridStore::TGridStore() = default;
// Defined where Page is complete, because destroying the pages needs its full type.
TGridStore::~TGridStore() = default;

// Null means nothing is stored there, a negative row included; callers treat it as an empty row.
// Unlike RowFor it makes nothing, so reading a sparse grid doesn't allocate pages.
TGridStore::Row* TGridStore::RowAt(int ARow) const {
  std::size_t p = static_cast<std::size_t>(ARow) >> kPageShift;
  if (ARow < 0 || p >= FPages.size() || !FPages[p]) return nullptr;
  return &FPages[p]->Rows[ARow & (kPageSize - 1)];
}

// Needs ARow >= 0, which the callers check first. Growing FPages moves the page pointers but not
// the pages, so Row pointers taken earlier stay valid.
TGridStore::Row& TGridStore::RowFor(int ARow) {
  std::size_t p = static_cast<std::size_t>(ARow) >> kPageShift;
  if (p >= FPages.size()) FPages.resize(p + 1);
  if (!FPages[p]) FPages[p] = std::make_unique<Page>();
  return FPages[p]->Rows[ARow & (kPageSize - 1)];
}

std::string_view TGridStore::View(int ACol, int ARow) const {
  Row* r = RowAt(ARow);
  return r && ACol >= 0 ? r->Cell(static_cast<std::uint32_t>(ACol)) : std::string_view();
}

AnsiString TGridStore::Get(int ACol, int ARow) const { return AnsiString(View(ACol, ARow)); }

// Writes inside the row's count go to Row::Put; writes past it go to Append, with spare room kept
// for one open row at a time. An empty text past the end is dropped, as the cell already reads as
// empty.
void TGridStore::Put(int ACol, int ARow, std::string_view S) {
  if (ACol < 0 || ARow < 0) return;
  Row* r = RowAt(ARow);
  if (!r && S.empty()) return;
  Row& row = RowFor(ARow);
  const auto col = static_cast<std::uint32_t>(ACol);
  if (col < row.Count()) {
    // The rewrite makes the row's block afresh, at its size (S may point into the old one).
    if (ARow == FOpenRow) {
      FOpenRow = -1;
      FOpenWords = 0;
    }
    row.Put(col, S);
    return;
  }
  if (S.empty()) return;
  // Tables are filled row by row, left to right: the row being filled grows by half again at a
  // time, starting from the size of the row filled before it.
  std::string kept;
  if (ARow != FOpenRow) {
    // Giving the other row its size back may move its block, where S may point.
    if (Row* open = FOpenRow >= 0 ? RowAt(FOpenRow) : nullptr; open && open->Holds(S)) S = kept.assign(S);
    // Must run before FOpenRow changes. It also records the closed row's size in FRowWords, which
    // the append below uses as its first guess.
    CloseOpenRow();
    FOpenRow = ARow;
    FOpenWords = row.Words();
  }
  // With 100 words in the last closed row, the first append to an empty row allocates 100 words;
  // once those are full it grows to 150. A text that needs more gets what it needs.
  FOpenWords = row.Append(col, S, FOpenWords, std::max(FRowWords, FOpenWords + FOpenWords / 2));
}

// Shrinks the open row to its contents and forgets it. Methods that move, replace or rebuild rows
// call this first: otherwise FOpenWords would describe a block that has gone elsewhere, and a
// later append would count on room that isn't there.
void TGridStore::CloseOpenRow() {
  if (FOpenRow < 0) return;
  if (Row* r = RowAt(FOpenRow); r && r->Block) {
    FRowWords = r->Words();
    r->Resize(FRowWords);
  }
  FOpenRow = -1;
  FOpenWords = 0;
}

TObject* TGridStore::GetObject(int ACol, int ARow) const {
  Row* r = RowAt(ARow);
  if (!r || !r->Objects || ACol < 0 || static_cast<std::size_t>(ACol) >= r->Objects->size()) return nullptr;
  return (*r->Objects)[static_cast<std::size_t>(ACol)];
}

void TGridStore::PutObject(int ACol, int ARow, TObject* O) {
  if (ACol < 0 || ARow < 0) return;
  Row* r = RowAt(ARow);
  // Clearing a slot that doesn't exist changes nothing, so no page or vector is made for it.
  if (!O && (!r || !r->Objects || static_cast<std::size_t>(ACol) >= r->Objects->size())) return;
  Row& row = RowFor(ARow);
  if (!row.Objects) row.Objects = std::make_unique<std::vector<TObject*>>();
  auto& v = *row.Objects;
  if (static_cast<std::size_t>(ACol) >= v.size()) v.resize(static_cast<std::size_t>(ACol) + 1, nullptr);
  v[static_cast<std::size_t>(ACol)] = O;
  // Trailing nulls are trimmed and an empty vector is freed, so a row without text or objects
  // counts as unused again.
  if (!O) {
    while (!v.empty() && !v.back()) v.pop_back();
    if (v.empty()) row.Objects.reset();
  }
}

// Visits rows in ascending order, and columns likewise within each row. F gets the pointers as
// they were when the row was reached, even for slots it has changed since.
void TGridStore::ForEachObject(const std::function<void(int ACol, int ARow, TObject* O)>& F) const {
  for (std::size_t p = 0; p < FPages.size(); ++p) {
    if (!FPages[p]) continue;
    for (int i = 0; i < kPageSize; ++i) {
      const Row& r = FPages[p]->Rows[i];
      if (!r.Objects) continue;
      int row = static_cast<int>(p << kPageShift) + i;
      // A copy: F may write slots of this row.
      std::vector<TObject*> objects = *r.Objects;
      for (std::size_t c = 0; c < objects.size(); ++c)
        if (objects[c]) F(static_cast<int>(c), row, objects[c]);
    }
  }
}

// The rows between shift one place toward From: moving 2 to 5 sends 3, 4, 5 to 2, 3, 4 and the old
// 2 to 5. Contents travel by pointer, so the cost follows the distance, not the length of the
// texts.
void TGridStore::MoveRow(int From, int To) {
  CloseOpenRow();
  if (From == To || From < 0 || To < 0) return;
  int step = From < To ? 1 : -1;
  Row moving;
  if (Row* f = RowAt(From)) moving = std::move(*f);
  // Pages are made only where a stored row lands: moving across empty stretches stays sparse.
  for (int i = From; i != To; i += step) {
    Row* next = RowAt(i + step);
    if (next && (next->Block || next->Objects)) RowFor(i) = std::move(*next);
    else if (Row* cur = RowAt(i)) *cur = Row();
  }
  if (moving.Block || moving.Objects) RowFor(To) = std::move(moving);
  else if (Row* t = RowAt(To)) *t = Row();
}

// Swaps the neighboring parts First..Middle-1 and Middle..Last-1, keeping the order inside each.
// With First 2, Middle 4 and Last 9, rows 4..8 slide to 2..6 and the old 2 and 3 land at 7 and 8.
void TGridStore::RotateRows(int First, int Middle, int Last) {
  CloseOpenRow();
  if (First < 0 || Middle <= First || Last <= Middle) return;
  // Moves one row's contents, making a page only where contents land.
  auto move = [this](int from, int to) {
    Row* f = RowAt(from);
    if (f && (f->Block || f->Objects)) RowFor(to) = std::move(*f);
    else if (Row* t = RowAt(to)) *t = Row();
  };
  auto take = [this](int i) {
    Row r;
    if (Row* f = RowAt(i)) r = std::move(*f);
    return r;
  };
  auto place = [this](int i, Row&& r) {
    if (r.Block || r.Objects) RowFor(i) = std::move(r);
    else if (Row* t = RowAt(i)) *t = Row();
  };
  const int head = Middle - First, tail = Last - Middle;
  // The shorter part waits aside while the longer one slides over.
  if (head <= tail) {
    std::vector<Row> aside;
    aside.reserve(static_cast<std::size_t>(head));
    for (int i = First; i < Middle; ++i) aside.push_back(take(i));
    // Ascending, because each target lies below its source and has already been emptied.
    for (int i = Middle; i < Last; ++i) move(i, i - head);
    for (int i = 0; i < head; ++i) place(First + tail + i, std::move(aside[static_cast<std::size_t>(i)]));
  } else {
    std::vector<Row> aside;
    aside.reserve(static_cast<std::size_t>(tail));
    for (int i = Middle; i < Last; ++i) aside.push_back(take(i));
    // Descending here, as the targets lie above: going upward would overwrite rows not yet moved.
    for (int i = Middle - 1; i >= First; --i) move(i, i + tail);
    for (int i = 0; i < tail; ++i) place(First + i, std::move(aside[static_cast<std::size_t>(i)]));
  }
}

void TGridStore::ExchangeRows(int A, int B) {
  CloseOpenRow();
  if (A == B || A < 0 || B < 0) return;
  Row* a = RowAt(A);
  Row* b = RowAt(B);
  const bool aUsed = a && (a->Block || a->Objects), bUsed = b && (b->Block || b->Objects);
  if (!aUsed && !bUsed) return;
  // A page is made only for a side that receives contents.
  Row& ra = aUsed ? *a : RowFor(A);
  Row& rb = bUsed ? *b : RowFor(B);
  std::swap(ra, rb);
}

// Text is copied into a block of its own, objects by pointer, so both rows then refer to the same
// objects. A blank source clears the target.
void TGridStore::CopyRow(int From, int To) {
  CloseOpenRow();
  if (From == To || From < 0 || To < 0) return;
  Row copy;
  if (const Row* f = RowAt(From)) {
    if (f->Block) {
      const std::size_t words = f->BlockBytes() / 4;
      copy.Block = NewBlock(words);
      std::copy(f->Block.get(), f->Block.get() + words, copy.Block.get());
    }
    if (f->Objects) copy.Objects = std::make_unique<std::vector<TObject*>>(*f->Objects);
  }
  if (copy.Block || copy.Objects) RowFor(To) = std::move(copy);
  else if (Row* t = RowAt(To)) *t = Row();
}

namespace {
// Cells From..To of a row's block as one stretch of characters with their ends; trailing empty
// cells are left out, so a cell never written and an empty one read alike.
struct TCellStretch {
  const char* Text = nullptr;
  std::size_t Length = 0;
  const std::uint32_t* Ends = nullptr;  // Count ends, each relative to Base
  // Base is the end of the cell before the first one; subtracting it lets rows with different
  // leading cells compare equal.
  std::uint32_t Count = 0, Base = 0;
};

// To is inclusive. On [3][2][2][5]abcde, cells 1..2 give Base 2, text cde, length 3 and relative
// ends 0 and 3. A null block, an inverted range or a range of blank cells gives an empty stretch.
TCellStretch StretchOf(const std::uint32_t* Block, int From, int To) {
  TCellStretch t;
  if (!Block || From < 0 || To < From) return t;
  const std::uint32_t n = Block[0];
  const std::uint32_t* ends = Block + 1;
  // Unsigned before adding 1, so the largest int doesn't overflow.
  std::uint32_t last = std::min<std::uint32_t>(n, static_cast<std::uint32_t>(To) + 1);
  const std::uint32_t first = static_cast<std::uint32_t>(From);
  if (last <= first) return t;
  const std::uint32_t base = first == 0 ? 0 : ends[first - 1];
  while (last > first && ends[last - 1] == (last - 1 == 0 ? 0 : ends[last - 2])) --last;
  if (last <= first) return t;
  t.Text = reinterpret_cast<const char*>(Block + 1 + n) + base;
  t.Length = ends[last - 1] - base;
  t.Ends = ends + first;
  t.Count = last - first;
  t.Base = base;
  return t;
}
}  // namespace

// Compares text alone, not objects. The ends are checked as well as the characters because "ab",
// "c" and "a", "bc" join to the same three letters. A row with nothing stored equals a blank one.
bool TGridStore::SameCells(int ARow1, int ARow2, int From, int To) const {
  const Row* a = RowAt(ARow1);
  const Row* b = RowAt(ARow2);
  const TCellStretch x = StretchOf(a ? a->Block.get() : nullptr, From, To);
  const TCellStretch y = StretchOf(b ? b->Block.get() : nullptr, From, To);
  if (x.Count != y.Count || x.Length != y.Length) return false;
  if (x.Length && std::memcmp(x.Text, y.Text, x.Length) != 0) return false;
  for (std::uint32_t i = 0; i < x.Count; ++i)
    if (x.Ends[i] - x.Base != y.Ends[i] - y.Base) return false;
  return true;
}

// Built from the same stretch as SameCells, relative ends included, so cells that compare equal
// hash equal.
std::size_t TGridStore::HashCells(int ARow, int From, int To) const {
  const Row* r = RowAt(ARow);
  const TCellStretch x = StretchOf(r ? r->Block.get() : nullptr, From, To);
  std::size_t h = std::hash<std::string_view>()(std::string_view(x.Text ? x.Text : "", x.Length));
  for (std::uint32_t i = 0; i < x.Count; ++i) h = (h ^ (x.Ends[i] - x.Base)) * 0x100000001B3ull;
  return h;
}

void TGridStore::Prefetch(int ARow) const {
  if (const Row* r = RowAt(ARow)) __builtin_prefetch(r->Block.get());
}

bool TGridStore::HasObjectIn(int ARow, int From, int To) const {
  const Row* r = RowAt(ARow);
  if (!r || !r->Objects || From < 0 || To < From) return false;
  const std::vector<TObject*>& o = *r->Objects;
  for (std::size_t c = static_cast<std::size_t>(From); c <= static_cast<std::size_t>(To) && c < o.size(); ++c)
    if (o[c]) return true;
  return false;
}

TGridStore::TRowData::TRowData() = default;
TGridStore::TRowData::~TRowData() = default;
TGridStore::TRowData::TRowData(TRowData&&) noexcept = default;
TGridStore::TRowData& TGridStore::TRowData::operator=(TRowData&&) noexcept = default;

std::string_view TGridStore::TRowData::View(int ACol) const {
  return FRow && ACol >= 0 ? FRow->Cell(static_cast<std::uint32_t>(ACol)) : std::string_view();
}

// A detached row has no open-row bookkeeping, so each append sizes the block exactly.
void TGridStore::TRowData::Put(int ACol, std::string_view S) {
  if (ACol < 0) return;
  if (!FRow) {
    if (S.empty()) return;
    FRow = std::make_unique<Row>();
  }
  FRow->Put(static_cast<std::uint32_t>(ACol), S);
}

TObject* TGridStore::TRowData::GetObject(int ACol) const {
  if (!FRow || !FRow->Objects || ACol < 0 || static_cast<std::size_t>(ACol) >= FRow->Objects->size()) return nullptr;
  return (*FRow->Objects)[static_cast<std::size_t>(ACol)];
}

void TGridStore::TRowData::PutObject(int ACol, TObject* O) {
  if (ACol < 0) return;
  if (!FRow) {
    if (!O) return;
    FRow = std::make_unique<Row>();
  }
  auto& objects = FRow->Objects;
  if (!O && (!objects || static_cast<std::size_t>(ACol) >= objects->size())) return;
  if (!objects) objects = std::make_unique<std::vector<TObject*>>();
  if (static_cast<std::size_t>(ACol) >= objects->size()) objects->resize(static_cast<std::size_t>(ACol) + 1, nullptr);
  (*objects)[static_cast<std::size_t>(ACol)] = O;
  if (!O) {
    while (!objects->empty() && !objects->back()) objects->pop_back();
    if (objects->empty()) objects.reset();
  }
}

// The larger of the text count and the object count: text in 3 cells and an object in column 5
// give 6.
int TGridStore::TRowData::CellsUsed() const {
  if (!FRow) return 0;
  std::size_t n = FRow->Count();
  if (FRow->Objects) n = std::max(n, FRow->Objects->size());
  return static_cast<int>(n);
}

// Moves the contents out and leaves the slot blank; a blank row gives a TRowData with no Row.
TGridStore::TRowData TGridStore::TakeRow(int ARow) {
  CloseOpenRow();
  TRowData d;
  Row* r = RowAt(ARow);
  if (r && (r->Block || r->Objects)) d.FRow = std::make_unique<Row>(std::move(*r));
  return d;
}

// Replaces the whole row, so blank data clears it. Data ends up without a Row, except that a
// negative ARow leaves it untouched.
void TGridStore::PutRow(int ARow, TRowData&& Data) {
  CloseOpenRow();
  if (ARow < 0) return;
  if (Data.FRow && (Data.FRow->Block || Data.FRow->Objects)) RowFor(ARow) = std::move(*Data.FRow);
  else if (Row* r = RowAt(ARow)) *r = Row();
  Data.FRow.reset();
}

// Walks every row of every allocated page. Moving 1 to 3 turns a b c d into a c d b.
void TGridStore::MoveCol(int From, int To) {
  CloseOpenRow();
  if (From == To || From < 0 || To < 0) return;
  std::uint32_t lo = static_cast<std::uint32_t>(std::min(From, To));
  std::uint32_t hi = static_cast<std::uint32_t>(std::max(From, To));
  for (auto& page : FPages) {
    if (!page) continue;
    for (Row& r : page->Rows) {
      // A row with no text from the lower column on has only blanks to shuffle, so its block stays
      // as it is.
      if (r.Count() > lo) {
        // Widened to hi + 1 so that the rotated range exists even in a short row; Rebuild trims
        // the trailing blanks again.
        std::vector<std::string_view> cells(std::max<std::size_t>(r.Count(), hi + 1));
        for (std::uint32_t i = 0; i < r.Count(); ++i) cells[i] = r.Cell(i);
        if (From < To) std::rotate(cells.begin() + From, cells.begin() + From + 1, cells.begin() + To + 1);
        else std::rotate(cells.begin() + To, cells.begin() + From, cells.begin() + From + 1);
        r.Rebuild(cells);
      }
      if (r.Objects && r.Objects->size() > lo) {
        auto& v = *r.Objects;
        if (v.size() <= hi) v.resize(hi + 1, nullptr);
        if (From < To) std::rotate(v.begin() + From, v.begin() + From + 1, v.begin() + To + 1);
        else std::rotate(v.begin() + To, v.begin() + From, v.begin() + From + 1);
        while (!v.empty() && !v.back()) v.pop_back();
        if (v.empty()) r.Objects.reset();
      }
    }
  }
}

// Closing first keeps FOpenRow from naming a row that is gone; FRowWords survives as the size
// guess for the next fill.
void TGridStore::Clear() {
  CloseOpenRow();
  FPages.clear();
}

std::size_t TGridStore::MemoryUsed() const {
  std::size_t bytes = FPages.capacity() * sizeof(FPages[0]);
  for (const auto& page : FPages) {
    if (!page) continue;
    bytes += sizeof(Page);
    for (const Row& r : page->Rows) {
      bytes += r.BlockBytes();
      if (r.Objects) bytes += sizeof(std::vector<TObject*>) + r.Objects->capacity() * sizeof(TObject*);
    }
  }
  return bytes;
}

// Counts rows that hold text or objects, not the slots of the allocated pages.
int TGridStore::RowsAllocated() const {
  int n = 0;
  for (const auto& page : FPages)
    if (page)
      for (const Row& r : page->Rows) n += r.Block || r.Objects;
  return n;
}

// ---- views ------------------------------------------------------------------------------------------

int TStringGridStrings::GetCount() const { return FIsRow ? FGrid->ColCount() : FGrid->RowCount(); }

// Index is a column number for a row view and a row number for a column view, checked against the
// grid's current size.
void TStringGridStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

AnsiString TStringGridStrings::Get(int Index) const {
  CheckIndex(Index);
  return FIsRow ? FGrid->FStore.Get(Index, FIndex) : FGrid->FStore.Get(FIndex, Index);
}

TObject* TStringGridStrings::GetObject(int Index) const {
  CheckIndex(Index);
  return FIsRow ? FGrid->FStore.GetObject(Index, FIndex) : FGrid->FStore.GetObject(FIndex, Index);
}

// Goes through the grid rather than straight to the store so that a changed cell is invalidated.
void TStringGridStrings::Put(int Index, const AnsiString& S) {
  CheckIndex(Index);
  if (FIsRow) FGrid->SetCells(Index, FIndex, S);
  else FGrid->SetCells(FIndex, Index, S);
}

void TStringGridStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  if (FIsRow) FGrid->SetObjects(Index, FIndex, AObject);
  else FGrid->SetObjects(FIndex, Index, AObject);
}

// Fills the first empty cell instead of growing, and returns -1 when there is none. An empty text
// is stored as a space, or the next Add would pick the same cell again.
int TStringGridStrings::Add(const AnsiString& S) {
  int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (Get(i).empty()) {
      Put(i, S.empty() ? AnsiString(" ") : S);
      return i;
    }
  return -1;
}

void TStringGridStrings::Insert(int, const AnsiString&) {
  throw EInvalidGridOperation("Cannot insert or delete rows from grid");
}

void TStringGridStrings::Delete(int) { throw EInvalidGridOperation("Cannot insert or delete rows from grid"); }

void TStringGridStrings::Clear() {
  int n = GetCount();
  for (int i = 0; i < n; ++i) {
    Put(i, AnsiString());
    PutObject(i, nullptr);
  }
}

// Copies as many entries as the shorter side has; the rest of this view keeps its contents.
// Sources other than TStrings go to the base class.
void TStringGridStrings::Assign(const TPersistent* Source) {
  auto* src = Source && Source->Is<TStrings>() ? static_cast<const TStrings*>(Source) : nullptr;
  if (!Source || !src) {
    TStrings::Assign(Source);
    return;
  }
  if (src == this) return;
  int n = std::min(GetCount(), src->GetCount());
  BeginUpdate();
  try {
    for (int i = 0; i < n; ++i) {
      // Read both before writing: the source may be another view of the same grid.
      AnsiString s = src->Get(i);
      TObject* o = src->GetObject(i);
      Put(i, s);
      PutObject(i, o);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- string grid ------------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

// The limits are the fixed maximums, not ColCount and RowCount, so cells outside the grid's
// present size can be stored and read.
void TStringGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= MaxGridCols || ARow >= MaxGridRows)
    throw EInvalidGridOperation("Grid index out of range");
}

AnsiString TStringGrid::GetCells(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  return FStore.Get(ACol, ARow);
}

void TStringGrid::SetCells(int ACol, int ARow, const AnsiString& Value) {
  CheckCell(ACol, ARow);
  if (FStore.View(ACol, ARow) == Value) return;
  FStore.Put(ACol, ARow, Value);
  InvalidateCell(ACol, ARow);
}

TObject* TStringGrid::GetObjects(int ACol, int ARow) const {
  CheckCell(ACol, ARow);
  return FStore.GetObject(ACol, ARow);
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
  CheckCell(ACol, ARow);
  TObject* old = FStore.GetObject(ACol, ARow);
  // Called before the store changes, so the old object is still in its slot.
  if (old != Value) ObjectSlotChanging(ACol, ARow, old, Value);
  FStore.PutObject(ACol, ARow, Value);
}

TStrings* TStringGrid::View(std::vector<std::unique_ptr<TStringGridStrings>>& Views, bool IsRow, int Index) {
  // Most recent last: a view asked for again moves to the end, the oldest goes when one more is needed.
  for (size_t i = Views.size(); i-- > 0;) {
    if (Views[i]->Index() != Index) continue;
    std::rotate(Views.begin() + std::ptrdiff_t(i), Views.begin() + std::ptrdiff_t(i) + 1, Views.end());
    return Views.back().get();
  }
  // Destroys the view asked for longest ago; a pointer handed out for it earlier must not be used
  // after this.
  if (Views.size() >= kViewsKept) Views.erase(Views.begin());
  Views.push_back(std::make_unique<TStringGridStrings>(this, IsRow, Index));
  return Views.back().get();
}

TStrings* TStringGrid::GetRows(int Index) {
  CheckCell(0, Index);
  return View(FRowViews, true, Index);
}

TStrings* TStringGrid::GetCols(int Index) {
  CheckCell(Index, 0);
  return View(FColViews, false, Index);
}

// The cells move first, so the base call runs with the store already in the new order.
void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
  FStore.MoveCol(FromIndex, ToIndex);
  TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
  FStore.MoveRow(FromIndex, ToIndex);
  TDrawGrid::RowMoved(FromIndex, ToIndex);
}

AnsiString TStringGrid::GetEditText(int ACol, int ARow) {
  AnsiString s = FStore.Get(ACol, ARow);
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, s);
  return s;
}

void TStringGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
  SetCells(ACol, ARow, Value);
  TDrawGrid::SetEditText(ACol, ARow, Value);
}

// The text goes first, then the base call, so an OnDrawCell handler paints over it. With default
// drawing off, only the handler draws.
void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  if (FDefaultDrawing) {
    std::string_view s = FStore.View(ACol, ARow);
    if (!s.empty()) {
      TCanvas* c = Canvas();
      c->TextRect(ARect, ARect.left + 2, ARect.top + 2, AnsiString(s));
    }
  }
  TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

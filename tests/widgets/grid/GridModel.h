#pragma once
// A plain model of the string grid's table beside the grid itself, and a driver that runs the same
// operation on both and compares them after every step.
//
// The model keeps real rows in real order, each with its cells, a hidden flag and its kind (data,
// group header, summary), the hidden columns, the merged blocks as rectangles of real rows and
// columns, and the undo history with real rows. It knows nothing of the grid's record store: a
// hidden row is just a flag. Where the grid's result cannot be foretold (the sort, whose order of
// equal rows is its own, and what a grown count shows from the rows kept past the old count), the
// driver checks what it can (the same rows, grouped as they must be) and takes the grid's order.
//
// The grid is set up as the console's are: one fixed row and one fixed column. On a grid placed on a
// form of the headless backend the driver also edits through the in-place editor (opened by F2, a
// click on the focused cell, a typed key or a double click, also inside blocks; ended by Enter, Esc,
// a click on another data cell or on a fixed one; some values refused by OnCellValidate) and cuts,
// copies, pastes and clears selections, often a block's whole extent, through the clipboard.
//
// Every cell holds a text of its own, so each is checked by the identity of its row and column.
//
// The grid test runs the driver from fixed seeds, the fuzz target from the fuzzer's bytes.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/StdEdits.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/grid/CellGraphic.h"

namespace gridmodel {

constexpr int kMaxCols = 8;
constexpr int kMaxRows = 26;

enum TKind { kData, kNode, kSummary };

struct TRow {
  std::vector<std::string> Cells;
  bool Hidden = false;
  TKind Kind = kData;
};

// A merged block: real columns [Col, Col + W), real rows [Row, Row + H).
struct TBlock {
  int Col, Row, W, H;
  bool Contains(int c, int r) const { return c >= Col && c < Col + W && r >= Row && r < Row + H; }
};

struct TEntry {
  enum TType { Change, Start, Stop, RowAdded } Type = Change;
  int Col = -1, Row = -1;
  std::string Orig, Value;
};
inline TEntry Marker(TEntry::TType Type, int Row = -1) { return TEntry{Type, -1, Row, {}, {}}; }

// The operation's numbers come from bytes; past the end every number is 0.
class TBytes {
 public:
  TBytes(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
  int Next(int Bound) {
    const int v = FPos < FSize ? FData[FPos] : 0;
    ++FPos;
    return Bound <= 1 ? 0 : v % Bound;
  }
  bool Done() const { return FPos >= FSize; }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FPos = 0;
};

class TModel {
 public:
  std::vector<TRow> Rows;
  std::vector<bool> ColHidden;
  std::vector<TBlock> Blocks;
  std::vector<TEntry> History;
  int Pos = 0;
  int GroupedCol = -1;
  int FixedRows = 0;
  bool GroupedHidden = false;
  std::vector<std::string> GroupedFixed;

  int Cols() const { return static_cast<int>(ColHidden.size()); }
  int Total() const { return static_cast<int>(Rows.size()); }
  std::vector<int> ShownRows() const {
    std::vector<int> s;
    for (int r = 0; r < Total(); ++r)
      if (!Rows[r].Hidden) s.push_back(r);
    return s;
  }
  std::vector<int> ShownCols() const {
    std::vector<int> s;
    for (int c = 0; c < Cols(); ++c)
      if (!ColHidden[c]) s.push_back(c);
    return s;
  }
  // The real row a display row is, the rows' end for the display row past the last.
  int RealRow(int d) const {
    const auto s = ShownRows();
    return d < static_cast<int>(s.size()) ? s[d] : Total();
  }
  int DisplRow(int r) const {
    if (Rows[r].Hidden) return -1;
    int d = 0;
    for (int i = 0; i < r; ++i) d += !Rows[i].Hidden;
    return d;
  }
  int BlockAt(int c, int r) const {
    for (std::size_t i = 0; i < Blocks.size(); ++i)
      if (Blocks[i].Contains(c, r)) return static_cast<int>(i);
    return -1;
  }
  std::string Text(int c, int r) const {
    const int b = BlockAt(c, r);
    if (b >= 0) return Rows[Blocks[b].Row].Cells[Blocks[b].Col];
    return Rows[r].Cells[c];
  }
  // The cell whose text a write to (c, r) reaches: a block's base cell.
  void TextCell(int& c, int& r) const {
    const int b = BlockAt(c, r);
    if (b >= 0) {
      c = Blocks[b].Col;
      r = Blocks[b].Row;
    }
  }
  void Write(int c, int r, const std::string& s) {
    TextCell(c, r);
    Rows[r].Cells[c] = s;
  }
  // The cell that stands for a block on screen: its first shown column (real) and row (display).
  bool Anchor(int c, int r, int& ac, int& ad) const {
    const int b = BlockAt(c, r);
    if (b < 0) return false;
    const TBlock& k = Blocks[b];
    ac = -1;
    for (int i = k.Col; i < k.Col + k.W && ac < 0; ++i)
      if (!ColHidden[i]) ac = i;
    int ar = -1;
    for (int i = k.Row; i < k.Row + k.H && ar < 0; ++i)
      if (!Rows[i].Hidden) ar = i;
    ad = ar < 0 ? -1 : DisplRow(ar);
    return true;
  }

  // ---- structure, with the blocks and the history following -------------------------------------------
  void InsertRows(int p, int n, bool History_ = true) {
    for (std::size_t i = 0; i < Blocks.size();) {
      TBlock& k = Blocks[i];
      if (k.Row < p && p < k.Row + k.H) {
        Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (k.Row >= p) k.Row += n;
      ++i;
    }
    if (History_)
      for (TEntry& e : History)
        if ((e.Type == TEntry::Change || e.Type == TEntry::RowAdded) && e.Row >= p) e.Row += n;
    TRow blank;
    blank.Cells.assign(static_cast<std::size_t>(Cols()), std::string());
    Rows.insert(Rows.begin() + p, static_cast<std::size_t>(n), blank);
  }
  // S: real rows, ascending.
  void RemoveRows(const std::vector<int>& S, bool History_ = true) {
    auto below = [&](int r) { return static_cast<int>(std::lower_bound(S.begin(), S.end(), r) - S.begin()); };
    auto removed = [&](int r) { return std::binary_search(S.begin(), S.end(), r); };
    for (std::size_t i = 0; i < Blocks.size();) {
      TBlock& k = Blocks[i];
      bool cut = false;
      for (int r = k.Row; r < k.Row + k.H; ++r) cut = cut || removed(r);
      if (cut) {
        Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      k.Row -= below(k.Row);
      ++i;
    }
    if (History_) {
      for (std::size_t i = 0; i < History.size();) {
        TEntry& e = History[i];
        if (e.Type == TEntry::Change || e.Type == TEntry::RowAdded) {
          if (removed(e.Row)) {
            History.erase(History.begin() + static_cast<std::ptrdiff_t>(i));
            if (static_cast<int>(i) < Pos) --Pos;
            continue;
          }
          e.Row -= below(e.Row);
        }
        ++i;
      }
    }
    for (auto it = S.rbegin(); it != S.rend(); ++it) Rows.erase(Rows.begin() + *it);
    // A grid shows a row below its fixed ones: with every such row gone an empty one stands after
    // the rest.
    if (static_cast<int>(ShownRows().size()) <= FixedRows) {
      Rows.emplace_back();
      Rows.back().Cells.assign(static_cast<std::size_t>(Cols()), std::string());
    }
  }
  void InsertCols(int c, int n, bool History_ = true) {
    for (std::size_t i = 0; i < Blocks.size();) {
      TBlock& k = Blocks[i];
      if (k.Col < c && c < k.Col + k.W) {
        Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (k.Col >= c) k.Col += n;
      ++i;
    }
    for (TEntry& e : History)
      if (History_ && e.Type == TEntry::Change && e.Col >= c) e.Col += n;
    for (TRow& r : Rows) r.Cells.insert(r.Cells.begin() + c, static_cast<std::size_t>(n), std::string());
    ColHidden.insert(ColHidden.begin() + c, static_cast<std::size_t>(n), false);
  }
  void RemoveCols(int c, int n, bool History_ = true) {
    for (std::size_t i = 0; i < Blocks.size();) {
      TBlock& k = Blocks[i];
      if (k.Col < c + n && c < k.Col + k.W) {
        Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (k.Col >= c + n) k.Col -= n;
      ++i;
    }
    for (std::size_t i = 0; History_ && i < History.size();) {
      TEntry& e = History[i];
      if (e.Type == TEntry::Change && e.Col >= c) {
        if (e.Col < c + n) {
          History.erase(History.begin() + static_cast<std::ptrdiff_t>(i));
          if (static_cast<int>(i) < Pos) --Pos;
          continue;
        }
        e.Col -= n;
      }
      ++i;
    }
    for (TRow& r : Rows) r.Cells.erase(r.Cells.begin() + c, r.Cells.begin() + c + n);
    ColHidden.erase(ColHidden.begin() + c, ColHidden.begin() + c + n);
  }
  void ClearHistory() { History.clear(); }

  // Display row From to display row To: the shown rows between shift by one, hidden ones stay.
  void MoveRow(int From, int To) {
    const auto shown = ShownRows();
    const int lo = std::min(From, To), hi = std::max(From, To);
    std::vector<int> place;  // real rows at display lo..hi
    for (int d = lo; d <= hi; ++d) place.push_back(shown[d]);
    std::vector<TRow> old;
    for (int r : place) old.push_back(Rows[r]);
    std::map<int, int> to;  // old real row -> new real row
    for (int d = lo; d <= hi; ++d) {
      const int nd = d == From ? To : From < To ? (d > From ? d - 1 : d) : (d < From ? d + 1 : d);
      to[place[d - lo]] = place[nd - lo];
      Rows[place[nd - lo]] = old[d - lo];
    }
    for (TEntry& e : History)
      if ((e.Type == TEntry::Change || e.Type == TEntry::RowAdded) && to.count(e.Row)) e.Row = to[e.Row];
    MoveBlocks(true, [&](int r) { return to.count(r) ? to[r] : r; });
  }
  // A block goes along when all its rows (columns) move by one step; one the move parts was split.
  template <class F>
  void MoveBlocks(bool ByRow, F NewIndex) {
    for (std::size_t i = 0; i < Blocks.size();) {
      TBlock& k = Blocks[i];
      const int from = ByRow ? k.Row : k.Col, n = ByRow ? k.H : k.W;
      const int step = NewIndex(from) - from;
      bool parted = false;
      for (int j = 1; j < n; ++j) parted = parted || NewIndex(from + j) - (from + j) != step;
      if (parted) {
        Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      (ByRow ? k.Row : k.Col) += step;
      ++i;
    }
  }
  // Real column From to real column To, hidden ones between moving along.
  void MoveCol(int From, int To) {
    auto rotate = [&](auto& v) {
      if (From < To) std::rotate(v.begin() + From, v.begin() + From + 1, v.begin() + To + 1);
      else std::rotate(v.begin() + To, v.begin() + From, v.begin() + From + 1);
    };
    for (TRow& r : Rows) rotate(r.Cells);
    rotate(ColHidden);
    auto moved = [&](int c) {
      if (c == From) return To;
      if (From < c && c <= To) return c - 1;
      if (To <= c && c < From) return c + 1;
      return c;
    };
    for (TEntry& e : History)
      if (e.Type == TEntry::Change) e.Col = moved(e.Col);
    MoveBlocks(false, moved);
  }
  // The displayed extent of a block: its shown columns and rows, as the screen shows it.
  bool ShownExtent(const TBlock& k, int& l, int& t, int& r, int& b) const {
    const auto sc = ShownCols();
    l = t = r = b = -1;
    for (int i = 0; i < static_cast<int>(sc.size()); ++i)
      if (sc[i] >= k.Col && sc[i] < k.Col + k.W) {
        if (l < 0) l = i;
        r = i;
      }
    for (int i = k.Row; i < k.Row + k.H; ++i)
      if (!Rows[i].Hidden) {
        if (t < 0) t = DisplRow(i);
        b = DisplRow(i);
      }
    return l >= 0 && t >= 0;
  }
  // A selection (display columns and rows) grown by every block a border cell meets.
  void CorrectSelection(int& L, int& T, int& R, int& B) const {
    for (bool grew = true; grew;) {
      grew = false;
      for (const TBlock& k : Blocks) {
        int l, t, r, b;
        if (!ShownExtent(k, l, t, r, b)) continue;
        const bool cols = l <= R && r >= L, rows = t <= B && b >= T;
        const bool onBorder = (cols && ((T >= t && T <= b) || (B >= t && B <= b))) ||
                              (rows && ((L >= l && L <= r) || (R >= l && R <= r)));
        if (!onBorder || (l >= L && r <= R && t >= T && b <= B)) continue;
        L = std::min(L, l);
        T = std::min(T, t);
        R = std::max(R, r);
        B = std::max(B, b);
        grew = true;
      }
    }
  }

  // ---- undo and redo as the history walks them ----------------------------------------------------------
  void Apply(const TEntry& e, bool Undoing) {
    if (e.Type == TEntry::Change) {
      // Exactly the cell the change touched, whatever block covers it now.
      if (e.Row < Total() && e.Col < Cols()) Rows[e.Row].Cells[e.Col] = Undoing ? e.Orig : e.Value;
    } else if (e.Type == TEntry::RowAdded) {
      if (Undoing && e.Row < Total()) RemoveRows({e.Row}, false);
      else if (!Undoing && e.Row <= Total()) InsertRows(e.Row, 1, false);
    }
  }
  void Undo() {
    const int n = static_cast<int>(History.size());
    if (Pos <= 0 || Pos > n) return;
    if (History[Pos - 1].Type == TEntry::Stop) {
      --Pos;
      while (Pos > 0 && History[Pos - 1].Type != TEntry::Start) {
        Apply(History[Pos - 1], true);
        --Pos;
      }
      if (Pos > 0) --Pos;
      return;
    }
    Apply(History[Pos - 1], true);
    --Pos;
  }
  void Redo() {
    const int n = static_cast<int>(History.size());
    if (Pos >= n) return;
    ++Pos;
    if (History[Pos - 1].Type != TEntry::Start) {
      Apply(History[Pos - 1], false);
      return;
    }
    while (Pos < n) {
      const TEntry e = History[Pos++];
      if (e.Type == TEntry::Stop) break;
      Apply(e, false);
    }
  }
};

class TDriver {
 public:
  TDriver(TAdvStringGrid* AGrid, TAdvGridUndoRedo* AUndo) : G(AGrid), U(AUndo) {
    G->SetColCountEx(5);
    G->SetRowCountEx(8);
    // One fixed row and column, as every grid of the console has; the operations keep a data row
    // below the fixed one (a count that reaches the fixed rows lowers them: other tests see to that).
    G->SetFixedRowsEx(kHeaders);
    G->SetFixedColsEx(1);
    G->GetNavigation()->SetAllowClipboardAlways(true);
    G->OnCellValidate = [](TObject*, int, int, AnsiString& v, bool& ok) { ok = v != kRefused; };
    Interactive = G->HandleAllocated();
    if (Interactive) G->SetOptions(G->GetOptions() + TGridOptions{goEditing});
    G->GetNavigation()->SetAllowClipboardColGrow(false);
    G->GetNavigation()->SetAllowClipboardRowGrow(true);
    G->SetUndoRedo(U);
    M.ColHidden.assign(5, false);
    M.FixedRows = 1;
    for (int r = 0; r < 8; ++r) {
      TRow row;
      for (int c = 0; c < 5; ++c) {
        row.Cells.push_back(Token(r * 5 + c));
        G->SetCellEx(c, r, row.Cells.back());
      }
      M.Rows.push_back(row);
    }
  }

  // One operation chosen and parametrised by the bytes, on the grid and the model; then the
  // comparison. Empty when they agree, else what differs (after the operations so far).
  std::string Step(TBytes& B) {
    Log.str(std::string());
    Op(B);
    if (!Log.str().empty()) Recent.push_back(Log.str());
    if (Recent.size() > 60) Recent.erase(Recent.begin());
    std::string why = Check();
    if (why.empty()) return why;
    why += Dump();
    why += "\nafter the operations (last " + std::to_string(Recent.size()) + "):\n";
    for (const std::string& s : Recent) why += s;
    return why;
  }

 private:
  TAdvStringGrid* G;
  TAdvGridUndoRedo* U;
  TModel M;
  std::ostringstream Log;
  std::vector<std::string> Recent;

  static constexpr const char* kRefused = "no";
  // The fixed rows the grid has while a data row shows: hiding every data row lowers the count
  // only until rows show again by any road, and grouping (which shows every row) keeps them.
  static constexpr int kHeaders = 1;
  bool Interactive = false;

  // A text no cell held before: a word the bytes choose (for the sort's order) and a serial number,
  // so that a text out of its place never passes for the one that belongs there.
  std::string Token(int i) {
    static const char* const kWords[] = {"a", "b", "c", "x", "y", "ab", "ba", "zz", "q", "p", "m", "n"};
    return kWords[static_cast<unsigned>(i) % (sizeof(kWords) / sizeof(kWords[0]))] + std::to_string(++Serial);
  }
  int Serial = 0;
  int Fixed() const { return G->FixedRows(); }

  void Op(TBytes& B) {
    const int shownRows = static_cast<int>(M.ShownRows().size());
    const int shownCols = static_cast<int>(M.ShownCols().size());
    const int f = Fixed();
    M.FixedRows = f;
    // Merges come more often than the rest: many operations take blocks away again.
    int op = B.Next(Interactive ? 35 : 29);
    if (op >= (Interactive ? 32 : 26)) op = 17;
    switch (op) {
      case 0:
      case 1: {  // a cell written directly, any real column
        const int c = B.Next(M.Cols()), d = B.Next(shownRows);
        const std::string t = Token(B.Next(64));
        Log << "SetCellEx(" << c << "," << d << ",\"" << t << "\")\n";
        G->SetCellEx(c, d, t);
        M.Write(c, M.RealRow(d), t);
        break;
      }
      case 2:
      case 3:
        Paste(B, shownRows, shownCols);
        break;
      case 4: {
        if (M.Total() >= kMaxRows) break;
        const int d = B.Next(shownRows + 1), n = 1 + B.Next(3);
        Log << "InsertRows(" << d << "," << n << ")\n";
        G->InsertRows(d, n);
        M.InsertRows(M.RealRow(d), n);
        break;
      }
      case 5: {
        // Every data row may go: the fixed row stays with an empty data row below it.
        if (shownRows <= f) break;
        const int d = f + B.Next(shownRows - f), n = 1 + B.Next(3);
        if (d + n > shownRows) break;
        Log << "RemoveRows(" << d << "," << n << ")\n";
        std::vector<int> S;
        for (int i = d; i < d + n; ++i) S.push_back(M.RealRow(i));
        G->RemoveRows(d, n);
        M.RemoveRows(S);
        break;
      }
      case 6: {
        const int n = 1 + B.Next(2);
        if (M.Cols() + n > kMaxCols || M.GroupedCol != -1) break;
        const int c = 1 + B.Next(M.Cols());
        Log << "InsertCols(" << c << "," << n << ")\n";
        G->InsertCols(c, n);
        M.InsertCols(c, n);
        break;
      }
      case 7: {
        if (M.Cols() < 3 || M.GroupedCol != -1) break;
        const int c = 1 + B.Next(M.Cols() - 1), n = std::min(1 + B.Next(2), M.Cols() - c);
        Log << "RemoveCols(" << c << "," << n << ")\n";
        // Every shown column going: the grid keeps them all.
        int shownLeft = 0;
        for (int i = 0; i < M.Cols(); ++i) shownLeft += !M.ColHidden[i] && (i < c || i >= c + n);
        G->RemoveCols(c, n);
        if (shownLeft > 0) M.RemoveCols(c, n);
        break;
      }
      case 8:
        // Rows past a lowered count come back as they were when it grows: a grouped grid's
        // headers among them would come back as nodes of no group.
        if (M.GroupedCol == -1) RowCount(f + 1 + B.Next(16));
        break;
      case 9:
        if (M.GroupedCol == -1) ColCount(2 + B.Next(kMaxCols - 1));
        break;
      case 10: {
        if (M.Total() <= f) break;
        const int a = f + B.Next(M.Total() - f), b = std::min(a + B.Next(4), M.Total() - 1);
        // A data row stays shown below the fixed one (hiding them all is left to other tests).
        int left = 0;
        for (int r = f; r < M.Total(); ++r) left += !M.Rows[r].Hidden && (r < a || r > b);
        if (left == 0) break;
        Log << "HideRows(" << a << "," << b << ")\n";
        G->HideRows(a, b);
        for (int r = a; r <= b; ++r)
          if (!M.Rows[r].Hidden && M.ShownRows().size() > 1) M.Rows[r].Hidden = true;
        break;
      }
      case 11: {
        const int a = B.Next(M.Total()), b = std::min(a + B.Next(5), M.Total() - 1);
        Log << "UnHideRows(" << a << "," << b << ")\n";
        G->UnHideRows(a, b);
        if (M.Rows[a].Hidden)
          for (int r = a; r <= b; ++r) M.Rows[r].Hidden = false;
        break;
      }
      case 12:
        Log << "UnHideRowsAll()\n";
        G->UnHideRowsAll();
        for (TRow& r : M.Rows) r.Hidden = false;
        break;
      case 13: {
        // The filter's road: display rows hidden in one pass, never all of them.
        std::vector<int> ds;
        for (int d = f; d < shownRows; ++d)
          if (B.Next(3) == 0) ds.push_back(d);
        // Never every data row: the last one picked stays shown.
        if (!ds.empty() && static_cast<int>(ds.size()) >= shownRows - f) ds.pop_back();
        TIntList list(-1, -1);
        std::vector<int> reals;
        for (int d : ds) {
          list.Add(d);
          reals.push_back(M.RealRow(d));
        }
        Log << "HideRowList(" << reals.size() << " rows)\n";
        G->HideRowList(&list);
        // A list of every row leaves the last one shown.
        if (static_cast<int>(reals.size()) >= shownRows) reals.pop_back();
        for (int r : reals) M.Rows[r].Hidden = true;
        break;
      }
      case 14: {
        if (M.Cols() < 2) break;
        const int c = 1 + B.Next(M.Cols() - 1);
        Log << "HideColumn(" << c << ")\n";
        G->HideColumn(c);
        if (!M.ColHidden[c] && shownCols >= 2) M.ColHidden[c] = true;
        break;
      }
      case 15: {
        const int c = B.Next(M.Cols());
        Log << "UnHideColumn(" << c << ")\n";
        G->UnHideColumn(c);
        M.ColHidden[c] = false;
        break;
      }
      case 16:
        Log << "UnHideColumnsAll()\n";
        G->UnHideColumnsAll();
        std::fill(M.ColHidden.begin(), M.ColHidden.end(), false);
        break;
      case 17: {
        // Blocks of data cells (with hidden columns or rows among them or not).
        const int c = 1 + B.Next(std::max(1, M.Cols() - 1)), w = 1 + B.Next(3), d = f + B.Next(std::max(1, shownRows - f)),
                  h = 1 + B.Next(3);
        if (c + w > M.Cols() || d + h > shownRows || w * h < 2) break;
        Log << "MergeCells(" << c << "," << d << "," << w << "," << h << ")\n";
        G->MergeCells(c, d, w, h);
        const TBlock k{c, M.RealRow(d), w, M.RealRow(d + h - 1) - M.RealRow(d) + 1};
        for (std::size_t i = 0; i < M.Blocks.size();) {
          const TBlock& o = M.Blocks[i];
          const bool overlap = o.Col < k.Col + k.W && k.Col < o.Col + o.W && o.Row < k.Row + k.H && k.Row < o.Row + o.H;
          if (overlap) M.Blocks.erase(M.Blocks.begin() + static_cast<std::ptrdiff_t>(i));
          else ++i;
        }
        M.Blocks.push_back(k);
        break;
      }
      case 18: {
        const int c = B.Next(M.Cols()), d = B.Next(shownRows);
        Log << "SplitCells(" << c << "," << d << ")\n";
        G->SplitCells(c, d);
        const int b = M.BlockAt(c, M.RealRow(d));
        if (b >= 0) M.Blocks.erase(M.Blocks.begin() + b);
        break;
      }
      case 19: {
        const int c = 1 + B.Next(std::max(1, M.Cols() - 1));
        const bool summary = B.Next(2) == 1;
        Group(c, summary);
        break;
      }
      case 20: {
        Log << "UnGroup()\n";
        G->UnGroup();
        UnGroup(kHeaders);
        break;
      }
      case 21:
        Sort(B.Next(shownCols));
        break;
      case 22:
        Log << "Undo()\n";
        U->Undo();
        M.Undo();
        break;
      case 23:
        Log << "Redo()\n";
        U->Redo();
        M.Redo();
        break;
      // The bytes are read in order: arguments of one call are evaluated in no fixed order, and a
      // seed must run the same steps with every compiler.
      case 24: {
        const int from = B.Next(shownRows), to = B.Next(shownRows);
        MoveRow(from, to);
        break;
      }
      case 25: {
        const int from = B.Next(shownCols), to = B.Next(shownCols);
        MoveColumn(from, to);
        break;
      }
      case 26:
      case 27:
      case 28:
        Edit(B, shownRows, shownCols);
        break;
      case 29:
        Cut(B, shownRows, shownCols);
        break;
      case 30:
        CopyPaste(B, shownRows, shownCols);
        break;
      case 31:
        ClearSelection(B, shownRows, shownCols);
        break;
    }
  }

  // ---- moves --------------------------------------------------------------------------------------------
  void MoveRow(int from, int to) {
    const int f = Fixed();
    if (from < f || to < f || from == to || M.GroupedCol != -1) return;
    Log << "MoveRow(" << from << "," << to << ")\n";
    G->MoveRow(from, to);
    M.MoveRow(from, to);
  }
  void MoveColumn(int from, int to) {
    if (from < 1 || to < 1 || from == to) return;
    const auto cols = M.ShownCols();
    const int rf = cols[from], rt = cols[to];
    Log << "MoveColumn(" << from << "," << to << ")\n";
    G->MoveColumn(from, to);
    M.MoveCol(rf, rt);
  }

  // ---- the in-place editor --------------------------------------------------------------------------------
  void Pump() {
    Application->ProcessMessages();
    winsys::Flush();
  }
  void Key(int vk) {
    winsys::KeyEvent(vk, true, false);
    Pump();
    winsys::KeyEvent(vk, false, false);
    Pump();
  }
  // Second: the click right after one at the same place, a double click.
  void ClickCell(int dc, int d, bool Second = false) {
    const TRect cr = G->CellRect(dc, d);
    const TPoint p = G->ClientToScreen(TPoint(cr.left + cr.Width() / 2, cr.top + cr.Height() / 2));
    winsys::AdvanceClock(Second ? 10 : 1000);
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    Pump();
  }
  void CloseEditor() {
    for (int i = 0; i < 3 && G->EditorMode(); ++i) Key(VK_ESCAPE);
  }

  // Focus a data cell and open its editor (F2, a click on the focused cell, a typed key or a double
  // click), type over its text, then end the edit (Enter, Esc, a click on another data cell or on a
  // fixed one); a value the handler refuses is kept in its editor by Enter (then Esc) and dropped
  // by a click elsewhere. The edit is the block's when the cell lies in one.
  void Edit(TBytes& B, int shownRows, int shownCols) {
    const int f = Fixed();
    if (shownRows <= f || shownCols <= 1) return;
    int dc = 1 + B.Next(shownCols - 1), d = f + B.Next(shownRows - f);
    // Often a cell of a block.
    if (!M.Blocks.empty() && B.Next(2) == 0) {
      const TBlock& k = M.Blocks[static_cast<std::size_t>(B.Next(static_cast<int>(M.Blocks.size())))];
      int l, t, r, b;
      if (M.ShownExtent(k, l, t, r, b) && l >= 1 && t >= f) {
        dc = l + B.Next(r - l + 1);
        d = t + B.Next(b - t + 1);
      }
    }
    const int open = B.Next(4), end = B.Next(5);
    const std::string t = B.Next(5) == 0 ? std::string(kRefused) : Token(B.Next(64));
    // Where a click that ends the edit lands: another data cell, or a fixed one.
    const int ec = 1 + B.Next(shownCols - 1), ed = f + B.Next(shownRows - f), fixedAt = B.Next(3);
    static const char* const kOpen[] = {"F2", "a click on the focused cell", "a typed key", "a double click"};
    static const char* const kEnd[] = {"Enter", "Enter", "Esc", "a click on a data cell", "a click on a fixed cell"};
    Log << "edit (" << dc << "," << d << ") by " << kOpen[open] << ", \"" << t << "\", " << kEnd[end];
    G->FocusCell(dc, d);
    Pump();
    // Without range selection the focus goes to the block's first shown cell.
    int ac = G->RemapCol(dc), ad = d;
    const int real = M.RealRow(d);
    int bc = ac, bd = ad;
    if (M.Anchor(ac, real, bc, bd) && !G->GetOptions().Contains(goRangeSelect)) {
      ac = bc;
      ad = bd;
    }
    if (G->Col() != G->RemapColInv(ac) || G->Row() != ad) {
      Failure = "the focus went to (" + std::to_string(G->Col()) + "," + std::to_string(G->Row()) + "), not (" +
                std::to_string(G->RemapColInv(ac)) + "," + std::to_string(ad) + ")";
      return;
    }
    const TRect cr = G->CellRect(G->Col(), G->Row());
    const bool onScreen = OnScreen(cr);
    // A click on a block counts as a click on the focused cell wherever in the block the focus sits.
    if (open == 1 && onScreen) {
      ClickCell(G->Col(), G->Row());
    } else if (open == 3 && onScreen) {
      ClickCell(G->Col(), G->Row());
      ClickCell(G->Col(), G->Row(), true);
    } else if (open != 2) {
      Key(VK_F2);
    }
    // Every road edits the block's first shown cell.
    int bc2 = ac, bd2 = ad;
    if (M.Anchor(ac, M.RealRow(ad), bc2, bd2)) {
      ac = bc2;
      ad = bd2;
    }
    const std::string before = M.Text(ac, M.RealRow(ad));
    if (open == 2) {
      // The key that opens the editor types over the cell's text.
      winsys::TextEvent(t);
      Pump();
    }
    if (!G->EditorMode() || !G->InplaceEditor()) {
      Failure = "no editor opened";
      return;
    }
    if (open != 2) {
      if (G->InplaceEditor()->GetText() != before) {
        Failure = "the editor shows \"" + std::string(G->InplaceEditor()->GetText()) + "\", the cell \"" + before + "\"";
        CloseEditor();
        return;
      }
      G->InplaceEditor()->SelectAll();
      winsys::TextEvent(t);
      Pump();
    }
    if (G->InplaceEditor()->GetText() != t) {
      Failure = "the editor holds \"" + std::string(G->InplaceEditor()->GetText()) + "\" after typing \"" + t + "\"";
      CloseEditor();
      return;
    }
    bool stored = t != kRefused && t != before;
    int cc = -1, cd = -1;
    if (end == 3) {
      // Another data cell: one of the same block would be the focused cell again.
      int tc = G->RemapCol(ec), td = ed;
      M.Anchor(tc, M.RealRow(ed), tc, td);
      if (!(tc == ac && td == ad)) {
        cc = ec;
        cd = ed;
      }
    } else if (end == 4) {
      // A column header, the corner or a row header (not a group's: its glyph opens and closes it).
      const bool rowHeader = fixedAt == 2 && M.GroupedCol == -1;
      cc = fixedAt == 0 ? ec : 0;
      cd = rowHeader ? ed : 0;
    }
    if (cc >= 0 && OnScreen(G->CellRect(cc, cd))) {
      Log << " at (" << cc << "," << cd << ")";
      ClickCell(cc, cd);
      if (G->EditorMode()) {
        Failure = "the editor stayed open after a click elsewhere";
        CloseEditor();
        return;
      }
    } else {
      Key(end == 2 ? VK_ESCAPE : VK_RETURN);
      stored = stored && end != 2;
    }
    Log << "\n";
    CloseEditor();
    if (stored) {
      // A change inside a block is its base cell's.
      int tc = ac, tr = M.RealRow(ad);
      M.TextCell(tc, tr);
      M.History.push_back({TEntry::Change, tc, tr, before, t});
      M.Pos = static_cast<int>(M.History.size());
      M.Write(tc, tr, t);
    }
  }
  bool OnScreen(const TRect& cr) const {
    return cr.right > cr.left && cr.bottom > cr.top && cr.left >= 0 && cr.top >= 0 && cr.right <= G->ClientWidth() &&
           cr.bottom <= G->ClientHeight();
  }

  // ---- selections and the clipboard -------------------------------------------------------------------------
  void Select(int L, int T, int R, int Bm) { G->SetSelection(TGridRect(L, T, R, Bm)); }
  bool PickRect(TBytes& B, int shownRows, int shownCols, int& L, int& T, int& R, int& Bm) {
    const int f = Fixed();
    if (shownRows <= f || shownCols <= 1) return false;
    // Often a block as it shows, so that cuts and clears meet blocks of every shape whole.
    if (!M.Blocks.empty() && B.Next(3) == 0) {
      const TBlock& k = M.Blocks[static_cast<std::size_t>(B.Next(static_cast<int>(M.Blocks.size())))];
      if (M.ShownExtent(k, L, T, R, Bm) && L >= 1 && T >= f) return true;
    }
    L = 1 + B.Next(shownCols - 1);
    T = f + B.Next(shownRows - f);
    R = std::min(L + B.Next(3), shownCols - 1);
    Bm = std::min(T + B.Next(3), shownRows - 1);
    return true;
  }

  // Cut: the selection grown by its blocks is emptied as one undo step; a block's text is emptied
  // (and recorded) once, at its first shown cell, and the texts its other cells keep stay.
  void Cut(TBytes& B, int shownRows, int shownCols) {
    int L, T, R, Bm;
    if (!PickRect(B, shownRows, shownCols, L, T, R, Bm)) return;
    Log << "select (" << L << "," << T << ")-(" << R << "," << Bm << "); CutSelectionToClipboard()\n";
    Select(L, T, R, Bm);
    G->CutSelectionToClipboard();
    M.CorrectSelection(L, T, R, Bm);
    const auto cols = M.ShownCols();
    M.History.push_back(Marker(TEntry::Start));
    for (int d = T; d <= Bm; ++d)
      for (int dc = L; dc <= R; ++dc) {
        const int c = cols[dc], r = M.RealRow(d);
        int ac = c, ad = d;
        if (M.Anchor(c, r, ac, ad) && !(ac == c && ad == d)) continue;
        int tc = c, tr = r;
        M.TextCell(tc, tr);
        M.History.push_back({TEntry::Change, tc, tr, M.Text(c, r), ""});
        M.Write(c, r, "");
      }
    M.History.push_back(Marker(TEntry::Stop));
    M.Pos = static_cast<int>(M.History.size());
  }

  // Copy one selection, paste into another: the text copied is every shown cell's (a block's in
  // each of its cells), pasted from the second selection's first cell.
  void CopyPaste(TBytes& B, int shownRows, int shownCols) {
    int L, T, R, Bm, L2, T2, R2, B2;
    if (!PickRect(B, shownRows, shownCols, L, T, R, Bm) || !PickRect(B, shownRows, shownCols, L2, T2, R2, B2)) return;
    Log << "select (" << L << "," << T << ")-(" << R << "," << Bm << "); CopySelectionToClipboard(); select (" << L2
        << "," << T2 << ")-(" << R2 << "," << B2 << "); PasteSelectionFromClipboard()\n";
    Select(L, T, R, Bm);
    G->CopySelectionToClipboard();
    M.CorrectSelection(L, T, R, Bm);
    const auto cols = M.ShownCols();
    std::vector<std::vector<std::string>> v;
    std::string want;
    for (int d = T; d <= Bm; ++d) {
      v.emplace_back();
      for (int dc = L; dc <= R; ++dc) {
        // A block's text in its first shown cell; its other cells copy what they keep under it.
        int ac = cols[dc], ad = d;
        const bool block = M.Anchor(cols[dc], M.RealRow(d), ac, ad);
        const bool anchor = !block || (ac == cols[dc] && ad == d);
        v.back().push_back(anchor ? M.Text(cols[dc], M.RealRow(d)) : M.Rows[M.RealRow(d)].Cells[cols[dc]]);
        want += (dc > L ? "\t" : "") + v.back().back();
      }
      if (Bm > T) want += "\r\n";
    }
    const std::string got = ClipboardText();
    if (got != want) {
      Failure = "copied \"" + got + "\", model \"" + want + "\"";
      return;
    }
    if (M.Total() + static_cast<int>(v.size()) > kMaxRows) return;
    // One row is copied without a line end: an empty last field of the text's last line is not
    // stored by the paste.
    if (Bm == T && v[0].back().empty()) v[0].pop_back();
    Select(L2, T2, R2, B2);
    M.CorrectSelection(L2, T2, R2, B2);
    PasteModel(L2, T2, v, [&] { G->PasteSelectionFromClipboard(); });
  }

  // ClearSelection: a block the selection covers wholly goes with every text under it; one covered
  // in part loses its text and keeps its extent.
  void ClearSelection(TBytes& B, int shownRows, int shownCols) {
    int L, T, R, Bm;
    if (!PickRect(B, shownRows, shownCols, L, T, R, Bm)) return;
    Log << "select (" << L << "," << T << ")-(" << R << "," << Bm << "); ClearSelection()\n";
    Select(L, T, R, Bm);
    G->ClearSelection();
    ClearModel(L, T, R, Bm);
  }
  // The model of a clear of display columns L..R, display rows T..Bm.
  void ClearModel(int L, int T, int R, int Bm) {
    const auto cols = M.ShownCols();
    auto inside = [&](int c, int r) {
      if (M.ColHidden[c] || M.Rows[r].Hidden) return false;
      const int dc = static_cast<int>(std::find(cols.begin(), cols.end(), c) - cols.begin()), d = M.DisplRow(r);
      return dc >= L && dc <= R && d >= T && d <= Bm;
    };
    for (std::size_t i = 0; i < M.Blocks.size();) {
      const TBlock k = M.Blocks[i];
      bool covered = true;
      for (int r = k.Row; r < k.Row + k.H && covered; ++r)
        for (int c = k.Col; c < k.Col + k.W && covered; ++c) covered = inside(c, r);
      if (!covered) {
        ++i;
        continue;
      }
      M.Blocks.erase(M.Blocks.begin() + static_cast<std::ptrdiff_t>(i));
      for (int r = k.Row; r < k.Row + k.H; ++r)
        for (int c = k.Col; c < k.Col + k.W; ++c) M.Rows[r].Cells[c] = "";
    }
    for (int d = T; d <= Bm; ++d)
      for (int dc = L; dc <= R; ++dc) M.Write(cols[dc], M.RealRow(d), "");
  }

  // Clipboard text in the block at (display column, display row): one undo step; rows it needs
  // past the last one are added (and go again when it is undone).
  void Paste(TBytes& B, int shownRows, int shownCols) {
    const int dc = B.Next(shownCols), d = B.Next(shownRows), w = 1 + B.Next(3), h = 1 + B.Next(3);
    std::vector<std::vector<std::string>> v(static_cast<std::size_t>(h));
    std::string text;
    for (int i = 0; i < h; ++i) {
      for (int j = 0; j < w; ++j) {
        v[i].push_back(Token(B.Next(64)));
        text += (j ? "\t" : "") + v[i][j];
      }
      if (i + 1 < h) text += "\r\n";
    }
    if (M.Total() + h > kMaxRows) return;
    Log << "PasteText(" << dc << "," << d << ",\"" << text << "\")\n";
    PasteModel(dc, d, v, [&] { G->PasteText(dc, d, text.c_str()); });
  }

  // The grid pastes v at (display column, display row) by Run; the model follows.
  template <class F>
  void PasteModel(int dc, int d, const std::vector<std::vector<std::string>>& v, F Run) {
    const int h = static_cast<int>(v.size());
    const int shownRows = static_cast<int>(M.ShownRows().size()), shownCols = static_cast<int>(M.ShownCols().size());
    // A grown row shows what the store kept past the rows: read before the paste.
    std::vector<std::vector<std::string>> beyond;
    for (int k = 0; k < h; ++k) {
      beyond.emplace_back();
      for (int c = 0; c < M.Cols(); ++c) beyond.back().push_back(G->GetGridCell(c, shownRows + k));
    }
    Run();
    const auto cols = M.ShownCols();
    M.History.push_back(Marker(TEntry::Start));
    const std::size_t start = M.History.size();
    std::vector<int> added;
    for (int i = 0, row = d; i < h; ++i) {
      const int real = M.RealRow(row);
      for (int j = 0; j < static_cast<int>(v[i].size()); ++j) {
        if (dc + j >= shownCols) continue;
        const int c = cols[dc + j];
        // Each field where it is addressed: a block's first shown cell takes the block's text
        // (its base cell's change), another cell of the block its own text under it.
        int ac = c, ad = row;
        if (!M.Anchor(c, real, ac, ad) || (ac == c && ad == row)) {
          int tc = c, tr = real;
          M.TextCell(tc, tr);
          M.History.push_back({TEntry::Change, tc, tr, M.Text(c, real), v[i][j]});
          M.Write(c, real, v[i][j]);
        } else {
          M.History.push_back({TEntry::Change, c, real, M.Rows[real].Cells[c], v[i][j]});
          M.Rows[real].Cells[c] = v[i][j];
        }
      }
      if (i + 1 < h) {
        ++row;
        if (row == static_cast<int>(M.ShownRows().size())) {
          // The grown row shows what the grid kept past its rows, then takes the paste's cells.
          TRow grown;
          grown.Cells = beyond[added.size()];
          M.Rows.push_back(grown);
          added.push_back(M.Total() - 1);
        }
      }
    }
    for (std::size_t k = 0; k < added.size(); ++k)
      M.History.insert(M.History.begin() + static_cast<std::ptrdiff_t>(start + k), Marker(TEntry::RowAdded, added[k]));
    M.History.push_back(Marker(TEntry::Stop));
    M.Pos = static_cast<int>(M.History.size());
    for (int r : added) M.Rows[r].Kind = KindOf(r);
  }

  void RowCount(int n) {
    const auto shown = M.ShownRows();
    const int m = static_cast<int>(shown.size());
    Log << "SetRowCountEx(" << n << ") from " << m << "\n";
    G->SetRowCountEx(n);
    if (n < m) {
      // Rows past the new count leave; hidden rows among or after them stay hidden.
      M.RemoveRows(std::vector<int>(shown.begin() + n, shown.end()));
    } else if (n > m) {
      for (int i = m; i < n; ++i) {
        TRow row;
        for (int c = 0; c < M.Cols(); ++c) row.Cells.push_back(G->GetGridCell(c, i));
        M.Rows.push_back(row);
        M.Rows.back().Kind = KindOf(M.Total() - 1);
      }
    }
  }

  void ColCount(int n) {
    Log << "SetColCountEx(" << n << ")\n";
    const auto shown = M.ShownCols();
    const int m = static_cast<int>(shown.size());
    G->SetColCountEx(n);
    if (n < m) {
      // Columns past the new count leave the count; hidden ones past it are shown when it grows.
      const int total = shown[n];
      M.RemoveCols(total, M.Cols() - total, false);
    } else if (n > m) {
      const int from = M.Cols();
      M.InsertCols(from, n - m, false);
      for (int r = 0; r < M.Total(); ++r)
        for (int c = from; c < M.Cols(); ++c) M.Rows[r].Cells[c] = G->GetGridCellsEx(c, r);
    }
  }

  // The grid's sort order of equal rows is its own: the same rows must come back, in the shown
  // places, and the model takes the grid's order. A block within one row goes with its row; one
  // over several rows (reached from a shown data row) is split first.
  void Sort(int dc) {
    Log << "SortByColumn(" << dc << ")\n";
    const int f = Fixed();
    const auto shown = M.ShownRows();
    if (G->RowCount() < 2) return;
    for (std::size_t i = 0; i < M.Blocks.size();) {
      const TBlock& k = M.Blocks[i];
      bool split = false;
      for (int r = k.Row; r < k.Row + k.H && k.H > 1 && !split; ++r) split = !M.Rows[r].Hidden && M.DisplRow(r) >= f;
      if (split) M.Blocks.erase(M.Blocks.begin() + static_cast<std::ptrdiff_t>(i));
      else ++i;
    }
    G->SortByColumn(G->RemapCol(dc));
    M.ClearHistory();
    if (static_cast<int>(shown.size()) <= f) return;
    // A row with the blocks that lie in it (column, width).
    using TSig = std::tuple<std::vector<std::string>, int, std::vector<std::pair<int, int>>>;
    std::multiset<TSig> before, after;
    std::vector<TRow> taken;
    std::vector<std::vector<std::pair<int, int>>> takenBlocks;
    for (std::size_t d = static_cast<std::size_t>(f); d < shown.size(); ++d) {
      std::vector<std::pair<int, int>> mine;
      for (const TBlock& k : M.Blocks)
        if (k.Row == shown[d] && k.H == 1) mine.push_back({k.Col, k.W});
      std::sort(mine.begin(), mine.end());
      before.insert({M.Rows[shown[d]].Cells, M.Rows[shown[d]].Kind, mine});
      TRow row = ReadRow(shown[d]);
      std::vector<std::pair<int, int>> theirs = RowBlocks(static_cast<int>(d));
      after.insert({row.Cells, row.Kind, theirs});
      taken.push_back(row);
      takenBlocks.push_back(theirs);
    }
    if (before != after) {
      Failure = "the sort changed the rows it sorted or their blocks";
      return;
    }
    std::set<int> sorted(shown.begin() + f, shown.end());
    for (std::size_t i = 0; i < M.Blocks.size();) {
      if (M.Blocks[i].H == 1 && sorted.count(M.Blocks[i].Row)) M.Blocks.erase(M.Blocks.begin() + static_cast<std::ptrdiff_t>(i));
      else ++i;
    }
    for (std::size_t d = static_cast<std::size_t>(f), i = 0; d < shown.size(); ++d, ++i) {
      M.Rows[shown[d]] = taken[i];
      for (const auto& [c, w] : takenBlocks[i]) M.Blocks.push_back({c, shown[d], w, 1});
    }
  }

  // The blocks whose base cell lies in a shown row, as the grid's cell properties keep them.
  std::vector<std::pair<int, int>> RowBlocks(int d) {
    std::vector<std::pair<int, int>> v;
    for (int c = 0; c < M.Cols(); ++c) {
      if (!G->HasCellProperties(c, d)) continue;
      TCellProperties* p = G->GetCellProperties(c, d);
      if (p->GetIsBaseCell() && p->GetCellSpanY() == 0 && p->GetCellSpanX() > 0) v.push_back({c, p->GetCellSpanX() + 1});
    }
    std::sort(v.begin(), v.end());
    return v;
  }

  TRow ReadRow(int r) {
    TRow row;
    for (int c = 0; c < M.Cols(); ++c) row.Cells.push_back(G->GetGridCellsEx(c, r));
    row.Hidden = G->IsHiddenRow(r);
    row.Kind = KindOf(r);
    return row;
  }

  // Node and summary marks sit in the column-0 graphic, hidden rows' too.
  TKind KindOf(int r) {
    if (!G->IsHiddenRow(r)) {
      const int d = G->RemapRow(r);
      return G->IsNode(d) ? kNode : G->IsSummary(d) ? kSummary : kData;
    }
    auto* p = dynamic_cast<TCellProperties*>(G->GetAllGraphicsObject(0, r));
    auto* graphic = p ? dynamic_cast<TCellGraphic*>(p->GetGraphicObject()) : nullptr;
    if (!graphic) return kData;
    return graphic->GetCellType() == ctNode ? kNode : graphic->GetCellType() == ctSummary ? kSummary : kData;
  }

  void Group(int c, bool summary) {
    G->GetGrouping()->SetSummary(summary);
    Log << "Group(" << c << ") summary " << summary << "\n";
    if (c < G->FixedCols()) return;
    // A grouped grid is ungrouped first; either shows every row, so the fixed rows are all there.
    const int f = kHeaders;
    if (M.GroupedCol != -1) UnGroup(f);
    G->Group(c);
    if (c >= M.Cols() || M.Cols() < 3 || M.Total() <= f) return;
    const std::vector<TRow> old = M.Rows;
    // Every row, hidden ones too: the rows by their value in the column, the value taken out.
    std::multiset<std::tuple<std::string, std::vector<std::string>, bool>> want, got;
    for (int r = f; r < static_cast<int>(old.size()); ++r) {
      std::vector<std::string> cells = old[r].Cells;
      cells.erase(cells.begin() + c);
      want.insert({old[r].Cells[c], cells, old[r].Hidden});
    }
    M.GroupedFixed.clear();
    for (int r = 0; r < f; ++r) M.GroupedFixed.push_back(old[r].Cells[c]);
    M.GroupedHidden = M.ColHidden[c];
    M.ColHidden.erase(M.ColHidden.begin() + c);
    M.Blocks.clear();
    M.ClearHistory();
    if (G->TotalColCount() != M.Cols()) {
      Failure = "grouping left " + std::to_string(G->TotalColCount()) + " columns";
      return;
    }
    std::vector<TRow> now;
    for (int r = 0; r < G->TotalRowCount(); ++r) now.push_back(ReadRow(r));
    for (int r = 0; r < f; ++r) {
      std::vector<std::string> cells = old[r].Cells;
      cells.erase(cells.begin() + c);
      if (now[r].Cells != cells) Failure = "grouping changed fixed row " + std::to_string(r);
    }
    std::set<std::string> seen;
    for (std::size_t r = static_cast<std::size_t>(f); r < now.size() && Failure.empty();) {
      const TRow& head = now[r];
      if (head.Kind != kNode || head.Hidden) {
        Failure = "no group header at real row " + std::to_string(r);
        break;
      }
      const std::string value = head.Cells.size() > 1 ? head.Cells[1] : std::string();
      if (!seen.insert(value).second) Failure = "a second group of \"" + value + "\"";
      ++r;
      int rows = 0;
      for (; r < now.size() && now[r].Kind == kData; ++r, ++rows) got.insert({value, now[r].Cells, now[r].Hidden});
      // Node and summary marks among the grouped rows are gone: the grouping's are the only ones.
      if (rows == 0) Failure = "an empty group of \"" + value + "\"";
      if (summary) {
        if (r >= now.size() || now[r].Kind != kSummary) Failure = "no summary row after the group of \"" + value + "\"";
        else ++r;
      }
    }
    if (Failure.empty() && want != got) Failure = "grouping lost, changed or moved rows between groups";
    M.Rows = now;
    M.GroupedCol = c;
  }

  // f: the fixed rows with every row shown (ungrouping may hide every row below them).
  void UnGroup(int f) {
    if (M.GroupedCol <= 0) return;
    const int c = M.GroupedCol;
    M.ClearHistory();
    M.Blocks.clear();
    std::vector<TRow> rows;
    std::string g;
    for (int r = 0; r < M.Total(); ++r) {
      TRow row = M.Rows[r];
      const std::string head = row.Cells.size() > 1 ? row.Cells[1] : std::string();
      row.Cells.insert(row.Cells.begin() + c, std::string());
      if (r < f) {
        if (r < static_cast<int>(M.GroupedFixed.size())) row.Cells[c] = M.GroupedFixed[r];
      } else if (row.Kind == kNode) {
        g = head;
        continue;
      } else if (row.Kind == kSummary) {
        continue;
      } else {
        row.Cells[c] = g;
      }
      rows.push_back(row);
    }
    M.Rows = rows;
    M.ColHidden.insert(M.ColHidden.begin() + c, M.GroupedHidden);
    // Only headers and summaries below the fixed rows: an empty row stays there, as after a removal
    // of every row, and the fixed rows stay fixed.
    if (M.Total() <= f) {
      M.Rows.emplace_back();
      M.Rows.back().Cells.assign(static_cast<std::size_t>(M.Cols()), std::string());
    }
    // Every row hidden again: the last one stays shown.
    if (M.ShownRows().empty() && !M.Rows.empty()) M.Rows.back().Hidden = false;
    M.GroupedCol = -1;
  }

  // Both tables side by side, real rows: model | grid.
 public:
  std::string Dump() {
    std::ostringstream o;
    o << "real rows, model | grid (h hidden, N node, S summary):\n";
    const int rows = std::max(M.Total(), G->TotalRowCount());
    for (int r = 0; r < rows; ++r) {
      if (r < M.Total()) {
        const TRow& m = M.Rows[r];
        o << (m.Hidden ? "h" : " ") << (m.Kind == kNode ? "N" : m.Kind == kSummary ? "S" : " ");
        for (const std::string& c : m.Cells) o << " " << (c.empty() ? "." : c);
      }
      o << "  |  ";
      if (r < G->TotalRowCount()) {
        const TRow g = ReadRow(r);
        o << (g.Hidden ? "h" : " ") << (g.Kind == kNode ? "N" : g.Kind == kSummary ? "S" : " ");
        for (const std::string& c : g.Cells) o << " " << (c.empty() ? "." : c);
      }
      o << "\n";
    }
    for (const TBlock& b : M.Blocks) o << "block " << b.Col << "," << b.Row << " " << b.W << "x" << b.H << "\n";
    return o.str();
  }

  std::string Check() {
    return CheckInt();
  }
 private:
  std::string CheckInt() {
    std::ostringstream why;
    if (!Failure.empty()) {
      why << Failure;
      Failure.clear();
      return why.str();
    }
    const auto rows = M.ShownRows();
    const auto cols = M.ShownCols();
    const int fixed = std::min(kHeaders, static_cast<int>(rows.size()) - 1);
    if (G->FixedRows() != fixed) why << "fixed rows: grid " << G->FixedRows() << ", model " << fixed << "\n";
    if (G->RowCount() != static_cast<int>(rows.size()) || G->TotalRowCount() != M.Total())
      why << "rows: grid " << G->RowCount() << " shown of " << G->TotalRowCount() << ", model " << rows.size()
          << " of " << M.Total() << "\n";
    if (G->ColCount() != static_cast<int>(cols.size()) || G->TotalColCount() != M.Cols())
      why << "columns: grid " << G->ColCount() << " shown of " << G->TotalColCount() << ", model " << cols.size()
          << " of " << M.Cols() << "\n";
    if (!why.str().empty()) return why.str();
    for (int d = 0; d < static_cast<int>(rows.size()); ++d)
      if (G->RemapRowInv(d) != rows[d]) why << "display row " << d << " maps to " << G->RemapRowInv(d) << "\n";
    for (int r = 0; r < M.Total(); ++r) {
      if (G->IsHiddenRow(r) != M.Rows[r].Hidden) why << "real row " << r << " hidden " << G->IsHiddenRow(r) << "\n";
      else if (!M.Rows[r].Hidden && G->RemapRow(r) != M.DisplRow(r)) why << "real row " << r << " shows at " << G->RemapRow(r) << "\n";
    }
    for (int d = 0; d < static_cast<int>(cols.size()); ++d)
      if (G->RemapCol(d) != cols[d]) why << "display column " << d << " maps to " << G->RemapCol(d) << "\n";
    for (int c = 0; c < M.Cols(); ++c)
      if (G->IsHiddenColumn(c) != static_cast<bool>(M.ColHidden[c])) why << "column " << c << " hidden flag\n";
    if (!why.str().empty()) return why.str();
    for (int r = 0; r < M.Total(); ++r)
      for (int c = 0; c < M.Cols(); ++c)
        if (G->GetGridCellsEx(c, r) != M.Rows[r].Cells[c])
          why << "real cell (" << c << "," << r << ") holds \"" << G->GetGridCellsEx(c, r) << "\", model \""
              << M.Rows[r].Cells[c] << "\"\n";
    for (int r = 0; r < M.Total(); ++r)
      if (KindOf(r) != M.Rows[r].Kind) why << "real row " << r << " kind " << KindOf(r) << ", model " << M.Rows[r].Kind << "\n";
    for (int d = 0; d < static_cast<int>(rows.size()); ++d) {
      const int r = rows[d];
      for (int c : cols) {
        if (G->GetCellEx(c, d) != M.Text(c, r))
          why << "shown cell (" << c << "," << d << ") reads \"" << G->GetCellEx(c, d) << "\", model \"" << M.Text(c, r)
              << "\"\n";
        int ac = c, ad = d;
        M.Anchor(c, r, ac, ad);
        const TPoint b = G->BaseCell(c, d);
        if (b.x != ac || b.y != ad)
          why << "shown cell (" << c << "," << d << ") has its base at (" << b.x << "," << b.y << "), model (" << ac << ","
              << ad << ")\n";
      }
    }
    TUndoRedoCollection* h = U->Changes();
    if (h->Count() != static_cast<int>(M.History.size()) || U->ChangePos() != M.Pos) {
      why << "history: grid " << h->Count() << " items at " << U->ChangePos() << ", model " << M.History.size() << " at "
          << M.Pos << "\n";
      for (int i = 0; i < h->Count(); ++i) {
        const TUndoRedoItem* it = h->GetItem(i);
        why << "  grid " << i << ": " << (it->GetSequenceStart() ? "start" : it->GetSequenceStop() ? "stop" : it->GetRowAdded() ? "row" : "")
            << " " << it->GetCol() << "," << it->GetRow() << " \"" << it->GetOrigValue() << "\"->\"" << it->GetValue() << "\"\n";
      }
      for (std::size_t i = 0; i < M.History.size(); ++i) {
        const TEntry& e = M.History[i];
        why << "  model " << i << ": " << e.Type << " " << e.Col << "," << e.Row << " \"" << e.Orig << "\"->\"" << e.Value << "\"\n";
      }
    } else {
      for (int i = 0; i < h->Count(); ++i) {
        const TUndoRedoItem* it = h->GetItem(i);
        const TEntry& e = M.History[i];
        const TEntry::TType type = it->GetSequenceStart() ? TEntry::Start
                                   : it->GetSequenceStop() ? TEntry::Stop
                                   : it->GetRowAdded()     ? TEntry::RowAdded
                                                           : TEntry::Change;
        const bool same = type == e.Type && (type == TEntry::Start || type == TEntry::Stop ||
                                             (it->GetRow() == e.Row && (type == TEntry::RowAdded ||
                                                                        (it->GetCol() == e.Col && it->GetValue() == e.Value &&
                                                                         it->GetOrigValue() == e.Orig))));
        if (!same)
          why << "history item " << i << ": grid (" << type << " " << it->GetCol() << "," << it->GetRow() << " \""
              << it->GetOrigValue() << "\"->\"" << it->GetValue() << "\"), model (" << e.Type << " " << e.Col << ","
              << e.Row << " \"" << e.Orig << "\"->\"" << e.Value << "\")\n";
      }
    }
    return why.str();
  }

  std::string Failure;
};

}  // namespace gridmodel

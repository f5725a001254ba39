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
// The grid test runs the driver from a fixed seed, the fuzz target from the fuzzer's bytes.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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
  void Write(int c, int r, const std::string& s) {
    const int b = BlockAt(c, r);
    if (b >= 0) {
      c = Blocks[b].Col;
      r = Blocks[b].Row;
    }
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
    // A grid shows one row at least: with every shown row gone an empty one stands after the rest.
    if (ShownRows().empty()) {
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

  // ---- undo and redo as the history walks them ----------------------------------------------------------
  void Apply(const TEntry& e, bool Undoing) {
    if (e.Type == TEntry::Change) {
      if (e.Row < Total() && e.Col < Cols()) Write(e.Col, e.Row, Undoing ? e.Orig : e.Value);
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
    // No fixed rows: a count that reaches them lowers them, which the model leaves to other tests.
    G->SetFixedRowsEx(0);
    G->GetNavigation()->SetAllowClipboardAlways(true);
    G->GetNavigation()->SetAllowClipboardColGrow(false);
    G->GetNavigation()->SetAllowClipboardRowGrow(true);
    G->SetUndoRedo(U);
    M.ColHidden.assign(5, false);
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

  static std::string Token(int i) {
    static const char* const kWords[] = {"a", "b", "c", "x", "y", "ab", "ba", "zz", "q1", "q2", "m", "n"};
    return kWords[static_cast<unsigned>(i) % (sizeof(kWords) / sizeof(kWords[0]))];
  }
  int Fixed() const { return G->FixedRows(); }

  void Op(TBytes& B) {
    const int shownRows = static_cast<int>(M.ShownRows().size());
    const int shownCols = static_cast<int>(M.ShownCols().size());
    switch (B.Next(24)) {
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
        if (shownRows < 2) break;
        const int d = B.Next(shownRows), n = std::min(1 + B.Next(3), shownRows - 1);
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
        if (M.GroupedCol == -1) RowCount(1 + B.Next(16));
        break;
      case 9:
        if (M.GroupedCol == -1) ColCount(2 + B.Next(kMaxCols - 1));
        break;
      case 10: {
        const int f = Fixed();
        if (M.Total() <= f) break;
        const int a = f + B.Next(M.Total() - f), b = std::min(a + B.Next(4), M.Total() - 1);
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
        const int f = Fixed();
        TIntList list(-1, -1);
        std::vector<int> reals;
        for (int d = f; d < shownRows; ++d)
          if (B.Next(3) == 0) {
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
        const int c = B.Next(M.Cols()), w = 1 + B.Next(3), d = B.Next(shownRows), h = 1 + B.Next(3);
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
        const int f = Fixed();
        G->UnGroup();
        UnGroup(f);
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
    }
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
    // A grown row shows what the store kept past the rows: read before the paste.
    std::vector<std::vector<std::string>> beyond;
    for (int k = 0; k < h; ++k) {
      beyond.emplace_back();
      for (int c = 0; c < M.Cols(); ++c) beyond.back().push_back(G->GetGridCell(c, shownRows + k));
    }
    G->PasteText(dc, d, text.c_str());
    const auto cols = M.ShownCols();
    M.History.push_back(Marker(TEntry::Start));
    const std::size_t start = M.History.size();
    std::vector<int> added;
    for (int i = 0, row = d; i < h; ++i) {
      const int real = M.RealRow(row);
      for (int j = 0; j < w; ++j) {
        if (dc + j >= shownCols) continue;
        const int c = cols[dc + j];
        M.History.push_back({TEntry::Change, c, real, M.Text(c, real), v[i][j]});
        M.Write(c, real, v[i][j]);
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
  // places, and the model takes the grid's order.
  void Sort(int dc) {
    Log << "SplitAllCells(); SortByColumn(" << dc << ")\n";
    G->SplitAllCells();
    M.Blocks.clear();
    const int f = Fixed();
    const auto shown = M.ShownRows();
    if (static_cast<int>(shown.size()) <= f + 1) return;
    G->SortByColumn(G->RemapCol(dc));
    M.ClearHistory();
    std::multiset<std::pair<std::vector<std::string>, int>> before, after;
    std::vector<TRow> taken;
    for (std::size_t d = static_cast<std::size_t>(f); d < shown.size(); ++d) {
      before.insert({M.Rows[shown[d]].Cells, M.Rows[shown[d]].Kind});
      TRow row = ReadRow(shown[d]);
      after.insert({row.Cells, row.Kind});
      taken.push_back(row);
    }
    if (before != after) {
      Failure = "the sort changed the rows it sorted";
      return;
    }
    for (std::size_t d = static_cast<std::size_t>(f), i = 0; d < shown.size(); ++d, ++i) M.Rows[shown[d]] = taken[i];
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
    // A grouped grid is ungrouped first.
    const int f = Fixed();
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

  // f: the fixed rows before (ungrouping may hide every row below them).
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
    // Every row hidden again: the last one stays shown.
    if (M.ShownRows().empty() && !M.Rows.empty()) M.Rows.back().Hidden = false;
    // Only headers and summaries: a grid keeps one row, an empty one.
    if (M.Rows.empty()) {
      M.Rows.emplace_back();
      M.Rows.back().Cells.assign(static_cast<std::size_t>(M.Cols()), std::string());
    }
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

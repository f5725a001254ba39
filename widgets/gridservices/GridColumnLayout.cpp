// Column layout persistence: the column-state string and the widths and positions kept in an INI
// file or in the settings store.
#include <algorithm>
#include <vector>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"

namespace {

// The largest column count StringToColumnStates accepts, so column indices in a state string run
// from 0 to 65,535.
constexpr int kMaxColumns = 65536;

// Empty parts are kept: "5##" gives "5", "" and "", and an empty S gives one empty part rather
// than none, so callers that want no entries for an empty field test for that first.
std::vector<AnsiString> Split(const AnsiString& S, char Sep) {
  std::vector<AnsiString> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t p = S.find(Sep, start);
    parts.push_back(S.substr(start, p == AnsiString::npos ? AnsiString::npos : p - start));
    if (p == AnsiString::npos) return parts;
    start = p + 1;
  }
}

int ToInt(const AnsiString& S) {
  Integer v = 0;
  if (!TryStrToInt(S, v)) throw EConvertError("'%s' is not a valid integer value", {S});
  return v;
}

// The first N entries of a comma list as integers; fewer entries raise the list error.
std::vector<int> Entries(const AnsiString& Field, int N) {
  // An empty field has to count as no entries here, because Split would return one empty part for
  // it. Entries past N are neither converted nor checked.
  const std::vector<AnsiString> parts = Field.empty() ? std::vector<AnsiString>() : Split(Field, ',');
  if (static_cast<int>(parts.size()) < N) throw EListError("List index out of bounds (%d)", {static_cast<int>(parts.size())});
  std::vector<int> v(static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) v[static_cast<std::size_t>(i)] = ToInt(parts[static_cast<std::size_t>(i)]);
  return v;
}

// Every index 0..n-1 exactly once; the first one missing raises the list error.
void CheckPermutation(const std::vector<int>& Order) {
  std::vector<bool> seen(Order.size(), false);
  // Out-of-range and repeated entries raise nothing here. Order has as many entries as there are
  // indices, so each bad entry leaves some index unmarked: {0, 0, 2} leaves 1 unmarked, and the
  // loop below raises the error with 1.
  for (int e : Order)
    if (e >= 0 && static_cast<std::size_t>(e) < Order.size()) seen[static_cast<std::size_t>(e)] = true;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (!seen[i]) throw EListError("List index out of bounds (%d)", {static_cast<int>(i)});
}

// Runs Body with the store ColumnSize names; nothing when its key or section is empty.
template <class F>
void WithStore(TColumnSize* CS, bool Designing, F&& Body) {
  // Body is called with one of two unrelated store types, so callers pass a generic lambda. The
  // store lives only inside its branch, and Body must not keep a reference to it.
  if (CS->GetKey().empty() || CS->GetSection().empty() || Designing) return;
  if (CS->GetLocation() == clIniFile) {
    TIniFile ini(CS->GetKey());
    Body(ini);
  } else {
    TRegIniFile reg(CS->GetKey());
    Body(reg);
  }
}

}  // namespace

// Builds count#widths#order#marks, the form StringToColumnStates reads. With 3 columns in all, the
// middle one hidden, ColCount 2, widths 50 and 70, a default of 64 and no order list, the result
// is "3#50,70,64#0,1,2#1,0,1". Indices from ColCount up take the default width, so the field has
// the n entries the reader demands.
AnsiString TAdvStringGrid::ColumnStatesToString() {
  const int n = TotalColCount();
  AnsiString s = IntToStr(n) + "#";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + IntToStr(i < ColCount() ? ColWidths(i) : GetDefaultColWidth());
  s += "#";
  if (FColumnOrderList->Count() == 0) {
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + IntToStr(i);
  } else {
    for (int i = 0; i < FColumnOrderList->Count(); ++i) s += (i ? "," : "") + IntToStr(FColumnOrderList->GetInteger(i));
  }
  s += "#";
  for (int i = 0; i < n; ++i) s += AnsiString(i ? "," : "") + (GetVisibleCol(i) ? "1" : "0");
  return s;
}

void TAdvStringGrid::ApplyColumnOrder(const std::vector<int>& Order) {
  // The inverse: where each home column goes; ResetColumnOrder moves the columns there.
  std::vector<int> inverse(Order.size());
  // Entries of Order are used as indices unchecked, so Order must be a permutation; both callers
  // run CheckPermutation and unhide the columns first. {2, 0, 1} gives the inverse {1, 2, 0}.
  for (std::size_t p = 0; p < Order.size(); ++p) inverse[static_cast<std::size_t>(Order[p])] = static_cast<int>(p);
  FColumnOrderList->Clear();
  for (int e : inverse) FColumnOrderList->Add(e);
  if (FColumnOrderList->Count() > 0) ResetColumnOrder();
  // The inverse was needed only for the move. The list must end up holding Order itself, since
  // that is what ColumnStatesToString and SaveColPositions write out.
  FColumnOrderList->Clear();
  for (int e : Order) FColumnOrderList->Add(e);
}

void TAdvStringGrid::StringToColumnStates(const AnsiString& Value) {
  // A text without "#" only empties the order list; column count, widths and hidden columns stay
  // as they are.
  if (Value.find('#') == AnsiString::npos) {
    FColumnOrderList->Clear();
    return;
  }
  // Everything is read and checked before the grid changes.
  std::vector<AnsiString> fields = Split(Value, '#');
  if (fields.size() < 4) throw EListError("List index out of bounds (%d)", {static_cast<int>(fields.size())});
  const int n = ToInt(fields[0]);
  if (n < 1 || n > kMaxColumns) throw EListError("List index out of bounds (%d)", {n});
  const std::vector<int> widths = Entries(fields[1], n);
  for (int w : widths)
    if (w < 0) throw EConvertError("'%s' is not a valid integer value", {IntToStr(w)});
  std::vector<int> order;
  if (!fields[2].empty()) {
    order = Entries(fields[2], n);
    CheckPermutation(order);
  }
  const std::vector<AnsiString> marks = fields[3].empty() ? std::vector<AnsiString>() : Split(fields[3], ',');
  if (static_cast<int>(marks.size()) < n) throw EListError("List index out of bounds (%d)", {static_cast<int>(marks.size())});
  for (int i = 0; i < n; ++i)
    if (marks[static_cast<std::size_t>(i)] != "0" && marks[static_cast<std::size_t>(i)] != "1")
      throw EConvertError("'%s' is not a valid integer value", {marks[static_cast<std::size_t>(i)]});

  // Columns are unhidden first so that the count and the order apply to the whole set. Widths come
  // last because they were saved by the indices left after hiding; set earlier, they would land on
  // other columns.
  FColumnOrderList->Clear();
  UnHideColumnsAll();
  SetColCountEx(n);
  if (!order.empty()) ApplyColumnOrder(order);
  for (int i = n - 1; i >= 0; --i)
    if (marks[static_cast<std::size_t>(i)] == "0") HideColumn(i);
  for (int i = 0; i < ColCount(); ++i) SetColWidths(i, widths[static_cast<std::size_t>(i)]);
}

void TAdvStringGrid::SaveColSizes() {
  WithStore(FColumnSize.get(), Designing(), [&](auto& store) {
    // Keys follow the current index, and indices from ColCount up are not written, so the widths
    // fit only when loaded under the same order and hidden columns.
    for (int i = 0; i < ColCount(); ++i) store.WriteInteger(FColumnSize->GetSection(), "Col" + IntToStr(i), ColWidths(i));
  });
}

void TAdvStringGrid::LoadColSizes() {
  WithStore(FColumnSize.get(), Designing(), [&](auto& store) {
    for (int i = 0; i < ColCount(); ++i) {
      // The current width is the default, so a missing key leaves its column unchanged.
      const int w = store.ReadInteger(FColumnSize->GetSection(), "Col" + IntToStr(i), ColWidths(i));
      // A negative width is no width: the column keeps its own.
      if (w >= 0 && w != ColWidths(i)) SetColWidths(i, w);
    }
  });
}

void TAdvStringGrid::SaveColPositions() {
  WithStore(FColumnSize.get(), Designing(), [&](auto& store) {
    // An empty order list writes no positions.
    for (int p = 0; p < FColumnOrderList->Count(); ++p)
      store.WriteInteger(FColumnSize->GetSection(), "Pos" + IntToStr(p), FColumnOrderList->GetInteger(p));
  });
}

void TAdvStringGrid::LoadColPositions() {
  WithStore(FColumnSize.get(), Designing(), [&](auto& store) {
    const AnsiString section = FColumnSize->GetSection();
    if (store.ReadInteger(section, "Pos0", -1) == -1) return;
    const int total = TotalColCount();
    std::vector<int> order;
    for (int p = 0; p < total; ++p) {
      // A missing position is skipped here and caught by the size test below: with 3 columns and
      // no "Pos1", order holds 2 entries and is refused.
      const int v = store.ReadInteger(section, "Pos" + IntToStr(p), -1);
      if (v != -1) order.push_back(v);
    }
    // Positions that do not name every column once are refused before anything moves.
    if (static_cast<int>(order.size()) != total) throw EListError("List index out of bounds (%d)", {static_cast<int>(order.size())});
    CheckPermutation(order);
    // The hidden indices are noted before everything is unhidden, since the order covers all
    // columns, and the same indices are hidden again after the move.
    std::vector<int> hidden;
    for (int i = 0; i < total; ++i)
      if (IsHiddenColumn(i)) hidden.push_back(i);
    UnHideColumnsAll();
    ApplyColumnOrder(order);
    for (int i : hidden) HideColumn(i);
  });
}

// Persisted integer lists of the grid (sort indexes, column orders) read from arbitrary texts: a
// text either raises the conversion error or gives items whose text form reads back the same, and
// the sort index operations keep each item's column and direction apart.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "widgets/grid/AdvObj.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const AnsiString text(reinterpret_cast<const char*>(data), size);
  TSortIndexList list(0, 0);
  int events = 0;
  list.OnChange = [&events](TObject*, int, int) { ++events; };
  try {
    list.SetStrValue(text);
  } catch (const EConvertError&) {
    Require(events == list.Count());
    return 0;
  }
  Require(events == list.Count());
  TIntList again(0, 0);
  again.SetStrValue(list.GetStrValue());
  Require(again.Count() == list.Count());
  for (int i = 0; i < list.Count(); ++i) Require(again.GetInteger(i) == list.GetInteger(i));
  for (int i = 0; i < list.Count(); ++i) {
    const int col = list.GetSortColumns(i);
    const bool asc = list.GetSortDirections(i);
    Require(col >= 0);
    const int first = list.FindIndex(col);
    Require(first >= 0 && first <= i);
    const bool before = list.GetSortDirections(first);
    list.ToggleIndex(col);
    Require(list.GetSortDirections(first) != before);
    list.ToggleIndex(col);
    Require(list.GetSortDirections(first) == before);
    list.SetSortColumns(i, col);
    Require(list.GetSortColumns(i) == col && list.GetSortDirections(i) == asc);
  }
  return 0;
}

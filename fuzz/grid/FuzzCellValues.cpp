// The grid's typed reads of arbitrary cell texts, under both decimal separators: each read gives a
// value or raises the grid's (or, for dates and times, the conversion) error, never anything else;
// an integer read back from its own text is the same integer; a float written with the float
// format reads back close to its value; a failed read leaves the cell as it was.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/FormatSettings.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TAdvStringGrid* g = [] {
    auto* grid = new TAdvStringGrid(nullptr);
    grid->SetColCountEx(3);
    grid->SetRowCountEx(3);
    return grid;
  }();
  const AnsiString text(reinterpret_cast<const char*>(data), size);
  for (char decimal : {',', '.'}) {
    FormatSettings = TFormatSettings::Russian();
    FormatSettings.DecimalSeparator = decimal;
    FormatSettings.ThousandSeparator = decimal == ',' ? ' ' : ',';
    g->SetCellEx(1, 1, text);
    try {
      const int v = g->GetInts(1, 1);
      g->SetInts(1, 2, v);
      Require(g->GetInts(1, 2) == v);
    } catch (const EAdvGridError&) {
    }
    try {
      const double v = g->GetFloats(1, 1);
      if (std::isfinite(v) && std::fabs(v) < 1e12) {
        g->SetFloatFormat("%.6f");
        g->SetFloats(1, 2, v);
        Require(std::fabs(g->GetFloats(1, 2) - v) <= 1e-6 * std::max(1.0, std::fabs(v)));
      }
    } catch (const EAdvGridError&) {
    }
    try {
      g->GetDates(1, 1);
    } catch (const EConvertError&) {
    }
    try {
      g->GetTimes(1, 1);
    } catch (const EConvertError&) {
    }
    Require(g->GetCellEx(1, 1) == text);
    // The text as a float format: a directive that does not fit raises, the cell keeps its text.
    g->SetCellEx(2, 2, "kept");
    g->SetFloatFormat(text);
    try {
      g->SetFloats(2, 2, 1.5);
    } catch (const EConvertError&) {
      Require(g->GetCellEx(2, 2) == "kept");
    }
  }
  return 0;
}

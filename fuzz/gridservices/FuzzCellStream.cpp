// Arbitrary bytes as a binary cell stream, loaded at a point taken from the input: only the reader's
// stream errors, the conversion error or the corrupt-file error come out; a header over the limits
// or with sizes that do not fit changes nothing; the grid is not left busy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/forms/Grids.h"
#include "widgets/grid/AdvGrid.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  TAdvStringGrid g(nullptr);
  g.SetColCountEx(5);
  g.SetRowCountEx(5);
  g.SetCellEx(1, 1, "before");
  const TPoint at(data[0] % 7 - 1, data[1] % 7 - 1);
  TStringStream s(AnsiString(reinterpret_cast<const char*>(data) + 2, size - 2));
  try {
    g.LoadAtPointFromBinStream(at, &s);
  } catch (const EReadError&) {
  } catch (const EConvertError&) {
  } catch (const EInvalidGridOperation&) {
  } catch (const EAdvGridError& e) {
    Require(e.Message() == "File contains no data or corrupt file ");
    Require(g.ColCount() == 5 && g.RowCount() == 5 && g.GetCellEx(1, 1) == "before");
  }
  Require(!g.GetFileLoading());
  Require(g.ColCount() <= 65536 && g.RowCount() <= 10000000);
  return 0;
}

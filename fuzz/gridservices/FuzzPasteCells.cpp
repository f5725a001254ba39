// Arbitrary bytes on the clipboard as the grid's private format, pasted with growth switches taken
// from the input: only the cell stream's own errors come out, a block that fails (a header beyond the
// native file's bounds included) is refused before the grid grows, and the grid never grows past the
// header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/forms/Grids.h"
#include "platform/rtl/Streams.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/winsys/WinSys.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridCellStream.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const char* bytes = reinterpret_cast<const char*>(data) + 1;
  const std::size_t n = size - 1;
  // Growth is bounded by the header; keep the fuzzer's memory small by not growing for huge ones.
  long long cols = 0, rows = 0;
  try {
    TStringStream probe(AnsiString(bytes, n));
    const auto header = gridstream::ReadGridHeader(&probe);
    cols = header->GetColCount();
    rows = header->GetRowCount();
  } catch (const Exception&) {
  }
  const bool small = cols >= 0 && rows >= 0 && (cols + 2) * (rows + 2) <= 4096;
  TAdvStringGrid g(nullptr);
  g.SetColCountEx(3);
  g.SetRowCountEx(3);
  g.GetNavigation()->SetAllowFmtClipboard(true);
  g.GetNavigation()->SetAllowClipboardColGrow(small && (flags & 1));
  g.GetNavigation()->SetAllowClipboardRowGrow(small && (flags & 2));
  OpenClipboard(nullptr);
  EmptyClipboard();
  HANDLE h = GlobalAlloc(GHND, n);
  if (n) std::memcpy(GlobalLock(h), bytes, n);
  SetClipboardData(RegisterClipboardFormat("TAdvStringGrid Cells"), h);
  CloseClipboard();
  const int col = flags >> 2 & 3, row = flags >> 4 & 3;
  // A block that fails is refused whole: the grid has not grown.
  bool failed = true;
  try {
    g.PasteFunc(col, row);
    failed = false;
  } catch (const EReadError&) {
  } catch (const EConvertError&) {
  } catch (const EInvalidGridOperation&) {
  } catch (const EAdvGridError&) {
  }
  Require(!g.GetFileLoading());
  Require(!failed || (g.ColCount() == 3 && g.RowCount() == 3));
  Require(g.ColCount() <= std::max(3LL, col + cols) && g.RowCount() <= std::max(3LL, row + rows));
  return 0;
}

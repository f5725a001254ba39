// Arbitrary bytes as a binary cell stream, loaded at a point taken from the input: only the reader's
// stream errors, the conversion error, the corrupt-file error or a damaged cell graphic come out; a
// header over the limits or with sizes that do not fit changes nothing; the grid is not left busy.
// Whatever graphics were loaded are then painted, measured and freed when the next input empties the
// grid (one grid serves every input).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/gridservices/FuzzGrids.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/grid/AdvGrid.h"

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

class FuzzGrid : public TAdvStringGrid {
 public:
  explicit FuzzGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  void PaintCell(TCanvas* C, int ACol, int ARow) { DrawGridCell(C, ACol, ARow, TRect(0, 0, 80, 30), TGridDrawState()); }
};

// One form and grid for every input, built once.
FuzzGrid& Grid() {
  static FuzzGrid* grid = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    static TForm* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 400, 300);
    auto* g = new FuzzGrid(form);
    g->SetParent(form);
    // The windows are made now, not by the first input's painting: the window system's statics are
    // then older than this handler, which frees the form at exit before them.
    g->HandleNeeded();
    std::atexit([] {
      delete form;
      winsys::Reset();
    });
    return g;
  }();
  return *grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const TGridShape shape = TGridShape::Of(Grid(), 5, 5);
  FuzzGrid* g = &Grid();
  ResetGrid(*g, shape);
  g->SetCellEx(1, 1, "before");
  const TPoint at(data[0] % 7 - 1, data[1] % 7 - 1);
  TStringStream s(AnsiString(reinterpret_cast<const char*>(data) + 2, size - 2));
  bool failed = true;
  try {
    g->LoadAtPointFromBinStream(at, &s);
    failed = false;
  } catch (const EReadError&) {
  } catch (const EConvertError&) {
  } catch (const EInvalidGridOperation&) {
  } catch (const EAdvGridError& e) {
    if (e.Message().rfind("Damaged graphic of cell ", 0) != 0) Require(e.Message() == "File contains no data or corrupt file ");
  }
  // The whole stream is read before the grid changes: a failure leaves it as it was.
  if (failed) Require(g->ColCount() == 5 && g->RowCount() == 5 && g->GetCellEx(1, 1) == "before");
  Require(!g->GetFileLoading());
  Require(g->ColCount() <= 65536 && g->RowCount() <= 10000000);
  // Small grids only: a stream may ask for 65,536 columns.
  if (static_cast<long long>(g->ColCount()) * g->RowCount() <= 400) {
    TBitmap canvas;
    canvas.SetSize(80, 30);
    for (int c = 0; c < g->ColCount(); ++c)
      for (int r = 0; r < g->RowCount(); ++r) {
        g->PaintCell(canvas.Canvas(), c, r);
        const TPoint room = g->GetCellGraphicSize(c, r);
        (void)room;
      }
  }
  return 0;
}

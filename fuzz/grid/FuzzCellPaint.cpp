// Arbitrary cell texts painted and measured through the whole text step: mini-HTML, encoded wide
// text of any length, formulas, links, passwords, very long lines, under switches and a float
// format taken from the input. Nothing raises, and a measured size is never negative.
// Input: switches in the first byte, then the user's float format up to a zero byte, then the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/grid/AdvGrid.h"

namespace {

class FuzzGrid : public TAdvStringGrid {
 public:
  explicit FuzzGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  void Paint(TCanvas* C, int ACol, int ARow, TGridDrawState State) {
    DrawGridCell(C, ACol, ARow, TRect(1, 1, 119, 39), State);
  }
};

struct World {
  TForm* form;
  FuzzGrid* grid;
  std::unique_ptr<TBitmap> bitmap;
};

World& TheWorld() {
  static World w = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    FormatSettings = TFormatSettings::Russian();
    World x;
    x.form = new TForm(nullptr, 0);
    x.form->SetBounds(0, 0, 400, 300);
    x.grid = new FuzzGrid(x.form);
    x.grid->SetParent(x.form);
    x.grid->SetColCountEx(4);
    x.grid->SetRowCountEx(4);
    x.grid->SetColWidths(1, 120);
    x.grid->SetRowHeights(1, 40);
    x.bitmap = std::make_unique<TBitmap>();
    x.bitmap->SetSize(120, 40);
    return x;
  }();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  World& w = TheWorld();
  FuzzGrid* g = w.grid;
  const std::uint8_t flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t zero = rest.find('\0');
  const std::string format(zero == std::string_view::npos ? std::string_view() : rest.substr(0, zero));
  const std::string text(zero == std::string_view::npos ? rest : rest.substr(zero + 1));

  g->SetEnableHTML(flags & 1);
  g->SetMultilinecells(flags & 2);
  g->SetWordWrapEx(flags & 4);
  g->SetEnhTextSize(flags & 8);
  g->SetURLShow(flags & 16);
  g->SetURLFull(flags & 32);
  g->SetAutoNumAlign(flags & 64);
  const bool password = flags & 128;
  g->OnIsPasswordCell = [password](TObject*, int, int, bool& IsPassword) { IsPassword = password; };
  g->OnGetFloatFormat = [&format](TObject*, int, int, bool& IsFloat, AnsiString& FloatFormat) {
    IsFloat = !format.empty();
    FloatFormat = format;
  };
  g->SetCellEx(1, 1, text);

  (void)g->GetFormattedCell(1, 1);
  const unsigned short a = g->GetCellAlignment(1, 1);
  if ((a & 0xFF) > taCenter || (a >> 8) > vtaBottom) __builtin_trap();
  for (bool wrapped : {false, true}) {
    const TPoint s = g->GetCellTextSize(1, 1, wrapped);
    if (s.x < 0 || s.y < 0) __builtin_trap();
  }
  for (TGridDrawState state : {TGridDrawState(), TGridDrawState{gdSelected}, TGridDrawState{gdSelected, gdFocused}})
    g->Paint(w.bitmap->Canvas(), 1, 1, state);
  g->SetCellEx(1, 1, "");
  return 0;
}

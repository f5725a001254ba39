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

void SetUpOnce() {
  static const bool ready = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    FormatSettings = TFormatSettings::Russian();
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SetUpOnce();
  // Made and freed per input: nothing outlives the run.
  std::unique_ptr<TForm> form(new TForm(nullptr, 0));
  form->SetBounds(0, 0, 400, 300);
  auto* g = new FuzzGrid(form.get());
  g->SetParent(form.get());
  g->SetColCountEx(4);
  g->SetRowCountEx(4);
  g->SetColWidths(1, 120);
  g->SetRowHeights(1, 40);
  TBitmap bitmap;
  bitmap.SetSize(120, 40);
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
    g->Paint(bitmap.Canvas(), 1, 1, state);
  return 0;
}

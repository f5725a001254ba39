// Arbitrary cell texts painted and measured through the whole text step: mini-HTML, encoded wide
// text of any length, formulas, links, passwords, very long lines, under switches and a float
// format taken from the input. Nothing raises, and a measured size is never negative.
// Input: switches in the first byte, then the float format up to a zero byte, then the text.
//
// One form and grid serve every input (building them costs a hundred times an input's painting);
// each input sets every switch it reads and the pictures an input's mini-HTML loaded are dropped.
// They are freed at exit by a handler registered once the window system, the fonts and the drawing
// caches a painting uses exist, so it runs before any of those is destroyed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/drawing/HTMLPicture.h"
#include "widgets/grid/AdvGrid.h"

namespace {

class FuzzGrid : public TAdvStringGrid {
 public:
  explicit FuzzGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  void PaintCell(TCanvas* C, int ACol, int ARow, TGridDrawState State) {
    DrawGridCell(C, ACol, ARow, TRect(1, 1, 119, 39), State);
  }
  void DropPictures() { FPictureCache->ClearPictures(); }
};

struct Desk {
  TForm* form = nullptr;
  FuzzGrid* grid = nullptr;
  TBitmap* bitmap = nullptr;
};

void Run(Desk& d, std::uint8_t flags, const std::string& format, const std::string& text);

Desk& TheDesk() {
  static Desk* desk = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    FormatSettings = TFormatSettings::Russian();
    auto* d = new Desk;
    d->form = new TForm(nullptr, 0);
    d->form->SetBounds(0, 0, 400, 300);
    d->grid = new FuzzGrid(d->form);
    d->grid->SetParent(d->form);
    d->grid->SetColCountEx(4);
    d->grid->SetRowCountEx(4);
    d->grid->SetColWidths(1, 120);
    d->grid->SetRowHeights(1, 40);
    d->grid->HandleNeeded();
    d->bitmap = new TBitmap;
    d->bitmap->SetSize(120, 40);
    // Every kind of text under every switch once, so that what painting keeps in statics is made
    // before the handler below is registered.
    using namespace std::string_literals;
    for (const std::string& text : {"plain <B>bold</B> <IMG src=\"x\">"s, "|\\A\0B\0"s, "=1+2"s, "{\\rtf1 x}"s,
                                    "http://x.ru\r\nline"s, "12,5"s})
      for (int flags = 0; flags < 256; flags += 17) Run(*d, std::uint8_t(flags), "%.2f", text);
    std::atexit([] {
      Desk* d = &TheDesk();
      delete d->bitmap;
      delete d->form;
      delete d;
      winsys::Reset();
    });
    return d;
  }();
  return *desk;
}

void Run(Desk& d, std::uint8_t flags, const std::string& format, const std::string& text) {
  FuzzGrid* g = d.grid;
  g->DropPictures();
  g->SetEnableHTML(flags & 1);
  g->SetMultilinecells(flags & 2);
  g->SetWordWrapEx(flags & 4);
  g->SetEnhTextSize(flags & 8);
  g->SetURLShow(flags & 16);
  g->SetURLFull(flags & 32);
  g->SetAutoNumAlign(flags & 64);
  const bool password = flags & 128;
  g->OnIsPasswordCell = [password](TObject*, int, int, bool& IsPassword) { IsPassword = password; };
  g->OnGetFloatFormat = [format](TObject*, int, int, bool& IsFloat, AnsiString& FloatFormat) {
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
    g->PaintCell(d.bitmap->Canvas(), 1, 1, state);
  g->SetCellEx(1, 1, "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t zero = rest.find('\0');
  // A float format is the program's own, not outside input: widths and precisions of up to four
  // digits give the texts a cell holds. Wider ones only time painting a million characters, which
  // is linear (Format itself is fuzzed with any width by fuzz_strtofloat).
  std::string format;
  int digits = 0;
  for (char c : zero == std::string_view::npos ? std::string_view() : rest.substr(0, zero)) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits <= 4) format += c;
  }
  const std::string text(zero == std::string_view::npos ? rest : rest.substr(zero + 1));
  Run(TheDesk(), data[0], format, text);
  return 0;
}

// Arbitrary bytes as clipboard text pasted at a cell under growth switches taken from the input,
// twice: as 8-bit text through PasteText, and as UTF-8 text another program offers (broken UTF-8
// too) through PasteFunc. Nothing is raised but the refusal of a text that would grow the grid past
// the cell bound (kept small here so that inputs reach it), which leaves the grid as it was; every
// field is counted (at most one per TAB and per line end, fewer where quotes hold them), the grid
// grows only as far as the text reaches, and PasteSize agrees with the text's shape; an empty text
// of another program pastes nothing. A cell is wide exactly when the code page lacks one of its
// characters or it starts with "|\" (as 8-bit text it would read as a wide cell's stored form). The
// other program may stop answering (after as many answers as the input's length modulo 3 says; 2:
// it answers all): a paste it leaves unanswered raises "Cannot read the clipboard..." and changes
// nothing. The grid lives across inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz/gridservices/FuzzGrids.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"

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
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const char* z = text.c_str();  // the paste reads up to the first zero
  const std::string_view upto(z);
  // One grid for every input, cut back to 3 x 3 before each (building one costs more than a paste).
  static TAdvStringGrid grid(nullptr);
  static const TGridShape shape = TGridShape::Of(grid, 3, 3);
  static const TGridOptions options = grid.GetOptions();
  const int col = flags >> 6 & 1, row = flags >> 7 & 1;
  office::Limits().MaxCells = 600;
  for (const bool utf8 : {false, true}) {
    TAdvStringGrid& g = ResetGrid(grid, shape);
    g.SetOptions(flags & 1 ? options + TGridOptions{goEditing} : options);
    g.GetNavigation()->SetAllowClipboardAlways(flags & 2);
    g.GetNavigation()->SetAllowClipboardColGrow(flags & 4);
    g.GetNavigation()->SetAllowClipboardRowGrow(flags & 8);
    g.SetReadOnly(1, 1, flags & 16);
    int wide = 0;
    g.OnClipboardBeforePasteWideCell = [&](TObject*, int, int, WideString&, bool& allow) { ++wide, allow = flags & 32; };
    int n = 0;
    try {
      if (utf8) {
        winsys::Headless()->SetForeignClipboard(std::string(upto));
        const int answers = static_cast<int>(size % 3);
        if (answers < 2) {
          winsys::Headless()->StopForeignOwnerAfter(answers);
          try {
            g.PasteFunc(col, row);
            std::abort();  // the paste said nothing
          } catch (const EAdvGridError&) {
            std::abort();
          } catch (const Exception& e) {
            Require(e.Message() == "Cannot read the clipboard: the program holding it does not answer");
          }
          Require(g.ColCount() == 3 && g.RowCount() == 3 && g.GetCellEx(col, row).empty());
          winsys::Headless()->SetForeignClipboard(std::string(upto));
        }
        n = g.PasteFunc(col, row);
      } else {
        n = g.PasteText(col, row, z);
      }
    } catch (const EAdvGridError& e) {
      Require(e.Message().rfind("Clipboard text too large: ", 0) == 0);
      Require(g.ColCount() == 3 && g.RowCount() == 3 && g.GetCellEx(1, 1).empty());
      continue;
    }
    Require(g.ColCount() >= 3 && g.RowCount() >= 3 && gridfile::FitsFileBounds(g.ColCount(), g.RowCount()));
    // UTF-8 text counts as decoded, up to its first U+0000: an overlong form of a TAB, a line end or
    // a NUL is one too.
    std::u16string decoded = Utf8ToWide(upto);
    decoded.resize(std::min(decoded.size(), decoded.find(u'\0')));
    std::size_t tabs = 0, ends = 0;
    if (utf8)
      for (char16_t c : decoded) tabs += c == '\t', ends += c == '\r' || c == '\n';
    else
      for (char c : upto) tabs += c == '\t', ends += c == '\r' || c == '\n';
    if (utf8 && decoded.empty()) {
      // The clipboard is another program's and holds nothing.
      Require(n == 0 && g.ColCount() == 3 && g.RowCount() == 3);
    } else if (flags & 3) {
      Require(n >= 1 && n <= static_cast<int>(tabs + ends + 1));
      Require(g.ColCount() <= std::max<long long>(3, col + static_cast<long long>(tabs) + 1));
      Require(g.RowCount() <= std::max<long long>(3, row + static_cast<long long>(ends) + 1));
    } else {
      Require(n == 0);
    }
    if (!utf8) {
      const TPoint s = g.PasteSize(z);
      Require(s.X >= 1 && s.X <= static_cast<int>(tabs) + 1 && s.Y >= -1 && s.Y <= static_cast<int>(ends));
    }
    for (int r = row; r < g.RowCount(); ++r)
      for (int c = col; c < g.ColCount(); ++c) {
        const AnsiString t = g.GetCellEx(c, r);
        if (IsEncodedWideStr(t)) {
          const WideString w = DecodeWideStr(t);
          Require(AnsiToWide(WideToAnsi(w)) != w || w.starts_with(u"|\\"));
        }
      }
  }
  return 0;
}

// Cell texts from the input (TAB between cells, LF between rows, the first row the header; UTF-8,
// wide where the code page lacks a character, or 8-bit bytes) written as HTML under switches taken
// from the input: the XHTML file is well-formed (our XML reader, libxml2, takes it whole), and in
// HTML no cell text, header markup included, ends its cell, row or table: the page, its comments left
// out, has exactly one cell element per cell, one row per row and one table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratch.h"
#include "fuzz/gridservices/FuzzGrids.h"
#include "platform/rtl/Files.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
const std::string kName = FuzzScratchFile("fuzz_html_export", ".html");

std::size_t Count(std::string_view s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t flags = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  static TAdvStringGrid grid(nullptr), back(nullptr);
  TAdvStringGrid& g = ResetGrid(grid, {1, 2, 0, 1});
  int r = 0, c = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\t' && text[i] != '\n') continue;
    if (r < 8 && c < 8) {
      const std::string_view cell = text.substr(start, i - start);
      if (c >= g.ColCount()) g.SetColCountEx(c + 1);
      if (r >= g.RowCount()) g.SetRowCountEx(r + 1);
      g.SetCellEx(c, r, flags & 32 ? CellTextFromUtf8(cell) : AnsiString(cell));
    }
    start = i + 1;
    if (i < text.size() && text[i] == '\n') ++r, c = 0;
    else ++c;
  }
  THTMLSettings* hs = g.GetHTMLSettings();
  const bool xhtml = flags & 1;
  hs->SetXHTML(xhtml);
  hs->SetConvertSpecialChars(flags & 2);
  hs->SetNonBreakingText(flags & 4);
  g.SetURLShow(flags & 8);
  g.SetURLFull(flags & 16);
  g.SaveToHTML(kName);
  if (xhtml) {
    TAdvStringGrid& h = ResetGrid(back, {1, 1, 0, 0});
    try {
      h.LoadFromXML(kName, false);
    } catch (const Exception&) {
      std::abort();  // not well-formed
    }
    return 0;
  }
  // The page as an HTML reader takes it: without its comments (a cell's markup may hold closed ones).
  std::string page = ReadFileBytes(kName);
  for (std::size_t at; (at = page.find("<!--")) != std::string::npos;) {
    const std::size_t end = page.find("-->", at + 4);
    Require(end != std::string::npos);
    page.erase(at, end + 3 - at);
  }
  const std::size_t cells = static_cast<std::size_t>(g.ColCount()) * static_cast<std::size_t>(g.RowCount());
  Require(Count(page, "<td class=") == cells && Count(page, "</td>") == cells);
  Require(Count(page, "<tr>") == static_cast<std::size_t>(g.RowCount()) && Count(page, "</table>") == 1);
  return 0;
}

// Clipboard text pasted into the grid's editors, for every kind the default editor and the edit
// with button serve, with the typed-character filter on the same text: nothing is raised, a refused
// paste changes nothing, an accepted one never breaks the length limit and keeps the kind's number
// form (integers for the numeric kinds, numbers for the float kinds).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "widgets/drawing/CellValues.h"
#include "widgets/grid/GridEditFilters.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
constexpr TEditorType kKinds[] = {edNormal,   edNumeric,       edPositiveNumeric, edFloat,
                                  edCapital,  edMixedCase,     edPassword,        edLowerCase,
                                  edUpperCase, edEditBtn,      edNumericEditBtn,  edFloatEditBtn};
}  // namespace

// Input: kind, limit, selection start and length (one byte each), then the editor's text and the
// pasted value separated by the first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const TEditorType kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
  const int limit = data[1] % 64;
  const int selStart = static_cast<int>(data[2]) - 8, selLength = static_cast<int>(data[3]) - 8;
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t z = rest.find('\0');
  const std::string text = rest.substr(0, z);
  const std::string value = z == std::string::npos ? std::string() : rest.substr(z + 1);
  AnsiString out = "unchanged";
  const bool ok = PastedText(kind, text, selStart, selLength, value, limit, out);
  if (!ok) {
    Require(out == "unchanged");
  } else {
    if (limit > 0) Require(static_cast<int>(out.size()) <= limit);
    Require(out.size() <= text.size() + value.size());
    if (kind == edNumeric || kind == edPositiveNumeric || kind == edNumericEditBtn) Require(IsType(out) == atNumeric);
    if (kind == edFloat || kind == edFloatEditBtn) Require(IsType(out) == atNumeric || IsType(out) == atFloat);
  }
  for (char c : value) {
    const TCharVerdict v = FilterTypedChar(kind, c, text, selStart, selLength, (data[1] & 0x80) != 0);
    Require(v == TCharVerdict::Accept || v == TCharVerdict::Beep || v == TCharVerdict::Drop);
  }
  return 0;
}

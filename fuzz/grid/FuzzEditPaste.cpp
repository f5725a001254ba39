// Clipboard text pasted into the grid's editors, for every kind the default editor and the edit
// with button serve, with the typed-character filter on the same text: nothing is raised, a refused
// paste changes nothing, an accepted one never breaks the length limit and keeps the kind's number
// form (integers for the numeric kinds, numbers for the float kinds) with no more digits than a
// double holds, and what the editor would store of it reads back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rtl/NumConv.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/editors/AdvEditText.h"
#include "widgets/grid/GridEditFilters.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
bool integer(TEditorType k) { return k == edNumeric || k == edPositiveNumeric || k == edNumericEditBtn; }
bool number(TEditorType k) { return integer(k) || k == edFloat || k == edFloatEditBtn; }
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
    // A number never holds more digits than a double keeps exactly.
    if (number(kind)) Require(advedit::ExactDigits(out, 0) <= advedit::kExactDigits);
    // What its editor stores of it: a lone sign is no value; an integer reads back within 32 bits.
    const AnsiString kept = CommittedText(kind, out);
    if (!number(kind)) Require(kept == out);
    if (number(kind) && out == "-") Require(kept.empty());
    Integer i = 0;
    if (integer(kind) && !out.empty() && IsType(out) == atNumeric && out != "-") Require(TryStrToInt(kept, i));
  }
  for (char c : value) {
    const TCharVerdict v = FilterTypedChar(kind, c, text, selStart, selLength, (data[1] & 0x80) != 0);
    Require(v == TCharVerdict::Accept || v == TCharVerdict::Beep || v == TCharVerdict::Drop);
    if (v == TCharVerdict::Accept && number(kind) && c >= '0' && c <= '9') {
      const int len = static_cast<int>(text.size());
      const int start = std::clamp(selStart, 0, len), count = std::clamp(selLength, 0, len - start);
      const std::string after = text.substr(0, static_cast<std::size_t>(start)) + c + text.substr(static_cast<std::size_t>(start + count));
      Require(advedit::ExactDigits(after, 0) <= advedit::kExactDigits);
    }
  }
  return 0;
}

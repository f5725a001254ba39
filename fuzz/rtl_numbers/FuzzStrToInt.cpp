/*
 * An odd first byte sends the rest of the input to the format check; an even one sends it through
 * the 32-bit and 64-bit integer parsers, whose forms must agree, and then the boolean parser.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCommon.h"
#include "platform/rtl/NumConv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    FuzzFormat(text);
    return 0;
  }
  Integer v = 0;
  bool ok = TryStrToInt(text, v);
  Int64 w = 0;
  bool ok64 = TryStrToInt64(text, w);
  if (ok) {
    FUZZ_CHECK(ok64);  // everything a 32-bit integer takes, the 64-bit one takes too
    FUZZ_CHECK(StrToInt(text) == v);
    FUZZ_CHECK(StrToInt(IntToStr(v)) == v);
  } else {
    bool raised = false;
    try {
      StrToInt(text);
    } catch (const EConvertError& e) {
      raised = e.Message() == "'" + AnsiString(text) + "' is not a valid integer value";
    }
    FUZZ_CHECK(raised);
    FUZZ_CHECK(StrToIntDef(text, 12345) == 12345);
  }
  // Also reached by text too large for 32 bits, such as 3000000000, after the refusal checks
  // above.
  if (ok64) FUZZ_CHECK(StrToInt64(IntToStr(w)) == w);
  bool b;
  OnlyConvertErrors([&] { TryStrToBool(text, b); });
  return 0;
}

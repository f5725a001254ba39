// Text from outside (file names, pasted text, files) through the code page conversions: every
// 8-bit byte survives the way to UTF-16 and back and the way to UTF-8 and back, a byte that reads
// like a held character's lead included; every name the system can give (well-formed UTF-8) comes
// back from its 8-bit form unchanged, and nothing else is taken for well-formed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/rtl_numbers/FuzzCommon.h"
#include "platform/rtl/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As 8-bit text.
  std::string utf8 = AnsiToUtf8(bytes);
  FUZZ_CHECK(IsValidUtf8(utf8));
  FUZZ_CHECK(Utf8ToAnsi(utf8) == bytes);
  WideString wide = AnsiToWide(bytes);
  FUZZ_CHECK(wide.size() == bytes.size());
  FUZZ_CHECK(WideToAnsi(wide) == bytes);
  FUZZ_CHECK(Utf8ToWide(utf8) == wide);
  const std::string name = AnsiToOsName(bytes);
  FUZZ_CHECK(IsValidUtf8(name));
  const std::optional<AnsiString> again = OsNameToAnsi(name);
  FUZZ_CHECK(again && AnsiToOsName(*again) == name);
  if (bytes.find('\x98') == std::string_view::npos) {
    FUZZ_CHECK(name == utf8);
    FUZZ_CHECK(*again == bytes);
  }
  // As UTF-8 (or not).
  WideString read = Utf8ToWide(bytes);
  FUZZ_CHECK(read.size() <= bytes.size());
  const std::optional<AnsiString> held = OsNameToAnsi(bytes);
  FUZZ_CHECK(held.has_value() == IsValidUtf8(bytes));
  if (held) {
    FUZZ_CHECK(WideToUtf8(read) == bytes);
    FUZZ_CHECK(AnsiToOsName(*held) == bytes);
    FUZZ_CHECK(OsTextToAnsi(bytes) == *held);
  }
  FUZZ_CHECK(Utf8ToAnsi(bytes).size() <= bytes.size());
  return 0;
}

// A lock file of arbitrary bytes, as another program may have left it beside a port: the process it
// names is a positive pid or none, four bytes are the old binary form, and a pid written as
// terminal programs write it reads back.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/serial/SerialPort.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const pid_t pid = SerialLockFilePid(bytes);
  Check(pid >= 0 && pid < INT_MAX);
  if (size == 4) {
    std::int32_t raw = 0;
    std::memcpy(&raw, data, 4);
    Check(pid == (raw > 0 && raw < INT_MAX ? raw : 0));
  }
  // The same bytes taken as a number, written as a lock file's text.
  std::uint32_t n = 0;
  std::memcpy(&n, data, std::min<std::size_t>(size, 4));
  const int written = static_cast<int>(n % INT_MAX);
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", written);
  Check(SerialLockFilePid(text) == written);
  return 0;
}

// Parses arbitrary bytes as a settings store file; whatever parses must survive writing it out and
// parsing it again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rtl::settings::Key root;
  AnsiString error;
  if (!rtl::settings::ParseStore(text, root, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string once = rtl::settings::SerializeStore(root);
  rtl::settings::Key again;
  if (!rtl::settings::ParseStore(once, again, error)) std::abort();
  if (rtl::settings::SerializeStore(again) != once) std::abort();
  return 0;
}

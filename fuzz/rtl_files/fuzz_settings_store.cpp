// Parses arbitrary bytes as a settings store file; whatever parses must survive writing it out and
// parsing it again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/rtl/SettingsStore.h"

namespace {
// Any names and data the program can store must come back unchanged from the file.
void CheckStoredBytesSurvive(std::string_view bytes) {
  // A name or text escapes to at most three bytes a byte: up to 30,000 input bytes no line of the
  // file passes the store's 65,536; a longer value the store refuses to write.
  if (bytes.size() > 30000) return;
  rtl::settings::Key root;
  size_t third = bytes.size() / 3;
  std::string keyName(bytes.substr(0, third));
  for (char& c : keyName)
    if (c == '\\') c = '/';  // "\" separates keys; it is never part of a name
  if (keyName.empty()) keyName = "k";
  rtl::settings::Key* key = root.AddSubkey(keyName);
  std::string valueName(bytes.substr(third, third));
  std::string data(bytes.substr(2 * third));
  key->SetValue(valueName, rtl::settings::ValueType::String, data);
  key->SetValue(valueName + "b", rtl::settings::ValueType::Binary, data);
  AnsiString error;
  rtl::settings::Key back;
  if (!rtl::settings::ParseStore(rtl::settings::SerializeStore(root), back, error)) std::abort();
  rtl::settings::Key* k = back.FindSubkey(keyName);
  if (!k || k->name != keyName) std::abort();
  const rtl::settings::Value* v = k->FindValue(valueName);
  const rtl::settings::Value* b = k->FindValue(valueName + "b");
  if (!v || !b || v->name != valueName || v->data != data || b->data != data) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckStoredBytesSurvive(text);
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

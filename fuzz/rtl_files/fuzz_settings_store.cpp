// Parses arbitrary bytes as a settings store file; whatever parses must survive writing it out and
// parsing it again unchanged. Then the same bytes as the file of a store: what reads is what
// parses, the lines that do not read are kept aside whole and the file holds the rest, a change
// that changes nothing leaves the file as it is, and a value written is read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/FuzzScratch.h"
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
  rtl::settings::Key back;
  const rtl::settings::ParseResult parsed = rtl::settings::ParseStore(rtl::settings::SerializeStore(root), back);
  if (parsed.FileDamage != rtl::settings::Damage::None || !parsed.Skipped.empty()) std::abort();
  rtl::settings::Key* k = back.FindSubkey(keyName);
  if (!k || k->name != keyName) std::abort();
  const rtl::settings::Value* v = k->FindValue(valueName);
  const rtl::settings::Value* b = k->FindValue(valueName + "b");
  if (!v || !b || v->name != valueName || v->data != data || b->data != data) std::abort();
}
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void RemoveSetAside(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) std::filesystem::remove(e.path(), ec);
}

// The one file set aside beside the store's, empty when there is none.
std::string SetAside(const std::string& folder) {
  std::error_code ec;
  std::string found;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
      if (!found.empty()) std::abort();  // one problem, one file
      found = FileBytes(e.path().string());
    }
  return found;
}

void CheckStoreFile(std::string_view text) {
  static const std::string folder = [] {
    rtl::settings::SetProblemHandler([](const rtl::settings::Problem&) {});
    return FuzzScratchFolder("rk4t-fuzz-store");
  }();
  RemoveSetAside(folder);
  const std::string path = folder + "/current-user.settings";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  rtl::settings::Store store(path);
  rtl::settings::Key parsed;
  const rtl::settings::ParseResult result = rtl::settings::ParseStore(text, parsed);
  const bool valid = text.size() <= rtl::settings::kMaxFileBytes && result.FileDamage == rtl::settings::Damage::None;
  const std::string expected = valid ? rtl::settings::SerializeStore(parsed) : rtl::settings::SerializeStore({});
  if (rtl::settings::SerializeStore(store.Read()) != expected) std::abort();
  if (valid && result.Skipped.empty()) {
    // A file that reads whole stays, and a change of nothing leaves it byte for byte.
    store.Modify([](rtl::settings::Key&) {});
    if (FileBytes(path) != text) std::abort();
  } else if (valid) {
    // Its lines that do not read were kept aside as they stood, and the file holds the rest; or,
    // where that could not be written, the file stands as it was.
    const std::string aside = SetAside(folder);
    if (aside.empty()) {
      if (FileBytes(path) != text) std::abort();
    } else {
      if (FileBytes(path) != expected) std::abort();
      for (const rtl::settings::SkippedLine& line : result.Skipped)
        if (aside.find(line.Text) == std::string::npos) std::abort();
    }
  } else if (std::filesystem::exists(path) || SetAside(folder) != text) {
    std::abort();  // a damaged file is set aside whole
  }
  try {
    store.Modify([](rtl::settings::Key& root) {
      root.AddSubkey("ConfigRK4T_v004")->SetValue("AdrBO", rtl::settings::ValueType::String, "100");
    });
  } catch (const rtl::settings::ESettingsWriteError& e) {
    // Written out again, a line or the file may pass its limit (a blank that ends a text escapes to
    // three bytes): refused without a system call failing.
    if (e.ErrorCode != 0) std::abort();
    return;
  }
  rtl::settings::Store again(path);
  const rtl::settings::Key* key = again.Read().FindSubkey("ConfigRK4T_v004");
  const rtl::settings::Value* value = key ? key->FindValue("AdrBO") : nullptr;
  if (!value || value->data != "100") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckStoredBytesSurvive(text);
  CheckStoreFile(text);
  rtl::settings::Key root;
  const rtl::settings::ParseResult result = rtl::settings::ParseStore(text, root);
  if (result.FileDamage != rtl::settings::Damage::None) {
    if (result.Error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const rtl::settings::SkippedLine& line : result.Skipped)
    if (line.Reason.empty() || line.Line < 2) std::abort();  // says why and where
  std::string once = rtl::settings::SerializeStore(root);
  rtl::settings::Key again;
  const rtl::settings::ParseResult back = rtl::settings::ParseStore(once, again);
  if (back.FileDamage != rtl::settings::Damage::None || !back.Skipped.empty()) std::abort();
  if (rtl::settings::SerializeStore(again) != once) std::abort();
  return 0;
}

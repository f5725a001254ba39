#pragma once
// A temporary folder for one test (its name holds Cyrillic letters), removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rk4t-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directory(std::filesystem::u8path(root_ + "/Папка"));
    path_ = Utf8ToAnsi(root_ + "/Папка");
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's 8-bit name, and a name inside it.
  const AnsiString& Path() const { return path_; }
  AnsiString operator/(const AnsiString& name) const { return PathJoin(path_, name); }
  // The UTF-8 name the system sees.
  static std::string Os(const AnsiString& name) { return AnsiToUtf8(name); }

 private:
  std::string root_;
  AnsiString path_;
};

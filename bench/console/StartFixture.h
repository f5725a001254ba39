#pragma once
// For the start-up benchmarks: a scratch settings and working folder, and today's archive files of
// all eight channels as the console writes them.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/DailyArchive.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SettingsStore.h"

namespace benchfiles {

// A scratch folder for the settings and the working folder, removed at the end.
class TScratch {
 public:
  TScratch() {
    dir_ = (std::filesystem::temp_directory_path() / "rk4t-bench-XXXXXX").string();
    ok_ = ::mkdtemp(dir_.data()) != nullptr;
    savedWork_ = WorkingFolder();
    if (!ok_) return;
    rtl::settings::SetSettingsFolder(dir_);
    SetWorkingFolder(dir_);
    WriteSetting("CurrCOMM", "n/a");
    WriteSetting("AdrBO", "100");
  }
  ~TScratch() {
    rtl::settings::SetSettingsFolder("");
    SetWorkingFolder(savedWork_);
    if (ok_) std::filesystem::remove_all(dir_);
  }
  bool Ok() const { return ok_; }
  const std::string& Dir() const { return dir_; }

 private:
  std::string dir_;
  AnsiString savedWork_;
  bool ok_ = false;
};

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The titles, then a row every 86400 / (lines + 1) seconds from midnight.
inline std::string ArchiveBytes(int lines) {
  static const char* const kTitles[kArchiveColumns] = {
      "Время",     "Адрес датчика", "Уровень S1", "Уровень S2",     "Уровень S3",     "V жидк.",
      "m жидк.",   "m пара",        "Плотность жидк", "Плотность пара", "E жидк", "E пара",
      "T1",        "T2",            "T3",         "T4",             "T5",             "период 1",
      "период 2",  "период 3",      "\u0421S1",   "\u0421S2",       "\u0421S3"};
  std::vector<AnsiString> titles;
  for (const char* t : kTitles) titles.push_back(Utf8ToAnsi(t));
  std::string bytes = ArchiveLine(titles);
  for (int i = 0; i < lines; ++i) {
    const int s = static_cast<int>(86400LL * i / (lines + 1));
    auto two = [](int v) { return AnsiString(v < 10 ? "0" : "") + IntToStr(v); };
    std::vector<AnsiString> cells{two(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60), "17",
                                  IntToStr(1000 + i % 3000) + ",5", "0", "0", "52,1", "123,46", "0,012", "0,78",
                                  "0,002", "1,8", "1", "21,5", "21,4", "21,3", "21,3", "21,2", "4123", "4120",
                                  "4118", "50", "50", "50"};
    bytes += ArchiveLine(cells);
  }
  return bytes;
}

// Below the working folder (WorkingFolder()), in today's folder.
inline void WriteTodaysArchives(int lines) {
  const AnsiString folder = ArchiveFolder(ArchiveClock());
  ForceDirectories(folder);
  const std::string bytes = ArchiveBytes(lines);
  for (int c = 0; c < 8; ++c)
    std::ofstream(OsPath(PathJoin(folder, ArchiveFileName(c))), std::ios::binary) << bytes;
}

}  // namespace benchfiles

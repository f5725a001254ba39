#include "TodaysArchives.h"

#include <fstream>
#include <sstream>

#include "console/DailyArchive.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"

namespace e2e {

namespace {

AnsiString TodaysFolder(const std::string& working) {
  const AnsiString saved = WorkingFolder();
  SetWorkingFolder(*OsNameToAnsi(working));
  const AnsiString folder = ArchiveFolder(Now());
  SetWorkingFolder(saved);
  return folder;
}
AnsiString TodaysPath(const std::string& working, int c) { return PathJoin(TodaysFolder(working), ArchiveFileName(c)); }

}  // namespace

std::vector<std::string> WriteTodaysArchives(const std::string& working) {
  std::vector<std::string> archives;
  for (int c = 0; c < 8; ++c) {
    std::string bytes = ArchiveLine(std::vector<AnsiString>(kArchiveColumns, Utf8ToAnsi("Заголовок")));
    for (int h = 0; h < 24; ++h) {
      std::vector<AnsiString> cells(kArchiveColumns, "0");
      cells[0] = AnsiString(h < 10 ? "0" : "") + IntToStr(h) + ":00:00";
      cells[1] = IntToStr(c + 1);
      cells[2] = IntToStr(500 + 100 * h + 10 * c) + ",5";
      cells[5] = IntToStr(10 + h) + ",25";
      cells[6] = IntToStr(5 + h) + ",125";
      bytes += ArchiveLine(cells);
    }
    const AnsiString path = TodaysPath(working, c);
    ForceDirectories(TodaysFolder(working));
    std::ofstream(OsPath(path), std::ios::binary) << bytes;
    archives.push_back(bytes);
  }
  return archives;
}

std::string TodaysArchive(const std::string& working, int c) {
  std::ifstream in(OsPath(TodaysPath(working, c)), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace e2e

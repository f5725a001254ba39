// Names, lines and the parser of the daily archive files.
#include "console/DailyArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>

#include "link/NumberText.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"

std::function<TDateTime()> ArchiveClock = [] { return Now(); };

namespace {

const char* const kMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// The first word of a cell's text, at most kArchiveWordMax characters.
std::string_view FirstWord(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::size_t end = i;
  while (end < text.size() && !IsBlank(text[end]) && end - i < kArchiveWordMax) ++end;
  return text.substr(i, end - i);
}

std::vector<AnsiString> Texts(std::span<const std::string_view> Cells) { return {Cells.begin(), Cells.end()}; }

}  // namespace

AnsiString ArchiveFolder(TDateTime Date) {
  Word year, month, day;
  DecodeDate(Date, year, month, day);
  return PathJoin(WorkingFolder(), "Данные"_a, IntToStr(year), Utf8ToAnsi(kMonths[month - 1]), IntToStr(day));
}

AnsiString ArchiveFileName(int Channel) { return "Измерения по каналу "_a + IntToStr(Channel + 1) + ".mes"; }

AnsiString ArchiveLine(const std::vector<AnsiString>& Cells) {
  AnsiString line;
  for (const AnsiString& cell : Cells) line += cell + "\t";
  return line + "\r\n";
}

std::size_t ArchiveRowCount(std::string_view Bytes) {
  const auto ends = static_cast<std::size_t>(std::count(Bytes.begin(), Bytes.end(), '\n'));
  return ends == 0 ? 0 : ends - 1;
}

void ForEachArchiveRow(std::string_view Bytes, const std::function<void(std::span<const std::string_view> Cells)>& Row,
                       std::vector<AnsiString>* Unfinished) {
  if (Unfinished) Unfinished->clear();
  // A line ends at LF, with or without the CR before it (what follows a line's last TAB is no cell).
  std::size_t p = Bytes.find('\n');
  if (p == std::string_view::npos) return;  // the header is not complete
  ++p;
  std::array<std::string_view, kArchiveColumns> cells;
  std::size_t count = 0, cellStart = p;
  for (; p < Bytes.size(); ++p) {
    const char c = Bytes[p];
    if (c == '\n') {
      Row(std::span<const std::string_view>(cells.data(), count));
      count = 0;
      cellStart = p + 1;
    } else if (c == '\t') {
      // Only a cell's first kArchiveCellMax bytes are looked at.
      if (count < kArchiveColumns) cells[count++] = FirstWord(Bytes.substr(cellStart, std::min(p - cellStart, kArchiveCellMax)));
      cellStart = p + 1;
    }
  }
  if (Unfinished) *Unfinished = Texts(std::span<const std::string_view>(cells.data(), count));
}

std::vector<std::vector<AnsiString>> ParseArchive(std::string_view Bytes, std::vector<AnsiString>* Unfinished) {
  std::vector<std::vector<AnsiString>> rows;
  ForEachArchiveRow(Bytes, [&rows](std::span<const std::string_view> Cells) { rows.push_back(Texts(Cells)); }, Unfinished);
  return rows;
}

TArchiveAppend AppendArchiveLine(const AnsiString& path, const AnsiString& header, const AnsiString& line, int& err) {
  const std::string os = OsPath(path);
  int fd = ::open(os.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(os.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);  // may not be read
  if (fd < 0) {
    err = errno;
    return TArchiveAppend::NotCreated;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
    ::close(fd);
    return TArchiveAppend::NotWritten;
  }
  AnsiString bytes;
  if (st.st_size == 0) {
    bytes = header;
  } else {
    char last = '\n';
    const ssize_t got = ::pread(fd, &last, 1, st.st_size - 1);
    if (got == 1 && last != '\n') bytes = "\r\n";  // unread (a write-only file): taken as ending well
  }
  bytes += line;
  const int done = FileWrite(fd, bytes.data(), static_cast<int>(bytes.size()));
  if (done != static_cast<int>(bytes.size())) {
    err = errno;
    // What went is taken back; should that fail too, there is nothing better to do than report.
    if (done > 0) static_cast<void>(::ftruncate(fd, st.st_size) == 0);
    ::close(fd);
    return TArchiveAppend::NotWritten;
  }
  if (::close(fd) != 0) {
    err = errno;
    return TArchiveAppend::NotWritten;
  }
  return TArchiveAppend::Written;
}

// The daily archive files of the detailed tables: a row appended per measurement, today's rows
// read back at start-up.
#include <fcntl.h>
#include <unistd.h>

#include "console/DailyArchive.h"
#include "console/MainDebugMega.h"
#include "console/MeasurementRecord.h"
#include "console/MessageForm.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

// Appends bytes to the file with one write; a new file first gets header. False when the file can
// be neither made nor opened, or the write fails.
bool AppendToFile(const AnsiString& path, const AnsiString& header, const AnsiString& line) {
  const std::string os = OsPath(path);
  bool created = true;
  int fd = ::open(os.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    created = false;
    fd = ::open(os.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  if (fd < 0) return false;
  const AnsiString bytes = created ? header + line : line;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

void TMainForm::AppendArchiveRow(int Channel, int Row) {
  const AnsiString folder = ArchiveFolder(ArchiveClock());
  std::vector<AnsiString> header, cells;
  TAdvStringGrid* grid = ChannelGrid(Channel);
  for (int col = 0; col < kArchiveColumns; ++col) {
    header.push_back(ChannelFullGrid1->GetCellEx(col, 0));
    cells.push_back(grid->GetCellEx(col, Row));
  }
  if ((DirectoryExists(folder) || ForceDirectories(folder)) &&
      AppendToFile(PathJoin(folder, ArchiveFileName(Channel)), ArchiveLine(header), ArchiveLine(cells)))
    return;
  // Measurements go on arriving while the warning waits: one warning at a time.
  if (FArchiveWarningShown) return;
  FArchiveWarningShown = true;
  ShowMessageDialog(MessagesForm, "Невозможно создать файл архива"_a, "Сообщение системы"_a, MsgKindWarning, this);
  FArchiveWarningShown = false;
}

void TMainForm::LoadTodayArchive(int Channel) {
  const AnsiString data = PathJoin(WorkingFolder(), "Данные"_a);
  if (!DirectoryExists(data)) CreateDir(data);
  const AnsiString path = PathJoin(ArchiveFolder(ArchiveClock()), ArchiveFileName(Channel));
  if (!FileExists(path)) return;
  AnsiString bytes;
  try {
    bytes = ReadFileBytes(path);
  } catch (const Exception&) {
    return;  // an archive file never stops the start
  }
  SetArchiveTitles();
  // A day's file holds tens of thousands of rows: the table and the series grow once, and each row
  // goes in as it is read, without a copy of the file's cells in between.
  const int count = static_cast<int>(ArchiveRowCount(bytes));
  TArchivePoints points(*this, Channel, count + 1);
  TAdvStringGrid* grid = ChannelGrid(Channel);
  const int first = grid->GetRowCountEx();
  if (count > 0) grid->SetRowCountEx(first + count);
  int row = first;
  std::vector<AnsiString> unfinished;
  ForEachArchiveRow(
      bytes,
      [&](std::span<const std::string_view> cells) {
        points.Add(cells);
        for (std::size_t col = 0; col < cells.size(); ++col) grid->SetCellEx(static_cast<int>(col), row, AnsiString(cells[col]));
        ++row;
      },
      &unfinished);
  const std::vector<std::string_view> last(unfinished.begin(), unfinished.end());
  points.Add(last);
  // Without a complete row the grid could not keep one fixed row: the table stays as it was.
  if (count > 0) grid->SetFixedRowsEx(1);
}

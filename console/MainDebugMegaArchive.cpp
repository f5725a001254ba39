// The daily archive files of the detailed tables: a row appended per measurement, today's rows
// read back at start-up.
#include <cerrno>

#include "console/DailyArchive.h"
#include "console/MainDebugMega.h"
#include "console/MeasurementRecord.h"
#include "link/MessageForm.h"
#include "link/SystemErrors.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

namespace {

const TErrnoText kArchiveWriteReasons[] = {
    {ENOSPC, "нет места на диске"}, {EDQUOT, "нет места на диске"},      {EFBIG, "файл достиг предельного размера"},
    {EIO, "ошибка записи на носитель"}, {EROFS, "носитель только для чтения"},
};

}  // namespace

void TMainForm::AppendArchiveRow(int Channel, int Row) {
  const AnsiString folder = ArchiveFolder(ArchiveClock());
  std::vector<AnsiString> header, cells;
  TAdvStringGrid* grid = ChannelGrid(Channel);
  for (int col = 0; col < kArchiveColumns; ++col) {
    header.push_back(ChannelFullGrid1->GetCellEx(col, 0));
    cells.push_back(grid->GetCellEx(col, Row));
  }
  int err = 0;
  const TArchiveAppend result = DirectoryExists(folder) || ForceDirectories(folder)
                                    ? AppendArchiveLine(PathJoin(folder, ArchiveFileName(Channel)), ArchiveLine(header),
                                                        ArchiveLine(cells), err)
                                    : TArchiveAppend::NotCreated;
  if (result == TArchiveAppend::Written) return;
  // Measurements go on arriving while the warning waits: one warning at a time.
  if (FArchiveWarningShown) return;
  FArchiveWarningShown = true;
  ShowMessageDialog(MessagesForm,
                    result == TArchiveAppend::NotCreated
                        ? "Невозможно создать файл архива"_a
                        : "Невозможно записать файл архива: "_a + ErrnoText(kArchiveWriteReasons, err) + ".",
                    "Сообщение системы"_a, MsgKindWarning, this);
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

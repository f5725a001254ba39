// Names, lines and the parser of the daily archive files.
#include "console/DailyArchive.h"

#include "console/NumberText.h"

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"

std::function<TDateTime()> ArchiveClock = [] { return Now(); };

namespace {

const char* const kMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};


// The first word of a cell's text, at most kArchiveWordMax characters.
AnsiString FirstWord(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::size_t end = i;
  while (end < text.size() && !IsBlank(text[end]) && end - i < kArchiveWordMax) ++end;
  return text.substr(i, end - i);
}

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

std::vector<std::vector<AnsiString>> ParseArchive(std::string_view Bytes, std::vector<AnsiString>* Unfinished) {
  std::vector<std::vector<AnsiString>> rows;
  std::vector<AnsiString> row;
  std::string cell;
  bool header = true;
  for (std::size_t p = 0; p < Bytes.size(); ++p) {
    const char c = Bytes[p];
    if (c == '\r' && p + 1 < Bytes.size() && Bytes[p + 1] == '\n') {
      if (!header) rows.push_back(std::move(row));
      header = false;
      row.clear();
      row.reserve(kArchiveColumns);
      cell.clear();
      ++p;
      continue;
    }
    if (header) continue;
    if (c == '\t') {
      if (row.size() < kArchiveColumns) row.push_back(FirstWord(cell));
      cell.clear();
      continue;
    }
    if (cell.size() < kArchiveCellMax) cell += c;
  }
  if (Unfinished) *Unfinished = header ? std::vector<AnsiString>() : std::move(row);
  return rows;
}

#pragma once
// The daily archive files: one file per channel and day below the working folder,
// "Данные/<year>/<month name>/<day>/Измерения по каналу <N>.mes".
//
// Rules a user can check:
// - Windows-1251 text, CR LF line ends, every cell followed by one TAB (the last too), no BOM. A
//   new file starts with the 23 column titles; every further line is one row of the channel's
//   detailed table as it shows it. Each row is appended whole or not at all: a write cut short (a
//   full disk) is taken back, and the warning says why ("...: нет места на диске."). A file that
//   ends without a line end (cut short by a crash) gets the next row on a line of its own; an empty
//   file gets the titles first. A file is never rewritten.
// - The date of the PC clock at each write picks the file; missing folders are made.
// - Reading takes the first word of each cell (a word cut at 51 characters, a cell at 199 bytes),
//   a row per line end (CR LF, or LF alone as an editor on Linux leaves it); text after a line's
//   last TAB, cells past column 22 and a last line without a line end give no cells of the table.
//   A file without a complete row leaves the table as it was. The level and mass of a row become
//   chart points with "," or "." as the decimal separator (an install with the other setting).
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlTypes.h"

inline constexpr int kArchiveColumns = 23;
inline constexpr std::size_t kArchiveWordMax = 51;
inline constexpr std::size_t kArchiveCellMax = 199;

// The PC clock the archive reads its date from; tests set another.
extern std::function<TDateTime()> ArchiveClock;

// "<working folder>/Данные/<year>/<month>/<day>" for the day of Date.
AnsiString ArchiveFolder(TDateTime Date);
// "Измерения по каналу <Channel + 1>.mes".
AnsiString ArchiveFileName(int Channel);
// The cells, each followed by a TAB, and CR LF.
AnsiString ArchiveLine(const std::vector<AnsiString>& Cells);

// Why a row did not reach its file.
enum class TArchiveAppend { Written, NotCreated, NotWritten };
// Appends Line to the file at Path, an empty (new) file first getting Header. The bytes go whole or
// not at all: a write cut short is taken back to the file's old length, so no half row stays for
// the next row to be glued to. A file that ends without CR LF (a row cut short by a crash) gets
// Line on a line of its own. Err receives the errno of a failure.
TArchiveAppend AppendArchiveLine(const AnsiString& Path, const AnsiString& Header, const AnsiString& Line, int& Err);

// The rows of an archive file's bytes after its header: complete lines only, first words of the
// cells, at most 23 cells a row. Unfinished, when given, receives the cells that a last line
// without CR LF ended with their TABs (they give chart points, not a row).
std::vector<std::vector<AnsiString>> ParseArchive(std::string_view Bytes,
                                                  std::vector<AnsiString>* Unfinished = nullptr);
// The same rows without a copy: Row is called for each with its cells' words, which point into Bytes.
void ForEachArchiveRow(std::string_view Bytes, const std::function<void(std::span<const std::string_view> Cells)>& Row,
                       std::vector<AnsiString>* Unfinished = nullptr);
// How many rows they are: the line ends (LF) after the header's.
std::size_t ArchiveRowCount(std::string_view Bytes);

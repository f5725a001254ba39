#pragma once
// Office files of the grid: the small interfaces its spreadsheet, document and database operations
// work through (GridOffice.h holds the operations' rules), their values and the helpers they share.
// Adapters: .xlsx read by our own reader (libzip, libxml2), .xls by our own (compound file, BIFF8), .xlsx
// written through libxlsxwriter or, into an existing workbook, at zip level; .xls written by us (BIFF8);
// .docx and rich-text .doc written by us; .mdb and .accdb read through mdbtools (in a bounded child
// process, MdbCopy.h) and queried in SQLite.
//
// Rules a user can check:
// - Every reader refuses a damaged, truncated or oversized file with EAdvGridError "Cannot read file "
//   + name + ": " + the reason; a zip part whose unpacked bytes pass Limits().MaxPartBytes and a sheet
//   whose used range holds more than Limits().MaxCells cells are refused, never unpacked whole.
// - Column letters are base 26 without a zero both ways: 1 A, 26 Z, 27 AA, 52 AZ, 53 BA, 702 ZZ,
//   703 AAA, 16384 XFD.
// - Texts the code page cannot hold travel as the grid's Unicode cells, both ways. Control
//   characters (CR, VT, ...) travel in workbooks as "_xHHHH_", a literal "_xHHHH_" as "_x005F_xHHHH_".
// - A value's text: texts as they are, numbers as the platform's number texts, dates as its date
//   texts (a date without time as a date, a time without date as a time), booleans "True"/"False".
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/SysUtils.h"
#include "widgets/grid/CellText.h"

namespace office {

// The bounds every office reader keeps to (fuzzing lowers them).
struct TOfficeLimits {
  std::int64_t MaxPartBytes = std::int64_t(256) << 20;
  std::int64_t MaxCells = 20'000'000;
};
TOfficeLimits& Limits();

enum class TCellKind { Empty, Text, Number, Date, Boolean, Error };

// What a number format shows of a serial: no date (a number), a day (with or without its time), or a
// time of no day.
enum class TDateShown : unsigned char { None, Day, Time };

struct TSheetValue {
  TCellKind Kind = TCellKind::Empty;
  AnsiString Text;    // Text: 8-bit text
  double Number = 0;  // Number, Date (TDateTime), Boolean (0 or 1)

  static TSheetValue OfText(AnsiString t) { return {TCellKind::Text, std::move(t), 0}; }
  static TSheetValue OfNumber(double v) { return {TCellKind::Number, AnsiString(), v}; }
  static TSheetValue OfDate(double v) { return {TCellKind::Date, AnsiString(), v}; }
  static TSheetValue OfBoolean(bool v) { return {TCellKind::Boolean, AnsiString(), v ? 1.0 : 0.0}; }
  static TSheetValue OfError(AnsiString t) { return {TCellKind::Error, std::move(t), 0}; }
  bool operator==(const TSheetValue&) const = default;
};

// Cell texts and the workbooks' texts both ways (CellText.h): a text that the code page cannot hold,
// or that starts with "|\\", comes in as a wide cell, never with question marks.
using ::CellTextFromUtf8;
using ::CellTextFromWide;
using ::CellTextToUtf16;
using ::CellTextToUtf8;

// Spreadsheet files store characters XML cannot hold as "_xHHHH_" and an underscore that would read
// as one as "_x005F_": Decode turns every such escape back into its character, Encode escapes such
// underscores and (with Controls) the control characters but TAB and LF of a UTF-8 text. Without
// Controls the library that writes the text escapes them, all but NUL, which would end the text it is
// handed: NUL is escaped here.
std::string DecodeHexEscapes(std::string_view Utf8);
std::string EncodeHexEscapes(std::string_view Utf8, bool Controls = true);
// Escapes every byte at an index where Escape holds as "_xHHHH_" (its value), and every underscore
// that would read as an escape: one that starts "_x" and four hexadecimal digits followed by an
// underscore or by a byte Escaped(index) tells will be escaped (here, or by whoever writes the text
// on).
std::string EncodeHexEscapes(std::string_view Text, const std::function<bool(std::size_t)>& Escape,
                             const std::function<bool(std::size_t)>& Escaped);

// The text a value is stored in a grid cell as (errors have none).
AnsiString ValueText(const TSheetValue& Value);
// A text the grid writes: a number when it classifies as one, a date (or time) when it is exactly the
// text ValueText gives for one, else the text.
TSheetValue ValueOfText(const AnsiString& Text);

// Sheet names as spreadsheet programs take them. Two names are the same without regard to case, for
// every letter (Latin, Greek, Cyrillic, Ё and ё). A name is allowed when it has 1 to 31 characters
// (UTF-16 units), none of []:*?/\, no apostrophe first or last, and is not "History" in any case
// (kept for the history of changes).
bool SameSheetName(std::u16string_view A, std::u16string_view B);
bool SheetNameAllowed(std::u16string_view Name);

// Whether a name local to a sheet is one of the built-in names that say where its cells print or
// filter (print area, print titles, filter range, criteria, extract, database, consolidation area),
// written with the prefix "_xlnm." or, as gnumeric writes some, without it; the letter case aside.
bool RangeBuiltInName(std::string_view Name);

// An integer as a workbook part writes one: decimal digits after an optional minus sign, nothing
// else (no blank, plus sign or hexadecimal); false for any other text. The .xlsx reader and put
// take a part's numbers alike through it.
bool ParseInt(std::string_view Text, long long& Value);

// Column number (1 = A) to letters and back; 0 for letters that are none or past 16384.
AnsiString ColumnLetters(int Column);
int ColumnNumber(std::string_view Letters);

// A used range as the workbook reports it ("$B$2:$D$40", "$3:$7" for whole rows, "$C$3").
struct TCellRange {
  int FirstCol = 1, FirstRow = 1, LastCol = 1, LastRow = 1;
  bool operator==(const TCellRange&) const = default;
};
// Whole rows take columns 1 to 256; a side that does not parse raises EAdvGridError.
TCellRange ParseRangeAddress(std::string_view Address);
// "A1" style reference (with or without "$"): false when it is none or outside a sheet.
bool ParseCellRef(std::string_view Ref, int& Col, int& Row);

// One worksheet as the grid reads it: its used range and its cells (1-based rows and columns). Cells
// put into a sheet are held in memory; a reader's sheet holds none: it counts the cells while it
// checks the file and reads them again from the file on each visit, so a large sheet is never held
// beside the grid.
class TSheet {
 public:
  using TVisitor = std::function<void(int Row, int Col, const TSheetValue& Value)>;
  // A held cell (the last one put at a place wins).
  void Put(int Row, int Col, TSheetValue Value);
  // A cell a reader saw, for the box and the count, without keeping it.
  void Count(int Row, int Col);
  // What a visit reads instead of the held cells.
  void SetReplay(std::function<void(const TVisitor&)> Replay) { FReplay = std::move(Replay); }
  // The held cells row by row, or the replay's cells in the file's order.
  void ForEach(const TVisitor& Visit) const;
  // The cells held or counted.
  std::size_t CellCount() const { return FCells.size() + FCount; }
  // The box of the cells present, "$A$1" for a sheet without cells.
  AnsiString BoxAddress() const;
  // What the grid reads; BoxAddress unless a source sets its own.
  AnsiString Address;

 private:
  void Extend(int Row, int Col);
  std::map<std::pair<int, int>, TSheetValue> FCells;
  std::function<void(const TVisitor&)> FReplay;
  std::size_t FCount = 0;
  int FFirstRow = 0, FFirstCol = 0, FLastRow = 0, FLastCol = 0;
};

// The shared strings a sheet's cells use, kept alone out of a workbook's list (which may hold
// millions nobody uses): the indices seen on a first pass over the sheet, then the texts of those
// indices as the list is read.
class TUsedStrings {
 public:
  void Use(std::uint32_t Index);
  // Ends the first pass; Wants and Keep follow.
  void Seal();
  bool Empty() const { return FUsed.empty(); }
  // The highest index used (after Seal, when not Empty): the list can stop after it.
  std::uint32_t Last() const { return FUsed.back(); }
  bool Wants(std::uint32_t Index) const;
  // The first index used from From on (after Seal, not past Last).
  std::uint32_t NextWanted(std::uint32_t From) const;
  void Keep(std::uint32_t Index, AnsiString Text);
  // The text kept for an index used, null for one never seen on the first pass.
  const AnsiString* Find(std::uint32_t Index) const;

 private:
  std::vector<std::uint32_t> FUsed;
  std::size_t FSorted = 0;  // FUsed[0, FSorted) is sorted and unique
  std::vector<AnsiString> FTexts;  // beside FUsed after Seal
};

class ISpreadsheetReader {
 public:
  virtual ~ISpreadsheetReader() = default;
  // The file read, for the messages of the grid's refusals.
  virtual AnsiString FileName() = 0;
  virtual std::vector<AnsiString> SheetNames() = 0;
  // Index into SheetNames of the sheet the workbook opens on.
  virtual int ActiveSheet() = 0;
  virtual TSheet ReadSheet(int Index) = 0;
};

// A reader that learns its sheets' names and the active one when it opens the file.
class TWorkbookReader : public ISpreadsheetReader {
 public:
  explicit TWorkbookReader(AnsiString FileName) : FFileName(std::move(FileName)) {}
  AnsiString FileName() override { return FFileName; }
  std::vector<AnsiString> SheetNames() override { return FSheetNames; }
  int ActiveSheet() override { return FActive; }

 protected:
  AnsiString FFileName;
  std::vector<AnsiString> FSheetNames;
  int FActive = 0;
};

// What a sheet is written with: rows of values from cell A<StartRow> on, merged ranges in the sheet's
// own cells (1-based), the widths of the columns written in screen pixels (none: the default width).
struct TSheetData {
  std::vector<std::vector<TSheetValue>> Rows;
  std::vector<TCellRange> Merges;
  std::vector<int> ColumnWidths;
};

class ISpreadsheetWriter {
 public:
  virtual ~ISpreadsheetWriter() = default;
  // An empty SheetName writes the format's first sheet. IntoExisting adds the sheet to the workbook
  // in FileName (or replaces the one of that name).
  virtual void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
                     const TSheetData& Data) = 0;
};

enum class TDocAlign { Left, Center, Right };
// A cell of a vertically merged run: its first row (Restart) or a row below it (Continue).
enum class TDocMerge { None, Restart, Continue };
struct TDocCell {
  AnsiString Text;
  TDocAlign Align = TDocAlign::Left;
  int Span = 1;  // table columns the cell covers
  TDocMerge VMerge = TDocMerge::None;
};
struct TDocTable {
  AnsiString Caption;
  std::vector<std::vector<TDocCell>> Rows;
};

class IDocumentWriter {
 public:
  virtual ~IDocumentWriter() = default;
  virtual void Create(const AnsiString& FileName, const TDocTable& Table) = 0;
  // After the paragraph of the bookmark of that name, else at the end of the body.
  virtual void Append(const AnsiString& FileName, const AnsiString& BookmarkName, const TDocTable& Table) = 0;
};

class IRecordSource {
 public:
  virtual ~IRecordSource() = default;
  virtual std::vector<AnsiString> FieldNames() = 0;
  // -1 when the source does not know it beforehand.
  virtual int RecordCount() = 0;
  // The next record's values, one per field ("" for an empty one); false after the last.
  virtual bool Next(std::vector<AnsiString>& Values) = 0;
};

// A digest of a sheet's cells in the order a reader gives them (row, column, kind, text, number): two
// reads that give the same cells give the same digest, others a different one (but by a 64-bit chance).
class TCellDigest {
 public:
  void Add(int Row, int Col, const TSheetValue& Value);
  bool operator==(const TCellDigest&) const = default;

 private:
  std::uint64_t FHash = 0xCBF29CE484222325ull;
  std::uint64_t FCount = 0;
};
// The digest of the sheet of that index; none when the reader refuses the sheet.
std::optional<TCellDigest> SheetDigest(ISpreadsheetReader& Reader, int Index);

class TCompoundFile;
class TZipReader;
struct TRelationship;

// An .xlsx workbook as our reader reads it, for a sheet put into it: the part each worksheet's cells
// are in, and what they read through besides.
class TXlsxWorkbook : public TWorkbookReader {
 public:
  using TWorkbookReader::TWorkbookReader;
  virtual TZipReader& Zip() = 0;
  // The workbook part and its relationships.
  virtual const std::string& WorkbookPart() const = 0;
  virtual const std::vector<TRelationship>& Relationships() const = 0;
  // Beside SheetNames.
  virtual const std::vector<std::string>& SheetParts() const = 0;
  // "" when there is none.
  virtual const std::string& SharedStringsPart() const = 0;
  // Reads the shared strings part to its end; raises ReadFailure where it is there and does not read.
  virtual void CheckSharedStrings() = 0;
  virtual bool Date1904() const = 0;
  // What each cell style of the styles part shows of a date; raises ReadFailure where the part does
  // not read (and then no sheet reads).
  virtual const std::vector<TDateShown>& DateStyles() = 0;
  // The largest cell style a number cell of the sheet names, -1 for none (a style past the list shows
  // no date); raises ReadFailure where the sheet does not read.
  virtual long long LastNumberStyle(int Index) = 0;
};

// A shared string of an Excel 97-2003 workbook as its list holds it: its characters, and the bytes of
// its rich-text runs and of its phonetic block.
struct TXlsString {
  std::u16string Chars;
  std::string Runs, Phonetic;
};

// An Excel 97-2003 workbook as our reader reads it, for a sheet put into it.
class TXlsWorkbook : public TWorkbookReader {
 public:
  using TWorkbookReader::TWorkbookReader;
  // The shared strings the cells can name: the list's (the last one where the globals hold more than
  // one), also past the count it gives; none when its end holds what reads as no string.
  virtual std::optional<std::uint32_t> SharedStringCount() const = 0;
  // Those strings in order (when there is a count).
  virtual void SharedStrings(const std::function<void(const TXlsString&)>& Visit) const = 0;
  // The compound file the workbook was read from, and its workbook stream.
  virtual const TCompoundFile& File() const = 0;
  virtual const std::string& WorkbookStream() const = 0;
  // The name of the workbook stream as the file holds it ("Workbook", or "Book" of some writers).
  virtual const std::u16string& WorkbookStreamName() const = 0;
  // The cell formats (XF) the globals list, what numbers of one show of a date (none past the list
  // show one), and whether the workbook's dates count from 1904.
  virtual unsigned XfCount() const = 0;
  virtual TDateShown XfShows(unsigned Xf) const = 0;
  bool IsDateXf(unsigned Xf) const { return XfShows(Xf) != TDateShown::None; }
  virtual bool Date1904() const = 0;
  // The workbook stream's memory, for the next workbook read (this one reads no more sheets or strings).
  virtual std::string ReleaseStream() = 0;
};

// The adapters. The spreadsheet reader is chosen by the file's content (compound file: .xls, zip:
// .xlsx); none raises "Cannot read file ...".
std::unique_ptr<ISpreadsheetReader> OpenSpreadsheet(const AnsiString& FileName);
std::unique_ptr<ISpreadsheetReader> OpenXlsx(const AnsiString& FileName);
std::unique_ptr<ISpreadsheetReader> OpenXls(const AnsiString& FileName);
// The workbook in FileName, or in Bytes when given (FileName then only names it in failures), or in
// File. Buffer: memory to read the workbook stream into (a released stream, or one reserved for a
// stream to come that is larger).
std::unique_ptr<TXlsWorkbook> OpenXlsWorkbook(const AnsiString& FileName, std::optional<std::string> Bytes = std::nullopt,
                                              std::string Buffer = {});
std::unique_ptr<TXlsWorkbook> OpenXlsWorkbook(TCompoundFile File, std::string Buffer = {});
// The workbook in the package; one without a worksheet opens too.
std::unique_ptr<TXlsxWorkbook> OpenXlsxWorkbook(std::unique_ptr<TZipReader> Zip);
// .xlsx: a new workbook, or a sheet put into an existing one with every other part kept as it was.
// The result of a put is read back before it replaces the file: a workbook whose other sheets would
// not read as they did, or ours not as written, is refused and left as it was.
std::unique_ptr<ISpreadsheetWriter> NewXlsxWriter();
// Its put into an existing workbook (XlsxPut.cpp says what it changes).
void PutXlsxSheet(const AnsiString& FileName, const AnsiString& SheetName, int StartRow, const TSheetData& Data);
// Excel 97-2003 (BIFF8): a new workbook, or a sheet put into an existing .xls with every other
// sheet and stream kept as it was. The result of a put is read back before it replaces the file: a
// workbook whose sheets would not read as they did, or without ours, is refused and left as it was.
std::unique_ptr<ISpreadsheetWriter> NewXlsWriter();
std::unique_ptr<IDocumentWriter> NewDocxWriter();
// A .doc as rich text: the caption paragraph and the table; appending goes into a rich-text .doc at
// its bookmark, and a binary (compound file) .doc is refused.
std::unique_ptr<IDocumentWriter> NewRtfDocWriter();
// Whether the file begins as a compound file (.xls, binary .doc).
bool IsCompoundFile(const AnsiString& FileName);
// The query over the tables it names, in SQLite (MdbSource.cpp); a refusal raises EAdvGridError.
std::unique_ptr<IRecordSource> OpenDatabaseQuery(const AnsiString& FileName, const AnsiString& SQL);

// EAdvGridError "Cannot read file " + name + ": " + reason.
[[noreturn]] void ReadFailure(const AnsiString& FileName, const AnsiString& Reason);
// EAdvGridError "Cannot Create file " + name + ": " + reason.
[[noreturn]] void WriteFailure(const AnsiString& FileName, const AnsiString& Reason);

// Excel's serial day number to TDateTime and back, in the workbook's date system: the 1900 system
// counts a 29 February 1900 that never was, the 1904 system counts from 1 January 1904. Serials
// below 1 are times of no day in the 1900 system; in the 1904 system they are its first day (with
// the time) where the format shows a day, and times where it shows a time only. DateFitsSerial:
// whether the system has a serial for a date that reads back as that date (the 1904 system none
// before its first day); a date it has none for is written as its text.
double SerialToDateTime(double Serial, bool Date1904, TDateShown Shown = TDateShown::Day);
// A number of a cell whose format shows what Shown says: a date where it shows one and the date is
// one a TDateTime holds (years 100 to 9999), else the number (as LibreOffice shows one past them).
TSheetValue SerialValue(double Serial, bool Date1904, TDateShown Shown);
double DateTimeToSerial(double Value, bool Date1904 = false);
bool DateFitsSerial(double Value, bool Date1904);
// An ISO 8601 date, date and time or time ("2026-03-15", "2026-03-15T08:30:00.250Z",
// "2026-03-15 08:30:00", "08:30") as TDateTime; a zone is ignored (the time as written). False for
// any other text.
bool IsoDateTime(std::string_view Text, double& Value);
// The number formats a written date takes, as the grid's texts show it: a date, a time of no day,
// both; DateFormatOf picks one for a value.
inline constexpr const char* kDateFormatCodes[3] = {"dd.mm.yyyy", "h:mm:ss", "dd.mm.yyyy h:mm:ss"};
int DateFormatOf(double Value);
// Whether a number format shows a date or a time, and which. The code a workbook gives the id decides
// (one with d, m, y, h or s outside quotes, escapes and colour or condition brackets does; it shows a
// day where it has d, y or an m that is no minutes, which follow an hour or come before seconds),
// whatever the id: programs number their own formats from where they please. An id the workbook
// gives no code keeps its built-in meaning.
TDateShown DateFormatShows(int Id, std::optional<std::string_view> Code);
inline bool IsDateFormat(int Id, std::optional<std::string_view> Code) { return DateFormatShows(Id, Code) != TDateShown::None; }

}  // namespace office

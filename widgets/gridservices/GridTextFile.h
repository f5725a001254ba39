#pragma once
// The grid's native text file and its stream pair: texts and column widths as 8-bit lines ending in
// CR LF. The operations are TAdvStringGrid's (SaveToFile, LoadFromFile, SaveToStream, LoadFromStream,
// AssignCells); this header holds the rules and the line codec they share.
//
// Rules a user can check:
// - Layout: "cols,rows", then "cw c,width" per saved column, then "c,r,text" per non-empty cell, row
//   by row. Texts are the grid's bytes unchanged; only the file name is converted at the system call.
// - A text holding an LF is written with every CR as TAB and every LF as BS, so no text can break its
//   line; a text read back with a BS in it turns TAB into CR and BS into LF. A text holding CRs but no
//   LF is written with every CR as VT (11), and a text read back with a VT and no BS turns VT into CR.
//   A text this coding would not give back as it was (a TAB beside a CR, a VT, a BS, NUL, or one that
//   starts with character 16) is written escaped instead: character 16, then the text with NUL, LF,
//   CR and character 16 each as character 16 and the byte plus 64. So every text comes back as saved;
//   without Multilinecells only the part before the first CR is stored.
// - SaveToFile writes a temporary file beside the target, flushes it and renames it over the
//   target (keeping its permission bits): a failure ("Cannot Create " + name when the file cannot be
//   made, the class library's write error otherwise) leaves the old file whole and no temporary.
// - LoadFromFile takes a file only when every line fits the grammar: the header "cols,rows", width
//   lines "cw col,width", cell lines "col,row,text", empty lines (an empty header keeps the counts; an
//   empty line later empties cell (0,0)); a DOS end-of-file byte after the last line ends the file
//   (FileText). Number fields may have leading blanks, a sign and "$", "x",
//   "X" or "0x" for hexadecimal digits, nothing else. Width and cell lines outside the counts are
//   ignored. Lines end at CR LF, LF or CR. "Cannot open file " + name when the file cannot be read;
//   "File contains no data or corrupt file " + name for a line outside the grammar, a NUL byte, a
//   header with no column or row, more than 65,536 columns, 10,000,000 rows or more cells than
//   office::Limits().MaxCells (20,000,000): all raised before anything changes, so a failed load
//   leaves the grid as it was.
// - A load that goes ahead gives the file's table (ResetForLoad): contracted nodes open, hidden rows
//   show, merges split, the grouping and the undo history are forgotten before the cells go in.
// - Loading never empties the grid: cells the file does not name keep their texts.
// - A load processes pending messages at most every 50 ms; a LoadFromFile, SaveToFile or stream load
//   of the same grid started meanwhile raises "Grid is busy loading " + the running load's file name.
// - The stream pair counts cells from the save start, writes every column's width and reads strictly
//   (a load that goes ahead gives the stream's table, ResetForLoad, as the file does):
//   a bad number raises the conversion error, a width line outside the grid "Grid index out of
//   range", a header count below one or beyond the bounds the corrupt-file error, all before
//   anything changes (the stream goes back to where the load began); a line that
//   is neither a width nor a cell line ends the load with the stream at its start.
// - OnFileProgress hears a percentage only when it changes; halves round to the even neighbour.
#include <memory>
#include <string_view>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Files.h"
#include "widgets/gridservices/OfficeFiles.h"

class TAdvStringGrid;

namespace gridfile {

// The largest counts a header may ask for.
inline constexpr int MaxFileCols = 65536;
inline constexpr int MaxFileRows = 10'000'000;
// Whether a table of Cols x Rows cells is one the native file holds: within MaxFileCols, MaxFileRows
// and office::Limits().MaxCells (20,000,000) cells. Every reader and paste refuses a larger table,
// naming its file, before the grid changes (a sparse source may declare far more cells than it
// holds, and every later save would walk them).
inline bool FitsFileBounds(long long Cols, long long Rows) {
  return Cols >= 0 && Rows >= 0 && Cols <= MaxFileCols && Rows <= MaxFileRows && Cols * Rows <= office::Limits().MaxCells;
}
// Raises EAdvGridError(What + ": a table of <Cols> x <Rows> cells is more than a grid holds") unless
// FitsFileBounds.
void CheckFileBounds(long long Cols, long long Rows, const AnsiString& What);

// What a CR of a text without an LF is written as.
inline constexpr char kLoneCR = '\x0B';
// What starts an escaped text and each escaped byte in it.
inline constexpr char kEscape = '\x10';
// The writer's line-break encoding and the reader's decoding.
AnsiString EncodeText(std::string_view Text);
AnsiString DecodeText(std::string_view Text, bool Multiline);
// What the text formats cannot carry of a cell's text, as a test of each character (an 8-bit text's
// bytes taken as their characters in the code page: 0x98, which it leaves undefined, is U+0098).
// Every text writer puts each cell text through CarriedText with its test, so that its reader takes
// back whatever it wrote; the native file and XML escape what they cannot hold raw and so carry every
// text. Fixed-width text and the aligned layout lack NUL, with which their reader refuses a file, and
// so does clipboard text, which ends at it.
using TLacks = bool (*)(char32_t);
inline bool LacksNul(char32_t c) { return c == 0; }
// CSV lacks NUL and U+0098 (the byte 0x98): its reader refuses a file with either.
inline bool CSVLacks(char32_t c) { return c == 0 || c == 0x98; }
// HTML lacks the control characters but TAB, LF and CR (HTML forbids them in text, XHTML cannot hold
// them in any form; a reference to one of U+0080..U+009F reads as a Windows-1252 sign) and U+FFFE,
// U+FFFF, no characters of XML.
inline bool HTMLLacks(char32_t c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x80 && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
}
// How a format takes a wide cell (its "|\\" form, whose bytes hold a NUL for every character below
// U+0100): in the code page of its 8-bit text, a character the code page lacks as "?", or kept wide for
// a writer that encodes it on its own.
enum class TWideCells { CodePage, Kept };
// The text a format with these lacks writes for a cell text: every character it lacks dropped, from a
// wide cell too; kept wide, an 8-bit text that then starts with "|\\" is a wide cell of its
// characters (never taken for a stored form).
AnsiString CarriedText(AnsiString Text, TLacks Lacks, TWideCells Wide);
// A number field of the file reader.
int LenientInt(std::string_view Field);
// Whether a field is a number of the file reader and nothing else.
bool IsNumberField(std::string_view Field);
// The bytes of a native file that its reader takes: all but a DOS end-of-file byte (0x1A, what DOS
// editors and "copy /a" leave) that is the file's last byte, or starts a line with only blanks and
// line ends after it.
std::string_view FileText(std::string_view Bytes);
// Refuses the bytes of a text file that holds a NUL byte (a binary file taken for text) with
// "File contains no data or corrupt file " + FileName.
void CheckTextFile(std::string_view Bytes, const AnsiString& FileName);
// round(Index / max(1, Last) * 100), halves to even.
int ProgressPercent(long long Index, long long Last);

// Raises the grid's OnFileProgress with ProgressPercent(Index, Last) when it differs from the last
// value raised in the same operation (the first is always raised); nothing without a handler.
class TFileProgress {
 public:
  explicit TFileProgress(TAdvStringGrid* Grid) : FGrid(Grid) {}
  void Report(long long Index, long long Last);

 private:
  TAdvStringGrid* FGrid;
  int FLast = -1;
};

// The lines of a text, ended by CR LF, LF or CR; no line after a final line end.
class TLineSplitter {
 public:
  explicit TLineSplitter(std::string_view Text) : FText(Text) {}
  bool Next(std::string_view& Line);
  // What is left after the lines read so far.
  std::string_view Rest() const { return FText.substr(FPos); }

 private:
  std::string_view FText;
  std::size_t FPos = 0;
};

// A text file being written by an export: a new file goes to a temporary beside the target and
// replaces it at Commit (nothing changes on failure); appending writes at the end of the file,
// creating it when missing. A file that cannot be made raises EAdvGridError with CreateError.
class TFileOut {
 public:
  TFileOut(const AnsiString& FileName, bool Append, const AnsiString& CreateError);
  TFileOut(const TFileOut&) = delete;
  TFileOut& operator=(const TFileOut&) = delete;
  ~TFileOut();
  void Write(std::string_view Bytes);
  void Commit();

 private:
  void Flush();
  std::unique_ptr<TAtomicFileWriter> FAtomic;
  int FHandle = -1;
  AnsiString FBuffer;
};

}  // namespace gridfile

// Marks a grid as loading for the life of the object; refuses when a load runs already.
class TGridFileLoad {
 public:
  TGridFileLoad(TAdvStringGrid* Grid, const AnsiString& FileName);
  TGridFileLoad(const TGridFileLoad&) = delete;
  TGridFileLoad& operator=(const TGridFileLoad&) = delete;
  ~TGridFileLoad();
  // Raises when Grid is loading.
  static void CheckIdle(const TAdvStringGrid* Grid);

 private:
  TAdvStringGrid* FGrid;
};

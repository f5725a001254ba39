#pragma once
// CSV files of the grid: SaveToCSV, AppendToCSV, LoadFromCSV and InsertFromCSV (TAdvStringGrid's,
// through OutputToCSV and InputFromCSV). This header holds their rules and the delimiter detection.
//
// Rules a user can check:
// - One grid row per line, CR LF; a double quote in a text is doubled. A field is quoted with
//   AlwaysQuotes, or when it holds a double quote but no delimiter; an empty field is "^" with
//   JavaCSV, else "" with QuoteEmptyCells.
// - Every line break of a text (CR LF, a lone CR or LF), whatever Multilinecells says, is written as
//   "~" with JavaCSV, as a bare LF in a field quoted for its double quotes or by AlwaysQuotes, and
//   otherwise as the character 11 with the field quoted. A text holding the delimiter is quoted
//   (with JavaCSV too).
// - A text goes without what the reader would refuse (gridfile::CarriedText): NUL and 0x98 (the byte
//   Windows-1251 leaves undefined) are dropped.
// - The file is Windows-1251 when every text fits it, else UTF-8 after the byte-order mark, wide
//   cells whole; never UTF-8 without the mark. A Windows-1251 file that the reader would take for
//   UTF-8 (gridcsv::EncodingOf: its bytes read as UTF-8 words) is written in UTF-8 after the mark
//   too, and so is one that would start with the mark's bytes ("п»ї"). AppendToCSV keeps the
//   encoding of the file it appends to: UTF-8 to a file the reader takes for UTF-8 (the mark put in
//   front where the lines appended would make the reader take it for Windows-1251 otherwise),
//   Windows-1251 to another, unless a text needs UTF-8: then the whole file is written again in
//   UTF-8 after the mark. Either way a new or changed file replaces the old one whole.
// - With FieldDelimiter 0 (",") the writer sees to it that the reader's detection finds ",": when
//   the file's first two lines as written (after those of the file appended to) would detect another
//   delimiter, the fields of those lines that hold another candidate (; # TAB | @ * - + &) are quoted,
//   which leaves nothing but "," outside quotes (a column of -5 over -3 goes out as "-5" over "-3",
//   quotes and all; Temp over -5 as Temp over "-5"). Lines after the second, and files the detection
//   reads right as they stand, are written as they are.
// - So every file the writer makes reads back as the grid held it, with FieldDelimiter 0 on both
//   sides or the same delimiter, but for what the format cannot carry: besides the drops above,
//   every line break comes back as CR LF (a lone CR or LF too), a VT (character 11, the format's own
//   line break) comes back as CR LF, and with JavaCSV a "~" comes back as CR LF and a text "^" as the
//   empty text (that form's own marks).
// - Reading detects an unknown delimiter from the first two lines among ",", ";", "#", TAB, "|",
//   "@", "*", "-", "+", "&" (undoubled counts equal in both lines, then plain counts, then the
//   largest count; none at all is ","), counting only what stands outside double-quoted sections: a
//   section opens with a double quote at a line's start or after a candidate, runs over doubled
//   quotes and line ends, and closes at the next double quote. The switch stays character 0.
// - A quoted field still open at the end of a line goes on in the next line (each line end in it
//   read as CR LF); one open at the end of the file ends with its last line. After a closing quote
//   the rest of the field up to the delimiter is dropped; a line ending with the delimiter stores
//   nothing for its last field. A load takes time in proportion to the file, however long a field.
// - Text: with OemConvert code page 866. Otherwise a file that starts with the byte-order mark is
//   UTF-8 ("Cannot read file " + name + ": not valid UTF-8 after its byte order mark" when it is
//   not); a file of ASCII alone, or one that is no valid UTF-8, is Windows-1251 ("...: neither UTF-8
//   nor Windows-1251 text" when it holds 0x98); a valid UTF-8 file is UTF-8 where it reads as UTF-8
//   words, Windows-1251 where its bytes read as Windows-1251 capitals before signs ("Т°", "В±",
//   "Р°" are also valid UTF-8): gridcsv::EncodingOf. Every field becomes a cell as any outside text
//   does (CellText.h): a character Windows-1251 lacks, or a text starting with "|\\", makes a wide
//   cell of it.
// - Reading starts at the first normal row (SaveFixedCells off) or row 0, or below the last row
//   when inserting; columns grow to take the fields; rows end with the file's last line. The file is
//   read through once before the grid changes: a table past the native file's bounds
//   (gridfile::FitsFileBounds: 65,536 columns, 10,000,000 rows, 20,000,000 cells) is refused with "Cannot
//   read file " + name + ": a table of <cols> x <rows> cells is more than a grid holds". A file of
//   no bytes changes nothing.
// - Inserting under a shown floating footer (fsFixedLastRow) puts the rows in before the footer's
//   row, which keeps its texts and calculations and stays the last.
// - A file holding a NUL byte (a binary file) is refused with "File contains no data or corrupt file "
//   + name before anything changes. LoadFromCSV gives the file's table (ResetForLoad, GridTextFile.h).
// - "Cannot Create file " + name and "Cannot open file " + name (EAdvGridError). A new file is
//   written beside the target and renamed over it, so a failure leaves the old file whole.
#include <string>
#include <string_view>

namespace gridcsv {

// How the reader takes a file's bytes (without OemConvert).
enum class TCsvEncoding { Ascii, CodePage, Utf8, Utf8Mark };

// The reader's choice, fed a file's bytes in pieces that end at line ends (or whole): the byte-order
// mark makes it UTF-8; ASCII alone and bytes that are no valid UTF-8 Windows-1251. In valid UTF-8
// every character of two bytes reads in Windows-1251 as a capital before another byte: before a
// sign ("Т°", "В±", "Р°"; "Т°C" is U+04B0 beside a Latin C) it counts for Windows-1251, unless it is
// a letter beside a letter of its own script (in a word); characters in words, those whose second
// byte reads as a letter ("Т" is D0 A2, "Рў") and those of three and four bytes (a small letter and
// signs in Windows-1251) count for UTF-8, which wins a tie. Programs that write Russian in UTF-8
// write words; a Windows-1251 file is valid UTF-8 only where capitals stand before signs.
class TEncodingVote {
 public:
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  void Feed(std::string_view Bytes);
  TCsvEncoding Result() const;

 private:
  std::string FHead;  // the first bytes, for the mark
  bool FAscii = true, FValid = true;
  long long FWords = 0, FSigns = 0;
};
TCsvEncoding EncodingOf(std::string_view Bytes);

// The delimiter the reader takes for a file whose text (in the code page, without a byte-order mark)
// starts so.
char DetectDelimiter(std::string_view Text);
// Whether the character is one of the detection's candidates.
bool IsCandidate(char c);

}  // namespace gridcsv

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
//   Windows-1251 leaves undefined) are dropped, a wide cell is written in Windows-1251 ("?" for a
//   letter it lacks).
// - The file is Windows-1251 without a mark, but for one whose bytes would all read as UTF-8 too
//   (a capital В..Я before « » ° ± № Ё ё – — is a valid UTF-8 pair: "Т°" is D2 B0, U+04B0 in UTF-8):
//   that one is written in UTF-8, so the reader takes it for what it is; it starts with the
//   byte-order mark unless its first lines are plain ASCII (those go out as the writer goes, before
//   it can know). A file whose text starts with "п»ї" (the mark's bytes in Windows-1251) is UTF-8
//   after the mark too. AppendToCSV writes in the encoding of the file it appends to (UTF-8, without
//   a second mark, to a file the reader takes for UTF-8; UTF-8 to one of ASCII alone when the lines
//   would read as UTF-8).
// - With OemConvert texts are written in code page 866 and read back from it (a letter 866 lacks as
//   "?").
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
// - Text: with OemConvert code page 866. Otherwise a file that is valid UTF-8 and not plain ASCII (a
//   byte-order mark makes it so) is UTF-8, converted to Windows-1251; any other file is
//   Windows-1251. "Cannot read file " + name + ": line <n> holds U+<hex>, which Windows-1251 lacks",
//   ": not valid UTF-8 after its byte order mark", ": neither UTF-8 nor Windows-1251 text" (byte 0x98
//   in a file that is not UTF-8) refuse a file before anything changes.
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
#include <string_view>

namespace gridcsv {

// The delimiter the reader takes for a file whose text (in the code page, without a byte-order mark)
// starts so.
char DetectDelimiter(std::string_view Text);
// Whether the character is one of the detection's candidates.
bool IsCandidate(char c);

}  // namespace gridcsv

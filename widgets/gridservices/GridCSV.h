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
//   UTF-8 (gridcsv::EncodingOf: "Р°Р±" reads as the UTF-8 word "аб") is written in UTF-8 after the
//   mark too, and so is one that would start with a mark's bytes ("п»ї", "юя", "яю"). AppendToCSV
//   keeps the encoding of the file it appends to: UTF-16 in its byte order to a file with a UTF-16
//   mark (refused as the reader refuses it where it is no UTF-16), UTF-8 to a file the reader takes
//   for UTF-8 (the mark put in front where the lines appended would make the reader take it for
//   Windows-1251 otherwise), Windows-1251 to another, unless a text needs UTF-8: then the whole file
//   is written again in UTF-8 after the mark. Either way a new or changed file replaces the old one
//   whole.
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
//   largest count, for which "-" and "+" do not compete; none at all is ","), counting only what
//   stands outside double-quoted sections: a section opens with a double quote at a line's start or
//   after a candidate, runs over doubled quotes and line ends, and closes at the next double quote.
//   A file whose first line (with the lines a section open in it runs over) holds text but no
//   candidate outside quotes has one column: every line is one field ("Date" over 2026-12-15,
//   "T, °C" quoted over -3.5, "Резервуар" over "РВС-5000" come whole). The switch stays character 0.
// - A quoted field still open at the end of a line goes on in the next line (each line end in it
//   read as CR LF); one open at the end of the file ends with its last line. After a closing quote
//   the rest of the field up to the delimiter is dropped; a line ending with the delimiter stores
//   nothing for its last field. A load takes time in proportion to the file, however long a field.
// - Text: with OemConvert code page 866. Otherwise a file that starts with a byte-order mark is
//   UTF-8 or UTF-16 of either byte order ("Cannot read file " + name + ": not valid UTF-8 after its
//   byte order mark" when it is not, "...: not valid UTF-16 after its byte order mark" likewise); a
//   file of ASCII alone, or one that is no valid UTF-8, is Windows-1251 ("...: neither UTF-8 nor
//   Windows-1251 text" when it holds 0x98); a valid UTF-8 file is UTF-8 but where its only other
//   text reads as Windows-1251 one-letter codes ("Т°", "В±", "Р°" alone): gridcsv::EncodingOf,
//   CsvEncoding.h. Every field becomes a cell as any outside text does (CellText.h): a character
//   Windows-1251 lacks, or a text starting with "|\\", makes a wide cell of it.
// - Reading starts at the first normal row (SaveFixedCells off) or row 0, or below the last row
//   when inserting; columns grow to take the fields; rows end with the file's last line. The file is
//   read through once before the grid changes: a table past the native file's bounds
//   (gridfile::FitsFileBounds: 65,536 columns, 10,000,000 rows, 20,000,000 cells) is refused with "Cannot
//   read file " + name + ": a table of <cols> x <rows> cells is more than a grid holds". A file of
//   no bytes changes nothing.
// - Inserting under a shown floating footer (fsFixedLastRow) puts the rows in before the footer's
//   row, which keeps its texts and calculations and stays the last.
// - A file holding a NUL byte (a binary file; in a UTF-16 file a NUL character) is refused with
//   "File contains no data or corrupt file " + name before anything changes. LoadFromCSV gives the file's table (ResetForLoad, GridTextFile.h).
// - "Cannot Create file " + name and "Cannot open file " + name (EAdvGridError). A new file is
//   written beside the target and renamed over it, so a failure leaves the old file whole.
#include <string>
#include <string_view>

#include "widgets/gridservices/CsvEncoding.h"

namespace gridcsv {

// The delimiter the reader takes for a file whose text (without a byte-order mark, in the code page
// or UTF-8) starts so; character 0 for a one-column file.
char DetectDelimiter(std::string_view Text);
// Whether the character is one of the detection's candidates.
bool IsCandidate(char c);

}  // namespace gridcsv

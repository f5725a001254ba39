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
//   keeps the encoding the reader reads the file it appends to in: UTF-16 in its byte order, with
//   its mark or without as the file has it (refused as the reader refuses it where it is no UTF-16), UTF-8 to a file the reader takes
//   for UTF-8 (the mark put in front where the lines appended would make the reader take it for
//   Windows-1251 otherwise), Windows-1251 to another, unless a text needs UTF-8: then the whole file
//   is written again in UTF-8 after the mark. Either way a new or changed file replaces the old one
//   whole. Rows appended start a line of their own where the file's last line has no line end.
// - With FieldDelimiter 0 SaveToCSV writes ",", and so does AppendToCSV to a new or empty file or
//   one of one column; to another it writes the delimiter a load finds in the file (";" under a
//   title line, TAB, "|" ...), so that the rows join its table. The writer sees to it that the
//   reader's detection finds that delimiter (or one column in a file of one): when the lines the
//   detection reads (128 lines or 64 KB, after those of the file appended to) would detect another,
//   the fields of those lines that hold another candidate (, ; # TAB | @ * - + &) are quoted, which
//   leaves nothing but the delimiter outside quotes (a column of a b-c over d-e goes out as "a b-c"
//   over "d-e", quotes and all). Later lines, and files the detection reads right as they stand (-5
//   over -3, a-b over c-d, a-b-c,x over d-e-f,y), are written as they are.
// - So every file the writer makes reads back as the grid held it, with FieldDelimiter 0 on both
//   sides or the same delimiter, but for what the format cannot carry: besides the drops above,
//   every line break comes back as CR LF (a lone CR or LF too), a VT (character 11, the format's own
//   line break) comes back as CR LF, and with JavaCSV a "~" comes back as CR LF and a text "^" as the
//   empty text (that form's own marks).
// - Reading takes FieldDelimiter, or with 0 the delimiter the detection finds (CsvDelimiter.h: the
//   candidate whose records agree, titles above a table allowed; a file of no table whose first
//   line holds text but no candidate has one column; TAB in a ".tsv" file with one in every record).
//   The switch stays character 0.
// - Records read as spreadsheet programs and Python's csv module read them (CsvRecords.h): a double
//   quote that does not open a field is a character like the others (ООО "Нефтебаза"); a quoted
//   field runs over delimiters and line ends (each read as CR LF), its doubled quotes undoubled, and
//   goes on as plain text after its closing quote ("A" B reads A B); one still open at the end of the
//   file ends with its last line. A line ending with the delimiter has an empty last field (it widens
//   the table; nothing is stored for it). A load takes time in proportion to the file, however long
//   a field.
// - Text: with OemConvert code page 866. Otherwise a file that starts with a byte-order mark is
//   UTF-8 or UTF-16 of either byte order ("Cannot read file " + name + ": not valid UTF-8 after its
//   byte order mark" when it is not, "...: not valid UTF-16 after its byte order mark" likewise); one
//   whose zero bytes say UTF-16 is UTF-16 without a mark; a file of ASCII alone, or one that is no
//   valid UTF-8, is Windows-1251 ("...: neither UTF-8 nor Windows-1251 text" when it holds 0x98); a
//   valid UTF-8 file is UTF-8 but where its only other text reads better as Windows-1251 one-letter
//   codes ("Т°", "В±", "Р°", "Л№" alone): gridcsv::EncodingOf, CsvEncoding.h. Every field becomes a cell as any outside text does (CellText.h): a character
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
#include "widgets/gridservices/CsvDelimiter.h"
#include "widgets/gridservices/CsvEncoding.h"

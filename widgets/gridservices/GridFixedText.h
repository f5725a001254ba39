#pragma once
// Fixed-width and aligned text files of the grid: SaveToFixed, LoadFromFixed, SaveToASCII,
// AppendToASCII and MaxCharsInCol (TAdvStringGrid's).
//
// Rules a user can check:
// - Both writers drop NUL, with which the reader refuses a file, and write a wide cell in Windows-1251
//   ("?" for a letter it lacks) (gridfile::CarriedText); MaxCharsInCol measures the texts so written.
//   The reader makes each field a cell as any outside text (CellText.h): one that starts with "|\"
//   is a wide cell of its characters.
// - SaveToFixed writes one line per row: each line break of a cell (CR LF, lone CR, lone LF) as one
//   blank, then the cell cut or padded with blanks to its width; the caller's Widths
//   list is completed with MaxCharsInCol + 1 for every saved column it lacks. "Cannot Create file "
//   + name when the file cannot be made (a new file replaces the old one only when whole).
// - LoadFromFixed takes 1-based start positions plus the position after the last field, sorts the
//   caller's list in place, sets ColCount to FixedCols + fields and grows the rows as lines come;
//   MaxRows -1 reads every line, any other value max(MaxRows, 1) lines; DoTrim drops the blanks
//   around each field. "File " + name + " not found" when the file cannot be read. A file of no
//   bytes changes nothing; one holding a NUL byte (a binary file) is refused with "File contains no
//   data or corrupt file " + name before anything changes, and so is one whose lines would make a
//   table past the native file's bounds (gridfile::FitsFileBounds): "Cannot read file " + name + ": a
//   table of <cols> x <rows> cells is more than a grid holds". A load gives the file's table
//   (ResetForLoad, GridTextFile.h).
// - The aligned layout gives column c MaxCharsInCol(c) + 1 characters at full width, every column
//   written; cells are aligned as in the grid (centring adds a blank on both sides until the width
//   is reached); with Multilinecells the further lines of a cell go on continuation lines under
//   the cell's column. The hourglass shows while it writes. "Cannot create file " + name.
// - With SaveHiddenCells both writers take in the hidden columns, and ColCount is back as it was
//   on every path, an error included.

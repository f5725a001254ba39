#pragma once
// XML files of the grid: SaveToXML and LoadFromXML (TAdvStringGrid's).
//
// Rules a user can check:
// - The writer declares encoding="windows-1251" (the bytes it writes), then the list element, one
//   record element per saved row and one element per cell: FieldDescr[k] or "FIELDk". A name the
//   program gives (list, record, field) that is no XML name goes with every character but ASCII and
//   Windows-1251's letters ("_", and digits, "-", "." after the first) as "_xHHHH_" (its UTF-16 unit),
//   an underscore that would read as one too, the empty name as "_": "V, m3" is "V_x002C__x0020_m3";
//   the reader turns such names back. A wide cell is
//   written by its characters, each one windows-1251 lacks as a character reference ("&#128512;").
//   Texts are escaped in this order: control characters but TAB and LF -> "_xHHHH_" (XML holds them
//   in no form; CR too, as a parser would turn a raw CR LF into LF), and so are U+FFFE and U+FFFF
//   (no characters of XML), 0x98 (the parser refuses it as no character of windows-1251) and blanks,
//   TABs and LFs at either end (the reader trims them);
//   an underscore that would read as such an escape (also one before an escape) -> "_x005F_";
//   "&" -> "$amp", ">" -> "&gt;", "<" -> "&lt;", '"' -> "&quot;". So every text comes back, but for
//   two double quotes alone (QuoteEmptyCells reads them as the empty text) and "$amp" (read as "&"),
//   which the format cannot tell from its own escapes. Cells
//   covered by a merge are skipped; empty cells only with ExportEmptyCells ("" with QuoteEmptyCells).
//   Lines end with CR LF. "Cannot Create file " + name.
// - The reader parses with libxml2: no network, no DTD or external entity is loaded, internal
//   entities are expanded under the library's limits. The document is decoded by its declaration;
//   one declared ISO-8859-1 is taken byte for byte as 8-bit text (files of the old writer). A text
//   with a character windows-1251 lacks, or one that starts with "|\", becomes a wide cell (as a
//   workbook load makes it, CellText.h), any other 8-bit text: a wide cell whose characters the code
//   page holds comes back as 8-bit text.
// - Records are the document element's children; leaf elements (and, in attribute mode,
//   attributes) fill consecutive columns; an element without text or attributes (<B></B>, <B/>) is an
//   empty field that keeps the next ones in their columns; whitespace-only text is no node; an element's text is
//   its subtree's text trimmed (blanks, TAB, CR, LF at either end go). "_xHHHH_" escapes turn back
//   into their characters; of the writer's own escapes only "$amp" is turned back into "&", so
//   "&lt;" in a cell stays.
// - The document is read record by record (a record's tree at a time, so what a load holds follows
//   the largest record, not the file), first to measure the table, then to fill it: a table past the
//   native file's bounds (gridfile::FitsFileBounds) is refused with "Cannot read file " + name + ": a
//   table of <cols> x <rows> cells is more than a grid holds" before anything changes.
// - A load that goes ahead gives the file's table (ResetForLoad, GridTextFile.h).
//   With SaveFixedCells the names fill the empty cells of row 0. A store above row 0 is skipped.
// - "XML file not found", "XMLDOM Parsing error <code> on line <n>" (the parser's code and line),
//   "XMLDOM server component not found" (Exception); the grid is unchanged then.

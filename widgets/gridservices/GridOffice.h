#pragma once
// Office files of the grid: TAdvStringGrid's spreadsheet, document and database operations over the
// interfaces of OfficeFiles.h (no office program is needed or asked for).
//
// Rules a user can check:
// - GetXLSSheets lists the worksheets in order, a name with letters the code page lacks as the grid's
//   wide text. LoadFromXLSSheet reads the first sheet of that name ("Excel worksheet <name> not
//   found" otherwise), LoadFromXLS the sheet the workbook opens on. Sheet names compare as the
//   spreadsheet program compares them: without letter case, for every letter (Cyrillic, Greek, Ё
//   and ё included). What the file is decides the reader (.xlsx or .xls), not its name. A package
//   or compound file that stores a part twice is refused (programs differ in which copy they read).
// - The sheet's used range (the box of its cells) sets the grid: its columns and rows, plus the
//   fixed ones when SaveFixedCells is off (then the cells land right of and below them); the fixed
//   counts are kept where they fit. A one-cell range is that cell. Every cell of the range is stored
//   through LoadCell: empty ones as "", numbers as number texts, dates (also ISO 8601 date cells, and
//   in workbooks counting from 1904) as date texts, a number being a date where the workbook's own
//   code for its format shows one (whatever the format's id); error values are skipped; CellsChanged and
//   CellsLoaded follow, also when OnLoadCell ends the import. The sheet is never held beside the
//   grid: it is checked, then read again cell by cell into the grid. A range larger
//   than the native file holds (gridfile::FitsFileBounds) is refused before the grid changes with
//   "Cannot read file " + name + ": the sheet's used range ... is larger than a table holds (...)".
// - SaveToXLS writes a new workbook of the non-fixed cells (all with SaveFixedCells) from A1: SaveCell
//   texts byte for byte (control characters as the format escapes them); texts that classify as
//   numbers as numbers, texts that are exactly a date, date and time or time text as dates in the
//   grid's date format; merged cells as merged ranges holding their first cell's value; column
//   widths. A name ending in .xls gives an Excel 97-2003 workbook, any other an .xlsx.
//   SaveToXLSSheet adds the sheet to an existing workbook of either format (the file's content
//   decides), or replaces the first of that name, which keeps its name, place, visibility and
//   selection; every other sheet stays as it was, record for record, and putting the same grid again
//   does not grow the file. What belonged to the replaced sheet goes with it: in .xlsx its
//   relationships (notes, pictures, tables, links) and every part then named by none, in both
//   formats its print area, print titles, filter range and the like (an .xls keeps their names,
//   pointing nowhere: formulas name names by their place); names of the workbook stay. Its dates count as the workbook's do (from 1900 or from 1904; a date the
//   1904 system cannot show goes as its text); a missing file becomes a new workbook (counting from
//   1900) with that sheet. A name the spreadsheet program refuses (none, more than 31 characters, one
//   of []:*?/\, an apostrophe first or last, "History") is refused, as is a chart sheet of that name.
//   Past a format's bounds (.xls: 65,536 rows, 256 columns, 32,767 characters a cell) nothing is
//   written. A file named through a symbolic link is written where the link leads; the link stays.
// - A load that goes ahead gives the sheet's table (ResetForLoad, GridTextFile.h).
// - SaveToDOC writes a new document: the grid's caption as a paragraph when it has one, then a table of
//   every row and column with single borders, right and centred cells aligned so, line breaks kept,
//   merged blocks as merged cells. A .doc name gives rich text (which word processors open as a
//   document), any other a .docx. AppendToDoc puts the same after the paragraph holding the named
//   bookmark (in rich text its name spelt in \uN characters or in the code page's bytes), or at the
//   end of the body when no bookmark is named; a bookmark not there raises "Cannot Create file " +
//   name + ": the document has no bookmark " + bookmark, the file unchanged. In a .docx it rewrites
//   only the main part, a rich-text .doc is rewritten whole, and a binary .doc is refused unchanged.
// - LoadFromMDBSQL copies the tables the query names from the .mdb or .accdb file (read only) into an
//   SQLite database and runs the query there (joins, grouping, ordering by expressions, SQLite's
//   functions); the database library reads the file in a bounded child process (MdbCopy.h). Access's
//   TOP n [PERCENT] runs as LIMIT (PERCENT rounded up), with the rows tied with the last where an
//   ORDER BY ranks them; an Access date #...# (#yyyy-mm-dd#, #mm/dd/yyyy#, either with a time, a time
//   alone) compares with the file's dates as in Access, and a date written so that is none is
//   refused; & joins texts as in Access. Access's functions mean what they mean in Access
//   (MdbFunctions.h), and a text the query makes compares without letter case (MdbQueryText.h).
//   The query is a cell text: names and texts beyond the code page (a table "Umsätze", LIKE 'Océ%')
//   come as the grid's Unicode cells hold them. Numbers come as the platform writes them; dates of
//   the file's date columns, and what an expression makes of them (MIN, MAX, a date literal), as date
//   texts of their year; an OLE object as the kind it names ("Bitmap Image"). A file that is missing,
//   empty, too short or does not start like a database, and a catalog or queried table the library
//   could not read safely (MdbCheck.h), raise "Cannot read file " + name + ": " + the reason before
//   the library reads it, as does a reading past its bounds; a query refused raises "Cannot run the
//   query " + SQL + " on " + name + ": " + the reason (SQLite's message). The library's own messages
//   and page dumps never reach the terminal. LoadFromMDBTable reads "SELECT * FROM " + the table's
//   name quoted as the file lists it (spaces and all), unless it comes in [], "" or `` already. The
//   columns become the fields after the fixed columns, the last fixed row gets the field names, each
//   record a row from the first non-fixed one (empty values as ""); the grid grows as records come
//   and ends at the last one. A query that gives no record ends the grid at the titles (at one empty
//   row under them where the grid keeps one below its fixed rows, without FixedRowAlways). A load
//   that goes ahead gives the query's table (ResetForLoad, GridTextFile.h).
// - Every failure to write raises "Cannot Create file " + name + ": " + the reason. A put that was
//   killed part-way leaves its temporary beside the workbook; the next read or put of that workbook
//   removes every such one whose writer no longer runs (RemoveStaleAtomicTemporaries, AtomicFile.h).
// - The hourglass cursor shows while a spreadsheet or document operation runs and the previous
//   cursor comes back on every path.
#include "widgets/gridservices/OfficeFiles.h"

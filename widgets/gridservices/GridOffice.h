#pragma once
// Office files of the grid: TAdvStringGrid's spreadsheet, document and database operations over the
// interfaces of OfficeFiles.h (no office program is needed or asked for).
//
// Rules a user can check:
// - GetXLSSheets lists the worksheets in order. LoadFromXLSSheet reads the named sheet ("Excel
//   worksheet <name> not found" otherwise), LoadFromXLS the sheet the workbook opens on. What the
//   file is decides the reader (.xlsx or .xls), not its name.
// - The sheet's used range (the box of its cells) sets the grid: its columns and rows, plus the
//   fixed ones when SaveFixedCells is off (then the cells land right of and below them); the fixed
//   counts are kept where they fit. A one-cell range is that cell. Every cell of the range is stored
//   through LoadCell: empty ones as "", numbers as number texts, dates as date texts; error values are
//   skipped; CellsChanged and CellsLoaded follow, also when OnLoadCell ends the import. A range of more
//   cells than Limits().MaxCells is refused before the grid changes.
// - SaveToXLS writes a new workbook of the non-fixed cells (all with SaveFixedCells) from A1: SaveCell
//   texts byte for byte (control characters as the format escapes them), texts that classify as
//   numbers as numbers, texts that are exactly a date, date and time or time text as dates in a date
//   format, merged cells as merged ranges holding their first cell's value. SaveToXLSSheet adds the
//   sheet to an existing workbook, or replaces the one of that name, keeping every other part as it
//   was (there dates go as their texts and merges are not written); a missing file becomes a new
//   workbook with that sheet.
// - A load that goes ahead gives the sheet's table (ResetForLoad, GridTextFile.h).
// - SaveToDOC writes a new .docx: the grid's caption as a paragraph when it has one, then a table of
//   every row and column with single borders, right and centred cells aligned so, line breaks kept.
//   AppendToDoc puts the same after the paragraph holding the named bookmark, else at the end of the
//   body, and rewrites only the document's main part.
// - LoadFromMDBSQL runs the database library's SQL on a .mdb or .accdb file (read only). A file that
//   is missing, empty, too short or does not start like a database raises "Cannot read file " + name
//   + ": " + the reason before the library sees it; what it cannot run raises "Cannot run the query "
//   + SQL + " on " + name + ": " + its reason. The library's own messages never reach the terminal. LoadFromMDBTable reads
//   "SELECT * FROM " + table. The columns become the fields after the fixed columns, the last fixed row
//   gets the field names, each record a row from the first non-fixed one (empty values as ""); the grid
//   grows as records come and ends at the last one.
// - Legacy names (.xls, .doc) are not written: "Cannot write the legacy format, use .xlsx or .docx: "
//   + name. Every failure to write raises "Cannot Create file " + name + ": " + the reason.
// - The hourglass cursor shows while a spreadsheet or document operation runs and the previous
//   cursor comes back on every path.
#include "widgets/gridservices/OfficeFiles.h"

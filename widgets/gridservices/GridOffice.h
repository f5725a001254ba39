#pragma once
// Office files of the grid: TAdvStringGrid's spreadsheet, document and database operations over the
// interfaces of OfficeFiles.h (no office program is needed or asked for).
//
// Rules a user can check:
// - GetXLSSheets lists the worksheets in order. LoadFromXLSSheet reads the named sheet ("Excel
//   worksheet <name> not found" otherwise), LoadFromXLS the sheet the workbook opens on (.xls: the
//   first). What the file is decides the reader, not its name.
// - The sheet's used range (the box of its cells) sets the grid: its columns and rows, plus the
//   fixed ones when SaveFixedCells is off (then the cells land right of and below them); the fixed
//   counts are kept where they fit. A one-cell range is that cell. Every cell of the range is stored
//   through LoadCell: empty ones as "", numbers as number texts, dates as date texts; error values are
//   skipped. A range of more cells than Limits().MaxCells is refused before the grid changes.
// - SaveToXLS writes a new workbook of the non-fixed cells (all with SaveFixedCells) from A1: SaveCell
//   texts with CR removed, texts that classify as numbers as numbers. SaveToXLSSheet adds the sheet to
//   an existing workbook, or replaces the one of that name, keeping every other part as it was; a
//   missing file becomes a new workbook with that sheet.
// - Legacy names (.xls, .doc) are not written: "Cannot write the legacy format, use .xlsx or .docx: "
//   + name. Every failure to write raises "Cannot Create file " + name + ": " + the reason.
// - The hourglass cursor shows while a spreadsheet or document operation runs and the previous
//   cursor comes back on every path.
#include "widgets/gridservices/OfficeFiles.h"

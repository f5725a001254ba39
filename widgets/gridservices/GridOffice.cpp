#include "widgets/gridservices/GridOffice.h"

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/HourGlass.h"

std::unique_ptr<TStringList> TAdvStringGrid::GetXLSSheets(const AnsiString& FileName) {
  THourGlass wait;
  RemoveStaleAtomicTemporaries(FileName);
  auto reader = office::OpenSpreadsheet(FileName);
  auto list = std::make_unique<TStringList>();
  for (const AnsiString& name : reader->SheetNames()) list->Add(name);
  return list;
}

void TAdvStringGrid::LoadXLS(const AnsiString& FileName, const AnsiString& SheetName) {
  THourGlass wait;
  RemoveStaleAtomicTemporaries(FileName);
  auto reader = office::OpenSpreadsheet(FileName);
  LoadXLSFrom(*reader, SheetName);
}

void TAdvStringGrid::LoadXLSFrom(office::ISpreadsheetReader& Reader, const AnsiString& SheetName) {
  THourGlass wait;
  int index = Reader.ActiveSheet();
  if (!SheetName.empty()) {
    const std::vector<AnsiString> names = Reader.SheetNames();
    index = -1;
    for (std::size_t i = 0; i < names.size() && index < 0; ++i)
      if (office::SameSheetName(office::CellTextToUtf16(names[i]), office::CellTextToUtf16(SheetName))) index = static_cast<int>(i);
    if (index < 0) throw EAdvGridError("Excel worksheet " + SheetName + " not found");
  }
  const office::TSheet sheet = Reader.ReadSheet(index);
  const office::TCellRange range = office::ParseRangeAddress(sheet.Address);
  const int colOffset = FExportFixedCells ? 0 : FixedCols(), rowOffset = FExportFixedCells ? 0 : FixedRows();
  const int cols = range.LastCol - range.FirstCol + 1, rows = range.LastRow - range.FirstRow + 1;
  if (!gridfile::FitsFileBounds(static_cast<long long>(cols) + colOffset, static_cast<long long>(rows) + rowOffset))
    office::ReadFailure(Reader.FileName(), "the sheet's used range " + sheet.Address + " is larger than a table holds (" +
                                               IntToStr(gridfile::MaxFileCols) + " columns, " + IntToStr(gridfile::MaxFileRows) +
                                               " rows, " + IntToStr(office::Limits().MaxCells) + " cells)");
  TGridFileLoad::CheckIdle(this);
  ResetForLoad();
  const int fixedCols = FixedCols(), fixedRows = FixedRows();
  SetColCountEx(cols + colOffset);
  SetRowCountEx(rows + rowOffset);
  if (fixedCols < ColCount()) SetFixedColsEx(fixedCols);
  if (fixedRows < RowCount()) SetFixedRowsEx(fixedRows);
  // The grid hears of what was stored also when a store (OnLoadCell) ends the import.
  auto loaded = [&] {
    CellsChanged(TRect(0, 0, ColCount(), RowCount()));
    ClearUndoHistory();
    CellsLoaded();
  };
  // The cells come in the file's order, which is row by row in every workbook seen: each range cell
  // before the next one given is stored empty on the way, so every cell is stored once and in order
  // without the sheet being held. A cell given out of order overwrites what its place got.
  const long long total = static_cast<long long>(cols) * rows;
  long long next = 0;  // the first range cell, row by row, not stored yet
  auto store = [&](long long i, const office::TSheetValue* v) {
    if (v && v->Kind == office::TCellKind::Error) return;
    LoadCell(static_cast<int>(i % cols) + colOffset, static_cast<int>(i / cols) + rowOffset,
             v ? office::ValueText(*v) : AnsiString());
  };
  try {
    sheet.ForEach([&](int Row, int Col, const office::TSheetValue& v) {
      if (Row < range.FirstRow || Row > range.LastRow || Col < range.FirstCol || Col > range.LastCol) return;
      const long long i = static_cast<long long>(Row - range.FirstRow) * cols + (Col - range.FirstCol);
      for (; next < i; ++next) store(next, nullptr);
      store(i, &v);
      next = std::max(next, i + 1);
    });
    for (; next < total; ++next) store(next, nullptr);
  } catch (...) {
    loaded();
    throw;
  }
  loaded();
}

void TAdvStringGrid::SaveXLS(const AnsiString& FileName, const AnsiString& SheetName, bool) {
  THourGlass wait;
  // The workbook that is there decides the format a sheet goes into; a new one goes by its name.
  const bool legacy = !SheetName.empty() && FileExists(FileName) ? office::IsCompoundFile(FileName)
                                                                 : SameText(ExtractFileExt(FileName), ".xls");
  auto writer = legacy ? office::NewXlsWriter() : office::NewXlsxWriter();
  SaveXLSTo(*writer, FileName, SheetName);
}

void TAdvStringGrid::SaveXLSTo(office::ISpreadsheetWriter& Writer, const AnsiString& FileName,
                               const AnsiString& SheetName) {
  THourGlass wait;
  RemoveStaleAtomicTemporaries(FileName);
  // Without an office program there is never an active workbook: the cells go to a new one from row 1
  // (with a sheet name, into the workbook that is there).
  const bool into = !SheetName.empty() && FileExists(FileName);
  const int fc = FExportFixedCells ? 0 : FixedCols(), fr = FExportFixedCells ? 0 : FixedRows();
  office::TSheetData data;
  ExportNotification(esExportStart, -1);
  for (int r = fr; r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    std::vector<office::TSheetValue>& row = data.Rows.emplace_back();
    for (int c = fc; c < ColCount(); ++c) {
      const int rc = RemapCol(c);
      // A merged range is its first cell's value over the whole range.
      if (IsMergedNonBaseCell(rc, r)) {
        row.emplace_back();
        continue;
      }
      if (IsMergedCell(rc, r)) {
        const TPoint span = CellSpan(rc, r);
        const int col = c - fc + 1, line = r - fr + 1;
        data.Merges.push_back({col, line, std::min(col + span.X, ColCount() - fc), std::min(line + span.Y, RowCount() - fr)});
      }
      row.push_back(office::ValueOfText(SaveCell(rc, r)));
    }
  }
  for (int c = fc; c < ColCount(); ++c) data.ColumnWidths.push_back(ColWidths(c));
  Writer.Write(FileName, SheetName, into, 1, data);
  ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::SaveToDOCInt(const AnsiString& FileName, const AnsiString& BookmarkName, bool Append, bool) {
  THourGlass wait;
  // A .doc is written as rich text, which word processors open as a document.
  auto writer = SameText(ExtractFileExt(FileName), ".doc") ? office::NewRtfDocWriter() : office::NewDocxWriter();
  SaveToDOCWith(*writer, FileName, BookmarkName, Append);
}

void TAdvStringGrid::SaveToDOCWith(office::IDocumentWriter& Writer, const AnsiString& FileName,
                                   const AnsiString& BookmarkName, bool Append) {
  THourGlass wait;
  office::TDocTable table;
  table.Caption = GetText();
  TFont font;
  TBrush brush;
  for (int r = 0; r < RowCount(); ++r) {
    auto& row = table.Rows.emplace_back();
    for (int c = 0; c < ColCount(); ++c) {
      const int rc = RemapCol(c);
      // Merged cells as spans: the base cell covers its columns (and starts a vertical run); below it
      // the run continues under its first column; the other covered cells are left out.
      if (IsMergedNonBaseCell(rc, r)) {
        const TPoint base = BaseCell(rc, r);
        if (base.X == rc && base.Y < r)
          row.push_back({AnsiString(), office::TDocAlign::Left, CellSpan(base.X, base.Y).X + 1, office::TDocMerge::Continue});
        continue;
      }
      const TPoint span = CellSpan(rc, r);
      TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
      TAlignment ha = taLeftJustify;
      TVAlignment va = vtaTop;
      bool ww = false;
      TCellGradientDirection gd = GradientVertical;
      GetDefaultProps(rc, r, &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
      row.push_back({SaveCell(rc, r),
                     ha == taRightJustify ? office::TDocAlign::Right
                     : ha == taCenter     ? office::TDocAlign::Center
                                          : office::TDocAlign::Left,
                     std::max(0, span.X) + 1, span.Y > 0 ? office::TDocMerge::Restart : office::TDocMerge::None});
    }
  }
  if (Append)
    Writer.Append(FileName, BookmarkName, table);
  else
    Writer.Create(FileName, table);
}

void TAdvStringGrid::LoadFromMDBSQL(const AnsiString& FileName, const AnsiString& SQL) {
  auto source = office::OpenDatabaseQuery(FileName, SQL);
  LoadFromRecordSource(*source);
}

void TAdvStringGrid::LoadFromMDBTable(const AnsiString& FileName, const AnsiString& TableName) {
  // The name as the file lists it (spaces, quotes and all), unless it comes quoted already.
  std::string name = office::CellTextToUtf8(TableName);
  const bool quoted = name.size() >= 2 && ((name.front() == '[' && name.back() == ']') ||
                                           ((name.front() == '"' || name.front() == '`') && name.back() == name.front()));
  if (!quoted) name = AnsiQuotedStr(name, '"');
  LoadFromMDBSQL(FileName, office::CellTextFromUtf8("SELECT * FROM " + name));
}

void TAdvStringGrid::LoadFromRecordSource(office::IRecordSource& Source) {
  // Every record is read before the grid changes: a source failing half-way leaves it as it was.
  const std::vector<AnsiString> names = Source.FieldNames();
  const int n = static_cast<int>(names.size());
  if (FixedCols() + n > gridfile::MaxFileCols) throw EAdvGridError("Too many fields: " + IntToStr(n));
  std::vector<std::vector<AnsiString>> records;
  const int count = Source.RecordCount();
  if (count > 0 && FixedRows() + count <= gridfile::MaxFileRows) records.reserve(static_cast<std::size_t>(count));
  for (std::vector<AnsiString> values; Source.Next(values);) {
    if (FixedRows() + static_cast<long long>(records.size()) >= gridfile::MaxFileRows ||
        static_cast<long long>(records.size() + 1) * std::max(n, 1) > office::Limits().MaxCells)
      throw EAdvGridError("Too many records: more than " + IntToStr(static_cast<int>(records.size())));
    values.resize(static_cast<std::size_t>(n));
    records.push_back(std::move(values));
  }
  TGridFileLoad::CheckIdle(this);
  ResetForLoad();
  SetColCountEx(FixedCols() + n);
  // With FixedRowAlways the fixed rows asked for stay fixed even when no row follows them.
  const int fixedRows = FFixedRowAlways ? std::max(FixedRows(), FRequestedFixedRows) : FixedRows();
  if (fixedRows > 0)
    for (int i = 0; i < n; ++i) SetCellEx(FixedCols() + i, fixedRows - 1, names[static_cast<std::size_t>(i)]);
  // A source that knew its count sized the grid for it; one that did not, for what it gave. With no
  // record the grid ends at the titles, or at one empty row under them where it keeps a row below its
  // fixed ones: none of the old cells stays under the new titles.
  const int given = static_cast<int>(records.size());
  const int rows = std::max(count > 0 && fixedRows + count <= gridfile::MaxFileRows ? count : given, given);
  SetRowCountEx(fixedRows + (rows > 0 || (FFixedRowAlways && fixedRows > 0) ? rows : 1));
  const std::vector<AnsiString> none(static_cast<std::size_t>(n));
  for (int r = 0; fixedRows + r < RowCount(); ++r) {
    const std::vector<AnsiString>& values = r < given ? records[static_cast<std::size_t>(r)] : none;
    for (int i = 0; i < n; ++i) LoadCell(FixedCols() + i, fixedRows + r, values[static_cast<std::size_t>(i)]);
  }
  ClearUndoHistory();
  CellsLoaded();
}

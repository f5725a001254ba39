// The .xlsx writer: a new workbook through libxlsxwriter, written beside the target and renamed over
// it; a sheet put into an existing workbook at zip level (XlsxPut.cpp).
#include <xlsxwriter.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// StartRow counts from 1, so the last row used is StartRow - 1 + the row count: 1048575 rows from
// row 2 end exactly at 1048576 and pass. The widest row sets the column count.
void CheckLimits(const AnsiString& FileName, int StartRow, const TSheetData& Data) {
  std::size_t cols = 0;
  for (const auto& r : Data.Rows) cols = std::max(cols, r.size());
  if (static_cast<std::size_t>(StartRow) - 1 + Data.Rows.size() > 1048576 || cols > 16384)
    WriteFailure(FileName, "a worksheet holds at most 1048576 rows and 16384 columns");
}

// Keeps no fields, so one Write leaves nothing behind for the next. Limits and sheet name are
// checked before either path is taken.
class TXlsxWriter : public ISpreadsheetWriter {
 public:
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const TSheetData& Data) override {
    CheckLimits(FileName, StartRow, Data);
    // XML holds no control characters, in a name nor escaped.
    const std::u16string name = CellTextToUtf16(SheetName);
    if (!SheetName.empty() && (!SheetNameAllowed(name) || std::any_of(name.begin(), name.end(), [](char16_t c) { return c < 0x20; })))
      WriteFailure(FileName, "the sheet name is not one Excel allows");
    if (IntoExisting)
      PutXlsxSheet(FileName, SheetName, StartRow, Data);
    else
      WriteNew(FileName, SheetName, StartRow, Data);
  }

 private:
  void WriteNew(const AnsiString& FileName, const AnsiString& SheetName, int StartRow, const TSheetData& Data);
};

// The first failure stays in err and turns the later steps into no-ops, yet control still reaches
// workbook_close, which frees the workbook.
void TXlsxWriter::WriteNew(const AnsiString& FileName, const AnsiString& SheetName, int StartRow,
                           const TSheetData& Data) {
  const auto& Rows = Data.Rows;
  // Through a symbolic link the file it names is replaced, and the link stays.
  const std::string target = WrittenOsPath(OsPath(FileName));
  // In the target's own directory, so the rename stays within one file system; the process id
  // keeps two processes apart.
  const std::string temp = target + ".~" + std::to_string(getpid());
  lxw_workbook_options options{};
  // Merges touch rows far ahead of the cell loop, and in constant-memory mode a row is flushed
  // once a later one is begun.
  options.constant_memory = LXW_FALSE;
  lxw_workbook* wb = workbook_new_opt(temp.c_str(), &options);
  if (!wb) WriteFailure(FileName, "the workbook cannot be made");
  lxw_error err = LXW_NO_ERROR;
  const std::string name = CellTextToUtf8(SheetName);
  if (!name.empty()) err = workbook_validate_sheet_name(wb, name.c_str());
  // With a null name the library picks its default one.
  lxw_worksheet* ws = err ? nullptr : workbook_add_worksheet(wb, name.empty() ? nullptr : name.c_str());
  // A null sheet brings no error code of its own; without one here the result would be renamed
  // over the target.
  if (!ws && !err) err = LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED;
  lxw_format* dates[3] = {};
  for (int i = 0; ws && i < 3; ++i) {
    dates[i] = workbook_add_format(wb);
    format_set_num_format(dates[i], kDateFormatCodes[i]);
  }
  for (std::size_t c = 0; ws && !err && c < Data.ColumnWidths.size(); ++c) {
    lxw_row_col_options hidden{};
    // A width of 0 or less hides the column. The clamp below matters because -1 cast to unsigned
    // would be 4294967295 pixels.
    hidden.hidden = Data.ColumnWidths[c] <= 0;
    err = worksheet_set_column_pixels_opt(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                          static_cast<std::uint32_t>(std::max(0, Data.ColumnWidths[c])), nullptr, &hidden);
  }
  // From a row index within the data to the library's zero-based row: with StartRow 3, index 0
  // gives 2. Merge rows count from 1 within the data, hence the extra - 1; columns are not
  // shifted.
  const auto rowOf = [&](int r) { return static_cast<lxw_row_t>(StartRow - 1 + r); };
  // Merging first: the library writes an empty text into the range, which the cells then overwrite.
  for (std::size_t i = 0; ws && !err && i < Data.Merges.size(); ++i) {
    const TCellRange& m = Data.Merges[i];
    // The library refuses a range of a single cell, and that error fails the whole write.
    err = worksheet_merge_range(ws, rowOf(m.FirstRow - 1), static_cast<lxw_col_t>(m.FirstCol - 1), rowOf(m.LastRow - 1),
                                static_cast<lxw_col_t>(m.LastCol - 1), "", nullptr);
  }
  for (std::size_t r = 0; ws && !err && r < Rows.size(); ++r) {
    const auto row = rowOf(static_cast<int>(r));
    for (std::size_t c = 0; !err && c < Rows[r].size(); ++c) {
      const TSheetValue& v = Rows[r][c];
      const auto col = static_cast<lxw_col_t>(c);
      if (v.Kind == TCellKind::Number) {
        err = worksheet_write_number(ws, row, col, v.Number, nullptr);
      } else if (v.Kind == TCellKind::Date) {
        // A date is stored as a plain serial number; only the format makes it show as a date.
        err = worksheet_write_number(ws, row, col, DateTimeToSerial(v.Number), dates[DateFormatOf(v.Number)]);
      } else if (!v.Text.empty()) {
        // The library escapes control characters itself, not an underscore that would read as one.
        err = worksheet_write_string(ws, row, col, EncodeHexEscapes(CellTextToUtf8(v.Text), false).c_str(), nullptr);
      }
    }
  }
  // Closing is what writes the file, so its own error counts too, unless an earlier one is already
  // held.
  const lxw_error closed = workbook_close(wb);
  if (!err) err = closed;
  // Until this rename the target is untouched.
  if (!err && std::rename(temp.c_str(), target.c_str()) != 0) {
    std::remove(temp.c_str());
    WriteFailure(FileName, "the file cannot be replaced");
  }
  if (err) {
    std::remove(temp.c_str());
    WriteFailure(FileName, lxw_strerror(err));
  }
}

}  // namespace

std::unique_ptr<ISpreadsheetWriter> NewXlsxWriter() { return std::make_unique<TXlsxWriter>(); }

}  // namespace office

// The .xls reader (Excel 97-2003 compound files) through libfreexl. The library does not report
// the active sheet, so the first one stands for it; it hands dates over as ISO texts.
#include <freexl.h>

#include <cstdio>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS"; false for anything else.
bool IsoToDateTime(const char* s, double& value) {
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  char tail = 0;
  TDateTime date = 0, time = 0;
  if (std::sscanf(s, "%4u-%2u-%2u %2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &se, &tail) == 6)
    return TryEncodeDate(Word(y), Word(mo), Word(d), date) && TryEncodeTime(Word(h), Word(mi), Word(se), 0, time) &&
           (value = date + time, true);
  if (std::sscanf(s, "%4u-%2u-%2u%c", &y, &mo, &d, &tail) == 3) return TryEncodeDate(Word(y), Word(mo), Word(d), value);
  if (std::sscanf(s, "%2u:%2u:%2u%c", &h, &mi, &se, &tail) == 3) return TryEncodeTime(Word(h), Word(mi), Word(se), 0, value);
  return false;
}

class TXlsReader : public ISpreadsheetReader {
 public:
  explicit TXlsReader(const AnsiString& FileName) : FFileName(FileName) {
    if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
    const int rc = freexl_open(OsPath(FileName).c_str(), &FHandle);
    if (rc != FREEXL_OK) {
      if (FHandle) freexl_close(FHandle);
      FHandle = nullptr;
      ReadFailure(FileName, "not a readable Excel 97-2003 workbook (error " + IntToStr(rc) + ")");
    }
    unsigned int count = 0;
    if (freexl_get_info(FHandle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) Fail("the workbook has no worksheet");
    for (unsigned int i = 0; i < count && i < 65536; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(FHandle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name)
        Fail("a worksheet has no name");
      FNames.push_back(Utf8ToAnsi(name));
    }
  }
  ~TXlsReader() override {
    if (FHandle) freexl_close(FHandle);
  }
  TXlsReader(const TXlsReader&) = delete;
  TXlsReader& operator=(const TXlsReader&) = delete;

  std::vector<AnsiString> SheetNames() override { return FNames; }
  int ActiveSheet() override { return 0; }

  TSheet ReadSheet(int Index) override {
    TSheet sheet;
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_select_active_worksheet(FHandle, static_cast<unsigned short>(Index)) != FREEXL_OK ||
        freexl_worksheet_dimensions(FHandle, &rows, &cols) != FREEXL_OK)
      Fail("the worksheet cannot be read");
    if (static_cast<std::int64_t>(rows) * cols > Limits().MaxCells)
      Fail("the sheet holds more than " + IntToStr(Limits().MaxCells) + " cells");
    for (unsigned int r = 0; r < rows; ++r) {
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue cell{};
        if (freexl_get_cell_value(FHandle, r, c, &cell) != FREEXL_OK) Fail("a cell cannot be read");
        const int row = static_cast<int>(r) + 1, col = c + 1;
        switch (cell.type) {
          case FREEXL_CELL_INT:
            sheet.Put(row, col, TSheetValue::OfNumber(cell.value.int_value));
            break;
          case FREEXL_CELL_DOUBLE:
            sheet.Put(row, col, TSheetValue::OfNumber(cell.value.double_value));
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (cell.value.text_value) sheet.Put(row, col, TSheetValue::OfText(Utf8ToAnsi(cell.value.text_value)));
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            double v = 0;
            if (cell.value.text_value && IsoToDateTime(cell.value.text_value, v))
              sheet.Put(row, col, TSheetValue::OfDate(v));
            else if (cell.value.text_value)
              sheet.Put(row, col, TSheetValue::OfText(Utf8ToAnsi(cell.value.text_value)));
            break;
          }
          default:
            break;
        }
      }
    }
    sheet.Address = sheet.BoxAddress();
    return sheet;
  }

 private:
  [[noreturn]] void Fail(const AnsiString& Reason) const { ReadFailure(FFileName, Reason); }
  AnsiString FFileName;
  const void* FHandle = nullptr;
  std::vector<AnsiString> FNames;
};

}  // namespace

std::unique_ptr<ISpreadsheetReader> OpenXls(const AnsiString& FileName) { return std::make_unique<TXlsReader>(FileName); }

std::unique_ptr<ISpreadsheetReader> OpenSpreadsheet(const AnsiString& FileName) {
  if (!FileExists(FileName)) ReadFailure(FileName, "the file does not exist");
  char head[8] = {};
  if (FILE* f = std::fopen(OsPath(FileName).c_str(), "rb")) {
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n == 8 && std::string_view(head, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
      return OpenXls(FileName);
    if (n >= 4 && std::string_view(head, 4) == std::string_view("PK\x03\x04", 4)) return OpenXlsx(FileName);
  } else {
    ReadFailure(FileName, "the file cannot be opened");
  }
  ReadFailure(FileName, "not an Excel workbook (.xlsx or .xls)");
}

}  // namespace office

#pragma once
// Workbooks of other writers that the office tests read and put sheets into
// (golden/WorkbooksOfOtherWriters.md, golden/ForeignWorkbooks.sh), and the sheet they put.
#include <memory>
#include <string>

#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"

namespace gridtest {

inline const char* const kOtherWriters[] = {
    "xlsx-1904-excel2013-date1904-true.xlsx",
    "xlsx-put-local-central-utf8-flag-64450.xlsx",
    "xlsx-put-local-central-utf8-flag-bug62181.xlsx",
    "xls-short-last-sector-47251.xls",
    "xls-short-last-sector-53984.xls",
    "xls-biff8-stream-Book-6087-rows.xls",
    "xls-biff8-stream-BOOK-empty.xls",
    "xls-sst-empty-continue.xls",
    "xls-format-string-short-made.xls",
    "xls-formula-text-continue-1byte-piece.xls",
    "xls-formula-record-0x0406-made.xls",
    "LibreOffice.xlsx",
    "LibreOffice.xls",
    "Gnumeric.xlsx",
    "Gnumeric.xls",
    "Gnumeric1904.xlsx",
    "Gnumeric1904.xls",
    "xls-ministream-root-size-not-64.xls",
    "xls-label-empty-text-no-option-byte.xls",
    "xls-1904-day-zero.xls",
    "xlsx-empty-styles-part.xlsx",
    "xlsx-cell-styles-past-list.xlsx",
    "xlsx-shared-strings-part-name-case.xlsx",
};

inline bool IsXlsName(const std::string& File) { return File.size() > 4 && File.compare(File.size() - 4, 4, ".xls") == 0; }

// The sheet put into them: a text, a date, a number and a date with a time (15.03.2026 reads
// 1,462 days off where a workbook's date system is taken wrong).
inline std::unique_ptr<TAdvStringGrid> OtherWritersGrid() {
  auto g = NewGrid(4, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "наш"_a);
  g->SetCellEx(1, 0, "15.03.2026");
  g->SetCellEx(2, 0, "1,5");
  g->SetCellEx(3, 0, "15.03.2026 12:30:00");
  return g;
}

}  // namespace gridtest

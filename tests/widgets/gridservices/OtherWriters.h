#pragma once
// Workbooks of other writers that the office tests read and put sheets into
// (golden/WorkbooksOfOtherWriters.md, golden/ForeignWorkbooks.sh), the sheet they put, and the
// dump of a workbook's cells as xlrd or openpyxl read it and as our reader does.
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"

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
    "xlsx-shared-string-cell-without-index.xlsx",
    "xlsx-no-styles-part-tealeg.xlsx",
    "xlsx-no-styles-part-inline-cdata.xlsx",
    "xlsx-styles-part-root-only.xlsx",
    "xlsx-styles-utf16-windows-phone.xlsx",
    "xlsx-conditional-format-number-format-14.xlsx",
    "xlsx-content-types-of-parts-not-there.xlsx",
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

// Every cell of every sheet, a line each, "sheet!A1 kind:value" in row order: t text (empty ones left
// out, as the grid shows them; CR and LF as \r and \n), n number, d date ("yyyy-mm-dd hh:mm:ss", a time of no day without its
// date), b boolean, e error; a long text as its length and letters. A package ends in whether it
// passes unzip's test and Python's CRC check of every entry, and how many parts its content types
// name more than once ("unzip 0 zipfile None types twice 0"). Part names
// are found in any letter case, as the package format has it (Python's zip module compares them
// exactly). A serial below 1 of a workbook counting from 1904 is its first day where the format
// shows a day (xlrd gives every one so, openpyxl none).
inline const std::string kTheirCells =
    "import datetime, os, re, sys, warnings, zipfile\n"
    "warnings.simplefilter('ignore')\n"
    "exact = zipfile.ZipFile.getinfo\n"
    "def getinfo(self, name):\n"
    "    try: return exact(self, name)\n"
    "    except KeyError:\n"
    "        for i in self.infolist():\n"
    "            if i.filename.lower() == name.lower(): return i\n"
    "        raise\n"
    "zipfile.ZipFile.getinfo = getinfo\n"
    "def shows_day(code):\n"
    "    code = re.sub(r'\"[^\"]*\"|\\\\.|_.|\\*.|\\[[^]]*\\]|(?i:am/pm|a/p)', '', code.split(';')[0]).lower()\n"
    "    code = re.sub(r'(h[^a-z]*)m+|m+([^a-z]*s)', r'\\1\\2', code)\n"
    "    return re.search('[dmy]', code) is not None\n"
    "def shown(t):\n"
    "    t = t if len(t) < 40 else '%d x %s' % (len(t), ''.join(sorted(set(t))))\n"
    "    return t.replace('\\r', '\\\\r').replace('\\n', '\\\\n')\n"
    "def col(c):\n"
    "    s = ''\n"
    "    while True:\n"
    "        s, c = chr(65 + c % 26) + s, c // 26 - 1\n"
    "        if c < 0: return s\n"
    "def date(v):\n"
    "    if isinstance(v, datetime.time): return 'd:' + v.strftime('%H:%M:%S')\n"
    "    return 'd:' + v.strftime('%Y-%m-%d %H:%M:%S')\n"
    "def line(sheet, r, c, v):\n"
    "    if v is not None: print('%s!%s%d %s' % (sheet, col(c), r + 1, v))\n"
    "def dump(f):\n"
    "    if f.endswith('.xls'):\n"
    "        import xlrd\n"
    "        b = xlrd.open_workbook(f, logfile=open(os.devnull, 'w'), formatting_info=True)\n"
    "        for s in b.sheets():\n"
    "            for r in range(s.nrows):\n"
    "                for c in range(s.ncols):\n"
    "                    x = s.cell(r, c)\n"
    "                    if x.ctype == xlrd.XL_CELL_TEXT: v = 't:' + shown(x.value) if x.value else None\n"
    "                    elif x.ctype == xlrd.XL_CELL_NUMBER: v = 'n:%.15g' % x.value\n"
    "                    elif x.ctype == xlrd.XL_CELL_DATE:\n"
    "                        d = xlrd.xldate_as_datetime(x.value, b.datemode)\n"
    "                        code = b.format_map[b.xf_list[x.xf_index].format_key].format_str\n"
    "                        v = date(d.time() if x.value < 1 and not (b.datemode and shows_day(code)) else d)\n"
    "                    elif x.ctype == xlrd.XL_CELL_BOOLEAN: v = 'b:%d' % x.value\n"
    "                    elif x.ctype == xlrd.XL_CELL_ERROR: v = 'e'\n"
    "                    else: v = None\n"
    "                    line(s.name, r, c, v)\n"
    "    else:\n"
    "        import openpyxl\n"
    "        book = openpyxl.load_workbook(f, read_only=True, data_only=True)\n"
    "        for s in book:\n"
    "            s.reset_dimensions()  # the cells, not the box a sheet says it has\n"
    "            for r, row in enumerate(s.iter_rows()):\n"
    "                for x in row:\n"
    "                    if x.value is None or not hasattr(x, 'column'): continue\n"
    "                    v = x.value\n"
    "                    if x.data_type == 'e': v = 'e'\n"
    "                    elif isinstance(v, bool): v = 'b:%d' % v\n"
    "                    elif isinstance(v, datetime.time) and book.epoch.year == 1904 and shows_day(x.number_format):\n"
    "                        v = date(datetime.datetime.combine(book.epoch.date(), v))\n"
    "                    elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)): v = date(v)\n"
    "                    elif isinstance(v, (int, float)): v = 'n:%.15g' % v\n"
    "                    else: v = 't:' + shown(v) if v else None\n"
    "                    line(s.title, x.row - 1, x.column - 1, v)\n"
    "        import subprocess, zipfile\n"
    "        t = subprocess.run(['unzip', '-t', '-q', f], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)\n"
    "        import xml.etree.ElementTree as ET\n"
    "        types = ET.fromstring(zipfile.ZipFile(f).read('[Content_Types].xml'))\n"
    "        named = [o.get('PartName', '').lower() for o in types if o.tag.endswith('Override')]\n"
    "        print('unzip', t.returncode, 'zipfile', zipfile.ZipFile(f).testzip(), 'types twice', len(named) - len(set(named)))\n"
    "for f in sys.argv[1:]:\n"
    "    if len(sys.argv) > 2: print('== ' + f)\n"
    "    dump(f)\n";

// The dumps of several workbooks from one run of Python (its start and the readers' import cost more
// than reading most workbooks), in the order given.
inline std::vector<std::string> TheirCellsOfEach(const TempFolder& tmp, const std::vector<AnsiString>& Files) {
  if (Files.size() == 1) return {Python(tmp, kTheirCells, Files)};
  const std::string all = Python(tmp, kTheirCells, Files);
  // Each dump follows a line "== <file>".
  std::vector<std::size_t> starts, ends;
  for (std::size_t i = 0, at = 0; i < Files.size(); ++i) {
    const std::string head = "== " + AnsiToUtf8(Files[i]) + "\n";
    at = all.compare(at, head.size(), head) == 0 ? at : all.find("\n" + head, at);
    if (at == std::string::npos) {
      ADD_FAILURE() << "Python dumped no " << AnsiToUtf8(Files[i]) << ":\n" << all.substr(0, 4000);
      return std::vector<std::string>(Files.size());
    }
    if (i > 0) ends.push_back(all[at] == '\n' ? at + 1 : at);
    at = all.find('\n', at + 1) + 1;
    starts.push_back(at);
  }
  ends.push_back(all.size());
  std::vector<std::string> out;
  for (std::size_t i = 0; i < Files.size(); ++i) out.push_back(all.substr(starts[i], ends[i] - starts[i]));
  return out;
}

inline std::string DateShown(double Value) {
  Word y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  char buf[40];
  if (std::floor(Value) == 0)
    std::snprintf(buf, sizeof buf, "d:%02u:%02u:%02u", h, mi, s);
  else
    std::snprintf(buf, sizeof buf, "d:%04u-%02u-%02u %02u:%02u:%02u", y, mo, d, h, mi, s);
  return buf;
}

// The same as our reader reads the workbook.
inline std::string OurCells(const AnsiString& File) {
  using office::TCellKind;
  std::string out;
  auto reader = office::OpenSpreadsheet(File);
  const std::vector<AnsiString> names = reader->SheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::map<std::pair<int, int>, std::string> cells;
    reader->ReadSheet(static_cast<int>(i)).ForEach([&](int r, int c, const office::TSheetValue& v) {
      std::string shown;
      switch (v.Kind) {
        case TCellKind::Empty: return;
        case TCellKind::Text:
          if (v.Text.empty()) return;
          shown = "t:" + Shown(office::CellTextToUtf16(v.Text));
          for (std::size_t at = 0; (at = shown.find_first_of("\r\n", at)) != std::string::npos; at += 2)
            shown.replace(at, 1, shown[at] == '\r' ? "\\r" : "\\n");
          break;
        case TCellKind::Number: shown = "n:" + NumberShown(v.Number); break;
        case TCellKind::Date: shown = DateShown(v.Number); break;
        case TCellKind::Boolean: shown = v.Number != 0 ? "b:1" : "b:0"; break;
        case TCellKind::Error: shown = "e"; break;
      }
      cells[{r, c}] = office::CellTextToUtf8(names[i]) + "!" + AnsiToUtf8(office::ColumnLetters(c)) + std::to_string(r) + " " + shown;
    });
    for (const auto& [at, cell] : cells) out += cell + "\n";
  }
  return out;
}

}  // namespace gridtest

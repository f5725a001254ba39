// Workbooks of other writers (golden/WorkbooksOfOtherWriters.md): Excel 2013's 1904 workbook whose
// extension list carries a workbookPr of its own, .xls files whose compound file ends in a short
// sector or whose root entry counts its last mini sector out, BIFF8 workbooks in a stream named
// "Book", string lists and formula texts continued by a record that holds only its option byte, a
// number format whose text is shorter than its count, empty LABEL texts without their option byte,
// formula records of the older numbers, the 1904 system's first day in a date format, packages whose
// entries carry data descriptors and the UTF-8 flag, whose styles part lists nothing, whose numbers
// name cell styles past the list, whose relationships name a part in another letter case; beside
// them the workbooks LibreOffice and gnumeric saved (golden/ForeignWorkbooks.sh).
// Each reads cell for cell as xlrd or openpyxl reads it; a sheet put into each (added, and in place
// of its last sheet) reads back so by them, every other sheet as it was and our dates right; and
// every package a put writes passes unzip's test and Python's CRC check.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "tests/widgets/gridservices/OtherWriters.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace gridtest;

// Every cell of every sheet, a line each, "sheet!A1 kind:value" in row order: t text (empty ones left
// out, as the grid shows them; CR and LF as \r and \n), n number, d date ("yyyy-mm-dd hh:mm:ss", a time of no day without its
// date), b boolean, e error; a long text as its length and letters. A package ends in whether it
// passes unzip's test and Python's CRC check of every entry ("unzip 0 zipfile None"). Part names
// are found in any letter case, as the package format has it (Python's zip module compares them
// exactly). A serial below 1 of a workbook counting from 1904 is its first day where the format
// shows a day (xlrd gives every one so, openpyxl none).
const std::string kTheirCells =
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
    "f = sys.argv[1]\n"
    "if f.endswith('.xls'):\n"
    "    import xlrd\n"
    "    b = xlrd.open_workbook(f, logfile=open(os.devnull, 'w'), formatting_info=True)\n"
    "    for s in b.sheets():\n"
    "        for r in range(s.nrows):\n"
    "            for c in range(s.ncols):\n"
    "                x = s.cell(r, c)\n"
    "                if x.ctype == xlrd.XL_CELL_TEXT: v = 't:' + shown(x.value) if x.value else None\n"
    "                elif x.ctype == xlrd.XL_CELL_NUMBER: v = 'n:%.15g' % x.value\n"
    "                elif x.ctype == xlrd.XL_CELL_DATE:\n"
    "                    d = xlrd.xldate_as_datetime(x.value, b.datemode)\n"
    "                    code = b.format_map[b.xf_list[x.xf_index].format_key].format_str\n"
    "                    v = date(d.time() if x.value < 1 and not (b.datemode and shows_day(code)) else d)\n"
    "                elif x.ctype == xlrd.XL_CELL_BOOLEAN: v = 'b:%d' % x.value\n"
    "                elif x.ctype == xlrd.XL_CELL_ERROR: v = 'e'\n"
    "                else: v = None\n"
    "                line(s.name, r, c, v)\n"
    "else:\n"
    "    import openpyxl\n"
    "    book = openpyxl.load_workbook(f, read_only=True, data_only=True)\n"
    "    for s in book:\n"
    "        s.reset_dimensions()  # the cells, not the box a sheet says it has\n"
    "        for r, row in enumerate(s.iter_rows()):\n"
    "            for x in row:\n"
    "                if x.value is None or not hasattr(x, 'column'): continue\n"
    "                v = x.value\n"
    "                if x.data_type == 'e': v = 'e'\n"
    "                elif isinstance(v, bool): v = 'b:%d' % v\n"
    "                elif isinstance(v, datetime.time) and book.epoch.year == 1904 and shows_day(x.number_format):\n"
    "                    v = date(datetime.datetime.combine(book.epoch.date(), v))\n"
    "                elif isinstance(v, (datetime.datetime, datetime.date, datetime.time)): v = date(v)\n"
    "                elif isinstance(v, (int, float)): v = 'n:%.15g' % v\n"
    "                else: v = 't:' + shown(v) if v else None\n"
    "                line(s.title, x.row - 1, x.column - 1, v)\n"
    "    import subprocess, zipfile\n"
    "    t = subprocess.run(['unzip', '-t', '-q', f], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)\n"
    "    print('unzip', t.returncode, 'zipfile', zipfile.ZipFile(f).testzip())\n";

std::string DateShown(double Value) {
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
std::string OurCells(const AnsiString& File) {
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

// The lines of a dump but those of one sheet.
std::string WithoutSheet(const std::string& Dump, const std::string& Sheet) {
  std::string out;
  for (std::size_t at = 0, end; (end = Dump.find('\n', at)) != std::string::npos; at = end + 1)
    if (Dump.compare(at, Sheet.size() + 1, Sheet + "!") != 0) out += Dump.substr(at, end + 1 - at);
  return out;
}

// The name of a workbook's last sheet, as UTF-8.
std::string LastSheet(const AnsiString& File) { return office::CellTextToUtf8(office::OpenSpreadsheet(File)->SheetNames().back()); }

// What our reader reads as the dump shows it, a package with the zip checks' line that the reader
// has no part in.
std::string OurCells(const AnsiString& File, const std::string& Theirs) {
  std::string ours;
  EXPECT_EQ(Message([&] { ours = OurCells(File); }), "no error");
  const std::size_t checks = Theirs.rfind("unzip ");
  return checks == std::string::npos ? ours : ours + Theirs.substr(checks);
}

const std::string kZipChecked = "unzip 0 zipfile None\n";

// Our sheet as the dumps show it, under a name.
std::string OurSheet(const std::string& Name) {
  return Name + "!A1 t:наш\n" + Name + "!B1 d:2026-03-15 00:00:00\n" + Name + "!C1 n:1.5\n" + Name + "!D1 d:2026-03-15 12:30:00\n";
}

// One workbook of the table a test.
class WorkbooksOfOtherWriters : public RussianFormats, public ::testing::WithParamInterface<const char*> {
 protected:
  TempFolder tmp_;
};

// Read cell for cell as xlrd or openpyxl reads it; then a sheet put into it, as a new sheet and in
// place of its last one: xlrd or openpyxl read every other sheet as before and ours with our dates
// (in the workbooks counting from 1904 too), our reader reads what they read, and each package put
// passes the zip checks.
TEST_P(WorkbooksOfOtherWriters, ReadAsTheyReadItAndSheetsPutReadBack) {
  const AnsiString file = GoldenCopy(tmp_, GetParam());
  const bool package = !IsXlsName(GetParam());
  const std::string before = Python(tmp_, kTheirCells, {file});
  const std::string ours = OurCells(file, before);
  EXPECT_TRUE(BytesEqual(ours, before));
  const std::string cells = package ? before.substr(0, before.rfind("unzip ")) : before;
  const std::string checks = package ? kZipChecked : std::string();

  const std::string last = LastSheet(file);
  auto grid = OtherWritersGrid();
  EXPECT_EQ(Message([&] { grid->SaveToXLSSheet(file, "Наш"_a); }), "no error");
  const std::string added = Python(tmp_, kTheirCells, {file}), expectAdded = cells + OurSheet("Наш") + checks;
  EXPECT_TRUE(BytesEqual(added, expectAdded));
  const std::string back = OurCells(file, added);
  EXPECT_TRUE(BytesEqual(back, added));

  EXPECT_EQ(Message([&] { grid->SaveToXLSSheet(file, office::CellTextFromUtf8(last)); }), "no error");
  const std::string replaced = Python(tmp_, kTheirCells, {file});
  const std::string expectReplaced = WithoutSheet(cells, last) + OurSheet(last) + OurSheet("Наш") + checks;
  EXPECT_TRUE(BytesEqual(replaced, expectReplaced));
}

INSTANTIATE_TEST_SUITE_P(Genuine, WorkbooksOfOtherWriters, ::testing::ValuesIn(kOtherWriters),
                         [](const ::testing::TestParamInfo<const char*>& Info) {
                           std::string name = Info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// What a few of them hold, as other readers saw it: the 1904 workbooks' dates (the first day of the
// system too), the last rows of the workbooks in a stream named "Book", of one whose last sector is
// short and of the price list whose strings part is named in another letter case (LibreOffice's
// 3,882 rows), the last cell of the one whose root entry cuts its mini stream short, the formula
// results stored in 0x0406 records, and a text of 9,999 letters continued by a record of its option
// byte alone.
TEST(WorkbooksOfOtherWritersHold, WhatTheReadersOfTheIssueSaw) {
  TempFolder tmp;
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"xlsx-1904-excel2013-date1904-true.xlsx", "Sheet1!M12 d:2023-09-01 00:00:00\n"},
      {"xls-biff8-stream-Book-6087-rows.xls", "Worksheet!A6087 "},
      {"xls-formula-record-0x0406-made.xls", "Sheet1!B8 "},
      {"xls-formula-text-continue-1byte-piece.xls", "Лист1!A1 t:9999 x ж\n"},
      {"xls-short-last-sector-53984.xls", "Rates!A211 "},
      {"xls-1904-day-zero.xls", "Sheet1!A1 d:1904-01-01 00:00:00\n"},
      {"xls-ministream-root-size-not-64.xls", "Michael!D1 n:4\n"},
      {"xlsx-shared-strings-part-name-case.xlsx", "TDSheet!J3882 n:4330\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string ours;
    EXPECT_EQ(Message([&] { ours = OurCells(GoldenCopy(tmp, c.file)); }), "no error");
    EXPECT_NE(ours.find(c.line), std::string::npos);
  }
}

}  // namespace

namespace {

// Workbooks encrypted with a password, of each kind (golden/WorkbooksOfOtherWriters.md): RC4 as
// LibreOffice saves an .xls, RC4 CryptoAPI and XOR obfuscation as Excel did, and packages encrypted
// in compound files (agile, as Excel did; standard, as Apache POI does). Each is refused as
// encrypted when it is listed, read or loaded, and a put into it is refused the same way, the file
// byte for byte as it was. xlrd says the .xls ones are encrypted too.
TEST(EncryptedWorkbooks, RefusedAsEncryptedAndLeftAsTheyWere) {
  TempFolder tmp;
  const char* files[] = {"xls-encrypted-rc4-libreoffice.xls", "xls-encrypted-rc4-cryptoapi.xls", "xls-encrypted-xor.xls",
                         "xlsx-encrypted-agile.xlsx", "xlsx-encrypted-standard.xlsx"};
  auto grid = OtherWritersGrid();
  for (const char* f : files) {
    SCOPED_TRACE(f);
    const AnsiString file = GoldenCopy(tmp, f);
    const std::string before = ReadOs(file);
    const std::string encrypted = ": the workbook is encrypted (protected by a password)";
    EXPECT_EQ(Message([&] { office::OpenSpreadsheet(file); }), "Cannot read file " + AnsiToUtf8(file) + encrypted);
    EXPECT_EQ(Message([&] { grid->GetXLSSheets(file); }), "Cannot read file " + AnsiToUtf8(file) + encrypted);
    EXPECT_EQ(Message([&] { grid->LoadFromXLS(file); }), "Cannot read file " + AnsiToUtf8(file) + encrypted);
    const std::string put = Message([&] { grid->SaveToXLSSheet(file, "Наш"_a); });
    EXPECT_EQ(put.rfind("Cannot Create file " + AnsiToUtf8(file) + ": ", 0), 0u) << put;
    EXPECT_NE(put.find(encrypted), std::string::npos) << put;
    EXPECT_TRUE(ReadOs(file) == before);
    if (IsXlsName(f))
      EXPECT_EQ(Python(tmp,
                       "import sys, xlrd\n"
                       "try: xlrd.open_workbook(sys.argv[1])\n"
                       "except xlrd.XLRDError as e: print(e)\n",
                       {file}),
                "Workbook is encrypted\n");
  }
}

}  // namespace

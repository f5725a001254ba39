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
// every package a put writes passes unzip's test and Python's CRC check, its content types naming
// each part once.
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
  EXPECT_EQ(Message([&] { ours = gridtest::OurCells(File); }), "no error");
  const std::size_t checks = Theirs.rfind("unzip ");
  return checks == std::string::npos ? ours : ours + Theirs.substr(checks);
}

const std::string kZipChecked = "unzip 0 zipfile None types twice 0\n";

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
  const std::string name = GetParam(), ext = name.substr(name.rfind('.'));
  const bool package = !IsXlsName(name);
  // Each put goes into a copy of its own, so that one run of Python dumps the workbook as it was and
  // after both puts.
  const AnsiString added = tmp_ / Utf8ToAnsi("added" + ext), replaced = tmp_ / Utf8ToAnsi("replaced" + ext);
  const std::string last = LastSheet(file);
  auto grid = OtherWritersGrid();
  WriteOs(added, ReadOs(file));
  EXPECT_EQ(Message([&] { grid->SaveToXLSSheet(added, "Наш"_a); }), "no error");
  WriteOs(replaced, ReadOs(added));
  EXPECT_EQ(Message([&] { grid->SaveToXLSSheet(replaced, office::CellTextFromUtf8(last)); }), "no error");
  const std::vector<std::string> dumps = TheirCellsOfEach(tmp_, {file, added, replaced});

  const std::string& before = dumps[0];
  const std::string ours = OurCells(file, before);
  EXPECT_TRUE(BytesEqual(ours, before));
  const std::string cells = package ? before.substr(0, before.rfind("unzip ")) : before;
  const std::string checks = package ? kZipChecked : std::string();

  const std::string expectAdded = cells + OurSheet("Наш") + checks;
  EXPECT_TRUE(BytesEqual(dumps[1], expectAdded));
  const std::string back = OurCells(added, dumps[1]);
  EXPECT_TRUE(BytesEqual(back, dumps[1]));

  const std::string expectReplaced = WithoutSheet(cells, last) + OurSheet(last) + OurSheet("Наш") + checks;
  EXPECT_TRUE(BytesEqual(dumps[2], expectReplaced));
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
    EXPECT_EQ(Message([&] { ours = gridtest::OurCells(GoldenCopy(tmp, c.file)); }), "no error");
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
    if (IsXlsName(f)) {
      EXPECT_EQ(Python(tmp,
                       "import sys, xlrd\n"
                       "try: xlrd.open_workbook(sys.argv[1])\n"
                       "except xlrd.XLRDError as e: print(e)\n",
                       {file}),
                "Workbook is encrypted\n");
    }
  }
}

}  // namespace

// Formulas of Excel 97-2003 workbooks whose results are texts (golden/FormulaTexts.sh): long ones in a
// STRING record and CONTINUE records as LibreOffice splits them (each CONTINUE beginning with an
// option byte) and as gnumeric does (the bytes running on, a wide text split in mid-character), and
// the texts of array, shared and table formulas, whose STRING comes after their ARRAY, SHRFMLA or
// TABLE record. Our reader reads them as xlrd does where xlrd reads the workbook; a sheet put beside
// them leaves them so. And a put into a workbook whose sheet list points a sheet past its BOF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/CompoundFile.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace gridtest;

// The same as xlrd reads it (a reader nobody here wrote), for each workbook named, ending in "--".
const std::string kXlrdCells =
    "import sys, xlrd\n"
    "def shown(t): return t if len(t) < 40 else '%d x %s' % (len(t), ''.join(sorted(set(t))))\n"
    "for f in sys.argv[1:]:\n"
    "    for s in xlrd.open_workbook(f).sheets():\n"
    "        out = [s.name + ':']\n"
    "        for r in range(s.nrows):\n"
    "            for c in range(s.ncols):\n"
    "                x, ref = s.cell(r, c), xlrd.formula.cellname(r, c)\n"
    "                if x.ctype == xlrd.XL_CELL_TEXT: out.append(ref + '=t:' + shown(x.value))\n"
    "                elif x.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE, xlrd.XL_CELL_BOOLEAN):\n"
    "                    out.append(ref + '=n:%.15g' % x.value)\n"
    "                elif x.ctype == xlrd.XL_CELL_ERROR: out.append(ref + '=e')\n"
    "        print(' '.join(out))\n"
    "    print('--')\n";

class XlsFormulaTexts : public RussianFormats {
 protected:
  AnsiString Copy(const char* Name) { return GoldenCopy(tmp_, Name); }
  // What xlrd reads of each file, in one run.
  std::vector<std::string> Xlrd(const std::vector<AnsiString>& Files) {
    std::vector<std::string> out(1);
    const std::string all = Python(tmp_, kXlrdCells, Files);
    for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = all.substr(at, end + 1 - at);
      if (line == "--\n") out.emplace_back();
      else out.back() += line;
    }
    out.pop_back();
    EXPECT_EQ(out.size(), Files.size()) << all;
    return out;
  }
  TempFolder tmp_;
};

// The workbooks xlrd reads: LibreOffice's (long texts, a shared formula's, a table's; its array formula
// keeps the number 0, as it wrote it), gnumeric's table, and two workbooks from outside (a text
// of 9,999 letters over two CONTINUE records; array formulas of texts, each a STRING after its ARRAY).
TEST_F(XlsFormulaTexts, ReadAsXlrdReadsThem) {
  std::vector<AnsiString> files;
  for (const char* f : {"FormulaTextsLibreOffice.xls", "FormulaTableLibreOffice.xls", "FormulaTableGnumeric.xls",
                        "xls-formula-text-continue.xls", "xls-array-formula-text.xls"})
    files.push_back(Copy(f));
  const std::vector<std::string> theirs = Xlrd(files);
  for (std::size_t i = 0; i < files.size() && i < theirs.size(); ++i) EXPECT_EQ(XlsCells(files[i]), theirs[i]) << AnsiToUtf8(files[i]);
  const AnsiString libreOffice = Copy("FormulaTextsLibreOffice.xls");
  EXPECT_EQ(XlsCells(libreOffice),
            "Тексты: A1=t:9999 x ж B1=t:рядом A2=t:10000 x a B2=n:9999 A3=t:10000 x bΩ A4=t:4111 x я A5=n:0 C5=t:abc "
            "A6=n:0 C6=t:дв A8=t:x8-щ8 B8=t:x8 C8=t:щ8 A9=t:x9-щ9 B9=t:x9 C9=t:щ9 A10=t:x10-щ10 B10=t:x10 C10=t:щ10 "
            "A11=t:x11-щ11 B11=t:x11 C11=t:щ11\n"
            "Второй: A1=t:второй лист B1=n:42\n");
  EXPECT_EQ(XlsCells(Copy("FormulaTableGnumeric.xls")),
            "Таблица: A1=t:вход B1=t:вход-итог A2=t:альфа B2=t:альфа-итог A3=t:бета B3=t:бета-итог A4=t:gamma B4=t:gamma-итог\n");
}

// gnumeric's long texts, which xlrd cannot read (it stops at the character split between records),
// read as LibreOffice's workbook of the same formulas does, and gnumeric's array formula keeps its
// texts; and a workbook of 10,000 letters split so, into the grid.
TEST_F(XlsFormulaTexts, GnumericsLongTextsReadWhole) {
  std::string expected = XlsCells(Copy("FormulaTextsLibreOffice.xls"));
  const std::size_t array = expected.find("A5=n:0");
  ASSERT_NE(array, std::string::npos);
  expected.replace(expected.find("A6=n:0"), 6, "A6=t:ДВ");
  expected.replace(array, 6, "A5=t:ABC");
  EXPECT_EQ(XlsCells(Copy("FormulaTextsGnumeric.xls")), expected);
  EXPECT_EQ(XlsCells(Copy("xls-gnumeric-string-split-midchar.xls")), "Лист1: A1=t:10000 x ж B1=t:рядом A2=n:42\n");
  auto g = NewGrid(1, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->LoadFromXLS(Copy("xls-gnumeric-string-split-midchar.xls"));
  EXPECT_EQ(g->GetCellEx(0, 0), AnsiString(10000, '\xE6'));  // ж in Windows-1251
  EXPECT_EQ(g->GetCellEx(1, 0), "рядом"_a);
}

// The offset of the first record of a type in a workbook stream.
std::size_t RecordAt(const std::string& Stream, unsigned Type) {
  for (std::size_t at = 0; at + 4 <= Stream.size();) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(Stream[i])); };
    if ((b(at) | b(at + 1) << 8) == Type) return at;
    at += 4 + (b(at + 2) | b(at + 3) << 8);
  }
  return std::string::npos;
}

// LibreOffice's workbook with its first formula's text damaged: the cell whose text reads in no form
// comes as an error (which the grid leaves out), never the sheet (nor the other sheet).
TEST_F(XlsFormulaTexts, ATextThatDoesNotReadLeavesOnlyItsCellOut) {
  const std::string good = Golden("FormulaTextsLibreOffice.xls");
  std::string stream;
  ASSERT_TRUE(office::TCompoundFile("fixture.xls", good).ReadStream(u"Workbook", stream));
  const std::size_t string = RecordAt(stream, 0x0207);
  ASSERT_NE(string, std::string::npos);
  struct Case {
    const char* name;
    std::size_t at;
    std::string bytes;
  } cases[] = {
      {"more characters than its records hold", string + 4, "\xFF\x7F"},
      // The CONTINUE records after it are then no longer its own.
      {"its first CONTINUE record of another type", string + 4 + 8223, std::string("\x00\x00", 2)},
  };
  std::string expected = XlsCells(Copy("FormulaTextsLibreOffice.xls"));
  const std::string text = " A1=t:9999 x ж";
  expected.replace(expected.find(text), text.size(), " A1=e");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = stream;
    damaged.replace(c.at, c.bytes.size(), c.bytes);
    const AnsiString file = tmp_ / "damaged.xls"_a;
    WriteOs(file, office::WriteCompoundFile({{u"Workbook", damaged}}));
    EXPECT_EQ(XlsCells(file), expected);
  }
}

// A sheet put into each workbook (added, or in place of the second sheet) leaves the formula sheets as
// our reader and xlrd (where it reads them) read them before.
TEST_F(XlsFormulaTexts, SheetPutBesideThemKeepsThem) {
  struct Case {
    const char* file;
    const char* sheet;
    bool xlrd;
  } cases[] = {
      {"FormulaTextsLibreOffice.xls", "Второй", true},  {"FormulaTextsGnumeric.xls", "Второй", false},
      {"FormulaTableGnumeric.xls", "Наш", true},       {"FormulaTableLibreOffice.xls", "Наш", true},
      {"xls-gnumeric-string-split-midchar.xls", "Наш", false}, {"xls-array-formula-text.xls", "Наш", true},
  };
  auto ours = OneCellGrid("наш"_a);
  std::vector<AnsiString> files, xlrdFiles;
  std::vector<std::string> before, expected;
  for (const Case& c : cases) {
    files.push_back(Copy(c.file));
    before.push_back(XlsCells(files.back()));
    if (c.xlrd) xlrdFiles.push_back(files.back());
  }
  // The sheets as they were with ours in place of the last one (the one of its name), or after them.
  auto withOurs = [](const std::string& Before, const char* Sheet) {
    const std::string line = std::string(Sheet) + ": A1=t:наш\n";
    const std::size_t replaced = Before.find(std::string(Sheet) + ":");
    return replaced == std::string::npos ? Before + line : Before.substr(0, replaced) + line;
  };
  const std::vector<std::string> theirs = Xlrd(xlrdFiles);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].file);
    ours->SaveToXLSSheet(files[i], Utf8ToAnsi(cases[i].sheet));
    EXPECT_EQ(XlsCells(files[i]), withOurs(before[i], cases[i].sheet));
  }
  const std::vector<std::string> after = Xlrd(xlrdFiles);
  for (std::size_t i = 0, k = 0; i < std::size(cases) && k < theirs.size() && k < after.size(); ++i)
    if (cases[i].xlrd) {
      EXPECT_EQ(after[k], withOurs(theirs[k], cases[i].sheet)) << cases[i].file;
      ++k;
    }
}

// A sheet entry that points past its sheet's BOF (a workbook LibreOffice reads through, and one of ours whose
// second entry is moved onto its sheet's second record): the reader refuses that sheet alone, and a
// put into the workbook is refused, the file as it was (it would keep that sheet without its first
// records, which other programs read through).
TEST_F(XlsFormulaTexts, PutRefusedWhereASheetEntryMissesItsBof) {
  const AnsiString made = tmp_ / "made.xls"_a;
  auto two = OneCellGrid("первый"_a);
  two->SaveToXLSSheet(made, "Первый"_a);
  OneCellGrid("второй"_a)->SaveToXLSSheet(made, "Второй"_a);
  std::string stream;
  ASSERT_TRUE(office::TCompoundFile("made.xls", ReadOs(made)).ReadStream(u"Workbook", stream));
  // The second BOUNDSHEET's position moved past its BOF record (20 bytes).
  const std::size_t first = RecordAt(stream, 0x0085), second = first + 4 + (static_cast<unsigned char>(stream[first + 2]));
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(stream[second + 4 + i])); };
  const std::uint32_t pos = (at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24) + 20;
  for (int k = 0; k < 4; ++k) stream[second + 4 + k] = static_cast<char>(pos >> (8 * k) & 0xFF);
  WriteOs(made, office::WriteCompoundFile({{u"Workbook", stream}}));

  const AnsiString stale = Copy("xls-stale-sheet-offset.xls");
  EXPECT_EQ(XlsCells(stale), "Массив: does not read\n");
  EXPECT_EQ(XlsCells(made), "Первый: A1=t:первый\nВторой: does not read\n");
  for (const AnsiString& file : {stale, made}) {
    SCOPED_TRACE(AnsiToUtf8(file));
    const std::string bytes = ReadOs(file);
    for (const char* sheet : {"Наш", "Первый", "Второй"}) {
      const std::string m = Message([&] { OneCellGrid("наш"_a)->SaveToXLSSheet(file, Utf8ToAnsi(sheet)); });
      EXPECT_EQ(m, "Cannot Create file " + AnsiToUtf8(file) + ": the workbook is damaged (a sheet does not begin as one)");
      EXPECT_TRUE(ReadOs(file) == bytes);
    }
  }
}

}  // namespace

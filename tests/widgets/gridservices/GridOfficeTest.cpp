// Office files: column letters and range addresses as tables, the grid's spreadsheet operations
// against fakes (range mapping, offsets, values, errors, the cursor), and the real adapters against
// workbooks made here: by our writer, by libxlsxwriter and openpyxl (.xlsx) and by xlwt (.xls), read
// back by our reader and by openpyxl.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "platform/forms/Screen.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempFolder.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/CompoundFile.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

using namespace gridtest;
using office::TSheetValue;

// A workbook of two sheets whose second is the active one: the names in order, the first read by
// name, the second without one.
void ExpectTwoSheets(TAdvStringGrid* g, const AnsiString& name, const char* first, const char* second,
                     const std::vector<std::string>& firstRows, const std::vector<std::string>& secondRows) {
  const auto sheets = g->GetXLSSheets(name);
  ASSERT_EQ(sheets->Count(), 2);
  EXPECT_EQ(sheets->Strings(0), Utf8ToAnsi(first));
  EXPECT_EQ(sheets->Strings(1), Utf8ToAnsi(second));
  g->LoadFromXLSSheet(name, Utf8ToAnsi(first));
  EXPECT_EQ(Rows(g), firstRows);
  g->LoadFromXLS(name);
  EXPECT_EQ(Rows(g), secondRows);
}

using OfficeFiles = RussianFormats;

TEST_F(OfficeFiles, ColumnLettersBothWays) {
  const std::pair<int, const char*> cases[] = {{1, "A"},    {26, "Z"},    {27, "AA"},   {52, "AZ"},
                                               {53, "BA"},  {702, "ZZ"},  {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [n, letters] : cases) {
    EXPECT_EQ(office::ColumnLetters(n), letters);
    EXPECT_EQ(office::ColumnNumber(letters), n) << letters;
  }
  for (const char* none : {"", "XFE", "AAAA", "A1", "$A"}) EXPECT_EQ(office::ColumnNumber(none), 0) << none;
}

TEST_F(OfficeFiles, RangeAddresses) {
  const std::pair<const char*, office::TCellRange> cases[] = {
      {"$B$2:$D$4", {2, 2, 4, 4}}, {"$3:$7", {1, 3, 256, 7}}, {"$C$3", {3, 3, 3, 3}},
      {"A1:XFD1048576", {1, 1, 16384, 1048576}}, {"$AA$10:$AB$12", {27, 10, 28, 12}}};
  for (const auto& [address, range] : cases) EXPECT_EQ(office::ParseRangeAddress(address), range) << address;
  for (const char* bad : {"", ":", "$B$2:$7", "XFE1", "A0", "A1048577", "$3", "B2:", "1A"})
    EXPECT_EQ(Message([&] { office::ParseRangeAddress(bad); }).rfind("Invalid Excel range", 0), 0u) << bad;
}

// A workbook in memory; records the screen cursor while a sheet is read.
class FakeReader : public office::ISpreadsheetReader {
 public:
  std::vector<std::pair<AnsiString, office::TSheet>> Sheets;
  int Active = 0;
  TCursor CursorSeen = crDefault;
  AnsiString FileName() override { return "book.xlsx"; }
  std::vector<AnsiString> SheetNames() override {
    std::vector<AnsiString> n;
    for (const auto& s : Sheets) n.push_back(s.first);
    return n;
  }
  int ActiveSheet() override { return Active; }
  office::TSheet ReadSheet(int Index) override {
    CursorSeen = Screen->Cursor();
    return Sheets.at(static_cast<std::size_t>(Index)).second;
  }
};

office::TSheet SheetOf(const char* address, std::vector<std::tuple<int, int, TSheetValue>> cells) {
  office::TSheet s;
  for (auto& [r, c, v] : cells) s.Put(r, c, v);
  s.Address = address ? AnsiString(address) : s.BoxAddress();
  return s;
}

TEST_F(OfficeFiles, UsedRangeMappingWithAndWithoutFixedCells) {
  const auto sheet = SheetOf(nullptr, {{2, 2, TSheetValue::OfText("b2")},
                                       {3, 3, TSheetValue::OfNumber(1.5)},
                                       {4, 4, TSheetValue::OfDate(45356)},  // 5 March 2024
                                       {2, 4, TSheetValue::OfBoolean(true)},
                                       {4, 2, TSheetValue::OfDate(45356.75)}});
  EXPECT_EQ(sheet.Address, "$B$2:$D$4");
  struct Case {
    const char* name;
    bool saveFixed;
    std::vector<std::string> rows;
  } cases[] = {
      {"SaveFixedCells on: the range from the grid's corner", true,
       {"b2||True", "|1,5|", "05.03.2024 18:00:00||05.03.2024"}},
      {"SaveFixedCells off: right of and below the fixed cells", false,
       {"|||", "|b2||True", "||1,5|", "|05.03.2024 18:00:00||05.03.2024"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeReader book;
    book.Sheets = {{"Лист1"_a, sheet}};
    auto g = NewGrid(9, 9);
    g->SetExportFixedCells(c.saveFixed);
    g->LoadXLSFrom(book, AnsiString());
    EXPECT_EQ(Rows(g.get()), c.rows);
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
  }
}

TEST_F(OfficeFiles, WholeRowsOneCellErrorsAndSheetChoice) {
  FakeReader book;
  book.Sheets = {{"first", SheetOf("$3:$7", {{3, 1, TSheetValue::OfText("r3")}, {7, 256, TSheetValue::OfText("end")}})},
                 {"one", SheetOf(nullptr, {{5, 3, TSheetValue::OfText("C5")}})},
                 {"err", SheetOf(nullptr, {{1, 1, TSheetValue::OfError("#DIV/0!")}, {1, 2, TSheetValue::OfText("ok")}})}};
  book.Active = 1;
  auto g = NewGrid(2, 2);
  g->LoadXLSFrom(book, "first");
  EXPECT_EQ(g->ColCount(), 256);
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->GetCellEx(0, 0), "r3");
  EXPECT_EQ(g->GetCellEx(255, 4), "end");

  // No name: the active sheet; its single cell is that cell, not A1.
  g->LoadXLSFrom(book, AnsiString());
  EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"C5"});

  // An error value is skipped: the cell keeps what it had.
  g->SetCellEx(0, 0, "before");
  g->LoadXLSFrom(book, "err");
  EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"before|ok"});

  EXPECT_EQ(Message([&] { g->LoadXLSFrom(book, "Лист9"_a); }), "Excel worksheet Лист9 not found");
}

// Counts what the grid is told after an import.
class CountingGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  int Loaded = 0;
  void CellsLoaded() override { ++Loaded; }
};

TEST_F(OfficeFiles, AnImportEndedByOnLoadCellStillTellsTheGridAndBringsTheCursorBack) {
  FakeReader book;
  book.Sheets = {{"s", SheetOf(nullptr, {{1, 1, TSheetValue::OfText("a")}, {1, 2, TSheetValue::OfText("stop")}})}};
  CountingGrid g(nullptr);
  g.OnLoadCell = [](TObject*, int, int, AnsiString& Value) {
    if (Value == "stop") throw EAdvGridError("refused");
  };
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Message([&] { g.LoadXLSFrom(book, AnsiString()); }), "refused");
  EXPECT_EQ(g.Loaded, 1);
  EXPECT_EQ(g.GetCellEx(0, 0), "a");
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST_F(OfficeFiles, OversizedRangeRefusedBeforeTheGridChangesAndCursorComesBack) {
  FakeReader book;
  book.Sheets = {{"big", SheetOf("A1:XFD1048576", {{1, 1, TSheetValue::OfText("x")}})}};
  auto g = NewGrid(3, 3);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Message([&] { g->LoadXLSFrom(book, AnsiString()); }),
            "Cannot read file book.xlsx: the sheet's used range A1:XFD1048576 is larger than a table holds (65536 "
            "columns, 10000000 rows, 20000000 cells)");
  EXPECT_EQ(book.CursorSeen, crHourGlass);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 3);
}

// Records what the grid hands a spreadsheet writer.
class FakeWriter : public office::ISpreadsheetWriter {
 public:
  AnsiString File, Sheet;
  bool Into = false;
  int Start = 0;
  office::TSheetData Data;
  void Write(const AnsiString& FileName, const AnsiString& SheetName, bool IntoExisting, int StartRow,
             const office::TSheetData& D) override {
    File = FileName;
    Sheet = SheetName;
    Into = IntoExisting;
    Start = StartRow;
    Data = D;
  }
};

TEST_F(OfficeFiles, SavedValuesNumbersAndDatesClassifiedTextsKept) {
  auto g = NewGrid(3, 2);
  const char* texts[3][2] = {{"h0", "12"}, {"h1", "1,5"}, {"h2", "a\r\nb"}};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r) g->SetCellEx(c, r, texts[c][r]);
  FakeWriter w;
  g->SetExportFixedCells(false);
  g->SaveXLSTo(w, "x.xlsx", AnsiString());
  EXPECT_EQ(w.Start, 1);
  EXPECT_FALSE(w.Into);
  EXPECT_EQ(w.Data.Rows, (std::vector<std::vector<TSheetValue>>{{TSheetValue::OfNumber(1.5), TSheetValue::OfText("a\r\nb")}}));

  // A date is a text that reads back as the same text; anything looser stays a text.
  const double march5 = EncodeDate(2024, 3, 5), halfPast12 = EncodeTime(12, 30, 0, 0);
  const std::pair<const char*, TSheetValue> cases[] = {
      {"12", TSheetValue::OfNumber(12)},        {"-3,25", TSheetValue::OfNumber(-3.25)},
      {"1e3", TSheetValue::OfNumber(1000)},     {"12a", TSheetValue::OfText("12a")},
      {"-", TSheetValue::OfText("-")},          {"1,2,3", TSheetValue::OfText("1,2,3")},
      {"", TSheetValue::OfText("")},            {"05.03.2024", TSheetValue::OfDate(march5)},
      {"05.03.2024 12:30:00", TSheetValue::OfDate(march5 + halfPast12)},
      {"12:30:00", TSheetValue::OfDate(halfPast12)},
      {"5.3.24", TSheetValue::OfText("5.3.24")}, {"1.2", TSheetValue::OfText("1.2")},
      {"31.02.2024", TSheetValue::OfText("31.02.2024")}, {"05.03.2024x", TSheetValue::OfText("05.03.2024x")}};
  for (const auto& [text, value] : cases) EXPECT_EQ(office::ValueOfText(text), value) << text;
}

// A number read shows as the general format writes it; whole numbers take a shorter way there, which
// must give the same text at its edges (zero of either sign, fifteen digits and past, fractions).
TEST_F(OfficeFiles, NumbersShowAsTheGeneralFormatWritesThem) {
  const double cases[] = {0.0, -0.0, 1, -1, 7, 45000, -45000, 123456789012345, -123456789012345, 999999999999999,
                          -999999999999999, 1e15, -1e15, 1e16, 4503599627370496.0, 9007199254740993.0, 1e300,
                          0.5, -2.25, 45000.5, 1e-5, 999999999999999.5};
  for (const double v : cases) EXPECT_EQ(office::ValueText(TSheetValue::OfNumber(v)), FloatToStr(v)) << v;
  EXPECT_EQ(office::ValueText(TSheetValue::OfNumber(-0.0)), "0");
  EXPECT_EQ(office::ValueText(TSheetValue::OfNumber(-999999999999999)), "-999999999999999");
}

// Merged blocks go to the writer in the written sheet's cells; widths per column.
TEST_F(OfficeFiles, MergesAndWidthsHandedToTheWriter) {
  auto g = NewGrid(5, 5);
  g->MergeCells(1, 1, 2, 2);
  g->MergeCells(3, 3, 2, 2);
  g->SetColWidths(2, 80);
  FakeWriter w;
  g->SetExportFixedCells(false);
  g->SaveXLSTo(w, "x.xlsx", AnsiString());
  EXPECT_EQ(w.Data.Merges, (std::vector<office::TCellRange>{{1, 1, 2, 2}, {3, 3, 4, 4}}));
  EXPECT_EQ(w.Data.ColumnWidths, (std::vector<int>{g->ColWidths(1), 80, g->ColWidths(3), g->ColWidths(4)}));
}

TEST_F(OfficeFiles, WriteFailuresCarryTheNameAndTheReason) {
  TempFolder tmp;
  auto g = NewGrid(2, 2);
  const AnsiString nowhere = tmp / "нет/файл.xlsx"_a;
  struct Case {
    const char* name;
    std::function<void()> run;
    AnsiString file;
  } cases[] = {
      {"workbook into a missing folder", [&] { g->SaveToXLS(nowhere); }, nowhere},
      {"document into a missing folder", [&] { g->SaveToDOC(tmp / "нет/d.docx"_a); }, tmp / "нет/d.docx"_a},
      {"append to a missing document", [&] { g->AppendToDoc(tmp / "none.docx"_a, "b"); }, tmp / "none.docx"_a},
      {"sheet name Excel refuses", [&] { g->SaveToXLSSheet(tmp / "s.xlsx"_a, "a[b]"); }, tmp / "s.xlsx"_a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string m = Message(c.run);
    EXPECT_EQ(m.rfind("Cannot Create file " + AnsiToUtf8(c.file) + ": ", 0), 0u) << m;
    EXPECT_GT(m.size(), ("Cannot Create file " + AnsiToUtf8(c.file) + ": ").size()) << m;
  }
  // A damaged workbook is not overwritten when a sheet is to go into it.
  WriteOs(tmp / "bad.xlsx"_a, "not a zip");
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(tmp / "bad.xlsx"_a, "a"); }).rfind("Cannot Create file ", 0), 0u);
  EXPECT_EQ(ReadOs(tmp / "bad.xlsx"_a), "not a zip");
}

// A put killed part-way leaves its temporary beside the workbook (its process died before it could
// remove it): the next listing, read or put of that workbook removes it, whatever its age, in both
// formats. (Platform's Files tests hold that a writer still at work keeps its temporary.)
TEST_F(OfficeFiles, TemporariesOfAPutKilledPartWayGoWithTheNextReadOrPut) {
  TempFolder tmp;
  const std::string folder = AnsiToUtf8(tmp.Path());
  auto temporaries = [&](const std::string& Name) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(std::filesystem::u8path(folder)))
      n += e.path().filename().string().rfind(Name + ".tmp-", 0) == 0;
    return n;
  };
  auto g = NewGrid(1, 1);
  const struct {
    const char* name;
    std::function<void(const AnsiString&)> run;
  } operations[] = {
      {"listed", [&](const AnsiString& File) { EXPECT_EQ(g->GetXLSSheets(File)->Count(), 1); }},
      {"read", [&](const AnsiString& File) { g->LoadFromXLS(File); }},
      {"put into", [&](const AnsiString& File) { OneCellGrid("наш"_a)->SaveToXLSSheet(File, "Наш"_a); }},
  };
  for (const char* name : {"Книга.xlsx", "Книга.xls"})
    for (const auto& op : operations) {
      SCOPED_TRACE(std::string(name) + " " + op.name);
      const AnsiString file = tmp / Utf8ToAnsi(name);
      OneCellGrid("было"_a)->SaveToXLS(file);
      for (int killed = 0; killed < 2; ++killed) {
        const pid_t pid = fork();
        if (pid == 0) {
          TAtomicFileWriter w(file);
          w.Write(std::string(2 << 20, 'x'));
          _exit(0);  // as a kill: no destructor runs
        }
        ASSERT_GT(pid, 0);
        waitpid(pid, nullptr, 0);
      }
      ASSERT_EQ(temporaries(name), 2);
      EXPECT_EQ(Message([&] { op.run(file); }), "no error");
      EXPECT_EQ(temporaries(name), 0);
    }
}

// Our documents read back by python-docx: caption, cells, alignment, line breaks; tables appended
// after a bookmark's paragraph and at the end, the other parts untouched.
TEST_F(OfficeFiles, DocxWrittenAndAppendedReadByPythonDocx) {
  TempFolder tmp;
  const AnsiString name = tmp / "Отчёт.docx"_a;
  auto g = NewGrid(3, 2);
  g->SetCaption("Резервуары"_a);
  g->SetCellEx(0, 0, "№"_a);
  g->SetCellEx(1, 0, "Уровень"_a);
  g->SetCellEx(2, 0, "a<&>b");
  g->SetCellEx(0, 1, "1");
  g->SetCellEx(1, 1, "1234");
  g->SetCellEx(2, 1, "две\r\nстроки"_a);
  g->SetAlignments(1, 1, taRightJustify);
  g->OnGetAlignment = [](TObject*, int ARow, int ACol, TAlignment& HAlign, TVAlignment&) {
    if (ACol == 0 && ARow == 1) HAlign = taCenter;
  };
  g->SaveToDOC(name);
  const std::string dump =
      "import docx, docx.table, sys\n"
      "d = docx.Document(sys.argv[1])\n"
      "for el in d.element.body.iterchildren():\n"
      "    tag = el.tag.split('}')[1]\n"
      "    if tag == 'p': print('p', repr(''.join(t.text for t in el.iter('{*}t'))))\n"
      "    if tag == 'tbl':\n"
      "        t = docx.table.Table(el, d)\n"
      "        for r in t.rows: print('row', [(c.text, str(c.paragraphs[0].alignment)) for c in r.cells])\n";
  EXPECT_EQ(Python(tmp, dump, {name}),
            "p 'Резервуары'\n"
            "row [('№', 'None'), ('Уровень', 'None'), ('a<&>b', 'None')]\n"
            "row [('1', 'CENTER (1)'), ('1234', 'RIGHT (2)'), ('две\\nстроки', 'None')]\n"
            "p ''\n");

  // A document of python-docx's with a bookmark around its second paragraph.
  const AnsiString host = tmp / "host.docx"_a;
  Python(tmp,
         "import docx, sys\n"
         "from docx.oxml.ns import qn\n"
         "from docx.oxml import OxmlElement\n"
         "d = docx.Document()\n"
         "d.add_paragraph('before')\n"
         "p = d.add_paragraph('marked')\n"
         "b = OxmlElement('w:bookmarkStart'); b.set(qn('w:id'), '0'); b.set(qn('w:name'), 'Место')\n"
         "p._p.insert(0, b)\n"
         "d.add_paragraph('after')\n"
         "d.save(sys.argv[1])\n",
         {host});
  office::TZipReader before(host);
  const std::string styles = before.Read("word/styles.xml");
  auto small = OneCellGrid("вставка"_a);
  small->AppendToDoc(host, "Место"_a);
  small->SetCellEx(0, 0, "в конце"_a);
  small->AppendToDoc(host, AnsiString());
  const std::string appended = ReadOs(host);
  EXPECT_EQ(Message([&] { small->AppendToDoc(host, "Нет такой"_a); }),
            "Cannot Create file " + AnsiToUtf8(host) + ": the document has no bookmark Нет такой");
  EXPECT_EQ(ReadOs(host), appended);
  EXPECT_EQ(Python(tmp, dump, {host}),
            "p 'before'\np 'marked'\nrow [('вставка', 'None')]\np ''\np 'after'\nrow [('в конце', 'None')]\np ''\n");
  office::TZipReader after(host);
  EXPECT_EQ(after.Read("word/styles.xml"), styles);
}

// Records from a source: names in the last fixed row, empty values, the grid grown as they come.
class FakeSource : public office::IRecordSource {
 public:
  std::vector<AnsiString> Names;
  std::vector<std::vector<AnsiString>> Records;
  int Count = -1;
  std::size_t At = 0;
  std::vector<AnsiString> FieldNames() override { return Names; }
  int RecordCount() override { return Count; }
  bool Next(std::vector<AnsiString>& Values) override {
    if (At == Records.size()) return false;
    Values = Records[At++];
    return true;
  }
};

TEST_F(OfficeFiles, RecordSourceMapping) {
  struct Case {
    const char* name;
    int rowCount, fixedCols, fixedRows, count;
    std::vector<std::string> rows;
  } cases[] = {
      {"count unknown: the grid grows record by record", 2, 1, 1, -1, {"|Канал|Уровень", "|1|", "|2|350"}},
      {"count known beforehand", 2, 1, 1, 2, {"|Канал|Уровень", "|1|", "|2|350"}},
      {"no fixed cells: no names, the grid ends at the last record", 5, 0, 0, -1, {"1|", "2|350"}},
      {"two fixed rows: names in the last", 3, 0, 2, -1, {"x|", "Канал|Уровень", "1|", "2|350"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSource src;
    src.Names = {"Канал"_a, "Уровень"_a};
    src.Records = {{"1", ""}, {"2", "350"}};
    src.Count = c.count;
    auto g = NewGrid(3, c.rowCount);
    g->SetFixedColsEx(c.fixedCols);
    g->SetFixedRowsEx(c.fixedRows);
    if (c.fixedRows == 2) g->SetCellEx(0, 0, "x");
    g->LoadFromRecordSource(src);
    EXPECT_EQ(Rows(g.get()), c.rows);
  }
}

// The real adapter refusing what is not a database (or only the start of one).
TEST_F(OfficeFiles, DatabaseAdapterRefusesMissingAndForeignFiles) {
  TempFolder tmp;
  auto g = NewGrid(2, 2);
  g->SetCellEx(1, 1, "keep");
  const AnsiString missing = tmp / "нет.mdb"_a, text = tmp / "text.mdb"_a;
  EXPECT_EQ(Message([&] { g->LoadFromMDBTable(missing, "T"); }),
            "Cannot read file " + AnsiToUtf8(missing) + ": the file does not exist");
  // Files that are not a database, or only the start of one: each named, the grid as it was, and
  // nothing of the library on the terminal.
  const std::string jet = std::string("\0\x01\0\0Standard Jet DB\0\x01", 21);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "the file is empty"},
      {std::string(8192, 'x'), "not a database file"},
      {jet + std::string(4096 - jet.size(), '\0'), "the file is truncated"},
      {jet + std::string(3 * 4096 - jet.size(), '\0'), ""},  // the library's own reason
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    WriteOs(text, bytes);
    testing::internal::CaptureStderr();
    const std::string m = Message([&] { g->LoadFromMDBSQL(text, "SELECT * FROM T"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    if (reason.empty()) {
      EXPECT_NE(m.find(AnsiToUtf8(text)), std::string::npos) << m;
      EXPECT_NE(m, "no error");
    } else {
      EXPECT_EQ(m, "Cannot read file " + AnsiToUtf8(text) + ": " + reason);
    }
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }
}

// The example database (golden/Monitor.mdb) in a scratch folder.
AnsiString ExampleDatabase(const TempFolder& tmp) {
  const AnsiString file = tmp / "Monitor.mdb"_a;
  WriteOs(file, Golden("Monitor.mdb"));
  return file;
}

// Damaged database files, found by fuzzing or made from the example database: properties that would
// make the database library loop (a record of length 0, a long value whose pages come back to
// themselves), a definition, usage map or data page that counts past what holds it, in the catalog
// or in the table queried, each refused naming the file and the damage, the grid as it was, nothing on
// the terminal. Properties the library does not recognise leave the file readable, and the page
// dumps the library makes of them stay off the terminal.
TEST_F(OfficeFiles, DamagedDatabasesRefusedQuietly) {
  TempFolder tmp;
  const std::string good = Golden("Monitor.mdb");
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  };
  auto patched = [&](const std::vector<std::pair<std::size_t, std::string>>& bytes) {
    std::string b = good;
    for (const auto& [at, with] : bytes) b.replace(at, with.size(), with);
    return b;
  };
  // Offsets in Monitor.mdb (4 KB pages): the catalog's definition on page 2 (its next page at 8196,
  // its index count at 8239, its usage map's row at 8247), its rows on page 14 (their count at 57356),
  // the properties of its row MSysDb (a long value at 61154 naming page 26 row 0, at 109820), the
  // definition of Monitor_Authenticate on page 15 (its next page at 61444).
  const std::string damaged = "not a database file, or a damaged one: ";
  struct Case {
    const char* name;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"a property entry of length 0 (found by fuzzing)", Golden("damaged_catalog.mdb"), damaged + "a property entry's length is not one"},
      {"a property record of length 0", patched({{109820 + 4, le32(0)}}), damaged + "a property record's length is not one"},
      {"properties whose pages run in a circle", patched({{61154, le32(0x304)}, {109820, le32(0x1a00)}}),
       damaged + "a long value's pages run in a circle"},
      {"the catalog's definition continuing on itself", patched({{8196, le32(2)}}),
       damaged + "a table definition's pages run in a circle"},
      {"a usage map past the end", patched({{8247, le32(0x7000u << 8)}}), damaged + "a table's usage map lies past the end of the file"},
      {"60,000,000 indexes", patched({{8239, le32(60000000)}}), damaged + "a table definition counts more than it holds"},
      {"3,000 rows on a page", patched({{57356, "\xb8\x0b"}}), damaged + "a data page lists more rows than it holds"},
      {"the queried table's definition continuing on itself", patched({{61444, le32(15)}}),
       damaged + "table Monitor_Authenticate: a table definition's pages run in a circle"},
  };
  auto g = NewGrid(2, 2);
  g->SetCellEx(1, 1, "keep");
  const AnsiString file = tmp / "damaged.mdb"_a;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteOs(file, c.bytes);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string m = Message([&] { g->LoadFromMDBSQL(file, "SELECT * FROM Monitor_Authenticate"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(m, "Cannot read file " + AnsiToUtf8(file) + ": " + c.reason);
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }
  WriteOs(file, patched({{109820, std::string(4, '\0')}}));
  g->SetFixedColsEx(0);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  g->LoadFromMDBSQL(file, "SELECT ID, LineSpeed FROM Monitor_Authenticate");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"ID|LineSpeed", "1|33600"}));
}

// Access's forms that SQLite would take in another sense: a date #...# compares with the file's dates
// as in Access (ISO or US order, with a time, a time alone); & (Access's text join, SQLite's bitwise
// AND, which gave "0") joins texts as Access joins them, Null as nothing, as does ||; & and # in
// texts, names and comments are theirs.
TEST_F(OfficeFiles, AccessDatesAndTextJoinTaken) {
  TempFolder tmp;
  const AnsiString file = ExampleDatabase(tmp);
  auto g = RecordGrid();
  const std::string where = "SELECT COUNT(*) AS n FROM Monitor_Authenticate WHERE LastVisit ";  // 17.06.2000 20:36:24
  const std::vector<std::pair<std::string, std::vector<std::string>>> loads = {
      {where + "> #2000-06-17#", {"n", "1"}},
      {where + "< #6/17/2000#", {"n", "0"}},
      {where + "= #6/17/2000 8:36:24 PM#", {"n", "1"}},
      {where + "BETWEEN #2000-06-17 20:36# AND #2000-06-17 20:37:00#", {"n", "1"}},
      {where + "> #6/17/2000 8:36:25 pm#", {"n", "0"}},
      {"SELECT #20:36:24# AS t, '#1' || ' & ' || [ID] AS j FROM Monitor_Authenticate -- & #",
       {"t|j", "20:36:24|#1 & 1"}},
      {"SELECT LinePassword & 'y' & Null AS j FROM Monitor_Authenticate", {"j", "12345678y"}},
      {"SELECT LinePassword || 'x' AS j FROM Monitor_Authenticate /* a & b */", {"j", "12345678x"}},
  };
  for (const auto& [sql, rows] : loads) {
    SCOPED_TRACE(sql);
    g->LoadFromMDBSQL(file, sql);
    EXPECT_EQ(Rows(g.get()), rows);
  }
  const std::string notADate = " is not one; write #yyyy-mm-dd#, #mm/dd/yyyy# or either with a time hh:mm:ss";
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {where + "> #17.06.2000#", "the date #17.06.2000#" + notADate},
      {where + "> #2000-02-30#", "the date #2000-02-30#" + notADate},
      {where + "> #6/17/2000 13:00 PM#", "the date #6/17/2000 13:00 PM#" + notADate},
      {where + "> #2000-06-17", "the date #2000-06-17" + notADate},
  };
  for (const auto& [sql, reason] : refusals) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(Message([&] { g->LoadFromMDBSQL(file, sql); }), "Cannot run the query " + sql + " on " + AnsiToUtf8(file) + ": " + reason);
    EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"j", "12345678x"}));
  }
}

// A grid of texts, numbers and Cyrillic through our writer, back through our reader and openpyxl.
TEST_F(OfficeFiles, XlsxRoundTripThroughOurReaderAndOpenpyxl) {
  TempFolder tmp;
  const AnsiString name = tmp / "Таблица.xlsx"_a;
  auto g = NewGrid(3, 3);
  g->SetCellEx(0, 0, "Канал"_a);
  g->SetCellEx(1, 0, "Уровень, мм"_a);
  g->SetCellEx(2, 0, "a&b <c>");
  g->SetCellEx(0, 1, "1");
  g->SetCellEx(1, 1, "1234,5");
  g->SetCellEx(2, 1, "строка\r\nвторая"_a);
  g->SetCellEx(0, 2, "2");
  g->SetCellEx(2, 2, "-0,25");
  g->SaveToXLS(name);
  EXPECT_EQ(Python(tmp, "import openpyxl, sys\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "for row in ws.iter_rows(values_only=True): print(repr(row))\n",
                   {name}),
            "('Канал', 'Уровень, мм', 'a&b <c>')\n(1, 1234.5, 'строка_x000D_\\nвторая')\n(2, None, -0.25)\n");

  auto h = NewGrid(1, 1);
  h->LoadFromXLS(name);
  EXPECT_EQ(Rows(h.get()), (std::vector<std::string>{"Канал|Уровень, мм|a&b <c>", "1|1234,5|строка\r\nвторая", "2||-0,25"}));
  const auto sheets = h->GetXLSSheets(name);
  ASSERT_EQ(sheets->Count(), 1);
}

// Texts the code page cannot hold: the grid's Unicode cells go out whole and come back as Unicode
// cells (a CR inside one is kept as the escape spreadsheet files use, which openpyxl shows as it
// stands, without breaking its characters).
TEST_F(OfficeFiles, UnicodeCellsTravelWhole) {
  TempFolder tmp;
  auto g = NewGrid(2, 1);
  g->SetFixedRowsEx(0);
  g->SetFixedColsEx(0);
  g->SetWideCells(0, 0, u"汉字 \u010D\r\nx");  // U+010D has a byte 0x0D in UTF-16
  g->SetCellEx(1, 0, "Ёж"_a);
  const AnsiString xlsx = tmp / "u.xlsx"_a, docx = tmp / "u.docx"_a, xls = tmp / "u.xls"_a;
  g->SaveToXLS(xlsx);
  EXPECT_EQ(Python(tmp, "import openpyxl, sys\nprint(repr([c.value for c in openpyxl.load_workbook(sys.argv[1]).active[1]]))\n",
                   {xlsx}),
            "['汉字 č_x000D_\\nx', 'Ёж']\n");
  auto h = NewGrid(1, 1);
  h->LoadFromXLS(xlsx);
  EXPECT_EQ(h->GetWideCells(0, 0), u"汉字 \u010D\r\nx");
  EXPECT_EQ(h->GetCellEx(1, 0), "Ёж"_a);

  g->SaveToDOC(docx);
  EXPECT_EQ(Python(tmp, "import docx, sys\nprint(repr([c.text for c in docx.Document(sys.argv[1]).tables[0].rows[0].cells]))\n",
                   {docx}),
            "['汉字 č\\nx', 'Ёж']\n");

  Python(tmp, "import xlwt, sys\nwb = xlwt.Workbook(encoding='utf-8')\nwb.add_sheet('S').write(0, 0, '汉字')\nwb.save(sys.argv[1])\n",
         {xls});
  h->LoadFromXLS(xls);
  EXPECT_EQ(h->GetWideCells(0, 0), u"汉字");
}

// A workbook of several sheets made by openpyxl: shared strings, numbers, dates, empty cells, the
// active sheet; then a sheet added by us with the others intact, and one replaced.
TEST_F(OfficeFiles, OpenpyxlWorkbookReadAndASheetAddedOrReplaced) {
  TempFolder tmp;
  const AnsiString name = tmp / "book.xlsx"_a;
  Python(tmp,
         "import openpyxl, sys, datetime\n"
         "wb = openpyxl.Workbook()\n"
         "a = wb.active; a.title = 'Первый'\n"
         "a['B2'] = 'текст'; a['C2'] = 42; a['D2'] = 2.5\n"
         "a['B3'] = datetime.date(2024, 3, 5); a['D4'] = datetime.datetime(2024, 3, 5, 14, 30)\n"
         "a['C4'] = True\n"
         "b = wb.create_sheet('Второй'); b['A1'] = 'x'; b['A2'] = '=1+1'\n"
         "wb.active = 1\n"
         "wb.save(sys.argv[1])\n",
         {name});
  auto g = NewGrid(1, 1);
  ExpectTwoSheets(g.get(), name, "Первый", "Второй",
                  {"текст|42|2,5", "05.03.2024||", "|True|05.03.2024 14:30:00"}, {"x"});

  // Our sheet into that workbook; openpyxl sees three sheets and the old values.
  auto w = NewGrid(2, 2);
  w->SetCellEx(0, 0, "новый"_a);
  w->SetCellEx(1, 1, "7");
  office::TZipReader before(name);
  const std::string firstSheet = before.Read("xl/worksheets/sheet1.xml");
  const std::string styles = before.Read("xl/styles.xml");
  w->SaveToXLSSheet(name, "Третий"_a);
  const std::string dump =
      "import openpyxl, sys\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "print(wb.sheetnames)\n"
      "for ws in wb: print(ws.title, [c for r in ws.iter_rows(values_only=True) for c in r if c is not None])\n";
  EXPECT_EQ(Python(tmp, dump, {name}),
            "['Первый', 'Второй', 'Третий']\n"
            "Первый ['текст', 42, 2.5, datetime.datetime(2024, 3, 5, 0, 0), True, datetime.datetime(2024, 3, 5, 14, 30)]\n"
            "Второй ['x', '=1+1']\n"
            "Третий ['новый', 7]\n");
  office::TZipReader after(name);
  EXPECT_EQ(after.Read("xl/worksheets/sheet1.xml"), firstSheet);
  EXPECT_EQ(after.Read("xl/styles.xml"), styles);
  g->LoadFromXLSSheet(name, "Третий"_a);
  EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"новый|", "|7"}));

  // The same name again replaces that sheet's cells.
  w->SetCellEx(0, 0, "заменён"_a);
  w->SaveToXLSSheet(name, "Третий"_a);
  g->LoadFromXLSSheet(name, "Третий"_a);
  EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"заменён|", "|7"}));
  EXPECT_EQ(g->GetXLSSheets(name)->Count(), 3);

  // Replacing a sheet drops the calculation chain, which lists formula cells that may be gone.
  Python(tmp,
         "import zipfile, sys\n"
         "src = zipfile.ZipFile(sys.argv[1]); parts = {n: src.read(n) for n in src.namelist()}; src.close()\n"
         "parts['xl/calcChain.xml'] = b'<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         "<c r=\"A2\" i=\"2\"/></calcChain>'\n"
         "parts['xl/_rels/workbook.xml.rels'] = parts['xl/_rels/workbook.xml.rels'].replace(b'</Relationships>', "
         "b'<Relationship Id=\"rId99\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain\"'"
         " b' Target=\"calcChain.xml\"/></Relationships>')\n"
         "parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(b'</Types>', b'<Override "
         "PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
         "calcChain+xml\"/></Types>')\n"
         "out = zipfile.ZipFile(sys.argv[1], 'w')\n"
         "for n, b in parts.items(): out.writestr(n, b)\n"
         "out.close()\n",
         {name});
  w->SaveToXLSSheet(name, "Второй"_a);
  office::TZipReader chained(name);
  EXPECT_FALSE(chained.Has("xl/calcChain.xml"));
  EXPECT_EQ(chained.Read("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(chained.Read("[Content_Types].xml").find("calcChain"), std::string::npos);
  EXPECT_EQ(Python(tmp, dump, {name}),
            "['Первый', 'Второй', 'Третий']\n"
            "Первый ['текст', 42, 2.5, datetime.datetime(2024, 3, 5, 0, 0), True, datetime.datetime(2024, 3, 5, 14, 30)]\n"
            "Второй ['заменён', 7]\n"
            "Третий ['заменён', 7]\n");

  // A sheet for a file not there yet makes a new workbook with that sheet.
  const AnsiString fresh = tmp / "fresh.xlsx"_a;
  w->SaveToXLSSheet(fresh, "Один"_a);
  EXPECT_EQ(g->GetXLSSheets(fresh)->Strings(0), "Один"_a);
}

// Workbooks that count their dates from 1904, made by xlwt (dates_1904) and by openpyxl (the 1904
// epoch) with golden/Dates1904.py: a sheet put into either keeps its dates, times and dates with
// times as xlrd, openpyxl and our reader read them, and the workbook's own date stays as it was. The
// 1904 system's first day goes as serial 0 in a date style: a date cell, which our reader, xlrd's
// datetime and LibreOffice read as 01.01.1904 (xlrd's tuple and openpyxl as midnight). A new workbook
// counts from 1900.
TEST_F(OfficeFiles, SheetsPutInto1904WorkbooksKeepTheirDates) {
  TempFolder tmp;
  auto g = NewGrid(2, 4);
  g->SetFixedRowsEx(0);
  g->SetFixedColsEx(0);
  const char* texts[4][2] = {{"15.03.2026", "15.03.2026 18:30:00"}, {"02.01.1904", "18:30:00"},
                             {"01.01.1904", "29.02.2000"}, {"текст", "1,5"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) g->SetCellEx(c, r, Utf8ToAnsi(texts[r][c]));
  const std::string xlrd =
      "import sys, xlrd\n"
      "b = xlrd.open_workbook(sys.argv[1])\n"
      "print('1904' if b.datemode else '1900')\n"
      "for s in b.sheets():\n"
      "    for r in range(s.nrows):\n"
      "        print(s.name, [xlrd.xldate_as_tuple(x.value, b.datemode) if x.ctype == xlrd.XL_CELL_DATE else x.value\n"
      "                       for x in s.row(r)])\n";
  const std::string openpyxl =
      "import sys, openpyxl\n"
      "b = openpyxl.load_workbook(sys.argv[1])\n"
      "print('1904' if b.epoch.year == 1904 else '1900')\n"
      "for s in b.worksheets:\n"
      "    for row in s.iter_rows(values_only=True):\n"
      "        print(s.title, [tuple(v.timetuple()[:6]) if hasattr(v, 'year') else (0, 0, 0, v.hour, v.minute, v.second)\n"
      "                        if hasattr(v, 'hour') else v for v in row])\n";
  const std::string ours =
      "Их ['Дата']\nИх [(2026, 3, 15, 0, 0, 0)]\n"
      "Наши [(2026, 3, 15, 0, 0, 0), (2026, 3, 15, 18, 30, 0)]\n"
      "Наши [(1904, 1, 2, 0, 0, 0), (0, 0, 0, 18, 30, 0)]\n";
  struct Case {
    const char* fixture;  // null: a new workbook
    const char* file;
    const std::string* reader;
    std::string out;
  } cases[] = {
      {"Dates1904.xls", "Их.xls", &xlrd,
       "1904\n" + ours + "Наши [(0, 0, 0, 0, 0, 0), (2000, 2, 29, 0, 0, 0)]\nНаши ['текст', 1.5]\n"},
      {"Dates1904.xlsx", "Их.xlsx", &openpyxl,
       "1904\n" + ours + "Наши [(0, 0, 0, 0, 0, 0), (2000, 2, 29, 0, 0, 0)]\nНаши ['текст', 1.5]\n"},
      {nullptr, "new.xls", &xlrd,
       "1900\n" + ours.substr(ours.find("Наши")) + "Наши [(1904, 1, 1, 0, 0, 0), (2000, 2, 29, 0, 0, 0)]\nНаши ['текст', 1.5]\n"},
      {nullptr, "new.xlsx", &openpyxl,
       "1900\n" + ours.substr(ours.find("Наши")) + "Наши [(1904, 1, 1, 0, 0, 0), (2000, 2, 29, 0, 0, 0)]\nНаши ['текст', 1.5]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const AnsiString file = tmp / Utf8ToAnsi(c.file);
    if (c.fixture) WriteOs(file, Golden(c.fixture));
    g->SaveToXLSSheet(file, "Наши"_a);
    EXPECT_EQ(Python(tmp, *c.reader, {file}), c.out);
    // Our reader: the sheet as the grid had it, the workbook's own date as it was.
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(file, "Наши"_a);
    EXPECT_EQ(Rows(back.get()), (std::vector<std::string>{"15.03.2026|15.03.2026 18:30:00", "02.01.1904|18:30:00",
                                                          "01.01.1904|29.02.2000", "текст|1,5"}));
    if (c.fixture) {
      back->LoadFromXLSSheet(file, "Их"_a);
      EXPECT_EQ(Rows(back.get()), (std::vector<std::string>{"Дата", "15.03.2026"}));
    }
  }
}

// Cells of type d (ISO 8601 dates) show as the other dates do: those openpyxl writes with iso_dates,
// and the forms the standard allows; a text that is no date stays as written.
TEST_F(OfficeFiles, IsoDateCellsShowAsDates) {
  TempFolder tmp;
  const AnsiString name = tmp / "iso.xlsx"_a;
  Python(tmp,
         "import sys, datetime, openpyxl\n"
         "wb = openpyxl.Workbook(iso_dates=True)\n"
         "ws = wb.active\n"
         "ws['A1'] = datetime.datetime(2026, 3, 15)\n"
         "ws['B1'] = datetime.datetime(2026, 3, 15, 18, 30, 15)\n"
         "ws['C1'] = datetime.date(2026, 3, 15)\n"
         "ws['D1'] = datetime.time(18, 30)\n"
         "wb.save(sys.argv[1])\n",
         {name});
  auto g = NewGrid(1, 1);
  g->LoadFromXLS(name);
  EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"15.03.2026|15.03.2026 18:30:15|15.03.2026|18:30:00"});

  const std::vector<std::pair<const char*, const char*>> cases = {
      {"2026-03-15", "15.03.2026"},
      {"2026-03-15T18:30:15.250Z", "15.03.2026 18:30:15"},
      {"2026-03-15T18:30:15+03:00", "15.03.2026 18:30:15"},
      {"2026-03-15T18:30-0500", "15.03.2026 18:30:00"},
      {"2026-03-15 18:30:15", "15.03.2026 18:30:15"},
      {"T18:30:15", "18:30:15"},
      {"18:30", "18:30:00"},
      {"1899-12-29T18:00:00", "29.12.1899 18:00:00"},
      {"2026-02-30", "2026-02-30"},
      {"2026-03-15T24:00:00", "2026-03-15T24:00:00"},
      {"2026-03-15T18:30:15 trailing", "2026-03-15T18:30:15 trailing"},
      {"15.03.2026", "15.03.2026"},
      {"", ""},
  };
  for (const auto& [iso, shown] : cases) {
    SCOPED_TRACE(iso);
    WriteXlsx(name, std::string("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"d\"><v>") + iso +
                        "</v></c><c r=\"B1\"><v>1</v></c></row></sheetData></worksheet>");
    g->LoadFromXLS(name);
    EXPECT_EQ(Row(g.get(), 0), std::string(shown) + "|1");
  }
}

// Only the shared strings cells use are kept: cells naming strings out of order, twice, the first and
// the last used, with unused ones (rich and phonetic runs among them) around. A list of far more
// strings than a sheet may hold cells loads when few are used, in .xlsx and in .xls (xlwt's list
// serves every sheet); a cell naming a string past the list is refused.
TEST_F(OfficeFiles, SharedStringsKeptOnlyWhereUsed) {
  TempFolder tmp;
  const auto saved = office::Limits();
  office::Limits().MaxCells = 100;
  std::string shared = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                       "<si><t>s0</t></si><si><r><t>s</t></r><r><rPr><b/></rPr><t>1</t></r></si>"
                       "<si><t>s2</t><rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></si><si><t>s3</t></si>";
  for (int i = 4; i < 1000; ++i) shared += "<si><t>s" + std::to_string(i) + "</t></si>";
  shared += "</sst>";
  const AnsiString name = tmp / "strings.xlsx"_a;
  auto g = NewGrid(1, 1);
  auto sheet = [&](const std::vector<std::vector<int>>& cells) {
    std::string x = "<worksheet><sheetData>";
    for (std::size_t r = 0; r < cells.size(); ++r) {
      x += "<row r=\"" + std::to_string(r + 1) + "\">";
      for (int i : cells[r]) x += "<c t=\"s\"><v>" + std::to_string(i) + "</v></c>";
      x += "</row>";
    }
    return x + "</sheetData></worksheet>";
  };
  WriteXlsx(name, sheet({{3, 0, 3}, {2, 1, 998}}), shared);
  g->LoadFromXLS(name);
  EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"s3|s0|s3", "s2|s1|s998"}));
  WriteXlsx(name, sheet({{3, 0, 999}}), shared);
  g->LoadFromXLS(name);
  EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"s3|s0|s999"}));
  WriteXlsx(name, sheet({{3, 0, 100}, {2, 1, 1000}}), shared);
  EXPECT_EQ(Message([&] { g->LoadFromXLS(name); }),
            "Cannot read file " + AnsiToUtf8(name) + ": a cell names a shared string that does not exist");
  EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"s3|s0|s999"}));

  const AnsiString old = tmp / "strings.xls"_a;
  Python(tmp,
         "import sys, xlwt\n"
         "wb = xlwt.Workbook()\n"
         "many = wb.add_sheet('many')\n"
         "for i in range(300): many.write(i, 0, 'w%d' % i)\n"
         "few = wb.add_sheet('few')\n"
         "few.write(0, 0, 'w299')\n"
         "few.write(0, 1, 'w0')\n"
         "wb.save(sys.argv[1])\n",
         {old});
  g->LoadFromXLSSheet(old, "few");
  EXPECT_EQ(Rows(g.get()), std::vector<std::string>{"w299|w0"});
  EXPECT_EQ(Message([&] { g->LoadFromXLSSheet(old, "many"); }),
            "Cannot read file " + AnsiToUtf8(old) + ": the sheet holds more than 100 cells");
  office::Limits() = saved;
}

// libxlsxwriter writes shared strings, rich strings and (in constant-memory mode) inline strings.
TEST_F(OfficeFiles, RichAndInlineStringsAndDateFormats) {
  TempFolder tmp;
  for (bool constant : {false, true}) {
    SCOPED_TRACE(constant ? "inline strings" : "shared strings");
    const AnsiString name = tmp / (constant ? "inline.xlsx"_a : "shared.xlsx"_a);
    lxw_workbook_options opt{};
    opt.constant_memory = constant ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(AnsiToUtf8(name).c_str(), &opt);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Лист");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* time = workbook_add_format(wb);
    format_set_num_format(time, "[h]:mm");
    worksheet_write_string(ws, 0, 0, "обычный", nullptr);
    lxw_rich_string_tuple f1 = {bold, const_cast<char*>("жир")}, f2 = {nullptr, const_cast<char*>("ный")};
    lxw_rich_string_tuple* rich[] = {&f1, &f2, nullptr};
    worksheet_write_rich_string(ws, 0, 1, rich, nullptr);
    worksheet_write_number(ws, 1, 0, 45356, date);
    worksheet_write_number(ws, 1, 1, 0.5, time);
    worksheet_write_number(ws, 2, 2, 3, nullptr);
    // In a date format, but past the dates there are: shown as the numbers they are.
    worksheet_write_number(ws, 2, 0, 1e12, date);
    worksheet_write_number(ws, 2, 1, -1e9, date);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    auto g = NewGrid(1, 1);
    g->LoadFromXLS(name);
    EXPECT_EQ(Rows(g.get()), (std::vector<std::string>{"обычный|жирный|", "05.03.2024|12:00:00|", "1000000000000|-1000000000|3"}));
  }
}

TEST_F(OfficeFiles, DamagedAndOversizedFilesRefused) {
  TempFolder tmp;
  auto g = NewGrid(2, 2);
  g->SetCellEx(1, 1, "keep");
  const AnsiString good = tmp / "good.xlsx"_a;
  g->SaveToXLS(good);
  const std::string bytes = ReadOs(good);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"not a workbook", "hello", "not an Excel workbook"},
      {"a truncated zip", bytes.substr(0, bytes.size() / 2), "not a zip package"},
      {"a compound file that is no workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
       "the compound file's sector size is not one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsiString name = tmp / "bad.xlsx"_a;
    WriteOs(name, c.bytes);
    const std::string m = Message([&] { g->LoadFromXLS(name); });
    EXPECT_EQ(m.rfind("Cannot read file " + AnsiToUtf8(name) + ": ", 0), 0u) << m;
    EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }
  EXPECT_NE(Message([&] { g->LoadFromXLS(tmp / "missing.xlsx"_a); }).find("the file does not exist"), std::string::npos);

  // A zip without a workbook, and a sheet part that unpacks past the bound.
  {
    office::TZipWriter z(tmp / "nowb.xlsx"_a, false);
    z.Put("hello.txt", "hi");
    z.Commit();
  }
  EXPECT_NE(Message([&] { g->LoadFromXLS(tmp / "nowb.xlsx"_a); }).find("it holds no workbook"), std::string::npos);

  // Parts that name what is not there, or carry a document type (no entity is ever expanded).
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\""
      " Target=\"s.xml\"/></Relationships>";
  const std::string workbook =
      "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  struct Part {
    const char* name;
    std::string sheet;
    const char* reason;
  } parts[] = {
      {"a shared string that is not there", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"
                                            "</sheetData></worksheet>", "a shared string that does not exist"},
      {"a cell beyond the last column", "<worksheet><sheetData><row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"
                                        "</sheetData></worksheet>", "a cell reference is not one"},
      {"a number that is none", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1x</v></c></row></sheetData>"
                                "</worksheet>", "a cell holds no number"},
      {"an entity bomb", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                         "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"str\"><v>&b;</v></c></row></sheetData>"
                         "</worksheet>", "declares a document type"},
      {"not well-formed", "<worksheet><sheetData><row r=\"1\"></sheetData>", "is not well-formed XML"},
  };
  for (const Part& p : parts) {
    SCOPED_TRACE(p.name);
    const AnsiString file = tmp / "parts.xlsx"_a;
    DeleteFile(file);
    office::TZipWriter z(file, false);
    z.Put("xl/workbook.xml", workbook);
    z.Put("xl/_rels/workbook.xml.rels", rels);
    z.Put("xl/s.xml", p.sheet);
    z.Commit();
    const std::string m = Message([&] { g->LoadFromXLS(file); });
    EXPECT_NE(m.find(p.reason), std::string::npos) << m;
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }
  auto big = NewGrid(200, 200);
  for (int c = 0; c < 200; ++c)
    for (int r = 0; r < 200; ++r) big->SetCellEx(c, r, "cell text that repeats");
  big->SaveToXLS(good);
  const auto saved = office::Limits();
  office::Limits().MaxPartBytes = 100000;
  const std::string m = Message([&] { g->LoadFromXLS(good); });
  office::Limits() = saved;
  EXPECT_NE(m.find("unpacks to more than 100000 bytes"), std::string::npos) << m;
}

// Several sheets made by xlwt: names, numbers, dates, texts in Cyrillic, empty cells.
TEST_F(OfficeFiles, LegacyWorkbookFromXlwt) {
  TempFolder tmp;
  const AnsiString name = tmp / "old.xls"_a;
  Python(tmp,
         "import xlwt, sys, datetime\n"
         "wb = xlwt.Workbook(encoding='utf-8')\n"
         "a = wb.add_sheet('Данные')\n"
         "a.write(1, 1, 'уровень'); a.write(1, 2, 12); a.write(2, 3, 2.5)\n"
         "st = xlwt.easyxf(num_format_str='DD.MM.YYYY')\n"
         "a.write(3, 1, datetime.date(2024, 3, 5), st)\n"
         "b = wb.add_sheet('Пусто')\n"
         "b.write(0, 0, 'x')\n"
         "wb.set_active_sheet(1)\n"
         "wb.save(sys.argv[1])\n",
         {name});
  auto g = NewGrid(1, 1);
  ExpectTwoSheets(g.get(), name, "Данные", "Пусто", {"уровень|12|", "||2,5", "05.03.2024||"}, {"x"});
}

// A workbook xlwt makes of one sheet "A": a text of 3,000 x in A1 (its only shared string), 5 in B2.
std::string XlwtWorkbookOfALongText(const TempFolder& tmp, const AnsiString& name) {
  Python(tmp,
         "import xlwt, sys\n"
         "wb = xlwt.Workbook(encoding='utf-8')\n"
         "a = wb.add_sheet('A'); a.write(0, 0, 'x' * 3000); a.write(1, 1, 5)\n"
         "wb.save(sys.argv[1])\n",
         {name});
  return ReadOs(name);
}

// Bytes with some replaced where they fit.
std::string Patched(std::string bytes, std::size_t at, const std::string& with) {
  if (at + with.size() <= bytes.size()) bytes.replace(at, with.size(), with);
  return bytes;
}

// The same workbook damaged where the reader must not trust it.
TEST_F(OfficeFiles, DamagedLegacyWorkbooksRefused) {
  TempFolder tmp;
  const AnsiString name = tmp / "old.xls"_a;
  const std::string good = XlwtWorkbookOfALongText(tmp, name);
  auto patch = [&](std::size_t at, std::string bytes) { return Patched(good, at, bytes); };
  const std::size_t fat = (static_cast<unsigned char>(good[0x4C]) + 1) * 512;
  const std::size_t bof = good.find(std::string("\x09\x08\x10\x00\x00\x06", 6));
  const std::size_t dirName = good.find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
  ASSERT_NE(bof, std::string::npos);
  ASSERT_NE(dirName, std::string::npos);
  const std::size_t sst = good.find(std::string("\xFC\x00", 2), bof);
  ASSERT_NE(sst, std::string::npos);
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"cut short", good.substr(0, good.size() * 3 / 5), ""},
      {"a chain that loops", patch(fat, std::string(4, '\0')), "loops"},
      {"a chain that leaves the file", patch(fat, std::string("\x00\x00\x01\x00", 4)), "leaves"},
      {"no workbook stream", patch(dirName, std::string("W\0o\0r\0k\0b\0o\0o\0c\0", 16)), "it holds no workbook"},
      {"an Excel 5.0 workbook", patch(bof + 4, std::string("\x00\x05", 2)), "only Excel 97-2003 workbooks"},
      {"a record longer than the workbook", patch(sst + 2, "\xFF\xFF"), "a record runs past the end"},
      // Its shared strings are copied as they are into a workbook a sheet is saved into.
      {"a shared string longer than its records", patch(sst + 12, "\xFF\xFF"), "a string runs past its record"},
  };
  auto g = NewGrid(2, 2);
  g->SetCellEx(1, 1, "keep");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsiString bad = tmp / "bad.xls"_a;
    WriteOs(bad, c.bytes);
    const std::string m = Message([&] { g->LoadFromXLS(bad); });
    EXPECT_EQ(m.rfind("Cannot read file " + AnsiToUtf8(bad) + ": ", 0), 0u) << m;
    EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
    // A sheet is not saved into it: the result would be no more readable, and the file stays.
    const std::string w = Message([&] { g->SaveToXLSSheet(bad, "B"); });
    EXPECT_EQ(w.rfind("Cannot Create file " + AnsiToUtf8(bad) + ": ", 0), 0u) << w;
    EXPECT_TRUE(ReadOs(bad) == c.bytes);
  }
}

// Workbooks whose list of shared strings counts more or fewer strings than it holds (found by
// fuzzing): a sheet put into one numbers its strings after every string there is and reads back
// with its texts, the workbook's own cells as they were. A list that ends in what reads as no string
// is refused for writing, the file unchanged.
TEST_F(OfficeFiles, SheetPutIntoAWorkbookWhoseStringsMiscount) {
  TempFolder tmp;
  const AnsiString name = tmp / "old.xls"_a;
  const std::string good = XlwtWorkbookOfALongText(tmp, name);
  const std::size_t sst = good.find(std::string("\xFC\x00", 2), good.find(std::string("\x09\x08\x10\x00\x00\x06", 6)));
  ASSERT_NE(sst, std::string::npos);
  auto patch = [&](std::size_t at, std::string bytes) { return Patched(good, at, bytes); };
  auto g = NewGrid(2, 2);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "наш"_a);
  g->SetCellEx(1, 1, "текст"_a);
  for (const auto& [what, unique] : {std::pair<const char*, const char*>{"none counted", "\0\0\0\0"}, {"five counted", "\5\0\0\0"}}) {
    SCOPED_TRACE(what);
    WriteOs(name, patch(sst + 8, std::string(unique, 4)));
    g->SaveToXLSSheet(name, "B");
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(name, "B");
    EXPECT_EQ(Rows(back.get()), (std::vector<std::string>{"наш|", "|текст"}));
    back->LoadFromXLSSheet(name, "A");
    EXPECT_EQ(Rows(back.get()), (std::vector<std::string>{std::string(3000, 'x') + "|", "|5"}));
  }
  // The first string is cut to 2,990 characters: its last ten read as a string of 30,840.
  const std::string tail = patch(sst + 12, "\xAE\x0B");
  WriteOs(name, tail);
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "B"); }),
            "Cannot Create file " + AnsiToUtf8(name) + ": the workbook is damaged (its shared strings end in what is no string)");
  EXPECT_EQ(ReadOs(name), tail);
  auto back = NewGrid(1, 1);
  back->LoadFromXLSSheet(name, "A");
  EXPECT_EQ(Row(back.get(), 0), std::string(2990, 'x') + "|");
}

// Every worksheet of an .xls as our reader gives it, in order: its name and its cells ("B2=text"), or
// that it does not read.
std::vector<std::string> XlsContents(const AnsiString& file) {
  std::vector<std::string> out;
  auto reader = office::OpenXls(file);
  const std::vector<AnsiString> names = reader->SheetNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string s = AnsiToUtf8(names[i]) + ":";
    try {
      reader->ReadSheet(static_cast<int>(i)).ForEach([&](int r, int c, const TSheetValue& v) {
        s += " " + AnsiToUtf8(office::ColumnLetters(c)) + std::to_string(r) + "=" + AnsiToUtf8(office::ValueText(v));
      });
    } catch (const EAdvGridError&) {
      s = AnsiToUtf8(names[i]) + ": does not read";
    }
    out.push_back(s);
  }
  return out;
}

// What xlrd (a reader nobody here wrote) makes of an .xls: for each sheet s, what SheetLine prints of
// it, then its cells with their types (a long text as its length and letters), then what Tail prints.
std::string XlrdDump(const std::string& SheetLine, const std::string& Tail = "") {
  return "import xlrd, sys\n"
         "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
         "for s in b.sheets():\n"
         "    " + SheetLine + "\n"
         "    for r in range(s.nrows):\n"
         "        out = []\n"
         "        for c in range(s.ncols):\n"
         "            x = s.cell(r, c)\n"
         "            if x.ctype == xlrd.XL_CELL_DATE: out.append('date ' + str(xlrd.xldate_as_tuple(x.value, b.datemode)))\n"
         "            elif x.ctype == xlrd.XL_CELL_NUMBER: out.append('num ' + repr(x.value))\n"
         "            elif x.ctype == xlrd.XL_CELL_TEXT: out.append(repr(x.value) if len(x.value) < 40 else '%d x %r' % (len(x.value), set(x.value)))\n"
         "            else: out.append('-')\n"
         "        print(' | '.join(out))\n" + Tail;
}
// Each sheet with the rich-text runs of its texts.
const std::string kXlrdDump = XlrdDump("print('sheet', s.name, s.nrows, s.ncols, sorted(s.rich_text_runlist_map.items()))");

struct TBiffRecord {
  unsigned type;
  std::size_t at;  // of its header in the stream
  std::string data;
};

std::vector<TBiffRecord> BiffRecords(const std::string& stream) {
  std::vector<TBiffRecord> out;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(stream[i])); };
    const std::size_t len = b(at + 2) | b(at + 3) << 8;
    out.push_back({b(at) | b(at + 1) << 8, at, stream.substr(at + 4, len)});
    at += 4 + len;
  }
  return out;
}

std::string U16Bytes(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; }
std::string U32Bytes(std::uint32_t v) { return U16Bytes(v & 0xFFFF) + U16Bytes(v >> 16); }

// An .xls of one stream, the workbook stream of xls changed by Edit (xlwt writes no other stream).
std::string WithWorkbookStream(const std::string& xls, const std::function<void(std::string&)>& Edit) {
  const office::TCompoundFile file("fixture.xls", xls);
  std::string stream;
  EXPECT_TRUE(file.ReadStream(u"Workbook", stream));
  Edit(stream);
  return office::WriteCompoundFile({{u"Workbook", stream}});
}

// A record put into a workbook stream before the first record of that type; the sheets' positions
// move with it.
void InsertRecordBefore(std::string& stream, unsigned type, unsigned newType, const std::string& data) {
  const std::string record = U16Bytes(newType) + U16Bytes(static_cast<unsigned>(data.size())) + data;
  std::size_t at = std::string::npos;
  for (const TBiffRecord& r : BiffRecords(stream)) {
    if (r.type == type && at == std::string::npos) at = r.at;
    if (r.type == 0x0085) {  // BOUNDSHEET: the sheet's position first
      const std::uint32_t pos = static_cast<unsigned char>(r.data[0]) | static_cast<unsigned char>(r.data[1]) << 8 |
                                static_cast<unsigned char>(r.data[2]) << 16 | std::uint32_t(static_cast<unsigned char>(r.data[3])) << 24;
      stream.replace(r.at + 4, 4, U32Bytes(pos + static_cast<std::uint32_t>(record.size())));
    }
  }
  ASSERT_NE(at, std::string::npos);
  stream.insert(at, record);
}

// Workbooks our reader opens with two lists of shared strings: xlwt's golden/Levels.xls with a list
// before its own whose one string is cut short, and two found by fuzzing (the first list running on
// past its count, and four sheet entries, some pointing inside that list). Our reader reads the last
// list, as xlrd does; a sheet put into the first gives a file whose sheets read as before, plus ours
// (the strings of the first list were read on into the second). The fuzzed ones are refused for a
// sheet entry that points at no sheet's beginning, and stay as they were.
TEST_F(OfficeFiles, SheetPutIntoAWorkbookOfTwoStringListsKeepsEverySheet) {
  TempFolder tmp;
  const std::string cutShort = WithWorkbookStream(Golden("Levels.xls"), [](std::string& stream) {
    // No string counted; past the count, one of ten characters of which three are there.
    InsertRecordBefore(stream, 0x00FC, 0x00FC, U32Bytes(0) + U32Bytes(0) + U16Bytes(10) + std::string("\0abc", 4));
  });
  struct Case {
    const char* name;
    std::string bytes;
    bool xlrd;  // xlrd reads it
    bool refused;
  } cases[] = {
      {"two_string_lists_1.xls", Golden("two_string_lists_1.xls"), false, true},
      {"two_string_lists_2.xls", Golden("two_string_lists_2.xls"), false, true},
      {"a string cut short", cutShort, true, false},
  };
  auto g = NewGrid(2, 2);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "наш"_a);
  g->SetCellEx(1, 1, "Канал"_a);  // a text the workbooks hold too
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    const AnsiString name = tmp / "book.xls"_a;
    WriteOs(name, c.bytes);
    const std::vector<std::string> before = XlsContents(name);
    ASSERT_FALSE(before.empty());
    const std::string theirs = c.xlrd ? Python(tmp, kXlrdDump, {name}) : "";
    if (c.refused) {
      EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Наш"_a); }),
                "Cannot Create file " + AnsiToUtf8(name) + ": the workbook is damaged (a sheet does not begin as one)");
      EXPECT_TRUE(ReadOs(name) == c.bytes);
      continue;
    }
    g->SaveToXLSSheet(name, "Наш"_a);
    const std::vector<std::string> after = XlsContents(name);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t i = 0; i < before.size(); ++i) {
      if (before[i].find(": does not read") == std::string::npos) {
        EXPECT_EQ(after[i], before[i]) << i;
      }
    }
    EXPECT_EQ(after.back(), "Наш: A1=наш B2=Канал");
    if (c.xlrd) {
      EXPECT_EQ(Python(tmp, kXlrdDump, {name}), theirs + "sheet Наш 2 2 []\n'наш' | -\n- | 'Канал'\n");
    }
  }
  // The fuzzed ones: a sheet that reads is among them.
  WriteOs(tmp / "one.xls"_a, Golden("two_string_lists_1.xls"));
  const std::vector<std::string> one = XlsContents(tmp / "one.xls"_a);
  EXPECT_TRUE(std::any_of(one.begin(), one.end(), [](const std::string& s) { return s.find(": does not read") == std::string::npos; }));
}

// xlwt's workbook golden/Levels.xls (made by golden/Levels.py): a sheet put into it leaves every sheet
// as xlrd and our reader read it before, rich text and strings that run on into CONTINUE records
// included; a sheet of a name it has replaces that sheet in its place.
TEST_F(OfficeFiles, SheetPutIntoAnXlwtWorkbookKeepsItsSheetsForXlrd) {
  TempFolder tmp;
  const AnsiString name = tmp / "Levels.xls"_a;
  WriteOs(name, Golden("Levels.xls"));
  const std::string theirs = Python(tmp, kXlrdDump, {name});
  ASSERT_NE(theirs.find("sheet Уровни 5 3 [((2, 0), [(8, 9), (14, 7)])]"), std::string::npos) << theirs;
  ASSERT_NE(theirs.find("9000 x {'ж'}"), std::string::npos) << theirs;
  const std::vector<std::string> before = XlsContents(name);
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(before[0].rfind("Уровни: A1=Канал B1=Уровень, мм C1=Дата A2=Р-1 B2=1234,5 C2=05.03.2024 A3=обычный жирный снова A4=жжж", 0), 0u)
      << before[0].substr(0, 200);
  auto g = NewGrid(3, 2);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "Канал"_a);
  g->SetCellEx(1, 0, "12,5"_a);
  g->SetCellEx(2, 0, "05.03.2024"_a);
  g->SetCellEx(0, 1, std::string(9000, 'x'));
  g->SaveToXLSSheet(name, "Наш"_a);
  const std::string ours = "sheet Наш 2 3 []\n'Канал' | num 12.5 | date (2024, 3, 5, 0, 0, 0)\n9000 x {'x'} | - | -\n";
  EXPECT_EQ(Python(tmp, kXlrdDump, {name}), theirs + ours);
  std::vector<std::string> after = XlsContents(name);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], "Наш: A1=Канал B1=12,5 C1=05.03.2024 A2=" + std::string(9000, 'x'));
  // In place of the second sheet.
  g->SaveToXLSSheet(name, "Журнал"_a);
  const std::string first = theirs.substr(0, theirs.find("sheet Журнал"));
  EXPECT_EQ(Python(tmp, kXlrdDump, {name}), first + "sheet Журнал 2 3 []\n'Канал' | num 12.5 | date (2024, 3, 5, 0, 0, 0)\n9000 x {'x'} | - | -\n" + ours);
  after = XlsContents(name);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);
}

// A sheet entry our reader does not list (a chart, here hidden too) keeps its place, its flags and its
// records when a sheet put into the workbook replaces the worksheet after it.
TEST_F(OfficeFiles, SheetPutBesideAChartEntryKeepsThatEntry) {
  TempFolder tmp;
  const AnsiString name = tmp / "chart.xls"_a;
  auto boundSheets = [](const std::string& xls) {
    std::string stream;
    EXPECT_TRUE(office::TCompoundFile("book.xls", xls).ReadStream(u"Workbook", stream));
    std::vector<std::pair<std::string, std::string>> out;  // flags and name bytes, the sheet's first record
    for (const TBiffRecord& r : BiffRecords(stream))
      if (r.type == 0x0085) {
        const std::size_t pos = static_cast<unsigned char>(r.data[0]) | static_cast<unsigned char>(r.data[1]) << 8 |
                                static_cast<unsigned char>(r.data[2]) << 16;
        out.emplace_back(r.data.substr(4), stream.substr(pos, 4 + 16));
      }
    return out;
  };
  const std::string chart = WithWorkbookStream(Golden("Levels.xls"), [](std::string& stream) {
    for (const TBiffRecord& r : BiffRecords(stream))
      if (r.type == 0x0085) {
        stream[r.at + 8] = 1;  // hidden
        stream[r.at + 9] = 2;  // a chart
        break;
      }
  });
  WriteOs(name, chart);
  ASSERT_EQ(XlsContents(name), std::vector<std::string>{"Журнал: A1=Канал B2=событие"});
  auto g = OneCellGrid("наш"_a);
  g->SaveToXLSSheet(name, "Журнал"_a);
  EXPECT_EQ(XlsContents(name), std::vector<std::string>{"Журнал: A1=наш"});
  const auto before = boundSheets(chart), after = boundSheets(ReadOs(name));
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1].first, before[1].first);
}

// An old number whose cell format lies past the workbook's formats (found nowhere, so no date) would
// read as a date were ours added there: ours go after it, the formats between showing General, and
// the number reads as it did, ours as a date (the read-back before the file is replaced checks both).
TEST_F(OfficeFiles, SheetPutKeepsAnOldCellWhoseFormatLiesPastTheList) {
  TempFolder tmp;
  const AnsiString name = tmp / "Levels.xls"_a;
  auto g = OneCellGrid("05.03.2024"_a);
  // Ours were a general format and the three date formats, in this order after the last of the file's.
  for (unsigned k : {0, 1, 2, 3, 4, 300}) {
    SCOPED_TRACE(k);
    const std::string file = WithWorkbookStream(Golden("Levels.xls"), [k](std::string& stream) {
      unsigned xfs = 0;
      for (const TBiffRecord& r : BiffRecords(stream)) xfs += r.type == 0x00E0;
      bool patched = false;
      for (const TBiffRecord& r : BiffRecords(stream)) {
        // The number 1234.5 in B2: xlwt writes it with the date of C2 as one MULRK.
        if (r.type == 0x00BD && r.data.compare(0, 4, std::string("\1\0\1\0", 4)) == 0) {
          stream.replace(r.at + 8, 2, U16Bytes(xfs + k));
          patched = true;
        }
      }
      EXPECT_TRUE(patched);
    });
    WriteOs(name, file);
    ASSERT_NE(XlsContents(name)[0].find("B2=1234,5 "), std::string::npos);
    EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Наш"_a); }), "no error");
    const std::vector<std::string> back = XlsContents(name);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NE(back[0].find("B2=1234,5 "), std::string::npos);
    EXPECT_EQ(back[2], "Наш: A1=05.03.2024");
  }
}

// Folders of streams (a macro project, embedded objects) are not written again: a sheet is not put
// into a workbook that holds one, and the file stays as it was.
TEST_F(OfficeFiles, SheetNotPutIntoAWorkbookWithMacros) {
  TempFolder tmp;
  const AnsiString name = tmp / "macros.xls"_a;
  std::string stream;
  ASSERT_TRUE(office::TCompoundFile(name, Golden("Levels.xls")).ReadStream(u"Workbook", stream));
  std::string bytes = office::WriteCompoundFile({{u"Workbook", stream}, {u"_VBA_PROJECT_CUR", std::string(100, 'v')}});
  const std::size_t entry = bytes.find(std::string("_\0V\0B\0A\0_\0", 10));
  ASSERT_NE(entry, std::string::npos);
  bytes[entry + 66] = 1;  // a storage, not a stream
  WriteOs(name, bytes);
  ASSERT_EQ(XlsContents(name).size(), 2u);
  auto g = NewGrid(1, 1);
  g->SetCellEx(0, 0, "x");
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Наш"_a); }),
            "Cannot Create file " + AnsiToUtf8(name) + ": the workbook holds macros or embedded objects, which would be lost");
  EXPECT_TRUE(ReadOs(name) == bytes);
}

// The shared strings' index (EXTSST) holds at most 128 buckets, however many strings there are: a
// new workbook of 70,000 different texts, and a sheet put into it, read whole by xlrd and our reader.
TEST_F(OfficeFiles, LegacyWorkbookOfManyStrings) {
  TempFolder tmp;
  const AnsiString name = tmp / "many.xls"_a;
  const int n = 35000;
  auto g = NewGrid(2, n);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  for (int r = 0; r < n; ++r) {
    g->SetCellEx(0, r, "т"_a + IntToStr(r));
    g->SetCellEx(1, r, "у"_a + IntToStr(r));
  }
  g->SaveToXLS(name);
  const char* count =
      "import xlrd, sys\n"
      "b = xlrd.open_workbook(sys.argv[1])\n"
      "for s in b.sheets(): print(s.name, s.nrows, s.cell(0, 0).value, s.cell(s.nrows - 1, s.ncols - 1).value)\n";
  EXPECT_EQ(Python(tmp, count, {name}), "Sheet1 35000 т0 у34999\n");
  // No record is longer than a record may be: the index is one, of its buckets' entries.
  auto index = [&] {
    std::string stream;
    EXPECT_TRUE(office::TCompoundFile(name, ReadOs(name)).ReadStream(u"Workbook", stream));
    const std::vector<TBiffRecord> records = BiffRecords(stream);
    std::size_t longest = 0, entries = 0;
    for (const TBiffRecord& r : records) {
      longest = std::max(longest, r.data.size());
      if (r.type == 0x00FF) entries = (r.data.size() - 2) / 8;
    }
    EXPECT_LE(longest, 8224u);
    return entries;
  };
  EXPECT_EQ(index(), 128u);
  auto small = OneCellGrid("новый"_a);
  small->SaveToXLSSheet(name, "Второй"_a);
  EXPECT_EQ(Python(tmp, count, {name}), "Sheet1 35000 т0 у34999\nВторой 1 новый новый\n");
  EXPECT_EQ(index(), 128u);
  auto back = NewGrid(1, 1);
  back->LoadFromXLSSheet(name, "Sheet1");
  ASSERT_EQ(back->RowCount(), n);
  EXPECT_EQ(back->GetCellEx(1, n - 1), "у34999"_a);
  back->LoadFromXLSSheet(name, "Второй"_a);
  EXPECT_EQ(back->GetCellEx(0, 0), "новый"_a);
}

// Each sheet of an .xls by name: its BOUNDSHEET entry's flags and name, and the bytes of its records
// from its position to the next sheet's (the workbooks here hold their sheets in order, one after
// the other; the last one's bytes are left empty, its end being padding).
std::map<std::string, std::pair<std::string, std::string>> SheetBytes(const std::string& xls) {
  std::string stream;
  EXPECT_TRUE(office::TCompoundFile("book.xls", xls).ReadStream(u"Workbook", stream));
  std::vector<std::pair<std::size_t, std::string>> sheets;  // position, name
  std::map<std::string, std::pair<std::string, std::string>> out;
  for (const TBiffRecord& r : BiffRecords(stream)) {
    if (r.type != 0x0085) continue;
    const std::size_t pos = static_cast<unsigned char>(r.data[0]) | static_cast<unsigned char>(r.data[1]) << 8 |
                            static_cast<unsigned char>(r.data[2]) << 16;
    std::u16string name;
    for (std::size_t i = 8; i + 1 < r.data.size(); i += 2)
      name += static_cast<char16_t>(static_cast<unsigned char>(r.data[i]) | static_cast<unsigned char>(r.data[i + 1]) << 8);
    sheets.emplace_back(pos, WideToUtf8(name));
    out[WideToUtf8(name)].first = r.data.substr(4);
  }
  std::sort(sheets.begin(), sheets.end());
  for (std::size_t i = 0; i + 1 < sheets.size(); ++i)
    out[sheets[i].second].second = stream.substr(sheets[i].first, sheets[i + 1].first - sheets[i].first);
  return out;
}

// A worksheet holding an embedded chart keeps it as a substream of its own inside its records, before
// its merged range, window and EOF (golden/EmbeddedChart.py): a sheet put beside it, or in place of
// the sheet after it, leaves every byte of its records where they were, and xlrd and our reader read
// every other sheet as before.
TEST_F(OfficeFiles, SheetPutBesideAWorksheetWithAnEmbeddedChartKeepsItsRecords) {
  TempFolder tmp;
  const AnsiString name = tmp / "chart.xls"_a;
  const std::string original = Golden("EmbeddedChart.xls");
  WriteOs(name, original);
  const std::string dump = XlrdDump("print('sheet', s.name, s.nrows, s.ncols, sorted(s.merged_cells), s.sheet_selected)");
  const std::string theirs = Python(tmp, dump, {name});
  ASSERT_EQ(theirs.rfind("sheet График 8 2 [(6, 8, 0, 2)] 1\n'метка 0' | num 0.0\n", 0), 0u) << theirs;
  ASSERT_NE(theirs.find("sheet После 3 3 [(1, 3, 0, 3)] 0\n'лист после графика' | - | -\n"), std::string::npos) << theirs;
  const std::string chart = SheetBytes(original).at("График").second;
  ASSERT_NE(chart.find(std::string("\x09\x08\x10\x00\x00\x06\x20\x00", 8)), std::string::npos);  // the chart's BOF
  const std::vector<std::string> before = XlsContents(name);
  auto g = NewGrid(2, 2);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "наш"_a);
  g->SetCellEx(1, 0, "5");
  g->SetCellEx(0, 1, "объединено"_a);
  g->MergeCells(0, 1, 2, 1);
  g->SaveToXLSSheet(name, "Наш"_a);
  const std::string ours = "2 2 [(1, 2, 0, 2)] 0\n'наш' | num 5.0\n'объединено' | -\n";
  EXPECT_EQ(Python(tmp, dump, {name}), theirs + "sheet Наш " + ours);
  EXPECT_TRUE(SheetBytes(ReadOs(name)).at("График") == SheetBytes(original).at("График"));
  std::vector<std::string> after = XlsContents(name);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], "Наш: A1=наш B1=5 A2=объединено");

  g->SaveToXLSSheet(name, "После"_a);
  const std::string first = theirs.substr(0, theirs.find("sheet После"));
  EXPECT_EQ(Python(tmp, dump, {name}), first + "sheet После " + ours + "sheet Наш " + ours);
  EXPECT_TRUE(SheetBytes(ReadOs(name)).at("График") == SheetBytes(original).at("График"));
}

// A sheet that names a shared string past the end of the list (golden/ShortStrings.py) would read
// ours there once a put numbers its strings after the list's: the put is refused and the file stays.
// Put in place of that sheet (its name in other letter case), nothing names the missing string any
// more: the sheet is replaced, keeps its name, and xlrd reads the workbook.
TEST_F(OfficeFiles, SheetPutRefusedWhereAnotherSheetNamesAStringTheListLacks) {
  TempFolder tmp;
  const AnsiString name = tmp / "short.xls"_a;
  const std::string original = Golden("ShortStrings.xls");
  WriteOs(name, original);
  ASSERT_EQ(XlsContents(name), (std::vector<std::string>{"Первый: A1=первый", "Другой: does not read"}));
  auto g = OneCellGrid("наш"_a);
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Наш"_a); }),
            "Cannot Create file " + AnsiToUtf8(name) + ": the workbook is damaged (a cell names a shared string that does not exist)");
  EXPECT_TRUE(ReadOs(name) == original);
  g->SaveToXLSSheet(name, "другой"_a);
  EXPECT_EQ(XlsContents(name), (std::vector<std::string>{"Первый: A1=первый", "Другой: A1=наш"}));
  EXPECT_EQ(Python(tmp, XlrdDump("print('sheet', s.name)"), {name}), "sheet Первый\n'первый'\nsheet Другой\n'наш'\n");
}

// Workbooks of two sheets made by programs nobody here wrote (xlwt, openpyxl), the first of the given
// name holding "старый", the second "Другой" holding "x"; and what xlrd or openpyxl read of one: its
// sheet names and each sheet's A1.
const char* kTwoSheetsXls =
    "import xlwt, sys\n"
    "wb = xlwt.Workbook(encoding='utf-8')\n"
    "wb.add_sheet(sys.argv[2]).write(0, 0, 'старый')\n"
    "wb.add_sheet('Другой').write(0, 0, 'x')\n"
    "wb.save(sys.argv[1])\n";
const char* kTwoSheetsXlsx =
    "import openpyxl, sys\n"
    "wb = openpyxl.Workbook()\n"
    "wb.active.title = sys.argv[2]; wb.active['A1'] = 'старый'\n"
    "wb.create_sheet('Другой')['A1'] = 'x'\n"
    "wb.save(sys.argv[1])\n";
const char* kSheetsXls =
    "import xlrd, sys\n"
    "b = xlrd.open_workbook(sys.argv[1])\n"
    "print([s.name for s in b.sheets()], [s.cell_value(0, 0) for s in b.sheets()])\n";
const char* kSheetsXlsx =
    "import openpyxl, sys\n"
    "wb = openpyxl.load_workbook(sys.argv[1])\n"
    "print(wb.sheetnames, [ws['A1'].value for ws in wb])\n";

struct TOfficeFormat {
  const char* ext;
  const char* make;  // kTwoSheets...
  const char* sheets;  // kSheets...
};
const TOfficeFormat kFormats[] = {{".xls", kTwoSheetsXls, kSheetsXls}, {".xlsx", kTwoSheetsXlsx, kSheetsXlsx}};

// Sheet names compare as spreadsheet programs compare them, without case for every letter: a put
// whose name differs from a sheet's only in case replaces that sheet, which keeps its name and place,
// in .xls and .xlsx alike, and a load by that name reads it; Е and Ё are different letters.
TEST_F(OfficeFiles, SheetNamesCompareWithoutLetterCaseInBothFormats) {
  TempFolder tmp;
  struct Case {
    const char* theirs;
    const char* ours;
    bool replaces;
  } cases[] = {
      {"Sheet1", "sHEET1", true}, {"лист1", "Лист1", true}, {"ЁЖИК", "ёжик", true},
      {"ёлка", "ЁЛКА", true},     {"Ёлка", "Елка", false},  {"Лист1", "Лист2", false},
  };
  auto g = OneCellGrid("новый"_a);
  for (const TOfficeFormat& f : kFormats)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(f.ext) + " " + c.theirs + " " + c.ours);
      const AnsiString name = tmp / ("book"_a + f.ext);
      Python(tmp, f.make, {name, Utf8ToAnsi(c.theirs)});
      g->SaveToXLSSheet(name, Utf8ToAnsi(c.ours));
      const std::string theirs = std::string("'") + c.theirs + "'";
      EXPECT_EQ(Python(tmp, f.sheets, {name}),
                c.replaces ? "[" + theirs + ", 'Другой'] ['новый', 'x']\n"
                           : "[" + theirs + ", 'Другой', '" + c.ours + "'] ['старый', 'x', 'новый']\n");
      // A load by the name finds the same sheet.
      auto back = NewGrid(1, 1);
      back->SetFixedColsEx(0);
      back->SetFixedRowsEx(0);
      back->LoadFromXLSSheet(name, Utf8ToAnsi(c.ours));
      EXPECT_EQ(Rows(back.get()), std::vector<std::string>{"новый"});
    }
}

// The 31-character limit counts characters: a name of 20 (or 31) Cyrillic letters goes into a new
// workbook and into one that is there, in both formats. Past 31 characters, "History" in any case
// (the spreadsheet program keeps it for its history of changes) and an apostrophe first or last are
// refused as the other names the program refuses: no file made, or the file as it was.
TEST_F(OfficeFiles, SheetNamesCountCharactersAndTheNamesExcelRefusesAreRefused) {
  TempFolder tmp;
  const std::string twenty = "Показания датчиков Б", thirtyOne = "Абвгдеёжзийклмнопрстуфхцчшщъыэю";
  ASSERT_EQ(Utf8ToWide(twenty).size(), 20u);
  ASSERT_EQ(Utf8ToWide(thirtyOne).size(), 31u);
  auto g = OneCellGrid("новый"_a);
  for (const TOfficeFormat& f : kFormats) {
    SCOPED_TRACE(f.ext);
    const AnsiString fresh = tmp / ("fresh"_a + f.ext), book = tmp / ("book"_a + f.ext);
    g->SaveToXLSSheet(fresh, Utf8ToAnsi(twenty));
    EXPECT_EQ(Python(tmp, f.sheets, {fresh}), "['" + twenty + "'] ['новый']\n");
    Python(tmp, f.make, {book, "Лист"_a});
    for (const std::string& ok : {twenty, thirtyOne, std::string("Д'Артаньян")}) g->SaveToXLSSheet(book, Utf8ToAnsi(ok));
    EXPECT_EQ(Python(tmp, f.sheets, {book}),
              "['Лист', 'Другой', '" + twenty + "', '" + thirtyOne + "', \"Д'Артаньян\"] ['старый', 'x', 'новый', 'новый', 'новый']\n");
    const std::string kept = ReadOs(book);
    for (const std::string& bad : {thirtyOne + "я", std::string("History"), std::string("hIsToRy"), std::string("'Лист"),
                                   std::string("Лист'"), std::string("Лист[1]")}) {
      SCOPED_TRACE(bad);
      const std::string refused = ": the sheet name is not one Excel allows";
      EXPECT_EQ(Message([&] { g->SaveToXLSSheet(book, Utf8ToAnsi(bad)); }), "Cannot Create file " + AnsiToUtf8(book) + refused);
      EXPECT_TRUE(ReadOs(book) == kept);
      const AnsiString none = tmp / ("none"_a + f.ext);
      EXPECT_EQ(Message([&] { g->SaveToXLSSheet(none, Utf8ToAnsi(bad)); }), "Cannot Create file " + AnsiToUtf8(none) + refused);
      EXPECT_FALSE(FileExists(none));
    }
  }
}

// The records of an .xls's workbook stream of the given type.
std::size_t CountRecords(const AnsiString& xls, unsigned type) {
  std::string stream;
  EXPECT_TRUE(office::TCompoundFile("book.xls", ReadOs(xls)).ReadStream(u"Workbook", stream));
  std::size_t n = 0;
  for (const TBiffRecord& r : BiffRecords(stream)) n += r.type == type;
  return n;
}

// One grid put five times under one name into a workbook made by xlwt or openpyxl: the file stays
// within 5 % of its size after the first put (the strings only the sheet replaced named go, their
// places take the new ones; the cell and number formats put the first time serve the others), and
// the workbook's own sheets read as they were.
TEST_F(OfficeFiles, RepeatedPutsOfOneGridKeepTheWorkbooksSize) {
  TempFolder tmp;
  const int rows = 500;
  auto g = NewGrid(6, rows);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  for (int r = 0; r < rows; ++r) {
    g->SetCellEx(0, r, "Резервуар "_a + IntToStr(r));
    g->SetCellEx(1, r, "Канал "_a + IntToStr(r % 8));
    g->SetCellEx(2, r, IntToStr(r) + ",5");
    g->SetCellEx(3, r, IntToStr(1 + r % 28) + ".03.2024");
    g->SetCellEx(4, r, "12:30:05");
    g->SetCellEx(5, r, "старый");  // a text the workbook holds too
  }
  for (const TOfficeFormat& f : kFormats) {
    SCOPED_TRACE(f.ext);
    const AnsiString name = tmp / ("book"_a + f.ext);
    Python(tmp, f.make, {name, "Лист"_a});
    const bool xls = std::string(f.ext) == ".xls";
    std::vector<Int64> sizes;
    std::size_t xfs = 0, formats = 0;
    for (int i = 0; i < 5; ++i) {
      g->SaveToXLSSheet(name, "Наш"_a);
      sizes.push_back(FileSize(name));
      if (i == 0 && xls) {
        xfs = CountRecords(name, 0x00E0);
        formats = CountRecords(name, 0x041E);
      }
    }
    if (xls) {
      EXPECT_EQ(CountRecords(name, 0x00E0), xfs);
      EXPECT_EQ(CountRecords(name, 0x041E), formats);
    }
    for (Int64 s : sizes) EXPECT_LE(std::abs(static_cast<double>(s - sizes[0])), 0.05 * static_cast<double>(sizes[0])) << s << " " << sizes[0];
    EXPECT_EQ(Python(tmp, f.sheets, {name}), "['Лист', 'Другой', 'Наш'] ['старый', 'x', 'Резервуар 0']\n");
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(name, "Наш"_a);
    EXPECT_EQ(back->GetCellEx(0, rows - 1), "Резервуар "_a + IntToStr(rows - 1));
    EXPECT_EQ(back->GetCellEx(3, rows - 1), IntToStr(1 + (rows - 1) % 28) + ".03.2024");
  }
}

// A workbook named through a symbolic link (link -> real): a new one and a sheet put into one are
// written into the file the link names, and the link stays, in both formats.
TEST_F(OfficeFiles, WorkbooksWrittenThroughASymbolicLinkKeepTheLink) {
  TempFolder tmp;
  auto g = OneCellGrid("новый"_a);
  for (const TOfficeFormat& f : kFormats) {
    SCOPED_TRACE(f.ext);
    const AnsiString real = tmp / ("real"_a + f.ext), link = tmp / ("link"_a + f.ext);
    const std::filesystem::path linkPath = std::filesystem::u8path(AnsiToUtf8(link));
    std::filesystem::create_symlink(std::filesystem::u8path(AnsiToUtf8(real)).filename(), linkPath);
    g->SaveToXLS(link);
    EXPECT_TRUE(std::filesystem::is_symlink(linkPath));
    EXPECT_EQ(Python(tmp, f.sheets, {real}), "['Sheet1'] ['новый']\n");
    Python(tmp, f.make, {real, "Лист"_a});
    g->SaveToXLSSheet(link, "Наш"_a);
    EXPECT_TRUE(std::filesystem::is_symlink(linkPath));
    EXPECT_EQ(Python(tmp, f.sheets, {real}), "['Лист', 'Другой', 'Наш'] ['старый', 'x', 'новый']\n");
  }
}

// Replacing the sheet the workbook opens on keeps it selected and shown (xlrd: its window's flags;
// openpyxl: its view's tabSelected); a sheet added is not selected, and one replaced that was not
// stays so.
TEST_F(OfficeFiles, ReplacingTheSheetTheWorkbookOpensOnKeepsItSelected) {
  TempFolder tmp;
  auto g = OneCellGrid("новый"_a);
  const struct {
    const char* ext;
    const char* make;
    const char* selection;
  } formats[] = {
      {".xls",
       "import xlwt, sys\n"
       "wb = xlwt.Workbook(encoding='utf-8')\n"
       "wb.add_sheet('Первый').write(0, 0, 'a'); wb.add_sheet('Второй').write(0, 0, 'b')\n"
       "wb.set_active_sheet(1); wb.get_sheet(1).set_selected(True); wb.get_sheet(0).set_selected(False)\n"
       "wb.save(sys.argv[1])\n",
       "import xlrd, sys\n"
       "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
       "print([(s.name, s.sheet_selected, s.sheet_visible) for s in b.sheets()])\n"},
      {".xlsx",
       "import openpyxl, sys\n"
       "wb = openpyxl.Workbook(); wb.active.title = 'Первый'; wb.create_sheet('Второй')\n"
       "wb.active = 1\n"
       "for ws in wb: ws.sheet_view.tabSelected = ws.title == 'Второй'\n"
       "wb.save(sys.argv[1])\n",
       "import openpyxl, sys\n"
       "wb = openpyxl.load_workbook(sys.argv[1])\n"
       "print([(ws.title, int(bool(ws.sheet_view.tabSelected)), int(wb.active == ws)) for ws in wb])\n"},
  };
  for (const auto& f : formats) {
    SCOPED_TRACE(f.ext);
    const AnsiString name = tmp / ("book"_a + f.ext);
    Python(tmp, f.make, {name});
    const std::string before = Python(tmp, f.selection, {name});
    ASSERT_EQ(before.rfind("[('Первый', 0, 0), ('Второй', 1, ", 0), 0u) << before;
    g->SaveToXLSSheet(name, "Второй"_a);
    g->SaveToXLSSheet(name, "Первый"_a);
    g->SaveToXLSSheet(name, "Третий"_a);
    EXPECT_EQ(Python(tmp, f.selection, {name}), before.substr(0, before.size() - 2) + ", ('Третий', 0, 0)]\n");
  }
}


// A sheet of a number, a date and a text put into an openpyxl workbook whose styles were then changed,
// or a shared strings part added, with zipfile (the script below says how): where either part does not read, the
// put is refused and the file left as it was. Elsewhere ours reads back with a typed date, in our
// reader and in openpyxl, and the other sheet as it was: where the first cell style shows a date,
// our number takes a plain one; where a number cell of the other sheet names a style past the list,
// ours go after it; where the package has no styles part, or the part no cell styles (or nothing at
// all), they are made; and the count of every list of the styles part is true. The part is edited
// in its bytes, and through the parser where the scanner is unsure of it (a processing instruction).
TEST_F(OfficeFiles, SheetPutIntoAnXlsxRefusedOrReadBackWhereItsStylesAreOdd) {
  TempFolder tmp;
  auto g = NewGrid(3, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "1,5");
  g->SetCellEx(1, 0, "15.03.2024");
  g->SetCellEx(2, 0, "текст"_a);
  const std::string edit =
      "import openpyxl, re, sys, zipfile\n"
      "wb = openpyxl.Workbook(); wb.active.title = 'Лист'; wb.active['A1'] = 42\n"
      "wb.create_sheet('Другой')['A1'] = 'x'\n"
      "wb.save(sys.argv[1])\n"
      "src = zipfile.ZipFile(sys.argv[1]); parts = {n: src.read(n) for n in src.namelist()}; src.close()\n"
      "styles = parts['xl/styles.xml']\n"
      "xfs = re.search(rb'<cellXfs.*?</cellXfs>', styles, re.S).group(0).count(b'<xf ')\n"
      "how = sys.argv[2].split(', ')\n"
      "if 'broken' in how: styles = styles[:len(styles) // 2]\n"
      "if 'shared strings' in how or 'broken strings' in how:\n"
      "    parts['xl/sharedStrings.xml'] = b'<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></si></sst>'\n"
      "    if 'broken strings' in how: parts['xl/sharedStrings.xml'] = parts['xl/sharedStrings.xml'][:-8]\n"
      "    parts['xl/_rels/workbook.xml.rels'] = parts['xl/_rels/workbook.xml.rels'].replace(b'</Relationships>', b'<Relationship Id=\"rId9\" '\n"
      "        b'Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>')\n"
      "    parts['[Content_Types].xml'] = parts['[Content_Types].xml'].replace(b'</Types>', b'<Override PartName=\"/xl/sharedStrings.xml\" '\n"
      "        b'ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>')\n"
      "    parts['xl/worksheets/sheet2.xml'] = re.sub(rb't=\"inlineStr\"><is><t>x</t></is>', b't=\"s\"><v>0</v>', parts['xl/worksheets/sheet2.xml'])\n"
      "if 'date first' in how: styles = re.sub(rb'(<cellXfs[^>]*><xf numFmtId=\")0', rb'\\g<1>14', styles)\n"
      "if 'past the list' in how: parts['xl/worksheets/sheet2.xml'] = parts['xl/worksheets/sheet2.xml'].replace("
      "b'</row>', b'<c r=\"B1\" s=\"%d\"><v>7</v></c><c r=\"C1\" s=\"%d\"><v>8</v></c></row>' % (xfs, xfs + 2), 1)\n"
      "if 'no cell styles' in how: styles = re.sub(rb'<cellXfs.*?</cellXfs>', b'', styles, flags=re.S)\n"
      "if 'root only' in how: styles = re.sub(rb'(<styleSheet[^>]*?)>.*</styleSheet>', rb'\\1/>', styles, flags=re.S)\n"
      "if 'parser' in how: styles = b'<?pi x?>' + styles\n"
      "parts['xl/styles.xml'] = styles\n"
      "if 'no styles' in how:\n"
      "    del parts['xl/styles.xml']\n"
      "    for n in ('xl/_rels/workbook.xml.rels', '[Content_Types].xml'):\n"
      "        parts[n] = re.sub(rb'<[^<]*styles[^>]*>', b'', parts[n])\n"
      "out = zipfile.ZipFile(sys.argv[1], 'w')\n"
      "for n, b in parts.items(): out.writestr(n, b)\n"
      "out.close()\n";
  // openpyxl's reading of both sheets and of every list's count in the styles part (those whose count
  // differs from what they hold).
  const std::string dump =
      "import openpyxl, sys, zipfile\n"
      "import xml.etree.ElementTree as ET\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "print(wb.sheetnames, [c for c in next(wb['Наш'].iter_rows(values_only=True))],\n"
      "      [c for c in next(wb['Другой'].iter_rows(values_only=True))])\n"
      "styles = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml'))\n"
      "print('miscounted', [l.tag.split('}')[1] for l in styles if l.get('count') is not None and int(l.get('count')) != len(l)])\n";
  const std::string ours = "['Лист', 'Другой', 'Наш'] [1.5, datetime.datetime(2024, 3, 15, 0, 0), 'текст'] ";
  const struct {
    const char* how;
    bool refused;
    const char* other;  // the other sheet as openpyxl reads it
  } cases[] = {
      {"broken", true, ""},
      {"broken strings", true, ""},
      {"shared strings", false, "['x']"},
      {"date first", false, "['x']"},
      {"past the list", false, "['x', 7, 8]"},
      {"past the list, parser", false, "['x', 7, 8]"},
      {"no styles", false, "['x']"},
      {"no styles, past the list", false, "['x', 7, 8]"},
      {"no cell styles", false, "['x']"},
      {"no cell styles, parser", false, "['x']"},
      {"root only", false, "['x']"},
      {"root only, parser", false, "['x']"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const AnsiString name = tmp / "book.xlsx"_a;
    Python(tmp, edit, {name, c.how});
    const std::string before = ReadOs(name);
    const std::string m = Message([&] { g->SaveToXLSSheet(name, "Наш"_a); });
    if (c.refused) {
      EXPECT_EQ(m.rfind("Cannot Create file ", 0), 0u) << m;
      EXPECT_TRUE(ReadOs(name) == before);  // byte for byte
      continue;
    }
    EXPECT_EQ(m, "no error");
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(name, "Наш"_a);
    EXPECT_EQ(Row(back.get(), 0), "1,5|15.03.2024|текст");
    EXPECT_EQ(Python(tmp, dump, {name}), ours + c.other + "\nmiscounted []\n");
  }
}
// A put whose read-back fails partway is refused and the file left as it was: here a number of the
// other sheet names cell style 4000 of a list of one, ours go after it, and the styles part so grown
// passes the bound of a part (lowered to 64 KB for the test) where the read-back reads it.
TEST_F(OfficeFiles, SheetPutRefusedWhereItsReadBackFailsPartway) {
  TempFolder tmp;
  const AnsiString name = tmp / "book.xlsx"_a;
  Python(tmp,
         "import openpyxl, sys, zipfile\n"
         "wb = openpyxl.Workbook(); wb.active.title = 'Лист'; wb.create_sheet('Другой')['A1'] = 'x'\n"
         "wb.save(sys.argv[1])\n"
         "src = zipfile.ZipFile(sys.argv[1]); parts = {n: src.read(n) for n in src.namelist()}; src.close()\n"
         "parts['xl/worksheets/sheet2.xml'] = parts['xl/worksheets/sheet2.xml'].replace(b'</row>', b'<c r=\"B1\" s=\"4000\"><v>7</v></c></row>')\n"
         "out = zipfile.ZipFile(sys.argv[1], 'w')\n"
         "for n, b in parts.items(): out.writestr(n, b)\n"
         "out.close()\n",
         {name});
  const std::string before = ReadOs(name);
  auto g = NewGrid(1, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "15.03.2024");
  const std::int64_t bound = office::Limits().MaxPartBytes;
  office::Limits().MaxPartBytes = 64 << 10;
  const std::string m = Message([&] { g->SaveToXLSSheet(name, "Наш"_a); });
  office::Limits().MaxPartBytes = bound;
  EXPECT_EQ(m, "Cannot Create file " + AnsiToUtf8(name) + ": the workbook is damaged (its sheets would not read back as they are)");
  EXPECT_TRUE(ReadOs(name) == before);
  // Under the usual bound the same put goes through.
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Наш"_a); }), "no error");
}

// An openpyxl workbook whose parts the package stores in other letter cases than its relationships
// and content types name them (the sheets, the styles, the workbook's relationships): a sheet put in
// place of the first and one added read back in our reader and in openpyxl (given the package with
// those names as its relationships name them: it compares them exactly), and the package stores
// each part once, under the name it had.
TEST_F(OfficeFiles, SheetPutIntoAPackageOfPartNamesInOtherLetterCases) {
  TempFolder tmp;
  const AnsiString name = tmp / "book.xlsx"_a;
  Python(tmp,
         "import openpyxl, sys, zipfile\n"
         "wb = openpyxl.Workbook(); wb.active.title = 'Первый'; wb.active['A1'] = 'старый'\n"
         "wb.create_sheet('Второй')['A1'] = 42\n"
         "wb.save(sys.argv[1])\n"
         "src = zipfile.ZipFile(sys.argv[1]); parts = [(n, src.read(n)) for n in src.namelist()]; src.close()\n"
         "renamed = {'xl/worksheets/sheet1.xml': 'xl/Worksheets/SHEET1.xml', 'xl/styles.xml': 'XL/Styles.XML',\n"
         "           'xl/_rels/workbook.xml.rels': 'xl/_RELS/Workbook.xml.rels'}\n"
         "out = zipfile.ZipFile(sys.argv[1], 'w')\n"
         "for n, b in parts: out.writestr(renamed.get(n, n), b)\n"
         "out.close()\n",
         {name});
  auto g = NewGrid(2, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "новый"_a);
  g->SetCellEx(1, 0, "15.03.2024");
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Первый"_a); }), "no error");
  EXPECT_EQ(Message([&] { g->SaveToXLSSheet(name, "Третий"_a); }), "no error");
  for (const char* sheet : {"Первый", "Третий"}) {
    auto back = NewGrid(1, 1);
    back->LoadFromXLSSheet(name, Utf8ToAnsi(sheet));
    EXPECT_EQ(Row(back.get(), 0), "новый|15.03.2024");
  }
  EXPECT_EQ(Python(tmp,
                   "import io, openpyxl, sys, zipfile\n"
                   "canonical = ('xl/worksheets/sheet1.xml', 'xl/styles.xml', 'xl/_rels/workbook.xml.rels')\n"
                   "src = zipfile.ZipFile(sys.argv[1]); names = src.namelist(); same = io.BytesIO()\n"
                   "with zipfile.ZipFile(same, 'w') as out:\n"
                   "    for n in names: out.writestr(next((c for c in canonical if c == n.lower()), n), src.read(n))\n"
                   "wb = openpyxl.load_workbook(same)\n"
                   "print([(ws.title, [c.value for c in ws[1]]) for ws in wb])\n"
                   "print(sorted(n for n in names if n.lower() in canonical))\n",
                   {name}),
            "[('Первый', ['новый', datetime.datetime(2024, 3, 15, 0, 0)]), ('Второй', [42]), "
            "('Третий', ['новый', datetime.datetime(2024, 3, 15, 0, 0)])]\n"
            "['XL/Styles.XML', 'xl/Worksheets/SHEET1.xml', 'xl/_RELS/Workbook.xml.rels']\n");
}
}  // namespace

// Workbooks of ours in the Excel 97-2003 format, read by xlrd (a reader nobody here wrote) and by our
// own reader: texts with Cyrillic and line breaks (byte for byte), numbers, dates and times as typed cells, merged
// ranges, column widths; a second sheet added keeps the first, a sheet of the same name is replaced
// in its place, and a workbook xlwt wrote keeps its sheet and strings when ours is added.
TEST_F(OfficeFiles, LegacyWorkbooksWrittenReadByXlrdAndOurReader) {
  TempFolder tmp;
  const AnsiString name = tmp / "Таблица.xls"_a;
  auto g = NewGrid(4, 4);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  const char* cells[4][4] = {{"Канал", "Уровень, мм", "Дата", "Время"},
                             {"1", "1234,5", "05.03.2024", "12:30:05"},
                             {"строка\r\nвторая", "-0,25", "05.03.2024 12:30:05", "Σ ≠ ∞"},
                             {"объединено", "", "", "{x}\\y"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) g->SetCellEx(c, r, r == 2 && c == 3 ? EncodeWideStr(u"Σ ≠ ∞") : Utf8ToAnsi(cells[r][c]));
  g->MergeCells(0, 3, 3, 1);
  g->SetColWidths(1, 140);
  g->SaveToXLS(name);
  const std::string dump = XlrdDump("print('sheet', s.name, s.nrows, s.ncols, sorted(s.merged_cells))",
                                    "    if s.name == 'Sheet1': print('width', s.colinfo_map[1].width * 7 // 256)\n");
  const std::string first =
      "sheet Sheet1 4 4 [(3, 4, 0, 3)]\n"
      "'Канал' | 'Уровень, мм' | 'Дата' | 'Время'\n"
      "num 1.0 | num 1234.5 | date (2024, 3, 5, 0, 0, 0) | date (0, 0, 0, 12, 30, 5)\n"
      "'строка\\r\\nвторая' | num -0.25 | date (2024, 3, 5, 12, 30, 5) | 'Σ ≠ ∞'\n"
      "'объединено' | - | - | '{x}\\\\y'\n"
      "width 140\n";
  EXPECT_EQ(Python(tmp, dump, {name}), first);
  auto back = NewGrid(1, 1);
  back->LoadFromXLS(name);
  EXPECT_EQ(Rows(back.get()),
            (std::vector<std::string>{"Канал|Уровень, мм|Дата|Время", "1|1234,5|05.03.2024|12:30:05",
                                      "строка\r\nвторая|-0,25|05.03.2024 12:30:05|" + AnsiToUtf8(EncodeWideStr(u"Σ ≠ ∞")),
                                      "объединено|||{x}\\y"}));

  auto second = NewGrid(2, 2);
  second->SetFixedColsEx(0);
  second->SetFixedRowsEx(0);
  second->SetCellEx(0, 0, "Канал"_a);  // a text the first sheet has too
  second->SetCellEx(1, 1, "новое"_a);
  second->SaveToXLSSheet(name, "Второй"_a);
  second->SetCellEx(1, 1, "заменено"_a);
  second->SaveToXLSSheet(name, "Второй"_a);
  EXPECT_EQ(Python(tmp, dump, {name}), first + "sheet Второй 2 2 []\n'Канал' | -\n- | 'заменено'\n");
  back->LoadFromXLSSheet(name, "Второй"_a);
  EXPECT_EQ(Rows(back.get()), (std::vector<std::string>{"Канал|", "|заменено"}));

  const AnsiString theirs = tmp / "xlwt.xls"_a;
  Python(tmp,
         "import xlwt, sys\n"
         "wb = xlwt.Workbook(encoding='utf-8')\n"
         "a = wb.add_sheet('Данные')\n"
         "a.write(0, 0, 'уровень'); a.write(0, 1, 12); a.write(1, 0, 'уровень')\n"
         "wb.save(sys.argv[1])\n",
         {theirs});
  second->SaveToXLSSheet(theirs, "Наш"_a);
  EXPECT_EQ(Python(tmp, dump, {theirs}),
            "sheet Данные 2 2 []\n'уровень' | num 12.0\n'уровень' | -\n"
            "sheet Наш 2 2 []\n'Канал' | -\n- | 'заменено'\n");
}

// Past what the format holds nothing is written: the message names the file.
TEST_F(OfficeFiles, LegacyWorkbookLimitsRefusedBeforeWriting) {
  TempFolder tmp;
  struct Case {
    const char* name;
    int cols, rows;
    std::string text;
  } cases[] = {
      {"257 columns", 257, 2, ""},
      {"65537 rows", 2, 65537, ""},
      {"a cell of 32768 characters", 2, 2, std::string(32768, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = NewGrid(c.cols, c.rows);
    g->SetFixedColsEx(0);
    g->SetFixedRowsEx(0);
    g->SetCellEx(0, 0, c.text);
    const AnsiString file = tmp / "big.xls"_a;
    const std::string m = Message([&] { g->SaveToXLS(file); });
    EXPECT_EQ(m.rfind("Cannot Create file " + AnsiToUtf8(file) + ": ", 0), 0u) << m;
    EXPECT_FALSE(FileExists(file));
  }
  // A cell of 32767 characters is the most, and fits.
  auto g = OneCellGrid(std::string(32767, 'y'));
  g->SaveToXLS(tmp / "most.xls"_a);
  auto back = NewGrid(1, 1);
  back->LoadFromXLS(tmp / "most.xls"_a);
  EXPECT_EQ(back->GetCellEx(0, 0), std::string(32767, 'y'));
  EXPECT_EQ(Python(tmp,
                   "import xlrd, sys\n"
                   "v = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell(0, 0).value\n"
                   "print(len(v), set(v))\n",
                   {tmp / "most.xls"_a}),
            "32767 {'y'}\n");
  // The most in characters above U+FFFF (two units each): the records of the string list split
  // between characters, never inside a pair, and xlrd reads the cell whole.
  std::u16string emoji;
  for (int i = 0; i < 16383; ++i) emoji += u"\U0001F600";
  emoji += u"x";
  ASSERT_EQ(emoji.size(), 32767u);
  auto wide = OneCellGrid(EncodeWideStr(emoji));
  wide->SaveToXLS(tmp / "pairs.xls"_a);
  EXPECT_EQ(Python(tmp,
                   "import xlrd, sys\n"
                   "v = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell(0, 0).value\n"
                   "print(len(v), v == '\\U0001F600' * 16383 + 'x')\n",
                   {tmp / "pairs.xls"_a}),
            "16384 True\n");
  back->LoadFromXLS(tmp / "pairs.xls"_a);
  EXPECT_EQ(back->GetCellEx(0, 0), EncodeWideStr(emoji));
  // xlwt splits such a string inside a pair, which xlrd refuses: our reader takes the pair whole, and
  // a sheet put into that workbook writes its strings again, between characters, for xlrd too.
  const AnsiString theirs = tmp / "xlwt-pairs.xls"_a;
  Python(tmp,
         "import sys, xlwt\n"
         "wb = xlwt.Workbook(encoding='utf-8')\n"
         "wb.add_sheet('Pairs').write(0, 0, '\\U0001F600' * 16383 + 'x')\n"
         "wb.save(sys.argv[1])\n",
         {theirs});
  back->LoadFromXLS(theirs);
  EXPECT_EQ(back->GetCellEx(0, 0), EncodeWideStr(emoji));
  OneCellGrid("наш"_a)->SaveToXLSSheet(theirs, "Наш"_a);
  EXPECT_EQ(Python(tmp,
                   "import xlrd, sys\n"
                   "for s in xlrd.open_workbook(sys.argv[1]).sheets():\n"
                   "    v = s.cell(0, 0).value\n"
                   "    print(s.name, len(v), v == '\\U0001F600' * 16383 + 'x' or v)\n",
                   {theirs}),
            "Pairs 16384 True\nНаш 3 наш\n");
}

// A .doc is rich text: unrtf (a reader nobody here wrote) finds the caption and the cells in order;
// appending goes after the bookmark's paragraph or at the end; a binary .doc is refused untouched.
TEST_F(OfficeFiles, DocWrittenAsRichTextReadByUnrtf) {
  TempFolder tmp;
  const AnsiString name = tmp / "Отчёт.doc"_a;
  auto g = NewGrid(3, 3);
  g->SetCaption("Резервуары"_a);
  const char* cells[3][3] = {{"№", "Уровень", "a{b}\\c"}, {"1", "1234", "две\r\nстроки"}, {"объединено", "", "3"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, Utf8ToAnsi(cells[r][c]));
  g->MergeCells(0, 2, 2, 1);
  g->SaveToDOC(name);
  const std::string rtf = ReadOs(name);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
  // The text unrtf reads. Its text output prints characters past Latin-1 by the format its
  // configuration gives them: the configuration here writes them as &#N;, turned into UTF-8 below.
  const AnsiString config = tmp / "unrtf"_a;
  ASSERT_TRUE(ForceDirectories(config));
  WriteOs(config + "/text.conf", ReadOs("/usr/share/unrtf/text.conf") + "unisymbol_print\n\t&#%;\n");
  auto text = [&](const AnsiString& file) {
    int rc = 0;
    const std::string out =
        ShellOutput("unrtf -P '" + AnsiToUtf8(config) + "' --text '" + AnsiToUtf8(file) + "' 2>/dev/null", &rc);
    EXPECT_EQ(rc, 0);
    std::u16string wide;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t semi = out.compare(i, 2, "&#") == 0 ? out.find(';', i) : std::string::npos;
      if (semi != std::string::npos && semi - i <= 8) {
        wide += static_cast<char16_t>(std::stoi(out.substr(i + 2, semi - i - 2)));
        i = semi;
      } else {
        wide += static_cast<char16_t>(static_cast<unsigned char>(out[i]));
      }
    }
    return WideToUtf8(wide);
  };
  const std::string table = text(name);
  const auto order = [&](const std::string& t, std::vector<const char*> parts) {
    std::size_t at = 0;
    for (const char* p : parts) {
      const std::size_t next = t.find(p, at);
      if (next == std::string::npos) return false;
      at = next + 1;
    }
    return true;
  };
  EXPECT_TRUE(order(table, {"Резервуары", "№", "Уровень", "a{b}\\c", "1", "1234", "две", "объединено", "3"})) << table;

  // A rich-text document with a bookmark in its second paragraph.
  const AnsiString host = tmp / "host.doc"_a;
  WriteOs(host,
          "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\n"
          "\\pard before\\par\n\\pard {\\*\\bkmkstart mark}marked{\\*\\bkmkend mark}\\par\n\\pard after\\par\n}\n");
  auto small = OneCellGrid("вставка"_a);
  small->AppendToDoc(host, "mark");
  small->SetCellEx(0, 0, "в конце"_a);
  small->AppendToDoc(host, AnsiString());
  EXPECT_TRUE(order(text(host), {"before", "marked", "вставка", "after", "в конце"})) << text(host);

  // A bookmark named in Cyrillic, spelt as word processors spell it: the code page's bytes, \u with
  // fallback bytes (as our writer does), \u without fallbacks, broken over lines; in a document of
  // another code page the same bytes name another bookmark. A bookmark not there is refused and the
  // document left as it was.
  const std::string head = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard before\\par\n\\pard ";
  const std::string tail = "marked{\\*\\bkmkend x}\\par\n\\pard after\\par\n}\n";
  const std::vector<std::pair<const char*, std::string>> spellings = {
      {"code page bytes", "{\\*\\bkmkstart \\'cc\\'e5\\'f1\\'f2\\'ee}"},
      {"\\u with fallbacks", "{\\*\\bkmkstart \\u1052\\'cc\\u1077\\'e5\\u1089\\'f1\\u1090\\'f2\\u1086\\'ee}"},
      {"\\u without fallbacks", "{\\uc0{\\*\\bkmkstart \\u1052\\u1077\\u1089\\u1090 \\u1086}}"},
      {"two-character fallbacks, over lines", "{\\uc2\\*\\bkmkstart \\u1052??\\u1077\\'e5\\'e5\r\n\\'f1\\'f2\\'ee}"},
  };
  for (const auto& [name, mark] : spellings) {
    SCOPED_TRACE(name);
    WriteOs(host, head + "{\\*\\bkmkstart \\'cc\\'e5\\'f1\\'f2}" + mark + tail);  // "Мест" first
    small->SetCellEx(0, 0, "вставка"_a);
    small->AppendToDoc(host, "Место"_a);
    EXPECT_TRUE(order(text(host), {"before", "marked", "вставка", "after"})) << text(host);
    const std::string before = ReadOs(host);
    EXPECT_EQ(Message([&] { small->AppendToDoc(host, "Места"_a); }),
              "Cannot Create file " + AnsiToUtf8(host) + ": the document has no bookmark Места");
    EXPECT_EQ(ReadOs(host), before);
  }
  WriteOs(host, "{\\rtf1\\ansi\\ansicpg1252\\pard {\\*\\bkmkstart \\'cc\\'e5\\'f1\\'f2\\'ee}marked\\par}");
  EXPECT_EQ(Message([&] { small->AppendToDoc(host, "Место"_a); }),
            "Cannot Create file " + AnsiToUtf8(host) + ": the document has no bookmark Место");

  const AnsiString binary = tmp / "old.doc"_a;
  const std::string compound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(1024, '\0');
  WriteOs(binary, compound);
  const std::string m = Message([&] { small->AppendToDoc(binary, "mark"); });
  EXPECT_EQ(m.rfind("Cannot Create file " + AnsiToUtf8(binary) + ": ", 0), 0u) << m;
  EXPECT_EQ(ReadOs(binary), compound);
}

// Queries on a database file Access made (the example database of Debian's mrtg-contrib package,
// tests/widgets/gridservices/golden/Monitor.mdb): joins, grouping, ordering by an expression and
// aggregates run in full; a date column shows as a date; an Access form SQLite lacks (TOP) still
// runs; a query neither takes names the file and quotes the message.
TEST_F(OfficeFiles, DatabaseQueriesAnsweredInFull) {
  TempFolder tmp;
  const AnsiString file = ExampleDatabase(tmp);
  auto g = RecordGrid();
  struct Case {
    const char* sql;
    std::vector<std::string> rows;
  } cases[] = {
      {"SELECT ID, LinePassword, LineSpeed, LastVisit FROM Monitor_Authenticate",
       {"ID|LinePassword|LineSpeed|LastVisit", "1|12345678|33600|17.06.2000 20:36:24"}},
      {"WITH n(k) AS (VALUES (1), (2), (3)) SELECT k, LineSpeed * k AS speed FROM n JOIN [Monitor_Authenticate] m "
       "ON m.ID <= k ORDER BY -k",
       {"k|speed", "3|100800", "2|67200", "1|33600"}},
      {"WITH n(k) AS (VALUES (1), (2), (3), (4)) SELECT k % 2 AS odd, COUNT(*) AS c, SUM(LineSpeed) AS s, "
       "MAX(upper(EMail_Address)) AS m FROM n, Monitor_Authenticate GROUP BY k % 2 ORDER BY odd DESC",
       {"odd|c|s|m", "1|2|67200|NOBODY@SUNNYLINE.CO.ZA", "0|2|67200|NOBODY@SUNNYLINE.CO.ZA"}},
      {"SELECT a.ID, strftime('%Y', b.LastVisit) AS y FROM Monitor_Authenticate a "
       "LEFT JOIN monitor_authenticate b ON a.ID = b.ID",
       {"ID|y", "1|2000"}},
      {"SELECT TOP 1 ID, LineSpeed FROM Monitor_Authenticate", {"ID|LineSpeed", "1|33600"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    g->LoadFromMDBSQL(file, c.sql);
    EXPECT_EQ(Rows(g.get()), c.rows);
  }
  g->LoadFromMDBTable(file, "Monitor_Authenticate");
  EXPECT_EQ(g->ColCount(), 12);
  EXPECT_EQ(g->GetCellEx(11, 1), "Example Circuit Added For Monitor Example To Potential New Clients");

  const std::string m = Message([&] { g->LoadFromMDBSQL(file, "SELECT nope FROM Monitor_Authenticate"); });
  EXPECT_EQ(m, "Cannot run the query SELECT nope FROM Monitor_Authenticate on " + AnsiToUtf8(file) +
                   ": no such column: nope");
  EXPECT_EQ(g->ColCount(), 12);
}

// Our .xlsx carries merges, and dates and times as typed cells, as openpyxl reads them: in a new
// workbook and in a sheet put into openpyxl's own workbook.
TEST_F(OfficeFiles, XlsxMergesAndDatesAlsoInASheetPutIntoOpenpyxlsWorkbook) {
  TempFolder tmp;
  auto g = NewGrid(3, 2);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  g->SetCellEx(0, 0, "05.03.2024");
  g->SetCellEx(1, 0, "12:30:05");
  g->SetCellEx(2, 0, "05.03.2024 12:30:05");
  g->SetCellEx(0, 1, "объединено"_a);
  g->MergeCells(0, 1, 3, 1);
  const std::string dump =
      "import openpyxl, sys\n"
      "ws = openpyxl.load_workbook(sys.argv[1])[sys.argv[2]]\n"
      "print(sorted(str(r) for r in ws.merged_cells.ranges))\n"
      "for c in ws[1]: print(c.is_date, c.value, c.number_format)\n"
      "print(ws['A2'].value)\n";
  const std::string expected =
      "['A2:C2']\n"
      "True 2024-03-05 00:00:00 dd.mm.yyyy\n"
      "True 12:30:05 h:mm:ss\n"
      "True 2024-03-05 12:30:05 dd.mm.yyyy h:mm:ss\n"
      "объединено\n";
  const AnsiString fresh = tmp / "new.xlsx"_a;
  g->SaveToXLS(fresh);
  EXPECT_EQ(Python(tmp, dump, {fresh, "Sheet1"}), expected);
  const AnsiString theirs = tmp / "theirs.xlsx"_a;
  Python(tmp, "import openpyxl, sys\nwb = openpyxl.Workbook()\nwb.active['A1'] = 'x'\nwb.save(sys.argv[1])\n", {theirs});
  g->SaveToXLSSheet(theirs, "Наш"_a);
  EXPECT_EQ(Python(tmp, dump, {theirs, "Наш"_a}), expected);
}

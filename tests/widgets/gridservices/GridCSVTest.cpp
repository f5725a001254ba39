// CSV, fixed-width and aligned text files: golden files in their declared encodings, round trips
// through our readers, the delimiter detection, quoted fields over line ends, row growth and insert
// mode, the fixed-width reader's positions and the aligned layout's columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/forms/FormsFixture.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridCSV.h"

namespace fs = std::filesystem;

namespace {

using namespace gridtest;

using TTable = std::vector<std::vector<std::string>>;

// Loads File into a new grid (with JavaCSV or without), which then holds exactly the table Want
// (texts in UTF-8, each as any outside text becomes a cell).
void ExpectLoadsAs(const AnsiString& File, const TTable& Want, bool Java = false) {
  SCOPED_TRACE(AnsiToUtf8(File));
  auto g = NewGrid(1, 1);
  g->SetJavaCSV(Java);
  g->LoadFromCSV(File);
  ASSERT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(int(Want[0].size()), int(Want.size())));
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->ColCount(); ++c)
      EXPECT_EQ(g->GetCellEx(c, r), CellTextFromUtf8(Want[r][c])) << c << "," << r << ": " << CellTextToUtf8(g->GetCellEx(c, r));
}

// A grid holding a table of UTF-8 texts, each as any outside text becomes a cell.
std::unique_ptr<TAdvStringGrid> TableGrid(const TTable& Rows) {
  auto g = NewGrid(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
  for (std::size_t r = 0; r < Rows.size(); ++r)
    for (std::size_t c = 0; c < Rows[r].size(); ++c) g->SetCellEx(static_cast<int>(c), static_cast<int>(r), CellTextFromUtf8(Rows[r][c]));
  return g;
}

// Python's csv module reading files as a program set for Windows-1251 that knows the byte-order mark
// does ("utf-8-sig" with the mark, else "cp1251"): each row's cells as hexadecimal UTF-8, "|" between
// them, "--" after each file.
const char* const kPythonCsvRows =
    "import csv, sys\n"
    "for name in sys.argv[1:]:\n"
    "    mark = open(name, 'rb').read(3) == b'\\xef\\xbb\\xbf'\n"
    "    with open(name, newline='', encoding='utf-8-sig' if mark else 'cp1251') as f:\n"
    "        for row in csv.reader(f): print('|'.join(t.encode().hex() for t in row))\n"
    "    print('--')\n";

// What kPythonCsvRows prints for a file of the table.
std::string PythonRowsOf(const TTable& Rows) { return HexRows(Rows) + "--\n"; }

// Python's csv module as the reference reader of other programs' files, named one a line in the file
// given: each file strictly in the encoding its name ends with ("-utf8.csv", the mark allowed;
// "-cp1251.csv"; "-utf16le.csv" and "-utf16be.csv" by their mark), its rows as wide as the widest
// and every line break inside a field as CR LF, as our reader gives them. Each row's cells in UTF-8
// go out ended by US, each row by RS, each file by GS.
const char* const kReferenceRows =
    "import csv, sys\n"
    "codecs = {'utf8': 'utf-8-sig', 'cp1251': 'cp1251', 'utf16le': 'utf-16', 'utf16be': 'utf-16'}\n"
    "out = []\n"
    "for name in open(sys.argv[1], encoding='utf-8').read().splitlines():\n"
    "    with open(name, newline='', encoding=codecs[name[:-4].rsplit('-', 1)[1]]) as f:\n"
    "        rows = list(csv.reader(f))\n"
    "    width = max(map(len, rows), default=0)\n"
    "    for row in rows: out.append(''.join(t.replace('\\r\\n', '\\n').replace('\\n', '\\r\\n') + '\\x1f' for t in row + [''] * (width - len(row))) + '\\x1e')\n"
    "    out.append('\\x1d')\n"
    "sys.stdout.buffer.write(''.join(out).encode())\n";

// Loads each file into a fresh grid, which then holds the table the reference reader reads from it.
// Returns how many did not.
int ExpectReadAsTheReference(const TempFolder& tmp, const std::vector<AnsiString>& Files) {
  std::string names;
  for (const AnsiString& file : Files) names += AnsiToUtf8(file) + "\n";
  WriteOs(tmp / "files.txt", names);
  const std::string want = Python(tmp, kReferenceRows, {tmp / "files.txt"});
  std::size_t at = 0;
  int wrong = 0;
  for (const AnsiString& file : Files) {
    const std::size_t end = want.find('\x1d', at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the reference reader stopped before " << AnsiToUtf8(file) << ": " << want.substr(at);
      return wrong + 1;
    }
    auto g = NewGrid(1, 1);
    const std::string m = Message([&] { g->LoadFromCSV(file); });
    const std::string got = m == "no error" ? TableRows(g.get()) : m;
    const std::string_view reference = std::string_view(want).substr(at, end + 1 - at);
    if (got != reference) {
      ++wrong;
      ADD_FAILURE() << AnsiToUtf8(file) << " reads as\n" << ShownRows(got) << "\nnot as\n" << ShownRows(reference);
    }
    at = end + 1;
  }
  return wrong;
}

// The grid of the CSV golden files: a header row, a quote and an empty cell, a line break, a
// delimiter and Cyrillic text.
std::unique_ptr<TAdvStringGrid> CsvGrid() {
  auto g = NewGrid(3, 3);
  const char* cells[3][3] = {{"Канал", "Уровень, мм", "Примечание"}, {"a", "b\"c", ""}, {"x\r\ny", "Лог 1", "1;2"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, Utf8ToAnsi(cells[r][c]));
  return g;
}

TEST(CSVFiles, GoldenFilesPerSwitchAndBackThroughTheReader) {
  TempFolder tmp;
  struct Case {
    const char* golden;
    bool java, always, oem, multiline;
  } cases[] = {
      {"Default.csv", false, false, false, false},  // the line break is coded without Multilinecells too
      {"Java.csv", true, false, false, true},
      {"AlwaysQuotes.csv", false, true, false, true},
      {"Oem.csv", false, false, true, false},
  };
  for (const auto& c : cases) {
    auto g = CsvGrid();
    g->SetJavaCSV(c.java);
    g->SetAlwaysQuotes(c.always);
    g->SetOemConvert(c.oem);
    g->SetMultilinecells(c.multiline);
    const AnsiString name = tmp / "Измерения.csv"_a;
    g->SaveToCSV(name);
    const std::string golden = Golden(c.golden);
    ASSERT_FALSE(golden.empty()) << c.golden;
    EXPECT_EQ(ReadOs(name), golden) << c.golden;

    auto h = NewGrid(1, 1);
    h->SetJavaCSV(c.java);
    h->SetOemConvert(c.oem);
    h->LoadFromCSV(name);
    EXPECT_EQ(h->RowCount(), 3) << c.golden;
    EXPECT_EQ(h->ColCount(), 3) << c.golden;
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) EXPECT_EQ(h->GetCellEx(col, r), g->GetCellEx(col, r)) << c.golden << " " << col << "," << r;
  }
}

TEST(CSVFiles, LineBreaksOfEveryKindAreCodedAndAppendAddsLines) {
  TempFolder tmp;
  auto g = NewGrid(3, 1);
  g->SetCellEx(0, 0, "a\rb");
  g->SetCellEx(1, 0, "c\nd");
  g->SetCellEx(2, 0, "e\r\nf");
  const AnsiString name = tmp / "breaks.csv";
  g->SaveToCSV(name);
  EXPECT_EQ(ReadOs(name), "\"a\x0B" "b\",\"c\x0B" "d\",\"e\x0B" "f\"\r\n");
  g->AppendToCSV(name);
  auto h = NewGrid(1, 1);
  h->LoadFromCSV(name);
  EXPECT_EQ(h->RowCount(), 2);
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(h->GetCellEx(0, r), "a\r\nb");
    EXPECT_EQ(h->GetCellEx(1, r), "c\r\nd");
    EXPECT_EQ(h->GetCellEx(2, r), "e\r\nf");
  }
  // Appending creates a missing file.
  const AnsiString fresh = tmp / "new.csv";
  g->AppendToCSV(fresh);
  EXPECT_EQ(ReadOs(fresh), ReadOs(name).substr(0, ReadOs(name).size() / 2));
}

TEST(CSVFiles, DelimiterDetection) {
  struct Case {
    const char* text;
    char d;
  } cases[] = {
      {"a;b;c\r\n1;2;3", ';'},
      {"a,b\r\n1,2,3", ','},         // the third pass: the largest count
      {"a\tb\nc\td", '\t'},
      {"a;b;c,d\r\n1;2;3,4", ';'},   // a larger equal count wins over an earlier one
      {"a,b;c\r\nd;e,f", ','},       // equal counts: the earlier candidate stays
      {"a--b|c\r\n1|2", '|'},        // a doubled character does not count
      {"a|b|c", '|'},                // one line only
      {"", ','},
      {"x&y\rx&y&z\r\n", '&'},
      {"a-b-c\r\nd-e-f\r\ng,h,i,j", '-'},  // no table: the first two lines decide
      // "-" and "+" do not win the third pass: signs of numbers and dates.
      {"x-y\rx-y-z\r\n", ','},
      {"a+b+c,d\r\ne", ','},
      {"# value\n-6.362352924308305202e-121\n", ','},  // numpy's header: "#" in one line only
      // A sign that starts a field is no candidate: a headerless column of signed numbers is one.
      {"-3.5\r\n-2.5\r\n", 0},
      {"+7\n-.5\n", 0},
      {"-3.5\n12.0\n", 0},
      // A hyphen or plus inside every value of one shape joins its parts: one column of codes,
      // ranges and telephone numbers.
      {"1-2-3\r\n4-5-6", 0},
      {"BG-01\nBG-02\nBG-03\n", 0},
      {"KZ-AKM\nKZ-10\nKZ-ALA\n", 0},
      {"+7-495-123-45-67\n+7-812-222-33-44\n", 0},
      {"\xD0\xC2\xD1-5000\r\n\xD0\xC2\xD1-700\r\n", 0},
      {"a b-c\nd-e\nf-g\n", '-'},  // values of other shapes
      {"a#b#c\n1#2#3\n4#5#6\n", '#'},  // only hyphens and pluses join
      // An exponent's sign is a number's: numpy's savetxt, one column and "," between columns.
      {"1.874678603141496325e+01\n-3.200000000000000067e-02\n5.000000000000000000e+00\n1.000000000000000025e-300\n", 0},
      {"1.500000000000000000e+00,-2.250000000000000000e+00\n3.000000000000000000e+00,4.000000000000000000e+00\n", ','},
      {"x\n2.5E+3\n", 0},
      // Numbers between blanks, as numeric programs write their columns: one column.
      {"0.80000 0.00000 0.64317 -0.01543\n0.30000 1.00000 -0.01149 -2.16263\n", 0},
      {"   2.8200000e+02   9.9000000e+01\n  -1.5000000e-01   3.0000000e+00\n", 0},
      // TAB in every line against commas inside the texts: the TAB.
      {"a\tb,c\nd\te,f\n", '\t'},
      {"\xF1\xEB\xEE\xE2\xEE\tb,c,d\n\xF1\xEB\xEE\xE2\xEE\te,f\n", '\t'},
      // ... but not against commas that start, end or double fields: a "," table with a TAB at the end.
      {",1,,2\t\n,3,,4\t\n,5,,6\t\n", ','},
      {"a,b,,c\td\ne,f,,g\th\n", ','},
      // A first line of text without a candidate: one column (0), whatever follows.
      {"Date\n2026-12-15\n", 0},
      {"\xD0\xE5\xE7\xE5\xF0\xE2\xF3\xE0\xF0\r\n\xD0\xC2\xD1-5000", 0},
      {"Name\r\na,b", 0},
      {"\r\na,b\r\n", ','},  // an empty first line holds nothing to go by
      // Only what stands outside double-quoted sections counts, in every pass.
      {"\"x,y\",-1\r\n1,-2", ','},
      {"\"-5\"\r\n\"-3\"", 0},  // nothing outside
      {"Temp\r\n\"-5\"", 0},
      {"\"T, \xC2\xB0" "C\"\n-3.5\n", 0},
      {"\"a\r\nb\"\r\nc,d", 0},    // the first record runs over the line end
      {"\"a\r\nb\r\nc\",d\r\n1,2", ','},
      {"\"a;b\";1;-2,5\r\nc;2;-3,5", ';'},
      {"\"a\"\"-\";1\r\n\"\";2", ';'},  // doubled quotes stay inside
      {"\"a\r\nb-c-d\",x\r\ny,z", ','},   // a section runs over the line end
      {"5\" x;10;a\r\n6\" y;12;b", ';'},   // a double quote inside a field is a character
      // Records that agree, fields that look like values: the table's delimiter wins over a candidate
      // that merely counts equal.
      {"2013-05-20,1.22,2013-05-14\r\n2014-07-14,2.38,2014-04-23\r\n", ','},  // headerless ISO dates
      {"PGR,Hst.,VE-Anschlag\n01,0010.11904-9,20,\n", ','},  // codes; a line ending with the delimiter
      {"Title - Part,x\nA - B,y\nC - D,z\n", ','},          // "X - Y" titles
      {"\xD8\xEA\xEE\xEB\xE0\thttp://www.x.ru/index-1\n\xC4\xEE\xEC\thttp://www.x.ru/index-1109.html\n", '\t'},  // URLs
      {"15,2;835,4\n16,1;836,0\n", ';'},                     // decimal commas, no header
      {"Bak 1;;12,5;\nBak 2;;13,0;ok\nBak 3;x;14,1;\n", ';'},  // empty fields, decimal commas
      {"a\t\t\tb\t1,5\nc\t\t\td\t2,5\n", '\t'},            // runs of empty TAB fields
      // A line with no candidate (a comma before a blank is prose) above a table is its title.
      {"Title\na;b\n1;2\n", ';'},
      {"Report, 2013\nNote: all\na\tb\tc\n1\t2\t3\n4\t5\t6\n", '\t'},
      {"what,text\nregex,|\\d+|\nshare,|\\x\n", ','},  // not a title: it holds ","
      {"Name\r\na,b", 0},                                  // one record is no table under a title
      // Hyphens and pluses make a table only where every record agrees, and never of one record.
      {"Tank\nRVS-5000\nR2\n", 0},
      {"a-b\r\n", ','},
      {"2026-12-15\n2026-12-16\n", 0},                     // a date is no delimiter
  };
  for (const auto& c : cases) EXPECT_EQ(gridcsv::DetectDelimiter(c.text), c.d) << c.text;

  // A file named as a TAB file (".tsv") with TAB in its every record is read at TAB; without the name,
  // or without a TAB in every record, the records decide.
  struct TabCase {
    const char* text;
    char plain, named;
  } tabCases[] = {
      {"a,b\tc\td\ne,f\tg\n", ',', '\t'},
      {"\"x\ty\",1\n\"z\tw\",2\n", ',', ','},  // TABs inside quotes only
      {"a,b\nc,d\te\n", ',', ','},
      {"a\tb\nc\td\n", '\t', '\t'},
  };
  for (const auto& c : tabCases) {
    EXPECT_EQ(gridcsv::DetectDelimiter(c.text), c.plain) << c.text;
    EXPECT_EQ(gridcsv::DetectDelimiter(c.text, true), c.named) << c.text << " named .tsv";
  }
}

// Grids saved with FieldDelimiter 0 read back with it as they were, whatever delimiter candidates
// their texts hold: where the detection would take another delimiter than "," from the lines it
// reads, those lines quote the fields that hold one. Python's csv module reads the files as the
// same tables. A file that detects "," as written keeps its bytes.
TEST(CSVFiles, OurOwnFilesReadBackWithTheDelimiterDetected) {
  TempFolder tmp;
  const AnsiString name = tmp / "own.csv";
  using Rows = std::vector<std::vector<std::string>>;
  struct Case {
    const char* what;
    Rows rows;
    bool quoteEmpty = true, java = false;
    const char* lines = nullptr;  // the file's first lines where they matter
  } cases[] = {
      // Files the detection reads right as they stand go out so: one column of signed numbers.
      {"one column of negative numbers", {{"-5"}, {"-3"}, {"-1"}}, true, false, "-5\r\n-3\r\n-1\r\n"},
      {"a header over negatives", {{"Temp"}, {"-5"}, {"-3"}}, true, false, "Temp\r\n-5\r\n-3\r\n"},
      // Lines under a title that would make a ";" table: every line the detection reads is guarded.
      {"semicolons under titles", {{"a"}, {"b"}, {"c;d"}, {"e;f"}}, true, false, "a\r\nb\r\n\"c;d\"\r\n\"e;f\"\r\n"},
      {"one cell", {{"a-b"}}, true, false, "a-b\r\n"},
      {"a-b texts", {{"a-b", "c-d-e"}, {"f-g-h", "i"}, {"j-k", "l"}}},
      {"quoted commas beside other candidates",
       {{"x,y", "-1"}, {"1", "-2"}, {"+2", "a&b"}, {"*", "@home"}, {"x|y", "tab\there"}}, true, false,
       "\"x,y\",-1\r\n1,-2\r\n"},
      // Rows that agree on "," need nothing, however many hyphens they hold.
      {"more candidates than commas", {{"a-b-c", "x"}, {"d-e-f", "y"}, {"g-h-i", "z"}}, true, false,
       "a-b-c,x\r\nd-e-f,y\r\ng-h-i,z\r\n"},
      {"empty cells unquoted", {{"a", "", "-1"}, {"", "", "-2"}, {"b", "", ""}}, false, false,
       "a,,-1\r\n,,-2\r\nb,,\r\n"},
      {"empty cells unquoted, one column", {{""}, {"-1"}, {"-2"}}, false, false, "\r\n-1\r\n-2\r\n"},
      {"JavaCSV", {{"a-b-c", ""}, {"d-e-f", "x+y"}}, true, true, "a-b-c,^\r\nd-e-f,x+y\r\n"},
      {"JavaCSV, hyphens of one shape", {{"a-b"}, {"d-e"}}, true, true, "a-b\r\nd-e\r\n"},
      {"JavaCSV, hyphens that would split", {{"a-b"}, {"d e-f"}}, true, true, "\"a-b\"\r\n\"d e-f\"\r\n"},
      {"numbers, dates and signs that need nothing", {{"Дата", "Уровень"}, {"2024-01-05", "-1,5"}, {"+7", "-2"}},
       true, false, "Дата,Уровень\r\n2024-01-05,\"-1,5\"\r\n+7,-2\r\n"},
  };
  std::vector<AnsiString> files;
  std::string pythonWants;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = TableGrid(c.rows);
    g->SetQuoteEmptyCells(c.quoteEmpty);
    g->SetJavaCSV(c.java);
    const AnsiString file = tmp / ("own" + std::to_string(&c - cases) + ".csv");
    g->SaveToCSV(file);
    if (c.lines) {
      EXPECT_EQ(ReadOs(file).substr(0, Utf8ToAnsi(c.lines).size()), Utf8ToAnsi(c.lines));
    }
    ExpectLoadsAs(file, c.rows, c.java);
    if (c.java) continue;
    files.push_back(file);
    pythonWants += PythonRowsOf(c.rows);
  }
  EXPECT_EQ(Python(tmp, kPythonCsvRows, files), pythonWants);

  // Lines appended under a file's first lines follow them: "a-b" under "c-d" is quoted, as the two
  // would make a "-" table.
  auto head = NewGrid(1, 1);
  head->SetCellEx(0, 0, "c-d");
  head->SaveToCSV(name);
  auto more = NewGrid(1, 2);
  more->SetCellEx(0, 0, "a-b");
  more->SetCellEx(0, 1, "-3");
  more->AppendToCSV(name);
  EXPECT_EQ(ReadOs(name), "c-d\r\n\"a-b\"\r\n\"-3\"\r\n");
  auto h = NewGrid(1, 1);
  h->LoadFromCSV(name);
  ASSERT_EQ(TPoint(h->ColCount(), h->RowCount()), TPoint(1, 3));
  EXPECT_EQ(h->GetCellEx(0, 1), "a-b");
  EXPECT_EQ(h->GetCellEx(0, 2), "-3");
}

// A file of Python's csv module with ";" as delimiter, decimal commas, negative numbers and a field
// holding ";" (which Python quotes) is read with ";", and so is the same file as another program
// writes it in Windows-1251.
TEST(CSVFiles, SemicolonFilesOfOtherProgramsAreStillDetected) {
  TempFolder tmp;
  const AnsiString utf8 = tmp / "semicolon.csv", cp1251 = tmp / "semicolon-1251.csv";
  Python(tmp,
         "import csv, sys\n"
         "rows = [['Резервуар', 'Уровень, мм', 'Примечание'], ['1', '-2,5', 'a;b'], ['2', '-3,5', '-']]\n"
         "for name, enc in ((sys.argv[1], 'utf-8'), (sys.argv[2], 'cp1251')):\n"
         "    with open(name, 'w', newline='', encoding=enc) as f: csv.writer(f, delimiter=';').writerows(rows)\n",
         {utf8, cp1251});
  ASSERT_EQ(ReadOs(cp1251).substr(ReadOs(cp1251).find("\r\n") + 2), "1;-2,5;\"a;b\"\r\n2;-3,5;-\r\n");
  const std::vector<std::vector<std::string>> want = {{"Резервуар", "Уровень, мм", "Примечание"}, {"1", "-2,5", "a;b"}, {"2", "-3,5", "-"}};
  for (const AnsiString& file : {utf8, cp1251}) ExpectLoadsAs(file, want);
}

TEST(CSVFiles, ReaderFieldsQuotesAndOpenFields) {
  TempFolder tmp;
  const AnsiString name = tmp / "read.csv";
  struct Case {
    std::string file;
    std::vector<std::vector<std::string>> cells;  // rows of cells; "-" for a cell left alone
  } cases[] = {
      {"\"a,b\",c\r\n1,2\r\n", {{"a,b", "c"}, {"1", "2"}}},
      {"\"a\r\nb\",c\r\n1,2\r\n", {{"a\r\nb", "c"}, {"1", "2"}}},  // open at the line end: goes on
      {"x,\"abc\r\n", {{"x", "abc"}}},                                // open at the end of the file
      {"a,b,\r\n1,2,3\r\n", {{"a", "b", "-"}, {"1", "2", "3"}}},     // nothing stored for the last empty field
      // After the closing quote the field goes on as plain text; a double quote that does not open a
      // field is a character like the others.
      {"\"a\"junk,b\r\n1,2\r\n", {{"ajunk", "b"}, {"1", "2"}}},
      {"\"A\" B,x \"y\" z\r\n\"q\"\" t\" u\"\",ab\"\r\n", {{"A B", "x \"y\" z"}, {"q\" t u\"\"", "ab\""}}},
      {"a\"\"b,\"c\r\n", {{"a\"\"b", "c"}}},
      {"\"q\"\"t\",\"\"\r\n1,2\r\n", {{"q\"t", ""}, {"1", "2"}}},
      {"a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}},
      // Every line end inside a quoted field comes back as CR LF; what follows the closing quote up to
      // the delimiter goes on also when the field ran over lines.
      {"\"a\nb\",c\n1,2\n", {{"a\r\nb", "c"}, {"1", "2"}}},
      {"\"a\rb\",c\r1,2\r", {{"a\r\nb", "c"}, {"1", "2"}}},
      {"\"a\r\n\r\nb\"junk,c\r\n1,2\r\n", {{"a\r\n\r\nbjunk", "c"}, {"1", "2"}}},
      {"x,\"a\r\nb\"\r\nc,d\r\n", {{"x", "a\r\nb"}, {"c", "d"}}},
      {"x,\"abc\n", {{"x", "abc"}}},
      {"x,\"ab\r\n\r\n", {{"x", "ab\r\n"}}},  // the file's last line end is no part of the field
      {"x,\"a\"\"b\r\n\"\"c", {{"x", "a\"b\r\n\"c"}}},
  };
  for (const auto& c : cases) {
    auto g = NewGrid(3, 3);
    for (int col = 0; col < 3; ++col)
      for (int r = 0; r < 3; ++r) g->SetCellEx(col, r, "-");
    WriteOs(name, c.file);
    g->LoadFromCSV(name);
    EXPECT_EQ(g->RowCount(), static_cast<int>(c.cells.size())) << c.file;
    for (std::size_t r = 0; r < c.cells.size(); ++r)
      for (std::size_t col = 0; col < c.cells[r].size(); ++col)
        EXPECT_EQ(g->GetCellEx(static_cast<int>(col), static_cast<int>(r)), c.cells[r][col]) << c.file;
  }
}

// Files of Python's csv module and of LibreOffice, each in Windows-1251 and in UTF-8 (Python's also
// with the byte-order mark; golden/CsvEncodings.sh made them), load as written: a character
// Windows-1251 lacks as a wide cell, a text starting with "|\" as a wide cell of its characters. So do
// Python's short Windows-1251 files whose only other text is valid UTF-8 ("Т°C", "Р°": capitals before
// signs) and a short UTF-8 one whose header reads as a capital and a rare letter ("Т" is D0 A2).
TEST(CSVFiles, OtherProgramsFilesInBothEncodingsLoadAsWritten) {
  TempFolder tmp;
  const TTable table = {{"Резервуар", "Т, °C", "Уровень, мм", "Примечание"},
                       {"Р1", "12,5", "3400", "Ёмкость «А» ± 2 мм"},
                       {"Р2", "-3,5", "", "строка 1\r\nстрока \"2\""}};
  TTable wide = table;
  wide.push_back({"Р3", "V, м³", "中文 😀", "|\\0041"});
  const struct {
    const char* golden;
    TTable want;
  } cases[] = {
      {"csv-python-cp1251.csv", table},
      {"csv-python-utf8.csv", wide},
      {"csv-python-utf8-sig.csv", wide},
      {"csv-libreoffice-cp1251.csv", table},
      {"csv-libreoffice-utf8.csv", wide},
      {"csv-python-utf8-Tdeg.csv", {{"Tank", "Т, °C"}, {"R1", "12.5"}}},
      {"csv-cp1251-Tdeg-python.csv", {{"Tank", "Т°C", "V"}, {"R1", "12.5", "3400"}}},
      {"csv-cp1251-Rdeg-python.csv", {{"Tank", "Р°", "V"}, {"R1", "12.5", "3400"}}},
      {"csv-T-degree.csv", {{"Т°"}}},
      {"csv-pipe-backslash.csv",
       {{"what", "text"}, {"regex", "|\\d+|"}, {"share", "|\\Users\\Ivan"}, {"code", "|\\0041"}, {"alone", "|\\"}}},
  };
  for (const auto& c : cases) {
    const AnsiString file = tmp / c.golden;
    WriteOs(file, Golden(c.golden));
    ExpectLoadsAs(file, c.want);
  }
}

// The reader's guess at a file's encoding, fed whole, a byte at a time, and so with empty pieces
// between the bytes (a piece of no bytes changes nothing).
TEST(CSVEncoding, MarksDecideElseUtf8UnlessOnlyWindows1251CodesExplainIt) {
  using E = gridcsv::TCsvEncoding;
  struct Case {
    std::string bytes;
    E want;
    const char* what;
  } cases[] = {
      {"a,b\r\n", E::Ascii, "ASCII alone"},
      {"\xEF\xBB\xBF" "a,\xD2\xB0", E::Utf8Mark, "the UTF-8 mark"},
      {std::string("\xFF\xFE" "a\0", 4), E::Utf16LE, "the UTF-16 mark, little-endian"},
      {std::string("\xFE\xFF\0a", 4), E::Utf16BE, "the UTF-16 mark, big-endian"},
      // UTF-16 without a mark, told by its zero bytes.
      {std::string("a\0\t\0b\0\n\0", 8), E::Utf16LENoMark, "UTF-16 little-endian without a mark"},
      {std::string("\0a\0,\x04\x10\0\r\0\n", 10), E::Utf16BENoMark, "UTF-16 big-endian without a mark"},
      {std::string("a,\0b", 4), E::Ascii, "a lone zero byte: no UTF-16"},
      {std::string("a\0\t\0b\0\n\0x", 9), E::Ascii, "an odd length: no UTF-16"},
      {std::string("a\0b\0c\0d\0", 8), E::Ascii, "no line end or delimiter among the units"},
      {"\xD0\xE5\xE7\xE5\xF0\xE2\xF3\xE0\xF0", E::CodePage, "a Windows-1251 word: no UTF-8"},
      {"a\xD0", E::CodePage, "UTF-8 cut short"},
      {"\xD0\xE5\xE7,\xD0\x96\xD1\x83\xD0\xBA", E::CodePage, "UTF-8 words after Windows-1251"},
      // UTF-8 for sure.
      {"\xD0\x96\xD1\x83\xD0\xBA,\xC2\xB1", E::Utf8, "a word"},
      {"a,\xD0\xA2\xC2\xB0", E::Utf8, "\"Т°\": a letter beside a sign"},
      {"\xD0\x90\xD0\x98-92", E::Utf8, "\"АИ-92\", 0x98 in it"},
      {"x\xC2\x98y", E::Utf8, "0x98 alone"},
      {"\xE2\x84\x96 5", E::Utf8, "a character of three bytes"},
      // Signs and letters among ASCII that UTF-8 explains.
      {"\"T, \xC2\xB0" "C\"\n15.2\n", E::Utf8, "pandas' \"T, °C\": a sign after a blank"},
      {"t,\xC2\xB0" "C", E::Utf8, "a sign before a unit"},
      {"15\xC2\xB0", E::Utf8, "a sign after a digit"},
      {"a,\xC2\xB1" "0,5", E::Utf8, "a sign before a number"},
      {"a,\xC2\xAB" "OK\xC2\xBB", E::Utf8, "guillemets around Latin text"},
      {"12\xC2\xA0" "345", E::Utf8, "a no-break blank between digits"},
      {"R,\xD0\xA0" "1", E::Utf8, "\"Р1\": a Russian letter before a digit"},
      {"m,\xD1\x82", E::Utf8, "\"т\" alone: Windows-1251's \"С‚\" is no code"},
      {"x,\xCE\x94t", E::Utf8, "a Greek letter"},
      {"Se\xC3\xB1or", E::Utf8, "a Latin letter in a word"},
      {"a,\xD2\x85", E::Utf8, "what neither explains"},
      // One-letter codes of Windows-1251 that are valid UTF-8.
      {"Tank,\xD2\xB0" "C,V\r\n", E::CodePage, "\"Т°C\""},
      {"Code\r\n\xC2\xB1\r\n", E::CodePage, "\"В±\" alone, also \"±\""},
      {"Tank,\xD0\xB0,V", E::CodePage, "\"Р°\" alone, also \"а\""},
      // Lone letters as UTF-8 weigh by what they would be: an accented Latin letter or a Greek one
      // outweighs the code; a letter of another script (IPA, modifier letters, Arabic) is no evidence.
      {"a,\xC3\xB1", E::Utf8, "\"ñ\" alone beside Latin text"},
      {"City\n\xC4\xB0stanbul\n\xC4\xB0zmir\n", E::Utf8, "Turkish \"İ\" before small letters, not \"Д°\""},
      {"a,\"\xCE\xB1\",b", E::Utf8, "a Greek \"α\" alone, not \"О±\""},
      {"a,\"\xC5\xB1\",b", E::Utf8, "\"ű\" alone, not \"Е±\""},
      {"T1,\xCB\xB9" "1\r\n", E::CodePage, "\"Л№1\": a modifier letter as UTF-8"},
      {"T1,\xD8\xAB\r\n", E::CodePage, "\"Ш«\": an Arabic letter as UTF-8"},
      {"T1,\xD9\xBB\r\n", E::CodePage, "\"Щ»\": an Arabic letter as UTF-8"},
      {"x,\xD2\xB0" "cm", E::Utf8, "a code is followed by no small letters: \"Ұcm\" neither"},
      // A small letter of Kazakh and its kin: "Т±", "Т»" and the like are no codes; "Т°" (Ұ) is.
      {"id,name\n2,\xD2\xB1,20\n", E::Utf8, "Kazakh \"ұ\" alone, not \"Т±\""},
      {"id,name\n2,\xD2\xBB\n", E::Utf8, "\"һ\" alone, not \"Т»\""},
      {"x,\xD3\xB1\n", E::Utf8, "Altai \"ӱ\" alone, not \"У±\""},
      {"T1,\xD2\xB0\r\nT2,\xD2\xB1\r\n", E::Utf8, "\"Ұ\" beside \"ұ\""},
      {"Tank,\xD2\xB0\r\n", E::CodePage, "\"Т°\" alone"},
      {"x,T \xD2\xB0", E::CodePage, "a code after a blank"},
      {"x,\xD2\xB0" "1,\xD2\xB0" "2", E::CodePage, "codes before digits: \"Т°1\", \"Т°2\""},
      // Both kinds: the more decide, UTF-8 on a tie.
      {"\xD2\xB0,\"T, \xC2\xB0" "C\"", E::Utf8, "a code and a sign after a blank"},
      {"\xD2\xB0,\xD2\xB0,T \xC2\xB0", E::CodePage, "two codes and a sign"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gridcsv::EncodingOf(c.bytes), c.want) << c.what;
    gridcsv::TEncodingVote vote;
    for (char b : c.bytes) vote.Feed(std::string_view(&b, 1));
    EXPECT_EQ(vote.Result(), c.want) << c.what << ", a byte at a time";
    gridcsv::TEncodingVote gaps;
    for (char b : c.bytes) gaps.Feed({}), gaps.Feed(std::string_view(&b, 1)), gaps.Feed({});
    EXPECT_EQ(gaps.Result(), c.want) << c.what << ", empty pieces between the bytes";
  }
}

// Tables written by Python's csv module, pandas and LibreOffice by default (UTF-8 without a mark)
// and in their other encodings, Windows-1251 and UTF-16 of both byte orders with the mark
// (golden/CsvEncodings.sh made them): each loads as Python's csv reads it in the encoding it was
// written in. Among them Windows-1251 one-letter codes that are valid UTF-8 ("Т°", "В±", "Р°"), the
// same codes in UTF-8, "°C" and "±0,5" after Latin text, "АИ-92" (0x98 in UTF-8), and one-column
// files of negative numbers, ISO dates and tank names ("РВС-5000") under a header without a comma.
TEST(CSVFiles, FilesOfOtherProgramsLoadAsTheReferenceReaderReadsThem) {
  TempFolder tmp;
  const fs::path folder = SourcePath("tests/widgets/gridservices/golden/csv-programs");
  std::vector<AnsiString> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(Utf8ToAnsi(entry.path().string()));
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 40u);
  for (const char* kind : {"-utf8.csv", "-cp1251.csv", "-utf16le.csv", "-utf16be.csv"})
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const AnsiString& f) { return f.ends_with(kind); })) << kind;
  EXPECT_EQ(ExpectReadAsTheReference(tmp, files), 0);
}

// Hundreds of random tables of the kind an engineer keeps (csv_tables.py: units, signs, one-letter
// codes, negative temperatures, ISO dates, Russian and English headers, 1 to 60 rows, two of
// thousands), each written by Python's csv module in UTF-8 without a mark and in Windows-1251: every
// file loads as the reference reader reads it. Many of the Windows-1251 files are valid UTF-8 as
// well, a large one among them.
TEST(CSVFiles, GeneratedTablesInBothEncodingsLoadAsTheReferenceReaderReadsThem) {
  TempFolder tmp;
  const int tables = 400;
  const std::string script = SourcePath("tests/widgets/gridservices/csv_tables.py").string();
  int rc = 0;
  const std::string out = ShellOutput("/usr/bin/python3 '" + script + "' '" + AnsiToUtf8(tmp.Path()) + "' " + std::to_string(tables) + " 2>&1", &rc);
  ASSERT_EQ(rc, 0) << out;
  std::vector<AnsiString> files;
  int both = 0;
  for (int n = 0; n < tables; ++n)
    for (const char* enc : {"utf8", "cp1251"}) {
      files.push_back(tmp / (std::to_string(n) + "-" + enc + ".csv"));
      const std::string bytes = ReadOs(files.back());
      if (std::string_view(enc) == "cp1251" && IsValidUtf8(bytes) && std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }))
        ++both;
    }
  EXPECT_GE(both, 60);
  EXPECT_EQ(ExpectReadAsTheReference(tmp, files), 0);
}

// What stops a load: a file valid in neither encoding, or no UTF-8 or UTF-16 after its mark, is
// refused naming the file, with the grid as it was; so is a UTF-16 file holding NUL, as a binary.
TEST(CSVFiles, FilesOfNeitherEncodingAreRefused) {
  TempFolder tmp;
  const AnsiString name = tmp / "файл.csv"_a;
  const std::string le = "\xFF\xFE", be = "\xFE\xFF";
  struct Case {
    std::string bytes;
    const char* error;  // after "Cannot read file <name>: "; null: loads; "" binary
    std::string cell;   // (1, 0) when it loads, as UTF-8
  } cases[] = {
      {"a,\xD0\x98\xD0\xB2\r\n", nullptr, "Ив"},                         // UTF-8 whose "И" holds 0x98
      {"\xEF\xBB\xBF" "a,b\r\n", nullptr, "b"},                           // a mark on plain ASCII
      {"a,\xC8\xE2\xE0\xED\r\n", nullptr, "Иван"},                        // Windows-1251
      {"a,\xB9 \xE0\xE1\r\n", nullptr, "№ аб"},                           // Windows-1251, not UTF-8
      {"a,\xE4\xB8\xAD\r\nb\r\n", nullptr, "中"},                         // kept as a wide cell
      {"a,x\xC2\x98y\r\n", nullptr, "x\xC2\x98y"},                  // 0x98 is no Windows-1251: UTF-8
      {"a,\xC8\xE8\x98\r\n", "neither UTF-8 nor Windows-1251 text", ""},         // 0x98 is no 1251 letter
      {"\xEF\xBB\xBF" "a,\xC8\xE2\r\n", "not valid UTF-8 after its byte order mark", ""},
      {le + Utf8ToUtf16Bytes("a,\xC2\xB0\r\n", false), nullptr, "°"},
      {be + Utf8ToUtf16Bytes("a,\xF0\x9F\x98\x80\r\n", true), nullptr, "\xF0\x9F\x98\x80"},
      {le + Utf8ToUtf16Bytes("a,b", false) + "c", "not valid UTF-16 after its byte order mark", ""},  // an odd byte
      {be + Utf8ToUtf16Bytes("a,", true) + "\xD8\x3D" + Utf8ToUtf16Bytes("b", true), "not valid UTF-16 after its byte order mark", ""},
      {le + Utf8ToUtf16Bytes(std::string("a,\0b", 4), false), "", ""},
      {std::string("a,\0b", 4), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteOs(name, c.bytes);
    auto g = NewGrid(2, 2);
    g->SetCellEx(1, 1, "keep");
    const std::string m = Message([&] { g->LoadFromCSV(name); });
    if (!c.error) {
      EXPECT_EQ(m, "no error");
      EXPECT_EQ(g->GetCellEx(1, 0), CellTextFromUtf8(c.cell));
      continue;
    }
    if (*c.error)
      EXPECT_EQ(m, "Cannot read file " + AnsiToUtf8(name) + ": " + c.error);
    else
      EXPECT_EQ(m, "File contains no data or corrupt file " + AnsiToUtf8(name));
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(2, 2));
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }
}

// Our files are Windows-1251 when every text fits it, else UTF-8 after the byte-order mark, wide
// cells whole: Python reads each with "utf-8-sig if it has the mark, else cp1251" as the grid held it,
// and so does our reader. A Windows-1251 file our reader would take for UTF-8 (its bytes read as a
// UTF-8 word), or that would start with the mark's bytes, goes in UTF-8 after the mark too.
// golden/csv-ascii-then-Tdeg-ours.csv is what the writer made before of the first table: UTF-8
// without the mark, which readers set for Windows-1251 read as "РўВ°".
TEST(CSVFiles, OurFilesAreWindows1251WhenEveryTextFitsElseUtf8AfterTheMark) {
  TempFolder tmp;
  struct Case {
    const char* what;
    TTable rows;                                 // UTF-8; every text that Windows-1251 lacks goes wide
    bool utf8;                                   // the file is UTF-8 after the mark
  } cases[] = {
      {"capitals before signs", {{"Tank", "T"}, {"R1", "Т°"}, {"R2", "Р°"}}, false},
      {"Russian words and signs", {{"Резервуар", "Т, °C", "«А» ± 2"}}, false},
      {"a text starting with |\\ as its characters", {{"|\\0041", "|\\d+|", "|\\"}}, false},
      {"bytes that read as a UTF-8 word", {{"Р°Р±"}}, true},
      {"the mark's bytes at the start", {{"п»їЖук"}}, true},
      {"UTF-16's marks' bytes at the start", {{"юяЖук"}, {"яю"}}, true},
      {"UTF-16's marks' bytes at the start, little-endian", {{"яюЖук"}}, true},
      {"a character Windows-1251 lacks", {{"Жук", "V, м³"}, {"中文", "😀 |\\0041"}}, true},
  };
  std::vector<AnsiString> files;
  std::string pythonWants;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AnsiString file = tmp / ("ours" + std::to_string(&c - cases) + ".csv");
    TableGrid(c.rows)->SaveToCSV(file);
    EXPECT_EQ(ReadOs(file).starts_with("\xEF\xBB\xBF"), c.utf8);
    ExpectLoadsAs(file, c.rows);
    files.push_back(file);
    pythonWants += PythonRowsOf(c.rows);
  }
  EXPECT_EQ(ReadOs(files[0]), "Tank,T\r\nR1,\xD2\xB0\r\nR2,\xD0\xB0\r\n");
  EXPECT_EQ(Golden("csv-ascii-then-Tdeg-ours.csv"), "Tank,T\r\nR1,\xD0\xA2\xC2\xB0\r\nR2,\xD0\xA0\xC2\xB0\r\n");
  EXPECT_EQ(Python(tmp, kPythonCsvRows, files), pythonWants);

  // A text Windows-1251 lacks in the last of many lines: the lines before it go again, in UTF-8.
  auto late = NewGrid(2, 3001);
  for (int r = 0; r < 3000; ++r) late->SetCellEx(0, r, "Ряд "_a + IntToStr(r));
  late->SetCellEx(1, 3000, CellTextFromUtf8("中文"));
  const AnsiString file = tmp / "late.csv";
  late->SaveToCSV(file);
  const std::string start = "\xEF\xBB\xBF" + AnsiToUtf8("Ряд 0,\"\""_a);
  EXPECT_EQ(ReadOs(file).substr(0, start.size()), start);
  auto back = NewGrid(1, 1);
  back->LoadFromCSV(file);
  EXPECT_EQ(back->GetCellEx(0, 2999), "Ряд 2999"_a);
  EXPECT_EQ(back->GetCellEx(1, 3000), CellTextFromUtf8("中文"));
}

// AppendToCSV writes in the encoding of the file it appends to, and where that cannot carry a text,
// or the reader would take the file for the other encoding, the whole file goes again in UTF-8 after
// the mark. Python's csv module reads every file afterwards, strictly in that encoding, as our
// reader does (pandas' UTF-8 file among them).
TEST(CSVFiles, AppendsKeepTheFilesEncoding) {
  TempFolder tmp;
  const std::string mark = "\xEF\xBB\xBF";
  std::string degrees;
  for (int i = 0; i < 5; ++i) degrees += "\xC2\xB0\r\n";
  const std::string pandas = "\"T, \xC2\xB0" "C\"\n15.2\n";
  struct Append {
    const char* name;
    std::optional<std::string> file;  // the file appended to (none: missing)
    std::vector<const char*> texts;   // the cells appended, UTF-8, one a row
    std::string bytes;                // the file afterwards
    const char* encoding;             // its encoding, as the reference reader's file names say
    std::vector<const char*> cells;   // read back, UTF-8, one a row
  } appends[] = {
      {"to a missing file", std::nullopt, {"Т°"}, "\xD2\xB0\r\n", "cp1251", {"Т°"}},
      {"to plain ASCII", "a\r\n", {"Т°"}, "a\r\n\xD2\xB0\r\n", "cp1251", {"a", "Т°"}},
      {"to plain ASCII, a text Windows-1251 lacks", "a\r\n", {"中"}, mark + "a\r\n\xE4\xB8\xAD\r\n", "utf8", {"a", "中"}},
      {"to a file with the mark", mark + "\xD0\xA2\xC2\xB0\r\n", {"Р°"}, mark + "\xD0\xA2\xC2\xB0\r\n\xD0\xA0\xC2\xB0\r\n",
       "utf8", {"Т°", "Р°"}},
      {"to UTF-8 words without the mark", "\xD0\x96\xD1\x83\xD0\xBA\r\n", {"Т°"}, "\xD0\x96\xD1\x83\xD0\xBA\r\n\xD0\xA2\xC2\xB0\r\n",
       "utf8", {"Жук", "Т°"}},
      {"to UTF-8 words, signs", "\xD0\x96\xD1\x83\xD0\xBA\r\n", {"°", "°", "°", "°", "°"},
       "\xD0\x96\xD1\x83\xD0\xBA\r\n" + degrees, "utf8", {"Жук", "°", "°", "°", "°", "°"}},
      {"to pandas' UTF-8", pandas, {"Резервуар №3 ±0,5 °C"}, pandas + "\"" + std::string("Резервуар №3 ±0,5 °C") + "\"\r\n",
       "utf8", {"T, °C", "15.2", "Резервуар №3 ±0,5 °C"}},
      {"to UTF-8 that the codes appended would turn", "\"T, \xC2\xB0" "C\"\r\n", {"Ұ", "Ұ"},
       mark + "\"T, \xC2\xB0" "C\"\r\n\xD2\xB0\r\n\xD2\xB0\r\n", "utf8", {"T, °C", "Ұ", "Ұ"}},
      {"to UTF-16 little-endian", "\xFF\xFE" + Utf8ToUtf16Bytes("a\r\n", false), {"Т°", "中"},
       "\xFF\xFE" + Utf8ToUtf16Bytes("a\r\nТ°\r\n中\r\n", false), "utf16le", {"a", "Т°", "中"}},
      {"to UTF-16 big-endian", "\xFE\xFF" + Utf8ToUtf16Bytes("a\r\n", true), {"Т°"},
       "\xFE\xFF" + Utf8ToUtf16Bytes("a\r\nТ°\r\n", true), "utf16be", {"a", "Т°"}},
      {"to Windows-1251", "\xC6\xF3\xEA\r\n", {"Т°"}, "\xC6\xF3\xEA\r\n\xD2\xB0\r\n", "cp1251", {"Жук", "Т°"}},
      {"to Windows-1251, a text it lacks", "\xC6\xF3\xEA\r\n", {"中"}, mark + "\xD0\x96\xD1\x83\xD0\xBA\r\n\xE4\xB8\xAD\r\n",
       "utf8", {"Жук", "中"}},
      {"to Windows-1251 that would read as UTF-8 words", "\xD0\xB0\r\n", {"Р°Р±"},
       mark + "\xD0\xA0\xC2\xB0\r\n\xD0\xA0\xC2\xB0\xD0\xA0\xC2\xB1\r\n", "utf8", {"Р°", "Р°Р±"}},
  };
  std::vector<AnsiString> files;
  for (const Append& a : appends) {
    SCOPED_TRACE(a.name);
    const AnsiString file = tmp / ("append" + std::to_string(&a - appends) + "-" + a.encoding + ".csv");
    if (a.file) WriteOs(file, *a.file);
    auto g = NewGrid(1, static_cast<int>(a.texts.size()));
    for (std::size_t r = 0; r < a.texts.size(); ++r) g->SetCellEx(0, static_cast<int>(r), CellTextFromUtf8(a.texts[r]));
    g->AppendToCSV(file);
    EXPECT_EQ(ReadOs(file), a.bytes);
    auto h = NewGrid(1, 1);
    h->LoadFromCSV(file);
    ASSERT_EQ(TPoint(h->ColCount(), h->RowCount()), TPoint(1, static_cast<int>(a.cells.size())));
    for (int r = 0; r < h->RowCount(); ++r) EXPECT_EQ(h->GetCellEx(0, r), CellTextFromUtf8(a.cells[static_cast<std::size_t>(r)]));
    files.push_back(file);
  }
  EXPECT_EQ(ExpectReadAsTheReference(tmp, files), 0);

  // A file with a UTF-16 mark that is no UTF-16 is left as it is.
  const AnsiString broken = tmp / "broken.csv";
  const std::string odd = "\xFF\xFE" + Utf8ToUtf16Bytes("a\r\n", false) + "x";
  WriteOs(broken, odd);
  EXPECT_EQ(Message([&] { OneCellGrid("b")->AppendToCSV(broken); }),
            "Cannot read file " + AnsiToUtf8(broken) + ": not valid UTF-16 after its byte order mark");
  EXPECT_EQ(ReadOs(broken), odd);
}

// A file cut short inside a quoted field (as a load reads it): rows appended start after a closing
// quote, so that they are rows of their own and not the rest of that field. Python's csv module reads the file's own
// rows as it read them before, then the rows appended, and so does our reader.
TEST(CSVFiles, AppendsToAFileCutInsideAQuotedFieldStartRowsOfTheirOwn) {
  TempFolder tmp;
  const char* const rowsOf =
      "import csv, sys\n"
      "for name in sys.argv[1:]:\n"
      "    with open(name, newline='', encoding='cp1251') as f:\n"
      "        for row in csv.reader(f, delimiter=';'): print('|'.join(t.encode().hex() for t in row))\n"
      "    print('--')\n";
  const std::string files[] = {"a;\"b c", "a;\"b\r\nc\r\n", "k;v\r\n1;\"x;y"};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes);
    const AnsiString file = tmp / "cut.csv";
    WriteOs(file, bytes);
    const std::string before = Python(tmp, rowsOf, {file});
    auto g = TableGrid({{"x", "y"}});
    g->AppendToCSV(file);
    EXPECT_EQ(ReadOs(file), bytes + "\"\r\nx;y\r\n");
    const std::string after = Python(tmp, rowsOf, {file});
    EXPECT_EQ(after, before.substr(0, before.size() - 3) + HexRows({{"x", "y"}}) + "--\n");
    auto h = NewGrid(1, 1);
    h->LoadFromCSV(file);
    ASSERT_EQ(h->ColCount(), 2);
    std::vector<std::vector<std::string>> read;
    for (int r = 0; r < h->RowCount(); ++r) read.push_back({AnsiToUtf8(h->GetCellEx(0, r)), AnsiToUtf8(h->GetCellEx(1, r))});
    EXPECT_EQ(HexRows(read) + "--\n", after);
  }
  // A file of one column is read with no delimiter: a quote after its comma opens no field, and
  // the rows appended follow its last line as they are.
  const AnsiString file = tmp / "one.csv";
  WriteOs(file, "Date\r\n2026\r\na,\"b");
  TableGrid({{"x"}})->AppendToCSV(file);
  EXPECT_EQ(ReadOs(file), "Date\r\n2026\r\na,\"b\r\nx\r\n");
  auto h = NewGrid(1, 1);
  h->LoadFromCSV(file);
  std::vector<std::string> read;
  for (int r = 0; r < h->RowCount(); ++r) read.push_back(AnsiToUtf8(h->GetCellEx(0, r)));
  EXPECT_EQ(h->ColCount(), 1);
  EXPECT_EQ(read, (std::vector<std::string>{"Date", "2026", "a,\"b", "x"}));
}

TEST(CSVFiles, FirstLineMaxRowsInsertGrowthProgressAndErrors) {
  TempFolder tmp;
  const AnsiString name = tmp / "rows.csv";
  std::string text;
  for (int r = 0; r < 2500; ++r) text += std::to_string(r) + ",x\r\n";
  WriteOs(name, text);

  auto g = NewGrid(2, 2);
  g->SetLoadCSVFirstLine(false);
  g->LoadFromCSV(name, 10);
  EXPECT_EQ(g->RowCount(), 10);
  EXPECT_EQ(g->GetCellEx(0, 0), "1");

  // Rows grow in steps and are trimmed; a field beyond the columns grows them.
  g->SetLoadCSVFirstLine(true);
  g->LoadFromCSV(name);
  EXPECT_EQ(g->RowCount(), 2500);
  EXPECT_EQ(g->GetCellEx(0, 2499), "2499");
  WriteOs(tmp / "wide.csv", "1,2,3,4,5,6\r\n");
  g->LoadFromCSV(tmp / "wide.csv");
  EXPECT_EQ(g->ColCount(), 6);

  // Insert: below the last row, rows above unchanged; SaveFixedCells off starts at the first normal row.
  auto h = NewGrid(2, 5);
  for (int r = 0; r < 5; ++r) h->SetCellEx(0, r, "old" + IntToStr(r));
  WriteOs(tmp / "two.csv", "a,b\r\nc,d\r\n");
  h->InsertFromCSV(tmp / "two.csv");
  EXPECT_EQ(h->RowCount(), 7);
  EXPECT_EQ(h->GetCellEx(0, 4), "old4");
  EXPECT_EQ(h->GetCellEx(1, 6), "d");
  auto k = NewGrid(3, 3);
  k->SetExportFixedCells(false);
  k->LoadFromCSV(tmp / "two.csv");
  EXPECT_EQ(k->RowCount(), 3);
  EXPECT_EQ(k->GetCellEx(1, 1), "a");
  EXPECT_EQ(k->GetCellEx(2, 2), "d");

  // Progress: the counting pass, then each change once.
  std::vector<short> seen;
  g->OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
  WriteOs(tmp / "four.csv", "1\r\n2\r\n3\r\n4\r\n");
  g->LoadFromCSV(tmp / "four.csv");
  EXPECT_EQ(seen, (std::vector<short>{25, 50, 75, 100}));
  seen.clear();
  g->SaveToCSV(tmp / "out.csv");
  EXPECT_EQ(seen, (std::vector<short>{0, 33, 67, 100}));

  auto message = [&](auto&& f) -> std::string {
    try {
      f();
    } catch (const EAdvGridError& e) {
      return e.Message();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { g->LoadFromCSV(tmp / "нет.csv"_a); }), "Cannot open file " + (tmp / "нет.csv"_a));
  EXPECT_EQ(message([&] { g->SaveToCSV(tmp / "нет/x.csv"_a); }), "Cannot Create file " + (tmp / "нет/x.csv"_a));
}

TEST(FixedWidthFiles, WidthsAreCompletedAndPositionsSortedInPlace) {
  TempFolder tmp;
  auto g = NewGrid(3, 2);
  g->SetCellEx(0, 0, "abcd");
  g->SetCellEx(1, 0, "ab");
  g->SetCellEx(2, 0, "Канал"_a);
  g->SetCellEx(2, 1, "Лог"_a);
  TIntList widths(0, 0);
  widths.Add(3);
  widths.Add(5);
  const AnsiString name = tmp / "fixed.txt";
  g->SaveToFixed(name, &widths);
  EXPECT_EQ(widths.Count(), 3);
  EXPECT_EQ(widths.GetInteger(2), 6);  // the longest text, 5, plus one
  EXPECT_EQ(ReadOs(name), "abcab   "_a + "Канал "_a + "\r\n" + "        Лог   "_a + "\r\n");
  TIntList none(0, 0);
  g->SaveToFixed(name, &none);
  EXPECT_EQ(none.Count(), 3);
  EXPECT_EQ(none.GetInteger(0), 5);

  WriteOs(name, "abcdefghij\r\n0123456789\r\nlast\r\n");
  for (std::vector<int> given : {std::vector<int>{1, 4, 9}, std::vector<int>{9, 1, 4}}) {
    TIntList positions(0, 0);
    for (int p : given) positions.Add(p);
    auto h = NewGrid(1, 1);
    h->LoadFromFixed(name, &positions);
    EXPECT_EQ(positions.GetInteger(0), 1);
    EXPECT_EQ(positions.GetInteger(2), 9);
    EXPECT_EQ(h->ColCount(), 2);
    EXPECT_EQ(h->RowCount(), 3);
    EXPECT_EQ(h->GetCellEx(0, 0), "abc");
    EXPECT_EQ(h->GetCellEx(1, 0), "defgh");
    EXPECT_EQ(h->GetCellEx(1, 1), "34567");
    EXPECT_EQ(h->GetCellEx(1, 2), "t");  // cut at the line's end
  }
  {
    // An empty file loads nothing, but the caller's positions still come back sorted.
    const AnsiString empty = tmp / "empty.txt"_a;
    WriteOs(empty, "");
    TIntList positions(0, 0);
    for (int p : {9, 1, 4}) positions.Add(p);
    auto h = NewGrid(2, 2);
    h->SetCellEx(1, 1, "kept");
    h->LoadFromFixed(empty, &positions);
    EXPECT_EQ(positions.GetInteger(0), 1);
    EXPECT_EQ(positions.GetInteger(1), 4);
    EXPECT_EQ(positions.GetInteger(2), 9);
    EXPECT_EQ(h->ColCount(), 2);
    EXPECT_EQ(h->GetCellEx(1, 1), "kept");
  }
  TIntList positions(0, 0);
  positions.Add(1);
  positions.Add(4);
  auto h = NewGrid(1, 1);
  h->LoadFromFixed(name, &positions, 0);
  EXPECT_EQ(h->GetCellEx(0, 0), "abc");
  EXPECT_EQ(h->GetCellEx(0, 1), "");
  WriteOs(name, "  a  b\r\n");
  positions.SetInteger(1, 7);
  h->LoadFromFixed(name, &positions, -1, true);
  EXPECT_EQ(h->GetCellEx(0, 0), "a  b");
  h->LoadFromFixed(name, &positions, -1, false);
  EXPECT_EQ(h->GetCellEx(0, 0), "  a  b");
  try {
    h->LoadFromFixed(tmp / "нет.txt"_a, &positions);
    ADD_FAILURE();
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), "File " + (tmp / "нет.txt"_a) + " not found");
  }
}

class AlignedFiles : public FormsTest {};

TEST_F(AlignedFiles, ColumnsAtFullWidthAlignmentAndContinuationLines) {
  TempFolder tmp;
  auto g = NewGrid(3, 3);
  g->SetMultilinecells(true);
  const char* cells[3][3] = {{"Канал", "Номер", "Итог"}, {"1", "123", "a\r\nb"}, {"Уровень", "7", "ц"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, Utf8ToAnsi(cells[r][c]));
  g->GetCellProperties(1, 2)->SetAlignment(taRightJustify);  // the "  7 " case
  g->GetCellProperties(2, 2)->SetAlignment(taCenter);
  TCursor during = crDefault;
  g->OnSaveCell = [&](TObject*, int, int, AnsiString&) { during = Screen->GetCursor(); };
  const AnsiString name = tmp / "Таблица.txt"_a;
  g->SaveToASCII(name);
  const std::string golden = Golden("Aligned.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadOs(name), golden);
  EXPECT_EQ(during, crHourGlass);
  EXPECT_EQ(Screen->GetCursor(), crDefault);
  g->AppendToASCII(name);
  EXPECT_EQ(ReadOs(name), golden + golden);

  // A column's width is its longest line at full width: 300 characters, not 300 mod 256.
  auto w = NewGrid(2, 1);
  w->SetCellEx(0, 0, AnsiString(300, 'x'));
  w->SetCellEx(1, 0, "end");
  EXPECT_EQ(w->MaxCharsInCol(0), 300);
  w->SaveToASCII(name);
  EXPECT_EQ(ReadOs(name), AnsiString(300, 'x') + " end \r\n");
  // Hidden columns are written with SaveHiddenCells and the column count stays.
  auto h = NewGrid(3, 1);
  h->SetCellEx(0, 0, "a");
  h->SetCellEx(1, 0, "b");
  h->SetCellEx(2, 0, "c");
  h->HideColumn(1);
  h->SaveToASCII(name);
  EXPECT_EQ(ReadOs(name), "a c \r\n");
  h->SetExportHiddenColumns(true);
  h->SaveToASCII(name);
  EXPECT_EQ(ReadOs(name), "a b c \r\n");
  EXPECT_EQ(h->ColCount(), 2);
  try {
    h->SaveToASCII(tmp / "нет/x.txt"_a);
    ADD_FAILURE();
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + (tmp / "нет/x.txt"_a));
  }
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

}  // namespace

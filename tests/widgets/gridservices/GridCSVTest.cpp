// CSV, fixed-width and aligned text files: golden files in their declared encodings, round trips
// through our readers, the delimiter detection, quoted fields over line ends, row growth and insert
// mode, the fixed-width reader's positions and the aligned layout's columns.
#include <gtest/gtest.h>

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
#include "widgets/gridservices/GridCSV.h"

namespace fs = std::filesystem;

namespace {

using namespace gridtest;





// Loads File into a new grid, which then holds exactly the table Want (texts in UTF-8).
void ExpectLoadsAs(const AnsiString& File, const std::vector<std::vector<std::string>>& Want) {
  SCOPED_TRACE(AnsiToUtf8(File));
  auto g = NewGrid(1, 1);
  g->LoadFromCSV(File);
  ASSERT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(int(Want[0].size()), int(Want.size())));
  for (int r = 0; r < g->RowCount(); ++r)
    for (int c = 0; c < g->ColCount(); ++c) EXPECT_EQ(AnsiToUtf8(g->GetCellEx(c, r)), Want[r][c]) << c << "," << r;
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
      {"x-y\rx-y-z\r\n", '-'},
      {"a-b-c\r\nd-e-f\r\ng,h,i,j", '-'},  // the third line is not looked at
      // Only what stands outside double-quoted sections counts, in every pass.
      {"\"x,y\",-1\r\n1,-2", ','},
      {"\"-5\"\r\n\"-3\"", ','},         // nothing outside: ","
      {"Temp\r\n\"-5\"", ','},
      {"\"a;b\";1;-2,5\r\nc;2;-3,5", ';'},
      {"\"a\"\"-\";1\r\n\"\";2", ';'},  // doubled quotes stay inside
      {"\"a\r\nb-c-d\",x\r\ny,z", ','},   // a section runs over the line end
      {"5\" x;10;a\r\n6\" y;12;b", ';'},   // a double quote inside a field is a character
  };
  for (const auto& c : cases) EXPECT_EQ(gridcsv::DetectDelimiter(c.text), c.d) << c.text;
}

// Grids saved with FieldDelimiter 0 read back with it as they were, whatever delimiter candidates
// their texts hold: where the detection would take another delimiter than "," from the file's first
// two lines, those lines quote the fields that hold one. Python's csv module reads the files as the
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
      {"one column of negative numbers", {{"-5"}, {"-3"}, {"-1"}}, true, false, "\"-5\"\r\n\"-3\"\r\n-1\r\n"},
      {"a header over negatives", {{"Temp"}, {"-5"}, {"-3"}}, true, false, "Temp\r\n\"-5\"\r\n-3\r\n"},
      {"one cell", {{"a-b"}}, true, false, "\"a-b\"\r\n"},
      {"a-b texts", {{"a-b", "c-d-e"}, {"f-g-h", "i"}, {"j-k", "l"}}},
      {"quoted commas beside other candidates",
       {{"x,y", "-1"}, {"1", "-2"}, {"+2", "a&b"}, {"*", "@home"}, {"x|y", "tab\there"}}, true, false,
       "\"x,y\",-1\r\n1,-2\r\n"},
      {"more candidates than commas", {{"a-b-c", "x"}, {"d-e-f", "y"}, {"g-h-i", "z"}}, true, false,
       "\"a-b-c\",x\r\n\"d-e-f\",y\r\ng-h-i,z\r\n"},
      {"empty cells unquoted", {{"a", "", "-1"}, {"", "", "-2"}, {"b", "", ""}}, false, false,
       "a,,\"-1\"\r\n,,\"-2\"\r\nb,,\r\n"},
      {"empty cells unquoted, one column", {{""}, {"-1"}, {"-2"}}, false, false, "\r\n\"-1\"\r\n-2\r\n"},
      {"JavaCSV", {{"a-b-c", ""}, {"d-e-f", "x+y"}}, true, true, "\"a-b-c\",^\r\n\"d-e-f\",\"x+y\"\r\n"},
      {"numbers, dates and signs that need nothing", {{"Дата", "Уровень"}, {"2024-01-05", "-1,5"}, {"+7", "-2"}},
       true, false, "Дата,Уровень\r\n2024-01-05,\"-1,5\"\r\n+7,-2\r\n"},
  };
  std::vector<AnsiString> files;
  std::string pythonWants;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int cols = static_cast<int>(c.rows[0].size()), rows = static_cast<int>(c.rows.size());
    auto g = NewGrid(cols, rows);
    g->SetQuoteEmptyCells(c.quoteEmpty);
    g->SetJavaCSV(c.java);
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) g->SetCellEx(col, r, Utf8ToAnsi(c.rows[r][col]));
    const AnsiString file = tmp / ("own" + std::to_string(&c - cases) + ".csv");
    g->SaveToCSV(file);
    if (c.lines) EXPECT_EQ(ReadOs(file).substr(0, Utf8ToAnsi(c.lines).size()), Utf8ToAnsi(c.lines));
    auto h = NewGrid(1, 1);
    h->SetJavaCSV(c.java);
    h->LoadFromCSV(file);
    ASSERT_EQ(TPoint(h->ColCount(), h->RowCount()), TPoint(cols, rows));
    for (int r = 0; r < rows; ++r)
      for (int col = 0; col < cols; ++col) EXPECT_EQ(AnsiToUtf8(h->GetCellEx(col, r)), c.rows[r][col]) << col << "," << r;
    if (c.java) continue;
    // Python's csv module (below): each row's cells as hexadecimal UTF-8, "|" between them.
    files.push_back(file);
    for (const auto& row : c.rows) {
      std::string line;
      for (std::size_t k = 0; k < row.size(); ++k) {
        line += k ? "|" : "";
        for (unsigned char b : row[k]) line += "0123456789abcdef"[b >> 4], line += "0123456789abcdef"[b & 15];
      }
      pythonWants += line + "\n";
    }
    pythonWants += "--\n";
  }
  EXPECT_EQ(Python(tmp,
                   "import csv, sys\n"
                   "for name in sys.argv[1:]:\n"
                   "    with open(name, newline='', encoding='cp1251') as f:\n"
                   "        for row in csv.reader(f): print('|'.join(t.encode().hex() for t in row))\n"
                   "    print('--')\n",
                   files),
            pythonWants);

  // Lines appended under a file's first line follow it: "-5" under the header is quoted.
  auto head = NewGrid(1, 1);
  head->SetCellEx(0, 0, "Temp");
  head->SaveToCSV(name);
  auto more = NewGrid(1, 2);
  more->SetCellEx(0, 0, "-5");
  more->SetCellEx(0, 1, "-3");
  more->AppendToCSV(name);
  EXPECT_EQ(ReadOs(name), "Temp\r\n\"-5\"\r\n-3\r\n");
  auto h = NewGrid(1, 1);
  h->LoadFromCSV(name);
  ASSERT_EQ(h->RowCount(), 3);
  EXPECT_EQ(h->GetCellEx(0, 1), "-5");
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
      {"\"a\"junk,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"\"q\"\"t\",\"\"\r\n1,2\r\n", {{"q\"t", ""}, {"1", "2"}}},
      {"a;b\r\n1;2\r\n", {{"a", "b"}, {"1", "2"}}},
      // Every line end inside a quoted field comes back as CR LF; what follows the closing quote up to
      // the delimiter is dropped also when the field ran over lines.
      {"\"a\nb\",c\n1,2\n", {{"a\r\nb", "c"}, {"1", "2"}}},
      {"\"a\rb\",c\r1,2\r", {{"a\r\nb", "c"}, {"1", "2"}}},
      {"\"a\r\n\r\nb\"junk,c\r\n1,2\r\n", {{"a\r\n\r\nb", "c"}, {"1", "2"}}},
      {"\"a\r\nb\"\r\nc,d\r\n", {{"a\r\nb", "-"}, {"c", "d"}}},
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

// UTF-8 files (a byte-order mark or the bytes tell) are read into the grid's code page: Python's csv
// module's files load as their text, also with the Cyrillic whose UTF-8 holds byte 0x98 ("И"). A
// character Windows-1251 lacks, or a file valid in neither encoding, is refused naming the file,
// with the grid as it was. A Windows-1251 file and a plain ASCII one load as they stand.
TEST(CSVFiles, Utf8FilesAreReadAsUtf8AndWhatTheCodePageLacksIsRefused) {
  TempFolder tmp;
  const AnsiString plain = tmp / "python.csv"_a, bom = tmp / "python-bom.csv"_a;
  Python(tmp,
         "import csv, sys\n"
         "rows = [['Имя', 'Уровень, мм', 'Примечание'], ['Иван', '1,5', 'строка 1\\nстрока \"2\"'], ['№ 5', '€', 'ёЁ']]\n"
         "for name, enc in ((sys.argv[1], 'utf-8'), (sys.argv[2], 'utf-8-sig')):\n"
         "    with open(name, 'w', newline='', encoding=enc) as f: csv.writer(f).writerows(rows)\n",
         {plain, bom});
  ASSERT_NE(ReadOs(plain).find("\xD0\x98"), std::string::npos);  // "И" as UTF-8 holds 0x98
  const std::vector<std::vector<std::string>> want = {
      {"Имя", "Уровень, мм", "Примечание"}, {"Иван", "1,5", "строка 1\r\nстрока \"2\""}, {"№ 5", "€", "ёЁ"}};
  for (const AnsiString& file : {plain, bom}) ExpectLoadsAs(file, want);

  const AnsiString name = tmp / "файл.csv"_a;
  struct Case {
    std::string bytes;
    const char* error;  // after "Cannot read file <name>: "; null: loads
    std::string cell;   // (1, 0) when it loads, as UTF-8
  } cases[] = {
      {"a,\xD0\x98\xD0\xB2\r\n", nullptr, "Ив"},
      {"\xEF\xBB\xBF" "a,b\r\n", nullptr, "b"},                              // a mark on plain ASCII
      {"a,\xC8\xE2\xE0\xED\r\n", nullptr, "Иван"},                           // Windows-1251
      {"a,\xB9 \xE0\xE1\r\n", nullptr, "№ аб"},                              // Windows-1251, not UTF-8
      {"a,\xE4\xB8\xAD\r\nb\r\n", "line 1 holds U+4E2D, which Windows-1251 lacks", ""},
      {"a\r\nb\nc,x\xC2\x98y\r\n", "line 3 holds U+0098, which Windows-1251 lacks", ""},
      {"a,\xC8\xE8\x98\r\n", "neither UTF-8 nor Windows-1251 text", ""},          // 0x98 is no 1251 letter
      {"\xEF\xBB\xBF" "a,\xC8\xE2\r\n", "not valid UTF-8 after its byte order mark", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteOs(name, c.bytes);
    auto g = NewGrid(2, 2);
    g->SetCellEx(1, 1, "keep");
    const std::string m = Message([&] { g->LoadFromCSV(name); });
    if (!c.error) {
      EXPECT_EQ(m, "no error");
      EXPECT_EQ(AnsiToUtf8(g->GetCellEx(1, 0)), c.cell);
      continue;
    }
    EXPECT_EQ(m, "Cannot read file " + AnsiToUtf8(name) + ": " + c.error);
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(2, 2));
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }
}

// Texts whose Windows-1251 bytes also read as UTF-8 (a capital В..Я before « » ° ± № Ё ё – —), or
// start as its byte-order mark does ("п»ї"): such a file is written as UTF-8 after the mark, so every
// text comes back, alone in a file and as a header over numbers. golden/csv-T-degree.csv holds what the writer made of "Т°" before (D2 B0 CR
// LF), which reads as U+04B0. Appending writes in the encoding the file has.
TEST(CSVFiles, TextsWhoseCodePageBytesReadAsUtf8ComeBack) {
  TempFolder tmp;
  const AnsiString name = tmp / "Т°.csv"_a;
  auto same = [&](TAdvStringGrid* g, TAdvStringGrid* h) {
    ASSERT_EQ(TPoint(h->ColCount(), h->RowCount()), TPoint(g->ColCount(), g->RowCount()));
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < g->ColCount(); ++c)
        EXPECT_EQ(AnsiToUtf8(h->GetCellEx(c, r)), AnsiToUtf8(g->GetCellEx(c, r))) << c << "," << r;
  };
  for (const char* text : {"Т°", "ВЁ", "Р°", "«Т°»", "п»їЖук"}) {
    for (bool header : {false, true}) {
      SCOPED_TRACE(std::string(text) + (header ? " over numbers" : " alone"));
      auto g = header ? NewGrid(2, 3) : NewGrid(1, 1);
      g->SetCellEx(0, 0, Utf8ToAnsi(text));
      if (header) {
        g->SetCellEx(1, 0, "N");
        g->SetCellEx(0, 1, "1");
        g->SetCellEx(1, 1, "2,5");
        g->SetCellEx(0, 2, "3");
        g->SetCellEx(1, 2, "4");
      }
      g->SaveToCSV(name);
      // "«" is no UTF-8 lead byte: that file stays in the code page. "п»ї" is the mark's bytes.
      const bool marked = IsValidUtf8(Utf8ToAnsi(text)) || std::string_view(text).starts_with("п»ї");
      const std::string start = marked ? "\xEF\xBB\xBF" + std::string(text) : std::string(Utf8ToAnsi(text));
      EXPECT_EQ(ReadOs(name).substr(0, start.size()), start);
      auto h = NewGrid(1, 1);
      h->LoadFromCSV(name);
      same(g.get(), h.get());
    }
  }
  auto g = NewGrid(1, 1);
  g->SetCellEx(0, 0, "Т°"_a);
  g->SaveToCSV(name);
  EXPECT_EQ(ReadOs(name), "\xEF\xBB\xBF\xD0\xA2\xC2\xB0\r\n");
  const std::string before = Golden("csv-T-degree.csv");
  EXPECT_EQ(before, "\xD2\xB0\r\n");
  // Under a line of ASCII alone, which went out before the writer could know, there is no mark.
  auto under = NewGrid(1, 2);
  under->SetCellEx(0, 0, "N");
  under->SetCellEx(0, 1, "Т°"_a);
  under->SaveToCSV(name);
  EXPECT_EQ(ReadOs(name), "N\r\n\xD0\xA2\xC2\xB0\r\n");
  auto back = NewGrid(1, 1);
  back->LoadFromCSV(name);
  same(under.get(), back.get());
  // Text that does not read as UTF-8 stays in the code page, without a mark.
  g->SetCellEx(0, 0, "Т° и Р°"_a);
  g->SaveToCSV(name);
  EXPECT_EQ(ReadOs(name), "Т° и Р°\r\n"_a);

  struct Append {
    const char* name;
    std::optional<std::string> file;  // the file appended to (none: missing)
    const char* text;                 // the cell appended, UTF-8
    std::string bytes;                // the file afterwards
    std::vector<const char*> cells;   // column 0 read back, UTF-8
  } appends[] = {
      {"to a missing file", std::nullopt, "Т°", "\xEF\xBB\xBF\xD0\xA2\xC2\xB0\r\n", {"Т°"}},
      {"to plain ASCII", "a\r\n", "Т°", "a\r\n\xD0\xA2\xC2\xB0\r\n", {"a", "Т°"}},
      {"to a file with the mark", "\xEF\xBB\xBF\xD0\xA2\xC2\xB0\r\n", "Р°", "\xEF\xBB\xBF\xD0\xA2\xC2\xB0\r\n\xD0\xA0\xC2\xB0\r\n",
       {"Т°", "Р°"}},
      {"to UTF-8 without the mark", "\xD0\x96\r\n", "Т°", "\xD0\x96\r\n\xD0\xA2\xC2\xB0\r\n", {"Ж", "Т°"}},
      {"to Windows-1251", "\xC6\xF3\xEA\r\n", "Т°", "\xC6\xF3\xEA\r\n\xD2\xB0\r\n", {"Жук", "Т°"}},
      {"Windows-1251 to plain ASCII", "a\r\n", "Жук", "a\r\n\xC6\xF3\xEA\r\n", {"a", "Жук"}},
  };
  for (const Append& a : appends) {
    SCOPED_TRACE(a.name);
    const AnsiString file = tmp / "append.csv";
    DeleteFile(file);
    if (a.file) WriteOs(file, *a.file);
    g->SetCellEx(0, 0, Utf8ToAnsi(a.text));
    g->AppendToCSV(file);
    EXPECT_EQ(ReadOs(file), a.bytes);
    auto h = NewGrid(1, 1);
    h->LoadFromCSV(file);
    ASSERT_EQ(h->RowCount(), static_cast<int>(a.cells.size()));
    for (int r = 0; r < h->RowCount(); ++r) EXPECT_EQ(AnsiToUtf8(h->GetCellEx(0, r)), a.cells[static_cast<std::size_t>(r)]);
  }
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

// The grid's native text file and its stream pair: layout byte for byte, the relay table in
// Windows-1251, line-break coding, the lenient reader, the strict stream reader, progress, the save
// range, a failing write, huge headers and a load that keeps the application running.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/forms/FormsFixture.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"

namespace fs = std::filesystem;

namespace {

using namespace gridtest;




size_t EntriesIn(const AnsiString& folder) {
  size_t n = 0;
  for (auto& e : fs::directory_iterator(fs::u8path(AnsiToUtf8(folder)))) (void)e, ++n;
  return n;
}

// A grid as the tests need it: c x r cells, every column 64 pixels wide, no text.
std::unique_ptr<TAdvStringGrid> NewGrid(int c, int r) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(c);
  g->SetRowCountEx(r);
  g->SetDefaultColWidth(64);
  return g;
}

class NativeFile : public FormsTest {
 protected:
  TempFolder tmp;
};

TEST_F(NativeFile, SixLineExampleByteForByteAndBackIntoAGridOfAnySize) {
  auto g = NewGrid(3, 4);
  g->SetCellEx(0, 0, "A");
  g->SetCellEx(2, 3, "x,y");
  const AnsiString name = tmp / "Пример.tbl"_a;
  g->SaveToFile(name);
  EXPECT_EQ(ReadOs(name), "3,4\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\n0,0,A\r\n2,3,x,y\r\n");

  auto h = NewGrid(7, 9);
  h->SetCellEx(2, 3, "old");
  h->LoadFromFile(name);
  EXPECT_EQ(h->ColCount(), 3);
  EXPECT_EQ(h->RowCount(), 4);
  EXPECT_EQ(h->GetCellEx(2, 3), "x,y");
  EXPECT_EQ(h->GetCellEx(0, 0), "A");
}

// The relay window's table as the console fills it; the golden file is Windows-1251.
TEST_F(NativeFile, RelayTableIsTheGoldenFileAndLoadsBackEqual) {
  auto g = NewGrid(4, 9);
  const int widths[] = {64, 67, 192, 128};
  for (int c = 0; c < 4; ++c) g->SetColWidths(c, widths[c]);
  const AnsiString headers[] = {"РЕЛЕ"_a, "Описание"_a, "Назанчение"_a, "Активное состояние"_a};
  const char* pins[] = {"X4 pin 2", "X4 pin 7", "X4 pin 3", "X4 pin 8", "X4 pin 4", "X4 pin 5", "X4 pin 6", "X4 pin 9"};
  for (int c = 0; c < 4; ++c) g->SetCellEx(c, 0, headers[c]);
  for (int r = 1; r <= 8; ++r) {
    g->SetCellEx(0, r, "#" + IntToStr(r));
    g->SetCellEx(1, r, pins[r - 1]);
    g->SetCellEx(2, r, r == 3 ? "Канал 8 \"Пар\""_a : "Не используется."_a);
    g->SetCellEx(3, r, r == 3 ? "Лог 0"_a : "Лог 1"_a);
  }
  const AnsiString name = tmp / "RelaySettings.tbl";
  g->SaveToFile(name);
  const std::string golden = Golden("RelaySettings.tbl");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(ReadOs(name), golden);

  // The console clears its grid before loading; the counts, widths and every cell come back.
  auto h = NewGrid(2, 2);
  h->LoadFromFile(name);
  ASSERT_EQ(h->ColCount(), 4);
  ASSERT_EQ(h->RowCount(), 9);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(h->ColWidths(c), widths[c]);
    for (int r = 0; r < 9; ++r) EXPECT_EQ(h->GetCellEx(c, r), g->GetCellEx(c, r)) << c << "," << r;
  }
}

TEST_F(NativeFile, LineBreaksAreCodedSoNoTextBreaksItsLine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string written;  // as it stands in its line
    std::string single;   // read back without Multilinecells
    std::string multi;    // with it
  } cases[] = {
      {"a\r\nb", "a\t\bb", "a", "a\r\nb"},
      {"a\rb", "a\vb", "a", "a\rb"},        // a lone CR goes as VT and comes back
      {"a\nb", "a\bb", "a\nb", "a\nb"},        // a lone LF is coded too
      {"a\tb", "a\tb", "a\tb", "a\tb"},        // a TAB alone is no line break
      {"\r\n", "\t\b", "", "\r\n"},
      {"\rx\r", "\vx\v", "", "\rx\r"},
      // Texts the coding above would change go escaped: character 16, then the text with NUL, LF,
      // CR and 16 as 16 and the byte plus 64.
      {"a\tb\r\nc", "\x10" "a\tb\x10M\x10Jc", "a\tb", "a\tb\r\nc"},  // a TAB beside a CR
      {"v\vw", "\x10v\vw", "v\vw", "v\vw"},                             // a VT
      {"a\bb", "\x10" "a\bb", "a\bb", "a\bb"},                         // a BS
      {"\x10p", "\x10\x10Pp", "\x10p", "\x10p"},                         // the escape itself first
      {"x\vy\rz", "\x10x\vy\x10Mz", "x\vy", "x\vy\rz"},
      // A NUL, which the reader refuses raw in a file, beside a TAB too.
      {"a\0b"s, "\x10" "a\x10@b"s, "a\0b"s, "a\0b"s},
      {"a\tb\0MPJc1,"s, "\x10" "a\tb\x10@MPJc1,"s, "a\tb\0MPJc1,"s, "a\tb\0MPJc1,"s},
  };
  const int n = static_cast<int>(std::size(cases));
  auto g = NewGrid(1, n);
  for (int r = 0; r < n; ++r) g->SetCellEx(0, r, cases[r].text);
  const AnsiString name = tmp / "breaks.tbl";
  g->SaveToFile(name);
  std::string expected = "1," + std::to_string(n) + "\r\ncw 0,64\r\n";
  for (int r = 0; r < n; ++r) expected += "0," + std::to_string(r) + "," + cases[r].written + "\r\n";
  EXPECT_EQ(ReadOs(name), expected);
  // The file the grid saved loads.
  for (bool multi : {false, true}) {
    auto h = NewGrid(1, 1);
    h->SetMultilinecells(multi);
    h->LoadFromFile(name);
    for (int r = 0; r < n; ++r)
      EXPECT_EQ(h->GetCellEx(0, r), multi ? cases[r].multi : cases[r].single) << "case " << r << " multi " << multi;
  }
  // The stream pair codes the same way.
  TMemoryStream s;
  g->SaveToStream(&s);
  s.SetPosition(0);
  auto h = NewGrid(1, 1);
  h->SetMultilinecells(true);
  h->LoadFromStream(&s);
  for (int r = 0; r < n; ++r) EXPECT_EQ(h->GetCellEx(0, r), cases[r].multi);
}

// A file found by fuzzing: it loads, but the file the grid then saved (a cell holding a NUL beside a
// TAB, one holding a VT and a quote) was refused. Loaded, saved and loaded again, it gives the same cells.
TEST_F(NativeFile, EveryTextTheGridHoldsLoadsBackFromItsOwnFile) {
  const std::string found("1,40\r\n0,0,\x10" "a\tb\x10@MPJc1,\r\ncw 0,40\r\n0,01,\x10" "a,0\"\x10v\vw\r\n", 49);
  ASSERT_EQ(found.size(), 49u);
  const AnsiString first = tmp / "found.tbl", again = tmp / "again.tbl";
  WriteOs(first, found);
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    auto g = NewGrid(3, 3), h = NewGrid(3, 3);
    g->SetMultilinecells(multi);
    h->SetMultilinecells(true);
    g->LoadFromFile(first);
    g->SaveToFile(again);
    EXPECT_EQ(Message([&] { h->LoadFromFile(again); }), "no error");
    ASSERT_EQ(TPoint(h->ColCount(), h->RowCount()), TPoint(1, 40));
    for (int r = 0; r < 40; ++r) EXPECT_EQ(h->GetCellEx(0, r), g->GetCellEx(0, r)) << r;
  }
}

TEST(NativeFileFields, LenientNumbers) {
  struct Case {
    const char* field;
    int value;
  } cases[] = {
      {"", 0},      {"12", 12},    {"  7", 7},    {"-3", -3},      {"+4", 4},     {"$1F", 31},
      {"x10", 16},  {"X1f", 31},   {"0x20", 32},  {"12abc", 12},   {"abc", 0},    {"1 2", 1},
      {"-", 0},     {"0", 0},      {"99999999999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(gridfile::LenientInt(c.field), c.value) << "'" << c.field << "'";
}

TEST_F(NativeFile, LenientFieldsAreReadAndLinesOutsideTheCountsIgnored) {
  auto g = NewGrid(3, 3);
  g->SetCellEx(2, 2, "kept");
  g->SetColWidths(1, 33);
  const AnsiString name = tmp / "lenient.tbl";
  WriteOs(name,
          " 3, 4\n"         // blanks before the numbers, LF line ends
          "cw 1,40\r"       // CR line end
          "cw 9,50\r\n"     // a width beyond the columns
          "cw 0, 0x1A\r\n"  // a hexadecimal width
          "$1,x2,hex\r\n"   // hexadecimal fields: cell (1,2)
          "+1,1,signed\r\n"
          "7,1,outside\r\n"
          "0,9,outside\r\n"
          "-1,0,negative\r\n"
          "2,3,a,b,c\r\n");
  g->LoadFromFile(name);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->ColWidths(1), 40);
  EXPECT_EQ(g->ColWidths(0), 26);
  EXPECT_EQ(g->ColWidths(2), 64);
  EXPECT_EQ(g->GetCellEx(1, 2), "hex");
  EXPECT_EQ(g->GetCellEx(1, 1), "signed");
  EXPECT_EQ(g->GetCellEx(2, 3), "a,b,c");
  EXPECT_EQ(g->GetCellEx(2, 2), "kept");  // loading does not empty the grid

  // An empty line inside the file empties cell (0,0); an empty first line keeps the counts.
  g->SetCellEx(0, 0, "z");
  WriteOs(name, "\r\n1,1,b\r\n\r\n");
  g->LoadFromFile(name);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->GetCellEx(1, 1), "b");
  EXPECT_EQ(g->GetCellEx(0, 0), "");

  // An empty file changes nothing and raises nothing.
  WriteOs(name, "");
  g->SetCellEx(0, 0, "z");
  EXPECT_NO_THROW(g->LoadFromFile(name));
  EXPECT_EQ(g->GetCellEx(0, 0), "z");
  EXPECT_EQ(g->ColCount(), 3);
}

// A DOS end-of-file byte after the last line (a DOS editor's, "copy /a") ends the file; one at the
// end of a text the grid wrote stays the text's.
TEST_F(NativeFile, ADosEndByteAfterTheLastLineEndsTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    AnsiString last;  // cell (1,1)
  };
  const Case cases[] = {
      {"after the last line end", "2,2\r\n1,1,b\r\n\x1A", "b"},
      {"with line ends and blanks after it", "2,2\r\n1,1,b\r\n\x1A\r\n \r\n", "b"},
      {"right after the last text, the file's last byte", "2,2\r\n1,1,b\x1A", "b"},
      {"ending a text the grid wrote", "2,2\r\n1,1,b\x1A\r\n", "b\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = NewGrid(3, 3);
    const AnsiString name = tmp / "dos.tbl";
    WriteOs(name, c.bytes);
    g->LoadFromFile(name);
    EXPECT_EQ(g->GetCellEx(1, 1), c.last);
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(2, 2));
  }
  // Followed by more lines it is no end: a line outside the format.
  auto g = NewGrid(3, 3);
  const AnsiString name = tmp / "dos.tbl";
  WriteOs(name, "2,2\r\n\x1A\r\n1,1,b\r\n");
  EXPECT_THROW(g->LoadFromFile(name), EAdvGridError);
}

// A file is the grid's only when every line fits the format: one line that does not refuses the
// whole file before anything changes.
TEST_F(NativeFile, ALineOutsideTheFormatRefusesTheFile) {
  const std::string good = "2,2\r\ncw 0,40\r\n0,0,a\r\n";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"a comma file of numbers", "1,2,3\r\n4,5,6\r\n0,1,x\r\n"},
      {"a header of one field", "12\r\n0,0,a\r\n"},
      {"junk after a header number", "2a,2\r\n"},
      {"a cell line without a comma", good + "no comma at all\r\n"},
      {"a cell line with one comma", good + "1,0\r\n"},
      {"junk after the column", good + "1abc,1,junk\r\n"},
      {"an empty row field", good + "1,,x\r\n"},
      {"a width line without a comma", good + "cw2\r\n"},
      {"a width line without the blank", good + "cw0,10\r\n"},
      {"a width that is no number", good + "cw 0,wide\r\n"},
      {"a NUL byte in a text", good + std::string("1,1,a\0b\r\n", 9)},
      {"a text file", "Уровень в резервуаре\r\n"},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    auto g = NewGrid(5, 7);
    g->SetCellEx(1, 1, "keep");
    g->MergeCells(2, 2, 2, 2);
    const AnsiString name = tmp / "wrong.tbl";
    WriteOs(name, bytes);
    try {
      g->LoadFromFile(name);
      ADD_FAILURE() << "no error";
    } catch (const EAdvGridError& e) {
      EXPECT_EQ(e.Message(), "File contains no data or corrupt file " + name);
    }
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(5, 7));
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
    EXPECT_EQ(g->ColWidths(0), 64);
    EXPECT_TRUE(g->IsMergedCell(3, 3));
  }
}

TEST_F(NativeFile, ErrorsNameTheFileAndHugeHeadersChangeNothing) {
  auto g = NewGrid(3, 3);
  g->SetCellEx(1, 1, "keep");
  auto message = [&](auto&& f) -> std::string {
    try {
      f();
    } catch (const EAdvGridError& e) {
      return e.Message();
    }
    return "no error";
  };
  const AnsiString missing = tmp / "нет.tbl"_a;
  EXPECT_EQ(message([&] { g->LoadFromFile(missing); }), "Cannot open file " + missing);
  const AnsiString noFolder = tmp / "нет/x.tbl"_a;
  EXPECT_EQ(message([&] { g->SaveToFile(noFolder); }), "Cannot Create " + noFolder);

  const AnsiString name = tmp / "huge.tbl";
  for (const char* header : {"65537,2", "2,10000001", "99999999999,1"}) {
    WriteOs(name, std::string(header) + "\r\n0,0,x\r\n");
    EXPECT_EQ(message([&] { g->LoadFromFile(name); }), "File contains no data or corrupt file " + name) << header;
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->GetCellEx(0, 0), "");
  }
  // The largest header allowed loads.
  WriteOs(name, "65536,3\r\n65535,2,last\r\n");
  g->LoadFromFile(name);
  EXPECT_EQ(g->ColCount(), 65536);
  EXPECT_EQ(g->GetCellEx(65535, 2), "last");
  // A header that gives no columns, or more cells than the bound, changes nothing either.
  g->SetColCountEx(3);
  g->SetRowCountEx(3);
  g->SetCellEx(1, 1, "kept");
  for (const char* header : {"garbage", "0,5", "5,0", "65536,400"}) {
    WriteOs(name, std::string(header) + "\r\n0,0,x\r\n");
    EXPECT_EQ(message([&] { g->LoadFromFile(name); }), "File contains no data or corrupt file " + name) << header;
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->GetCellEx(1, 1), "kept");
  }
}

TEST_F(NativeFile, AWriteFailingHalfwayLeavesTheOldFileWholeAndNoTemporary) {
  auto g = NewGrid(3, 3);
  g->SetCellEx(0, 0, "old");
  const AnsiString name = tmp / "RelaySettings.tbl";
  g->SaveToFile(name);
  const std::string before = ReadOs(name);
  g->SetCellEx(0, 0, "new");
  rtl::testing::FailAtomicWritesAfter(10);
  EXPECT_THROW(g->SaveToFile(name), EWriteError);
  rtl::testing::FailAtomicWritesAfter(-1);
  EXPECT_EQ(ReadOs(name), before);
  EXPECT_EQ(EntriesIn(tmp.Path()), 1u);
  // A handler raising while the rows are written leaves the old file whole too.
  g->OnSaveCell = [](TObject*, int, int ARow, AnsiString&) {
    if (ARow == 2) throw EAdvGridError("stop");
  };
  EXPECT_THROW(g->SaveToFile(name), EAdvGridError);
  EXPECT_EQ(ReadOs(name), before);
  EXPECT_EQ(EntriesIn(tmp.Path()), 1u);
}

TEST_F(NativeFile, ProgressOnlyOnChangeWithHalvesToEven) {
  struct Case {
    int rows;
    std::vector<short> seen;
  } cases[] = {
      {3, {0, 50, 100}},
      {1, {0}},
      {9, {0, 12, 25, 38, 50, 62, 75, 88, 100}},  // 12.5 -> 12, 37.5 -> 38, 62.5 -> 62, 87.5 -> 88
      {402, {}},                                   // 401 rows to go: each percentage once
  };
  for (auto& c : cases) {
    auto g = NewGrid(1, c.rows);
    std::vector<short> seen;
    g->OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
    g->SaveToFile(tmp / "p.tbl");
    if (c.seen.empty()) {
      ASSERT_EQ(seen.size(), 101u);
      for (int i = 0; i <= 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
    } else {
      EXPECT_EQ(seen, c.seen) << c.rows << " rows";
    }
    // Reading reports by the row of each cell line.
    seen.clear();
    for (int r = 0; r < c.rows; ++r) g->SetCellEx(0, r, "x");
    g->SaveToFile(tmp / "p.tbl");
    seen.clear();
    g->LoadFromFile(tmp / "p.tbl");
    if (!c.seen.empty()) {
      EXPECT_EQ(seen, c.seen) << c.rows << " rows, reading";
    }
  }
}

TEST_F(NativeFile, SaveRangeWithFixedFooterAndHiddenColumns) {
  // 6 x 5 grid with one fixed row and column, one fixed right column and one footer row.
  auto g = NewGrid(6, 5);
  g->SetFixedRowsEx(1);
  g->SetFixedColsEx(1);
  g->SetFixedRightCols(1);
  g->SetFixedFooters(1);
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 5; ++r) g->SetCellEx(c, r, IntToStr(c) + IntToStr(r));
  g->SetColWidths(2, 80);
  const AnsiString name = tmp / "range.tbl";

  g->SetExportFixedCells(false);
  g->SaveToFile(name);
  std::string expected = "4,3\r\ncw 1,64\r\ncw 2,80\r\ncw 3,64\r\ncw 4,64\r\n";
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) expected += std::to_string(c) + "," + std::to_string(r) + "," + std::to_string(c) + std::to_string(r) + "\r\n";
  EXPECT_EQ(ReadOs(name), expected);
  // Read back with the same switch: the fixed offset is added to the counts, cells keep their place.
  auto h = NewGrid(2, 2);
  h->SetExportFixedCells(false);
  h->SetFixedRowsEx(1);
  h->SetFixedColsEx(1);
  h->LoadFromFile(name);
  EXPECT_EQ(h->ColCount(), 5);
  EXPECT_EQ(h->RowCount(), 4);
  EXPECT_EQ(h->GetCellEx(4, 3), "43");
  EXPECT_EQ(h->GetCellEx(0, 0), "");

  // Hidden columns: the range grows by their number and columns past ColCount write the default width.
  g->SetExportFixedCells(true);
  g->HideColumn(3);
  ASSERT_EQ(g->ColCount(), 5);
  g->SetExportHiddenColumns(true);
  g->SaveToFile(name);
  const std::string withHidden = ReadOs(name);
  EXPECT_EQ(withHidden.substr(0, withHidden.find("0,0,")),
            "6,5\r\ncw 0,64\r\ncw 1,64\r\ncw 2,80\r\ncw 3,64\r\ncw 4,64\r\ncw 5,64\r\n");
  EXPECT_NE(withHidden.find("\r\n3,1,31\r\n"), std::string::npos);
  EXPECT_NE(withHidden.find("\r\n5,4,54\r\n"), std::string::npos);
}

TEST_F(NativeFile, ExportHooksCellsChangedAndCellsLoaded) {
  struct Grid : TAdvStringGrid {
    using TAdvStringGrid::TAdvStringGrid;
    std::vector<std::string> log;
    void ExportNotification(TGridExportState s, int row) override {
      log.push_back(std::to_string(static_cast<int>(s)) + ":" + std::to_string(row));
    }
    void CellsChanged(TRect R) override {
      log.push_back("changed " + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
                    std::to_string(R.Bottom));
      TAdvStringGrid::CellsChanged(R);
    }
    void CellsLoaded() override { log.push_back("loaded"); }
  } g(nullptr);
  g.SetColCountEx(2);
  g.SetRowCountEx(2);
  g.SaveToFile(tmp / "h.tbl");
  EXPECT_EQ(g.log, (std::vector<std::string>{"0:-1", "1:0", "1:1", "2:-1"}));
  g.log.clear();
  g.LoadFromFile(tmp / "h.tbl");
  EXPECT_EQ(g.log, (std::vector<std::string>{"changed 0,0,2,2", "loaded"}));
  g.log.clear();
  TMemoryStream s;
  g.SaveToStream(&s);
  s.SetPosition(0);
  g.LoadFromStream(&s);
  EXPECT_EQ(g.log, (std::vector<std::string>{"0:-1", "1:0", "1:1", "2:-1", "changed 0,0,2,2", "loaded"}));
}

// A timer firing in the middle of a load runs, and a load it starts on the same grid is refused;
// messages posted meanwhile are handled once 50 ms have passed, not at every line.
TEST_F(NativeFile, ALoadKeepsTheApplicationRunningAndRefusesANestedLoad) {
  TForm* form = NewForm();
  auto* g = new TAdvStringGrid(form);
  g->SetParent(form);
  g->SetColCountEx(2);
  g->SetRowCountEx(2);
  const AnsiString name = tmp / "RelaySettings.tbl";
  std::string text = "2,200\r\n";
  for (int r = 0; r < 200; ++r) text += "1," + std::to_string(r) + ",v\r\n";
  WriteOs(name, text);

  std::vector<std::string> nested;
  auto* timer = new TTimer(form);
  timer->SetInterval(100);
  timer->OnTimer = [&](TObject*) {
    for (auto load : std::initializer_list<std::function<void()>>{
             [&] { g->LoadFromFile(name); }, [&] { g->SaveToFile(tmp / "other.tbl"); },
             [&] {
               TMemoryStream s;
               g->LoadFromStream(&s);
             },
             [&] {
               TMemoryStream s;
               g->LoadFromBinStream(&s);
             }}) {
      try {
        load();
        nested.push_back("ran");
      } catch (const EAdvGridError& e) {
        nested.push_back(e.Message());
      }
    }
  };
  // The ping shows when pending messages were handled: as the row being loaded at the time.
  int handledAtRow = -1, currentRow = -1;
  struct Watch : TWinControl {
    using TWinControl::TWinControl;
    std::function<void()> onPing;
    void Dispatch(TMessage& M) override {
      if (M.Msg == WM_USER + 77 && onPing) onPing();
      TWinControl::Dispatch(M);
    }
  }* watch = new Watch(form);
  watch->SetParent(form);
  watch->onPing = [&] { handledAtRow = currentRow; };
  g->OnLoadCell = [&](TObject*, int, int ARow, AnsiString&) {
    currentRow = ARow;
    if (ARow == 20) winsys::AdvanceClock(120);  // the timer falls due and fires here
    if (ARow == 30) PostMessage(watch->Handle(), WM_USER + 77, 0, 0);
  };
  g->LoadFromFile(name);
  EXPECT_EQ(nested, (std::vector<std::string>(4, "Grid is busy loading " + name)));
  // Posted at row 30 while the clock stood still: not handled at every line.
  EXPECT_EQ(handledAtRow, -1);
  EXPECT_EQ(g->GetCellEx(1, 199), "v");
  EXPECT_FALSE(g->GetFileLoading());
  Pump();
  EXPECT_EQ(handledAtRow, 199);

  // On the real clock a message waiting 50 ms is handled at the next line.
  timer->SetEnabled(false);
  winsys::UseManualClock(false);
  handledAtRow = -1;
  g->OnLoadCell = [&](TObject*, int, int ARow, AnsiString&) {
    currentRow = ARow;
    if (ARow == 10) {
      PostMessage(watch->Handle(), WM_USER + 77, 0, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
  };
  g->LoadFromFile(name);
  winsys::UseManualClock(true);
  EXPECT_EQ(handledAtRow, 10);
  // Once the load is over the same calls run.
  g->OnLoadCell = nullptr;
  EXPECT_NO_THROW(g->SaveToFile(tmp / "after.tbl"));
  EXPECT_NO_THROW(g->LoadFromFile(name));
}

TEST(GridStreams, StreamPairCountsFromTheSaveStartAndAssignCellsCopies) {
  auto g = NewGrid(4, 4);
  g->SetExportFixedCells(false);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) g->SetCellEx(c, r, "Ячейка "_a + IntToStr(c) + IntToStr(r));
  g->SetColWidths(3, 99);
  TMemoryStream s;
  g->SaveToStream(&s);
  const std::string bytes(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
  EXPECT_EQ(bytes.substr(0, bytes.find("0,0,")), "3,3\r\ncw 0,64\r\ncw 1,64\r\ncw 2,64\r\ncw 3,99\r\n");
  EXPECT_NE(bytes.find("0,0,"_a + "Ячейка 11"_a + "\r\n"), std::string::npos);

  auto h = NewGrid(2, 2);
  h->SetExportFixedCells(false);
  s.SetPosition(0);
  h->LoadFromStream(&s);
  EXPECT_EQ(h->ColCount(), 4);
  EXPECT_EQ(h->RowCount(), 4);
  EXPECT_EQ(h->ColWidths(3), 99);
  for (int c = 1; c < 4; ++c)
    for (int r = 1; r < 4; ++r) EXPECT_EQ(h->GetCellEx(c, r), g->GetCellEx(c, r));
  EXPECT_EQ(h->GetCellEx(0, 0), "");
  EXPECT_EQ(s.Position(), s.Size());

  // A grid with the same fixed cells and switch (the widths of all four columns must fit).
  auto k = NewGrid(2, 2);
  k->SetExportFixedCells(false);
  k->AssignCells(g.get());
  EXPECT_EQ(k->GetCellEx(2, 3), g->GetCellEx(2, 3));
  TStringList notAGrid;
  k->AssignCells(&notAGrid);
  EXPECT_EQ(k->GetCellEx(2, 3), g->GetCellEx(2, 3));
}

TEST(GridStreams, StreamReaderStopsAtTheFirstOtherLineAndRaisesOnBadNumbers) {
  auto g = NewGrid(3, 3);
  auto load = [&](const std::string& bytes, Int64& stopAt) -> std::string {
    TStringStream s(bytes);
    try {
      g->LoadFromStream(&s);
    } catch (const Exception& e) {
      stopAt = s.Position();
      return std::string(e.ClassName()) + ": " + e.Message();
    }
    stopAt = s.Position();
    return "ok";
  };
  Int64 pos = 0;
  const std::string good = "3,3\r\ncw 0,50\r\n1,1,x\r\n";
  EXPECT_EQ(load(good + "end\r\n2,2,after\r\n", pos), "ok");
  EXPECT_EQ(pos, static_cast<Int64>(good.size()));  // at the first byte of "end"
  EXPECT_EQ(g->GetCellEx(1, 1), "x");
  EXPECT_EQ(g->GetCellEx(2, 2), "");
  EXPECT_EQ(g->ColWidths(0), 50);
  EXPECT_EQ(load(good + ",2,empty column field\r\n", pos), "ok");
  EXPECT_EQ(pos, static_cast<Int64>(good.size()));
  EXPECT_EQ(load(good + "2,,empty row field\r\n", pos), "ok");
  EXPECT_EQ(pos, static_cast<Int64>(good.size()));
  // Cells outside the grid are skipped.
  EXPECT_EQ(load("3,3\r\n5,1,far\r\n2,0,near\r\n", pos), "ok");
  EXPECT_EQ(g->GetCellEx(2, 0), "near");

  struct Case {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"3,3\r\nx,1,t\r\n", "EConvertError: 'x' is not a valid integer value"},
      {"3,3\r\n1,y,t\r\n", "EConvertError: 'y' is not a valid integer value"},
      {"3,3\r\ncw 9,50\r\n", "EInvalidGridOperation: Grid index out of range"},
      {"3,3\r\ncw 1\r\n", "EConvertError: '' is not a valid integer value"},
      {"3,a\r\n", "EConvertError: 'a' is not a valid integer value"},
      {"70000,3\r\n", "EAdvGridError: File contains no data or corrupt file "},
      {"3,20000000\r\n", "EAdvGridError: File contains no data or corrupt file "},
      // Counts below one are no grid: one of them would pass the cell bound through the sign.
      {"-444444444,44444\r\n", "EAdvGridError: File contains no data or corrupt file "},
      {"3,-2\r\n", "EAdvGridError: File contains no data or corrupt file "},
  };
  for (const auto& c : cases) EXPECT_EQ(load(c.bytes, pos), c.error) << c.bytes;
  // Every line is checked before any goes in: lines before the bad one are not applied either.
  g->SetCellEx(0, 2, "");
  EXPECT_NE(load("3,3\r\n0,2,first\r\nq,1,t\r\n", pos), "ok");
  EXPECT_EQ(g->GetCellEx(0, 2), "");
  EXPECT_FALSE(g->GetFileLoading());
}

}  // namespace

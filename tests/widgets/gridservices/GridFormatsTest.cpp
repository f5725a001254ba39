// Every file format of the grid side by side: a load that fails leaves the grid exactly as it was
// (cells, counts, widths) and names the file; the cell texts that matter in the field (line breaks
// of every kind, TAB, quotes, Cyrillic) through each format, with what each one keeps; the floating
// footer under CSV inserts and text pastes; merged cells in .docx; fixed-width rows stay one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempFolder.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "tests/PeakMemory.h"
#include "tests/ShellOutput.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/gridservices/GridCellStream.h"
#include "widgets/gridservices/GridFooters.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

using namespace gridtest;

// Everything a failed load must leave alone.
struct TSnapshot {
  int cols, rows;
  std::vector<AnsiString> cells;
  std::vector<int> widths;
  bool operator==(const TSnapshot&) const = default;
};

TSnapshot Snap(TAdvStringGrid* g) {
  TSnapshot s{g->ColCount(), g->RowCount(), {}, {}};
  for (int c = 0; c < g->ColCount(); ++c) {
    s.widths.push_back(g->ColWidths(c));
    for (int r = 0; r < g->RowCount(); ++r) s.cells.push_back(g->GetCellEx(c, r));
  }
  return s;
}

// The table the loads go into: 4 x 3 with texts and a width of its own.
std::unique_ptr<TAdvStringGrid> Table() {
  auto g = NewGrid(4, 3);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) g->SetCellEx(c, r, "Резервуар "_a + IntToStr(c * 10 + r));
  g->SetColWidths(2, 97);
  return g;
}

// A cell stream whose header declares the given counts.
std::string CellStreamHeader(int cols, int rows) {
  TMemoryStream m;
  TGridPropIO header(nullptr);
  header.SetColCount(cols);
  header.SetRowCount(rows);
  WriteComponent(&m, &header);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

std::string XlsxWithCells(const AnsiString& file, const std::string& cells) {
  return WriteXlsx(file, "<worksheet><sheetData>" + cells + "</sheetData></worksheet>");
}

// A record source that fails on its second record, as a damaged database does.
class BrokenSource : public office::IRecordSource {
 public:
  std::vector<AnsiString> FieldNames() override { return {"a", "b"}; }
  int RecordCount() override { return -1; }
  bool Next(std::vector<AnsiString>& Values) override {
    if (FAt++ == 1) throw EAdvGridError("Cannot read file base.mdb: a damaged page");
    Values = {"1", "2"};
    return true;
  }

 private:
  int FAt = 0;
};

// A tiny PNG picture (1 x 1, grey), as a binary file of another program.
constexpr char kPngBytes[] =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\0\0\0\0:~\x9bU\0\0\0\nIDATx\x9c" "c\xf8\x0f\0\x01\x01\x01\0\x1b\xb6\xeeV"
    "\0\0\0\0IEND\xae B`\x82";
const std::string kPng(kPngBytes, sizeof kPngBytes - 1);

// Every reader against a file of every other kind, and truncated, empty, damaged and oversized
// files of its own. An error must name the file and leave the grid as it was; the text readers
// (CSV, fixed width) cannot tell another text file from their own and load it (marked `loads`),
// but refuse every binary file.
TEST(GridFormats, FailedLoadsLeaveTheGridAsItWas) {
  TempFolder tmp;
  // Good files of each kind, to cut short and to pass off as another kind.
  auto source = Table();
  source->SetRowCountEx(5);
  const AnsiString tbl = tmp / "good.tbl"_a, bin = tmp / "good.bin"_a, xlsx = tmp / "good.xlsx"_a, csvFile = tmp / "good.csv"_a,
                   xmlFile = tmp / "good.xml"_a, docx = tmp / "good.docx"_a, xls = tmp / "good.xls"_a;
  source->SaveToFile(tbl);
  source->SaveToBinFile(bin);
  source->SaveToXLS(xlsx);
  source->SaveToCSV(csvFile);
  source->SaveToXML(xmlFile, "list", "rec", nullptr, true);
  source->SaveToDOC(docx);
  Python(tmp, "import xlwt, sys\nwb = xlwt.Workbook()\nwb.add_sheet('A').write(0, 0, 'x')\nwb.save(sys.argv[1])\n", {xls});
  const std::map<std::string, std::string> kinds = {
      {"native file", ReadOs(tbl)},   {"cell stream", ReadOs(bin)}, {"xlsx", ReadOs(xlsx)},
      {"CSV", ReadOs(csvFile)},       {"XML", ReadOs(xmlFile)},     {"docx", ReadOs(docx)},
      {"xls", ReadOs(xls)},           {"png", kPng},                {"comma file of numbers", "1,2,3\r\n4,5,6\r\n0,1,x\r\n"},
  };
  const std::string& tblBytes = kinds.at("native file");
  const std::string& binBytes = kinds.at("cell stream");
  const std::string& xlsxBytes = kinds.at("xlsx");
  const std::string bigXlsx = XlsxWithCells(tmp / "big.xlsx"_a, "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>x</v></c></row>"
                                                                  "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
  auto damaged = [](std::string b, std::size_t at, std::string_view with) { return b.replace(at, with.size(), with); };
  using Load = std::function<void(TAdvStringGrid*, const AnsiString&)>;
  const Load native = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromFile(f); };
  const Load binary = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromBinFile(f); };
  const Load csv = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromCSV(f); };
  const Load fixed = [](TAdvStringGrid* g, const AnsiString& f) {
    TIntList positions(0, 0);
    positions.Add(1);
    positions.Add(5);
    g->LoadFromFixed(f, &positions);
  };
  const Load xml = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXML(f); };
  const Load sheet = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXLS(f); };
  const char* corrupt = "File contains no data or corrupt file ";
  struct Reader {
    const char* name;
    const Load* load;
    std::vector<std::string> own;  // kinds it takes
    const char* refusal;            // the start of its message for another kind; null: loads a text
  };
  const std::vector<Reader> readers = {
      {"native", &native, {"native file"}, corrupt},
      {"cell stream", &binary, {"cell stream"}, corrupt},
      {"CSV", &csv, {"CSV"}, nullptr},
      {"fixed width", &fixed, {"CSV"}, nullptr},
      {"XML", &xml, {"XML"}, "XMLDOM Parsing error "},
      {"workbook", &sheet, {"xlsx", "xls"}, "Cannot read file "},
  };
  const std::set<std::string> binaries = {"cell stream", "xlsx", "docx", "xls", "png"};
  struct Case {
    std::string name;
    const Load* load;
    std::string bytes;
    const char* error;  // the start of the message before the file's name; null: no error
    bool unchanged = false;  // without an error: nothing changed either
  };
  std::vector<Case> cases = {
      {"native: a header alone (truncated)", &native, tblBytes.substr(0, tblBytes.find("\r\n") + 2), nullptr, false},
      {"native: a cell line cut short (truncated)", &native, tblBytes.substr(0, tblBytes.size() - 5), nullptr, false},
      {"native: damaged header", &native, damaged(tblBytes, 0, "?"), corrupt},
      {"native: damaged line", &native, damaged(tblBytes, tblBytes.size() / 2, "\n#"), corrupt},
      {"native: empty", &native, "", nullptr, true},
      {"native: 65,536 x 10,000,000 declared", &native, "65536,10000000\r\n0,0,x\r\n", corrupt},
      {"native: 70,000 columns declared", &native, "70000,1\r\n", corrupt},
      {"native: no rows declared", &native, "4,0\r\n0,0,x\r\n", corrupt},
      {"cell stream: truncated", &binary, binBytes.substr(0, binBytes.size() * 2 / 3), corrupt},
      {"cell stream: damaged", &binary, damaged(binBytes, binBytes.size() / 2, "\xff\xff\xff\xff"), corrupt},
      {"cell stream: empty", &binary, "", corrupt},
      {"cell stream: 65,536 x 10,000,000 declared", &binary, CellStreamHeader(65536, 10000000), corrupt},
      {"CSV: truncated", &csv, "a,b\r\nc", nullptr, false},
      {"CSV: damaged by a NUL byte", &csv, std::string("a,b\r\nc\0d\r\n", 10), corrupt},
      {"CSV: empty", &csv, "", nullptr, true},
      {"fixed width: damaged by a NUL byte", &fixed, std::string("abcd\0efgh\r\n", 11), corrupt},
      {"fixed width: empty", &fixed, "", nullptr, true},
      {"XML: truncated", &xml, "<list><rec><FIELD0>a</FIELD0>", "XMLDOM Parsing error "},
      {"XML: empty", &xml, "", "XMLDOM Parsing error "},
      {"xlsx: truncated", &sheet, xlsxBytes.substr(0, xlsxBytes.size() / 2), "Cannot read file "},
      {"xlsx: damaged", &sheet, damaged(xlsxBytes, xlsxBytes.size() / 3, std::string(64, '\x55')), "Cannot read file "},
      {"xlsx: empty", &sheet, "", "Cannot read file "},
      {"xlsx: A1 to XFD1048576 used", &sheet, bigXlsx, "Cannot read file "},
  };
  for (const Reader& r : readers)
    for (const auto& [kind, bytes] : kinds) {
      if (std::find(r.own.begin(), r.own.end(), kind) != r.own.end()) continue;
      const char* error = r.refusal ? r.refusal : binaries.count(kind) ? corrupt : nullptr;
      cases.push_back({std::string(r.name) + ": a " + kind, r.load, bytes, error, false});
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnsiString file = tmp / "файл.dat"_a;
    WriteOs(file, c.bytes);
    auto g = Table();
    const TSnapshot before = Snap(g.get());
    const std::string m = Message([&] { (*c.load)(g.get(), file); });
    if (!c.error) {
      EXPECT_EQ(m, "no error");
      EXPECT_EQ(Snap(g.get()) == before, c.unchanged);
      continue;
    }
    EXPECT_EQ(m.rfind(c.error, 0), 0u) << m;
    // The XML reader's texts are the parser's own (code and line); the others name the file.
    if (c.load != &xml) {
      EXPECT_NE(m.find(AnsiToUtf8(file)), std::string::npos) << m;
    }
    EXPECT_TRUE(Snap(g.get()) == before) << m;
  }
  // A database whose second record cannot be read.
  auto g = Table();
  const TSnapshot before = Snap(g.get());
  BrokenSource broken;
  EXPECT_EQ(Message([&] { g->LoadFromRecordSource(broken); }), "Cannot read file base.mdb: a damaged page");
  EXPECT_TRUE(Snap(g.get()) == before);
}

// What a call costs: the processor time of this thread and of the child processes it waited for
// (the database library's), which the machine's load does not stretch as it stretches the clock,
// and how far the process's resident memory rose above where it stood, at its peak.
struct TCost {
  double Seconds;
  long long PeakBytes;
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double ChildrenSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TCost Cost(const std::function<void()>& f) {
  // Memory earlier work freed goes back first, so that the peak counts what this call takes.
  malloc_trim(0);
  const TPeakMemory peak;
  const double start = ThreadSeconds(), children = ChildrenSeconds();
  f();
  return {ThreadSeconds() - start + ChildrenSeconds() - children, peak.GrowthBytes()};
}

// The sanitizers' shadow memory and quarantine of freed blocks multiply what a call holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kMemoryFactor = 8;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kMemoryFactor = 8;
#else
constexpr double kMemoryFactor = 1;
#endif
#else
constexpr double kMemoryFactor = 1;
#endif

// Small inputs that ask for far more than they hold: each reader and the text paste refuses them
// naming the file (the paste: the clipboard) with the table untouched (cells, counts, widths, its
// hidden row and its merge), or loads them, in at most 30 times the processor time a genuine file of
// a megabyte takes and within 100 MB. The grid's bound is the native file's: 20,000,000 cells,
// 65,536 columns, 10,000,000 rows.
TEST(GridFormats, SmallHostileInputsAreRefusedOrLoadedAtTheCostOfAGenuineFile) {
  TempFolder tmp;
  auto repeat = [](std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  using Load = std::function<void(TAdvStringGrid*, const AnsiString&)>;
  const Load native = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromFile(f); };
  const Load stream = [](TAdvStringGrid* g, const AnsiString& f) {
    TMemoryStream m;
    m.LoadFromFile(f);
    g->LoadFromStream(&m);
  };
  const Load csv = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromCSV(f); };
  const Load insertCsv = [](TAdvStringGrid* g, const AnsiString& f) { g->InsertFromCSV(f); };
  const Load xml = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXML(f); };
  // Fixed width: the caller's 30 columns.
  const Load fixed = [](TAdvStringGrid* g, const AnsiString& f) {
    TIntList positions(0, 0);
    for (int p = 1; p <= 31; ++p) positions.Add(p);
    g->LoadFromFixed(f, &positions);
  };
  const Load xmlAttributes = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXML(f, true); };
  // Another program's clipboard text, pasted at (3, 1), beside the table's merge, with the grow
  // options (on by default).
  const Load paste = [](TAdvStringGrid* g, const AnsiString& f) {
    const AnsiString text = ReadFileBytes(f);
    g->SetOptions(g->GetOptions() << goEditing);
    g->PasteText(3, 1, text.c_str());
  };
  const Load sheet = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXLS(f); };
  const Load sheetTwice = [](TAdvStringGrid* g, const AnsiString& f) {
    g->LoadFromXLS(f);
    g->LoadFromXLS(f);
  };
  const Load database = [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromMDBSQL(f, "SELECT * FROM Monitor_Authenticate"); };
  // The grid's table put into a rich-text document at its bookmark "mark": a refusal leaves the
  // document as it was.
  const Load document = [](TAdvStringGrid* g, const AnsiString& f) {
    const AnsiString doc = f + ".doc";
    const std::string before = ReadOs(f);
    WriteOs(doc, before);
    try {
      g->AppendToDoc(doc, "mark");
    } catch (const Exception&) {
      EXPECT_EQ(ReadOs(doc), before);
      throw;
    }
  };
  const char* corrupt = "File contains no data or corrupt file ";
  const char* unreadable = "Cannot read file ";
  const char* tooLarge = "Clipboard text too large: ";
  // What a load that goes ahead leaves: the grid's counts and one cell's text.
  struct TLoaded {
    TPoint size, at;
    std::string text;
  };
  struct Case {
    std::string name;
    const Load* load;
    std::string bytes;
    const char* error;  // the start of the message; null: it loads
    TLoaded loaded = {};
  };
  const std::string million(1000000, '\n');
  // Workbooks: one cell using the first of 19,000,000 empty shared strings (a zip of 140 KB); a text
  // in A1 and one in the last column of a row; as wide as a sheet goes, 64 rows; xlwt's sheet of
  // cells in A1 and in its last cell, IV65536.
  const std::string sharedStrings = [&] {
    std::string x = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></si>";
    return x + repeat("<si/>", 19000000 - 1) + "</sst>";
  }();
  const AnsiString scratch = tmp / "scratch"_a;
  auto cell = [](const std::string& ref, const char* value) {
    return "<row r=\"" + ref.substr(ref.find_first_of("0123456789")) + "\"><c r=\"" + ref + "\" t=\"str\"><v>" + value + "</v></c></row>";
  };
  auto sheetOf = [](const std::string& rows) { return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>"; };
  std::string wide;
  for (int r = 1; r <= 64; ++r) {
    const std::string n = std::to_string(r);
    wide += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>1</v></c><c r=\"XFD" + n + "\"><v>2</v></c></row>";
  }
  Python(tmp, "import sys, xlwt\nwb = xlwt.Workbook()\nws = wb.add_sheet('A')\nws.write(0, 0, 'a')\n"
              "ws.write(65535, 255, 'z')\nwb.save(sys.argv[1])\n", {scratch});
  const std::string lastCellXls = ReadOs(scratch);
  // Database files: the example database whose catalog properties hold a record of length 0 (found
  // by fuzzing), and one whose catalog properties' pages run in a circle; either made the database
  // library loop until the guard stopped it after 10 s.
  const std::string mdb = Golden("Monitor.mdb");
  const std::string circle = std::string(mdb).replace(61154, 4, std::string("\x04\x03\0\0", 4)).replace(109820, 4, std::string("\0\x1a\0\0", 4));
  // Rich-text documents: the bookmark under 100,000 open groups; after a \bin that claims 4 GB; in a
  // group that never closes, after a megabyte of \u characters.
  const std::string rtfHead = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  const std::vector<Case> cases = {
      {"native: 1 x 20,000,001 declared", &native, "1,20000001\r\n", corrupt},
      {"native: 2 x 10,000,001 declared", &native, "2,10000001\r\n", corrupt},
      {"native: 65,536 x 306 declared", &native, "65536,306\r\n0,0,x\r\n", corrupt},
      {"native: 1 x 10,000,000 declared", &native, "1,10000000\r\n0,9999999,x\r\n", nullptr, {{1, 10000000}, {0, 9999999}, "x"}},
      {"native: 65,536 x 305 declared", &native, "65536,305\r\n0,0,x\r\n", nullptr, {{65536, 305}, {0, 0}, "x"}},
      {"stream: 65,536 x 10,000,000 declared", &stream, "65536,10000000\r\n0,0,x\r\n", "File contains no data or corrupt file"},
      {"CSV: a million empty lines and one of 65,535 commas", &csv, million + std::string(65535, ',') + "x\r\n", unreadable},
      {"CSV: 65,535 commas, then a million empty lines", &insertCsv, std::string(65535, ',') + "x\r\n" + million, unreadable},
      {"CSV: a line of 70,000 fields", &csv, repeat("a,", 70000) + "\r\n", unreadable},
      {"CSV: a million one-field lines under 400 columns", &csv, repeat(std::string(399, ',') + "a\n", 1) + repeat("a\n", 1000000), unreadable},
      {"CSV: a quoted cell of 100,000 lines", &csv, "\"" + repeat("line, \"\"quoted\"\"\r\n", 100000) + "\",x\r\n", nullptr,
       {{4, 1}, {0, 0}, repeat("line, \"quoted\"\r\n", 100000)}},
      {"CSV: a quote that never closes, 100,000 lines", &csv, "a,\"" + repeat("b,c\r\n", 100000), nullptr,
       {{4, 1}, {1, 0}, repeat("b,c\r\n", 99999) + "b,c"}},
      // Each quote pair of lines is one field holding a quote, a line break and a quote.
      {"CSV: 200,000 lines of quotes", &csv, repeat("\"\"\"\r\n", 200000), nullptr, {{4, 100000}, {0, 99999}, "\"\r\n\""}},
      {"CSV: UTF-8 beyond Windows-1251 as a wide cell", &csv, "a,b\r\n\xE4\xB8\xAD,x\r\n", nullptr, {{4, 2}, {0, 1}, "中"}},
      {"CSV: neither UTF-8 nor Windows-1251", &csv, "a,\x98\xFF\r\n", unreadable},
      {"fixed width: a million lines of 30 columns", &fixed, million, unreadable},
      {"fixed width: 200,000 lines of 30 columns", &fixed, repeat("abc\n", 200000), nullptr, {{31, 200000}, {2, 199999}, "c"}},
      {"XML: a million empty records and one of 65,536 fields", &xml,
       "<l>" + repeat("<r/>", 1000000) + "<r>" + repeat("<f>1</f>", 65536) + "</r></l>", unreadable},
      {"XML: attributes, 400 on one record and 100,000 records", &xmlAttributes,
       "<l><r " + [&] {
         std::string a;
         for (int i = 0; i < 400; ++i) a += "a" + std::to_string(i) + "=\"1\" ";
         return a;
       }() + "/>" + repeat("<r b=\"1\"/>", 100000) + "</l>",
       unreadable},
      {"XML: entities that expand a billion times", &xml,
       "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
       "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
       "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
       "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
       "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
       "<l><r><f>&i;</f></r></l>",
       "XMLDOM Parsing error "},
      {"XML: 100,000 nested elements", &xml, repeat("<e>", 100000) + "x" + repeat("</e>", 100000), "XMLDOM Parsing error "},
      {"paste: a line of 65,535 TABs and a million lines", &paste, std::string(65535, '\t') + "x\r\n" + repeat("y\r\n", 1000000),
       tooLarge},
      {"paste: a million lines, then 65,535 TABs", &paste, million + std::string(65535, '\t') + "x", tooLarge},
      {"paste: a line of 70,000 fields", &paste, repeat("a\t", 70000), tooLarge},
      {"paste: 200,000 lines of quotes", &paste, repeat("\"\"\"\r\n", 200000), nullptr, {{4, 100001}, {3, 100000}, "\"\r\n\""}},
      {"paste: a quote that never closes, 100,000 lines", &paste, "a\t\"" + repeat("b\tc\r\n", 100000), nullptr,
       {{6, 100001}, {4, 1}, "\"b"}},
      {"xlsx: one cell of 19,000,000 empty shared strings", &sheet,
       WriteXlsx(scratch, sheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), sharedStrings), nullptr, {{1, 1}, {0, 0}, "x"}},
      {"xlsx: cells in A1 and XFD1200", &sheet, WriteXlsx(scratch, sheetOf(cell("A1", "a") + cell("XFD1200", "z"))), nullptr,
       {{16384, 1200}, {16383, 1199}, "z"}},
      {"xlsx: cells in A1 and XFD1300, past 20,000,000 cells", &sheet, WriteXlsx(scratch, sheetOf(cell("A1", "a") + cell("XFD1300", "z"))),
       unreadable},
      {"xlsx: 64 rows as wide as a sheet, loaded twice", &sheetTwice, WriteXlsx(scratch, sheetOf(wide)), nullptr, {{16384, 64}, {16383, 63}, "2"}},
      {"xls: cells in A1 and IV65536", &sheet, lastCellXls, nullptr, {{256, 65536}, {255, 65535}, "z"}},
      {"database: a catalog property of length 0", &database, Golden("damaged_catalog.mdb"), unreadable},
      {"database: catalog properties whose pages run in a circle", &database, circle, unreadable},
      {"document: a bookmark under 100,000 groups", &document,
       rtfHead + repeat("{", 100000) + "{\\*\\bkmkstart mark}marked\\par" + repeat("}", 100000) + "}", nullptr,
       {{4, 4}, {0, 0}, "Резервуар 0"}},
      {"document: a bookmark after a \\bin of 4 GB", &document, rtfHead + "\\bin4294967295 {\\*\\bkmkstart mark}marked\\par}",
       "Cannot Create file "},
      {"document: a bookmark group that never closes", &document,
       rtfHead + "{\\*\\bkmkstart mark" + repeat("\\u1052\\'cc", 100000) + "\\par", "Cannot Create file "},
  };
  // What a genuine file of about their size costs, measured before every fourth case in the same
  // build and on the same machine (a busy machine, or the sanitizers, slow both alike; one measurement
  // costs as much as the costliest case, and the bound leaves five times the costliest's ratio): a
  // comma file of a megabyte, 10,000 lines of 50 one-letter cells (half a million cells: much of what
  // these inputs cost is cells made), loaded into the same table.
  const AnsiString genuineFile = tmp / "genuine.csv"_a;
  const int genuineLines = 10000;
  {
    std::string line;
    for (int c = 0; c < 50; ++c) line += std::string(1, static_cast<char>('a' + c % 26)) + (c < 49 ? "," : "\r\n");
    WriteOs(genuineFile, repeat(line, genuineLines));
  }
  auto genuineCost = [&] {
    auto g = Table();
    const double seconds = Cost([&] { g->LoadFromCSV(genuineFile); }).Seconds;
    int whole = 0;  // its lines in the grid, from the first cell to the last
    for (int r = 0; r < g->RowCount(); ++r) whole += g->GetCellEx(0, r) == "a" && g->GetCellEx(49, r) == "x";
    EXPECT_EQ(whole, genuineLines) << "the genuine file loads whole";
    return seconds;
  };
  const AnsiString file = tmp / "файл.dat"_a;
  double worst = 0;
  std::string worstName;
  double genuine = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    WriteOs(file, c.bytes);
    if (i % 4 == 0) genuine = genuineCost();
    auto g = Table();
    g->SetRowCountEx(5);
    g->MergeCells(1, 1, 2, 2);
    g->HideRow(3);
    const TSnapshot before = Snap(g.get());
    std::string m;
    const TCost cost = Cost([&] { m = Message([&] { (*c.load)(g.get(), file); }); });
    std::printf("%-60s %7.3f s, %5.1f x the genuine file's %.3f s, %6.1f MB\n", c.name.c_str(), cost.Seconds,
                cost.Seconds / genuine, genuine, double(cost.PeakBytes) / (1 << 20));
    if (cost.Seconds / genuine > worst) worst = cost.Seconds / genuine, worstName = c.name;
    // A reader that made what the input declares, or went through it again and again, would take
    // hundreds of times as long.
    EXPECT_LT(cost.Seconds, 30 * genuine);
    EXPECT_LT(cost.PeakBytes, 100LL * kMemoryFactor * (1 << 20));
    if (!c.error) {
      EXPECT_EQ(m, "no error");
      EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), c.loaded.size);
      EXPECT_TRUE(BytesEqual(office::CellTextToUtf8(g->GetCellEx(c.loaded.at.X, c.loaded.at.Y)), c.loaded.text));
      continue;
    }
    EXPECT_EQ(m.rfind(c.error, 0), 0u) << m;
    // The XML parser's own errors give its code and line; the stream has no name.
    if (c.load != &stream && c.error != std::string("XMLDOM Parsing error ")) {
      EXPECT_NE(m.find(c.load == &paste ? "cells is more than a grid holds" : AnsiToUtf8(file)), std::string::npos) << m;
    }
    // The counts first: a table grown past the bound would take ages to compare cell by cell.
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(before.cols, before.rows)) << m;
    if (TPoint(g->ColCount(), g->RowCount()) != TPoint(before.cols, before.rows)) continue;
    EXPECT_TRUE(Snap(g.get()) == before) << m;
    EXPECT_EQ(g->NumHiddenRows(), 1) << m;
    EXPECT_TRUE(g->IsMergedCell(2, 2)) << m;
  }
  std::printf("the costliest: %s, %.1f x the genuine file\n", worstName.c_str(), worst);
}

// A load over a table with hidden rows, merges, a contracted node and an undo history gives exactly
// the file's table: no old row comes back, no old merge hides a new cell, undo has nothing to undo.
TEST(GridFormats, ALoadReplacesTheWholeTable) {
  TempFolder tmp;
  auto source = NewGrid(3, 4);
  source->SetFixedRowsEx(0);
  source->SetFixedColsEx(0);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 4; ++r) source->SetCellEx(c, r, "н"_a + IntToStr(c) + IntToStr(r));
  using Io = std::function<void(TAdvStringGrid*, const AnsiString&)>;
  const std::vector<std::tuple<const char*, Io, Io>> formats = {
      {"native", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToFile(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromFile(f); }},
      {"CSV", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToCSV(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromCSV(f); }},
      {"xlsx", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToXLS(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXLS(f); }},
      {"cell stream", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToBinFile(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromBinFile(f); }},
      {"XML", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToXML(f, "list", "rec", nullptr, true); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXML(f); }},
      {"stream pair",
       [](TAdvStringGrid* g, const AnsiString& f) {
         TMemoryStream m;
         g->SaveToStream(&m);
         m.SaveToFile(f);
       },
       [](TAdvStringGrid* g, const AnsiString& f) {
         TMemoryStream m;
         m.LoadFromFile(f);
         g->LoadFromStream(&m);
       }},
  };
  for (const auto& [name, save, load] : formats) {
    SCOPED_TRACE(name);
    const AnsiString file = tmp / ("table."_a + name);
    save(source.get(), file);
    // As many columns as the file: a comma file never takes columns away.
    auto g = NewGrid(3, 7);
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    auto undo = std::make_unique<TAdvGridUndoRedo>(nullptr);
    g->SetUndoRedo(undo.get());
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 7; ++r) g->SetCellEx(c, r, "old" + IntToStr(c) + IntToStr(r));
    undo->RegisterChange(0, 0, "old00", "before");
    g->MergeCells(1, 1, 2, 2);
    g->HideRow(2);
    g->HideRow(4);
    load(g.get(), file);
    // XML has no fixed rows to name its fields in here: the first record is row 0.
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(3, 4));
    EXPECT_EQ(g->NumHiddenRows(), 0);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 4; ++r) {
        EXPECT_FALSE(g->IsMergedCell(c, r)) << c << "," << r;
        EXPECT_EQ(AnsiToUtf8(g->GetCellEx(c, r)), AnsiToUtf8("н"_a + IntToStr(c) + IntToStr(r))) << c << "," << r;
      }
    g->UnHideRowsAll();
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_FALSE(undo->CanUndo());
    g->SetUndoRedo(nullptr);
  }
  // A grouped table: its group rows and the grouped column's memory go too.
  const AnsiString file = tmp / "table.native"_a;
  auto g = NewGrid(3, 7);
  for (int r = 1; r < 7; ++r) {
    g->SetCellEx(1, r, "v" + IntToStr(r));
    g->SetCellEx(2, r, r < 4 ? "A" : "B");
  }
  g->Group(2);
  ASSERT_EQ(g->GetGroupColumn(), 2);
  g->LoadFromFile(file);
  EXPECT_EQ(g->GetGroupColumn(), -1);
  EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(3, 4));
  for (int r = 0; r < 4; ++r) {
    EXPECT_FALSE(g->IsNode(r)) << r;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(AnsiToUtf8(g->GetCellEx(c, r)), AnsiToUtf8("н"_a + IntToStr(c) + IntToStr(r)));
  }
  g->UnGroup();
  EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(3, 4));

  // A database table (Access's, tests/widgets/gridservices/golden/Monitor.mdb: one record), by name
  // and by query, over a grouped table with a hidden row and a merge.
  const AnsiString mdb = tmp / "Monitor.mdb"_a;
  WriteOs(mdb, Golden("Monitor.mdb"));
  const std::vector<std::pair<const char*, Io>> databases = {
      {"table", [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromMDBTable(f, "Monitor_Authenticate"); }},
      {"query", [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromMDBSQL(f, "SELECT ID, LineSpeed FROM Monitor_Authenticate"); }},
  };
  for (const auto& [name, load] : databases) {
    SCOPED_TRACE(name);
    auto d = NewGrid(3, 7);
    for (int r = 1; r < 7; ++r) {
      d->SetCellEx(1, r, "v" + IntToStr(r));
      d->SetCellEx(2, r, r < 4 ? "A" : "B");
    }
    d->Group(2);
    d->HideRow(3);
    d->MergeCells(1, 1, 2, 1);
    load(d.get(), mdb);
    EXPECT_EQ(d->GetGroupColumn(), -1);
    EXPECT_EQ(d->NumHiddenRows(), 0);
    EXPECT_EQ(d->RowCount(), 2);
    EXPECT_FALSE(d->IsMergedCell(1, 1));
    EXPECT_FALSE(d->IsNode(1));
    EXPECT_EQ(d->GetCellEx(1, 1), "1");  // the record's ID
    d->UnHideRowsAll();
    EXPECT_EQ(d->RowCount(), 2);
  }
}

// The native stream reads strictly: a bad line anywhere, or a width outside the grid, raises before
// anything changes, and the stream is back where the load began.
TEST(GridFormats, AStreamThatFailsLeavesTheGridAndTheStream) {
  const std::vector<std::string> bad = {
      "2,2\r\ncw 0,10\r\n0,0,a\r\n1,x,b\r\n",
      "2,2\r\ncw 5,10\r\n0,0,a\r\n",
      "2,2\r\n0,0,a\r\ncw z,1\r\n",
  };
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(bytes);
    auto g = Table();
    g->SetExportFixedCells(true);
    const TSnapshot before = Snap(g.get());
    TMemoryStream m;
    m.WriteBuffer("xy", 2);
    m.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    m.SetPosition(2);
    EXPECT_NE(Message([&] { g->LoadFromStream(&m); }), "no error");
    EXPECT_TRUE(Snap(g.get()) == before);
    EXPECT_EQ(m.Position(), 2);
  }
}

class GridFormatsClipboard : public FormsTest {};

// Lines of hexadecimal UTF-8, as the Python scripts print texts, as cell texts (wide where the code
// page lacks a character); nothing when a line is no such text (a reader printed its error instead).
std::vector<AnsiString> HexLineTexts(const std::string& out) {
  std::vector<AnsiString> texts;
  std::size_t at = 0;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string utf8;
    for (std::size_t i = at; i + 1 < end; i += 2) {
      const int hi = HexDigitValue(out[i]), lo = HexDigitValue(out[i + 1]);
      if (hi < 0 || lo < 0) return {};
      utf8 += static_cast<char>(hi * 16 + lo);
    }
    texts.push_back(office::CellTextFromUtf8(utf8));
  }
  return texts;
}

// The cells of the table's first row as an HTML reader sees them: Python's HTML parser for the plain
// form (its bytes in the declared Windows-1251, which refuses a byte that is no character of it), its
// XML parser for XHTML (which refuses a control character). Each text comes as hexadecimal UTF-8.
std::vector<AnsiString> HtmlCellTexts(const TempFolder& tmp, const AnsiString& File, bool Xhtml) {
  const std::string out = Python(tmp,
                                 "import sys, html.parser, xml.etree.ElementTree as ET\n"
                                 "data = open(sys.argv[1], 'rb').read()\n"
                                 "cells = []\n"
                                 "if sys.argv[2] == 'x':\n"
                                 "    ns = '{http://www.w3.org/1999/xhtml}'\n"
                                 "    cells = [''.join(td.itertext()) for td in ET.fromstring(data).iter(ns + 'td')]\n"
                                 "else:\n"
                                 "    class P(html.parser.HTMLParser):\n"
                                 "        cell = None\n"
                                 "        def handle_starttag(self, tag, attrs):\n"
                                 "            if tag == 'td': self.cell = ''\n"
                                 "        def handle_endtag(self, tag):\n"
                                 "            if tag == 'td': cells.append(self.cell); self.cell = None\n"
                                 "        def handle_data(self, d):\n"
                                 "            if self.cell is not None: self.cell += d\n"
                                 "    P().feed(data.decode('cp1251'))\n"
                                 "for c in cells: print(c.encode('utf-8').hex())\n",
                                 {File, Xhtml ? "x" : "h"});
  return HexLineTexts(out);
}

// The leaf texts of an XML file, record by record, as Python's xml.etree reads them.
std::vector<AnsiString> EtreeCellTexts(const TempFolder& tmp, const AnsiString& File) {
  return HexLineTexts(Python(tmp,
                             "import sys, xml.etree.ElementTree as ET\n"
                             "for record in ET.parse(sys.argv[1]).getroot():\n"
                             "    for field in record: print((field.text or '').encode('utf-8').hex())\n",
                             {File}));
}

// Cell texts through every format that writes and reads back, and through copy and paste: each comes
// back as it was, but for what a format cannot carry, listed with it. Rich text goes as its plain
// text (the grid's own cell formats keep it as it is). What a text file cannot carry is dropped alike
// by every writer, so that its reader never refuses what it wrote.
TEST_F(GridFormatsClipboard, CellTextsComeBackThroughEveryFormat) {
  TempFolder tmp;
  const AnsiString CR = "r\rs", LF = "l\ns", CRLF = "a\r\nb", TAB = "t\tb", VT = "v\vw", CTRL = "c\x01\x07\x1b\x1f" "d",
                   BS = "a\bb", QUOTES = "\"q\",\"", CYR = "Ёлка, №5"_a, EMPTY = "", LOOK = "_x000D_ _x005F_",
                   ESC = "\x10p", MIX = "t\tb\r\nc\rd\ne";
  // NUL inside and at both ends; every control character but CR and LF; DEL; the byte Windows-1251
  // leaves undefined; blanks, TAB and LF at the ends; an underscore that reads as an escape before a
  // control character; rich text whose plain text holds NUL and other controls; a wide cell with a
  // letter Windows-1251 lacks; texts that look like escapes of XML; texts that start with "|\\".
  const AnsiString NUL("a\0b", 3), NULS("\0n\0", 3), DEL = "x\x7Fy", UNDEF = "a\x98" "b", ENDS = "\t lead, trail \n",
                   LOOKCTRL = "_x0041\x01", RTFNUL = "{\\rtf1 a\\u0 b}", RTFCTRL = "{\\rtf1 a\\'00b\\'01c\\tab d\\par e\\u11 ?f}",
                   WIDE = EncodeWideStr(u"Ж\u03A9"), QUOTED = "\"\"", AMP = "$amp";
  // Texts that start as a wide cell's stored form does, kept as wide cells of their characters: every
  // format gives back those characters, never other ones made of their bytes.
  const AnsiString PIPE = EncodeWideStr(u"|\\0041"), PIPEALONE = EncodeWideStr(u"|\\"), PIPEPATH = EncodeWideStr(u"|\\Users\\Ivan");
  // An 8-bit text whose NUL stands before "|\\": where a format drops the NUL, the rest is still its
  // characters.
  const AnsiString NULPIPE("\0|\\0041", 7), PIPEWIDE = EncodeWideStr(u"|\\0041");
  AnsiString C0 = "c";
  for (char c = 1; c < 32; ++c)
    if (c != '\r' && c != '\n') C0 += c;
  C0 += "d";
  // The texts a writer saves for the rich cells.
  const std::map<AnsiString, AnsiString> plain = {{RTFNUL, AnsiString("a\0", 2)},
                                                  {RTFCTRL, AnsiString("a\0b\x01" "c\td\r\ne\vf", 12)}};
  const std::vector<AnsiString> texts = {CR,  LF,   CRLF, TAB, VT,    CTRL, BS,       QUOTES, CYR,     EMPTY,  LOOK, ESC,
                                         MIX, NUL,  NULS, C0,  DEL,   UNDEF, ENDS,    LOOKCTRL, RTFNUL, RTFCTRL, WIDE,
                                         QUOTED, AMP, PIPE, PIPEALONE, PIPEPATH, NULPIPE};
  auto without = [](AnsiString t, std::string_view drop) {
    std::erase_if(t, [&](char c) { return drop.find(c) != std::string_view::npos; });
    return t;
  };
  const std::string_view nul("\0", 1);
  // The controls HTML cannot carry: all but TAB, LF and CR.
  std::string htmlLacks(1, '\0');
  for (char c = 1; c < 32; ++c)
    if (c != '\t' && c != '\n' && c != '\r') htmlLacks += c;
  using Io = std::function<void(TAdvStringGrid*, TAdvStringGrid*, const AnsiString&)>;
  auto viaFile = [](auto save, auto load) -> Io {
    return [=](TAdvStringGrid* from, TAdvStringGrid* to, const AnsiString& f) {
      save(from, f);
      load(to, f);
    };
  };
  auto viaHtml = [&](bool xhtml) -> Io {
    return [&, xhtml](TAdvStringGrid* from, TAdvStringGrid* to, const AnsiString& f) {
      from->GetHTMLSettings()->SetXHTML(xhtml);
      from->GetHTMLSettings()->SetConvertSpecialChars(true);
      from->SaveToHTML(f);
      const std::vector<AnsiString> cells = HtmlCellTexts(tmp, f, xhtml);
      if (cells.size() != texts.size()) throw Exception("the HTML reader took " + IntToStr(cells.size()) + " cells");
      for (std::size_t i = 0; i < cells.size(); ++i) to->SetCellEx(static_cast<int>(i), 0, cells[i]);
    };
  };
  struct Format {
    const char* name;
    Io io;
    std::map<AnsiString, AnsiString> limits;  // what comes back where the format cannot carry a text
    bool rich = false;                        // rich text comes back as it is
  };
  // Every line break as CR LF, a VT (the format's line break) too; NUL and the undefined byte dropped.
  const AnsiString csvC0 = StringReplace(without(C0, nul), "\v", "\r\n", TReplaceFlags{rfReplaceAll});
  // HTML and XHTML alike: a CR is "<br>", which holds no text; the controls HTML forbids are dropped;
  // an empty cell is "<br>" too.
  const std::map<AnsiString, AnsiString> htmlLimits = {
      {CR, "rs"},
      {CRLF, "a\nb"},
      {VT, "vw"},
      {CTRL, "cd"},
      {BS, "ab"},
      {ESC, "p"},
      {MIX, "t\tb\ncd\ne"},
      {NUL, "ab"},
      {NULS, "n"},
      {C0, "c\td"},
      {UNDEF, "ab"},
      {LOOKCTRL, "_x0041"},
      {RTFNUL, "a"},
      {RTFCTRL, "ab" "c\td\nef"},
      {NULPIPE, PIPEWIDE}};
  const std::vector<Format> formats = {
      // An empty cell has no line: the cell loaded into keeps its text.
      {"native file", viaFile([](TAdvStringGrid* g, const AnsiString& f) { g->SaveToFile(f); },
                              [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromFile(f); }),
       {{EMPTY, "not empty"}}},
      {"stream pair",
       [](TAdvStringGrid* from, TAdvStringGrid* to, const AnsiString&) {
         TMemoryStream m;
         from->SaveToStream(&m);
         m.SetPosition(0);
         to->LoadFromStream(&m);
       },
       {{EMPTY, "not empty"}}},
      {"cell stream file", viaFile([](TAdvStringGrid* g, const AnsiString& f) { g->SaveToBinFile(f); },
                                   [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromBinFile(f); }),
       {},
       true},
      {"CSV", viaFile([](TAdvStringGrid* g, const AnsiString& f) { g->SaveToCSV(f); },
                      [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromCSV(f); }),
       {{CR, "r\r\ns"},
        {LF, "l\r\ns"},
        {VT, "v\r\nw"},
        {MIX, "t\tb\r\nc\r\nd\r\ne"},
        {NUL, "ab"},
        {NULS, "n"},
        {C0, csvC0},
        {UNDEF, "ab"},
        {ENDS, "\t lead, trail \r\n"},
        {RTFNUL, "a"},
        {RTFCTRL, "ab\x01" "c\td\r\ne\r\nf"},
        {NULPIPE, PIPEWIDE}}},
      // Two double quotes alone are how an empty cell is written (QuoteEmptyCells), "$amp" how "&" is.
      {"XML", viaFile([](TAdvStringGrid* g, const AnsiString& f) { g->SaveToXML(f, "list", "rec", nullptr, true); },
                      [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXML(f); }),
       {{QUOTED, ""}, {AMP, "&"}}},
      {"xlsx", viaFile([](TAdvStringGrid* g, const AnsiString& f) { g->SaveToXLS(f); },
                       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXLS(f); }),
       {}},
      // One line per row: every line break is a blank, NUL is dropped; trimming takes control
      // characters and blanks at the ends.
      {"fixed width",
       viaFile(
           [](TAdvStringGrid* g, const AnsiString& f) {
             TIntList w(0, 0);
             for (int c = 0; c < g->ColCount(); ++c) w.Add(40);
             g->SaveToFixed(f, &w);
           },
           [](TAdvStringGrid* g, const AnsiString& f) {
             TIntList p(0, 0);
             for (int c = 0; c <= g->ColCount(); ++c) p.Add(1 + 40 * c);
             g->LoadFromFixed(f, &p, -1, true);
           }),
       {{CR, "r s"},
        {LF, "l s"},
        {CRLF, "a b"},
        {ESC, "p"},
        {MIX, "t\tb c d e"},
        {NUL, "ab"},
        {NULS, "n"},
        {ENDS, "lead, trail"},
        {LOOKCTRL, "_x0041"},
        {RTFNUL, "a"},
        {RTFCTRL, "ab\x01" "c\td e\vf"},
        {NULPIPE, PIPEWIDE},
        {WIDE, "Ж?"_a}}},
      {"HTML", viaHtml(false), htmlLimits},
      {"XHTML", viaHtml(true), htmlLimits},
      // Clipboard text ends at a NUL: the copy drops it.
      {"clipboard text",
       [](TAdvStringGrid* from, TAdvStringGrid* to, const AnsiString&) {
         from->CopyToClipBoard();
         to->PasteFunc(0, 0);
       },
       {{NUL, "ab"}, {NULS, "n"}, {RTFNUL, "a"}, {RTFCTRL, "ab\x01" "c\td\r\ne\vf"}, {NULPIPE, PIPEWIDE}}},
      {"clipboard cells",
       [](TAdvStringGrid* from, TAdvStringGrid* to, const AnsiString&) {
         from->GetNavigation()->SetAllowFmtClipboard(true);
         to->GetNavigation()->SetAllowFmtClipboard(true);
         from->CopyToClipBoard();
         to->PasteFunc(0, 0);
       },
       {},
       true},
  };
  const int n = static_cast<int>(texts.size());
  auto grid = [&] {
    auto g = NewGrid(n, 1);
    g->SetMultilinecells(true);
    g->SetFieldDelimiter(',');
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    g->SetOptions(g->GetOptions() << goEditing);
    return g;
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    auto g = grid();
    for (int i = 0; i < n; ++i) g->SetCellEx(i, 0, texts[static_cast<std::size_t>(i)]);
    auto h = grid();
    h->SetCellEx(9, 0, "not empty");  // the empty text must come back empty
    try {
      f.io(g.get(), h.get(), tmp / ("texts."_a + f.name));
    } catch (const Exception& e) {
      ADD_FAILURE() << AnsiToUtf8(e.Message());
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const AnsiString& text = texts[static_cast<std::size_t>(i)];
      const auto limit = f.limits.find(text);
      const auto rich = plain.find(text);
      const AnsiString& want = limit != f.limits.end()          ? limit->second
                               : rich != plain.end() && !f.rich ? rich->second
                                                                : text;
      EXPECT_EQ(AnsiToUtf8(h->GetCellEx(i, 0)), AnsiToUtf8(want)) << "text " << i;
    }
  }
}

// A wide cell's bytes hold a NUL for every character below U+0100, which neither CSV nor fixed-width
// text carries as bytes: CSV writes its characters whole in UTF-8 after the byte-order mark, fixed-width
// text in the code page, a letter it lacks as "?"; both read back every cell of the row.
TEST(GridFormats, WideCellsGoIntoCsvWholeAndIntoFixedWidthTextInTheCodePage) {
  TempFolder tmp;
  auto g = NewGrid(2, 1);
  g->SetFixedRowsEx(0);
  g->SetFixedColsEx(0);
  g->SetCellEx(0, 0, EncodeWideStr(u"Ж z Ω"));
  g->SetCellEx(1, 0, "x");
  const AnsiString back = "Ж z ?"_a;

  g->SaveToCSV(tmp / "w.csv"_a);
  EXPECT_EQ(ReadOs(tmp / "w.csv"_a), "\xEF\xBB\xBF" "Ж z Ω,x\r\n");
  auto h = NewGrid(1, 1);
  h->LoadFromCSV(tmp / "w.csv"_a);
  EXPECT_EQ(h->GetCellEx(0, 0), g->GetCellEx(0, 0));
  EXPECT_EQ(h->GetCellEx(1, 0), "x");

  TIntList widths(0, 0);
  g->SaveToFixed(tmp / "w.txt"_a, &widths);
  EXPECT_EQ(widths.GetInteger(0), 6);  // as long as the text written, and a blank
  EXPECT_EQ(ReadOs(tmp / "w.txt"_a), back + " x \r\n");
  TIntList positions(0, 0);
  for (int p : {1, 7, 9}) positions.Add(p);
  auto k = NewGrid(1, 1);
  k->SetFixedColsEx(0);
  k->LoadFromFixed(tmp / "w.txt"_a, &positions, -1, true);
  EXPECT_EQ(AnsiToUtf8(k->GetCellEx(0, 0)), AnsiToUtf8(back));
  EXPECT_EQ(k->GetCellEx(1, 0), "x");
}

// Wide (Unicode) cells among 8-bit ones, in two rows: through the clipboard (our paste, and the UTF-8
// text other programs read), XML (our reader and Python's xml.etree) and HTML (Python's html.parser on
// the file and on SaveToHTMLString, its XML parser on XHTML) every text comes back, and so does every
// cell after a wide one. A text the code page holds comes back as 8-bit text (as a workbook load gives
// it), one with a character it lacks as a wide cell.
TEST_F(GridFormatsClipboard, WideCellsComeBackWholeThroughTheClipboardXmlAndHtml) {
  TempFolder tmp;
  struct Cell {
    const char* utf8;
    bool wide;  // stored as a wide cell
  };
  const std::vector<std::vector<Cell>> table = {
      {{"before", false}, {"Abc", true}, {"Ёлка", false}, {"Жук", true}, {"中文", true}, {"😀", true},
       {"Tank 12 中 Ж 😀 x", true}, {"after", false}},
      {{"1,5", false}, {"a <b> 7", true}, {"№ 5", false}, {"V, m³", true}, {"表", true}, {"x😀y", true},
       {"0 Ω 9", true}, {"end", false}},
  };
  const int cols = static_cast<int>(table[0].size()), rows = static_cast<int>(table.size());
  auto grid = [&] {
    auto g = NewGrid(cols, rows);
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    g->SetOptions(g->GetOptions() << goEditing);
    return g;
  };
  auto g = grid();
  std::vector<AnsiString> texts;  // row by row, as cell texts another reader gives back
  std::string lines;              // the table as other programs get it: TAB between cells, LF after rows
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Cell& cell = table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      g->SetCellEx(c, r, cell.wide ? EncodeWideStr(Utf8ToWide(cell.utf8)) : Utf8ToAnsi(cell.utf8));
      texts.push_back(office::CellTextFromUtf8(cell.utf8));
      lines += cell.utf8 + std::string(c + 1 < cols ? "\t" : "\n");
    }
  auto same = [&](const std::vector<AnsiString>& got) {
    ASSERT_EQ(got.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(got[i], texts[i]) << "cell " << i << ": " << office::CellTextToUtf8(got[i]) << " for "
                                  << office::CellTextToUtf8(texts[i]);
  };
  auto cells = [&](TAdvStringGrid* h) {
    std::vector<AnsiString> got;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) got.push_back(h->GetCellEx(c, r));
    return got;
  };

  {
    SCOPED_TRACE("clipboard");
    g->CopyToClipBoard();
    auto h = grid();
    EXPECT_EQ(h->PasteFunc(0, 0), cols * rows + 1);
    same(cells(h.get()));
    EXPECT_EQ(winsys::Headless()->OfferedClipboard("UTF8_STRING"), lines);
    // The 8-bit text: the code page's letters, "?" for each character it lacks.
    OpenClipboard(nullptr);
    HANDLE text = GetClipboardData(CF_TEXT);
    const std::string ansi = text ? std::string(static_cast<const char*>(GlobalLock(text)), GlobalSize(text)) : "";
    CloseClipboard();
    EXPECT_EQ(ansi, StringReplace(Utf8ToAnsi(lines), "\n", "\r\n", TReplaceFlags{rfReplaceAll}) + '\0');
  }
  {
    SCOPED_TRACE("XML");
    const AnsiString file = tmp / "wide.xml";
    g->SaveToXML(file, "list", "rec", nullptr, true);
    auto h = grid();
    h->LoadFromXML(file);
    same(cells(h.get()));
    same(EtreeCellTexts(tmp, file));
  }
  {
    SCOPED_TRACE("HTML");
    g->GetHTMLSettings()->SetConvertSpecialChars(true);
    const AnsiString file = tmp / "wide.html", string = tmp / "string.html", xhtml = tmp / "wide.xhtml";
    g->SaveToHTML(file);
    same(HtmlCellTexts(tmp, file, false));
    WriteOs(string, g->SaveToHTMLString());
    same(HtmlCellTexts(tmp, string, false));
    g->GetHTMLSettings()->SetXHTML(true);
    g->SaveToHTML(xhtml);
    same(HtmlCellTexts(tmp, xhtml, true));
  }
}

// A character above U+FFFF is one reference in the HTML file, not two of its surrogates, which
// readers take for two U+FFFD: the fault input emoji-as-surrogates.html is what was written for this
// grid before.
TEST_F(GridFormatsClipboard, ACharacterAboveFfffIsOneHtmlReference) {
  TempFolder tmp;
  auto g = NewGrid(1, 1);
  g->SetFixedRowsEx(0);
  g->SetFixedColsEx(0);
  g->SetCellEx(0, 0, EncodeWideStr(u"\U0001F600"));
  g->SaveToHTML(tmp / "emoji.html");
  const std::string before = Golden("emoji-as-surrogates.html");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(ReadOs(tmp / "emoji.html"),
            StringReplace(before, "&#55357;&#56832;", "&#128512;", TReplaceFlags{rfReplaceAll}));
  EXPECT_NE(g->SaveToHTMLString().find(">&#128512;</td>"), std::string::npos);
}

// A workbook (golden/TankVolume.py made it with openpyxl) whose header row "Tank | V, m³ | T" stands
// over a row of numbers: "V, m³" loads as a wide cell, as Windows-1251 has no "³"; copied and pasted
// into another grid, the whole table arrives, and other programs get its UTF-8 text.
TEST_F(GridFormatsClipboard, AWorkbookWithAWideHeaderIsCopiedAndPastedWhole) {
  TempFolder tmp;
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  WriteOs(tmp / "TankVolume.xlsx", Golden("TankVolume.xlsx"));
  auto g = NewGrid(1, 1);
  g->LoadFromXLS(tmp / "TankVolume.xlsx");
  ASSERT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(3, 2));
  EXPECT_EQ(g->GetWideCells(1, 0), u"V, m\u00B3");
  g->CopyToClipBoard();
  EXPECT_EQ(winsys::Headless()->OfferedClipboard("UTF8_STRING"), "Tank\tV, m³\tT\n1\t2,5\t15\n");
  auto h = NewGrid(1, 1);
  h->SetOptions(h->GetOptions() << goEditing);
  EXPECT_EQ(h->PasteFunc(0, 0), 7);
  ASSERT_EQ(TPoint(h->ColCount(), h->RowCount()), TPoint(3, 2));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(h->GetCellEx(c, r), g->GetCellEx(c, r)) << c << "," << r;
  FormatSettings = saved;
}

// With the floating footer shown (style fsFixedLastRow) its row stays the last: inserted CSV rows and
// pasted rows (text or the grid's own cells) go before it, its texts and its calculation stay with
// it, and the sum takes the new rows in.
TEST_F(GridFormatsClipboard, FloatingFooterKeepsTheLastRowUnderInsertsAndPastes) {
  TempFolder tmp;
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  const AnsiString file = tmp / "две.csv"_a;
  WriteOs(file, "x,12\r\nz,12\r\n");
  auto g = NewGrid(2, 4);
  g->SetFixedColsEx(0);
  g->SetCellEx(0, 1, "a");
  g->SetCellEx(1, 1, "100");
  g->SetCellEx(1, 2, "500");
  g->SetCellEx(0, 3, "Итого"_a);
  g->GetFloatingFooter()->SetVisible(true);
  g->GetFloatingFooter()->SetColumnCalc(1, acSUM);
  g->CalcFooter(-1);
  ASSERT_EQ(g->GetCellEx(1, 3), "600,00");
  g->InsertFromCSV(file);
  ASSERT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->GetCellEx(0, 1), "a");
  EXPECT_EQ(g->GetCellEx(0, 3), "x");
  EXPECT_EQ(g->GetCellEx(1, 4), "12");
  EXPECT_EQ(g->GetCellEx(0, 5), "Итого"_a);
  EXPECT_EQ(g->GetCellEx(1, 5), "624,00");
  EXPECT_EQ(g->GetFloatingFooter()->GetColumnCalc(1), acSUM);

  // A paste of three lines from row 4: one row is added before the footer for each line past it.
  g->SetOptions(g->GetOptions() << goEditing);
  EXPECT_EQ(g->PasteText(0, 4, "p\r\nq\r\nr"), 3);
  ASSERT_EQ(g->RowCount(), 8);
  EXPECT_EQ(g->GetCellEx(0, 4), "p");
  EXPECT_EQ(g->GetCellEx(0, 5), "q");
  EXPECT_EQ(g->GetCellEx(0, 6), "r");
  EXPECT_EQ(g->GetCellEx(0, 7), "Итого"_a);
  // Without row growth the paste stops before the footer.
  g->GetNavigation()->SetAllowClipboardRowGrow(false);
  g->PasteText(0, 6, "s\r\nt");
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_EQ(g->GetCellEx(0, 6), "s");
  EXPECT_EQ(g->GetCellEx(0, 7), "Итого"_a);

  // The grid's own cells, two rows of them, pasted on the last data row: without growth the second
  // row stops at the footer, with it a row goes in before the footer.
  auto from = NewGrid(2, 3);
  from->SetFixedColsEx(0);
  from->SetFixedRowsEx(0);
  from->SetCellEx(0, 0, "c1");
  from->SetCellEx(1, 0, "5");
  from->SetCellEx(0, 1, "c2");
  from->SetCellEx(1, 1, "7");
  from->GetNavigation()->SetAllowFmtClipboard(true);
  from->SetSelectionEx(TGridRect(0, 0, 1, 1));
  from->CopySelectionToClipboard();
  g->GetNavigation()->SetAllowFmtClipboard(true);
  g->PasteFunc(0, 6);
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_EQ(g->GetCellEx(0, 6), "c1");
  EXPECT_EQ(g->GetCellEx(0, 7), "Итого"_a);
  g->GetNavigation()->SetAllowClipboardRowGrow(true);
  g->PasteFunc(0, 6);
  ASSERT_EQ(g->RowCount(), 9);
  EXPECT_EQ(g->GetCellEx(0, 7), "c2");
  EXPECT_EQ(g->GetCellEx(1, 7), "7");
  EXPECT_EQ(g->GetCellEx(0, 8), "Итого"_a);
  EXPECT_EQ(g->GetFloatingFooter()->GetColumnCalc(1), acSUM);
  FormatSettings = saved;
}

// A paste into the selection, of another program's text or of the grid's own cells, has the floating
// footer calculate again: 100 and 500 (600,00) pasted over with 300 and 6 show 306,00.
TEST_F(GridFormatsClipboard, FloatingFooterSumsWhatAPasteLeaves) {
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  for (bool cells : {false, true}) {
    SCOPED_TRACE(cells ? "cells" : "text");
    auto from = NewGrid(2, 3);  // a part of it: a copy of the whole grid would replace the table
    from->SetFixedColsEx(0);
    from->SetFixedRowsEx(0);
    from->SetCellEx(0, 0, "300");
    from->SetCellEx(0, 1, "6");
    from->GetNavigation()->SetAllowFmtClipboard(cells);
    from->SetSelectionEx(TGridRect(0, 0, 0, 1));
    from->CopySelectionToClipboard();
    auto g = NewGrid(2, 4);
    g->SetOptions(g->GetOptions() << goEditing);
    g->GetNavigation()->SetAllowFmtClipboard(cells);
    g->SetCellEx(1, 1, "100");
    g->SetCellEx(1, 2, "500");
    g->GetFloatingFooter()->SetVisible(true);
    g->GetFloatingFooter()->SetColumnCalc(1, acSUM);
    g->CalcFooter(-1);
    ASSERT_EQ(g->GetCellEx(1, 3), "600,00");
    g->SetSelectionEx(TGridRect(1, 1, 1, 2));
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(g->GetCellEx(1, 1), "300");
    EXPECT_EQ(g->GetCellEx(1, 2), "6");
    EXPECT_EQ(g->GetCellEx(1, 3), "306,00");
  }
  FormatSettings = saved;
}

// A block of the grid's own cells declaring more than the native file can hold is refused before the
// grid grows.
TEST_F(GridFormatsClipboard, AnOversizedCellBlockIsRefusedBeforeTheGridGrows) {
  const std::string block = CellStreamHeader(65536, 10000000);
  OpenClipboard(nullptr);
  EmptyClipboard();
  HANDLE h = GlobalAlloc(GHND, block.size());
  std::memcpy(GlobalLock(h), block.data(), block.size());
  SetClipboardData(RegisterClipboardFormat("TAdvStringGrid Cells"), h);
  CloseClipboard();
  auto g = NewGrid(3, 3);
  g->SetOptions(g->GetOptions() << goEditing);
  g->GetNavigation()->SetAllowFmtClipboard(true);
  EXPECT_EQ(Message([&] { g->PasteFunc(1, 1); }), "Clipboard block too large: 65536 x 10000000 cells");
  EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(3, 3));
}

// Our workbook opened by openpyxl: merged ranges, dates and numbers as typed cells, Cyrillic and
// control characters as texts; a workbook openpyxl writes, and one whose strings hold the escapes
// spreadsheet programs write, read back by us.
TEST(GridFormats, WorkbooksBetweenUsAndOpenpyxl) {
  TempFolder tmp;
  const TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  const AnsiString ours = tmp / "наша.xlsx"_a;
  auto g = NewGrid(4, 3);
  g->SetFixedRowsEx(0);
  g->SetFixedColsEx(0);
  const std::vector<std::vector<AnsiString>> cells = {
      {"Канал"_a, "05.03.2024", "05.03.2024 12:30:00", "1234,5"},
      {"строка\r\nвторая"_a, "объединено"_a, "", "12:30:00"},
      {"v\vw", "5.3.24", "-0,25", "1.2"},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) g->SetCellEx(c, r, cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  g->MergeCells(1, 1, 2, 1);
  g->SaveToXLS(ours);
  // openpyxl shows the escapes of control characters as they stand in the file.
  EXPECT_EQ(Python(tmp,
                   "import openpyxl, sys\n"
                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                   "print([str(m) for m in ws.merged_cells.ranges])\n"
                   "for row in ws.iter_rows(values_only=True): print(repr(row))\n",
                   {ours}),
            "['B2:C2']\n"
            "('Канал', datetime.datetime(2024, 3, 5, 0, 0), datetime.datetime(2024, 3, 5, 12, 30), 1234.5)\n"
            "('строка_x000D_\\nвторая', 'объединено', None, datetime.time(12, 30))\n"
            "('v_x000B_w', '5.3.24', -0.25, '1.2')\n");
  // And back into a grid: the same texts (the merge comes back as the range's first cell).
  auto h = NewGrid(1, 1);
  h->LoadFromXLS(ours);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(AnsiToUtf8(h->GetCellEx(c, r)), AnsiToUtf8(cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]))
          << c << "," << r;

  const AnsiString theirs = tmp / "их.xlsx"_a;
  Python(tmp,
         "import openpyxl, sys, datetime\n"
         "wb = openpyxl.Workbook(); ws = wb.active\n"
         "ws.append(['Резервуар', 12, 2.5, datetime.date(2024, 3, 5)])\n"
         "ws.append(['a', None, 'слитно', None])\n"
         "ws.merge_cells('C2:D2')\n"
         "wb.save(sys.argv[1])\n",
         {theirs});
  h->LoadFromXLS(theirs);
  EXPECT_EQ(AnsiToUtf8(h->GetCellEx(0, 0)), "Резервуар");
  EXPECT_EQ(h->GetCellEx(1, 0), "12");
  EXPECT_EQ(h->GetCellEx(2, 0), "2,5");
  EXPECT_EQ(h->GetCellEx(3, 0), "05.03.2024");
  EXPECT_EQ(h->GetCellEx(0, 1), "a");
  EXPECT_EQ(AnsiToUtf8(h->GetCellEx(2, 1)), "слитно");

  // Strings as spreadsheet programs store CR and other control characters.
  const AnsiString escaped = tmp / "escaped.xlsx"_a;
  XlsxWithCells(escaped,
                "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>строка 1_x000D_\nстрока 2</t></is></c>"
                "<c r=\"B1\" t=\"inlineStr\"><is><t>v_x000B_w _x005F_x0041_ _x0416_</t></is></c></row>");
  h->LoadFromXLS(escaped);
  EXPECT_EQ(AnsiToUtf8(h->GetCellEx(0, 0)), "строка 1\r\nстрока 2");
  EXPECT_EQ(AnsiToUtf8(h->GetCellEx(1, 0)), "v\vw _x0041_ Ж");
  FormatSettings = saved;
}

// Merged cells go into .docx as spans, read back by python-docx: a cell of a span is the same cell.
TEST(GridFormats, DocxWritesMergedCellsAsSpans) {
  TempFolder tmp;
  const AnsiString name = tmp / "merge.docx"_a;
  auto g = NewGrid(4, 4);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) g->SetCellEx(c, r, IntToStr(c) + IntToStr(r));
  g->MergeCells(1, 0, 2, 1);  // across
  g->MergeCells(0, 1, 1, 3);  // down
  g->MergeCells(2, 2, 2, 2);  // both
  g->SaveToDOC(name);
  const AnsiString script = tmp / "cells.py"_a;
  WriteOs(script,
          "import docx, sys\n"
          "t = docx.Document(sys.argv[1]).tables[0]\n"
          "for r in t.rows:\n"
          "    print(' '.join(c.text + ('=' if i and c._tc is r.cells[i - 1]._tc else '') for i, c in enumerate(r.cells)))\n"
          "print(t.cell(1, 0)._tc is t.cell(3, 0)._tc, len(t.columns))\n");
  int rc = 0;
  const std::string out = ShellOutput("/usr/bin/python3 '" + AnsiToUtf8(script) + "' '" + AnsiToUtf8(name) + "' 2>&1", &rc);
  ASSERT_EQ(rc, 0) << out;
  // Row 0: 10 spans two columns; column 0 from row 1 down is one cell; 22 covers 2 x 2.
  EXPECT_EQ(out,
            "00 10 10= 30\n"
            "01 11 21 31\n"
            "01 12 22 22=\n"
            "01 13 22 22=\n"
            "True 4\n");
}

}  // namespace

// Every file format of the grid side by side: a load that fails leaves the grid exactly as it was
// (cells, counts, widths) and names the file; the cell texts that matter in the field (line breaks
// of every kind, TAB, quotes, Cyrillic) through each format, with what each one keeps; the floating
// footer under CSV inserts and text pastes; merged cells in .docx; fixed-width rows stay one line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempFolder.h"
#include "tests/ShellOutput.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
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
  DeleteFile(file);
  office::TZipWriter z(file, false);
  z.Put("xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  z.Put("xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"s.xml\"/></Relationships>");
  z.Put("xl/s.xml", "<worksheet><sheetData>" + cells + "</sheetData></worksheet>");
  z.Commit();
  return ReadOs(file);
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

// Wrong kind, truncated, empty and oversized files per format. An error must name the file and leave
// the grid as it was; the text formats cannot tell a truncated or foreign file from a short one and
// load what is there (marked `loads`).
TEST(GridFormats, FailedLoadsLeaveTheGridAsItWas) {
  TempFolder tmp;
  // Good files of each kind, to cut short and to pass off as another kind.
  auto source = Table();
  source->SetRowCountEx(5);
  const AnsiString tbl = tmp / "good.tbl"_a, bin = tmp / "good.bin"_a, xlsx = tmp / "good.xlsx"_a;
  source->SaveToFile(tbl);
  source->SaveToBinFile(bin);
  source->SaveToXLS(xlsx);
  const std::string tblBytes = ReadOs(tbl), binBytes = ReadOs(bin), xlsxBytes = ReadOs(xlsx);
  const std::string bigXlsx = XlsxWithCells(tmp / "big.xlsx"_a, "<row r=\"1\"><c r=\"A1\" t=\"str\"><v>x</v></c></row>"
                                                                  "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>");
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
  struct Case {
    const char* name;
    const Load* load;
    std::string bytes;
    const char* error;  // the start of the message before the file's name; null: no error
    bool unchanged = false;  // without an error: nothing changed either
  } cases[] = {
      {"native: a workbook", &native, xlsxBytes, "File contains no data or corrupt file "},
      {"native: a cell stream", &native, binBytes, "File contains no data or corrupt file "},
      {"native: a header alone (truncated)", &native, tblBytes.substr(0, tblBytes.find("\r\n") + 2), nullptr, false},
      {"native: empty", &native, "", nullptr, true},
      {"native: 65,536 x 10,000,000 declared", &native, "65536,10000000\r\n0,0,x\r\n", "File contains no data or corrupt file "},
      {"native: 70,000 columns declared", &native, "70000,1\r\n", "File contains no data or corrupt file "},
      {"native: no rows declared", &native, "4,0\r\n0,0,x\r\n", "File contains no data or corrupt file "},
      {"cell stream: a native file", &binary, tblBytes, "File contains no data or corrupt file "},
      {"cell stream: truncated", &binary, binBytes.substr(0, binBytes.size() * 2 / 3), "File contains no data or corrupt file "},
      {"cell stream: empty", &binary, "", "File contains no data or corrupt file "},
      {"cell stream: 65,536 x 10,000,000 declared", &binary, CellStreamHeader(65536, 10000000),
       "File contains no data or corrupt file "},
      {"CSV: a workbook", &csv, xlsxBytes, nullptr, false},
      {"CSV: truncated", &csv, "a,b\r\nc", nullptr, false},
      {"CSV: empty", &csv, "", nullptr, true},
      {"fixed width: a workbook", &fixed, xlsxBytes, nullptr, false},
      {"fixed width: empty", &fixed, "", nullptr, true},
      {"XML: a native file", &xml, tblBytes, "XMLDOM Parsing error "},
      {"XML: truncated", &xml, "<list><rec><FIELD0>a</FIELD0>", "XMLDOM Parsing error "},
      {"XML: empty", &xml, "", "XMLDOM Parsing error "},
      {"xlsx: a native file", &sheet, tblBytes, "Cannot read file "},
      {"xlsx: truncated", &sheet, xlsxBytes.substr(0, xlsxBytes.size() / 2), "Cannot read file "},
      {"xlsx: empty", &sheet, "", "Cannot read file "},
      {"xlsx: A1 to XFD1048576 used", &sheet, bigXlsx, "Excel worksheet too large: "},
  };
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
    if (c.load != &xml && c.load != &sheet) EXPECT_NE(m.find(AnsiToUtf8(file)), std::string::npos) << m;
    EXPECT_TRUE(Snap(g.get()) == before) << m;
  }
  // A database whose second record cannot be read.
  auto g = Table();
  const TSnapshot before = Snap(g.get());
  BrokenSource broken;
  EXPECT_EQ(Message([&] { g->LoadFromRecordSource(broken); }), "Cannot read file base.mdb: a damaged page");
  EXPECT_TRUE(Snap(g.get()) == before);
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

// A cell text through each format and back: what comes back, by format.
TEST(GridFormats, CellTextsThroughEveryFormat) {
  TempFolder tmp;
  const AnsiString CR = "r\rs", LF = "l\ns", CRLF = "a\r\nb", TAB = "t\tb", QUOTES = "\"q\",\"", CYR = "Ёлка, №5"_a;
  const std::vector<AnsiString> texts = {CR, LF, CRLF, TAB, QUOTES, CYR};
  struct Format {
    const char* name;
    std::function<void(TAdvStringGrid*, const AnsiString&)> save, load;
    std::vector<AnsiString> back;  // per text above
  };
  const std::vector<Format> formats = {
      {"native file", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToFile(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromFile(f); }, {CR, LF, CRLF, TAB, QUOTES, CYR}},
      {"cell stream file", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToBinFile(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromBinFile(f); }, {CR, LF, CRLF, TAB, QUOTES, CYR}},
      // Every line break comes back as CR LF; a TAB is no delimiter of a comma file.
      {"CSV", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToCSV(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromCSV(f); }, {"r\r\ns", "l\r\ns", CRLF, TAB, QUOTES, CYR}},
      // The parser turns a raw LF into LF and keeps the encoded CR.
      {"XML", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToXML(f, "list", "rec", nullptr, true); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXML(f); }, {CR, LF, CRLF, TAB, QUOTES, CYR}},
      // The workbook keeps LFs only.
      {"xlsx", [](TAdvStringGrid* g, const AnsiString& f) { g->SaveToXLS(f); },
       [](TAdvStringGrid* g, const AnsiString& f) { g->LoadFromXLS(f); }, {"rs", LF, "a\nb", TAB, QUOTES, CYR}},
      // One line per row: every line break is a blank.
      {"fixed width",
       [](TAdvStringGrid* g, const AnsiString& f) {
         TIntList w(0, 0);
         for (int c = 0; c < g->ColCount(); ++c) w.Add(12);
         g->SaveToFixed(f, &w);
       },
       [](TAdvStringGrid* g, const AnsiString& f) {
         TIntList p(0, 0);
         for (int c = 0; c <= g->ColCount(); ++c) p.Add(1 + 12 * c);
         g->LoadFromFixed(f, &p, -1, true);
       },
       {"r s", "l s", "a b", TAB, QUOTES, CYR}},
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.name);
    auto g = NewGrid(static_cast<int>(texts.size()), 2);
    g->SetMultilinecells(true);
    g->SetFieldDelimiter(',');
    g->SetFixedRowsEx(0);
    g->SetFixedColsEx(0);
    for (std::size_t i = 0; i < texts.size(); ++i) g->SetCellEx(static_cast<int>(i), 0, texts[i]);
    const AnsiString file = tmp / ("texts."_a + f.name);
    f.save(g.get(), file);
    auto h = NewGrid(static_cast<int>(texts.size()), 2);
    h->SetMultilinecells(true);
    h->SetFixedRowsEx(0);
    h->SetFixedColsEx(0);
    h->SetExportFixedCells(true);
    h->SetFieldDelimiter(',');
    f.load(h.get(), file);
    // XML and the workbook put the first record or row in row 0 too.
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(AnsiToUtf8(h->GetCellEx(static_cast<int>(i), 0)), AnsiToUtf8(f.back[i])) << "text " << i;
  }
  // Fixed width: each row is one line of the file, whatever its cells hold.
  auto g = NewGrid(2, 2);
  g->SetCellEx(0, 0, "a\r\nb\rc\nd");
  g->SetCellEx(1, 1, "e");
  TIntList w(0, 0);
  w.Add(8);
  w.Add(2);
  g->SaveToFixed(tmp / "one.txt"_a, &w);
  EXPECT_EQ(ReadOs(tmp / "one.txt"_a), "a b c d   \r\n        e \r\n");
}

// With the floating footer shown (style fsFixedLastRow) its row stays the last: inserted CSV rows and
// pasted rows go before it and its texts stay with it.
TEST(GridFormats, FloatingFooterKeepsTheLastRowUnderInsertsAndPastes) {
  TempFolder tmp;
  const AnsiString file = tmp / "две.csv"_a;
  WriteOs(file, "x,y\r\nz,w\r\n");
  auto g = NewGrid(2, 4);
  g->SetFixedColsEx(0);
  g->SetCellEx(0, 1, "a");
  g->SetCellEx(0, 3, "Итого"_a);
  g->SetCellEx(1, 3, "99");
  g->GetFloatingFooter()->SetVisible(true);
  g->InsertFromCSV(file);
  ASSERT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->GetCellEx(0, 1), "a");
  EXPECT_EQ(g->GetCellEx(0, 3), "x");
  EXPECT_EQ(g->GetCellEx(1, 4), "w");
  EXPECT_EQ(g->GetCellEx(0, 5), "Итого"_a);
  EXPECT_EQ(g->GetCellEx(1, 5), "99");

  // A paste of three lines from row 4: one row is added before the footer for each line past it.
  g->SetOptions(g->GetOptions() << goEditing);
  EXPECT_EQ(g->PasteText(0, 4, "p\r\nq\r\nr"), 3);
  ASSERT_EQ(g->RowCount(), 8);
  EXPECT_EQ(g->GetCellEx(0, 4), "p");
  EXPECT_EQ(g->GetCellEx(0, 5), "q");
  EXPECT_EQ(g->GetCellEx(0, 6), "r");
  EXPECT_EQ(g->GetCellEx(0, 7), "Итого"_a);
  EXPECT_EQ(g->GetCellEx(1, 7), "99");
  // Without row growth the paste stops before the footer.
  g->GetNavigation()->SetAllowClipboardRowGrow(false);
  g->PasteText(0, 6, "s\r\nt");
  EXPECT_EQ(g->RowCount(), 8);
  EXPECT_EQ(g->GetCellEx(0, 6), "s");
  EXPECT_EQ(g->GetCellEx(0, 7), "Итого"_a);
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

// The grid's clipboard: the copied text of each kind of cell and selection, cut against read-only
// cells, the HTML fragment's offsets, the text paste with growth, quotes and wide fields, the
// private format with its header limits, and every kind of smart fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrUtils.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/drawing/WideText.h"
#include "widgets/gridservices/GridCellStream.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace {

using namespace gridtest;

class GridClipboard : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    saved = FormatSettings;
    FormatSettings = TFormatSettings::Russian();
  }
  void TearDown() override {
    FormatSettings = saved;
    FormsTest::TearDown();
  }
  // The whole block of a clipboard format, zero bytes included.
  static std::string Block(UINT format) {
    std::string s = "<none>";
    OpenClipboard(nullptr);
    if (HANDLE h = GetClipboardData(format)) s.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    CloseClipboard();
    return s;
  }
  static void PutText(const std::string& text) { SetClipboardText(text); }
  static std::unique_ptr<TAdvStringGrid> Editable(int c, int r) {
    auto g = NewGrid(c, r);
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    return g;
  }
  static void Fill(TAdvStringGrid* g, std::vector<std::vector<const char*>> rows, int c0 = 0, int r0 = 0) {
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        g->SetCellEx(c0 + static_cast<int>(c), r0 + static_cast<int>(r), Utf8ToAnsi(rows[r][c]));
  }
  static std::string Column(TAdvStringGrid* g, int c, int r0, int r1) {
    std::string s;
    for (int r = r0; r <= r1; ++r) s += (r > r0 ? "|" : "") + AnsiToUtf8(g->GetCellEx(c, r));
    return s;
  }
  TFormatSettings saved;
};

TEST_F(GridClipboard, CopiedTextOfEachKindOfCellAndSelection) {
  struct Case {
    const char* name;
    std::vector<std::vector<const char*>> cells;  // from (1, 1)
    TGridRect sel;
    std::function<void(TAdvStringGrid*)> setup;
    std::string text;  // the whole block, its zero included
  } cases[] = {
      {"two rows end with CR LF each", {{"A", "B"}, {"C", "D"}}, {1, 1, 2, 2}, nullptr, std::string("A\tB\r\nC\tD\r\n\0", 11)},
      {"one row has no line break", {{"A", "B"}, {"C", "D"}}, {1, 1, 2, 1}, nullptr, std::string("A\tB\0", 4)},
      {"a line break is kept, the cell is quoted", {{"x\r\ny"}}, {1, 1, 1, 1}, nullptr, std::string("\"x\r\ny\"\0", 7)},
      {"quotes inside a quoted cell are doubled", {{"a\"b\r\nc"}}, {1, 1, 1, 1}, nullptr,
       std::string("\"a\"\"b\r\nc\"\0", 10)},
      {"a TAB, a lone CR or a lone LF quotes the cell", {{"t\tb", "r\rs", "l\ns"}}, {1, 1, 3, 1}, nullptr,
       std::string("\"t\tb\"\t\"r\rs\"\t\"l\ns\"\0", 18)},
      {"a quote quotes the cell, a VT does not", {{"q\"", "v\vw"}}, {1, 1, 2, 1}, nullptr,
       std::string("\"q\"\"\"\tv\vw\0", 10)},
      {"tags off strips markup, closed or not", {{"<B>bold</B>", "<B>bold"}}, {1, 1, 2, 1},
       [](TAdvStringGrid* g) { g->GetNavigation()->SetCopyHTMLTagsToClipboard(false); }, std::string("bold\tbold\0", 10)},
      {"tags on keep them", {{"<B>bold</B>"}}, {1, 1, 1, 1}, nullptr, std::string("<B>bold</B>\0", 12)},
      {"Cyrillic stays in the code page", {{"Уровень"}}, {1, 1, 1, 1}, nullptr, Utf8ToAnsi("Уровень") + '\0'},
      {"CSV line breaks with character 11", {{"p\r\nq"}}, {1, 1, 1, 1},
       [](TAdvStringGrid* g) { g->ClipboardCSVLineBreaks = true; g->SetMultilinecells(true); },
       std::string("\"p\vq\"\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = NewGrid(4, 4);
    Fill(g.get(), c.cells, 1, 1);
    if (c.setup) c.setup(g.get());
    g->SetSelectionEx(c.sel);
    g->CopySelectionToClipboard();
    EXPECT_EQ(Block(CF_TEXT), c.text);
    EXPECT_EQ(g->LastClipOperation(), coCopy);
    EXPECT_EQ(g->CopyOrigin(), TPoint(c.sel.Left, c.sel.Top));
  }
}

TEST_F(GridClipboard, DisjunctRowsAndColumnsAndMergedCorners) {
  auto g = NewGrid(3, 7);
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, AnsiString(1, char('a' + c)) + char('0' + r));
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(2, true);
  g->SetRowSelect(5, true);
  g->CopySelectionToClipboard();
  // Save range columns 0..2, only rows 2 and 5.
  EXPECT_EQ(ClipboardText(), "a2\tb2\tc2\r\na5\tb5\tc5\r\n");
  // With the private format on, the selection rectangle goes unfiltered.
  g->GetNavigation()->SetAllowFmtClipboard(true);
  g->SetSelectionEx(TGridRect(1, 3, 2, 3));
  g->CopySelectionToClipboard();
  EXPECT_EQ(ClipboardText(), "b3\tc3");

  auto m = NewGrid(4, 5);
  Fill(m.get(), {{"t", "u"}, {"v", "w"}}, 1, 1);
  m->MergeCells(1, 1, 1, 2);  // (1,1) spans rows 1 and 2
  m->SetSelectionEx(TGridRect(1, 2, 2, 2));
  m->CopySelectionToClipboard();
  EXPECT_EQ(m->Selection(), TGridRect(1, 1, 2, 2));
  EXPECT_EQ(ClipboardText(), "t\tu\r\nv\tw\r\n");
}

TEST_F(GridClipboard, CutLeavesReadOnlyCellsUnlessAlwaysAndClearsSelectedRows) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    auto g = Editable(3, 3);
    Fill(g.get(), {{"a", "b"}, {"c", "d"}}, 1, 1);
    g->SetReadOnly(2, 1, true);
    g->GetNavigation()->SetAllowClipboardAlways(always);
    g->SetSelectionEx(TGridRect(1, 1, 2, 2));
    g->CutSelectionToClipboard();
    EXPECT_EQ(ClipboardText(), "a\tb\r\nc\td\r\n");
    EXPECT_EQ(g->GetCellEx(1, 1), "");
    EXPECT_EQ(g->GetCellEx(2, 1), always ? "" : "b");
    EXPECT_EQ(g->GetCellEx(2, 2), "");
    EXPECT_EQ(g->GetCellEx(0, 0), "");
    EXPECT_EQ(g->LastClipOperation(), coCut);
  }
  // Without editing only AllowClipboardAlways empties cells.
  auto ro = NewGrid(2, 2);
  ro->SetCellEx(1, 1, "keep");
  ro->SetSelectionEx(TGridRect(1, 1, 1, 1));
  ro->CutSelectionToClipboard();
  EXPECT_EQ(ro->GetCellEx(1, 1), "keep");

  auto d = Editable(2, 5);
  Fill(d.get(), {{"r1"}, {"r2"}, {"r3"}}, 1, 1);
  d->GetMouseActions()->SetDisjunctRowSelect(true);
  d->SetRowSelect(2, true);
  d->CutSelectionToClipboard();
  EXPECT_EQ(Column(d.get(), 1, 1, 3), "r1||r3");
}

// Fixed cells are not editable: cut and paste pass them by unless AllowClipboardAlways.
TEST_F(GridClipboard, FixedCellsKeepTheirTextsUnlessAlways) {
  for (bool always : {false, true}) {
    SCOPED_TRACE(always);
    auto g = Editable(3, 3);
    Fill(g.get(), {{"h0", "h1", "h2"}, {"f1", "a", "b"}});
    g->GetNavigation()->SetAllowClipboardAlways(always);
    g->CutToClipboard();  // the save range takes the fixed cells in
    EXPECT_EQ(ClipboardText(), "h0\th1\th2\r\nf1\ta\tb\r\n\t\t\r\n");
    EXPECT_EQ(Column(g.get(), 0, 0, 1), always ? "|" : "h0|f1");
    EXPECT_EQ(Column(g.get(), 1, 0, 1), always ? "|" : "h1|");
    EXPECT_EQ(g->PasteText(0, 0, "x\ty\r\nz\tw"), 4);
    EXPECT_EQ(Column(g.get(), 0, 0, 1), always ? "x|z" : "h0|f1");
    EXPECT_EQ(Column(g.get(), 1, 0, 1), always ? "y|w" : "h1|w");
  }
}

TEST_F(GridClipboard, HtmlFragmentOffsetsCountUtf8BytesAndTextIsTheSameIn8Bit) {
  auto g = NewGrid(2, 2);
  Fill(g.get(), {{"Канал", "a&b"}, {"Уровень", "1"}});
  g->CopyToClipBoardAsHTML();
  const std::string block = Block(RegisterClipboardFormat("HTML Format"));
  auto field = [&](const char* key) {
    const std::size_t at = block.find(key);
    return at == std::string::npos ? -1 : std::stoi(block.substr(at + std::strlen(key), 8));
  };
  const std::string html = AnsiToUtf8(g->SaveToHTMLString());
  EXPECT_EQ(field("StartHTML:"), 97);
  EXPECT_EQ(field("StartFragment:"), 269);
  EXPECT_EQ(field("EndFragment:"), static_cast<int>(html.size()) + 269);
  EXPECT_EQ(field("EndHTML:"), static_cast<int>(html.size()) + 301);
  EXPECT_EQ(static_cast<int>(block.size()), field("EndHTML:"));
  EXPECT_EQ(block.substr(269, html.size()), html);
  EXPECT_NE(html.find("Уровень"), std::string::npos);
  // CF_TEXT: the same fragment in the 8-bit code page.
  EXPECT_EQ(Block(CF_TEXT), Utf8ToAnsi(block) + '\0');
  EXPECT_EQ(winsys::Headless()->OfferedTargets().back(), "text/html");
  EXPECT_EQ(winsys::Headless()->ClipboardHtml(), block.substr(97));
}

TEST_F(GridClipboard, TextPasteFieldsGrowthQuotesAndWideFields) {
  struct Case {
    const char* name;
    std::string text;
    bool grow;
    int count;
    std::vector<std::vector<const char*>> expect;  // rows from (1, 1), "" not checked beyond
    TPoint size;  // grid size afterwards
  } cases[] = {
      {"four fields and the empty last line", "a\tb\r\nc\td\r\n", true, 5, {{"a", "b"}, {"c", "d"}}, {3, 3}},
      {"growth adds exactly the columns and rows needed", "a\tb\tc\r\nd\r\ne", true, 5, {{"a", "b", "c"}, {"d"}, {"e"}}, {4, 4}},
      {"without growth the fields outside are dropped", "a\tb\tc\r\nd\r\ne", false, 5, {{"a", "b"}, {"d"}}, {3, 3}},
      {"a quoted field over lines", "\"x\ny\"\tz", true, 2, {{"x\ny", "z"}}, {3, 3}},
      {"doubled quotes come back single", "\"a\"\"b\nc\"", true, 1, {{"a\"b\nc"}}, {3, 3}},
      {"character 11 stays without ClipboardCSVLineBreaks", "\"p\x0Bq\"", true, 1, {{"p\vq"}}, {3, 3}},
      {"a lone CR ends a line too", "a\rb", true, 2, {{"a"}, {"b"}}, {3, 3}},
      {"a lone LF ends a line too", "a\nb\tc\n", true, 4, {{"a"}, {"b", "c"}}, {3, 3}},
      {"a quoted field holds TAB, CR and LF", "\"t\tb\r\nc\rd\"\tz", true, 2, {{"t\tb\r\nc\rd", "z"}}, {3, 3}},
      {"text after the closing quote stays", "\"a\"b\tc", true, 2, {{"ab", "c"}}, {3, 3}},
      {"a quote that never closes is text", "\"a\tb\r\nc", true, 3, {{"\"a", "b"}, {"c"}}, {3, 3}},
      {"a quote inside a field is text", "5\"\tx", true, 2, {{"5\"", "x"}}, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Editable(3, 3);
    g->GetNavigation()->SetAllowClipboardColGrow(c.grow);
    g->GetNavigation()->SetAllowClipboardRowGrow(c.grow);
    EXPECT_EQ(g->PasteText(1, 1, c.text.c_str()), c.count);
    for (std::size_t r = 0; r < c.expect.size(); ++r)
      for (std::size_t k = 0; k < c.expect[r].size(); ++k)
        EXPECT_EQ(AnsiToUtf8(g->GetCellEx(1 + static_cast<int>(k), 1 + static_cast<int>(r))), c.expect[r][k]);
    EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), c.size);
  }

  // The events: a field starting with "|\\" is a wide cell of those characters (as 8-bit text it
  // would be taken for a wide cell's stored form), offered as Unicode also last in its line; others
  // as 8-bit text; a refused cell keeps its text, a changed value is stored.
  auto g = Editable(4, 3);
  g->SetCellEx(2, 1, "old");
  std::vector<std::u16string> wide;
  g->OnClipboardBeforePasteWideCell = [&](TObject*, int, int, WideString& v, bool&) { wide.push_back(v); };
  g->OnClipboardBeforePasteCell = [&](TObject*, int c, int, AnsiString& v, bool& allow) {
    if (c == 2) allow = false;
    v += "!";
  };
  const std::string w = std::string("|\\") + "\x04\x16\x04\x36";  // the stored form of "Жж": pasted as its bytes
  const std::string text = w + "\tno\tyes\r\nx\t|\\d+|";
  EXPECT_EQ(g->PasteText(1, 1, text.c_str()), 5);
  EXPECT_EQ(wide, (std::vector<std::u16string>{AnsiToWide(w), u"|\\d+|"}));
  EXPECT_EQ(g->GetWideCells(1, 1), AnsiToWide(w));
  EXPECT_EQ(g->GetCellEx(2, 1), "old");
  EXPECT_EQ(g->GetCellEx(3, 1), "yes!");
  EXPECT_EQ(g->GetWideCells(2, 2), u"|\\d+|");

  // Read-only cells and a grid without editing take nothing.
  auto ro = NewGrid(3, 3);
  EXPECT_EQ(ro->PasteText(1, 1, "a"), 0);
  EXPECT_EQ(ro->GetCellEx(1, 1), "");
  ro->GetNavigation()->SetAllowClipboardAlways(true);
  EXPECT_EQ(ro->PasteText(1, 1, "a"), 1);
  EXPECT_EQ(ro->GetCellEx(1, 1), "a");
}

// Text another program offers as UTF-8: where it holds a character Windows-1251 lacks, each field
// with such a character is stored as a wide cell (as a workbook load stores it, and offered to
// OnClipboardBeforePasteWideCell), the others as 8-bit text; a text the code page holds pastes 8-bit.
TEST_F(GridClipboard, AnotherProgramsUnicodeTextPastesWideCellsWhereTheCodePageLacksACharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    int count;
    std::vector<std::vector<const char*>> cells;  // from (1, 1), UTF-8
    std::vector<TPoint> wide;                     // the cells stored wide
  } cases[] = {
      {"one field", "Tank 中文 Жук 😀", 1, {{"Tank 中文 Жук 😀"}}, {{1, 1}}},
      {"wide and 8-bit fields over two lines", "中\tЖук\tplain\nV, m³\t7\n", 6, {{"中", "Жук", "plain"}, {"V, m³", "7"}},
       {{1, 1}, {1, 2}}},
      {"a quoted field over lines", "\"a\n😀\"\tb", 2, {{"a\r\n😀", "b"}}, {{1, 1}}},
      {"the code page holds it all", "Жук\t№ 5\r\n", 3, {{"Жук", "№ 5"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winsys::Headless()->SetForeignClipboard(c.utf8);
    auto g = Editable(4, 3);
    std::vector<TPoint> offered;
    g->OnClipboardBeforePasteWideCell = [&](TObject*, int col, int row, WideString&, bool&) { offered.emplace_back(col, row); };
    EXPECT_EQ(g->PasteFunc(1, 1), c.count);
    for (std::size_t r = 0; r < c.cells.size(); ++r)
      for (std::size_t k = 0; k < c.cells[r].size(); ++k) {
        const TPoint at(1 + static_cast<int>(k), 1 + static_cast<int>(r));
        const AnsiString cell = g->GetCellEx(at.x, at.y);
        EXPECT_EQ(office::CellTextToUtf8(cell), c.cells[r][k]) << at.x << "," << at.y;
        EXPECT_EQ(IsEncodedWideStr(cell), std::find(c.wide.begin(), c.wide.end(), at) != c.wide.end()) << at.x << "," << at.y;
      }
    EXPECT_EQ(offered, c.wide);
  }
}

// Texts that start with "|\" (a pattern, a path) paste as their characters (wide cells of them),
// whichever text target another program offers them under, and through our own copy and paste:
// the copy writes the characters (CF_TEXT and the UTF-8 other programs read), not the stored bytes.
TEST_F(GridClipboard, TextsStartingWithTheWideMarkerPasteAsTheirCharacters) {
  const std::string text = "|\\0041\t|\\d+|\n|\\Users\\Ivan\t|\\\n";
  const std::vector<std::u16string> want = {u"|\\0041", u"|\\d+|", u"|\\Users\\Ivan", u"|\\"};
  auto expect = [&](TAdvStringGrid* g) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GetCellEx(1 + i % 2, 1 + i / 2), EncodeWideStr(want[static_cast<std::size_t>(i)])) << i;
  };
  for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"}) {
    SCOPED_TRACE(target);
    winsys::Headless()->SetForeignClipboard(winsys::TransferData{{{target, text}}});
    auto g = Editable(4, 4);
    EXPECT_EQ(g->PasteFunc(1, 1), 5);
    expect(g.get());
  }
  auto g = Editable(4, 4);
  for (int i = 0; i < 4; ++i) g->SetCellEx(1 + i % 2, 1 + i / 2, EncodeWideStr(want[static_cast<std::size_t>(i)]));
  g->SetSelection(TGridRect{1, 1, 2, 2});
  g->CopySelectionToClipboard();
  EXPECT_EQ(Block(CF_TEXT), StringReplace(text, "\n", "\r\n", TReplaceFlags{rfReplaceAll}) + '\0');
  EXPECT_EQ(winsys::Headless()->OfferedClipboard("UTF8_STRING"), text);
  auto h = Editable(4, 4);
  h->PasteFunc(1, 1);
  expect(h.get());
}

// Another program copied an empty text after our copy: the clipboard is that program's and holds
// nothing, so a paste (into a selection, with smart fill too) changes no cell.
TEST_F(GridClipboard, APasteAfterAnotherProgramCopiedAnEmptyTextGivesNothing) {
  auto g = Editable(4, 4);
  g->GetNavigation()->SetAllowFmtClipboard(true);
  g->GetNavigation()->SetAllowSmartClipboard(true);
  g->SetCellEx(1, 1, "ours");
  g->SetSelection(TGridRect{1, 1, 1, 1});
  g->CopySelectionToClipboard();
  winsys::Headless()->SetForeignClipboard("");
  g->SetSelection(TGridRect{2, 1, 3, 2});
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->PasteFunc(2, 3), 0);
  for (int c = 2; c <= 3; ++c)
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(g->GetCellEx(c, r), "") << c << "," << r;
}

// Another program took the clipboard after our copy and stopped answering (before its targets,
// before its text, or before its rich text): a paste says so and changes no cell, in every paste
// road; an edit's paste beeps and changes nothing. Once it answers, its text is pasted.
TEST_F(GridClipboard, APasteFromAProgramThatStoppedAnsweringFailsAloudAndChangesNothing) {
  auto* desk = winsys::Headless();
  auto g = Editable(4, 4);
  g->GetNavigation()->SetAllowFmtClipboard(true);
  g->GetNavigation()->SetAllowRTFClipboard(true);
  g->GetNavigation()->SetAllowSmartClipboard(true);
  g->SetCellEx(1, 1, "ours");
  g->SetSelection(TGridRect{1, 1, 1, 1});
  g->CopySelectionToClipboard();
  TEdit edit(nullptr);
  for (int answers : {0, 1, 2}) {
    SCOPED_TRACE(answers);
    desk->SetForeignClipboard(winsys::TransferData{{{"UTF8_STRING", "theirs\tx"}, {"text/rtf", "{\\rtf1 x}"}}});
    desk->StopForeignOwnerAfter(answers);
    g->SetSelection(TGridRect{2, 1, 3, 2});
    try {
      g->PasteSelectionFromClipboard();
      ADD_FAILURE() << "the paste said nothing";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Cannot read the clipboard: the program holding it does not answer");
    }
    winsys::CurrentBackend().Pump(0, {});
    EXPECT_THROW(g->PasteFromClipboard(), Exception);
    winsys::CurrentBackend().Pump(0, {});
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) EXPECT_EQ(g->GetCellEx(c, r), c == 1 && r == 1 ? "ours" : "") << c << "," << r;
    const int beeps = desk->Beeps();
    edit.PasteFromClipboard();
    EXPECT_EQ(edit.GetText(), "");
    EXPECT_EQ(desk->Beeps(), beeps + 1);
    winsys::CurrentBackend().Pump(0, {});
  }
  desk->SetForeignClipboard("theirs");
  g->GetNavigation()->SetAllowRTFClipboard(false);
  EXPECT_EQ(g->PasteFunc(2, 1), 1);
  EXPECT_EQ(g->GetCellEx(2, 1), "theirs");
}

TEST_F(GridClipboard, PasteSizeCountsFieldsAndNonEmptyLines) {
  struct Case {
    const char* text;
    TPoint size;
  } cases[] = {{"a\tb\r\nc\r\n", {2, 1}}, {"a", {1, 0}}, {"a\tb\tc", {3, 0}}, {"\r\n\r\nx\ty\r\n", {2, 0}}, {"", {1, -1}}};
  auto g = NewGrid(2, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(g->PasteSize(c.text), c.size);
  }
}

TEST_F(GridClipboard, PrivateFormatRoundTripGrowthAndOversizedHeaderRefused) {
  auto from = Editable(3, 3);
  Fill(from.get(), {{"a", "b"}, {"c", "d"}}, 1, 1);
  from->SetColors(2, 2, clRed);
  from->GetNavigation()->SetAllowFmtClipboard(true);
  from->SetSelectionEx(TGridRect(1, 1, 2, 2));
  from->CopySelectionToClipboard();

  auto to = Editable(2, 2);
  to->GetNavigation()->SetAllowFmtClipboard(true);
  EXPECT_EQ(to->PasteFunc(1, 1), 4);
  EXPECT_EQ(TPoint(to->ColCount(), to->RowCount()), TPoint(3, 3));
  EXPECT_EQ(to->GetCellEx(1, 1), "a");
  EXPECT_EQ(to->GetCellEx(2, 2), "d");
  EXPECT_EQ(to->GetColors(2, 2), clRed);

  // Without the private format the text is pasted.
  auto plain = Editable(4, 4);
  EXPECT_EQ(plain->PasteFunc(1, 1), 5);
  EXPECT_EQ(plain->GetCellEx(2, 2), "d");

  // A header asking for more than 65,536 columns is refused before the grid grows.
  TAdvStringGrid* g = to.get();
  {
    TGridPropIO big(nullptr);
    big.SetColCount(70000);
    big.SetRowCount(2);
    TMemoryStream hs;
    WriteComponent(&hs, &big);
    std::string forged(static_cast<const char*>(hs.Memory()), static_cast<std::size_t>(hs.Size()));
    OpenClipboard(nullptr);
    EmptyClipboard();
    HANDLE h = GlobalAlloc(GHND, forged.size());
    std::memcpy(GlobalLock(h), forged.data(), forged.size());
    SetClipboardData(RegisterClipboardFormat("TAdvStringGrid Cells"), h);
    CloseClipboard();
  }
  EXPECT_THROW(g->PasteFunc(0, 0), EAdvGridError);
  EXPECT_EQ(TPoint(g->ColCount(), g->RowCount()), TPoint(3, 3));
}

// A selection reaching past the cell format's row and column indices (0 to 65,535) is copied as
// text alone, without an error; up to the last index the cell format goes along. The text pastes
// whole into another grid.
TEST_F(GridClipboard, ACopyPastTheCellFormatsRangeGoesAsTextAlone) {
  const UINT cells = RegisterClipboardFormat("TAdvStringGrid Cells");
  auto g = NewGrid(3, 65538);
  g->GetNavigation()->SetAllowFmtClipboard(true);
  for (int r = 1; r < 65538; ++r) g->SetCellEx(1, r, IntToStr(r));
  g->SetCellEx(2, 65536, "last");
  struct Case {
    int bottom;
    bool format;
  } cases[] = {{65535, true}, {65536, false}, {65537, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom);
    g->SetSelectionEx(TGridRect(1, 1, 2, c.bottom));
    EXPECT_EQ(Message([&] { g->CopySelectionToClipboard(); }), "no error");
    EXPECT_EQ(Block(cells) != "<none>", c.format);
    const std::string text = Block(CF_TEXT);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.bottom);
    EXPECT_TRUE(text.starts_with("1\t\r\n2\t\r\n")) << text.substr(0, 20);
  }
  // The text of 65,537 rows pastes whole.
  auto to = Editable(2, 2);
  to->GetNavigation()->SetAllowFmtClipboard(true);
  EXPECT_EQ(to->PasteFunc(1, 1), 2 * 65537 + 1);
  EXPECT_EQ(TPoint(to->ColCount(), to->RowCount()), TPoint(3, 65538));
  EXPECT_EQ(to->GetCellEx(1, 65536), "65536");
  EXPECT_EQ(to->GetCellEx(2, 65536), "last");
}

TEST_F(GridClipboard, SmartFillOfEachKind) {
  struct Case {
    const char* name;
    std::function<void(TAdvStringGrid*)> copy;  // puts the clipboard
    TGridRect sel;
    std::string column;  // column 1, rows 1..6 after the paste
    int events;          // OnClipboardBeforePasteCell calls (-1: not checked)
  } cases[] = {
      {"one value into five cells", [](TAdvStringGrid*) { SetClipboardText("7"); }, {1, 1, 1, 5}, "7|7|7|7|7|", 4},
      {"1 and 3 copied from the grid",
       [](TAdvStringGrid* g) {
         g->SetCellEx(1, 1, "1");
         g->SetCellEx(1, 2, "3");
         g->SetSelectionEx(TGridRect(1, 1, 1, 2));
         g->CopySelectionToClipboard();
       },
       {1, 1, 1, 6}, "1|3|5|7|9|11", -1},
      {"dates a month apart", [](TAdvStringGrid*) { SetClipboardText("15.11.2024\r\n15.12.2024\r\n"); }, {1, 1, 1, 4},
       "15.11.2024|15.12.2024|15.01.2025|15.02.2025|", -1},
      {"dates three days apart", [](TAdvStringGrid*) { SetClipboardText("30.12.2023\r\n02.01.2024\r\n"); }, {1, 1, 1, 4},
       "30.12.2023|02.01.2024|05.01.2024|08.01.2024|", -1},
      {"a float series", [](TAdvStringGrid*) { SetClipboardText("1,5\r\n2\r\n"); }, {1, 1, 1, 4}, "1,50|2,00|2,50|3,00|", -1},
      {"a block repeats", [](TAdvStringGrid*) { SetClipboardText("x\r\ny\r\n"); }, {1, 1, 1, 6}, "x|y|x|y|x|y", -1},
      {"a series stops at what is no number", [](TAdvStringGrid*) { SetClipboardText("1,5\r\nz\r\n"); }, {1, 1, 1, 4},
       "1,5|z|||", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = Editable(3, 7);
    g->GetNavigation()->SetAllowSmartClipboard(true);
    c.copy(g.get());
    int events = 0;
    // The paste's own cell (1, 1) is offered by the paste, not by the fill.
    g->OnClipboardBeforePasteCell = [&](TObject*, int col, int row, AnsiString&, bool&) { events += col != 1 || row != 1; };
    g->SetSelectionEx(c.sel);
    g->PasteSelectionFromClipboard();
    EXPECT_EQ(Column(g.get(), 1, 1, 6).substr(0, c.column.size()), c.column);
    if (c.events >= 0) { EXPECT_EQ(events, c.events); }
  }
  // Along a row: 10 and 20 give 30, 40.
  auto g = Editable(6, 2);
  g->GetNavigation()->SetAllowSmartClipboard(true);
  SetClipboardText("10\t20");
  g->SetSelectionEx(TGridRect(1, 1, 4, 1));
  g->PasteSelectionFromClipboard();
  EXPECT_EQ(g->GetCellEx(3, 1), "30");
  EXPECT_EQ(g->GetCellEx(4, 1), "40");
}

}  // namespace

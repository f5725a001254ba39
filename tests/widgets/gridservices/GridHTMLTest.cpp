// HTML export: golden files of the plain and XHTML forms with Cyrillic cells in their declared
// encodings, shared style classes, spans, links, escapes, widths, header and footer files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ShellOpen.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TempFolder.h"
#include "tests/platform/forms/FormsFixture.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"

namespace {

using namespace gridtest;

class HTMLExport : public FormsTest {};

// A 3 x 3 grid: a header row, a right-aligned bold cell, a merged pair, Cyrillic, an empty cell.
std::unique_ptr<TAdvStringGrid> HtmlGrid() {
  auto g = NewGrid(3, 3);
  const char* cells[3][3] = {{"Канал", "Уровень", ""}, {"1", "a<b", "x\r\ny"}, {"Итог", "", "7"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->SetCellEx(c, r, Utf8ToAnsi(cells[r][c]));
  g->SetAlignments(2, 2, taRightJustify);
  g->SetFontStyles(2, 2, TFontStyles{fsBold});
  g->MergeCells(0, 2, 2, 1);
  return g;
}

TEST_F(HTMLExport, GoldenPlainAndXhtmlFilesInTheirDeclaredEncodings) {
  TempFolder tmp;
  auto g = HtmlGrid();
  const std::string style =
      "<style>\r\n"
      ".c0 {background-color: #F0F0F0;color: #000000;font-size:8pt;font-weight: bold;font-family: Tahoma;"
      "vertical-align: top}\r\n"
      ".c1 {background-color: #FFFFFF;color: #000000;font-size:8pt;font-family: MS Sans Serif;vertical-align: top}\r\n"
      ".c2 {background-color: #FFFFFF;color: #000000;font-size:8pt;font-weight: bold;font-family: MS Sans Serif;"
      "text-align: right;vertical-align: top}\r\n"
      "</style>\r\n";
  const std::string table =
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\r\n"
      "<tr><td class=\"c0\">Канал</td><td class=\"c0\">Уровень</td><td class=\"c0\"><br></td></tr>\r\n"
      // "a<b" as it stands would run on into the cell's end tag: it goes escaped.
      "<tr><td class=\"c0\">1</td><td class=\"c1\">a&lt;b</td><td class=\"c1\">x<br>\ny</td></tr>\r\n"
      "<tr><td class=\"c0\" colspan=\"2\">Итог</td><td class=\"c2\">7</td></tr>\r\n"
      "</table>\r\n";
  g->SaveToHTML(tmp / "plain.html"_a);
  EXPECT_EQ(ReadOs(tmp / "plain.html"_a), Utf8ToAnsi("<meta charset=\"windows-1251\">\r\n" + style + table));
  EXPECT_EQ(g->SaveToHTMLString() + "\r\n", Utf8ToAnsi(style + table));

  g->GetHTMLSettings()->SetXHTML(true);
  g->SaveToHTML(tmp / "x.html"_a);
  std::string xtable = table;
  xtable.replace(xtable.find("x<br>"), 5, "x<br/>");
  // An empty header cell is well-formed too.
  xtable.replace(xtable.find("<br>"), 4, "<br/>");
  EXPECT_EQ(ReadOs(tmp / "x.html"_a),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
            "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\r\n" +
                style + xtable + "</html>\r\n");

  // Appending adds the table again; a file that cannot be made is refused by name.
  g->AppendToHTML(tmp / "x.html"_a);
  EXPECT_EQ(ReadOs(tmp / "x.html"_a).find("<?xml", 10), ReadOs(tmp / "x.html"_a).size() / 2);
  try {
    g->SaveToHTML(tmp / "нет/x.html"_a);
    ADD_FAILURE() << "no error";
  } catch (const EAdvGridError& e) {
    EXPECT_EQ(e.Message(), "Cannot Create file " + (tmp / "нет/x.html"_a));
  }
}

TEST_F(HTMLExport, CellElementsSpansLinksEscapesAndWidths) {
  struct Case {
    const char* name;
    std::function<void(TAdvStringGrid*)> setup;
    const char* contains;  // in the 8-bit text, as UTF-8
    const char* absent;
  } cases[] = {
      {"a 2 x 3 merge once with both spans", [](TAdvStringGrid* g) { g->MergeCells(1, 1, 2, 3); },
       "colspan=\"2\" rowspan=\"3\">b1</td></tr>\r\n<tr><td class=\"c0\">a2</td></tr>", "b2"},
      {"a link's label drops the scheme", [](TAdvStringGrid* g) { g->SetURLShow(true); g->SetCellEx(1, 1, "http://x.ru/?a=1&b=\"2\""); },
       "<a href=\"http://x.ru/?a=1&amp;b=&quot;2&quot;\">x.ru/?a=1&b=\"2\"</a>", nullptr},
      {"URLFull keeps it", [](TAdvStringGrid* g) { g->SetURLShow(true); g->SetURLFull(true); g->SetCellEx(1, 1, "mailto:a@b"); },
       "<a href=\"mailto:a@b\">mailto:a@b</a>", nullptr},
      {"a text with markup is no link", [](TAdvStringGrid* g) { g->SetURLShow(true); g->SetCellEx(1, 1, "<b>http://x</b>"); },
       "\"c1\"><b>http://x</b></td>", "href"},
      {"special characters and blanks in normal rows only",
       [](TAdvStringGrid* g) {
         g->GetHTMLSettings()->SetConvertSpecialChars(true);
         g->GetHTMLSettings()->SetNonBreakingText(true);
         g->SetCellEx(0, 0, "<h> h");
         g->SetCellEx(1, 1, "a&\"<> b");
       },
       "a&amp;&quot;&lt;&gt;&nbsp;b", "&lt;h&gt;"},
      {"widths from the first normal column without a header row",
       [](TAdvStringGrid* g) {
         g->SetExportFixedCells(false);
         g->GetHTMLSettings()->ColWidths()->Add(30);
         g->GetHTMLSettings()->ColWidths()->Add(40);
       },
       "<tr><td class=\"c0\" width=30>b1</td><td class=\"c0\" width=40>c1</td></tr>", "a0"},
      {"a blank text is an empty cell", [](TAdvStringGrid* g) { g->SetCellEx(1, 1, "   "); }, "<td class=\"c1\"><br></td>", nullptr},
      {"bands as painted",
       [](TAdvStringGrid* g) {
         g->GetBands()->SetPrimaryColor(clYellow);
         g->GetBands()->SetActive(true);
       },
       "{background-color: #FFFF00;", nullptr},
      {"the colour hook as painted",
       [](TAdvStringGrid* g) {
         g->OnGetCellColor = [](TObject*, int r, int c, TGridDrawState, TBrush* b, TFont* f) {
           if (c == 2 && r == 3) {
             b->SetColor(clRed);
             f->SetColor(clWhite);
           }
         };
       },
       "{background-color: #FF0000;color: #FFFFFF;", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = NewGrid(3, 4);
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 3; ++k) g->SetCellEx(k, r, AnsiString(1, char('a' + k)) + char('0' + r));
    c.setup(g.get());
    const std::string html = AnsiToUtf8(g->SaveToHTMLString());
    EXPECT_NE(html.find(c.contains), std::string::npos) << html;
    if (c.absent) { EXPECT_EQ(html.find(c.absent), std::string::npos) << html; }
  }
}

// The cell texts of an HTML file row by row as other programs read them, each as hexadecimal UTF-8
// ("|" between cells), comments left out: lxml's XML parser for XHTML (a file it refuses gives
// "refused"), html5lib for HTML in its declared Windows-1251.
std::string ReadersCells(const TempFolder& tmp, const AnsiString& File, bool Xhtml) {
  return Python(tmp,
                "import sys, html5lib\n"
                "from lxml import etree\n"
                "data = open(sys.argv[1], 'rb').read()\n"
                "if sys.argv[2] == 'x':\n"
                "    try: root = etree.fromstring(data)\n"
                "    except etree.XMLSyntaxError: print('refused'); sys.exit()\n"
                "    ns = '{http://www.w3.org/1999/xhtml}'\n"
                "else:\n"
                "    root = html5lib.parse(data.decode('cp1251'), treebuilder='lxml', namespaceHTMLElements=False).getroot()\n"
                "    ns = ''\n"
                "etree.strip_tags(root, etree.Comment)\n"
                "for tr in root.iter(ns + 'tr'):\n"
                "    print('|'.join(''.join(td.itertext()).encode().hex() for td in tr.iter(ns + 'td')))\n",
                {File, Xhtml ? "x" : "h"});
}

// Header cells go as they stand, markup and all, but only where that markup stays in its cell: in
// XHTML every cell is well-formed (lxml reads the file; one that is not, as it stands, goes escaped),
// in HTML a text whose tags would close its cell, row or table, or run on into the cell's end, goes
// escaped. So do body cells with ConvertSpecialChars off. golden/xhtml-header-amp.html is what was
// written before for a header "R&D": lxml refused it.
TEST_F(HTMLExport, HeaderMarkupStaysInItsCellAndXhtmlIsWellFormed) {
  TempFolder tmp;
  auto fault = NewGrid(2, 2);
  fault->SetCellEx(0, 0, "R&D");
  fault->SetCellEx(1, 0, "T, °C < 50"_a);
  fault->SetCellEx(1, 1, "12");
  fault->GetHTMLSettings()->SetXHTML(true);
  fault->GetHTMLSettings()->SetConvertSpecialChars(true);
  fault->SaveToHTML(tmp / "amp.html");
  const std::string before = Golden("xhtml-header-amp.html");
  std::string now = StringReplace(before, ">R&D<", ">R&amp;D<", TReplaceFlags{});
  now = StringReplace(now, "°C < 50", "°C &lt; 50", TReplaceFlags{});
  now = StringReplace(now, "lang=\"en\">\r\n",
                      "lang=\"en\">\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\r\n",
                      TReplaceFlags{});
  EXPECT_EQ(ReadOs(tmp / "amp.html"), now);
  WriteOs(tmp / "before.html", before);
  EXPECT_EQ(ReadersCells(tmp, tmp / "before.html", true), "refused\n");
  EXPECT_EQ(ReadersCells(tmp, tmp / "amp.html", true), HexRows({{"R&D", "T, °C < 50"}, {"", "12"}}));

  const std::vector<const char*> header = {"R&D", "<b>bold</b>", "a</td>b", "x<br>y", "c<!--d", "<TR>z", "q<i", "", "<x:b>n</x:b>"};
  const std::vector<const char*> body = {"12", "<i>it</i>", "e</tr>f", "p&q", "k<!--n-->m", "u<script>v", "w>1", "&nbsp;", "<y:i>m</y:i>"};
  struct Case {
    bool xhtml, convert;
    std::vector<const char*> header, body;  // as the reader gives the cells
  } cases[] = {
      {true, true, {"R&D", "bold", "a</td>b", "x<br>y", "c<!--d", "<TR>z", "q<i", "", "<x:b>n</x:b>"},
       {"12", "<i>it</i>", "e</tr>f", "p&q", "k<!--n-->m", "u<script>v", "w>1", "&nbsp;", "<y:i>m</y:i>"}},
      {true, false, {"R&D", "bold", "a</td>b", "x<br>y", "c<!--d", "<TR>z", "q<i", "", "<x:b>n</x:b>"},
       {"12", "it", "e</tr>f", "p&q", "km", "u<script>v", "w>1", "&nbsp;", "<y:i>m</y:i>"}},
      {false, true, {"R&D", "bold", "a</td>b", "xy", "c<!--d", "<TR>z", "q<i", "", "<x:b>n</x:b>"},
       {"12", "<i>it</i>", "e</tr>f", "p&q", "k<!--n-->m", "u<script>v", "w>1", "&nbsp;", "<y:i>m</y:i>"}},
      {false, false, {"R&D", "bold", "a</td>b", "xy", "c<!--d", "<TR>z", "q<i", "", "<x:b>n</x:b>"},
       {"12", "it", "e</tr>f", "p&q", "km", "u<script>v", "w>1", "\xC2\xA0", "<y:i>m</y:i>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xhtml ? "XHTML" : "HTML") + (c.convert ? ", ConvertSpecialChars" : ""));
    auto g = NewGrid(static_cast<int>(header.size()), 2);
    g->SetFixedColsEx(0);
    for (std::size_t k = 0; k < header.size(); ++k) {
      g->SetCellEx(static_cast<int>(k), 0, header[k]);
      g->SetCellEx(static_cast<int>(k), 1, body[k]);
    }
    g->GetHTMLSettings()->SetXHTML(c.xhtml);
    g->GetHTMLSettings()->SetConvertSpecialChars(c.convert);
    const AnsiString file = tmp / "cells.html";
    g->SaveToHTML(file);
    EXPECT_EQ(ReadersCells(tmp, file, c.xhtml), HexRows({{c.header.begin(), c.header.end()}, {c.body.begin(), c.body.end()}}));
  }
}

// Characters HTML forbids are dropped, from wide cells too: the C1 controls, which a reference would
// make signs of Windows-1252 ("&#133;" reads as "…"), and in XHTML a non-breaking blank is a
// character reference XML knows.
TEST_F(HTMLExport, ControlCharactersAreDroppedAndXhtmlBlanksAreReferences) {
  TempFolder tmp;
  auto g = NewGrid(2, 2);
  g->SetFixedColsEx(0);
  g->SetWideCells(0, 1, u"a\u0085b\u0098c\u009Fd Ω");
  g->SetCellEx(1, 1, "e f");
  g->GetHTMLSettings()->SetNonBreakingText(true);
  const std::string expected = HexRows({{"", ""}, {"abcd\xC2\xA0Ω", "e\xC2\xA0" "f"}});
  for (bool xhtml : {false, true}) {
    SCOPED_TRACE(xhtml ? "XHTML" : "HTML");
    g->GetHTMLSettings()->SetXHTML(xhtml);
    const AnsiString file = tmp / "c1.html";
    g->SaveToHTML(file);
    EXPECT_EQ(ReadOs(file).find("&#133;"), std::string::npos);
    EXPECT_EQ(ReadersCells(tmp, file, xhtml), expected);
  }
}

// A link's label is the first 255 characters after the scheme: cut between characters, never inside
// one of UTF-8, a reference or a line break's tag, so XHTML stays well-formed.
TEST_F(HTMLExport, ALinksLabelIsCutBetweenCharacters) {
  TempFolder tmp;
  auto g = NewGrid(1, 2);
  g->SetFixedColsEx(0);
  std::string cyrillic;
  for (int i = 0; i < 200; ++i) cyrillic += "жы";
  g->SetCellEx(0, 1, Utf8ToAnsi("http://x/" + cyrillic));
  g->SetURLShow(true);
  g->GetHTMLSettings()->SetXHTML(true);
  g->GetHTMLSettings()->SetConvertSpecialChars(true);
  const AnsiString file = tmp / "link.html";
  g->SaveToHTML(file);
  EXPECT_EQ(ReadersCells(tmp, file, true), HexRows({{""}, {"x/" + cyrillic.substr(0, 253 * 2)}}));
  // Escaped ampersands count as the characters they stand for.
  g->SetCellEx(0, 1, "http://x/" + std::string(300, '&'));
  g->SaveToHTML(file);
  EXPECT_EQ(ReadersCells(tmp, file, true), HexRows({{""}, {"x/" + std::string(253, '&')}}));
  // And a line break's "<br/>" as one.
  std::string lines, shown;
  for (int i = 0; i < 200; ++i) lines += "a\r\n";
  for (int i = 0; i < 84; ++i) shown += "a\n";
  g->SetCellEx(0, 1, "http://x/" + lines);
  g->SaveToHTML(file);
  EXPECT_EQ(ReadersCells(tmp, file, true), HexRows({{""}, {"x/" + shown + "a"}}));
}

// A journal as the console's users keep one: Russian headers and names, units and signs ("°C", "±",
// "«»", "№", the code "Т°"), and "м³", which Windows-1251 lacks (a wide cell).
std::unique_ptr<TAdvStringGrid> JournalGrid(std::vector<std::vector<std::string>>& cells) {
  cells = {{"Дата", "Резервуар", "Продукт", "Уровень, мм", "Т, °C", "Плотность, кг/м³", "Масса, т", "Код"},
           {"01.12.2026", "Резервуар №3", "ДТ-Л-К5", "5000", "-12,0", "820,0", "3000,000", "Т°"},
           {"02.12.2026", "РВС-5000 №2", "АИ-95-К5", "5037", "12,7 ± 0,5", "822,3", "3041,123", "«Норма»"},
           {"03.12.2026", "РГС-75 №11", "ТС-1", "74", "0,4", "784,6", "5,246", "В±"}};
  auto g = NewGrid(8, 4);
  g->SetFixedColsEx(0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 8; ++c) g->SetCellEx(c, r, Utf8ToAnsi(cells[r][c]));
  g->SetWideCells(5, 0, Utf8ToWide(cells[0][5]));
  return g;
}

// Our files opened as .html by programs that find the encoding themselves, from the bytes alone:
// html5lib, lxml's HTML parser and Chromium read every cell right, in both forms, also with a header
// file of 2 KB before the declarations. Chromium's DOM is committed (golden/xhtml-journal.html is
// what we write, golden/xhtml-journal.chromium.html what Chromium made of it: ChromiumDump.sh).
TEST_F(HTMLExport, ParsersThatFindTheEncodingThemselvesReadOurFilesWhole) {
  TempFolder tmp;
  std::vector<std::vector<std::string>> cells;
  auto g = JournalGrid(cells);
  const std::string expected = HexRows(cells);
  const std::string script =
      "import sys, warnings, html5lib\n"
      "from lxml import html\n"
      "warnings.simplefilter('ignore')  # html5lib's notes on XHTML's xml:lang\n"
      "data = open(sys.argv[1], 'rb').read()\n"
      "if sys.argv[2] == 'html5lib':\n"
      "    root = html5lib.parse(data, treebuilder='lxml', namespaceHTMLElements=False).getroot()\n"
      "elif sys.argv[2] == 'lxml':\n"
      "    root = html.document_fromstring(data)\n"
      "else:\n"
      "    root = html.document_fromstring(data.decode('utf-8'))\n"
      "for tr in root.iter('tr'):\n"
      "    print('|'.join(''.join(td.itertext()).encode().hex() for td in tr.iter('td')))\n";
  WriteOs(tmp / "head.txt"_a, "<!-- " + std::string(2048, 'x') + " -->");
  for (bool xhtml : {false, true})
    for (bool headerFile : {false, true}) {
      SCOPED_TRACE(std::string(xhtml ? "XHTML" : "HTML") + (headerFile ? " after a header file" : ""));
      g->GetHTMLSettings()->SetXHTML(xhtml);
      g->GetHTMLSettings()->SetHeaderFile(headerFile ? tmp / "head.txt"_a : AnsiString());
      const AnsiString file = tmp / "journal.html";
      g->SaveToHTML(file);
      for (const char* reader : {"html5lib", "lxml"}) EXPECT_EQ(Python(tmp, script, {file, reader}), expected) << reader;
    }
  g->GetHTMLSettings()->SetHeaderFile("");
  g->GetHTMLSettings()->SetXHTML(true);
  g->SaveToHTML(tmp / "journal.html"_a);
  const std::string ours = ReadOs(tmp / "journal.html"_a);
  if (ours != Golden("xhtml-journal.html")) {
    const char* build = std::getenv("RK4T_BUILD_DIR");
    const std::string now = std::string(build ? build : ".") + "/xhtml-journal.html";
    WriteOs(now, ours);
    ADD_FAILURE() << "our XHTML journal is no longer golden/xhtml-journal.html: " << now
                  << " is what we write now; put it there and run ChromiumDump.sh";
  }
  const AnsiString dump = SourcePath("tests/widgets/gridservices/golden/xhtml-journal.chromium.html").string();
  EXPECT_EQ(Python(tmp, script, {dump, "dom"}), expected) << "Chromium";
}

TEST_F(HTMLExport, WideCellsHeaderFooterFilesAndPreview) {
  TempFolder tmp;
  auto g = NewGrid(2, 2);
  g->SetWideCells(1, 1, u"Ω Ж");
  WriteOs(tmp / "head.txt"_a, "<p>top</p>\n");
  WriteOs(tmp / "foot.txt"_a, "<p>end</p>");
  g->GetHTMLSettings()->SetHeaderFile(tmp / "head.txt"_a);
  g->GetHTMLSettings()->SetFooterFile(tmp / "foot.txt"_a);
  std::vector<std::vector<std::string>> started;
  const TShellSpawn saved = ShellSpawnHook();
  ShellSpawnHook() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  g->SaveToHTML(tmp / "w.html"_a, true);
  const std::string plain = ReadOs(tmp / "w.html"_a);
  EXPECT_EQ(plain.rfind("<p>top</p>\r\n<meta", 0), 0u);
  EXPECT_NE(plain.find(">&#937; &#1046;</td>"), std::string::npos);
  // The string holds the wide cell as references too, not its bytes (a NUL for the blank).
  EXPECT_NE(g->SaveToHTMLString().find(">&#937; &#1046;</td>"), std::string::npos);
  EXPECT_EQ(plain.substr(plain.size() - 12), "<p>end</p>\r\n");
  g->GetHTMLSettings()->SetXHTML(true);
  g->GetHTMLSettings()->SetFooterFile(tmp / "missing.txt"_a);
  g->GetHTMLSettings()->SetAutoPreview(true);
  g->SaveToHTML(tmp / "w.html"_a, true);
  EXPECT_NE(ReadOs(tmp / "w.html"_a).find(">Ω Ж</td>"), std::string::npos);
  ShellSpawnHook() = saved;
  // Show opens the file once; AutoPreview alone opens it once too.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", AnsiToUtf8(tmp / "w.html"_a)}));
}

}  // namespace

// HTML export: golden files of the plain and XHTML forms with Cyrillic cells in their declared
// encodings, shared style classes, spans, links, escapes, widths, header and footer files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/ShellOpen.h"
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
      "<tr><td class=\"c0\">1</td><td class=\"c1\">a<b</td><td class=\"c1\">x<br>\ny</td></tr>\r\n"
      "<tr><td class=\"c0\" colspan=\"2\">Итог</td><td class=\"c2\">7</td></tr>\r\n"
      "</table>\r\n";
  g->SaveToHTML(tmp / "plain.html"_a);
  EXPECT_EQ(ReadOs(tmp / "plain.html"_a), Utf8ToAnsi("<meta charset=\"windows-1251\">\r\n" + style + table));
  EXPECT_EQ(g->SaveToHTMLString() + "\r\n", Utf8ToAnsi(style + table));

  g->GetHTMLSettings()->SetXHTML(true);
  g->SaveToHTML(tmp / "x.html"_a);
  std::string xtable = table;
  xtable.replace(xtable.find("x<br>"), 5, "x<br/>");
  EXPECT_EQ(ReadOs(tmp / "x.html"_a),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"\r\n"
            "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n" +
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
    if (c.absent) EXPECT_EQ(html.find(c.absent), std::string::npos) << html;
  }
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

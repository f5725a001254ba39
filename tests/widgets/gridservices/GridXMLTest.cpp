// XML files: the writer's lines byte for byte with Cyrillic cells under the windows-1251
// declaration and back, the reader's element and attribute modes, nested records, empty cells,
// header names, literal entities, an old ISO-8859-1 file, syntax errors and hostile documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"

namespace {

using namespace gridtest;

TEST(XMLFiles, WriterLinesByteForByteAndBackThroughTheReader) {
  TempFolder tmp;
  auto g = NewGrid(2, 2);
  g->SetExportFixedCells(true);
  g->SetCellEx(0, 0, "a&b");
  g->SetCellEx(1, 0, "x<y");
  g->SetCellEx(0, 1, Utf8ToAnsi("Уровень \"1\""));
  g->SetCellEx(1, 1, "&lt;");
  const AnsiString name = tmp / "t.xml"_a;
  g->SaveToXML(name, "list", "rec", nullptr, true);
  EXPECT_EQ(ReadOs(name), Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<list>\r\n<rec>\r\n"
                                     "<FIELD0>a$ampb</FIELD0>\r\n<FIELD1>x&lt;y</FIELD1>\r\n</rec>\r\n<rec>\r\n"
                                     "<FIELD0>Уровень &quot;1&quot;</FIELD0>\r\n<FIELD1>$amplt;</FIELD1>\r\n</rec>\r\n"
                                     "</list>\r\n"));
  auto h = NewGrid(1, 1);
  h->SetFixedRowsEx(0);
  h->SetFixedColsEx(0);
  h->SetExportFixedCells(false);
  h->LoadFromXML(name);
  EXPECT_EQ(Row(h.get(), 0), "a&b|x<y");
  EXPECT_EQ(Row(h.get(), 1), "Уровень \"1\"|&lt;");

  // Field names from the list, empty cells left out or quoted, merged cells once.
  auto e = NewGrid(3, 1);
  e->SetFixedRowsEx(0);
  e->SetFixedColsEx(0);
  e->SetCellEx(0, 0, "p");
  e->SetCellEx(2, 0, "q");
  TStringList names;
  names.Add("Канал"_a);
  e->SaveToXML(name, "l", "r", &names, false);
  EXPECT_EQ(ReadOs(name), Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<l>\r\n<r>\r\n"
                                     "<Канал>p</Канал>\r\n<FIELD2>q</FIELD2>\r\n</r>\r\n</l>\r\n"));
  e->SaveToXML(name, "l", "r", nullptr, true);
  EXPECT_NE(ReadOs(name).find("<FIELD1>&quot;&quot;</FIELD1>"), std::string::npos);
  e->MergeCells(0, 0, 2, 1);
  e->SaveToXML(name, "l", "r", nullptr, true);
  EXPECT_EQ(ReadOs(name).find("FIELD1"), std::string::npos);
}

TEST(XMLFiles, ReaderModesAndCases) {
  struct Case {
    const char* name;
    std::string xml;
    bool attributes, saveFixed;
    std::vector<std::string> rows;  // from row 0, the grid's cells joined by "|"
  } cases[] = {
      {"element mode, empty cells move later ones left",
       "<l><r><a>1</a><c>3</c></r><r><a>4</a><b>5</b><c>6</c></r></l>", false, false, {"|||", "|1|3|", "|4|5|6"}},
      {"header names into row 0", "<l><r><a>1</a><b>2</b></r></l>", false, true, {"a|b", "1|2"}},
      {"a nested element with two leaves continues the row",
       "<l><r><a>1</a><n><x>2</x><y>3</y></n></r></l>", false, false, {"|||", "|1|2|3"}},
      // b holds an element and a text: a record of two nodes, of which the text stores nothing.
      {"text trimmed, whitespace-only nodes dropped, entities decoded",
       "<l>\n  <r>\n    <a>  x &amp;amp; &#1046; </a>\n    <b> <i>y</i> z </b>\n  </r>\n</l>", false, false,
       {"||", "|x &amp; Ж|y"}},
      {"$amp and a literal &lt;", "<l><r><a>$amp</a><b>&amp;lt;</b></r></l>", false, false, {"||", "|&|&lt;"}},
      {"attribute mode", "<l><r k=\"1\" v=\"a\"/><r k=\"2\" v=\"b\"/></l>", true, true, {"k|v", "1|a", "2|b"}},
      {"attribute mode, first record without attributes starts above the grid",
       "<l><g><r k=\"1\"/><r k=\"2\"/></g></l>", true, false, {"|||", "|1||", "|||2"}},
      {"the old ISO-8859-1 writer's bytes come back as they were",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><l><r><a>" + Utf8ToAnsi("Ёж") + "</a></r></l>", false, false,
       {"|", "|Ёж"}},
      {"windows-1251 declared", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><l><r><a>" + Utf8ToAnsi("Щи") +
                                    "</a></r></l>", false, false, {"|", "|Щи"}},
  };
  TempFolder tmp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteOs(tmp / "r.xml"_a, c.xml);
    auto g = NewGrid(5, 5);
    g->SetExportFixedCells(c.saveFixed);
    g->LoadFromXML(tmp / "r.xml"_a, c.attributes);
    std::vector<std::string> rows;
    for (int r = 0; r < g->RowCount(); ++r) rows.push_back(Row(g.get(), r));
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(XMLFiles, ErrorsLeaveTheGridAndHostileDocumentsReadNothingOutside) {
  TempFolder tmp;
  auto g = NewGrid(3, 3);
  g->SetCellEx(1, 1, "keep");
  auto message = [&](const AnsiString& name) -> std::string {
    try {
      g->LoadFromXML(name);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "no error";
  };
  EXPECT_EQ(message(tmp / "none.xml"_a), "XML file not found");
  WriteOs(tmp / "bad.xml"_a, "<l>\n<r>\n<a>1</b>\n</r></l>");
  const std::string bad = message(tmp / "bad.xml"_a);
  EXPECT_EQ(bad.rfind("XMLDOM Parsing error ", 0), 0u) << bad;
  EXPECT_NE(bad.find(" on line 3"), std::string::npos) << bad;
  EXPECT_EQ(g->GetCellEx(1, 1), "keep");

  // An external entity naming a file of ours: refused, its text never reaches a cell.
  WriteOs(tmp / "secret.txt"_a, "SECRET");
  WriteOs(tmp / "ext.xml"_a, "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY s SYSTEM \"" + AnsiToUtf8(tmp / "secret.txt"_a) +
                                 "\">]><l><r><a>&s;</a><b>x</b></r></l>");
  const std::string ext = message(tmp / "ext.xml"_a);
  for (int r = 0; r < g->RowCount(); ++r) EXPECT_EQ(Row(g.get(), r).find("SECRET"), std::string::npos);
  // A billion laughs: refused by the parser's limits, memory stays small.
  std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a0 \"laugh\">";
  for (int i = 1; i < 12; ++i)
    bomb += "<!ENTITY a" + std::to_string(i) + " \"" + [&] {
      std::string s;
      for (int k = 0; k < 10; ++k) s += "&a" + std::to_string(i - 1) + ";";
      return s;
    }() + "\">";
  bomb += "]><l><r><a>&a11;</a></r></l>";
  WriteOs(tmp / "bomb.xml"_a, bomb);
  EXPECT_EQ(message(tmp / "bomb.xml"_a).rfind("XMLDOM Parsing error ", 0), 0u);
}

// Names the program gives (fields, records, the list) that are no XML names are written escaped as
// "_xHHHH_" (a comma, a blank, a colon, a leading digit, a character outside Windows-1251's letters;
// an underscore that would read as such an escape; "_" for the empty name): lxml and xml.etree read
// the file, and our reader turns the names back into the header row.
TEST(XMLFiles, NamesThatAreNoXmlNamesAreWrittenEscapedAndReadBack) {
  TempFolder tmp;
  const std::vector<std::pair<const char*, const char*>> names = {
      {"V, m3", "V_x002C__x0020_m3"}, {"Канал", "Канал"},         {"a:b", "a_x003A_b"},
      {"1st", "_x0031_st"},           {"_x0041_", "_x005F_x0041_"}, {"", "_"},
      {"_", "_x005F_"},               {"T°", "T_x00B0_"},           {"V, м³", "V_x002C__x0020_м_x00B3_"},
      {"a-b.c_d", "a-b.c_d"}};
  const int n = static_cast<int>(names.size());
  auto g = NewGrid(n, 1);
  g->SetFixedColsEx(0);
  g->SetFixedRowsEx(0);
  TStringList fields;
  for (int c = 0; c < n; ++c) {
    fields.Add(CellTextFromUtf8(names[static_cast<std::size_t>(c)].first));
    g->SetCellEx(c, 0, IntToStr(c));
  }
  const AnsiString file = tmp / "names.xml"_a;
  g->SaveToXML(file, "my list", "rec 1", &fields, true);
  const std::string bytes = AnsiToUtf8(ReadOs(file));
  EXPECT_NE(bytes.find("<my_x0020_list>\r\n<rec_x0020_1>\r\n"), std::string::npos) << bytes;
  for (const auto& [name, written] : names)
    EXPECT_NE(bytes.find("<" + std::string(written) + ">"), std::string::npos) << name << " in " << bytes;
  // Other programs read it: each field's name (as written) and text.
  std::string want;
  for (int c = 0; c < n; ++c) want += std::string(names[static_cast<std::size_t>(c)].second) + "=" + std::to_string(c) + "\n";
  for (const char* reader : {"from lxml import etree as ET", "import xml.etree.ElementTree as ET"})
    EXPECT_EQ(Python(tmp,
                     std::string(reader) + "\nimport sys\n"
                     "for record in ET.parse(sys.argv[1]).getroot():\n"
                     "    for field in record: print(field.tag + '=' + (field.text or ''))\n",
                     {file}),
              want)
        << reader;
  auto h = NewGrid(1, 2);
  h->SetFixedColsEx(0);
  h->SetExportFixedCells(true);
  h->LoadFromXML(file);
  ASSERT_EQ(h->ColCount(), n);
  for (int c = 0; c < n; ++c) {
    EXPECT_EQ(h->GetCellEx(c, 0), fields.Strings(c)) << c;
    EXPECT_EQ(h->GetCellEx(c, 1), IntToStr(c)) << c;
  }
}

// An empty element another program wrote (<B></B>, <B/>, Python's xml.etree and lxml write the
// latter) is an empty field: every other value stays in its column.
TEST(XMLFiles, EmptyElementsKeepEveryValueInItsColumn) {
  TempFolder tmp;
  const AnsiString typed = tmp / "typed.xml"_a, etree = tmp / "etree.xml"_a, lxml = tmp / "lxml.xml"_a;
  WriteOs(typed, "<l><r><A>1</A><B></B><C>3</C></r><r><A/><B>2</B><C> </C></r><r><A>4</A><B/><C/></r></l>");
  Python(tmp,
         "import sys, xml.etree.ElementTree as ET\n"
         "from lxml import etree\n"
         "for name, lib in ((sys.argv[1], ET), (sys.argv[2], etree)):\n"
         "    root = lib.Element('l')\n"
         "    for row in (('1', None, '3'), (None, '2', None), ('4', None, None)):\n"
         "        r = lib.SubElement(root, 'r')\n"
         "        for tag, text in zip('ABC', row): lib.SubElement(r, tag).text = text\n"
         "    lib.ElementTree(root).write(name, encoding='utf-8', xml_declaration=True)\n",
         {etree, lxml});
  ASSERT_NE(ReadOs(etree).find("<B />"), std::string::npos) << ReadOs(etree);
  for (const AnsiString& file : {typed, etree, lxml}) {
    SCOPED_TRACE(AnsiToUtf8(file));
    auto g = NewGrid(1, 2);
    g->SetFixedColsEx(0);
    g->SetExportFixedCells(true);
    g->LoadFromXML(file);
    std::vector<std::string> rows;
    for (int r = 0; r < g->RowCount(); ++r) rows.push_back(Row(g.get(), r));
    EXPECT_EQ(rows, (std::vector<std::string>{"A|B|C", "1||3", "|2|", "4||"}));
  }
}

}  // namespace

// The fast scanner of a workbook's sheets and shared strings against the full parser on the same
// bytes: what it reads it reads as the parser does (nodes, local names, attributes, texts), in the
// forms workbooks are written in and across its blocks; what it is not sure of it leaves to the parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "tests/widgets/gridservices/XmlScanAgreement.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"
#include "widgets/gridservices/XmlScan.h"

namespace {

using namespace gridtest;
using xmlscan_agreement::TReading;

// A package of one part "p.xml" holding Xml.
AnsiString Package(const TempFolder& tmp, const std::string& Xml) {
  const AnsiString name = tmp / "part.zip"_a;
  std::remove(OsPath(name).c_str());
  office::TZipWriter z(name, false);
  z.Put("p.xml", Xml);
  z.Commit();
  return name;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

template <class TXml>
TReading ReadPart(const AnsiString& File, const std::string& Part) {
  office::TZipReader zip(File);
  return xmlscan_agreement::Read<TXml>(zip, Part);
}

// Parts in the forms workbooks come in: the scanner reads each itself and as the parser does.
TEST(XmlScan, ReadsWorkbookFormsAsTheParserDoes) {
  TempFolder tmp;
  std::string big = "<sheetData>";
  for (int r = 1; r <= 20000; ++r) big += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"inlineStr\"><is><t>Канал &amp; №" + std::to_string(r) + "</t></is></c></row>";
  big += "</sheetData>";
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"declaration, blanks, comment, empty elements", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<!-- c - d -->\n<a x=\"1\"><b/><c y='2' z=\"\"></c></a>\n<!--after-->\n"},
      {"byte order mark, single-quoted declaration", "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><a/>"},
      {"references and line ends in texts", "<t xml:space=\"preserve\"> a&amp;b &lt;&#1050;&#x43E;&gt;&quot;&apos;\r\nx\ry&#13;z\n</t>"},
      {"line ends and blanks in attribute values", "<c v=\"a\tb\nc\r\nd\re &#9;&#10;&#13;&quot;'\" w='\"'/>"},
      {"CDATA beside text", "<t>a<![CDATA[<b> ]] & ]>\n]]>c</t>"},
      {"prefixed elements and attributes, default namespace", "<x:sst xmlns:x=\"m\" xmlns=\"d\" xmlns:q=\"q\" q:a=\"1\" b=\"2\"><x:si><t>s</t></x:si><si/></x:sst>"},
      {"a prefix declared again below, also to the binding in scope", "<a xmlns:p=\"1\" xmlns=\"d\"><p:b xmlns:p=\"2\"><p:c xmlns:p=\"2\" xmlns=\"d\"/></p:b><p:d/></a>"},
      {"an undeclared prefix keeps its name", "<a><u:b u:c=\"1\"/></a>"},
      {"UTF-8 of two, three and four bytes in texts and values", "<a v=\"Ж€😀\">Жук € 😀 \xEF\xBF\xBD</a>"},
      {"rich and phonetic runs", "<si><r><rPr><b/></rPr><t>ri</t></r><r><t xml:space=\"preserve\">ch </t></r><rPh sb=\"0\" eb=\"1\"><t>ph</t></rPh></si>"},
      {"a sheet far larger than a block", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + big + "</worksheet>"},
      {"a text far longer than a block", "<t>" + std::string(300000, 'x') + "&amp;" + std::string(300000, 'y') + "</t>"},
  };
  for (const auto& [what, xml] : cases) {
    SCOPED_TRACE(what);
    const AnsiString file = Package(tmp, xml);
    const TReading scan = ReadPart<office::TXmlScan>(file, "p.xml");
    EXPECT_FALSE(scan.Unsure);
    EXPECT_FALSE(scan.Refused) << scan.Message;
    office::TZipReader zip(file);
    EXPECT_EQ(xmlscan_agreement::Disagreement(zip, "p.xml"), "");
  }
  // What the comparison sees, for one of them: texts joined, references and line ends read.
  const TReading text = ReadPart<office::TXmlScan>(Package(tmp, "<a v=\"1&#9;\r\n2\"><b/>x&amp;<![CDATA[&]]>\r\ny</a>"), "p.xml");
  EXPECT_EQ(xmlscan_agreement::Shown(text.Nodes), "Sa|Av|1\\x09 2|Sb|Eb|Tx&&\\x0Ay|Ea|");
}

// What the scanner does not take it leaves to the parser, which reads or refuses it as it always did;
// the nodes it gave before are the parser's.
TEST(XmlScan, LeavesToTheParserWhatItIsNotSureOf) {
  TempFolder tmp;
  struct TCase {
    const char* What;
    std::string Xml;
    bool ParserReads;
  };
  const std::vector<TCase> cases = {
      {"another encoding", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>\xC6</a>", true},
      {"a processing instruction", "<a><?pi x?></a>", true},
      {"a name beyond ASCII", "<лист/>", true},
      {"a document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false},
      {"an entity not defined", "<a>&nbsp;</a>", false},
      {"a control character", "<a>\x01</a>", false},
      {"an invalid UTF-8 byte", "<a>\xC0\x80</a>", false},
      {"an end tag that does not match", "<a><b></a></b>", false},
      {"a part cut short", "<a><b>text", false},
      {"a second root", "<a/><b/>", false},
      {"]]> in a text", "<a>]]></a>", false},
      {"an attribute twice", "<a x=\"1\" x=\"2\"/>", false},
      {"an attribute twice under two prefixes of one namespace", "<a xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/>", true},
      {"a CR in a CDATA section", "<a><![CDATA[x\r\ny]]></a>", true},
      {"< in an attribute value", "<a x=\"<\"/>", false},
      {"-- in a comment", "<a><!-- a -- b --></a>", false},
      {"nested deeper than the parser allows", Repeat("<a>", 300) + Repeat("</a>", 300), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const AnsiString file = Package(tmp, c.Xml);
    EXPECT_TRUE(ReadPart<office::TXmlScan>(file, "p.xml").Unsure);
    const TReading full = ReadPart<office::TXmlStream>(file, "p.xml");
    EXPECT_EQ(full.Refused, !c.ParserReads) << full.Message;
    office::TZipReader zip(file);
    EXPECT_EQ(xmlscan_agreement::Disagreement(zip, "p.xml"), "");
  }
}

// A part past the bound on unpacked bytes is refused by both in the same words: a long one, and one
// whose root ends within the bound with bytes after it.
TEST(XmlScan, OversizedPartRefusedAsByTheParser) {
  TempFolder tmp;
  const auto saved = office::Limits();
  std::string longXml = "<sst>";
  for (int i = 0; i < 30000; ++i) longXml += "<si><t>s" + std::to_string(i) + "</t></si>";
  longXml += "</sst>";
  const struct {
    std::string xml;
    std::int64_t bound;
  } cases[] = {{longXml, static_cast<std::int64_t>(longXml.size()) - 100},
               {"<o/>\xff/\xba\xc3\x8d\x9e", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml.substr(0, 20));
    office::Limits().MaxPartBytes = c.bound;
    const AnsiString file = Package(tmp, c.xml);
    const TReading scan = ReadPart<office::TXmlScan>(file, "p.xml");
    const TReading full = ReadPart<office::TXmlStream>(file, "p.xml");
    office::Limits() = saved;
    EXPECT_TRUE(scan.Refused);
    EXPECT_TRUE(full.Refused);
    EXPECT_EQ(scan.Message, full.Message);
    EXPECT_EQ(scan.Message, "Cannot read file " + file + ": an XML part unpacks to more than " +
                                std::to_string(c.bound) + " bytes");
  }
}

// Every XML part of workbooks openpyxl made (many rows of shared strings with Cyrillic, markup
// characters, blanks and line breaks, numbers, dates, booleans, formulas, merges) and of the 1904
// fixture is read by the scanner itself and as the parser reads it.
TEST(XmlScan, OpenpyxlWorkbooksReadAsTheParserReadsThem) {
  TempFolder tmp;
  const AnsiString made = tmp / "made.xlsx"_a;
  Python(tmp,
         "import sys, datetime, openpyxl\n"
         "wb = openpyxl.Workbook()\n"
         "ws = wb.active\n"
         "for r in range(1, 3001):\n"
         "    ws.append(['Канал %d <&> \"q\"' % r, r * 1.25, datetime.datetime(2026, 3, 15, r % 24), r % 2 == 0,\n"
         "               '=B%d*2' % r, ' lead\\nline %d ' % (r % 7)])\n"
         "ws.merge_cells('A1:B1')\n"
         "wb.create_sheet('Второй')['C3'] = 'x'\n"
         "wb.save(sys.argv[1])\n",
         {made});
  const AnsiString fixture = tmp / "Dates1904.xlsx"_a;
  WriteOs(fixture, Golden("Dates1904.xlsx"));
  const std::string parts = Python(tmp,
                                   "import sys, zipfile\n"
                                   "for f in sys.argv[1:]:\n"
                                   "    for n in zipfile.ZipFile(f).namelist():\n"
                                   "        if n.endswith('.xml') or n.endswith('.rels'): print(f + '\\t' + n)\n",
                                   {made, fixture});
  int sheets = 0;
  for (std::size_t at = 0; at < parts.size();) {
    const std::size_t end = parts.find('\n', at);
    const std::string line = parts.substr(at, end - at);
    at = end == std::string::npos ? parts.size() : end + 1;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const AnsiString file = Utf8ToAnsi(line.substr(0, tab));
    const std::string part = line.substr(tab + 1);
    SCOPED_TRACE(line);
    if (part.find("worksheets/") != std::string::npos) ++sheets;
    const TReading scan = ReadPart<office::TXmlScan>(file, part);
    EXPECT_FALSE(scan.Unsure);
    EXPECT_FALSE(scan.Refused) << scan.Message;
    office::TZipReader zip(file);
    EXPECT_EQ(xmlscan_agreement::Disagreement(zip, part), "");
  }
  EXPECT_GE(sheets, 3);
}

// Each start and end tag the scanner gives lies in the part's bytes where it says, with its name as
// written (prefix and all), in order and apart: after a byte order mark and a declaration, with
// prefixes, empty elements and blanks inside tags, and across the blocks of a large part (whose tags
// straddle them).
TEST(XmlScan, TagsLieWhereTheScannerSays) {
  TempFolder tmp;
  std::string big = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<x:styleSheet xmlns:x=\"m\"><x:numFmts count=\"2\">";
  for (int i = 0; i < 40000; ++i) big += "<x:numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"0.0&amp;\" />";
  big += "</x:numFmts><x:cellXfs count=\"0\"/>\n</x:styleSheet >\n<!-- after -->";
  const std::string cases[] = {
      "<a x=\"1\"><b/><c y='2' z=\"\"></c>text<d\n/></a>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c --><p:a xmlns:p=\"u\"><p:b></p:b ><u:c/></p:a>",
      big,
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml.substr(0, 40));
    office::TZipReader zip(Package(tmp, xml));
    office::TXmlScan x(zip, "p.xml");
    std::int64_t after = 0;
    int tags = 0;
    for (office::TXmlScan::TNode n; (n = x.Next()) != office::TXmlScan::Done;) {
      if (n == office::TXmlScan::Text) continue;
      ++tags;
      const std::string tag = xml.substr(static_cast<std::size_t>(x.TagBegin()), static_cast<std::size_t>(x.TagEnd() - x.TagBegin()));
      const bool closing = n == office::TXmlScan::End && tag.rfind("</", 0) == 0;
      ASSERT_EQ(tag.rfind((closing ? "</" : "<") + std::string(x.QName()), 0), 0u) << tag;
      ASSERT_EQ(tag.back(), '>') << tag;
      // An empty element's start tag gives its end as well.
      ASSERT_EQ(tag.size() >= 2 && tag[tag.size() - 2] == '/', n == office::TXmlScan::Start ? x.Empty() : !closing) << tag;
      if (n == office::TXmlScan::Start || closing) {
        ASSERT_GE(x.TagBegin(), after);
        after = x.TagEnd();
      }
    }
    EXPECT_GE(tags, 6);
  }
}

}  // namespace

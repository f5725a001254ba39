// The .docx writer: a new document of the caption and one table, or the table put into an existing
// document after the paragraph of a bookmark (at the end of its body without a bookmark name; a
// bookmark not there is refused), where only the main document part is rewritten.
#include <algorithm>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace office {

namespace {

// Builds WordprocessingML as plain strings and finds its place in an existing document by text
// search, without an XML parser, so both sides count on the literal prefix "w:". TableXml makes
// the same fragment for both ways of writing: Create sets it into a fixed minimal package, while
// Append reads the main part, asks InsertionPoint for an offset and inserts the fragment there.
// Cell texts pass through Paragraph and Runs, which convert them to UTF-8 and escape them. A
// writer's Commit comes after its last Put.
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A paragraph's runs: the text's lines with a break between them.
std::string Runs(const AnsiString& CellText) {
  const std::string Text = CellTextToUtf8(CellText);
  std::string out = "<w:r>";
  std::size_t at = 0;
  for (bool first = true;; first = false) {
    // Without a further break find_first_of gives npos, which min turns into the text's size, so
    // the last line is written before the loop ends. A text ending in a break thus gets an empty
    // last line.
    const std::size_t end = std::min(Text.find_first_of("\r\n", at), Text.size());
    if (!first) out += "<w:br/>";
    out += "<w:t xml:space=\"preserve\">" + XmlEscape(Text.substr(at, end - at)) + "</w:t>";
    if (end == Text.size()) break;
    // CR LF counts as one break: in "a\r\nb" the first line ends at 1 and the next starts at 3. A
    // lone CR or LF moves on by 1.
    at = end + (Text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out + "</w:r>";
}

std::string Paragraph(const AnsiString& Text, TDocAlign Align) {
  std::string p = "<w:p>";
  // Left is written as no property at all, the paragraph's default.
  if (Align != TDocAlign::Left) p += std::string("<w:pPr><w:jc w:val=\"") + (Align == TDocAlign::Right ? "right" : "center") + "\"/></w:pPr>";
  return p + (Text.empty() ? std::string() : Runs(Text)) + "</w:p>";
}

// The caption (when there is one), the table with single borders and the paragraph that must follow a
// table.
std::string TableXml(const TDocTable& Table) {
  std::string x;
  if (!Table.Caption.empty()) x += Paragraph(Table.Caption, TDocAlign::Left);
  // A row's width in grid columns, not cells: a span below 1 counts as 1, here as in the loop that
  // writes the cells, so both agree.
  auto width = [](const std::vector<TDocCell>& Row) {
    std::size_t n = 0;
    for (const TDocCell& c : Row) n += static_cast<std::size_t>(std::max(1, c.Span));
    return n;
  };
  std::size_t cols = 0;
  for (const auto& r : Table.Rows) cols = std::max(cols, width(r));
  x += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    x += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
  x += "</w:tblBorders></w:tblPr><w:tblGrid>";
  for (std::size_t c = 0; c < cols; ++c) x += "<w:gridCol/>";
  x += "</w:tblGrid>";
  for (const auto& r : Table.Rows) {
    x += "<w:tr>";
    std::size_t covered = 0;
    // Runs until the row fills the grid, so a short row is padded with default cells. With rows of
    // spans {2, 1} and {1}, cols is 3 and the second row gets two cells more. No cell is lost, as
    // cols is at least each row's width.
    for (std::size_t c = 0; covered < cols; ++c) {
      const TDocCell cell = c < r.size() ? r[c] : TDocCell{};
      const int span = std::max(1, cell.Span);
      covered += static_cast<std::size_t>(span);
      x += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/>";
      // The schema fixes the order inside tcPr: tcW, then gridSpan, then vMerge.
      if (span > 1) x += "<w:gridSpan w:val=\"" + std::to_string(span) + "\"/>";
      if (cell.VMerge == TDocMerge::Restart) x += "<w:vMerge w:val=\"restart\"/>";
      if (cell.VMerge == TDocMerge::Continue) x += "<w:vMerge/>";
      x += "</w:tcPr>" + Paragraph(cell.Text, cell.Align) + "</w:tc>";
    }
    x += "</w:tr>";
  }
  return x + "</w:tbl><w:p/>";
}

// The offset of the first "<w:p>" or "<w:p " at or before At, npos when none.
std::size_t ParagraphStartBefore(const std::string& Xml, std::size_t At) {
  for (std::size_t p = Xml.rfind("<w:p", At); p != std::string::npos; p = p ? Xml.rfind("<w:p", p - 1) : std::string::npos) {
    // "<w:p" also begins other tags such as "<w:pPr", so the character after it decides. An empty
    // "<w:p/>" is accepted too, and the caller has to tell it apart.
    const char next = p + 4 < Xml.size() ? Xml[p + 4] : '\0';
    if (next == '>' || next == ' ' || next == '/') return p;
    if (p == 0) break;
  }
  return std::string::npos;
}

// Where the table goes: after the paragraph that holds the bookmark, after the bookmark itself when
// it stands between paragraphs, else (no bookmark named) before the body's closing section
// properties. A bookmark named that is not there: Missing, and npos.
std::size_t InsertionPoint(const std::string& Xml, const AnsiString& Bookmark, bool& Missing) {
  Missing = false;
  if (!Bookmark.empty()) {
    // Escaped as the attribute is in the file, and with both quotes, so that "Tab" does not match
    // a bookmark named "Table".
    const std::string name = "w:name=\"" + XmlEscape(AnsiToUtf8(Bookmark)) + "\"";
    for (std::size_t b = Xml.find("<w:bookmarkStart"); b != std::string::npos; b = Xml.find("<w:bookmarkStart", b + 1)) {
      const std::size_t tagEnd = Xml.find('>', b);
      if (tagEnd == std::string::npos) break;
      if (Xml.substr(b, tagEnd - b).find(name) == std::string::npos) continue;
      const std::size_t open = ParagraphStartBefore(Xml, b);
      const std::size_t close = Xml.rfind("</w:p>", b);
      // The bookmark is inside a paragraph when the nearest start before it is later than the
      // nearest end and is not a self-closed tag. In "<w:p>a</w:p><w:bookmarkStart" the start is
      // at 0 and the end at 6, so it stands between paragraphs.
      const bool inParagraph = open != std::string::npos && (close == std::string::npos || open > close) &&
                               Xml.compare(Xml.find('>', open) - 1, 1, "/") != 0;
      if (!inParagraph) return tagEnd + 1;
      const std::size_t end = Xml.find("</w:p>", b);
      if (end != std::string::npos) return end + 6;
    }
    Missing = true;
    return std::string::npos;
  }
  const std::size_t body = Xml.rfind("</w:body>");
  if (body == std::string::npos) return std::string::npos;
  const std::size_t sect = Xml.rfind("<w:sectPr", body);
  const std::size_t lastP = Xml.rfind("</w:p>", body), lastT = Xml.rfind("</w:tbl>", body);
  // Section properties of earlier sections sit inside a paragraph, so their offset is before the
  // last "</w:p>". Just those after the last paragraph and table belong to the body itself;
  // otherwise the table goes right before "</w:body>".
  const auto after = [&](std::size_t x) { return x == std::string::npos || sect > x; };
  if (sect != std::string::npos && after(lastP) && after(lastT)) return sect;
  return body;
}

// Holds no state between calls, so one object can serve several files.
class TDocxWriter : public IDocumentWriter {
 public:
  void Create(const AnsiString& FileName, const TDocTable& Table) override {
    TZipWriter z(FileName, false);
    z.Put("[Content_Types].xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
          "</Types>");
    // The target here, the Override above and the name of the part put below must stay the same
    // path.
    z.Put("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" "
          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
          "Target=\"word/document.xml\"/></Relationships>");
    // The section properties close the body, where InsertionPoint finds them when a table is
    // appended later without a bookmark.
    z.Put("word/document.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                           "<w:document xmlns:w=\"") +
                                   kMainNs + "\"><w:body>" + TableXml(Table) +
                                   "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
    z.Commit();
  }

  void Append(const AnsiString& FileName, const AnsiString& BookmarkName, const TDocTable& Table) override {
    std::string part, xml;
    try {
      // The reader lives in this block, so it is destroyed before a writer is opened on the same
      // file.
      TZipReader zip(FileName);
      part = MainPart(zip);
      if (part.empty()) zip.Fail("it holds no document");
      xml = zip.Read(part);
    } catch (const Exception& e) {
      WriteFailure(FileName, "the document cannot be read (" + e.Message() + ")");
    }
    bool missing = false;
    const std::size_t at = InsertionPoint(xml, BookmarkName, missing);
    // Tested before the offset, which is npos in both failures. Both tests come before the writer
    // is made.
    if (missing) WriteFailure(FileName, "the document has no bookmark " + BookmarkName);
    if (at == std::string::npos) WriteFailure(FileName, "the document has no body");
    xml.insert(at, TableXml(Table));
    TZipWriter z(FileName, true);
    z.Put(part, std::move(xml));
    z.Commit();
  }
};

}  // namespace

std::unique_ptr<IDocumentWriter> NewDocxWriter() { return std::make_unique<TDocxWriter>(); }

}  // namespace office

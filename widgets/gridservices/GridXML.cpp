#include "widgets/gridservices/GridXML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

AnsiString Replace(std::string_view s, std::string_view from, std::string_view to) {
  return StringReplace(s, from, to, TReplaceFlags{rfReplaceAll});
}

// Control characters, which XML cannot hold even as references, go as "_xHHHH_" (CR too: a parser
// would turn a raw CR LF into LF).
AnsiString EscapeXml(const AnsiString& t) {
  return Replace(Replace(Replace(Replace(office::EncodeHexEscapes(t), "&", "$amp"), ">", "&gt;"), "<", "&lt;"), "\"",
                 "&quot;");
}

bool Blank(const xmlChar* s) {
  for (; s && *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') return false;
  return true;
}

// The children a DOM lists: whitespace-only text dropped.
std::vector<xmlNodePtr> Children(xmlNodePtr n) {
  std::vector<xmlNodePtr> out;
  for (xmlNodePtr c = n->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE && Blank(c->content)) continue;
    if (c->type == XML_DTD_NODE || c->type == XML_XINCLUDE_START || c->type == XML_XINCLUDE_END) continue;
    out.push_back(c);
  }
  return out;
}

struct Decoder {
  bool latin1;
  // The parser's UTF-8 back to 8-bit text: byte for byte for ISO-8859-1 documents; "_xHHHH_"
  // escapes of a value become their characters.
  AnsiString operator()(const xmlChar* s, bool Value = false) const {
    std::string u = s ? reinterpret_cast<const char*>(s) : "";
    if (Value) u = office::DecodeHexEscapes(u);
    if (!latin1) return Utf8ToAnsi(u);
    const WideString w = Utf8ToWide(u);
    AnsiString out;
    for (char16_t c : w) out += c <= 0xFF ? static_cast<char>(c) : '?';
    return out;
  }
};

}  // namespace

void TAdvStringGrid::SaveToXML(const AnsiString& FileName, const AnsiString& ListDescr, const AnsiString& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
  gridfile::TFileOut out(FileName, false, "Cannot Create file " + FileName);
  out.Write("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<" + ListDescr + ">\r\n");
  ExportNotification(esExportStart, -1);
  AnsiString line;
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    line = "<" + RecordDescr + ">\r\n";
    for (int c = GetSaveStartCol(); c <= GetSaveEndCol(); ++c) {
      const int rc = RemapCol(c);
      if (IsMergedNonBaseCell(rc, r)) continue;
      AnsiString t = SaveCell(rc, r);
      if (t.empty() && !ExportEmptyCells) continue;
      if (t.empty() && FQuoteEmptyCells) t = "\"\"";
      const int k = c - GetSaveStartCol();
      const AnsiString tag = FieldDescr && k < FieldDescr->Count() ? FieldDescr->Strings(k) : "FIELD" + IntToStr(k);
      line += "<" + tag + ">" + EscapeXml(t) + "</" + tag + ">\r\n";
    }
    line += "</" + RecordDescr + ">\r\n";
    out.Write(line);
  }
  out.Write("</" + ListDescr + ">\r\n");
  ExportNotification(esExportDone, -1);
  out.Commit();
}

void TAdvStringGrid::LoadFromXML(const AnsiString& FileName, bool Attributes) {
  if (!FileExists(FileName)) throw Exception("XML file not found");
  AnsiString bytes;
  try {
    bytes = ReadFileBytes(FileName);
  } catch (const Exception&) {
    throw Exception("XML file not found");
  }
  office::InitXml();
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) throw Exception("XMLDOM server component not found");
  // Entities are expanded by the parser (NOENT) under its amplification limits; NONET and the
  // refusing loader keep everything outside the file out.
  const int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options), xmlFreeDoc);
  const xmlError* err = xmlCtxtGetLastError(ctxt.get());
  if (!doc || (err && err->level >= XML_ERR_ERROR) || !xmlDocGetRootElement(doc.get())) {
    const int code = err ? err->code : 0, line = err ? err->line : 0;
    throw Exception("XMLDOM Parsing error " + IntToStr(code) + " on line " + IntToStr(line));
  }
  const AnsiString declared = doc->encoding ? reinterpret_cast<const char*>(doc->encoding) : "";
  const Decoder decode{SameText(declared, "ISO-8859-1") || SameText(declared, "latin1") || SameText(declared, "ISO_8859-1")};

  TGridFileLoad::CheckIdle(this);
  ResetForLoad();
  const int fc = FExportFixedCells ? 0 : FixedCols(), fr = FixedRows();
  SetColCountEx(FixedCols() + 1);
  SetRowCountEx(FixedRows() + 1);
  int row = 0, col = 0, depth = 1;
  auto grow = [&](int c, int r) {
    if (c >= gridfile::MaxFileCols || r >= gridfile::MaxFileRows) return false;
    if (c >= ColCount()) SetColCountEx(c + 1);
    if (r >= RowCount()) SetRowCountEx(r + 1);
    return true;
  };
  auto store = [&](int c, int r, const AnsiString& t) {
    // A store above the grid (attribute mode, a first record without attributes) is skipped.
    if (r < 0 || !grow(c, r)) return;
    LoadCell(c, r, t);
  };
  auto header = [&](const xmlChar* name) {
    if (FExportFixedCells && grow(fc + col, 0) && GetCellEx(fc + col, 0).empty()) store(fc + col, 0, decode(name));
  };
  auto unescape = [](const AnsiString& t) { return Replace(t, "$amp", "&"); };
  std::function<void(xmlNodePtr)> visit = [&](xmlNodePtr node) {
    bool started = false;
    if (node->type == XML_ELEMENT_NODE && node->properties) {
      for (xmlAttrPtr a = node->properties; a; a = a->next) {
        header(a->name);
        xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
        store(fc + col, fr + row, unescape(decode(v, true)));
        xmlFree(v);
        ++col;
      }
      if (Attributes) {
        ++row;
        col = depth;
        started = true;
      }
    }
    const std::vector<xmlNodePtr> kids = Children(node);
    if (kids.size() > 1) {
      if (Attributes && !started) ++row;
      ++depth;
      for (xmlNodePtr k : kids) visit(k);
    } else if (kids.size() == 1) {
      header(node->name);
      xmlChar* content = xmlNodeGetContent(node);
      // Trimmed before the escapes turn back, so an escaped line break at either end stays.
      std::string u = content ? reinterpret_cast<const char*>(content) : "";
      const std::size_t a = u.find_first_not_of(" \t\r\n");
      u = a == std::string::npos ? std::string() : u.substr(a, u.find_last_not_of(" \t\r\n") - a + 1);
      AnsiString t = unescape(decode(reinterpret_cast<const xmlChar*>(u.c_str()), true));
      xmlFree(content);
      if (FQuoteEmptyCells && t == "\"\"") t.clear();
      store(fc + col, fr + row, t);
      ++col;
    }
  };
  const std::vector<xmlNodePtr> records = Children(xmlDocGetRootElement(doc.get()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    col = 0;
    depth = 1;
    if (Attributes && i == 0 && !(records[i]->type == XML_ELEMENT_NODE && records[i]->properties)) row = -1;
    visit(records[i]);
    if (!Attributes) ++row;
  }
  ClearUndoHistory();
  CellsLoaded();
}

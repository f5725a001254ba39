#include "widgets/gridservices/GridXML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

AnsiString Replace(std::string_view s, std::string_view from, std::string_view to) {
  return StringReplace(s, from, to, TReplaceFlags{rfReplaceAll});
}

// Whether "_x" and four hexadecimal digits start at At with a character after them, in a text of
// code points or of UTF-16 units.
template <class C>
bool EscapeHead(const std::basic_string<C>& s, std::size_t at) {
  if (at + 6 >= s.size() || s[at] != '_' || s[at + 1] != 'x') return false;
  for (std::size_t i = at + 2; i < at + 6; ++i)
    if (!(s[i] < 0x80 && HexDigitValue(static_cast<char>(s[i])) >= 0)) return false;
  return true;
}

// "_xHHHH_" at At: its value, or -1.
template <class C>
int EscapeAt(const std::basic_string<C>& s, std::size_t at) {
  if (!EscapeHead(s, at) || s[at + 6] != '_') return -1;
  int v = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) v = v * 16 + HexDigitValue(static_cast<char>(s[i]));
  return v;
}

// A cell text as the document holds it, in windows-1251: a wide cell by its characters, those the
// code page lacks as character references. What a document cannot give back raw goes as "_xHHHH_":
// control characters, which XML cannot hold even as references (CR too: a parser would turn a raw CR
// LF into LF); U+FFFE and U+FFFF, no characters of XML; 0x98, which the parser refuses as no
// character of windows-1251; blanks, TABs and LFs at either end, which the reader trims. An
// underscore that would read as such an escape is one itself.
AnsiString EscapeXml(const AnsiString& t) {
  std::u32string cps;
  if (IsEncodedWideStr(t)) {
    // A lone surrogate is U+FFFD, as in UTF-8.
    const std::string u = WideToUtf8(DecodeWideStr(t));
    for (std::size_t i = 0; i < u.size();) cps += rtl::cp1251::DecodeUtf8(u, i);
  } else {
    for (char c : t) cps += rtl::cp1251::ToCodePoint(static_cast<unsigned char>(c));
  }
  const std::size_t first = cps.find_first_not_of(U" \t\n"), last = cps.find_last_not_of(U" \t\n");
  auto escaped = [&](std::size_t i) {
    const char32_t c = cps[i];
    return (c < 0x20 && c != '\t' && c != '\n') || c == 0x98 || c == 0xFFFE || c == 0xFFFF || first == std::u32string::npos ||
           i < first || i > last;
  };
  // "_xHHHH" before an escape reads as one too, the escape's underscore taken for the closing one.
  auto looksEscaped = [&](std::size_t i) { return EscapeHead(cps, i) && (cps[i + 6] == '_' || escaped(i + 6)); };
  AnsiString out;
  out.reserve(cps.size());
  char buf[16];
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (escaped(i) || looksEscaped(i)) {
      std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(c));
      out += buf;
      continue;
    }
    switch (c) {
      case '&': out += "$amp"; break;
      case '>': out += "&gt;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: {
        const char b = rtl::cp1251::FromCodePoint(c);
        if (b != '?' || c == '?')
          out += b;
        else
          out += "&#" + IntToStr(static_cast<Int64>(c)) + ";";
      }
    }
  }
  return out;
}

// Names the writer keeps as they stand: ASCII letters, "_" and the Cyrillic letters of Windows-1251
// (the file's code page), which every edition of XML takes for name characters, and after the first
// one digits, "-" and ".".
bool NameChar(char16_t c, bool First) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') return true;
  if ((c >= 0x401 && c <= 0x45F && c != 0x40D && c != 0x450 && c != 0x45D) || c == 0x490 || c == 0x491) return true;
  return !First && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

// A name the program gives (a field, record or list name) as an XML name: every character that is
// none of NameChar, and an underscore that would read as such an escape (also one before an escape),
// as "_xHHHH_" (a UTF-16 unit in hexadecimal, as spreadsheet files and other XML writers escape
// names); the empty name as "_"
// (and the name "_" as "_x005F_"). XmlNameText turns it back.
AnsiString XmlName(const AnsiString& Name) {
  const std::u16string w = CellTextToUtf16(Name);
  if (w.empty()) return "_";
  if (w == u"_") return "_x005F_";
  auto kept = [&](std::size_t i) { return NameChar(w[i], i == 0); };
  // "_xHHHH" before "_" or before a character that goes escaped reads as an escape.
  auto looksEscaped = [&](std::size_t i) { return EscapeHead(w, i) && (w[i + 6] == '_' || !kept(i + 6)); };
  std::u16string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (kept(i) && !looksEscaped(i)) {
      out += w[i];
      continue;
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(w[i]));
    for (const char* p = buf; *p; ++p) out += static_cast<char16_t>(*p);
  }
  return WideToAnsi(out);
}

// A name as the text it stands for: "_xHHHH_" escapes turned back, "_" the empty name.
AnsiString XmlNameText(const xmlChar* Name) {
  const std::u16string w = Utf8ToWide(Name ? reinterpret_cast<const char*>(Name) : "");
  if (w == u"_") return AnsiString();
  std::u16string out;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const int v = EscapeAt(w, i);
    if (v < 0) {
      out += w[i];
      continue;
    }
    out += static_cast<char16_t>(v);
    i += 6;
  }
  return CellTextFromWide(out);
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
  // The parser's UTF-8 as a cell text: a wide cell where the code page lacks a character, 8-bit
  // otherwise; byte for byte for ISO-8859-1 documents. In a value "_xHHHH_" escapes become their
  // characters and "$amp" an ampersand.
  AnsiString operator()(const xmlChar* s, bool Value = false) const {
    std::string u = s ? reinterpret_cast<const char*>(s) : "";
    if (Value) u = Replace(office::DecodeHexEscapes(u), "$amp", "&");
    if (!latin1) return CellTextFromUtf8(u);
    const WideString w = Utf8ToWide(u);
    AnsiString out;
    for (char16_t c : w) out += c <= 0xFF ? static_cast<char>(c) : '?';
    return CellTextFromAnsi(out);
  }
};

// The records of a document (the children of its document element) one at a time, each as a small
// tree of its own: what the reader holds follows the largest record, not the file. The parser's first
// error raises "XMLDOM Parsing error <code> on line <n>", also one after the last record.
class TXmlRecords {
 public:
  explicit TXmlRecords(const AnsiString& Bytes) {
    office::InitXml();
    // Entities are expanded by the parser (NOENT) under its amplification limits; NONET and the
    // refusing loader keep everything outside the file out.
    const int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    FReader = xmlReaderForMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr, options);
    if (!FReader) throw Exception("XMLDOM server component not found");
    xmlTextReaderSetStructuredErrorHandler(FReader, OnError, this);
  }
  TXmlRecords(const TXmlRecords&) = delete;
  TXmlRecords& operator=(const TXmlRecords&) = delete;
  ~TXmlRecords() { xmlFreeTextReader(FReader); }

  // The next record, null after the last (the rest of the document is read and checked then).
  xmlNodePtr Next() {
    if (FState == kStart) {
      // Up to the document element.
      for (;;) {
        Step(xmlTextReaderRead(FReader));
        if (xmlTextReaderNodeType(FReader) == XML_READER_TYPE_ELEMENT) break;
      }
      const AnsiString declared = Text(xmlTextReaderConstEncoding(FReader));
      FLatin1 = SameText(declared, "ISO-8859-1") || SameText(declared, "latin1") || SameText(declared, "ISO_8859-1");
      if (xmlTextReaderIsEmptyElement(FReader)) return Finish();
      Step(xmlTextReaderRead(FReader));
      FState = kInRoot;
    } else if (FState == kOnRecord) {
      Step(xmlTextReaderNext(FReader));
      FState = kInRoot;
    } else if (FState == kDone) {
      return nullptr;
    }
    for (;;) {
      if (xmlTextReaderDepth(FReader) < 1) return Finish();
      if (xmlTextReaderNodeType(FReader) != XML_READER_TYPE_END_ELEMENT) {
        xmlNodePtr n = xmlTextReaderExpand(FReader);
        if (!n) Fail();
        if (!(n->type == XML_TEXT_NODE && Blank(n->content)) && n->type != XML_DTD_NODE && n->type != XML_XINCLUDE_START &&
            n->type != XML_XINCLUDE_END) {
          FState = kOnRecord;
          return n;
        }
        Step(xmlTextReaderNext(FReader));
      } else {
        Step(xmlTextReaderRead(FReader));
      }
    }
  }
  // Whether the document declares ISO-8859-1 (known once the first record was asked for).
  bool Latin1() const { return FLatin1; }

 private:
  enum { kStart, kInRoot, kOnRecord, kDone };
  static AnsiString Text(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }
  static void OnError(void* Self, xmlError* Error) {
    auto* self = static_cast<TXmlRecords*>(Self);
    if (Error && Error->level >= XML_ERR_ERROR && !self->FErrorSeen) {
      self->FErrorSeen = true;
      self->FCode = Error->code;
      self->FLine = Error->line;
    }
  }
  [[noreturn]] void Fail() {
    if (!FErrorSeen)
      if (const xmlError* e = xmlGetLastError()) OnError(this, const_cast<xmlError*>(e));
    throw Exception("XMLDOM Parsing error " + IntToStr(FCode) + " on line " + IntToStr(FLine));
  }
  // A reader step: 1 went on, 0 the document ended (where a record was expected: a damaged file).
  void Step(int Result) {
    if (Result < 0 || FErrorSeen) Fail();
    if (Result == 0 && FState != kDone) Fail();
  }
  // After the document element: the rest must parse too.
  xmlNodePtr Finish() {
    FState = kDone;
    for (int r; (r = xmlTextReaderRead(FReader)) != 0;)
      if (r < 0) Fail();
    if (FErrorSeen) Fail();
    return nullptr;
  }

  xmlTextReaderPtr FReader = nullptr;
  int FState = kStart;
  bool FLatin1 = false;
  bool FErrorSeen = false;
  int FCode = 0, FLine = 0;
};

}  // namespace

void TAdvStringGrid::SaveToXML(const AnsiString& FileName, const AnsiString& ListDescr, const AnsiString& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
  gridfile::TFileOut out(FileName, false, "Cannot Create file " + FileName);
  const AnsiString list = XmlName(ListDescr), record = XmlName(RecordDescr);
  out.Write("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<" + list + ">\r\n");
  ExportNotification(esExportStart, -1);
  AnsiString line;
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    line = "<" + record + ">\r\n";
    for (int c = GetSaveStartCol(); c <= GetSaveEndCol(); ++c) {
      const int rc = RemapCol(c);
      if (IsMergedNonBaseCell(rc, r)) continue;
      AnsiString t = SaveCell(rc, r);
      if (t.empty() && !ExportEmptyCells) continue;
      if (t.empty() && FQuoteEmptyCells) t = "\"\"";
      const int k = c - GetSaveStartCol();
      const AnsiString tag = FieldDescr && k < FieldDescr->Count() ? XmlName(FieldDescr->Strings(k)) : "FIELD" + IntToStr(k);
      line += "<" + tag + ">" + EscapeXml(t) + "</" + tag + ">\r\n";
    }
    line += "</" + record + ">\r\n";
    out.Write(line);
  }
  out.Write("</" + list + ">\r\n");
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
  TGridFileLoad::CheckIdle(this);
  const int fc = FExportFixedCells ? 0 : FixedCols(), fr = FixedRows();
  // The walk runs twice: first it only measures the table, which must fit before the grid changes.
  bool measuring = true;
  Decoder decode{false};
  long long cols = FixedCols() + 1, rows = FixedRows() + 1;
  int row = 0, col = 0, depth = 1;
  auto store = [&](int c, int r, const AnsiString& t) {
    // A store above the grid (attribute mode, a first record without attributes) is skipped.
    if (r < 0) return;
    if (measuring) {
      cols = std::max<long long>(cols, c + 1LL);
      rows = std::max<long long>(rows, r + 1LL);
      return;
    }
    if (c >= ColCount()) SetColCountEx(c + 1);
    if (r >= RowCount()) SetRowCountEx(r + 1);
    LoadCell(c, r, t);
  };
  auto header = [&](const xmlChar* name) {
    if (!FExportFixedCells) return;
    if (measuring)
      store(fc + col, 0, AnsiString());
    else if (fc + col >= ColCount() || GetCellEx(fc + col, 0).empty())
      store(fc + col, 0, decode.latin1 ? decode(name) : XmlNameText(name));
  };
  std::function<void(xmlNodePtr, bool)> visit = [&](xmlNodePtr node, bool record) {
    bool started = false;
    if (node->type == XML_ELEMENT_NODE && node->properties) {
      for (xmlAttrPtr a = node->properties; a; a = a->next) {
        header(a->name);
        if (measuring) {
          store(fc + col, fr + row, AnsiString());
        } else {
          xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
          store(fc + col, fr + row, decode(v, true));
          xmlFree(v);
        }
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
      for (xmlNodePtr k : kids) visit(k, false);
    } else if (kids.empty() && !record && node->type == XML_ELEMENT_NODE && !node->properties) {
      // An empty element (<B></B>, <B/>) is an empty field: the fields after it keep their columns.
      header(node->name);
      store(fc + col, fr + row, AnsiString());
      ++col;
    } else if (kids.size() == 1) {
      header(node->name);
      if (measuring) {
        store(fc + col, fr + row, AnsiString());
        ++col;
        return;
      }
      xmlChar* content = xmlNodeGetContent(node);
      // Trimmed before the escapes turn back, so an escaped line break at either end stays.
      std::string u = content ? reinterpret_cast<const char*>(content) : "";
      const std::size_t a = u.find_first_not_of(" \t\r\n");
      u = a == std::string::npos ? std::string() : u.substr(a, u.find_last_not_of(" \t\r\n") - a + 1);
      AnsiString t = decode(reinterpret_cast<const xmlChar*>(u.c_str()), true);
      xmlFree(content);
      if (FQuoteEmptyCells && t == "\"\"") t.clear();
      store(fc + col, fr + row, t);
      ++col;
    }
  };
  auto walk = [&] {
    TXmlRecords records(bytes);
    row = 0;
    bool firstRecord = true;
    for (xmlNodePtr record; (record = records.Next()) != nullptr; firstRecord = false) {
      decode.latin1 = records.Latin1();
      col = 0;
      depth = 1;
      if (Attributes && firstRecord && !(record->type == XML_ELEMENT_NODE && record->properties)) row = -1;
      visit(record, true);
      if (!Attributes) ++row;
    }
  };
  walk();
  gridfile::CheckFileBounds(cols, rows, "Cannot read file " + FileName);
  measuring = false;
  ResetForLoad();
  SetColCountEx(FixedCols() + 1);
  SetRowCountEx(FixedRows() + 1);
  walk();
  ClearUndoHistory();
  CellsLoaded();
}

#include "widgets/gridservices/GridHTML.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/ShellOpen.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/gridservices/GridTextFile.h"
#include "widgets/gridservices/OfficeZip.h"

namespace {

AnsiString Hex6(TColor c) {
  const COLORREF rgb = ColorToRGB(c);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", static_cast<unsigned>(rgb & 0xFF), static_cast<unsigned>((rgb >> 8) & 0xFF),
                static_cast<unsigned>((rgb >> 16) & 0xFF));
  return buf;
}

AnsiString ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  return StringReplace(s, from, to, TReplaceFlags{rfReplaceAll});
}

AnsiString EscapeSpecial(const AnsiString& s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// UTF-8 text in the 8-bit output: ASCII as it stands, every other character as one reference (a
// character above U+FFFF too, not its two surrogates).
AnsiString References(std::string_view Utf8) {
  AnsiString out;
  out.reserve(Utf8.size());
  for (std::size_t i = 0; i < Utf8.size();) {
    const char32_t cp = rtl::cp1251::DecodeUtf8(Utf8, i);
    if (cp < 0x80)
      out += static_cast<char>(cp);
    else
      out += "&#" + IntToStr(static_cast<Int64>(cp)) + ";";
  }
  return out;
}

bool IsTagLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Tags that end a table cell (its row, its table, the document) where they stand, and those whose
// content runs raw to their own end tag, taking the cell's end along.
constexpr std::string_view kCellEnders[] = {"td",    "th",       "tr",    "table", "tbody",    "thead",    "tfoot",
                                            "caption", "col",    "colgroup", "html", "head",   "body",     "frameset",
                                            "script", "style",   "textarea", "title", "xmp",    "plaintext", "iframe",
                                            "noembed", "noframes", "noscript", "select", "template"};

// Whether markup written between a cell's tags as it stands ends inside the cell (UTF-8). XHTML: it
// is well-formed there (a document reader takes the cell as an element). HTML: every tag is whole
// (a name of letters and digits, its ">" found, quoted attribute values passed over, no "<" in it)
// and none of them is one of kCellEnders; a comment is closed by "-->" alone; nothing else starts
// with "<!", "<?" or "</" and no letter.
bool StaysInCell(const std::string& Utf8, bool Xhtml) {
  if (Xhtml) {
    if (Utf8.find_first_of("<&") == std::string::npos && Utf8.find("]]>") == std::string::npos) return true;
    office::InitXml();
    const std::string doc = "<td>" + Utf8 + "</td>";
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return false;
    xmlDocPtr d = xmlCtxtReadMemory(ctxt, doc.data(), static_cast<int>(doc.size()), nullptr, "UTF-8",
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Well-formed with its namespaces too (a prefix no one declares is refused by readers).
    const bool ok = d && ctxt->wellFormed && ctxt->nsWellFormed;
    xmlFreeDoc(d);
    xmlFreeParserCtxt(ctxt);
    return ok;
  }
  for (std::size_t i = Utf8.find('<'); i != std::string::npos; i = Utf8.find('<', i + 1)) {
    const std::string_view rest = std::string_view(Utf8).substr(i);
    if (rest.starts_with("<!--")) {
      // A comment ends at its first "-->" (and at an early "<!-->", "<!--->" or "--!>", which this
      // leaves alone).
      const std::size_t end = Utf8.find("-->", i + 4);
      if (end == std::string::npos || rest.starts_with("<!-->") || rest.starts_with("<!--->") ||
          rest.substr(0, end - i).find("--!>") != std::string_view::npos)
        return false;
      i = end;
      continue;
    }
    if (rest.starts_with("<!") || rest.starts_with("<?")) return false;
    const bool end = rest.size() > 1 && rest[1] == '/';
    std::size_t k = i + 1 + end;
    const std::size_t name = k;
    const auto letter = [&](std::size_t at) {
      return at < Utf8.size() && ((Utf8[at] >= 'a' && Utf8[at] <= 'z') || (Utf8[at] >= 'A' && Utf8[at] <= 'Z'));
    };
    // A "<" before anything but a letter is text; "</" before one is a bogus comment to the next ">".
    if (!letter(name)) {
      if (end) return false;
      continue;
    }
    while (k < Utf8.size() && IsTagLetter(Utf8[k])) ++k;
    const std::string tag = LowerCase(Utf8.substr(name, k - name));
    if (std::find(std::begin(kCellEnders), std::end(kCellEnders), tag) != std::end(kCellEnders)) return false;
    // The name ends as a name does, and the tag at its ">", with no "<" anywhere in it (quoted values
    // passed over): anything else is markup too odd to keep.
    if (k < Utf8.size() && !std::strchr(" \t\n\r\f/>", Utf8[k])) return false;
    char quote = 0;
    for (; k < Utf8.size() && (quote || Utf8[k] != '>'); ++k) {
      if (Utf8[k] == '<') return false;
      if (quote ? Utf8[k] == quote : (Utf8[k] == '"' || Utf8[k] == '\'')) quote = quote ? 0 : Utf8[k];
    }
    if (k >= Utf8.size()) return false;
    i = k;
  }
  return true;
}

// The first Count characters of a cell's text as written (UTF-8, or 8-bit with references), never
// ending inside a character, a reference or a tag (the "<br>" of a line break).
AnsiString FirstCharacters(std::string_view t, std::size_t Count, bool Utf8) {
  std::size_t end = 0;
  for (std::size_t n = 0; end < t.size() && n < Count; ++n) {
    const std::size_t close = t[end] == '&' ? t.find(';', end) : t[end] == '<' ? t.find('>', end) : std::string_view::npos;
    if (close != std::string_view::npos && (t[end] == '<' || close - end <= 10))
      end = close + 1;
    else
      ++end;
    while (Utf8 && end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) ++end;
  }
  return AnsiString(t.substr(0, end));
}

// The link of a cell: "<a href="..">label</a>"; the address is quoted and escaped.
AnsiString Linked(const AnsiString& t, bool Full, bool Utf8) {
  auto link = [&](std::string_view scheme) -> AnsiString {
    const std::size_t at = t.find(scheme);
    AnsiString label = Full ? t : FirstCharacters(std::string_view(t).substr(at + scheme.size()), 255, Utf8);
    return "<a href=\"" + EscapeSpecial(t) + "\">" + label + "</a>";
  };
  if (t.find("</") != AnsiString::npos) return t;
  AnsiString out = t;
  if (t.find("://") != AnsiString::npos) out = link("://");
  if (t.find("mailto:") != AnsiString::npos) out = link("mailto:");
  return out;
}

}  // namespace

AnsiString TAdvStringGrid::SaveToHTMLString() { return BuildHTML(false); }

AnsiString TAdvStringGrid::BuildHTML(bool Utf8) {
  const THTMLSettings* hs = FHTMLSettings.get();
  const int fc = FExportFixedCells ? 0 : GetFixedColsEx();
  const int fr = FExportFixedCells ? 0 : GetFixedRowsEx();
  const bool xhtml = hs->GetXHTML();
  std::vector<AnsiString> lines, styles;
  auto text = [&](const AnsiString& s) { return Utf8 ? AnsiString(AnsiToUtf8(s)) : s; };
  if (xhtml) {
    lines.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    lines.push_back("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"");
    lines.push_back("    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    lines.push_back("<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">");
    // HTML parsers (a file saved as .html opens in one) read no encoding from the XML prolog.
    if (Utf8) lines.push_back("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>");
  }
  const std::size_t head = lines.size();
  if (!hs->GetPrefixTag().empty()) lines.push_back(text(hs->GetPrefixTag()));
  AnsiString table = "<table border=\"" + IntToStr(hs->GetBorderSize()) + "\" cellspacing=\"" +
                     IntToStr(hs->GetCellSpacing()) + "\" cellpadding=\"" + IntToStr(hs->GetCellPadding()) + "\"";
  if (!hs->GetTableStyle().empty()) table += " " + text(hs->GetTableStyle()) + " ";
  table += " width=\"" + IntToStr(hs->GetWidth()) + "%\">";
  lines.push_back(table);

  const bool header = FixedRows() > 0 && FExportFixedCells;
  TFont font;
  TBrush brush;
  auto cell = [&](int c, int r, bool headerRow) -> AnsiString {
    const int rc = RemapCol(c);
    AnsiString attrs;
    const TPoint span = CellSpan(rc, r);
    if (span.X > 0) attrs += " colspan=\"" + IntToStr(span.X + 1) + "\"";
    if (span.Y > 0) attrs += " rowspan=\"" + IntToStr(span.Y + 1) + "\"";
    AnsiString t = gridfile::CarriedText(SaveCell(rc, r), gridfile::HTMLLacks, gridfile::TWideCells::Kept);
    // A wide cell's characters as UTF-8: the escapes below touch ASCII alone, which UTF-8 keeps.
    const bool wide = IsEncodedWideStr(t);
    if (wide) t = CellTextToUtf8(t);
    auto shown = [&](bool Escaped) {
      AnsiString s = Escaped ? EscapeSpecial(t) : t;
      // XHTML knows no entity but XML's own.
      if (!headerRow && hs->GetNonBreakingText()) s = ReplaceAll(s, " ", xhtml ? "&#160;" : "&nbsp;");
      if (wide)
        s = Utf8 ? s : References(s);
      else if (Utf8)
        s = AnsiToUtf8(s);
      if (s.find('\r') != AnsiString::npos) s = ReplaceAll(s, "\r", xhtml ? "<br/>" : "<br>");
      if (FURLShow) s = Linked(s, FURLFull, Utf8);
      if (s.find_first_not_of(' ') == AnsiString::npos) s = xhtml ? "<br/>" : "<br>";
      return s;
    };
    // Header cells (and with ConvertSpecialChars off every cell) go as they stand, markup and all,
    // but only where that markup stays inside its cell.
    const bool escaped = !headerRow && hs->GetConvertSpecialChars();
    AnsiString content = shown(escaped);
    if (!escaped && !StaysInCell(Utf8 ? content : AnsiToUtf8(content), xhtml)) content = shown(true);

    TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
    TAlignment ha = taLeftJustify;
    TVAlignment va = vtaTop;
    bool ww = FWordWrapEx;
    TCellGradientDirection gd = GradientVertical;
    // The look the cell is painted with (bands and the colour hook included), selection aside.
    TGridDrawState state;
    GetVisualProperties(c, r, state, false, false, true, &brush, colorTo, mirror, mirrorTo, &font, ha, va, ww, gd);
    std::vector<AnsiString> parts;
    if (hs->GetSaveColor()) {
      TColor bg = headerRow ? GetFixedColor() : brush.GetColor();
      if (bg == clNone) bg = Color();
      parts.push_back("background-color: #" + Hex6(bg));
      parts.push_back("color: #" + Hex6(font.GetColor()));
    }
    parts.push_back("font-size:" + IntToStr(font.GetSize()) + "pt");
    if (font.GetStyle().Contains(fsItalic)) parts.push_back("font-style: italic");
    if (font.GetStyle().Contains(fsBold)) parts.push_back("font-weight: bold");
    parts.push_back("font-family: " + text(font.GetName()));
    if (ha == taRightJustify) parts.push_back("text-align: right");
    if (ha == taCenter) parts.push_back("text-align: center");
    if (va == vtaTop) parts.push_back("vertical-align: top");
    if (va == vtaCenter) parts.push_back("vertical-align: middle");
    if (va == vtaBottom) parts.push_back("vertical-align: bottom");
    AnsiString style;
    for (const AnsiString& p : parts) style += (style.empty() ? "" : ";") + p;
    std::size_t k = 0;
    while (k < styles.size() && styles[k] != style) ++k;
    if (k == styles.size()) styles.push_back(style);
    if (!ww) attrs += " nowrap";
    TIntList* widths = hs->ColWidths();
    const int wi = headerRow ? c : c - fc;
    if (widths && (headerRow || !header) && wi >= 0 && wi < widths->Count())
      attrs += " width=" + IntToStr(widths->GetInteger(wi));
    return "<td class=\"c" + IntToStr(static_cast<int>(k)) + "\"" + attrs + ">" + content + "</td>";
  };
  auto row = [&](int r, bool headerRow) {
    AnsiString line = "<tr>";
    for (int c = fc; c < ColCount(); ++c)
      if (!IsMergedNonBaseCell(RemapCol(c), r)) line += cell(c, r, headerRow);
    lines.push_back(line + "</tr>");
  };
  int first = fr;
  if (header) {
    row(0, true);
    first = 1;
  }
  ExportNotification(esExportStart, -1);
  for (int r = first; r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    row(r, false);
  }
  ExportNotification(esExportDone, -1);
  lines.push_back("</table>");
  if (!hs->GetSuffixTag().empty()) lines.push_back(text(hs->GetSuffixTag()));
  if (xhtml) lines.push_back("</html>");

  // The XML prolog has to open the document, so with XHTML the style block follows the html tag.
  AnsiString out;
  for (std::size_t i = 0; i < head; ++i) out += lines[i] + "\r\n";
  out += "<style>\r\n";
  for (std::size_t k = 0; k < styles.size(); ++k) out += ".c" + IntToStr(static_cast<int>(k)) + " {" + styles[k] + "}\r\n";
  out += "</style>\r\n";
  for (std::size_t i = head; i < lines.size(); ++i) out += (i > head ? "\r\n" : "") + lines[i];
  return out;
}

void TAdvStringGrid::OutputToHTML(const AnsiString& FileName, bool Append) {
  const THTMLSettings* hs = FHTMLSettings.get();
  gridfile::TFileOut out(FileName, Append, "Cannot Create file " + FileName);
  auto copyFile = [&](const AnsiString& Name) {
    if (Name.empty()) return;
    AnsiString bytes;
    try {
      bytes = ReadFileBytes(Name);
    } catch (const Exception&) {
      return;
    }
    gridfile::TLineSplitter lines(bytes);
    for (std::string_view l; lines.Next(l);) {
      out.Write(l);
      out.Write("\r\n");
    }
  };
  copyFile(hs->GetHeaderFile());
  if (hs->GetXHTML()) {
    out.Write(BuildHTML(true));
  } else {
    out.Write("<meta charset=\"windows-1251\">\r\n");
    out.Write(BuildHTML(false));
  }
  out.Write("\r\n");
  copyFile(hs->GetFooterFile());
  out.Commit();
  if (hs->GetAutoPreview()) ShellOpenFile(FileName);
}

void TAdvStringGrid::SaveToHTML(const AnsiString& FileName, bool Show) {
  OutputToHTML(FileName, false);
  if (Show && !FHTMLSettings->GetAutoPreview()) ShellOpenFile(FileName);
}

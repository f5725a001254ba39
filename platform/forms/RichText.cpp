/*
 * Turns rich text, plain text and a document of paragraphs and runs into one another, and lays
 * such a document out on a device context. Reading is one pass that adds characters through Append
 * under the format of the current group. Writing takes two passes, because the font and colour
 * tables have to stand before the text that refers to them. Painting and measuring share one
 * layout routine, so a measured height matches the painted one for the same width and device
 * context. The fonts come from a process-wide cache that owns them.
 */
#include "platform/forms/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

AnsiString TRichParagraph::Text() const {
  AnsiString s;
  for (const TRichRun& r : Runs) s += r.Text;
  return s;
}

// Leading blanks are allowed, and only the opening characters are tested, not the version digit
// after them. Text shorter than five characters simply compares unequal, since substr stops at the
// end; empty or blank text gives false.
bool TRichDocument::IsRtf(std::string_view Text) {
  size_t i = Text.find_first_not_of(" \t\r\n");
  return i != std::string_view::npos && Text.substr(i, 5) == "{\\rtf";
}

// Looks at characters, not at structure: two paragraphs without text still count as empty,
// although PlainText gives a line break for them.
bool TRichDocument::Empty() const {
  for (const TRichParagraph& p : Paragraphs)
    for (const TRichRun& r : p.Runs)
      if (!r.Text.empty()) return false;
  return true;
}

// Continues the last paragraph, and starts a new one at a CR, an LF or a CR LF pair. "a\r\nb"
// added to an empty document gives two paragraphs, and a trailing break leaves an empty last one.
void TRichDocument::Append(std::string_view Text, const TRichFormat& Format) {
  if (Paragraphs.empty()) Paragraphs.emplace_back();
  AnsiString cur;
  // Text in the same format as the last run joins that run. Parse adds one character at a time and
  // relies on this to get one run per stretch of equal format instead of one per character.
  auto flush = [&] {
    if (cur.empty()) return;
    auto& runs = Paragraphs.back().Runs;
    if (!runs.empty() && runs.back().Format == Format) runs.back().Text += cur;
    else runs.push_back(TRichRun{cur, Format});
    cur.clear();
  };
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      flush();
      // Copied out before emplace_back, which may move the paragraphs and would leave a reference
      // into them dangling.
      TAlignment a = Paragraphs.back().Alignment;
      Paragraphs.emplace_back();
      Paragraphs.back().Alignment = a;
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  flush();
}

// The result has at least one paragraph, even for empty text.
TRichDocument TRichDocument::FromPlainText(std::string_view Text, const TRichFormat& Format) {
  TRichDocument d;
  d.DefaultFormat = Format;
  d.Paragraphs.emplace_back();
  d.Append(Text, Format);
  return d;
}

// The break stands between paragraphs, not after the last, so "a\n" read by FromPlainText comes
// back as "a\r\n" through its empty second paragraph.
AnsiString TRichDocument::PlainText() const {
  AnsiString s;
  for (size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i) s += "\r\n";
    s += Paragraphs[i].Text();
  }
  return s;
}

// ---- reader ---------------------------------------------------------------------------------------

namespace {

// The part of the reader's state that belongs to a group: '{' pushes a copy and '}' brings it
// back, which ends formats, destinations and skipping together. The font and colour tables are
// kept outside it because they must outlast the group that defines them.
struct ReaderState {
  TRichFormat Format;
  int FontIndex = 0;
  int ColorIndex = 0;
  int Skip = 0;          // inside a destination whose text is not document text
  int Dest = 0;          // 1 font table, 2 colour table
  int UnicodeSkip = 1;   // characters after \u to skip
};

TColor FromRgb(int r, int g, int b) { return static_cast<TColor>(RGB(r, g, b)); }

}  // namespace

// Input without the rich text opening is taken as plain text in the Default format. Control words
// that are not recognised are dropped, while the text after them is kept.
TRichDocument TRichDocument::Parse(std::string_view Rtf, const TRichFormat& Default) {
  if (!IsRtf(Rtf)) return FromPlainText(Rtf, Default);
  TRichDocument doc;
  doc.DefaultFormat = Default;
  doc.Paragraphs.emplace_back();
  std::map<int, AnsiString> fonts;
  std::vector<TColor> colors;
  int curR = 0, curG = 0, curB = 0;
  bool colorSet = false;
  int fontNo = -1;
  AnsiString fontName;
  std::vector<ReaderState> stack;
  ReaderState st;
  st.Format = Default;
  int pendingSkip = 0;  // fallback characters of a \u still to skip
  size_t i = 0, n = Rtf.size();
  // The order of the tests matters. Text of a skipped group goes first, so it does not use up the
  // fallback count; fallback characters go next; only then does the destination decide whether a
  // character names a font, ends a colour or is document text.
  auto emit = [&](char c) {
    if (st.Skip) return;
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    if (st.Dest == 1) {
      if (c == ';') {
        if (fontNo >= 0) fonts[fontNo] = Trim(fontName);
        fontName.clear();
      } else {
        fontName += c;
      }
      return;
    }
    if (st.Dest == 2) {
      if (c == ';') {
        // An entry without components is stored as clNone, which \cf turns into the default
        // colour. It still takes a place in the table, so the later indexes stay right.
        colors.push_back(colorSet ? FromRgb(curR, curG, curB) : clNone);
        curR = curG = curB = 0;
        colorSet = false;
      }
      return;
    }
    doc.Append(std::string_view(&c, 1), st.Format);
  };
  // Nesting is bounded so hostile input cannot exhaust memory through the group stack.
  constexpr size_t kMaxDepth = 1000;
  while (i < n) {
    char c = Rtf[i];
    if (c == '{') {
      if (stack.size() < kMaxDepth) stack.push_back(st);
      ++i;
      continue;
    }
    if (c == '}') {
      // Stores a font name that its group ends without ';'. It has to run before the state is
      // restored, while Dest still says font table. After a usual entry such as "{\f0 Arial;}" the
      // name is already empty, so the stored one is not overwritten.
      if (st.Dest == 1 && fontNo >= 0 && !Trim(fontName).empty()) {
        fonts[fontNo] = Trim(fontName);
        fontName.clear();
      }
      if (!stack.empty()) {
        st = stack.back();
        stack.pop_back();
      }
      ++i;
      continue;
    }
    // Raw line breaks only lay out the source; paragraphs come from \par and \line.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      emit(c);
      ++i;
      continue;
    }
    // A control word or symbol.
    ++i;
    if (i >= n) break;
    char d = Rtf[i];
    if (d == '\\' || d == '{' || d == '}') {
      emit(d);
      ++i;
      continue;
    }
    if (d == '\'') {
      int v = 0;
      // Both hex digits must be present: \'e9 gives the byte 0xE9. Otherwise only the \' is
      // dropped and what follows is read as ordinary text.
      if (i + 2 < n && std::isxdigit(static_cast<unsigned char>(Rtf[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(Rtf[i + 2]))) {
        v = std::stoi(std::string(Rtf.substr(i + 1, 2)), nullptr, 16);
        i += 3;
        emit(static_cast<char>(v));
      } else {
        i += 1;
      }
      continue;
    }
    if (d == '*') {
      // Marks the whole rest of the group as skipped; the closing brace restores the earlier
      // state.
      st.Skip = 1;
      ++i;
      continue;
    }
    if (d == '~') { emit(static_cast<char>(0xA0)); ++i; continue; }
    if (d == '-' || d == '_') { ++i; continue; }
    if (!std::isalpha(static_cast<unsigned char>(d))) {
      ++i;
      continue;
    }
    size_t ws = i;
    while (i < n && std::isalpha(static_cast<unsigned char>(Rtf[i]))) ++i;
    std::string word(Rtf.substr(ws, i - ws));
    bool hasArg = false;
    long arg = 0;
    bool neg = false;
    if (i < n && Rtf[i] == '-') {
      neg = true;
      ++i;
    }
    // At most nine digits are converted, so the value stays below 1,000,000,000 and fits a 32-bit
    // long.
    size_t ds = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(Rtf[i])) && i - ds < 9) ++i;
    if (i > ds) {
      hasArg = true;
      arg = std::stol(std::string(Rtf.substr(ds, i - ds)));
      if (neg) arg = -arg;
    }
    while (i < n && std::isdigit(static_cast<unsigned char>(Rtf[i]))) ++i;  // absurdly long numbers
    // One space belongs to the control word and is swallowed; a second one is text.
    if (i < n && Rtf[i] == ' ') ++i;
    // \b and \b1 switch on, \b0 switches off.
    bool on = !hasArg || arg != 0;
    // The order of the chain matters: inside a table its own words are tested first and the
    // remaining ones are swallowed, so \f declares a font there but selects one in the text. Sizes
    // come in half-points and round up: \fs25 gives (25 + 1) / 2 = 13.
    TRichFormat& f = st.Format;
    if (word == "fonttbl") st.Dest = 1;
    else if (word == "colortbl") st.Dest = 2;
    else if (word == "stylesheet" || word == "info" || word == "pict" || word == "object" || word == "header" ||
             word == "footer" || word == "listtable" || word == "listoverridetable" || word == "generator")
      st.Skip = 1;
    else if (st.Dest == 1 && word == "f") { fontNo = int(arg); fontName.clear(); }
    else if (st.Dest == 2 && word == "red") { curR = int(arg) & 255; colorSet = true; }
    else if (st.Dest == 2 && word == "green") { curG = int(arg) & 255; colorSet = true; }
    else if (st.Dest == 2 && word == "blue") { curB = int(arg) & 255; colorSet = true; }
    else if (st.Dest != 0) {}
    else if (word == "b") { if (on) f.Style.Include(fsBold); else f.Style.Exclude(fsBold); }
    else if (word == "i") { if (on) f.Style.Include(fsItalic); else f.Style.Exclude(fsItalic); }
    else if (word == "ul") { if (on) f.Style.Include(fsUnderline); else f.Style.Exclude(fsUnderline); }
    else if (word == "ulnone") f.Style.Exclude(fsUnderline);
    else if (word == "strike") { if (on) f.Style.Include(fsStrikeOut); else f.Style.Exclude(fsStrikeOut); }
    else if (word == "fs" && hasArg && arg > 0) f.Size = std::clamp(int((arg + 1) / 2), 1, 1638);
    else if (word == "f") { auto it = fonts.find(int(arg)); if (it != fonts.end()) f.FontName = it->second; st.FontIndex = int(arg); }
    else if (word == "cf") {
      // Entry 0 of the table is the automatic colour; an index past the table changes nothing.
      if (arg >= 0 && size_t(arg) < colors.size()) f.Color = colors[size_t(arg)] == clNone ? Default.Color : colors[size_t(arg)];
      else if (arg == 0) f.Color = Default.Color;
    }
    else if (word == "super") f.YOffset = on ? 40 : 0;
    else if (word == "sub") f.YOffset = on ? -40 : 0;
    else if (word == "nosupersub") f.YOffset = 0;
    else if (word == "up") f.YOffset = hasArg ? int(std::clamp(arg, 0L, 1000L)) * 10 : 40;  // half-points to twips
    else if (word == "dn") f.YOffset = -(hasArg ? int(std::clamp(arg, 0L, 1000L)) * 10 : 40);
    else if (word == "plain") f = Default;
    else if (word == "par" || word == "line") {
      // The new paragraph keeps the alignment until \pard or another alignment word changes it.
      // \line is treated as a full paragraph break too.
      if (!st.Skip) {
        TAlignment a = doc.Paragraphs.back().Alignment;
        doc.Paragraphs.emplace_back();
        doc.Paragraphs.back().Alignment = a;
      }
    }
    else if (word == "tab") emit('\t');
    else if (word == "pard") { if (!st.Skip) doc.Paragraphs.back().Alignment = taLeftJustify; }
    else if (word == "ql") doc.Paragraphs.back().Alignment = taLeftJustify;
    else if (word == "qc") doc.Paragraphs.back().Alignment = taCenter;
    else if (word == "qr") doc.Paragraphs.back().Alignment = taRightJustify;
    else if (word == "uc") st.UnicodeSkip = int(std::clamp(arg, 0L, 10L));
    else if (word == "u" && hasArg) {
      // The argument is a signed 16-bit number, so values above 32767 arrive negative: -4051 +
      // 65536 = 61485.
      char16_t w = static_cast<char16_t>(arg < 0 ? arg + 65536 : arg);
      AnsiString a = WideToAnsi(std::u16string(1, w));
      for (char ch : a) emit(ch);
      pendingSkip = st.Skip ? 0 : st.UnicodeSkip;
    }
    else if (word == "emdash") emit(static_cast<char>(0x97));
    else if (word == "endash") emit(static_cast<char>(0x96));
    else if (word == "bullet") emit(static_cast<char>(0x95));
    else if (word == "lquote") emit(static_cast<char>(0x91));
    else if (word == "rquote") emit(static_cast<char>(0x92));
    else if (word == "ldblquote") emit(static_cast<char>(0x93));
    else if (word == "rdblquote") emit(static_cast<char>(0x94));
  }
  // A trailing \par leaves an empty last paragraph that is no text.
  if (doc.Paragraphs.size() > 1 && doc.Paragraphs.back().Runs.empty()) doc.Paragraphs.pop_back();
  return doc;
}

// Plain text is returned as it is, so its line breaks are not rewritten.
AnsiString RichTextToPlainText(std::string_view Rtf) {
  if (!TRichDocument::IsRtf(Rtf)) return AnsiString(Rtf);
  return TRichDocument::Parse(Rtf).PlainText();
}

// ---- writer ---------------------------------------------------------------------------------------

AnsiString TRichDocument::ToRtf() const {
  // The default font is put in first so that it gets index 0, which \deff0 names.
  std::vector<AnsiString> fonts{DefaultFormat.FontName};
  std::vector<TColor> colors;
  // Finds or adds. The first pass over the runs fills both tables; while the text is written the
  // same calls only find entries, so the indexes agree with the tables already in the output.
  auto fontIndex = [&](const AnsiString& name) {
    auto it = std::find(fonts.begin(), fonts.end(), name);
    if (it != fonts.end()) return int(it - fonts.begin());
    fonts.push_back(name);
    return int(fonts.size() - 1);
  };
  auto colorIndex = [&](TColor c) {
    // The window text colour is the automatic colour, entry 0.
    if (c == clWindowText || c == clDefault) return 0;
    // Compared as resolved RGB, so a system colour and an equal plain colour share an entry.
    // Indexes start at 1 because the lone ';' opening the table is entry 0.
    COLORREF rgb = ColorToRGB(c);
    for (size_t k = 0; k < colors.size(); ++k)
      if (ColorToRGB(colors[k]) == rgb) return int(k + 1);
    colors.push_back(c);
    return int(colors.size());
  };
  for (const auto& p : Paragraphs)
    for (const auto& r : p.Runs) {
      fontIndex(r.Format.FontName);
      colorIndex(r.Format.Color);
    }
  AnsiString out = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl";
  char buf[64];
  for (size_t k = 0; k < fonts.size(); ++k) {
    snprintf(buf, sizeof buf, "{\\f%d\\fnil\\fcharset204 ", int(k));
    out += buf;
    // A name cannot carry the table's own syntax.
    for (char ch : fonts[k])
      if (ch != '{' && ch != '}' && ch != '\\' && ch != ';' && static_cast<unsigned char>(ch) >= 0x20) out += ch;
    out += ";}";
  }
  out += "}{\\colortbl ;";
  for (TColor c : colors) {
    COLORREF rgb = ColorToRGB(c);
    snprintf(buf, sizeof buf, "\\red%d\\green%d\\blue%d;", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    out += buf;
  }
  out += "}\r\n";
  for (size_t pi = 0; pi < Paragraphs.size(); ++pi) {
    const TRichParagraph& p = Paragraphs[pi];
    // Resets the alignment the reader would carry over from the paragraph before; left alignment
    // therefore needs no word.
    out += "\\pard";
    if (p.Alignment == taCenter) out += "\\qc";
    else if (p.Alignment == taRightJustify) out += "\\qr";
    for (const TRichRun& r : p.Runs) {
      const TRichFormat& f = r.Format;
      // \plain comes first and clears the previous run's format, so only styles that are on have
      // to be written. Doubling the size survives reading: 11 becomes \fs22, and (22 + 1) / 2 is
      // 11 again.
      snprintf(buf, sizeof buf, "\\plain\\f%d\\fs%d\\cf%d", fontIndex(f.FontName), f.Size * 2, colorIndex(f.Color));
      out += buf;
      if (f.Style.Contains(fsBold)) out += "\\b";
      if (f.Style.Contains(fsItalic)) out += "\\i";
      if (f.Style.Contains(fsUnderline)) out += "\\ul";
      if (f.Style.Contains(fsStrikeOut)) out += "\\strike";
      // Only the direction of the offset is written; Parse gives it back as 40 or -40.
      if (f.YOffset > 0) out += "\\super";
      if (f.YOffset < 0) out += "\\sub";
      // Ends the last control word, so that text starting with a digit or letter is not read as
      // part of it. The reader swallows this space, and a space that begins the text survives.
      out += ' ';
      for (char ch : r.Text) {
        // Unsigned, so that bytes from 0x80 up compare correctly and print as two hex digits
        // instead of a sign-extended number.
        unsigned char u = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '{' || ch == '}') {
          out += '\\';
          out += ch;
        } else if (ch == '\t') {
          out += "\\tab ";
        } else if (u >= 0x80 || u < 0x20) {
          snprintf(buf, sizeof buf, "\\'%02x", u);
          out += buf;
        } else {
          out += ch;
        }
      }
    }
    if (pi + 1 < Paragraphs.size()) out += "\\par\r\n";
  }
  // Readers take a final \par as the end of the last paragraph, not as an empty one after it:
  // an empty last paragraph needs one of its own.
  if (Paragraphs.size() > 1 && Paragraphs.back().Text().empty()) out += "\\par";
  out += "}";
  return out;
}

// ---- painting -------------------------------------------------------------------------------------

HFONT RichFont(const TRichFormat& Format, bool Script) {
  // The fonts live for the whole process: a map destroyed at exit would drop the last references
  // to fonts that are never deleted, and the leak checker reports them.
  static auto& cache = *new std::map<std::string, HFONT>;
  // Raised and lowered text uses two thirds of the size, at least 1: 12 gives 8, and 1 would give
  // 0.
  int size = Script ? std::max(1, Format.Size * 2 / 3) : Format.Size;
  char key[300];
  // Colour and offset are not in the key, since they do not change the font; runs differing only
  // in those share a handle. The size is the reduced one.
  snprintf(key, sizeof key, "%s|%d|%d", Format.FontName.c_str(), size, int(Format.Style.ToBits()));
  auto it = cache.find(key);
  // The handle stays with the cache: callers select it but must not delete it, or later lookups
  // would return a dead font.
  if (it != cache.end()) return it->second;
  LOGFONTA lf{};
  lf.lfHeight = PointsToHeight(size);
  lf.lfWeight = Format.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Format.Style.Contains(fsItalic);
  lf.lfUnderline = Format.Style.Contains(fsUnderline);
  lf.lfStrikeOut = Format.Style.Contains(fsStrikeOut);
  lf.lfCharSet = DEFAULT_CHARSET;
  snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", Format.FontName.c_str());
  HFONT f = CreateFontIndirect(&lf);
  cache[key] = f;
  return f;
}

namespace {

// A stretch of one run on one line. It points into the document, which must stay unchanged during
// layout. From and Count index the run's stored text, where a tab is one character, while Width is
// that of the text as shown.
struct Piece {
  const TRichRun* Run;
  size_t From, Count;
  int Width;
};

// Breaks each paragraph into lines, then stacks the lines from Rect.top and returns the height
// used. The bottom of Rect is not consulted, so the result can exceed its height. Paint only adds
// the drawing; line breaks and heights are worked out the same way without it.
int LayoutAndPaint(HDC DC, const TRichDocument& Doc, const TRect& Rect, bool WordWrap, bool Paint) {
  int y = Rect.top;
  int width = std::max(1, Rect.Width());
  HGDIOBJ oldFont = SelectObject(DC, RichFont(Doc.DefaultFormat));
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = GetTextColor(DC);
  // A tab shows as four spaces.
  auto shown = [](const TRichRun& r, size_t from, size_t count) {
    AnsiString s;
    for (size_t k = from; k < from + count && k < r.Text.size(); ++k) {
      if (r.Text[k] == '\t') s += "    ";
      else s += r.Text[k];
    }
    return s;
  };
  auto widthOf = [&](const TRichRun& r, size_t from, size_t count) {
    // Measured in the reduced font that painting uses for an offset run, or the pieces would not
    // join up.
    SelectObject(DC, RichFont(r.Format, r.Format.YOffset != 0));
    AnsiString s = shown(r, from, count);
    SIZE sz{};
    GetTextExtentPoint32(DC, s.data(), int(s.size()), &sz);
    return int(sz.cx);
  };
  auto heightOf = [&](const TRichFormat& f) {
    // Takes the full-size font even for an offset run, so a superscript does not make its line
    // lower.
    SelectObject(DC, RichFont(f));
    TEXTMETRICA tm{};
    GetTextMetrics(DC, &tm);
    return std::pair<int, int>(tm.tmAscent, tm.tmDescent);
  };
  for (const TRichParagraph& p : Doc.Paragraphs) {
    // Break the paragraph into lines of pieces.
    std::vector<std::vector<Piece>> lines(1);
    int x = 0;
    for (const TRichRun& r : p.Runs) {
      size_t pos = 0;
      while (pos < r.Text.size()) {
        // The next word with its trailing spaces.
        size_t e = pos;
        while (e < r.Text.size() && r.Text[e] != ' ' && r.Text[e] != '\t') ++e;
        while (e < r.Text.size() && (r.Text[e] == ' ' || r.Text[e] == '\t')) ++e;
        if (e == pos) e = pos + 1;
        int w = widthOf(r, pos, e - pos);
        // With x at 0 the word stays even if it is too wide, which avoids an empty line before it.
        // Example for width 100: at x = 80 a word of 18 with a space of 5 reaches 103, but the
        // word alone ends at 98 and stays; the next word then starts at 103 and wraps.
        if (WordWrap && x > 0 && x + w > width) {
          // Trailing spaces may hang over the edge; a word moves to the next line.
          size_t word = pos;
          while (word < e && r.Text[word] != ' ' && r.Text[word] != '\t') ++word;
          int ww = widthOf(r, pos, word - pos);
          if (x + ww > width) {
            lines.emplace_back();
            x = 0;
          }
        }
        auto& line = lines.back();
        // Adjoining words of one run grow the same piece, so they are drawn by one call.
        if (!line.empty() && line.back().Run == &r && line.back().From + line.back().Count == pos) {
          line.back().Count += e - pos;
          line.back().Width += w;
        } else {
          line.push_back(Piece{&r, pos, e - pos, w});
        }
        x += w;
        pos = e;
      }
    }
    for (auto& line : lines) {
      // The two maxima are taken separately because all pieces share a baseline: 12 above and 5
      // below next to 20 above and 3 below need 20 + 5 = 25.
      int ascent = 0, descent = 0;
      int lineWidth = 0;
      for (const Piece& pc : line) {
        auto [a, d] = heightOf(pc.Run->Format);
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
        lineWidth += pc.Width;
      }
      // A paragraph without text still has one line, and its height comes from its last run's
      // format or, without runs, from the default.
      if (line.empty()) {
        auto [a, d] = heightOf(p.Runs.empty() ? Doc.DefaultFormat : p.Runs.back().Format);
        ascent = a;
        descent = d;
      }
      if (Paint) {
        int lx = Rect.left;
        if (p.Alignment == taCenter) lx += (width - lineWidth) / 2;
        else if (p.Alignment == taRightJustify) lx += width - lineWidth;
        for (const Piece& pc : line) {
          const TRichFormat& f = pc.Run->Format;
          bool script = f.YOffset != 0;
          SelectObject(DC, RichFont(f, script));
          TEXTMETRICA tm{};
          GetTextMetrics(DC, &tm);
          int base = y + ascent;
          // Only the sign of the offset counts: up is a third of the line's ascent, down is its
          // descent. TextOut places the top of the text, so the font's own ascent is taken off the
          // baseline. With y = 10, a line ascent of 12 and a script ascent of 8, a superscript
          // starts at 22 - 8 - 4 = 10.
          int shift = script ? (f.YOffset > 0 ? -ascent / 3 : descent) : 0;
          SetTextColor(DC, ColorToRGB(f.Color));
          AnsiString s = shown(*pc.Run, pc.From, pc.Count);
          TextOutA(DC, lx, base - tm.tmAscent + shift, s.data(), int(s.size()));
          lx += pc.Width;
        }
      }
      y += ascent + descent;
    }
  }
  // Measuring runs without SaveDC, so the caller's font, mode and colour are put back here.
  SelectObject(DC, oldFont);
  SetBkMode(DC, oldMode);
  SetTextColor(DC, oldColor);
  return y - Rect.top;
}

}  // namespace

int PaintRichText(HDC DC, const TRichDocument& Doc, const TRect& Rect, bool WordWrap, bool MeasureOnly) {
  if (!DC) return 0;
  if (MeasureOnly) return LayoutAndPaint(DC, Doc, Rect, WordWrap, false);
  // The saved state brings back the caller's clipping region. Lines below Rect are clipped but
  // still count in the returned height.
  int saved = SaveDC(DC);
  IntersectClipRect(DC, Rect.left, Rect.top, Rect.right, Rect.bottom);
  int h = LayoutAndPaint(DC, Doc, Rect, WordWrap, true);
  RestoreDC(DC, saved);
  return h;
}

// The rectangle needs no height, since layout uses only its top, left and width.
int MeasureRichText(HDC DC, const TRichDocument& Doc, int Width, bool WordWrap) {
  return LayoutAndPaint(DC, Doc, TRect(0, 0, Width, 0), WordWrap, false);
}

/*
 * Converts the line breaks of multi-line texts into bytes or marks that suit another format, and
 * back, and cuts off or counts lines. The functions share no state: some return a new string,
 * others rewrite their argument. Replacements of a fixed sequence go through ReplaceAll, the rest
 * walk the text byte by byte. GetNextLine and LinesInText go by CR alone, so a lone LF does not
 * start a new line for them.
 */
#include "widgets/drawing/LineBreaks.h"

namespace {

constexpr char CR = 13, LF = 10, TAB = 9, BS = 8, VT = 11;

bool Has(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Every occurrence of from replaced by to, left to right without rescanning the replacement.
AnsiString ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  AnsiString out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (true) {
    // from must not be empty: find would then match at i itself, i would not advance and the loop
    // would not end.
    std::size_t at = s.find(from, i);
    if (at == std::string_view::npos) break;
    out.append(s.substr(i, at - i));
    out.append(to);
    i = at + from.size();
  }
  out.append(s.substr(i));
  return out;
}

}  // namespace

AnsiString LfToFile(std::string_view s) {
  AnsiString out(s);
  if (!Has(s, CR)) return out;
  for (char& c : out) {
    if (c == CR)
      c = TAB;
    else if (c == LF)
      c = BS;
  }
  return out;
}

AnsiString FileToLf(std::string_view s, bool multiline) {
  AnsiString out(s);
  if (Has(s, BS)) {
    for (char& c : out) {
      if (c == TAB)
        c = CR;
      else if (c == BS)
        c = LF;
    }
  }
  if (multiline) return out;
  return GetNextLine(out, false);
}

AnsiString GetNextLine(AnsiString& s, bool multiline) {
  std::size_t cr = s.find(CR);
  if (cr == AnsiString::npos) {
    AnsiString line = std::move(s);
    // A moved-from string has no guaranteed content, so s is emptied explicitly.
    s.clear();
    return line;
  }
  AnsiString line = s.substr(0, cr);
  s.erase(0, cr + 1);
  // With "ab", CR, LF, "cd" the line is "ab"; the erase above leaves LF and "cd", and this one
  // leaves "cd".
  if (!s.empty() && s[0] == LF) s.erase(0, 1);
  if (!multiline) s.clear();
  return line;
}

int LinesInText(std::string_view s, bool multiline) {
  if (!multiline) return 1;
  int n = 1;
  for (char c : s) n += c == CR;
  return n;
}

AnsiString CLFToLF(std::string_view s) { return ReplaceAll(s, "\\n", std::string_view(&CR, 1)); }

AnsiString LFToCLF(std::string_view s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == CR)
      out += "\\n";
    else if (c != LF)
      out += c;
  }
  return out;
}

AnsiString LineFeedsToXLS(std::string_view s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s)
    if (c != CR) out += c;
  return out;
}

AnsiString CRToLF(std::string_view s) { return LineFeedsToXLS(s); }

void LineFeedsToJava(AnsiString& s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == CR)
      out += '~';
    else if (c != LF)
      out += c;
  }
  s = std::move(out);
}

void JavaToLineFeeds(AnsiString& s) {
  s = ReplaceAll(s, "~", "\r\n");
  if (s == "^") s.clear();
}

AnsiString CSVQuotes(std::string_view s) { return ReplaceAll(s, "\"", "\"\""); }

AnsiString DoubleToSingleChar(char ch, std::string_view s) {
  if (s.empty() || !Has(s, ch)) return AnsiString(s);
  AnsiString out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != ch) {
      // Three in a row give one: the first two collapse, and the third, now alone, is dropped.
      out += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == ch) {
      out += ch;
      ++i;
    }
  }
  return out;
}

// Quotes inside s are not doubled here. CSVQuotes has to run before this, since afterwards it
// would double the enclosing pair too.
void LineFeedsToCSV(AnsiString& s) { s = '"' + ReplaceAll(s, "\r\n", std::string_view(&VT, 1)) + '"'; }

void LineFeedsToCSVNQ(AnsiString& s) { s = ReplaceAll(s, "\r\n", "\n"); }

void CSVToLineFeeds(AnsiString& s) {
  if (Has(s, VT)) s = ReplaceAll(s, std::string_view(&VT, 1), "\r\n");
}

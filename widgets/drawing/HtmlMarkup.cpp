/*
 * Turns mini-HTML source into plain values for layout. Text first passes through PrepareHTMLText,
 * which settles entities, "<#" wrappers and line breaks; RecogniseTag then classifies the text at
 * a "<" and TagText gives its extent. The value readers mostly cut a quoted string out with
 * TagAttribute and hand it to an integer, colour or alignment parser. Case-insensitive searches
 * run on an upper-cased copy while results are sliced from the original, so both must keep the
 * same byte offsets. The functions share only constant tables, and bad input ends in a default
 * value or false.
 */
#include "widgets/drawing/HtmlMarkup.h"

#include <algorithm>
#include <climits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Only s is folded, so tail must already be lower case, as the entity names in kEntities are.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  if (tail.size() > s.size()) return false;
  s = s.substr(s.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (AsciiLower(s[i]) != tail[i]) return false;
  return true;
}

// Every occurrence of from (ASCII letters in any case) replaced by to, in one left-to-right pass.
AnsiString ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to) {
  // Offsets found in the upper-cased copy are used to slice s. The scan advances by the length of
  // from, so from must not be empty.
  const AnsiString up = UpperCase(s), key = UpperCase(from);
  AnsiString out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (true) {
    std::size_t at = up.find(key, i);
    if (at == AnsiString::npos) break;
    out.append(s.substr(i, at - i));
    out.append(to);
    i = at + key.size();
  }
  out.append(s.substr(i));
  return out;
}

// Repeated exact replacement until from no longer occurs (each pass shortens the text).
AnsiString ReplaceUntilGone(AnsiString s, std::string_view from, std::string_view to) {
  while (s.find(from) != AnsiString::npos) s = StringReplace(s, from, to, {rfReplaceAll});
  return s;
}

// An entity is the character it names, as the working code page encodes it.
struct Entity {
  std::string_view name;
  char ch;
  // Being constexpr, the conversion to the code page happens while the table is built, not on each
  // lookup.
  constexpr Entity(std::string_view n, char32_t named) : name(n), ch(rtl::cp1251::FromCodePoint(named)) {}
};
// Names must be lower case for EndsWithNoCase. Each holds a single "&", at its start, so at most
// one can match a given tail and the order of the table does not matter.
constexpr Entity kEntities[] = {{"&amp;", U'&'},       {"&quot;", U'"'},     {"&sect;", U'\u00A7'},
                                {"&permil;", U'\u2030'}, {"&reg;", U'\u00AE'},  {"&copy;", U'\u00A9'},
                                {"&para;", U'\u00B6'},   {"&trade;", U'\u2122'}, {"&euro;", U'\u20AC'}};

struct NamedColor {
  std::string_view name;
  TMarkupColor color;
};
// Names must be lower case, because ColorNameToColor folds its argument before comparing. Red is
// the low byte: clred is 0x000000FF and clblue 0x00FF0000.
constexpr NamedColor kColors[] = {
    {"clred", 0x000000FF},          {"clblack", 0x00000000},          {"clblue", 0x00FF0000},
    {"clgreen", 0x00008000},        {"claqua", 0x00FFFF00},           {"clyellow", 0x0000FFFF},
    {"clfuchsia", 0x00FF00FF},      {"clwhite", 0x00FFFFFF},          {"cllime", 0x0000FF00},
    {"clsilver", 0x00C0C0C0},       {"clgray", 0x00808080},           {"clolive", 0x00008080},
    {"clnavy", 0x00800000},         {"clpurple", 0x00800080},         {"clteal", 0x00808000},
    {"clmaroon", 0x00000080},       {"clbackground", 0x80000001},     {"clactivecaption", 0x80000002},
    {"clinactivecaption", 0x80000003}, {"clmenu", 0x80000004},        {"clwindow", 0x80000005},
    {"clwindowframe", 0x80000006},  {"clmenutext", 0x80000007},       {"clwindowtext", 0x80000008},
    {"clcaptiontext", 0x80000009},  {"clactiveborder", 0x8000000A},   {"clinactiveborder", 0x8000000B},
    {"clappworkspace", 0x8000000C}, {"clhighlight", 0x8000000D},      {"clhighlighttext", 0x8000000E},
    {"clbtnface", 0x8000000F},      {"clbtnshadow", 0x80000010},      {"clgraytext", 0x80000011},
    {"clbtntext", 0x80000012},      {"clinactivecaptiontext", 0x80000013}, {"clbtnhighlight", 0x80000014},
    {"cl3ddkshadow", 0x80000015},   {"cl3dlight", 0x80000016},        {"clinfotext", 0x80000017},
    {"clinfobk", 0x80000018},
};

// 'A' is 65 and gives 10, 'F' gives 15. A character that is no digit and lies at or below '@'
// counts as 0, so a malformed colour still yields a value. The unsigned cast keeps bytes above 127
// from comparing as negative.
int ColorDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (static_cast<unsigned char>(c) > '@') return static_cast<unsigned char>(c) - 55;
  return 0;
}

}  // namespace

AnsiString DecodeEntities(std::string_view s) {
  if (s.find('&') == std::string_view::npos) return AnsiString(s);
  // Entities start with "&" and end with ";" and hold neither inside, so occurrences never overlap
  // and the result of replacing until none is left does not depend on the order. Only a decoded
  // "&" can start a new one, together with text to its right: one left-to-right pass that checks
  // the output's tail at every ";" reaches the same text.
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    out += c;
    if (c != ';') continue;
    // With "&amp;quot;" the first ";" turns the tail into "&"; the following "quot;" completes
    // "&quot;" in the output, and the second ";" turns that into a quote. One match per ";" is
    // enough, since no decoded character is itself a ";".
    for (const Entity& e : kEntities)
      if (EndsWithNoCase(out, e.name)) {
        out.resize(out.size() - e.name.size());
        out += e.ch;
        break;
      }
  }
  return out;
}

AnsiString UnwrapHashTags(std::string_view s) {
  // Taking the first "<#" again and again, dropping its "<" and the first ">" after it, is one
  // left-to-right pass: each ">" goes to the oldest "<#" still waiting for one, and a dropped "<"
  // or ">" can only form a new "<#" at the end of what has been written so far.
  AnsiString out;
  out.reserve(s.size());
  // Number of "<" already dropped whose ">" has not been met yet.
  std::size_t waiting = 0;
  for (char c : s) {
    if (c == '#') {
      // A loop, because dropping one "<" can expose another before the same "#": "<<#1>>" drops
      // two, waiting becomes 2, both ">" are swallowed and "#1" remains. A "<" without a later ">"
      // is dropped all the same.
      while (!out.empty() && out.back() == '<') {
        out.pop_back();
        ++waiting;
      }
    } else if (c == '>' && waiting > 0) {
      --waiting;
      continue;
    }
    out += c;
  }
  return out;
}

AnsiString LineBreaksToBR(std::string_view s) {
  AnsiString out;
  out.reserve(s.size());
  for (char c : s) {
    // Dropping LF makes a CR LF pair a single break: "a\r\nb" becomes "a<BR>b", while a lone LF
    // joins its neighbours.
    if (c == '\n') continue;
    if (c == '\r')
      out += "<BR>";
    else
      out += c;
  }
  return out;
}

AnsiString PrepareHTMLText(std::string_view s) {
  // Most cell texts need none of the three steps: each runs only where it can change something.
  AnsiString t = DecodeEntities(s);
  if (t.find("<#") != AnsiString::npos) t = UnwrapHashTags(t);
  // Must follow the unwrapping, or the ">" of an inserted "<BR>" would be taken as the end of a
  // waiting "<#". "<#1\r2>" first becomes "#1\r2" and then "#1<BR>2".
  if (t.find('\r') != AnsiString::npos || t.find('\n') != AnsiString::npos) t = LineBreaksToBR(t);
  return t;
}

// Meant for text already separated from its tags: a "<" decoded any earlier would be read as the
// start of a tag. That is why DecodeEntities leaves these three entities alone.
AnsiString DecodeFragmentEntities(std::string_view fragment) {
  if (FindByte(fragment, '&') == std::string_view::npos) return AnsiString(fragment);
  AnsiString s = ReplaceAllNoCase(fragment, "&nbsp;", " ");
  s = ReplaceAllNoCase(s, "&lt;", "<");
  return ReplaceAllNoCase(s, "&gt;", ">");
}

std::string_view TagText(std::string_view text) {
  const std::size_t gt = FindByte(text, '>');
  // Quotes are not considered, so a ">" inside an attribute value ends the tag too.
  return gt == std::string_view::npos ? text : text.substr(0, gt + 1);
}

THTMLTag RecogniseTag(std::string_view text) {
  THTMLTag tag;
  if (text.size() < 2 || text[0] != '<') return tag;
  // Past the end this gives '\0', which equals no letter and no ">", so the tests below need no
  // length checks.
  auto up = [&](std::size_t i) { return i < text.size() ? UpCase(text[i]) : '\0'; };
  // The first ">" cannot be the opening "<": one search tells both the tag's length and whether one follows.
  const std::size_t gt = FindByte(text, '>', 1);
  const bool gtFollows = gt != std::string_view::npos;
  // A closing tag needs more than three characters: "</B>" has four and qualifies, "</>" does not.
  // A rejected one is read as an opening tag whose first letter is "/", which ends as htUnknown.
  tag.Closing = text[1] == '/' && (gtFollows ? gt + 1 : text.size()) > 3;
  const std::size_t k = tag.Closing ? 2 : 1;
  const char a = up(k), b = up(k + 1), c = up(k + 2), d = up(k + 3);
  if (tag.Closing) {
    switch (a) {
      case 'A': tag.Kind = htAnchor; break;
      case 'B': tag.Kind = b == '>' ? htBold : htBlink; break;
      case 'E': tag.Kind = htError; break;
      case 'F': tag.Kind = htFont; break;
      case 'H': tag.Kind = htHighlight; break;
      case 'I': tag.Kind = htItalic; break;
      case 'L': tag.Kind = htListItem; break;
      case 'P': tag.Kind = htParagraph; break;
      case 'R': tag.Kind = htRotate; break;
      // The "U" and "H" tests come first because strike is the fallback for whatever else follows
      // the "S", including "</S>" itself.
      case 'S': tag.Kind = b == 'U' ? htSubscript : b == 'H' ? htShadow : htStrike; break;
      case 'U': tag.Kind = b == '>' ? htUnderline : htList; break;
      case 'Z': tag.Kind = htHidden; break;
      default: break;
    }
    return tag;
  }
  // A, C, E, L, R and Z are decided by the first letter alone, so a new tag that starts with one
  // of them must be told apart by b before the existing result applies.
  switch (a) {
    case 'A': tag.Kind = htAnchor; break;
    case 'B':
      tag.Kind = b == '>' ? htBold : b == 'R' ? htBreak : b == 'L' ? htBlink : b == 'O' ? htBody : htUnknown;
      break;
    case 'C': tag.Kind = htControl; break;
    case 'E': tag.Kind = htError; break;
    case 'F': tag.Kind = gtFollows ? htFont : htUnknown; break;
    case 'H': tag.Kind = b == 'I' ? htHighlight : b == 'R' ? htRule : htUnknown; break;
    case 'I': tag.Kind = b == '>' ? htItalic : b == 'N' ? htIndent : b == 'M' ? htImage : htUnknown; break;
    case 'L': tag.Kind = htListItem; break;
    case 'P': tag.Kind = gtFollows ? htParagraph : htUnknown; break;
    case 'R': tag.Kind = htRotate; break;
    case 'S':
      if (b == '>')
        tag.Kind = htStrike;
      else if (b == 'H')
        tag.Kind = htShadow;
      else if (b == 'U' && c == 'B' && d == '>')
        tag.Kind = htSubscript;
      else if (b == 'U' && c == 'P' && d == '>')
        tag.Kind = htSuperscript;
      break;
    // "<U" at the very end of the text has no second letter and stays unknown instead of opening a
    // list.
    case 'U': tag.Kind = b == '>' ? htUnderline : b != '\0' ? htList : htUnknown; break;
    case 'Z': tag.Kind = htHidden; break;
    default: break;
  }
  return tag;
}

AnsiString TagAttribute(std::string_view tag, std::string_view name, bool keepCase) {
  return TagAttribute(tag, AnsiUpperCase(tag), name, keepCase);
}

// up must match tag byte for byte in position, since the quotes are located in up and the value
// may be cut from tag.
AnsiString TagAttribute(std::string_view tag, std::string_view up, std::string_view name, bool keepCase) {
  // Names already in upper case, the usual call, are searched for without making a folded copy.
  const bool upper = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  std::size_t at = upper ? up.find(name) : up.find(UpperCase(name));
  // An empty name would be found at offset 0 and return the first quoted value, so it is refused.
  // Callers cannot tell a missing attribute from an empty one: both give "".
  if (name.empty() || at == AnsiString::npos) return AnsiString();
  std::size_t open = up.find('"', at);
  if (open == AnsiString::npos) return AnsiString();
  std::size_t close = up.find('"', open + 1);
  if (close == AnsiString::npos) return AnsiString();
  return AnsiString((keepCase ? tag : up).substr(open + 1, close - open - 1));
}

int MarkupInt(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned base = 10;
  // The prefix is looked for after the sign, so "-0x1F" gives -31. A lone "0" falls through to
  // decimal, and "12px" stops at the "p" with 12.
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  long long v = 0;
  for (; i < s.size(); ++i) {
    const char c = UpCase(s[i]);
    int d = c >= '0' && c <= '9' ? c - '0' : (base == 16 && c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) break;
    v = v * base + d;
    // v is at most INT_MAX before each step, so multiplying by 16 and adding a digit cannot
    // overflow long long. The sign is applied afterwards, which makes -INT_MAX the lowest result.
    if (v > INT_MAX) {  // saturate instead of wrapping
      v = INT_MAX;
      break;
    }
  }
  return static_cast<int>(negative ? -v : v);
}

bool MarkupWholeInt(std::string_view s, int& value) { return TryStrToInt(s, value); }

TMarkupColor HexToColor(std::string_view value) {
  // Characters 2-3, 4-5 and 6-7 are red, green and blue; each pair is kept to one byte.
  auto pair = [&](std::size_t at) {
    unsigned v = 0;
    for (std::size_t i = at; i < at + 2 && i < value.size(); ++i) v = v * 16 + static_cast<unsigned>(ColorDigit(value[i]));
    return v & 0xFF;
  };
  // "#FF8000" gives 255, 128 and 0, packed as 0x000080FF. Character 0 is skipped unread, and
  // characters missing from a short value add nothing.
  return pair(1) | (pair(3) << 8) | (pair(5) << 16);
}

TMarkupColor ColorNameToColor(std::string_view name) {
  const AnsiString lower = LowerCase(name);
  for (const NamedColor& c : kColors)
    if (lower == c.name) return c.color;
  // The same value as clblack, so a caller cannot detect an unknown name from the result.
  return 0x00000000;
}

TMarkupColor MarkupColor(std::string_view value) {
  if (!value.empty() && value[0] == '#') return HexToColor(value);
  return ColorNameToColor(value);
}

bool BodyColor(std::string_view value, TMarkupColor& color) {
  std::size_t hash = value.find('#');
  // Unlike MarkupColor, the "#" may stand anywhere; cutting the value there puts the digits at the
  // places HexToColor expects.
  if (hash != std::string_view::npos) {
    color = HexToColor(value.substr(hash));
    return true;
  }
  // Holding "CL" is enough to return true, even when the name is not in the table and the colour
  // becomes black. On false, color is left untouched.
  if (UpperCase(value).find("CL") != AnsiString::npos) {
    color = ColorNameToColor(value);
    return true;
  }
  return false;
}

bool FontSize(std::string_view tag, int& points) {
  const AnsiString up = UpperCase(tag);
  std::size_t at = up.find("SIZE");
  if (at == AnsiString::npos) return false;
  std::size_t eq = up.find('=', at);
  if (eq == AnsiString::npos) return false;
  std::string_view rest = tag.substr(eq + 1);
  // Only a quote that opens this value is skipped, so an unquoted size is not read from the next
  // attribute's quoted value.
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '"') rest.remove_prefix(1);
  const int n = MarkupInt(rest);
  static constexpr int kSizes[] = {8, 10, 12, 14, 16};
  // SIZE="3" gives 12 and SIZE=9 stays 9. A value without digits gives 0 points and still returns
  // true.
  points = n >= 1 && n <= 5 ? kSizes[n - 1] : n;
  return true;
}

bool IndentValue(std::string_view tag, int& pixels) { return MarkupWholeInt(TagAttribute(tag, "X", true), pixels); }

// A missing angle reads as 0, because MarkupInt takes "" as 0.
int RotationAngle(std::string_view tag) { return MarkupInt(TagAttribute(tag, "A", true)); }

TParagraphAlign ParagraphAlign(std::string_view tag, TParagraphAlign current) {
  // The value comes back in upper case, so align="center" matches as well. Without a known word,
  // current is returned and the paragraph keeps its alignment.
  const AnsiString v = TagAttribute(tag, "ALIGN");
  if (v.find("RIGHT") != AnsiString::npos) current = paRight;
  if (v.find("LEFT") != AnsiString::npos) current = paLeft;
  if (v.find("CENTER") != AnsiString::npos) current = paCenter;
  return current;
}

TImageAlign ImageAlign(std::string_view tag) {
  const AnsiString up = UpperCase(tag);
  if (up.find("ALIGN") == AnsiString::npos) return iaNone;
  // The quote is part of the search, so the word counts only at the start of a quoted value.
  if (up.find("\"TOP") != AnsiString::npos) return iaTop;
  if (up.find("\"MIDDLE") != AnsiString::npos) return iaMiddle;
  return iaNone;
}

bool TControlTag::Checked() const {
  // Type was upper-cased by ParseControlTag, but Value keeps the case it was written in and has to
  // be folded here.
  return (Type == "CHECK" || Type == "RADIO") && UpperCase(Value) == "TRUE";
}

bool TControlTag::WidthValue(int& width) const { return MarkupWholeInt(Width, width); }

TControlTag ParseControlTag(std::string_view tag) {
  TControlTag c;
  c.Type = UpperCase(TagAttribute(tag, "TYPE=", true));
  // The "=" in the name matters: a bare "ID" would also be found inside "WIDTH".
  c.ID = TagAttribute(tag, "ID=", true);
  // Cut out first and decoded afterwards, because a decoded &quot; would look like the closing
  // quote and shorten the value.
  AnsiString value = TagAttribute(tag, "VALUE=", true);
  value = ReplaceUntilGone(std::move(value), "&lt;", "<");
  value = ReplaceUntilGone(std::move(value), "&gt;", ">");
  // The order decides doubly encoded text. "&amp;lt;" becomes "&lt;" here and stays so, since that
  // step has already run, whereas "&amp;quot;" becomes "&quot;" and the last step makes it a
  // quote.
  value = ReplaceUntilGone(std::move(value), "&amp;", "&");
  c.Value = ReplaceUntilGone(std::move(value), "&quot;", "\"");
  c.Width = TagAttribute(tag, "WIDTH=", true);
  c.Prop = TagAttribute(tag, "PROP=", true);
  c.MaxLen = TagAttribute(tag, "MAXLEN=", true);
  return c;
}

// The text form of a streamed object: parsing with the line of every value, and formatting.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Deepest nesting the parser accepts. Object and Value count against the same limit, so endlessly
// nested text ends in a read error instead of exhausting the call stack.
constexpr int kMaxDepth = 64;

enum TokKind { tEOF, tSymbol, tIdent, tString, tInteger, tFloat, tBinary };

// Which fields count depends on Kind. Text also carries the bytes of a tBinary, and a tString
// fills either Text or Wide, as IsWide tells.
struct Token {
  TokKind Kind = tEOF;
  char Symbol = 0;
  AnsiString Text;    // identifier, or the 8-bit string
  WideString Wide;    // the string when it holds a character beyond the code page
  bool IsWide = false;
  Int64 Int = 0;
  Extended Float = 0;
  char Suffix = 0;    // float: 's' single, 'c' currency, 'd' date
  int Line = 1;
};

[[noreturn]] void ErrorAt(const char* what, int line) {
  throw EReadError("%s on line %d", {what, line});
}

// Cuts the text into tokens, one at a time. The constructor reads the first, so Cur() is valid at
// once. The source is held as a view, so it must outlive the lexer.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) { Next(); }
  const Token& Cur() const { return tok_; }
  void Next();

 private:
  void SkipBlanks();
  bool IsIdentStart(char c) const { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  bool IsIdentChar(char c) const { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
  void LexString();
  void LexNumber();
  void LexBinary();

  std::string_view s_;
  std::size_t i_ = 0;
  int line_ = 1;
  Token tok_;
};

void Lexer::SkipBlanks() {
  while (i_ < s_.size()) {
    char c = s_[i_];
    if (c == '\n') {
      ++line_;
      ++i_;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i_;
    } else {
      break;
    }
  }
}

void Lexer::Next() {
  SkipBlanks();
  // A fresh token means tEOF unless something is read below. The line is taken before reading, so
  // a binary block over several lines reports the line of its opening brace.
  tok_ = Token();
  tok_.Line = line_;
  if (i_ >= s_.size()) return;
  char c = s_[i_];
  if (IsIdentStart(c)) {
    std::size_t start = i_;
    // A dot joins the identifier only when a letter or underscore follows, so Font.Color is a
    // single token.
    while (i_ < s_.size() && (IsIdentChar(s_[i_]) || (s_[i_] == '.' && i_ + 1 < s_.size() && IsIdentStart(s_[i_ + 1]))))
      ++i_;
    tok_.Kind = tIdent;
    tok_.Text = AnsiString(s_.substr(start, i_ - start));
  } else if (c == '\'' || c == '#') {
    LexString();
  } else if (c == '{') {
    LexBinary();
  } else if ((c >= '0' && c <= '9') || c == '$' ||
             ((c == '-' || c == '+') && i_ + 1 < s_.size() &&
              ((s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9') || s_[i_ + 1] == '$'))) {
    // A sign starts a number only when a digit or $ comes right after it. Otherwise it becomes a
    // symbol, which is how the + between string pieces reaches Parser::Value.
    LexNumber();
  } else {
    tok_.Kind = tSymbol;
    tok_.Symbol = c;
    ++i_;
  }
}

// Joins quoted runs and # codes that touch each other, so 'a'#13#10'b' is one token of four
// characters. A blank ends the token. The string starts narrow; the first code from 128 up
// converts what was collected, and later quoted bytes are converted as they come.
void Lexer::LexString() {
  std::u16string wide;
  AnsiString narrow;
  bool isWide = false;
  auto addCode = [&](UInt64 code) {
    if (code > 0xFFFF) ErrorAt("Invalid stream format", line_);
    if (code >= 0x80 && !isWide) {  // #128 and above are code points: a wide string
      isWide = true;
      wide = AnsiToWide(narrow);
    }
    if (isWide)
      wide.push_back(static_cast<char16_t>(code));
    else
      narrow.push_back(static_cast<char>(code));
  };
  auto addByte = [&](char b) {
    if (isWide) {
      AnsiString one(1, b);
      wide += AnsiToWide(one);
    } else {
      narrow.push_back(b);
    }
  };
  for (;;) {
    if (i_ >= s_.size()) break;
    char c = s_[i_];
    if (c == '\'') {
      ++i_;
      for (;;) {
        if (i_ >= s_.size() || s_[i_] == '\n' || s_[i_] == '\r') ErrorAt("Invalid stream format", line_);
        char d = s_[i_++];
        if (d == '\'') {
          if (i_ < s_.size() && s_[i_] == '\'') {
            addByte('\'');
            ++i_;
          } else {
            break;
          }
        } else {
          addByte(d);
        }
      }
    } else if (c == '#') {
      ++i_;
      UInt64 code = 0;
      int digits = 0;
      bool hex = i_ < s_.size() && s_[i_] == '$';
      if (hex) ++i_;
      while (i_ < s_.size()) {
        char d = s_[i_];
        int v = -1;
        if (d >= '0' && d <= '9') v = d - '0';
        else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
        if (v < 0) break;
        code = code * (hex ? 16 : 10) + v;
        // Checking after each digit keeps code from overflowing however many digits follow. #$FFFF
        // is the largest code accepted.
        if (code > 0xFFFF) ErrorAt("Invalid stream format", line_);
        ++digits;
        ++i_;
      }
      if (!digits) ErrorAt("Invalid stream format", line_);
      addCode(code);
    } else {
      break;
    }
  }
  tok_.Kind = tString;
  tok_.IsWide = isWide;
  if (isWide)
    tok_.Wide = std::move(wide);
  else
    tok_.Text = std::move(narrow);
}

// {hex}: pairs of hexadecimal digits; blanks and line ends may stand between them.
void Lexer::LexBinary() {
  ++i_;
  // Holds the first digit of a pair, or -1 between pairs. It survives blanks and line ends, so {4
  // 1} gives the single byte $41. A digit still waiting at the closing brace means an odd count,
  // which is an error.
  int hi = -1;
  AnsiString bytes;
  for (;;) {
    if (i_ >= s_.size()) ErrorAt("Invalid stream format", line_);
    char d = s_[i_++];
    if (d == '}') break;
    if (d == '\n') {
      ++line_;
      continue;
    }
    if (d == ' ' || d == '\t' || d == '\r') continue;
    int x;
    if (d >= '0' && d <= '9') x = d - '0';
    else if (d >= 'a' && d <= 'f') x = d - 'a' + 10;
    else if (d >= 'A' && d <= 'F') x = d - 'A' + 10;
    else ErrorAt("Invalid stream format", line_);
    if (hi < 0) {
      hi = x;
    } else {
      bytes.push_back(static_cast<char>((hi << 4) | x));
      hi = -1;
    }
  }
  if (hi >= 0) ErrorAt("Invalid stream format", line_);
  tok_.Kind = tBinary;
  tok_.Text = std::move(bytes);
}

// Reads $hex or a decimal number. A decimal becomes tFloat when it has a fraction, an exponent or
// a suffix letter, so 1 is an integer but 1d a date. Next has already checked that a digit or $
// follows a sign.
void Lexer::LexNumber() {
  std::size_t start = i_;
  bool neg = false;
  if (s_[i_] == '-' || s_[i_] == '+') {
    neg = s_[i_] == '-';
    ++i_;
  }
  if (i_ < s_.size() && s_[i_] == '$') {
    ++i_;
    UInt64 v = 0;
    int digits = 0;
    while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
      char d = s_[i_++];
      int x = d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10;
      // Sixteen digits fill the 64 bits, so a seventeenth is refused even after leading zeros.
      // $FFFFFFFFFFFFFFFF gives -1.
      if (++digits > 16) ErrorAt("Invalid stream format", line_);
      v = (v << 4) | static_cast<UInt64>(x);
    }
    if (!digits) ErrorAt("Invalid stream format", line_);
    tok_.Kind = tInteger;
    tok_.Int = static_cast<Int64>(neg ? 0 - v : v);  // wraps as the 64-bit pattern
    return;
  }
  std::size_t digitsStart = i_;
  while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
  bool isFloat = false;
  if (i_ < s_.size() && s_[i_] == '.' && i_ + 1 < s_.size() && s_[i_ + 1] >= '0' && s_[i_ + 1] <= '9') {
    isFloat = true;
    ++i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
  }
  if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
    // An e without digits is not an exponent. The position goes back to the e, and the check for a
    // following identifier character then rejects texts such as 1e or 1e+.
    std::size_t save = i_;
    ++i_;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
    if (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
      isFloat = true;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    } else {
      i_ = save;
    }
  }
  if (i_ == digitsStart) ErrorAt("Invalid stream format", line_);
  std::string_view text = s_.substr(start, i_ - start);
  // std::from_chars accepts a leading minus but no plus.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  char suffix = 0;
  if (i_ < s_.size() && (s_[i_] == 's' || s_[i_] == 'S' || s_[i_] == 'c' || s_[i_] == 'C' || s_[i_] == 'd' ||
                         s_[i_] == 'D')) {
    suffix = static_cast<char>(s_[i_] | 0x20);
    ++i_;
    isFloat = true;
  }
  if (i_ < s_.size() && IsIdentChar(s_[i_])) ErrorAt("Invalid stream format", line_);
  if (!isFloat) {
    Int64 v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) ErrorAt("Invalid stream format", line_);
    tok_.Kind = tInteger;
    tok_.Int = v;
    return;
  }
  long double f = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), f);
  if (r.ec == std::errc::result_out_of_range) f = text[0] == '-' ? -HUGE_VALL : HUGE_VALL;
  else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) ErrorAt("Invalid stream format", line_);
  tok_.Kind = tFloat;
  tok_.Float = f;
  tok_.Suffix = suffix;
}

// Recursive descent with one token of lookahead. Each method starts with Cur() on the first token
// of its construct and leaves it on the first token after, so they can call one another without
// further agreement.
class Parser {
 public:
  explicit Parser(std::string_view s) : lex_(s) {}
  void Object(TStreamObject& o, int depth);
  const Token& Cur() const { return lex_.Cur(); }

 private:
  bool IsKeyword(const char* k) const { return Cur().Kind == tIdent && SameText(Cur().Text, k); }
  bool IsSymbol(char c) const { return Cur().Kind == tSymbol && Cur().Symbol == c; }
  [[noreturn]] void Error() { ErrorAt("Invalid stream format", Cur().Line); }
  void ExpectSymbol(char c) {
    if (!IsSymbol(c)) Error();
    lex_.Next();
  }
  AnsiString ExpectIdent() {
    if (Cur().Kind != tIdent) Error();
    AnsiString s = Cur().Text;
    lex_.Next();
    return s;
  }
  void Props(std::vector<TStreamProp>& props, int depth);
  void Value(TStreamValue& v, int depth);

  Lexer lex_;
};

// Reads a header such as 'object Name: Class [3]', then properties, then children, up to end. With
// no colon the one identifier is the class and the name stays empty. After the first child only
// another child or end is accepted, so properties must come first.
void Parser::Object(TStreamObject& o, int depth) {
  if (depth > kMaxDepth) Error();
  o.Line = Cur().Line;
  if (IsKeyword("inherited"))
    o.Flags = ffInherited;
  else if (IsKeyword("inline"))
    o.Flags = ffInline;
  else if (!IsKeyword("object"))
    Error();
  lex_.Next();
  AnsiString first = ExpectIdent();
  if (IsSymbol(':')) {
    lex_.Next();
    o.Name = first;
    o.ClassName = ExpectIdent();
  } else {
    o.ClassName = first;
  }
  // The lexer lets dots into identifiers for the sake of property names, so they have to be
  // refused here for object names and classes.
  if (o.ClassName.find('.') != AnsiString::npos || o.Name.find('.') != AnsiString::npos) Error();
  if (IsSymbol('[')) {
    lex_.Next();
    if (Cur().Kind != tInteger) Error();
    o.Flags |= ffChildPos;
    o.ChildPos = Cur().Int;
    lex_.Next();
    ExpectSymbol(']');
  }
  Props(o.Props, depth);
  while (IsKeyword("object") || IsKeyword("inherited") || IsKeyword("inline")) {
    o.Children.emplace_back();
    Object(o.Children.back(), depth + 1);
  }
  if (!IsKeyword("end")) Error();
  lex_.Next();
}

// Reads 'Name = Value' pairs until a token that cannot start one. The four keywords end the list,
// so they cannot serve as property names. The caller checks what stopped it.
void Parser::Props(std::vector<TStreamProp>& props, int depth) {
  while (Cur().Kind == tIdent && !IsKeyword("object") && !IsKeyword("inherited") && !IsKeyword("inline") &&
         !IsKeyword("end")) {
    TStreamProp p;
    p.Line = Cur().Line;
    p.Name = ExpectIdent();
    ExpectSymbol('=');
    Value(p.Value, depth + 1);
    props.push_back(std::move(p));
  }
}

// Reads one value and sets v.Type from its spelling. t refers to the lexer's current token, which
// Next() overwrites, so each branch takes what it needs from t first.
void Parser::Value(TStreamValue& v, int depth) {
  if (depth > kMaxDepth) Error();
  v.Line = Cur().Line;
  const Token& t = Cur();
  switch (t.Kind) {
    case tInteger:
      v.Type = vaInt32;
      v.Int = t.Int;
      lex_.Next();
      return;
    case tFloat:
      if (t.Suffix == 'c') {
        v.Type = vaCurrency;
        // Currency is a whole number of ten-thousandths: 1.5c becomes 15000. The negated
        // comparison also refuses infinity and NaN, and the bound keeps the cast within Int64.
        Extended scaled = std::round(t.Float * 10000);
        if (!(std::fabs(scaled) < 9.2e18L)) Error();
        v.Int = static_cast<Int64>(scaled);
      } else {
        v.Type = t.Suffix == 's' ? vaSingle : t.Suffix == 'd' ? vaDate : vaExtended;
        v.Float = t.Float;
      }
      lex_.Next();
      return;
    case tString: {
      bool wide = t.IsWide;
      AnsiString narrow = t.Text;
      WideString w = t.Wide;
      lex_.Next();
      // Pieces joined by + may differ in width. The first wide piece converts what was collected
      // so far and makes the whole result wide.
      while (IsSymbol('+')) {
        lex_.Next();
        if (Cur().Kind != tString) Error();
        if (Cur().IsWide && !wide) {
          wide = true;
          w = AnsiToWide(narrow);
        }
        if (wide)
          w += Cur().IsWide ? Cur().Wide : AnsiToWide(Cur().Text);
        else
          narrow += Cur().Text;
        lex_.Next();
      }
      if (wide) {
        v.Type = vaWString;
        v.WStr = std::move(w);
      } else {
        v.Type = vaLString;
        v.Str = std::move(narrow);
      }
      return;
    }
    case tIdent:
      if (SameText(t.Text, "True")) {
        v.Type = vaTrue;
      } else if (SameText(t.Text, "False")) {
        v.Type = vaFalse;
      } else if (SameText(t.Text, "nil")) {
        v.Type = vaNil;
      } else {
        v.Type = vaIdent;
        v.Str = t.Text;
      }
      lex_.Next();
      return;
    case tBinary:
      v.Type = vaBinary;
      v.Str = t.Text;
      lex_.Next();
      return;
    case tSymbol:
      break;
    case tEOF:
      Error();
  }
  char c = t.Symbol;
  lex_.Next();
  if (c == '[') {
    v.Type = vaSet;
    if (!IsSymbol(']')) {
      for (;;) {
        v.SetItems.push_back(ExpectIdent());
        if (IsSymbol(']')) break;
        ExpectSymbol(',');
      }
    }
    lex_.Next();
  } else if (c == '(') {
    v.Type = vaList;
    while (!IsSymbol(')')) {
      if (Cur().Kind == tEOF) Error();
      v.List.emplace_back();
      Value(v.List.back(), depth + 1);
    }
    lex_.Next();
  } else if (c == '<') {
    v.Type = vaCollection;
    while (!IsSymbol('>')) {
      if (!IsKeyword("item")) Error();
      v.Items.emplace_back();
      v.Items.back().Line = Cur().Line;
      lex_.Next();
      if (IsSymbol('[')) {  // an order value: items are read in stream order
        lex_.Next();
        if (Cur().Kind != tInteger) Error();
        lex_.Next();
        ExpectSymbol(']');
      }
      // Props goes one level deeper and its values another, so a nested collection uses up two
      // levels of kMaxDepth.
      Props(v.Items.back().Props, depth + 1);
      if (!IsKeyword("end")) Error();
      lex_.Next();
    }
    lex_.Next();
  } else {
    ErrorAt("Invalid stream format", v.Line);
  }
}

// ---- formatting ----------------------------------------------------------------------------------

AnsiString FloatText(Extended f) {
  if (!std::isfinite(f)) throw EWriteError("Invalid floating point value");
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  AnsiString s(buf, r.ptr);
  if (s.find_first_of(".eEn") == AnsiString::npos) s += ".0";  // stays a float when read back
  return s;
}

// Control characters leave the quotes as # codes, and a quote is doubled. Bytes from 128 up stay
// inside the quotes, because LexString would turn #128 and above into a wide string.
AnsiString QuoteAnsi(std::string_view s) {
  if (s.empty()) return "''";
  AnsiString out;
  bool inQuote = false;
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32) {
      if (inQuote) out += '\'';
      inQuote = false;
      out += '#' + IntToStr(c);
    } else {
      if (!inQuote) out += '\'';
      inQuote = true;
      if (ch == '\'') out += '\'';
      out += ch;
    }
  }
  if (inQuote) out += '\'';
  return out;
}

// Codes outside 32 to 126 become # numbers, so the output is plain ASCII whatever the code page. A
// string with no code from 128 up reads back as a narrow one.
AnsiString QuoteWide(std::u16string_view s) {
  if (s.empty()) return "''";
  AnsiString out;
  bool inQuote = false;
  for (char16_t c : s) {
    if (c < 32 || c > 126) {
      if (inQuote) out += '\'';
      inQuote = false;
      out += '#' + IntToStr(c);
    } else {
      if (!inQuote) out += '\'';
      inQuote = true;
      if (c == '\'') out += '\'';
      out += static_cast<char>(c);
    }
  }
  if (inQuote) out += '\'';
  return out;
}

void Indent(AnsiString& out, int n) { out.append(static_cast<std::size_t>(n) * 2, ' '); }

void FormatProps(AnsiString& out, const std::vector<TStreamProp>& props, int level);

// Appends one value in the spelling Parser::Value reads, with no line end after it. level is the
// indentation of the owning property; parts on lines of their own go one deeper.
void FormatValue(AnsiString& out, const TStreamValue& v, int level) {
  switch (v.Type) {
    case vaInt8: case vaInt16: case vaInt32: case vaInt64:
      out += IntToStr(v.Int);
      break;
    case vaExtended:
      out += FloatText(v.Float);
      break;
    case vaSingle:
      out += FloatText(static_cast<float>(v.Float)) + "s";
      break;
    case vaDate:
      out += FloatText(static_cast<double>(v.Float)) + "d";
      break;
    case vaCurrency: {
      // Division truncates toward zero, so -5000 gives whole 0 and frac -5000. IntToStr(0) has no
      // sign, hence the minus added by hand, and the result is -0.5000c. For -15000 the minus
      // already comes with -1.
      Int64 whole = v.Int / 10000, frac = v.Int % 10000;
      AnsiString s = (v.Int < 0 && whole == 0 ? "-" : "") + IntToStr(whole) + ".";
      AnsiString f = IntToStr(frac < 0 ? -frac : frac);
      s += AnsiString(4 - f.size(), '0') + f;
      out += s + "c";
      break;
    }
    case vaString: case vaLString: case vaUTF8String:
      if (v.Str.size() <= 64) {
        out += QuoteAnsi(v.Str);
      } else {
        // Longer strings are cut into pieces of 64 bytes on lines of their own, which
        // Parser::Value joins again. 130 bytes give 64, 64 and 2, with no + after the last.
        for (std::size_t i = 0; i < v.Str.size(); i += 64) {
          out += "\r\n";
          Indent(out, level + 1);
          out += QuoteAnsi(std::string_view(v.Str).substr(i, 64));
          if (i + 64 < v.Str.size()) out += " +";
        }
      }
      break;
    case vaWString:
      out += QuoteWide(v.WStr);
      break;
    case vaIdent:
      out += v.Str;
      break;
    case vaFalse: out += "False"; break;
    case vaTrue: out += "True"; break;
    case vaNil: out += "nil"; break;
    case vaSet:
      out += '[';
      for (std::size_t i = 0; i < v.SetItems.size(); ++i) out += (i ? ", " : "") + v.SetItems[i];
      out += ']';
      break;
    case vaList:
      out += '(';
      for (const auto& e : v.List) {
        out += "\r\n";
        Indent(out, level + 1);
        FormatValue(out, e, level + 1);
      }
      out += ')';
      break;
    case vaBinary: {
      static const char* hex = "0123456789ABCDEF";
      out += '{';
      for (std::size_t i = 0; i < v.Str.size(); ++i) {
        if (i % 32 == 0) {
          out += "\r\n";
          Indent(out, level + 1);
        }
        unsigned char c = static_cast<unsigned char>(v.Str[i]);
        out += hex[c >> 4];
        out += hex[c & 15];
      }
      out += '}';
      break;
    }
    case vaCollection:
      out += '<';
      for (const auto& item : v.Items) {
        out += "\r\n";
        Indent(out, level + 1);
        out += "item\r\n";
        FormatProps(out, item.Props, level + 2);
        Indent(out, level + 1);
        out += "end";
      }
      out += '>';
      break;
    case vaNull:
      throw EWriteError("Invalid stream format");
  }
}

void FormatProps(AnsiString& out, const std::vector<TStreamProp>& props, int level) {
  for (const auto& p : props) {
    Indent(out, level);
    out += p.Name + " = ";
    FormatValue(out, p.Value, level);
    out += "\r\n";
  }
}

// Writes the order Parser::Object expects: header, properties, children, end. The text has room
// for one keyword, so inherited wins when both flags are set.
void FormatObject(AnsiString& out, const TStreamObject& o, int level) {
  Indent(out, level);
  out += (o.Flags & ffInherited) ? "inherited " : (o.Flags & ffInline) ? "inline " : "object ";
  if (!o.Name.empty()) out += o.Name + ": ";
  out += o.ClassName;
  if (o.Flags & ffChildPos) out += " [" + IntToStr(o.ChildPos) + "]";
  out += "\r\n";
  FormatProps(out, o.Props, level + 1);
  for (const auto& c : o.Children) FormatObject(out, c, level + 1);
  Indent(out, level);
  out += "end\r\n";
}

}  // namespace

void ParseTextObject(std::string_view Text, TStreamObject& Out) {
  // Starting from an empty object keeps earlier content of Out from mixing with the new. When
  // parsing throws, Out is left partly filled.
  Out = TStreamObject();
  // A text that starts with the UTF-8 byte order mark is UTF-8 (a form file kept as such in the
  // sources); everything else is already in the code page.
  if (Text.size() >= 3 && Text.substr(0, 3) == "\xEF\xBB\xBF") {
    AnsiString converted = Utf8ToAnsi(Text.substr(3));
    // The parser only views its text, so converted must be declared before it and live as long.
    Parser p(converted);
    p.Object(Out, 0);
    return;
  }
  Parser p(Text);
  p.Object(Out, 0);
}

// Takes everything from the current position to the end of the stream. With nothing left the read
// is skipped and the parser raises the error, since it finds no object keyword.
void ParseTextObject(TStream* Stream, TStreamObject& Out) {
  if (!Stream) throw EReadError("Stream read error");
  Int64 size = Stream->Size() - Stream->Position();
  if (size < 0 || size > 0x7FFFFFFF) throw EReadError("Stream read error");
  AnsiString text(static_cast<std::size_t>(size), '\0');
  if (size) Stream->ReadBuffer(text.data(), static_cast<int>(size));
  ParseTextObject(text, Out);
}

AnsiString FormatTextObject(const TStreamObject& Obj) {
  AnsiString out;
  FormatObject(out, Obj, 0);
  return out;
}

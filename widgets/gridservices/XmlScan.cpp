#include "widgets/gridservices/XmlScan.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/Utf8Append.h"
#include "widgets/gridservices/OfficeFiles.h"
#include "widgets/gridservices/OfficeZip.h"

namespace office {

namespace {

// A token (tag, text run, comment) may take this much; a longer one is left to the full parser (whose
// own bounds are ten times as large). A token that runs past what was read is read again when a
// block more is there.
constexpr std::size_t kMaxToken = std::size_t(1) << 20;
constexpr std::size_t kFirstBlock = std::size_t(64) << 10;
constexpr std::size_t kBlock = std::size_t(4) << 20;
constexpr std::size_t kMaxName = 1000;
// The full parser refuses documents nested deeper than 256.
constexpr std::size_t kMaxDepth = 200;

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

enum : unsigned char {
  kText = 1,        // character data as it stands: not '<', '&', ']', CR, another control or beyond ASCII
  kAttr = 2,        // an attribute value's byte as it stands (the quotes are checked apart)
  kCData = 4,       // a CDATA section's or a comment's byte as it stands: not ']' or '-'
  kNameStart = 8,   // ASCII names only; the rest is left to the full parser
  kNameChar = 16,
  kBlank = 32,
};

constexpr std::array<unsigned char, 256> kClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0x20; c < 0x80; ++c) t[c] = kText | kAttr | kCData;
  for (unsigned char c : {'<', '&'}) t[c] &= ~(kText | kAttr);
  t[']'] &= ~(kText | kCData);
  t['-'] &= ~kCData;
  for (unsigned char c : {'"', '\''}) t[c] &= ~kAttr;
  for (unsigned char c : {'\t', '\n'}) t[c] |= kText | kCData;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= kNameStart | kNameChar;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= kNameStart | kNameChar;
  t['_'] |= kNameStart | kNameChar;
  for (int c = '0'; c <= '9'; ++c) t[c] |= kNameChar;
  for (unsigned char c : {'.', '-'}) t[c] |= kNameChar;
  for (unsigned char c : {' ', '\t', '\n', '\r'}) t[c] |= kBlank;
  return t;
}();

inline bool Is(char c, unsigned char Class) { return (kClass[static_cast<unsigned char>(c)] & Class) != 0; }

inline bool IsXmlChar(std::uint32_t v) {
  return v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
         (v >= 0x10000 && v <= 0x10FFFF);
}

// The length of the UTF-8 sequence at p when it is one character XML allows, else 0. The buffer
// ends in a NUL, which no sequence continues with.
inline std::size_t CharLength(const char* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  auto more = [&](int i) { return (p[i] & 0xC0) == 0x80; };
  const unsigned c = p[0];
  if (c < 0xC2 || c > 0xF4) return 0;
  if (c < 0xE0) return more(1) ? 2 : 0;
  if (c < 0xF0) {
    if (!more(1) || !more(2)) return 0;
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)) return 0;  // overlong, surrogate
    if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) return 0;                  // U+FFFE, U+FFFF
    return 3;
  }
  if (!more(1) || !more(2) || !more(3)) return 0;
  if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)) return 0;
  return 4;
}

// The reference at p ('&'): its character appended to Out (when given) and the position after it;
// null for one that is no character or no entity defined without a document type.
const char* Reference(const char* p, std::string* Out) {
  ++p;
  if (*p == '#') {
    ++p;
    std::uint32_t v = 0;
    const char* digits = p;
    if (*p == 'x') {
      digits = ++p;
      for (;; ++p) {
        const int d = HexDigitValue(*p);
        if (d < 0) break;
        v = v * 16 + static_cast<std::uint32_t>(d);
        if (v > 0x10FFFF) return nullptr;
      }
    } else {
      for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<std::uint32_t>(*p - '0');
        if (v > 0x10FFFF) return nullptr;
      }
    }
    if (p == digits || *p != ';' || !IsXmlChar(v)) return nullptr;
    if (Out) AppendUtf8(*Out, v);
    return p + 1;
  }
  static constexpr struct {
    const char* Name;
    char Char;
  } kNamed[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"apos;", '\''}, {"quot;", '"'}};
  for (const auto& n : kNamed) {
    const std::size_t length = std::strlen(n.Name);
    // The NUL at the buffer's end stops the comparison.
    if (std::strncmp(p, n.Name, length) == 0) {
      if (Out) *Out += n.Char;
      return p + length;
    }
  }
  return nullptr;
}

// Text with its references replaced and XML's line ends (CR LF, CR) read as LF; in an attribute
// value (Attribute) every blank is a space.
void Decode(std::string_view Raw, bool Attribute, std::string& Out) {
  Out.clear();
  const char* p = Raw.data();
  const char* end = p + Raw.size();
  while (p < end) {
    const char c = *p;
    if (c == '&') {
      p = Reference(p, &Out);
    } else if (c == '\r') {
      ++p;
      if (p < end && *p == '\n') continue;  // the LF stands for both
      Out += Attribute ? ' ' : '\n';
    } else {
      Out += Attribute && (c == '\t' || c == '\n') ? ' ' : c;
      ++p;
    }
  }
}

bool StartsWith(const char* p, std::string_view s) { return std::strncmp(p, s.data(), s.size()) == 0; }

// A namespace declaration: xmlns itself (the default one) or xmlns:prefix.
bool IsDeclaration(std::string_view QName, std::size_t Colon) {
  return QName == "xmlns" || (Colon == 5 && QName.substr(0, 5) == "xmlns");
}

}  // namespace

TXmlScan::TXmlScan(TZipReader& Zip, std::string_view Part) : FZip(Zip) {
  zip_int64_t index = 0;
  FFile = Zip.Open(Part, index);
  FBuf.reset(new char[1]);
  FBuf[0] = 0;
}

TXmlScan::~TXmlScan() { zip_fclose(FFile); }

void TXmlScan::More() {
  const std::size_t keep = FEnd - FPos;
  if (keep > kMaxToken) Unsure();
  // Blocks grow with what was read: a small part costs a small read, a large one few.
  const std::size_t block = std::clamp<std::size_t>(static_cast<std::size_t>(FRead), kFirstBlock, kBlock);
  if (keep + block + 1 > FCap) {
    // Not cleared: only what was read is ever looked at.
    std::unique_ptr<char[]> grown(new char[keep + block + 1]);
    std::memcpy(grown.get(), FBuf.get() + FPos, keep);
    FBuf = std::move(grown);
    FCap = keep + block + 1;
  } else {
    std::memmove(FBuf.get(), FBuf.get() + FPos, keep);
  }
  FPos = 0;
  FEnd = keep;
  while (!FEof && FEnd < keep + block) {
    std::int64_t n = zip_fread(FFile, FBuf.get() + FEnd, keep + block - FEnd);
    if (n < 0) {
      FDeferred = "is damaged (" + AnsiString(zip_file_strerror(FFile)) + ")";
      n = 0;
    } else if (FRead + n > Limits().MaxPartBytes) {
      FDeferred = "unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes";
      n = Limits().MaxPartBytes - FRead;
    }
    FRead += n;
    FEnd += static_cast<std::size_t>(n);
    if (n == 0 || !FDeferred.empty()) FEof = true;
  }
  FBuf[FEnd] = 0;
}

void TXmlScan::Short() const {
  if (!FEof) throw TMore();
  if (!FDeferred.empty()) FZip.Fail("an XML part " + FDeferred);
  throw TUnsure();
}

void TXmlScan::Bad(const char* p) const {
  // Near the end of what was read the token may go on in the next block.
  if (FBuf.get() + FEnd - p < 64) Short();
  Unsure();
}

void TXmlScan::Prolog() {
  const char* p = FBuf.get() + FPos;
  if (StartsWith(p, "\xEF\xBB\xBF")) p += 3;
  if (StartsWith(p, "<?xml")) {
    p += 5;
    auto blanks = [&] {
      const char* s = p;
      while (Is(*p, kBlank)) ++p;
      return p != s;
    };
    // name = "value" with the value one of those given (the encoding's without regard to case).
    auto pseudo = [&](std::string_view Name, std::initializer_list<std::string_view> Values, bool AnyCase) {
      if (!StartsWith(p, Name)) return false;
      p += Name.size();
      blanks();
      if (*p++ != '=') Bad(p);
      blanks();
      const char quote = *p++;
      if (quote != '"' && quote != '\'') Bad(p);
      const char* value = p;
      while (*p && *p != quote) ++p;
      if (*p != quote) Bad(p);
      const std::string_view v(value, static_cast<std::size_t>(p - value));
      ++p;
      for (std::string_view allowed : Values)
        if (AnyCase ? SameText(v, allowed) : v == allowed) return true;
      Unsure();
    };
    if (!blanks() || !pseudo("version", {"1.0"}, false)) Bad(p);
    bool blank = blanks();
    if (blank && pseudo("encoding", {"UTF-8"}, true)) blank = blanks();
    if (blank && pseudo("standalone", {"yes", "no"}, false)) blanks();
    if (!StartsWith(p, "?>")) Bad(p);
    p += 2;
  }
  FPos = static_cast<std::size_t>(p - FBuf.get());
  FState = BeforeRoot;
}

bool TXmlScan::SkipBlanks() {
  const char* s = FBuf.get() + FPos;
  const char* p = s;
  while (Is(*p, kBlank)) ++p;
  FPos = static_cast<std::size_t>(p - FBuf.get());
  return p != s;
}

TXmlScan::TNode TXmlScan::Next() {
  for (;;) {
    try {
      return Step();
    } catch (const TMore&) {
      More();
    }
  }
}

TXmlScan::TNode TXmlScan::Step() {
  if (FPendingEnd) {
    FPendingEnd = false;
    Pop();
    return End;
  }
  if (FState == Fresh) {
    // The declaration is read whole.
    if (!FEof && FEnd - FPos < 512) throw TMore();
    Prolog();
  }
  for (;;) {
    if (FState == Finished) return Done;
    const char* p = FBuf.get() + FPos;
    if (FPos == FEnd) {
      if (!FEof) throw TMore();
      if (!FDeferred.empty()) FZip.Fail("an XML part " + FDeferred);
      if (FState != AfterRoot) Unsure();
      FState = Finished;
      return Done;
    }
    if (*p != '<') {
      if (FState == InRoot) return CharData();
      if (!SkipBlanks()) Bad(p);
      continue;
    }
    if (p[1] == '/') return EndTag();
    if (p[1] == '!') {
      if (StartsWith(p, "<!--")) {
        Comment();
        continue;
      }
      if (FState == InRoot && StartsWith(p, "<![CDATA[")) return CData();
      Bad(p);
    }
    // Processing instructions are left to the full parser.
    if (p[1] == '?') Bad(p);
    return StartTag();
  }
}

const char* TXmlScan::ParseName(const char* p, std::string_view& QName, std::size_t& Colon) const {
  const char* s = p;
  Colon = std::string_view::npos;
  if (!Is(*p, kNameStart)) Bad(p);
  ++p;
  while (Is(*p, kNameChar)) ++p;
  if (*p == ':') {
    Colon = static_cast<std::size_t>(p - s);
    ++p;
    if (!Is(*p, kNameStart)) Bad(p);
    ++p;
    while (Is(*p, kNameChar)) ++p;
    if (*p == ':') Unsure();
  }
  // A name going on beyond ASCII, or too long to be sure of.
  if (static_cast<unsigned char>(*p) >= 0x80 || static_cast<std::size_t>(p - s) > kMaxName) Unsure();
  QName = std::string_view(s, static_cast<std::size_t>(p - s));
  return p;
}

bool TXmlScan::Declared(std::string_view Prefix) const {
  for (auto it = FNamespaces.rbegin(); it != FNamespaces.rend(); ++it)
    if (it->Prefix == Prefix) return true;
  return false;
}

std::string_view TXmlScan::LocalOf(std::string_view QName, std::size_t Colon) const {
  if (Colon == std::string_view::npos) return QName;
  const std::string_view prefix = QName.substr(0, Colon);
  // As the full parser names it: an undeclared prefix stays part of the name.
  return prefix == "xml" || Declared(prefix) ? QName.substr(Colon + 1) : QName;
}

TXmlScan::TNode TXmlScan::StartTag() {
  if (FState == AfterRoot || FDepth >= kMaxDepth) Unsure();
  const char* p = FBuf.get() + FPos + 1;
  std::string_view qname;
  std::size_t colon = 0;
  p = ParseName(p, qname, colon);
  FRaw.clear();
  bool empty = false;
  for (;;) {
    const char* before = p;
    while (Is(*p, kBlank)) ++p;
    if (*p == '>') {
      ++p;
      break;
    }
    if (*p == '/') {
      if (p[1] != '>') Bad(p);
      p += 2;
      empty = true;
      break;
    }
    if (p == before) Bad(p);  // no blank before an attribute
    TRawAttr a;
    p = ParseName(p, a.QName, a.Colon);
    while (Is(*p, kBlank)) ++p;
    if (*p != '=') Bad(p);
    ++p;
    while (Is(*p, kBlank)) ++p;
    const char quote = *p;
    if (quote != '"' && quote != '\'') Bad(p);
    const char* value = ++p;
    for (;;) {
      while (Is(*p, kAttr)) ++p;
      const char c = *p;
      if (c == quote) break;
      if (c == '"' || c == '\'') {
        ++p;
      } else if (c == '&') {
        const char* amp = p;
        p = Reference(p, nullptr);
        if (!p) Bad(amp);
        a.Decode = true;
      } else if (c == '\t' || c == '\n' || c == '\r') {
        ++p;
        a.Decode = true;
      } else if (const std::size_t n = CharLength(p)) {
        p += n;
      } else {
        Bad(p);
      }
    }
    a.Value = std::string_view(value, static_cast<std::size_t>(p - value));
    a.At = OffsetOf(value);
    a.Size = static_cast<std::size_t>(p - value);
    ++p;
    FRaw.push_back(a);
  }
  FAttrs.clear();
  if (!FRaw.empty()) Attributes();
  if (colon != std::string_view::npos) {
    const std::string_view prefix = qname.substr(0, colon);
    if (prefix == "xml" || prefix == "xmlns") Unsure();
  }
  if (FDepth == FOpen.size()) FOpen.emplace_back();
  TOpen& open = FOpen[FDepth];
  // Siblings mostly share a name.
  if (open.QName != qname) open.QName.assign(qname);
  open.Local = colon == std::string_view::npos || LocalOf(qname, colon).size() == qname.size() ? 0 : colon + 1;
  FNodeDepth = FDepth++;
  FState = InRoot;
  FName = std::string_view(open.QName).substr(open.Local);
  FPendingEnd = empty;
  FTagBegin = OffsetOf(FBuf.get() + FPos);
  FTagEnd = OffsetOf(p);
  FPos = static_cast<std::size_t>(p - FBuf.get());
  return Start;
}

void TXmlScan::Pop() {
  FNodeDepth = --FDepth;
  // Valid until a start tag takes the place.
  FName = std::string_view(FOpen[FDepth].QName).substr(FOpen[FDepth].Local);
  while (!FNamespaces.empty() && FNamespaces.back().Depth == FDepth) FNamespaces.pop_back();
  if (FDepth == 0) FState = AfterRoot;
}

void TXmlScan::Attributes() {
  if (FDecoded.size() < FRaw.size()) FDecoded.resize(FRaw.size());
  for (std::size_t i = 0; i < FRaw.size(); ++i) {
    if (!FRaw[i].Decode) continue;
    Decode(FRaw[i].Value, true, FDecoded[i]);
    FRaw[i].Value = FDecoded[i];
  }

  // Namespace declarations first, as the full parser lists them (also one that repeats the binding in
  // scope).
  for (const TRawAttr& a : FRaw) {
    if (!IsDeclaration(a.QName, a.Colon)) continue;
    const bool isDefault = a.QName == "xmlns";
    const std::string_view prefix = isDefault ? std::string_view() : a.QName.substr(6);
    if (prefix == "xml" || prefix == "xmlns" || (!isDefault && a.Value.empty()) || a.Value == kXmlNamespace ||
        a.Value == kXmlnsNamespace)
      Unsure();
    for (std::size_t i = FNamespaces.size(); i-- > 0 && FNamespaces[i].Depth == FDepth;)
      if (FNamespaces[i].Prefix == prefix) Unsure();
    FNamespaces.push_back({std::string(prefix), FDepth});
    FAttrs.push_back({isDefault ? std::string_view("xmlns") : a.QName.substr(6), a.Value});
  }
  for (const TRawAttr& a : FRaw) {
    if (IsDeclaration(a.QName, a.Colon)) continue;
    FAttrs.push_back({LocalOf(a.QName, a.Colon), a.Value});
  }
  // An attribute twice (also under two prefixes) is left to the full parser.
  FNames.clear();
  for (const TRawAttr& a : FRaw)
    if (!IsDeclaration(a.QName, a.Colon))
      FNames.push_back(a.Colon == std::string_view::npos ? a.QName : a.QName.substr(a.Colon + 1));
  if (FNames.size() <= 8) {
    for (std::size_t i = 1; i < FNames.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (FNames[i] == FNames[j]) Unsure();
  } else {
    std::sort(FNames.begin(), FNames.end());
    if (std::adjacent_find(FNames.begin(), FNames.end()) != FNames.end()) Unsure();
  }
}

TXmlScan::TNode TXmlScan::EndTag() {
  const char* p = FBuf.get() + FPos + 2;
  std::string_view qname;
  std::size_t colon = 0;
  p = ParseName(p, qname, colon);
  while (Is(*p, kBlank)) ++p;
  if (*p != '>') Bad(p);
  if (FDepth == 0 || qname != FOpen[FDepth - 1].QName) Unsure();
  FTagBegin = OffsetOf(FBuf.get() + FPos);
  FTagEnd = OffsetOf(p + 1);
  FPos = static_cast<std::size_t>(p + 1 - FBuf.get());
  Pop();
  return End;
}

void TXmlScan::Comment() {
  const char* p = FBuf.get() + FPos + 4;
  for (;;) {
    while (Is(*p, kCData)) ++p;
    if (*p == '-') {
      if (p[1] != '-') {
        ++p;
        continue;
      }
      if (p[2] != '>') Bad(p);  // "--" within a comment
      break;
    }
    if (*p == ']' || *p == '\r') {
      ++p;
    } else if (const std::size_t n = CharLength(p)) {
      p += n;
    } else {
      Bad(p);
    }
  }
  FPos = static_cast<std::size_t>(p + 3 - FBuf.get());
}

TXmlScan::TNode TXmlScan::CData() {
  const char* s = FBuf.get() + FPos + 9;
  const char* p = s;
  for (;;) {
    while (Is(*p, kCData)) ++p;
    if (*p == ']' && p[1] == ']' && p[2] == '>') break;
    if (*p == ']' || *p == '-') {
      ++p;
    } else if (*p == '\r') {
      // The full parser keeps a CR there as it stands or reads it as a line end, by how the bytes came.
      Unsure();
    } else if (const std::size_t n = CharLength(p)) {
      p += n;
    } else {
      Bad(p);
    }
  }
  FValue = std::string_view(s, static_cast<std::size_t>(p - s));
  FPos = static_cast<std::size_t>(p + 3 - FBuf.get());
  return Text;
}

TXmlScan::TNode TXmlScan::CharData() {
  const char* s = FBuf.get() + FPos;
  const char* p = s;
  bool decode = false;
  for (;;) {
    while (Is(*p, kText)) ++p;
    const char c = *p;
    if (c == '<') break;
    if (c == '&') {
      const char* amp = p;
      p = Reference(p, nullptr);
      if (!p) Bad(amp);
      decode = true;
    } else if (c == ']') {
      if (p[1] == ']' && p[2] == '>') Unsure();
      ++p;
    } else if (c == '\r') {
      ++p;
      decode = true;
    } else if (const std::size_t n = CharLength(p)) {
      p += n;
    } else {
      Bad(p);
    }
  }
  const std::string_view raw(s, static_cast<std::size_t>(p - s));
  if (decode) {
    Decode(raw, false, FValueBuf);
    FValue = FValueBuf;
  } else {
    FValue = raw;
  }
  FPos = static_cast<std::size_t>(p - FBuf.get());
  return Text;
}

std::string_view TXmlScan::Attr(std::string_view LocalName) const {
  for (const TAttr& a : FAttrs)
    if (a.Local == LocalName) return a.Value;
  return std::string_view();
}

bool TXmlScan::AttrSpan(std::string_view Name, std::int64_t& At, std::int64_t& Size) const {
  for (const TRawAttr& a : FRaw)
    if (a.Colon == std::string_view::npos && a.QName == Name) {
      At = a.At;
      Size = static_cast<std::int64_t>(a.Size);
      return true;
    }
  return false;
}

std::vector<std::pair<std::string, std::string>> TXmlScan::Attrs() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const TAttr& a : FAttrs) out.emplace_back(a.Local, a.Value);
  return out;
}

}  // namespace office

// Our clipboard formats and the targets other programs know them by.
#include "platform/winsys/Transfer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "platform/winsys/Ole.h"

namespace winsys {

namespace {

// In order of preference: WantedTargets takes the first one on offer, so the UTF-8 forms stand
// before those that can lose characters.
constexpr const char* kTextTargets[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"};
// The first entry is also the name under which OfferOfBlocks offers rich text.
constexpr const char* kRichTargets[] = {"text/rtf", "application/rtf"};
constexpr const char* kUriList = "text/uri-list";

bool IsOneOf(const std::string& target, const auto& list) {
  return std::find_if(std::begin(list), std::end(list), [&](const char* t) { return target == t; }) != std::end(list);
}

// Predefined formats such as CF_TEXT have no registered name and give an empty string, which
// OfferOfBlocks uses to skip them.
std::string FormatName(UINT format) {
  char name[256];
  const int n = GetClipboardFormatName(format, name, sizeof name);
  return n > 0 ? std::string(name, static_cast<std::size_t>(n)) : std::string();
}

// The length is bounded by the block, so a block without a closing zero is taken whole.
std::string UpToZero(const std::vector<char>& block) { return std::string(block.data(), strnlen(block.data(), block.size())); }

}  // namespace

std::string TextOfBlocks(const FormatBlocks& blocks) {
  // Unicode is preferred, as the ANSI block may have lost characters. An odd last byte is dropped:
  // 7 bytes give 3 units.
  if (auto it = blocks.find(CF_UNICODETEXT); it != blocks.end()) {
    std::u16string wide(it->second.size() / 2, u'\0');
    std::memcpy(wide.data(), it->second.data(), wide.size() * 2);
    // Without a zero, find returns npos and substr keeps the whole text.
    wide = wide.substr(0, wide.find(u'\0'));
    return WideToUtf8(wide);
  }
  if (auto it = blocks.find(CF_TEXT); it != blocks.end()) return AnsiToUtf8(UpToZero(it->second));
  return {};
}

namespace {

std::string Latin1ToUtf8(const std::string& s) {
  std::u16string wide(s.begin(), s.end());
  // Where char is signed, the constructor above widens 0xE9 to 0xFFE9. Going through unsigned char
  // gives U+00E9, which is C3 A9 in UTF-8.
  for (std::size_t i = 0; i < s.size(); ++i) wide[i] = static_cast<unsigned char>(s[i]);
  return WideToUtf8(wide);
}

}  // namespace

// Drops a CR only when an LF follows; a lone CR is kept.
std::string WithLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

template <class Text>
static Text CrLf(const Text& text) {
  Text out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // CR, LF and CR LF each become one CR LF, so text that already has them is unchanged:
    // "a\r\nb\nc" gives "a\r\nb\r\nc". The extra step over the LF stops a pair from counting
    // twice.
    if (text[i] == '\r') {
      out += {'\r', '\n'};
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += {'\r', '\n'};
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string WithCrLf(const std::string& text) { return CrLf(text); }
std::u16string WithCrLf(const std::u16string& text) { return CrLf(text); }

std::string HtmlDocumentOfFragment(const std::vector<char>& block) {
  const std::string bytes = UpToZero(block);
  // Reads the decimal number after a header key, or -1 if the key does not start within the first
  // 200 bytes or no digit follows. At most ten digits are read, so v cannot overflow.
  auto offset = [&](std::string_view key) -> long long {
    const std::size_t at = bytes.find(key);
    if (at == std::string::npos || at > 200) return -1;
    long long v = 0;
    std::size_t i = at + key.size(), digits = 0;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && digits < 10; ++i, ++digits) v = v * 10 + (bytes[i] - '0');
    return digits ? v : -1;
  };
  const long long start = offset("StartHTML:"), end = offset("EndHTML:");
  // Offsets count from the start of the block. A missing key, a reversed pair or an end beyond the
  // data gives an empty result, and the caller then offers no HTML.
  if (start < 0 || end < start || end > static_cast<long long>(bytes.size())) return {};
  return bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

TransferData OfferOfBlocks(const FormatBlocks& blocks) {
  TransferData offer;
  if (blocks.count(CF_TEXT) || blocks.count(CF_UNICODETEXT)) {
    const std::string text = WithLf(TextOfBlocks(blocks));
    offer.Add("UTF8_STRING", text);
    offer.Add("text/plain;charset=utf-8", text);
    // A text/plain that names no charset is ASCII (GTK reads it as Latin-1, others as UTF-8: ASCII
    // reads the same in all of them), and STRING is Latin-1 by definition: what they cannot carry
    // becomes '?'. TEXT leaves the type to the owner: Latin-1 typed STRING when that carries the
    // whole text, else UTF-8.
    // One "?" a character, also for one above U+FFFF (not one for each of its surrogates).
    std::string ascii, latin1;
    bool whole = true;
    for (std::size_t i = 0; i < text.size();) {
      const char32_t c = rtl::cp1251::DecodeUtf8(text, i);
      ascii += c < 0x80 ? static_cast<char>(c) : '?';
      latin1 += c <= 0xFF ? static_cast<char>(c) : '?';
      whole = whole && c <= 0xFF;
    }
    offer.Add("text/plain", ascii);
    offer.Add("STRING", latin1);
    offer.Add("TEXT", whole ? latin1 : text);
  }
  for (const auto& [format, block] : blocks) {
    const std::string name = FormatName(format);
    if (name.empty()) continue;
    if (name == "HTML Format") {
      if (std::string html = HtmlDocumentOfFragment(block); !html.empty()) offer.Add("text/html", std::move(html));
    } else if (name == "Rich Text Format") {
      // Only rich text is offered as such: a drag of plain cells carries their text in this format too.
      if (std::string rtf = UpToZero(block); rtf.rfind("{\\rtf", 0) == 0) offer.Add(kRichTargets[0], std::move(rtf));
    } else {
      // Other registered formats travel byte for byte, zeros included, under a prefixed name that
      // FormatsOfTarget turns back into the format.
      offer.Add(kPrivateTargetPrefix + name, std::string(block.begin(), block.end()));
    }
  }
  return offer;
}

// Picks at most one text and one rich target by our order, not the owner's, then each private
// target once. A file list is added only for a drop.
std::vector<std::string> WantedTargets(const std::vector<std::string>& offered, bool forDrop) {
  std::vector<std::string> wanted;
  auto firstOf = [&](const auto& list) {
    for (const char* t : list)
      if (std::find(offered.begin(), offered.end(), t) != offered.end()) {
        wanted.emplace_back(t);
        return;
      }
  };
  firstOf(kTextTargets);
  firstOf(kRichTargets);
  for (const std::string& t : offered)
    if (t.size() > std::strlen(kPrivateTargetPrefix) && t.rfind(kPrivateTargetPrefix, 0) == 0 &&
        std::find(wanted.begin(), wanted.end(), t) == wanted.end())
      wanted.push_back(t);
  if (forDrop && std::find(offered.begin(), offered.end(), kUriList) != offered.end()) wanted.emplace_back(kUriList);
  return wanted;
}

std::vector<UINT> FormatsOfTarget(const std::string& target) {
  // One text target fills both formats; BlockOfTarget builds each from the same bytes.
  if (IsOneOf(target, kTextTargets)) return {CF_TEXT, CF_UNICODETEXT};
  if (IsOneOf(target, kRichTargets)) return {RegisterClipboardFormat("Rich Text Format")};
  if (target == kUriList) return {CF_HDROP};
  const std::size_t prefix = std::strlen(kPrivateTargetPrefix);
  // The name is passed on as a C string, so a zero inside would cut it short and register a
  // different format. A bare prefix names nothing and is refused too.
  if (target.size() > prefix && target.rfind(kPrivateTargetPrefix, 0) == 0 && target.find('\0') == std::string::npos)
    return {RegisterClipboardFormat(target.c_str() + prefix)};
  return {};
}

std::vector<char> BlockOfTarget(UINT format, const std::string& target, const std::string& bytes) {
  if (format == CF_TEXT || format == CF_UNICODETEXT) {
    // STRING is the one target read as Latin-1; the others are taken as UTF-8.
    const std::string utf8 = target == "STRING" ? Latin1ToUtf8(bytes) : bytes;
    // Line ends counted once the text is decoded: an overlong UTF-8 form is a line end too.
    const std::u16string wide = WithCrLf(Utf8ToWide(utf8.substr(0, utf8.find('\0'))));
    if (format == CF_UNICODETEXT) {
      // The extra unit stays zero and ends the string: "a\n" becomes three units with its CR LF,
      // so the block is 8 bytes.
      std::vector<char> w((wide.size() + 1) * 2, 0);
      std::memcpy(w.data(), wide.data(), wide.size() * 2);
      return w;
    }
    const AnsiString ansi = WideToAnsi(wide);
    std::vector<char> a(ansi.begin(), ansi.end());
    a.push_back(0);
    return a;
  }
  if (format == CF_HDROP) {
    DROPFILES header;
    // The names start right behind the header, as UTF-16.
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::u16string names;
    for (const std::string& f : FilesOfUriList(bytes)) {
      names += Utf8ToWide(f);
      names += u'\0';
    }
    // Each name ends in a zero and one more zero ends the list: "/a" and "/b" take 3 + 3 + 1
    // units, 14 bytes after the header.
    names += u'\0';
    std::vector<char> block(sizeof(DROPFILES) + names.size() * 2);
    std::memcpy(block.data(), &header, sizeof header);
    std::memcpy(block.data() + sizeof header, names.data(), names.size() * 2);
    return block;
  }
  if (IsOneOf(target, kRichTargets)) {
    std::vector<char> block(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
    block.push_back(0);
    return block;
  }
  // Private formats come back exactly as they were sent, with no terminator added.
  return std::vector<char>(bytes.begin(), bytes.end());
}

std::string UriListOfFiles(const std::vector<std::string>& filesUtf8) {
  static const char hex[] = "0123456789ABCDEF";
  std::string list;
  for (const std::string& f : filesUtf8) {
    list += "file://";
    // The bytes must be unsigned, both for isalnum and for the shift that indexes hex. Bytes from
    // 0x80 up are escaped whatever the locale says, so "é" gives %C3%A9.
    for (unsigned char c : f) {
      if (std::isalnum(c) && c < 0x80) list += static_cast<char>(c);
      else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/') list += static_cast<char>(c);
      else list += {'%', hex[c >> 4], hex[c & 15]};
    }
    list += "\r\n";
  }
  return list;
}

std::vector<std::string> FilesOfUriList(std::string_view list) {
  std::vector<std::string> files;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t end = list.find('\n', pos);
    if (end == std::string_view::npos) end = list.size();
    std::string_view line = list.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // Blank lines and '#' comment lines are part of the format and name no file.
    if (line.empty() || line.front() == '#') continue;
    std::string_view path;
    // Cutting 7 characters, or 16 in the localhost form, leaves the slash that starts the path.
    // Other schemes and hosts are skipped.
    if (line.rfind("file:///", 0) == 0) path = line.substr(7);
    else if (line.rfind("file://localhost/", 0) == 0) path = line.substr(16);
    else continue;
    std::string name;
    for (std::size_t i = 0; i < path.size(); ++i) {
      // A '%' without two hex digits behind it is kept as it stands: "%20" gives a space, while
      // "%2" at the end stays "%2".
      if (path[i] == '%' && i + 2 < path.size() && HexDigitValue(path[i + 1]) >= 0 && HexDigitValue(path[i + 2]) >= 0) {
        name += static_cast<char>(HexDigitValue(path[i + 1]) * 16 + HexDigitValue(path[i + 2]));
        i += 2;
      } else {
        name += path[i];
      }
    }
    // An escape of %00 would put a zero into the name and end it early in the CF_HDROP list, so
    // such an entry is dropped.
    if (name.find('\0') == std::string::npos) files.push_back(std::move(name));
  }
  return files;
}

}  // namespace winsys

// The .doc writer: the caption and the table as rich text, which word processors open as a document
// whatever its name. Cells have single borders; a cell spanning columns is one wide cell, a vertical
// run is marked first and continued; line breaks are kept. Appending reads a rich-text .doc and puts
// the same after the paragraph that holds the bookmark, however its name is spelt (\uN or the code
// page's bytes), or at the end without a bookmark name; a bookmark not there, and a binary .doc, are
// refused, the file never rewritten.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

constexpr int kTableTwips = 9600;  // the table's width on an A4 page with the usual margins

// Text as rich text: the RTF specials escaped, line breaks as \line, every other character past
// ASCII as \u with the code page's byte (or "?") for readers that do not know \u.
std::string RtfText(const AnsiString& CellText) {
  const std::u16string text = Utf8ToWide(CellTextToUtf8(CellText));
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\line ";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += ' ';  // other control characters have no place in a paragraph
    } else {
      const AnsiString narrow = WideToAnsi(std::u16string(1, c));
      const bool mapped = narrow.size() == 1 && AnsiToWide(narrow) == std::u16string(1, c);
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x", mapped ? static_cast<unsigned char>(narrow[0]) : '?');
      out += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + "\\'" + hex;
    }
  }
  return out;
}

std::string TableRtf(const TDocTable& Table) {
  std::string x;
  if (!Table.Caption.empty()) x += "\\pard\\plain\\f0\\fs20 " + RtfText(Table.Caption) + "\\par\n";
  std::size_t cols = 1;
  for (const auto& r : Table.Rows) {
    std::size_t n = 0;
    for (const TDocCell& c : r) n += static_cast<std::size_t>(std::max(1, c.Span));
    cols = std::max(cols, n);
  }
  const int colTwips = std::max(200, kTableTwips / static_cast<int>(cols));
  for (const auto& r : Table.Rows) {
    x += "\\trowd\\trgaph108\\trleft0";
    std::string cells;
    std::size_t covered = 0;
    for (std::size_t c = 0; covered < cols; ++c) {
      const TDocCell cell = c < r.size() ? r[c] : TDocCell{};
      covered += static_cast<std::size_t>(std::max(1, cell.Span));
      if (cell.VMerge == TDocMerge::Restart) x += "\\clvmgf";
      if (cell.VMerge == TDocMerge::Continue) x += "\\clvmrg";
      for (const char* side : {"t", "l", "b", "r"}) x += std::string("\\clbrdr") + side + "\\brdrs\\brdrw10";
      x += "\\cellx" + std::to_string(colTwips * static_cast<int>(std::min(covered, cols)));
      const char* align = cell.Align == TDocAlign::Right ? "\\qr" : cell.Align == TDocAlign::Center ? "\\qc" : "\\ql";
      cells += std::string("\\pard\\intbl") + align + "\\plain\\f0\\fs20 " +
               (cell.VMerge == TDocMerge::Continue ? std::string() : RtfText(cell.Text)) + "\\cell\n";
    }
    x += "\n" + cells + "\\row\n";
  }
  return x + "\\pard\\plain\\f0\\fs20\\par\n";
}

// The end of the control word "\par" (not "\pard" or "\pari") at or after At, npos when none.
std::size_t ParagraphEnd(const std::string& Rtf, std::size_t At) {
  for (std::size_t p = Rtf.find("\\par", At); p != std::string::npos; p = Rtf.find("\\par", p + 4)) {
    if (p > 0 && Rtf[p - 1] == '\\') continue;  // an escaped backslash followed by "par"
    std::size_t end = p + 4;
    if (end < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf[end]))) continue;
    if (end < Rtf.size() && Rtf[end] == ' ') ++end;  // the delimiting blank belongs to the word
    return end;
  }
  return std::string::npos;
}

// A bookmark of a rich-text document: its name as Unicode and where its group ends.
struct TBookmark {
  std::u16string Name;
  std::size_t End = 0;
};

// The bookmarks a document starts ({\*\bkmkstart name}), their names read as a reader reads text:
// \uN characters (their fallback characters skipped, as many as \ucN says), \'hh bytes and plain
// characters in the document's code page (\ansicpg; a page other than the platform's leaves bytes
// past ASCII unknown), escaped \ \{ \}; other control words and line ends are no part of a name.
std::vector<TBookmark> Bookmarks(std::string_view Rtf) {
  std::vector<TBookmark> marks;
  bool platformPage = true;
  struct TGroup {
    int Uc;
    bool Name;
  };
  std::vector<TGroup> groups{{1, false}};
  int skip = 0;  // fallback characters of a \u still to skip
  auto add = [&](char16_t c) {
    if (skip > 0) {
      --skip;
      return;
    }
    if (groups.back().Name) marks.back().Name += c;
  };
  auto byte = [&](unsigned char b) {
    if (b < 0x80) return add(b);
    add(platformPage ? AnsiToWide(std::string(1, static_cast<char>(b)))[0] : u'\xFFFD');
  };
  for (std::size_t i = 0; i < Rtf.size();) {
    const char c = Rtf[i];
    if (c == '{') {
      groups.push_back({groups.back().Uc, false});
      skip = 0;
      ++i;
    } else if (c == '}') {
      if (groups.back().Name) marks.back().End = i + 1;
      if (groups.size() > 1) groups.pop_back();
      skip = 0;
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else if (c != '\\') {
      byte(static_cast<unsigned char>(c));
      ++i;
    } else if (i + 1 < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf[i + 1]))) {
      std::size_t at = i + 1;
      while (at < Rtf.size() && std::isalpha(static_cast<unsigned char>(Rtf[at]))) ++at;
      const std::string_view word = Rtf.substr(i + 1, at - i - 1);
      const std::size_t digits = at;
      if (at < Rtf.size() && Rtf[at] == '-') ++at;
      while (at < Rtf.size() && at - digits < 10 && std::isdigit(static_cast<unsigned char>(Rtf[at]))) ++at;
      const long long value = at > digits ? std::atoll(std::string(Rtf.substr(digits, at - digits)).c_str()) : 0;
      const bool hasValue = at > digits && std::isdigit(static_cast<unsigned char>(Rtf[at - 1]));
      if (at < Rtf.size() && Rtf[at] == ' ') ++at;
      i = at;
      if (word == "u" && hasValue) {
        skip = 0;
        add(static_cast<char16_t>(value < 0 ? value + 65536 : value));
        skip = std::max(0, groups.back().Uc);
      } else if (word == "uc" && hasValue) {
        groups.back().Uc = static_cast<int>(std::min<long long>(value, 8));
      } else if (word == "ansicpg" && hasValue) {
        platformPage = value == 1251;
      } else if (word == "bin" && hasValue && value > 0) {
        i = std::min<std::size_t>(Rtf.size(), i + static_cast<std::size_t>(value));
      } else if (word == "bkmkstart") {
        groups.back().Name = true;
        marks.push_back({});
        skip = 0;
      } else if (skip > 0) {
        --skip;  // a control word stands for one fallback character
      }
    } else if (i + 3 < Rtf.size() && Rtf[i + 1] == '\'' && std::isxdigit(static_cast<unsigned char>(Rtf[i + 2])) &&
               std::isxdigit(static_cast<unsigned char>(Rtf[i + 3]))) {
      byte(static_cast<unsigned char>(std::stoi(std::string(Rtf.substr(i + 2, 2)), nullptr, 16)));
      i += 4;
    } else {
      // A control symbol: \\ \{ \} are their characters, the others (\* \~ \- ...) none of a name's.
      if (i + 1 < Rtf.size() && (Rtf[i + 1] == '\\' || Rtf[i + 1] == '{' || Rtf[i + 1] == '}')) byte(static_cast<unsigned char>(Rtf[i + 1]));
      i += 2;
    }
  }
  // A group never closed ends nowhere.
  while (!marks.empty() && marks.back().End == 0) marks.pop_back();
  return marks;
}

class TRtfDocWriter : public IDocumentWriter {
 public:
  void Create(const AnsiString& FileName, const TDocTable& Table) override {
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\n"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt1134\\margb1134\n" +
        TableRtf(Table) + "}\n";
    try {
      WriteFileAtomic(FileName, rtf);
    } catch (const Exception& e) {
      WriteFailure(FileName, e.Message());
    }
  }

  void Append(const AnsiString& FileName, const AnsiString& BookmarkName, const TDocTable& Table) override {
    std::string rtf;
    try {
      rtf = ReadFileBytes(FileName);
    } catch (const Exception& e) {
      WriteFailure(FileName, "the document cannot be read (" + e.Message() + ")");
    }
    if (rtf.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0)
      WriteFailure(FileName, "a binary Word document is not changed here; save it as .docx or rich text first");
    if (rtf.compare(0, 5, "{\\rtf") != 0) WriteFailure(FileName, "the document is not rich text");
    std::size_t at = std::string::npos;
    if (!BookmarkName.empty()) {
      const std::u16string name = Utf8ToWide(CellTextToUtf8(BookmarkName));
      const std::vector<TBookmark> marks = Bookmarks(rtf);
      const auto mark = std::find_if(marks.begin(), marks.end(), [&](const TBookmark& m) { return m.Name == name; });
      if (mark == marks.end()) WriteFailure(FileName, "the document has no bookmark " + BookmarkName);
      at = ParagraphEnd(rtf, mark->End);
    }
    if (at == std::string::npos) {
      // The end of the document: before the closing brace of its outermost group.
      at = rtf.find_last_of('}');
      if (at == std::string::npos || at == 0) WriteFailure(FileName, "the document is not rich text");
    }
    rtf.insert(at, "\n" + TableRtf(Table));
    try {
      WriteFileAtomic(FileName, rtf);
    } catch (const Exception& e) {
      WriteFailure(FileName, e.Message());
    }
  }
};

}  // namespace

std::unique_ptr<IDocumentWriter> NewRtfDocWriter() { return std::make_unique<TRtfDocWriter>(); }

}  // namespace office

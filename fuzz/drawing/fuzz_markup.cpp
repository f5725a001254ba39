// The mini-HTML language routines on arbitrary texts: preparation, tag recognition at every "<",
// attributes, colours, stripping, highlighting and the in-text controls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "widgets/drawing/HtmlMarkup.h"
#include "widgets/drawing/HtmlRoutines.h"

namespace {

void Require(bool ok) {
  // Aborting turns a broken rule into a crash the fuzzer records, and unlike assert it stays
  // active under NDEBUG.
  if (!ok) std::abort();
}

// True when the text has no character that could be confused with markup or end a C string: "ab"
// passes, "a=b" does not, and an empty text passes.
bool Simple(std::string_view s) {
  for (char c : s)
    if (c == '<' || c == '>' || c == '"' || c == '&' || c == '=' || c == '\0') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  // The first line, when there is one, is a search text and control value.
  std::size_t nl = all.find('\n');
  // "ab\ncd" gives search "ab" and text "cd"; without a line feed, search is empty and the whole
  // input is the text.
  const AnsiString search(nl == std::string_view::npos ? std::string_view() : all.substr(0, nl));
  const AnsiString text(nl == std::string_view::npos ? all : all.substr(nl + 1));

  const AnsiString prepared = PrepareHTMLText(text);
  Require(prepared.find('\n') == AnsiString::npos);
  DecodeFragmentEntities(text);
  // Advancing by one character gives nested or unclosed brackets their own turn: "<<b" is tried at
  // 0 and at 1.
  for (std::size_t at = text.find('<'); at != AnsiString::npos; at = text.find('<', at + 1)) {
    std::string_view rest = std::string_view(text).substr(at);
    std::string_view tag = TagText(rest);
    RecogniseTag(rest);
    TagAttribute(tag, "SRC");
    TagAttribute(tag, " COLOR");
    TagAttribute(tag, search, true);
    MarkupColor(TagAttribute(tag, "BGCOLOR"));
    TMarkupColor c;
    BodyColor(TagAttribute(tag, "BGCOLOR"), c);
    int n;
    FontSize(tag, n);
    IndentValue(tag, n);
    RotationAngle(tag);
    ParagraphAlign(tag, paLeft);
    ImageAlign(tag);
    TControlTag ct = ParseControlTag(tag);
    ct.WidthValue(n);
    ct.Checked();
  }
  MarkupInt(text);
  // The mask leaves bit 31 out, so 0x80000005 passes while 0x01000000 aborts.
  Require((MarkupColor(text) & 0x7F000000) == 0);  // a colour never spills into the top byte

  const AnsiString stripped = HTMLStrip(text);
  Require(stripped.size() <= text.size());
  AnsiString escaped = FixMarkup(text);
  Require(escaped.find_first_of("<>\"") == AnsiString::npos);
  // With no brackets left after escaping, the stripper has no tag to remove and must return its
  // input unchanged.
  Require(StripTagsOnly(escaped) == escaped);
  FixNonBreaking(text);

  // The parity of the input length picks the last argument, so one byte more or less reaches the
  // other setting.
  const AnsiString lit = HiLight(text, search, "hi", (size & 1) != 0);
  const AnsiString visible = StripTagsOnly(text);
  // Brackets already in the text could be taken for tags when undoing or stripping, so the exact
  // comparisons are limited to texts without them.
  if (text.find_first_of("<>") == AnsiString::npos) {
    Require(UnHiLight(lit, "hi") == text);
    Require(StripTagsOnly(lit) == visible);
  }
  UnHiLight(text, search);

  HasHTMLControl(text);
  GetNextControlID(text, search);
  AnsiString value;
  GetControlValue(text, search, value);
  GetControlProp(text, search);
  GetControlMaxLen(text, search);
  AnsiString edited = text;
  // The search text serves as both control name and new value. The write is tried on every input,
  // but reading back is compared only if it succeeded and the value is free of markup characters.
  if (SetControlValue(edited, search, search) && Simple(search)) {
    AnsiString back;
    Require(GetControlValue(edited, search, back) && back == search);
  }
  return 0;
}

#pragma once
// The mini-HTML markup language as the renderer reads it: text preparation, entities, how a tag is
// recognised, attribute values, integers, colours and colour names, and the in-text control tag.
// Unknown or malformed input is consumed or returned unchanged; nothing raises.
#include <cstdint>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

using TMarkupColor = std::uint32_t;  // 0x00BBGGRR, or a system colour reference (high bit set)
constexpr TMarkupColor kMarkupNoColor = 0x1FFFFFFF;

// Text preparation before layout, in this order.
// The entities "&amp;" "&quot;" "&sect;" "&permil;" "&reg;" "&copy;" "&para;" "&trade;" "&euro;"
// (any case) until none is left, so an encoded ampersand followed by "amp;" ends as one "&". Each is
// the character it names in the code page of our strings ("&euro;" is 0x88).
AnsiString DecodeEntities(std::string_view s);
// "<#1>" -> "#1": the "<" and the first ">" after it removed, the text between kept.
AnsiString UnwrapHashTags(std::string_view s);
// LF removed, CR -> "<BR>".
AnsiString LineBreaksToBR(std::string_view s);
AnsiString PrepareHTMLText(std::string_view s);

// Decoded in each text fragment during layout: "&nbsp;" -> blank, "&lt;" -> "<", "&gt;" -> ">".
AnsiString DecodeFragmentEntities(std::string_view fragment);

enum THTMLTagKind {
  htUnknown,    // consumed without effect
  htAnchor,     // A
  htBold,       // B
  htBreak,      // BR
  htBlink,      // BLINK; closing: any "</B" but "</B>", which restores the font colour
  htBody,       // BODY
  htControl,    // CONTROL
  htError,      // E
  htFont,       // FONT
  htHighlight,  // HI (closing: "</H")
  htRule,       // HR
  htItalic,     // I
  htIndent,     // IND
  htImage,      // IMG
  htListItem,   // LI
  htParagraph,  // P
  htRotate,     // R
  htStrike,     // S
  htShadow,     // SHAD
  htSubscript,  // SUB (closing "</SU" ends subscript and superscript)
  htSuperscript,// SUP
  htUnderline,  // U
  htList,       // UL
  htHidden,     // Z
};

struct THTMLTag {
  THTMLTagKind Kind = htUnknown;
  bool Closing = false;
};

// The tag at the front of text (which starts with "<"), by its first letters, any case.
THTMLTag RecogniseTag(std::string_view text);
// The tag text at the front of text: up to and including the first ">", or the whole text.
std::string_view TagText(std::string_view text);
// The first c in s from `from` on, or npos. Tags and fragments are a few bytes: a plain loop
// costs less there than a library search.
inline std::size_t FindByte(std::string_view s, char c, std::size_t from = 0) {
  for (; from < s.size(); ++from)
    if (s[from] == c) return from;
  return std::string_view::npos;
}

// The value of attribute name: found in the upper-cased tag (first occurrence, no word check), the
// text between the next two double quotes; upper case unless keepCase. Missing: "".
AnsiString TagAttribute(std::string_view tag, std::string_view name, bool keepCase = false);
// The same with the tag's upper-cased text already at hand (AnsiUpperCase of tag).
AnsiString TagAttribute(std::string_view tag, std::string_view upperTag, std::string_view name, bool keepCase);
// Leading blanks, a sign, decimal or hex ("$", "x", "0x") digits up to the first other character;
// no digits read as 0.
int MarkupInt(std::string_view s);
// True when the whole text is one integer.
bool MarkupWholeInt(std::string_view s, int& value);

// "#RRGGBB" (each pair a byte) or a colour name ("clRed", "clBtnFace", ... any case); an unknown
// name is black.
TMarkupColor MarkupColor(std::string_view value);
TMarkupColor HexToColor(std::string_view value);
TMarkupColor ColorNameToColor(std::string_view name);
// BODY BGCOLOR: "#" wins, else a value holding "CL" is a name; false for anything else.
bool BodyColor(std::string_view value, TMarkupColor& color);
// FONT SIZE: 1..5 -> 8, 10, 12, 14, 16 points, other numbers as points; false without SIZE.
bool FontSize(std::string_view tag, int& points);
// IND x="n": true when the value is a whole number.
bool IndentValue(std::string_view tag, int& pixels);
// R a="n": the angle in degrees.
int RotationAngle(std::string_view tag);

enum TParagraphAlign { paLeft, paRight, paCenter };
// P ALIGN: RIGHT, LEFT, CENTER tested in that order, the last match wins; otherwise current.
TParagraphAlign ParagraphAlign(std::string_view tag, TParagraphAlign current);
enum TImageAlign { iaNone, iaTop, iaMiddle };
TImageAlign ImageAlign(std::string_view tag);

// The in-text form control: <CONTROL TYPE="EDIT" ID="x" VALUE="v" WIDTH="80" PROP="p" MAXLEN="5">.
struct TControlTag {
  AnsiString Type;    // upper case: EDIT, PASSWORD, MASK, COMBO, CHECK, RADIO, BUTTON
  AnsiString ID;
  AnsiString Value;   // with &lt; &gt; &amp; &quot; decoded
  AnsiString Width;
  AnsiString Prop;
  AnsiString MaxLen;
  bool Checked() const;                // CHECK and RADIO with VALUE "TRUE" (any case)
  bool WidthValue(int& width) const;   // false when WIDTH is not a whole number
};
TControlTag ParseControlTag(std::string_view tag);

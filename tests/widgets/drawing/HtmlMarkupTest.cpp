/*
 * Checks the text side of the markup code: entity decoding, hash-tag unwrapping, tag recognition,
 * attribute lookup and the conversion of attribute text to numbers, colours and alignments. Most
 * tests walk a table of inputs and expected results and print the input when a case fails.
 * Decoding and unwrapping are also compared, on random text, with two slow reference functions
 * that restate the rule step by step. The renderer takes no part, so a failure here points at
 * parsing and not at layout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/HtmlMarkup.h"

namespace {

// The preparation as the language states it: sweep the entity table in its order, replacing each
// entity's first occurrence (any case), until a sweep changes nothing.
AnsiString SweepEntities(AnsiString s) {
  // &lt;, &gt; and &nbsp; are absent on purpose: they must survive this stage, or a decoded "<"
  // would be taken for the start of a tag.
  static const std::pair<const char*, const char*> table[] = {
      {"&amp;", "&"},       {"&quot;", "\""}, {"&sect;", "\xA7"},  {"&permil;", "\x89"}, {"&reg;", "\xAE"},
      {"&copy;", "\xA9"},   {"&para;", "\xB6"}, {"&trade;", "\x99"}, {"&euro;", "\x88"}};
  // Every name in the table starts with "&", so a text without one cannot change.
  if (s.find('&') == AnsiString::npos) return s;
  while (true) {
    const AnsiString before = s;
    // Without a replace-all flag one sweep handles a single occurrence per entity; the outer loop
    // picks up the rest.
    for (auto& [name, ch] : table) s = StringReplace(s, name, ch, {rfIgnoreCase});
    // Each replacement shortens the text, so the loop ends. "&amp;amp;" becomes "&amp;" in the
    // first sweep and "&" in the second, and the third changes nothing.
    if (s == before) return s;
  }
}

// Drops the "<" of the first "<#" and the next ">" after it, then searches again from the start,
// because an erase can join an earlier "<" to the "#". "<<#1>>" goes to "<#1>" and then to "#1".
// Each round removes a "<", so it ends.
AnsiString NaiveUnwrapHashTags(AnsiString s) {
  while (true) {
    std::size_t at = s.find("<#");
    if (at == AnsiString::npos) return s;
    s.erase(at, 1);
    std::size_t gt = s.find('>', at);
    // A hash tag that is never closed still loses its "<": "<#1" gives "#1".
    if (gt != AnsiString::npos) s.erase(gt, 1);
  }
}

// Joins count randomly picked pieces, so count is in pieces and not characters. The list must not
// be empty, since p.size() - 1 would wrap around.
AnsiString RandomText(std::mt19937& rng, std::initializer_list<const char*> pieces, int count) {
  std::vector<const char*> p(pieces);
  std::uniform_int_distribution<std::size_t> pick(0, p.size() - 1);
  AnsiString s;
  for (int i = 0; i < count; ++i) s += p[pick(rng)];
  return s;
}

// Decoding repeats until nothing is left to decode, so a character produced by one entity can
// complete another: "&amp;quot;" turns into "&quot;" and then into a quote.
TEST(MarkupText, EntitiesDecodedBeforeLayout) {
  struct Case { const char* s; const char* r; };
  const Case cases[] = {
      {"&amp;amp;", "&"},
      {"&AMP;", "&"},
      {"a&quot;b", "a\"b"},
      {"&sect;&permil;&reg;&copy;&para;&trade;&euro;", "\xA7\x89\xAE\xA9\xB6\x99\x88"},
      {"&nbsp;&lt;&gt;", "&nbsp;&lt;&gt;"},  // these wait for the fragments
      {"&amp;lt;", "&lt;"},
      {"&amp;quot;", "\""},
      {"&&amp;amp;", "&&"},
      {"no entity; here", "no entity; here"},
      {"&am p;", "&am p;"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeEntities(c.s), c.r) << c.s;
}

// The table above compares raw bytes; here they are converted to UTF-8, which shows that a byte
// such as 0x88 really is the euro sign in the code page in use.
TEST(MarkupText, EntitiesAreTheCharactersTheyNameInTheCodePage) {
  const std::pair<const char*, const char*> cases[] = {
      {"&euro;", "€"}, {"&sect;", "§"}, {"&permil;", "‰"}, {"&reg;", "®"},
      {"&copy;", "©"}, {"&para;", "¶"}, {"&trade;", "™"}, {"&quot;&amp;", "\"&"}};
  for (auto [entity, shown] : cases) EXPECT_EQ(AnsiToUtf8(DecodeEntities(entity)), shown) << entity;
}

TEST(MarkupText, EntityDecodingEqualsRepeatedSweeps) {
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    // The pieces include halves of entities in mixed case, so that entities form across piece
    // borders and again after a decode, as with "&amp;" followed by "quot;".
    AnsiString s = RandomText(rng, {"&", "amp;", "AmP;", "quot;", ";", "a", "&amp;", "&euro", "para;", "&q"}, 12);
    ASSERT_EQ(DecodeEntities(s), SweepEntities(s)) << s;
  }
}

TEST(MarkupText, HashTagsLineBreaksAndFragments) {
  struct Case { const char* s; const char* r; };
  const Case cases[] = {
      {"<#1>", "#1"}, {"a<#1>b", "a#1b"}, {"<<#1>>", "#1"}, {"<#1", "#1"}, {"<b>x</b>", "<b>x</b>"}, {"<#a><#b>", "#a#b"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnwrapHashTags(c.s), c.r) << c.s;
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    // Lengths run from 1 to 16 pieces, and doubled brackets make nested and unbalanced hash tags
    // common.
    AnsiString s = RandomText(rng, {"<", "#", ">", "a", "<#", "<<", ">>"}, 1 + i % 16);
    ASSERT_EQ(UnwrapHashTags(s), NaiveUnwrapHashTags(s)) << s;
  }

  // A line-end pair gives one <BR> in either order of its two characters.
  EXPECT_EQ(LineBreaksToBR("a\r\nb\n\rc"), "a<BR>b<BR>c");
  // The three steps together: "&amp;lt;" stops at "&lt;", so text that was escaped twice does not
  // become a tag.
  EXPECT_EQ(PrepareHTMLText("x&amp;lt;y\r\n<#2>"), "x&lt;y<BR>#2");
  // The later stage, for text already split from its tags. It decodes the entities the first stage
  // left, in any case, and leaves "&amp;" alone.
  EXPECT_EQ(DecodeFragmentEntities("a&NBSP;&lt;b&gt;&amp;"), "a <b>&amp;");
}

// Recognition goes by a few leading letters, so several closing tags share a kind: </SUP> reports
// htSubscript and </BODY> reports htBlink. Some kinds need more than their letters: "<P" and
// "<FONT color" without ">" are unknown, and so is "<SUB >" with its space.
TEST(MarkupTags, RecognisedByTheirFirstLetters) {
  struct Case { const char* s; THTMLTagKind kind; bool closing; };
  const Case cases[] = {
      {"<A HREF=\"x\">", htAnchor, false}, {"</A>", htAnchor, true},      {"<B>", htBold, false},
      {"<b>", htBold, false},               {"<BR>", htBreak, false},      {"<blink>", htBlink, false},
      {"<BODY bgcolor=\"clRed\">", htBody, false}, {"<BIG>", htUnknown, false},
      {"</B>", htBold, true},               {"</BLINK>", htBlink, true},   {"</BODY>", htBlink, true},
      {"<CONTROL ID=\"x\">", htControl, false}, {"<E>", htError, false},  {"</E>", htError, true},
      {"<FONT color=\"clRed\">", htFont, false}, {"<FONT color", htUnknown, false}, {"</FONT>", htFont, true},
      {"<HI>", htHighlight, false},         {"<HR>", htRule, false},       {"<H1>", htUnknown, false},
      {"</HI>", htHighlight, true},         {"<I>", htItalic, false},      {"<IND x=\"5\">", htIndent, false},
      {"<IMG src=\"a\">", htImage, false},  {"<IX>", htUnknown, false},    {"</I>", htItalic, true},
      {"<LI>", htListItem, false},          {"</LI>", htListItem, true},   {"<P align=\"right\">", htParagraph, false},
      {"<P", htUnknown, false},             {"</P>", htParagraph, true},   {"<R a=\"90\">", htRotate, false},
      {"</R>", htRotate, true},             {"<S>", htStrike, false},      {"<SHAD>", htShadow, false},
      {"<SUB>", htSubscript, false},        {"<sub>", htSubscript, false}, {"<SUB >", htUnknown, false},
      {"<SUP>", htSuperscript, false},      {"<SPAN>", htUnknown, false},  {"</SUB>", htSubscript, true},
      {"</SUP>", htSubscript, true},        {"</SHAD>", htShadow, true},   {"</S>", htStrike, true},
      {"</STRIKE>", htStrike, true},        {"<U>", htUnderline, false},   {"<UL>", htList, false},
      {"</U>", htUnderline, true},          {"</UL>", htList, true},       {"<Z>", htHidden, false},
      {"</Z>", htHidden, true},             {"</>", htUnknown, false},     {"<#x>", htUnknown, false},
      {"<", htUnknown, false},              {"", htUnknown, false},
  };
  for (const Case& c : cases) {
    THTMLTag t = RecogniseTag(c.s);
    EXPECT_EQ(t.Kind, c.kind) << c.s;
    // Closing is set only along with a known kind: "</>" has the slash but reports false.
    EXPECT_EQ(t.Closing, c.closing) << c.s;
  }
  // The tag ends at the first ">"; without one the whole rest of the text is returned.
  EXPECT_EQ(TagText("<B>rest>"), "<B>");
  EXPECT_EQ(TagText("<B rest"), "<B rest");
}

TEST(MarkupTags, AttributeValuesAreQuotedAndUpperCasedUnlessKept) {
  const char* a = "<A href=\"Http://X.com/Path\" title=\"Hint\">";
  EXPECT_EQ(TagAttribute(a, "HREF", true), "Http://X.com/Path");
  EXPECT_EQ(TagAttribute(a, "href", true), "Http://X.com/Path");  // names in any case
  EXPECT_EQ(TagAttribute(a, "TITLE", true), "Hint");
  // Without the third argument the value comes back in upper case, which suits comparisons but
  // would spoil a link or a title.
  EXPECT_EQ(TagAttribute(a, "HREF"), "HTTP://X.COM/PATH");
  EXPECT_EQ(TagAttribute(a, "ALT"), "");
  EXPECT_EQ(TagAttribute("<IMG altsrc=\"b\" src=\"a\">", "SRC"), "B");  // a plain substring search
  EXPECT_EQ(TagAttribute("<A href=\"x>", "HREF"), "");                   // no closing quote
  EXPECT_EQ(TagAttribute("<A href=x>", "HREF"), "");                     // unquoted values are ignored
  // An empty value and a missing attribute both give "", so a caller cannot tell them apart by the
  // result.
  EXPECT_EQ(TagAttribute("<A href=\"\">", "HREF"), "");
}

// Reading stops at the first character that does not fit and keeps what came before. "$", "0x" and
// "x" switch to hexadecimal, so "$1F" is 16 + 15 = 31. A number too large for int is held at
// INT_MAX.
TEST(MarkupTags, IntegersReadTheirLeadingNumber) {
  struct Case { const char* s; int v; };
  const Case cases[] = {
      {"12", 12}, {" -5x", -5}, {"$1F", 31}, {"0x10", 16}, {"x10", 16}, {"abc", 0}, {"", 0},
      {"+7", 7},  {"12.5", 12}, {"99999999999", INT_MAX}, {"-", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkupInt(c.s), c.v) << c.s;
  // The strict form: the whole text must be a number, so "12px" fails here although MarkupInt
  // would read 12.
  int v = 0;
  EXPECT_TRUE(MarkupWholeInt("12", v));
  EXPECT_EQ(v, 12);
  EXPECT_FALSE(MarkupWholeInt("12px", v));
  EXPECT_FALSE(MarkupWholeInt("", v));
}

TEST(MarkupColors, HexTriplesAndNames) {
  struct Case { const char* s; TMarkupColor c; };
  // Colours hold red in the lowest byte, so "#123456" becomes 0x00563412. Missing digits count as
  // zero, and unknown names give black. The GG case fits a G read as 16: 16 * 16 + 16 = 272, whose
  // low byte is 0x10.
  const Case cases[] = {
      {"clRed", 0x000000FF},     {"CLRED", 0x000000FF},        {"red", 0x00000000},    {"#FF0000", 0x000000FF},
      {"#00FF00", 0x0000FF00},   {"#0000FF", 0x00FF0000},      {"#123456", 0x00563412}, {"#12", 0x00000012},
      {"#", 0x00000000},         {"#GG0000", 0x00000010},      // out-of-range digits stay in their byte
      {"clBtnFace", 0x8000000F}, {"clInfoBk", 0x80000018},     {"clBackground", 0x80000001},
      {"clMaroon", 0x00000080},  {"clBlack", 0x00000000},      {"clNothing", 0x00000000},
      {"cl3DDkShadow", 0x80000015},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkupColor(c.s), c.c) << c.s;
  // The tag is upper-cased before its hex digits are read.
  EXPECT_EQ(MarkupColor(TagAttribute("<FONT color=\"#ff0000\">", " COLOR")), 0x000000FFu);
  // The leading space in " COLOR" does this: the lookup is a substring search, and in BGCOLOR the
  // word follows a letter.
  EXPECT_EQ(TagAttribute("<FONT bgcolor=\"#00ff00\">", " COLOR"), "");  // BGCOLOR is not COLOR

  // The 7 is a marker: a failed call must leave the caller's colour as it was, which the last
  // check relies on.
  TMarkupColor c = 7;
  EXPECT_TRUE(BodyColor("#FF0000", c));
  EXPECT_EQ(c, 0x000000FFu);
  EXPECT_TRUE(BodyColor("CLBLUE", c));
  EXPECT_EQ(c, 0x00FF0000u);
  EXPECT_TRUE(BodyColor("CL#00FF00", c));  // "#" wins
  EXPECT_EQ(c, 0x0000FF00u);
  c = 7;
  EXPECT_FALSE(BodyColor("RED", c));
  EXPECT_EQ(c, 7u);
}

TEST(MarkupTags, FontSizeIndentRotationAlignment) {
  struct Case { const char* tag; bool has; int points; };
  // Sizes 1, 3, 4 and 5 map to 8, 12, 14 and 16 points, while 7 is taken as a point count. Unlike
  // TagAttribute, this accepts a value without quotes. An empty value counts as present and gives
  // 0.
  const Case sizes[] = {
      {"<FONT size=\"5\">", true, 16}, {"<FONT SIZE=\"1\">", true, 8},  {"<FONT size=\"3\">", true, 12},
      {"<FONT size=\"7\">", true, 7},  {"<FONT size=4>", true, 14},      {"<FONT size=3 color=\"clRed\">", true, 12},
      {"<FONT size=\"\">", true, 0},   {"<FONT color=\"x\">", false, -1}, {"<FONT size>", false, -1},
  };
  for (const Case& c : sizes) {
    // Reset for each case, so that an output left unwritten shows up as -1.
    int points = -1;
    EXPECT_EQ(FontSize(c.tag, points), c.has) << c.tag;
    EXPECT_EQ(points, c.points) << c.tag;
  }
  int px = -1;
  EXPECT_TRUE(IndentValue("<IND x=\"40\">", px));
  EXPECT_EQ(px, 40);
  EXPECT_FALSE(IndentValue("<IND x=\"4a\">", px));
  EXPECT_FALSE(IndentValue("<IND>", px));
  EXPECT_EQ(RotationAngle("<R a=\"90\">"), 90);
  EXPECT_EQ(RotationAngle("<ROTATE a=\"45\">"), 45);

  // The second argument is the alignment to keep when the tag names none.
  EXPECT_EQ(ParagraphAlign("<P align=\"right\">", paLeft), paRight);
  EXPECT_EQ(ParagraphAlign("<P align=\"center\">", paLeft), paCenter);
  EXPECT_EQ(ParagraphAlign("<P align=\"left\">", paCenter), paLeft);
  EXPECT_EQ(ParagraphAlign("<P indent=\"4\">", paCenter), paCenter);
  EXPECT_EQ(ParagraphAlign("<P align=\"leftright\">", paCenter), paLeft);  // the last test wins

  EXPECT_EQ(ImageAlign("<IMG src=\"a\" align=\"top\">"), iaTop);
  EXPECT_EQ(ImageAlign("<IMG src=\"a\" align=\"middle\">"), iaMiddle);
  // The word must belong to ALIGN and be quoted: a picture called "top" does not align anything.
  EXPECT_EQ(ImageAlign("<IMG src=\"top\">"), iaNone);
  EXPECT_EQ(ImageAlign("<IMG align=top>"), iaNone);
}

TEST(MarkupTags, ControlTagAttributes) {
  // VALUE passes through both decoding stages, so "&lt;" and "&amp;amp;" arrive as "<" and "&".
  // TYPE is upper-cased, while ID, VALUE and PROP keep their case.
  TControlTag c = ParseControlTag(
      "<CONTROL TYPE=\"edit\" ID=\"Name1\" VALUE=\"a&lt;b&amp;amp;&quot;\" WIDTH=\"80\" PROP=\"p\" MAXLEN=\"5\">");
  EXPECT_EQ(c.Type, "EDIT");
  EXPECT_EQ(c.ID, "Name1");
  EXPECT_EQ(c.Value, "a<b&\"");
  EXPECT_EQ(c.Width, "80");
  EXPECT_EQ(c.Prop, "p");
  EXPECT_EQ(c.MaxLen, "5");
  int w = 0;
  // Width is kept as text and converted on request; a missing width or one such as "8x" makes the
  // call return false.
  EXPECT_TRUE(c.WidthValue(w));
  EXPECT_EQ(w, 80);
  EXPECT_FALSE(c.Checked());

  // Checked needs a CHECK or RADIO control whose value is TRUE in any case; "yes" does not count.
  EXPECT_TRUE(ParseControlTag("<CONTROL TYPE=\"check\" ID=\"c\" VALUE=\"True\">").Checked());
  EXPECT_TRUE(ParseControlTag("<CONTROL TYPE=\"RADIO\" VALUE=\"TRUE\">").Checked());
  EXPECT_FALSE(ParseControlTag("<CONTROL TYPE=\"CHECK\" VALUE=\"yes\">").Checked());
  TControlTag none = ParseControlTag("<CONTROL TYPE=\"EDIT\" WIDTH=\"8x\">");
  EXPECT_FALSE(none.WidthValue(w));
  EXPECT_EQ(none.ID, "");
  EXPECT_FALSE(ParseControlTag("<CONTROL TYPE=\"EDIT\">").WidthValue(w));
}

}  // namespace

/*
 * Checks the string routines that work on marked-up text without drawing it: stripping tags,
 * mapping visible positions to text positions, adding and removing highlight tags, escaping, and
 * reading or rewriting CONTROL tags. Highlighting gets the closest look: fixed cases, a comparison
 * with a slow reference on random texts, a long text and a round trip through UnHiLight. The
 * reference is built on StripTagsOnly and VisibleToTextPos, so an error in either of those can
 * also show up as a highlighting failure.
 */
#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"
#include "widgets/drawing/HtmlRoutines.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace {

// <BR> and <HR> become line ends in any case and other tags vanish. A "<" with no ">" after it is
// ordinary text, so "a<b>c<d" keeps its last two characters.
TEST(HtmlStrip, PlainTextOfMarkup) {
  struct Case { const char* s; const char* r; };
  const Case cases[] = {
      {"a<BR>b<B>c</B>", "a\r\nbc"},
      {"a<br>b<Hr>c", "a\r\nb\r\nc"},
      {"x&amp;y", "x&amp;y"},  // entities stay encoded
      {"a<b", "a<b"},
      {"a<b>c<d", "ac<d"},
      {"<b>x", "x"},
      {"", ""},
      {"a>b", "a>b"},
  };
  for (const Case& c : cases) EXPECT_EQ(HTMLStrip(c.s), c.r) << c.s;
  EXPECT_EQ(StripTagsOnly("a<BR>b"), "ab");
}

// Positions count from 1, and the result is the place right after the previous visible character,
// before any tags that follow it. Character 3 of "<B>ab</B>c" therefore gives 6, in front of </B>,
// and not 10, where the "c" stands. Numbers outside the text are held at its start and end.
TEST(HtmlStrip, VisiblePositionsSkipTags) {
  const char* s = "<B>ab</B>c";
  struct Case { int n, pos; };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 5}, {3, 6}, {4, 11}, {5, 11}};
  for (const Case& c : cases) EXPECT_EQ(VisibleToTextPos(s, c.n), c.pos) << c.n;
  EXPECT_EQ(VisibleToTextPos("a<b", 3), 3);  // an unclosed "<" is visible
}

// An opening tag goes before the markup in front of a match and the closing tag right after its
// last character, so <hi> and <B> may overlap instead of nesting. Matches do not overlap, the
// original letter case is kept, and an empty search changes nothing.
TEST(HiLight, WrapsMatchesWithoutTouchingTags) {
  struct Case { AnsiString s, search; bool matchCase; AnsiString r; };
  const Case cases[] = {
      {"ab<B>ab</B>", "ab", true, "<hi>ab</hi><hi><B>ab</hi></B>"},
      {"x<B>ab</B>y", "ab", true, "x<hi><B>ab</hi></B>y"},
      {"Abc aBC", "abc", false, "<hi>Abc</hi> <hi>aBC</hi>"},
      {"Abc aBC", "abc", true, "Abc aBC"},
      {"aaa", "aa", true, "<hi>aa</hi>a"},
      {"Ёлка"_a, "ёл"_a, false, "<hi>Ёл</hi>ка"_a},
      {"abc", "", true, "abc"},
      {"abc", "x", true, "abc"},
      {"a<b", "b", true, "a<<hi>b</hi>"},
  };
  for (const Case& c : cases) EXPECT_EQ(HiLight(c.s, c.search, "hi", c.matchCase), c.r) << c.s;
}

// The definition HiLight must keep: each match's places looked up in the text as it stands after
// the tags inserted so far (a "<" left without ">" becomes a tag once an inserted ">" follows it).
AnsiString HiLightByDefinition(std::string_view s, std::string_view search, std::string_view tag) {
  AnsiString text(s);
  // Taken once from the original text, so match positions are counted in its visible characters,
  // while the places to insert at are looked up in the growing text.
  const AnsiString hay = StripTagsOnly(s);
  const AnsiString open = "<" + AnsiString(tag) + ">", close = "</" + AnsiString(tag) + ">";
  std::size_t from = 0;
  int notBefore = 1;
  // The empty search must be ruled out first: it would match at once without moving from forward,
  // and the loop would not end.
  for (std::size_t at; !search.empty() && (at = hay.find(search, from)) != AnsiString::npos;) {
    const int p = static_cast<int>(at) + 1, end = p + static_cast<int>(search.size());
    // For adjoining matches the lookup alone would land before the previous closing tag. In
    // "ab<B>ab</B>" the second match maps to 7, but the first </hi> ends at 11, so notBefore moves
    // the opening tag to 12.
    const int openAt = std::max(VisibleToTextPos(text, p), notBefore);
    text.insert(static_cast<std::size_t>(openAt - 1), open);
    // Looked up after the opening tag is in place, so the result already allows for its length.
    const int closeAt = VisibleToTextPos(text, end);
    text.insert(static_cast<std::size_t>(closeAt - 1), close);
    notBefore = closeAt + static_cast<int>(close.size());
    // Continues behind the match, so "aa" is found once in "aaa".
    from = at + search.size();
  }
  return text;
}

TEST(HiLight, AgreesWithItsDefinitionOnRandomTexts) {
  // Unclosed "<", stray ">", tags, adjoining and overlapping matches, and tag names with "<" or ">".
  const std::string alphabet = "<<>>aab/ ";
  const char* searches[] = {"a", "aa", "ab", "<", ">", "a<", "b>a", " "};
  const char* tags[] = {"hi", "x>y", "<", ""};
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    const int length = static_cast<int>(random() % 20);
    for (int k = 0; k < length; ++k) s += alphabet[random() % alphabet.size()];
    const char* search = searches[random() % std::size(searches)];
    const char* tag = tags[random() % std::size(tags)];
    // Case must match here, because the reference uses an exact find.
    ASSERT_EQ(HiLight(s, search, tag, true), HiLightByDefinition(s, search, tag))
        << "text [" << s << "] search [" << search << "] tag [" << tag << "]";
  }
}

// 20,000 matches in 100 KB of marked-up text: each match used to walk the text from its start and
// shift everything after it (about 10 s); now the whole text is walked once.
TEST(HiLight, ManyMatchesInALongTextStayFast) {
  AnsiString s;
  std::size_t pieces = 0;
  for (; s.size() < 100000; ++pieces) s += "<b>ab</b> xy ";
  const AnsiString lit = HiLight(s, "ab", "hi", true);
  std::size_t count = 0;
  // A step of 4 passes the "<hi>" just found, so the same occurrence is not counted twice.
  for (std::size_t at = 0; (at = lit.find("<hi><b>ab</hi></b> xy ", at)) != AnsiString::npos; at += 4) ++count;
  EXPECT_EQ(count, pieces);
  EXPECT_EQ(UnHiLight(lit, "hi"), s);
  AnsiString plain(100000, 'a');
  const AnsiString all = HiLight(plain, "a", "hi", true);
  // Each "a" becomes "<hi>a</hi>", which is 10 characters.
  EXPECT_EQ(all.size(), plain.size() * 10);
  EXPECT_EQ(all.substr(0, 20), "<hi>a</hi><hi>a</hi>");
}

TEST(HiLight, UnHiLightRemovesWhatHiLightAdded) {
  for (const char* s : {"ab<B>ab</B>", "x ab y ab", "<i>abab</i>", "no match"}) {
    AnsiString h = HiLight(s, "ab", "hi", true);
    EXPECT_EQ(UnHiLight(h, "hi"), s);
  }
  EXPECT_EQ(UnHiLight("<HI>a</hi><Hi>b</HI>", "hi"), "ab");
  // Removal has to repeat: taking out the inner <hi> leaves "<hi>x", whose tag must go as well.
  EXPECT_EQ(UnHiLight("<h<hi>i>x", "hi"), "x");  // a removal that forms a new tag
  EXPECT_EQ(UnHiLight("<b>x</b>", "hi"), "<b>x</b>");
}

// Escaping is not idempotent: an "&amp;" already in the text gets its "&" escaped again. "*AMP;"
// is the way to ask for a single "&amp;" in the output.
TEST(Escaping, FixMarkupAndNonBreaking) {
  struct Case { const char* s; const char* r; };
  const Case cases[] = {
      {"a&b<c>", "a&amp;b&lt;c&gt;"},
      {"\"q\"", "&quot;q&quot;"},
      {"x*AMP;y", "x&amp;y"},
      {"&amp;", "&amp;amp;"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FixMarkup(c.s), c.r) << c.s;
  EXPECT_EQ(FixNonBreaking("a b  c"), "a&nbsp;b&nbsp;&nbsp;c");
}

class Controls : public ::testing::Test {
 protected:
  // One control of each of four types, with the tag and attribute names of the second in lower
  // case, so that lookups cannot rely on upper case. The "12x" tests a number with trailing text.
  AnsiString text_ =
      "Name: <CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"40\"> "
      "<control type=\"edit\" id=\"e1\" value=\"x\" width=\"60\"> "
      "<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"TRUE\" WIDTH=\"16\"> "
      "<CONTROL TYPE=\"COMBO\" ID=\"e2\" VALUE=\"\" WIDTH=\"80\" PROP=\"list\" MAXLEN=\"12x\">!";
};

TEST_F(Controls, FindsTextEntryControlsInOrder) {
  EXPECT_TRUE(HasHTMLControl(text_));
  EXPECT_TRUE(HasHTMLControl("<control"));
  EXPECT_FALSE(HasHTMLControl("<b>x</b>"));
  struct Case { const char* id; const char* next; };
  // An empty ID asks for the first entry control. Buttons and check boxes can be the starting
  // point but are skipped as results, so "e1" leads past "c1" to "e2". The last control and an
  // unknown ID both give "".
  const Case cases[] = {{"", "e1"}, {"b1", "e1"}, {"e1", "e2"}, {"c1", "e2"}, {"e2", ""}, {"nope", ""}};
  for (const Case& c : cases) EXPECT_EQ(GetNextControlID(text_, c.id), c.next) << c.id;
}

TEST_F(Controls, ReadsValuePropAndMaxLenById) {
  AnsiString v = "untouched";
  EXPECT_TRUE(GetControlValue(text_, "e1", v));
  EXPECT_EQ(v, "x");
  v = "untouched";
  EXPECT_FALSE(GetControlValue(text_, "E1", v));  // IDs compare with case
  EXPECT_EQ(v, "untouched");
  EXPECT_EQ(GetControlProp(text_, "e2"), "list");
  EXPECT_EQ(GetControlProp(text_, "e1"), "");
  // Takes the leading number of "12x". A missing attribute and an unknown control both give 0.
  EXPECT_EQ(GetControlMaxLen(text_, "e2"), 12);
  EXPECT_EQ(GetControlMaxLen(text_, "e1"), 0);
  EXPECT_EQ(GetControlMaxLen(text_, "zz"), 0);
}

// The tag is rebuilt, not patched: its attributes come out in a fixed order with upper-case names,
// and PROP and MAXLEN appear only if the control had them. The new value is escaped on writing and
// decoded again by GetControlValue, so quotes and "<" survive.
TEST_F(Controls, SetControlValueRewritesOnlyThatTag) {
  AnsiString s = text_;
  EXPECT_TRUE(SetControlValue(s, "e1", "a<b \"q\""));
  EXPECT_NE(s.find("<CONTROL ID=\"e1\" VALUE=\"a&lt;b &quot;q&quot;\" WIDTH=\"60\" TYPE=\"EDIT\"> "), AnsiString::npos) << s;
  // Searching backwards from position 0 can match only at the start, so this checks that the text
  // before the edited tag is unchanged.
  EXPECT_EQ(s.rfind("Name: <CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"40\"> ", 0), 0u);
  EXPECT_EQ(s.back(), '!');
  AnsiString v;
  EXPECT_TRUE(GetControlValue(s, "e1", v));
  EXPECT_EQ(v, "a<b \"q\"");

  EXPECT_TRUE(SetControlValue(s, "e2", "q"));
  EXPECT_NE(s.find("<CONTROL ID=\"e2\" VALUE=\"q\" WIDTH=\"80\" TYPE=\"COMBO\" PROP=\"list\" MAXLEN=\"12x\">!"),
            AnsiString::npos) << s;

  const AnsiString before = s;
  // An unknown ID returns false and must leave the text exactly as it was.
  EXPECT_FALSE(SetControlValue(s, "zz", "v"));
  EXPECT_EQ(s, before);
}

}  // namespace

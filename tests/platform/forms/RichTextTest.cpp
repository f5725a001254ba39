// Rich text without a window: reading the subset, writing it back, plain text, malformed input.
#include <gtest/gtest.h>

#include "platform/forms/RichText.h"
#include "platform/rtl/CodePage.h"

namespace {

TEST(RichText, ReadsTablesStylesAndEscapes) {
  const char* rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fswiss Tahoma;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\pard\\f0\\fs20 plain \\b bold\\b0  \\i\\cf1 red italic\\i0\\cf0\\par"
      "\\qc\\f1\\fs32\\ul big\\ulnone  x\\super 2\\nosupersub  H\\sub 2\\nosupersub O\\tab \\strike s\\strike0\\par"
      "\\pard \\'cf\\'f0\\'e8 \\{braces\\} back\\\\slash \\u1046?}";
  TRichDocument d = TRichDocument::Parse(rtf);
  ASSERT_EQ(d.Paragraphs.size(), 3u);
  EXPECT_EQ(d.Paragraphs[0].Text(), "plain bold red italic");
  EXPECT_EQ(d.Paragraphs[1].Text(), "big x2 H2O\ts");
  EXPECT_EQ(d.Paragraphs[2].Text(), "При {braces} back\\slash Ж"_a);
  EXPECT_EQ(d.PlainText(), "plain bold red italic\r\nbig x2 H2O\ts\r\n" + "При {braces} back\\slash Ж"_a);

  const auto& r0 = d.Paragraphs[0].Runs;
  ASSERT_EQ(r0.size(), 4u);
  EXPECT_EQ(r0[0].Format.FontName, "Arial");
  EXPECT_EQ(r0[0].Format.Size, 10);
  EXPECT_TRUE(r0[1].Format.Style.Contains(fsBold));
  EXPECT_EQ(r0[1].Text, "bold");
  EXPECT_EQ(r0[3].Text, "red italic");
  EXPECT_TRUE(r0[3].Format.Style.Contains(fsItalic));
  EXPECT_EQ(ColorToRGB(r0[3].Format.Color), RGB(255, 0, 0));

  const auto& p1 = d.Paragraphs[1];
  EXPECT_EQ(p1.Alignment, taCenter);
  EXPECT_EQ(p1.Runs[0].Format.FontName, "Tahoma");
  EXPECT_EQ(p1.Runs[0].Format.Size, 16);
  EXPECT_TRUE(p1.Runs[0].Format.Style.Contains(fsUnderline));
  bool sawSuper = false, sawSub = false, sawStrike = false;
  for (const auto& r : p1.Runs) {
    if (r.Text == "2" && r.Format.YOffset > 0) sawSuper = true;
    if (r.Text == "2" && r.Format.YOffset < 0) sawSub = true;
    if (r.Text == "s" && r.Format.Style.Contains(fsStrikeOut)) sawStrike = true;
  }
  EXPECT_TRUE(sawSuper);
  EXPECT_TRUE(sawSub);
  EXPECT_TRUE(sawStrike);
  EXPECT_EQ(d.Paragraphs[2].Alignment, taLeftJustify);  // \pard resets
}

TEST(RichText, WritesWhatItReads) {
  TRichDocument d;
  TRichFormat plain;
  plain.FontName = "Arial";
  plain.Size = 9;
  TRichFormat red = plain;
  red.Color = clRed;
  red.Style = TFontStyles{fsBold};
  TRichFormat sup = plain;
  sup.YOffset = 40;
  d.Append("Уровень: ", plain);  // UTF-8 here on purpose is not what the edit holds; use the code page
  d.Paragraphs.clear();
  d.Append("Уровень {1}: "_a, plain);
  d.Append("ошибка\\"_a, red);
  d.Append("\r\nm", plain);
  d.Append("3", sup);
  d.Append("\ttab", plain);
  AnsiString rtf = d.ToRtf();
  EXPECT_TRUE(TRichDocument::IsRtf(rtf));
  EXPECT_EQ(rtf.find("ошибка"_a), AnsiString::npos);  // 8-bit characters leave as escapes
  TRichDocument back = TRichDocument::Parse(rtf);
  EXPECT_EQ(back.PlainText(), d.PlainText());
  ASSERT_EQ(back.Paragraphs.size(), 2u);
  ASSERT_EQ(back.Paragraphs[0].Runs.size(), 2u);
  EXPECT_EQ(back.Paragraphs[0].Runs[1].Format, red);
  EXPECT_EQ(back.Paragraphs[0].Runs[0].Format, plain);
  EXPECT_GT(back.Paragraphs[1].Runs[1].Format.YOffset, 0);

  // Empty paragraphs, the last one too, and control characters survive the round trip.
  for (const char* text : {"a\r\n", "a\r\n\r\n", "\r\nb", "x\x0ey\ttab"}) {
    TRichDocument t = TRichDocument::FromPlainText(text, plain);
    EXPECT_EQ(TRichDocument::Parse(t.ToRtf()).PlainText(), t.PlainText()) << text;
  }
  TRichDocument nul = TRichDocument::FromPlainText(std::string_view("x\0y", 3), plain);
  EXPECT_EQ(TRichDocument::Parse(nul.ToRtf()).PlainText(), std::string("x\0y", 3));
}

TEST(RichText, PlainTextAndMalformedInput) {
  EXPECT_EQ(RichTextToPlainText("just text"), "just text");
  EXPECT_EQ(RichTextToPlainText("{\\rtf1 a\\par b}"), "a\r\nb");
  EXPECT_EQ(RichTextToPlainText("{\\rtf1{\\*\\generator x;}{\\info{\\title t}}body}"), "body");
  // Broken input keeps what can be read and never throws.
  const char* bad[] = {"{\\rtf1 unclosed {\\b group", "{\\rtf1 }}}}} extra", "{\\rtf1 \\'zz\\'4", "{\\rtf1 \\fs99999999999999999 x}",
                       "{\\rtf1 \\cf99 x\\f77 y}", "{\\rtf1 \\u-4064? \\uc0\\u65"};
  for (const char* b : bad) EXPECT_NO_THROW(TRichDocument::Parse(b)) << b;
  EXPECT_EQ(RichTextToPlainText("{\\rtf1 unclosed {\\b group"), "unclosed group");
  EXPECT_EQ(RichTextToPlainText("{\\rtf1 \\cf99 x\\f77 y}"), "xy");
  // Offsets past any sense are clamped, not overflowed.
  TRichDocument up = TRichDocument::Parse("{\\rtf1 \\up577777777 x}");
  EXPECT_EQ(up.Paragraphs[0].Runs[0].Format.YOffset, 10000);
  // A font name with the table's syntax in it is written so the text reads back whole.
  TRichFormat odd;
  odd.FontName = "co{;}\\x";
  TRichDocument d = TRichDocument::FromPlainText("text", odd);
  EXPECT_EQ(TRichDocument::Parse(d.ToRtf()).PlainText(), "text");
  // Deep nesting is bounded, not a stack overflow.
  std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}";
  EXPECT_EQ(RichTextToPlainText(deep), "x");
}

}  // namespace

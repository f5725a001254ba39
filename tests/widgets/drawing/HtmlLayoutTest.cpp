// Layout of the grid's mini-HTML renderer on the fixed-metrics canvas: lines, wrapping, lists,
// pictures, alignment, sub- and superscript, and the sizes it reports.
#include <functional>
#include <vector>

#include "HtmlRenderFixture.h"

namespace {

TEST_F(HtmlRender, LinesWrapAtBlanksAndNeverSplitAWord) {
  struct Case {
    const char* name;
    const char* text;
    int width;  // of the rectangle; lines are one pixel narrower
    bool wrap;
    std::vector<std::string> lines;
    int xSize;
  } cases[] = {
      {"wraps after a blank", "aaaa bbbb", 21, true, {"xxxx", "xxxx"}, 16},
      {"a word wider than the line stays and overflows", "a bbbbbbbbbb c", 21, true, {"x.xxx", "x...."}, 48},
      {"a word split by a tag stays together", "aa bb<B>cc</B> dd", 25, true, {"xx.xxx", "xx...."}, 28},
      {"the same word without the tag wraps", "aa bbcc dd", 25, true, {"xx....", "xxxx..", "xx...."}, 16},
      {"a non-breaking space joins two words", "aa bb&nbsp;cc", 29, true, {"xx.....", "xx.xx.."}, 20},
      {"an ordinary blank does not", "aa bb cc", 29, true, {"xx.xx..", "xx....."}, 20},
      {"without wrapping one line", "aaaa bbbb", 21, false, {"xxxxx", "....."}, 20},
  };
  for (const Case& c : cases) {
    Clear();
    HtmlCall call;
    call.text = c.text;
    call.rect = TRect(0, 0, c.width, 60);
    call.wordWrap = c.wrap;
    HtmlResult r = Grid(call);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Cells(int(i) * 10, int(c.lines[i].size())), c.lines[i]) << c.name << ", line " << i + 1;
    EXPECT_EQ(r.xSize, c.xSize) << c.name;
    EXPECT_EQ(r.ySize, 10 * int(std::count_if(c.lines.begin(), c.lines.end(),
                                               [](const std::string& l) { return l.find('x') != std::string::npos; })))
        << c.name;
  }
}

TEST_F(HtmlRender, WithoutWrappingTheOverflowingFragmentEndsTheText) {
  HtmlCall call;
  call.text = "aaa <B>bbb</B> ccc dd";
  call.rect = TRect(0, 0, 21, 40);
  call.wordWrap = false;
  HtmlResult r = Grid(call);
  EXPECT_EQ(r.xSize, 28);
  EXPECT_EQ(r.ySize, 10);
  EXPECT_EQ(r.strip, "aaa bbbaaa bbb") << "measured and drawn once each; the rest dropped";
  EXPECT_EQ(Cells(0, 4), "xxx.");
  EXPECT_FALSE(Ink(22, 5)) << "cut at the rectangle";
}

TEST_F(HtmlRender, LineCountHeightAndTheRectangleBottom) {
  struct Case {
    const char* text;
    int height;
    bool measureOnly;
    int ySize, xSize;
    bool lastDrawn;  // ink on the fifth line
  } cases[] = {
      {"", 100, false, 10, 0, false},
      {"a<BR>b<BR>c<BR>d<BR>e", 30, false, 30, 4, false},
      {"a<BR>b<BR>c<BR>d<BR>e", 30, true, 50, 4, false},
      {"a<BR>b<BR>c<BR>d<BR>e", 50, false, 50, 4, true},
      {"a<BR><BR>b", 100, false, 30, 4, false},
      {"a\r\nb", 100, false, 20, 4, false},
  };
  for (const Case& c : cases) {
    Clear();
    HtmlCall call;
    call.text = c.text;
    call.rect = TRect(0, 0, 100, c.height);
    call.measureOnly = c.measureOnly;
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.ySize, c.ySize) << c.text;
    EXPECT_EQ(r.xSize, c.xSize) << c.text;
    EXPECT_FALSE(r.hit) << c.text;
    EXPECT_EQ(Ink(2, 45), c.lastDrawn) << c.text;
    if (c.measureOnly) {
      EXPECT_FALSE(Ink(2, 5)) << "measuring draws nothing";
    }
  }
  // The middle line of a<BR><BR>b is as high as "gh": b sits on the third line.
  Clear();
  HtmlCall call;
  call.text = "a<BR><BR>b";
  Grid(call);
  EXPECT_EQ(Cells(0, 1) + Cells(10, 1) + Cells(20, 1), "x.x");
}

TEST_F(HtmlRender, HiddenTextCountsInTheLineHeightOnly) {
  HtmlCall call;
  call.text = "a<Z><A href=\"x\"><FONT size=\"5\">big</FONT></A></Z>b";
  HtmlResult r = Grid(call);
  // Size 5 is 16 points: a fixed-metrics line of 26 pixels, bottom-aligned text.
  EXPECT_EQ(r.ySize, 26);
  EXPECT_EQ(r.xSize, 8);
  EXPECT_EQ(Cells(16, 3), "xx.");
  EXPECT_EQ(r.strip, "abigbab") << "the drawing pass never sees hidden text";
  EXPECT_EQ(r.links, 1);
}

TEST_F(HtmlRender, ListItemsIndentByLevel) {
  HtmlCall call;
  call.text = "<UL><LI>a<LI>b<UL><LI>c</UL></UL><LI>d";
  HtmlResult r = Grid(call);
  // UL ends its line; the second item of a line starts the next; each level indents by 12 and the
  // text sits 12 right of its bullet.
  auto anyInk = [&](int left, int top, int right, int bottom) {
    for (int x = left; x < right; ++x)
      for (int y = top; y < bottom; ++y)
        if (Ink(x, y)) return true;
    return false;
  };
  EXPECT_EQ(r.ySize, 50);
  EXPECT_FALSE(anyInk(0, 0, 100, 10)) << "the UL line is empty";
  EXPECT_EQ(Cells(10, 2, 13), "x.") << "level 1: text at 13";
  EXPECT_TRUE(anyInk(1, 10, 12, 20)) << "its bullet at the pen";
  EXPECT_EQ(Cells(20, 2, 13), "x.");
  EXPECT_FALSE(anyInk(9, 10, 13, 30)) << "between bullet and text";
  EXPECT_EQ(Cells(30, 2, 25), "x.") << "level 2: text at 25";
  EXPECT_TRUE(anyInk(13, 30, 24, 40)) << "level 2 bullet at 13";
  EXPECT_FALSE(anyInk(0, 30, 12, 40));
  // At level 0 the bullet sits 12 left of the pen, outside the rectangle here; the text at the pen.
  EXPECT_EQ(Cells(40, 3), "x..");
  EXPECT_EQ(r.xSize, 28);
}

TEST_F(HtmlRender, PicturesTakeTheirPlaceOrMoveToTheNextLine) {
  AddPicture("narrow", 20, 12, 0xFFFF0000);
  AddPicture("wide", 40, 12, 0xFF0000FF);
  struct Case {
    const char* text;
    int ySize;
    TPoint probe;
    TColor colour;
  } cases[] = {
      {"abcd<IMG src=\"narrow\">", 22, {2, 12}, clRed},  // moved: line 2 from x = 1
      {"abcd<IMG src=\"wide\">", 12, {18, 2}, clBlue},   // wider than a line: stays after abcd
      {"<IMG src=\"wide\" width=\"8\" height=\"4\">", 10, {8, 3}, clBlue},
      {"<IMG src=\"missing\">ab", 10, {2, 5}, clBlack},  // takes no space
  };
  for (const Case& c : cases) {
    Clear();
    HtmlCall call;
    call.text = c.text;
    call.rect = TRect(0, 0, 31, 60);
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.ySize, c.ySize) << c.text;
    EXPECT_EQ(Px(c.probe.x, c.probe.y), c.colour) << c.text;
  }
  // ALIGN lifts the text to the picture's top or centres it.
  struct Lift {
    const char* align;
    int textTop;
  } lifts[] = {{"", 10}, {" align=\"top\"", 0}, {" align=\"middle\"", 5}};
  AddPicture("tall", 4, 20, 0xFF00FF00);
  for (const Lift& l : lifts) {
    Clear();
    HtmlCall call;
    call.text = AnsiString("<IMG src=\"tall\"") + l.align + ">ab";
    Grid(call);
    EXPECT_EQ(Cells(l.textTop, 3, 5), "xx.") << l.align;
  }
}

TEST_F(HtmlRender, ParagraphsAlignAndIndent) {
  struct Case {
    const char* text;
    int left;  // of the line's first character
  } cases[] = {
      {"<P align=\"right\">ab</P>", 33},
      {"<P align=\"center\">ab</P>", 17},
      {"<P indent=\"8\">ab</P>", 9},
      {"<P align=\"right\" indent=\"-4\">ab</P>", 29},
      {"ab", 1},
  };
  for (const Case& c : cases) {
    Clear();
    HtmlCall call;
    call.text = c.text;
    call.rect = TRect(0, 0, 41, 40);
    Grid(call);
    EXPECT_EQ(Cells(0, 2, c.left), "xx") << c.text;
    if (c.left > 2) {
      EXPECT_FALSE(Ink(c.left - 2, 5)) << c.text;
    }
  }
}

TEST_F(HtmlRender, SubscriptAndSuperscriptShiftByAQuarterOfTheHeight) {
  struct Case {
    const char* text;
    int normalTop, shiftedTop, ySize;
  } cases[] = {
      {"a<SUB>b</SUB>c", 0, 2, 12},
      {"a<SUP>b</SUP>c", 2, 0, 12},
      {"a<SUB >b</SUB>c", 0, 0, 10},  // not a subscript tag: no shift
  };
  for (const Case& c : cases) {
    Clear();
    HtmlCall call;
    call.text = c.text;
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.ySize, c.ySize) << c.text;
    EXPECT_EQ(Cells(c.normalTop, 1), "x") << c.text;
    EXPECT_EQ(Cells(c.normalTop, 3, 9), "x..") << c.text;
    EXPECT_EQ(Cells(c.shiftedTop, 1, 5), "x") << c.text;
    // The box ends two rows lower (or higher) than its neighbours'.
    EXPECT_EQ(Ink(6, c.shiftedTop + 7), true) << c.text;
    EXPECT_EQ(Ink(6, c.shiftedTop + 8), false) << c.text;
  }
}

TEST_F(HtmlRender, CanvasStateIsRestored) {
  Canvas()->Pen()->SetColor(clGreen);
  Canvas()->Pen()->SetWidth(3);
  Canvas()->Brush()->SetColor(clYellow);
  HtmlCall call;
  call.text = "<FONT face=\"Arial\" size=\"4\" color=\"clRed\" bgcolor=\"#00FF00\"><B>a</B><HR><E>b</E></FONT>"
              "<CONTROL TYPE=\"EDIT\" WIDTH=\"20\" ID=\"x\"><P bgcolor=\"clAqua\">c";
  Grid(call);
  EXPECT_EQ(Canvas()->Pen()->GetColor(), clGreen);
  EXPECT_EQ(Canvas()->Pen()->GetWidth(), 3);
  EXPECT_EQ(Canvas()->Brush()->GetColor(), clYellow);
  EXPECT_EQ(Canvas()->Brush()->GetStyle(), bsSolid);
  EXPECT_EQ(Canvas()->Font()->GetName(), kFixedMetricsFace);
  EXPECT_EQ(Canvas()->Font()->GetHeight(), -8);
  EXPECT_EQ(Canvas()->Font()->GetColor(), clBlack);
  EXPECT_TRUE(Canvas()->Font()->GetStyle().Empty());
}

}  // namespace

namespace {

// Neighbouring words in one face reach the canvas together, and a fragment that fits is drawn
// without the ellipsis rule: neither may change a pixel against words drawn one by one.
TEST_F(HtmlRender, WordsInOneFaceDrawAsTheyWouldOneByOne) {
  Canvas()->Font()->SetName("Tahoma");
  Canvas()->Font()->SetSize(8);
  auto draw = [&](const char* text, bool wrap) {
    Clear();
    HtmlCall call;
    call.text = Utf8ToAnsi(text);
    call.rect = TRect(0, 0, W, 40);
    call.wordWrap = wrap;
    Grid(call);
    std::vector<TColor> v;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < W; ++x) v.push_back(Px(x, y));
    return v;
  };
  const auto together = draw("<U>Уровень канала</U> 1234,5 мм <B>Итог</B>", true);
  // Empty tags between the words make every word a call of its own.
  const auto apart = draw("<U>Уровень <S></S>канала</U> <S></S>1234,5 <S></S>мм <B>Итог</B>", true);
  EXPECT_EQ(together, apart);
  EXPECT_EQ(draw("<U>Уровень канала</U> 1234,5 мм <B>Итог</B>", false), together) << "no wrapping, nothing cut";
  EXPECT_NE(together, draw("", true)) << "the text is drawn";
}

// The line height and blank width kept between calls are found again by the canvas font's face
// stamp: after any change of the canvas font's face a text lays out and draws as it does on a
// canvas that had that face from the start.
TEST_F(HtmlRender, KeptFaceMetricsFollowEveryChangeOfTheCanvasFont) {
  TFont tall;
  tall.SetName(kFixedMetricsFace);
  tall.SetHeight(-16);
  LOGFONTA lf{};
  GetObject(tall.Handle(), sizeof lf, &lf);
  lf.lfHeight = -12;
  const HFONT twelve = CreateFontIndirect(&lf);
  const struct {
    const char* name;
    std::function<void(TFont*)> change;
  } cases[] = {
      {"height", [](TFont* f) { f->SetHeight(-16); }},
      {"size", [](TFont* f) { f->SetSize(14); }},
      {"name", [](TFont* f) { f->SetName("Tahoma"); }},
      {"style", [](TFont* f) { f->SetStyle(TFontStyles{fsBold}); }},
      {"assigned", [&](TFont* f) { f->Assign(&tall); }},
      {"handle", [&](TFont* f) { f->SetHandle(twelve); }},
  };
  HtmlCall call;
  call.text = "ab <B>cd</B> <U>ef</U><BR>gh";
  call.rect = TRect(0, 0, W, H);
  auto pixels = [&] {
    std::vector<TColor> v;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) v.push_back(Px(x, y));
    return v;
  };
  for (const auto& c : cases) {
    SetUp();
    Grid(call);  // the fixture's face is the one asked for last
    c.change(Canvas()->Font());
    Clear();
    const HtmlResult after = Grid(call);
    const auto drawn = pixels();
    TFont face;
    face.AssignExact(Canvas()->Font());
    bmp = pictures::WhiteBitmap(W, H);
    Canvas()->Font()->AssignExact(&face);
    const HtmlResult fresh = Grid(call);
    EXPECT_EQ(after.ySize, fresh.ySize) << c.name;
    EXPECT_EQ(after.xSize, fresh.xSize) << c.name;
    EXPECT_EQ(drawn, pixels()) << c.name;
  }
  DeleteObject(twelve);
}

}  // namespace

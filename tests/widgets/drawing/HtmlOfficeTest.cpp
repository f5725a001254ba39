// The office dialect of the renderer against the grid's on the same texts: line spacing, the
// offset tag, the "&" prefix rule, anchors without HREF, IMG WRAP, BODY gradients and the rest.
#include <cmath>

#include "HtmlRenderFixture.h"

namespace {

enum class Dialect { Grid, Office };

class OfficeRender : public HtmlRender {
 protected:
  // Wipes the bitmap before drawing, because the tests render several times on one canvas and then
  // read pixels. The wipe changes the brush but not the pen, which the pen test depends on.
  HtmlResult Run(Dialect d, const HtmlCall& c) {
    Clear();
    return d == Dialect::Grid ? Grid(c) : Office(c);
  }
};

// A plain line is 10 pixels high, so three lines take 30, and with a spacing of 2 they take 3 * 12
// = 36.
TEST_F(OfficeRender, LineSpacingAddsToEveryLine) {
  struct Case {
    Dialect dialect;
    int spacing, ySize, secondLineTop;
  } cases[] = {
      {Dialect::Office, 0, 30, 10},
      {Dialect::Office, 2, 36, 14},  // line 1 is 12 high, its text at its bottom
      {Dialect::Grid, 2, 30, 10},    // the grid has no spacing
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = "a<BR>b<BR>c";
    call.lineSpacing = c.spacing;
    HtmlResult r = Run(c.dialect, call);
    EXPECT_EQ(r.ySize, c.ySize) << c.spacing;
    EXPECT_EQ(Cells(c.secondLineTop, 1), "x") << c.spacing;
    // Text boxes start two rows below the text's top, so this row must be blank. With spacing 2,
    // text drawn at row 12 instead of 14 would ink rows 14 to 19: the cell check at row 19 would
    // still pass, but row 15 would fail here.
    EXPECT_FALSE(Ink(2, c.secondLineTop + 1)) << c.spacing;
  }
}

// A character is 4 pixels wide, so x="16" equals four cells. That is why "cd" starts at cell 4 and
// leaves two blank cells after "ab".
TEST_F(OfficeRender, TheOffsetTagIndentsTheLinesThatFollow) {
  HtmlCall call;
  call.text = "ab<OF x=\"16\">cd<BR>ef</OF><BR>gh";
  Run(Dialect::Office, call);
  EXPECT_EQ(Cells(0, 6), "xx..xx") << "its own line continues at the offset";
  EXPECT_EQ(Cells(10, 6), "....xx") << "the next line starts at the offset";
  EXPECT_EQ(Cells(20, 6), "xx....") << "the closing tag ends it from the next line on";
  Run(Dialect::Grid, call);
  EXPECT_EQ(Cells(0, 6), "xxxx..") << "the grid knows no offset tag";
  EXPECT_EQ(Cells(10, 6), "xx....");
}

TEST_F(OfficeRender, AmpersandPrefixRule) {
  struct Case {
    const char* text;
    std::string office, grid;
    bool underlined;  // the office dialect underlines the character after a single "&"
  } cases[] = {
      {"a &b", "x.x.", "x.xx", true},
      {"a & b", "x.x.x", "x.x.x", false},  // " & " in the text switches the rule off
      {"a&&b", "xxx.", "xxxx", false},
      {"x&amp;y", "xxx.", "xxx.", false},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = c.text;
    Run(Dialect::Office, call);
    EXPECT_EQ(Cells(0, int(c.office.size())), c.office) << c.text;
    // x = 10 is the centre of the third character and row 9 lies below the text boxes, which end
    // at row 7, so ink here can only be an underline.
    EXPECT_EQ(Ink(10, 9), c.underlined) << c.text;
    Run(Dialect::Grid, call);
    EXPECT_EQ(Cells(0, int(c.grid.size())), c.grid) << c.text;
    EXPECT_FALSE(Ink(10, 9)) << c.text;
  }
}

// The point (6, 5) lies inside the second character of "link". With two attributes, the office
// dialect returns the value that comes first in the tag, whatever its name, while the grid looks
// for HREF and reports no link without it.
TEST_F(OfficeRender, AnchorsNeedNoHref) {
  struct Case {
    const char* text;
    Dialect dialect;
    bool hit;
    const char* anchor;
    int mouseLink;
  } cases[] = {
      {"<A>link</A>", Dialect::Office, true, "", 1},
      {"<A>link</A>", Dialect::Grid, false, "", -1},
      {"<A title=\"first\" href=\"second\">link</A>", Dialect::Office, true, "first", 1},
      {"<A title=\"first\" href=\"second\">link</A>", Dialect::Grid, true, "second", 1},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = c.text;
    call.hitTest = true;
    call.x = 6;
    call.y = 5;
    HtmlResult r = Run(c.dialect, call);
    EXPECT_EQ(r.hit, c.hit) << c.text;
    EXPECT_EQ(r.anchor, c.anchor) << c.text;
    EXPECT_EQ(r.mouseLink, c.mouseLink) << c.text;
    EXPECT_EQ(r.hint, c.dialect == Dialect::Grid && c.hit ? "first" : "") << "only the grid reads TITLE";
  }
}

// Sizes follow from 4 pixels per character. The picture and two letters give 4 + 8 = 12. For the
// hash tags the grid shows "#1 #2", five characters or 20 pixels, while the office dialect treats
// "<#2>" as a tag and counts only "#1". Without wrapping it measures all 11 characters, 44 pixels,
// and the grid stops after "aaa bbb", 28 pixels.
TEST_F(OfficeRender, DialectDifferencesInLayout) {
  AddPicture("tall", 4, 20, 0xFF00FF00);
  struct Case {
    const char* name;
    const char* text;
    int officeX, officeY, gridX, gridY;
    bool wrap = true;
  } cases[] = {
      {"IMG WRAP keeps the line at text height", "<IMG src=\"tall\" wrap>ab", 12, 10, 12, 20},
      {"no inline controls", "a<CONTROL TYPE=\"EDIT\" WIDTH=\"30\">b", 8, 10, 38, 16},
      {"only the first hash tag is unwrapped", "<#1> <#2>", 8, 10, 20, 10},
      {"without wrapping nothing is dropped", "aaa <B>bbb</B> ccc", 44, 10, 28, 10, false},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = c.text;
    call.wordWrap = c.wrap;
    // The width of 21 is less than the 44 pixels the unwrapped text needs, so there is something
    // for the grid to drop.
    call.rect = TRect(0, 0, c.wrap ? 200 : 21, 60);
    HtmlResult o = Run(Dialect::Office, call);
    EXPECT_EQ(o.xSize, c.officeX) << c.name;
    EXPECT_EQ(o.ySize, c.officeY) << c.name;
    HtmlResult g = Run(Dialect::Grid, call);
    EXPECT_EQ(g.xSize, c.gridX) << c.name;
    EXPECT_EQ(g.ySize, c.gridY) << c.name;
  }
}

TEST_F(OfficeRender, BodyGradientBands) {
  struct Case {
    const char* text;
    bool keepColors;
    bool horizontal;
  } cases[] = {
      {"<BODY bgcolor=\"#000000\" bgcolorto=\"#FF0000\">", false, true},
      {"<BODY bgcolor=\"#000000\" bgcolorto=\"#FF0000\" dir=\"v\">", false, false},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = c.text;
    call.rect = TRect(0, 0, 128, 128);
    Run(Dialect::Office, call);
    // 64 bands, two pixels each: band i starts at 2i with red round(255 i / 64).
    for (int i : {0, 1, 10, 32, 55}) {
      // Red is the lowest byte of a TColor, so the number is the colour itself. Band 10 gives
      // 39.8, rounded to 40; band 32 gives 127.5, rounded to 128.
      const int red = int(std::lround(255.0 * i / 64));
      // The point moves along the gradient's direction and stays at 100 on the other axis, so a
      // gradient running the wrong way fails.
      const TPoint p = c.horizontal ? TPoint(2 * i, 100) : TPoint(100, 2 * i);
      EXPECT_EQ(Px(p.x, p.y), TColor(red)) << c.text << " band " << i;
    }
    EXPECT_EQ(Px(128, 5), clWhite) << "within the rectangle";
    // The grid's BODY fills with BGCOLOR alone.
    Run(Dialect::Grid, call);
    EXPECT_EQ(Px(126, 100), clBlack) << c.text;
  }
  // Kept colours: the office dialect leaves BODY out, the grid's still fills.
  HtmlCall call;
  call.text = "<BODY bgcolor=\"clYellow\">a";
  call.keepColors = true;
  Run(Dialect::Office, call);
  // The point lies inside the default 200 x 100 rectangle but far from the letter, so it shows
  // background alone.
  EXPECT_EQ(Px(150, 50), clWhite);
  Run(Dialect::Grid, call);
  EXPECT_EQ(Px(150, 50), clYellow);
}

// The right and bottom edges of the rectangle are exclusive. The 6 x 4 picture covers x = 10 to 15
// on the left and 104 to 109 on the right, in rows 10 to 13; the white checks sit just outside it.
TEST_F(OfficeRender, BodyPicturesInTheCorners) {
  AddPicture("mark", 6, 4, 0xFF0000FF);
  HtmlCall call;
  call.text = "<BODY bgtopleft=\"mark\" bgtopright=\"mark\">";
  call.rect = TRect(10, 10, 110, 60);
  Run(Dialect::Office, call);
  EXPECT_EQ(Px(10, 10), clBlue);
  EXPECT_EQ(Px(15, 13), clBlue);
  EXPECT_EQ(Px(16, 10), clWhite);
  EXPECT_EQ(Px(109, 10), clBlue);
  EXPECT_EQ(Px(104, 13), clBlue);
  EXPECT_EQ(Px(103, 10), clWhite);
  EXPECT_EQ(Px(60, 30), clWhite);
}

TEST_F(OfficeRender, ParagraphGradientAndHiddenBullets) {
  HtmlCall call;
  call.text = "<P bgcolor=\"#000000\" bgcolorto=\"#FF0000\">a</P>b";
  call.rect = TRect(0, 0, 128, 60);
  Run(Dialect::Office, call);
  EXPECT_EQ(Px(0, 5), clBlack);
  // x = 126 begins the last of 64 bands, each 2 pixels wide, so red is 255 * 63 / 64, rounded to
  // 251.
  EXPECT_EQ(Px(126, 5), TColor(std::lround(255.0 * 63 / 64)));
  EXPECT_EQ(Px(126, 11), TColor(std::lround(255.0 * 63 / 64))) << "two pixels below the line";
  EXPECT_EQ(Px(126, 15), clWhite) << "the next line is outside the paragraph";

  // A list item's bullet is not drawn while hidden text is on.
  call.text = "<UL><Z><LI>x</Z>";
  call.rect = TRect(0, 0, 128, 60);
  // Scans the whole rectangle, so the test does not depend on where a bullet is placed. The "x" is
  // hidden too, so any ink must be the bullet.
  auto ink = [&] {
    for (int x = 0; x < 128; ++x)
      for (int y = 0; y < 60; ++y)
        if (Ink(x, y)) return true;
    return false;
  };
  Run(Dialect::Office, call);
  EXPECT_FALSE(ink());
  Run(Dialect::Grid, call);
  EXPECT_TRUE(ink());
}

// The error tag colours the pen red. The office dialect leaves it so, while after a grid call the
// pen has the green it had before.
TEST_F(OfficeRender, PenIsLeftAsTheMarkupSetIt) {
  for (Dialect d : {Dialect::Office, Dialect::Grid}) {
    Canvas()->Pen()->SetColor(clGreen);
    HtmlCall call;
    call.text = "<E>a</E>";
    Run(d, call);
    EXPECT_EQ(Canvas()->Pen()->GetColor(), d == Dialect::Office ? clRed : clGreen);
  }
}

TEST(GradientBands, BandsFrameAndCount) {
  auto bmp = pictures::WhiteBitmap(40, 20);
  TCanvas* c = bmp->Canvas();
  // The zero band count must not divide by zero or leave the area unpainted: the start colour
  // fills it. With clNone no frame is drawn, so the corner is black as well.
  FillGradientBands(c, clBlack, clWhite, clNone, 0, TRect(0, 0, 40, 20), true);
  EXPECT_EQ(c->Pixels(0, 0), clBlack) << "no bands count as one";
  EXPECT_EQ(c->Pixels(39, 19), clBlack);
  // Four bands over 20 rows are 5 rows each. Row 6 is in band 1, with 255 / 4 = 63.75 rounded to
  // 0x40, and row 16 is in band 3, with 191.25 rounded to 0xBF. The red frame covers the outermost
  // pixels.
  FillGradientBands(c, clBlack, clWhite, clRed, 4, TRect(0, 0, 40, 20), false);
  EXPECT_EQ(c->Pixels(0, 0), clRed) << "the frame";
  EXPECT_EQ(c->Pixels(5, 3), clBlack);
  EXPECT_EQ(c->Pixels(5, 6), TColor(0x404040));
  EXPECT_EQ(c->Pixels(5, 16), TColor(0xBFBFBF));
  EXPECT_EQ(c->Pixels(39, 10), clRed);
}

}  // namespace

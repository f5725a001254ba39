// What each tag of the markup does to the drawing, seen at chosen pixels of the fixed-metrics
// canvas (character i of the first line is a box over x = 1 + 4i .. 3 + 4i, y = 2 .. 7; the
// baseline is y = 8; the column between two boxes and row 0 show only backgrounds).
#include "HtmlRenderFixture.h"

namespace {

// A canvas position and the exact colour expected there.
struct Probe {
  int x, y;
  TColor colour;
};

// Most probes sit either inside a character box or in the column between two. For the underline
// case the boxes of aa are x = 1 .. 3 and 5 .. 7, so (4, 9) lies between them and below the
// baseline, where only the line can be black; (12, 9) is the same place between the two b's and
// must stay white.
TEST_F(HtmlRender, TagsColourAndDecorateText) {
  AddPicture("tile", 3, 3, 0xFFFF0000);
  // A row gives values only up to the last one it changes, in the order of the fields; the rest
  // keep these defaults. The probes come before the options, so a new option belongs at the end,
  // or the positional values of existing rows would shift.
  struct Case {
    const char* name;
    const char* text;
    std::vector<Probe> probes;
    bool keepColors = false, blinkOn = true, hoverStyle = false;
    int hoverLink = 0;
    TColor hover = clNone, hoverFont = clNone;
  } cases[] = {
      {"font colour by name", "<FONT color=\"clRed\">a</FONT>b", {{2, 5, clRed}, {6, 5, clBlack}}},
      {"font colour in hex", "<FONT color=\"#ff0000\">a", {{2, 5, clRed}}},
      {"a name without cl is black", "<FONT color=\"red\">a", {{2, 5, clBlack}}},
      {"callers may keep their colours", "<FONT color=\"clRed\">a", {{2, 5, clBlack}}, true},
      {"font background, back to none", "<FONT bgcolor=\"clYellow\">aa</FONT>bb", {{4, 0, clYellow}, {12, 0, clWhite}}},
      {"link: coloured and underlined", "<A href=\"x\">aa</A>bb", {{2, 5, clBlue}, {4, 9, clBlue}, {10, 5, clBlack}, {12, 9, clWhite}}},
      {"link colour kept off", "<A href=\"x\">a</A>", {{2, 5, clBlack}, {2, 9, clBlack}}, true},
      {"hover style: only the hovered link underlined",
       "<A href=\"1\">aa</A><A href=\"2\">bb</A>", {{4, 9, clWhite}, {2, 5, clBlue}, {12, 9, clBlue}}, false, true, true, 2},
      {"hover colours", "<A href=\"1\">aa</A>", {{2, 5, clRed}, {4, 0, clYellow}}, false, true, true, 1, clYellow, clRed},
      {"blink phase off hides the text", "<BLINK>a</BLINK>b", {{2, 5, clWhite}, {6, 5, clBlack}}, false, false},
      {"blink phase on shows it", "<BLINK>a</BLINK>b", {{2, 5, clBlack}}},
      {"highlight", "<HI>aa</HI>b", {{2, 5, TColor(GetSysColor(COLOR_HIGHLIGHTTEXT))}, {4, 0, TColor(GetSysColor(COLOR_HIGHLIGHT))}, {10, 0, clWhite}}},
      {"underline", "<U>aa</U>bb", {{4, 9, clBlack}, {12, 9, clWhite}}},
      {"strike-through", "<S>aa</S>bb", {{4, 6, clBlack}, {12, 6, clWhite}}},
      {"shadow", "<SHAD>a</SHAD>b", {{5, 9, clGray}, {9, 9, clWhite}}},
      {"error line", "<E>aaaa</E>", {{10, 9, clRed}, {8, 11, clRed}, {10, 11, clWhite}}},
      {"rule under the line", "a<HR>b", {{50, 11, clBlack}, {50, 9, clWhite}}},
      {"body colour fills the rectangle", "<BODY bgcolor=\"clYellow\">a", {{150, 50, clYellow}, {2, 5, clBlack}}},
      {"body picture tiles the rectangle", "<BODY background=\"tile\">a", {{100, 50, clRed}, {199, 99, clRed}, {200, 50, clWhite}}},
      {"paragraph background, one line", "<P bgcolor=\"clAqua\">a</P>b", {{150, 5, clAqua}, {150, 15, clWhite}}},
      {"indent moves the pen", "a<IND x=\"20\">b", {{21, 5, clBlack}, {6, 5, clWhite}}},
      {"indent behind the pen does nothing", "aaaaaaaa<IND x=\"20\">b", {{34, 5, clBlack}, {20, 5, clWhite}}},
      {"entities for angle brackets", "a &lt;b&gt; c", {{14, 5, clBlack}, {26, 5, clBlack}, {30, 5, clWhite}}},
      {"a tag without its end swallows the rest", "a<bcd efg", {{2, 5, clBlack}, {6, 5, clWhite}}},
      {"an unknown tag is consumed", "<BIG>a", {{2, 5, clBlack}, {6, 5, clWhite}}},
      {"entity names in any case", "x&AMP;y", {{10, 5, clBlack}, {14, 5, clWhite}}},
  };
  // Positions follow from the text left after parsing. "a &lt;b&gt; c" becomes seven characters,
  // so b is character 3 at x = 13 .. 15, c is character 6 at 25 .. 27, and x = 30 is empty. With
  // IND x="20" the b starts at 21; after eight a's the pen is already at 32, so b follows at 33.
  for (const Case& c : cases) {
    // The cases share one canvas, and without this the ink of the previous case would answer the
    // probes of the next.
    Clear();
    HtmlCall call;
    call.text = c.text;
    call.keepColors = c.keepColors;
    call.blinkOn = c.blinkOn;
    call.hoverStyle = c.hoverStyle;
    call.hoverLink = c.hoverLink;
    call.hover = c.hover;
    call.hoverFont = c.hoverFont;
    Grid(call);
    for (const Probe& p : c.probes) EXPECT_EQ(Px(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
  }
}

TEST_F(HtmlRender, FontSizesAndTheirEnd) {
  // The rows fit a font of pixel height h whose characters are h / 2 wide and h + h / 4 tall in
  // whole numbers. 14 points are 14 * 96 / 72 = 18.7, rounded to 19, hence 9 by 23. Size 24 is
  // taken as points: 32 pixels, hence 16 by 40. In the last row a is 5 wide and b, back at the
  // base height of 8, is 4: together 9, with the taller a setting the 13.
  struct Case {
    const char* text;
    int xSize, ySize;
  } cases[] = {
      {"<FONT size=\"1\">a</FONT>", 5, 13},  // 8 points: -11 pixels
      {"<FONT size=\"2\">a</FONT>", 6, 16},  // 10 points: -13
      {"<FONT size=\"3\">a</FONT>", 8, 20},  // 12 points: -16
      {"<FONT size=\"4\">a</FONT>", 9, 23},  // 14 points: -19
      {"<FONT size=\"5\">a</FONT>", 10, 26},
      {"<FONT size=\"24\">a</FONT>", 16, 40},
      {"<FONT size=3>a</FONT>", 8, 20},  // the one attribute read without quotes
      {"<FONT size=\"5\"><FONT size=\"1\">a</FONT>b</FONT>", 9, 13},  // no stack: back to the base size
  };
  for (const Case& c : cases) {
    // No Clear is needed here, as the checks read the reported sizes and not pixels.
    HtmlCall call;
    call.text = c.text;
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.xSize, c.xSize) << c.text;
    EXPECT_EQ(r.ySize, c.ySize) << c.text;
  }
}

TEST_F(HtmlRender, CellTextWithEveryKindOfInput) {
  // Texts a grid hands over as they are: nothing raises and the canvas comes back unchanged.
  const char* texts[] = {"<", "<<", "<<<", "a<", "a<b", "</", "</A", "<A href=\"", "<FONT color=\"#\">x",
                         "<IMG src=\"IDX:\">", "<IMG src=\"SSYS:\">", "<IMG src=\"http://x/y.png\">",
                         "<IMG src=\"RES://none\">", "<R a=\"90\">up", "<R a=\"45\"><R a=\"30\">x</R>",
                         "<CONTROL WIDTH=\"-5\" TYPE=\"COMBO\">", "<IND x=\"99999999999\">a", "&&&;;&amp;amp;",
                         "<P align=\"center\" indent=\"-500\">x", "<UL><UL></UL></UL></UL></LI></P>"};
  for (const char* t : texts) {
    // Each text runs twice through the same call object: first as a hit test at (5, 5), inside the
    // second character's box, then as a measurement.
    HtmlCall call;
    call.text = t;
    call.hitTest = true;
    call.x = 5;
    call.y = 5;
    EXPECT_NO_THROW(Grid(call)) << t;
    // Switched off again because the object is reused and would otherwise still ask for a hit
    // test.
    call.hitTest = false;
    call.measureOnly = true;
    EXPECT_NO_THROW(Grid(call)) << t;
    // -8 is the base height; a FONT or R tag left open by a broken text must not leave its own
    // font on the canvas.
    EXPECT_EQ(Canvas()->Font()->GetHeight(), -8) << t;
  }
}

}  // namespace

// What the grid's renderer reports under a point: anchors, pictures inside anchors and inline
// controls; and the states controls are drawn in.
#include "HtmlRenderFixture.h"

namespace {

TEST_F(HtmlRender, AnchorUnderThePoint) {
  struct Case {
    const char* name;
    TPoint at;
    bool hitTest;
    bool hit;
    const char* anchor;
    int mouseLink;
  } cases[] = {
      {"over its text, hit-tested", {14, 5}, true, true, "link", 1},
      {"over its text, drawn only: reported, no hit", {14, 5}, false, false, "link", 1},
      {"over other text", {26, 5}, true, false, "", -1},
      {"below its line", {14, 15}, true, false, "", -1},
      {"left of the text", {0, 5}, true, false, "", -1},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = "ab <A href=\"link\" title=\"Подсказка\">cd</A> ef"_a;
    call.x = c.at.x;
    call.y = c.at.y;
    call.hitTest = c.hitTest;
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.hit, c.hit) << c.name;
    EXPECT_EQ(r.anchor, c.anchor) << c.name;
    EXPECT_EQ(r.mouseLink, c.mouseLink) << c.name;
    EXPECT_EQ(r.links, 1) << c.name;
    EXPECT_EQ(r.hint, "Подсказка"_a) << c.name;
    if (c.mouseLink > 0 && c.hitTest) {
      EXPECT_EQ(r.hoverRect, TRect(13, 0, 21, 10)) << c.name;
    }
  }
}

// Anchors are found where their line is placed (alignment, paragraph indent) and where wrapping
// put their words; the placed pass lays out the line's markup as it is and never wraps it again.
// Glyphs are 4 pixels wide and lines 10 high; a line starts 1 pixel in.
TEST_F(HtmlRender, AnchorsAreFoundWhereTheLineIsPlaced) {
  struct Case {
    const char* name;
    const char* text;
    int right;          // of the rectangle (0, 0, right, 60)
    TPoint at;
    const char* anchor; // "" for none
    TRect hover;
  } cases[] = {
      {"left, over the link", "ab <A href=\"L\">cd</A>", 200, {15, 5}, "L", {13, 0, 21, 10}},
      {"left, over the text before", "ab <A href=\"L\">cd</A>", 200, {10, 5}, "", {}},
      {"indent, over the link", "<P indent=\"40\">ab <A href=\"L\">cd</A>", 200, {55, 5}, "L", {53, 0, 61, 10}},
      {"indent, over the blank space", "<P indent=\"40\">ab <A href=\"L\">cd</A>", 200, {15, 5}, "", {}},
      {"centre, over the link", "<P align=\"center\">ab <A href=\"L\">cd</A>", 200, {105, 5}, "L", {102, 0, 110, 10}},
      {"centre, left of the line", "<P align=\"center\">ab <A href=\"L\">cd</A>", 200, {15, 5}, "", {}},
      {"right, over the link at the edge", "<P align=\"right\">ab <A href=\"L\">cd</A>", 200, {195, 5}, "L",
       {192, 0, 200, 10}},
      {"right, where the link would be unplaced", "<P align=\"right\">ab <A href=\"L\">cd</A>", 200, {15, 5}, "", {}},
      {"wrapped right, first part", "<P align=\"right\">aaaa <A href=\"L\">bb cc</A>", 41, {35, 5}, "L",
       {33, 0, 41, 10}},
      {"wrapped right, second part", "<P align=\"right\">aaaa <A href=\"L\">bb cc</A>", 41, {35, 15}, "L",
       {33, 10, 41, 20}},
      {"wrapped right, left of the second part", "<P align=\"right\">aaaa <A href=\"L\">bb cc</A>", 41, {5, 15}, "",
       {}},
      {"wrapped left, second line", "aaaa <A href=\"L\">bb cc</A>", 25, {5, 15}, "L", {1, 10, 21, 20}},
  };
  for (const Case& c : cases)
    for (bool office : {false, true})
      for (bool hitTest : {true, false}) {
        const std::string name = std::string(c.name) + (office ? ", office" : ", grid") + (hitTest ? ", hit-tested" : ", drawn");
        Clear();
        HtmlCall call;
        call.text = c.text;
        call.rect = TRect(0, 0, c.right, 60);
        call.x = c.at.x;
        call.y = c.at.y;
        call.hitTest = hitTest;
        const HtmlResult r = office ? Office(call) : Grid(call);
        const bool found = *c.anchor != 0;
        EXPECT_EQ(r.anchor, c.anchor) << name;
        EXPECT_EQ(r.mouseLink, found ? 1 : -1) << name;
        EXPECT_EQ(r.hit, found && hitTest) << name;
        if (found) {
          EXPECT_EQ(r.hoverRect, c.hover) << name;
        }
      }
}

// Every point of a link and the blanks around it, in both passes and both dialects: a hit lies
// inside the link's hover rectangle, which lies where the link is drawn, after offsets and indents
// too. Glyphs are 4 pixels wide and lines 10 high; a line starts 1 pixel in.
TEST_F(HtmlRender, ALinkIsHitExactlyWhereItIsDrawn) {
  struct Case {
    const char* name;
    const char* text;
    int right;      // of the rectangle (0, 0, right, 60)
    int line;       // the link's line
    int first, end; // the link's pixels on that line: [first, end)
    bool officeOnly;
  } cases[] = {
      {"after an offset, the next line", "ab<OF x=\"16\">c<BR>f <A href=\"M\">gh</A></OF>", 200, 1, 25, 33, true},
      {"after an offset, its own line", "ab<OF x=\"16\"><A href=\"M\">gh</A></OF>", 200, 0, 17, 25, true},
      {"after an indent", "ab<IND x=\"30\"><A href=\"M\">gh</A>", 200, 0, 30, 38, false},
      {"wrapped inside the link, left", "<A href=\"M\">aa bb</A> cc", 17, 0, 1, 9, false},
      {"wrapped inside the link, right", "<P align=\"right\"><A href=\"M\">aa bb</A>", 17, 0, 9, 17, false},
      {"wrapped inside the link, centre", "<P align=\"center\"><A href=\"M\">aa bb</A>", 19, 0, 6, 14, false},
      {"indented paragraph", "<P indent=\"20\">x <A href=\"M\">gh</A>", 200, 0, 29, 37, false},
  };
  for (const Case& c : cases)
    for (bool office : {false, true}) {
      if (c.officeOnly && !office) continue;
      for (bool hitTest : {true, false})
        for (int x = c.first - 6; x <= c.end + 6; ++x) {
          const std::string name = std::string(c.name) + (office ? ", office" : ", grid") +
                                   (hitTest ? ", hit-tested" : ", drawn") + ", x " + std::to_string(x);
          Clear();
          HtmlCall call;
          call.text = c.text;
          call.rect = TRect(0, 0, c.right, 60);
          call.x = x;
          call.y = c.line * 10 + 5;
          call.hitTest = hitTest;
          const HtmlResult r = office ? Office(call) : Grid(call);
          const bool inside = x >= c.first && x <= c.end;
          ASSERT_EQ(r.anchor, inside ? "M" : "") << name;
          EXPECT_EQ(r.hit, inside && hitTest) << name;
          if (inside) {
            EXPECT_EQ(r.hoverRect, TRect(c.first, c.line * 10, c.end, c.line * 10 + 10)) << name;
          }
          if (!hitTest && x == c.first) {
            EXPECT_EQ(Cells(c.line * 10, 2, c.first), "xx") << name << ": drawn there";
          }
        }
    }
}

TEST_F(HtmlRender, TheLinkOfARightAlignedLineIsDrawnAndMeasuredWhole) {
  // The placed pass is exactly as wide as the line: it must not push the last word out again.
  for (bool hitTest : {false, true}) {
    Clear();
    HtmlCall call;
    call.text = "<P align=\"right\">ab <A href=\"L\">cd</A>";
    call.hitTest = hitTest;
    const HtmlResult r = Grid(call);
    EXPECT_EQ(r.strip, "ab cdab cd") << "both passes take the whole line";
    EXPECT_EQ(r.ySize, 10) << "one line";
    if (!hitTest) {
      EXPECT_EQ(Cells(0, 2, 193), "xx") << "cd drawn at the right edge";
    }
  }
}

TEST_F(HtmlRender, MeasureOnlyHitTestsThePlacedLines) {
  HtmlCall call;
  call.text = "<P indent=\"40\">ab <A href=\"L\">cd</A><BR>x<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"30\">";
  call.measureOnly = true;
  call.hitTest = true;
  call.x = 15;
  call.y = 5;
  HtmlResult r = Grid(call);
  EXPECT_EQ(r.anchor, "") << "the blank space of the indent";
  EXPECT_FALSE(r.hit) << "MeasureOnly answers false";
  EXPECT_EQ(r.strip, "ab cd\rx") << "each fragment once";
  call.x = 55;
  EXPECT_EQ(Grid(call).anchor, "L");
  // A control asked for by its ID is found on its placed line.
  call.controlID = "e";
  call.x = call.y = -100;
  r = Grid(call);
  EXPECT_EQ(r.controlRect, TRect(45, 10, 75, 26));
  EXPECT_FALSE(Ink(50, 15)) << "nothing drawn";
}

TEST_F(HtmlRender, AnAnchorOverTwoLinesReportsThePartUnderThePoint) {
  HtmlCall call;
  call.text = "aaaa <A href=\"L\">bb cc</A>";
  call.rect = TRect(0, 0, 25, 60);
  call.hitTest = true;
  call.x = 14;
  call.y = 15;
  HtmlResult r = Grid(call);
  EXPECT_TRUE(r.hit);
  EXPECT_EQ(r.anchor, "L");
  EXPECT_EQ(r.hoverRect, TRect(1, 10, 21, 20)) << "from the second line's left";
  // The anchor's first line holds only its tag: a point there finds nothing.
  call.x = 22;
  call.y = 5;
  r = Grid(call);
  EXPECT_FALSE(r.hit);
  EXPECT_EQ(r.mouseLink, -1);
}

TEST_F(HtmlRender, APictureInAnAnchorShowsItsAltPictureUnderThePoint) {
  AddPicture("red", 8, 8, 0xFFFF0000);
  AddPicture("blue", 8, 8, 0xFF0000FF);
  HtmlCall call;
  call.text = "<A href=\"pic\"><IMG src=\"red\" alt=\"blue\"></A><IMG src=\"red\" alt=\"blue\">";
  call.x = 4;
  call.y = 4;
  HtmlResult r = Grid(call);
  EXPECT_TRUE(r.hit) << "pictures hit in the drawing pass too";
  EXPECT_EQ(r.anchor, "pic");
  EXPECT_EQ(Px(4, 4), clBlue);
  EXPECT_EQ(Px(12, 4), clRed) << "the second picture is not under the point";
  // Outside an anchor a picture is no hit and keeps its own source.
  Clear();
  call.x = 12;
  r = Grid(call);
  EXPECT_FALSE(r.hit);
  EXPECT_EQ(Px(4, 4), clRed);
  EXPECT_EQ(Px(12, 4), clRed);
}

TEST_F(HtmlRender, ControlUnderThePoint) {
  const char* text = "x<CONTROL TYPE=\"edit\" ID=\"e1\" VALUE=\"val\" WIDTH=\"30\" MAXLEN=\"4\">y";
  struct Case {
    const char* name;
    TPoint at;
    bool hitTest;
    const char* controlID;  // given
    bool hit;
  } cases[] = {
      {"over it", {10, 5}, false, "", true},
      {"over it, hit-tested", {10, 5}, true, "", true},
      {"elsewhere", {60, 5}, false, "", false},
      {"elsewhere, asked for by its ID", {60, 5}, true, "e1", true},
      {"elsewhere, another ID", {60, 5}, true, "e2", false},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = text;
    call.x = c.at.x;
    call.y = c.at.y;
    call.hitTest = c.hitTest;
    call.controlID = c.controlID;
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.hit, c.hit) << c.name;
    EXPECT_EQ(r.ySize, 16) << c.name << ": the height of gh + 6";
    EXPECT_EQ(r.xSize, 38) << c.name;
    if (!c.hit) {
      EXPECT_EQ(r.controlRect, TRect()) << c.name;
      EXPECT_EQ(r.controlValue, "") << c.name;
      continue;
    }
    EXPECT_EQ(r.anchor, "ctrl") << c.name;
    // Drawn or hit-tested, the control is reported where it is drawn, after the text before it.
    EXPECT_EQ(r.controlRect, TRect(5, 0, 35, 16)) << c.name;
    EXPECT_EQ(r.controlID, "e1") << c.name;
    EXPECT_EQ(r.controlValue, "val") << c.name;
    EXPECT_EQ(r.controlType, "EDIT") << c.name;
  }
}

TEST_F(HtmlRender, ControlLayoutSizes) {
  struct Case {
    const char* tag;
    int xSize, ySize;
  } cases[] = {
      {"<CONTROL TYPE=\"BUTTON\" WIDTH=\"40\" VALUE=\"OK\">", 40, 18},
      {"<CONTROL TYPE=\"COMBO\" WIDTH=\"50\" VALUE=\"a\">", 50, 25},
      {"<CONTROL TYPE=\"CHECK\" WIDTH=\"50\" VALUE=\"TRUE\">", 16, 16},
      {"<CONTROL TYPE=\"RADIO\" WIDTH=\"50\">", 16, 16},
      {"<CONTROL TYPE=\"PASSWORD\" WIDTH=\"24\" VALUE=\"secret\">", 24, 16},
      {"<CONTROL TYPE=\"EDIT\" WIDTH=\"24px\">", 24, 16},  // leading number of a width that is not whole
      {"<CONTROL TYPE=\"EDIT\" VALUE=\"no width\">", 0, 10},
  };
  for (const Case& c : cases) {
    HtmlCall call;
    call.text = c.tag;
    HtmlResult r = Grid(call);
    EXPECT_EQ(r.xSize, c.xSize) << c.tag;
    EXPECT_EQ(r.ySize, c.ySize) << c.tag;
  }
}

TEST_F(HtmlRender, EditValuesShowTheirAmpersands) {
  // An edit shows its value as typed: "a&b" is three characters, no underlined b.
  HtmlCall call;
  call.text = "<CONTROL TYPE=\"EDIT\" WIDTH=\"40\" VALUE=\"a&amp;b\">";
  Grid(call);
  // The value starts two pixels in and four below the line top: its boxes cover rows 6 to 11.
  EXPECT_EQ(Cells(4, 4, 3), "xxx.");
  EXPECT_FALSE(Ink(8, 13)) << "no prefix underline";
  call.text = "<CONTROL TYPE=\"PASSWORD\" WIDTH=\"40\" VALUE=\"a&amp;b\">";
  Grid(call);
  EXPECT_EQ(Cells(4, 4, 3), "xxx.") << "a star per character";
}

TEST_F(HtmlRender, OnlyPushButtonsShowHotAndPressed) {
  auto snapshot = [&](const char* tag, TPoint at, bool down) {
    Clear();
    HtmlCall call;
    call.text = tag;
    call.x = at.x;
    call.y = at.y;
    call.mouseDown = down;
    Grid(call);
    std::vector<TColor> v;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 50; ++x) v.push_back(Px(x, y));
    return v;
  };
  const char* button = "<CONTROL TYPE=\"BUTTON\" WIDTH=\"40\" VALUE=\"OK\">";
  const auto normal = snapshot(button, {-50, -50}, false);
  const auto hot = snapshot(button, {20, 10}, false);
  const auto pressed = snapshot(button, {20, 10}, true);
  EXPECT_NE(normal, hot);
  EXPECT_NE(hot, pressed);
  EXPECT_EQ(snapshot(button, {-50, -50}, true), normal) << "pressed only under the point";
  for (const char* tag : {"<CONTROL TYPE=\"CHECK\" WIDTH=\"16\" VALUE=\"true\">", "<CONTROL TYPE=\"RADIO\" WIDTH=\"16\">"}) {
    const auto away = snapshot(tag, {-50, -50}, false);
    EXPECT_EQ(snapshot(tag, {8, 8}, true), away) << tag;
    EXPECT_NE(away, snapshot("", {0, 0}, false)) << tag << " draws something";
  }
}

TEST_F(HtmlRender, FocusAnchorAndCounts) {
  HtmlCall call;
  call.text = "<A href=\"one\">x</A> <A>plain</A> <A href=\"two\">y</A>";
  call.focusLink = 2;
  HtmlResult r = Grid(call);
  EXPECT_EQ(r.focusAnchor, "two");
  EXPECT_EQ(r.links, 3);
  call.focusLink = 0;
  EXPECT_EQ(Grid(call).focusAnchor, "one");
  call.focusLink = 1;
  EXPECT_EQ(Grid(call).focusAnchor, "") << "an anchor without HREF has no link";
}

}  // namespace

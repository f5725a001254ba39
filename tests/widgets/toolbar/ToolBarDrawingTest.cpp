// The toolbar family's drawing routines: arithmetic tables and pixel probes on small bitmaps.
#include <functional>

#include "ToolBarFixture.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Hints.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

namespace {

// A white bitmap of the given size to draw on.
struct Sheet {
  TBitmap bmp;
  // The fill goes through the canvas brush, which keeps the background colour afterwards; a test
  // that wants glyphs without a filled box behind them has to set bsClear itself.
  Sheet(int w, int h, TColor background = clWhite) {
    bmp.SetWidth(w);
    bmp.SetHeight(h);
    bmp.Canvas()->Brush()->SetColor(background);
    bmp.Canvas()->FillRect(TRect(0, 0, w, h));
  }
  TCanvas* C() { return bmp.Canvas(); }
  // Goes through ColorToRGB so that a probe compares with a resolved colour even where the
  // expectation is a system colour such as clBtnShadow.
  COLORREF At(int x, int y) { return ColorToRGB(bmp.Canvas()->GetPixels(x, y)); }
  // Every pixel that differs between two sheets of one size.
  static std::vector<TPoint> Diff(Sheet& a, Sheet& b) {
    std::vector<TPoint> out;
    // The bounds come from a alone, so b must be at least as large. Each differing pixel is listed
    // once, which lets callers use the size of the result as a pixel count.
    for (int y = 0; y < a.bmp.Height(); ++y)
      for (int x = 0; x < a.bmp.Width(); ++x)
        if (a.At(x, y) != b.At(x, y)) out.push_back(TPoint(x, y));
    return out;
  }
};

COLORREF Grey(int v) { return RGB(v, v, v); }
// Within a channel distance of a colour (anti-aliased outlines).
bool Near(COLORREF a, TColor b, int tolerance) {
  // Only b may be a system colour and needs resolving; a is a COLORREF already read from a sheet.
  // The tolerance applies to each channel separately, not to their sum.
  COLORREF c = ColorToRGB(b);
  return std::abs(int(GetRValue(a)) - int(GetRValue(c))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(c))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(c))) <= tolerance;
}

}  // namespace

TEST(ToolBarDrawing, BlendColorMixesChannelsRoundingHalfToEven) {
  const struct {
    TColor A, B;
    int Percent;
    // Compared as a raw TColor, so a system colour handed back must still be the system constant
    // and not its RGB value. The byte order is blue, green, red: 0xBF0040 is blue 191 and red 64.
    TColor Expected;
  } cases[] = {
      {clWhite, clBlack, 50, TColor(0x808080)},  // 127.5 rounds to 128
      {clWhite, clBlack, 100, clWhite},
      {clBtnFace, clBlack, 100, clBtnFace},  // 100 % or more: the first colour as passed
      {clWhite, clBtnFace, 150, clWhite},
      {clRed, clBtnFace, 0, clBtnFace},
      {clRed, clBlue, -5, clBlue},
      {TColor(0x0000FF), TColor(0xFF0000), 25, TColor(0xBF0040)},  // 63.75 -> 64, 191.25 -> 191
      {TColor(0x102030), TColor(0x102030), 37, TColor(0x102030)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendColor(c.A, c.B, c.Percent), c.Expected) << std::hex << c.A << " " << c.B << " " << std::dec << c.Percent;
}

TEST(ToolBarDrawing, GlowSpeedStaysAtTenMillisecondsOrMore) {
  // GlowSpeed is a global that outlives this test, so its value is kept for the tests that run
  // after it.
  const int saved = GlowSpeed;
  // 9 and 10 stand on either side of the limit; zero and negative input are raised to 10 as well,
  // and larger values pass unchanged.
  for (auto [in, out] : {std::pair{30, 30}, {10, 10}, {9, 10}, {0, 10}, {-5, 10}, {250, 250}}) {
    SetGlowSpeed(in);
    EXPECT_EQ(GlowSpeed, out) << in;
  }
  // Assigned directly and not through SetGlowSpeed, so the old value returns exactly, whatever the
  // limit would make of it.
  GlowSpeed = saved;
}

// The truncation applies to the finished coordinate, not to the margin. For -5..0 and width 2 the
// left edge is (-5 + 0 - 2) / 2 = -3.5, cut towards zero to -3; truncating the margin 1.5 first
// would give -4. A size larger than the rectangle sticks out evenly: height 8 in 20..24 gives
// 18..26.
TEST(ToolBarDrawing, CenterRectTruncates) {
  const struct {
    TRect R;
    int W, H;
    TRect Expected;
  } cases[] = {
      {TRect(0, 0, 11, 11), 4, 4, TRect(3, 3, 7, 7)},
      {TRect(0, 0, 10, 10), 5, 5, TRect(2, 2, 7, 7)},
      {TRect(10, 20, 30, 24), 6, 8, TRect(17, 18, 23, 26)},
      {TRect(-5, -5, 0, 0), 2, 1, TRect(-3, -3, -1, -2)},
  };
  for (const auto& c : cases) {
    // CenterRect changes its argument in place and the table is const, so each case works on a
    // copy.
    TRect r = c.R;
    advtoolbar::CenterRect(r, c.W, c.H);
    EXPECT_EQ(r, c.Expected);
  }
}

// Which grey each x (or y) of a 10-pixel strip gets: -1 leaves the white background.
TEST(ToolBarDrawing, SteppedGradientBandsFollowTheirArithmetic) {
  const struct {
    const char* What;
    int Steps;
    bool Horizontal;
    // Each band is one pixel wider than its rounded size and the next one paints over the overlap:
    // with two steps the first covers 0 to 4 and the second 4 to 8, so pixel 4 ends up 127. The
    // greys are 255 minus a rounded share, here 255 - 128.
    std::vector<int> Greys;
  } cases[] = {
      // Band size 4.5 after the far edge shrinks by one: offsets 0 and round(4.5) = 4, 5 wide each.
      {"two steps", 2, true, {255, 255, 255, 255, 127, 127, 127, 127, 127, -1}},
      {"vertical", 2, false, {255, 255, 255, 255, 127, 127, 127, 127, 127, -1}},
      {"zero counts as one", 0, true, {255, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
      {"negative paints nothing", -1, true, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      // A thousand steps over nine pixels: one band a pixel, the last band one step short of black.
      {"more steps than pixels", 1000, true, {255, 227, 198, 170, 142, 113, 85, 57, 28, 28}},
  };
  for (const auto& c : cases) {
    Sheet s(10, 10);
    // Green replaces the sheet's white because the gradient itself starts white; an unpainted
    // pixel could not be told from the first band otherwise.
    s.C()->Brush()->SetColor(TColor(0x00FF00));
    s.C()->FillRect(TRect(0, 0, 10, 10));
    advtoolbar::DrawGradient(s.C(), clWhite, clBlack, c.Steps, TRect(0, 0, 10, 10), c.Horizontal);
    for (int i = 0; i < 10; ++i) {
      COLORREF got = c.Horizontal ? s.At(i, 5) : s.At(5, i);
      // A negative entry means the pixel was not painted and must still show the green laid down
      // above.
      COLORREF want = c.Greys[i] < 0 ? RGB(0, 255, 0) : Grey(c.Greys[i]);
      EXPECT_EQ(got, want) << c.What << " at " << i;
    }
  }
}

TEST(ToolBarDrawing, ThreeDLinesAreTwoToneGrooves) {
  // Green differs from both line colours, so an untouched pixel is recognisable.
  Sheet s(20, 20, clGreen);
  Draw3DLine(s.C(), TPoint(5, 5), TPoint(5, 15), true, true);  // a raised vertical ridge
  EXPECT_EQ(s.At(4, 10), ColorToRGB(clWhite));
  EXPECT_EQ(s.At(6, 10), ColorToRGB(clBtnShadow));
  EXPECT_EQ(s.At(5, 10), ColorToRGB(clGreen)) << "the middle stays";
  EXPECT_EQ(s.At(5, 15), ColorToRGB(clWhite)) << "the first colour closes the far end";
  Sheet g(20, 20, clGreen);
  // Lowering swaps the two tones: the first colour, on the upper or left side, is now the shadow
  // and the second is white. The far end lies one pixel past the end point, at x = 16.
  Draw3DLine(g.C(), TPoint(5, 5), TPoint(15, 5), false, false);  // a lowered horizontal groove
  EXPECT_EQ(g.At(10, 4), ColorToRGB(clBtnShadow));
  EXPECT_EQ(g.At(10, 6), ColorToRGB(clWhite));
  EXPECT_EQ(g.At(16, 5), ColorToRGB(clWhite)) << "second colour on the far end";
  EXPECT_EQ(g.At(16, 4), ColorToRGB(clWhite));
}

// The hot-key underline is exactly what an "&" adds to the text.
TEST(ToolBarDrawing, VerticalTextUnderlinesItsHotKeyOnly) {
  auto draw = [](Sheet& s, const AnsiString& text) {
    s.C()->Font()->SetName(kFixedMetricsFace);
    s.C()->Font()->SetHeight(-8);
    // Orientation counts tenths of a degree, so -900 turns the text a quarter clockwise and it
    // reads downwards from the start point.
    s.C()->Font()->SetOrientation(-900);
    s.C()->Font()->SetColor(clRed);
    // A clear brush keeps the text from filling its background, so the sheets differ only in drawn
    // strokes.
    s.C()->Brush()->SetStyle(bsClear);
    DrawVerticalText(s.C(), text, TPoint(30, 5));
  };
  Sheet marked(40, 60), plain(40, 60);
  draw(marked, "ab&cd");
  draw(plain, "abcd");
  const std::vector<TPoint> extra = Sheet::Diff(marked, plain);
  ASSERT_FALSE(extra.empty());
  // Measured on the plain sheet, whose canvas still holds the font that draw set. Turned text
  // extends to the left of x = 30, so its underline is a vertical line in the leftmost column, 30
  // - h + 1. With characters 4 wide and 10 high that is x = 21, y 13 to 16.
  const int h = plain.C()->TextHeight("abcd");
  const int y1 = 5 + plain.C()->TextWidth("ab"), y2 = y1 + plain.C()->TextWidth("c");
  for (TPoint p : extra) {
    EXPECT_EQ(p.x, 30 - h + 1);
    EXPECT_GE(p.y, y1);
    EXPECT_LT(p.y, y2);
  }
  // All the extra pixels share one column and lie within y1..y2, so this exact count means the
  // line has no gaps.
  EXPECT_EQ(int(extra.size()), y2 - y1);

  Sheet doubled(40, 60), single(40, 60), trailing(40, 60);
  draw(doubled, "a&&b");
  // The reference bypasses DrawVerticalText: TextOut draws "&" literally, so it gets the same font
  // set-up by hand and shows what "a&&b" should look like.
  single.C()->Font()->SetName(kFixedMetricsFace);
  single.C()->Font()->SetHeight(-8);
  single.C()->Font()->SetOrientation(-900);
  single.C()->Font()->SetColor(clRed);
  single.C()->Brush()->SetStyle(bsClear);
  single.C()->TextOut(30, 5, "a&b");
  EXPECT_TRUE(Sheet::Diff(doubled, single).empty()) << "a doubled & is one & and no hot key";
  draw(trailing, "abcd&");
  EXPECT_TRUE(Sheet::Diff(trailing, plain).empty()) << "a trailing & is no hot key";
}

TEST(ToolBarDrawing, VistaFaceHasTwoHalvesABorderAndAnIndicator) {
  Sheet s(60, 40);
  TVistaGlyph glyph;
  glyph.ShowIndicator = true;
  glyph.IndicatorLine = true;
  // Both colours of each half are equal, so the gradients come out flat and a probe can expect the
  // exact colour.
  DrawVistaGradientEx(s.C(), TRect(0, 0, 60, 40), clRed, clRed, clBlue, clBlue, clBlack, advglowbutton::ggVertical,
                      advglowbutton::ggVertical, "", nullptr, true, false, aaClearType, false, glyph);
  EXPECT_EQ(s.At(20, 5), ColorToRGB(clRed)) << "upper half";
  EXPECT_EQ(s.At(20, 35), ColorToRGB(clBlue)) << "lower half";
  // The border is checked with a tolerance because its pixels may be mixed with the face behind
  // them.
  EXPECT_TRUE(Near(s.At(20, 0), clBlack, 70)) << "square border";
  EXPECT_TRUE(Near(s.At(0, 20), clBlack, 70));
  EXPECT_EQ(s.At(47, 10), ColorToRGB(clBlack)) << "indicator line on the strip's inner edge";
  // The arrow: strip 47..60, x = 47 + 4 = 51, y = 18 + 1 = 19.
  EXPECT_EQ(s.At(51, 19), ColorToRGB(clBlack));
  // The top row of the arrow runs from 51 to 55 and two rows lower only the middle, 53, is left;
  // the blank at (51, 21) tells the triangle from a filled block.
  EXPECT_EQ(s.At(55, 19), ColorToRGB(clBlack));
  EXPECT_EQ(s.At(53, 21), ColorToRGB(clBlack));
  EXPECT_NE(s.At(51, 21), ColorToRGB(clBlack));

  Sheet round(60, 40);
  advtoolbar::DrawVistaGradient(round.C(), TRect(0, 0, 60, 40), clRed, clRed, clBlue, clBlue, clNone,
                                advglowbutton::ggRadial, advglowbutton::ggRadial, "", nullptr, true, true, aaClearType,
                                true);
  EXPECT_EQ(round.At(30, 0), ColorToRGB(clRed)) << "a clNone border draws none";
  EXPECT_TRUE(Near(round.At(30, 1), TColor(0xE4AD89), 40)) << "the focus frame one pixel in";
  // Well inside the face the plain red is back, so the focus frame is only a thin line.
  EXPECT_EQ(round.At(30, 10), ColorToRGB(clRed));
}

TEST(ToolBarDrawing, CaptionsMeasureFitAndLeaveTheirRectangleWhenEmpty) {
  TFont font;
  font.SetName(kFixedMetricsFace);
  Sheet s(200, 40);
  s.C()->Font()->SetHeight(-8);
  // Arbitrary values that no result here would produce, so it shows whether the call wrote to the
  // rectangle: DrawFittedCaption clears it for an empty caption, DrawCaptionText does not touch
  // it.
  TRect tr(1, 2, 3, 4);
  DrawFittedCaption(s.C(), taLeftJustify, DT_SINGLELINE, TRect(0, 0, 100, 20), "", u"", &font, true, true, aaNone,
                    true, false, tr);
  EXPECT_EQ(tr, TRect(0, 0, 0, 0));
  tr = TRect(1, 2, 3, 4);
  DrawCaptionText(s.C(), taLeftJustify, TRect(0, 0, 100, 20), "", u"", &font, true, true, aaClearType, tr);
  EXPECT_EQ(tr, TRect(1, 2, 3, 4)) << "nothing to draw: the rectangle is left";
  // Plain text: measured on one line, 4 pixels a character and 10 high with the fixed face.
  DrawFittedCaption(s.C(), taLeftJustify, DT_SINGLELINE, TRect(0, 0, 100, 20), "abcd", u"", &font, true, false,
                    aaNone, false, false, tr);
  EXPECT_EQ(tr, TRect(0, 0, 16, 10));

  // Outline text cut to fit: whatever is drawn stays inside the rectangle.
  TFont real;
  real.SetName("Tahoma");
  real.SetSize(8);
  real.SetColor(clBlack);
  Sheet wide(300, 30), narrow(300, 30);
  const TRect room(10, 5, 60, 25);
  DrawFittedCaption(narrow.C(), taLeftJustify, 0, room, "WWWWWWWWWWWWWWWWWWWW", u"", &real, true, true, aaAntiAlias,
                    true, false, tr);
  DrawFittedCaption(wide.C(), taLeftJustify, 0, TRect(10, 5, 290, 25), "WWWWWWWWWWWWWWWWWWWW", u"", &real, true,
                    true, aaAntiAlias, true, false, tr);
  // Right edges are kept as x + 1, one past the last drawn pixel, so they compare directly with
  // the exclusive room.right.
  int narrowRight = 0, wideRight = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 300; ++x) {
      if (narrow.At(x, y) != RGB(255, 255, 255)) narrowRight = std::max(narrowRight, x + 1);
      if (wide.At(x, y) != RGB(255, 255, 255)) wideRight = std::max(wideRight, x + 1);
    }
  // A blank sheet would leave 0 here and pass the next check, so this one makes sure there is text
  // to judge.
  EXPECT_GT(narrowRight, room.left) << "something is drawn";
  EXPECT_LE(narrowRight, room.right) << "cut to fit with its ellipsis";
  // The same caption reaches past x = 100 when it has room, which proves that the narrow one ended
  // early because of its rectangle.
  EXPECT_GT(wideRight, room.right + 40) << "the whole caption where there is room";
}

// A pager caption or tab caption that does not fit stays on one line inside its rectangle and ends
// in an ellipsis (it used to wrap into clipped lines, or be cut mid-word).
TEST(ToolBarDrawing, ACaptionThatDoesNotFitIsOneLineEndingInAnEllipsis) {
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  font.SetColor(clBlack);
  const TRect room(10, 5, 60, 65);  // tall enough for three wrapped lines
  const AnsiString caption = "Settings of the unit";
  for (TAntiAlias aa : {aaClearType, aaNone}) {
    SCOPED_TRACE(int(aa));
    Sheet fitted(200, 80), cut(200, 80);
    fitted.C()->Font()->Assign(&font);
    TRect tr;
    DrawCaptionText(fitted.C(), taLeftJustify, room, caption, u"", &font, true, true, aa, tr);
    // The extents start inside out, so a sheet with nothing drawn keeps top = 80 and bottom = 0
    // and fails the assertion below.
    int top = 80, bottom = 0, right = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x)
        if (fitted.At(x, y) != RGB(255, 255, 255)) {
          top = std::min(top, y), bottom = std::max(bottom, y + 1), right = std::max(right, x + 1);
        }
    ASSERT_LT(top, bottom) << "something is drawn";
    // The rectangle is 60 high, so a wrapped caption would have space to spread over more than
    // these 14 rows.
    EXPECT_LE(bottom - top, 14) << "one line";
    EXPECT_LE(right, room.right);
    // The same caption merely cut at the rectangle's edge looks different at its end.
    cut.C()->Font()->Assign(&font);
    cut.C()->Brush()->SetStyle(bsClear);
    TRect r = room;
    cut.C()->TextRect(r, caption, DT_SINGLELINE | DT_VCENTER);
    EXPECT_FALSE(Sheet::Diff(fitted, cut).empty());
  }
}

TEST(ToolBarDrawing, WindowGlyphsStandWhereTheirArithmeticPutsThem) {
  const struct {
    const char* What;
    std::function<void(TCanvas*)> Draw;
    // On must be red and Off must not be; together they pin edges. The centred minimise bar
    // reaches x = 9 and y = 11 but not 10 or 12, while the other one starts at its rectangle's
    // corner and stands 2 wide and 6 high, x 3 to 4 and y 3 to 8.
    std::vector<TPoint> On, Off;
  } cases[] = {
      {"close 7", [](TCanvas* c) { DrawCloseGlyph(c, TRect(0, 0, 20, 20), clRed, 7); },
       {{4, 11}, {5, 11}, {4, 5}, {5, 5}}, {{0, 0}, {8, 3}}},
      {"minimise centred", [](TCanvas* c) { DrawMinimizeGlyph(c, TRect(0, 0, 20, 20), clRed, true); },
       {{4, 10}, {9, 11}}, {{10, 10}, {6, 12}}},
      {"minimise", [](TCanvas* c) { DrawMinimizeGlyph(c, TRect(3, 3, 20, 20), clRed, false); }, {{3, 3}, {4, 8}},
       {{3, 9}, {5, 5}}},
      {"maximise centred", [](TCanvas* c) { DrawMaximizeGlyph(c, TRect(0, 0, 20, 20), clRed, true); },
       {{8, 5}, {8, 6}, {4, 10}, {12, 10}, {8, 12}}, {{8, 9}, {14, 5}}},
      {"restore", [](TCanvas* c) { DrawRestoreGlyph(c, TRect(0, 0, 20, 20), clRed, false); },
       {{15, 5}, {14, 5}, {7, 3}, {12, 0}}, {{10, 3}}},
      {"restore centred", [](TCanvas* c) { DrawRestoreGlyph(c, TRect(0, 0, 20, 20), clRed, true); },
       {{6, 4}, {12, 9}, {4, 10}, {8, 12}}, {{6, 10}}},
  };
  for (const auto& c : cases) {
    // A new sheet for each glyph, so pixels of the previous one cannot satisfy or spoil the
    // probes.
    Sheet s(20, 20);
    c.Draw(s.C());
    for (TPoint p : c.On) EXPECT_EQ(s.At(p.x, p.y), ColorToRGB(clRed)) << c.What << " at " << p.x << ", " << p.y;
    for (TPoint p : c.Off) EXPECT_NE(s.At(p.x, p.y), ColorToRGB(clRed)) << c.What << " at " << p.x << ", " << p.y;
  }
}

TEST_F(ToolBarTest, FocusFilterKeepsWhatCanTakeTheFocus) {
  TForm* f = NewForm();
  // Shown before filtering, so that a hidden form is no reason for a control to drop out.
  f->Show();
  auto* edit = new TEdit(f);
  edit->SetParent(f);
  auto* hint = new THintWindow(f);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  // The panel is hidden on purpose: it is a windowed control that could otherwise stay in the
  // list.
  panel->SetVisible(false);
  auto* label = new TLabel(f);
  label->SetParent(f);
  TDbgList list;
  for (TObject* o : std::initializer_list<TObject*>{edit, hint, panel, label}) list.Add(o);
  // Filters the list in place and keeps the order. The hint window and the hidden panel go; the
  // label stays although it has no window of its own. The controls still belong to the form, which
  // TearDown deletes.
  RemoveNonFocusableControls(&list);
  // Stops the test on a wrong count, since the two Get calls below need both entries.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), edit);
  EXPECT_EQ(list.Get(1), label);
  // A null list must be accepted; the test passes this point simply by returning from the call.
  RemoveNonFocusableControls(nullptr);
}

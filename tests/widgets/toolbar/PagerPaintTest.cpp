// What the pager paints, probed pixel by pixel with flat colours: strip, caption, tab faces per
// state, separators, clipped tabs and group captions; the Vista button face and the scroll button.
#include "PagerFixture.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/toolbar/styling/VistaButton.h"

using namespace advtoolbar;

namespace {

// TColor holds its bytes as blue, green, red, so kSelected (0x2020F0) is a strong red and kNormal
// (0xF02020) a strong blue. The values have to stay distinct, since each probe tells one state
// from another by exact equality.
constexpr TColor kStrip = TColor(0xE0C0A0), kCaption = TColor(0x80FF80), kSelected = TColor(0x2020F0);
constexpr TColor kNormal = TColor(0xF02020), kHot = TColor(0x20F0F0), kDisabled = TColor(0x909090);
constexpr TColor kGroup = TColor(0x20A020);

// Gives all four gradient stops of a state the same colour, so that any pixel of a tab face has
// one known value wherever the gradient would be at that point. Tests that need another colour for
// one state call this first and then overwrite that state's four stops; calling it afterwards
// would wipe them out.
void Flat(TCustomTabAppearance* a) {
  a->SetColor(kNormal), a->SetColorTo(kNormal), a->SetColorMirror(kNormal), a->SetColorMirrorTo(kNormal);
  a->SetColorHot(kHot), a->SetColorHotTo(kHot), a->SetColorMirrorHot(kHot), a->SetColorMirrorHotTo(kHot);
  a->SetColorSelected(kSelected), a->SetColorSelectedTo(kSelected);
  a->SetColorMirrorSelected(kSelected), a->SetColorMirrorSelectedTo(kSelected);
  a->SetColorDisabled(kDisabled), a->SetColorDisabledTo(kDisabled);
  a->SetColorMirrorDisabled(kDisabled), a->SetColorMirrorDisabledTo(kDisabled);
}

class PagerPaintTest : public PagerTest {
 protected:
  // The base SetUp has to run first, because form and pager are used right after it. The styler is
  // owned by the form, so the fixture keeps a plain pointer and does not delete it.
  void SetUp() override {
    PagerTest::SetUp();
    styler = new TCustomAdvToolBarStyler(form);
    TTabAppearance* t = styler->GetTabAppearance();
    Flat(t);
    t->GetBackGround()->SetColor(kStrip);
    // With no end colour the strip is one solid colour, which lets the tests compare strip pixels
    // with kStrip exactly.
    t->GetBackGround()->SetColorTo(clNone);
    TVistaTextBackground* c = styler->GetPagerCaption();
    c->SetColor(kCaption), c->SetColorTo(kCaption), c->SetColorMirror(kCaption), c->SetColorMirrorTo(kCaption);
    c->SetBorderColor(kCaption);
    // The group look starts with the same state colours as the ordinary tabs, so a grouped tab
    // differs only where a test changes the group's colours.
    Flat(styler->GetGroupAppearance()->GetTabAppearance());
    pager->SetToolBarStyler(styler);
    // A content width of 40 plus two margins of 4 makes each tab 48 px wide; with a spacing of 4
    // they start at x 64, 116 and 168.
    for (const char* s : {"Home", "Insert", "View"}) AddPage(s, 40);
    pager->SetActivePageIndex(0);
  }
  // A face pixel of a tab clear of its caption and highlight lines (its lower 4 px lie under the page).
  COLORREF Face(int tab) {
    const TRect t = pager->GetTabRect(tab);
    return Pixel(pager, t.left + 2, t.top + 6);
  }
  TCustomAdvToolBarStyler* styler = nullptr;
};

TEST_F(PagerPaintTest, StripCaptionAndTheActiveTabShowTheirColoursAndOtherTabsOnlyText) {
  Pump();
  // x 30 lies left of the first tab, which starts at 64, so this pixel is bare strip; y 13 in the
  // next probe is up in the caption bar.
  EXPECT_EQ(Pixel(pager, 30, 45), ColorToRGB(kStrip));
  EXPECT_EQ(Pixel(pager, 50, 13), ColorToRGB(kCaption));
  EXPECT_EQ(Face(0), ColorToRGB(kSelected));
  EXPECT_EQ(Face(1), ColorToRGB(kStrip));  // no face without ShowNonSelectedTabs
  // Without this switch inactive tabs have no face, and the normal and disabled colours below
  // could not be seen.
  pager->SetShowNonSelectedTabs(true);
  pager->GetAdvPages(2)->SetTabEnabled(false);
  Pump();
  EXPECT_EQ(Face(1), ColorToRGB(kNormal));
  EXPECT_EQ(Face(2), ColorToRGB(kDisabled));
  MoveTo(TabCentre(2).x, TabCentre(2).y);  // a disabled tab keeps its look under the mouse
  // The clock moves on before the probe so that a hover fade, had one wrongly started, would have
  // changed the colour by now.
  winsys::AdvanceClock(300);
  Pump();
  EXPECT_EQ(Face(2), ColorToRGB(kDisabled));
  MoveTo(TabCentre(1).x, TabCentre(1).y);
  winsys::AdvanceClock(300);  // the fade-in has ended
  Pump();
  EXPECT_EQ(Face(1), ColorToRGB(kHot));
}

TEST_F(PagerPaintTest, TheFocusedPagersActiveTabAndGroupedTabsTakeTheirLooks) {
  // A group with a look of its own over tab 1, the styler's group look over tab 2.
  TTabGroupItem* own = pager->GetTabGroups()->Add();
  own->SetTabIndexStart(1);
  own->SetTabIndexEnd(1);
  // Makes the group use its own appearance. The second group below keeps the default setting and
  // so takes the styler's group look, which is why its colours are set on the styler.
  own->SetDefaultAppearance(false);
  TCustomTabAppearance* ownTabs = own->GetGroupAppearance()->GetTabAppearance();
  Flat(ownTabs);
  ownTabs->SetColorSelected(kGroup), ownTabs->SetColorSelectedTo(kGroup);
  ownTabs->SetColorMirrorSelected(kGroup), ownTabs->SetColorMirrorSelectedTo(kGroup);
  TTabGroupItem* shared = pager->GetTabGroups()->Add();
  shared->SetTabIndexStart(2);
  shared->SetTabIndexEnd(2);
  TCustomTabAppearance* sharedTabs = styler->GetGroupAppearance()->GetTabAppearance();
  sharedTabs->SetColorSelected(kCaption), sharedTabs->SetColorSelectedTo(kCaption);
  sharedTabs->SetColorMirrorSelected(kCaption), sharedTabs->SetColorMirrorSelectedTo(kCaption);
  struct Case {
    int Active;
    bool Focus;
    TColor Face;
  };
  // Unfocused, the active tab shows the selected colour of whichever look applies: the styler's
  // tabs, the group's own, or the shared group look. With the focus on the pager it shows the hot
  // colour instead, for the plain tab 0 and for the grouped tab 2 alike.
  const Case cases[] = {
      {0, false, kSelected}, {0, true, kHot}, {1, false, kGroup}, {2, false, kCaption}, {2, true, kHot},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Active);
    pager->SetActivePageIndex(k.Active);
    if (k.Focus) pager->SetFocus();
    else form->DefocusControl(pager, true);
    pager->Invalidate();
    winsys::AdvanceClock(300);  // past the selection fade
    Pump();
    // Stops here if the focus did not end up as the case asks, since the face colour would then be
    // judged against the wrong state.
    ASSERT_EQ(pager->Focused(), k.Focus);
    EXPECT_EQ(Face(k.Active), ColorToRGB(k.Face));
  }
}

TEST_F(PagerPaintTest, AStripWithoutColourIsNotPaintedAndOneWithoutEndColourIsSolid) {
  // The pager's own colour serves as the marker: it shows through where the strip leaves the
  // background unpainted.
  pager->SetColor(clYellow);
  styler->GetTabAppearance()->GetBackGround()->SetColor(clNone);
  Pump();
  EXPECT_EQ(Pixel(pager, 30, 45), ColorToRGB(clYellow));
  styler->GetTabAppearance()->GetBackGround()->SetColor(kStrip);
  // An end colour turns the strip into a gradient from left to right, so two pixels of the same
  // row near its opposite ends must differ.
  styler->GetTabAppearance()->GetBackGround()->SetColorTo(TColor(0x000000));
  pager->Invalidate();
  Pump();
  EXPECT_NE(Pixel(pager, 30, 45), Pixel(pager, 590, 45));  // a horizontal gradient
}

TEST_F(PagerPaintTest, SeparatorsAppearOnceTheSpacingIsSqueezedNeverBeforeTheFirstTab) {
  // Fitting the tabs does nothing until the pager counts as loaded, so without this call
  // UpdateTabSizes below would leave the spacing at 4.
  pager->MarkLoaded();
  Pump();
  // Probes the gap before a tab. The rectangle is fetched anew at each call because squeezing
  // moves the tabs; with a spacing of 3, left - 2 is the middle column of the gap.
  auto separator = [&](int tab) { return Pixel(pager, pager->GetTabRect(tab).left - 2, pager->GetTabRect(tab).top + 12); };
  EXPECT_EQ(separator(1), ColorToRGB(kStrip));
  // The strip is 532 px wide without a margin, so this leaves 140. The tabs need 3 * 48 + 2 * 4 =
  // 152; a spacing of 3 only brings that to 150, so the spacing stays squeezed while margins and
  // contents shrink as well.
  pager->SetPageRightMargin(532 - 140);  // three 48 px tabs in 140 px
  pager->UpdateTabSizes();
  pager->Invalidate();
  Pump();
  ASSERT_EQ(pager->CurrentSpacing(), 3);
  EXPECT_NE(separator(1), ColorToRGB(kStrip));
  EXPECT_NE(separator(2), ColorToRGB(kStrip));
  EXPECT_EQ(separator(0), ColorToRGB(kStrip));
}

TEST_F(PagerPaintTest, ATabUnderTheStripsEdgeIsClippedThereAndOneWhollyOutsideIsNotDrawn) {
  const TRect s = pager->GetTabsRect();
  // The strip starts at 64, so the 48 px tab now spans 44 to 92. The probe at 61 is inside the tab
  // but outside the strip and must show no face; the one at 66 is inside both.
  pager->GetAdvPages(0)->SetTabLeft(s.left - 20);
  pager->Invalidate();
  Pump();
  const TRect t = pager->GetTabRect(0);
  EXPECT_EQ(Pixel(pager, s.left - 3, t.top + 6), ColorToRGB(kStrip));
  EXPECT_EQ(Pixel(pager, s.left + 2, t.top + 6), ColorToRGB(kSelected));
  // The tab now spans -36 to 12. The probe at x 4 falls within that span, so it would pick up the
  // tab's face if the tab were still drawn.
  pager->GetAdvPages(0)->SetTabLeft(s.left - 100);
  pager->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(pager, s.left - 60, t.top + 6), ColorToRGB(kStrip));
}

TEST_F(PagerPaintTest, GroupCaptionsStandInTheCaptionBarAboveTheirTabs) {
  TGroupAppearance* g = styler->GetGroupAppearance();
  g->SetColor(kGroup), g->SetColorTo(kGroup), g->SetColorMirror(kGroup), g->SetColorMirrorTo(kGroup);
  TTabGroupItem* item = pager->GetTabGroups()->Add();
  item->SetTabIndexStart(1);
  item->SetTabIndexEnd(2);
  item->SetCaption("Tools");
  pager->InitializeTabsSize();
  Pump();
  bool start = true, end = true;
  const TRect r = pager->GetTabGroupRect(0, start, end);
  // The probe sits 4 px inside the right end, away from the caption's text; the next one sits 4 px
  // outside the left end, where the plain caption bar must remain.
  EXPECT_EQ(Pixel(pager, r.right - 4, r.top + 12), ColorToRGB(kGroup));
  EXPECT_EQ(Pixel(pager, r.left - 4, r.top + 12), ColorToRGB(kCaption));
  // The grouped tabs take the group's tab look: selected, it is the group's selected colour.
  Flat(g->GetTabAppearance());
  g->GetTabAppearance()->SetColorSelected(kGroup), g->GetTabAppearance()->SetColorSelectedTo(kGroup);
  g->GetTabAppearance()->SetColorMirrorSelected(kGroup), g->GetTabAppearance()->SetColorMirrorSelectedTo(kGroup);
  pager->SetActivePageIndex(2);
  pager->Invalidate();
  Pump();
  EXPECT_EQ(Face(2), ColorToRGB(kGroup));
}

// ---- the Vista button face -------------------------------------------------------------------------

TEST(VistaButton, ScaleColorDarkensChannelsAndLiftsOnlyZeroOnes) {
  // A negative percentage scales each channel down: 0x80 is 128, and 5 % less gives 122, or 0x7A.
  // A positive one leaves non-zero channels alone and sets zero ones to the percentage itself, so
  // 0xFF8000 at 50 becomes 0xFF8032, as 0x32 is 50.
  struct Case {
    TColor In;
    int Percent;
    TColor Out;
  };
  for (const Case& c : {Case{TColor(0x000080), -5, TColor(0x00007A)}, Case{TColor(0x404040), -10, TColor(0x3A3A3A)},
                        Case{TColor(0x000000), 20, TColor(0x141414)}, Case{TColor(0xFF8000), 50, TColor(0xFF8032)},
                        Case{TColor(0x102030), 0, TColor(0x102030)}, Case{TColor(0x102030), -100, TColor(0x000000)}}) {
    SCOPED_TRACE(std::to_string(c.In) + " " + std::to_string(c.Percent));
    EXPECT_EQ(ScaleColor(c.In, c.Percent), c.Out);
  }
}

// Draws into an off-screen bitmap, so these tests need no form or message pumping and read the
// pixels straight after the call.
class VistaButtonFaceTest : public ToolBarTest {
 protected:
  // A 40 x 22 white button framed in red on green, as the position says.
  void Draw(advglowbutton::TButtonPosition position, bool hot, bool transparent = false) {
    bmp.SetSize(40, 22);
    // The green ground shows wherever the button leaves pixels unpainted, as at rounded corners or
    // on a transparent button.
    bmp.Canvas()->Brush()->SetColor(clLime);
    bmp.Canvas()->FillRect(TRect(0, 0, 40, 22));
    TVistaButtonArgs a;
    a.Color = a.ColorTo = a.ColorMirror = a.ColorMirrorTo = clWhite;
    a.BorderColor = clRed;
    a.Position = position;
    a.Hot = hot;
    a.Transparent = transparent;
    DrawVistaButton(bmp.Canvas(), TRect(0, 0, 40, 22), a);
  }
  // Tells the red frame from everything else that can be there: white and the light grey seam have
  // too much green, and the green ground has no red. The loose limits also accept a frame pixel
  // that is slightly blended.
  bool Reddish(int x, int y) {
    const COLORREF c = ColorToRGB(bmp.Canvas()->GetPixels(x, y));
    return GetRValue(c) > 200 && GetGValue(c) < 200;
  }
  TBitmap bmp;
};

TEST_F(VistaButtonFaceTest, TheFrameFollowsTheButtonsPlaceInItsGroup) {
  using namespace advglowbutton;
  struct Probe {
    int X, Y;
    bool Red;
  };
  struct Case {
    const char* Name;
    TButtonPosition Position;
    bool Hot;
    std::vector<Probe> Probes;
  };
  // Corners are rounded only at the outer ends of a group. Middle and right buttons leave their
  // left edge without the frame colour while left and middle ones draw their right edge, so
  // neighbours show one red line between them. A hot middle button draws its left edge too, to be
  // framed all round.
  const Case cases[] = {
      {"standalone", bpStandalone, false, {{20, 0, true}, {0, 11, true}, {39, 11, true}, {0, 0, false}, {39, 21, false}}},
      {"left", bpLeft, false, {{0, 11, true}, {39, 11, true}, {0, 0, false}, {39, 0, true}}},
      {"middle", bpMiddle, false, {{20, 0, true}, {0, 11, false}, {39, 11, true}, {0, 0, true}}},
      {"middle, hot", bpMiddle, true, {{0, 11, true}}},
      {"right", bpRight, false, {{39, 11, true}, {0, 11, false}, {39, 0, false}, {0, 0, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Draw(c.Position, c.Hot);
    for (const Probe& p : c.Probes) EXPECT_EQ(Reddish(p.X, p.Y), p.Red) << p.X << "," << p.Y;
    EXPECT_EQ(ColorToRGB(bmp.Canvas()->GetPixels(20, 11)), ColorToRGB(clWhite));
  }
  // The light seam of a middle button runs from y 2 to H - 2.
  Draw(bpMiddle, false);
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->GetPixels(0, 5)), ColorToRGB(ScaleColor(clWhite, -10)));
  Draw(bpStandalone, false, true);  // transparent: neither face nor frame
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->GetPixels(20, 11)), ColorToRGB(clLime));
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->GetPixels(20, 0)), ColorToRGB(clLime));
}

// The face's own halves: the upper runs from Color down to ColorTo, the lower from ColorMirrorTo
// at its top down to ColorMirror at the bottom; a split button held down shades its pressed part.
TEST_F(VistaButtonFaceTest, TheHalvesRunTheirOwnWayAndAHeldSplitPartIsShaded) {
  // The probes lie a row or two from the ends of each half, so the gradient has already moved on a
  // little. Over 20 rows a channel changes by about 13 a row, some 26 in two rows, which the
  // tolerance of 40 covers.
  auto near = [](COLORREF c, TColor want) {
    const COLORREF w = ColorToRGB(want);
    return std::abs(int(GetRValue(c)) - int(GetRValue(w))) < 40 && std::abs(int(GetGValue(c)) - int(GetGValue(w))) < 40 &&
           std::abs(int(GetBValue(c)) - int(GetBValue(w))) < 40;
  };
  bmp.SetSize(40, 40);
  TVistaButtonArgs a;
  a.Color = clRed, a.ColorTo = clYellow, a.ColorMirror = clBlue, a.ColorMirrorTo = clLime;
  // Without a border the outermost rows belong to the face, so the probes at y 1 and y 38 read the
  // gradient only.
  a.BorderColor = clNone;
  a.DrawBorder = false;
  DrawVistaButton(bmp.Canvas(), TRect(0, 0, 40, 40), a);
  auto at = [&](int x, int y) { return ColorToRGB(bmp.Canvas()->GetPixels(x, y)); };
  EXPECT_TRUE(near(at(20, 1), clRed)) << std::hex << at(20, 1);
  EXPECT_TRUE(near(at(20, 18), clYellow)) << std::hex << at(20, 18);
  EXPECT_TRUE(near(at(20, 21), clLime)) << std::hex << at(20, 21) << ": the lower half starts at ColorMirrorTo";
  EXPECT_TRUE(near(at(20, 38), clBlue)) << std::hex << at(20, 38) << ": and ends at ColorMirror";

  // Held down with the button part pressed: that part is 10 % darker, the drop-down part is not.
  a.Color = a.ColorTo = a.ColorMirror = a.ColorMirrorTo = TColor(0xC0C0C0);
  // DownState still has its default here, which stands for the button part. x 10 lies in that part
  // and x 36 in the drop-down strip at the right, so one row shows both.
  a.ShowDropDown = a.DropDownSplit = a.Down = true;
  DrawVistaButton(bmp.Canvas(), TRect(0, 0, 40, 40), a);
  EXPECT_EQ(at(10, 30), ColorToRGB(ScaleColor(TColor(0xC0C0C0), -10)));
  EXPECT_EQ(at(36, 30), COLORREF(0xC0C0C0));
  a.DownState = 2;  // the drop-down part pressed
  DrawVistaButton(bmp.Canvas(), TRect(0, 0, 40, 40), a);
  EXPECT_EQ(at(10, 30), COLORREF(0xC0C0C0));
  EXPECT_EQ(at(36, 30), ColorToRGB(ScaleColor(TColor(0xC0C0C0), -10)));
  // With the button part pressed, the drop-down part's upper half glows from its top edge whatever
  // the gradient says: ColorTo at the top middle, Color towards the corners.
  a.DownState = 0;
  a.Color = clWhite, a.ColorTo = clRed;
  a.Gradient = advglowbutton::ggVertical;
  a.ShowDropDown = a.DropDownSplit = a.Down = true;
  // The strip is 13 px deep, so on a 40 px high button it covers y 27 to 39. The probe at y 29 is
  // just under its top edge, and (1, 33) is at the far left of its upper half.
  a.DropDownAtBottom = true;
  DrawVistaButton(bmp.Canvas(), TRect(0, 0, 40, 40), a);
  EXPECT_TRUE(GetRValue(at(20, 29)) > 200 && GetGValue(at(20, 29)) < 100) << std::hex << at(20, 29) << ": the part's top middle";
  EXPECT_TRUE(near(at(1, 33), clWhite)) << std::hex << at(1, 33) << ": towards its corner";
}

TEST_F(VistaButtonFaceTest, TheDropDownArrowPointsDownOrRightInTheMiddleOfItsStrip) {
  struct Case {
    const char* Name;
    bool AtBottom, Down, Enabled;
    std::vector<TPoint> Dark, Light, Face;  // the arrow starts at the first dark pixel
  };
  // A 40 x 22 button: the strip is x 27..39 at the right, y 9..21 at the bottom.
  const Case cases[] = {
      {"right strip, down", false, true, true,
       {{31, 10}, {35, 10}, {32, 11}, {34, 11}, {33, 12}}, {{31, 11}, {35, 11}, {32, 12}, {34, 12}, {33, 13}}, {{36, 10}}},
      {"right strip, right", false, false, true,
       {{31, 10}, {31, 14}, {32, 11}, {32, 13}, {33, 12}}, {{33, 11}, {32, 14}, {34, 12}}, {{32, 10}, {33, 13}}},
      {"bottom strip, down, disabled", true, true, false,
       {{17, 15}, {21, 15}, {19, 17}}, {{17, 16}, {19, 18}}, {{22, 15}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    bmp.SetSize(40, 22);
    TVistaButtonArgs a;
    a.Color = a.ColorTo = a.ColorMirror = a.ColorMirrorTo = clLime;
    a.BorderColor = clNone;
    a.DrawBorder = false;
    a.ShowDropDown = true;
    a.DropDownAtBottom = k.AtBottom;
    a.ArrowDown = k.Down;
    a.Enabled = k.Enabled;
    DrawVistaButton(bmp.Canvas(), TRect(0, 0, 40, 22), a);
    auto at = [&](TPoint p) { return ColorToRGB(bmp.Canvas()->GetPixels(p.x, p.y)); };
    // Disabling changes only the arrow's dark part, from black to grey; its light edge stays
    // white.
    const COLORREF dark = ColorToRGB(k.Enabled ? clBlack : clGray);
    for (TPoint p : k.Dark) EXPECT_EQ(at(p), dark) << p.x << "," << p.y;
    for (TPoint p : k.Light) EXPECT_EQ(at(p), ColorToRGB(clWhite)) << p.x << "," << p.y;
    for (TPoint p : k.Face) EXPECT_EQ(at(p), ColorToRGB(clLime)) << p.x << "," << p.y;
  }
}

TEST_F(VistaButtonFaceTest, TheSizeCountsContentSideBySideWhateverTheLayout) {
  bmp.SetSize(80, 40);
  TVistaButtonArgs a;
  // Only the size is wanted: the call returns the room the content needs, which is zero by zero
  // with neither image nor caption.
  a.MeasureOnly = true;
  EXPECT_EQ(DrawVistaButton(bmp.Canvas(), TRect(0, 0, 80, 40), a), TPoint(0, 0));
  TCustomImageList images(16, 16);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  images.Add(&glyph, nullptr);
  a.Images = &images;
  a.ImageIndex = 0;
  // A 16 px image counts as 18 wide, with 2 px added to its width but none to its height.
  EXPECT_EQ(DrawVistaButton(bmp.Canvas(), TRect(0, 0, 80, 40), a), TPoint(18, 16));
  a.Caption = "Ab";
  const TSize text = bmp.Canvas()->TextExtent("Ab");
  // A caption adds its own width and 2 px more each way. Text of 14 x 13 beside the image would
  // give 14 + 18 + 2 = 34 by 16 + 2 = 18, the same for each layout, even those that stack image
  // and text.
  for (int layout : {0, 1, 3, 6}) {
    SCOPED_TRACE(layout);
    a.Layout = layout;
    EXPECT_EQ(DrawVistaButton(bmp.Canvas(), TRect(0, 0, 80, 40), a),
              TPoint(text.cx + 18 + 2, std::max(text.cy, 16) + 2));
  }
}

TEST_F(ToolBarTest, TheScrollButtonPressesWithTheLeftButtonClicksOnAnyReleaseAndDrawsItsArrow) {
  TForm* f = NewForm(200, 100);
  f->Show();
  auto* b = new TAdvPageScrollButton(f);
  b->SetParent(f);
  EXPECT_EQ(b->BoundsRect(), TRect(0, 0, 23, 22));
  // The default size is checked above; this smaller one puts the arrow's centre at (6, 10), which
  // the pixel probes and the mouse position below rely on.
  b->SetBounds(20, 20, 12, 21);
  b->GetAppearance()->SetBorderColor(TColor(0x204080));
  b->SetScrollArrow(saLeft);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Pump();
  // The arrow is drawn halfway between black and the border colour, so the border colour has to be
  // set before the button is painted.
  const TColor arrow = BlendColor(clBlack, TColor(0x204080), 50);
  // The left arrow has its tip at (5, 10) and widens to the right, reaching two rows further down
  // two columns later, at (7, 12).
  EXPECT_EQ(Pixel(b, 6 - 1, 10), ColorToRGB(arrow));
  EXPECT_EQ(Pixel(b, 6 + 1, 10 + 2), ColorToRGB(arrow));
  const TPoint p = b->ClientToScreen(TPoint(6, 10));
  winsys::MouseMove(p);
  winsys::MouseButtonEvent(winsys::MouseButton::Right, true, p);
  Pump();
  // A right press does not push the button in, yet its release counts as a click; handlers of
  // OnClick therefore run for either mouse button.
  EXPECT_FALSE(b->IsDown());
  winsys::MouseButtonEvent(winsys::MouseButton::Right, false, p);
  Pump();
  EXPECT_EQ(clicks, 1);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
  Pump();
  EXPECT_TRUE(b->IsDown());
  EXPECT_TRUE(b->Hot());
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
  Pump();
  EXPECT_FALSE(b->IsDown());
  // The count is a running total: one click from the right button's release and one from the
  // left's.
  EXPECT_EQ(clicks, 2);
}

}  // namespace

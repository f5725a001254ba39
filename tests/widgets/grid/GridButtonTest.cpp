// The grid's speed button: layout, groups, looks, the disabled glyph and the shadow, the gradient,
// and its painting, on the headless backend.
#include <cmath>
#include <cstdlib>
#include <string>

#include "GridFixture.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Menus.h"
#include "platform/graphics/Theme.h"
#include "widgets/grid/AdvGridButton.h"

namespace {

// The mouse as the parent hands it over.
class Button : public TAdvGridButton {
 public:
  using TAdvGridButton::TAdvGridButton;
  using TAdvGridButton::MouseDown;
  using TAdvGridButton::MouseMove;
  using TAdvGridButton::MouseUp;
  // Calls the handlers directly, past the window system, so the result does not depend on where
  // the pointer is or what lies on top. Down and up share one point in the button's own
  // coordinates: the default lies inside every button used here, and an x beyond the width makes a
  // press that must not count.
  void Press(int x = 5, int y = 5) {
    MouseDown(mbLeft, TShiftState(), x, y);
    MouseUp(mbLeft, TShiftState(), x, y);
  }
  // Passes the button's current caption, layout, margin and spacing with a zero offset, so a test
  // steers the result through the setters before the call. The places come back in glyph and text;
  // bidi takes text flags such as DT_RIGHT.
  void Layout(const TRect& client, TPoint& glyph, TRect& text, UINT bidi = 0) {
    CalcButtonLayout(Canvas(), client, TPoint(0, 0), GetCaption(), GetLayout(), GetMargin(), GetSpacing(), glyph,
                     text, bidi);
  }
};

// A 16 x 16 glyph: red, with a green frame of transparent colour (the bottom-left pixel).
void RedGlyph(TBitmap* b) {
  // The size comes first, as an empty bitmap has nothing to fill. The red square covers 4 to 11 in
  // both directions, since a rectangle's right and bottom edges are exclusive, and that leaves a
  // frame 4 pixels wide.
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clLime);
  b->Canvas()->FillRect(TRect(0, 0, 16, 16));
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect(4, 4, 12, 12));
}

class GridButtons : public GridTest {
 protected:
  // The form is made by the first call that finds none; later buttons join it as siblings, which
  // the group test needs. Each button starts at 10, 10, so several buttons overlap, and a button's
  // pixel is read from the form at its own position plus 10. The form is the owner, so no test
  // deletes a button.
  Button* New(const AnsiString& caption = "Ab", int w = 80, int h = 40) {
    if (!form) {
      form = NewForm(400, 300);
      form->Show();
    }
    auto* b = new Button(form);
    b->SetParent(form);
    b->SetBounds(10, 10, w, h);
    b->SetCaption(caption);
    return b;
  }
};

TEST_F(GridButtons, ANewButtonAndItsPlainSetters) {
  Button* b = New();
  // At 22 x 23 the default press at 5, 5 falls inside and the one at 200, 5 far outside.
  b->SetBounds(0, 0, 22, 23);
  EXPECT_TRUE(b->GetFlat());
  EXPECT_EQ(b->GetMargin(), -1);
  EXPECT_EQ(b->GetSpacing(), 4);
  EXPECT_EQ(b->GetColorHot(), TColor(RGB(199, 199, 202)));
  b->SetMargin(-2);
  EXPECT_EQ(b->GetMargin(), -1) << "below -1 is ignored";
  b->SetMargin(3);
  EXPECT_EQ(b->GetMargin(), 3);
  b->SetDown(true);
  EXPECT_FALSE(b->GetDown()) << "a push button outside a group is never down";
  // A check button toggles without any group, so from here on a press can bring the button down,
  // which SetDown could not do above.
  b->SetStyle(tasCheck);
  b->Press();
  EXPECT_TRUE(b->GetDown());
  b->Press();
  EXPECT_FALSE(b->GetDown());
  b->Press(200, 5);
  EXPECT_FALSE(b->GetDown()) << "released outside: no toggle";
}

TEST_F(GridButtons, GlyphAndCaptionPlacesPerLayoutWithEvenShares) {
  Button* b = New("Ab", 80, 60);
  TBitmap glyph;
  RedGlyph(&glyph);
  b->SetGlyph(&glyph);
  // With -1 for both margin and spacing the free room is split into three equal shares: before the
  // glyph, between glyph and text, and after the text.
  b->SetMargin(-1);
  b->SetSpacing(-1);
  const TRect client(0, 0, 80, 60);
  for (TButtonLayout layout : {blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom}) {
    b->SetLayout(layout);
    TPoint g;
    TRect t;
    b->Layout(client, g, t);
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    // For the vertical layouts room and tw hold heights, so one formula serves all four cases.
    const int room = horizontal ? 80 : 60, tw = horizontal ? t.Width() : t.Height();
    ASSERT_GT(tw, 0);
    // A text 20 wide in 80 gives (80 - 16 - 20) / 3 = 14, with 2 pixels left over. The remainder
    // falls on the side away from the glyph, which is why the right and bottom layouts below are
    // measured from the far edge.
    const int margin = (room - 16 - tw) / 3;
    SCOPED_TRACE(int(layout));
    if (layout == blGlyphLeft) {
      EXPECT_EQ(g.x, margin);
      EXPECT_EQ(t.left, margin + 16 + margin) << "spacing equals the margin";
      // The + 1 rounds an odd rest up; here it changes nothing: 45 / 2 = 22.
      EXPECT_EQ(g.y, (60 - 16 + 1) / 2) << "centred across";
    } else if (layout == blGlyphRight) {
      EXPECT_EQ(g.x, 80 - margin - 16);
      EXPECT_EQ(t.right, g.x - margin);
    } else if (layout == blGlyphTop) {
      EXPECT_EQ(g.y, margin);
      EXPECT_EQ(t.top, margin + 16 + margin);
      EXPECT_EQ(g.x, (80 - 16 + 1) / 2);
    } else {
      EXPECT_EQ(g.y, 60 - margin - 16);
      EXPECT_EQ(t.bottom, g.y - margin);
    }
  }
  // Right to left reading puts a left glyph on the right.
  b->SetLayout(blGlyphLeft);
  TPoint g;
  TRect t;
  b->Layout(client, g, t, DT_RIGHT);
  EXPECT_GT(g.x, t.left);
  // Margin given, spacing shared: the text sits in the middle of what is left.
  b->SetMargin(2);
  // Only the spacing is shared now. The glyph ends at 2 + 16 = 18 and 62 pixels remain, so a text
  // 20 wide would start at 18 + 21 = 39.
  b->Layout(client, g, t);
  EXPECT_EQ(g.x, 2);
  EXPECT_EQ(t.left, 2 + 16 + ((80 - 2 - 16) - t.Width()) / 2);
}

TEST_F(GridButtons, GroupsAreExclusiveAndAllowAllUpLetsTheLastOneGo) {
  Button* a = New("a");
  Button* b = New("b");
  Button* c = New("c");
  // c stays without a group index. The index has to be set before the presses, because a push
  // button outside a group never stays down.
  for (Button* x : {a, b}) x->SetGroupIndex(1);
  a->Press();
  EXPECT_TRUE(a->GetDown());
  EXPECT_EQ(a->State(), bsExclusive);
  b->Press();
  EXPECT_TRUE(b->GetDown());
  EXPECT_FALSE(a->GetDown()) << "the other button of the group goes up";
  EXPECT_EQ(a->State(), bsUp);
  b->Press();
  EXPECT_TRUE(b->GetDown()) << "without AllowAllUp the down button stays down";
  c->Press();
  EXPECT_TRUE(b->GetDown()) << "a button outside the group changes nothing";
  // Set on b alone, yet read from a: the flag belongs to the group, so that its buttons cannot
  // disagree on whether the last one may go up.
  b->SetAllowAllUp(true);
  EXPECT_TRUE(a->GetAllowAllUp()) << "the group takes the setting";
  b->Press();
  EXPECT_FALSE(b->GetDown());
  EXPECT_FALSE(a->GetDown());
}

TEST_F(GridButtons, TheSevenLooksAndNoEighth) {
  // What a look must leave in the button. Colours are written blue, green, red, so 0xFDEADA has
  // red DA and blue FD; clNone in colorTo means there is no second gradient colour.
  struct Case {
    int look;
    TColor color, colorTo, hot, checked, borderDown;
    bool rounded;
  } cases[] = {
      {0, TColor(0xEDF1F1), TColor(0xDFEBEB), TColor(0xFAFCFC), TColor(0xFFFFFF), TColor(0xAF987A), true},
      {1, clBtnFace, clNone, TColor(0xEED2C1), TColor(0xE8E6E1), TColor(0xC56A31), false},
      {2, TColor(0xFDEADA), TColor(0xE4AE88), TColor(0xCCF4FF), TColor(0x8ED3FF), TColor(0x000000), false},
      {3, TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0xCCF4FF), TColor(0x8ED3FF), TColor(0x000000), false},
      {4, TColor(0xECE2E1), TColor(0xB39698), TColor(0xCCF4FF), TColor(0x8ED3FF), TColor(0x000000), false},
      {5, clBtnFace, clNone, clBtnFace, TColor(0xCAC7C7), clNone, false},
      {6, TColor(0xCAFFFF), TColor(0xA6FFFF), TColor(0xA8F0FD), TColor(0xB5E6F2), TColor(0x808080), false},
  };
  Button* b = New();
  for (const Case& k : cases) {
    // Flat and the border colour start each round at values that no look sets, so the checks below
    // show that SetLook itself resets them.
    b->SetFlat(false);
    b->SetBorderColor(clRed);
    b->SetLook(k.look);
    SCOPED_TRACE(k.look);
    EXPECT_EQ(b->GetColor(), k.color);
    EXPECT_EQ(b->GetColorTo(), k.colorTo);
    EXPECT_EQ(b->GetColorHot(), k.hot);
    EXPECT_EQ(b->GetColorChecked(), k.checked);
    EXPECT_EQ(b->GetBorderDownColor(), k.borderDown);
    EXPECT_EQ(b->GetBorderColor(), clNone);
    EXPECT_EQ(b->GetRounded(), k.rounded);
    EXPECT_TRUE(b->GetFlat());
  }
  // Red marks the border: an accepted look would turn it back to clNone. The colour checked next
  // is still that of look 6, the last one in the table.
  b->SetBorderColor(clRed);
  b->SetLook(7);
  EXPECT_EQ(b->GetBorderColor(), clRed) << "look 7 changes nothing";
  EXPECT_EQ(b->GetColor(), TColor(0xCAFFFF));

  b->ThemeAdapt();
  EXPECT_EQ(b->GetColor(), TColor(0xFDEADA)) << "the themed desktop's NormalColor scheme: look 2";
  // The theme flag is not part of the button, so it is put back right after the call that needs it
  // and before the check. Left off, it would change what later tests see.
  SetThemeActive(false);
  b->ThemeAdapt();
  SetThemeActive(true);
  // The hot colour identifies look 1, as no other row of the table has it; its clBtnFace colour is
  // shared with look 5.
  EXPECT_EQ(b->GetColorHot(), TColor(0xEED2C1)) << "a classic desktop: look 1";
}

TEST_F(GridButtons, DisabledGlyphGreysAndTheShadowSilhouette) {
  Button* b = New();
  TBitmap glyph;
  // In a bitmap one row high the bottom-left pixel is pixel 0, so lime is the transparent colour
  // here and white and black are the picture.
  glyph.SetSize(3, 1);
  glyph.Canvas()->SetPixels(0, 0, clLime);
  glyph.Canvas()->SetPixels(1, 0, clWhite);
  glyph.Canvas()->SetPixels(2, 0, clBlack);
  b->SetGlyph(&glyph);
  TCanvas* d = b->GetGlyphDisabled()->Canvas();
  // Grey is the mean of the three channels, halved, plus 96, in whole numbers: 255 / 2 + 96 = 223
  // for white and 96 for black. The result thus stays between 96 and 223.
  EXPECT_EQ(ColorToRGB(d->Pixels(1, 0)), RGB(223, 223, 223));
  EXPECT_EQ(ColorToRGB(d->Pixels(2, 0)), RGB(96, 96, 96));
  EXPECT_EQ(ColorToRGB(d->Pixels(0, 0)), RGB(138, 138, 138)) << "(0 + 255 + 0) / 3 / 2 + 96";
  TCanvas* s = b->Shade()->Canvas();
  // The silhouette keeps the transparent colour untouched so that it can still be drawn
  // transparently; each other pixel turns the same grey, whatever its brightness.
  EXPECT_EQ(ColorToRGB(s->Pixels(0, 0)), ColorToRGB(clLime)) << "the transparent colour stays";
  EXPECT_EQ(ColorToRGB(s->Pixels(1, 0)), 0x808080u);
  EXPECT_EQ(ColorToRGB(s->Pixels(2, 0)), 0x808080u);

  TBitmap other;
  RedGlyph(&other);
  b->SetGlyph(&other);
  // The 3 x 1 picture derived from the first glyph already counts as a disabled glyph, so the 16 x
  // 16 glyph does not replace it.
  EXPECT_EQ(b->GetGlyphDisabled()->Width(), 3) << "a disabled glyph of its own is kept";
}

TEST_F(GridButtons, TheGradientRunsInSixteenBandsWithAFrame) {
  TBitmap bmp;
  bmp.SetSize(10, 32);
  DrawGridButtonGradient(bmp.Canvas(), clBlack, clWhite, false, TRect(0, 0, 10, 32), 16, clNone);
  for (int i = 0; i < 16; ++i) {
    // 32 rows in 16 steps make bands of 2 rows, and row 2 * i is the first of band i. Band 1 is
    // 255 / 16 rounded, 16; band 15 is 239, so the end colour itself is not reached.
    const int v = static_cast<int>(std::lround(i * 255.0 / 16));
    EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(5, 2 * i)), RGB(v, v, v)) << i;
  }
  // A single band shows just the start colour, hence black inside. The frame lies within the
  // rectangle: its last column is 9 and its last row 31.
  DrawGridButtonGradient(bmp.Canvas(), clBlack, clWhite, true, TRect(0, 0, 10, 32), 0, clRed);
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(5, 5)), RGB(0, 0, 0)) << "0 steps count as one";
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(0, 5)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(9, 31)), ColorToRGB(clRed));
}

TEST_F(GridButtons, PaintingFillsGlyphShadowAndTheCheckedColour) {
  Button* b = New("", 40, 30);
  TBitmap glyph;
  RedGlyph(&glyph);
  glyph.Canvas()->FillRect(TRect(4, 4, 12, 12));
  // Black has a disabled grey that is easy to tell from the frame's: 96 against 138.
  glyph.Canvas()->Brush()->SetColor(clBlack);
  glyph.Canvas()->FillRect(TRect(4, 4, 12, 12));
  b->SetGlyph(&glyph);
  b->SetColor(clWhite);
  Pump();
  // Without a caption the glyph sits at the button's top-left corner (the button is at 10, 10).
  EXPECT_EQ(PixelAt(form, 10 + 5, 10 + 5), ColorToRGB(clBlack));
  EXPECT_EQ(PixelAt(form, 10 + 2, 10 + 2), ColorToRGB(clWhite)) << "the glyph's green is transparent";
  // 30, 20 lies beyond the 16 x 16 glyph, so this pixel shows the button's own fill.
  EXPECT_EQ(PixelAt(form, 10 + 30, 10 + 20), ColorToRGB(clWhite));

  b->SetStyle(tasCheck);
  // Works only after SetStyle, since SetDown is ignored on an ungrouped push button.
  b->SetDown(true);
  b->SetColorChecked(clNavy);
  Pump();
  EXPECT_EQ(PixelAt(form, 10 + 30, 10 + 20), ColorToRGB(clNavy));

  b->SetEnabled(false);
  Pump();
  const COLORREF grey = PixelAt(form, 10 + 5, 10 + 5);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey)) << "the disabled glyph is grey";
  EXPECT_EQ(GetRValue(grey), 96) << "black turns 96, the green frame 138 and transparent";
  // The frame of the disabled glyph is grey as well, but it holds the bottom-left pixel and so
  // stays transparent. The navy below also shows that a disabled button keeps its checked fill.
  EXPECT_EQ(PixelAt(form, 10 + 2, 10 + 2), ColorToRGB(clNavy));
}

TEST_F(GridButtons, AClickWithTheMouseRaisesOneClick) {
  Button* b = New("Ab", 80, 40);
  Pump();
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  Click(b);
  EXPECT_EQ(clicks, 1);
  // A check button toggles and raises OnClick in the same click, so the count goes on to 2.
  b->SetStyle(tasCheck);
  Click(b);
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(clicks, 2);
  // The pointer leaves, so the next tests start with no button under it.
  winsys::MouseMove(TPoint(0, 0));
  Pump();
}

TEST_F(GridButtons, PressingDraggingAndReleasingInsideAndOutside) {
  Button* b = New("Ab", 80, 40);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->MouseDown(mbLeft, TShiftState(), 5, 5);
  EXPECT_EQ(b->State(), bsDown);
  b->MouseMove(TShiftState(), 200, 5);
  EXPECT_EQ(b->State(), bsUp) << "dragged out";
  // The button is 80 x 40: x = 79 is the last column, while y = 40 is one past the last row and
  // still counts as inside. Below, y = 41 does not.
  b->MouseMove(TShiftState(), 79, 40);
  EXPECT_EQ(b->State(), bsDown) << "back in (the bottom edge counts)";
  b->MouseUp(mbLeft, TShiftState(), 79, 40);
  EXPECT_EQ(b->State(), bsUp);
  EXPECT_EQ(clicks, 1);
  // No move comes between down and up, so the release has to test its own position rather than
  // rely on the state, which is still bsDown.
  b->MouseDown(mbLeft, TShiftState(), 5, 5);
  b->MouseUp(mbLeft, TShiftState(), 5, 41);
  EXPECT_EQ(clicks, 1) << "released outside: no click";
  b->MouseDown(mbRight, TShiftState(), 5, 5);
  EXPECT_EQ(b->State(), bsUp) << "only the left button presses";

  // A grouped button released outside keeps its exclusive state.
  b->SetGroupIndex(3);
  b->Press();
  ASSERT_TRUE(b->GetDown());
  // On a button that is already down, neither the press nor the move inside may turn bsExclusive
  // into bsDown.
  b->MouseDown(mbLeft, TShiftState(), 5, 5);
  b->MouseMove(TShiftState(), 5, 5);
  EXPECT_EQ(b->State(), bsExclusive);
  b->MouseUp(mbLeft, TShiftState(), -3, 5);
  EXPECT_EQ(b->State(), bsExclusive);
  EXPECT_TRUE(b->GetDown());
  // One click from the first drag and one from Press; the release at x = -3 adds none.
  EXPECT_EQ(clicks, 2);
}

TEST_F(GridButtons, HotOnlyWhileFlatAndEnabledWithItsColour) {
  Button* b = New("", 80, 40);
  b->SetColor(clWhite);
  b->SetColorHot(clYellow);
  std::string log;
  b->OnMouseEnter = [&](TObject*) { log += "enter "; };
  b->OnMouseLeave = [&](TObject*) { log += "leave "; };
  // The message is sent straight to the button, so the real pointer plays no part.
  b->Perform(CM_MOUSEENTER);
  EXPECT_TRUE(b->MouseInControl());
  Pump();
  // With no glyph and an empty caption this pixel is pure fill.
  EXPECT_EQ(PixelAt(form, 10 + 40, 10 + 30), ColorToRGB(clYellow));
  b->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(b->MouseInControl());
  Pump();
  EXPECT_EQ(PixelAt(form, 10 + 40, 10 + 30), ColorToRGB(clWhite));
  EXPECT_EQ(log, "enter leave ");
  b->SetEnabled(false);
  b->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(b->MouseInControl()) << "a disabled button is never hot";
  // Enabled again, so that the missing flat look is the only reason left for the refusal below.
  b->SetEnabled(true);
  b->SetFlat(false);
  b->Perform(CM_MOUSEENTER);
  EXPECT_FALSE(b->MouseInControl()) << "nor is a button that is not flat";
}

TEST_F(GridButtons, TheDropDownPartRaisesItsEventAndMenuInsteadOfAClick) {
  Button* b = New("Ab", 80, 40);
  auto* menu = new TPopupMenu(form);
  std::string log;
  b->OnClick = [&](TObject*) { log += "click "; };
  b->OnDropDown = [&](TObject*) { log += "drop "; };
  menu->OnPopup = [&](TObject*) { log += "menu "; };
  b->SetDropDownButton(true);
  b->SetDropDownMenu(menu);
  // On a button 80 wide the border is at 80 - 12 = 68: x = 69 drops down and x = 68 still clicks.
  // OnDropDown comes before the menu's own event.
  b->Press(69, 5);
  EXPECT_EQ(log, "drop menu ");
  EXPECT_EQ(b->State(), bsUp);
  log.clear();
  b->Press(68, 5);
  EXPECT_EQ(log, "click ") << "the part is the last 12 pixels";
  // The button must let go of its pointer when the menu dies; the press at 75 below would
  // otherwise pop up a freed object.
  delete menu;
  EXPECT_EQ(b->GetDropDownMenu(), nullptr) << "a freed menu is forgotten";
  log.clear();
  b->Press(75, 5);
  EXPECT_EQ(log, "drop ");
}

TEST_F(GridButtons, TheAcceleratorClicksAndAnActionDrivesCaptionCheckAndGroup) {
  Button* b = New("&Ab");
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  // 1 says the character was taken and 0 lets it travel on to other controls.
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'A'), 1);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'X'), 0);
  EXPECT_EQ(clicks, 1);
  b->SetEnabled(false);
  EXPECT_EQ(b->Perform(CM_DIALOGCHAR, 'A'), 0) << "a disabled button takes no accelerator";

  Button* c = New("Ab");
  auto* action = new TAction(form);
  action->SetCaption("Ab");
  action->SetGroupIndex(4);
  // Button and action start with equal captions and equal group indexes. A property follows the
  // action only while the two values agree, so the 4 here is what lets the change to 5 through
  // later.
  c->SetGroupIndex(4);
  c->SetAction(action);
  action->SetCaption("Cd");
  EXPECT_EQ(c->GetCaption(), "Cd");
  action->SetChecked(true);
  EXPECT_FALSE(c->GetDown()) << "without AllowAllUp the check is not linked";
  // Unchecked first, so that the next SetChecked(true) is a real change and reaches the button.
  action->SetChecked(false);
  c->SetAllowAllUp(true);
  action->SetChecked(true);
  EXPECT_TRUE(c->GetDown()) << "grouped with AllowAllUp, the action's check is the button's";
  action->SetChecked(false);
  EXPECT_FALSE(c->GetDown());
  action->SetGroupIndex(5);
  EXPECT_EQ(c->GetGroupIndex(), 5) << "the same group index is linked";
  // The button leaves the shared value 5, which breaks the link for this property: the action's
  // change to 7 stops at the action.
  c->SetGroupIndex(6);
  action->SetGroupIndex(7);
  EXPECT_EQ(c->GetGroupIndex(), 6) << "a group index of its own is not";
}

}  // namespace

// The flat combo box: its properties, the flat border and button as pixels, hot tracking and the
// disabled look.
#include "EditorsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/NumConv.h"
#include "widgets/editors/AsgCombo.h"

namespace {

constexpr COLORREF kParent = RGB(200, 220, 180);

class FlatComboTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    form->SetColor(static_cast<TColor>(kParent));
    combo = Make<TASGComboBox>(20, 20, 150);
    combo->Items()->Add("one");
    combo->Items()->Add("two");
    MoveTo(POINT(5, 5));  // well away from the form
    Pump();
  }
  int W() const { return combo->Width(); }
  int H() const { return combo->Height(); }
  // The left column of the button's edge, as DrawButtonBorder places it.
  int EdgeX() const { return W() - combo->GetButtonWidth() - 2; }

  TASGComboBox* combo = nullptr;
};

TEST_F(FlatComboTest, ButtonWidthTakesFourteenToThirtyTwoOnly) {
  EXPECT_EQ(combo->GetButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 4);
  struct Case {
    int set, expect;
  } cases[] = {{13, 20}, {14, 14}, {32, 32}, {33, 32}, {-5, 32}, {20, 20}};
  combo->SetButtonWidth(20);
  for (const Case& c : cases) {
    combo->SetButtonWidth(c.set);
    EXPECT_EQ(combo->GetButtonWidth(), c.expect) << c.set;
  }
}

TEST_F(FlatComboTest, FlatDecidesCtl3DAndWhoPaints) {
  EXPECT_TRUE(combo->GetFlat());
  combo->SetFlat(false);
  EXPECT_TRUE(combo->GetCtl3D());
  Pump();
  // The plain combo box's own frame is back in the outer ring.
  EXPECT_NE(Pixel(combo, 0, H() / 2), kParent);
  combo->SetFlat(true);
  EXPECT_FALSE(combo->GetCtl3D());
  Pump();
  EXPECT_EQ(Pixel(combo, 0, H() / 2), kParent);
}

TEST_F(FlatComboTest, VersionIsFixedAndPropertiesWithoutDefaultsAreStored) {
  EXPECT_EQ(combo->GetVersion(), "1.2.0.1");
  SetStrProp(combo, "Version", "9.9.9.9");
  EXPECT_EQ(GetStrProp(combo, "Version"), "1.2.0.1");
  combo->SetName("Combo1");
  AnsiString text = ComponentToText(combo);
  for (const char* line : {"AutoFocus = False", "Flat = True", "Etched = False", "FocusBorder = False",
                           "DropWidth = 0", "Version = '1.2.0.1'"})
    EXPECT_NE(text.find(line), AnsiString::npos) << line << "\n" << text;
  EXPECT_NE(text.find("ButtonWidth = " + IntToStr(GetSystemMetrics(SM_CXVSCROLL) + 4)), AnsiString::npos);
}

TEST_F(FlatComboTest, DropWidthAboveZeroSetsTheListWidthAndZeroKeepsIt) {
  combo->SetDropWidth(300);
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), 300);
  combo->SetDropWidth(0);
  EXPECT_EQ(combo->GetDropWidth(), 0);
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), 300);
}

// The border rings: two in the parent's colour when plain; sunken edge, button face and the
// control's colour while hot or focused with FocusBorder on.
TEST_F(FlatComboTest, BorderRingsNormalHotFocusedAndWithoutFocusBorder) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF window = ColorToRGB(clWindow);
  auto rings = [&] { return std::vector<COLORREF>{Pixel(combo, 0, H() / 2), Pixel(combo, 1, H() / 2), Pixel(combo, 2, H() / 2)}; };
  const std::vector<COLORREF> plain = {kParent, kParent, window};
  const std::vector<COLORREF> sunken = {shadow, face, window};
  EXPECT_EQ(rings(), plain);

  // Without FocusBorder nothing turns 3-D.
  MoveOver(combo, 5, 5);
  EXPECT_TRUE(combo->MouseInControl());
  EXPECT_EQ(rings(), plain);
  combo->SetFocus();
  Pump();
  EXPECT_EQ(rings(), plain);

  combo->SetFocusBorder(true);
  combo->Invalidate();
  Pump();
  EXPECT_EQ(rings(), sunken) << "hot and focused";
  form->SetFocus();
  form->ActiveControl();
  auto* other = Make<TEdit>(20, 100);
  other->SetFocus();
  Pump();
  EXPECT_EQ(rings(), sunken) << "hot";
  MoveTo(POINT(5, 5));
  Pump();
  EXPECT_FALSE(combo->MouseInControl());
  EXPECT_EQ(rings(), plain);
  combo->SetFocus();
  Pump();
  EXPECT_EQ(rings(), sunken) << "focused";
}

TEST_F(FlatComboTest, TheMouseOverTheEditPartKeepsTheComboHot) {
  combo->SetFocusBorder(true);
  MoveOver(combo, 1, 1);
  EXPECT_TRUE(combo->MouseInControl());
  MoveOver(combo, 20, H() / 2);  // on the edit part
  EXPECT_TRUE(combo->MouseInControl());
  EXPECT_EQ(Pixel(combo, 0, H() / 2), GetSysColor(COLOR_BTNSHADOW));
  MoveTo(combo->ClientToScreen(TPoint(20, H() + 30)));  // straight out of the edit part
  Pump();
  EXPECT_FALSE(combo->MouseInControl());
  EXPECT_EQ(Pixel(combo, 0, H() / 2), kParent);
}

// The button's edge: raised or etched, the same whether hot or not, and no own button for the
// simple style or right to left.
TEST_F(FlatComboTest, ButtonEdgeRaisedEtchedAndWhereThereIsNone) {
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), light);
  EXPECT_EQ(Pixel(combo, W() - 2, H() / 2), dark);
  EXPECT_EQ(Pixel(combo, EdgeX() + 4, H() - 1), dark);
  MoveOver(combo, W() - 5, H() / 2);
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), light) << "hot";
  combo->SetEtched(true);
  Pump();
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), shadow);
  // The grid's combo editor: a 16-pixel etched button.
  combo->SetButtonWidth(16);
  Pump();
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), shadow);
  EXPECT_EQ(EdgeX(), W() - 18);

  combo->SetBiDiMode(bdRightToLeft);
  combo->Invalidate();
  Pump();
  EXPECT_NE(Pixel(combo, EdgeX(), H() / 2), shadow);
  EXPECT_EQ(Pixel(combo, 0, H() / 2), kParent);
  EXPECT_EQ(Pixel(combo, 1, H() / 2), kParent);

  auto* simple = Make<TASGComboBox>(20, 120, 150);
  simple->SetStyle(csSimple);
  simple->SetEtched(true);
  Pump();
  int sw = simple->Width();
  EXPECT_NE(Pixel(simple, sw - simple->GetButtonWidth() - 2, 8), shadow);
  EXPECT_EQ(Pixel(simple, 0, 8), kParent);
  EXPECT_EQ(Pixel(simple, 1, 8), kParent);
}

TEST_F(FlatComboTest, ThemedButtonNormalPressedWhileAMouseButtonIsHeldAndClassicWithoutThePainter) {
  combo->SetIsWinXP(true);
  combo->Invalidate();
  Pump();
  const COLORREF window = ColorToRGB(clWindow);
  int cx = W() - combo->GetButtonWidth() + 2;  // inside the themed button, left of its arrow
  EXPECT_EQ(Pixel(combo, cx, 3), GetSysColor(COLOR_BTNFACE));
  // No raised edge, and the inner ring is left to the theme (the control's colour).
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), window);
  EXPECT_EQ(Pixel(combo, 0, H() / 2), kParent);
  EXPECT_EQ(Pixel(combo, 1, H() / 2), window);

  // The right button held anywhere: the button repaints pressed.
  POINT away = form->ClientToScreen(TPoint(300, 250));
  MoveTo(away);
  winsys::MouseButtonEvent(winsys::MouseButton::Right, true, away);
  Pump();
  combo->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(combo, cx, 3), RGB(204, 228, 247));
  winsys::MouseButtonEvent(winsys::MouseButton::Right, false, away);
  Pump();
  combo->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(combo, cx, 3), GetSysColor(COLOR_BTNFACE));

  // The painter switched off: the classic look, never nothing.
  SetThemeActive(false);
  combo->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(Pixel(combo, 1, H() / 2), kParent);
}

// Disabling shows the parent's colour; enabling brings back the control's own colour and
// ParentColor, whatever they were.
TEST_F(FlatComboTest, DisabledLookRestoresColourAndParentColor) {
  struct Case {
    const char* name;
    bool parentColor;
    TColor color;
    TColor setWhileDisabled;  // clNone: nothing
    TColor expectColor;
  } cases[] = {
      {"own colour", false, clYellow, clNone, clYellow},
      {"parent's colour", true, clNone, clNone, static_cast<TColor>(kParent)},
      {"colour set while disabled", false, clYellow, clAqua, clAqua},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.parentColor) combo->SetParentColor(true);
    else combo->SetColor(c.color);
    combo->SetEnabled(false);
    Pump();
    EXPECT_TRUE(combo->GetParentColor());
    EXPECT_EQ(ColorToRGB(combo->GetColor()), kParent);
    EXPECT_EQ(Pixel(combo, 2, H() / 2), kParent);
    EXPECT_EQ(Pixel(combo->EditControl(), 1, 1), kParent);
    EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), GetSysColor(COLOR_3DLIGHT));  // the edge stays
    if (c.setWhileDisabled != clNone) combo->SetColor(c.setWhileDisabled);
    combo->SetEnabled(true);
    Pump();
    EXPECT_EQ(combo->GetColor(), c.expectColor);
    EXPECT_EQ(combo->GetParentColor(), c.parentColor);
    EXPECT_EQ(Pixel(combo, 2, H() / 2), ColorToRGB(c.expectColor));
    // The edit part shows the combo's colour too.
    EXPECT_EQ(Pixel(combo->EditControl(), 1, 1), ColorToRGB(c.expectColor));
  }
}

TEST_F(FlatComboTest, AutoFocusTakesTheFocusWhenTheMouseComes) {
  auto* other = Make<TEdit>(20, 100);
  other->SetFocus();
  Pump();
  MoveOver(combo, 5, 5);
  EXPECT_FALSE(combo->Focused());
  MoveTo(POINT(5, 5));
  Pump();
  combo->SetAutoFocus(true);
  MoveOver(combo, 5, 5);
  EXPECT_TRUE(combo->Focused());
}

TEST_F(FlatComboTest, TheTextEndsBeforeTheButton) {
  combo->SetText("a long text that runs into the button for sure");
  Pump();
  EXPECT_LE(combo->EditControl()->Left() + combo->EditControl()->Width(), W() - combo->GetButtonWidth() - 4);
  combo->SetButtonWidth(32);
  EXPECT_LE(combo->EditControl()->Left() + combo->EditControl()->Width(), W() - 32 - 4);
  // The button's face is never covered by the text.
  EXPECT_EQ(Pixel(combo, EdgeX(), H() / 2), GetSysColor(COLOR_3DLIGHT));
}

}  // namespace

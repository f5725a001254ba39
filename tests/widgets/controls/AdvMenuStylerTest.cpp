// The menu styler and its property sets: defaults, indexed accessors, what each setter asks of the
// menu, assignment, the background picture and its position.
#include <functional>

#include "AdvMenusFixture.h"
#include "widgets/controls/AdvMenuUtil.h"

namespace {

using namespace advmenus;

// The styler has no owner and is linked to no menu, so every value read here is what construction
// alone gives. TColor holds blue in the high byte: 0x7C7C94 is red 0x94, green 0x7C and blue 0x7C.
TEST(AdvMenuStyler, DefaultsOfANewStyler) {
  TAdvMenuStyler s(nullptr);
  EXPECT_EQ(s.GetMenuBorderColor(), TColor(0x7C7C94));
  // AdvMenuPaintTest works out its icon cell, caption start and separator from this 24 and from
  // the separator margin of 2 below, so changing either default moves the rectangles expected
  // there.
  EXPECT_EQ(s.GetIconBar()->GetSize(), 24);
  EXPECT_FALSE(s.GetSideBar()->GetVisible());
  EXPECT_EQ(s.GetAntiAlias(), aaNone);
  EXPECT_EQ(s.GetSeparator()->GetMargin(), 2);
  EXPECT_EQ(s.GetSeparator()->GetColor(), TColor(0x8F6D6E));
  EXPECT_EQ(s.GetSeparator()->GetGradientDirection(), gdHorizontal);
  EXPECT_EQ(s.GetSideBar()->GetSplitterColorTo(), clNone);
  EXPECT_EQ(s.GetSideBar()->GetBorderColor(), TColor(0xA19D9D));
  EXPECT_EQ(s.GetSideBar()->GetFont()->GetName(), "Tahoma");
  EXPECT_EQ(s.GetSideBar()->GetCaptionOffset(), 6);
  EXPECT_EQ(s.GetBackground()->GetColor(), TColor(0xFFFAFD));
  EXPECT_EQ(s.GetBackground()->GetPosition(), bpCenter);
  EXPECT_EQ(s.GetIconBar()->GetColorTo(), TColor(0xBBA0A1));
  EXPECT_EQ(s.GetIconBar()->GetGradientDirection(), gdHorizontal);
  EXPECT_EQ(s.GetSelectedItem()->GetColor(), TColor(0xC2EEFF));
  EXPECT_EQ(s.GetSelectedItem()->GetCheckColor(0), TColor(0x3E80FE));
  EXPECT_EQ(s.GetSelectedItem()->GetFont()->GetColor(), clWindowText);
  EXPECT_EQ(s.GetRootItem()->GetColorTo(), TColor(0xF7F2F2));
  EXPECT_EQ(s.GetRootItem()->GetHoverColor(1), TColor(0x9DD8FF));
  EXPECT_EQ(s.GetRootItem()->GetSelectedColor(0), TColor(0xF2E8E8));
  EXPECT_EQ(s.GetButtonAppearance()->GetHoverBorderColor(), TColor(0x6A240A));
  EXPECT_EQ(s.GetButtonAppearance()->GetCaptionFont()->GetName(), "Segoe UI");
  // The notes font is the menu font two points smaller, grey, but legible: no smaller than 7 points.
  EXPECT_EQ(s.GetNotesFont()->GetSize(), std::max(s.GetFont()->GetSize() - 2, 7));
  EXPECT_EQ(s.GetSelectedItem()->GetNotesFont()->GetSize(), s.GetNotesFont()->GetSize());
  EXPECT_EQ(s.GetNotesFont()->GetColor(), TColor(0x808080));
  // The glyphs come from the program's resources: a 4 x 7 arrow, a 16 x 16 check and radio dot.
  EXPECT_EQ(s.GetGlyphs()->GetSubMenu()->GetWidth(), 4);
  EXPECT_EQ(s.GetGlyphs()->GetSubMenu()->GetHeight(), 7);
  EXPECT_EQ(s.GetGlyphs()->GetCheck()->GetWidth(), 16);
  EXPECT_TRUE(s.GetGlyphs()->GetRadio()->GetTransparent());
  // Pixel (7, 7) lies inside the black dot and (5, 5) outside it, so the pair checks the drawn
  // shape and not just that a bitmap was loaded.
  EXPECT_EQ(ColorToRGB(s.GetGlyphs()->GetRadio()->Canvas()->Pixels(7, 7)), ColorToRGB(clBlack));
  EXPECT_EQ(ColorToRGB(s.GetGlyphs()->GetRadio()->Canvas()->Pixels(5, 5)), ColorToRGB(clWhite));
}

// Each row makes one call with an index its accessor must refuse, either negative or too high. The
// calls hold the styler by reference and all run while it is alive.
TEST(AdvMenuStyler, IndexedColoursRefuseOtherIndexes) {
  TAdvMenuStyler s(nullptr);
  struct Case {
    const char* what;
    std::function<void()> call;
    // Repeats the number passed inside the call, because the exception's message has to name that
    // very index.
    int index;
  } cases[] = {
      {"gradient get", [&] { s.GetIconBar()->GetGradientColor(2); }, 2},
      {"gradient set", [&] { s.GetSeparator()->SetGradientColor(-1, clRed); }, -1},
      {"icon check", [&] { s.GetIconBar()->GetCheckColor(2); }, 2},
      {"icon radio", [&] { s.GetIconBar()->SetRadioColor(5, clRed); }, 5},
      {"selected check", [&] { s.GetSelectedItem()->GetCheckColor(3); }, 3},
      {"selected radio", [&] { s.GetSelectedItem()->GetRadioColor(-2); }, -2},
      {"root hover", [&] { s.GetRootItem()->GetHoverColor(4); }, 4},
      {"root selected", [&] { s.GetRootItem()->SetSelectedColor(4, clRed); }, 4},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only when the call did not throw. An exception of another type is not caught here
      // and ends the test at that row.
      ADD_FAILURE() << c.what;
    } catch (const EInvalidPropertyIndex& e) {
      EXPECT_EQ(e.Message(), Format("Invalid property index %d.", {c.index})) << c.what;
    }
  }
  // The last valid index of the root item is the hover mirror's end colour; nothing was stored.
  s.GetRootItem()->SetHoverColor(3, clLime);
  EXPECT_EQ(s.GetRootItem()->GetHoverColor(3), clLime);
  // The index and the named property must reach the same stored colour: index 3 was set, and the
  // mirror's end colour reads back lime.
  EXPECT_EQ(s.GetRootItem()->GetHoverColorMirrorTo(), clLime);
  // The refused SetSelectedColor(4, clRed) must not have spilled into a neighbouring colour, so
  // index 0 still holds its default.
  EXPECT_EQ(s.GetRootItem()->GetSelectedColor(0), TColor(0xF2E8E8));
}

// A main menu that counts how often it is rebuilt: the re-measuring refresh.
class TCountingMenu : public TAdvMainMenu {
 public:
  using TAdvMainMenu::TAdvMainMenu;
  // Counts first and then calls the inherited method, so the menu is still really rebuilt and the
  // cases run against normal behaviour.
  void RebuildItems() override {
    ++rebuilt;
    TAdvMainMenu::RebuildItems();
  }
  // Only ever grows here; the test sets it back to 0 before each thing it measures.
  int rebuilt = 0;
};

// A second main menu is made beside the fixture's own one. All rows work on the same internal
// styler in order, so what one row sets is still set for the rows after it.
TEST_F(AdvMenuTest, SettersMeasureAgainOnlyWhereSizesChange) {
  auto* counting = new TCountingMenu(form);
  TCustomAdvMenuStyler* s = counting->GetCurrentMenuStyler();
  // The internal styler is linked to its menu from the start.
  ASSERT_EQ(s->GetMenu(), counting);
  ASSERT_EQ(s->GetIconBar()->GetMenu(), counting);
  // The font and the bitmap are declared outside the table because its closures capture them by
  // reference and run later, in the loop.
  TFont font;
  font.SetName("Arial");
  TBitmap glyph;
  glyph.SetSize(5, 5);
  struct Case {
    const char* what;
    std::function<void()> set;
    // Whether the setter must lead to RebuildItems. The colours of the root item count as
    // re-measuring, unlike those of the selected item and the icon bar. Handing the side bar to
    // its own setter also rebuilds, while doing the same with the separator does not.
    bool remeasure;
  } cases[] = {
      {"gradient colour", [&] { s->GetBackground()->SetColor(clRed); }, false},
      {"icon bar check colour", [&] { s->GetIconBar()->SetCheckColor(0, clRed); }, false},
      {"icon bar size", [&] { s->GetIconBar()->SetSize(30); }, true},
      {"selected font", [&] { s->GetSelectedItem()->SetFont(&font); }, true},
      {"selected system font", [&] { s->GetSelectedItem()->SetUseSystemFont(false); }, true},
      {"selected radio colour", [&] { s->GetSelectedItem()->SetRadioColor(1, clRed); }, false},
      {"root font", [&] { s->GetRootItem()->SetFont(&font); }, true},
      {"root hover colour", [&] { s->GetRootItem()->SetHoverColor(0, clRed); }, true},
      {"glyph", [&] { s->GetGlyphs()->SetCheck(&glyph); }, false},
      {"side bar caption font", [&] { s->GetSideBar()->SetFont(&font); }, true},
      {"side bar background", [&] { s->GetSideBar()->SetBackground(s->GetBackground()); }, true},
      {"styler font", [&] { s->SetFont(&font); }, true},
      {"styler anti-alias", [&] { s->SetAntiAlias(aaAntiAlias); }, true},
      {"styler separator", [&] { s->SetSeparator(s->GetSeparator()); }, false},
      {"styler side bar", [&] { s->SetSideBar(s->GetSideBar()); }, true},
      {"plain field", [&] { s->SetMenuBorderColor(clRed); }, false},
      {"button appearance", [&] { s->SetTButtonAppearance(s->GetButtonAppearance()); }, false},
  };
  for (const Case& c : cases) {
    counting->rebuilt = 0;
    c.set();
    // Compares only whether a rebuild happened, not how many, so a setter may rebuild more than
    // once and still pass.
    EXPECT_EQ(counting->rebuilt > 0, c.remeasure) << c.what;
  }
  // The side bar's visibility measures again only for a main menu that has its window.
  counting->rebuilt = 0;
  // At this point the form still shows the fixture's menu and the counting one has no window, so
  // turning the side bar on must not rebuild anything.
  s->GetSideBar()->SetVisible(true);
  EXPECT_EQ(counting->rebuilt, 0);
  // Puts the counting menu on the form in place of the fixture's. The side bar is then switched
  // off rather than on, because it is already visible and only a different value is a change.
  form->SetMenu(counting);
  Pump();
  s->GetSideBar()->SetVisible(false);
  EXPECT_GT(counting->rebuilt, 0);
}

// Traces one counter through the setters. Setting the present hover colour adds nothing; the new
// hover colour, the gradient direction, the glyph position and the caption font add one each,
// which makes 4.
TEST(AdvMenuStyler, ButtonAppearanceNotifiesOnChangesOnly) {
  TAdvMenuStyler s(nullptr);
  advmenus::TButtonAppearance* b = s.GetButtonAppearance();
  int changes = 0;
  b->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, b);
    ++changes;
  };
  b->SetHoverColor(b->GetHoverColor());
  b->SetHoverColor(clRed);
  b->SetGradientDirection(gdHorizontal);
  b->SetGlyphPosition(gpRight);
  TFont f;
  b->SetCaptionFont(&f);
  EXPECT_EQ(changes, 4);
  // The system font has to be off while the name becomes Arial; turning it on again must then
  // bring Segoe UI back. None of these three steps may raise OnChange, so the count stays at 4.
  b->SetUseSystemFont(false);
  b->GetCaptionFont()->SetName("Arial");
  b->SetUseSystemFont(true);
  EXPECT_EQ(b->GetCaptionFont()->GetName(), "Segoe UI");
  EXPECT_EQ(changes, 4);
  advmenus::TButtonAppearance copy;
  // The copy's handler adds to the same counter, so an unchanged 4 shows that Assign notifies
  // neither the source nor the target.
  copy.OnChange = [&](TObject*) { ++changes; };
  copy.Assign(b);
  EXPECT_EQ(copy.GetHoverColor(), clRed);
  EXPECT_EQ(changes, 4);
}

// Assign is a full copy: the values a set's own class adds, the colour pair it inherits, its fonts
// and pictures; the styler's own values come along with the sets.
TEST(AdvMenuStyler, AssignCopiesEveryValue) {
  // Values are set on one styler, copied in a single Assign and read from the other. They have to
  // differ from the defaults to prove anything: the icon bar's size goes from 24 to 20 and its
  // direction from horizontal to vertical.
  TAdvMenuStyler a(nullptr), b(nullptr);
  a.GetSelectedItem()->SetColor(clMaroon);
  a.GetSelectedItem()->SetColorMirror(clRed);
  a.GetSelectedItem()->SetCheckColor(0, clLime);
  a.GetSelectedItem()->SetCheckBorder(clOlive);
  a.GetSelectedItem()->GetNotesFont()->SetName("Courier New");
  TBitmap check;
  // The default check glyph is 16 pixels wide, so a width of 9 in the target can only come from
  // this bitmap.
  check.SetSize(9, 9);
  a.GetGlyphs()->SetCheck(&check);
  a.SetMenuBorderColor(clBlue);
  a.GetNotesFont()->SetName("Arial");
  a.SetAntiAlias(aaClearType);
  a.GetButtonAppearance()->SetHoverColor(clYellow);
  a.GetSideBar()->SetSplitterColor(clRed);
  a.GetSideBar()->SetVisibleIn(viAnyLevel);
  a.GetSideBar()->SetSize(40);
  a.GetSideBar()->SetCaption("abc");
  a.GetSideBar()->GetBackground()->SetMarginX(3);
  a.GetIconBar()->SetColor(clRed);
  a.GetIconBar()->SetGradientDirection(gdVertical);
  a.GetIconBar()->SetSize(20);
  // Index 3 is the last hover colour, so a copy that stopped short of the end of the array would
  // show here.
  a.GetRootItem()->SetHoverColor(3, clNavy);
  a.GetRootItem()->SetColorTo(clTeal);
  a.GetBackground()->SetMarginY(5);
  a.GetBackground()->SetGradientDirection(gdHorizontal);
  b.Assign(&a);
  EXPECT_EQ(b.GetSelectedItem()->GetColor(), clMaroon);
  EXPECT_EQ(b.GetSelectedItem()->GetColorMirror(), clRed);
  EXPECT_EQ(b.GetSelectedItem()->GetCheckColor(0), clLime);
  EXPECT_EQ(b.GetSelectedItem()->GetCheckBorder(), clOlive);
  EXPECT_EQ(b.GetSelectedItem()->GetNotesFont()->GetName(), "Courier New");
  EXPECT_EQ(b.GetGlyphs()->GetCheck()->GetWidth(), 9);
  EXPECT_EQ(b.GetMenuBorderColor(), clBlue);
  EXPECT_EQ(b.GetNotesFont()->GetName(), "Arial");
  EXPECT_EQ(b.GetAntiAlias(), aaClearType);
  EXPECT_EQ(b.GetButtonAppearance()->GetHoverColor(), clYellow);
  EXPECT_EQ(b.GetSideBar()->GetSplitterColor(), clRed);
  EXPECT_EQ(b.GetSideBar()->GetVisibleIn(), viAnyLevel);
  EXPECT_EQ(b.GetSideBar()->GetSize(), 40);
  EXPECT_EQ(b.GetSideBar()->GetCaption(), "abc");
  EXPECT_EQ(b.GetSideBar()->GetBackground()->GetMarginX(), 3);
  EXPECT_EQ(b.GetIconBar()->GetColor(), clRed);
  EXPECT_EQ(b.GetIconBar()->GetGradientDirection(), gdVertical);
  EXPECT_EQ(b.GetIconBar()->GetSize(), 20);
  EXPECT_EQ(b.GetRootItem()->GetHoverColor(3), clNavy);
  EXPECT_EQ(b.GetRootItem()->GetColorTo(), clTeal);
  EXPECT_EQ(b.GetBackground()->GetMarginY(), 5);
  EXPECT_EQ(b.GetBackground()->GetGradientDirection(), gdHorizontal);
  // The copy is a copy: changing the source afterwards leaves it alone.
  a.GetNotesFont()->SetName("Tahoma");
  EXPECT_EQ(b.GetNotesFont()->GetName(), "Arial");
  // A popup menu's internal styler is not a published styler: assigning from it is refused.
  TCustomAdvMenuStyler plain(nullptr);
  // Only the base class is offered as a source here, and the published styler must raise
  // EConvertError instead of copying a part of it.
  EXPECT_THROW(b.Assign(&plain), EConvertError);
  // A set of another kind gives its colour pair; a thing of no kind is refused.
  TRootItem root;
  // A plain gradient bar has no hover colours. The root item takes its colour and keeps its own
  // default for hover index 0.
  TGradientBar bar;
  bar.SetColor(clRed);
  root.Assign(&bar);
  EXPECT_EQ(root.GetColor(), clRed);
  EXPECT_EQ(root.GetHoverColor(0), TColor(0xCFF6FF));
  TIconBar icons;
  TSelectedItem selected;
  selected.SetRadioBorder(clFuchsia);
  icons.Assign(&selected);
  EXPECT_EQ(icons.GetRadioBorder(), clFuchsia);
  // The icon bar receives both parts from the selected item: the radio border set above and the
  // gradient colour, which is the selected item's default 0xC2EEFF.
  EXPECT_EQ(icons.GetColor(), TColor(0xC2EEFF));
  TBarCaption caption;
  EXPECT_THROW(root.Assign(&caption), EConvertError);
}

TEST(AdvMenuStyler, TheBackgroundPictureAndWhereItGoes) {
  TBackground back;
  // HasImage is asked before anything reads the picture, because GetImage makes an empty one where
  // there is none.
  EXPECT_FALSE(back.HasImage());
  TPicture pic;
  pic.Bitmap()->SetSize(20, 10);
  back.SetImage(&pic);
  ASSERT_TRUE(back.HasImage());
  // Reading the picture makes a bitmap transparent.
  EXPECT_TRUE(back.GetImage()->GetGraphic()->Transparent());
  const TRect r(10, 10, 110, 60);
  struct Case {
    TBackgroundPosition pos;
    // Expected top left corner of the 20 x 10 picture in a rectangle 100 wide and 50 high. For
    // bottom right, x is 10 + 100 + 3 - 20 = 93 and y is 10 + 50 + 4 - 10 = 54. For the centre, x
    // is 10 + (100 - 20) / 2 + 3 = 53. Tiled, stretched and XY give the rectangle's own corner,
    // without the offsets.
    TPoint at;
  } cases[] = {
      {bpTopLeft, {10 + 3, 10 + 4}},        {bpTopRight, {10 + 100 + 3 - 20, 10 + 4}},
      {bpBottomLeft, {10 + 3, 10 + 50 + 4 - 10}}, {bpBottomRight, {93, 54}},
      {bpTopCenter, {10 + 40 + 3, 14}},      {bpBottomCenter, {53, 54}},
      {bpCenter, {53, 10 + 20 + 4}},         {bpTiled, {10, 10}},
      {bpStretched, {10, 10}},               {bpXY, {10, 10}},
  };
  // The two offsets differ, so mixing up x and y would show.
  back.SetOffsetX(3);
  back.SetOffsetY(4);
  for (const Case& c : cases) {
    back.SetPosition(c.pos);
    EXPECT_EQ(back.CalcPicturePosition(r), c.at) << int(c.pos);
  }
  // An empty picture frees the picture; reading Image gives a new empty one.
  TPicture empty;
  back.SetImage(&empty);
  EXPECT_FALSE(back.HasImage());
  // Without a picture the result is the rectangle's corner. The position is still bpXY, left over
  // from the last case.
  EXPECT_EQ(back.CalcPicturePosition(r), TPoint(10, 10));
  ASSERT_NE(back.GetImage(), nullptr);
  EXPECT_EQ(back.GetImage()->GetGraphic(), nullptr);
}

TEST(AdvMenuUtil, RectanglesColoursAndFonts) {
  TRect r(0, 0, 10, 10);
  CenterRect(r, 4, 4);
  EXPECT_EQ(r, TRect(3, 3, 7, 7));
  r = TRect(0, 0, 10, 10);
  // An odd remainder is halved downwards: (10 - 5) / 2 gives 2, which leaves 2 pixels before the
  // inner rectangle and 3 after it.
  CenterRect(r, 5, 5);
  EXPECT_EQ(r, TRect(2, 2, 7, 7));
  EXPECT_EQ(CenterPoint(TRect(0, 0, 5, 5)), TPoint(2, 2));
  // Containment is strict: a rectangle is not inside one equal to it, and needs space on each side
  // as in the next check.
  EXPECT_FALSE(RectInRect(TRect(0, 0, 5, 5), TRect(0, 0, 5, 5)));
  EXPECT_TRUE(RectInRect(TRect(1, 1, 4, 4), TRect(0, 0, 5, 5)));
  // The result is in COLORREF order, red lowest: 10 is 0x0A, 36 is 0x24 and 106 is 0x6A.
  EXPECT_EQ(advmenus::RGB(10, 36, 106, 0), 0x6A240Au);
  EXPECT_EQ(BitmapRect(nullptr), TRect());
  // A scan line stores blue first while TColor stores red lowest, so the outer bytes change
  // places: blue 0x11, green 0x22 and red 0x33 become 0x00332211. The 24-bit form writes the same
  // order as three separate bytes.
  EXPECT_EQ(ColorTo32bitScanLineElement(TColor(0x00112233)), 0x00332211u);
  Byte scan[3];
  ColorTo24bitScanLineElement(TColor(0x00112233), scan);
  EXPECT_EQ(scan[0], 0x11);
  EXPECT_EQ(scan[2], 0x33);
  EXPECT_EQ(ColorToRGBVal(clBlack).Red, 0);
  TFont f;
  f.SetName("DejaVu Sans");
  f.SetHeight(-14);
  f.SetStyle(TFontStyles{fsBold});
  // The angle is given in degrees, while LOGFONT counts tenths of a degree, hence 900 below. Bold
  // becomes weight 700, and the negative height passes through unchanged.
  HFONT h = CreateRotatedFont(&f, 90);
  LOGFONT lf{};
  // Stops the test if the handle is not a font, since the fields checked below would then hold
  // only the zeros they started with.
  ASSERT_NE(GetObject(h, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfHeight, -14);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
  // The function hands back a new GDI font that the caller owns and must delete.
  DeleteObject(h);
}

}  // namespace

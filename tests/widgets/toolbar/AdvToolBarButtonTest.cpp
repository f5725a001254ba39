// Toolbar buttons: states and groups from synthetic input, drop-down presses, faces per state,
// sizes and glyph placement.
#include <functional>
#include <string>
#include <vector>

#include "ToolBarFixture.h"
#include "platform/forms/MenuEngine.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

using namespace advtoolbar;

namespace {

// Each test starts from a shown form with one toolbar whose styler gives every state its own plain
// colour: red for hot, blue for down, lime for checked, kBack behind. The matching "To" colours
// are clNone, so a test can compare one sampled pixel with one exact colour. The mouse helpers
// build on each other: ClickOn is Press and Release, and Press begins with MoveTo.
class ButtonTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm();
    form->Show();
    bar = NewToolBar(form, 10, 10);
    styler = new TCustomAdvToolBarStyler(form);
    styler->GetColor()->SetColor(kBack);
    styler->GetColor()->SetColorTo(clNone);
    TButtonAppearance* a = styler->GetButtonAppearance();
    a->SetColorHot(clRed);
    a->SetColorDown(clBlue);
    a->SetColorChecked(clLime);
    a->SetColorHotTo(clNone);
    a->SetColorDownTo(clNone);
    a->SetColorCheckedTo(clNone);
    bar->SetToolBarStyler(styler);
  }
  // The form owns the button and the bar is its parent. Automatic sizing goes off before the
  // bounds are set, so the 30 x 22 size holds. Tests must not count on the position 1000, 1000:
  // they read Left() and Top() once the button is on the bar.
  TAdvToolBarButton* NewButton(const AnsiString& caption = "", int group = 0) {
    auto* b = new TAdvToolBarButton(form);
    b->SetText(caption);
    b->SetGroupIndex(group);
    b->SetAutoSize(false);
    b->SetBounds(1000, 1000, 30, 22);
    b->SetParent(bar);
    return b;
  }
  // The point is in the control's own coordinates and may lie outside it: x = 200 on a 30-pixel
  // button is how tests take the mouse off it.
  void MoveTo(TControl* c, int x, int y) {
    winsys::MouseMove(c->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  // The mouse goes to the point first, so the button is already under it when the left button goes
  // down. It stays down until Release, which lets a test move away in between.
  void Press(TControl* c, int x, int y) {
    MoveTo(c, x, y);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, c->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  void Release(TControl* c, int x, int y) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, c->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  void ClickOn(TControl* c) {
    Press(c, c->Width() / 2, c->Height() / 2);
    Release(c, c->Width() / 2, c->Height() / 2);
  }
  // Only the column is centred; the row is 2 pixels below the top edge, so the sample is of the
  // face near its top. For a 30-pixel button it is the pixel at Left() + 15, Top() + 2. It is read
  // from the bar, hence the button's offset.
  COLORREF Centre(TControl* b) { return Pixel(bar, b->Left() + b->Width() / 2, b->Top() + 2); }

  static constexpr TColor kBack = TColor(0xE0F0F0);
  TForm* form = nullptr;
  TAdvToolBar* bar = nullptr;
  TCustomAdvToolBarStyler* styler = nullptr;
};

}  // namespace

TEST_F(ButtonTest, ClicksGroupsAndChecksFollowTheirRules) {
  TAdvToolBarButton* plain = NewButton("P");
  int clicks = 0;
  plain->OnClick = [&](TObject*) { ++clicks; };
  ClickOn(plain);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(plain->GetDown()) << "a plain button without a group is never down";
  plain->SetDown(true);
  EXPECT_FALSE(plain->GetDown());
  // The press lands inside the 30-pixel button and the release at x = 200 outside it, so the count
  // must stay at the 1 left by the first click.
  Press(plain, 5, 5);
  MoveTo(plain, 200, 5);
  Release(plain, 200, 5);
  EXPECT_EQ(clicks, 1) << "released outside: no click";

  TAdvToolBarButton* check = NewButton("C");
  check->SetStyle(tasCheck);
  ClickOn(check);
  EXPECT_TRUE(check->GetDown());
  ClickOn(check);
  EXPECT_FALSE(check->GetDown());
  check->SetDropDownButton(true);
  EXPECT_FALSE(check->GetDropDownButton()) << "a check button cannot drop down";

  TAdvToolBarButton* g1 = NewButton("1", 1);
  TAdvToolBarButton* g2 = NewButton("2", 1);
  TAdvToolBarButton* g3 = NewButton("3", 1);
  ClickOn(g2);
  EXPECT_TRUE(g2->GetDown());
  ClickOn(g1);
  EXPECT_TRUE(g1->GetDown());
  EXPECT_FALSE(g2->GetDown()) << "the group excludes";
  // GetDown and State are checked separately: a member put up by its group must also return to the
  // up state, not just lose its Down.
  EXPECT_EQ(g2->State(), absUp);
  ClickOn(g1);
  EXPECT_TRUE(g1->GetDown()) << "a latched member stays without AllowAllUp";
  // Set on one member and read from another that was never touched. With it on, the click on the
  // latched g1 that did nothing before now releases it, leaving the whole group up.
  g1->SetAllowAllUp(true);
  EXPECT_TRUE(g3->GetAllowAllUp()) << "AllowAllUp is shared through the group";
  ClickOn(g1);
  EXPECT_FALSE(g1->GetDown());
  // g3 is up at this point. The press alone must not latch it: only a release inside does, so Down
  // is still false after the release at x = 200.
  Press(g3, 5, 5);
  MoveTo(g3, 200, 5);
  Release(g3, 200, 5);
  EXPECT_FALSE(g3->GetDown()) << "pressed and released outside keeps its Down";
}

TEST_F(ButtonTest, DropDownSectionDropsInsteadOfClicking) {
  TAdvToolBarButton* b = NewButton("Menu");
  b->SetDropDownButton(true);
  // With 40 pixels of width, x = 35 falls in the drop-down section at the right end and x = 10 in
  // the main part. A drop-down adds 12 pixels to an automatically sized button (27 against 15),
  // which would put the section at 28 to 39.
  b->SetBounds(b->Left(), b->Top(), 40, 22);
  int clicks = 0, drops = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->OnDropDown = [&](TObject*) { ++drops; };
  Press(b, 35, 10);
  Release(b, 35, 10);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 0);
  Press(b, 10, 10);
  Release(b, 10, 10);
  EXPECT_EQ(clicks, 1) << "the main part of a split button clicks";
  // The same x = 10 that clicked a moment ago now drops: drops goes from 1 to 2 while clicks stays
  // at 1.
  b->SetDropDownSplit(false);
  Press(b, 10, 10);
  Release(b, 10, 10);
  EXPECT_EQ(drops, 2) << "without a split every press drops";
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, FacesFollowTheState) {
  // Group 1 lets a click latch this button; the other one, in no group, only gives the mouse
  // somewhere else to go.
  TAdvToolBarButton* b = NewButton("", 1);
  TAdvToolBarButton* other = NewButton("", 0);
  Pump();
  EXPECT_EQ(Centre(b), ColorToRGB(kBack)) << "transparent in the normal state";
  MoveTo(b, 5, 5);
  EXPECT_TRUE(b->GetHot());
  EXPECT_EQ(Centre(b), ColorToRGB(clRed)) << "hot";
  Press(b, 5, 5);
  EXPECT_EQ(Centre(b), ColorToRGB(clBlue)) << "pressed";
  Release(b, 5, 5);
  // The mouse has to leave before the checked colour is read, so that lime is seen on a latched
  // button that is no longer hot.
  MoveTo(other, 5, 5);
  EXPECT_FALSE(b->GetHot());
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(Centre(b), ColorToRGB(clLime)) << "latched: checked";
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(b->State(), absDisabled);
  EXPECT_EQ(Centre(b), ColorToRGB(kBack)) << "disabled and transparent";
  // While the button was transparent, its disabled face was the bar's background. Its own colour
  // can show only after this is turned off.
  b->SetTransparent(false);
  b->GetAppearance()->SetColor(clYellow);
  b->GetAppearance()->SetColorTo(clNone);
  Pump();
  EXPECT_EQ(Centre(b), ColorToRGB(clYellow)) << "an opaque disabled button in its own colours";
}

TEST_F(ButtonTest, AutoSizeAndGlyphPlacement) {
  // Made by hand because NewButton turns automatic sizing off. Here it stays on, so the 50 x 50
  // given next is replaced by the computed size as soon as the button is on the bar.
  auto* b = new TAdvToolBarButton(form);
  b->SetBounds(1000, 1000, 50, 50);
  b->SetParent(bar);
  EXPECT_EQ(b->Width(), 15) << "no glyph, no caption";
  EXPECT_EQ(b->Height(), bar->Height() - 4);
  b->SetDropDownButton(true);
  EXPECT_EQ(b->Width(), 27);
  b->SetDropDownButton(false);

  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  // The bottom-left pixel decides which colour is transparent. Left red, it would make the whole
  // red square transparent and no red pixel could be found later.
  glyph.Canvas()->SetPixels(0, 15, clWhite);  // the transparent colour
  b->SetGlyph(&glyph);
  EXPECT_EQ(b->Width(), 16 + 8);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The disabled glyph must be grey and of middling brightness: red equals green and lies from
      // 96 to 223 for all 256 pixels, the white corner included. ASSERT stops at the first bad
      // pixel instead of reporting each one.
      COLORREF p = ColorToRGB(b->GetGlyphDisabled()->Canvas()->GetPixels(x, y));
      ASSERT_EQ(GetRValue(p), GetGValue(p));
      ASSERT_GE(GetRValue(p), 96);
      ASSERT_LE(GetRValue(p), 223);
    }
  Pump();
  // The glyph centred: 4-pixel margin on a 24-pixel button.
  EXPECT_EQ(Pixel(bar, b->Left() + 4, b->Top() + (b->Height() - 16) / 2 + 1), ColorToRGB(clRed));
  b->SetText("Open");
  b->SetShowCaption(true);
  // Measured on the button's own canvas, so the expected size follows whatever font is in use. A
  // caption 30 pixels wide would give 16 + 4 + 30 + 8 = 58.
  const int captionWidth = b->Canvas()->TextWidth("Open");
  EXPECT_EQ(b->Width(), 16 + 4 + captionWidth + 8);
  // Glyph and caption are now stacked, so the width takes the wider of the two and the 4-pixel gap
  // moves into the height. With text 13 pixels high the content needs 16 + 13 + 4 + 8 = 41, but
  // the height never falls below the bar's less 4.
  b->SetGlyphPosition(gpTop);
  EXPECT_EQ(b->Width(), std::max(16, captionWidth) + 8);
  EXPECT_EQ(b->Height(), std::max(16 + b->Canvas()->TextHeight("gh") + 4 + 8, bar->Height() - 4));
  EXPECT_EQ(b->GetVersion(), "3.0.7.2");
}

TEST_F(ButtonTest, AGlyphWithoutCaptionStandsInTheMiddleWhereverItsPosition) {
  TAdvToolBarButton* b = NewButton();
  b->SetBounds(b->Left(), b->Top(), 30, 30);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  glyph.Canvas()->SetPixels(0, 15, clWhite);  // the transparent colour
  b->SetGlyph(&glyph);
  // All eight combinations must give the same place, (30 - 16) / 2 = 7 pixels from each edge. If
  // an absent or empty caption still took its gap, the glyph would move off the middle in the
  // direction of its position.
  for (bool shown : {false, true})  // no caption, or an empty one shown
    for (TGlyphPosition position : {gpLeft, gpTop, gpRight, gpBottom}) {
      SCOPED_TRACE(std::to_string(int(position)) + (shown ? " shown" : ""));
      b->SetShowCaption(shown);
      b->SetGlyphPosition(position);
      b->SetBounds(b->Left(), b->Top(), 30, 30);
      Pump();
      // The glyph from (7, 7) to (23, 23): its corners inside, the pixels beyond them the face's.
      EXPECT_EQ(Pixel(bar, b->Left() + 7, b->Top() + 7), ColorToRGB(clRed));
      // The last glyph pixel is 7 + 16 - 1 = 22, so (22, 22) is red and (22, 23) just below it is
      // not. The bottom-left corner is not sampled, being the transparent pixel.
      EXPECT_EQ(Pixel(bar, b->Left() + 22, b->Top() + 22), ColorToRGB(clRed));
      EXPECT_NE(Pixel(bar, b->Left() + 6, b->Top() + 7), ColorToRGB(clRed));
      EXPECT_NE(Pixel(bar, b->Left() + 22, b->Top() + 23), ColorToRGB(clRed));
    }
}

TEST_F(ButtonTest, ShadeFollowsAHotGlyph) {
  TAdvToolBarButton* b = NewButton();
  b->SetBounds(b->Left(), b->Top(), 30, 24);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clBlack);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  glyph.Canvas()->SetPixels(0, 7, clWhite);
  b->SetGlyph(&glyph);
  // Called directly, without a mouse over the button. Black glyph pixels become mid-grey in the
  // shade, while the transparent corner stays white and so can still be told from the shade.
  b->GenerateShade();
  EXPECT_EQ(ColorToRGB(b->Shade()->Canvas()->GetPixels(3, 3)), ColorToRGB(TColor(0x808080)));
  EXPECT_EQ(ColorToRGB(b->Shade()->Canvas()->GetPixels(0, 7)), ColorToRGB(clWhite));
}

// Where the glyph stands on a vertical bar for each glyph position: above, right of, below and left
// of the rotated caption.
TEST_F(ButtonTest, GlyphPlacementOnAVerticalBar) {
  auto* column = NewToolBar(form, 300, 10);
  column->SetToolBarStyler(FlatStyler(form, kBack));
  column->SetPosition(daLeft);
  TBitmap glyph;
  glyph.SetSize(8, 8);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 8, 8));
  glyph.Canvas()->SetPixels(0, 7, clWhite);
  // A 0 leaves that axis unchecked. gpTop has {1, 0}, for example: the glyph must be clearly right
  // of the centre, and its height does not matter.
  const struct {
    TGlyphPosition Position;
    int Dx, Dy;  // where a glyph pixel must be, relative to the button's centre: -1 before, 1 after
  } cases[] = {{gpLeft, 0, -1}, {gpTop, 1, 0}, {gpRight, 0, 1}, {gpBottom, -1, 0}};
  for (const auto& c : cases) {
    auto* b = new TAdvToolBarButton(form);
    b->SetText("Go");
    b->SetShowCaption(true);
    b->SetGlyph(&glyph);
    b->SetGlyphPosition(c.Position);
    b->SetAutoSize(false);
    b->SetBounds(1000, 1000, 40, 60);
    b->SetParent(column);
    Pump();
    // The red glyph: find its centre in the button.
    int sx = 0, sy = 0, n = 0;
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x)
        if (Pixel(column, b->Left() + x, b->Top() + y) == ColorToRGB(clRed)) {
          sx += x;
          sy += y;
          ++n;
        }
    // Stops the test when no red pixel was found, which also keeps the divisions by n below from
    // dividing by zero.
    ASSERT_GT(n, 0) << int(c.Position);
    const int cx = sx / n - b->Width() / 2, cy = sy / n - b->Height() / 2;
    // Multiplying by the expected sign turns a correct offset positive: cy = -15 with Dy = -1
    // gives 15. A glyph on the wrong side comes out negative, and one within 2 pixels of the
    // centre fails too.
    if (c.Dx) { EXPECT_GT(c.Dx * cx, 2) << int(c.Position) << " x " << cx; }
    if (c.Dy) { EXPECT_GT(c.Dy * cy, 2) << int(c.Position) << " y " << cy; }
    delete b;
  }
}

namespace {
// A look at the button from inside the drop-down menu's loop, which it then closes.
std::function<void()> gInsideMenu;
// The timer has no window, so it is killed by the id passed in; otherwise it would keep firing.
// The look runs while the menu is still open, and EndMenu then ends the menu's loop, which lets
// the Press that opened it return.
void LookInsideMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (gInsideMenu) gInsideMenu();
  EndMenu();
}
}  // namespace

TEST_F(ButtonTest, AMenuButtonLetsGoOfItsHotLookWhileItsDropDownIsOpen) {
  auto* menu = new TAdvPopupMenu(form);
  auto* item = new TMenuItem(menu);
  item->SetCaption("Item");
  menu->Items()->Add(item);
  TAdvToolBarButton* plain = NewButton("Plain");
  auto* menuButton = new TAdvToolBarMenuButton(form);
  menuButton->SetAutoSize(false);
  menuButton->SetBounds(1000, 1000, 40, 22);
  menuButton->SetParent(bar);
  for (TAdvCustomToolBarButton* b : {static_cast<TAdvCustomToolBarButton*>(plain), static_cast<TAdvCustomToolBarButton*>(menuButton)}) {
    b->SetDropDownButton(true);
    b->SetDropDownMenu(menu);
    b->SetBounds(b->Left(), b->Top(), 40, 22);
  }
  struct Case {
    TAdvCustomToolBarButton* Button;
    bool HotWhileOpen;
  };
  // The plain button is expected to stay hot while its menu is open, the menu button not to. Both
  // share one menu and the same size, so the class is what differs.
  for (const Case& k : {Case{plain, true}, Case{menuButton, false}}) {
    SCOPED_TRACE(k.Button->ClassName());
    MoveTo(k.Button, 35, 10);
    ASSERT_TRUE(k.Button->GetHot());
    bool open = false, hot = false;
    gInsideMenu = [&] {
      open = k.Button->MenuShowing();
      hot = k.Button->GetHot();
    };
    // The timer must be set before the press, because Press does not return until the menu is
    // closed, and it is this callback that closes it.
    SetTimer(nullptr, 0, 50, &LookInsideMenu);
    Press(k.Button, 35, 10);  // on the drop-down section: the menu loop runs until the look closes it
    Release(k.Button, 35, 10);
    EXPECT_TRUE(open);
    EXPECT_EQ(hot, k.HotWhileOpen);
    // Takes the mouse off the button before the next one is tried, so each starts without hover
    // left from the last.
    MoveTo(bar, 2, 2);
  }
  // The stored function refers to locals of the loop above. Emptying it means a late call of
  // LookInsideMenu finds nothing to run.
  gInsideMenu = nullptr;
}

// A component of the form that hears every removal notice the form passes on.
class TRemovalProbe : public TComponent {
 public:
  using TComponent::TComponent;
  std::function<void(TComponent*)> OnRemoved;

 protected:
  // The base class handles the notice first, then OnRemoved hears it. Insertions are not passed
  // on, and without a handler the probe is silent.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && OnRemoved) OnRemoved(AComponent);
  }
};

// Buttons the form owns go with a toolbar freed on its own, one after another: while one goes, the
// form's removal notice reaches those still there, which must have forgotten the half destroyed
// toolbar (its index, and the handlers it bound on glow buttons).
TEST_F(ButtonTest, ButtonsOwnedByTheFormForgetAToolBarFreedBeforeThem) {
  auto* glow = new TAdvGlowButton(form);
  glow->SetParent(bar);
  std::vector<TAdvToolBarButton*> buttons = {NewButton("A"), NewButton("B")};
  ASSERT_EQ(buttons[0]->GetAdvToolBar(), bar);
  // The bar must have bound its handler before the test starts; otherwise finding it empty later
  // would prove nothing.
  ASSERT_TRUE(static_cast<bool>(glow->OnSetButtonSize));
  auto* probe = new TRemovalProbe(form);
  int checked = 0;
  probe->OnRemoved = [&](TComponent* gone) {
    // The component that is going is taken out before the loop, so only buttons still alive are
    // asked for their toolbar and index. The same goes for glow, set to nullptr just below.
    std::erase(buttons, gone);
    if (gone == glow) glow = nullptr;
    for (TAdvToolBarButton* b : buttons) {
      EXPECT_EQ(b->GetAdvToolBar(), nullptr);
      EXPECT_EQ(b->GetIndex(), -1);
      ++checked;
    }
    if (glow) {
      EXPECT_FALSE(static_cast<bool>(glow->OnSetButtonSize));
      EXPECT_FALSE(static_cast<bool>(glow->OnInternalClick));
      ++checked;
    }
  };
  delete bar;
  bar = nullptr;
  EXPECT_TRUE(buttons.empty()) << "the buttons went with their toolbar";
  EXPECT_EQ(glow, nullptr);
  // The expectations inside the handler run only if a notice arrives while another button is left.
  // The count shows that they did run.
  EXPECT_GT(checked, 0) << "a removal notice reached a button still there";
  // A later removal notice and the form's own end leave the probe alone.
  probe->OnRemoved = nullptr;
  // The handler was emptied first because it refers to locals of this test, while the form and the
  // probe live on after the body ends.
  delete new TComponent(form);
}

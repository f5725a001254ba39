// The glow button: defaults, colour routines and presets, the state machine under synthetic input
// (pointer, keys, groups, drop-down zones, repeat clicks and the glow fade on the manual clock), the
// colour set each state paints with, the face's pixels, sizes, the key tip, Assign and actions.
#include <stdexcept>

#include "ControlsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/MenuEngine.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/OfficeDrawing.h"

namespace {

using namespace advglowbutton;
using TDrawState = TAdvCustomGlowButton::TDrawState;

class GlowButtonTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(400, 300);
    form->SetColor(clYellow);
    form->Show();
    Pump();
  }
  TAdvGlowButton* Make(const AnsiString& caption = "Записать"_a, TWinControl* parent = nullptr) {
    auto* b = new TAdvGlowButton(form);
    b->SetParent(parent ? parent : form);
    b->SetBounds(20, 20, 100, 41);
    b->SetCaption(caption);
    b->OnClick = [this](TObject*) { ++clicks; };
    Pump();
    return b;
  }
  // An image list of one blank Size x Size image.
  TImageList* OneImage(int Size) {
    auto* images = new TImageList(form);
    images->SetWidth(Size);
    images->SetHeight(Size);
    TBitmap glyph;
    glyph.SetSize(Size, Size);
    images->AddMasked(&glyph, clFuchsia);
    return images;
  }
  // Lets every fade run out.
  void Settle() { Advance(400); }
  void Away() {
    MoveTo(form, 390, 290);
    Settle();
  }
  TPopupMenu* Menu() {
    auto* m = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("Пункт"_a);
    item->OnClick = [this](TObject*) { ++menuClicks; };
    m->Items()->Add(item);
    return m;
  }
  // The menu that a press opens is closed with Esc from inside its loop.
  void CloseMenuSoon() {
    ScriptedInput::Then([] { ScriptedInput::Key(VK_ESCAPE); });
  }

  TForm* form = nullptr;
  int clicks = 0;
  int menuClicks = 0;
};

TEST_F(GlowButtonTest, AFreshButtonAndItsAppearanceHaveTheirDefaults) {
  TAdvGlowButton b(nullptr);
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 41);
  EXPECT_EQ(b.GetImageIndex(), -1);
  EXPECT_EQ(b.GetStyle(), bsButton);
  EXPECT_TRUE(b.GetRounded());
  EXPECT_TRUE(b.GetWordWrap());
  EXPECT_TRUE(b.GetShowCaption());
  EXPECT_TRUE(b.GetShowDisabled());
  EXPECT_TRUE(b.GetDropDownSplit());
  EXPECT_FALSE(b.GetTabStop());
  EXPECT_TRUE(b.GetDoubleBuffered());
  EXPECT_EQ(b.GetSpacing(), 2);
  EXPECT_EQ(b.GetMarginHorz(), 2);
  EXPECT_EQ(b.GetMarginVert(), 2);
  EXPECT_EQ(b.GetInitRepeatPause(), 400);
  EXPECT_EQ(b.GetRepeatPause(), 100);
  EXPECT_EQ(b.GetNotesFont()->GetName(), "Tahoma");
  EXPECT_EQ(b.GetNotesFont()->GetSize(), 8);
  EXPECT_EQ(b.GetAntiAlias(), aaClearType);
  EXPECT_EQ(b.GetButtonSizeState(), bsLarge);
  EXPECT_EQ(b.GetCommandID(), -1);
  b.SetVersion("9.9.9.9");
  EXPECT_EQ(b.GetVersion(), "1.8.1.2");

  const TGlowButtonAppearance* a = b.GetAppearance();
  struct Colour {
    const char* name;
    TColor value, expected;
  } colours[] = {
      {"ColorDown", a->GetColorDown(), TColor(0xF5D8CA)},
      {"ColorChecked", a->GetColorChecked(), TColor(0xF5D8CA)},
      {"ColorDownTo", a->GetColorDownTo(), TColor(0xF9BDA0)},
      {"ColorMirrorDown", a->GetColorMirrorDown(), TColor(0xF5B49C)},
      {"ColorMirrorCheckedTo", a->GetColorMirrorCheckedTo(), TColor(0xFFDFDC)},
      {"ColorDisabled", a->GetColorDisabled(), TColor(0xF2F2F2)},
      {"ColorMirrorDisabled", a->GetColorMirrorDisabled(), TColor(0xB6B6B6)},
      {"ColorMirrorDisabledTo", a->GetColorMirrorDisabledTo(), TColor(0xF2F2F2)},
      {"BorderColorDown", a->GetBorderColorDown(), TColor(0x800000)},
  };
  for (const Colour& c : colours) EXPECT_EQ(c.value, c.expected) << c.name;
  EXPECT_EQ(a->GetGradientMirrorChecked(), ggVertical);
  EXPECT_EQ(a->GetGradientDisabled(), ggRadial);
  // The derived colours are computed once.
  b.GetAppearance()->SetColorHot(clRed);
  EXPECT_EQ(a->GetColorDown(), TColor(0xF5D8CA));
}

TEST_F(GlowButtonTest, BrightnessAndBlendFollowTheirRounding) {
  struct Case {
    TColor color;
    int r, g, b;
    TColor expected;
  } brightness[] = {
      {clWhite, -10, -10, -10, TColor(0xE6E6E6)},  // 229.5 rounds to 230
      {TColor(0x000080), 20, 20, 20, TColor(0x141480)},  // zero channels lifted to 20, red kept
      {TColor(0xF5F0E1), -10, -10, 0, TColor(0xF5D8CA)},
      {TColor(0xC0C0C0), -5, -5, -5, TColor(0xB6B6B6)},
      {TColor(0x102030), -200, 0, 0, TColor(0x102000)},  // never below 0
      {clBtnFace, 0, 0, 0, TColor(ColorToRGB(clBtnFace))},  // system colours are resolved
  };
  for (const Case& c : brightness)
    EXPECT_EQ(BrightnessColor(c.color, c.r, c.g, c.b), c.expected) << std::hex << int(c.color);
  EXPECT_EQ(BrightnessColor(clWhite, -10), TColor(0xE6E6E6));

  struct Blend {
    TColor a, b;
    int percent;
    TColor expected;
  } blends[] = {
      {clHighlight, clWhite, 100, clHighlight},  // the ends are passed through unresolved
      {clWhite, clHighlight, 0, clHighlight},
      {clWhite, clBlack, 50, TColor(0x808080)},  // 127.5 rounds to 128
      {TColor(0x0000FF), TColor(0xFF0000), 20, TColor(0xCC0033)},
  };
  for (const Blend& c : blends) EXPECT_EQ(BlendColor(c.a, c.b, c.percent), c.expected) << c.percent;
}

TEST_F(GlowButtonTest, StylePresetsFillTheAppearance) {
  struct Case {
    TKDRStyle style;
    TColor color, border, hot, borderHot, checked, borderChecked;
  } cases[] = {
      {tsOffice2003Blue, TColor(0xEEDBC8), TColor(0xE0B99B), TColor(0xEBFDFF), TColor(0x99CEDB), TColor(0xB5DBFB), TColor(0xFF0000)},
      {tsOffice2007Luna, TColor(0xEEDBC8), TColor(0xE0B99B), TColor(0xEBFDFF), TColor(0x99CEDB), TColor(0xB5DBFB), TColor(0x45667B)},
      {tsOffice2007Silver, TColor(0xF3F3F1), TColor(0xCCCAC9), TColor(0xEBFDFF), TColor(0x99CEDB), TColor(0xB5DBFB), TColor(0x45667B)},
      {tsWindowsXP, TColor(0xFFFFFF), TColor(0xB9D8DC), TColor(0xEFD3C6), clHighlight, TColor(0xB9D8DC), TColor(0x000000)},
      {tsWhidbey, TColor(0xFFFFFF), TColor(0x99A8AC), TColor(0xEBFDFF), TColor(0x99CEDB), TColor(0xB5DBFB), TColor(0xFF0000)},
  };
  for (const Case& c : cases) {
    TAdvGlowButton b(nullptr);
    b.SetComponentStyle(c.style);
    TGlowButtonAppearance* a = b.GetAppearance();
    SCOPED_TRACE(int(c.style));
    EXPECT_EQ(a->GetColor(), c.color);
    EXPECT_EQ(a->GetBorderColor(), c.border);
    EXPECT_EQ(a->GetColorHot(), c.hot);
    EXPECT_EQ(a->GetBorderColorHot(), c.borderHot);
    EXPECT_EQ(a->GetColorChecked(), c.checked);
    EXPECT_EQ(a->GetBorderColorChecked(), c.borderChecked);
    EXPECT_EQ(a->GetGradient(), ggVertical);
    EXPECT_EQ(a->GetGradientHot(), ggVertical);
    EXPECT_EQ(a->GetColorDisabled(), TColor(0xF2F2F2));  // never touched
    EXPECT_EQ(a->GetGradientDisabled(), ggRadial);
  }
  // tsCustom keeps everything.
  TAdvGlowButton b(nullptr);
  b.GetAppearance()->SetColor(clRed);
  b.SetComponentStyle(tsCustom);
  EXPECT_EQ(b.GetAppearance()->GetColor(), clRed);
  EXPECT_EQ(b.GetAppearance()->GetGradientHot(), ggRadial);
}

TEST_F(GlowButtonTest, AssigningAnAppearanceNotifiesOnlyWhenSystemFontChanges) {
  TGlowButtonAppearance a, other;
  int changes = 0;
  a.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &a);
    ++changes;
  };
  other.SetColor(clRed);
  other.SetGradientHot(ggDiagonalForward);
  a.Assign(&other);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(a.GetColor(), clRed);
  EXPECT_EQ(a.GetGradientHot(), ggDiagonalForward);
  other.SetSystemFont(false);
  a.Assign(&other);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(a.GetSystemFont());
}

// ---- the state machine -----------------------------------------------------------------------------

TEST_F(GlowButtonTest, PointerStatesFollowEnterPressMoveOutAndBackAndRelease) {
  auto* b = Make();
  Away();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool hot, pressed;
    TDrawState state;
    int clicks;
  } steps[] = {
      {"enter", [&] { MoveTo(b, 50, 20); }, true, false, TDrawState::Up, 0},
      {"press", [&] { Press(b, 50, 20); }, true, true, TDrawState::Down, 0},
      {"move out", [&] { MoveTo(b, 150, 20); }, false, false, TDrawState::Up, 0},
      {"move back", [&] { MoveTo(b, 40, 20); }, true, true, TDrawState::Down, 0},
      {"release inside", [&] { Release(b, 40, 20); }, true, true, TDrawState::Up, 1},
      {"press again", [&] { Press(b, 50, 20); }, true, true, TDrawState::Down, 1},
      {"move out again", [&] { MoveTo(b, 50, 80); }, false, false, TDrawState::Up, 1},
      {"release outside", [&] { Release(b, 50, 80); }, false, false, TDrawState::Up, 1},
      {"enter again", [&] { MoveTo(b, 50, 20); }, true, false, TDrawState::Up, 1},
      {"leave", [&] { MoveTo(b, 150, 150); }, false, false, TDrawState::Up, 1},
  };
  for (const Step& s : steps) {
    s.act();
    SCOPED_TRACE(s.what);
    EXPECT_EQ(b->Hot(), s.hot);
    EXPECT_EQ(b->Pressed(), s.pressed);
    EXPECT_EQ(b->DrawState(), s.state);
    EXPECT_EQ(clicks, s.clicks);
  }
  // The release's fade ends the press.
  Settle();
  EXPECT_FALSE(b->Pressed());
  // A double click is two clicks.
  MoveTo(b, 50, 20);
  POINT p = b->ClientToScreen(TPoint(50, 20));
  clicks = 0;
  for (int i = 0; i < 2; ++i) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    Pump();
  }
  EXPECT_EQ(clicks, 2);
}

TEST_F(GlowButtonTest, CheckButtonsToggleOnThePressAndComeUpWhenReleasedOutside) {
  auto* b = Make();
  b->SetStyle(bsCheck);
  int downAtClick = -1;
  b->OnClick = [&](TObject*) { downAtClick = b->GetDown(); };
  ClickAt(b, 50, 20);
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(downAtClick, 1);  // the new state is set before OnClick
  Away();
  EXPECT_EQ(b->DrawState(), TDrawState::Down);  // a check button that is down draws down
  ClickAt(b, 50, 20);
  EXPECT_FALSE(b->GetDown());
  EXPECT_EQ(downAtClick, 0);
  // Pressed down, then released outside: up again, no click.
  downAtClick = -1;
  Press(b, 50, 20);
  EXPECT_TRUE(b->GetDown());
  MoveTo(b, 150, 20);
  Release(b, 150, 20);
  EXPECT_FALSE(b->GetDown());
  EXPECT_EQ(downAtClick, -1);
  // Code sets it either way without a click.
  b->SetDown(true);
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(downAtClick, -1);
  // A plain button without a group is never down.
  b->SetStyle(bsButton);
  b->SetDown(false);
  b->SetDown(true);
  EXPECT_FALSE(b->GetDown());
}

TEST_F(GlowButtonTest, GroupButtonsAreExclusiveAmongSiblingsOnly) {
  auto* a = Make("A");
  auto* b = Make("B");
  auto* c = Make("C");
  b->SetLeft(130);
  c->SetLeft(240);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(20, 100, 200, 80);
  auto* other = Make("D", panel);
  // A speed button of the same group number under the same parent is no member.
  auto* speed = new TSpeedButton(form);
  speed->SetParent(form);
  speed->SetBounds(20, 200, 30, 30);
  speed->SetGroupIndex(1);
  speed->SetDown(true);
  for (TAdvGlowButton* g : {a, b, c, other}) g->SetGroupIndex(1);
  other->SetDown(true);
  a->SetDown(true);
  EXPECT_TRUE(a->GetDown());
  EXPECT_EQ(a->DrawState(), TDrawState::Exclusive);
  EXPECT_TRUE(other->GetDown());  // another parent
  EXPECT_TRUE(speed->GetDown());
  ClickAt(b, 50, 20);
  EXPECT_FALSE(a->GetDown());
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(a->DrawState(), TDrawState::Up);
  // Clicking the down member does not raise it without AllowAllUp.
  ClickAt(b, 50, 20);
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(clicks, 2);
  b->SetAllowAllUp(true);
  ClickAt(b, 50, 20);
  EXPECT_FALSE(b->GetDown());
  // Released outside, a down member keeps its look.
  ClickAt(c, 50, 20);
  Press(c, 50, 20);
  MoveTo(c, 50, 90);
  Release(c, 50, 90);
  EXPECT_TRUE(c->GetDown());
  EXPECT_EQ(c->DrawState(), TDrawState::Exclusive);
}

TEST_F(GlowButtonTest, DropDownZonesOpenTheMenuOrActOnTheButton) {
  auto* b = Make();
  b->SetDropDownButton(true);
  b->SetDropDownMenu(Menu());
  int dropDowns = 0;
  bool droppedDuringMenu = false;
  b->OnDropDown = [&](TObject*) { ++dropDowns; };
  b->GetDropDownMenu()->OnPopup = [&](TObject*) { droppedDuringMenu = b->GetDroppedDown(); };
  // The hover highlight of the part starts one pixel further right than the press zone.
  for (auto [x, over] : {std::pair{88, false}, {89, true}, {99, true}}) {
    MoveTo(b, x, 20);
    EXPECT_EQ(b->OverDropDown(), over) << x;
  }
  struct Case {
    int x;
    bool opens;
  } cases[] = {{100 - 13, false}, {100 - 12, true}};
  for (const Case& c : cases) {
    dropDowns = clicks = 0;
    if (c.opens) CloseMenuSoon();
    ClickAt(b, c.x, 20);
    SCOPED_TRACE(c.x);
    EXPECT_EQ(dropDowns, c.opens ? 1 : 0);
    EXPECT_EQ(clicks, c.opens ? 0 : 1);
  }
  EXPECT_TRUE(droppedDuringMenu);
  EXPECT_FALSE(b->GetDroppedDown());
  // The drop-down part at the bottom.
  b->SetDropDownPosition(dpBottom);
  dropDowns = clicks = 0;
  CloseMenuSoon();
  ClickAt(b, 10, 41 - 12);
  EXPECT_EQ(dropDowns, 1);
  ClickAt(b, 10, 41 - 13);
  EXPECT_EQ(clicks, 1);
  // Without a split a plain button opens the menu wherever it is pressed; a check button toggles.
  b->SetDropDownSplit(false);
  dropDowns = clicks = 0;
  CloseMenuSoon();
  ClickAt(b, 10, 10);
  EXPECT_EQ(dropDowns, 1);
  EXPECT_EQ(clicks, 0);
  b->SetStyle(bsCheck);
  ClickAt(b, 10, 10);
  EXPECT_EQ(dropDowns, 1);
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(clicks, 1);
}

TEST_F(GlowButtonTest, TheMenuOpensBelowOrBesideTheButtonAndF4OpensIt) {
  auto* b = Make();
  b->SetTabStop(true);
  b->SetDropDownMenu(Menu());
  POINT opened{};
  b->GetDropDownMenu()->OnPopup = [&](TObject*) {
    ScriptedInput::Then([&] {
      RECT r;
      GetWindowRect(OpenMenuWindows().front(), &r);
      opened = POINT(r.left, r.top);
      ScriptedInput::Key(VK_ESCAPE);
    });
  };
  b->SetFocus();
  Keys({{VK_F4, true}, {VK_F4, false}});
  EXPECT_EQ(TPoint(opened), b->ClientToScreen(TPoint(0, 41)));
  b->SetDropDownDirection(ddRight);
  Keys({{VK_F4, true}, {VK_F4, false}});
  EXPECT_EQ(TPoint(opened), b->ClientToScreen(TPoint(100, 0)));
  EXPECT_EQ(b->DrawState(), TDrawState::Up);
}

TEST_F(GlowButtonTest, RepeatClicksComeAfterTheFirstPauseThenEveryPauseWhileHeld) {
  auto* b = Make();
  b->SetRepeatClick(true);
  Press(b, 50, 20);
  EXPECT_EQ(clicks, 0);
  Advance(390);
  EXPECT_EQ(clicks, 0);
  Advance(10);
  EXPECT_EQ(clicks, 1);
  Advance(100);
  EXPECT_EQ(clicks, 2);
  Advance(100);
  EXPECT_EQ(clicks, 3);
  // Outside the button the repeat holds off; the release clicks nothing more and stops it.
  MoveTo(b, 150, 20);
  Advance(200);
  EXPECT_EQ(clicks, 3);
  MoveTo(b, 50, 20);
  Advance(100);
  EXPECT_EQ(clicks, 4);
  Release(b, 50, 20);
  EXPECT_EQ(clicks, 5);  // the release's own click
  EXPECT_FALSE(b->RepeatTimer()->GetEnabled());
  Advance(500);
  EXPECT_EQ(clicks, 5);
  // A click that raises stops the repeat.
  std::vector<std::string> errors;
  app->OnException = [&](TObject*, Exception* e) { errors.push_back(e->Message()); };
  b->OnClick = [&](TObject*) {
    ++clicks;
    throw Exception("stop");
  };
  Press(b, 50, 20);
  Advance(400);
  EXPECT_EQ(clicks, 6);
  EXPECT_FALSE(b->RepeatTimer()->GetEnabled());
  EXPECT_EQ(errors, (std::vector<std::string>{"stop"}));
  Advance(300);
  EXPECT_EQ(clicks, 6);
  b->OnClick = nullptr;
  Release(b, 50, 20);
}

TEST_F(GlowButtonTest, GlowFadesInTwentyPercentStepsAndItsTimerRunsOnlyMeanwhile) {
  auto* b = Make();
  Away();
  EXPECT_FALSE(b->GlowRunning());
  MoveTo(b, 50, 20);
  EXPECT_TRUE(b->GlowRunning());
  for (int expected : {20, 40, 60, 80, 100}) {
    Advance(GlowSpeed);
    EXPECT_EQ(b->HotPercentage(), expected);
  }
  EXPECT_TRUE(b->GlowRunning());
  Advance(GlowSpeed);  // passes 100: the fade ends
  EXPECT_EQ(b->HotPercentage(), 100);
  EXPECT_FALSE(b->GlowRunning());
  MoveTo(b, 150, 150);
  Advance(GlowSpeed);
  EXPECT_EQ(b->HotPercentage(), 80);
  Settle();
  EXPECT_EQ(b->HotPercentage(), 0);
  EXPECT_FALSE(b->GlowRunning());
  // Pressing fades the down look in.
  MoveTo(b, 50, 20);
  Settle();
  Press(b, 50, 20);
  Advance(GlowSpeed * 2);
  EXPECT_EQ(b->DownPercentage(), 40);
  Release(b, 50, 20);
  Settle();
  EXPECT_EQ(b->DownPercentage(), 0);
  EXPECT_FALSE(b->Pressed());
}

TEST_F(GlowButtonTest, KeysClickFromTheFormAndTheFocusedButton) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 200, 100, 21);
  auto* ok = Make("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->SetTabStop(true);
  auto* cancel = Make("Отмена"_a);
  cancel->SetLeft(130);
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetTabStop(true);
  int cancels = 0;
  cancel->OnClick = [&](TObject*) { ++cancels; };
  form->RecreateWnd();  // the default button becomes active with its window
  Pump();
  edit->SetFocus();
  Pump();
  Keys({{VK_RETURN, true}, {VK_RETURN, false}});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->ModalResult(), mrOk);
  // Clicked from the keyboard while the edit has the focus: not left drawn pressed.
  EXPECT_EQ(ok->DrawState(), TDrawState::Up);
  Keys({{VK_ESCAPE, true}, {VK_ESCAPE, false}});
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(form->ModalResult(), mrCancel);
  // The focused glow button is the one Return clicks; the default one is then no longer active.
  cancel->SetFocus();
  Pump();
  EXPECT_FALSE(ok->Active());
  EXPECT_TRUE(cancel->Active());
  Keys({{VK_RETURN, true}, {VK_RETURN, false}});
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(clicks, 1);
  // Space clicks the focused button, through Click: an action alone runs too.
  Keys({{VK_SPACE, true}});
  EXPECT_EQ(cancel->DrawState(), TDrawState::Down);
  winsys::TextEvent(" ");  // the typed character comes as text, as from the backend
  Pump();
  Keys({{VK_SPACE, false}});
  EXPECT_EQ(cancels, 3);
  EXPECT_EQ(cancel->DrawState(), TDrawState::Up);
  auto* action = new TAction(form);
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  auto* bound = Make("Action");
  bound->OnClick = nullptr;
  bound->SetAction(action);
  bound->SetTabStop(true);
  bound->SetFocus();
  Keys({{VK_SPACE, true}});
  winsys::TextEvent(" ");
  Keys({{VK_SPACE, false}});
  EXPECT_EQ(executed, 1);
  // The caption's accelerator clicks.
  ok->SetCaption("&Go");
  edit->SetFocus();
  Chord(VK_MENU, 'G');
  EXPECT_EQ(clicks, 2);
}

// ---- what a state paints with ----------------------------------------------------------------------

TEST_F(GlowButtonTest, EachStatePaintsWithItsColourSet) {
  auto* b = Make();
  b->SetTabStop(true);
  TGlowButtonAppearance* a = b->GetAppearance();
  auto painted = [&] {
    b->Repaint();
    return b->PaintedColors().Color;
  };
  Away();
  EXPECT_EQ(painted(), a->GetColor());
  MoveTo(b, 50, 20);
  Settle();
  EXPECT_EQ(painted(), a->GetColorHot());
  // Half way through the fade out the colours are half hot, half normal.
  MoveTo(b, 150, 150);
  Advance(GlowSpeed * 3);
  EXPECT_EQ(b->HotPercentage(), 40);
  EXPECT_EQ(painted(), BlendColor(a->GetColorHot(), a->GetColor(), 40));
  EXPECT_EQ(b->PaintedColors().BorderColor, BlendColor(a->GetBorderColorHot(), a->GetBorderColor(), 40));
  Settle();
  MoveTo(b, 50, 20);
  Press(b, 50, 20);
  Settle();
  EXPECT_EQ(painted(), a->GetColorDown());
  EXPECT_EQ(b->PaintedColors().BorderColor, a->GetBorderColorDown());
  Release(b, 50, 20);
  Away();
  b->SetStyle(bsCheck);
  b->SetDown(true);
  EXPECT_EQ(painted(), a->GetColorChecked());
  EXPECT_EQ(b->PaintedColors().Gradient, a->GetGradientChecked());
  b->SetDown(false);
  b->SetEnabled(false);
  EXPECT_EQ(painted(), a->GetColorDisabled());
  b->SetShowDisabled(false);
  EXPECT_EQ(painted(), a->GetColor());
  b->SetEnabled(true);
  b->SetFocusType(ftHot);
  b->SetFocus();
  Pump();
  EXPECT_EQ(painted(), a->GetColorHot());
}

TEST_F(GlowButtonTest, TheFaceIsTwoHalvesInAFrameWithTheParentInTheCorners) {
  auto* b = Make("");
  TGlowButtonAppearance* a = b->GetAppearance();
  a->SetColor(clRed);
  a->SetColorTo(clRed);
  a->SetColorMirror(clBlue);
  a->SetColorMirrorTo(clBlue);
  a->SetBorderColor(clLime);
  Away();
  b->Invalidate();  // colours take effect at the next paint
  Pump();
  // 41 rows: the lower half from row 19, the upper half over rows 0 to 20.
  EXPECT_EQ(Pixel(b, 50, 10), Rgb(clRed));
  EXPECT_EQ(Pixel(b, 50, 20), Rgb(clRed));
  EXPECT_EQ(Pixel(b, 50, 21), Rgb(clBlue));
  EXPECT_EQ(Pixel(b, 50, 35), Rgb(clBlue));
  EXPECT_EQ(Pixel(b, 50, 0), Rgb(clLime));
  EXPECT_EQ(Pixel(b, 99, 20), Rgb(clLime));
  EXPECT_EQ(Pixel(b, 0, 0), Rgb(clYellow));
  EXPECT_EQ(Pixel(b, 99, 40), Rgb(clYellow));
  // Square corners still show the parent; the frame then meets there.
  b->SetRounded(false);
  Pump();
  EXPECT_EQ(Pixel(b, 0, 0), Rgb(clYellow));
  EXPECT_EQ(Pixel(b, 1, 0), Rgb(clLime));
  EXPECT_EQ(Pixel(b, 0, 1), Rgb(clLime));
  // A vertical gradient runs from Color at the top to ColorTo.
  a->SetColorTo(clWhite);
  b->Invalidate();
  Pump();
  COLORREF top = Pixel(b, 50, 1), mid = Pixel(b, 50, 12);
  EXPECT_GT(GetGValue(mid), GetGValue(top));
  // Without a frame the face reaches the edge.
  b->SetBorderStyle(bsNone);
  Pump();
  EXPECT_EQ(Pixel(b, 50, 40), Rgb(clBlue));
  // The focus frame: a solid line one pixel in.
  b->SetBorderStyle(bsSingle);
  b->SetTabStop(true);
  b->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(b, 50, 1), RGB(0x89, 0xAD, 0xE4));
}

TEST_F(GlowButtonTest, ATransparentIdleButtonShowsItsParentAndHoverDrawsTheFace) {
  auto* b = Make("");
  b->SetTransparent(true);
  b->GetAppearance()->SetColorHot(clRed);
  b->GetAppearance()->SetColorHotTo(clRed);
  Away();
  b->Invalidate();  // Transparent itself only stores
  Pump();
  EXPECT_EQ(Pixel(b, 50, 10), Rgb(clYellow));
  EXPECT_EQ(Pixel(b, 50, 0), Rgb(clYellow));  // no frame either
  MoveTo(b, 50, 20);
  Settle();
  EXPECT_EQ(Pixel(b, 50, 10), Rgb(clRed));
  EXPECT_EQ(Pixel(b, 0, 0), Rgb(clYellow));
}

TEST_F(GlowButtonTest, TheDropDownPartShowsItsArrowAndIsShadedApartUnderThePointer) {
  auto* b = Make("");
  b->SetDropDownButton(true);
  Away();
  // The arrow in the 13-pixel part: its top row is black, shaded white below.
  const int ax = 87 + (13 - 5) / 2, ay = (41 - 3) / 2 + 1;
  EXPECT_EQ(Pixel(b, ax, ay), Rgb(clBlack));
  EXPECT_EQ(Pixel(b, ax + 4, ay), Rgb(clBlack));
  EXPECT_EQ(Pixel(b, ax + 2, ay + 2), Rgb(clBlack));
  EXPECT_EQ(Pixel(b, ax + 2, ay + 3), Rgb(clWhite));
  b->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(b, ax, ay), RGB(0x80, 0x80, 0x80));
  b->SetEnabled(true);
  // Hot with the pointer over the button part: that part is the darker one; over the drop-down
  // part, the drop-down part is.
  TGlowButtonAppearance* a = b->GetAppearance();
  a->SetColorHot(TColor(0xC0C0C0));
  a->SetColorHotTo(TColor(0xC0C0C0));
  a->SetColorMirrorHot(TColor(0xC0C0C0));
  a->SetColorMirrorHotTo(TColor(0xC0C0C0));
  a->SetGradientHot(ggVertical);
  a->SetGradientMirrorHot(ggVertical);
  MoveTo(b, 40, 20);
  Settle();
  const COLORREF plain = RGB(0xC0, 0xC0, 0xC0), dark = RGB(0xAD, 0xAD, 0xAD);  // 10 % darker
  EXPECT_EQ(Pixel(b, 40, 30), dark);
  EXPECT_EQ(Pixel(b, 93, 30), plain);
  MoveTo(b, 95, 20);
  Pump();
  EXPECT_EQ(Pixel(b, 40, 30), plain);
  EXPECT_EQ(Pixel(b, 93, 30), dark);
  // The separator in the border colour.
  EXPECT_EQ(Pixel(b, 87, 20), Rgb(a->GetBorderColorHot()));
}

// ---- sizes -----------------------------------------------------------------------------------------

TEST_F(GlowButtonTest, AutoSizeTakesTheContentWithSpacingAndMargins) {
  auto* b = Make("Записать"_a);
  b->SetAntiAlias(aaNone);  // plain text drawing: the canvas measures as the face does
  b->Canvas()->Font()->Assign(b->GetFont());
  TSize text = b->Canvas()->TextExtent("Записать"_a);
  // Notes of one word: the word-breaking measure is the word itself.
  b->Canvas()->Font()->Assign(b->GetNotesFont());
  TSize note = b->Canvas()->TextExtent("Примечание"_a);
  TImageList* images = OneImage(16);
  struct Case {
    const char* what;
    advglowbutton::TButtonLayout layout;
    bool glyph, dropDown, notes;
    TDropDownPosition position;
    int w, h;
  } cases[] = {
      // Caption only: width + 3 x 2 + 2 x 2 + 2 and height + 2 x 2 + 2 x 2; the content itself
      // carries one spacing.
      {"caption", advglowbutton::blGlyphLeft, false, false, false, dpRight, text.cx + 2 + 12, text.cy + 2 + 8},
      {"drop-down right", advglowbutton::blGlyphLeft, false, true, false, dpRight, text.cx + 2 + 12 + 13, text.cy + 2 + 8},
      {"drop-down bottom", advglowbutton::blGlyphLeft, false, true, false, dpBottom, text.cx + 2 + 12, text.cy + 2 + 8 + 13},
      // A glyph beside the text: glyph, spacing, text and spacing.
      {"glyph left", advglowbutton::blGlyphLeft, true, false, false, dpRight, 16 + 2 + text.cx + 2 + 12, std::max<int>(16, text.cy) + 2 + 8},
      {"glyph right", advglowbutton::blGlyphRight, true, false, false, dpRight, 16 + 2 + text.cx + 2 + 12, std::max<int>(16, text.cy) + 2 + 8},
      // Above: the wider of the two, their heights added.
      {"glyph top", advglowbutton::blGlyphTop, true, false, false, dpRight, std::max<int>(16 + 2, text.cx) + 2 + 12, text.cy + 16 + 2 + 8},
      {"glyph bottom", advglowbutton::blGlyphBottom, true, false, false, dpRight, std::max<int>(16 + 2, text.cx) + 2 + 12, text.cy + 16 + 2 + 8},
      {"glyph top adjusted", advglowbutton::blGlyphTopAdjusted, true, false, false, dpRight, std::max<int>(16 + 2, text.cx) + 2 + 12, text.cy + 16 + 2 + 8},
      // Notes put the glyph at the left whatever the layout: the wider text beside the glyph, the
      // caption over the notes.
      {"notes", advglowbutton::blGlyphTop, true, false, true, dpRight,
       std::max<int>(text.cx, note.cx) + 16 + 2 + 2 + 12, std::max<int>(text.cy + note.cy, 16) + 2 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->SetAutoSizeEx(false);
    b->SetLayout(c.layout);
    b->SetImages(c.glyph ? images : nullptr);
    b->SetImageIndex(c.glyph ? 0 : -1);
    b->SetDropDownButton(c.dropDown);
    b->SetDropDownPosition(c.position);
    b->GetNotes()->SetText(c.notes ? "Примечание"_a : ""_a);
    b->SetAutoSizeEx(true);
    EXPECT_EQ(b->Width(), c.w);
    EXPECT_EQ(b->Height(), c.h);
    EXPECT_EQ(b->GetButtonSize(bsLarge), TSize(c.w, c.h));
  }
  b->GetNotes()->Clear();
  // OnSetButtonSize has the last word.
  b->OnSetButtonSize = [](TObject*, int& w, int& h) { w = 150, h = 30; };
  b->SetCaption("Другой текст"_a);
  EXPECT_EQ(b->Width(), 150);
  EXPECT_EQ(b->Height(), 30);
}

TEST_F(GlowButtonTest, SmallerSizeStatesForceASmallGlyphAndDropTheCaption) {
  auto* b = Make("Сохранить"_a);
  b->SetAntiAlias(aaNone);
  TImageList* images = OneImage(32);
  b->SetImages(images);
  b->SetImageIndex(0);
  b->SetLayout(advglowbutton::blGlyphTop);
  b->Canvas()->Font()->Assign(b->GetFont());
  TSize text = b->Canvas()->TextExtent("Сохранить"_a);
  // Without AutoSize the states change nothing: the whole image and the caption.
  TSize full(std::max<int>(32 + 2, text.cx) + 2 + 12, text.cy + 32 + 2 + 8);
  EXPECT_EQ(b->GetButtonSize(bsGlyph), full);
  b->SetAutoSizeEx(true);
  EXPECT_EQ(b->GetButtonSize(bsLarge), full);
  EXPECT_EQ(b->GetButtonSize(bsGlyph), TSize(16 + 12, 16 + 8));
  EXPECT_EQ(b->GetButtonSize(bsLabel), TSize(16 + 2 + text.cx + 2 + 12, std::max<int>(16, text.cy) + 2 + 8));
  // Stepping down puts the glyph left; stepping back up restores the large layout.
  b->SetButtonSizeState(bsGlyph);
  EXPECT_EQ(b->GetLayout(), advglowbutton::blGlyphLeft);
  EXPECT_EQ(b->Width(), 16 + 12);
  EXPECT_EQ(b->GetButtonSize(bsLarge), full);
  b->SetButtonSizeState(bsLarge);
  EXPECT_EQ(b->GetLayout(), advglowbutton::blGlyphTop);
  EXPECT_EQ(b->Width(), full.cx);
  // Max and Min bound the state.
  b->SetMaxButtonSizeState(bsLabel);
  EXPECT_EQ(b->GetButtonSizeState(), bsLabel);
  b->SetMinButtonSizeState(bsLarge);
  EXPECT_EQ(b->GetButtonSizeState(), bsLarge);
}

TEST_F(GlowButtonTest, TheFaceBreaksCaptionsAtBackslashNUnlessTheGlyphSizeIsForced) {
  TBitmap bmp;
  bmp.SetSize(200, 100);
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  TGlowButtonFace f;
  f.Font = &font;
  f.MeasureOnly = true;
  f.Spacing = 0;
  f.Caption = "Канал\\nвыбран"_a;
  TSize two = DrawGlowButtonFace(bmp.Canvas(), TRect(0, 0, 200, 100), f);
  f.Caption = "Канал"_a;
  TSize one = DrawGlowButtonFace(bmp.Canvas(), TRect(0, 0, 200, 100), f);
  EXPECT_GT(two.cy, one.cy * 3 / 2);
  EXPECT_LT(two.cy, one.cy * 5 / 2);
  f.Caption = "Канал\\Nвыбран"_a;
  f.GlyphSize = TSize(16, 16);
  TSize forced = DrawGlowButtonFace(bmp.Canvas(), TRect(0, 0, 200, 100), f);
  EXPECT_EQ(forced.cy, one.cy);
  f.Caption = "Канал выбран"_a;
  EXPECT_EQ(DrawGlowButtonFace(bmp.Canvas(), TRect(0, 0, 200, 100), f), forced);
}

// ---- key tip, Assign, actions, streaming -----------------------------------------------------------

TEST_F(GlowButtonTest, TheKeyTipStandsAroundTheButtonByItsPosition) {
  auto* b = Make();
  b->SetShortCutHint("Ж"_a);
  TPoint p = b->ClientToScreen(TPoint(0, 0));
  for (TShortCutHintPos pos : {shpLeft, shpTop, shpRight, shpBottom}) {
    b->SetShortCutHintPos(pos);
    b->ShowShortCutHint();
    Pump();
    TShortCutHintWindow* tip = b->ShortCutHintWindow();
    ASSERT_NE(tip, nullptr);
    RECT r;
    GetWindowRect(tip->Handle(), &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    tip->Canvas()->Font()->Assign(tip->GetFont());
    TSize t = tip->Canvas()->TextExtent("Ж"_a);
    EXPECT_EQ(w, t.cx + 6);
    EXPECT_EQ(h, t.cy + 4);
    TPoint expected;
    switch (pos) {
      case shpLeft: expected = TPoint(p.x - w / 2, p.y + (41 - h) / 2); break;
      case shpTop: expected = TPoint(p.x + (100 - w) / 2, p.y - h / 2); break;
      case shpRight: expected = TPoint(p.x + 100 - w / 2, p.y + (41 - h) / 2); break;
      case shpBottom: expected = TPoint(p.x + (100 - w) / 2, p.y + 41 - h / 2); break;
    }
    EXPECT_EQ(TPoint(r.left, r.top), expected) << int(pos);
    EXPECT_TRUE(IsWindowVisible(tip->Handle()));
  }
  b->HideShortCutHint();
  EXPECT_FALSE(b->ShortCutHintWindow()->Showing());
}

TEST_F(GlowButtonTest, AssignCopiesOwnedObjectsAndSharesReferences) {
  auto* src = Make("Источник"_a);
  auto* images = new TImageList(form);
  src->SetImages(images);
  src->SetImageIndex(3);
  src->GetNotes()->SetText("заметка"_a);
  src->GetNotesFont()->SetColor(clRed);
  src->GetOfficeHint()->SetTitle("Подсказка"_a);
  src->SetModalResult(mrRetry);
  src->SetRounded(false);
  src->SetShortCutHint("И"_a);
  src->SetButtonPosition(bpMiddle);
  auto* dst = Make("");
  dst->Assign(src);
  EXPECT_EQ(dst->GetCaption(), "Источник"_a);
  EXPECT_EQ(dst->GetImages(), images);
  EXPECT_EQ(dst->GetImageIndex(), 3);
  EXPECT_NE(dst->GetNotes(), src->GetNotes());
  EXPECT_EQ(dst->GetNotes()->Text(), src->GetNotes()->Text());
  EXPECT_EQ(dst->GetNotesFont()->GetColor(), clRed);
  EXPECT_EQ(dst->GetOfficeHint()->GetTitle(), "Подсказка"_a);
  EXPECT_EQ(dst->GetModalResult(), mrRetry);
  EXPECT_FALSE(dst->GetRounded());
  EXPECT_EQ(dst->GetShortCutHint(), "И"_a);
  EXPECT_EQ(dst->GetPosition(), bpMiddle);
  // Anything else is ignored; removing the image list clears the reference.
  TFont font;
  dst->Assign(&font);
  EXPECT_EQ(dst->GetCaption(), "Источник"_a);
  delete images;
  EXPECT_EQ(dst->GetImages(), nullptr);
  EXPECT_EQ(src->GetImages(), nullptr);
}

TEST_F(GlowButtonTest, AnActionGivesItsGroupImageAndCheckedState) {
  auto* list = new TActionList(form);
  auto* action = new TAction(form);
  action->SetActionList(list);
  action->SetGroupIndex(2);
  action->SetImageIndex(4);
  action->SetCaption("Пуск"_a);
  auto* b = Make("");
  b->SetAction(action);
  EXPECT_EQ(b->GetGroupIndex(), 2);
  EXPECT_EQ(b->GetImageIndex(), 4);
  EXPECT_EQ(b->GetCaption(), "Пуск"_a);
  action->SetImageIndex(5);
  EXPECT_EQ(b->GetImageIndex(), 5);
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  b->OnClick = nullptr;
  ClickAt(b, 50, 20);
  EXPECT_EQ(executed, 1);
}

// ---- form resources ----------------------------------------------------------------------------

class TGlowForm : public TForm {
  RK4T_CLASS(TGlowForm, TForm)
 public:
  using TForm::TForm;
  TAdvGlowButton* YesButton = nullptr;
  TAdvGlowButton* NoButton = nullptr;
  TAdvGlowButton* ModeButton = nullptr;
  int yes = 0;
  void YesButtonClick(TObject*) { ++yes; }
  RK4T_FIELD(YesButton);
  RK4T_FIELD(NoButton);
  RK4T_FIELD(ModeButton);
  RK4T_HANDLER(YesButtonClick);
};
RK4T_PUBLISHED(TGlowForm)

TEST_F(GlowButtonTest, AFormResourceBuildsTheButtonsAndWritesBackWhatDiffers) {
  RegisterClasses<TGlowForm>();
  auto* f = NewForm<TGlowForm>(0);
  ASSERT_NE(f->YesButton, nullptr);
  TAdvGlowButton* yes = f->YesButton;
  EXPECT_EQ(yes->GetCaption(), "Да"_a);
  EXPECT_TRUE(yes->GetDefault());
  EXPECT_EQ(yes->GetModalResult(), mrYes);
  EXPECT_EQ(yes->GetAppearance()->GetColorHot(), TColor(16117985));
  EXPECT_TRUE(f->NoButton->GetCancel());
  EXPECT_FALSE(f->NoButton->GetRounded());
  EXPECT_EQ(f->NoButton->GetAppearance()->GetColorHot(), clYellow);
  EXPECT_EQ(f->NoButton->GetAppearance()->GetGradientHot(), ggVertical);
  EXPECT_EQ(f->NoButton->GetAppearance()->GetBorderColor(), clGray);
  // Down is read before GroupIndex: it is applied once the button is loaded.
  EXPECT_TRUE(f->ModeButton->GetDown());
  EXPECT_EQ(f->ModeButton->DrawState(), TDrawState::Exclusive);
  // Return answers the default button, Esc the cancel one, as the message dialog is used.
  ScriptedInput::Then([] { ScriptedInput::Key(VK_RETURN); });
  EXPECT_EQ(f->ShowModal(), mrYes);
  EXPECT_EQ(f->yes, 1);
  ScriptedInput::Then([] { ScriptedInput::Key(VK_ESCAPE); });
  EXPECT_EQ(f->ShowModal(), mrNo);

  TMemoryStream out;
  WriteComponentText(&out, f);
  AnsiString text(static_cast<const char*>(out.Memory()), out.Size());
  for (const char* part : {"object YesButton: TAdvGlowButton", "Default = True", "ModalResult = 6",
                           "OnClick = YesButtonClick", "Appearance.ColorHot = 16117985", "Rounded = False",
                           "Appearance.ColorHot = clYellow", "Appearance.GradientHot = ggVertical", "Cancel = True",
                           "Down = True", "GroupIndex = 3"})
    EXPECT_NE(text.find(part), AnsiString::npos) << part;
  // Declared defaults and the version are not written.
  for (const char* part : {"Version", "Spacing", "Appearance.Color =", "WordWrap", "\n    Style =", "DoubleBuffered"})
    EXPECT_EQ(text.find(part), AnsiString::npos) << part;
}

}  // namespace

// The spin button: the repeat clock, the layouts, keys and the focus mark, glyphs and looks.
#include "EditorsFixture.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/Exceptions.h"
#include "widgets/editors/AsgSpinButton.h"

namespace {

// Counts the up and down clicks of a vertical spin button, 15 by 17. The up handler also checks
// that the sender is the spin button itself and not the inner button that was pressed. Time passes
// only as the tests move it: AdvanceClock sets the clock forward and Pump then lets the due timer
// clicks arrive, so each advance needs a Pump before the counts are read.
class SpinButtonTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    spin = Make<TAsgSpinButton>(20, 20, 15, 17);
    spin->OnUpClick = [this](TObject* Sender) {
      EXPECT_EQ(Sender, spin);
      ++ups;
    };
    spin->OnDownClick = [this](TObject*) { ++downs; };
  }
  TAsgSpinButton* spin = nullptr;
  int ups = 0, downs = 0;
};

// One click on the press, the next 400 ms later, then one every 100 ms; the release adds none.
TEST_F(SpinButtonTest, HoldingAButtonRepeatsItsClickOnTheClock) {
  TAdvTimerSpeedButton* up = spin->UpButton();
  MouseDownAt(up, 7, 4);
  EXPECT_EQ(ups, 1);
  struct Step {
    int advance, expect;
  } steps[] = {{399, 1}, {1, 2}, {99, 2}, {1, 3}, {100, 4}, {250, 6}};
  // Counted from the press, the steps end at 399, 400, 499, 500, 600 and 850 ms. The last one
  // spans the clicks due at 700 and 800, so it adds two.
  for (const Step& s : steps) {
    winsys::AdvanceClock(s.advance);
    Pump();
    EXPECT_EQ(ups, s.expect) << "after " << s.advance;
  }
  MouseUpAt(up, 7, 4);
  EXPECT_EQ(ups, 6);
  // A full second after the release adds nothing, so the timer has stopped.
  winsys::AdvanceClock(1000);
  Pump();
  EXPECT_EQ(ups, 6);
  EXPECT_EQ(downs, 0);
}

TEST_F(SpinButtonTest, ThePointerOffTheButtonPausesTheClicksAndBackResumesThem) {
  TAdvTimerSpeedButton* down = spin->DownButton();
  MouseDownAt(down, 7, 5);
  winsys::AdvanceClock(400);
  Pump();
  EXPECT_EQ(downs, 2);
  MoveOver(down, 60, 5);  // off the button, still held
  EXPECT_EQ(down->State(), bsUp);
  // Three repeats fall due here, and none clicks while the pointer is off the button.
  winsys::AdvanceClock(300);
  Pump();
  EXPECT_EQ(downs, 2);
  MoveOver(down, 7, 5);
  EXPECT_EQ(down->State(), bsDown);
  // One repeat interval is enough after coming back; the first delay of 400 ms does not start
  // again.
  winsys::AdvanceClock(100);
  Pump();
  EXPECT_EQ(downs, 3);
  MouseUpAt(down, 7, 5);
  EXPECT_EQ(downs, 3);
}

TEST_F(SpinButtonTest, AnExceptionFromTheClickStopsTheRepetition) {
  int shown = 0;
  TApplication::ExceptionDisplayHook = [&](const AnsiString&, const AnsiString&) { ++shown; };
  spin->OnUpClick = [this](TObject*) {
    // The press is the first click, so the exception comes from the first repeat, inside the
    // timer. The count goes up before the throw and therefore reads 2.
    if (++ups == 2) throw Exception("no further");
  };
  MouseDownAt(spin->UpButton(), 7, 4);
  winsys::AdvanceClock(400);
  Pump();
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(shown, 1);
  winsys::AdvanceClock(1000);
  Pump();
  EXPECT_EQ(ups, 2);
  MouseUpAt(spin->UpButton(), 7, 4);
  // The hook is static and its lambda refers to a local of this test, so it must not outlive it.
  TApplication::ExceptionDisplayHook = nullptr;
}

TEST_F(SpinButtonTest, LayoutsVerticalAndHorizontal) {
  auto bounds = [](TControl* c) { return TRect(c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()); };
  // The down button starts one pixel above half the height: 17 / 2 - 1 = 7 here, and 25 / 2 - 1 =
  // 11 for the fresh one below.
  EXPECT_EQ(bounds(spin->UpButton()), TRect(0, 0, 15, 8));
  EXPECT_EQ(bounds(spin->DownButton()), TRect(0, 7, 15, 17));  // one pixel over the up button
  // A width under 15 is raised to 15 in the vertical layout; the horizontal one takes at least 20.
  spin->SetWidth(10);
  EXPECT_EQ(spin->Width(), 15);
  spin->SetDirection(spHorizontal);
  Pump();
  EXPECT_EQ(spin->Width(), 20);
  EXPECT_EQ(spin->UpButton()->GetButtonDirection(), bdRight);
  EXPECT_EQ(spin->DownButton()->GetButtonDirection(), bdLeft);
  EXPECT_EQ(bounds(spin->DownButton()), TRect(0, 0, 10, 17));
  EXPECT_EQ(bounds(spin->UpButton()), TRect(11, 0, 21, 17));
  spin->SetDirection(spVertical);
  Pump();
  EXPECT_EQ(spin->Width(), 15);
  EXPECT_EQ(spin->UpButton()->GetButtonDirection(), bdUp);
  TAsgSpinButton fresh(nullptr);
  EXPECT_EQ(fresh.Width(), 15);
  EXPECT_EQ(fresh.Height(), 25);
  EXPECT_EQ(bounds(fresh.DownButton()), TRect(0, 11, 15, 25));
}

TEST_F(SpinButtonTest, KeysClickAndMoveTheFocusMark) {
  spin->SetTabStop(true);
  spin->SetFocus();
  Pump();
  auto marked = [](TAdvTimerSpeedButton* b) { return b->GetTimeBtnState().Contains(tbFocusRect); };
  EXPECT_TRUE(marked(spin->UpButton()));
  edittest::Press(VK_DOWN);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(spin->FocusedButton(), spin->DownButton());
  EXPECT_TRUE(marked(spin->DownButton()));
  EXPECT_FALSE(marked(spin->UpButton()));
  edittest::Press(VK_SPACE);
  EXPECT_EQ(downs, 2);
  // Only the down button and the focused one hear of the XP look.
  spin->SetIsWinXP(true);
  // The down button is also the focused one at this point, so the up button is left out.
  EXPECT_TRUE(spin->DownButton()->GetIsWinXP());
  EXPECT_FALSE(spin->UpButton()->GetIsWinXP());
  edittest::Press(VK_UP);
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(marked(spin->UpButton()));
  auto* other = Make<TEdit>(100, 100);
  other->SetFocus();
  Pump();
  EXPECT_FALSE(marked(spin->UpButton()));
  EXPECT_FALSE(marked(spin->DownButton()));
}

TEST_F(SpinButtonTest, AFocusControlTakesTheFocusOnAPress) {
  auto* edit = Make<TEdit>(100, 20);
  auto* other = Make<TEdit>(100, 60);
  spin->SetFocusControl(edit);
  other->SetFocus();
  Pump();
  MouseDownAt(spin->UpButton(), 7, 4);
  MouseUpAt(spin->UpButton(), 7, 4);
  EXPECT_TRUE(edit->Focused());
  // The spin button must drop its reference when the control is destroyed, or it would point at
  // freed memory.
  delete edit;
  EXPECT_EQ(spin->GetFocusControl(), nullptr);
}

TEST_F(SpinButtonTest, NoGlyphBringsBackTheProgramsOwn) {
  TBitmap* g = spin->GetDownGlyph();
  EXPECT_EQ(g->Width(), 7);
  EXPECT_EQ(g->Height(), 4);
  TBitmap wide;
  wide.SetSize(16, 8);
  spin->SetDownGlyph(&wide);
  spin->SetDownNumGlyphs(2);
  EXPECT_EQ(spin->GetDownGlyph()->Width(), 16);
  // Taking the glyph back also resets the glyph count to 1; with 2 left over, the 7-pixel arrow
  // would be split in half.
  spin->SetDownGlyph(nullptr);
  EXPECT_EQ(spin->GetDownGlyph()->Width(), 7);
  EXPECT_EQ(spin->GetDownNumGlyphs(), 1);
}

// The looks as pixels: the classic glyph arrows, the classic scroll arrows, and the theme's spin
// parts normal, hot and pressed.
TEST_F(SpinButtonTest, LooksClassicAndThemed) {
  auto count = [](TControl* b, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x)
        if (Pixel(b, x, y) == colour) ++n;
    return n;
  };
  spin->SetHeight(25);
  Pump();
  EXPECT_EQ(count(spin->UpButton(), RGB(0, 0, 0)), 9);  // the 5-3-1 arrow of the glyph
  EXPECT_EQ(count(spin->DownButton(), RGB(0, 0, 0)), 9);
  // Disabled arrows contain no pure black, so the same count tells both states apart.
  spin->SetEnabled(false);  // the buttons follow
  Pump();
  EXPECT_EQ(count(spin->UpButton(), RGB(0, 0, 0)), 0);
  EXPECT_EQ(count(spin->DownButton(), RGB(0, 0, 0)), 0);
  spin->SetEnabled(true);
  Pump();
  EXPECT_EQ(count(spin->DownButton(), RGB(0, 0, 0)), 9);

  auto* themed = Make<TAsgSpinButton>(60, 20, 15, 25);
  themed->SetIsWinXP(true);
  // Set separately, because the spin button passes the look on only to its down button and the
  // focused one.
  themed->UpButton()->SetIsWinXP(true);
  Pump();
  TAdvTimerSpeedButton* up = themed->UpButton();
  EXPECT_EQ(Pixel(up, 2, 2), RGB(225, 225, 225));
  EXPECT_EQ(Pixel(up, 0, 0), RGB(173, 173, 173));
  MoveOver(up, 7, 6);
  EXPECT_EQ(Pixel(up, 2, 2), RGB(229, 241, 251));
  MouseDownAt(up, 7, 6);
  EXPECT_EQ(Pixel(up, 2, 2), RGB(204, 228, 247));
  MouseUpAt(up, 7, 6);
  SetThemeActive(false);
  // Forces a repaint, so the pixels read next are drawn without the painter.
  up->Invalidate();
  Pump();
  EXPECT_EQ(count(up, RGB(0, 0, 0)), 9);  // classic again, with its glyph

  themed->SetDirection(spHorizontal);
  Pump();
  EXPECT_GT(count(themed->UpButton(), GetSysColor(COLOR_BTNTEXT)), 2);  // the scroll arrow
}

}  // namespace

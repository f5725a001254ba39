// The grid's helper windows: the arrow windows that mark a drop place, shaped by their regions, and
// the floating header button.
#include "GridFixture.h"

namespace {

using HelperWindows = GridTest;

TEST_F(HelperWindows, EachArrowWindowOwnsOnlyTheArrowsPixels) {
  auto* g = NewGrid<TAdvStringGrid>();
  struct Probe {
    int x, y;
    bool inside;
  };
  struct Case {
    TArrowDirection dir;
    // The order of the probes matters: the first must lie inside the arrow and the second outside,
    // as both are used again for the mouse test.
    std::vector<Probe> probes;
  } cases[] = {
      {arrUp, {{5, 2, true}, {1, 1, false}, {5, 7, true}, {1, 7, false}, {9, 8, false}}},
      {arrDown, {{5, 1, true}, {1, 1, false}, {5, 6, true}, {1, 7, false}, {9, 1, false}}},
      {arrLeft, {{1, 5, true}, {1, 1, false}, {6, 5, true}, {7, 1, false}, {7, 9, false}}},
      {arrRight, {{6, 5, true}, {6, 1, false}, {2, 5, true}, {1, 1, false}, {1, 9, false}}},
  };
  for (const Case& k : cases) {
    TArrowWindow* a = g->ArrowWindow(k.dir);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), g);
    EXPECT_FALSE(a->Visible());
    // The windows are 11 pixels wide and at least 20 apart, so one direction's arrow cannot cover
    // another's.
    a->SetBounds(500 + 20 * k.dir, 500, 11, 11);
    a->Show();
    Pump();
    // The grid is the parent for the library, but the window itself is a popup and not a child, so
    // the grid's edges do not clip it.
    EXPECT_EQ(GetWindowLong(a->Handle(), GWL_STYLE) & (WS_POPUP | WS_CHILD), LONG(WS_POPUP));
    for (const Probe& p : k.probes)
      EXPECT_EQ(PixelAt(a, p.x, p.y) == RGBOf(clLime), p.inside) << "direction " << k.dir << " at " << p.x << "," << p.y;
    // The mouse goes through where the arrow is not.
    POINT origin{a->Left(), a->Top()};
    const Probe& out = k.probes[1];
    EXPECT_NE(WindowFromPoint(POINT(origin.x + out.x, origin.y + out.y)), a->Handle());
    // Inside the arrow the window is found as usual, so the miss above comes from its shape and
    // not from a wrong position.
    EXPECT_EQ(WindowFromPoint(POINT(origin.x + k.probes[0].x, origin.y + k.probes[0].y)), a->Handle());
    a->Hide();
  }
}

TEST_F(HelperWindows, ArrowColorPaintsAllFourArrows) {
  auto* g = NewGrid<TAdvStringGrid>();
  g->SetArrowColor(clRed);
  EXPECT_EQ(g->GetArrowColor(), clRed);
  // Relies on the four directions having consecutive values from arrUp to arrRight.
  for (int d = arrUp; d <= arrRight; ++d) {
    TArrowWindow* a = g->ArrowWindow(static_cast<TArrowDirection>(d));
    EXPECT_EQ(a->Color(), clRed);
    a->SetBounds(500, 500, 11, 11);
    a->Show();
    Pump();
    // The middle of the 11 by 11 window belongs to the arrow in each direction, so one probe
    // serves for all four.
    EXPECT_EQ(PixelAt(a, 5, 5), RGBOf(clRed)) << d;
    a->Hide();
  }
}

TEST_F(HelperWindows, ThePopupButtonIsATopmostFramedPopupWithItsCaption) {
  auto* g = NewGrid<TAdvStringGrid>();
  TPopupButton* b = g->PopupButton();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->Visible());
  // Disabled from the start, which becomes WS_DISABLED below: such a window takes no mouse or
  // keyboard input.
  EXPECT_FALSE(b->Enabled());
  b->SetCaption("Header");
  b->SetBounds(400, 400, 80, 22);
  b->Show();
  Pump();
  LONG style = GetWindowLong(b->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_DISABLED);
  EXPECT_TRUE(GetWindowLong(b->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  TRect client = b->GetClientRect();
  EXPECT_EQ(PixelAt(b, 0, 5), RGBOf(clWhite)) << "the raised frame's left edge";
  EXPECT_EQ(PixelAt(b, client.right - 1, 5), RGB(0x80, 0x80, 0x80)) << "its right edge";
  // The caption is drawn: some pixel in the middle band differs from the face.
  bool text = false;
  // The scan stays 10 pixels away from each side so that the frame cannot pass for text, and
  // compares with a face pixel of the same height.
  for (int x = 10; x < client.right - 10; ++x)
    if (PixelAt(b, x, client.bottom / 2) != PixelAt(b, 5, client.bottom / 2)) text = true;
  EXPECT_TRUE(text);
  // Equal end colours turn the gradient into one flat colour, so the pixel can be compared
  // exactly.
  b->GradFrom = clYellow;
  b->GradTo = clYellow;
  b->Invalidate();
  Pump();
  EXPECT_EQ(PixelAt(b, 4, 3), RGBOf(clYellow)) << "the face takes the look's gradient";
  b->SetFlat(true);
  b->Invalidate();
  Pump();
  // The same pixel that showed the white frame edge before.
  EXPECT_NE(PixelAt(b, 0, 5), RGBOf(clWhite)) << "flat: no frame";
}

}  // namespace

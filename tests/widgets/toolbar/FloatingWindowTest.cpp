// The floating window: its frame and size around the toolbar, the row arithmetic, and the edge drags
// that change the number of rows.
#include "ToolBarFixture.h"
#include "widgets/toolbar/docking/FloatingWindow.h"

using namespace advtoolbar;

namespace {

// Mouse handling reached directly: the edge rules are arithmetic on the window's own coordinates.
class TTestFloatingWindow : public TFloatingWindow {
 public:
  using TFloatingWindow::TFloatingWindow;
  void Down(int X, int Y) { MouseDown(mbLeft, TShiftState{ssLeft}, X, Y); }
  void Drag(int X, int Y) { MouseMove(TShiftState{ssLeft}, X, Y); }
  void Up(int X, int Y) { MouseUp(mbLeft, TShiftState(), X, Y); }
};

class FloatingTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm();
    window = new TTestFloatingWindow(form);
    window->SetBounds(200, 200, 100, 100);
    bar = new TAdvToolBar(form);
    bar->SetParent(window);
    window->SetAdvCustomToolBar(bar);
    for (int i = 0; i < 4; ++i) DropGlow(bar, 50, 22, advglowbutton::bsLarge);
    window->Show();
    window->SetWindowSize();
  }
  TForm* form = nullptr;
  TTestFloatingWindow* window = nullptr;
  TAdvToolBar* bar = nullptr;
};

}  // namespace

TEST_F(FloatingTest, WindowFramesTheToolBar) {
  EXPECT_EQ(bar->GetToolBarState(), tsFloating);
  EXPECT_EQ(bar->Left(), 3);
  EXPECT_EQ(bar->Top(), 3);
  EXPECT_EQ(window->ClientWidth(), bar->Width() + 6);
  EXPECT_EQ(window->ClientHeight(), bar->Height() + 6);
  Pump();
  EXPECT_EQ(Pixel(window, 1, 20), RGB(109, 109, 109)) << "the frame";
  window->SetBorderWidth(4);
  EXPECT_EQ(bar->Left(), 5);
  EXPECT_EQ(window->ClientWidth(), bar->Width() + 10);
  window->SetBorderColor(clNone);
  window->SetColor(clWhite);
  window->Invalidate();
  Pump();
  EXPECT_EQ(Pixel(window, 1, 20), RGB(255, 255, 255)) << "clNone draws no frame";
}

// A narrow toolbar's window is as narrow as the toolbar: its native window has no system minimum
// that a desktop would widen it to (the title strip covered only part of a wider window).
TEST_F(FloatingTest, ANarrowToolBarsWindowIsExactlyItsSize) {
  auto* narrow = new TAdvToolBar(form);
  narrow->SetToolBarCaption("x");
  auto* w = new TTestFloatingWindow(form);
  narrow->SetParent(w);
  w->SetAdvCustomToolBar(narrow);
  DropGlow(narrow, 22, 22, advglowbutton::bsGlyph);
  w->SetWindowSize();
  w->Show();
  Pump();
  EXPECT_EQ(w->ClientWidth(), narrow->Width() + 6);
  ASSERT_LT(w->Width(), GetSystemMetrics(SM_CXMIN)) << "narrower than the system's smallest window";
  const auto* native = winsys::Headless()->Native(w->Handle());
  ASSERT_NE(native, nullptr);
  EXPECT_LE(native->minSize.cx, w->Width());
  EXPECT_LE(native->minSize.cy, w->Height());
}

TEST_F(FloatingTest, RowArithmetic) {
  EXPECT_EQ(bar->GetMaxFloatingRowCount(), 4);
  int h = 0, w = 0;
  ASSERT_TRUE(bar->GetFloatingWindowSizes(2, h, w));
  EXPECT_EQ(w, 104) << "two buttons a row, the room left after the last row taken off";
  EXPECT_EQ(h, 2 * 26 + 16);
  EXPECT_FALSE(bar->GetFloatingWindowSizes(0, h, w));
  EXPECT_FALSE(bar->GetFloatingWindowSizes(5, h, w));
  bar->SetFloatingRows(2);
  EXPECT_EQ(bar->Width(), 104);
  EXPECT_EQ(window->ClientWidth(), 104 + 6) << "the window follows";

  TAdvToolBar* one = NewToolBar(NewForm());
  Drop(one, 70, 20);
  EXPECT_EQ(one->GetMaxFloatingRowCount(), 2) << "one control of 70 fills its row and opens another";
}

TEST_F(FloatingTest, DraggingTheRightEdgeTakesRowsAwayAndBack) {
  bar->SetFloatingRows(3);
  ASSERT_EQ(bar->GetFloatingRows(), 3);
  int w = window->ClientWidth();
  window->Down(w - 2, 30);
  window->Drag(w + 6, 30);  // beyond 5 pixels: a row less
  EXPECT_EQ(bar->GetFloatingRows(), 2);
  w = window->ClientWidth();
  window->Drag(w + 3, 30);  // beyond 2 in the same direction: another
  EXPECT_EQ(bar->GetFloatingRows(), 1);
  window->Drag(window->ClientWidth() + 3, 30);
  EXPECT_EQ(bar->GetFloatingRows(), 1) << "one row remains";
  int h2 = 0, w2 = 0;
  ASSERT_TRUE(bar->GetFloatingWindowSizes(2, h2, w2));
  window->Drag(4 + w2, 30);  // back to the width of one row more
  EXPECT_EQ(bar->GetFloatingRows(), 2);
  window->Up(0, 0);
  EXPECT_FALSE(window->Resizing());
}

TEST_F(FloatingTest, DraggingTheLeftAndTopEdgesKeepsTheOppositeEdges) {
  bar->SetFloatingRows(2);
  const int right = window->Left() + window->Width();
  window->Down(2, 30);
  window->Drag(-6, 30);  // the left edge outwards: a row less
  EXPECT_EQ(bar->GetFloatingRows(), 1);
  EXPECT_EQ(window->Left() + window->Width(), right);
  window->Up(0, 0);
  const int bottom = window->Top() + window->Height();
  window->Down(40, 2);
  window->Drag(40, -6);  // the top edge upwards: a row more
  EXPECT_EQ(bar->GetFloatingRows(), 2);
  EXPECT_EQ(window->Top() + window->Height(), bottom);
  window->Up(0, 0);
  window->Down(40, window->ClientHeight() - 2);
  window->Drag(40, window->ClientHeight() + 6);  // the bottom edge downwards: a row more
  EXPECT_EQ(bar->GetFloatingRows(), 3);
}

TEST_F(FloatingTest, AMoveBeyondFivePixelsStepsAlsoAgainstTheLastDirection) {
  for (int i = 0; i < 2; ++i) DropGlow(bar, 50, 22, advglowbutton::bsLarge);  // six: 3, 2 or 1 a row
  bar->SetFloatingRows(3);
  ASSERT_EQ(bar->GetFloatingRows(), 3);
  int w = window->ClientWidth();
  window->Down(w - 2, 30);
  window->Drag(w + 6, 30);  // outwards: a row less, direction "outwards"
  ASSERT_EQ(bar->GetFloatingRows(), 2);
  w = window->ClientWidth();
  int h3 = 0, w3 = 0;
  ASSERT_TRUE(bar->GetFloatingWindowSizes(3, h3, w3));
  ASSERT_GT(w - 6, 4 + w3) << "short of the width of three rows: no take-back applies";
  window->Drag(w - 3, 30);  // 3 pixels back against the direction: nothing
  EXPECT_EQ(bar->GetFloatingRows(), 2);
  window->Drag(window->ClientWidth() - 6, 30);  // 6 back: a row more all the same
  EXPECT_EQ(bar->GetFloatingRows(), 3);
  window->Up(0, 0);
}

// The quick access toolbar's arrow button: only its glyph in the normal state, a face when pressed,
// a click on the release of the mouse wherever it is, none while disabled.
#include "ToolBarFixture.h"
#include "widgets/toolbar/styling/VistaButton.h"

using namespace advtoolbar;

namespace {
class VistaButtonTest : public ToolBarTest {};
}  // namespace

TEST_F(VistaButtonTest, ClicksOnReleaseAndDrawsOnlyItsGlyphWhenNormal) {
  TForm* form = NewForm(300, 300);
  form->Show();
  auto* host = new TTestHost(form);
  host->SetParent(form);
  host->SetBounds(0, 160, 100, 40);
  auto* b = new TAdvVistaButton(form);
  b->SetParent(host);
  EXPECT_EQ(b->Width(), 23);
  EXPECT_EQ(b->Height(), 22);
  TGlowButtonAppearance* a = b->GetAppearance();
  a->SetColor(TColor(0x00FF00));
  a->SetColorTo(TColor(0x00FF00));
  a->SetColorMirror(TColor(0x00FF00));
  a->SetColorMirrorTo(TColor(0x00FF00));
  b->SetScrollArrow(saTop);
  Pump();
  EXPECT_EQ(Pixel(host, 11, 11), RGB(0xE0, 0xE8, 0xF0)) << "normal: no face, no glyph with saTop";
  b->SetDown(true);
  Pump();
  EXPECT_NE(Pixel(host, 11, 11), RGB(0xE0, 0xE8, 0xF0)) << "down: the face";
  b->SetDown(false);
  // The glyphs, drawn in the normal state too.
  struct Glyph {
    TScrollArrow arrow;
    TArrowStyle style;
    int x, y;
  };
  for (const Glyph g : {Glyph{saRight, asDouble, 23 - 6, 6 + 5}, Glyph{saBottom, asWithLine, 23 - 9, 22 - 4 - 9}}) {
    b->SetScrollArrow(g.arrow);
    b->SetArrowStyle(g.style);
    Pump();
    EXPECT_EQ(Pixel(host, g.x, g.y), RGB(0, 0, 0)) << g.arrow;
  }
  b->SetScrollArrow(saRight);
  b->SetArrowStyle(asWithLine);
  Pump();
  EXPECT_EQ(Pixel(host, 23 - 6, 6 + 5), RGB(0xE0, 0xE8, 0xF0)) << "saRight with a line: no glyph";

  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  const TPoint in = host->ClientToScreen(TPoint(5, 5)), out = host->ClientToScreen(TPoint(80, 30));
  winsys::MouseMove(in);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(in.x, in.y));
  Pump();
  EXPECT_TRUE(b->MouseHeld());
  winsys::MouseMove(out);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(out.x, out.y));
  Pump();
  EXPECT_EQ(clicks, 1) << "released elsewhere: still a click";
  b->SetEnabled(false);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(in.x, in.y));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(in.x, in.y));
  Pump();
  EXPECT_EQ(clicks, 1);
}

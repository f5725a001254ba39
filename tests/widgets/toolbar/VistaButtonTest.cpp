// The quick access toolbar's arrow button: only its glyph in the normal state, a face when pressed,
// a click on the release of the mouse wherever it is, none while disabled.
#include "ToolBarFixture.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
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

namespace {

// Rows of Vista faces in a look's glow colours: a group and a lone button in each state, split
// drop-downs held by either part, radial halves, a focused button and the eight caption layouts.
class TVistaFaces : public TGraphicControl {
  RK4T_CLASS(TVistaFaces, TGraphicControl)
 public:
  TVistaFaces(TComponent* AOwner, TGlowButtonAppearance* Look, TCustomImageList* Images)
      : TGraphicControl(AOwner), FLook(Look), FImages(Images) {}

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(TColor(0xF7EAE0));
    c->FillRect(GetClientRect());
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(8);
    using namespace advglowbutton;
    const TGlowButtonAppearance::TColorSet states[] = {FLook->Normal(), FLook->Hot(), FLook->Down()};
    auto args = [](const TGlowButtonAppearance::TColorSet& s) {
      TVistaButtonArgs a;
      a.Color = s.Color, a.ColorTo = s.ColorTo, a.ColorMirror = s.ColorMirror, a.ColorMirrorTo = s.ColorMirrorTo;
      a.BorderColor = s.BorderColor, a.Gradient = s.Gradient, a.GradientMirror = s.GradientMirror;
      return a;
    };
    auto at = [c](int x, int y, int w, int h, const TVistaButtonArgs& a) {
      // Each face on a bitmap of its own, as the buttons paint themselves from (0, 0).
      TBitmap b;
      b.SetSize(w, h);
      b.Canvas()->CopyRect(TRect(0, 0, w, h), c, TRect(x, y, x + w, y + h));
      b.Canvas()->Font()->Assign(c->Font());
      DrawVistaButton(b.Canvas(), TRect(0, 0, w, h), a);
      c->Draw(x, y, &b);
    };
    for (int s = 0; s < 3; ++s) {
      const int y = 8 + s * 30;
      const TButtonPosition group[] = {bpLeft, bpMiddle, bpMiddle, bpRight};
      for (int i = 0; i < 4; ++i) {
        TVistaButtonArgs a = args(states[s]);
        a.Position = group[i];
        a.Hot = s == 1 && i == 1;
        at(8 + i * 24, y, 24, 22, a);
      }
      at(120, y, 30, 22, args(states[s]));
      TVistaButtonArgs square = args(states[s]);
      square.RoundEdges = false;
      at(160, y, 30, 22, square);
    }
    // Split drop-downs: at rest, the button part held, the drop-down part held, one at the bottom.
    for (int i = 0; i < 4; ++i) {
      TVistaButtonArgs a = args(i == 0 ? states[0] : states[2]);
      a.ShowDropDown = true;
      a.DropDownSplit = true;
      a.Down = i > 0;
      a.DownState = i == 2 ? 2 : 0;
      a.DropDownAtBottom = i == 3;
      at(210 + i * 50, 8, 44, i == 3 ? 40 : 22, a);
    }
    // Radial halves and a focused button.
    TVistaButtonArgs radial = args(states[1]);
    radial.Gradient = radial.GradientMirror = ggRadial;
    at(210, 56, 44, 30, radial);
    TVistaButtonArgs focused = args(states[0]);
    focused.Focused = true;
    at(260, 56, 44, 30, focused);
    // The eight layouts of a caption with a glyph.
    for (int layout = 0; layout < 8; ++layout) {
      TVistaButtonArgs a = args(states[layout % 2]);
      a.Caption = "Save";
      a.Images = FImages;
      a.ImageIndex = 0;
      a.Layout = layout;
      a.Font = c->Font();
      at(8 + layout * 62, 104, 58, 44, a);
    }
  }

 private:
  TGlowButtonAppearance* FLook;
  TCustomImageList* FImages;
};
RK4T_PUBLISHED(TVistaFaces)

}  // namespace

TEST_F(VistaButtonTest, ShowcaseOfTheVistaFaces) {
  TForm* form = NewForm(520, 200);
  form->Show();
  auto* styler = new TAdvToolBarOfficeStyler(form);
  styler->SetToolBarStyle(advtoolbar::bsOffice2007Luna);
  TCustomImageList images(16, 16);
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush()->SetColor(TColor(0x3070C0));
  glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
  glyph.Canvas()->Brush()->SetColor(clWhite);
  glyph.Canvas()->FillRect(TRect(4, 4, 12, 12));
  images.Add(&glyph, nullptr);
  auto* faces = new TVistaFaces(form, styler->GetGlowButtonAppearance(), &images);
  faces->SetParent(form);
  faces->SetBounds(0, 0, 520, 160);
  Pump();
  SavePng(form, "vista_buttons.png");
  // The middle buttons of the group at rest show the light seam on their joined side.
  EXPECT_EQ(Pixel(form, 8 + 24, 8 + 10), ColorToRGB(ScaleColor(clWhite, -10)));
  // The lone button's lower half ends in the look's ColorMirror at its bottom.
  const TGlowButtonAppearance* look = styler->GetGlowButtonAppearance();
  const COLORREF bottom = Pixel(form, 135, 8 + 20), mirror = ColorToRGB(look->GetColorMirror());
  EXPECT_LE(std::abs(int(GetBValue(bottom)) - int(GetBValue(mirror))), 8) << std::hex << bottom;
}

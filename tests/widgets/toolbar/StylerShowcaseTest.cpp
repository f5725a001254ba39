// A picture of every office and fantasy look: per look a toolbar with glow buttons and swatches of
// what the look paints (dock and toolbar gradients, caption bar, glow faces, tab group, pager tab).
#include "ToolBarFixture.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

namespace {

// Paints one look as a row of swatches at fixed x positions, reading the colours from the styler
// at each paint. It keeps a plain pointer and does not own the styler, so the styler has to live
// as long as the control can still paint; in the test below both belong to the same form.
class TSwatches : public TGraphicControl {
  RK4T_CLASS(TSwatches, TGraphicControl)
 public:
  TSwatches(TComponent* AOwner, TCustomAdvToolBarStyler* Styler, AnsiString Name)
      : TGraphicControl(AOwner), FStyler(Styler), FName(std::move(Name)) {}

 protected:
  void Paint() override {
    TCanvas* c = Canvas();
    TCustomAdvToolBarStyler* s = FStyler;
    const int h = Height();
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(8);
    c->Font()->SetColor(clBlack);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(2, 6, FName);
    auto grad = [&](TGradientBackground* g, TRect r) {
      advtoolbar::DrawGradient(c, g->GetColor(), g->GetColorTo(), g->GetSteps(), r, g->GetDirection() == gdHorizontal);
    };
    // The dock swatch has no inset at the top or bottom and starts at x 130, while the toolbar
    // swatch starts at 195, 2. The pixel probes at the end of the test count on these positions,
    // so moving a swatch means moving its probe.
    grad(s->GetDockColor(), TRect(130, 0, 190, h));
    grad(s->GetColor(), TRect(195, 2, 255, h - 2));
    TCaptionAppearance* cap = s->GetCaptionAppearance();
    // The brush was cleared for the look's name, so it must be solid again for the fill; it is
    // cleared once more below so that "Caption" gets no box behind it.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(cap->GetCaptionColor());
    c->FillRect(TRect(260, 2, 320, h - 2));
    c->Font()->SetColor(cap->GetCaptionTextColor());
    c->Brush()->SetStyle(bsClear);
    c->TextOut(264, 6, "Caption");
    TGlowButtonAppearance* g = s->GetGlowButtonAppearance();
    auto face = [&](TRect r, TGlowButtonAppearance::TColorSet set) {
      advtoolbar::DrawVistaGradient(c, r, set.Color, set.ColorTo, set.ColorMirror, set.ColorMirrorTo, set.BorderColor,
                                    set.Gradient, set.GradientMirror, "", nullptr, true, false, aaClearType, true);
    };
    face(TRect(325, 2, 365, h - 2), g->Normal());
    // The braces fill the colour set by position. Two colours in the wrong order would still
    // compile and only show as a wrong picture.
    face(TRect(368, 2, 408, h - 2),
         {g->GetColorHot(), g->GetColorHotTo(), g->GetColorMirrorHot(), g->GetColorMirrorHotTo(), g->GetBorderColorHot(),
          g->GetGradientHot(), g->GetGradientMirrorHot()});
    face(TRect(411, 2, 451, h - 2),
         {g->GetColorDown(), g->GetColorDownTo(), g->GetColorMirrorDown(), g->GetColorMirrorDownTo(),
          g->GetBorderColorDown(), g->GetGradientDown(), g->GetGradientMirrorDown()});
    TGroupAppearance* ga = s->GetGroupAppearance();
    advtoolbar::DrawVistaGradient(c, TRect(456, 2, 516, h - 2), ga->GetColor(), ga->GetColorTo(), ga->GetColorMirror(),
                                  ga->GetColorMirrorTo(), ga->GetBorderColor(), ga->GetGradient(),
                                  ga->GetGradientMirror(), "", nullptr, true, false, aaClearType, true);
    TTabAppearance* t = s->GetTabAppearance();
    // The background goes first because the selected tab is painted over it, 6 pixels in from
    // either side (526 to 594 within 520 to 600) and down to the bottom edge.
    grad(t->GetBackGround(), TRect(520, 0, 600, h));
    advtoolbar::DrawVistaGradient(c, TRect(526, 4, 594, h), t->GetColorSelected(), t->GetColorSelectedTo(),
                                  t->GetColorMirrorSelected(), t->GetColorMirrorSelectedTo(), t->GetBorderColorSelected(),
                                  t->GetGradientSelected(), t->GetGradientMirrorSelected(), "", nullptr, true, false,
                                  aaClearType, true);
    TVistaBackground* p = s->GetPageAppearance();
    advtoolbar::DrawVistaGradient(c, TRect(604, 2, 664, h - 2), p->GetColor(), p->GetColorTo(), p->GetColorMirror(),
                                  p->GetColorMirrorTo(), p->GetBorderColor(), p->GetGradient(), p->GetGradientMirror(),
                                  "", nullptr, true, false, aaClearType, true);
  }

 private:
  TCustomAdvToolBarStyler* FStyler;
  AnsiString FName;
};
RK4T_PUBLISHED(TSwatches)

}  // namespace

TEST_F(ToolBarTest, ShowcaseOfEveryLook) {
  const int row = 26;
  // Room for 23 rows: 23 * 26 + 20 = 618 pixels. The loops below run to the last value of each
  // enum, so a longer enum needs a larger number here.
  TForm* f = NewForm(880, 23 * row + 20);
  f->SetColor(clWhite);
  f->Show();
  std::vector<std::pair<TCustomAdvToolBarStyler*, AnsiString>> looks;
  // The office looks go in first and in enum order, so a look's index in the list equals its enum
  // value. The Luna probe relies on that.
  for (int s = 0; s <= bsOfficeXP; ++s) {
    auto* o = new TAdvToolBarOfficeStyler(f);
    o->SetToolBarStyle(TToolBarStyle(s));
    looks.emplace_back(o, GetEnumName(TypeInfo<TToolBarStyle>(), s));
  }
  for (int s = 0; s <= bsWhidbey; ++s) {
    auto* o = new TAdvToolBarFantasyStyler(f);
    o->SetToolBarStyle(TToolBarFantasyStyle(s));
    looks.emplace_back(o, GetEnumName(TypeInfo<TToolBarFantasyStyle>(), s));
  }
  for (size_t i = 0; i < looks.size(); ++i) {
    // Row 2, for example, starts at 4 + 2 * 26 = 56. The swatches end at 4 + 668 = 672, which
    // leaves 4 pixels before the toolbar at 676.
    const int y = 4 + int(i) * row;
    auto* sw = new TSwatches(f, looks[i].first, looks[i].second);
    sw->SetBounds(4, y, 668, row - 2);
    sw->SetParent(f);
    auto* bar = NewToolBar(f, 676, y);
    bar->SetToolBarStyler(looks[i].first);
    bar->UpdateMe(TCustomAdvToolBarStyler::ckColors);
    DropGlow(bar, 44, 20, advglowbutton::bsLarge, "Open");
    DropGlow(bar, 44, 20, advglowbutton::bsLarge, "Save");
  }
  Pump();
  SavePng(f, "toolbar_styles.png");
  // Probes: Blue's toolbar gradient starts at its light colour; Luna's dock strip is its own.
  EXPECT_EQ(ColorToRGB(looks[0].first->GetColor()->GetColor()), RGB(0xDA, 0xEA, 0xFD));
  HDC dc = GetDC(f->Handle());
  // The first row's swatch control sits at 4, 4, so this reads its point 200, 2: the top line of
  // the toolbar gradient, 5 pixels in from its left edge at 195.
  EXPECT_EQ(GetPixel(dc, 4 + 200, 4 + 2), ColorToRGB(looks[0].first->GetColor()->GetColor()));
  // The enum value serves as both row number and list index. The point is the leftmost column of
  // the dock swatch, 10 pixels down its row.
  EXPECT_EQ(GetPixel(dc, 4 + 130, 4 + row * bsOffice2007Luna + 10),
            ColorToRGB(looks[bsOffice2007Luna].first->GetDockColor()->GetColor()));
  ReleaseDC(f->Handle(), dc);
}

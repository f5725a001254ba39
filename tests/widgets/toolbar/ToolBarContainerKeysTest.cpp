// The captioned container on a toolbar, and the toolbar's keyboard: key tips that press glow
// buttons, the arrows among them, and whether the focus is inside the toolbar.
#include "ToolBarFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/ToolBarContainer.h"

using namespace advtoolbar;

namespace {

// A styler whose component style a test can set without a preset being applied.
class TOpenStyler : public TCustomAdvToolBarStyler {
 public:
  using TCustomAdvToolBarStyler::TCustomAdvToolBarStyler;
  using TCustomAdvToolBarStyler::SetComponentStyleValue;
};

class ContainerTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm(500, 300);
    form->Show();
    page = NewHost(form, TToolBarHostKind::Page, TRect(0, 0, 480, 100));
    bar = NewToolBar(page, 0, 0);
    styler = new TOpenStyler(form);
    styler->GetColor()->SetColor(TColor(0xE0E0E0));
    styler->GetColor()->SetColorTo(clNone);
    bar->SetToolBarStyler(styler);
  }
  TAdvToolBarContainer* Container(int w = 100, int h = 50) {
    auto* c = new TAdvToolBarContainer(form);
    c->SetBounds(1000, 0, w, h);
    c->SetParent(bar);
    c->SetAdvToolBar(bar);
    return c;
  }
  TAdvGlowButton* Glow(TWinControl* parent, const AnsiString& tip) {
    auto* g = new TAdvGlowButton(form);
    g->SetBounds(1000, 2, 30, 22);
    g->SetShortCutHint(tip);
    g->SetParent(parent);
    return g;
  }
  TForm* form = nullptr;
  TTestHost* page = nullptr;
  TAdvToolBar* bar = nullptr;
  TOpenStyler* styler = nullptr;
};

}  // namespace

// The frame: 4 pixels down, 2 in from the right and bottom, an etched white line beside it, the top
// line broken for the caption; no frame in clNone, none when the styler's container look says so.
TEST_F(ContainerTest, FrameCaptionAndStylerLook) {
  TAdvToolBarContainer* c = Container();
  c->SetParentStyler(false);
  Pump();
  const COLORREF line = ColorToRGB(clBtnShadow), white = ColorToRGB(clWhite);
  const int w = c->Width(), h = c->Height();
  struct Probe {
    int x, y;
    COLORREF expected;
  } frame[] = {{30, 4, line}, {30, 5, white}, {0, 20, line}, {1, 20, white}, {w - 2, 20, line}, {w - 1, 20, white},
               {30, h - 2, line}, {30, h - 1, white}};
  for (const Probe& p : frame) EXPECT_EQ(Pixel(c, p.x, p.y), p.expected) << p.x << "," << p.y;
  const COLORREF inside = Pixel(c, 30, 20);
  EXPECT_NE(inside, line);

  c->SetCaption("Группа"_a);
  Pump();
  EXPECT_EQ(Pixel(c, 8, 4), line) << "the line runs up to the caption's gap";
  EXPECT_NE(Pixel(c, 40, 4), line) << "broken under the caption";
  EXPECT_EQ(Pixel(c, w - 5, 4), line) << "and resumes after it";

  c->SetLineColor(clNone);
  Pump();
  EXPECT_EQ(Pixel(c, w - 2, 20), inside) << "no frame: the parent's background";

  c->SetLineColor(clRed);
  c->SetParentStyler(true);
  styler->GetContainerAppearance()->SetLineColor(clNone);
  Pump();
  EXPECT_EQ(Pixel(c, w - 2, 20), inside) << "the styler's look wins";
  styler->GetContainerAppearance()->SetLineColor(clNavy);
  styler->GetContainerAppearance()->SetLine3D(false);
  Pump();
  EXPECT_EQ(Pixel(c, w - 2, 20), ColorToRGB(clNavy));
  EXPECT_EQ(Pixel(c, w - 1, 20), inside) << "no etched line";
}

// Controls in a container belong to the toolbar under it: toolbar controls know it, glow buttons take
// its key handling and the styler's look, also when the toolbar comes after them.
TEST_F(ContainerTest, ChildrenAreLinkedToTheToolBar) {
  auto* loose = new TAdvToolBarContainer(form);
  loose->SetBounds(0, 0, 120, 40);
  loose->SetParent(form);
  TAdvGlowButton* early = Glow(loose, "E");
  auto* button = new TAdvToolBarButton(form);
  button->SetParent(loose);
  EXPECT_EQ(early->GetAdvToolBar(), nullptr);
  EXPECT_FALSE(static_cast<bool>(early->OnInternalKeyDown));
  loose->SetParent(bar);
  loose->SetAdvToolBar(bar);
  EXPECT_EQ(early->GetAdvToolBar(), bar);
  EXPECT_TRUE(static_cast<bool>(early->OnInternalKeyDown));
  EXPECT_EQ(button->GetAdvToolBar(), bar);
  EXPECT_EQ(button->Parent(), loose) << "linked, not moved";
  TAdvGlowButton* late = Glow(loose, "L");
  EXPECT_EQ(late->GetAdvToolBar(), bar);
  styler->SetComponentStyleValue(tsCustom);  // no preset over the appearance
  styler->GetGlowButtonAppearance()->SetColor(clLime);
  loose->UpdateAllGlowButtons();
  EXPECT_EQ(late->GetAppearance()->GetColor(), clLime);
}

// Key tips: typing narrows the tips (partial matches counted, the others hidden), a full match
// presses its button, a disabled match is passed over; buttons inside a container take part.
TEST_F(ContainerTest, KeyTipsPressAndNarrow) {
  TAdvGlowButton* ba = Glow(bar, "BA");
  TAdvGlowButton* x = Glow(bar, "X");
  TAdvToolBarContainer* c = Container(80, 40);
  TAdvGlowButton* bc = Glow(c, "bc");
  TAdvGlowButton* z = Glow(bar, "Z");
  z->SetEnabled(false);
  int pressed = 0;
  TObject* which = nullptr;
  for (TAdvGlowButton* g : {ba, x, bc, z})
    g->OnClick = [&](TObject* s) {
      ++pressed;
      which = s;
    };
  bar->ShowShortCutHintOfButtons();
  ASSERT_NE(x->ShortCutHintWindow(), nullptr);
  EXPECT_TRUE(x->ShortCutHintWindow()->GetVisible());
  ASSERT_NE(bc->ShortCutHintWindow(), nullptr) << "inside the container too";
  int partial = 0;
  EXPECT_FALSE(bar->HasShortCut("B", partial));
  EXPECT_EQ(partial, 2);
  EXPECT_FALSE(x->ShortCutHintWindow()->GetVisible()) << "X can no longer be meant";
  EXPECT_TRUE(ba->ShortCutHintWindow()->GetVisible());
  partial = 0;
  EXPECT_FALSE(bar->HasShortCut("z", partial)) << "a disabled button is passed over";
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(bar->HasShortCut("BC", partial));
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(which, bc);
  bar->HideShortCutHintOfButtons();
  EXPECT_FALSE(ba->ShortCutHintWindow()->GetVisible());
  EXPECT_FALSE(bc->ShortCutHintWindow()->GetVisible());
}

// The arrows walk the glow buttons (not past the ends off a page's walk); focusing the toolbar
// passes the focus to its first button; the focus-inside flag follows the focus in and out.
TEST_F(ContainerTest, ArrowsAndFocusInside) {
  TAdvGlowButton* a = Glow(bar, "");
  TAdvGlowButton* b = Glow(bar, "");
  TAdvGlowButton* c = Glow(bar, "");
  auto* outside = new TAdvGlowButton(form);
  outside->SetBounds(10, 200, 40, 22);
  outside->SetParent(form);
  EXPECT_EQ(bar->GetFirstTabControl(true), a);
  EXPECT_EQ(bar->GetLastTabControl(true), c);
  bar->SetFocus();
  Pump();
  EXPECT_TRUE(a->Focused()) << "the toolbar hands the focus to its first button";
  EXPECT_TRUE(bar->GetFocusFlag());
  Word key = VK_RIGHT;
  bar->OnGlowButtonKeyDown(a, key, TShiftState{});
  EXPECT_TRUE(b->Focused());
  key = VK_RIGHT;
  bar->OnGlowButtonKeyDown(c, key, TShiftState{});
  key = VK_LEFT;
  bar->OnGlowButtonKeyDown(b, key, TShiftState{});
  EXPECT_TRUE(a->Focused());
  key = VK_LEFT;
  bar->OnGlowButtonKeyDown(a, key, TShiftState{});
  EXPECT_TRUE(a->Focused()) << "nothing before the first";
  outside->SetFocus();
  Pump();
  EXPECT_FALSE(bar->GetFocusFlag());
  EXPECT_EQ(bar->GetControlFromHandle(b->Handle()), b);
  EXPECT_EQ(bar->GetControlFromHandle(outside->Handle()), nullptr);
  EXPECT_FALSE(bar->AnyDroppedDownButton());
  b->SetDroppedDown(true);
  EXPECT_TRUE(bar->AnyDroppedDownButton());
}

TEST_F(ContainerTest, ShowcaseOfAContainerOnAToolBar) {
  styler->GetColor()->SetColor(TColor(0xF5E6DA));
  styler->GetColor()->SetColorTo(TColor(0xE0C8B4));
  bar->SetAutoSizeEx(false);
  bar->SetBounds(4, 4, 260, 70);
  TAdvToolBarContainer* c = Container(170, 60);
  c->SetCaption("Шрифт"_a);
  for (const AnsiString& t : {"Жирный"_a, "Курсив"_a}) {
    TAdvGlowButton* g = Glow(c, "");
    g->SetText(t);
    g->SetBounds(g == c->Controls(0) ? 8 : 86, 20, 74, 26);
  }
  bar->SetControlsPosition(false);
  SavePng(form, "toolbar_container.png");
  EXPECT_EQ(Pixel(c, c->Width() - 20, 4), ColorToRGB(styler->GetContainerAppearance()->GetLineColor()));
  EXPECT_EQ(Pixel(c, c->Width() - 20, 5), ColorToRGB(clWhite));
}

// TWinCtrl hands a windowed control's windowless children to a device context of one's own.
TEST_F(ContainerTest, WinCtrlPaintsTheWindowlessChildrenOnAGivenContext) {
  auto* w = new TWinCtrl(form);
  w->SetBounds(0, 150, 60, 30);
  w->SetParent(form);
  auto* block = new TBlock(form);
  block->SetBounds(10, 5, 20, 10);
  block->SetParent(w);
  TBitmap bmp;
  bmp.SetSize(60, 30);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect(0, 0, 60, 30));
  w->PaintCtrls(bmp.Canvas()->Handle(), nullptr);
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(15, 10)), ColorToRGB(TColor(0xC08040)));
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->Pixels(40, 20)), ColorToRGB(clWhite));
}

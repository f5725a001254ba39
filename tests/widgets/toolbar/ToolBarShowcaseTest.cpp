// A picture of toolbars in each layout, for a person to look at; pixel probes check what matters.
#include "ToolBarFixture.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

using namespace advtoolbar;
using advglowbutton::bsGlyph;
using advglowbutton::bsLabel;
using advglowbutton::bsLarge;

TEST_F(ToolBarTest, ShowcaseOfTheFourLayouts) {
  TForm* f = NewForm(560, 330);
  f->SetColor(TColor(0xE8E0D8));
  f->Show();

  // One look for all four: the office blue.
  auto* styler = new TAdvToolBarOfficeStyler(f);
  // Horizontal, fixed on the form: buttons, a separator, more buttons.
  auto* line = NewToolBar(f, 10, 10);
  line->SetToolBarStyler(styler);
  DropGlow(line, 56, 22, bsLarge, "Open");
  DropGlow(line, 56, 22, bsLarge, "Save");
  Drop<TAdvToolBarSeparator>(line, 10, 22);
  DropGlow(line, 64, 22, bsLarge, "Print");

  // Vertical.
  auto* column = NewToolBar(f, 10, 50);
  column->SetToolBarStyler(styler);
  column->SetPosition(daLeft);
  for (const char* c : {"Cut", "Copy", "Paste"}) DropGlow(column, 48, 22, bsLabel, c);

  // Ribbon columns on a pager page.
  TTestHost* page = NewHost(f, TToolBarHostKind::Page, TRect(80, 50, 470, 130));
  auto* ribbon = NewToolBar(page, 4, 4);
  ribbon->SetToolBarStyler(styler);
  TAdvGlowButton* big = DropGlow(ribbon, 52, 66, bsLarge, "Paste");
  big->SetLayout(advglowbutton::blGlyphTop);
  for (const char* c : {"Cut", "Copy", "Format"}) DropGlow(ribbon, 58, 22, bsLabel, c);
  for (const char* c : {"Bold", "Italic"}) DropGlow(ribbon, 50, 22, bsLabel, c);
  DropGlow(ribbon, 52, 66, bsLarge, "Find");

  // Floating in two rows.
  TTestHost* window = NewHost(f, TToolBarHostKind::FloatingWindow, TRect(80, 190, 260, 310));
  auto* floating = NewToolBar(window, 4, 4);
  floating->SetToolBarStyler(styler);
  for (const char* c : {"One", "Two", "Three", "Four"}) DropGlow(floating, 50, 22, bsLarge, c);
  floating->SetFloatingRows(2);

  Pump();
  SavePng(f, "toolbar_layouts.png");

  // The line: first button after the grip, the separator's etched line between the groups.
  EXPECT_EQ(line->GetToolBarControls(0)->Left(), 9);
  TControl* sep = line->GetToolBarControls(2);
  EXPECT_EQ(Pixel(line, sep->Left() + 5, 12), ColorToRGB(clBtnShadow));
  // The ribbon: three small buttons in one column between the two large ones.
  EXPECT_EQ(ribbon->GetToolBarControls(1)->Left(), ribbon->GetToolBarControls(3)->Left());
  EXPECT_EQ(ribbon->GetToolBarControls(4)->Left(), ribbon->GetToolBarControls(1)->Left() + 58);
  // The floating toolbar wrapped its third button into the second row.
  EXPECT_EQ(floating->GetToolBarControls(2)->Top(), 16 + 2 + 26);
  // The vertical toolbar's buttons run downwards from the grip.
  EXPECT_EQ(column->GetToolBarControls(1)->Top(), 9 + 22);
  // The toolbar's gradient starts at the look's light colour at its top, below the grip.
  EXPECT_EQ(Pixel(line, 2, 0), ColorToRGB(styler->GetColor()->GetColor()));
  // The right handle ends the line: its option arrow in black.
  EXPECT_EQ(Pixel(line, line->Width() - 8, line->Height() - 10), ColorToRGB(clBlack));
}

// Page controls as the console's windows hold them, and in every look, saved as one picture for a
// human eye (advpagecontrol_showcase.png in the build folder's png/).
#include "ControlsFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvPageControl.h"

namespace {

class AdvPageControlShowcase : public ControlsTest {
 protected:
  TAdvPageControl* Add(TForm* f, int x, int y, int w, int h, std::vector<AnsiString> captions, bool console = true) {
    auto* pc = new TAdvPageControl(f);
    pc->SetParent(f);
    pc->SetBounds(x, y, w, h);
    if (console) {
      pc->SetDefaultTabColor(clLime);
      pc->SetActiveColor(clSkyBlue);
      pc->SetTabBackGroundColor(clSkyBlue);
    }
    for (const AnsiString& c : captions) {
      auto* p = new TAdvTabSheet(f);
      p->SetCaption(c);
      p->SetAdvPageControl(pc);
      if (console) p->SetColor(clSkyBlue);
      auto* l = new TLabel(f);
      l->SetParent(p);
      l->SetBounds(8, 8, 200, 16);
      l->SetCaption("Страница «"_a + c + "»"_a);
    }
    return pc;
  }
};

TEST_F(AdvPageControlShowcase, ConsoleLookAndEveryStyleAreSavedAsPng) {
  TForm* f = NewForm(900, 720);
  f->SetColor(clSkyBlue);
  // The main window's pages: top tabs, one with a close button, the second active.
  auto* main = Add(f, 8, 8, 430, 150,
                   {"Общая таблица"_a, "Учетная таблица"_a, "Графики"_a, "Мнемонически"_a});
  main->Pages(3)->SetShowClose(true);
  main->SetActivePage(main->Pages(1));
  main->Pages(2)->SetEnabled(false);
  // The per-channel pages: bottom tabs.
  std::vector<AnsiString> channels;
  for (int i = 1; i <= 8; ++i) channels.push_back("Канал "_a + std::to_string(i));
  auto* bottom = Add(f, 450, 8, 440, 150, channels);
  bottom->SetTabPosition(tpBottom);
  bottom->SetActivePage(bottom->Pages(2));
  // A multi-line strip, the calibration tables.
  std::vector<AnsiString> tables;
  for (int i = 1; i <= 11; ++i) tables.push_back("Таблица "_a + std::to_string(i));
  auto* multi = Add(f, 8, 170, 430, 170, tables);
  multi->SetMultiLine(true);
  multi->SetActivePage(multi->Pages(5));
  multi->GetActiveFont()->SetStyle(TFontStyles{fsBold});
  // Left and right tabs with rotated captions.
  auto* left = Add(f, 450, 170, 210, 170, {"Датчик"_a, "Канал"_a, "Реле"_a});
  left->SetTabPosition(tpLeft);
  left->SetActivePage(left->Pages(1));
  auto* right = Add(f, 680, 170, 210, 170, {"Датчик"_a, "Канал"_a, "Реле"_a}, false);
  right->SetTabPosition(tpRight);
  right->Pages(0)->SetShowClose(true);
  // The flat looks, gradients, hover and round edges.
  auto* dotnet = Add(f, 8, 350, 430, 110, {"First", "Second", "Third", "Fourth"}, false);
  dotnet->SetTabStyle(advpage::tsDotNet);
  dotnet->SetActiveColor(clWhite);
  dotnet->SetActivePage(dotnet->Pages(1));
  auto* morvane = Add(f, 450, 350, 440, 110, {"First", "Second", "Third", "Fourth"}, false);
  morvane->SetTabStyle(advpage::tsMorvane);
  morvane->SetRoundEdges(true);
  morvane->SetActivePage(morvane->Pages(2));
  auto* gradient = Add(f, 8, 470, 430, 110, {"Gradient", "Horizontal", "Hover me", "Plain"}, false);
  gradient->SetTabHoverColor(TColor(0x80FFFF));
  gradient->SetTabHoverColorTo(TColor(0x00C0FF));
  gradient->SetTabHoverBorder(clRed);
  gradient->SetActiveColor(TColor(0xFFE0C0));
  gradient->SetActiveColorTo(TColor(0xC08040));
  for (int i = 0; i < 2; ++i) {
    gradient->Pages(i)->SetTabColor(TColor(0xE0FFE0));
    gradient->Pages(i)->SetTabColorTo(TColor(0x40A040));
    gradient->Pages(i)->SetColor(TColor(0xFFE0C0));
    gradient->Pages(i)->SetColorTo(TColor(0xC08040));
  }
  gradient->Pages(1)->SetTabGradientDirection(advpage::gdHorizontal);
  gradient->Pages(3)->SetTextColor(clBlue);
  gradient->SetShowFocus(true);
  // A single row that overflows scrolls with its arrows.
  std::vector<AnsiString> many;
  for (int i = 1; i <= 9; ++i) many.push_back("Константы "_a + std::to_string(i));
  auto* scroll = Add(f, 450, 470, 440, 110, many);
  scroll->SetActivePage(scroll->Pages(1));
  // Bitmap tabs in three slices.
  auto* bitmaps = Add(f, 8, 590, 430, 110, {"Bitmap", "Tabs", "Active"}, false);
  TBitmap tab;
  tab.SetSize(12, 20);
  tab.Canvas()->Brush()->SetColor(clFuchsia);
  tab.Canvas()->FillRect(TRect(0, 0, 12, 20));
  tab.Canvas()->Brush()->SetColor(TColor(0xC0A080));
  tab.Canvas()->Pen()->SetColor(TColor(0x804020));
  tab.Canvas()->RoundRect(0, 0, 12, 24, 6, 6);
  // The bottom-left pixel names the transparent colour: the corners' magenta.
  tab.Canvas()->SetPixels(0, 19, clFuchsia);
  bitmaps->SetTabBackGround(&tab);
  tab.Canvas()->Brush()->SetColor(TColor(0xF0E0C0));
  tab.Canvas()->RoundRect(0, 0, 12, 24, 6, 6);
  tab.Canvas()->SetPixels(0, 19, clFuchsia);
  bitmaps->SetTabBackGroundActive(&tab);
  bitmaps->SetActivePage(bitmaps->Pages(2));
  f->Show();
  Pump();
  gradient->SetFocus();
  TRect hover = gradient->TabRectEx(2);
  MoveTo(gradient, (hover.left + hover.right) / 2, (hover.top + hover.bottom) / 2);
  SavePng(f, "advpagecontrol_showcase.png");
  // The console's look: lime tabs on a sky-blue strip, the active tab sky blue.
  TRect r = main->TabRectEx(0);
  EXPECT_EQ(Pixel(main, r.right - 4, r.bottom - 4), Rgb(clLime));
  EXPECT_EQ(Pixel(main, main->Width() - 3, 1), Rgb(clSkyBlue));
  r = bottom->TabRectEx(2);
  EXPECT_EQ(Pixel(bottom, r.right - 4, r.bottom - 3), Rgb(clSkyBlue));
  // The hot tab takes the hover colours and its outline.
  EXPECT_EQ(Pixel(gradient, hover.left, (hover.top + hover.bottom) / 2), Rgb(clRed));
  COLORREF h = Pixel(gradient, hover.right - 4, hover.top + 2);  // between yellow and orange
  EXPECT_EQ(GetRValue(h), 255);
  EXPECT_GT(GetGValue(h), 0xC0);
  EXPECT_LT(GetBValue(h), 0x80);
  // The bitmap tabs show none of their transparent magenta.
  int magenta = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < bitmaps->Width(); ++x) magenta += Pixel(bitmaps, x, y) == Rgb(clFuchsia);
  EXPECT_EQ(magenta, 0);
}

}  // namespace

// The office status bar in every panel style, as the console holds it with its level bars, and
// with an external styler, saved as one picture for a human eye (office_statusbar_showcase.png).
#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/AdvProgressBar.h"

namespace {

class StatusBarShowcase : public ControlsTest {
 protected:
  // A square image of one colour with a dark edge, for the image lists.
  static void AddSquare(TImageList* list, TColor colour) {
    TBitmap b;
    b.SetSize(list->GetWidth(), list->GetHeight());
    b.Canvas()->Brush()->SetColor(colour);
    b.Canvas()->Pen()->SetColor(clNavy);
    b.Canvas()->Rectangle(TRect(0, 0, list->GetWidth(), list->GetHeight()));
    list->Add(&b, nullptr);
  }
};

TEST_F(StatusBarShowcase, EveryPanelStyleTheConsolesBarAndAStyledBarAreSavedAsPng) {
  TForm* f = NewForm(900, 170);
  f->SetBorderStyle(bsSizeable);
  f->SetClientWidth(900);
  f->SetColor(clWhite);
  auto* images = new TImageList(f);
  images->SetWidth(12);
  images->SetHeight(12);
  for (TColor c : {clRed, clLime, clBlue, clYellow}) AddSquare(images, c);
  winsys::SetLockKey(VK_NUMLOCK, true);
  winsys::SetLockKey(VK_CAPITAL, true);
  winsys::SetLockKey(VK_SCROLL, false);

  auto makeBar = [&](int top) {
    auto* b = new TAdvOfficeStatusBar(f);
    b->SetParent(f);
    b->SetAlign(alNone);
    b->SetBounds(0, top, 900, 22);
    b->SetImages(images);
    return b;
  };
  // 1. Every style, left to right.
  TAdvOfficeStatusBar* all = makeBar(10);
  struct PanelCase {
    TAdvOfficeStatusPanelStyle style;
    int width;
    const char* text;
  } cases[] = {
      {psText, 90, "Порт открыт"},        {psHTML, 50, "<b>HTML</b>"},     {psDate, 70, ""},
      {psTime, 60, ""},                   {psNumLock, 40, ""},             {psCapsLock, 40, ""},
      {psScrollLock, 40, ""},             {psProgress, 110, ""},           {psImage, 70, "Канал"},
      {psImageList, 60, ""},              {psAnimation, 60, "Опрос"},      {psEllipsText, 70, "Длинный текст сообщения"},
      {psFileEllipsText, 90, "C:\\Данные\\2024\\Январь\\Измерения по каналу 1.mes"}, {psOwnerDraw, 50, ""},
  };
  for (const PanelCase& s : cases) {
    TAdvOfficeStatusPanel* p = all->Panels()->Add();
    p->SetStyle(s.style);
    p->SetWidth(s.width);
    p->SetText(Utf8ToAnsi(s.text));
  }
  all->Panels()->GetItem(2)->SetDateFormat("dd.mm.yyyy");
  all->Panels()->GetItem(3)->SetTimeFormat("hh:nn:ss");
  all->Panels()->GetItem(7)->GetProgress()->SetPosition(64);
  all->Panels()->GetItem(8)->SetImageIndex(1);
  for (int i = 0; i < 3; ++i) all->Panels()->GetItem(9)->SetImageIndexes(i, i);
  all->Panels()->GetItem(10)->SetAnimationImages(images);
  all->Panels()->GetItem(10)->SetAnimated(true);
  all->Panels()->GetItem(13)->SetText("x");
  all->OnDrawPanel = [all](TObject*, TAdvOfficeStatusPanel*, const TRect& r) {
    all->Canvas()->Brush()->SetColor(clFuchsia);
    all->Canvas()->Ellipse(TRect(r.left + 18, r.top + 4, r.left + 30, r.top + 16));
  };

  // 2. The console's bar: twelve panels, the level bars over panels 6, 8 and 10, a gauge in panel 5.
  TAdvOfficeStatusBar* console = makeBar(44);
  for (int w : {300, 65, 50, 60, 50, 20, 20, 20, 20, 75, 21, 50}) console->Panels()->Add()->SetWidth(w);
  for (int i : {0, 2, 4}) console->Panels()->GetItem(i)->SetStyle(psText);
  console->Panels()->GetItem(0)->SetText("Порт COM1 открыт"_a);
  console->Panels()->GetItem(2)->SetText("COM1");
  console->Panels()->GetItem(4)->SetText("100");
  console->Panels()->GetItem(5)->SetStyle(psProgress);
  console->Panels()->GetItem(5)->GetProgress()->SetPosition(100);
  for (int p : {6, 8, 10}) {
    auto* led = new TAdvProgressBar(f);
    led->SetParent(console);
    TRect r = console->GetPanelRect(p);
    led->SetBounds(r.left + 4, 5, r.Width() - 6, 12);
    led->SetMax(10);
    led->SetShowPosition(false);
    led->SetPosition(p == 8 ? 0 : 10);
  }
  console->Panels()->GetItem(1)->SetButton(true);

  // 3. A dark panel, a stacked gauge past its end, right-aligned text, a disabled panel and an
  // external styler with its own border and top line.
  TAdvOfficeStatusBar* styled = makeBar(78);
  auto* styler = new TCustomAdvOfficeStatusBarStyler(f);
  styler->SetBorderColor(TColor(0x00A0522D));
  TVistaBackground* light = styler->GetPanelAppearanceLight();
  light->SetColor(TColor(0xFDEADA));
  light->SetColorTo(TColor(0xF5D8BE));
  light->SetColorMirror(TColor(0xEDC9A8));
  light->SetColorMirrorTo(TColor(0xF8E2CF));
  TVistaBackground* dark = styler->GetPanelAppearanceDark();
  dark->SetColor(TColor(0x8B5A2B));
  dark->SetColorTo(TColor(0x6B3D17));
  dark->SetColorMirror(TColor(0x5A2E0C));
  dark->SetColorMirrorTo(TColor(0x7A4A20));
  dark->SetTextColor(clWhite);
  dark->SetTextStyle(TFontStyles{fsBold});
  styled->SetStyler(styler);
  struct Styled {
    TAdvOfficeStatusPanelStyle style;
    int width;
    const char* text;
  } more[] = {{psText, 160, "Тёмная панель"}, {psProgress, 200, ""}, {psText, 200, "Справа"}, {psText, 150, "Выключена"},
              {psProgress, 190, ""}};
  for (const Styled& s : more) {
    TAdvOfficeStatusPanel* p = styled->Panels()->Add();
    p->SetStyle(s.style);
    p->SetWidth(s.width);
    p->SetText(Utf8ToAnsi(s.text));
  }
  styled->Panels()->GetItem(0)->SetAppearanceStyle(psDark);
  TProgressStyle* stacked = styled->Panels()->GetItem(1)->GetProgress();
  stacked->SetStacked(true);
  stacked->SetShowBorder(true);
  stacked->SetBackGround(clWhite);
  stacked->SetPosition(150);
  styled->Panels()->GetItem(2)->SetAlignment(taRightJustify);
  styled->Panels()->GetItem(3)->SetEnabled(false);
  TProgressStyle* absolute = styled->Panels()->GetItem(4)->GetProgress();
  absolute->SetIndication(piAbsolute);
  absolute->SetPrefix("Блок "_a);
  absolute->SetSuffix(" из 106"_a);
  absolute->SetMax(106);
  absolute->SetPosition(40);
  absolute->SetCompletionSmooth(true);

  // 4. The simple panel, and the console's bar aligned to the bottom with its size grip.
  TAdvOfficeStatusBar* simple = makeBar(112);
  simple->SetSimplePanel(true);
  simple->SetSimpleText("Простая панель");
  TAdvOfficeStatusBar* bottom = new TAdvOfficeStatusBar(f);
  bottom->SetParent(f);
  for (int w : {200, 100, 100}) bottom->Panels()->Add()->SetWidth(w);
  bottom->Panels()->GetItem(0)->SetStyle(psText);
  bottom->Panels()->GetItem(0)->SetText("Готов"_a);

  f->Show();
  Pump();
  Advance(300);
  // A hot button panel in the picture.
  MoveTo(console, 330, 9);
  Pump();
  EXPECT_EQ(console->HotPanel(), 1);
  SavePng(f, "office_statusbar_showcase.png");
  // The stacked gauge past its end stayed inside its panel: the next panel's first columns are its
  // own background, not a gauge colour.
  TRect next = styled->GetPanelRect(2);
  EXPECT_EQ(Pixel(styled, next.left + 4, 11), Pixel(styled, next.left + 60, 11));
}

}  // namespace

// The office status bar in every panel style, as the console holds it with its level bars, with
// HTML panels in the office dialect and a link, and with an external styler, saved as one picture
// for a human eye (office_statusbar_showcase.png); the office dialect in a real bar and in office
// check boxes and radio buttons (html_office.png).
#include "ControlsFixture.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvOfficeButtons.h"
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
  TForm* f = NewForm(960, 236);
  f->SetBorderStyle(bsSizeable);
  f->SetClientWidth(960);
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
    b->SetBounds(0, top, 960, 22);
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
      {psText, 90, "Порт открыт"},        {psHTML, 110, "<b>HTML</b> <a href=\"x\">ссылка</a>"}, {psDate, 70, ""},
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

  // 2. The console's bar: twelve HTML panels, the animation in panel 5, the level bars over panels
  // 6, 8 and 10.
  TAdvOfficeStatusBar* console = makeBar(44);
  const char* texts[] = {"Порт COM1 открыт", "Терминал", "COM1", "Адрес БО", "100", "RX", "", "TX", "", "Ошибка CRC", "", ""};
  for (int i = 0; i < 12; ++i) {
    TAdvOfficeStatusPanel* p = console->Panels()->Add();
    p->SetWidth(std::vector<int>{300, 65, 50, 60, 50, 20, 20, 20, 20, 75, 21, 50}[i]);
    p->SetAlignment(taCenter);
    p->SetText(Utf8ToAnsi(texts[i]));
  }
  console->Panels()->GetItem(5)->SetStyle(psAnimation);
  console->Panels()->GetItem(5)->SetAnimationImages(images);
  console->Panels()->GetItem(5)->SetAnimated(true);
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
              {psProgress, 190, ""}, {psProgress, 20, ""}, {psText, 40, "20 px"}};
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
  // "100%" in a gauge 20 pixels wide stays in its panel.
  styled->Panels()->GetItem(5)->GetProgress()->SetPosition(100);

  // 4. HTML panels in the office dialect: gradient bodies, a picture of the image list, a hot key, a
  // link, and the simple panel with a link.
  TAdvOfficeStatusBar* html = makeBar(112);
  const char* markup[] = {
      "<BODY bgcolor=\"#F6F9FD\" bgcolorto=\"#C3DAF9\" dir=\"v\"><IMG src=\"IDX:1\" wrap> Связь с БО установлена",
      "Порт: <B>COM1</B>",
      "&Адрес БО: <FONT color=\"clMaroon\">100</FONT>",
      "<BODY bgcolor=\"#FFE0A0\" bgcolorto=\"#F8B040\"><BLINK>Опрос</BLINK>",
      "<A href=\"journal\">Журнал событий</A> & справка",
      "Знаки: &euro; &copy; &sect; &trade;",
  };
  for (int i = 0; i < 6; ++i) {
    TAdvOfficeStatusPanel* p = html->Panels()->Add();
    p->SetWidth(std::vector<int>{220, 100, 130, 80, 190, 240}[i]);
    p->SetText(Utf8ToAnsi(markup[i]));
  }
  TAdvOfficeStatusBar* simple = makeBar(146);
  simple->SetSimplePanel(true);
  simple->SetSimpleText("<B>Простая панель:</B> текст в разметке и <A href=\"help\">ссылка</A>"_a);
  // 5. The console's bar aligned to the bottom with its size grip.
  TAdvOfficeStatusBar* bottom = new TAdvOfficeStatusBar(f);
  bottom->SetParent(f);
  for (int w : {200, 100, 100}) bottom->Panels()->Add()->SetWidth(w);
  bottom->Panels()->GetItem(0)->SetText("Готов"_a);

  f->Show();
  Pump();
  for (int i = 0; i < 6; ++i) SendMessage(html->Handle(), WM_TIMER, 0, 0);  // the blink phase that shows
  Advance(300);
  // A hot button panel in the picture.
  MoveTo(console, 330, 9);
  Pump();
  EXPECT_EQ(console->HotPanel(), 1);
  // The pointer on the link: the hand.
  const TRect link = html->HTMLTextRect(4);
  MoveTo(html, link.left + 20, 9);
  EXPECT_EQ(html->GetCursor(), crHandPoint);
  EXPECT_EQ(html->IsAnchor(link.left + 20, 9), "journal");
  SavePng(f, "office_statusbar_showcase.png");
  // The HTML panels show their text (the console's panel 1 "Терминал" in the text colour) and the
  // link its colour.
  auto inked = [&](TAdvOfficeStatusBar* b, int index, COLORREF colour) {
    const TRect r = b->HTMLTextRect(index);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (Pixel(b, x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(inked(console, 1, 0));
  EXPECT_TRUE(inked(html, 4, Rgb(clBlue)));
  EXPECT_TRUE(inked(simple, -1, Rgb(clBlue)));
  // The stacked gauge past its end stayed inside its panel: the next panel's first columns are its
  // own background, not a gauge colour.
  TRect next = styled->GetPanelRect(2);
  EXPECT_EQ(Pixel(styled, next.left + 4, 11), Pixel(styled, next.left + 60, 11));
}

TEST_F(StatusBarShowcase, TheOfficeDialectInARealBarAndInOfficeButtons) {
  TForm* f = NewForm(660, 150);
  f->SetClientWidth(660);
  f->SetClientHeight(130);
  f->SetColor(clWhite);
  auto* images = new TImageList(f);
  images->SetWidth(12);
  images->SetHeight(12);
  for (TColor c : {clLime, clRed}) AddSquare(images, c);
  auto* bar = new TAdvOfficeStatusBar(f);
  bar->SetParent(f);
  bar->SetImages(images);
  bar->SetHeight(22);
  const char* panels[] = {
      "<BODY bgcolor=\"#F6F9FD\" bgcolorto=\"#C3DAF9\" dir=\"v\"><IMG src=\"IDX:0\" wrap> Связь с БО установлена",
      "Порт: <B>COM1</B>",
      "&Адрес БО: <FONT color=\"clMaroon\">100</FONT>",
      "<A href=\"details\">Подробно</A> & справка",
  };
  const int widths[] = {210, 110, 130, 200};
  for (int i = 0; i < 4; ++i) {
    TAdvOfficeStatusPanel* p = bar->Panels()->Add();
    p->SetWidth(widths[i]);
    p->SetText(Utf8ToAnsi(panels[i]));
  }
  // Office check boxes and a radio button with captions in the dialect: the prefix rule, a link,
  // an offset over lines.
  struct Caption {
    const char* text;
    bool radio;
  } captions[] = {{"Опрос &каналов", false},
                  {"&Активный режим БО, <A href=\"help\">справка</A>", false},
                  {"<B>Режим:</B> автоматический<BR><OF x=\"12\">с записью в архив<BR>и журнал</OF>", true}};
  int x = 10;
  for (const Caption& c : captions) {
    TAdvOfficeButton* b = c.radio ? static_cast<TAdvOfficeButton*>(new TAdvOfficeRadioButton(f))
                                  : static_cast<TAdvOfficeButton*>(new TAdvOfficeCheckBox(f));
    b->SetParent(f);
    b->SetBounds(x, 12, 210, 56);
    b->SetCaption(Utf8ToAnsi(c.text));
    if (auto* box = dynamic_cast<TAdvOfficeCheckBox*>(b)) box->SetChecked(x == 10);
    else static_cast<TAdvOfficeRadioButton*>(b)->SetChecked(true);
    x += 215;
  }
  f->Show();
  Pump();
  SavePng(f, "html_office.png");
  // The first panel's gradient runs from its light top colour to its darker bottom colour.
  const TRect first = bar->HTMLTextRect(0);
  const int topRed = GetRValue(Pixel(bar, first.right - 10, first.top)),
            bottomRed = GetRValue(Pixel(bar, first.right - 10, first.bottom - 1));
  EXPECT_GE(topRed, 0xF0);
  EXPECT_LE(bottomRed, 0xCC);
}

}  // namespace

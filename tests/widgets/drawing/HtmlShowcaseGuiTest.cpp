// A picture of the mini-HTML renderer with real fonts, for people to look at: the grid's dialect
// with every tag family, a hovered anchor, pictures and inline controls. The office dialect is
// pictured in the real status bar and office buttons (the controls' html_office.png).
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DrawingGuiFixture.h"
#include "PictureFixture.h"
#include "platform/graphics/GifBuilder.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/HtmlDraw.h"

namespace {

// Each test runs on a fresh fixture, so SetUp builds the pictures anew and the cells of one test
// share them together with the cache. A test draws on its own bitmap through Cell, which hands all
// three members to HTMLDrawEx; the markup then finds container pictures by name and image list
// entries by number.
class HtmlShowcase : public DrawingGuiTest {
 protected:
  void SetUp() override {
    DrawingGuiTest::SetUp();
    container = std::make_unique<TPictureContainer>(nullptr);
    // The name given here is the one the markup uses in src, so renaming a picture means changing
    // the cells as well.
    auto add = [&](const char* name, const std::vector<unsigned char>& bytes) {
      TPictureItem* item = container->Items()->Add();
      item->SetName(name);
      pictures::LoadBytes(*item->GetPicture(), bytes);
    };
    add("tank", pictures::FramedPng(22, 16, 0xFF80C0F0, 0xFF305080));
    add("alarm", pictures::FramedPng(16, 16, 0xFFF04040, 0xFF802020));
    add("ok", pictures::FramedPng(16, 16, 0xFF40C040, 0xFF206020));
    // The first frame covers the whole 4 by 2 picture with eight pixel values; the second lists
    // four, for the 2 by 2 area that starts at column 2.
    add("anim", gif::Build(4, 2, {{0, 0, 4, 2, {0, 0, 0, 0, 3, 3, 3, 3}, 50}, {2, 0, 2, 2, {3, 2, 2, 3}, 20, 3}}));
    // Has to follow the add above, since the picture is looked up by the name it was stored under.
    container->FindPicture("anim")->SetFrame(2);
    images = std::make_unique<TImageList>(nullptr);
    TBitmap strip;
    // One 32 by 16 bitmap carries two 16 by 16 images side by side. IDX:0 is the olive square at x
    // = 0 .. 15; IDX:1 is the circle, whose 18 .. 30 on the strip is 2 .. 14 within its own half.
    strip.SetSize(32, 16);
    strip.Canvas()->Brush()->SetColor(clOlive);
    strip.Canvas()->FillRect(TRect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clPurple);
    strip.Canvas()->Ellipse(18, 2, 30, 14);
    images->Add(&strip, nullptr);
  }

  // One cell: a frame, a caption above it and the markup inside, like a grid cell.
  bool Cell(TCanvas* c, const TRect& r, const char* caption, const AnsiString& markup, bool wrap = true,
            TPoint at = TPoint(-1, -1), bool hoverStyle = false, int hoverLink = 0) {
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(7);
    c->Font()->SetColor(clGray);
    c->Brush()->SetColor(clWhite);
    c->TextOut(r.left, r.top - 12, caption);
    c->Pen()->SetColor(clSilver);
    // Rectangle leaves out its right and bottom edge, so the frame runs at r.left - 1 and at
    // r.right: just outside r on every side, and the markup never draws over it by staying inside
    // r.
    c->Rectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    // The caption's small grey font has to be replaced before the call, because text without a
    // FONT tag takes the font the canvas holds.
    c->Font()->SetName("MS Sans Serif");
    c->Font()->SetSize(8);
    c->Font()->SetColor(clWindowText);
    // HTMLDrawEx reports through these references; the cells need none of it, so only the bool
    // result goes back. The default point -1, -1 lies outside the cells, which leaves nothing
    // under the pointer unless a caller names a place.
    AnsiString anchor, strip, focus, hint, id, value, type;
    int xs, ys, links, mouse;
    TRect hover, control;
    return HTMLDrawEx(c, markup, r, images.get(), at.x, at.y, -1, hoverLink, 1, false, false, false, false, true,
                      hoverStyle, wrap, false, 1.0, clBlue, clInfoBk, clRed, clSilver, anchor, strip, focus, hint, xs,
                      ys, links, mouse, hover, control, id, value, type, &cache, container.get(), nullptr);
  }

  std::unique_ptr<TPictureContainer> container;
  std::unique_ptr<TImageList> images;
  // Passed by address to each call, so a picture test with many cells works on one cache rather
  // than one per cell.
  THTMLPictureCache cache;
};

TEST_F(HtmlShowcase, GridDialect) {
  // Large enough for three columns and five rows: the last column ends at x = 10 + 2 * 216 + 200 =
  // 642, the last row at y = 20 + 4 * 86 + 64 = 428.
  auto bmp = pictures::WhiteBitmap(660, 520);
  TCanvas* c = bmp->Canvas();
  const int w = 200, h = 64;
  // Neighbours are 16 pixels apart across and 22 down, which leaves space for the caption 12
  // pixels above a cell. box(2, 1) is (442, 106) to (642, 170).
  auto box = [&](int col, int row) {
    const int x = 10 + col * (w + 16), y = 20 + row * (h + 22);
    return TRect(x, y, x + w, y + h);
  };
  Cell(c, box(0, 0), "text, fonts",
       "Уровень: <B>1234,5</B> мм <I>курсив</I> <U>подчёркнутый</U> <S>зачёркнутый</S> "
       "<FONT face=\"Arial\" size=\"4\" color=\"clNavy\">Arial 14</FONT>"_a);
  Cell(c, box(1, 0), "colours",
       "<FONT color=\"clRed\">авария</FONT> <FONT color=\"#008000\" bgcolor=\"#FFFFC0\">норма</FONT> "
       "<HI>выделено</HI> <BLINK>мигает</BLINK> <SHAD>тень</SHAD> <E>ошибка</E>"_a);
  // Kept in a variable because the pixel checks at the end are relative to this cell.
  const TRect links = box(2, 0);
  // The hovered link is chosen by its number, counted from 1, and not by the pointer, which stays
  // at -1, -1.
  Cell(c, links, "links, second one hovered",
       "<A href=\"one\">первая ссылка</A> и <A href=\"two\">вторая</A> <A>без адреса</A>"_a, true, TPoint(-1, -1), true,
       2);
  Cell(c, box(0, 1), "lists", "<UL><LI>Канал 1<LI>Канал 2<UL><LI>датчик 12</UL></UL>"_a);
  Cell(c, box(1, 1), "paragraphs, rule",
       "<P align=\"center\" bgcolor=\"#E0F0FF\">по центру</P><P align=\"left\" indent=\"20\">отступ</P><HR>"
       "<P align=\"right\" indent=\"0\">справа</P>"_a);
  Cell(c, box(2, 1), "sub, superscript, indent",
       "м<SUP>3</SUP> H<SUB>2</SUB>O <IND x=\"120\">t<SUB>окр</SUB> = 20 °C"_a);
  Cell(c, box(0, 2), "pictures: container, image list, GIF frame",
       "<IMG src=\"tank\" align=\"middle\"> резервуар <IMG src=\"IDX:0\"><IMG src=\"IDX:1\"> <IMG src=\"anim\" "
       "width=\"24\" height=\"12\"> <A href=\"p\"><IMG src=\"ok\" alt=\"alarm\"></A>"_a);
  // The point lies 60 pixels in: past the 16 and 32 pixel file icons and the two spaces, on the
  // third picture, which then shows its ALT picture.
  const TRect icons = box(1, 2);
  Cell(c, icons, "file icons, ALT picture under the point",
       "<IMG src=\"SSYS:report.txt\"> <IMG src=\"LSYS:/tmp\"> <A href=\"p\"><IMG src=\"ok\" alt=\"alarm\"></A>"_a, true,
       TPoint(icons.left + 60, icons.top + 8));
  Cell(c, box(2, 2), "body colour",
       "<BODY bgcolor=\"#FFF0D0\"><B>Итог:</B> 42 т<BR><FONT size=\"1\">мелкий шрифт</FONT>"_a);
  // Two columns wide: 216 is one more cell and its gap, so column 2 of this row is still free for
  // the next cell. The point at 380 is chosen to fall on the button.
  const TRect controls = box(0, 3);
  Cell(c, TRect(controls.left, controls.top, controls.right + 216, controls.bottom),
       "inline controls, button hot",
       "Адрес <CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"100\" WIDTH=\"50\"> порт <CONTROL TYPE=\"COMBO\" ID=\"p\" "
       "VALUE=\"COM1\" WIDTH=\"70\"> <CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\">опрос "
       "<CONTROL TYPE=\"RADIO\" ID=\"r\" VALUE=\"TRUE\" WIDTH=\"16\">да <CONTROL TYPE=\"RADIO\" ID=\"n\" "
       "WIDTH=\"16\">нет <CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Записать\" WIDTH=\"80\"> <CONTROL "
       "TYPE=\"PASSWORD\" ID=\"w\" VALUE=\"secret\" WIDTH=\"50\">"_a,
       true, TPoint(controls.left + 380, controls.top + 10));
  Cell(c, box(2, 3), "no wrap: ellipsis",
       "<B>Очень длинный текст ячейки,</B> который не помещается в одну строку"_a, false);
  // Spans the full row, as 432 is two more cells with their gaps.
  const TRect last = box(0, 4);
  Cell(c, TRect(last.left, last.top, last.right + 432, last.bottom), "rotation, entities, hash tag",
       "&lt;тег&gt; &amp; &copy; &sect; &euro; &nbsp; <#12> <R a=\"20\">наклон</R> конец"_a);
  SaveBitmapToPng(bmp->Handle(), PngPath("html_grid.png").c_str());
  // The hovered anchor takes the hover colours: its background in the info colour.
  EXPECT_EQ(c->Pixels(links.left + 110, links.top + 1), TColor(GetSysColor(COLOR_INFOBK)));
  // The first link, on the same pixel row, keeps its white background, so the hover colour is
  // confined to link 2.
  EXPECT_EQ(c->Pixels(links.left + 30, links.top + 1), clWhite);
}

// File icons from the desktop's theme for a text file, a PDF, a PNG, a spreadsheet and a folder,
// small and large, by name in mini-HTML and drawn directly; then the numbered icons.
TEST_F(HtmlShowcase, FileIcons) {
  // The process id keeps test processes running side by side out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("rk4t-showcase-icons-" + std::to_string(::getpid()));
  // Creates the parent along with the folder; opening a file for writing would not create it.
  std::filesystem::create_directories(dir / "folder");
  // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
  // before the path is returned.
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  const auto png = pictures::SolidPng(4, 4, 0xFF2080C0);
  // Contents with zero bytes are built from iterators or an explicit count, since a plain C string
  // would end at the first zero.
  const std::string files[] = {write("report.txt", "Уровень 1234,5 мм\n"), write("manual.pdf", "%PDF-1.4\n%%EOF\n"),
                               write("photo.png", std::string(png.begin(), png.end())),
                               write("table.xlsx", std::string("PK\x03\x04", 4) + std::string(60, '\0')),
                               (dir / "folder").string()};
  auto bmp = pictures::WhiteBitmap(560, 300);
  TCanvas* c = bmp->Canvas();
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  std::vector<std::vector<TColor>> looks;
  for (int i = 0; i < 5; ++i) {
    const int y = 10 + i * 40;
    TSize size;
    // The small icon starts 8 pixels lower, which centres its 16 pixels on the 32 of the large
    // one.
    DrawShellIcon(c, 10, y + 8, Utf8ToAnsi(files[i]), false, true, false, 1.0, size);
    EXPECT_EQ(size.cx, 16);
    DrawShellIcon(c, 34, y, Utf8ToAnsi(files[i]), true, true, false, 1.0, size);
    EXPECT_EQ(size.cx, 32);
    c->TextOut(74, y + 10, Utf8ToAnsi(std::filesystem::path(files[i]).filename().string()));
    std::vector<TColor> look;
    // Reads back just the large icon, x = 34 .. 65, row by row; the file name starts at 74 and
    // stays out of the sample.
    for (int yy = 0; yy < 32; ++yy)
      for (int xx = 0; xx < 32; ++xx) look.push_back(c->Pixels(34 + xx, y + yy));
    looks.push_back(look);
  }
  AnsiString markup;
  for (const std::string& f : files) markup += "<IMG src=\"SSYS:" + Utf8ToAnsi(f) + "\"> ";
  markup += "<BR>";
  for (const std::string& f : files) markup += "<IMG src=\"LSYS:" + Utf8ToAnsi(f) + "\"> ";
  Cell(c, TRect(200, 20, 540, 90), "mini-HTML: SSYS and LSYS", markup);
  AnsiString numbers;
  // Sixteen icons of 32 pixels would take 512 in a cell 340 wide, so they have to wrap; the height
  // of 80 has room for two lines.
  for (int n = 0; n < 16; ++n) numbers += "<IMG src=\"LSYS:" + IntToStr(n) + "\">";
  Cell(c, TRect(200, 120, 540, 200), "icon numbers 0 to 15 (15: none)", numbers);
  SaveBitmapToPng(bmp->Handle(), PngPath("html_file_icons.png").c_str());
  // The files must exist until both the direct drawing and the markup have asked for their icons;
  // the checks below need only the colours already collected.
  std::filesystem::remove_all(dir);
  // Every type its own picture, and none a blank square.
  for (std::size_t i = 0; i < looks.size(); ++i) {
    // A blank square would have all 1024 pixels white; one pixel of another colour is enough to
    // pass.
    EXPECT_NE(std::count(looks[i].begin(), looks[i].end(), clWhite), long(looks[i].size())) << files[i];
    // Starting at i + 1 compares each pair once, ten pairs for five files.
    for (std::size_t j = i + 1; j < looks.size(); ++j) EXPECT_NE(looks[i], looks[j]) << files[i] << " / " << files[j];
  }
}

}  // namespace

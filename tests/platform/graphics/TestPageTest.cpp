// Draws a test page of shapes, text in the console's fonts, Cyrillic, frame controls and theme parts
// and writes it as graphics_test_page.png into the pictures folder (TestPictures.h), for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/CodePage.h"
#include "TestPictures.h"

namespace {

// The font stays Tahoma 8, plain and black, and the brush stays clear; what the caller had set is
// not put back. Whatever is drawn after a caption therefore picks its own font, and sets a brush
// colour before it fills anything.
void Caption(TCanvas* c, int x, int y, const AnsiString& text) {
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  c->Font()->SetStyle(TFontStyles{fsBold});
  c->Font()->SetColor(clNavy);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(x, y, text);
  c->Font()->SetStyle(TFontStyles());
  c->Font()->SetColor(clBlack);
}

}  // namespace

// Sections are painted at fixed coordinates on one bitmap, and pen, brush and font settings carry
// over from one to the next, so moving or removing a section can change those below it. Most of
// the result is for the eye: only the theme calls in the parts table, the saved file and three
// pixels are checked.
TEST(TestPage, WritesAPictureOfEverything) {
  TBitmap page;
  page.SetSize(760, 560);
  TCanvas* c = page.Canvas();
  // The canvas's own DC, so the plain GDI calls below land on the same bitmap as the canvas calls.
  HDC dc = c->Handle();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(TRect(0, 0, 760, 560));

  // Shapes.
  Caption(c, 10, 6, "Shapes");
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetColor(clWhite);
  c->Rectangle(10, 24, 70, 74);
  c->Brush()->SetColor(clYellow);
  c->Ellipse(80, 24, 150, 74);
  c->Brush()->SetColor(clAqua);
  c->RoundRect(160, 24, 230, 74, 16, 16);
  c->Brush()->SetColor(clLime);
  // The box is centred on (270, 54). The first radial points right to (300, 54) and the second up
  // to (270, 24), so the default counterclockwise sweep gives the upper right quarter.
  c->Pie(240, 24, 300, 84, 300, 54, 270, 24);
  c->Brush()->SetColor(clFuchsia);
  TPoint star[5] = {TPoint(340, 24), TPoint(355, 74), TPoint(315, 42), TPoint(365, 42), TPoint(325, 74)};
  // The star's edges cross and go round its middle twice. Winding counts that as inside; alternate
  // would leave a hole there.
  SetPolyFillMode(dc, WINDING);
  c->Polygon(star, 5);
  // Start point, two control points, end point.
  TPoint bez[4] = {TPoint(380, 74), TPoint(400, 14), TPoint(440, 104), TPoint(460, 34)};
  c->Pen()->SetColor(clRed);
  c->PolyBezier(bez, 4);
  const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot};
  for (int i = 0; i < 5; ++i) {
    c->Pen()->SetStyle(styles[i]);
    c->Pen()->SetColor(clNavy);
    c->MoveTo(480, 28 + i * 8);
    c->LineTo(600, 28 + i * 8);
  }
  // The loop leaves the pen at its last dash style, and the thick line is meant to be solid.
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(4);
  c->Pen()->SetColor(clMaroon);
  c->MoveTo(610, 30);
  c->LineTo(680, 70);
  // The grid at the end sets only the pen's colour and relies on this width.
  c->Pen()->SetWidth(1);
  // Channels are 16 bits wide with the colour in the high byte: 0x6600 is 0x66. The two vertices
  // are opposite corners of the rectangle, and gr names them by index.
  TRIVERTEX v[2] = {{690, 24, 0x0000, 0x6600, 0xCC00, 0}, {750, 74, 0xFF00, 0xFF00, 0xFF00, 0}};
  GRADIENT_RECT gr{0, 1};
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);

  // Fonts of the console, with Cyrillic.
  Caption(c, 10, 96, "Fonts");
  struct FontLine {
    const char* face;
    int size;
    TFontStyles style;
  } fonts[] = {
      {"MS Sans Serif", 8, {}}, {"MS Shell Dlg", 8, {}}, {"Tahoma", 8, {fsBold}}, {"Segoe UI", 9, {}},
      {"Courier", 10, {}},      {"Arial", 10, {fsItalic}}, {"Tahoma", 12, {fsUnderline}},
  };
  int y = 114;
  c->Brush()->SetStyle(bsClear);
  for (const FontLine& f : fonts) {
    c->Font()->SetName(f.face);
    c->Font()->SetSize(f.size);
    c->Font()->SetStyle(f.style);
    // Measured after the font is set, with a tall letter and one that descends, so each line
    // advances by the height of its own face and size.
    int h = c->TextHeight("Wy");
    c->TextRect(TRect(10, y, 410, y + h), 10, y,
                AnsiString(f.face) + " " + std::to_string(f.size) + ": " +
                    "Уровень в резервуаре 12,5 м; Температура +18 °C — ёЁ №"_a);
    y += h + 3;
  }
  c->Font()->SetStyle(TFontStyles());
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  // Rotated text.
  HFONT up = CreateFont(-13, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
  // A height of -13 asks for 13-pixel characters rather than a 13-pixel cell, and 900 tenths of a
  // degree turn the text to read upwards from y = 270.
  HGDIOBJ oldFont = SelectObject(dc, up);
  SetBkMode(dc, TRANSPARENT);
  AnsiString vertical = "Вертикально"_a;
  TextOutA(dc, 720, 270, vertical.data(), int(vertical.size()));
  // The old font goes back first, because GDI does not delete a font that is still selected into a
  // DC.
  SelectObject(dc, oldFont);
  DeleteObject(up);
  // SelectObject and SetBkMode went past the canvas, so it is refreshed before it draws again.
  c->Refresh();

  // DrawText: word break, ellipsis, prefix.
  Caption(c, 420, 96, "DrawText");
  c->Font()->SetName("MS Sans Serif");
  c->Brush()->SetColor(clWindow);
  TRect box(420, 114, 560, 170);
  c->FillRect(box);
  AnsiString para = "Параметры резервуара: уровень, плотность и температура продукта по слоям."_a;
  c->TextRect(box, para, DT_WORDBREAK);
  TRect ell(570, 114, 700, 130);
  c->FillRect(ell);
  c->TextRect(ell, "Очень длинная подпись столбца"_a, DT_SINGLELINE | DT_END_ELLIPSIS);
  TRect path(570, 134, 700, 150);
  c->FillRect(path);
  // This flag shortens the middle of the path and keeps what follows the last backslash, where the
  // end ellipsis above cuts the tail.
  c->TextRect(path, "C:\\Program Files\\RK4T\\settings.ini", DT_SINGLELINE | DT_PATH_ELLIPSIS);
  TRect pre(570, 154, 700, 170);
  c->FillRect(pre);
  // A single & is not shown and marks the next letter as the access key; && shows one &.
  c->TextRect(pre, "&Файл  &&  Пр&авка"_a, DT_SINGLELINE);

  // Edges and frame controls.
  Caption(c, 10, 280, "Edges and frame controls");
  const UINT edges[] = {EDGE_RAISED, EDGE_SUNKEN, EDGE_ETCHED, EDGE_BUMP, BDR_RAISEDINNER, BDR_SUNKENOUTER};
  for (int i = 0; i < 6; ++i) {
    RECT r(10 + i * 50, 298, 50 + i * 50, 328);
    DrawEdge(dc, &r, edges[i], BF_RECT | BF_MIDDLE);
  }
  struct Ctl {
    UINT type, state;
  } ctls[] = {
      {DFC_BUTTON, DFCS_BUTTONPUSH},
      {DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED},
      {DFC_BUTTON, DFCS_BUTTONCHECK},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT},
      {DFC_BUTTON, DFCS_BUTTONRADIO},
      {DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED},
      {DFC_SCROLL, DFCS_SCROLLUP},
      {DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED},
      {DFC_SCROLL, DFCS_SCROLLLEFT},
      {DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_INACTIVE},
      {DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
      {DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT},
      {DFC_SCROLL, DFCS_SCROLLSIZEGRIP},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE},
      {DFC_CAPTION, DFCS_CAPTIONMIN},
      {DFC_CAPTION, DFCS_CAPTIONMAX},
      {DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {DFC_MENU, DFCS_MENUCHECK},
      {DFC_MENU, DFCS_MENUARROW},
  };
  for (int i = 0; i < int(sizeof ctls / sizeof ctls[0]); ++i) {
    RECT r(10 + i * 26, 340, 30 + i * 26, 360);
    // Only the two push buttons carry this bit. They become 24 wide, which still fits the step of
    // 26.
    if (ctls[i].state & DFCS_BUTTONPUSH) r.right += 4;
    DrawFrameControl(dc, &r, ctls[i].type, ctls[i].state);
  }
  RECT focus(10, 370, 120, 390);
  // Drawn by XOR, so a second call with the same rectangle would erase it.
  DrawFocusRect(dc, &focus);

  // Theme parts.
  Caption(c, 10, 400, "Theme parts");
  struct Part {
    const char* cls;
    int part, state, w, h;
  } parts[] = {
      {"button", BP_PUSHBUTTON, PBS_NORMAL, 60, 23},   {"button", BP_PUSHBUTTON, PBS_HOT, 60, 23},
      {"button", BP_PUSHBUTTON, PBS_PRESSED, 60, 23},  {"button", BP_PUSHBUTTON, PBS_DISABLED, 60, 23},
      {"button", BP_PUSHBUTTON, PBS_DEFAULTED, 60, 23}, {"button", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, 16, 16},
      {"button", BP_CHECKBOX, CBS_CHECKEDNORMAL, 16, 16}, {"button", BP_CHECKBOX, CBS_MIXEDHOT, 16, 16},
      {"button", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, 16, 16}, {"button", BP_RADIOBUTTON, RBS_CHECKEDNORMAL, 16, 16},
      {"combobox", CP_DROPDOWNBUTTON, CBXS_NORMAL, 17, 21}, {"combobox", CP_DROPDOWNBUTTON, CBXS_HOT, 17, 21},
      {"spin", SPNP_UP, UPS_NORMAL, 17, 11},           {"spin", SPNP_DOWN, DNS_PRESSED, 17, 11},
      {"header", HP_HEADERITEM, HIS_NORMAL, 70, 20},   {"header", HP_HEADERITEM, HIS_HOT, 70, 20},
      {"edit", EP_EDITTEXT, ETS_NORMAL, 80, 21},       {"edit", EP_EDITTEXT, ETS_FOCUSED, 80, 21},
  };
  int x = 10;
  for (const Part& p : parts) {
    HTHEME th = OpenThemeData(nullptr, p.cls);
    // Stops the test here, before any picture is written.
    ASSERT_NE(th, nullptr) << p.cls;
    RECT r(x, 418, x + p.w, 418 + p.h);
    EXPECT_EQ(DrawThemeBackground(th, dc, p.part, p.state, &r, nullptr), S_OK) << p.cls;
    CloseThemeData(th);
    // Parts differ in width, so each starts 6 pixels after the one before: the first spans 10 to
    // 70, the second starts at 76.
    x += p.w + 6;
  }
  HTHEME prog = OpenThemeData(nullptr, u"progress");
  RECT bar(10, 450, 210, 466), chunk(11, 451, 140, 465);
  DrawThemeBackground(prog, dc, PP_BAR, 1, &bar, nullptr);
  DrawThemeBackground(prog, dc, PP_FILL, 1, &chunk, nullptr);
  CloseThemeData(prog);
  HTHEME sb = OpenThemeData(nullptr, "scrollbar");
  RECT left(230, 450, 247, 467), track(247, 450, 380, 467), thumb(280, 450, 330, 467), down(380, 450, 397, 467);
  DrawThemeBackground(sb, dc, SBP_ARROWBTN, ABS_LEFTNORMAL, &left, nullptr);
  DrawThemeBackground(sb, dc, SBP_LOWERTRACKHORZ, SCRBS_NORMAL, &track, nullptr);
  // The thumb lies within the track's span, so it has to come after the track.
  DrawThemeBackground(sb, dc, SBP_THUMBBTNHORZ, SCRBS_HOT, &thumb, nullptr);
  DrawThemeBackground(sb, dc, SBP_ARROWBTN, ABS_RIGHTHOT, &down, nullptr);
  CloseThemeData(sb);

  // A grid of clipped cells, as the console's tables draw them.
  Caption(c, 420, 462, "Grid cells");
  c->Font()->SetName("MS Sans Serif");
  c->Font()->SetSize(8);
  c->Font()->SetStyle(TFontStyles());
  c->Pen()->SetColor(clSilver);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) {
      TRect cell(420 + col * 100, 478 + row * 16, 520 + col * 100, 494 + row * 16);
      c->Brush()->SetColor(row == 0 ? clBtnFace : (row == 2 ? clHighlight : clWindow));
      c->Font()->SetColor(row == 2 ? clHighlightText : clWindowText);
      c->TextRect(cell, cell.left + 2, cell.top + 2, row == 0 ? "Столбец "_a + std::to_string(col + 1)
                                                              : "Значение ячейки "_a + std::to_string(row * 10 + col));
      // Right and bottom edges are exclusive, so the lines use the last row and column inside the
      // cell, where the neighbours' backgrounds cannot cover them. They follow the text call so
      // that they stay on top.
      c->MoveTo(cell.left, cell.bottom - 1);
      c->LineTo(cell.right, cell.bottom - 1);
      c->MoveTo(cell.right - 1, cell.top);
      c->LineTo(cell.right - 1, cell.bottom);
    }

  std::string out = PngPath("graphics_test_page.png");
  ASSERT_TRUE(SaveBitmapToPng(page.Handle(), out.c_str())) << out;
  // Opened at the end, so tellg gives the file's size; a file that fails to open gives -1 and
  // fails the check too.
  std::ifstream f(out, std::ios::binary | std::ios::ate);
  EXPECT_GT(f.tellg(), 20000) << "a page full of drawing compresses to more than this";
  // A few landmarks: the gradient's end rows and a filled shape.
  EXPECT_EQ(ColorToRGB(c->Pixels(700, 24)), RGB(0, 0x66, 0xCC));
  // Row 74 is excluded, so 73 is the last one painted, and it must reach the end colour in full.
  // Spreading the change over 50 steps instead of 49 would leave red near 250 here.
  EXPECT_EQ(ColorToRGB(c->Pixels(700, 73)), RGB(255, 255, 255));
  // The centre of the ellipse, (80 + 150) / 2 and (24 + 74) / 2. It also shows that choosing a
  // colour makes the brush fill again after Caption cleared it.
  EXPECT_EQ(c->Pixels(115, 49), clYellow);
}

// Glow buttons in every look and state, in one picture for a human eye (glowbutton_showcase.png in
// the build folder's png/): plain, with glyphs in each place, drop-down parts, notes, check and
// group buttons, transparent, joined in a row and in the preset styles; each normal, hot, pressed,
// down (checked), focused and disabled.
#include <cairo.h>

#include <functional>
#include <string>

#include "ControlsFixture.h"
#include "ScreenPictures.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvGlowButton.h"

namespace {

using namespace advglowbutton;

// Builds a contact sheet with cairo, one row per look and one column per state, by putting real
// buttons on a shown form and copying them from the screen. SetUp makes the form, the two glyph
// lists and the menu that the rows share. Begin must create the picture before Row can add to it;
// Row calls its maker once per state and deletes the button it gets. The second test needs no
// sheet and saves the form's window together with the key tip's. The looks are left to the eye:
// the one expectation is that the sheet could be written.
constexpr int kCellW = 150, kLabelW = 150, kHeaderH = 22;
// The order must match the state numbers tested in Row, and the count must match the six columns
// that Begin and Row loop over.
const char* const kStates[] = {"normal", "hot", "pressed", "down / checked", "focused", "disabled"};

// A small glyph: a coloured disc with a white mark, on a magenta background that is masked out.
void AddGlyph(TImageList* list, TColor color) {
  TBitmap bmp;
  int w = list->Width(), h = list->Height();
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(TColor(0xFF00FF));
  c->FillRect(TRect(0, 0, w, h));
  c->Brush()->SetColor(color);
  c->Pen()->SetColor(BrightnessColor(color, -30));
  c->Ellipse(1, 1, w - 1, h - 1);
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clWhite);
  // The mark scales with the list: at 16 x 16 it spans 6 to 10 across and 4 to 12 down, at 32 x 32
  // it spans 12 to 20 and 8 to 24.
  c->Rectangle(w / 2 - w / 8, h / 4, w / 2 + w / 8, h - h / 4);
  list->AddMasked(&bmp, TColor(0xFF00FF));
}

class GlowButtonShowcase : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = NewForm(360, 260);
    form->SetColor(TColor(0xF0E6DC));
    form->Show();
    small = new TImageList(form);
    // The size is set before AddGlyph, which reads it back to size its bitmap.
    small->SetWidth(16);
    small->SetHeight(16);
    AddGlyph(small, TColor(0x2080E0));
    large = new TImageList(form);
    large->SetWidth(32);
    large->SetHeight(32);
    AddGlyph(large, TColor(0x30A030));
    menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption("Пункт"_a);
    menu->Items()->Add(item);
    Pump();
  }
  void TearDown() override {
    // Both pointers are still null in a test that never calls Begin.
    if (cr) cairo_destroy(cr);
    if (out) cairo_surface_destroy(out);
    ControlsTest::TearDown();
  }
  void Begin(int rows, int rowH) {
    rowHeight = rowH;
    // For 16 rows of 76 this is 150 + 6 * 150 = 1050 wide and 22 + 16 * 76 = 1238 high. Rows
    // beyond the given count would fall outside the picture.
    out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kLabelW + kCellW * 6, kHeaderH + rowH * rows);
    cr = cairo_create(out);
    // A new image surface starts out black, so it is painted light grey before the black labels go
    // on.
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (int i = 0; i < 6; ++i) Label(kLabelW + i * kCellW + 4, 15, kStates[i]);
  }
  void Label(int x, int y, const std::string& text) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
  }
  // One row: a fresh button per state, put into that state and copied with a margin.
  void Row(int row, const std::string& name, const std::function<TAdvGlowButton*()>& make) {
    int y = kHeaderH + row * rowHeight;
    Label(4, y + rowHeight / 2, name);
    for (int state = 0; state < 6; ++state) {
      TAdvGlowButton* b = make();
      b->SetLeft(16);
      b->SetTop(16);
      b->SetTabStop(true);
      // The pointer is parked outside the button, which starts at 16, 16, so that a hover or press
      // from the previous column does not light this one.
      MoveTo(form, 2, 2);
      Advance(300);
      if (state == 1) MoveTo(b, b->Width() / 2, b->Height() / 2);
      // A third of the way across and half way down misses the drop-down strip at the right or
      // bottom edge, where a press would act on the menu instead of the button.
      if (state == 2) Press(b, b->Width() / 3, b->Height() / 2);
      if (state == 3) {
        // A plain button without a group refuses to go down, so it becomes a check button first.
        // Check and group buttons keep their own kind.
        if (b->GetGroupIndex() == 0 && b->GetStyle() == bsButton) b->SetStyle(bsCheck);
        b->SetDown(true);
      }
      if (state == 4) b->SetFocus();
      if (state == 5) b->SetEnabled(false);
      Advance(300);
      TPoint p = b->ClientToScreen(TPoint(0, 0));
      // The copy takes 8 pixels around the button. The width is capped at 126, so a copy is at
      // most 126 + 16 = 142 wide and stays inside its 150 pixel cell.
      RECT r(p.x - 8, p.y - 8, p.x + std::min(b->Width(), kCellW - 24) + 8, p.y + b->Height() + 8);
      CopyScreenRect(cr, form->Handle(), r, kLabelW + state * kCellW, y);
      // The button is released after the copy, since releasing ends the pressed look, and before
      // the delete, so that no press is left held on a button that is gone.
      if (state == 2) Release(b, b->Width() / 3, b->Height() / 2);
      delete b;
      Pump();
    }
  }
  TAdvGlowButton* Make(const AnsiString& caption, int w = 100, int h = 32) {
    auto* b = new TAdvGlowButton(form);
    b->SetParent(form);
    b->SetBounds(16, 16, w, h);
    b->SetCaption(caption);
    return b;
  }

  TForm* form = nullptr;
  TImageList* small = nullptr;
  TImageList* large = nullptr;
  TPopupMenu* menu = nullptr;
  cairo_surface_t* out = nullptr;
  cairo_t* cr = nullptr;
  int rowHeight = 0;
};

TEST_F(GlowButtonShowcase, EveryLookAndStateIsSavedAsPng) {
  // The count must equal the number of Row calls below. The row height of 76 fits the tallest
  // button, 60, with its two margins of 8.
  Begin(16, 76);
  int row = 0;
  Row(row++, "caption", [&] { return Make("Записать"_a); });
  Row(row++, "glyph left", [&] {
    auto* b = Make("Открыть"_a, 110);
    b->SetImages(small);
    b->SetImageIndex(0);
    return b;
  });
  Row(row++, "glyph top", [&] {
    auto* b = Make("Сохранить"_a, 90, 60);
    b->SetImages(large);
    b->SetImageIndex(0);
    b->SetLayout(blGlyphTop);
    return b;
  });
  Row(row++, "glyph right", [&] {
    auto* b = Make("Далее"_a, 100);
    b->SetImages(small);
    b->SetImageIndex(0);
    b->SetLayout(blGlyphRight);
    return b;
  });
  Row(row++, "glyph only", [&] {
    auto* b = Make("", 40, 40);
    b->SetImages(large);
    b->SetImageIndex(0);
    return b;
  });
  Row(row++, "drop-down right", [&] {
    auto* b = Make("Порт"_a, 110);
    b->SetDropDownButton(true);
    b->SetDropDownMenu(menu);
    b->SetImages(small);
    b->SetImageIndex(0);
    return b;
  });
  Row(row++, "drop-down bottom", [&] {
    auto* b = Make("Порт"_a, 70, 56);
    b->SetDropDownButton(true);
    b->SetDropDownPosition(dpBottom);
    b->SetDropDownDirection(ddRight);
    return b;
  });
  Row(row++, "drop-down, no split", [&] {
    auto* b = Make("Меню"_a, 100);
    b->SetDropDownButton(true);
    // No menu is attached here: without a split a press anywhere on a plain button opens its menu,
    // and Row presses the button for its third column.
    b->SetDropDownSplit(false);
    return b;
  });
  Row(row++, "notes", [&] {
    auto* b = Make("Константы"_a, 120, 52);
    b->SetImages(large);
    b->SetImageIndex(0);
    b->GetNotes()->SetText("Чтение из БО"_a);
    return b;
  });
  Row(row++, "check button", [&] {
    auto* b = Make("Активный"_a);
    b->SetStyle(bsCheck);
    return b;
  });
  Row(row++, "group, square", [&] {
    auto* b = Make("Канал 1"_a);
    // A group index other than 0 also lets the button go down without Row changing its style.
    b->SetGroupIndex(1);
    b->SetRounded(false);
    return b;
  });
  Row(row++, "transparent", [&] {
    auto* b = Make("Прозрачная"_a, 110);
    b->SetTransparent(true);
    b->SetImages(small);
    b->SetImageIndex(0);
    return b;
  });
  Row(row++, "focus: hot border", [&] {
    auto* b = Make("Фокус"_a);
    b->SetFocusType(ftHotBorder);
    return b;
  });
  Row(row++, "Office 2007 Luna", [&] {
    auto* b = Make("Luna");
    b->SetComponentStyle(tsOffice2007Luna);
    return b;
  });
  Row(row++, "Windows XP", [&] {
    auto* b = Make("XP");
    b->SetComponentStyle(tsWindowsXP);
    return b;
  });
  Row(row++, "Office 2003 Olive", [&] {
    auto* b = Make("Olive");
    b->SetComponentStyle(tsOffice2003Olive);
    return b;
  });
  std::string path = PngPath("glowbutton_showcase.png");
  EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS);
  std::printf("picture: %s\n", path.c_str());
}

// Three buttons joined in a row (left, middle, right), a key tip and an auto-sized button with
// notes, on one form.
TEST_F(GlowButtonShowcase, JoinedButtonsAndTheKeyTipAreSavedAsPng) {
  TButtonPosition places[] = {bpLeft, bpMiddle, bpRight};
  const char* captions[] = {"Left", "Middle", "Right"};
  for (int i = 0; i < 3; ++i) {
    auto* b = Make(captions[i], 70, 28);
    // Each button is 70 wide and starts 70 after the last, at 20, 90 and 160, so the edges touch.
    b->SetBounds(20 + 70 * i, 40, 70, 28);
    b->SetButtonPosition(places[i]);
  }
  auto* tip = Make("Key tip", 100, 36);
  tip->SetBounds(20, 110, 100, 36);
  tip->SetShortCutHint("K");
  auto* autosized = Make("Авто размер"_a);
  autosized->SetBounds(150, 100, 50, 20);
  autosized->SetImages(large);
  autosized->SetImageIndex(0);
  autosized->GetNotes()->SetText("Заметки под текстом"_a);
  // Switched on after the caption, glyph and notes are set, so the size is worked out from the
  // whole content and replaces the 50 x 20 given above.
  autosized->SetAutoSizeEx(true);
  Pump();
  // The middle button lit: its left edge turns darker.
  MoveTo(form->Controls(1), 30, 10);
  Advance(300);
  tip->ShowShortCutHint();
  Pump();
  std::string path = PngPath("glowbutton_row_keytip.png");
  // The key tip is a window of its own, so its handle is passed along with the form's.
  ScriptedInput::SaveScreenPng({form->Handle(), tip->ShortCutHintWindow()->Handle()}, path);
  std::printf("picture: %s\n", path.c_str());
}

}  // namespace

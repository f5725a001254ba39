// A form with every text and list control, the combo box's list and the picker's calendar open,
// saved as one picture for a human eye (edits_showcase.png in the build folder).
#include <cairo.h>

#include <cstdlib>

#include "EditFixture.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MaskEdit.h"
#include "platform/forms/RichEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "TestPictures.h"

using namespace edittest;

namespace {

// A copy of a top-level window's picture and where it stands on the screen.
struct Shot {
  // Owned by the shot: Take creates it and the loop that composes the final picture destroys it.
  cairo_surface_t* surface = nullptr;
  // Screen coordinates, so shots of different windows can be placed relative to each other.
  RECT where{};
};

// Copies the window's pixels at once, because the pop-ups are closed again before the final
// picture is composed. The window must already be painted, so callers pump messages first.
Shot Take(HWND top) {
  Shot s;
  GetWindowRect(top, &s.where);
  // This surface belongs to the window and is only read, so it is not destroyed here.
  cairo_surface_t* src = winsys::WindowSurface(top);
  int w = s.where.right - s.where.left, h = s.where.bottom - s.where.top;
  s.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s.surface);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return s;
}

// Share of pixels that are not the most common colour: a blank picture has none.
double Busy(cairo_surface_t* s) {
  // Finishes any pending drawing before the pixel memory is read directly.
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  unsigned char* d = cairo_image_surface_get_data(s);
  // The reference colour is the pixel at x 1 in the middle row, 4 bytes into it. The comparison
  // masks off the top byte, which carries no colour in this format.
  uint32_t bg = *reinterpret_cast<uint32_t*>(d + (h / 2) * stride + 4);
  int other = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((*reinterpret_cast<uint32_t*>(d + y * stride + x * 4) & 0xFFFFFF) != (bg & 0xFFFFFF)) ++other;
  // The cast comes before the division; with integers any share below one would become 0.
  return double(other) / (w * h);
}

// Fills one form with controls in varied states, then photographs the combo list, the calendar and
// the form in turn. Each shot must differ enough from a flat background before all three are
// merged into one PNG.
TEST_F(FormsTest, ShowcaseOfTheTextAndListControls) {
  // The format settings are global, so they are kept here and put back at the end for the tests
  // that follow.
  TFormatSettings saved = FormatSettings;
  FormatSettings = TFormatSettings::Russian();
  TForm* f = NewForm(680, 540);
  f->SetCaption("Edits");
  auto label = [&](const char* text, int x, int y) {
    auto* l = new TLabel(f);
    l->SetParent(f);
    // The literals are UTF-8 while the controls hold text in the 8-bit code page.
    l->SetCaption(Utf8ToAnsi(text));
    l->SetLeft(x);
    l->SetTop(y);
  };
  label("Адрес БО", 10, 10);
  auto* edit = new TEdit(f);
  edit->SetParent(f);
  edit->SetBounds(10, 26, 140, 21);
  edit->SetText("Выделенный текст"_a);
  label("Пароль", 10, 54);
  auto* pass = new TEdit(f);
  pass->SetParent(f);
  pass->SetBounds(10, 70, 140, 21);
  pass->SetPasswordChar('*');
  pass->SetText("secret");
  label("Маска времени", 10, 98);
  auto* mask = new TMaskEdit(f);
  mask->SetParent(f);
  mask->SetBounds(10, 114, 140, 21);
  mask->SetEditMask("!90:00:00;1;_");
  // The mask has six digit places and this text fills three, so the picture also shows blanks.
  mask->SetText("12:3");
  label("Порт", 170, 10);
  auto* combo = new TComboBox(f);
  combo->SetParent(f);
  combo->SetBounds(170, 26, 140, 21);
  for (const char* s : {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "COM1", "COM2"}) combo->Items()->Add(s);
  combo->SetItemIndex(2);
  label("Скорость", 170, 54);
  auto* list = new TComboBox(f);
  list->SetParent(f);
  list->SetBounds(170, 70, 140, 21);
  list->SetStyle(csDropDownList);
  for (const char* s : {"4800", "9600", "19200", "38400"}) list->Items()->Add(s);
  list->SetItemIndex(1);
  label("Дата", 330, 10);
  auto* date = new TDateTimePicker(f);
  date->SetParent(f);
  date->SetBounds(330, 26, 130, 21);
  // Whole days plus a fraction of a day make one value. A fixed moment keeps the picture the same
  // whenever the test runs.
  date->SetDateTime(EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 5, 0));
  label("Время", 170, 98);
  auto* time = new TDateTimePicker(f);
  time->SetParent(f);
  time->SetBounds(170, 114, 140, 21);
  time->SetKind(dtkTime);
  time->SetShowCheckbox(true);
  time->SetDateTime(EncodeDate(2024, 5, 17) + EncodeTime(14, 30, 5, 0));
  auto* lb = new TListBox(f);
  lb->SetParent(f);
  lb->SetBounds(540, 10, 130, 90);
  for (const char* s : {"Канал 1", "Канал 2", "Канал 3", "Канал 4", "Канал 5", "Канал 6", "Канал 7"})
    lb->Items()->Add(Utf8ToAnsi(s));
  lb->SetItemIndex(2);
  auto* clb = new TCheckListBox(f);
  clb->SetParent(f);
  clb->SetBounds(540, 110, 130, 70);
  for (const char* s : {"S1", "S2", "S3", "E"}) clb->Items()->Add(s);
  clb->SetAllowGrayed(true);
  clb->SetChecked(0, true);
  clb->SetChecked(2, true);
  // SetChecked takes a bool and can give only two states; the third is set directly, after grayed
  // items were allowed.
  clb->SetState(3, 2);
  clb->SetItemIndex(1);
  auto* memo = new TMemo(f);
  memo->SetParent(f);
  memo->SetBounds(10, 230, 290, 120);
  memo->SetScrollBars(ssVertical);
  // Seconds run from 10 to 49, always two digits, and forty lines overflow the box so the scroll
  // bar has work.
  for (int i = 0; i < 40; ++i) memo->Lines()->Add("12:00:" + std::to_string(10 + i) + "  >> 3A 30 31 30 33 0D 0A");
  auto* rich = new TRichEdit(f);
  rich->SetParent(f);
  rich->SetBounds(310, 230, 360, 120);
  const struct {
    const char* text;
    TColor color;
  } rows[] = {{"0000: 5A 5A 01 02 03 04", clBlack}, {"0010: FF FF FF FF FF FF", clRed},
              {"0020: 00 11 22 33 44 55", clBlue}, {"0030: 12 34 56 78 9A BC", clGreen}};
  for (auto& r : rows) {
    // The caret goes to the end first, so the colour applies to the line about to be added and not
    // to earlier text.
    rich->SetSelStart(rich->GetTextLen());
    rich->SelAttributes()->SetColor(r.color);
    rich->Lines()->Add(r.text);
  }
  // Characters 6 to 10 of the first row are "5A 5A". They turn bold while selected, then the
  // selection is dropped so its highlight doesn't hide the result.
  rich->SetSelStart(6);
  rich->SetSelLength(5);
  rich->SelAttributes()->SetStyle(TFontStyles{fsBold});
  rich->SetSelLength(0);
  auto* cal = new TMonthCalendar(f);
  cal->SetParent(f);
  cal->SetBounds(10, 355, 220, 140);
  cal->SetDate(EncodeDate(2024, 5, 17));
  cal->SetToday(EncodeDate(2024, 5, 17));
  cal->SetEnabled(false);
  f->Show();
  edit->SetFocus();
  edit->SetSelStart(0);
  // Ten characters cover exactly the first word, leaving the second unselected for contrast.
  edit->SetSelLength(10);
  Pump();

  // The form with the combo box's list open, then with the picker's calendar open.
  combo->SetFocus();
  Play("{F4}{Down}");
  ASSERT_TRUE(combo->DroppedDown());
  // Must be taken while the list is open; the Esc that follows closes it.
  Shot comboList = Take(combo->ListHandle());
  Play("{Esc}");
  date->SetFocus();
  Play("{F4}");
  ASSERT_TRUE(date->DroppedDown());
  // Today is pinned once the calendar is open, then pumped so the copy shows the new mark.
  date->Calendar()->SetToday(EncodeDate(2024, 5, 17));
  Pump();
  Shot calendar = Take(date->Calendar()->Handle());
  Play("{Esc}");
  // Focus moved to the combo box and the picker, so the edit gets its focus and selection back
  // before the form's own shot.
  edit->SetFocus();
  edit->SetSelStart(0);
  edit->SetSelLength(10);
  Pump();
  Shot form = Take(f->Handle());
  EXPECT_GT(Busy(comboList.surface), 0.05);
  EXPECT_GT(Busy(calendar.surface), 0.05);
  EXPECT_GT(Busy(form.surface), 0.05);

  // One picture: the form, the pop-ups where they stood.
  RECT all = form.where;
  // Only the right and bottom edges grow. The form's top left stays the origin, so a list hanging
  // below the form extends the picture downwards.
  for (Shot* s : {&comboList, &calendar}) {
    all.right = std::max(all.right, s->where.right);
    all.bottom = std::max(all.bottom, s->where.bottom);
  }
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, all.right - all.left, all.bottom - all.top);
  cairo_t* cr = cairo_create(out);
  // Grey shows wherever the enlarged picture is covered by no window.
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
  cairo_paint(cr);
  // The form is painted first so the pop-ups land on top of it, as on the screen.
  for (Shot* s : {&form, &comboList, &calendar}) {
    cairo_set_source_surface(cr, s->surface, s->where.left - all.left, s->where.top - all.top);
    cairo_paint(cr);
    cairo_surface_destroy(s->surface);
  }
  cairo_destroy(cr);
  const std::string path = PngPath("edits_showcase.png");
  EXPECT_EQ(cairo_surface_write_to_png(out, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(out);
  FormatSettings = saved;
}

}  // namespace

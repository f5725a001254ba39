// The date/time picker's three kinds and looks, and the Unicode editors holding text beyond the
// code page, in one picture for a human eye (unicode_editors_showcase.png in the build's png/).
#include "EditorsFixture.h"
#include "TestPictures.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/editors/AdvDateTimePicker.h"
#include "widgets/editors/AsgUniEdit.h"
#include "widgets/editors/UniCombo.h"

namespace {

class UnicodeShowcase : public EditorsTest {
 protected:
  void Caption(int x, int y, const char* text) {
    auto* l = new TLabel(form);
    l->SetParent(form);
    l->SetBounds(x, y, 150, 16);
    l->SetCaption(text);
  }
};

TEST_F(UnicodeShowcase, PickersAndUnicodeEditors) {
  FormatSettings = TFormatSettings::Russian();
  form->SetBounds(60, 60, 560, 560);
  TDateTime when = EncodeDate(2026, 12, 12) + EncodeTime(13, 35, 0, 0);
  struct Picker {
    const char* caption;
    TAdvDateTimeKind kind;
    TBorderStyle style;
    bool ctl3d;
  } pickers[] = {{"dkDate, flat", dkDate, bsSingle, false},
                 {"dkTime, flat", dkTime, bsSingle, false},
                 {"dkDateTime, flat", dkDateTime, bsSingle, false},
                 {"dkDateTime, 3D", dkDateTime, bsSingle, true},
                 {"dkDateTime, bsNone", dkDateTime, bsNone, false}};
  int y = 10;
  for (auto& p : pickers) {
    Caption(10, y + 3, p.caption);
    auto* c = Make<TAdvDateTimePicker>(170, y, 220, 22);
    c->SetKind(p.kind);
    c->SetBorderStyle(p.style);
    c->SetCtl3D(p.ctl3d);
    c->SetDateTimeEx(when);
    y += 30;
  }
  auto* disabled = Make<TAdvDateTimePicker>(170, y, 220, 22);
  disabled->SetDateTimeEx(when);
  disabled->SetEnabled(false);
  Caption(10, y + 3, "disabled");
  y += 40;
  // The Unicode editors with text beyond the code page.
  Caption(10, y + 3, "Unicode edit");
  auto* edit = Make<TAsgUniEdit>(170, y, 220, -1);
  edit->SetUnicodeText(u"Ωμέγα ✓ 日本 ёлка");
  y += 30;
  Caption(10, y + 3, "Unicode edit, selected");
  auto* sel = Make<TAsgUniEdit>(170, y, 220, -1);
  sel->SetUnicodeText(u"αβγδε Ελληνικά");
  sel->SetFocus();
  Pump();
  sel->SetSelStart(1);
  sel->SetSelLength(3);
  y += 30;
  Caption(10, y + 3, "Unicode edit button");
  auto* btn = Make<TAsgUniEditBtn>(170, y, 220, -1);
  btn->SetUnicodeText(u"Δ = 12,5 ✓");
  btn->SetButtonCaption("...");
  y += 30;
  Caption(10, y + 3, "Unicode memo, wrapped");
  auto* memo = Make<TAsgUniMemo>(170, y, 220, 70);
  memo->SetWordWrap(true);
  memo->SetScrollBars(ssVertical);
  memo->SetUnicodeText(u"Ωμέγα ✓ 日本語のテキスト\r\nΑλφάβητο: αβγδεζηθ ικλμνξοπ ρστυφχψω\r\nёлка");
  y += 80;
  // The Unicode combo boxes: an item beyond the code page picked, and a hot one with its button edge.
  Caption(10, y + 3, "Unicode combo");
  auto* combo = Make<TASGUniComboBox>(170, y, 220, -1);
  for (const char16_t* s : {u"Ωμέγα ✓", u"日本語", u"ёлка"}) combo->GetUniItems()->Add(s);
  combo->SetItemIndex(0);
  y += 30;
  Caption(10, y + 3, "Unicode combo, hot, etched");
  auto* hot = Make<TASGUniComboBox>(170, y, 220, -1);
  hot->SetFocusBorder(true);
  hot->SetEtched(true);
  hot->SetUnicodeText(u"Ελληνικά αβγ");
  MoveOver(hot, 10, 5);
  Pump();
  EXPECT_EQ(combo->GetUnicodeText(), u"Ωμέγα ✓");
  EXPECT_EQ(memo->GetUnicodeText().substr(0, 5), u"Ωμέγα");
  // A wide glyph is drawn: the edit's text area holds dark pixels right of the first letters.
  int dark = 0;
  for (int x = 4; x < 150; ++x)
    for (int yy = 4; yy < edit->Height() - 4; ++yy) dark += GetRValue(Pixel(edit, x, yy)) < 100;
  EXPECT_GT(dark, 40);
  winsys::Flush();
  winsys::SaveWindowPng(form->Handle(), PngPath("unicode_editors_showcase.png"));
}

}  // namespace

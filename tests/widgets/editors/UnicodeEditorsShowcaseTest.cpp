// The date/time picker's three kinds and looks, and the Unicode editors holding text beyond the
// code page, in one picture for a human eye (unicode_editors_showcase.png in the build's png/).
#include "EditorsFixture.h"
#include "TestPictures.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/editors/AdvDateTimePicker.h"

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
  form->SetBounds(60, 60, 560, 420);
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
  Pump();
  // The embedded picker of a dkDateTime picker sits inside it, right of the date.
  auto* last = static_cast<TAdvDateTimePicker*>(form->Controls(form->ControlCount() - 2));
  ASSERT_NE(last->TimePicker(), nullptr);
  EXPECT_GT(last->TimePicker()->Left(), 80);
  winsys::Flush();
  winsys::SaveWindowPng(form->Handle(), PngPath("unicode_editors_showcase.png"));
}

}  // namespace

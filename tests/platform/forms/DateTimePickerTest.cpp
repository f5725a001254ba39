// The month calendar and the date-time picker: fields edited by arrows and digits, the check box,
// the drop-down calendar, the DTN_ notifications.
#include "EditFixture.h"
#include "TestPictures.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/rtl/FormatSettings.h"

using namespace edittest;

namespace {

class Watch : public TForm {
  RK4T_CLASS(Watch, TForm)
 public:
  using TForm::TForm;
  std::vector<UINT> codes;
  std::vector<DWORD> flags;  // of each DTN_DATETIMECHANGE

 protected:
  void Dispatch(TMessage& M) override {
    if (M.Msg == WM_NOTIFY) {
      auto* n = reinterpret_cast<const NMHDR*>(M.LParam);
      codes.push_back(n->code);
      if (n->code == DTN_DATETIMECHANGE) flags.push_back(reinterpret_cast<const NMDATETIMECHANGE*>(n)->dwFlags);
    }
    TForm::Dispatch(M);
  }
};
RK4T_PUBLISHED(Watch)

class PickerTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    saved = FormatSettings;
    FormatSettings = TFormatSettings::Russian();
  }
  void TearDown() override {
    FormatSettings = saved;
    FormsTest::TearDown();
  }
  // A calendar on 14 February 2024, shown.
  TMonthCalendar* MakeCalendar() {
    form = NewForm<Watch>();
    auto* c = new TMonthCalendar(form);
    c->SetParent(form);
    c->SetBounds(0, 0, 220, 160);
    c->SetDate(EncodeDate(2024, 2, 14));
    form->Show();
    return c;
  }
  TDateTimePicker* Make(TDateTimeKind kind, TDateTime value) {
    form = NewForm<Watch>();
    auto* p = new TDateTimePicker(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 160, 21);
    p->SetKind(kind);
    p->SetDateTime(value);
    form->Show();
    p->SetFocus();
    Pump();
    p->OnChange = [this](TObject*) { ++changes; };
    return p;
  }
  TFormatSettings saved;
  Watch* form = nullptr;
  int changes = 0;
};

TEST_F(PickerTest, TimeFieldsByArrowsAndDigits) {
  TDateTimePicker* p = Make(dtkTime, EncodeDate(2024, 3, 15) + EncodeTime(9, 5, 30, 0));
  EXPECT_EQ(p->DisplayText(), "9:05:30");  // the settings' long time format, h:nn:ss
  p->SetFormat("HH:mm:ss");
  EXPECT_EQ(p->DisplayText(), "09:05:30");
  EXPECT_EQ(p->FieldCount(), 3);
  struct Step {
    const char* script;
    const char* text;
    int field;
  } steps[] = {
      {"{Up}", "10:05:30", 0},
      {"{Down}{Down}", "08:05:30", 0},
      {"{Right}{Up}", "08:06:30", 1},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Down}", "08:59:30", 1},  // minutes wrap below 0
      {"{Right}{Right}{Right}", "08:59:30", 2},                         // stops at the last field
      {"{Home}17", "17:59:30", 1},                                      // two digits fill and move on
      {"3", "17:03:30", 1},                                             // a 3 may still take a digit
      {"0", "17:30:30", 2},
      {"7", "17:30:07", 2},                                             // 7 cannot: the field is done
      {"{Home}{Down}", "16:30:07", 0},
  };
  for (const Step& s : steps) {
    Play(s.script);
    EXPECT_EQ(p->DisplayText(), s.text) << s.script;
    EXPECT_EQ(p->FieldIndex(), s.field) << s.script;
  }
  EXPECT_EQ(p->GetDate(), EncodeDate(2024, 3, 15));  // the date never moved
  EXPECT_GT(changes, 5);
  int dtn = int(std::count(form->codes.begin(), form->codes.end(), DTN_DATETIMECHANGE));
  EXPECT_EQ(dtn, changes);
}

TEST_F(PickerTest, DateFieldsKeepDaysValid) {
  TDateTimePicker* p = Make(dtkDate, EncodeDate(2024, 1, 31));
  EXPECT_EQ(p->DisplayText(), "31.01.2024");
  Play("{Right}{Up}");  // February has no 31st
  EXPECT_EQ(p->DisplayText(), "29.02.2024");
  Play("{Right}{Up}");  // 2025 is no leap year
  EXPECT_EQ(p->DisplayText(), "28.02.2025");
  Play("{Home}15.06.1999");
  EXPECT_EQ(p->DisplayText(), "15.06.1999");
  EXPECT_EQ(p->GetDate(), EncodeDate(1999, 6, 15));
  p->SetFormat("yyyy'-'MM'-'dd");
  EXPECT_EQ(p->DisplayText(), "1999-06-15");
}

TEST_F(PickerTest, DropDownCalendarByF4AndAltDownEscKeeps) {
  TDateTimePicker* p = Make(dtkDate, EncodeDate(2024, 5, 10));
  Play("{F4}");
  ASSERT_TRUE(p->DroppedDown());
  ASSERT_NE(p->Calendar(), nullptr);
  EXPECT_TRUE(IsWindowVisible(p->Calendar()->Handle()));
  Play("{Right}{Down}");  // a day on, a week on
  Play("{Esc}");
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->GetDate(), EncodeDate(2024, 5, 10));
  Play("{A+Down}{Right}{Enter}");
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->GetDate(), EncodeDate(2024, 5, 11));
  // A click on a day takes it.
  Play("{F4}");
  TMonthCalendar* c = p->Calendar();
  TRect day = c->DayRect(EncodeDate(2024, 5, 20));
  winsys::headless::Click(c->Handle(), POINT{day.left + 3, day.top + 3});
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->GetDate(), EncodeDate(2024, 5, 20));
  std::vector<UINT> want = {DTN_DROPDOWN, DTN_CLOSEUP, DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP,
                            DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP};
  EXPECT_EQ(form->codes, want);
}

TEST_F(PickerTest, CheckBoxTogglesBySpaceAndReportsNoDate) {
  TDateTimePicker* p = Make(dtkDate, EncodeDate(2024, 5, 10));
  p->SetShowCheckbox(true);
  form->flags.clear();
  Play(" ");
  EXPECT_FALSE(p->Checked());
  Play(" ");
  EXPECT_TRUE(p->Checked());
  std::vector<DWORD> want = {GDT_NONE, GDT_VALID};
  EXPECT_EQ(form->flags, want);
  EXPECT_EQ(changes, 2);
}

// The month title and the selected day's number lie on the title bar and the selection: no
// boxes of the window colour behind them.
TEST_F(PickerTest, MonthCalendarTextHasNoBoxesBehindIt) {
  TMonthCalendar* c = MakeCalendar();
  c->SetFocus();
  Pump();
  HDC dc = GetDC(c->Handle());
  auto count = [&](TRect r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
    return n;
  };
  const COLORREF white = RGB(255, 255, 255);
  TRect title(0, 0, 220, 22);
  EXPECT_EQ(count(title, white), 0);
  EXPECT_GT(count(title, RGB(0, 0, 0)), 20) << "the title is there";
  // The selected day: white figures on the selection, a few dozen pixels at most.
  TRect day = c->DayRect(EncodeDate(2024, 2, 14));
  int area = day.Width() * day.Height();
  EXPECT_GT(count(day, white), 5);
  EXPECT_LT(count(day, white), area / 8);
  EXPECT_GT(count(day, ColorToRGB(clHighlight)), area / 2);
  ReleaseDC(c->Handle(), dc);
  winsys::SaveWindowPng(form->Handle(), PngPath("month_calendar_focused.png"));
}

// The field the keys edit shows on the selection colour in white, the others in the text colour.
TEST_F(PickerTest, TheFocusedFieldShowsOnTheSelection) {
  TDateTimePicker* p = Make(dtkDate, EncodeDate(2024, 3, 5));
  ASSERT_TRUE(p->Focused());
  HDC dc = GetDC(p->Handle());
  auto count = [&](int x0, int x1, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < p->ClientHeight(); ++y)
      for (int x = x0; x < x1; ++x) n += GetPixel(dc, x, y) == colour;
    return n;
  };
  // "05" from x 4 on, then ".03.2024".
  const int dayRight = 4 + p->Canvas()->TextWidth("05");
  EXPECT_GT(count(4, dayRight, ColorToRGB(clHighlight)), 40) << "the day field's selection";
  EXPECT_EQ(count(dayRight + 2, dayRight + 40, ColorToRGB(clHighlight)), 0);
  ReleaseDC(p->Handle(), dc);
}

TEST_F(PickerTest, MonthCalendarGridAndDisabledLook) {
  TMonthCalendar* c = MakeCalendar();
  // February 2024 starts on a Thursday: the grid from Monday shows 29 January first.
  TRect first = c->DayRect(EncodeDate(2024, 1, 29));
  EXPECT_FALSE(first.IsEmpty());
  EXPECT_EQ(c->DateAtPos(TPoint(first.left + 1, first.top + 1)), EncodeDate(2024, 1, 29));
  TRect d14 = c->DayRect(EncodeDate(2024, 2, 14));
  EXPECT_EQ(d14.left, first.left + 2 * c->CellSize().cx);  // a Wednesday
  c->SetFocus();
  Play("{Down}{PgDn}");
  EXPECT_EQ(c->Date(), EncodeDate(2024, 3, 21));
  EXPECT_EQ(c->ShownMonth(), 3);
  c->SetEnabled(false);
  Play("{Down}");
  EXPECT_EQ(c->Date(), EncodeDate(2024, 3, 21));
  TRect day = c->DayRect(EncodeDate(2024, 3, 5));
  winsys::headless::Click(c->Handle(), POINT{day.left + 2, day.top + 2});
  EXPECT_EQ(c->Date(), EncodeDate(2024, 3, 21));  // display only
}

}  // namespace

// The date/time picker: the embedded time picker's life and place, the combined value, the
// routing of its events and the flat border.
#include <cmath>

#include "platform/classes/Filer.h"
#include "EditorsFixture.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/editors/AdvDateTimePicker.h"
#include "widgets/editors/EditorsRegistration.h"

namespace {

class PickerTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    FormatSettings = TFormatSettings::Invariant();
    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
    FormatSettings.LongTimeFormat = "hh:nn:ss";
  }
  // The embedded picker's place, in the picker's client coordinates.
  static TRect PlaceOf(TControl* c) { return TRect(c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()); }
  static int TextWidthIn(TFont* font, const AnsiString& s) {
    TBitmap b;
    b.GetCanvas()->Font()->Assign(font);
    return b.GetCanvas()->TextWidth(s);
  }
};

TEST_F(PickerTest, EmbeddedPickerIsMadeWithTheWindowAtTheRight) {
  auto* p = new TAdvDateTimePicker(form);
  EXPECT_EQ(p->GetKind(), dkDateTime);
  EXPECT_EQ(p->TimePicker(), nullptr);  // no window yet
  p->SetParent(form);
  p->SetBounds(10, 10, 200, 22);
  Pump();
  TCustomDateTimePicker* t = p->TimePicker();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->GetVisible());
  EXPECT_EQ(t->Parent(), p);
  EXPECT_EQ(t->GetKind(), dtkTime);
  EXPECT_EQ(t->GetBorderStyle(), bsNone);
  TRect r = PlaceOf(t);
  EXPECT_EQ(r.right, 200 - 21);
  EXPECT_EQ(r.top, -2);
  EXPECT_EQ(r.Height(), 22);
  EXPECT_EQ(r.Width(), TextWidthIn(p->GetFont(), t->DisplayText()) + 31);
  // A font change alone leaves it; the next size change places it for the new width.
  p->GetFont()->SetSize(14);
  Pump();
  EXPECT_EQ(PlaceOf(t), r);
  p->SetBounds(10, 10, 260, 30);
  Pump();
  EXPECT_EQ(PlaceOf(t).right, 260 - 21);
  EXPECT_EQ(PlaceOf(t).Height(), 30);
  EXPECT_EQ(PlaceOf(t).Width(), TextWidthIn(p->GetFont(), t->DisplayText()) + 31);
  EXPECT_GT(PlaceOf(t).Width(), r.Width());
}

TEST_F(PickerTest, KindChangesHideAndShowTheSameEmbeddedPicker) {
  auto* p = Make<TAdvDateTimePicker>(10, 10, 200, 22);
  TCustomDateTimePicker* t = p->TimePicker();
  ASSERT_NE(t, nullptr);
  struct Step {
    TAdvDateTimeKind kind;
    TDateTimeKind own;
    bool shown;
  } steps[] = {{dkTime, dtkTime, false}, {dkDate, dtkDate, false}, {dkDateTime, dtkDate, true}};
  for (auto& s : steps) {
    p->SetKind(s.kind);
    EXPECT_EQ(p->TimePicker(), t);
    EXPECT_EQ(p->TDateTimePicker::GetKind(), s.own);
    EXPECT_EQ(t->GetVisible(), s.shown);
  }
  // A picker made with another kind gets one the first time it becomes dkDateTime.
  auto* q = new TAdvDateTimePicker(form);
  q->SetKind(dkDate);
  q->SetParent(form);
  Pump();
  EXPECT_EQ(q->TimePicker(), nullptr);
  q->SetKind(dkDateTime);
  EXPECT_NE(q->TimePicker(), nullptr);
}

TEST_F(PickerTest, DateTimeJoinsTheDateWithTheEmbeddedTime) {
  auto* p = Make<TAdvDateTimePicker>(10, 10, 200, 22);
  ASSERT_NE(p->TimePicker(), nullptr);
  p->SetDateTimeEx(EncodeDate(2024, 2, 29) + EncodeTime(8, 0, 0, 0));
  p->TimePicker()->SetTime(EncodeTime(17, 45, 30, 0));
  EXPECT_NEAR(p->GetTimeEx(), EncodeTime(17, 45, 30, 0), 1e-8);
  TDateTime dt = p->GetDateTimeEx();
  EXPECT_NEAR(dt, EncodeDate(2024, 2, 29) + EncodeTime(17, 45, 30, 0), 1e-8);
  // The read copied the time into the picker itself.
  EXPECT_NEAR(p->GetTime(), EncodeTime(17, 45, 30, 0), 1e-8);
  // Setting the time changes what both read.
  p->SetTimeEx(EncodeTime(6, 5, 4, 0));
  EXPECT_NEAR(p->GetTimeEx(), EncodeTime(6, 5, 4, 0), 1e-8);
  EXPECT_NEAR(p->GetDateTimeEx(), EncodeDate(2024, 2, 29) + EncodeTime(6, 5, 4, 0), 1e-8);
  // In the other kinds the picker's own time counts.
  p->SetKind(dkDate);
  p->SetTime(EncodeTime(1, 2, 3, 0));
  p->TimePicker()->SetTime(EncodeTime(1, 2, 3, 0));
  EXPECT_NEAR(p->GetTimeEx(), EncodeTime(1, 2, 3, 0), 1e-8);
}

TEST_F(PickerTest, EnabledColourAndEventsReachAndLeaveTheEmbeddedPicker) {
  auto* p = Make<TAdvDateTimePicker>(10, 10, 200, 22);
  TCustomDateTimePicker* t = p->TimePicker();
  ASSERT_NE(t, nullptr);
  p->SetEnabled(false);
  EXPECT_FALSE(t->GetEnabled());
  p->SetEnabled(true);
  EXPECT_TRUE(t->GetEnabled());
  p->SetColor(clYellow);
  EXPECT_EQ(t->GetColor(), clYellow);

  std::vector<TObject*> changes, clicks;
  p->OnChange = [&](TObject* s) { changes.push_back(s); };
  p->OnClick = [&](TObject* s) { clicks.push_back(s); };
  p->SetTimeEx(EncodeTime(10, 0, 0, 0));
  t->SetFocus();
  Pump();
  edittest::Press(VK_UP);  // steps the hour field of the embedded picker
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], p);
  EXPECT_NEAR(p->GetTimeEx(), EncodeTime(11, 0, 0, 0), 1e-8);
  ClickOn(t, 5, t->Height() / 2);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], p);
}

TEST_F(PickerTest, TimeFormatGivenBeforeTheWindowIsKept) {
  auto* p = new TAdvDateTimePicker(form);
  p->SetTimeFormat("HH:mm");
  EXPECT_EQ(p->GetTimeFormat(), "HH:mm");
  p->SetParent(form);
  p->SetBounds(10, 10, 200, 22);
  Pump();
  ASSERT_NE(p->TimePicker(), nullptr);
  EXPECT_EQ(p->TimePicker()->GetFormat(), "HH:mm");
  EXPECT_EQ(p->GetTimeFormat(), "HH:mm");
  p->SetTimeEx(EncodeTime(9, 7, 0, 0));
  EXPECT_EQ(p->TimePicker()->DisplayText(), "09:07");
  // Through a form resource, which sets it before there is a window.
  RegisterEditorsClasses();
  auto* r = static_cast<TAdvDateTimePicker*>(
      TextToComponent("object P: TAdvDateTimePicker\r\n  TimeFormat = 'HH:mm:ss'\r\nend\r\n", nullptr, form));
  r->SetParent(form);
  Pump();
  ASSERT_NE(r->TimePicker(), nullptr);
  EXPECT_EQ(r->TimePicker()->GetFormat(), "HH:mm:ss");
}

TEST_F(PickerTest, FlatBorderByStyleAndCtl3D) {
  form->SetColor(clBtnFace);
  COLORREF face = ColorToRGB(clBtnFace);
  struct Case {
    TBorderStyle style;
    bool ctl3d;
    bool flatFrame;   // the outer ring in the themed frame colour
    bool parentRing;  // the outer ring in the parent's colour
  } cases[] = {
      {bsSingle, false, true, false},
      {bsNone, false, false, true},
      {bsSingle, true, false, false},
      {bsNone, true, false, false},
  };
  for (auto& c : cases) {
    auto* p = Make<TAdvDateTimePicker>(20, 20, 200, 24);
    p->SetKind(dkDate);
    p->SetBorderStyle(c.style);
    p->SetCtl3D(c.ctl3d);
    Pump();
    COLORREF left = Pixel(p, 0, 12), top = Pixel(p, 50, 0), inner = Pixel(p, 50, 1);
    SCOPED_TRACE(testing::Message() << int(c.style) << " ctl3d " << c.ctl3d);
    EXPECT_EQ(left == 0xB99D7F && top == 0xB99D7F, c.flatFrame);
    EXPECT_EQ(left == face && top == face, c.parentRing);
    // Flat looks cover the line inside the top edge in the parent's colour.
    if (!c.ctl3d) { EXPECT_EQ(inner, face); }
    delete p;
  }
}

}  // namespace

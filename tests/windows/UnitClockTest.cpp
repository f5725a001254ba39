// The unit clock window: its once-a-second reading, the two requests, the answers 77 and 78 and
// what the faulty ones leave alone.
#include "WindowsFixture.h"
#include "platform/rtl/DateTime.h"

namespace {

class UnitClock : public WindowsTest {};

TEST(UnitClockText, DayMonthYearAndTime) {
  struct Case {
    Byte second, minute, hour, day, month, year;
    const char* text;
  };
  const Case cases[] = {
      {7, 5, 9, 5, 3, 10, "5 Марта 2010  09:05:07"},     {0, 0, 0, 1, 1, 0, "1 Января 2000  00:00:00"},
      {59, 59, 23, 31, 12, 99, "31 Декабря 2099  23:59:59"}, {1, 2, 3, 4, 13, 5, "4  2005  03:02:01"},
      {10, 20, 30, 0, 0, 255, "0  2255  30:20:10"},
  };
  for (const Case& c : cases) {
    const Byte data[6] = {c.second, c.minute, c.hour, c.day, c.month, c.year};
    EXPECT_EQ(UnitClockText(data), Utf8ToAnsi(c.text)) << c.text;
  }
}

TEST_F(UnitClock, TheRequestsGoOutAsExactBytes) {
  StartOnPty();
  MainForm->MMDateTime->Click();
  SetDateTimeForm->CheckTimeBO->SetChecked(false);
  Click(SetDateTimeForm->GetTimeBO);
  EXPECT_EQ(Sent(), ":644E4E\r\n");
  SetDateTimeForm->SendClock(EncodeDateTime(2010, 3, 5, 9, 5, 7, 0));
  EXPECT_EQ(Sent(), ":644D07050905030A000028\r\n");
  // The button takes the PC's clock at the moment of the click.
  const TDateTime before = Now();
  Click(SetDateTimeForm->SetDateTime);
  const TDateTime after = Now();
  const std::string sent = Sent();
  ASSERT_EQ(sent.size(), 25u) << sent;
  auto field = [&](int k) { return std::stoi(sent.substr(5 + 2 * k, 2), nullptr, 16); };
  const TDateTime unit = EncodeDateTime(static_cast<Word>(2000 + field(5)), static_cast<Word>(field(4)),
                                        static_cast<Word>(field(3)), static_cast<Word>(field(2)),
                                        static_cast<Word>(field(1)), static_cast<Word>(field(0)), 0);
  EXPECT_GE(unit, before - 1.0 / 86400);
  EXPECT_LE(unit, after);
  EXPECT_EQ(sent.substr(17, 4), "0000");
  // The unit's year is a byte from 2000: the bounds go as 00 and FF; a PC clock outside them (a
  // reset one) would reach the unit as its low bits, so it is named and nothing is sent.
  messages.clear();
  SetDateTimeForm->SendClock(EncodeDateTime(2000, 1, 1, 0, 0, 0, 0));
  EXPECT_EQ(Sent(), ":644D00000001010000004D\r\n");
  SetDateTimeForm->SendClock(EncodeDateTime(2255, 12, 31, 23, 59, 59, 0));
  EXPECT_EQ(Sent().substr(5, 12), "3B3B171F0CFF");
  EXPECT_TRUE(messages.empty());
  for (Word year : {1970, 1999, 2256}) {
    SetDateTimeForm->SendClock(EncodeDateTime(year, 6, 1, 12, 0, 0, 0));
    EXPECT_EQ(Sent(), "") << year;
    ASSERT_EQ(messages.size(), 1u) << year;
    EXPECT_EQ(AnsiToUtf8(messages[0].text), "Часы ПЭВМ показывают " + std::to_string(year) +
                                                " год, а часы БО принимают годы 2000..2255. Синхронизация "
                                                "отменена: установите часы ПЭВМ.");
    EXPECT_EQ(messages[0].kind, MsgKindWarning);
    messages.clear();
  }
}

TEST_F(UnitClock, WhileCheckedTheUnitsClockIsReadEverySecondShownOrNot) {
  StartOnPty();
  Advance(1000);
  EXPECT_EQ(Sent(), "");  // the box is not checked
  EXPECT_FALSE(SetDateTimeForm->Visible());
  // The menu checks the box and shows the window; each tick then reads the clock.
  MainForm->MMDateTime->Click();
  EXPECT_TRUE(SetDateTimeForm->Visible());
  EXPECT_TRUE(SetDateTimeForm->CheckTimeBO->GetChecked());
  for (int i = 0; i < 3; ++i) {
    Advance(1000);
    EXPECT_EQ(Sent(), ":644E4E\r\n");
    FromUnit(Frame({100, 78, 7, 5, 9, 5, 3, static_cast<Byte>(10 + i)}));
    EXPECT_EQ(SetDateTimeForm->TimeBO->Caption(), "5 Марта 201"_a + IntToStr(i) + "  09:05:07");
  }
  // The PC's date and time follow each tick.
  EXPECT_EQ(DateOf(SetDateTimeForm->Calendar->GetDate()), Date());
  EXPECT_LT(std::abs(SetDateTimeForm->TimePicker->GetDateTime() - Now()) * 86400, 2.5);
  // Closing unchecks the box: no more requests.
  Click(SetDateTimeForm->CloseBtn);
  EXPECT_FALSE(SetDateTimeForm->Visible());
  EXPECT_FALSE(SetDateTimeForm->CheckTimeBO->GetChecked());
  Advance(3000);
  EXPECT_EQ(Sent(), "");
  // Hidden and unchecked, a tick would show and send nothing: the timer sleeps, and an idle
  // console does not wake for it.
  EXPECT_FALSE(SetDateTimeForm->DateTimeTimer->GetEnabled());
  // Shown again, the PC's clock shows at once and the ticks go on.
  SetDateTimeForm->TimePicker->SetDateTime(Now() - 1);
  SetDateTimeForm->Show();
  EXPECT_LT(std::abs(SetDateTimeForm->TimePicker->GetDateTime() - Now()) * 86400, 2.5);
  EXPECT_TRUE(SetDateTimeForm->DateTimeTimer->GetEnabled());
  // Checked and hidden without closing (its owner minimised), the ticks still read.
  SetDateTimeForm->CheckTimeBO->SetChecked(true);
  SetDateTimeForm->Hide();
  for (int i = 0; i < 2; ++i) {
    Advance(1000);
    EXPECT_EQ(Sent(), ":644E4E\r\n");
  }
  EXPECT_TRUE(SetDateTimeForm->DateTimeTimer->GetEnabled());
  SetDateTimeForm->CheckTimeBO->SetChecked(false);
}

TEST_F(UnitClock, FaultyAnswersChangeNothingShown) {
  StartOnPty();
  MainForm->MMDateTime->Click();
  SetDateTimeForm->CheckTimeBO->SetChecked(false);
  const AnsiString first = SetDateTimeForm->TimeBO->Caption();
  EXPECT_EQ(first, "________        __:__:__");
  const std::string overlong = ":644E" + std::string(1030, '0') + "\r\n";
  const std::string faulty[] = {
      Frame({100, 78, 7, 5, 9, 5, 3}),  // one byte short
      ":644E0705090503FF\r\n",           // bad LRC
      ":644E070509050300\r\n",           // bad LRC, month 0
      ":644E07050905030A2\r\n",          // odd
      ":644e07050905030a21\r\n",         // lower case
      overlong,
      ":644DFF\r\n",                     // answer 77 with a bad LRC
      ":644D4\r\n",                      // answer 77 odd
      ":785278FF\r\n",                   // answer 82 with a bad LRC
      ":7852780\r\n",                    // answer 82 odd
      ":" + std::string(1030, '7') + "\r\n",
  };
  for (const std::string& frame : faulty) {
    FromUnit(frame);
    EXPECT_TRUE(Shown().empty()) << frame.substr(0, 30);
    EXPECT_EQ(SetDateTimeForm->TimeBO->Caption(), first) << frame.substr(0, 30);
    EXPECT_EQ(MainForm->PanelText(4), "100") << frame.substr(0, 30);
  }
  // The good ones.
  FromUnit(Frame({100, 78, 7, 5, 9, 5, 12, 10}));
  EXPECT_EQ(SetDateTimeForm->TimeBO->Caption(), "5 Декабря 2010  09:05:07"_a);
  FromUnit(Frame({100, 77}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Синхронизация завершена"_a);
  EXPECT_EQ(messages[0].caption, "Сообщение системы"_a);
  EXPECT_EQ(messages[0].kind, MsgKindInfo);
}

TEST_F(UnitClock, TheSynchronisationReportHoldsTheClockWindow) {
  StartOnPty();
  MessageDialogHook = nullptr;
  MainForm->MMDateTime->Click();
  SetDateTimeForm->CheckTimeBO->SetChecked(false);
  bool blocked = false;
  std::vector<TSeen> seen;
  WhenDialogShown([&](TMessagesForm* d) {
    ASSERT_NE(d, nullptr);
    seen.push_back({d->MsgText->Caption(), d->Caption()});
    blocked = !SetDateTimeForm->Enabled() && !MainForm->Enabled();
    Press(d->BtnOk);
  });
  FromUnit(Frame({100, 77}));
  Advance(50);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].text, "Синхронизация завершена"_a);
  EXPECT_TRUE(blocked);
  EXPECT_TRUE(SetDateTimeForm->Enabled());
}

TEST_F(UnitClock, ShowcaseShowingTheUnitsClock) {
  StartOnPty();
  MainForm->MMDateTime->Click();
  Advance(1000);
  Sent();
  FromUnit(Frame({100, 78, 7, 5, 9, 5, 3, 10}));
  SetDateTimeForm->CheckTimeBO->SetChecked(false);
  Advance(20);
  SaveScreenPng({SetDateTimeForm->Handle()}, PngPath("windows_unit_clock.png"));
  EXPECT_EQ(SetDateTimeForm->TimeBO->Caption(), "5 Марта 2010  09:05:07"_a);
}

}  // namespace

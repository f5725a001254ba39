#include "windows/SetDateTime.h"

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstWindows.h"

TSetDateTimeForm* SetDateTimeForm = nullptr;

namespace {

constexpr int kUnitFirstYear = 2000;  // the unit's year byte 0

const char* const kMonthsGenitive[12] = {"Января", "Февраля", "Марта",    "Апреля",  "Мая",    "Июня",
                                         "Июля",   "Августа", "Сентября", "Октября", "Ноября", "Декабря"};

}  // namespace

AnsiString UnitClockText(const Byte* Data) {
  const int month = Data[4];
  const AnsiString name = month >= 1 && month <= 12 ? Utf8ToAnsi(kMonthsGenitive[month - 1]) : AnsiString();
  return IntToStr(Data[3]) + " " + name + " " + IntToStr(kUnitFirstYear + Data[5]) + "  " + TwoDigits(Data[2]) + ":" +
         TwoDigits(Data[1]) + ":" + TwoDigits(Data[0]);
}

TSetDateTimeForm::~TSetDateTimeForm() {
  if (SetDateTimeForm == this) SetDateTimeForm = nullptr;
}

void TSetDateTimeForm::DateTimeTimerTimer(TObject*) {
  if (CheckTimeBO->GetChecked() && UnitLink) UnitLink->SendRequest(CMD78GetTimeBO);
  ShowPcClock();
  // Hidden, with the unit's clock not being read, a tick shows nothing and sends nothing: the
  // timer sleeps until the window shows again, so an idle console does not wake for it.
  if (!Showing() && !CheckTimeBO->GetChecked()) DateTimeTimer->SetEnabled(false);
}

void TSetDateTimeForm::ShowPcClock() {
  const TDateTime now = Now();
  TimePicker->SetDateTime(now);
  Calendar->SetDate(DateOf(now));
}

void TSetDateTimeForm::WndProc(TMessage& Message) {
  // Shown again (by Show, or with its owner restored): the clock is current at once and ticks on.
  if (Message.Msg == WM_SHOWWINDOW && Message.WParam && DateTimeTimer && !DateTimeTimer->GetEnabled()) {
    ShowPcClock();
    DateTimeTimer->SetEnabled(true);
  }
  TForm::WndProc(Message);
}

void TSetDateTimeForm::GetTimeBOClick(TObject*) { UnitLink->SendRequest(CMD78GetTimeBO); }

void TSetDateTimeForm::SetDateTimeClick(TObject*) {
  const TDateTime now = Now();
  TimePicker->SetDateTime(now);
  SendClock(now);
}

void TSetDateTimeForm::SendClock(TDateTime Local) {
  // The fields come straight from the clock, whatever the locale's date and time texts look like.
  Word year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
  DecodeDateTime(Local, year, month, day, hour, minute, second, ms);
  // The unit keeps the year as year - 2000 in a byte: another would reach it as its low bits.
  if (year < kUnitFirstYear || year > kUnitFirstYear + 255) {
    TellConst(this,
              "Часы ПЭВМ показывают "_a + IntToStr(year) + " год, а часы БО принимают годы "_a +
                  IntToStr(kUnitFirstYear) + ".."_a + IntToStr(kUnitFirstYear + 255) +
                  ". Синхронизация отменена: установите часы ПЭВМ."_a,
              MsgKindWarning);
    return;
  }
  UnitLink->SendRequest(CMD77SetTimeBO, {static_cast<Byte>(second), static_cast<Byte>(minute), static_cast<Byte>(hour),
                                         static_cast<Byte>(day), static_cast<Byte>(month),
                                         static_cast<Byte>(year - kUnitFirstYear), 0, 0});
  FSetPending = true;
}

void TSetDateTimeForm::CloseBtnClick(TObject*) { Close(); }

void TSetDateTimeForm::FormClose(TObject*, TCloseAction&) { CheckTimeBO->SetChecked(false); }

void TSetDateTimeForm::ShowTimeBO(const Byte* Data) { TimeBO->SetCaption(UnitClockText(Data)); }

void TSetDateTimeForm::TimeSetAnswered() {
  FSetPending = false;
  TellConst(this, "Синхронизация завершена"_a, MsgKindInfo);
}

AnsiString TSetDateTimeForm::AnswerLost() {
  AnsiString lost;
  AddLostAnswer(lost, FSetPending,
                "Установка часов БО не подтверждена.\nЧасы БО могли остаться прежними, их нужно синхронизировать заново.");
  return lost;
}

RK4T_PUBLISHED(TSetDateTimeForm)

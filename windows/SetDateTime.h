#pragma once
// The unit clock window ("Настройка даты и времени"): the PC's clock beside the unit's.
//
// Rules a user can check:
// - Its timer ticks once a second while the window is shown or "Текущие дата и время в БО" is
//   checked: each tick sends request 78 while the box is checked, then shows the PC's date and time.
//   Hidden and unchecked it sleeps, and showing the window shows the PC's clock at once. The menu
//   entry checks the box and shows the window; closing the window unchecks it.
// - "Прочитать настройки" sends 78 once; "Синхронизировать" sends 77 with the PC's local second,
//   minute, hour, day, month and year - 2000, then two zero bytes. A PC clock outside the years
//   2000..2255 the unit's byte holds (a reset clock at 1970, say) is named in a warning and nothing
//   is sent.
// - An answer 78 shows the unit's clock as "5 Марта 2010  09:05:07": the day without a leading
//   zero, the month's genitive name (left out for a month byte outside 1..12), two blanks before the
//   time. An answer 77 reports "Синхронизация завершена"; a request 77 whose answer does not come
//   is named in the main window's message as not confirmed.
#include "link/Protocol.h"
#include "platform/forms/Calendar.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvOfficeButtons.h"

class TSetDateTimeForm : public TForm {
  RK4T_CLASS(TSetDateTimeForm, TForm)
 public:
  explicit TSetDateTimeForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TSetDateTimeForm() override;

  TLabel* Label1 = nullptr;
  TMonthCalendar* Calendar = nullptr;
  TDateTimePicker* TimePicker = nullptr;
  TAdvOfficeCheckBox* CheckTimeBO = nullptr;
  TLabel* TimeBO = nullptr;
  TAdvGlowButton* GetTimeBO = nullptr;
  TAdvGlowButton* SetDateTime = nullptr;
  TAdvGlowButton* CloseBtn = nullptr;
  TTimer* DateTimeTimer = nullptr;
  RK4T_FIELD(Label1);
  RK4T_FIELD(Calendar);
  RK4T_FIELD(TimePicker);
  RK4T_FIELD(CheckTimeBO);
  RK4T_FIELD(TimeBO);
  RK4T_FIELD(GetTimeBO);
  RK4T_FIELD(SetDateTime);
  RK4T_FIELD(CloseBtn);
  RK4T_FIELD(DateTimeTimer);

  void DateTimeTimerTimer(TObject* Sender);
  void GetTimeBOClick(TObject* Sender);
  void SetDateTimeClick(TObject* Sender);
  void CloseBtnClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  RK4T_HANDLER(DateTimeTimerTimer);
  RK4T_HANDLER(GetTimeBOClick);
  RK4T_HANDLER(SetDateTimeClick);
  RK4T_HANDLER(CloseBtnClick);
  RK4T_HANDLER(FormClose);

  // The unit's clock of answer 78 (data: second, minute, hour, day, month, year - 2000) into TimeBO.
  void ShowTimeBO(const Byte* Data);
  // Sends request 77 with the fields of this local date and time.
  void SendClock(TDateTime Local);
  // Answer 77: the unit took the clock.
  void TimeSetAnswered();
  // The answer of a request 77 will not come: what the engineer must know, or empty.
  AnsiString AnswerLost();

 protected:
  void WndProc(TMessage& Message) override;

 private:
  void ShowPcClock();  // the PC's date and time into TimePicker and Calendar
  bool FSetPending = false;  // a request 77 waits for its answer
};

extern TSetDateTimeForm* SetDateTimeForm;

// The text ShowTimeBO shows for the clock fields.
AnsiString UnitClockText(const Byte* Data);

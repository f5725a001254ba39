#pragma once
// The month calendar: a month grid of days from Monday, the month's name with arrows to the
// neighbouring months, today marked, the date chosen by click or keys; grey and inert when disabled.
#include "platform/forms/Controls.h"
#include "platform/rtl/DateTime.h"

class TMonthCalendar : public TCustomControl {
  RK4T_CLASS(TMonthCalendar, TCustomControl)
 public:
  explicit TMonthCalendar(TComponent* AOwner);

  TDateTime GetDate() const { return FDate; }
  void SetDate(TDateTime Value);
  TDateTime Date() const { return FDate; }
  TDateTime GetMinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime GetMaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  // The month on show.
  int ShownYear() const { return FYear; }
  int ShownMonth() const { return FMonth; }
  void ShowMonth(int Year, int Month);
  // Today as the calendar marks it (the system date unless a test sets it).
  void SetToday(TDateTime Value) { FToday = Value; Invalidate(); }
  // The day cell at a client point, 0 when none.
  TDateTime DateAtPos(TPoint Pos) const;
  TRect DayRect(TDateTime Day) const;
  TSize CellSize() const;

  TNotifyEvent OnChange;
  // The user chose a date (click or Enter); the drop-down of the date-time picker closes on it.
  std::function<void(TObject* Sender)> OnDateChosen;
  RK4T_PROPERTY(Date);
  RK4T_PROPERTY(MinDate).Default(0.0);
  RK4T_PROPERTY(MaxDate).Default(0.0);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnChange);

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MoveTo(TDateTime Value, bool ByUser);
  TDateTime FirstCell() const;  // the Monday the grid starts on
  TRect TitleRect() const;
  TRect ArrowRect(bool Next) const;

  TDateTime FDate = 0;
  TDateTime FMinDate = 0, FMaxDate = 0;
  TDateTime FToday = 0;
  int FYear = 2000, FMonth = 1;
};

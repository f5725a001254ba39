#pragma once
// The date-time picker: a field-by-field editor of a date or a time in the picker's format
// (d dd M MM MMM MMMM yy yyyy h hh H HH m mm s ss t tt, quoted 'literals'), arrow keys and typed
// digits per field, an optional check box, and for dates a month calendar that drops down.
#include "platform/forms/Calendar.h"
#include "platform/forms/StdEdits.h"

RK4T_ENUM(TDateTimeKind, dtkDate, dtkTime)
RK4T_ENUM(TDTDateFormat, dfShort, dfLong)
RK4T_ENUM(TDTDateMode, dmComboBox, dmUpDown)
RK4T_ENUM(TDTCalAlignment, dtaLeft, dtaRight)

// Notifications (WM_NOTIFY codes) of the picker.
constexpr UINT DTN_DATETIMECHANGE = UINT(-759);
constexpr UINT DTN_DROPDOWN = UINT(-754);
constexpr UINT DTN_CLOSEUP = UINT(-753);
constexpr DWORD GDT_VALID = 0;
constexpr DWORD GDT_NONE = 1;

struct SYSTEMTIME {
  WORD wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0, wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};
struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = GDT_VALID;
  SYSTEMTIME st;
};

class TDateTimePicker;

// The calendar that drops down under a date picker.
class TPickerCalendar : public TMonthCalendar {
  RK4T_CLASS(TPickerCalendar, TMonthCalendar)
 public:
  explicit TPickerCalendar(TDateTimePicker* Picker);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  TDateTimePicker* FPicker;
};

class TDateTimePicker : public TCustomControl {
  RK4T_CLASS(TDateTimePicker, TCustomControl)
 public:
  explicit TDateTimePicker(TComponent* AOwner);
  ~TDateTimePicker() override;

  TDateTimeKind GetKind() const { return FKind; }
  virtual void SetKind(TDateTimeKind Value);
  TDateTime GetDate() const;
  void SetDate(TDateTime Value);
  TDateTime GetTime() const;
  void SetTime(TDateTime Value);
  TDateTime GetDateTime() const { return FDateTime; }
  void SetDateTime(TDateTime Value);
  TDateTime Date() const { return GetDate(); }
  TDateTime Time() const { return GetTime(); }
  TDateTime DateTime() const { return FDateTime; }
  AnsiString GetFormat() const { return FFormat; }
  void SetFormat(const AnsiString& Value);
  TDTDateFormat GetDateFormat() const { return FDateFormat; }
  void SetDateFormat(TDTDateFormat Value);
  TDTDateMode GetDateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode Value);
  bool GetShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool Checked() const { return FChecked; }
  TDateTime GetMinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value) { FMinDate = Value; }
  TDateTime GetMaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value) { FMaxDate = Value; }
  TDTCalAlignment GetCalAlignment() const { return FCalAlignment; }
  void SetCalAlignment(TDTCalAlignment Value) { FCalAlignment = Value; }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value);
  virtual void SetBorderStyle(TBorderStyle Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  // The text shown, in the effective format.
  AnsiString DisplayText() const;
  // The field the keys edit (index into the format's fields), and how many fields there are.
  int FieldIndex() const { return FField; }
  int FieldCount() const;
  // The effective format: Format, or the short or long date format, or the long time format.
  AnsiString EffectiveFormat() const;
  TPickerCalendar* Calendar() const { return FCalendar; }

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TNotifyEvent OnUserInput;
  RK4T_PROPERTY(Kind).Default(dtkDate);
  RK4T_PROPERTY(DateTime);
  RK4T_PROPERTY(Format);
  RK4T_PROPERTY(DateFormat).Default(dfShort);
  RK4T_PROPERTY(DateMode).Default(dmComboBox);
  RK4T_PROPERTY(ShowCheckbox).Default(false);
  RK4T_PROPERTY(Checked).Default(true);
  RK4T_PROPERTY(CalAlignment).Default(dtaLeft);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnDropDown);
  RK4T_EVENT(OnCloseUp);

 protected:
  friend class TPickerCalendar;
  enum TFieldKind { fkLiteral, fkDay, fkMonth, fkMonthName, fkYear, fkHour12, fkHour24, fkMinute, fkSecond, fkAmPm };
  struct TField {
    TFieldKind Kind = fkLiteral;
    int Width = 0;  // letters in the format (2 for dd, 4 for yyyy)
    AnsiString Literal;
  };
  std::vector<TField> Fields() const;
  // bsSingle: a sunken frame outside the client area, as the system's picker has.
  void CreateParams(TCreateParams& Params) override;
  AnsiString FieldText(const TField& F) const;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  virtual void Change();
  // A new value from the user or the program; the notification goes out when it differs.
  void ChangeValue(TDateTime Value);
  void StepField(int Delta);
  void TypeDigit(int Digit);
  void MoveField(int Delta);
  void CloseCalendar(bool Accept);
  void Notify(UINT Code);
  TRect ButtonRect() const;
  TRect CheckRect() const;
  int TextLeft() const;
  bool HasButton() const { return FKind == dtkDate && FDateMode == dmComboBox; }

  TDateTimeKind FKind = dtkDate;
  TDateTime FDateTime = 0;
  AnsiString FFormat;
  TDTDateFormat FDateFormat = dfShort;
  TDTDateMode FDateMode = dmComboBox;
  bool FShowCheckbox = false;
  bool FChecked = true;
  TDateTime FMinDate = 0, FMaxDate = 0;
  TDTCalAlignment FCalAlignment = dtaLeft;
  TBorderStyle FBorderStyle = bsSingle;
  int FField = 0;        // editable field index
  int FTyped = 0;        // digits typed into the field so far
  int FTypedValue = 0;
  bool FDroppedDown = false;
  TDateTime FSavedValue = 0;
  TPickerCalendar* FCalendar = nullptr;
};

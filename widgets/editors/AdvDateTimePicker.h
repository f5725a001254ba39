#pragma once
// The date/time picker with a flat border, and a kind that edits a date and a time together: the
// date in the picker itself, the time in a second, borderless picker inside its right part.
//
// Behaviour a user can check:
// - With Ctl3D off the border is flat: one pixel in BorderColor (themed: 0xB99D7F) for bsSingle,
//   the parent's colour for bsNone, and the line inside the top and left edges in the parent's
//   colour. With Ctl3D on nothing is painted over the picker's own border.
// - dkDateTime: the time picker appears when the window is made (or the kind is set), at the right:
//   as wide as its text + 31, ending 21 pixels before the right edge, from 2 pixels above the top
//   down the whole height. Another kind hides it; it is never freed before the picker.
// - DateTime reads the embedded picker's time into the picker first: the date comes from the
//   picker, the time from the embedded one; Time gives the embedded time in dkDateTime.
// - Disabling the picker disables the embedded one; colour, size, border style, kind, time and
//   time format changes place and colour it anew (a font change waits for the next of those).
// - A TimeFormat set before the embedded picker exists is kept and given to it when it is made.
// - The embedded picker's changes and clicks are the picker's OnChange and OnClick, with the
//   picker as sender.
#include "platform/forms/DateTimePicker.h"

RK4T_ENUM(TAdvDateTimeKind, dkDate, dkTime, dkDateTime)

class TCustomDateTimePicker : public TDateTimePicker {
  RK4T_CLASS(TCustomDateTimePicker, TDateTimePicker)
 public:
  explicit TCustomDateTimePicker(TComponent* AOwner);

  void SetBorderStyle(TBorderStyle Value) override;
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool IsThemed() const { return FThemed; }

 protected:
  void Dispatch(TMessage& Message) override;
  // The flat border over the whole window.
  void NCPaintProc();

  TColor FBorderColor = TColor(0);
  bool FThemed = false;
};

class TAdvDateTimePicker : public TCustomDateTimePicker {
  RK4T_CLASS(TAdvDateTimePicker, TCustomDateTimePicker)
 public:
  explicit TAdvDateTimePicker(TComponent* AOwner);
  ~TAdvDateTimePicker() override;

  TAdvDateTimeKind GetKind() const { return FAdvKind; }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"  // a kind of its own, set beside the base's, not over it
  void SetKind(TAdvDateTimeKind Value);
#pragma GCC diagnostic pop
  TDateTime GetTimeEx();
  void SetTimeEx(TDateTime Value);
  TDateTime GetDateTimeEx();
  virtual void SetDateTimeEx(TDateTime Value);
  AnsiString GetFormatEx() const { return GetFormat(); }
  void SetFormatEx(const AnsiString& Value) { SetFormat(Value); }
  AnsiString GetTimeFormat() const;
  void SetTimeFormat(const AnsiString& Value);
  void SetBorderStyle(TBorderStyle Value) override;
  AnsiString GetVersion() const { return "1.0.0.0"; }
  void SetVersion(const AnsiString&) {}
  static int GetVersionNr() { return 0x01000000; }
  // The embedded time picker; null until the kind is first dkDateTime with a window.
  TCustomDateTimePicker* TimePicker() const { return FTimePicker; }

  RK4T_PROPERTY_EX(BorderStyle, TDateTimePicker::GetBorderStyle, SetBorderStyle);
  RK4T_PROPERTY(Ctl3D);
  RK4T_PROPERTY_EX(DateTime, GetDateTimeEx, SetDateTimeEx);
  RK4T_PROPERTY_EX(Format, GetFormatEx, SetFormatEx);
  RK4T_PROPERTY(TimeFormat);
  RK4T_PROPERTY(Kind);
  RK4T_PROPERTY_EX(Time, GetTimeEx, SetTimeEx);
  RK4T_PROPERTY(Version);

 protected:
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void TimePickerChanged(TObject* Sender);
  virtual void TimePickerClicked(TObject* Sender);
  virtual void TimePickerKeyPress(TObject* Sender, char& Key);
  void CreateTimePicker();
  void UpdateTimePicker();

 private:
  TAdvDateTimeKind FAdvKind = dkDateTime;
  TCustomDateTimePicker* FTimePicker = nullptr;
  // A time format given before the embedded picker exists, for the picker made later.
  AnsiString FPendingTimeFormat;
};

#pragma once
// The spin edit: a masked edit with a spin button at its right edge, for an integer, a floating-
// point number, a date or a time.
//
// Behaviour a user can check:
// - Only characters the kind can use can be typed; anything else beeps. A "-" only at the start and
//   only once, and never in a date or a time; one decimal separator; no more decimals than
//   Precision. In a float a point is the decimal separator whatever the format settings say (under
//   Russian settings "1.5" types "1,5"); a point where one is already is refused like a second one.
//   In a date or a time a point or a comma (the keypad's decimal key too) is its separator; it
//   takes digits and at most two separators, and a field no more digits than it holds (a year
//   four, a day, month, hour, minute or second two). A float takes no more digits than a double
//   holds exactly (15). The clipboard keys, Ctrl+A, Ctrl+Z and Esc work in every kind; a line
//   break (Ctrl+Enter, Ctrl+J), a tab (Ctrl+I) or another control character beeps as Enter does.
// - A paste is checked as typing is: blanks around it and thousand separators go, a point is the
//   decimal separator of a float, a point or a comma the separator of a date or a time; a text the
//   kind cannot hold beeps and changes nothing ("1 234,5" pastes into a float, which then keeps to
//   its limits).
//   With EditorEnabled off nothing can be typed, pasted, cut or deleted: only the buttons and keys
//   change the value.
// - The buttons, Up/Down and PageUp/PageDown step the value: integers by Increment (paging too),
//   floats by IncrementFloat (paging by 1), dates and times in the field the caret stands in (day,
//   month, year in the order of the short date format; hours, minutes, seconds). A time wraps
//   round midnight; a year step from 29 February to a year without one gives 28 February.
// - Values stay within their limits (equal limits: none); an integer without limits stops at the
//   ends of its type (Up on 2147483647 stays there). A text that is no value reads as the lower
//   limit (a time as 0:00:00, an empty date as today), a number beyond the integer type as its end.
// - Leaving the edit writes the text again from the value it reads as, so what is shown is what is
//   stored: "", "-" or "abc" in a 5..50 integer shows 5, "70" shows 50, "1,50" in a float of
//   Precision 0 shows "1,5". A date or a time typed that can be none ("31.02.2024", "25:00") beeps
//   on leaving and the value the edit had before comes back.
// - With ReturnIsTab, Return moves to the next control as Tab does.
// - A disabled spin edit shows its spin buttons disabled too.
// - Number and date texts follow the format settings.
#include "platform/forms/MaskEdit.h"
#include "platform/rtl/DateTime.h"
#include "widgets/editors/AsgSpinButton.h"

RK4T_ENUM(TAsgSpinType, sptNormal, sptFloat, sptDate, sptTime)
RK4T_ENUM(TEditAlign, eaLeft, eaRight, eaCenter)

class TAsgSpinEdit : public TCustomMaskEdit {
  RK4T_CLASS(TAsgSpinEdit, TCustomMaskEdit)
 public:
  explicit TAsgSpinEdit(TComponent* AOwner);
  ~TAsgSpinEdit() override;

  TAsgSpinButton* Button() const { return FButton; }

  int GetValue() const;
  void SetValue(int Value);
  double GetFloatValue() const;
  void SetFloatValue(double Value);
  TDateTime GetDateValue() const;
  void SetDateValue(TDateTime Value);
  TDateTime GetTimeValue() const;
  void SetTimeValue(TDateTime Value);
  int GetMinValue() const { return FMinValue; }
  void SetMinValue(int Value) { FMinValue = Value; }
  int GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(int Value) { FMaxValue = Value; }
  double GetMinFloatValue() const { return FMinFloatValue; }
  void SetMinFloatValue(double Value) { FMinFloatValue = Value; }
  double GetMaxFloatValue() const { return FMaxFloatValue; }
  void SetMaxFloatValue(double Value) { FMaxFloatValue = Value; }
  TDateTime GetMinDateValue() const { return FMinDateValue; }
  void SetMinDateValue(TDateTime Value) { FMinDateValue = Value; }
  TDateTime GetMaxDateValue() const { return FMaxDateValue; }
  void SetMaxDateValue(TDateTime Value) { FMaxDateValue = Value; }
  int GetIncrement() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }
  double GetIncrementFloat() const { return FIncrementFloat; }
  void SetIncrementFloat(double Value) { FIncrementFloat = Value; }
  int GetPrecision() const { return FPrecision; }
  void SetPrecision(int Value);
  bool GetEditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  TSpinDirection GetDirection() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  TAsgSpinType GetSpinType() const { return FSpinType; }
  void SetSpinType(TAsgSpinType Value);
  bool GetReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool GetExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  bool GetSpinFlat() const { return FSpinFlat; }
  void SetSpinFlat(bool Value);
  bool GetSpinTransparent() const { return FSpinTransparent; }
  void SetSpinTransparent(bool Value);
  TEditAlign GetEditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign Value);
  bool GetIsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  // Whether the last date step read the short date format as month before day.
  bool USDateOrder() const { return FUSDateOrder; }

  // Whether the text can be the kind's value: always for numbers (they read as a limit otherwise);
  // a date or a time only when it converts (an empty date is today, an empty time midnight).
  bool HoldsValue() const;

  int CheckValue(int Value) const;
  double CheckFloatValue(double Value) const;
  TDateTime CheckDateValue(TDateTime Value) const;
  int GetMinHeight();
  using TCustomEdit::SetEditRect;
  void SetEditRect();

  virtual void DoInc(bool Page);
  virtual void DoDec(bool Page);
  virtual bool IsValidChar(char& Key);
  // The spin button's clicks; the grid's spin editor overrides them.
  virtual void UpClick(TObject* Sender);
  virtual void DownClick(TObject* Sender);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // What form resources hold of the date and time: the values last set, written at loading.
  TDateTime GetStoredDate() const { return FDateValue; }
  TDateTime GetStoredTime() const { return FTimeValue; }

  RK4T_PROPERTY(SpinType).Default(sptNormal);
  RK4T_PROPERTY(Value).Stored(false);
  RK4T_PROPERTY(FloatValue).Stored(false);
  RK4T_PROPERTY_EX(DateValue, GetStoredDate, SetDateValue).Type(TypeInfoDateTime());
  RK4T_PROPERTY_EX(TimeValue, GetStoredTime, SetTimeValue).Type(TypeInfoDateTime());
  RK4T_PROPERTY(MinValue);
  RK4T_PROPERTY(MaxValue);
  RK4T_PROPERTY(MinFloatValue);
  RK4T_PROPERTY(MaxFloatValue);
  RK4T_PROPERTY(MinDateValue).Type(TypeInfoDateTime());
  RK4T_PROPERTY(MaxDateValue).Type(TypeInfoDateTime());
  RK4T_PROPERTY(Increment).Default(1);
  RK4T_PROPERTY(IncrementFloat);
  RK4T_PROPERTY(Precision).Default(0);
  RK4T_PROPERTY(EditorEnabled).Default(true);
  RK4T_PROPERTY(Direction).Default(spVertical);
  RK4T_PROPERTY(ReturnIsTab).Default(false);
  RK4T_PROPERTY(ExcelStyleDecimalSeparator).Default(false);
  RK4T_PROPERTY(SpinFlat).Default(false);
  RK4T_PROPERTY(SpinTransparent).Default(false);
  RK4T_PROPERTY(EditAlign).Default(eaLeft);

 protected:
  void Loaded() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DoEnter() override;
  void DoExit() override;
  void Dispatch(TMessage& Message) override;
  // The text written again from the value it reads as, in the kind's form (clamped, but a time).
  void WriteValue();

 private:
  // A paste goes in as typed text would: blanks around it and thousand separators dropped, a point
  // made the decimal (time) separator; a text the kind cannot take beeps and changes nothing.
  void PasteChecked();
  bool CanHold(const AnsiString& Text) const;
  void StepDate(int Dir);
  void StepTime(int Dir);
  void Layout();
  void NudgeWidth();

  int FMinValue = 0, FMaxValue = 100;
  double FMinFloatValue = 0, FMaxFloatValue = 100;
  TDateTime FMinDateValue = 0, FMaxDateValue = 0;
  TDateTime FDateValue = 0, FTimeValue = 0;
  int FIncrement = 1;
  double FIncrementFloat = 0.1;
  TAsgSpinButton* FButton = nullptr;
  bool FEditorEnabled = true;
  TSpinDirection FDirection = spVertical;
  TAsgSpinType FSpinType = sptNormal;
  int FPrecision = 0;
  bool FReturnIsTab = false;
  bool FUSDateOrder = false;
  bool FExcelStyleDecimalSeparator = false;
  bool FSpinFlat = false;
  bool FSpinTransparent = false;
  TEditAlign FEditAlign = eaLeft;
  bool FIsWinXP = false;
  // The last text known to be the value: at entry, or written by a step or a setter. A date or time
  // refused on leaving gives way to it.
  AnsiString FKeptText;
};

// The same edit with its mask published.
class TAdvMaskSpinEdit : public TAsgSpinEdit {
  RK4T_CLASS(TAdvMaskSpinEdit, TAsgSpinEdit)
 public:
  using TAsgSpinEdit::TAsgSpinEdit;
  RK4T_PROPERTY(EditMask);
};

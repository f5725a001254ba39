/*
 * Declares a label, a family of self-drawn buttons, a group box and a scroll bar on top of the
 * control base classes. State and behaviour sit mostly in the TCustom classes, while classes such
 * as TLabel, TButton and TCheckBox inherit the constructors and add a list of properties with
 * default values. TButtonControl takes the mouse and key input for push buttons, check boxes and
 * radio buttons, which add their own Click, Paint and checked state. The scroll bar stands apart:
 * its range and position setters all pass through SetParams, so the three values are checked
 * together.
 */
#pragma once
// The simple standard controls: label, push button, check box, radio button, group box, scroll bar.
#include "platform/forms/Controls.h"

RK4T_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
RK4T_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll)
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TCustomLabel : public TGraphicControl {
  RK4T_CLASS(TCustomLabel, TGraphicControl)
 public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout GetLayout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Derived from csOpaque in the control style instead of a field of its own, so code that adds or
  // removes that style also changes what this property reports.
  bool GetTransparent() const { return !FControlStyle.Contains(csOpaque); }
  void SetTransparent(bool Value);
  bool GetShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  void SetAutoSize(bool Value) override;
  // The DrawText flags the label draws and measures with.
  UINT DrawTextFlags() const;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void AdjustSize() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void DoDrawText(TRect& Rect, UINT Flags);
  // Virtual so that a descendant can show something other than its own text while the drawing and
  // measuring stay in this class.
  virtual AnsiString GetLabelText() const { return GetText(); }
  void AdjustBounds();

  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FShowAccelChar = true;
  // A plain pointer that doesn't keep the other control alive, so it has to be cleared before that
  // control is destroyed.
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  RK4T_CLASS(TLabel, TCustomLabel)
 public:
  using TCustomLabel::TCustomLabel;
  // These defaults repeat the initial values of the fields in TCustomLabel, for example
  // taLeftJustify for FAlignment and true for FShowAccelChar. Change both places together, or the
  // declared default no longer describes a fresh label.
  RK4T_PROPERTY(Alignment).Default(taLeftJustify);
  RK4T_PROPERTY(AutoSize).Default(true);
  RK4T_PROPERTY(FocusControl);
  RK4T_PROPERTY(Layout).Default(tlTop);
  RK4T_PROPERTY(ShowAccelChar).Default(true);
  RK4T_PROPERTY(Transparent).Default(false);
  RK4T_PROPERTY(WordWrap).Default(false);
};

// The base of push buttons, check boxes and radio buttons: a window that draws itself.
class TButtonControl : public TCustomControl {
  RK4T_CLASS(TButtonControl, TCustomControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  // The base has no checked state: it reads as false and a write is dropped. TCustomCheckBox and
  // TRadioButton override both methods, so code working on a TButtonControl can use them without
  // knowing the kind of button.
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool) {}
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  // The hover and pressed looks.
  bool FHot = false;
  bool FPressed = false;
  bool FSpaceDown = false;
  bool FClicksDisabled = false;
  bool FWordWrap = false;
};

class TCustomButton : public TButtonControl {
  RK4T_CLASS(TCustomButton, TButtonControl)
 public:
  explicit TCustomButton(TComponent* AOwner);
  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  bool GetCancel() const { return FCancel; }
  // Just stores the flag, with no repaint and no effect on other buttons, unlike SetDefault, which
  // is more than an inline store.
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Sets the form's ModalResult, then clicks.
  void Click() override;
  // Whether Enter clicks this button now: it has the focus, or it is the Default button and no
  // other button has it.
  bool Active() const { return FActive; }

 protected:
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  virtual void PaintContent(const TRect& Content, bool Enabled);
  bool FDefault = false;
  bool FCancel = false;
  // Active() returns this stored flag and works nothing out, so it must be brought up to date
  // whenever the focus or the Default button changes.
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

class TButton : public TCustomButton {
  RK4T_CLASS(TButton, TCustomButton)
 public:
  using TCustomButton::TCustomButton;
  RK4T_PROPERTY(Cancel).Default(false);
  RK4T_PROPERTY(Default).Default(false);
  RK4T_PROPERTY(ModalResult).Default(0);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_PROPERTY(WordWrap).Default(false);
};

class TCustomCheckBox : public TButtonControl {
  RK4T_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  TCheckBoxState GetState() const { return FState; }
  void SetState(TCheckBoxState Value);
  // A grayed box reads as not checked, because cbGrayed differs from cbChecked. Code that must
  // tell the three states apart has to use GetState.
  bool GetChecked() const override { return FState == cbChecked; }
  // Writes one of two states, so copying Checked back onto itself isn't neutral for a grayed box:
  // GetChecked gives false, and SetChecked(false) then asks for cbUnchecked.
  void SetChecked(bool Value) override { SetState(Value ? cbChecked : cbUnchecked); }
  bool Checked() const { return GetChecked(); }
  bool GetAllowGrayed() const { return FAllowGrayed; }
  // Changes what is allowed from now on and leaves FState alone: a box that is cbGrayed when this
  // is turned off remains so until its state is next set.
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Moves to the next state: unchecked, checked, grayed (when allowed), unchecked.
  virtual void Toggle();

 protected:
  void Click() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  RK4T_CLASS(TCheckBox, TCustomCheckBox)
 public:
  using TCustomCheckBox::TCustomCheckBox;
  RK4T_PROPERTY(Alignment).Default(taRightJustify);
  RK4T_PROPERTY(AllowGrayed).Default(false);
  // Checked and State are two views of the same FState, so whichever is written last decides.
  RK4T_PROPERTY(Checked).Default(false);
  RK4T_PROPERTY(State).Default(cbUnchecked);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_PROPERTY(WordWrap).Default(false);
};

class TRadioButton : public TButtonControl {
  RK4T_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  bool GetChecked() const override { return FChecked; }
  // Checking one unchecks the other radio buttons of the same parent.
  void SetChecked(bool Value) override;
  bool Checked() const { return FChecked; }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  RK4T_PROPERTY(Alignment).Default(taRightJustify);
  RK4T_PROPERTY(Checked).Default(false);
  // False here, while TCheckBox and TButton declare true.
  RK4T_PROPERTY(TabStop).Default(false);
  RK4T_PROPERTY(WordWrap).Default(false);

 protected:
  void Click() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

class TCustomGroupBox : public TCustomControl {
  RK4T_CLASS(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);
  void AdjustClientRect(TRect& Rect) override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};

class TGroupBox : public TCustomGroupBox {
  RK4T_CLASS(TGroupBox, TCustomGroupBox)
 public:
  using TCustomGroupBox::TCustomGroupBox;
};

class TScrollBar : public TWinControl {
  RK4T_CLASS(TScrollBar, TWinControl)
 public:
  explicit TScrollBar(TComponent* AOwner);
  ~TScrollBar() override;
  TScrollBarKind GetKind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int GetMin() const { return FMin; }
  // Min, Max and Position each pass the other two values on unchanged, so the order of calls
  // matters. Going from 0..100 to 200..300, SetMin(200) first would ask for the range 200..100 and
  // raise; call SetMax(300) first, or SetParams once with all three.
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int GetMax() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int GetPosition() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  int GetPageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int GetSmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int GetLargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  // Max below Min raises EInvalidOperation; the position is kept inside the range.
  void SetParams(int APosition, int AMin, int AMax);

  TNotifyEvent OnChange;
  // The handler gets the position by reference, through Scroll, and can write another value into
  // it.
  TScrollEvent OnScroll;

  // The defaults below match the initial values of the private fields, such as 100 for FMax and 1
  // for both change steps. Keep the two lists in step.
  RK4T_PROPERTY(Kind).Default(sbHorizontal);
  RK4T_PROPERTY(LargeChange).Default(1);
  RK4T_PROPERTY(Max).Default(100);
  RK4T_PROPERTY(Min).Default(0);
  RK4T_PROPERTY(PageSize).Default(0);
  RK4T_PROPERTY(Position).Default(0);
  RK4T_PROPERTY(SmallChange).Default(1);
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnScroll);

  // Geometry, for drawing and for tests: the arrow size, and the thumb's start and length along
  // the bar.
  int ArrowSize() const;
  void ThumbExtent(int& Start, int& Length) const;

 protected:
  void Dispatch(TMessage& Message) override;
  void PaintWindow(HDC DC) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  virtual void Change();
  virtual void Scroll(TScrollCode ScrollCode, int& ScrollPos);

 private:
  void DoScroll(TScrollCode Code, int Pos);
  void Step();
  int PosFromThumb(int ThumbStart) const;
  TScrollBarKind FKind = sbHorizontal;
  int FMin = 0, FMax = 100, FPosition = 0, FPageSize = 0, FSmallChange = 1, FLargeChange = 1;
  // Starts at 0, which is none of the five parts listed.
  int FTrackPart = 0;  // 1 low arrow, 2 low page, 3 thumb, 4 high page, 5 high arrow
  int FGrab = 0;
  UINT_PTR FTimer = 0;
  TPoint FMousePos;
};

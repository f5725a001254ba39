#pragma once
// The spin button: two auto-repeating buttons, up and down (or right and left).
//
// Behaviour a user can check:
// - Pressing a button clicks it at once; held, it clicks again after 400 ms and then every 100 ms.
//   Moving the pointer off the button pauses the clicks, moving back resumes them; the release
//   ends them without a click of its own.
// - Vertical: the up button takes the upper half, the down button the rest, overlapping it by one
//   pixel (15 x 17: up 15 x 8, down 15 x 10 at y = 7); at least 15 wide. Horizontal: left (down)
//   and right (up) halves, at least 20 wide.
// - Up and Down keys click those buttons, Space the focused one; the focused button shows a
//   focus rectangle while the spin button has the focus.
// - The XP look draws the theme's spin arrows (normal, hot, pressed, disabled); without it the
//   vertical buttons show the glyphs (the "AsgSpinUp"/"AsgSpinDown" bitmaps unless set) and the
//   horizontal ones the classic scroll arrows.
#include "platform/forms/Buttons.h"
#include "platform/forms/Timer.h"

RK4T_ENUM(TTimeBtnStates, tbFocusRect, tbAllowTimer)
using TTimeBtnState = Set<TTimeBtnStates, 8>;
RK4T_ENUM(TButtonDirection, bdLeft, bdRight, bdUp, bdDown)
RK4T_ENUM(TSpinDirection, spVertical, spHorizontal)

// A speed button that repeats its click while held.
class TAdvTimerSpeedButton : public TSpeedButton {
  RK4T_CLASS(TAdvTimerSpeedButton, TSpeedButton)
 public:
  explicit TAdvTimerSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
  ~TAdvTimerSpeedButton() override;

  TTimeBtnState GetTimeBtnState() const { return FTimeBtnState; }
  void SetTimeBtnState(TTimeBtnState Value) { FTimeBtnState = Value; }
  TButtonDirection GetButtonDirection() const { return FButtonDirection; }
  void SetButtonDirection(TButtonDirection Value);
  bool GetIsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  bool HasMouse() const { return FHasMouse; }
  void Click() override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  void TimerExpired();
  void InvalidateParent();
  TTimer* FRepeatTimer = nullptr;  // owned through the component
  TTimeBtnState FTimeBtnState;
  TButtonDirection FButtonDirection = bdUp;
  bool FIsWinXP = false;
  bool FHasMouse = false;
  bool FReleasing = false;
};

class TAsgSpinButton : public TWinControl {
  RK4T_CLASS(TAsgSpinButton, TWinControl)
 public:
  explicit TAsgSpinButton(TComponent* AOwner);

  TSpinDirection GetDirection() const { return FDirection; }
  void SetDirection(TSpinDirection Value);
  TBitmap* GetUpGlyph() const { return FUpButton->GetGlyph(); }
  void SetUpGlyph(TBitmap* Value);
  TBitmap* GetDownGlyph() const { return FDownButton->GetGlyph(); }
  void SetDownGlyph(TBitmap* Value);
  int GetUpNumGlyphs() const { return FUpButton->GetNumGlyphs(); }
  void SetUpNumGlyphs(int Value) { FUpButton->SetNumGlyphs(Value); }
  int GetDownNumGlyphs() const { return FDownButton->GetNumGlyphs(); }
  void SetDownNumGlyphs(int Value) { FDownButton->SetNumGlyphs(Value); }
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool GetIsWinXP() const { return FIsWinXP; }
  // Reaches the down button and the focused one (the up button until the focus mark moves).
  void SetIsWinXP(bool Value);

  TAdvTimerSpeedButton* UpButton() const { return FUpButton; }
  TAdvTimerSpeedButton* DownButton() const { return FDownButton; }
  TAdvTimerSpeedButton* FocusedButton() const { return FFocusedButton; }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TNotifyEvent OnUpClick;
  TNotifyEvent OnDownClick;

  RK4T_PROPERTY(Direction).Default(spVertical);
  RK4T_PROPERTY(UpGlyph);
  RK4T_PROPERTY(DownGlyph);
  RK4T_PROPERTY(UpNumGlyphs).Default(1);
  RK4T_PROPERTY(DownNumGlyphs).Default(1);
  RK4T_PROPERTY(FocusControl);
  RK4T_EVENT(OnUpClick);
  RK4T_EVENT(OnDownClick);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;

 private:
  TAdvTimerSpeedButton* CreateButton();
  void BtnClick(TObject* Sender);
  void BtnMouseDown(TObject* Sender, TMouseButton Button);
  void SetFocusBtn(TAdvTimerSpeedButton* Button);
  void LayoutButtons(int& W, int& H);
  void FitSize();
  void LoadGlyph(TAdvTimerSpeedButton* Button, const char* ResName);

  TAdvTimerSpeedButton* FUpButton = nullptr;
  TAdvTimerSpeedButton* FDownButton = nullptr;
  TAdvTimerSpeedButton* FFocusedButton = nullptr;
  TWinControl* FFocusControl = nullptr;
  TSpinDirection FDirection = spVertical;
  bool FIsWinXP = false;
};

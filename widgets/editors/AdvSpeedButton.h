#pragma once
// The face of the editors' buttons: a speed button with three looks.
//
// Behaviour a user can check:
// - IsWinXP draws the theme's push button, normal, hot (mouse over it), pressed or disabled; when
//   the theme painter is off the classic look is drawn instead.
// - Flat draws a thin one-pixel edge, raised when up and sunken when pressed; otherwise the classic
//   push-button frame.
// - The face is pressed while the button is down (held or latched); glyph and caption move one
//   pixel right and down only while it is held down.
// - The glyph is drawn whole, centred (at the left or top edge when it does not fit), its
//   bottom-left colour transparent; the caption is one line centred over the whole button.
#include "platform/forms/Buttons.h"

class TAdvSpeedButton : public TSpeedButton {
  RK4T_CLASS(TAdvSpeedButton, TSpeedButton)
 public:
  explicit TAdvSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

  bool GetIsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  // This button's own flat look, apart from the speed button's.
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Hot() const { return FHot; }

  RK4T_PROPERTY(IsWinXP);
  RK4T_PROPERTY(Flat);

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  bool FIsWinXP = false;
  bool FFlat = false;
  bool FHot = false;
};

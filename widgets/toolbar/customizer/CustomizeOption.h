#pragma once
// Two small companions of the customizer: the one-button panel of a toolbar's option window that
// opens the customizer dialog (pressed colours as soon as the pointer is over it, the dialog on a
// release over it), and a gradient tool window with a caption band.
#include "platform/forms/Forms.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"
#include "widgets/toolbar/toolbar/OptionWindow.h"

// The one-button panel of the toolbar's option window that opens the dialog.
class TCustomizeOption : public TOptionSelectorPanel {
  RK4T_CLASS(TCustomizeOption, TOptionSelectorPanel)
 public:
  explicit TCustomizeOption(TComponent* AOwner);
  AnsiString GetCustomizeText() const { return FText; }
  void SetCustomizeText(const AnsiString& Value) { FText = Value; }
  bool Hot() const { return FHot; }
  bool Down() const { return FDown; }
  void UpDateSize();
  TRect GetCustomizeBtnRect() const;

 protected:
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

 private:
  bool Inside(int X, int Y) const;
  TComponent* FOwner;
  bool FHot = false, FDown = false;
  AnsiString FText = "Customize";
};

// A gradient tool form with a caption band.
class TAdvToolBarWindow : public TCustomForm {
  RK4T_CLASS(TAdvToolBarWindow, TCustomForm)
 public:
  explicit TAdvToolBarWindow(TComponent* AOwner);
  TAdvToolBarWindow(TComponent* AOwner, int Dummy);
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = Value; }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  advtoolbar::TGradientDirection GetGradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(advtoolbar::TGradientDirection Value) { FGradientDirection = Value; }
  TColor GetCaptionColor() const { return FCaptionColor; }
  void SetCaptionColor(TColor Value) { FCaptionColor = Value; }
  TColor GetCaptionColorTo() const { return FCaptionColorTo; }
  void SetCaptionColorTo(TColor Value) { FCaptionColorTo = Value; }
  RK4T_PROPERTY(BorderWidth).Default(2);
  RK4T_PROPERTY(BorderColor).Default(TColor(0x808080));
  RK4T_PROPERTY(ColorTo).Default(TColor(0xFFFFFF));
  RK4T_PROPERTY(GradientDirection).Default(advtoolbar::gdVertical);
  RK4T_PROPERTY(CaptionColor).Default(TColor(0xFF0000));
  RK4T_PROPERTY(CaptionColorTo).Default(clNone);

 protected:
  void Paint() override;

 private:
  int FBorderWidth = 2;
  TColor FBorderColor = TColor(0x808080);
  TColor FColorTo = TColor(0xFFFFFF);
  advtoolbar::TGradientDirection FGradientDirection = advtoolbar::gdVertical;
  TColor FCaptionColor = TColor(0xFF0000);
  TColor FCaptionColorTo = clNone;
};

#pragma once
// A captioned group frame on a toolbar that gathers controls under one heading.
//
// Rules a user can check:
// - It shows its parent's background and draws a frame 2 pixels in from its right and bottom edges,
//   its top line 4 pixels down and interrupted by the caption (drawn in black from x = 10); with
//   Line3D a white line runs beside the frame; a clNone LineColor draws no frame at all.
// - With ParentStyler (the default) Line3D and LineColor come from the toolbar styler's container
//   appearance.
// - Controls put into it belong to the toolbar it sits on: toolbar controls know that toolbar, glow
//   buttons take its keyboard handling and the styler's glow-button look.
#include <memory>

#include "widgets/drawing/AdvHintInfo.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

class TAdvToolBarContainer : public TCustomControl {
  RK4T_CLASS(TAdvToolBarContainer, TCustomControl)
 public:
  explicit TAdvToolBarContainer(TComponent* AOwner);
  ~TAdvToolBarContainer() override;

  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TAdvCustomToolBar* Value);
  void UpdateAllGlowButtons();

  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  TGradientBackground* GetColorObject() const { return FColor.get(); }
  void SetColorObject(TGradientBackground* Value);
  TColor GetLineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);
  bool GetLine3D() const { return FLine3D; }
  void SetLine3D(bool Value);
  bool GetParentStyler() const { return FParentStyler; }
  void SetParentStyler(bool Value);
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  static constexpr int FrameMargin = 2;

  RK4T_PROPERTY_EX(AutoSize, GetAutoSize, SetAutoSize).Default(false);
  RK4T_PROPERTY(Caption).Default("");
  RK4T_PROPERTY_EX(Color, GetColorObject, SetColorObject);
  RK4T_PROPERTY(LineColor).Default(clBtnShadow);
  RK4T_PROPERTY(Line3D).Default(true);
  RK4T_PROPERTY(ParentStyler).Default(true);
  RK4T_PROPERTY(OfficeHint);

 protected:
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  void Link(TControl* Control);
  TAdvCustomToolBar* FAdvToolBar = nullptr;
  AnsiString FCaption;
  std::unique_ptr<TGradientBackground> FColor;
  TColor FLineColor = clBtnShadow;
  bool FLine3D = true;
  bool FParentStyler = true;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
};

// Paints a windowed control's windowless children on a device context of the caller's.
class TWinCtrl : public TWinControl {
  RK4T_CLASS(TWinCtrl, TWinControl)
 public:
  explicit TWinCtrl(TComponent* AOwner) : TWinControl(AOwner) {}
  void PaintCtrls(HDC DC, TControl* First) { PaintControls(DC, First); }
};

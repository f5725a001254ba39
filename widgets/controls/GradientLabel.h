#pragma once
// A label drawn on a stepped colour gradient, or on its plain colour with a 2-pixel gradient line
// under, through or above the caption.
//
// - gtFullHorizontal / gtFullVertical: Color to ColorTo across the whole label in at least 32
//   bands (one per 4 pixels); ColorTo clNone gives the plain Color.
// - gtBottomLine, gtCenterLine, gtTopLine: plain Color and a 2-pixel line from Color towards ColorTo
//   (white for clNone) at the bottom, middle or top edge (goVertical: right, middle, left edge,
//   running from ColorTo at the top to Color at the bottom). With TransparentText the line stops
//   short of the caption's single-line width, placed by Alignment and Indent.
// - Transparent paints no background, the line still shows. The caption never paints a background.
// - Indent moves a left- or right-justified caption away from its edge; EllipsType shortens a
//   caption that does not fit; Layout and VAlignment place it vertically.
// - goVertical turns the caption to read upwards. A disabled label shows its caption embossed in
//   the highlight and shadow colours, always horizontal.
// - Every setter repaints, even with the same value, except EllipsType. LineWidth is kept and
//   stored but the line is always 2 pixels thick.
#include "platform/forms/StdCtrls.h"
#include "widgets/drawing/GaugeOrientation.h"

namespace gradlabel {
RK4T_ENUM(TEllipsType, etNone, etEndEllips, etPathEllips)
RK4T_ENUM(TVAlignment, vaTop, vaCenter, vaBottom)
RK4T_ENUM(TGradientType, gtFullHorizontal, gtFullVertical, gtBottomLine, gtCenterLine, gtTopLine)
// The label's two directions are the gauge's.
using TGradientOrientation = TGaugeOrientation;
}  // namespace gradlabel

class TGradientLabel : public TLabel {
  RK4T_CLASS(TGradientLabel, TLabel)
 public:
  using TEllipsType = gradlabel::TEllipsType;
  using TVAlignment = gradlabel::TVAlignment;
  using TGradientType = gradlabel::TGradientType;
  using TGradientOrientation = gradlabel::TGradientOrientation;
  explicit TGradientLabel(TComponent* AOwner);

  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  TEllipsType GetEllipsType() const { return FEllipsType; }
  void SetEllipsType(TEllipsType Value);
  TVAlignment GetVAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value);
  int GetIndent() const { return FIndent; }
  void SetIndent(int Value);
  TGradientType GetGradientType() const { return FGradientType; }
  void SetGradientType(TGradientType Value);
  bool GetTransparentText() const { return FTransparentText; }
  void SetTransparentText(bool Value);
  int GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(int Value);
  TGradientOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TGradientOrientation Value);

  // Where the line goes in a label of this client rectangle (empty for the full gradients).
  TRect LineRect(const TRect& Client) const;
  // The parts of the line left beside a caption of single-line width TextWidth.
  void LineGaps(const TRect& Line, int TextWidth, TRect& Before, TRect& After) const;
  // The DrawText flags of the caption.
  UINT CaptionFlags() const;

  RK4T_PROPERTY(ColorTo);
  RK4T_PROPERTY(EllipsType);
  RK4T_PROPERTY(VAlignment);
  RK4T_PROPERTY(Indent);
  RK4T_PROPERTY(GradientType);
  RK4T_PROPERTY(TransparentText);
  RK4T_PROPERTY(LineWidth);
  RK4T_PROPERTY(Orientation);

 protected:
  void Paint() override;

 private:
  bool IsLineType() const { return FGradientType >= gradlabel::gtBottomLine; }
  TColor FColorTo = clWhite;
  TEllipsType FEllipsType = gradlabel::etNone;
  TVAlignment FVAlignment = gradlabel::vaTop;
  int FIndent = 0;
  TGradientType FGradientType = gradlabel::gtFullHorizontal;
  bool FTransparentText = false;
  int FLineWidth = 2;
  TGradientOrientation FOrientation = goHorizontal;
};

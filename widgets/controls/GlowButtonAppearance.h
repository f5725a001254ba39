#pragma once
// The colours of a glow button in its five looks (normal, hot, down, checked, disabled): per look
// an upper half (Color to ColorTo), a lower "mirror" half (ColorMirror to ColorMirrorTo), a border
// colour and the gradient kinds of the two halves; and whether the button's font follows the system
// font.
//
// - The colour and gradient properties are plain fields: writing one tells nobody; the button
//   shows it at its next paint. Only a change of SystemFont raises OnChange (the button repaints).
// - The down, checked and disabled face colours start derived from the hot and normal ones by
//   BrightnessColor; they are computed once, so a later change of ColorHot leaves them as they are.
// - Assign from another appearance copies every colour and gradient kind, then SystemFont through
//   its setter: the owner hears of it only when SystemFont changed.
// - ApplyGlowStyle fills the appearance from a preset look; tsCustom changes nothing and disabled
//   colours are never touched.
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "widgets/controls/GlowButtonFace.h"
#include "widgets/drawing/AdvStyleIF.h"

// Every colour and gradient kind, with the value it has before the constructor derives the rest.
#define RK4T_GLOW_APPEARANCE_FIELDS(X) \
  X(TColor, BorderColor, TColor(0xC0C0C0)) \
  X(TColor, BorderColorHot, TColor(0xFF0000)) \
  X(TColor, BorderColorDown, TColor(0x800000)) \
  X(TColor, BorderColorChecked, TColor(0xFF0000)) \
  X(TColor, BorderColorDisabled, TColor(0x808080)) \
  X(TColor, Color, TColor(0xFFFFFF)) \
  X(TColor, ColorTo, TColor(0xFFFFFF)) \
  X(TColor, ColorChecked, TColor(0)) \
  X(TColor, ColorCheckedTo, TColor(0)) \
  X(TColor, ColorDisabled, TColor(0)) \
  X(TColor, ColorDisabledTo, TColor(0)) \
  X(TColor, ColorDown, TColor(0)) \
  X(TColor, ColorDownTo, TColor(0)) \
  X(TColor, ColorHot, TColor(0xF5F0E1)) \
  X(TColor, ColorHotTo, TColor(0xF9D2B2)) \
  X(TColor, ColorMirror, TColor(0xC0C0C0)) \
  X(TColor, ColorMirrorTo, TColor(0xFFFFFF)) \
  X(TColor, ColorMirrorHot, TColor(0xF5C8AD)) \
  X(TColor, ColorMirrorHotTo, TColor(0xFFF8F4)) \
  X(TColor, ColorMirrorDown, TColor(0)) \
  X(TColor, ColorMirrorDownTo, TColor(0)) \
  X(TColor, ColorMirrorChecked, TColor(0)) \
  X(TColor, ColorMirrorCheckedTo, TColor(0)) \
  X(TColor, ColorMirrorDisabled, TColor(0)) \
  X(TColor, ColorMirrorDisabledTo, TColor(0)) \
  X(TGDIPGradient, Gradient, advglowbutton::ggVertical) \
  X(TGDIPGradient, GradientMirror, advglowbutton::ggVertical) \
  X(TGDIPGradient, GradientHot, advglowbutton::ggRadial) \
  X(TGDIPGradient, GradientMirrorHot, advglowbutton::ggRadial) \
  X(TGDIPGradient, GradientDown, advglowbutton::ggRadial) \
  X(TGDIPGradient, GradientMirrorDown, advglowbutton::ggRadial) \
  X(TGDIPGradient, GradientChecked, advglowbutton::ggRadial) \
  X(TGDIPGradient, GradientMirrorChecked, advglowbutton::ggVertical) \
  X(TGDIPGradient, GradientDisabled, advglowbutton::ggRadial) \
  X(TGDIPGradient, GradientMirrorDisabled, advglowbutton::ggRadial)

class TGlowButtonAppearance : public TPersistent {
  RK4T_CLASS(TGlowButtonAppearance, TPersistent)
 public:
  using TGDIPGradient = advglowbutton::TGDIPGradient;
  TGlowButtonAppearance();
  void Assign(const TPersistent* Source) override;

  // One look: the seven values a face is drawn from.
  struct TColorSet {
    TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor;
    TGDIPGradient Gradient, GradientMirror;
  };
  TColorSet Normal() const;
  TColorSet Hot() const;
  TColorSet Down() const;
  TColorSet Checked() const;
  TColorSet Disabled() const;

#define RK4T_GLOW_ACCESSORS(Type, Name, Init) \
  Type Get##Name() const { return F##Name; }  \
  void Set##Name(Type Value) { F##Name = Value; }
  RK4T_GLOW_APPEARANCE_FIELDS(RK4T_GLOW_ACCESSORS)
#undef RK4T_GLOW_ACCESSORS

  bool GetSystemFont() const { return FSystemFont; }
  void SetSystemFont(bool Value);
  TNotifyEvent OnChange;

  RK4T_PROPERTY(BorderColor).Default(TColor(0xC0C0C0));
  RK4T_PROPERTY(BorderColorHot).Default(TColor(0xFF0000));
  RK4T_PROPERTY(BorderColorDown).Default(TColor(0x800000));
  RK4T_PROPERTY(BorderColorChecked).Default(TColor(0xFF0000));
  RK4T_PROPERTY(BorderColorDisabled).Default(TColor(0x808080));
  RK4T_PROPERTY(Color).Default(TColor(0xFFFFFF));
  RK4T_PROPERTY(ColorTo).Default(TColor(0xFFFFFF));
  RK4T_PROPERTY(ColorChecked);
  RK4T_PROPERTY(ColorCheckedTo);
  RK4T_PROPERTY(ColorDisabled);
  RK4T_PROPERTY(ColorDisabledTo);
  RK4T_PROPERTY(ColorDown);
  RK4T_PROPERTY(ColorDownTo);
  RK4T_PROPERTY(ColorHot);
  RK4T_PROPERTY(ColorHotTo);
  RK4T_PROPERTY(ColorMirror).Default(TColor(0xC0C0C0));
  RK4T_PROPERTY(ColorMirrorTo).Default(TColor(0xFFFFFF));
  RK4T_PROPERTY(ColorMirrorHot);
  RK4T_PROPERTY(ColorMirrorHotTo);
  RK4T_PROPERTY(ColorMirrorDown);
  RK4T_PROPERTY(ColorMirrorDownTo);
  RK4T_PROPERTY(ColorMirrorChecked);
  RK4T_PROPERTY(ColorMirrorCheckedTo);
  RK4T_PROPERTY(ColorMirrorDisabled);
  RK4T_PROPERTY(ColorMirrorDisabledTo);
  RK4T_PROPERTY(Gradient).Default(advglowbutton::ggVertical);
  RK4T_PROPERTY(GradientMirror).Default(advglowbutton::ggVertical);
  RK4T_PROPERTY(GradientHot).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(GradientMirrorHot).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(GradientDown).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(GradientMirrorDown).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(GradientChecked).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(GradientMirrorChecked).Default(advglowbutton::ggVertical);
  RK4T_PROPERTY(GradientDisabled).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(GradientMirrorDisabled).Default(advglowbutton::ggRadial);
  RK4T_PROPERTY(SystemFont).Default(true);

 protected:
  virtual void Changed();

 private:
#define RK4T_GLOW_STORE(Type, Name, Init) Type F##Name = Init;
  RK4T_GLOW_APPEARANCE_FIELDS(RK4T_GLOW_STORE)
#undef RK4T_GLOW_STORE
  bool FSystemFont = true;
};

// Fills the appearance from a preset look.
void ApplyGlowStyle(TGlowButtonAppearance* Appearance, TKDRStyle Style);

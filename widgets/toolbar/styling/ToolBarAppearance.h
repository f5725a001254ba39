#pragma once
// The appearance sets of the toolbar family: small property bags of colours, gradients and fonts
// that toolbars, dock panels, buttons, containers, the quick access toolbar and the pager read.
//
// Rules a user can check:
// - Each set tells its owner of a change through OnChange (sender: the set). Setters are of three
//   kinds, fixed per property: some notify on every write (TGradientBackground's four values), most
//   only when the value changes, and a few never (TButtonAppearance's BorderHotColor,
//   BorderDownColor, the three state gradient directions, every SystemFont, TCustomTabAppearance's
//   BorderColorHot and the fonts of tab, group and pager-caption sets).
// - A published object (font, sub-set) is copied into the owned one, never replaced.
// - Assign copies the values its class lists, most without notification; a source of a foreign
//   class raises EConvertError "Cannot assign a <source> to a <target>" and changes nothing, except
//   for TButtonAppearance and TGradientBackground, which ignore it silently.
// - A font starts named "Segoe UI" where IsVista holds, else "Tahoma". Turning SystemFont on names
//   it so again (size, style and colour stay); turning it off, or writing the font, changes nothing
//   else.
// - A sub-set's change reaches its owner: a tab set's BackGround raises the tab set's OnChange, a
//   group set's caption, page, toolbar and tab sets raise the group set's. The two backgrounds of a
//   TToolBarAppearance tell nobody.
// - No value is range-checked: Steps 0 or negative is stored as written.
#include <memory>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "widgets/controls/GlowButtonFace.h"

namespace advtoolbar {
RK4T_ENUM(TGradientDirection, gdHorizontal, gdVertical)
RK4T_ENUM(TGlyphPosition, gpLeft, gpTop, gpRight, gpBottom)
using advglowbutton::TGDIPGradient;

// The font name every set and styler starts with and returns to with SystemFont.
AnsiString SystemFontName();
}  // namespace advtoolbar

// Getter plus a setter that stores and calls Changed only when the value differs.
#define RK4T_TB_ON_CHANGE(Type, Name)          \
  Type Get##Name() const { return F##Name; }  \
  void Set##Name(Type Value) {                \
    if (F##Name == Value) return;             \
    F##Name = Value;                          \
    Changed();                                \
  }
// Getter plus a setter that stores and calls Changed on every write.
#define RK4T_TB_ALWAYS(Type, Name)             \
  Type Get##Name() const { return F##Name; }  \
  void Set##Name(Type Value) {                \
    F##Name = Value;                          \
    Changed();                                \
  }
// Getter plus a setter that only stores.
#define RK4T_TB_STORE(Type, Name)              \
  Type Get##Name() const { return F##Name; }  \
  void Set##Name(Type Value) { F##Name = Value; }

namespace advtoolbar {

// Face of toolbar buttons by state: normal, hot, down, checked.
class TButtonAppearance : public TPersistent {
  RK4T_CLASS(TButtonAppearance, TPersistent)
 public:
  TButtonAppearance();
  ~TButtonAppearance() override;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, Color)
  RK4T_TB_ON_CHANGE(TColor, ColorTo)
  RK4T_TB_ON_CHANGE(TColor, ColorChecked)
  RK4T_TB_ON_CHANGE(TColor, ColorCheckedTo)
  RK4T_TB_ON_CHANGE(TColor, ColorDown)
  RK4T_TB_ON_CHANGE(TColor, ColorDownTo)
  RK4T_TB_ON_CHANGE(TColor, ColorHot)
  RK4T_TB_ON_CHANGE(TColor, ColorHotTo)
  RK4T_TB_ON_CHANGE(TColor, CaptionTextColor)
  RK4T_TB_ON_CHANGE(TColor, CaptionTextColorHot)
  RK4T_TB_ON_CHANGE(TColor, CaptionTextColorDown)
  RK4T_TB_ON_CHANGE(TColor, CaptionTextColorChecked)
  RK4T_TB_ON_CHANGE(TGradientDirection, GradientDirection)
  RK4T_TB_STORE(TGradientDirection, GradientDirectionHot)
  RK4T_TB_STORE(TGradientDirection, GradientDirectionDown)
  RK4T_TB_STORE(TGradientDirection, GradientDirectionChecked)
  RK4T_TB_ON_CHANGE(TColor, BorderColor)
  RK4T_TB_STORE(TColor, BorderDownColor)
  RK4T_TB_STORE(TColor, BorderHotColor)
  RK4T_TB_ON_CHANGE(TColor, BorderCheckedColor)
  RK4T_TB_ON_CHANGE(TGlyphPosition, GlyphPosition)
  TFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  bool GetSystemFont() const { return FSystemFont; }
  void SetSystemFont(bool Value);

  TNotifyEvent OnChange;
  void Change();

  RK4T_PROPERTY(Color).Default(clNone);
  RK4T_PROPERTY(ColorTo).Default(clNone);
  RK4T_PROPERTY(ColorChecked).Default(TColor(0xD8D5D4));
  RK4T_PROPERTY(ColorCheckedTo).Default(clNone);
  RK4T_PROPERTY(ColorDown).Default(TColor(0xB59285));
  RK4T_PROPERTY(ColorDownTo).Default(clNone);
  RK4T_PROPERTY(ColorHot).Default(TColor(0xD2BDB6));
  RK4T_PROPERTY(ColorHotTo).Default(clNone);
  RK4T_PROPERTY(CaptionTextColor).Default(clBlack);
  RK4T_PROPERTY(CaptionTextColorHot).Default(clBlack);
  RK4T_PROPERTY(CaptionTextColorDown).Default(clBlack);
  RK4T_PROPERTY(CaptionTextColorChecked).Default(clBlack);
  RK4T_PROPERTY(GradientDirection).Default(gdVertical);
  RK4T_PROPERTY(GradientDirectionHot).Default(gdVertical);
  RK4T_PROPERTY(GradientDirectionDown).Default(gdVertical);
  RK4T_PROPERTY(GradientDirectionChecked).Default(gdVertical);
  RK4T_PROPERTY(BorderColor).Default(clNone);
  RK4T_PROPERTY(BorderDownColor).Default(TColor(0x6A240A));
  RK4T_PROPERTY(BorderHotColor).Default(TColor(0x6A240A));
  RK4T_PROPERTY(BorderCheckedColor).Default(TColor(0x6A240A));
  RK4T_PROPERTY(CaptionFont);
  RK4T_PROPERTY(SystemFont).Default(true);

 private:
  void Changed() { Change(); }
  TColor FColor = clNone, FColorTo = clNone;
  TColor FColorChecked = TColor(0xD8D5D4), FColorCheckedTo = clNone;
  TColor FColorDown = TColor(0xB59285), FColorDownTo = clNone;
  TColor FColorHot = TColor(0xD2BDB6), FColorHotTo = clNone;
  TColor FCaptionTextColor = clBlack, FCaptionTextColorHot = clBlack;
  TColor FCaptionTextColorDown = clBlack, FCaptionTextColorChecked = clBlack;
  TGradientDirection FGradientDirection = gdVertical, FGradientDirectionHot = gdVertical;
  TGradientDirection FGradientDirectionDown = gdVertical, FGradientDirectionChecked = gdVertical;
  TColor FBorderColor = clNone;
  TColor FBorderDownColor = TColor(0x6A240A), FBorderHotColor = TColor(0x6A240A);
  TColor FBorderCheckedColor = TColor(0x6A240A);
  TGlyphPosition FGlyphPosition = gpLeft;
  std::unique_ptr<TFont> FCaptionFont;
  bool FSystemFont = true;
};

// A two-half face with a border: the upper half Color to ColorTo of kind Gradient, the lower half
// ColorMirror to ColorMirrorTo of kind GradientMirror.
class TVistaBackground : public TPersistent {
  RK4T_CLASS(TVistaBackground, TPersistent)
 public:
  TVistaBackground() = default;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, BorderColor)
  RK4T_TB_ON_CHANGE(TColor, Color)
  RK4T_TB_ON_CHANGE(TColor, ColorTo)
  RK4T_TB_ON_CHANGE(TColor, ColorMirror)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorTo)
  RK4T_TB_ON_CHANGE(TGDIPGradient, Gradient)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientMirror)
  RK4T_TB_ON_CHANGE(int, Steps)

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(BorderColor).NoDefault();
  RK4T_PROPERTY(Color).NoDefault();
  RK4T_PROPERTY(ColorTo).NoDefault();
  RK4T_PROPERTY(ColorMirror).NoDefault();
  RK4T_PROPERTY(ColorMirrorTo).NoDefault();
  RK4T_PROPERTY(Gradient).NoDefault();
  RK4T_PROPERTY(GradientMirror).NoDefault();
  RK4T_PROPERTY(Steps).Default(64);
  RK4T_EVENT(OnChange);

 private:
  TColor FBorderColor = clGray;
  TColor FColor = clWhite, FColorTo = clWhite, FColorMirror = clSilver, FColorMirrorTo = clWhite;
  TGDIPGradient FGradient = advglowbutton::ggVertical, FGradientMirror = advglowbutton::ggVertical;
  int FSteps = 64;
};

}  // namespace advtoolbar

// A two-colour stepped gradient: toolbar and dock backgrounds, the tab strip's background.
class TGradientBackground : public TPersistent {
  RK4T_CLASS(TGradientBackground, TPersistent)
 public:
  using TGradientDirection = advtoolbar::TGradientDirection;
  TGradientBackground();
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ALWAYS(TColor, Color)
  RK4T_TB_ALWAYS(TColor, ColorTo)
  RK4T_TB_ALWAYS(TGradientDirection, Direction)
  RK4T_TB_ALWAYS(int, Steps)

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(Color).NoDefault();
  RK4T_PROPERTY(ColorTo).NoDefault();
  RK4T_PROPERTY(Direction).NoDefault();
  RK4T_PROPERTY(Steps).Default(64);
  RK4T_EVENT(OnChange);

 private:
  TColor FColor = clWhite, FColorTo = clBtnFace;
  TGradientDirection FDirection = advtoolbar::gdHorizontal;
  int FSteps = 64;
};

// The separator lines of the toolbar container.
class TContainerAppearance : public TPersistent {
  RK4T_CLASS(TContainerAppearance, TPersistent)
 public:
  TContainerAppearance() = default;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, LineColor)
  RK4T_TB_ON_CHANGE(bool, Line3D)

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(LineColor).NoDefault();
  RK4T_PROPERTY(Line3D).NoDefault();
  RK4T_EVENT(OnChange);

 private:
  TColor FLineColor = clBtnShadow;
  bool FLine3D = true;
};

// Caption bars: toolbar captions, the pager form, tab groups.
class TCaptionAppearance : public TPersistent {
  RK4T_CLASS(TCaptionAppearance, TPersistent)
 public:
  TCaptionAppearance() = default;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, CaptionColor)
  RK4T_TB_ON_CHANGE(TColor, CaptionColorTo)
  RK4T_TB_ON_CHANGE(TColor, CaptionTextColor)
  RK4T_TB_ON_CHANGE(TColor, CaptionBorderColor)
  RK4T_TB_ON_CHANGE(TColor, CaptionColorHot)
  RK4T_TB_ON_CHANGE(TColor, CaptionColorHotTo)
  RK4T_TB_ON_CHANGE(TColor, CaptionTextColorHot)
  RK4T_TB_ON_CHANGE(TColor, CaptionBorderColorHot)

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(CaptionColor).NoDefault();
  RK4T_PROPERTY(CaptionColorTo).Default(clNone);
  RK4T_PROPERTY(CaptionTextColor).Default(clWhite);
  RK4T_PROPERTY(CaptionBorderColor).Default(clNone);
  RK4T_PROPERTY(CaptionColorHot).Default(clNone);
  RK4T_PROPERTY(CaptionColorHotTo).Default(clNone);
  RK4T_PROPERTY(CaptionTextColorHot).Default(clWhite);
  RK4T_PROPERTY(CaptionBorderColorHot).Default(clNone);

 private:
  TColor FCaptionColor = clGray, FCaptionColorTo = clNone, FCaptionTextColor = clWhite;
  TColor FCaptionBorderColor = clNone, FCaptionColorHot = clNone, FCaptionColorHotTo = clNone;
  TColor FCaptionTextColorHot = clWhite, FCaptionBorderColorHot = clNone;
};

// Pager tabs by state: normal, hot, selected, disabled, down; each face in two halves.
class TCustomTabAppearance : public TPersistent {
  RK4T_CLASS(TCustomTabAppearance, TPersistent)
 public:
  using TGDIPGradient = advtoolbar::TGDIPGradient;
  TCustomTabAppearance();
  ~TCustomTabAppearance() override;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, BorderColor)
  RK4T_TB_STORE(TColor, BorderColorHot)
  RK4T_TB_ON_CHANGE(TColor, BorderColorSelected)
  RK4T_TB_ON_CHANGE(TColor, BorderColorSelectedHot)
  RK4T_TB_ON_CHANGE(TColor, BorderColorDisabled)
  RK4T_TB_ON_CHANGE(TColor, BorderColorDown)
  RK4T_TB_ON_CHANGE(TColor, Color)
  RK4T_TB_ON_CHANGE(TColor, ColorTo)
  RK4T_TB_ON_CHANGE(TColor, ColorSelected)
  RK4T_TB_ON_CHANGE(TColor, ColorSelectedTo)
  RK4T_TB_ON_CHANGE(TColor, ColorDisabled)
  RK4T_TB_ON_CHANGE(TColor, ColorDisabledTo)
  RK4T_TB_ON_CHANGE(TColor, ColorHot)
  RK4T_TB_ON_CHANGE(TColor, ColorHotTo)
  RK4T_TB_ON_CHANGE(TColor, ColorMirror)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorTo)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorHot)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorHotTo)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorSelected)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorSelectedTo)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorDisabled)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorDisabledTo)
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  RK4T_TB_ON_CHANGE(TGDIPGradient, Gradient)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientMirror)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientHot)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientMirrorHot)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientSelected)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientMirrorSelected)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientDisabled)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientMirrorDisabled)
  bool GetSystemFont() const { return FSystemFont; }
  void SetSystemFont(bool Value);
  RK4T_TB_ON_CHANGE(TColor, TextColor)
  RK4T_TB_ON_CHANGE(TColor, TextColorHot)
  RK4T_TB_ON_CHANGE(TColor, TextColorSelected)
  RK4T_TB_ON_CHANGE(TColor, TextColorDisabled)
  TGradientBackground* GetBackGround() const { return FBackGround.get(); }
  void SetBackGround(TGradientBackground* Value) { FBackGround->Assign(Value); }

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(BorderColor).NoDefault();
  RK4T_PROPERTY(BorderColorHot).NoDefault();
  RK4T_PROPERTY(BorderColorSelected).NoDefault();
  RK4T_PROPERTY(BorderColorSelectedHot).NoDefault();
  RK4T_PROPERTY(BorderColorDisabled).NoDefault();
  RK4T_PROPERTY(BorderColorDown).NoDefault();
  RK4T_PROPERTY(Color).NoDefault();
  RK4T_PROPERTY(ColorTo).NoDefault();
  RK4T_PROPERTY(ColorSelected).NoDefault();
  RK4T_PROPERTY(ColorSelectedTo).NoDefault();
  RK4T_PROPERTY(ColorDisabled).NoDefault();
  RK4T_PROPERTY(ColorDisabledTo).NoDefault();
  RK4T_PROPERTY(ColorHot).NoDefault();
  RK4T_PROPERTY(ColorHotTo).NoDefault();
  RK4T_PROPERTY(ColorMirror).NoDefault();
  RK4T_PROPERTY(ColorMirrorTo).NoDefault();
  RK4T_PROPERTY(ColorMirrorHot).NoDefault();
  RK4T_PROPERTY(ColorMirrorHotTo).NoDefault();
  RK4T_PROPERTY(ColorMirrorSelected).NoDefault();
  RK4T_PROPERTY(ColorMirrorSelectedTo).NoDefault();
  RK4T_PROPERTY(ColorMirrorDisabled).NoDefault();
  RK4T_PROPERTY(ColorMirrorDisabledTo).NoDefault();
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(Gradient).NoDefault();
  RK4T_PROPERTY(GradientMirror).NoDefault();
  RK4T_PROPERTY(GradientHot).NoDefault();
  RK4T_PROPERTY(GradientMirrorHot).NoDefault();
  RK4T_PROPERTY(GradientSelected).NoDefault();
  RK4T_PROPERTY(GradientMirrorSelected).NoDefault();
  RK4T_PROPERTY(GradientDisabled).NoDefault();
  RK4T_PROPERTY(GradientMirrorDisabled).NoDefault();
  RK4T_PROPERTY(SystemFont).Default(true);
  RK4T_PROPERTY(TextColor).NoDefault();
  RK4T_PROPERTY(TextColorHot).NoDefault();
  RK4T_PROPERTY(TextColorSelected).NoDefault();
  RK4T_PROPERTY(TextColorDisabled).NoDefault();

 private:
  void OnBackGroundChanged(TObject*) { Changed(); }
  TColor FBorderColor = clBtnFace, FBorderColorHot = clBlue, FBorderColorSelected = clBtnFace;
  TColor FBorderColorSelectedHot = clNone, FBorderColorDisabled = clNone, FBorderColorDown = clNone;
  TColor FColor = clBtnFace, FColorTo = clWhite, FColorSelected = clWhite, FColorSelectedTo = clBtnFace;
  TColor FColorDisabled = clNone, FColorDisabledTo = clNone, FColorHot = clYellow, FColorHotTo = clNone;
  TColor FColorMirror = clWhite, FColorMirrorTo = clWhite, FColorMirrorHot = clNone, FColorMirrorHotTo = clNone;
  TColor FColorMirrorSelected = clWhite, FColorMirrorSelectedTo = clWhite;
  TColor FColorMirrorDisabled = clNone, FColorMirrorDisabledTo = clNone;
  std::unique_ptr<TFont> FFont;
  TGDIPGradient FGradient = advglowbutton::ggVertical, FGradientMirror = advglowbutton::ggVertical;
  TGDIPGradient FGradientHot = advglowbutton::ggVertical, FGradientMirrorHot = advglowbutton::ggVertical;
  TGDIPGradient FGradientSelected = advglowbutton::ggVertical, FGradientMirrorSelected = advglowbutton::ggVertical;
  TGDIPGradient FGradientDisabled = advglowbutton::ggVertical, FGradientMirrorDisabled = advglowbutton::ggVertical;
  bool FSystemFont = true;
  TColor FTextColor = clBlue, FTextColorHot = clBlue, FTextColorSelected = clBlue, FTextColorDisabled = clWhite;
  std::unique_ptr<TGradientBackground> FBackGround;
};

// The tab set of the styler: streams its BackGround as well.
class TTabAppearance : public TCustomTabAppearance {
  RK4T_CLASS(TTabAppearance, TCustomTabAppearance)
 public:
  TTabAppearance() = default;
  RK4T_PROPERTY(BackGround);
};

namespace advtoolbar {

// The pager caption: a two-half face with its text colour and font.
class TVistaTextBackground : public TVistaBackground {
  RK4T_CLASS(TVistaTextBackground, TVistaBackground)
 public:
  TVistaTextBackground();
  ~TVistaTextBackground() override;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, TextColor)
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool GetSystemFont() const { return FSystemFont; }
  void SetSystemFont(bool Value);

  RK4T_PROPERTY(TextColor).NoDefault();
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(SystemFont).Default(true);

 private:
  TColor FTextColor = clBlue;
  std::unique_ptr<TFont> FFont;
  bool FSystemFont = true;
};

}  // namespace advtoolbar

// A toolbar inside a pager tab group.
class TToolBarAppearance : public TPersistent {
  RK4T_CLASS(TToolBarAppearance, TPersistent)
 public:
  TToolBarAppearance();
  ~TToolBarAppearance() override;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, BorderColor)
  RK4T_TB_ON_CHANGE(TColor, BorderColorHot)
  TGradientBackground* GetColor() const { return FColor.get(); }
  void SetColor(TGradientBackground* Value) { FColor->Assign(Value); }
  TGradientBackground* GetColorHot() const { return FColorHot.get(); }
  void SetColorHot(TGradientBackground* Value) { FColorHot->Assign(Value); }

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(BorderColor).Default(clNone);
  RK4T_PROPERTY(BorderColorHot).Default(clNone);
  RK4T_PROPERTY(Color);
  RK4T_PROPERTY(ColorHot);

 private:
  TColor FBorderColor = clNone, FBorderColorHot = clNone;
  std::unique_ptr<TGradientBackground> FColor, FColorHot;
};

// One pager tab group: its tab, caption, page and toolbar looks and its own two-half face.
class TGroupAppearance : public TPersistent {
  RK4T_CLASS(TGroupAppearance, TPersistent)
 public:
  using TGDIPGradient = advtoolbar::TGDIPGradient;
  TGroupAppearance();
  ~TGroupAppearance() override;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, BorderColor)
  RK4T_TB_ON_CHANGE(TColor, Color)
  RK4T_TB_ON_CHANGE(TColor, ColorTo)
  RK4T_TB_ON_CHANGE(TColor, ColorMirror)
  RK4T_TB_ON_CHANGE(TColor, ColorMirrorTo)
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  RK4T_TB_ON_CHANGE(TGDIPGradient, Gradient)
  RK4T_TB_ON_CHANGE(TGDIPGradient, GradientMirror)
  RK4T_TB_ON_CHANGE(TColor, TextColor)
  TCaptionAppearance* GetCaptionAppearance() const { return FCaptionAppearance.get(); }
  void SetCaptionAppearance(TCaptionAppearance* Value) { FCaptionAppearance->Assign(Value); }
  advtoolbar::TVistaBackground* GetPageAppearance() const { return FPageAppearance.get(); }
  void SetPageAppearance(advtoolbar::TVistaBackground* Value) { FPageAppearance->Assign(Value); }
  bool GetSystemFont() const { return FSystemFont; }
  void SetSystemFont(bool Value);
  TCustomTabAppearance* GetTabAppearance() const { return FTabAppearance.get(); }
  void SetTabAppearance(TCustomTabAppearance* Value) { FTabAppearance->Assign(Value); }
  TToolBarAppearance* GetToolBarAppearance() const { return FToolBarAppearance.get(); }
  void SetToolBarAppearance(TToolBarAppearance* Value) { FToolBarAppearance->Assign(Value); }
  RK4T_TB_ON_CHANGE(int, Steps)

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(BorderColor).NoDefault();
  RK4T_PROPERTY(Color).NoDefault();
  RK4T_PROPERTY(ColorTo).NoDefault();
  RK4T_PROPERTY(ColorMirror).NoDefault();
  RK4T_PROPERTY(ColorMirrorTo).NoDefault();
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(Gradient).NoDefault();
  RK4T_PROPERTY(GradientMirror).NoDefault();
  RK4T_PROPERTY(TextColor).NoDefault();
  RK4T_PROPERTY(CaptionAppearance);
  RK4T_PROPERTY(PageAppearance);
  RK4T_PROPERTY(SystemFont).Default(true);
  RK4T_PROPERTY(TabAppearance);
  RK4T_PROPERTY(ToolBarAppearance);

 private:
  void OnSubSetChanged(TObject*) { Changed(); }
  TColor FBorderColor = TColor(0xA3B8AC);
  TColor FColor = clWhite, FColorTo = clWhite, FColorMirror = clSilver, FColorMirrorTo = clWhite;
  std::unique_ptr<TFont> FFont;
  TGDIPGradient FGradient = advglowbutton::ggVertical, FGradientMirror = advglowbutton::ggVertical;
  TColor FTextColor = clBlue;
  std::unique_ptr<TCaptionAppearance> FCaptionAppearance;
  std::unique_ptr<advtoolbar::TVistaBackground> FPageAppearance;
  std::unique_ptr<TToolBarAppearance> FToolBarAppearance;
  std::unique_ptr<TCustomTabAppearance> FTabAppearance;
  bool FSystemFont = true;
  int FSteps = 64;
};

// The quick access toolbar: the compact bar and the full-size bar below the pager.
class TQATAppearance : public TPersistent {
  RK4T_CLASS(TQATAppearance, TPersistent)
 public:
  TQATAppearance() = default;
  void Assign(const TPersistent* Source) override;

  RK4T_TB_ON_CHANGE(TColor, BorderColor)
  RK4T_TB_ON_CHANGE(TColor, Color)
  RK4T_TB_ON_CHANGE(TColor, ColorTo)
  RK4T_TB_ON_CHANGE(TColor, FullSizeBorderColor)
  RK4T_TB_ON_CHANGE(TColor, FullSizeColor)
  RK4T_TB_ON_CHANGE(TColor, FullSizeColorTo)
  RK4T_TB_ON_CHANGE(int, Steps)

  TNotifyEvent OnChange;
  void Changed();

  RK4T_PROPERTY(BorderColor).NoDefault();
  RK4T_PROPERTY(Color).NoDefault();
  RK4T_PROPERTY(ColorTo).NoDefault();
  RK4T_PROPERTY(FullSizeBorderColor).NoDefault();
  RK4T_PROPERTY(FullSizeColor).NoDefault();
  RK4T_PROPERTY(FullSizeColorTo).NoDefault();
  RK4T_PROPERTY(Steps).Default(64);

 private:
  TColor FBorderColor = clGray, FColor = clWhite, FColorTo = clSilver;
  TColor FFullSizeBorderColor = TColor(0xC59F81), FFullSizeColor = TColor(0xE3B28D);
  TColor FFullSizeColorTo = TColor(0xE3B28D);
  int FSteps = 64;
};

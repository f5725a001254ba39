#pragma once
// Where an office status bar takes its colours from: a styler holding the bar's border colour and
// two panel appearances, light and dark.
//
// Rules a user can check:
// - A new appearance is white above, silver (0xC0C0C0) to white below, black text, grey (0x808080)
//   frames for hot and pressed button panels and no frame for normal ones.
// - Changing an appearance colour repaints every bar that uses the styler, except the hot colours,
//   which show at the next repaint.
// - A bar uses the styler assigned to it, or its own internal one. Assigning the same styler again
//   registers the bar once; clearing it returns the bar to its internal styler. A bar and an
//   external styler watch each other: freeing either leaves no reference behind, whichever form
//   they sit on.
#include <memory>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/Lists.h"
#include "widgets/controls/DbgList.h"

class TAdvOfficeStatusBar;

class TVistaBackground : public TPersistent {
  RK4T_CLASS(TVistaBackground, TPersistent)
 public:
  TVistaBackground() = default;
  // From another appearance: all twenty values, TextStyle last through its setter (one OnChange).
  void Assign(const TPersistent* Source) override;

#define RK4T_VISTA_COLOUR(Name)                \
  TColor Get##Name() const { return F##Name; } \
  void Set##Name(TColor Value);
  RK4T_VISTA_COLOUR(BorderColor)
  RK4T_VISTA_COLOUR(BorderColorHot)
  RK4T_VISTA_COLOUR(BorderColorDown)
  RK4T_VISTA_COLOUR(Color)
  RK4T_VISTA_COLOUR(ColorTo)
  RK4T_VISTA_COLOUR(ColorHot)
  RK4T_VISTA_COLOUR(ColorHotTo)
  RK4T_VISTA_COLOUR(ColorDown)
  RK4T_VISTA_COLOUR(ColorDownTo)
  RK4T_VISTA_COLOUR(ColorMirror)
  RK4T_VISTA_COLOUR(ColorMirrorTo)
  RK4T_VISTA_COLOUR(ColorMirrorHot)
  RK4T_VISTA_COLOUR(ColorMirrorHotTo)
  RK4T_VISTA_COLOUR(ColorMirrorDown)
  RK4T_VISTA_COLOUR(ColorMirrorDownTo)
  RK4T_VISTA_COLOUR(TextColor)
  RK4T_VISTA_COLOUR(TextColorHot)
  RK4T_VISTA_COLOUR(TextColorDown)
#undef RK4T_VISTA_COLOUR
  int GetSteps() const { return FSteps; }
  void SetSteps(int Value);
  TFontStyles GetTextStyle() const { return FTextStyle; }
  void SetTextStyle(TFontStyles Value);

  TNotifyEvent OnChange;

  RK4T_PROPERTY(BorderColor);
  RK4T_PROPERTY(BorderColorHot);
  RK4T_PROPERTY(BorderColorDown);
  RK4T_PROPERTY(Color);
  RK4T_PROPERTY(ColorTo);
  RK4T_PROPERTY(ColorHot);
  RK4T_PROPERTY(ColorHotTo);
  RK4T_PROPERTY(ColorDown);
  RK4T_PROPERTY(ColorDownTo);
  RK4T_PROPERTY(ColorMirror);
  RK4T_PROPERTY(ColorMirrorTo);
  RK4T_PROPERTY(ColorMirrorHot);
  RK4T_PROPERTY(ColorMirrorHotTo);
  RK4T_PROPERTY(ColorMirrorDown);
  RK4T_PROPERTY(ColorMirrorDownTo);
  RK4T_PROPERTY(Steps).Default(64);
  RK4T_PROPERTY(TextColor);
  RK4T_PROPERTY(TextColorHot);
  RK4T_PROPERTY(TextColorDown);
  RK4T_PROPERTY(TextStyle);

 protected:
  virtual void Changed();

 private:
  TColor FBorderColor = clNone;
  TColor FBorderColorHot = TColor(0x808080), FBorderColorDown = TColor(0x808080);
  TColor FColor = clWhite, FColorTo = clWhite;
  TColor FColorHot = clWhite, FColorHotTo = clWhite;
  TColor FColorDown = clWhite, FColorDownTo = clWhite;
  TColor FColorMirror = clSilver, FColorMirrorTo = clWhite;
  TColor FColorMirrorHot = clSilver, FColorMirrorHotTo = clWhite;
  TColor FColorMirrorDown = clSilver, FColorMirrorDownTo = clWhite;
  int FSteps = 64;
  TColor FTextColor = clBlack, FTextColorHot = clBlack, FTextColorDown = clBlack;
  TFontStyles FTextStyle;
};

class TCustomAdvOfficeStatusBarStyler : public TComponent {
  RK4T_CLASS(TCustomAdvOfficeStatusBarStyler, TComponent)
 public:
  explicit TCustomAdvOfficeStatusBarStyler(TComponent* AOwner);
  ~TCustomAdvOfficeStatusBarStyler() override;
  void Assign(const TPersistent* Source) override;

  bool GetAutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value) { FAutoThemeAdapt = Value; }
  TVistaBackground* GetPanelAppearanceLight() const { return FPanelAppearanceLight.get(); }
  void SetPanelAppearanceLight(TVistaBackground* Value) { FPanelAppearanceLight->Assign(Value); }
  TVistaBackground* GetPanelAppearanceDark() const { return FPanelAppearanceDark.get(); }
  void SetPanelAppearanceDark(TVistaBackground* Value) { FPanelAppearanceDark->Assign(Value); }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);

  // The bars that take their colours from this styler.
  void AddControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  const TDbgList* ControlList() const { return FControlList.get(); }
  // Every registered bar repaints.
  void Change(int Kind);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void OnPanelAppearanceChanged(TObject* Sender);

 private:
  std::unique_ptr<TDbgList> FControlList;
  bool FAutoThemeAdapt = false;
  std::unique_ptr<TVistaBackground> FPanelAppearanceLight;
  std::unique_ptr<TVistaBackground> FPanelAppearanceDark;
  TColor FBorderColor = TColor(0x00825A3B);
};

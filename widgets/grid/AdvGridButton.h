#pragma once
// TAdvGridButton: the window-less speed button of the grid's panels (the search footer's find,
// highlight and close buttons). A push or check button with glyph and caption, groups of
// exclusive buttons, flat 16-step gradient looks with hot, down and checked colours, rounded
// corners, a drop-down part and a shadow under the glyph while the mouse is over it.
//
// Rules a user can check:
// - A new button is 22 x 23, flat, Layout blGlyphLeft, Margin -1 (centred), Spacing 4, shaded and
//   showing its caption; Margin below -1 is ignored.
// - A tasButton outside a group is never down. In a group (same GroupIndex on one parent) a button
//   going down puts the one that was down up; without AllowAllUp the down button stays down when
//   clicked again. A tasCheck button toggles Down on each release inside.
// - SetLook(0..6) sets the colour sets of the seven looks (0 rounded, the others square), any other
//   look does nothing; ThemeAdapt picks look 2, 3 or 4 by the desktop's colour scheme, else 1.
// - A glyph set while GlyphDisabled is empty also gives the disabled glyph: every pixel grey at
//   ((R + G + B) / 3) / 2 + 96 (white 223, black 96). The shadow is a 0x808080 silhouette of the
//   glyph where it is not its transparent colour (the bottom-left pixel).
// - Glyph and caption are placed by CalcButtonLayout (Margin / Spacing -1: shared out evenly); an
//   empty caption puts the glyph at the button's top-left corner.
#include <memory>

#include "platform/forms/Buttons.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"

RK4T_ENUM(TAdvGridButtonStyle, tasButton, tasCheck)

class TAdvGridButton;

// The unit's gradient: Steps bands (0 counts as 1) from one colour to the other, stacked
// vertically or (Horizontal) side by side, framed in Frame unless it is clNone.
void DrawGridButtonGradient(TCanvas* Canvas, TColor From, TColor To, bool Horizontal, const TRect& R, int Steps,
                            TColor Frame);
// 1 "NormalColor", 2 "HomeStead", 3 "Metallic", 0 any other scheme or no active theme.
int GridButtonColorScheme();

class TAdvGridButtonActionLink : public TControlActionLink {
  RK4T_CLASS(TAdvGridButtonActionLink, TControlActionLink)
 public:
  explicit TAdvGridButtonActionLink(TObject* AClient);
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsGroupIndexLinked() override;
  void SetCaption(const AnsiString& Value) override;
  void SetChecked(bool Value) override;
  void SetGroupIndex(int Value) override;

 protected:
  void AssignClient(TObject* AClient) override;

 private:
  TAdvGridButton* FButton = nullptr;
};

class TAdvGridButton : public TGraphicControl {
  RK4T_CLASS(TAdvGridButton, TGraphicControl)
 public:
  explicit TAdvGridButton(TComponent* AOwner);
  ~TAdvGridButton() override;

  void Click() override;
  void SetLook(int Look);
  void ThemeAdapt();
  // Rebuilds the glyph's shadow (nothing for an empty glyph).
  void GenerateShade();
  // Where the glyph and the caption go in Client (moved by Offset); GlyphPos and TextBounds out.
  void CalcButtonLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
                        TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos, TRect& TextBounds,
                        UINT BiDiFlags);
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  TBitmap* Shade() const { return FShade.get(); }

  TAdvGridButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TAdvGridButtonStyle Value);
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
#define RK4T_BUTTON_COLOR(Name)                      \
  TColor Get##Name() const { return F##Name; }       \
  void Set##Name(TColor Value) {                     \
    F##Name = Value;                                 \
    Invalidate();                                    \
  }
  RK4T_BUTTON_COLOR(ColorTo)
  RK4T_BUTTON_COLOR(ColorHot)
  RK4T_BUTTON_COLOR(ColorHotTo)
  RK4T_BUTTON_COLOR(ColorDown)
  RK4T_BUTTON_COLOR(ColorDownTo)
  RK4T_BUTTON_COLOR(ColorChecked)
  RK4T_BUTTON_COLOR(ColorCheckedTo)
  RK4T_BUTTON_COLOR(BorderColor)
  RK4T_BUTTON_COLOR(BorderHotColor)
  RK4T_BUTTON_COLOR(BorderDownColor)
#undef RK4T_BUTTON_COLOR
  bool GetRounded() const { return FRounded; }
  void SetRounded(bool Value);
  bool GetShaded() const { return FShaded; }
  void SetShaded(bool Value);
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  TBitmap* GetGlyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TBitmap* GetGlyphHot() const { return FGlyphHot.get(); }
  void SetGlyphHot(TBitmap* Value) { FGlyphHot->Assign(Value); }
  TBitmap* GetGlyphDown() const { return FGlyphDown.get(); }
  void SetGlyphDown(TBitmap* Value) { FGlyphDown->Assign(Value); }
  TBitmap* GetGlyphDisabled() const { return FGlyphDisabled.get(); }
  void SetGlyphDisabled(TBitmap* Value) { FGlyphDisabled->Assign(Value); }
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value);
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool GetDropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(bool Value);
  TPopupMenu* GetDropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  bool GetAutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  bool GetAutoXPStyle() const { return FAutoXPStyle; }
  void SetAutoXPStyle(bool Value) { FAutoXPStyle = Value; }

  TNotifyEvent OnDropDown;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  RK4T_PROPERTY(Style).Default(tasButton);
  RK4T_PROPERTY(Down).Default(false);
  RK4T_PROPERTY(GroupIndex).Default(0);
  RK4T_PROPERTY(AllowAllUp).Default(false);
  RK4T_PROPERTY(Flat).Default(true);
  RK4T_PROPERTY(ColorTo).Default(TColor(clNone));
  RK4T_PROPERTY(ColorHot).Default(TColor(0xCAC7C7));
  RK4T_PROPERTY(ColorHotTo).Default(TColor(clNone));
  RK4T_PROPERTY(ColorDown).Default(TColor(0xD8D3D2));
  RK4T_PROPERTY(ColorDownTo).Default(TColor(clNone));
  RK4T_PROPERTY(ColorChecked).Default(TColor(0x808080));
  RK4T_PROPERTY(ColorCheckedTo).Default(TColor(clNone));
  RK4T_PROPERTY(BorderColor).Default(TColor(clNone));
  RK4T_PROPERTY(BorderHotColor).Default(TColor(clNone));
  RK4T_PROPERTY(BorderDownColor).Default(TColor(clNone));
  RK4T_PROPERTY(Rounded).Default(false);
  RK4T_PROPERTY(Shaded).Default(true);
  RK4T_PROPERTY(ShowCaption).Default(true);
  RK4T_PROPERTY(Glyph);
  RK4T_PROPERTY(GlyphHot);
  RK4T_PROPERTY(GlyphDown);
  RK4T_PROPERTY(GlyphDisabled);
  RK4T_PROPERTY(Layout).Default(blGlyphLeft);
  RK4T_PROPERTY(Margin).Default(-1);
  RK4T_PROPERTY(Spacing).Default(4);
  RK4T_PROPERTY(DropDownButton).Default(false);
  RK4T_PROPERTY(DropDownMenu);
  RK4T_PROPERTY(AutoThemeAdapt).Default(false);
  RK4T_PROPERTY(AutoXPStyle).Default(false);
  RK4T_EVENT(OnDropDown);
  RK4T_EVENT(OnMouseEnter);
  RK4T_EVENT(OnMouseLeave);

 protected:
  friend class TAdvGridButtonActionLink;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  void DrawButton(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const AnsiString& Caption,
                  TButtonLayout Layout, int Margin, int Spacing, TButtonState State, bool Transparent,
                  UINT BiDiFlags);
  void DrawButtonGlyph(TCanvas* Canvas, const TPoint& GlyphPos, TButtonState State, bool Transparent);
  void DrawButtonText(TCanvas* Canvas, const AnsiString& Caption, const TRect& TextBounds, TButtonState State,
                      UINT BiDiFlags);
  void UpdateTracking();
  void UpdateExclusive();

 private:
  bool Hot() const;
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void SetEnabledState();
  TAdvGridButtonStyle FStyle = tasButton;
  bool FDown = false;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FFlat = true;
  TColor FColorTo = clNone, FColorHot = TColor(0xCAC7C7), FColorHotTo = clNone, FColorDown = TColor(0xD8D3D2),
         FColorDownTo = clNone, FColorChecked = TColor(0x808080), FColorCheckedTo = clNone, FBorderColor = clNone,
         FBorderHotColor = clNone, FBorderDownColor = clNone;
  bool FRounded = false, FShaded = true, FShowCaption = true;
  std::unique_ptr<TBitmap> FGlyph, FGlyphHot, FGlyphDown, FGlyphDisabled, FShade;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1, FSpacing = 4;
  bool FDropDownButton = false;
  TPopupMenu* FDropDownMenu = nullptr;
  bool FAutoThemeAdapt = false, FAutoXPStyle = false;
  TButtonState FState = bsUp;
  bool FMouseInControl = false, FDragging = false, FTransparent = true;
};

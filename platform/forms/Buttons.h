#pragma once
// Buttons with glyphs: the bitmap button and the speed button.
#include <memory>

#include "platform/forms/StdCtrls.h"

RK4T_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
RK4T_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)
RK4T_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll)
RK4T_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew)
using TNumGlyphs = int;

// The glyph of a button: a bitmap of NumGlyphs images side by side (up, disabled, clicked, down),
// its bottom-left pixel the transparent colour. A missing disabled image is made grey from the up one.
class TButtonGlyph {
 public:
  TButtonGlyph();
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  // The size of one image.
  TSize GlyphSize() const;
  void Draw(TCanvas* Canvas, int X, int Y, TButtonState State, bool Transparent = true);
  // Lays out glyph and caption inside Client; returns the caption's rectangle and sets GlyphPos.
  TRect Layout(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout ALayout, int Margin,
               int Spacing, TPoint& GlyphPos) const;
  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
};

class TBitBtn : public TCustomButton {
  RK4T_CLASS(TBitBtn, TCustomButton)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitmap* GetGlyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
  TBitBtnKind GetKind() const { return FKind; }
  // A kind gives the button its caption, ModalResult and glyph; Cancel for bkCancel, Default for bkOK
  // and bkYes.
  void SetKind(TBitBtnKind Value);
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value);
  int GetNumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value) { FGlyph.SetNumGlyphs(Value); Invalidate(); }
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  TButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TButtonStyle Value) { FStyle = Value; }
  void Click() override;
  bool IsCustom() const { return FKind == bkCustom; }
  bool IsCustomCaption() const;
  bool IsGlyphStored() const { return FKind == bkCustom && !FGlyph.Glyph()->Empty(); }

  // A kind's own caption, result and Default/Cancel come from the kind and are not stored.
  RK4T_PROPERTY(Caption).Stored(&TBitBtn::IsCustomCaption);
  RK4T_PROPERTY(Cancel).Stored(&TBitBtn::IsCustom);
  RK4T_PROPERTY(Default).Stored(&TBitBtn::IsCustom);
  RK4T_PROPERTY(Glyph).Stored(&TBitBtn::IsGlyphStored);
  RK4T_PROPERTY(Kind).Default(bkCustom);
  RK4T_PROPERTY(Layout).Default(blGlyphLeft);
  RK4T_PROPERTY(Margin).Default(-1);
  RK4T_PROPERTY(ModalResult).Stored(&TBitBtn::IsCustom);
  RK4T_PROPERTY(NumGlyphs).Default(1);
  RK4T_PROPERTY(Spacing).Default(4);
  RK4T_PROPERTY(Style).Default(bsAutoDetect);
  RK4T_PROPERTY(TabStop).Default(true);

 protected:
  void PaintContent(const TRect& Content, bool Enabled) override;

 private:
  TButtonGlyph FGlyph;
  TBitBtnKind FKind = bkCustom;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  TButtonStyle FStyle = bsAutoDetect;
};

class TSpeedButton : public TGraphicControl {
  RK4T_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool GetDown() const { return FDown; }
  // Down in a group puts the others of the group up; up is refused while it is the only one down
  // and AllowAllUp is off.
  void SetDown(bool Value);
  bool Down() const { return FDown; }
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  TBitmap* GetGlyph() const { return FGlyph.Glyph(); }
  void SetGlyph(TBitmap* Value) { FGlyph.SetGlyph(Value); }
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value);
  int GetNumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int Value) { FGlyph.SetNumGlyphs(Value); Invalidate(); }
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  TButtonState State() const { return FState; }
  void Click() override;

  RK4T_PROPERTY(AllowAllUp).Default(false);
  RK4T_PROPERTY(GroupIndex).Default(0);
  RK4T_PROPERTY(Down).Default(false);
  RK4T_PROPERTY(Flat).Default(false);
  RK4T_PROPERTY(Glyph);
  RK4T_PROPERTY(Layout).Default(blGlyphLeft);
  RK4T_PROPERTY(Margin).Default(-1);
  RK4T_PROPERTY(NumGlyphs).Default(1);
  RK4T_PROPERTY(Spacing).Default(4);
  RK4T_PROPERTY(Transparent).Default(true);

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Loaded() override;

 private:
  void UpdateExclusive();
  TButtonGlyph FGlyph;
  TButtonState FState = bsUp;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FFlat = false;
  int FGroupIndex = 0;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FTransparent = true;
  bool FDragging = false;
  bool FMouseInControl = false;
};

#pragma once
// The enhanced mask edit: the mask edit with the enhanced edit's looks (focus and modified colours,
// flat line or box, hot and focus borders, disabled look, label, alignment), Enter as Tab and a
// Tab of its own when the mask is full.
//
// Behaviour a user can check:
// - Filling the mask to its last position fires OnMaskComplete once per key release there and,
//   with AutoTab (the default) and the event accepting, moves the focus on.
// - While focused the edit shows FocusColor and FocusFontColor; ShowModified paints typed text in
//   ModifiedColor.
// - Switching Flat off gives the window colour whatever the colour was before.
// - Esc with CanUndo brings back the text the edit had when the focus came, selects it and passes
//   Esc on to the parent window (a form's cancel button answers it after the text is back).
// - Esc without CanUndo follows the mask edit: an edit with a mask whose text changed since the
//   focus came puts that text back itself and keeps the Esc (a cancel button does not answer it);
//   otherwise the text stays and Esc goes to the form.
// - The label sits where LabelPosition says, LabelMargin away, in LabelFont.
#include "platform/forms/MaskEdit.h"
#include "widgets/editors/AdvEdit.h"

using TMaskCompleteEvent = std::function<void(TObject* Sender, AnsiString Value, bool& Accept)>;

class TAdvMaskEdit : public TCustomMaskEdit {
  RK4T_CLASS(TAdvMaskEdit, TCustomMaskEdit)
 public:
  explicit TAdvMaskEdit(TComponent* AOwner);
  ~TAdvMaskEdit() override;

  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetAutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool Value) { FAutoFocus = Value; }
  bool GetAutoTab() const { return FAutoTab; }
  void SetAutoTab(bool Value) { FAutoTab = Value; }
  bool GetCanUndo() const { return FCanUndo; }
  void SetCanUndo(bool Value) { FCanUndo = Value; }
  TColor GetColorEx() const { return GetColor(); }
  void SetColorEx(TColor Value);
  bool GetDisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value) { FDisabledBorder = Value; Invalidate(); }
  TColor GetDisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TColor Value) { FDisabledColor = Value; Invalidate(); }
  bool GetEnabledEx() const { return GetEnabled(); }
  void SetEnabledEx(bool Value);
  void SetEnabled(bool Value) override { SetEnabledEx(Value); }
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  TColor GetFlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(TColor Value) { FFlatLineColor = Value; Invalidate(); }
  bool GetFlatParentColor() const { return FFlatParentColor; }
  void SetFlatParentColor(bool Value) { FFlatParentColor = Value; Invalidate(); }
  bool GetFocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value) { FFocusBorder = Value; }
  TColor GetFocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value) { FFocusBorderColor = Value; }
  TColor GetFocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor Value) { FFocusColor = Value; }
  TColor GetFocusFontColor() const { return FFocusFontColor; }
  void SetFocusFontColor(TColor Value) { FFocusFontColor = Value; }
  bool GetLabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool Value);
  AnsiString GetLabelCaption() const { return FLabel ? FLabel->GetCaption() : AnsiString(); }
  void SetLabelCaption(const AnsiString& Value);
  TFont* GetLabelFont() const { return FLabelFont.get(); }
  void SetLabelFont(TFont* Value) { FLabelFont->Assign(Value); }
  int GetLabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int Value) { FLabelMargin = Value; UpdateLabel(); }
  TLabelPosition GetLabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value) { FLabelPosition = Value; UpdateLabel(); }
  bool GetLabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value) { FLabelTransparent = Value; UpdateLabel(); }
  TColor GetModifiedColor() const { return FModifiedColor; }
  void SetModifiedColor(TColor Value) { FModifiedColor = Value; }
  bool GetReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool GetSelectFirstChar() const { return FSelectFirstChar; }
  void SetSelectFirstChar(bool Value) { FSelectFirstChar = Value; }
  bool GetShowModified() const { return FShowModified; }
  void SetShowModified(bool Value) { FShowModified = Value; }
  bool GetSoftBorder() const { return FSoftBorder; }
  void SetSoftBorder(bool Value) { FSoftBorder = Value; Invalidate(); }
  bool GetVisibleEx() const { return Visible(); }
  void SetVisibleEx(bool Value);
  void SetVisible(bool Value) override { SetVisibleEx(Value); }
  bool GetBorder3D() const { return FBorder3D; }
  void SetBorder3D(bool Value) { FBorder3D = Value; }
  bool GetModified() const { return TCustomMaskEdit::GetModified(); }
  void SetModified(bool Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual DWORD GetVersionNr() const { return 0x02080100; }
  TLabel* EditLabel() const { return FLabel; }
  bool IsHot() const { return FHot; }
  void UpdateLabel();
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  TMaskCompleteEvent OnMaskComplete;

  RK4T_PROPERTY(Alignment).Default(taLeftJustify);
  RK4T_PROPERTY(AutoFocus);
  RK4T_PROPERTY(AutoTab).Default(true);
  RK4T_PROPERTY(CanUndo).Default(false);
  RK4T_PROPERTY_EX(Color, GetColorEx, SetColorEx);
  RK4T_PROPERTY(DisabledBorder).Default(true);
  RK4T_PROPERTY(DisabledColor).Default(clSilver);
  RK4T_PROPERTY_EX(Enabled, GetEnabledEx, SetEnabledEx);
  RK4T_PROPERTY(Flat);
  RK4T_PROPERTY(FlatLineColor);
  RK4T_PROPERTY(FlatParentColor);
  RK4T_PROPERTY(FocusBorder);
  RK4T_PROPERTY(FocusBorderColor).Default(clNoColor);
  RK4T_PROPERTY(FocusColor);
  RK4T_PROPERTY(FocusFontColor);
  RK4T_PROPERTY(LabelAlwaysEnabled);
  RK4T_PROPERTY(LabelCaption);
  RK4T_PROPERTY(LabelFont);
  RK4T_PROPERTY(LabelMargin);
  RK4T_PROPERTY(LabelPosition);
  RK4T_PROPERTY(LabelTransparent);
  RK4T_PROPERTY(ModifiedColor);
  RK4T_PROPERTY(ReturnIsTab).Default(true);
  RK4T_PROPERTY(SelectFirstChar);
  RK4T_PROPERTY(ShowModified);
  RK4T_PROPERTY(SoftBorder).Default(false);
  RK4T_PROPERTY_EX(Visible, GetVisibleEx, SetVisibleEx);
  RK4T_PROPERTY(Version);
  RK4T_EVENT(OnMaskComplete);

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DoEnter() override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void AdjustSize() override;
  void SetFlatRect(bool Flat);
  void DrawBorder();
  bool Is3DBorderButton() const;
  bool IsReading() const { return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }

 private:
  TLabel* FLabel = nullptr;
  bool FAutoFocus = false;
  bool FAutoTab = true;
  bool FReturnIsTab = true;
  TAlignment FAlignment = taLeftJustify;
  TColor FFocusColor = clWindow;
  TColor FFocusFontColor = clBlack;
  TColor FNormalColor = clWindow;
  TColor FLoadedColor = clWindow;
  TColor FFontColor = clWindowText;
  TColor FModifiedColor = clRed;
  bool FShowModified = false;
  int FLabelMargin = 4;
  TLabelPosition FLabelPosition = lpLeftTop;
  bool FLabelTransparent = false;
  bool FSelectFirstChar = false;
  bool FFlat = false;
  TColor FDisabledColor = clSilver;
  bool FDisabledBorder = true;
  AnsiString FOldString;
  bool FCanUndo = false;
  std::unique_ptr<TFont> FLabelFont;
  bool FLabelAlwaysEnabled = false;
  TColor FFlatLineColor = clBlack;
  bool FSoftBorder = false;
  bool FFocusBorder = false;
  TColor FFocusBorderColor = clNoColor;
  bool FHot = false;
  bool FBorder3D = false;
  bool FFlatParentColor = true;
  TBorderStyle FOldBorder = bsSingle;
};

#pragma once
// The flat combo box: a combo box that paints itself flat and tracks the mouse.
//
// Behaviour a user can check:
// - Flat (the default) draws no 3-D frame: the two outer pixel rings take the parent's colour and
//   the drop-down button is a small raised (or, with Etched, etched) button at the right edge.
// - With FocusBorder on, the frame turns into a sunken 3-D border while the mouse is over the
//   control (its edit part included) or it has the focus; with FocusBorder off it never does.
// - With IsWinXP the button is the theme's combo button, drawn pressed while a mouse button is
//   held; when the theme painter is off the classic button is drawn instead.
// - ButtonWidth takes 14 to 32 pixels only; other values are ignored. It starts at the system's
//   scroll-bar width + 4. The text never runs under the button.
// - DropWidth above 0 sets the width of the dropped-down list; 0 or less keeps the last width.
// - A disabled flat combo shows its parent's colour; enabling it brings back its own Color and
//   ParentColor (a Color set while it is disabled is the one that comes back).
// - AutoFocus takes the focus when the mouse comes over the control.
// - csSimple combos and right-to-left combos get no own button, only the flat border.
// - Version reads "1.2.0.1"; writing it changes nothing.
#include "platform/forms/ComboBox.h"

// The flat look, the hot tracking and the drop width, on a combo box class; the drawing of the
// border and the button is the descendant's.
template <class Base>
class TFlatComboOf : public Base {
 public:
  explicit TFlatComboOf(TComponent* AOwner);

  bool GetAutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool Value) { FAutoFocus = Value; }
  int GetButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  bool GetEtched() const { return FEtched; }
  void SetEtched(bool Value);
  bool GetFocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value) { FFocusBorder = Value; }
  int GetDropWidth() const { return FDropWidth; }
  void SetDropWidth(int Value);
  // Themed button, and the inner border ring left to the theme; set by the owner.
  bool GetIsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value) { FIsWinXP = Value; }
  bool MouseInControl() const { return FMouseInControl; }

  // The sunken 3-D border is shown now.
  bool Is3DBorderControl() const;
  // Draws the border (and the button's edge) on the whole window.
  void DrawBorders();

 protected:
  virtual void DrawControlBorder(HDC DC) = 0;
  virtual void DrawButtonBorder(HDC DC) = 0;
  // The drop-down button in the client area, before the default painting.
  virtual void DrawButton(HDC DC) = 0;
  // Whether the combo draws its own button (and keeps its edit part off it).
  virtual bool HasOwnButton() const { return this->GetStyle() != csSimple; }
  void Dispatch(TMessage& Message) override;
  void LayoutParts() override;
  TColor ParentBrushColor() const;
  // The theme's combo button in R (pressed while a mouse button is held), kept off the default
  // painting; false when there is no theme look to draw.
  bool DrawThemedButton(HDC DC, const TRect& R);
  // The border's brushes: the outer one the button face while the border is sunken (then the sunken
  // edge is drawn and R moves in) and the parent's colour otherwise, the inner one the combo's Color.
  struct TBorderBrushes {
    HBRUSH Outer = nullptr, Inner = nullptr;
    bool Sunken = false;
    ~TBorderBrushes();
  };
  void BeginControlBorder(HDC DC, RECT& R, TBorderBrushes& Brushes);

  bool FAutoFocus = false;
  bool FFlat = true;
  bool FEtched = false;
  TColor FOldColor = clWindow;
  bool FOldParentColor = false;
  int FButtonWidth = 0;
  bool FFocusBorder = false;
  bool FMouseInControl = false;
  int FDropWidth = 0;
  bool FIsWinXP = false;

 private:
  void WMPaint(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  bool FSwitchingLook = false;  // the disabled look is being put on or taken off
};

extern template class TFlatComboOf<TCustomComboBox>;

class TASGCustomCombo : public TFlatComboOf<TCustomComboBox> {
  RK4T_CLASS(TASGCustomCombo, TCustomComboBox)
 public:
  explicit TASGCustomCombo(TComponent* AOwner) : TFlatComboOf(AOwner) {}
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  virtual DWORD GetVersionNr() const;

 protected:
  void DrawControlBorder(HDC DC) override;
  void DrawButtonBorder(HDC DC) override;
  void DrawButton(HDC DC) override;
  // Right-to-left combos get the control border only.
  bool HasOwnButton() const override { return GetStyle() != csSimple && GetBiDiMode() == bdLeftToRight; }
};

class TASGComboBox : public TASGCustomCombo {
  RK4T_CLASS(TASGComboBox, TASGCustomCombo)
 public:
  using TASGCustomCombo::TASGCustomCombo;

  // No declared defaults: always stored.
  RK4T_PROPERTY(AutoFocus);
  RK4T_PROPERTY(ButtonWidth);
  RK4T_PROPERTY(Flat);
  RK4T_PROPERTY(Etched);
  RK4T_PROPERTY(FocusBorder);
  RK4T_PROPERTY(DropWidth);
  RK4T_PROPERTY(Version);
};

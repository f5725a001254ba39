#pragma once
// The popup that holds a compacted toolbar's clone under its compact button, and the glow menu
// button a toolbar offers.
//
// Rules a user can check:
// - The window is 2 pixels wider and higher than the clone, which sits at (1, 1), in the styler's
//   toolbar colour; near its bottom-right corner (10 pixels) it can be sized.
// - It hides when another window takes the focus, unless a glow button of the clone has its menu
//   open; hiding it raises the compact button.
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/toolbar/OptionWindow.h"

class TCompactWindow : public TAdvPopupForm, public IAdvToolBarHost {
  RK4T_CLASS(TCompactWindow, TAdvPopupForm)
 public:
  TCompactWindow(TComponent* AOwner, int Dummy);
  explicit TCompactWindow(TComponent* AOwner) : TCompactWindow(AOwner, 0) {}
  advtoolbar::TToolBarHostKind ToolBarHostKind() const override { return advtoolbar::TToolBarHostKind::CompactWindow; }

  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TAdvCustomToolBar* Value) { FAdvToolBar = Value; }
  TAdvGlowButton* GetDropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(TAdvGlowButton* Value) { FDropDownButton = Value; }
  TComponent* CompactOwner() const { return FOwner; }
  void SetWindowSize();
  HWND GetParentWnd() override;

  RK4T_PROPERTY(AdvToolBar);
  RK4T_PROPERTY(DropDownButton);

 protected:
  void Paint() override;
  void DoHide() override;
  void Deactivate() override;
  TWinControl* FocusTarget() const override { return FAdvToolBar; }

 private:
  TComponent* FOwner;
  TAdvCustomToolBar* FAdvToolBar = nullptr;
  TAdvGlowButton* FDropDownButton = nullptr;
};

// A glow button that is a menu button: its drop-down part opens its menu.
class TAdvGlowMenuButton : public TAdvCustomGlowButton {
  RK4T_CLASS(TAdvGlowMenuButton, TAdvCustomGlowButton)
 public:
  explicit TAdvGlowMenuButton(TComponent* AOwner);
  bool IsMenuButton() const override { return true; }

  RK4T_PROPERTY(Appearance);
  RK4T_PROPERTY(Layout).Default(advglowbutton::blGlyphLeft);
  RK4T_PROPERTY(DropDownButton).Default(false);
  RK4T_PROPERTY(DropDownPosition).Default(advglowbutton::dpRight);
  RK4T_PROPERTY(DropDownSplit).Default(true);
  RK4T_PROPERTY(DropDownMenu);
  RK4T_EVENT(OnDropDown);
};

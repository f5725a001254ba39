#pragma once
// The quick access toolbar: a strip of buttons on a pager, either a rounded tongue in the pager's
// caption bar (compact form) or a plain band below the tabs (full size).
//
// Rules a user can check:
// - It sizes itself into the pager's MaxQATRect: full size takes the whole width offered (at least
//   60); compact is as wide as its content (MaxWidth) but no wider than the caption's free space and
//   never below 60. Compact with the pager's caption hidden keeps its bounds. Without a pager as
//   parent it neither sizes, hides controls nor paints; any parent but a pager is "Invalid Parent".
// - Its controls stand side by side in order of Left from the left margin (4 full size, Height div 2
//   + 2 compact), centred vertically. A control whose right edge passes the client area's right
//   (Width - 12 compact, Width - 4 full size) goes to the overflow window with every control after
//   it, even a narrower one that would fit; they come back in strip order as soon as the whole next
//   one fits. A control ending exactly on that edge fits.
// - While anything is hidden the overflow button (a double chevron) stands where the customize
//   button stood and the customize button is the last entry of the overflow window; once nothing is
//   hidden the customize button returns. Both are 14 wide: at Width - 14 compact, right after the
//   last control full size. The overflow window opens on the press of the overflow button, moved up
//   and left to stay inside the work area and the monitor.
// - Key tips: a typed text equal to a glow button's tip presses it when it is enabled and visible
//   (and counts as found either way); a text that only begins tips counts each of them and hides the
//   others.
// - Every colour comes from the pager's styler: the strip from QATAppearance, the glow buttons on it
//   from GlowButtonAppearance.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"
#include "widgets/controls/DbgList.h"
#include "widgets/toolbar/pager/PagerQAT.h"
#include "widgets/toolbar/styling/VistaButton.h"

class TAdvToolBarPager;
class TCustomAdvToolBarStyler;
class TOptionSelectorWindow;
class TControlSelectorPanel;
class TCustomImageList;

class TAdvCustomQuickAccessToolBar : public TCustomControl, public IPagerQuickAccessBar {
  RK4T_CLASS(TAdvCustomQuickAccessToolBar, TCustomControl)
 public:
  explicit TAdvCustomQuickAccessToolBar(TComponent* AOwner);
  ~TAdvCustomQuickAccessToolBar() override;

  // ---- what the pager asks --------------------------------------------------------------------------
  TControl* QATControl() override { return this; }
  bool GetFullSize() const override { return FFullSize; }
  void SetFullSize(bool Value) override;
  void UpdateSize() override;
  void UpdateControlsVisiblity() override;
  void UpdateControlsPos(bool Redraw) override;
  void UpdateMe(int Kind) override;
  bool HasShortCut(const AnsiString& Text, int& Count) override;
  void ShowShortCutHintOfButtons() override;
  void HideShortCutHintOfButtons() override;

  // ---- geometry ------------------------------------------------------------------------------------
  int GetLeftMargin() const;
  int GetRightMargin() const;
  TRect GetDrawingRect() const;
  TRect GetMyClientRect() const;
  TRect GetCustomizeBtnRect() const;
  int MinWidth() const { return 60; }
  int MaxWidth() const;
  int TotalCtrlsWidth() const;
  int CanShrink() const;
  int CanExpand() const;

  // ---- controls ------------------------------------------------------------------------------------
  void UpdateControlList();
  void GetSequentialControlList(TDbgList* List) const;
  TDbgList* ControlList() const { return FControlList.get(); }
  TDbgList* HiddenList() const { return FHiddenList.get(); }
  void AddToolBarControl(TControl* Control);
  void UpdateAllGlowButtons();
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // ---- buttons and overflow ------------------------------------------------------------------------
  bool GetShowCustomizeOption() const { return FShowCustomizeOption; }
  void SetShowCustomizeOption(bool Value);
  AnsiString GetCustomizeHint() const { return FCustomizeHint; }
  void SetCustomizeHint(const AnsiString& Value);
  TPopupMenu* GetDropDownPopupMenu() const { return FDropDownPopupMenu; }
  void SetDropDownPopupMenu(TPopupMenu* Value);
  TAdvVistaButton* CustomizeButton() const { return FCustomizeButton; }
  TAdvVistaButton* ScrollButton() const { return FScrollButton; }
  TOptionSelectorWindow* OverflowWindow() const { return FOverflowWindow; }
  TControlSelectorPanel* OverflowPanel() const { return FOverflowPanel; }
  bool GetShowScrollButton() const;
  void SetShowScrollButton(bool Value);
  void InitializeOverflowWindow();
  void ShowOverflowWindow(int X, int Y, bool UseXY);
  void HideOverflowWindow();
  void OnOverflowWindowHide(TObject* Sender);
  void OnCustomizeButtonClick(TObject* Sender);
  void OnScrollButtonClick(TObject*) {}
  void OnScrollButtonDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  int ButtonWidth() const { return FButtonWidth; }
  int ButtonGap() const { return FButtonGap; }

  // ---- images and styler ---------------------------------------------------------------------------
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TCustomAdvToolBarStyler* GetCustomAdvToolBarStyler() const;

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* AParent) override;
  void Update() override { TCustomControl::Update(); }

 protected:
  void Loaded() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;

 private:
  TAdvToolBarPager* Pager() const;
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  // One of the four helpers that never count as the strip's controls.
  bool IsOwnPart(const TControl* C) const;
  void Relayout();
  void PaintFullSize(TCanvas* C);
  void PaintCompact(TCanvas* C);
  bool FFullSize = false;
  bool FShowCustomizeOption = false;
  std::unique_ptr<TDbgList> FControlList, FHiddenList;
  bool FInternalUpdate = false, FSizing = false;
  TAdvVistaButton* FCustomizeButton = nullptr;   // owned as a component
  TAdvVistaButton* FScrollButton = nullptr;      // owned as a component
  TOptionSelectorWindow* FOverflowWindow = nullptr;  // owned as a component
  TControlSelectorPanel* FOverflowPanel = nullptr;   // owned by the window
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  int FButtonWidth = 14, FButtonGap = 2;
  TPopupMenu* FDropDownPopupMenu = nullptr;
  int FUpdateCount = 0;
  AnsiString FCustomizeHint;
};

class TAdvQuickAccessToolBar : public TAdvCustomQuickAccessToolBar {
  RK4T_CLASS(TAdvQuickAccessToolBar, TAdvCustomQuickAccessToolBar)
 public:
  using TAdvCustomQuickAccessToolBar::TAdvCustomQuickAccessToolBar;
  TPopupMenu* GetPopupMenuEx() const { return dynamic_cast<TPopupMenu*>(GetPopupMenu()); }
  void SetPopupMenuEx(TPopupMenu* Value) { SetPopupMenu(Value); }

  RK4T_PROPERTY(CustomizeHint).Default("");
  RK4T_PROPERTY(DisabledImages);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(ShowCustomizeOption).NoDefault();
  RK4T_PROPERTY(DropDownPopupMenu);
  RK4T_PROPERTY_EX(PopupMenu, GetPopupMenuEx, SetPopupMenuEx);
  RK4T_PROPERTY(ShowHint);
};

#pragma once
// The option window of a toolbar that lacks room: a borderless popup that shows the overflowed
// controls with two command items below them, and the check-menu popups its "Add or Remove Buttons"
// item opens.
//
// Rules a user can check:
// - The controls flow in rows as wide as the widest of them and the items (at least 130 pixels,
//   or a caption's width + 15); a grey line 4 pixels above the first item separates them.
// - "Add or Remove Buttons" shows when the toolbar's AutoOptionMenu is on, "Options" when the toolbar
//   has an option menu; an option window with no control and neither item is not shown.
// - The items open on hover: "Add or Remove Buttons" a popup with the toolbar's caption, whose
//   sub-popup lists the toolbar's controls (not its separators) with check marks; clicking one shows
//   or hides that control on the toolbar at once.
// - Popups open right of their item, or left of it when they would pass the right edge of the work
//   area of the monitor they are on, and are moved up to end 2 pixels above its bottom.
// - A popup hides when another window takes the focus; a popup whose child popup is open stays
//   until the child goes, and a child hidden that way takes its parents along.
#include <memory>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvMenuStyler.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

// The gradient panel that fills the family's popups.
class TOptionSelectorPanel : public TCustomPanel {
  RK4T_CLASS(TOptionSelectorPanel, TCustomPanel)
 public:
  explicit TOptionSelectorPanel(TComponent* AOwner);

  TColor GetColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  TColor GetWindowBorderColor() const { return FWindowBorderColor; }
  void SetWindowBorderColor(TColor Value) { FWindowBorderColor = Value; }
  advtoolbar::TGradientDirection GetGradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(advtoolbar::TGradientDirection Value) { FGradientDirection = Value; }
  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TAdvCustomToolBar* Value) { FAdvToolBar = Value; }
  TWinControl* GetAdvQuickAccessToolBar() const { return FAdvQuickAccessToolBar; }
  void SetAdvQuickAccessToolBar(TWinControl* Value) { FAdvQuickAccessToolBar = Value; }
  int MarginX = 3, MarginY = 3;

  virtual int GetVisibleHeight() { return Height(); }
  virtual void DoHide() {}

 protected:
  void Paint() override;

 private:
  TColor FColorTo = clNone;
  TColor FWindowBorderColor = TColor(0x808080);
  advtoolbar::TGradientDirection FGradientDirection = advtoolbar::gdHorizontal;
  TAdvCustomToolBar* FAdvToolBar = nullptr;
  TWinControl* FAdvQuickAccessToolBar = nullptr;
};

// What the family's popup forms share: no frame, on top, a popup window even when parented to a bar,
// hidden once another window takes the focus (unless a child popup of theirs is open).
class TAdvPopupForm : public TCustomForm {
  RK4T_CLASS(TAdvPopupForm, TCustomForm)
 public:
  TAdvPopupForm(TComponent* AOwner, int Dummy);
  bool GetHideOnDeActivate() const { return FHideOnDeActivate; }
  void SetHideOnDeActivate(bool Value) { FHideOnDeActivate = Value; }
  // The top-level window whose caption stays active while the popup has the focus.
  virtual HWND GetParentWnd();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Dispatch(TMessage& Message) override;
  void Activate() override;
  void Deactivate() override;
  // The deactivation has been taken in: hide (and tell whoever waits for it).
  virtual void DeactivateHide() { Hide(); }
  virtual TWinControl* FocusTarget() const { return nullptr; }
  bool FHideOnDeActivate = true;
};

class TOptionSelectorWindow : public TAdvPopupForm {
  RK4T_CLASS(TOptionSelectorWindow, TAdvPopupForm)
 public:
  TOptionSelectorWindow(TComponent* AOwner, int Dummy) : TAdvPopupForm(AOwner, Dummy) {}
  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TAdvCustomToolBar* Value) { FAdvToolBar = Value; }
  TOptionSelectorPanel* GetOptionsPanel() const { return FOptionsPanel; }
  void SetOptionsPanel(TOptionSelectorPanel* Value) { FOptionsPanel = Value; }
  void SetWindowSize();
  HWND GetParentWnd() override;

 protected:
  void DoHide() override;
  TWinControl* FocusTarget() const override { return FOptionsPanel; }

 private:
  TAdvCustomToolBar* FAdvToolBar = nullptr;
  TOptionSelectorPanel* FOptionsPanel = nullptr;
};

// A command item drawn by the control selector panel.
struct TSelectorItem {
  AnsiString Caption;
  int Height = 20;
  int Width = 30;
  TRect Rect;
  bool Hot = false, Down = false;
};

class TATBPopupWindow;
class TAdvToolBarCustomizer;

// The overflowed controls of a bar and its two command items.
class TControlSelectorPanel : public TOptionSelectorPanel {
  RK4T_CLASS(TControlSelectorPanel, TOptionSelectorPanel)
 public:
  explicit TControlSelectorPanel(TComponent* AOwner);
  ~TControlSelectorPanel() override;

  int AddControl(TControl* Control);
  void RemovePanelControl(TControl* Control);
  TAdvToolBarSeparator* AddCopySeparator(TAdvToolBarSeparator* Separator);
  TDbgList* ControlList() const { return FControlList.get(); }
  int CopyCount() const { return static_cast<int>(FCopies.size()); }
  void ArrangeControls();
  void ShowAddAndRemovePopup();
  void HideAddAndRemovePopup();
  void ShowOptionsBtnPopup();
  void ReSetButtonSize();
  bool IsEmpty() const;
  bool ShowOptionsBtn() const { return FOptionsMenu != nullptr || FCustomizer != nullptr; }
  TAdvToolBarCustomizer* GetCustomizer() const { return FCustomizer; }
  void SetCustomizer(TAdvToolBarCustomizer* Value) { FCustomizer = Value; }
  TOptionSelectorWindow* CustomizeOptionWindow() const { return FCustomizeWindow; }

  bool GetShowAddAndRemoveBtn() const { return FShowAddAndRemoveBtn; }
  void SetShowAddAndRemoveBtn(bool Value) { FShowAddAndRemoveBtn = Value; }
  TPopupMenu* GetOptionsMenu() const { return FOptionsMenu; }
  void SetOptionsMenu(TPopupMenu* Value) { FOptionsMenu = Value; }
  AnsiString GetTextAutoOptionMenu() const { return FAddRemove.Caption; }
  void SetTextAutoOptionMenu(const AnsiString& Text);
  AnsiString GetTextOptionMenu() const { return FOptions.Caption; }
  void SetTextOptionMenu(const AnsiString& Text);
  const TSelectorItem& AddRemoveItem() const { return FAddRemove; }
  const TSelectorItem& OptionsItem() const { return FOptions; }
  TATBPopupWindow* AddRemovePopup() const { return FAddRemovePopup; }

  TColor ItemColorHot = TColor(0xD2BDB6), ItemColorHotTo = clNone;
  TColor ItemColorDown = TColor(0x808080), ItemColorDownTo = clNone;
  TColor ItemTextColor = clBlack, ItemTextColorHot = clWhite, ItemTextColorDown = clBlack;

  void DoHide() override;

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  void PaintItem(const TSelectorItem& Item, bool AddRemove);
  TOptionSelectorWindow* Window() const { return dynamic_cast<TOptionSelectorWindow*>(Parent()); }
  void OnAddAndRemoveWindowHide(TObject* Sender);
  void OnAARWindowDeActivateHide(TObject* Sender);

  std::unique_ptr<TDbgList> FControlList;
  std::vector<TAdvToolBarSeparator*> FCopies;
  TSelectorItem FAddRemove, FOptions;
  bool FShowAddAndRemoveBtn = true;
  TPopupMenu* FOptionsMenu = nullptr;
  TATBPopupWindow* FAddRemovePopup = nullptr;
  TAdvToolBarCustomizer* FCustomizer = nullptr;
  TOptionSelectorWindow* FCustomizeWindow = nullptr;  // owned as a component
  bool FInternalHiding = false;
  void HideCustomizeWindow();
  // While the option menu is open: the pointer reaching "Add or Remove Buttons" closes the menu.
  std::unique_ptr<TTimer> FWatchTimer;
  static constexpr int kSeparatorSize = 8;
};

// An entry of the check menus, with its children.
class TATBMenuItem {
 public:
  TATBMenuItem() = default;
  TATBMenuItem(const TATBMenuItem&) = delete;
  TATBMenuItem& operator=(const TATBMenuItem&) = delete;
  TATBMenuItem* Add();
  void Clear() { FItems.clear(); }
  int GetCount() const { return static_cast<int>(FItems.size()); }
  TATBMenuItem* GetItem(int Index) const { return FItems.at(static_cast<std::size_t>(Index)).get(); }
  bool HasChildren() const { return !FItems.empty(); }
  TATBMenuItem* Parent() const { return FParent; }

  AnsiString Caption;
  bool Checked = false, Enabled = true, Visible = true, AutoCheck = false;
  int Height = 0, Width = 0;
  TControl* Object = nullptr;
  TRect Rect;

 private:
  TATBMenuItem* FParent = nullptr;
  std::vector<std::unique_ptr<TATBMenuItem>> FItems;
};

class TATBCustomPopupPanel : public TOptionSelectorPanel {
  RK4T_CLASS(TATBCustomPopupPanel, TOptionSelectorPanel)
 public:
  explicit TATBCustomPopupPanel(TComponent* AOwner);
};

class TATBPopupPanel : public TATBCustomPopupPanel {
  RK4T_CLASS(TATBPopupPanel, TATBCustomPopupPanel)
 public:
  explicit TATBPopupPanel(TComponent* AOwner) : TATBCustomPopupPanel(AOwner) {}

  TATBMenuItem* GetItems() const { return FItems; }
  void SetItems(TATBMenuItem* Value);
  TCustomAdvMenuStyler* AdvMenuStyler = nullptr;
  bool ShowIconBar = false, ShowImageBar = false;
  int ItemHeight = 24, ImageBarSize = 20;
  void ArrangeItems();
  int HotItem() const { return FHotItem; }
  void SetHotItem(int Index);
  int IndexOfItemAt(int X, int Y) const;
  void ToggleCheck(int Index);
  void ItemClick(int Index);
  void ShowItemPopup();
  void HideItemPopup();
  void InvalidateItem(int Index);
  void BeforeHide();
  TATBPopupWindow* ItemPopup() const { return FItemPopup; }

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  void DrawItem(int Index);
  TATBPopupWindow* Window() const;
  TATBMenuItem* FItems = nullptr;
  int FHotItem = -1, FOpenItem = -1;
  TATBPopupWindow* FItemPopup = nullptr;
};

class TATBPopupWindow : public TAdvPopupForm {
  RK4T_CLASS(TATBPopupWindow, TAdvPopupForm)
 public:
  TATBPopupWindow(TComponent* AOwner, int Dummy);
  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  void SetAdvToolBar(TAdvCustomToolBar* Value) { FAdvToolBar = Value; }
  TATBPopupPanel* GetPopupPanel() const { return FPanel; }
  TATBMenuItem* RootItem() { return &FRoot; }
  void CreateItems() { FPanel->SetItems(&FRoot); }
  void SetWindowSize();
  HWND GetParentWnd() override;
  TNotifyEvent OnDeActivateHide;

 protected:
  void DoHide() override;
  void DeactivateHide() override;
  TWinControl* FocusTarget() const override { return FPanel; }

 private:
  TAdvCustomToolBar* FAdvToolBar = nullptr;
  TATBPopupPanel* FPanel = nullptr;
  TATBMenuItem FRoot;
};

namespace advtoolbar {
// Where a popup of Size opens beside an item at ItemScreen: right of it, or left of it when it would
// pass the right edge of the work area of its monitor; moved up to end 2 pixels above the bottom.
TPoint PlacePopup(const TRect& ItemScreen, TSize Size, bool Vertical);
}  // namespace advtoolbar

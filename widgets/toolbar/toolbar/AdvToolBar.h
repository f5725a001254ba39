#pragma once
// The toolbar: a window that holds buttons, separators and any other controls in a line, lays them
// out, sizes itself to them and draws with the colours of a styler.
//
// Rules a user can check:
// - State: docked (in a dock panel's row), floating (in its own tool window) or fixed (on any other
//   parent). A new toolbar is docked until it gets a parent; a form makes it fixed. Leaving the
//   floating window by any road (SetParent, SetAdvDockPanel, a drag, the close button) frees it, so
//   the toolbar can float again; a locked panel that has no row for a floating toolbar leaves it
//   floating.
// - Position: daTop and daBottom are horizontal (controls run left to right, the grip is at the
//   left), daLeft and daRight vertical (top to bottom, the grip at the top).
// - The control list keeps the children in layout order: a horizontal toolbar by Left, a vertical
//   one by Top; equal keys keep the order in which they became children. A control dropped at
//   Left 0 or Top 0 goes to the end.
// - Layout: the controls stand side by side from the grip offset (2 with no grip, on a page or in a
//   compact window and while floating; else the grip width + 2 = 9), 2 pixels from the edge, below
//   the caption when a top caption is shown. On a page or in a compact window small glow buttons
//   stack up to three to a column (as many as fit above a bottom caption), as wide as the widest
//   of them; a large glow button and any other control take a column each. On a page a toolbar is
//   no taller than the page less its 3-pixel margin below. Floating with several rows, a control that does not fit within
//   Width - 2 starts the next row. Invisible and overflowed controls are moved out of sight.
// - AutoSize: the toolbar is as long as its controls need (60 when empty, 15 when nothing shows,
//   plus the 14-pixel popup indicator while it is shown) and as thick as the largest control + 4,
//   at least 26, plus the caption when shown.
// - BeginUpdate and EndUpdate count on whether or not the toolbar is visible; while the count is
//   above 0 nothing is laid out or painted, and EndUpdate at 0 lays out once. EndUpdate without
//   BeginUpdate stays at 0 and lays out once.
// - Styler: an assigned ToolBarStyler, else the toolbar's own internal one. ParentStyler on takes
//   the styler of the dock panel or pager the toolbar sits in; off drops the assigned one. A freed
//   styler sends the toolbar back to its internal one; a freed toolbar leaves its styler's list.
// - Item access of the family's lists beyond the count raises "Index out of bounds in list read
//   access" / "... write access"; InsertAdvToolBarControl beyond the count raises "Invalid Index".
// - Paint: a title bar while floating (with close and customize buttons), else an optional caption
//   strip; the styler's background gradient (the dock colours when FullSize; hot colours while the
//   pointer is in); the drag grip in the styler's style (none on a pager page or in a compact
//   window); the right handle with its option arrow, and its chevron only while controls lack room;
//   rounded corners and the border. A clNone end colour is a solid fill, a clNone border is none.
// - Version reads 3.0.7.2 whatever is written.
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/StringList.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/DbgList.h"
#include "widgets/drawing/AdvHintInfo.h"
#include "widgets/drawing/GDIPicture.h"
#include "widgets/toolbar/docking/ToolBarPersistence.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

namespace advtoolbar {
RK4T_ENUM(TToolBarState, tsDocked, tsFloating, tsFixed)
RK4T_ENUM(TDockAlign, daLeft, daTop, daRight, daBottom)
RK4T_ENUM(TDockMode, dmAll, dmAllParentDockPanels, dmParentDockPanelOnly)
RK4T_ENUM(TCaptionPosition, cpTop, cpBottom)

// Key tips: how long Alt must be held before the pager's key tips show while it is still down, and
// whether key tips take the mouse (so a click anywhere ends them); nothing changes either.
constexpr int SHORTCUT_DELAY = 700;
constexpr bool CANCAPTURE = true;
// Between a pager page's edges and its toolbars, and between the toolbars.
constexpr int PageMargin = 3;
// The character a key types in the active layout, in capitals (key tips are typed by it, so a
// Cyrillic tip is typed under a Cyrillic layout whatever key code the key has); 0 for a key that
// types none.
char KeyTipChar(Word Key);
// Whether a key tip takes the character: a letter (of any alphabet the code page holds) or a digit.
bool IsKeyTipLetter(char C);
RK4T_ENUM(TAdvSeparatorStyle, ssOffice2003, ssBlank)
using TDockableTo = Set<TDockAlign, 4>;

inline bool IsHorizontal(TDockAlign A) { return A == daTop || A == daBottom; }

// Puts C into a list of controls that runs left to right: before the first one further right
// (controls at the same left keep the order they came in).
inline void InsertByLeft(TList& L, TControl* C) {
  int at = L.Count();
  for (int j = 0; j < L.Count(); ++j)
    if (static_cast<TControl*>(L.Get(j))->Left() > C->Left()) {
      at = j;
      break;
    }
  L.Insert(at, C);
}

// Posted to a menu toolbar when a menu it dropped has closed.
constexpr UINT CN_DROPDOWNCLOSED = WM_USER + 0x1000;
// Whether a menu toolbar follows the menu loop of its popup now, and whether one runs the keyboard
// menu loop (the thread's message-filter and get-message hooks).
bool MenuFilterHookInstalled();
bool MenuRedirectHookInstalled();

// What the toolbar's mouse handling, glow and option window leave for its paint: hot and pressed
// caption buttons and right handle, the caption option button's glow and the toolbar's own glow.
struct TToolBarPaintState {
  bool CloseHot = false, CloseDown = false, CustomizeHot = false, CustomizeDown = false;
  bool RightHandleHot = false, RightHandleDown = false, OptionWindowShowing = false;
  bool CapOptionHot = false, CapOptionDown = false;
  int CapOptionHover = 0, CapOptionPress = 0;
  int CapOptionGlowKind = 2;  // 0 hover glow, 1 press glow, 2 idle
  bool CapOptionGlowRunning = false;
  bool MouseInside = false;
  bool MDICloseHot = false, MDICloseDown = false, MDIMaxHot = false, MDIMaxDown = false;
  bool MDIMinHot = false, MDIMinDown = false;
  int GlowPercent = 0;
  bool GlowRunning = false;
};

// What a toolbar's parent is to it, for the parents of the family that decide its state and layout.
enum class TToolBarHostKind { None, DockPanel, FloatingWindow, Page, CompactWindow };
}  // namespace advtoolbar

// The family's parents of toolbars (dock panel, floating window, pager page, compact window) say
// which they are through this interface; any other parent makes a toolbar fixed.
class IAdvToolBarHost {
 public:
  virtual advtoolbar::TToolBarHostKind ToolBarHostKind() const = 0;
  // A host inside a pager lends the pager's current styler to toolbars that follow their parent.
  virtual TCustomAdvToolBarStyler* HostStyler() const { return nullptr; }
  // The look of the tab group of the active page the host is, none elsewhere.
  virtual TGroupAppearance* HostGroupAppearance() const { return nullptr; }
  // The option picture toolbars on the host draw when they take their parent's (none: their own).
  virtual TGDIPPicture* HostOptionPicture(bool /*Enabled*/) const { return nullptr; }

 protected:
  ~IAdvToolBarHost() = default;
};

class TAdvCustomToolBar;
class TAdvCustomToolBarButton;
class TAdvDockPanel;
class TCustomForm;
class TFloatingWindow;
class TOptionSelectorWindow;
class TAdvToolBarCustomizer;
class TControlSelectorPanel;
class TCompactWindow;
class TAdvGlowButton;
class TAdvPopupMenu;
class TAdvToolBarMenuButton;

// The base of every control placed on a toolbar: it knows its toolbar and the toolbar's
// orientation, and re-sizes itself when the orientation changes.
class TAdvCustomToolBarControl : public TGraphicControl {
  RK4T_CLASS(TAdvCustomToolBarControl, TGraphicControl)
 public:
  using TDockAlign = advtoolbar::TDockAlign;
  explicit TAdvCustomToolBarControl(TComponent* AOwner) : TGraphicControl(AOwner) {}

  TAdvCustomToolBar* GetAdvToolBar() const { return FAdvToolBar; }
  // Moves the control onto Bar (leaving its current toolbar); raises "AdvToolBar not set" when the
  // toolbar did not take it.
  virtual void SetAdvToolBar(TAdvCustomToolBar* Bar);
  TWinControl* GetAdvQuickAccessToolBar() const { return FAdvQuickAccessToolBar; }
  void SetAdvQuickAccessToolBar(TWinControl* Bar) { FAdvQuickAccessToolBar = Bar; }
  TDockAlign GetPosition() const { return FPosition; }
  void SetPosition(TDockAlign Value);
  // Binds the control to a toolbar without moving it (a container's children).
  void SetToolBarLink(TAdvCustomToolBar* Bar) { FAdvToolBar = Bar; }
  // Toolbar buttons answer true; the toolbar sizes itself by its buttons apart.
  virtual bool IsToolBarButton() const { return false; }

 protected:
  void ReadState(TReader* Reader) override;

 private:
  friend class TAdvCustomToolBar;
  friend class TAdvCustomQuickAccessToolBar;
  TAdvCustomToolBar* FAdvToolBar = nullptr;
  TWinControl* FAdvQuickAccessToolBar = nullptr;
  TDockAlign FPosition = advtoolbar::daTop;
};

// An etched line between groups of a toolbar's controls.
class TAdvToolBarSeparator : public TAdvCustomToolBarControl {
  RK4T_CLASS(TAdvToolBarSeparator, TAdvCustomToolBarControl)
 public:
  using TAdvSeparatorStyle = advtoolbar::TAdvSeparatorStyle;
  explicit TAdvToolBarSeparator(TComponent* AOwner);
  void Assign(const TPersistent* Source) override;

  TAdvSeparatorStyle GetSeparatorStyle() const { return FSeparatorStyle; }
  void SetSeparatorStyle(TAdvSeparatorStyle Value);
  TColor GetLineColor() const { return FLineColor; }
  void SetLineColor(TColor Value);

  RK4T_PROPERTY(SeparatorStyle).Default(advtoolbar::ssOffice2003);
  RK4T_PROPERTY(LineColor).Default(clBtnShadow);

 protected:
  void Paint() override;
  void AdjustSize() override;

 private:
  TAdvSeparatorStyle FSeparatorStyle = advtoolbar::ssOffice2003;
  TColor FLineColor = clBtnShadow;
};

using TDockedEvent = std::function<void(TObject* Sender, TWinControl* DockPanel)>;
using TOptionEvent = std::function<void(TObject* Sender, TPoint ClientPoint, TPoint ScreenPoint)>;

class TAdvCustomToolBar : public TCustomControl {
  RK4T_CLASS(TAdvCustomToolBar, TCustomControl)
 public:
  using TToolBarState = advtoolbar::TToolBarState;
  using TDockAlign = advtoolbar::TDockAlign;
  using TDockableTo = advtoolbar::TDockableTo;
  using TDockMode = advtoolbar::TDockMode;
  using TCaptionPosition = advtoolbar::TCaptionPosition;

  explicit TAdvCustomToolBar(TComponent* AOwner);
  ~TAdvCustomToolBar() override;

  // ---- control list ------------------------------------------------------------------------------
  void BuildSequenceControlList();
  void GetSequenceControlList(TDbgList* List, bool VisibleOnly);
  int AddAdvToolBarControl(TAdvCustomToolBarControl* Control);
  void InsertAdvToolBarControl(TAdvCustomToolBarControl* Control, int Index);
  void RemoveAdvToolBarControl(TAdvCustomToolBarControl* Control);
  // Reactions to a child's arrival, departure and movement.
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void AdjustControl(TControl* Control);
  int ControlIndex(int OldIndex, int Left, int Top) const;
  int ReorderControl(int Index, int Left, int Top);
  int AddToolBarControl(TControl* Control);
  void InsertToolBarControl(int Index, TControl* Control);
  void MoveToolBarControl(int CurIndex, int NewIndex);
  int GetToolBarControlCount() const { return FControlList->Count(); }
  TControl* GetToolBarControls(int Index) const;
  int IndexOfToolBarControl(TControl* Control) const { return FControlList->IndexOf(Control); }
  TDbgList* ControlList() const { return FControlList.get(); }
  TDbgList* RUList() const { return FRUList.get(); }
  TDbgList* OverflowList() const { return FOverflowList.get(); }
  TDbgList* SequenceList() const { return FSequenceList.get(); }

  // ---- layout and size ---------------------------------------------------------------------------
  void SetControlsPosition(bool UpdateSizeToo);
  void UpdateSize();
  void GetMaxControlSize(int& W, int& H) const;
  void GetMaxExternalControlSize(int& W, int& H) const;
  void GetMaxToolBarButtonSize(int& W, int& H) const;
  int GetSizeAtDock(bool AsFloating) const;
  int GetMaxLength() const;
  int CanShrink() const;
  int CanExpand() const;
  TDockAlign GetPosition() const { return FPosition; }
  void SetPosition(TDockAlign Value);
  int GetRow() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }
  // The dock panel that holds the toolbar while docked, and the one it was last docked into.
  TAdvDockPanel* GetAdvDockPanel() const { return FAdvDockPanel; }
  // Docks the toolbar into Panel (none or the current panel: nothing) and frees its floating window.
  void SetAdvDockPanel(TAdvDockPanel* Panel);
  // What the dock panel records of the toolbar it takes or lets go.
  void SetDockPanelRef(TAdvDockPanel* Value) { FAdvDockPanel = Value; }
  TAdvDockPanel* LastDockPanel() const { return FLastDockPanel; }
  // A dock panel that goes away is forgotten.
  void ForgetDockPanel(TAdvDockPanel* Panel);
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  bool GetAllowBoundChange() const { return FAllowBoundChange; }
  void SetAllowBoundChange(bool Value) { FAllowBoundChange = Value; }
  int GetToolBarIndex() const;
  void SetToolBarIndex(int Value);
  void BeginUpdate();
  void EndUpdate();
  void Update() override;
  int UpdateCount() const { return FUpdateCount; }
  int GripOffset() const;
  int FullLength() const { return FFullLength; }
  int MinLength() const { return FMinLength; }
  int DockedThickness() const { return FDockedThickness; }
  // While a whole look measures the buttons again: they size to their content (a smaller font makes
  // them smaller too) instead of filling the toolbar's present thickness.
  bool MeasuringAfresh() const { return FMeasuringAfresh; }
  void SetDockedThickness(int Value) { FDockedThickness = Value; }
  int GetDragGripWidth() const { return FDragGripWidth; }
  void SetDragGripWidth(int Value) { FDragGripWidth = Value; }
  int GetPopupIndicatorWidth() const { return FPopupIndicatorWidth; }
  void SetPopupIndicatorWidth(int Value) { FPopupIndicatorWidth = Value; }
  bool GetShowPopupIndicator() const { return FShowPopupIndicator; }
  void SetShowPopupIndicator(bool Value);
  int GetFloatingRows() const { return FFloatingRows; }
  // Rows while floating: at least 1, at most GetMaxFloatingRowCount; others are ignored.
  void SetFloatingRows(int Value);
  int GetMaxFloatingRowCount() const;
  // The toolbar's size when floating in Rows rows; false for a count out of range.
  bool GetFloatingWindowSizes(int Rows, int& AHeight, int& AWidth) const;
  void GetFloatingSizes(int& AHeight, int& AWidth) const;
  bool GetAutoRUL() const { return FAutoRUL; }
  void SetAutoRUL(bool Value) { FAutoRUL = Value; }
  WideString GetWideCaption() const { return FWideCaption; }
  void SetWideCaption(const WideString& Value);
  bool GetCompact() const { return FCompact; }
  // The toolbar shown inside this toolbar's compact window while it is compact.
  TAdvCustomToolBar* CompactToolBar() const { return FCompactToolBar; }

  // ---- size variants and compact mode (on a pager page) ------------------------------------------
  // One step of two or three neighbouring glow buttons to the next size; the width it saves or
  // costs. Nothing (0) unless on a page or in a compact window with AutoPositionControls and AutoSize.
  virtual int SetSmallerVariant(bool Unused, advglowbutton::TButtonSizeState& NewState, bool Apply);
  int SmallerVariantDifference(bool Unused, advglowbutton::TButtonSizeState& NewState) {
    return SetSmallerVariant(Unused, NewState, false);
  }
  virtual int SetLargerVariant(bool Unused, advglowbutton::TButtonSizeState& NewState, bool Apply);
  int LargerVariantDifference(bool Unused, advglowbutton::TButtonSizeState& NewState) {
    return SetLargerVariant(Unused, NewState, false);
  }
  void SetSmallestVaraint();
  void SetLargestVaraint();
  bool IsSmallestVariant() const { return FCompact; }
  int GetCompactWidth() const;
  int GetInCompactWidth();
  // Collapses the toolbar into its compact button (on a page, once loaded), or brings it back.
  void SetCompact(bool Value);
  // Compact mode that stays until it is switched off here.
  void SetCompactMode(bool Value);
  bool CanUnCompact() const { return !FCompactLock; }
  void UpdateCompactWindow(bool MoveControls);
  void UpdateCompactButton();
  void HideCompactWindow();
  void OnCompactBtnDropDown(TObject* Sender);
  void OnCompactWindowHide(TObject*) {}
  void OnSetGlowButtonSize(TObject* Sender, int& Width, int& Height);
  void OnGlowButtonClick(TObject* Sender);
  TCompactWindow* CompactWindow() const { return FCompactWindow; }
  TAdvGlowButton* CompactButton() const { return FCompactButton; }
  bool ToolBarLoaded() const { return FToolBarLoaded; }
  // A toolbar a page makes at run time is as good as loaded.
  void SetToolBarLoaded(bool Value) { FToolBarLoaded = Value; }
  bool CloneAtSmallest() const { return FCloneAtSmallest; }
  void SetCloneAtSmallest(bool Value) { FCloneAtSmallest = Value; }

  // ---- keyboard and key tips --------------------------------------------------------------------
  TWinControl* GetFirstTabControl(bool CanFocusOnly);
  TWinControl* GetLastTabControl(bool CanFocusOnly);
  TWinControl* GetControlFromHandle(HWND Handle) const;
  // The key-down of the toolbar's glow buttons: the arrows walk them, Escape and Up go to the pager.
  void OnGlowButtonKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // Presses the visible, enabled glow button whose key tip is KeyTip; counts the tips it still begins
  // and hides the others.
  bool HasShortCut(const AnsiString& KeyTip, int& PartialMatches);
  void ShowShortCutHintOfButtons();
  void HideShortCutHintOfButtons();
  bool AnyDroppedDownButton() const;
  void InvalidateTransparentControls();

  // ---- menu bar mode -----------------------------------------------------------------------------
  TMainMenu* MergedMenu() const { return FMergedMenu; }
  void MergeMenu(TMainMenu* Menu);
  void UnmergeMenu(TMainMenu* Menu);
  void AddMDIChildMenu(TCustomForm* Form, const AnsiString& Caption);
  void RemoveMDIChildMenu(TCustomForm* Form, const AnsiString& Caption);
  void RemoveAllMDIChildMenu();
  void UpdateMenu();
  int GetMenuItemCount() const;
  TCustomForm* GetMyParentForm() const;
  TControl* FindButtonFromAccel(Word Key) const;
  bool SetButtonHot(TAdvCustomToolBarButton* Button);
  bool SetButtonHot(int Index);
  void UpdateButtonHot(TAdvCustomToolBarButton* Button);
  // Gives the borrowed sub-items back to their item and drops the window list items.
  void ClearTempMenu();
  virtual void CancelMenu();
  // Drops the menu of Button (its DropDownMenu, or its menu item's sub-items lent to a temporary
  // popup) and returns once it has closed.
  virtual bool CheckMenuDropdown(TAdvCustomToolBarButton* Button);
  // Closes the open popup and moves to Button: its menu drops, or it only becomes hot.
  virtual void ClickButton(TAdvCustomToolBarButton* Button, bool ByMouse);
  // The keyboard menu loop: returns when it ends; true when Enter chose an item of a popup.
  virtual bool TrackMenu(TAdvCustomToolBarButton* Button);
  virtual void InitMenu(TAdvCustomToolBarButton* Button);
  virtual bool IsShortCut(Word Key, TShiftState Shift);
  void OnMainMenuChange(TObject* Sender, TMenuItem* Source, bool Rebuild);
  void OnMDIChildMenuClick(TObject* Sender);
  void MenuItemTimerOnTime(TObject* Sender);
  TAdvPopupMenu* ShownPopup() const { return FShownPopup; }
  TMenuItem* BorrowedItem() const { return FBorrowedItem; }
  TAdvCustomToolBarButton* DroppedButton() const { return FDroppedButton; }
  TAdvCustomToolBarButton* DisplayedButton() const { return FDisplayedButton; }
  TAdvCustomToolBarButton* HotButton() const { return FHotButton; }
  bool MenuLoopActive() const { return FMenuLoopActive; }
  bool MenuMode() const { return FMenuMode; }
  bool PopupOpen() const { return FPopupOpen; }
  bool MenuChosen() const { return FMenuChosen; }
  void SetMenuChosen(bool Value) { FMenuChosen = Value; }
  bool CaptureChangeCancels() const { return FCaptureChangeCancels; }
  void SetCaptureChangeCancels(bool Value) { FCaptureChangeCancels = Value; }

  // ---- position persistence ----------------------------------------------------------------------
  advtoolbar::TPersistence* GetPersistence() const { return FPersistence.get(); }
  void SetPersistence(advtoolbar::TPersistence* Value);
  // Writes the floating state and the controls' visibility; reads them back (at the end of Loaded).
  void SavePosition();
  void LoadPosition();

  // ---- overflow and recently used ---------------------------------------------------------------
  // Empties the overflow list, bringing the controls the option window holds back to the toolbar.
  void UnHideAllControls();
  // The control was used: first to stay and back from the overflow (AutoArrangeButtons).
  void UpControlInRUL(TControl* Control);
  void MoveUpInRUList(TControl* Control);
  // Moves what does not fit into the overflow list and brings back what fits again.
  void UpdateRULists();
  bool IsOverflowed(TControl* Control) const { return Overflowed(Control); }
  // The option window: the overflowed controls and the option items, opened by the right handle.
  void InitializeOptionWindow();
  void ShowOptionWindow(int X, int Y, bool UsePosition);
  void HideOptionWindow();
  void OnOptionWindowHide(TObject* Sender);
  void OptionIndicatorClick();
  void CapOptionIndicatorClick();
  TOptionSelectorWindow* OptionWindow() const { return FOptionWindow; }
  // Every menu button (or every toolbar button) sizes itself again.
  void AdjustSizeOfAllButtons(bool OnlyMenuButtons);
  TControlSelectorPanel* OptionPanel() const { return FOptionPanel; }

  // ---- moving, docking and floating ---------------------------------------------------------------
  bool PtOnDragGrip(TPoint P) const;
  bool PtOnGripCaption(TPoint P) const;
  bool PtOnCloseBtn(TPoint P) const;
  bool PtOnCustomizedBtn(TPoint P) const;
  TAdvCustomToolBarButton* ButtonAtPos(int X, int Y) const;
  // The modal drag: returns when the left button goes up or the toolbar loses the mouse.
  void BeginMove(TShiftState Shift, int X, int Y);
  void Move(TShiftState Shift, int X, int Y);
  void EndMove();
  bool Moving() const { return FMoving; }
  bool AcceptableDockPanel(TAdvDockPanel* Panel) const;
  // The panels a drag may dock into and their screen rectangles (grown on their inner side).
  struct TDockTarget {
    TAdvDockPanel* Panel;
    TRect Rect;
  };
  const std::vector<TDockTarget>& DockTargets() const { return FDockTargets; }
  void SetFloating(int X, int Y, bool UsePoint);
  void SetToolBarFloating(TPoint Point);
  void CloseBtnClick();
  TFloatingWindow* FloatingWindow() const { return FFloatingWindow; }
  // The form whose visibility the floating window follows.
  TCustomForm* OwnerForm() const { return FOwnerForm; }

  // ---- painting ----------------------------------------------------------------------------------
  TRect GetCaptionRect() const;
  TRect GetMyClientRect() const;
  TRect FWCloseBtnRect() const;
  TRect FWCustomizedBtnRect() const;
  TRect GetOptionIndicatorRect() const;
  bool PtOnPopupIndicator(TPoint P) const;
  void DrawDragGrip();
  void DrawPopupIndicator();
  void DrawCloseBtn();
  void DrawCustomizedBtn();
  void InvalidateCapOptionBtn();
  void InvalidateCaption();
  advtoolbar::TToolBarPaintState& PaintState() { return FPaintState; }

  // ---- styling -----------------------------------------------------------------------------------
  TCustomAdvToolBarStyler* GetToolBarStyler() const { return FToolBarStyler; }
  void SetToolBarStyler(TCustomAdvToolBarStyler* Value);
  TCustomAdvToolBarStyler* CurrentToolBarStyler() const { return FCurrentToolBarStyler; }
  TCustomAdvToolBarStyler* InternalToolBarStyler() const { return FInternalToolBarStyler; }
  bool GetParentStyler() const { return FParentStyler; }
  void SetParentStyler(bool Value);
  void UpdateMe(int Kind);
  void UpdateAllGlowButtons();

  TToolBarState GetToolBarState() const { return FState; }
  TToolBarState SavedState() const { return FSavedState; }
  void SetParent(TWinControl* AParent) override;

  // ---- properties --------------------------------------------------------------------------------
  bool GetAllowFloating() const { return FAllowFloating; }
  void SetAllowFloating(bool Value);
  TAntiAlias GetAntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  bool GetAutoArrangeButtons() const { return FAutoArrangeButtons; }
  void SetAutoArrangeButtons(bool Value);
  bool GetAutoDockOnClose() const { return FAutoDockOnClose; }
  void SetAutoDockOnClose(bool Value) { FAutoDockOnClose = Value; }
  bool GetAutoMDIButtons() const { return FAutoMDIButtons; }
  // On a full-size menu toolbar: the buttons of the form's maximized MDI child at the far end.
  void SetAutoMDIButtons(bool Value);
  bool GetMDIButtonsVisible() const { return FMDIButtonsVisible; }
  void SetMDIButtonsVisible(bool Value);
  void DrawMDIButtons();
  TRect GetMDICloseBtnRect() const;
  TRect GetMDIMaxBtnRect() const;
  TRect GetMDIMinBtnRect() const;
  bool PtOnMDIClose(const TPoint& P) const;
  bool PtOnMDIMax(const TPoint& P) const;
  bool PtOnMDIMin(const TPoint& P) const;
  void MDICloseBtnClick();
  void MDIMaxBtnClick();
  void MDIMinBtnClick();
  bool GetAutoOptionMenu() const { return FAutoOptionMenu; }
  void SetAutoOptionMenu(bool Value) { FAutoOptionMenu = Value; }
  bool GetAutoPositionControls() const { return FAutoPositionControls; }
  void SetAutoPositionControls(bool Value);
  void SetAutoSizeEx(bool Value);
  void SetAutoSize(bool Value) override { SetAutoSizeEx(Value); }
  bool GetLocked() const { return FLocked; }
  void SetLocked(bool Value);
  AnsiString GetToolBarCaption() const { return FCaption; }
  void SetToolBarCaption(const AnsiString& Value);
  TFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  int GetCaptionHeight() const { return FCaptionHeight; }
  void SetCaptionHeight(int Value);
  TCaptionPosition GetCaptionPosition() const { return FCaptionPosition; }
  void SetCaptionPosition(TCaptionPosition Value);
  TAlignment GetCaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(TAlignment Value);
  AnsiString GetCompactCaption() const { return FCompactCaption; }
  void SetCompactCaption(const AnsiString& Value) { FCompactCaption = Value; }
  TGDIPPicture* GetCompactPicture() const { return FCompactPicture.get(); }
  void SetCompactPicture(TGDIPPicture* Value) { FCompactPicture->Assign(Value); }
  int GetCompactImageIndex() const { return FCompactImageIndex; }
  void SetCompactImageIndex(int Value) { FCompactImageIndex = Value; }
  bool GetShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  AnsiString GetHintOptionButton() const { return FHintOptionButton; }
  void SetHintOptionButton(const AnsiString& Value) { FHintOptionButton = Value; }
  AnsiString GetHintCloseButton() const { return FHintCloseButton; }
  void SetHintCloseButton(const AnsiString& Value) { FHintCloseButton = Value; }
  bool GetShowRightHandle() const { return FShowRightHandle; }
  void SetShowRightHandle(bool Value);
  bool GetShowClose() const { return FShowClose; }
  void SetShowClose(bool Value);
  bool GetShowOptionIndicator() const { return FShowOptionIndicator; }
  void SetShowOptionIndicator(bool Value);
  TDockableTo GetDockableTo() const { return FDockableTo; }
  void SetDockableTo(TDockableTo Value) { FDockableTo = Value; }
  TDockMode GetDockMode() const { return FDockMode; }
  void SetDockMode(TDockMode Value) { FDockMode = Value; }
  bool GetFullSize() const { return FFullSize; }
  void SetFullSize(bool Value);
  AnsiString GetTextAutoOptionMenu() const { return FTextAutoOptionMenu; }
  void SetTextAutoOptionMenu(const AnsiString& Value) { FTextAutoOptionMenu = Value; }
  AnsiString GetTextOptionMenu() const { return FTextOptionMenu; }
  void SetTextOptionMenu(const AnsiString& Value) { FTextOptionMenu = Value; }
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TMainMenu* GetMenu() const { return FMenu; }
  // One menu button per top-level item of Value; the buttons made for the old menu go.
  void SetMenu(TMainMenu* Value);
  // The customizer that rearranges the toolbar; set through the customizer's AdvToolBar.
  TAdvToolBarCustomizer* GetCustomizer() const { return FCustomizer; }
  void SetCustomizer(TAdvToolBarCustomizer* Value);
  void ShowCustomizer();
  void ResetToolBar();
  TPopupMenu* GetOptionMenu() const { return FOptionMenu; }
  void SetOptionMenu(TPopupMenu* Value);
  TGDIPPicture* GetOptionPicture() const { return FOptionPicture.get(); }
  void SetOptionPicture(TGDIPPicture* Value) { FOptionPicture->Assign(Value); }
  TGDIPPicture* GetOptionDisabledPicture() const { return FOptionDisabledPicture.get(); }
  void SetOptionDisabledPicture(TGDIPPicture* Value) { FOptionDisabledPicture->Assign(Value); }
  bool GetParentOptionPicture() const { return FParentOptionPicture; }
  void SetParentOptionPicture(bool Value);
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  DWORD GetVersionNr() const { return 0x03000702; }
  TStringList* MDIChildList() const { return FMDIChildList.get(); }
  TList* WindowListItems() const { return FWindowListItems.get(); }
  TTimer* MenuItemTimer() const { return FMenuItemTimer.get(); }
  // Set by keyboard navigation while a control of the toolbar holds the focus.
  bool GetFocusFlag() const { return FFocused; }
  void SetFocusFlag(bool Value) { FFocused = Value; }
  bool Arranging() const { return FArranging; }
  bool InternalChange() const { return FInternalChange; }
  void SetInternalChange(bool Value) { FInternalChange = Value; }

  TNotifyEvent OnClose;
  TOptionEvent OnOptionClick;
  TDockedEvent OnDocked;
  TNotifyEvent OnUnDocked;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // The kind of family parent the toolbar stands on, None for any other.
  advtoolbar::TToolBarHostKind HostKind() const;
  bool OnRibbonParent() const;
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }

 private:
  void PaintTitleBar();
  void PaintCaptionStrip();
  void FillCaption(const TRect& C, TColor From, TColor To, TColor Border);
  void DrawCaptionLine(TRect R, UINT Format);
  bool HotByFocus() const;
  TGroupAppearance* HostGroupAppearance() const;
  TRect PaintBackground();
  void PaintBevel();
  void DrawCaptionButton(const TRect& R, bool Hot, bool Down);
  void PaintCornersAndBorder(TRect R);
  void PaintOuterHandleCorners(const TRect& H);
  bool HostCornerColour(TPoint P, TColor& Colour) const;
  void CMHintShow(TMessage& Message);
  bool Overflowed(TControl* Control) const { return FOverflowList->IndexOf(Control) >= 0; }
  void PlaceControl(TControl* Control, int X, int Y);
  void LayoutFloating(bool UpdateSizeToo);
  void LayoutRibbon(int X, int Y);
  void LayoutLine(int X, int Y, bool Horizontal);
  void UpdateSizeFloating();
  void UpdateSizeHorizontal();
  void UpdateSizeVertical();
  void SetConstraints(int MinW, int MaxW, int MinH, int MaxH);
  void ForAllToolBarControls(const std::function<void(TAdvCustomToolBarControl*)>& Action) const;
  void MouseLeft();
  void MouseEntered();
  bool CapOptionShown() const;
  void StartGlow(int Step);
  void GlowTick();
  void StartCapOptionGlow(int Step, int Kind);
  void CapOptionGlowTick();
  TPoint OptionPoint() const;
  bool VariantsApply() const;
  std::vector<TAdvCustomGlowButton*> VariantGroup(advglowbutton::TButtonSizeState State, bool Smaller);
  int StepGroup(advglowbutton::TButtonSizeState From, advglowbutton::TButtonSizeState To, bool Smaller, bool Apply,
                advglowbutton::TButtonSizeState& NewState);
  int StepVariant(bool Smaller, advglowbutton::TButtonSizeState& NewState, bool Apply);
  void LeaveCompact();
  bool MatchShortCut(TWinControl* Container, const AnsiString& KeyTip, int& PartialMatches);
  bool MatchGlowButton(TAdvCustomGlowButton* G, const AnsiString& KeyTip, int& PartialMatches);
  void FocusChanged(TWinControl* Focused);
  void CompactCloneKeyDown(Word Key);
  // Menu bar mode: the window's messages of the menu loop, the buttons of the menu and the merge.
  bool MenuMessage(TMessage& Message);
  void DropDownClosed();
  void MenuKeyDown(TMessage& Message);
  void SysCommand(TMessage& Message);
  void DialogChar(TMessage& Message);
  void AddMenuButtons(TMainMenu* Source, bool Merged);
  TAdvToolBarMenuButton* NewMenuButton(TMenuItem* Item);
  void FreeMenuButtons(const std::function<bool(TAdvCustomToolBarButton*)>& Which);
  void AddMergedMenuItems();
  void DeleteMergedMenuItems();
  void AddWindowListItems();
  TAdvPopupMenu* NewTempPopup(TMenuItem* Item);
  void ReturnBorrowedItems();
  TPoint PopupPoint(TAdvCustomToolBarButton* Button, TAdvPopupMenu* Popup);
  int PopupWidth(TAdvPopupMenu* Popup);
  void DropPending();
  bool EligibleMenuButton(TControl* C) const;
  // Among the buttons that can take the hot mark; -1 when Button is none of them.
  int IndexOfMenuButton(TAdvCustomToolBarButton* Button) const;
  void ForgetMenuReferences(TComponent* Gone);
  void RememberDockPanel(TAdvDockPanel* Panel);
  void LeaveMenuBarMode();
  TCustomForm* ActiveChild() const;
  TCustomForm* ClickableChild() const;
  void HookFrame();
  void UnhookFrame();
  void MDIMouseDown(TPoint P);
  void MDIMouseMove(TPoint P);
  void MDIMouseUp(TPoint P);
  // Makes the toolbar the parent of an overflowed control again, without the reactions of a new child.
  void TakeBack(TControl* Control, bool Always);
  void LeaveOverflow(TControl* Control);
  TControl* ReturningSeparator(int Index) const;
  TControl* LeavingSeparator(int Index) const;
  int RunLength(TControl* Control) const;
  void FloatTimerTick();
  // A floating toolbar's window shows and hides with the toolbar (its form permitting).
  void FloatingWindowFollowsVisibility();
  void KillFloatTimer();
  void FreeFloatingWindow();
  TCustomForm* DockRootForm() const;
  void BuildDockTargets();
  void AddDockTargets(TWinControl* C);
  TRect DockTargetRect(TAdvDockPanel* Panel) const;

  std::unique_ptr<TDbgList> FControlList, FRUList, FOverflowList, FSequenceList;
  TToolBarState FState = advtoolbar::tsDocked;
  TToolBarState FSavedState = advtoolbar::tsDocked;
  TDockAlign FPosition = advtoolbar::daTop;
  int FRow = -1;
  bool FAllowBoundChange = false;
  int FDragGripWidth = 7;
  int FPopupIndicatorWidth = 14;
  bool FShowPopupIndicator = true;
  WideString FWideCaption;
  int FFloatingRows = 1;
  int FDockedThickness = 26;
  int FMinLength = 60;
  int FFullLength = 60;
  bool FArranging = false;
  bool FInternalChange = false;
  bool FAutoRUL = true;
  int FUpdateCount = 0;
  bool FFocused = false;
  bool FCompact = false;
  // The office style the glow buttons were last handed by a change of look (tsCustom: none), which
  // a glow button added later is handed too.
  TKDRStyle FGlowStyleGiven = tsCustom;
  TAdvCustomToolBar* FCompactToolBar = nullptr;
  TComponent* FOwnerComponent = nullptr;
  TAdvDockPanel* FAdvDockPanel = nullptr;
  TAdvDockPanel* FLastDockPanel = nullptr;

  TCustomAdvToolBarStyler* FInternalToolBarStyler = nullptr;  // owned as a component
  TCustomAdvToolBarStyler* FToolBarStyler = nullptr;
  TCustomAdvToolBarStyler* FCurrentToolBarStyler = nullptr;
  bool FParentStyler = true;

  bool FAllowFloating = true;
  TAntiAlias FAntiAlias = aaClearType;
  bool FAutoArrangeButtons = true;
  bool FAutoDockOnClose = false;
  bool FAutoMDIButtons = false;
  bool FMDIButtonsVisible = false;
  HWND FHookedFrame = nullptr;  // the form window listened to for the MDI buttons
  bool FAutoOptionMenu = false;
  bool FAutoPositionControls = true;
  bool FLocked = false;
  AnsiString FCaption;
  std::unique_ptr<TFont> FCaptionFont;
  int FCaptionHeight = 16;
  TCaptionPosition FCaptionPosition = advtoolbar::cpTop;
  TAlignment FCaptionAlignment = taLeftJustify;
  AnsiString FCompactCaption;
  std::unique_ptr<TGDIPPicture> FCompactPicture;
  int FCompactImageIndex = -1;
  int FCompactWidth = 45;
  bool FShowCaption = false;
  AnsiString FHintOptionButton, FHintCloseButton;
  bool FShowRightHandle = true;
  bool FShowClose = true;
  bool FShowOptionIndicator = true;
  TDockableTo FDockableTo{advtoolbar::daLeft, advtoolbar::daTop, advtoolbar::daRight, advtoolbar::daBottom};
  TDockMode FDockMode = advtoolbar::dmAll;
  bool FFullSize = false;
  AnsiString FTextAutoOptionMenu = "Add or Remove Buttons";
  AnsiString FTextOptionMenu = "Options";
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TMainMenu* FMenu = nullptr;
  TMainMenu* FMergedMenu = nullptr;
  TAdvPopupMenu* FShownPopup = nullptr;
  TAdvPopupMenu* FTempPopup = nullptr;  // owned as a component while it exists
  TMenuItem* FBorrowedItem = nullptr;
  TAdvCustomToolBarButton* FDroppedButton = nullptr;
  TAdvCustomToolBarButton* FDisplayedButton = nullptr;
  TAdvCustomToolBarButton* FHotButton = nullptr;
  TAdvCustomToolBarButton* FPendingMenuButton = nullptr;  // hot once the popup has closed
  TAdvCustomToolBarButton* FPendingDropButton = nullptr;  // drops its menu once the popup has closed
  bool FMenuLoopActive = false, FMenuChosen = false, FCaptureChangeCancels = false, FPopupOpen = false;
  bool FMenuMode = false;
  bool FTempPopupShowing = false;  // its menu loop runs: it is freed once that returns
  bool FSkipKeyMenu = false;       // the release of the Alt that ended the loop opens nothing
  TAdvCustomToolBarButton* FDropping = nullptr;    // the button whose popup is on screen
  TAdvCustomToolBarButton* FHotAfterInit = nullptr;  // hot when the loop starts
  TCustomImageList* FDesignImages = nullptr;
  int FMenuChangeSkip = 0;
  TPopupMenu* FOptionMenu = nullptr;
  std::unique_ptr<TGDIPPicture> FOptionPicture, FOptionDisabledPicture;
  bool FParentOptionPicture = true;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<TStringList> FMDIChildList;
  std::unique_ptr<TList> FWindowListItems;
  std::unique_ptr<TTimer> FMenuItemTimer;
  advtoolbar::TToolBarPaintState FPaintState;
  // The drag and the floating state.
  bool FMoving = false;
  bool FTakingBack = false;  // controls return from the option window
  TOptionSelectorWindow* FOptionWindow = nullptr;  // owned as a component
  TAdvToolBarCustomizer* FCustomizer = nullptr;
  TControlSelectorPanel* FOptionPanel = nullptr;
  std::unique_ptr<TTimer> FGlowTimer, FCapOptionTimer;
  std::unique_ptr<advtoolbar::TPersistence> FPersistence;
  TCompactWindow* FCompactWindow = nullptr;  // owned as a component
  TAdvGlowButton* FCompactButton = nullptr;
  bool FCompactLock = false, FToolBarLoaded = false, FCloneAtSmallest = false;
  bool FRememberedAutoPosition = true, FRememberedAutoSize = true, FRememberedAutoArrange = true;
  int FGlowStep = 20, FCapOptionStep = 20;
  TPoint FGrabPoint;
  std::vector<TDockTarget> FDockTargets;
  TFloatingWindow* FFloatingWindow = nullptr;
  TPoint FFloatingPos;  // where the floating window was when it went before the toolbar
  TCustomForm* FOwnerForm = nullptr;
  UINT_PTR FFloatTimer = 0;
  bool FShowLater = false;
  bool FMeasuringAfresh = false;
  TCursor FSavedCursor = crDefault;
  TColor FPaintedBorder = clNone, FPaintedFrom = clNone;  // what the last background used
};

class TAdvToolBar : public TAdvCustomToolBar {
  RK4T_CLASS(TAdvToolBar, TAdvCustomToolBar)
 public:
  using TAdvCustomToolBar::TAdvCustomToolBar;

  RK4T_PROPERTY(AllowFloating).Default(true);
  RK4T_PROPERTY(AntiAlias).Default(aaClearType);
  RK4T_PROPERTY(AutoArrangeButtons).Default(true);
  RK4T_PROPERTY(AutoDockOnClose).Default(false);
  RK4T_PROPERTY(AutoMDIButtons).Default(false);
  RK4T_PROPERTY(AutoOptionMenu).Default(false);
  RK4T_PROPERTY(AutoPositionControls).Default(true);
  RK4T_PROPERTY_EX(AutoSize, GetAutoSize, SetAutoSizeEx).Default(true);
  RK4T_PROPERTY(Locked).Default(false);
  RK4T_PROPERTY_EX(Caption, GetToolBarCaption, SetToolBarCaption).Default("");
  RK4T_PROPERTY(CaptionFont);
  RK4T_PROPERTY(CaptionHeight).Default(16);
  RK4T_PROPERTY(CaptionPosition).Default(advtoolbar::cpTop);
  RK4T_PROPERTY(CaptionAlignment).Default(taLeftJustify);
  RK4T_PROPERTY(CompactCaption).Default("");
  RK4T_PROPERTY(CompactPicture);
  RK4T_PROPERTY(CompactImageIndex).Default(-1);
  RK4T_PROPERTY(ShowCaption).Default(false);
  RK4T_PROPERTY(HintOptionButton).Default("");
  RK4T_PROPERTY(HintCloseButton).Default("");
  RK4T_PROPERTY(ShowRightHandle).Default(true);
  RK4T_PROPERTY(ShowClose).Default(true);
  RK4T_PROPERTY(ShowOptionIndicator).Default(true);
  RK4T_PROPERTY(DockableTo).Default(advtoolbar::TDockableTo{advtoolbar::daLeft, advtoolbar::daTop, advtoolbar::daRight,
                                                            advtoolbar::daBottom});
  RK4T_PROPERTY(DockMode).Default(advtoolbar::dmAll);
  RK4T_PROPERTY(FullSize).Default(false);
  RK4T_PROPERTY(TextAutoOptionMenu).Default("Add or Remove Buttons");
  RK4T_PROPERTY(TextOptionMenu).Default("Options");
  RK4T_PROPERTY(ToolBarStyler);
  RK4T_PROPERTY(ParentStyler).Default(true);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(DisabledImages);
  RK4T_PROPERTY(Menu);
  RK4T_PROPERTY(ShowHint).Default(true);
  RK4T_PROPERTY(OptionMenu);
  RK4T_PROPERTY(OptionPicture);
  RK4T_PROPERTY(OptionDisabledPicture);
  RK4T_PROPERTY(ParentOptionPicture).Default(true);
  RK4T_PROPERTY(ToolBarIndex).Stored(false);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(Persistence);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_EVENT(OnClose);
  RK4T_EVENT(OnOptionClick);
  RK4T_EVENT(OnDocked);
  RK4T_EVENT(OnUnDocked);
};

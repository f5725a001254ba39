#pragma once
// The ribbon-like pager: a caption bar at the top, a strip of tabs under it and the page of the
// selected tab below the strip.
//
// Rules a user can check:
// - Pages keep tab order. Adding a page never selects it; a pager without an active page shows none.
//   Removing the active page selects the next selectable page forward; the active index then stays
//   a valid page or becomes -1 (also when OnChanging refuses the change). Moving a page keeps the
//   same page active.
// - OnChanging (from, to, var allow) runs before the active page changes and may refuse; OnChange
//   after it changed. Changing to the active index or outside the pages does nothing.
// - Layout (top or bottom alignment): caption band (Caption.Height when Caption.Visible), then the
//   tabs area TabSettings.Height high; tabs start 4 px below the caption and StartMargin +
//   PageLeftMargin + 4 from the left; the page starts at the tabs area's bottom - 4 pixels of the
//   strip, 4 + PageLeftMargin from the left and right, 5 from the bottom. Geometry queries answer
//   (-1, -1, -1, -1) when there is nothing to show.
// - Mouse: every button selects an enabled tab; a click on the active or a disabled tab only marks
//   it pressed until the release. Hover fades a tab in and out; a disabled tab never becomes hot.
// - Tabs fit the strip by giving up space in the order spacing, margins of ungrouped tabs, margins
//   of grouped tabs, the widest ungrouped tab contents, then grouped ones (at most 5 px a pass, no
//   tab below 24 px), and take it back in the opposite order. Fitting runs only once loaded. When the
//   tabs still do not fit, two 12 px scroll buttons over the strip's ends scroll them a view at a
//   time, in 5 px steps.
// - Collapsing keeps the caption and tab strip; expanding restores the height it had.
// - Styler: an assigned ToolBarStyler, else the internal one (not the office look the pager starts
//   with). Every colour the pager draws comes from the current styler.
// - With ShowNonSelectedTabs off only the active tab, the hot tab and tabs fading out show a face.
// - Key tips (tabs, then the active page's buttons) are typed by the characters the keys type in
//   the active layout, without regard to case: a Cyrillic tip is typed under a Cyrillic layout.
//   A key that types nothing (Shift) adds nothing.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/winsys/WindowFilters.h"
#include "widgets/controls/ToolBarFormCaption.h"
#include "widgets/drawing/GDIPicture.h"
#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/pager/PagerQAT.h"
#include "widgets/toolbar/pager/TabSettings.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

class TAdvGlowButton;

RK4T_ENUM(TCaptionButton, cbClose, cbMinimize, cbMaximize);
using TCaptionButtons = Set<TCaptionButton, 3>;

// In the family's own scope: the class library's tab controls have an event type of this name too.
namespace advtoolbar {
using TTabChangingEvent = std::function<void(TObject* Sender, int FromPage, int ToPage, bool& AllowChange)>;
}  // namespace advtoolbar

class TAdvToolBarPager : public TCustomControl, public IAdvToolBarStylerClient, public IToolBarFormCaption {
  RK4T_CLASS(TAdvToolBarPager, TCustomControl)
 public:
  using TDockAlign = advtoolbar::TDockAlign;
  using TTabChangingEvent = advtoolbar::TTabChangingEvent;
  static constexpr int MinTabWidth = 24;
  static constexpr int TabScrollStep = 5;
  static constexpr int ScrollButtonWidth = 12;
  static constexpr int TabScrollInterval = 10;  // ms between two 5 px steps of a tab scroll

  explicit TAdvToolBarPager(TComponent* AOwner);
  ~TAdvToolBarPager() override;

  // ---- pages -----------------------------------------------------------------------------------------
  int AddAdvPage(TAdvPage* Page);
  int AddAdvPage(const AnsiString& Caption);
  void RemoveAdvPage(TAdvPage* Page);
  void MoveAdvPage(int CurIndex, int NewIndex);
  TAdvPage* GetAdvPages(int Index) const;
  int GetAdvToolBarPageCount() const { return FPages->Count(); }
  int IndexOfPage(TAdvPage* Page) const { return FPages->IndexOf(Page); }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  // ---- the active page ---------------------------------------------------------------------------
  int GetActivePageIndex() const { return FActivePageIndex; }
  void SetActivePageIndex(int Index);
  TAdvPage* GetActivePage() const;
  void SetActivePage(TAdvPage* Page);
  // True when the active page changed.
  bool ChangeActivePage(int Index);
  void SelectNextPage(bool GoForward);
  TAdvPage* FindNextPage(TAdvPage* CurPage, bool GoForward, bool CheckTabVisible) const;
  bool CanShowTab(int Index) const;
  bool TabInDisplayRange(int Index) const { return CanShowTab(Index); }
  int GetFirstVisibleTabIndex() const;
  int GetLastVisibleTabIndex() const;
  int VisibleTabCount(int From, int To) const;
  int VisibleTabCount() const { return VisibleTabCount(0, GetAdvToolBarPageCount() - 1); }

  // ---- layout and geometry -----------------------------------------------------------------------
  void SetAllPagesPosition();
  void SetPagePosition(TAdvPage* Page);
  TDockAlign GetAlign() const { return FAlign; }
  void SetAlign(TDockAlign Value);
  void SetAdvPageBounds() {}
  TRect GetCaptionRect() const;
  TRect GetAvailableCaptionRect() const { return GetCaptionRect(); }
  TRect GetTabsArea() const;
  TRect GetTabsRect() const;
  TRect GetAdvPageRect() const;
  TRect GetTabRect(int Index) const;
  TRect GetTabRect(TAdvPage* Page) const { return GetTabRect(IndexOfPage(Page)); }
  TRect GetTabRect(int, int Index, bool) const { return GetTabRect(Index); }
  TRect GetTabVisibleRect(int Index) const;
  TRect GetTabVisibleRect(TAdvPage* Page) const { return GetTabVisibleRect(IndexOfPage(Page)); }
  int PTOnTab(int X, int Y) const;
  TRect GetTabScrollerRect() const;
  TRect GetTabScrollerLeftRect() const;
  TRect GetTabScrollerRightRect() const;
  bool PtOnTabScrollLeftBtn(int X, int Y) const;
  bool PtOnTabScrollRightBtn(int X, int Y) const;
  void InvalidateTab(int Index);
  void InvalidateActivePageAttachement();

  // ---- collapsing ----------------------------------------------------------------------------------
  bool GetExpanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  void Collaps() { SetExpanded(false); }
  void Expand() { SetExpanded(true); }

  // ---- tab groups ----------------------------------------------------------------------------------
  int GroupOfTab(int TabIndex) const;
  bool IsTabGroupVisible(int GroupIndex) const;
  // The group's caption and edges: from the caption's top down to its visible tabs; empty when none
  // of its tabs shows. The caller sets both flags true before the call.
  TRect GetTabGroupRect(int GroupIndex, bool& StartShown, bool& EndShown) const;
  // The look of a tab (the group's for a grouped tab) and of a group, from the current styler.
  TCustomTabAppearance* TabAppearanceOf(int Index) const;
  TGroupAppearance* GroupAppearanceOf(int GroupIndex) const;

  // ---- tab sizing and scrolling ------------------------------------------------------------------
  // A tab's total width at full size (configured margins), its text and image width in ContentWidth;
  // 0 for an index out of range.
  int GetRealTabWidth(int Index, int& ContentWidth);
  void InitializeTabWidth(int Index);
  void InitializeTabsSize();
  void ResetTabsPosition();
  void UpdateTabPosition(int From, int To);
  void UpdateTabPosition() { UpdateTabPosition(0, GetAdvToolBarPageCount() - 1); }
  int GetTabsWidth(int From, int To) const;
  int GetTotalTabsWidth() const { return GetTabsWidth(0, GetAdvToolBarPageCount() - 1); }
  int GetMinTabWidth() const { return MinTabWidth; }
  bool AnyTabCanBeShrunk(bool IncludeGrouped) const;
  bool AnyTabCanBeExpanded() const;
  bool AnyGroupTabCanBeExpanded() const;
  int TotalGroupTabsCanBeExpanded() const;
  int GetLargestTabIndex(bool IncludeGrouped) const;
  int GetSmallestExpandableTabIndex(bool PreferGrouped) const;
  void UpdateTabSizes();
  void InitializeScroller();
  void UpdateTabScroller();
  int TabCountOnVisibleArea(int Start, bool Forward, int& Last) const;
  int ScrollTabsPage(int Delta);
  // Moves the tabs so that Target is the first of the view; the tabs slide there in 5 px steps on a
  // timer, while the left tab index and the scroll buttons follow at once.
  void ChangeLeftTabIndexTo(int Target);
  bool TabScrolling() const { return !FScrollSteps.empty(); }
  // Puts the tabs where a running scroll is taking them.
  void FinishTabScroll();
  void OnScrollLeftBtnClick(TObject*) { ScrollTabsPage(-1); }
  void OnScrollRightBtnClick(TObject*) { ScrollTabsPage(1); }
  void ScrollInView(int) {}
  void InvalidateScrollBtns() {}
  // Measures a tab's text and image instead of the fonts when set (content width by page index).
  std::function<int(int Index)> TabContentMeasurer;

  int CurrentSpacing() const { return FTabSpacing; }
  int CurrentLeftMargin(bool Grouped) const { return Grouped ? FGroupLeftMargin : FTabLeftMargin; }
  int CurrentRightMargin(bool Grouped) const { return Grouped ? FGroupRightMargin : FTabRightMargin; }
  int LeftTabIndex() const { return FLeftTabIndex; }
  TATBTabScroller* TabScroller() const { return FTabScroller.get(); }
  TAdvPageScrollButton* ScrollLeftButton() const { return FScrollLeftButton; }
  TAdvPageScrollButton* ScrollRightButton() const { return FScrollRightButton; }
  int HotTabIndex() const { return FHotTabIndex; }
  void SetHotTabIndex(int Value) { FHotTabIndex = Value; }
  int DownTabIndex() const { return FDownTabIndex; }
  bool PagerLoaded() const { return FPagerLoaded; }

  // ---- painting ------------------------------------------------------------------------------------
  void DrawCaption();
  void DrawAllTabs();
  void DrawTabGroups();
  void DrawTab(int Index);
  bool ShouldDrawSeparator(int Index) const;
  void DrawTabScrollBtnLeft();
  void DrawTabScrollBtnRight();
  void DrawTabScrollButtons();

  // ---- styler and properties -----------------------------------------------------------------------
  TCustomAdvToolBarStyler* GetToolBarStyler() const override { return FToolBarStyler; }
  void SetToolBarStyler(TCustomAdvToolBarStyler* Value) override;
  TCustomAdvToolBarStyler* CurrentStyler() const { return FCurrentStyler; }
  TCustomAdvToolBarStyler* InternalStyler() const { return FInternalStyler; }
  void UpdateMe(int Kind) override;
  TPopupMenu* GetPopupMenuEx() const { return dynamic_cast<TPopupMenu*>(GetPopupMenu()); }
  void SetPopupMenuEx(TPopupMenu* Value);
  TCustomImageList* GetImages() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* GetDisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TAntiAlias GetAntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  bool GetShowNonSelectedTabs() const { return FShowNonSelectedTabs; }
  void SetShowNonSelectedTabs(bool Value);
  bool GetShowTabHint() const { return FShowTabHint; }
  void SetShowTabHint(bool Value) { FShowTabHint = Value; }
  bool GetCanMove() const { return FCanMove; }
  void SetCanMove(bool Value) { FCanMove = Value; }
  TAdvPageCaption* GetCaption() const { return FCaption.get(); }
  void SetCaption(TAdvPageCaption* Value) { FCaption->Assign(Value); }
  TATBTabSettings* GetTabSettings() const { return FTabSettings.get(); }
  void SetTabSettings(TATBTabSettings* Value) { FTabSettings->Assign(Value); }
  TTabGroups* GetTabGroups() const { return FTabGroups.get(); }
  void SetTabGroups(TTabGroups* Value) { FTabGroups->Assign(Value); }
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  int GetPageLeftMargin() const { return FPageLeftMargin; }
  void SetPageLeftMargin(int Value);
  int GetPageRightMargin() const { return FPageRightMargin; }
  void SetPageRightMargin(int Value);
  TGDIPPicture* GetOptionPicture() const { return FOptionPicture.get(); }
  void SetOptionPicture(TGDIPPicture* Value) { FOptionPicture->Assign(Value); }
  TGDIPPicture* GetOptionDisabledPicture() const { return FOptionDisabledPicture.get(); }
  void SetOptionDisabledPicture(TGDIPPicture* Value) { FOptionDisabledPicture->Assign(Value); }
  bool GetAutoMDIButtons() const { return FAutoMDIButtons; }
  DWORD GetVersionNr() const { return 0x03000702; }
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  // Writes the process-wide interval of every glow fade of the widget set.
  void SetGlowSpeed(int Value);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  RK4T_PROPERTY(ActivePage);
  RK4T_PROPERTY(AntiAlias).Default(aaClearType);
  RK4T_PROPERTY(CanMove).Default(false);
  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(DisabledImages);
  RK4T_PROPERTY(TabGroups);
  RK4T_PROPERTY(TabSettings);
  RK4T_PROPERTY_EX(PopupMenu, GetPopupMenuEx, SetPopupMenuEx);
  RK4T_PROPERTY(ToolBarStyler);
  RK4T_PROPERTY(ShowNonSelectedTabs).Default(false);
  RK4T_PROPERTY(ShowTabHint).Default(false);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_PROPERTY(PageLeftMargin).NoDefault();
  RK4T_PROPERTY(PageRightMargin).NoDefault();
  RK4T_PROPERTY(OptionPicture);
  RK4T_PROPERTY(OptionDisabledPicture);
  RK4T_EVENT(OnChanging);
  RK4T_EVENT(OnChange);

  // ---- caption bar, quick access toolbar place, the parent form --------------------------------------
  // The caption bar as the form's caption: close, minimise and maximise buttons at its right end (a
  // button left out of CaptionButtons shows disabled), a double click toggling the form maximised,
  // the mouse wheel over the pager turning its pages, and a frame of 3 px at its top and left and
  // 6 px at its right that lets the mouse through to the form (whose own edges then size it).
  TRect GetCaptionButtonsRect() const;
  TRect MaxQATRect() const;
  int GetQATHeight() const { return FCaption->GetHeight() - 2; }
  bool GetShowQATBelow() const;
  void SetShowQATBelow(bool Value);
  IPagerQuickAccessBar* GetQuickAccessToolBar() const { return FQAT; }
  TCaptionButtons GetCaptionButtons() const { return FCaptionButtons; }
  void SetCaptionButtons(TCaptionButtons Value);
  void UpdateCaptionButtons(bool Redraw);
  TAdvGlowButton* CaptionCloseButton() const { return FCaptionClose; }
  TAdvGlowButton* CaptionMinButton() const { return FCaptionMin; }
  TAdvGlowButton* CaptionMaxButton() const { return FCaptionMax; }
  TCustomImageList* CaptionGlyphs() const { return FCaptionGlyphs; }
  void OnCaptionCloseBtnClick(TObject* Sender);
  void OnCaptionMaxBtnClick(TObject* Sender);
  void OnCaptionMinBtnClick(TObject* Sender);
  void UpdateShapeButton();
  // Refuses the family's containers ("Invalid Parent"); the form's hook follows the pager.
  void SetParent(TWinControl* AParent) override;
  // The form whose messages the pager watches (none at design time or without a form).
  HWND SubclassedForm() const { return FSubclassedForm; }
  // For the office status bar on a toolbar form.
  TColor FormCaptionTextColor() const override {
    return (FToolBarStyler ? FToolBarStyler : FInternalStyler)->GetCaptionAppearance()->GetCaptionTextColor();
  }

  // ---- MDI buttons -----------------------------------------------------------------------------------
  // With AutoMDIButtons, the buttons of the form's maximised MDI child stand right of the tabs.
  void SetAutoMDIButtons(bool Value);
  bool GetMDIButtonsVisible() const { return FMDIButtonsVisible; }
  void SetMDIButtonsVisible(bool Value);
  void UpdateMDIButtonsShowing();
  void UpdateMDIButtons(bool Redraw);
  TRect GetMDIButtonsRectRect() const;
  void OnMDICloseBtnClick(TObject* Sender);
  void OnMDIMaxBtnClick(TObject* Sender);
  void OnMDIMinBtnClick(TObject* Sender);
  TAdvGlowButton* MDICloseButton() const { return FMDIClose; }
  TAdvGlowButton* MDIMinButton() const { return FMDIMin; }
  TAdvGlowButton* MDIMaxButton() const { return FMDIMax; }
  // The pager whose form carries the MDI hook (one in the process), none when no hook is installed.
  static TAdvToolBarPager* MDIHookedPager();

  TNotifyEvent OnCloseButtonClick;
  TNotifyEvent OnMinButtonClick;
  TNotifyEvent OnMaxButtonClick;
  RK4T_PROPERTY(AutoMDIButtons).Default(false);
  RK4T_PROPERTY(CaptionButtons);
  RK4T_EVENT(OnCloseButtonClick);
  RK4T_EVENT(OnMinButtonClick);
  RK4T_EVENT(OnMaxButtonClick);

  // ---- key tips of the tabs --------------------------------------------------------------------
  // Key-tip mode: the pager holds the mouse and every page whose tab is enabled and visible shows
  // its key tip around its tab.
  void ShowShortCutHintOfAllPages();
  // Leaves key-tip mode; HideToolBarTips also takes the tips of each page's toolbars away.
  void HideShortCutHintOfAllPages(bool HideToolBarTips);
  void ShowShortCutHint() { ShowShortCutHintOfAllPages(); }
  void HideShortCutHint() { HideShortCutHintOfAllPages(true); }
  bool KeyTipMode() const { return FKeyTipMode; }
  // Key-tip windows are the pager's: made for a page, listed, and freed when handed back or with it.
  TShortCutHintWindow* CreateShortCutHintWin();
  void DestroyShortCutHintWin(TShortCutHintWindow* Window);
  int ShortCutHintWinCount() const;
  // Alt or F10 arms the pager (with TabStop and an active page); a 50 ms timer then shows the key
  // tips once both keys are up, or after Alt has been held SHORTCUT_DELAY ms. In key-tip mode typed
  // letters narrow the tips of the tabs, the quick access toolbar and the shape buttons; a full
  // match selects the tab (and shows its toolbars' tips) or presses the button; a letter nothing
  // begins with beeps. Escape, Left, Right and Down leave the mode; Alt again leaves it.
  // A pager that can show its tips owns Alt and F10 on its form: tapped alone they never open the
  // form's menu bar (its own or a menu toolbar), and from an MDI child of the form they show the
  // pager's tips; Escape then gives the keyboard back to that child. Alt with a letter still reaches
  // the menus.
  void OnShortCutTime(TObject* Sender);
  bool KeyTipsArmed() const { return FKeyTipArmed; }
  bool OwnsAltKey() const;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateWnd() override;
  void WndProc(TMessage& Message) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void CMDialogKey(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  // The keyboard's messages of key-tip mode; true when handled.
  bool KeyTipMessage(TMessage& Message);
  // Hooks for the mouse entering and leaving a tab.
  virtual void OnEnterTab(int) {}
  virtual void OnExitTab(int) {}

 private:
  // Caption bar and form (AdvToolBarPagerFrame.cpp).
  TForm* FindParentForm() const;
  TAdvGlowButton* MakeFrameButton(TNotifyEvent Click);
  void FillGlyphs(TCustomImageList*& List, TWindowState State);
  void SubclassForm();
  void ReleaseForm();
  LRESULT SubclassProc(HWND Form, UINT Msg, WPARAM WParam, LPARAM LParam, const WindowFilterNext& Next);
  void WMNCHitTest(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void CMControlChange(TMessage& Message);
  void ToggleFormMaximized();
  bool CaptionDoubleClickMaximizes() const;
  void InstallMDIHook();
  TCustomForm* MDIChildToActOn();
  void RemoveMDIHook();
  void SetCaptionBarQATLeft();
  TCaptionButtons FCaptionButtons;
  TAdvGlowButton *FCaptionClose = nullptr, *FCaptionMin = nullptr, *FCaptionMax = nullptr;  // owned as components
  TCustomImageList* FCaptionGlyphs = nullptr;  // owned as a component
  int FSavedRightIndent = 0;
  TWindowState FPaintedWindowState = wsNormal;
  TAdvGlowButton *FMDIClose = nullptr, *FMDIMin = nullptr, *FMDIMax = nullptr;  // owned as components
  TCustomImageList* FMDIGlyphs = nullptr;  // owned as a component
  bool FMDIButtonsVisible = false;
  IPagerQuickAccessBar* FQAT = nullptr;
  TControl* FQATControl = nullptr;  // the same object as a control
  HWND FSubclassedForm = nullptr;  // weak: checked with IsWindow before use
  HFILTER FFormFilter = nullptr;

  bool FKeyTipMode = false;
  AnsiString FKeyTipTyped;
  bool FKeyTipArmed = false, FAltHeld = false;
  HWND FKeyTipLender = nullptr;  // the window of another form the tips took the keyboard from
  int FKeyTipElapsed = 0;
  std::unique_ptr<TTimer> FKeyTipTimer;
  void WMKeyDown(TMessage& Message);
  void CMFocusChanged(TMessage& Message);
  void TypeKeyTip(Word Key);
  void ShowKeyTipsFromTimer();
  void ForEachShapeButton(const std::function<bool(TControl*)>& Fn) const;
  std::vector<TShortCutHintWindow*> FKeyTipWindows;  // owned; an entry handed back is null
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Horizontal() const { return FAlign == advtoolbar::daTop || FAlign == advtoolbar::daBottom; }
  int BelowCaption() const;
  TAdvPage* Page(int Index) const { return static_cast<TAdvPage*>(FPages->Get(Index)); }
  bool ValidIndex(int Index) const { return Index >= 0 && Index < GetAdvToolBarPageCount(); }
  bool Grouped(int Index) const { return GroupOfTab(Index) >= 0; }
  void FadeTab(int Index, bool In, int Phase);
  void ClearDownTab();
  void CMMouseLeave();
  void CMHintShow(TMessage& Message);
  void WMSize();
  void OnTabSettingsChanged(TObject*);
  void OnTabGroupsChanged(TObject*) { Invalidate(); }
  void OnCaptionChanged(TObject*);
  void OnOptionPictureChanged(TObject*);
  // Moves every visible tab after Index by D pixels.
  void ShiftTabsAfter(int Index, int D);
  // Fitting steps of UpdateTabSizes.
  void ShrinkTabs(int A);
  void GrowTabs(int A);
  TAdvPageScrollButton* MakeScrollButton(bool Left);
  void MoveAllTabs(int D);
  void TabScrollTick();
  void PaintTabFace(TCanvas* C, int Index, const TRect& T);

  std::unique_ptr<TDbgList> FPages;
  TCustomAdvToolBarStyler* FInternalStyler = nullptr;  // owned as a component
  TCustomAdvToolBarStyler* FOfficeStyler = nullptr;    // owned as a component: the look a new pager has
  TCustomAdvToolBarStyler* FToolBarStyler = nullptr;
  TCustomAdvToolBarStyler* FCurrentStyler = nullptr;
  std::unique_ptr<TATBTabSettings> FTabSettings;
  std::unique_ptr<TAdvPageCaption> FCaption;
  std::unique_ptr<TATBTabScroller> FTabScroller;
  std::unique_ptr<TTabGroups> FTabGroups;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<TGDIPPicture> FOptionPicture, FOptionDisabledPicture;
  TAdvPageScrollButton* FScrollLeftButton = nullptr;   // owned as a component
  TAdvPageScrollButton* FScrollRightButton = nullptr;  // owned as a component
  std::unique_ptr<TTimer> FScrollTimer;
  std::deque<int> FScrollSteps;  // the moves of the tabs still to come, one a tick
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TAntiAlias FAntiAlias = aaClearType;
  TDockAlign FAlign = advtoolbar::daTop;
  int FActivePageIndex = -1, FHotTabIndex = -1, FDownTabIndex = -1, FHintTabIndex = -1, FLeftTabIndex = 0;
  int FTabSpacing = 4, FTabLeftMargin = 4, FTabRightMargin = 4, FGroupLeftMargin = 4, FGroupRightMargin = 4;
  bool FPagerLoaded = false;
  bool FExpanded = true;
  int FExpandedHeight = 0;
  bool FShowNonSelectedTabs = false, FShowTabHint = false, FCanMove = false;
  bool FAutoMDIButtons = false;
  int FPageLeftMargin = 0, FPageRightMargin = 0;
  bool FArrowLeftHot = false, FArrowRightHot = false, FArrowLeftDown = false, FArrowRightDown = false;
};

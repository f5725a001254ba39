#pragma once
// The page control of the office look: a tab strip it draws itself over pages (TAdvTabSheet).
//
// Pages and tabs
// - Two index spaces: the page index (place in the page list, every page) and the tab index (place
//   in the strip, only pages whose tab shows). IndexOfTabAtEx and TabRectEx speak page indexes.
// - A tab holds its whole caption (in ActiveFont on the active tab): 4 pixels of room, the left
//   margin, the Images width and a close button before it, 4 pixels and the right margin after it
//   (along the height for left and right tabs). TabBorder3D and TabWidth size tabs as the plain
//   strip does.
// - Only the active page is visible. A page with TabEnable False cannot become active by click,
//   key or ActivePage; the strip's selection stays on the active page.
// - Every change of the active page by the user asks OnCanChange (from and to page index) first;
//   OnChange follows a change. Ctrl+Tab and Ctrl+Shift+Tab go to the next and previous page with
//   a visible tab, wrapping; the target OnCanChange sees is that page.
// - Alt+letter (Cyrillic too) selects the first enabled page whose caption marks it with "&".
// - With ActiveFont bold or italic, the active tab's text is padded with blanks until the tab is
//   as wide as its caption in ActiveFont.
// Close buttons
// - Only the active page's close button (ShowClose) acts: a press shows it pressed, a release on it
//   asks OnCanClose, then OnClose, activates the next page and either frees the page (FreeOnClose)
//   or keeps it in the closed-tab list by its Name. OpenClosedTab(Name) brings such a page back as
//   the last page and takes it off the list; a page freed while closed leaves the list; an unknown
//   name answers False.
// Drawing
// - Tabs in three looks (TabStyle), at the four sides, plain, gradient or from bitmaps stretched
//   in three slices; captions of left and right tabs read upwards and downwards. Hover colours
//   and outline only while TabHoverColor is not clNone. The page area gets a 3-pixel frame in the
//   active page's colours and a flat border, optionally with round corners; the border under the
//   tabs is hidden unless TabSplitLine. TabBorder3D hands everything back to the plain strip.
// - Painting is double buffered and skipped while BeginUpdate holds.
// Docking (DockSite)
// - A control docked into the page control gets a page of its own (owned by the page control)
//   and fills it; a form's caption becomes the page's caption. The page's tab shows while the
//   control is visible, and a visible control's page becomes the active one. Later caption changes
//   of the control rename the page (up to the first line break); hiding and showing it hides and
//   shows the tab.
// - While a control is dragged over it, the page control offers its whole window; a control that
//   is a page's client already cannot dock into it again.
// - Pressing on the tab of such a page drags its control out (plain tab style); dropped where no
//   site takes it, it floats there. A double click on the tab floats it where it floated before.
// - When the control has left, the next page is selected and its emptied page destroyed.
// - On a dock site a press on the close button closes at once; the release that follows closes
//   nothing more.
#include <memory>

#include "platform/forms/ComCtrls.h"
#include "widgets/controls/AdvTabSheet.h"

namespace advpage {
RK4T_ENUM(TTabStyle, tsClassic, tsDotNet, tsMorvane)
}  // namespace advpage

using TMarginSize = int;
using TTabOverlapSize = int;  // 0 .. 15
using TCanChangeEvent = std::function<void(TObject* Sender, int FromPage, int ToPage, bool& AllowChange)>;

// The margins around a tab's text, in pixels. A change is reported (new, old, index 0 left,
// 1 top, 2 right) before it is stored.
class TTabMargin : public TPersistent {
  RK4T_CLASS(TTabMargin, TPersistent)
 public:
  using TMarginChange = std::function<void(int NewValue, int OldValue, int Index)>;
  TTabMargin() = default;
  void Assign(const TPersistent* Source) override;
  TMarginSize GetLeftMargin() const { return FMargins[0]; }
  void SetLeftMargin(TMarginSize Value) { SetMargin(0, Value); }
  TMarginSize GetTopMargin() const { return FMargins[1]; }
  void SetTopMargin(TMarginSize Value) { SetMargin(1, Value); }
  TMarginSize GetRightMargin() const { return FMargins[2]; }
  void SetRightMargin(TMarginSize Value) { SetMargin(2, Value); }
  TMarginChange OnMarginChange;

  RK4T_PROPERTY(LeftMargin).Default(0);
  RK4T_PROPERTY(TopMargin).Default(0);
  RK4T_PROPERTY(RightMargin);

 private:
  void SetMargin(int Index, TMarginSize Value);
  TMarginSize FMargins[3] = {0, 0, 0};
};

class TAdvPageControl : public TCustomTabControl {
  RK4T_CLASS(TAdvPageControl, TCustomTabControl)
 public:
  using TTabStyle = advpage::TTabStyle;
  explicit TAdvPageControl(TComponent* AOwner);
  ~TAdvPageControl() override;

  // ---- pages -------------------------------------------------------------------------------------
  int GetPageCount() const { return int(FPages.size()); }
  int PageCount() const { return GetPageCount(); }
  // EListError for an index outside the page list.
  TAdvTabSheet* GetPage(int Index) const;
  TAdvTabSheet* Pages(int Index) const { return GetPage(Index); }
  TAdvTabSheet* GetActivePage() const { return FActivePage; }
  TAdvTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TAdvTabSheet* Page);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int Value);
  TAdvTabSheet* FindNextPage(TAdvTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
  void SelectNextPage(bool GoForward);
  // The page index of the tab at a client point, -1 for none.
  int IndexOfTabAtEx(int X, int Y);
  // The strip's rectangle of the tab of a page.
  TRect TabRectEx(int PageIndex);
  // Pages closed by their close button and kept (FreeOnClose False), by Name.
  bool OpenClosedTab(const AnsiString& Name);
  void OpenAllClosedTabs();
  int ClosedTabCount() const { return FClosedTabs->Count(); }

  // Counted: drawing stops until the matching EndUpdate, which repaints.
  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // ---- properties --------------------------------------------------------------------------------
  TFont* GetActiveFont() const { return FActiveFont.get(); }
  void SetActiveFont(TFont* Value);
  TBitmap* GetCloseGlyph() const { return FCloseGlyph.get(); }
  void SetCloseGlyph(TBitmap* Value);
  bool GetFreeOnClose() const { return FFreeOnClose; }
  void SetFreeOnClose(bool Value) { FFreeOnClose = Value; }
  bool GetShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool Value) { FShowFocus = Value; }
  TColor GetDefaultTextColor() const { return FDefaultTextColor; }
  void SetDefaultTextColor(TColor Value);
  TColor GetDefaultTabColor() const { return FDefaultTabColor; }
  void SetDefaultTabColor(TColor Value);
  TColor GetDefaultTabColorTo() const { return FDefaultTabColorTo; }
  void SetDefaultTabColorTo(TColor Value);
  TColor GetActiveColor() const { return FActiveColor; }
  void SetActiveColor(TColor Value);
  TColor GetActiveColorTo() const { return FActiveColorTo; }
  void SetActiveColorTo(TColor Value);
  bool GetTabBorder3D() const { return FTabBorder3D; }
  void SetTabBorder3D(bool Value);
  TColor GetTabBorderColor() const { return FTabBorderColor; }
  void SetTabBorderColor(TColor Value);
  bool GetTabSheet3D() const { return FTabSheet3D; }
  void SetTabSheet3D(bool Value);
  TColor GetTabSheetBorderColor() const { return FTabSheetBorderColor; }
  void SetTabSheetBorderColor(TColor Value);
  TColor GetTabHoverColor() const { return FTabHoverColor; }
  void SetTabHoverColor(TColor Value) { FTabHoverColor = Value; }
  TColor GetTabHoverColorTo() const { return FTabHoverColorTo; }
  void SetTabHoverColorTo(TColor Value) { FTabHoverColorTo = Value; }
  TColor GetTabHoverBorder() const { return FTabHoverBorder; }
  void SetTabHoverBorder(TColor Value) { FTabHoverBorder = Value; }
  TColor GetTabBackGroundColor() const { return FTabBackGroundColor; }
  void SetTabBackGroundColor(TColor Value);
  TBitmap* GetTabBackGround() const { return FTabBackGround.get(); }
  void SetTabBackGround(TBitmap* Value);
  TBitmap* GetTabBackGroundActive() const { return FTabBackGroundActive.get(); }
  void SetTabBackGroundActive(TBitmap* Value);
  TTabMargin* GetTabMargin() const { return FTabMargin.get(); }
  void SetTabMargin(TTabMargin* Value);
  TTabOverlapSize GetTabOverlap() const { return FTabOverlap; }
  void SetTabOverlap(TTabOverlapSize Value);
  bool GetTabSplitLine() const { return FTabSplitLine; }
  void SetTabSplitLine(bool Value);
  bool GetRoundEdges() const { return FRoundEdges; }
  void SetRoundEdges(bool Value);
  TTabStyle GetTabStyle() const { return FTabStyle; }
  void SetTabStyle(TTabStyle Value);
  int GetLowerActive() const { return FLowerActive; }
  void SetLowerActive(int Value);
  // The page control's own image list; the strip keeps its size and the margins as room before
  // every tab's text (with TabBorder3D the strip shows the list's images itself).
  TCustomImageList* GetImages() const { return FPageImages; }
  void SetImages(TCustomImageList* Value) override;
  TTabPosition GetTabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}
  static int GetVersionNr();

  TCanChangeEvent OnCanChange;

  RK4T_PROPERTY(ActivePage);
  RK4T_PROPERTY(ActiveFont);
  RK4T_PROPERTY(CloseGlyph);
  RK4T_PROPERTY(FreeOnClose).Default(false);
  RK4T_PROPERTY(ShowFocus).Default(false);
  RK4T_PROPERTY(DefaultTextColor).Default(clBlack);
  RK4T_PROPERTY(DefaultTabColor).Default(clBtnFace);
  RK4T_PROPERTY(DefaultTabColorTo).Default(clNone);
  RK4T_PROPERTY(ActiveColor).Default(clBtnFace);
  RK4T_PROPERTY(ActiveColorTo).Default(clNone);
  RK4T_PROPERTY(TabBorder3D).Default(false);
  RK4T_PROPERTY(TabBorderColor).Default(TColor(0x808080));
  RK4T_PROPERTY(TabSheet3D).Default(false);
  RK4T_PROPERTY(TabSheetBorderColor).Default(TColor(0x808080));
  RK4T_PROPERTY(TabHoverColor).Default(clNone);
  RK4T_PROPERTY(TabHoverColorTo).Default(clNone);
  RK4T_PROPERTY(TabHoverBorder).Default(clNone);
  RK4T_PROPERTY(TabBackGroundColor);
  RK4T_PROPERTY(TabBackGround);
  RK4T_PROPERTY(TabBackGroundActive);
  RK4T_PROPERTY(TabMargin);
  RK4T_PROPERTY(TabOverlap);
  RK4T_PROPERTY(TabSplitLine).Default(false);
  RK4T_PROPERTY(RoundEdges).Default(false);
  RK4T_PROPERTY(TabStyle).Default(advpage::tsClassic);
  RK4T_PROPERTY(LowerActive).Default(2);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(Version);
  RK4T_PROPERTY(HotTrack).Default(false);
  RK4T_PROPERTY(MultiLine).Default(false);
  RK4T_PROPERTY(RaggedRight).Default(false);
  RK4T_PROPERTY(ScrollOpposite).Default(false);
  RK4T_PROPERTY(TabHeight).Default(short(0));
  RK4T_PROPERTY(TabPosition).Default(tpTop);
  RK4T_PROPERTY(TabWidth).Default(short(0));
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnCanChange);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnChanging);
  RK4T_EVENT(OnDrawTab);
  RK4T_EVENT(OnGetImageIndex);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;
  void AdjustClientRect(TRect& Rect) override;

  // ---- drawing (AdvPageControlPaint.cpp) ---------------------------------------------------------
  // Everything outside the pages: strip, page frame, sheet border, tabs. Nothing while updating.
  void DrawAllTabs(TCanvas* Canvas);
  void DrawCloseButton(TCanvas* Canvas, const TRect& Rect, bool Active);
  void DrawHoverCloseButton(TCanvas* Canvas, const TRect& Rect);
  void DrawDownCloseButton(TCanvas* Canvas, const TRect& Rect);
  void DrawCloseGlyph(TCanvas* Canvas, TPoint P);
  // The close button's box of a page's tab (empty without a button), in client pixels.
  TRect CloseButtonRect(int PageIndex);
  int HotTab() const { return FHotTab; }

  // ---- docking (AdvPageControlDock.cpp) ----------------------------------------------------------
  void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override;
  // The control docked into a page (null for a page of the form resource).
  TControl* DockClientOf(TAdvTabSheet* Page) const;

 protected:
  friend class TAdvTabSheet;
  virtual void UpdateActivePage();
  void Paint() override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void ShowControl(TControl* AControl) override;
  int GetImageIndex(int TabIndex) override;
  bool CanChange() override;
  void Change() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(TControl* Client) override;
  // The docking messages: a page for a control that docks, the page's tab and caption following
  // its control, the emptied page destroyed.
  bool DockMessage(TMessage& Message);
  TAdvTabSheet* NewDockSheet(TControl* Client);

  void InsertPage(TAdvTabSheet* Page);
  void RemovePage(TAdvTabSheet* Page);
  void InsertTab(TAdvTabSheet* Page);
  void DeleteTab(TAdvTabSheet* Page, int Index);
  void MoveTab(int CurIndex, int NewIndex);
  void UpdateTab(TAdvTabSheet* Page);
  void UpdateTabForActiveFont(TAdvTabSheet* Page);
  void ChangeActivePage(TAdvTabSheet* Page);
  void SetTabMargins();
  int ImageRoom(int TabIndex) override;
  int TabExtent(int Index) override;
  int ImagesSize() const;
  void TabMarginChange(int NewValue, int OldValue, int Index);
  bool IsOnButton(int PageIndex, int X, int Y);
  void CloseActivePage();
  // The strip's selection back on the active page's tab (or none).
  void SelectActiveTab();

 private:
  std::vector<TAdvTabSheet*> FPages;
  std::unique_ptr<TStringList> FClosedTabs;
  TCustomImageList* FPageImages = nullptr;
  TAdvTabSheet* FActivePage = nullptr;
  std::unique_ptr<TFont> FActiveFont;
  std::unique_ptr<TBitmap> FCloseGlyph;
  std::unique_ptr<TBitmap> FTabBackGround;
  std::unique_ptr<TBitmap> FTabBackGroundActive;
  std::unique_ptr<TTabMargin> FTabMargin;
  bool FFreeOnClose = false;
  bool FShowFocus = false;
  TColor FDefaultTextColor = clBlack;
  TColor FDefaultTabColor = clBtnFace;
  TColor FDefaultTabColorTo = clNone;
  TColor FActiveColor = clBtnFace;
  TColor FActiveColorTo = clNone;
  bool FTabBorder3D = false;
  TColor FTabBorderColor = TColor(0x808080);
  bool FTabSheet3D = false;
  TColor FTabSheetBorderColor = TColor(0x808080);
  TColor FTabHoverColor = clNone;
  TColor FTabHoverColorTo = clNone;
  TColor FTabHoverBorder = clNone;
  TColor FTabBackGroundColor = clBtnFace;
  TTabOverlapSize FTabOverlap = 0;
  bool FTabSplitLine = false;
  bool FRoundEdges = false;
  TTabStyle FTabStyle = advpage::tsClassic;
  int FLowerActive = 2;
  int FHotTab = -1;            // page index under the mouse
  bool FCloseButtonHot = false;
  bool FCloseButtonDown = false;
  bool FLoadedDone = false;
  int FUpdateCount = 0;
  int FPendingTarget = -1;     // page index the user is moving to, while CanChange runs
  int FMarginRoom = 0;         // before every tab's text: Images' size and the margins
  TAdvTabSheet* FNewDockSheet = nullptr;   // made for the control docking now
  TAdvTabSheet* FUndockingPage = nullptr;  // the page of the control leaving now
  bool FClosedAtPress = false;             // a dock site closed on the press: its release is spent
};

#pragma once
// The tab control and the page control with its tab sheets.
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"

RK4T_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
RK4T_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;
class TCustomTabControl;
using TDrawTabEvent = std::function<void(TCustomTabControl* Control, int TabIndex, const TRect& Rect, bool Active)>;
using TTabGetImageEvent = std::function<void(TObject* Sender, int TabIndex, int& ImageIndex)>;

// A strip of tabs over a display area. Tabs are as long as their image and text (or TabWidth);
// with MultiLine they wrap into rows (RaggedRight leaves rows unstretched) and the row of the
// selected tab moves next to the display area, the rows keeping their cyclic order; otherwise one
// row scrolls with the two arrow buttons at its end. Left and right tabs run along the side with
// their caption rotated (reading upwards on the left, downwards on the right) and always wrap
// into columns.
class TCustomTabControl : public TCustomControl {
  RK4T_CLASS(TCustomTabControl, TCustomControl)
 public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;

  TStrings* GetTabs() const { return FTabs.get(); }
  TStrings* Tabs() const { return FTabs.get(); }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  int GetTabIndex() const { return FTabIndex; }
  int TabIndex() const { return FTabIndex; }
  // Selects a tab without the changing and changed notifications; -1 for none.
  void SetTabIndex(int Value);
  TTabPosition GetTabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  short GetTabHeight() const { return FTabHeight; }
  void SetTabHeight(short Value);
  short GetTabWidth() const { return FTabWidth; }
  void SetTabWidth(short Value);
  bool GetMultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  bool GetHotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  bool GetRaggedRight() const { return FRaggedRight; }
  void SetRaggedRight(bool Value);
  bool GetScrollOpposite() const { return FScrollOpposite; }
  void SetScrollOpposite(bool Value);
  TTabStyle GetStyle() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  bool GetOwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TCustomImageList* GetImages() const { return FImages; }
  virtual void SetImages(TCustomImageList* Value);

  // The rectangle of tab Index in client coordinates (empty when it is scrolled out of view).
  TRect TabRect(int Index);
  // The tab at a client point, -1 for none.
  int IndexOfTabAt(int X, int Y);
  int RowCount();
  // The area the tabs leave for the pages.
  TRect DisplayRect();
  void AdjustClientRect(TRect& Rect) override;
  // The first tab shown in a scrolling single row, and the scrolling itself.
  int FirstVisibleTab() const { return FFirstVisible; }
  void ScrollTabs(int Delta);
  void BeginUpdate() { FTabs->BeginUpdate(); }
  void EndUpdate() { FTabs->EndUpdate(); }

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

 protected:
  virtual bool CanChange();
  virtual void Change();
  // A tab whose object is a control (a page) can be chosen while that control is enabled.
  virtual bool CanShowTab(int TabIndex);
  // The object kept with a tab, null for none or an index outside the strip.
  TObject* TabObject(int TabIndex) const;
  // Ctrl+Tab (with or without Shift) while this control or one of its children has the focus.
  bool IsPageSwitchKey(const TMessage& Message);
  virtual int GetImageIndex(int TabIndex);
  virtual void DrawTab(int TabIndex, const TRect& Rect, bool Active);
  // Changes the selection as the user does: changing notice (a veto stops it), then changed.
  bool SelectTab(int Index);
  // The tab SelectTab is moving to while its changing notice runs, else -1.
  int PendingTab() const { return FPendingTab; }
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;
  void TabsChanged();
  void UpdateLayout();
  TRect StripRect();
  bool ArrowsShown();
  TRect ArrowRect(int Which);  // 0 back, 1 forward
  // The length of tab Index along the strip: its image room, its text and padding (or TabWidth).
  virtual int TabExtent(int Index);
  // The room a tab keeps before its text for its image: the image and a gap, along the tab.
  virtual int ImageRoom(int TabIndex);
  bool Vertical() const { return FTabPosition == tpLeft || FTabPosition == tpRight; }
  // The scroll arrows of a single row that overflows; Paint draws them last.
  void PaintScrollArrows(HDC DC);
  void DrawVerticalText(TCanvas* Canvas, const AnsiString& Text, const TRect& Rect, bool Enabled);

  std::unique_ptr<TStringList> FTabs;
  int FTabIndex = -1;
  TTabPosition FTabPosition = tpTop;
  short FTabHeight = 0;
  short FTabWidth = 0;
  bool FMultiLine = false;
  bool FHotTrack = false;
  bool FRaggedRight = false;
  bool FScrollOpposite = false;
  TTabStyle FStyle = tsTabs;
  bool FOwnerDraw = false;
  TCustomImageList* FImages = nullptr;
  int FHotTab = -1;
  int FPendingTab = -1;
  int FHighlighted = -1;
  int FFirstVisible = 0;
  std::vector<TRect> FRects;
  int FRows = 1;
  int FRowHeight = 20;
  bool FLayoutValid = false;
  std::vector<int> FHighlight;
};

// The place of Page among the pages before it whose tab shows (Showing(page) is true): its tab
// index. -1 when Page is not in the list.
template <class Page, class Showing>
int ShowingIndexOf(const std::vector<Page*>& Pages, const Page* P, Showing&& IsShowing) {
  int n = 0;
  for (Page* p : Pages) {
    if (p == P) return n;
    if (IsShowing(p)) ++n;
  }
  return -1;
}

class TTabControl : public TCustomTabControl {
  RK4T_CLASS(TTabControl, TCustomTabControl)
 public:
  using TCustomTabControl::TCustomTabControl;
  RK4T_PROPERTY(HotTrack).Default(false);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(MultiLine).Default(false);
  RK4T_PROPERTY(OwnerDraw).Default(false);
  RK4T_PROPERTY(RaggedRight).Default(false);
  RK4T_PROPERTY(ScrollOpposite).Default(false);
  RK4T_PROPERTY(Style).Default(tsTabs);
  RK4T_PROPERTY(TabHeight).Default(short(0));
  RK4T_PROPERTY(TabPosition).Default(tpTop);
  RK4T_PROPERTY(Tabs);
  RK4T_PROPERTY(TabIndex).Default(-1);
  RK4T_PROPERTY(TabWidth).Default(short(0));
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnChanging);
  RK4T_EVENT(OnDrawTab);
  RK4T_EVENT(OnGetImageIndex);
};

class TPageControl;

class TTabSheet : public TWinControl {
  RK4T_CLASS(TTabSheet, TWinControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* GetPageControl() const { return FPageControl; }
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  int GetPageIndex() const;
  // A page index past the last page raises EListError.
  void SetPageIndex(int Value);
  // The index of the sheet's tab in the strip, -1 when its tab is hidden.
  int TabIndex() const;
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool GetHighlighted() const { return FHighlighted; }
  void SetHighlighted(bool Value);
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

  void ReadState(TReader* Reader) override;
  bool IsBoundsStored() const { return false; }

  RK4T_PROPERTY(Left).Stored(false);
  RK4T_PROPERTY(Top).Stored(false);
  RK4T_PROPERTY(Width).Stored(false);
  RK4T_PROPERTY(Height).Stored(false);
  RK4T_PROPERTY(Visible).Stored(false);
  RK4T_PROPERTY(Highlighted).Default(false);
  RK4T_PROPERTY(ImageIndex).Default(0);
  RK4T_PROPERTY(PageIndex).Stored(false);
  RK4T_PROPERTY(TabVisible).Default(true);
  RK4T_EVENT(OnShow);
  RK4T_EVENT(OnHide);

 protected:
  friend class TPageControl;
  void Dispatch(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;

 private:
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
  bool FTabShowing = false;
  int FImageIndex = 0;
  bool FHighlighted = false;
};

class TPageControl : public TCustomTabControl {
  RK4T_CLASS(TPageControl, TCustomTabControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  int PageCount() const { return int(FPages.size()); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* GetActivePage() const { return FActivePage; }
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Page);
  int GetActivePageIndex() const;
  void SetActivePageIndex(int Value);
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible);
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, int Order) override;

  RK4T_PROPERTY(ActivePage);
  RK4T_PROPERTY(HotTrack).Default(false);
  RK4T_PROPERTY(Images);
  RK4T_PROPERTY(MultiLine).Default(false);
  RK4T_PROPERTY(OwnerDraw).Default(false);
  RK4T_PROPERTY(RaggedRight).Default(false);
  RK4T_PROPERTY(ScrollOpposite).Default(false);
  RK4T_PROPERTY(Style).Default(tsTabs);
  RK4T_PROPERTY(TabHeight).Default(short(0));
  RK4T_PROPERTY(TabPosition).Default(tpTop);
  RK4T_PROPERTY(TabWidth).Default(short(0));
  RK4T_PROPERTY(TabStop).Default(true);
  RK4T_EVENT(OnChange);
  RK4T_EVENT(OnChanging);
  RK4T_EVENT(OnDrawTab);
  RK4T_EVENT(OnGetImageIndex);

 protected:
  friend class TTabSheet;
  void Change() override;
  int GetImageIndex(int TabIndex) override;
  void ShowControl(TControl* AControl) override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual void UpdateActivePage();
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void UpdateTab(TTabSheet* Page);
  void UpdateTabShowing(TTabSheet* Page);
  void ChangeActivePage(TTabSheet* Page);

 private:
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};

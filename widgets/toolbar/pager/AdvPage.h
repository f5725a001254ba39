#pragma once
// A page of the ribbon-like pager, with what its tab shows; the pager's caption settings; and the
// small arrow button that scrolls the pager's tabs (and a page's toolbars).
//
// Rules a user can check:
// - A page carries its tab: Caption (or the wide caption when Caption is empty), ImageIndex (-1),
//   TabHint, TabVisible and TabEnabled (both true). A change of caption or image re-measures the
//   pager's tabs; hiding or showing the tab re-fits them and returns them to their first view.
// - A page belongs to at most one pager; giving it to another takes it from the first. A freed page
//   leaves its pager's list. PageIndex is its place in the pager (-1 without one); setting it
//   outside the pages does nothing.
// - The tab's width is its current content width plus the pager's current margins (those of grouped
//   tabs when a tab group spans it); the bare content width without a pager.
// - Tab glow: a hover fade moves the hover amount by the step (+-20) on each tick of the pager's glow
//   interval; a fade-in that reaches 100 while the mouse has left the tab turns into a fade-out and
//   the tab is no longer hot; a fade-in with the mouse still on the tab holds at 120 and keeps
//   watching. A selection fade runs the selection amount from 0 to 100 and stops without a repaint.
// - Toolbars: a page lists its toolbars in placement order (by Left when loaded, then as added,
//   inserted and moved) and places the visible ones from x 3, 3 px apart, at top 3 and the page's
//   height - 6 high, unless AutoPosition is off.
// - Fitting: when the page narrows, its toolbars give up width one step at a time (the smallest
//   saving first, label steps before glyph steps), and when no button can step any more the
//   rightmost toolbar collapses into its compact button. When the page widens the leftmost compact
//   toolbar comes back first, once the free width covers it + 4, then the largest gain that fits.
//   Fitting ends when the toolbars fit, nothing can change any more, or a pass frees nothing; then a
//   page still too narrow scrolls.
// - Scrolling starts only when every toolbar is compact and they still do not fit: two 12 px arrow
//   buttons at the page's ends move the view a page of toolbars at a time, in 5 px passes, until the
//   next toolbar's left edge is at 3 (or the last one's right edge at Width - 3). A size change
//   returns the view to the first toolbar.
// - TAdvPageCaption: Caption "", Visible true, Height 27, Indent 100, MinWidth 100; each setter
//   notifies only on a change; Assign copies Caption and Height silently and Visible, Indent and
//   MinWidth through their setters.
// - TAdvPageScrollButton: 23 x 22 at creation; pressed by the left button only, clicks on the release
//   of any button while enabled; drawn as a Vista button with the state's colours and a small arrow
//   in BlendColor(black, border, 50 %).
#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/GlowButtonAppearance.h"
#include "widgets/drawing/AdvHintInfo.h"
#include "widgets/toolbar/pager/TabSettings.h"
#include "widgets/toolbar/styling/VistaButton.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

class TAdvToolBarPager;


class TAdvPageCaption : public TPersistent {
  RK4T_CLASS(TAdvPageCaption, TPersistent)
 public:
  TAdvPageCaption() = default;
  void Assign(const TPersistent* Source) override;

  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  WideString GetWideCaption() const { return FWideCaption; }
  void SetWideCaption(const WideString& Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  int GetIndent() const { return FIndent; }
  void SetIndent(int Value);
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value);
  // Kept by the pager: room its caption buttons take at the right.
  int GetRightIndent() const { return FRightIndent; }
  void SetRightIndent(int Value) { FRightIndent = Value; }

  TNotifyEvent OnChange;
  void Changed() {
    if (OnChange) OnChange(this);
  }

  RK4T_PROPERTY(Caption).Default("");
  RK4T_PROPERTY(Visible).Default(true);
  RK4T_PROPERTY(Height).Default(27);
  RK4T_PROPERTY(Indent).Default(100);
  RK4T_PROPERTY(MinWidth).Default(100);

 private:
  AnsiString FCaption;
  WideString FWideCaption;
  bool FVisible = true;
  int FHeight = 27, FIndent = 100, FMinWidth = 100, FRightIndent = 0;
};

class TAdvPageScrollButton : public TCustomControl {
  RK4T_CLASS(TAdvPageScrollButton, TCustomControl)
 public:
  using TScrollArrow = advtoolbar::TScrollArrow;
  using TButtonPosition = advglowbutton::TButtonPosition;
  explicit TAdvPageScrollButton(TComponent* AOwner);
  ~TAdvPageScrollButton() override;

  TGlowButtonAppearance* GetAppearance() const { return FAppearance.get(); }
  void SetAppearance(TGlowButtonAppearance* Value) { FAppearance->Assign(Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  TButtonPosition GetButtonPosition() const { return FButtonPosition; }
  void SetButtonPosition(TButtonPosition Value) { FButtonPosition = Value; }
  TScrollArrow GetScrollArrow() const { return FScrollArrow; }
  void SetScrollArrow(TScrollArrow Value);
  bool Hot() const { return FHot; }
  bool IsDown() const { return FDown; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  std::unique_ptr<TGlowButtonAppearance> FAppearance;
  bool FTransparent = false;
  TButtonPosition FButtonPosition = advglowbutton::bpStandalone;
  TScrollArrow FScrollArrow = advtoolbar::saLeft;
  bool FHot = false, FDown = false;
};

class TAdvToolBar;

class TAdvPage : public TCustomControl, public IAdvToolBarHost {
  RK4T_CLASS(TAdvPage, TCustomControl)
 public:
  using TShortCutHintPos = advglowbutton::TShortCutHintPos;
  explicit TAdvPage(TComponent* AOwner);
  ~TAdvPage() override;
  advtoolbar::TToolBarHostKind ToolBarHostKind() const override { return advtoolbar::TToolBarHostKind::Page; }
  TCustomAdvToolBarStyler* HostStyler() const override;
  TGroupAppearance* HostGroupAppearance() const override;
  TGDIPPicture* HostOptionPicture(bool Enabled) const override;

  // ---- the pager -----------------------------------------------------------------------------------
  TAdvToolBarPager* GetAdvToolBarPager() const { return FAdvToolBarPager; }
  void SetAdvToolBarPager(TAdvToolBarPager* Value);
  // Only the pager sets and clears its reference directly.
  void SetPagerReference(TAdvToolBarPager* Value) { FAdvToolBarPager = Value; }
  int GetPageIndex() const;
  void SetPageIndex(int Value);

  // ---- the tab ---------------------------------------------------------------------------------------
  void SetText(const AnsiString& Value) override;
  WideString GetWideCaption() const { return FWideCaption; }
  void SetWideCaption(const WideString& Value);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  AnsiString GetTabHint() const { return FTabHint; }
  void SetTabHint(const AnsiString& Value) { FTabHint = Value; }
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool GetTabEnabled() const { return FTabEnabled; }
  void SetTabEnabled(bool Value);
  bool GetAutoPosition() const { return FAutoPosition; }
  void SetAutoPosition(bool Value);
  AnsiString GetShortCutHint() const { return FShortCutHint; }
  void SetShortCutHint(const AnsiString& Value) { FShortCutHint = Value; }
  TShortCutHintPos GetShortCutHintPos() const { return FShortCutHintPos; }
  void SetShortCutHintPos(TShortCutHintPos Value) { FShortCutHintPos = Value; }
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }

  // Tab geometry, kept for the pager.
  int TabLeft() const { return FTabLeft; }
  void SetTabLeft(int Value) { FTabLeft = Value; }
  int TabContentWidth() const { return FTabContentWidth; }
  void SetTabContentWidth(int Value) { FTabContentWidth = Value; }
  int TabFullWidth() const { return FTabFullWidth; }
  void SetTabFullWidth(int Value) { FTabFullWidth = Value; }
  int GetTabWidth() const;
  bool IsGroupTab() const;

  // Tab glow, started by the pager. Phase 0 hover fade, 1 selection fade, 2 idle.
  bool GlowRunning() const { return FGlowTimer && FGlowTimer->GetEnabled(); }
  // Starts (or steers) a fade with Step +20 or -20 on the pager's glow interval.
  void StartGlow(int Step, int Phase);
  void StopGlow();
  int GlowStep() const { return FGlowStep; }
  int GlowPhase() const { return FGlowPhase; }
  int HoverAmount() const { return FHoverAmount; }
  int SelectionAmount() const { return FSelectionAmount; }
  void TimerProc(TObject* Sender);

  // ---- the page's toolbars ------------------------------------------------------------------------
  // A new toolbar on the page: 120 x 26, "Untitled" captioned at the bottom, centred, following the
  // pager's styler.
  TAdvToolBar* CreateAdvToolBar();
  // -1 (and nothing) when already listed.
  int AddAdvToolBar(TAdvToolBar* ToolBar);
  void InsertAdvToolBar(int Index, TAdvToolBar* ToolBar);
  void RemoveAdvToolBar(TAdvToolBar* ToolBar);
  void MoveAdvToolBar(int CurIndex, int NewIndex);
  TAdvToolBar* GetAdvToolBars(int Index) const;
  int IndexOfAdvToolBar(TAdvToolBar* ToolBar) const;
  int GetAdvToolBarCount() const;
  int VisibleToolBarCount() const;
  TAdvToolBar* GetFirstToolBar(bool VisibleOnly) const;
  int RealIndexToVisIndex(int Index) const;
  int VisIndexToRealIndex(int VisIndex) const;
  void InvalidateAllAdvToolBars();
  int LastWidth() const { return FLastWidth; }

  // ---- fitting ---------------------------------------------------------------------------------------
  void UpdateAdvToolBarsPosition();
  void UpdateAllToolBars();
  void IncreaseToolBarSize();
  void DecreaseToolBarSize();
  // Page width - right edge of the last toolbar in Left order - 2.
  int FreeWidth() const;

  // ---- scrolling -------------------------------------------------------------------------------------
  int ScrollToolBars(int Steps);
  void ChangeLeftATBIndexTo(int Index);
  int ScrollPageATBVisibleCount(int Index, bool Forward) const;
  void UpdateScroller();
  void InitializeScroller();
  void InvalidateScrollBtns();
  void ScrollInView(int Index);
  void OnScrollLeftClick(TObject*) { ScrollToolBars(-1); }
  void OnScrollRightClick(TObject*) { ScrollToolBars(1); }
  bool ALLATBSmallestVariant() const;
  int LeftToolBarIndex() const { return FLeftToolBarIndex; }
  TATBTabScroller* Scroller() const { return FScroller.get(); }
  TAdvPageScrollButton* ScrollLeftButton() const { return FScrollLeftButton; }
  TAdvPageScrollButton* ScrollRightButton() const { return FScrollRightButton; }

  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // ---- the tab's key tip ----------------------------------------------------------------------------
  // Shown around the tab by ShortCutHintPos in a key-tip window of the pager, only for an enabled,
  // visible tab on a pager; hidden, the window goes back to the pager.
  void ShowShortCutHint();
  void HideShortCutHint();
  TShortCutHintWindow* ShortCutHintWindow() const { return FShortCutHintWindow; }

  // ---- key tips of the page's toolbars ----------------------------------------------------------
  // The page's visible toolbars (at design time all) ordered by Left, each once; nothing for no list.
  void GetSequencialToolBarList(TDbgList* List) const;
  bool ToolBarKeyTipsShown() const { return FToolBarKeyTipsShown; }
  // The key-tip letters typed since the toolbars' key tips appeared.
  AnsiString KeyTipText() const { return FKeyTipText; }
  void SetKeyTipText(const AnsiString& Value) { FKeyTipText = Value; }
  // The page takes the mouse and every visible, enabled toolbar shows its buttons' key tips.
  void ShowShortCutHintOfAllToolBars();
  void HideShortCutHintOfAllToolBars();
  // Presses the button whose key tip is Text; when no tip even begins with it, the tips go and the
  // platform beeps.
  bool HasShortCut(const AnsiString& Text);

  RK4T_PROPERTY(AutoPosition).Default(true);
  RK4T_PROPERTY(ImageIndex).Default(-1);
  RK4T_PROPERTY(TabHint).Default("");
  RK4T_PROPERTY(TabVisible).Default(true);
  RK4T_PROPERTY(TabEnabled).Default(true);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(PageIndex).Stored(false);
  RK4T_PROPERTY(ShortCutHint).Default("");
  RK4T_PROPERTY(ShortCutHintPos).Default(advglowbutton::shpTop);

 protected:
  void ReadState(TReader* Reader) override;
  void Loaded() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void Dispatch(TMessage& Message) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  // A toolbar the fitting may step: shown (or designing), not compact, loaded.
  bool Steppable(TAdvToolBar* Bar) const;
  // One pass of each fitting; false when the pass changed nothing and fitting must stop.
  bool DecreasePass();
  bool IncreasePass();
  bool UpdateAllPass();
  // The step the shrinking takes: on equal states the smallest saving (Need < 0), or any saving while
  // the best so far does not cover Need; a label step before a glyph step; scanned from the right.
  struct TStep {
    TAdvToolBar* Bar = nullptr;
    int Gain = 0;
    advglowbutton::TButtonSizeState State = advglowbutton::bsLarge;
  };
  TStep BestSmallerStep(const TDbgList& L, int Need) const;
  // The step the growing takes: the largest gain on equal states, a label step before a large one;
  // with Below above 0 only gains below it.
  TStep BestLargerStep(const TDbgList& L, bool FromLeft, int Below) const;
  // The rightmost toolbar that may still step goes compact; false when none did or nothing freed.
  bool CompactRightmost(const TDbgList& L, int Free, bool MarkClone);
  // Lets the leftmost compact toolbar out when F covers it; Handled tells whether there was one.
  bool LeaveCompactFirst(const TDbgList& L, int F, bool& Handled);
  TAdvPageScrollButton* MakeScrollButton(bool Left);
  void ShowScrollButton(bool Left, bool Show);
  std::unique_ptr<TDbgList> FToolBars;
  std::unique_ptr<TATBTabScroller> FScroller;
  TAdvPageScrollButton* FScrollLeftButton = nullptr;   // owned as a component
  TAdvPageScrollButton* FScrollRightButton = nullptr;  // owned as a component
  int FLeftToolBarIndex = 0;
  int FLastWidth = 0;
  bool FPlacingToolBars = false;
  bool FParentChanging = false;
  bool FToolBarKeyTipsShown = false;
  TShortCutHintWindow* FShortCutHintWindow = nullptr;  // the pager's
  AnsiString FKeyTipText;
  TAdvToolBarPager* FAdvToolBarPager = nullptr;
  WideString FWideCaption;
  int FImageIndex = -1;
  AnsiString FTabHint;
  bool FTabVisible = true, FTabEnabled = true, FAutoPosition = true;
  AnsiString FShortCutHint;
  TShortCutHintPos FShortCutHintPos = advglowbutton::shpTop;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  int FTabLeft = 0, FTabContentWidth = 0, FTabFullWidth = 0;
  std::unique_ptr<TTimer> FGlowTimer;
  int FGlowStep = 0, FGlowPhase = 2, FHoverAmount = 0, FSelectionAmount = 0;
};

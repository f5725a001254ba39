/*
 * Keeps an ordered list of pages, shows one of them at a time, and turns the mouse over the
 * caption and tab band into page changes, glows, tab scrolling or a move of the parent form. The
 * active, hot, pressed and hinted tabs are held as positions in that list, so code that reorders
 * or shortens it has to bring them along. Rectangles are worked out afresh from the client area,
 * the caption and the tab settings, but a tab's left edge and width are stored in its page and
 * must be current before a hit test. Page changes go through ChangeActivePage, where OnChanging
 * can refuse them. Colours come from FCurrentStyler, which is swapped when a styler is assigned or
 * goes away.
 */
#include "widgets/toolbar/pager/AdvToolBarPager.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Hints.h"
#include "platform/forms/MenuEngine.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

using namespace advtoolbar;

namespace {
// Stands for "no such rectangle". Only all four sides at -1 count, so a zero-width rectangle is
// not empty in this sense, and callers test for it before using the sides.
const TRect kEmpty(-1, -1, -1, -1);
bool IsEmptyRect(const TRect& R) { return R.left == -1 && R.top == -1 && R.right == -1 && R.bottom == -1; }
}  // namespace

TAdvToolBarPager::TAdvToolBarPager(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Exclude(csOpaque);
  SetControlStyle(style);
  TControl::SetAlign(alTop);
  FInternalStyler = new TCustomAdvToolBarStyler(this);
  FInternalStyler->SetName("InternalStyler");
  FInternalStyler->SetSubComponent(true);
  FInternalStyler->AddControl(this);
  // FCurrentStyler must point at something from here on, because the appearance lookups use it
  // without a null check.
  FCurrentStyler = FInternalStyler;
  FPages = std::make_unique<TDbgList>();
  FTabScroller = std::make_unique<TATBTabScroller>();
  FOptionPicture = std::make_unique<TGDIPPicture>();
  FOptionDisabledPicture = std::make_unique<TGDIPPicture>();
  FOptionPicture->OnChange = [this](TObject* s) { OnOptionPictureChanged(s); };
  FOptionDisabledPicture->OnChange = [this](TObject* s) { OnOptionPictureChanged(s); };
  FTabSettings = std::make_unique<TATBTabSettings>();
  FTabSettings->OnChange = [this](TObject* s) { OnTabSettingsChanged(s); };
  FTabSpacing = FTabSettings->GetSpacing();
  FTabLeftMargin = FGroupLeftMargin = FTabSettings->GetLeftMargin();
  FTabRightMargin = FGroupRightMargin = FTabSettings->GetRightMargin();
  FCaption = std::make_unique<TAdvPageCaption>();
  FCaption->OnChange = [this](TObject* s) { OnCaptionChanged(s); };
  SetShowHint(false);
  // This is the height before the 140 set below. It does not matter for collapsing, since
  // SetExpanded stores the real height each time it collapses the pager.
  FExpandedHeight = Height();
  FTabGroups = std::make_unique<TTabGroups>(this);
  FTabGroups->OnChange = [this](TObject* s) { OnTabGroupsChanged(s); };
  SetDoubleBuffered(true);
  SetHeight(140);
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  SetTabStop(false);
  // The look a new pager shows until a styler is assigned; never registered with.
  auto* office = new TAdvToolBarOfficeStyler(this);
  office->SetToolBarStyle(bsOffice2007Luna);
  FOfficeStyler = office;
  // FToolBarStyler stays null here, which is how UpdateMe knows that no styler has been assigned
  // and leaves the caption and MDI buttons' appearance alone.
  FCurrentStyler = office;
}

TAdvToolBarPager::~TAdvToolBarPager() {
  // The timer goes first, so that no tick can reach a pager that is half taken down.
  FScrollTimer.reset();
  // The form's window forgets the pager before it goes.
  ReleaseForm();
  if (MDIHookedPager() == this) RemoveMDIHook();
  // The pages hand their key-tip windows back; any other listed window goes here.
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) GetAdvPages(i)->HideShortCutHint();
  for (TShortCutHintWindow* w : FKeyTipWindows) delete w;
  FKeyTipWindows.clear();
  // An assigned styler belongs to someone else and may live on, so it only drops its registration
  // of this pager. The two stylers created in the constructor are deleted just below.
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  FInternalStyler->RemoveControl(this);
  delete FInternalStyler;
  delete FOfficeStyler;
  FInternalStyler = FOfficeStyler = FToolBarStyler = FCurrentStyler = nullptr;
  // The pages belong to their owners: they only forget the pager.
  for (int i = 0; i < FPages->Count(); ++i) {
    // The glow is stopped while the page still has its pager; after the next line it has none.
    Page(i)->StopGlow();
    Page(i)->SetPagerReference(nullptr);
  }
  FPages->Clear();
}

AnsiString TAdvToolBarPager::GetVersion() const {
  DWORD v = GetVersionNr();
  return AnsiString(std::to_string(v >> 24 & 0xFF) + "." + std::to_string(v >> 16 & 0xFF) + "." +
                    std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v & 0xFF));
}

// The leading :: picks the global function; without it the method would call itself. Nothing is
// stored in this pager.
void TAdvToolBarPager::SetGlowSpeed(int Value) { ::SetGlowSpeed(Value); }

// ---- pages -----------------------------------------------------------------------------------------

int TAdvToolBarPager::AddAdvPage(TAdvPage* Page) {
  // Adding a page that is already listed keeps its place and returns that index, but the steps
  // below still run for it.
  int index = FPages->IndexOf(Page);
  if (index < 0) index = FPages->Add(Page);
  if (Page->Parent() != this) Page->SetParent(this);
  Page->SetPagerReference(this);
  // Must come after the page is in the list, since SetPagePosition ignores pages it cannot find
  // there.
  SetPagePosition(Page);
  // An added page does not become the active one by itself: it stays hidden until something
  // selects it.
  if (Page != GetActivePage()) Page->SetVisible(false);
  InvalidateTab(-1);
  if (TAdvPage* active = GetActivePage()) active->BringToFront();
  InitializeTabsSize();
  UpdateTabPosition();
  InitializeScroller();
  return index;
}

int TAdvToolBarPager::AddAdvPage(const AnsiString& Caption) {
  auto* page = new TAdvPage(this);
  page->SetText(Caption);
  return AddAdvPage(page);
}

void TAdvToolBarPager::RemoveAdvPage(TAdvPage* Page) {
  const int i = FPages->IndexOf(Page);
  if (i < 0) return;
  // The index the shown page will have once the list closes up. With A, B, C and B active,
  // removing A gives 0. Removing B itself leaves 1: SelectNextPage moves on to C at 2, and after
  // the deletion C stands at 1.
  int next = FActivePageIndex;
  if (i < FActivePageIndex) --next;
  if (i == FActivePageIndex) SelectNextPage(true);
  TAdvPage* shown = GetActivePage();
  // SelectNextPage may have found no other page to show, or been refused. The page being removed
  // must not be remembered as the shown one.
  if (shown == Page) shown = nullptr;
  FPages->Delete(i);
  Page->StopGlow();
  Page->SetPagerReference(nullptr);
  // Runs after the deletion, so it is checked against the shortened list. With A, B, C and C
  // active, removing C selects A, then fails here because index 2 no longer exists, and the
  // fallback below finds A at 0.
  const bool changed = ChangeActivePage(next);
  InvalidateTab(-1);
  // The index taken before the removal may now name another page or none (when nothing else could
  // be selected, or OnChanging refused): it follows the page that is shown.
  if (!changed) FActivePageIndex = shown ? IndexOfPage(shown) : -1;
  if (FHotTabIndex >= GetAdvToolBarPageCount()) FHotTabIndex = -1;
  if (FDownTabIndex >= GetAdvToolBarPageCount()) FDownTabIndex = -1;
}

void TAdvToolBarPager::MoveAdvPage(int CurIndex, int NewIndex) {
  if (!ValidIndex(CurIndex) || !ValidIndex(NewIndex)) return;
  TAdvPage* active = GetActivePage();
  FPages->Move(CurIndex, NewIndex);
  if (active) {
    // The active index still names the old place: the remembered page is selected at its new one.
    SetActivePage(active);
    // Reached when OnChanging refuses what is only a renumbering. With A, B, C and A active,
    // moving 0 to 2 gives B, C, A; the index is then set to 2 directly, so that it does not go on
    // naming B.
    if (GetActivePage() != active) FActivePageIndex = IndexOfPage(active);
  }
  UpdateTabScroller();
  UpdateTabPosition();
}

TAdvPage* TAdvToolBarPager::GetAdvPages(int Index) const { return static_cast<TAdvPage*>(FPages->GetItemsEx(Index)); }

void TAdvToolBarPager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  // Pages are handed out first and in list order, whoever owns them, so that streaming keeps the
  // tab order. The second loop skips them, or they would be handed out twice, and passes on other
  // controls only if Root owns them.
  for (int i = 0; i < FPages->Count(); ++i) Proc(Page(i));
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root && FPages->IndexOf(c) < 0) Proc(c);
  }
}

// ---- the active page -------------------------------------------------------------------------------

TAdvPage* TAdvToolBarPager::GetActivePage() const {
  return ValidIndex(FActivePageIndex) ? Page(FActivePageIndex) : nullptr;
}

bool TAdvToolBarPager::ChangeActivePage(int Index) {
  // Choosing the current page again is not a change: no event fires and the result is false.
  // Whether the tab is visible or enabled is not looked at here; that is left to the callers.
  if (!ValidIndex(Index) || Index == FActivePageIndex) return false;
  bool allow = true;
  // The handler runs before anything is touched, so a refusal leaves both the index and the
  // visible page as they were.
  if (OnChanging) OnChanging(this, FActivePageIndex, Index, allow);
  if (!allow) return false;
  if (ValidIndex(FActivePageIndex)) Page(FActivePageIndex)->SetVisible(false);
  FActivePageIndex = Index;
  Page(Index)->SetVisible(true);
  Page(Index)->BringToFront();
  // Fires last, when the index and the pages' visibility already agree.
  if (OnChange) OnChange(this);
  return true;
}

void TAdvToolBarPager::SetActivePageIndex(int Index) {
  ChangeActivePage(Index);
  // Asking for Handle creates the window when there is none yet, which needs a parent. With
  // neither, the new index is kept and the repaint is skipped.
  if (!HandleAllocated() && !Parent()) return;
  const TRect r = GetTabsArea();
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvToolBarPager::SetActivePage(TAdvPage* Page) {
  // A page that is not in the list, or null, is ignored; there is no way to deselect through this
  // call.
  const int i = IndexOfPage(Page);
  if (i >= 0) SetActivePageIndex(i);
}

void TAdvToolBarPager::SelectNextPage(bool GoForward) {
  if (!ValidIndex(FActivePageIndex)) return;
  const int n = GetAdvToolBarPageCount();
  int i = FActivePageIndex;
  // n - 1 steps with wrap-around reach each other page once: with 3 pages and index 2 active,
  // going forward tries 0 and then 1. The first visible and enabled tab ends the search, even if
  // OnChanging then refuses it.
  for (int k = 0; k < n - 1; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    if (i != FActivePageIndex && Page(i)->GetTabVisible() && Page(i)->GetTabEnabled()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

TAdvPage* TAdvToolBarPager::FindNextPage(TAdvPage* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int n = GetAdvToolBarPageCount();
  // From -1 the first step forward lands on 0 and the first step back on n - 1. Unlike
  // SelectNextPage this only looks: it selects nothing and does not ask whether the tab is
  // enabled.
  int i = IndexOfPage(CurPage);  // -1 for none
  for (int k = 0; k < n - 1; ++k) {
    if (GoForward) i = i + 1 >= n ? 0 : i + 1;
    else i = i - 1 < 0 ? n - 1 : i - 1;
    if (!CheckTabVisible || Page(i)->GetTabVisible()) return Page(i);
  }
  return nullptr;
}

bool TAdvToolBarPager::CanShowTab(int Index) const { return ValidIndex(Index) && Page(Index)->GetTabVisible(); }

int TAdvToolBarPager::GetFirstVisibleTabIndex() const {
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i)
    if (Page(i)->GetTabVisible()) return i;
  // -1 means that no tab is visible, which includes a pager without pages.
  return -1;
}

int TAdvToolBarPager::GetLastVisibleTabIndex() const {
  for (int i = GetAdvToolBarPageCount() - 1; i >= 0; --i)
    if (Page(i)->GetTabVisible()) return i;
  return -1;
}

int TAdvToolBarPager::VisibleTabCount(int From, int To) const {
  // Both ends are included. A range that leaves the list is not clipped but counts as 0: with 4
  // pages, 1 to 4 gives 0 while 1 to 3 counts up to three tabs.
  if (From < 0 || To < From || To >= GetAdvToolBarPageCount()) return 0;
  int n = 0;
  for (int i = From; i <= To; ++i) n += Page(i)->GetTabVisible() ? 1 : 0;
  return n;
}

// ---- layout ----------------------------------------------------------------------------------------

void TAdvToolBarPager::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // The inherited step may have placed the page by its own rules, so the page rectangle is set
  // again after it.
  if (auto* page = dynamic_cast<TAdvPage*>(AControl)) SetPagePosition(page);
}

void TAdvToolBarPager::WMSize() {
  SetAllPagesPosition();
  UpdateTabSizes();
  InitializeScroller();
  UpdateCaptionButtons(false);
  UpdateMDIButtons(false);
  // The order matters: the bar's width decides which of its controls fit, and only then can the
  // ones that stay be placed side by side.
  if (FQAT) {
    FQAT->UpdateSize();
    FQAT->UpdateControlsVisiblity();
    FQAT->UpdateControlsPos(false);
  }
}

void TAdvToolBarPager::SetAllPagesPosition() {
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) SetPagePosition(Page(i));
}

void TAdvToolBarPager::SetPagePosition(TAdvPage* Page) {
  if (!Page || IndexOfPage(Page) < 0 || !Horizontal()) return;
  const TRect r = GetAdvPageRect();
  Page->SetLeft(r.left);
  Page->SetTop(r.top);
  Page->SetWidth(r.Width());
  Page->SetHeight(r.Height());
}

void TAdvToolBarPager::SetAlign(TDockAlign Value) {
  FAlign = Value;
  // Indexed by Value, so the entries must stand in the order of TDockAlign.
  static const TAlign map[] = {alLeft, alTop, alRight, alBottom};
  TControl::SetAlign(map[Value]);
}

// ---- geometry --------------------------------------------------------------------------------------

int TAdvToolBarPager::BelowCaption() const {
  const TRect c = GetClientRect();
  return FCaption->GetVisible() ? c.top + FCaption->GetHeight() : c.top;
}

TRect TAdvToolBarPager::GetCaptionRect() const {
  // With the caption hidden the top is -1 rather than the client's top; code that needs the line
  // under the caption uses BelowCaption instead.
  if (!FCaption->GetVisible()) return kEmpty;
  TRect r = GetClientRect();
  r.bottom = r.top + FCaption->GetHeight();
  return r;
}

TRect TAdvToolBarPager::GetTabsArea() const {
  // The whole band across the client width, used for repainting and as the first mouse test.
  // GetTabsRect is the narrower part that holds the tabs and lies 4 px lower.
  TRect r = GetClientRect();
  if (!Horizontal()) return r;
  r.top = BelowCaption();
  r.bottom = r.top + FTabSettings->GetHeight();
  return r;
}

TRect TAdvToolBarPager::GetTabsRect() const {
  TRect r = GetClientRect();
  if (!Horizontal()) return r;
  const TRect c = r;
  r.top = BelowCaption() + 4;
  r.bottom = r.top + FTabSettings->GetHeight();
  r.left = c.left + FTabSettings->GetStartMargin() + FPageLeftMargin + 4;
  r.right = c.right - FTabSettings->GetEndMargin() - FPageRightMargin - 4;
  // The reserve is 59 px. With a client width of 800 and margins of 0 the right edge is 796; with
  // the MDI buttons it is 737, and with the scroller as well 705.
  if (FAutoMDIButtons && !Designing()) r.right -= (16 + 2) * 3 + 5;  // room for the MDI buttons
  if (FTabScroller->Visible()) r.right -= 32;
  return r;
}

TRect TAdvToolBarPager::GetAdvPageRect() const {
  TRect r = GetClientRect();
  if (!Horizontal()) return r;
  const TRect c = r;
  // This top edge also serves as the height of the collapsed pager in SetExpanded. With a 30 px
  // caption and 26 px tabs it is 56.
  r.top = BelowCaption() + FTabSettings->GetHeight();
  r.left = c.left + 4 + FPageLeftMargin;
  r.right = c.right - 4 - FPageRightMargin;
  r.bottom = c.bottom - 5;
  if (GetShowQATBelow()) r.bottom -= GetQATHeight();
  return r;
}

TRect TAdvToolBarPager::GetTabRect(int Index) const {
  if (!ValidIndex(Index) || !Page(Index)->GetTabVisible()) return kEmpty;
  const TRect s = GetTabsRect();
  TAdvPage* p = Page(Index);
  // Not clipped to the strip: a scrolled tab can begin left of it or end right of it.
  // GetTabVisibleRect gives the part that shows.
  return TRect(p->TabLeft(), s.top, p->TabLeft() + p->GetTabWidth(), s.bottom);
}

TRect TAdvToolBarPager::GetTabVisibleRect(int Index) const {
  TRect t = GetTabRect(Index);
  const TRect s = GetTabsRect();
  // Covers both kEmpty and a tab scrolled wholly past the client's left edge. For a strip from 8
  // to 200, a tab at 180 to 240 becomes 180 to 200, and one at 210 to 260 comes back as kEmpty.
  if (t.left <= -1 && t.right <= -1) return kEmpty;
  if (t.left < s.left && t.right < s.left) return kEmpty;
  if (t.left > s.right && t.right > s.right) return kEmpty;
  t.left = std::max(t.left, s.left);
  t.right = std::min(t.right, s.right);
  return t;
}

int TAdvToolBarPager::PTOnTab(int X, int Y) const {
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
    const TRect t = GetTabRect(i);
    // Left and top belong to the tab, right and bottom do not, so two tabs that touch never both
    // claim a point.
    if (!IsEmptyRect(t) && X >= t.left && X < t.right && Y >= t.top && Y < t.bottom) return i;
  }
  return -1;
}

TRect TAdvToolBarPager::GetTabScrollerRect() const {
  if (!FTabScroller->Visible()) return kEmpty;
  TRect r = GetTabsRect();
  const int right = r.right;
  // GetTabsRect has already given up 32 px for the scroller, which stands 2 px to the right of
  // what is left. With the strip ending at 764 it runs from 766 to 798.
  r.left = right + 2;
  r.right = right + 34;
  return r;
}

TRect TAdvToolBarPager::GetTabScrollerLeftRect() const {
  TRect r = GetTabScrollerRect();
  if (IsEmptyRect(r)) return r;
  // Leaves 1 px between the halves: 766 to 798 splits into 766 to 781 and 782 to 798.
  r.right = r.left + r.Width() / 2 - 1;
  return r;
}

TRect TAdvToolBarPager::GetTabScrollerRightRect() const {
  TRect r = GetTabScrollerRect();
  if (IsEmptyRect(r)) return r;
  r.left = r.left + r.Width() / 2;
  return r;
}

bool TAdvToolBarPager::PtOnTabScrollLeftBtn(int X, int Y) const {
  const TRect r = GetTabScrollerLeftRect();
  return !IsEmptyRect(r) && X >= r.left && X < r.right && Y >= r.top && Y < r.bottom;
}

bool TAdvToolBarPager::PtOnTabScrollRightBtn(int X, int Y) const {
  const TRect r = GetTabScrollerRightRect();
  return !IsEmptyRect(r) && X >= r.left && X < r.right && Y >= r.top && Y < r.bottom;
}

void TAdvToolBarPager::InvalidateTab(int Index) {
  if (!HandleAllocated()) return;
  // -1, or a tab without a rectangle, repaints the whole band. Callers use -1 when more than one
  // tab may look different.
  const TRect r = ValidIndex(Index) && !IsEmptyRect(GetTabRect(Index)) ? GetTabRect(Index) : GetTabsArea();
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvToolBarPager::InvalidateActivePageAttachement() {
  TAdvPage* p = GetActivePage();
  if (!p || !HandleAllocated()) return;
  // The top 3 px of the page, in the pager's own coordinates, where the active tab meets it.
  const TRect r(p->Left(), p->Top(), p->Left() + p->Width(), p->Top() + 3);
  InvalidateRect(Handle(), &r, TRUE);
}

// ---- mouse -----------------------------------------------------------------------------------------

void TAdvToolBarPager::FadeTab(int Index, bool In, int Phase) {
  if (!ValidIndex(Index)) return;
  // The sign of the step gives the direction of the glow. Phase 0 comes from hovering and phase 1
  // from pressing a tab.
  Page(Index)->StartGlow(In ? 20 : -20, Phase);
}

void TAdvToolBarPager::ClearDownTab() {
  if (FDownTabIndex < 0) return;
  FDownTabIndex = -1;
  InvalidateTab(-1);
}

void TAdvToolBarPager::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (Designing()) return;
  // The index may date from before pages were taken away; it is dropped before it can be used to
  // reach a page.
  if (FHotTabIndex >= GetAdvToolBarPageCount()) FHotTabIndex = -1;
  const TRect area = GetTabsArea();
  if (X < area.left || X >= area.right || Y < area.top || Y >= area.bottom) return;
  const int i = PTOnTab(X, Y);
  if (i >= 0 && i != FHotTabIndex) {
    ClearDownTab();
    if (FHotTabIndex >= 0) {
      OnExitTab(FHotTabIndex);
      FadeTab(FHotTabIndex, false, 0);
      FHotTabIndex = -1;
      InvalidateTab(-1);
    }
    OnEnterTab(i);
    // A disabled tab gets OnEnterTab but never becomes hot, so it does not glow.
    if (Page(i)->GetTabEnabled()) {
      FHotTabIndex = i;
      FadeTab(i, true, 0);
      Invalidate();
    }
    // The hint on screen belongs to the previous tab. Cancelling it lets the next CM_HINTSHOW
    // fetch the text for the new index.
    if (FHintTabIndex != i) {
      FHintTabIndex = i;
      if (Application) Application->CancelHint();
    }
  } else if (i < 0 && FHotTabIndex >= 0) {
    ClearDownTab();
    OnExitTab(FHotTabIndex);
    FadeTab(FHotTabIndex, false, 0);
    FHotTabIndex = -1;
    InvalidateTab(-1);
  }
  if (i < 0) {
    FHintTabIndex = -1;
    if (Application) Application->CancelHint();
  }
  const bool leftHot = PtOnTabScrollLeftBtn(X, Y), rightHot = PtOnTabScrollRightBtn(X, Y);
  // The buttons are redrawn only when their hot state flips, not on each mouse move.
  if (leftHot != FArrowLeftHot) FArrowLeftHot = leftHot, DrawTabScrollBtnLeft();
  if (rightHot != FArrowRightHot) FArrowRightHot = rightHot, DrawTabScrollBtnRight();
}

void TAdvToolBarPager::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  HideShortCutHintOfAllPages(true);
  FDownTabIndex = -1;
  // The caption stands in for the form's own: its window menu on the right button, moving the form
  // with CanMove.
  const TRect caption = GetAvailableCaptionRect();
  if (FCaption->GetVisible() && Parent() && X >= caption.left && X < caption.right && Y >= caption.top &&
      Y < caption.bottom) {
    HWND parent = Parent()->Handle();
    if (Button == mbRight) {
      POINT p;
      GetCursorPos(&p);
      // With TPM_RETURNCMD the menu returns the chosen command instead of sending it, so it is
      // passed on to the parent as WM_SYSCOMMAND. 0 means the menu was closed without a choice.
      const UINT command =
          UINT(TrackPopupMenu(GetSystemMenu(parent, FALSE), TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, parent, nullptr));
      if (command) SendMessage(parent, WM_SYSCOMMAND, command, 0);
      return;
    }
    // A double click that maximises the form moves nothing.
    if (FCanMove && !(Shift.Contains(ssDouble) && CaptionDoubleClickMaximizes())) {
      // Any capture taken by this press is given up first, so that the system's own move loop can
      // take over the mouse.
      ReleaseCapture();
      if (TCustomForm* form = GetParentForm(this)) SendMessage(form->Handle(), WM_SYSCOMMAND, SC_MOVE + 1, 0);
      return;
    }
  }
  const TRect area = GetTabsArea();
  if (X < area.left || X >= area.right || Y < area.top || Y >= area.bottom) return;
  const int i = PTOnTab(X, Y);
  if (i < 0) {
    if (PtOnTabScrollLeftBtn(X, Y)) FArrowLeftDown = true, DrawTabScrollBtnLeft();
    else if (PtOnTabScrollRightBtn(X, Y)) FArrowRightDown = true, DrawTabScrollBtnRight();
    return;
  }
  // Tabs act on the press, not on the release. The active tab and a disabled one change no page;
  // they are only marked as pressed until ClearDownTab.
  if (i != FActivePageIndex && Page(i)->GetTabEnabled()) {
    ChangeActivePage(i);
    if (!Designing()) FadeTab(i, true, 1);
    Invalidate();
  } else {
    FDownTabIndex = i;
    InvalidateTab(-1);
  }
}

void TAdvToolBarPager::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  ClearDownTab();
  const TRect area = GetTabsArea();
  if (X < area.left || X >= area.right || Y < area.top || Y >= area.bottom) return;
  // Page selection is already done by the time the button comes up, so only the scroll buttons
  // have anything left to do here.
  if (PtOnTabScrollLeftBtn(X, Y)) {
    FArrowLeftDown = false;
    DrawTabScrollBtnLeft();
    OnScrollLeftBtnClick(this);
  } else if (PtOnTabScrollRightBtn(X, Y)) {
    FArrowRightDown = false;
    DrawTabScrollBtnRight();
    OnScrollRightBtnClick(this);
  }
}

void TAdvToolBarPager::CMMouseLeave() {
  if (FArrowLeftHot || FArrowRightHot) {
    FArrowLeftHot = FArrowRightHot = false;
    DrawTabScrollButtons();
  }
  FHintTabIndex = -1;
  if (Designing()) return;
  // Onto a child over the strip (a scroll button): the tab stays hot.
  POINT sp;
  GetCursorPos(&sp);
  const TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
  TRect strip = GetTabsRect();
  // The tab strip reaches 4 px below the top of the page. Without a caption and with 26 px tabs it
  // spans 4 to 30 while the page starts at 26; the cut keeps a pointer on the page from counting
  // as still on the tabs.
  strip.bottom -= 4;
  if (p.x >= strip.left && p.x < strip.right && p.y >= strip.top && p.y < strip.bottom) return;
  if (FHotTabIndex >= GetAdvToolBarPageCount()) FHotTabIndex = -1;
  // The active tab loses its hot state at once with a full repaint; other tabs fade out.
  if (FHotTabIndex >= 0 && FHotTabIndex == FActivePageIndex) {
    FHotTabIndex = -1;
    Invalidate();
  } else if (FHotTabIndex >= 0) {
    FadeTab(FHotTabIndex, false, 0);
    FHotTabIndex = -1;
    InvalidateTab(-1);
  }
}

void TAdvToolBarPager::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info) return;
  // An empty text suppresses the hint. When no tab is under the pointer, the text set by the
  // inherited step stays.
  if (!FShowTabHint) info->HintStr = "";
  else if (ValidIndex(FHintTabIndex)) info->HintStr = Page(FHintTabIndex)->GetTabHint();
}

void TAdvToolBarPager::Dispatch(TMessage& Message) {
  // Key tips see each message first, and one they take goes no further.
  if (KeyTipMessage(Message)) return;
  switch (Message.Msg) {
    case WM_SIZE:
      // The inherited handling runs first, so that the layout below works from its result.
      TCustomControl::Dispatch(Message);
      WMSize();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      CMMouseLeave();
      return;
    case CM_HINTSHOW:
      TCustomControl::Dispatch(Message);
      CMHintShow(Message);
      return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case CM_CONTROLCHANGE: CMControlChange(Message); return;
    case winsys::WM_DRAGHITTEST: {
      // The desktop may move the form by the caption itself (the sdl backend): where a press would.
      const TPoint p = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
      // Non-zero tells the desktop that this point drags the form. It asks for the same CanMove
      // and visible caption as the press in MouseDown.
      Message.Result = FCanMove && FCaption->GetVisible() && Parent() && GetCaptionRect().Contains(p);
      return;
    }
    default: TCustomControl::Dispatch(Message);
  }
}

// ---- collapsing ------------------------------------------------------------------------------------

void TAdvToolBarPager::SetExpanded(bool Value) {
  if (Value == FExpanded) return;
  if (!Value) {
    // Stored before shrinking, since it is the only record of the full height. A pager 140 high
    // with a 30 px caption and 26 px tabs shrinks to 56 and later returns to 140. FExpanded
    // changes last, so code run by SetHeight still sees the old state.
    FExpandedHeight = Height();
    SetHeight(GetAdvPageRect().top);
  } else {
    SetHeight(FExpandedHeight);
  }
  FExpanded = Value;
}

// ---- tab groups ------------------------------------------------------------------------------------

int TAdvToolBarPager::GroupOfTab(int TabIndex) const {
  if (!ValidIndex(TabIndex)) return -1;
  return FTabGroups->GroupOf(TabIndex);
}

bool TAdvToolBarPager::IsTabGroupVisible(int GroupIndex) const {
  if (!ValidIndex(FActivePageIndex) || GroupIndex < 0 || GroupIndex >= FTabGroups->Count()) return false;
  const TTabGroupItem* g = FTabGroups->GetItem(GroupIndex);
  // A group counts only if its whole range exists. With 4 pages, a group from 2 to 4 is not
  // visible even while page 3 is active.
  if (!g->ValidRange() || g->GetTabIndexEnd() >= GetAdvToolBarPageCount()) return false;
  return g->GetTabIndexStart() <= FActivePageIndex && FActivePageIndex <= g->GetTabIndexEnd();
}

TRect TAdvToolBarPager::GetTabGroupRect(int GroupIndex, bool& StartShown, bool& EndShown) const {
  TRect r = kEmpty;
  if (GroupIndex < 0 || GroupIndex >= FTabGroups->Count()) return r;
  const TTabGroupItem* g = FTabGroups->GetItem(GroupIndex);
  if (!g->ValidRange() || g->GetTabIndexEnd() >= GetAdvToolBarPageCount()) return r;
  for (int i = g->GetTabIndexStart(); i <= g->GetTabIndexEnd(); ++i) {
    if (!Page(i)->GetTabVisible()) continue;
    const TRect t = GetTabRect(i);
    // Tabs scrolled past the left edge are left out, so the rectangle starts at the first tab of
    // the group that is still on the client area.
    if (t.left < 0 || t.right < 0) continue;
    if (IsEmptyRect(r)) {
      r = t;
      // The two flags are written only when a tab is found. In the other cases they keep what the
      // caller put in, so the caller has to initialise them.
      StartShown = EndShown = true;
    }
    r.right = t.right;
  }
  if (IsEmptyRect(r)) return r;
  r.top = GetCaptionRect().top;
  // Half the gap is added on each side, rounded down. Tabs from 100 to 220 with a spacing of 5
  // give 98 to 222.
  if (FTabSettings->GetSpacing() > 2) {
    r.left -= FTabSettings->GetSpacing() / 2;
    r.right += FTabSettings->GetSpacing() / 2;
  }
  return r;
}

TGroupAppearance* TAdvToolBarPager::GroupAppearanceOf(int GroupIndex) const {
  // An index outside the groups falls back to the styler's group look instead of failing, and so
  // does a group that keeps its default appearance.
  if (GroupIndex < 0 || GroupIndex >= FTabGroups->Count()) return FCurrentStyler->GetGroupAppearance();
  const TTabGroupItem* g = FTabGroups->GetItem(GroupIndex);
  return g->GetDefaultAppearance() ? FCurrentStyler->GetGroupAppearance() : g->GetGroupAppearance();
}

TCustomTabAppearance* TAdvToolBarPager::TabAppearanceOf(int Index) const {
  const int g = GroupOfTab(Index);
  if (g < 0) return FCurrentStyler->GetTabAppearance();
  return GroupAppearanceOf(g)->GetTabAppearance();
}

// ---- styler and properties -------------------------------------------------------------------------

void TAdvToolBarPager::SetToolBarStyler(TCustomAdvToolBarStyler* Value) {
  // Null is let through even if no styler is set: it makes FInternalStyler the current one in
  // place of the look set up in the constructor.
  if (Value && Value == FToolBarStyler) return;
  // The internal styler keeps the registration made in the constructor and is never unhooked here.
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) {
    FToolBarStyler->RemoveControl(this);
    FToolBarStyler->RemoveFreeNotification(this);
  }
  FToolBarStyler = Value;
  if (Value) {
    FCurrentStyler = Value;
    Value->AddControl(this);
    // Asks to be told when the styler is freed; Notification then calls this method with null,
    // before the pointer can dangle.
    Value->FreeNotification(this);
  } else {
    FCurrentStyler = FInternalStyler;
  }
  if (!ComponentState().Contains(csDestroying) && !Loading()) {
    for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
      TAdvPage* p = Page(i);
      // Each toolbar is handed its own ParentStyler value again, so that its setter runs with the
      // new FCurrentStyler already in place.
      for (int k = 0; k < p->ControlCount(); ++k)
        if (auto* t = dynamic_cast<TAdvToolBar*>(p->Controls(k))) t->SetParentStyler(t->GetParentStyler());
      p->Invalidate();
    }
  }
  UpdateMe(0);
  // The menu itself does not change; setting it again hands it the menu styler of the new current
  // styler.
  SetPopupMenuEx(GetPopupMenuEx());
  Invalidate();
}

void TAdvToolBarPager::SetPopupMenuEx(TPopupMenu* Value) {
  SetPopupMenu(Value);
  // Only a TAdvPopupMenu can take a menu styler; a plain menu, or null, is just stored.
  if (auto* m = dynamic_cast<TAdvPopupMenu*>(Value); m && FCurrentStyler) m->SetMenuStyler(FCurrentStyler->CurrentMenuStyler());
}

void TAdvToolBarPager::UpdateMe(int Kind) {
  Invalidate();
  if (TAdvPage* p = GetActivePage()) p->Invalidate();
  // Without an assigned styler the buttons keep the appearance they have. Those not created yet
  // are null and are skipped.
  if (FToolBarStyler)
    for (TAdvGlowButton* b : {FCaptionClose, FCaptionMin, FCaptionMax, FMDIClose, FMDIMin, FMDIMax})
      if (b) {
        b->GetAppearance()->Assign(FToolBarStyler->GetGlowButtonAppearance());
        b->Invalidate();
      }
  if (Kind == TCustomAdvToolBarStyler::ckCaption || Kind == TCustomAdvToolBarStyler::ckAssignment)
    UpdateCaptionButtons(true);
  UpdateShapeButton();
  if (FQAT) FQAT->UpdateMe(Kind);
}

void TAdvToolBarPager::SetImages(TCustomImageList* Value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}

void TAdvToolBarPager::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (FDisabledImages) FDisabledImages->FreeNotification(this);
  Invalidate();
}

void TAdvToolBarPager::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TAdvToolBarPager::SetShowNonSelectedTabs(bool Value) {
  FShowNonSelectedTabs = Value;
  InvalidateTab(-1);
}

void TAdvToolBarPager::SetPageLeftMargin(int Value) {
  // Negative margins are ignored and the old value stays.
  if (Value == FPageLeftMargin || Value < 0) return;
  FPageLeftMargin = Value;
  SetAllPagesPosition();
  if (TAdvPage* p = GetActivePage()) p->Invalidate();
}

void TAdvToolBarPager::SetPageRightMargin(int Value) {
  if (Value == FPageRightMargin || Value < 0) return;
  FPageRightMargin = Value;
  SetAllPagesPosition();
  if (TAdvPage* p = GetActivePage()) p->Invalidate();
}

void TAdvToolBarPager::OnTabSettingsChanged(TObject*) {
  // All pages move, not just the active one, since a changed tab height shifts the top of the page
  // rectangle.
  SetAllPagesPosition();
  InitializeTabsSize();
  Invalidate();
  if (TAdvPage* p = GetActivePage()) p->Invalidate();
}

void TAdvToolBarPager::OnOptionPictureChanged(TObject*) {
  Invalidate();
  if (TAdvPage* p = GetActivePage()) {
    p->Invalidate();
    for (int k = 0; k < p->ControlCount(); ++k)
      if (auto* t = dynamic_cast<TAdvCustomToolBar*>(p->Controls(k))) t->Invalidate();
  }
}

// ---- lifecycle -------------------------------------------------------------------------------------

void TAdvToolBarPager::Loaded() {
  TCustomControl::Loaded();
  UpdateCaptionButtons(true);
  if (FAutoMDIButtons) {
    // The streamed value is already true. It is put back to false first, so that the setter sees a
    // real change.
    FAutoMDIButtons = false;
    SetAutoMDIButtons(true);
  }
  // Set before the tab sizes are worked out, so the two calls below already run with it on.
  FPagerLoaded = true;
  InitializeTabsSize();
  UpdateTabSizes();
}

void TAdvToolBarPager::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // While the pager itself is being destroyed the destructor does the unhooking, so nothing is
  // reassigned here.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent == FToolBarStyler && FToolBarStyler != FInternalStyler) SetToolBarStyler(nullptr);
  if (AComponent == GetPopupMenu()) SetPopupMenuEx(nullptr);
  // Each reference has its own test, with no else, because one image list may serve as both Images
  // and DisabledImages.
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
}

RK4T_PUBLISHED(TAdvToolBarPager)

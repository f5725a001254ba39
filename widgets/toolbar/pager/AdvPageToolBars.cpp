// The toolbars of a pager page: their list, their places, fitting them to the page's width by size
// variants and compact mode, and scrolling them when even the smallest layout does not fit.
#include <algorithm>

#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"

using namespace advtoolbar;
using advglowbutton::bsGlyph;
using advglowbutton::bsLabel;
using advglowbutton::bsLarge;
using advglowbutton::TButtonSizeState;

namespace {
constexpr int kMargin = advtoolbar::PageMargin;
constexpr int kScrollStep = 5;  // pixels the toolbars move in one pass of a scroll

TAdvToolBar* BarAt(const TDbgList& L, int I) { return static_cast<TAdvToolBar*>(L.Get(I)); }
}  // namespace

// ---- list ------------------------------------------------------------------------------------------

TAdvToolBar* TAdvPage::CreateAdvToolBar() {
  auto* bar = new TAdvToolBar(this);
  // On the page first: a toolbar gives up its own sizing only where it stands fixed.
  AddAdvToolBar(bar);
  bar->SetAutoSizeEx(false);
  bar->SetShowRightHandle(false);
  bar->SetShowCaption(true);
  bar->SetCaptionPosition(cpBottom);
  bar->SetCaptionAlignment(taCenter);
  bar->SetWidth(120);
  bar->SetHeight(26);
  bar->SetToolBarCaption("Untitled");
  // Adding the toolbar placed it with its earlier width. This second placing uses the 120 set
  // above and, under FAutoPosition, replaces the height of 26 by the page's height less its
  // margins.
  UpdateAdvToolBarsPosition();
  bar->SetParentStyler(true);
  // Steppable leaves out toolbars that are not marked as loaded, so without this a toolbar created
  // at run time would never be fitted. While the page is loading or in the designer the mark is
  // not set here.
  if (!Designing() && !Loading()) bar->SetToolBarLoaded(true);
  return bar;
}

int TAdvPage::AddAdvToolBar(TAdvToolBar* ToolBar) {
  // Null and duplicates give -1. Since the toolbar joins the list before it gets its parent, a
  // nested call for the same toolbar during SetParent would end here too.
  if (!ToolBar || FToolBars->IndexOf(ToolBar) >= 0) return -1;
  const int index = FToolBars->Add(ToolBar);
  if (ToolBar->Parent() != this) ToolBar->SetParent(this);
  UpdateAdvToolBarsPosition();
  return index;
}

void TAdvPage::InsertAdvToolBar(int Index, TAdvToolBar* ToolBar) {
  if (!ToolBar || FToolBars->IndexOf(ToolBar) >= 0) return;
  // An index out of range is moved to the nearest end: with 4 toolbars, -3 inserts at 0 and 9
  // appends at 4.
  FToolBars->Insert(std::clamp(Index, 0, FToolBars->Count()), ToolBar);
  if (ToolBar->Parent() != this) ToolBar->SetParent(this);
  UpdateAdvToolBarsPosition();
}

void TAdvPage::RemoveAdvToolBar(TAdvToolBar* ToolBar) {
  if (FToolBars->Remove(ToolBar) < 0) return;
  // The parent is left alone when the toolbar already stands elsewhere or is being destroyed.
  if (ToolBar->Parent() == this && !ToolBar->ComponentState().Contains(csDestroying)) ToolBar->SetParent(nullptr);
}

void TAdvPage::MoveAdvToolBar(int CurIndex, int NewIndex) {
  const int n = FToolBars->Count();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n) return;
  FToolBars->Move(CurIndex, NewIndex);
  UpdateAdvToolBarsPosition();
}

TAdvToolBar* TAdvPage::GetAdvToolBars(int Index) const {
  return Index >= 0 && Index < FToolBars->Count() ? BarAt(*FToolBars, Index) : nullptr;
}

int TAdvPage::IndexOfAdvToolBar(TAdvToolBar* ToolBar) const { return FToolBars->IndexOf(ToolBar); }
int TAdvPage::GetAdvToolBarCount() const { return FToolBars->Count(); }

int TAdvPage::VisibleToolBarCount() const {
  int n = 0;
  for (int i = 0; i < FToolBars->Count(); ++i) n += BarAt(*FToolBars, i)->GetVisible() ? 1 : 0;
  return n;
}

TAdvToolBar* TAdvPage::GetFirstToolBar(bool VisibleOnly) const {
  for (int i = 0; i < FToolBars->Count(); ++i)
    if (!VisibleOnly || BarAt(*FToolBars, i)->GetVisible()) return BarAt(*FToolBars, i);
  return nullptr;
}

// Counts the visible toolbars before Index. With the list visible, hidden, visible, real index 2
// gives 1, and real index 1 gives -1 because that toolbar is hidden.
int TAdvPage::RealIndexToVisIndex(int Index) const {
  if (Index < 0 || Index >= FToolBars->Count() || !BarAt(*FToolBars, Index)->GetVisible()) return -1;
  int n = 0;
  for (int i = 0; i < Index; ++i) n += BarAt(*FToolBars, i)->GetVisible() ? 1 : 0;
  return n;
}

// The reverse of RealIndexToVisIndex: with visible, hidden, visible, visible index 1 gives real
// index 2, and visible index 2 gives -1.
int TAdvPage::VisIndexToRealIndex(int VisIndex) const {
  if (VisIndex < 0 || VisIndex >= FToolBars->Count()) return -1;
  for (int i = 0, v = 0; i < FToolBars->Count(); ++i) {
    if (!BarAt(*FToolBars, i)->GetVisible()) continue;
    if (v++ == VisIndex) return i;
  }
  return -1;
}

void TAdvPage::InvalidateAllAdvToolBars() {
  if (!GetVisible()) return;
  for (int i = 0; i < FToolBars->Count(); ++i) BarAt(*FToolBars, i)->Invalidate();
}

// ---- placing ---------------------------------------------------------------------------------------

void TAdvPage::UpdateAdvToolBarsPosition() {
  // FPlacingToolBars keeps SetBounds from starting a nested placing. ChangeLeftATBIndexTo holds
  // the same flag, since a placing in the middle of a scroll would put the toolbars back at the
  // left margin.
  if (!FAutoPosition || FPlacingToolBars || Loading()) return;
  FPlacingToolBars = true;
  int x = kMargin;
  for (int i = 0; i < FToolBars->Count(); ++i) {
    TAdvToolBar* bar = BarAt(*FToolBars, i);
    if (!bar->GetVisible() && !Designing()) continue;
    bar->SetBounds(x, kMargin, bar->Width(), Height() - 2 * kMargin);
    // The width is read again after SetBounds, so a toolbar that settles on another width still
    // gets its neighbour placed right behind it.
    x += bar->Width() + kMargin;
  }
  FPlacingToolBars = false;
}

// Negative when the last toolbar runs past the page: width 300, last toolbar at 250 and 80 wide
// gives 300 - 330 - 2 = -32. It reads the current positions, so the fitting passes place the
// toolbars before asking.
int TAdvPage::FreeWidth() const {
  TDbgList l;
  GetSequencialToolBarList(&l);
  if (l.Count() == 0) return Width() - 2;
  const TAdvToolBar* last = BarAt(l, l.Count() - 1);
  return Width() - (last->Left() + last->Width()) - 2;
}

// Compact toolbars are left out because they have no variant step to make; LeaveCompactFirst is
// what brings them back.
bool TAdvPage::Steppable(TAdvToolBar* Bar) const {
  return (Bar->GetVisible() || Designing()) && !Bar->GetCompact() && Bar->ToolBarLoaded();
}

// ---- fitting ---------------------------------------------------------------------------------------
// Each fitting runs in passes of one step each, as long as the last pass changed the layout; a pass
// that can step nothing or frees no width ends it, however narrow the page (it then scrolls).

void TAdvPage::DecreaseToolBarSize() {
  if (Designing()) return;
  while (DecreasePass()) {
  }
}

// Goes from right to left and replaces the best only on a strict improvement, so of equal savings
// the rightmost wins. With savings 30, 12, 12 in one state, Need -1 picks the rightmost 12, while
// Need 20 ends at 30, the one that covers it. A step to labels displaces a step to glyphs whatever
// the two save.
TAdvPage::TStep TAdvPage::BestSmallerStep(const TDbgList& L, int Need) const {
  TStep best;
  for (int i = L.Count() - 1; i >= 0; --i) {
    TAdvToolBar* bar = BarAt(L, i);
    if (!Steppable(bar)) continue;
    TButtonSizeState state = bsLarge;
    const int g = bar->SmallerVariantDifference(false, state);
    if (g <= 0) continue;
    // Need < 0: the smallest saving; else also any saving while the best so far does not cover it.
    const bool smaller = g < best.Gain || (Need >= 0 && best.Gain < Need);
    if (!best.Bar || (state == best.State && smaller) || (state == bsLabel && best.State == bsGlyph))
      best = TStep{bar, g, state};
  }
  return best;
}

// Picks the largest gain, and among equal gains the first one met, so FromLeft decides ties. A
// Below above 0 shuts out gains that reach it: of 10, 25 and 40 in one state, Below 30 picks 25. A
// step to labels displaces a step to large buttons whatever the gains.
TAdvPage::TStep TAdvPage::BestLargerStep(const TDbgList& L, bool FromLeft, int Below) const {
  TStep best;
  best.State = bsGlyph;
  for (int n = 0; n < L.Count(); ++n) {
    TAdvToolBar* bar = BarAt(L, FromLeft ? n : L.Count() - 1 - n);
    if (!Steppable(bar)) continue;
    TButtonSizeState state = bsGlyph;
    const int g = bar->LargerVariantDifference(false, state);
    if (g <= 0 || (Below > 0 && g >= Below)) continue;
    if (!best.Bar || (g > best.Gain && state == best.State) || (state == bsLabel && best.State == bsLarge))
      best = TStep{bar, g, state};
  }
  return best;
}

bool TAdvPage::CompactRightmost(const TDbgList& L, int Free, bool MarkClone) {
  TAdvToolBar* victim = nullptr;
  for (int i = L.Count() - 1; i >= 0 && !victim; --i)
    if (Steppable(BarAt(L, i))) victim = BarAt(L, i);
  if (!victim) return false;  // every toolbar compact: the page scrolls
  victim->SetCompact(true);
  // Read back, because a toolbar that did not turn compact must end the pass; reporting a change
  // here would keep the caller's loop running.
  if (!victim->GetCompact()) return false;
  if (MarkClone) victim->SetCloneAtSmallest(true);
  UpdateAdvToolBarsPosition();
  // True only if the free width really grew, which is what lets the caller go on to another pass.
  return FreeWidth() > Free;
}

bool TAdvPage::DecreasePass() {
  UpdateAdvToolBarsPosition();
  TDbgList l;
  GetSequencialToolBarList(&l);
  const int free = FreeWidth();
  if (l.Count() == 0 || free > 0) return false;
  const int need = -free;  // a free width of exactly 0 still makes one step
  // The need is held back on purpose: -1 asks for the smallest saving, so the page gives up width
  // in small steps.
  TStep best = BestSmallerStep(l, -1);
  if (!best.Bar) return CompactRightmost(l, free, true);
  const int saved = best.Bar->SetSmallerVariant(false, best.State, true);
  // Another pass follows only while something is still missing and this step helped. At free -50,
  // a saving of 20 leaves 30 and goes on; a saving of 60 ends the loop.
  return need - saved > 0 && saved > 0;
}

void TAdvPage::IncreaseToolBarSize() {
  if (Designing()) return;
  while (IncreasePass()) {
  }
}

// Finds the leftmost compact toolbar that can open. Handled is set even when there is no room for
// it, and the caller then enlarges nothing else, so the space is kept for that toolbar.
bool TAdvPage::LeaveCompactFirst(const TDbgList& L, int F, bool& Handled) {
  Handled = false;
  for (int i = 0; i < L.Count(); ++i) {
    TAdvToolBar* bar = BarAt(L, i);
    if (!(bar->GetVisible() || Designing()) || !bar->GetCompact() || !bar->CanUnCompact()) continue;
    Handled = true;
    // The room needed is the growth plus 4 pixels: a toolbar 200 wide when open and 40 when
    // compact needs F of at least 164.
    if (F < bar->GetInCompactWidth() - bar->GetCompactWidth() + 4) return false;
    bar->SetCompact(false);
    return !bar->GetCompact();
  }
  return false;
}

bool TAdvPage::IncreasePass() {
  UpdateAdvToolBarsPosition();
  TDbgList l;
  GetSequencialToolBarList(&l);
  const int free = FreeWidth();
  if (l.Count() == 0 || free <= 0) return false;
  bool handled = false;
  const bool left = LeaveCompactFirst(l, free, handled);
  if (handled) return left;
  TStep best = BestLargerStep(l, true, 0);
  // A step that would use up all the free width is refused, since DecreasePass already shrinks at
  // 0 and would undo it. With 40 free, a gain of 40 is refused and one of 39 is taken.
  if (!best.Bar || best.Gain >= free) return false;
  const int gained = best.Bar->SetLargerVariant(false, best.State, true);
  return gained > 0 && free - gained > 0;
}

void TAdvPage::UpdateAllToolBars() {
  if (Designing()) return;
  while (UpdateAllPass()) {
  }
}

// One pass in whichever direction the free width calls for. Shrinking passes the need on, so a
// single step that covers it is preferred; growing passes the free width as the limit, so the
// largest step that still fits is taken, ties going to the right.
bool TAdvPage::UpdateAllPass() {
  UpdateAdvToolBarsPosition();
  TDbgList l;
  GetSequencialToolBarList(&l);
  if (l.Count() == 0) return false;
  const int free = FreeWidth();
  if (free <= 0) {
    const int need = -free;
    TStep best = BestSmallerStep(l, need);
    const int saved = best.Bar ? best.Bar->SetSmallerVariant(false, best.State, true) : 0;
    // Without a variant step saved is 0, so an exactly full page (need 0) stops here, while one
    // that overhangs by a single pixel goes on to compact a toolbar.
    if (need - saved <= 0 || best.Bar) return saved > 0;
    return CompactRightmost(l, free, false);
  }
  bool handled = false;
  const bool left = LeaveCompactFirst(l, free, handled);
  if (handled) return left;
  TStep best = BestLargerStep(l, false, free);
  if (!best.Bar) return false;
  const int gained = best.Bar->SetLargerVariant(false, best.State, true);
  return gained > 0 && free - gained > 0;
}

// ---- scrolling -------------------------------------------------------------------------------------

bool TAdvPage::ALLATBSmallestVariant() const {
  for (int i = 0; i < FToolBars->Count(); ++i) {
    TAdvToolBar* bar = BarAt(*FToolBars, i);
    if (bar->GetVisible() && !bar->IsSmallestVariant()) return false;
  }
  return true;
}

// Counts how many toolbars fit side by side from Index onwards, or backwards from it. Taking a
// margin of 3, a page 200 wide and toolbars of 90, the edges fall at 93 and 186, and the third
// would reach 279, so the result is 2. It is 0 for an index out of range and when even the first
// toolbar does not fit.
int TAdvPage::ScrollPageATBVisibleCount(int Index, bool Forward) const {
  TDbgList l;
  GetSequencialToolBarList(&l);
  if (Index < 0 || Index >= l.Count()) return 0;
  int x = kMargin, count = 0;
  const int step = Forward ? 1 : -1;
  for (int i = Index; i >= 0 && i < l.Count(); i += step) {
    TAdvToolBar* bar = BarAt(l, i);
    if (!bar->GetVisible()) continue;
    x += bar->Width();
    if (x >= Width()) break;
    x += kMargin;
    ++count;
  }
  return count;
}

void TAdvPage::InitializeScroller() {
  FLeftToolBarIndex = 0;
  FScroller->SetMin(0);
  FScroller->SetMax(0);
  FScroller->SetPosition(0);
  UpdateScroller();
}

TAdvPageScrollButton* TAdvPage::MakeScrollButton(bool Left) {
  auto* b = new TAdvPageScrollButton(this);
  b->SetParent(this);
  b->SetAlign(Left ? alLeft : alRight);
  b->SetWidth(12);
  b->SetButtonPosition(Left ? advglowbutton::bpLeft : advglowbutton::bpRight);
  b->SetScrollArrow(Left ? saLeft : saRight);
  b->OnClick = [this, Left](TObject* s) {
    if (Left) OnScrollLeftClick(s);
    else OnScrollRightClick(s);
  };
  return b;
}

void TAdvPage::ShowScrollButton(bool Left, bool Show) {
  // A reference to the field itself, so the button made below is kept there. Hiding does not free
  // it, and its appearance is set again at each show, which picks up a changed styler.
  TAdvPageScrollButton*& b = Left ? FScrollLeftButton : FScrollRightButton;
  if (!Show) {
    if (b) b->SetVisible(false);
    return;
  }
  if (!b) b = MakeScrollButton(Left);
  b->SetVisible(true);
  if (FAdvToolBarPager && FAdvToolBarPager->CurrentStyler())
    b->SetAppearance(FAdvToolBarPager->CurrentStyler()->GetCompactGlowButtonAppearance());
}

void TAdvPage::UpdateScroller() {
  if (Designing()) return;
  const int v = VisibleToolBarCount();
  // At least 1, so that a toolbar wider than the page still counts as a view of its own.
  const int a = std::max(1, ScrollPageATBVisibleCount(0, true));
  int r = 0;
  // Scrolling comes last: while a visible toolbar can still take a smaller variant, or all of them
  // fit, the maximum stays 0.
  if (a < v && ALLATBSmallestVariant()) {
    int c = 0, sum = 0;
    for (int n = 0; n < FToolBars->Count(); ++n) {
      c = std::max(1, ScrollPageATBVisibleCount(c, true));
      sum += c;
      if (sum >= v) break;
      c += 1;
      r += 1;
    }
  }
  FScroller->SetMax(r);
  // The position is brought under the new maximum before the buttons ask whether they can go back
  // or forward.
  FScroller->SetPosition(std::min(FScroller->Position(), FScroller->Max()));
  ShowScrollButton(true, FScroller->CanGoBack());
  ShowScrollButton(false, FScroller->CanGoForward());
}

void TAdvPage::InvalidateScrollBtns() {
  for (TAdvPageScrollButton* b : {FScrollLeftButton, FScrollRightButton})
    if (b && b->GetVisible()) b->Invalidate();
}

// Returns the signed number of steps the scroller moved, or 0 if it could not. A request of -5 at
// position 2 with minimum 0 is cut to -2.
int TAdvPage::ScrollToolBars(int Steps) {
  if (Steps < 0) {
    const int s = -std::min(-Steps, FScroller->Position() - FScroller->Min());
    if (!FScroller->CanGoBack() || s >= 0 || FLeftToolBarIndex <= 0) return 0;
    // Set before the toolbars move, because ChangeLeftATBIndexTo ends in UpdateScroller, which
    // derives the arrow buttons from this position.
    FScroller->SetPosition(FScroller->Position() + s);
    int b = FLeftToolBarIndex;
    for (int i = 0; i < -s && b > 0; ++i) b -= ScrollPageATBVisibleCount(FLeftToolBarIndex - 1, false);
    ChangeLeftATBIndexTo(b);
    InvalidateScrollBtns();
    return s;
  }
  if (Steps > 0) {
    const int s = std::min(Steps, FScroller->Max() - FScroller->Position());
    if (!FScroller->CanGoForward() || s <= 0) return 0;
    FScroller->SetPosition(FScroller->Position() + s);
    const int visible = VisibleToolBarCount();
    int b = FLeftToolBarIndex;
    for (int i = 0; i < s && b < visible; ++i) b += ScrollPageATBVisibleCount(FLeftToolBarIndex, true);
    ChangeLeftATBIndexTo(b);
    InvalidateScrollBtns();
    return s;
  }
  return 0;
}

void TAdvPage::ChangeLeftATBIndexTo(int Index) {
  if (Index < 0 || Index >= VisibleToolBarCount() || FPlacingToolBars) return;
  FPlacingToolBars = true;
  TDbgList l;
  GetSequencialToolBarList(&l);
  auto moveAll = [&l](int d) {
    for (int i = 0; i < l.Count(); ++i) BarAt(l, i)->SetLeft(BarAt(l, i)->Left() + d);
  };
  const auto lastRight = [&l] { return BarAt(l, l.Count() - 1)->Left() + BarAt(l, l.Count() - 1)->Width(); };
  if (Index > FLeftToolBarIndex) {
    int c = ScrollPageATBVisibleCount(Index, true);
    // The view starts earlier when that shows more toolbars.
    for (int n = 0; n < l.Count() && ScrollPageATBVisibleCount(Index - 1, true) > c; ++n) {
      --Index;
      c = ScrollPageATBVisibleCount(Index, true);
    }
    if (Index > FLeftToolBarIndex) {
      for (bool last = false; !last;) {
        int d = kScrollStep;
        // The last pass is cut so that the last toolbar ends exactly at the right margin. With
        // width 300, a margin of 3 and a right edge at 299, d becomes 2 and the edge lands on 297.
        if (lastRight() + kMargin - d <= Width() - kMargin) d = lastRight() - (Width() - kMargin), last = true;
        // Tested second, so when both limits are reached in the same pass the target's landing on
        // the left margin decides the distance.
        if (BarAt(l, Index)->Left() - d <= kMargin) d = BarAt(l, Index)->Left() - kMargin, last = true;
        moveAll(-d);
      }
      FLeftToolBarIndex = Index;
      UpdateScroller();
    }
  } else if (Index < FLeftToolBarIndex) {
    Index = std::max(0, Index);
    for (bool last = false; !last;) {
      int d = kScrollStep;
      if (BarAt(l, 0)->Left() + d >= 0) d = kMargin - BarAt(l, 0)->Left(), last = true;
      // The last pass may be longer than kScrollStep: a target at -4 would reach 1, so with a
      // margin of 3 d becomes 7 and puts it at 3 exactly.
      if (BarAt(l, Index)->Left() + d >= 0) d = kMargin - BarAt(l, Index)->Left(), last = true;
      moveAll(d);
    }
    FLeftToolBarIndex = Index;
    UpdateScroller();
  }
  FPlacingToolBars = false;
}

void TAdvPage::ScrollInView(int Index) {
  if (!FScroller->Visible() || Index < 0 || Index >= FToolBars->Count()) return;
  // Index counts in FToolBars, but FLeftToolBarIndex counts visible toolbars only, hence the
  // conversion. Each call scrolls by a single step.
  if (RealIndexToVisIndex(Index) < FLeftToolBarIndex) ScrollToolBars(-1);
  else ScrollToolBars(1);
}

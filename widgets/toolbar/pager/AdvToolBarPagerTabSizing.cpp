// The pager's tab measuring, fitting into the strip and scrolling by views.
#include <algorithm>

#include "widgets/toolbar/pager/AdvToolBarPager.h"

using namespace advtoolbar;

// ---- measuring -------------------------------------------------------------------------------------

int TAdvToolBarPager::GetRealTabWidth(int Index, int& ContentWidth) {
  // An invalid index leaves ContentWidth untouched, so a caller has to initialise it. The result
  // adds the margins from the settings, not the squeezed ones in force.
  if (!ValidIndex(Index)) return 0;
  TAdvPage* p = Page(Index);
  int content = 0;
  if (TabContentMeasurer) {
    // A measurer that has been set replaces the whole calculation, image included; the margins are
    // still added at the end.
    content = TabContentMeasurer(Index);
  } else {
    // Measured on a bitmap: the pager may have no window yet.
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas* c = measure.Canvas();
    c->Font()->Assign(TabAppearanceOf(Index)->GetFont());
    // The extra width is one pixel per character, at least 5, plus one for each point of font size
    // above 8. A caption of 4 characters at size 11 gets 5 + 3 = 8. Without antialiasing a flat 2
    // is used instead.
    int text = 0, extra = 5;
    if (!p->GetText().empty()) {
      TRect r(0, 0, 1000, 100);
      c->TextRect(r, p->GetText(), DT_CALCRECT | DT_SINGLELINE);
      text = r.Width();
      extra = std::max(5, int(p->GetText().size()));
    } else if (!p->GetWideCaption().empty()) {
      RECT r{0, 0, 1000, 100};
      // DT_CALCRECT makes DrawTextW resize r and draw nothing. The wide caption counts only when
      // the plain text is empty.
      DrawTextW(c->Handle(), p->GetWideCaption().c_str(), int(p->GetWideCaption().size()), &r,
                DT_CALCRECT | DT_SINGLELINE);
      text = r.right - r.left;
      extra = std::max(5, int(p->GetWideCaption().size()));
    }
    if (FAntiAlias != aaNone) extra += std::max(0, c->Font()->GetSize() - 8);
    else extra = 2;
    content = text + extra;
    // The list is chosen as in DrawTab, and the 2 pixels match the gap it leaves after the image.
    // An enabled tab without FImages gets no room for an image.
    if ((FImages || FDisabledImages) && p->GetImageIndex() >= 0) {
      if (p->GetTabEnabled()) {
        if (FImages) content += FImages->Width() + 2;
      } else if (FDisabledImages) {
        content += FDisabledImages->Width() + 2;
      } else if (FImages) {
        content += FImages->Width() + 2;
      }
    }
  }
  ContentWidth = content;
  return content + FTabSettings->GetLeftMargin() + FTabSettings->GetRightMargin();
}

void TAdvToolBarPager::InitializeTabWidth(int Index) {
  if (!ValidIndex(Index)) return;
  int content = 0;
  GetRealTabWidth(Index, content);
  // Both widths start out equal. The content width is what ShrinkTabs lowers; the full width stays
  // as the mark up to which GrowTabs may bring it back.
  Page(Index)->SetTabContentWidth(content);
  Page(Index)->SetTabFullWidth(content);
}

void TAdvToolBarPager::InitializeTabsSize() {
  // This drops all earlier squeezing. Spacing, margins and widths must be in place before
  // InitializeScroller, which lays out the tabs with them.
  FTabSpacing = FTabSettings->GetSpacing();
  FTabLeftMargin = FGroupLeftMargin = FTabSettings->GetLeftMargin();
  FTabRightMargin = FGroupRightMargin = FTabSettings->GetRightMargin();
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) InitializeTabWidth(i);
  InitializeScroller();
}

// ---- positions and widths --------------------------------------------------------------------------

void TAdvToolBarPager::ResetTabsPosition() {
  // Pending scroll steps are settled first; played later, they would shift the new positions.
  // Hidden tabs take no room and keep their old left edge.
  FinishTabScroll();
  int x = GetTabsRect().left;
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
    if (!Page(i)->GetTabVisible()) continue;
    Page(i)->SetTabLeft(x);
    x += Page(i)->GetTabWidth() + FTabSpacing;
  }
}

// The first visible tab in the range stays where it is and the others are strung out behind it, so
// a scrolled strip stays scrolled. ResetTabsPosition, in contrast, starts again at the strip's
// left edge. An invalid range changes nothing.
void TAdvToolBarPager::UpdateTabPosition(int From, int To) {
  if (From < 0 || From > To || To >= GetAdvToolBarPageCount()) return;
  FinishTabScroll();
  TAdvPage* previous = nullptr;
  for (int i = From; i <= To; ++i) {
    TAdvPage* p = Page(i);
    if (!p->GetTabVisible()) continue;
    if (previous) p->SetTabLeft(previous->TabLeft() + previous->GetTabWidth() + FTabSpacing);
    previous = p;
  }
}

int TAdvToolBarPager::GetTabsWidth(int From, int To) const {
  if (From < 0 || From > To || To >= GetAdvToolBarPageCount()) return 0;
  int w = 0;
  for (int i = From; i <= To; ++i) {
    if (!Page(i)->GetTabVisible()) continue;
    w += Page(i)->GetTabWidth();
    // Spacing follows each visible tab except the page with the last index. Three tabs of 50, 60
    // and 70 with spacing 3 give 186; the first two alone give 116, with the gap after the second
    // included.
    if (i < GetAdvToolBarPageCount() - 1) w += FTabSpacing;
  }
  return w;
}

// When one tab's width changes by D, moving its followers by D keeps the gaps without laying out
// the strip again.
void TAdvToolBarPager::ShiftTabsAfter(int Index, int D) {
  for (int i = Index + 1; i < GetAdvToolBarPageCount(); ++i)
    if (Page(i)->GetTabVisible()) Page(i)->SetTabLeft(Page(i)->TabLeft() + D);
}

bool TAdvToolBarPager::AnyTabCanBeShrunk(bool IncludeGrouped) const {
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i)
    if (Page(i)->GetTabVisible() && (IncludeGrouped || !Grouped(i)) && Page(i)->GetTabWidth() > MinTabWidth) return true;
  return false;
}

bool TAdvToolBarPager::AnyTabCanBeExpanded() const {
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i)
    if (Page(i)->GetTabVisible() && Page(i)->TabContentWidth() < Page(i)->TabFullWidth()) return true;
  return false;
}

bool TAdvToolBarPager::AnyGroupTabCanBeExpanded() const {
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i)
    if (Page(i)->GetTabVisible() && Grouped(i) && Page(i)->TabContentWidth() < Page(i)->TabFullWidth()) return true;
  return false;
}

// This is the total width the grouped tabs have lost to shrinking, which limits how far they may
// overhang the strip.
int TAdvToolBarPager::TotalGroupTabsCanBeExpanded() const {
  int total = 0;
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i)
    if (Page(i)->GetTabVisible() && Grouped(i)) total += Page(i)->TabFullWidth() - Page(i)->TabContentWidth();
  return total;
}

int TAdvToolBarPager::GetLargestTabIndex(bool IncludeGrouped) const {
  int best = -1, bestWidth = 0;
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
    if (!Page(i)->GetTabVisible() || (!IncludeGrouped && Grouped(i))) continue;
    // The strict comparison keeps the leftmost of equally wide tabs. The result is -1 when no
    // visible tab qualifies.
    if (Page(i)->GetTabWidth() > bestWidth) best = i, bestWidth = Page(i)->GetTabWidth();
  }
  return best;
}

int TAdvToolBarPager::GetSmallestExpandableTabIndex(bool PreferGrouped) const {
  constexpr int kNeverGrown = 1500;
  auto smallest = [this](int Kind) {  // 0 ungrouped, 1 grouped, 2 any
    int best = -1;
    for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
      TAdvPage* p = Page(i);
      // Tabs already at full width are passed over, as are those whose content has reached
      // kNeverGrown. Among equals the leftmost is taken, and -1 means that nothing can grow.
      if (!p->GetTabVisible() || p->TabContentWidth() >= p->TabFullWidth() || p->TabContentWidth() >= kNeverGrown) continue;
      if (Kind != 2 && Grouped(i) != (Kind == 1)) continue;
      if (best < 0 || p->TabContentWidth() < Page(best)->TabContentWidth()) best = i;
    }
    return best;
  };
  if (!PreferGrouped) return smallest(2);
  // Grouped tabs get room back first; an ungrouped one is considered when no grouped tab can grow.
  const int grouped = smallest(1);
  return grouped >= 0 ? grouped : smallest(0);
}

// ---- fitting ---------------------------------------------------------------------------------------

void TAdvToolBarPager::UpdateTabSizes() {
  if (GetAdvToolBarPageCount() == 0 || !FPagerLoaded) return;
  int A = GetTabsRect().Width();
  const int T = GetTotalTabsWidth();
  // Grouped tabs may overhang the strip by up to 5 pixels.
  if (T == A) {
    const int G = TotalGroupTabsCanBeExpanded();
    // On an exact fit the target is widened, which leads to GrowTabs below. With T = A = 400 and 3
    // pixels missing in the groups, A becomes 403.
    if (G > 0) A += std::min(5, G);
  }
  if (T > A) ShrinkTabs(A);
  else if (T < A) GrowTabs(A);
}

// Room is won in stages, each used only as far as the one before falls short: spacing, margins of
// ungrouped tabs, margins of grouped tabs, then the contents. R is the number of pixels still to
// be saved.
void TAdvToolBarPager::ShrinkTabs(int A) {
  const int floor = FTabSettings->SpacingFloor(), marginFloor = FTabSettings->MarginFloor();
  int R = GetTotalTabsWidth() - A;
  auto excess = [&] { return GetTotalTabsWidth() - A; };
  while (FTabSpacing > floor) {
    --FTabSpacing;
    // The excess is measured again after each step, since one pixel of spacing counts once per
    // gap. Five tabs that are 6 pixels too wide need two steps of 4, and the surplus of 2 is
    // dropped by setting R to 0.
    R = excess();
    if (R <= 0) {
      R = 0;
      break;
    }
  }
  UpdateTabPosition();
  // Margins step down alternately, left first: ungrouped tabs, then grouped ones.
  auto squeezeMargins = [&](int& Left, int& Right) {
    if (R <= 0) return;
    // Left and Right refer to the pager's own fields, so each step is in force when excess()
    // measures again. Stopping between the two sides can leave the margins one pixel apart.
    while (marginFloor < Left || marginFloor < Right) {
      if (Left > marginFloor) {
        --Left;
        R = excess();
        if (R <= 0) {
          R = 0;
          break;
        }
      }
      if (Right > marginFloor) {
        --Right;
        R = excess();
        if (R <= 0) {
          R = 0;
          break;
        }
      }
    }
    UpdateTabPosition();
  };
  squeezeMargins(FTabLeftMargin, FTabRightMargin);
  squeezeMargins(FGroupLeftMargin, FGroupRightMargin);
  // Then the widest tab contents, at most 5 pixels a pass and never below the smallest tab.
  auto shrinkContents = [&](bool IncludeGrouped) {
    // Each pass takes at least one pixel, so the total width is a sufficient bound for the number
    // of passes.
    const int limit = GetTotalTabsWidth();
    for (int passes = 0;;) {
      // The widest tab is looked up again on each pass, so the wide tabs are levelled down
      // together while narrow ones keep their width.
      const int i = GetLargestTabIndex(IncludeGrouped);
      if (i < 0 || Page(i)->GetTabWidth() <= MinTabWidth) break;
      if (IncludeGrouped && !Grouped(i)) break;
      // With R = 3 left, a tab well above MinTabWidth loses 3 pixels rather than 5. Subtracting d
      // from R is enough here, because one tab alone changes.
      const int d = std::min(Page(i)->GetTabWidth() - MinTabWidth, std::min(5, R));
      Page(i)->SetTabContentWidth(Page(i)->TabContentWidth() - d);
      ShiftTabsAfter(i, -d);
      R -= d;
      if (++passes >= limit || R <= 0) break;
    }
  };
  if (R > 0 && AnyTabCanBeShrunk(false)) shrinkContents(false);
  // Grouped tabs give way once no ungrouped tab can shrink, and 5 pixels of the excess are
  // tolerated: R = 12 leaves 7 to remove, R = 4 nothing.
  if (R > 0 && !AnyTabCanBeShrunk(false)) {
    R -= 5;
    if (R > 0) shrinkContents(true);
  }
}

// The stages of ShrinkTabs run backwards: contents first, then spacing, margins of grouped tabs
// and margins of ungrouped tabs.
void TAdvToolBarPager::GrowTabs(int A) {
  int R = A - GetTotalTabsWidth();
  auto room = [&] { return A - GetTotalTabsWidth(); };
  if (AnyTabCanBeExpanded()) {
    const int G = TotalGroupTabsCanBeExpanded();
    // If the groups lack more than the free room, up to 5 extra pixels are granted. With R = 4, a
    // lack of 12 gives 9 and a lack of 6 gives 6.
    if (G > R) R += std::min(5, G - R);
    const int limit = GetTotalTabsWidth();
    for (int passes = 0; R > 0;) {
      const int i = GetSmallestExpandableTabIndex(true);
      if (i < 0) break;
      TAdvPage* p = Page(i);
      const int d = std::min(p->TabFullWidth() - p->TabContentWidth(), std::min(5, R));
      p->SetTabContentWidth(p->TabContentWidth() + d);
      ShiftTabsAfter(i, d);
      R -= d;
      if (++passes >= limit) break;
    }
  }
  // Spacing and margins stay squeezed as long as some content is still cut short.
  if (AnyTabCanBeExpanded()) return;
  if (R > 0) {
    while (FTabSpacing < FTabSettings->GetSpacing()) {
      ++FTabSpacing;
      R = room();
      if (R > 0) continue;
      // A step that fits exactly is kept and one that overfills is taken back. With six tabs and 7
      // pixels free, the first step costs 5 and leaves 2; the second would give -3 and is undone.
      if (R < 0) --FTabSpacing;
      R = 0;
      break;
    }
    UpdateTabPosition();
  }
  // Margins come back alternately, left first; a step that would overfill is undone.
  auto growMargins = [&](int& Left, int& Right) {
    if (R <= 0) return;
    const int fullLeft = FTabSettings->GetLeftMargin(), fullRight = FTabSettings->GetRightMargin();
    while (Left < fullLeft || Right < fullRight) {
      const int oldLeft = Left, oldRight = Right;
      if (Left < fullLeft) {
        ++Left;
        R = room();
        if (R <= 0) {
          // Just the side that overfilled is restored; a step on the other side in the same round
          // has already been found to fit.
          if (R < 0) Left = oldLeft;
          R = 0;
          break;
        }
      }
      if (Right < fullRight) {
        ++Right;
        R = room();
        if (R <= 0) {
          if (R < 0) Right = oldRight;
          R = 0;
          break;
        }
      }
    }
    UpdateTabPosition();
  };
  growMargins(FGroupLeftMargin, FGroupRightMargin);
  growMargins(FTabLeftMargin, FTabRightMargin);
}

// ---- scrolling -------------------------------------------------------------------------------------

void TAdvToolBarPager::InitializeScroller() {
  // The scroller returns to its first view before the tabs are laid out from the left edge, so
  // that FLeftTabIndex and the positions agree when UpdateTabScroller counts the views.
  FLeftTabIndex = 0;
  FTabScroller->SetPosition(0);
  FTabScroller->SetMax(0);
  FTabScroller->SetMin(0);
  ResetTabsPosition();
  UpdateTabScroller();
}

// The count goes by widths, not by current positions, so it can be asked for any start while the
// strip is scrolled. Last is set to the final tab counted and is left untouched when none fits or
// Start is invalid.
int TAdvToolBarPager::TabCountOnVisibleArea(int Start, bool Forward, int& Last) const {
  if (!ValidIndex(Start)) return 0;
  const TRect rect = GetTabsRect();
  int x = rect.left, count = 0;
  for (int i = Start; Forward ? i < GetAdvToolBarPageCount() : i >= 0; i += Forward ? 1 : -1) {
    if (!Page(i)->GetTabVisible()) continue;
    x += Page(i)->GetTabWidth() + FTabSpacing;
    // The spacing behind the tab is taken off before the test. In a strip from 0 to 200, tabs of
    // 80 with spacing 2 end at 80, 162 and 244, so two count. A tab ending exactly at the right
    // edge does not.
    if (x - FTabSpacing >= rect.right) break;
    ++count;
    Last = i;
  }
  return count;
}

TAdvPageScrollButton* TAdvToolBarPager::MakeScrollButton(bool Left) {
  auto* b = new TAdvPageScrollButton(this);
  b->SetParent(this);
  b->SetWidth(ScrollButtonWidth);
  b->SetButtonPosition(Left ? advglowbutton::bpLeft : advglowbutton::bpRight);
  b->SetScrollArrow(Left ? saLeft : saRight);
  b->OnClick = [this, Left](TObject* s) { Left ? OnScrollLeftBtnClick(s) : OnScrollRightBtnClick(s); };
  return b;
}

void TAdvToolBarPager::UpdateTabScroller() {
  if (GetAdvToolBarPageCount() == 0 || Designing() || Loading()) return;
  const TRect rect = GetTabsRect();
  const int T = GetTotalTabsWidth(), V = VisibleTabCount();
  int views = 0;
  // The scroller's maximum is the number of views after the first. Ten tabs at four per view give
  // sums of 4, 8 and 12, so the loop ends with views = 2 and positions run from 0 to 2.
  if (rect.Width() < T) {
    int start = 0, sum = 0;
    for (int k = 0; k < GetAdvToolBarPageCount(); ++k) {
      int last = 0;
      const int n = std::max(1, TabCountOnVisibleArea(start, true, last));
      sum += n;
      if (sum >= V) break;
      start = last + 1;
      ++views;
    }
  }
  FTabScroller->SetMax(views);
  // The maximum may have dropped, so the position is pulled back into range before the buttons are
  // placed by it.
  FTabScroller->SetPosition(std::min(FTabScroller->Position(), FTabScroller->Max()));
  // Button refers to the field itself: the control is made the first time it is needed, and
  // afterwards it is hidden and shown again rather than recreated.
  auto place = [&](TAdvPageScrollButton*& Button, bool Show, bool Left) {
    if (!Show) {
      if (Button) Button->SetVisible(false);
      return;
    }
    if (!Button) Button = MakeScrollButton(Left);
    Button->SetHeight(rect.Height() - 5);
    // The left button stands in the margin before the strip, off the first tab shown.
    Button->SetLeft(Left ? std::max(0, rect.left - Button->Width() - 1) : rect.right - Button->Width());
    Button->SetTop(rect.top);
    Button->SetVisible(true);
    Button->BringToFront();
    if (FCurrentStyler) Button->SetAppearance(FCurrentStyler->GetGlowButtonAppearance());
  };
  place(FScrollLeftButton, FTabScroller->CanGoBack(), true);
  place(FScrollRightButton, FTabScroller->CanGoForward(), false);
}

int TAdvToolBarPager::ScrollTabsPage(int Delta) {
  const int count = GetAdvToolBarPageCount();
  if (Delta > 0) {
    // The request is cut to the views that remain, and this number is returned: from position 1
    // with a maximum of 2, a Delta of 5 yields 1.
    const int n = std::min(Delta, FTabScroller->Max() - FTabScroller->Position());
    if (FTabScroller->CanGoForward() && n > 0) {
      FTabScroller->SetPosition(FTabScroller->Position() + n);
      int i = FLeftTabIndex, last = 0;
      for (int k = 0; k < n; ++k) {
        TabCountOnVisibleArea(i, true, last);
        i = last + 1;
        if (i >= count) break;
      }
      ChangeLeftTabIndexTo(last + 1);
      InvalidateActivePageAttachement();
    }
    return n;
  }
  if (Delta < 0) {
    // The step is limited in the same way but returned as a negative number: from position 3 with
    // a minimum of 0, a Delta of -5 yields -3.
    const int n = -std::min(-Delta, FTabScroller->Position() - FTabScroller->Min());
    if (FTabScroller->CanGoBack() && n < 0 && FLeftTabIndex > 0) {
      FTabScroller->SetPosition(FTabScroller->Position() + n);
      int i = FLeftTabIndex - 1, last = 0;
      for (int k = 0; k < -n; ++k) {
        TabCountOnVisibleArea(i, false, last);
        i = last - 1;
        if (i <= 0) {
          i = 0;
          break;
        }
      }
      ChangeLeftTabIndexTo(i);
      InvalidateActivePageAttachement();
    }
    return n;
  }
  return 0;
}

void TAdvToolBarPager::MoveAllTabs(int D) {
  // The group captions stand above the tabs, in the caption bar outside the tabs area: they are
  // repainted where they were and where they go.
  auto invalidateGroups = [this] {
    if (!HandleAllocated()) return;
    for (int g = 0; g < FTabGroups->Count(); ++g) {
      bool startShown = false, endShown = false;
      const TRect r = GetTabGroupRect(g, startShown, endShown);
      if (!r.IsEmpty()) InvalidateRect(Handle(), &r, TRUE);
    }
  };
  // The same call is made before and after the move, because a group's rectangle follows its tabs:
  // the first marks the old place, the second the new one.
  invalidateGroups();
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) Page(i)->SetTabLeft(Page(i)->TabLeft() + D);
  InvalidateTab(-1);
  invalidateGroups();
  // The pager's caption text starts right of the group captions: it moves with them.
  if (FTabGroups->Count() > 0 && HandleAllocated()) {
    const TRect caption = GetCaptionRect();
    if (!caption.IsEmpty()) InvalidateRect(Handle(), &caption, TRUE);
  }
  // The active page's top edge opens under its tab: the opening moves with the tab (and closes
  // once the tab has left the strip).
  if (TAdvPage* active = GetActivePage(); active && active->HandleAllocated()) {
    // One row of pixels is enough, and FALSE leaves the page's background unerased.
    const TRect edge(0, 0, active->Width(), 1);
    InvalidateRect(active->Handle(), &edge, FALSE);
  }
}

void TAdvToolBarPager::TabScrollTick() {
  // One step is played per tick, and the timer stops itself as soon as the queue is empty.
  if (!FScrollSteps.empty()) {
    MoveAllTabs(FScrollSteps.front());
    FScrollSteps.pop_front();
  }
  if (FScrollSteps.empty() && FScrollTimer) FScrollTimer->SetEnabled(false);
}

void TAdvToolBarPager::FinishTabScroll() {
  int rest = 0;
  // The steps still waiting are made in a single move, so the tabs end where the animation would
  // have taken them: -20, -20 and -7 become -47.
  for (int d : FScrollSteps) rest += d;
  FScrollSteps.clear();
  if (FScrollTimer) FScrollTimer->SetEnabled(false);
  if (rest != 0) MoveAllTabs(rest);
}

void TAdvToolBarPager::ChangeLeftTabIndexTo(int Target) {
  const int count = GetAdvToolBarPageCount();
  if (Target < 0 || Target >= count) return;
  // The steps below are computed from TabLeft, so an earlier scroll has to be brought to its end
  // first.
  FinishTabScroll();
  const TRect rect = GetTabsRect();
  // The steps are worked out on the positions the tabs will have; the timer then plays them.
  std::deque<int> steps;
  int moved = 0;
  if (Target > FLeftTabIndex) {
    int last = 0;
    int c = TabCountOnVisibleArea(Target, true, last);
    // The last view is filled from the right: start earlier while that shows more tabs.
    for (int k = 0; k < count; ++k) {
      int l = 0;
      // Suppose a view holds three tabs out of five. Target 4 shows one, 3 shows two, 2 shows
      // three, and 1 shows no more than that, so Target settles at 2. At Target 0 the invalid
      // index counts 0 and ends the loop.
      const int earlier = TabCountOnVisibleArea(Target - 1, true, l);
      if (earlier <= c) break;
      --Target;
      c = earlier;
    }
    // After that correction there may be nothing left to scroll to on the right.
    if (Target <= FLeftTabIndex) return;
    const int lastVisible = GetLastVisibleTabIndex();
    for (int step = TabScrollStep;;) {
      bool cut = false;
      if (lastVisible >= 0) {
        // moved is the sum of the steps so far, so the tabs can be followed without touching them.
        // The run ends when the last visible tab meets the right edge or Target meets the left
        // edge, whichever comes first.
        const int right = Page(lastVisible)->TabLeft() + Page(lastVisible)->GetTabWidth() + moved;
        if (right - step <= rect.right) step = right - rect.right, cut = true;
      }
      const int left = Page(Target)->TabLeft() + moved;
      // The last step is cut to land exactly on the edge. If TabScrollStep were 100, a tab at 250
      // in a strip starting at 10 would take -100, -100 and -40.
      if (left - step <= rect.left) step = left - rect.left, cut = true;
      moved -= step;
      steps.push_back(-step);
      if (cut) break;
    }
  } else if (Target < FLeftTabIndex) {
    for (int step = TabScrollStep;;) {
      bool cut = false;
      const int left = Page(Target)->TabLeft() + moved;
      if (left + step >= rect.left) step = rect.left - left, cut = true;
      moved += step;
      steps.push_back(step);
      if (cut) break;
    }
  }
  // The index changes at once, although the tabs are still to travel; from here on it names the
  // tab that will be leftmost after the animation.
  FLeftTabIndex = Target;
  if (!steps.empty()) {
    FScrollSteps = std::move(steps);
    if (!FScrollTimer) {
      // The timer is created on the first scroll and then reused. Its handler captures this, and
      // the pager holds the timer in FScrollTimer.
      FScrollTimer = std::make_unique<TTimer>(nullptr);
      FScrollTimer->SetInterval(TabScrollInterval);
      FScrollTimer->OnTimer = [this](TObject*) { TabScrollTick(); };
    }
    FScrollTimer->SetEnabled(true);
  }
  UpdateTabScroller();
}

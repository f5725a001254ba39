// The pager's key-tip mode: the tabs' key tips shown and hidden together, and the key-tip windows
// the pages borrow.
#include <algorithm>

#include "widgets/toolbar/AdvPage.h"
#include "widgets/toolbar/AdvToolBarPager.h"

namespace {
// Whether key-tip mode may take the mouse (so a click anywhere ends it); nothing changes it.
constexpr bool kCanCapture = true;
}  // namespace

TShortCutHintWindow* TAdvToolBarPager::CreateShortCutHintWin() {
  auto* w = new TShortCutHintWindow(this);
  w->SetVisible(false);
  FKeyTipWindows.push_back(w);
  return w;
}

void TAdvToolBarPager::DestroyShortCutHintWin(TShortCutHintWindow* Window) {
  auto it = std::find(FKeyTipWindows.begin(), FKeyTipWindows.end(), Window);
  if (!Window || it == FKeyTipWindows.end()) return;
  *it = nullptr;
  delete Window;
}

int TAdvToolBarPager::ShortCutHintWinCount() const {
  return static_cast<int>(std::count_if(FKeyTipWindows.begin(), FKeyTipWindows.end(), [](auto* w) { return w; }));
}

void TAdvToolBarPager::ShowShortCutHintOfAllPages() {
  if (!FKeyTipMode && kCanCapture && HandleAllocated()) SetCapture(Handle());
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) GetAdvPages(i)->ShowShortCutHint();
  FKeyTipMode = true;
  FKeyTipTyped.clear();
}

void TAdvToolBarPager::HideShortCutHintOfAllPages(bool HideToolBarTips) {
  if (kCanCapture && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  for (int i = 0; i < GetAdvToolBarPageCount(); ++i) {
    TAdvPage* p = GetAdvPages(i);
    p->HideShortCutHint();
    if (HideToolBarTips) p->HideShortCutHintOfAllToolBars();
  }
  FKeyTipMode = false;
}

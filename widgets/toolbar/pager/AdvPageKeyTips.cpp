// The key tips of a pager page's toolbars: shown together, narrowed by the letters typed, pressed
// by a full match, and the page's toolbars in the order the arrow keys walk them.
#include "widgets/toolbar/pager/AdvPage.h"

#include <utility>
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

// Adds to whatever List already holds and skips toolbars already in it, so a caller who wants this
// page alone passes an empty list. Hidden toolbars count only in the designer.
void TAdvPage::GetSequencialToolBarList(TDbgList* List) const {
  if (!List) return;
  const bool designing = ComponentState().Contains(csDesigning);
  for (int i = 0; i < ControlCount(); ++i) {
    auto* bar = dynamic_cast<TAdvToolBar*>(Controls(i));
    if (bar && (bar->GetVisible() || designing) && List->IndexOf(bar) < 0) advtoolbar::InsertByLeft(*List, bar);
  }
}

void TAdvPage::ShowShortCutHintOfAllToolBars() {
  // A second call while the tips are up must do nothing, as it would clear the letters typed so
  // far.
  if (FToolBarKeyTipsShown || !advtoolbar::CANCAPTURE) return;
  // With the capture held, a click on another control of the window arrives in MouseDown here,
  // which ends the tips.
  if (HandleAllocated()) SetCapture(Handle());
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TAdvToolBar*>(Controls(i)); bar && bar->GetVisible() && bar->GetEnabled())
      bar->ShowShortCutHintOfButtons();
  FToolBarKeyTipsShown = true;
  FKeyTipText.clear();
}

void TAdvPage::HideShortCutHintOfAllToolBars() {
  // Only the page's own capture is released; one that another window has taken since stays.
  if (advtoolbar::CANCAPTURE && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TAdvToolBar*>(Controls(i)); bar && bar->GetVisible()) bar->HideShortCutHintOfButtons();
  FToolBarKeyTipsShown = false;
}

bool TAdvPage::HasShortCut(const AnsiString& Text) {
  // Summed over the visible toolbars, so the tips end only when none of them has a partial match.
  // A false result therefore means either "keep typing" or "nothing matched".
  int partial = 0;
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* bar = dynamic_cast<TAdvToolBar*>(Controls(i)); bar && bar->GetVisible() && bar->HasShortCut(Text, partial))
      return true;
  if (partial == 0) {
    // Nothing begins with the letters: the tips go with the mode (left on screen, they and the
    // page's hold on the mouse would outlast it).
    HideShortCutHintOfAllToolBars();
    MessageBeep(0);
  }
  return false;
}

void TAdvPage::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (FToolBarKeyTipsShown) HideShortCutHintOfAllToolBars();
}

void TAdvPage::ShowShortCutHint() {
  if (!FAdvToolBarPager || !FTabEnabled || !FTabVisible) return;
  if (!FShortCutHintWindow) FShortCutHintWindow = FAdvToolBarPager->CreateShortCutHintWin();
  FShortCutHintWindow->ReleaseHandle();
  FShortCutHintWindow->SetText(FShortCutHint);
  const TRect tab = FAdvToolBarPager->GetTabRect(this);
  const TPoint p = FAdvToolBarPager->ClientToScreen(TPoint(tab.left, tab.top));
  const int w = FShortCutHintWindow->Width(), h = FShortCutHintWindow->Height();
  const int W = tab.Width(), H = tab.Height();
  int left = 0, top = 0;
  // The tip is centred on the chosen edge, half inside the tab. For shpRight, a tab 60 wide and a
  // tip 20 wide give left = p.x + 50, so 10 pixels lie on each side of the edge.
  switch (FShortCutHintPos) {
    case advglowbutton::shpLeft: left = p.x - w / 2, top = p.y + (H - h) / 2; break;
    case advglowbutton::shpTop: left = p.x + (W - w) / 2, top = p.y - h / 2; break;
    case advglowbutton::shpRight: left = p.x + W - w / 2, top = p.y + (H - h) / 2; break;
    case advglowbutton::shpBottom: left = p.x + (W - w) / 2, top = p.y + H - h / 2; break;
  }
  FShortCutHintWindow->ActivateHint(TRect(left, top, left + w, top + h), FShortCutHint);
}

void TAdvPage::HideShortCutHint() {
  if (!FShortCutHintWindow || !FAdvToolBarPager) return;
  FShortCutHintWindow->ReleaseHandle();
  // The field is emptied before the pager destroys the window, and the next show asks for a new
  // one.
  FAdvToolBarPager->DestroyShortCutHintWin(std::exchange(FShortCutHintWindow, nullptr));
}

// A toolbar on a pager page fits the page's width: its glow buttons step between size variants in
// groups of two or three, and the whole toolbar collapses into one compact drop-down button whose
// window holds a clone of the toolbar with its controls.
#include <algorithm>
#include <cstdlib>

#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"
#include "widgets/toolbar/toolbar/CompactWindow.h"

using namespace advtoolbar;
using advglowbutton::TButtonSizeState;

namespace {
// Gives null for any other kind of control and for a glow button without AutoSize, so such a
// control ends a run of neighbours in VariantGroup.
TAdvCustomGlowButton* GlowAt(const TDbgList* L, int I) {
  auto* g = dynamic_cast<TAdvCustomGlowButton*>(static_cast<TControl*>(L->Get(I)));
  return g && g->GetAutoSize() ? g : nullptr;
}
// The comparison needs the size states to be declared in rising order. A button at bsLabel whose
// minimum is also bsLabel has no smaller step left and is refused.
bool SmallerEligible(TAdvCustomGlowButton* G, TButtonSizeState S) {
  return G && G->GetButtonSizeState() == S && G->GetMinButtonSizeState() < S;
}
bool LargerEligible(TAdvCustomGlowButton* G, TButtonSizeState S) {
  return G && G->GetButtonSizeState() == S && S < G->GetMaxButtonSizeState();
}
}  // namespace

// ---- size variants ---------------------------------------------------------------------------------

bool TAdvCustomToolBar::VariantsApply() const { return FAutoPositionControls && GetAutoSize() && OnRibbonParent() && !FCompact; }

// Searches from the end of the sequence, so the last buttons step first. With five eligible large
// buttons 0 to 4 the first call gives 4, 3 and 2; once those have become labels the next call
// gives 1 and 0. FSequenceList must be up to date before the call.
std::vector<TAdvCustomGlowButton*> TAdvCustomToolBar::VariantGroup(TButtonSizeState State, bool Smaller) {
  const auto eligible = [&](int i) {
    TAdvCustomGlowButton* g = GlowAt(FSequenceList.get(), i);
    return Smaller ? SmallerEligible(g, State) : LargerEligible(g, State);
  };
  // The loop stops above 0 because each test also looks at p - 1; a list of no or one control
  // gives an empty group.
  for (int p = FSequenceList->Count() - 1; p > 0; --p) {
    if (!eligible(p) || !eligible(p - 1)) continue;
    std::vector<TAdvCustomGlowButton*> group{GlowAt(FSequenceList.get(), p), GlowAt(FSequenceList.get(), p - 1)};
    if (p >= 2 && eligible(p - 2)) group.push_back(GlowAt(FSequenceList.get(), p - 2));
    return group;
  }
  return {};
}

// One step of a group from state From to state To. The group's old width is the sum of its members'
// (large buttons stand side by side) or the widest (smaller ones stack), and likewise its new width.
int TAdvCustomToolBar::StepGroup(TButtonSizeState From, TButtonSizeState To, bool Smaller, bool Apply,
                                 TButtonSizeState& NewState) {
  const std::vector<TAdvCustomGlowButton*> group = VariantGroup(From, Smaller);
  // The -1 means that no group exists, which StepVariant must tell apart from a step that changes
  // the width by 0.
  if (group.empty()) return -1;
  int oldWidth = 0, newWidth = 0;
  for (TAdvCustomGlowButton* g : group) {
    // Three large buttons of 40 pixels make an old width of 120. As labels 60, 50 and 55 wide they
    // stack into a new width of 60, so the step reports 60.
    oldWidth = From == advglowbutton::bsLarge ? oldWidth + g->Width() : std::max(oldWidth, g->Width());
    int w;
    // Applying changes the button and reads its real width back. Measuring only asks for the size
    // it would have and leaves the button as it is.
    if (Apply) {
      g->SetButtonSizeState(To);
      w = g->Width();
    } else {
      w = static_cast<int>(g->GetButtonSize(To).cx);
    }
    newWidth = To == advglowbutton::bsLarge ? newWidth + w : std::max(newWidth, w);
  }
  NewState = To;
  return std::abs(oldWidth - newWidth);
}

// Moves one group by one state and returns the change in width, or 0 when nothing can step.
// Shrinking takes large groups to labels before labels go to glyphs, and growing takes glyphs to
// labels before labels go to large, so the groups stay at most close in size.
int TAdvCustomToolBar::StepVariant(bool Smaller, TButtonSizeState& NewState, bool Apply) {
  if (!VariantsApply()) return 0;
  const bool arranging = FArranging, internal = FInternalChange;
  // Both flags are up while the buttons change size. The old values are put back afterwards
  // instead of false, so a call made during an outer arrangement does not end that arrangement.
  FArranging = FInternalChange = true;
  // VariantGroup walks this list by index, so it is refreshed before each search.
  GetSequenceControlList(FSequenceList.get(), true);
  using advglowbutton::bsGlyph;
  using advglowbutton::bsLabel;
  using advglowbutton::bsLarge;
  int result = Smaller ? StepGroup(bsLarge, bsLabel, true, Apply, NewState) : StepGroup(bsGlyph, bsLabel, false, Apply, NewState);
  if (result < 0)
    result = Smaller ? StepGroup(bsLabel, bsGlyph, true, Apply, NewState) : StepGroup(bsLabel, bsLarge, false, Apply, NewState);
  FArranging = arranging;
  FInternalChange = internal;
  if (result < 0) return 0;
  // The layout runs only for an applied step, and only after the flags are back to their earlier
  // values.
  if (Apply) SetControlsPosition(true);
  return result;
}

int TAdvCustomToolBar::SetSmallerVariant(bool, TButtonSizeState& NewState, bool Apply) {
  return StepVariant(true, NewState, Apply);
}

int TAdvCustomToolBar::SetLargerVariant(bool, TButtonSizeState& NewState, bool Apply) {
  return StepVariant(false, NewState, Apply);
}

// Repeats single steps until one reports 0. That happens when no group is left, when VariantsApply
// is false, or when a step leaves the width unchanged.
void TAdvCustomToolBar::SetSmallestVaraint() {
  TButtonSizeState state = advglowbutton::bsGlyph;
  while (SetSmallerVariant(false, state, true) > 0) {
  }
}

void TAdvCustomToolBar::SetLargestVaraint() {
  TButtonSizeState state = advglowbutton::bsLarge;
  while (SetLargerVariant(false, state, true) > 0) {
  }
}

int TAdvCustomToolBar::GetCompactWidth() const { return HostKind() == TToolBarHostKind::Page ? FCompactWidth : Width(); }

// While compact, the toolbar itself is only as wide as its compact button, so the width of the
// full content is read from the clone.
int TAdvCustomToolBar::GetInCompactWidth() {
  if (!FCompact || HostKind() != TToolBarHostKind::Page || !FCompactToolBar) return Width();
  // The flag keeps the clone from being asked again on each width query; OnCompactBtnDropDown
  // clears it when it lets the clone grow.
  if (FRememberedAutoPosition && FRememberedAutoSize && !FCloneAtSmallest) {
    FCompactToolBar->SetSmallestVaraint();
    FCloneAtSmallest = true;
  }
  return FCompactToolBar->Width();
}

// ---- compact mode ----------------------------------------------------------------------------------

void TAdvCustomToolBar::SetCompact(bool Value) {
  // FCompactLock is set by SetCompactMode, so a plain SetCompact call cannot expand a toolbar that
  // was made compact that way.
  if (Value == FCompact || HostKind() != TToolBarHostKind::Page || !FToolBarLoaded || FCompactLock) return;
  if (!Value) {
    LeaveCompact();
    return;
  }
  // These three settings are saved before they are switched off below; LeaveCompact restores them.
  FRememberedAutoPosition = FAutoPositionControls;
  FRememberedAutoSize = GetAutoSize();
  FRememberedAutoArrange = FAutoArrangeButtons;
  SetAutoPositionControls(false);
  SetAutoSizeEx(false);
  SetAutoArrangeButtons(false);
  if (!FCompactWindow) {
    FCompactWindow = new TCompactWindow(this, 0);
    if (!GetName().empty()) FCompactWindow->SetName(GetName() + "_CompactWindow");
    FCompactWindow->SetVisible(false);
    FCompactWindow->SetBounds(0, 0, 30, 30);
  }
  if (!FCompactToolBar) {
    auto* clone = new TAdvCustomToolBar(FCompactWindow);
    if (!GetName().empty()) clone->SetName(GetName() + "_SelfClone");
    clone->SetParent(FCompactWindow);
    // In the clone this field points back to the original toolbar, the reverse of its use in the
    // original.
    clone->FCompactToolBar = this;
    clone->FToolBarLoaded = true;
    // The handlers are copied once, when the clone is made; UpdateCompactWindow does not renew
    // these four.
    if (OnDblClick) clone->OnDblClick = OnDblClick;
    if (OnKeyPress) clone->OnKeyPress = OnKeyPress;
    if (OnKeyDown) clone->OnKeyDown = OnKeyDown;
    if (OnKeyUp) clone->OnKeyUp = OnKeyUp;
    FCompactToolBar = clone;
  }
  FCompactWindow->SetAdvToolBar(FCompactToolBar);
  FCompactWindow->SetWindowSize();
  // Must run while the toolbar still has its full width, because the clone takes that width over.
  // The argument is needed since FCompact is still false here, and the compact button is made
  // later so that it is not moved along.
  UpdateCompactWindow(true);
  SetWidth(GetCompactWidth());

  auto* button = new TAdvGlowButton(this);
  button->SetParent(this);
  button->SetFocusType(advglowbutton::ftNone);
  button->SetPicture(FCompactPicture.get());
  // The image list serves only when there is no compact picture and the index is not negative.
  if (FCompactPicture->Empty() && FImages && FCompactImageIndex >= 0) {
    button->SetImages(FImages);
    button->SetImageIndex(FCompactImageIndex);
  }
  button->SetText(FCompactCaption);
  button->SetWideCaption(FWideCaption);
  button->SetBounds(0, 0, FCompactWidth, Height());
  button->SetVisible(true);
  button->SetLayout(advglowbutton::blGlyphRight);
  if (FCurrentToolBarStyler) button->SetAppearance(FCurrentToolBarStyler->GetCompactGlowButtonAppearance());
  button->SetDropDownButton(true);
  button->SetDropDownPosition(advglowbutton::dpBottom);
  button->SetDropDownSplit(false);
  button->SetOfficeHint(FOfficeHint.get());
  button->OnClick = [this](TObject* s) { OnCompactBtnDropDown(s); };
  button->SetStyle(advglowbutton::bsCheck);
  // The button and the flag are set last, so code that tests FCompact finds the window, the clone
  // and the button in place.
  FCompactButton = button;
  FCompact = true;
}

// The controls come home before the clone and its window go (they would go with them).
void TAdvCustomToolBar::LeaveCompact() {
  if (!FCompact) return;
  TAdvCustomToolBar* clone = FCompactToolBar;
  TDbgList remembered;
  // Changing parents rebuilds the control lists, so the clone's order is saved first and put back
  // once the controls are home.
  if (clone) remembered.AssignList(clone->FControlList.get());
  if (!Destroying()) {
    // The width is taken before anything is torn down, because GetInCompactWidth needs both
    // FCompact and the clone.
    SetWidth(GetInCompactWidth());
    if (clone) SetShowCaption(clone->GetShowCaption());
  }
  // Automatic sizing and positioning stay off during the move, so the controls keep the bounds
  // they are given below.
  FAutoPositionControls = false;
  TControl::SetAutoSize(false);
  FAutoArrangeButtons = false;
  if (FCompactButton) {
    TAdvGlowButton* b = FCompactButton;
    // The field is cleared before the delete, so code that runs during the button's destruction
    // does not find a dying button.
    FCompactButton = nullptr;
    delete b;
  }
  if (clone) {
    // Each SetParent takes the control out of the clone, so index 0 is the next one each time and
    // the loop ends when none is left.
    while (clone->ControlCount() > 0) {
      TControl* c = clone->Controls(0);
      const int left = c->Left(), top = c->Top();
      c->SetParent(this);
      c->SetBounds(left, top, c->Width(), c->Height());
    }
    // The saved order is used only when the number of controls still matches; otherwise the order
    // of arrival stays.
    if (FControlList->Count() == remembered.Count()) FControlList->AssignList(&remembered);
  }
  if (FCompactWindow) {
    if (clone) clone->SetToolBarStyler(nullptr);
    TCompactWindow* window = FCompactWindow;
    // Both fields are cleared before the window is deleted, since the clone goes with it. A window
    // already being destroyed is left to that destruction, which avoids a second delete.
    FCompactWindow = nullptr;
    FCompactToolBar = nullptr;
    if (!window->ComponentState().Contains(csDestroying)) delete window;  // takes the clone along
  }
  // Cleared before the settings return, because VariantsApply refuses to work on a compact
  // toolbar.
  FCompact = false;
  if (Destroying()) return;
  FAutoPositionControls = FRememberedAutoPosition;
  SetAutoSizeEx(FRememberedAutoSize);
  if (FRememberedAutoPosition) SetControlsPosition(true);
  SetAutoArrangeButtons(FRememberedAutoArrange);
}

void TAdvCustomToolBar::SetCompactMode(bool Value) {
  if (Value == FCompact || HostKind() != TToolBarHostKind::Page) return;
  if (Value) {
    // SetCompact returns at once while the lock is set, so the lock is set after compacting and
    // released before expanding.
    SetCompact(true);
    FCompactLock = true;
  } else {
    FCompactLock = false;
    SetCompact(false);
  }
  if (auto* page = dynamic_cast<TAdvPage*>(Parent())) page->UpdateAllToolBars();
}

// Without MoveControls this only refreshes the settings of an existing clone, and only in compact
// mode. With it, the caption and the child controls move to the clone as well.
void TAdvCustomToolBar::UpdateCompactWindow(bool MoveControls) {
  TAdvCustomToolBar* clone = FCompactToolBar;
  if (!clone || (!FCompact && !MoveControls)) return;
  // The toolbar's internal styler is not handed over; the clone gets null in its place.
  clone->SetToolBarStyler(FToolBarStyler == FInternalToolBarStyler ? nullptr : FToolBarStyler);
  clone->FAutoPositionControls = false;
  clone->TControl::SetAutoSize(false);
  clone->SetAutoArrangeButtons(false);
  clone->SetAllowFloating(FAllowFloating);
  clone->SetAutoOptionMenu(FAutoOptionMenu);
  clone->SetToolBarCaption(FCaption);
  clone->SetCaptionFont(FCaptionFont.get());
  clone->SetCaptionHeight(FCaptionHeight);
  clone->SetCaptionPosition(FCaptionPosition);
  clone->SetCaptionAlignment(FCaptionAlignment);
  clone->SetShowRightHandle(FShowRightHandle);
  clone->SetShowClose(FShowClose);
  clone->SetShowOptionIndicator(FShowOptionIndicator);
  clone->SetEnabled(GetEnabled());
  clone->SetImages(FImages);
  clone->SetDisabledImages(FDisabledImages);
  clone->SetMenu(FMenu);
  clone->SetShowHint(GetShowHint());
  clone->GetFont()->Assign(GetFont());
  auto* host = dynamic_cast<IAdvToolBarHost*>(Parent());
  // A picture from the host wins only when the toolbar asks for it and the host has one; otherwise
  // the toolbar's own pictures are used.
  if (FParentOptionPicture && host && host->HostOptionPicture(true)) {
    clone->SetOptionPicture(host->HostOptionPicture(true));
    clone->SetOptionDisabledPicture(host->HostOptionPicture(false));
  } else {
    clone->SetOptionPicture(FOptionPicture.get());
    clone->SetOptionDisabledPicture(FOptionDisabledPicture.get());
  }
  // The picture is settled above, and the clone's parent is the window rather than the page.
  clone->SetParentOptionPicture(false);
  clone->OnOptionClick = OnOptionClick;
  if (!MoveControls) return;
  TDbgList remembered;
  remembered.AssignList(FControlList.get());
  clone->SetConstraints(0, 0, 0, 0);  // a new toolbar's 60-pixel limits must not clip the clone
  clone->SetBounds(clone->Left(), clone->Top(), Width(), Height());
  clone->SetShowCaption(FShowCaption);
  SetShowCaption(false);
  // The children are gathered first, because SetParent shortens the very list that is being
  // walked.
  std::vector<TControl*> children;
  for (int i = 0; i < ControlCount(); ++i)
    if (Controls(i) != FCompactButton) children.push_back(Controls(i));
  int reach = Width();
  for (TControl* c : children) {
    const int left = c->Left(), top = c->Top();
    c->SetParent(clone);
    c->SetBounds(left, top, c->Width(), c->Height());
    // In a toolbar 100 pixels wide, a visible control at 90 with a width of 40 gives a reach of
    // 132, and the clone is widened to that. Hidden controls do not count.
    if (c->GetVisible()) reach = std::max(reach, left + c->Width() + 2);
  }
  if (clone->FControlList->Count() == remembered.Count()) clone->FControlList->AssignList(&remembered);
  // Columns the toolbar had no room for still show whole in the window.
  if (reach > clone->Width()) clone->SetBounds(clone->Left(), clone->Top(), reach, clone->Height());
}

void TAdvCustomToolBar::UpdateCompactButton() {
  if (FCompact && FCompactButton && FCurrentToolBarStyler)
    FCompactButton->SetAppearance(FCurrentToolBarStyler->GetCompactGlowButtonAppearance());
}

void TAdvCustomToolBar::HideCompactWindow() {
  if (FCompactWindow && FCompact && FCompactWindow->GetVisible()) FCompactWindow->Hide();
}

void TAdvCustomToolBar::OnCompactBtnDropDown(TObject* Sender) {
  if (!FCompact) return;
  TAdvCustomToolBar* clone = FCompactToolBar;
  // The clone may have been shrunk to measure it, so it grows back before it is shown.
  if (clone && FRememberedAutoPosition && FRememberedAutoSize && HostKind() == TToolBarHostKind::Page &&
      FCloneAtSmallest) {
    clone->GetSequenceControlList(clone->FSequenceList.get(), true);
    // VariantsApply tests both settings, so they must be on before SetLargestVaraint can do any
    // step.
    clone->FAutoPositionControls = FRememberedAutoPosition;
    clone->TControl::SetAutoSize(FRememberedAutoSize);
    clone->SetLargestVaraint();
    FCloneAtSmallest = false;
  }
  if (!FCompactWindow || !Parent()) return;
  TPoint p = Parent()->ClientToScreen(TPoint(Left(), Top() + Height() + 1));
  FCompactWindow->SetDropDownButton(dynamic_cast<TAdvGlowButton*>(Sender));
  // Comes after the clone has grown and before the position is worked out, since both edges are
  // checked against the final size.
  FCompactWindow->SetWindowSize();
  // Inside the work area of the monitor the button is on.
  MONITORINFO mi;
  if (GetMonitorInfo(MonitorFromPoint(POINT(p.x, p.y), MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& w = mi.rcWork;
    // With a right edge of 1920 and a window 300 wide, a left of 1700 becomes 1620. At the bottom
    // the window moves up, but not above the top of the work area.
    if (FCompactWindow->Width() + p.x > w.right && p.x < w.right) p.x = w.right - FCompactWindow->Width();
    if (FCompactWindow->Height() + p.y > w.bottom) p.y = std::max<int>(w.top, w.bottom - FCompactWindow->Height());
  }
  FCompactWindow->SetBounds(p.x, p.y, FCompactWindow->Width(), FCompactWindow->Height());
  FCompactWindow->Show();
}

void TAdvCustomToolBar::OnSetGlowButtonSize(TObject* Sender, int&, int& H) {
  auto* g = dynamic_cast<TAdvCustomGlowButton*>(Sender);
  if (!g || g->GetButtonSizeState() != advglowbutton::bsLarge) return;
  // Only where the page gives the toolbar its height: elsewhere the toolbar takes its height from
  // its buttons, and a large button would shrink with it.
  if (!OnRibbonParent()) return;
  // With a height of 100 and a caption of 18 a large button gets 77. The second case covers a
  // compact toolbar whose automatic positioning is only switched off for the time being.
  if (FAutoPositionControls || (FCompact && FRememberedAutoPosition)) H = Height() - FCaptionHeight - 5;
}

void TAdvCustomToolBar::OnGlowButtonClick(TObject*) { HideOptionWindow(); }

// ---- TCompactWindow --------------------------------------------------------------------------------

TCompactWindow::TCompactWindow(TComponent* AOwner, int Dummy) : TAdvPopupForm(AOwner, Dummy), FOwner(AOwner) {}

// The window follows the toolbar's present size, so this must be called again after the clone
// changes size.
void TCompactWindow::SetWindowSize() {
  if (!FAdvToolBar) return;
  SetBounds(Left(), Top(), FAdvToolBar->Width() + 2, FAdvToolBar->Height() + 2);
  FAdvToolBar->SetBounds(1, 1, FAdvToolBar->Width(), FAdvToolBar->Height());
  if (TCustomAdvToolBarStyler* s = FAdvToolBar->CurrentToolBarStyler()) SetColor(s->GetColor()->GetColor());
}

// The popup base uses this window to keep its caption active. An owner without a handle or without
// a parent window has none to give.
HWND TCompactWindow::GetParentWnd() {
  auto* owner = dynamic_cast<TWinControl*>(FOwner);
  if (!owner || !owner->HandleAllocated() || !::GetParent(owner->Handle())) return nullptr;
  return GetAncestor(owner->Handle(), GA_ROOT);
}

void TCompactWindow::Paint() {
  TCustomForm::Paint();
  TCanvas* c = Canvas();
  TRect r = GetClientRect();
  // The rectangle reaches 4 pixels beyond the client area, so its outline is clipped and only the
  // fill shows.
  r = TRect(r.left - 4, r.top - 4, r.right + 4, r.bottom + 4);
  c->Brush()->SetColor(GetColor());
  c->Pen()->SetColor(GetColor());
  c->Rectangle(r);
}

void TCompactWindow::Deactivate() {
  // A glow button of the clone with its menu open keeps the window.
  if (FAdvToolBar)
    for (int i = 0; i < FAdvToolBar->GetToolBarControlCount(); ++i)
      if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(FAdvToolBar->GetToolBarControls(i)); g && g->GetDroppedDown()) {
        // Calling the form's method directly skips TAdvPopupForm::Deactivate, which would post the
        // message that hides the window.
        TCustomForm::Deactivate();
        return;
      }
  TAdvPopupForm::Deactivate();
}

void TCompactWindow::DoHide() {
  TCustomForm::DoHide();
  // The button has the check style and would otherwise stay down after the window is gone.
  if (FDropDownButton) FDropDownButton->SetDown(false);
  if (auto* bar = dynamic_cast<TAdvCustomToolBar*>(FOwner)) bar->OnCompactWindowHide(this);
}

// ---- TAdvGlowMenuButton ----------------------------------------------------------------------------

TAdvGlowMenuButton::TAdvGlowMenuButton(TComponent* AOwner) : TAdvCustomGlowButton(AOwner) {
  SetDropDownButton(true);
  SetBounds(Left(), Top(), 32, Height());
}

RK4T_PUBLISHED(TCompactWindow)
RK4T_PUBLISHED(TAdvGlowMenuButton)

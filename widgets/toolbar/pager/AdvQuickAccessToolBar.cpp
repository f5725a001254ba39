/*
 * Lays the child controls of a strip on the pager side by side and holds back those that do not
 * fit, offering them in an overflow window behind a double-arrow button. A change of children,
 * size or mode leads to the same round: list the controls on the strip, take the size from the
 * pager, place the controls, then decide which are held back. Two lists carry the state, the
 * controls on the strip and the held-back ones in their order. Flags for sizing and for internal
 * updates keep the setters called on the way from starting the round again.
 */
#include "widgets/toolbar/pager/AdvQuickAccessToolBar.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/toolbar/OptionWindow.h"
#include "widgets/toolbar/toolbar/ToolBarContainer.h"

using namespace advtoolbar;

namespace {
TControl* At(const TDbgList& L, int I) { return static_cast<TControl*>(L.Get(I)); }
int RightOf(const TControl* C) { return C->Left() + C->Width(); }
}  // namespace

TAdvCustomQuickAccessToolBar::TAdvCustomQuickAccessToolBar(TComponent* AOwner)
    : TCustomControl(AOwner), FControlList(std::make_unique<TDbgList>()), FHiddenList(std::make_unique<TDbgList>()) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  // The compact strip shows the pager behind its rounded ends, so it must not claim to cover its
  // whole rectangle.
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetDoubleBuffered(true);
}

TAdvCustomQuickAccessToolBar::~TAdvCustomQuickAccessToolBar() = default;

TAdvToolBarPager* TAdvCustomQuickAccessToolBar::Pager() const { return dynamic_cast<TAdvToolBarPager*>(Parent()); }

// The strip's buttons and overflow window can be children like the user's controls. Without this
// test they would be laid out, measured and held back along with them.
bool TAdvCustomQuickAccessToolBar::IsOwnPart(const TControl* C) const {
  return C == FScrollButton || C == FCustomizeButton || C == FOverflowWindow || C == FOverflowPanel;
}

TCustomAdvToolBarStyler* TAdvCustomQuickAccessToolBar::GetCustomAdvToolBarStyler() const {
  TAdvToolBarPager* p = Pager();
  return p ? p->CurrentStyler() : nullptr;
}

void TAdvCustomQuickAccessToolBar::SetParent(TWinControl* AParent) {
  // Since no other kind of parent gets through here, Pager() is null only while the strip has no
  // parent.
  if (AParent && !dynamic_cast<TAdvToolBarPager*>(AParent)) throw Exception("Invalid Parent");
  TCustomControl::SetParent(AParent);
}

// ---- geometry --------------------------------------------------------------------------------------

int TAdvCustomQuickAccessToolBar::GetLeftMargin() const { return FFullSize ? 4 : Height() / 2 + 2; }
int TAdvCustomQuickAccessToolBar::GetRightMargin() const { return FFullSize ? 4 : 12; }

TRect TAdvCustomQuickAccessToolBar::GetDrawingRect() const {
  TRect r = GetClientRect();
  if (!FFullSize) {
    r.top += 3;
    // The compact shape ends before the customize or overflow button, which stands to the right of
    // it.
    r.right -= FButtonWidth + FButtonGap;
  }
  return r;
}

TRect TAdvCustomQuickAccessToolBar::GetMyClientRect() const {
  TRect r = GetDrawingRect();
  r.left = GetLeftMargin();
  r.right -= GetRightMargin();
  r.bottom -= 1;
  return r;
}

// The button's place in compact form; its width of 14 is the one both buttons are created with. In
// full size UpdateControlsPos puts the button right behind the last control instead.
TRect TAdvCustomQuickAccessToolBar::GetCustomizeBtnRect() const { return TRect(Width() - 14, 1, Width(), Height()); }

// The width at which nothing would have to be held back. Held-back controls may stand in the
// overflow panel and no longer be children, so they are summed from their own list; the first loop
// skips them, which counts each just once.
int TAdvCustomQuickAccessToolBar::MaxWidth() const {
  int w = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if ((c->GetVisible() || Designing()) && !IsOwnPart(c) && FHiddenList->IndexOf(c) < 0) w += c->Width();
  }
  for (int i = 0; i < FHiddenList->Count(); ++i)
    if (!IsOwnPart(At(*FHiddenList, i))) w += At(*FHiddenList, i)->Width();
  return w + GetLeftMargin() + GetRightMargin() + FButtonWidth + FButtonGap;
}

int TAdvCustomQuickAccessToolBar::TotalCtrlsWidth() const {
  int w = 0;
  for (int i = 0; i < FControlList->Count(); ++i) w += At(*FControlList, i)->Width();
  return w;
}

// Both are 0 in full size, where the width follows the pager and not the contents.
int TAdvCustomQuickAccessToolBar::CanShrink() const { return FFullSize ? 0 : std::max(0, Width() - MinWidth()); }
int TAdvCustomQuickAccessToolBar::CanExpand() const { return FFullSize ? 0 : std::max(0, MaxWidth() - Width()); }

// ---- controls --------------------------------------------------------------------------------------

void TAdvCustomQuickAccessToolBar::GetSequentialControlList(TDbgList* List) const {
  if (!List) return;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Leaving out the held-back controls keeps the two lists apart: after UpdateControlList a
    // control is on the strip or held back, not both.
    if (c && (c->GetVisible() || Designing()) && !IsOwnPart(c) && FHiddenList->IndexOf(c) < 0) InsertByLeft(*List, c);
  }
}

void TAdvCustomQuickAccessToolBar::UpdateControlList() {
  FControlList->Clear();
  GetSequentialControlList(FControlList.get());
}

// The order matters: placing goes through the list just rebuilt, and the overflow test compares
// the new positions with the right edge that the new width gives.
void TAdvCustomQuickAccessToolBar::Relayout() {
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
}

void TAdvCustomQuickAccessToolBar::Loaded() {
  TCustomControl::Loaded();
  Relayout();
  UpdateAllGlowButtons();
}

void TAdvCustomQuickAccessToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // Moving the children from within the strip also asks for an alignment; the flag keeps that from
  // starting a nested round.
  if (!FInternalUpdate) Relayout();
}

void TAdvCustomQuickAccessToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The setters inside UpdateSize can lead back here. FSizing then makes both calls below return
  // at once, and the overflow test runs after the outer UpdateSize is done.
  UpdateSize();
  UpdateControlsVisiblity();
}

void TAdvCustomQuickAccessToolBar::AddToolBarControl(TControl* Control) {
  if (!Control || Control->Parent() == this) return;
  Control->SetParent(this);
  // Controls are ordered by their left edge, so starting at the strip's right end makes the new
  // one the last.
  Control->SetLeft(Width());
}

void TAdvCustomQuickAccessToolBar::SetFullSize(bool Value) {
  if (Value == FFullSize) return;
  FFullSize = Value;
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
  // Placed twice: the first placing applies the new mode's margins, on which the overflow test
  // relies, and this one places the controls which that test brought back.
  UpdateControlsPos(false);
}

void TAdvCustomQuickAccessToolBar::UpdateSize() {
  TAdvToolBarPager* p = Pager();
  if (FSizing || !p) return;
  // The compact strip keeps its bounds while the pager's caption is hidden.
  if (!FFullSize && !p->GetCaption()->GetVisible()) return;
  FSizing = true;
  const TRect r = p->MaxQATRect();
  SetHeight(r.Height());
  // Full size takes all the pager offers. Compact takes only what the controls need, within the
  // room offered but never below MinWidth: with a minimum of 50 and 200 offered, a need of 120
  // gives 120 and a need of 260 gives 200; with only 30 offered it is 50.
  SetWidth(FFullSize ? std::max(r.Width(), MinWidth()) : std::max(MinWidth(), std::min(r.Width(), MaxWidth())));
  SetLeft(r.left);
  SetTop(r.top);
  FSizing = false;
}

void TAdvCustomQuickAccessToolBar::UpdateControlsPos(bool Redraw) {
  if (FInternalUpdate || Loading() || FUpdateCount > 0) return;
  const TRect c = GetMyClientRect();
  int x = c.left;
  FInternalUpdate = true;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* ctl = At(*FControlList, i);
    ctl->SetLeft(x);
    x += ctl->Width();
    // A held-back control is moved above the client area, not hidden: one 22 high goes to -24. Its
    // Visible property thus stays as the user set it, and the lists go by that property.
    ctl->SetTop(FHiddenList->IndexOf(ctl) < 0 ? c.top + (c.bottom - c.top - ctl->Height()) / 2 : -ctl->Height() - 2);
  }
  for (int i = 0; i < FHiddenList->Count(); ++i)
    if (At(*FHiddenList, i)->Parent() == this) At(*FHiddenList, i)->SetTop(-At(*FHiddenList, i)->Height() - 2);
  auto place = [&](TAdvVistaButton* b) {
    b->SetBounds(FFullSize ? x : GetCustomizeBtnRect().left, c.top, b->Width(), c.bottom - c.top);
  };
  // Only one of the two buttons gets the place: the customize button while nothing is held back,
  // otherwise the overflow button.
  if (FCustomizeButton && FCustomizeButton->GetVisible() && FHiddenList->Count() == 0) place(FCustomizeButton);
  if (FScrollButton && FScrollButton->GetVisible() && FHiddenList->Count() > 0) place(FScrollButton);
  FInternalUpdate = false;
  if (Redraw) UpdateSize();
}

void TAdvCustomQuickAccessToolBar::UpdateControlsVisiblity() {
  if (!Pager() || FUpdateCount > 0 || FSizing || FInternalUpdate || Loading()) return;
  const TRect c = GetMyClientRect();
  // k is the first control that runs past the right edge; it and all behind it are held back. With
  // the edge at 100 and controls ending at 40, 80, 120 and 160, k is 2 and the last two go.
  int k = -1;
  for (int i = 0; i < FControlList->Count() && k < 0; ++i)
    if (RightOf(At(*FControlList, i)) > c.right) k = i;
  if (k >= 0) {
    FInternalUpdate = true;
    if (!GetShowScrollButton()) SetShowScrollButton(true);
    // Inserted at the front from last to first, which keeps the strip's order: with E already held
    // back, C and D are added as D, E and then C, D, E.
    for (int i = FControlList->Count() - 1; i >= k; --i) FHiddenList->Insert(0, FControlList->Get(i));
    if (FCustomizeButton && FCustomizeButton->GetVisible() && FCustomizeButton->Parent() == this)
      FCustomizeButton->SetVisible(false);
  } else if (FHiddenList->Count() > 0) {
    int free = FControlList->Count() ? c.right - RightOf(At(*FControlList, FControlList->Count() - 1)) : c.Width();
    int next = FControlList->Count() ? RightOf(At(*FControlList, FControlList->Count() - 1)) : c.left;
    FInternalUpdate = true;
    const int held = FHiddenList->Count();
    for (int taken = 0; taken < held && free > 0 && FHiddenList->Count() > 0; ++taken) {
      TControl* h = At(*FHiddenList, 0);
      // Stops at the first one that does not fit, so that no later control overtakes it. With 50
      // free and widths 30, 30 and 10 waiting, only the first returns, although the last would fit
      // in the remaining 20.
      if (free < h->Width()) break;
      // A control that was moved to another parent has lost its place on the strip. It gets a left
      // edge behind those already there, so the list rebuilt below finds it in the right order.
      if (h->Parent() != this) {
        h->SetParent(this);
        h->SetLeft(next);
        next += h->Width();
      }
      free -= h->Width();
      FHiddenList->Delete(0);
    }
    if (FHiddenList->Count() == 0) {
      if (GetShowScrollButton()) SetShowScrollButton(false);
      if (FShowCustomizeOption &&
          (!FCustomizeButton || FCustomizeButton->Parent() != this || !FCustomizeButton->GetVisible())) {
        // Re-applied, so that the customize button comes back onto the strip.
        FShowCustomizeOption = false;
        // The setter ignores an unchanged value, hence the flag cleared before it. The placing and
        // the overflow test it calls return at once, because FInternalUpdate is still set.
        SetShowCustomizeOption(true);
      }
    }
  }
  FInternalUpdate = false;
  // Rebuilt after either branch, since controls have moved between the strip and the held-back
  // list.
  UpdateControlList();
  // The controls just hidden go above the visible area and the overflow button takes its place.
  if (k >= 0) UpdateControlsPos(false);
}

// Calls may be nested. While the count is above 0 the window does not redraw, and placing,
// overflow test and painting are skipped.
void TAdvCustomQuickAccessToolBar::BeginUpdate() {
  if (!GetVisible()) return;
  ++FUpdateCount;
  if (HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TAdvCustomQuickAccessToolBar::EndUpdate() {
  if (!GetVisible()) return;
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount > 0) return;
  if (HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  // Makes up for the layout skipped meanwhile, so it must come after the count has reached 0.
  // After two calls of BeginUpdate, the first EndUpdate returns above and the second gets here.
  Relayout();
}

// ---- buttons ---------------------------------------------------------------------------------------

void TAdvCustomQuickAccessToolBar::SetShowCustomizeOption(bool Value) {
  if (Value == FShowCustomizeOption) return;
  FShowCustomizeOption = Value;
  if (Value) {
    if (FCustomizeButton) {
      FCustomizeButton->SetVisible(false);
      // Switching the option off shrinks the button to 0 by 0, so its size has to be set again
      // here.
      FCustomizeButton->SetHeight(Height());
      FCustomizeButton->SetWidth(14);
    } else {
      FCustomizeButton = new TAdvVistaButton(this);
      FCustomizeButton->SetParent(this);
      FCustomizeButton->SetArrowStyle(asWithLine);
      FCustomizeButton->SetScrollArrow(saBottom);
      FCustomizeButton->SetHeight(Height());
      FCustomizeButton->SetWidth(14);
      FCustomizeButton->OnClick = [this](TObject* s) { OnCustomizeButtonClick(s); };
      FCustomizeButton->SetHint(FCustomizeHint);
    }
    // The overflow window may have taken the button into its panel; this brings it back to the
    // strip.
    if (FCustomizeButton->Parent() != this) FCustomizeButton->SetParent(this);
    if (TCustomAdvToolBarStyler* s = GetCustomAdvToolBarStyler())
      FCustomizeButton->SetAppearance(s->GetGlowButtonAppearance());
    FCustomizeButton->SetVisible(true);
  } else if (FCustomizeButton) {
    FCustomizeButton->SetVisible(false);
    FCustomizeButton->SetBounds(FCustomizeButton->Left(), FCustomizeButton->Top(), 0, 0);
  }
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
}

void TAdvCustomQuickAccessToolBar::SetCustomizeHint(const AnsiString& Value) {
  // Kept in a field as well, because the button is made only when the option is first switched on
  // and takes its hint from there.
  FCustomizeHint = Value;
  if (FCustomizeButton) FCustomizeButton->SetHint(Value);
}

void TAdvCustomQuickAccessToolBar::SetDropDownPopupMenu(TPopupMenu* Value) {
  if (FDropDownPopupMenu) FDropDownPopupMenu->RemoveFreeNotification(this);
  FDropDownPopupMenu = Value;
  // Asks to be told when the menu is freed, so that Notification can drop the pointer. The request
  // to the previous menu is withdrawn first.
  if (Value) Value->FreeNotification(this);
}

void TAdvCustomQuickAccessToolBar::OnCustomizeButtonClick(TObject*) {
  if (!FDropDownPopupMenu || !FCustomizeButton) return;
  const TPoint p = ClientToScreen(TPoint(FCustomizeButton->Left(), FCustomizeButton->Top() + FCustomizeButton->Height()));
  // The button is drawn pressed for as long as the Popup call lasts.
  FCustomizeButton->SetDown(true);
  FDropDownPopupMenu->Popup(p.x, p.y);
  FCustomizeButton->SetDown(false);
}

bool TAdvCustomQuickAccessToolBar::GetShowScrollButton() const { return FScrollButton && FScrollButton->GetVisible(); }

void TAdvCustomQuickAccessToolBar::SetShowScrollButton(bool Value) {
  if (GetShowScrollButton() == Value) return;
  if (!Value) {
    // Only hidden, so the next overflow uses the same button with its handlers.
    if (FScrollButton) FScrollButton->SetVisible(false);
    return;
  }
  if (!FScrollButton) {
    FScrollButton = new TAdvVistaButton(this);
    FScrollButton->SetParent(this);
    FScrollButton->SetArrowStyle(asDouble);
    FScrollButton->SetScrollArrow(saRight);
    FScrollButton->SetHeight(Height());
    FScrollButton->SetWidth(14);
    FScrollButton->OnClick = [this](TObject* s) { OnScrollButtonClick(s); };
    FScrollButton->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      OnScrollButtonDown(s, b, sh, x, y);
    };
  }
  const TRect r = GetCustomizeBtnRect();
  FScrollButton->SetLeft(r.left);
  FScrollButton->SetTop(r.top);
  if (TCustomAdvToolBarStyler* s = GetCustomAdvToolBarStyler()) FScrollButton->SetAppearance(s->GetGlowButtonAppearance());
  FScrollButton->SetVisible(true);
}

void TAdvCustomQuickAccessToolBar::OnScrollButtonDown(TObject*, TMouseButton, TShiftState, int, int) {
  // Opens on the press, not on the click. The button stays down until the window hides, when
  // OnOverflowWindowHide lets it up.
  FScrollButton->SetDown(true);
  ShowOverflowWindow(0, 0, false);
}

// ---- overflow window -------------------------------------------------------------------------------

void TAdvCustomQuickAccessToolBar::InitializeOverflowWindow() {
  if (Designing()) return;
  if (!FOverflowWindow) {
    FOverflowWindow = new TOptionSelectorWindow(this, 0);
    FOverflowWindow->SetParent(this);
    FOverflowWindow->SetBorderIcons(TBorderIcons{});
    FOverflowWindow->SetBorderStyle(bsNone);
    FOverflowWindow->SetCtl3D(false);
    FOverflowWindow->SetFormStyle(fsStayOnTop);
    FOverflowWindow->SetVisible(false);
    FOverflowWindow->SetWidth(10);
    FOverflowWindow->SetHeight(10);
    FOverflowWindow->SetAutoScroll(false);
    FOverflowWindow->SetBorderWidth(0);
    FOverflowWindow->OnHide = [this](TObject* s) { OnOverflowWindowHide(s); };
    FOverflowWindow->SetAdvToolBar(nullptr);
  }
  if (!FOverflowPanel) {
    // Owned by the window and freed with it, which is why Notification clears both pointers when
    // the window goes.
    FOverflowPanel = new TControlSelectorPanel(FOverflowWindow);
    FOverflowPanel->SetParent(FOverflowWindow);
  }
  FOverflowPanel->SetShowAddAndRemoveBtn(false);
  FOverflowPanel->SetOptionsMenu(nullptr);
  FOverflowPanel->SetTextAutoOptionMenu("");
  FOverflowPanel->SetTextOptionMenu("");
  FOverflowPanel->SetCustomizer(nullptr);
  FOverflowPanel->SetAdvToolBar(nullptr);
  if (TCustomAdvToolBarStyler* s = GetCustomAdvToolBarStyler()) {
    const TButtonAppearance* b = s->GetButtonAppearance();
    FOverflowPanel->ItemColorHot = b->GetColorHot();
    FOverflowPanel->ItemColorHotTo = b->GetColorHotTo();
    FOverflowPanel->ItemColorDown = b->GetColorDown();
    FOverflowPanel->ItemColorDownTo = b->GetColorDownTo();
    FOverflowPanel->ItemTextColor = b->GetCaptionTextColor();
    FOverflowPanel->ItemTextColorHot = b->GetCaptionTextColorHot();
    FOverflowPanel->ItemTextColorDown = b->GetCaptionTextColorDown();
    FOverflowPanel->SetWindowBorderColor(s->GetQATAppearance()->GetFullSizeBorderColor());
    FOverflowPanel->SetColor(s->GetTabAppearance()->GetBackGround()->GetColor());
    FOverflowPanel->SetColorTo(s->GetTabAppearance()->GetBackGround()->GetColor());
  }
  FOverflowWindow->SetOptionsPanel(FOverflowPanel);
  FOverflowPanel->ControlList()->Clear();
  // Taking a control from the strip into the panel sends a control change. Without the flag,
  // Dispatch would read that as a removal, drop the control from FHiddenList while the loop runs
  // over it, and lay out the strip again.
  FInternalUpdate = true;
  for (int i = 0; i < FHiddenList->Count(); ++i) FOverflowPanel->AddControl(At(*FHiddenList, i));
  // The customize button follows the held-back controls into the panel, since the overflow button
  // has its place on the strip.
  if (FShowCustomizeOption && FCustomizeButton) {
    FOverflowPanel->AddControl(FCustomizeButton);
    FCustomizeButton->SetVisible(true);
  }
  FInternalUpdate = false;
  FOverflowPanel->ArrangeControls();
  FOverflowWindow->SetWindowSize();
}

void TAdvCustomQuickAccessToolBar::ShowOverflowWindow(int X, int Y, bool UseXY) {
  InitializeOverflowWindow();
  if (!FOverflowWindow) return;
  if (!UseXY) {
    TPoint p(Left() + Width() - 12, Top() + Height() + 1);
    // Left and Top of the strip are in the pager's coordinates, so it is the pager that converts
    // the point to the screen.
    if (TAdvToolBarPager* pager = Pager()) p = pager->ClientToScreen(p);
    X = p.x, Y = p.y;
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int bottom = Y + FOverflowWindow->Height() + 2;
    // Moves the window up by what would fall below the work area: with its bottom at 1000, Y 950
    // and a height of 100, the 52 pixels too many give Y 898.
    if (bottom > work.bottom) Y -= bottom - work.bottom;
    if (TMonitor* m = Screen ? Screen->MonitorFromPoint(p, mdNearest) : nullptr; m && X + FOverflowWindow->Width() > m->Width())
      X = m->Width() - FOverflowWindow->Width();
  }
  // Can only be tested now, as InitializeOverflowWindow has just filled the panel.
  if (FOverflowPanel->IsEmpty()) return;
  FOverflowWindow->SetLeft(X);
  FOverflowWindow->SetTop(Y);
  FOverflowWindow->SetVisible(true);
}

void TAdvCustomQuickAccessToolBar::HideOverflowWindow() {
  if (FOverflowWindow && FOverflowWindow->GetVisible()) FOverflowWindow->Hide();
}

void TAdvCustomQuickAccessToolBar::OnOverflowWindowHide(TObject*) {
  if (FScrollButton) FScrollButton->SetDown(false);
}

// ---- images and styler -----------------------------------------------------------------------------

void TAdvCustomQuickAccessToolBar::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  TCustomImageList* old = FImages;
  if (old) {
    old->RemoveFreeNotification(this);
    // Replacing one image list by another changes the height by the difference between them: from
    // 16 to 24 adds 8. The first list assigned leaves the height alone.
    SetHeight(Height() + (Value ? Value->GetHeight() : 0) - old->GetHeight());
  }
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  auto resize = [this] {
    for (int i = 0; i < FControlList->Count(); ++i)
      if (auto* c = dynamic_cast<TAdvCustomToolBarControl*>(At(*FControlList, i))) c->AdjustSize();
  };
  // Each control that changes its size would otherwise start a layout of its own; the single
  // UpdateControlsPos after the loop takes their place.
  FInternalUpdate = true;
  resize();
  FInternalUpdate = false;
  UpdateControlsPos(true);
  if (old) {
    resize();
    for (int i = 0; i < FControlList->Count(); ++i)
      if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(At(*FControlList, i))) b->GenerateShade();
  }
  Invalidate();
}

void TAdvCustomQuickAccessToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (Value == FDisabledImages) return;
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
  for (int i = 0; i < FControlList->Count(); ++i)
    if (auto* c = dynamic_cast<TAdvCustomToolBarControl*>(At(*FControlList, i))) c->AdjustSize();
  Invalidate();
}

void TAdvCustomQuickAccessToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // While the strip itself is being destroyed the pointers are left alone, as the setters below
  // would touch controls that are going too.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent == FImages) {
    SetImages(nullptr);
    Invalidate();
  }
  if (AComponent == FDisabledImages) {
    SetDisabledImages(nullptr);
    Invalidate();
  }
  if (AComponent == FDropDownPopupMenu) FDropDownPopupMenu = nullptr;
  if (AComponent == FCustomizeButton) FCustomizeButton = nullptr;
  if (AComponent == FScrollButton) FScrollButton = nullptr;
  if (AComponent == FOverflowWindow) FOverflowWindow = nullptr, FOverflowPanel = nullptr;
}

void TAdvCustomQuickAccessToolBar::UpdateAllGlowButtons() {
  TCustomAdvToolBarStyler* s = GetCustomAdvToolBarStyler();
  if (!s) return;
  auto style = [s](TControl* c) {
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) g->SetAppearance(s->GetGlowButtonAppearance());
    if (s->GetComponentStyle() != tsCustom)
      if (auto* k = dynamic_cast<IKDRStyle*>(c)) k->SetComponentStyle(s->GetComponentStyle());
  };
  for (int i = 0; i < ControlCount(); ++i) style(Controls(i));
  // Held-back controls may stand in the overflow panel and then are not among Controls(), so they
  // need a pass of their own. The same holds for the customize button below.
  for (int i = 0; i < FHiddenList->Count(); ++i) style(At(*FHiddenList, i));
  if (FCustomizeButton) FCustomizeButton->SetAppearance(s->GetGlowButtonAppearance());
}

// Kind 0 both repaints and restyles the buttons; 10, 11 and 12 only repaint, 2 and 7 only restyle,
// and other values do nothing.
void TAdvCustomQuickAccessToolBar::UpdateMe(int Kind) {
  if (Kind == 0 || Kind == 10 || Kind == 11 || Kind == 12) Invalidate();
  if (Kind == 0 || Kind == 2 || Kind == 7) UpdateAllGlowButtons();
}

// ---- key tips --------------------------------------------------------------------------------------

bool TAdvCustomQuickAccessToolBar::HasShortCut(const AnsiString& Text, int& Count) {
  const AnsiString typed = AnsiUpperCase(Text);
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* g = dynamic_cast<TAdvCustomGlowButton*>(At(*FControlList, i));
    if (!g) continue;
    const AnsiString tip = AnsiUpperCase(g->GetShortCutHint());
    if (tip == typed) {
      if (g->GetEnabled() && g->GetVisible()) {
        if (g->CanFocus()) g->SetFocus();
        g->Invalidate();
        g->InternalClick();
      }
      return true;
    }
    if (tip.empty()) continue;
    if (tip.substr(0, typed.size()) == typed) ++Count;
    else g->HideShortCutHint();
  }
  return false;
}

// Asks nothing about the button's state, so one that was disabled after its tip came up loses it
// as well.
void TAdvCustomQuickAccessToolBar::HideShortCutHintOfButtons() {
  for (int i = 0; i < FControlList->Count(); ++i)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(At(*FControlList, i))) g->HideShortCutHint();
}

void TAdvCustomQuickAccessToolBar::ShowShortCutHintOfButtons() {
  for (int i = 0; i < FControlList->Count(); ++i)
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(At(*FControlList, i));
        g && g->GetEnabled() && g->GetVisible() && g->Parent() == this)
      g->ShowShortCutHint();
}

// ---- messages --------------------------------------------------------------------------------------

void TAdvCustomQuickAccessToolBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // LParam tells an added child from a removed one. Changes made under FInternalUpdate, such as
    // a control's move to the overflow panel or back, are left to the code that set the flag.
    case CM_CONTROLCHANGE: {
      TCustomControl::Dispatch(Message);
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      if (FInternalUpdate || c == FOverflowWindow || c == FOverflowPanel) return;
      if (Message.LParam) {
        if (auto* b = dynamic_cast<TAdvCustomToolBarButton*>(c)) b->SetInnerMargin(1);
      } else {
        FHiddenList->Remove(c);  // a hidden control freed or taken away is no longer offered
      }
      Relayout();
      return;
    }
    case WM_ERASEBKGND:
      Message.Result = 1;
      TCustomControl::Dispatch(Message);
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

// ---- painting --------------------------------------------------------------------------------------

void TAdvCustomQuickAccessToolBar::Paint() {
  // Both painters use the pager and the styler without testing them, so they rely on this line.
  if (!Pager() || FUpdateCount > 0 || !GetCustomAdvToolBarStyler()) return;
  if (FFullSize) PaintFullSize(Canvas());
  else PaintCompact(Canvas());
}

void TAdvCustomQuickAccessToolBar::PaintFullSize(TCanvas* C) {
  TQATAppearance* q = GetCustomAdvToolBarStyler()->GetQATAppearance();
  const TRect r = GetDrawingRect();
  const int L = r.left, T = r.top, Rt = r.right, B = r.bottom;
  C->Brush()->SetColor(q->GetFullSizeColor());
  C->Pen()->SetColor(q->GetBorderColor());
  // Without a second colour, the rectangle with its border is the whole painting.
  if (q->GetFullSizeColorTo() == clNone) {
    C->Rectangle(r);
    return;
  }
  DrawGradient(C, q->GetFullSizeColor(), q->GetFullSizeColorTo(), 80, r, false);
  auto line = [C](int x0, int y0, int x1, int y1) {
    C->MoveTo(x0, y0);
    C->LineTo(x1, y1);
  };
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(q->GetFullSizeBorderColor());
  line(L + 1, T, Rt - 1, T);
  line(Rt - 1, T + 1, Rt - 1, B - 2);
  line(L + 1, B - 2, Rt - 1, B - 2);
  line(L, T + 1, L, B - 2);
  // The same frame again in a lighter colour, each line one pixel to the right of or below its
  // dark counterpart, which makes the border look engraved.
  C->Pen()->SetColor(BlendColor(clWhite, q->GetFullSizeColor(), 50));
  line(L + 1, T + 1, Rt - 1, T + 1);
  line(Rt, T, Rt, B - 1);
  line(L + 1, B - 1, Rt, B - 1);
  line(L + 1, T + 1, L + 1, B - 2);
}

// The tongue: a rounded right end and a concave left end, over what lies behind it on the pager.
void TAdvCustomQuickAccessToolBar::PaintCompact(TCanvas* C) {
  TCustomAdvToolBarStyler* styler = GetCustomAdvToolBarStyler();
  TQATAppearance* q = styler->GetQATAppearance();
  TAdvToolBarPager* pager = Pager();
  const int H = Height();
  // Everything is composed in b1 and reaches the screen in one draw at the end, so the stages in
  // between do not flicker.
  TBitmap b1;
  b1.SetSize(Width(), Height());
  {
    TBitmap b2;
    // Reaches from the pager's origin to the strip's lower right corner, so the pager can paint at
    // its own coordinates. A strip of 200 by 24 at (40, 2) needs 240 by 26, and drawing that at
    // (-40, -2) leaves just the part behind the strip in b1.
    b2.SetSize(Width() + Left(), Height() + Top());
    const HDC dc = b2.Canvas()->Handle();
    // The pager may change the clipping or the selected objects while painting into this context;
    // RestoreDC undoes that before the bitmap is used.
    const int saved = SaveDC(dc);
    pager->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
    pager->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    if (auto* w = dynamic_cast<TWinCtrl*>(static_cast<TWinControl*>(pager))) w->PaintCtrls(dc, nullptr);
    RestoreDC(dc, saved);
    b1.Canvas()->Draw(-Left(), -Top(), &b2);
  }
  TRect r = GetDrawingRect();
  r.bottom -= 1;
  const int t = H / 3, Rw = r.Width(), Rh = r.Height();
  TBitmap b3;
  b3.SetSize(Rw, Rh + 6);
  {
    TGPGraphics g(b1.Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // The straight part stops half a height before the right end, and the ellipse added below
    // rounds it off. With H 24 and r.right 180 it ends at 168, and the ellipse runs from 150 to
    // 178.
    const TRect S(r.left, r.top - 1, r.right - H / 2, r.bottom + 1);
    TGPRegion clip(TGPRectF(S.left, S.top, S.right, S.bottom));
    TGPGraphicsPath cap;
    cap.AddArc(r.right - H - 6, r.top - 2, H + 4, H - 1, 30, 360);
    cap.CloseFigure();
    TGPRegion capRegion(&cap);
    clip.Union(&capRegion);
    const int n = styler->GetQATWideNotch() ? 2 : 1;
    TGPGraphicsPath notch;
    // Taken out of the region, this ellipse gives the concave left end. With H 24, t is 8, so it
    // starts 14 left of r.left and reaches 11 into the shape, or 12 with the wide notch.
    notch.AddArc(r.left - (H - t - 2), r.top, H + n, H + t + 3, 20, 360);
    notch.CloseFigure();
    clip.Exclude(&notch);
    // The clip must be set before the fill, which draws a plain rectangle and gets its shape from
    // the region alone.
    g.SetClip(&clip);
    TGPLinearGradientBrush fill(TGPRectF(S.left, S.top, Rw, Rh), ::ColorToARGB(q->GetColor()), ::ColorToARGB(q->GetColorTo()),
                                LinearGradientModeVertical);
    g.FillRectangle(&fill, S.left + 1, S.top + 1, Rw - 1, Rh - 1);
  }
  // A copy of the filled shape before any outline is drawn. It has the same origin as b1, so one
  // rectangle serves as source and target when the middle is put back.
  b3.Canvas()->Draw(0, 0, &b1);
  {
    TGPGraphics g(b1.Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPPen border(::ColorToARGB(q->GetBorderColor()), 1);
    DrawGDIPArc(&g, &border, r.right - H - 6, r.top - 2, H + 3, H - 1, 30, 360, true);
    DrawGDIPArc(&g, &border, r.left - (H - t - 2), r.top, H + 2, H + t + 4, 20, 360, true);
  }
  // The inner halves of both ellipses go; their curved ends stay.
  const TRect middle(GetLeftMargin() - 1, r.top, r.right - H / 2, r.bottom);
  b1.Canvas()->SetCopyMode(cmSrcCopy);
  b1.Canvas()->CopyRect(middle, b3.Canvas(), middle);
  {
    // The straight edges come after the middle has been restored, since that copy would wipe them
    // out again.
    TGPGraphics g(b1.Canvas()->Handle());
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPPen border(::ColorToARGB(q->GetBorderColor()), 1);
    DrawGDIPLine(&g, &border, r.left, r.top, Rw - 10, 0);
    DrawGDIPLine(&g, &border, r.left + t + 4, r.bottom - 1, Rw - 18, 0);
    // The lines just outside the border blend its colour with the pager's caption, which softens
    // the step from one to the other.
    TGPPen top(::ColorToARGB(BlendColor(styler->GetPagerCaption()->GetColor(), q->GetBorderColor(), 60)), 1);
    DrawGDIPLine(&g, &top, r.left, r.top - 1, Rw - 10, 0);
    TGPPen bottom(::ColorToARGB(BlendColor(styler->GetPagerCaption()->GetColorMirror(), q->GetBorderColor(), 40)), 1);
    DrawGDIPLine(&g, &bottom, r.left + t + 4, r.bottom, Rw - 20, 0);
  }
  C->Draw(0, 0, &b1);
}

RK4T_PUBLISHED(TAdvCustomQuickAccessToolBar)
RK4T_PUBLISHED(TAdvQuickAccessToolBar)

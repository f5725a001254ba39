/*
 * Implements the page of a toolbar pager, with its caption settings and the button that scrolls
 * it. A page holds toolbars and keeps its own list of them, which follows controls as they come
 * and go; changes of size lead to new positions and sizes for them. Most of what a page shows
 * comes from its pager: styler, group look, tab sizes and place in the order, so nearly every
 * method first asks whether there is a pager. Changes that affect the tab are passed on to the
 * pager, which measures and repaints. A timer fades the tab's glow in and out.
 */
#include "widgets/toolbar/pager/AdvPage.h"

#include "platform/classes/Filer.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"
#include "widgets/toolbar/styling/VistaButton.h"

using namespace advtoolbar;

// ---- caption settings ------------------------------------------------------------------------------

void TAdvPageCaption::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TAdvPageCaption*>(Source);
  // Anything other than caption settings is left to the base class to deal with.
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FCaption = s->FCaption;
  FHeight = s->FHeight;
  SetVisible(s->FVisible);
  SetIndent(s->FIndent);
  SetMinWidth(s->FMinWidth);
}

// Each setter returns on an equal value, so Changed is called for real changes only.
#define RK4T_CAPTION_SETTER(Type, Name)            \
  void TAdvPageCaption::Set##Name(Type Value) {    \
    if (F##Name == Value) return;                  \
    F##Name = Value;                               \
    Changed();                                     \
  }
RK4T_CAPTION_SETTER(const AnsiString&, Caption)
RK4T_CAPTION_SETTER(const WideString&, WideCaption)
RK4T_CAPTION_SETTER(bool, Visible)
RK4T_CAPTION_SETTER(int, Height)
RK4T_CAPTION_SETTER(int, Indent)
RK4T_CAPTION_SETTER(int, MinWidth)
#undef RK4T_CAPTION_SETTER

// ---- scroll button ---------------------------------------------------------------------------------

TAdvPageScrollButton::TAdvPageScrollButton(TComponent* AOwner)
    : TCustomControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
  // The button owns the appearance, so the captured pointer does not outlive it.
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 23, 22);
  // With the mouse captured, the release arrives here even when the pointer has left the button,
  // so FDown does not get stuck.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetShowHint(false);
}

TAdvPageScrollButton::~TAdvPageScrollButton() = default;

void TAdvPageScrollButton::SetScrollArrow(TScrollArrow Value) {
  FScrollArrow = Value;
  Invalidate();
}

void TAdvPageScrollButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled() || Designing()) return;
  FDown = true;
  Invalidate();
}

void TAdvPageScrollButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (Designing()) return;
  // Invalidate only requests a paint, which comes later and finds FDown already cleared.
  Invalidate();
  // The flag is cleared before Click, so a handler that repaints or runs for long sees the button
  // released.
  FDown = false;
  if (GetEnabled()) Click();
}

void TAdvPageScrollButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      const bool enter = Message.Msg == CM_MOUSEENTER;
      // A repeated enter or leave changes nothing and raises no event.
      if (Designing() || FHot == enter) return;
      FHot = enter;
      if (GetEnabled()) Invalidate();
      if (enter && OnMouseEnter) OnMouseEnter(this);
      if (!enter && OnMouseLeave) OnMouseLeave(this);
      return;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint covers the button itself; erasing first
      // would make it flicker.
      Message.Result = 1;
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TAdvPageScrollButton::Paint() {
  TCanvas* c = Canvas();
  const bool seeThrough = FTransparent && !FHot;
  if (seeThrough) PaintParentBackground(this, c->Handle());
  // The first state that applies decides: disabled before pressed, pressed before hot, hot before
  // normal.
  const TGlowButtonAppearance::TColorSet set = !GetEnabled() ? FAppearance->Disabled()
                                               : FDown       ? FAppearance->Down()
                                               : FHot        ? FAppearance->Hot()
                                                             : FAppearance->Normal();
  TVistaButtonArgs a;
  a.Color = set.Color, a.ColorTo = set.ColorTo, a.ColorMirror = set.ColorMirror, a.ColorMirrorTo = set.ColorMirrorTo;
  // A pressed button that is part of a group takes the common border colour; a standalone one
  // keeps the colour of its state.
  a.BorderColor = FDown && FButtonPosition != advglowbutton::bpStandalone ? FAppearance->GetBorderColor() : set.BorderColor;
  a.Gradient = set.Gradient, a.GradientMirror = set.GradientMirror;
  a.Position = FButtonPosition;
  a.Hot = FHot;
  a.Font = Font();
  a.Enabled = GetEnabled();
  a.Transparent = FTransparent && !FHot && !FDown;
  a.AntiAlias = aaNone;
  a.Spacing = 2;
  const TRect r = GetClientRect();
  DrawVistaButton(c, r, a);

  DrawScrollArrowGlyph(c, Width() / 2, Height() / 2, FScrollArrow, BlendColor(clBlack, a.BorderColor, 50));

  // Rounded outer corners show the parent behind them.
  if (!Parent() || seeThrough || FButtonPosition == advglowbutton::bpMiddle) return;
  // A standalone button gets both sides, an end button just its outer one. A middle button has no
  // outer corners and has returned above.
  const bool left = FButtonPosition != advglowbutton::bpRight, right = FButtonPosition != advglowbutton::bpLeft;
  // The parent is drawn into a bitmap, so that four single pixels can be taken over without
  // painting over the button.
  TBitmap back;
  back.SetSize(Width(), Height());
  PaintParentBackground(this, back.Canvas()->Handle());
  auto corner = [&](int x, int y) { c->SetPixels(x, y, back.Canvas()->Pixels(x, y)); };
  if (left) corner(r.left, r.top), corner(r.left, r.bottom - 1);
  if (right) corner(r.right - 1, r.top), corner(r.right - 1, r.bottom - 1);
}

// ---- page ------------------------------------------------------------------------------------------

TAdvPage::TAdvPage(TComponent* AOwner)
    : TCustomControl(AOwner),
      FToolBars(std::make_unique<TDbgList>()),
      FScroller(std::make_unique<TATBTabScroller>()),
      FOfficeHint(std::make_unique<TAdvHintInfo>()) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  // The page lets the pager show through at its corners and so must not count as opaque.
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetDoubleBuffered(true);
  FLastWidth = Width();
}

// The timer and the hint are stopped first, then the page leaves its pager, which would otherwise
// keep a pointer to it.
TAdvPage::~TAdvPage() {
  StopGlow();
  HideShortCutHint();
  if (FAdvToolBarPager) FAdvToolBarPager->RemoveAdvPage(this);
}

// Leaves the old pager, changes the parent, then joins the new one. FAdvToolBarPager is not
// assigned here; SetParent looks at it after the call to learn whether the move took effect. With
// null, the page ends up without parent and pager.
void TAdvPage::SetAdvToolBarPager(TAdvToolBarPager* Value) {
  if (Value == FAdvToolBarPager) return;
  if (FAdvToolBarPager) FAdvToolBarPager->RemoveAdvPage(this);
  SetParent(Value);
  if (Value) Value->AddAdvPage(this);
}

// Accepts a pager or another page as the target and turns both into the pager. Dropping page 0
// onto page 2 of the same pager calls MoveAdvPage(0, 2), and the parent remains the pager. A page
// that has no pager yet goes straight to the base class.
void TAdvPage::SetParent(TWinControl* AParent) {
  if (dynamic_cast<TAdvDockPanel*>(AParent) || dynamic_cast<TAdvCustomToolBar*>(AParent)) throw Exception("Invalid Parent");
  auto* page = dynamic_cast<TAdvPage*>(AParent);
  auto* pagerParent = dynamic_cast<TAdvToolBarPager*>(AParent);
  // SetAdvToolBarPager calls SetParent again; the flag sends that inner call directly to the base
  // class instead of starting another move.
  if ((page || pagerParent) && !FParentChanging) {
    TAdvToolBarPager* p = page ? page->GetAdvToolBarPager() : pagerParent;
    if (FAdvToolBarPager && p) {
      if (p != FAdvToolBarPager) {
        FParentChanging = true;
        try {
          SetAdvToolBarPager(p);
        } catch (...) {
          // The flag has to be cleared on failure too, or later parent changes would skip the
          // whole check.
          FParentChanging = false;
          throw;
        }
        FParentChanging = false;
        if (p != FAdvToolBarPager) throw Exception("Invalid Parent");
      }
      if (page) {
        // A page dropped onto another page takes that page's place.
        const int i = p->IndexOfPage(this), j = p->IndexOfPage(page), n = p->GetAdvToolBarPageCount();
        if (i < 0 || i >= n || j < 0 || j >= n)
          throw Exception("Invalid Parent " + AnsiString(std::to_string(i)) + ":" + AnsiString(std::to_string(j)));
        p->MoveAdvPage(i, j);
      }
      // Pages are siblings in the pager, so the page dropped on never becomes the parent.
      AParent = p;
      p->Invalidate();
      Invalidate();
    }
  }
  TCustomControl::SetParent(AParent);
}

void TAdvPage::SetAutoPosition(bool Value) {
  if (Value == FAutoPosition) return;
  FAutoPosition = Value;
  UpdateAdvToolBarsPosition();
}

void TAdvPage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The old width is noted before the base class resizes, because WM_SIZE compares it with the new
  // one. Going from 400 to 300 leaves 400 here, and the toolbars are made smaller.
  if (AWidth != Width()) FLastWidth = Width();
  const int before = Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateAdvToolBarsPosition();
  // Toolbars placed by hand shrink with the page too (a toolbar is no taller than its page).
  if (!FAutoPosition && Height() < before)
    for (int i = 0; i < FToolBars->Count(); ++i) {
      auto* bar = static_cast<TAdvToolBar*>(FToolBars->Get(i));
      // Setting the same bounds again lets each toolbar apply its height limit to the lower page.
      bar->SetBounds(bar->Left(), bar->Top(), bar->Width(), bar->Height());
    }
}

void TAdvPage::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  UpdateAdvToolBarsPosition();
}

void TAdvPage::Loaded() {
  TCustomControl::Loaded();
  // Toolbars may have entered the list while the page was being read; starting from empty keeps
  // them from being listed twice.
  FToolBars->Clear();
  for (int i = 0; i < ControlCount(); ++i) {
    auto* bar = dynamic_cast<TAdvToolBar*>(Controls(i));
    if (bar) InsertByLeft(*FToolBars, bar);
  }
  UpdateAdvToolBarsPosition();
  UpdateAllToolBars();
}

void TAdvPage::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CONTROLCHANGE: {
      TCustomControl::Dispatch(Message);
      auto* control = reinterpret_cast<TControl*>(Message.WParam);
      // LParam tells a control that arrives from one that leaves.
      if (Message.LParam) {
        if (auto* bar = dynamic_cast<TAdvToolBar*>(control)) AddAdvToolBar(bar);
        return;
      }
      // Leaving this page already, maybe in its destructor (no longer a toolbar by type).
      for (int i = 0; i < FToolBars->Count(); ++i)
        if (static_cast<TControl*>(static_cast<TAdvToolBar*>(FToolBars->Get(i))) == control) FToolBars->Delete(i--);
      return;
    }
    case WM_SIZE:
      TCustomControl::Dispatch(Message);
      if (FLastWidth != Width()) {
        if (Width() < FLastWidth) DecreaseToolBarSize();
        else IncreaseToolBarSize();
      }
      // The scroller is set up last, since it has to see the toolbars at their new sizes.
      InitializeScroller();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TAdvPage::ReadState(TReader* Reader) {
  TCustomControl::ReadState(Reader);
  // A page read from a stream joins the pager that is being read as its parent.
  if (auto* pager = dynamic_cast<TAdvToolBarPager*>(Reader->Parent())) SetAdvToolBarPager(pager);
}

// Gives -1 for a page without a pager. The cast is needed because IndexOfPage takes a pointer that
// is not const.
int TAdvPage::GetPageIndex() const { return FAdvToolBarPager ? FAdvToolBarPager->IndexOfPage(const_cast<TAdvPage*>(this)) : -1; }

void TAdvPage::SetPageIndex(int Value) {
  // An index outside the present pages is ignored.
  if (!FAdvToolBarPager || Value < 0 || Value >= FAdvToolBarPager->GetAdvToolBarPageCount()) return;
  FAdvToolBarPager->MoveAdvPage(GetPageIndex(), Value);
  FAdvToolBarPager->Invalidate();
  Invalidate();
}

void TAdvPage::SetText(const AnsiString& Value) {
  if (Value == GetText()) return;
  TCustomControl::SetText(Value);
  if (FAdvToolBarPager) {
    // The text determines the width of the tab, so the tabs are measured before the pager is
    // repainted.
    FAdvToolBarPager->InitializeTabsSize();
    FAdvToolBarPager->Invalidate();
  }
  Invalidate();
}

void TAdvPage::SetWideCaption(const WideString& Value) {
  if (Value == FWideCaption) return;
  FWideCaption = Value;
  if (FAdvToolBarPager) {
    FAdvToolBarPager->InitializeTabsSize();
    FAdvToolBarPager->Invalidate();
  }
  Invalidate();
}

void TAdvPage::SetImageIndex(int Value) {
  // There is no test for an equal value here; each call measures the tabs again.
  FImageIndex = Value;
  if (!FAdvToolBarPager) return;
  FAdvToolBarPager->InitializeTabsSize();
  FAdvToolBarPager->Invalidate();
}

void TAdvPage::SetTabEnabled(bool Value) {
  if (Value == FTabEnabled) return;
  FTabEnabled = Value;
  Invalidate();
  if (FAdvToolBarPager) FAdvToolBarPager->Invalidate();
}

void TAdvPage::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  if (!Value)
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* bar = dynamic_cast<TAdvToolBar*>(Controls(i))) bar->HideCompactWindow();
  if (FAdvToolBarPager) {
    // The tab sizes come first, because the scroller depends on them.
    FAdvToolBarPager->UpdateTabSizes();
    FAdvToolBarPager->InitializeScroller();
    FAdvToolBarPager->Invalidate();
    if (TAdvPage* active = FAdvToolBarPager->GetActivePage()) active->Invalidate();
  }
  Invalidate();
}

// Adds the pager's margins, which can differ for tabs in a group, to the content: 60 with margins
// of 8 and 8 gives 76. Without a pager it is the content alone.
int TAdvPage::GetTabWidth() const {
  if (!FAdvToolBarPager) return FTabContentWidth;
  const bool grouped = IsGroupTab();
  return FTabContentWidth + FAdvToolBarPager->CurrentLeftMargin(grouped) + FAdvToolBarPager->CurrentRightMargin(grouped);
}

bool TAdvPage::IsGroupTab() const {
  return FAdvToolBarPager && FAdvToolBarPager->GroupOfTab(GetPageIndex()) >= 0;
}

// ---- what the page's toolbars take from the pager ----------------------------------------------------

TCustomAdvToolBarStyler* TAdvPage::HostStyler() const {
  if (!FAdvToolBarPager) return nullptr;
  // A styler that is being destroyed may still be referenced while the form closes, and must not
  // be used for painting then. The pager's internal styler takes its place, if that one is alive.
  auto alive = [](TCustomAdvToolBarStyler* s) { return s && !s->ComponentState().Contains(csDestroying); };
  if (alive(FAdvToolBarPager->CurrentStyler())) return FAdvToolBarPager->CurrentStyler();
  return alive(FAdvToolBarPager->InternalStyler()) ? FAdvToolBarPager->InternalStyler() : nullptr;
}

TGroupAppearance* TAdvPage::HostGroupAppearance() const {
  // Only the active page takes the look of its group; for the others the toolbars get null.
  if (!FAdvToolBarPager || FAdvToolBarPager->GetActivePage() != this) return nullptr;
  const int g = FAdvToolBarPager->GroupOfTab(GetPageIndex());
  return g >= 0 ? FAdvToolBarPager->GroupAppearanceOf(g) : nullptr;
}

TGDIPPicture* TAdvPage::HostOptionPicture(bool Enabled) const {
  if (!FAdvToolBarPager) return nullptr;
  TGDIPPicture* disabled = FAdvToolBarPager->GetOptionDisabledPicture();
  // The picture for the disabled state is used only if there is one; otherwise the normal picture
  // serves both states.
  return !Enabled && !disabled->GetEmpty() ? disabled : FAdvToolBarPager->GetOptionPicture();
}

// ---- painting --------------------------------------------------------------------------------------

void TAdvPage::Paint() {
  TCustomAdvToolBarStyler* s = FAdvToolBarPager ? FAdvToolBarPager->CurrentStyler() : nullptr;
  if (!s) return;
  // The colour is compared first, as a change of colour asks for another paint.
  if (GetColor() != s->GetPageAppearance()->GetColor()) SetColor(s->GetPageAppearance()->GetColor());
  const bool active = FAdvToolBarPager->GetActivePage() == this;
  const int group = FAdvToolBarPager->GroupOfTab(GetPageIndex());
  // The active page of a group is drawn in the group's look, any other page in the styler's own.
  TVistaBackground* look = active && group >= 0 ? FAdvToolBarPager->GroupAppearanceOf(group)->GetPageAppearance()
                                                : s->GetPageAppearance();
  TCanvas* c = Canvas();
  const TRect r = GetClientRect();
  TBitmap bmp;
  bmp.SetSize(r.Width(), r.Height());
  DrawVistaGradient(bmp.Canvas(), TRect(0, 0, r.Width(), r.Height()), look->GetColor(), look->GetColorTo(),
                    look->GetColorMirror(), look->GetColorMirrorTo(), look->GetBorderColor(), look->GetGradient(),
                    look->GetGradientMirror(), "", Font(), GetEnabled(), false, FAdvToolBarPager->GetAntiAlias(),
                    s->GetRoundEdges());
  c->Draw(r.left, r.top, &bmp);
  // The light inner lines belong to the styler's own look; a group's look goes without them.
  if (look == s->GetPageAppearance()) {
    c->Pen()->SetColor(BlendColor(clWhite, look->GetBorderColor(), 50));
    c->MoveTo(r.left + 1, r.top + 10), c->LineTo(r.left + 1, r.bottom - 2);
    c->MoveTo(r.right - 2, r.top + 10), c->LineTo(r.right - 2, r.bottom - 2);
    c->MoveTo(r.left + 3, r.bottom - 2), c->LineTo(r.right - 2, r.bottom - 2);
  }
  const TDockAlign align = FAdvToolBarPager->GetAlign();
  const TRect tab = FAdvToolBarPager->GetTabVisibleRect(this);
  // What follows joins the page to its tab and so needs the active page, a horizontal tab row and
  // a tab that is in view.
  if (!active || (align != daTop && align != daBottom) || tab.left <= 0 || tab.right <= 0) return;
  if (FAdvToolBarPager->GetTabSettings()->GetHeight() > 0) {
    // The selected tab and the page join without a border.
    const int shift = FAdvToolBarPager->GetPageLeftMargin() + 4;
    // The tab rectangle is in the pager's coordinates; shift turns it into the page's. With a
    // margin of 2 the shift is 6, and a tab from 50 to 110 is joined from 44 to 104.
    c->Pen()->SetColor(look->GetColor());
    c->MoveTo(tab.left - shift, 0);
    c->LineTo(tab.right - shift, 0);
  }
  if (!s->GetRoundEdges()) return;
  // The corners show the pager around them.
  TBitmap back;
  // The two extra pixels make room for the points read just beyond the page's right and bottom
  // edges.
  back.SetSize(FAdvToolBarPager->Width() + 2, FAdvToolBarPager->Height() + 2);
  const HDC dc = back.Canvas()->Handle();
  FAdvToolBarPager->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
  FAdvToolBarPager->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  const int L = Left(), T = Top(), W = Width(), H = Height();
  // Takes a pixel at (px, py) of the pager to (x, y) of the page. All points read lie just outside
  // the page, so they show the pager's own background; three pixels are replaced at each corner.
  auto copy = [&](int x, int y, int px, int py) { c->SetPixels(x, y, back.Canvas()->Pixels(px, py)); };
  copy(r.left, r.top, L - 1, T - 1);
  copy(r.left + 1, r.top, L + 1, T - 1);
  copy(r.left, r.top + 1, L - 1, T);
  for (const TPoint& p : {TPoint(r.left, r.bottom - 1), TPoint(r.left + 1, r.bottom - 1), TPoint(r.left, r.bottom - 2)})
    copy(p.x, p.y, L - 1, T + H);
  for (const TPoint& p : {TPoint(r.right - 1, r.top), TPoint(r.right - 2, r.top), TPoint(r.right - 1, r.top + 1)})
    copy(p.x, p.y, L + W + 1, T);
  for (const TPoint& p : {TPoint(r.right - 1, r.bottom - 1), TPoint(r.right - 2, r.bottom - 1), TPoint(r.right - 1, r.bottom - 2)})
    copy(p.x, p.y, L + W + 1, T + H);
}

// ---- tab glow --------------------------------------------------------------------------------------

void TAdvPage::StartGlow(int Step, int Phase) {
  // One timer per page, switched off where a fade ends: a timer is never freed from its own tick.
  if (!FGlowTimer) {
    FGlowTimer = std::make_unique<TTimer>(nullptr);
    FGlowTimer->SetEnabled(false);
    FGlowTimer->OnTimer = [this](TObject* s) { TimerProc(s); };
  }
  if (!FGlowTimer->GetEnabled()) {
    FGlowTimer->SetInterval(Cardinal(GlowSpeed));
    FGlowTimer->SetEnabled(true);
  }
  // Step and phase are replaced even while the timer runs, so a fade can turn round from its
  // present amount without a restart.
  FGlowStep = Step;
  FGlowPhase = Phase;
}

void TAdvPage::StopGlow() {
  // Only switches the timer off; the amounts and the phase stay as they are.
  if (FGlowTimer) FGlowTimer->SetEnabled(false);
}

// Phase 1 moves the selection glow, phase 0 the hover glow, and any other phase does nothing. With
// a step of 20 from 0, the sixth tick reaches 120 and passes the end of the range.
void TAdvPage::TimerProc(TObject*) {
  if (FGlowPhase == 1) {
    FSelectionAmount += FGlowStep;
    if ((FSelectionAmount > 100 && FGlowStep > 0) || (FSelectionAmount < 0 && FGlowStep < 0)) {
      StopGlow();
      FGlowPhase = 2;
      // The selection glow ends at 0 in both directions, and phase 2 marks the page as idle.
      FSelectionAmount = 0;
      return;
    }
  } else if (FGlowPhase == 0) {
    FHoverAmount += FGlowStep;
    const bool over = FHoverAmount > 100 && FGlowStep > 0, under = FHoverAmount < 0 && FGlowStep < 0;
    if (over && FAdvToolBarPager) {
      // A full hover glow does not stop the timer: it stays at 120, and each further tick checks
      // whether the pointer is still over the tab.
      FHoverAmount = 120;
      POINT sp;
      GetCursorPos(&sp);
      // A timer tick carries no mouse position, so the cursor is asked and converted into the
      // pager's coordinates, in which the tab rectangle is given.
      const TPoint p = FAdvToolBarPager->ScreenToClient(TPoint(sp.x, sp.y));
      const TRect t = FAdvToolBarPager->GetTabRect(this);
      if (!(p.x >= t.left && p.x < t.right && p.y >= t.top && p.y < t.bottom)) {
        // The pointer has left, so the glow fades out: from 120 it takes seven ticks down to -20,
        // where the timer is switched off.
        FGlowStep = -20;
        FAdvToolBarPager->SetHotTabIndex(-1);
        return;
      }
    }
    if (under) {
      StopGlow();
      FGlowPhase = 2;
      if (FAdvToolBarPager) FAdvToolBarPager->InvalidateTab(-1);
    }
    if (over || under) {
      FSelectionAmount = 0;
      // The amount is held one step of 20 beyond either end, so a fade that turns round is back
      // within 0 to 100 on its first tick.
      if (FHoverAmount > 100) FHoverAmount = 120;
      if (FHoverAmount < 0) FHoverAmount = -20;
      return;
    }
  } else {
    return;
  }
  if (FAdvToolBarPager) FAdvToolBarPager->InvalidateTab(-1);
}

RK4T_PUBLISHED(TAdvPageCaption)
RK4T_PUBLISHED(TAdvPageScrollButton)
RK4T_PUBLISHED(TAdvPage)

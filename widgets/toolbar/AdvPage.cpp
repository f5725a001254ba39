/*
 * Runs one page of a tabbed pager, together with a set of caption settings and a small arrow
 * button. The page passes on to its pager whatever alters a tab: text, image and visibility
 * changes make the pager work out its tab sizes again before it repaints. The Host functions go
 * the other way and fetch the styler, group look and option picture from the pager, giving null
 * when there is no pager. The tab's fade runs on a timer owned by the page, which steps an amount
 * up or down and asks the pager to redraw.
 */
#include "widgets/toolbar/AdvPage.h"

#include "platform/classes/Filer.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/drawing/AdvGDIP.h"
#include "widgets/toolbar/AdvToolBarPager.h"
#include "widgets/toolbar/VistaButton.h"

using namespace advtoolbar;

// ---- caption settings ------------------------------------------------------------------------------

void TAdvPageCaption::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TAdvPageCaption*>(Source);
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

// Each generated setter returns before Changed when the value is the same, so storing an equal
// value notifies nobody. The name is pasted into both the method and the field, Height giving
// SetHeight and FHeight, so a new property needs a field of that form.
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
  // The appearance belongs to the button and goes with it, so the handler can hold a bare this.
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  SetBounds(0, 0, 23, 22);
  // This replaces the whole style set instead of adding to it, so other flags from the base class
  // are dropped. csCaptureMouse keeps the mouse messages coming while a button is held, so the
  // release arrives even outside the bounds.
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
  Invalidate();
  // Cleared before Click, so that a handler that repaints at once or opens a modal window finds
  // the button up.
  FDown = false;
  if (GetEnabled()) Click();
}

void TAdvPageScrollButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      const bool enter = Message.Msg == CM_MOUSEENTER;
      // Repeated messages for a state already known stop here, so the handlers fire once per
      // change. The hot state is followed while disabled too, only without a repaint.
      if (Designing() || FHot == enter) return;
      FHot = enter;
      if (GetEnabled()) Invalidate();
      if (enter && OnMouseEnter) OnMouseEnter(this);
      if (!enter && OnMouseLeave) OnMouseLeave(this);
      return;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased without erasing it: Paint fills the area itself, and an
      // erase before it would only flicker.
      Message.Result = 1;
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TAdvPageScrollButton::Paint() {
  TCanvas* c = Canvas();
  const bool seeThrough = FTransparent && !FHot;
  if (seeThrough) PaintParentBackground(this, c->Handle());
  // The first state that applies wins: disabled before pressed, pressed before hot.
  const TGlowButtonAppearance::TColorSet set = !GetEnabled() ? FAppearance->Disabled()
                                               : FDown       ? FAppearance->Down()
                                               : FHot        ? FAppearance->Hot()
                                                             : FAppearance->Normal();
  TVistaButtonArgs a;
  a.Color = set.Color, a.ColorTo = set.ColorTo, a.ColorMirror = set.ColorMirror, a.ColorMirrorTo = set.ColorMirrorTo;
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

  const TColor arrow = BlendColor(clBlack, a.BorderColor, 50);
  const int cx = Width() / 2, cy = Height() / 2;
  c->Pen()->SetColor(arrow);
  // LineTo leaves out its end point. On the default 23 by 22 button the centre is (11, 11), and
  // the left arrow is one pixel at x 10, rows 10 to 12 at x 11 and rows 9 to 13 at x 12: a
  // triangle 1, 3 and 5 pixels high.
  auto line = [c](int x, int y0, int y1) {
    c->MoveTo(x, y0);
    c->LineTo(x, y1);
  };
  if (FScrollArrow == saLeft) {
    c->SetPixels(cx - 1, cy, arrow);
    line(cx, cy - 1, cy + 2);
    line(cx + 1, cy - 2, cy + 3);
  } else if (FScrollArrow == saRight) {
    line(cx - 1, cy - 2, cy + 3);
    line(cx, cy - 1, cy + 2);
    c->SetPixels(cx + 1, cy, arrow);
  }

  // Rounded outer corners show the parent behind them.
  if (!Parent() || seeThrough || FButtonPosition == advglowbutton::bpMiddle) return;
  // A left button gives up only its left corners and a right one only its right corners; a
  // standalone button gives up all four.
  const bool left = FButtonPosition != advglowbutton::bpRight, right = FButtonPosition != advglowbutton::bpLeft;
  // The parent is painted into a bitmap of the button's size, so that single corner pixels can be
  // copied without painting over the finished face.
  TBitmap back;
  back.SetSize(Width(), Height());
  PaintParentBackground(this, back.Canvas()->Handle());
  auto corner = [&](int x, int y) { c->SetPixels(x, y, back.Canvas()->Pixels(x, y)); };
  if (left) corner(r.left, r.top), corner(r.left, r.bottom - 1);
  if (right) corner(r.right - 1, r.top), corner(r.right - 1, r.bottom - 1);
}

// ---- page ------------------------------------------------------------------------------------------

TAdvPage::TAdvPage(TComponent* AOwner) : TCustomControl(AOwner), FOfficeHint(std::make_unique<TAdvHintInfo>()) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetDoubleBuffered(true);
}

TAdvPage::~TAdvPage() {
  // The timer's handler holds a pointer to this page, so it is silenced before the teardown goes
  // on. Leaving the pager keeps it from holding on to a dead page.
  StopGlow();
  HideShortCutHint();
  if (FAdvToolBarPager) FAdvToolBarPager->RemoveAdvPage(this);
}

// Leaves the old pager before the parent changes and joins the new one after it, so AddAdvPage
// meets a page that already has its parent. The link field is not written here directly; it rests
// on the calls made here. Null leaves the page without a parent.
void TAdvPage::SetAdvToolBarPager(TAdvToolBarPager* Value) {
  if (Value == FAdvToolBarPager) return;
  if (FAdvToolBarPager) FAdvToolBarPager->RemoveAdvPage(this);
  SetParent(Value);
  if (Value) Value->AddAdvPage(this);
}

void TAdvPage::ReadState(TReader* Reader) {
  TCustomControl::ReadState(Reader);
  // A page read from a form resource joins the pager that the reader has as parent; with any other
  // parent the link stays as it was.
  if (auto* pager = dynamic_cast<TAdvToolBarPager*>(Reader->Parent())) SetAdvToolBarPager(pager);
}

int TAdvPage::GetPageIndex() const { return FAdvToolBarPager ? FAdvToolBarPager->IndexOfPage(const_cast<TAdvPage*>(this)) : -1; }

void TAdvPage::SetPageIndex(int Value) {
  // An index out of range is ignored, not clamped: with three pages, 0 to 2 move the page and 3
  // does nothing.
  if (!FAdvToolBarPager || Value < 0 || Value >= FAdvToolBarPager->GetAdvToolBarPageCount()) return;
  FAdvToolBarPager->MoveAdvPage(GetPageIndex(), Value);
  FAdvToolBarPager->Invalidate();
  Invalidate();
}

void TAdvPage::SetText(const AnsiString& Value) {
  if (Value == GetText()) return;
  TCustomControl::SetText(Value);
  if (FAdvToolBarPager) {
    // The tab's width depends on its text, so the sizes come before the repaint.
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
  FImageIndex = Value;
  if (!FAdvToolBarPager) return;
  FAdvToolBarPager->InitializeTabsSize();
  FAdvToolBarPager->Invalidate();
}

void TAdvPage::SetTabEnabled(bool Value) {
  if (Value == FTabEnabled) return;
  // The enabled state does not change a tab's size, so repainting is enough here.
  FTabEnabled = Value;
  Invalidate();
  if (FAdvToolBarPager) FAdvToolBarPager->Invalidate();
}

void TAdvPage::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  if (FAdvToolBarPager) {
    // Showing or hiding a tab changes the room the row takes, so the sizes are brought up to date
    // before the scroller is set up from them.
    FAdvToolBarPager->UpdateTabSizes();
    FAdvToolBarPager->InitializeScroller();
    FAdvToolBarPager->Invalidate();
    if (TAdvPage* active = FAdvToolBarPager->GetActivePage()) active->Invalidate();
  }
  Invalidate();
}

int TAdvPage::GetTabWidth() const {
  // Without a pager there are no margins to add. With one, a content width of 60 and margins of 8
  // and 8 give 76; tabs in a group may have margins of their own.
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
  // A styler that is being destroyed counts as absent, so the search falls back to the internal
  // one and then to null.
  auto alive = [](TCustomAdvToolBarStyler* s) { return s && !s->ComponentState().Contains(csDestroying); };
  if (alive(FAdvToolBarPager->CurrentStyler())) return FAdvToolBarPager->CurrentStyler();
  return alive(FAdvToolBarPager->InternalStyler()) ? FAdvToolBarPager->InternalStyler() : nullptr;
}

TGroupAppearance* TAdvPage::HostGroupAppearance() const {
  // Only the active page takes on its group's look; other pages and ungrouped tabs get null.
  if (!FAdvToolBarPager || FAdvToolBarPager->GetActivePage() != this) return nullptr;
  const int g = FAdvToolBarPager->GroupOfTab(GetPageIndex());
  return g >= 0 ? FAdvToolBarPager->GroupAppearanceOf(g) : nullptr;
}

TGDIPPicture* TAdvPage::HostOptionPicture(bool Enabled) const {
  if (!FAdvToolBarPager) return nullptr;
  TGDIPPicture* disabled = FAdvToolBarPager->GetOptionDisabledPicture();
  // The disabled picture is used only when it has content; otherwise the normal one stands in for
  // it.
  return !Enabled && !disabled->GetEmpty() ? disabled : FAdvToolBarPager->GetOptionPicture();
}

// ---- tab glow --------------------------------------------------------------------------------------

void TAdvPage::StartGlow(int Step, int Phase) {
  // One timer per page, switched off where a fade ends: a timer is never freed from its own tick.
  if (!FGlowTimer) {
    FGlowTimer = std::make_unique<TTimer>(nullptr);
    FGlowTimer->SetEnabled(false);
    FGlowTimer->OnTimer = [this](TObject* s) { TimerProc(s); };
  }
  // A running timer keeps its pace and only takes the new step and phase, so a fade can turn round
  // midway from the amount it has reached.
  if (!FGlowTimer->GetEnabled()) {
    FGlowTimer->SetInterval(Cardinal(GlowSpeed));
    FGlowTimer->SetEnabled(true);
  }
  FGlowStep = Step;
  FGlowPhase = Phase;
}

void TAdvPage::StopGlow() {
  if (FGlowTimer) FGlowTimer->SetEnabled(false);
}

void TAdvPage::TimerProc(TObject*) {
  // Phase 1 fades the selection, phase 0 the hover, and 2 means idle. With a step of 20 from 0,
  // the fifth tick reaches 100, which is still within the limit, and the sixth reaches 120 and
  // ends the fade.
  if (FGlowPhase == 1) {
    FSelectionAmount += FGlowStep;
    if ((FSelectionAmount > 100 && FGlowStep > 0) || (FSelectionAmount < 0 && FGlowStep < 0)) {
      StopGlow();
      FGlowPhase = 2;
      FSelectionAmount = 0;
      return;
    }
  } else if (FGlowPhase == 0) {
    FHoverAmount += FGlowStep;
    const bool over = FHoverAmount > 100 && FGlowStep > 0, under = FHoverAmount < 0 && FGlowStep < 0;
    // A finished fade-in does not stop the timer. The amount is held at 120 and each further tick
    // checks whether the cursor is still over the tab; once it has left, the step becomes -20 and
    // the same timer fades the tab out.
    if (over && FAdvToolBarPager) {
      FHoverAmount = 120;
      POINT sp;
      GetCursorPos(&sp);
      const TPoint p = FAdvToolBarPager->ScreenToClient(TPoint(sp.x, sp.y));
      const TRect t = FAdvToolBarPager->GetTabRect(this);
      // The cursor has been converted to the pager's client coordinates, those of the tab
      // rectangle. The right and bottom edges lie outside the tab.
      if (!(p.x >= t.left && p.x < t.right && p.y >= t.top && p.y < t.bottom)) {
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
      if (FHoverAmount > 100) FHoverAmount = 120;
      // Resting one step below zero lets a new fade-in with a step of 20 start at exactly 0.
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

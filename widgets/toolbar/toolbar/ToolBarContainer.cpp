/*
 * Draws a captioned frame around a group of controls and ties the glow buttons inside it to the
 * toolbar. The toolbar arrives through SetAdvToolBar, called directly or from ReadState, and is
 * handed to the children present at that moment; a glow button inserted later is linked through
 * Dispatch. Loaded gives the buttons the styler's look. The property setters store a value and ask
 * for a repaint, and Paint works out the frame afresh from those fields or from the styler.
 */
#include "widgets/toolbar/toolbar/ToolBarContainer.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "widgets/drawing/AdvStyleIF.h"

TAdvToolBarContainer::TAdvToolBarContainer(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetDoubleBuffered(true);
  FColor = std::make_unique<TGradientBackground>();
  // Keeps the control's plain colour in step with the gradient object, whose colour can be changed
  // without going through SetColorObject.
  FColor->OnChange = [this](TObject*) {
    TControl::SetColor(FColor->GetColor());
    Invalidate();
  };
  FOfficeHint = std::make_unique<TAdvHintInfo>();
}

// The handler captures this, so it is detached before the members and the base class are torn
// down.
TAdvToolBarContainer::~TAdvToolBarContainer() { FColor->OnChange = nullptr; }

void TAdvToolBarContainer::Link(TControl* Control) {
  // Without a toolbar nothing is linked; SetAdvToolBar runs this again for the children once there
  // is one.
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(Control); g && FAdvToolBar) {
    g->SetAdvToolBar(FAdvToolBar);
    // The handler captures the toolbar itself, not this container, so a button follows a change of
    // toolbar when Link runs again.
    TAdvCustomToolBar* bar = FAdvToolBar;
    g->OnInternalKeyDown = [bar](TObject* s, Word& key, TShiftState shift) { bar->OnGlowButtonKeyDown(s, key, shift); };
  }
}

void TAdvToolBarContainer::SetAdvToolBar(TAdvCustomToolBar* Value) {
  if (Value == FAdvToolBar) return;
  // Set before the loop, because Link reads the field and not Value.
  FAdvToolBar = Value;
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Controls(i))) tc->SetToolBarLink(Value);
    Link(Controls(i));
  }
  Invalidate();
}

void TAdvToolBarContainer::UpdateAllGlowButtons() {
  TCustomAdvToolBarStyler* styler = FAdvToolBar ? FAdvToolBar->CurrentToolBarStyler() : nullptr;
  if (!styler) return;
  const TKDRStyle style = styler->GetComponentStyle();
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (auto* g = dynamic_cast<TAdvGlowButton*>(c)) g->SetAppearance(styler->GetGlowButtonAppearance());
    // A custom style has no preset to hand on, so children then get the button appearance alone.
    if (style != tsCustom)
      if (IKDRStyle* s = AsKDRStyle(c)) s->SetComponentStyle(style);
  }
}

void TAdvToolBarContainer::ReadState(TReader* Reader) {
  TCustomControl::ReadState(Reader);
  // A parent of another type leaves the toolbar as it was.
  if (auto* bar = dynamic_cast<TAdvToolBar*>(Reader->Parent())) SetAdvToolBar(bar);
}

void TAdvToolBarContainer::Loaded() {
  TCustomControl::Loaded();
  UpdateAllGlowButtons();
  Invalidate();
}

void TAdvToolBarContainer::SetCaption(const AnsiString& Value) {
  FCaption = Value;
  Invalidate();
}

void TAdvToolBarContainer::SetColorObject(TGradientBackground* Value) {
  FColor->Assign(Value);
  Invalidate();
}

void TAdvToolBarContainer::SetLineColor(TColor Value) {
  FLineColor = Value;
  Invalidate();
}

void TAdvToolBarContainer::SetLine3D(bool Value) {
  FLine3D = Value;
  Invalidate();
}

void TAdvToolBarContainer::SetParentStyler(bool Value) {
  FParentStyler = Value;
  Invalidate();
}

void TAdvToolBarContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint draws the parent's background itself;
      // erasing first would flicker.
      Message.Result = 1;
      return;
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case CM_CONTROLCHANGE: {
      TCustomControl::Dispatch(Message);
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      // A zero LParam means the control is being removed, so there is nothing to link.
      if (!c || !Message.LParam) return;
      Link(c);
      if (ComponentState().Contains(csDesigning)) {
        // Dropped at design time: right of the other children.
        int x = 0;
        for (int i = 0; i < ControlCount(); ++i)
          if (Controls(i) != c) x = std::max(x, Controls(i)->Left() + Controls(i)->Width());
        // With neighbours ending at 40 and 75 in a container 200 wide, the new control moves to
        // 75. The first child, or one that would start beyond the right edge, stays where it was
        // dropped.
        if (x > 0 && x < Width()) c->SetLeft(x);
      }
      return;
    }
    default:
      TCustomControl::Dispatch(Message);
  }
}

void TAdvToolBarContainer::Paint() {
  TCustomControl::Paint();
  TCanvas* c = Canvas();
  const TRect r = GetClientRect();
  PaintParentBackground(this, c->Handle());
  bool line3D = FLine3D;
  TColor colour = FLineColor;
  if (FAdvToolBar && FParentStyler && FAdvToolBar->CurrentToolBarStyler()) {
    TContainerAppearance* a = FAdvToolBar->CurrentToolBarStyler()->GetContainerAppearance();
    line3D = a->GetLine3D();
    colour = a->GetLineColor();
  }
  // Leaves before the caption is drawn, so clNone hides the caption together with the frame.
  if (colour == clNone) return;
  // A client area of 100 by 50 gives right 98, bottom 48 and y0 4. The white line at right + 1 and
  // bottom + 1 then still falls inside, at 99 and 49.
  const int m = FrameMargin, left = r.left, right = r.right - m, bottom = r.bottom - m, y0 = r.top + m + 2;
  c->Brush()->SetStyle(bsClear);
  int gapFrom = -1, gapTo = -1;  // where the caption interrupts the top line
  if (!FCaption.empty()) {
    c->Font()->SetColor(clBlack);
    SetBkMode(c->Handle(), TRANSPARENT);
    TRect tr(left + 10, r.top, r.right, r.bottom);
    DrawText(c->Handle(), FCaption.c_str(), -1, &tr, DT_SINGLELINE);
    // DT_CALCRECT draws nothing and shrinks the rectangle to the text, which gives the caption's
    // width. A caption 60 pixels wide starting at 10 ends at 70, so the gap runs from 9 to 71.
    TRect measured(left + 10, r.top, r.right, r.bottom);
    DrawText(c->Handle(), FCaption.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    gapFrom = left + 9;
    gapTo = measured.right + 1;
  }
  auto line = [&](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  auto topLine = [&](int y, int from, int to) {
    // A negative gapFrom stands for no caption, and the line is drawn in one piece.
    if (gapFrom < 0) {
      line(from, y, to, y);
      return;
    }
    line(from, y, gapFrom, y);
    line(gapTo, y, to, y);
  };
  c->Pen()->SetColor(colour);
  topLine(y0, left, right);
  line(left, y0, left, bottom);
  line(left, bottom, right, bottom);
  line(right, bottom, right, y0);
  if (!line3D) return;
  // The same frame again, one pixel to the right and down, gives the etched look.
  c->Pen()->SetColor(clWhite);
  topLine(y0 + 1, left + 1, right);
  line(left + 1, y0 + 1, left + 1, bottom);
  line(left + 1, bottom + 1, right + 1, bottom + 1);
  line(right + 1, bottom + 1, right + 1, y0);
}

RK4T_PUBLISHED(TAdvToolBarContainer)

/*
 * Gives an option panel one clickable button that opens the toolbar's customizer, and paints a
 * form with an optional gradient body and a caption band. The mouse handlers of the panel share
 * one piece of state: FHot and FDown are set and cleared together, Paint picks its colours by
 * FDown, and a release counts as a click only while FDown is still set. Each change of that state
 * calls Invalidate so that the button is redrawn.
 */
#include "widgets/toolbar/customizer/CustomizeOption.h"

#include "widgets/controls/AdvMenuStyler.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

// ---- TCustomizeOption ------------------------------------------------------------------------------

TCustomizeOption::TCustomizeOption(TComponent* AOwner) : TOptionSelectorPanel(AOwner), FOwner(AOwner) {}

void TCustomizeOption::UpDateSize() {
  SetHeight(25);
  // The 12 pixels leave room for the 4-pixel text inset that Paint applies on both sides: a
  // 60-pixel text gives a 72-pixel button and a 64-pixel text area.
  SetWidth(GetCanvas()->TextWidth(FText) + 2 * MarginX + 12);
}

TRect TCustomizeOption::GetCustomizeBtnRect() const { return TRect(MarginX, MarginY, Width() - MarginX, Height() - MarginY); }

bool TCustomizeOption::Inside(int X, int Y) const {
  TRect r = GetCustomizeBtnRect();
  return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

void TCustomizeOption::MouseMove(TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  if (Inside(X, Y)) {
    // Entering with the left button held does not arm the button, so a press begun elsewhere and
    // released here opens nothing.
    if (!FHot && !Shift.Contains(ssLeft)) {
      FHot = FDown = true;
      Invalidate();
    }
  } else if (FHot) {
    // Dragging off cancels the click; coming back with the left button still held does not arm it
    // again.
    FHot = FDown = false;
    Invalidate();
  }
}

void TCustomizeOption::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseDown(Button, Shift, X, Y);
  if (Inside(X, Y) && !FDown) {
    FHot = FDown = true;
    Invalidate();
  }
}

void TCustomizeOption::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
  if (!FDown || !Inside(X, Y)) return;
  FHot = FDown = false;
  Invalidate();
  // The cast yields null for any other kind of owner, and then only the customizer is opened.
  if (auto* w = dynamic_cast<TOptionSelectorWindow*>(FOwner)) w->Hide();
  if (GetAdvToolBar()) GetAdvToolBar()->ShowCustomizer();
}

void TCustomizeOption::Dispatch(TMessage& Message) {
  TOptionSelectorPanel::Dispatch(Message);
  // Once the pointer has left the control, MouseMove may not report it, so the highlight is also
  // cleared here.
  if (Message.Msg == CM_MOUSELEAVE && (FHot || FDown)) {
    FHot = FDown = false;
    Invalidate();
  }
}

void TCustomizeOption::Paint() {
  TOptionSelectorPanel::Paint();
  TAdvCustomToolBar* bar = GetAdvToolBar();
  if (!bar) return;
  TCustomAdvToolBarStyler* styler = bar->CurrentToolBarStyler();
  if (!styler) return;
  TCustomAdvMenuStyler* menuStyler = bar->GetMenu() ? styler->CurrentMenuStyler() : nullptr;
  TRootItem* root = menuStyler ? menuStyler->GetRootItem() : nullptr;
  auto* look = styler->GetButtonAppearance();
  // Both colours stay clNone unless FDown is set, so an idle button gets neither fill nor frame,
  // only its text.
  TColor from = clNone, to = clNone, text;
  if (FDown) {
    from = root ? root->GetSelectedColor(0) : look->GetColorDown();
    to = root ? root->GetSelectedColor(1) : look->GetColorDownTo();
    text = root ? root->GetSelectedTextColor() : look->GetCaptionTextColorDown();
  } else {
    text = root ? root->GetSelectedTextColor() : look->GetCaptionTextColor();
  }
  TCanvas* canvas = GetCanvas();
  TRect r = GetCustomizeBtnRect();
  if (from != clNone && to != clNone) {
    advtoolbar::DrawGradient(canvas, from, to, 40, r, false);
    canvas->GetPen()->SetColor(TColor(0));
    // With a clear brush Rectangle draws just the outline and keeps the gradient under it.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->Rectangle(r);
  } else if (from != clNone) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(from);
    canvas->Rectangle(r);
  }
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->GetFont()->SetColor(text);
  TRect t(r.Left + 4, r.Top, r.Right - 4, r.Bottom);
  canvas->TextRect(t, FText, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

// ---- TAdvToolBarWindow -----------------------------------------------------------------------------

TAdvToolBarWindow::TAdvToolBarWindow(TComponent* AOwner) : TCustomForm(AOwner) { SetColor(TColor(0xC0C0C0)); }

TAdvToolBarWindow::TAdvToolBarWindow(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {
  SetColor(TColor(0xC0C0C0));
}

void TAdvToolBarWindow::Paint() {
  TCustomForm::Paint();
  TCanvas* canvas = GetCanvas();
  TRect r = GetClientRect();
  if (FColorTo != clNone)
    advtoolbar::DrawGradient(canvas, GetColor(), FColorTo, 80, r, FGradientDirection == advtoolbar::gdHorizontal);
  TRect band(r.Left, r.Top, r.Right, r.Top + 16);
  if (FCaptionColor == clNone || FCaptionColorTo == clNone) {
    // A lone FCaptionColorTo paints no band; a lone FCaptionColor gives a solid one.
    if (FCaptionColor == clNone) return;  // no colour to fill with
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FCaptionColor);
    canvas->FillRect(band);
  } else {
    advtoolbar::DrawGradient(canvas, FCaptionColor, FCaptionColorTo, 80, band, true);
  }
}

RK4T_PUBLISHED(TCustomizeOption)
RK4T_PUBLISHED(TAdvToolBarWindow)

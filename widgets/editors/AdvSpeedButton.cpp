/*
 * Paints a speed button in one of three looks and repaints it when the look or the mouse state
 * changes. The setters and the mouse messages only store a flag and invalidate; Paint later reads
 * the flags and picks the look. An available theme wins over the flat edge, and the flat edge wins
 * over the classic frame.
 */
#include "widgets/editors/AdvSpeedButton.h"

#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Theme.h"

void TAdvSpeedButton::SetIsWinXP(bool Value) {
  if (FIsWinXP == Value) return;
  FIsWinXP = Value;
  Invalidate();
}

void TAdvSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TAdvSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TSpeedButton::Dispatch(Message);
      FHot = true;
      Invalidate();
      return;
    case CM_MOUSELEAVE:
      TSpeedButton::Dispatch(Message);
      FHot = false;
      Invalidate();
      return;
    default: break;
  }
  TSpeedButton::Dispatch(Message);
}

void TAdvSpeedButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  RECT r(0, 0, FWidth, FHeight);
  bool enabled = GetEnabled();
  TButtonState state = enabled ? State() : bsDisabled;
  bool pressed = state == bsDown || state == bsExclusive;
  HTHEME theme = nullptr;
  // The theme is opened on the parent's window, so the parent must already have a handle. A null
  // theme falls through to the flat or classic branch.
  if (FIsWinXP && FParent && FParent->HandleAllocated()) theme = OpenThemeData(FParent->Handle(), "button");
  if (theme) {
    int part = !enabled ? PBS_DISABLED : pressed ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL;
    DrawThemeBackground(theme, dc, BP_PUSHBUTTON, part, &r, nullptr);
    CloseThemeData(theme);
  } else if (FFlat) {
    DrawEdge(dc, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    InflateRect(&r, -1, -1);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pressed ? UINT(DFCS_PUSHED) : 0u));
  }
  TBitmap* glyph = GetGlyph();
  if (glyph && !glyph->Empty()) {
    glyph->SetTransparent(true);
    // A 16-pixel glyph on a 20-pixel button starts at (20 - 16) / 2 = 2; one that does not fit
    // starts at 0, not at a negative offset.
    int x = glyph->Width() < FWidth ? (FWidth - glyph->Width()) / 2 : 0;
    int y = glyph->Height() < FHeight ? (FHeight - glyph->Height()) / 2 : 0;
    if (state == bsDown) {
      ++x;
      ++y;
    }
    c->Draw(x, y, glyph);
  }
  c->Font()->Assign(GetFont());
  if (state == bsDown) OffsetRect(&r, 1, 1);
  SetBkMode(formspaint::FontDC(c), TRANSPARENT);
  formspaint::Text(c, GetText(), r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, enabled);
}

RK4T_PUBLISHED(TAdvSpeedButton)

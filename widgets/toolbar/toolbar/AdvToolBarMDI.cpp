// The minimize, restore and close buttons of a maximized MDI child on a full-size menu toolbar, and
// the subclassing of the form's window that repaints them when the form moves or resizes.
#include <map>

#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

using namespace advtoolbar;

namespace {
// The form windows a toolbar listens to, each with the procedure it had before. A toolbar that goes
// or lets go drops only its own entry.
struct TFrameHook {
  // Null once the toolbar has let go while the procedure must stay in the chain; messages are then
  // passed on without a repaint.
  TAdvCustomToolBar* ToolBar;
  // What the window ran before; it gets each message after the hook and goes back into the window
  // when the hook is undone.
  WNDPROC Previous;
  // Kept to compare with the window's current procedure: if they differ, the hook is no longer on
  // top and must not be taken out.
  WNDPROC Own;
};
std::map<HWND, TFrameHook>& FrameHooks() {
  static std::map<HWND, TFrameHook> hooks;
  return hooks;
}
// PtInRect leaves out the right and bottom edges, so the empty rectangle (0, 0, 0, 0) contains no
// point. A button that has no rectangle therefore can't be hit, without a separate test.
bool InRect(const TRect& R, TPoint P) { return PtInRect(&R, P); }
}  // namespace

TCustomForm* TAdvCustomToolBar::ActiveChild() const {
  TCustomForm* form = GetMyParentForm();
  return form ? form->ActiveMDIChild() : nullptr;
}

void TAdvCustomToolBar::HookFrame() {
  TCustomForm* form = GetParentForm(this);
  // The handle is not forced into being here: without one nothing is hooked and FHookedFrame keeps
  // its value.
  if (!form || !form->HandleAllocated()) return;
  const HWND h = form->Handle();
  auto& hooks = FrameHooks();
  if (auto it = hooks.find(h); it != hooks.end()) {
    // The window already runs the hook procedure, so just the target changes; subclassing again
    // would stack a second procedure. The toolbar that had the entry before finds in UnhookFrame
    // that it is no longer its own and leaves it alone.
    it->second.ToolBar = this;  // the form listens to one toolbar at a time
    FHookedFrame = h;
    return;
  }
  // The procedure captures the window handle, not the toolbar, and looks the entry up on each
  // message. A change of toolbar, or its removal, thus takes effect without touching the window
  // again.
  WNDPROC own = MakeObjectInstance([h](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    auto& all = FrameHooks();
    auto it = all.find(h);
    if (it == all.end()) return DefWindowProc(w, msg, wp, lp);
    if (msg == WM_WINDOWPOSCHANGED && it->second.ToolBar) it->second.ToolBar->Invalidate();
    return CallWindowProc(it->second.Previous, w, msg, wp, lp);
  });
  const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own)));
  hooks[h] = TFrameHook{this, previous, own};
  FHookedFrame = h;
}

void TAdvCustomToolBar::UnhookFrame() {
  const HWND h = FHookedFrame;
  // Cleared before anything else, so a repeated call looks up a null handle and ends at the test
  // below.
  FHookedFrame = nullptr;
  auto& hooks = FrameHooks();
  auto it = hooks.find(h);
  if (it == hooks.end() || it->second.ToolBar != this) return;
  if (IsWindow(h)) {
    SetWindowRgn(h, nullptr, TRUE);
    // The old procedure may go back only while ours is the current one. Writing it over a later
    // subclass would cut that one out of the chain, and freeing ours would leave it calling a dead
    // address.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC)) == it->second.Own) {
      SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.Previous));
      FreeObjectInstance(it->second.Own);
      hooks.erase(it);
      return;
    }
  }
  // Someone subclassed the window after us: stay in the chain, passing everything on.
  it->second.ToolBar = nullptr;
}

void TAdvCustomToolBar::SetAutoMDIButtons(bool Value) {
  // Switching on is refused for a toolbar that sits in a pager; switching off goes through there
  // too.
  if (Value == FAutoMDIButtons || (Value && dynamic_cast<TAdvToolBarPager*>(Parent()))) return;
  FAutoMDIButtons = Value;
  // While designing or loading, the value is just stored and no window is subclassed.
  if (Designing() || Loading()) return;
  if (Value && FFullSize && FMenu) {
    if (GetParentForm(this)) {
      HookFrame();
      return;
    }
  }
  if (FHookedFrame) UnhookFrame();
  Invalidate();
  // Switching on sticks only for a full-size toolbar with a menu and a parent form. Otherwise a
  // true Value, stored above, falls through to here and is false again on return.
  FAutoMDIButtons = false;
}

void TAdvCustomToolBar::SetMDIButtonsVisible(bool Value) {
  if (Value == FMDIButtonsVisible) return;
  FMDIButtonsVisible = Value;
  Invalidate();
}

TRect TAdvCustomToolBar::GetMDICloseBtnRect() const {
  TCustomForm* child = ActiveChild();
  // The other two rectangles are derived from this one, so a child without the system menu icon
  // loses all three buttons.
  if (!child || !child->GetBorderIcons().Contains(biSystemMenu)) return TRect(0, 0, 0, 0);
  // Room for the option indicator is kept only when the toolbar is not full size.
  const int less = FShowOptionIndicator && !FFullSize ? FPopupIndicatorWidth : 0;
  if (IsHorizontal(FPosition)) {
    // With a width of 400, a height of 26 and no indicator, x is 379 and y is max(2, 4) = 4,
    // giving (379, 4, 397, 22): 18 pixels square, 3 from the right end.
    const int x = Width() - 21 - less, y = std::max(2, (Height() - 18) / 2);
    return TRect(x, y, x + 18, y + 18);
  }
  const int y = Height() - 21 - less, x = std::max(2, (Width() - 18) / 2);
  return TRect(x, y, x + 18, y + 18);
}

TRect TAdvCustomToolBar::GetMDIMaxBtnRect() const {
  if (FState == tsFloating) return TRect(0, 0, 0, 0);
  const TRect c = GetMDICloseBtnRect();
  if (c.IsEmpty()) return c;
  // One step is 19 pixels, the button's 18 and a gap of 1: a close button at 379 to 397 puts this
  // one at 360 to 378. On a vertical bar the buttons stack upwards instead.
  return IsHorizontal(FPosition) ? TRect(c.left - 19, c.top, c.left - 1, c.bottom) : TRect(c.left, c.top - 19, c.right, c.top - 1);
}

TRect TAdvCustomToolBar::GetMDIMinBtnRect() const {
  if (FState == tsFloating) return TRect(0, 0, 0, 0);
  const TRect m = GetMDIMaxBtnRect();
  if (m.IsEmpty()) return m;
  return IsHorizontal(FPosition) ? TRect(m.left - 19, m.top, m.left - 1, m.bottom) : TRect(m.left, m.top - 19, m.right, m.top - 1);
}

bool TAdvCustomToolBar::PtOnMDIClose(const TPoint& P) const { return InRect(GetMDICloseBtnRect(), P); }

bool TAdvCustomToolBar::PtOnMDIMax(const TPoint& P) const {
  TCustomForm* child = ActiveChild();
  // The rectangle exists even when the child lacks the icon, because the button is then drawn
  // grey; the icon test keeps that grey button from reacting.
  return child && child->GetBorderIcons().Contains(biMaximize) && InRect(GetMDIMaxBtnRect(), P);
}

bool TAdvCustomToolBar::PtOnMDIMin(const TPoint& P) const {
  TCustomForm* child = ActiveChild();
  return child && child->GetBorderIcons().Contains(biMinimize) && InRect(GetMDIMinBtnRect(), P);
}

TCustomForm* TAdvCustomToolBar::ClickableChild() const {
  TCustomForm* child = ActiveChild();
  // The common gate of the three clicks. FMDIButtonsVisible is refreshed by DrawMDIButtons, so a
  // click depends on what the last paint found.
  if (!FAutoMDIButtons || !child || child->GetWindowState() != wsMaximized || !FMDIButtonsVisible || FState == tsFloating)
    return nullptr;
  return child;
}

void TAdvCustomToolBar::MDICloseBtnClick() {
  if (TCustomForm* child = ClickableChild()) child->Close();
}

void TAdvCustomToolBar::MDIMaxBtnClick() {
  if (TCustomForm* child = ClickableChild(); child && child->GetBorderIcons().Contains(biMaximize))
    child->SetWindowState(wsNormal);
}

void TAdvCustomToolBar::MDIMinBtnClick() {
  if (TCustomForm* child = ClickableChild(); child && child->GetBorderIcons().Contains(biMinimize))
    child->SetWindowState(wsMinimized);
}

void TAdvCustomToolBar::DrawMDIButtons() {
  TCustomForm* child = FAutoMDIButtons && FState != tsFloating ? ActiveChild() : nullptr;
  if (!child || child->GetWindowState() != wsMaximized || FState == tsFloating || !FCurrentToolBarStyler) {
    // The field is written directly, as SetMDIButtonsVisible would ask for another paint from
    // inside this one.
    FMDIButtonsVisible = false;
    return;
  }
  FMDIButtonsVisible = true;
  TCanvas* c = Canvas();
  TButtonAppearance* a = FCurrentToolBarStyler->GetButtonAppearance();
  const bool horizontal = IsHorizontal(FPosition);
  // Paints the background of one button. Pressed wins over hot, and a button that is neither keeps
  // clNone in all three colours, so nothing is painted behind its glyph.
  auto face = [&](const TRect& r, bool hot, bool down) {
    TColor from = clNone, to = clNone, border = clNone;
    TGradientDirection dir = a->GetGradientDirection();
    if (down) {
      from = a->GetColorDown();
      to = a->GetColorDownTo();
      border = a->GetBorderDownColor();
      dir = a->GetGradientDirectionDown();
    } else if (hot) {
      from = a->GetColorHot();
      to = a->GetColorHotTo();
      border = a->GetBorderHotColor();
      dir = a->GetGradientDirectionHot();
    }
    // A gradient needs both colours; with the first alone the face is filled flat.
    if (from != clNone && to != clNone) {
      DrawGradient(c, from, to, 40, r, dir == gdHorizontal);
    } else if (from != clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(from);
      c->Pen()->SetColor(from);
      c->Rectangle(r);
    }
    if (border != clNone) {
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(border);
      c->Rectangle(r);
    }
  };
  auto line = [&](int x1, int y1, int x2, int y2) {
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  const TToolBarPaintState& st = FPaintState;
  const TRect close = GetMDICloseBtnRect(), max = GetMDIMaxBtnRect(), min = GetMDIMinBtnRect();
  face(close, st.MDICloseHot, st.MDICloseDown);
  c->Pen()->SetColor(clBlack);
  // Centres an 8 pixel glyph: in an 18 pixel button it starts 5 pixels in from the left and top.
  int x = close.left + (close.Width() - 8) / 2, y = close.top + (close.Height() - 8) / 2;
  // LineTo leaves out its end point, so the ends lie one pixel beyond the glyph. Each diagonal is
  // drawn twice, slightly shifted, to make it thicker.
  line(x, y + 7, x + 8, y);
  line(x + 1, y + 7, x + 7, y);
  line(x, y + 1, x + 8, y + 8);
  line(x + 1, y + 1, x + 7, y + 8);
  if (!max.IsEmpty()) {
    face(max, st.MDIMaxHot, st.MDIMaxDown);
    c->Pen()->SetColor(child->GetBorderIcons().Contains(biMaximize) ? clBlack : TColor(0x808080));
    x = max.left + (max.Width() - 8) / 2;
    y = max.top + (max.Height() - 8) / 2;
    if (horizontal) {
      line(x + 2, y, x + 8, y);
      line(x + 2, y + 1, x + 8, y + 1);
      line(x + 8, y, x + 8, y + 6);
      line(x, y + 3, x + 7, y + 3);
      line(x, y + 4, x + 7, y + 4);
      line(x, y + 4, x, y + 8);
      c->LineTo(x + 6, y + 8);
      c->LineTo(x + 6, y + 4);
    } else {
      // The same two overlapping windows turned by a quarter, measured from the right edge: with
      // an 18 pixel button, r - 13 is the glyph's left side x and r - 5 is x + 8.
      const int r = max.right;
      line(r - 5, y + 2, r - 5, y + 8);
      line(r - 6, y + 2, r - 6, y + 8);
      line(r - 5, y + 8, r - 11, y + 8);
      line(r - 8, y, r - 8, y + 7);
      line(r - 9, y, r - 9, y + 7);
      line(r - 9, y, r - 13, y);
      c->LineTo(r - 13, y + 6);
      c->LineTo(r - 9, y + 6);
    }
  }
  if (!min.IsEmpty()) {
    face(min, st.MDIMinHot, st.MDIMinDown);
    c->Pen()->SetColor(child->GetBorderIcons().Contains(biMinimize) ? clBlack : TColor(0x808080));
    if (horizontal) {
      x = min.left + (min.Width() - 6) / 2;
      y = min.bottom - 6;
      line(x, y, x + 6, y);
      line(x, y + 1, x + 6, y + 1);
    } else {
      x = min.left + 5;
      y = min.top + (min.Height() - 6) / 2;
      line(x, y, x, y + 6);
      line(x + 1, y, x + 1, y + 6);
    }
  }
}

// The mouse over the three buttons: the press marks them, the hot marks follow the pointer; close
// acts only when released over it, restore and minimize wherever.
void TAdvCustomToolBar::MDIMouseDown(TPoint P) {
  TToolBarPaintState& st = FPaintState;
  if (PtOnMDIClose(P)) st.MDICloseDown = true;
  else if (PtOnMDIMax(P)) st.MDIMaxDown = true;
  else if (PtOnMDIMin(P)) st.MDIMinDown = true;
  else return;
  Invalidate();
}

void TAdvCustomToolBar::MDIMouseMove(TPoint P) {
  TToolBarPaintState& st = FPaintState;
  const bool close = PtOnMDIClose(P), max = PtOnMDIMax(P), min = PtOnMDIMin(P);
  if (close == st.MDICloseHot && max == st.MDIMaxHot && min == st.MDIMinHot) return;
  st.MDICloseHot = close;
  st.MDIMaxHot = max;
  st.MDIMinHot = min;
  Invalidate();
}

void TAdvCustomToolBar::MDIMouseUp(TPoint P) {
  TToolBarPaintState& st = FPaintState;
  if (st.MDICloseDown) {
    // The mark is dropped and the repaint requested before the click acts, since the click may
    // change or remove the active child.
    st.MDICloseDown = false;
    Invalidate();
    if (PtOnMDIClose(P)) MDICloseBtnClick();
  } else if (st.MDIMaxDown) {
    st.MDIMaxDown = false;
    Invalidate();
    MDIMaxBtnClick();
  } else if (st.MDIMinDown) {
    st.MDIMinDown = false;
    Invalidate();
    MDIMinBtnClick();
  }
}

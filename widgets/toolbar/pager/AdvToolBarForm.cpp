#include "widgets/toolbar/pager/AdvToolBarForm.h"

#include "platform/graphics/Gdi.h"
#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"

namespace {
constexpr TColor kNoPagerFrame = TColor(0x808080);
}

void TAdvToolBarForm::CreateParams(TCreateParams& Params) {
  // Single before the inherited step as well: no sizing frame of the system under our own edges.
  FFormBorderStyle = bsSingle;
  TForm::CreateParams(Params);
  Params.Style &= ~(WS_BORDER | WS_DLGFRAME);
  Params.Style |= WS_POPUP | WS_SYSMENU;
  // Every system this runs on offers the shadow; the desktop draws it where it can.
  if (!ComponentState().Contains(csDesigning)) Params.WindowClassStyle |= CS_DROPSHADOW;
}

void TAdvToolBarForm::AdjustClientRect(TRect& Rect) {
  TForm::AdjustClientRect(Rect);
  if (IsVista()) return;
  Rect.left += 1;
  Rect.top += 1;
  Rect.right -= 2;
  Rect.bottom -= 2;
}

TAdvToolBarPager* TAdvToolBarForm::FirstPager() const {
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* pager = dynamic_cast<TAdvToolBarPager*>(Controls(i))) return pager;
  return nullptr;
}

TColor TAdvToolBarForm::FrameColor() const {
  TColor colour = kNoPagerFrame;
  for (int i = 0; i < ControlCount(); ++i) {
    if (auto* pager = dynamic_cast<TAdvToolBarPager*>(Controls(i)))
      colour = pager->CurrentStyler()->GetCaptionAppearance()->GetCaptionTextColor();
    if (colour == clWhite) colour = clBlack;
  }
  return colour;
}

void TAdvToolBarForm::Paint() {
  TForm::Paint();
  TCanvas* c = Canvas();
  c->Pen()->SetColor(FrameColor());
  c->Pen()->SetWidth(1);
  // Only the outline: the client keeps the form's Color.
  c->Brush()->SetStyle(bsClear);
  // Along the client area's edges. Width - 7 by Height - 7 assumed the system's sizing frame round
  // the client area, which this window does not have: it drew the outline 7 px inside the window.
  c->RoundRect(0, 0, ClientWidth(), ClientHeight(), CornerEllipse, CornerEllipse);
}

void TAdvToolBarForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(Message); return;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_SIZE: WMSize(Message); return;
    default: TForm::Dispatch(Message);
  }
}

void TAdvToolBarForm::WMGetMinMaxInfo(TMessage& Message) {
  TForm::Dispatch(Message);
  if (ComponentState().Contains(csDesigning)) return;
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  if (!info || !GetMonitorInfo(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &mi)) return;
  const TRect W = mi.rcWork, M = mi.rcMonitor;
  const int o = IsVista() ? 0 : MaximizedOverhang;
  info->ptMaxPosition = POINT(W.left - M.left - o, W.top - M.top - o);
  info->ptMaxSize = POINT(W.Width() + 2 * o, W.Height() + 2 * o);
}

void TAdvToolBarForm::WMNCHitTest(TMessage& Message) {
  TForm::Dispatch(Message);
  if (ComponentState().Contains(csDesigning) || GetWindowState() != wsNormal) return;
  const TPoint p = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
  const int x = p.x, y = p.y, W = Width(), H = Height();
  // Each later match wins over the earlier ones.
  if (y < EdgeTopLeft) Message.Result = HTTOP;
  if (x < EdgeTopLeft) Message.Result = HTLEFT;
  if (x > W - EdgeRightBottom) Message.Result = HTRIGHT;
  if (y > H - EdgeRightBottom) Message.Result = HTBOTTOM;
  if (x > W - CornerZone && y > H - CornerZone) Message.Result = HTBOTTOMRIGHT;
  if (x < CornerZone && y < CornerZone) Message.Result = HTTOPLEFT;
  if (x > W - CornerZone && y < CornerZone) Message.Result = HTTOPRIGHT;
  if (x < CornerZone && y > H - CornerZone) Message.Result = HTBOTTOMLEFT;
}

void TAdvToolBarForm::WMSize(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning) && !IsVista()) {
    if (TAdvToolBarPager* pager = FirstPager()) pager->SetCanMove(Message.WParam == SIZE_RESTORED);
    HRGN region = CreateRoundRectRgn(RegionInset, RegionInset, Width() - RegionInset, Height() - RegionInset,
                                     CornerEllipse, CornerEllipse);
    SetWindowRgn(Handle(), region, IsWindowVisible(Handle()));
  }
  TForm::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvToolBarForm)

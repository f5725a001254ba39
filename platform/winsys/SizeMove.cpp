// Moving and sizing windows with the mouse (WM_SYSCOMMAND SC_MOVE / SC_SIZE), for windows whose
// caption and frame the program draws itself.
#include <algorithm>

#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

// Runs one mouse drag at a time through the shared sizeMove state. StartSizeMove records the
// cursor and the window's rectangle, then each mouse move computes a new rectangle from those,
// lets the window adjust it and applies it. Any other mouse message, or the window's
// disappearance, ends the drag here. The state is cleared before WM_EXITSIZEMOVE goes out, so its
// handler finds no drag active, and the backend keeps the mouse captured only if a window still
// holds the capture.
void Finish() {
  auto& t = S().sizeMove;
  HWND hwnd = t.hwnd;
  t = SizeMoveTrack();
  winsys::CurrentBackend().CaptureMouse(S().capture != nullptr);
  if (Win(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

namespace winsys::detail {

bool StartSizeMove(HWND hwnd, int edge) {
  Window* w = Win(hwnd);
  auto& st = S();
  if (!w || w->maximized || st.sizeMove.active) return false;
  // Only a held button moves or sizes; the keyboard way of doing it does not exist here.
  if (!(GetKeyState(VK_LBUTTON) & 0x8000) && !(GetKeyState(VK_RBUTTON) & 0x8000) && !(GetKeyState(VK_MBUTTON) & 0x8000))
    return false;
  if (st.capture) ReleaseCapture();
  st.sizeMove.hwnd = hwnd;
  st.sizeMove.edge = edge;
  st.sizeMove.start = st.cursorPos;
  st.sizeMove.startRect = w->rect;
  st.sizeMove.active = true;
  winsys::CurrentBackend().CaptureMouse(true);
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  return true;
}

void SizeMoveMouse(UINT msg, POINT screenPt) {
  auto& t = S().sizeMove;
  Window* w = Win(t.hwnd);
  if (!t.active || !w) {
    Finish();
    return;
  }
  if (msg != WM_MOUSEMOVE) {
    Finish();
    return;
  }
  HWND hwnd = t.hwnd;
  // Offsets count from the start of the drag, not the last move, so clamped or adjusted steps add
  // up no error.
  int dx = screenPt.x - t.start.x, dy = screenPt.y - t.start.y;
  RECT r = t.startRect;
  if (t.edge == 0) {
    r = RECT(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    // The handler may change r in place; what it leaves is applied below.
    SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  } else {
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN));
    mmi.ptMaxTrackSize = POINT(1 << 15, 1 << 15);
    if (w->parent) mmi.ptMinTrackSize = POINT(0, 0);
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    int e = t.edge;
    bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
    bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
    bool top = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
    bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
    // The upper bound is raised to the minimum because std::clamp needs ordered bounds and the
    // handler may have set them crossed.
    auto clampW = [&](int width) { return std::clamp<int>(width, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x)); };
    auto clampH = [&](int height) { return std::clamp<int>(height, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y)); };
    // The opposite edge stays put: with right 300, width 200, dx 150 and minimum 112, left stops
    // at 188.
    if (left) r.left = r.right - clampW(r.Width() - dx);
    if (right) r.right = r.left + clampW(r.Width() + dx);
    if (top) r.top = r.bottom - clampH(r.Height() - dy);
    if (bottom) r.bottom = r.top + clampH(r.Height() + dy);
    SendMessage(hwnd, WM_SIZING, static_cast<WPARAM>(e), reinterpret_cast<LPARAM>(&r));
  }
  // The handlers called above may have destroyed the window.
  if (!Win(hwnd)) {
    Finish();
    return;
  }
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace winsys::detail

// Input state and routing: keys, mouse, focus, activation, capture, mouse tracking, cursors.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"
#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

bool Down(int vk) { return (S().keys[vk & 0xFF] & 0x80) != 0; }

void SetKey(int vk, bool down) {
  KeysChanging();
  BYTE& k = S().keys[vk & 0xFF];
  if (down) {
    if (!(k & 0x80)) k ^= 0x01;  // toggle bit flips on each press
    k |= 0x80;
  } else {
    k &= ~0x80;
  }
}

// The deepest enabled, visible window under a screen point that does not answer HTTRANSPARENT.
HWND ChildAt(HWND parent, POINT screenPt, int* hit);

HWND HitWindow(HWND hwnd, POINT screenPt, int* hit) {
  Window* w = Win(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (!wr.Contains(screenPt)) return nullptr;
  if (w->region && !PtInRegion(w->region, screenPt.x - wr.left, screenPt.y - wr.top)) return nullptr;
  if (w->style & WS_DISABLED) {
    *hit = HTCLIENT;
    return w->parent ? nullptr : hwnd;  // a disabled child lets the parent have the point
  }
  POINT cp = screenPt;
  ScreenToClient(hwnd, &cp);
  if (w->client.Contains(POINT(cp.x + w->client.left, cp.y + w->client.top)))
    if (HWND child = ChildAt(hwnd, screenPt, hit)) return child;
  LRESULT h = SendMessage(hwnd, WM_NCHITTEST, 0, PointToLParam(screenPt));
  if (h == HTTRANSPARENT) return nullptr;
  *hit = static_cast<int>(h);
  return hwnd;
}

HWND ChildAt(HWND parent, POINT screenPt, int* hit) {
  Window* p = Win(parent);
  if (!p) return nullptr;
  std::vector<HWND> kids = p->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (HWND found = HitWindow(*it, screenPt, hit)) return found;
  return nullptr;
}

HWND TopLevelAt(POINT screenPt, int* hit) {
  std::vector<HWND> tops = S().topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (HWND found = HitWindow(*it, screenPt, hit)) return found;
  return nullptr;
}

// wide: the character of a WM_CHAR is UTF-16 (as PostMessageW takes it).
void PostInput(HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool wide = false) {
  if (!Win(hwnd)) return;
  // Consecutive moves to one window fold into the latest.
  auto& q = S().queue;
  if (msg == WM_MOUSEMOVE && !q.empty() && q.back().message == WM_MOUSEMOVE && q.back().hwnd == hwnd) {
    q.back().wParam = w;
    q.back().lParam = l;
    q.back().pt = S().cursorPos;
    if (!S().inputKeys.empty() && S().inputKeys.back().serial == q.back().inputSerial)
      std::copy(std::begin(S().keys), std::end(S().keys), S().inputKeys.back().keys.begin());
    ++S().newSerial;
    return;
  }
  if (!(wide ? PostMessageW(hwnd, msg, w, l) : PostMessage(hwnd, msg, w, l))) return;
  auto& st = S();
  q.back().inputSerial = ++st.nextInputSerial;
  st.inputKeys.push_back({st.nextInputSerial, {}});
  std::copy(std::begin(st.keys), std::end(st.keys), st.inputKeys.back().keys.begin());
}

// What GetKeyState answers from: the keyboard when the input being handled was posted while later
// input still waits in the queue; else the keyboard as it is.
const BYTE* HandledKeys() {
  auto& st = S();
  return st.inputKeys.empty() ? st.keys : st.handledKeys.data();
}

void LeaveCheck(HWND now) {
  auto& st = S();
  if (st.mouseTrack.hwnd && st.mouseTrack.hwnd != now && (st.mouseTrack.flags & TME_LEAVE)) {
    HWND left = st.mouseTrack.hwnd;
    st.mouseTrack = MouseTrack();
    PostMessage(left, WM_MOUSELEAVE, 0, 0);
  }
  st.lastMouseWindow = now;
}

UINT ButtonMsg(winsys::MouseButton b, bool down, bool client) {
  UINT base;
  switch (b) {
    case winsys::MouseButton::Left: base = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN; break;
    case winsys::MouseButton::Right: base = client ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN; break;
    default: base = client ? WM_MBUTTONDOWN : WM_NCMBUTTONDOWN; break;
  }
  return down ? base : base + 1;
}

int ButtonVk(winsys::MouseButton b) {
  return b == winsys::MouseButton::Left ? VK_LBUTTON : b == winsys::MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

constexpr std::uintptr_t kResourceCursorBase = 0x10000;

std::map<int, winsys::CursorShape>& CursorResources() {
  static std::map<int, winsys::CursorShape> shapes;
  return shapes;
}

std::map<int, winsys::CursorImage>& CursorImages() {
  static std::map<int, winsys::CursorImage> images;
  return images;
}

winsys::CursorShape ShapeOfResource(int id) {
  auto it = CursorResources().find(id);
  return it == CursorResources().end() ? winsys::CursorShape::Arrow : it->second;
}

winsys::CursorShape ShapeOf(HCURSOR c) {
  auto v = reinterpret_cast<std::uintptr_t>(c);
  if (v > kResourceCursorBase && v <= kResourceCursorBase + 0xFFFF) return ShapeOfResource(static_cast<int>(v - kResourceCursorBase));
  switch (v) {
    case 32513: return winsys::CursorShape::IBeam;
    case 32514: return winsys::CursorShape::Wait;
    case 32515: return winsys::CursorShape::Cross;
    case 32516: return winsys::CursorShape::UpArrow;
    case 32642: return winsys::CursorShape::SizeNWSE;
    case 32643: return winsys::CursorShape::SizeNESW;
    case 32644: return winsys::CursorShape::SizeWE;
    case 32645: return winsys::CursorShape::SizeNS;
    case 32646: return winsys::CursorShape::SizeAll;
    case 32648: return winsys::CursorShape::No;
    case 32649: return winsys::CursorShape::Hand;
    case 32650: return winsys::CursorShape::AppStarting;
    case 32651: return winsys::CursorShape::Help;
    default: return winsys::CursorShape::Arrow;
  }
}

}  // namespace

namespace winsys::detail {

WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (Down(VK_LBUTTON)) f |= MK_LBUTTON;
  if (Down(VK_RBUTTON)) f |= MK_RBUTTON;
  if (Down(VK_MBUTTON)) f |= MK_MBUTTON;
  if (Down(VK_SHIFT)) f |= MK_SHIFT;
  if (Down(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

void CancelMouseTrack(HWND hwnd) {
  if (S().mouseTrack.hwnd == hwnd) S().mouseTrack = MouseTrack();
}

void KeysChanging() {
  auto& st = S();
  if (st.inputKeys.empty()) std::copy(std::begin(st.keys), std::end(st.keys), st.handledKeys.begin());
}

void InputTaken(std::uint64_t serial) {
  auto& st = S();
  // Only this one: a loop filtered to some messages takes them before input queued earlier,
  // which keeps its own keyboard for when it is taken.
  const auto it = std::find_if(st.inputKeys.begin(), st.inputKeys.end(), [&](const State::KeysAt& k) { return k.serial == serial; });
  if (it == st.inputKeys.end()) return;  // a character translated from a key taken already
  st.handledKeys = it->keys;
  st.inputKeys.erase(it);
}

void ForgetUnqueuedInput() {
  auto& st = S();
  std::erase_if(st.inputKeys, [&](const State::KeysAt& k) {
    return std::none_of(st.queue.begin(), st.queue.end(), [&](const MSG& m) { return m.inputSerial == k.serial; });
  });
}

}  // namespace winsys::detail

SHORT GetKeyState(int vk) {
  BYTE k = HandledKeys()[vk & 0xFF];
  SHORT r = (k & 0x80) ? static_cast<SHORT>(0x8000) : 0;
  return static_cast<SHORT>(r | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) { return (S().keys[vk & 0xFF] & 0x80) ? static_cast<SHORT>(0x8000) : 0; }

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::copy(HandledKeys(), HandledKeys() + 256, state);
  return TRUE;
}

HWND GetFocus() { return S().focus; }
HWND GetActiveWindow() { return S().active; }
HWND GetForegroundWindow() { return S().appActive ? S().active : nullptr; }
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd; }

HWND SetActiveWindow(HWND hwnd) {
  auto& st = S();
  hwnd = Root(hwnd);
  Window* w = Win(hwnd);
  if (!w) return nullptr;
  HWND old = st.active;
  if (old == hwnd) {
    if (!st.appActive) {
      st.appActive = true;
      for (HWND t : std::vector<HWND>(st.topLevels)) SendMessage(t, WM_ACTIVATEAPP, TRUE, 0);
    }
    return old;
  }
  if (old && Win(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
  }
  if (!Win(hwnd)) return old;
  st.active = hwnd;
  if (!st.appActive) {
    st.appActive = true;
    for (HWND t : std::vector<HWND>(st.topLevels)) SendMessage(t, WM_ACTIVATEAPP, TRUE, 0);
  }
  RaiseWithOwned(hwnd);
  // The desktop's own activation needs no echo: asking it again for a window it has just put
  // aside for another would take the keyboard back, and the two would pass it to and fro.
  if (Win(hwnd) && Win(hwnd)->native && !st.nativeActivation) winsys::CurrentBackend().RaiseNative(hwnd);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  WORD how = (Down(VK_LBUTTON) || Down(VK_RBUTTON) || Down(VK_MBUTTON)) ? WA_CLICKACTIVE : WA_ACTIVE;
  SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
  return old;
}

HWND SetFocus(HWND hwnd) {
  auto& st = S();
  HWND old = st.focus;
  if (hwnd && !Win(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    HWND top = Root(hwnd);
    if (top != st.active) {
      Window* t = Win(top);
      if (t && !(t->exStyle & WS_EX_NOACTIVATE)) SetActiveWindow(top);
      if (!Win(hwnd)) return nullptr;
      if (st.focus == hwnd) return old;  // activation already put the focus there
      old = st.focus;
    }
  }
  st.focus = hwnd;
  if (old && Win(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // A WM_KILLFOCUS handler may move the focus again; only the latest owner is told.
  if (hwnd && st.focus == hwnd && Win(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND SetCapture(HWND hwnd) {
  auto& st = S();
  HWND old = st.capture;
  if (!Win(hwnd)) return old;
  if (old == hwnd) return old;
  st.capture = hwnd;
  if (old && Win(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  winsys::CurrentBackend().CaptureMouse(true);
  return old;
}

BOOL ReleaseCapture() {
  auto& st = S();
  HWND old = st.capture;
  if (!old) return TRUE;
  st.capture = nullptr;
  winsys::CurrentBackend().CaptureMouse(false);
  if (Win(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return FALSE;
  auto& st = S();
  if (tme->dwFlags & TME_QUERY) {
    tme->hwndTrack = st.mouseTrack.hwnd;
    tme->dwFlags = st.mouseTrack.flags;
    return TRUE;
  }
  if (tme->dwFlags & TME_CANCEL) {
    if (st.mouseTrack.hwnd == tme->hwndTrack) st.mouseTrack = MouseTrack();
    return TRUE;
  }
  if (!Win(tme->hwndTrack)) return FALSE;
  // Asking for a window the mouse is not over reports the leave at once.
  if (st.lastMouseWindow != tme->hwndTrack) {
    if (tme->dwFlags & TME_LEAVE) PostMessage(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  st.mouseTrack.hwnd = tme->hwndTrack;
  st.mouseTrack.flags = tme->dwFlags & (TME_LEAVE | TME_HOVER);
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().cursorPos = POINT(x, y);
  winsys::CurrentBackend().WarpMouse(POINT(x, y));
  return TRUE;
}

void winsys::RegisterCursorResource(int id, CursorShape shape) { CursorResources()[id] = shape; }

void winsys::RegisterCursorImage(int id, CursorImage image) { CursorImages()[id] = std::move(image); }

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (id == 0 || id > 0xFFFF) return nullptr;  // named resources do not exist here
  if (instance) return reinterpret_cast<HCURSOR>(kResourceCursorBase + id);
  if (id < 32512 || id > 32651) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

namespace {
void ApplyCursor() {
  auto& st = S();
  bool hidden = !st.cursor || st.cursorCount < 0;
  auto v = reinterpret_cast<std::uintptr_t>(st.cursor);
  if (!hidden && v > kResourceCursorBase && v <= kResourceCursorBase + 0xFFFF) {
    int id = static_cast<int>(v - kResourceCursorBase);
    auto it = CursorImages().find(id);
    if (it != CursorImages().end()) {
      winsys::CurrentBackend().SetCursorImage(id, it->second);
      return;
    }
  }
  winsys::CurrentBackend().SetCursorShape(hidden ? winsys::CursorShape::Hidden : ShapeOf(st.cursor));
}
}  // namespace

HCURSOR SetCursor(HCURSOR cursor) {
  auto& st = S();
  HCURSOR old = st.cursor;
  if (cursor != old) {
    st.cursor = cursor;
    ApplyCursor();
  }
  return old;
}

HCURSOR GetCursor() { return S().cursor; }

// The cursor shows while the display count is 0 or more.
int ShowCursor(BOOL show) {
  auto& st = S();
  int before = st.cursorCount;
  st.cursorCount += show ? 1 : -1;
  if ((before < 0) != (st.cursorCount < 0)) ApplyCursor();
  return st.cursorCount;
}
UINT GetDoubleClickTime() { return 500; }
BOOL SwapMouseButton(BOOL) { return FALSE; }

HWND WindowFromPoint(POINT screenPt) {
  int hit = HTNOWHERE;
  return TopLevelAt(screenPt, &hit);
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPt) {
  Window* p = Win(parent);
  if (!p) return nullptr;
  RECT rc(0, 0, p->client.Width(), p->client.Height());
  if (!rc.Contains(clientPt)) return nullptr;
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
    Window* c = Win(*it);
    if (c && (c->style & WS_VISIBLE) && c->rect.Contains(clientPt)) return *it;
  }
  return parent;
}

namespace winsys {

void MouseMove(POINT screenPt) {
  auto& st = S();
  st.cursorPos = screenPt;
  if (st.drag.active) {
    st.drag.moved = true;
    ++st.newSerial;
    return;
  }
  if (st.scrollTrack.active) {
    ScrollBarMouse(WM_MOUSEMOVE, screenPt);
    return;
  }
  if (st.sizeMove.active) {
    SizeMoveMouse(WM_MOUSEMOVE, screenPt);
    return;
  }
  if (st.capture) {
    POINT cp = screenPt;
    ScreenToClient(st.capture, &cp);
    LeaveCheck(st.capture);
    PostInput(st.capture, WM_MOUSEMOVE, MouseKeyFlags(), PointToLParam(cp));
    return;
  }
  int hit = HTNOWHERE;
  HWND target = TopLevelAt(screenPt, &hit);
  LeaveCheck(target);
  if (!target) return;
  SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
  if (!Win(target) || !IsEnabledChain(target)) return;
  if (hit == HTCLIENT) {
    POINT cp = screenPt;
    ScreenToClient(target, &cp);
    PostInput(target, WM_MOUSEMOVE, MouseKeyFlags(), PointToLParam(cp));
  } else {
    PostInput(target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointToLParam(screenPt));
  }
}

namespace {
// Whether a press at pt at the time now comes within the double-click time and distance of one at
// then and at.
bool WithinDoubleClick(std::int64_t now, std::int64_t then, POINT at, POINT pt) {
  return now - then <= static_cast<std::int64_t>(GetDoubleClickTime()) &&
         std::abs(pt.x - at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(pt.y - at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}
}  // namespace

void MouseButtonEvent(MouseButton button, bool down, POINT screenPt) {
  auto& st = S();
  st.cursorPos = screenPt;
  SetKey(ButtonVk(button), down);
  st.altAlone = false;
  if (st.drag.active) {
    ++st.newSerial;
    return;
  }
  if (st.scrollTrack.active) {
    if (!down && button == MouseButton::Left) ScrollBarMouse(WM_LBUTTONUP, screenPt);
    return;
  }
  if (st.sizeMove.active) {
    if (!down) SizeMoveMouse(WM_LBUTTONUP, screenPt);
    return;
  }
  HWND target;
  int hit = HTCLIENT;
  if (st.capture) {
    target = st.capture;
  } else {
    target = TopLevelAt(screenPt, &hit);
    if (!target) return;
    if (down) {
      SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), ButtonMsg(button, true, true)));
      if (!Win(target)) return;
    }
  }
  if (!IsEnabledChain(target)) {
    if (down) MessageBeep(0);
    return;
  }
  if (down) {
    HWND top = Root(target);
    Window* t = Win(top);
    if (t && top != st.active && !(t->exStyle & WS_EX_NOACTIVATE) && !((t->style & WS_POPUP) && (t->exStyle & WS_EX_TOOLWINDOW))) {
      LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                              MAKELPARAM(static_cast<WORD>(hit), ButtonMsg(button, true, true)));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) SetActiveWindow(top);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return;
      if (!Win(target)) return;
    }
    MDIChildPressed(target);
    if (!Win(target)) return;
  }
  bool client = hit == HTCLIENT;
  UINT msg = ButtonMsg(button, down, client);
  if (down) {
    // The second press of one button on one window within the time and distance is a double click.
    std::int64_t now = Now();
    auto& lc = st.lastClick;
    // The frame double-clicks whatever the class says; the client area only with CS_DBLCLKS.
    bool wants = !client || (Win(target)->cls->style & CS_DBLCLKS);
    bool dbl = wants && lc.hwnd == target && lc.msg == msg && WithinDoubleClick(now, lc.time, lc.pt, screenPt);
    if (dbl) {
      msg += 2;
      lc.hwnd = nullptr;
    } else {
      lc.hwnd = target;
      lc.msg = msg;
      lc.time = now;
      lc.pt = screenPt;
    }
  }
  if (client) {
    POINT cp = screenPt;
    ScreenToClient(target, &cp);
    PostInput(target, msg, MouseKeyFlags(), PointToLParam(cp));
  } else {
    PostInput(target, msg, static_cast<WPARAM>(hit), PointToLParam(screenPt));
  }
}

void MouseWheel(int delta, POINT screenPt) {
  auto& st = S();
  st.cursorPos = screenPt;
  HWND target = st.focus;
  if (!target) {
    int hit = HTNOWHERE;
    target = TopLevelAt(screenPt, &hit);
  }
  if (!target || !IsEnabledChain(target)) return;
  PostInput(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta))),
            PointToLParam(screenPt));
}

void MouseLeftScreen() { LeaveCheck(nullptr); }

namespace {
// Scan codes of the usual PC keyboard, by virtual key. The keypad's keys share their codes with the
// navigation keys, which carry the extended bit instead.
struct ScanEntry { BYTE Vk, Scan; };
constexpr ScanEntry kScanCodes[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06}, {'6', 0x07},
    {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C}, {VK_OEM_PLUS, 0x0D},
    {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14},
    {'Y', 0x15}, {'U', 0x16}, {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B},
    {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {VK_LCONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20},
    {'F', 0x21}, {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27},
    {VK_OEM_7, 0x28}, {VK_OEM_3, 0x29}, {VK_SHIFT, 0x2A}, {VK_LSHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C},
    {'X', 0x2D}, {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33},
    {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_RSHIFT, 0x36}, {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38},
    {VK_LMENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D},
    {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43},
    {VK_F10, 0x44}, {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46}, {VK_NUMPAD7, 0x47}, {VK_NUMPAD8, 0x48},
    {VK_NUMPAD9, 0x49}, {VK_SUBTRACT, 0x4A}, {VK_NUMPAD4, 0x4B}, {VK_NUMPAD5, 0x4C}, {VK_NUMPAD6, 0x4D},
    {VK_ADD, 0x4E}, {VK_NUMPAD1, 0x4F}, {VK_NUMPAD2, 0x50}, {VK_NUMPAD3, 0x51}, {VK_NUMPAD0, 0x52},
    {VK_DECIMAL, 0x53}, {VK_OEM_102, 0x56}, {VK_F11, 0x57}, {VK_F12, 0x58},
    // Navigation keys: the keypad's codes with the extended bit.
    {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F},
    {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_DIVIDE, 0x35},
    {VK_RCONTROL, 0x1D}, {VK_RMENU, 0x38},
};
}  // namespace

UINT MapVirtualKeyImpl(UINT Code, UINT MapType) {
  for (const ScanEntry& e : kScanCodes) {
    if (MapType == MAPVK_VK_TO_VSC && e.Vk == Code) return e.Scan;
    if (MapType == MAPVK_VSC_TO_VK && e.Scan == Code) return e.Vk;
  }
  return 0;
}

void KeyEvent(int vk, bool down, bool extended, int scanCode) {
  auto& st = S();
  vk &= 0xFF;
  // Callers that know only the key (tests, keybd_event without a code) get the keyboard's own code.
  if (scanCode == 0) scanCode = static_cast<int>(MapVirtualKeyImpl(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
  bool wasDown = Down(vk);
  SetKey(vk, down);
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: SetKey(VK_SHIFT, down || Down(VK_LSHIFT) || Down(VK_RSHIFT)); vk = VK_SHIFT; break;
    case VK_LCONTROL: case VK_RCONTROL: SetKey(VK_CONTROL, down || Down(VK_LCONTROL) || Down(VK_RCONTROL)); vk = VK_CONTROL; break;
    case VK_LMENU: case VK_RMENU: SetKey(VK_MENU, down || Down(VK_LMENU) || Down(VK_RMENU)); vk = VK_MENU; break;
    default: break;
  }
  if (st.drag.active) {
    if (down && vk == VK_ESCAPE) st.drag.escape = true;
    ++st.newSerial;
    return;
  }
  bool alt = Down(VK_MENU);
  bool ctrl = Down(VK_CONTROL);
  if (down) st.altAlone = vk == VK_MENU && !wasDown ? true : (vk == VK_MENU ? st.altAlone : false);
  bool sys = (alt && !ctrl) || vk == VK_F10 || (vk == VK_MENU);
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  LPARAM lp = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
  if (extended) lp |= KF_EXTENDED_BIT;
  if (alt) lp |= KF_ALTDOWN_BIT;
  if (!down || wasDown) lp |= KF_REPEAT_BIT;
  if (!down) lp |= KF_UP_BIT;
  if (down && vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) {
    st.lastCharKey = vk;
    st.lastKeyData = lp & ~KF_REPEAT_BIT;
  } else if (!down && vk == st.lastCharKey) {
    st.lastCharKey = 0;
  }
  HWND target = st.focus ? st.focus : st.active;
  // As a click, a key never reaches a disabled window.
  if (!target || !IsEnabledChain(target)) return;
  PostInput(target, msg, static_cast<WPARAM>(vk), lp);
}

void TextEvent(const std::string& utf8) {
  auto& st = S();
  HWND target = st.focus ? st.focus : st.active;
  if (!target || !IsEnabledChain(target)) return;
  // A window that takes UTF-16 gets every character; an 8-bit one its code page's.
  if (Window* w = Win(target); w && w->unicode) {
    for (char16_t c : Utf8ToWide(utf8)) PostInput(target, WM_CHAR, c, 1, true);
    return;
  }
  // Each character in the code page; one it holds (it lacks the character) as HeldCharParam.
  std::vector<WPARAM> chars;
  for (std::size_t i = 0; i < utf8.size();) chars.push_back(AnsiCharParam(rtl::cp1251::DecodeUtf8(utf8, i)));
  // One character typed by a key still held carries that key's data, as a translated key does.
  LPARAM data = chars.size() == 1 && st.lastCharKey ? st.lastKeyData : 1;
  for (WPARAM c : chars) PostInput(target, WM_CHAR, c, data);
}

void ImeResultEvent(const std::string& utf8) {
  auto& st = S();
  HWND target = st.focus ? st.focus : st.active;
  Window* w = Win(target);
  if (!w) return;
  w->imeResult = Utf8ToWide(utf8);
  S().queue.push_back(MSG{target, WM_IME_COMPOSITION, 0, GCS_RESULTSTR, static_cast<DWORD>(Now()), st.cursorPos});
}

void SetLockKey(int vk, bool on) {
  KeysChanging();
  BYTE& k = S().keys[vk & 0xFF];
  k = static_cast<BYTE>((k & ~0x01) | (on ? 1 : 0));
}

void CloseRequest(HWND top) {
  // A disabled window waits for another (a dialog): its frame takes no input, its close button included.
  if (Win(top) && IsWindowEnabled(top)) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {
// The window a press at the point reaches, and what it answered (HTCLIENT, or its drag answer mapped
// to HTCAPTION, for a child).
HWND PressTarget(HWND top, POINT screenPt, int* hit) {
  *hit = HTNOWHERE;
  HWND target = HitWindow(top, screenPt, hit);
  if (!target) return nullptr;
  Window* t = Win(target);
  if (t && t->parent && *hit == HTCLIENT && SendMessage(target, WM_DRAGHITTEST, 0, PointToLParam(screenPt)))
    *hit = HTCAPTION;
  return target;
}
}  // namespace

int ResolveNativeHitTest(HWND top, POINT screenPt) {
  auto& st = S();
  Window* w = Win(top);
  if (!w || w->parent || w->maximized || w->minimized || (w->style & WS_DISABLED)) return HTCLIENT;
  if (st.capture || st.sizeMove.active || st.scrollTrack.active || st.drag.active) return HTCLIENT;
  int hit = HTCLIENT;
  HWND target = PressTarget(top, screenPt, &hit);
  if (!target) return HTCLIENT;
  Window* tw = Win(target);
  if (!tw) return HTCLIENT;
  const bool sizing = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
  // A child with its own sizing frame sizes itself, not the window: that stays with the program.
  if (sizing && tw->parent && (tw->style & WS_THICKFRAME)) return HTCLIENT;
  // A child's caption moves the child: likewise.
  if (hit == HTCAPTION && tw->parent && (tw->style & WS_CAPTION) == WS_CAPTION) return HTCLIENT;
  if (hit != HTCAPTION && !sizing) return HTCLIENT;
  if (st.nativeDrag.hwnd == target && WithinDoubleClick(Now(), st.nativeDrag.time, st.nativeDrag.pt, screenPt)) return HTCLIENT;
  return hit;
}

void NativeDragPressed(HWND top, POINT screenPt) {
  auto& st = S();
  st.cursorPos = screenPt;
  int hit = HTCLIENT;
  HWND target = Win(top) ? PressTarget(top, screenPt, &hit) : nullptr;
  st.nativeDrag.hwnd = target;
  st.nativeDrag.time = Now();
  st.nativeDrag.pt = screenPt;
  // The press counts as the first of a double click: the next one, which the program gets, completes it.
  if (!target) return;
  Window* tw = Win(target);
  const bool client = tw && tw->parent && hit == HTCAPTION;
  st.lastClick.hwnd = target;
  st.lastClick.msg = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
  st.lastClick.time = st.nativeDrag.time;
  st.lastClick.pt = screenPt;
}

bool DesktopPointer(POINT* screenPt, bool* leftDown) {
  POINT p;
  bool down = false;
  if (!winsys::CurrentBackend().DesktopPointer(&p, &down)) return false;
  if (screenPt) *screenPt = p;
  if (leftDown) *leftDown = down;
  return true;
}

void NativeMoved(HWND top, POINT screenPos) {
  Window* w = Win(top);
  if (!w || w->parent || w->rect.TopLeft() == screenPos) return;
  // The desktop moves it: the window hears of the move as it would of one it tracked itself.
  RECT moving = Bounds(screenPos.x, screenPos.y, w->rect.Width(), w->rect.Height());
  SendMessage(top, WM_MOVING, 0, reinterpret_cast<LPARAM>(&moving));
  w = Win(top);
  if (!w) return;
  w->rect = Bounds(screenPos.x, screenPos.y, w->rect.Width(), w->rect.Height());
  WINDOWPOS wp{top, nullptr, screenPos.x, screenPos.y, w->rect.Width(), w->rect.Height(),
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCLIENTSIZE};
  SendMessage(top, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

void NativeResized(HWND top, int width, int height) {
  Window* w = Win(top);
  if (!w || w->parent) return;
  if (w->rect.Width() == width && w->rect.Height() == height) return;
  // The backend window already has the size: only our side follows.
  w->rect = Bounds(w->rect.left, w->rect.top, width, height);
  EnsureSurface(*w);
  RecalcClient(*w);
  if (!Win(top)) return;
  WINDOWPOS wp{top, nullptr, w->rect.left, w->rect.top, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCLIENTMOVE};
  SendMessage(top, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (Window* again = Win(top)) {
    InvalidateInternal(top, RectSet(RECT(0, 0, again->client.Width(), again->client.Height())), true, true);
    InvalidateFrame(top);
  }
}

void NativeActivated(HWND top, bool active) {
  auto& st = S();
  Window* w = Win(top);
  if (!w) return;
  if (active) {
    if (w->exStyle & WS_EX_NOACTIVATE) return;
    if (w->style & WS_DISABLED) {
      // A disabled window takes no keyboard: the desktop handed it one (a dialog over it went away
      // for a moment, or the user clicked it), so the dialog it waits for is activated in its place
      // and the desktop asked to give that one the keyboard again, as Windows does on a click on a
      // disabled owner. Without such a dialog nothing of ours is active.
      const HWND over = EnabledWindowOver(top);
      if (!over) return;
      if (st.active == over) winsys::CurrentBackend().RaiseNative(over);
      else SetActiveWindow(over);
      return;
    }
    st.nativeActivation = true;
    SetActiveWindow(top);
    st.nativeActivation = false;
    return;
  }
  if (st.active != top) return;
  // Another program took the keyboard.
  HWND focus = st.focus;
  SendMessage(top, WM_NCACTIVATE, FALSE, 0);
  SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  st.appActive = false;
  for (HWND t : std::vector<HWND>(st.topLevels)) SendMessage(t, WM_ACTIVATEAPP, FALSE, 0);
  if (focus && st.focus == focus) {
    st.focus = nullptr;
    SendMessage(focus, WM_KILLFOCUS, 0, 0);
  }
  // A drag keeps its button and keys: a window shown under the pointer may take the keyboard
  // while the button is still held.
  if (!st.drag.active) {
    KeysChanging();
    for (int vk = 0; vk < 256; ++vk) S().keys[vk] &= 0x01;
  }
  st.active = nullptr;
}

void NativeExposed(HWND top) {
  Window* w = Win(top);
  if (!w) return;
  w->dirty.Add(RECT(0, 0, w->rect.Width(), w->rect.Height()));
  NotePresentPending(top);
  w->unshown = RectSet(RECT(0, 0, w->rect.Width(), w->rect.Height()));
}

void NativeMinimized(HWND top, bool minimized) {
  Window* w = Win(top);
  if (!w || w->parent || w->minimized == minimized) return;
  w->minimized = minimized;
  PalettesFollowOwner(top, minimized);
  if (!Win(top)) return;
  if (minimized) {
    SendMessage(top, WM_SIZE, SIZE_MINIMIZED, 0);
    if (Win(top) && S().active == top) ActivateAnotherWindow(top);
    return;
  }
  SendMessage(top, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
              MAKELPARAM(static_cast<WORD>(w->client.Width()), static_cast<WORD>(w->client.Height())));
  if (Window* again = Win(top)) {
    again->dirty.Add(RECT(0, 0, again->rect.Width(), again->rect.Height()));
    NotePresentPending(top);
    again->unshown = RectSet(RECT(0, 0, again->rect.Width(), again->rect.Height()));
    if (!(again->exStyle & WS_EX_NOACTIVATE)) SetActiveWindow(top);
  }
}

void NativeMaximized(HWND top, bool maximized) {
  Window* w = Win(top);
  if (!w || w->parent || w->maximized == maximized) return;
  if (maximized) w->normalRect = w->rect;
  w->maximized = maximized;
}

int VkToChar(int vk, bool shift, bool caps) {
  if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? vk : vk + ('a' - 'A');
  if (vk >= '0' && vk <= '9') {
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : vk;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return 0;
  }
}

void SetLayoutChar(int vk, BYTE ch) { S().layoutChar[vk & 0xFF] = ch; }

}  // namespace winsys

UINT MapVirtualKey(UINT Code, UINT MapType) { return winsys::MapVirtualKeyImpl(Code, MapType); }

namespace {
// Names of the keys that type no character, as the usual PC keyboard's key tops say them.
struct KeyName { BYTE Vk; const char* Name; };
constexpr KeyName kKeyNames[] = {
    {VK_ESCAPE, "Esc"}, {VK_BACK, "Backspace"}, {VK_TAB, "Tab"}, {VK_RETURN, "Enter"}, {VK_CONTROL, "Ctrl"},
    {VK_LCONTROL, "Ctrl"}, {VK_SHIFT, "Shift"}, {VK_LSHIFT, "Shift"}, {VK_RSHIFT, "Right Shift"}, {VK_MENU, "Alt"},
    {VK_LMENU, "Alt"}, {VK_SPACE, "Space"}, {VK_CAPITAL, "Caps Lock"}, {VK_F1, "F1"}, {VK_F2, "F2"}, {VK_F3, "F3"},
    {VK_F4, "F4"}, {VK_F5, "F5"}, {VK_F6, "F6"}, {VK_F7, "F7"}, {VK_F8, "F8"}, {VK_F9, "F9"}, {VK_F10, "F10"},
    {VK_F11, "F11"}, {VK_F12, "F12"}, {VK_NUMLOCK, "Num Lock"}, {VK_SCROLL, "Scroll Lock"}, {VK_NUMPAD0, "Num 0"},
    {VK_NUMPAD1, "Num 1"}, {VK_NUMPAD2, "Num 2"}, {VK_NUMPAD3, "Num 3"}, {VK_NUMPAD4, "Num 4"}, {VK_NUMPAD5, "Num 5"},
    {VK_NUMPAD6, "Num 6"}, {VK_NUMPAD7, "Num 7"}, {VK_NUMPAD8, "Num 8"}, {VK_NUMPAD9, "Num 9"},
    {VK_MULTIPLY, "Num *"}, {VK_SUBTRACT, "Num -"}, {VK_ADD, "Num +"}, {VK_DECIMAL, "Num Del"},
    {VK_DIVIDE, "Num /"}, {VK_HOME, "Home"}, {VK_UP, "Up"}, {VK_PRIOR, "Page Up"}, {VK_LEFT, "Left"},
    {VK_RIGHT, "Right"}, {VK_END, "End"}, {VK_DOWN, "Down"}, {VK_NEXT, "Page Down"}, {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"}, {VK_RCONTROL, "Right Ctrl"}, {VK_RMENU, "Right Alt"},
};
// The keys whose codes carry the extended bit.
bool ExtendedKey(UINT vk) {
  switch (vk) {
    case VK_HOME: case VK_UP: case VK_PRIOR: case VK_LEFT: case VK_RIGHT: case VK_END: case VK_DOWN: case VK_NEXT:
    case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_RCONTROL: case VK_RMENU: return true;
    default: return false;
  }
}
}  // namespace

int GetKeyNameText(LONG lParam, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const UINT scan = (static_cast<DWORD>(lParam) >> 16) & 0xFF;
  const bool extended = (static_cast<DWORD>(lParam) & (1u << 24)) != 0;
  // The key with that code: the extended one when the bit asks for it and there is one.
  UINT vk = 0;
  for (UINT k = 1; k < 256 && !vk; ++k)
    if (ExtendedKey(k) == extended && winsys::MapVirtualKeyImpl(k, MAPVK_VK_TO_VSC) == scan) vk = k;
  if (!vk) vk = winsys::MapVirtualKeyImpl(scan, MAPVK_VSC_TO_VK);
  if (!vk) return 0;
  AnsiString name;
  for (const KeyName& k : kKeyNames)
    if (k.Vk == vk) name = k.Name;
  if (name.empty()) {
    // A key that types a character is named by what it types in the current layout, in capitals.
    BYTE ch = S().layoutChar[vk & 0xFF];
    int c = ch ? ch : winsys::VkToChar(static_cast<int>(vk), false, false);
    if (c <= 0) return 0;
    name = AnsiUpperCase(AnsiString(1, static_cast<char>(c)));
  }
  int n = std::min<int>(static_cast<int>(name.size()), size - 1);
  std::copy_n(name.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// Sending, posting and retrieving messages; the default window procedure; timers and the clock.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/State.h"
#include "platform/winsys/WindowFilters.h"
#include "platform/rtl/StrUtils.h"

using namespace winsys::detail;

namespace {

std::unordered_map<std::uintptr_t, std::unique_ptr<ObjectWndProc>>& ObjectInstances() {
  static std::unordered_map<std::uintptr_t, std::unique_ptr<ObjectWndProc>> instances;
  return instances;
}

std::int64_t RealNow() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

std::int64_t RealMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool InFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

MSG MakeMsg(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = w;
  m.lParam = l;
  m.time = static_cast<DWORD>(winsys::Now());
  m.pt = S().cursorPos;
  return m;
}

constexpr std::int64_t kTimerSlackMs = 2;

// How early a timer may fire with one that wakes the loop (real clock only): a fifth of its
// interval for the short timers of the user interface, none for time-outs of a second or more.
// Ten grids each ticking every 500 ms at their own moments would otherwise wake an idle program
// twenty times a second beside a 100 ms clock.
std::int64_t Tolerance(const Timer& t) {
  if (S().manualClock) return 0;
  const std::int64_t ms = t.interval;
  return std::max<std::int64_t>(kTimerSlackMs, ms >= 50 && ms < 1000 ? std::min<std::int64_t>(ms / 5, 100) : 0);
}

void Reschedule(Timer& t) {
  std::int64_t now = winsys::Now();
  // Fired early with another: from now on it keeps that one's step.
  if (!S().manualClock && t.due > now + kTimerSlackMs) {
    t.due = now + t.interval;
    return;
  }
  t.due += t.interval;
  if (t.due <= now) t.due = now + t.interval;  // behind by a whole interval: no backlog of ticks
}

// Removes and returns the next due timer message, or runs a due internal timer. Returns true with
// *out set for a window or callback timer.
bool TakeDueTimer(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  auto& st = S();
  // On the real clock a timer due within its tolerance of one that wakes the loop goes with it:
  // two 10 ms timers a few milliseconds apart would otherwise wake the program twice every 10 ms
  // for ever. The manual clock keeps exact times.
  for (;;) {
    std::int64_t now = winsys::Now();
    std::size_t best = st.timers.size();
    for (std::size_t i = 0; i < st.timers.size(); ++i) {
      const Timer& t = st.timers[i];
      if (t.due > now + Tolerance(t) || (t.ready && !t.ready())) continue;
      if (!t.internal) {
        MSG probe = MakeMsg(t.hwnd, WM_TIMER, t.id, 0);
        if (!InFilter(probe, hwnd, lo, hi)) continue;
      }
      if (best == st.timers.size() || t.due < st.timers[best].due) best = i;
    }
    if (best == st.timers.size()) return false;
    Timer& t = st.timers[best];
    if (t.internal) {
      if (!remove) return false;
      Reschedule(t);
      auto fn = t.internal;  // the callback may kill or add timers
      fn();
      continue;
    }
    *out = MakeMsg(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    if (remove) Reschedule(t);
    return true;
  }
}

LRESULT DefaultSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  short hit = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  if (reinterpret_cast<HWND>(wParam) != hwnd) return FALSE;
  switch (hit) {
    case HTCLIENT:
      if (w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      break;
    case HTLEFT: case HTRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZEWE)); return TRUE;
    case HTTOP: case HTBOTTOM: SetCursor(LoadCursor(nullptr, IDC_SIZENS)); return TRUE;
    case HTTOPLEFT: case HTBOTTOMRIGHT: SetCursor(LoadCursor(nullptr, IDC_SIZENWSE)); return TRUE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: SetCursor(LoadCursor(nullptr, IDC_SIZENESW)); return TRUE;
    default: break;
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return FALSE;
}

int FrameWidth(const Window& w) {
  int edge = 0;
  bool nativeFrame = !w.parent && (w.style & WS_CAPTION) == WS_CAPTION;
  if (!nativeFrame && !MDIChildFrameless(w)) {
    if (w.style & WS_THICKFRAME) edge += 3;
    else if (w.style & WS_DLGFRAME) edge += 3;
    else if (w.style & WS_BORDER) edge += 1;
  }
  if (w.exStyle & WS_EX_CLIENTEDGE) edge += 2;
  if (w.exStyle & WS_EX_STATICEDGE) edge += 1;
  return edge;
}

LRESULT DefaultHitTest(HWND hwnd, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (!w) return HTNOWHERE;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  POINT p(GET_X_LPARAM(lParam) - wr.left, GET_Y_LPARAM(lParam) - wr.top);
  RECT whole(0, 0, wr.Width(), wr.Height());
  if (!whole.Contains(p)) return HTNOWHERE;
  if (w->client.Contains(p)) return HTCLIENT;
  const int vsb = BarThickness(*w, SB_VERT), hsb = BarThickness(*w, SB_HORZ);
  if ((w->style & WS_VSCROLL) && p.x >= w->client.right && p.x < w->client.right + vsb && p.y >= w->client.top &&
      p.y < w->client.bottom)
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= w->client.bottom && p.y < w->client.bottom + hsb && p.x >= w->client.left &&
      p.x < w->client.right)
    return HTHSCROLL;
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL) && p.x >= w->client.right && p.y >= w->client.bottom &&
      p.x < w->client.right + vsb && p.y < w->client.bottom + hsb)
    return HTSIZE;
  if (IsMDIChildWindow(*w) && !w->maximized) return MDIChildHitTest(*w, p);
  if (!w->parent && (w->style & WS_THICKFRAME) && (w->style & WS_CAPTION) != WS_CAPTION) {
    int f = FrameWidth(*w);
    bool l = p.x < f, r = p.x >= whole.right - f, t = p.y < f, b = p.y >= whole.bottom - f;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  return HTBORDER;
}

}  // namespace

namespace winsys {

std::int64_t Now() { return S().manualClock ? S().manualNow : RealNow(); }

void UseManualClock(bool manual) {
  auto& st = S();
  if (manual == st.manualClock) return;
  std::int64_t now = Now();
  st.manualClock = manual;
  std::int64_t delta = Now() - now;
  for (Timer& t : st.timers) t.due += delta;  // timers keep their distance to now
  if (manual) st.manualNow = now;
}

bool ManualClock() { return S().manualClock; }

void ProcessPending() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  PresentAll();
}

void AdvanceClock(std::int64_t ms) {
  auto& st = S();
  if (!st.manualClock) throw EInvalidOperation("AdvanceClock: the manual clock is not in use");
  if (ms < 0) throw EInvalidOperation("AdvanceClock: time does not run backwards");
  std::int64_t target = st.manualNow + ms;
  for (;;) {
    ProcessPending();
    std::int64_t due = NextTimerDue();
    if (due < 0 || due > target) break;
    st.manualNow = std::max(st.manualNow, due);
  }
  st.manualNow = target;
  ProcessPending();
}

}  // namespace winsys

namespace winsys::detail {

WPARAM AnsiCharParam(char32_t cp) {
  AnsiString a;
  AppendHeldChar(a, cp);
  return a.size() == 1 ? static_cast<WPARAM>(static_cast<unsigned char>(a[0])) : HeldCharParam(cp);
}

std::int64_t NextTimerDue(std::int64_t after) {
  std::int64_t best = -1;
  for (const Timer& t : S().timers)
    if ((t.internal || t.due > after) && (best < 0 || t.due < best) && (!t.ready || t.ready())) best = t.due;
  return best;
}

UINT_PTR SetInternalTimer(std::int64_t interval, std::function<void()> fn) {
  auto& st = S();
  Timer t;
  t.id = ++st.nextTimerId;
  t.interval = std::max<std::int64_t>(10, interval);
  t.due = winsys::Now() + t.interval;
  t.internal = std::move(fn);
  st.timers.push_back(std::move(t));
  return st.timers.back().id;
}

void KillInternalTimer(UINT_PTR id) {
  auto& timers = S().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.internal && t.id == id; }),
               timers.end());
}

void PurgeWindow(HWND hwnd) {
  auto& st = S();
  ForgetDropTarget(hwnd);
  DropWindowFilters(hwnd);
  st.timers.erase(std::remove_if(st.timers.begin(), st.timers.end(),
                                 [&](const Timer& t) { return !t.internal && t.hwnd && t.hwnd == hwnd; }),
                  st.timers.end());
  st.queue.erase(std::remove_if(st.queue.begin(), st.queue.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 st.queue.end());
  ForgetUnqueuedInput();
}

}  // namespace winsys::detail

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  auto& inst = ObjectInstances();
  auto it = inst.find(reinterpret_cast<std::uintptr_t>(proc));
  if (it != inst.end()) {
    ObjectWndProc fn = *it->second;  // the instance may be freed while it runs
    return fn(hwnd, msg, wParam, lParam);
  }
  return proc(hwnd, msg, wParam, lParam);
}

WNDPROC MakeObjectInstance(ObjectWndProc proc) {
  if (!proc) throw EInvalidOperation("MakeObjectInstance: empty procedure");
  auto holder = std::make_unique<ObjectWndProc>(std::move(proc));
  auto key = reinterpret_cast<std::uintptr_t>(holder.get());
  ObjectInstances()[key] = std::move(holder);
  return reinterpret_cast<WNDPROC>(key);
}

void FreeObjectInstance(WNDPROC proc) { ObjectInstances().erase(reinterpret_cast<std::uintptr_t>(proc)); }

namespace {

constexpr LRESULT CB_ERR_RESULT = -1;

bool IsCharMessage(UINT msg) {
  return msg == WM_CHAR || msg == WM_SYSCHAR || msg == WM_DEADCHAR || msg == WM_SYSDEADCHAR;
}

// A character from the caller's kind to the window's: 8-bit code page <-> UTF-16.
WPARAM ConvertChar(WPARAM ch, bool toWide) {
  if (toWide) {
    if (const char32_t held = HeldCharOf(ch)) return held < 0x10000 ? static_cast<WPARAM>(held) : WPARAM(0xFFFD);
    WideString w = AnsiToWide(std::string(1, static_cast<char>(ch & 0xFF)));
    return w.empty() ? 0 : static_cast<WPARAM>(w[0]);
  }
  // A character the code page lacks reaches an 8-bit window held; half a surrogate pair cannot.
  return AnsiCharParam(static_cast<char16_t>(ch & 0xFFFF));
}

template <class Ch>
LRESULT CopyOut(const std::basic_string<Ch>& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  Ch* out = reinterpret_cast<Ch*>(buffer);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

// Calls the window's procedure with a message whose text and character parameters are in the
// caller's kind, converting them to the window's kind and results back.
LRESULT SendConverted(Window* w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool wideCaller) {
  auto& st = S();
  ++st.sendDepth;
  struct Depth {
    ~Depth() { --S().sendDepth; }
  } depth;
  WNDPROC proc = w->proc;
  if (w->unicode == wideCaller) return CallWindowProc(proc, hwnd, msg, wParam, lParam);
  if (IsCharMessage(msg)) return CallWindowProc(proc, hwnd, msg, ConvertChar(wParam, !wideCaller), lParam);
  switch (msg) {
    case WM_SETTEXT:
      if (wideCaller) {
        std::string text = lParam ? WideToAnsi(reinterpret_cast<const char16_t*>(lParam)) : std::string();
        return CallWindowProc(proc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
      } else {
        std::u16string text = lParam ? AnsiToWide(reinterpret_cast<const char*>(lParam)) : std::u16string();
        return CallWindowProc(proc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
      }
    case WM_GETTEXT:
      if (!lParam || wParam == 0) return 0;
      if (wideCaller) {
        std::string text(wParam, '\0');
        LRESULT n = CallWindowProc(proc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, static_cast<LRESULT>(wParam))));
        return CopyOut(AnsiToWide(text), wParam, lParam);
      } else {
        std::u16string text(wParam, u'\0');
        LRESULT n = CallWindowProc(proc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::clamp<LRESULT>(n, 0, static_cast<LRESULT>(wParam))));
        return CopyOut(WideToAnsi(text), wParam, lParam);
      }
    // The combo box's string messages, as the system's own combo box converts them.
    case CB_ADDSTRING: case CB_INSERTSTRING: case CB_FINDSTRING: case CB_FINDSTRINGEXACT: case CB_SELECTSTRING:
      if (!lParam) return CallWindowProc(proc, hwnd, msg, wParam, lParam);
      if (wideCaller) {
        std::string text = WideToAnsi(reinterpret_cast<const char16_t*>(lParam));
        return CallWindowProc(proc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
      } else {
        std::u16string text = AnsiToWide(reinterpret_cast<const char*>(lParam));
        return CallWindowProc(proc, hwnd, msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
      }
    case CB_GETLBTEXTLEN: case CB_GETLBTEXT: {
      // The item in the window's kind, then its length or its text in the caller's.
      LRESULT n = CallWindowProc(proc, hwnd, CB_GETLBTEXTLEN, wParam, 0);
      if (n < 0) return n;
      LRESULT got;
      LRESULT length;
      std::string narrow;
      std::u16string wide;
      if (wideCaller) {
        narrow.assign(static_cast<std::size_t>(n) + 1, '\0');
        got = CallWindowProc(proc, hwnd, CB_GETLBTEXT, wParam, reinterpret_cast<LPARAM>(narrow.data()));
        if (got < 0) return got;
        narrow.resize(static_cast<std::size_t>(std::min(got, n)));
        wide = AnsiToWide(narrow);
        length = static_cast<LRESULT>(wide.size());
      } else {
        wide.assign(static_cast<std::size_t>(n) + 1, u'\0');
        got = CallWindowProc(proc, hwnd, CB_GETLBTEXT, wParam, reinterpret_cast<LPARAM>(wide.data()));
        if (got < 0) return got;
        wide.resize(static_cast<std::size_t>(std::min(got, n)));
        narrow = WideToAnsi(wide);
        length = static_cast<LRESULT>(narrow.size());
      }
      if (msg == CB_GETLBTEXTLEN) return length;
      if (!lParam) return CB_ERR_RESULT;
      // As the system does, the caller's buffer holds what CB_GETLBTEXTLEN said, and the zero.
      if (wideCaller) CopyOut(wide, wide.size() + 1, lParam);
      else CopyOut(narrow, narrow.size() + 1, lParam);
      return length;
    }
    default:
      return CallWindowProc(proc, hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace {
LRESULT SendThroughFilters(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool wideCaller) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  if (!HasWindowFilters(hwnd)) return SendConverted(w, hwnd, msg, wParam, lParam, wideCaller);
  return CallWindowFilters(hwnd, msg, wParam, lParam, [hwnd, wideCaller](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    Window* again = Win(hwnd);
    return again ? SendConverted(again, hwnd, m, wp, lp, wideCaller) : 0;
  });
}
}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendThroughFilters(hwnd, msg, wParam, lParam, false);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return SendThroughFilters(hwnd, msg, wParam, lParam, true);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProc(proc, hwnd, msg, wParam, lParam);
}

BOOL InSendMessage() { return S().sendDepth > 0 ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (hwnd && !w) return FALSE;
  // Queued characters wait in their window's kind.
  if (w && w->unicode && IsCharMessage(msg)) wParam = ConvertChar(wParam, true);
  S().queue.push_back(MakeMsg(hwnd, msg, wParam, lParam));
  ++S().newSerial;
  return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (hwnd && !w) return FALSE;
  if (w && !w->unicode && IsCharMessage(msg)) wParam = ConvertChar(wParam, false);
  S().queue.push_back(MakeMsg(hwnd, msg, wParam, lParam));
  ++S().newSerial;
  return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
  S().queue.push_back(MakeMsg(nullptr, msg, wParam, lParam));
  ++S().newSerial;
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  S().quitPosted = true;
  S().quitCode = exitCode;
  ++S().newSerial;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  auto& st = S();
  bool remove = (removeFlags & PM_REMOVE) != 0;
  // Asking the backend costs a round of its event processing; within a millisecond of the last
  // round nothing new is worth it, and an idle loop wakes once per timer tick instead of thrice.
  std::int64_t us = RealMicros();
  if (us - st.lastPumpMicros >= 1000) {
    // The program's descriptors too: a loop kept busy past its waits still sees data arrive.
    WakeRoom room;
    const std::span<pollfd> wake = WakeSet(room);
    winsys::CurrentBackend().Pump(0, wake);
    NoteWoken(wake);
    st.lastPumpMicros = RealMicros();
  }
  if (remove) RunTerminationRequest();
  st.seenSerial = st.newSerial;
  st.seenAt = winsys::Now();
  auto found = [&] {
    RunGetMessageHooks(msg, removeFlags);
    return TRUE;
  };
  for (auto it = st.queue.begin(); it != st.queue.end(); ++it) {
    if (!InFilter(*it, hwnd, filterMin, filterMax)) continue;
    *msg = *it;
    if (remove) {
      st.queue.erase(it);
      if (msg->inputSerial) InputTaken(msg->inputSerial);
    }
    st.lastMessageTime = msg->time;
    st.lastMessagePos = msg->pt;
    return found();
  }
  if (st.quitPosted && !hwnd && (filterMin == 0 && filterMax == 0 ? true : (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(st.quitCode), 0);
    if (remove) st.quitPosted = false;
    return found();
  }
  if (filterMin == 0 && filterMax == 0 ? true : (WM_PAINT >= filterMin && WM_PAINT <= filterMax)) {
    if (HWND p = NextPaintWindow(hwnd)) {
      *msg = MakeMsg(p, WM_PAINT, 0, 0);
      return found();
    }
  }
  if (TakeDueTimer(msg, hwnd, filterMin, filterMax, remove)) {
    st.lastMessageTime = msg->time;
    return found();
  }
  return FALSE;
}

BOOL WaitMessage() {
  auto& st = S();
  PresentAll();
  auto& backend = winsys::CurrentBackend();
  // Something new since the last look (an idle handler may have posted or invalidated): no sleep.
  // What was there then and is still there waits for a loop that takes it: sleeping over it keeps
  // a loop filtered to another window from spinning.
  if (st.newSerial != st.seenSerial) return TRUE;
  if (backend.FeedWaitingLoop()) return TRUE;
  // The descriptors first: one found drained no longer makes its reader's timer due.
  WakeRoom room;
  const std::span<pollfd> wake = WakeSet(room);
  std::int64_t due = NextTimerDue(st.seenAt);
  if (st.manualClock) {
    if (backend.Pump(0, {})) return TRUE;
    if (due < 0)
      throw ELoopStalled("WaitMessage: the loop would wait for ever (manual clock, no timer set, no input)");
    st.manualNow = std::max(st.manualNow, due);
    return TRUE;
  }
  int timeout = -1;
  if (due >= 0) timeout = static_cast<int>(std::clamp<std::int64_t>(due - winsys::Now(), 0, 1 << 30));
  backend.Pump(timeout, wake);
  NoteWoken(wake);
  st.lastPumpMicros = RealMicros();
  return TRUE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  for (;;) {
    if (PeekMessage(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
    WaitMessage();
  }
}

namespace {
LRESULT DispatchUnfiltered(const MSG* msg);
}  // namespace

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(winsys::Now()));
    return 0;
  }
  Window* w = Win(msg->hwnd);
  if (!w) return 0;
  if (HasWindowFilters(msg->hwnd)) {
    const HWND hwnd = msg->hwnd;
    const DWORD time = msg->time;
    const POINT pt = msg->pt;
    return CallWindowFilters(hwnd, msg->message, msg->wParam, msg->lParam, [hwnd, time, pt](UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      MSG inner{hwnd, m, wp, lp, time, pt};
      return DispatchUnfiltered(&inner);
    });
  }
  return DispatchUnfiltered(msg);
}

namespace {
LRESULT DispatchUnfiltered(const MSG* msg) {
  Window* w = Win(msg->hwnd);
  if (!w) return 0;
  if (msg->message == WM_PAINT) {
    unsigned validations = w->validations;
    LRESULT r = CallWindowProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    // A procedure that does not validate would be asked again at once; the loop must not spin. One
    // that did keeps what was invalidated while it painted (a control that resized itself).
    if (Window* again = Win(msg->hwnd); again && again->validations == validations) {
      again->update.Clear();
      again->erase = false;
    }
    return r;
  }
  return CallWindowProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
}  // namespace

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  auto& st = S();
  std::string key = LowerCase(name);
  auto it = st.registeredMessages.find(key);
  if (it != st.registeredMessages.end()) return it->second;
  if (st.nextRegistered > WM_REGISTERED_LAST) return 0;
  UINT id = st.nextRegistered++;
  st.registeredMessages[key] = id;
  st.registeredNames[id] = name;
  return id;
}

DWORD GetMessageTime() { return S().lastMessageTime; }
DWORD GetMessagePos() {
  POINT p = S().lastMessagePos;
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}
DWORD GetCurrentThreadId() { return 1; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto& st = S();
  if (hwnd && !Win(hwnd)) return 0;
  std::int64_t interval = std::max<std::int64_t>(10, elapse);
  if (hwnd || id) {
    for (Timer& t : st.timers)
      if (!t.internal && t.hwnd == hwnd && t.id == id) {
        // Setting an existing timer again restarts it with the new interval.
        t.interval = interval;
        t.due = winsys::Now() + interval;
        t.proc = proc;
        return hwnd ? id : t.id;
      }
  }
  if (!hwnd && !id) id = ++st.nextTimerId;
  Timer t;
  t.hwnd = hwnd;
  t.id = id;
  t.interval = interval;
  t.due = winsys::Now() + interval;
  t.proc = proc;
  st.timers.push_back(t);
  return hwnd ? (id ? id : 1) : id;
}

namespace winsys {
BOOL SetTimerReadyCheck(HWND hwnd, UINT_PTR id, std::function<bool()> ready) {
  for (Timer& t : S().timers)
    if (!t.internal && t.hwnd == hwnd && t.id == id) {
      t.ready = std::move(ready);
      return TRUE;
    }
  return FALSE;
}
}  // namespace winsys

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& timers = S().timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return !t.internal && t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  // A WM_TIMER already queued is not: timers are generated at retrieval.
  return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(winsys::Now()); }
std::uint64_t GetTickCount64() { return static_cast<std::uint64_t>(winsys::Now()); }

void Sleep(DWORD ms) {
  if (S().manualClock) {
    S().manualNow += ms;
    return;
  }
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;  // the name is the window's text from the start
    case WM_IME_COMPOSITION:
      // The committed string reaches the window as characters (converted for an 8-bit window).
      if (lParam & GCS_RESULTSTR) {
        std::u16string result = w->imeResult;
        for (char16_t c : result) SendMessageW(hwnd, WM_CHAR, c, 1);
      }
      return 0;
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      int f = FrameWidth(*w);
      r->left += f;
      r->top += f;
      r->right -= f;
      r->bottom -= f;
      if (IsMDIChildWindow(*w)) MDIChildCalcSize(*w, r);
      const int vsb = BarThickness(*w, SB_VERT), hsb = BarThickness(*w, SB_HORZ);
      if ((w->style & WS_VSCROLL) && r->right - r->left >= vsb) r->right -= vsb;
      if ((w->style & WS_HSCROLL) && r->bottom - r->top >= hsb) r->bottom -= hsb;
      return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(hwnd, lParam);
    case WM_NCPAINT: DrawNonClient(hwnd); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      if (!brush) return 0;
      auto index = reinterpret_cast<std::uintptr_t>(brush);
      if (index <= 31) brush = GetSysColorBrush(static_cast<int>(index) - 1);  // COLOR_x + 1 convention
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (w->unicode) w->wtext = AnsiToWide(text ? text : "");
      else w->text = text ? text : "";
      if (!w->parent && w->native) winsys::CurrentBackend().SetNativeTitle(hwnd, winsys::MDIFrameTitleUtf8(hwnd));
      MDIChildTextChanged(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: return CopyOut(AnsiText(*w), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(AnsiText(*w).size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETCURSOR: return DefaultSetCursor(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (w->parent) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
      if (w->parent) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        POINT o = w->rect.TopLeft();
        o.x += w->client.left;
        o.y += w->client.top;
        SendMessage(hwnd, WM_MOVE, 0, PointToLParam(o));
      }
      if (!(wp->flags & SWP_NOCLIENTSIZE) && Win(hwnd)) {
        Window* ww = Win(hwnd);
        WPARAM kind = ww->maximized ? SIZE_MAXIMIZED : (ww->minimized ? SIZE_MINIMIZED : SIZE_RESTORED);
        SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(ww->client.Width()), static_cast<WORD>(ww->client.Height())));
      }
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) {
        HWND f = GetFocus();
        if (f != hwnd && !IsChild(hwnd, f)) SetFocus(hwnd);
      }
      return 0;
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      if (w->redraw) UnparkPaints();
      return 0;
    case WM_CANCELMODE:
      if (S().scrollTrack.active && S().scrollTrack.hwnd == hwnd) ScrollBarMouse(WM_CANCELMODE, POINT());
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_NCLBUTTONUP:
      if (IsMDIChildWindow(*w)) MDIChildNcButton(hwnd, msg, static_cast<int>(wParam));
      return 0;
    case WM_NCLBUTTONDOWN: {
      int hit = static_cast<int>(wParam);
      if (IsMDIChildWindow(*w) && MDIChildNcButton(hwnd, msg, hit)) return 0;
      if (hit == HTVSCROLL || hit == HTHSCROLL)
        ScrollBarNcDown(hwnd, hit, POINT(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      else if (hit == HTCAPTION)
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
      else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        // A child without a sizing frame that answers a sizing edge (a status bar's grip) sizes its
        // top-level window.
        SendMessage(w->parent && !(w->style & WS_THICKFRAME) ? Root(hwnd) : hwnd, WM_SYSCOMMAND,
                    SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), lParam);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK:
      if (IsMDIChildWindow(*w) && MDIChildNcButton(hwnd, msg, static_cast<int>(wParam))) return 0;
      if (wParam == static_cast<WPARAM>(HTVSCROLL) || wParam == static_cast<WPARAM>(HTHSCROLL))
        ScrollBarNcDown(hwnd, static_cast<int>(wParam), POINT(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      else if (wParam == static_cast<WPARAM>(HTCAPTION) && (w->style & WS_MAXIMIZEBOX))
        SendMessage(hwnd, WM_SYSCOMMAND, w->maximized || w->minimized ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt as the key data says it was when F4 went down: the chord counts when handled after Alt's release.
      if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & KF_ALTDOWN_BIT))
        SendMessage(Root(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      // Shift+F10: the context menu of the focused window, from the keyboard (the point -1, -1).
      if (wParam == static_cast<WPARAM>(VK_F10) && (GetKeyState(VK_SHIFT) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000))
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(-1));
      return 0;
    case WM_KEYUP:
      if (wParam == static_cast<WPARAM>(VK_APPS))
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(-1));
      return 0;
    case WM_SYSKEYUP:
      // Alt pressed and released alone, or F10 (not Shift+F10): the keyboard asks for the menu bar.
      if ((wParam == static_cast<WPARAM>(VK_MENU) && S().altAlone) ||
          (wParam == static_cast<WPARAM>(VK_F10) && !(GetKeyState(VK_SHIFT) & 0x8000))) {
        S().altAlone = false;
        SendMessage(Root(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_CONTEXTMENU:
      // Unanswered by a child: its parent may have a menu.
      if (w->parent && (w->style & WS_CHILD)) return SendMessage(w->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_SYSCHAR:
      // Alt with a character: the menu mnemonic, carried in the low word of lParam.
      if (wParam != static_cast<WPARAM>('\r'))
        SendMessage(Root(hwnd), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          if (!(w->cls->style & CS_NOCLOSE)) SendMessage(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MOVE: StartSizeMove(hwnd, 0); break;
        case SC_SIZE: StartSizeMove(hwnd, static_cast<int>(wParam & 0xF)); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_NEXTWINDOW: case SC_PREVWINDOW:
          if (IsMDIChildWindow(*w))
            SendMessage(w->parent, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), (wParam & 0xFFF0) == SC_PREVWINDOW);
          break;
        default: break;
      }
      return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      bool edit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
      SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_GETMINMAXINFO: return 0;
    default: return 0;
  }
}

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_SETTEXT: {
      const char16_t* text = reinterpret_cast<const char16_t*>(lParam);
      if (w->unicode) w->wtext = text ? text : u"";
      else w->text = WideToAnsi(text ? text : u"");
      if (!w->parent && w->native) winsys::CurrentBackend().SetNativeTitle(hwnd, winsys::MDIFrameTitleUtf8(hwnd));
      MDIChildTextChanged(hwnd);
      return TRUE;
    }
    case WM_GETTEXT: return CopyOut(WideText(*w), wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(WideText(*w).size());
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

HIMC ImmGetContext(HWND hwnd) { return Win(hwnd) ? reinterpret_cast<HIMC>(hwnd) : nullptr; }
BOOL ImmReleaseContext(HWND, HIMC context) { return context ? TRUE : FALSE; }

LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD size) {
  Window* w = Win(reinterpret_cast<HWND>(context));
  if (!w || index != GCS_RESULTSTR) return 0;
  LONG bytes = static_cast<LONG>(w->imeResult.size() * 2);
  if (!buffer) return bytes;
  LONG n = std::min<LONG>(bytes, static_cast<LONG>(size) & ~1L);
  std::memcpy(buffer, w->imeResult.data(), static_cast<size_t>(n));
  return n;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  bool sys = msg->message == WM_SYSKEYDOWN;
  if (msg->message != WM_KEYDOWN && !sys) return FALSE;
  int vk = static_cast<int>(msg->wParam);
  bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
  // Alt as it was when the key went down (the key data says), not now: a chord handled after its
  // release still types its mnemonic.
  bool alt = (msg->lParam & KF_ALTDOWN_BIT) != 0;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  int ch = 0;
  switch (vk) {
    case VK_RETURN: ch = ctrl ? '\n' : '\r'; break;
    case VK_BACK: ch = ctrl ? 0x7F : 8; break;
    case VK_TAB: ch = '\t'; break;
    case VK_ESCAPE: ch = 0x1B; break;
    case VK_DECIMAL:
      // The keypad's decimal key types its character here, so that the WM_CHAR keeps the key data
      // (scan code, no extended bit) that tells it from the main "." and "," keys. The character is
      // the layout's, "." when the backend reported none.
      if (!ctrl && !alt) ch = S().layoutChar[VK_DECIMAL] ? S().layoutChar[VK_DECIMAL] : '.';
      break;
    default:
      if (ctrl && !alt && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
      else if (sys && alt && !ctrl) {
        // Alt with a character key: the character of the current layout, for menu mnemonics.
        BYTE c = S().layoutChar[vk & 0xFF];
        ch = c ? c : winsys::VkToChar(vk, shift, false);
      }
      break;
  }
  if (!ch) return FALSE;
  // The character is retrieved before anything queued after the key.
  MSG m = *msg;
  m.message = sys ? WM_SYSCHAR : WM_CHAR;
  m.wParam = static_cast<WPARAM>(ch & 0xFF);
  S().queue.push_front(m);
  ++S().newSerial;
  return TRUE;
}

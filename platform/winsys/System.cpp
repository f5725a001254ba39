// Backend selection and reset, the caret, metrics, settings, monitors and the clipboard.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/State.h"
#include "platform/winsys/Transfer.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/winsys/sdl/SdlBackend.h"

using namespace winsys::detail;

namespace winsys {

std::unique_ptr<Backend> CreateDefaultBackend() {
  const char* forced = std::getenv("RK4T_BACKEND");
  std::string name = forced ? forced : "";
  if (name.empty()) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    name = ((display && *display) || (wayland && *wayland)) ? "sdl" : "headless";
  }
  if (name == "sdl") return CreateSdlBackend();
  if (name == "headless") return std::make_unique<HeadlessBackend>();
  throw EInvalidOperation("RK4T_BACKEND: unknown backend \"" + name + "\" (headless or sdl)");
}

Backend& CurrentBackend() {
  auto& st = S();
  if (!st.backend) st.backend = CreateDefaultBackend();
  return *st.backend;
}

void Reset() {
  auto& st = S();
  if (st.caret.hwnd) DestroyCaret();
  DestroyAll();
  st.queue.clear();
  st.inputKeys.clear();
  st.quitPosted = false;
  st.timers.clear();
  st.wakeDescriptors.clear();
  std::fill(std::begin(st.keys), std::end(st.keys), 0);
  std::fill(std::begin(st.layoutChar), std::end(st.layoutChar), 0);
  st.lastCharKey = 0;
  st.seenSerial = st.newSerial;
  st.seenAt = -1;
  st.focus = st.active = st.capture = nullptr;
  st.appActive = false;
  st.mouseTrack = MouseTrack();
  st.lastMouseWindow = nullptr;
  st.lastClick.hwnd = nullptr;
  st.scrollTrack = ScrollTrack();
  st.drag = DragTrack();
  st.caret = CaretState();
  st.cursor = nullptr;
  st.cursorCount = 0;
}

void UseBackend(std::unique_ptr<Backend> backend) {
  Reset();
  S().backend = std::move(backend);
}

}  // namespace winsys

// Caret: one per program, drawn by inverting its rectangle, blinking on a window-system timer. A
// caret moved while shown is taken off at once but drawn again only when the window system next
// presents, so a control that moves it for every line it adds draws it once.
namespace {

void InvertCaret() {
  auto& c = S().caret;
  if (!Win(c.hwnd)) return;
  HDC dc = GetDC(c.hwnd);
  if (!dc) return;
  RECT r(c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height);
  InvertRect(dc, &r);
  ReleaseDC(c.hwnd, dc);
  c.on = !c.on;
  c.pending = false;
}

void Blink() {
  auto& c = S().caret;
  if (c.hideLevel == 0 && IsWindowVisible(c.hwnd)) InvertCaret();
}

// An input method's composition window goes next to the caret. Placed once per present: a
// control may move the caret for every line it adds.
void PlaceTextInput() {
  auto& c = S().caret;
  HWND top = Win(c.hwnd) ? GetAncestor(c.hwnd, GA_ROOT) : nullptr;
  if (!top) return;
  POINT p = c.pos;
  MapWindowPoints(c.hwnd, top, &p, 1);
  RECT tr;
  GetWindowRect(top, &tr);
  POINT origin(0, 0);
  ClientToScreen(top, &origin);
  int dx = origin.x - tr.left, dy = origin.y - tr.top;
  winsys::CurrentBackend().SetTextInputRect(top, RECT(p.x + dx, p.y + dy, p.x + dx + c.width, p.y + dy + c.height));
}

void CaretOff() {
  if (S().caret.on) InvertCaret();
  S().caret.pending = false;
}

}  // namespace

namespace winsys::detail {

void ReleaseCaretFor(HWND hwnd) {
  if (S().caret.hwnd == hwnd) {
    if (S().caret.timer) KillInternalTimer(S().caret.timer);
    S().caret = CaretState();
  }
}

void CaretBeforePaint(HWND hwnd) {
  if (S().caret.hwnd == hwnd) CaretOff();
}

void CaretOffUntilPresent(HWND hwnd) {
  auto& c = S().caret;
  if (c.hwnd != hwnd || !c.on) return;
  CaretOff();
  c.pending = true;
}

void CaretAfterPaint(HWND hwnd) {
  auto& c = S().caret;
  if (c.hwnd == hwnd && c.hideLevel == 0 && !c.on) InvertCaret();
}

void DrawPendingCaret() {
  auto& c = S().caret;
  if (c.inputRectStale) {
    c.inputRectStale = false;
    PlaceTextInput();
  }
  if (!c.pending) return;
  c.pending = false;
  if (c.hideLevel == 0 && !c.on && IsWindowVisible(c.hwnd)) InvertCaret();
}

}  // namespace winsys::detail

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!Win(hwnd)) return FALSE;
  DestroyCaret();
  auto& c = S().caret;
  c.hwnd = hwnd;
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  c.hideLevel = 1;
  c.on = false;
  c.timer = SetInternalTimer(GetCaretBlinkTime(), Blink);
  return TRUE;
}

BOOL DestroyCaret() {
  auto& c = S().caret;
  if (!c.hwnd) return FALSE;
  CaretOff();
  ReleaseCaretFor(c.hwnd);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto& c = S().caret;
  if (!c.hwnd) return FALSE;
  bool shown = c.on || c.pending || c.hideLevel == 0;
  CaretOff();
  c.pos = POINT(x, y);
  c.pending = shown;
  c.inputRectStale = true;
  return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = S().caret.pos;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  auto& c = S().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
  if (c.hideLevel > 0 && --c.hideLevel == 0) InvertCaret();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  auto& c = S().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
  if (c.hideLevel++ == 0) CaretOff();
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

int GetSystemMetrics(int index) {
  // Only the screen's sizes ask the display (a round trip each): controls ask for the fixed ones often.
  switch (index) {
    case SM_CXSCREEN: case SM_CXVIRTUALSCREEN: return winsys::CurrentBackend().ScreenRect().Width();
    case SM_CYSCREEN: case SM_CYVIRTUALSCREEN: return winsys::CurrentBackend().ScreenRect().Height();
    case SM_CXFULLSCREEN: return winsys::CurrentBackend().WorkArea().Width();
    case SM_CYFULLSCREEN: return winsys::CurrentBackend().WorkArea().Height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 19;
    case SM_CMONITORS: return 1;
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    default: return 0;
  }
}

namespace {
// The desktop's menu-animation setting as this process sees it: programs may switch it, nothing here
// animates menus. Constant-initialised, so it can be read while other units start.
BOOL g_menuAnimation = FALSE;
}  // namespace

BOOL SystemParametersInfo(UINT action, UINT, void* pvParam, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pvParam) return FALSE;
      *static_cast<RECT*>(pvParam) = winsys::CurrentBackend().WorkArea();
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = 3;
      return TRUE;
    case SPI_GETMENUANIMATION:
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = g_menuAnimation;
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
      if (pvParam) *static_cast<BOOL*>(pvParam) = FALSE;
      return TRUE;
    case SPI_SETMENUANIMATION:
      // The value is the parameter itself.
      g_menuAnimation = pvParam != nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

// Monitors are numbered from 1 in the backend's order, the primary first.
namespace {
HMONITOR HandleOf(std::size_t index) { return reinterpret_cast<HMONITOR>(index + 1); }

// Squared distance from a point to a rectangle (0 inside), in floating point: for a point far off
// the screen neither the coordinates' type nor 64 bits hold it.
double Distance2(const RECT& r, POINT p) {
  const double x = p.x, y = p.y;
  const double dx = x < r.left ? r.left - x : x >= r.right ? x - r.right + 1 : 0;
  const double dy = y < r.top ? r.top - y : y >= r.bottom ? y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

HMONITOR Fallback(const std::vector<winsys::Backend::MonitorArea>& all, DWORD flags, POINT near) {
  if (flags == MONITOR_DEFAULTTONULL || all.empty()) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
  std::size_t best = 0;
  for (std::size_t i = 1; i < all.size(); ++i)
    if (Distance2(all[i].screen, near) < Distance2(all[best].screen, near)) best = i;
  return HandleOf(best);
}
}  // namespace

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  const auto all = winsys::CurrentBackend().Monitors();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].screen.Contains(pt)) return HandleOf(i);
  return Fallback(all, flags, pt);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  const auto all = winsys::CurrentBackend().Monitors();
  // The monitor that holds the largest part of the rectangle.
  long long bestArea = 0;
  HMONITOR best = nullptr;
  for (std::size_t i = 0; i < all.size(); ++i) {
    RECT both = IntersectRects(*rect, all[i].screen);
    long long area = both.IsEmpty() ? 0 : static_cast<long long>(both.Width()) * both.Height();
    if (area > bestArea) {
      bestArea = area;
      best = HandleOf(i);
    }
  }
  if (best) return best;
  // The centre in a wider type: a rectangle far off the screens must not overflow here.
  const auto mid = [](LONG a, LONG b) { return static_cast<LONG>((static_cast<long long>(a) + b) / 2); };
  return Fallback(all, flags, POINT(mid(rect->left, rect->right), mid(rect->top, rect->bottom)));
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
  return MonitorFromRect(&r, flags);
}

BOOL EnumDisplayMonitors(const std::function<BOOL(HMONITOR)>& callback) {
  const std::size_t n = winsys::CurrentBackend().Monitors().size();
  for (std::size_t i = 0; i < n; ++i)
    if (!callback(HandleOf(i))) break;
  return TRUE;
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  const auto all = winsys::CurrentBackend().Monitors();
  const auto index = reinterpret_cast<std::uintptr_t>(monitor);
  if (!info || index == 0 || index > all.size()) return FALSE;
  info->rcMonitor = all[index - 1].screen;
  info->rcWork = all[index - 1].work;
  info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL MessageBeep(UINT type) {
  winsys::CurrentBackend().Beep(type);
  return TRUE;
}

// Global memory blocks and the clipboard.
namespace {

struct Block {
  std::vector<char> bytes;
};

// Every live block, owned here: a handle is valid exactly while it is in this map.
std::map<Block*, std::unique_ptr<Block>>& Blocks() {
  static std::map<Block*, std::unique_ptr<Block>> blocks;
  return blocks;
}

Block* AsBlock(HANDLE mem) {
  auto* b = static_cast<Block*>(mem);
  return Blocks().count(b) ? b : nullptr;
}

struct Clipboard {
  bool open = false;
  bool looked = false;      // this opening looked at another program's clipboard (or emptied it)
  bool unanswered = false;  // ... and its owner did not answer
  bool changed = false;
  HWND opener = nullptr;  // the window that has it open
  HWND owner = nullptr;   // the window that last emptied it; none while another program's data is on it
  std::map<UINT, std::vector<char>> data;
  std::map<UINT, HANDLE> handedOut;  // blocks GetClipboardData returned; the clipboard frees them
  winsys::TransferData lastSeen;     // what we last offered or took from another program
};

Clipboard& Clip() {
  static Clipboard clip;
  return clip;
}

void DropHandedOut() {
  for (auto& [format, h] : Clip().handedOut) GlobalFree(h);
  Clip().handedOut.clear();
}

}  // namespace

HANDLE GlobalAlloc(UINT flags, std::size_t bytes) {
  (void)flags;
  auto block = std::make_unique<Block>();
  block->bytes.assign(bytes, 0);
  Block* b = block.get();
  Blocks()[b] = std::move(block);
  return b;
}

void* GlobalLock(HANDLE mem) {
  Block* b = AsBlock(mem);
  if (!b) return nullptr;
  return b->bytes.empty() ? static_cast<void*>(b) : b->bytes.data();
}

BOOL GlobalUnlock(HANDLE mem) { return AsBlock(mem) ? TRUE : FALSE; }

std::size_t GlobalSize(HANDLE mem) {
  Block* b = AsBlock(mem);
  return b ? b->bytes.size() : 0;
}

HANDLE GlobalFree(HANDLE mem) {
  Block* b = AsBlock(mem);
  if (!b) return mem;
  Blocks().erase(b);
  return nullptr;
}

// Another program's clipboard, read when it differs from what we last offered or took: some target
// that what we know lacks or holds otherwise. Text alone equal to ours (a clipboard manager that
// took our text over) keeps our private formats. Looked at on the first question of an opening
// (a copy that empties the clipboard at once never waits for another program).
namespace {

DWORD gLastError = ERROR_SUCCESS;

// Another program holds the clipboard: what we had is no longer on it.
void ForgetClipboard() {
  auto& c = Clip();
  DropHandedOut();
  c.data.clear();
  c.owner = nullptr;
  c.lastSeen = winsys::TransferData();
}

// False when the owner did not answer.
bool TakeForeignClipboard() {
  auto& c = Clip();
  auto& backend = winsys::CurrentBackend();
  const auto offered = backend.ClipboardTargets();
  if (!offered) return true;
  winsys::TransferData foreign;
  for (const std::string& target : winsys::WantedTargets(*offered, false))
    if (auto bytes = backend.ReadClipboard(target)) foreign.Add(target, std::move(*bytes));
  if (backend.ClipboardOwnerSilent()) {
    // Not what we copied before it took the clipboard, nor a part of its own.
    ForgetClipboard();
    return false;
  }
  if (offered->empty()) {
    // It holds the clipboard but gives nothing: a paste gets nothing.
    ForgetClipboard();
    return true;
  }
  const bool known = std::all_of(foreign.items.begin(), foreign.items.end(), [&](const auto& item) {
    const std::string* seen = c.lastSeen.Find(item.first);
    return seen && *seen == item.second;
  });
  if (known) return true;
  // The clipboard is that program's now, also when it copied an empty text: a paste then gets
  // nothing, not what we copied before.
  ForgetClipboard();
  c.lastSeen = foreign;
  for (const auto& [target, bytes] : foreign.items)
    for (UINT format : winsys::FormatsOfTarget(target)) {
      std::vector<char> block = winsys::BlockOfTarget(format, target, bytes);
      // A text empty up to its terminating zero is no text.
      const std::size_t unit = format == CF_UNICODETEXT ? 2 : 1;
      if ((format == CF_TEXT || format == CF_UNICODETEXT) &&
          std::all_of(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(std::min(unit, block.size())),
                      [](char b) { return b == 0; }))
        continue;
      c.data[format] = std::move(block);
    }
  return true;
}

// The open clipboard looked at once; false (the last error set) when its owner does not answer.
bool Look() {
  auto& c = Clip();
  if (!c.looked) {
    c.looked = true;
    c.unanswered = !TakeForeignClipboard();
  }
  gLastError = c.unanswered ? ERROR_TIMEOUT : ERROR_SUCCESS;
  return !c.unanswered;
}

}  // namespace

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD error) { gLastError = error; }

BOOL OpenClipboard(HWND owner) {
  auto& c = Clip();
  if (c.open) return FALSE;
  c.open = true;
  c.looked = false;
  c.unanswered = false;
  c.changed = false;
  c.opener = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  auto& c = Clip();
  if (!c.open) return FALSE;
  c.open = false;
  if (c.changed && !c.data.empty()) {
    winsys::TransferData offer = winsys::OfferOfBlocks(c.data);
    if (!offer.items.empty()) {
      winsys::CurrentBackend().SetClipboard(offer);
      c.lastSeen = std::move(offer);
    }
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  auto& c = Clip();
  if (!c.open) return FALSE;
  DropHandedOut();
  c.data.clear();
  c.owner = c.opener;
  c.changed = true;
  c.looked = true;  // what another program holds no longer matters
  c.unanswered = false;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE mem) {
  auto& c = Clip();
  Block* b = AsBlock(mem);
  if (!c.open || !b || format == 0) return nullptr;
  c.data[format] = b->bytes;
  if (auto it = c.handedOut.find(format); it != c.handedOut.end()) {
    GlobalFree(it->second);
    c.handedOut.erase(it);
  }
  GlobalFree(mem);
  c.changed = true;
  return mem;
}

HANDLE GetClipboardData(UINT format) {
  auto& c = Clip();
  if (!c.open || !Look()) return nullptr;
  std::vector<char> bytes;
  if (auto it = c.data.find(format); it != c.data.end()) {
    bytes = it->second;
  } else if (format == CF_TEXT && c.data.count(CF_UNICODETEXT)) {
    AnsiString a = Utf8ToAnsi(winsys::TextOfBlocks(c.data));
    bytes.assign(a.begin(), a.end());
    bytes.push_back(0);
  } else if (format == CF_UNICODETEXT && c.data.count(CF_TEXT)) {
    WideString w = Utf8ToWide(winsys::TextOfBlocks(c.data));
    bytes.assign((w.size() + 1) * 2, 0);
    std::memcpy(bytes.data(), w.data(), w.size() * 2);
  } else {
    return nullptr;
  }
  if (auto it = c.handedOut.find(format); it != c.handedOut.end()) GlobalFree(it->second);
  HANDLE h = GlobalAlloc(GHND, bytes.size());
  if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  c.handedOut[format] = h;
  return h;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  auto& c = Clip();
  if (c.open) {
    if (!Look()) return FALSE;
  } else {
    OpenClipboard(nullptr);
    const bool answered = Look();
    CloseClipboard();
    if (!answered) return FALSE;
  }
  if (c.data.count(format)) return TRUE;
  if ((format == CF_TEXT || format == CF_UNICODETEXT) && (c.data.count(CF_TEXT) || c.data.count(CF_UNICODETEXT)))
    return TRUE;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  auto& c = Clip();
  if (!c.open || !Look()) return 0;
  auto it = format == 0 ? c.data.begin() : c.data.upper_bound(format);
  return it == c.data.end() ? 0 : it->first;
}

UINT RegisterClipboardFormat(const char* name) { return RegisterWindowMessage(name); }

int GetClipboardFormatName(UINT format, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  for (const auto& [id, name] : S().registeredNames)
    if (id == format) {
      std::size_t n = std::min<std::size_t>(name.size(), static_cast<std::size_t>(size - 1));
      std::memcpy(buffer, name.data(), n);
      buffer[n] = 0;
      return static_cast<int>(n);
    }
  return 0;
}

HWND GetClipboardOwner() { return Clip().owner; }

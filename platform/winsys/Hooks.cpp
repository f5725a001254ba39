// Message hooks and synthesised input.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

// Keeps one process-wide list of message hooks and turns synthetic mouse and keyboard calls into
// winsys input events. A message enters through RunGetMessageHooks or CallMsgFilter, which start
// the newest live hook of the matching kind; older ones run only if that hook passes the call on
// through CallNextHookEx. Removal during a call just empties the entry, and the list is compacted
// once the outermost call returns.
struct Hook {
  int id;
  HOOKPROC proc;
};

// Installed hooks, the newest first. Entries are never moved while a chain runs through them:
// removal marks them dead and they are swept when no chain is running.
std::vector<std::unique_ptr<Hook>>& Hooks() {
  static std::vector<std::unique_ptr<Hook>> hooks;
  return hooks;
}
// Depth of hook calls in progress; hooks may nest, so it is a count and not a flag.
int g_running = 0;

void Sweep() {
  if (g_running) return;
  auto& h = Hooks();
  h.erase(std::remove_if(h.begin(), h.end(), [](const std::unique_ptr<Hook>& p) { return !p->proc; }), h.end());
}

LRESULT RunFrom(std::size_t index, int id, int code, WPARAM wParam, LPARAM lParam) {
  auto& h = Hooks();
  for (std::size_t i = index; i < h.size(); ++i)
    if (h[i]->id == id && h[i]->proc) {
      ++g_running;
      // The destructor runs after the hook's result is taken, and also if the hook throws, so the
      // count cannot stay raised and block sweeping.
      struct Done {
        ~Done() {
          --g_running;
          Sweep();
        }
      } done;
      return h[i]->proc(code, wParam, lParam);
    }
  return 0;
}

}  // namespace

namespace winsys::detail {

void RunGetMessageHooks(MSG* msg, UINT removeFlags) {
  if (Hooks().empty()) return;
  RunFrom(0, WH_GETMESSAGE, HC_ACTION, removeFlags & PM_REMOVE, reinterpret_cast<LPARAM>(msg));
}

}  // namespace winsys::detail

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_GETMESSAGE && idHook != WH_MSGFILTER)
    throw EInvalidOperation("SetWindowsHookEx: only WH_GETMESSAGE and WH_MSGFILTER hooks exist here");
  if (!proc) return nullptr;
  auto& h = Hooks();
  h.insert(h.begin(), std::make_unique<Hook>(Hook{idHook, proc}));
  // The handle is the entry's heap address, which stays the same when later inserts shift the
  // vector.
  return reinterpret_cast<HHOOK>(h.front().get());
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  // A dead entry awaiting the sweep doesn't match, so removing the same hook twice returns FALSE.
  for (auto& p : Hooks())
    if (reinterpret_cast<HHOOK>(p.get()) == hook && p->proc) {
      p->proc = nullptr;
      Sweep();
      return TRUE;
    }
  return FALSE;
}

// Looks the hook up by handle even when it is dead, so one that unhooked itself while running can
// still pass the call on.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& h = Hooks();
  for (std::size_t i = 0; i < h.size(); ++i)
    if (reinterpret_cast<HHOOK>(h[i].get()) == hook) return RunFrom(i + 1, h[i]->id, code, wParam, lParam);
  return 0;
}

BOOL CallMsgFilter(MSG* msg, int code) {
  if (!msg) return FALSE;
  return RunFrom(0, WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, DWORD_PTR) {
  POINT p;
  GetCursorPos(&p);
  if (flags & MOUSEEVENTF_MOVE) {
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      // Absolute positions run from 0 to 65535 across the screen.
      RECT screen = winsys::CurrentBackend().ScreenRect();
      // With a width of 1920, dx 32768 gives 960 and 65535 gives 1919; the product is 64-bit so it
      // cannot overflow.
      p = POINT(static_cast<int>(static_cast<long long>(dx) * screen.Width() / 65536),
                static_cast<int>(static_cast<long long>(dy) * screen.Height() / 65536));
    } else {
      // Relative steps are signed: 0xFFFFFFFB moves by -5.
      p.x += static_cast<int>(dx);
      p.y += static_cast<int>(dy);
    }
    winsys::MouseMove(p);
  }
  // Buttons follow the move and use its point, and each down precedes its up, so one call can move
  // and click.
  if (flags & MOUSEEVENTF_LEFTDOWN) winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
  if (flags & MOUSEEVENTF_LEFTUP) winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
  if (flags & MOUSEEVENTF_RIGHTDOWN) winsys::MouseButtonEvent(winsys::MouseButton::Right, true, p);
  if (flags & MOUSEEVENTF_RIGHTUP) winsys::MouseButtonEvent(winsys::MouseButton::Right, false, p);
  if (flags & MOUSEEVENTF_MIDDLEDOWN) winsys::MouseButtonEvent(winsys::MouseButton::Middle, true, p);
  if (flags & MOUSEEVENTF_MIDDLEUP) winsys::MouseButtonEvent(winsys::MouseButton::Middle, false, p);
  if (flags & MOUSEEVENTF_WHEEL) winsys::MouseWheel(static_cast<int>(static_cast<std::int32_t>(data)), p);
}

// Without KEYEVENTF_KEYUP this is a press, so a full keystroke takes two calls.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD_PTR) {
  winsys::KeyEvent(vk, !(flags & KEYEVENTF_KEYUP), (flags & KEYEVENTF_EXTENDEDKEY) != 0, scan);
}

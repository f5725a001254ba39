// Window objects: classes, creation and destruction, tree and z-order, geometry, long values, text.
#include <algorithm>
#include <cairo.h>
#include <cstring>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/winsys/CommCtrl.h"
#include "platform/winsys/State.h"
#include "platform/rtl/StrUtils.h"

namespace winsys::detail {

// The function-local static is built once, on the first call. Its address is stored after
// construction with release order, so a thread that loads the pointer with acquire order sees a
// finished object.
State& MakeState() {
  static State state;
  madeState.store(&state, std::memory_order_release);
  return state;
}

// Win() has answered the two windows found last; this looks the rest up.
Window* FindWin(HWND hwnd) {
  auto& st = S();
  auto key = reinterpret_cast<std::uintptr_t>(hwnd);
  if (!key) return nullptr;
  auto it = st.windows.find(key);
  if (it == st.windows.end()) return nullptr;
  // The window found becomes slot 0 and the former slot 0 moves to slot 1, so code that alternates
  // between two windows keeps both at hand. A failed lookup returns before this and leaves the
  // slots alone. The raw pointers hold while the map owns the window; ForgetWindow clears the keys
  // before it erases one.
  st.lastKey[1] = st.lastKey[0];
  st.lastWindow[1] = st.lastWindow[0];
  st.lastKey[0] = key;
  st.lastWindow[0] = it->second.get();
  return st.lastWindow[0];
}

// For callers that cannot go on without a window: where names the caller in the exception text.
// The reference holds until the window is destroyed, which a message handler may do.
Window& WinOrThrow(HWND hwnd, const char* where) {
  Window* w = Win(hwnd);
  if (!w) throw EInvalidOperation(std::string(where) + ": invalid window handle");
  return *w;
}

// Climbs parent links and does not follow owners, so an owned dialog is its own root. A dead
// handle, or a parent that no longer resolves, gives null.
HWND Root(HWND hwnd) {
  Window* w = Win(hwnd);
  while (w && w->parent) w = Win(w->parent);
  return w ? w->handle : nullptr;
}

bool IsVisibleChain(HWND hwnd) {
  for (Window* w = Win(hwnd); w; w = Win(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  // The loop also ends at once for a dead handle, so this last lookup tells "the whole chain is
  // visible" from "there is no such window".
  return Win(hwnd) != nullptr;
}

// Unlike IsWindowEnabled, which looks at the window's own bit, this one is false as soon as an
// ancestor is disabled.
bool IsEnabledChain(HWND hwnd) {
  for (Window* w = Win(hwnd); w; w = Win(w->parent))
    if (w->style & WS_DISABLED) return false;
  return Win(hwnd) != nullptr;
}

// Works in mutual recursion with ClientOriginInTop, one level of the tree per round, and ends at
// the top-level window, whose rectangle starts at (0,0). A child's rect is relative to its
// parent's client area. With a top-level client area at (4,24), a child at (10,10,60,30) comes out
// as (14,34,64,54).
RECT RectInTop(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return RECT();
  if (!w->parent) return RECT(0, 0, w->rect.Width(), w->rect.Height());
  POINT o = ClientOriginInTop(w->parent);
  return OffsetRectBy(w->rect, o.x, o.y);
}

POINT ClientOriginInTop(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return POINT();
  RECT r = RectInTop(hwnd);
  // The client rectangle is kept relative to the window's own top left corner, frame included, so
  // it is added to the window's place in the top-level surface.
  return POINT(r.left + w->client.left, r.top + w->client.top);
}

POINT ClientOriginOnScreen(HWND hwnd) {
  HWND top = Root(hwnd);
  Window* t = Win(top);
  if (!t) return POINT();
  POINT o = ClientOriginInTop(hwnd);
  // A top-level rect is in screen coordinates, so adding its corner turns surface coordinates into
  // screen ones.
  return POINT(o.x + t->rect.left, o.y + t->rect.top);
}

LPARAM PointToLParam(POINT p) {
  // The cast through SHORT keeps the low 16 bits in two's complement: x = -5 is packed as 0xFFFB.
  // A reader must sign-extend the halves again, and coordinates outside -32768..32767 wrap.
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
}

void RecalcClient(Window& w) {
  RECT r(0, 0, w.rect.Width(), w.rect.Height());
  RECT before = w.client;
  // The rectangle goes in as the whole window in its own coordinates, and the window procedure
  // shrinks it to the client area.
  SendMessage(w.handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  // A frame thicker than the window would turn the rectangle inside out. With a width of 10 and
  // borders of 8 the handler leaves left 8 and right 2; right becomes 8 and the client area is
  // empty instead of negative.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  if (Window* again = Win(w.handle)) {
    again->client = r;
    // The frame is drawn around the client area, so it needs painting again when that area has
    // changed, and is left alone otherwise.
    if (!(before == r)) {
      again->ncDirty = true;
      NotePaintPending(w.handle);
    }
  }
}

void EnsureSurface(Window& top) {
  // Cairo takes at most 32767 pixels a side; a window beyond that keeps a surface of the limit
  // and its far part is not drawn, rather than failing to draw at all.
  constexpr LONG kMaxSide = 16384;
  // The lower limit of 1 gives a window of zero width or height a surface too, so painting code
  // has something to draw on.
  int width = std::clamp<LONG>(top.rect.Width(), 1, kMaxSide);
  int height = std::clamp<LONG>(top.rect.Height(), 1, kMaxSide);
  if (top.surface && cairo_image_surface_get_width(top.surface) == width &&
      cairo_image_surface_get_height(top.surface) == height)
    return;
  cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  // Cairo reports failure through the surface's status, not by a null pointer. The old surface has
  // not been touched yet, so after this exception the window still has it.
  if (cairo_status_t status = cairo_surface_status(fresh); status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(fresh);
    throw EOutOfResources(std::string("window surface: ") + cairo_status_to_string(status));
  }
  if (top.surface) {
    // Keep what was drawn; the parts that are new get painted through the update region.
    cairo_t* cr = cairo_create(fresh);
    // The old picture is copied to the top left corner at its own scale; a smaller surface simply
    // cuts it off.
    cairo_set_source_surface(cr, top.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(top.surface);
  }
  top.surface = fresh;
}

}  // namespace winsys::detail

using namespace winsys::detail;

namespace winsys::detail {
// The key under which classes are stored and looked up, which makes class names independent of
// case. Null becomes the empty name.
std::string LowerName(const char* name) { return LowerCase(name ? name : ""); }
}  // namespace winsys::detail

namespace {

// The list that holds the window's z-order: its parent's children, or the top-level windows when
// it has no parent. The order runs from the bottom at the front to the top at the back.
std::vector<HWND>& Siblings(Window& w) {
  if (Window* p = Win(w.parent)) return p->children;
  return S().topLevels;
}

// A topmost window, or one shown over a topmost one: the desktop keeps such a window above the
// window it was shown over, so it shares the topmost band.
bool InTopmostBand(const Window* w) {
  // The limit of 16 steps ends the walk even if the links ever form a ring.
  for (int depth = 0; w && depth < 16; ++depth, w = Win(w->transientFor))
    if (w->exStyle & WS_EX_TOPMOST) return true;
  return false;
}

// Top-level z-order: topmost windows stay above the others.
void PlaceTopLevel(HWND hwnd, bool toTop) {
  auto& list = S().topLevels;
  // Taken out first, so that placing a window again moves it and does not list it twice.
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  Window* w = Win(hwnd);
  bool topmost = InTopmostBand(w);
  if (!toTop) {
    list.insert(list.begin(), hwnd);
    return;
  }
  if (topmost) {
    list.push_back(hwnd);
    return;
  }
  // An ordinary window goes just below the lowest one of the topmost band. With A and B ordinary
  // and T topmost, raising A turns [A, B, T] into [B, A, T]. Without a topmost window the search
  // ends at the end of the list, which is the top.
  auto it = std::find_if(list.begin(), list.end(), [](HWND h) { return InTopmostBand(Win(h)); });
  list.insert(it, hwnd);
}

// Menus, drop-downs and hints: frameless pop-ups that never take the keyboard from their owner.
bool IsPopup(const Window& w) {
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a
  // pop-up with just a border still counts as one without a caption.
  if (!(w.style & WS_POPUP) || (w.style & WS_CAPTION) == WS_CAPTION) return false;
  // An owned tool window that is not above every window is a palette the desktop keeps above its
  // owner and takes away with it.
  if ((w.exStyle & WS_EX_TOOLWINDOW) && w.owner && !(w.exStyle & WS_EX_TOPMOST)) return false;
  return (w.exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST)) != 0;
}

}  // namespace

namespace winsys::detail {
// The palettes of a top-level window go while it is minimised and come back with it; one the
// program hid or showed meanwhile keeps what the program said.
void PalettesFollowOwner(HWND top, bool minimized) {
  // The handles are gathered before anything is shown or hidden, because SetWindowPos sends
  // messages whose handlers may reorder the list or destroy windows. For the same reason each
  // handle is looked up again below.
  std::vector<HWND> palettes;
  for (HWND h : S().topLevels)
    if (const Window* o = Win(h); o && h != top && o->owner && Root(o->owner) == top && (o->exStyle & WS_EX_TOOLWINDOW) &&
                                  !IsPopup(*o) && !o->destroying)
      palettes.push_back(h);
  for (HWND h : palettes) {
    Window* o = Win(h);
    if (!o) continue;
    // A palette that is already hidden when the owner is minimised gets no mark, so the restore
    // passes over it.
    if (minimized && !(o->style & WS_VISIBLE)) continue;
    if (!minimized && !o->hiddenWithOwner) continue;
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (minimized ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    // The mark is set after the call on purpose: SetWindowPos clears hiddenWithOwner whenever it
    // is asked to show or hide, so a mark set before would be lost and the palette would not come
    // back.
    if (Window* again = Win(h)) again->hiddenWithOwner = minimized;
  }
}
}  // namespace winsys::detail

namespace {

// The window of ours a top-level window without an owner is shown over: the active one, or else
// the highest one shown; a dialog goes over the highest stay-on-top one when the active one is
// not (the desktop may have handed the activation to another window between two dialogs). The
// desktop keeps the window above that one, so that no dialog opens under a stay-on-top window.
HWND TransientParent(HWND hwnd) {
  // Accepts another top-level window that is on the screen: it has its backend window, is visible,
  // and is neither minimised, a pop-up nor on its way out.
  auto fits = [&](HWND h) {
    const Window* o = Win(h);
    if (!o || h == hwnd || o->parent || !o->native || !(o->style & WS_VISIBLE) || o->destroying || o->minimized ||
        IsPopup(*o))
      return false;
    // Never over a window that is itself shown over this one.
    for (int depth = 0; o && depth < 16; ++depth, o = Win(o->transientFor ? o->transientFor : Root(o->owner)))
      if (o->handle == hwnd) return false;
    return true;
  };
  HWND highest = nullptr;
  // Walked from the back of the list, which is the top of the z-order, and stopped at the first
  // window that fits.
  for (auto it = S().topLevels.rbegin(); it != S().topLevels.rend() && !highest; ++it)
    if (fits(*it)) highest = *it;
  const HWND active = fits(S().active) ? S().active : nullptr;
  const bool dialog = Win(hwnd) && (Win(hwnd)->exStyle & WS_EX_DLGMODALFRAME);
  // Example: an ordinary main window is active and a topmost tool stands above it. A dialog goes
  // over the tool, while a plain window goes over the main window. When nothing fits, highest is
  // null, which counts as not topmost.
  if (active && dialog && !InTopmostBand(Win(active)) && InTopmostBand(Win(highest))) return highest;
  return active ? active : highest;
}

winsys::NativeWindowInfo NativeInfo(const Window& w) {
  winsys::NativeWindowInfo info;
  info.screenRect = w.rect;
  info.titleUtf8 = WideToUtf8(WideText(w));
  info.popup = IsPopup(w);
  info.dialog = (w.exStyle & WS_EX_DLGMODALFRAME) != 0;
  info.toolWindow = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
  info.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
  info.noActivate = (w.exStyle & WS_EX_NOACTIVATE) != 0;
  info.resizable = (w.style & WS_THICKFRAME) != 0;
  info.caption = (w.style & WS_CAPTION) == WS_CAPTION;
  // An owner may be named by one of its children; the desktop knows top-level windows, so the root
  // is passed on.
  info.owner = Root(w.owner);
  // A caption without a system menu has no buttons at all; the boxes need their own styles.
  const bool systemMenu = !info.caption || (w.style & WS_SYSMENU);
  info.closable = !(w.cls->style & CS_NOCLOSE) && systemMenu;
  // Windows without a full caption count as minimisable and maximisable. DesktopMinimized relies
  // on this: it gives back captioned windows that lack the button and lets the others go.
  info.minimizable = !info.caption || (systemMenu && (w.style & WS_MINIMIZEBOX));
  info.maximizable = !info.caption || (systemMenu && (w.style & WS_MAXIMIZEBOX));
  return info;
}

// Does its work once per top-level window and returns at once for children. SetWindowRgn and
// SetLayeredWindowAttributes just store their values while native is false; this is where those
// values reach the backend.
void EnsureNative(Window& w) {
  if (w.parent || w.native) return;
  EnsureSurface(w);
  winsys::CurrentBackend().CreateNative(w.handle, NativeInfo(w));
  w.native = true;
  // A region set before the window first showed (drop markers set theirs when created) shapes it now.
  if (w.region) winsys::CurrentBackend().SetNativeShape(w.handle, GetRegionRects(w.region));
  // The backend takes opacity from 0 to 1, so an alpha of 128 becomes about 0.5. Without LWA_ALPHA
  // the stored alpha has no effect.
  if ((w.exStyle & WS_EX_LAYERED) && (w.layeredFlags & LWA_ALPHA))
    winsys::CurrentBackend().SetNativeOpacity(w.handle, w.alpha / 255.0);
}

// The smallest size the window accepts, as its WM_GETMINMAXINFO answers it, goes to the backend.
// As under Windows, the system's smallest size binds overlapped windows and those with a sizing
// frame; a popup without one (a floating tool window, a drop-down) is as small as its program makes
// it, unless it asks for more.
void ApplyMinSize(HWND hwnd) {
  const Window* win = Win(hwnd);
  const bool tracked = win && ((win->style & WS_THICKFRAME) || !(win->style & (WS_POPUP | WS_CHILD)));
  // The defaults are filled in before the message goes out, so a window that does not answer it
  // keeps them, and one that answers changes just the fields it cares about.
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = tracked ? POINT(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)) : POINT(1, 1);
  RECT screen = winsys::CurrentBackend().ScreenRect();
  mmi.ptMaxTrackSize = POINT(screen.Width(), screen.Height());
  mmi.ptMaxSize = mmi.ptMaxTrackSize;
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // Looked up again because the handler may have destroyed the window. A window without a backend
  // window yet is skipped; SetWindowPos calls this after EnsureNative when it shows one.
  if (Window* w = Win(hwnd); w && w->native)
    winsys::CurrentBackend().SetNativeMinSize(hwnd, mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y);
}

// Sends the farewell messages down the tree without freeing anything: children first, from the top
// of the z-order, then the window itself. The handles still resolve while the handlers run;
// ForgetWindow removes the windows afterwards. The list of children is copied because a handler
// may change it.
void SendDestroyMessages(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  // From here on DestroyWindow refuses this window, so a handler that calls it again does not
  // start a second round, and the searches for a window to activate pass over it.
  w->destroying = true;
  std::vector<HWND> kids = w->children;
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) SendDestroyMessages(*it);
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
}

// Removes a window and its descendants from all the shared state without sending them WM_DESTROY
// or WM_NCDESTROY. DestroyWindow calls it last, and also when a handler threw. Children go first
// and take themselves out of the parent's list, hence the copy.
void ForgetWindow(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND k : kids) ForgetWindow(k);
  auto& st = S();
  if (st.focus == hwnd) st.focus = nullptr;
  if (st.capture == hwnd) st.capture = nullptr;
  if (st.lastMouseWindow == hwnd) st.lastMouseWindow = nullptr;
  if (st.lastClick.hwnd == hwnd) st.lastClick.hwnd = nullptr;
  CancelMouseTrack(hwnd);
  ReleaseCaretFor(hwnd);
  PurgeWindow(hwnd);
  // The window owns the region given to SetWindowRgn, so it is deleted with the window.
  if (w->region) DeleteObject(w->region);
  if (!w->parent) {
    if (w->native) winsys::CurrentBackend().DestroyNative(hwnd);
    if (w->surface) cairo_surface_destroy(w->surface);
    auto& list = st.topLevels;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  } else if (Window* p = Win(w->parent)) {
    p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
  }
  // The cached keys must be cleared before the map entry goes. Otherwise a later lookup of this
  // handle could be answered from the cache with a pointer to freed memory.
  for (auto& k : st.lastKey)
    if (k == reinterpret_cast<std::uintptr_t>(hwnd)) k = 0;
  // This frees the Window object, so w must not be used below; the remaining clean-up works with
  // the handle alone.
  st.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
  st.paintPending.erase(hwnd);
  if (st.paintNoted == hwnd) st.paintNoted = nullptr;
  st.paintParked.erase(hwnd);
  std::erase(st.presentPending, hwnd);
  st.scrollPending.erase(hwnd);
}

void ActivateAnother(HWND leaving) { ActivateAnotherWindow(leaving); }
}  // namespace

namespace winsys::detail {
void RaiseWithOwned(HWND top) {
  if (!Win(top) || Win(top)->parent) return;
  PlaceTopLevel(top, true);
  // Owned windows stay above their owner.
  std::vector<HWND> owned;
  for (HWND t : S().topLevels)
    if (Window* o = Win(t); o && o->owner == top && t != top) owned.push_back(t);
  // The list was gathered from bottom to top, so the owned windows keep their order among
  // themselves. If A owns D, raising A turns [A, D, B] into [D, B, A], and raising D then gives
  // [B, A, D].
  for (HWND o : owned) RaiseWithOwned(o);
}

// Finds the highest usable window that stands over top directly or through others, for instance
// the dialog of a dialog. Null when there is none.
HWND EnabledWindowOver(HWND top) {
  auto& list = S().topLevels;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const Window* w = Win(*it);
    if (!w || *it == top || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->destroying || w->minimized ||
        IsPopup(*w))
      continue;
    for (int depth = 0; w && depth < 16; ++depth) {
      // An owner takes precedence; the window it was merely shown over counts when it has no
      // owner. The walk stops after 16 links or when a link leads nowhere, and then the next
      // candidate is tried.
      const HWND over = w->owner ? Root(w->owner) : w->transientFor;
      if (over == top) return *it;
      w = Win(over);
    }
  }
  return nullptr;
}

void ActivateAnotherWindow(HWND leaving) {
  auto& st = S();
  // Without this check, hiding or destroying a window in the background would take the activation
  // away from the one in use.
  if (st.active != leaving) return;
  Window* w = Win(leaving);
  HWND next = nullptr;
  // The owner is the first choice when it is shown, so closing a dialog leads back to the window
  // it belongs to. Otherwise the highest window able to take the activation is chosen.
  if (w && w->owner && IsWindowVisible(Root(w->owner))) next = Root(w->owner);
  if (!next)
    for (auto it = st.topLevels.rbegin(); it != st.topLevels.rend(); ++it) {
      Window* o = Win(*it);
      if (*it != leaving && o && (o->style & WS_VISIBLE) && !(o->exStyle & WS_EX_NOACTIVATE) &&
          !(o->style & WS_DISABLED) && !o->destroying && !o->minimized) {
        next = *it;
        break;
      }
    }
  if (next) {
    SetActiveWindow(next);
  } else {
    // With no successor SetActiveWindow is not called, so the leaving window is told here that it
    // is no longer active.
    SendMessage(leaving, WM_NCACTIVATE, FALSE, 0);
    SendMessage(leaving, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    st.active = nullptr;
    // Nothing left to activate: the keyboard has no window.
    if (st.focus && (st.focus == leaving || IsChild(leaving, st.focus))) {
      HWND old = st.focus;
      // Cleared before the message goes out, so a handler of WM_KILLFOCUS that asks for the focus
      // no longer finds the old window there.
      st.focus = nullptr;
      SendMessage(old, WM_KILLFOCUS, 0, 0);
    }
  }
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) throw EInvalidOperation("RegisterClass: class name missing");
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc ? wc->lpfnWndProc : DefWindowProc;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  auto& classes = S().classes;
  std::string key = LowerName(wc->lpszClassName);
  // The first registration of a name stays in force; a second one, also in different case, changes
  // nothing and returns 0.
  if (classes.count(key)) return 0;
  classes[key] = cls;
  // The count after the insertion is at least 1, so success differs from the 0 above.
  return static_cast<ATOM>(classes.size());
}

// Windows that already exist hold their own shared reference to the class, so they keep working
// after the name is gone. The instance is ignored.
BOOL UnregisterClass(const char* className, HINSTANCE) {
  return S().classes.erase(LowerName(className)) ? TRUE : FALSE;
}

// With a null wc this just tells whether the class exists.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
  auto& classes = S().classes;
  auto it = classes.find(LowerName(className));
  if (it == classes.end()) return FALSE;
  if (wc) {
    wc->style = it->second->style;
    wc->lpfnWndProc = it->second->proc;
    wc->hCursor = it->second->cursor;
    wc->hbrBackground = it->second->background;
    // Points into the registered class itself, with the case used at registration, and is not a
    // copy for the caller: it becomes invalid once the class is unregistered and its last window
    // is gone.
    wc->lpszClassName = it->second->name.c_str();
  }
  return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int size) {
  Window* w = Win(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  // One place is kept for the closing zero. With size 5 the name "Button" is cut to "Butt" and the
  // answer is 4.
  std::size_t n = std::min<std::size_t>(w->cls->name.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace winsys::detail {

// A window keeps its text in one of two fields, wtext for a UTF-16 window and text for an 8-bit
// one. These two functions convert when a caller wants the other kind.
std::string AnsiText(const Window& w) { return w.unicode ? WideToAnsi(w.wtext) : w.text; }
std::u16string WideText(const Window& w) { return w.unicode ? w.wtext : AnsiToWide(w.text); }

// The common path of both CreateWindowEx forms; wideName tells whether name points to UTF-16 or
// 8-bit text. The window is entered in the map and the z-order first, then gets its creation
// messages, its client area and its first size and move messages, and is shown last. Handlers may
// destroy it on the way, in which case the answer is null.
HWND CreateWindowInternal(DWORD exStyle, const std::string& className, const void* name, bool wideName, DWORD style,
                          int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  auto& st = S();
  auto it = st.classes.find(LowerName(className.c_str()));
  // Built-in classes are registered when first asked for, so the lookup is repeated once one of
  // them has been added.
  if (it == st.classes.end() && (RegisterBuiltinClass(className) || RegisterMDIClientClass(className))) it = st.classes.find(LowerName(className.c_str()));
  if (it == st.classes.end())
    throw EInvalidOperation("CreateWindowEx: window class \"" + className + "\" is not registered");
  if ((style & WS_CHILD) && !Win(parent)) throw EInvalidOperation("CreateWindowEx: a child window needs a parent");
  auto w = std::make_unique<Window>();
  // A handle is a number counted up in steps of 4 that serves as the key of the window map; it is
  // not an address and must not be dereferenced.
  HWND hwnd = reinterpret_cast<HWND>(st.nextHandle);
  st.nextHandle += 4;
  w->handle = hwnd;
  w->cls = it->second;
  w->proc = it->second->proc;
  w->unicode = it->second->unicode;
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  style |= it->second->forcedStyle;
  exStyle |= it->second->forcedExStyle;
  // WS_VISIBLE is held back so that the window counts as hidden during its creation messages.
  // ShowWindow at the end would otherwise see no change and skip the work of showing it. The
  // creation structures still carry the bit.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument carries its numeric id. For a top-level window the parent
    // argument names the owner instead, and its root is stored.
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = parent ? Root(parent) : nullptr;
  }
  w->rect = Bounds(x, y, std::max(0, width), std::max(0, height));
  // The creation messages carry the name in the window's own kind.
  std::string name8 = wideName ? (name ? WideToAnsi(static_cast<const char16_t*>(name)) : std::string())
                               : (name ? static_cast<const char*>(name) : "");
  std::u16string name16 = wideName ? (name ? std::u16string(static_cast<const char16_t*>(name)) : std::u16string())
                                   : AnsiToWide(name8);
  if (w->unicode) w->wtext = name16;
  else w->text = name8;
  bool unicode = w->unicode;
  // Moving the unique_ptr into the map moves just the pointer, so this reference stays good. The
  // window must be in the map before WM_NCCREATE, or its handlers could not use their own handle.
  Window& ref = *w;
  st.windows[reinterpret_cast<std::uintptr_t>(hwnd)] = std::move(w);
  if (ref.parent)
    Win(parent)->children.push_back(hwnd);
  else
    PlaceTopLevel(hwnd, true);

  std::u16string class16 = AnsiToWide(className);
  // The fields run in the order of CREATESTRUCT, with height before width and y before x. Both
  // forms are filled, and the window receives the one that matches its own kind, whichever call
  // created it.
  CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                  name8.c_str(), className.c_str(), exStyle};
  CREATESTRUCTW csw{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                    name16.c_str(), class16.c_str(), exStyle};
  LPARAM create = unicode ? reinterpret_cast<LPARAM>(&csw) : reinterpret_cast<LPARAM>(&cs);
  // A zero answer here or -1 from WM_CREATE gives up the creation; DestroyWindow then undoes the
  // entries made above.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, create)) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The client area is computed before WM_CREATE so that a handler laying out its children there
  // finds the real size.
  if (Window* again = Win(hwnd)) RecalcClient(*again);
  if (SendMessage(hwnd, WM_CREATE, 0, create) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  Window* made = Win(hwnd);
  if (!made) return nullptr;
  // The backend window comes with the first show: hidden utility windows never need one.
  if (!made->parent) EnsureSurface(*made);
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(made->client.Width()),
                                                       static_cast<WORD>(made->client.Height())));
  if (Window* moved = Win(hwnd))  // the client area's origin, as every WM_MOVE reports it
    SendMessage(hwnd, WM_MOVE, 0,
                PointToLParam(POINT(moved->rect.left + moved->client.left, moved->rect.top + moved->client.top)));
  if (made->parent && Win(hwnd) && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(made->id)),
                reinterpret_cast<LPARAM>(hwnd));
  // Comes after the first size and move messages, so the window has laid itself out before it
  // appears. The style tested here includes what the class forces.
  if ((style & WS_VISIBLE) && Win(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return Win(hwnd) ? hwnd : nullptr;
}

}  // namespace winsys::detail

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowInternal(exStyle, className ? className : "", windowName, false, style, x, y, width, height,
                              parent, menu, instance, param);
}

// Order matters: owned windows go first, then the picture, capture, focus and activation are given
// up while the window still exists, then the farewell messages go out, and finally the memory is
// freed. FALSE for a dead handle or a window already being destroyed.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || w->destroying) return FALSE;
  auto& st = S();
  // Owned top-level windows go with their owner.
  if (!w->parent) {
    // Gathered before the first one is destroyed, because DestroyWindow changes the list being
    // walked.
    std::vector<HWND> owned;
    for (HWND t : st.topLevels)
      if (Window* o = Win(t); o && o->owner == hwnd) owned.push_back(t);
    for (HWND o : owned) DestroyWindow(o);
    w = Win(hwnd);
    if (!w) return TRUE;
  }
  if (w->style & WS_VISIBLE) {
    // The parent must repaint what lies below the child, and that area can be worked out just as
    // long as the child is still in the tree.
    if (w->parent) MarkParentArea(hwnd);
    else if (w->native) winsys::CurrentBackend().ShowNative(hwnd, false, false);
  }
  if (st.capture && (st.capture == hwnd || IsChild(hwnd, st.capture))) ReleaseCapture();
  if (st.focus && (st.focus == hwnd || IsChild(hwnd, st.focus))) {
    HWND old = st.focus;
    st.focus = nullptr;
    SendMessage(old, WM_KILLFOCUS, 0, 0);
  }
  if (!w->parent && st.active == hwnd) {
    // Set ahead of the activation messages, so a handler that calls DestroyWindow for this window
    // gets FALSE instead of starting a nested destruction.
    w->destroying = true;
    ActivateAnother(hwnd);
  }
  if (Window* p = Win(w->parent); p && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
                reinterpret_cast<LPARAM>(hwnd));
  if (Win(hwnd)) {
    Win(hwnd)->destroying = false;
    try {
      SendDestroyMessages(hwnd);
    } catch (...) {
      ForgetWindow(hwnd);  // a failing handler must not leave a half-destroyed window behind
      throw;
    }
  }
  ForgetWindow(hwnd);
  return TRUE;
}

namespace winsys::detail {
void DestroyAll() {
  auto& st = S();
  // The list is read afresh each time, since destroying one window may take its owned ones along.
  while (!st.topLevels.empty()) {
    HWND h = st.topLevels.back();
    DestroyWindow(h);
    // DestroyWindow refuses a window that is already being destroyed. Removing it here makes sure
    // the list gets shorter and the loop ends.
    if (Win(h)) ForgetWindow(h);
  }
}
}  // namespace winsys::detail

BOOL IsWindow(HWND hwnd) { return Win(hwnd) ? TRUE : FALSE; }
BOOL IsWindowVisible(HWND hwnd) { return IsVisibleChain(hwnd) ? TRUE : FALSE; }
BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
BOOL IsChild(HWND parent, HWND hwnd) {
  Window* w = Win(hwnd);
  // Starts at the parent, so a window is not its own child. Ownership does not count either: a
  // dialog is no child of its owner.
  for (w = w ? Win(w->parent) : nullptr; w; w = Win(w->parent))
    if (w->handle == parent) return TRUE;
  return FALSE;
}
BOOL IsIconic(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && w->minimized ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && w->maximized ? TRUE : FALSE;
}

// Settles the maximised and minimised states first and leaves showing, hiding and activation to
// SetWindowPos or SetActiveWindow. The answer is whether the window was visible before, not
// whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  w->hiddenWithOwner = false;  // what the program says now holds
  bool activate = !w->parent && show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
                  cmd != SW_SHOWMINNOACTIVE && !(w->exStyle & WS_EX_NOACTIVATE);
  const bool mdiChild = IsMDIChildWindow(*w);
  const bool activateChild = show && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
  if (mdiChild) {
    MDIShowWindow(hwnd, cmd);
    w = Win(hwnd);
    if (!w) return FALSE;
  }
  if (!w->parent && (cmd == SW_SHOWMAXIMIZED || cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)) {
    bool maximize = cmd == SW_SHOWMAXIMIZED;
    // A repeated maximise must not get through, because it would overwrite the remembered normal
    // rectangle with the maximised one.
    if (maximize != w->maximized) {
      // A captioned window is maximised by the window manager, which then reports its size; a
      // window that draws its own frame is placed as its WM_GETMINMAXINFO asks.
      bool nativeFrame = (w->style & WS_CAPTION) == WS_CAPTION;
      RECT target = w->normalRect;
      if (maximize) {
        w->normalRect = w->rect;
        // The monitor the window stands on most, not always the primary one.
        RECT screen = winsys::CurrentBackend().ScreenRect();
        RECT work = winsys::CurrentBackend().WorkArea();
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        if (GetMonitorInfo(MonitorFromRect(&w->rect, MONITOR_DEFAULTTONEAREST), &mi)) {
          screen = mi.rcMonitor;
          work = mi.rcWork;
        }
        MINMAXINFO mmi{};
        // The position is relative to the monitor. On a monitor starting at (1920,0) whose work
        // area starts at (1920,30) this is (0,30), and the target below becomes (1920,30) on the
        // screen.
        mmi.ptMaxPosition = POINT(work.left - screen.left, work.top - screen.top);
        mmi.ptMaxSize = POINT(work.Width(), work.Height());
        mmi.ptMinTrackSize = POINT(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN));
        mmi.ptMaxTrackSize = POINT(screen.Width(), screen.Height());
        if (!nativeFrame) SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        target = Bounds(screen.left + mmi.ptMaxPosition.x, screen.top + mmi.ptMaxPosition.y, mmi.ptMaxSize.x,
                        mmi.ptMaxSize.y);
      }
      w = Win(hwnd);
      if (!w) return FALSE;
      // Must be set before SetWindowPos, which leaves the backend's geometry alone for a captioned
      // window marked as maximised. On the way back the mark is already off, so the normal
      // rectangle does reach the backend.
      w->maximized = maximize;
      if (nativeFrame) winsys::CurrentBackend().MaximizeNative(hwnd, maximize);
      // A window without a remembered normal rectangle keeps its present size.
      if (!target.IsEmpty())
        SetWindowPos(hwnd, nullptr, target.left, target.top, target.Width(), target.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  w = Win(hwnd);
  if (!w) return FALSE;
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  if (!w->parent && (minimize || (cmd == SW_RESTORE && w->minimized))) {
    winsys::CurrentBackend().MinimizeNative(hwnd, minimize);
    winsys::NativeMinimized(hwnd, minimize);
    w = Win(hwnd);
    if (!w) return FALSE;
    // Minimising shows the window in the sense of the style bit, but must not make it the active
    // one.
    if (minimize) activate = false;
  }
  // Only a change of visibility goes through SetWindowPos with its messages and repainting; a
  // window that is already shown is at most activated.
  if (show != wasVisible) {
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    if (!activate) flags |= SWP_NOACTIVATE;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags);
    if (mdiChild) MDIChildShown(hwnd, show, activateChild);
  } else if (activate) {
    SetActiveWindow(hwnd);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->style & WS_DISABLED) != 0;
  // Nothing changes, so no message is sent. Here, as below, the answer is whether the window was
  // disabled before the call.
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  auto& st = S();
  if (!enable) {
    w->style |= WS_DISABLED;
    // A disabled window must not go on holding the mouse or the keyboard: the one with the
    // capture, be it this window or a descendant, is asked to end its operation, and then the
    // focus is dropped.
    if (st.capture && (st.capture == hwnd || IsChild(hwnd, st.capture))) SendMessage(st.capture, WM_CANCELMODE, 0, 0);
    if (st.focus && (st.focus == hwnd || IsChild(hwnd, st.focus))) SetFocus(nullptr);
  } else {
    w->style &= ~WS_DISABLED;
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  if (Win(hwnd)) InvalidateFrame(hwnd);
  return wasDisabled ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

// Moves a window to another parent, or with null makes it a top-level window. The answer is the
// former parent, so null can mean failure as well as a window that was top-level before.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Win(child);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (newParent && !Win(newParent)) return nullptr;
  if (newParent == child || (newParent && IsChild(child, newParent)))
    throw EInvalidOperation("SetParent: a window cannot become its own descendant");
  bool visible = (w->style & WS_VISIBLE) != 0;
  if (visible) {
    if (w->parent) MarkParentArea(child);
    else if (w->native) winsys::CurrentBackend().ShowNative(child, false, false);
  }
  // The old list is found through w->parent, so the window has to leave it before that link
  // changes.
  auto& sib = Siblings(*w);
  sib.erase(std::remove(sib.begin(), sib.end(), child), sib.end());
  if (newParent) {
    // A child's pixels live in the surface of its top-level window, so the window gives up its own
    // backend window and surface.
    if (!w->parent && w->native) {
      winsys::CurrentBackend().DestroyNative(child);
      w->native = false;
      if (w->surface) cairo_surface_destroy(w->surface);
      w->surface = nullptr;
      if (S().active == child) S().active = nullptr;
    }
    // The rectangle keeps its numbers, which from now on are relative to the new parent's client
    // area.
    w->parent = newParent;
    w->style = (w->style & ~WS_POPUP) | WS_CHILD;
    UnparkPaints();
    Win(newParent)->children.push_back(child);
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    UnparkPaints();
    // In the other direction the rectangle is converted to keep its place on the screen. A child
    // at (10,10) in a client area that starts at (104,124) lands at (114,134). Without a former
    // parent the offset is (0,0).
    POINT o = ClientOriginOnScreen(old);
    w->rect = OffsetRectBy(w->rect, o.x, o.y);
    PlaceTopLevel(child, true);
    EnsureNative(*w);
  }
  if (visible) {
    if (w->parent) {
      InvalidateInternal(child, RectSet(RECT(-w->client.left, -w->client.top, w->rect.Width(), w->rect.Height())), true, true);
    } else {
      // Now a window of its own on the screen, showing what it showed before.
      winsys::CurrentBackend().ShowNative(child, true, false);
      InvalidateInternal(child, RectSet(RECT(0, 0, w->client.Width(), w->client.Height())), true, true);
    }
    InvalidateFrame(child);
  }
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Win(hwnd);
  if (!w) return nullptr;
  // Null for a top-level window, since the desktop has no window object here.
  if (flags == GA_PARENT) return w->parent;
  HWND root = Root(hwnd);
  if (flags == GA_ROOTOWNER) {
    // Climbs from owner to owner until a root without one is reached; other flags stop at the root
    // itself.
    while (Window* r = Win(root)) {
      if (!r->owner) break;
      root = Root(r->owner);
    }
  }
  return root;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Win(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_OWNER) return w->owner;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.back();
  auto& sib = Siblings(*w);
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    // The back of the list is the top of the z-order, so "next" steps towards the front. In [A, B,
    // C] the first is C, next after C is B, and previous to B is C.
    case GW_HWNDFIRST: return sib.back();
    case GW_HWNDLAST: return sib.front();
    case GW_HWNDNEXT: return it == sib.begin() ? nullptr : *(it - 1);
    case GW_HWNDPREV: return it + 1 == sib.end() ? nullptr : *(it + 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // Null stands for the desktop, whose children are the top-level windows.
  if (!hwnd) return S().topLevels.empty() ? nullptr : S().topLevels.back();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() { return nullptr; }

namespace {
// Every descendant, top of the z-order first, each before its own children; false once the
// callback asks to stop. Windows the callback destroys are skipped.
bool EnumDescendants(HWND parent, const std::function<BOOL(HWND)>& callback) {
  Window* w = Win(parent);
  if (!w) return true;
  // A copy in reverse order, so the callback may create, destroy or restack windows without
  // upsetting the walk.
  std::vector<HWND> kids(w->children.rbegin(), w->children.rend());
  for (HWND k : kids) {
    if (!Win(k)) continue;
    if (!callback(k)) return false;
    if (!EnumDescendants(k, callback)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& callback) {
  if (!Win(parent) || !callback) return FALSE;
  // FALSE also means that the callback ended the walk early.
  return EnumDescendants(parent, callback) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Win(hwnd);
  if (!w || !rect) return FALSE;
  if (!w->parent) {
    *rect = w->rect;
  } else {
    // A child's rect is relative to its parent's client area, so that area's screen origin is
    // added.
    POINT o = ClientOriginOnScreen(w->parent);
    *rect = OffsetRectBy(w->rect, o.x, o.y);
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Win(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT(0, 0, w->client.Width(), w->client.Height());
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The central place for moving, sizing, stacking, showing and hiding. The window may first change
// the request in WM_WINDOWPOSCHANGING; then the state is updated, the backend told and the area
// invalidated, and WM_WINDOWPOSCHANGED reports the result. Activation comes last. Handlers may
// destroy the window, hence the repeated lookups.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // The ignored arguments are replaced by the present values, so the handler sees the real
  // rectangle and not the zeros a caller passed.
  if (flags & SWP_NOMOVE) { wp.x = w->rect.left; wp.y = w->rect.top; }
  if (flags & SWP_NOSIZE) { wp.cx = w->rect.Width(); wp.cy = w->rect.Height(); }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  w = Win(hwnd);
  if (!w) return FALSE;
  // The handler's version counts from here on, flags included: it may have forbidden a move or
  // altered the size.
  flags = wp.flags;
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  RECT newRect = Bounds(wp.x, wp.y, wp.cx, wp.cy);
  bool moved = !(flags & SWP_NOMOVE) && newRect.TopLeft() != w->rect.TopLeft();
  bool sized = !(flags & SWP_NOSIZE) && (newRect.Width() != w->rect.Width() || newRect.Height() != w->rect.Height());
  bool showing = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
  bool hiding = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
  if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) w->hiddenWithOwner = false;
  bool zorder = !(flags & SWP_NOZORDER);
  bool redraw = !(flags & SWP_NOREDRAW);
  auto& st = S();

  if (showing) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if (hiding) SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
  w = Win(hwnd);
  if (!w) return FALSE;

  bool wasVisible = IsVisibleChain(hwnd);
  // Done while the old rectangle, order and visibility still hold, since the parent has to repaint
  // the place the child leaves.
  if (w->parent && wasVisible && redraw && (moved || sized || hiding || zorder)) MarkParentArea(hwnd);

  if (zorder) {
    if (!w->parent) {
      if (wp.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (wp.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      // Top-level windows know two places, the bottom and the top of their band; naming a
      // particular window to go behind counts as the top.
      PlaceTopLevel(hwnd, wp.hwndInsertAfter != HWND_BOTTOM);
      if (w->native && wp.hwndInsertAfter != HWND_BOTTOM) winsys::CurrentBackend().RaiseNative(hwnd);
    } else {
      auto& sib = Win(w->parent)->children;
      sib.erase(std::remove(sib.begin(), sib.end(), hwnd), sib.end());
      if (wp.hwndInsertAfter == HWND_BOTTOM) {
        sib.insert(sib.begin(), hwnd);
      } else if (wp.hwndInsertAfter == HWND_TOP || wp.hwndInsertAfter == HWND_TOPMOST ||
                 wp.hwndInsertAfter == HWND_NOTOPMOST) {
        sib.push_back(hwnd);
      } else {
        // Below insertAfter.
        auto it = std::find(sib.begin(), sib.end(), wp.hwndInsertAfter);
        // One place nearer the front is one step lower. Putting C behind B in [A, B, C] gives [A,
        // B] after the removal and then [A, C, B]. An insertAfter that is no sibling puts the
        // window on top.
        sib.insert(it == sib.end() ? sib.end() : it, hwnd);
      }
    }
  }
  // Remembered in the coordinates of the window's rect, so the flags for WM_WINDOWPOSCHANGED can
  // tell at the end whether the client area moved or changed size.
  RECT clientBefore = OffsetRectBy(w->client, w->rect.left, w->rect.top);
  if (moved || sized) w->rect = newRect;
  if (sized || (flags & SWP_FRAMECHANGED)) RecalcClient(*w);
  w = Win(hwnd);
  if (!w) return FALSE;
  if (showing) {
    w->style |= WS_VISIBLE;
    UnparkPaints();
  }
  if (hiding) w->style &= ~WS_VISIBLE;

  if (!w->parent) {
    if (sized) EnsureSurface(*w);
    // The window manager places a maximised captioned window itself, so the rectangle is recorded
    // here without being sent back to it.
    bool wmOwnsGeometry = w->maximized && (w->style & WS_CAPTION) == WS_CAPTION;
    if ((moved || sized) && w->native && !wmOwnsGeometry) winsys::CurrentBackend().MoveNative(hwnd, w->rect);
    if (showing) {
      // The backend window has to exist before it can take a minimum size or a window to stand
      // over, and both are set before it appears. ApplyMinSize sends a message, so the window may
      // be gone after it.
      EnsureNative(*w);
      ApplyMinSize(hwnd);
      if (!Win(hwnd)) return FALSE;
      Window& shown = *Win(hwnd);
      // Chosen anew at each showing, because the active window may be another one by then. Owned
      // windows follow their owner and pop-ups get none.
      shown.transientFor = shown.owner || IsPopup(shown) ? nullptr : TransientParent(hwnd);
      const HWND over = shown.owner && !IsPopup(shown) ? Root(shown.owner) : shown.transientFor;
      winsys::CurrentBackend().SetNativeTransientFor(hwnd, over);
      winsys::CurrentBackend().ShowNative(hwnd, true, !(flags & SWP_NOACTIVATE));
    }
    if (hiding && w->native) winsys::CurrentBackend().ShowNative(hwnd, false, false);
  }
  bool nowVisible = IsVisibleChain(hwnd);
  // A top-level window's surface moves and restacks with it; a child's pixels live in its parent's.
  bool childMoved = Win(hwnd)->parent && (moved || zorder);
  if (nowVisible && redraw && (showing || sized || childMoved || (flags & SWP_FRAMECHANGED))) {
    Window& ww = *Win(hwnd);
    InvalidateInternal(hwnd, RectSet(RECT(0, 0, ww.client.Width(), ww.client.Height())), true, true);
    InvalidateFrame(hwnd);
  } else if ((flags & SWP_FRAMECHANGED) && nowVisible) {
    InvalidateFrame(hwnd);
  }

  wp.flags = flags;
  // The flags now tell what really happened: a move to the same place is reported as no move.
  if (!sized) wp.flags |= SWP_NOSIZE;
  if (!moved) wp.flags |= SWP_NOMOVE;
  {
    Window& ww = *Win(hwnd);
    RECT clientAfter = OffsetRectBy(ww.client, ww.rect.left, ww.rect.top);
    if (clientAfter.Width() == clientBefore.Width() && clientAfter.Height() == clientBefore.Height())
      wp.flags |= SWP_NOCLIENTSIZE;
    if (clientAfter.TopLeft() == clientBefore.TopLeft()) wp.flags |= SWP_NOCLIENTMOVE;
  }
  if (moved || sized || showing || hiding || zorder || (flags & SWP_FRAMECHANGED))
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!Win(hwnd)) return TRUE;

  if (hiding) {
    if (st.capture && (st.capture == hwnd || IsChild(hwnd, st.capture))) ReleaseCapture();
    // Done after the window is hidden and has been told so; ActivateAnotherWindow does nothing
    // unless this window was the active one.
    if (!Win(hwnd)->parent) ActivateAnother(hwnd);
  }
  if (showing && !Win(hwnd)->parent && !(flags & SWP_NOACTIVATE) && !(Win(hwnd)->exStyle & WS_EX_NOACTIVATE))
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  // SetWindowPos activates a window just when it also shows it, so this call raises a visible
  // window without activating it.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  if (!Win(hwnd) || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(hwnd);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  if (!Win(hwnd) || !pt) return FALSE;
  POINT o = ClientOriginOnScreen(hwnd);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // Null stands for the screen, whose origin is (0,0). From a client area at (104,124) to one at
  // (100,100) the offset is (4,24), which is added to the points and also returned, packed into
  // two 16-bit halves.
  POINT a = from ? ClientOriginOnScreen(from) : POINT();
  POINT b = to ? ClientOriginOnScreen(to) : POINT();
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(dx)), static_cast<WORD>(static_cast<SHORT>(dy)));
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  // The parent repaints the old outline first, since the new shape may leave parts of it
  // uncovered.
  if (w->style & WS_VISIBLE && w->parent) MarkParentArea(hwnd);
  if (w->region) DeleteObject(w->region);
  // The window takes the region over: the caller must not delete it afterwards. Null takes the
  // shape away and gives the full rectangle back.
  w->region = region;
  if (!w->parent && w->native)
    winsys::CurrentBackend().SetNativeShape(hwnd, region ? std::optional(GetRegionRects(region)) : std::nullopt);
  if (redraw && IsVisibleChain(hwnd)) {
    InvalidateInternal(hwnd, RectSet(RECT(-w->client.left, -w->client.top, w->rect.Width(), w->rect.Height())), true, true);
    InvalidateFrame(hwnd);
  }
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
  Window* w = Win(hwnd);
  if (!w || !w->region || !region) return ERROR;
  // Copies into the caller's region, so the window's own one stays with the window.
  return CombineRgn(region, w->region, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = Win(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  w->colorKey = key;
  w->layeredFlags = flags;
  // Without LWA_ALPHA the former value is kept, while the backend window becomes fully opaque.
  if (flags & LWA_ALPHA) w->alpha = alpha;
  if (!w->parent && w->native) winsys::CurrentBackend().SetNativeOpacity(hwnd, (flags & LWA_ALPHA) ? alpha / 255.0 : 1.0);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = Win(hwnd);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->colorKey;
  if (alpha) *alpha = w->alpha;
  if (flags) *flags = w->layeredFlags;
  return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Asked by message, so a window procedure that keeps its text elsewhere can answer for itself.
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!Win(hwnd)) return FALSE;
  return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Sign-extended, so a style with the top bit set (WS_POPUP) comes out negative, as it would
    // from a 32-bit LONG.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<std::int32_t>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Win(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      if (!value) throw EInvalidOperation("SetWindowLongPtr: a window procedure cannot be null");
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HWNDPARENT:
      // Changes the owner of a top-level window; a child is left as it is, since moving it within
      // the tree is the work of SetParent.
      if (!w->parent) w->owner = Root(reinterpret_cast<HWND>(value));
      break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWL_STYLE: {
      DWORD keep = WS_VISIBLE | WS_CHILD;
      // The visible and child bits stay as they are whatever the caller passes, because they must
      // agree with the backend window and the tree; ShowWindow and SetParent change them. The
      // frame is not recomputed here: that takes SetWindowPos with SWP_FRAMECHANGED.
      DWORD ns = (static_cast<DWORD>(value) & ~keep) | (w->style & keep);
      w->style = ns;
      break;
    }
    case GWL_EXSTYLE: {
      bool topmostChanged = ((w->exStyle ^ static_cast<DWORD>(value)) & WS_EX_TOPMOST) != 0;
      w->exStyle = static_cast<DWORD>(value);
      // The window changes its band, so its place in the z-order must follow at once.
      if (topmostChanged && !w->parent) PlaceTopLevel(hwnd, true);
      break;
    }
    default: break;
  }
  return old;
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) throw EInvalidOperation("RegisterClassW: class name missing");
  std::string name = WideToAnsi(wc->lpszClassName);
  WNDCLASS narrow;
  narrow.style = wc->style;
  narrow.lpfnWndProc = wc->lpfnWndProc ? wc->lpfnWndProc : DefWindowProcW;
  narrow.hCursor = wc->hCursor;
  narrow.hbrBackground = wc->hbrBackground;
  narrow.lpszClassName = name.c_str();
  ATOM atom = RegisterClass(&narrow);
  // Marked only after a fresh registration, so an 8-bit class of the same name is not turned into
  // a UTF-16 one. Windows copy this mark when they are created.
  if (atom) S().classes[LowerName(name.c_str())]->unicode = true;
  return atom;
}

BOOL GetClassInfoW(HINSTANCE instance, const char16_t* className, WNDCLASSW* wc) {
  if (!className) return FALSE;
  std::string name = WideToAnsi(className);
  WNDCLASS narrow;
  if (!GetClassInfo(instance, name.c_str(), &narrow)) return FALSE;
  if (wc) {
    wc->style = narrow.style;
    wc->lpfnWndProc = narrow.lpfnWndProc;
    wc->hCursor = narrow.hCursor;
    wc->hbrBackground = narrow.hbrBackground;
    // The class keeps its name in 8 bits, so the caller's own string is handed back, with the
    // caller's case.
    wc->lpszClassName = className;
  }
  return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowInternal(exStyle, className ? WideToAnsi(className) : std::string(), windowName, true, style, x, y,
                              width, height, parent, menu, instance, param);
}

BOOL IsWindowUnicode(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && w->unicode ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) { return GetWindowLongPtr(hwnd, index); }

// Setting the procedure through the wide call makes the window take UTF-16 from then on.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  LONG_PTR old = SetWindowLongPtr(hwnd, index, value);
  if (index == GWLP_WNDPROC)
    if (Window* w = Win(hwnd); w && !w->unicode) {
      // The text moves over to the other field, since AnsiText and WideText read just the one that
      // fits the window's kind; without this the title would be lost.
      w->wtext = AnsiToWide(w->text);
      w->text.clear();
      w->unicode = true;
    }
  return old;
}

int GetWindowTextW(HWND hwnd, char16_t* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
  if (!Win(hwnd)) return FALSE;
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

// A procedure address does not fit in 32 bits: those callers must use the Ptr forms.
LONG GetWindowLong(HWND hwnd, int index) {
  if (index == GWLP_WNDPROC) throw EInvalidOperation("GetWindowLong: use GetWindowLongPtr for GWL_WNDPROC");
  return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  if (index == GWLP_WNDPROC) throw EInvalidOperation("SetWindowLong: use SetWindowLongPtr for GWL_WNDPROC");
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetProp(HWND hwnd, const char* name, HANDLE data) {
  Window* w = Win(hwnd);
  if (!w || !name) return FALSE;
  // A second call with the same name replaces the value. The window stores the handle alone and
  // does not free what it refers to when the window goes.
  w->props[name] = data;
  return TRUE;
}

HANDLE GetProp(HWND hwnd, const char* name) {
  Window* w = Win(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  // A property stored as null cannot be told from a missing one.
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, const char* name) {
  Window* w = Win(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  // The caller gets the handle back and can now free what it refers to.
  return h;
}

namespace winsys {
void DesktopMinimized(HWND top, bool minimized) {
  Window* w = Win(top);
  if (!w || w->parent) return;
  // A window manager that offers minimise regardless takes a modal dialog away and its disabled
  // owner with it: the window that asked for no minimise button is given back at once.
  if (minimized && !NativeInfo(*w).minimizable) {
    CurrentBackend().MinimizeNative(top, false);
    // NativeMinimized is not called, so the window is not recorded as minimised and its palettes
    // stay where they are.
    return;
  }
  NativeMinimized(top, minimized);
}
}  // namespace winsys

#include "platform/winsys/sdl/SdlBackend.h"

#include <SDL.h>
#include <cairo.h>
#include <poll.h>

#include <memory>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "platform/rtl/Exceptions.h"
#include "platform/winsys/Ole.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/sdl/SdlKeys.h"
#include "platform/winsys/sdl/X11Dnd.h"
#include "platform/winsys/sdl/X11Selection.h"
#include "platform/winsys/sdl/X11Keyboard.h"
#include "platform/winsys/sdl/X11Wait.h"

namespace winsys {

namespace {

// How long another program may stay silent while it hands over its clipboard: counted from our
// request and again from each of its answers, so a large paste on a busy machine is not cut short.
constexpr int kReadTimeoutMs = 2000;
// At the end, the clipboard manager takes our clipboard: we wait while it reads, but not for ever.
constexpr int kHandOverSilenceMs = 2000;
constexpr int kHandOverMaxMs = 10000;
// How often a drag looks at the pointer.
constexpr int kDragPollMs = 15;

class SdlBackend : public Backend {
 public:
  SdlBackend() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window system turns SIGTERM and SIGINT into the program's own end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Drops from other programs come through our own XDND bridge: SDL marks no window for them.
    for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) SDL_EventState(type, SDL_DISABLE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw EInvalidOperation(std::string("sdl backend: cannot open the display: ") + SDL_GetError());
    // The X connection SDL uses is known through a window only: a hidden one of our own gives it
    // from the start, so that the wait sleeps on it before the program shows any window.
    helper_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    x11_ = helper_ ? x11::DisplayOf(helper_) : nullptr;
    if (!x11_) {
      if (helper_) SDL_DestroyWindow(helper_);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw EInvalidOperation("sdl backend: the display is not an X display");
    }
    x11::EndOnLostConnection();
    x11::OutliveFailedRequests();  // after SDL's start, which sets a handler that passes them on to exit
    SDL_StartTextInput();
    // The X events of the windows' frames: the window manager moves a frame step by step and
    // tells the window inside only at the end.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // The locks as the X keyboard has them, told on every change (SDL's copy misses the changes
    // made while our window keeps the keyboard).
    locksWatched_ = x11::WatchLocks(x11_);
    if (locksWatched_) keys_.SetLockReader([this] { return ApplyLocks(x11::ReadLocks(x11_)); });
    keys_.RefreshLocks();
    selection_ = x11::SelectionOwner::Open();
    if (selection_) {
      x11::QuietFailuresOn(selection_->Connection());
      dnd_ = std::make_unique<x11::DndBridge>(*selection_);
    }
  }

  ~SdlBackend() override {
    for (auto& [shape, c] : cursors_) SDL_FreeCursor(c);
    for (auto& [id, c] : drawnCursors_)
      if (c) SDL_FreeCursor(c);
    for (auto& [hwnd, win] : windows_) {
      x11::ForgetPixels(win);
      SDL_DestroyWindow(win);
    }
    SDL_DestroyWindow(helper_);
    x11::Flush(x11_);  // the windows go at once; the clipboard may take a moment
    // What we copied stays on the clipboard after we are gone, where a clipboard manager runs.
    if (selection_) selection_->HandOverClipboard(kHandOverSilenceMs, kHandOverMaxMs);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  const char* Name() const override { return "sdl"; }

  void CreateNative(HWND hwnd, const NativeWindowInfo& info) override {
    needFlush_ = true;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (info.popup && !info.caption) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    if (info.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A form without a caption draws its own frame (or none): no decorations of the desktop, and the
    // desktop may size it where its hit test says.
    if (!info.caption && !info.popup) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;
    if (info.toolWindow && !info.popup) flags |= SDL_WINDOW_UTILITY;
    if (info.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    int w = std::max<LONG>(1, info.screenRect.Width()), h = std::max<LONG>(1, info.screenRect.Height());
    SDL_Window* win = SDL_CreateWindow(info.titleUtf8.c_str(), info.screenRect.left, info.screenRect.top, w, h, flags);
    if (!win) throw EInvalidOperation(std::string("sdl backend: cannot create a window: ") + SDL_GetError());
    windows_[hwnd] = win;
    byId_[SDL_GetWindowID(win)] = hwnd;
    x11::SkipKeymapEvents(win);
    if (dnd_) dnd_->Accept(x11_, x11::XidOf(win));
    x11::SetWmName(win, info.titleUtf8);
    x11::SetFrameButtons(win, info.closable, info.minimizable, info.maximizable);
    if (info.dialog) x11::MarkAsDialog(win);
    // A palette the desktop manages must not take the keyboard from the form it serves.
    if (info.noActivate && !(flags & SDL_WINDOW_POPUP_MENU)) x11::RefuseFocus(win);
    // Windows that draw their own caption and frame are moved and sized by the desktop itself.
    if (!(flags & SDL_WINDOW_POPUP_MENU)) SDL_SetWindowHitTest(win, &SdlBackend::HitTest, this);
  }

  void DestroyNative(HWND hwnd) override {
    needFlush_ = true;
    auto it = windows_.find(hwnd);
    if (it == windows_.end()) return;
    byId_.erase(SDL_GetWindowID(it->second));
    x11::ForgetPixels(it->second);
    if (pressed_ == it->second) pressed_ = nullptr;
    for (auto f = frames_.begin(); f != frames_.end();) f = f->second.hwnd == hwnd ? frames_.erase(f) : std::next(f);
    SDL_DestroyWindow(it->second);
    windows_.erase(it);
  }

  void ShowNative(HWND hwnd, bool show, bool activate) override {
    needFlush_ = true;
    SDL_Window* win = Find(hwnd);
    if (!win) return;
    if (!show) {
      SDL_HideWindow(win);
      // Moved or shown again only once the window manager has let go of it.
      x11::WaitUntilReleased(win, 1000);
      return;
    }
    // SDL would map the window itself and wait for it without end: mapped here first, it only
    // takes note. A window that never came is left to SDL as it was.
    if (!(SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN)) x11::MapUntilShown(win, 250, 8);
    SDL_ShowWindow(win);
    if (activate) SDL_RaiseWindow(win);
    WatchFrameOf(hwnd, win);
  }

  // The window manager keeps the window above the parent it is told of (WM_TRANSIENT_FOR).
  void SetNativeTransientFor(HWND hwnd, HWND parent) override {
    needFlush_ = true;
    if (SDL_Window* win = Find(hwnd)) x11::SetTransientFor(win, parent ? Find(parent) : nullptr);
  }

  void MoveNative(HWND hwnd, const RECT& r) override {
    needFlush_ = true;
    SDL_Window* win = Find(hwnd);
    if (!win) return;
    SDL_SetWindowPosition(win, r.left, r.top);
    SDL_SetWindowSize(win, std::max<LONG>(1, r.Width()), std::max<LONG>(1, r.Height()));
  }

  void SetNativeTitle(HWND hwnd, const std::string& t) override {
    needFlush_ = true;
    if (SDL_Window* win = Find(hwnd)) {
      SDL_SetWindowTitle(win, t.c_str());
      x11::SetWmName(win, t);
    }
  }
  void SetNativeMinSize(HWND hwnd, int w, int h) override {
    needFlush_ = true;
    if (SDL_Window* win = Find(hwnd)) SDL_SetWindowMinimumSize(win, std::max(1, w), std::max(1, h));
  }
  void SetNativeOpacity(HWND hwnd, double o) override {
    needFlush_ = true;
    if (SDL_Window* win = Find(hwnd)) SDL_SetWindowOpacity(win, static_cast<float>(o));
  }
  void SetNativeShape(HWND hwnd, const std::optional<std::vector<RECT>>& shape) override {
    needFlush_ = true;
    SDL_Window* win = Find(hwnd);
    if (!win) return;
    if (!shape) {
      x11::SetShape(win, nullptr);
      return;
    }
    std::vector<std::array<int, 4>> rects;
    for (const RECT& r : *shape) rects.push_back({r.left, r.top, r.Width(), r.Height()});
    x11::SetShape(win, &rects);
  }
  void MaximizeNative(HWND hwnd, bool m) override {
    needFlush_ = true;
    if (SDL_Window* win = Find(hwnd)) m ? SDL_MaximizeWindow(win) : SDL_RestoreWindow(win);
  }
  void MinimizeNative(HWND hwnd, bool m) override {
    needFlush_ = true;
    if (SDL_Window* win = Find(hwnd)) m ? SDL_MinimizeWindow(win) : SDL_RestoreWindow(win);
  }
  void RaiseNative(HWND hwnd) override {
    needFlush_ = true;
    SDL_Window* win = Find(hwnd);
    if (win && (SDL_GetWindowFlags(win) & SDL_WINDOW_SHOWN) && !(SDL_GetWindowFlags(win) & SDL_WINDOW_POPUP_MENU))
      SDL_RaiseWindow(win);
  }

  void SetTextInputRect(HWND topLevel, const RECT& rect) override {
    auto it = windows_.find(topLevel);
    if (it == windows_.end()) return;
    SDL_Rect r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_SetTextInputRect(&r);
  }

  void Present(HWND hwnd, cairo_surface_t* surface, const std::vector<RECT>& dirty) override {
    needFlush_ = true;
    SDL_Window* win = Find(hwnd);
    if (!win || !surface) return;
    int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* src = cairo_image_surface_get_data(surface);
    {
      // Straight to X without waiting for the server (an idle program's animation repaints a few
      // times a second); SDL's surface where the visual does not take the pixels as they are.
      std::vector<std::array<int, 4>>& boxes = boxes_;
      boxes.clear();
      for (const RECT& d : dirty) {
        const int l = std::max<LONG>(0, d.left), t = std::max<LONG>(0, d.top);
        const int r = std::min<LONG>(d.right, sw), b = std::min<LONG>(d.bottom, sh);
        if (r > l && b > t) boxes.push_back({l, t, r - l, b - t});
      }
      if (boxes.empty() || x11::PutPixels(win, src, stride, sw, sh, boxes)) return;
    }
    SDL_Surface* target = SDL_GetWindowSurface(win);
    if (!target) return;
    std::vector<SDL_Rect> rects;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    for (const RECT& d : dirty) {
      int l = std::max<LONG>(0, d.left), t = std::max<LONG>(0, d.top);
      int r = std::min({static_cast<int>(d.right), sw, target->w});
      int b = std::min({static_cast<int>(d.bottom), sh, target->h});
      if (r <= l || b <= t) continue;
      // Cairo's RGB24 is 32-bit XRGB in native order, the layout of SDL's RGB888.
      SDL_ConvertPixels(r - l, b - t, SDL_PIXELFORMAT_RGB888, src + t * stride + l * 4, stride,
                        target->format->format,
                        static_cast<unsigned char*>(target->pixels) + t * target->pitch + l * target->format->BytesPerPixel,
                        target->pitch);
      rects.push_back(SDL_Rect{l, t, r - l, b - t});
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(win, rects.data(), static_cast<int>(rects.size()));
  }

  bool Pump(int timeoutMs, std::span<pollfd> wake) override {
    for (pollfd& p : wake) p.revents = 0;
    // A drag follows the pointer itself: over other programs' windows no event of the pointer may
    // reach us (the capture does not outlast every change of our windows).
    const bool dragging = Dragging();
    if (dragging && (timeoutMs < 0 || timeoutMs > kDragPollMs)) timeoutMs = kDragPollMs;
    bool followed = dragging && FollowDragPointer();
    if (selection_) {
      // The loop looks for events again: the paste or drop that read another program's data is over.
      selection_->EndReads();
      // Events a wait for another program's data left queued on our own connection go first.
      selection_->Serve(false);
    }
    // Sleep on the X connection ourselves: SDL's own waiting and polling read the socket many
    // times per call, which an idle program ticking 100 times a second would pay for every tick.
    bool looked = false;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
      if (needFlush_) {
        x11::Flush(x11_);  // requests still in Xlib's buffer would wait for the next event otherwise
        needFlush_ = false;
      }
      if (!x11::EventsQueued(x11_)) {
        // Kept from one wait to the next (an idle program waits a few times a second); read back
        // before anything else may wait.
        std::vector<pollfd>& all = pollSet_;
        all.assign({{x11::ConnectionFd(x11_), POLLIN, 0}});
        if (selection_) all.push_back({selection_->Fd(), POLLIN, 0});
        const std::size_t own = all.size();
        all.insert(all.end(), wake.begin(), wake.end());
        const int ready = ::poll(all.data(), all.size(), timeoutMs);
        looked = true;
        for (std::size_t i = 0; i < wake.size(); ++i) wake[i].revents = all[own + i].revents;
        const bool display = all[0].revents != 0, selection = selection_ && all[1].revents != 0;
        if (selection_) selection_->Serve(selection);
        if (dragging) followed = FollowDragPointer() || followed;
        if (ready <= 0 || !display) return followed;
      }
    }
    // Events were waiting already: the program's descriptors get their look all the same, or a
    // busy display would keep the serial port's bytes from its reader.
    if (!looked && !wake.empty()) ::poll(wake.data(), wake.size(), 0);
    if (selection_) selection_->Serve();
    SDL_PumpEvents();
    SDL_Event e;
    bool any = false;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Handle(e);
      any = true;
    }
    needFlush_ = true;  // SDL may have answered the events it read
    return any || followed;
  }

  void SetCursorShape(CursorShape shape) override {
    needFlush_ = true;
    if (shape == CursorShape::Hidden) {
      SDL_ShowCursor(SDL_DISABLE);
      return;
    }
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
      case CursorShape::IBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
      case CursorShape::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
      case CursorShape::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
      case CursorShape::SizeNWSE: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
      case CursorShape::SizeNESW: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
      case CursorShape::SizeWE: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
      case CursorShape::SizeNS: id = SDL_SYSTEM_CURSOR_SIZENS; break;
      case CursorShape::SizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
      case CursorShape::No: id = SDL_SYSTEM_CURSOR_NO; break;
      case CursorShape::Hand: id = SDL_SYSTEM_CURSOR_HAND; break;
      case CursorShape::AppStarting: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
      default: break;
    }
    SDL_Cursor*& c = cursors_[id];
    if (!c) c = SDL_CreateSystemCursor(id);
    if (c) SDL_SetCursor(c);
  }

  void SetCursorImage(int id, const CursorImage& image) override {
    needFlush_ = true;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_Cursor*& c = drawnCursors_[id];
    if (!c && image.width > 0 && image.height > 0 &&
        image.argb.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(image.argb.data()), image.width,
                                                                image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (surface) {
        c = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        SDL_FreeSurface(surface);
      }
    }
    if (c) SDL_SetCursor(c);
    else SetCursorShape(CursorShape::Arrow);
  }

  void CaptureMouse(bool on) override {
    needFlush_ = true;
    if (grabbed_ && !(on && Dragging())) {
      x11::UngrabPointer(x11_);
      grabbed_ = false;
    }
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    int gx = 0, gy = 0;
    if (on && Dragging() && selection_ && selection_->QueryPointer(gx, gy, dragDown_)) {
      if (pressed_) grabbed_ = x11::GrabPointer(pressed_) || grabbed_;
    }
  }
  bool DesktopPointer(POINT* screenPt, bool* leftDown) override {
    int x = 0, y = 0;
    if (!selection_ || !selection_->QueryPointer(x, y, *leftDown)) return false;
    *screenPt = POINT(x, y);
    return true;
  }
  void WarpMouse(POINT p) override {
    needFlush_ = true;
    SDL_WarpMouseGlobal(p.x, p.y);
  }

  RECT ScreenRect() const override {
    SDL_Rect r{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &r);
    return Bounds(r.x, r.y, r.w, r.h);
  }
  RECT WorkArea() const override {
    SDL_Rect r{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return ScreenRect();
    return Bounds(r.x, r.y, r.w, r.h);
  }
  std::vector<MonitorArea> Monitors() const override {
    std::vector<MonitorArea> all;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
      SDL_Rect b, u;
      if (SDL_GetDisplayBounds(i, &b) != 0) continue;
      if (SDL_GetDisplayUsableBounds(i, &u) != 0) u = b;
      all.push_back(MonitorArea{Bounds(b.x, b.y, b.w, b.h), Bounds(u.x, u.y, u.w, u.h)});
    }
    if (all.empty()) all.push_back(MonitorArea{ScreenRect(), WorkArea()});
    return all;
  }

  void SetClipboard(const TransferData& offer) override {
    if (selection_) {
      selection_->Own(x11::SelectionOwner::Which::Clipboard, offer);
      return;
    }
    needFlush_ = true;
    if (const std::string* text = offer.Find("UTF8_STRING")) SDL_SetClipboardText(text->c_str());
  }
  std::optional<std::vector<std::string>> ClipboardTargets() override {
    if (!selection_) {
      if (!SDL_HasClipboardText()) return std::nullopt;
      return std::vector<std::string>{"UTF8_STRING"};
    }
    selection_->Serve();
    if (selection_->OwnsClipboard()) return std::nullopt;
    return selection_->Targets(x11::SelectionOwner::Which::Clipboard, 0, kReadTimeoutMs);
  }
  std::optional<std::string> ReadClipboard(const std::string& target) override {
    if (selection_) return selection_->Read(x11::SelectionOwner::Which::Clipboard, target, 0, kReadTimeoutMs);
    if (target != "UTF8_STRING") return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text) return std::nullopt;
    std::string s = text;
    SDL_free(text);
    return s;
  }
  bool ClipboardOwnerSilent() override {
    return selection_ && selection_->Silent(x11::SelectionOwner::Which::Clipboard);
  }

  DWORD DragOutOver(POINT pt, DWORD keys, DWORD allowed, const std::function<TransferData()>& offer) override {
    return dnd_ ? dnd_->Over(pt, keys, allowed, offer) : 0;
  }
  void DragOutLeave() override {
    if (dnd_) dnd_->Leave();
  }
  void DragOutDrop() override {
    if (dnd_) dnd_->Drop();
  }
  std::optional<DWORD> DragOutResult() override { return dnd_ ? dnd_->Result() : DWORD{0}; }
  void DragOutEnd() override {
    if (dnd_) dnd_->End();
  }

 private:
  // The pointer's place and left button during a drag, from the display itself: a move or the
  // release goes to the window system. True when something changed.
  bool FollowDragPointer() {
    int gx = 0, gy = 0;
    bool down = false;
    if (!selection_ || !selection_->QueryPointer(gx, gy, down)) return false;
    // SDL lets its capture go when the keyboard moves; the release must still come to SDL, or it
    // takes the next press for the button still held.
    if (down && pressed_) grabbed_ = x11::GrabPointer(pressed_) || grabbed_;
    // Told whenever the window system's place differs, not only when the pointer moved: the drag
    // may have begun with the pointer already far from the move that began it.
    const POINT p(gx, gy);
    bool changed = false;
    POINT known;
    GetCursorPos(&known);
    if (!(p == known)) {
      MouseMove(p);
      changed = true;
    }
    if (dragDown_ && !down) {
      MouseButtonEvent(MouseButton::Left, false, p);
      swallowRelease_ = true;  // SDL may still bring the same release
      changed = true;
    }
    dragDown_ = down;
    return changed;
  }

  SDL_Window* Find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second;
  }

  void WatchFrameOf(HWND hwnd, SDL_Window* win) {
    std::array<int, 4> geometry{};
    if (const unsigned long frame = x11::WatchFrame(win, &geometry)) frames_[frame] = Frame{hwnd, geometry};
  }

  // A frame moved by the window manager: the window inside hears of it as it goes.
  static bool ApplyLocks(const std::optional<x11::LockState>& Locks) {
    if (!Locks) return false;
    SetLockKey(VK_CAPITAL, Locks->caps);
    SetLockKey(VK_NUMLOCK, Locks->num);
    SetLockKey(VK_SCROLL, Locks->scroll);
    return true;
  }

  void SystemEvent(const void* msg) {
    if (ApplyLocks(x11::LocksOf(msg))) return;
    std::array<int, 4> geometry{};
    if (const unsigned long frame = x11::MovedFrame(msg, &geometry)) {
      auto it = frames_.find(frame);
      if (it == frames_.end()) return;
      // The window manager raising a frame (the window activated) tells its place again: only a
      // frame that moved or changed size sends us to the server for the window's place.
      if (it->second.geometry == geometry) return;
      it->second.geometry = geometry;
      int x = 0, y = 0;
      if (SDL_Window* win = Find(it->second.hwnd); win && x11::ScreenPosition(win, &x, &y)) NativeMoved(it->second.hwnd, POINT(x, y));
    } else if (const unsigned long window = x11::ReparentedWindow(msg)) {
      for (auto& [hwnd, win] : windows_)
        if (x11::XidOf(win) == window) {
          WatchFrameOf(hwnd, win);
          break;
        }
    }
  }

  HWND ById(Uint32 id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  POINT ScreenPoint(Uint32 windowId, int x, int y) {
    HWND hwnd = ById(windowId);
    SDL_Window* win = Find(hwnd);
    if (!win) {
      int gx = 0, gy = 0;
      SDL_GetGlobalMouseState(&gx, &gy);
      return POINT(gx, gy);
    }
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(win, &wx, &wy);
    return POINT(wx + x, wy + y);
  }

  // SDL asks on presses (and, to show sizing cursors, on moves) what the point does.
  static SDL_HitTestResult HitTest(SDL_Window* win, const SDL_Point* area, void* data) {
    auto* self = static_cast<SdlBackend*>(data);
    HWND hwnd = self->ById(SDL_GetWindowID(win));
    if (!hwnd) return SDL_HITTEST_NORMAL;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(win, &wx, &wy);
    switch (ResolveNativeHitTest(hwnd, POINT(wx + area->x, wy + area->y))) {
      case HTCAPTION: return SDL_HITTEST_DRAGGABLE;
      case HTLEFT: return SDL_HITTEST_RESIZE_LEFT;
      case HTRIGHT: return SDL_HITTEST_RESIZE_RIGHT;
      case HTTOP: return SDL_HITTEST_RESIZE_TOP;
      case HTTOPLEFT: return SDL_HITTEST_RESIZE_TOPLEFT;
      case HTTOPRIGHT: return SDL_HITTEST_RESIZE_TOPRIGHT;
      case HTBOTTOM: return SDL_HITTEST_RESIZE_BOTTOM;
      case HTBOTTOMLEFT: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
      case HTBOTTOMRIGHT: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
      default: return SDL_HITTEST_NORMAL;
    }
  }

  static MouseButton ButtonOf(Uint8 b) {
    return b == SDL_BUTTON_RIGHT ? MouseButton::Right : b == SDL_BUTTON_MIDDLE ? MouseButton::Middle : MouseButton::Left;
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
        // A drag follows the display's pointer: SDL's moves come late, and held inside the window
        // once SDL has let its capture go.
        if (Dragging()) break;
        MouseMove(ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.type == SDL_MOUSEBUTTONDOWN) pressed_ = SDL_GetWindowFromID(e.button.windowID);
        if (e.button.button == SDL_BUTTON_LEFT && (swallowRelease_ || e.type == SDL_MOUSEBUTTONDOWN)) {
          const bool swallow = swallowRelease_ && e.type == SDL_MOUSEBUTTONUP;
          swallowRelease_ = false;
          if (swallow) break;
        }
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE)
          MouseButtonEvent(ButtonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                           ScreenPoint(e.button.windowID, e.button.x, e.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        POINT p;
        GetCursorPos(&p);
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy) MouseWheel(dy * WHEEL_DELTA, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        keys_.Handle(e);
        break;
      case SDL_SYSWMEVENT:
        SystemEvent(e.syswm.msg);
        break;
      case SDL_WINDOWEVENT: {
        HWND hwnd = ById(e.window.windowID);
        if (!hwnd) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: CloseRequest(hwnd); break;
          case SDL_WINDOWEVENT_MOVED: NativeMoved(hwnd, POINT(e.window.data1, e.window.data2)); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: NativeResized(hwnd, e.window.data1, e.window.data2); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Locks changed while another program had the keyboard count: the keyboard extension
            // told each change as it came, whoever had the keyboard, so only SDL's copy is read.
            if (!locksWatched_) keys_.RefreshLocks();
            NativeActivated(hwnd, true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: NativeActivated(hwnd, false); break;
          case SDL_WINDOWEVENT_EXPOSED: NativeExposed(hwnd); break;
          case SDL_WINDOWEVENT_MINIMIZED: DesktopMinimized(hwnd, true); break;
          case SDL_WINDOWEVENT_MAXIMIZED: NativeMaximized(hwnd, true); break;
          case SDL_WINDOWEVENT_RESTORED:
            NativeMinimized(hwnd, false);
            if (!(SDL_GetWindowFlags(Find(hwnd)) & SDL_WINDOW_MAXIMIZED)) NativeMaximized(hwnd, false);
            break;
          case SDL_WINDOWEVENT_HIT_TEST: {
            int gx = 0, gy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            NativeDragPressed(hwnd, POINT(gx, gy));
            break;
          }
          case SDL_WINDOWEVENT_LEAVE:
            if (!GetCapture()) MouseLeftScreen();
            break;
          default: break;
        }
        break;
      }
      default: break;
    }
  }

  std::map<HWND, SDL_Window*> windows_;
  std::map<Uint32, HWND> byId_;
  // Scratch lists of Present and Pump, kept so that an idle program's frames allocate nothing.
  std::vector<std::array<int, 4>> boxes_;
  std::vector<pollfd> pollSet_;
  // The window manager's frames around our windows, with their place and size as last told.
  struct Frame {
    HWND hwnd = nullptr;
    std::array<int, 4> geometry{};  // as the server gave it when we began to watch, then as told
  };
  std::map<unsigned long, Frame> frames_;
  std::map<SDL_SystemCursor, SDL_Cursor*> cursors_;
  SdlKeyTranslator keys_;
  std::map<int, SDL_Cursor*> drawnCursors_;
  SDL_Window* helper_ = nullptr;  // hidden, never shown: it tells the X connection
  void* x11_ = nullptr;           // the X connection (Display*) SDL uses
  std::unique_ptr<x11::SelectionOwner> selection_;  // our clipboard for other programs
  std::unique_ptr<x11::DndBridge> dnd_;             // drag and drop with other programs
  bool needFlush_ = true;  // something was asked of the display since the last flush
  bool locksWatched_ = false;  // the keyboard extension tells every change of the locks
  bool dragDown_ = false;        // whether a drag last saw the left button down
  bool swallowRelease_ = false;  // the drag reported the left button's release before SDL did
  SDL_Window* pressed_ = nullptr;  // the window of the last press
  bool grabbed_ = false;           // a drag took the pointer for it
};

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace winsys

#include "platform/winsys/sdl/X11Wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

namespace winsys::x11 {
void* DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) return wm.info.x11.display;
  return nullptr;
}
unsigned long XidOf(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) return wm.info.x11.window;
  return 0;
}
void Flush(void* display) { XFlush(static_cast<Display*>(display)); }

namespace {
// What a window's pixels go through: its visual, asked once (a round trip), a graphics context, and
// the image that describes the surface's pixels (kept while the surface keeps its size).
struct PixelTarget {
  Display* display = nullptr;
  unsigned long xid = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  bool usable = false;
  XImage* image = nullptr;
};
std::vector<std::pair<SDL_Window*, PixelTarget>>& PixelTargets() {
  static std::vector<std::pair<SDL_Window*, PixelTarget>> targets;
  return targets;
}
void DropImage(PixelTarget& t) {
  if (!t.image) return;
  t.image->data = nullptr;  // the pixels are the caller's
  XDestroyImage(t.image);
  t.image = nullptr;
}
}  // namespace

bool PutPixels(SDL_Window* window, const unsigned char* pixels, int stride, int width, int height,
               const std::vector<std::array<int, 4>>& rects) {
  if (!window || !pixels || width <= 0 || height <= 0) return false;
  auto& targets = PixelTargets();
  auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == window; });
  if (it == targets.end()) {
    // The display and the X window once: SDL keeps one X window for an SDL window's life here, and
    // asking SDL for them costs two locked look-ups a frame.
    PixelTarget t;
    t.display = static_cast<Display*>(DisplayOf(window));
    t.xid = XidOf(window);
    XWindowAttributes a;
    if (t.display && t.xid && XGetWindowAttributes(t.display, t.xid, &a) && a.visual) {
      t.visual = a.visual;
      t.depth = a.depth;
      // Cairo's RGB24: a 32-bit word 0x00RRGGBB a pixel, as a visual of depth 24 or 32 with these
      // masks takes it (SDL picks a direct-colour one where there is one; it puts the same words).
      t.usable = (a.visual->c_class == TrueColor || a.visual->c_class == DirectColor) && (a.depth == 24 || a.depth == 32) &&
                 a.visual->red_mask == 0xFF0000 &&
                 a.visual->green_mask == 0x00FF00 && a.visual->blue_mask == 0x0000FF;
      if (t.usable) {
        XGCValues v;
        v.graphics_exposures = False;
        t.gc = XCreateGC(t.display, t.xid, GCGraphicsExposures, &v);
        t.usable = t.gc != nullptr;
      }
    }
    targets.emplace_back(window, t);
    it = std::prev(targets.end());
  }
  PixelTarget& t = it->second;
  if (!t.usable) return false;
  if (t.image && (t.image->width != width || t.image->height != height || t.image->bytes_per_line != stride)) DropImage(t);
  if (!t.image) {
    t.image = XCreateImage(t.display, t.visual, static_cast<unsigned>(t.depth), ZPixmap, 0,
                           reinterpret_cast<char*>(const_cast<unsigned char*>(pixels)), static_cast<unsigned>(width),
                           static_cast<unsigned>(height), 32, stride);
    if (!t.image) return false;
  }
  t.image->data = reinterpret_cast<char*>(const_cast<unsigned char*>(pixels));
  for (const auto& r : rects)
    XPutImage(t.display, t.xid, t.gc, t.image, r[0], r[1], r[0], r[1], static_cast<unsigned>(r[2]), static_cast<unsigned>(r[3]));
  return true;
}

void ForgetPixels(SDL_Window* window) {
  auto& targets = PixelTargets();
  auto it = std::find_if(targets.begin(), targets.end(), [&](const auto& t) { return t.first == window; });
  if (it == targets.end()) return;
  DropImage(it->second);
  if (it->second.gc) XFreeGC(it->second.display, it->second.gc);
  targets.erase(it);
}
bool EventsQueued(void* display) { return XEventsQueued(static_cast<Display*>(display), QueuedAlready) > 0; }
int ConnectionFd(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }

namespace {
int LostConnection(Display*) {
  const std::string line = std::string(program_invocation_short_name) + ": the connection to the X display was lost\n";
  [[maybe_unused]] ssize_t n = ::write(2, line.data(), line.size());
  ::_exit(1);
}
Display*& QuietDisplay() {
  static Display* quiet = nullptr;
  return quiet;
}
int FailedRequest(Display* display, XErrorEvent* e) {
  if (display == QuietDisplay()) return 0;
  char text[160] = "";
  XGetErrorText(display, e->error_code, text, sizeof text);
  const std::string line = std::string(program_invocation_short_name) + ": X request " +
                           std::to_string(e->request_code) + "." + std::to_string(e->minor_code) + " failed (" + text +
                           ") and was ignored\n";
  [[maybe_unused]] ssize_t n = ::write(2, line.data(), line.size());
  return 0;
}
}  // namespace

void EndOnLostConnection() { XSetIOErrorHandler(LostConnection); }
void OutliveFailedRequests() { XSetErrorHandler(FailedRequest); }
void QuietFailuresOn(void* display) { QuietDisplay() = static_cast<Display*>(display); }
void SetFrameButtons(SDL_Window* window, bool close, bool minimize, bool maximize) {
  if (close && minimize && maximize) return;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  Display* d = wm.info.x11.display;
  Atom hints = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  // Flags: functions and decorations given. Both list the allowed ones one by one (the "all but
  // these" form is not read alike by every manager); managers that draw buttons from the
  // decorations rather than the functions leave out the same ones.
  constexpr long kFunctions = 1, kDecorations = 2, kResize = 0x02, kMove = 0x04, kMinimize = 0x08,
                 kMaximize = 0x10, kClose = 0x20;
  constexpr long kBorder = 0x02, kResizeHandle = 0x04, kTitle = 0x08, kMenu = 0x10, kMinimizeButton = 0x20,
                 kMaximizeButton = 0x40;
  const long allowed = kResize | kMove | (close ? kClose : 0) | (minimize ? kMinimize : 0) | (maximize ? kMaximize : 0);
  const long decorations = kBorder | kResizeHandle | kTitle | kMenu | (minimize ? kMinimizeButton : 0) |
                           (maximize ? kMaximizeButton : 0);
  long value[5] = {kFunctions | kDecorations, allowed, decorations, 0, 0};
  XChangeProperty(d, wm.info.x11.window, hints, hints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(value), 5);
}
namespace {
bool X11Of(SDL_Window* window, SDL_SysWMinfo& wm) {
  SDL_VERSION(&wm.version);
  return window && SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11;
}
}  // namespace

void SetWmName(SDL_Window* window, const std::string& utf8) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return;
  Display* d = wm.info.x11.display;
  // STRING is Latin-1: the UTF-8 bytes SDL leaves there read as mojibake to every tool that takes
  // the type at its word.
  const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const Atom type = ascii ? XA_STRING : XInternAtom(d, "UTF8_STRING", False);
  for (Atom name : {XA_WM_NAME, XA_WM_ICON_NAME})
    XChangeProperty(d, wm.info.x11.window, name, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

void MarkAsDialog(SDL_Window* window) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return;
  Display* d = wm.info.x11.display;
  Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(d, wm.info.x11.window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
}

void SkipKeymapEvents(SDL_Window* window) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return;
  XWindowAttributes a;
  if (!XGetWindowAttributes(wm.info.x11.display, wm.info.x11.window, &a) || !(a.your_event_mask & KeymapStateMask)) return;
  XSelectInput(wm.info.x11.display, wm.info.x11.window, a.your_event_mask & ~KeymapStateMask);
}

void RefuseFocus(SDL_Window* window) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return;
  Display* d = wm.info.x11.display;
  const Window w = wm.info.x11.window;
  XWMHints* hints = XGetWMHints(d, w);
  if (!hints) hints = XAllocWMHints();
  if (hints) {
    hints->flags |= InputHint;
    hints->input = False;
    XSetWMHints(d, w, hints);
    XFree(hints);
  }
  Atom* protocols = nullptr;
  int count = 0;
  if (XGetWMProtocols(d, w, &protocols, &count) && protocols) {
    const Atom takeFocus = XInternAtom(d, "WM_TAKE_FOCUS", False);
    std::vector<Atom> kept;
    for (int i = 0; i < count; ++i)
      if (protocols[i] != takeFocus) kept.push_back(protocols[i]);
    XSetWMProtocols(d, w, kept.data(), static_cast<int>(kept.size()));
    XFree(protocols);
  }
}

void WaitUntilReleased(SDL_Window* window, int timeoutMs) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return;
  Display* d = wm.info.x11.display;
  const Window w = wm.info.x11.window;
  const Atom state = XInternAtom(d, "WM_STATE", False);
  auto released = [&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool managed = XGetWindowProperty(d, w, state, 0, 2, False, AnyPropertyType, &type, &format, &count, &after,
                                            &data) == Success &&
                         data && count > 0 && reinterpret_cast<long*>(data)[0] != WithdrawnState;
    if (data) XFree(data);
    if (managed) return false;
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return true;
    if (children) XFree(children);
    return parent == root;
  };
  for (int waited = 0; !released() && waited < timeoutMs; waited += 2) ::usleep(2000);
}

bool MapUntilShown(SDL_Window* window, int attemptMs, int attempts) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return false;
  Display* d = wm.info.x11.display;
  const Window w = wm.info.x11.window;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    XMapRaised(d, w);
    XFlush(d);
    for (int waited = 0; waited < attemptMs; waited += 2) {
      XWindowAttributes wa;
      if (XGetWindowAttributes(d, w, &wa) && wa.map_state != IsUnmapped) return true;
      ::usleep(2000);
    }
  }
  return false;
}

bool GrabPointer(SDL_Window* window) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return false;
  const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  return XGrabPointer(wm.info.x11.display, wm.info.x11.window, False, mask, GrabModeAsync, GrabModeAsync, None, None,
                      CurrentTime) == GrabSuccess;
}

void UngrabPointer(void* display) {
  XUngrabPointer(static_cast<Display*>(display), CurrentTime);
  XFlush(static_cast<Display*>(display));
}

void SetTransientFor(SDL_Window* window, SDL_Window* parent) {
  SDL_SysWMinfo wm, pm;
  if (!X11Of(window, wm)) return;
  if (X11Of(parent, pm))
    XSetTransientForHint(wm.info.x11.display, wm.info.x11.window, pm.info.x11.window);
  else
    XDeleteProperty(wm.info.x11.display, wm.info.x11.window, XA_WM_TRANSIENT_FOR);
}

void SetShape(SDL_Window* window, const std::vector<std::array<int, 4>>* rects) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  Display* d = wm.info.x11.display;
  int event = 0, error = 0;
  if (!XShapeQueryExtension(d, &event, &error)) return;
  if (!rects) {
    XShapeCombineMask(d, wm.info.x11.window, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> xr;
  for (const auto& r : *rects)
    xr.push_back(XRectangle{static_cast<short>(r[0]), static_cast<short>(r[1]), static_cast<unsigned short>(r[2]),
                            static_cast<unsigned short>(r[3])});
  XShapeCombineRectangles(d, wm.info.x11.window, ShapeBounding, 0, 0, xr.data(), static_cast<int>(xr.size()), ShapeSet,
                          Unsorted);
}

unsigned long WatchFrame(SDL_Window* window, std::array<int, 4>* geometry) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return 0;
  Display* d = wm.info.x11.display;
  Window w = wm.info.x11.window, frame = 0;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    frame = w = parent;
  }
  if (!frame) return 0;
  XSelectInput(d, frame, StructureNotifyMask);
  Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(d, frame, &root, &x, &y, &width, &height, &border, &depth)) return 0;
  *geometry = {x, y, static_cast<int>(width), static_cast<int>(height)};
  return frame;
}

unsigned long MovedFrame(const void* sysWmMsg, std::array<int, 4>* geometry) {
  const auto* m = static_cast<const SDL_SysWMmsg*>(sysWmMsg);
  if (!m || m->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& e = m->msg.x11.event;
  if (e.type != ConfigureNotify || e.xconfigure.event != e.xconfigure.window) return 0;
  *geometry = {e.xconfigure.x, e.xconfigure.y, e.xconfigure.width, e.xconfigure.height};
  return e.xconfigure.window;
}

unsigned long ReparentedWindow(const void* sysWmMsg) {
  const auto* m = static_cast<const SDL_SysWMmsg*>(sysWmMsg);
  if (!m || m->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& e = m->msg.x11.event;
  return e.type == ReparentNotify ? e.xreparent.window : 0;
}

bool ScreenPosition(SDL_Window* window, int* x, int* y) {
  SDL_SysWMinfo wm;
  if (!X11Of(window, wm)) return false;
  Display* d = wm.info.x11.display;
  Window child = 0;
  return XTranslateCoordinates(d, wm.info.x11.window, DefaultRootWindow(d), 0, 0, x, y, &child);
}
}  // namespace winsys::x11

/*
 * Looks at an X display from outside the program under test: copies the root window's pixels into
 * a cairo surface, lists windows with their titles, asks for the keyboard focus and waits for a
 * window to be unmapped. The functions each open their own connection and close it before
 * returning, so they share no state; the watch keeps its connection open for its lifetime, because
 * events arrive only on the connection that selected them. The error handler set here is
 * process-wide in Xlib and stays in place after the call.
 */
#include "XScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

cairo_surface_t* CaptureXScreen(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return nullptr;
  cairo_surface_t* surface = nullptr;
  Window root = DefaultRootWindow(d);
  XWindowAttributes wa;
  XGetWindowAttributes(d, root, &wa);
  XImage* image = XGetImage(d, root, 0, 0, wa.width, wa.height, AllPlanes, ZPixmap);
  if (image) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, wa.width, wa.height);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < wa.height; ++y)
      for (int x = 0; x < wa.width; ++x) {
        // XGetPixel hides the server's byte order and bits per pixel. The row is found by stride
        // in bytes, then indexed in 32-bit pixels; RGB24 leaves the top byte unused, so it is
        // masked off.
        const unsigned long p = XGetPixel(image, x, y);
        reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = static_cast<std::uint32_t>(p & 0xFFFFFF);
      }
    // Cairo must be told that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return surface;
}

std::vector<std::pair<unsigned long, std::string>> XWindowTitles(const std::string& display, const std::string& className) {
  std::vector<std::pair<unsigned long, std::string>> found;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return found;
  // A window may go between listing and reading it: its errors are not the test's end.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Atom clients = XInternAtom(d, "_NET_CLIENT_LIST_STACKING", False);
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* list = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), clients, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                         &list) == Success &&
      list) {
    for (unsigned long i = 0; i < count; ++i) {
      // Xlib hands out format 32 properties as an array of long, eight bytes each on 64-bit Linux,
      // hence the cast to unsigned long and not to a 32-bit type.
      const Window w = reinterpret_cast<unsigned long*>(list)[i];
      XWindowAttributes wa;
      if (!XGetWindowAttributes(d, w, &wa) || wa.map_state != IsViewable) continue;
      XClassHint hint{};
      // With an empty className the hint is never fetched, so its pointers stay null and a window
      // without a class is still listed.
      if (!className.empty() && !XGetClassHint(d, w, &hint)) continue;
      const bool ours = className.empty() || (hint.res_class && std::string(hint.res_class).find(className) != std::string::npos) ||
                        (hint.res_name && std::string(hint.res_name).find(className) != std::string::npos);
      if (hint.res_class) XFree(hint.res_class);
      if (hint.res_name) XFree(hint.res_name);
      if (!ours) continue;
      unsigned char* text = nullptr;
      unsigned long length = 0;
      std::string title;
      // The length limit counts 32-bit units: 1024 allows titles of up to 4096 bytes.
      if (XGetWindowProperty(d, w, name, 0, 1024, False, utf8, &type, &format, &length, &after, &text) == Success && text)
        title.assign(reinterpret_cast<char*>(text), length);
      if (text) XFree(text);
      found.emplace_back(w, title);
    }
    XFree(list);
  }
  XCloseDisplay(d);
  return found;
}

std::vector<XTopWindow> XTopWindows(const std::string& display) {
  std::vector<XTopWindow> found;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return found;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Atom name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) && children) {
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes wa;
      if (!XGetWindowAttributes(d, children[i], &wa) || wa.map_state != IsViewable) continue;
      Atom type;
      int format;
      unsigned long length = 0, after = 0;
      unsigned char* text = nullptr;
      std::string title;
      if (XGetWindowProperty(d, children[i], name, 0, 1024, False, utf8, &type, &format, &length, &after, &text) ==
              Success &&
          text)
        title.assign(reinterpret_cast<char*>(text), length);
      if (text) XFree(text);
      // Attributes give a position relative to the parent; the parent here is the root, so x and y
      // are screen coordinates.
      found.push_back({children[i], title, wa.x, wa.y, wa.width, wa.height});
    }
    XFree(children);
  }
  XCloseDisplay(d);
  return found;
}

XUnmapWatch::XUnmapWatch(const std::string& display, unsigned long window) : window_(window) {
  Display* d = XOpenDisplay(display.c_str());
  display_ = d;
  if (!d) return;
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSelectInput(d, window, StructureNotifyMask);
  // Waits until the server has handled the selection, so an unmap caused through another
  // connection after the constructor returns is not missed.
  XSync(d, False);
}

XUnmapWatch::~XUnmapWatch() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

// The result is latched: once true, later calls return true at once. With ms 0 the events already
// there are still handled once before giving up.
bool XUnmapWatch::Wait(int ms) {
  auto* d = static_cast<Display*>(display_);
  if (!d) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!unmapped_) {
    // Emptied before polling: events Xlib has already read into its queue would not make the
    // socket readable.
    while (!unmapped_ && XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if ((e.type == UnmapNotify && e.xunmap.window == window_) || (e.type == DestroyNotify && e.xdestroywindow.window == window_))
        unmapped_ = true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (unmapped_ || left <= 0) break;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
  return unmapped_;
}

unsigned long XFocusWindow(const std::string& display) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  XCloseDisplay(d);
  // None is already 0; PointerRoot (1) means the focus follows the pointer, so no particular
  // window is reported.
  return focus == PointerRoot ? 0 : focus;
}

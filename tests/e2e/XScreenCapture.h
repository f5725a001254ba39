#pragma once
// The whole X screen as a picture, for tests that cannot include the X headers beside the
// console's (their names clash).
#include <cairo.h>

#include <string>

// An RGB24 picture of the root window of display, or null when it cannot be read. The caller
// destroys it.
cairo_surface_t* CaptureXScreen(const std::string& display);

#include <utility>
#include <vector>

// The viewable client windows of display (as the window manager lists them) whose class holds
// className (any class for an empty one): their ids and UTF-8 titles, bottom first. Read in one go, without starting a program.
std::vector<std::pair<unsigned long, std::string>> XWindowTitles(const std::string& display, const std::string& className);

// A viewable top-level window of display the window manager may not list (a hint or a menu sets no
// frame round itself): its id, UTF-8 title and place on the screen.
struct XTopWindow {
  unsigned long id;
  std::string title;
  int x, y, width, height;
};
// Every viewable child of the root window, bottom first, those without a title too.
std::vector<XTopWindow> XTopWindows(const std::string& display);

// The window that has the keyboard of display (0: none).
unsigned long XFocusWindow(const std::string& display);

// Watches one window of display from its construction on, for the moment it is unmapped (hidden or
// destroyed): a dialog that is answered goes even when it comes back at once with another message.
class XUnmapWatch {
 public:
  XUnmapWatch(const std::string& display, unsigned long window);
  ~XUnmapWatch();
  XUnmapWatch(const XUnmapWatch&) = delete;
  XUnmapWatch& operator=(const XUnmapWatch&) = delete;
  // True once the window was unmapped since the watch began, waiting up to ms milliseconds.
  bool Wait(int ms);

 private:
  void* display_ = nullptr;
  unsigned long window_;
  bool unmapped_ = false;
};

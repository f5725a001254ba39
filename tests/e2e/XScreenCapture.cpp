#include "XScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
        const unsigned long p = XGetPixel(image, x, y);
        reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = static_cast<std::uint32_t>(p & 0xFFFFFF);
      }
    cairo_surface_mark_dirty(surface);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return surface;
}

#pragma once
// Pictures composed from what windows show: a screen rectangle of a top-level window copied into a
// picture being assembled (one cell of a showcase grid).
#include <cairo.h>

#include "platform/winsys/WinSysControl.h"

// Copies the screen rectangle Screen, as the top-level window Top shows it, to (X, Y) of the picture.
inline void CopyScreenRect(cairo_t* Picture, HWND Top, RECT Screen, int X, int Y) {
  winsys::Flush();
  RECT tr;
  GetWindowRect(Top, &tr);
  cairo_surface_t* s = winsys::WindowSurface(Top);
  cairo_save(Picture);
  cairo_rectangle(Picture, X, Y, Screen.right - Screen.left, Screen.bottom - Screen.top);
  cairo_clip(Picture);
  cairo_set_source_surface(Picture, s, X - (Screen.left - tr.left), Y - (Screen.top - tr.top));
  cairo_paint(Picture);
  cairo_restore(Picture);
}

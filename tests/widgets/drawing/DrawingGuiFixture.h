#pragma once
// The headless window system for the drawing suites' controls and pictures, with pixel probes in a
// control's own coordinates.
#include "tests/platform/forms/MenusTestKit.h"

class DrawingGuiTest : public GuiTest {
 protected:
  // The colour shown at (x, y) of the control, read from its form's window surface.
  static TColor Probe(TControl* c, int x, int y) {
    winsys::Flush();
    TCustomForm* form = GetParentForm(c);
    TPoint s = c->ClientToScreen(TPoint(x, y));
    RECT wr;
    GetWindowRect(form->Handle(), &wr);
    cairo_surface_t* surface = winsys::WindowSurface(form->Handle());
    cairo_surface_flush(surface);
    const auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    const std::uint32_t p = d[(s.y - wr.top) * (cairo_image_surface_get_stride(surface) / 4) + (s.x - wr.left)];
    return TColor(((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16));
  }
};

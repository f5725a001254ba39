#pragma once
// The whole X screen as a picture, for tests that cannot include the X headers beside the
// console's (their names clash).
#include <cairo.h>

#include <string>

// An RGB24 picture of the root window of display, or null when it cannot be read. The caller
// destroys it.
cairo_surface_t* CaptureXScreen(const std::string& display);

#pragma once
// The SDL2 backend: one SDL window per top-level window, on X11.
#include <memory>

#include "platform/winsys/Backend.h"

namespace winsys {

// Throws when SDL cannot open the display.
std::unique_ptr<Backend> CreateSdlBackend();

// Virtual key of an SDL scancode (layout-independent position of the key), and whether the key is in
// the extended set; 0 for keys without one.
int SdlScancodeToVk(int scancode, bool* extended);

}  // namespace winsys

#pragma once
// The SDL2 backend: one SDL window per top-level window, on X11.
#include <memory>

#include "platform/winsys/Backend.h"

namespace winsys {

// Throws when SDL cannot open the display.
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace winsys

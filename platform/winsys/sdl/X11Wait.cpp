#include "platform/winsys/sdl/X11Wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace winsys::x11 {
void* DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) return wm.info.x11.display;
  return nullptr;
}
void Flush(void* display) { XFlush(static_cast<Display*>(display)); }
bool EventsQueued(void* display) { return XEventsQueued(static_cast<Display*>(display), QueuedAlready) > 0; }
int ConnectionFd(void* display) { return ConnectionNumber(static_cast<Display*>(display)); }
}  // namespace winsys::x11

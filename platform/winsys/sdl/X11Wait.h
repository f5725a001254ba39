#pragma once
// The few Xlib calls the sdl backend needs beyond SDL (its wait, the window manager's close
// button), kept apart: Xlib's macros clash with our names.
struct SDL_Window;

namespace winsys::x11 {
// The X connection (Display*) behind an SDL window, or null when it is not on X11.
void* DisplayOf(SDL_Window* window);
void Flush(void* display);
bool EventsQueued(void* display);  // events already read and waiting in Xlib's queue
int ConnectionFd(void* display);
// Asks the window manager for a frame without the buttons that are false (the Motif hints every
// common window manager reads); the window keeps its other decorations.
void SetFrameButtons(SDL_Window* window, bool close, bool minimize, bool maximize);
}  // namespace winsys::x11

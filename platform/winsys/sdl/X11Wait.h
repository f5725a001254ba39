#pragma once
// The few Xlib calls the sdl backend needs beyond SDL (its wait, the window manager's close
// button, window shapes), kept apart: Xlib's macros clash with our names.
#include <array>
#include <string>
#include <vector>

struct SDL_Window;

namespace winsys::x11 {
// The X connection (Display*) behind an SDL window, or null when it is not on X11.
void* DisplayOf(SDL_Window* window);
// The X window (XID) of an SDL window, or 0.
unsigned long XidOf(SDL_Window* window);
void Flush(void* display);
// Puts rectangles (x, y, width, height) of 32-bit XRGB pixels (width x height, stride bytes a row)
// into the window with plain requests that wait for no answer (SDL's own present waits for the
// server to finish, a round trip for every repaint). False, with nothing sent, when the window's
// visual does not take those pixels as they are. ForgetPixels frees what the window used for it.
bool PutPixels(SDL_Window* window, const unsigned char* pixels, int stride, int width, int height,
               const std::vector<std::array<int, 4>>& rects);
void ForgetPixels(SDL_Window* window);
bool EventsQueued(void* display);  // events already read and waiting in Xlib's queue
int ConnectionFd(void* display);
// A lost X connection ends the program at once with one line on standard error: nothing more is
// written to the dead connection (no window is destroyed, no exit handler runs).
void EndOnLostConnection();
// A failed request (a window the window manager has just destroyed, such as the frame of a window
// it stopped managing) is ignored with one line on standard error instead of ending the program:
// Xlib's default handler exits from inside the call, and SDL's windows then cannot be taken down.
void OutliveFailedRequests();
// Requests on this connection may fail without a word (windows of other programs that went away
// while we looked at them).
void QuietFailuresOn(void* display);
// Asks the window manager for a frame without the buttons that are false (the Motif hints every
// common window manager reads); the window keeps its other decorations.
void SetFrameButtons(SDL_Window* window, bool close, bool minimize, bool maximize);
// Sets WM_NAME and WM_ICON_NAME to the title in a type that carries it: STRING when it is ASCII,
// UTF8_STRING otherwise (_NET_WM_NAME is SDL's).
void SetWmName(SDL_Window* window, const std::string& utf8);
// Tells the window manager the window is a dialog (_NET_WM_WINDOW_TYPE_DIALOG); read when it maps.
void MarkAsDialog(SDL_Window* window);
// The window no longer asks for the keyboard's keys after each focus change and pointer entry
// (KeymapNotify): SDL answers every one with four round trips, all of which its handling of the
// focus change itself makes too.
void SkipKeymapEvents(SDL_Window* window);
// Tells the window manager never to give the window the keyboard (a palette clicked leaves it where
// it was): no input in its WM_HINTS and no WM_TAKE_FOCUS among its protocols; read when it maps.
void RefuseFocus(SDL_Window* window);
// Waits (at most timeoutMs) until the window manager has let go of a window just hidden: no
// WM_STATE left and the window back on the root. A window mapped again sooner may be dropped by the
// manager, and SDL then waits for ever for it to be shown; requests on the frame the manager is
// taking away fail.
void WaitUntilReleased(SDL_Window* window, int timeoutMs);
// Maps a hidden window and waits until it is mapped, asking again when the window manager let the
// request go (it does so when the request comes while it is still taking in the window's last
// withdrawal); false when the window never came. SDL waits without end for a window it maps.
bool MapUntilShown(SDL_Window* window, int attemptMs, int attempts);
// Takes the pointer for the window (its events come to it wherever the pointer is), as long as no
// other program holds it; true when taken. Taken again while held, it changes nothing.
bool GrabPointer(SDL_Window* window);
void UngrabPointer(void* display);
// The window the window manager keeps this one above (WM_TRANSIENT_FOR); null: none.
void SetTransientFor(SDL_Window* window, SDL_Window* parent);
// Shows only these rectangles (x, y, width, height in window coordinates) of the window, or all of
// it again for none (the X shape extension).
void SetShape(SDL_Window* window, const std::vector<std::array<int, 4>>* rects);
// The frame the window manager holds the window in (the root's child above it; 0 while the window
// sits on the root), with its moves asked for: a manager moving a window by its frame tells the
// window itself only once the move is over. Its place and size (x, y, width, height) go to geometry.
unsigned long WatchFrame(SDL_Window* window, std::array<int, 4>* geometry);
// What a system event of SDL (an SDL_SysWMmsg) tells of frames: the frame that was configured, with
// its place and size as the event gives them (x, y, width, height; a frame only restacked gives
// the same again), or the window that was put into a frame; 0 for anything else.
unsigned long MovedFrame(const void* sysWmMsg, std::array<int, 4>* geometry);
unsigned long ReparentedWindow(const void* sysWmMsg);
// Where the window's top left corner is on the screen now, asked of the X server.
bool ScreenPosition(SDL_Window* window, int* x, int* y);
}  // namespace winsys::x11

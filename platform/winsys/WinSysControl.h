#pragma once
// Set-up of the window system (backend, clock) and the entry points through which a backend
// delivers input. Tests use the headless backend and the manual clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/winsys/Backend.h"
#include "platform/winsys/WinSys.h"

namespace winsys {

// The backend in use; created on first use: sdl when a display is available, headless otherwise
// (RK4T_BACKEND=headless|sdl overrides).
Backend& CurrentBackend();
// Replaces the backend. Destroys every window first.
void UseBackend(std::unique_ptr<Backend> backend);
// Destroys every window, drops the queue, timers, focus, capture and key state; keeps the backend.
void Reset();
std::unique_ptr<Backend> CreateDefaultBackend();

// Time in milliseconds on the window system's clock: monotonic real time, or the manual clock.
std::int64_t Now();
void UseManualClock(bool manual);
bool ManualClock();
// Manual clock: moves time forward by ms, running every timer that falls due on the way, in order
// of its due time, each with the clock set to that moment, and the messages those timers post.
void AdvanceClock(std::int64_t ms);
// Runs every message waiting now (posted, input, paint, due timers) without waiting.
void ProcessPending();

// A window timer with work only at times (the reader of a line): while ready answers false the
// timer neither fires nor wakes the loop; once it answers true the timer fires at its next due time
// (at once when that has passed). Setting the timer again keeps the check; killing it drops it.
BOOL SetTimerReadyCheck(HWND hwnd, UINT_PTR id, std::function<bool()> ready);
// Descriptors the loop's wait covers besides the display (a serial port): data arriving on one
// wakes a sleeping loop. Data left waiting wakes it once; later waits sleep over it until a look
// finds it drained, so a timer that takes the data at its own pace does not make the loop spin.
void AddWakeDescriptor(int fd);
void RemoveWakeDescriptor(int fd);
// Whether the loop's last look at such a descriptor (its wait, or its look for new input) found
// data or a hang-up there that its owner has not read dry since. Asking costs no system call, so a
// timer's ready check may ask at every tick. On the manual clock the loop never sleeps: it looks now.
bool DescriptorReadable(int fd);
// The owner read the descriptor dry: the next wait watches it again.
void DescriptorDrained(int fd);
// SIGTERM and SIGINT become one call of handler from the message loop (the program's own way to
// end); a further signal has its former effect (by default: the end at once). A null handler gives
// both signals their former dispositions back.
void HandleTerminationSignals(std::function<void()> handler);

// Input from a backend. Points are in screen coordinates; top is the top-level window under them
// when the backend knows it.
enum class MouseButton { Left, Right, Middle };
void MouseMove(POINT screenPt);
void MouseButtonEvent(MouseButton button, bool down, POINT screenPt);
void MouseWheel(int delta, POINT screenPt);
void MouseLeftScreen();
// A key went down or up. vk is the virtual key; extended marks the keys of the extended set.
void KeyEvent(int vk, bool down, bool extended, int scanCode = 0);
// Text typed (UTF-8): becomes WM_CHAR in the 8-bit code page for the focused window.
void TextEvent(const std::string& utf8);
// An input method committing a string to the focused window: WM_IME_COMPOSITION with
// GCS_RESULTSTR, the string kept in the window's input context.
void ImeResultEvent(const std::string& utf8);
void SetLockKey(int vk, bool on);
// Another program's drag over our windows. Its offer names the targets it has and fetches one when
// asked (nothing when it cannot).
class DesktopOffer {
 public:
  virtual ~DesktopOffer() = default;
  virtual std::vector<std::string> Targets() const = 0;
  virtual std::optional<std::string> Fetch(const std::string& target) = 0;
};
// The drag is at a screen point with these keys (MK_*) and the effects its source allows: the drop
// target under the point gets DragEnter (after DragLeave to the one before, also when the offer is
// new) or DragOver. The answer is the effect it chose, limited to the allowed ones; none over no target.
// While the pointer rests the target hears DragOver again every 50 ms; a drag that has said nothing
// for half a second while no mouse button is held is over (its program died or stopped): the
// target gets DragLeave.
DWORD DesktopDragOver(const std::shared_ptr<DesktopOffer>& offer, POINT screenPt, DWORD keys, DWORD allowed);
// The drag left our windows or was given up: the target gets DragLeave.
void DesktopDragLeave();
// The drop of that offer: the target gets Drop when its last answer was an effect (else DragLeave);
// a drop that comes after its drag was taken for over finds the target again first. The effect it
// performed, limited to the allowed ones.
DWORD DesktopDragDrop(const std::shared_ptr<DesktopOffer>& offer, POINT screenPt, DWORD keys, DWORD allowed);
// Files (names in UTF-8) or, without names, text dropped at once at a screen point by a drag that
// allows copy and move: drag enter, one drag over and the drop.
void DesktopDrop(POINT screenPt, const std::vector<std::string>& filesUtf8, const std::string& textUtf8);
// The program under a drag of ours answered (Backend::DragOutOver): the drag looks again.
void DragOutAnswered();
// The character (8-bit code page) a key gives in the current layout, for Alt mnemonics.
void SetLayoutChar(int vk, BYTE ch);
// The desktop asks to close a window (its frame's close button, the window manager's Alt+F4): the
// window gets SC_CLOSE, unless it is disabled.
void CloseRequest(HWND top);
void NativeMoved(HWND top, POINT screenPos);
// The desktop's pointer and left button (Backend::DesktopPointer); false when the backend cannot tell.
bool DesktopPointer(POINT* screenPt, bool* leftDown);
void NativeResized(HWND top, int width, int height);
void NativeActivated(HWND top, bool active);
void NativeExposed(HWND top);
void NativeMinimized(HWND top, bool minimized);
// The window manager minimised or restored a window. One without a minimise button (a dialog) is
// restored at once instead.
void DesktopMinimized(HWND top, bool minimized);
// The window manager maximised or restored a window (its new size follows as NativeResized).
void NativeMaximized(HWND top, bool maximized);

// The window system's own: asks a child window that answered HTCLIENT at a screen point (lParam)
// whether a left press there drags its top-level window (non-zero), as a caption the program draws does.
constexpr UINT WM_DRAGHITTEST = 0x03F0;

// What a left press at a screen point on a top-level window starts, for a backend whose desktop moves
// and sizes windows itself: HTCAPTION (the desktop moves the window), a sizing edge HTLEFT ..
// HTBOTTOMRIGHT (it sizes the window), or HTCLIENT (the press goes to the program). The window under
// the point answers WM_NCHITTEST as it does for a press (HTTRANSPARENT passes the point on); a sizing
// edge answered by a child without a sizing frame sizes its top-level window, as a press there would;
// a child that answers HTCLIENT is asked WM_DRAGHITTEST. A maximised, minimised or disabled window,
// a mouse capture (open menus hold it) and a move already running leave every press to the program. So does
// the second press of a double click on a place that drags: the program gets the double click.
int ResolveNativeHitTest(HWND top, POINT screenPt);
// The desktop took a left press that ResolveNativeHitTest gave it (a move or size began there).
void NativeDragPressed(HWND top, POINT screenPt);

// The surface of a top-level window (CAIRO_FORMAT_RGB24, the window's size) for the backends and tests.
cairo_surface_t* WindowSurface(HWND top);
// Saves what a window shows (the part of its top-level surface it covers) to a PNG file.
void SaveWindowPng(HWND hwnd, const std::string& path);
// Paints every pending update and presents the changed rectangles.
void Flush();

// The shape a program's own cursor resource (LoadCursor with an instance and a number) shows;
// resources nobody registered show the arrow.
void RegisterCursorResource(int id, CursorShape shape);
// Gives a cursor resource its own picture, which the cursor then shows instead of a shape.
void RegisterCursorImage(int id, CursorImage image);

// Keyboard to text, as the key-to-character step of TranslateMessage does it.
int VkToChar(int vk, bool shift, bool caps);

// The MDI client window among a frame window's descendants, none without one.
HWND FindMDIClient(HWND frame);
// The title the desktop shows for a top-level window: its text, with " - [Child]" while an MDI
// child of it is active and maximised.
std::string MDIFrameTitleUtf8(HWND top);

}  // namespace winsys

#pragma once
// Set-up of the window system (backend, clock) and the entry points through which a backend
// delivers input. Tests use the headless backend and the manual clock.
#include <cstdint>
#include <memory>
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
// Another program dropped files (names in UTF-8) or, without names, text at a screen point: the drop
// target under it gets drag enter, one drag over and the drop, with the effect copy.
void DesktopDrop(POINT screenPt, const std::vector<std::string>& filesUtf8, const std::string& textUtf8);
// The character (8-bit code page) a key gives in the current layout, for Alt mnemonics.
void SetLayoutChar(int vk, BYTE ch);
void CloseRequest(HWND top);
void NativeMoved(HWND top, POINT screenPos);
void NativeResized(HWND top, int width, int height);
void NativeActivated(HWND top, bool active);
void NativeExposed(HWND top);
void NativeMinimized(HWND top, bool minimized);
// The window manager maximised or restored a window (its new size follows as NativeResized).
void NativeMaximized(HWND top, bool maximized);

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

}  // namespace winsys

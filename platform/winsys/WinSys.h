#pragma once
// The window system's API: window handles and procedures, messages and the queue, timers, painting,
// input state, focus, capture, cursors, caret, scroll bars, clipboard, metrics and monitors.
// One GUI thread calls all of it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/WinTypes.h"
#include "platform/winsys/Messages.h"
#include "platform/winsys/WinConst.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
  // Input messages: which keyboard state GetKeyState answers with while this one is handled.
  std::uint64_t inputSerial = 0;
};
using TMsg = MSG;

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint;
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
};

// MDI. A window of the built-in class "MDICLIENT" hosts MDI children: windows created with
// WS_EX_MDICHILD as its children. The window system draws a child's frame (caption, system menu
// box, minimise, maximise and close boxes, sizing edges), keeps one child active (caption in the
// active colours, on top, focused; a press anywhere in a child activates it), maximises a child to
// the client's whole client area without its frame (activating another child while one is
// maximised maximises the new one), and minimises one to a title bar 160 pixels wide at the
// client's foot, left to right (the next child that is not minimised becomes active, as when the
// active child closes). The client answers the WM_MDI* messages; WM_MDIREFRESHMENU answers the
// frame menu given with WM_MDISETMENU and lists nothing itself: a frame's main menu keeps the window
// list. The frame's title shows "Frame - [Child]" while the active child is maximised, and its menu
// bar then carries that child's minimise, restore and close boxes. The message loop of the forms
// passes every key through TranslateMDISysAccel for the frame that holds the keyboard.

// Window classes and windows.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
int GetClassName(HWND hwnd, char* buffer, int size);
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow();
BOOL EnumChildWindows(HWND parent, const std::function<BOOL(HWND)>& callback);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
HWND WindowFromPoint(POINT screenPt);
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);  // the window owns the region afterwards
int GetWindowRgn(HWND hwnd, HRGN region);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
int GetWindowText(HWND hwnd, char* buffer, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const char* text);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
BOOL SetProp(HWND hwnd, const char* name, HANDLE data);
HANDLE GetProp(HWND hwnd, const char* name);
HANDLE RemoveProp(HWND hwnd, const char* name);

// Windows that take UTF-16: their class is registered with RegisterClassW (or their procedure set
// with SetWindowLongPtrW). Text and character messages between an 8-bit caller and such a window
// (and between a wide caller and an 8-bit window) are converted on the way; a procedure gets them
// in its window's kind. Procedures of one window share that kind.
struct WNDCLASSW {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  const char16_t* lpszMenuName = nullptr;
  const char16_t* lpszClassName = nullptr;
};
ATOM RegisterClassW(const WNDCLASSW* wc);
BOOL GetClassInfoW(HINSTANCE instance, const char16_t* className, WNDCLASSW* wc);
HWND CreateWindowExW(DWORD exStyle, const char16_t* className, const char16_t* windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL IsWindowUnicode(HWND hwnd);
LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
int GetWindowTextW(HWND hwnd, char16_t* buffer, int size);
int GetWindowTextLengthW(HWND hwnd);
BOOL SetWindowTextW(HWND hwnd, const char16_t* text);

// A character an 8-bit window's code page lacks, as a WM_CHAR to that window carries it: the low
// byte is 0x98, the byte the code page leaves unassigned, which leads a held character in 8-bit
// text (CodePage.h), and the code point stands from bit 16 on. Key handlers see 0x98; an edit puts
// the character in held (typing "ü" never gives "?").
constexpr WPARAM HeldCharParam(char32_t cp) { return (static_cast<WPARAM>(cp) << 16) | 0x98; }
// The character a WM_CHAR of an 8-bit window carries so; 0 for any other.
constexpr char32_t HeldCharOf(WPARAM wParam) {
  return (wParam & 0xFFFF) == 0x98 ? static_cast<char32_t>(wParam >> 16) : 0;
}

// Input-method contexts: the result string a window's input method committed last.
struct HIMC__;
using HIMC = HIMC__*;
constexpr DWORD GCS_RESULTSTR = 0x0800;
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC context);
// The string in bytes; with a buffer, as much of it as Size bytes hold.
LONG ImmGetCompositionStringW(HIMC context, DWORD index, void* buffer, DWORD size);

// Window procedures. Call another window's procedure only through CallWindowProc: a procedure made by
// MakeObjectInstance is a token, not code.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
using ObjectWndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
WNDPROC MakeObjectInstance(ObjectWndProc proc);
void FreeObjectInstance(WNDPROC proc);

// Messages and the queue.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Raised by WaitMessage when nothing could ever wake the loop (manual clock, no timer, no input):
// a fault of the program or test, so message loops let it through instead of displaying it.
RK4T_DECLARE_EXCEPTION(ELoopStalled, EInvalidOperation);
BOOL WaitMessage();
BOOL TranslateMessage(const MSG* msg);
// The keys of an MDI frame, looked at before translation: Ctrl+F6 and Ctrl+Tab activate the next
// child of client, with Shift the previous one; Ctrl+F4 closes the active child (each sent to that
// child as WM_SYSCOMMAND). TRUE when msg was one of them and was acted on.
BOOL TranslateMDISysAccel(HWND client, const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
UINT RegisterWindowMessage(const char* name);
BOOL InSendMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();
DWORD GetCurrentThreadId();

// Message hooks of the GUI thread: WH_GETMESSAGE sees every message GetMessage or PeekMessage
// retrieves (lParam: the MSG, which the hook may change); WH_MSGFILTER sees what a modal loop
// hands to CallMsgFilter. The hook installed last runs first and chains on with CallNextHookEx.
struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
constexpr int WH_MSGFILTER = -1;
constexpr int WH_GETMESSAGE = 3;
constexpr int HC_ACTION = 0;
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL CallMsgFilter(MSG* msg, int code);

// Synthesised input, as if the user had done it (at the cursor position for mouse buttons).
constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, DWORD_PTR extra);
void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD_PTR extra);
// Virtual keys and the keyboard's scan codes (the usual PC keyboard's); 0 for a key without one.
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
UINT MapVirtualKey(UINT Code, UINT MapType);
// The name of a key (lParam as in WM_KEYDOWN: scan code in bits 16..23, extended bit 24): the key
// top's English name, or for a key that types a character that character in the current layout.
int GetKeyNameText(LONG lParam, char* buffer, int size);

// Timers: an interval below 10 ms runs at 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();
std::uint64_t GetTickCount64();
void Sleep(DWORD ms);

// Painting.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// clip is in screen coordinates (as WM_NCPAINT hands it over); 0 and 1 mean none.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* rect, const RECT* clip);
HWND WindowFromDC(HDC dc);

// Keyboard and mouse state, focus, activation, capture.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(BYTE* state);  // 256 bytes
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
UINT GetDoubleClickTime();
BOOL SwapMouseButton(BOOL swap);

// Caret.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
UINT GetCaretBlinkTime();

// Window scroll bars.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// System metrics, settings and monitors.
int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* pvParam, UINT winIni);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
// Every monitor, the primary first, until callback answers FALSE.
BOOL EnumDisplayMonitors(const std::function<BOOL(HMONITOR)>& callback);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
BOOL MessageBeep(UINT type);

// Clipboard. Global memory blocks carry the data as they do on the system this layer stands in for.
HANDLE GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HANDLE mem);
BOOL GlobalUnlock(HANDLE mem);
std::size_t GlobalSize(HANDLE mem);
HANDLE GlobalFree(HANDLE mem);
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// Another program's clipboard is read at the first question after OpenClipboard (a copy that empties
// it never waits for that program). When that program does not answer, the questions of the
// opening (GetClipboardData, IsClipboardFormatAvailable, EnumClipboardFormats) find nothing and set
// the last error to ERROR_TIMEOUT; when they could ask, they set it to ERROR_SUCCESS.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE mem);  // the clipboard owns mem afterwards
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
UINT RegisterClipboardFormat(const char* name);
int GetClipboardFormatName(UINT format, char* buffer, int size);
HWND GetClipboardOwner();  // the window that last emptied it; null while another program's data is on it

// The error of the last call that sets one (only the clipboard's questions do).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_TIMEOUT = 1460;
DWORD GetLastError();
void SetLastError(DWORD error);

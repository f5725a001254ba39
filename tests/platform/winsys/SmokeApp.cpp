// A small program on the sdl backend for the smoke test: one window that reports the first click
// and the text typed until Enter, then quits; with --clipboard it first puts text and HTML on the
// clipboard for other programs to read; with --two-windows it shows "rk4t-smoke-a" and
// "rk4t-smoke-b", which report each key that reaches them ("key a 88"), and quits on Escape; with
// --hide-and-move it hides, moves and shows one window again and again, as a dialog that shows one
// message after another does, and says "survived" at the end.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/sdl/SdlBackend.h"

namespace {

std::string g_text;
bool g_clicked = false;
HWND g_main = nullptr;
HWND g_popup = nullptr;

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HBRUSH b = CreateSolidBrush(RGB(255, 255, 200));
      FillRect(dc, &ps.rcPaint, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      std::printf("popup click %d %d focus-in-main %d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                  GetFocus() == g_main ? 1 : 0);
      std::fflush(stdout);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// A menu-like pop-up beside the main window: it takes clicks, the keyboard stays with the owner.
void ShowPopup() {
  WNDCLASS wc;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = "SmokePopup";
  RegisterClass(&wc);
  POINT p(60, 60);
  ClientToScreen(g_main, &p);
  g_popup = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "SmokePopup", "", WS_POPUP | WS_BORDER, p.x, p.y, 120, 60,
                           g_main, nullptr, nullptr, nullptr);
  ShowWindow(g_popup, SW_SHOWNA);
  std::printf("popup at %d %d\n", static_cast<int>(p.x), static_cast<int>(p.y));
  std::fflush(stdout);
}

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      HBRUSH b = CreateSolidBrush(RGB(200, 220, 255));
      FillRect(dc, &ps.rcPaint, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      if (!g_clicked) {
        g_clicked = true;
        std::printf("click %d %d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        std::fflush(stdout);
        ShowPopup();
      }
      return 0;
    case WM_CHAR:
      if (wParam == '\r') {
        std::printf("text");
        for (unsigned char c : g_text) std::printf(" %02X", c);
        std::printf("\nutf8 %s\n", AnsiToUtf8(g_text).c_str());
        std::fflush(stdout);
        PostQuitMessage(0);
      } else {
        g_text += static_cast<char>(wParam);
      }
      return 0;
    case WM_TIMER:
      std::printf("timeout\n");
      std::fflush(stdout);
      PostQuitMessage(2);
      return 0;
    case WM_CLOSE:
      PostQuitMessage(3);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT NamedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_KEYDOWN: {
      char title[32] = {};
      GetWindowText(hwnd, title, sizeof title);
      std::printf("key %c %d\n", title[std::strlen(title) - 1], static_cast<int>(wParam));
      std::fflush(stdout);
      if (wParam == VK_ESCAPE) PostQuitMessage(0);
      return 0;
    }
    case WM_TIMER:
      PostQuitMessage(2);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Two framed windows; as dialogs, "a" has a system menu (a close box only) and "b" none (no button).
int TwoWindows(bool dialogs) {
  WNDCLASS wc;
  wc.lpfnWndProc = NamedProc;
  wc.lpszClassName = "SmokeNamed";
  RegisterClass(&wc);
  const DWORD styleA = dialogs ? WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
  const DWORD styleB = dialogs ? WS_CAPTION : WS_OVERLAPPEDWINDOW;
  HWND a = CreateWindowEx(0, "SmokeNamed", "rk4t-smoke-a", styleA | WS_VISIBLE, 40, 40, 200, 120, nullptr, nullptr,
                          nullptr, nullptr);
  CreateWindowEx(0, "SmokeNamed", "rk4t-smoke-b", styleB | WS_VISIBLE, 300, 40, 200, 120, nullptr, nullptr, nullptr,
                 nullptr);
  SetTimer(a, 1, 60000, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

// Runs the loop for ms milliseconds.
void Pump(int ms) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
  MSG m;
  while (GetTickCount() < end) {
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    Sleep(5);
  }
}

// The window manager takes a hidden window's frame away while the program may already be moving
// the window again: a request on the gone frame fails, which must not end the program.
int HideAndMove() {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "SmokeMoved";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(WS_EX_DLGMODALFRAME, "SmokeMoved", "rk4t-smoke-moved", WS_CAPTION | WS_SYSMENU, 100, 100, 220,
                          100, nullptr, nullptr, nullptr, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  for (int i = 0; i < 30; ++i) {
    ShowWindow(w, SW_SHOW);
    Pump(80);  // managed, framed
    ShowWindow(w, SW_HIDE);
    SetWindowPos(w, nullptr, 100 + 10 * (i % 2), 100, 220 + 20 * (i % 2), 100, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  std::printf("survived\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace

// Puts Cyrillic text and an HTML fragment larger than one X request chunk on the clipboard.
void PutClipboard(HWND w) {
  OpenClipboard(w);
  EmptyClipboard();
  const std::string text = Utf8ToAnsi("Привет, мир");
  HANDLE t = GlobalAlloc(GHND, text.size() + 1);
  std::memcpy(GlobalLock(t), text.c_str(), text.size() + 1);
  SetClipboardData(CF_TEXT, t);
  const std::string doc = "<html><body><b>Ж</b>" + std::string(300000, 'x') + "</body></html>";
  char header[64];
  std::snprintf(header, sizeof header, "Version:1.0\r\nStartHTML:%08d\r\nEndHTML:%08d\r\n", 51,
                51 + static_cast<int>(doc.size()));
  const std::string fragment = header + doc;
  HANDLE h = GlobalAlloc(GHND, fragment.size());
  std::memcpy(GlobalLock(h), fragment.data(), fragment.size());
  SetClipboardData(RegisterClipboardFormat("HTML Format"), h);
  CloseClipboard();
}

int main(int argc, char** argv) {
  const bool clipboard = argc > 1 && std::string(argv[1]) == "--clipboard";
  try {
    winsys::UseBackend(winsys::CreateSdlBackend());
  } catch (const std::exception& e) {
    std::printf("no display: %s\n", e.what());
    return 4;
  }
  if (argc > 1 && std::string(argv[1]) == "--two-windows") return TwoWindows(false);
  if (argc > 1 && std::string(argv[1]) == "--two-dialogs") return TwoWindows(true);
  if (argc > 1 && std::string(argv[1]) == "--hide-and-move") return HideAndMove();
  WNDCLASS wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "SmokeWindow";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "SmokeWindow", Utf8ToAnsi("rk4t-smoke Настройка").c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                          nullptr, nullptr, nullptr, nullptr);
  g_main = w;
  SetTimer(w, 1, 30000, nullptr);
  if (clipboard) PutClipboard(w);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

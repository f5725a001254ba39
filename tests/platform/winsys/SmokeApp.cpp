// A small program on the sdl backend for the smoke test: one window that reports the first click
// and the text typed until Enter, then quits.
#include <cstdio>
#include <string>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/sdl/SdlBackend.h"

namespace {

std::string g_text;
bool g_clicked = false;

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
      if (!g_clicked) {
        g_clicked = true;
        std::printf("click %d %d\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        std::fflush(stdout);
      }
      SetFocus(hwnd);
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

}  // namespace

int main() {
  try {
    winsys::UseBackend(winsys::CreateSdlBackend());
  } catch (const std::exception& e) {
    std::printf("no display: %s\n", e.what());
    return 4;
  }
  WNDCLASS wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "SmokeWindow";
  RegisterClass(&wc);
  HWND w = CreateWindowEx(0, "SmokeWindow", "rk4t-smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200,
                          nullptr, nullptr, nullptr, nullptr);
  SetTimer(w, 1, 30000, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

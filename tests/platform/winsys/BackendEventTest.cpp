// What top-level windows tell the backend, and what the backend's events do to them.
#include "WinSysFixture.h"

#include <cairo.h>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/SurfaceDC.h"

namespace {

using BackendEvents = WinSysTest;

TEST_F(BackendEvents, PopupsAreOnlyFramelessToolAndTopmostWindows) {
  struct Case {
    DWORD style, ex;
    bool popup;
  } cases[] = {
      {WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, true},   // hint, drop-down
      {WS_POPUP, WS_EX_TOPMOST, true},                  // menu
      {WS_POPUP, 0, false},                             // a borderless form keeps the keyboard
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, false},  // a tool form with a caption
      {WS_OVERLAPPEDWINDOW, 0, false},
  };
  for (const Case& c : cases) {
    HWND h = Top(0, 0, 50, 50, c.style, c.ex);
    const auto* native = winsys::Headless()->Native(h);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->info.popup, c.popup) << std::hex << c.style << " " << c.ex;
  }
}

TEST_F(BackendEvents, MinimumSizeComesFromGetMinMaxInfo) {
  handlers[WM_GETMINMAXINFO] = [](HWND, WPARAM, LPARAM lp, LRESULT&) {
    reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT(800, 600);
    return true;
  };
  HWND h = Top(0, 0, 875, 684, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  EXPECT_EQ(winsys::Headless()->Native(h)->minSize, SIZE(800, 600));
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_TRUE(winsys::Headless()->Native(h)->maximized);
  RECT r;
  GetWindowRect(h, &r);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(r, work);
}

TEST_F(BackendEvents, AResizeByTheUserResizesTheSurfaceAndRepaints) {
  HWND h = Top(10, 10, 100, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  winsys::Flush();
  log.clear();
  winsys::NativeResized(h, 150, 90);
  winsys::ProcessPending();
  ASSERT_EQ(Of(WM_SIZE, h).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_SIZE, h)[0].lParam), 150);
  EXPECT_EQ(HIWORD(Of(WM_SIZE, h)[0].lParam), 90);
  EXPECT_EQ(Of(WM_PAINT, h).size(), 1u);
  EXPECT_EQ(cairo_image_surface_get_width(winsys::WindowSurface(h)), 150);
  log.clear();
  winsys::NativeMoved(h, POINT(40, 50));
  ASSERT_EQ(Of(WM_MOVE, h).size(), 1u);
  EXPECT_TRUE(Of(WM_SIZE, h).empty());
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, RECT(40, 50, 190, 140));
}

TEST_F(BackendEvents, LosingTheKeyboardToAnotherProgramDeactivatesAndTakesTheFocus) {
  HWND h = Top(0, 0, 100, 100);
  HWND edit = Child(h, 0, 0, 10, 10);
  SetFocus(edit);
  winsys::KeyEvent(VK_SHIFT, true, false);
  log.clear();
  winsys::NativeActivated(h, false);
  auto seq = Seq({WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS});
  ASSERT_EQ(seq.size(), 3u);
  EXPECT_EQ(seq[0].second, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(Of(WM_KILLFOCUS)[0].hwnd, edit);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);  // keys held while leaving are not stuck
  log.clear();
  winsys::NativeActivated(h, true);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(GetFocus(), h);  // the default activation focuses the window; forms restore their control
}

TEST_F(BackendEvents, TheCaretBlinksByInvertingItsRectangle) {
  HWND h = Top(0, 0, 50, 50);
  winsys::Flush();
  auto pixel = [&] {
    GdiFlush();
    cairo_surface_t* s = winsys::WindowSurface(h);
    cairo_surface_flush(s);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + 10 * cairo_image_surface_get_stride(s))[10] & 0xFFFFFF;
  };
  std::uint32_t before = pixel();
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 12));
  SetCaretPos(10, 5);
  EXPECT_EQ(pixel(), before);  // created hidden
  ShowCaret(h);
  std::uint32_t on = pixel();
  EXPECT_EQ(on, ~before & 0xFFFFFF);
  winsys::AdvanceClock(GetCaretBlinkTime());
  EXPECT_EQ(pixel(), before);
  winsys::AdvanceClock(GetCaretBlinkTime());
  EXPECT_EQ(pixel(), on);
  HideCaret(h);
  EXPECT_EQ(pixel(), before);
  winsys::AdvanceClock(5 * GetCaretBlinkTime());
  EXPECT_EQ(pixel(), before);  // hidden: no blinking
  ShowCaret(h);
  DestroyCaret();
  EXPECT_EQ(pixel(), before);  // destroying takes it off the screen
  EXPECT_FALSE(ShowCaret(h));
}

}  // namespace

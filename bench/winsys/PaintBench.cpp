// Invalidation and painting the way a grid does it: many cells invalidated one by one, then one
// paint of a window with a few child windows.
#include <benchmark/benchmark.h>

#include "platform/graphics/Gdi.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

// Window procedure shared by the top window, the grid and the eight small children. It fills just
// rcPaint, so the painting cost follows the invalidated area and not the window size.
LRESULT FillProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_InvalidateCellsThenPaint(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  // The static initialiser registers the class once per process, though the benchmark function is
  // entered anew for each argument.
  static bool registered = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = FillProc;
    wc.lpszClassName = "PaintBench";
    RegisterClass(&wc);
    return true;
  }();
  (void)registered;
  HWND top = CreateWindowEx(0, "PaintBench", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 875, 684, nullptr,
                            nullptr, nullptr, nullptr);
  HWND grid = CreateWindowEx(0, "PaintBench", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 40, 800, 500, top, nullptr,
                             nullptr, nullptr);
  for (int i = 0; i < 8; ++i)
    CreateWindowEx(0, "PaintBench", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 10 + i * 100, 560, 90, 25, top,
                   nullptr, nullptr, nullptr);
  // Flushing here keeps the first paint of the new windows out of the timed loop.
  winsys::Flush();
  const int cells = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < cells; ++i) {
      // The cells form a grid of 10 columns by 25 rows, so 250 is the largest count without
      // repeats; i = 37 gives column 7, row 3 and the rectangle (448, 60, 512, 80).
      int col = i % 10, row = (i / 10) % 25;
      RECT cell(col * 64, row * 20, col * 64 + 64, row * 20 + 20);
      InvalidateRect(grid, &cell, FALSE);
    }
    winsys::Flush();
  }
  // Counting cells, not paints, shows how the single flush is shared out as the count grows.
  state.SetItemsProcessed(state.iterations() * cells);
  winsys::Reset();
}

BENCHMARK(BM_InvalidateCellsThenPaint)->Arg(1)->Arg(40)->Arg(250);

}  // namespace

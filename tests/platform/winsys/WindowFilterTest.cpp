// Message filters of a window: order, answering, passing on, removal in any order.
#include "WinSysFixture.h"

#include "platform/winsys/WindowFilters.h"

namespace {

using WindowFilters = WinSysTest;

TEST_F(WindowFilters, TheNewestFilterSeesAMessageFirstAndEachHandsItOn) {
  HWND w = Top(0, 0, 50, 50);
  std::vector<std::string> order;
  HFILTER a = AddWindowFilter(w, [&](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) {
    if (m != WM_USER) return next(m, wp, lp);
    order.push_back("a");
    return next(m, wp + 1, lp);
  });
  HFILTER b = AddWindowFilter(w, [&](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) {
    if (m != WM_USER) return next(m, wp, lp);
    order.push_back("b");
    LRESULT r = next(m, wp * 10, lp);
    order.push_back("b after");
    return r + 100;
  });
  ASSERT_TRUE(a && b);
  handlers[WM_USER] = [](HWND, WPARAM wp, LPARAM, LRESULT& r) {
    r = static_cast<LRESULT>(wp);
    return true;
  };
  // b first (wParam 2 -> 20), then a (20 -> 21), then the procedure; b adds to its answer.
  EXPECT_EQ(SendMessage(w, WM_USER, 2, 0), 121);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b after"}));
  // Posted and dispatched messages pass them too.
  order.clear();
  PostMessage(w, WM_USER, 1, 0);
  winsys::ProcessPending();
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "b after"}));
  DestroyWindow(w);  // the filters refer to this test's locals
}

TEST_F(WindowFilters, AFilterThatAnswersKeepsTheMessageFromTheProcedure) {
  HWND w = Top(0, 0, 50, 50);
  AddWindowFilter(w, [](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) -> LRESULT {
    if (m == WM_USER) return 7;
    return next(m, wp, lp);
  });
  log.clear();
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
  EXPECT_TRUE(Of(WM_USER).empty());
  SendMessage(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(Of(WM_USER + 1).size(), 1u);
}

// The fault of replaced window procedures: taking off the older of two leaves the newer one working.
TEST_F(WindowFilters, FiltersComeOffInAnyOrderAndGoWithTheirWindow) {
  HWND w = Top(0, 0, 50, 50);
  int seenA = 0, seenB = 0;
  HFILTER a = AddWindowFilter(w, [&](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) {
    if (m == WM_USER) ++seenA;
    return next(m, wp, lp);
  });
  HFILTER b = AddWindowFilter(w, [&](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) {
    if (m == WM_USER) ++seenB;
    return next(m, wp, lp);
  });
  EXPECT_TRUE(RemoveWindowFilter(a));
  EXPECT_FALSE(RemoveWindowFilter(a));
  log.clear();
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(seenA, 0);
  EXPECT_EQ(seenB, 1);
  EXPECT_EQ(Of(WM_USER).size(), 1u);
  EXPECT_TRUE(HasWindowFilters(w));
  DestroyWindow(w);
  EXPECT_FALSE(HasWindowFilters(w));
  EXPECT_FALSE(RemoveWindowFilter(b));
  EXPECT_EQ(AddWindowFilter(w, [](HWND, UINT, WPARAM, LPARAM, const WindowFilterNext&) -> LRESULT { return 0; }), nullptr);
}

// A filter may take itself off while it runs, and the window may go under it.
TEST_F(WindowFilters, AFilterRemovedOrAWindowDestroyedWhileItRunsIsSafe) {
  HWND w = Top(0, 0, 50, 50);
  HFILTER self = nullptr;
  int runs = 0;
  self = AddWindowFilter(w, [&](HWND, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) {
    ++runs;
    RemoveWindowFilter(self);
    return next(m, wp, lp);
  });
  log.clear();
  SendMessage(w, WM_USER, 0, 0);
  SendMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Of(WM_USER).size(), 2u);
  AddWindowFilter(w, [](HWND h, UINT m, WPARAM wp, LPARAM lp, const WindowFilterNext& next) {
    if (m == WM_USER) DestroyWindow(h);
    return next(m, wp, lp);
  });
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(IsWindow(w));
}

}  // namespace

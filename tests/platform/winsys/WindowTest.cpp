// Window objects: the messages of their life, the tree, geometry and long values.
#include "WinSysFixture.h"

#include <limits>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Exceptions.h"

namespace {

using WindowLife = WinSysTest;

// Without WS_VISIBLE the window stays hidden, so creation alone accounts for the sequence. Seq
// drops other kinds of message, but a repeat of one of the five listed here would fail the
// comparison.
TEST_F(WindowLife, CreateSendsNcCreateCalcSizeCreateSizeMoveInOrder) {
  HWND top = Top(10, 20, 200, 100, WS_POPUP);
  ASSERT_TRUE(IsWindow(top));
  auto seq = Seq({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE});
  std::vector<std::pair<HWND, UINT>> want{
      {top, WM_NCCREATE}, {top, WM_NCCALCSIZE}, {top, WM_CREATE}, {top, WM_SIZE}, {top, WM_MOVE}};
  EXPECT_EQ(seq, want);
  auto size = Of(WM_SIZE, top);
  // WM_SIZE carries the client width in the low word and the height in the high word. A plain
  // pop-up has no border, so they equal the 200 by 100 asked for.
  EXPECT_EQ(LOWORD(size[0].lParam), 200);
  EXPECT_EQ(HIWORD(size[0].lParam), 100);
  EXPECT_FALSE(IsWindowVisible(top));
}

TEST_F(WindowLife, ShowingATopLevelWindowActivatesAndFocusesIt) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP);
  // Creation has already logged messages; clearing here leaves only what showing the window
  // causes.
  log.clear();
  ShowWindow(top, SW_SHOW);
  // No SetFocus call is made here: the focus comes as the last step of activation, after
  // WM_ACTIVATE.
  auto seq = Seq({WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS});
  std::vector<std::pair<HWND, UINT>> want{{top, WM_SHOWWINDOW}, {top, WM_WINDOWPOSCHANGED}, {top, WM_ACTIVATEAPP},
                                          {top, WM_NCACTIVATE}, {top, WM_ACTIVATE},         {top, WM_SETFOCUS}};
  EXPECT_EQ(seq, want);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  EXPECT_TRUE(winsys::Headless()->Native(top)->shown);
  // SW_SHOWNA shows without taking activation.
  HWND other = Top(0, 0, 50, 50, WS_POPUP);
  ShowWindow(other, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_TRUE(IsWindowVisible(other));
}

TEST_F(WindowLife, DestroyTellsChildrenFirstThenTheWindowAndLeavesNoHandle) {
  HWND top = Top(0, 0, 200, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND a1 = Child(a, 0, 0, 10, 10);
  HWND b = Child(top, 60, 0, 50, 50);
  // The focus sits in the deepest window, so destroying the top one must take it away along the
  // way: a1 gets exactly one WM_KILLFOCUS, and afterwards neither focus nor activation names a
  // dead window.
  SetFocus(a1);
  log.clear();
  DestroyWindow(top);
  auto seq = Seq({WM_DESTROY, WM_NCDESTROY});
  // Children are destroyed whole before their parent, the topmost sibling first.
  std::vector<std::pair<HWND, UINT>> want{{b, WM_DESTROY},  {b, WM_NCDESTROY}, {a1, WM_DESTROY}, {a1, WM_NCDESTROY},
                                          {a, WM_DESTROY},  {a, WM_NCDESTROY}, {top, WM_DESTROY}, {top, WM_NCDESTROY}};
  // Sibling b was created after a and so lies above it, which puts it first. Inside a, the child
  // a1 finishes with WM_NCDESTROY before a receives its own WM_DESTROY.
  EXPECT_EQ(seq, want);
  EXPECT_EQ(Of(WM_KILLFOCUS, a1).size(), 1u);
  for (HWND h : {top, a, a1, b}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  // A stale handle is harmless.
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(a));
  RECT r;
  EXPECT_FALSE(GetWindowRect(a, &r));
}

// Each visible window takes activation as it is created, so owned is active at the end. When the
// owner goes, activation cannot pass to owned, which dies with it, and has to land on first.
TEST_F(WindowLife, DestroyingAnOwnerTakesItsOwnedWindowsAndActivatesTheNextOne) {
  HWND first = Top(0, 0, 100, 100);
  HWND owner = Top(0, 0, 100, 100);
  HWND owned = CreateWindowEx(0, "Recorder", "owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_EQ(GetActiveWindow(), first);
}

TEST_F(WindowLife, ACreateHandlerThatFailsLeavesNoWindow) {
  // Answering WM_CREATE with -1 refuses the window. Returning true matters too: otherwise Proc
  // would drop the -1 and let DefWindowProc answer.
  handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM, LRESULT& r) { r = -1; return true; };
  HWND h = Top(0, 0, 10, 10);
  EXPECT_EQ(h, nullptr);
  // The procedure had already seen the window being created, so it still gets WM_DESTROY as its
  // chance to release what it set up.
  EXPECT_FALSE(Of(WM_DESTROY).empty());
}

TEST_F(WindowLife, BadCreationRequestsRaiseWithAClearText) {
  try {
    CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // An unknown class raises instead of returning a null handle, and the text must name the class
    // so that the caller can be found.
    EXPECT_NE(e.Message().find("NoSuchClass"), std::string::npos);
  }
  // WS_CHILD with a null parent is refused, as a child has to have a window to live in.
  EXPECT_THROW(CreateWindowEx(0, "Recorder", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
               EInvalidOperation);
}

using WindowTree = WinSysTest;

TEST_F(WindowTree, ZOrderSiblingsAndParents) {
  HWND top = Top(0, 0, 200, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(top, 0, 0, 50, 50);
  HWND c = Child(top, 0, 0, 50, 50);
  // New children go on top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  HWND c1 = Child(c, 0, 0, 5, 5);
  std::vector<HWND> seen;
  EnumChildWindows(top, [&](HWND h) {
    seen.push_back(h);
    return TRUE;
  });
  // The walk goes from the topmost sibling down and visits a window's children right after it, so
  // c1 comes between c and b.
  EXPECT_EQ(seen, (std::vector<HWND>{c, c1, b, a}));
  seen.clear();
  EnumChildWindows(top, [&](HWND h) {
    seen.push_back(h);
    if (h == c) DestroyWindow(c);  // destroying while enumerating skips what went with it
    return h != b;                 // and FALSE stops the walk
  });
  // Destroying c takes c1 along, so the walk goes on at b. The callback returns FALSE there, and a
  // is not visited.
  EXPECT_EQ(seen, (std::vector<HWND>{c, b}));
  c = Child(top, 0, 0, 50, 50);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  // SWP_NOMOVE and SWP_NOSIZE make the four zeros meaningless, so this call and the two like it
  // below change only the stacking order.
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
  SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // just below c
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), a);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_TRUE(IsChild(top, a));
  EXPECT_EQ(GetAncestor(a, GA_ROOT), top);
  HWND other = Top(0, 0, 10, 10);
  SetParent(a, other);
  EXPECT_EQ(GetParent(a), other);
  EXPECT_FALSE(IsChild(top, a));
  // By now a is a child of other, so putting other under a would close a loop in the tree.
  EXPECT_THROW(SetParent(other, a), EInvalidOperation);
}

// The window created last, other, covers the first two at the start. The dialog spans 20 to 60 on
// both axes, so (30, 30) tests the dialog against what is below it, while (80, 80) misses it and
// reaches the owner.
TEST_F(WindowTree, ActivationRaisesAWindowWithItsOwnedWindowsAbove) {
  HWND owner = Top(0, 0, 100, 100);
  HWND dialog = CreateWindowEx(0, "Recorder", "", WS_POPUP | WS_VISIBLE, 20, 20, 40, 40, owner, nullptr, nullptr, nullptr);
  HWND other = Top(0, 0, 100, 100);
  EXPECT_EQ(WindowFromPoint(POINT(30, 30)), other);
  SetActiveWindow(owner);
  EXPECT_EQ(WindowFromPoint(POINT(30, 30)), dialog);  // the owned dialog came up with its owner
  EXPECT_EQ(WindowFromPoint(POINT(80, 80)), owner);
}

TEST_F(WindowTree, ReparentingBetweenChildAndTopLevelKeepsTheScreenPlace) {
  HWND top = Top(100, 50, 200, 200);
  HWND panel = Child(top, 10, 20, 50, 40);
  SetParent(panel, nullptr);  // floats out, as a toolbar does when undocked
  EXPECT_EQ(GetParent(panel), nullptr);
  EXPECT_FALSE(GetWindowLongPtr(panel, GWL_STYLE) & WS_CHILD);
  RECT r;
  GetWindowRect(panel, &r);
  // The panel sat at (10, 20) inside a window at (100, 50), which is (110, 70) on the screen; its
  // 50 by 40 size gives the far corner (160, 110).
  EXPECT_EQ(r, RECT(110, 70, 160, 110));
  EXPECT_TRUE(IsWindowVisible(panel));
  // A top-level window has a native window of its own and a child has none, so the native one must
  // appear on floating out and vanish on docking.
  ASSERT_NE(winsys::Headless()->Native(panel), nullptr);
  EXPECT_TRUE(winsys::Headless()->Native(panel)->shown);
  SetParent(panel, top);  // and docks again
  EXPECT_EQ(winsys::Headless()->Native(panel), nullptr);
  EXPECT_TRUE(IsChild(top, panel));
  MoveWindow(panel, 5, 5, 50, 40, TRUE);
  // After the move the panel covers 105 to 155 by 55 to 95 on the screen, so the point falls
  // inside it.
  EXPECT_EQ(WindowFromPoint(POINT(110, 60)), panel);
}

TEST_F(WindowTree, TopmostWindowsStayAboveOthers) {
  HWND pinned = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND later = Top(0, 0, 100, 100);
  EXPECT_EQ(WindowFromPoint(POINT(50, 50)), pinned);
  // Raising works only within the window's own band: an ordinary window brought to the top still
  // stays below the topmost ones.
  BringWindowToTop(later);
  EXPECT_EQ(WindowFromPoint(POINT(50, 50)), pinned);
  SetWindowPos(pinned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Once pinned has left the topmost band the two windows are equals, and raising later now puts
  // it above.
  BringWindowToTop(later);
  EXPECT_EQ(WindowFromPoint(POINT(50, 50)), later);
}

using WindowGeometry = WinSysTest;

// The panel's window starts at (110, 70) on the screen, but its border moves the client area to
// (111, 71). Children are placed from the client corner, so inner at (5, 5) lands on (116, 76).
TEST_F(WindowGeometry, RectanglesAndCoordinateMapping) {
  HWND top = Top(100, 50, 300, 200);
  HWND panel = Child(top, 10, 20, 100, 80, WS_CHILD | WS_VISIBLE | WS_BORDER);
  HWND inner = Child(panel, 5, 5, 30, 30);
  RECT r;
  GetWindowRect(panel, &r);
  EXPECT_EQ(r, RECT(110, 70, 210, 150));
  GetClientRect(panel, &r);
  EXPECT_EQ(r, RECT(0, 0, 98, 78));  // one-pixel border all round
  GetWindowRect(inner, &r);
  EXPECT_EQ(r, RECT(116, 76, 146, 106));
  POINT p(0, 0);
  ClientToScreen(inner, &p);
  EXPECT_EQ(p, POINT(116, 76));
  ScreenToClient(panel, &p);
  EXPECT_EQ(p, POINT(5, 5));
  POINT pts[2] = {POINT(1, 2), POINT(3, 4)};
  MapWindowPoints(inner, top, pts, 2);
  // Seen from top, inner starts at 10 + 1 + 5 = 16 across and 20 + 1 + 5 = 26 down, so (1, 2)
  // becomes (17, 28).
  EXPECT_EQ(pts[0], POINT(17, 28));
  EXPECT_EQ(pts[1], POINT(19, 30));
  EXPECT_EQ(ChildWindowFromPoint(top, POINT(15, 25)), panel);
  // A point inside the parent but on no child gives the parent itself; a point outside the parent
  // gives null.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT(200, 150)), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT(-1, 0)), nullptr);
  EXPECT_EQ(WindowFromPoint(POINT(120, 80)), inner);
  // Two pixels in from the panel's corner is past its border but short of inner. The next point,
  // at x 99, is one pixel left of top and hits nothing.
  EXPECT_EQ(WindowFromPoint(POINT(112, 72)), panel);
  EXPECT_EQ(WindowFromPoint(POINT(99, 50)), nullptr);
}

TEST_F(WindowGeometry, MoveAndSizeReportOnlyWhatChanged) {
  HWND top = Top(0, 0, 300, 300);
  HWND c = Child(top, 10, 10, 50, 50);
  log.clear();
  MoveWindow(c, 20, 30, 50, 50, TRUE);
  EXPECT_EQ(Of(WM_MOVE, c).size(), 1u);
  // The call passes the same 50 by 50 size, so only the position counts as changed.
  EXPECT_TRUE(Of(WM_SIZE, c).empty());
  EXPECT_EQ(GET_X_LPARAM(Of(WM_MOVE, c)[0].lParam), 20);
  log.clear();
  SetWindowPos(c, nullptr, 0, 0, 70, 40, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(Of(WM_MOVE, c).empty());
  ASSERT_EQ(Of(WM_SIZE, c).size(), 1u);
  EXPECT_EQ(LOWORD(Of(WM_SIZE, c)[0].lParam), 70);
  // WM_WINDOWPOSCHANGING may change the request.
  handlers[WM_WINDOWPOSCHANGING] = [](HWND, WPARAM, LPARAM lp, LRESULT&) {
    // The structure is the caller's pending request, so writing to it changes what is carried out:
    // the width becomes 33 instead of the 90 asked for.
    reinterpret_cast<WINDOWPOS*>(lp)->cx = 33;
    return true;
  };
  SetWindowPos(c, nullptr, 0, 0, 90, 40, SWP_NOMOVE | SWP_NOZORDER);
  RECT r;
  GetClientRect(c, &r);
  EXPECT_EQ(r.Width(), 33);
}

TEST_F(WindowGeometry, WindowRegionClipsHitTests) {
  HWND top = Top(0, 0, 200, 200);
  HWND c = Child(top, 0, 0, 100, 100);
  // The region is measured from the window's own corner and belongs to the window system after
  // this call, so the test does not delete it. The copy made below stays with the test, which
  // does.
  SetWindowRgn(c, CreateRectRgn(0, 0, 50, 50), TRUE);
  EXPECT_EQ(WindowFromPoint(POINT(10, 10)), c);
  // The point lies inside the child's 100 by 100 rectangle but outside its 50 by 50 region, so the
  // hit falls through to the parent.
  EXPECT_EQ(WindowFromPoint(POINT(70, 70)), top);
  // GetWindowRgn fills a region that already exists, so an empty one is made to receive the copy.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(c, copy), ERROR);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box, RECT(0, 0, 50, 50));
  DeleteObject(copy);
}

// What a top-level window's region leaves of it is what its native window shows; a child's region
// is the window system's own business.
TEST_F(WindowGeometry, ATopLevelWindowsRegionShapesItsNativeWindow) {
  HWND top = Top(10, 10, 100, 80, WS_POPUP | WS_VISIBLE);
  HWND c = Child(top, 0, 0, 50, 50);
  EXPECT_FALSE(winsys::Headless()->Native(top)->shape);
  HRGN two = CreateRectRgn(1, 1, 82, 79);
  HRGN notch = CreateRectRgn(82, 1, 99, 20);
  CombineRgn(two, two, notch, RGN_OR);
  // CombineRgn has merged the notch into two, so the notch can go; two itself is handed over to
  // the window.
  DeleteObject(notch);
  SetWindowRgn(top, two, TRUE);
  // The child's small region is set last, so if it leaked into the native window's shape the
  // bounds and area below would come out wrong.
  SetWindowRgn(c, CreateRectRgn(0, 0, 5, 5), TRUE);
  const auto& shape = winsys::Headless()->Native(top)->shape;
  ASSERT_TRUE(shape);
  RECT covered(0, 0, 0, 0);
  int area = 0;
  for (const RECT& r : *shape) {
    UnionRect(&covered, &covered, &r);
    area += r.Width() * r.Height();
  }
  EXPECT_EQ(covered, RECT(1, 1, 99, 79));
  // The two parts meet at x 82 without overlapping, so their areas add up: 6318 + 323 = 6641.
  // Together with the bounds this shows that the listed rectangles neither overlap nor fill in the
  // empty corner under the notch.
  EXPECT_EQ(area, 81 * 78 + 17 * 19);
  // A null region takes the shape away, and the native window is a full rectangle again.
  SetWindowRgn(top, nullptr, TRUE);
  EXPECT_FALSE(winsys::Headless()->Native(top)->shape);
}

// A window given its region while it had no native window yet (created hidden) keeps that shape
// once it shows.
TEST_F(WindowGeometry, ARegionSetBeforeTheWindowFirstShowsShapesItWhenItShows) {
  HWND top = Top(10, 10, 185, 41, WS_POPUP);
  POINT arrow[7] = {{0, 3}, {0, 7}, {4, 7}, {4, 10}, {8, 5}, {4, 0}, {4, 3}};
  SetWindowRgn(top, CreatePolygonRgn(arrow, 7, WINDING), TRUE);
  ShowWindow(top, SW_SHOWNA);
  ASSERT_NE(winsys::Headless()->Native(top), nullptr);
  const auto& shape = winsys::Headless()->Native(top)->shape;
  ASSERT_TRUE(shape);
  RECT covered(0, 0, 0, 0);
  for (const RECT& r : *shape) UnionRect(&covered, &covered, &r);
  // The corners span y 0 to 10, yet the first and last rows are missing: at both slanted tips the
  // polygon is less than one pixel wide there, so only rows 1 to 8 are covered.
  EXPECT_EQ(covered, RECT(0, 1, 8, 9));
}

TEST_F(WindowGeometry, LayeredAttributesNeedTheLayeredStyle) {
  HWND plain = Top(0, 0, 10, 10);
  // Without WS_EX_LAYERED the call fails and reports it by its result, not by raising.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
  HWND layered = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
  BYTE alpha = 0;
  GetLayeredWindowAttributes(layered, nullptr, &alpha, nullptr);
  EXPECT_EQ(alpha, 128);
  // The 0 to 255 alpha reaches the native window as a fraction, so 128 becomes about 0.502.
  EXPECT_NEAR(winsys::Headless()->Native(layered)->opacity, 128 / 255.0, 1e-6);
}

TEST_F(WindowGeometry, TextAndLongValues) {
  HWND top = Top(0, 0, 10, 10);
  SetWindowText(top, "\xCF\xF0\xE8\xE2\xE5\xF2");  // "Привет" in the 8-bit code page
  char buf[4];
  // The buffer holds four bytes, so three characters and the terminator fit. The result counts the
  // characters copied, whereas GetWindowTextLength still reports the whole six.
  EXPECT_EQ(GetWindowText(top, buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf), "\xCF\xF0\xE8");
  EXPECT_EQ(GetWindowTextLength(top), 6);
  EXPECT_EQ(winsys::Headless()->Native(top)->info.titleUtf8, "Привет");
  SetWindowLongPtr(top, GWLP_USERDATA, 42);
  EXPECT_EQ(GetWindowLongPtr(top, GWLP_USERDATA), 42);
  EXPECT_TRUE(GetWindowLong(top, GWL_STYLE) & static_cast<LONG>(WS_VISIBLE));
  // The procedure cannot be set through the LONG call, and the pointer-sized call refuses a null
  // one. Both raise, so the window keeps a procedure that can be called.
  EXPECT_THROW(SetWindowLong(top, GWL_WNDPROC, 1), EInvalidOperation);
  EXPECT_THROW(SetWindowLongPtr(top, GWLP_WNDPROC, 0), EInvalidOperation);
  SetProp(top, "x", reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetProp(top, "x"), reinterpret_cast<HANDLE>(7));
  // RemoveProp hands back the stored value, so a caller can release what it refers to; after that
  // the name is unknown and gives null.
  EXPECT_EQ(RemoveProp(top, "x"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetProp(top, "x"), nullptr);
}

TEST_F(WindowGeometry, MonitorsAndWorkArea) {
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  // The work area is the screen less a 40-pixel strip at the bottom: 1024 - 984 = 40.
  EXPECT_EQ(work, RECT(0, 0, 1280, 984));
  HMONITOR m = MonitorFromPoint(POINT(5000, 5000), MONITOR_DEFAULTTONEAREST);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MonitorFromPoint(POINT(5000, 5000), MONITOR_DEFAULTTONULL), nullptr);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(m, &mi));
  EXPECT_EQ(mi.rcMonitor, RECT(0, 0, 1280, 1024));
  EXPECT_EQ(mi.rcWork, work);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  // The setting travels in the pointer argument itself, so nullptr means off. The variable below
  // starts as TRUE, so reading FALSE proves that the query wrote to it.
  EXPECT_TRUE(SystemParametersInfo(SPI_SETMENUANIMATION, 0, nullptr, 0));
  BOOL anim = TRUE;
  SystemParametersInfo(SPI_GETMENUANIMATION, 0, &anim, 0);
  EXPECT_FALSE(anim);
}

// Several monitors: a point belongs to the monitor that holds it, a point off every monitor to the
// nearest one (or none, or the primary, as asked), a rectangle to the monitor holding most of it.
TEST_F(WindowGeometry, SeveralMonitorsAreFoundByPointRectangleAndNearness) {
  // The second monitor stands to the right of the primary and is 256 pixels shorter, which leaves
  // a gap below it. In that gap (1300, 780) is about 12 pixels under the second and 20 from the
  // primary, so the second is nearer; at (1300, 900) the distance up has grown to about 132, and
  // the primary wins.
  const RECT second(1280, 0, 2304, 768), secondWork(1280, 30, 2304, 768);
  winsys::Headless()->SetExtraMonitors({{second, secondWork}});
  struct Case {
    POINT p;
    DWORD flags;
    int monitor;  // 1 primary, 2 second, 0 none
  } cases[] = {
      {POINT(10, 10), MONITOR_DEFAULTTONULL, 1},      {POINT(1300, 100), MONITOR_DEFAULTTONULL, 2},
      {POINT(1300, 780), MONITOR_DEFAULTTONULL, 0},   {POINT(1300, 780), MONITOR_DEFAULTTONEAREST, 2},
      {POINT(1300, 780), MONITOR_DEFAULTTOPRIMARY, 1}, {POINT(1300, 900), MONITOR_DEFAULTTONEAREST, 1},
      {POINT(-500, 500), MONITOR_DEFAULTTONEAREST, 1},
      {POINT(3000, 100), MONITOR_DEFAULTTONEAREST, 2},
  };
  for (const Case& c : cases) {
    HMONITOR m = MonitorFromPoint(c.p, c.flags);
    if (c.monitor == 0) {
      EXPECT_EQ(m, nullptr) << c.p.x << "," << c.p.y;
      continue;
    }
    MONITORINFO mi;
    ASSERT_TRUE(GetMonitorInfo(m, &mi)) << c.p.x << "," << c.p.y;
    EXPECT_EQ(mi.rcMonitor, c.monitor == 1 ? RECT(0, 0, 1280, 1024) : second) << c.p.x << "," << c.p.y;
    EXPECT_EQ((mi.dwFlags & MONITORINFOF_PRIMARY) != 0, c.monitor == 1);
    if (c.monitor == 2) { EXPECT_EQ(mi.rcWork, secondWork); }
  }
  // Of its 300 columns, 80 lie on the primary and 220 on the second monitor, so the larger share
  // decides.
  const RECT mostlySecond(1200, 100, 1500, 200);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromRect(&mostlySecond, MONITOR_DEFAULTTONULL), &mi));
  EXPECT_EQ(mi.rcMonitor, second);
  HWND w = Top(1400, 50, 100, 100);
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi));
  EXPECT_EQ(mi.rcMonitor, second);
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(3), &mi)) << "no third monitor";
}

// The monitors listed primary first; a rectangle far off every monitor (at the ends of the
// coordinates) still finds the nearest one.
TEST_F(WindowGeometry, TheMonitorListAndFarOffRectangles) {
  const RECT second(1280, 0, 2304, 768);
  winsys::Headless()->SetExtraMonitors({{second, second}});
  std::vector<RECT> listed;
  EnumDisplayMonitors([&](HMONITOR m) {
    MONITORINFO mi;
    EXPECT_TRUE(GetMonitorInfo(m, &mi));
    listed.push_back(mi.rcMonitor);
    return TRUE;
  });
  EXPECT_EQ(listed, (std::vector<RECT>{RECT(0, 0, 1280, 1024), second}));
  int asked = 0;
  // The comma expression counts the call and then returns FALSE, so a count of one shows that the
  // second monitor was not offered.
  EnumDisplayMonitors([&](HMONITOR) { return ++asked, FALSE; });
  EXPECT_EQ(asked, 1) << "FALSE ends the list";
  constexpr LONG kMax = std::numeric_limits<LONG>::max(), kMin = std::numeric_limits<LONG>::min();
  // Distances and sizes here do not fit in a LONG: from kMin to 0 is already 2147483648, one more
  // than kMax. The arithmetic needs a wider type, or the nearest monitor would be chosen from
  // overflowed numbers.
  for (const RECT& far : {RECT(kMax - 10, kMax - 10, kMax, kMax), RECT(kMin, kMin, kMin + 10, kMin + 10),
                          RECT(kMin, 0, kMax, 10)}) {
    MONITORINFO mi;
    EXPECT_TRUE(GetMonitorInfo(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), &mi));
  }
}

// An owned tool window that is not on top of every window (a floating toolbar) is a window the
// desktop manages, kept above its owner; it hides while the owner is minimised and comes back with
// it, unless the program hid it meanwhile. Owned pop-ups (menus, hints) are placed by the program.
TEST_F(WindowTree, OwnedToolWindowsGoAndComeBackWithTheirMinimisedOwner) {
  HWND owner = Top(0, 0, 300, 200);
  HWND palette = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "Recorder", "palette", WS_POPUP | WS_VISIBLE, 400, 50,
                                80, 40, owner, nullptr, nullptr, nullptr);
  // The menu differs from the palette in being topmost, and that alone makes its native window a
  // pop-up instead of a managed one.
  HWND menu = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "Recorder", "menu", WS_POPUP | WS_VISIBLE,
                             400, 150, 80, 40, owner, nullptr, nullptr, nullptr);
  const auto* native = winsys::Headless()->Native(palette);
  ASSERT_NE(native, nullptr);
  EXPECT_FALSE(native->info.popup) << "managed by the desktop";
  EXPECT_TRUE(native->info.toolWindow);
  EXPECT_EQ(native->transientFor, owner);
  EXPECT_TRUE(winsys::Headless()->Native(menu)->info.popup);
  EXPECT_EQ(GetActiveWindow(), owner) << "the palette took no activation";

  // Minimising the owner hides the palette both in the window system's own state and on the native
  // side, so each is checked, here and after the restore.
  ShowWindow(owner, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(palette));
  EXPECT_FALSE(winsys::Headless()->Native(palette)->shown);
  ShowWindow(owner, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(palette));
  EXPECT_TRUE(winsys::Headless()->Native(palette)->shown);
  // Coming back must not give the palette activation: the restored owner is the active window.
  EXPECT_EQ(GetActiveWindow(), owner);
  // Hidden by the program while the owner was minimised, it stays hidden.
  ShowWindow(owner, SW_MINIMIZE);
  // The palette is already hidden with its owner, but this call still has to be remembered: it
  // cancels the return that the restore would otherwise bring.
  ShowWindow(palette, SW_HIDE);
  ShowWindow(owner, SW_RESTORE);
  EXPECT_FALSE(IsWindowVisible(palette));
  // The desktop minimising the owner does the same.
  ShowWindow(palette, SW_SHOWNOACTIVATE);
  // Here the desktop reports the change and no ShowWindow call is made, so this path needs the
  // same hiding and return. The palette was shown again just before, as the last part left it
  // hidden.
  winsys::DesktopMinimized(owner, true);
  EXPECT_FALSE(IsWindowVisible(palette));
  winsys::DesktopMinimized(owner, false);
  EXPECT_TRUE(IsWindowVisible(palette));
}

}  // namespace

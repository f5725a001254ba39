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
    EXPECT_EQ(winsys::Headless()->Native(h), nullptr);  // no backend window before the first show
    ShowWindow(h, SW_SHOWNA);
    const auto* native = winsys::Headless()->Native(h);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->info.popup, c.popup) << std::hex << c.style << " " << c.ex;
  }
}

TEST_F(BackendEvents, TheFrameOffersTheButtonsOfTheWindowsStyles) {
  struct Case {
    DWORD style;
    bool close, minimize, maximize;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, true, true, true},
      {WS_CAPTION | WS_SYSMENU, true, false, false},                    // a dialog
      {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, true, true, false},
      {WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false, false},  // no system menu, no buttons
      {WS_POPUP | WS_BORDER, true, true, true},                         // no caption: nothing to take away
  };
  for (const Case& c : cases) {
    HWND h = Top(0, 0, 50, 50, c.style);
    ShowWindow(h, SW_SHOWNA);
    const auto* native = winsys::Headless()->Native(h);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->info.closable, c.close) << std::hex << c.style;
    EXPECT_EQ(native->info.minimizable, c.minimize) << std::hex << c.style;
    EXPECT_EQ(native->info.maximizable, c.maximize) << std::hex << c.style;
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

// The system's smallest size binds overlapped and sizing-framed windows only: a popup without a
// sizing frame keeps the size its program gives it (a 45-pixel floating tool window stayed 112 wide
// under sdl), unless its WM_GETMINMAXINFO asks for more.
TEST_F(BackendEvents, APopupWithoutASizingFrameHasNoSystemMinimum) {
  const struct {
    DWORD Style;
    bool Asks;
    SIZE Min;
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, false, SIZE(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN))},
      {WS_POPUP | WS_THICKFRAME, false, SIZE(GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN))},
      {WS_POPUP, false, SIZE(1, 1)},
      {WS_POPUP | WS_BORDER, false, SIZE(1, 1)},
      {WS_POPUP, true, SIZE(30, 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Style) + (c.Asks ? " asks" : ""));
    handlers.erase(WM_GETMINMAXINFO);
    if (c.Asks)
      handlers[WM_GETMINMAXINFO] = [](HWND, WPARAM, LPARAM lp, LRESULT&) {
        reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = POINT(30, 20);
        return true;
      };
    HWND h = Top(0, 0, 45, 22, c.Style | WS_VISIBLE);
    EXPECT_EQ(winsys::Headless()->Native(h)->minSize, c.Min);
    DestroyWindow(h);
  }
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

TEST_F(BackendEvents, TheWindowManagerMaximisingIsReportedAsSuch) {
  HWND h = Top(10, 10, 100, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  log.clear();
  winsys::NativeMaximized(h, true);
  winsys::NativeResized(h, 1280, 984);
  EXPECT_TRUE(IsZoomed(h));
  ASSERT_EQ(Of(WM_SIZE, h).size(), 1u);
  EXPECT_EQ(Of(WM_SIZE, h)[0].wParam, SIZE_MAXIMIZED);
  winsys::NativeMaximized(h, false);
  winsys::NativeResized(h, 100, 80);
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(Of(WM_SIZE, h).back().wParam, SIZE_RESTORED);
}

// A window manager that offers minimise on every frame: a modal dialog without a minimise button
// is given back at once and stays active over its disabled owner; a window with the button goes.
TEST_F(BackendEvents, TheDesktopMinimisingADialogWithoutTheButtonIsUndone) {
  HWND service = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "Recorder", "dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 50, 50,
                               200, 100, service, nullptr, nullptr, nullptr);
  EnableWindow(service, FALSE);
  ShowWindow(dialog, SW_SHOW);
  ASSERT_EQ(GetActiveWindow(), dialog);
  winsys::Headless()->MinimizeNative(dialog, true);  // what the manager did
  log.clear();
  winsys::DesktopMinimized(dialog, true);
  EXPECT_FALSE(IsIconic(dialog));
  EXPECT_FALSE(winsys::Headless()->Native(dialog)->minimized);
  EXPECT_TRUE(Of(WM_SIZE, dialog).empty());
  EXPECT_EQ(GetActiveWindow(), dialog);

  EnableWindow(service, TRUE);
  DestroyWindow(dialog);
  winsys::DesktopMinimized(service, true);
  EXPECT_TRUE(IsIconic(service));
  ASSERT_EQ(Of(WM_SIZE, service).size(), 1u);
  EXPECT_EQ(Of(WM_SIZE, service)[0].wParam, SIZE_MINIMIZED);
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

TEST_F(BackendEvents, OnlyTheProgramsOwnActivationsAskTheDesktopToRaise) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(120, 0, 100, 100);
  ShowWindow(a, SW_SHOW);
  ShowWindow(b, SW_SHOW);
  const int raisedA = winsys::Headless()->Native(a)->raised, raisedB = winsys::Headless()->Native(b)->raised;
  SetActiveWindow(a);
  EXPECT_EQ(winsys::Headless()->Native(a)->raised, raisedA + 1);
  // The desktop gave b the keyboard: b is active, and the desktop is not asked again (raising b
  // now would take the keyboard back from a window it may have activated since).
  winsys::NativeActivated(b, true);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(winsys::Headless()->Native(b)->raised, raisedB);
  winsys::NativeActivated(a, true);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(winsys::Headless()->Native(a)->raised, raisedA + 1);
}

// The desktop may hand the keyboard to a window that waits, disabled, for a dialog (the dialog went
// away for a moment between two messages, or the user clicked the window): the dialog is activated
// in its place and the desktop asked to give it the keyboard back; keys never reach the disabled
// window's controls. Dialogs are owned or only shown over the window; without one nothing is active.
TEST_F(BackendEvents, ADisabledWindowTheDesktopActivatesPassesTheKeyboardToItsDialog) {
  enum Relation { Owned, ShownOver, None };
  for (Relation relation : {Owned, ShownOver, None}) {
    HWND service = Top(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND button = Child(service, 10, 10, 80, 24);
    SetFocus(button);
    HWND dialog = nullptr;
    if (relation != None) {
      dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "Recorder", "dialog", WS_POPUP | WS_CAPTION, 50, 50, 200, 100,
                              relation == Owned ? service : nullptr, nullptr, nullptr, nullptr);
      EnableWindow(service, FALSE);
      ShowWindow(dialog, SW_SHOW);
      ASSERT_EQ(GetActiveWindow(), dialog);
    } else {
      EnableWindow(service, FALSE);
    }
    const int raised = dialog ? winsys::Headless()->Native(dialog)->raised : 0;
    winsys::NativeActivated(dialog ? dialog : service, false);
    winsys::NativeActivated(service, true);
    EXPECT_EQ(GetActiveWindow(), dialog) << relation;
    EXPECT_NE(GetFocus(), button) << relation;
    if (dialog) { EXPECT_EQ(winsys::Headless()->Native(dialog)->raised, raised + 1) << relation; }
    // Focus put on the button by the program itself still lets no key through.
    SetFocus(button);
    log.clear();
    winsys::KeyEvent(VK_RETURN, true, false);
    winsys::TextEvent("x");
    winsys::KeyEvent(VK_RETURN, false, false);
    winsys::ProcessPending();
    EXPECT_TRUE(Of(WM_KEYDOWN, button).empty()) << relation;
    EXPECT_TRUE(Of(WM_CHAR, button).empty()) << relation;
    EXPECT_TRUE(Of(WM_KEYDOWN, service).empty()) << relation;
    // Enabled again, the window takes the desktop's activation and the keys.
    if (dialog) DestroyWindow(dialog);
    EnableWindow(service, TRUE);
    winsys::NativeActivated(service, true);
    EXPECT_EQ(GetActiveWindow(), service) << relation;
    SetFocus(button);
    winsys::KeyEvent(VK_RETURN, true, false);
    winsys::ProcessPending();
    EXPECT_EQ(Of(WM_KEYDOWN, button).size(), 1u) << relation;
    winsys::KeyEvent(VK_RETURN, false, false);
    DestroyWindow(service);
  }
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
  // Moved while shown: off its old place at once, drawn at the new one when the window system
  // next presents, however often it moved in between.
  auto pixelAt = [&](int x, int y) {
    GdiFlush();
    cairo_surface_t* s = winsys::WindowSurface(h);
    cairo_surface_flush(s);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
  };
  for (int x = 11; x <= 30; ++x) SetCaretPos(x, 5);
  EXPECT_EQ(pixel(), before);
  EXPECT_EQ(pixelAt(30, 10), before);
  winsys::Flush();
  EXPECT_EQ(pixelAt(30, 10), on);
  EXPECT_EQ(pixelAt(20, 10), before);
  SetCaretPos(10, 5);
  winsys::Flush();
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

namespace {

namespace hl = winsys::headless;

// A form without the system frame: its own hit test makes edges size it and its caption move it.
class CustomFrame : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    handlers[WM_NCHITTEST] = [this](HWND h, WPARAM, LPARAM lp, LRESULT& r) {
      if (h != form) return false;
      POINT p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      ScreenToClient(h, &p);
      RECT rc;
      GetClientRect(h, &rc);
      if (p.x > rc.right - 12 && p.y > rc.bottom - 12) r = HTBOTTOMRIGHT;
      else if (p.x < 3) r = HTLEFT;
      else if (p.y < 20) r = HTCAPTION;
      else r = HTCLIENT;
      return true;
    };
    handlers[WM_GETMINMAXINFO] = [](HWND, WPARAM, LPARAM lp, LRESULT&) {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
      mmi->ptMinTrackSize = POINT(150, 100);
      mmi->ptMaxPosition = POINT(-3, -3);
      mmi->ptMaxSize = POINT(mmi->ptMaxSize.x + 6, mmi->ptMaxSize.y + 6);
      return true;
    };
    form = Top(100, 100, 300, 200, WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE);
  }
  static void UpAt(POINT screen) {
    winsys::MouseMove(screen);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, screen);
    winsys::ProcessPending();
  }
  RECT Rect() const {
    RECT r;
    GetWindowRect(form, &r);
    return r;
  }
  HWND form = nullptr;
};

TEST_F(CustomFrame, DraggingTheCaptionMovesTheWindow) {
  log.clear();
  hl::MouseDown(form, POINT(50, 10));  // screen (150, 110)
  hl::MouseMoveScreen(POINT(180, 130));
  UpAt(POINT(180, 130));
  EXPECT_EQ(Rect(), RECT(130, 120, 430, 320));
  auto seq = Seq({WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE});
  ASSERT_GE(seq.size(), 3u);
  EXPECT_EQ(seq.front().second, static_cast<UINT>(WM_ENTERSIZEMOVE));
  EXPECT_EQ(seq.back().second, static_cast<UINT>(WM_EXITSIZEMOVE));
  EXPECT_EQ(winsys::Headless()->Native(form)->info.screenRect, RECT(130, 120, 430, 320));
  // Released: moving the mouse now moves nothing.
  hl::MouseMoveScreen(POINT(10, 50));
  EXPECT_EQ(Rect(), RECT(130, 120, 430, 320));
}

TEST_F(CustomFrame, TheProgramCanStartTheMoveFromItsOwnControl) {
  // What a caption bar drawn by a child control does: release capture, ask the form to move.
  HWND bar = Child(form, 0, 30, 300, 20);
  hl::MouseDown(bar, POINT(10, 5));
  ReleaseCapture();
  SendMessage(form, WM_SYSCOMMAND, SC_MOVE + 1, 0);
  hl::MouseMoveScreen(POINT(120, 135));  // 10 right of the press at (110, 135)
  UpAt(POINT(120, 135));
  EXPECT_EQ(Rect(), RECT(110, 100, 410, 300));
}

TEST_F(CustomFrame, EdgesSizeTheWindowWithinItsMinimum) {
  hl::MouseDown(form, POINT(295, 195));  // bottom-right corner zone, screen (395, 295)
  hl::MouseMoveScreen(POINT(445, 315));
  EXPECT_EQ(Rect(), RECT(100, 100, 450, 320));
  hl::MouseMoveScreen(POINT(100, 100));  // far too small: stops at the minimum
  UpAt(POINT(100, 100));
  EXPECT_EQ(Rect(), RECT(100, 100, 250, 200));
  hl::MouseDown(form, POINT(1, 50));     // left edge, screen (101, 150): the right side stays
  hl::MouseMoveScreen(POINT(51, 150));
  UpAt(POINT(51, 150));
  EXPECT_EQ(Rect(), RECT(50, 100, 250, 200));
}

// A child without a sizing frame that answers a sizing corner (a status bar's grip) sizes its
// top-level window, not itself.
TEST_F(CustomFrame, AChildsSizingCornerSizesTheTopLevelWindow) {
  HWND grip = Child(form, 250, 170, 50, 30);
  handlers[WM_NCHITTEST] = [grip](HWND h, WPARAM, LPARAM, LRESULT& r) {
    if (h != grip) return false;
    r = HTBOTTOMRIGHT;
    return true;
  };
  hl::MouseDown(form, POINT(290, 190));  // on the child, screen (390, 290)
  hl::MouseMoveScreen(POINT(430, 310));
  UpAt(POINT(430, 310));
  EXPECT_EQ(Rect(), RECT(100, 100, 440, 320));
  RECT child;
  GetWindowRect(grip, &child);
  EXPECT_EQ(child.Width(), 50);
  EXPECT_EQ(child.Height(), 30);
}

TEST_F(CustomFrame, MaximisingUsesTheProgramsSizeAndRestoringReturns) {
  ShowWindow(form, SW_SHOWMAXIMIZED);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(Rect(), RECT(-3, -3, work.right + 3, work.bottom + 3));
  // A maximised window does not move by its caption.
  hl::MouseDown(form, POINT(50, 10));
  hl::MouseMoveScreen(POINT(80, 30));
  UpAt(POINT(80, 30));
  EXPECT_EQ(Rect(), RECT(-3, -3, work.right + 3, work.bottom + 3));
  ShowWindow(form, SW_RESTORE);
  EXPECT_EQ(Rect(), RECT(100, 100, 400, 300));
  EXPECT_FALSE(IsZoomed(form));
  // Double-clicking the caption maximises.
  hl::DoubleClick(form, POINT(50, 10));
  EXPECT_TRUE(IsZoomed(form));
}

// What a desktop that moves and sizes windows itself is told a left press does, point by point.
TEST_F(CustomFrame, TheNativeHitTestGivesTheDesktopTheCaptionAndTheEdges) {
  // A bar drawn by a child: transparent at its top 3 px, a drag area with WM_DRAGHITTEST elsewhere
  // left of x = 200, plain client beyond.
  HWND bar = Child(form, 0, 0, 300, 40);
  HWND button = Child(bar, 250, 10, 20, 20);
  handlers[WM_NCHITTEST] = [this, bar](HWND h, WPARAM, LPARAM lp, LRESULT& r) {
    POINT p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    ScreenToClient(h, &p);
    if (h == bar) {
      r = p.y < 3 ? HTTRANSPARENT : HTCLIENT;
      return true;
    }
    if (h != form) return false;
    r = p.y < 3 ? HTTOP : p.x > 288 && p.y > 188 ? HTBOTTOMRIGHT : HTCLIENT;
    return true;
  };
  handlers[winsys::WM_DRAGHITTEST] = [bar](HWND h, WPARAM, LPARAM lp, LRESULT& r) {
    POINT p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    ScreenToClient(h, &p);
    r = h == bar && p.x < 200;
    return true;
  };
  struct Case {
    POINT client;  // in the form
    int hit;
  } cases[] = {
      {{50, 1}, HTTOP},            // through the bar's transparent top to the form's edge
      {{50, 20}, HTCAPTION},       // the bar's drag area
      {{220, 20}, HTCLIENT},       // the bar, not a drag area
      {{255, 15}, HTCLIENT},       // a button on the bar
      {{100, 100}, HTCLIENT},      // the form's client area
      {{295, 195}, HTBOTTOMRIGHT}, // the form's corner
  };
  auto resolve = [&](POINT client) {
    POINT s = client;
    ClientToScreen(form, &s);
    return winsys::ResolveNativeHitTest(form, s);
  };
  for (const Case& c : cases) EXPECT_EQ(resolve(c.client), c.hit) << c.client.x << "," << c.client.y;
  (void)button;
  // Presses stay with the program while it holds the mouse, and while the window is maximised.
  SetCapture(bar);
  EXPECT_EQ(resolve(POINT(50, 20)), HTCLIENT);
  ReleaseCapture();
  ShowWindow(form, SW_SHOWMAXIMIZED);
  EXPECT_EQ(resolve(POINT(50, 20)), HTCLIENT);
  EXPECT_EQ(resolve(POINT(50, 1)), HTCLIENT);
  ShowWindow(form, SW_RESTORE);
  EXPECT_EQ(resolve(POINT(50, 20)), HTCAPTION);
  EnableWindow(form, FALSE);
  EXPECT_EQ(resolve(POINT(50, 20)), HTCLIENT);
  EnableWindow(form, TRUE);
  EXPECT_EQ(winsys::ResolveNativeHitTest(bar, POINT(10, 10)), HTCLIENT);  // only top-level windows
}

// The desktop takes the first press of a double click on a drag area; the second goes to the program,
// which sees the double click.
TEST_F(CustomFrame, ASecondPressOnTheDragAreaComesToTheProgramAsADoubleClick) {
  WNDCLASS wc;
  wc.lpfnWndProc = &WinSysTest::Proc;
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = "DragBar";
  RegisterClass(&wc);
  HWND bar = CreateWindowEx(0, "DragBar", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 40, form, nullptr, nullptr, nullptr);
  handlers[winsys::WM_DRAGHITTEST] = [bar](HWND h, WPARAM, LPARAM, LRESULT& r) {
    r = h == bar;
    return true;
  };
  const POINT at(150, 120);  // client (50, 20) of the form and of the bar
  ASSERT_EQ(winsys::ResolveNativeHitTest(form, at), HTCAPTION);
  winsys::NativeDragPressed(form, at);
  EXPECT_EQ(winsys::ResolveNativeHitTest(form, POINT(151, 121)), HTCLIENT);
  log.clear();
  winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(151, 121));
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(151, 121));
  winsys::ProcessPending();
  EXPECT_EQ(Of(WM_LBUTTONDBLCLK, bar).size(), 1u);
  // Later than the double-click time the place drags again.
  winsys::NativeDragPressed(form, at);
  winsys::AdvanceClock(GetDoubleClickTime() + 1);
  EXPECT_EQ(winsys::ResolveNativeHitTest(form, at), HTCAPTION);
}

TEST_F(CustomFrame, AMoveByTheDesktopIsAnnouncedAsMoving) {
  RECT seen{};
  handlers[WM_MOVING] = [&](HWND h, WPARAM, LPARAM lp, LRESULT&) {
    if (h == form) seen = *reinterpret_cast<RECT*>(lp);
    return false;
  };
  winsys::NativeMoved(form, POINT(140, 90));
  EXPECT_EQ(seen, RECT(140, 90, 440, 290));
  EXPECT_EQ(Rect(), RECT(140, 90, 440, 290));
}

TEST_F(CustomFrame, TheWindowCommandsMinimiseMaximiseAndRestore) {
  SendMessage(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(form));
  EXPECT_TRUE(winsys::Headless()->Native(form)->minimized);
  SendMessage(form, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(form));
  EXPECT_FALSE(winsys::Headless()->Native(form)->minimized);
  SendMessage(form, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(form));
  SendMessage(form, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(Rect(), RECT(100, 100, 400, 300));
}

// A window on the second monitor is maximised into that monitor's work area.
TEST_F(CustomFrame, MaximisingFillsTheWorkAreaOfTheWindowsOwnMonitor) {
  winsys::Headless()->SetExtraMonitors({{RECT(1280, 0, 2560, 1024), RECT(1280, 30, 2560, 1024)}});
  SetWindowPos(form, nullptr, 1400, 200, 300, 200, SWP_NOZORDER);
  ShowWindow(form, SW_SHOWMAXIMIZED);
  // The program's answer (see SetUp): 3 px up and left of the monitor's corner, 6 px larger than the
  // work area of that monitor (1280 x 994).
  EXPECT_EQ(Rect(), RECT(1277, -3, 2563, 997));
  ShowWindow(form, SW_RESTORE);
  EXPECT_EQ(Rect(), RECT(1400, 200, 1700, 400));
}

}  // namespace

// Input routing: mouse to the window under it or to the captured window, keyboard to the focus,
// focus and activation pairs, key data, characters and key state.
#include <algorithm>

#include "WinSysFixture.h"

namespace hl = winsys::headless;

namespace {

using MouseInput = WinSysTest;

TEST_F(MouseInput, GoesToTheDeepestWindowUnderThePointerInClientCoordinates) {
  HWND top = Top(100, 100, 200, 200);
  HWND panel = Child(top, 10, 10, 100, 100, WS_CHILD | WS_VISIBLE | WS_BORDER);
  HWND button = Child(panel, 20, 20, 30, 30);
  log.clear();
  hl::Click(top, POINT(10 + 1 + 25, 10 + 1 + 25));
  auto down = Of(WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].hwnd, button);
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 5);
  EXPECT_EQ(down[0].wParam & MK_LBUTTON, MK_LBUTTON);
  auto up = Of(WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].wParam & MK_LBUTTON, 0u);
  // Hit-testing and the cursor question come first, to the window under the pointer.
  auto setCursor = Of(WM_SETCURSOR, button);
  ASSERT_FALSE(setCursor.empty());
  EXPECT_EQ(LOWORD(setCursor[0].lParam), HTCLIENT);
  // The border is non-client: a click there is WM_NCLBUTTONDOWN with the hit code.
  log.clear();
  hl::Click(top, POINT(10, 10));
  ASSERT_EQ(Of(WM_NCLBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_NCLBUTTONDOWN)[0].hwnd, panel);
  EXPECT_EQ(Of(WM_NCLBUTTONDOWN)[0].wParam, static_cast<WPARAM>(HTBORDER));
}

TEST_F(MouseInput, TransparentAndDisabledChildrenLetThePointPass) {
  HWND top = Top(0, 0, 200, 200);
  HWND under = Child(top, 0, 0, 100, 100);
  HWND glass = Child(top, 0, 0, 100, 100);
  handlers[WM_NCHITTEST] = [glass](HWND h, WPARAM, LPARAM, LRESULT& r) {
    if (h != glass) return false;
    r = HTTRANSPARENT;
    return true;
  };
  log.clear();
  hl::Click(top, POINT(50, 50));
  ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, under);
  EnableWindow(under, FALSE);
  log.clear();
  hl::Click(top, POINT(50, 50));
  ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, top);
  // A disabled top-level window takes no clicks at all.
  EnableWindow(top, FALSE);
  log.clear();
  hl::Click(top, POINT(150, 150));
  EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

TEST_F(MouseInput, CaptureTakesEverythingEvenOverOtherTopLevelWindows) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(300, 0, 100, 100);
  HWND child = Child(a, 10, 10, 20, 20);
  log.clear();
  hl::MouseDown(child, POINT(5, 5));
  EXPECT_EQ(SetCapture(child), nullptr);
  hl::MouseMove(b, POINT(50, 50));  // over the other window
  hl::MouseUp(b, POINT(50, 50));
  auto moves = Of(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(moves.back().hwnd, child);
  EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), 300 + 50 - 10);
  EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), 50 - 10);
  ASSERT_EQ(Of(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(Of(WM_LBUTTONUP)[0].hwnd, child);
  EXPECT_TRUE(Of(WM_MOUSEMOVE, b).empty());
  EXPECT_TRUE(winsys::Headless()->MouseCaptured());

  // Giving capture to another window tells the first; releasing tells the last.
  log.clear();
  SetCapture(b);
  ASSERT_EQ(Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(Of(WM_CAPTURECHANGED)[0].hwnd, child);
  EXPECT_EQ(reinterpret_cast<HWND>(Of(WM_CAPTURECHANGED)[0].lParam), b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(Of(WM_CAPTURECHANGED).size(), 2u);
  EXPECT_EQ(Of(WM_CAPTURECHANGED)[1].hwnd, b);
  EXPECT_FALSE(winsys::Headless()->MouseCaptured());
  // Disabling the captured window cancels its mode.
  SetCapture(child);
  log.clear();
  EnableWindow(child, FALSE);
  EXPECT_EQ(Of(WM_CANCELMODE, child).size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseInput, DoubleClickNeedsTheClassStyleTheTimeAndTheDistance) {
  HWND plain = Top(0, 0, 100, 100);
  HWND dbl = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, "RecorderDbl");
  log.clear();
  hl::DoubleClick(plain, POINT(10, 10));
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 2u);
  EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());
  log.clear();
  hl::DoubleClick(dbl, POINT(10, 10));
  EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_LBUTTONDBLCLK).size(), 1u);
  log.clear();
  hl::Click(dbl, POINT(10, 10));
  winsys::AdvanceClock(GetDoubleClickTime() + 1);
  hl::Click(dbl, POINT(10, 10));
  EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());
  winsys::AdvanceClock(1000);
  log.clear();
  hl::Click(dbl, POINT(10, 10));
  hl::Click(dbl, POINT(20, 10));  // too far apart
  EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());
  winsys::AdvanceClock(1000);
  log.clear();
  hl::Click(dbl, POINT(30, 30), winsys::MouseButton::Right);
  hl::Click(dbl, POINT(30, 30), winsys::MouseButton::Right);
  EXPECT_EQ(Of(WM_RBUTTONDBLCLK).size(), 1u);
}

TEST_F(MouseInput, TrackMouseEventReportsLeavingOnce) {
  HWND top = Top(0, 0, 200, 100);
  HWND left = Child(top, 0, 0, 100, 100);
  HWND right = Child(top, 100, 0, 100, 100);
  hl::MouseMove(left, POINT(10, 10));
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = left;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  log.clear();
  hl::MouseMove(left, POINT(20, 20));
  EXPECT_TRUE(Of(WM_MOUSELEAVE).empty());
  hl::MouseMove(right, POINT(10, 10));
  ASSERT_EQ(Of(WM_MOUSELEAVE).size(), 1u);
  EXPECT_EQ(Of(WM_MOUSELEAVE)[0].hwnd, left);
  hl::MouseMoveScreen(POINT(900, 900));
  EXPECT_EQ(Of(WM_MOUSELEAVE).size(), 1u);  // tracking ends with the message
  // Asking while the pointer is elsewhere reports the leave at once.
  tme.hwndTrack = left;
  TrackMouseEvent(&tme);
  winsys::ProcessPending();
  EXPECT_EQ(Of(WM_MOUSELEAVE).size(), 2u);
}

TEST_F(MouseInput, WheelGoesToTheFocusAndBubblesUpToParents) {
  HWND top = Top(0, 0, 200, 200);
  HWND edit = Child(top, 0, 0, 50, 50);
  Child(top, 100, 100, 50, 50);
  SetFocus(edit);
  log.clear();
  hl::Wheel(top, POINT(120, 120), -WHEEL_DELTA);
  auto wheel = Of(WM_MOUSEWHEEL);
  ASSERT_EQ(wheel.size(), 2u);
  EXPECT_EQ(wheel[0].hwnd, edit);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel[0].wParam)), -WHEEL_DELTA);
  EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 120);  // screen coordinates
  EXPECT_EQ(wheel[1].hwnd, top);                   // DefWindowProc passes it on
}

TEST_F(MouseInput, ClickOnAnInactiveWindowAsksAndActivates) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(200, 0, 100, 100);
  HWND inB = Child(b, 0, 0, 50, 50);
  EXPECT_EQ(GetActiveWindow(), b);
  SetActiveWindow(a);
  log.clear();
  hl::Click(inB, POINT(5, 5));
  auto seq = Seq({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN});
  ASSERT_GE(seq.size(), 4u);
  EXPECT_EQ(seq[0], std::make_pair(inB, static_cast<UINT>(WM_MOUSEACTIVATE)));
  EXPECT_EQ(seq[1], std::make_pair(b, static_cast<UINT>(WM_MOUSEACTIVATE)));  // passed up to the parent
  EXPECT_EQ(GetActiveWindow(), b);
  auto act = Of(WM_ACTIVATE, b);
  ASSERT_EQ(act.size(), 1u);
  EXPECT_EQ(LOWORD(act[0].wParam), WA_CLICKACTIVE);
  // A window may refuse and eat the click.
  SetActiveWindow(a);
  handlers[WM_MOUSEACTIVATE] = [](HWND, WPARAM, LPARAM, LRESULT& r) { r = MA_NOACTIVATEANDEAT; return true; };
  log.clear();
  hl::Click(inB, POINT(5, 5));
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
}

using FocusAndKeys = WinSysTest;

TEST_F(FocusAndKeys, FocusChangesComeInPairsNamingTheOtherWindow) {
  HWND top = Top(0, 0, 100, 100);
  HWND a = Child(top, 0, 0, 10, 10);
  HWND b = Child(top, 20, 0, 10, 10);
  SetFocus(a);
  log.clear();
  EXPECT_EQ(SetFocus(b), a);
  auto seq = Seq({WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_EQ(seq[0], std::make_pair(a, static_cast<UINT>(WM_KILLFOCUS)));
  EXPECT_EQ(seq[1], std::make_pair(b, static_cast<UINT>(WM_SETFOCUS)));
  EXPECT_EQ(reinterpret_cast<HWND>(Of(WM_KILLFOCUS)[0].wParam), b);
  EXPECT_EQ(reinterpret_cast<HWND>(Of(WM_SETFOCUS)[0].wParam), a);
  EXPECT_EQ(GetFocus(), b);
  log.clear();
  SetFocus(b);
  EXPECT_TRUE(log.empty());  // no change, no messages
  // Focusing into another top-level window deactivates this one first.
  HWND other = Top(0, 0, 10, 10, WS_POPUP);
  ShowWindow(other, SW_SHOWNA);
  HWND inOther = Child(other, 0, 0, 5, 5);
  log.clear();
  SetFocus(inOther);
  auto order = Seq({WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], std::make_pair(top, static_cast<UINT>(WM_ACTIVATE)));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_EQ(GetFocus(), inOther);
  EXPECT_EQ(reinterpret_cast<HWND>(Of(WM_SETFOCUS, inOther).back().wParam), other);
}

TEST_F(FocusAndKeys, KeysGoToTheFocusWithTheirKeyData) {
  HWND top = Top(0, 0, 100, 100);
  HWND edit = Child(top, 0, 0, 10, 10);
  SetFocus(edit);
  log.clear();
  winsys::KeyEvent(VK_LEFT, true, true, 0x4B);
  winsys::KeyEvent(VK_LEFT, true, true, 0x4B);  // auto-repeat
  winsys::KeyEvent(VK_LEFT, false, true, 0x4B);
  winsys::ProcessPending();
  auto downs = Of(WM_KEYDOWN, edit);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_LEFT));
  EXPECT_EQ(downs[0].lParam & 0xFFFF, 1);                // repeat count
  EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x4B);       // scan code
  EXPECT_TRUE(downs[0].lParam & (1 << 24));              // extended key
  EXPECT_FALSE(downs[0].lParam & (1 << 30));             // was up before
  EXPECT_TRUE(downs[1].lParam & (1 << 30));              // repeat: was down before
  auto ups = Of(WM_KEYUP, edit);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_TRUE(ups[0].lParam & (1 << 30));
  EXPECT_TRUE(static_cast<std::uint32_t>(ups[0].lParam) & (1u << 31));
}

TEST_F(FocusAndKeys, TranslateMakesCharactersForControlKeysAndAltMnemonics) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  struct Case {
    int vk;
    bool shift, ctrl, alt;
    UINT keyMsg, charMsg;
    int ch;
  } cases[] = {
      {VK_RETURN, false, false, false, WM_KEYDOWN, WM_CHAR, '\r'},
      {VK_BACK, false, false, false, WM_KEYDOWN, WM_CHAR, 8},
      {VK_TAB, false, false, false, WM_KEYDOWN, WM_CHAR, '\t'},
      {VK_ESCAPE, false, false, false, WM_KEYDOWN, WM_CHAR, 27},
      {'C', false, true, false, WM_KEYDOWN, WM_CHAR, 3},
      {'F', false, false, true, WM_SYSKEYDOWN, WM_SYSCHAR, 'f'},
      {VK_LEFT, false, false, false, WM_KEYDOWN, 0, 0},
      {'A', false, false, false, WM_KEYDOWN, 0, 0},  // plain letters arrive as text, not from the key
  };
  for (const Case& c : cases) {
    log.clear();
    hl::KeyPress(c.vk, c.shift, c.ctrl, c.alt);
    auto keys = Of(c.keyMsg, top);
    bool found = false;
    for (const Logged& k : keys) found |= k.wParam == static_cast<WPARAM>(c.vk);
    EXPECT_TRUE(found) << "vk " << c.vk;
    std::vector<Logged> chars = Of(WM_CHAR, top);
    auto sys = Of(WM_SYSCHAR, top);
    chars.insert(chars.end(), sys.begin(), sys.end());
    if (c.charMsg) {
      ASSERT_EQ(chars.size(), 1u) << "vk " << c.vk;
      EXPECT_EQ(chars[0].msg, c.charMsg);
      EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.ch));
    } else {
      EXPECT_TRUE(chars.empty()) << "vk " << c.vk;
    }
  }
  // The layout's own character for Alt mnemonics (a Cyrillic layout's key A gives "ф").
  winsys::SetLayoutChar('A', 0xF4);
  log.clear();
  hl::KeyPress('A', false, false, true);
  ASSERT_EQ(Of(WM_SYSCHAR).size(), 1u);
  EXPECT_EQ(Of(WM_SYSCHAR)[0].wParam, 0xF4u);
  // A chord the program gets to only after Alt is up again (it was busy) keeps its mnemonic.
  log.clear();
  for (auto [vk, down] : {std::pair{VK_MENU, true}, {'F', true}, {'F', false}, {VK_MENU, false}})
    winsys::KeyEvent(vk, down, false);
  winsys::ProcessPending();
  ASSERT_EQ(Of(WM_SYSCHAR).size(), 1u);
  EXPECT_EQ(Of(WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('f'));
}

// The keypad's decimal key types through TranslateMessage, and its WM_CHAR keeps the key data (the
// keypad's scan code, not extended) that tells it from the main "." and "," keys.
TEST_F(FocusAndKeys, KeypadDecimalCharacterCarriesItsKeyData) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  auto scan = [](LPARAM lp) { return (lp >> 16) & 0xFF; };
  log.clear();
  hl::KeyPress(VK_DECIMAL);
  auto chars = Of(WM_CHAR, top);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('.'));
  EXPECT_EQ(scan(chars[0].lParam), 0x53);
  EXPECT_FALSE(chars[0].lParam & (1 << 24));
  EXPECT_EQ(chars[0].lParam, Of(WM_KEYDOWN, top)[0].lParam);
  // A layout whose keypad gives a comma.
  winsys::SetLayoutChar(VK_DECIMAL, ',');
  log.clear();
  hl::KeyPress(VK_DECIMAL);
  ASSERT_EQ(Of(WM_CHAR, top).size(), 1u);
  EXPECT_EQ(Of(WM_CHAR, top)[0].wParam, static_cast<WPARAM>(','));
  // The main keys' characters come as text, with the data of the key that typed them.
  struct Case { int vk; const char* text; int scan; };
  for (const Case& c : {Case{VK_OEM_PERIOD, ".", 0x34}, Case{VK_OEM_COMMA, ",", 0x33}}) {
    log.clear();
    winsys::KeyEvent(c.vk, true, false);
    winsys::TextEvent(c.text);
    winsys::KeyEvent(c.vk, false, false);
    winsys::ProcessPending();
    auto typed = Of(WM_CHAR, top);
    ASSERT_EQ(typed.size(), 1u) << c.text;
    EXPECT_EQ(typed[0].wParam, static_cast<WPARAM>(c.text[0]));
    EXPECT_EQ(scan(typed[0].lParam), c.scan) << c.text;
    EXPECT_NE(scan(typed[0].lParam), 0x53);
  }
  // Delete on the navigation block: same scan code, extended, and no character.
  log.clear();
  winsys::KeyEvent(VK_DELETE, true, true);
  winsys::KeyEvent(VK_DELETE, false, true);
  winsys::ProcessPending();
  ASSERT_EQ(Of(WM_KEYDOWN, top).size(), 1u);
  EXPECT_EQ(scan(Of(WM_KEYDOWN, top)[0].lParam), 0x53);
  EXPECT_TRUE(Of(WM_KEYDOWN, top)[0].lParam & (1 << 24));
  EXPECT_TRUE(Of(WM_CHAR, top).empty());
  // Text with no key held keeps the plain data.
  log.clear();
  winsys::TextEvent("x");
  winsys::ProcessPending();
  ASSERT_EQ(Of(WM_CHAR, top).size(), 1u);
  EXPECT_EQ(Of(WM_CHAR, top)[0].lParam, 1);
}

TEST_F(FocusAndKeys, TypedCyrillicArrivesInTheEightBitCodePage) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  log.clear();
  hl::TypeText("Пр ё1\n");
  std::string got;
  for (const Logged& l : Of(WM_CHAR)) got += static_cast<char>(l.wParam);
  EXPECT_EQ(got, "\xCF\xF0 \xB8" "1\r");
}

TEST_F(FocusAndKeys, KeyStateFollowsKeysButtonsAndLocks) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  hl::KeyDown(VK_LSHIFT);
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_EQ(Of(WM_KEYDOWN).back().wParam, static_cast<WPARAM>(VK_SHIFT));
  hl::KeyUp(VK_LSHIFT);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  bool caps = GetKeyState(VK_CAPITAL) & 1;
  hl::KeyPress(VK_CAPITAL);
  EXPECT_NE(static_cast<bool>(GetKeyState(VK_CAPITAL) & 1), caps);
  hl::MouseDown(top, POINT(5, 5), winsys::MouseButton::Right);
  EXPECT_TRUE(GetKeyState(VK_RBUTTON) & 0x8000);
  hl::MouseUp(top, POINT(5, 5), winsys::MouseButton::Right);
  EXPECT_FALSE(GetKeyState(VK_RBUTTON) & 0x8000);
  // Ctrl held: mouse messages say so.
  hl::KeyDown(VK_CONTROL);
  log.clear();
  hl::Click(top, POINT(5, 5));
  EXPECT_TRUE(Of(WM_LBUTTONDOWN)[0].wParam & MK_CONTROL);
  hl::KeyUp(VK_CONTROL);
}

// Keys pressed and let go in one batch of the backend's events (a busy program reads them all
// before it handles the first): each message's handler reads the keyboard as it was when that
// message was posted, while GetAsyncKeyState tells the keyboard as it is.
TEST_F(FocusAndKeys, KeyStateIsTheStateOfTheMessageBeingHandled) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  struct Seen {
    UINT msg;
    WPARAM key;  // the virtual key of a key message
    bool ctrl, shift, button, asyncShift;
  };
  std::vector<Seen> seen;
  auto record = [&](UINT msg) {
    handlers[msg] = [&seen, msg](HWND, WPARAM w, LPARAM, LRESULT&) {
      seen.push_back({msg, msg == WM_LBUTTONDOWN ? 0 : w, (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                      (GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_LBUTTON) & 0x8000) != 0,
                      (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0});
      return false;
    };
  };
  record(WM_KEYDOWN);
  record(WM_LBUTTONDOWN);
  struct Case {
    const char* what;
    std::function<void()> batch;
    UINT msg;
    WPARAM key;
    bool ctrl, shift, button;
  };
  const Case cases[] = {
      {"ctrl+shift+Tab",
       [] {
         winsys::KeyEvent(VK_LCONTROL, true, false);
         winsys::KeyEvent(VK_LSHIFT, true, false);
         winsys::KeyEvent(VK_TAB, true, false);
         winsys::KeyEvent(VK_TAB, false, false);
         winsys::KeyEvent(VK_LSHIFT, false, false);
         winsys::KeyEvent(VK_LCONTROL, false, false);
       },
       WM_KEYDOWN, VK_TAB, true, true, false},
      {"the Tab after ctrl went up",
       [] {
         winsys::KeyEvent(VK_LCONTROL, true, false);
         winsys::KeyEvent(VK_LCONTROL, false, false);
         winsys::KeyEvent(VK_TAB, true, false);
         winsys::KeyEvent(VK_TAB, false, false);
       },
       WM_KEYDOWN, VK_TAB, false, false, false},
      {"shift+click",
       [] {
         winsys::KeyEvent(VK_LSHIFT, true, false);
         winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(5, 5));
         winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(5, 5));
         winsys::KeyEvent(VK_LSHIFT, false, false);
       },
       WM_LBUTTONDOWN, 0, false, true, true},
      {"a click taken ahead of the ctrl+Tab queued before it",
       [] {
         winsys::KeyEvent(VK_LCONTROL, true, false);
         winsys::KeyEvent(VK_TAB, true, false);
         winsys::MouseButtonEvent(winsys::MouseButton::Left, true, POINT(5, 5));
         winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(5, 5));
         winsys::KeyEvent(VK_TAB, false, false);
         winsys::KeyEvent(VK_LCONTROL, false, false);
         MSG m;
         ASSERT_TRUE(PeekMessage(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
         EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
       },
       WM_KEYDOWN, VK_TAB, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    c.batch();
    winsys::ProcessPending();
    const auto at = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.msg == c.msg && s.key == c.key; });
    ASSERT_NE(at, seen.end());
    EXPECT_EQ(at->ctrl, c.ctrl);
    EXPECT_EQ(at->shift, c.shift);
    EXPECT_EQ(at->button, c.button);
    EXPECT_FALSE(at->asyncShift) << "the batch let shift go before the message was handled";
    // Everything handled: the keyboard as it is.
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  }
  // A key whose message went with its window: nothing waits, the keyboard as it is.
  HWND child = Child(top, 0, 0, 10, 10);
  SetFocus(child);
  winsys::KeyEvent(VK_LCONTROL, true, false);
  DestroyWindow(child);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  winsys::KeyEvent(VK_LCONTROL, false, false);
  winsys::ProcessPending();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
}

TEST_F(FocusAndKeys, CursorComesFromTheClassAndTheHitArea) {
  WNDCLASS wc;
  wc.lpfnWndProc = &WinSysTest::Proc;
  wc.lpszClassName = "IBeamRecorder";
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  RegisterClass(&wc);
  HWND top = Top(0, 0, 100, 100);
  HWND edit = CreateWindowEx(0, "IBeamRecorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
  hl::MouseMove(edit, POINT(5, 5));
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::IBeam);
  hl::MouseMove(top, POINT(80, 80));
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::Arrow);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, POINT(80, 80));
  EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(5)), nullptr);
  // A program's own cursor resource: never a null (hidden) cursor; its shape as registered.
  HINSTANCE self = reinterpret_cast<HINSTANCE>(1);
  HCURSOR pan = LoadCursor(self, MAKEINTRESOURCE(8000));
  ASSERT_NE(pan, nullptr);
  SetCursor(pan);
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::Arrow);
  winsys::RegisterCursorResource(8001, winsys::CursorShape::SizeNS);
  SetCursor(LoadCursor(self, MAKEINTRESOURCE(8001)));
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::SizeNS);
  // Hidden while the display count is below zero; the shape comes back with it.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::Hidden);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::SizeNS);
}

// A program may draw a cursor resource itself: the backend gets the picture under the resource's
// number, and a shape again when another cursor is set.
TEST_F(MouseInput, ADrawnCursorResourceShowsItsPicture) {
  winsys::CursorImage image;
  image.width = image.height = 4;
  image.hotX = 1;
  image.argb.assign(16, 0xFF000000u);
  winsys::RegisterCursorImage(8123, image);
  HINSTANCE self = reinterpret_cast<HINSTANCE>(1);
  SetCursor(LoadCursor(self, MAKEINTRESOURCE(8123)));
  EXPECT_EQ(winsys::Headless()->CursorImageId(), 8123);
  SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(winsys::Headless()->CursorImageId(), 0);
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::IBeam);
  SetCursor(LoadCursor(self, MAKEINTRESOURCE(8124)));  // not drawn: the arrow
  EXPECT_EQ(winsys::Headless()->CursorImageId(), 0);
  EXPECT_EQ(winsys::Headless()->Cursor(), winsys::CursorShape::Arrow);
}

// A beep is the backend's to give; the headless one counts them for the tests.
TEST_F(MouseInput, MessageBeepReachesTheBackend) {
  int before = winsys::Headless()->Beeps();
  MessageBeep(0);
  MessageBeep(0x10);
  EXPECT_EQ(winsys::Headless()->Beeps(), before + 2);
}

}  // namespace

namespace {

// Key names by scan code: the key tops' names, or what a character key types in the layout.
TEST_F(WinSysTest, KeyNamesFollowTheScanCodeTheExtendedBitAndTheLayout) {
  auto name = [](int scan, bool extended) {
    char buf[32];
    LONG lp = static_cast<LONG>((scan << 16) | (extended ? 1 << 24 : 0));
    int n = GetKeyNameText(lp, buf, sizeof buf);
    return std::string(buf, n);
  };
  struct Case {
    int scan;
    bool extended;
    const char* name;
  } cases[] = {
      {0x1D, false, "Ctrl"},    {0x1D, true, "Right Ctrl"}, {0x2A, false, "Shift"},     {0x3E, false, "F4"},
      {0x3E, true, "F4"},       {0x47, false, "Num 7"},     {0x47, true, "Home"},       {0x49, true, "Page Up"},
      {0x1F, false, "S"},       {0x1F, true, "S"},          {0x0E, false, "Backspace"}, {0x1C, false, "Enter"},
      {0x02, false, "1"},       {0x7F, false, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(name(c.scan, c.extended), c.name) << c.scan;
  // A Russian layout: the S key types "ы".
  winsys::SetLayoutChar('S', static_cast<BYTE>(0xFB));
  EXPECT_EQ(name(0x1F, false), "\xDB");
  winsys::SetLayoutChar('S', 0);
  char small[3];
  EXPECT_EQ(GetKeyNameText(0x49 << 16 | 1 << 24, small, sizeof small), 2);
  EXPECT_STREQ(small, "Pa");
}

}  // namespace

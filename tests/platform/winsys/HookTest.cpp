// Message hooks, synthesised input and the keyboard's way into the menu bar.
#include "WinSysFixture.h"

namespace hl = winsys::headless;

namespace {

// RedirectKeys passes g_first down the chain and Observe passes g_second. The names follow the
// order in which the hooks run, not the order in which they are installed.
HHOOK g_first = nullptr, g_second = nullptr;
HWND g_redirect = nullptr;
std::vector<std::string> g_hookTrace;

// lParam points at the MSG just retrieved, so writing hwnd here changes which window the loop
// dispatches to. Only key-downs are rewritten; everything else is traced and passed on untouched.
LRESULT RedirectKeys(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && m->message == WM_KEYDOWN) m->hwnd = g_redirect;
  g_hookTrace.push_back("redirect");
  return CallNextHookEx(g_first, code, wParam, lParam);
}

// Serves both hook kinds in these tests: the code tells a menu's filter call from an ordinary
// retrieval.
LRESULT Observe(int code, WPARAM wParam, LPARAM lParam) {
  g_hookTrace.push_back(code == MSGF_MENU ? "filter-menu" : "observe");
  return CallNextHookEx(g_second, code, wParam, lParam);
}

using Hooks = WinSysTest;

TEST_F(Hooks, GetMessageHooksSeeAndMayRedirectWhatTheLoopRetrieves) {
  HWND top = Top(0, 0, 100, 100);
  HWND edit = Child(top, 0, 0, 10, 10);
  HWND toolbar = Child(top, 20, 0, 10, 10);
  SetFocus(edit);
  g_redirect = toolbar;
  g_hookTrace.clear();
  // Observe must go in before RedirectKeys, because the hook installed last is called first and
  // the trace below expects "redirect" at the front.
  g_second = SetWindowsHookEx(WH_GETMESSAGE, Observe, nullptr, GetCurrentThreadId());
  g_first = SetWindowsHookEx(WH_GETMESSAGE, RedirectKeys, nullptr, GetCurrentThreadId());
  log.clear();
  hl::KeyPress(VK_DOWN);
  // Counted over all windows, so the key-down was moved to the toolbar, not delivered to both.
  ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_KEYDOWN)[0].hwnd, toolbar);
  EXPECT_EQ(Of(WM_KEYUP)[0].hwnd, edit);
  ASSERT_GE(g_hookTrace.size(), 2u);
  EXPECT_EQ(g_hookTrace[0], "redirect");  // the newest hook first, then down the chain
  EXPECT_EQ(g_hookTrace[1], "observe");
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  // The handle died with the first unhook, so a second one fails.
  EXPECT_FALSE(UnhookWindowsHookEx(g_first));
  log.clear();
  hl::KeyPress(VK_DOWN);
  EXPECT_EQ(Of(WM_KEYDOWN)[0].hwnd, edit);
  UnhookWindowsHookEx(g_second);
  g_hookTrace.clear();
  hl::KeyPress(VK_DOWN);
  EXPECT_TRUE(g_hookTrace.empty());
}

TEST_F(Hooks, MessageFilterHooksRunOnlyWhenAModalLoopAsks) {
  g_hookTrace.clear();
  g_second = SetWindowsHookEx(WH_MSGFILTER, Observe, nullptr, GetCurrentThreadId());
  HWND top = Top(0, 0, 10, 10);
  PostMessage(top, WM_USER, 0, 0);
  winsys::ProcessPending();
  EXPECT_TRUE(g_hookTrace.empty());
  MSG m;
  m.hwnd = top;
  m.message = WM_KEYDOWN;
  // Plays the part of a modal loop offering its message to the filter.
  CallMsgFilter(&m, MSGF_MENU);
  EXPECT_EQ(g_hookTrace, (std::vector<std::string>{"filter-menu"}));
  UnhookWindowsHookEx(g_second);
}

TEST_F(Hooks, SynthesisedMouseInputActsAtTheCursor) {
  HWND top = Top(100, 100, 100, 100);
  HWND button = Child(top, 10, 10, 20, 20);
  SetCursorPos(115, 115);
  log.clear();
  // No move flag is given, so the zero coordinates are ignored and the press lands where
  // SetCursorPos left the pointer: 115 - 100 (top) - 10 (button) = 5.
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  winsys::ProcessPending();
  ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, button);
  EXPECT_EQ(GET_X_LPARAM(Of(WM_LBUTTONDOWN)[0].lParam), 5);
  EXPECT_EQ(Of(WM_LBUTTONUP).size(), 1u);
  keybd_event(VK_RETURN, 0, 0, 0);
  keybd_event(VK_RETURN, 0, KEYEVENTF_KEYUP, 0);
  winsys::ProcessPending();
  EXPECT_EQ(Of(WM_KEYDOWN).size(), 1u);
}

TEST_F(Hooks, AltAloneAndAltWithALetterAskForTheMenu) {
  HWND top = Top(0, 0, 100, 100);
  HWND edit = Child(top, 0, 0, 10, 10);
  SetFocus(edit);
  // Returning true claims the command, keeping it from default processing, which would enter the
  // menu.
  handlers[WM_SYSCOMMAND] = [](HWND, WPARAM, LPARAM, LRESULT&) { return true; };
  log.clear();
  hl::KeyPress(VK_MENU);
  auto cmd = Of(WM_SYSCOMMAND, top);
  ASSERT_EQ(cmd.size(), 1u);
  // The system uses the low four bits of wParam itself, so they are masked off before comparing.
  EXPECT_EQ(cmd[0].wParam & 0xFFF0, SC_KEYMENU);
  EXPECT_EQ(cmd[0].lParam, 0);
  log.clear();
  hl::KeyPress('F', false, false, true);
  cmd = Of(WM_SYSCOMMAND, top);
  ASSERT_EQ(cmd.size(), 1u);  // Alt with a letter: only the mnemonic, no menu for the release
  EXPECT_EQ(LOWORD(cmd[0].lParam), 'f');
  // Alt used with the mouse is not Alt alone.
  log.clear();
  // The click comes while Alt is still down, so its release must not ask for the menu.
  hl::KeyDown(VK_MENU);
  hl::Click(top, POINT(50, 50));
  hl::KeyUp(VK_MENU);
  EXPECT_TRUE(Of(WM_SYSCOMMAND).empty());
}

}  // namespace

// Sending, posting, retrieving and dispatching messages; registered messages; subclassing.
#include <chrono>
#include <thread>

#include "WinSysFixture.h"

#include "platform/rtl/Exceptions.h"

namespace {

using Messages = WinSysTest;

TEST_F(Messages, SendIsSynchronousAndReentrant) {
  HWND w = Top(0, 0, 10, 10);
  std::vector<int> trace;
  handlers[WM_USER] = [&](HWND h, WPARAM depth, LPARAM, LRESULT& r) {
    trace.push_back(static_cast<int>(depth));
    EXPECT_TRUE(InSendMessage());
    r = depth < 3 ? SendMessage(h, WM_USER, depth + 1, 0) + 1 : 100;
    trace.push_back(-static_cast<int>(depth));
    return true;
  };
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 103);
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, -3, -2, -1, 0}));
  EXPECT_FALSE(InSendMessage());
}

TEST_F(Messages, PostedMessagesRunInOrderAfterTheCurrentHandler) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  std::vector<std::string> trace;
  handlers[WM_USER] = [&](HWND h, WPARAM w, LPARAM, LRESULT&) {
    trace.push_back((h == a ? "a" : "b") + std::to_string(w));
    if (w == 1) {
      PostMessage(b, WM_USER, 10, 0);
      SendMessage(b, WM_USER, 11, 0);  // runs now, before anything posted
    }
    return true;
  };
  PostMessage(a, WM_USER, 1, 0);
  PostMessage(b, WM_USER, 2, 0);
  PostMessage(a, WM_USER, 3, 0);
  EXPECT_TRUE(trace.empty());
  winsys::ProcessPending();
  EXPECT_EQ(trace, (std::vector<std::string>{"a1", "b11", "b2", "a3", "b10"}));
}

TEST_F(Messages, RetrievalOrderIsPostedThenQuitThenPaintThenTimer) {
  HWND w = Top(0, 0, 10, 10);
  winsys::ProcessPending();
  SetTimer(w, 1, 10, nullptr);
  Sleep(10);  // the manual clock moves without running anything: the timer is now due
  InvalidateRect(w, nullptr, TRUE);
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(7);
  std::vector<UINT> order;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    if (m.message == WM_QUIT) {
      EXPECT_EQ(m.wParam, 7u);
    }
    DispatchMessage(&m);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_QUIT, WM_PAINT, WM_TIMER}));
  // GetMessage waits (on the manual clock: moves time) until the timer is due again.
  std::int64_t start = winsys::Now();
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(winsys::Now() - start, 10);
}

TEST_F(Messages, GetMessageReturnsFalseForQuitAfterWhatWasPostedBefore) {
  HWND w = Top(0, 0, 10, 10);
  winsys::ProcessPending();
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Messages, PeekFiltersAndNoRemove) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  winsys::ProcessPending();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.hwnd, b);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, WaitingWithNothingThatCouldArriveRaisesInsteadOfHanging) {
  Top(0, 0, 10, 10);
  winsys::ProcessPending();
  MSG m;
  EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), EInvalidOperation);
}

TEST_F(Messages, WaitMessageSleepsOverWhatAFilteredLoopHasAlreadySeen) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(20, 0, 10, 10);
  winsys::ProcessPending();
  SetTimer(a, 1, 50, nullptr);
  std::int64_t start = winsys::Now();
  // Work for another window waits in the queue and on screen; the loop takes only a's messages.
  PostMessage(b, WM_USER, 0, 0);
  InvalidateRect(b, nullptr, TRUE);
  MSG m;
  ASSERT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  WaitMessage();  // sleeps until a's timer instead of returning at once
  EXPECT_EQ(winsys::Now() - start, 50);
  ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  // Something new after the last look ends the wait at once.
  ASSERT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  PostMessage(b, WM_USER + 1, 0, 0);
  WaitMessage();
  EXPECT_EQ(winsys::Now() - start, 50);
  // b's message, still seen and still waiting, does not count; with a's timer gone nothing could come.
  KillTimer(a, 1);
  ASSERT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_THROW(WaitMessage(), ELoopStalled);
  // The unfiltered loop still finds both.
  winsys::ProcessPending();
  EXPECT_EQ(Of(WM_USER, b).size(), 1u);
  EXPECT_EQ(Of(WM_USER + 1, b).size(), 1u);
}

TEST_F(Messages, AFilteredLoopOnTheRealClockDoesNotSpin) {
  winsys::UseManualClock(false);
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(20, 0, 10, 10);
  winsys::ProcessPending();
  PostMessage(b, WM_USER, 0, 0);
  SetTimer(a, 1, 60, nullptr);
  int waits = 0;
  MSG m;
  while (!PeekMessage(&m, a, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    WaitMessage();
    ++waits;
  }
  // One wait for the timer (a few more if the sleep ends early), not one per spin.
  EXPECT_LE(waits, 5);
}

TEST_F(Messages, OnTheRealClockTimersAMillisecondApartWakeTheLoopOnce) {
  winsys::UseManualClock(false);
  HWND a = Top(0, 0, 10, 10);
  winsys::ProcessPending();
  // Timer 2 runs a millisecond behind timer 1 (armed again until the machine lets that happen).
  for (int tries = 0; tries < 50; ++tries) {
    SetTimer(a, 1, 10, nullptr);
    const std::int64_t armed = winsys::Now();
    while (winsys::Now() == armed) {
    }
    SetTimer(a, 2, 10, nullptr);
    if (winsys::Now() == armed + 1) break;
  }
  int waits = 0, ticks1 = 0, ticks2 = 0;
  MSG m;
  const std::int64_t end = winsys::Now() + 300;
  while (winsys::Now() < end) {
    while (PeekMessage(&m, a, WM_TIMER, WM_TIMER, PM_REMOVE)) (m.wParam == 1 ? ticks1 : ticks2)++;
    WaitMessage();
    ++waits;
  }
  EXPECT_GE(ticks1, 5);
  EXPECT_GE(ticks2, 5);
  // One wake-up per tick of timer 1 (a few more if a sleep ends early), not one per timer.
  EXPECT_LE(waits, ticks1 + 5) << ticks1 << " " << ticks2;
}

TEST_F(Messages, RegisteredMessagesKeepOneNumberPerName) {
  UINT a = RegisterWindowMessage("GridEditDone");
  UINT b = RegisterWindowMessage("OtherMessage");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("GridEditDone"), a);
  EXPECT_EQ(RegisterWindowMessage("grideditdone"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

LRESULT g_lastOrder = 0;
WNDPROC g_previous = nullptr;

LRESULT Subclass(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER) {
    g_lastOrder = g_lastOrder * 10 + 1;
    return CallWindowProc(g_previous, h, msg, w + 5, l);
  }
  return CallWindowProc(g_previous, h, msg, w, l);
}

TEST_F(Messages, SubclassingChainsToThePreviousProcedure) {
  HWND w = Top(0, 0, 10, 10);
  handlers[WM_USER] = [](HWND, WPARAM wp, LPARAM, LRESULT& r) {
    g_lastOrder = g_lastOrder * 10 + 2;
    r = static_cast<LRESULT>(wp);
    return true;
  };
  g_lastOrder = 0;
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass)));
  EXPECT_EQ(g_previous, &WinSysTest::Proc);
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 0), 6);
  EXPECT_EQ(g_lastOrder, 12);  // the subclass first, then the original

  // A second layer made from an object, with its own state.
  int seen = 0;
  WNDPROC inner = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
  WNDPROC hook = MakeObjectInstance([&seen, inner](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_USER) ++seen;
    return CallWindowProc(inner, h, msg, wp * 2, lp);
  });
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook));
  g_lastOrder = 0;
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 0), 7);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(g_lastOrder, 12);
  // Posted messages go through the same chain.
  PostMessage(w, WM_USER, 2, 0);
  winsys::ProcessPending();
  EXPECT_EQ(seen, 2);
  // Unhooking in reverse order restores the original.
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inner));
  FreeObjectInstance(hook);
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  g_lastOrder = 0;
  EXPECT_EQ(SendMessage(w, WM_USER, 1, 0), 1);
  EXPECT_EQ(g_lastOrder, 2);
}

TEST_F(Messages, ExceptionsFromAProcedureReachTheCaller) {
  HWND w = Top(0, 0, 10, 10);
  handlers[WM_USER] = [](HWND, WPARAM, LPARAM, LRESULT&) -> bool { throw EInvalidOperation("boom"); };
  EXPECT_THROW(SendMessage(w, WM_USER, 0, 0), EInvalidOperation);
  EXPECT_FALSE(InSendMessage());
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_THROW(winsys::ProcessPending(), EInvalidOperation);
}

TEST_F(Messages, CloseRequestFromTheBackendArrivesAsSysCommandThenClose) {
  HWND w = Top(0, 0, 10, 10);
  handlers[WM_CLOSE] = [](HWND, WPARAM, LPARAM, LRESULT&) { return true; };  // keep the window
  winsys::CloseRequest(w);
  winsys::ProcessPending();
  auto seq = Seq({WM_SYSCOMMAND, WM_CLOSE});
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_EQ(seq[0].second, static_cast<UINT>(WM_SYSCOMMAND));
  EXPECT_EQ(seq[1].second, static_cast<UINT>(WM_CLOSE));
  EXPECT_TRUE(IsWindow(w));
  handlers.erase(WM_CLOSE);
  winsys::CloseRequest(w);
  winsys::ProcessPending();
  EXPECT_FALSE(IsWindow(w));  // the default closes by destroying
}

// A loop of its own (a drag, a menu) takes queued input step by step as it waits: each wait runs
// one step, and what the step causes is retrieved before the next step.
TEST_F(Messages, QueuedInputFeedsANestedLoopOneStepPerWait) {
  HWND w = Top(100, 100, 200, 100);
  std::vector<std::pair<UINT, POINT>> seen;
  auto* headless = winsys::Headless();
  headless->QueueInput([] { winsys::MouseMove(POINT(150, 120)); });
  // Looking for messages is no wait: the step stays queued, however much time has passed.
  MSG peeked;
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // real time: the backend is asked
    PeekMessage(&peeked, nullptr, 0, 0, PM_NOREMOVE);
  }
  ASSERT_EQ(headless->QueuedInput(), 1u);
  headless->QueueInput([] { winsys::MouseMove(POINT(170, 130)); });
  headless->QueueInput([] { winsys::MouseButtonEvent(winsys::MouseButton::Left, false, POINT(170, 130)); });
  SetCapture(w);
  MSG msg;
  while (GetCapture() == w && GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)
      seen.emplace_back(msg.message, POINT(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
    if (msg.message == WM_LBUTTONUP) ReleaseCapture();
    DispatchMessage(&msg);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].second, POINT(50, 20)) << "client coordinates of the captured window";
  EXPECT_EQ(seen[1].second, POINT(70, 30)) << "the second move is not folded into the first";
  EXPECT_EQ(seen[2].first, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(headless->QueuedInput(), 0u);
}

}  // namespace

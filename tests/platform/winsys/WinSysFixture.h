/*
 * Gives each test a fresh headless window system and keeps a log of what its windows are sent.
 * SetUp publishes the fixture through Current(), since a static window procedure has no object of
 * its own to reach. Proc logs a message first, then offers it to the handler registered for its
 * number, and falls back to DefWindowProc when there is none or the handler returns false. The
 * classes are registered once per process, so later tests count on Reset leaving them in place.
 */
#pragma once
// Shared set-up of the window-system suites: the headless backend, the manual clock, and a window
// class whose procedure records every message it gets.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class WinSysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    Current() = this;
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = &WinSysTest::Proc;
      wc.lpszClassName = "Recorder";
      RegisterClass(&wc);
      // The copy keeps the same procedure, so both classes write to one log; with CS_DBLCLKS the
      // second can also receive double-click messages.
      WNDCLASS dbl = wc;
      dbl.style = CS_DBLCLKS;
      dbl.lpszClassName = "RecorderDbl";
      RegisterClass(&dbl);
      return true;
    }();
    (void)registered;
  }

  void TearDown() override {
    // Reset comes before Current() is cleared, so a message sent meanwhile would still find the
    // fixture.
    winsys::Reset();
    Current() = nullptr;
  }

  static WinSysTest*& Current() {
    static WinSysTest* current = nullptr;
    return current;
  }

  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WinSysTest* t = Current();
    if (t) {
      t->log.push_back({hwnd, msg, wParam, lParam});
      auto it = t->handlers.find(msg);
      if (it != t->handlers.end()) {
        // This value is used only if the handler returns true; otherwise DefWindowProc decides the
        // answer.
        LRESULT result = 0;
        if (it->second(hwnd, wParam, lParam, result)) return result;
      }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE, DWORD ex = 0,
           const char* cls = "Recorder") {
    return CreateWindowEx(ex, cls, "top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
  }
  HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE, DWORD ex = 0,
             const char* cls = "Recorder") {
    return CreateWindowEx(ex, cls, "child", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }

  // Messages of the listed kinds, in order, as (window, message) pairs.
  std::vector<std::pair<HWND, UINT>> Seq(std::initializer_list<UINT> kinds) const {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged& l : log)
      for (UINT k : kinds)
        if (l.msg == k) out.emplace_back(l.hwnd, l.msg);
    return out;
  }
  // A null hwnd matches messages of every window.
  std::vector<Logged> Of(UINT msg, HWND hwnd = nullptr) const {
    std::vector<Logged> out;
    for (const Logged& l : log)
      if (l.msg == msg && (!hwnd || l.hwnd == hwnd)) out.push_back(l);
    return out;
  }

  using Handler = std::function<bool(HWND, WPARAM, LPARAM, LRESULT&)>;
  std::vector<Logged> log;
  std::map<UINT, Handler> handlers;
};

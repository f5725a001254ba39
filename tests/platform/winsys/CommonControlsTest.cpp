// The common controls of the window system: flat scroll bars over a window's bars and the tool-tip
// control with its tools, text requests, delays, title, colours and pop.
#include <string>

#include "WinSysFixture.h"
#include "platform/graphics/Gdi.h"
#include "platform/winsys/CommCtrl.h"

namespace hl = winsys::headless;

namespace {

// Checks scroll bars and tool tips on a headless window system whose mouse and clock are moved by
// the tests themselves. Both fixtures build a top-level window with one child: the scroll-bar
// tests read the child's client width and pixels, while the tip tests use the child as the tool
// and let its WM_NOTIFY handler supply the text. Input and clock steps only queue some of the
// work, so pending messages are processed before the outcome is checked. Delays are set before the
// pointer enters the tool, and each wait is chosen just short of or just past them.
class CommonControls : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    top = Top(0, 0, 300, 300);
    view = Child(top, 0, 0, 100, 200);
  }
  // The bar takes room only while there is something to scroll: a page of 20 in a range of 0 to 99
  // leaves a rest, so the client area gets narrower.
  void SetRange(int max, UINT page) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = max;
    si.nPage = page;
    si.nPos = 0;
    SetScrollInfo(view, SB_VERT, &si, TRUE);
  }
  // Runs the queued painting and flushes it before reading. The window DC counts from the window's
  // corner and covers the non-client area, which is where the bars are; a client DC would not
  // reach them.
  COLORREF Pixel(int x, int y) {
    winsys::ProcessPending();
    winsys::Flush();
    HDC dc = GetWindowDC(view);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(view, dc);
    return c;
  }
  int ClientWidth() {
    RECT rc;
    GetClientRect(view, &rc);
    return rc.Width();
  }
  HWND top = nullptr, view = nullptr;
};

TEST_F(CommonControls, FlatBarsTakeTheirWidthColourAndStyleOnlyWhileInitialised) {
  SetRange(99, 20);
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(ClientWidth(), 100 - sb);
  EXPECT_FALSE(FlatSB_SetScrollProp(view, WSB_PROP_CXVSCROLL, 30, TRUE)) << "not initialised";
  EXPECT_EQ(ClientWidth(), 100 - sb);

  ASSERT_TRUE(InitializeFlatSB(view));
  INT_PTR v = -1;
  ASSERT_TRUE(FlatSB_GetScrollProp(view, WSB_PROP_VSTYLE, &v));
  EXPECT_EQ(v, FSB_FLAT_MODE);
  EXPECT_TRUE(FlatSB_SetScrollProp(view, WSB_PROP_CXVSCROLL, 30, TRUE));
  EXPECT_EQ(ClientWidth(), 70) << "the bar is 30 wide";
  // The bar is 30 wide and covers x 70 to 99, so x 85 is its middle; y is 190 - 30 = 160 in a
  // child 200 high.
  EXPECT_TRUE(FlatSB_SetScrollProp(view, WSB_PROP_VBKGCOLOR, RGB(0, 0x80, 0), TRUE));
  // The track between the arrows and below the thumb shows the colour.
  EXPECT_EQ(Pixel(85, 190 - 30), RGB(0, 0x80, 0));
  // The child sits at the origin of the top window, so a point given for the top window is the
  // same point in the child.
  hl::MouseDown(top, POINT(85, 100));
  hl::MouseUp(top, POINT(85, 100));
  EXPECT_FALSE(Of(WM_VSCROLL, view).empty()) << "the wider bar takes the clicks";

  // The thumb and arrows: a flat button with a one-pixel shadow line; Encarta: a raised edge.
  const COLORREF flatEdge = Pixel(70, 5);
  EXPECT_TRUE(FlatSB_SetScrollProp(view, WSB_PROP_VSTYLE, FSB_ENCARTA_MODE, TRUE));
  EXPECT_NE(Pixel(70, 5), flatEdge);

  EXPECT_EQ(UninitializeFlatSB(view), S_OK);
  EXPECT_EQ(ClientWidth(), 100 - sb) << "the standard bar again";
  // Reading a property still succeeds without flat bars and reports the regular style, whereas
  // setting one before initialising fails.
  ASSERT_TRUE(FlatSB_GetScrollProp(view, WSB_PROP_VSTYLE, &v));
  EXPECT_EQ(v, FSB_REGULAR_MODE);
  EXPECT_NE(Pixel(85, 190 - 30), RGB(0, 0x80, 0));
}

class ToolTips : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    top = Top(0, 0, 300, 300);
    // The child covers 10 to 210 by 10 to 110 of the top window, which leaves room outside it for
    // the pointer to leave the tool.
    view = Child(top, 10, 10, 200, 100);
    // The tool's window answers the text request.
    handlers[WM_NOTIFY] = [this](HWND, WPARAM, LPARAM lParam, LRESULT&) {
      auto* h = reinterpret_cast<NMHDR*>(lParam);
      codes.push_back(h->code);
      if (h->code == TTN_GETDISPINFOA) {
        ++asked;
        // The tip is handed a pointer into the fixture's string, which outlives the handler, so no
        // copy is needed here.
        reinterpret_cast<NMTTDISPINFOA*>(h)->lpszText = answer.data();
      }
      return true;
    };
  }
  // Registers the child as a tool identified by its own handle. TTF_SUBCLASS makes the tip watch
  // the child's mouse messages, so no test has to relay them, and LPSTR_TEXTCALLBACK makes it
  // request the text by notification.
  HWND NewTip(DWORD style = TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON) {
    HWND tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, view, nullptr, nullptr, nullptr);
    TOOLINFOA ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = view;
    ti.uId = reinterpret_cast<UINT_PTR>(view);
    ti.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    return tip;
  }
  static std::string Text(HWND tip) {
    char buffer[256] = {};
    GetWindowText(tip, buffer, sizeof buffer);
    return buffer;
  }
  HWND top = nullptr, view = nullptr;
  std::string answer = "cell text";
  int asked = 0;
  std::vector<UINT> codes;
};

TEST_F(ToolTips, TheTipAsksItsTextAfterTheInitialDelayAndPopsAfterTheAutoPopDelay) {
  HWND tip = NewTip();
  ASSERT_TRUE(tip);
  EXPECT_TRUE(GetWindowLong(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 300);
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2000);
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 300);
  // Setting the initial delay leaves the reshow delay at its default, a fifth of the double-click
  // time: 500 ms would give 100.
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), LRESULT(GetDoubleClickTime() / 5)) << "derived";

  hl::MouseMove(view, POINT(20, 20));
  winsys::AdvanceClock(290);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  // 290 + 20 = 310 ms, just past the initial delay of 300.
  winsys::AdvanceClock(20);
  winsys::ProcessPending();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(Text(tip), "cell text");
  RECT wr;
  GetWindowRect(tip, &wr);
  EXPECT_LE(wr.top, 10 + 20 + 10) << "just below the pointer";
  EXPECT_GT(wr.Width(), 16);
  EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_SHOW), codes.end());

  winsys::AdvanceClock(2010);
  winsys::ProcessPending();
  EXPECT_FALSE(IsWindowVisible(tip)) << "auto-popped";
  EXPECT_NE(std::find(codes.begin(), codes.end(), TTN_POP), codes.end());
  hl::MouseMove(view, POINT(25, 22));
  // 400 ms is longer than the initial delay, so the unchanged count is not due to a short wait.
  winsys::AdvanceClock(400);
  EXPECT_EQ(asked, 1) << "not again over the same tool";
}

TEST_F(ToolTips, PopAClickAndLeavingHideTheTipAndEmptyTextsShowNothing) {
  HWND tip = NewTip();
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 100);
  // Waits 110 ms against a delay of 100, so a tip that may show has shown when this returns.
  const auto showOver = [&](POINT p) {
    hl::MouseMove(view, p);
    winsys::AdvanceClock(110);
    winsys::ProcessPending();
  };
  showOver(POINT(20, 20));
  ASSERT_TRUE(IsWindowVisible(tip));
  SendMessage(tip, TTM_POP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  showOver(POINT(30, 20));
  EXPECT_TRUE(IsWindowVisible(tip)) << "a move after a pop asks again";
  EXPECT_EQ(asked, 2);
  hl::MouseDown(view, POINT(30, 20));
  EXPECT_FALSE(IsWindowVisible(tip)) << "a click";
  showOver(POINT(30, 21));
  EXPECT_FALSE(IsWindowVisible(tip)) << "not again after a click over the same tool";
  // (250, 250) lies outside the child; leaving the tool lifts the block that the click set.
  hl::MouseMove(top, POINT(250, 250));
  showOver(POINT(40, 20));
  EXPECT_TRUE(IsWindowVisible(tip)) << "back over the tool";
  hl::MouseMove(top, POINT(250, 250));
  EXPECT_FALSE(IsWindowVisible(tip)) << "left the tool";

  answer.clear();
  showOver(POINT(40, 20));
  EXPECT_FALSE(IsWindowVisible(tip)) << "nothing to show";
}

TEST_F(ToolTips, TitleIconColoursAndTheBalloonShape) {
  HWND tip = NewTip();
  EXPECT_TRUE(SendMessage(tip, TTM_SETTITLEA, TTI_ERROR, reinterpret_cast<LPARAM>("Title")));
  EXPECT_EQ(winsys::ToolTipTitle(tip), "Title");
  const std::string tooLong(256, 'x');
  EXPECT_FALSE(SendMessage(tip, TTM_SETTITLEA, TTI_INFO, reinterpret_cast<LPARAM>(tooLong.c_str())));
  // A refused title leaves the earlier one in place.
  EXPECT_EQ(winsys::ToolTipTitle(tip), "Title");
  SendMessage(tip, TTM_SETTIPBKCOLOR, RGB(0x20, 0x40, 0x60), 0);
  SendMessage(tip, TTM_SETTIPTEXTCOLOR, RGB(0xFF, 0xFF, 0), 0);
  EXPECT_EQ(SendMessage(tip, TTM_GETTIPBKCOLOR, 0, 0), LRESULT(RGB(0x20, 0x40, 0x60)));
  EXPECT_EQ(SendMessage(tip, TTM_GETTIPTEXTCOLOR, 0, 0), LRESULT(RGB(0xFF, 0xFF, 0)));
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  hl::MouseMove(view, POINT(20, 20));
  winsys::AdvanceClock(20);
  winsys::ProcessPending();
  ASSERT_TRUE(IsWindowVisible(tip));
  winsys::Flush();
  // Only the size is used, to place the sample points from the right and bottom edges whatever
  // size the text gives the tip.
  RECT wr;
  GetWindowRect(tip, &wr);
  HDC dc = GetDC(tip);
  // Inside the body: the background; the top corner beside the stem is outside the balloon.
  EXPECT_EQ(GetPixel(dc, wr.Width() - 10, wr.Height() - 4), RGB(0x20, 0x40, 0x60));
  EXPECT_NE(GetPixel(dc, wr.Width() - 2, 2), RGB(0x20, 0x40, 0x60));
  // The error icon: red at its centre (margin 8, below the 12-pixel stem).
  EXPECT_EQ(GetPixel(dc, 8 + 3, 12 + 8 + 8), RGB(0xD8, 0x20, 0x20));
  ReleaseDC(tip, dc);
}

TEST_F(ToolTips, DestroyingTheTipRemovesItsWatchOnTheToolWindow) {
  HWND tip = NewTip();
  SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  DestroyWindow(tip);
  hl::MouseMove(view, POINT(20, 20));
  // 50 ms is well past the delay of 10, so a watch left on the child would have asked for the text
  // by now.
  winsys::AdvanceClock(50);
  winsys::ProcessPending();
  EXPECT_EQ(asked, 0);
}

}  // namespace

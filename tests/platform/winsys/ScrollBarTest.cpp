// Window scroll bars: state, automatic showing, the client area they take and mouse interaction.
#include "WinSysFixture.h"

namespace hl = winsys::headless;

namespace {

class ScrollBars : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    top = Top(0, 0, 300, 300);
    view = Child(top, 0, 0, 100, 200);
  }
  void SetRange(int min, int max, UINT page, int pos, UINT extra = 0) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extra;
    si.nMin = min;
    si.nMax = max;
    si.nPage = page;
    si.nPos = pos;
    SetScrollInfo(view, SB_VERT, &si, TRUE);
  }
  std::vector<std::pair<WORD, int>> Scrolls() const {
    std::vector<std::pair<WORD, int>> out;
    for (const Logged& l : Of(WM_VSCROLL, view)) out.emplace_back(LOWORD(l.wParam), static_cast<SHORT>(HIWORD(l.wParam)));
    return out;
  }
  HWND top = nullptr, view = nullptr;
};

TEST_F(ScrollBars, RangeShowsTheBarTakesTheClientAreaAndClampsThePosition) {
  RECT rc;
  GetClientRect(view, &rc);
  EXPECT_EQ(rc.Width(), 100);
  SetRange(0, 99, 20, 500);
  EXPECT_TRUE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(view, &rc);
  EXPECT_EQ(rc.Width(), 100 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 80);  // max - page + 1
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(view, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 99);
  EXPECT_EQ(si.nPage, 20u);
  EXPECT_EQ(si.nTrackPos, 80);
  EXPECT_EQ(SetScrollPos(view, SB_VERT, -5, TRUE), 80);
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 0);
  // A page that shows everything needs no bar...
  SetRange(0, 99, 100, 0);
  EXPECT_FALSE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(view, &rc);
  EXPECT_EQ(rc.Width(), 100);
  // ...unless it is to stay, disabled.
  SetRange(0, 99, 100, 0, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
  ShowScrollBar(view, SB_VERT, FALSE);
  EXPECT_FALSE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
}

TEST_F(ScrollBars, SizeMessagesFollowTheBarAppearing) {
  log.clear();
  SetRange(0, 99, 20, 0);
  auto sizes = Of(WM_SIZE, view);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(LOWORD(sizes.back().lParam), 100 - GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(ScrollBars, ArrowClicksScrollByLinesAndRepeatWhileHeld) {
  SetRange(0, 99, 20, 0);
  int bar = 100 - GetSystemMetrics(SM_CXVSCROLL);
  RECT wr;
  GetWindowRect(view, &wr);
  POINT downArrow(bar + 5, 200 - 5);  // window coordinates = client coordinates here (no border)
  log.clear();
  // Non-client points: use screen coordinates through the parent.
  hl::MouseDown(top, POINT(downArrow.x, downArrow.y));
  EXPECT_EQ(Scrolls(), (std::vector<std::pair<WORD, int>>{{SB_LINEDOWN, 0}}));
  winsys::AdvanceClock(400 + 3 * 50);  // first repeat after 400 ms, then every 50 ms
  EXPECT_EQ(Scrolls().size(), 1u + 4u);
  hl::MouseUp(top, POINT(downArrow.x, downArrow.y));
  ASSERT_FALSE(Scrolls().empty());
  EXPECT_EQ(Scrolls().back().first, SB_ENDSCROLL);
  size_t count = Scrolls().size();
  winsys::AdvanceClock(1000);
  EXPECT_EQ(Scrolls().size(), count);
  // The client area never saw the clicks.
  EXPECT_TRUE(Of(WM_LBUTTONDOWN, view).empty());
  EXPECT_EQ(Of(WM_NCLBUTTONDOWN, view).size(), 1u);
}

TEST_F(ScrollBars, ThumbDragTracksThenSetsThePosition) {
  SetRange(0, 100, 0, 0);  // no page: a square thumb
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  int x = 100 - sb + 5;
  log.clear();
  hl::MouseDown(top, POINT(x, sb + 3));  // on the thumb, at the top of the track
  hl::MouseMove(top, POINT(x, sb + 3 + (200 - 3 * sb) / 2));
  hl::MouseMove(top, POINT(x, 1000));    // far below: clamps at the end
  hl::MouseUp(top, POINT(x, 1000));
  auto s = Scrolls();
  ASSERT_GE(s.size(), 5u);
  EXPECT_EQ(s[0], std::make_pair(static_cast<WORD>(SB_THUMBTRACK), 0));
  EXPECT_EQ(s[1].first, SB_THUMBTRACK);
  EXPECT_EQ(s[1].second, 50);
  EXPECT_EQ(s[2], std::make_pair(static_cast<WORD>(SB_THUMBTRACK), 100));
  EXPECT_EQ(s[3], std::make_pair(static_cast<WORD>(SB_THUMBPOSITION), 100));
  EXPECT_EQ(s[4].first, SB_ENDSCROLL);
  // The program sets the position; the bar does not move by itself.
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 0);
}

TEST_F(ScrollBars, PageClicksAndDisabledArrows) {
  SetRange(0, 99, 10, 0);
  int sb = GetSystemMetrics(SM_CXVSCROLL);
  int x = 100 - sb + 5;
  log.clear();
  hl::Click(top, POINT(x, 150));  // below the thumb
  ASSERT_GE(Scrolls().size(), 1u);
  EXPECT_EQ(Scrolls()[0].first, SB_PAGEDOWN);
  EnableScrollBar(view, SB_VERT, ESB_DISABLE_RTDN);
  log.clear();
  hl::Click(top, POINT(x, 200 - 5));
  EXPECT_TRUE(Scrolls().empty());
}

}  // namespace

// Scrolling: thumb-drag hints and synchronous scrolling, proportional thumbs, drag scrolling on the
// manual clock, ScreenToCell and the grid's hint window.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "widgets/grid/HTMLHintWindow.h"

namespace {

class GridScroll : public GridTest {
 public:
  TAdvStringGrid* g = nullptr;
  std::vector<std::pair<int, std::string>> hints;
  // Sends the message a scroll bar would send, with the code in the low word and the position in
  // the high word. SendMessage returns after the grid has handled it, so results can be checked at
  // once.
  void Track(bool vertical, int code, int pos) {
    SendMessage(g->Handle(), vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), 0);
  }
  // Lowers the grid until exactly Rows non-fixed rows show.
  void FitRows(int Rows) {
    // Goes down pixel by pixel and stops at the first height that shows no more than Rows. It
    // cannot add rows, so a grid that starts too low stays as it is; callers that need the exact
    // count assert it.
    for (int h = g->Height(); h > 0 && g->VisibleRowCount() > Rows; --h) g->SetBounds(g->Left(), g->Top(), g->Width(), h);
  }
  SCROLLINFO Bar(int bar) {
    SCROLLINFO si{};
    // GetScrollInfo needs the structure size and the mask filled in beforehand. The zero
    // initialisation leaves defined values in the fields it does not write.
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(g->Handle(), bar, &si);
    return si;
  }
};

TEST_F(GridScroll, ThumbDragHintsNameTheRowOrColumnReached) {
  struct Case {
    TScrollHintType type;
    bool vertical;
    const char* expect;  // nullptr: no hint
  };
  // 100 rows, one fixed, 20 visible; 30 columns, two fixed, 8 visible.
  const Case cases[] = {{shBoth, true, "Row : 80"},  {shBoth, false, "Col : 22"}, {shVertical, true, "Row : 80"},
                        {shVertical, false, nullptr}, {shHorizontal, false, "Col : 22"}, {shNone, true, nullptr}};
  for (const Case& k : cases) {
    // The vector belongs to the fixture and would otherwise carry hints over from the previous
    // case.
    hints.clear();
    // Room for ten columns (two fixed, eight scrolling) of 40 + 1 pixels and for 21 rows of 20 +
    // 1, plus a little slack that FitRows then trims.
    g = NewGrid<TAdvStringGrid>(30, 100, 8 * 41 + 2 * 41 + 20, 21 * 21 + 10);
    g->SetFixedColsEx(2);
    FitRows(20);
    // The expected numbers rest on these counts: the last possible top row is 100 - 20 = 80 and
    // the last left column is 30 - 8 = 22.
    ASSERT_EQ(g->VisibleRowCount(), 20);
    ASSERT_EQ(g->VisibleColCount(), 8);
    g->SetScrollHints(k.type);
    // Records the number and the proposed text without changing it, so the window must show the
    // same text.
    g->OnScrollHint = [this](TObject*, int N, AnsiString& text) { hints.emplace_back(N, text); };
    // 127 is the far end of the thumb's travel and must map to the last top row or left column.
    Track(k.vertical, SB_THUMBTRACK, 127);
    // A bar that is not selected must neither ask the handler nor show the window.
    if (!k.expect) {
      EXPECT_TRUE(hints.empty());
      EXPECT_FALSE(g->HintWindow()->Showing());
      continue;
    }
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].second, k.expect);
    EXPECT_EQ(g->HintWindow()->GetText(), k.expect);
    EXPECT_TRUE(g->HintWindow()->Showing());
    EXPECT_EQ(g->HintWindow()->GetColor(), g->GetHintColor());
    // Letting go of the thumb is what hides the hint.
    Track(k.vertical, SB_ENDSCROLL, 0);
    EXPECT_FALSE(g->HintWindow()->Showing());
  }
}

TEST_F(GridScroll, OnScrollHintMayChangeTheTextAndScrollSynchFollowsTheThumb) {
  g = NewGrid<TAdvStringGrid>(5, 100, 300, 21 * 21 + 10);
  FitRows(20);
  g->SetScrollHints(shVertical);
  g->OnScrollHint = [](TObject*, int N, AnsiString& text) { text = "Запись " + AnsiString(std::to_string(N)); };
  const int top = g->TopRow();
  // Position 64 of 127 lies about halfway: from top row 1 to 80 there are 79 steps, and 1 + 79 *
  // 64 / 127 is 40.8, rounded to row 41.
  Track(true, SB_THUMBTRACK, 64);
  EXPECT_EQ(g->HintWindow()->GetText(), "Запись 41");
  EXPECT_EQ(g->TopRow(), top) << "without ScrollSynch the thumb alone moves";
  g->SetScrollSynch(true);
  // The same position again, so the different outcome is due to ScrollSynch alone.
  Track(true, SB_THUMBTRACK, 64);
  EXPECT_EQ(g->TopRow(), 41);
}

TEST_F(GridScroll, ProportionalThumbShowsTheVisibleShare) {
  // One fixed row and 19 scrollable rows of 20 + 1: F = 22, S = 400; a height of 222 shows half.
  g = NewGrid<TAdvStringGrid>(3, 20, 200, 222);
  g->SetScrollBars(ssVertical);
  g->SetScrollProportional(true);
  // Called directly, so that the bar is read after a calculation with the settings just made.
  g->UpdateVScroller();
  SCROLLINFO si = Bar(SB_VERT);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 255);
  // A scroll bar lets the position go up to nMax - nPage + 1, here 255 - 129 + 1 = 127, the same
  // 0..127 travel that the thumb messages use.
  EXPECT_EQ(si.nPage, 129u);
  EXPECT_EQ(si.nPos, 0);
  // Scrolled to the end the position stays within 0..127.
  g->SetTopRow(g->RowCount() - 1);
  g->UpdateVScroller();
  si = Bar(SB_VERT);
  EXPECT_GE(si.nPos, 0);
  EXPECT_LE(si.nPos, 127);
  // The exact end depends on how the top row is limited, so the test asks for a position near the
  // end and not for one value.
  EXPECT_GT(si.nPos, 100);
}

TEST_F(GridScroll, ProportionalThumbLeavesTheBarWhenAllFitsOrNothingScrolls) {
  // Five rows of about 20 pixels fit easily into 300, so there is no share to show and the bar
  // must stay as it was.
  g = NewGrid<TAdvStringGrid>(3, 5, 200, 300);
  g->SetScrollBars(ssVertical);
  g->SetScrollProportional(true);
  const SCROLLINFO before = Bar(SB_VERT);
  g->UpdateVScroller();
  SCROLLINFO after = Bar(SB_VERT);
  EXPECT_EQ(after.nMax, before.nMax);
  EXPECT_EQ(after.nPage, before.nPage);
  // No scrollable height at all: no division by zero, the bar stays.
  g->SetGridLineWidth(0);
  // The fixed row is included, so that the total height really becomes 0.
  for (int r = 0; r < g->RowCount(); ++r) g->SetRowHeights(r, 0);
  // Read again because the height changes may have altered the bar themselves; only the effect of
  // the call below counts.
  const SCROLLINFO zero = Bar(SB_VERT);
  g->UpdateVScroller();
  after = Bar(SB_VERT);
  EXPECT_EQ(after.nMax, zero.nMax);
  EXPECT_EQ(after.nPage, zero.nPage);
  EXPECT_EQ(after.nPos, zero.nPos);
}

TEST_F(GridScroll, DragScrollingWaitsThenRepeatsAndStops) {
  g = NewGrid<TAdvStringGrid>(5, 60, 300, 200);
  g->GetDragScrollOptions()->SetActive(true);
  // Starts well below the top, so that there is room for all the upward steps that follow.
  g->SetTopRow(20);
  bool accept = false;
  // 10 pixels from the top edge: upwards, first after 1000 ms, then every 250 ms.
  g->DragOver(nullptr, 100, 10, dsDragEnter, accept);
  ASSERT_NE(g->DragScrollTimer(), nullptr);
  EXPECT_EQ(g->DragScrollTimer()->Owner(), form);
  // The clock is moved by hand: one millisecond short of the delay nothing may happen, and the
  // next one brings the first step.
  winsys::AdvanceClock(999);
  EXPECT_EQ(g->TopRow(), 20);
  winsys::AdvanceClock(1);
  EXPECT_EQ(g->TopRow(), 19);
  winsys::AdvanceClock(250);
  EXPECT_EQ(g->TopRow(), 18);
  // Moving inside the margin again restarts the initial delay.
  winsys::AdvanceClock(100);
  g->DragOver(nullptr, 100, 12, dsDragMove, accept);
  winsys::AdvanceClock(999);
  EXPECT_EQ(g->TopRow(), 18);
  winsys::AdvanceClock(1);
  EXPECT_EQ(g->TopRow(), 17);
  // A handler refusing: the timer keeps ticking, nothing scrolls.
  int asked = 0;
  g->OnDragScroll = [&](TObject*, int, int, TDragScrollDirection& dir, bool& can) {
    ++asked;
    EXPECT_TRUE(dir.Contains(dsdUp));
    can = false;
  };
  // Two intervals of 250 ms, hence two questions: a refusal cancels the step but not the timer.
  winsys::AdvanceClock(500);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(g->TopRow(), 17);
  // The handler is removed first, so that the unchanged top row below is owed to the option and
  // not to a refusal.
  g->OnDragScroll = nullptr;
  // Switched off during the drag: the next tick frees the timer.
  g->GetDragScrollOptions()->SetActive(false);
  winsys::AdvanceClock(250);
  EXPECT_EQ(g->DragScrollTimer(), nullptr);
  EXPECT_EQ(g->TopRow(), 17);
  // Leaving the margins or the grid frees it too; the middle makes none.
  g->GetDragScrollOptions()->SetActive(true);
  // Ten pixels from the right and bottom edges of a 300 by 200 grid, so the other margins start
  // the timer as well.
  g->DragOver(nullptr, 290, 190, dsDragMove, accept);
  ASSERT_NE(g->DragScrollTimer(), nullptr);
  g->DragOver(nullptr, 150, 100, dsDragMove, accept);
  EXPECT_EQ(g->DragScrollTimer(), nullptr);
  g->DragOver(nullptr, 5, 5, dsDragMove, accept);
  // The position is still inside the margin, so it is the leave state that frees the timer.
  g->DragOver(nullptr, 5, 5, dsDragLeave, accept);
  EXPECT_EQ(g->DragScrollTimer(), nullptr);
}

TEST_F(GridScroll, ScreenToCellFindsTheDisplayCell) {
  g = NewGrid<TAdvStringGrid>(5, 6, 300, 200);
  // Starts at -2 so that -1, the answer for "no cell", can be told from values left untouched.
  int c = -2, r = -2;
  const TRect cr = g->CellRect(2, 3);
  g->ScreenToCell(g->ClientToScreen(TPoint(cr.left + 5, cr.top + 5)), c, r);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 3);
  // Five columns of 40 and six rows of 20 end near (205, 126), so this point is inside the control
  // but beyond the cells.
  g->ScreenToCell(g->ClientToScreen(TPoint(290, 190)), c, r);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
}

TEST_F(GridScroll, HintWindowMeasuresMarkupAndStaysOnTheMonitor) {
  g = NewGrid<TAdvStringGrid>(3, 3, 200, 100);
  THTMLHintWindow* w = g->HintWindow();
  // The same words are measured with and without tags; the small allowance below is for bold
  // letters being wider.
  const TRect plain = w->CalcHintRect(1008, "Bold text", nullptr);
  const TRect html = w->CalcHintRect(1008, "<b>Bold</b> text", nullptr);
  EXPECT_GT(html.right, 0);
  // The tags take no room.
  EXPECT_LT(html.right, plain.right + 10);
  // The rectangle passed in is ten pixels square. It gives the place, while the size comes from
  // the measured text plus a margin of 16 across and 4 down.
  w->ActivateHint(TRect(50, 60, 60, 70), "<b>Bold</b> text");
  EXPECT_EQ(w->Width(), w->MeasuredWidth() + 16);
  EXPECT_EQ(w->Height(), w->MeasuredHeight() + 4);
  EXPECT_EQ(w->Left(), 50);
  const TRect mon = Screen->MonitorFromPoint(TPoint(0, 0))->BoundsRect();
  // Starting five pixels from the corner the window would run off the screen, so it is moved back
  // until its right and bottom edges are two pixels inside.
  w->ActivateHint(TRect(mon.right - 5, mon.bottom - 5, mon.right, mon.bottom), "<b>Bold</b> text");
  EXPECT_EQ(w->Left() + w->Width(), mon.right - 2);
  EXPECT_EQ(w->Top() + w->Height(), mon.bottom - 2);
  w->ReleaseHandle();
}

}  // namespace

namespace {

class GridHints : public GridTest {
 public:
  TAdvStringGrid* g = nullptr;
  // Asks the grid directly for the hint of a cell, as if the mouse stood three pixels inside it.
  // The text in hint goes in as the proposal and comes back as the answer.
  THintInfo Ask(int ACol, int ARow, AnsiString& hint) {
    THintInfo info;
    const TRect r = g->CellRect(ACol, ARow);
    info.CursorPos = TPoint(r.left + 3, r.top + 3);
    bool can = true;
    g->ShowHintProc(hint, can, info);
    EXPECT_TRUE(can);
    return info;
  }
};

TEST_F(GridHints, HintStandsBelowTheCellOrBesideItsComment) {
  g = NewGrid<TAdvStringGrid>(5, 6, 300, 200);
  g->SetHintColor(clYellow);
  AnsiString hint = "own";
  THintInfo info = Ask(2, 3, hint);
  const TRect r = g->CellRect(2, 3);
  // CursorPos goes in as a client point, but HintPos comes back in screen coordinates.
  EXPECT_EQ(info.HintPos, g->ClientToScreen(TPoint(r.left, r.bottom + 6)));
  EXPECT_EQ(hint, "own");
  EXPECT_EQ(info.HintColor, clYellow);
  EXPECT_EQ(g->HintCell(), TPoint(2, 3));
  // The comment replaces the text passed in and moves the hint from below the cell to its right
  // edge.
  g->AddComment(2, 3, "checked by the operator");
  info = Ask(2, 3, hint);
  EXPECT_EQ(info.HintPos, g->ClientToScreen(TPoint(r.right, r.top)));
  EXPECT_EQ(hint, "checked by the operator");
}

TEST_F(GridHints, CellTextsAsHintsAndTheMarkupClass) {
  struct Case {
    bool showCells, largeText, htmlHint;
    int col;
    const char* text;
    const char* expect;
    bool htmlClass;
  };
  const char* longText = "a text far too long for a cell forty pixels wide";
  // A hint shows lines of up to 200 characters, up to 40 lines; a cut ends in an ellipsis.
  const std::string megabyte(1 << 20, 'w'), megabyteShown = std::string(200, 'w') + "\x85";
  std::string manyLines, manyLinesShown;
  for (int i = 0; i < 100; ++i) manyLines += "line\r\n";
  for (int i = 0; i < 39; ++i) manyLinesShown += "line\r\n";
  // The 40th line loses its line feed to the ellipsis but keeps the carriage return, so the result
  // is 39 * 6 + 5 characters and the ellipsis.
  manyLinesShown += "line\r\x85";
  const Case cases[] = {
      {false, false, false, 2, "short", "", false},
      {true, false, false, 2, "short", "short", false},
      {true, false, false, 0, "fixed", "", false},  // fixed cells show no text hint
      {false, true, false, 2, "ab", "", false},     // fits: no hint
      {false, true, false, 2, longText, longText, false},
      {true, false, false, 2, "<b>bold</b>", "bold", false},
      {true, false, true, 2, "<b>bold</b>", "<b>bold</b>", true},
      {true, false, false, 2, megabyte.c_str(), megabyteShown.c_str(), false},
      {false, true, false, 2, manyLines.c_str(), manyLinesShown.c_str(), false},
  };
  for (const Case& k : cases) {
    // A new grid for each case, so that no flag or text carries over.
    g = NewGrid<TAdvStringGrid>(5, 6, 300, 200);
    g->SetHintShowCells(k.showCells);
    g->SetHintShowLargeText(k.largeText);
    g->SetHTMLHint(k.htmlHint);
    g->SetCells(k.col, 3, k.text);
    AnsiString hint;
    THintInfo info = Ask(k.col, 3, hint);
    // The label is cut to 60 characters, or a failure would print the megabyte text.
    EXPECT_EQ(hint, k.expect) << std::string(k.text).substr(0, 60);
    EXPECT_EQ(info.HintWindowClass == THTMLHintWindow::StaticClass(), k.htmlClass) << std::string(k.text).substr(0, 60);
    // An empty expectation means no hint, so there is no position to check. A cell text stands
    // level with the top of its cell, unlike the plain hint below it.
    if (*k.expect) {
      EXPECT_EQ(info.HintPos.y, g->ClientToScreen(TPoint(0, g->CellRect(k.col, 3).top)).y);
    }
  }
}

TEST_F(GridHints, HintShowAnswersThroughTheMessage) {
  g = NewGrid<TAdvStringGrid>(5, 6, 300, 200);
  g->SetHintShowCells(true);
  g->SetCells(1, 2, "через сообщение");
  THintInfo info;
  const TRect r = g->CellRect(1, 2);
  info.CursorPos = TPoint(r.left + 2, r.top + 2);
  // The message carries a pointer to the local structure, which works because Perform returns
  // after handling it. The result 0 lets the hint appear.
  EXPECT_EQ(g->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintStr, "через сообщение");
  // UseHTMLHints switches the application's hint class.
  g->SetUseHTMLHints(true);
  EXPECT_EQ(HintWindowClass, THTMLHintWindow::StaticClass());
  // HintWindowClass is global to the application, so switching back also keeps the change from
  // reaching later tests.
  g->SetUseHTMLHints(false);
  EXPECT_EQ(HintWindowClass, THintWindow::StaticClass());
}

}  // namespace

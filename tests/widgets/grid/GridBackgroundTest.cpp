// What the grid shows outside the cell contents and over them: background pictures and gradients,
// the frame round an open editor and the 3D looks' window frame; the mouse sizing's scaling, events
// and hint; balloons over the tool-tip control; the flat scroll bars; the date change notification.
#include <cairo.h>

#include <cmath>
#include <string>

#include "platform/forms/DateTimePicker.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/CommCtrl.h"
#include "tests/widgets/grid/GridFixture.h"
#include "widgets/grid/GridLookSettings.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// A COLORREF keeps red in its lowest byte, so kRed is 0x0000FF and kBlue 0xFF0000. The same order
// applies to the hexadecimal colours further down.
constexpr COLORREF kRed = RGB(0xFF, 0, 0), kBlue = RGB(0, 0, 0xFF);

class GridBackground : public GridTest {
 protected:
  // 3 x 3 cells of 40 x 20 in a 300 x 200 grid: the area right of x 123 and below y 63 holds no cell.
  TAdvStringGrid* Small() {
    // A column takes 40 pixels and a 1-pixel line, a row 20 and a line: 3 x 41 = 123 and 3 x 21 =
    // 63. The probe positions in the tests rest on these sums.
    g = NewGrid<TAdvStringGrid>(3, 3, 300, 200);
    return g;
  }
  // A 10 x 10 picture: red left half, blue right half (with Rows, red top half, blue bottom half).
  void Picture(TBackGroundDisplay d, TBackGroundCells cells, int left = 0, int top = 0, bool Rows = false) {
    TBitmap b;
    b.SetSize(10, 10);
    b.Canvas()->Brush()->SetColor(clRed);
    b.Canvas()->FillRect(Rows ? TRect(0, 0, 10, 5) : TRect(0, 0, 5, 10));
    b.Canvas()->Brush()->SetColor(clBlue);
    b.Canvas()->FillRect(Rows ? TRect(0, 5, 10, 10) : TRect(5, 0, 10, 10));
    TBackGround* bg = g->GetBackGround();
    bg->SetBitmap(&b);
    bg->SetDisplay(d);
    bg->SetCells(cells);
    bg->SetLeft(left);
    bg->SetTop(top);
    // The repaint is requested after all settings are made and carried out by Pump, so a probe
    // right after this call sees the new background.
    g->Invalidate();
    Pump();
  }
  COLORREF At(int x, int y) { return PixelAt(g, x, y); }
  // Reads from the window's DC, whose origin is the outer corner of the window, so borders and
  // scroll bars can be probed. At counts from the client area and cannot reach them.
  COLORREF WindowPixel(int x, int y) {
    winsys::Flush();
    HDC dc = GetWindowDC(g->Handle());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(g->Handle(), dc);
    return c;
  }
  // The grid the helpers work on. A test that builds several grids in a loop points it at the
  // newest one, so At, Picture and the mouse helpers follow along.
  TAdvStringGrid* g = nullptr;
};

// ---- background ------------------------------------------------------------------------------------

TEST_F(GridBackground, ATiledPictureFillsTheAreaOutsideTheCellsAndRunsOnThroughTheNormalCells) {
  Small();
  // Taken before any picture is set, as the reference for the later check that the fixed cells did
  // not change.
  const COLORREF fixedBefore = At(20, 10);
  Picture(bdTile, bcNormal);
  // Outside the cells: tiles from the first normal cell's corner (41, 21) moved by the text offset
  // (2, 2), starting one pixel before: red columns at x 42..46, 52..56, ...
  EXPECT_EQ(At(202, 150), kRed);
  // 207 - 42 = 165, which is 5 pixels into a tile and so the first blue column; 202 is 160 past
  // the start, a tile's first red one. The height does not matter, as the picture's halves stand
  // side by side.
  EXPECT_EQ(At(207, 150), kBlue);
  // Inside normal cell (1, 2) at x 41..80, y 42..61: its first tile starts one pixel before the cell,
  // shifted by the 20 pixels of row 1 (two whole tiles). (Cell (1, 1) is the current one: selected.)
  EXPECT_EQ(At(41, 50), kRed);
  EXPECT_EQ(At(46, 50), kBlue);
  // Cell (2, 2) at x 82 continues the phase: 40 pixels of column 1 are 4 whole tiles.
  EXPECT_EQ(At(82, 50), kRed);
  EXPECT_EQ(At(87, 50), kBlue);
  EXPECT_EQ(At(20, 10), fixedBefore) << "bcNormal leaves the fixed cells";

  Picture(bdTile, bcFixed);
  EXPECT_NE(At(202, 150), kRed) << "bcFixed tiles nothing outside the cells";
  EXPECT_NE(At(207, 150), kBlue);
  // Either half of the picture will do: this checks that the fixed column is tiled, not where its
  // tiles begin.
  EXPECT_TRUE(At(1, 30) == kRed || At(1, 30) == kBlue) << "the fixed column is tiled";
  // The same pixel was blue under bcNormal, so this also shows that the earlier tiles were painted
  // over.
  EXPECT_NE(At(46, 50), kBlue) << "normal cells are not";
}

// A cell's tiles are shifted by the extent of the columns and rows before it, whatever their sizes:
// they start one pixel before the cell's painted area (one pixel inside its rectangle), moved back by
// that extent modulo the tile.
TEST_F(GridBackground, ATilesPhaseCountsTheWidthsAndHeightsBeforeTheCell) {
  Small();
  g->SetColWidths(1, 43);
  g->SetRowHeights(1, 23);
  const TRect r = g->CellRect(2, 2);
  // 43 % 10 and 23 % 10 both give 3. A size divisible by the tile would give a phase of 0 and
  // could not show whether the preceding sizes are counted, which the two assertions guard
  // against.
  const int px = g->ColWidths(1) % 10, py = g->RowHeights(1) % 10;
  ASSERT_NE(px, 0);
  ASSERT_NE(py, 0);
  Picture(bdTile, bcNormal);
  // With a phase of 3, pixel 1 is offset 4 and still red, pixels 2 to 6 are offsets 5 to 9 and
  // blue, and pixel 7 wraps to offset 0 and is red again.
  for (int k = 1; k < 10; ++k)
    EXPECT_EQ(At(r.left + k, r.top + 5), (k + px) % 10 < 5 ? kRed : kBlue) << "column pixel " << k;
  // The picture now has its halves one above the other, because the side-by-side one looks the
  // same at every height and could not show a vertical phase.
  Picture(bdTile, bcNormal, 0, 0, true);
  for (int k = 1; k < 10; ++k)
    EXPECT_EQ(At(r.left + 5, r.top + k), (k + py) % 10 < 5 ? kRed : kBlue) << "row pixel " << k;
}

TEST_F(GridBackground, AFixedPictureStandsAtItsPlaceInsideAndOutsideTheCells) {
  Small();
  // 10 x 10 at (110, 55): it straddles the last column's right edge and the last row's bottom.
  Picture(bdFixed, bcAll, 110, 55);
  // 112 is 2 pixels into the picture and falls in the red half; 118 is 8 pixels in and falls in
  // the blue one.
  EXPECT_EQ(At(112, 57), kRed) << "inside cell (2, 2)";
  EXPECT_EQ(At(118, 57), kBlue);
  // The picture covers y 55 to 64 and the cells end at 63, so this is its last line, painted by
  // the background outside the cells.
  EXPECT_EQ(At(118, 64), kBlue) << "below the cells";
  EXPECT_NE(At(125, 57), kBlue) << "past the picture";
  EXPECT_NE(At(100, 57), kRed) << "before the picture";
  // A cell with its own colour keeps it.
  g->SetColors(2, 2, clLime);
  Pump();
  EXPECT_EQ(At(112, 57), RGB(0, 0xFF, 0));
}

TEST_F(GridBackground, GradientsFillTheEmptyAreaAndTheCellsTheirSlice) {
  struct Case {
    TBackGroundDisplay display;
    TColor to;
    bool painted;
  } cases[] = {{bdGradientVert, clBlue, true}, {bdGradientHorz, clBlue, true}, {bdGradientVert, clNone, false}};
  for (const Case& k : cases) {
    Small();
    TBackGround* bg = g->GetBackGround();
    bg->SetColor(clRed);
    bg->SetColorTo(k.to);
    bg->SetDisplay(k.display);
    bg->SetCells(bcNormal);
    g->Invalidate();
    Pump();
    // Despite the names, near lies close to the gradient's end and far close to its start, just
    // outside the last cell. The points differ in both x and y, so one pair serves the vertical
    // and the horizontal gradient.
    const COLORREF near = At(290, 190), far = At(130, 70);
    if (!k.painted) {
      EXPECT_EQ(near, ColorToRGB(g->Color())) << "ColorTo clNone paints no gradient";
      EXPECT_EQ(At(100, 50), ColorToRGB(g->Color()));
      continue;
    }
    // Red at the start edge, blue at the far one, in between away from both.
    EXPECT_GT(GetBValue(near), GetBValue(far)) << int(k.display);
    EXPECT_GT(GetRValue(far), GetRValue(near));
    // The slice of normal cell (2, 2), near the start: mostly red.
    const COLORREF cell = At(100, 50);
    EXPECT_NE(cell, ColorToRGB(g->Color()));
    // The point is a third of the way across the 300-pixel grid and a quarter of the way down its
    // 200, so red outweighs blue in both directions.
    EXPECT_GT(GetRValue(cell), GetBValue(cell)) << "near the start";
  }
}

TEST_F(GridBackground, AnOpenEditorIsFramedInTheGridsColourWithoutGridLines) {
  // With grid lines the frame runs where the lines are; without them it is the grid's colour
  // round the editor over a cell of another colour.
  Small();
  // Three colours are kept apart: yellow for the grid, and so for the frame, lime for the cell,
  // and the editor's own. With line width 0 no grid line can be mistaken for the frame.
  g->SetColor(clYellow);
  g->SetGridLineWidth(0);
  g->SetColors(2, 2, clLime);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetFocus();
  g->FocusCell(2, 2);
  Pump();
  const TRect r = g->CellRect(2, 2);
  // The probe sits on the cell's last pixel line, which the editor leaves free. The assertion on
  // the editor's bottom edge makes sure that the frame is read there and not the editor.
  const int x = r.left + 10, y = r.bottom - 1;
  const COLORREF before = At(x, y);
  EXPECT_NE(before, ColorToRGB(clYellow)) << "no editor, no frame: the cell's own look";
  OpenCell(g, 2, 2);
  auto* e = g->InplaceEditor();
  ASSERT_TRUE(e && e->Visible());
  ASSERT_LE(e->Top() + e->Height(), y) << "the editor leaves the cell's last line";
  EXPECT_EQ(At(x, y), ColorToRGB(clYellow));
}

TEST_F(GridBackground, TheLooksFrameTheWindowThemedOrNot) {
  struct Case {
    TGridLook look;
    bool themed, flat;
    COLORREF inner;  // at (1, 10); 0: no frame of ours
  } cases[] = {{glXP, false, false, 0x808080}, {glXP, true, false, 0xB99D7F}, {glVista, true, false, 0xB99D7F},
               {glClassic, false, false, 0}, {glXP, false, true, 0}};
  for (const Case& k : cases) {
    // The theme switch is global, so it is set before the grid of this case is built and painted,
    // and switched off again after the loop.
    SetThemeActive(k.themed);
    Small();
    g->SetBorderStyle(bsSingle);
    g->SetLook(k.look);
    g->SetFlat(k.flat);
    g->SetBounds(10, 10, 300, 200);
    Pump();
    // Called directly once the pending messages are done, so the frame is drawn last and nothing
    // queued paints over it before the probe.
    g->NCPaintProc();
    if (k.inner) {
      EXPECT_EQ(WindowPixel(1, 10), k.inner) << int(k.look) << k.themed;
      EXPECT_EQ(WindowPixel(0, 10), ColorToRGB(g->Parent()->Color())) << "the parent's colour outside";
    } else {
      // Without a frame of the grid's own the border's look is left open; the pixel just must not
      // have either of the two frame colours.
      EXPECT_NE(WindowPixel(1, 10), COLORREF(0xB99D7F));
      EXPECT_NE(WindowPixel(1, 10), COLORREF(0x808080)) << int(k.look) << k.flat;
    }
  }
  SetThemeActive(false);
}

// ---- mouse sizing -----------------------------------------------------------------------------------

class GridMouseSizing : public GridBackground {
 protected:
  // The columns take 41 + 4 x 101 = 445 of the 600 pixels, so the borders are in view and there is
  // room to drag them to the right.
  TAdvStringGrid* Sizable() {
    g = NewGrid<TAdvStringGrid>(5, 4, 600, 200);
    g->SetOptions(g->GetOptions() + TGridOptions{goColSizing, goRowSizing});
    for (int c = 1; c < 5; ++c) g->SetColWidths(c, 100);
    g->SetFocus();
    Pump();
    return g;
  }
  // Presses at the first point and moves to the second by way of the middle, leaving the button
  // down so that a test can look at the grid while it is sizing. Release must follow. The clock
  // first moves on by a second, longer than the usual double-click time, so that two drags in a
  // row count as separate presses.
  void Drag(TPoint from, TPoint to) {
    winsys::AdvanceClock(1000);
    winsys::MouseMove(g->ClientToScreen(from));
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, g->ClientToScreen(from));
    Pump();
    winsys::MouseMove(g->ClientToScreen(TPoint((from.x + to.x) / 2, (from.y + to.y) / 2)));
    Pump();
    winsys::MouseMove(g->ClientToScreen(to));
    Pump();
  }
  void Release(TPoint at) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, g->ClientToScreen(at));
    Pump();
  }
};

TEST_F(GridMouseSizing, AllColumnSizeScalesTheOthersByTheFactorAndTheEventsFollow) {
  Sizable();
  g->GetMouseActions()->SetAllColumnSize(true);
  std::vector<int> ended;
  g->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
  // Column 2's right border: 40 + 1 + 100 + 1 + 100 = x 242 (the line after it).
  const int border = g->CellRect(2, 0).right;
  // Column 2 grows from 100 to 150, a factor of 1.5, and the other normal columns follow from 100
  // to 150. The end event still comes just once, for the column that was dragged.
  Drag(TPoint(border, 10), TPoint(border + 50, 10));
  Release(TPoint(border + 50, 10));
  EXPECT_EQ(g->ColWidths(2), 150);
  EXPECT_EQ(g->ColWidths(1), 150);
  EXPECT_EQ(g->ColWidths(3), 150);
  EXPECT_EQ(g->ColWidths(4), 150);
  EXPECT_EQ(g->ColWidths(0), 40) << "fixed columns keep their width";
  EXPECT_EQ(ended, std::vector<int>{2});

  // Without AllColumnSize only the sized one changes; OnUpdateColumnSize has the last word.
  g->GetMouseActions()->SetAllColumnSize(false);
  // The integer division cuts the width to a multiple of ten: 150 - 33 = 117 becomes 11 x 10 =
  // 110.
  g->OnUpdateColumnSize = [](TObject*, int, int& w) { w = w / 10 * 10; };
  // The border is looked up again because the first drag moved it: columns 1 and 2 are now 150
  // wide, which puts it at 41 + 151 + 151 + 150 = 493.
  const int b3 = g->CellRect(3, 0).right;
  Drag(TPoint(b3, 10), TPoint(b3 - 33, 10));
  Release(TPoint(b3 - 33, 10));
  EXPECT_EQ(g->ColWidths(3), 110) << "117 rounded down by the handler";
  EXPECT_EQ(g->ColWidths(2), 150);
  EXPECT_EQ(ended, (std::vector<int>{2, 3}));
}

TEST_F(GridMouseSizing, AllRowSizeScalesTheOtherRows) {
  Sizable();
  g->GetMouseActions()->SetAllRowSize(true);
  std::vector<int> ended;
  g->OnEndRowSize = [&](TObject*, int r) { ended.push_back(r); };
  const int bottom = g->CellRect(0, 1).bottom;
  // x 20 lies in the fixed column, where row borders are dragged. Row 1 goes from 20 to 30, the
  // factor 1.5 for the other normal rows, while the fixed row 0 keeps its 20.
  Drag(TPoint(20, bottom), TPoint(20, bottom + 10));
  Release(TPoint(20, bottom + 10));
  EXPECT_EQ(g->RowHeights(1), 30);
  EXPECT_EQ(g->RowHeights(2), 30) << "20 x 1.5";
  EXPECT_EQ(g->RowHeights(3), 30);
  EXPECT_EQ(g->RowHeights(0), 20);
  EXPECT_EQ(ended, std::vector<int>{1});
}

TEST_F(GridMouseSizing, TheSizingHintShowsTheWidthWhileSizingAndGoesAtTheRelease) {
  Sizable();
  g->SetHintShowSizing(true);
  const int border = g->CellRect(2, 0).right;
  // The button stays down after this, so the hint is examined in the middle of the sizing, with
  // the new width of 100 + 30 = 130 already in its text.
  Drag(TPoint(border, 10), TPoint(border + 30, 10));
  THTMLHintWindow* hint = g->HintWindow();
  ASSERT_TRUE(hint->HandleAllocated() && hint->Visible());
  EXPECT_EQ(hint->GetText(), "cw=<b>130</b>");
  const TPoint cell = g->ClientToScreen(TPoint(g->CellRect(2, 0).left, 0));
  EXPECT_EQ(hint->Left(), cell.x);
  Release(TPoint(border + 30, 10));
  // The hint counts as gone whether its window was destroyed or merely hidden; both are accepted.
  EXPECT_FALSE(hint->HandleAllocated() && hint->Visible());

  g->SetHintShowSizing(false);
  Drag(TPoint(g->CellRect(3, 0).right, 10), TPoint(g->CellRect(3, 0).right + 20, 10));
  EXPECT_FALSE(hint->HandleAllocated() && hint->Visible()) << "off: no hint";
  // Ends the drag so that the button is not left down; the width it leaves is not checked.
  Release(TPoint(g->CellRect(3, 0).right, 10));
}

// ---- balloons -----------------------------------------------------------------------------------------

class GridBalloons : public GridBackground {
 protected:
  // The text request the tool tip sends, answered by the grid for the cell under the pointer.
  NMTTDISPINFOA Ask(int c, int r) {
    // The request carries no position, so the pointer is moved first, 5 pixels into the cell, and
    // the grid answers for the cell it finds there.
    const TRect cr = g->CellRect(c, r);
    winsys::MouseMove(g->ClientToScreen(TPoint(cr.left + 5, cr.top + 5)));
    Pump();
    NMTTDISPINFOA info;
    info.hdr = NMHDR{g->ToolTipHandle(), reinterpret_cast<UINT_PTR>(g->Handle()), TTN_NEEDTEXT};
    // SendMessage returns after the grid has handled the request, so the answer is already in the
    // structure. It holds a pointer to the text, not the text itself, which is why the callers
    // copy it into a string before asking again.
    SendMessage(g->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  // Walks the top-level windows and compares class names, so a tool tip left behind by an earlier
  // switch is counted even though the grid no longer knows its handle.
  int ToolTipWindows() {
    int n = 0;
    char name[64];
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
      if (GetClassName(w, name, sizeof name) && std::string(name) == TOOLTIPS_CLASS) ++n;
    return n;
  }
};

TEST_F(GridBalloons, SwitchingOnOffAndOnLeavesOneToolTipWithTheSettings) {
  Small();
  TBalloonSettings* b = g->GetBalloon();
  // The delays are set while the balloon is off and must reach a control that does not exist yet;
  // they are read back from the second one, made after switching off and on.
  b->SetInitialDelay(250);
  b->SetAutoHideDelay(3000);
  b->SetEnable(true);
  b->SetEnable(false);
  EXPECT_EQ(g->ToolTipHandle(), nullptr);
  EXPECT_EQ(ToolTipWindows(), 0);
  b->SetEnable(true);
  HWND tip = g->ToolTipHandle();
  ASSERT_TRUE(tip);
  EXPECT_EQ(ToolTipWindows(), 1);
  EXPECT_TRUE(GetWindowLong(tip, GWL_STYLE) & TTS_BALLOON);
  EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 250);
  EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 3000);
  EXPECT_EQ(winsys::ToolTipTitle(tip), "ToolTipText") << "the title AddToolTip sets";
  EXPECT_FALSE(GetWindowLong(tip, GWL_EXSTYLE) & WS_EX_LAYERED) << "no transparency";

  // Set while the balloon is on, then the balloon is switched off and on so that a new control
  // takes the value over. The window's alpha is the opposite measure: 255 - 55 = 200.
  b->SetTransparency(55);
  b->SetEnable(false);
  b->SetEnable(true);
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(g->ToolTipHandle(), nullptr, &alpha, nullptr));
  EXPECT_EQ(alpha, 200);
}

TEST_F(GridBalloons, TheTextOfTheCellIsCutAt1024AndTheTitleAt100) {
  Small();
  g->GetBalloon()->SetEnable(true);
  g->GetBalloon()->SetBackgroundColor(clYellow);
  // Six characters over the limit. The result keeps 1021 letters and ends in three dots, 1024 in
  // all, so the last six characters from index 1018 are three letters and the dots.
  g->SetCells(1, 1, std::string(1030, 'a'));
  g->SetCells(2, 1, "\t\r\n<b>bold</b>\tend");
  g->SetCells(1, 2, "short");
  AnsiString title;
  int icon = -1;
  // Notes the title and icon as the grid hands them over, before changing anything, so the later
  // checks see the grid's defaults. Just cell (1, 2) gets a title and icon of its own.
  g->OnCellBalloon = [&](TObject*, int c, int r, AnsiString& ATitle, AnsiString& /*AText*/, int& AIcon) {
    icon = AIcon;
    title = ATitle;
    if (c == 1 && r == 2) {
      ATitle = std::string(120, 't');
      AIcon = 2;
    }
  };
  NMTTDISPINFOA info = Ask(1, 1);
  ASSERT_TRUE(info.lpszText);
  const std::string text = info.lpszText;
  EXPECT_EQ(text.size(), 1024u);
  EXPECT_EQ(text.substr(1018), "aaa...");
  EXPECT_EQ(title, " ") << "an empty title shows as a blank";
  EXPECT_EQ(icon, 1);
  EXPECT_EQ(g->BalloonCell(), TPoint(1, 1));
  EXPECT_EQ(SendMessage(g->ToolTipHandle(), TTM_GETTIPBKCOLOR, 0, 0), LRESULT(ColorToRGB(clYellow)));

  // The tab inside the text is kept as a space, unlike the leading ones, which are dropped.
  EXPECT_EQ(std::string(Ask(2, 1).lpszText), "bold end") << "leading tabs and breaks skipped, markup stripped";
  Ask(1, 2);
  const std::string shown = winsys::ToolTipTitle(g->ToolTipHandle());
  // The 120 letters become 97 and three dots, so the dots count towards the 100.
  EXPECT_EQ(shown.size(), 100u);
  EXPECT_EQ(shown.substr(94), "ttt...");

  // The pointer leaving the balloon's cell pops it and forgets the cell.
  const TRect cr = g->CellRect(2, 2);
  // Here the pointer moves without a text request, so it is the mouse move alone that makes the
  // grid forget the cell.
  winsys::MouseMove(g->ClientToScreen(TPoint(cr.left + 5, cr.top + 5)));
  Pump();
  EXPECT_EQ(g->BalloonCell(), TPoint(-1, -1));
}

TEST_F(GridBalloons, TheToolTipShowsTheCellTextAfterItsDelay) {
  Small();
  g->GetBalloon()->SetInitialDelay(100);
  g->GetBalloon()->SetEnable(true);
  g->SetCells(1, 1, "one");
  const TRect cr = g->CellRect(1, 1);
  winsys::MouseMove(g->ClientToScreen(TPoint(cr.left + 5, cr.top + 5)));
  Pump();
  // The simulated clock passes the 100 ms delay by 20, and the Pump after it lets the due timer
  // show the tip without any real waiting.
  winsys::AdvanceClock(120);
  Pump();
  HWND tip = g->ToolTipHandle();
  ASSERT_TRUE(IsWindowVisible(tip));
  char buffer[64] = {};
  GetWindowText(tip, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "one");
}

// ---- flat scroll bars -----------------------------------------------------------------------------------

TEST_F(GridBackground, ScrollTypeColourAndWidthChangeTheBars) {
  g = NewGrid<TAdvStringGrid>(5, 40, 300, 200);
  g->SetScrollBars(ssBoth);
  Pump();
  const int normal = g->ClientWidth();
  g->SetScrollType(ssFlat);
  EXPECT_TRUE(g->FlatInitialized());
  g->SetScrollWidth(30);
  g->SetScrollColor(clLime);
  Pump();
  // The client area gets back the width of the system bar and gives up 30 pixels instead. With a
  // system bar of 17 it would become 13 pixels narrower.
  EXPECT_EQ(g->ClientWidth(), normal + GetSystemMetrics(SM_CXVSCROLL) - 30);
  INT_PTR v = 0;
  FlatSB_GetScrollProp(g->Handle(), WSB_PROP_VSTYLE, &v);
  EXPECT_EQ(v, FSB_FLAT_MODE);
  // The track under the thumb's end, in the bar's colour.
  EXPECT_EQ(WindowPixel(g->ClientWidth() + 15, g->ClientHeight() - 40), RGB(0, 0xFF, 0));
  g->SetScrollType(ssEncarta);
  // The vertical style was read for the flat look, the horizontal one is read here, so both bars
  // are covered between the two checks.
  FlatSB_GetScrollProp(g->Handle(), WSB_PROP_HSTYLE, &v);
  EXPECT_EQ(v, FSB_ENCARTA_MODE);
  g->SetScrollType(ssNormal);
  EXPECT_FALSE(g->FlatInitialized());
  Pump();
  // The width of 30 set earlier must not outlive the flat bars: the standard bar takes its old
  // space again.
  EXPECT_EQ(g->ClientWidth(), normal);
}

TEST_F(GridBackground, AThumbPositionOfFlatBarsIsScaledBackToTheBaseRange) {
  struct Case {
    TScrollType type;
    int leftAfter;  // 20 columns of 40, 6 shown: page 128 - 38 = 90 of the proportional thumb
  } cases[] = {{ssFlat, 14}, {ssNormal, -1}};
  for (const Case& k : cases) {
    g = NewGrid<TAdvStringGrid>(20, 4, 300, 200);
    g->SetScrollBars(ssBoth);
    g->SetScrollType(k.type);
    Pump();
    // The expected numbers depend on this: 6 of 20 columns make a thumb of 128 x 6 / 20, cut to
    // 38, and the last page starts at column 20 - 6 = 14.
    ASSERT_EQ(g->VisibleColCount(), 6);
    // The thumb dropped at the end of a proportional bar: position 90.
    SendMessage(g->Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90), 0);
    Pump();
    // The same position 90 means the end for flat bars, whose range stops there, but is well short
    // of the end in 0..127, so the standard bars must stop before column 14. The -1 in the table
    // marks that case.
    if (k.leftAfter > 0) EXPECT_EQ(g->LeftCol(), k.leftAfter) << "the last page";
    else EXPECT_LT(g->LeftCol(), 14) << "standard bars keep 0..127";
  }
}

TEST_F(GridBackground, AFixedPictureStaysInPlaceWhileTheCellsScrollUnderIt) {
  g = NewGrid<TAdvStringGrid>(3, 30, 300, 200);
  g->SetScrollBars(ssBoth);
  Picture(bdFixed, bcAll, 50, 80);
  ASSERT_EQ(At(52, 82), kRed);
  SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  Pump();
  // Makes sure that the grid really scrolled; otherwise the picture would be in place for the
  // wrong reason. Had it moved with the cells, it would stand one row, 21 pixels, higher.
  ASSERT_EQ(g->TopRow(), 2);
  EXPECT_EQ(At(52, 82), kRed);
  EXPECT_EQ(At(57, 88), kBlue);
  // Setting the top row from code sends no scroll bar message, so this checks the other way of
  // scrolling.
  g->SetTopRow(5);
  Pump();
  EXPECT_EQ(At(52, 82), kRed) << "scrolled by the program";
}

// ---- notifications ---------------------------------------------------------------------------------------

TEST_F(GridBackground, ADateChangeReachesOnDateTimeChangeWithTheCurrentCell) {
  Small();
  // The notification names no cell; the event reports the current one, so it is chosen first.
  g->FocusCell(2, 1);
  std::vector<TDateTime> got;
  g->OnDateTimeChange = [&](TObject*, int c, int r, TDateTime d) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 1);
    got.push_back(d);
  };
  NMDATETIMECHANGE n;
  n.nmhdr.code = DTN_DATETIMECHANGE;
  // The fields run year, month, day of week, day, hour: 29 February 2024 at noon. A TDateTime
  // counts days with the time as a fraction, hence the 0.5 expected below.
  n.st = SYSTEMTIME{2024, 2, 0, 29, 12, 0, 0, 0};
  SendMessage(g->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  n.st.wMonth = 0;
  SendMessage(g->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  n.st = SYSTEMTIME{2023, 2, 0, 30, 0, 0, 0, 0};  // no such day
  SendMessage(g->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  // All three notifications raise the event: a date that cannot be converted arrives as 0 and is
  // not dropped. The assertion also guards the indexing after it.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_DOUBLE_EQ(got[0], EncodeDate(2024, 2, 29) + 0.5);
  EXPECT_EQ(got[1], 0) << "a zero month";
  EXPECT_EQ(got[2], 0) << "an impossible date";
}

// ---- showcase ---------------------------------------------------------------------------------------

TEST_F(GridBalloons, ShowcaseWallpaperGradientFooterSumsAndABalloon) {
  FormatSettings.DecimalSeparator = ',';
  form = NewForm(660, 300);
  const char* heads[] = {"", "Резервуар", "Масса, т", "Объём, м3"};
  // Builds one of two equal grids, so that the wallpaper and the gradient can be compared side by
  // side. Row 0 holds the headings, rows 1 to 5 the data, and row 6 is the one the floating footer
  // fills with its sums.
  const auto build = [&](int left) {
    auto* t = new TAdvStringGrid(form);
    t->SetParent(form);
    t->SetScrollBars(ssNone);
    t->SetColCountEx(4);
    t->SetRowCountEx(7);
    t->SetDefRowHeightEx(22);
    t->SetColWidths(0, 24);
    t->SetColWidths(1, 100);
    t->SetColWidths(2, 80);
    t->SetColWidths(3, 80);
    t->SetBounds(left, 10, 310, 240);
    for (int c = 0; c < 4; ++c) t->SetCellEx(c, 0, Utf8ToAnsi(heads[c]));
    const double mass[] = {12.5, 40.25, 7.75, 101, 3.5};
    for (int r = 1; r <= 5; ++r) {
      t->SetCellEx(0, r, std::to_string(r));
      t->SetCellEx(1, r, Utf8ToAnsi("РВС-") + std::to_string(100 * r));
      t->SetFloats(2, r, mass[r - 1]);
      t->SetFloats(3, r, mass[r - 1] * 1.19);
    }
    t->GetFloatingFooter()->SetVisible(true);
    t->GetFloatingFooter()->SetColumnCalc(2, acSUM);
    t->GetFloatingFooter()->SetColumnCalc(3, acSUM);
    t->SetCellEx(1, 6, Utf8ToAnsi("Итого"));
    return t;
  };
  TAdvStringGrid* left = build(10);
  TAdvStringGrid* right = build(340);
  // A soft checker as the wallpaper of the normal cells and the empty area.
  TBitmap paper;
  paper.SetSize(16, 16);
  paper.Canvas()->Brush()->SetColor(TColor(0xF4E8DC));
  paper.Canvas()->FillRect(TRect(0, 0, 16, 16));
  paper.Canvas()->Brush()->SetColor(TColor(0xE6D2BE));
  paper.Canvas()->FillRect(TRect(0, 0, 8, 8));
  paper.Canvas()->FillRect(TRect(8, 8, 16, 16));
  left->GetBackGround()->SetBitmap(&paper);
  left->GetBackGround()->SetCells(bcNormal);
  right->GetBackGround()->SetColor(TColor(0xFFF4E8));
  right->GetBackGround()->SetColorTo(TColor(0xC08040));
  right->GetBackGround()->SetDisplay(bdGradientVert);
  form->Show();
  Pump();
  EXPECT_EQ(left->GetCellEx(2, 6), "165,00");
  // The unrounded sum would be 165 x 1.19 = 196.35. The footer adds the values as the cells show
  // them, with two decimals: 14.88 + 47.90 + 9.22 + 120.19 + 4.17 = 196.36.
  EXPECT_EQ(right->GetCellEx(3, 6), "196,36");
  // The row the floating footer reserves shows the background, not a white band.
  for (TAdvStringGrid* t : {left, right}) {
    const TRect reserved = t->CellRect(2, 6);
    EXPECT_NE(PixelAt(t, reserved.left + 10, reserved.top + 10), RGBOf(clWhite));
  }

  left->GetBalloon()->SetInitialDelay(50);
  left->GetBalloon()->SetEnable(true);
  left->OnCellBalloon = [](TObject*, int, int, AnsiString& ATitle, AnsiString&, int& AIcon) {
    ATitle = Utf8ToAnsi("Резервуар");
    AIcon = 1;
  };
  g = left;
  const TRect cr = left->CellRect(1, 3);
  winsys::MouseMove(left->ClientToScreen(TPoint(cr.left + 20, cr.top + 8)));
  Pump();
  winsys::AdvanceClock(60);
  Pump();
  HWND tip = left->ToolTipHandle();
  ASSERT_TRUE(tip && IsWindowVisible(tip));

  winsys::Flush();
  HWND top = form->Handle();
  // The balloon is a top-level window with a surface of its own and does not appear in the form's.
  // The picture is put together on a third surface: the form first, then the balloon over it.
  cairo_surface_t* base = winsys::WindowSurface(top);
  ASSERT_NE(base, nullptr);
  const int w = cairo_image_surface_get_width(base), h = cairo_image_surface_get_height(base);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* pic = cairo_create(out);
  cairo_set_source_surface(pic, base, 0, 0);
  cairo_paint(pic);
  RECT wr, tr;
  // Both rectangles are in screen coordinates, so their difference gives the balloon's place
  // within the form's picture.
  GetWindowRect(top, &wr);
  GetWindowRect(tip, &tr);
  if (cairo_surface_t* s = winsys::WindowSurface(tip)) {
    // Only the balloon's own outline: the rounded body under its stem.
    const double x = tr.left - wr.left, y = tr.top - wr.top, bw = tr.right - tr.left, bh = tr.bottom - tr.top;
    // The save and the later restore keep the clip to the balloon. The outline is a rounded body
    // from y + 12 down, with corners of radius 6, and a triangular stem from y to y + 13, so the
    // two overlap by a pixel and leave no gap.
    cairo_save(pic);
    cairo_new_sub_path(pic);
    cairo_arc(pic, x + bw - 6, y + 18, 6, -M_PI / 2, 0);
    cairo_arc(pic, x + bw - 6, y + bh - 6, 6, 0, M_PI / 2);
    cairo_arc(pic, x + 6, y + bh - 6, 6, M_PI / 2, M_PI);
    cairo_arc(pic, x + 6, y + 18, 6, M_PI, 3 * M_PI / 2);
    cairo_close_path(pic);
    cairo_move_to(pic, x + 14, y + 13);
    cairo_line_to(pic, x + 16, y);
    cairo_line_to(pic, x + 30, y + 13);
    cairo_close_path(pic);
    // Body and stem are both drawn clockwise, so under the winding rule their overlap stays inside
    // the clip; the even-odd rule would cut it out.
    cairo_set_fill_rule(pic, CAIRO_FILL_RULE_WINDING);
    cairo_clip(pic);
    cairo_set_source_surface(pic, s, x, y);
    cairo_paint(pic);
    cairo_restore(pic);
  }
  cairo_destroy(pic);
  cairo_surface_write_to_png(out, PngPath("grid_background_balloon.png").c_str());
  cairo_surface_destroy(out);
}

}  // namespace

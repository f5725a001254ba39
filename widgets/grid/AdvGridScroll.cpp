// Scrolling of TAdvStringGrid: proportional thumbs, the scroll messages with their hints and
// synchronous scrolling, and automatic scrolling while something is dragged near the edges.
#include <algorithm>
#include <cmath>

#include "platform/forms/Timer.h"
#include "platform/winsys/CommCtrl.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/GridLookSettings.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/gridservices/GridFooters.h"

void TAdvStringGrid::ScreenToCell(TPoint P, int& ACol, int& ARow) {
  const TPoint c = ScreenToClient(P);
  MouseToCell(c.x, c.y, ACol, ARow);
}

// The result holds cell coordinates in a TRect, not pixels: the cells under the bitmap's top left
// corner and under the point just past its bottom right. RepaintRect takes such a rectangle.
TRect TAdvStringGrid::WallpaperCells() {
  TBitmap* b = FBackGround->GetBitmap();
  int c1, r1, c2, r2;
  MouseToCell(FBackGround->GetLeft(), FBackGround->GetTop(), c1, r1);
  MouseToCell(FBackGround->GetLeft() + b->Width(), FBackGround->GetTop() + b->Height(), c2, r2);
  return TRect(c1, r1, c2, r2);
}

// ---- proportional thumbs ----------------------------------------------------------------------------

namespace {
// Pixel extents along one axis: F for the fixed cells, S for the scrollable ones, O for those
// scrolled out before the first visible one. UpdateVScroller and UpdateHScroller start each with
// one grid line width.
struct TExtents {
  float F = 0, S = 0, O = 0;
};
}  // namespace

// The base grid maps the positions 0..127 onto the scrollable range; the thumb keeps that range
// and only its page grows with the visible share.
static bool ProportionalBar(SCROLLINFO& si, const TExtents& e, int Extent, bool KeepPos) {
  // A false result tells the caller to leave the bar as it is. That happens with nothing to
  // scroll, or when the visible share d is so near 1 that the division by 1 - d below would
  // explode.
  if (!(e.S > 0)) return false;
  const float d = (Extent - e.F) / e.S;
  if (!std::isfinite(d) || d >= 0.9999f) return false;
  // With Extent 300, F 20 and S 560, d is 0.5, so nMax becomes 127.5 / 0.5 = 255 and nPage 129.
  // The window system's highest position is nMax - nPage + 1 = 127, as the base grid expects, and
  // the thumb covers 129 of 256 units, about half.
  const float m = (d + 127.0f) / (1.0f - d);
  if (!std::isfinite(m)) return false;
  si.nMax = static_cast<int>(m);
  // Fixed cells wider than the window make d negative and can bring nMax below 126; the page then
  // stays at 0 instead of wrapping around as an unsigned value.
  si.nPage = static_cast<UINT>(std::max(0, si.nMax - 126));
  // With S 560, Extent 300 and O 130 the position is 130 / 260 * 128 = 64. If the scrollable cells
  // alone would fit, there is no positive divisor: KeepPos then leaves the position that was read
  // from the bar, otherwise the thumb goes to the end.
  if (e.S > Extent) {
    const double p = std::trunc(double(e.O) / (double(e.S) - Extent) * 128.0);
    si.nPos = static_cast<int>(std::clamp(p, 0.0, 127.0));
  } else if (!KeepPos) {
    si.nPos = 127;
  }
  return true;
}

// The handle test matters because the callers pass Handle() straight to the window system, and
// asking for it must not create the window as a side effect.
bool TAdvStringGrid::ProportionalOff() const {
  return Loading() || ComponentState().Contains(csDesigning) || !FScrollProportional || FZooming ||
         !HandleAllocated();
}

void TAdvStringGrid::UpdateVScroller() {
  if (ProportionalOff()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  // Reading the bar first fills in the fields that ProportionalBar may leave alone, such as the
  // position.
  GetScrollInfo(Handle(), SB_VERT, &si);
  const int l = GetGridLineWidth();
  const int fixed = GetFixedRowsEx();
  TExtents e;
  e.F = e.S = e.O = float(l);
  for (int r = 0; r < fixed && r < RowCount(); ++r) e.F += RowHeights(r) + l;
  for (int r = fixed; r < RowCount(); ++r) {
    e.S += RowHeights(r) + l;
    if (r < TopRow()) e.O += RowHeights(r) + l;
  }
  if (!ProportionalBar(si, e, Height(), false)) return;
  // The standard bar is written first, since UpdateVScrollBar copies its state to the flat one.
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  UpdateVScrollBar();
}

void TAdvStringGrid::UpdateHScroller() {
  if (ProportionalOff()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  GetScrollInfo(Handle(), SB_HORZ, &si);
  const int l = GetGridLineWidth();
  const int fixed = GetFixedColsEx();
  TExtents e;
  e.F = e.S = e.O = float(l);
  for (int c = 0; c < fixed && c < ColCount(); ++c) e.F += ColWidths(c) + l;
  for (int c = fixed; c < ColCount(); ++c) {
    e.S += ColWidths(c) + l;
    if (c < LeftCol()) e.O += ColWidths(c) + l;
  }
  // Unlike the vertical bar, this one keeps its current position when the scrollable columns alone
  // would fit.
  if (!ProportionalBar(si, e, Width(), true)) return;
  SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
  UpdateHScrollBar();
  // Setting the range with SIF_DISABLENOSCROLL disables an unneeded bar rather than removing it,
  // so it is hidden here explicitly when the columns fit or the style has no horizontal bar.
  int sum = 0;
  for (int c = 0; c < ColCount(); ++c) sum += ColWidths(c);
  const TScrollStyle style = GetScrollBars();
  if (sum < Width() || (style != ssHorizontal && style != ssBoth)) ShowScrollBar(Handle(), SB_HORZ, FALSE);
}

// Switching on changes just the flag; the thumbs follow at the next UpdateVScroller or
// UpdateHScroller. Switching off writes a page of 0 to both bars, which brings back the thumb of
// fixed size.
void TAdvStringGrid::SetScrollProportional(bool Value) {
  const bool was = FScrollProportional;
  FScrollProportional = Value;
  if (was && !Value && HandleAllocated()) {
    if (FFlatInit && FScrollType == ssNormal) FlatDone();
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE;
    SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
  }
}

// ---- scroll messages --------------------------------------------------------------------------------

AnsiString TAdvStringGrid::ScrollHintText(bool Vertical, int N) {
  AnsiString text = AnsiString(Vertical ? "Row : " : "Col : ") + AnsiString(std::to_string(N));
  // The handler gets the default text and can replace it before it is measured and shown.
  if (OnScrollHint) OnScrollHint(this, N, text);
  return text;
}

void TAdvStringGrid::ShowScrollHint(bool Vertical, int N) {
  const AnsiString text = ScrollHintText(Vertical, N);
  // The text is wrapped at 100 pixels. The rectangle is measured before it is moved to the cursor,
  // 10 pixels to the right so that the pointer doesn't cover the hint.
  TRect r = FHintWindow->CalcHintRect(100, text, nullptr);
  FHintWindow->SetText(text);
  FHintWindow->SetColor(FHintColor);
  POINT pt{};
  GetCursorPos(&pt);
  OffsetRect(&r, pt.x + 10, pt.y);
  FHintWindow->ActivateHint(r, text);
  FScrollHintShow = true;
}

// a * b / c rounded half away from zero, as the window system's own.
static int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

void TAdvStringGrid::ScrollMessage(TMessage& Message, bool Vertical) {
  const int code = LOWORD(Message.WParam);
  // The high word carries a position only for the two thumb codes, so target below is used for
  // SB_THUMBTRACK alone.
  int pos = static_cast<short>(HIWORD(Message.WParam));
  const bool hints = Vertical ? (FScrollHints == shVertical || FScrollHints == shBoth)
                              : (FScrollHints == shHorizontal || FScrollHints == shBoth);
  // Maps 0..127 onto the possible top rows. With 1000 rows, 20 visible and 1 fixed, position 0
  // gives row 1, 64 gives 493 + 1 = 494, and 127 gives 979 + 1 = 980, from where the last 20 rows
  // show.
  const int target = Vertical ? MulDiv(pos, RowCount() - VisibleRowCount() - GetFixedRowsEx(), 127) + GetFixedRowsEx()
                              : MulDiv(pos, ColCount() - VisibleColCount() - GetFixedColsEx(), 127) + GetFixedColsEx();
  if (hints) {
    if (code == SB_ENDSCROLL) {
      FHintWindow->ReleaseHandle();
      FScrollHintShow = false;
    } else if (code == SB_THUMBTRACK) {
      ShowScrollHint(Vertical, target);
    }
  }
  if (!Vertical && code == SB_THUMBPOSITION && FFlatInit && ColCount() > 0) {
    // The proportional thumb's position back into the base grid's 0..127.
    const double page = 128.0 - std::nearbyint(VisibleColCount() * 128.0 / ColCount());
    if (page > 0) {
      pos = static_cast<int>(std::nearbyint(pos * 127.0 / page));
      Message.WParam = MAKEWPARAM(code, static_cast<WORD>(pos));
    }
  }
  if (code == SB_THUMBTRACK && FScrollSynch) {
    if (Vertical)
      SetTopRow(target);
    else
      SetLeftCol(target);
  }
  // A fixed wallpaper stays put while the cells move beneath it, so the cells it covers must be
  // recorded before Dispatch scrolls and compared afterwards.
  const bool tracked = !FBackGround->GetBitmap()->Empty() && FBackGround->GetDisplay() == bdFixed;
  if (tracked) FWallpaperCells = WallpaperCells();
  TBaseGrid::Dispatch(Message);
  if (Vertical && FSearchFooter->GetVisible()) {
    // The last position lies one row further down, so the last row clears the search footer.
    const int end = RowCount() - VisibleRowCount();
    // With 100 rows and 20 visible, end is 80 and the end of a scroll moves the top row on to 81.
    // A line up from there lands on 80, which the next SB_ENDSCROLL would push back to 81; going
    // straight to 79 lets the user leave the end.
    if (code == SB_LINEUP && TopRow() == end && end - 1 >= 0) SetTopRow(end - 1);
    if (code == SB_ENDSCROLL && TopRow() == end && end + 1 < RowCount()) SetTopRow(end + 1);
  }
  if (tracked) {
    const TRect now = WallpaperCells();
    // Both the old and the new cells are repainted, as the first may still show parts of the
    // picture. During thumb tracking just the record is updated.
    if (code != SB_THUMBTRACK && !(now == FWallpaperCells)) {
      RepaintRect(FWallpaperCells);
      RepaintRect(now);
    }
    FWallpaperCells = now;
  }
  // Dispatch changed the standard bars; their state is now copied to the flat ones.
  if (Vertical) {
    UpdateVScrollBar();
    UpdateHScrollBar();
  } else {
    UpdateHScrollBar();
    UpdateVScrollBar();
  }
  if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
  if (!Vertical) UpdateFooter();
}

// ---- flat scroll bars -------------------------------------------------------------------------------

void TAdvStringGrid::SetScrollType(TScrollType Value) {
  // FlatInit must come before FlatUpdate, because the property setters do nothing until FFlatInit
  // is set. For the same reason the final UpdateType has no effect after FlatDone.
  if (Value == FScrollType) return;
  FScrollType = Value;
  if (Value == ssFlat || Value == ssEncarta) {
    FlatInit();
    FlatUpdate();
  } else {
    FlatDone();
  }
  UpdateType();
}

void TAdvStringGrid::SetScrollColor(TColor Value) {
  SetColorAndRepaint(FScrollColor, Value);
  UpdateColor();
}

void TAdvStringGrid::SetScrollWidth(int Value) {
  FScrollWidth = Value;
  UpdateWidth();
}

// Sets FFlatInit, the flag that the other flat bar methods test. With neither a window nor a
// parent to create one in, it returns without touching the flag.
void TAdvStringGrid::FlatInit() {
  // The bars belong to the window: a grid being read gets its window now.
  if (!HandleAllocated() && !Parent()) return;
  FFlatInit = InitializeFlatSB(Handle()) != FALSE;
}

void TAdvStringGrid::FlatDone() {
  FFlatInit = false;
  if (HandleAllocated()) UninitializeFlatSB(Handle());
}

// Doesn't test FFlatInit itself; SyncFlatScrollBar does so before calling.
void TAdvStringGrid::FlatSetScrollInfo(int Code, SCROLLINFO* Info, bool Redraw) {
  if (HandleAllocated()) FlatSB_SetScrollInfo(Handle(), Code, Info, Redraw);
}

void TAdvStringGrid::FlatSetScrollProp(int Index, int NewValue, bool Redraw) {
  if (!FFlatInit || !HandleAllocated()) return;
  FlatSB_SetScrollProp(Handle(), static_cast<UINT>(Index), NewValue, Redraw);
}

bool TAdvStringGrid::HasScrollBar(int Code) const {
  const TScrollStyle style = GetScrollBars();
  return style == ssBoth || style == (Code == SB_VERT ? ssVertical : ssHorizontal);
}

void TAdvStringGrid::FlatShowScrollBar(int Code, bool Show) {
  if (!FFlatInit || !HandleAllocated() || !HasScrollBar(Code)) return;
  FlatSB_ShowScrollBar(Handle(), Code, Show);
}

void TAdvStringGrid::UpdateType() {
  const int mode = FScrollType == ssFlat ? FSB_FLAT_MODE : FScrollType == ssEncarta ? FSB_ENCARTA_MODE : FSB_REGULAR_MODE;
  FlatSetScrollProp(WSB_PROP_VSTYLE, mode, true);
  FlatSetScrollProp(WSB_PROP_HSTYLE, mode, true);
}

void TAdvStringGrid::UpdateColor() {
  // clNone stands for no colour of its own, so the bars keep the colour they have.
  if (FScrollColor == clNone) return;
  const int rgb = static_cast<int>(ColorToRGB(FScrollColor));
  FlatSetScrollProp(WSB_PROP_VBKGCOLOR, rgb, true);
  FlatSetScrollProp(WSB_PROP_HBKGCOLOR, rgb, true);
}

// One value serves as the width of the vertical bar and the height of the horizontal one.
void TAdvStringGrid::UpdateWidth() {
  FlatSetScrollProp(WSB_PROP_CXVSCROLL, FScrollWidth, true);
  FlatSetScrollProp(WSB_PROP_CYHSCROLL, FScrollWidth, true);
}

void TAdvStringGrid::FlatUpdate() {
  UpdateType();
  UpdateColor();
  UpdateWidth();
  // A bar is shown when the fixed and visible cells together don't reach the total: 1 fixed and 20
  // visible rows need no bar for 21 rows, but do for 22.
  const bool rows = VisibleRowCount() + GetFixedRowsEx() < RowCount();
  FlatShowScrollBar(SB_VERT, rows);
  if (rows) UpdateVScrollBar();
  const bool cols = VisibleColCount() + GetFixedColsEx() < ColCount();
  FlatShowScrollBar(SB_HORZ, cols);
  if (cols) UpdateHScrollBar();
}

void TAdvStringGrid::UpdateVScrollBar() { SyncFlatScrollBar(SB_VERT); }
void TAdvStringGrid::UpdateHScrollBar() { SyncFlatScrollBar(SB_HORZ); }

// Copies the standard bar's range, page and position to the flat bar, so it must run after the
// standard bar has changed.
void TAdvStringGrid::SyncFlatScrollBar(int Code) {
  if (!HasScrollBar(Code) || !FFlatInit || !HandleAllocated()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  GetScrollInfo(Handle(), Code, &si);
  FlatSetScrollInfo(Code, &si, true);
}

// ---- drag scrolling ---------------------------------------------------------------------------------

void TAdvStringGrid::FreeDragScrollTimer() {
  // Resetting the pointer makes DragOver create a new timer, with the initial delay, the next time
  // the drag enters a margin.
  if (!FDragScrollTimer) return;
  FDragScrollTimer->SetEnabled(false);
  delete FDragScrollTimer;
  FDragScrollTimer = nullptr;
}

void TAdvStringGrid::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  TDragScrollOptions* o = FDragScrollOptions.get();
  if (!o->GetActive()) {
    FreeDragScrollTimer();
  } else {
    const bool wasEmpty = FDragScrollDir.Empty();
    // The directions are worked out anew at each call, and DragTimerProc reads them at its next
    // tick. Vertical and horizontal ones combine, so a corner scrolls diagonally; where opposite
    // margins overlap, up wins over down and left over right.
    FDragScrollDir = TDragScrollDirection();
    if (State == dsDragEnter || State == dsDragMove) {
      TDragScrollMargins* m = o->GetMargins();
      if (Y < m->GetTopMargin())
        FDragScrollDir << dsdUp;
      else if (Y > Height() - m->GetBottomMargin())
        FDragScrollDir << dsdDown;
      if (X < m->GetLeftMargin())
        FDragScrollDir << dsdLeft;
      else if (X > Width() - m->GetRightMargin())
        FDragScrollDir << dsdRight;
      if (FDragScrollDir.Empty()) {
        FreeDragScrollTimer();
      } else if (!FDragScrollTimer) {
        FDragScrollTimer = new TTimer(Parent());
        FDragScrollTimer->SetInterval(static_cast<Cardinal>(o->GetDelays()->GetInitialDelay()));
        FDragScrollTimer->OnTimer = [this](TObject* Sender) { DragTimerProc(Sender); };
        FDragScrollTimer->SetEnabled(true);
      } else if (!wasEmpty) {
        FDragScrollTimer->SetInterval(static_cast<Cardinal>(o->GetDelays()->GetInitialDelay()));
      }
    } else if (State == dsDragLeave) {
      FreeDragScrollTimer();
    }
  }
  // The base grid is called whether or not drag scrolling is active.
  TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TAdvStringGrid::DragTimerProc(TObject*) {
  if (!FDragScrollOptions->GetActive()) {
    FreeDragScrollTimer();
    return;
  }
  // Set before the event is raised, so a tick that the handler refuses also switches to the repeat
  // delay.
  FDragScrollTimer->SetInterval(static_cast<Cardinal>(FDragScrollOptions->GetDelays()->GetRepeatDelay()));
  // The handler works on a copy: directions it changes apply to this tick and leave FDragScrollDir
  // alone.
  TDragScrollDirection dir = FDragScrollDir;
  if (OnDragScroll) {
    bool canScroll = true;
    OnDragScroll(this, TopRow(), LeftCol(), dir, canScroll);
    if (!canScroll) return;
  }
  // Up and left stop at the first cell after the fixed ones, down and right once the last one is
  // visible. With 100 rows and 20 visible, top row 79 still moves to 80, where 20 + 80 is no
  // longer below 100.
  if (dir.Contains(dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if (dir.Contains(dsdDown) && VisibleRowCount() + TopRow() < RowCount()) SetTopRow(TopRow() + 1);
  if (dir.Contains(dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if (dir.Contains(dsdRight) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
}

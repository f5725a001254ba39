// Scrolling of TAdvStringGrid: proportional thumbs, the scroll messages with their hints and
// synchronous scrolling, and automatic scrolling while something is dragged near the edges.
#include <algorithm>
#include <cmath>

#include "platform/forms/Timer.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridFooters.h"
#include "widgets/grid/HTMLHintWindow.h"

void TAdvStringGrid::ScreenToCell(TPoint P, int& ACol, int& ARow) {
  const TPoint c = ScreenToClient(P);
  MouseToCell(c.x, c.y, ACol, ARow);
}

// ---- proportional thumbs ----------------------------------------------------------------------------

namespace {
struct TExtents {
  float F = 0, S = 0, O = 0;
};
}  // namespace

// The base grid maps the positions 0..127 onto the scrollable range; the thumb keeps that range
// and only its page grows with the visible share.
static bool ProportionalBar(SCROLLINFO& si, const TExtents& e, int Extent, bool KeepPos) {
  if (!(e.S > 0)) return false;
  const float d = (Extent - e.F) / e.S;
  if (!std::isfinite(d) || d >= 0.9999f) return false;
  const float m = (d + 127.0f) / (1.0f - d);
  if (!std::isfinite(m)) return false;
  si.nMax = static_cast<int>(m);
  si.nPage = static_cast<UINT>(std::max(0, si.nMax - 126));
  if (e.S > Extent) {
    const double p = std::trunc(double(e.O) / (double(e.S) - Extent) * 128.0);
    si.nPos = static_cast<int>(std::clamp(p, 0.0, 127.0));
  } else if (!KeepPos) {
    si.nPos = 127;
  }
  return true;
}

bool TAdvStringGrid::ProportionalOff() const {
  return Loading() || ComponentState().Contains(csDesigning) || !FScrollProportional || FZooming ||
         !HandleAllocated();
}

void TAdvStringGrid::UpdateVScroller() {
  if (ProportionalOff()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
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
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE);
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
  if (!ProportionalBar(si, e, Width(), true)) return;
  SetScrollInfo(Handle(), SB_HORZ, &si, TRUE);
  int sum = 0;
  for (int c = 0; c < ColCount(); ++c) sum += ColWidths(c);
  const TScrollStyle style = GetScrollBars();
  if (sum < Width() || (style != ssHorizontal && style != ssBoth)) ShowScrollBar(Handle(), SB_HORZ, FALSE);
}

void TAdvStringGrid::SetScrollProportional(bool Value) {
  const bool was = FScrollProportional;
  FScrollProportional = Value;
  if (was && !Value && HandleAllocated()) {
    // Left for the flat scroll bars: FlatDone under ssNormal before the pages are reset.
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
  if (OnScrollHint) OnScrollHint(this, N, text);
  return text;
}

void TAdvStringGrid::ShowScrollHint(bool Vertical, int N) {
  const AnsiString text = ScrollHintText(Vertical, N);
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
  int pos = static_cast<short>(HIWORD(Message.WParam));
  const bool hints = Vertical ? (FScrollHints == shVertical || FScrollHints == shBoth)
                              : (FScrollHints == shHorizontal || FScrollHints == shBoth);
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
  // Left for the flat scroll bars: SB_THUMBPOSITION of a proportional horizontal thumb is
  // rescaled to 0..127 here.
  if (code == SB_THUMBTRACK && FScrollSynch) {
    if (Vertical)
      SetTopRow(target);
    else
      SetLeftCol(target);
  }
  // Left for the background's issue: the cells a bdFixed picture covers are tracked round the
  // base grid's scroll.
  TBaseGrid::Dispatch(Message);
  if (Vertical && FSearchFooter->GetVisible()) {
    // The last position lies one row further down, so the last row clears the search footer.
    const int end = RowCount() - VisibleRowCount();
    if (code == SB_LINEUP && TopRow() == end && end - 1 >= 0) SetTopRow(end - 1);
    if (code == SB_ENDSCROLL && TopRow() == end && end + 1 < RowCount()) SetTopRow(end + 1);
  }
  if (HasCheckBox(RemapCol(Col()), Row())) HideInplaceEdit();
  if (!Vertical) UpdateFooter();
}

// ---- drag scrolling ---------------------------------------------------------------------------------

void TAdvStringGrid::FreeDragScrollTimer() {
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
  TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TAdvStringGrid::DragTimerProc(TObject*) {
  if (!FDragScrollOptions->GetActive()) {
    FreeDragScrollTimer();
    return;
  }
  FDragScrollTimer->SetInterval(static_cast<Cardinal>(FDragScrollOptions->GetDelays()->GetRepeatDelay()));
  TDragScrollDirection dir = FDragScrollDir;
  if (OnDragScroll) {
    bool canScroll = true;
    OnDragScroll(this, TopRow(), LeftCol(), dir, canScroll);
    if (!canScroll) return;
  }
  if (dir.Contains(dsdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if (dir.Contains(dsdDown) && VisibleRowCount() + TopRow() < RowCount()) SetTopRow(TopRow() + 1);
  if (dir.Contains(dsdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if (dir.Contains(dsdRight) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
}

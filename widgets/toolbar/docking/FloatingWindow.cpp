/*
 * Wraps a toolbar's controls into rows, fits a borderless window around the result, and finds a
 * place on the monitors for a window that comes back. A drag starts in MouseDown, runs from
 * MouseMove into DragEdge and ends in MouseUp. Each step goes through Rows to the toolbar's
 * SetFloatingRows, which lays out the controls and calls back into SetWindowSize, so the window
 * takes its size from the toolbar and not from the pointer. The placement functions keep no state
 * and work on plain numbers and rectangles.
 */
#include "widgets/toolbar/docking/FloatingWindow.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

#include <algorithm>
#include <limits>

// ---- the toolbar's floating rows -------------------------------------------------------------------

namespace {
int LengthOf(TControl* C, bool Horizontal) { return Horizontal ? C->Width() : C->Height(); }
}  // namespace

// Counts the rows of the narrowest layout by wrapping the controls in order into a width that
// still holds the longest one. With lengths 30, 30, 30 and an FMinLength of 50, w is 50; a control
// ends at x = 32, the next does not fit into the 18 left, and the result is 3. An empty list gives
// 1.
int TAdvCustomToolBar::GetMaxFloatingRowCount() const {
  const bool horizontal = advtoolbar::IsHorizontal(FPosition);
  int longest = 0;
  for (int i = 0; i < FControlList->Count(); ++i)
    longest = std::max(longest, LengthOf(static_cast<TControl*>(FControlList->Get(i)), horizontal));
  const int w = std::max(longest + 2, FMinLength);
  int rows = 1, x = 2;
  for (int i = 0; i < FControlList->Count(); ++i) {
    const int len = LengthOf(static_cast<TControl*>(FControlList->Get(i)), horizontal);
    if (len > w - x) {
      ++rows;
      x = 2;
    }
    x += len;
    if (x >= w) {
      ++rows;
      x = 2;
    }
  }
  return rows;
}

// A value outside 1 to GetMaxFloatingRowCount is dropped without telling the caller;
// TFloatingWindow::Rows finds out by reading the count back.
void TAdvCustomToolBar::SetFloatingRows(int Value) {
  if (Value <= 0 || Value > GetMaxFloatingRowCount() || Value == FFloatingRows) return;
  FFloatingRows = Value;
  if (Loading()) return;
  // The layout comes first, because SetWindowSize measures the toolbar as it then stands.
  SetControlsPosition(true);
  if (FState == advtoolbar::tsFloating)
    if (auto* window = dynamic_cast<TFloatingWindow*>(Parent())) window->SetWindowSize();
}

// Finds a width by trial: it starts just wide enough for the longest control and grows by 10 until
// the controls wrap into at most Rows rows. Three controls of 50 in 2 rows fail at 60 to 100 and
// fit at 110, which leaves 6 unused in the fuller row, so the width becomes 104. When it returns
// false, both outputs are left untouched.
bool TAdvCustomToolBar::GetFloatingWindowSizes(int Rows, int& AHeight, int& AWidth) const {
  if (Rows < 1 || Rows > GetMaxFloatingRowCount()) return false;
  const bool horizontal = advtoolbar::IsHorizontal(FPosition);
  int longest = 0;
  for (int i = 0; i < FControlList->Count(); ++i)
    longest = std::max(longest, LengthOf(static_cast<TControl*>(FControlList->Get(i)), horizontal));
  int width = std::max(longest + 4, 60);
  for (;;) {
    int gap = width, rows = 1, x = 2;
    for (int i = 0; i < FControlList->Count() && rows <= Rows; ++i) {
      const int len = LengthOf(static_cast<TControl*>(FControlList->Get(i)), horizontal);
      if (width - x - 2 < len) {
        gap = std::min(gap, width - x - 2);
        ++rows;
        x = 2;
      }
      x += len;
    }
    if (rows > Rows) {
      // The widening ends at the latest when all controls stand on one row, which the check for
      // Rows >= 1 makes acceptable.
      width += 10;
      continue;
    }
    AHeight = rows * FDockedThickness + FCaptionHeight;
    // The last row never wrapped, so its free space is compared here. Only the smallest gap of all
    // rows may be cut off, or the fullest row would wrap again. A single row keeps its width.
    if (rows > 1) {
      gap = std::min(gap, width - x - 2);
      width -= gap;
    }
    AWidth = width;
    return true;
  }
}

// The result of the call is not passed on, so a caller sets both values beforehand if
// FFloatingRows may be out of range.
void TAdvCustomToolBar::GetFloatingSizes(int& AHeight, int& AWidth) const {
  GetFloatingWindowSizes(FFloatingRows, AHeight, AWidth);
}

// ---- the window ------------------------------------------------------------------------------------

TFloatingWindow::TFloatingWindow(TComponent* AOwner, int Dummy) : TCustomForm(AOwner, Dummy) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  // A palette: nothing in it types, and on the sdl backend the window manager never focuses a
  // window without a caption, so a keyboard it took would be lost to the user.
  SetNoActivate(true);
}

// A tool window of its form's top-level window: the desktop keeps it above that window only and
// takes it away while that window is minimised.
void TFloatingWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  // The parent may be a child window; its root is the top-level window that has to own this one. A
  // null parent stays null.
  if (Params.WndParent) Params.WndParent = GetAncestor(Params.WndParent, GA_ROOT);
}

void TFloatingWindow::Loaded() {
  TCustomForm::Loaded();
  // MouseMove puts this cursor back whenever the pointer is away from the edges.
  FRemembered = GetCursor();
}

void TFloatingWindow::SetBorderWidth(int Value) {
  if (Value == FBorderWidth) return;
  FBorderWidth = Value;
  SetWindowSize();
}

void TFloatingWindow::SetWindowSize() {
  if (!FToolBar) return;
  // With a border of 2 the frame adds 6: a toolbar of 200 x 50 gets a client area of 206 x 56 and
  // sits at (3, 3).
  const int frame = 2 * FBorderWidth + 2;
  SetClientWidth(FToolBar->Width() + frame);
  SetClientHeight(FToolBar->Height() + frame);
  // Bounds changes are allowed just for this call and are switched off afterwards, whatever the
  // setting was before.
  FToolBar->SetAllowBoundChange(true);
  FToolBar->SetBounds(FBorderWidth + 1, FBorderWidth + 1, FToolBar->Width(), FToolBar->Height());
  FToolBar->SetAllowBoundChange(false);
  Invalidate();
}

void TFloatingWindow::Paint() {
  TCustomForm::Paint();
  if (FBorderColor == clNone) return;
  TCanvas* c = Canvas();
  c->Pen()->SetColor(FBorderColor);
  c->Pen()->SetWidth(FBorderWidth);
  c->Brush()->SetStyle(bsClear);
  c->Rectangle(1, 1, ClientWidth(), ClientHeight());
  c->Pen()->SetWidth(1);
  const int bw = FBorderWidth, w = ClientWidth(), h = ClientHeight();
  // These pixels fill the corners of the one-pixel gap between frame and toolbar. With a border of
  // 2 and a client area of 206 x 56 they are (2, 2), (203, 2), (2, 53) and (203, 53).
  for (TPoint p : {TPoint(bw, bw), TPoint(w - bw - 1, bw), TPoint(bw, h - bw - 1), TPoint(w - bw - 1, h - bw - 1)})
    c->SetPixels(p.x, p.y, FBorderColor);
}

void TFloatingWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int w = ClientWidth(), h = ClientHeight();
  FDirection = 0;
  // The order of the tests decides the corners: right goes before bottom, and bottom before left.
  if (X >= w - 5 && X <= w) {
    FEdge = TEdge::Right;
    // The distance counts from the edge, not from the point where the button went down.
    FLastX = w;
  } else if (Y >= h - 5 && Y <= h) {
    FEdge = TEdge::Bottom;
    FLastY = h;
  } else if (X >= 0 && X <= 5) {
    FEdge = TEdge::Left;
    FLastX = 0;
  } else if (Y >= 0 && Y <= 5) {
    FEdge = TEdge::Top;
    FLastY = 0;
  } else {
    return;
  }
  FResizing = true;
}

void TFloatingWindow::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomForm::MouseMove(Shift, X, Y);
  const int w = ClientWidth(), h = ClientHeight();
  if ((X >= 0 && X <= 5) || (X >= w - 5 && X <= w)) SetCursor(crSizeWE);
  else if ((Y >= 0 && Y <= 5) || (Y >= h - 5 && Y <= h)) SetCursor(crSizeNS);
  else SetCursor(FRemembered);
  // The button state is tested as well, so a drag whose button release never arrived does not go
  // on.
  if (FResizing && Shift.Contains(ssLeft)) DragEdge(X, Y);
}

void TFloatingWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomForm::MouseUp(Button, Shift, X, Y);
  FResizing = false;
  FDirection = 0;
  FLastX = FLastY = 0;
  FEdge = TEdge::None;
}

// Compares the count before and after, since SetFloatingRows ignores a value it does not accept.
// FToolBar must be set, which DragEdge checks.
bool TFloatingWindow::Rows(int Delta) {
  const int before = FToolBar->GetFloatingRows();
  FToolBar->SetFloatingRows(before + Delta);
  return FToolBar->GetFloatingRows() != before;
}

void TFloatingWindow::DragEdge(int X, int Y) {
  if (!FToolBar) return;
  const int bw2 = 2 * FBorderWidth;
  const int rows = FToolBar->GetFloatingRows();
  int sizeH = 0, sizeW = 0;
  // Fills sizeH and sizeW for r rows. The branches below read them only after a true result,
  // because a row count out of range leaves them unchanged.
  auto sizeFor = [&](int r) { return FToolBar->GetFloatingWindowSizes(r, sizeH, sizeW); };
  // A step takes a move beyond 5 pixels, or beyond 2 when it goes on in the direction of the last.
  auto step = [&](int d, int dir) { return std::abs(d) > 5 || (FDirection == dir && std::abs(d) > 2); };
  bool changed = false;
  switch (FEdge) {
    case TEdge::Right: {
      const int d = X - FLastX;
      if (d > 0 && step(d, 1)) {
        changed = Rows(-1);
        FDirection = 1;
      } else if (d < 0 && step(d, 2)) {
        changed = Rows(+1);
        FDirection = 2;
      } else if (FDirection == 1 && sizeFor(rows + 1) && X <= bw2 + sizeW) {
        changed = Rows(+1);
      } else if (FDirection == 2 && sizeFor(rows - 1) && X >= bw2 + sizeW) {
        changed = Rows(-1);
      }
      // The edge is read again after a possible refit, so the next distance counts from where it
      // now lies. Without a step the edge has not moved, and small moves add up.
      FLastX = ClientWidth();
      Invalidate();
      break;
    }
    case TEdge::Bottom: {
      const int d = Y - FLastY;
      if (d > 0 && step(d, 1)) {
        changed = Rows(+1);
        FDirection = 1;
      } else if (d < 0 && step(d, 2)) {
        changed = Rows(-1);
        FDirection = 2;
      } else if (FDirection == 1 && sizeFor(rows - 1) && Y <= sizeH + bw2 + 2) {
        changed = Rows(-1);
      } else if (FDirection == 2 && sizeFor(rows + 1) && Y >= bw2 + sizeH) {
        changed = Rows(+1);
      }
      FLastY = ClientHeight();
      break;
    }
    case TEdge::Left: {
      const int oldWidth = Width();
      const int d = X - FLastX;
      if (d < 0 && step(d, 1)) {
        changed = Rows(-1);
        FDirection = 1;
      } else if (d > 0 && step(d, 2)) {
        changed = Rows(+1);
        FDirection = 2;
      } else if (FDirection == 1 && sizeFor(rows + 1) && X >= ClientWidth() - bw2 - sizeW) {
        changed = Rows(+1);
      } else if (FDirection == 2 && sizeFor(rows - 1) && X <= ClientWidth() - bw2 - sizeW) {
        changed = Rows(-1);
      }
      // A refit grows the window to the right, so it is shifted back by the difference: at Left
      // 500, growing from 200 to 260 gives Left 440, and the right edge remains at 700.
      SetLeft(Left() + oldWidth - Width());  // the right edge stays
      FLastX = 0;
      Invalidate();
      break;
    }
    case TEdge::Top: {
      const int oldHeight = Height();
      const int d = Y - FLastY;
      if (d < 0 && step(d, 1)) {
        changed = Rows(+1);
        FDirection = 1;
      } else if (d > 0 && step(d, 2)) {
        changed = Rows(-1);
        FDirection = 2;
      } else if (FDirection == 1 && sizeFor(rows - 1) && Y >= ClientHeight() - bw2 - sizeH - 2) {
        changed = Rows(-1);
      } else if (FDirection == 2 && sizeFor(rows + 1) && Y <= ClientHeight() - bw2 - sizeH) {
        changed = Rows(+1);
      }
      SetTop(Top() + oldHeight - Height());  // the bottom edge stays
      FLastY = 0;
      break;
    }
    case TEdge::None: break;
  }
  if (changed) Invalidate();
}

RK4T_PUBLISHED(TFloatingWindow)

void DressFloatingWindow(TFloatingWindow* Window, TCustomAdvToolBarStyler* Styler) {
  if (!Window || !Styler) return;
  // Setting the width refits the window, while SetBorderColor merely stores its value; the
  // Invalidate at the end makes the new colour show.
  Window->SetBorderWidth(Styler->GetFloatingWindowBorderWidth());
  Window->SetBorderColor(Styler->GetFloatingWindowBorderColor());
  Window->SetColor(Styler->GetColor()->GetColorTo() != clNone ? Styler->GetColor()->GetColorTo()
                                                             : Styler->GetColor()->GetColor());
  Window->Invalidate();
}

// ---- placement -------------------------------------------------------------------------------------

namespace {
struct TSpan {
  long long Lo, Hi;  // [Lo, Hi)
};
long long Overlap(TSpan A, TSpan B) { return std::max(0LL, std::min(A.Hi, B.Hi) - std::max(A.Lo, B.Lo)); }
// Zero when the spans overlap or touch; [0, 100) and [150, 200) are 50 apart.
long long Gap(TSpan A, TSpan B) { return std::max({0LL, B.Lo - A.Hi, A.Lo - B.Hi}); }
// The start that moves [Start, Start + Length) the least into Area (at its start when too long).
long long Into(long long Start, long long Length, TSpan Area) {
  // This also keeps the upper bound of the clamp from falling below the lower one. A start of 1900
  // with length 300 in [0, 1920) becomes 1620.
  if (Length >= Area.Hi - Area.Lo) return Area.Lo;
  return std::clamp(Start, Area.Lo, Area.Hi - Length);
}
}  // namespace

TPoint FloatingWindowPlace(long long X, long long Y, int Width, int Height, int CaptionBand,
                           const std::vector<TRect>& WorkAreas) {
  // Sizes are raised to at least 1, so that a full overlap cannot be mistaken for none. The sums
  // are done in long long because X and Y may be extreme.
  const long long w = std::max(1, Width), h = std::max(1, Height);
  const long long band = std::clamp<long long>(CaptionBand, 1, h);
  const TSpan across{X, X + w}, down{Y, Y + h}, caption{Y, Y + band};
  const TRect* best = nullptr;
  long long bestOverlap = -1, bestGap = std::numeric_limits<long long>::max();
  for (const TRect& a : WorkAreas) {
    if (a.IsEmpty()) continue;
    const TSpan ax{a.left, a.right}, ay{a.top, a.bottom};
    if (Overlap(across, ax) == w && Overlap(caption, ay) == band) return TPoint(int(X), int(Y));
    const long long overlap = Overlap(across, ax) * Overlap(down, ay);
    const long long gap = std::max(Gap(across, ax), Gap(down, ay));
    // A larger overlap wins, and the gap decides only among areas that are not touched at all. For
    // a window of 200 x 100 at (2500, 100) and a single area of 1920 x 1080 at the origin, the gap
    // is 580 and the place becomes (1720, 100).
    if (overlap > bestOverlap || (overlap == bestOverlap && overlap == 0 && gap < bestGap)) {
      best = &a;
      bestOverlap = overlap;
      bestGap = gap;
    }
  }
  if (!best) return TPoint(0, 0);
  return TPoint(int(Into(X, w, TSpan{best->left, best->right})), int(Into(Y, h, TSpan{best->top, best->bottom})));
}

std::vector<TRect> MonitorWorkAreas() {
  std::vector<TRect> areas;
  EnumDisplayMonitors([&](HMONITOR h) {
    MONITORINFO mi;
    // A monitor that gives no information is left out; with no areas at all, FloatingWindowPlace
    // answers (0, 0).
    if (GetMonitorInfo(h, &mi)) areas.push_back(mi.rcWork);
    return TRUE;
  });
  return areas;
}

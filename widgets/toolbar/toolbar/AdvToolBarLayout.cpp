// The toolbar's layout of its controls and its automatic size.
#include <algorithm>
#include <climits>

#include "widgets/toolbar/docking/FloatingWindow.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

using namespace advtoolbar;

namespace {
TControl* At(const TDbgList* L, int i) { return static_cast<TControl*>(L->Get(i)); }
bool IsSeparator(TControl* C) { return dynamic_cast<TAdvToolBarSeparator*>(C) != nullptr; }
// A glow button that stacks in ribbon columns: any size state below large.
bool IsSmallGlowButton(TControl* C) {
  // Both the ribbon layout and the ribbon width in UpdateSizeHorizontal rely on this test, so they
  // agree on which controls share a column.
  auto* g = dynamic_cast<TAdvCustomGlowButton*>(C);
  return g && g->GetButtonSizeState() != advglowbutton::bsLarge;
}
}  // namespace

// Distance from the leading edge to the first control. Floating and ribbon toolbars and stylers
// without a grip leave 2 pixels; otherwise the grip's width comes on top, so a grip of 7 gives 9.
int TAdvCustomToolBar::GripOffset() const {
  if (FState == tsFloating || OnRibbonParent()) return 2;
  if (FCurrentToolBarStyler && FCurrentToolBarStyler->GetDragGripStyle() == dsNone) return 2;
  return FDragGripWidth + 2;
}

void TAdvCustomToolBar::PlaceControl(TControl* Control, int X, int Y) {
  Control->SetBounds(X, Y, Control->Width(), Control->Height());
}

// A maximum of 0 means no limit, so four zeros lift all constraints.
void TAdvCustomToolBar::SetConstraints(int MinW, int MaxW, int MinH, int MaxH) {
  TSizeConstraints* c = GetConstraints();
  // Maxima first to 0 so that no minimum is pushed above a stale maximum.
  c->SetMaxWidth(0);
  c->SetMaxHeight(0);
  c->SetMinWidth(MinW);
  c->SetMinHeight(MinH);
  c->SetMaxWidth(MaxW);
  c->SetMaxHeight(MaxH);
}

// ---- placing ---------------------------------------------------------------------------------------

void TAdvCustomToolBar::SetControlsPosition(bool UpdateSizeToo) {
  // Layout is held off while loading or between nested updates.
  if (Loading() || FUpdateCount > 0 || !FControlList) return;
  // With automatic positioning off, a fixed toolbar is left as it is unless a dock panel hosts it.
  if (!FAutoPositionControls && FState == tsFixed && HostKind() != TToolBarHostKind::DockPanel) return;
  if (FState == tsFloating) {
    LayoutFloating(UpdateSizeToo);
    return;
  }
  const bool horizontal = IsHorizontal(FPosition);
  // Offset across the toolbar: 2 pixels, plus the caption when it lies on top.
  const int cross = FShowCaption && FCaptionPosition == cpTop ? FCaptionHeight + 2 : 2;
  FArranging = true;
  // The two offsets trade places for a vertical toolbar, where the grip comes first from the top
  // and the caption offset moves the controls sideways.
  if (horizontal && OnRibbonParent()) LayoutRibbon(GripOffset(), cross);
  else if (horizontal) LayoutLine(GripOffset(), cross, true);
  else LayoutLine(cross, GripOffset(), false);
  FArranging = false;
  // Comes after the placing, because UpdateSize reads the length off the position of the last
  // control.
  if (UpdateSizeToo) UpdateSize();
}

// With a single row the controls are placed first and the size follows from them. With several
// rows it is the other way round: the width has to be known before the controls can wrap.
void TAdvCustomToolBar::LayoutFloating(bool UpdateSizeToo) {
  int x = 2, y = FCaptionHeight + 2;
  // Hidden controls are parked below the lower edge, so they take no room in the row.
  auto hide = [this](TControl* c) { PlaceControl(c, c->Left(), Height() + 2); };
  if (FFloatingRows == 1) {
    FArranging = true;
    for (int i = 0; i < FControlList->Count(); ++i) {
      TControl* c = At(FControlList.get(), i);
      if (!c->GetVisible()) {
        hide(c);
        continue;
      }
      PlaceControl(c, x, y);
      x += c->Width();
    }
    FArranging = false;
    if (UpdateSizeToo) UpdateSize();
    return;
  }
  if (UpdateSizeToo) UpdateSize();
  FArranging = true;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (!c->GetVisible()) {
      hide(c);
      continue;
    }
    // Wraps when the control does not fit before the right margin of 2. At width 100 and x 70
    // there are 28 pixels left, so a control of 30 goes to the next row, one docked thickness
    // lower.
    if (Width() - x - 2 < c->Width()) {
      y += FDockedThickness;
      x = 2;
    }
    PlaceControl(c, x, y);
    x += c->Width();
  }
  FArranging = false;
}

// Fills columns from left to right starting at X, Y. Small glow buttons stack up to three high,
// and any other control gets a column to itself. Here x is the left edge of the next column and
// colX that of the one being filled.
void TAdvCustomToolBar::LayoutRibbon(int X, int Y) {
  // A column holds up to three small glow buttons, as many as fit above a bottom caption when the
  // toolbar's height is given. An auto-sized one grows to its controls, but on a page no further
  // than the page lets it (its height is held there), so the same limit holds for it.
  int height = GetAutoSize() ? INT_MAX : Height();
  if (GetAutoSize() && HostKind() == TToolBarHostKind::Page && Parent()->ClientHeight() > 2 * PageMargin)
    height = std::max(0, Parent()->ClientHeight() - std::max(Top(), 0) - PageMargin);
  const int bottom =
      height == INT_MAX ? INT_MAX : height - (FShowCaption && FCaptionPosition == cpBottom ? FCaptionHeight : 2);
  int x = X, colX = x, colY = Y, colW = 0, count = 1;
  auto newColumn = [&] {
    colX = x;
    colY = Y;
    colW = 0;
    count = 1;
  };
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (!c->GetVisible()) {
      PlaceControl(c, c->Left(), Height() + 2);
      continue;
    }
    if (!IsSmallGlowButton(c)) {
      PlaceControl(c, x, Y);
      x += c->Width();
      // Ends the column even if it held fewer than three buttons, so small buttons after a large
      // control start again at the top.
      newColumn();
      continue;
    }
    // The count test lets the first button of a column stay even when it is too tall; moving it on
    // would not give it more room.
    if (count > 1 && colY + c->Height() > bottom) newColumn();
    PlaceControl(c, colX, colY);
    // x grows only by what the column gains in width. Buttons of 50 and then 70 add 50 and 20, so
    // the next column starts 70 further right.
    if (c->Width() > colW) {
      x += c->Width() - colW;
      colW = c->Width();
    }
    // The count starts at 1 and reaches 4 after the third button, which closes the column.
    if (++count > 3) newColumn();
    else colY += c->Height();
  }
}

// Places the controls one after another in a single row or column, X and Y being the start. Each
// visible control that fits moves the position on by its width or height.
void TAdvCustomToolBar::LayoutLine(int X, int Y, bool Horizontal) {
  int x = X, y = Y;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    const bool over = Overflowed(c);
    if (c->GetVisible() && !over) {
      PlaceControl(c, x, y);
      if (Horizontal) x += c->Width();
      else y += c->Height();
    } else if (!c->GetVisible() || c->Parent() == this) {
      if (Horizontal) PlaceControl(c, c->Left(), Height() + 2);
      else PlaceControl(c, Width() + 2, c->Top());
    }
  }
}

// ---- sizes -----------------------------------------------------------------------------------------

void TAdvCustomToolBar::GetMaxControlSize(int& W, int& H) const {
  // W and H are only ever raised, so the caller sets their starting values, usually 0. Hidden
  // controls count as well, while separators do not, since they are stretched across the toolbar
  // and would feed its own size back.
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (IsSeparator(c)) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

void TAdvCustomToolBar::GetMaxExternalControlSize(int& W, int& H) const {
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    // Looks only at controls that are not toolbar controls by class, such as an edit box placed on
    // the toolbar.
    if (dynamic_cast<TAdvCustomToolBarControl*>(c)) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

void TAdvCustomToolBar::GetMaxToolBarButtonSize(int& W, int& H) const {
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* c = dynamic_cast<TAdvCustomToolBarControl*>(At(FControlList.get(), i));
    if (!c || !c->IsToolBarButton()) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

int TAdvCustomToolBar::GetSizeAtDock(bool AsFloating) const {
  int mw = 0, mh = 0, bw = 0, bh = 0;
  GetMaxControlSize(mw, mh);
  GetMaxToolBarButtonSize(bw, bh);
  const bool vertical = !IsHorizontal(FPosition);
  int value;
  if ((FState == tsFloating || AsFloating) && vertical) {
    int ew = 0, eh = 0;
    GetMaxExternalControlSize(ew, eh);
    value = std::max(eh, bw);
  } else if (vertical) {
    value = mw;
  } else {
    value = mh;
  }
  // Adds 2 pixels on each side and never goes below 26: a largest control of 20 gives 26, one of
  // 40 gives 44.
  return std::max(26, value + 4);
}

int TAdvCustomToolBar::GetMaxLength() const {
  // A floating toolbar lays its controls side by side whatever its docked position, so widths are
  // summed there too.
  const bool lengthwise = IsHorizontal(FPosition) || FState == tsFloating;
  int total = GripOffset();
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControl* c = At(FControlList.get(), i);
    if (c->GetVisible()) total += lengthwise ? c->Width() : c->Height();
  }
  if (FShowPopupIndicator) total += FPopupIndicatorWidth;
  return std::max(total, FMinLength);
}

int TAdvCustomToolBar::CanShrink() const {
  return IsHorizontal(FPosition) ? Width() - GetConstraints()->GetMinWidth()
                                 : Height() - GetConstraints()->GetMinHeight();
}

int TAdvCustomToolBar::CanExpand() const {
  return IsHorizontal(FPosition) ? GetConstraints()->GetMaxWidth() - Width()
                                 : GetConstraints()->GetMaxHeight() - Height();
}

// A full-size vertical toolbar is left alone. A horizontal one is still visited, because
// UpdateSizeHorizontal computes FFullLength before it returns for full size.
void TAdvCustomToolBar::UpdateSize() {
  if (FState == tsFloating) UpdateSizeFloating();
  else if (IsHorizontal(FPosition)) UpdateSizeHorizontal();
  else if (!FFullSize) UpdateSizeVertical();
}

void TAdvCustomToolBar::UpdateSizeFloating() {
  // Limits from the docked state would clamp the floating size, so they are lifted first.
  SetConstraints(0, 0, 0, 0);
  auto* window = dynamic_cast<TFloatingWindow*>(Parent());
  if (FFloatingRows != 1) {
    int h = Height(), w = Width();
    GetFloatingSizes(h, w);
    SetBounds(Left(), Top(), w, h);
    if (window && window->GetVisible()) window->SetWindowSize();
    return;
  }
  // The length is the right edge of the last visible control plus a margin of 2, and at least
  // FMinLength.
  int w = FMinLength;
  for (int i = FControlList->Count() - 1; i >= 0; --i) {
    TControl* c = At(FControlList.get(), i);
    if (c->GetVisible()) {
      w = c->Left() + c->Width() + 2;
      break;
    }
  }
  SetBounds(Left(), Top(), std::max(w, FMinLength), FDockedThickness + FCaptionHeight);
  if (window && window->GetVisible()) window->SetWindowSize();
}

// Works with two lengths: needed reaches to the end of the controls that fit now, while total
// counts every visible control, overflowed ones included. FFullLength follows from them and
// becomes the maximum width.
void TAdvCustomToolBar::UpdateSizeHorizontal() {
  const int n = FControlList->Count();
  int needed = FMinLength;
  if (n > 0) {
    int last = -1;
    for (int i = n - 1; i >= 0; --i) {
      TControl* c = At(FControlList.get(), i);
      if (c->GetVisible() && !Overflowed(c)) {
        last = i;
        break;
      }
    }
    if (last < 0) {
      needed = 15;
    } else if (OnRibbonParent()) {
      // The right edge of the last column: back from the end over at most three small glow
      // buttons, or up to a control that takes its own column.
      int right = 0, small = 0;
      for (int i = n - 1; i >= 0; --i) {
        TControl* c = At(FControlList.get(), i);
        if (!c->GetVisible()) continue;
        // Any button of the last column can be the widest, so looking at the final one is not
        // enough. Three buttons of 50, 70 and 60 starting at 100 give a right edge of 170.
        right = std::max(right, c->Left() + c->Width());
        if (!IsSmallGlowButton(c) || ++small == 3) break;
      }
      needed = right > 0 ? right : FMinLength;
    } else {
      TControl* c = At(FControlList.get(), last);
      needed = c->Left() + c->Width();
    }
    if (FShowPopupIndicator) needed += FPopupIndicatorWidth;
  }
  int total = GripOffset(), cross = 0;
  for (int i = 0; i < n; ++i) {
    TControl* c = At(FControlList.get(), i);
    if (!c->GetVisible()) continue;
    total += c->Width();
    // Separators do not decide the thickness; other controls ask for their height plus 4.
    if (!IsSeparator(c)) cross = std::max(cross, c->Height() + 4);
  }
  if (FShowPopupIndicator) total += FPopupIndicatorWidth;
  cross = std::max(cross, 26);
  // On a ribbon several buttons share a column, so the sum of widths would be too long and the
  // measured edge is used instead.
  FFullLength = OnRibbonParent() ? needed : std::max(total, needed);
  if (FFullSize || !GetAutoSize()) return;
  // The minimum never exceeds needed, so the constraint cannot hold the toolbar wider than its
  // controls.
  SetConstraints(std::min(FMinLength, needed), FFullLength, 0, 0);
  // A width between needed and FFullLength is kept; only one that is too small or beyond the full
  // length is corrected.
  if (Width() < needed) {
    SetWidth(needed);
  } else if (Width() > needed && Width() > FFullLength) {
    // The flag is put back to its former value and not simply cleared, as the caller may already
    // have raised it.
    const bool allow = FAllowBoundChange;
    FAllowBoundChange = true;
    SetWidth(needed);
    FAllowBoundChange = allow;
  }
  if (FShowCaption) cross += FCaptionHeight;
  if (Height() != cross) SetHeight(cross);
}

// The same reckoning turned by a quarter: heights add up to the length and the widest control sets
// the thickness.
void TAdvCustomToolBar::UpdateSizeVertical() {
  const int n = FControlList->Count();
  int needed = FMinLength;
  if (n > 0) {
    // With all controls hidden or overflowed a length of 15 remains, while a toolbar without
    // controls keeps FMinLength.
    needed = 15;
    for (int i = n - 1; i >= 0; --i) {
      TControl* c = At(FControlList.get(), i);
      if (c->GetVisible() && !Overflowed(c)) {
        needed = c->Top() + c->Height();
        break;
      }
    }
    if (FShowPopupIndicator) needed += FPopupIndicatorWidth;
  }
  int total = GripOffset(), cross = 0;
  for (int i = 0; i < n; ++i) {
    TControl* c = At(FControlList.get(), i);
    if (!c->GetVisible()) continue;
    total += c->Height();
    if (!IsSeparator(c)) cross = std::max(cross, c->Width() + 4);
  }
  if (FShowPopupIndicator) total += FPopupIndicatorWidth;
  cross = std::max(cross, 26);
  FFullLength = std::max(total, needed);
  if (!GetAutoSize()) return;
  SetConstraints(0, 0, std::min(FMinLength, needed), FFullLength);
  if (Height() < needed || (Height() > needed && Height() > FFullLength)) SetHeight(needed);
  if (FShowCaption) cross += FCaptionHeight;
  if (Width() != cross) SetWidth(cross);
}

// ---- orientation and bounds ------------------------------------------------------------------------

void TAdvCustomToolBar::SetPosition(TDockAlign Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  // Bound changes are permitted for the whole turn, and the former setting returns before the
  // final layout.
  const bool allow = FAllowBoundChange;
  FAllowBoundChange = true;
  if (IsHorizontal(Value)) {
    // The constraints have to change before the bounds, or those of the old orientation would
    // clamp the new size. FFullLength is still the old value here and serves as a first length.
    SetConstraints(FMinLength, FFullLength, 0, 0);
    SetBounds(Left(), Top(), FFullLength, FDockedThickness);
  } else {
    SetConstraints(0, 0, FMinLength, FFullLength);
    SetBounds(Left(), Top(), FDockedThickness, FFullLength);
  }
  FArranging = true;
  // The controls take on the new orientation and may change size, so the full length is measured
  // again afterwards and the constraints and length are set a second time.
  ForAllToolBarControls([Value](TAdvCustomToolBarControl* c) { c->SetPosition(Value); });
  FArranging = false;
  FFullLength = GetMaxLength();
  if (IsHorizontal(Value)) {
    SetConstraints(FMinLength, FFullLength, 0, 0);
    SetWidth(FFullLength);
  } else {
    SetConstraints(0, 0, FMinLength, FFullLength);
    SetHeight(FFullLength);
  }
  FAllowBoundChange = allow;
  // Places the controls without another size pass, since the length has just been set.
  SetControlsPosition(false);
}

// The rows of a dock panel: placing, pushing, shrinking and regrowing toolbars along a row, and
// moving them across rows.
#include <algorithm>

#include "widgets/toolbar/docking/AdvDockPanel.h"

using namespace advtoolbar;

namespace {
// A bounds change the rows make: applied directly, never routed back through the panel.
void Apply(TAdvCustomToolBar* T, int L, int Top, int W, int H) {
  // The flag goes back to its former value, not to false, so a caller that had already allowed
  // changes keeps its permission.
  const bool allow = T->GetAllowBoundChange();
  T->SetAllowBoundChange(true);
  T->SetBounds(L, Top, W, H);
  T->SetAllowBoundChange(allow);
}
}  // namespace

// ---- one row ---------------------------------------------------------------------------------------

TRowCollectionItem::TRowCollectionItem(TCollection* Collection)
    : TCollectionItem(Collection), FRowToolBars(std::make_unique<TDbgList>()) {}
TRowCollectionItem::~TRowCollectionItem() = default;

TRowCollection* TRowCollectionItem::Rows() const { return static_cast<TRowCollection*>(Collection()); }
TAdvDockPanel* TRowCollectionItem::Panel() const { return Rows()->Panel(); }
bool TRowCollectionItem::Horizontal() const { return Panel()->Horizontal(); }
int TRowCollectionItem::Pos(TAdvCustomToolBar* T) const { return Horizontal() ? T->Left() : T->Top(); }
int TRowCollectionItem::Len(TAdvCustomToolBar* T) const { return Horizontal() ? T->Width() : T->Height(); }
int TRowCollectionItem::RowStart() const { return Horizontal() ? FRowRect.left : FRowRect.top; }
int TRowCollectionItem::RowEnd() const { return Horizontal() ? FRowRect.right : FRowRect.bottom; }

// Changes position and length along the row and leaves the toolbar's place and thickness across it
// alone.
void TRowCollectionItem::Resize(TAdvCustomToolBar* T, int P, int L) {
  if (Horizontal()) Apply(T, P, T->Top(), L, T->Height());
  else Apply(T, T->Left(), P, T->Width(), L);
}

// Moves toolbars A to B by D pixels without resizing them. An empty range (A greater than B) does
// nothing; callers rely on this when they shift whatever stands behind the last toolbar they
// handled.
void TRowCollectionItem::Shift(int A, int B, int D) {
  for (int i = A; i <= B; ++i) Resize(At(i), Pos(At(i)) + D, Len(At(i)));
}

// Free pixels between two neighbours after taking off the gap; a null toolbar stands for that end
// of the row. With A at 2 and 100 long and B at 110, the result is 110 - 102 - 2 = 6. A negative
// result is the number of pixels by which they stand too close.
int TRowCollectionItem::GetSpace(TAdvCustomToolBar* A, TAdvCustomToolBar* B) const {
  const int gap = TRowCollection::ToolBarGap;
  if (A && B) return Pos(B) - (Pos(A) + Len(A)) - gap;
  if (A) return RowEnd() - Pos(A) - Len(A) - gap;
  if (B) return Pos(B) - RowStart() - gap;
  return 0;
}

// The thickest toolbar decides, but a row never gets thinner than 26 pixels, even when empty.
int TRowCollectionItem::GetHeight() const {
  int h = 26;
  for (int i = 0; i < FRowToolBars->Count(); ++i) h = std::max(h, Horizontal() ? At(i)->Height() : At(i)->Width());
  return h;
}

// Looking at the first toolbar is enough, because a full-size toolbar is let into an empty row
// only and nothing is let in beside it.
bool TRowCollectionItem::IsAllowed(TAdvCustomToolBar* ToolBar) const {
  if (FRowToolBars->Count() == 0) return true;
  if (At(0)->GetFullSize()) return false;
  return !ToolBar->GetFullSize();
}

// Appends the toolbar and returns its index, or -1 if it is already in the row or not allowed
// there. The row must already have its rectangle, since the starting position and the full-size
// length are taken from it.
int TRowCollectionItem::AddToolBar(TAdvCustomToolBar* ToolBar) {
  if (FRowToolBars->IndexOf(ToolBar) >= 0 || !IsAllowed(ToolBar)) return -1;
  const int i = FRowToolBars->Add(ToolBar);
  const int gap = TRowCollection::ToolBarGap;
  const bool allow = ToolBar->GetAllowBoundChange();
  ToolBar->SetAllowBoundChange(true);
  TSizeConstraints* c = ToolBar->GetConstraints();
  if (ToolBar->GetFullSize()) {
    // On a panel 400 wide the row runs from 1 to 399, so a full-size toolbar becomes 398 - 4 = 394
    // long. The minimum is dropped to 0 first so that it does not stand above the new maximum
    // while the two are being changed.
    const int w = RowEnd() - RowStart() - 2 * gap;
    if (Horizontal()) {
      c->SetMinWidth(0);
      c->SetMaxWidth(w);
      c->SetMinWidth(w);
      ToolBar->SetWidth(w);
    } else {
      c->SetMinHeight(0);
      c->SetMaxHeight(w);
      c->SetMinHeight(w);
      ToolBar->SetHeight(w);
    }
  } else if (Horizontal()) {
    ToolBar->SetLeft((i == 0 ? FRowRect.left : At(i - 1)->Left() + At(i - 1)->Width()) + gap);
  } else {
    // The first toolbar of a column starts at its far end.
    ToolBar->SetTop(i == 0 ? FRowRect.bottom - gap - ToolBar->Height() : At(i - 1)->Top() + At(i - 1)->Height() + gap);
  }
  ToolBar->SetAllowBoundChange(allow);
  ToolBar->SetRow(Index());
  // The newcomer may be thicker than the row, so the rows behind it and the panel's size have to
  // be worked out again; this also settles any overlap along the row.
  Rows()->SetRowsPosition();
  return i;
}

// Leaves the toolbar's own Row number as it was; the caller deals with that. With DeleteIfEmpty
// the row itself may be deleted, so it must not be used after the call.
void TRowCollectionItem::RemoveToolBar(TAdvCustomToolBar* ToolBar, bool DeleteIfEmpty) {
  const int i = FRowToolBars->IndexOf(ToolBar);
  if (i < 0) return;
  FRowToolBars->Delete(i);
  ArrangeToolBars();
  if (DeleteIfEmpty) Rows()->DeleteMeIfEmpty(this);
}

// Frees |S| pixels of overlap at list[k] by using room in front of the toolbars (nearest first),
// then by shrinking them, last first.
void TRowCollectionItem::MakeRoomInFront(int K, int& S) {
  // S comes in negative and rises towards 0; what cannot be freed stays in it. With S = -10 and 4
  // free pixels in front of K, K moves 4 forward and S becomes -6, which the second loop then
  // tries to gain by shrinking.
  for (int j = K; j >= 0 && S < 0; --j) {
    const int f = std::min(GetSpace(j > 0 ? At(j - 1) : nullptr, At(j)), -S);
    if (f > 0) {
      Shift(j, K, -f);
      S += f;
    }
  }
  for (int j = K; j >= 0 && S < 0; --j) {
    const int c = std::min(At(j)->CanShrink(), -S);
    if (c > 0) {
      Resize(At(j), Pos(At(j)), Len(At(j)) - c);
      // The toolbars behind the shrunk one close up, so the freed pixels end up behind K.
      Shift(j + 1, K, -c);
      S += c;
    }
  }
}

// Works in two passes. The first sets the place across the row and the row number, then grows or
// shrinks toolbars to suit the room around them; the second pushes apart what still overlaps.
// Growing and pushing keep the list order, so the order of FRowToolBars decides, not the old
// positions.
void TRowCollectionItem::ArrangeToolBars() {
  const int count = FRowToolBars->Count();
  const int gap = TRowCollection::ToolBarGap;
  for (int k = 0; k < count; ++k) {
    TAdvCustomToolBar* t = At(k);
    if (Horizontal()) Apply(t, t->Left(), FRowRect.top, t->Width(), t->Height());
    else Apply(t, FRowRect.left, t->Top(), t->Width(), t->Height());
    // Row numbers change when a row is inserted or deleted; this brings the toolbar's copy up to
    // date.
    if (t->GetRow() != Index()) t->SetRow(Index());
    if (k == 0 && t->GetFullSize()) {
      const int w = RowEnd() - RowStart() - 2 * gap;
      TSizeConstraints* c = t->GetConstraints();
      if (Horizontal()) {
        c->SetMinWidth(0);
        c->SetMaxWidth(w);
        c->SetMinWidth(w);
      } else {
        c->SetMinHeight(0);
        c->SetMaxHeight(w);
        c->SetMinHeight(w);
      }
      Resize(t, RowStart() + gap, w);
      // A full-size toolbar has the row to itself, so there is nothing further to fit.
      break;
    }
    // Room behind t goes to the toolbars from t towards the front, as far as each can grow, and
    // those between the grown one and t move along. A negative value means t stands too close to
    // its successor or to the end of the row.
    int s = GetSpace(t, k + 1 < count ? At(k + 1) : nullptr);
    if (s > 0) {
      for (int j = k; j >= 0 && s >= 1; --j) {
        const int e = std::min(At(j)->CanExpand(), s);
        if (e > 0) {
          Resize(At(j), Pos(At(j)), Len(At(j)) + e);
          Shift(j + 1, k, e);
          s -= e;
        }
      }
    } else if (s < 0) {
      MakeRoomInFront(k, s);
    }
    // T takes back free room in front of it, nearest gap first.
    int e = t->CanExpand();
    for (int j = k; j >= 0 && e > 0; --j) {
      const int f = std::min(GetSpace(j > 0 ? At(j - 1) : nullptr, At(j)), e);
      if (f > 0) {
        // Moving forward by f and growing by f keeps T's far edge where it was. With 10 free
        // pixels in front and 6 left to grow, T starts 6 earlier and becomes 6 longer.
        Shift(j, k, -f);
        Resize(t, Pos(t), Len(t) + f);
        e -= f;
      }
    }
  }
  // Runs from front to back because a push can cause the next overlap, which the following step
  // then sees. If one toolbar ends at 100 and the next starts at 95, the space is -7 and the next
  // one moves to 102. What runs over the end of the row is pressed back by MakeRoomInFront.
  for (int l = 0; l < count; ++l) {
    TAdvCustomToolBar* b = At(l);
    if (l == 0) {
      const int s = GetSpace(nullptr, b);
      if (s < 0) Shift(0, 0, -s);
    }
    if (l == count - 1) {
      int s = GetSpace(b, nullptr);
      if (s < 0) MakeRoomInFront(l, s);
    } else {
      const int s = GetSpace(b, At(l + 1));
      if (s < 0) Shift(l + 1, l + 1, -s);
    }
  }
}

void TRowCollectionItem::SetToolBarLeftAndWidth(TAdvCustomToolBar* ToolBar, int& ALeft, int& AWidth) {
  // Along a column this pair of values belongs to MoveAcross, so the call is ignored here.
  if (!Horizontal()) return;
  MoveAlong(ToolBar, ALeft, AWidth, true);
}

void TRowCollectionItem::SetToolBarTopAndHeight(TAdvCustomToolBar* ToolBar, int& ATop, int& AHeight) {
  if (Horizontal()) return;
  MoveAlong(ToolBar, ATop, AHeight, false);
}

// A requested position and length along the row: the along-row rules for either kind of panel.
void TRowCollectionItem::MoveAlong(TAdvCustomToolBar* T, int& APos, int& ALen, bool HorizontalRow) {
  // Handles one kind of change per call: a move towards the front, a move towards the end, or, at
  // an unchanged position, a new length. Where the toolbars are moved or resized here, APos and
  // ALen are set to what T really got, which may be less than was asked.
  const int idx = FRowToolBars->IndexOf(T);
  if (idx < 0) throw Exception("Invalid ToolBar Index");
  const int last = FRowToolBars->Count() - 1;
  const int gap = TRowCollection::ToolBarGap;
  auto before = [&](int j) { return j > 0 ? At(j - 1) : nullptr; };
  auto after = [&](int j) { return j < last ? At(j + 1) : nullptr; };
  auto sumExpand = [&](int a, int b) {
    int s = 0;
    for (int i = a; i <= b; ++i) s += std::max(0, At(i)->CanExpand());
    return s;
  };
  // Adds up the spaces from T to the start of the row; overlaps count as negative.
  auto roomInFront = [&]() {
    int z = 0;
    for (int j = idx; j >= 0; --j) z += GetSpace(before(j), At(j));
    return z;
  };
  if (APos < Pos(T)) {
    if (APos < RowStart() + gap) APos = RowStart() + gap;
    // Nothing stands in front of the first toolbar, so the position, held to the row's start, is
    // granted as asked.
    if (idx == 0) return;
    int need = Pos(T) - APos;
    // Uses up the gaps in front, nearest first; the toolbars between a gap and T move with it, so
    // the order stays.
    for (int j = idx; j >= 0 && need > 0; --j) {
      int f = GetSpace(before(j), At(j));
      if (f > 0) {
        f = std::min(f, need);
        need -= f;
        Shift(j, idx, -f);
      }
    }
    // Only when the row is full up to its end do the toolbars in front shrink, and by no more than
    // T and those behind can grow. If 20 pixels are needed, the neighbour can give 15 and T can
    // grow by 30, then the neighbour loses 15 and T starts 15 earlier with its far edge unmoved.
    if (need > 0 && GetSpace(At(last), nullptr) < 1) {
      for (int j = idx - 1; j >= 0 && need > 0; --j) {
        int c = std::min({need, At(j)->CanShrink(), sumExpand(idx, last)});
        if (c > 0) {
          need -= c;
          Resize(At(j), Pos(At(j)), Len(At(j)) - c);
          Shift(j + 1, idx - 1, -c);
          for (int m = idx; m <= last && c > 0; ++m) {
            const int g = std::min(c, At(m)->CanExpand());
            if (g > 0) {
              Resize(At(m), Pos(At(m)) - g, Len(At(m)) + g);
              c -= g;
            }
          }
        }
      }
    }
    // Whatever could not be met by moving decides about an exchange. With the neighbour at 2, a
    // wish for position 6 passes (2 + 5 >= 6) and the two change places; a wish for 8 does not.
    // While T is loading, the order is left alone.
    if (need > 0 && !T->ComponentState().Contains(csLoading) && Pos(At(idx - 1)) + 5 >= Pos(T) - need) {
      FRowToolBars->Move(idx, idx - 1);  // the two change places
      ArrangeToolBars();
    }
    APos = Pos(T);
    ALen = Len(T);
    return;
  }
  if (APos > Pos(T)) {
    int need = APos - Pos(T);
    // The mirror image of the move forward: gaps behind T are used up nearest first, and the
    // toolbars in between are pushed along.
    for (int j = idx; j <= last && need > 0; ++j) {
      int f = GetSpace(At(j), after(j));
      if (f > 0) {
        f = std::min(f, need);
        need -= f;
        Shift(idx, j, f);
      }
    }
    if (need > 0 && roomInFront() < 1) {
      // The rest is limited to what the toolbars in front can grow; for the first toolbar that is
      // 0, so nothing more happens.
      need = std::min(need, idx > 0 ? sumExpand(0, idx - 1) : 0);
      for (int j = last; j >= idx && need > 0; --j) {
        int c = std::min(need, At(j)->CanShrink());
        if (c > 0) {
          need -= c;
          Resize(At(j), Pos(At(j)) + c, Len(At(j)) - c);
          for (int m = j - 1; m >= idx + 1; --m) Shift(m, m, c);
          for (int m = idx - 1; m >= 0 && c > 0; --m) {
            const int g = std::min(c, At(m)->CanExpand());
            if (g > 0) {
              Resize(At(m), Pos(At(m)), Len(At(m)) + g);
              Shift(m + 1, idx - 1, g);
              c -= g;
            }
          }
        }
      }
    }
    APos = Pos(T);
    ALen = Len(T);
    return;
  }
  if (ALen < Len(T)) {
    // A toolbar alone in a horizontal row is laid out again, which lets it grow back into the free
    // room, and the request is answered with the length it then has. Otherwise a shorter length is
    // granted as asked.
    if (HorizontalRow && FRowToolBars->Count() == 1) {
      ArrangeToolBars();
      ALen = Len(T);
    }
    return;
  }
  // Extra length is taken from the room behind T first, pushing its successors, and then from room
  // in front. ALen returns the length reached, so a request beyond the free room is cut down.
  if (ALen > Len(T)) {
    int extra = ALen - Len(T);
    for (int j = idx; j <= last && extra > 0; ++j) {
      int f = GetSpace(At(j), after(j));
      if (f > 0) {
        f = std::min(f, extra);
        extra -= f;
        Shift(idx + 1, j, f);
        Resize(T, Pos(T), Len(T) + f);
      }
    }
    if (extra > 0 && (!HorizontalRow || roomInFront() > 0)) {
      for (int j = idx; j >= 0 && extra > 0; --j) {
        int f = GetSpace(before(j), At(j));
        if (f > 0) {
          f = std::min(f, extra);
          extra -= f;
          Shift(j, idx, -f);
          if (HorizontalRow || j == idx) Resize(T, Pos(T), Len(T) + f);
        }
      }
    }
    APos = Pos(T);
    ALen = Len(T);
  }
}

// ---- the rows --------------------------------------------------------------------------------------

TRowCollection::TRowCollection(TAdvDockPanel* Owner)
    : TCollection(TRowCollectionItem::StaticClass()), FPanel(Owner) {}

TPersistent* TRowCollection::GetOwner() const { return FPanel; }

TRowCollectionItem* TRowCollection::Add() {
  auto* r = static_cast<TRowCollectionItem*>(TCollection::Add());
  // Gives the new row its rectangle, which AddToolBar reads as soon as the row is returned.
  SetRowsPosition();
  return r;
}

TRowCollectionItem* TRowCollection::Insert(int Index) {
  auto* r = static_cast<TRowCollectionItem*>(TCollection::Insert(Index));
  // The rows behind the new one have moved up by one index; laying them out again writes the new
  // numbers into their toolbars.
  SetRowsPosition();
  return r;
}

// Also decides whether empty rows may be deleted, so a locked, loaded panel keeps its empty rows.
bool TRowCollection::RowsMayBeCreated() const {
  return !FPanel->GetLockHeight() || FPanel->Designing() || !FPanel->PanelLoaded();
}

void TRowCollection::DeleteMeIfEmpty(TRowCollectionItem* Row) {
  if (Row->RowToolBars()->Count() > 0 || !RowsMayBeCreated()) return;
  // Row is gone after this line, and the rows behind it get new numbers through SetRowsPosition.
  Delete(Row->Index());
  SetRowsPosition();
}

int TRowCollection::IsToolBarAlreadyAdded(TAdvCustomToolBar* ToolBar) const {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->RowToolBars()->IndexOf(ToolBar) >= 0) return i;
  return -1;
}

void TRowCollection::MoveToolBarToRow(TAdvCustomToolBar* ToolBar, int ARow) {
  if (!ValidRow(ARow)) throw Exception("Invalid Row Index");
  if (!ToolBar || ARow == ToolBar->GetRow() || !GetItem(ARow)->IsAllowed(ToolBar)) return;
  TRowCollectionItem* old = ValidRow(ToolBar->GetRow()) ? GetItem(ToolBar->GetRow()) : nullptr;
  // The old row is kept even if this empties it: deleting it now would shift the indexes, and ARow
  // could then mean another row. It is deleted only after the toolbar has arrived.
  if (old) old->RemoveToolBar(ToolBar, false);
  GetItem(ARow)->AddToolBar(ToolBar);
  if (old) DeleteMeIfEmpty(old);
}

// Stacks the rows from the panel's edge and lays out the toolbars in them. Two rows of 26 on a top
// panel run from 1 to 28 and from 28 to 55; the spare pixel at the end of a rectangle is the gap
// to the next row.
void TRowCollection::SetRowsPosition() {
  const bool horizontal = FPanel->Horizontal();
  constexpr int inset = 1;
  int at = RowGap;
  for (int i = 0; i < Count(); ++i) {
    TRowCollectionItem* r = GetItem(i);
    const int h = r->GetHeight();
    r->SetRowRect(horizontal ? TRect(inset, at, FPanel->Width() - inset, at + h + RowGap)
                             : TRect(at, inset, at + h + RowGap, FPanel->Height() - inset));
    r->ArrangeToolBars();
    at += r->GetHeight() + RowGap;
  }
  SetParentSize();
}

// Fits the panel's thickness to its last row, unless it is locked and loaded. One row of 26 ends
// at 28, so a top panel becomes 28 high and a left panel 29 wide. At design time 13 pixels are
// added unless UseRunTimeHeight is set. Without rows the panel takes MinimumSize, or just the
// design-time strip.
void TRowCollection::SetParentSize() {
  if (FPanel->GetLockHeight() && !FPanel->Designing() && FPanel->PanelLoaded()) return;
  const bool horizontal = FPanel->Horizontal();
  const int endMargin = horizontal ? 0 : 1;
  int s;
  const bool designSize = FPanel->Designing() && !FPanel->GetUseRunTimeHeight();
  if (Count() > 0) {
    const TRect last = GetItem(Count() - 1)->GetRowRect();
    s = (horizontal ? last.bottom : last.right) + endMargin + (designSize ? 13 : 0);
  } else {
    s = designSize ? 2 * endMargin + 13 : FPanel->GetMinimumSize();
  }
  switch (FPanel->GetAlign()) {
    case daTop: FPanel->SetHeight(s); break;
    case daLeft: FPanel->SetWidth(s); break;
    case daBottom:
      // A bottom panel grows upwards, keeping its bottom edge.
      if (FPanel->Height() < s) FPanel->SetBounds(FPanel->Left(), FPanel->Top() - (s - FPanel->Height()), FPanel->Width(), s);
      else FPanel->SetHeight(s);
      break;
    // Growth goes to the left: from 28 to 55 wide at Left 500, the panel moves to Left 473.
    case daRight:
      if (FPanel->Width() < s) FPanel->SetBounds(FPanel->Left() - (s - FPanel->Width()), FPanel->Top(), s, FPanel->Height());
      else FPanel->SetWidth(s);
      break;
  }
}

// Moves the toolbar into a new row at its old index; toolbars left in the old row end up one row
// further on. The old row may be deleted by the removal, so it is not used afterwards.
void TRowCollection::SetToolBarFullSize(TAdvCustomToolBar* ToolBar) {
  const int row = ToolBar->GetRow();
  if (!ValidRow(row)) return;
  TRowCollectionItem* old = GetItem(row);
  old->RemoveToolBar(ToolBar, true);
  TRowCollectionItem* fresh = Insert(std::min(row, Count()));
  fresh->AddToolBar(ToolBar);
  if (ValidRow(ToolBar->GetRow())) GetItem(ToolBar->GetRow())->ArrangeToolBars();
}

// A toolbar shown again goes into a new row, or into the last one when the height is locked and
// there is a row. A hidden one is taken out but keeps its old Row number, so that number alone
// does not prove that it stands in the row.
void TRowCollection::UpdateToolBarVisibility(TAdvCustomToolBar* ToolBar) {
  if (ToolBar->GetVisible()) {
    if (IsToolBarAlreadyAdded(ToolBar) >= 0) return;
    if (FPanel->GetLockHeight() && Count() > 0) GetItem(Count() - 1)->AddToolBar(ToolBar);
    else Add()->AddToolBar(ToolBar);
    return;
  }
  if (ValidRow(ToolBar->GetRow())) GetItem(ToolBar->GetRow())->RemoveToolBar(ToolBar, true);
}

void TRowCollection::SetToolBarTopAndHeight(TAdvCustomToolBar* ToolBar, int& ATop, int& AHeight) {
  if (!FPanel->Horizontal()) return;
  MoveAcross(ToolBar, ATop, AHeight, true);
}

void TRowCollection::SetToolBarLeftAndWidth(TAdvCustomToolBar* ToolBar, int& ALeft, int& AWidth) {
  if (FPanel->Horizontal()) return;
  MoveAcross(ToolBar, ALeft, AWidth, false);
}

// A requested position across the rows: into a new row above or below, into another row, or back.
void TRowCollection::MoveAcross(TAdvCustomToolBar* T, int& ACross, int& AThick, bool Horizontal) {
  auto start = [&](const TRect& r) { return Horizontal ? r.top : r.left; };
  auto end = [&](const TRect& r) { return Horizontal ? r.bottom : r.right; };
  auto cross = [&]() { return Horizontal ? T->Top() : T->Left(); };
  const int row = T->GetRow();
  if (!ValidRow(row)) return;
  TRowCollectionItem* current = GetItem(row);
  const TRect r = current->GetRowRect();
  const int n = current->RowToolBars()->Count();
  const int top = start(r);
  // Taking T out may delete its row, so the index is held within the rows that remain.
  auto toNewRow = [&](int at) {
    current->RemoveToolBar(T, true);
    Insert(std::min(std::max(at, 0), Count()))->AddToolBar(T);
  };
  // With the row at 28, a request for 23 to 25 splits T off into a row above, but only if others
  // stay behind. A toolbar alone in its row would gain nothing, and it falls through to snapping
  // back.
  if (ACross >= top - 5 && ACross <= top - 3 && n >= 2) {
    if (RowsMayBeCreated()) toNewRow(row);
    ACross = cross();
  } else if (ACross < top - 6 && row > 0) {
    int target = -1;
    for (int i = 0; i < Count() && target < 0; ++i)
      if (i != row && start(GetItem(i)->GetRowRect()) <= ACross && ACross < end(GetItem(i)->GetRowRect())) target = i;
    if (target >= 0) {
      // A row that refuses T, for instance because of a full-size toolbar, gets a new row in front
      // of it instead. If no row lies at the requested place, T stays where it is.
      if (GetItem(target)->IsAllowed(T)) MoveToolBarToRow(T, target);
      else if (RowsMayBeCreated()) toNewRow(target);
    }
    ACross = cross();
  } else if (ACross >= top + 3 && ACross <= top + 5 && n >= 2) {
    // Index row + 1 places the new row directly behind the present one, which still holds its
    // other toolbars.
    if (RowsMayBeCreated()) toNewRow(row + 1);
    ACross = cross();
  } else if (ACross > top + 5 && row < Count() - 1) {
    int target = -1;
    for (int i = row + 1; i < Count() && target < 0; ++i)
      if (end(GetItem(i)->GetRowRect()) > ACross) target = i;
    if (target >= 0) {
      if (GetItem(target)->IsAllowed(T)) {
        MoveToolBarToRow(T, target);
      } else if (RowsMayBeCreated()) {
        const int countBefore = Count();
        current->RemoveToolBar(T, true);
        // If T was alone, its row disappears and the target moves up by one. From row 0 with
        // target 1, the count falls from 3 to 2 and the new row gets index 1 + 1 - 1 = 1, directly
        // behind the target.
        const int at = target + 1 - (Count() < countBefore ? 1 : 0);
        Insert(std::min(at, Count()))->AddToolBar(T);
      }
    }
    ACross = cross();
  } else {
    // While designing, pulling a toolbar below the last row of a horizontal panel adds a row
    // there, provided others remain in the old one.
    if (Horizontal && T->ComponentState().Contains(csDesigning) && ACross > top + 5 && row == Count() - 1 && n > 1) {
      current->RemoveToolBar(T, true);
      Add()->AddToolBar(T);
    }
    // Any other request snaps back to the start of the row in which T now stands.
    if (ValidRow(T->GetRow())) ACross = start(GetItem(T->GetRow())->GetRowRect());
  }
  const int thick = Horizontal ? T->Height() : T->Width();
  if (AThick != thick) {
    if (Horizontal) Apply(T, T->Left(), T->Top(), T->Width(), AThick);
    else Apply(T, T->Left(), T->Top(), AThick, T->Height());
    // The row's thickness follows its thickest toolbar, so a new thickness can move the rows
    // behind it and resize the panel.
    SetRowsPosition();
  }
}

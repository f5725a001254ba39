// Nodes: rows heading collapsible groups of the rows below them, their levels, expanding and
// contracting, the parent search, rows inserted into and removed from groups, and the tree lines.
#include <algorithm>
#include <set>

#include "platform/winsys/WinSys.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellProperties.h"

namespace {

// The level a row's column-0 property object keeps; 0 without one (never creates it).
int RowLevel(TAdvStringGrid* G, int ARow) {
  if (ARow < 0 || ARow >= G->RowCount() || !G->HasCellProperties(0, ARow)) return 0;
  return G->StyledProps(0, ARow)->GetNodeLevel();
}

void AddRowLevel(TAdvStringGrid* G, int ARow, int Delta) {
  if (ARow < 0 || ARow >= G->RowCount()) return;
  TCellProperties* p = G->GetCellProperties(0, ARow);
  p->SetNodeLevel(p->GetNodeLevel() + Delta);
}

}  // namespace

// ---- the node record --------------------------------------------------------------------------------

bool TAdvStringGrid::IsNode(int ARow) { return ARow >= 0 && ARow < RowCount() && GetCellType(0, ARow) == ctNode; }

bool TAdvStringGrid::IsSummary(int ARow) {
  return ARow >= 0 && ARow < RowCount() && GetCellType(0, ARow) == ctSummary;
}

bool TAdvStringGrid::GetNodeState(int ARow) { return IsNode(ARow) && GetCellGraphic(0, ARow)->GetCellBoolean(); }

void TAdvStringGrid::SetNodeState(int ARow, bool Value) {
  if (!IsNode(ARow) || GetCellGraphic(0, ARow)->GetCellBoolean() == Value) return;
  if (Value) ContractNode(RemapRowInv(ARow));
  else ExpandNode(RemapRowInv(ARow));
}

int TAdvStringGrid::GetNodeSpan(int ARow) { return IsNode(ARow) ? GetCellGraphic(0, ARow)->GetCellIndex() : -1; }

void TAdvStringGrid::SetNodeSpan(int ARow, int Span) {
  if (IsNode(ARow)) GetCellGraphic(0, ARow)->SetCellIndex(Span);
}

void TAdvStringGrid::UpdateNodeSpan(int ARow, int Delta) {
  if (IsNode(ARow)) GetCellGraphic(0, ARow)->SetCellIndex(GetCellGraphic(0, ARow)->GetCellIndex() + Delta);
}

int TAdvStringGrid::GetNodeLevel(int ARow) { return IsNode(ARow) ? RowLevel(this, ARow) : -1; }

void TAdvStringGrid::AddNode(int ARow, int Span) {
  const int d = RemapRow(ARow);
  // A node heads at least itself: a span of 0 or less (a grid of footers only) is no group.
  if (Span <= 0 || d < 0 || d >= RowCount()) return;
  TCellGraphic* g = CreateCellGraphic(0, d);
  g->SetCellType(ctNode);
  g->SetCellBoolean(false);
  g->SetCellIndex(Span);
  g->SetCellAngle(d);
  g->SetCellHAlign(haBeforeText);
  g->SetCellVAlign(vaCenter);
  g->CellVariant = -1;
  for (int r = d; r < d + Span && r < RowCount(); ++r) AddRowLevel(this, r, 1);
  if (FNodeCount == 0) InvalidateCol(0);
  ++FNodeCount;
  if (Col() == 0 && ColCount() > 1) SetCol(1);
}

TCellGraphic* TAdvStringGrid::AddSummary(int ARow) {
  const int d = RemapRow(ARow);
  if (d < 0 || d >= RowCount()) return nullptr;
  TCellGraphic* g = CreateCellGraphic(0, d);
  g->SetCellType(ctSummary);
  return g;
}

void TAdvStringGrid::RemoveNode(int ARow) {
  ExpandNodeInt(ARow);
  const int d = RemapRow(ARow);
  if (!IsNode(d)) return;
  const int span = GetNodeSpan(d);
  for (int r = d; r < d + span && r < RowCount(); ++r) AddRowLevel(this, r, -1);
  RemoveCellGraphic(0, d, ctNode);
  if (FNodeCount > 0) --FNodeCount;
}

void TAdvStringGrid::RemoveAllNodes() {
  // Nested nodes go too: passing over them left nodes behind with rows of level 0.
  for (int r = 0; r < RowCount(); ++r) {
    if (!IsNode(r)) continue;
    ExpandNodeInt(RemapRowInv(r));
    const int span = GetNodeSpan(r);
    for (int i = r; i < r + span && i < RowCount(); ++i)
      if (HasCellProperties(0, i)) GetCellProperties(0, i)->SetNodeLevel(0);
    RemoveCellGraphic(0, r, ctNode);
    if (FNodeCount > 0) --FNodeCount;
  }
}

// ---- queries for painting and the mouse ------------------------------------------------------------------

int TAdvStringGrid::GetNodeSpanType(int ARow) {
  if (IsNode(ARow)) return 0;
  if (ARow >= RowCount() - FFixedFooters - 1) return 1;
  if (HasCellProperties(0, ARow + 1) && RowLevel(this, ARow + 1) >= RowLevel(this, ARow)) return 2;
  return 1;
}

int TAdvStringGrid::GetParentRow(int ARow) {
  if (FNodeCount == 0 || ARow < 0 || ARow >= RowCount()) return -1;
  int level = 65535, result = -1;
  if (IsNode(ARow)) {
    level = GetNodeLevel(ARow);
    result = ARow;
  }
  for (int i = ARow; i >= FixedRows(); --i)
    if (IsNode(i) && GetNodeLevel(i) < level && ARow < i + GetNodeSpan(i)) return i;
  return result;
}

bool TAdvStringGrid::InNodeRect(int ARow, int X) {
  const int level = GetNodeLevel(ARow);
  if (level < 1) return false;
  const int indent = FCellNode->GetNodeIndent();
  if (GetBiDiMode() != bdRightToLeft) return (level - 1) * indent < X && X < level * indent;
  if (RowCount() - FixedRows() > VisibleRowCount()) X += GetSystemMetrics(SM_CXVSCROLL);
  return Width() - 2 - level * indent <= X && X < Width() - (level - 1) * indent;
}

// ---- expanding and contracting -------------------------------------------------------------------------

namespace {
// The display row after a node's group as if all of it were shown: the node row + span, or for a
// span of 0 the next node row (the row count when there is none).
int GroupEnd(TAdvStringGrid* G, int ARow) {
  const int span = G->GetNodeSpan(ARow);
  if (span > 0) return ARow + span;
  int i = ARow + 1;
  while (i < G->RowCount() && !G->IsNode(i)) ++i;
  return i;
}
}  // namespace

void TAdvStringGrid::ExpandNode(int ARow) {
  if (FCellNode->GetExpandOne()) {
    // Each contraction lowers the row count: the walk stops at the rows that are left.
    const int steps = RowCount() - FixedRows();
    for (int i = FixedRows(), k = 0; k < steps && i < RowCount(); ++i, ++k)
      if (IsNode(i) && !GetNodeState(i)) ContractNode(RemapRowInv(i));
  }
  ExpandNodeInt(ARow);
}

void TAdvStringGrid::ExpandNodeInt(int ARow) {
  const int b = RemapRow(ARow);
  if (!GetNodeState(b)) return;
  GetCellGraphic(0, b)->SetCellBoolean(false);
  const int i = GetNodeSpan(b) > 0 ? b + 1 : GroupEnd(this, b);
  const int from = ARow + 1, to = RemapRowInv(i) - 1;
  if (to < from) return;
  TGridOptions options = GetOptions();
  const bool rowSelect = options.Contains(goRowSelect);
  const int oldRow = Row(), oldTop = TopRow();
  auto restore = [&] {
    if (rowSelect) {
      options.Exclude(goRowSelect);
      TBaseGrid::SetOptions(options);
    }
    // Only the rows the node hid: rows the user hid inside the group stay hidden.
    RestoreRows(from, to, true);
    if (rowSelect) {
      options.Include(goRowSelect);
      TBaseGrid::SetOptions(options);
    }
    SetRowEx(std::min(oldRow, RowCount() - 1));
    SetTopRow(std::clamp(oldTop, std::min(FixedRows(), RowCount() - 1), RowCount() - 1));
  };
  if (FCellControls->Count() == 0) Locked(restore);
  else restore();
  CalcFooter(-1);
}

void TAdvStringGrid::ContractNode(int ARow) {
  HideInplaceEdit();
  const int b = RemapRow(ARow);
  if (!IsNode(b) || GetNodeState(b)) return;
  GetCellGraphic(0, b)->SetCellBoolean(true);
  int end = GroupEnd(this, b);
  const int start = b + 1;
  int i = start;
  while (i < std::min(end, RowCount())) {
    if (IsNode(i) && GetNodeState(i)) {
      // The nested node's rows are hidden already; they go with the parent's from now on.
      GetCellGraphic(0, i)->SetCellBoolean(false);
      if (TControl* c = GetCellControls(1, i + 1)) c->SetVisible(false);
      const int span = GetNodeSpan(i);
      HideNodeRows(RemapRowInv(start), RemapRowInv(i));
      end = end - std::max(span, 1) - (i - start);
      i = start;
    } else {
      ++i;
    }
  }
  if (i > start) HideNodeRows(RemapRowInv(start), RemapRowInv(i - 1));
  CalcFooter(-1);
}

void TAdvStringGrid::HideNodeRows(int FromRow, int ToRow) {
  FHidingByNode = true;
  try {
    HideRows(FromRow, ToRow);
  } catch (...) {
    FHidingByNode = false;
    throw;
  }
  FHidingByNode = false;
}

void TAdvStringGrid::ExpandAll() {
  // The rows the nodes hid; rows the user hid stay hidden.
  RestoreAllRows(true);
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (IsNode(r)) GetCellGraphic(0, r)->SetCellBoolean(false);
  CalcFooter(-1);
}

void TAdvStringGrid::ContractAll() {
  Locked([&] {
    ExpandAll();
    TIntList rows(-1, -1);
    for (int r = FixedRows(); r < RowCount();) {
      if (!IsNode(r)) {
        ++r;
        continue;
      }
      GetCellGraphic(0, r)->SetCellBoolean(true);
      const int end = std::clamp(GroupEnd(this, r), r + 1, RowCount());
      for (int i = r + 1; i < end; ++i) rows.Add(i);
      r = end;
    }
    FHidingByNode = true;
    try {
      HideRowList(&rows);
    } catch (...) {
      FHidingByNode = false;
      throw;
    }
    FHidingByNode = false;
    CellControlsUpdate();
    CalcFooter(-1);
  });
}

// ---- rows in groups ------------------------------------------------------------------------------------

namespace {
// A row inside a contracted group has no display row of its own: the contracted nodes above it are
// expanded until it shows (the row above a hidden run is the node that hid it).
void Reveal(TAdvStringGrid* G, int ARow) {
  for (int guard = G->TotalRowCount(); guard > 0 && G->IsHiddenRow(ARow); --guard) {
    const int above = G->RemapRow(ARow) - 1;
    if (!G->GetNodeState(above)) return;
    G->ExpandNodeInt(G->RemapRowInv(above));
  }
}
}  // namespace

void TAdvStringGrid::InsertNormalRow(int ARow) {
  ARow = std::clamp(ARow, 0, TotalRowCount());
  InsertRowsAt(RemapRow(ARow), 1, ARow, true);
}

void TAdvStringGrid::RemoveNormalRow(int ARow) { RemoveRows(RemapRow(ARow), 1); }

void TAdvStringGrid::InsertChildRow(int ARow, int Offset) {
  Reveal(this, ARow);
  const int p = GetParentRow(RemapRow(ARow));
  int level = 0;
  if (p >= 0 && IsNode(p)) {
    const int real = RemapRowInv(p);
    UpdateNodeSpan(p, 1);
    ExpandNode(real);
    level = GetNodeLevel(RemapRow(real));
    // Up through the enclosing nodes; a walk that comes back to a node it met ends there.
    std::set<int> met{real};
    int current = real, walk = level;
    while (walk > 1) {
      const int d = RemapRow(current);
      if (d < FixedRows()) break;
      const int q = GetParentRow(d);
      if (q < 0) break;
      const int qReal = RemapRowInv(q);
      if (!met.insert(qReal).second) break;
      if (GetNodeLevel(q) < walk) {
        UpdateNodeSpan(q, 1);
        ExpandNode(qReal);
        walk = GetNodeLevel(RemapRow(qReal));
      }
      current = qReal;
    }
  }
  // ExpandOne may have contracted a group around the row again.
  Reveal(this, ARow);
  const int at = std::clamp(RemapRow(ARow) + Offset, 0, RowCount());
  InsertRows(at, 1, true);
  if (level > 0) GetCellProperties(0, at)->SetNodeLevel(level);
}

void TAdvStringGrid::RemoveChildRow(int ARow) {
  Reveal(this, ARow);
  // A node row leaves its group's rows behind as RemoveNode does, rather than a count of nodes
  // that no longer exist.
  if (IsNode(RemapRow(ARow))) RemoveNode(ARow);
  for (int i = 0; i < FCellControls->Count(); ++i)
    if (FCellControls->GetControl(i)->Y >= ARow) --FCellControls->GetControl(i)->Y;
  int p = GetParentRow(RemapRow(ARow));
  if (p >= 0) {
    const int remembered = GetNodeLevel(p);
    std::set<int> met;
    int real = RemapRowInv(p);
    if (GetNodeSpan(p) > 1) UpdateNodeSpan(p, -1);
    while (met.insert(real).second) {
      ExpandNode(real);
      p = RemapRow(real);
      if (GetNodeLevel(p) <= 1) break;
      p = GetParentRow(p);
      if (p < 0 || GetNodeLevel(p) >= remembered) break;
      real = RemapRowInv(p);
      if (met.count(real)) break;
      if (GetNodeSpan(p) > 1) UpdateNodeSpan(p, -1);
    }
  }
  Reveal(this, ARow);
  const int d = RemapRow(ARow);
  if (d < 0 || d >= RowCount() || IsHiddenRow(ARow)) return;
  RemoveRowsInternal(d, 1);
  FMaxRowCount = std::max(RowCount(), FMaxRowCount - 1);
}

// ---- tree lines -----------------------------------------------------------------------------------------

void TAdvStringGrid::DrawTreeLines(TCanvas* C, int ARow, const TRect& R) {
  if (!HasNodes() || ARow < FixedRows() || !FCellNode->GetShowTree()) return;
  const int step = FCellNode->GetNodeIndent();
  const int level = RowLevel(this, ARow);
  const int indent = R.left + NodeIndent(ARow);
  const int x0 = indent - step + step / 2 + 2;
  const int mid = R.top + (R.bottom - R.top) / 2;
  C->Pen()->SetColor(FCellNode->GetTreeColor());
  C->Pen()->SetWidth(1);
  auto line = [C](int x1, int y1, int x2, int y2) {
    C->MoveTo(x1, y1);
    C->LineTo(x2, y2);
  };
  if (level > 0) line(x0, mid, FCellNode->GetShowTreeFull() ? R.right : indent + 4, mid);
  switch (GetNodeSpanType(ARow)) {
    case 1:
      line(x0, R.top, x0, mid);
      break;
    case 2:
      line(x0, R.top, x0, R.bottom + 4);
      break;
    default:
      break;
  }
  const bool goesOn = ARow == RowCount() - 1 || RowLevel(this, ARow + 1) > 0;
  for (int i = 1; i <= level; ++i) {
    const int x = x0 - step * i;
    line(x, R.top, x, goesOn ? R.bottom + 4 : mid);
    if (!goesOn && i < level) line(x, mid, x0 - step * (i - 1), mid);
  }
  C->Pen()->SetStyle(psSolid);
}

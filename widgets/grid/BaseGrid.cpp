// The base grid's cell store: the text road, property objects and their slots, merged cells,
// geometry, focus and the merge-aware keys and wheel.
#include "widgets/grid/BaseGrid.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGridUndo.h"

TBaseGrid::TBaseGrid(TComponent* AOwner) : TStringGrid(AOwner) {
  TStringGrid::SetGridLineWidth(0);
  TStringGrid::SetDefaultDrawing(false);
  TGridOptions o = GetOptions();
  o.Include(goDrawFocusSelected);
  TStringGrid::SetOptions(o);
}

TBaseGrid::~TBaseGrid() {
  // Every slot, beyond the counts too, then what no slot holds any more.
  FStore.ForEachObject([this](int c, int r, TObject*) { FreeSlot(c, r); });
  for (TCellProperties* p : FDetached) delete p;
  FDetached.clear();
}

void TBaseGrid::SetUndoRedo(TAdvGridUndoRedo* Value) {
  if (FUndoRedo == Value) return;
  if (FUndoRedo) FUndoRedo->RemoveFreeNotification(this);
  FUndoRedo = Value;
  if (Value) {
    Value->FreeNotification(this);
    Value->FLinkedGrid = this;
  }
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FUndoRedo) FUndoRedo = nullptr;
  TStringGrid::Notification(AComponent, Operation);
}

// ---- cell text ---------------------------------------------------------------------------------------

TCellProperties* TBaseGrid::Props(int ACol, int ARow) const {
  TObject* o = FStore.GetObject(ACol, ARow);
  return o ? dynamic_cast<TCellProperties*>(o) : nullptr;
}

TPoint TBaseGrid::TextCell(int ACol, int ARow) const {
  if (TCellProperties* p = Props(ACol, ARow)) return p->GetBaseCell(ACol, ARow);
  return TPoint(ACol, ARow);
}

AnsiString TBaseGrid::GetCellEx(int ACol, int ARow) {
  TPoint b = TextCell(ACol, ARow);
  AnsiString value(FStore.View(b.x, b.y));
  if (b.y < FDataRowCount) {
    GetDisplText(b.x, b.y, value);
    if (OnGetDisplWideText) {
      WideString w = DecodeWideStr(value);
      GetDisplWideText(b.x, b.y, w);
      value = EncodeWideStr(w);
    }
  }
  return value;
}

void TBaseGrid::SetCellEx(int ACol, int ARow, const AnsiString& Value) {
  if (HasCellProperties(ACol, ARow)) {
    TPoint b = TextCell(ACol, ARow);
    CheckCell(b.x, b.y);
    FStore.Put(b.x, b.y, Value);
    if (Parent()) RepaintCell(ACol, ARow);
  } else {
    SetCells(ACol, ARow, Value);
  }
  if (FLastRowIsFooter && ARow == RowCount() - 1) FloatFooterUpdate();
}

AnsiString TBaseGrid::GetGridCell(int ACol, int ARow) const { return AnsiString(FStore.View(ACol, ARow)); }

void TBaseGrid::SetGridCell(int ACol, int ARow, const AnsiString& Value) {
  CheckCell(ACol, ARow);
  FStore.Put(ACol, ARow, Value);
}

void TBaseGrid::GetDisplText(int ACol, int ARow, AnsiString& Value) {
  if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, Value);
}

void TBaseGrid::GetDisplWideText(int ACol, int ARow, WideString& Value) {
  if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, Value);
}

// ---- property objects --------------------------------------------------------------------------------

void TBaseGrid::ObjectSlotChanging(int ACol, int ARow, TObject* OldObject, TObject* NewObject) {
  if (auto* n = NewObject ? dynamic_cast<TCellProperties*>(NewObject) : nullptr)
    if (n->FSlotRefs++ == 0) FDetached.erase(n);
  if (auto* o = OldObject ? dynamic_cast<TCellProperties*>(OldObject) : nullptr)
    if (--o->FSlotRefs == 0) FDetached.insert(o);
  TStringGrid::ObjectSlotChanging(ACol, ARow, OldObject, NewObject);
}

void TBaseGrid::FreeSlot(int ACol, int ARow) {
  TCellProperties* p = Props(ACol, ARow);
  if (!FStore.GetObject(ACol, ARow)) return;
  SetObjects(ACol, ARow, nullptr);
  if (p && FDetached.erase(p)) delete p;
}

TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow) {
  if (TCellProperties* p = Props(ACol, ARow)) return p;
  auto* cp = new TCellProperties(this, ACol, ARow);
  {
    std::unique_ptr<TCellProperties> guard(cp);
    SetObjects(ACol, ARow, cp);
    guard.release();
  }
  TFont font;
  TBrush brush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = FWordWrap;
  TCellGradientDirection gd = GradientVertical;
  GetDefaultProps(ACol, ARow, &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
  cp->SetFooterCalc(acNONE);
  cp->SetAlignment(ha);
  cp->SetVAlignment(va);
  cp->SetWordWrap(ww);
  cp->SetFontName(font.GetName());
  cp->SetFontSize(font.GetSize());
  cp->SetFontStyle(font.GetStyle());
  cp->SetFontColor(font.GetColor());
  cp->SetBrushColor(brush.GetColor());
  cp->SetBrushColorTo(colorTo);
  cp->SetGradientDirection(gd);
  return cp;
}

void TBaseGrid::GetDefaultProps(int, int, TFont* AFont, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                                TColor& MirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                                TCellGradientDirection& GD) {
  AFont->Assign(Font());
  ABrush->SetColor(Color());
  ColorTo = clNone;
  MirrorColor = clNone;
  MirrorColorTo = clNone;
  HA = taLeftJustify;
  VA = vtaTop;
  WW = FWordWrap;
  GD = GradientVertical;
}

void TBaseGrid::GetVisualProperties(int, int, TGridDrawState&, bool, bool, bool, TBrush*, TColor& AColorTo,
                                    TColor& AMirrorColor, TColor& AMirrorColorTo, TFont*, TAlignment&, TVAlignment&,
                                    bool&, TCellGradientDirection&) {
  AColorTo = clNone;
  AMirrorColor = clNone;
  AMirrorColorTo = clNone;
}

void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* Value) {
  CheckCell(ACol, ARow);
  if (FStore.GetObject(ACol, ARow) == Value) return;
  FreeSlot(ACol, ARow);
  SetObjects(ACol, ARow, Value);
}

TObject* TBaseGrid::GetGridObject(int ACol, int ARow) const { return FStore.GetObject(ACol, ARow); }

void TBaseGrid::SetGridObject(int ACol, int ARow, TObject* Obj) { SetObjects(ACol, ARow, Obj); }

TObject* TBaseGrid::GetObjectEx(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetCellObject() : nullptr;
}

TObject* TBaseGrid::GetGraphicObjectEx(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetGraphicObject() : nullptr;
}

namespace {
// Runs Attach with a blank in the cell whose text the attachment sees, when that text is empty: the
// write road (and so the footer refresh of a reserved last row) runs as for a real text.
template <class F>
void WithBlankText(TBaseGrid* g, int ACol, int ARow, bool empty, F&& Attach) {
  if (!empty) {
    Attach();
    return;
  }
  g->SetCellEx(ACol, ARow, " ");
  Attach();
  g->SetCellEx(ACol, ARow, AnsiString());
}
}  // namespace

void TBaseGrid::SetObjectEx(int ACol, int ARow, TObject* Obj) {
  CheckCell(ACol, ARow);
  TPoint b = TextCell(ACol, ARow);
  WithBlankText(this, ACol, ARow, FStore.View(b.x, b.y).empty(), [&] {
    TCellProperties* p = Props(ACol, ARow);
    if (!p) {
      p = new TCellProperties(this, ACol, ARow);
      std::unique_ptr<TCellProperties> guard(p);
      SetObjects(ACol, ARow, p);
      guard.release();
    }
    p->SetCellObject(Obj);
  });
}

void TBaseGrid::SetGraphicObjectEx(int ACol, int ARow, TObject* Obj) {
  CheckCell(ACol, ARow);
  TPoint b = TextCell(ACol, ARow);
  WithBlankText(this, ACol, ARow, FStore.View(b.x, b.y).empty(),
                [&] { GetCellProperties(ACol, ARow)->SetGraphicObject(Obj); });
}

void TBaseGrid::ClearPropRect(int Col1, int Row1, int Col2, int Row2) {
  if (Col2 < Col1 || Row2 < Row1) return;
  for (int r = Row1; r <= Row2; ++r)
    for (int c = Col1; c <= Col2; ++c) FreeSlot(c, r);
}

void TBaseGrid::NilCol(int ACol) {
  for (int r = 0; r < RowCount(); ++r) {
    SetObjects(ACol, r, nullptr);
    SetCellEx(ACol, r, AnsiString());
  }
}

void TBaseGrid::NilRow(int ARow) {
  for (int c = 0; c < ColCount(); ++c) {
    SetObjects(c, ARow, nullptr);
    SetCellEx(c, ARow, AnsiString());
  }
}

void TBaseGrid::NilCell(int ACol, int ARow) {
  SetCellEx(ACol, ARow, AnsiString());
  SetObjects(ACol, ARow, nullptr);
}

void TBaseGrid::CopyCols(int ToCol, int FromCol) { SetCols(ToCol, GetCols(FromCol)); }

void TBaseGrid::CopyRows(int ToRow, int FromRow) {
  for (int c = 0; c < ColCount(); ++c) {
    SetCellEx(c, ToRow, GetCellEx(c, FromRow));
    SetObjects(c, ToRow, GetGridObject(c, FromRow));
  }
}

// ---- merged cells ------------------------------------------------------------------------------------

void TBaseGrid::MergeCells(int ACol, int ARow, int NCols, int NRows) {
  if (NCols < 1 || NRows < 1) return;
  CheckCell(ACol, ARow);
  if (NCols > MaxGridCols - ACol || NRows > MaxGridRows - ARow) CheckCell(MaxGridCols, MaxGridRows);
  const int lastCol = ACol + NCols - 1, lastRow = ARow + NRows - 1;
  // Blocks the new one overlaps are split first, so that no cell keeps a span into a broken block.
  for (int r = ARow; r <= lastRow; ++r)
    for (int c = ACol; c <= lastCol; ++c)
      if (TCellProperties* p = Props(c, r))
        if (p->GetCellSpanX() != -1 || p->GetCellSpanY() != -1) SplitCells(c, r);
  for (int r = ARow; r <= lastRow; ++r)
    for (int c = ACol; c <= lastCol; ++c) {
      TCellProperties* p = GetCellProperties(c, r);
      bool base = c == ACol && r == ARow;
      p->SetIsBaseCell(base);
      p->SetCellSpanX(base ? NCols - 1 : c - ACol);
      p->SetCellSpanY(base ? NRows - 1 : r - ARow);
    }
  for (int r = ARow; r <= lastRow; ++r)
    for (int c = ACol; c <= lastCol; ++c) RepaintCell(c, r);
}

void TBaseGrid::SplitCells(int ACol, int ARow) {
  TPoint b = GetCellProperties(ACol, ARow)->GetBaseCell(ACol, ARow);
  TCellProperties* base = GetCellProperties(b.x, b.y);
  const int sx = base->GetCellSpanX(), sy = base->GetCellSpanY();
  for (int r = b.y; r <= b.y + sy; ++r)
    for (int c = b.x; c <= b.x + sx; ++c) {
      TCellProperties* p = GetCellProperties(c, r);
      p->SetIsBaseCell(true);
      p->SetCellSpanX(-1);
      p->SetCellSpanY(-1);
    }
  for (int r = b.y; r <= b.y + sy; ++r)
    for (int c = b.x; c <= b.x + sx; ++c) RepaintCell(c, r);
}

TPoint TBaseGrid::BaseCell(int ACol, int ARow) const { return TextCell(ACol, ARow); }

bool TBaseGrid::IsBaseCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return !p || p->GetIsBaseCell();
}

bool TBaseGrid::IsBaseCellEx(int ACol, int ARow, int& BaseCol, int& BaseRow) const {
  TPoint b = TextCell(ACol, ARow);
  BaseCol = b.x;
  BaseRow = b.y;
  return IsBaseCell(ACol, ARow);
}

bool TBaseGrid::IsMergedCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p && (p->GetCellSpanX() > 0 || p->GetCellSpanY() > 0);
}

bool TBaseGrid::IsMergedNonBaseCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p && (p->GetCellSpanX() >= 1 || p->GetCellSpanY() >= 1) && !p->GetIsBaseCell();
}

bool TBaseGrid::IsXMergedCell(int ACol, int ARow) const {
  if (!Props(ACol, ARow)) return false;
  TPoint b = TextCell(ACol, ARow);
  TCellProperties* base = Props(b.x, b.y);
  return base && base->GetCellSpanX() > 0;
}

bool TBaseGrid::IsYMergedCell(int ACol, int ARow) const {
  if (!Props(ACol, ARow)) return false;
  TPoint b = TextCell(ACol, ARow);
  TCellProperties* base = Props(b.x, b.y);
  return base && base->GetCellSpanY() > 0;
}

TPoint TBaseGrid::CellSpan(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || p->GetCellSpanX() == -1 || p->GetCellSpanY() == -1) return TPoint(0, 0);
  TPoint b = p->GetBaseCell(ACol, ARow);
  TCellProperties* base = Props(b.x, b.y);
  if (!base) return TPoint(0, 0);
  return TPoint(base->GetCellSpanX(), base->GetCellSpanY());
}

TPoint TBaseGrid::CellExt(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || p->GetCellSpanX() == -1 || p->GetCellSpanY() == -1) return TPoint(0, 0);
  TPoint b = p->GetBaseCell(ACol, ARow);
  TPoint span = CellSpan(ACol, ARow);
  return TPoint(b.x + span.x - ACol, b.y + span.y - ARow);
}

TGridRect TBaseGrid::FullCell(int ACol, int ARow) const {
  TPoint b = TextCell(ACol, ARow);
  TPoint span = CellSpan(ACol, ARow);
  return TGridRect(b.x, b.y, b.x + span.x, b.y + span.y);
}

int TBaseGrid::MinRowSpan(int ARow) const {
  int best = RowCount();
  for (int c = 0; c < ColCount(); ++c) {
    int y = CellSpan(c, ARow).y;
    if (y > 0 && y < best) best = y;
  }
  return best;
}

int TBaseGrid::MaxRowSpan(int ARow) const {
  int best = 0;
  for (int c = 0; c < ColCount(); ++c) best = std::max(best, CellSpan(c, ARow).y);
  return best;
}

bool TBaseGrid::RowSpanIdentical(int ARow1, int ARow2) const {
  bool merged = false;
  for (int c = 0; c < ColCount(); ++c) {
    if (CellSpan(c, ARow1).y > 0 && CellSpan(c, ARow2).y > 0) {
      merged = true;
      if (BaseCell(c, ARow1).y != BaseCell(c, ARow2).y) return false;
    }
  }
  return merged;
}

bool TBaseGrid::ColSpanIdentical(int ACol1, int ACol2) const {
  bool merged = false;
  for (int r = 0; r < RowCount(); ++r) {
    int x1 = CellSpan(ACol1, r).x, x2 = CellSpan(ACol2, r).x;
    if (x1 > 0 && x2 > 0) {
      merged = true;
      if (BaseCell(ACol1, r).x != BaseCell(ACol2, r).x) return false;
    } else if (x1 != x2) {
      return false;
    }
  }
  return merged;
}

// ---- geometry ----------------------------------------------------------------------------------------

long long TBaseGrid::AxisSum(bool Horz, int From, int To) const {
  if (To <= From) return 0;
  const std::vector<int>& sizes = Horz ? FColWidths : FRowHeights;
  const int def = Horz ? FDefaultColWidth : FDefaultRowHeight;
  if (sizes.empty()) return static_cast<long long>(To - From) * def;
  long long sum = 0;
  for (int i = From; i < To; ++i) sum += AxisExtent(Horz, i);
  return sum;
}

namespace {
int ClampCoord(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 4, INT_MAX / 4)); }
}  // namespace

TRect TBaseGrid::GetCellRect(int ACol, int ARow) const {
  long long x = AxisSum(true, 0, ACol), y = AxisSum(false, 0, ARow);
  if (ACol >= FixedCols() || ARow >= FixedRows()) {
    TRect origin = TStringGrid::CellRect(LeftCol(), TopRow());
    if (ACol >= FixedCols()) x += origin.left - AxisSum(true, 0, LeftCol());
    if (ARow >= FixedRows()) y += origin.top - AxisSum(false, 0, TopRow());
  }
  int l = ClampCoord(x), t = ClampCoord(y);
  return TRect(l, t, l + ColWidths(ACol), t + RowHeights(ARow));
}

TRect TBaseGrid::CellRect(int ACol, int ARow) const {
  if (TCellProperties* p = Props(ACol, ARow)) {
    if (p->GetCellSpanX() != -1 || p->GetCellSpanY() != -1) {
      TPoint b = p->GetBaseCell(ACol, ARow);
      TCellProperties* base = Props(b.x, b.y);
      int sx = base ? std::max(base->GetCellSpanX(), 0) : 0, sy = base ? std::max(base->GetCellSpanY(), 0) : 0;
      TRect first = GetCellRect(b.x, b.y), last = GetCellRect(b.x + sx, b.y + sy);
      return TRect(std::min(first.left, last.left), std::min(first.top, last.top), std::max(first.right, last.right),
                   std::max(first.bottom, last.bottom));
    }
    if (p->GetControl()) return GetCellRect(ACol, ARow);
  }
  TRect r = TStringGrid::CellRect(ACol, ARow);
  return TRect(r.left, r.top, r.left + ColWidths(ACol), r.top + RowHeights(ARow));
}

TPoint TBaseGrid::CellSize(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  TRect r = p && (p->GetCellSpanX() != -1 || p->GetCellSpanY() != -1) ? CellRect(ACol, ARow) : GetCellRect(ACol, ARow);
  return TPoint(r.Width(), r.Height());
}

int TBaseGrid::FixedColsWidth() const { return ClampCoord(AxisSum(true, 0, FixedCols())); }

int TBaseGrid::FixedRowsHeight() const { return ClampCoord(AxisSum(false, 0, FixedRows())); }

void TBaseGrid::RepaintCell(int ACol, int ARow) {
  if (!HandleAllocated()) return;
  RECT r = CellRect(ACol, ARow);
  ::InvalidateRect(FHandle, &r, TRUE);
}

void TBaseGrid::RepaintFixedMergedCols() {
  if (FixedRows() <= 0) return;
  const int last = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  for (int c = LeftCol(); c <= last; ++c)
    for (int r = 0; r < FixedRows(); ++r)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedMergedRows() {
  if (FixedCols() <= 0) return;
  const int last = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
  for (int r = TopRow(); r <= last; ++r)
    for (int c = 0; c < FixedCols(); ++c)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  RepaintFixedMergedRows();
  RepaintFixedMergedCols();
}

// ---- focus, keys and wheel ---------------------------------------------------------------------------

bool TBaseGrid::SelectCell(int ACol, int ARow) {
  RepaintCell(Col(), Row());
  bool ok = TStringGrid::SelectCell(ACol, ARow);
  RepaintCell(ACol, ARow);
  return ok;
}

void TBaseGrid::SelectBaseCell() {
  if (!HasCellProperties(Col(), Row())) return;
  TPoint b = BaseCell(Col(), Row());
  SetCol(b.x);
  SetRow(b.y);
}

bool TBaseGrid::IsSelected(int ACol, int ARow) const {
  if (Selection().Contains(ACol, ARow)) return true;
  TCellProperties* p = Props(ACol, ARow);
  if (!p || (p->GetCellSpanX() == 0 && p->GetCellSpanY() == 0)) return false;
  TGridRect block = FullCell(ACol, ARow);
  return block.Contains(Col(), Row());
}

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift) {
  if (TCellProperties* own = Props(Col(), Row())) {
    TPoint b = own->GetBaseCell(Col(), Row());
    TCellProperties* p = GetCellProperties(b.x, b.y);
    switch (Key) {
      case VK_LEFT:
        if (Col() > b.x && Col() > FixedCols() && b.x > 0) SetCol(b.x);
        break;
      case VK_UP:
        if (Row() > b.y && Row() > FixedRows() && b.y > 0) SetRow(b.y);
        break;
      case VK_RIGHT: {
        int last = b.x + p->GetCellSpanX();
        if (last >= Col() && Col() < ColCount() - 1 && b.x < ColCount() - 1 && last < ColCount()) SetCol(last);
        break;
      }
      case VK_DOWN: {
        int last = b.y + p->GetCellSpanY();
        if (last >= Row() && Row() < RowCount() - 1 && b.y < RowCount() - 1) SetRow(std::min(last, RowCount() - 1));
        break;
      }
      default:
        break;
    }
  }
  const bool pageDownToFooter = Key == VK_NEXT && FLastRowIsFooter && RowCount() > 1;
  if (pageDownToFooter && VisibleRowCount() + TopRow() - FixedRows() == RowCount() - 1) SetRow(RowCount() - 2);
  TStringGrid::KeyDown(Key, Shift);
  // The page may reach past the last data row: the reserved footer row never becomes current.
  if (pageDownToFooter && Row() == RowCount() - 1) SetRow(RowCount() - 2);
  SelectBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool result = TStringGrid::DoMouseWheelDown(Shift, MousePos);
  if (VisibleRowCount() < Row() - TopRow() && Row() < RowCount() - 1 && FLastRowIsFooter) SetTopRow(TopRow() + 1);
  SelectBaseCell();
  return result;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool result = TStringGrid::DoMouseWheelUp(Shift, MousePos);
  SelectBaseCell();
  return result;
}

// ---- published ---------------------------------------------------------------------------------------

void TBaseGrid::SetActiveRowColor(TColor Value) {
  FActiveRowColor = Value;
  Invalidate();
}

void TBaseGrid::SetDefaultDrawing(bool Value) {
  FDefaultDrawingValue = Value;
  TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int Value) {
  FGridLineWidthValue = Value;
  TStringGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value) {
  FGridLineColor = Value;
  Invalidate();
}

void TBaseGrid::SetGridFixedLineColor(TColor Value) {
  FGridFixedLineColor = Value;
  Invalidate();
}

bool TBaseGrid::IsFixed(int, int) { return false; }
int TBaseGrid::NodeIndent(int) { return 0; }
bool TBaseGrid::HasNodes() { return false; }

RK4T_PUBLISHED(TBaseGrid)

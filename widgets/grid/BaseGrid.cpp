// The base grid's cell store: the text road, property objects and their slots, merged cells,
// geometry, focus and the merge-aware keys and wheel.
#include "widgets/grid/BaseGrid.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGridUndo.h"

// The inherited setters are called by their qualified names, so the inherited line width and
// default drawing are turned off without touching the values this class records for itself.
// SetGridLineWidth and SetDefaultDrawing below keep to the same split.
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
  // These are property objects whose last slot was emptied without FreeSlot, as NilCell and NilRow
  // do. FreeSlot takes an object out of this set before deleting it, so nothing is deleted twice.
  for (TCellProperties* p : FDetached) delete p;
  FDetached.clear();
}

void TBaseGrid::SetUndoRedo(TAdvGridUndoRedo* Value) {
  if (FUndoRedo == Value) return;
  if (FUndoRedo) FUndoRedo->RemoveFreeNotification(this);
  FUndoRedo = Value;
  if (Value) {
    // The free notification is what lets Notification below clear FUndoRedo when the component is
    // destroyed first; without it the grid would keep a dangling pointer.
    Value->FreeNotification(this);
    Value->FLinkedGrid = this;
  }
}

void TBaseGrid::ClearUndoHistory() {
  if (FUndoRedo) FUndoRedo->Reset();
}

void TBaseGrid::RecordChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue) {
  if (!FUndoRedo) return;
  // The change is recorded for the cell that holds the text, in real rows. An edit at (3, 5)
  // inside a block based at (2, 4) is recorded at (2, 4), and the record does not depend on which
  // rows are hidden at that moment.
  const TPoint t = TextCell(ACol, ARow);
  FUndoRedo->RegisterRealChange(t.x, t.y, NewValue, OrigValue);
}

void TBaseGrid::RecordOwnChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue) {
  // Unlike RecordChange, the position is not led to the block's base cell: this records the text
  // lying under the very cell that was asked for.
  if (FUndoRedo) FUndoRedo->RegisterRealChange(ACol, RealRowOf(ARow), NewValue, OrigValue);
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FUndoRedo) FUndoRedo = nullptr;
  TStringGrid::Notification(AComponent, Operation);
}

// ---- cell text ---------------------------------------------------------------------------------------

TCellProperties* TBaseGrid::Props(int ACol, int ARow) const {
  // A slot can hold an object of another class, put there through SetGridObject. The cast turns
  // such a slot into null, so callers treat the cell as one without properties.
  TObject* o = FStore.GetObject(ACol, ARow);
  return o ? dynamic_cast<TCellProperties*>(o) : nullptr;
}

TPoint TBaseGrid::TextCell(int ACol, int ARow) const {
  TBlock b;
  // The column is a real one and the row a shown one on the way in; both are real on the way out.
  // A cell without a property object cannot belong to a block, so it answers for itself.
  if (Props(ACol, ARow) && BlockOf(ACol, RealRowOf(ARow), b)) return TPoint(b.Col, b.Row);
  return TPoint(ACol, RealRowOf(ARow));
}

std::string_view TBaseGrid::TextAtReal(int ACol, int ARealRow) const {
  // A real row lives either in the store, under its shown index, or in the data kept for hidden
  // rows. A row found in neither reads as empty text.
  const int r = ShownRowOf(ARealRow);
  if (r >= 0) return FStore.View(ACol, r);
  const TGridStore::TRowData* d = HiddenRowData(ARealRow);
  return d ? d->View(ACol) : std::string_view();
}

void TBaseGrid::PutTextAtReal(int ACol, int ARealRow, std::string_view S) {
  // This only stores: repainting and the footer refresh are left to the callers. A real row that
  // is neither shown nor hidden takes no text, and no error is raised here.
  const int r = ShownRowOf(ARealRow);
  if (r >= 0) {
    CheckCell(ACol, r);
    FStore.Put(ACol, r, S);
  } else if (TGridStore::TRowData* d = HiddenRowData(ARealRow)) {
    d->Put(ACol, S);
  }
}

AnsiString TBaseGrid::GetCellEx(int ACol, int ARow) {
  int col = ACol, row = ARow;
  AnsiString value;
  TBlock b;
  if (Props(ACol, ARow) && BlockOf(ACol, RealRowOf(ARow), b)) {
    // The base cell's text, also while its row is hidden (the hooks then see the cell asked for).
    value = AnsiString(TextAtReal(b.Col, b.Row));
    col = b.Col;
    // The hooks get the base cell's position when its row is on screen. When that row is hidden it
    // has no shown index, so the row asked for stays in place.
    if (const int shown = ShownRowOf(b.Row); shown >= 0) row = shown;
  } else {
    value = AnsiString(FStore.View(ACol, ARow));
  }
  // Rows from FDataRowCount on return their stored text without passing the hooks. For the others
  // the plain hook runs first and the wide one works on its result; the conversion to wide text
  // and back is made only when a wide handler is set.
  if (row < FDataRowCount) {
    GetDisplText(col, row, value);
    if (OnGetDisplWideText) {
      WideString w = DecodeWideStr(value);
      GetDisplWideText(col, row, w);
      value = EncodeWideStr(w);
    }
  }
  return value;
}

void TBaseGrid::SetCellEx(int ACol, int ARow, const AnsiString& Value) {
  if (HasCellProperties(ACol, ARow)) {
    // A write to any cell of a block lands in its base cell, the same one GetCellEx reads from.
    // RepaintCell wants a shown column while ACol is real, hence the conversion; a hidden column
    // needs no repaint.
    const TPoint b = TextCell(ACol, ARow);
    PutTextAtReal(b.x, b.y, Value);
    if (Parent()) {
      const int dc = ShownColOf(ACol);
      if (dc >= 0) RepaintCell(dc, ARow);
    }
  } else {
    SetCells(ACol, ARow, Value);
  }
  if (FLastRowIsFooter && ARow == RowCount() - 1) FloatFooterUpdate();
}

AnsiString TBaseGrid::GetCellReal(int ACol, int ARealRow) const {
  // The stored text is returned without the display hooks, and hidden rows are read as well as
  // shown ones.
  TBlock b;
  if (PropsReal(ACol, ARealRow) && BlockOf(ACol, ARealRow, b)) return AnsiString(TextAtReal(b.Col, b.Row));
  return AnsiString(TextAtReal(ACol, ARealRow));
}

void TBaseGrid::SetCellReal(int ACol, int ARealRow, const AnsiString& Value) {
  const int shown = ShownRowOf(ARealRow);
  // A shown row takes the ordinary write path, with its repaint and footer refresh. A hidden row
  // has nothing on screen, so its text is only stored, in the block's base cell if there is one.
  if (shown >= 0) {
    SetCellEx(ACol, shown, Value);
    return;
  }
  TBlock b;
  if (PropsReal(ACol, ARealRow) && BlockOf(ACol, ARealRow, b)) PutTextAtReal(b.Col, b.Row, Value);
  else PutTextAtReal(ACol, ARealRow, Value);
}

bool TBaseGrid::HoldsOwnBlockText(int ACol, int ARealRow) const {
  TBlock b;
  // True for a cell outside blocks and for a base cell; false for a covered cell, whose own text
  // lies hidden under the block.
  return !(PropsReal(ACol, ARealRow) && BlockOf(ACol, ARealRow, b)) || (b.Col == ACol && b.Row == ARealRow);
}

void TBaseGrid::SetOwnTextReal(int ACol, int ARealRow, const AnsiString& Value) {
  const int shown = ShownRowOf(ARealRow);
  if (shown >= 0 && HoldsOwnBlockText(ACol, ARealRow)) {
    SetCellEx(ACol, shown, Value);
    return;
  }
  // A covered cell must not go through SetCellEx, which would overwrite the base cell's text. Its
  // own text is written directly, and the repaint and footer refresh that SetCellEx would have
  // done follow here.
  PutTextAtReal(ACol, ARealRow, Value);
  if (shown < 0) return;
  if (Parent())
    if (const int dc = ShownColOf(ACol); dc >= 0) RepaintCell(dc, shown);
  if (FLastRowIsFooter && shown == RowCount() - 1) FloatFooterUpdate();
}

AnsiString TBaseGrid::GetGridCell(int ACol, int ARow) const { return AnsiString(FStore.View(ACol, ARow)); }

void TBaseGrid::SetGridCell(int ACol, int ARow, const AnsiString& Value) {
  // This is the raw store: the text goes into the named cell even when a block covers it, with no
  // repaint here.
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
  // FSlotRefs counts the slots that hold an object. An object in two slots has count 2; emptying
  // one leaves 1, emptying the other gives 0 and moves it to FDetached, where the grid still owns
  // it. Putting it into a slot again takes it out of that set.
  if (auto* n = NewObject ? dynamic_cast<TCellProperties*>(NewObject) : nullptr)
    if (n->FSlotRefs++ == 0) FDetached.erase(n);
  if (auto* o = OldObject ? dynamic_cast<TCellProperties*>(OldObject) : nullptr)
    if (--o->FSlotRefs == 0) FDetached.insert(o);
  TStringGrid::ObjectSlotChanging(ACol, ARow, OldObject, NewObject);
}

void TBaseGrid::FreeSlot(int ACol, int ARow) {
  // The object must be fetched before the slot is emptied. It is deleted only if emptying this
  // slot made it detached, so an object shared with another cell survives. Objects of other
  // classes leave the slot and are not deleted.
  TCellProperties* p = Props(ACol, ARow);
  if (!FStore.GetObject(ACol, ARow)) return;
  SetObjects(ACol, ARow, nullptr);
  if (p && FDetached.erase(p)) delete p;
}

TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow) {
  // Made on the shared record of the cell's defaults, as the accessors' objects are; asked for
  // here, the object knows its cell.
  TCellProperties* p = StyledProps(ACol, ARow);
  p->SetOwnerCol(ACol);
  p->SetOwnerRow(ARow);
  return p;
}

const TCellLook* TBaseGrid::InternLook(const TCellLook& Look) {
  // Equal looks share one kept copy. The map holds pointers to the records, so the returned
  // address stays the same when further looks are added.
  std::unique_ptr<TCellLook>& kept = FInternedLooks[Look.Key()];
  if (!kept) {
    kept = std::make_unique<TCellLook>(Look);
    kept->Grid = this;
  }
  return kept.get();
}

void TBaseGrid::CellDefaults(int ACol, int ARow, TCellProperties& P, TCellLook* Look) {
  TFont font;
  TBrush brush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = FWordWrap;
  TCellGradientDirection gd = GradientVertical;
  // The method works in two modes. With a Look it fills that record and returns; without one it
  // finds or builds the shared record for these defaults, calling itself once with the new record.
  // Both modes first write the colour, alignment and wrapping that P keeps itself.
  GetDefaultProps(ACol, ARow, &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
  P.FBrushColor = brush.GetColor();
  P.SetAlignment(ha);
  P.FVAlignment = static_cast<std::uint8_t>(va) & 3;
  P.FWordWrap = ww;
  if (Look) {
    Look->FooterCalc = acNONE;
    Look->FontName = font.GetName();
    Look->FontSize = font.GetSize();
    Look->FontStyle = font.GetStyle();
    Look->FontColor = font.GetColor();
    Look->BrushColorTo = colorTo;
    Look->GradientDirection = gd;
    return;
  }
  // One shared record per distinct set of defaults.
  const auto key = std::make_tuple(font.GetName(), font.GetSize(), font.GetStyle().ToBits(),
                                   static_cast<int>(font.GetColor()), static_cast<int>(colorTo), static_cast<int>(gd));
  // The key must cover each value that can differ in the record, which is everything filled in
  // above except the constant FooterCalc. A field added to the record but not to the key would
  // give a cell the value of whichever cell came first.
  std::unique_ptr<TCellLook>& shared = FSharedLooks[key];
  if (!shared) {
    shared = std::make_unique<TCellLook>();
    shared->Grid = this;
    CellDefaults(ACol, ARow, P, shared.get());
  }
  // Cells with equal defaults all point to this one record, so writing into it in place would
  // restyle every one of them.
  P.FLook = shared.get();
  P.FSharedLook = true;
  P.FDefaultLook = true;
}

TCellProperties* TBaseGrid::StyledProps(int ACol, int ARow) {
  if (TCellProperties* p = Props(ACol, ARow)) return p;
  // On a blank record until the defaults name the shared one.
  static const TCellLook blank;
  auto* cp = new TCellProperties(&blank);
  {
    std::unique_ptr<TCellProperties> guard(cp);
    // Until the slot holds the object nobody else owns it, so the guard deletes it if storing it
    // throws. Afterwards the slot count decides its lifetime.
    SetObjects(ACol, ARow, cp);
    guard.release();
  }
  CellDefaults(ACol, ARow, *cp, nullptr);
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
  // The unnamed arguments keep whatever the caller put in them; only the three gradient colours
  // are reset.
  AColorTo = clNone;
  AMirrorColor = clNone;
  AMirrorColorTo = clNone;
}

void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* Value) {
  CheckCell(ACol, ARow);
  // Storing the object already there must end here: FreeSlot would delete it if this were its only
  // slot, and the next line would then store a dangling pointer. A newly stored object is counted,
  // so the grid deletes it when it is released.
  if (FStore.GetObject(ACol, ARow) == Value) return;
  FreeSlot(ACol, ARow);
  SetObjects(ACol, ARow, Value);
}

TObject* TBaseGrid::GetGridObject(int ACol, int ARow) const { return FStore.GetObject(ACol, ARow); }

// The object goes into the slot itself, in place of a property object. SetObjectEx, by contrast,
// attaches it to the cell's property object and keeps the slot as it is.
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
  // The blank is taken away again afterwards, so the text ends as empty as it began while both
  // writes go through SetCellEx.
  g->SetCellEx(ACol, ARow, " ");
  Attach();
  g->SetCellEx(ACol, ARow, AnsiString());
}
}  // namespace

void TBaseGrid::SetObjectEx(int ACol, int ARow, TObject* Obj) {
  CheckCell(ACol, ARow);
  // Emptiness is judged on the cell that holds the text, which for a block is its base, since that
  // is where WithBlankText writes its blank.
  TPoint b = TextCell(ACol, ARow);
  WithBlankText(this, ACol, ARow, TextAtReal(b.x, b.y).empty(), [&] {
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
  WithBlankText(this, ACol, ARow, TextAtReal(b.x, b.y).empty(),
                [&] { GetCellProperties(ACol, ARow)->SetGraphicObject(Obj); });
}

void TBaseGrid::ClearPropRect(int Col1, int Row1, int Col2, int Row2) {
  if (Col2 < Col1 || Row2 < Row1) return;
  for (int r = Row1; r <= Row2; ++r)
    for (int c = Col1; c <= Col2; ++c) FreeSlot(c, r);
}

void TBaseGrid::NilCol(int ACol) {
  for (int r = 0; r < RowCount(); ++r) {
    // The slot is emptied first, so the text write that follows no longer leads to a block's base
    // cell and clears the text of this cell. The removed property object is not deleted here; if
    // this was its last slot, it waits in FDetached.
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
  // The order is the reverse of NilCol and NilRow: the text is cleared while the property object
  // is still in place, so for a cell of a block it is the base cell's text that goes.
  SetCellEx(ACol, ARow, AnsiString());
  SetObjects(ACol, ARow, nullptr);
}

void TBaseGrid::CopyCols(int ToCol, int FromCol) { SetCols(ToCol, GetCols(FromCol)); }

void TBaseGrid::CopyRows(int ToRow, int FromRow) {
  for (int c = 0; c < ColCount(); ++c) {
    SetCellEx(c, ToRow, GetCellEx(c, FromRow));
    // The object is shared, not cloned. Both rows then hold the same one with a count of at least
    // 2, and a change made through one row shows in the other.
    SetObjects(c, ToRow, GetGridObject(c, FromRow));
  }
}

// ---- merged cells ------------------------------------------------------------------------------------

TCellProperties* TBaseGrid::PropsReal(int ACol, int ARealRow) const {
  const int r = ShownRowOf(ARealRow);
  if (r >= 0) return Props(ACol, r);
  const TGridStore::TRowData* d = HiddenRowData(ARealRow);
  TObject* o = d ? d->GetObject(ACol) : nullptr;
  return o ? dynamic_cast<TCellProperties*>(o) : nullptr;
}

TCellProperties* TBaseGrid::HiddenProps(int ACol, int ARealRow) {
  if (TCellProperties* p = PropsReal(ACol, ARealRow)) return p;
  TGridStore::TRowData* d = HiddenRowData(ARealRow);
  if (!d) return nullptr;
  auto* cp = new TCellProperties(this, ACol, ARealRow);
  // Writing straight into a hidden row's data goes past SetObjects, so the slot count has to be
  // updated by hand. Without this call the object would have count 0 while a slot holds it.
  ObjectSlotChanging(ACol, ARealRow, d->GetObject(ACol), cp);
  d->PutObject(ACol, cp);
  return cp;
}

bool TBaseGrid::BlockOf(int ACol, int ARealRow, TBlock& B) const {
  const TCellProperties* p = PropsReal(ACol, ARealRow);
  // A base cell stores how far the block reaches beyond it, a covered cell its offset from the
  // base, and -1 means no block. For 3 columns by 2 rows merged at (2, 4) the base holds (2, 1),
  // and so does the far corner (4, 5), which leads back through 4 - 2 and 5 - 1.
  if (!p || p->GetCellSpanX() < 0 || p->GetCellSpanY() < 0) return false;
  if (p->GetIsBaseCell()) {
    B = TBlock{ACol, ARealRow, p->GetCellSpanX(), p->GetCellSpanY()};
    return true;
  }
  const int bc = ACol - p->GetCellSpanX(), br = ARealRow - p->GetCellSpanY();
  const TCellProperties* base = bc >= 0 && br >= 0 ? PropsReal(bc, br) : nullptr;
  // Offsets that lead to no base covering the cell belong to no block.
  if (!base || !base->GetIsBaseCell() || base->GetCellSpanX() < p->GetCellSpanX() ||
      base->GetCellSpanY() < p->GetCellSpanY())
    return false;
  B = TBlock{bc, br, base->GetCellSpanX(), base->GetCellSpanY()};
  return true;
}

bool TBaseGrid::ShownBlock(int ADisplCol, int ARow, TGridRect& R) const {
  // Takes a shown column and row and returns the part of the block on screen. With a block over
  // real columns 2 to 4 and column 2 hidden, columns 3 and 4 appear as shown columns 2 and 3, so R
  // runs from 2 to 3. It returns false if no column or no row of the block is shown.
  const int c = RealColOf(ADisplCol);
  TBlock b;
  if (!Props(c, ARow) || !BlockOf(c, RealRowOf(ARow), b)) return false;
  int first = -1, last = -1;
  for (int i = b.Col; i <= b.Col + b.SpanX && first < 0; ++i) first = ShownColOf(i);
  for (int i = b.Col + b.SpanX; i >= b.Col && last < 0; --i) last = ShownColOf(i);
  int top = -1, bottom = -1;
  for (int i = b.Row; i <= b.Row + b.SpanY && top < 0; ++i) top = ShownRowOf(i);
  for (int i = b.Row + b.SpanY; i >= b.Row && bottom < 0; --i) bottom = ShownRowOf(i);
  if (first < 0 || top < 0) return false;
  R = TGridRect(first, top, last, bottom);
  return true;
}

void TBaseGrid::MergeCells(int ACol, int ARow, int NCols, int NRows) {
  // The texts of covered cells are not touched by merging. They stay in the store under the block
  // and can be read again once it is split.
  if (NCols < 1 || NRows < 1) return;
  CheckCell(ACol, ARow);
  // The limits are compared by subtraction, because ACol + NCols could overflow for a huge count.
  if (NCols > MaxGridCols - ACol || NRows > MaxGridRows - ARow) CheckCell(MaxGridCols, MaxGridRows);
  // The rows are counted among the shown ones; hidden rows between them are part of the block.
  const int lastCol = ACol + NCols - 1;
  // If real row 6 is hidden, merging 2 rows from shown row 5 covers real rows 5 to 7: the base
  // gets a row span of 2, not 1, and row 6 needs its own offset too.
  const int firstRow = RealRowOf(ARow), lastRow = RealRowOf(ARow + NRows - 1);
  // Blocks the new one overlaps are split first, so that no cell keeps a span into a broken block.
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = ACol; c <= lastCol; ++c) {
      TBlock b;
      if (BlockOf(c, r, b)) SplitBlock(b);
    }
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = ACol; c <= lastCol; ++c) {
      const int shown = ShownRowOf(r);
      // GetCellProperties takes a shown row, which a hidden row does not have, so HiddenProps
      // makes the object straight in that row's data.
      TCellProperties* p = shown >= 0 ? GetCellProperties(c, shown) : HiddenProps(c, r);
      if (!p) continue;
      const bool base = c == ACol && r == firstRow;
      p->SetIsBaseCell(base);
      p->SetCellSpanX(base ? NCols - 1 : c - ACol);
      p->SetCellSpanY(base ? lastRow - firstRow : r - firstRow);
    }
  for (int r = ARow; r < ARow + NRows; ++r)
    for (int c = ACol; c <= lastCol; ++c)
      if (ShownColOf(c) >= 0) RepaintCell(ShownColOf(c), r);
}

void TBaseGrid::SplitBlock(const TBlock& B) {
  for (int r = B.Row; r <= B.Row + B.SpanY; ++r)
    for (int c = B.Col; c <= B.Col + B.SpanX; ++c)
      if (TCellProperties* p = PropsReal(c, r)) {
        // Spans of -1 make BlockOf reject the cell, so each one stands alone again and shows its
        // own text. The property objects stay, and with them the cells' styling.
        p->SetIsBaseCell(true);
        p->SetCellSpanX(-1);
        p->SetCellSpanY(-1);
        const int dc = ShownColOf(c), dr = ShownRowOf(r);
        if (dc >= 0 && dr >= 0) RepaintCell(dc, dr);
      }
}

void TBaseGrid::SplitCells(int ACol, int ARow) {
  TBlock b;
  if (BlockOf(ACol, RealRowOf(ARow), b)) SplitBlock(b);
  else GetCellProperties(ACol, ARow);  // a cell of no block gets its property object, nothing more
}

void TBaseGrid::SplitBlocksAcrossRow(int ARealRow) {
  if (ARealRow <= 0) return;
  const int r = ARealRow - 1;
  const int columns = RealColCount();
  for (int c = 0; c < columns; ++c) {
    TBlock b;
    // Only a block with cells on both sides of the border above ARealRow is split. For row 5, a
    // block over rows 3 to 5 reaches 3 + 2 = 5 and is split, while one over rows 3 and 4 ends at 4
    // and stays.
    if (PropsReal(c, r) && BlockOf(c, r, b) && b.Row + b.SpanY >= ARealRow) SplitBlock(b);
  }
}

// Rows are passed whole where they hold no object: a grid of thousands of empty rows and columns
// cut to a few costs a look a row, not one a cell.
bool TBaseGrid::MayHoldBlock(int ARealRow, int From, int To) const {
  const int shown = ShownRowOf(ARealRow);
  // A hidden row is reported as possibly holding a block without being looked at. The answer may
  // only err on that side, since a false one makes the callers skip the row.
  return shown < 0 || FStore.HasObjectIn(shown, std::max(From, 0), To);
}

void TBaseGrid::SplitBlocksInRows(const std::vector<int>& RealRows) {
  const int columns = RealColCount();
  for (int r : RealRows) {
    if (!MayHoldBlock(r, 0, columns - 1)) continue;
    for (int c = 0; c < columns; ++c) {
      TBlock b;
      if (PropsReal(c, r) && BlockOf(c, r, b)) SplitBlock(b);
    }
  }
}

void TBaseGrid::SplitBlocksInCols(int First, int Last) {
  const int rows = RealRowCount();
  for (int r = 0; r < rows; ++r) {
    if (!MayHoldBlock(r, First, Last)) continue;
    for (int c = std::max(First, 0); c <= Last; ++c) {
      TBlock b;
      if (PropsReal(c, r) && BlockOf(c, r, b)) SplitBlock(b);
    }
  }
}

void TBaseGrid::SplitBlocksParted(bool ByRow, int First, int Last, const std::function<int(int)>& NewIndex) {
  const int across = ByRow ? RealColCount() : RealRowCount();
  for (int i = std::max(First, 0); i <= Last; ++i)
    for (int j = 0; j < across; ++j) {
      const int c = ByRow ? j : i, r = ByRow ? i : j;
      TBlock b;
      if (!PropsReal(c, r) || !BlockOf(c, r, b)) continue;
      const int from = ByRow ? b.Row : b.Col, span = ByRow ? b.SpanY : b.SpanX;
      const int step = NewIndex(from) - from;
      bool parted = false;
      for (int k = 1; k <= span && !parted; ++k) parted = NewIndex(from + k) - (from + k) != step;
      if (parted) SplitBlock(b);
    }
}

void TBaseGrid::SplitBlocksAcrossCol(int ACol) {
  if (ACol <= 0) return;
  const int rows = RealRowCount();
  for (int r = 0; r < rows; ++r) {
    TBlock b;
    // The same border test as in SplitBlocksAcrossRow, for the border left of ACol; a block that
    // ends in column ACol - 1 stays whole.
    if (PropsReal(ACol - 1, r) && BlockOf(ACol - 1, r, b) && b.Col + b.SpanX >= ACol) SplitBlock(b);
  }
}

void TBaseGrid::SplitEveryBlock() {
  const int rows = RealRowCount();
  const int columns = RealColCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      TBlock b;
      if (PropsReal(c, r) && BlockOf(c, r, b)) SplitBlock(b);
    }
}

TPoint TBaseGrid::BaseCell(int ACol, int ARow) const {
  // The first shown cell of the block stands for it.
  const int dc = ShownColOf(ACol);
  TGridRect R;
  if (dc < 0 || !ShownBlock(dc, ARow, R)) return TPoint(ACol, ARow);
  // The column is turned back into a real one and the row stays a shown one, matching the
  // arguments. A cell whose own column is hidden returns itself.
  return TPoint(RealColOf(R.Left), R.Top);
}

bool TBaseGrid::IsBaseCell(int ACol, int ARow) const {
  if (!Props(ACol, ARow)) return true;
  // This does not read the stored base flag. When the first row of a block is hidden, the first
  // cell still shown counts as the base.
  return BaseCell(ACol, ARow) == TPoint(ACol, ARow);
}

bool TBaseGrid::IsBaseCellEx(int ACol, int ARow, int& BaseCol, int& BaseRow) const {
  TPoint b = BaseCell(ACol, ARow);
  BaseCol = b.x;
  BaseRow = b.y;
  return b == TPoint(ACol, ARow);
}

bool TBaseGrid::IsMergedCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  // In a block of more than one cell the base has a positive span and each covered cell a positive
  // offset, so one test serves both. Split cells hold -1 and a block of one cell holds 0, and
  // neither counts as merged.
  return p && (p->GetCellSpanX() > 0 || p->GetCellSpanY() > 0);
}

bool TBaseGrid::IsMergedNonBaseCell(int ACol, int ARow) const {
  return IsMergedCell(ACol, ARow) && !IsBaseCell(ACol, ARow);
}

bool TBaseGrid::IsXMergedCell(int ACol, int ARow) const {
  TBlock b;
  return Props(ACol, ARow) && BlockOf(ACol, RealRowOf(ARow), b) && b.SpanX > 0;
}

bool TBaseGrid::IsYMergedCell(int ACol, int ARow) const {
  TBlock b;
  return Props(ACol, ARow) && BlockOf(ACol, RealRowOf(ARow), b) && b.SpanY > 0;
}

TPoint TBaseGrid::CellSpan(int ACol, int ARow) const {
  // Shown cells: a block over hidden rows or columns spans only the ones on screen.
  const int dc = ShownColOf(ACol);
  TGridRect R;
  if (dc >= 0 && ShownBlock(dc, ARow, R)) return TPoint(R.Right - R.Left, R.Bottom - R.Top);
  // Reached when the cell's column is hidden or no part of a block is on screen; the span then
  // counts hidden rows and columns too.
  TBlock b;
  if (Props(ACol, ARow) && BlockOf(ACol, RealRowOf(ARow), b)) return TPoint(b.SpanX, b.SpanY);
  return TPoint(0, 0);
}

TPoint TBaseGrid::CellExt(int ACol, int ARow) const {
  const int dc = ShownColOf(ACol);
  TGridRect R;
  if (dc < 0 || !ShownBlock(dc, ARow, R)) return TPoint(0, 0);
  // Measured from the cell itself, not from the base: in a block over shown columns 2 to 4, column
  // 3 gives 1 and column 4 gives 0.
  return TPoint(R.Right - dc, R.Bottom - ARow);
}

TGridRect TBaseGrid::FullCell(int ACol, int ARow) const {
  const TPoint b = BaseCell(ACol, ARow);
  const TPoint span = CellSpan(ACol, ARow);
  // The span counts shown columns, so it is added to a shown index and the sum turned back. With
  // real columns 2 to 4 merged and 3 hidden, shown 2 plus span 1 is shown 3, which is real column
  // 4.
  return TGridRect(b.x, b.y, RealColOf(ShownColOf(b.x) + span.x), b.y + span.y);
}

int TBaseGrid::MinRowSpan(int ARow) const {
  // Spans count the rows beyond the first, so a cell merged over 3 rows gives 2. A row without
  // vertical merges returns RowCount().
  int best = RowCount();
  for (int c = 0; c < ColCount(); ++c) {
    int y = CellSpan(RealColOf(c), ARow).y;
    if (y > 0 && y < best) best = y;
  }
  return best;
}

int TBaseGrid::MaxRowSpan(int ARow) const {
  int best = 0;
  for (int c = 0; c < ColCount(); ++c) best = std::max(best, CellSpan(RealColOf(c), ARow).y);
  return best;
}

bool TBaseGrid::RowSpanIdentical(int ARow1, int ARow2) const {
  bool merged = false;
  for (int d = 0; d < ColCount(); ++d) {
    const int c = RealColOf(d);
    // Only columns where both rows are vertically merged are compared, and there both must lead to
    // the same base row. The result is false when no such column exists.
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
      // Stricter than RowSpanIdentical: a row where one column is merged across and the other is
      // not also makes the answer false.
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
  // With no individual sizes the sum is a single multiplication, whatever the number of rows. It
  // is kept in 64 bits because 3,000,000 rows of 1,000 pixels already exceed an int.
  if (sizes.empty()) return static_cast<long long>(To - From) * def;
  long long sum = 0;
  for (int i = From; i < To; ++i) sum += AxisExtent(Horz, i);
  return sum;
}

namespace {
// A quarter of the int range, about 536 million either way, leaves room to add a cell's size to
// the result without overflow.
int ClampCoord(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN / 4, INT_MAX / 4)); }
}  // namespace

TRect TBaseGrid::GetCellRect(int ACol, int ARow) const {
  long long x = AxisSum(true, 0, ACol), y = AxisSum(false, 0, ARow);
  if (ACol >= FixedCols() || ARow >= FixedRows()) {
    TRect origin = TStringGrid::CellRect(LeftCol(), TopRow());
    // Scrolling cells are shifted by how far the view has moved. With columns of 64, one of them
    // fixed, and LeftCol 5, column 7 lies at 448 + 64 - 320 = 192, and column 3, scrolled out, at
    // -64. Positions outside the view are kept so that a block partly scrolled away has its full
    // extent.
    if (ACol >= FixedCols()) x += origin.left - AxisSum(true, 0, LeftCol());
    if (ARow >= FixedRows()) y += origin.top - AxisSum(false, 0, TopRow());
  }
  int l = ClampCoord(x), t = ClampCoord(y);
  return TRect(l, t, l + ColWidths(ACol), t + RowHeights(ARow));
}

TRect TBaseGrid::CellRect(int ACol, int ARow) const {
  TGridRect block;
  if (ShownBlock(ACol, ARow, block)) {
    // The smallest and largest edges are taken because a block can begin in the fixed cells and
    // end in scrolled ones, where its last cell may lie left of or above its first.
    TRect first = GetCellRect(block.Left, block.Top), last = GetCellRect(block.Right, block.Bottom);
    return TRect(std::min(first.left, last.left), std::min(first.top, last.top), std::max(first.right, last.right),
                 std::max(first.bottom, last.bottom));
  }
  // A cell with a control gets its computed rectangle even when scrolled out of view, where the
  // inherited one may be empty.
  if (TCellProperties* p = Props(RealColOf(ACol), ARow); p && p->GetControl()) return GetCellRect(ACol, ARow);
  TRect r = TStringGrid::CellRect(ACol, ARow);
  // A cell out of view has no rectangle (not one at the origin).
  if (r.right <= r.left && r.bottom <= r.top) return r;
  return TRect(r.left, r.top, r.left + ColWidths(ACol), r.top + RowHeights(ARow));
}

TPoint TBaseGrid::CellSize(int ACol, int ARow) const {
  TGridRect block;
  TRect r = ShownBlock(ACol, ARow, block) ? CellRect(ACol, ARow) : GetCellRect(ACol, ARow);
  return TPoint(r.Width(), r.Height());
}

int TBaseGrid::FixedColsWidth() const { return ClampCoord(AxisSum(true, 0, FixedCols())); }

int TBaseGrid::FixedRowsHeight() const { return ClampCoord(AxisSum(false, 0, FixedRows())); }

void TBaseGrid::RepaintCell(int ACol, int ARow) {
  if (!HandleAllocated()) return;
  // For a cell of a block this is the rectangle of the whole block, so repainting any one of its
  // cells redraws it all.
  RECT r = CellRect(ACol, ARow);
  ::InvalidateRect(FHandle, &r, TRUE);
}

void TBaseGrid::RepaintFixedMergedCols() {
  if (FixedRows() <= 0) return;
  // One column beyond the visible count is included, cut off at the last column. The merge test
  // below wants real columns and the repaint shown ones.
  const int last = std::min(LeftCol() + VisibleColCount(), ColCount() - 1);
  for (int c = LeftCol(); c <= last; ++c)
    for (int r = 0; r < FixedRows(); ++r)
      if (IsMergedCell(RealColOf(c), r)) RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedMergedRows() {
  if (FixedCols() <= 0) return;
  const int last = std::min(TopRow() + VisibleRowCount(), RowCount() - 1);
  for (int r = TopRow(); r <= last; ++r)
    for (int c = 0; c < FixedCols(); ++c)
      if (IsMergedCell(RealColOf(c), r)) RepaintCell(c, r);
}

void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  // A merged heading's rectangle depends on where its scrolled cells now lie, so it has to be
  // drawn anew after each scroll.
  RepaintFixedMergedRows();
  RepaintFixedMergedCols();
}

// ---- focus, keys and wheel ---------------------------------------------------------------------------

bool TBaseGrid::SelectCell(int ACol, int ARow) {
  // Done before the inherited call, while Col() and Row() still name the cell being left.
  RepaintCell(Col(), Row());
  bool ok = TStringGrid::SelectCell(ACol, ARow);
  RepaintCell(ACol, ARow);
  return ok;
}

void TBaseGrid::SelectBaseCell() {
  TGridRect block;
  if (!ShownBlock(Col(), Row(), block)) return;
  // The block is looked up once, before the focus moves, so the row set next still belongs to the
  // block the focus was in.
  SetCol(block.Left);
  SetRow(block.Top);
}

bool TBaseGrid::IsSelected(int ACol, int ARow) const {
  if (Selection().Contains(ACol, ARow)) return true;
  TGridRect block;
  if (!ShownBlock(ACol, ARow, block) || (block.Left == block.Right && block.Top == block.Bottom)) return false;
  // A block of several cells counts as selected as a whole when the focus is on any of its cells,
  // even one that is not its first.
  return block.Contains(Col(), Row());
}

void TBaseGrid::KeyDown(Word& Key, TShiftState Shift) {
  // F2 inside a block (a range selection may leave the focus there) edits the block: the focus
  // goes to its first shown cell before the editor opens, not after (which would close it).
  if (Key == VK_F2) SelectBaseCell();
  // An arrow leaves a block as a whole: from its first or last shown cell on the way out.
  TGridRect block;
  // The focus is first put on the block's edge and the inherited handling then takes the step. In
  // a block over columns 2 to 4, Right from column 2 sets column 4 and moves on to 5; Left from
  // column 3 sets 2 and moves on to 1.
  if (ShownBlock(Col(), Row(), block)) {
    switch (Key) {
      case VK_LEFT:
        if (Col() > block.Left && Col() > FixedCols() && block.Left > 0) SetCol(block.Left);
        break;
      case VK_UP:
        if (Row() > block.Top && Row() > FixedRows() && block.Top > 0) SetRow(block.Top);
        break;
      case VK_RIGHT:
        if (block.Right >= Col() && Col() < ColCount() - 1 && block.Left < ColCount() - 1 && block.Right < ColCount())
          SetCol(block.Right);
        break;
      case VK_DOWN:
        if (block.Bottom >= Row() && Row() < RowCount() - 1 && block.Top < RowCount() - 1)
          SetRow(std::min(block.Bottom, RowCount() - 1));
        break;
      default:
        break;
    }
  }
  const bool pageDownToFooter = Key == VK_NEXT && FLastRowIsFooter && RowCount() > 1;
  // With one fixed row the left side is the last visible row: TopRow 11 and 10 visible rows give
  // 20, the footer of a 21-row grid. The focus then goes to row 19, the last data row, before the
  // page key is handled.
  if (pageDownToFooter && VisibleRowCount() + TopRow() - FixedRows() == RowCount() - 1) SetRow(RowCount() - 2);
  TStringGrid::KeyDown(Key, Shift);
  // The page may reach past the last data row: the reserved footer row never becomes current.
  if (pageDownToFooter && Row() == RowCount() - 1) SetRow(RowCount() - 2);
  // The key may have landed on a covered cell of another block; the focus moves on to that block's
  // first shown cell.
  SelectBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool result = TStringGrid::DoMouseWheelDown(Shift, MousePos);
  // With a reserved footer the view follows a focus that has left it: TopRow 5, 10 visible rows
  // and Row 16 give 10 < 11, so the top moves to 6. The step is one row per wheel call.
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
  // The value is only remembered; the inherited default drawing stays off whatever is asked for.
  FDefaultDrawingValue = Value;
  TStringGrid::SetDefaultDrawing(false);
}

void TBaseGrid::SetGridLineWidth(int Value) {
  FGridLineWidthValue = Value;
  // The inherited width stays 0, so the cell positions summed in GetCellRect need no allowance for
  // lines between cells.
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

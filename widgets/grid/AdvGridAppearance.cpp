// The string grid's per-cell appearance accessors, row colours, controls in cells, the column-merge
// list and small settings: hint window class, version, print column tables, sizing permission and
// zoom.
#include <algorithm>

#include "platform/forms/Hints.h"
#include "widgets/drawing/VersionText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/HTMLHintWindow.h"

namespace {
// Repaints the display cell of a real column unless an update runs.
void RepaintAppearance(TAdvStringGrid* g, int ACol, int ARow, int UpdateCount) {
  // The property accessors take real columns while RepaintCell wants the displayed one, hence
  // RemapColInv. The row is passed on as it came. The caller hands in its update counter because
  // this free function is not a member of the grid.
  if (UpdateCount == 0) g->RepaintCell(g->RemapColInv(ACol), ARow);
}
}  // namespace

// ---- per-cell appearance ---------------------------------------------------------------------------------

TColor TAdvStringGrid::GetColors(int ACol, int ARow) const {
  // Props may return null for a cell without a property object. The getters built on it then
  // answer with a neutral value, so asking for a colour does not force an object into being.
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetBrushColor() : clNone;
}

void TAdvStringGrid::SetColors(int ACol, int ARow, TColor Value) {
  // StyledProps is used without a null test, unlike Props in the getters, because a write needs an
  // object to hold the value.
  StyledProps(ACol, ARow)->SetBrushColor(Value);
  RepaintAppearance(this, ACol, ARow, FUpdateCount);
}

TColor TAdvStringGrid::GetColorsTo(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetBrushColorTo() : clNone;
}

void TAdvStringGrid::SetColorsTo(int ACol, int ARow, TColor Value) {
  StyledProps(ACol, ARow)->SetBrushColorTo(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

TCellGradientDirection TAdvStringGrid::GetGradientDir(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetGradientDirection() : GradientVertical;
}

void TAdvStringGrid::SetGradientDir(int ACol, int ARow, TCellGradientDirection Value) {
  StyledProps(ACol, ARow)->SetGradientDirection(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

TColor TAdvStringGrid::GetFontColors(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetFontColor() : clNone;
}

void TAdvStringGrid::SetFontColors(int ACol, int ARow, TColor Value) {
  StyledProps(ACol, ARow)->SetFontColor(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

TFontStyles TAdvStringGrid::GetFontStyles(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetFontStyle() : TFontStyles{};
}

void TAdvStringGrid::SetFontStyles(int ACol, int ARow, TFontStyles Value) {
  StyledProps(ACol, ARow)->SetFontStyle(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

AnsiString TAdvStringGrid::GetFontNames(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetFontName() : AnsiString();
}

void TAdvStringGrid::SetFontNames(int ACol, int ARow, const AnsiString& Value) {
  StyledProps(ACol, ARow)->SetFontName(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

int TAdvStringGrid::GetFontSizes(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  // A size of 0 is what a cell without a property object reports, so callers must not take it for
  // a usable font size.
  return p ? p->GetFontSize() : 0;
}

void TAdvStringGrid::SetFontSizes(int ACol, int ARow, int Value) {
  StyledProps(ACol, ARow)->SetFontSize(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

TAlignment TAdvStringGrid::GetAlignments(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetAlignment() : taLeftJustify;
}

void TAdvStringGrid::SetAlignments(int ACol, int ARow, TAlignment Value) {
  StyledProps(ACol, ARow)->SetAlignment(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

// Reads through StyledProps, not Props, so there is no fallback value here and the method cannot
// be const like the getters above. GetWordWraps works the same way.
bool TAdvStringGrid::GetReadOnly(int ACol, int ARow) { return StyledProps(ACol, ARow)->GetReadOnly(); }

void TAdvStringGrid::SetReadOnly(int ACol, int ARow, bool Value) { StyledProps(ACol, ARow)->SetReadOnly(Value); }

bool TAdvStringGrid::GetWordWraps(int ACol, int ARow) { return StyledProps(ACol, ARow)->GetWordWrap(); }

void TAdvStringGrid::SetWordWraps(int ACol, int ARow, bool Value) {
  StyledProps(ACol, ARow)->SetWordWrap(Value);
  RepaintCell(RemapColInv(ACol), ARow);
}

// ---- row colours -----------------------------------------------------------------------------------------

void TAdvStringGrid::ResetAppearance(int ACol, int ARow, TCellProperties* P) {
  // The looks a new property object of this cell would take; merges, read-only flag, editor, node
  // level and objects stay.
  TFont font;
  TBrush brush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  // Alignment and wrapping go into GetDefaultProps with the cell's present values. What comes back
  // in them is not written to P, and neither are the two mirror colours, so a reset leaves those
  // settings as they were.
  TAlignment ha = P->GetAlignment();
  TVAlignment va = P->GetVAlignment();
  bool ww = P->GetWordWrap();
  TCellGradientDirection gd = GradientVertical;
  // The cell's old looks must not come back as its defaults.
  const bool resolving = FResolvingDefaults;
  // The former value is saved and put back, rather than simply set to false, so that a reset
  // running inside another resolution does not end the outer one's guard early.
  FResolvingDefaults = true;
  try {
    GetDefaultProps(ACol, ARow, &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
  } catch (...) {
    // The flag has to be restored on this path too, or later lookups would still run as if
    // defaults were being resolved. P has not been written yet, so a throw leaves its looks
    // unchanged.
    FResolvingDefaults = resolving;
    throw;
  }
  FResolvingDefaults = resolving;
  P->SetBrushColor(brush.GetColor());
  P->SetBrushColorTo(colorTo);
  P->SetGradientDirection(gd);
  P->SetFontColor(font.GetColor());
  P->SetFontStyle(font.GetStyle());
  P->SetFontSize(font.GetSize());
  P->SetFontName(font.GetName());
}

namespace {
// A row colour setter's walk: Set on every cell past the fixed columns, hidden ones too; clNone
// resets the looks of the cells that have a property object and makes none.
template <class Reset>
void SetRowLook(TAdvStringGrid* g, int ARow, TColor Value, void (TCellProperties::*Set)(TColor), Reset&& ResetCell) {
  // Runs over TotalColCount in real column numbers, which is how hidden columns are reached. With
  // 1 fixed column and 5 in total, cells 1 to 4 are set and cell 0 keeps its look.
  for (int c = g->FixedCols(); c < g->TotalColCount(); ++c) {
    if (Value != clNone) (g->StyledProps(c, ARow)->*Set)(Value);
    else if (g->HasCellProperties(c, ARow)) ResetCell(c, g->StyledProps(c, ARow));
  }
  // One repaint of the whole row after the loop replaces a repaint for each cell.
  g->RepaintRow(ARow);
}
}  // namespace

void TAdvStringGrid::SetRowColor(int ARow, TColor Value) {
  SetRowLook(this, ARow, Value, &TCellProperties::SetBrushColor,
             [&](int c, TCellProperties* p) { ResetAppearance(c, ARow, p); });
}

void TAdvStringGrid::SetRowColorTo(int ARow, TColor Value) {
  SetRowLook(this, ARow, Value, &TCellProperties::SetBrushColorTo,
             [&](int c, TCellProperties* p) { ResetAppearance(c, ARow, p); });
}

// Passing clNone resets more than the font colour: ResetAppearance also rewrites the brush
// colours, gradient direction and font of each cell that has properties. The other two row setters
// share this effect.
void TAdvStringGrid::SetRowFontColor(int ARow, TColor Value) {
  SetRowLook(this, ARow, Value, &TCellProperties::SetFontColor,
             [&](int c, TCellProperties* p) { ResetAppearance(c, ARow, p); });
}

// ---- controls in cells -----------------------------------------------------------------------------------

TControl* TAdvStringGrid::GetCellControls(int ACol, int ARow) const {
  const TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetControl() : nullptr;
}

void TAdvStringGrid::SetCellControls(int ACol, int ARow, TControl* Control) {
  // The list keeps the cell by real row, so the control follows its row past hidden ones.
  const int real = RemapRowInv(ARow);
  // The property object is looked up with ARow as given, while the control list uses the real row.
  // Mixing up the two would attach the control to another row's cell once rows are hidden.
  TCellProperties* p = GetCellProperties(ACol, ARow);
  const bool had = p->GetControl() != nullptr;
  // Any entry for this cell is dropped first, so a replacement cannot leave two list entries for
  // one cell.
  if (const int i = FCellControls->ControlIndex(ACol, real); i >= 0) FCellControls->RemoveControl(i);
  if (!Control) {
    // The counter follows cells that hold a control, not calls: clearing an empty cell or swapping
    // one control for another leaves it alone. It is also kept from falling below zero.
    if (had) FCellControlCount = std::max(0, FCellControlCount - 1);
    p->SetControl(nullptr);
    return;
  }
  if (!had) ++FCellControlCount;
  FCellControls->AddControl(ACol, real, Control);
  p->SetControl(Control);
  Control->SetParent(this);
  const TRect r = CellRect(ACol, ARow);
  // One pixel is left free at the right and bottom of the cell, so a cell of 64 by 22 gives a
  // control of 63 by 21.
  Control->SetBounds(r.left, r.top, r.Width() - 1, r.Height() - 1);
}

// ---- merged columns --------------------------------------------------------------------------------------

void TAdvStringGrid::SetMergedColumns(TIntList* Value) {
  // A null list is ignored and leaves the present merges in place; to remove them, pass an empty
  // list. The numbers are copied, so the grid does not hold on to Value.
  if (!Value) return;
  FMergedColumns->Clear();
  for (int i = 0; i < Value->Count(); ++i) FMergedColumns->Add(Value->GetInteger(i));
  MergedColumnsChanged(FMergedColumns.get());
}

void TAdvStringGrid::MergedColumnsChanged(TObject*) {
  // Old merges must be split before the list is applied, otherwise columns no longer in it would
  // stay merged.
  UndoColumnMerge();
  ApplyColumnMerge();
}

void TAdvStringGrid::UndoColumnMerge() {
  for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

void TAdvStringGrid::ApplyColumnMerge() {
  for (int i = 0; i < FMergedColumns->Count(); ++i) {
    const int c = FMergedColumns->GetInteger(i);
    // Column numbers outside the grid are skipped, so the list may name columns that do not exist.
    // The second argument is true just for the entry at the head of the list.
    if (c >= 0 && c < TotalColCount()) MergeColumnCells(c, i == 0);
  }
}

// ---- small settings --------------------------------------------------------------------------------------

void TAdvStringGrid::SetUseHTMLHints(bool Value) {
  FUseHTMLHints = Value;
  // Assigned even when the setting does not change, so setting the same value again re-establishes
  // the hint class.
  HintWindowClass = Value ? THTMLHintWindow::StaticClass() : THintWindow::StaticClass();
}

AnsiString TAdvStringGrid::GetVersion() const { return VersionText(GetVersionNr()); }

namespace {
void CheckPrintColumn(int Index, int Columns) {
  // The upper limit is at least 513 and grows with wide grids: 20 columns allow indexes 0 to 512,
  // 600 columns allow 0 to 601.
  if (Index < 0 || Index >= std::max(513, Columns + 2)) throw EAdvGridError("Columns is not in valid range");
}
}  // namespace

int TAdvStringGrid::GetPrintColWidth(int Index) const {
  CheckPrintColumn(Index, ColCount());
  // The cast is sound only after the check, since a negative index would turn into a huge unsigned
  // one. A valid index beyond the table's present length reads as 0, without growing the table.
  const auto i = static_cast<std::size_t>(Index);
  return i < FPrintColWidths.size() ? FPrintColWidths[i] : 0;
}

int TAdvStringGrid::GetPrintColOffset(int Index) const {
  CheckPrintColumn(Index, ColCount());
  const auto i = static_cast<std::size_t>(Index);
  return i < FPrintColOffsets.size() ? FPrintColOffsets[i] : 0;
}

void TAdvStringGrid::SetPrintColWidth(int Index, int Value) {
  CheckPrintColumn(Index, ColCount());
  // The tables must be sized before the write, because the indexing below has no bounds check of
  // its own.
  SizePrintTables();
  FPrintColWidths[static_cast<std::size_t>(Index)] = Value;
}

void TAdvStringGrid::SetPrintColOffset(int Index, int Value) {
  CheckPrintColumn(Index, ColCount());
  SizePrintTables();
  FPrintColOffsets[static_cast<std::size_t>(Index)] = Value;
}

void TAdvStringGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                                     TGridDrawInfo& FixedInfo) {
  // The base class decides first whether a sizing starts; the handlers below can only withdraw
  // that, never grant it.
  TBaseGrid::CalcSizingState(X, Y, State, Index, SizingPos, SizingOfs, FixedInfo);
  int c = -1, r = -1;
  // Probing 6 pixels to the left finds the column whose right border is being dragged, even when
  // the pointer is slightly past it. With a border at 100 and the pointer at 103, the probe at 97
  // still hits the left column.
  MouseToCell(X - 6, Y, c, r);
  if (r < FixedRows() && c >= 0) {
    bool allow = true;
    // Without a handler, allow stays true and the base result stands.
    if (OnColumnSize) OnColumnSize(this, c, allow);
    if (!allow) {
      State = gsNormal;
      FFixedColSizeArmed = false;
    }
  }
  // The same probe upwards finds the row above the border. It reuses c and r, so the column test
  // must be finished by now.
  MouseToCell(X, Y - 6, c, r);
  if (c < FixedCols()) {
    bool allow = true;
    if (OnRowSize) OnRowSize(this, r, allow);
    if (!allow) State = gsNormal;
  }
}

void TAdvStringGrid::Zoom(int Delta) {
  const int level = FZoomLevel + Delta;
  // A step that would leave the range -10 to 10 is dropped whole, not clamped: at level 9 a Delta
  // of 2 changes nothing.
  if (level > 10 || level < -10) return;
  FZooming = true;
  FZoomLevel = level;
  // Delta is added as pixels, not as a factor, so a width of 64 becomes 66 with Delta 2. Columns
  // of width 0 stay at 0, and a column that would shrink to 0 or less keeps its width; rows follow
  // the same rule.
  for (int c = 0; c < ColCount(); ++c)
    if (ColWidths(c) > 0 && ColWidths(c) + Delta > 0) SetColWidths(c, ColWidths(c) + Delta);
  for (int r = 0; r < RowCount(); ++r)
    if (RowHeights(r) > 0 && RowHeights(r) + Delta > 0) SetRowHeights(r, RowHeights(r) + Delta);
  FZooming = false;
  // The scroll bars are brought up to date last, when all the new widths and heights are in place.
  if (FScrollProportional) UpdateScrollBars(false);
  UpdateHScroller();
  UpdateVScroller();
}

/*
 * Holds the grid's look and sorting settings in small objects that store a value and then tell the
 * grid to redraw. Four of them reach the grid through FGrid, which may be null, so each use of it
 * is guarded; the progress appearance knows no grid and reports through OnChange. Assign copies
 * from a source of the same class and ignores a different one. It never copies the link to the
 * grid, so an object keeps serving the grid it was made for.
 */
#include "widgets/grid/GridLookSettings.h"

#include "widgets/grid/AdvGrid.h"

// ---- TBackGround ---------------------------------------------------------------------------------------

TBackGround::TBackGround(TAdvStringGrid* AGrid) : FGrid(AGrid), FBitmap(std::make_unique<TBitmap>()) {}
TBackGround::~TBackGround() = default;

void TBackGround::Repaint() {
  // Without a grid the setters still store their values; there is just nothing to redraw.
  if (FGrid) FGrid->Invalidate();
}

void TBackGround::SetTop(int Value) {
  FTop = Value;
  Repaint();
}

void TBackGround::SetLeft(int Value) {
  FLeft = Value;
  Repaint();
}

void TBackGround::SetDisplay(TBackGroundDisplay Value) {
  FDisplay = Value;
  Repaint();
}

void TBackGround::SetBitmap(TBitmap* Value) {
  // The picture is copied into the bitmap this object owns, so the caller keeps Value and FBitmap
  // stays the same object.
  FBitmap->Assign(Value);
  Repaint();
}

void TBackGround::SetCells(TBackGroundCells Value) {
  FCells = Value;
  Repaint();
}

void TBackGround::SetColor(TColor Value) {
  FColor = Value;
  Repaint();
}

void TBackGround::SetColorTo(TColor Value) {
  FColorTo = Value;
  Repaint();
}

// Writes the fields directly and not through the setters, which would ask for a repaint at each
// one. Repaint is not called at the end either, so a caller that needs the new look at once has to
// invalidate the grid.
void TBackGround::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TBackGround>(Source);
  if (!s) return;
  FTop = s->FTop;
  FLeft = s->FLeft;
  FDisplay = s->FDisplay;
  FBitmap->Assign(s->FBitmap.get());
  FCells = s->FCells;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
}

// ---- TBands --------------------------------------------------------------------------------------------

void TBands::RepaintWhenActive() {
  // Colours and lengths of inactive bands are not visible, so changing them costs no redraw.
  if (FActive && FGrid) FGrid->Invalidate();
}

void TBands::SetActive(bool Value) {
  FActive = Value;
  // Invalidates whatever the new value is. RepaintWhenActive would do nothing on switching off,
  // and the old bands would stay on the screen.
  if (FGrid) FGrid->Invalidate();
}

void TBands::SetPrimaryColor(TColor Value) {
  FPrimaryColor = Value;
  RepaintWhenActive();
}

void TBands::SetPrimaryLength(int Value) {
  FPrimaryLength = Value;
  RepaintWhenActive();
}

void TBands::SetSecondaryColor(TColor Value) {
  FSecondaryColor = Value;
  RepaintWhenActive();
}

void TBands::SetSecondaryLength(int Value) {
  FSecondaryLength = Value;
  RepaintWhenActive();
}

// Copies the values, the print setting among them, but leaves FGrid alone and asks for no repaint.
void TBands::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TBands>(Source);
  if (!s) return;
  FActive = s->FActive;
  FPrimaryColor = s->FPrimaryColor;
  FPrimaryLength = s->FPrimaryLength;
  FSecondaryColor = s->FSecondaryColor;
  FSecondaryLength = s->FSecondaryLength;
  FPrint = s->FPrint;
}

// ---- TSortSettings -------------------------------------------------------------------------------------

TSortSettings::TSortSettings(TAdvStringGrid* AGrid)
    : FGrid(AGrid),
      FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}

TSortSettings::~TSortSettings() = default;

void TSortSettings::SetShow(bool Value) {
  // Setting the same value again returns here and saves a redraw of the whole grid.
  if (FShow == Value) return;
  FShow = Value;
  if (FGrid) FGrid->Invalidate();
}

void TSortSettings::SetRow(int Value) {
  // Rows count from 0: with 2 fixed rows the values 0 and 1 pass and 2 throws. The throw comes
  // before the assignment, so the old row is kept. Without a grid there is no row count to compare
  // with.
  if (FGrid && Value >= FGrid->GetFixedRowsEx())
    throw Exception("Sort row should be smaller than number of fixed rows");
  FRow = Value;
}

// Shared by colour settings that differ only in the field they write, which comes in by reference.
// Only the last fixed row is redrawn: with 2 fixed rows that is row 1.
void TSortSettings::SetHeader(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid) FGrid->InvalidateRow(FGrid->GetFixedRowsEx() - 1);
}

void TSortSettings::Remove() {
  // -1 stands for no sorted column. It is set even without a grid; with one, the list of sort
  // indexes is emptied too and the last fixed row redrawn. The order of the rows themselves is not
  // touched.
  FColumn = -1;
  if (!FGrid) return;
  FGrid->SortIndexes()->Clear();
  FGrid->InvalidateRow(FGrid->GetFixedRowsEx() - 1);
}

// Values go straight into the fields, so neither the checks nor the redraws of the setters run.
void TSortSettings::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TSortSettings>(Source);
  if (!s) return;
  FAutoSortForGrouping = s->FAutoSortForGrouping;
  FAutoColumnMerge = s->FAutoColumnMerge;
  FColumn = s->FColumn;
  FShow = s->FShow;
  FIndexShow = s->FIndexShow;
  FIndexColor = s->FIndexColor;
  FFull = s->FFull;
  FSingleColumn = s->FSingleColumn;
  FIgnoreBlanks = s->FIgnoreBlanks;
  FBlankPos = s->FBlankPos;
  FAutoFormat = s->FAutoFormat;
  FDirection = s->FDirection;
  // The glyphs are copied by content. Each settings object owns its four bitmaps through
  // unique_ptr, so the pointers themselves cannot be shared.
  FUpGlyph->Assign(s->FUpGlyph.get());
  FDownGlyph->Assign(s->FDownGlyph.get());
  FIndexUpGlyph->Assign(s->FIndexUpGlyph.get());
  FIndexDownGlyph->Assign(s->FIndexDownGlyph.get());
  FInitSortDirection = s->FInitSortDirection;
  FFixedCols = s->FFixedCols;
  FNormalCellsOnly = s->FNormalCellsOnly;
  FRow = s->FRow;
  FUndoSort = s->FUndoSort;
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderMirrorColor = s->FHeaderMirrorColor;
  FHeaderMirrorColorTo = s->FHeaderMirrorColorTo;
}

// ---- TControlLook --------------------------------------------------------------------------------------

TControlLook::TControlLook(TAdvStringGrid* AGrid)
    : FGrid(AGrid),
      FCheckedGlyph(std::make_unique<TBitmap>()),
      FUnCheckedGlyph(std::make_unique<TBitmap>()),
      FRadioOnGlyph(std::make_unique<TBitmap>()),
      FRadioOffGlyph(std::make_unique<TBitmap>()) {}

TControlLook::~TControlLook() = default;

void TControlLook::Repaint() {
  if (FGrid) FGrid->Invalidate();
}

// Target is one of the glyph bitmaps this object keeps; its content is replaced, the object stays.
void TControlLook::CopyGlyph(TBitmap* Target, TBitmap* Value) {
  Target->Assign(Value);
  Repaint();
}

// Hands a fixed-cell colour on to the grid. The member pointer tells which setting is meant, so
// two settings with the same colour are not confused, and a field that is not in the chain is
// passed nowhere. The hover and down colours are written into the grid's records without a redraw.
void TControlLook::PassFixed(TColor TControlLook::*Field, TColor Value) {
  // clNone means there is no colour to pass: the grid keeps the one it has, and is not reset to
  // none.
  if (Value == clNone || !FGrid) return;
  using L = TControlLook;
  // The normal colours go through the grid's own setters (RGB, repaint); the others as they are.
  if (Field == &L::FFixedGradientFrom) FGrid->SetKDRGradFrom(Value);
  else if (Field == &L::FFixedGradientTo) FGrid->SetKDRGradTo(Value);
  else if (Field == &L::FFixedGradientMirrorFrom) FGrid->SetKDRGradMirrorFrom(Value);
  else if (Field == &L::FFixedGradientMirrorTo) FGrid->SetKDRGradMirrorTo(Value);
  else if (Field == &L::FFixedGradientHoverFrom) FGrid->FFixedGradientHover.From = Value;
  else if (Field == &L::FFixedGradientHoverTo) FGrid->FFixedGradientHover.To = Value;
  else if (Field == &L::FFixedGradientHoverMirrorFrom) FGrid->FFixedGradientHover.MirrorFrom = Value;
  else if (Field == &L::FFixedGradientHoverMirrorTo) FGrid->FFixedGradientHover.MirrorTo = Value;
  else if (Field == &L::FFixedGradientHoverBorder) FGrid->FFixedGradientHover.Border = Value;
  else if (Field == &L::FFixedGradientDownFrom) FGrid->FFixedGradientDown.From = Value;
  else if (Field == &L::FFixedGradientDownTo) FGrid->FFixedGradientDown.To = Value;
  else if (Field == &L::FFixedGradientDownMirrorFrom) FGrid->FFixedGradientDown.MirrorFrom = Value;
  else if (Field == &L::FFixedGradientDownMirrorTo) FGrid->FFixedGradientDown.MirrorTo = Value;
  else if (Field == &L::FFixedGradientDownBorder) FGrid->FFixedGradientDown.Border = Value;
}

// Copies the settings of this object only. PassFixed is not called, so the gradient colours the
// grid keeps for itself do not change here.
void TControlLook::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TControlLook>(Source);
  if (!s) return;
  FCheckSize = s->FCheckSize;
  FRadioSize = s->FRadioSize;
  FControlStyle = s->FControlStyle;
  FCheckedGlyph->Assign(s->FCheckedGlyph.get());
  FUnCheckedGlyph->Assign(s->FUnCheckedGlyph.get());
  FRadioOnGlyph->Assign(s->FRadioOnGlyph.get());
  FRadioOffGlyph->Assign(s->FRadioOffGlyph.get());
  FProgressMarginX = s->FProgressMarginX;
  FProgressMarginY = s->FProgressMarginY;
  FCommentColor = s->FCommentColor;
  FColor = s->FColor;
  FProgressBorderColor = s->FProgressBorderColor;
  FCheckAlwaysActive = s->FCheckAlwaysActive;
  FRadioAlwaysActive = s->FRadioAlwaysActive;
  FFixedGradientFrom = s->FFixedGradientFrom;
  FFixedGradientTo = s->FFixedGradientTo;
  FFixedGradientMirrorFrom = s->FFixedGradientMirrorFrom;
  FFixedGradientMirrorTo = s->FFixedGradientMirrorTo;
  FFixedGradientHoverFrom = s->FFixedGradientHoverFrom;
  FFixedGradientHoverTo = s->FFixedGradientHoverTo;
  FFixedGradientHoverMirrorFrom = s->FFixedGradientHoverMirrorFrom;
  FFixedGradientHoverMirrorTo = s->FFixedGradientHoverMirrorTo;
  FFixedGradientHoverBorder = s->FFixedGradientHoverBorder;
  FFixedGradientDownFrom = s->FFixedGradientDownFrom;
  FFixedGradientDownTo = s->FFixedGradientDownTo;
  FFixedGradientDownMirrorFrom = s->FFixedGradientDownMirrorFrom;
  FFixedGradientDownMirrorTo = s->FFixedGradientDownMirrorTo;
  FFixedGradientDownBorder = s->FFixedGradientDownBorder;
  FDropDownAlwaysVisible = s->FDropDownAlwaysVisible;
  FSpinButtonsAlwaysVisible = s->FSpinButtonsAlwaysVisible;
}

// ---- TGridProgressAppearance ---------------------------------------------------------------------------

void TGridProgressAppearance::Changed() {
  // The handler is optional; without one a change is stored silently.
  if (OnChange) OnChange(this);
}

void TGridProgressAppearance::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TGridProgressAppearance>(Source);
  if (!s) return;
  // The copy of the whole object below also takes the source's OnChange. The own handler is saved
  // first and put back before Changed, so that the owner of this object is told and not the owner
  // of the source.
  TNotifyEvent keep = OnChange;
  *this = *s;
  OnChange = keep;
  Changed();
}

RK4T_PUBLISHED(TBackGround)
RK4T_PUBLISHED(TBands)
RK4T_PUBLISHED(TSortSettings)
RK4T_PUBLISHED(TControlLook)
RK4T_PUBLISHED(TGridProgressAppearance)

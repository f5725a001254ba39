#include "widgets/grid/CellProperties.h"

#include "widgets/grid/BaseGrid.h"
#include "widgets/grid/CellGraphic.h"

TCellProperties::TCellProperties(TBaseGrid* AGrid, int ACol, int ARow)
    : FParentGrid(AGrid), FOwnerCol(ACol), FOwnerRow(ARow), FWordWrap(AGrid ? AGrid->BaseWordWrap() : true) {}

// Only a cell graphic is the cell's own; anything else in the slot stays its owner's.
TCellProperties::~TCellProperties() { delete dynamic_cast<TCellGraphic*>(FGraphicObject); }

TPoint TCellProperties::GetBaseCell(int ACol, int ARow) const {
  if (!FIsBaseCell && FCellSpanX != -1 && FCellSpanY != -1) return TPoint(ACol - FCellSpanX, ARow - FCellSpanY);
  return TPoint(ACol, ARow);
}

void TCellProperties::RepaintOwner() {
  if (FParentGrid) FParentGrid->RepaintCell(FOwnerCol, FOwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
  FBrushColor = Value;
  RepaintOwner();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
  FBrushColorTo = Value;
  RepaintOwner();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  RepaintOwner();
}

void TCellProperties::SetWordWrap(bool Value) {
  FWordWrap = Value;
  RepaintOwner();
}

void TCellProperties::Assign(const TPersistent* Source) {
  const auto* src = Source ? dynamic_cast<const TCellProperties*>(Source) : nullptr;
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FIsBaseCell = src->FIsBaseCell;
  FCellSpanX = src->FCellSpanX;
  FCellSpanY = src->FCellSpanY;
  FOwnerRow = src->FOwnerRow;
  FOwnerCol = src->FOwnerCol;
  FAlignment = src->FAlignment;
  FBorderColor = src->FBorderColor;
  FBorderWidth = src->FBorderWidth;
  FBrushColor = src->FBrushColor;
  FBrushStyle = src->FBrushStyle;
  FFontColor = src->FFontColor;
  FFontStyle = src->FFontStyle;
  FFontName = src->FFontName;
  FFontSize = src->FFontSize;
  FReadOnly = src->FReadOnly;
  FEditor = src->FEditor;
  FVAlignment = src->FVAlignment;
  SetWordWrap(src->FWordWrap);
  FNodeLevel = src->FNodeLevel;
  FControl = src->FControl;
}

RK4T_PUBLISHED(TCellProperties)

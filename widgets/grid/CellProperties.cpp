#include "widgets/grid/CellProperties.h"

#include "widgets/grid/BaseGrid.h"
#include "widgets/grid/CellGraphic.h"

TCellProperties::TCellProperties(TBaseGrid* AGrid, int ACol, int ARow)
    : FLook(new TCellLook), FWordWrap(AGrid ? AGrid->BaseWordWrap() : true) {
  TCellLook& look = Own();
  look.Grid = AGrid;
  look.OwnerCol = ACol;
  look.OwnerRow = ARow;
}

TCellProperties::TCellProperties(const TCellLook* Shared) : FLook(Shared), FSharedLook(true) {}

// Only a cell graphic is the cell's own; anything else in the slot stays its owner's.
TCellProperties::~TCellProperties() {
  if (FSharedLook) return;
  delete dynamic_cast<TCellGraphic*>(FLook->GraphicObject);
  delete FLook;
}

TCellLook& TCellProperties::Own() {
  if (FSharedLook) {
    FLook = new TCellLook(*FLook);
    FSharedLook = false;
  }
  return const_cast<TCellLook&>(*FLook);
}

TPoint TCellProperties::GetBaseCell(int ACol, int ARow) const {
  if (!FIsBaseCell && FLook->CellSpanX != -1 && FLook->CellSpanY != -1)
    return TPoint(ACol - FLook->CellSpanX, ARow - FLook->CellSpanY);
  return TPoint(ACol, ARow);
}

void TCellProperties::RepaintOwner() {
  if (FLook->Grid && FLook->OwnerCol >= 0) FLook->Grid->RepaintCell(FLook->OwnerCol, FLook->OwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
  FBrushColor = Value;
  RepaintOwner();
}

void TCellProperties::SetBrushColorTo(TColor Value) {
  Own().BrushColorTo = Value;
  RepaintOwner();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  FVAlignment = static_cast<std::uint8_t>(Value) & 3;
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
  SetCellSpanX(src->GetCellSpanX());
  SetCellSpanY(src->GetCellSpanY());
  SetOwnerRow(src->GetOwnerRow());
  SetOwnerCol(src->GetOwnerCol());
  FAlignment = src->FAlignment;
  SetBorderColor(src->GetBorderColor());
  SetBorderWidth(src->GetBorderWidth());
  FBrushColor = src->FBrushColor;
  SetBrushStyle(src->GetBrushStyle());
  SetFontColor(src->GetFontColor());
  SetFontStyle(src->GetFontStyle());
  SetFontName(src->GetFontName());
  SetFontSize(src->GetFontSize());
  FReadOnly = src->FReadOnly;
  SetEditor(src->GetEditor());
  FVAlignment = src->FVAlignment;
  SetWordWrap(src->FWordWrap);
  SetNodeLevel(src->GetNodeLevel());
  SetControl(src->GetControl());
}

RK4T_PUBLISHED(TCellProperties)

#pragma once
// TCellProperties: what one cell of the grid carries beside its text: the merged-cell spans,
// alignment, word wrap, font, colours and gradient, editor kind, read-only flag, node level and the
// objects attached to it.
//
// Rules a user can check:
// - The grid owns the object; it sits in the cell's object slot. Two slots may share one object
//   (row and column copies); it is freed once, when the last slot that holds it is freed.
// - BrushColor, BrushColorTo, VAlignment and WordWrap repaint the cell they were made for; the other
//   setters only store (so FontColor and FontSize need a repaint of their own).
// - A colour of clNone (0x1FFFFFFF) is not set: the grid's colour stays in force.
// - CellObject, GraphicObject and Control are references: freeing the properties leaves them alone.
// - Assign copies from another TCellProperties only, and leaves BrushColorTo, GradientDirection,
//   CellObject, GraphicObject, FooterCalc, PaintPass and the grid alone.
#include "platform/forms/Controls.h"
#include "widgets/grid/GridTypes.h"

class TBaseGrid;

class TCellProperties : public TPersistent {
  RK4T_CLASS(TCellProperties, TPersistent)
 public:
  TCellProperties(TBaseGrid* AGrid, int ACol, int ARow);
  // A cell graphic in the graphic slot goes with it: the grid stores one per cell, never shared.
  ~TCellProperties() override;
  void Assign(const TPersistent* Source) override;

  // The base cell of this cell: itself, or the block's top-left cell for a non-base cell of a block.
  TPoint GetBaseCell(int ACol, int ARow) const;

  TBaseGrid* ParentGrid() const { return FParentGrid; }

  int GetOwnerCol() const { return FOwnerCol; }
  void SetOwnerCol(int Value) { FOwnerCol = Value; }
  int GetOwnerRow() const { return FOwnerRow; }
  void SetOwnerRow(int Value) { FOwnerRow = Value; }
  TObject* GetCellObject() const { return FCellObject; }
  void SetCellObject(TObject* Value) { FCellObject = Value; }
  TObject* GetGraphicObject() const { return FGraphicObject; }
  void SetGraphicObject(TObject* Value) { FGraphicObject = Value; }
  TBrushStyle GetBrushStyle() const { return FBrushStyle; }
  void SetBrushStyle(TBrushStyle Value) { FBrushStyle = Value; }
  TColor GetBrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor Value);
  TColor GetBrushColorTo() const { return FBrushColorTo; }
  void SetBrushColorTo(TColor Value);
  int GetFontSize() const { return FFontSize; }
  void SetFontSize(int Value) { FFontSize = Value; }
  TColor GetFontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { FFontColor = Value; }
  TFontStyles GetFontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value) { FFontStyle = Value; }
  int GetCellSpanY() const { return FCellSpanY; }
  void SetCellSpanY(int Value) { FCellSpanY = Value; }
  int GetCellSpanX() const { return FCellSpanX; }
  void SetCellSpanX(int Value) { FCellSpanX = Value; }
  int GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = Value; }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  TVAlignment GetVAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value);
  int GetPaintPass() const { return FPaintPass; }
  void SetPaintPass(int Value) { FPaintPass = Value; }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetIsBaseCell() const { return FIsBaseCell; }
  void SetIsBaseCell(bool Value) { FIsBaseCell = Value; }
  TColumnCalcType GetFooterCalc() const { return FFooterCalc; }
  void SetFooterCalc(TColumnCalcType Value) { FFooterCalc = Value; }
  int GetNodeLevel() const { return FNodeLevel; }
  void SetNodeLevel(int Value) { FNodeLevel = Value; }
  TEditorType GetEditor() const { return FEditor; }
  void SetEditor(TEditorType Value) { FEditor = Value; }
  AnsiString GetFontName() const { return FFontName; }
  void SetFontName(const AnsiString& Value) { FFontName = Value; }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TCellGradientDirection GetGradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TCellGradientDirection Value) { FGradientDirection = Value; }
  TControl* GetControl() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }

  // The streaming order; no property declares a default, so every one is written.
  RK4T_PROPERTY(IsBaseCell).NoDefault();
  RK4T_PROPERTY(CellSpanX).NoDefault();
  RK4T_PROPERTY(CellSpanY).NoDefault();
  RK4T_PROPERTY(OwnerCol).NoDefault();
  RK4T_PROPERTY(OwnerRow).NoDefault();
  RK4T_PROPERTY(Alignment).NoDefault();
  RK4T_PROPERTY(BorderColor).NoDefault();
  RK4T_PROPERTY(BorderWidth).NoDefault();
  RK4T_PROPERTY(BrushColor).NoDefault();
  RK4T_PROPERTY(BrushColorTo).NoDefault();
  RK4T_PROPERTY(BrushStyle).NoDefault();
  RK4T_PROPERTY(CellObject);
  RK4T_PROPERTY(FontColor).NoDefault();
  RK4T_PROPERTY(FontName).NoDefault();
  RK4T_PROPERTY(FontSize).NoDefault();
  RK4T_PROPERTY(FontStyle).NoDefault();
  RK4T_PROPERTY(Editor).NoDefault();
  RK4T_PROPERTY(GradientDirection).NoDefault();
  RK4T_PROPERTY(ReadOnly).NoDefault();
  RK4T_PROPERTY(VAlignment).NoDefault();
  RK4T_PROPERTY(WordWrap).NoDefault();
  RK4T_PROPERTY(NodeLevel).NoDefault();
  RK4T_PROPERTY(Control);

 private:
  friend class TBaseGrid;
  void RepaintOwner();

  TBaseGrid* FParentGrid;
  int FOwnerCol;
  int FOwnerRow;
  TObject* FCellObject = nullptr;
  TObject* FGraphicObject = nullptr;
  TBrushStyle FBrushStyle = bsSolid;
  TColor FBrushColor = clNone;
  TColor FBrushColorTo = clNone;
  int FFontSize = 0;
  TColor FFontColor = clNone;
  TFontStyles FFontStyle;
  int FCellSpanY = -1;
  int FCellSpanX = -1;
  int FBorderWidth = 0;
  TColor FBorderColor = clBlack;
  TAlignment FAlignment = taLeftJustify;
  TVAlignment FVAlignment = vtaTop;
  int FPaintPass = 0;
  bool FWordWrap;
  bool FIsBaseCell = true;
  TColumnCalcType FFooterCalc = acNONE;
  int FNodeLevel = 0;
  TEditorType FEditor = edNormal;
  AnsiString FFontName;
  bool FReadOnly = false;
  TCellGradientDirection FGradientDirection = GradientVertical;
  TControl* FControl = nullptr;
  // Object slots of the grid that hold this object.
  int FSlotRefs = 0;
};

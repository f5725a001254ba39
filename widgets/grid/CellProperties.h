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
// - Memory: what most cells set (brush colour, alignments, word wrap, read-only) and the owner
//   cell live in the object itself (32 bytes, from a pool); everything else in a look record.
//   The objects GetCellProperties and the per-cell appearance accessors make share the grid's
//   record of the defaults they started from. A look set on such an object (font colour, size,
//   style or name, border, brush style or gradient) moves it to the grid's one record of that
//   look, which cells of the same look share; anything else (spans, attached objects, editor,
//   node level) gives it a record of its own. What one cell sets reaches no other cell.
// - The accessors' objects know no owner cell (OwnerCol and OwnerRow are -1) and their setters
//   repaint nothing (the accessors do); GetCellProperties gives the object its cell.
#include <cstdint>

#include "platform/forms/Controls.h"
#include "widgets/grid/GridTypes.h"

class TBaseGrid;

// The rest of a cell's properties, kept apart from the object: owned by one object, or shared
// (the grid's record of default looks, never written through an object).
struct TCellLook {
  // Each owned record is one more allocation per styled cell: they come from a pool of equal blocks,
  // as the property objects do.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P, std::size_t Size);

  TBaseGrid* Grid = nullptr;
  TObject* CellObject = nullptr;
  TObject* GraphicObject = nullptr;
  TControl* Control = nullptr;
  TColor BrushColorTo = clNone;
  TColor FontColor = clNone;
  TColor BorderColor = clBlack;
  int FontSize = 0;
  int CellSpanX = -1, CellSpanY = -1;
  int BorderWidth = 0;
  int PaintPass = 0;
  int NodeLevel = 0;
  TBrushStyle BrushStyle = bsSolid;
  TFontStyles FontStyle;
  TColumnCalcType FooterCalc = acNONE;
  TEditorType Editor = edNormal;
  TCellGradientDirection GradientDirection = GradientVertical;
  AnsiString FontName;

  auto Key() const {
    return std::make_tuple(CellObject, GraphicObject, Control, static_cast<int>(BrushColorTo), static_cast<int>(FontColor),
                           static_cast<int>(BorderColor), FontSize, CellSpanX, CellSpanY, BorderWidth, PaintPass,
                           NodeLevel, static_cast<int>(BrushStyle), FontStyle.ToBits(), static_cast<int>(FooterCalc),
                           static_cast<int>(Editor), static_cast<int>(GradientDirection), FontName);
  }
};

class TCellProperties : public TPersistent {
  RK4T_CLASS(TCellProperties, TPersistent)
 public:
  TCellProperties(TBaseGrid* AGrid, int ACol, int ARow);
  // An object on a shared look record: it owns nothing of it.
  explicit TCellProperties(const TCellLook* Shared);
  // A cell graphic in the graphic slot goes with it: the grid stores one per cell, never shared.
  ~TCellProperties() override;
  // Cells are many: objects come from a pool of equal blocks, without a heap header each.
  static void* operator new(std::size_t Size);
  static void operator delete(void* P, std::size_t Size);
  TCellProperties(const TCellProperties&) = delete;
  TCellProperties& operator=(const TCellProperties&) = delete;
  void Assign(const TPersistent* Source) override;

  // The base cell of this cell: itself, or the block's top-left cell for a non-base cell of a block.
  TPoint GetBaseCell(int ACol, int ARow) const;

  TBaseGrid* ParentGrid() const { return FLook->Grid; }
  // The object has a look of its own (not the grid's defaults it started from).
  bool OwnsLook() const { return !FDefaultLook; }

  int GetOwnerCol() const { return FOwnerCol; }
  void SetOwnerCol(int Value) { FOwnerCol = Value; }
  int GetOwnerRow() const { return FOwnerRow; }
  void SetOwnerRow(int Value) { FOwnerRow = Value; }
  TObject* GetCellObject() const { return FLook->CellObject; }
  void SetCellObject(TObject* Value) { Own().CellObject = Value; }
  TObject* GetGraphicObject() const { return FLook->GraphicObject; }
  void SetGraphicObject(TObject* Value) { Own().GraphicObject = Value; }
  TBrushStyle GetBrushStyle() const { return FLook->BrushStyle; }
  void SetBrushStyle(TBrushStyle Value) { Restyle([&](TCellLook& L) { L.BrushStyle = Value; }); }
  TColor GetBrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor Value);
  TColor GetBrushColorTo() const { return FLook->BrushColorTo; }
  void SetBrushColorTo(TColor Value);
  int GetFontSize() const { return FLook->FontSize; }
  void SetFontSize(int Value) { Restyle([&](TCellLook& L) { L.FontSize = Value; }); }
  TColor GetFontColor() const { return FLook->FontColor; }
  void SetFontColor(TColor Value) { Restyle([&](TCellLook& L) { L.FontColor = Value; }); }
  TFontStyles GetFontStyle() const { return FLook->FontStyle; }
  void SetFontStyle(TFontStyles Value) { Restyle([&](TCellLook& L) { L.FontStyle = Value; }); }
  int GetCellSpanY() const { return FLook->CellSpanY; }
  void SetCellSpanY(int Value) { Own().CellSpanY = Value; }
  int GetCellSpanX() const { return FLook->CellSpanX; }
  void SetCellSpanX(int Value) { Own().CellSpanX = Value; }
  int GetBorderWidth() const { return FLook->BorderWidth; }
  void SetBorderWidth(int Value) { Restyle([&](TCellLook& L) { L.BorderWidth = Value; }); }
  TColor GetBorderColor() const { return FLook->BorderColor; }
  void SetBorderColor(TColor Value) { Restyle([&](TCellLook& L) { L.BorderColor = Value; }); }
  TAlignment GetAlignment() const { return static_cast<TAlignment>(FAlignment); }
  void SetAlignment(TAlignment Value) { FAlignment = static_cast<std::uint8_t>(Value) & 3; }
  TVAlignment GetVAlignment() const { return static_cast<TVAlignment>(FVAlignment); }
  void SetVAlignment(TVAlignment Value);
  int GetPaintPass() const { return FLook->PaintPass; }
  void SetPaintPass(int Value) { Own().PaintPass = Value; }
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool GetIsBaseCell() const { return FIsBaseCell; }
  void SetIsBaseCell(bool Value) { FIsBaseCell = Value; }
  TColumnCalcType GetFooterCalc() const { return FLook->FooterCalc; }
  void SetFooterCalc(TColumnCalcType Value) { Own().FooterCalc = Value; }
  int GetNodeLevel() const { return FLook->NodeLevel; }
  void SetNodeLevel(int Value) { Own().NodeLevel = Value; }
  TEditorType GetEditor() const { return FLook->Editor; }
  void SetEditor(TEditorType Value) { Own().Editor = Value; }
  AnsiString GetFontName() const { return FLook->FontName; }
  void SetFontName(const AnsiString& Value) { Restyle([&](TCellLook& L) { L.FontName = Value; }); }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TCellGradientDirection GetGradientDirection() const { return FLook->GradientDirection; }
  void SetGradientDirection(TCellGradientDirection Value) { Restyle([&](TCellLook& L) { L.GradientDirection = Value; }); }
  TControl* GetControl() const { return FLook->Control; }
  void SetControl(TControl* Value) { Own().Control = Value; }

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
  // The look record to write: a shared one is copied first.
  TCellLook& Own();
  // Changes a part of the look: an object on a shared record moves to the grid's record of the
  // new look; one with a record of its own changes it in place.
  template <class F>
  void Restyle(F Change) {
    if (!FSharedLook || !FLook->Grid) {
      Change(Own());
      return;
    }
    TCellLook look(*FLook);
    Change(look);
    FLook = InternedLook(look);
    FDefaultLook = false;
  }
  static const TCellLook* InternedLook(const TCellLook& Look);

  const TCellLook* FLook;
  TColor FBrushColor = clNone;
  int FOwnerCol = -1, FOwnerRow = -1;
  // Object slots of the grid that hold this object.
  std::uint16_t FSlotRefs = 0;
  std::uint8_t FAlignment : 2 = 0;
  std::uint8_t FVAlignment : 2 = 0;
  bool FWordWrap : 1 = true;
  bool FIsBaseCell : 1 = true;
  bool FReadOnly : 1 = false;
  bool FSharedLook : 1 = false;
  bool FDefaultLook : 1 = false;
};

#pragma once
// The binary cell stream: a rectangle of cells with their texts, property objects, column widths
// and row heights, as a sequence of records in the class library's binary component form ("TPF0",
// class name, empty name, published properties). The operations are TAdvStringGrid's
// (SaveRectToBinStream, SaveToBinStream, SaveToBinFile, LoadAtPointFromBinStream, LoadFromBinStream,
// LoadFromBinFile); the records are the classes below. The same bytes are the grid's private
// clipboard format.
//
// Rules a user can check:
// - Order: one TGridPropIO; then per stored cell, row by row, a TGridCellIO, a TGridCellPropIO when
//   the cell has a property object (HasProp), and the graphic records when HasGraphic. A cell is
//   stored when its text (merged cells read through their base cell) is not empty or it has a
//   property object. A cell with properties but no graphic writes HasGraphic false.
// - CellObject never travels; Control travels as a reference by name ("Form1.Edit1"), found again
//   among the forms when read. A loaded property object keeps its own cell as its owner cell.
// - Column and row indices are 16-bit: a rectangle reaching past 65,535 is refused with
//   EAdvGridError before anything is written.
// - FullGrid loads clear the grid, set the counts, widths and heights and put every cell back at its
//   index (shifted by the point). Other loads place the first stored cell at the point and keep every
//   cell they do not name; records whose target lies outside the grid are read and not applied.
// - A header with more than 65,536 columns or 10,000,000 rows, or a full-grid header whose widths or
//   heights are not one integer per column or row, is refused with "File contains no data or corrupt
//   file " (+ the file name) before the grid changes. Records out of order, truncated or of another
//   class raise the class library's "Invalid stream format" (or read error); records read before
//   stay applied.
// - Saving reports OnFileProgress per row (changes only, halves to even).
#include <memory>

class TAdvStringGrid;

#include "platform/classes/Component.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "widgets/grid/AdvObj.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/CellProperties.h"

// The stream's header record.
class TGridPropIO : public TComponent {
  RK4T_CLASS(TGridPropIO, TComponent)
 public:
  explicit TGridPropIO(TComponent* AOwner) : TComponent(AOwner) {}
  int GetColCount() const { return FColCount; }
  void SetColCount(int Value) { FColCount = Value; }
  int GetRowCount() const { return FRowCount; }
  void SetRowCount(int Value) { FRowCount = Value; }
  AnsiString GetColWidths() const { return FColWidths; }
  void SetColWidths(const AnsiString& Value) { FColWidths = Value; }
  AnsiString GetRowHeights() const { return FRowHeights; }
  void SetRowHeights(const AnsiString& Value) { FRowHeights = Value; }
  bool GetFullGrid() const { return FFullGrid; }
  void SetFullGrid(bool Value) { FFullGrid = Value; }
  int GetID() const { return FID; }
  void SetID(int Value) { FID = Value; }

  RK4T_PROPERTY(ColCount).NoDefault();
  RK4T_PROPERTY(RowCount).NoDefault();
  RK4T_PROPERTY(ColWidths);
  RK4T_PROPERTY(RowHeights);
  RK4T_PROPERTY(FullGrid).NoDefault();
  RK4T_PROPERTY(ID).NoDefault();

 private:
  int FColCount = 0, FRowCount = 0, FID = 0;
  AnsiString FColWidths, FRowHeights;
  bool FFullGrid = false;
};

// One stored cell.
class TGridCellIO : public TComponent {
  RK4T_CLASS(TGridCellIO, TComponent)
 public:
  explicit TGridCellIO(TComponent* AOwner) : TComponent(AOwner) {}
  Word GetCol() const { return FCol; }
  void SetCol(Word Value) { FCol = Value; }
  Word GetRow() const { return FRow; }
  void SetRow(Word Value) { FRow = Value; }
  AnsiString GetCell() const { return FCell; }
  void SetCell(const AnsiString& Value) { FCell = Value; }
  bool GetHasProp() const { return FHasProp; }
  void SetHasProp(bool Value) { FHasProp = Value; }

  RK4T_PROPERTY(Col).NoDefault();
  RK4T_PROPERTY(Row).NoDefault();
  RK4T_PROPERTY(Cell);
  RK4T_PROPERTY(HasProp).NoDefault();

 private:
  Word FCol = 0, FRow = 0;
  AnsiString FCell;
  bool FHasProp = false;
};

// The property object of the cell before it.
class TGridCellPropIO : public TComponent {
  RK4T_CLASS(TGridCellPropIO, TComponent)
 public:
  explicit TGridCellPropIO(TComponent* AOwner);
  TCellProperties* GetCellProperties() const { return FCellProperties.get(); }
  void SetCellProperties(TCellProperties* Value);
  bool GetHasGraphic() const { return FHasGraphic; }
  void SetHasGraphic(bool Value) { FHasGraphic = Value; }

  RK4T_PROPERTY(CellProperties);
  RK4T_PROPERTY(HasGraphic).NoDefault();

 private:
  std::unique_ptr<TCellProperties> FCellProperties;
  bool FHasGraphic = false;
};

// A record that owns one object of class T, copied in by its setter and streamed under Name.
#define RK4T_GRID_OWNED_RECORD(Record, T, Name)                                   \
  class Record : public TComponent {                                              \
    RK4T_CLASS(Record, TComponent)                                                \
   public:                                                                        \
    explicit Record(TComponent* AOwner) : TComponent(AOwner), F##Name(std::make_unique<T>()) {} \
    T* Get##Name() const { return F##Name.get(); }                                \
    void Set##Name(T* Value) {                                                    \
      if (Value) F##Name->Assign(Value);                                          \
    }                                                                             \
    RK4T_PROPERTY(Name);                                                          \
                                                                                  \
   private:                                                                       \
    std::unique_ptr<T> F##Name;                                                   \
  };

// The graphic of the cell before it; the data record of its kind may follow.
RK4T_GRID_OWNED_RECORD(TGridGraphicIO, TCellGraphic, CellGraphic)
RK4T_GRID_OWNED_RECORD(TGridBMPIO, TBitmap, Bitmap)
RK4T_GRID_OWNED_RECORD(TGridIconIO, TIcon, Icon)
RK4T_GRID_OWNED_RECORD(TGridPicIO, TPicture, Picture)
RK4T_GRID_OWNED_RECORD(TGridFilePicIO, TFilePicture, Picture)
RK4T_GRID_OWNED_RECORD(TGridSLIO, TStringList, Strings)
#undef RK4T_GRID_OWNED_RECORD

namespace gridstream {
// Whether the stream can hold a rectangle: its column and row indices are 0 to 65,535.
bool HoldsRect(const TRect& R);
// Copies every streamed property of a cell's property object except CellObject, and except the
// owner cell when KeepOwner.
void CopyCellProperties(const TCellProperties* From, TCellProperties* To, bool KeepOwner);
// Reads the stream's header record at its position.
std::unique_ptr<TGridPropIO> ReadGridHeader(TStream* Stream);
// A paste of the private clipboard format at P: the whole block is read and checked first; the
// grid then grows (as allowed) to take it, its rows going in before a shown floating footer, whose
// row no pasted cell overwrites. A grid that would pass 65,536 columns, 10,000,000 rows or
// office::Limits().MaxCells cells refuses the block ("Clipboard block too large: ...") before it
// changes. Yields the block's declared size.
TPoint PasteCells(TAdvStringGrid* G, TPoint P, TStream* Stream, bool GrowCols, bool GrowRows);
}  // namespace gridstream

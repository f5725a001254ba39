#pragma once
// TBaseGrid: the lowest layer of the office string grid, on the class library's string grid. It
// adds the cell text road, per-cell property objects, merged cells and its own cell painting frame.
//
// Rules a user can check:
// - Text road: GetCellEx/SetCellEx read and write a merged cell's base cell. Rows below
//   DataRowCount pass through OnGetDisplText and then, when assigned, OnGetDisplWideText (which sees
//   the text as wide text and gives it back in the encoded form, so an empty cell reads "|\"); rows
//   at or after it are scratch rows and read raw. Writing never validates, raises events or formats.
// - A cell reads its property object only when it has one: reading texts and painting never create
//   one. GetCellProperties creates it from the grid's defaults (and tells it its cell); SetObjectEx
//   from the bare constructor values.
// - Two slots may share one property object (CopyRows, CopyCols, Rows/Cols assignment); the grid
//   counts the slots that hold it and frees it once, when a freeing operation drops the last one.
//   Dropping a reference without freeing (NilCell/NilRow/NilCol, SetGridObject) keeps an object the
//   grid still owns: it comes back when a slot takes it again, or is freed with the grid.
// - Merging a block splits every block it overlaps first, so spans never break. An arrow key leaves
//   a block as a whole; PageDown stops on the row before a footer row reserved by LastRowIsFooter.
// - A block is kept in real rows and columns: hiding a row or column inside it leaves it whole, and
//   it shows clipped to its shown cells. Its text is its base cell's, also while that cell is hidden;
//   the first shown cell stands for it (BaseCell, painting, editing) and CellSpan counts shown cells.
//   MergeCells counts its columns from a real column and its rows among the shown ones.
// - Painting: each cell is filled, lined and drawn inside its own rectangle (grid lines of
//   GridLineWidth at its right and bottom, one pixel for fixed cells); a block is drawn once per paint
//   through whichever of its cells comes first, clipped so that it never covers the fixed cells; with
//   ActiveRowShow the current row takes ActiveRowColor (the current cell too unless ShowSelection).
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "platform/forms/Grids.h"
#include "widgets/grid/CellProperties.h"
#include "widgets/grid/GridTypes.h"

class TAdvGridUndoRedo;

class TBaseGrid : public TStringGrid {
  RK4T_CLASS(TBaseGrid, TStringGrid)
 public:
  explicit TBaseGrid(TComponent* AOwner);
  ~TBaseGrid() override;

  // ---- cell text -----------------------------------------------------------------------------------
  AnsiString GetCellEx(int ACol, int ARow);
  void SetCellEx(int ACol, int ARow, const AnsiString& Value);
  // The raw store: no merge resolution, hooks, repaint or footer refresh.
  AnsiString GetGridCell(int ACol, int ARow) const;
  void SetGridCell(int ACol, int ARow, const AnsiString& Value);
  int DataRowCount() const { return FDataRowCount; }
  void SetDataRowCount(int Value) { FDataRowCount = Value; }

  // ---- property objects and object slots -----------------------------------------------------------
  bool HasCellProperties(int ACol, int ARow) const { return Props(ACol, ARow) != nullptr; }
  // The cell's own property object, made from the grid's defaults when the cell has none; an
  // object that shares the grid's default looks gets its own record first (it knows its cell).
  TCellProperties* GetCellProperties(int ACol, int ARow);
  // The object the per-cell appearance accessors write to: the cell's own, or a new one that
  // shares the record of the defaults it starts from, so that a cell that only sets its colours,
  // alignments, word wrap or read-only flag costs the object alone.
  TCellProperties* StyledProps(int ACol, int ARow);
  // The grid's one record of a look (for objects on shared records): made on first use, kept
  // while the grid lives.
  const TCellLook* InternLook(const TCellLook& Look);
  // Frees the slot's object (when no other slot holds it) and keeps Value from then on.
  void SetCellProperties(int ACol, int ARow, TCellProperties* Value);
  TObject* GetGridObject(int ACol, int ARow) const;
  void SetGridObject(int ACol, int ARow, TObject* Obj);
  TObject* GetObjectEx(int ACol, int ARow) const;
  void SetObjectEx(int ACol, int ARow, TObject* Obj);
  TObject* GetGraphicObjectEx(int ACol, int ARow) const;
  void SetGraphicObjectEx(int ACol, int ARow, TObject* Obj);
  static TObject* GetCPGraphicObject(const TCellProperties* CP) { return CP ? CP->GetGraphicObject() : nullptr; }
  void ClearPropRect(int Col1, int Row1, int Col2, int Row2);
  void ClearPropRow(int ARow) { ClearPropRect(0, ARow, ColCount() - 1, ARow); }
  void ClearPropCell(int ACol, int ARow) { ClearPropRect(ACol, ARow, ACol, ARow); }
  void ClearProps() { ClearPropRect(0, 0, ColCount() - 1, RowCount() - 1); }
  void NilCol(int ACol);
  void NilRow(int ARow);
  void NilCell(int ACol, int ARow);
  void CopyCols(int ToCol, int FromCol);
  void CopyRows(int ToRow, int FromRow);

  // ---- merged cells --------------------------------------------------------------------------------
  virtual void MergeCells(int ACol, int ARow, int NCols, int NRows);
  virtual void SplitCells(int ACol, int ARow);
  // Splits every block, hidden rows and columns included.
  void SplitEveryBlock();
  TPoint BaseCell(int ACol, int ARow) const;
  bool IsBaseCell(int ACol, int ARow) const;
  bool IsBaseCellEx(int ACol, int ARow, int& BaseCol, int& BaseRow) const;
  bool IsMergedCell(int ACol, int ARow) const;
  bool IsMergedNonBaseCell(int ACol, int ARow) const;
  bool IsXMergedCell(int ACol, int ARow) const;
  bool IsYMergedCell(int ACol, int ARow) const;
  TPoint CellSpan(int ACol, int ARow) const;
  TPoint CellExt(int ACol, int ARow) const;
  TGridRect FullCell(int ACol, int ARow) const;
  int MinRowSpan(int ARow) const;
  int MaxRowSpan(int ARow) const;
  bool RowSpanIdentical(int ARow1, int ARow2) const;
  bool ColSpanIdentical(int ACol1, int ACol2) const;

  // ---- geometry and repainting ---------------------------------------------------------------------
  // Exact also out of view: the rectangle may lie partly or wholly outside the client area.
  TRect GetCellRect(int ACol, int ARow) const;
  // A merged block's whole rectangle, an unmerged cell's own; empty for a cell out of view.
  // Hides the class library's CellRect.
  TRect CellRect(int ACol, int ARow) const;
  TPoint CellSize(int ACol, int ARow) const;
  int FixedColsWidth() const;
  int FixedRowsHeight() const;
  void RepaintCell(int ACol, int ARow);
  void RepaintFixedMergedCols();
  void RepaintFixedMergedRows();

  // ---- focus and selection -------------------------------------------------------------------------
  void SelectBaseCell();
  bool IsSelected(int ACol, int ARow) const;

  // ---- published -----------------------------------------------------------------------------------
  bool GetActiveRowShow() const { return FActiveRowShow; }
  void SetActiveRowShow(bool Value) { FActiveRowShow = Value; }
  TColor GetActiveRowColor() const { return FActiveRowColor; }
  void SetActiveRowColor(TColor Value);
  bool GetDefaultDrawing() const { return FDefaultDrawingValue; }
  void SetDefaultDrawing(bool Value);
  int GetGridLineWidth() const { return FGridLineWidthValue; }
  void SetGridLineWidth(int Value);
  TColor GetGridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TColor GetGridFixedLineColor() const { return FGridFixedLineColor; }
  void SetGridFixedLineColor(TColor Value);
  bool GetLastRowIsFooter() const { return FLastRowIsFooter; }
  void SetLastRowIsFooter(bool Value) { FLastRowIsFooter = Value; }
  int PaintPass() const { return FPaintPass; }
  // The undo history the grid's accepted edits go to; the history's grid becomes this one.
  TAdvGridUndoRedo* GetUndoRedo() const { return FUndoRedo; }
  void SetUndoRedo(TAdvGridUndoRedo* Value);
  // Empties the linked history (rows moved or replaced under its cells).
  void ClearUndoHistory();
  // Records in the linked history a change of the text a write to (ACol real, ARow shown) reaches:
  // a change inside a block is its base cell's.
  void RecordChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue);
  // Records a change of the cell's own text, also under a block.
  void RecordOwnChange(int ACol, int ARow, const AnsiString& NewValue, const AnsiString& OrigValue);
  bool BaseWordWrap() const { return FWordWrap; }
  bool BaseShowSelection() const { return FShowSelection; }

  TGetDisplTextEvent OnGetDisplText;
  TGetDisplWideTextEvent OnGetDisplWideText;

  RK4T_PROPERTY(ActiveRowShow).Default(false);
  RK4T_PROPERTY(ActiveRowColor).Default(TColor(clInfoBk));
  RK4T_PROPERTY(DefaultDrawing).Default(false);
  RK4T_PROPERTY(GridLineWidth).Default(1);
  RK4T_PROPERTY(GridLineColor).Default(TColor(clSilver));
  RK4T_PROPERTY(GridFixedLineColor).Default(TColor(clGray));
  RK4T_EVENT(OnGetDisplText);
  RK4T_EVENT(OnGetDisplWideText);
  RK4T_PROPERTY(UndoRedo);

 protected:
  friend class TAdvGridUndoRedo;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // ---- index spaces ----------------------------------------------------------------------------------
  // The store is addressed by real column and shown row; a subclass that hides rows keeps them apart
  // (their cells in HiddenRowData). Blocks and the undo history count real rows and columns, so that
  // hiding never moves them. The base grid hides nothing.
  virtual int RealRowOf(int ARow) const { return ARow; }
  virtual int ShownRowOf(int ARealRow) const { return ARealRow; }  // -1 when hidden
  virtual int RealColOf(int ACol) const { return ACol; }
  virtual int ShownColOf(int ARealCol) const { return ARealCol; }  // -1 when hidden
  virtual int RealRowCount() const { return RowCount(); }
  virtual int RealColCount() const { return ColCount(); }
  virtual TGridStore::TRowData* HiddenRowData(int /*ARealRow*/) const { return nullptr; }
  // A row added or removed by the undo history at a real index; the history is not remapped.
  virtual void InsertRealRow(int /*ARealRow*/) {}
  virtual void RemoveRealRow(int /*ARealRow*/) {}
  // Cells by real column and real row, hidden rows too; a merged cell reaches its base cell's text.
  AnsiString GetCellReal(int ACol, int ARealRow) const;
  void SetCellReal(int ACol, int ARealRow, const AnsiString& Value);
  // A cell's own text by real column and row, never its block's: under a block it is the text the
  // cell shows again once split. The write repaints what shows the cell.
  AnsiString OwnTextReal(int ACol, int ARealRow) const { return AnsiString(TextAtReal(ACol, ARealRow)); }
  void SetOwnTextReal(int ACol, int ARealRow, const AnsiString& Value);
  // The cell holds the text of its block (its base cell) or belongs to no block.
  bool HoldsOwnBlockText(int ACol, int ARealRow) const;
  // The property object of a cell by real row, if any; never creates.
  TCellProperties* PropsReal(int ACol, int ARealRow) const;

  // A block by its base cell (real column and row) and its extents in real rows and columns.
  struct TBlock {
    int Col = 0, Row = 0, SpanX = 0, SpanY = 0;
  };
  // The block a cell (real column and row) belongs to; false for a cell of none.
  bool BlockOf(int ACol, int ARealRow, TBlock& B) const;
  // The shown part of the block a display cell belongs to, in display columns and rows; false for a
  // cell of no block.
  bool ShownBlock(int ADisplCol, int ARow, TGridRect& R) const;
  void SplitBlock(const TBlock& B);
  // False when real row ARealRow is shown and none of its cells in columns [From, To] holds an
  // object: no block has a cell there (a block's cells hold properties).
  bool MayHoldBlock(int ARealRow, int From, int To) const;
  // Splits the blocks that reach both real row ARealRow - 1 and ARealRow (a row goes in between).
  void SplitBlocksAcrossRow(int ARealRow);
  // Splits the blocks with a cell in any of the real rows (ascending).
  void SplitBlocksInRows(const std::vector<int>& RealRows);
  // Splits the blocks with a cell in real columns [First, Last].
  void SplitBlocksInCols(int First, int Last);
  // Splits the blocks that reach both real column ACol - 1 and ACol (a column goes in between).
  void SplitBlocksAcrossCol(int ACol);
  // Before rows (ByRow) or columns move: NewIndex gives each real index its place after the move.
  // Splits every block with a cell in real indices [First, Last] whose rows (columns) the move
  // parts, the ones that do not all move by the same step; the others go along whole.
  void SplitBlocksParted(bool ByRow, int First, int Last, const std::function<int(int)>& NewIndex);

  // ---- hooks of the string grid --------------------------------------------------------------------
  virtual bool IsFixed(int ACol, int ARow);
  virtual int NodeIndent(int ARow);
  virtual bool HasNodes();
  virtual void DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect ARect, TGridDrawState AState);
  virtual void FloatFooterUpdate() {}
  virtual void GetDisplText(int ACol, int ARow, AnsiString& Value);
  virtual void GetDisplWideText(int ACol, int ARow, WideString& Value);
  virtual void GetDefaultProps(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                               TColor& MirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                               TCellGradientDirection& GD);
  // The cell's look: brush and font on the given objects, the gradient colours and alignments out.
  // The base sets the three gradient colours to clNone (a plain fill) and nothing else.
  virtual void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                                   TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                                   TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                                   TCellGradientDirection& GD);
  virtual int DisplColIndex(int ACol) { return ACol; }

  // ---- overrides of the class library's grid -------------------------------------------------------
  void Paint() override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void TopLeftChanged() override;
  void ObjectSlotChanging(int ACol, int ARow, TObject* OldObject, TObject* NewObject) override;

  // The property object in the slot, if any; never creates.
  TCellProperties* Props(int ACol, int ARow) const;
  // The cell whose text a write to (ACol, ARow) reaches, in real column and real row.
  TPoint TextCell(int ACol, int ARow) const;
  std::string_view TextAtReal(int ACol, int ARealRow) const;
  void PutTextAtReal(int ACol, int ARealRow, std::string_view S);
  // Gives a cell of a hidden row its own property object (grid defaults) when it has none.
  TCellProperties* HiddenProps(int ACol, int ARealRow);
  // Drops the slot's reference and frees the object when no slot holds it any more.
  void FreeSlot(int ACol, int ARow);
  // Sum of the column widths (row heights) of [From, To).
  long long AxisSum(bool Horz, int From, int To) const;

  int FGridLineWidthValue = 1;
  TColor FGridLineColor = clSilver;
  TColor FGridFixedLineColor = clGray;
  bool FDefaultDrawingValue = false;
  int FPaintPass = 1;
  bool FLastRowIsFooter = false;
  int FDataRowCount = 0;
  bool FWordWrap = true;
  bool FActiveRowShow = false;
  TColor FActiveRowColor = clInfoBk;
  bool FShowSelection = false;
  TAdvGridUndoRedo* FUndoRedo = nullptr;

 private:
  // Property objects the grid owns that no slot holds at the moment.
  std::unordered_set<TCellProperties*> FDetached;
  // Gives P the grid's defaults for the cell: the look's parts into Look, or with no Look into
  // the shared record of those defaults.
  void CellDefaults(int ACol, int ARow, TCellProperties& P, TCellLook* Look);
  // The default looks new objects of StyledProps share, one record per distinct set of defaults.
  // Destroyed after the objects (the destructor frees those first).
  std::map<std::tuple<AnsiString, int, unsigned long long, int, int, int>, std::unique_ptr<TCellLook>> FSharedLooks;
  std::map<decltype(TCellLook().Key()), std::unique_ptr<TCellLook>> FInternedLooks;
};

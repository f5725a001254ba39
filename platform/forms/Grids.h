#pragma once
// The grid bases: TCustomGrid (counts, sizes, geometry, painting loop, selection, keyboard, mouse,
// scrolling and the in-place editor host), TDrawGrid (OnDrawCell), TStringGrid (a sparse store of
// texts and objects) and TInplaceEdit (the editor the grid shows in the current cell).
//
// Behaviour decided here where a desktop grid's users expect it:
// - Keys: arrows move one cell; PgUp/PgDn move the current cell and the view by a page; Home/End go to
//   the first/last scrollable column (with goRowSelect: first/last row); Ctrl+Home/End to the first and
//   last cell; Ctrl+PgUp/PgDn to the top/bottom visible row; Tab/Shift+Tab (goTabs) step through the
//   columns and wrap into the next/previous row, stopping at the first and last cell. Shift with
//   goRangeSelect extends the selection from its anchor; without it Shift is ignored. With goRowSelect
//   the whole row is selected and Left/Right scroll the view instead of moving.
// - Editing (goEditing, not goRowSelect): F2 opens the editor with the caret after the text, Enter
//   with all text selected; a typed character opens it with that character as the text. Enter in the
//   editor closes it keeping the text; Esc closes it and puts back the text the cell had when the
//   editor opened. Both act in KeyPress (the character), after the editor and OnKeyPress had it.
//   Moving to another cell closes the editor (it follows the current cell with goAlwaysShowEditor).
// - Write-back: the editor's EN_CHANGE reaches the grid's WM_COMMAND, whose UpdateText calls
//   SetEditText for every change; hiding the editor calls UpdateText once more. UpdateText is the only
//   writer of edited text.
// - WM_GETDLGCODE: arrows always; Tab with goTabs; characters with goEditing.
// - Setting DefaultColWidth/DefaultRowHeight gives every column/row that width/height.
// - FixedCols >= ColCount (FixedRows >= RowCount) raises EInvalidGridOperation; lowering ColCount
//   (RowCount) to FixedCols (FixedRows) or below lowers the fixed count to one less.
// - Cell indices are limited to MaxGridCols columns and MaxGridRows rows; beyond raises. Sizes are
//   held to 0..MaxGridExtent pixels.
// - Mouse: a press selects the cell (Shift with goRangeSelect extends); dragging extends the selection
//   and scrolls every 60 ms (timer 1) while the pointer is outside the cells; a press within 3 pixels
//   of a column (row) border in the fixed rows (columns) sizes it with goColSizing (goRowSizing); a
//   press on a fixed header cell with goColMoving (goRowMoving) drags the column (row) to a new place.
//   With goEditing a press or a double click on the current cell opens the editor.
// - Click (OnClick) comes once per mouse click: at the press with goEditing, at the release otherwise;
//   moves by key, by the wheel and by Col/Row click too. MoveColRow does not.
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/MaskEdit.h"
#include "platform/forms/StdEdits.h"  // TScrollStyle
#include "platform/rtl/StringList.h"

class TCustomGrid;
class TInplaceEdit;

RK4T_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

RK4T_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
          goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs,
          goRowSelect, goAlwaysShowEditor, goThumbTracking)
using TGridOptions = Set<TGridOption, 16>;
RK4T_ENUM(TGridDrawStateItem, gdSelected, gdFocused, gdFixed)
using TGridDrawState = Set<TGridDrawStateItem, 4>;
RK4T_ENUM(TGridState, gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving)

inline constexpr int MaxGridCols = 1 << 16;
inline constexpr int MaxGridRows = 1 << 28;
// Column widths and row heights are held to this many pixels (sums of visible sizes stay in range).
inline constexpr int MaxGridExtent = 1 << 20;

struct TGridCoord {
  int X = 0;
  int Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  TGridRect() = default;
  TGridRect(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
  TGridCoord TopLeft() const { return {Left, Top}; }
  TGridCoord BottomRight() const { return {Right, Bottom}; }
  bool Contains(int ACol, int ARow) const { return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom; }
  bool operator==(const TGridRect&) const = default;
};

// Layout of one axis as painting and hit testing see it.
struct TGridAxisDrawInfo {
  int EffectiveLineWidth = 0;
  int FixedBoundary = 0;        // end of the fixed cells
  int GridBoundary = 0;         // end of the last (partly) visible cell
  int GridExtent = 0;           // client length
  int LastFullVisibleCell = 0;
  int FullVisBoundary = 0;
  int FixedCellCount = 0;
  int FirstGridCell = 0;
  int GridCellCount = 0;
  std::function<int(int)> GetExtent;
};
struct TGridDrawInfo {
  TGridAxisDrawInfo Horz, Vert;
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TCustomGrid : public TCustomControl {
  RK4T_CLASS(TCustomGrid, TCustomControl)
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  // ---- counts and sizes --------------------------------------------------------------------------
  int GetColCount() const { return FColCount; }
  void SetColCount(int Value);
  int GetRowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int GetFixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int GetFixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  int FixedCols() const { return FFixedCols; }
  int FixedRows() const { return FFixedRows; }
  int GetDefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int GetDefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int GetColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int GetRowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int ColWidths(int Index) const { return GetColWidths(Index); }
  int RowHeights(int Index) const { return GetRowHeights(Index); }
  int GetGridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  int GridWidth() const;   // the cells' extent, at most the client width
  int GridHeight() const;

  // ---- current cell, selection, view -------------------------------------------------------------
  int GetCol() const { return FCurrent.X; }
  void SetCol(int Value);
  int GetRow() const { return FCurrent.Y; }
  void SetRow(int Value);
  int Col() const { return FCurrent.X; }
  int Row() const { return FCurrent.Y; }
  TGridRect GetSelection() const;
  void SetSelection(const TGridRect& Value);
  TGridRect Selection() const { return GetSelection(); }
  TGridCoord Anchor() const { return FAnchor; }
  int GetLeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value);
  int GetTopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value);
  int LeftCol() const { return FTopLeft.X; }
  int TopRow() const { return FTopLeft.Y; }
  int VisibleColCount() const;
  int VisibleRowCount() const;
  int GetVisibleColCount() const { return VisibleColCount(); }
  int GetVisibleRowCount() const { return VisibleRowCount(); }
  // Moves the current cell (and the anchor with MoveAnchor), asking SelectCell; Show scrolls it into view.
  void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show);

  // ---- hit testing and invalidation --------------------------------------------------------------
  // The cell's rectangle in client coordinates; empty when the cell is out of view.
  TRect CellRect(int ACol, int ARow) const;
  // The cell at a client point; -1 for a coordinate off the cells.
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  void InvalidateCell(int ACol, int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCol(int ACol);
  void InvalidateGrid() { Invalidate(); }
  void CalcDrawInfo(TGridDrawInfo& DrawInfo) const;

  // ---- looks and options -------------------------------------------------------------------------
  TGridOptions GetOptions() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TGridOptions Options() const { return FOptions; }
  bool GetDefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);
  TColor GetFixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TGridState GetGridState() const { return FGridState; }
  void SetGridState(TGridState Value) { FGridState = Value; }
  TGridState GridState() const { return FGridState; }

  // ---- editor ------------------------------------------------------------------------------------
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  bool GetEditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  bool EditorMode() const { return FEditorMode; }
  virtual void ShowEditor();
  virtual void ShowEditorChar(char Ch);
  virtual void HideEditor();
  // Makes the editor read the current cell again (after the cell changed under it).
  void InvalidateEditor();
  // The editor's text written through SetEditText (the one write-back of edited text).
  void UpdateText();
  // The cell the editor belongs to; -1 when none.
  int InplaceCol() const { return FInplaceCol; }
  int InplaceRow() const { return FInplaceRow; }

  // Moves a column (row) with its size to another index, shifting those between, then calls
  // ColumnMoved (RowMoved); the string grid moves its data there.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);
  // Moves the column (row) to the end and lowers the count: a string grid keeps its data beyond it.
  void DeleteColumn(int ACol);
  void DeleteRow(int ARow);

  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // "ColWidths" and "RowHeights": every column's (row's) size as a list of integers, written when
  // one differs from the default; read after the counts, sizes beyond the count are dropped.
  void DefineProperties(TFiler* Filer) override;

  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)> OnMouseWheelDown;
  std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)> OnMouseWheelUp;

  RK4T_PROPERTY(ColCount).Default(5);
  RK4T_PROPERTY(RowCount).Default(5);
  RK4T_PROPERTY(DefaultColWidth).Default(64);
  RK4T_PROPERTY(DefaultRowHeight).Default(24);
  RK4T_PROPERTY(DefaultDrawing).Default(true);
  RK4T_PROPERTY(FixedColor).Default(TColor(clBtnFace));
  RK4T_PROPERTY(FixedCols).Default(1);
  RK4T_PROPERTY(FixedRows).Default(1);
  RK4T_PROPERTY(GridLineWidth).Default(1);
  RK4T_PROPERTY(Options).Default(
      TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  RK4T_PROPERTY(ScrollBars).Default(ssBoth);
  RK4T_PROPERTY(BorderStyle).Default(bsSingle);
  RK4T_PROPERTY(TabStop).Default(true);

 protected:
  // ---- overridable steps -------------------------------------------------------------------------
  void Paint() override;
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) = 0;
  virtual bool SelectCell(int ACol, int ARow);
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void SizeChanged(int OldColCount, int OldRowCount);
  virtual void ColumnMoved(int FromIndex, int ToIndex);
  virtual void RowMoved(int FromIndex, int ToIndex);
  virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                               TGridDrawInfo& FixedInfo);
  virtual bool CanEditShow();
  virtual bool CanEditModify() { return true; }
  virtual TInplaceEdit* CreateEditor();
  virtual AnsiString GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const AnsiString& Value);
  virtual AnsiString GetEditMask(int ACol, int ARow);
  virtual int GetEditLimit() { return 0; }
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DoEnter() override;
  void DoExit() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Resize() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

  // Moves the current cell (and anchor); no SelectCell question.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
  void MoveAnchor(const TGridCoord& NewAnchor);
  void MoveTopLeft(int ALeft, int ATop);
  void ClampInView(const TGridCoord& Coord);
  // The top-left cell that shows the last column and row at the far edges.
  TGridCoord CalcMaxTopLeft() const;
  void UpdateScrollPos();
  void UpdateScrollRange();
  void ModifyScrollBar(int ScrollBar, int ScrollCode, int Pos);
  // Maps a scroll-bar position 0..127 to a first scrollable index.
  int ScrollPosToIndex(bool Horz, int Pos) const;
  int IndexToScrollPos(bool Horz, int Index) const;
  void UpdateEdit();
  void HideEdit();
  // Esc in the editor: the text the cell had when the editor opened goes back, the editor closes.
  void CancelEdit();
  HWND InplaceEditorHandle() const;
  void StopTimer();
  void CancelMode();
  bool IsActiveControl() const;
  void InvalidateRect(const TGridRect& R);
  void SelectionMoved(const TGridRect& OldSel);
  bool Sizing(int X, int Y);
  void DrawSizingLine();
  void DrawMove();
  void TimedScroll();
  int FixedWidth() const;
  int FixedHeight() const;
  bool IsSelected(int ACol, int ARow) const;

  // Axis helpers: the same code serves columns (Horz) and rows.
  int AxisCount(bool Horz) const { return Horz ? FColCount : FRowCount; }
  int AxisFixed(bool Horz) const { return Horz ? FFixedCols : FFixedRows; }
  int AxisFirst(bool Horz) const { return Horz ? FTopLeft.X : FTopLeft.Y; }
  int AxisExtent(bool Horz, int Index) const { return Horz ? GetColWidths(Index) : GetRowHeights(Index); }
  int AxisClient(bool Horz) const { return Horz ? ClientWidth() : ClientHeight(); }
  int AxisVisibleCount(bool Horz) const;
  // Start of cell Index along the axis (client coordinates, left to right); false when out of view.
  bool AxisCellPos(bool Horz, int Index, int& Start) const;
  int AxisCellAt(bool Horz, int Pos) const;
  int AxisMaxFirst(bool Horz) const;

  int FColCount = 5, FRowCount = 5, FFixedCols = 1, FFixedRows = 1;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  std::vector<int> FColWidths, FRowHeights;  // empty: every entry has the default
  int FGridLineWidth = 1;
  TGridCoord FCurrent{1, 1}, FAnchor{1, 1}, FTopLeft{1, 1};
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  bool FDefaultDrawing = true;
  TColor FFixedColor = clBtnFace;
  TScrollStyle FScrollBars = ssBoth;
  TGridState FGridState = gsNormal;
  // Sizing and moving by the mouse.
  int FSizingIndex = 0, FSizingPos = 0, FSizingOfs = 0;
  bool FSizingLineShown = false;
  int FMoveIndex = 0, FMovePos = 0;
  bool FTimerRunning = false;
  TPoint FLastMouse;
  // Editor.
  TInplaceEdit* FInplaceEdit = nullptr;
  bool FEditorMode = false;
  int FInplaceCol = -1, FInplaceRow = -1;
  AnsiString FEditStartText;
  bool FInUpdateText = false;
  bool FLoadingEditor = false;
  int FUpdatingScroll = 0;

  friend class TInplaceEdit;
};

class TDrawGrid : public TCustomGrid {
  RK4T_CLASS(TDrawGrid, TCustomGrid)
 public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}
  TDrawCellEvent OnDrawCell;
  RK4T_EVENT(OnDrawCell);
  RK4T_EVENT(OnSelectCell);
  RK4T_EVENT(OnTopLeftChanged);

 protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
};

// The texts and objects of a string grid: rows are packed blocks of their cells' texts, created on
// the first write; objects are kept per row only when a row has any. Nothing is dropped when the
// counts shrink.
class TGridStore {
  struct Row;

 public:
  TGridStore();
  ~TGridStore();
  TGridStore(const TGridStore&) = delete;
  TGridStore& operator=(const TGridStore&) = delete;
  AnsiString Get(int ACol, int ARow) const;
  // Text without a copy; empty for a cell never written.
  std::string_view View(int ACol, int ARow) const;
  void Put(int ACol, int ARow, std::string_view S);
  TObject* GetObject(int ACol, int ARow) const;
  void PutObject(int ACol, int ARow, TObject* O);
  // Calls F(column, row, object) for every cell that holds an object, beyond the counts too.
  void ForEachObject(const std::function<void(int ACol, int ARow, TObject* O)>& F) const;
  // Moves row From to To, shifting the rows between (texts and objects).
  void MoveRow(int From, int To);
  // Rows [First, Last) turned so that row Middle comes to First, as std::rotate does: a block of
  // rows moves past another in one pass, without copying a text or touching an object.
  void RotateRows(int First, int Middle, int Last);
  // Rows A and B trade places whole (texts and objects) in constant time: sorting swaps rows often.
  void ExchangeRows(int A, int B);
  // Row To becomes a copy of row From: the same texts and the same object references.
  void CopyRow(int From, int To);
  // Cells From..To of rows compared whole, without a read per cell (a sort looks for repeated
  // lines): equal texts in every one of them, a hash that equal cells share, an object among them.
  bool SameCells(int ARow1, int ARow2, int From, int To) const;
  std::size_t HashCells(int ARow, int From, int To) const;
  bool HasObjectIn(int ARow, int From, int To) const;
  // Asks the processor to fetch a row's texts ahead of a pass that reads row after row.
  void Prefetch(int ARow) const;

  // One row taken out of the store with its texts and object references, kept elsewhere (a hidden
  // row) and put back whole.
  class TRowData {
   public:
    TRowData();
    ~TRowData();
    TRowData(TRowData&&) noexcept;
    TRowData& operator=(TRowData&&) noexcept;
    std::string_view View(int ACol) const;
    void Put(int ACol, std::string_view S);
    TObject* GetObject(int ACol) const;
    void PutObject(int ACol, TObject* O);
    // The cells up to the last one that holds a text or an object.
    int CellsUsed() const;

   private:
    friend class TGridStore;
    std::unique_ptr<Row> FRow;
  };
  // The row leaves the store (it reads empty afterwards).
  TRowData TakeRow(int ARow);
  // The row's cells become Data's; what the row held is dropped.
  void PutRow(int ARow, TRowData&& Data);
  void MoveCol(int From, int To);
  void Clear();
  // Bytes the store holds on the heap (blocks, directories, object lists).
  std::size_t MemoryUsed() const;
  int RowsAllocated() const;

 private:
  Row* RowAt(int ARow) const;
  Row& RowFor(int ARow);
  // The row being filled at its end keeps room to grow; any other change gives the room back.
  void CloseOpenRow();
  struct Page;
  std::vector<std::unique_ptr<Page>> FPages;
  int FOpenRow = -1;
  std::size_t FOpenWords = 0;  // what its block holds
  std::size_t FRowWords = 0;   // the size of the row filled before it
};

class TStringGrid;

// One row or column of a string grid as a list: an entry per column (row) of the current count.
class TStringGridStrings : public TStrings {
  RK4T_CLASS(TStringGridStrings, TStrings)
 public:
  TStringGridStrings(TStringGrid* AGrid, bool IsRow, int Index) : FGrid(AGrid), FIsRow(IsRow), FIndex(Index) {}
  int Index() const { return FIndex; }
  AnsiString Get(int Index) const override;
  int GetCount() const override;
  TObject* GetObject(int Index) const override;
  void Put(int Index, const AnsiString& S) override;
  void PutObject(int Index, TObject* AObject) override;
  // Adding writes past the last used entry; inserting and deleting entries is not possible.
  int Add(const AnsiString& S) override;
  void Insert(int Index, const AnsiString& S) override;
  void Delete(int Index) override;
  void Clear() override;
  // Copies texts and object references entry by entry (as many as both hold).
  void Assign(const TPersistent* Source) override;

 private:
  void CheckIndex(int Index) const;
  TStringGrid* FGrid;
  bool FIsRow;
  int FIndex;
};

class TStringGrid : public TDrawGrid {
  RK4T_CLASS(TStringGrid, TDrawGrid)
 public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  AnsiString GetCells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const AnsiString& Value);
  AnsiString Cells(int ACol, int ARow) const { return GetCells(ACol, ARow); }
  TObject* GetObjects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* Value);
  TObject* Objects(int ACol, int ARow) const { return GetObjects(ACol, ARow); }
  // Views of one row and one column; assigning to them copies texts and objects. A view stays valid
  // while it is among the last kViewsKept rows (columns) asked for, so walking every row of a large
  // grid keeps no view per row.
  static constexpr size_t kViewsKept = 32;
  TStrings* GetRows(int Index);
  TStrings* GetCols(int Index);
  TStrings* Rows(int Index) { return GetRows(Index); }
  TStrings* Cols(int Index) { return GetCols(Index); }
  void SetRows(int Index, const TStrings* Value) { GetRows(Index)->Assign(Value); }
  void SetCols(int Index, const TStrings* Value) { GetCols(Index)->Assign(Value); }
  const TGridStore& Store() const { return FStore; }

 protected:
  friend class TStringGridStrings;
  // Every write of an object slot comes here first (the cell, the row and column views, their
  // assignment and clearing) when it changes what the slot holds; moves of rows and columns carry
  // objects along without it. A grid that owns the objects keeps its reference counts here.
  virtual void ObjectSlotChanging(int /*ACol*/, int /*ARow*/, TObject* /*OldObject*/, TObject* /*NewObject*/) {}
  // The data follows the sizes: moved here, before the event.
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  AnsiString GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const AnsiString& Value) override;
  void CheckCell(int ACol, int ARow) const;

  TGridStore FStore;
  TStrings* View(std::vector<std::unique_ptr<TStringGridStrings>>& Views, bool IsRow, int Index);
  // The row and column views asked for last, the most recent at the end.
  std::vector<std::unique_ptr<TStringGridStrings>> FRowViews, FColViews;
};

// The editor a grid shows in its current cell: a multi-line masked edit without a border. Keys that
// move between cells go to the grid; Enter and Esc too (commit and cancel), and never into the text.
class TInplaceEdit : public TCustomMaskEdit {
  RK4T_CLASS(TInplaceEdit, TCustomMaskEdit)
 public:
  explicit TInplaceEdit(TComponent* AOwner);
  TCustomGrid* Grid() const { return FGrid; }
  void SetGrid(TCustomGrid* Value) { FGrid = Value; }
  // Caret after the text, nothing selected.
  void Deselect();
  // Hides the editor; the focus goes back to the grid when the editor had it.
  void HideEditor();
  // Places the editor over Loc and shows it (hides it for an empty rectangle).
  void Move(const TRect& Loc);
  bool PosEqual(const TRect& Rect) const;
  void UpdateLoc(const TRect& Loc);
  bool EditorVisible() const { return FVisible && HandleAllocated(); }
  void SetFocus() override;

 protected:
  friend class TCustomGrid;
  void CreateParams(TCreateParams& Params) override;
  // Reads the current cell through the grid: mask, text and length limit.
  virtual void UpdateContents();
  // The text rectangle inside the editor after a move or size.
  virtual void BoundsChanged();
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void DblClick() override;
  void DoExit() override;
  void Dispatch(TMessage& Message) override;
  // Esc belongs to the grid, which puts back the cell's text and closes the editor.
  bool CanRestoreEntryText() const override { return false; }

  TCustomGrid* FGrid = nullptr;
};

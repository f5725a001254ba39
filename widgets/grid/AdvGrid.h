#pragma once
// TAdvStringGrid: the office string grid, the table of every console window. It stands on
// TBaseGrid (cell text road, cell properties, merged cells, painting frame) and owns the settings
// objects, lists, fonts, helper windows and editors the other parts of the grid use.
//
// Rules a user can check:
// - A new grid has 10 rows and 5 columns, one fixed row and column, rows 22 pixels high (fixed rows
//   too), 400 x 250 pixels, SelectionColor 0xEACAB6, Look glXP, FloatFormat "%.2f", check texts "Y"
//   and "N", and the text offset (2, 2).
// - RowCount 0 or less becomes 1. FixedRows not below RowCount raises the class library's grid error,
//   unless FixedRowAlways: then it becomes RowCount - 1 and the requested count comes back when
//   the rows grow again. With FixedRowAlways (FixedColAlways) no fixed rows (columns) read as 1.
// - FixedColWidth gives every fixed column that width (not while loading, not when it equals
//   DefaultColWidth); FixedRowHeight equal to DefaultRowHeight sets the default row height, any other
//   value only the fixed rows.
// - IntegralHeight: the height is rounded down to whole rows (DefaultRowHeight), the border and a
//   horizontal scroll bar kept; 100 becomes 92 for rows of 22 with a single border.
// - ScrollBarAlways shows the named bars even when everything fits, disabled until it does not.
// - SizeWithForm: the grid grows and shrinks with its form by the form's change in size (never to 0
//   or less). Any number of grids on one form follow it; the form's own OnResize runs once per resize,
//   and an exception it raises does not leave the grids' handler. A grid leaves the form as it is
//   when destroyed, in any order.
// - Assign copies looks, settings, dimensions, sizes and headers (not the event handlers); a source
//   that is not a TAdvStringGrid is ignored.
// - The window gets timer 111 every 500 ms for its own housekeeping.
//
// Where moves, blocks, clears, sorts and the editor meet, no text is lost and none lands in a cell
// the user did not touch:
// - MoveRow and MoveColumn take all of a row or column along: the cells of hidden rows, and the undo
//   history (undo writes back into the cell that was edited; a paste's added row stays its own).
// - A block is kept in real columns, the selection in displayed ones: cut, copy, paste into a
//   selection, a click and the editor take a block as it shows, also beside a hidden column or with
//   its base column hidden; its text is always its base cell's, and so is a change made inside it
//   (an edit, however the editor opened, a cut, the pasted field for its first shown cell).
// - Each other cell of a block keeps a text of its own under it, shown again once the block is
//   split: a copy takes those texts, a paste puts each field where it is addressed (the block's
//   first shown cell gets the block's text, another cell its own text), and a cut leaves them.
// - Undo and redo put back exactly the cells a change touched, by real row and column, whatever
//   merges, splits, moves or hidden columns came between.
// - A sort splits every block over several rows that reaches a shown row below the fixed ones
//   first: its text stays in its first row and each of its other cells shows its own text again. A
//   block within one row goes along with its row, over however many columns; blocks only in the
//   fixed rows or only in hidden rows stay as they are.
// - A row or column move takes a block along whole when all its rows (columns) move by the same
//   step; a block the move parts is split first, as a sort splits: one holding the moved row
//   (column) with others, one reaching over the place it goes to, or one whose hidden rows stay
//   while its shown rows shift. A block within one row goes along with a row move, one within one
//   column with a column move.
// - A clear that covers part of a block empties the block's text and leaves the block whole; one
//   that covers it wholly (every cell of it shown and inside), of any shape, takes it away with its
//   cells' properties and every text under it.
// - RemoveRows that takes every row below the fixed rows leaves one empty row there: the fixed
//   rows stay fixed (a header never turns into a data row that a sort would move). So does UnGroup
//   after every grouped row was removed: the grouped column's header texts come back in the fixed rows.
// - Hiding every row below the fixed rows lowers their count only while nothing else shows: it comes
//   back as soon as rows show again by any road (shown, inserted, pasted, added, a larger count),
//   and grouping, which shows every row, groups the rows below the fixed ones only.
// - With range selection the focus may sit on any cell of a block; one click on the block then opens
//   the editor on the block's text, as a click on any focused cell does.
// - An editor, however it opens (F2, a click on the focused cell, a typed key), starts a new edit:
//   validation compares with the text the cell holds then, and Esc puts exactly that text back.
// - A click on another cell, a fixed one (corner, column or row header) as well as a data cell, ends
//   an edit: an accepted value is stored, a refused one dropped with the editor closed on the text
//   the cell held before.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/RichEdit.h"
#include "platform/rtl/StringList.h"
#include "widgets/drawing/AdvHintInfo.h"
#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/drawing/HTMLPicture.h"
#include "widgets/drawing/PictureContainer.h"
#include "widgets/grid/AdvObj.h"
#include "widgets/grid/BaseGrid.h"
#include "widgets/grid/CellGraphic.h"
#include "widgets/grid/GridItem.h"
#include "widgets/grid/GridLookSettings.h"
#include "widgets/grid/GridSettings.h"
#include "widgets/grid/PrintSettings.h"
#include "widgets/gridservices/AsgDragDrop.h"
#include "widgets/gridservices/GridCheck.h"
#include "widgets/gridservices/GridFilter.h"

RK4T_DECLARE_EXCEPTION(EAdvGridError, Exception);

class TAdvInplaceEdit;
class TSortKeyCache;
class THTMLHintWindow;
struct TPrintRun;
struct THTMLOutputs;
class TTimer;
struct THintInfo;
namespace office {
class ISpreadsheetReader;
class ISpreadsheetWriter;
class IDocumentWriter;
class IRecordSource;
}  // namespace office
class TGridCombo;
class TSearchFooter;
class TSearchPanel;
class TFloatingFooter;
class TFooterPanel;
class TGridEditBtn;
class TGridUnitEditBtn;
class TGridSpin;
class TGridDatePicker;
class TGridCheckBox;
class TGridButton;
class TGridUniEdit;
class TGridUniMemo;
class TGridUniEditBtn;
class TGridUniCombo;
class TAdvDateTimePicker;
class TEditLink;
class TAdvRichEdit;
class TGridTransEdit;
class TControlEdit;
class TControlCombo;

// The fixed-cell gradient colours painting uses: normal, hover and down sets.
struct TFixedGradientColors {
  TColor From = clNone, To = clNone, MirrorFrom = clNone, MirrorTo = clNone, Border = clNone;
};

// What a cell's graphic asks of the text beside it: its size, its place and whether text is drawn at
// all. A cell without a graphic asks for nothing.
struct TCellGraphicDetails {
  int Width = 0, Height = 0;
  bool TextAllowed = true;
  TCellHAlign HAlign = haLeft;
  TCellVAlign VAlign = vaTop;
};

inline constexpr UINT_PTR GridTimerID = 111;
inline constexpr UINT GridTimerInterval = 500;

// The link cursor of every grid: the program's hand cursor 8009 until a grid is loaded from a form,
// which switches it to crHandPoint.
TCursor& GridLinkCursor();

class TAdvStringGrid : public TBaseGrid, public IKDRStyle {
  RK4T_CLASS(TAdvStringGrid, TBaseGrid)
 public:
  explicit TAdvStringGrid(TComponent* AOwner);
  ~TAdvStringGrid() override;
  // A grid that goes away ends its edit first, while it is whole: nothing typed is validated,
  // stored or reported, and the focus leaves its editor before any of the grid is freed.
  void BeforeDestruction() override;

  void Assign(const TPersistent* Source) override;
  void Invalidate() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void UpdateScrollBars(bool Force);

  static TCustomForm* GetParentForm(TControl* AControl);
  static void SetTransparentWindowStyle(HWND Handle);
  // The file-version field of a file's version resource; -1 here, where files carry none.
  static int GetFileVersion(const AnsiString& FileName);

  // ---- dimensions ----------------------------------------------------------------------------------
  int GetRowCountEx() const { return RowCount(); }
  void SetRowCountEx(int Value);
  int GetColCountEx() const { return ColCount(); }
  void SetColCountEx(int Value);
  int GetFixedRowsEx() const;
  void SetFixedRowsEx(int Value);
  int GetFixedColsEx() const;
  void SetFixedColsEx(int Value);
  int GetFixedColWidth() const { return ColWidths(0); }
  void SetFixedColWidth(int Value);
  int GetFixedRowHeight() const { return FFixedRowHeight; }
  void SetFixedRowHeight(int Value);
  int GetDefRowHeightEx() const { return GetDefaultRowHeight(); }
  void SetDefRowHeightEx(int Value);
  bool GetWordWrapEx() const { return FWordWrapEx; }
  void SetWordWrapEx(bool Value);
  int GetFixedFooters() const { return FFixedFooters; }
  void SetFixedFooters(int Value);
  int GetFixedRightCols() const { return FFixedRightCols; }
  void SetFixedRightCols(int Value);
  // The largest row and column counts ever set: the store keeps cells beyond smaller counts.
  int MaxRowCountEver() const { return FMaxRowCount; }
  int MaxColCountEver() const { return FMaxColCount; }

  // ---- looks ---------------------------------------------------------------------------------------
  TColor GetSelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor Value);
  TColor GetSelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor Value);
  TColor GetSelectionMirrorColor() const { return FSelectionMirrorColor; }
  void SetSelectionMirrorColor(TColor Value);
  TColor GetSelectionMirrorColorTo() const { return FSelectionMirrorColorTo; }
  void SetSelectionMirrorColorTo(TColor Value);
  TColor GetSelectionTextColor() const { return FSelectionTextColor; }
  void SetSelectionTextColor(TColor Value);
  bool GetSelectionRectangle() const { return FSelectionRectangle; }
  void SetSelectionRectangle(bool Value);
  bool GetSelectionResizer() const { return FSelectionResizer; }
  void SetSelectionResizer(bool Value);
  bool GetShowSelection() const { return FShowSelection; }
  void SetShowSelection(bool Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  int GetMaxEditLength() const { return FMaxEditLength; }
  void SetMaxEditLength(int Value);
  bool GetAutoSizeP() const { return FAutoSizeP; }
  void SetAutoSizeP(bool Value);
  TVAlignment GetVAlignment() const { return FVAlignment; }
  void SetVAlignment(TVAlignment Value);
  // DT_TOP, DT_VCENTER or DT_BOTTOM for the text layout, after VAlignment.
  UINT VerticalTextFlag() const { return FVAlignFlag; }
  TColor GetActiveCellColor() const { return FActiveCellColor; }
  void SetActiveCellColor(TColor Value) { SetColorAndRepaint(FActiveCellColor, Value); }
  TColor GetActiveCellColorTo() const { return FActiveCellColorTo; }
  void SetActiveCellColorTo(TColor Value) { SetColorAndRepaint(FActiveCellColorTo, Value); }
  TColor GetHintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  TColor GetScrollColor() const { return FScrollColor; }
  void SetScrollColor(TColor Value);
  TColor GetURLColor() const { return FURLColor; }
  // Links repaint the grid when shown (URLShow itself always).
  void SetURLColor(TColor Value);
  bool GetURLShow() const { return FURLShow; }
  void SetURLShow(bool Value);
  bool GetURLFull() const { return FURLFull; }
  void SetURLFull(bool Value);
  TFont* GetFixedFont() const { return FFixedFont.get(); }
  void SetFixedFont(TFont* Value);
  TFont* GetActiveCellFont() const { return FActiveCellFont.get(); }
  void SetActiveCellFont(TFont* Value);
  TBitmap* GetRowIndicator() const { return FRowIndicator.get(); }
  void SetRowIndicator(TBitmap* Value);
  TGridLook GetLook() const { return FLook; }
  void SetLook(TGridLook Value);
  // Colour presets (AdvGridLooks.cpp): fixed-cell gradients, active cell, grid lines, selection.
  void SetStyle(TAdvGridStyle AStyle);
  void SetComponentStyle(TKDRStyle AStyle) override;
  // The colours of a desktop colour scheme; no repaint of its own.
  void SetTheme(TXPColorScheme AScheme);
  // Follows the desktop's colour scheme (vistaAero on this system).
  void ThemeAdapt();
  bool GetAutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  // The text offset inside a cell.
  TPoint GetXYOffset() const { return FXYOffset; }
  void SetXYOffset(TPoint Value);
  const TFixedGradientColors& FixedGradient() const { return FFixedGradient; }
  const TFixedGradientColors& FixedGradientHover() const { return FFixedGradientHover; }
  const TFixedGradientColors& FixedGradientDown() const { return FFixedGradientDown; }
  // The normal fixed-cell gradient (and the popup button's): stored as RGB, grid repainted.
  void SetKDRGradFrom(TColor Value);
  void SetKDRGradTo(TColor Value);
  void SetKDRGradMirrorFrom(TColor Value);
  void SetKDRGradMirrorTo(TColor Value);
  // The arrow windows' colour (all four).
  TColor GetArrowColor() const;
  void SetArrowColor(TColor Value);
  TArrowWindow* ArrowWindow(TArrowDirection Direction) const { return FArrows[Direction]; }
  TPopupButton* PopupButton() const { return FPopupButton; }

  // ---- lists and references ------------------------------------------------------------------------
  TStringList* GetColumnHeaders() const { return FColumnHeaders.get(); }
  void SetColumnHeaders(TStringList* Value);
  TStringList* GetRowHeaders() const { return FRowHeaders.get(); }
  void SetRowHeaders(TStringList* Value);
  TStringList* GetLookupItems() const { return FLookupItems.get(); }
  void SetLookupItems(TStringList* Value) {
    if (Value) FLookupItems->Assign(Value);
  }
  TPopupMenu* GetFixedDropDownMenu() const { return FFixedDropDownMenu; }
  void SetFixedDropDownMenu(TPopupMenu* Value) { SetReferenceTo(FFixedDropDownMenu, Value); }
  TImageList* GetGridImages() const { return FGridImages; }
  void SetGridImages(TImageList* Value);
  TPictureContainer* GetPictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TPictureContainer* Value) { SetReferenceTo(FPictureContainer, Value); }
  // The pictures the cells' mini-HTML loaded by address.
  THTMLPictureCache* PictureCache() const { return FPictureCache.get(); }
  TSortIndexList* SortIndexes() const { return FSortIndexes.get(); }
  TControlList* CellControls() const { return FCellControls.get(); }
  TIntList* ColumnOrderList() const { return FColumnOrderList.get(); }
  TIntList* IgnoredColumns() const { return FIgnoredColumns.get(); }
  TAdvHintInfo* GetOfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TAdvHintInfo* Value) { FOfficeHint->Assign(Value); }
  TCursor GetCursorEx() const { return GetCursor(); }
  void SetCursorEx(TCursor Value);
  TScrollStyle GetScrollBarsEx() const { return FScrollBarsEx; }
  void SetScrollBarsEx(TScrollStyle Value);
  AnsiString GetVersion() const;
  void SetVersion(const AnsiString&) {}

  // ---- plain published values ----------------------------------------------------------------------
  AnsiString GetFloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(const AnsiString& Value) { FFloatFormat = Value; }
  TEditorType GetDefaultEditor() const { return FDefaultEditor; }
  void SetDefaultEditor(TEditorType Value) { FDefaultEditor = Value; }
  THoverFixedCells GetHoverFixedCells() const { return FHoverFixedCells; }
  void SetHoverFixedCells(THoverFixedCells Value) { FHoverFixedCells = Value; }
  // Whether a cell takes part in the hover highlighting of fixed cells.
  bool HoverFixedCell(int ACol, int ARow) const;
  TIntelliPan GetIntelliPan() const { return FIntelliPan; }
  void SetIntelliPan(TIntelliPan Value) { FIntelliPan = Value; }
  TScrollBarAlways GetScrollBarAlways() const { return FScrollBarAlways; }
  void SetScrollBarAlways(TScrollBarAlways Value);
  TScrollType GetScrollType() const { return FScrollType; }
  void SetScrollType(TScrollType Value);
  TScrollHintType GetScrollHints() const { return FScrollHints; }
  void SetScrollHints(TScrollHintType Value) { FScrollHints = Value; }
  int GetScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(int Value);
  int GetMaxComboLength() const { return FMaxComboLength; }
  void SetMaxComboLength(int Value) { FMaxComboLength = Value; }
  bool GetFixedRowAlways() const { return FFixedRowAlways; }
  void SetFixedRowAlways(bool Value) { FFixedRowAlways = Value; }
  bool GetFixedColAlways() const { return FFixedColAlways; }
  void SetFixedColAlways(bool Value) { FFixedColAlways = Value; }
  bool GetIntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value);
  bool GetSizeWithForm() const { return FSizeWithForm; }
  void SetSizeWithForm(bool Value) { FSizeWithForm = Value; }

#define RK4T_GRID_FLAG(Name) \
  bool Get##Name() const { return F##Name; } \
  void Set##Name(bool Value) { F##Name = Value; }
  RK4T_GRID_FLAG(EnableHTML)
  RK4T_GRID_FLAG(EnableWheel)
  RK4T_GRID_FLAG(EnhRowColMove)
  RK4T_GRID_FLAG(IntelliZoom)
  RK4T_GRID_FLAG(OemConvert)
  RK4T_GRID_FLAG(AnchorHint)
  RK4T_GRID_FLAG(ActiveCellShow)
  RK4T_GRID_FLAG(AutoNumAlign)
  RK4T_GRID_FLAG(EditWithTags)
  bool GetEnableBlink() const { return FEnableBlink; }
  void SetEnableBlink(bool Value);
  RK4T_GRID_FLAG(EnhTextSize)
  RK4T_GRID_FLAG(ExcelStyleDecimalSeparator)
  RK4T_GRID_FLAG(FixedAsButtons)
  RK4T_GRID_FLAG(HideFocusRect)
  bool GetHovering() const { return FHovering; }
  void SetHovering(bool Value);
  RK4T_GRID_FLAG(HintShowCells)
  RK4T_GRID_FLAG(HintShowLargeText)
  RK4T_GRID_FLAG(HintShowSizing)
  RK4T_GRID_FLAG(HTMLHint)
  RK4T_GRID_FLAG(Lookup)
  RK4T_GRID_FLAG(LookupCaseSensitive)
  RK4T_GRID_FLAG(LookupHistory)
  RK4T_GRID_FLAG(Multilinecells)
  RK4T_GRID_FLAG(ScrollSynch)
  RK4T_GRID_FLAG(SelectionRTFKeep)
  RK4T_GRID_FLAG(URLEdit)
#undef RK4T_GRID_FLAG

  // ---- settings objects ----------------------------------------------------------------------------
#define RK4T_GRID_SETTINGS(Type, Name)                     \
  Type* Get##Name() const { return F##Name.get(); }        \
  void Set##Name(Type* Value) { F##Name->Assign(Value); }
  RK4T_GRID_SETTINGS(TBalloonSettings, Balloon)
  RK4T_GRID_SETTINGS(TBands, Bands)
  RK4T_GRID_SETTINGS(TCellNode, CellNode)
  RK4T_GRID_SETTINGS(TColumnSize, ColumnSize)
  RK4T_GRID_SETTINGS(TControlLook, ControlLook)
  RK4T_GRID_SETTINGS(TDragDropSettings, DragDropSettings)
  RK4T_GRID_SETTINGS(TDragScrollOptions, DragScrollOptions)
  RK4T_GRID_SETTINGS(TGrouping, Grouping)
  RK4T_GRID_SETTINGS(THTMLSettings, HTMLSettings)
  RK4T_GRID_SETTINGS(TMouseActions, MouseActions)
  RK4T_GRID_SETTINGS(TNavigation, Navigation)
  RK4T_GRID_SETTINGS(TPrintSettings, PrintSettings)
  RK4T_GRID_SETTINGS(TGridProgressAppearance, ProgressAppearance)
  RK4T_GRID_SETTINGS(TShowModified, ShowModified)
  RK4T_GRID_SETTINGS(TSizeWhileTyping, SizeWhileTyping)
  RK4T_GRID_SETTINGS(TSortSettings, SortSettings)
#undef RK4T_GRID_SETTINGS
  TBackGround* GetBackGround() const { return FBackGround.get(); }
  void SetBackGround(TBackGround* Value);

  // Change notifiers hear every changed range of cells, in registration order, once each.
  void RegisterNotifier(TGridChangeNotifier* Notifier);
  void UnRegisterNotifier(TGridChangeNotifier* Notifier);

  // ---- column and row sizing (AdvGridSizing.cpp) ----------------------------------------------------
  // Stretches ACol (-1: the last column) to fill the client width with ColumnSize.Stretch on;
  // Exception "Stretch column index out of range" beyond the last column.
  void StretchColumn(int ACol);
  void StretchRightColumn() { StretchColumn(ColCount() - 1); }
  virtual void UpdateColSize(int ACol, int& AWidth);
  virtual void UpdateAutoColSize(int ACol, int& AWidth);
  virtual void UpdateColHeaders() {}
  // Sizes from the content; every size written is bounded by the AutoSizeMin/Max limits.
  void AutoSizeCells(bool DoFixed, int ExtraWidth, int ExtraHeight);
  void AutoSizeColumns(bool DoFixed, int Extra);
  void AutoSizeRows(bool DoFixed, int Extra);
  void AutoSizeCol(int ACol) { SizeToWidth(ACol, FAutoSizeGrowOnly); }
  void SizeToWidth(int ACol, bool GrowOnly);
  void AutoSizeRow(int ARow) { SizeToHeight(ARow, FAutoSizeGrowOnly); }
  void SizeToHeight(int ARow, bool GrowOnly);
  void SizeToLines(int ARow, int Lines, int Extra);
  // Scales every column so that together they fill the grid's width.
  void AutoFitColumns();
  void AutoNumberCol(int ACol);
  void AutoNumberRow(int ARow);
  // Exchange texts, property objects, sizes and cell controls; no cell record is freed.
  void SwapColumns(int ACol1, int ACol2);
  void SwapRows(int ARow1, int ARow2);
  int GetAutoSizeMinColWidth() const { return FAutoSizeMinColWidth; }
  void SetAutoSizeMinColWidth(int Value) { FAutoSizeMinColWidth = Value; }
  int GetAutoSizeMaxColWidth() const { return FAutoSizeMaxColWidth; }
  void SetAutoSizeMaxColWidth(int Value) { FAutoSizeMaxColWidth = Value; }
  int GetAutoSizeMinRowHeight() const { return FAutoSizeMinRowHeight; }
  void SetAutoSizeMinRowHeight(int Value) { FAutoSizeMinRowHeight = Value; }
  int GetAutoSizeMaxRowHeight() const { return FAutoSizeMaxRowHeight; }
  void SetAutoSizeMaxRowHeight(int Value) { FAutoSizeMaxRowHeight = Value; }
  bool GetAutoSizeGrowOnly() const { return FAutoSizeGrowOnly; }
  void SetAutoSizeGrowOnly(bool Value) { FAutoSizeGrowOnly = Value; }
  bool GetAutoNumberReverse() const { return FAutoNumberReverse; }
  void SetAutoNumberReverse(bool Value) { FAutoNumberReverse = Value; }
  int GetAutoNumberBase() const { return FAutoNumberBase; }
  void SetAutoNumberBase(int Value) { FAutoNumberBase = Value; }
  int GetAutoNumberSkip() const { return FAutoNumberSkip; }
  void SetAutoNumberSkip(int Value) { FAutoNumberSkip = Value; }

  // ---- scrolling (AdvGridScroll.cpp) -----------------------------------------------------------------
  // The display cell under a screen point; -1 for a coordinate on no cell.
  void ScreenToCell(TPoint P, int& ACol, int& ARow);
  // Proportional thumbs: the page shows the visible share while positions stay 0..127.
  void UpdateHScroller();
  void UpdateVScroller();
  // The flat scroll-bar layer: the window's bars drawn flat or in the Encarta style, in ScrollColor
  // and ScrollWidth, following the standard bars' state.
  void FlatInit();
  void FlatDone();
  void FlatUpdate();
  void UpdateType();
  void UpdateColor();
  void UpdateWidth();
  void FlatSetScrollInfo(int Code, SCROLLINFO* Info, bool Redraw);
  void FlatSetScrollProp(int Index, int NewValue, bool Redraw);
  void FlatShowScrollBar(int Code, bool Show);
  void UpdateHScrollBar();
  void UpdateVScrollBar();
  // The flat bar (SB_VERT or SB_HORZ) takes the range and position of the grid's own bar.
  void SyncFlatScrollBar(int Code);
  // Whether ScrollBars includes that bar.
  bool HasScrollBar(int Code) const;
  bool FlatInitialized() const { return FFlatInit; }
  bool GetScrollProportional() const { return FScrollProportional; }
  void SetScrollProportional(bool Value);
  // The text of a thumb drag's hint for row (column) N, after OnScrollHint.
  AnsiString ScrollHintText(bool Vertical, int N);
  // The window of the grid's scroll and size hints.
  THTMLHintWindow* HintWindow() const { return FHintWindow; }
  void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  // Present only while drag scrolling is pending.
  TTimer* DragScrollTimer() const { return FDragScrollTimer; }

  // ---- cell hints (AdvGridHints.cpp) -----------------------------------------------------------------
  // What CM_HINTSHOW shows for the cell under HintInfo.CursorPos: a comment beside the cell, an
  // anchor's hint at the mouse, the cell's text with HintShowCells or when it does not fit, then
  // GetCellHint; markup and encoded Unicode texts take THTMLHintWindow. CanShow is left as it is.
  void ShowHintProc(AnsiString& HintStr, bool& CanShow, THintInfo& HintInfo);
  // The cell whose hint was last prepared; (-1, -1) before any.
  TPoint HintCell() const { return FHintCell; }

  // ---- balloons (AdvGridBalloons.cpp) -----------------------------------------------------------------
  // One balloon tool tip over the grid's window while Balloon.Enable is on; its text is asked back
  // per cell through WM_NOTIFY.
  void BalloonInit();
  void BalloonDone();
  void CreateToolTip();
  void DestroyToolTip();
  void AddToolTip(int IconType, const AnsiString& Text, const AnsiString& Title);
  void BalloonChange(TObject* Sender);
  HWND ToolTipHandle() const { return FToolTipHandle; }
  TPoint BalloonCell() const { return FBalloonCell; }

  // ---- background, wallpaper and frame (AdvGridBackground.cpp) ---------------------------------------
  void Paint() override;
  // The background picture or gradient in the client area that no cell covers.
  void PaintBackground();
  void DrawWallPaperFixed(TCanvas* C, const TRect& R);
  void DrawWallPaperTile(TCanvas* C, const TRect& R);
  // The one-pixel frame of the 3D looks on the window's device context.
  void NCPaintProc();

 protected:
  void SizeChanged(int OldColCount, int OldRowCount) override;
  void ColWidthsChanged() override;
  void RowHeightsChanged() override;
  void WMVScroll(TMessage& Message) { ScrollMessage(Message, true); }
  void WMHScroll(TMessage& Message) { ScrollMessage(Message, false); }
  void DragTimerProc(TObject* Sender);
  void CMHintShow(TMessage& Message);

 public:

  // ---- per-cell questions: a small default, then the event when it is assigned -----------------------
  virtual void GetCellHint(int ACol, int ARow, AnsiString& AHint, WideString& AWideHint);
  virtual void GetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
  virtual void GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont);
  virtual void GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders);
  virtual void GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders);
  virtual void GetCellAlign(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign);
  virtual void GetColFormat(int ACol, TSortStyle& AStyle, AnsiString& APrefix, AnsiString& ASuffix);
  virtual void GetCellEditor(int ACol, int ARow, TEditorType& AEditor);
  virtual bool HasCombo(int ACol, int ARow);
  virtual bool HasSpinEdit(int ACol, int ARow);
  virtual void GetCellFixed(int ACol, int ARow, bool& IsFixed);
  // CanEdit comes in true when the cell may be edited.
  virtual void GetCellReadOnly(int ACol, int ARow, bool& CanEdit);
  virtual void DoCanEditCell(int ACol, int ARow, bool& CanEdit);
  virtual void GetCellPassword(int ACol, int ARow, bool& IsPassword);
  virtual void GetCellWordWrap(int ACol, int ARow, bool& WordWrap);
  virtual AnsiString GetCheckTrue(int ACol, int ARow);
  virtual AnsiString GetCheckFalse(int ACol, int ARow);
  virtual bool GetFilter(int) { return false; }
  virtual void DoSearchFooterAction(const AnsiString& AValue, int ACol, int ARow, TSearchAction AAction);

  // ---- search footer and floating footer (gridservices/GridSearchFooter.cpp, GridFloatingFooter.cpp) --
  TSearchFooter* GetSearchFooter() const { return FSearchFooter.get(); }
  void SetSearchFooter(TSearchFooter* Value);
  TFloatingFooter* GetFloatingFooter() const { return FFloatingFooter.get(); }
  void SetFloatingFooter(TFloatingFooter* Value);
  TSearchPanel* SearchPanel() const { return FSearchPanel; }
  TFooterPanel* FooterPanel() const { return FFooterPanel; }
  // Set while the footer panel draws cells of the grid on its own canvas.
  bool FooterPainting() const { return FFooterPainting; }
  void SetFooterPainting(bool Value) { FFooterPainting = Value; }
  // Repaints the floating footer.
  void UpdateFooter();
  // Fills the floating footer's row with each column's calculation; -1 for every column (real
  // column indices). Nothing unless the footer shows as the fixed last row with calculation on.
  virtual void CalcFooter(int ACol);
  virtual void DoCalcFooter(int ACol);
  // The search panel's handlers: settings applied, typing, the find buttons, closing and the
  // highlight button.
  void SearchChanged(TObject* Sender);
  void SearchEditChange(TObject* Sender);
  void SearchForward(TObject* Sender);
  void SearchBackward(TObject* Sender);
  void SearchExit(TObject* Sender);
  void SearchHighLight(TObject* Sender);
  // The close-up handler of the date editors.
  void DatePickerCloseUp(TObject* Sender);

  // ---- notifications -------------------------------------------------------------------------------
  virtual void SelectionChanged(int ALeft, int ATop, int ARight, int ABottom);
  // Hooks for descendants: the editors report typing, the file readers and writers their progress.
  virtual void EditProgress(const AnsiString&, TPoint, int) {}
  virtual void ExportNotification(TGridExportState, int) {}
  virtual void ImportNotification(TGridImportState, int) {}
  virtual AnsiString CalcCell(int ACol, int ARow) { return GetCellEx(ACol, ARow); }

  // ---- cell graphics and objects (AdvGridGraphics.cpp) -------------------------------------------------
  // Real column, display row. A cell holds one graphic or none; adding replaces it. The grid frees
  // a graphic with the cell's property object (clearing, removing, destroying).
  virtual TCellGraphic* GetCellGraphic(int ACol, int ARow);
  // ctEmpty for a cell without a graphic (or a negative index).
  virtual TCellType GetCellType(int ACol, int ARow);
  TCellGraphic* CreateCellGraphic(int ACol, int ARow);
  bool FreeCellGraphic(int ACol, int ARow);
  bool RemoveCellGraphic(int ACol, int ARow, TCellType CellType);
  // The room the graphic takes from the text; (0, 0) without one.
  virtual TPoint GetCellGraphicSize(int ACol, int ARow);
  TIntList* GetCellImages(int ACol, int ARow);
  // The image index, or a number naming the cell's bitmap or icon (equal for a shared one); else -1.
  int GetCellImageIdx(int ACol, int ARow);
  void AddBitmap(int ACol, int ARow, TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
  TBitmap* CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign);
  TBitmap* GetBitmap(int ACol, int ARow);
  void RemoveBitmap(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctBitmap); }
  void AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign);
  TIcon* CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign);
  void RemoveIcon(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctIcon); }
  // The console's picture in column 0: AddPicture(0, row, picture, true, noStretch, 0, haRight, vaBottom).
  void AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                  TCellHAlign HAlign, TCellVAlign VAlign);
  TPicture* CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                          TCellHAlign HAlign, TCellVAlign VAlign);
  TPicture* GetPicture(int ACol, int ARow);
  void RemovePicture(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctPicture); }
  void AddFilePicture(int ACol, int ARow, TFilePicture* APicture, bool Transparent, TStretchMode StretchMode,
                      int Padding, TCellHAlign HAlign, TCellVAlign VAlign);
  TFilePicture* CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                  TCellHAlign HAlign, TCellVAlign VAlign);
  TFilePicture* GetFilePicture(int ACol, int ARow);
  void RemoveFilePicture(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctFilePicture); }
  // Image-list cells need GridImages: without it nothing is added and GetImageIdx answers false.
  void AddImageIdx(int ACol, int ARow, int Index, TCellHAlign HAlign, TCellVAlign VAlign);
  bool GetImageIdx(int ACol, int ARow, int& Index);
  void RemoveImageIdx(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctImageList); }
  void AddDataImage(int ACol, int ARow, int Offset, TCellHAlign HAlign, TCellVAlign VAlign);
  bool HasDataImage(int ACol, int ARow);
  void RemoveDataImage(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctDataImage); }
  // Rotated text: the angle kept in 0..360.
  void AddRotated(int ACol, int ARow, int Angle, const AnsiString& Text);
  bool IsRotated(int ACol, int ARow, int& Angle);
  void SetRotated(int ACol, int ARow, int Angle);
  void RemoveRotated(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctRotated); }

  // Check boxes (AdvGridChecks.cpp): a plain one keeps its state in its flag, a data one in its text
  // (checked exactly when the text is the cell's check-true text). IsChecked of a cell without a
  // check box is false.
  void AddCheckBox(int ACol, int ARow, bool State, bool Data);
  void AddCheckBoxColumn(int ACol, bool State = false, bool Data = false);
  // Plain and data check boxes only.
  void RemoveCheckBox(int ACol, int ARow);
  void RemoveCheckBoxColumn(int ACol);
  bool HasCheckBox(int ACol, int ARow);
  bool HasDataCheckBox(int ACol, int ARow);
  bool HasDataCell(int ACol, int ARow);
  bool HasStaticEdit(int ACol, int ARow);
  // The display column a cursor walk out of the editor enters directly because its cell edits itself,
  // or -1 when the walk advances as usual.
  int StaticEditNeighbour(bool Forward);
  // An editor's cursor walk toward such a cell: the value is validated, and when accepted the editor
  // closes and the focus steps onto the cell. False when the walk advances as usual.
  bool StepOntoStaticEdit(bool Forward, const AnsiString& EditText);
  // ARow is a real row.
  bool GetCheckBoxState(int ACol, int ARow, bool& State);
  bool SetCheckBoxState(int ACol, int ARow, bool State);
  virtual bool ToggleCheck(int ACol, int ARow, bool FromUser);
  void ToggleCheckBox(int ACol, int ARow) { ToggleCheck(ACol, ARow, false); }
  void CheckAll(int ACol);
  void UnCheckAll(int ACol);
  bool IsChecked(int ACol, int ARow);
  // Client coordinates; without MouseActions.PreciseCheckBoxCheck anywhere in the cell counts.
  bool IsInCheckBox(int ACol, int ARow, int X, int Y);
  // Comments: a red mark at the top right corner (or the comment's own colour).
  void AddComment(int ACol, int ARow, const AnsiString& Comment);
  void AddColorComment(int ACol, int ARow, const AnsiString& Comment, TColor AColor);
  AnsiString GetComment(int ACol, int ARow);
  bool IsComment(int ACol, int ARow, AnsiString& Comment);
  // A cell without a graphic gets a comment; a comment gets the text; other kinds stay.
  void SetComment(int ACol, int ARow, const AnsiString& Comment);
  void RemoveComment(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctComment); }
  void RemoveAllComments();
  // Text markers (an error range underlined in a plain cell).
  void AddMarker(int ACol, int ARow, int ErrPos, int ErrLen);
  void GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen);
  void RemoveMarker(int ACol, int ARow);
  void RemoveAllMarkers();
  // Cell objects (AdvGridCellObjects.cpp). Real column, display row unless said. Objects passed in stay
  // the caller's; Create... makes one the cell owns. Getters answer nil, false or empty for a cell
  // holding another kind.
  void AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign HAlign, TCellVAlign VAlign);
  // Frees the list and repaints the cell.
  void RemoveMultiImage(int ACol, int ARow);
  void MultiImageChanged(TObject* Sender, int ACol, int ARow);
  // Radio groups: Default is the checked item, or negative when the cell text names it.
  void AddRadio(int ACol, int ARow, int Dir, int Default, TStrings* Strings);
  TStrings* CreateRadio(int ACol, int ARow, int Dir, int Default);
  bool GetRadioIdx(int ACol, int ARow, int& Index);
  bool SetRadioIdx(int ACol, int ARow, int Index);
  TStrings* GetRadioStrings(int ACol, int ARow);
  bool IsRadio(int ACol, int ARow);
  // Moves to the next item (after the last one the first); nothing for a group without items.
  void ToggleRadio(int ACol, int ARow, bool FromUser);
  void RemoveRadio(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctRadio); }
  // Buttons: the size is packed into CellIndex. The text, push and rectangle operations take a
  // display column; ButtonRect is where the button was last drawn (empty without a graphic).
  void AddButton(int ACol, int ARow, int Width, int Height, const AnsiString& Caption, TCellHAlign HAlign,
                 TCellVAlign VAlign);
  void AddBitButton(int ACol, int ARow, int Width, int Height, const AnsiString& Caption, TBitmap* Glyph,
                    TCellHAlign HAlign, TCellVAlign VAlign);
  TBitmap* CreateBitButton(int ACol, int ARow, int Width, int Height, const AnsiString& Caption,
                           TCellHAlign HAlign, TCellVAlign VAlign);
  bool HasButton(int ACol, int ARow);
  void SetButtonText(int ACol, int ARow, const AnsiString& Caption);
  AnsiString GetButtonText(int ACol, int ARow);
  void PushButton(int ACol, int ARow, bool Down);
  TRect ButtonRect(int ACol, int ARow);
  void RemoveButton(int ACol, int ARow);
  // The graphic's size on paper: pictures fitted into Width x Height and divided by Factor, progress
  // bars the whole cell; the cell-width rules of the screen size do not apply.
  virtual TPoint GetPrintGraphicSize(int ACol, int ARow, int Width, int Height, double Factor);
  bool HasNodes() override { return FNodeCount > 0; }
  // The row's node level times CellNode.NodeIndent; 0 without nodes.
  int NodeIndent(int ARow) override;

  // ---- nodes (AdvGridNodes.cpp) --------------------------------------------------------------------
  // A node is a row whose column-0 graphic is ctNode: CellBoolean contracted, CellIndex the span (the
  // node row included; 0: up to the next node row), CellAngle the display row it was added at. Every
  // row of a span counts the nodes covering it in its column-0 NodeLevel. AddNode ... RemoveChildRow
  // take real rows; the queries take display rows and answer false or -1 for a row without a node.
  // No operation fires an event; walks over spans end at the grid's rows, however the spans were set.
  int NodeCount() const { return FNodeCount; }
  // A span of 0 or less adds nothing.
  void AddNode(int ARow, int Span);
  TCellGraphic* AddSummary(int ARow);
  void RemoveNode(int ARow);
  // Every node, nested ones too, expanded and removed; the rows stay with level 0.
  void RemoveAllNodes();
  bool IsNode(int ARow);
  bool IsSummary(int ARow);
  bool GetNodeState(int ARow);
  // True contracts, false expands, when the state differs.
  void SetNodeState(int ARow, bool Value);
  int GetNodeSpan(int ARow);
  void SetNodeSpan(int ARow, int Span);
  void UpdateNodeSpan(int ARow, int Delta);
  int GetNodeLevel(int ARow);
  // For the tree lines: 0 a node row, 1 the last row of a branch, 2 a row the branch goes on below.
  int GetNodeSpanType(int ARow);
  // The enclosing node; a top-level node row is its own parent; -1 without one.
  int GetParentRow(int ARow);
  // X in client pixels, on the node button band of the row's level (mirrored right to left).
  bool InNodeRect(int ARow, int X);
  // With CellNode.ExpandOne every other expanded node is contracted first.
  void ExpandNode(int ARow);
  void ExpandNodeInt(int ARow);
  // Contracted nested nodes read expanded and their rows are hidden with their parent's, so that
  // expanding the parent shows the whole group again.
  void ContractNode(int ARow);
  void ExpandAll();
  void ContractAll();
  void InsertNormalRow(int ARow);
  void RemoveNormalRow(int ARow);
  // Inserts at the row's display row + Offset into the group of the row's parent; the parent and
  // every enclosing node grow by one and are expanded.
  void InsertChildRow(int ARow, int Offset);
  void RemoveChildRow(int ARow);
  // The tree lines of column 0 (display row, the cell's rectangle).
  void DrawTreeLines(TCanvas* C, int ARow, const TRect& R);

  // ---- grouping (AdvGridGroup.cpp) -----------------------------------------------------------------
  // Group puts a header row (a node holding the value, its colours or merged cell from Grouping)
  // above each run of equal values of the column (exact text) and, with Grouping.Summary, a summary
  // row below it, then removes the column; UnGroup puts the column back with its width, header,
  // footer and values and removes every header and summary row. Column 0 holds the node buttons:
  // grouping by it (or by a fixed column) does nothing. SubGroup splits each group by another column
  // into nested nodes that keep that column in their CellVariant; SubUnGroup undoes one. Summary
  // rows are merged only where they are summary rows; UnGroup removes only rows marked ctSummary.
  virtual void SubGroup(int ACol);
  virtual void SubUnGroup(int ACol);
  virtual void Group(int ACol);
  virtual void UnGroup();
  int GetGroupColumn() const { return FGroupedColumn; }
  // -1 ungroups, a column above 0 groups; other values do nothing.
  void SetGroupColumn(int Value);
  int GroupedColWidth() const { return FGroupedColWidth; }
  AnsiString GroupedColHeader() const { return FGroupedColHeader; }
  AnsiString GroupedColFooter() const { return FGroupedColFooter; }
  // Writes a value of each expanded group into its header row (or summary row with Summary), as a
  // number in FloatFormat; groups nested in a span get none of their own. Kind 5 counts the rows.
  void GroupCalc(int ACol, int Kind);
  void GroupCount(int ACol) { GroupCalc(ACol, 5); }

  // ---- marking and filling (AdvGridMark.cpp) ---------------------------------------------------------
  // Highlighting wraps every occurrence of a text (in the visible text, tags aside) in "hi" tags,
  // marking in "e" tags; the un- operations remove every such tag. DoCase false compares upper-cased
  // texts. Ranges: a column's rows, a row's columns or the grid, with or without the fixed cells
  // (DoFixed); every cell of a range is written back, changed or not, through SetCellEx.
  static AnsiString HilightText(bool DoCase, const AnsiString& S, const AnsiString& H);
  static AnsiString UnHilightText(const AnsiString& S);
  static AnsiString MarkText(bool DoCase, const AnsiString& S, const AnsiString& H);
  static AnsiString UnMarkText(const AnsiString& S);
  void MarkCells(const AnsiString& Text, const AnsiString& Tag, bool DoCase, int FromCol, int FromRow, int ToCol,
                 int ToRow);
  void UnMarkCells(const AnsiString& Tag, int FromCol, int FromRow, int ToCol, int ToRow);
  void HilightInCell(bool DoCase, int ACol, int ARow, const AnsiString& Text);
  void HilightInCol(bool DoFixed, bool DoCase, int ACol, const AnsiString& Text);
  void HilightInRow(bool DoFixed, bool DoCase, int ARow, const AnsiString& Text);
  void HilightInGrid(bool DoFixed, bool DoCase, const AnsiString& Text);
  void UnHilightInCell(int ACol, int ARow);
  void UnHilightInCol(bool DoFixed, int ACol);
  void UnHilightInRow(bool DoFixed, int ARow);
  void UnHilightInGrid(bool DoFixed);
  void MarkInCell(bool DoCase, int ACol, int ARow, const AnsiString& Text);
  void MarkInCol(bool DoFixed, bool DoCase, int ACol, const AnsiString& Text);
  void MarkInRow(bool DoFixed, bool DoCase, int ARow, const AnsiString& Text);
  void MarkInGrid(bool DoFixed, bool DoCase, const AnsiString& Text);
  void UnMarkInCell(int ACol, int ARow);
  void UnMarkInCol(bool DoFixed, int ACol);
  void UnMarkInRow(bool DoFixed, int ARow);
  void UnMarkInGrid(bool DoFixed);
  // Test data over the grid range, each ending with CellsLoaded: one text everywhere, random
  // integers 0 <= n < Max (0 everywhere for a Max of 0 or less), or "column:row" labels.
  void TextFill(bool DoFixed, const AnsiString& Text);
  void RandomFill(bool DoFixed, int Max);
  void LinearFill(bool DoFixed);
  // The sort glyph of a header near (X, Y): the triangle or glyph of the direction, or with
  // SortSettings.IndexShow the column's number in a multi-column sort (nothing outside it).
  void DrawSortIndicator(TCanvas* C, int ACol, int X, int Y);
  // Count radio buttons in R side by side or stacked, with the captions Items has; Index is the
  // checked one, or negative when the caption equal to the cell (ACol, ARow)'s text is checked.
  void DrawRadio(TCanvas* C, const TRect& R, int Count, int Index, bool Horizontal, bool Disabled, TStrings* Items,
                 bool Selected, int ACol, int ARow);
  // Asked before a row is added or inserted by editing and keys.
  virtual void QueryAddRow(bool& CanAdd);
  virtual void QueryInsertRow(int ARow, bool& CanInsert);

  // Progress bars (AdvGridProgress.cpp): the bar shows the cell's value between minimum and maximum;
  // drawn with the cell objects (AdvGridCellDraw.cpp).
  void AddProgress(int ACol, int ARow, TColor AColor, TColor BKColor);
  void AddProgressEx(int ACol, int ARow, TColor AColor, TColor TextColor, TColor BKColor, TColor BKTextColor);
  void AddProgressFormatted(int ACol, int ARow, TColor AColor, TColor TextColor, TColor BKColor, TColor BKTextColor,
                            const AnsiString& Format, int Min, int Max);
  void RemoveProgress(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctProgress); }
  void AddAdvProgress(int ACol, int ARow, int Min, int Max);
  void RemoveAdvProgress(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctXPProgress); }
  void AddProgressPie(int ACol, int ARow, TColor AColor, int Value);
  void SetProgressPie(int ACol, int ARow, int Value);
  void RemoveProgressPie(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctProgressPie); }
  void AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor, bool ShowValue);
  void RemoveRangeIndicator(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctRangeIndicator); }
  // An outside object implementing ICellGraphic; it stays the caller's.
  void AddInterfacedCell(int ACol, int ARow, TObject* Obj);
  TObject* GetInterfacedCell(int ACol, int ARow);
  void RemoveInterfacedCell(int ACol, int ARow) { RemoveCellGraphic(ACol, ARow, ctInterface); }

  // ---- cell text layout and drawing (AdvGridText.cpp) --------------------------------------------------
  // Low byte the horizontal alignment (TAlignment), high byte the vertical one (TVAlignment); real
  // column. With AutoNumAlign numbers and formulas giving numbers go right; a cell's own Alignment
  // wins over a number but not over a formula.
  virtual unsigned short GetCellAlignment(int ACol, int ARow);
  // The room a cell's text needs with its margins (real column); Wrapped: wrapped into the cell's
  // width. Without Multilinecells only the first line counts.
  TPoint GetCellTextSize(int ACol, int ARow, bool Wrapped);
  // The painted text: the cell text, or the number in the format OnGetFloatFormat gives; a format
  // that does not fit the value leaves the text as it is.
  virtual AnsiString GetFormattedCell(int ACol, int ARow);
  // Text in the cell's number format, as GetFormattedCell formats the cell text.
  AnsiString FormatCellText(int ACol, int ARow, const AnsiString& Text);
  // Every cell the file readers read: OnLoadCell, then stored raw.
  virtual void LoadCell(int ACol, int ARow, AnsiString Value);
  // The text files and streams write for a cell.
  virtual AnsiString SaveCell(int ACol, int ARow);
  virtual void CellsChanged(TRect R);

  // ---- files and streams (widgets/gridservices: rules in GridTextFile.h and GridCellStream.h) ------
  void SaveToFile(const AnsiString& FileName);
  void LoadFromFile(const AnsiString& FileName);
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);
  // Copies another grid's cells through the stream pair; any other source is ignored.
  virtual void AssignCells(TPersistent* Source);
  // After a reader stored its last cell: every footer is calculated again.
  virtual void CellsLoaded();
  // Before a load that replaces the table stores its first cell: contracted nodes open, hidden rows
  // show, merges split, the grouping and the undo history of the old table are forgotten.
  void ResetForLoad();
  // After an edit of the cell (real column) was accepted: its column's footer is calculated again.
  virtual void UpdateCell(int ACol, int ARow);
  // Rectangle Left, Top, Right, Bottom in store indices.
  void SaveRectToBinStream(TRect R, TStream* Stream);
  void SaveToBinStream(TStream* Stream);
  void SaveToBinFile(const AnsiString& FileName);
  void LoadAtPointFromBinStream(TPoint P, TStream* Stream);
  void LoadFromBinStream(TStream* Stream);
  void LoadFromBinFile(const AnsiString& FileName);
  // True while a file or stream load of this grid runs; another one then raises.
  bool GetFileLoading() const { return FFileLoading; }
  // CSV files (GridCSV.h); MaxRows 0 reads every line.
  void SaveToCSV(const AnsiString& FileName) { OutputToCSV(FileName, false); }
  void AppendToCSV(const AnsiString& FileName) { OutputToCSV(FileName, true); }
  void LoadFromCSV(const AnsiString& FileName, int MaxRows = 0) { InputFromCSV(FileName, false, MaxRows); }
  void InsertFromCSV(const AnsiString& FileName, int MaxRows = 0) { InputFromCSV(FileName, true, MaxRows); }
  void OutputToCSV(const AnsiString& FileName, bool Append);
  void InputFromCSV(const AnsiString& FileName, bool Insert, int MaxRows);
  // Character 0: "," when writing, detected when reading.
  char GetFieldDelimiter() const { return FFieldDelimiter; }
  void SetFieldDelimiter(char Value) { FFieldDelimiter = Value; }
  bool GetAlwaysQuotes() const { return FAlwaysQuotes; }
  void SetAlwaysQuotes(bool Value) { FAlwaysQuotes = Value; }
  bool GetQuoteEmptyCells() const { return FQuoteEmptyCells; }
  void SetQuoteEmptyCells(bool Value) { FQuoteEmptyCells = Value; }
  bool GetJavaCSV() const { return FJavaCSV; }
  void SetJavaCSV(bool Value) { FJavaCSV = Value; }
  bool GetLoadCSVFirstLine() const { return FLoadCSVFirstLine; }
  void SetLoadCSVFirstLine(bool Value) { FLoadCSVFirstLine = Value; }
  // Fixed-width and aligned text files (GridFixedText.h); MaxRows -1 reads every line.
  void SaveToFixed(const AnsiString& FileName, TIntList* Widths);
  void LoadFromFixed(const AnsiString& FileName, TIntList* Positions, int MaxRows = -1, bool DoTrim = true);
  void SaveToASCII(const AnsiString& FileName) { SaveToASCIIInt(FileName, false); }
  void AppendToASCII(const AnsiString& FileName) { SaveToASCIIInt(FileName, true); }
  void SaveToASCIIInt(const AnsiString& FileName, bool Append);
  // The length of the column's longest saved text line (first lines only without Multilinecells).
  int MaxCharsInCol(int ACol);
  // The most text lines of any displayed cell of a row or of the grid; 1 without Multilinecells.
  int MaxLinesInRow(int ARow);
  int MaxLinesInGrid();
  // Moves ARect's left and top to where Text, turned by Angle degrees in the grid canvas's font,
  // starts so that it sits in the rectangle (shrunk by 2) as the alignments ask (RotatedText.h).
  void CalcTextPos(TRect& ARect, int Angle, const AnsiString& Text, TAlignment HAlign, TVAlignment VAlign);
  // ---- printing (widgets/gridservices/GridPrint*.cpp) ---------------------------------------------------
  // Page units are tenths of a millimetre, y growing upwards from the page top. Ranges are display
  // cells. The print jobs go to the process's Printer(); previews draw on any canvas in its pixels.
  void Print();
  void PrintRect(const TGridRect& ARect);
  void PrintSelection();
  void PrintSelectedRows();
  void PrintSelectedCols();
  void PrintPreview(TCanvas* Canvas, const TRect& DisplayRect);
  void PrintPreviewRect(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& ARect);
  void PrintPreviewSelection(TCanvas* Canvas, const TRect& DisplayRect);
  void PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& DisplayRect);
  void PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& DisplayRect);
  // The first page only, sized to the canvas's clipping rectangle.
  void PrintDraw(TCanvas* Canvas, const TRect& DisplayRect);
  void PrintDrawRect(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& ARect);
  // The next preview draws this page.
  void SetPreviewPage(int Value);
  // Lays the print range out on pages (drawing them in prPrint and prPreview); the pages laid out.
  int BuildPages(TCanvas* Canvas, TPrintMethod Method, int TotalPages, bool SelectedOnly);
  // A point size as a page height (negative: character height) at the running fit scale, and back.
  int MapFontHeight(int Size) const;
  static int MapFontSize(int Height);
  // Whether a run prints the row or column (every one unless SelectedOnly).
  bool IsPrintableRow(int ARow, bool SelectedOnly);
  bool IsPrintableCol(int ACol, bool SelectedOnly);
  int GetFromPage() const { return FFromPage; }
  int GetToPage() const { return FToPage; }
  int GetPrintPageCount() const { return FPrintPageCount; }
  bool GetQuickPreview() const { return FQuickPreview; }
  void SetQuickPreview(bool Value) { FQuickPreview = Value; }
  bool GetPrinterRotationFix() const { return FPrinterRotationFix; }
  void SetPrinterRotationFix(bool Value) { FPrinterRotationFix = Value; }
  TGridRect GetPrintRange() const { return FPrintRange; }
  // (0, 0, page width, page bottom) of the last run.
  TRect GetPrintPageRect() const { return FPrintPageRect; }
  int GetPrintBandFirst() const { return FPrintBandFirst; }
  int GetPrintBandLast() const { return FPrintBandLast; }
  int GetPrintBandWidth() const { return FPrintBandWidth; }
  double GetPrintFontScale() const { return FPrintFontScale; }
  // The header or footer text of a position on the page drawn last (empty for ppNone).
  AnsiString GetPrintHeaderText(TPrintPosition Position) const {
    return FPrintSlots[static_cast<std::size_t>(Position)];
  }
  // XML files (GridXML.h).
  void SaveToXML(const AnsiString& FileName, const AnsiString& ListDescr, const AnsiString& RecordDescr,
                 TStrings* FieldDescr, bool ExportEmptyCells = true);
  void LoadFromXML(const AnsiString& FileName, bool Attributes = false);
  // Office files (GridOffice.h): spreadsheets, documents and database tables through the adapters
  // of OfficeFiles.h, or through any reader, writer or source given.
  std::unique_ptr<TStringList> GetXLSSheets(const AnsiString& FileName);
  void LoadFromXLS(const AnsiString& FileName) { LoadXLS(FileName, AnsiString()); }
  void LoadFromXLSSheet(const AnsiString& FileName, const AnsiString& SheetName) { LoadXLS(FileName, SheetName); }
  void LoadXLS(const AnsiString& FileName, const AnsiString& SheetName);
  void LoadXLSFrom(office::ISpreadsheetReader& Reader, const AnsiString& SheetName);
  void SaveToXLS(const AnsiString& FileName, bool CreateNew = true) { SaveXLS(FileName, AnsiString(), CreateNew); }
  void SaveToXLSSheet(const AnsiString& FileName, const AnsiString& SheetName) { SaveXLS(FileName, SheetName, true); }
  void SaveXLS(const AnsiString& FileName, const AnsiString& SheetName, bool CreateNew);
  void SaveXLSTo(office::ISpreadsheetWriter& Writer, const AnsiString& FileName, const AnsiString& SheetName);
  void SaveToDOC(const AnsiString& FileName, bool CreateNew = true) { SaveToDOCInt(FileName, AnsiString(), false, CreateNew); }
  void AppendToDoc(const AnsiString& FileName, const AnsiString& BookmarkName) {
    SaveToDOCInt(FileName, BookmarkName, true, false);
  }
  void SaveToDOCInt(const AnsiString& FileName, const AnsiString& BookmarkName, bool Append, bool CreateNew);
  void SaveToDOCWith(office::IDocumentWriter& Writer, const AnsiString& FileName, const AnsiString& BookmarkName,
                     bool Append);
  void LoadFromMDBSQL(const AnsiString& FileName, const AnsiString& SQL);
  void LoadFromMDBTable(const AnsiString& FileName, const AnsiString& TableName);
  void LoadFromRecordSource(office::IRecordSource& Source);
  // HTML export (GridHTML.h).
  AnsiString SaveToHTMLString();
  void OutputToHTML(const AnsiString& FileName, bool Append);
  void SaveToHTML(const AnsiString& FileName, bool Show = false);
  void AppendToHTML(const AnsiString& FileName) { OutputToHTML(FileName, true); }

  // ---- clipboard (widgets/gridservices: rules in GridClipboard.h) ------------------------------------
  void CopyToClipBoard();
  void CopySelectionToClipboard();
  void CutToClipboard();
  void CutSelectionToClipboard();
  void CopyToClipBoardAsHTML();
  // Extends the selection to the merged cells its corners lie in.
  void CorrectSelection();
  virtual TAdvStringGrid* CellSelect(int, int) { return this; }
  virtual void SetCellSelectMode() {}
  void PasteFromClipboard();
  void PasteSelectionFromClipboard();
  // The number of cells pasted: columns x rows of the private format, the fields of a text.
  int PasteFunc(int ACol, int ARow);
  int PasteText(int ACol, int ARow, const char* Text);
  // X: the most fields on a line; Y: the non-empty lines less one.
  TPoint PasteSize(const char* Text);
  virtual void PasteInCell(int ACol, int ARow, const AnsiString& Value);
  virtual bool DoAllowFmtPaste() { return FNavigation->GetAllowFmtClipboard(); }
  virtual void PasteStart() {}
  virtual void PasteDone() {}
  // Origin (-1, -1) when the cells came from elsewhere.
  virtual void PasteNotify(TPoint, TRect, TClipOperation) {}
  TPoint CopyOrigin() const { return FCopyOrigin; }
  TClipOperation LastClipOperation() const { return FLastClipOperation; }
  // Copied texts of several lines travel in the CSV form (character 11 for CR LF, quoted).
  bool ClipboardCSVLineBreaks = false;

  // ---- calculations (widgets/gridservices/GridCalc.cpp) ----------------------------------------------
  // Aggregates of the values GetFloats reads: a cell that does not convert is left out, empty and
  // "-" read 0. Column aggregates pass over merged non-base cells and, while grouped, shown node and
  // summary rows; the first Min/Max candidate is the first row (column) taken that converts, 0 when
  // none does. Averages divide by the rows (columns) taken. Reversed ranges give 0. Rows past
  // RowCount count hidden rows in (their saved cells are read).
  double ColumnSum(int ACol, int FromRow, int ToRow);
  double ColumnAvg(int ACol, int FromRow, int ToRow);
  double ColumnMin(int ACol, int FromRow, int ToRow);
  double ColumnMax(int ACol, int FromRow, int ToRow);
  // What OnGroupCalc leaves in its result; 0 without a handler.
  double ColumnCustomCalc(int ACol, int FromRow, int ToRow);
  double RowSum(int ARow, int FromCol, int ToCol);
  double RowAvg(int ARow, int FromCol, int ToCol);
  double RowMin(int ARow, int FromCol, int ToCol);
  double RowMax(int ARow, int FromCol, int ToCol);
  void GroupSum(int ACol) { GroupCalc(ACol, 1); }
  void GroupAvg(int ACol) { GroupCalc(ACol, 2); }
  void GroupMin(int ACol) { GroupCalc(ACol, 3); }
  void GroupMax(int ACol) { GroupCalc(ACol, 4); }
  void GroupCustomCalc(int ACol) { GroupCalc(ACol, 6); }

  // ---- cell checks (widgets/gridservices/GridCheck.cpp; rules in GridCheck.h) ---------------------
  TAdvStringGridCheck* GetCellChecker() const { return FCellChecker; }
  void SetCellChecker(TAdvStringGridCheck* Value) { SetReferenceTo(FCellChecker, Value); }
  // True without a checker; else true when every checked text came out unchanged.
  bool CheckCell(int ACol, int ARow);
  bool CheckCells(int FromCol, int FromRow, int ToCol, int ToRow);
  bool CheckCol(bool DoFixed, int ACol);
  bool CheckRow(bool DoFixed, int ARow);
  bool CheckGrid(bool DoFixed);

  // ---- column layout (widgets/gridservices/GridColumnLayout.cpp) -----------------------------------
  // "n#widths#order#visibility": the column count with the hidden ones, the display widths (the
  // grid's default width past the shown columns), the column order list (0..n-1 when empty) and a
  // visibility mark per real column. A string is checked whole before the grid changes: bad numbers,
  // short fields, an order that is no permutation or more than 65,536 columns raise and change nothing.
  AnsiString ColumnStatesToString();
  void StringToColumnStates(const AnsiString& Value);
  // "Col<i>" widths and "Pos<p>" order entries in ColumnSize.Section of the INI file ColumnSize.Key,
  // or of the settings-store key ColumnSize.Key below HKEY_CURRENT_USER; nothing when Key or Section
  // is empty. Stored positions that are no permutation raise before anything changes.
  void SaveColSizes();
  void LoadColSizes();
  void SaveColPositions();
  void LoadColPositions();

  // ---- look and print settings files (widgets/gridservices/GridLookFiles.cpp) ------------------------
  // 68 "key=value" lines of colours, fonts and looks; read by key in any letter case, every value
  // converted before any property changes (a bad one raises and changes nothing).
  void SaveVisualProps(const AnsiString& FileName);
  void LoadVisualProps(const AnsiString& FileName);
  // PrintSettings in one INI section: Booleans "Y"/"N", title lines joined with "\n".
  void SavePrintSettings(const AnsiString& FileName, const AnsiString& Section);
  void LoadPrintSettings(const AnsiString& FileName, const AnsiString& Section);

  // ---- filter (widgets/gridservices/GridFilter.cpp; rules in GridFilter.h) ------------------------
  TFilter* GetFilterList() const { return FFilter.get(); }
  void SetFilterList(TFilter* Value) { FFilter->Assign(Value); }
  bool GetFilterActive() const { return FFilterActive; }
  void SetFilterActive(bool Value);
  // Display row.
  virtual bool MatchFilter(int ARow);
  void FilterRow(int ARow);
  void ApplyFilter();

  // ---- sorting (widgets/gridservices/GridSort.cpp, GridCompare.cpp) -----------------------------------
  // Normal rows (between the fixed rows and the fixed footers) are sorted in place with a
  // cross-reference to their places before (SortXRef, reset when its length differs from the row
  // count), so QUnSort restores the order of the last reset; rows missing from it stay in place.
  // Equal rows are ordered on the next columns (indexes) with SortSettings.Full. Hidden columns
  // move with their rows. An exception from a handler ends the sort with the counts, hidden columns,
  // widths, column 0 (NormalCellsOnly) and the update lock as before. The built-in styles decode each
  // cell's key once per sort; handlers are asked exactly as often as without that.
  int Compare(int ACol, int ARow1, int ARow2, TSortDirection Dir);
  int CompareLine(int ACol, int ARow1, int ARow2);
  int CompareLineIndexed(int Idx, int ARow1, int ARow2);
  bool SortLine(int ACol, int ARow1, int ARow2);
  void Sort(int ACol, TSortDirection Direction);
  void SortByColumn(int ACol);
  virtual void QSort();
  virtual void QSortIndexed();
  virtual void QSortGroup() { QSortGroupInt(false); }
  virtual void QSortGroupIndexed() { QSortGroupInt(true); }
  virtual void QUnSort();
  void InitSortXRef();
  void QuickSort(int ACol, int Left, int Right);
  void QuickSortIndexed(int Left, int Right);
  void QuickSortRows(int ACol, int Left, int Right);
  void QuickSortRowsIndexed(int Idx, int Left, int Right);
  void QuickSortRowsRef(int Left, int Right);
  // Exchanges two rows for a sort (the cross-reference entries too); whole rows in constant time, or
  // only the sort column's cells with SortSettings.SingleColumn.
  virtual void SortSwapRows(int ARow1, int ARow2);
  // What a click on the sort row's header cell of display column ACol does: direction flips, index
  // lists, un-sort, sort, OnClickSort.
  void ClickSort(int ACol, TShiftState Shift);

  // ---- search (widgets/gridservices/GridSearch.cpp) ------------------------------------------------
  // The next matching cell after StartCell ((-1, -1): the first of the range, the last backwards) or
  // (-1, -1). Rows past the last one count hidden rows only with fnIncludeHiddenRows.
  TPoint Find(TPoint StartCell, const AnsiString& S, TFindParameters FindParams);
  TPoint FindWide(TPoint StartCell, const WideString& WS, TFindParameters FindParams);
  TPoint FindFirst(const AnsiString& S, TFindParameters FindParams);
  TPoint FindNext();
  bool MatchCell(int ACol, int ARow, bool Wide);
  // Type-ahead: the first normal row whose key column starts with S (compared upper-cased); -1.
  int Search(const AnsiString& S);
  TPoint LastFoundCell() const { return FFindCell; }
  int GetSearchColumn() const { return FPresetSearchCol; }
  void SetSearchColumn(int Value) { FPresetSearchCol = Value; }
  int GetSearchRow() const { return FPresetSearchRow; }
  void SetSearchRow(int Value) { FPresetSearchRow = Value; }
  // Every click of the grid (a press on a cell of an editing grid, a focus move by code or keys)
  // ends the edit in progress and makes the focused cell the one validated next.
  void Click() override;

  // ---- validation ------------------------------------------------------------------------------------
  // The cell whose edit is validated next (display column); its text as the edit began.
  virtual void InitValidate(int ACol, int ARow);
  // A click's new start: the focused cell becomes the one validated next, ending the edit in progress.
  void RestartValidation();
  // One validation per edit: true at once without an edit in progress or under the lock; a refused
  // value is put back (or the handler's text stored) and the focus returns to the cell.
  virtual bool ValidateCell(const AnsiString& Value);
  virtual bool ValidateCellWide(const WideString& Value);
  bool GetEditInProgress() const { return FEditInProgress; }
  bool GetEditorLock() const { return FEditorLock; }
  bool GetLastEditValid() const { return FLastEditValid; }
  bool Modified() const { return FModified; }
  AnsiString ValidatedText() const { return FValidatedText; }

  // ---- update lock -----------------------------------------------------------------------------------
  // Counted; painting waits until the count is back at 0, then the grid repaints whole.
  void BeginUpdate();
  void StartUpdate();
  void EndUpdate();
  void ResetUpdate() { FUpdateCount = 0; }
  bool GetLockFlag() const { return FUpdateCount != 0; }
  void SetLockFlag(bool Value);
  int UpdateCount() const { return FUpdateCount; }
  void ResetFixedCellHighlight();

  // ---- timer state -----------------------------------------------------------------------------------
  int TickCount() const { return FTickCount; }
  AnsiString TypeAheadText() const { return FTypeAheadText; }
  bool BlinkPhase() const { return FBlinkOn; }

  // ---- index spaces: hidden columns and rows (AdvGridIndex.cpp) --------------------------------------
  // A display column counts the shown columns, a real column every column of the store; a display
  // row counts the shown rows, a real row the hidden ones too. The store is addressed by real column
  // and display row. A display column past the shown ones maps past the last real column.
  int RemapCol(int ACol) const;
  int RemapColInv(int ACol) const;
  int RemapRow(int ARow) const;
  int RemapRowInv(int ARow) const;
  int RealColIndex(int ACol) const { return RemapCol(ACol); }
  int DisplColIndex(int ACol) override { return RemapColInv(ACol); }
  int RealRowIndex(int ARow) const { return RemapRowInv(ARow); }
  int DisplRowIndex(int ARow) const { return RemapRow(ARow); }
  int GetRealCol() const { return RemapCol(Col()); }
  // The cell that stands for a block on screen, from and to displayed columns (rows are shown ones).
  TPoint ShownBaseCell(int ADisplCol, int ARow) const {
    const TPoint b = BaseCell(RemapCol(ADisplCol), ARow);
    return TPoint(RemapColInv(b.x), b.y);
  }
  int GetRealRow() const { return RemapRowInv(Row()); }
  int GetRowEx() const { return Row(); }
  // Sets the current row; OnRowUpdate reports each change of it once (OldRow -1 the first time).
  void SetRowEx(int Value);
  bool IsHiddenColumn(int ACol) const;
  bool GetVisibleCol(int ACol) const;
  void SetVisibleCol(int ACol, bool Value);
  void HideColumn(int ACol) { HideColumns(ACol, ACol); }
  void UnHideColumn(int ACol) { UnHideColumns(ACol, ACol); }
  // The last shown column never hides.
  void HideColumns(int FromCol, int ToCol);
  void UnHideColumns(int FromCol, int ToCol);
  void UnHideColumnsAll();
  int NumHiddenColumns() const { return FHiddenColCount; }
  int TotalColCount() const { return ColCount() + FHiddenColCount; }
  int NumHiddenRows() const { return static_cast<int>(FHiddenRowItems.size()); }
  int TotalRowCount() const { return RowCount() + NumHiddenRows(); }
  bool IsHiddenRow(int ARow) const;
  void HideRow(int ARow) { HideRows(ARow, ARow); }
  void UnHideRow(int ARow);
  // Rows of the range hidden already stay as they are; the others are hidden, but never the last
  // shown row (a grid always shows one): the range's last row then stays.
  void HideRows(int FromRow, int ToRow);
  void HideRowsEx(int FromRow, int ToRow);
  void UnHideRows(int FromRow, int ToRow);
  void UnHideRowsAll();
  // Display rows, ascending, none hidden yet: all hidden in one pass; of a list of every row the
  // last one stays.
  void HideRowList(TIntList* Rows);
  void UnHideRowList();
  TGridItem* HiddenRowItem(int Index) const { return FHiddenRowItems.at(static_cast<std::size_t>(Index)).get(); }
  bool IsIgnoredColumn(int ACol) const { return FIgnoredColumns->HasValue(ACol); }
  void ScrollInView(int ACol, int ARow);
  // Display indices; the column order list follows the move.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);
  void HideSelection();
  void UnHideSelection();
  void UpdateEditMode() { SelectCell(Col(), Row()); }
  bool GetSelectionHidden() const { return FSelectionHidden; }
  bool GetExportFixedCells() const { return FExportFixedCells; }
  void SetExportFixedCells(bool Value) { FExportFixedCells = Value; }
  bool GetExportHiddenColumns() const { return FExportHiddenColumns; }
  void SetExportHiddenColumns(bool Value) { FExportHiddenColumns = Value; }
  int GetSaveStartCol() const;
  int GetSaveStartRow() const;
  int GetSaveEndCol() const;
  int GetSaveEndRow() const;
  int GetSaveColCount() const;
  int GetSaveRowCount() const;
  int ColumnPosition(int ACol) const;
  int ColumnAtPosition(int APos) const { return FColumnOrderList->GetInteger(APos); }
  void ResetColumnOrder();
  void SetColumnOrder();
  WideString GetWideCells(int ACol, int ARow);
  void SetWideCells(int ACol, int ARow, const WideString& Value);

  // ---- cell access by index (AdvGridCellAccess.cpp) ----------------------------------------------------
  // Ints: "" and "-" read 0; blanks before the number, a sign and $hex are taken, nothing after it
  // ("1,000" and "12a" raise). Floats: thousand separators and a currency text are dropped, the
  // locale's decimal separator read, parentheses make it negative, what keeps no number reads 0
  // ("abc" is 0). Writes format with FloatFormat; a format that does not fit the value raises
  // EConvertError and the cell keeps its text. Dates and Times use the format settings.
  int GetInts(int ACol, int ARow);
  // The readings of Ints and Floats for any text; EAdvGridError when it holds no such number.
  static int TextToInt(const AnsiString& Text);
  static double TextToFloat(const AnsiString& Text);
  void SetInts(int ACol, int ARow, int Value);
  double GetFloats(int ACol, int ARow);
  void SetFloats(int ACol, int ARow, double Value);
  double GetAllFloats(int ACol, int ARow);
  void SetAllFloats(int ACol, int ARow, double Value);
  TDateTime GetDates(int ACol, int ARow);
  void SetDates(int ACol, int ARow, TDateTime Value);
  TDateTime GetTimes(int ACol, int ARow);
  void SetTimes(int ACol, int ARow, TDateTime Value);
  bool GetKeepZeroDates() const { return FKeepZeroDates; }
  void SetKeepZeroDates(bool Value) { FKeepZeroDates = Value; }
  AnsiString GetStrippedCell(int ACol, int ARow);
  AnsiString GetCtrlVal(int ACol, int ARow, const AnsiString& CtrlID);
  void SetCtrlVal(int ACol, int ARow, const AnsiString& CtrlID, const AnsiString& Value);
  void CellToRich(int ACol, int ARow, TCustomRichEdit* RichEdit);
  // The plain text of the rich text in the cell at a real column.
  AnsiString RichPlainText(int ACol, int ARow);
  AnsiString RichToString(TCustomRichEdit* RichEdit);
  void RichToCell(int ACol, int ARow, TCustomRichEdit* RichEdit);
  void RichSelChange(TObject* Sender);
  // "All" access: real column, real row; a hidden row is read and written in its record.
  AnsiString GetCellsEx(int ACol, int ARow);
  void SetCellsEx(int ACol, int ARow, const AnsiString& Value);
  AnsiString GetGridCellsEx(int ACol, int ARow);
  void SetGridCellsEx(int ACol, int ARow, const AnsiString& Value);
  WideString GetWideCellsEx(int ACol, int ARow);
  void SetWideCellsEx(int ACol, int ARow, const WideString& Value);
  TObject* GetObjectsEx(int ACol, int ARow);
  void SetObjectsEx(int ACol, int ARow, TObject* Obj);
  TObject* GetAllGraphicsObject(int ACol, int ARow);
  // The hidden row's cells; null when the real row is not hidden.
  TStrings* HiddenRow(int ARow) const;
  int GetAllColWidths(int ACol) const;
  void SetAllColWidths(int ACol, int Value);
  int GetAllColCount() const { return TotalColCount(); }
  int GetAllRowCount() const { return TotalRowCount(); }
  TIntList* SortXRef() const { return FSortXRef.get(); }
  int SortedRowIndex(int ARow) const;
  int UnSortedRowIndex(int ARow) const;
  AnsiString GetUnSortedCell(int ACol, int ARow);
  void SetUnSortedCell(int ACol, int ARow, const AnsiString& Value);
  // The focused cell's text as the 8-bit editors hold it (a wide cell's characters, "?" for those
  // the code page lacks), and a text typed there stored (TypedCellText).
  virtual AnsiString GetCurrentCell();
  virtual void SetCurrentCell(const AnsiString& Value);
  // Commits Value as typed text in the current cell (the base cell of its block).
  void SetEditCell(const AnsiString& Value);
  // What an 8-bit editor's text becomes in a cell that holds Current: a new text as any outside
  // text does (CellTextFromAnsi: one starting with "|\\" is a wide cell of those characters). A
  // text that is the cell's or the edit's start text as the editors show it (a wide cell opened and
  // left, or put back by Esc) keeps that text whole, as does its stored form put back.
  AnsiString TypedCellText(const AnsiString& Typed, const AnsiString& Current) const;
  void ShowColumnHeaders();
  void ClearColumnHeaders();
  void ShowRowHeaders();
  void ClearRowHeaders();
  // Set while a sort clears its scratch rows: ClearRect then drops property objects unfreed.
  bool GetSortScratch() const { return FSortScratch; }
  void SetSortScratch(bool Value) { FSortScratch = Value; }

  // ---- selection (AdvGridSelection.cpp) ----------------------------------------------------------------
  // RowSelect takes a row as the grid's own operations pass it: a real row with
  // MouseActions.RowSelectPersistent, else a display row; without DisjunctRowSelect it reads the
  // range selection, which counts display rows. Column and cell sets are not adjusted by row or
  // column operations. Cells are kept as (column, row) pairs, any size.
  bool GetRowSelect(int ARow);
  void SetRowSelect(int ARow, bool Value);
  bool GetColSelect(int ACol);
  void SetColSelect(int ACol, bool Value);
  void SelectRows(int ARow, int Count);
  void UnSelectRows(int ARow, int Count);
  void SelectCols(int ACol, int Count);
  void UnSelectCols(int ACol, int Count);
  void SelectRange(int FromCol, int ToCol, int FromRow, int ToRow);
  void ClearRowSelect();
  void ClearColSelect();
  void SelectToRowSelect(bool Whole);
  void SelectToColSelect(bool Whole);
  int GetRowSelectCount();
  int GetColSelectCount() const;
  int GetSelectedRowCount() const;
  int GetSelectedRow(int Index) const;
  bool GetSelectedCells(int ACol, int ARow) const;
  void SetSelectedCells(int ACol, int ARow, bool Value);
  int GetSelectedCellsCount();
  TPoint GetSelectedCell(int Index) const;
  void ClearSelectedCells();
  bool IsSelected(int ACol, int ARow);
  AnsiString SelectedText();
  bool GetRowModified(int ARow) const;
  void SetRowModified(int ARow, bool Value);
  int ModifiedRowCount() const;
  void ClearModifiedRows();
  void GotoCell(int ACol, int ARow) { MoveColRow(ACol, ARow, true, true); }
  void FocusCell(int ACol, int ARow) { MoveColRow(ACol, ARow, true, true); }
  void RepaintRow(int ARow);
  void RepaintCol(int ACol);
  void RepaintRect(const TRect& R);
  void InvalidateGridRect(const TGridRect& R);
  TGridRect GetSelectionEx() const { return Selection(); }
  // Repaints row 0 and column 0 too while ActiveCellShow, so the highlighted fixed cells follow.
  void SetSelectionEx(const TGridRect& Value);
  // Copy and paste exchange multi-line cells in CSV form.
  bool MultiLineClipboard = false;

  // ---- per-cell appearance and small settings (AdvGridAppearance.cpp) -------------------------------
  // The reads of colours, font and alignment never create a property object; GetReadOnly and
  // GetWordWraps do. Writes repaint the cell (except ReadOnly and WordWraps), not while an update
  // runs. A row colour of clNone resets only the appearance of each cell of the row: its merges,
  // read-only flag, editor, node level and objects stay.
  TColor GetColors(int ACol, int ARow) const;
  void SetColors(int ACol, int ARow, TColor Value);
  TColor GetColorsTo(int ACol, int ARow) const;
  void SetColorsTo(int ACol, int ARow, TColor Value);
  TCellGradientDirection GetGradientDir(int ACol, int ARow) const;
  void SetGradientDir(int ACol, int ARow, TCellGradientDirection Value);
  TColor GetFontColors(int ACol, int ARow) const;
  void SetFontColors(int ACol, int ARow, TColor Value);
  TFontStyles GetFontStyles(int ACol, int ARow) const;
  void SetFontStyles(int ACol, int ARow, TFontStyles Value);
  AnsiString GetFontNames(int ACol, int ARow) const;
  void SetFontNames(int ACol, int ARow, const AnsiString& Value);
  int GetFontSizes(int ACol, int ARow) const;
  void SetFontSizes(int ACol, int ARow, int Value);
  TAlignment GetAlignments(int ACol, int ARow) const;
  void SetAlignments(int ACol, int ARow, TAlignment Value);
  bool GetReadOnly(int ACol, int ARow);
  void SetReadOnly(int ACol, int ARow, bool Value);
  bool GetWordWraps(int ACol, int ARow);
  void SetWordWraps(int ACol, int ARow, bool Value);
  void SetRowColor(int ARow, TColor Value);
  void SetRowColorTo(int ARow, TColor Value);
  void SetRowFontColor(int ARow, TColor Value);
  TControl* GetCellControls(int ACol, int ARow) const;
  void SetCellControls(int ACol, int ARow, TControl* Control);
  int CellControlCount() const { return FCellControlCount; }
  TIntList* GetMergedColumns() const { return FMergedColumns.get(); }
  void SetMergedColumns(TIntList* Value);
  void UndoColumnMerge();
  void ApplyColumnMerge();
  void MergedColumnsChanged(TObject* Sender);
  bool GetUseHTMLHints() const { return FUseHTMLHints; }
  void SetUseHTMLHints(bool Value);
  virtual DWORD GetVersionNr() const { return 0x04000001; }
  int GetPrintColWidth(int Index) const;
  int GetPrintColOffset(int Index) const;
  // For printing, which fills the tables of the last layout.
  void SetPrintColWidth(int Index, int Value);
  void SetPrintColOffset(int Index, int Value);
  int ZoomLevel() const { return FZoomLevel; }
  // Adds Delta to every column width and row height that stays above 0; the level stays in -10..10.
  void Zoom(int Delta);

  // ---- row and column operations (AdvGridRowCol.cpp) --------------------------------------------------
  // Rows move as blocks in the store with their property objects, heights and side lists; nothing
  // is copied. A removal reaching past the last row removes up to it. Clear, ClearRows,
  // ClearNormalRows and ClearNormalCells clear every real column of their rows, hidden ones too.
  virtual void RemoveRowsInternal(int ARow, int ACount);
  virtual void RemoveRowsEx(int ARow, int ACount);
  virtual void RemoveRows(int ARow, int ACount);
  virtual void InsertRows(int ARow, int ACount, bool UpdateCellControls = true);
  virtual void RemoveCols(int ACol, int ACount);
  virtual void InsertCols(int ACol, int ACount);
  virtual void ClearRect(int ACol1, int ARow1, int ACol2, int ARow2);
  void IRemoveRows(int ARow, int ACount, bool AdjustIndexes);
  void RemoveCheckedRows(int ACol, bool State);
  void RemoveDuplicates(int ACol, bool DoCase);
  void RemoveSelectedRows();
  void RemoveUnSelectedRows();
  void HideSelectedRows();
  void HideUnSelectedRows();
  void AddRow();
  void AddColumn() { InsertCols(ColCount(), 1); }
  void MergeCols(int ToCol, int FromCol, const AnsiString& Separator);
  void ClearRows(int ARow, int ACount);
  void ClearCols(int ACol, int ACount);
  void ClearNormalCols(int ACol, int ACount);
  void ClearNormalRows(int ARow, int ACount);
  void ClearNormalCells();
  void ClearSelection();
  void Clear();
  void SplitColumnCells(int ACol);
  void SplitRowCells(int ARow);
  void SplitAllCells();
  void MergeColumnCells(int ACol, bool MainMerge);
  void MergeRowCells(int ARow, bool MainMerge);
  bool IsWideCell(int ACol, int ARow);
  bool IsCell(const AnsiString& S, int& ACol, int& ARow) const;
  // The insertion and deletion the navigation keys ask for; the only normal row of a grid is
  // cleared instead of removed (unless FixedRowAlways).
  virtual void DoInsertRow(int ARow);
  virtual void DoDeleteRow(int ARow);

  // ---- editing (AdvGridEdit.cpp, AdvGridWndProc.cpp; rules in AdvInplaceEdit.h, GridEditors.h) -------
  // The one item list every combo editor shows: fill it in OnGetEditorType for the cell at hand.
  void ClearComboString();
  int AddComboString(const AnsiString& S);
  void AddComboStringObject(const AnsiString& S, TObject* AObject);
  bool RemoveComboString(const AnsiString& S);
  int GetComboCount() const;
  // The item a combo-list editor falls back to when the cell's text is not in the list; -1: item 0.
  void SetComboSelection(int Index) { FComboSelection = Index; }
  bool SetComboSelectionString(const AnsiString& S);
  TStrings* ComboItems() const;
  // Real column.
  bool IsEditable(int ACol, int ARow);
  // Display column; footer rows and right fixed columns are fixed too.
  bool IsFixed(int ACol, int ARow) override;
  bool IsPassword(int ACol, int ARow);
  virtual void UpdateEditingCell(int ACol, int ARow, const AnsiString& Value);
  void ShowEditControl(int ACol, int ARow);
  void HideEditControl(int ACol, int ARow);
  void ShowCellEdit();
  void HideCellEdit();
  virtual void RestoreCache();
  void UpdateActiveCells(int OldCol, int OldRow, int NewCol, int NewRow);
  virtual void UpdateOnSelection(TGridRect&) {}
  void ShowInplaceEdit();
  void HideInplaceEdit();
  void DoneInplaceEdit(Word Key, TShiftState Shift);
  // OnEditingDone now, OnEditCellDone when the posted "GridEditDone" arrives.
  void DoneEditing(int ACol, int ARow);
  bool Select() { return SelectCell(Col(), Row()); }
  virtual void EllipsClick(const AnsiString& S, AnsiString& Result);
  virtual void DirectWheelChange(int) {}
  void CellControlsUpdate();
  AnsiString GetVersionString() const;
  // A picture of the cells on a borderless translucent form owned by the grid (not shown).
  TForm* SelectionToForm(const TGridRect& R);
  void InitOrigColSizes();
  const std::vector<int>& OrigColWidths() const { return FOrigColWidths; }
  int OrigGridWidth() const { return FOrigGridWidth; }
  static UINT GridEditDoneMessage();
  TEditorType GetCurrentEditorType() const { return FCurrentEditorType; }
  bool GetEditorActive() const { return FEditorActive; }
  AnsiString GetEditStartText() const { return FEditStartText; }
  bool GetDefaultEditorUsed() const { return FDefaultEditorUsed; }
  bool GetEditingSuspended() const { return FEditingSuspended; }
  bool GetEditChangeMuted() const { return FEditChangeMuted; }
  void SetEditChangeMuted(bool Value) { FEditChangeMuted = Value; }
  char GetEditStartChar() const { return FEditStartChar; }
  void SetEditStartChar(char Value) { FEditStartChar = Value; }
  bool GetSelectCheckBypass() const { return FSelectCheckBypass; }
  void SetSelectCheckBypass(bool Value) { FSelectCheckBypass = Value; }
  bool GetPlaceCaretAtClick() const { return FPlaceCaretAtClick; }
  void SetPlaceCaretAtClick(bool Value) { FPlaceCaretAtClick = Value; }
  bool GetPanning() const { return FPanning; }
  TWinControl* GetActiveEditControl() const { return FActiveEditControl; }
  TGridCombo* GridCombo() const { return FGridCombo; }
  TGridEditBtn* GridEditBtn() const { return FGridEditBtn; }
  TGridUnitEditBtn* GridUnitEditBtn() const { return FGridUnitEditBtn; }
  TGridSpin* GridSpin() const { return FGridSpin; }
  TGridCheckBox* GridCheckBox() const { return FGridCheckBox; }
  TGridButton* GridButton() const { return FGridButton; }
  TGridUniEdit* GridUniEdit() const { return FGridUniEdit; }
  TGridUniMemo* GridUniMemo() const { return FGridUniMemo; }
  TGridUniEditBtn* GridUniEditBtn() const { return FGridUniEditBtn; }
  TGridUniCombo* GridUniCombo() const { return FGridUniCombo; }
  // The date editor, for an application to set its properties; null without the date picker.
  TGridDatePicker* GetDateTimePicker() const { return FGridDatePicker; }
  TAdvDateTimePicker* GridDateTimeEdit() const { return FDateTimePicker; }
  // The application's editor link for edCustom cells (nil: such cells open no editor).
  TEditLink* GetEditLink() const { return FEditLink; }
  void SetEditLink(TEditLink* Value);
  // The hidden control that lays out and paints rich-text cells, and the in-place rich editor.
  TAdvRichEdit* RichRenderer() const { return FRichRenderer; }
  TAdvRichEdit* InplaceRichEdit() const { return FInplaceRichEdit; }
  TGridTransEdit* FixedCellEditor() const { return FTransEdit; }
  TControlEdit* ControlEditor() const { return FControlEdit; }
  TControlCombo* ControlComboEditor() const { return FControlCombo; }
  // Set while a popup editor has just closed by losing activation: the next focus of the grid is
  // only the focus coming back.
  bool GetPopupEditorClosed() const { return FPopupEditorClosed; }
  // A custom editor's control in the cell: the grid answers its WM_GETDLGCODE while goTabs is on.
  void SubclassEditControl(TWinControl* Control);
  void UnsubclassEditControl(TWinControl* Control);
  void SubclassProc(TMessage& Message);
  // Paints the rich text of a cell (real column) in Rect, within the text margins.
  void RTFPaint(int ACol, int ARow, TRect Rect, TCanvas* ACanvas);
  // Fixed-cell editing (display column), and the editing of a form control in a mini-HTML cell.
  void StartFixedEdit(int ACol, int ARow);
  void ControlEnter(const AnsiString& CellText, const AnsiString& CtrlType, const AnsiString& CtrlID,
                    const AnsiString& CtrlVal, const TRect& ControlRect, int ACol, int ARealCol, int ARow);
  void ControlExit(TObject* Sender);
  // Enter and Tab in a form control's editor.
  void ControlEditKey(TWinControl* Sender, char& Key);
  bool GetControlEditOpen() const { return FControlEditOpen; }
  TAdvInplaceEdit* AdvInplaceEditor() const;
  UINT WheelMessage() const { return FWheelMessage; }
  int WheelScrollLines() const { return FWheelScrollLines; }
  // Empty hooks for descendants: the default editor's key-down message and key, the cell select mode.
  virtual void Edit_WMKeyDown(TMessage&) {}
  virtual void EditKeyDown(Word&, TShiftState) {}
  virtual void SetCellSelectMode(bool) {}

  // ---- keyboard and edit advance (AdvGridKeys.cpp) ---------------------------------------------------
  // Moves to the next (previous) tab stop: an editable cell with goEditing, else one that is not
  // fixed; wraps into the next (previous) row and past the grid's end. A row without a tab stop
  // keeps the cell where it is, and a grid without any editable cell leaves the focus alone.
  void TabEdit(bool Backward);
  virtual void TabToNextRowAtEnd() { SetRowEx(GetFixedRowsEx()); }
  // The leading columns navigation treats as fixed (the node column of a grid without fixed columns).
  int FixedColsVis();
  // The right fixed columns that are shown.
  int NumFixedRightVis() const;
  // From the display cell (ACol, ARow) to the next (previous) editable cell in AdvanceDirection,
  // wrapping, appending a row or column when AdvanceInsert allows it. At most one round of the grid
  // is walked: with no editable cell the focus stays.
  void AdvanceEdit(int ACol, int ARow, bool Always, bool AShowEditor, bool Forward, bool Recursive, bool EditTarget);
  // To the next edit-type form control of a mini-HTML cell.
  void AdvanceHTMLEdit(int ACol, int ARow, const AnsiString& CurrentID);
  // The editors' cursor walk: one cell left or right of the current one (always, whatever
  // AdvanceDirection says), opening the editor there with EditTarget.
  void WalkAdvance(bool Forward, bool EditTarget);
  TInplaceEdit* GetInplaceEditor() const { return InplaceEditor(); }
  virtual void DoAppendRow();
  bool GetAdvancingEdit() const { return FAdvancingEdit; }
  // The cell the running advance started from.
  TPoint AdvanceStartCell() const { return FAdvanceStart; }

  // ---- events --------------------------------------------------------------------------------------
  TAutoAdvanceEvent OnAutoAdvance;
  TCustomCellDrawEvent OnCustomCellDraw;
  TCustomCellSizeEvent OnCustomCellSize;
  TCustomFilterEvent OnCustomFilter;
  TGridColorEvent OnGetCellColor;
  TGridColorEvent OnGetCellPrintColor;
  TGridBorderEvent OnGetCellBorder;
  TGridBorderEvent OnGetCellPrintBorder;
  TGridBorderPropEvent OnGetCellBorderProp;
  TGridAlignEvent OnGetAlignment;
  TWordWrapEvent OnGetWordWrap;
  TGridFormatEvent OnGetFormat;
  TGetCheckEvent OnGetCheckTrue;
  TGetCheckEvent OnGetCheckFalse;
  TGridHintEvent OnGridHint;
  TGridWideHintEvent OnGridWideHint;
  TGroupCalcEvent OnGroupCalc;
  TOfficeHintEvent OnOfficeHint;
  TRowChangedEvent OnRowUpdate;
  TRowChangingEvent OnRowChanging;
  TColChangingEvent OnColChanging;
  TCellChangingEvent OnCellChanging;
  TGridBalloonEvent OnCellBalloon;
  TCustomStrToDateEvent OnCustomStrToDate;
  TGridPrintPageEvent OnPrintPage;
  TGridPrintPageDoneEvent OnPrintPageDone;
  TGridPrintStartEvent OnPrintStart;
  TGridPrintCancelEvent OnPrintCancel;
  TDoFitToPageEvent OnFitToPage;
  TGridPrintNewPageEvent OnPrintNewPage;
  TGridPrintColumnWidthEvent OnPrintSetColumnWidth;
  TGridPrintRowHeightEvent OnPrintSetRowHeight;
  TCanAddRowEvent OnCanAddRow;
  TAutoAddRowEvent OnAutoAddRow;
  TCanInsertRowEvent OnCanInsertRow;
  TAutoInsertRowEvent OnAutoInsertRow;
  TAutoInsertRowEvent OnRowDisjunctSelected;
  TAutoInsertColEvent OnAutoInsertCol;
  TCanDeleteRowEvent OnCanDeleteRow;
  TAutoDeleteRowEvent OnAutoDeleteRow;
  TClickSortEvent OnClickSort;
  TCanSortEvent OnCanSort;
  TNodeClickEvent OnExpandNode;
  TNodeClickEvent OnContractNode;
  TNodeAllowEvent OnBeforeExpandNode;
  TNodeAllowEvent OnBeforeContractNode;
  TCustomCompareEvent OnCustomCompare;
  TRawCompareEvent OnRawCompare;
  TSearchEditChangeEvent OnSearchEditChange;
  TSearchFooterActionEvent OnSearchFooterAction;
  TNotifyEvent OnSearchFooterClose;
  TNotifyEvent OnRichEditSelectionChange;
  TNotifyEvent OnEditingDone;
  TFixedDropDownEvent OnFixedDropDownClick;
  TClickCellEvent OnClickCell;
  TClickCellEvent OnRightClickCell;
  TClickCellEvent OnDatePickerCloseUp;
  TClickCellEvent OnComboCloseUp;
  TDblClickCellEvent OnDblClickCell;
  TCanClickCellEvent OnCanClickCell;
  TCanEditCellEvent OnCanEditCell;
  TIsFixedCellEvent OnIsFixedCell;
  TIsPasswordCellEvent OnIsPasswordCell;
  TAnchorClickEvent OnAnchorClick;
  TAnchorEvent OnAnchorEnter;
  TAnchorEvent OnAnchorExit;
  TAnchorHintEvent OnAnchorHint;
  TCellControlEvent OnControlClick;
  TCellControlEvent OnControlEditDone;
  TCellComboControlEvent OnControlComboList;
  TClipboardEvent OnClipboardPaste;
  TClipboardEvent OnClipboardCopy;
  TClipboardEvent OnClipboardCut;
  TBeforeCellPasteEvent OnClipboardBeforePasteCell;
  TBeforeCellPasteWideEvent OnClipboardBeforePasteWideCell;
  TCellValidateEvent OnCellValidate;
  TCellValidateWideEvent OnCellValidateWide;
  TCellsChangedEvent OnCellsChanged;
  TGridProgressEvent OnFileProgress;
  TGridProgressEvent OnFilterProgress;
  THasComboEvent OnHasComboBox;
  THasSpinEditEvent OnHasSpinEdit;
  TGetEditorTypeEvent OnGetEditorType;
  TGetEditorPropEvent OnGetEditorProp;
  TFloatFormatEvent OnGetFloatFormat;
  TEllipsClickEvent OnEllipsClick;
  TButtonClickEvent OnButtonClick;
  TCheckBoxClickEvent OnCheckBoxClick;
  TCheckBoxClickEvent OnCheckBoxMouseUp;
  TRadioClickEvent OnRadioClick;
  TRadioClickEvent OnRadioMouseUp;
  TComboChangeEvent OnComboChange;
  TComboObjectChangeEvent OnComboObjectChange;
  TSpinClickEvent OnSpinClick;
  TFloatSpinClickEvent OnFloatSpinClick;
  TDateTimeSpinClickEvent OnTimeSpinClick;
  TDateTimeSpinClickEvent OnDateSpinClick;
  TDragScrollEvent OnDragScroll;
  TEditCellDoneEvent OnEditCellDone;
  TEditChangeEvent OnEditChange;
  TDateTimeChangeEvent OnDateTimeChange;
  TFooterPaintEvent OnFooterPaint;
  TCalcFooterEvent OnFooterCalc;
  TRowDisjunctSelectEvent OnRowDisjunctSelect;
  TSelectionChanged OnSelectionChanged;
  TOleDragDropEvent OnOleDrop;
  TOleDragDropEvent OnOleDrag;
  TOleDroppedEvent OnOleDropped;
  TOleDragOverEvent OnOleDragOver;
  TOleDragStartEvent OnOleDragStart;
  TOleDragStopEvent OnOleDragStop;
  TOleDropColEvent OnOleDropCol;
  TOleDropFileEvent OnOleDropFile;
  TScrollHintEvent OnScrollHint;
  TColumnSizeEvent OnColumnSize;
  TColumnSizeEvent OnColumnMove;
  TColumnSizeEvent OnColumnMoving;
  TColumnSizingEvent OnColumnSizing;
  TRowSizeEvent OnRowSize;
  TRowSizeEvent OnRowMove;
  TRowSizeEvent OnRowMoving;
  TRowSizingEvent OnRowSizing;
  TEndColumnSizeEvent OnEndColumnSize;
  TUpdateColumnSizeEvent OnUpdateColumnSize;
  TEndRowSizeEvent OnEndRowSize;
  TSelectionResizeEvent OnSelectionResize;
  TSelectionResizeEvent OnSelectionResized;
  TSetEditWideTextEvent OnSetEditWideText;
  TGetEditWideTextEvent OnGetEditWideText;
  TCellSaveLoadEvent OnSaveCell;
  TCellSaveLoadEvent OnLoadCell;

  // ---- published -----------------------------------------------------------------------------------
  RK4T_PROPERTY_EX(ColCount, GetColCountEx, SetColCountEx).Default(5);
  RK4T_PROPERTY_EX(RowCount, GetRowCountEx, SetRowCountEx).Default(10);
  RK4T_PROPERTY_EX(FixedCols, GetFixedColsEx, SetFixedColsEx).Default(1);
  RK4T_PROPERTY_EX(FixedRows, GetFixedRowsEx, SetFixedRowsEx).Default(1);
  RK4T_PROPERTY_EX(DefaultRowHeight, GetDefRowHeightEx, SetDefRowHeightEx).Default(22);
  RK4T_PROPERTY_EX(Cursor, GetCursorEx, SetCursorEx).Default(crDefault);
  RK4T_PROPERTY_EX(ScrollBars, GetScrollBarsEx, SetScrollBarsEx).Default(ssBoth);
  RK4T_PROPERTY_READONLY(VisibleColCount, GetVisibleColCount);
  RK4T_PROPERTY_READONLY(VisibleRowCount, GetVisibleRowCount);
  RK4T_PROPERTY(ColumnHeaders);
  RK4T_PROPERTY(RowHeaders);
  RK4T_PROPERTY(LookupItems);
  RK4T_PROPERTY(FixedFont);
  RK4T_PROPERTY(ActiveCellFont);
  RK4T_PROPERTY(RowIndicator);
  RK4T_PROPERTY(FixedDropDownMenu);
  RK4T_PROPERTY(GridImages);
  RK4T_PROPERTY(PictureContainer);
  RK4T_PROPERTY(OfficeHint);
  RK4T_PROPERTY(Balloon);
  RK4T_PROPERTY(SearchFooter);
  RK4T_PROPERTY(FloatingFooter);
  RK4T_PROPERTY(Bands);
  RK4T_PROPERTY(BackGround);
  RK4T_PROPERTY(CellNode);
  RK4T_PROPERTY(ColumnSize);
  RK4T_PROPERTY(ControlLook);
  RK4T_PROPERTY(DragDropSettings);
  RK4T_PROPERTY(DragScrollOptions);
  RK4T_PROPERTY(Grouping);
  RK4T_PROPERTY(HTMLSettings);
  RK4T_PROPERTY(MouseActions);
  RK4T_PROPERTY(Navigation);
  RK4T_PROPERTY(PrintSettings);
  RK4T_PROPERTY(ProgressAppearance);
  RK4T_PROPERTY(ShowModified);
  RK4T_PROPERTY(SizeWhileTyping);
  RK4T_PROPERTY(SortSettings);
  RK4T_PROPERTY(CellChecker);
  RK4T_PROPERTY_EX(Filter, GetFilterList, SetFilterList);
  RK4T_PROPERTY(ActiveCellColor).Default(TColor(clGray));
  RK4T_PROPERTY(ActiveCellColorTo).Default(TColor(clNone));
  RK4T_PROPERTY(HintColor).Default(TColor(clInfoBk));
  RK4T_PROPERTY(ScrollColor).Default(TColor(clNone));
  RK4T_PROPERTY(SelectionColor).Default(TColor(0xEACAB6));
  RK4T_PROPERTY(SelectionColorTo).Default(TColor(clNone));
  RK4T_PROPERTY(SelectionMirrorColor).Default(TColor(clNone));
  RK4T_PROPERTY(SelectionMirrorColorTo).Default(TColor(clNone));
  RK4T_PROPERTY(SelectionTextColor).Default(TColor(clBlack));
  RK4T_PROPERTY(URLColor).Default(TColor(clBlue));
  RK4T_PROPERTY(EnableHTML).Default(true);
  RK4T_PROPERTY(EnableWheel).Default(true);
  RK4T_PROPERTY(EnhRowColMove).Default(true);
  RK4T_PROPERTY(IntelliZoom).Default(true);
  RK4T_PROPERTY(ShowSelection).Default(true);
  RK4T_PROPERTY_EX(WordWrap, GetWordWrapEx, SetWordWrapEx).Default(true);
  RK4T_PROPERTY(OemConvert).Default(false);
  RK4T_PROPERTY(AnchorHint).Default(false);
  RK4T_PROPERTY(ActiveCellShow).Default(false);
  RK4T_PROPERTY(AutoNumAlign).Default(false);
  RK4T_PROPERTY_EX(AutoSize, GetAutoSizeP, SetAutoSizeP).Default(false);
  RK4T_PROPERTY(AutoThemeAdapt).Default(false);
  RK4T_PROPERTY(EditWithTags).Default(false);
  RK4T_PROPERTY(EnableBlink).Default(false);
  RK4T_PROPERTY(EnhTextSize).Default(false);
  RK4T_PROPERTY(ExcelStyleDecimalSeparator).Default(false);
  RK4T_PROPERTY(FilterActive).Default(false);
  RK4T_PROPERTY(FixedAsButtons).Default(false);
  RK4T_PROPERTY(FixedRowAlways).Default(false);
  RK4T_PROPERTY(FixedColAlways).Default(false);
  RK4T_PROPERTY(Flat).Default(false);
  RK4T_PROPERTY(HideFocusRect).Default(false);
  RK4T_PROPERTY(Hovering).Default(false);
  RK4T_PROPERTY(HintShowCells).Default(false);
  RK4T_PROPERTY(HintShowLargeText).Default(false);
  RK4T_PROPERTY(HintShowSizing).Default(false);
  RK4T_PROPERTY(HTMLHint).Default(false);
  RK4T_PROPERTY(IntegralHeight).Default(false);
  RK4T_PROPERTY(Lookup).Default(false);
  RK4T_PROPERTY(LookupCaseSensitive).Default(false);
  RK4T_PROPERTY(LookupHistory).Default(false);
  RK4T_PROPERTY(Multilinecells).Default(false);
  RK4T_PROPERTY(ScrollProportional).Default(false);
  RK4T_PROPERTY(ScrollSynch).Default(false);
  RK4T_PROPERTY(SelectionRectangle).Default(false);
  RK4T_PROPERTY(SelectionResizer).Default(false);
  RK4T_PROPERTY(SelectionRTFKeep).Default(false);
  RK4T_PROPERTY(SizeWithForm).Default(false);
  RK4T_PROPERTY(URLShow).Default(false);
  RK4T_PROPERTY(URLFull).Default(false);
  RK4T_PROPERTY(URLEdit).Default(false);
  RK4T_PROPERTY(FixedColWidth).Default(64);
  RK4T_PROPERTY(FixedRowHeight).Default(21);
  RK4T_PROPERTY(FixedFooters).Default(0);
  RK4T_PROPERTY(FixedRightCols).Default(0);
  RK4T_PROPERTY(MaxEditLength).Default(0);
  RK4T_PROPERTY(MaxComboLength).Default(0);
  RK4T_PROPERTY(ScrollWidth).Default(17);
  RK4T_PROPERTY(DefaultEditor).Default(edNormal);
  RK4T_PROPERTY(HoverFixedCells).Default(hfNone);
  RK4T_PROPERTY(IntelliPan).Default(ipVertical);
  RK4T_PROPERTY(Look).Default(glXP);
  RK4T_PROPERTY(ScrollBarAlways).Default(saNone);
  RK4T_PROPERTY(ScrollType).Default(ssNormal);
  RK4T_PROPERTY(ScrollHints).Default(shNone);
  RK4T_PROPERTY(VAlignment).Default(vtaTop);
  RK4T_PROPERTY(FloatFormat).NoDefault();
  RK4T_PROPERTY(Version).Stored(false);
  RK4T_EVENT(OnColumnMoved);
  RK4T_EVENT(OnRowMoved);
  RK4T_EVENT(OnGetEditMask);
  RK4T_EVENT(OnGetEditText);
  RK4T_EVENT(OnSetEditText);
  RK4T_EVENT(OnMouseWheelDown);
  RK4T_EVENT(OnMouseWheelUp);
  RK4T_EVENT(OnContextPopup);
  RK4T_EVENT(OnAutoAdvance);
  RK4T_EVENT(OnCustomCellDraw);
  RK4T_EVENT(OnCustomCellSize);
  RK4T_EVENT(OnCustomFilter);
  RK4T_EVENT(OnGetCellColor);
  RK4T_EVENT(OnGetCellPrintColor);
  RK4T_EVENT(OnGetCellBorder);
  RK4T_EVENT(OnGetCellPrintBorder);
  RK4T_EVENT(OnGetCellBorderProp);
  RK4T_EVENT(OnGetAlignment);
  RK4T_EVENT(OnGetWordWrap);
  RK4T_EVENT(OnGetFormat);
  RK4T_EVENT(OnGetCheckTrue);
  RK4T_EVENT(OnGetCheckFalse);
  RK4T_EVENT(OnGridHint);
  RK4T_EVENT(OnGridWideHint);
  RK4T_EVENT(OnGroupCalc);
  RK4T_EVENT(OnOfficeHint);
  RK4T_EVENT(OnRowUpdate);
  RK4T_EVENT(OnRowChanging);
  RK4T_EVENT(OnColChanging);
  RK4T_EVENT(OnCellChanging);
  RK4T_EVENT(OnCellBalloon);
  RK4T_EVENT(OnCustomStrToDate);
  RK4T_EVENT(OnPrintPage);
  RK4T_EVENT(OnPrintPageDone);
  RK4T_EVENT(OnPrintStart);
  RK4T_EVENT(OnPrintCancel);
  RK4T_EVENT(OnFitToPage);
  RK4T_EVENT(OnPrintNewPage);
  RK4T_EVENT(OnPrintSetColumnWidth);
  RK4T_EVENT(OnPrintSetRowHeight);
  RK4T_EVENT(OnCanAddRow);
  RK4T_EVENT(OnAutoAddRow);
  RK4T_EVENT(OnCanInsertRow);
  RK4T_EVENT(OnAutoInsertRow);
  RK4T_EVENT(OnRowDisjunctSelected);
  RK4T_EVENT(OnAutoInsertCol);
  RK4T_EVENT(OnCanDeleteRow);
  RK4T_EVENT(OnAutoDeleteRow);
  RK4T_EVENT(OnClickSort);
  RK4T_EVENT(OnCanSort);
  RK4T_EVENT(OnExpandNode);
  RK4T_EVENT(OnContractNode);
  RK4T_EVENT(OnBeforeExpandNode);
  RK4T_EVENT(OnBeforeContractNode);
  RK4T_EVENT(OnCustomCompare);
  RK4T_EVENT(OnRawCompare);
  RK4T_EVENT(OnSearchEditChange);
  RK4T_EVENT(OnSearchFooterAction);
  RK4T_EVENT(OnSearchFooterClose);
  RK4T_EVENT(OnRichEditSelectionChange);
  RK4T_EVENT(OnEditingDone);
  RK4T_EVENT(OnFixedDropDownClick);
  RK4T_EVENT(OnClickCell);
  RK4T_EVENT(OnRightClickCell);
  RK4T_EVENT(OnDatePickerCloseUp);
  RK4T_EVENT(OnComboCloseUp);
  RK4T_EVENT(OnDblClickCell);
  RK4T_EVENT(OnCanClickCell);
  RK4T_EVENT(OnCanEditCell);
  RK4T_EVENT(OnIsFixedCell);
  RK4T_EVENT(OnIsPasswordCell);
  RK4T_EVENT(OnAnchorClick);
  RK4T_EVENT(OnAnchorEnter);
  RK4T_EVENT(OnAnchorExit);
  RK4T_EVENT(OnAnchorHint);
  RK4T_EVENT(OnControlClick);
  RK4T_EVENT(OnControlEditDone);
  RK4T_EVENT(OnControlComboList);
  RK4T_EVENT(OnClipboardPaste);
  RK4T_EVENT(OnClipboardCopy);
  RK4T_EVENT(OnClipboardCut);
  RK4T_EVENT(OnClipboardBeforePasteCell);
  RK4T_EVENT(OnClipboardBeforePasteWideCell);
  RK4T_EVENT(OnCellValidate);
  RK4T_EVENT(OnCellValidateWide);
  RK4T_EVENT(OnCellsChanged);
  RK4T_EVENT(OnFileProgress);
  RK4T_EVENT(OnFilterProgress);
  RK4T_EVENT(OnHasComboBox);
  RK4T_EVENT(OnHasSpinEdit);
  RK4T_EVENT(OnGetEditorType);
  RK4T_EVENT(OnGetEditorProp);
  RK4T_EVENT(OnGetFloatFormat);
  RK4T_EVENT(OnEllipsClick);
  RK4T_EVENT(OnButtonClick);
  RK4T_EVENT(OnCheckBoxClick);
  RK4T_EVENT(OnCheckBoxMouseUp);
  RK4T_EVENT(OnRadioClick);
  RK4T_EVENT(OnRadioMouseUp);
  RK4T_EVENT(OnComboChange);
  RK4T_EVENT(OnComboObjectChange);
  RK4T_EVENT(OnSpinClick);
  RK4T_EVENT(OnFloatSpinClick);
  RK4T_EVENT(OnTimeSpinClick);
  RK4T_EVENT(OnDateSpinClick);
  RK4T_EVENT(OnDragScroll);
  RK4T_EVENT(OnEditCellDone);
  RK4T_EVENT(OnEditChange);
  RK4T_EVENT(OnDateTimeChange);
  RK4T_EVENT(OnFooterPaint);
  RK4T_EVENT(OnFooterCalc);
  RK4T_EVENT(OnRowDisjunctSelect);
  RK4T_EVENT(OnSelectionChanged);
  RK4T_EVENT(OnOleDrop);
  RK4T_EVENT(OnOleDrag);
  RK4T_EVENT(OnOleDropped);
  RK4T_EVENT(OnOleDragOver);
  RK4T_EVENT(OnOleDragStart);
  RK4T_EVENT(OnOleDragStop);
  RK4T_EVENT(OnOleDropCol);
  RK4T_EVENT(OnOleDropFile);
  RK4T_EVENT(OnScrollHint);
  RK4T_EVENT(OnColumnSize);
  RK4T_EVENT(OnColumnMove);
  RK4T_EVENT(OnColumnMoving);
  RK4T_EVENT(OnColumnSizing);
  RK4T_EVENT(OnRowSize);
  RK4T_EVENT(OnRowMove);
  RK4T_EVENT(OnRowMoving);
  RK4T_EVENT(OnRowSizing);
  RK4T_EVENT(OnEndColumnSize);
  RK4T_EVENT(OnUpdateColumnSize);
  RK4T_EVENT(OnEndRowSize);
  RK4T_EVENT(OnSelectionResize);
  RK4T_EVENT(OnSelectionResized);
  RK4T_EVENT(OnSetEditWideText);
  RK4T_EVENT(OnGetEditWideText);
  RK4T_EVENT(OnSaveCell);
  RK4T_EVENT(OnLoadCell);

 protected:
  friend class TControlLook;
  friend class TFooterPanel;
  void FloatFooterUpdate() override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void DoEnter() override;
  void DoExit() override;
  int GetEditLimit() override { return FMaxEditLength; }
  void CMDialogChar(TMessage& Message) override;
  void GetDefaultProps(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                       TColor& MirrorColorTo, TAlignment& HA, TVAlignment& VA, bool& WW,
                       TCellGradientDirection& GD) override;
  // The settings' change notifications; empty here, for descendants.
  virtual void OnNavigationChanged(TObject*) {}
  virtual void OnMouseActionsChanged(TObject*) {}
  void ModifiedChanged(TObject* Sender);
  // Message handlers.
  void WMSetCursor(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMTimer(TMessage& Message);
  void WMPaint(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMNotify(TMessage& Message);
  // The balloon text of the cell under the mouse, answering the tool tip's text request.
  void BalloonNeedText(NMHDR* Header);
  // The background picture or gradient slice of one cell (real column RC), from the text step.
  void DrawCellBackground(TCanvas* C, int ACol, int ARow, const TRect& R, bool Fixed, bool Selected, bool Focused);
  // The tiled background's phase along one axis: the extent of the lines from First up to Index. It is
  // kept for one paint pass, in which cells come line after line, so each cell adds only the lines
  // since the one before instead of every line above it.
  struct TTilePhase {
    int Pass = -1, First = 0, Index = 0;
    long long Extent = 0;
  };
  long long TileExtent(TTilePhase& Phase, int First, int Index, bool Rows);
  TTilePhase FTileCols, FTileRows;
  // The cells a bdFixed background picture covers (its top-left and bottom-right corners' cells).
  TRect WallpaperCells();
  // The "cw=" / "rh=" hint while a column or row is sized.
  void ShowSizingHint(const AnsiString& Text, int ACol, int ARow);
  void WMSize(TMessage& Message);
  void CMCursorChanged(TMessage& Message);
  // The grid's cursors of its selection zones (row, column, corner), drawn once.
  static HCURSOR ZoneCursor(int Id);
  void DestroyWnd() override;
  void Loaded() override;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // With Grouping.ShowGroupCount a header row shows its span in the grouped column.
  void GetDisplText(int ACol, int ARow, AnsiString& Value) override;
  // Header and summary colours of a grouping on a row, or on the merged cell from column ACol on.
  void GroupRowColors(int ARow, int ACol, bool Header);

  // ---- editing: overrides and steps (AdvGridEdit.cpp, AdvGridWndProc.cpp) ----------------------
  friend class TAdvInplaceEdit;
  friend class TGridCombo;
  friend class TGridEditBtn;
  friend class TGridUnitEditBtn;
  friend class TGridSpin;
  friend class TGridDatePicker;
  friend class TGridCheckBox;
  friend class TGridButton;
  friend class TGridUniEdit;
  friend class TGridUniMemo;
  friend class TGridUniEditBtn;
  friend class TGridUniCombo;
  friend class TEditLink;
  friend class TAdvRichEdit;
  friend class TGridTransEdit;
  friend class TControlEdit;
  friend class TControlCombo;
  TInplaceEdit* CreateEditor() override;
  bool CanEditShow() override;
  bool SelectCell(int ACol, int ARow) override;
  void WndProc(TMessage& Message) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  bool BaseWheelStep(bool Down, TShiftState Shift, TPoint MousePos);
  void KeyUp(Word& Key, TShiftState Shift) override;
  void TopLeftChanged() override;
  void DrawIntelliFocusPoint();
  void EraseIntelliFocusPoint();
  // The editor colour and font of a cell, as painting would use them.
  void EditorLook(int ACol, int ARow, TColor& Color, TFont* Font);
  // The three combo-box notifications and the wheel of the window procedure; true: handled whole.
  bool ComboNotification(TMessage& Message);
  void IntelliPanTick();
  bool IntelliPanButtons(TMessage& Message);
  bool WheelNotch(TMessage& Message);
  void StopPanning();
  // The writing back of the separate editor in the cell it was opened on.
  void WriteBackEditControl();
  // The rows of the spin, date, check-box, button and Unicode kinds (AdvGridEditKinds.cpp): false
  // when the kind is none of them or its control does not exist.
  bool ShowEditKind(int ACol, int ARow, const TRect& R, int W, int H, TColor Color, TFont* Font);
  bool HideEditKind(int ARealCol, int ARow);
  void CreateEditKinds();
  // edCustom and edRichEdit (AdvGridEditLink.cpp).
  bool ShowLinkKind(int ACol, int ARow, const TRect& R, int W, int H, TColor Color, TFont* Font);
  bool HideLinkKind();

  // The handler the grid puts on its owner form's OnResize (through the form's listener list).
  virtual void GridResize(TObject* Sender);
  void FixedFontChanged(TObject* Sender);
  void SetColorAndRepaint(TColor& Field, TColor Value);
  template <class T>
  void SetReferenceTo(T*& Field, T* Value) {
    if (Field == Value) return;
    if (Field) Field->RemoveFreeNotification(this);
    Field = Value;
    if (Field) Field->FreeNotification(this);
    Invalidate();
  }
  bool Loading() const { return ComponentState().Contains(csLoading); }
  bool Designing() const { return ComponentState().Contains(csDesigning); }

  // ---- keys (AdvGridKeys.cpp) ----------------------------------------------------------------------
  void KeyPress(char& Key) override;
  // The grid's timer runs only while something needs its ticks (blinking, hover focus, type-ahead
  // text waiting to expire): an idle grid never wakes the program.
  void UpdateGridTimer();
  void WMKeyDown(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  // A cell Tab may stop at (display column).
  bool CanTabTo(int ACol, int ARow);
  int FirstTabStop(int ARow);
  int LastTabStop(int ARow);
  // One Tab step; false when the OnKeyDown handler took the key.
  bool TabStep(bool Backward);
  // The cell after (or before) (ACol, ARow) in the advance direction; false: the advance ends.
  bool AdvanceStep(int& ACol, int& ARow, bool Forward);

  // ---- mouse buttons (AdvGridMouse.cpp) ------------------------------------------------------------
  void WMLButtonDown(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMRButtonDown(TMessage& Message);
  void WMRButtonUp(TMessage& Message);
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Chooses the radio option under a point given from the cell's top-left corner (real column); a
  // point on the boundary between two options chooses nothing.
  void HandleRadioClick(int ACol, int ARow, int XOffset, int YOffset);
  // Called with the rectangle a select-all click is about to select; empty here.
  virtual void UpdateSelectionRect(TGridRect&) {}
  // The message through the class library's button handling (MouseDown / MouseUp of this grid).
  void BaseMouseMessage(TMessage& Message);
  // The press of the selection resizer; SetState marks the grid selecting and the message handled.
  void StartSelectionResize(TMessage& Message, int X, int Y, bool CallBase, bool SetState);
  // A press on an anchor or a form control of a cell's text; true when the press ends there.
  bool AnchorPress(int ACol, int ARow, int RealCol, int ClickCol, int ClickRow, int X, int Y, const TRect& CellR);
  // Anchor, control ID, type, value and rectangle of the mini-HTML of a cell under a client point.
  struct TCellHit {
    AnsiString Anchor, ControlID, ControlType, ControlValue;
    TRect ControlRect;
  };
  TCellHit HTMLHitTest(const AnsiString& Text, int RealCol, int ARow, const TRect& CellR, int X, int Y);
  // The fixed cell drawn pressed (FixedAsButtons), sunken or raised.
  void DrawFixedPressed(bool Sunken);
  void EndColumnSelectionResize();

  // ---- mouse movement, sizing and moving (AdvGridMouseMove.cpp) -------------------------------------
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void CMMouseLeave(TMessage& Message);
  void RowMoved(int FromIndex, int ToIndex) override;
  // Whether the point lies on a fixed cell's border that the base grid sizes.
  bool InSizeZone(int X, int Y);
  // The XOR sizing lines of the grid's own fixed sizing; drawing one twice removes it.
  void DrawSizingLine(int X);
  void DrawSizingLineR(int Y);
  // The end of a row or column move of the grid itself at the button's release.
  void EndMove(int ACol, int ARow);
  // The move feedback: drag image or popup button, arrows, scrolling, cursor.
  void MoveFeedback(int ACol, int ARow, int X, int Y);
  void HideMoveArrows();
  // The popup button takes the header look of the current Look and the grid's images.
  void PopupButtonLook();
  // Drag and drop (GridDragDrop.cpp): the drag of the selection or of a column, the drop target
  // following DragDropSettings.OleDropTarget, the dragged-cells window freed.
  void OleDragStart(int ACol, int ARow, int RealCol, int X, int Y);
  void OleDropTargetChanged();
  void FreeDragImage();
  // Sets the grid's cursor without taking it for the user's own.
  void SetGridCursor(TCursor Value);
  // The anchor steps of a move: link cursor, OnAnchorEnter and OnAnchorExit; true when over a link.
  bool AnchorHover(int ACol, int ARow, int X, int Y);
  void RepaintHoverCell(const TPoint& Cell);

  // ---- index spaces, selection and row operations: shared steps ----------------------------------
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void SortColumnsMoved(int RealFrom, int RealTo);
  static int MovedIndex(int i, int From, int To);
  AnsiString GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const AnsiString& Value) override;
  // Stores a cell text through the base grid's edit road (OnSetEditText hears it).
  void PutEditText(int ACol, int ARow, const AnsiString& Stored);
  // The focused base cell's stored text.
  AnsiString CurrentCellStored();
  void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs,
                       TGridDrawInfo& FixedInfo) override;
  void ColHeaderChanged(TObject* Sender);
  void RowHeaderChanged(TObject* Sender);
  void InvalidateColMap() { FColMapValid = false; }
  void InvalidateRowMap() { FRowMapValid = false; }
  void BuildColMap() const;
  void BuildRowMap() const;
  // The index of the first record whose real row is ARow or more.
  int HiddenRecordsBelow(int ARow) const;
  // Turns rows [First, Last) so that Middle comes first: texts, objects and, with Heights, heights.
  void RotateRows(int First, int Middle, int Last, bool Heights = true);
  // A row's height written without the change steps (the caller runs them once).
  void SetRowHeightRaw(int ARow, int Height);
  // RemoveRowsEx's removal; ShiftRecords lowers the hidden rows' real indices behind it, Heights
  // moves the heights with the rows.
  void RemoveRowsFast(int ARow, int ACount, bool ShiftRecords, bool Heights);
  // Lowers the real index of every hidden row behind removed display rows [ARow, ARow + ACount).
  void ShiftRecordsForRemoval(int ARow, int ACount);
  // Before display rows [ARow, ARow + ACount) leave the grid for good (not hidden): the blocks they
  // cut are split, the undo history forgets them and the hidden rows behind them move up.
  void RowsRemoving(int ARow, int ACount);
  // Inserts ACount empty rows at display row ARow. ARealRow is the real index they take: the blocks
  // they cut are split and the hidden rows and the undo history from there on move down. A negative
  // ARealRow only makes room (hidden rows coming back).
  void InsertRowsAt(int ARow, int ACount, int ARealRow, bool UpdateCellControls);
  // Current and top row after a removal: kept when still inside, else the last row (before the
  // footers) or, with no row left, the selection hidden.
  void RestoreCurrentRow(int OldRow, int OldTop, int Footers);
  bool RowIsSelected(int ARow);
  // Empties a row of the store without freeing what it referred to; objects stop counting it.
  void DropRow(int ARow);
  // Clears texts and property objects of real columns [ACol1, ACol2] over display rows [ARow1, ARow2].
  void ClearRealRect(int ACol1, int ARow1, int ACol2, int ARow2, bool RemapColumns);
  // A row key of the row selection set for a display row.
  int RowSelectKey(int ARow) const;
  // Runs Body inside BeginUpdate / EndUpdate, ending the lock also when Body raises.
  template <class F>
  void Locked(F&& Body) {
    BeginUpdate();
    try {
      Body();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  // Puts every hidden row's cells back into the store past the rows, so the store frees them.
  void ReleaseHiddenRows();
  // Shows the hidden rows of a real range (only those a node hid with ByNodeOnly), in one pass.
  void RestoreRows(int FromRow, int ToRow, bool ByNodeOnly);
  // Shows every hidden row (only those a node hid with ByNodeOnly) in one pass.
  void RestoreAllRows(bool ByNodeOnly);
  void NoteFixedRows(int Before);
  void RestoreFixedCounts();
  // HideRows for a node that contracts: the rows are the node's to show again.
  void HideNodeRows(int FromRow, int ToRow);
  // Shows every hidden row; marks, by display row, the ones no node had hidden.
  std::vector<char> ShowHiddenRows();
  // Rows from display row First on take the order Source gives: an old display row each (at most
  // once) or -1 for a new empty row; old rows not named leave (the caller frees their objects).
  // Heights and the per-row lists follow; no hidden row may exist.
  void ReorderRows(int First, const std::vector<int>& Source);
  void DoRowSelectRepaint(int AKey);
  void ResetAppearance(int ACol, int ARow, TCellProperties* P);

  // Index spaces for the base grid's blocks and the undo history.
  int RealRowOf(int ARow) const override { return RemapRowInv(ARow); }
  int ShownRowOf(int ARealRow) const override;
  int RealColOf(int ACol) const override { return RemapCol(ACol); }
  int ShownColOf(int ARealCol) const override;
  int RealRowCount() const override { return TotalRowCount(); }
  int RealColCount() const override { return TotalColCount(); }
  TGridStore::TRowData* HiddenRowData(int ARealRow) const override;
  void InsertRealRow(int ARealRow) override;
  void RemoveRealRow(int ARealRow) override;

  // ---- cell painting (AdvGridPaint.cpp, AdvGridText.cpp) -----------------------------------------------
  void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                           TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                           TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                           TCellGradientDirection& GD) override;
  void DrawGridCell(TCanvas* ACanvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) override;
  // The graphic of a cell with the room it takes beside the text (real column).
  TCellGraphic* GetGraphicDetails(int ACol, int ARow, TCellGraphicDetails& Details);
  // Draws the cell's graphic in R (the cell rectangle); TextWidth as the text step answered it.
  void DrawCellGraphic(TCanvas* C, int ACol, int ARow, TRect R, TCellGraphic* Graphic,
                       const TCellGraphicDetails& Details, TAlignment HA, TVAlignment VA, int TextWidth,
                       TGridDrawState AState);
  // The check-box glyph of a style in R's top-left corner (the classic ones centred in R).
  void DrawCheck(TCanvas* C, const TRect& R, bool Checked, bool Enabled);
  // The room a check box takes in its cell: the style's picture, at least CheckSize.
  int CheckGlyphSize() const;
  // The other kinds of cell objects (AdvGridCellDraw.cpp): R is the cell less its margins, G the
  // placed graphic.
  void DrawCellObject(TCanvas* C, int ACol, int ARow, TRect R, TRect G, TCellGraphic* Graphic,
                      TGridDrawState AState);
  void DrawNodeGlyph(TCanvas* C, int ACol, int ARow, const TRect& R, const TCellGraphic* Graphic);
  void DrawNodeGlyphAt(TCanvas* C, int ACol, int ARow, const TRect& R, const TCellGraphic* Graphic);
  // A cell of the fixed rows or columns, or one a hook makes fixed (display column).
  bool CellIsFixed(int ACol, int ARow);
  bool IsHoveredFixedCell(int ACol, int ARow) const;
  void DrawFixedBackground(TCanvas* C, int ACol, int ARow, TRect& R);
  void DrawFixedEdges(TCanvas* C, TRect& R);
  void DrawCellBorders(TCanvas* C, int ARealCol, int ARow, const TRect& R);
  void DrawSelectionOutline(TCanvas* C, int ACol, int ARow, const TRect& R);
  // Brush and font colours the cell painting settled on before the text; the text step goes back to
  // them for selected cells that must not show the selection.
  struct TCellPaintColors {
    TColor Brush = clNone, Font = clNone;
  };
  // The text of a cell, as the tenth step of its painting: selection colours, formatted text,
  // password, filter glyph, selection outline, room for the graphic and the text itself. Answers
  // the drawn text's width + 2 (0 when none was measured), which the graphic is placed by.
  int DrawCellText(TCanvas* C, int ACol, int ARow, TRect R, TGridDrawState AState, TAlignment HA, TVAlignment VA,
                   bool WW, const TCellGraphicDetails& Graphic, const TCellPaintColors& Saved);
  // The cell that shows the sort glyph (display column, real column).
  bool IsSortIndicatorCell(int ACol, int ARealCol, int ARow);
  // Where the sort glyph of a plain text goes: R is the cell rectangle (less the filter glyph),
  // TextWidth the drawn text's width.
  TPoint SortGlyphPoint(const TRect& R, TAlignment HA, TVAlignment VA, int TextWidth,
                        const TCellGraphicDetails& Graphic) const;
  // DrawText flags of a plain text; Text loses every line after the first when it is drawn as one.
  UINT PlainTextFlags(AnsiString& Text, TAlignment HA, TVAlignment VA, bool WW) const;
  // The flag that keeps a text on one line: none in a grid with Multilinecells.
  UINT NoWrapFlag() const { return FMultilinecells ? 0u : UINT(DT_SINGLELINE); }

  // ---- owned objects -------------------------------------------------------------------------------
  std::unique_ptr<TStringList> FColumnHeaders, FRowHeaders, FLookupItems, FLookupHistoryList;
  std::unique_ptr<THTMLPictureCache> FPictureCache;
  std::unique_ptr<TIntList> FCellGraphicList;  // created with (-1, -1)
  std::unique_ptr<TFont> FFixedFont, FActiveCellFont;
  std::unique_ptr<TSortIndexList> FSortIndexes;
  std::unique_ptr<TIntList> FSortXRef, FSortList2, FMergedColumns;
  std::unique_ptr<TBitmap> FRowIndicator;
  std::unique_ptr<TControlList> FCellControls;
  std::unique_ptr<TList> FNotifiers;
  std::unique_ptr<TIntList> FColumnOrderList, FIgnoredColumns;
  std::unique_ptr<TAdvHintInfo> FOfficeHint;
  std::unique_ptr<TPrintSettings> FPrintSettings;
  std::unique_ptr<THTMLSettings> FHTMLSettings;
  std::unique_ptr<TSortSettings> FSortSettings;
  std::unique_ptr<TDragDropSettings> FDragDropSettings;
  std::unique_ptr<TDragScrollOptions> FDragScrollOptions;
  std::unique_ptr<TControlLook> FControlLook;
  std::unique_ptr<TNavigation> FNavigation;
  std::unique_ptr<TColumnSize> FColumnSize;
  std::unique_ptr<TFilter> FFilter;
  std::unique_ptr<TCellNode> FCellNode;
  std::unique_ptr<TBands> FBands;
  std::unique_ptr<TSizeWhileTyping> FSizeWhileTyping;
  std::unique_ptr<TMouseActions> FMouseActions;
  std::unique_ptr<TGrouping> FGrouping;
  std::unique_ptr<TBackGround> FBackGround;
  std::unique_ptr<TGridProgressAppearance> FProgressAppearance;
  std::unique_ptr<TBalloonSettings> FBalloon;
  std::unique_ptr<TSearchFooter> FSearchFooter;
  std::unique_ptr<TFloatingFooter> FFloatingFooter;
  TSearchPanel* FSearchPanel = nullptr;  // owned by the grid as components
  TFooterPanel* FFooterPanel = nullptr;
  bool FFooterPainting = false;
  // The search footer's button search, and the scroll that keeps the row found clear of it.
  void SearchStep(bool Backward);
  void SearchScrollClear();
  // Scrolls down until the cell's bottom clears the search footer, or the top row can go no further.
  void ScrollClearOfSearchPanel(int ACol, int ARow);
  // The last row stands as the floating footer's fixed row.
  bool FooterRowFixed() const;
  std::unique_ptr<TShowModified> FShowModified;
  // Lent to column 0 for the row check boxes: never stored in a cell.
  std::unique_ptr<TCellGraphic> FRowCheckGraphic = std::make_unique<TCellGraphic>();
  std::unique_ptr<TIntList> FMarkerList;  // created with (-1, -1)
  std::array<TArrowWindow*, 4> FArrows{};  // owned by the grid as components
  TPopupButton* FPopupButton = nullptr;

  // ---- references ----------------------------------------------------------------------------------
  TPopupMenu* FFixedDropDownMenu = nullptr;
  TImageList* FGridImages = nullptr;
  TPictureContainer* FPictureContainer = nullptr;
  TAdvStringGridCheck* FCellChecker = nullptr;

  // ---- published values ----------------------------------------------------------------------------
  TColor FSelectionColor = TColor(0xEACAB6), FSelectionColorTo = clNone, FSelectionMirrorColor = clNone,
         FSelectionMirrorColorTo = clNone, FSelectionTextColor = clBlack;
  TColor FActiveCellColor = clGray, FActiveCellColorTo = clNone, FHintColor = clInfoBk, FScrollColor = clNone,
         FURLColor = clBlue;
  bool FSelectionRectangle = false, FSelectionResizer = false, FFlat = false, FAutoSizeP = false;
  bool FWordWrapEx = true;
  int FMaxEditLength = 0, FMaxComboLength = 0, FFixedFooters = 0, FFixedRightCols = 0;
  int FFixedRowHeight = 21, FScrollWidth = 17;
  TVAlignment FVAlignment = vtaTop;
  UINT FVAlignFlag = 0;
  TGridLook FLook = glXP;
  TPoint FXYOffset{2, 2};
  TFixedGradientColors FFixedGradient, FFixedGradientHover, FFixedGradientDown;
  AnsiString FFloatFormat;
  TEditorType FDefaultEditor = edNormal;
  THoverFixedCells FHoverFixedCells = hfNone;
  TIntelliPan FIntelliPan = ipVertical;
  TScrollBarAlways FScrollBarAlways = saNone;
  TScrollType FScrollType = ssNormal;
  TScrollHintType FScrollHints = shNone;
  TScrollStyle FScrollBarsEx = ssBoth;
  bool FFixedRowAlways = false, FFixedColAlways = false, FIntegralHeight = false, FSizeWithForm = false;
  bool FEnableHTML = true, FEnableWheel = true, FEnhRowColMove = true, FIntelliZoom = true;
  bool FOemConvert = false, FAnchorHint = false, FActiveCellShow = false, FAutoNumAlign = false,
       FAutoThemeAdapt = false, FEditWithTags = false, FEnableBlink = false, FEnhTextSize = false,
       FExcelStyleDecimalSeparator = false, FFilterActive = false, FFixedAsButtons = false, FHideFocusRect = false,
       FHovering = false, FHintShowCells = false, FHintShowLargeText = false, FHintShowSizing = false,
       FHTMLHint = false, FLookup = false, FLookupCaseSensitive = false, FLookupHistory = false,
       FMultilinecells = false, FScrollProportional = false, FScrollSynch = false, FSelectionRTFKeep = false,
       FURLShow = false, FURLFull = false, FURLEdit = false;

  // ---- state of the dimensions ---------------------------------------------------------------------
  int FRequestedFixedRows = 1, FRequestedFixedCols = 1;
  int FMaxRowCount = 0, FMaxColCount = 0;
  bool FHasLoaded = false;
  TCursor FSavedCursor = crDefault;

  // ---- environment, probed once per grid -----------------------------------------------------------
  bool FIsThemed = false;
  bool FIsVista = false;
  bool FIsComCtl6 = false;
  UINT FWheelMessage = 0;
  int FWheelScrollLines = 3;
  UINT_PTR FTimerHandle = 0;

  // ---- the owner form's resize -----------------------------------------------------------------------
  TCustomForm* FResizeForm = nullptr;
  int FLastFormWidth = 0, FLastFormHeight = 0;

  // ---- shared state of the grid's parts --------------------------------------------------------------
  // Check-box texts, password character and the file options.
  AnsiString FCheckTrue = "Y", FCheckFalse = "N";
  char FPasswordChar = '*';
  bool FSaveFormatted = true, FKeepHTML = true, FKeepRTF = false;
  // Set while a cell's looks are reset to the grid's defaults: its own looks do not count.
  bool FResolvingDefaults = false;
  // The cell's property object as the looks see it: none while the defaults are resolved.
  TCellProperties* LookProps(int ACol, int ARow) const { return FResolvingDefaults ? nullptr : Props(ACol, ARow); }
  // The update lock.
  int FUpdateCount = 0;
  // Timer 111.
  int FTickCount = 0, FTypeAheadTicks = 0;
  AnsiString FTypeAheadText;
  bool FBlinkOn = false;
  // Validation.
  int FValidateCol = 0, FValidateRow = 0;
  AnsiString FPreEditText, FValidatedText;
  WideString FPreEditWideText;
  bool FModified = false;
  // The size handler's re-entry flag and the widths InitOrigColSizes records.
  bool FInSize = false;
  std::vector<int> FOrigColWidths;
  // Editing.
  TEditorType FCurrentEditorType = edNormal;
  bool FEditorActive = false, FEditInProgress = false, FEditDoneDue = false;
  AnsiString FEditStartText;
  char FEditStartChar = 0;
  TWinControl* FActiveEditControl = nullptr;
  bool FDefaultEditorUsed = false, FLastEditValid = true, FEditingSuspended = false, FSkipNextInvalidate = false;
  bool FEditorLock = false, FHidingEditor = false, FEditChangeMuted = false, FSelectCheckBypass = false;
  bool FEndingEdit = false, FPopupEditorClosed = false;
  int FComboSelection = -1;
  // The cell a separate editor was opened on (real column, row); -1 when none.
  TPoint FEditControlCell{-1, -1};
  // A date editor's value and check mark when it opened, and whether Esc closed it: a date editor
  // stores only a value the user changed.
  TDateTime FEditStartDate = 0;
  bool FEditStartChecked = true;
  bool FEditControlCancelled = false;
  bool FPlaceCaretAtClick = false;
  TGridCombo* FGridCombo = nullptr;
  TGridEditBtn* FGridEditBtn = nullptr;
  TGridUnitEditBtn* FGridUnitEditBtn = nullptr;
  TGridSpin* FGridSpin = nullptr;
  TGridDatePicker* FGridDatePicker = nullptr;
  TAdvDateTimePicker* FDateTimePicker = nullptr;
  TGridCheckBox* FGridCheckBox = nullptr;
  TGridButton* FGridButton = nullptr;
  TGridUniEdit* FGridUniEdit = nullptr;
  TGridUniMemo* FGridUniMemo = nullptr;
  TGridUniEditBtn* FGridUniEditBtn = nullptr;
  TGridUniCombo* FGridUniCombo = nullptr;
  TEditLink* FEditLink = nullptr;
  TAdvRichEdit* FRichRenderer = nullptr;
  TAdvRichEdit* FInplaceRichEdit = nullptr;
  TGridTransEdit* FTransEdit = nullptr;
  TControlEdit* FControlEdit = nullptr;
  TControlCombo* FControlCombo = nullptr;
  // The custom editor's control while the grid stands in front of its window procedure.
  TWinControl* FSubclassedControl = nullptr;
  TWndMethod FSavedEditProc;
  // Intelli-pan.
  bool FPanning = false;
  TPoint FPanOrigin;
  UINT_PTR FPanTimer = 0;
  HCURSOR FPanCursor = nullptr, FCursorBeforePan = nullptr;
  int FLastUpdatedRow = -1;
  // Mouse.
  bool FLeftButtonHeld = false, FRangeDragArmed = false, FSpinClickUp = false, FSpinClickDown = false;
  TPoint FPushedButtonCell{-1, -1};
  TRect FPressedFixedRect;
  bool FFixedPressed = false;
  TPoint FControlButtonCell{-1, -1}, FControlEditCell{-1, -1};
  bool FControlButtonDown = false, FControlEditOpen = false;
  AnsiString FControlEditID, FControlEditType;
  bool FOleDragPending = false, FUnselectOnMouseUp = false, FPlainDisjunctClick = false;
  bool FSelectionResizing = false;
  TGridRect FOrigSelection;
  int FMouseZone = 0, FZoneSelectStart = -1;
  TPoint FMouseDownPoint;
  TPoint FSizingProbeCell{-1, -1}, FSizingProbeExtent;
  int FSizingGrabOffset = 0;
  int FMoveIndex = -1;
  TPoint FMoveGrabOffset;
  int FLeftColAtMouseDown = -1;
  bool FFixedColSizeArmed = false, FFixedColSizing = false, FFixedRowSizeArmed = false, FFixedRowSizing = false;
  int FFixedSizingCol = -1, FFixedSizingRow = -1, FSizingLineX = -1, FSizingLineY = -1;
  bool FAutoSizedByDblClick = false, FMovedByMouse = false, FSizedByMouse = false, FInBaseMouseDown = false;
  bool FDropDownActive = false, FDropDownPressed = false, FGridCursorChange = false;
  TPoint FHoverCell{-1, -1};
  AnsiString FLastAnchor;
  TPoint FListViewHoverCell{-1, -1}, FMoveTarget{-1, -1};
  bool FColSizingActive = false, FRowSizingActive = false, FMoveEnded = false;
  TGridRect FPaintedFrame{-1, -1, -1, -1};
  TForm* FDragImage = nullptr;
  // Keys and the edit advance.
  TGridRect FPrevSelection;
  bool FAdvancingEdit = false;
  TPoint FAdvanceStart{-1, -1};
  // Nodes.
  int FNodeCount = 0;
  // Hidden columns and rows: flags and saved widths per real column (absent entries: shown), the
  // hidden-row records in ascending real index, and the remap tables built from them on demand.
  std::vector<bool> FVisibleColFlags;
  std::vector<int> FHiddenColWidths;
  int FHiddenColCount = 0;
  // Rows hidden while set are the nodes' (contracting), not the user's.
  bool FHidingByNode = false;
  // The fixed counts hiding lowered (0: none), given back when rows or columns show again.
  int FFixedRowsByHiding = 0, FFixedColsByHiding = 0;
  std::vector<std::unique_ptr<TGridItem>> FHiddenRowItems;
  mutable std::vector<int> FColToReal, FColToDispl, FRowToReal, FRowToDispl;
  mutable bool FColMapValid = false, FRowMapValid = false;
  bool FExportFixedCells = true, FExportHiddenColumns = false;
  // The load in progress and its file name, for refusing a nested one.
  bool FFileLoading = false;
  AnsiString FFileLoadingName;
  friend class TGridFileLoad;
  OlePtr<asgdd::TASGDropTarget> FGridDropTarget;  // while DragDropSettings.OleDropTarget is on
  bool FOleDropTargetAssigned = false;            // registered for the window
  friend class TGridDropSource;
  friend class TGridDropTarget;
  friend class TDragDropSettings;
  char FFieldDelimiter = 0;
  bool FAlwaysQuotes = false, FQuoteEmptyCells = true, FJavaCSV = false, FLoadCSVFirstLine = true;
  TGridRect FSavedSelection;
  // Clipboard state: where the last copy started, what it was, whether a paste is a full one.
  TPoint FCopyOrigin{0, 0};
  TClipOperation FLastClipOperation = coCopy;
  bool FFullPaste = false;
  void CopyRectToClipboard(TRect R, bool Disjunct);
  // A copied cell's text (a wide cell kept wide), and a text as a field of the clipboard text: quoted
  // where it holds a TAB, a line break or a double quote (ASCII alone, so in UTF-8 too).
  AnsiString ClipboardCellText(int ACol, int ARow);
  AnsiString ClipboardField(AnsiString Text) const;
  // The copied text of the cells of these rows and columns (displayed indexes), twice: in the code
  // page (a wide cell with "?" for what it lacks) and in UTF-8 with every character, which becomes
  // the Unicode text. With LineEnds every row ends with CR LF; RowStart hears each row first.
  struct TClipTexts {
    AnsiString Ansi;
    std::string Utf8;
  };
  TClipTexts ClipboardTexts(const std::vector<int>& Rows, const std::vector<int>& Cols, bool LineEnds,
                            const std::function<void(int)>& RowStart = nullptr);
  // The cells SelectedText and a drag of cells take: the rows, and the columns Left to Right.
  TGridRect SelectedRange(std::vector<int>& Rows);
  // PasteText of a text in the code page, or in UTF-8 (each field a wide cell where the code page
  // lacks one of its characters).
  int PasteFields(int ACol, int ARow, std::string_view Text, bool Utf8);
  // What a paste takes of an 8-bit text (up to its zero) and the Unicode text offered along: the
  // Unicode text, in UTF-8, where it holds a character the code page lacks; else the 8-bit text.
  struct TPasteText {
    std::string Text;
    bool Utf8;
  };
  static TPasteText PastedText(const AnsiString& Text, const WideString& Unicode);
  void SmartFill(int Pasted);
  // The HTML text in UTF-8 or the 8-bit code page (wide cells' other characters as references).
  AnsiString BuildHTML(bool Utf8);
  bool FSelectionHidden = false;
  // Cell access.
  bool FKeepZeroDates = true, FSortScratch = false;
  // Selection sets: flags by row key and by column, the rows in the order selected, single cells
  // and modified rows.
  std::vector<std::uint8_t> FRowSelectFlags, FColSelectFlags, FModifiedRowFlags;
  std::vector<int> FRowSelectOrder;
  std::vector<TPoint> FSelectedCellList;
  // Appearance and settings.
  int FCellControlCount = 0;
  bool FUseHTMLHints = false;
  // Printing: the tables hold a slot per column and one more, grown with the columns.
  std::vector<int> FPrintColWidths = std::vector<int>(513), FPrintColOffsets = std::vector<int>(513);
  TGridRect FPrintRange{0, 0, 0, 0};
  TPoint FPageCorners[2]{};
  TRect FPrintPageRect;
  int FFromPage = 1, FToPage = 1, FPrintPageCount = 0;
  bool FQuickPreview = false, FPrinterRotationFix = false;
  int FPrintBandFirst = 0, FPrintBandLast = 0, FPrintBandWidth = 0;
  double FPrintFontScale = 1.0;
  std::array<AnsiString, 7> FPrintSlots;
  TPrintRun* FPrintRun = nullptr;  // the page-building run in progress
  friend struct TPrintRun;
  void PrintJob(const TGridRect& Range, bool SelectedOnly);
  void PreviewJob(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& Range, bool SelectedOnly);
  void DrawJob(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& Range);
  void SizePrintTables();
  TGridRect WholeGridRect() const;
  bool PrintableRow(int ARow);
  bool PrintableCol(int ACol);
  // Measuring: the print widths of the range's columns, a row's height, a cell's size (real column).
  void CalcPrintColWidths(TPrintRun& Run);
  int PrintRowHeight(TPrintRun& Run, int ARow);
  TPoint PrintCellSize(TPrintRun& Run, int ACol, int ARow);
  // The row printer: draws row ARow's display columns First..Last with its top at Y; its height.
  int PrintRow(TPrintRun& Run, int Y, int First, int Last, int ARow);
  void PrintCell(TPrintRun& Run, int ACol, int ARow, TRect R, int RowHeight);
  // Mini-HTML text on the print canvas in its device pixels, drawn or only measured.
  THTMLOutputs PrintHTML(TPrintRun& Run, const AnsiString& Html, const TRect& Device, bool Measure);
  void PrintCellLines(TPrintRun& Run, int ACol, int ARow, int Y, int CellWidth, int CellHeight, int RowHeight);
  void PrintCellGraphic(TPrintRun& Run, int ACol, int ARow, TCellGraphic* G, TRect P, TRect CellR);
  void PrintHeaderFooter(TPrintRun& Run);
  void PrintFrame(TPrintRun& Run, int First, int Last, int Y);
  void PrintNewPage(TPrintRun& Run);
  void PrintHeaderSizes(TPrintRun& Run);
  bool PrintPageDrawn(const TPrintRun& Run) const;
  int FZoomLevel = 0;
  bool FZooming = false;
  // Sizing and scrolling.
  int FAutoSizeMinColWidth = 0, FAutoSizeMaxColWidth = 0, FAutoSizeMinRowHeight = 0, FAutoSizeMaxRowHeight = 0;
  bool FAutoSizeGrowOnly = false, FAutoNumberReverse = false;
  int FAutoNumberBase = 0, FAutoNumberSkip = 0;
  // StretchColumn's re-entry guard; while armed every width change stretches again.
  bool FStretching = false, FStretchArmed = true;
  bool FColWidthsChangedFlag = false;
  // Scrolling.
  THTMLHintWindow* FHintWindow = nullptr;  // owned by the grid as a component
  bool FScrollHintShow = false;
  TTimer* FDragScrollTimer = nullptr;      // owned by the parent while it exists
  TDragScrollDirection FDragScrollDir;
  TPoint FHintCell{-1, -1};
  HWND FToolTipHandle = nullptr;
  TPoint FBalloonCell{-1, -1};
  AnsiString FToolTipText;
  bool FSizingHintShown = false;
  bool FFlatInit = false;
  // The cells a bdFixed background picture covers, tracked round a scroll.
  TRect FWallpaperCells{-1, -1, -1, -1};
  bool ProportionalOff() const;
  void ScrollMessage(TMessage& Message, bool Vertical);
  void ShowScrollHint(bool Vertical, int N);
  void FreeDragScrollTimer();
  int FGroupedColumn = -1, FOrigGridWidth = -1;
  int FGroupedColWidth = 0;
  AnsiString FGroupedColHeader, FGroupedColFooter;
  // The grouped column's texts in every fixed row, and whether it was hidden.
  std::vector<AnsiString> FGroupedColFixed;
  bool FGroupedColHidden = false;
  int FRememberedTopRow = 0, FRememberedLeftCol = 0;
  // Filter: the fixed-row count from the moment it was switched on.
  int FFilterFixedRows = 0;
  // Sorting: the expected result of the running pass, the row the focus follows, the decoded keys.
  int FSortExpected = 1, FSortTrackedRow = -1;
  std::unique_ptr<TSortKeyCache> FSortKeys;
  friend class TSortKeyCache;
  struct TSortRun;
  friend struct TSortRun;
  void QSortGroupInt(bool Indexed);
  void SortRowsInBracket(bool Indexed, const std::function<void(TSortRun&)>& Body);
  void CopyPivotRow(int From, int To);
  // Search: the parameters and texts of the last search, its result and the preset column and row.
  TFindParameters FFindParams;
  AnsiString FFindText;
  WideString FFindWideText;
  TPoint FFindCell{-1, -1};
  int FPresetSearchCol = -1, FPresetSearchRow = -1;
  TPoint FindInternal(TPoint StartCell, const AnsiString& S, const WideString& WS, bool Wide, TFindParameters FindParams);
  // Column layout: the column order from saved positions (validated), then the hidden columns again.
  void ApplyColumnOrder(const std::vector<int>& Order);
};

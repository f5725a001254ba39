/*
 * Defines the vocabulary shared by a grid and its event handlers: enumerations, small sets and
 * std::function signatures, with no state or running code. A caller passes the cell, row, column
 * or page concerned, and since every event returns void, answers come back through reference
 * arguments such as Allow, Value or Res. Those arguments need a meaningful default before the
 * call, because a handler that leaves one alone hands that default back. Enumerations and sets
 * travel the same way, as TEditorType does in TGetEditorTypeEvent. An event may be empty, and
 * calling an empty std::function throws std::bad_function_call, so test it first.
 */
#pragma once
// The value lists and event types of the grid core: what the cell properties hold, what the grid's
// events pass (Sender first, then the arguments in each event's own order) and the small sets the
// per-cell questions answer with.
#include <functional>

#include "platform/forms/Grids.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"

// A declared name is enough here because TCellComboControlEvent takes the list by pointer; a
// handler that touches its contents needs the full class definition. The pointer itself is passed
// by value, so a handler can change the list it is given, but assigning another list to Values
// alters its own copy and the caller never sees it. Edit and DropCount in the same event are
// references and do carry an assignment back. By contrast, types passed by value, such as TRect
// and TDateTime, must be complete wherever an event is called, so a forward declaration would not
// do for them.
class TStringList;
// Unlike the list in the combo event, the menu reaches TFixedDropDownEvent as a reference to a
// pointer, so a handler can put a different menu in AMenu and the caller sees the new pointer
// after the call. A handler that assigns a menu local to its own scope would leave the caller with
// a dangling pointer, so the menu has to outlive the handler's return. A raw pointer says nothing
// about ownership, so neither side can read from this signature who deletes the menu.
// KeepFixedCellHighlighted is a second answer of the same event and goes back independently of the
// menu.
class TPopupMenu;
// Built by the neighbouring parts of the widget set; events pass them by pointer.
class TAdvHintInfo;
// TGetEditorPropEvent receives this link together with the column and row, so a handler adjusts
// the object it is handed and cannot swap it for another: the pointer is passed by value.
// TAdvHintInfo in TOfficeHintEvent works the same way. Both declarations have to stay at the
// namespace level where the classes are defined, since the same name declared inside another
// namespace would be a different, unrelated type. Code that sees no more than these declarations
// can store and pass the pointers but must not delete through them: deleting an incomplete class
// with a non-trivial destructor is undefined behaviour.
class TEditLink;

// The answer a handler gives in TGetEditorTypeEvent for one cell; AEditor is a reference, so
// leaving it alone keeps the caller's choice. Test these values by name, not by range, because
// related editors are not adjacent: edSpinEdit stands second, while edFloatSpinEdit comes after
// edUpperCase. If the macro numbers values by position, as a plain enum does, inserting one in the
// middle shifts those after it and breaks any stored number, so add new ones at the end. The value
// for nothing has no fixed place either: edNone sits late in this list, hfNone and acNONE come
// first, and ipNone last.
RK4T_ENUM(TEditorType, edNormal, edSpinEdit, edComboEdit, edComboList, edEditBtn, edCheckBox, edDateEdit,
          edDateEditUpDown, edTimeEdit, edButton, edDataCheckBox, edNumeric, edPositiveNumeric, edFloat, edCapital,
          edMixedCase, edPassword, edUnitEditBtn, edLowerCase, edUpperCase, edFloatSpinEdit, edTimeSpinEdit,
          edDateSpinEdit, edNumericEditBtn, edFloatEditBtn, edCustom, edRichEdit, edNone, edUniEdit, edUniComboEdit,
          edUniComboList, edUniEditBtn, edUniMemo, edDateTimeEdit)
RK4T_ENUM(TVAlignment, vtaTop, vtaCenter, vtaBottom)
RK4T_ENUM(TCellGradientDirection, GradientVertical, GradientHorizontal)
RK4T_ENUM(TColumnCalcType, acNONE, acSUM, acAVG, acCOUNT, acMIN, acMAX, acSPREAD, acCUSTOM)

RK4T_ENUM(TCellBorder, cbTop, cbLeft, cbRight, cbBottom)
using TCellBorders = Set<TCellBorder, 4>;
// TGridFormatEvent returns one of these styles by reference with a prefix and a suffix; it passes
// a column and no row, so the answer covers the column. TScrollType below shares the ss prefix, so
// a new name must differ from both lists if the enumerators are unscoped. TFindParam further down
// depends on its order: fnMatchCase takes the first bit, fnMatchFull the second and
// fnIncludeHiddenRows the sixteenth. Moving one would change the meaning of a stored mask. Its Set
// has room for 16, which those flags fill, so a seventeenth needs the size raised with it.
RK4T_ENUM(TSortStyle, ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU,
          ssShortDateUS, ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages,
          ssCheckBox, ssUnicode, ssAlphaNumeric, ssAlphaNumericNoCase)
RK4T_ENUM(TSearchAction, saFindFirst, saFindPrevious, saFindNext)
// The flags of a cell search, one bit each in this order.
RK4T_ENUM(TFindParam, fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart,
          fnFindInCurrentRow, fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward,
          fnIncludeHiddenColumns, fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows)
using TFindParameters = Set<TFindParam, 16>;
// An export can report esExportFail, but the import list has no matching value, so the two cannot
// be mapped one to one. TDragScrollDirections names a single direction and TDragScrollDirection
// the set of them. Watch the argument order of events: for column 2, row 5, TClickCellEvent
// receives (5, 2) and TButtonClickEvent (2, 5). Both are int, so a swapped handler still compiles
// and acts on the wrong cell. The same holds for pens: TGridBorderPropEvent passes left, top,
// right, bottom, while TCellBorder lists top, left, right, bottom. Strings passed by value, such
// as Anchor in TAnchorClickEvent, cannot carry a change back.
RK4T_ENUM(TGridExportState, esExportStart, esExportNewRow, esExportDone, esExportSelRow, esExportFail)
RK4T_ENUM(TGridImportState, isImportStart, isImportNewRow, isImportDone, isImportSelRow)
RK4T_ENUM(TClipOperation, coCut, coCopy)
RK4T_ENUM(TDragScrollDirections, dsdUp, dsdDown, dsdLeft, dsdRight)
using TDragScrollDirection = Set<TDragScrollDirections, 4>;

// Published enumerations of the string grid.
RK4T_ENUM(THoverFixedCells, hfNone, hfAll, hfFixedRows, hfFixedColumns)
RK4T_ENUM(TIntelliPan, ipVertical, ipHorizontal, ipBoth, ipNone)
RK4T_ENUM(TGridLook, glStandard, glSoft, glClassic, glKDR, glXP, glListView, glVista)
RK4T_ENUM(TScrollBarAlways, saNone, saVert, saHorz, saBoth)
RK4T_ENUM(TScrollType, ssNormal, ssFlat, ssEncarta)
RK4T_ENUM(TScrollHintType, shNone, shVertical, shHorizontal, shBoth)
// Colour presets of the whole grid and the desktop colour schemes it can follow.
RK4T_ENUM(TAdvGridStyle, gsOffice2003Blue, gsOffice2003Silver, gsOffice2003Olive, gsOffice2003Classic,
          gsOffice2007Luna, gsOffice2007Obsidian, gsWindowsXP, gsWhidbey, gsCustom, gsOffice2007Silver,
          gsWindowsVista)
RK4T_ENUM(TXPColorScheme, xpNone, xpBlue, xpGreen, xpGray, vistaAero)
// Where a cell's graphic sits; the BeforeText/AfterText and UnderText/AboveText places take a strip
// of the cell that the text does not use.
RK4T_ENUM(TCellHAlign, haLeft, haRight, haCenter, haBeforeText, haAfterText, haFull)
RK4T_ENUM(TCellVAlign, vaTop, vaBottom, vaCenter, vaUnderText, vaAboveText, vaFull)

// ---- events of the base grid ---------------------------------------------------------------------
using TGetDisplTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TGetDisplWideTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, WideString& Value)>;

// ---- events of the string grid -------------------------------------------------------------------
using TAutoAdvanceEvent =
    std::function<void(TObject* Sender, int OldRow, int OldCol, int& NewRow, int& NewCol, bool& Allow)>;
using TCustomCellDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow,
                                                TGridDrawState AState, TRect ARect, bool Printing)>;
using TCustomCellSizeEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, int ACol, int ARow, TPoint& ASize, bool Printing)>;
using TCustomFilterEvent = std::function<void(TObject* Sender, int ARow, bool& AcceptRow)>;
using TGridColorEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TGridDrawState AState, TBrush* ABrush, TFont* AFont)>;
using TGridBorderEvent = std::function<void(TObject* Sender, int ARow, int ACol, TPen* APen, TCellBorders& Borders)>;
using TGridBorderPropEvent = std::function<void(TObject* Sender, int ARow, int ACol, TPen* LeftPen, TPen* TopPen,
                                                TPen* RightPen, TPen* BottomPen)>;
using TGridAlignEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign)>;
using TWordWrapEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& WordWrap)>;
using TGridFormatEvent =
    std::function<void(TObject* Sender, int ACol, TSortStyle& AStyle, AnsiString& aPrefix, AnsiString& aSuffix)>;
using TGetCheckEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TGridHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, AnsiString& hintstr)>;
using TGridWideHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, WideString& hintstr)>;
using TGroupCalcEvent = std::function<void(TObject* Sender, int ACol, int FromRow, int ToRow, double& Res)>;
using TOfficeHintEvent = std::function<void(TObject* Sender, int ACol, int ARow, TAdvHintInfo* OfficeHint)>;
using TRowChangedEvent = std::function<void(TObject* Sender, int OldRow, int NewRow)>;
using TRowChangingEvent = std::function<void(TObject* Sender, int OldRow, int NewRow, bool& Allow)>;
using TColChangingEvent = std::function<void(TObject* Sender, int OldCol, int NewCol, bool& Allow)>;
using TCellChangingEvent =
    std::function<void(TObject* Sender, int OldRow, int OldCol, int NewRow, int NewCol, bool& Allow)>;
using TGridBalloonEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& ATitle, AnsiString& AText, int& AIcon)>;
using TCustomStrToDateEvent = std::function<void(TObject* Sender, AnsiString Value, TDateTime& ADate)>;
using TGridPrintPageEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, int PageNr, int PageXSize, int PageYSize)>;
using TGridPrintPageDoneEvent = std::function<void(TObject* Sender, TCanvas* Canvas, int LastRow, int LastRowOffset,
                                                   int LastPage, int PageXSize, int PageYSize)>;
using TGridPrintStartEvent = std::function<void(TObject* Sender, int NrOfPages, int& FromPage, int& ToPage)>;
using TGridPrintCancelEvent = std::function<void(TObject* Sender, int PageNr, bool& Cancel)>;
using TDoFitToPageEvent = std::function<void(TObject* Sender, double& ScaleFactor, bool& Allow)>;
using TGridPrintNewPageEvent = std::function<void(TObject* Sender, int ARow, bool& NewPage)>;
using TGridPrintColumnWidthEvent = std::function<void(TObject* Sender, int ACol, int& Width)>;
using TGridPrintRowHeightEvent = std::function<void(TObject* Sender, int ARow, int& Height)>;
using TCanAddRowEvent = std::function<void(TObject* Sender, bool& CanAdd)>;
using TAutoAddRowEvent = std::function<void(TObject* Sender, int ARow)>;
using TCanInsertRowEvent = std::function<void(TObject* Sender, int ARow, bool& CanInsert)>;
using TAutoInsertRowEvent = std::function<void(TObject* Sender, int ARow)>;
using TAutoInsertColEvent = std::function<void(TObject* Sender, int ACol)>;
using TCanDeleteRowEvent = std::function<void(TObject* Sender, int ARow, bool& CanDelete)>;
using TAutoDeleteRowEvent = std::function<void(TObject* Sender, int ARow)>;
using TClickSortEvent = std::function<void(TObject* Sender, int ACol)>;
using TCanSortEvent = std::function<void(TObject* Sender, int ACol, bool& DoSort)>;
using TNodeClickEvent = std::function<void(TObject* Sender, int ARow, int ARowreal)>;
using TNodeAllowEvent = std::function<void(TObject* Sender, int ARow, int ARowReal, bool& Allow)>;
using TCustomCompareEvent = std::function<void(TObject* Sender, AnsiString str1, AnsiString str2, int& Res)>;
using TRawCompareEvent = std::function<void(TObject* Sender, int ACol, int Row1, int Row2, int& Res)>;
using TSearchEditChangeEvent = std::function<void(TObject* Sender, AnsiString Value, bool& DefaultSearch)>;
using TSearchFooterActionEvent =
    std::function<void(TObject* Sender, AnsiString Value, int ACol, int ARow, TSearchAction SearchAction)>;
using TFixedDropDownEvent = std::function<void(TObject* Sender, int ACol, int ARow, TPopupMenu*& AMenu,
                                               bool& KeepFixedCellHighlighted)>;
using TClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TDblClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TCanClickCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TCanEditCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& CanEdit)>;
using TIsFixedCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& IsFixed)>;
using TIsPasswordCellEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& IsPassword)>;
using TAnchorClickEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, AnsiString Anchor, bool& AutoHandle)>;
using TAnchorEvent = std::function<void(TObject* Sender, int ARow, int ACol, AnsiString Anchor)>;
using TAnchorHintEvent = std::function<void(TObject* Sender, int ARow, int ACol, AnsiString& Anchor)>;
using TCellControlEvent = std::function<void(TObject* Sender, int ARow, int ACol, AnsiString CtrlID,
                                             AnsiString CtrlType, AnsiString CtrlVal)>;
using TCellComboControlEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, AnsiString CtrlID, AnsiString CtrlType,
                       AnsiString CtrlVal, TStringList* Values, bool& Edit, int& DropCount)>;
using TClipboardEvent = std::function<void(TObject* Sender, bool& Allow)>;
using TBeforeCellPasteEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value, bool& Allow)>;
using TBeforeCellPasteWideEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, WideString& Value, bool& Allow)>;
using TCellValidateEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value, bool& Valid)>;
using TCellValidateWideEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, WideString& Value, bool& Valid)>;
using TCellsChangedEvent = std::function<void(TObject* Sender, TRect R)>;
using TGridProgressEvent = std::function<void(TObject* Sender, short progress)>;
using THasComboEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasComboBox)>;
using THasSpinEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& HasSpinEdit)>;
using TGetEditorTypeEvent = std::function<void(TObject* Sender, int ACol, int ARow, TEditorType& AEditor)>;
using TGetEditorPropEvent = std::function<void(TObject* Sender, int ACol, int ARow, TEditLink* AEditLink)>;
using TFloatFormatEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, bool& IsFloat, AnsiString& FloatFormat)>;
using TEllipsClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& S)>;
using TButtonClickEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TCheckBoxClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool State)>;
using TRadioClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AIdx)>;
using TComboChangeEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, int AItemIndex, AnsiString ASelection)>;
using TComboObjectChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AItemIndex,
                                                   AnsiString ASelection, TObject* AObject)>;
using TSpinClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, int AValue, bool UpDown)>;
using TFloatSpinClickEvent = std::function<void(TObject* Sender, int ACol, int ARow, double AValue, bool UpDown)>;
using TDateTimeSpinClickEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TDateTime AValue, bool UpDown)>;
using TDragScrollEvent = std::function<void(TObject* Sender, int TopRow, int LeftCol,
                                            TDragScrollDirection& DragScrollDir, bool& CanScroll)>;
using TEditCellDoneEvent = std::function<void(TObject* Sender, int ACol, int ARow)>;
using TEditChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString Value)>;
using TDateTimeChangeEvent = std::function<void(TObject* Sender, int ACol, int ARow, TDateTime ADateTime)>;
using TFooterPaintEvent = std::function<void(TObject* Sender, int AColumn, TCanvas* Canvas, TRect ARect)>;
using TCalcFooterEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TRowDisjunctSelectEvent = std::function<void(TObject* Sender, int ARow, bool AState, bool& Allow)>;
using TSelectionChanged = std::function<void(TObject* Sender, int ALeft, int ATop, int ARight, int ABottom)>;
using TOleDragDropEvent = std::function<void(TObject* Sender, int ARow, int ACol, AnsiString data, bool& Allow)>;
using TOleDroppedEvent = std::function<void(TObject* Sender, TGridRect ARect)>;
using TOleDragOverEvent = std::function<void(TObject* Sender, int ARow, int ACol, bool& Allow)>;
using TOleDragStartEvent = std::function<void(TObject* Sender, int ARow, int ACol)>;
using TOleDragStopEvent = std::function<void(TObject* Sender, int OLEEffect)>;
using TOleDropColEvent = std::function<void(TObject* Sender, int ARow, int ACol, int DropCol)>;
using TOleDropFileEvent =
    std::function<void(TObject* Sender, int ARow, int ACol, AnsiString FileName, bool& Allow)>;
using TScrollHintEvent = std::function<void(TObject* Sender, int ARow, AnsiString& hintstr)>;
using TColumnSizeEvent = std::function<void(TObject* Sender, int ACol, bool& Allow)>;
using TColumnSizingEvent = std::function<void(TObject* Sender, int ACol, int ColumnSize)>;
using TRowSizeEvent = std::function<void(TObject* Sender, int ARow, bool& Allow)>;
using TRowSizingEvent = std::function<void(TObject* Sender, int ARow, int RowSize)>;
using TEndColumnSizeEvent = std::function<void(TObject* Sender, int ACol)>;
using TUpdateColumnSizeEvent = std::function<void(TObject* Sender, int ACol, int& AWidth)>;
using TEndRowSizeEvent = std::function<void(TObject* Sender, int ARow)>;
using TSelectionResizeEvent =
    std::function<void(TObject* Sender, TGridRect OrigSelection, TGridRect NewSelection)>;
using TSetEditWideTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, const WideString& Value)>;
using TGetEditWideTextEvent = std::function<void(TObject* Sender, int ACol, int ARow, WideString& Value)>;
using TCellSaveLoadEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;

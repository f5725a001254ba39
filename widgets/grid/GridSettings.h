/*
 * Keeps the grid's behaviour options as groups of fields, each with a getter, a setter and a
 * published property. Plain options come from the RK4T_GRID_VALUE macro; those whose setter does
 * more are written out by hand, together with some plain ones. A group reaches its grid in one of
 * two ways: through a raw pointer it does not own, or through an event the grid connects;
 * TMouseActions uses both. Groups with neither are just read by whoever needs them.
 * TDragScrollOptions holds two further groups, and TGridChangeNotifier stands apart as a component
 * that receives changes rather than keeping options.
 */
#pragma once
// The grid's behaviour settings: small property groups the grid creates with itself, publishes and
// reads wherever it decides how to edit, navigate, handle the mouse, show nodes, group, export,
// drag and drop, show balloons and mark changes.
//
// Rules a user can check:
// - Values after construction are the ones each group lists; setters only store unless a rule
//   below says otherwise.
// - Navigation.AdvanceDirection and MouseActions.WheelAction notify the grid only on a real change;
//   MouseActions.HotmailRowSelect repaints the grid; at design time one of the three disjunct
//   selections switches the other two off (at run time they are independent).
// - CellNode's NodeType, NodeIndent, ShowTree, ShowTreeFull and TreeColor repaint the grid only when
//   they change; its glyphs are copied in.
// - Balloon.Enable and ShowModified.Color tell their owner through their change events; the grid
//   repaints its first column for a new ShowModified.Color.
// - Assign copies from the same class only (anything else is ignored, no notification, no
//   repaint), leaving out the fields each group names.
// - A TGridChangeNotifier registered with a grid hears every changed range of its cells, once per
//   change however often it was registered.
#include "platform/classes/Component.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/StringList.h"
#include "widgets/grid/AdvObj.h"
#include "widgets/grid/GridProperties.h"
#include "widgets/grid/GridTypes.h"

// A forward declaration is enough because the inline code here just stores the pointer. The calls
// on the grid are in GridSettings.cpp, which includes AdvGrid.h.
class TAdvStringGrid;

// The values are used below without a qualifier, so they share one scope with other constants and
// rely on their prefixes to stay apart. Note that clRegistry and clIniFile are storage places,
// though they carry the prefix of colours such as clSilver.
RK4T_ENUM(TAdvanceDirection, adLeftRight, adTopBottom)
RK4T_ENUM(TInsertPosition, pInsertBefore, pInsertAfter)
RK4T_ENUM(THomeEndAction, heFirstLastColumn, heFirstLastRow)
RK4T_ENUM(TGridFixedCellEdit, fceNone, fceDblClick, fceLeftClick, fceRightClick)
RK4T_ENUM(TWheelAction, waMoveSelection, waScroll)
RK4T_ENUM(TNodeType, cnFlat, cn3D, cnGlyph, cnLeaf, cnXP)
RK4T_ENUM(TColumnSizeLocation, clRegistry, clIniFile)

class TNavigation : public TPersistent {
  // AdvanceDirection is the one option here that is announced; the others take effect when they
  // are next read.
  RK4T_CLASS(TNavigation, TPersistent)
 public:
  // The field initialisers supply the start values. OnChange is empty until it is connected, so
  // changes made before that are silent.
  TNavigation() = default;
  // Copies the object as a whole and then restores its own OnChange, so an option added to this
  // class is copied without further work.
  void Assign(const TPersistent* Source) override;
  TAdvanceDirection GetAdvanceDirection() const { return FAdvanceDirection; }
  void SetAdvanceDirection(TAdvanceDirection Value);
  TInsertPosition GetInsertPosition() const { return FInsertPosition; }
  void SetInsertPosition(TInsertPosition Value) { FInsertPosition = Value; }
  THomeEndAction GetHomeEndKey() const { return FHomeEndKey; }
  void SetHomeEndKey(THomeEndAction Value) { FHomeEndKey = Value; }
  TAdvanceDirection GetTabAdvanceDirection() const { return FTabAdvanceDirection; }
  // Independent of AdvanceDirection: setting one leaves the other alone, and this one raises no
  // event.
  void SetTabAdvanceDirection(TAdvanceDirection Value) { FTabAdvanceDirection = Value; }
  // Raised with the object by a change of AdvanceDirection; the grid connects it.
  TNotifyEvent OnChange;

  // Each line expands to a getter, a setter, a property and a private field. AllowInsertRow, for
  // example, gives GetAllowInsertRow, SetAllowInsertRow and FAllowInsertRow, with false as both
  // start value and declared default. The expansion ends in a private section, so a public label
  // is needed before the next handwritten public member.
  RK4T_GRID_VALUE(bool, AllowInsertRow, false)
  RK4T_GRID_VALUE(bool, AllowDeleteRow, false)
  RK4T_GRID_VALUE(bool, AlwaysEdit, false)
  RK4T_GRID_VALUE(bool, AdvanceOnEnter, false)
  RK4T_GRID_VALUE(bool, AdvanceInsert, false)
  RK4T_GRID_VALUE(bool, AutoGotoWhenSorted, false)
  RK4T_GRID_VALUE(bool, AutoGotoIncremental, false)
  RK4T_GRID_VALUE(bool, AutoComboDropSize, false)
  RK4T_GRID_VALUE(bool, AllowClipboardShortCuts, false)
  RK4T_GRID_VALUE(bool, AllowCtrlEnter, true)
  RK4T_GRID_VALUE(bool, AllowSmartClipboard, false)
  RK4T_GRID_VALUE(bool, AllowRTFClipboard, false)
  RK4T_GRID_VALUE(bool, AllowFmtClipboard, false)
  RK4T_GRID_VALUE(bool, AllowClipboardAlways, false)
  RK4T_GRID_VALUE(bool, AllowClipboardRowGrow, true)
  RK4T_GRID_VALUE(bool, AllowClipboardColGrow, true)
  RK4T_GRID_VALUE(bool, AdvanceAuto, false)
  RK4T_GRID_VALUE(bool, AppendOnArrowDown, false)
  RK4T_GRID_VALUE(bool, EditSelectAll, true)
  RK4T_GRID_VALUE(bool, CursorWalkEditor, false)
  RK4T_GRID_VALUE(bool, CursorWalkAlwaysEdit, true)
  RK4T_GRID_VALUE(bool, MoveRowOnSort, false)
  RK4T_GRID_VALUE(bool, ImproveMaskSel, false)
  RK4T_GRID_VALUE(bool, LeftRightRowSelect, true)
  RK4T_GRID_VALUE(bool, CopyHTMLTagsToClipboard, true)
  RK4T_GRID_VALUE(bool, KeepHorizScroll, false)
  RK4T_GRID_VALUE(bool, LineFeedOnEnter, false)
  RK4T_GRID_VALUE(bool, SkipFixedCells, true)
  RK4T_GRID_VALUE(bool, TabToNextAtEnd, false)

 public:
  // For handwritten properties the default stands here and again at the field below. The two must
  // agree: if a value equal to its declared default is left out on saving, loading gives the
  // field's start value instead.
  RK4T_PROPERTY(AdvanceDirection).Default(adLeftRight);
  RK4T_PROPERTY(InsertPosition).Default(pInsertBefore);
  RK4T_PROPERTY(HomeEndKey).Default(heFirstLastColumn);
  RK4T_PROPERTY(TabAdvanceDirection).Default(adLeftRight);

 private:
  TAdvanceDirection FAdvanceDirection = adLeftRight;
  TInsertPosition FInsertPosition = pInsertBefore;
  THomeEndAction FHomeEndKey = heFirstLastColumn;
  TAdvanceDirection FTabAdvanceDirection = adLeftRight;
};

class TMouseActions : public TPersistent {
  // The three disjunct flags influence each other at design time, so they have handwritten
  // setters, as do WheelAction and HotmailRowSelect, which reach the grid in different ways.
  RK4T_CLASS(TMouseActions, TPersistent)
 public:
  // The owner must be the grid.
  explicit TMouseActions(TComponent* AOwner);
  // Leaves SizeFixedRow and HotmailRowSelect as they are in the target, besides its grid pointer
  // and OnChange. An option added to the class is copied unless it is saved and restored there
  // too.
  void Assign(const TPersistent* Source) override;
  TGridFixedCellEdit GetFixedRowsEdit() const { return FFixedRowsEdit; }
  void SetFixedRowsEdit(TGridFixedCellEdit Value) { FFixedRowsEdit = Value; }
  TGridFixedCellEdit GetFixedColsEdit() const { return FFixedColsEdit; }
  void SetFixedColsEdit(TGridFixedCellEdit Value) { FFixedColsEdit = Value; }
  int GetWheelIncrement() const { return FWheelIncrement; }
  void SetWheelIncrement(int Value) { FWheelIncrement = Value; }
  TWheelAction GetWheelAction() const { return FWheelAction; }
  // Raises OnChange after storing, and does nothing when the value is the current one.
  void SetWheelAction(TWheelAction Value);
  bool GetHotmailRowSelect() const { return FHotmailRowSelect; }
  void SetHotmailRowSelect(bool Value);
  bool GetDisjunctRowSelect() const { return FDisjunctRowSelect; }
  // At design time the last flag switched on wins, so the order of the calls decides the result:
  // row and then column leaves just column on.
  void SetDisjunctRowSelect(bool Value);
  bool GetDisjunctColSelect() const { return FDisjunctColSelect; }
  void SetDisjunctColSelect(bool Value);
  bool GetDisjunctCellSelect() const { return FDisjunctCellSelect; }
  void SetDisjunctCellSelect(bool Value);
  // Raised with this object as sender by WheelAction; the other options do not use it.
  TNotifyEvent OnChange;

  // These setters store and nothing else, so a change that should be visible at once needs a
  // repaint from the caller.
  RK4T_GRID_VALUE(bool, AllColumnSize, false)
  RK4T_GRID_VALUE(bool, AllRowSize, false)
  RK4T_GRID_VALUE(bool, AllSelect, false)
  RK4T_GRID_VALUE(bool, AutoSizeColOnDblClick, true)
  RK4T_GRID_VALUE(bool, CaretPositioning, false)
  RK4T_GRID_VALUE(bool, CheckAllCheck, false)
  RK4T_GRID_VALUE(bool, ColSelect, false)
  RK4T_GRID_VALUE(bool, DirectComboClose, false)
  RK4T_GRID_VALUE(bool, DirectComboDrop, false)
  RK4T_GRID_VALUE(bool, DirectDateClose, false)
  RK4T_GRID_VALUE(bool, DirectDateDrop, false)
  RK4T_GRID_VALUE(bool, DirectEdit, false)
  RK4T_GRID_VALUE(bool, MoveRowOnNodeClick, false)
  RK4T_GRID_VALUE(bool, NoAutoRangeScroll, false)
  RK4T_GRID_VALUE(bool, NodeAllExpandContract, false)
  RK4T_GRID_VALUE(bool, NoScrollOnPartialRow, false)
  RK4T_GRID_VALUE(bool, PreciseCheckBoxCheck, false)
  RK4T_GRID_VALUE(bool, RangeSelectAndEdit, false)
  RK4T_GRID_VALUE(bool, RowSelect, false)
  RK4T_GRID_VALUE(bool, RowSelectPersistent, false)
  RK4T_GRID_VALUE(bool, SelectOnRightClick, false)
  RK4T_GRID_VALUE(bool, SizeFixedCol, false)
  RK4T_GRID_VALUE(bool, SizeFixedRow, false)

 public:
  RK4T_PROPERTY(DisjunctRowSelect).Default(false);
  RK4T_PROPERTY(DisjunctColSelect).Default(false);
  RK4T_PROPERTY(DisjunctCellSelect).Default(false);
  RK4T_PROPERTY(FixedRowsEdit).Default(fceNone);
  RK4T_PROPERTY(FixedColsEdit).Default(fceNone);
  RK4T_PROPERTY(HotmailRowSelect).Default(false);
  RK4T_PROPERTY(WheelIncrement).Default(0);
  RK4T_PROPERTY(WheelAction).Default(waMoveSelection);

 private:
  // Looks at the grid's state on each call instead of keeping it, so the answer follows the grid
  // when that state changes.
  bool Designing() const;
  // Not owned. It is null when the owner passed in is not a TAdvStringGrid, because the
  // dynamic_cast then fails; the setters check for that.
  TAdvStringGrid* FGrid;
  bool FHotmailRowSelect = false;
  // More than one may be true at run time, so code that reads them must not take them for a choice
  // of one in three.
  bool FDisjunctRowSelect = false, FDisjunctColSelect = false, FDisjunctCellSelect = false;
  TGridFixedCellEdit FFixedRowsEdit = fceNone, FFixedColsEdit = fceNone;
  int FWheelIncrement = 0;
  TWheelAction FWheelAction = waMoveSelection;
};

class TCellNode : public TPersistent {
  // Options that change the drawn tree compare before storing, which spares the grid a repaint
  // when a value is set again.
  RK4T_CLASS(TCellNode, TPersistent)
 public:
  explicit TCellNode(TAdvStringGrid* AGrid);
  ~TCellNode() override;
  // Takes over the glyph contents as well as the plain values but keeps its own grid pointer. No
  // repaint follows, so the caller asks for one if the nodes are on screen.
  void Assign(const TPersistent* Source) override;
  TColor GetColor() const { return FColor; }
  // Just stores, like the setters of ExpandOne and NodeColor; a new colour shows when the grid
  // next paints for some other reason.
  void SetColor(TColor Value) { FColor = Value; }
  bool GetExpandOne() const { return FExpandOne; }
  void SetExpandOne(bool Value) { FExpandOne = Value; }
  TNodeType GetNodeType() const { return FNodeType; }
  void SetNodeType(TNodeType Value);
  TColor GetNodeColor() const { return FNodeColor; }
  void SetNodeColor(TColor Value) { FNodeColor = Value; }
  int GetNodeIndent() const { return FNodeIndent; }
  void SetNodeIndent(int Value);
  // Hands out the object's own bitmap, which the caller may read or draw into but must not delete.
  // A direct change to it does not repaint the grid.
  TBitmap* GetExpandGlyph() const { return FExpandGlyph.get(); }
  // Copies the picture, so the caller still owns Value afterwards. This setter does not ask for a
  // repaint either.
  void SetExpandGlyph(TBitmap* Value) { FExpandGlyph->Assign(Value); }
  TBitmap* GetContractGlyph() const { return FContractGlyph.get(); }
  void SetContractGlyph(TBitmap* Value) { FContractGlyph->Assign(Value); }
  bool GetShowTree() const { return FShowTree; }
  void SetShowTree(bool Value);
  bool GetShowTreeFull() const { return FShowTreeFull; }
  void SetShowTreeFull(bool Value);
  TColor GetTreeColor() const { return FTreeColor; }
  void SetTreeColor(TColor Value);

  RK4T_PROPERTY(Color).Default(TColor(clSilver));
  // The two glyphs are objects and declare no default, unlike the plain values around them.
  RK4T_PROPERTY(ContractGlyph);
  RK4T_PROPERTY(ExpandGlyph);
  RK4T_PROPERTY(ExpandOne).Default(false);
  RK4T_PROPERTY(NodeColor).Default(TColor(clBlack));
  // The same 12 stands at FNodeIndent below; change both together.
  RK4T_PROPERTY(NodeIndent).Default(12);
  RK4T_PROPERTY(NodeType).Default(cnXP);
  RK4T_PROPERTY(ShowTree).Default(true);
  RK4T_PROPERTY(ShowTreeFull).Default(true);
  RK4T_PROPERTY(TreeColor).Default(TColor(clGray));

 private:
  void Repaint();
  // Not owned, and may be null: Repaint tests it, so the object also works as a plain store of
  // values.
  TAdvStringGrid* FGrid;
  TColor FColor = clSilver;
  bool FExpandOne = false;
  TNodeType FNodeType = cnXP;
  TColor FNodeColor = clBlack;
  int FNodeIndent = 12;
  // Created in the constructor and not replaced later. The setters and Assign count on both being
  // there, and being unique_ptr they prevent a plain copy of the object.
  std::unique_ptr<TBitmap> FExpandGlyph, FContractGlyph;
  bool FShowTree = true, FShowTreeFull = true;
  TColor FTreeColor = clGray;
};

class TSizeWhileTyping : public TPersistent {
  // Two independent flags, both off at the start. Neither setter notifies anyone, so the current
  // value has to be read at the time of typing.
  RK4T_CLASS(TSizeWhileTyping, TPersistent)
  RK4T_GRID_VALUE(bool, Height, false)
  RK4T_GRID_VALUE(bool, Width, false)
};

class TColumnSize : public TPersistent {
  // Keeps where and how column widths are stored and which column stretches; the saving, loading
  // and stretching are not done here.
  RK4T_CLASS(TColumnSize, TPersistent)
 public:
  explicit TColumnSize(TComponent* AOwner) : FOwner(AOwner) {}
  AnsiString GetKey() const { return FKey; }
  // Key and Section are kept exactly as given, without a check against Location, so they may be
  // set in either order.
  void SetKey(const AnsiString& Value) { FKey = Value; }
  AnsiString GetSection() const { return FSection; }
  void SetSection(const AnsiString& Value) { FSection = Value; }
  bool GetStretch() const { return FStretch; }
  void SetStretch(bool Value);
  int GetStretchColumn() const { return FStretchColumn; }
  // Stores the number without a range check. The start value -1 is no column index, so a reader
  // has to test for it before using it as one.
  void SetStretchColumn(int Value) { FStretchColumn = Value; }
  TColumnSizeLocation GetLocation() const { return FLocation; }
  void SetLocation(TColumnSizeLocation Value) { FLocation = Value; }

  RK4T_GRID_VALUE(bool, Save, false)
  RK4T_GRID_VALUE(bool, SynchWithGrid, false)

 public:
  // As texts, Key and Section declare no default, in line with the rule for texts in
  // GridProperties.h.
  RK4T_PROPERTY(Key);
  RK4T_PROPERTY(Section);
  RK4T_PROPERTY(Stretch).Default(false);
  RK4T_PROPERTY(StretchColumn).Default(-1);
  RK4T_PROPERTY(Location).Default(clRegistry);

 private:
  TComponent* FOwner;
  AnsiString FKey, FSection;
  bool FStretch = false;
  int FStretchColumn = -1;
  TColumnSizeLocation FLocation = clRegistry;
};

class THTMLSettings : public TPersistent {
  // Export options that are just stored; the code that writes the HTML reads them when it runs, so
  // changes made before an export count for it.
  RK4T_CLASS(THTMLSettings, TPersistent)
 public:
  // Creates the width list, so ColWidths returns a list from the start and callers need no null
  // check.
  THTMLSettings();
  ~THTMLSettings() override;
  // Names its fields one by one, so a new option has to be added there by hand or it will be
  // missing from copies.
  void Assign(const TPersistent* Source) override;
  int GetBorderSize() const { return FBorderSize; }
  void SetBorderSize(int Value) { FBorderSize = Value; }
  int GetCellSpacing() const { return FCellSpacing; }
  void SetCellSpacing(int Value) { FCellSpacing = Value; }
  int GetCellPadding() const { return FCellPadding; }
  void SetCellPadding(int Value) { FCellPadding = Value; }
  AnsiString GetFooterFile() const { return FFooterFile; }
  // Keeps the file name only; the file is not opened or looked for here, so a wrong name does not
  // show up at this point.
  void SetFooterFile(const AnsiString& Value) { FFooterFile = Value; }
  AnsiString GetHeaderFile() const { return FHeaderFile; }
  void SetHeaderFile(const AnsiString& Value) { FHeaderFile = Value; }
  AnsiString GetTableStyle() const { return FTableStyle; }
  void SetTableStyle(const AnsiString& Value) { FTableStyle = Value; }
  AnsiString GetPrefixTag() const { return FPrefixTag; }
  void SetPrefixTag(const AnsiString& Value) { FPrefixTag = Value; }
  AnsiString GetSuffixTag() const { return FSuffixTag; }
  void SetSuffixTag(const AnsiString& Value) { FSuffixTag = Value; }
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  // Column widths of the HTML table, in percent; not published, not copied.
  TIntList* ColWidths() const { return FColWidths.get(); }

  RK4T_GRID_VALUE(bool, SaveColor, true)
  RK4T_GRID_VALUE(bool, SaveFonts, true)
  RK4T_GRID_VALUE(bool, XHTML, false)
  RK4T_GRID_VALUE(bool, ConvertSpecialChars, false)
  RK4T_GRID_VALUE(bool, AutoPreview, false)
  RK4T_GRID_VALUE(bool, NonBreakingText, false)

 public:
  // BorderSize and Width start at 1 and 100 rather than zero; the same numbers stand at the fields
  // below and must be changed together.
  RK4T_PROPERTY(BorderSize).Default(1);
  RK4T_PROPERTY(CellSpacing).Default(0);
  RK4T_PROPERTY(CellPadding).Default(0);
  RK4T_PROPERTY(FooterFile);
  RK4T_PROPERTY(HeaderFile);
  RK4T_PROPERTY(TableStyle);
  RK4T_PROPERTY(PrefixTag);
  RK4T_PROPERTY(SuffixTag);
  RK4T_PROPERTY(Width).Default(100);

 private:
  int FBorderSize = 1, FCellSpacing = 0, FCellPadding = 0, FWidth = 100;
  AnsiString FFooterFile, FHeaderFile, FTableStyle, FPrefixTag, FSuffixTag;
  // Owned here. ColWidths returns this very list even from a const object, so callers edit the
  // widths in place and must not delete it.
  std::unique_ptr<TIntList> FColWidths;
};

class TGrouping : public TPersistent {
  // Apart from the copy, this group is pure storage: a new colour or line width reaches the screen
  // when the grid next reads it.
  RK4T_CLASS(TGrouping, TPersistent)
 public:
  TGrouping() = default;
  // Copies an explicit list of fields. AutoSelectGroup, Summary, HeaderLineColor, HeaderLineWidth,
  // SummaryLineColor and SummaryLineWidth are not on it and keep the target's values.
  void Assign(const TPersistent* Source) override;
  AnsiString GetGroupCountFormat() const { return FGroupCountFormat; }
  void SetGroupCountFormat(const AnsiString& Value) { FGroupCountFormat = Value; }
  // The background and text colours start as clNone, while the two line colours start as clBlue
  // with width 2. Code that draws must be ready for clNone before using a colour.
  RK4T_GRID_VALUE(bool, AutoSelectGroup, false)
  RK4T_GRID_VALUE(TColor, HeaderColor, clNone)
  RK4T_GRID_VALUE(TColor, HeaderColorTo, clNone)
  RK4T_GRID_VALUE(TColor, HeaderTextColor, clNone)
  RK4T_GRID_VALUE(bool, HeaderUnderline, false)
  RK4T_GRID_VALUE(TColor, HeaderLineColor, clBlue)
  RK4T_GRID_VALUE(int, HeaderLineWidth, 2)
  RK4T_GRID_VALUE(bool, MergeHeader, false)
  RK4T_GRID_VALUE(bool, MergeSummary, false)
  RK4T_GRID_VALUE(bool, ShowGroupCount, false)
  RK4T_GRID_VALUE(bool, Summary, false)
  RK4T_GRID_VALUE(TColor, SummaryColor, clNone)
  RK4T_GRID_VALUE(TColor, SummaryColorTo, clNone)
  RK4T_GRID_VALUE(TColor, SummaryTextColor, clNone)
  RK4T_GRID_VALUE(bool, SummaryLine, false)
  RK4T_GRID_VALUE(TColor, SummaryLineColor, clBlue)
  RK4T_GRID_VALUE(int, SummaryLineWidth, 2)

 public:
  RK4T_PROPERTY(GroupCountFormat);

 private:
  AnsiString FGroupCountFormat;
};

class TDragDropSettings : public TPersistent {
  // Two options act beyond the object: OleDropTarget calls the grid and OleDropRTF calls into
  // asgdd. The rest are read when a drag or drop takes place.
  RK4T_CLASS(TDragDropSettings, TPersistent)
 public:
  // Keeps the pointer without owning it. With null, OleDropTarget can still be set but no grid is
  // told.
  explicit TDragDropSettings(TAdvStringGrid* AGrid) : FGrid(AGrid) {}
  // Copies the whole object and restores its own grid pointer. Unlike the copies of the other
  // groups it is not silent, since a copied OleDropTarget has to reach the grid.
  void Assign(const TPersistent* Source) override;
  bool GetOleDropRTF() const { return FOleDropRTF; }
  void SetOleDropRTF(bool Value);
  bool GetOleDropTarget() const { return FOleDropTarget; }
  // Tells the grid on each call, even if the value is the current one, so the grid's handling must
  // stand being repeated.
  void SetOleDropTarget(bool Value);

  // ShowCells and the acceptance of files and text start on; the other options have to be switched
  // on.
  RK4T_GRID_VALUE(bool, ShowCells, true)
  RK4T_GRID_VALUE(bool, OleAcceptFiles, true)
  RK4T_GRID_VALUE(bool, OleAcceptText, true)
  RK4T_GRID_VALUE(bool, OleCopyAlways, false)
  RK4T_GRID_VALUE(bool, OleDropSource, false)
  RK4T_GRID_VALUE(bool, OleEntireRows, false)
  RK4T_GRID_VALUE(bool, OleInsertRows, false)
  RK4T_GRID_VALUE(bool, OleRemoveRows, false)
  RK4T_GRID_VALUE(bool, OleColumnDragDrop, false)

 public:
  RK4T_PROPERTY(OleDropTarget).Default(false);
  RK4T_PROPERTY(OleDropRTF).Default(false);

 private:
  TAdvStringGrid* FGrid;
  bool FOleDropRTF = false, FOleDropTarget = false;
};

class TBalloonSettings : public TPersistent {
  // Enable is the one option that is announced. Delays and colours are stored silently, so set
  // them before Enable if its listener is to find them.
  RK4T_CLASS(TBalloonSettings, TPersistent)
 public:
  TBalloonSettings() = default;
  // Covers every value but Transparency. Enable is copied without its event, so a listener does
  // not learn of it from here.
  void Assign(const TPersistent* Source) override;
  bool GetEnable() const { return FEnable; }
  void SetEnable(bool Value);
  TNotifyEvent OnEnableChange;

  // The three delays start at -1 and the colours at clNone, so a reader must test for these before
  // using them as a time or a colour. Transparency is a Byte with room for 0 to 255: 256 passed as
  // an int would arrive as 0.
  RK4T_GRID_VALUE(int, AutoHideDelay, -1)
  RK4T_GRID_VALUE(int, InitialDelay, -1)
  RK4T_GRID_VALUE(int, ReshowDelay, -1)
  RK4T_GRID_VALUE(TColor, BackgroundColor, clNone)
  RK4T_GRID_VALUE(TColor, TextColor, clNone)
  RK4T_GRID_VALUE(Byte, Transparency, 0)

 public:
  RK4T_PROPERTY(Enable).Default(false);

 private:
  bool FEnable = false;
};

class TShowModified : public TPersistent {
  // Color is announced and Enabled is not, so switching the marking on or off shows no sooner than
  // the next repaint.
  RK4T_CLASS(TShowModified, TPersistent)
 public:
  TShowModified() = default;
  void Assign(const TPersistent* Source) override;
  TColor GetColor() const { return FColor; }
  // Raises OnChange on each call, without comparing first, so setting the same colour twice
  // notifies twice.
  void SetColor(TColor Value);
  TNotifyEvent OnChange;

  // Copied by Assign along with Color, again without an event.
  RK4T_GRID_VALUE(bool, Enabled, false)

 public:
  RK4T_PROPERTY(Color).Default(TColor(clYellow));

 private:
  TColor FColor = clYellow;
};

class TDragScrollDelays : public TPersistent {
  // Two plain numbers, starting at 1000 for the first delay and 250 for the repeats. Neither is
  // checked for range or against the other.
  RK4T_CLASS(TDragScrollDelays, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  RK4T_GRID_VALUE(int, InitialDelay, 1000)
  RK4T_GRID_VALUE(int, RepeatDelay, 250)
};

class TDragScrollMargins : public TPersistent {
  // Four separate distances, each 50 at the start; setting one does not adjust the opposite one,
  // and zero or negative numbers are stored as given.
  RK4T_CLASS(TDragScrollMargins, TPersistent)
 public:
  void Assign(const TPersistent* Source) override;
  RK4T_GRID_VALUE(int, TopMargin, 50)
  RK4T_GRID_VALUE(int, BottomMargin, 50)
  RK4T_GRID_VALUE(int, LeftMargin, 50)
  RK4T_GRID_VALUE(int, RightMargin, 50)
};

class TDragScrollOptions : public TPersistent {
  // Owns its delays and margins, so they are reached through this object and live exactly as long
  // as it does.
  RK4T_CLASS(TDragScrollOptions, TPersistent)
 public:
  TDragScrollOptions();
  ~TDragScrollOptions() override;
  // Passes the copy on to both parts and then takes Active; each part checks the class of its own
  // source.
  void Assign(const TPersistent* Source) override;
  // The returned object stays owned here. Changes made through it take effect directly, without
  // SetDelays, and nobody is notified.
  TDragScrollDelays* GetDelays() const { return FDelays.get(); }
  // Copies the two numbers and does not keep Value, which still belongs to the caller; editing it
  // later has no effect here. Null is ignored by the part's Assign, so the delays cannot be
  // removed this way.
  void SetDelays(TDragScrollDelays* Value) { FDelays->Assign(Value); }
  TDragScrollMargins* GetMargins() const { return FMargins.get(); }
  void SetMargins(TDragScrollMargins* Value) { FMargins->Assign(Value); }

  RK4T_GRID_VALUE(bool, Active, false)

 public:
  RK4T_PROPERTY(Delays);
  RK4T_PROPERTY(Margins);

 private:
  // Not null after construction. A unique_ptr also means that copies must go through Assign, not
  // through plain assignment of the object.
  std::unique_ptr<TDragScrollDelays> FDelays;
  std::unique_ptr<TDragScrollMargins> FMargins;
};


// Follows the changes of a grid's cells: descendants override CellsChanged.
class TGridChangeNotifier : public TComponent {
  // Being a TComponent, it takes its constructors from there, owner included, unlike the settings
  // groups above, which are TPersistent objects.
  RK4T_CLASS(TGridChangeNotifier, TComponent)
 public:
  using TComponent::TComponent;
  // The body is empty rather than pure virtual, so the class can be created as it is and a
  // descendant need not call it. The cast to void just avoids the warning about an unused
  // parameter. R is passed by value, so an override may change it without affecting the caller.
  virtual void CellsChanged(TRect R) { (void)R; }
};

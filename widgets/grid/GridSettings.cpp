/*
 * Carries out the setters and copies of the grid's settings groups that do more than store one
 * value. The setters store first and then call the grid or raise a change event, so the receiver
 * already reads the new value. Each Assign goes through SameClass, so a null or foreign source
 * leaves the object as it was. Copies write the fields directly instead of calling the setters;
 * TDragDropSettings alone still calls its grid afterwards. The grid pointer and the event handlers
 * belong to the target and survive a copy.
 */
#include "widgets/grid/GridSettings.h"

#include "widgets/grid/AdvGrid.h"

// ---- TNavigation ---------------------------------------------------------------------------------------

void TNavigation::SetAdvanceDirection(TAdvanceDirection Value) {
  // Stopping here on an equal value also ends the recursion when a handler sets the same direction
  // again.
  if (FAdvanceDirection == Value) return;
  FAdvanceDirection = Value;
  if (OnChange) OnChange(this);
}

void TNavigation::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TNavigation>(Source);
  if (!s) return;
  // Every published value, plain: the change notification is not raised.
  TNotifyEvent keep = OnChange;
  *this = *s;
  // The whole-object copy has just put the source's handler here; left in place, later changes
  // would be reported to the source's listener.
  OnChange = keep;
}

// ---- TMouseActions -------------------------------------------------------------------------------------

TMouseActions::TMouseActions(TComponent* AOwner) : FGrid(dynamic_cast<TAdvStringGrid*>(AOwner)) {}

// False without a grid, so the disjunct setters then act as they do at run time.
bool TMouseActions::Designing() const { return FGrid && FGrid->ComponentState().Contains(csDesigning); }

void TMouseActions::SetWheelAction(TWheelAction Value) {
  if (FWheelAction == Value) return;
  FWheelAction = Value;
  if (OnChange) OnChange(this);
}

void TMouseActions::SetHotmailRowSelect(bool Value) {
  FHotmailRowSelect = Value;
  // Asked for on each call, even when the value stays the same.
  if (FGrid) FGrid->Invalidate();
}

void TMouseActions::SetDisjunctRowSelect(bool Value) {
  FDisjunctRowSelect = Value;
  // Writes the other two fields directly, so their setters do not run in turn. With the column
  // flag on at design time, switching the row flag on leaves row true, column false and cell
  // false; at run time column stays true. Switching a flag off leaves the others alone in both
  // cases.
  if (Value && Designing()) FDisjunctColSelect = FDisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctColSelect(bool Value) {
  FDisjunctColSelect = Value;
  if (Value && Designing()) FDisjunctRowSelect = FDisjunctCellSelect = false;
}

void TMouseActions::SetDisjunctCellSelect(bool Value) {
  FDisjunctCellSelect = Value;
  if (Value && Designing()) FDisjunctRowSelect = FDisjunctColSelect = false;
}

void TMouseActions::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TMouseActions>(Source);
  if (!s) return;
  // These two values stay the target's own: a source with SizeFixedRow true does not change a
  // target where it is false.
  const bool sizeFixedRow = FSizeFixedRow, hotmail = FHotmailRowSelect;
  TAdvStringGrid* grid = FGrid;
  TNotifyEvent keep = OnChange;
  *this = *s;
  // Without this the target would repaint the source's grid and ask it for the design state.
  FGrid = grid;
  OnChange = keep;
  FSizeFixedRow = sizeFixedRow;
  FHotmailRowSelect = hotmail;
}

// ---- TCellNode -----------------------------------------------------------------------------------------

TCellNode::TCellNode(TAdvStringGrid* AGrid)
    : FGrid(AGrid), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}

// The unique_ptr members delete both glyphs; the grid is not owned and is left alone.
TCellNode::~TCellNode() = default;

// Without a grid the setters below just store their value.
void TCellNode::Repaint() {
  if (FGrid) FGrid->Invalidate();
}

void TCellNode::SetNodeType(TNodeType Value) {
  if (FNodeType == Value) return;
  FNodeType = Value;
  Repaint();
}

void TCellNode::SetNodeIndent(int Value) {
  if (FNodeIndent == Value) return;
  FNodeIndent = Value;
  Repaint();
}

void TCellNode::SetShowTree(bool Value) {
  if (FShowTree == Value) return;
  FShowTree = Value;
  Repaint();
}

void TCellNode::SetShowTreeFull(bool Value) {
  if (FShowTreeFull == Value) return;
  FShowTreeFull = Value;
  Repaint();
}

void TCellNode::SetTreeColor(TColor Value) {
  if (FTreeColor == Value) return;
  FTreeColor = Value;
  Repaint();
}

// Copies field by field because the unique_ptr glyphs rule out a whole-object copy. A field added
// to the class must therefore be added here too.
void TCellNode::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TCellNode>(Source);
  if (!s) return;
  FColor = s->FColor;
  FExpandOne = s->FExpandOne;
  FNodeType = s->FNodeType;
  FNodeColor = s->FNodeColor;
  FNodeIndent = s->FNodeIndent;
  // The pixels go into the existing bitmap, so pointers obtained earlier from GetExpandGlyph stay
  // valid and the two objects share no bitmap.
  FExpandGlyph->Assign(s->FExpandGlyph.get());
  FContractGlyph->Assign(s->FContractGlyph.get());
  FShowTree = s->FShowTree;
  FShowTreeFull = s->FShowTreeFull;
  FTreeColor = s->FTreeColor;
}

// ---- TColumnSize ---------------------------------------------------------------------------------------

void TColumnSize::SetStretch(bool Value) { FStretch = Value; }

// ---- THTMLSettings -------------------------------------------------------------------------------------

THTMLSettings::THTMLSettings() : FColWidths(std::make_unique<TIntList>(0, 0)) {}
THTMLSettings::~THTMLSettings() = default;

// FColWidths is a unique_ptr, so this copy too names its fields one by one; the target keeps its
// own list and widths.
void THTMLSettings::Assign(const TPersistent* Source) {
  const auto* s = SameClass<THTMLSettings>(Source);
  if (!s) return;
  FBorderSize = s->FBorderSize;
  FCellSpacing = s->FCellSpacing;
  FCellPadding = s->FCellPadding;
  FSaveColor = s->FSaveColor;
  FSaveFonts = s->FSaveFonts;
  FFooterFile = s->FFooterFile;
  FHeaderFile = s->FHeaderFile;
  FTableStyle = s->FTableStyle;
  FPrefixTag = s->FPrefixTag;
  FSuffixTag = s->FSuffixTag;
  FWidth = s->FWidth;
  FXHTML = s->FXHTML;
  FConvertSpecialChars = s->FConvertSpecialChars;
  FAutoPreview = s->FAutoPreview;
  FNonBreakingText = s->FNonBreakingText;
}

// ---- TGrouping -----------------------------------------------------------------------------------------

void TGrouping::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TGrouping>(Source);
  if (!s) return;
  // The target keeps its own AutoSelectGroup, Summary and the colour and width of both lines. A
  // source with HeaderUnderline true and HeaderLineWidth 5 gives a default target the underline,
  // but its width stays 2.
  FGroupCountFormat = s->FGroupCountFormat;
  FHeaderColor = s->FHeaderColor;
  FHeaderColorTo = s->FHeaderColorTo;
  FHeaderTextColor = s->FHeaderTextColor;
  FHeaderUnderline = s->FHeaderUnderline;
  FMergeHeader = s->FMergeHeader;
  FMergeSummary = s->FMergeSummary;
  FShowGroupCount = s->FShowGroupCount;
  FSummaryColor = s->FSummaryColor;
  FSummaryColorTo = s->FSummaryColorTo;
  FSummaryTextColor = s->FSummaryTextColor;
  FSummaryLine = s->FSummaryLine;
}

// ---- TDragDropSettings ---------------------------------------------------------------------------------

void TDragDropSettings::SetOleDropRTF(bool Value) {
  FOleDropRTF = Value;
  // The call carries the flag alone and does not say which grid it came from.
  asgdd::SetRTFAware(Value);
}

void TDragDropSettings::SetOleDropTarget(bool Value) {
  FOleDropTarget = Value;
  // No value is passed, so the field has to be set before the call for the grid to find it.
  if (FGrid) FGrid->OleDropTargetChanged();
}

void TDragDropSettings::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TDragDropSettings>(Source);
  if (!s) return;
  TAdvStringGrid* grid = FGrid;
  *this = *s;
  // Must come before the call below, which would otherwise reach the source's grid.
  FGrid = grid;
  // The copy went past SetOleDropTarget, so the grid is told here, whether or not the value
  // differs.
  if (FGrid) FGrid->OleDropTargetChanged();
}

// ---- TBalloonSettings ----------------------------------------------------------------------------------

void TBalloonSettings::SetEnable(bool Value) {
  FEnable = Value;
  // Raised on each call, also for an unchanged value; until a handler is connected the setter just
  // stores.
  if (OnEnableChange) OnEnableChange(this);
}

// Transparency is left out, and OnEnableChange stays connected to the target's own listener.
void TBalloonSettings::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TBalloonSettings>(Source);
  if (!s) return;
  FTextColor = s->FTextColor;
  FBackgroundColor = s->FBackgroundColor;
  FInitialDelay = s->FInitialDelay;
  FAutoHideDelay = s->FAutoHideDelay;
  FReshowDelay = s->FReshowDelay;
  FEnable = s->FEnable;
}

// ---- TShowModified -------------------------------------------------------------------------------------

void TShowModified::SetColor(TColor Value) {
  FColor = Value;
  if (OnChange) OnChange(this);
}

// OnChange is neither copied nor raised, so a caller who wants the new colour shown must see to
// the repaint.
void TShowModified::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TShowModified>(Source);
  if (!s) return;
  FColor = s->FColor;
  FEnabled = s->FEnabled;
}

// ---- drag scrolling ------------------------------------------------------------------------------------

void TDragScrollDelays::Assign(const TPersistent* Source) {
  if (const auto* s = SameClass<TDragScrollDelays>(Source)) {
    FInitialDelay = s->FInitialDelay;
    FRepeatDelay = s->FRepeatDelay;
  }
}

void TDragScrollMargins::Assign(const TPersistent* Source) {
  if (const auto* s = SameClass<TDragScrollMargins>(Source)) {
    FTopMargin = s->FTopMargin;
    FBottomMargin = s->FBottomMargin;
    FLeftMargin = s->FLeftMargin;
    FRightMargin = s->FRightMargin;
  }
}

// Both parts exist from here until destruction; Assign and the header's setters use them without a
// null check.
TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}
TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(const TPersistent* Source) {
  const auto* s = SameClass<TDragScrollOptions>(Source);
  if (!s) return;
  // Copies into the existing part, so its address stays the same and later changes to the source's
  // margins do not show here.
  FMargins->Assign(s->FMargins.get());
  FDelays->Assign(s->FDelays.get());
  FActive = s->FActive;
}

// The list matches the header's RK4T_CLASS declarations one for one, including the groups without
// an Assign of their own. Keep the two in step.
RK4T_PUBLISHED(TNavigation)
RK4T_PUBLISHED(TMouseActions)
RK4T_PUBLISHED(TCellNode)
RK4T_PUBLISHED(TSizeWhileTyping)
RK4T_PUBLISHED(TColumnSize)
RK4T_PUBLISHED(THTMLSettings)
RK4T_PUBLISHED(TGrouping)
RK4T_PUBLISHED(TDragDropSettings)
RK4T_PUBLISHED(TBalloonSettings)
RK4T_PUBLISHED(TShowModified)
RK4T_PUBLISHED(TDragScrollDelays)
RK4T_PUBLISHED(TDragScrollMargins)
RK4T_PUBLISHED(TDragScrollOptions)
RK4T_PUBLISHED(TGridChangeNotifier)

// The string grid's life: construction, destruction, window creation, loading from a form
// resource, copying another grid, repainting and the owner form's resize listeners.
#include "widgets/grid/AdvGrid.h"

#include <algorithm>
#include <unordered_map>

#include "widgets/drawing/AdvStyleIF.h"
#include "widgets/drawing/AdvXPVS.h"
#include "widgets/editors/AdvDateTimePicker.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/grid/EditLink.h"
#include "widgets/grid/GridCellEditors.h"
#include "widgets/grid/GridControlEditors.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/grid/HTMLHintWindow.h"
#include "widgets/gridservices/GridFooters.h"
#include "widgets/gridservices/GridSortKeys.h"

namespace {

// The grids that follow one form's size. The first grid to join takes the form's OnResize and keeps
// the handler it had; the last to leave gives it back. Each resize runs the form's own handler once.
class TFormResizeListeners {
 public:
  // The first grid for a form saves its handler before replacing it, because Run calls that saved
  // handler last. Later grids find the entry and just add themselves, so the saved handler is not
  // overwritten by the shared one.
  static void Join(TCustomForm* Form, TAdvStringGrid* Grid, std::function<void(TAdvStringGrid*, TObject*)> Handler) {
    auto& entry = Forms()[Form];
    if (!entry) {
      entry = std::make_unique<TFormResizeListeners>();
      entry->FSaved = Form->OnResize;
      Form->OnResize = [Form](TObject* Sender) { Run(Form, Sender); };
    }
    entry->FGrids.push_back({Grid, std::move(Handler)});
  }
  // Drops every entry of the grid for this form; a form without an entry is left alone, so a call
  // for a form that is not followed does nothing.
  static void Leave(TCustomForm* Form, TAdvStringGrid* Grid) {
    auto it = Forms().find(Form);
    if (it == Forms().end()) return;
    auto& grids = it->second->FGrids;
    grids.erase(std::remove_if(grids.begin(), grids.end(), [Grid](const Listener& l) { return l.Grid == Grid; }),
                grids.end());
    if (grids.empty()) {
      // The handler is given back before the entry is erased, because FSaved lives in that entry.
      Form->OnResize = it->second->FSaved;
      Forms().erase(it);
    }
  }
  // The handler the form had when the first grid joined.
  static bool HadHandler(TCustomForm* Form) {
    auto it = Forms().find(Form);
    return it != Forms().end() && it->second->FSaved;
  }
  static void RunFormHandler(TCustomForm* Form, TObject* Sender) {
    auto it = Forms().find(Form);
    if (it == Forms().end() || !it->second->FSaved) return;
    try {
      it->second->FSaved(Sender);
    } catch (...) {
      // The form's own handler must not break the grids' sizing.
    }
  }

 private:
  struct Listener {
    TAdvStringGrid* Grid;
    std::function<void(TAdvStringGrid*, TObject*)> Handler;
  };
  // Holds one entry for each form that has at least one joined grid. Being a static inside a
  // function, the map is made on first use and does not depend on the start-up order of other
  // globals.
  static std::unordered_map<TCustomForm*, std::unique_ptr<TFormResizeListeners>>& Forms() {
    static std::unordered_map<TCustomForm*, std::unique_ptr<TFormResizeListeners>> forms;
    return forms;
  }
  static void Run(TCustomForm* Form, TObject* Sender) {
    auto it = Forms().find(Form);
    if (it == Forms().end()) return;
    // A copy: a handler may free a grid, which leaves the list.
    std::vector<Listener> grids = it->second->FGrids;
    for (const Listener& l : grids) {
      // The entry is looked up again for each grid, since a handler may have removed it. If grid
      // A's handler frees grid B, B is still in the copy but no longer in the live list, so its
      // dangling pointer is skipped.
      auto now = Forms().find(Form);
      if (now == Forms().end()) return;
      auto& current = now->second->FGrids;
      if (std::none_of(current.begin(), current.end(), [&](const Listener& c) { return c.Grid == l.Grid; })) continue;
      l.Handler(l.Grid, Sender);
    }
    // The form's own handler comes last and so sees the grids in their new sizes.
    RunFormHandler(Form, Sender);
  }

  std::vector<Listener> FGrids;
  TNotifyEvent FSaved;
};

}  // namespace

// Parts held by unique_ptr belong to the grid's members; those made with new and the grid as owner
// are components that the component ownership frees. Change events are connected here, and the
// handlers reach back into the grid through this, so they must not outlive it.
TAdvStringGrid::TAdvStringGrid(TComponent* AOwner) : TBaseGrid(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FPrintSettings = std::make_unique<TPrintSettings>(this);
  FHTMLSettings = std::make_unique<THTMLSettings>();
  FSortSettings = std::make_unique<TSortSettings>(this);
  FDragDropSettings = std::make_unique<TDragDropSettings>(this);
  FDragScrollOptions = std::make_unique<TDragScrollOptions>();
  FControlLook = std::make_unique<TControlLook>(this);
  FNavigation = std::make_unique<TNavigation>();
  FNavigation->OnChange = [this](TObject* Sender) { OnNavigationChanged(Sender); };
  FColumnSize = std::make_unique<TColumnSize>(this);
  FFilter = std::make_unique<TFilter>(this);
  FCellNode = std::make_unique<TCellNode>(this);
  FBands = std::make_unique<TBands>(this);
  FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
  FMouseActions = std::make_unique<TMouseActions>(this);
  FMouseActions->OnChange = [this](TObject* Sender) { OnMouseActionsChanged(Sender); };
  FGrouping = std::make_unique<TGrouping>();
  FColumnHeaders = std::make_unique<TStringList>();
  FColumnHeaders->OnChange = [this](TObject* Sender) { ColHeaderChanged(Sender); };
  FPictureCache = std::make_unique<THTMLPictureCache>();
  FCellGraphicList = std::make_unique<TIntList>(-1, -1);
  FFixedFont = std::make_unique<TFont>();
  FFixedFont->SetName("Tahoma");
  FFixedFont->SetStyle(TFontStyles{fsBold});
  // Connected after the name and style are set, so that the font's own set-up does not ask for a
  // repaint.
  FFixedFont->OnChange = [this](TObject* Sender) { FixedFontChanged(Sender); };
  FActiveCellFont = std::make_unique<TFont>();
  FActiveCellFont->SetStyle(TFontStyles{fsBold});
  if (Designing()) FActiveCellFont->SetName("Tahoma");
  FActiveCellFont->OnChange = [this](TObject* Sender) { FixedFontChanged(Sender); };
  FRowHeaders = std::make_unique<TStringList>();
  FRowHeaders->OnChange = [this](TObject* Sender) { RowHeaderChanged(Sender); };
  FLookupItems = std::make_unique<TStringList>();
  FLookupHistoryList = std::make_unique<TStringList>();
  FSortIndexes = std::make_unique<TSortIndexList>(0, 0);
  FSortXRef = std::make_unique<TIntList>(0, 0);
  FSortList2 = std::make_unique<TIntList>(0, 0);
  FMergedColumns = std::make_unique<TIntList>(0, 0);
  FMergedColumns->OnChange = [this](TObject* Sender, int, int) { MergedColumnsChanged(Sender); };
  FRowIndicator = std::make_unique<TBitmap>();
  FBackGround = std::make_unique<TBackGround>(this);
  FCellControls = std::make_unique<TControlList>();
  FProgressAppearance = std::make_unique<TGridProgressAppearance>();
  FProgressAppearance->OnChange = [this](TObject* Sender) { FixedFontChanged(Sender); };
  FFloatFormat = "%.2f";
  FNotifiers = std::make_unique<TList>();
  FColumnOrderList = std::make_unique<TIntList>(0, 0);
  FIgnoredColumns = std::make_unique<TIntList>(0, 0);

  // The two strips at the bottom: hidden (0 high) until their settings show them.
  FSearchFooter = std::make_unique<TSearchFooter>();
  // Both panels are made without a parent; CreateWnd gives them one and sets their height from the
  // footer settings.
  FSearchPanel = new TSearchPanel(this);
  FSearchPanel->SetAlign(alBottom);
  FSearchPanel->SetHeight(0);
  FSearchPanel->SetBorderWidth(0);
  FSearchPanel->SetVisible(false);
  FSearchPanel->OnEditChange = [this](TObject* Sender) { SearchEditChange(Sender); };
  FSearchPanel->OnBackwardClick = [this](TObject* Sender) { SearchBackward(Sender); };
  FSearchPanel->OnForwardClick = [this](TObject* Sender) { SearchForward(Sender); };
  FSearchPanel->OnExitClick = [this](TObject* Sender) { SearchExit(Sender); };
  FSearchPanel->OnHighlightClick = [this](TObject* Sender) { SearchHighLight(Sender); };
  FSearchFooter->OnChange = [this](TObject* Sender) { SearchChanged(Sender); };
  FFloatingFooter = std::make_unique<TFloatingFooter>(this);
  FFooterPanel = new TFooterPanel(this);
  FFooterPanel->SetAlign(alBottom);
  FFooterPanel->SetHeight(0);
  FFooterPanel->SetBorderWidth(0);
  FFooterPanel->SetVisible(false);

  SetRowCountEx(10);
  SetWidth(400);
  SetHeight(250);
  FShowSelection = true;
  SetVAlignment(vtaTop);
  FBalloon = std::make_unique<TBalloonSettings>();
  FBalloon->OnEnableChange = [this](TObject* Sender) { BalloonChange(Sender); };
  FShowModified = std::make_unique<TShowModified>();
  FShowModified->OnChange = [this](TObject* Sender) { ModifiedChanged(Sender); };

  // Following the form's size needs the owner itself to be a form and works at run time; a grid
  // owned by some other component does not join.
  if (auto* form = dynamic_cast<TCustomForm*>(AOwner); form && !Designing()) {
    FResizeForm = form;
    // The form's size now is the baseline from which GridResize measures the first change.
    FLastFormWidth = form->Width();
    FLastFormHeight = form->Height();
    // The handler captures nothing: Run passes the grid in, after checking that it is still
    // joined.
    TFormResizeListeners::Join(form, this, [](TAdvStringGrid* g, TObject* Sender) { g->GridResize(Sender); });
    // A form that goes first frees this grid after its own parts are gone: the grid leaves when
    // the form is told it goes, while it is still whole.
    form->FreeNotification(this);
  }

  SetDefRowHeightEx(22);
  // Reads back the default just set, so the fixed rows start with the same height; keep the two
  // lines in this order.
  FFixedRowHeight = GetDefaultRowHeight();
  FLook = glXP;
  // ColorToRGB turns the system colour into its present RGB value, so the gradient does not follow
  // a later change of the system colours by itself.
  FFixedGradient = {TColor(clWhite), TColor(ColorToRGB(clBtnFace)), clNone, clNone, clNone};
  FScrollWidth = GetSystemMetrics(SM_CXVSCROLL);

  FIsThemed = AdvXPVS::IsThemeActive();
  FIsVista = IsVista();
  // Common controls 6 with the date picker: this platform's controls have both.
  FIsComCtl6 = true;
  FWheelMessage = WM_MOUSEWHEEL;
  UINT lines = 3;
  // If the query fails, FWheelScrollLines keeps the value it already had. The setting for a page
  // per notch arrives as UINT_MAX (WHEEL_PAGESCROLL), which the cast stores as -1.
  if (SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) FWheelScrollLines = static_cast<int>(lines);

  FOfficeHint = std::make_unique<TAdvHintInfo>();
  FMarkerList = std::make_unique<TIntList>(-1, -1);
  FRememberedTopRow = TopRow();
  FRememberedLeftCol = LeftCol();

  // The hidden renderer of rich-text cells and the in-place rich editor.
  FRichRenderer = new TAdvRichEdit(this);
  FRichRenderer->SetVisible(false);
  FInplaceRichEdit = new TAdvRichEdit(this);
  FInplaceRichEdit->SetVisible(false);
  FInplaceRichEdit->OnSelectionChange = [this](TObject* Sender) { RichSelChange(Sender); };
  FHintWindow = new THTMLHintWindow(this);
  // None of these windows is made in the designer, so code that also runs there must test the
  // pointers first, as Loaded does with FPopupButton.
  if (!Designing()) {
    // Relies on the directions being consecutive from arrUp to arrRight, as each one is also the
    // index into FArrows.
    for (int d = arrUp; d <= arrRight; ++d) FArrows[d] = new TArrowWindow(this, static_cast<TArrowDirection>(d));
    // The cell editors, each kept hidden and disabled until a cell opens it.
    FGridCombo = new TGridCombo(this);
    FGridCombo->SetParent(this);
    FGridCombo->SetVisible(false);
    FGridCombo->SetEnabled(false);
    FGridCombo->SetIsWinXP(FIsThemed);
    CreateEditKinds();
    FGridEditBtn = new TGridEditBtn(this);
    FGridEditBtn->SetParent(this);
    FGridEditBtn->SetVisible(false);
    FGridEditBtn->SetEnabled(false);
    FGridEditBtn->SetBorderStyle(bsNone);
    FGridEditBtn->SetButtonCaption("...");
    FGridEditBtn->SetIsWinXP(FIsThemed);
    FGridUnitEditBtn = new TGridUnitEditBtn(this);
    FGridUnitEditBtn->SetParent(this);
    FGridUnitEditBtn->SetVisible(false);
    FGridUnitEditBtn->SetEnabled(false);
    FGridUnitEditBtn->SetBorderStyle(bsNone);
    FGridUnitEditBtn->SetButtonCaption("...");
    FGridButton = new TGridButton(this);
    FGridButton->SetParent(this);
    FGridButton->SetVisible(false);
    FGridButton->SetEnabled(false);
    FPopupButton = new TPopupButton(this);
    FPopupButton->SetParent(this);
    FPopupButton->SetVisible(false);
    FPopupButton->SetEnabled(false);
    FControlEdit = new TControlEdit(this);
    FControlEdit->SetParent(this);
    FControlEdit->SetVisible(false);
    FControlCombo = new TControlCombo(this);
    FControlCombo->SetParent(this);
    FControlCombo->SetVisible(false);
  }
}

void TAdvStringGrid::BeforeDestruction() {
  // Cleared before the base starts its teardown, so whatever that runs finds no edit under way.
  FEditInProgress = false;
  TBaseGrid::BeforeDestruction();
}

// The order matters: column sizes are saved while the grid is still complete, the form's resize
// list is left before any member goes, and hidden rows are released after the groups have been
// expanded.
TAdvStringGrid::~TAdvStringGrid() {
  if (FColumnSize->GetSave()) {
    // An exception that escapes a destructor ends the program, so a failed save is dropped here.
    try {
      SaveColSizes();
    } catch (const Exception&) {
      // A store that cannot be written at teardown has no one left to tell.
    }
  }
  // FResizeForm is null when the form went first, as Notification has then left the list already.
  // Otherwise a later resize of the form would call into a freed grid.
  if (FResizeForm) TFormResizeListeners::Leave(FResizeForm, this);
  if (!Designing()) SetCursorEx(FSavedCursor);
  // Contracted groups come back first, so that their rows are freed with the shown ones.
  if (FNodeCount > 0 && !FHiddenRowItems.empty()) ExpandAll();
  // Must stay behind ExpandAll, which still needs the hidden rows to put them back.
  ReleaseHiddenRows();
  FreeDragScrollTimer();
  BalloonDone();
  // The arrow windows and the popup button are owned components; the base frees the cell store.
}

// Runs again each time the window is remade, so every step below must bear repeating. State tied
// to the former window, such as the timer handle and the drop target flag, is reset before it is
// set up anew.
void TAdvStringGrid::CreateWnd() {
  // A request for the window during teardown must not bring a new one to life.
  if (Destroying()) return;
  TBaseGrid::CreateWnd();
  if (!Parent()) return;
  FSearchPanel->SetParent(this);
  FSearchPanel->SetVisible(FSearchFooter->GetVisible());
  // A hidden strip also gets height 0; a visible one gets its height back here after the
  // constructor set it to 0.
  FSearchPanel->SetHeight(FSearchFooter->GetVisible() ? 32 : 0);
  FFooterPanel->SetParent(this);
  FFooterPanel->SetVisible(FFloatingFooter->GetVisible());
  FFooterPanel->SetHeight(FFloatingFooter->GetVisible() ? FFloatingFooter->GetHeight() : 0);
  if (!Designing()) {
    // Tested because a picker may not have been made; one that exists is attached to the grid
    // here.
    if (FGridDatePicker) FGridDatePicker->SetParent(this);
    if (FDateTimePicker) FDateTimePicker->SetParent(this);
  }
  // The renderer reports the size its text asks for; it never shows.
  FRichRenderer->SetParent(this);
  FRichRenderer->SetVisible(false);
  FRichRenderer->SetBounds(0, 0, 0, 0);
  FRichRenderer->SetBorderStyle(bsNone);
  // The extended style and the event mask belong to the window, not to the control object, so the
  // window is forced into being now and both are set again after each recreation.
  FRichRenderer->HandleNeeded();
  if (FRichRenderer->HandleAllocated()) {
    SetTransparentWindowStyle(FRichRenderer->Handle());
    FRichRenderer->Perform(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  }
  FTimerHandle = 0;
  UpdateGridTimer();
  // A window made again takes the drop target its predecessor had.
  FOleDropTargetAssigned = false;
  OleDropTargetChanged();
  // A grid newly placed in the designer gets this font; once Loaded has run, the font read from
  // the form stays as it is.
  if (Designing() && !FHasLoaded) Font()->SetName("Tahoma");
  if (FColumnSize->GetSave()) LoadColSizes();
}

void TAdvStringGrid::DestroyWnd() { TBaseGrid::DestroyWnd(); }

// Brings everything in line with the property values just read from the form, so the base call
// comes first. FHasLoaded is set on the way and tells CreateWnd that the grid came from a form.
void TAdvStringGrid::Loaded() {
  TBaseGrid::Loaded();
  if (FBalloon->GetEnable()) BalloonInit();
  SearchChanged(this);
  // The destructor hands this cursor to SetCursorEx at run time.
  FSavedCursor = GetCursor();
  GridLinkCursor() = crHandPoint;
  ShowColumnHeaders();
  ShowRowHeaders();
  // This look replaces the gradient the constructor chose with silver to white. The popup button
  // gets the same colours, if it exists.
  if (FLook == glKDR) {
    FFixedGradient.From = clSilver;
    FFixedGradient.To = clWhite;
    FFixedGradient.MirrorFrom = clNone;
    FFixedGradient.MirrorTo = clNone;
    if (FPopupButton) {
      FPopupButton->GradFrom = clSilver;
      FPopupButton->GradTo = clWhite;
      FPopupButton->GradMirrorFrom = clNone;
      FPopupButton->GradMirrorTo = clNone;
    }
  }
  // The qualified calls read the base grid's own counts and bypass this class's version of the
  // accessors.
  FRequestedFixedRows = TBaseGrid::GetFixedRows();
  FRequestedFixedCols = TBaseGrid::GetFixedCols();
  FAutoSizeMinRowHeight = GetDefaultRowHeight();
  FAutoSizeMinColWidth = 10;
  FMaxRowCount = RowCount();
  FHasLoaded = true;
  // A drop target made earlier may carry flags from before the form was read, so both are copied
  // again.
  if (FGridDropTarget) {
    FGridDropTarget->FAcceptText = FDragDropSettings->GetOleAcceptText();
    FGridDropTarget->FAcceptFiles = FDragDropSettings->GetOleAcceptFiles();
  }
  TGridOptions o = GetOptions();
  // The base grid does not keep this option: the wish moves to FNavigation, and the remaining
  // options are stored through the base setter directly.
  if (o.Contains(goAlwaysShowEditor)) {
    FNavigation->SetAlwaysEdit(true);
    o.Exclude(goAlwaysShowEditor);
    TBaseGrid::SetOptions(o);
  }
  // Without an active theme the themed style falls back to the classic one at run time. The
  // designer leaves the property alone, so the fallback is not saved into the form.
  if (!FIsThemed && FControlLook->GetControlStyle() == csTheme && !Designing())
    FControlLook->SetControlStyle(csClassic);
  UpdateScrollBars(false);
  if (FAutoThemeAdapt) ThemeAdapt();
  // Runs before LoadColSizes below, so it sees the widths as they are before this load replaces
  // them.
  InitOrigColSizes();
  if (FColumnSize->GetSave()) LoadColSizes();
}

// Copies settings, counts, sizes and column headers, but no cell contents. A null source or one
// that is not such a grid is ignored without an error, and the base class's Assign is not called.
void TAdvStringGrid::Assign(const TPersistent* Source) {
  const auto* src = Source ? dynamic_cast<const TAdvStringGrid*>(Source) : nullptr;
  if (!src) return;
  Font()->Assign(src->Font());
  FActiveCellColor = src->FActiveCellColor;
  FActiveCellColorTo = src->FActiveCellColorTo;
  FActiveCellFont->Assign(src->FActiveCellFont.get());
  FActiveCellShow = src->FActiveCellShow;
  FActiveRowShow = src->FActiveRowShow;
  SetAlign(src->GetAlign());
  FAnchorHint = src->FAnchorHint;
  FAutoNumAlign = src->FAutoNumAlign;
  FAutoSizeP = src->FAutoSizeP;
  FAutoThemeAdapt = src->FAutoThemeAdapt;
  FMouseActions->Assign(src->FMouseActions.get());
  FNavigation->Assign(src->FNavigation.get());
  FGrouping->Assign(src->FGrouping.get());
  FPrintSettings->Assign(src->FPrintSettings.get());
  FHTMLSettings->Assign(src->FHTMLSettings.get());
  FBands->Assign(src->FBands.get());
  FCellNode->Assign(src->FCellNode.get());
  FSortSettings->Assign(src->FSortSettings.get());
  FDragScrollOptions->Assign(src->FDragScrollOptions.get());
  FDragDropSettings->Assign(src->FDragDropSettings.get());
  FProgressAppearance->Assign(src->FProgressAppearance.get());
  FOfficeHint->Assign(src->FOfficeHint.get());
  FFixedRowAlways = src->FFixedRowAlways;
  // The counts come first, so that the fixed counts and the loops below have their columns and
  // rows. The defaults come before the single widths and heights, so that the sizes of individual
  // columns and rows have the last word.
  SetColCountEx(src->ColCount());
  SetRowCountEx(src->RowCount());
  SetFixedRowsEx(src->GetFixedRowsEx());
  SetFixedColsEx(src->GetFixedColsEx());
  SetDefaultColWidth(src->GetDefaultColWidth());
  SetDefRowHeightEx(src->GetDefRowHeightEx());
  SetFixedRowHeight(src->GetFixedRowHeight());
  SetFixedColWidth(src->GetFixedColWidth());
  SetOptions(src->GetOptions());
  for (int c = 0; c < ColCount(); ++c) SetColWidths(c, src->ColWidths(c));
  // Changing the list fires its OnChange and so runs ColHeaderChanged, by which time the column
  // count is already the source's.
  FColumnHeaders->Assign(src->FColumnHeaders.get());
  for (int r = 0; r < RowCount(); ++r) SetRowHeights(r, src->RowHeights(r));
  FScrollProportional = src->FScrollProportional;
  FScrollSynch = src->FScrollSynch;
  FScrollWidth = src->FScrollWidth;
  FScrollHints = src->FScrollHints;
  FScrollBarAlways = src->FScrollBarAlways;
  SetScrollBarsEx(src->GetScrollBarsEx());
  SetScrollColor(src->GetScrollColor());
  SetScrollType(src->GetScrollType());
  SetScrollWidth(src->GetScrollWidth());
}

void TAdvStringGrid::Invalidate() {
  // The flag swallows a single repaint: it is cleared here, so the next call goes through again.
  if (FSkipNextInvalidate) {
    FSkipNextInvalidate = false;
    return;
  }
  TBaseGrid::Invalidate();
  // The null tests cover a repaint asked for before the constructor has made the footer or its
  // panel. The panel is a window of its own, so it is invalidated separately.
  if (!ComponentState().Contains(csLoading) && FFloatingFooter && FFloatingFooter->GetVisible() && FFooterPanel) FFooterPanel->Invalidate();
}

// The settings are copied into the grid's own object, so Value stays with the caller and the
// object wired up in the constructor remains in place.
void TAdvStringGrid::SetSearchFooter(TSearchFooter* Value) { FSearchFooter->Assign(Value); }

void TAdvStringGrid::SetFloatingFooter(TFloatingFooter* Value) { FFloatingFooter->Assign(Value); }

void TAdvStringGrid::UpdateFooter() {
  if (FFooterPanel) FFooterPanel->Invalidate();
}

void TAdvStringGrid::FloatFooterUpdate() {
  TBaseGrid::FloatFooterUpdate();
  UpdateFooter();
}

void TAdvStringGrid::Resize() {
  TBaseGrid::Resize();
  const TBackGroundDisplay d = FBackGround->GetDisplay();
  // A gradient is stretched over the new size, so what was already painted no longer fits and the
  // whole grid is repainted. With clNone as second colour there is no gradient and this is spared.
  if ((d == bdGradientHorz || d == bdGradientVert) && FBackGround->GetColorTo() != clNone) Invalidate();
  UpdateScrollBars(false);
  CellControlsUpdate();
}

// Each reference to another component is cleared when that component goes, or the grid would use a
// dangling pointer. The tests are independent, because one component can fill several of these
// roles.
void TAdvStringGrid::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    if (AComponent == FGridImages) FGridImages = nullptr;
    if (AComponent == FFixedDropDownMenu) FFixedDropDownMenu = nullptr;
    if (AComponent == FPictureContainer) FPictureContainer = nullptr;
    if (AComponent == FEditLink) FEditLink = nullptr;
    if (AComponent == FSubclassedControl) {
      FSubclassedControl = nullptr;
      // The saved window procedure belongs to the control that goes, so it must not be kept for
      // use on another.
      FSavedEditProc = nullptr;
    }
    if (AComponent == FCellChecker) FCellChecker = nullptr;
    if (FNotifiers) FNotifiers->Remove(AComponent);
    if (AComponent == FResizeForm) {
      TFormResizeListeners::Leave(FResizeForm, this);
      // Cleared so that the destructor does not leave a second time through a form that is gone by
      // then.
      FResizeForm = nullptr;
    }
  }
  TBaseGrid::Notification(AComponent, Operation);
}

void TAdvStringGrid::GridResize(TObject* Sender) {
  if (Designing() || Destroying()) return;
  auto* form = dynamic_cast<TCustomForm*>(Sender);
  if (form && FSizeWithForm) {
    // The grid grows by as much as the form: a form going from 800 to 900 takes a grid of 400 to
    // 900 + 400 - 800 = 500.
    int w = form->Width() + Width() - FLastFormWidth;
    int h = form->Height() + Height() - FLastFormHeight;
    // If either size would drop to zero or below, neither the grid nor the baseline changes. A
    // form shrinking from 800 to 300 would give -100 and is skipped; back at 800 the grid still
    // has its 400.
    if (w > 0 && h > 0) {
      SetWidth(w);
      SetHeight(h);
      FLastFormWidth = form->Width();
      FLastFormHeight = form->Height();
    }
  }
}

// The search starts with the control itself, so a form gives itself back; a control whose parents
// include no form gives null.
TCustomForm* TAdvStringGrid::GetParentForm(TControl* AControl) {
  for (TControl* c = AControl; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) return f;
  return nullptr;
}

void TAdvStringGrid::SetTransparentWindowStyle(HWND Handle) {
  // The present style is read first and the flag added to it, as writing the flag alone would
  // clear the other extended styles.
  SetWindowLong(Handle, GWL_EXSTYLE, GetWindowLong(Handle, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_TRANSPARENT));
}

int TAdvStringGrid::GetFileVersion(const AnsiString&) { return -1; }

// Does no more than repaint, which is why the active cell font and the progress appearance use it
// as their handler too.
void TAdvStringGrid::FixedFontChanged(TObject*) { Invalidate(); }

void TAdvStringGrid::ModifiedChanged(TObject*) { InvalidateCol(0); }

void TAdvStringGrid::SetBackGround(TBackGround* Value) {
  FBackGround->Assign(Value);
  Invalidate();
}

// A notifier is listed once, however often it registers. FreeNotification makes Notification hear
// of its end and take it off the list, so the list does not hold a freed notifier.
void TAdvStringGrid::RegisterNotifier(TGridChangeNotifier* Notifier) {
  if (!Notifier || FNotifiers->IndexOf(Notifier) >= 0) return;
  FNotifiers->Add(Notifier);
  Notifier->FreeNotification(this);
}

void TAdvStringGrid::UnRegisterNotifier(TGridChangeNotifier* Notifier) {
  // The notification is withdrawn just for a notifier that was listed. Null is not dereferenced
  // either: RegisterNotifier never adds it, so Remove does not find it.
  if (FNotifiers->Remove(Notifier) >= 0) Notifier->RemoveFreeNotification(this);
}

// Writes through the reference, so the caller passes the member itself, not a copy. An unchanged
// colour returns early and costs no repaint.
void TAdvStringGrid::SetColorAndRepaint(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

RK4T_PUBLISHED(TAdvStringGrid)

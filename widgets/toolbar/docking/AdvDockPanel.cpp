/*
 * Implements the dock panel itself: it lists the toolbars docked on it, chooses the styler it
 * draws with, and passes placement on to its row collection. A toolbar enters through AddToolBar,
 * which lists it and puts it into a row; while the panel is loading it is only listed, and Loaded
 * builds the rows later. A bounds request comes in through SetToolBarBounds, goes first across the
 * rows and then along the row, and its arguments come back holding what was granted. FPanelLoaded
 * turns true only at the end of Loaded, and from then on LockHeight stops rows from being made or
 * removed.
 */
#include "widgets/toolbar/docking/AdvDockPanel.h"

#include <algorithm>
#include <vector>

#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

// The panel starts as a top panel, matching FAlign's initial value. The internal styler exists
// before the rows and lists, and stays in use whenever no ToolBarStyler is assigned.
TAdvDockPanel::TAdvDockPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Exclude(csCaptureMouse);
  style.Exclude(csClickEvents);
  style.Exclude(csOpaque);
  SetControlStyle(style);
  FImage = std::make_unique<TBitmap>();
  // Sets the inherited alignment directly, because the panel's own SetAlign works on FToolBars and
  // FRows, which do not exist yet.
  TControl::SetAlign(alTop);
  FInternalStyler = new TCustomAdvToolBarStyler(this);
  FInternalStyler->SetName("InternalStyler");
  FInternalStyler->SetSubComponent(true);
  FActiveStyler = FInternalStyler;
  FInternalStyler->AddControl(this);
  FRows = std::make_unique<TRowCollection>(this);
  FToolBars = std::make_unique<TDbgList>();
  FHiddenToolBars = std::make_unique<TDbgList>();
  SetDoubleBuffered(true);
  FPersistence = std::make_unique<TPersistence>(this);
  FPersistence->OnChange = [this](TObject* s) { OnPersistenceChange(s); };
}

TAdvDockPanel::~TAdvDockPanel() {
  if (FPersistence->GetEnabled() && !Designing()) {
    try {
      // Saving has to come first: the code below resets the row numbers of the toolbars and frees
      // the rows.
      SaveToolBarsPosition();
    } catch (const Exception&) {
      // A store that cannot be written must not stop the panel from going.
    }
  }
  // No toolbar may reach back into the panel once it is going: those listed (some may not be its
  // children) and its children (some may have been taken out of the lists) forget it.
  for (int i = 0; i < FToolBars->Count(); ++i) {
    auto* t = static_cast<TAdvCustomToolBar*>(FToolBars->Get(i));
    t->SetRow(-1);
    t->ForgetDockPanel(this);
  }
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* t = dynamic_cast<TAdvCustomToolBar*>(Controls(i))) {
      t->SetRow(-1);
      t->ForgetDockPanel(this);
    }
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  FInternalStyler->RemoveControl(this);
  delete FInternalStyler;
  FInternalStyler = FActiveStyler = FToolBarStyler = nullptr;
  FRows.reset();
}

// ---- toolbars --------------------------------------------------------------------------------------

bool TAdvDockPanel::CanTake(TAdvCustomToolBar* ToolBar) const {
  return !FLockHeight || Designing() || !FPanelLoaded || IsAllowedInAnyRow(ToolBar) >= 0;
}

// Returns the toolbar's index in its row, 0 while loading, or -1 when it is refused. An unlocked
// panel gives the newcomer a row of its own behind the others; a locked, loaded one puts it into
// an existing row that allows it.
int TAdvDockPanel::AddToolBar(TAdvCustomToolBar* ToolBar) {
  int result;
  if (!FLockHeight || Designing() || !FPanelLoaded) {
    ToolBar->SetDockPanelRef(nullptr);
    ToolBar->SetPosition(FAlign);
    ToolBar->SetDockPanelRef(this);
    if (FToolBars->IndexOf(ToolBar) < 0) FToolBars->Add(ToolBar);
    SharePersistence(ToolBar);
    if (Loading()) return 0;  // rows are built once loaded
    result = FRows->Add()->AddToolBar(ToolBar);
  } else {
    // The row is looked up before the toolbar is touched, so a refused toolbar keeps its position
    // and its present panel.
    const int r = IsAllowedInAnyRow(ToolBar);
    if (r < 0) return -1;
    ToolBar->SetDockPanelRef(nullptr);
    ToolBar->SetPosition(FAlign);
    ToolBar->SetDockPanelRef(this);
    if (FToolBars->IndexOf(ToolBar) < 0) FToolBars->Add(ToolBar);
    SharePersistence(ToolBar);
    result = FRows->GetItem(r)->AddToolBar(ToolBar);
  }
  return result;
}

// Takes the toolbar out of both lists, since a hidden toolbar stands in FToolBars and
// FHiddenToolBars at once.
void TAdvDockPanel::Unlist(TAdvCustomToolBar* ToolBar) {
  FToolBars->Remove(ToolBar);
  FHiddenToolBars->Remove(ToolBar);
}

void TAdvDockPanel::RemoveToolBar(TAdvCustomToolBar* ToolBar) {
  if (!Loading() && FRows->ValidRow(ToolBar->GetRow()))
    FRows->GetItem(ToolBar->GetRow())->RemoveToolBar(ToolBar, true);
  // A toolbar out of every row says so: a stale row index must never be used again.
  ToolBar->SetRow(-1);
  Unlist(ToolBar);
}

void TAdvDockPanel::SetToolBarBounds(TAdvCustomToolBar* ToolBar, int& ALeft, int& ATop, int& AWidth, int& AHeight) {
  if (Loading() || !ToolBar->GetVisible()) return;
  // A toolbar in no row (or whose row has gone) takes the bounds as they are.
  if (!FRows->ValidRow(ToolBar->GetRow()) ||
      FRows->GetItem(ToolBar->GetRow())->RowToolBars()->IndexOf(ToolBar) < 0)
    return;
  if (Horizontal()) {
    // The move across the rows comes first because it may put the toolbar into another row or
    // delete the old one. The row is therefore looked up and checked again before the move along
    // it.
    FRows->SetToolBarTopAndHeight(ToolBar, ATop, AHeight);
    if (FRows->ValidRow(ToolBar->GetRow())) FRows->GetItem(ToolBar->GetRow())->SetToolBarLeftAndWidth(ToolBar, ALeft, AWidth);
  } else {
    FRows->SetToolBarLeftAndWidth(ToolBar, ALeft, AWidth);
    if (FRows->ValidRow(ToolBar->GetRow())) FRows->GetItem(ToolBar->GetRow())->SetToolBarTopAndHeight(ToolBar, ATop, AHeight);
  }
}

// A hidden toolbar leaves its row but stays in FToolBars, so it still counts as docked.
void TAdvDockPanel::UpdateToolBarVisibility(TAdvCustomToolBar* ToolBar) {
  if (ToolBar->GetVisible()) FHiddenToolBars->Remove(ToolBar);
  else if (FHiddenToolBars->IndexOf(ToolBar) < 0) FHiddenToolBars->Add(ToolBar);
  FRows->UpdateToolBarVisibility(ToolBar);
}

// Searches from the inner side of the panel, away from the form's edge: the last row of a left or
// top panel, the first row of a right or bottom one. Returns -1 if no row allows the toolbar.
int TAdvDockPanel::IsAllowedInAnyRow(TAdvCustomToolBar* ToolBar) const {
  if (FAlign == daLeft || FAlign == daTop) {
    for (int i = FRows->Count() - 1; i >= 0; --i)
      if (FRows->GetItem(i)->IsAllowed(ToolBar)) return i;
  } else {
    for (int i = 0; i < FRows->Count(); ++i)
      if (FRows->GetItem(i)->IsAllowed(ToolBar)) return i;
  }
  return -1;
}

// ---- properties ------------------------------------------------------------------------------------

void TAdvDockPanel::SetAlign(TDockAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // Indexed by the enum value, so the entries must keep the order of TDockAlign.
  static const TAlign map[] = {alLeft, alTop, alRight, alBottom};
  TControl::SetAlign(map[Value]);
  for (int i = 0; i < FToolBars->Count(); ++i) static_cast<TAdvCustomToolBar*>(FToolBars->Get(i))->SetPosition(Value);
  FRows->SetRowsPosition();
}

void TAdvDockPanel::SetMinimumSize(int Value) {
  // Zero and negative sizes are ignored. The value matters only for a panel without rows, as
  // SetParentSize shows.
  if (Value == FMinimumSize || Value <= 0) return;
  FMinimumSize = Value;
  if (!Designing()) FRows->SetParentSize();
}

void TAdvDockPanel::SetUseRunTimeHeight(bool Value) {
  if (Value == FUseRunTimeHeight) return;
  FUseRunTimeHeight = Value;
  FRows->SetRowsPosition();
}

void TAdvDockPanel::SetPopupMenuEx(TPopupMenu* Value) {
  SetPopupMenu(Value);
  if (auto* m = dynamic_cast<TAdvPopupMenu*>(Value); m && FActiveStyler) m->SetMenuStyler(FActiveStyler->CurrentMenuStyler());
}

void TAdvDockPanel::SetToolBarStyler(TCustomAdvToolBarStyler* Value) {
  // Null gets past this test even when no styler is set, so the fallback to the internal styler is
  // carried out again.
  if (Value && Value == FToolBarStyler) return;
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) {
    FToolBarStyler->RemoveControl(this);
    FToolBarStyler->RemoveFreeNotification(this);
  }
  FToolBarStyler = Value;
  if (Value) {
    FActiveStyler = Value;
    Value->AddControl(this);
    Value->FreeNotification(this);
  } else {
    FActiveStyler = FInternalStyler;
  }
  if (!ComponentState().Contains(csDestroying) && !Loading())
    for (int i = 0; i < FToolBars->Count(); ++i) {
      auto* t = static_cast<TAdvCustomToolBar*>(FToolBars->Get(i));
      t->SetParentStyler(t->GetParentStyler());
    }
  // Assigns the same menu again so that it takes its menu styler from the new active styler.
  SetPopupMenuEx(GetPopupMenuEx());
  Invalidate();
}

void TAdvDockPanel::UpdateMe(int Kind) {
  if (!FActiveStyler) return;
  SetColor(FActiveStyler->GetDockColor()->GetColor());
  if (Kind == TCustomAdvToolBarStyler::ckMenu || Kind == TCustomAdvToolBarStyler::ckAssignment)
    SetPopupMenuEx(GetPopupMenuEx());
  Invalidate();
}

// Throws before the inherited call, so a refused parent leaves the present one in place.
void TAdvDockPanel::SetParent(TWinControl* AParent) {
  if (dynamic_cast<TAdvDockPanel*>(AParent) || dynamic_cast<TAdvCustomToolBar*>(AParent))
    throw Exception("Invalid Parent");
  TCustomControl::SetParent(AParent);
}

void TAdvDockPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // A styler that is going away is replaced by the internal one; a toolbar that is going away
  // leaves its row and both lists, so no pointer to it stays behind.
  if (AComponent == FToolBarStyler && FToolBarStyler != FInternalStyler) {
    SetToolBarStyler(nullptr);
  } else if (auto* t = dynamic_cast<TAdvCustomToolBar*>(AComponent)) {
    if (FRows->ValidRow(t->GetRow())) FRows->GetItem(t->GetRow())->RemoveToolBar(t, true);
    Unlist(t);
  }
}

void TAdvDockPanel::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // FRows is tested because a size message may arrive before the constructor has made the rows.
  if (Message.Msg == WM_SIZE && FRows) FRows->SetRowsPosition();
}

// ---- loading and painting --------------------------------------------------------------------------

void TAdvDockPanel::Loaded() {
  TCustomControl::Loaded();
  const bool horizontal = Horizontal();
  struct Entry {
    TAdvCustomToolBar* Bar;
    int Left, Top;
  };
  // Sorts the toolbars by their stored position, first across the panel and then along it; equal
  // positions keep their list order. On a top panel, toolbars at (Left 100, Top 1), (2, 28) and
  // (2, 1) come out as (2, 1), (100, 1), (2, 28). The entries copy Left and Top because adding a
  // toolbar to a row changes its bounds.
  std::vector<Entry> order;
  for (int i = 0; i < FToolBars->Count(); ++i) {
    auto* t = static_cast<TAdvCustomToolBar*>(FToolBars->Get(i));
    const int p = horizontal ? t->Top() : t->Left(), q = horizontal ? t->Left() : t->Top();
    auto at = std::find_if(order.begin(), order.end(), [&](const Entry& e) {
      const int ep = horizontal ? e.Top : e.Left, eq = horizontal ? e.Left : e.Top;
      return ep > p || (ep == p && eq > q);
    });
    order.insert(at, Entry{t, t->Left(), t->Top()});
  }
  for (const Entry& e : order) {
    FRows->Add()->AddToolBar(e.Bar);
    e.Bar->SetLeft(e.Left);
    e.Bar->SetTop(e.Top);
  }
  if (FPersistence->GetEnabled() && !Designing()) LoadToolBarsPosition();
  // Set last, so that a panel with LockHeight can still make its rows and take its size while the
  // toolbars and saved positions are loaded.
  FPanelLoaded = true;
}

void TAdvDockPanel::Paint() {
  TCustomControl::Paint();
  if (!FActiveStyler) return;
  // The background is drawn into FImage, which GetMyImage also gives out, and then copied to the
  // canvas in one go. A ColorTo of clNone means one solid colour instead of a gradient.
  FImage->SetSize(Width(), Height());
  TCanvas* c = FImage->Canvas();
  const TRect r = GetClientRect();
  TGradientBackground* dock = FActiveStyler->GetDockColor();
  if (dock->GetColorTo() == clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Pen()->SetColor(dock->GetColor());
    c->Brush()->SetColor(dock->GetColor());
    c->Rectangle(r);
  } else {
    advtoolbar::DrawGradient(c, dock->GetColor(), dock->GetColorTo(), dock->GetSteps(), r,
                             dock->GetDirection() == gdHorizontal);
  }
  DrawBackGroundBitmap(c, FActiveStyler->GetBackGround(), FActiveStyler->GetBackGroundDisplay(), Width(), Height(), r);
  Canvas()->Draw(0, 0, FImage.get());
}

RK4T_PUBLISHED(TRowCollectionItem)
RK4T_PUBLISHED(TRowCollection)
RK4T_PUBLISHED(TAdvDockPanel)

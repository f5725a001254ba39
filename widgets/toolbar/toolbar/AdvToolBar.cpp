/*
 * Keeps a toolbar's children in an ordered list and lays them out again when the list, the parent,
 * the styler or a size changes. A child that gets or loses this parent is reported by
 * CM_CONTROLCHANGE; Dispatch hands it to InsertControl or RemoveControl, which update FControlList
 * and end in SetControlsPosition. SetParent derives the state from the kind of parent: docked in a
 * panel, floating in its window, fixed elsewhere. FCurrentToolBarStyler, the toolbar's own styler
 * or one from outside, supplies the look given to the glow buttons. While FArranging is set, size
 * changes of toolbar and children start no new layout.
 */
#include "widgets/toolbar/toolbar/AdvToolBar.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "widgets/controls/DBAdvGlowButton.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"
#include "widgets/toolbar/pager/AdvPage.h"

using namespace advtoolbar;

// ---- TAdvCustomToolBarControl ----------------------------------------------------------------------

void TAdvCustomToolBarControl::SetAdvToolBar(TAdvCustomToolBar* Bar) {
  if (Bar == FAdvToolBar) return;
  if (FAdvToolBar) FAdvToolBar->RemoveControl(this);
  // The old toolbar has to let go first: setting the parent makes the new one run InsertControl,
  // which overwrites FAdvToolBar.
  SetParent(Bar);
  if (Bar) {
    // The toolbar hears the new child and binds it; a toolbar that did not is an error.
    if (FAdvToolBar != Bar) Bar->InsertControl(this);
    if (!FAdvToolBar) throw Exception("AdvToolBar not set");
  }
}

void TAdvCustomToolBarControl::SetPosition(TDockAlign Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  // A separator swaps its length and thickness here when the toolbar turns between horizontal and
  // vertical.
  AdjustSize();
  Invalidate();
}

void TAdvCustomToolBarControl::ReadState(TReader* Reader) {
  TGraphicControl::ReadState(Reader);
  // While a form is being read, the control binds to the toolbar it is nested in. A reader parent
  // of another class leaves the link as it is.
  if (auto* bar = dynamic_cast<TAdvToolBar*>(Reader->Parent())) SetAdvToolBar(bar);
}

// ---- TAdvToolBarSeparator --------------------------------------------------------------------------

TAdvToolBarSeparator::TAdvToolBarSeparator(TComponent* AOwner) : TAdvCustomToolBarControl(AOwner) {
  // AdjustSize does nothing without AutoSize. With it, the 22 later gives way to the toolbar's
  // height less 4, while the 10 along the toolbar stays.
  TControl::SetAutoSize(true);
  SetBounds(Left(), Top(), 10, 22);
}

void TAdvToolBarSeparator::SetSeparatorStyle(TAdvSeparatorStyle Value) {
  if (FSeparatorStyle == Value) return;
  FSeparatorStyle = Value;
  Invalidate();
}

void TAdvToolBarSeparator::SetLineColor(TColor Value) {
  if (FLineColor == Value) return;
  FLineColor = Value;
  Invalidate();
}

void TAdvToolBarSeparator::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TAdvToolBarSeparator*>(Source)) {
    SetSeparatorStyle(s->FSeparatorStyle);
    SetLineColor(s->FLineColor);
    return;
  }
  TAdvCustomToolBarControl::Assign(Source);
}

void TAdvToolBarSeparator::AdjustSize() {
  // A horizontal toolbar 26 high gives a separator of 10 x 22, a vertical one 60 wide gives 56 x
  // 10. Without a toolbar the cross size is kept. On a pager page InsertControl has switched
  // AutoSize off, so the separator keeps its size there.
  if (!GetAutoSize()) return;
  TAdvCustomToolBar* bar = GetAdvToolBar();
  if (IsHorizontal(GetPosition()))
    SetBounds(Left(), Top(), 10, bar ? bar->Height() - 4 : Height());
  else
    SetBounds(Left(), Top(), bar ? bar->Width() - 4 : Width(), 10);
}

void TAdvToolBarSeparator::Paint() {
  if (FSeparatorStyle == ssBlank) return;
  TCanvas* c = Canvas();
  TRect r = GetClientRect();
  // Draws through the middle, 3 pixels short of both ends. At 10 x 22 the coloured line runs down
  // x = 5 from y 3 to 19, and the white one, shifted by a pixel both ways, down x = 6 from y 4 to
  // 20, which makes the pair look engraved. LineTo leaves out its end pixel.
  auto line = [&](int dx, int dy) {
    if (IsHorizontal(GetPosition())) {
      const int x = r.left + r.Width() / 2 + dx;
      c->MoveTo(x, r.top + 3 + dy);
      c->LineTo(x, r.bottom - 3 + dy);
    } else {
      const int y = r.top + r.Height() / 2 + dy;
      c->MoveTo(r.left + 3 + dx, y);
      c->LineTo(r.right - 3 + dx, y);
    }
  };
  c->Pen()->SetColor(FLineColor);
  line(0, 0);
  c->Pen()->SetColor(clWhite);
  line(1, 1);
}

// ---- TAdvCustomToolBar: life -----------------------------------------------------------------------

TAdvCustomToolBar::TAdvCustomToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetDoubleBuffered(true);
  TControl::SetAutoSize(true);
  // UpdateRULists, which SetBounds calls on a change of size, can run here before the lists below
  // exist.
  SetBounds(Left(), Top(), Width(), 26);
  GetConstraints()->SetMinWidth(60);

  // The toolbar's own styler gives FCurrentToolBarStyler something to point to whenever no outer
  // styler is set. It is a subcomponent that the destructor frees itself.
  FInternalToolBarStyler = new TCustomAdvToolBarStyler(this);
  FInternalToolBarStyler->SetName("InternalStyler");
  FInternalToolBarStyler->AddControl(this);
  FInternalToolBarStyler->SetSubComponent(true);
  FCurrentToolBarStyler = FInternalToolBarStyler;

  FControlList = std::make_unique<TDbgList>();
  FRUList = std::make_unique<TDbgList>();
  FOverflowList = std::make_unique<TDbgList>();
  FSequenceList = std::make_unique<TDbgList>();
  FOwnerComponent = AOwner;
  FCaptionFont = std::make_unique<TFont>();
  // The docked thickness starts at the height just set, 26. Minimum and maximum width are both 60,
  // which pins the width until the constraints are changed.
  FDockedThickness = Height();
  FFullLength = GetConstraints()->GetMinWidth();
  GetConstraints()->SetMaxWidth(GetConstraints()->GetMinWidth());
  SetShowHint(true);

  // The timer gets no owner because the unique_ptr frees it. It starts disabled; with an interval
  // of 1 it fires from the message loop soon after the message that enabled it has been handled.
  FMenuItemTimer = std::make_unique<TTimer>(nullptr);
  FMenuItemTimer->SetEnabled(false);
  FMenuItemTimer->SetInterval(1);
  FMenuItemTimer->OnTimer = [this](TObject* s) { MenuItemTimerOnTime(s); };

  FOptionPicture = std::make_unique<TGDIPPicture>();
  FOptionDisabledPicture = std::make_unique<TGDIPPicture>();
  FOptionPicture->OnChange = [this](TObject*) { Invalidate(); };
  FOptionDisabledPicture->OnChange = [this](TObject*) { Invalidate(); };
  FMDIChildList = std::make_unique<TStringList>();
  FWindowListItems = std::make_unique<TList>();
  FCompactPicture = std::make_unique<TGDIPPicture>();
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  FPersistence = std::make_unique<TPersistence>(this);
  FPersistence->SetSection("UnDockedAdvToolBars");
}

// The order matters. Hooks that could call back are cut first, the position is saved while the
// links to window and panel are still set, and lent controls come home. Then the links to form,
// window, panel and styler are dropped, and the lists are emptied last.
TAdvCustomToolBar::~TAdvCustomToolBar() {
  if (FHookedFrame) UnhookFrame();  // the form must not call back into a freed toolbar
  // No hook may call back into a freed toolbar, and lent menu items go home.
  LeaveMenuBarMode();
  // The controls a compact window holds come back before it goes.
  LeaveCompact();
  if (FPersistence->GetEnabled() && !Designing()) {
    try {
      SavePosition();
    } catch (const Exception&) {
      // A store that cannot be written must not stop the toolbar from going.
    }
  }
  // Controls lent to the option window come home before it goes.
  UnHideAllControls();
  FGlowTimer.reset();
  FCapOptionTimer.reset();
  KillFloatTimer();
  if (FOwnerForm) FOwnerForm->RemoveFreeNotification(this);
  FOwnerForm = nullptr;
  if (TFloatingWindow* w = FFloatingWindow) {
    // The floating window goes with its toolbar (unless it is going already and takes it along).
    FFloatingWindow = nullptr;
    // The field is already null here, so nothing called from now on finds the window through this
    // toolbar.
    w->RemoveFreeNotification(this);
    w->SetAdvCustomToolBar(nullptr);
    if (!w->ComponentState().Contains(csDestroying)) {
      // A window frees its child controls when it is destroyed, so the toolbar must leave it
      // before the delete, or it would be destroyed a second time.
      if (Parent() == w) w->RemoveControl(this);
      delete w;
    }
  }
  if (FAdvDockPanel) FAdvDockPanel->RemoveToolBar(this);
  FAdvDockPanel = FLastDockPanel = nullptr;
  // The styler link is weak both ways: leave the external styler's list, and free the internal
  // styler while this toolbar is still whole.
  if (FToolBarStyler && FToolBarStyler != FInternalToolBarStyler) FToolBarStyler->RemoveControl(this);
  FInternalToolBarStyler->RemoveControl(this);
  delete FInternalToolBarStyler;
  // The three pointers can name the same styler, so they are cleared together once it is freed.
  FInternalToolBarStyler = FCurrentToolBarStyler = FToolBarStyler = nullptr;
  // Children another component owns outlive this toolbar: they must not keep a pointer to it (the
  // owner's removal notice would reach them while it is half destroyed) nor handlers bound to it.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(child); tc && tc->FAdvToolBar == this)
      tc->FAdvToolBar = nullptr;
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(child)) {
      g->OnSetButtonSize = nullptr;
      g->OnInternalClick = nullptr;
      g->OnInternalKeyDown = nullptr;
    }
  }
  // Children still listed must not reach back into freed lists while the window goes.
  FControlList->Clear();
  FOverflowList->Clear();
  FRUList->Clear();
  FSequenceList->Clear();
}

void TAdvCustomToolBar::Loaded() {
  TCustomControl::Loaded();
  FSavedCursor = GetCursor();
  // The list is sorted by the positions the children were read with, so it has to be built before
  // SetControlsPosition moves them.
  BuildSequenceControlList();
  SetControlsPosition(true);
  GetSequenceControlList(FSequenceList.get(), true);
  UpdateAllGlowButtons();
  if (FMenu) {
    if (Designing()) FImages = FMenu->GetImages();
    AdjustSizeOfAllButtons(true);
    UpdateMenu();
  }
  if (FPersistence->GetEnabled() && !Designing()) LoadPosition();
  if (FCustomizer) {
    // The initial state is saved before UpdateAdvToolBar gets a chance to change the toolbar.
    FCustomizer->SaveInitialState();
    FCustomizer->UpdateAdvToolBar();
  }
  FToolBarLoaded = true;
  if (FAutoMDIButtons) {
    // Now that the form exists: switch the stored value off and on, which hooks the form.
    FAutoMDIButtons = false;
    SetAutoMDIButtons(true);
  }
}

void TAdvCustomToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Runs for each removed component, even while the toolbar itself is being destroyed, because a
  // stale menu reference would dangle in either case.
  ForgetMenuReferences(AComponent);
  if (AComponent == FFloatingWindow) {
    // The window's place is noted before the pointer is dropped, since it can't be asked for
    // afterwards.
    FFloatingPos = TPoint(FFloatingWindow->Left(), FFloatingWindow->Top());
    FFloatingWindow = nullptr;
  }
  if (AComponent == FOwnerForm) FOwnerForm = nullptr;
  if (AComponent == FLastDockPanel || AComponent == FAdvDockPanel) {
    if (AComponent == FAdvDockPanel) FAdvDockPanel = nullptr;
    if (AComponent == FLastDockPanel) FLastDockPanel = nullptr;
    return;
  }
  if (AComponent == FToolBarStyler && FToolBarStyler != FInternalToolBarStyler && Destroying()) {
    // Going away together: only forget the styler, no new one is resolved.
    FToolBarStyler = nullptr;
    FCurrentToolBarStyler = FInternalToolBarStyler;
    return;
  }
  // The cases above only clear pointers. Those below go through setters that resize, lay out and
  // repaint, which needs a toolbar that is still whole.
  if (Destroying()) return;
  if (AComponent == FImages) {
    SetImages(nullptr);
    Invalidate();
  } else if (AComponent == FDisabledImages) {
    SetDisabledImages(nullptr);
    Invalidate();
  } else if (AComponent == FMenu) {
    SetMenu(nullptr);
  } else if (AComponent == FToolBarStyler && FToolBarStyler != FInternalToolBarStyler) {
    SetToolBarStyler(nullptr);
  } else if (AComponent == FOptionMenu) {
    FOptionMenu = nullptr;
  } else if (AComponent == FCustomizer) {
    FCustomizer = nullptr;
  } else if (auto* c = dynamic_cast<TControl*>(AComponent)) {
    // Covers a child freed by its owner. RemoveControl ignores a control that is not listed, so an
    // unrelated control does no harm here.
    RemoveControl(c);
  }
}

AnsiString TAdvCustomToolBar::GetVersion() const {
  DWORD v = GetVersionNr();
  return AnsiString(std::to_string(v >> 24 & 0xFF) + "." + std::to_string(v >> 16 & 0xFF) + "." +
                    std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v & 0xFF));
}

// ---- parents and state -----------------------------------------------------------------------------

TToolBarHostKind TAdvCustomToolBar::HostKind() const {
  // The parent is asked through an interface, so its class does not matter. A toolbar without a
  // parent, or with one that is no host, gets None.
  auto* host = dynamic_cast<const IAdvToolBarHost*>(Parent());
  return host ? host->ToolBarHostKind() : TToolBarHostKind::None;
}

bool TAdvCustomToolBar::OnRibbonParent() const {
  TToolBarHostKind k = HostKind();
  return k == TToolBarHostKind::Page || k == TToolBarHostKind::CompactWindow;
}

void TAdvCustomToolBar::ForgetDockPanel(TAdvDockPanel* Panel) {
  // The two links can differ: a floating toolbar has no FAdvDockPanel but still keeps
  // FLastDockPanel.
  if (FAdvDockPanel == Panel) FAdvDockPanel = nullptr;
  if (FLastDockPanel == Panel) RememberDockPanel(nullptr);
}

// The last panel is watched for its end: a floating toolbar is on none of its lists, yet finds its
// form and its way back through it.
void TAdvCustomToolBar::RememberDockPanel(TAdvDockPanel* Panel) {
  if (Panel == FLastDockPanel) return;
  if (FLastDockPanel) RemoveFreeNotification(FLastDockPanel);
  FLastDockPanel = Panel;
  if (Panel) FreeNotification(Panel);
}

void TAdvCustomToolBar::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // Must be read before the base call changes the parent. It tells below whether the toolbar is
  // coming out of a floating window.
  const TToolBarHostKind oldKind = HostKind();
  // A panel that would refuse a floating toolbar leaves it in its window.
  if (auto* panel = dynamic_cast<TAdvDockPanel*>(AParent);
      panel && oldKind == TToolBarHostKind::FloatingWindow && !panel->CanTake(this))
    return;
  TCustomControl::SetParent(AParent);
  FSavedState = FState;
  bool undocked = false;
  TAdvDockPanel* docked = nullptr;
  auto* host = dynamic_cast<IAdvToolBarHost*>(AParent);
  const TToolBarHostKind kind = host ? host->ToolBarHostKind() : TToolBarHostKind::None;
  auto leavePanel = [this] {
    if (FAdvDockPanel) FAdvDockPanel->RemoveToolBar(this);
    FAdvDockPanel = nullptr;
  };
  if (kind == TToolBarHostKind::DockPanel) {
    auto* panel = dynamic_cast<TAdvDockPanel*>(AParent);
    if (panel && panel != FAdvDockPanel) {
      leavePanel();
      if (oldKind == TToolBarHostKind::FloatingWindow && IsHorizontal(FPosition)) {
        // Height limits are lifted first (0 means no limit), because they would otherwise hold
        // back the return to the docked thickness. The floating height had the caption height
        // added to it.
        GetConstraints()->SetMinHeight(0);
        GetConstraints()->SetMaxHeight(0);
        SetHeight(FDockedThickness);
      }
      // AddToolBar runs with the state already set to docked. A result of -1 means the panel
      // refused, and the state from before the call comes back.
      FState = tsDocked;
      if (panel->AddToolBar(this) == -1) {
        FState = FSavedState;
      } else {
        KillFloatTimer();
        RememberDockPanel(panel);
        // Must follow RememberDockPanel, because the search for a styler reads FLastDockPanel.
        SetParentStyler(FParentStyler);
        docked = panel;
      }
    }
  } else if (kind == TToolBarHostKind::FloatingWindow) {
    FState = tsFloating;
    leavePanel();
    // A floating toolbar is always horizontal, so one coming from a vertical position is turned
    // before its height is enlarged.
    if (!IsHorizontal(FPosition)) SetPosition(daTop);
    // Room for the floating window's title bar.
    SetHeight(Height() + FCaptionHeight);
    undocked = true;
  } else if (kind != TToolBarHostKind::DockPanel) {
    // A parent of any other kind, or none, makes the toolbar fixed. Only on a pager page does it
    // keep following its parent's styler; elsewhere it falls back to its own.
    if (kind != TToolBarHostKind::Page) SetParentStyler(false);
    FState = tsFixed;
    leavePanel();
  }
  // Whatever took the toolbar out of its floating window, the window is left empty: it goes, so
  // that the toolbar can float again.
  if (FFloatingWindow && Parent() != FFloatingWindow && FState != tsFloating) FreeFloatingWindow();
  SetControlsPosition(true);
  // The events come last, so that handlers meet the new state, parent and layout. While a form is
  // loading they stay silent.
  if (!Loading() && undocked && OnUnDocked) OnUnDocked(this);
  if (!Loading() && docked && OnDocked) OnDocked(this, docked);
}

// ---- control list ----------------------------------------------------------------------------------

namespace {
int KeyOf(TControl* C, bool Horizontal) { return Horizontal ? C->Left() : C->Top(); }
}  // namespace

// Sorts the children by Left, or by Top on a vertical toolbar, by inserting them one at a time.
// Equal keys keep child order: Lefts of 40, 10 and 40 become 10, the first 40, then the second 40.
void TAdvCustomToolBar::BuildSequenceControlList() {
  FControlList->Clear();
  const bool horizontal = IsHorizontal(FPosition);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    const int key = KeyOf(c, horizontal);
    int at = 0;  // after the last listed control whose key is at most this one's
    for (int j = FControlList->Count() - 1; j >= 0; --j) {
      if (KeyOf(static_cast<TControl*>(FControlList->Get(j)), horizontal) <= key) {
        at = j + 1;
        break;
      }
    }
    FControlList->Insert(at, c);
  }
  if (FAutoRUL) FRUList->AssignList(FControlList.get());
}

void TAdvCustomToolBar::GetSequenceControlList(TDbgList* List, bool VisibleOnly) {
  // Fills the caller's list from the children's present positions and leaves FControlList alone.
  // On a horizontal toolbar Top also counts, so controls stacked in one column can be told apart.
  if (!List) return;
  List->Clear();
  const bool horizontal = IsHorizontal(FPosition);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (VisibleOnly && !c->GetVisible()) continue;
    int at = 0;
    if (horizontal) {
      for (int j = List->Count() - 1; j >= 0; --j) {
        auto* e = static_cast<TControl*>(List->Get(j));
        // The walk goes down from the right end and stops at the first entry further left; if
        // there is none, the control goes to the front. For equal Lefts with Tops 2 and 24, a
        // control at Top 13 passes the 24, stops at the 2 and lands between them.
        if (e->Left() < c->Left()) {
          at = j + 1;
          break;
        }
        if (e->Left() == c->Left()) {
          // Among entries with the same Left: after the first (walking down) whose Top is at most its
          // Top, else before the entry where the walk started.
          at = j;
          for (int k = j; k >= 0 && static_cast<TControl*>(List->Get(k))->Left() == c->Left(); --k) {
            if (static_cast<TControl*>(List->Get(k))->Top() <= c->Top()) {
              at = k + 1;
              break;
            }
          }
          break;
        }
      }
    }
    List->Insert(at, c);
  }
}

int TAdvCustomToolBar::ControlIndex(int OldIndex, int Left, int Top) const {
  const int n = FControlList->Count();
  // A single listed control has nowhere else to go. OldIndex is -1 for a control that is not
  // listed yet.
  if (OldIndex >= 0 && n <= 1) return OldIndex;
  // A Left or Top of 0 counts as not placed yet and sends the control to the end.
  if (Left == 0 || Top == 0 || n == 0) return n;
  const bool horizontal = IsHorizontal(FPosition);
  for (int i = 0; i < n; ++i) {
    // The control's own entry is skipped, or it would find itself. With Lefts 10, 40 and 70, a new
    // control at 35 gets index 1 and one at 90 gets 3, the end.
    if (i == OldIndex) continue;
    auto* c = static_cast<TControl*>(FControlList->Get(i));
    if (horizontal ? c->Left() >= Left : c->Top() >= Top) return i;
  }
  return n;
}

int TAdvCustomToolBar::ReorderControl(int Index, int Left, int Top) {
  int to = ControlIndex(Index, Left, Top);
  if (to != Index && Index >= 0 && Index < FControlList->Count()) {
    void* c = FControlList->Get(Index);
    FControlList->Delete(Index);
    // The target was counted with the control still in the list, so it drops by one when the
    // control came from before it: moving entry 0 in front of entry 3 inserts at 2. An entry that
    // is already last gets the count as target and returns to its own place.
    if (Index < to) --to;
    FControlList->Insert(std::min(to, FControlList->Count()), c);
  }
  return to;
}

void TAdvCustomToolBar::InsertAdvToolBarControl(TAdvCustomToolBarControl* Control, int Index) {
  if (Index > FControlList->Count()) throw Exception("Invalid Index");
  // Only lists and binds the control; it does not become a child of the toolbar here. A null or
  // already listed control is passed over.
  if (!Control || FControlList->IndexOf(Control) >= 0) return;
  FControlList->Insert(Index, Control);
  Control->FAdvToolBar = this;
  SetControlsPosition(true);
}

int TAdvCustomToolBar::AddAdvToolBarControl(TAdvCustomToolBarControl* Control) {
  const int index = FControlList->Count();
  InsertAdvToolBarControl(Control, index);
  return index;
}

void TAdvCustomToolBar::RemoveAdvToolBarControl(TAdvCustomToolBarControl* Control) {
  if (FControlList->Remove(Control) >= 0) SetControlsPosition(true);
}

TControl* TAdvCustomToolBar::GetToolBarControls(int Index) const {
  if (Index < 0 || Index >= FControlList->Count()) return nullptr;
  return static_cast<TControl*>(FControlList->Get(Index));
}

void TAdvCustomToolBar::InsertControl(TControl* Control) {
  if (!Control) return;
  if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Control)) {
    // AutoSize has to go off before SetPosition and AdjustSize below, which would otherwise
    // replace the separator's size.
    if (dynamic_cast<TAdvToolBarSeparator*>(tc) && HostKind() == TToolBarHostKind::Page) tc->SetAutoSize(false);
    tc->FAdvToolBar = this;
    tc->SetPosition(FPosition);
    if (!Loading() && !Designing()) tc->AdjustSize();
  }
  // The exact class is asked for, so other classes derived from TAdvGlowButton keep their
  // appearance here. UpdateAllGlowButtons has no such limit and reaches them at the next change of
  // look.
  if (FCurrentToolBarStyler &&
      (Control->ClassType() == TAdvGlowButton::StaticClass() || dynamic_cast<TDBAdvGlowButton*>(Control)))
    static_cast<TAdvCustomGlowButton*>(Control)->SetAppearance(FCurrentToolBarStyler->GetGlowButtonAppearance());
  // A glow button added later wears the look its neighbours were given by the last change of look.
  if (FGlowStyleGiven != tsCustom && dynamic_cast<TAdvCustomGlowButton*>(Control))
    if (IKDRStyle* st = AsKDRStyle(Control)) st->SetComponentStyle(FGlowStyleGiven);
  if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(Control)) {
    // These handlers capture this toolbar, so the destructor clears them on the children it still
    // has. The key handler is bound only if the toolbar stands on a pager page at this moment.
    g->OnSetButtonSize = [this](TObject* s, int& w, int& h) { OnSetGlowButtonSize(s, w, h); };
    g->OnInternalClick = [this](TObject* s) { OnGlowButtonClick(s); };
    if (HostKind() == TToolBarHostKind::Page)
      g->OnInternalKeyDown = [this](TObject* s, Word& key, TShiftState shift) { OnGlowButtonKeyDown(s, key, shift); };
  }
  // SetAdvToolBar and the control-change message can both bring the same control here. One that is
  // already listed is only moved to the place its position asks for.
  const int index = FControlList->IndexOf(Control);
  if (index < 0) {
    int at = ControlIndex(-1, Control->Left(), Control->Top());
    FControlList->Insert(std::min(at, FControlList->Count()), Control);
  } else {
    ReorderControl(index, Control->Left(), Control->Top());
  }
  if (FAutoRUL) FRUList->Add(Control);
  SetControlsPosition(true);
}

void TAdvCustomToolBar::RemoveControl(TControl* Control) {
  // A removal can arrive twice, directly from SetAdvToolBar and again by message when the parent
  // changes. The second call finds nothing listed and stops here.
  if (!FControlList || FControlList->IndexOf(Control) < 0) return;
  if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(Control); tc && tc->IsToolBarButton()) tc->FAdvToolBar = nullptr;
  FControlList->Remove(Control);
  if (FAutoRUL) {
    FRUList->Remove(Control);
    FOverflowList->Remove(Control);
  }
  FSequenceList->Remove(Control);
  SetControlsPosition(true);
}

void TAdvCustomToolBar::AdjustControl(TControl* Control) {
  const int index = FControlList->IndexOf(Control);
  if (index < 0) return;
  // Only in the designer or while loading does a child's position decide its place in the list. At
  // run time the order stands and just the layout runs again.
  if (Designing() || Loading()) ReorderControl(index, Control->Left(), Control->Top());
  SetControlsPosition(true);
}

void TAdvCustomToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // A child whose bounds change arrives as AControl. FArranging holds this back while the toolbar
  // resizes children itself, as in SetImages, which then lays out once at the end.
  if (!AControl || FArranging) return;
  AdjustControl(AControl);
}

int TAdvCustomToolBar::AddToolBarControl(TControl* Control) {
  if (!Control || FControlList->IndexOf(Control) >= 0 || Control->Parent() == this) return -1;
  // Setting the parent makes the toolbar list the control at a slot taken from its Left and Top,
  // so it is moved to the end afterwards. The result is its index, or -1 if it was null, already
  // here or not taken.
  Control->SetParent(this);
  const int index = FControlList->IndexOf(Control);
  if (index < 0) return -1;
  const int last = FControlList->Count() - 1;
  MoveToolBarControl(index, last);
  return last;
}

void TAdvCustomToolBar::InsertToolBarControl(int Index, TControl* Control) {
  if (!Control || FControlList->IndexOf(Control) >= 0 || Control->Parent() == this) return;
  const int at = AddToolBarControl(Control);
  // The control joins at the end and is then moved. An Index outside the list leaves it at the
  // end.
  if (at >= 0) MoveToolBarControl(at, Index);
}

void TAdvCustomToolBar::MoveToolBarControl(int CurIndex, int NewIndex) {
  const int n = FControlList->Count();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n || CurIndex == NewIndex) return;
  FControlList->Move(CurIndex, NewIndex);
  SetControlsPosition(true);
}

void TAdvCustomToolBar::Dispatch(TMessage& Message) {
  if (MenuMessage(Message)) return;
  switch (Message.Msg) {
    // WParam is the child; LParam is non-zero when it arrives and 0 when it leaves. Menu
    // references to a leaving child are dropped even under FInternalChange, which holds back only
    // the changes to the list.
    case CM_CONTROLCHANGE: {
      TCustomControl::Dispatch(Message);
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      if (!c) return;
      if (!Message.LParam) ForgetMenuReferences(c);
      if (FInternalChange) return;
      if (Message.LParam) InsertControl(c);
      else RemoveControl(c);
      return;
    }
    case WM_ERASEBKGND: Message.Result = 1; return;  // the paint covers the whole client area
    case CM_VISIBLECHANGED:
      TCustomControl::Dispatch(Message);
      // The state decides who has to follow the change: the panel of a docked toolbar, the window
      // of a floating one, or the page, which places its toolbars again and then shrinks or
      // enlarges them.
      if (FState == tsDocked && FAdvDockPanel && !Designing()) FAdvDockPanel->UpdateToolBarVisibility(this);
      if (FState == tsFloating) FloatingWindowFollowsVisibility();
      if (auto* page = dynamic_cast<TAdvPage*>(Parent()); page && (FState == tsDocked || FState == tsFixed)) {
        page->UpdateAdvToolBarsPosition();
        if (GetVisible()) page->DecreaseToolBarSize();
        else page->IncreaseToolBarSize();
      }
      return;
    case CM_HINTSHOW:
      TCustomControl::Dispatch(Message);
      CMHintShow(Message);
      return;
    case CM_MOUSELEAVE:
      TCustomControl::Dispatch(Message);
      MouseLeft();
      return;
    case CM_MOUSEENTER:
      TCustomControl::Dispatch(Message);
      MouseEntered();
      return;
    case CM_FOCUSCHANGED:
      TCustomControl::Dispatch(Message);
      FocusChanged(reinterpret_cast<TWinControl*>(Message.LParam));
      return;
    case WM_KEYDOWN:
      // A key on the toolbar while its page shows its tab's key tip ends the toolbars' key tips.
      if (auto* page = dynamic_cast<TAdvPage*>(Parent()); page && page->ShortCutHintWindow() &&
                                                          page->ShortCutHintWindow()->GetVisible())
        page->HideShortCutHintOfAllToolBars();
      CompactCloneKeyDown(static_cast<Word>(Message.WParam));
      TCustomControl::Dispatch(Message);
      return;
    case WM_TIMER:
      TCustomControl::Dispatch(Message);
      // 500 is the timer id that WM_DESTROY kills below; ticks with other ids only reach the base
      // class.
      if (Message.WParam == 500) FloatTimerTick();
      return;
    case WM_DESTROY:
      // The timer belongs to the window handle, so it is stopped before the base class finishes
      // with that handle.
      if (FFloatTimer) {
        KillTimer(Handle(), 500);
        FFloatTimer = 0;
      }
      TCustomControl::Dispatch(Message);
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// ---- styling ---------------------------------------------------------------------------------------

void TAdvCustomToolBar::SetToolBarStyler(TCustomAdvToolBarStyler* Value) {
  // Null is let through even when no styler is set, because SetParentStyler uses it to start the
  // search below again.
  if (Value && Value == FToolBarStyler) return;
  if (FToolBarStyler && FToolBarStyler != FInternalToolBarStyler) {
    FToolBarStyler->RemoveControl(this);
    FToolBarStyler->RemoveFreeNotification(this);
  }
  // Value is only the first candidate. While the toolbar follows its parent, the styler of the
  // last dock panel replaces it, and that of a hosting parent replaces both. If none is left, the
  // toolbar's own styler takes over.
  FToolBarStyler = Value;
  // Following the parent: the dock panel the toolbar was last docked into lends its styler.
  if (FParentStyler && FLastDockPanel && FLastDockPanel->ActiveStyler() &&
      !FLastDockPanel->ActiveStyler()->ComponentState().Contains(csDestroying))
    FToolBarStyler = FLastDockPanel->ActiveStyler();
  // On a pager page the pager's styler.
  if (auto* host = dynamic_cast<IAdvToolBarHost*>(Parent()); FParentStyler && host && host->HostStyler())
    FToolBarStyler = host->HostStyler();
  if (FToolBarStyler) {
    FCurrentToolBarStyler = FToolBarStyler;
    FToolBarStyler->AddControl(this);
    FToolBarStyler->FreeNotification(this);
  } else {
    FCurrentToolBarStyler = FInternalToolBarStyler;
  }
  if (Parent()) UpdateAllGlowButtons();
  if (!Loading()) AdjustSizeOfAllButtons(false);  // the new styler's fonts
  Invalidate();
}

void TAdvCustomToolBar::SetParentStyler(bool Value) {
  // Only a repeated false returns early. True again looks up the parent's styler anew, which
  // SetParent relies on after docking.
  if (!Value && Value == FParentStyler) return;
  FParentStyler = Value;
  SetToolBarStyler(nullptr);
}

void TAdvCustomToolBar::UpdateMe(int Kind) {
  if (!FCurrentToolBarStyler) return;
  SetColor(FCurrentToolBarStyler->GetColor()->GetColor());
  using S = TCustomAdvToolBarStyler;
  const bool all = Kind == S::ckAssignment;  // the whole look
  // The buttons get their new appearance before they are measured below, since their size depends
  // on the fonts.
  if (all || Kind == S::ckColors || Kind == S::ckGlow) UpdateAllGlowButtons();
  // A whole look (a style file among them) may bring other caption fonts, larger or smaller: the
  // buttons measure themselves again from their content, and a floating toolbar's thickness
  // follows them, as on a toolbar made under that look.
  if (all && !Loading()) {
    FMeasuringAfresh = true;
    AdjustSizeOfAllButtons(false);
    FMeasuringAfresh = false;
    if (FState == tsFloating) FDockedThickness = GetSizeAtDock(true);
  }
  if (all || Kind == S::ckGrip) SetControlsPosition(true);
  if (FFloatingWindow) DressFloatingWindow(FFloatingWindow, FCurrentToolBarStyler);
  // Containers are matched by their exact class name, so a derived class with another name is not
  // repainted by this loop.
  if (all || Kind == S::ckContainer) {
    // The containers take their frame from the styler.
    for (int i = 0; i < FControlList->Count(); ++i)
      if (auto* c = static_cast<TControl*>(FControlList->Get(i)); c->ClassName() == "TAdvToolBarContainer") c->Invalidate();
  }
  Invalidate();
}

void TAdvCustomToolBar::UpdateAllGlowButtons() {
  if (!FCurrentToolBarStyler) return;
  const TKDRStyle style = FCurrentToolBarStyler->GetComponentStyle();
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* c = static_cast<TControl*>(FControlList->Get(i));
    if (auto* g = dynamic_cast<TAdvCustomGlowButton*>(c)) {
      // A compact toolbar hands out the styler's compact appearance instead of the usual one.
      g->SetAppearance(FCompact ? FCurrentToolBarStyler->GetCompactGlowButtonAppearance()
                                : FCurrentToolBarStyler->GetGlowButtonAppearance());
      // Remembered only if a glow button was really given this style; InsertControl passes it on
      // to buttons added later.
      FGlowStyleGiven = style;
    }
    // With tsCustom no style is pushed, so the controls keep the one they have.
    if (style != tsCustom)
      if (IKDRStyle* s = AsKDRStyle(c)) s->SetComponentStyle(style);
  }
  UpdateCompactButton();  // not among the controls, but part of the toolbar's look
}

// ---- properties ------------------------------------------------------------------------------------

void TAdvCustomToolBar::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetAutoSizeEx(bool Value) {
  if (Value == GetAutoSize()) return;
  // AutoSize can be switched off only on a fixed toolbar outside a dock panel; docked and floating
  // ones ignore the request.
  if (!Value && !(FState == tsFixed && HostKind() != TToolBarHostKind::DockPanel)) return;
  TControl::SetAutoSize(Value);
  SetControlsPosition(true);
  // Limits left from automatic sizing would still hold the size, so they are all set to 0, which
  // means none.
  if (!Value) SetConstraints(0, 0, 0, 0);
}

void TAdvCustomToolBar::SetAutoPositionControls(bool Value) {
  if (Value == FAutoPositionControls) return;
  if (!Value && !(FState == tsFixed && HostKind() != TToolBarHostKind::DockPanel)) return;
  FAutoPositionControls = Value;
  // Switching this off takes AutoSize along; switching it on again does not bring AutoSize back.
  if (Value) SetControlsPosition(true);
  else SetAutoSizeEx(false);
}

void TAdvCustomToolBar::SetToolBarCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  SetText(Value);
  Invalidate();
}

void TAdvCustomToolBar::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Invalidate();
}

void TAdvCustomToolBar::SetCaptionHeight(int Value) {
  if (FCaptionHeight == Value) return;
  FCaptionHeight = Value;
  // A caption that is not shown needs no new layout, so the value is only stored.
  if (!FShowCaption) return;
  SetControlsPosition(false);
  Invalidate();
}

void TAdvCustomToolBar::SetCaptionPosition(TCaptionPosition Value) {
  if (FCaptionPosition == Value) return;
  FCaptionPosition = Value;
  if (!FShowCaption) return;
  SetControlsPosition(false);
  Invalidate();
}

void TAdvCustomToolBar::SetCaptionAlignment(TAlignment Value) {
  if (FCaptionAlignment == Value) return;
  FCaptionAlignment = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  SetControlsPosition(true);
  Invalidate();
}

void TAdvCustomToolBar::SetShowRightHandle(bool Value) {
  if (FShowRightHandle == Value) return;
  FShowRightHandle = Value;
  // Without the handle only its end cap is left.
  FPopupIndicatorWidth = Value ? 14 : 4;
  SetControlsPosition(true);
  // The handle takes up room on the toolbar, so the panel has to place its rows again.
  if (FState == tsDocked && FAdvDockPanel) FAdvDockPanel->Rows()->SetRowsPosition();
  Invalidate();
}

void TAdvCustomToolBar::SetShowClose(bool Value) { FShowClose = Value; }

void TAdvCustomToolBar::SetShowOptionIndicator(bool Value) {
  if (FShowOptionIndicator == Value) return;
  FShowOptionIndicator = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetShowPopupIndicator(bool Value) {
  if (FShowPopupIndicator == Value) return;
  FShowPopupIndicator = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetWideCaption(const WideString& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetParentOptionPicture(bool Value) {
  if (FParentOptionPicture == Value) return;
  FParentOptionPicture = Value;
  Invalidate();
}

void TAdvCustomToolBar::SetFullSize(bool Value) {
  if (FFullSize == Value) return;
  FFullSize = Value;
  UpdateRULists();
  // The value is stored in any state, but only a docked toolbar acts on it at once. Switching it
  // on also makes the toolbar follow the panel's styler, and switching it off leaves that as it
  // is.
  if (FState != tsDocked || !FAdvDockPanel) return;
  if (Value) {
    SetParentStyler(true);
    FAdvDockPanel->SetToolBarFullSize(this);
    SetControlsPosition(false);
  } else {
    UpdateSize();
  }
}

void TAdvCustomToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A docked toolbar goes through its panel first, unless FAllowBoundChange is set. On a page the
  // height is then capped: with a client height of 100 and ATop 5 it is at most 95 less
  // PageMargin. A negative ATop counts as 0.
  if (FState == tsDocked && FAdvDockPanel && !FAllowBoundChange)
    FAdvDockPanel->SetToolBarBounds(this, ALeft, ATop, AWidth, AHeight);
  // On a page no taller than the page, so that a caption at the bottom stays in sight.
  if (HostKind() == TToolBarHostKind::Page && Parent()->ClientHeight() > 2 * PageMargin)
    AHeight = std::min(AHeight, std::max(0, Parent()->ClientHeight() - std::max(ATop, 0) - PageMargin));
  // The old size is compared with the real size after the base call, not with the arguments,
  // because constraints may have altered them.
  const int w = Width(), h = Height();
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if ((Width() != w || Height() != h) && !FArranging && !Loading()) UpdateRULists();
  // The columns of a ribbon toolbar of given height stack as deep as the new height lets them.
  if (Height() != h && !FArranging && !Loading() && !GetAutoSize() && OnRibbonParent()) SetControlsPosition(false);
}

void TAdvCustomToolBar::SetOptionMenu(TPopupMenu* Value) {
  if (FOptionMenu) FOptionMenu->RemoveFreeNotification(this);
  FOptionMenu = Value;
  // With this request Notification clears the field if the menu is freed first.
  if (FOptionMenu) FOptionMenu->FreeNotification(this);
}

void TAdvCustomToolBar::ForAllToolBarControls(const std::function<void(TAdvCustomToolBarControl*)>& Action) const {
  for (int i = 0; i < FControlList->Count(); ++i)
    if (auto* tc = dynamic_cast<TAdvCustomToolBarControl*>(static_cast<TControl*>(FControlList->Get(i)))) Action(tc);
}

void TAdvCustomToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  TCustomImageList* old = FImages;
  // From 16-pixel to 24-pixel images a toolbar 26 high becomes 24 + 26 - 16 = 34 high; with no new
  // list it becomes 10. The first list ever set leaves the size alone.
  if (old) {
    // The cross size follows the image size.
    if (IsHorizontal(FPosition)) SetHeight(Value ? Value->GetHeight() + Height() - old->GetHeight() : Height() - old->GetHeight());
    else SetWidth(Value ? Value->GetWidth() + Width() - old->GetWidth() : Width() - old->GetWidth());
    old->RemoveFreeNotification(this);
  }
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  // Each AdjustSize would otherwise start a layout through AlignControls. The flag holds them
  // back, and one layout follows for all.
  FArranging = true;
  ForAllToolBarControls([](TAdvCustomToolBarControl* c) { c->AdjustSize(); });
  FArranging = false;
  SetControlsPosition(true);
  // Separators take their length from the toolbar's size, which may differ after the layout, so
  // the controls measure themselves once more.
  if (old) ForAllToolBarControls([](TAdvCustomToolBarControl* c) { c->AdjustSize(); });
  Invalidate();
}

void TAdvCustomToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages == Value) return;
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (FDisabledImages) FDisabledImages->FreeNotification(this);
  ForAllToolBarControls([](TAdvCustomToolBarControl* c) { c->AdjustSize(); });
  Invalidate();
}

int TAdvCustomToolBar::GetToolBarIndex() const {
  auto* page = dynamic_cast<TAdvPage*>(Parent());
  // The result is -1 off a pager page, and the page is asked with null if this is not a
  // TAdvToolBar.
  return page ? page->IndexOfAdvToolBar(dynamic_cast<TAdvToolBar*>(const_cast<TAdvCustomToolBar*>(this))) : -1;
}

void TAdvCustomToolBar::SetToolBarIndex(int Value) {
  auto* page = dynamic_cast<TAdvPage*>(Parent());
  // An empty page must be ruled out first, since the clamp needs an upper bound of at least 0.
  // With three toolbars, 7 becomes 2 and -1 becomes 0.
  if (!page || page->GetAdvToolBarCount() == 0) return;
  Value = std::clamp(Value, 0, page->GetAdvToolBarCount() - 1);
  const int current = GetToolBarIndex();
  if (current < 0 || current == Value) return;
  page->MoveAdvToolBar(current, Value);
}

// ---- update batching -------------------------------------------------------------------------------

void TAdvCustomToolBar::BeginUpdate() {
  // The count does not depend on visibility: a toolbar hidden meanwhile still comes back to 0.
  if (FUpdateCount++ == 0 && HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TAdvCustomToolBar::EndUpdate() {
  // Calls nest: after two BeginUpdate calls only the second EndUpdate goes on. A surplus call does
  // not push the count below 0.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount > 0) return;
  if (HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, 1, 0);
    // Switching redraw on again paints nothing by itself, so the whole window is marked for
    // painting.
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  SetControlsPosition(true);
}

void TAdvCustomToolBar::Update() {
  TCustomControl::Update();
  // Update also lays out the controls, after the base class has carried out the pending painting.
  SetControlsPosition(true);
}

RK4T_PUBLISHED(TAdvCustomToolBarControl)
RK4T_PUBLISHED(TAdvToolBarSeparator)
RK4T_PUBLISHED(TAdvCustomToolBar)
RK4T_PUBLISHED(TAdvToolBar)

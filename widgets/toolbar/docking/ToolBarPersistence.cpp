/*
 * Writes the layout of dock panels and toolbars to a settings store and builds it up again from
 * there. Each save or load asks its TPersistence for a store, does nothing when it gets none, and
 * lets the store go at the end of the call. A panel handles rows, places and sizes of its
 * toolbars; a toolbar handles its own floating state and the visibility of its controls. Loading a
 * panel takes its rows apart first and then has to bring every toolbar of them back into a row.
 * Numbers that were read are limited before they reach bounds or loops.
 */
#include "widgets/toolbar/docking/ToolBarPersistence.h"

#include <algorithm>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"

namespace advtoolbar {

// Copies the four settings straight into the fields, so OnChange is not raised, and the owner
// stays the same. A source of another type is ignored.
void TPersistence::Assign(const TPersistent* Source) {
  if (auto* p = dynamic_cast<const TPersistence*>(Source)) {
    FLocation = p->FLocation;
    FKey = p->FKey;
    FSection = p->FSection;
    FEnabled = p->FEnabled;
  }
}

void TPersistence::SetLocation(TPersistenceLocation Value) {
  if (Value == FLocation) return;
  FLocation = Value;
  Change();
}

void TPersistence::SetKey(const AnsiString& Value) {
  if (Value == FKey) return;
  FKey = Value;
  Change();
}

void TPersistence::SetSection(const AnsiString& Value) {
  if (Value == FSection) return;
  FSection = Value;
  Change();
}

void TPersistence::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Change();
}

void TPersistence::Change() {
  if (OnChange) OnChange(this);
}

// A null result is the sign for switched off, and each save and load tests for it. The key serves
// as the file name for an INI file and as the registry key otherwise.
std::unique_ptr<TCustomIniFile> TPersistence::Open() const {
  if (!FEnabled || FKey.empty() || FSection.empty()) return nullptr;
  if (FLocation == plIniFile) return std::make_unique<TIniFile>(FKey);
  return std::make_unique<TRegistryIniFile>(FKey);
}

}  // namespace advtoolbar

using namespace advtoolbar;

namespace {
TAdvCustomToolBar* BarAt(TDbgList* L, int I) { return static_cast<TAdvCustomToolBar*>(L->Get(I)); }

bool SameName(const AnsiString& A, const AnsiString& B) { return SameText(A, B); }

// No screen reaches past what X keeps in 16 bits; a stored place or size beyond it is damage, and
// taken as it stands it would overflow the sums of the toolbar's bounds.
constexpr int kFarthest = 32767;

// A stored 100000 becomes 32767, and -100000 becomes -32767.
int StoredPlace(int Value) { return std::clamp(Value, -kFarthest, kFarthest); }

// A stored size held to what the toolbar's constraints allow (0: no limit); none at all keeps Current.
int Constrained(int Value, int Current, int Min, int Max) {
  if (Value <= 0) return Current;
  // The maximum is applied after the minimum and wins if the two contradict each other. A stored
  // 500 with limits 50 and 300 gives 300; with a maximum of 0 it stays 500.
  Value = std::max(Value, Min);
  if (Max > 0) Value = std::min(Value, Max);
  return std::min(Value, kFarthest);
}

// Every dock panel of the form that holds Panel, other than Panel, without looking into panels.
void CollectPanels(TWinControl* C, TAdvDockPanel* Panel, std::vector<TAdvDockPanel*>& Out) {
  for (int i = 0; i < C->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(C->Controls(i));
    // Controls without a window of their own cannot hold a dock panel.
    if (!w) continue;
    if (auto* p = dynamic_cast<TAdvDockPanel*>(w)) {
      if (p != Panel && !Panel->ContainsControl(p) && std::find(Out.begin(), Out.end(), p) == Out.end()) Out.push_back(p);
      continue;
    }
    CollectPanels(w, Panel, Out);
  }
}
}  // namespace

// ---- dock panel ------------------------------------------------------------------------------------

void TAdvDockPanel::SetPersistence(TPersistence* Value) { FPersistence->Assign(Value); }

// Hands changed settings on to the toolbars standing in rows; those in the hidden list are not
// visited here.
void TAdvDockPanel::OnPersistenceChange(TObject*) {
  for (int r = 0; r < FRows->Count(); ++r) {
    TDbgList* bars = FRows->GetItem(r)->RowToolBars();
    for (int i = 0; i < bars->Count(); ++i) SharePersistence(BarAt(bars, i));
  }
}

// The section is left out on purpose of the copy: each toolbar keeps its own, while store, key and
// switch come from the panel.
void TAdvDockPanel::SharePersistence(TAdvCustomToolBar* ToolBar) const {
  TPersistence* p = ToolBar->GetPersistence();
  p->SetEnabled(FPersistence->GetEnabled());
  p->SetKey(FPersistence->GetKey());
  p->SetLocation(FPersistence->GetLocation());
}

void TAdvDockPanel::SaveToolBarsPosition() {
  if (Designing()) return;
  std::unique_ptr<TCustomIniFile> ini = FPersistence->Open();
  if (!ini) return;
  const AnsiString section = FPersistence->GetSection();
  std::vector<TAdvCustomToolBar*> bars;
  for (int r = 0; r < FRows->Count(); ++r) {
    TDbgList* row = FRows->GetItem(r)->RowToolBars();
    for (int i = 0; i < row->Count(); ++i) bars.push_back(BarAt(row, i));
  }
  // Hidden toolbars go last, so the row toolbars keep the lower numbers and come back in row
  // order.
  for (int i = 0; i < FHiddenToolBars->Count(); ++i) bars.push_back(BarAt(FHiddenToolBars.get(), i));
  ini->WriteInteger(section, "ToolBarCount", static_cast<int>(bars.size()));
  ini->WriteInteger(section, "RowCount", FRows->Count());
  // Numbering starts at 1, as the loop in LoadToolBarsPosition expects.
  int n = 1;
  for (TAdvCustomToolBar* t : bars) {
    const AnsiString name = t->GetName();
    ini->WriteString(section, "Name" + IntToStr(n), name);
    ini->WriteInteger(section, name + ".Row", t->GetRow());
    ini->WriteInteger(section, name + ".Left", t->Left());
    ini->WriteInteger(section, name + ".Top", t->Top());
    ini->WriteInteger(section, name + ".Width", t->Width());
    ini->WriteInteger(section, name + ".Height", t->Height());
    ini->WriteInteger(section, name + ".Visible", t->GetVisible() ? 1 : 0);
    ++n;
  }
  ini->UpdateFile();
}

// Rebuilds the rows in four stages: note the toolbars in the present rows, clear the rows, place
// each toolbar named in the store, then give the remaining ones rows of their own. A value missing
// from the store falls back to what the toolbar has now.
void TAdvDockPanel::LoadToolBarsPosition() {
  if (Designing()) return;
  std::unique_ptr<TCustomIniFile> ini = FPersistence->Open();
  if (!ini) return;
  const AnsiString section = FPersistence->GetSection();
  std::vector<TAdvCustomToolBar*> unnamed;  // the toolbars of the rows, row by row
  for (int r = 0; r < FRows->Count(); ++r) {
    TDbgList* row = FRows->GetItem(r)->RowToolBars();
    for (int i = 0; i < row->Count(); ++i) unnamed.push_back(BarAt(row, i));
  }
  int count = ini->ReadInteger(section, "ToolBarCount", 0);
  // This has to come before the rows are cleared: with nothing stored, the present layout stays as
  // it is.
  if (count <= 0) return;
  // Counts are held to what the section can hold: a name key per toolbar, a toolbar per row.
  auto keys = std::make_unique<TStringList>();
  ini->ReadSection(section, keys.get());
  // A save of two toolbars writes 16 keys, 7 for each and the 2 counts, so a damaged count of
  // 1000000 leads to 16 rounds at most.
  count = std::min(count, keys->Count());
  int rows = ini->ReadInteger(section, "RowCount", FRows->Count());
  rows = std::clamp(rows, 0, count);
  // From here until the end of the method the former row toolbars are known by the list unnamed
  // and stand in no row. Leaving early would lose their place on the panel.
  for (int r = 0; r < FRows->Count(); ++r) FRows->GetItem(r)->RowToolBars()->Clear();
  FRows->Clear();
  for (int r = 0; r < rows; ++r) FRows->Add();
  std::vector<TAdvDockPanel*> others;
  // The search covers the whole form, because a toolbar may have been dragged to another panel
  // since the layout was designed.
  if (TCustomForm* form = GetParentForm(this)) CollectPanels(form, this, others);

  for (int i = 1; i <= count; ++i) {
    const AnsiString name = ini->ReadString(section, "Name" + IntToStr(i), GetName());
    TAdvCustomToolBar* bar = nullptr;
    auto it = std::find_if(unnamed.begin(), unnamed.end(), [&](TAdvCustomToolBar* t) { return SameName(t->GetName(), name); });
    if (it != unnamed.end()) {
      bar = *it;
      // Taking it off the list keeps it from getting a second row at the end, and a name stored
      // twice does not find it here again.
      unnamed.erase(it);
    } else {
      for (TAdvDockPanel* other : others) {
        for (int k = 0; k < other->GetAdvToolBarCount() && !bar; ++k)
          if (UpperCase(other->GetAdvToolBars(k)->GetName()) == UpperCase(name)) bar = other->GetAdvToolBars(k);
        if (bar) break;
      }
      if (bar) {
        // Taken over: docked here, then out of the row its docking made; it stays on this panel.
        bar->SetParent(this);
        // Docking may not have taken place; the toolbar is then left where it is.
        if (bar->GetAdvDockPanel() != this) continue;
        if (FRows->ValidRow(bar->GetRow())) FRows->GetItem(bar->GetRow())->RemoveToolBar(bar, true);
        // It belongs to no row until the stored one is assigned below.
        bar->SetRow(-1);
        FHiddenToolBars->Remove(bar);
      }
    }
    if (!bar) continue;
    const AnsiString n = bar->GetName();
    // Row, place and size are all read before anything is changed, so the fallbacks are the values
    // the toolbar had on entry to this part.
    const int row = ini->ReadInteger(section, n + ".Row", bar->GetRow());
    TSizeConstraints* c = bar->GetConstraints();
    const int left = StoredPlace(ini->ReadInteger(section, n + ".Left", bar->Left()));
    const int top = StoredPlace(ini->ReadInteger(section, n + ".Top", bar->Top()));
    const int width =
        Constrained(ini->ReadInteger(section, n + ".Width", bar->Width()), bar->Width(), c->GetMinWidth(), c->GetMaxWidth());
    const int height = Constrained(ini->ReadInteger(section, n + ".Height", bar->Height()), bar->Height(),
                                   c->GetMinHeight(), c->GetMaxHeight());
    const int visible = ini->ReadInteger(section, n + ".Visible", bar->GetVisible() ? 1 : 0);
    // A row that does not exist gets made rather than leaving the toolbar in no row at all.
    TRowCollectionItem* target = FRows->ValidRow(row) ? FRows->GetItem(row) : FRows->Add();
    // The check keeps a toolbar from standing twice in the same row.
    if (target->RowToolBars()->IndexOf(bar) < 0) target->RowToolBars()->Add(bar);
    // The index is taken from the row itself, since a stored row that does not exist was replaced
    // by a new one with another number.
    bar->SetRow(target->Index());
    // The former setting is kept and put back, since the toolbar must accept the stored bounds now
    // whatever it allowed before.
    const bool allow = bar->GetAllowBoundChange();
    bar->SetAllowBoundChange(true);
    if (width != bar->Width()) bar->SetWidth(width);
    if (left != bar->Left()) bar->SetLeft(left);
    if (top != bar->Top()) bar->SetTop(top);
    if (height != bar->Height()) bar->SetHeight(height);
    bar->SetAllowBoundChange(allow);
    // Only the low byte counts: 1 shows the toolbar, while 0 and 256 both hide it.
    if (((visible & 0xFF) != 0) != bar->GetVisible()) bar->SetVisible((visible & 0xFF) != 0);
  }
  // The empty rows are collected first, because deleting them while counting through FRows would
  // shift the indexes and skip rows.
  std::vector<TRowCollectionItem*> empty;
  for (int r = 0; r < FRows->Count(); ++r)
    if (FRows->GetItem(r)->RowToolBars()->Count() == 0) empty.push_back(FRows->GetItem(r));
  for (TRowCollectionItem* r : empty) FRows->DeleteMeIfEmpty(r);
  for (TAdvCustomToolBar* t : unnamed) FRows->Add()->AddToolBar(t);
  // Positions are worked out once, after rows have been removed and added; the toolbars' lists are
  // updated after that.
  FRows->SetRowsPosition();
  for (int i = 0; i < FToolBars->Count(); ++i)
    if (BarAt(FToolBars.get(), i)->GetVisible()) BarAt(FToolBars.get(), i)->UpdateRULists();
}

// ---- toolbar ---------------------------------------------------------------------------------------

void TAdvCustomToolBar::SetPersistence(TPersistence* Value) { FPersistence->Assign(Value); }

// A floating toolbar writes its whole state. A docked one touches the state only if the store
// still says floating, so a toolbar that never floated leaves no such keys. The visibility of the
// controls is written in both cases.
void TAdvCustomToolBar::SavePosition() {
  if (Designing()) return;
  std::unique_ptr<TCustomIniFile> ini = FPersistence->Open();
  if (!ini) return;
  const AnsiString section = FPersistence->GetSection(), name = GetName();
  if (FState == tsFloating) {
    ini->WriteString(section, name + ".Name", name);
    ini->WriteInteger(section, name + ".State", 1);
    ini->WriteInteger(section, name + ".FloatingRows", FFloatingRows);
    // The window knows where the user has moved it; the remembered position serves only while
    // there is no window.
    const TPoint at = FFloatingWindow ? TPoint(FFloatingWindow->Left(), FFloatingWindow->Top()) : FFloatingPos;
    ini->WriteInteger(section, name + ".Left", at.x);
    ini->WriteInteger(section, name + ".Top", at.y);
    ini->WriteInteger(section, name + ".Width", Width());
    ini->WriteInteger(section, name + ".Height", Height());
    ini->WriteInteger(section, name + ".Visible", GetVisible() ? 1 : 0);
  } else {
    const AnsiString stored = ini->ReadString(section, name + ".Name", "");
    const int state = ini->ReadInteger(section, name + ".State", 0);
    // Docked since it last floated: it must not float again at the next start.
    if (SameName(stored, name) && (state & 0xFF) == 1) ini->WriteInteger(section, name + ".State", static_cast<int>(FState));
  }
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* c = static_cast<TControl*>(FControlList->Get(i));
    // A control without a name has no key of its own to be stored under.
    if (!c->GetName().empty()) ini->WriteInteger(section, name + "." + c->GetName(), c->GetVisible() ? 1 : 0);
  }
  ini->UpdateFile();
}

// Makes the toolbar float again if the store says so, and then restores the visibility of its
// controls whether it floats or not. The row count is set before the second placement, because it
// changes the size of the window.
void TAdvCustomToolBar::LoadPosition() {
  if (Designing()) return;
  std::unique_ptr<TCustomIniFile> ini = FPersistence->Open();
  if (!ini) return;
  const AnsiString section = FPersistence->GetSection(), name = GetName();
  const AnsiString stored = ini->ReadString(section, name + ".Name", "");
  const int state = ini->ReadInteger(section, name + ".State", 0);
  if (SameName(stored, name) && (state & 0xFF) == 1) {
    const int rows = ini->ReadInteger(section, name + ".FloatingRows", FFloatingRows);
    const long long x = ini->ReadInteger(section, name + ".Left", Left()), y = ini->ReadInteger(section, name + ".Top", Top());
    // A place kept on a monitor unplugged since, or on a larger screen, comes back where its caption
    // can be grabbed; it is checked before the window is made, so no stored value reaches the window
    // system unchecked, and again at the window's own size.
    const std::vector<TRect> areas = MonitorWorkAreas();
    const TPoint first = FloatingWindowPlace(x, y, Width(), Height() + FCaptionHeight, FCaptionHeight, areas);
    SetFloating(first.x, first.y, true);
    // The stored count is used only when it is larger than the present one, and SetFloatingRows
    // still refuses it above the maximum.
    if (rows > FFloatingRows) SetFloatingRows(rows);
    if (TFloatingWindow* w = FFloatingWindow) {
      // The stored place is tried again, not the first result, so a window that fits at its real
      // size returns exactly there. Top() is the toolbar's distance from the window's top: with 3
      // and a caption of 15, the band is 18 pixels high.
      const TPoint at = FloatingWindowPlace(x, y, w->Width(), w->Height(), Top() + FCaptionHeight, areas);
      if (at != TPoint(w->Left(), w->Top())) w->SetBounds(at.x, at.y, w->Width(), w->Height());
    }
    const int visible = ini->ReadInteger(section, name + ".Visible", GetVisible() ? 1 : 0);
    if (((visible & 0xFF) != 0) != GetVisible()) SetVisible((visible & 0xFF) != 0);
  }
  bool changed = false;
  for (int i = 0; i < FControlList->Count(); ++i) {
    auto* c = static_cast<TControl*>(FControlList->Get(i));
    if (c->GetName().empty()) continue;
    // A control the store does not know keeps its present visibility.
    const bool visible = ini->ReadInteger(section, name + "." + c->GetName(), c->GetVisible() ? 1 : 0) != 0;
    if (visible == c->GetVisible()) continue;
    c->SetVisible(visible);
    changed = true;
  }
  // One layout after the loop serves all changed controls.
  if (changed) SetControlsPosition(true);
}

RK4T_PUBLISHED(advtoolbar::TPersistence)

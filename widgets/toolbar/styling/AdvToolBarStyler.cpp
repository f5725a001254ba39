/*
 * Holds the look that toolbars, dock panels and the pager draw with, and tells the registered
 * controls when it changes. A setter or the OnChange of an owned appearance object calls Change
 * with a kind, which goes to the controls at once or, inside a batch, waits as a bit until the
 * outermost EndUpdate. Controls can unregister in the middle of any walk over the list, so each
 * walk checks for that. The menu styler in use is switched between an assigned one and the
 * internal one, which exists from construction on.
 */
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

#include <bit>
#include <utility>
#include <vector>

#include "widgets/toolbar/toolbar/AdvToolBar.h"

TCustomAdvToolBarStyler::TCustomAdvToolBarStyler(TComponent* AOwner)
    : TComponent(AOwner), FControlList(std::make_unique<TDbgList>()) {
  FBackGround = std::make_unique<TBitmap>();
  FFont = std::make_unique<TFont>();
  FDragGripImage = std::make_unique<TBitmap>();
  FRightHandleImage = std::make_unique<TBitmap>();
  FCaptionAppearance = std::make_unique<TCaptionAppearance>();
  // These handlers lead to Change, which walks FControlList; the list is built in the initializer
  // list, before any of them can fire.
  FCaptionAppearance->OnChange = [this](TObject* s) { OnCaptionAppearanceChanged(s); };
  FColor = std::make_unique<TGradientBackground>();
  FDockColor = std::make_unique<TGradientBackground>();
  FColor->OnChange = [this](TObject* s) { BackgroundChanged(s); };
  FDockColor->OnChange = [this](TObject* s) { BackgroundChanged(s); };
  FButtonAppearance = std::make_unique<TButtonAppearance>();
  // Owned through the component tree, hence a raw pointer and no delete in the destructor.
  FInternalMenuStyler = new TAdvMenuStyler(this);
  FInternalMenuStyler->SetName("InternalMenuStyler");
  FInternalMenuStyler->SetSubComponent(true);  // part of the styler, never streamed apart
  FCurrentMenuStyler = FInternalMenuStyler;
  FColorHot = std::make_unique<TGradientBackground>();
  FColorHot->SetColor(clNone);
  FColorHot->SetColorTo(clNone);
  FCaptionFont = std::make_unique<TFont>();
  FContainerAppearance = std::make_unique<TContainerAppearance>();
  FContainerAppearance->OnChange = [this](TObject* s) { OnContainerAppearanceChanged(s); };
  FGlowButtonAppearance = std::make_unique<TGlowButtonAppearance>();
  FGlowButtonAppearance->OnChange = [this](TObject* s) { OnGlowButtonAppearanceChanged(s); };
  FCompactGlowButtonAppearance = std::make_unique<TGlowButtonAppearance>();
  FCompactGlowButtonAppearance->OnChange = [this](TObject* s) { OnGlowButtonAppearanceChanged(s); };
  FPagerCaption = std::make_unique<TVistaTextBackground>();
  FPagerCaption->OnChange = [this](TObject* s) { OnPagerCaptionChanged(s); };
  FTabAppearance = std::make_unique<TTabAppearance>();
  FTabAppearance->OnChange = [this](TObject* s) { OnTabAppearanceChanged(s); };
  FPageAppearance = std::make_unique<TVistaBackground>();
  FPageAppearance->OnChange = [this](TObject* s) { OnPageAppearanceChanged(s); };
  FGroupAppearance = std::make_unique<TGroupAppearance>();
  FGroupAppearance->OnChange = [this](TObject* s) { OnGroupAppearanceChanged(s); };
  FQATAppearance = std::make_unique<TQATAppearance>();
  FQATAppearance->OnChange = [this](TObject* s) { OnQATAppearanceChanged(s); };
  // Writes into both FFont and FCaptionFont, so it has to come after the two are created.
  ApplySystemFontName();
}

TCustomAdvToolBarStyler::~TCustomAdvToolBarStyler() {
  // Every control still using this styler goes back to its internal one; it must not keep a
  // pointer to a freed styler, whichever form the two sit on.
  std::vector<TCustomControl*> clients;
  // Copied first, because a control that is handed a null styler unregisters and shrinks the list
  // under the loop.
  for (int i = 0; i < FControlList->Count(); ++i) clients.push_back(static_cast<TCustomControl*>(FControlList->Get(i)));
  for (TCustomControl* c : clients) {
    // The list is asked before c is dereferenced: letting one control go may have freed or
    // unregistered another, and then only its address is left in clients. The order of the two
    // tests matters.
    if (FControlList->IndexOf(c) < 0 || c->Destroying()) continue;
    if (auto* bar = dynamic_cast<TAdvCustomToolBar*>(c)) {
      if (bar->GetToolBarStyler() == this) bar->SetToolBarStyler(nullptr);
    } else if (auto* client = dynamic_cast<IAdvToolBarStylerClient*>(c)) {
      if (client->GetToolBarStyler() == this) client->SetToolBarStyler(nullptr);
    }
  }
  FControlList->Clear();
}

// Sets only the font names; size and style stay. It makes no broadcast itself, so controls pick
// the names up with the next one.
void TCustomAdvToolBarStyler::ApplySystemFontName() {
  AnsiString name = advtoolbar::SystemFontName();
  FFont->SetName(name);
  FCaptionFont->SetName(name);
}

// ---- registration and broadcast --------------------------------------------------------------------

void TCustomAdvToolBarStyler::AddControl(TCustomControl* AControl) { FControlList->Add(AControl); }

void TCustomAdvToolBarStyler::RemoveControl(TCustomControl* AControl) {
  // Takes out one entry at most, so a control added twice stays registered once. An unknown
  // control is ignored.
  int i = FControlList->IndexOf(AControl);
  if (i >= 0) FControlList->Delete(i);
}

void TCustomAdvToolBarStyler::EndUpdate() {
  // An EndUpdate without a BeginUpdate does nothing and leaves the count at 0. An inner one only
  // lowers the count, and the outermost one stops here when no change came in.
  if (FChangeLock == 0 || --FChangeLock > 0 || FPendingKinds == 0) return;
  // Emptied before the broadcast, so that a batch opened by a listener's reaction starts without
  // the old kinds.
  const unsigned kinds = std::exchange(FPendingKinds, 0u);
  // One kind alone is told as itself; several as the whole look.
  const bool single = (kinds & (kinds - 1)) == 0;
  // The kind is the position of the only bit set. Kind 7 alone is 128, and 128 & 127 is 0, so 7 is
  // sent. Kinds 2 and 7 give 4 + 128 = 132, and 132 & 131 is 128, so ckAssignment is sent. Kind 0
  // alone is bit 0 and comes out as 0 again.
  Change(single ? std::countr_zero(kinds) : ckAssignment);
}

void TCustomAdvToolBarStyler::Change(int Kind) {
  if (FChangeLock > 0) {
    // A kind that changes many times in a batch sets the same bit again and so counts once. The
    // mask keeps the shift within the 32 bits.
    FPendingKinds |= 1u << (Kind & 31);
    return;
  }
  // A snapshot: a reaction may register or unregister controls; one that left is skipped.
  std::vector<void*> snapshot(FControlList->List(), FControlList->List() + FControlList->Count());
  // The membership test uses only the address and must stay ahead of the casts, since a control
  // that left may be freed already. A control registered during this walk is not in the snapshot
  // and misses this broadcast.
  for (void* p : snapshot) {
    if (FControlList->IndexOf(p) < 0) continue;
    auto* c = static_cast<TCustomControl*>(p);
    if (auto* bar = dynamic_cast<TAdvToolBar*>(c)) {
      if (bar->GetCompact() && bar->CompactToolBar()) bar->CompactToolBar()->UpdateMe(Kind);
      bar->UpdateMe(Kind);
    } else if (auto* client = dynamic_cast<IAdvToolBarStylerClient*>(c)) {
      client->UpdateMe(Kind);
    }
  }
}

void TCustomAdvToolBarStyler::ReleaseAllControls() {
  const int n = FControlList->Count();
  int i = 0, k = 0;
  // Walks the live list, not a copy. With A, B, C registered, releasing A leaves B at position 0,
  // so i stays and B is next. The bound k < n limits the passes to the count at the start, so the
  // loop ends even if a release registers something new.
  while (i < FControlList->Count() && k < n) {
    auto* c = static_cast<TObject*>(FControlList->GetItemsEx(i));
    auto* client = dynamic_cast<IAdvToolBarStylerClient*>(c);
    auto* control = dynamic_cast<TCustomControl*>(c);
    if (client && control && !control->Destroying() && client->GetToolBarStyler() == this) {
      client->SetToolBarStyler(nullptr);  // removes its entry: the same position holds the next one
      // Still listed after letting go, for example because it was registered twice: step past it,
      // or the same entry would be met again.
      if (FControlList->IndexOf(control) >= 0) ++i;
    } else {
      ++i;
    }
    ++k;
  }
}

void TCustomAdvToolBarStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // While the styler itself is being destroyed, its destructor deals with the controls, and
  // nothing should be broadcast from here.
  if (ComponentState().Contains(csDestroying) || Operation != opRemove) return;
  if (AComponent == FAdvMenuStyler) {
    // Falls back to the internal menu styler and tells the controls, so none goes on drawing with
    // the one being freed.
    SetAdvMenuStyler(nullptr);
  } else {
    // A component that is no control casts to null, which RemoveControl does not find in the list.
    RemoveControl(dynamic_cast<TCustomControl*>(AComponent));
  }
}

// ---- Assign ----------------------------------------------------------------------------------------

void TCustomAdvToolBarStyler::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TCustomAdvToolBarStyler*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  // The content goes into whichever menu styler is current here, the assigned one or the internal
  // one; the link to AdvMenuStyler itself stays as it was.
  if (s->FAdvMenuStyler) FCurrentMenuStyler->Assign(s->FAdvMenuStyler);
  FColor->Assign(s->FColor.get());
  FDockColor->Assign(s->FDockColor.get());
  FBackGround->Assign(s->FBackGround.get());
  // Outside a batch, each of these setters that finds a difference sends its own broadcast; a
  // TStylerUpdate around the Assign call joins them into one. The bitmaps and the font are copied
  // past their setters and announce nothing themselves.
  SetBackGroundTransparent(s->FBackGroundTransparent);
  SetBackGroundDisplay(s->FBackGroundDisplay);
  FFont->Assign(s->FFont.get());
  SetDragGripStyle(s->FDragGripStyle);
  FDragGripImage->Assign(s->FDragGripImage.get());
  FRightHandleImage->Assign(s->FRightHandleImage.get());
  SetFloatingWindowBorderColor(s->FFloatingWindowBorderColor);
  SetFloatingWindowBorderWidth(s->FFloatingWindowBorderWidth);
  FCaptionAppearance->Assign(s->FCaptionAppearance.get());
  SetTButtonAppearance(s->FButtonAppearance.get());
}

// ---- writers ---------------------------------------------------------------------------------------

void TCustomAdvToolBarStyler::SetAdvMenuStyler(TCustomAdvMenuStyler* Value) {
  // Watched wherever it lives, so that a freed menu styler is never the current one.
  if (FAdvMenuStyler && FAdvMenuStyler != Value) FAdvMenuStyler->RemoveFreeNotification(this);
  FAdvMenuStyler = Value;
  if (Value) Value->FreeNotification(this);
  // Set before the broadcast, because listeners fetch the menu styler through CurrentMenuStyler
  // while they react.
  FCurrentMenuStyler = Value ? Value : static_cast<TCustomAdvMenuStyler*>(FInternalMenuStyler);
  Change(ckMenu);
}

void TCustomAdvToolBarStyler::SetBackGround(TBitmap* Value) {
  // Copies the content into the styler's own bitmap; the caller keeps Value.
  FBackGround->Assign(Value);
  Change(ckBackground);
}

void TCustomAdvToolBarStyler::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Change(ckBackground);
}

void TCustomAdvToolBarStyler::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Change(ckColors);
}

void TCustomAdvToolBarStyler::SetRightHandleImage(TBitmap* Value) {
  FRightHandleImage->Assign(Value);
  Change(ckColors);
}

void TCustomAdvToolBarStyler::SetRoundEdges(bool Value) {
  FRoundEdges = Value;
  Change(ckColors);
}

void TCustomAdvToolBarStyler::SetSystemFont(bool Value) {
  if (FSystemFont == Value) return;
  FSystemFont = Value;
  // Switching off leaves the font names as they are; earlier names are not brought back.
  if (Value) ApplySystemFontName();
}

// The new value is stored before Change runs, so a control that reads the property in its UpdateMe
// gets the new one. Writing the same value again stops at the comparison, also when a listener
// does it.
#define RK4T_STYLER_ON_CHANGE(Type, Name, Kind)                 \
  void TCustomAdvToolBarStyler::Set##Name(Type Value) {         \
    if (F##Name == Value) return;                               \
    F##Name = Value;                                            \
    Change(Kind);                                               \
  }
RK4T_STYLER_ON_CHANGE(bool, BackGroundTransparent, ckBackground)
RK4T_STYLER_ON_CHANGE(TBackGroundDisplay, BackGroundDisplay, ckBackground)
RK4T_STYLER_ON_CHANGE(TColor, BorderColor, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, BorderColorHot, ckColors)
RK4T_STYLER_ON_CHANGE(TDragGripStyle, DragGripStyle, ckGrip)
RK4T_STYLER_ON_CHANGE(TColor, FloatingWindowBorderColor, ckColors)
RK4T_STYLER_ON_CHANGE(int, FloatingWindowBorderWidth, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, RightHandleColor, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, RightHandleColorTo, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, RightHandleColorHot, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, RightHandleColorHotTo, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, RightHandleColorDown, ckColors)
RK4T_STYLER_ON_CHANGE(TColor, RightHandleColorDownTo, ckColors)
RK4T_STYLER_ON_CHANGE(bool, Transparent, ckColors)
RK4T_STYLER_ON_CHANGE(TBevelCut, Bevel, ckColors)
RK4T_STYLER_ON_CHANGE(bool, UseBevel, ckColors)
#undef RK4T_STYLER_ON_CHANGE

RK4T_PUBLISHED(TCustomAdvToolBarStyler)

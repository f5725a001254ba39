/*
 * Stores the colours that office status bars paint with and tells the bars when they change. A
 * notifying setter of TVistaBackground ends in Changed; the styler has set OnChange there, so the
 * call reaches Change, which runs UpdateMe on each registered status bar. The styler's own border
 * colour takes the same way. FControlList holds plain pointers, so a bar's entry must be gone
 * before the bar is: RemoveControl and Notification see to that, and the destructor empties the
 * list when the styler goes first.
 */
#include "widgets/controls/AdvOfficeStatusBarStyler.h"

#include "widgets/controls/AdvOfficeStatusBar.h"

// ---- TVistaBackground --------------------------------------------------------------------------------

void TVistaBackground::Changed() {
  // An appearance that belongs to no styler may have no handler; its values then change silently.
  if (OnChange) OnChange(this);
}

#define RK4T_VISTA_NOTIFYING(Name)                  \
  void TVistaBackground::Set##Name(TColor Value) { \
    if (F##Name == Value) return;                   \
    F##Name = Value;                                \
    Changed();                                      \
  }
// The hot colours only store: they show the next time a panel is hot.
#define RK4T_VISTA_STORING(Name) \
  void TVistaBackground::Set##Name(TColor Value) { F##Name = Value; }
// Each entry supplies the body of a setter declared in the header: Color gives SetColor, which
// works on FColor.
RK4T_VISTA_NOTIFYING(BorderColor)
RK4T_VISTA_STORING(BorderColorHot)
RK4T_VISTA_NOTIFYING(BorderColorDown)
RK4T_VISTA_NOTIFYING(Color)
RK4T_VISTA_NOTIFYING(ColorTo)
RK4T_VISTA_STORING(ColorHot)
RK4T_VISTA_STORING(ColorHotTo)
RK4T_VISTA_NOTIFYING(ColorDown)
RK4T_VISTA_NOTIFYING(ColorDownTo)
RK4T_VISTA_NOTIFYING(ColorMirror)
RK4T_VISTA_NOTIFYING(ColorMirrorTo)
RK4T_VISTA_STORING(ColorMirrorHot)
RK4T_VISTA_STORING(ColorMirrorHotTo)
RK4T_VISTA_NOTIFYING(ColorMirrorDown)
RK4T_VISTA_NOTIFYING(ColorMirrorDownTo)
RK4T_VISTA_NOTIFYING(TextColor)
RK4T_VISTA_STORING(TextColorHot)
RK4T_VISTA_NOTIFYING(TextColorDown)
#undef RK4T_VISTA_NOTIFYING
#undef RK4T_VISTA_STORING

void TVistaBackground::SetSteps(int Value) {
  if (FSteps == Value) return;
  FSteps = Value;
  Changed();
}

// Has no test for an equal value, and Assign relies on that: its one notification is sent even if
// only colours differ.
void TVistaBackground::SetTextStyle(TFontStyles Value) {
  FTextStyle = Value;
  Changed();
}

void TVistaBackground::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TVistaBackground*>(Source);
  // A null Source or one of another class ends up in the inherited Assign.
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FBorderColor = s->FBorderColor;
  FBorderColorHot = s->FBorderColorHot;
  FBorderColorDown = s->FBorderColorDown;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorDown = s->FColorDown;
  FColorDownTo = s->FColorDownTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FColorMirrorHot = s->FColorMirrorHot;
  FColorMirrorHotTo = s->FColorMirrorHotTo;
  FColorMirrorDown = s->FColorMirrorDown;
  FColorMirrorDownTo = s->FColorMirrorDownTo;
  FSteps = s->FSteps;
  FTextColor = s->FTextColor;
  FTextColorHot = s->FTextColorHot;
  FTextColorDown = s->FTextColorDown;
  SetTextStyle(s->FTextStyle);
}

// ---- TCustomAdvOfficeStatusBarStyler -----------------------------------------------------------------

TCustomAdvOfficeStatusBarStyler::TCustomAdvOfficeStatusBarStyler(TComponent* AOwner)
    : TComponent(AOwner),
      FControlList(std::make_unique<TDbgList>()),
      FPanelAppearanceLight(std::make_unique<TVistaBackground>()),
      FPanelAppearanceDark(std::make_unique<TVistaBackground>()) {
  FPanelAppearanceLight->OnChange = [this](TObject* s) { OnPanelAppearanceChanged(s); };
  FPanelAppearanceDark->OnChange = [this](TObject* s) { OnPanelAppearanceChanged(s); };
}

TCustomAdvOfficeStatusBarStyler::~TCustomAdvOfficeStatusBarStyler() {
  // Sets csDestroying, at which Notification leaves the list alone while the loop below empties
  // it.
  Destroying();
  // Bars still registered fall back to their own stylers before this one goes.
  while (FControlList->Count() > 0) {
    auto* c = static_cast<TControl*>(FControlList->Get(FControlList->Count() - 1));
    // The entry goes before the bar is told, so the count falls on each pass and a RemoveControl
    // call from the bar would find nothing left to delete.
    FControlList->Delete(FControlList->Count() - 1);
    if (auto* bar = dynamic_cast<TAdvOfficeStatusBar*>(c)) bar->StylerDestroyed(this);
  }
  FPanelAppearanceLight->OnChange = nullptr;
  FPanelAppearanceDark->OnChange = nullptr;
}

// The bars are told once for each appearance and once more if the border colour differs. The list
// of registered bars is not copied.
void TCustomAdvOfficeStatusBarStyler::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TCustomAdvOfficeStatusBarStyler*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  FAutoThemeAdapt = s->FAutoThemeAdapt;
  FPanelAppearanceLight->Assign(s->FPanelAppearanceLight.get());
  FPanelAppearanceDark->Assign(s->FPanelAppearanceDark.get());
  SetBorderColor(s->FBorderColor);
}

void TCustomAdvOfficeStatusBarStyler::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Change(1);
}

void TCustomAdvOfficeStatusBarStyler::AddControl(TControl* AControl) { FControlList->Add(AControl); }

void TCustomAdvOfficeStatusBarStyler::RemoveControl(TControl* AControl) {
  int i = FControlList->IndexOf(AControl);
  if (i >= 0) FControlList->Delete(i);
}

void TCustomAdvOfficeStatusBarStyler::Change(int Kind) {
  // A registered control that is not a status bar is passed over.
  for (int i = 0; i < FControlList->Count(); ++i)
    if (auto* bar = dynamic_cast<TAdvOfficeStatusBar*>(static_cast<TControl*>(FControlList->GetItemsEx(i))))
      bar->UpdateMe(Kind);
}

void TCustomAdvOfficeStatusBarStyler::OnPanelAppearanceChanged(TObject*) { Change(1); }

// The loop runs backwards because Delete shifts the later entries down; going forwards would skip
// one after each removal.
void TCustomAdvOfficeStatusBarStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  // By address: a component being freed is no longer of its own class.
  for (int i = FControlList->Count() - 1; i >= 0; --i)
    if (static_cast<TComponent*>(static_cast<TControl*>(FControlList->Get(i))) == AComponent) FControlList->Delete(i);
}

RK4T_PUBLISHED(TVistaBackground)
RK4T_PUBLISHED(TCustomAdvOfficeStatusBarStyler)

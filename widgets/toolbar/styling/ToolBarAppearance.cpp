/*
 * Creates, copies and reports changes in the appearance sets of the toolbar family. A set holds
 * plain colours and sizes, and some own a font or nested sets on the heap that callers may edit in
 * place. A setter stores its value and may call the set's change method, which raises OnChange; a
 * nested set hooked up in its owner's constructor passes that on, so one edit can climb several
 * levels. Assign mostly writes fields directly and sends the last few through setters, so copying
 * is far quieter than setting the properties one by one.
 */
#include "widgets/toolbar/styling/ToolBarAppearance.h"

#include "widgets/drawing/AdvStyleIF.h"

namespace advtoolbar {

AnsiString SystemFontName() { return IsVista() ? AnsiString("Segoe UI") : AnsiString("Tahoma"); }

namespace {
// A set's own font: named by the system rule; the sets other than the button face also take 8 pt.
std::unique_ptr<TFont> NewSystemFont(bool EightPoint) {
  auto f = std::make_unique<TFont>();
  f->SetName(SystemFontName());
  if (EightPoint) {
    f->SetSize(8);
    // The empty style set clears bold, italic and the like, so these sets begin in a plain face.
    f->SetStyle(TFontStyles());
  }
  return f;
}

// SystemFont's setter, shared by every set with a font: true renames the font, false only stores.
void ApplySystemFont(bool& Stored, bool Value, TFont* Font) {
  // An equal value returns before the rename. A set starts with SystemFont true, so after its font
  // has been given another name, writing true again leaves that name; it takes false, then true,
  // to bring the system name back.
  if (Stored == Value) return;
  Stored = Value;
  if (Value) Font->SetName(SystemFontName());
}
}  // namespace

// ---- TButtonAppearance ---------------------------------------------------------------------------

TButtonAppearance::TButtonAppearance() : FCaptionFont(NewSystemFont(false)) {}
TButtonAppearance::~TButtonAppearance() = default;

// The setters that notify get here through the private Changed. With no handler attached the call
// does nothing.
void TButtonAppearance::Change() {
  if (OnChange) OnChange(this);
}

// Copies into the owned font, so the caller keeps its own object. It notifies even when the fonts
// are equal, and SystemFont stays as it was.
void TButtonAppearance::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Change();
}

void TButtonAppearance::SetSystemFont(bool Value) { ApplySystemFont(FSystemFont, Value, FCaptionFont.get()); }

void TButtonAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TButtonAppearance*>(Source);
  // A null source ends here too, since the cast of null gives null.
  if (!s) return;  // foreign sources are ignored
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorDown = s->FColorDown;
  FColorDownTo = s->FColorDownTo;
  FColorChecked = s->FColorChecked;
  FColorCheckedTo = s->FColorCheckedTo;
  FCaptionTextColor = s->FCaptionTextColor;
  FCaptionTextColorHot = s->FCaptionTextColorHot;
  FCaptionTextColorDown = s->FCaptionTextColorDown;
  FCaptionTextColorChecked = s->FCaptionTextColorChecked;
  FGradientDirection = s->FGradientDirection;
  FBorderColor = s->FBorderColor;
  FBorderHotColor = s->FBorderHotColor;
  FBorderDownColor = s->FBorderDownColor;
  FBorderCheckedColor = s->FBorderCheckedColor;
}

// ---- TVistaBackground ----------------------------------------------------------------------------

void TVistaBackground::Changed() {
  if (OnChange) OnChange(this);
}

void TVistaBackground::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TVistaBackground*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Direct writes raise no event; only the two gradient setters at the end can. A source that
  // differs in Color alone is copied silently, while one that differs in both gradients raises
  // OnChange twice, with the colours already in place.
  FSteps = s->FSteps;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FBorderColor = s->FBorderColor;
  SetGradient(s->FGradient);
  SetGradientMirror(s->FGradientMirror);
}

// ---- TVistaTextBackground ------------------------------------------------------------------------

TVistaTextBackground::TVistaTextBackground() : FFont(NewSystemFont(true)) {}
TVistaTextBackground::~TVistaTextBackground() = default;

void TVistaTextBackground::SetFont(TFont* Value) { FFont->Assign(Value); }
void TVistaTextBackground::SetSystemFont(bool Value) { ApplySystemFont(FSystemFont, Value, FFont.get()); }

void TVistaTextBackground::Assign(const TPersistent* Source) {
  // The base copies the face and raises the error for a foreign source, so the code below is not
  // reached in that case. A plain TVistaBackground passes the base but fails the cast, which
  // leaves text colour and font untouched.
  TVistaBackground::Assign(Source);
  if (auto* s = dynamic_cast<const TVistaTextBackground*>(Source)) {
    SetTextColor(s->FTextColor);
    FFont->Assign(s->FFont.get());
  }
}

}  // namespace advtoolbar

// ---- TGradientBackground -------------------------------------------------------------------------

TGradientBackground::TGradientBackground() {
  // These setters notify on every write, but OnChange is still empty during construction, so
  // nobody is called.
  SetColor(clWhite);
  SetColorTo(clBtnFace);
  SetSteps(64);
  SetDirection(advtoolbar::gdHorizontal);
}

void TGradientBackground::Changed() {
  if (OnChange) OnChange(this);
}

void TGradientBackground::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TGradientBackground*>(Source);
  if (!s) return;  // foreign sources are ignored
  // Writes the fields directly, although the setters of this class always notify. An owner that
  // copies a background through here therefore hears nothing, whereas a setter called on the
  // background itself does reach it.
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FDirection = s->FDirection;
  FSteps = s->FSteps;
}

// ---- TContainerAppearance ------------------------------------------------------------------------

void TContainerAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TContainerAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TContainerAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Raises up to two events; during the first, Line3D still holds its old value.
  SetLineColor(s->FLineColor);
  SetLine3D(s->FLine3D);
}

// ---- TCaptionAppearance --------------------------------------------------------------------------

void TCaptionAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TCaptionAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TCaptionAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Six colours are stored before the two setters run, so a handler already sees them new.
  FCaptionColor = s->FCaptionColor;
  FCaptionColorTo = s->FCaptionColorTo;
  FCaptionTextColor = s->FCaptionTextColor;
  FCaptionBorderColor = s->FCaptionBorderColor;
  FCaptionBorderColorHot = s->FCaptionBorderColorHot;
  FCaptionColorHot = s->FCaptionColorHot;
  SetCaptionColorHotTo(s->FCaptionColorHotTo);
  SetCaptionTextColorHot(s->FCaptionTextColorHot);
}

// ---- TCustomTabAppearance ------------------------------------------------------------------------

TCustomTabAppearance::TCustomTabAppearance()
    : FFont(advtoolbar::NewSystemFont(true)), FBackGround(std::make_unique<TGradientBackground>()) {
  // The handler holds a raw this, which works because the background is owned by this set. The
  // sender is replaced: listeners of the tab set receive the tab set, not the background.
  FBackGround->OnChange = [this](TObject* Sender) { OnBackGroundChanged(Sender); };
}
TCustomTabAppearance::~TCustomTabAppearance() = default;

void TCustomTabAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TCustomTabAppearance::SetFont(TFont* Value) { FFont->Assign(Value); }
void TCustomTabAppearance::SetSystemFont(bool Value) { advtoolbar::ApplySystemFont(FSystemFont, Value, FFont.get()); }

void TCustomTabAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TCustomTabAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FBorderColor = s->FBorderColor;
  FBorderColorHot = s->FBorderColorHot;
  FBorderColorSelected = s->FBorderColorSelected;
  FBorderColorSelectedHot = s->FBorderColorSelectedHot;
  FBorderColorDisabled = s->FBorderColorDisabled;
  FBorderColorDown = s->FBorderColorDown;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorSelected = s->FColorSelected;
  FColorSelectedTo = s->FColorSelectedTo;
  FColorDisabled = s->FColorDisabled;
  FColorDisabledTo = s->FColorDisabledTo;
  FColorHot = s->FColorHot;
  FColorHotTo = s->FColorHotTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FColorMirrorHot = s->FColorMirrorHot;
  FColorMirrorHotTo = s->FColorMirrorHotTo;
  FColorMirrorSelected = s->FColorMirrorSelected;
  FColorMirrorSelectedTo = s->FColorMirrorSelectedTo;
  FColorMirrorDisabled = s->FColorMirrorDisabled;
  FColorMirrorDisabledTo = s->FColorMirrorDisabledTo;
  FGradient = s->FGradient;
  FGradientMirror = s->FGradientMirror;
  FGradientHot = s->FGradientHot;
  FGradientMirrorHot = s->FGradientMirrorHot;
  FGradientSelected = s->FGradientSelected;
  FGradientMirrorSelected = s->FGradientMirrorSelected;
  FGradientDisabled = s->FGradientDisabled;
  FGradientMirrorDisabled = s->FGradientMirrorDisabled;
  FTextColorDisabled = s->FTextColorDisabled;
  FTextColorSelected = s->FTextColorSelected;
  FFont->Assign(s->FFont.get());
  // Only the two text colours can raise OnChange here. The background follows them and copies
  // silently, so a handler called at this point still sees the old one.
  SetTextColor(s->FTextColor);
  SetTextColorHot(s->FTextColorHot);
  FBackGround->Assign(s->FBackGround.get());
}

// ---- TToolBarAppearance --------------------------------------------------------------------------

TToolBarAppearance::TToolBarAppearance()
    : FColor(std::make_unique<TGradientBackground>()), FColorHot(std::make_unique<TGradientBackground>()) {
  // Replaces the white and button-face pair that a new gradient starts with, so the hot state
  // begins with no colour.
  FColorHot->SetColor(clNone);
  FColorHot->SetColorTo(clNone);
}
TToolBarAppearance::~TToolBarAppearance() = default;

void TToolBarAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TToolBarAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TToolBarAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Both gradient copies and both border writes are silent, so this Assign raises no event.
  FColor->Assign(s->FColor.get());
  FColorHot->Assign(s->FColorHot.get());
  FBorderColor = s->FBorderColor;
  FBorderColorHot = s->FBorderColorHot;
}

// ---- TGroupAppearance ----------------------------------------------------------------------------

TGroupAppearance::TGroupAppearance()
    : FFont(advtoolbar::NewSystemFont(true)),
      FCaptionAppearance(std::make_unique<TCaptionAppearance>()),
      FPageAppearance(std::make_unique<advtoolbar::TVistaBackground>()),
      FToolBarAppearance(std::make_unique<TToolBarAppearance>()),
      FTabAppearance(std::make_unique<TCustomTabAppearance>()) {
  // One handler serves the four sub-sets and drops their sender. Setting the Color of the tab
  // set's BackGround, even to the same value, runs background, tab set, group and raises the
  // group's OnChange once.
  auto relay = [this](TObject* Sender) { OnSubSetChanged(Sender); };
  FCaptionAppearance->OnChange = relay;
  FPageAppearance->OnChange = relay;
  FToolBarAppearance->OnChange = relay;
  FTabAppearance->OnChange = relay;
}

TGroupAppearance::~TGroupAppearance() {
  // The resets fix the order of destruction, with the font last; left to the language, members
  // would go in reverse order of declaration, the tab set first.
  FCaptionAppearance.reset();
  FPageAppearance.reset();
  FToolBarAppearance.reset();
  FTabAppearance.reset();
  FFont.reset();
}

void TGroupAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TGroupAppearance::SetFont(TFont* Value) { FFont->Assign(Value); }
void TGroupAppearance::SetSystemFont(bool Value) { advtoolbar::ApplySystemFont(FSystemFont, Value, FFont.get()); }

void TGroupAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TGroupAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Sub-sets go first and relay their events, so a handler may run while the group's own colours
  // are still old. Caption, page and tab sets can raise two events each and the gradients below
  // two more, eight at most.
  FCaptionAppearance->Assign(s->FCaptionAppearance.get());
  FPageAppearance->Assign(s->FPageAppearance.get());
  FTabAppearance->Assign(s->FTabAppearance.get());
  FSteps = s->FSteps;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FBorderColor = s->FBorderColor;
  FTextColor = s->FTextColor;
  FFont->Assign(s->FFont.get());
  SetGradient(s->FGradient);
  SetGradientMirror(s->FGradientMirror);
}

// ---- TQATAppearance ------------------------------------------------------------------------------

void TQATAppearance::Changed() {
  if (OnChange) OnChange(this);
}

void TQATAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TQATAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FBorderColor = s->FBorderColor;
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FFullSizeBorderColor = s->FFullSizeBorderColor;
  FFullSizeColor = s->FFullSizeColor;
  // The one setter comes last, so there is at most one event, sent after the other colours are
  // stored, and none if FullSizeColorTo is equal.
  SetFullSizeColorTo(s->FFullSizeColorTo);
}

// Derived sets are listed beside their bases because they declare further properties:
// TTabAppearance adds BackGround, TVistaTextBackground its text colour and font.
RK4T_PUBLISHED(advtoolbar::TButtonAppearance)
RK4T_PUBLISHED(advtoolbar::TVistaBackground)
RK4T_PUBLISHED(TGradientBackground)
RK4T_PUBLISHED(TContainerAppearance)
RK4T_PUBLISHED(TCaptionAppearance)
RK4T_PUBLISHED(TCustomTabAppearance)
RK4T_PUBLISHED(TTabAppearance)
RK4T_PUBLISHED(advtoolbar::TVistaTextBackground)
RK4T_PUBLISHED(TToolBarAppearance)
RK4T_PUBLISHED(TGroupAppearance)
RK4T_PUBLISHED(TQATAppearance)

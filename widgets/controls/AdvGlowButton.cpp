// The glow button: construction, properties, Assign, the action link and the key tip.
#include "widgets/controls/AdvGlowButton.h"

#include "platform/forms/Forms.h"
#include "widgets/controls/OfficeDrawing.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/drawing/VersionText.h"

using namespace advglowbutton;

// ---- TShortCutHintWindow ---------------------------------------------------------------------------

TShortCutHintWindow::TShortCutHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

void TShortCutHintWindow::SetText(const AnsiString& Value) {
  THintWindow::SetText(Value);
  // Like every hint window it takes the size of its text.
  Canvas()->Font()->Assign(GetFont());
  // Measured after the font is assigned, because the canvas measures with its current font. The
  // extra 6 and 4 pixels leave 3 at each side and 2 above and below the centred text.
  TSize t = Canvas()->TextExtent(Value);
  SetBounds(Left(), Top(), t.cx + 6, t.cy + 4);
}

void TShortCutHintWindow::Paint() {
  TCanvas* C = Canvas();
  TRect r = GetClientRect();
  DrawGradient(C, clWhite, TColor(0xC0C0C0), 32, r, false);
  C->Font()->Assign(GetFont());
  // The clear brush serves twice: the text leaves the gradient visible behind it, and RoundRect
  // below draws an outline without filling over the text.
  C->Brush()->SetStyle(bsClear);
  TRect t = r;
  C->TextRect(t, GetText(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  C->Pen()->SetColor(TColor(0x808080));
  C->RoundRect(r.left, r.top, r.right, r.bottom, 3, 3);
}

void TShortCutHintWindow::Dispatch(TMessage& Message) {
  // Paint draws over the whole client rectangle, so erasing it first would only add flicker.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  THintWindow::Dispatch(Message);
}

// ---- TAdvGlowButtonActionLink ---------------------------------------------------------------------

TAdvGlowButtonActionLink::TAdvGlowButtonActionLink(TObject* AClient) : TControlActionLink(AClient) {
  // A virtual call made in the base constructor can't reach this class's override, so it is called
  // again here to set FButton.
  AssignClient(AClient);
}

void TAdvGlowButtonActionLink::AssignClient(TObject* AClient) {
  TControlActionLink::AssignClient(AClient);
  // Null for a client that is not a glow button; the methods below test for that before using it.
  FButton = dynamic_cast<TAdvCustomGlowButton*>(AClient);
}

// There is no stored link setting: the button counts as linked as long as its state equals the
// action's. A button switched on its own therefore stops following until the two agree again. The
// result is also noted on the button.
bool TAdvGlowButtonActionLink::IsCheckedLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  bool linked = a && FButton && a->GetChecked() == FButton->GetDown();
  if (FButton) FButton->FCheckedLinked = linked;
  return linked;
}

bool TAdvGlowButtonActionLink::IsGroupIndexLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  bool linked = a && FButton && a->GetGroupIndex() == FButton->GetGroupIndex();
  if (FButton) FButton->FGroupIndexLinked = linked;
  return linked;
}

bool TAdvGlowButtonActionLink::IsImageIndexLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return a && a->GetImageIndex() == FImageIndex;
}

void TAdvGlowButtonActionLink::SetChecked(bool Value) {
  // The test compares the button with the action's present value, so this must run before the
  // action takes on the new one. If the action already held true while the button was still up,
  // they would differ and the button would not follow.
  if (FButton && IsCheckedLinked()) FButton->SetDown(Value);
}

void TAdvGlowButtonActionLink::SetGroupIndex(int Value) {
  if (FButton && IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

void TAdvGlowButtonActionLink::SetImageIndex(int Value) {
  FImageIndex = Value;
  if (FButton && IsImageIndexLinked()) FButton->SetImageIndex(Value);
}

// ---- TAdvCustomGlowButton: construction and properties ---------------------------------------------

TAdvCustomGlowButton::TAdvCustomGlowButton(TComponent* AOwner)
    : TCustomControl(AOwner),
      FAppearance(std::make_unique<TGlowButtonAppearance>()),
      FDisabledPicture(std::make_unique<TGDIPPicture>()),
      FHotPicture(std::make_unique<TGDIPPicture>()),
      FNotes(std::make_unique<TStringList>()),
      FNotesFont(std::make_unique<TFont>()),
      FOfficeHint(std::make_unique<TAdvHintInfo>()),
      FPicture(std::make_unique<TGDIPPicture>()) {
  FWidth = 100;
  FHeight = 41;
  FDoubleBuffered = true;
  FParentFont = true;
  FTabStop = false;
  FControlStyle.Exclude(csOpaque);
  FIsVista = IsVista();
  FNotesFont->SetName("Tahoma");
  FNotesFont->SetSize(8);
  // A changed picture goes through PerformResize, while appearance, notes and notes font ask just
  // for a repaint. The handlers capture this, so the destructor has to detach them.
  FPicture->OnChange = [this](TObject*) { PerformResize(); };
  FDisabledPicture->OnChange = [this](TObject*) { PerformResize(); };
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  FNotes->OnChange = [this](TObject*) { Invalidate(); };
  FNotesFont->OnChange = [this](TObject*) { Invalidate(); };
}

TAdvCustomGlowButton::~TAdvCustomGlowButton() {
  Destroying();
  // The image lists and the menu can outlive the button, so it withdraws from their notifications;
  // otherwise they would later call a destroyed object. The casts give the differing pointer types
  // one common type for the loop.
  for (TComponent* c : {static_cast<TComponent*>(FImages), static_cast<TComponent*>(FDisabledImages),
                        static_cast<TComponent*>(FHotImages), static_cast<TComponent*>(FDropDownMenu)})
    if (c) c->RemoveFreeNotification(this);
  FPicture->OnChange = nullptr;
  FDisabledPicture->OnChange = nullptr;
  FAppearance->OnChange = nullptr;
  FNotes->OnChange = nullptr;
  FNotesFont->OnChange = nullptr;
}

AnsiString TAdvCustomGlowButton::GetVersion() const { return VersionText(GetVersionNr()); }

void TAdvCustomGlowButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TAdvCustomGlowButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

namespace {
// Tells whether the field really changed, so that a setter can skip the repaint or resize when the
// same value is set again. Setters that don't use it do their work on every call.
template <class T>
bool Store(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}
}  // namespace

void TAdvCustomGlowButton::SetAntiAlias(TAntiAlias Value) {
  if (Store(FAntiAlias, Value)) Invalidate();
}
void TAdvCustomGlowButton::SetSpacing(int Value) {
  if (Store(FSpacing, Value)) Invalidate();
}
void TAdvCustomGlowButton::SetWordWrap(bool Value) {
  if (Store(FWordWrap, Value)) Invalidate();
}
void TAdvCustomGlowButton::SetRounded(bool Value) {
  if (Store(FRounded, Value)) Invalidate();
}
void TAdvCustomGlowButton::SetTrimming(StringTrimming Value) {
  if (Store(FTrimming, Value)) Invalidate();
}
void TAdvCustomGlowButton::SetDropDownDirection(TDropDownDirection Value) {
  if (Store(FDropDownDirection, Value)) Invalidate();
}
// The margins and the auto-size switch go through PerformResize rather than Invalidate, because
// they can change the size of the button and not just its looks.
void TAdvCustomGlowButton::SetMarginVert(int Value) {
  if (Store(FMarginVert, Value)) PerformResize();
}
void TAdvCustomGlowButton::SetMarginHorz(int Value) {
  if (Store(FMarginHorz, Value)) PerformResize();
}
void TAdvCustomGlowButton::SetAutoSizeEx(bool Value) {
  if (Store(FAutoSize, Value)) PerformResize();
}
void TAdvCustomGlowButton::SetImageIndex(int Value) {
  FImageIndex = Value;
  PerformResize();
}
void TAdvCustomGlowButton::SetShowCaption(bool Value) {
  FShowCaption = Value;
  PerformResize();
  Invalidate();
}

void TAdvCustomGlowButton::SetImages(TCustomImageList* Value) {
  // Withdrawing before registering matters when the same list is set again: in the opposite order
  // the button would end up unregistered and keep a dangling pointer once the list is destroyed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
  Invalidate();
}
void TAdvCustomGlowButton::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages) FDisabledImages->RemoveFreeNotification(this);
  FDisabledImages = Value;
  if (FDisabledImages) FDisabledImages->FreeNotification(this);
  Invalidate();
}
void TAdvCustomGlowButton::SetHotImages(TCustomImageList* Value) {
  if (FHotImages) FHotImages->RemoveFreeNotification(this);
  FHotImages = Value;
  if (FHotImages) FHotImages->FreeNotification(this);
}
void TAdvCustomGlowButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}
void TAdvCustomGlowButton::SetLayout(TButtonLayout Value) {
  FLayout = Value;
  Invalidate();
}
void TAdvCustomGlowButton::SetShowDisabled(bool Value) {
  FShowDisabled = Value;
  Invalidate();
}
void TAdvCustomGlowButton::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}
void TAdvCustomGlowButton::SetButtonPosition(TButtonPosition Value) {
  FPosition = Value;
  Invalidate();
}
// The button fills its own object from Value and doesn't keep the pointer, so the caller goes on
// owning what it passed. The same holds for the notes and their font.
void TAdvCustomGlowButton::SetDisabledPicture(TGDIPPicture* Value) {
  FDisabledPicture->Assign(Value);
  Invalidate();
}
void TAdvCustomGlowButton::SetNotes(TStrings* Value) {
  FNotes->Assign(Value);
  Invalidate();
}
void TAdvCustomGlowButton::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  Invalidate();
}

void TAdvCustomGlowButton::SetDropDownButton(bool Value) {
  if (!Store(FDropDownButton, Value)) return;
  PerformResize();
  Invalidate();
}

void TAdvCustomGlowButton::SetDropDownPosition(TDropDownPosition Value) {
  if (!Store(FDropDownPosition, Value)) return;
  // Where the drop-down part sits can affect the size only if there is one; without it a repaint
  // is enough.
  if (FDropDownButton) PerformResize();
  Invalidate();
}

void TAdvCustomGlowButton::SetWideCaption(const WideString& Value) {
  if (!Store(FWideCaption, Value)) return;
  if (GetAutoSize()) PerformResize();
  else Invalidate();
}

void TAdvCustomGlowButton::SetText(const AnsiString& Value) {
  // Compared before the base call, which overwrites the old text; afterwards the two would look
  // equal. The resize comes after it, so that it works with the new text.
  bool changed = Value != GetText();
  TCustomControl::SetText(Value);
  if (changed && GetAutoSize()) PerformResize();
}

void TAdvCustomGlowButton::SetComponentStyle(TKDRStyle AStyle) {
  ApplyGlowStyle(FAppearance.get(), AStyle);
  Invalidate();
}

void TAdvCustomGlowButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Separate tests rather than an else chain, because one image list may fill several roles: a
  // list used for both normal and hot images has to clear both pointers.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FDisabledImages) FDisabledImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FInternalImages) FInternalImages = nullptr;
}

std::unique_ptr<TControlActionLink> TAdvCustomGlowButton::CreateActionLink() {
  // The base class asks for its link here, and this type is what lets changes of an action's
  // checked state, group and image reach the button.
  return std::make_unique<TAdvGlowButtonActionLink>(this);
}

void TAdvCustomGlowButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TCustomControl::ActionChange(Sender, CheckDefaults);
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (CheckDefaults || FGroupIndex == 0) SetGroupIndex(a->GetGroupIndex());
  SetImageIndex(a->GetImageIndex());
}

void TAdvCustomGlowButton::Loaded() {
  TCustomControl::Loaded();
  // The down state held back during loading is applied now that the button's other properties have
  // been read. It goes through SetDown, so its effects follow as for a change at run time.
  if (FDownWhileLoading != FDown) SetDown(FDownWhileLoading);
  FIsVista = IsVista();
}

void TAdvCustomGlowButton::CreateWnd() {
  TCustomControl::CreateWnd();
  // Runs each time the window is created, so a recreated window starts again from FDefault,
  // whatever FActive held before.
  FActive = FDefault;
}

// A null source or one of another type is ignored without an error. Values go through the setters,
// so their resizing, repainting and registration happen for the target too. The appearance, the
// layout and the drop-down settings are not copied, so the target keeps its own.
void TAdvCustomGlowButton::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TAdvCustomGlowButton*>(Source);
  if (!s) return;
  SetAlign(s->GetAlign());
  // The action comes before the caption and image index, since ActionChange sets the image index
  // from the action; the source's own values, set further down, then have the last word.
  SetAction(s->GetAction());
  SetAnchors(s->GetAnchors());
  SetAntiAlias(s->FAntiAlias);
  SetAutoSizeEx(s->GetAutoSize());
  SetBorderStyle(s->FBorderStyle);
  SetCancel(s->FCancel);
  SetCaption(s->GetCaption());
  GetConstraints()->Assign(s->GetConstraints());
  SetDefault(s->FDefault);
  GetFont()->Assign(s->GetFont());
  SetImageIndex(s->FImageIndex);
  SetImages(s->FImages);
  SetDisabledImages(s->FDisabledImages);
  SetDisabledPicture(s->FDisabledPicture.get());
  SetDragMode(s->GetDragMode());
  SetFocusType(s->FFocusType);
  SetHotImages(s->FHotImages);
  SetHotPicture(s->FHotPicture.get());
  SetMarginVert(s->FMarginVert);
  SetMarginHorz(s->FMarginHorz);
  SetModalResult(s->FModalResult);
  SetNotes(s->FNotes.get());
  SetNotesFont(s->FNotesFont.get());
  SetOfficeHint(s->FOfficeHint.get());
  SetParentFont(s->GetParentFont());
  SetPicture(s->FPicture.get());
  SetPopupMenu(s->GetPopupMenu());
  SetButtonPosition(s->FPosition);
  SetInitRepeatPause(s->FInitRepeatPause);
  SetRepeatPause(s->FRepeatPause);
  SetRepeatClick(s->FRepeatClick);
  SetRounded(s->FRounded);
  SetShortCutHint(s->FShortCutHint);
  SetShortCutHintPos(s->FShortCutHintPos);
  SetShowCaption(s->FShowCaption);
  SetShowDisabled(s->FShowDisabled);
  SetSpacing(s->FSpacing);
  SetTransparent(s->FTransparent);
  SetTrimming(s->FTrimming);
  SetWordWrap(s->FWordWrap);
  SetShowHint(s->GetShowHint());
  SetTabOrder(const_cast<TAdvCustomGlowButton*>(s)->GetTabOrder());
  SetTabStop(s->GetTabStop());
  SetVisible(s->GetVisible());
}

// ---- key tip -------------------------------------------------------------------------------------

void TAdvCustomGlowButton::ShowShortCutHint() {
  // Created on first use and kept for later calls. The button is its owner, so it is not deleted
  // by hand.
  if (!FShortCutHintWindow) {
    FShortCutHintWindow = new TShortCutHintWindow(this);
    FShortCutHintWindow->SetVisible(false);
  }
  // Must precede the reading of Width and Height below, because SetText is what sizes the window
  // to the tip.
  FShortCutHintWindow->SetText(FShortCutHint);
  TPoint p = ClientToScreen(TPoint(0, 0));
  int w = FShortCutHintWindow->Width(), h = FShortCutHintWindow->Height(), W = Width(), H = Height();
  int left = 0, top = 0;
  // The tip is centred on the chosen edge, half over the button and half outside. For a 100 by 41
  // button at (200, 300) and a 20 by 17 tip, shpBottom gives left 240 and top 333, across the
  // bottom edge at 341.
  switch (FShortCutHintPos) {
    case shpLeft: left = p.x - w / 2, top = p.y + (H - h) / 2; break;
    case shpTop: left = p.x + (W - w) / 2, top = p.y - h / 2; break;
    case shpRight: left = p.x + W - w / 2, top = p.y + (H - h) / 2; break;
    case shpBottom: left = p.x + (W - w) / 2, top = p.y + H - h / 2; break;
  }
  FShortCutHintWindow->ActivateHint(TRect(left, top, left + w, top + h), FShortCutHint);
}

void TAdvCustomGlowButton::HideShortCutHint() {
  // Only the window handle is given up; the object stays for the next ShowShortCutHint. If the tip
  // was never shown, there is nothing to do.
  if (FShortCutHintWindow) FShortCutHintWindow->ReleaseHandle();
}

RK4T_PUBLISHED(TShortCutHintWindow)
RK4T_PUBLISHED(TAdvGlowButtonActionLink)
RK4T_PUBLISHED(TAdvCustomGlowButton)
RK4T_PUBLISHED(TAdvGlowButton)

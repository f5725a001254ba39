/*
 * Holds the settings of a status bar's panels and turns changes to them into repaints and
 * notifications; the drawing itself is left to the bar. A panel setter stores its value and calls
 * Update, which reaches the collection's Update through the base class and invalidates one panel
 * or the whole bar. Many setters then call Change, which raises the collection's OnChange.
 * Progress settings take a shorter way: they look up the bar through their owning panel and
 * invalidate that panel's rectangle directly. A panel finds its bar through its collection, so
 * outside such a collection its setters still store values but reach no bar.
 */
#include "widgets/controls/AdvOfficeStatusPanel.h"

#include <cmath>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "widgets/controls/AdvOfficeStatusBar.h"

// ---- TProgressStyle ----------------------------------------------------------------------------------

void TProgressStyle::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TProgressStyle*>(Source);
  // A null source ends up here too, because the cast yields null for it. Nothing has been copied
  // at this point.
  if (!s) throw EInvalidCast("Invalid class typecast");
  // FOwner is left out on purpose: these settings must go on repainting their own panel, not the
  // source's.
  FBackGround = s->FBackGround;
  FIndication = s->FIndication;
  FMin = s->FMin;
  FMax = s->FMax;
  FPosition = s->FPosition;
  FShowPercentage = s->FShowPercentage;
  FShowGradient = s->FShowGradient;
  FStacked = s->FStacked;
  FShowBorder = s->FShowBorder;
  FBorderColor = s->FBorderColor;
  FCompletionSmooth = s->FCompletionSmooth;
  FLevel0Color = s->FLevel0Color;
  FLevel0ColorTo = s->FLevel0ColorTo;
  FLevel1Color = s->FLevel1Color;
  FLevel1ColorTo = s->FLevel1ColorTo;
  FLevel2Color = s->FLevel2Color;
  FLevel2ColorTo = s->FLevel2ColorTo;
  FLevel3Color = s->FLevel3Color;
  FLevel3ColorTo = s->FLevel3ColorTo;
  FLevel1Perc = s->FLevel1Perc;
  FLevel2Perc = s->FLevel2Perc;
  FPrefix = s->FPrefix;
  FSuffix = s->FSuffix;
}

int TProgressStyle::Percentage() const {
  // An empty range would divide by zero below.
  if (FMax == FMin) return 0;
  // Working in double keeps the subtraction and the multiplication by 100 from overflowing int.
  // The result is not clamped: with Min 0 and Max 100, Position 150 gives 150. In the default
  // rounding mode halves go to the even number, so 1 of 8 (12.5) gives 12.
  return int(std::nearbyint((double(FPosition) - FMin) * 100.0 / (double(FMax) - FMin)));
}

void TProgressStyle::Changed() {
  if (!FOwner) return;
  TAdvOfficeStatusBar* bar = FOwner->StatusBar();
  if (!bar || !bar->HandleAllocated()) return;
  TRect r = bar->GetPanelRect(FOwner->GetIndex());
  InvalidateRect(bar->Handle(), &r, FALSE);
}

// ---- TAdvOfficeStatusPanel ---------------------------------------------------------------------------

TAdvOfficeStatusPanel::TAdvOfficeStatusPanel(TCollection* Collection)
    : TCollectionItem(Collection),
      FDateFormat(FormatSettings.ShortDateFormat),
      FProgress(std::make_unique<TProgressStyle>(this)),
      FTimeFormat(FormatSettings.LongTimeFormat),
      FOfficeHint(std::make_unique<TAdvHintInfo>()),
      FImageIndexes(std::make_unique<TStringList>()) {
  // FParentBiDiMode starts true, so a new panel takes over the bar's mode. The field is written
  // directly because SetBiDiMode would clear that flag.
  if (TAdvOfficeStatusBar* bar = StatusBar()) FBiDiMode = bar->GetBiDiMode();
}

TAdvOfficeStatusPanel::~TAdvOfficeStatusPanel() = default;

TAdvOfficeStatusBar* TAdvOfficeStatusPanel::StatusBar() const {
  auto* panels = dynamic_cast<TAdvOfficeStatusPanels*>(Collection());
  return panels ? panels->StatusBar() : nullptr;
}

void TAdvOfficeStatusPanel::Change() {
  if (auto* panels = dynamic_cast<TAdvOfficeStatusPanels*>(Collection())) panels->Change();
}

void TAdvOfficeStatusPanel::AutoSizeBar() {
  if (TAdvOfficeStatusBar* bar = StatusBar()) bar->AutoSizePanels();
}

AnsiString TAdvOfficeStatusPanel::GetDisplayName() const {
  return FText.empty() ? TCollectionItem::GetDisplayName() : FText;
}

void TAdvOfficeStatusPanel::Assign(const TPersistent* Source) {
  auto* p = dynamic_cast<const TAdvOfficeStatusPanel*>(Source);
  if (!p) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The setters are used instead of the fields so that repaints and notifications happen. AutoSize
  // follows Text and Width, so the measuring it may start sees the copied values.
  SetText(p->FText);
  SetWidth(p->FWidth);
  SetAlignment(p->FAlignment);
  SetBevel(p->FBevel);
  SetStyle(p->FStyle);
  SetDateFormat(p->FDateFormat);
  SetTimeFormat(p->FTimeFormat);
  SetProgress(p->FProgress.get());
  SetOfficeHint(p->FOfficeHint.get());
  SetAppearanceStyle(p->FAppearanceStyle);
  SetAutoSize(p->FAutoSize);
  SetMinWidth(p->FMinWidth);
}

void TAdvOfficeStatusPanel::SetText(const AnsiString& Value) {
  if (FText == Value) return;
  FText = Value;
  Update(false);
  // The new text must be stored before this, since the bar measures its panels now.
  if (FAutoSize) AutoSizeBar();
}

void TAdvOfficeStatusPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Update(false);
  Change();
}

void TAdvOfficeStatusPanel::SetStyle(TAdvOfficeStatusPanelStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  Update(false);
  Change();
}

void TAdvOfficeStatusPanel::SetBevel(TAdvOfficeStatusPanelBevel Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Update(false);
}

void TAdvOfficeStatusPanel::SetWidth(int Value) {
  if (FWidth == Value) return;
  FWidth = Value;
  // A new width shifts the neighbouring panels as well, so the whole bar is repainted.
  Update(true);
  Change();
}

void TAdvOfficeStatusPanel::SetAppearanceStyle(TPanelAppearanceStyle Value) {
  if (FAppearanceStyle == Value) return;
  FAppearanceStyle = Value;
  Update(true);
  Change();
}

void TAdvOfficeStatusPanel::SetButton(bool Value) {
  if (FButton == Value) return;
  FButton = Value;
  Update(true);
  Change();
}

// These store and repaint even when the value is the same.
#define RK4T_PANEL_ALWAYS(Type, Name)                     \
  void TAdvOfficeStatusPanel::Set##Name(Type Value) { \
    F##Name = Value;                                      \
    Update(true);                                         \
    Change();                                             \
  }
// Each line expands to one setter; this one defines SetDateFormat, which writes FDateFormat.
RK4T_PANEL_ALWAYS(const AnsiString&, DateFormat)
RK4T_PANEL_ALWAYS(const AnsiString&, TimeFormat)
RK4T_PANEL_ALWAYS(int, HTMLOffsetX)
RK4T_PANEL_ALWAYS(int, HTMLOffsetY)
RK4T_PANEL_ALWAYS(int, ImageIndex)
RK4T_PANEL_ALWAYS(bool, Enabled)
#undef RK4T_PANEL_ALWAYS

void TAdvOfficeStatusPanel::SetAnimationImages(TCustomImageList* Value) {
  FAnimationImages = Value;
  // The bar is registered for the notice because a collection item is not a component and cannot
  // receive it itself.
  if (TAdvOfficeStatusBar* bar = StatusBar(); bar && Value) Value->FreeNotification(bar);
  Update(true);
}

void TAdvOfficeStatusPanel::SetAnimated(bool Value) {
  FAnimated = Value;
  Update(true);
}

void TAdvOfficeStatusPanel::SetProgress(TProgressStyle* Value) {
  // Copies into the panel's own object, so the caller keeps ownership of Value. A null Value
  // raises EInvalidCast before the repaint.
  FProgress->Assign(Value);
  Update(true);
}

void TAdvOfficeStatusPanel::SetAnimationDelay(int Value) {
  if (Value < 0) return;
  FAnimationDelay = Value;
  if (TAdvOfficeStatusBar* bar = StatusBar()) bar->ScheduleTimer();
}

void TAdvOfficeStatusPanel::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Switching it off leaves the current width as it is.
  if (Value && Collection()) AutoSizeBar();
}

void TAdvOfficeStatusPanel::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  // An explicit mode ends the following of the bar, and IsBiDiModeStored then reports true.
  // Setting the mode already in force returns earlier and leaves the flag alone.
  FParentBiDiMode = false;
  Update(false);
}

void TAdvOfficeStatusPanel::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value)
    if (TAdvOfficeStatusBar* bar = StatusBar()) FBiDiMode = bar->GetBiDiMode();
}

void TAdvOfficeStatusPanel::StepIt() {
  // SetPosition does the repaint. With Max 100, a position of 99 becomes 100 and further calls do
  // nothing.
  if (FProgress->GetPosition() < FProgress->GetMax()) FProgress->SetPosition(FProgress->GetPosition() + 1);
}

int TAdvOfficeStatusPanel::GetImageIndexes(int Index) const {
  if (Index < 0 || Index >= FImageIndexes->Count()) return -1;
  // Entries are kept as text; one that is not a number also reads as -1.
  return StrToIntDef(FImageIndexes->Strings(Index), -1);
}

void TAdvOfficeStatusPanel::SetImageIndexes(int Index, int Value) {
  // A negative or huge index would reach outside the list or grow it without bound.
  if (Index < 0 || Index >= kMaxImageIndexes) return;
  while (FImageIndexes->Count() <= Index) FImageIndexes->Add("-1");
  // The padding guarantees that this entry exists. Writing 7 at index 2 of an empty list first
  // adds three "-1" entries, then leaves -1, -1, 7.
  FImageIndexes->Put(Index, IntToStr(Value));
}

void TAdvOfficeStatusPanel::ClearImageIndexes() { FImageIndexes->Clear(); }

// ---- TAdvOfficeStatusPanels --------------------------------------------------------------------------

TAdvOfficeStatusPanels::TAdvOfficeStatusPanels(TAdvOfficeStatusBar* StatusBar)
    : TCollection(TAdvOfficeStatusPanel::StaticClass()), FStatusBar(StatusBar) {}

TPersistent* TAdvOfficeStatusPanels::GetOwner() const { return FStatusBar; }

void TAdvOfficeStatusPanels::Change() {
  if (OnChange) OnChange(this);
}

// A null Item means that the collection as a whole changed, which is what Update(true) on a panel
// leads to.
void TAdvOfficeStatusPanels::Update(TCollectionItem* Item) {
  if (!FStatusBar) return;
  // A panel's own change repaints that panel alone: the other panels look the same, and a change of
  // size goes through the collection's change, which repaints the whole bar. (A bar whose animated
  // panel repainted everything ten times a second kept an idle program busy.)
  if (Item && !FStatusBar->GetSimplePanel()) FStatusBar->InvalidatePanel(Item->GetIndex());
  else FStatusBar->Invalidate();
  // Runs after either kind of repaint, so setters such as SetAnimated and SetStyle reach the timer
  // without calling it themselves.
  FStatusBar->ScheduleTimer();
}

RK4T_PUBLISHED(TProgressStyle)
RK4T_PUBLISHED(TAdvOfficeStatusPanel)
RK4T_PUBLISHED(TAdvOfficeStatusPanels)

/*
 * Turns mouse, cursor and group events into the state of a windowless toolbar button. A press sets
 * FState and FTracking, moves preview the outcome, and the release commits it through SetDown and
 * Click; drop-down presses leave FTracking unset, so their release clicks nothing. FDown is the
 * lasting latch, while FState is the look of the moment and also decides whether the button may
 * turn hot. Grouped buttons hold no list of each other: UpdateExclusive broadcasts a message
 * through the parent and each receiver settles its own state in ButtonPressed. Values read while
 * loading are settled in Loaded, once the group, style and toolbar are known.
 */
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

#include <algorithm>

#include "platform/forms/Forms.h"
#include "widgets/toolbar/pager/AdvQuickAccessToolBar.h"
#include "widgets/toolbar/styling/ToolBarDrawing.h"

using namespace advtoolbar;

// ---- TAdvToolBarButtonDrawPosition -----------------------------------------------------------------

void TAdvToolBarButtonDrawPosition::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TAdvToolBarButtonDrawPosition*>(Source);
  // A null source or one of another class leaves the position as it was.
  if (!s) return;
  FEnabled = s->FEnabled;
  FTextX = s->FTextX;
  FTextY = s->FTextY;
  FImageX = s->FImageX;
  FImageY = s->FImageY;
}

// ---- TAdvToolBarButtonActionLink -------------------------------------------------------------------

TAdvToolBarButtonActionLink::TAdvToolBarButtonActionLink(TObject* AClient) : TControlActionLink(AClient) {
  // A virtual call from the base constructor cannot reach this class's override, and FButton is
  // initialised to null after that constructor ends, so this call is what fills it.
  AssignClient(AClient);
}

void TAdvToolBarButtonActionLink::AssignClient(TObject* AClient) {
  TControlActionLink::AssignClient(AClient);
  FButton = dynamic_cast<TAdvCustomToolBarButton*>(AClient);
}

// Linked means that the two values still agree. A button whose Down was set apart from its
// action's Checked no longer counts as linked, and SetChecked then leaves it alone.
bool TAdvToolBarButtonActionLink::IsCheckedLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return TControlActionLink::IsCheckedLinked() && a && FButton && a->GetChecked() == FButton->GetDown();
}

bool TAdvToolBarButtonActionLink::IsGroupIndexLinked() {
  auto* a = dynamic_cast<TCustomAction*>(FAction);
  return FButton && a && a->GetGroupIndex() == FButton->GetGroupIndex();
}

void TAdvToolBarButtonActionLink::SetChecked(bool Value) {
  // Going through SetDown keeps the group rules: a latched button without AllowAllUp ignores a
  // false from its action.
  if (IsCheckedLinked()) FButton->SetDown(Value);
}

void TAdvToolBarButtonActionLink::SetGroupIndex(int Value) {
  if (IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

// ---- construction and properties -------------------------------------------------------------------

TAdvCustomToolBarButton::TAdvCustomToolBarButton(TComponent* AOwner) : TAdvCustomToolBarControl(AOwner) {
  FGlyph = std::make_unique<TBitmap>();
  FGlyphHot = std::make_unique<TBitmap>();
  FGlyphDown = std::make_unique<TBitmap>();
  FGlyphChecked = std::make_unique<TBitmap>();
  FGlyphDisabled = std::make_unique<TBitmap>();
  FShade = std::make_unique<TBitmap>();
  FDrawPosition = std::make_unique<TAdvToolBarButtonDrawPosition>();
  FDrawPosition->OnChange = [this](TObject*) { Invalidate(); };
  FAppearance = std::make_unique<TButtonAppearance>();
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  FPicture = std::make_unique<TPicture>();
  FPictureDisabled = std::make_unique<TPicture>();
  FPicture->OnChange = [this](TObject*) {
    AdjustSize();
    Invalidate();
  };
  // Copies the handler set just above, so FPicture's must be assigned first; a change of either
  // picture then resizes and repaints.
  FPictureDisabled->OnChange = FPicture->OnChange;
  FGlyph->OnChange = [this](TObject*) {
    AdjustSize();
    Invalidate();
  };
  FHotTimer = std::make_unique<TTimer>(nullptr);
  // Off until the pointer enters; MouseEntered starts it, and MouseLeft or the tick itself stops
  // it.
  FHotTimer->SetEnabled(false);
  FHotTimer->SetInterval(1);
  FHotTimer->OnTimer = [this](TObject*) { HotTimerTick(); };
  FOfficeHint = std::make_unique<TAdvHintInfo>();
  SetBounds(Left(), Top(), 23, 22);
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  GetFont()->SetName("Tahoma");
  // The qualified call skips this class's SetAutoSize and the AdjustSize it adds.
  TControl::SetAutoSize(true);
}

// The tick handler holds this, so the ticking ends before the members are destroyed.
TAdvCustomToolBarButton::~TAdvCustomToolBarButton() { FHotTimer->SetEnabled(false); }

AnsiString TAdvCustomToolBarButton::GetVersion() const {
  const DWORD v = GetVersionNr();
  return AnsiString(std::to_string(v >> 24 & 0xFF) + "." + std::to_string(v >> 16 & 0xFF) + "." +
                    std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v & 0xFF));
}

void TAdvCustomToolBarButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  // The broadcast also carries the new flag: every button it reaches with the same GroupIndex
  // copies it in ButtonPressed. With GroupIndex 0 nothing is sent.
  UpdateExclusive();
}

void TAdvCustomToolBarButton::SetGroupIndex(int Value) {
  FGroupIndex = Value;
  // A button that is down when it joins a group releases the member that was down there.
  UpdateExclusive();
}

void TAdvCustomToolBarButton::SetAutoSize(bool Value) {
  TAdvCustomToolBarControl::SetAutoSize(Value);
  AdjustSize();
}

void TAdvCustomToolBarButton::SetGlyphPosition(TGlyphPosition Value) {
  if (FGlyphPosition == Value) return;
  FGlyphPosition = Value;
  AdjustSize();
  Invalidate();
}

void TAdvCustomToolBarButton::SetDropDownButton(bool Value) {
  // Together with SetStyle this keeps check style and drop-down part apart, whichever of the two
  // is set first.
  if (Value && FStyle == tasCheck) Value = false;
  if (FDropDownButton == Value) return;
  FDropDownButton = Value;
  AdjustSize();
  Invalidate();
}

void TAdvCustomToolBarButton::SetDropDownMenu(TAdvPopupMenu* Value) {
  // The menu is not owned. The free notification lets Notification clear the pointer when the menu
  // is destroyed, and the one on the old menu is withdrawn first.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TAdvCustomToolBarButton::SetGlyph(TBitmap* Value) {
  // Only an empty GlyphDisabled is filled, so a disabled glyph supplied by the caller survives a
  // later change of Glyph.
  const bool makeDisabled = FGlyphDisabled->Empty();
  FGlyph->Assign(Value);
  if (makeDisabled && !FGlyph->Empty()) {
    // A grey copy: every pixel's mean, halved and lifted to 96, so the bottom-left rule still holds.
    FGlyphDisabled->Assign(FGlyph.get());
    FGlyphDisabled->MapPixels(FGlyphDisabled.get(), [](COLORREF p) {
      // RGB(200, 100, 60) has the mean 120, halved 60, so g is 156. Black gives 96 and white 96 +
      // 127 = 223, so the result always fits a byte.
      const int g = 96 + ((GetRValue(p) + GetGValue(p) + GetBValue(p)) / 3) / 2;
      return RGB(g, g, g);
    });
  }
  Invalidate();
}

void TAdvCustomToolBarButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FShaded) GenerateShade();
  AdjustSize();
  Invalidate();
}

void TAdvCustomToolBarButton::SetPicture(TPicture* Value) {
  FPicture->Assign(Value);
  Invalidate();
}

void TAdvCustomToolBarButton::SetPictureDisabled(TPicture* Value) {
  FPictureDisabled->Assign(Value);
  Invalidate();
}

void TAdvCustomToolBarButton::SetParentStyler(bool Value) {
  FParentStyler = Value;
  Invalidate();
}

void TAdvCustomToolBarButton::SetShaded(bool Value) {
  FShaded = Value;
  // While loading, the image index or toolbar may not be set yet; Loaded makes the shade instead.
  if (Value && !ComponentState().Contains(csLoading)) GenerateShade();
}

void TAdvCustomToolBarButton::SetShowCaption(bool Value) {
  FShowCaption = Value;
  AdjustSize();
  Invalidate();
}

void TAdvCustomToolBarButton::SetStyle(TAdvToolButtonStyle Value) {
  FStyle = Value;
  if (Value == tasCheck) SetDropDownButton(false);
}

void TAdvCustomToolBarButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  AdjustSize();
  Invalidate();
}

void TAdvCustomToolBarButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

int TAdvCustomToolBarButton::GetIndex() const {
  return GetAdvToolBar() ? GetAdvToolBar()->IndexOfToolBarControl(const_cast<TAdvCustomToolBarButton*>(this)) : -1;
}

void TAdvCustomToolBarButton::Loaded() {
  TAdvCustomToolBarControl::Loaded();
  // SetDown may have dropped a true that arrived before GroupIndex or Style, since a plain
  // ungrouped button cannot be down. FDownWhileLoading kept the raw value, which is applied again
  // now that both are known.
  if (FDown != FDownWhileLoading) SetDown(FDownWhileLoading);
  if (FShaded) GenerateShade();
  AdjustSize();
}

void TAdvCustomToolBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvCustomToolBarControl::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  else if (AComponent == FMenuItem) SetMenuItem(nullptr);
  if (GetAdvToolBar() && AComponent == GetAdvToolBar()->GetImages()) SetImageIndex(-1);
}

// ---- down state and groups -------------------------------------------------------------------------

void TAdvCustomToolBarButton::SetDown(bool Value) {
  // Remembered before the rules below can turn it to false.
  if (ComponentState().Contains(csLoading)) FDownWhileLoading = Value;
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  // A check button skips the group rules and sends no broadcast.
  if (FStyle == tasCheck) {
    FDown = Value;
    FState = Value ? absDown : absUp;
    Repaint();
    return;
  }
  // A latched button refuses to come up unless AllowAllUp is set. That is why ButtonPressed writes
  // FDown directly instead of calling this method.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    if (FState == absUp) Invalidate();
    FState = absExclusive;
    // FDown must already be true here, because receivers release themselves only if the sender is
    // down.
    UpdateExclusive();
  } else {
    FState = absUp;
    Repaint();
  }
}

void TAdvCustomToolBarButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  // The group travels in WParam and the sender in LParam, so a receiver can skip other groups and
  // the sender can skip itself.
  TMessage m{CM_BUTTONPRESSED, WPARAM(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
  // A button in the overflow panel also reaches the buttons left on its toolbar.
  if (GetAdvToolBar() && !dynamic_cast<TAdvCustomToolBar*>(Parent())) GetAdvToolBar()->Broadcast(m);
}

void TAdvCustomToolBarButton::ButtonPressed(TMessage& Message) {
  auto* sender = reinterpret_cast<TAdvCustomToolBarButton*>(Message.LParam);
  if (int(Message.WParam) != FGroupIndex || sender == this || !sender) return;
  if (sender->FDown && FDown) {
    FDown = false;
    FState = absUp;
    if (auto* a = dynamic_cast<TCustomAction*>(GetAction())) a->SetChecked(false);
    Invalidate();
  }
  // Copied even when nothing is released, so the group shares one AllowAllUp, the one sent last.
  FAllowAllUp = sender->FAllowAllUp;
}

// ---- mouse -----------------------------------------------------------------------------------------

void TAdvCustomToolBarButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAdvCustomToolBarControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled() || ComponentState().Contains(csDesigning)) return;
  FPressedInside = true;
  // The section is the last 12 pixels: with a width of 40, X from 28 to 39 lies on it.
  const bool onArrow = Horizontal() ? X > Width() - 13 : Y > Height() - 13;
  if (IsMenuButton() && !FDropDownButton && (FDropDownMenu || FMenuItem)) {
    Invalidate();
    // The press that closed this button's menu, or any press while another menu is open, drops
    // nothing; a press the toolbar made itself does.
    TAdvCustomToolBar* bar = GetAdvToolBar();
    const bool popupOpen = bar && bar->PopupOpen();
    if ((!popupOpen && !FMenuClosing && !FMenuShown) || FClickedByToolBar) {
      FClickedByToolBar = false;
      DoDropDown();
    } else if (FMenuClosing) {
      FMenuClosing = false;
    }
    // Returns without setting FTracking, so the release does not click a button that opens a menu.
    return;
  }
  // Reached by a button without a drop-down part, or by a press on the face of a split one. All
  // other presses fall through to the drop-down below.
  if (!FDropDownButton || (!onArrow && FDropDownSplit)) {
    ButtonDown();
    // A latched button keeps its absExclusive look while pressed.
    if (!FDown) {
      FState = absDown;
      Invalidate();
    }
    if (FStyle == tasCheck) {
      FState = absDown;
      Repaint();
    }
    // Only a tracked press can lead to a click in MouseUp.
    FTracking = true;
    return;
  }
  FState = absUp;
  FMouseInside = false;
  FPressedInside = false;
  // OnDropDown runs before the menu is read, so its handler can still fill or assign DropDownMenu.
  PopupBtnDown();
  if (FDropDownMenu) {
    FDown = false;
    FMenuShowing = true;
    Repaint();
    // The button has no window of its own and Left and Top are in the parent's coordinates, so the
    // parent converts the bottom-left corner to the screen.
    POINT p = Parent() ? Parent()->ClientToScreen(TPoint(Left(), Top() + Height())) : TPoint(Left(), Top() + Height());
    if (TCustomAdvToolBarStyler* s = Styler()) FDropDownMenu->SetMenuStyler(s->CurrentMenuStyler());
    FDropDownMenu->Popup(p.x, p.y);
    FMenuShowing = false;
    Repaint();
  }
  Invalidate();
}

void TAdvCustomToolBarButton::MouseMove(TShiftState Shift, int X, int Y) {
  TAdvCustomToolBarControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  // Shows what a release here would do: dragging off an unlatched button lifts it, dragging back
  // presses it again. A checked tasCheck button stays pressed in both places.
  if (FTracking) {
    TAdvButtonState s = FDown ? absExclusive : absUp;
    if (Inside(X, Y)) s = FDown ? absExclusive : absDown;
    if (FStyle == tasCheck && FDown) s = absDown;
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  } else if (!FMouseInside) {
    // Catches a pointer that is over the button although FMouseInside was reset or no enter
    // message came.
    UpdateTracking();
  }
}

void TAdvCustomToolBarButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TAdvCustomToolBarControl::MouseUp(Button, Shift, X, Y);
  FMenuClosing = false;
  FMenuShown = false;
  if (ComponentState().Contains(csDesigning)) return;
  FPressedInside = false;
  Invalidate();
  if ((IsMenuButton() && !FDropDownButton && (FDropDownMenu || FMenuItem)) || !FTracking) return;
  FTracking = false;
  const bool inside = Inside(X, Y);
  if (FGroupIndex != 0) {
    if (inside) {
      // SetDown may refuse, so clicking the latched member without AllowAllUp leaves it down, yet
      // Click still runs.
      SetDown(!FDown);
      if (FDown) Repaint();
    } else {
      if (FDown) FState = absExclusive;
      Repaint();
    }
  } else {
    FState = absUp;
    FMouseInside = false;
    if (FStyle == tasCheck) {
      SetDown(!FDown);
      // SetDown left absDown on a checked button. Back at absUp it can turn hot again, and FDown
      // alone carries the check.
      FState = absUp;
    }
    if (inside) Invalidate();
  }
  // Runs after the state is settled, so a click handler reads the new Down.
  if (inside) Click();
  // The pointer may have moved off during the press or the click handler, so the hot state is
  // worked out afresh from its present position.
  UpdateTracking();
}

void TAdvCustomToolBarButton::Click() {
  if (auto* qat = dynamic_cast<TAdvCustomQuickAccessToolBar*>(GetAdvQuickAccessToolBar())) qat->HideOverflowWindow();
  // A used button is the last to overflow and comes back from the option window.
  if (TAdvCustomToolBar* bar = GetAdvToolBar()) bar->UpControlInRUL(this);
  TAdvCustomToolBarControl::Click();
}

// ---- hot tracking ----------------------------------------------------------------------------------

void TAdvCustomToolBarButton::MouseEntered() {
  if (ComponentState().Contains(csDesigning)) return;
  FMouseInside = true;
  if (GetEnabled()) {
    SetHot(true);
    Invalidate();
  }
  FHotTimer->SetEnabled(true);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TAdvCustomToolBarButton::MouseLeft() {
  if (ComponentState().Contains(csDesigning)) return;
  FHotTimer->SetEnabled(false);
  FMouseInside = false;
  // The menu bar's keyboard loop keeps its hot button when the pointer goes.
  TAdvCustomToolBar* bar = GetAdvToolBar();
  if (!bar || !(bar->MenuLoopActive() && bar->MenuMode())) SetHot(false);
  if (GetEnabled()) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TAdvCustomToolBarButton::SetHot(bool Value) {
  const bool old = FHot;
  // A pressed, latched or dropped-down button cannot be hot, nor can one without a toolbar; false
  // always takes effect.
  FHot = Value && FState == absUp && GetAdvToolBar();
  if (TAdvCustomToolBar* bar = GetAdvToolBar()) bar->UpdateButtonHot(this);
  if (FHot != old) Invalidate();
}

void TAdvCustomToolBarButton::HotTimerTick() {
  POINT p;
  GetCursorPos(&p);
  const TPoint at = ScreenToClient(TPoint(p.x, p.y));
  const TRect client = GetClientRect();
  // A menu button whose drop-down is open lets go of its hot look even under the pointer.
  const bool menuOpen = IsMenuButton() && FDropDownButton && FMenuShowing && (FDropDownMenu || FMenuItem);
  if (PtInRect(&client, at) && !menuOpen) return;
  // The tick stops its own timer; the next MouseEntered starts it again.
  FHotTimer->SetEnabled(false);
  FMouseInside = false;
  SetHot(false);
  if (GetEnabled()) Invalidate();
}

void TAdvCustomToolBarButton::UpdateTracking() {
  if (!FFlat || !GetEnabled()) return;
  POINT p;
  GetCursorPos(&p);
  TControl* under = FindDragTarget(TPoint(p.x, p.y), true);
  // Sent as ordinary messages, so the base class and MouseEntered or MouseLeft run just as for a
  // real pointer move.
  Perform(under == this ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TAdvCustomToolBarButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TAdvCustomToolBarControl::Dispatch(Message);
      MouseEntered();
      return;
    case CM_MOUSELEAVE:
      TAdvCustomToolBarControl::Dispatch(Message);
      MouseLeft();
      return;
    // Ends here without reaching the base class.
    case CM_BUTTONPRESSED: ButtonPressed(Message); return;
    case CM_TEXTCHANGED:
      TAdvCustomToolBarControl::Dispatch(Message);
      AdjustSize();
      Invalidate();
      return;
    case CM_DIALOGCHAR: return;  // a toolbar button has no accelerator
    default: TAdvCustomToolBarControl::Dispatch(Message);
  }
}

// ---- drop-down, menu item, action ------------------------------------------------------------------

void TAdvCustomToolBarButton::DoDropDown() {
  if (!IsMenuButton()) return;
  FState = absDropDown;
  // Paints the dropped-down look before the toolbar is asked to open the menu.
  Repaint();
  CheckMenuDropdown();
}

bool TAdvCustomToolBarButton::CheckMenuDropdown() {
  if (ComponentState().Contains(csDesigning)) return false;
  // A DropDownMenu counts only with AutoPopup on, while a linked menu item always does. Without a
  // toolbar the answer is false.
  const bool hasMenu = (FDropDownMenu && FDropDownMenu->GetAutoPopup()) || FMenuItem;
  TAdvCustomToolBar* bar = GetAdvToolBar();
  return hasMenu && bar ? bar->CheckMenuDropdown(this) : false;
}

void TAdvCustomToolBarButton::PopupBtnDown() {
  Invalidate();
  if (OnDropDown) OnDropDown(this);
}

void TAdvCustomToolBarButton::OnDropDownHide() {
  FPressedInside = false;
  // With this cleared, the next mouse move calls UpdateTracking and the button can turn hot again.
  FMouseInside = false;
  FState = absUp;
  Invalidate();
}

void TAdvCustomToolBarButton::SetMenuItem(TMenuItem* Value) {
  if (Value && Value != FMenuItem) Value->FreeNotification(this);
  FMenuItem = Value;
  if (!Value) return;
  // The action comes first, so the item's own image index and other values set below win over what
  // ActionChange took from it.
  SetAction(Value->GetAction());
  SetText(Value->GetCaption());
  // Takes effect only for a check button or one with a GroupIndex; SetDown turns it to false for a
  // plain button.
  SetDown(Value->GetChecked());
  SetEnabled(Value->GetEnabled());
  SetHint(Value->GetHint());
  SetImageIndex(Value->GetImageIndex());
  SetVisible(Value->GetVisible());
}

void TAdvCustomToolBarButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TAdvCustomToolBarControl::ActionChange(Sender, CheckDefaults);
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (CheckDefaults || FGroupIndex == 0) SetGroupIndex(a->GetGroupIndex());
  SetImageIndex(a->GetImageIndex());
}

std::unique_ptr<TControlActionLink> TAdvCustomToolBarButton::CreateActionLink() {
  // This link type carries the action's Checked and GroupIndex to the button as well.
  return std::make_unique<TAdvToolBarButtonActionLink>(this);
}

// ---- TAdvToolBarMenuButton -------------------------------------------------------------------------

TAdvToolBarMenuButton::TAdvToolBarMenuButton(TComponent* AOwner) : TAdvCustomToolBarButton(AOwner) {
  SetParentStyler(true);
}

RK4T_PUBLISHED(TAdvToolBarButtonDrawPosition)
RK4T_PUBLISHED(TAdvToolBarButtonActionLink)
RK4T_PUBLISHED(TAdvCustomToolBarButton)
RK4T_PUBLISHED(TAdvToolBarButton)
RK4T_PUBLISHED(TAdvToolBarMenuButton)

/*
 * Keeps one child button per line of an item list, lays the buttons out in columns and turns their
 * clicks into group state: an item index for radio buttons, a bit mask for check boxes. A list
 * change runs ItemsChange, which matches the button count to the lines, copies the captions and
 * arranges; style setters, resizing and font changes go straight to ArrangeButtons. A button's
 * position in FButtons is its item index, so SetButtonCount adds and removes at the end. While a
 * form is read, FReading holds back building and arranging, and ReadState catches up once
 * afterwards.
 */
#include "widgets/controls/AdvOfficeGroups.h"

#include <algorithm>

#include "widgets/drawing/VersionText.h"

// ---- the buttons -----------------------------------------------------------------------------------

template <class Base>
TGroupMember<Base>::TGroupMember(TCustomAdvOfficeGroup* Group) : Base(Group), FGroup(Group) {
  // Joining the list here is what makes ButtonCount grow, so SetButtonCount can ignore the pointer
  // NewButton returns. The button stays hidden until ArrangeButtons has given it a place.
  FGroup->FButtons.push_back(this);
  this->SetVisible(false);
  this->SetEnabled(Group->Enabled());
  this->SetParentShowHint(false);
  this->OnClick = [Group](TObject* Sender) { Group->ButtonClick(Sender); };
  this->SetParent(Group);
}

template <class Base>
TGroupMember<Base>::~TGroupMember() {
  // FGroup must still be alive here, list included; the group's destructor therefore frees its
  // buttons first.
  std::erase(FGroup->FButtons, static_cast<TAdvOfficeButton*>(this));
}

template <class Base>
void TGroupMember<Base>::KeyDown(Word& Key, TShiftState Shift) {
  // Key is passed by reference, so the group sees whatever the button's own handling left in it.
  Base::KeyDown(Key, Shift);
  FGroup->KeyDown(Key, Shift);
}

template <class Base>
void TGroupMember<Base>::KeyPress(char& Key) {
  Base::KeyPress(Key);
  FGroup->KeyPress(Key);
}

// The member bodies are in this source file, so other units can link only against the bases
// instantiated here.
template class TGroupMember<TAdvOfficeRadioButton>;
template class TGroupMember<TAdvOfficeCheckBox>;

// ---- TCustomAdvOfficeGroup -------------------------------------------------------------------------

TCustomAdvOfficeGroup::TCustomAdvOfficeGroup(TComponent* AOwner) : TAdvGroupBox(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FItems = std::make_unique<TStringList>();
  FItems->OnChange = [this](TObject* Sender) { ItemsChange(Sender); };
}

TCustomAdvOfficeGroup::~TCustomAdvOfficeGroup() {
  // This has to happen in the destructor body: each button erases itself from FButtons, which no
  // longer exists once the base class destructors run. A count of 0 only deletes, so the pure
  // virtual NewButton is not reached.
  SetButtonCount(0);
  FItems->OnChange = nullptr;
  if (FButtonImages) FButtonImages->RemoveFreeNotification(this);
  if (FContainer) FContainer->RemoveFreeNotification(this);
}

AnsiString TCustomAdvOfficeGroup::GetVersion() const { return VersionText(GetVersionNr()); }

// Shrinking from 5 to 3 deletes button 4, then 3; the remaining buttons keep their indexes and
// their state.
void TCustomAdvOfficeGroup::SetButtonCount(int Count) {
  while (ButtonCount() < Count) NewButton();
  while (ButtonCount() > Count) delete FButtons.back();  // the button leaves the list itself
}

int TCustomAdvOfficeGroup::IndexOfButton(TObject* Button) const {
  auto it = std::find(FButtons.begin(), FButtons.end(), Button);
  return it == FButtons.end() ? -1 : int(it - FButtons.begin());
}

// Buttons are matched to lines by position and only the text is replaced. After a line is inserted
// at the top, button 0 shows the new text but keeps its own checked state.
void TCustomAdvOfficeGroup::UpdateButtons() {
  SetButtonCount(FItems->Count());
  for (int i = 0; i < ButtonCount(); ++i) FButtons[std::size_t(i)]->SetText((*FItems)[i]);
}

void TCustomAdvOfficeGroup::ItemsChange(TObject*) {
  if (FReading) return;
  UpdateButtons();
  ArrangeButtons();
  Invalidate();
}

void TCustomAdvOfficeGroup::ReadState(TReader* Reader) {
  FReading = true;
  try {
    TAdvGroupBox::ReadState(Reader);
  } catch (...) {
    FReading = false;
    throw;
  }
  // The flag must be down before ItemsChange, which otherwise returns at once. The call is
  // virtual, so a radio group also fits its stored index to the items just read.
  FReading = false;
  ItemsChange(FItems.get());
}

void TCustomAdvOfficeGroup::Loaded() {
  TAdvGroupBox::Loaded();
  // A radio group refuses to arrange while csLoading is set, so this call after the inherited
  // Loaded is needed.
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::CreateWnd() {
  TAdvGroupBox::CreateWnd();
  // A radio group also needs a window handle before it arranges, and here it has one.
  ArrangeButtons();
}

// Example: 7 buttons in 3 columns, Width 310, Height 119 and text height 13 give 3 rows, w = 100,
// h = 101, rowHeight = 33 and topMargin = 2 / 2 + 13 + 1 = 15. Button 4 is in column 1, row 1, at
// x = 108, y = 48. CanArrange guarantees at least one button, so rows is never 0.
void TCustomAdvOfficeGroup::ArrangeButtons() {
  if (!CanArrange()) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The previous font goes back into the screen DC before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const int th = tm.tmHeight;

  const int count = ButtonCount();
  const int rows = (count + FColumns - 1) / FColumns;
  const int w = (Width() - 10) / FColumns;
  // A group too small for its rows gives them no height rather than a negative one.
  const int h = std::max(0, Height() - th - 5);
  const int rowHeight = h / rows;
  const int topMargin = (h % rows) / 2 + th + 1;
  for (int i = 0; i < count; ++i) {
    TAdvOfficeButton* b = FButtons[std::size_t(i)];
    b->SetBiDiMode(GetBiDiMode());
    b->SetDrawParentBackground(false);
    b->SetAlignment(FAlignment);
    b->SetButtonVertAlign(FButtonVertAlign);
    b->SetImages(FButtonImages);
    b->SetPictureContainer(FContainer);
    b->SetEllipsis(FEllipsis);
    b->SetShadowOffset(FShadowOffset);
    b->SetShadowColor(FShadowColor);
    // The handler starts from the group's own state, so leaving the argument alone keeps the
    // button in step with the group.
    bool enabled = Enabled();
    if (OnIsEnabled) OnIsEnabled(this, i, enabled);
    b->SetEnabled(enabled);
    int x = (i / rows) * w + 8;
    // Mirrors the column: with a client width of 310, x = 8 and w = 100 become x = 202.
    if (b->UseRightToLeftAlignment()) x = ClientWidth() - x - w;
    b->SetBounds(x, (i % rows) * rowHeight + topMargin, w, rowHeight);
    b->SetVisible(true);
  }
}

void TCustomAdvOfficeGroup::SetColumns(int Value) {
  // The lower limit also protects ArrangeButtons, which divides by FColumns.
  Value = std::clamp(Value, 1, 16);
  if (FColumns == Value) return;
  FColumns = Value;
  ArrangeButtons();
  Invalidate();
}

void TCustomAdvOfficeGroup::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::SetButtonVertAlign(TTextLayout Value) {
  FButtonVertAlign = Value;
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::SetEllipsis(bool Value) {
  FEllipsis = Value;
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::SetShadowColor(TColor Value) {
  FShadowColor = Value;
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::SetShadowOffset(int Value) {
  FShadowOffset = Value;
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::SetPictureContainer(TPictureContainer* Value) {
  // The old container's notification is withdrawn before the pointer changes; the new one's lets
  // Notification clear the pointer if the container is freed first.
  if (FContainer) FContainer->RemoveFreeNotification(this);
  FContainer = Value;
  if (FContainer) FContainer->FreeNotification(this);
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::SetImages(TCustomImageList* Value) {
  if (FButtonImages) FButtonImages->RemoveFreeNotification(this);
  FButtonImages = Value;
  if (FButtonImages) FButtonImages->FreeNotification(this);
  TAdvGroupBox::SetImages(Value);
  ArrangeButtons();
}

void TCustomAdvOfficeGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TAdvGroupBox::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FButtonImages) FButtonImages = nullptr;
  if (AComponent == FContainer) FContainer = nullptr;
}

void TCustomAdvOfficeGroup::Dispatch(TMessage& Message) {
  // The inherited handling runs first, so the font and enabled state read below are the new ones.
  TAdvGroupBox::Dispatch(Message);
  if (Message.Msg == CM_FONTCHANGED) {
    ArrangeButtons();
  } else if (Message.Msg == CM_ENABLEDCHANGED) {
    for (TAdvOfficeButton* b : FButtons) b->SetEnabled(Enabled());
  }
}

void TCustomAdvOfficeGroup::Resize() {
  TAdvGroupBox::Resize();
  ArrangeButtons();
}

// ---- TCustomAdvOfficeRadioGroup --------------------------------------------------------------------

TCustomAdvOfficeRadioGroup::TCustomAdvOfficeRadioGroup(TComponent* AOwner) : TCustomAdvOfficeGroup(AOwner) {}

TAdvOfficeButton* TCustomAdvOfficeRadioGroup::NewButton() { return new TAdvGroupButton(this); }

bool TCustomAdvOfficeRadioGroup::CanArrange() const {
  return TCustomAdvOfficeGroup::CanArrange() && !ComponentState().Contains(csLoading) && HandleAllocated();
}

void TCustomAdvOfficeRadioGroup::UpdateButtons() {
  TCustomAdvOfficeGroup::UpdateButtons();
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) {
    // Checking the button raises its OnClick; the flag makes ButtonClick ignore it, since the item
    // index has not changed.
    FUpdating = true;
    static_cast<TAdvOfficeRadioButton*>(Button(FItemIndex))->SetChecked(true);
    FUpdating = false;
  }
}

void TCustomAdvOfficeRadioGroup::ItemsChange(TObject* Sender) {
  if (FReading) return;
  // Done before the inherited call, because UpdateButtons checks the button at FItemIndex. Cutting
  // 5 items to 3 moves index 4 to 2; an emptied list gives -1.
  if (FItemIndex >= GetItems()->Count()) FItemIndex = GetItems()->Count() - 1;
  TCustomAdvOfficeGroup::ItemsChange(Sender);
}

void TCustomAdvOfficeRadioGroup::ButtonClick(TObject* Sender) {
  if (FUpdating) return;
  // The index is stored before the events, so their handlers already read the new one.
  FItemIndex = IndexOfButton(Sender);
  Changed();
  Click();
}

void TCustomAdvOfficeRadioGroup::SetItemIndex(int Value) {
  // The items may not have been read yet, so the value is kept unclamped until ReadState calls
  // ItemsChange.
  if (FReading) {
    FItemIndex = Value;
    return;
  }
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (FItemIndex == Value) return;
  if (FItemIndex >= 0 && FItemIndex < ButtonCount())
    static_cast<TAdvOfficeRadioButton*>(Button(FItemIndex))->SetChecked(false);
  // Set before the new button is checked: its click comes back through ButtonClick, which stores
  // the same index and raises the group's events. With -1 the old button is only unchecked.
  FItemIndex = Value;
  if (FItemIndex >= 0) static_cast<TAdvOfficeRadioButton*>(Button(FItemIndex))->SetChecked(true);
}

// ---- TCustomAdvOfficeCheckGroup --------------------------------------------------------------------

TAdvOfficeButton* TCustomAdvOfficeCheckGroup::NewButton() { return new TGroupCheck(this); }

// Returns null outside the items; the getters turn that into an exception, the setters into no
// action. The cast holds because NewButton makes only TGroupCheck objects here.
TCustomAdvOfficeCheckBox* TCustomAdvOfficeCheckGroup::Box(int Index) const {
  if (Index < 0 || Index >= ButtonCount()) return nullptr;
  return static_cast<TCustomAdvOfficeCheckBox*>(Button(Index));
}

bool TCustomAdvOfficeCheckGroup::GetChecked(int Index) const {
  TCustomAdvOfficeCheckBox* b = Box(Index);
  if (!b) throw Exception("Invalid checkbox index");
  return b->GetChecked();
}

// Example: with Value 1, checking item 3 gives 1 | 8 = 9, and unchecking it gives 1 again. Items
// from 32 on have no bit, and shifting by that much would be undefined.
void TCustomAdvOfficeCheckGroup::SetChecked(int Index, bool Value) {
  TCustomAdvOfficeCheckBox* b = Box(Index);
  if (!b) return;
  b->SetChecked(Value);
  // Value follows the box also when code sets it.
  if (Index < 32) FValue = Value ? FValue | (1u << Index) : FValue & ~(1u << Index);
}

bool TCustomAdvOfficeCheckGroup::GetReadOnly(int Index) const {
  TCustomAdvOfficeCheckBox* b = Box(Index);
  if (!b) throw Exception("Invalid checkbox index");
  // Read from the enabled state, not from the box's own ReadOnly, so a box disabled by OnIsEnabled
  // or with its group also reports true.
  return !b->Enabled();
}

void TCustomAdvOfficeCheckGroup::SetReadOnly(int Index, bool Value) {
  if (TCustomAdvOfficeCheckBox* b = Box(Index)) b->SetEnabled(!Value);
}

// Value 5 checks items 0 and 2 and unchecks the others among the first 32. Bits beyond the present
// boxes stay in FValue.
void TCustomAdvOfficeCheckGroup::SetValue(std::uint32_t Value) {
  FValue = Value;
  for (int i = 0; i < std::min(ButtonCount(), 32); ++i) Box(i)->SetChecked((Value >> i) & 1u);
}

void TCustomAdvOfficeCheckGroup::UpdateValue() {
  // Rebuilt from zero, so bits that have no box are dropped.
  FValue = 0;
  for (int i = 0; i < std::min(ButtonCount(), 32); ++i)
    if (Box(i)->GetChecked()) FValue |= 1u << i;
}

void TCustomAdvOfficeCheckGroup::ButtonClick(TObject*) {
  Changed();
  Click();
  UpdateValue();
}

void TCustomAdvOfficeCheckGroup::Loaded() {
  TCustomAdvOfficeGroup::Loaded();
  // Applies the stored mask again, now that the boxes for the items read from the form exist.
  SetValue(GetValue());
}

RK4T_PUBLISHED(TAdvGroupButton)
RK4T_PUBLISHED(TGroupCheck)
RK4T_PUBLISHED(TCustomAdvOfficeGroup)
RK4T_PUBLISHED(TCustomAdvOfficeRadioGroup)
RK4T_PUBLISHED(TAdvOfficeRadioGroup)
RK4T_PUBLISHED(TCustomAdvOfficeCheckGroup)
RK4T_PUBLISHED(TAdvOfficeCheckGroup)

/*
 * Draws and runs a combo box itself, out of a frame, an edit part, and either a popup list or a
 * list fixed below the field, while answering the standard CB_ messages. Keys and typed characters
 * from the edit part pass through the combo box first, and the popup holds the mouse while it is
 * open. FItemIndex, the field text and the list selection are kept in step by SetItemIndex, which
 * notifies nobody. User choices go through SelectByUser or CloseList, whose SendNotify comes back
 * as CN_COMMAND and fires the events. Opening saves the old choice so that closing can restore it.
 */
#include "platform/forms/ComboBox.h"

#include <algorithm>
#include <cstring>

#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"

namespace {
// Thickness of the drawn frame on each side. The control height is the field height plus two
// frames plus 2: a field of 15 gives 15 + 4 + 2 = 21.
constexpr int kFrame = 2;
WideString WideParam(LPARAM LParam) { return LParam ? WideString(reinterpret_cast<const char16_t*>(LParam)) : WideString(); }
}  // namespace

// ---- the edit part --------------------------------------------------------------------------------

TComboEdit::TComboEdit(TCustomComboBox* Combo) : TCustomEdit(nullptr), FCombo(Combo) {
  // The combo box paints the frame and takes the Tab stop, then hands the focus on to this part,
  // so the edit has neither of its own. The font follows the parent; the colour is pushed in by
  // the combo box on CM_COLORCHANGED.
  FBorderStyle = bsNone;
  FAutoSize = false;
  FTabStop = false;
  FParentColor = false;
  SetParentFont(true);
}

void TComboEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Both kinds of border come off here, because the frame around the whole control is drawn in the
  // combo box's Paint and LayoutParts leaves no room for a second one.
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  Params.Style &= ~WS_BORDER;
  Params.WinClassName = "EDIT";
}

// The high bit of GetKeyState tells that the left button is down. With the button held the focus
// came from a click, and selecting everything would spoil the caret position the click is about to
// set.
void TComboEdit::DoEnter() {
  // Entering the combo box by the keyboard selects its text.
  if (!(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomControl::DoEnter();
}

// ---- the drop-down list ---------------------------------------------------------------------------

TComboPopupList::TComboPopupList(TCustomComboBox* Combo) : TCustomListBox(nullptr), FCombo(Combo) {
  // Hidden until SetDroppedDown shows the window itself with SetWindowPos, which can do so without
  // activating it.
  FVisible = false;
  FTabStop = false;
  FBorderStyle = bsNone;
  // The combo box holds the mouse for the list while it is open; the control bases must not let go.
  FControlStyle.Exclude(csCaptureMouse);
}

// The base's style is replaced, not extended, because the list has to be a popup that can reach
// outside the form. The scroll bar is decided here from the item count, so the items must be in
// place before the window is created; that is why SetDroppedDown recreates an existing window on
// opening.
void TComboPopupList::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
  if (Count() > FCombo->FDropDownCount) Params.Style |= WS_VSCROLL;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // For a popup window this is the owner, not a containing parent: Windows keeps the list above
  // the form and destroys it along with the form's window.
  TCustomForm* form = GetParentForm(FCombo);
  Params.WndParent = form && form->HandleAllocated() ? form->Handle() : nullptr;
  Params.WinClassName = "ComboLBox";
}

void TComboPopupList::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Clicking the list must not activate it. The focus would leave the combo box, whose
    // WM_KILLFOCUS closes the list before the button is released on an item.
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; return;
    // CloseList clears FDroppedDown before it releases the mouse, so the message caused by its own
    // release stops at this test and does not close the list a second time.
    case WM_CAPTURECHANGED:
      // Something else took the mouse: the list goes, as after a click elsewhere.
      if (FCombo->FDroppedDown && reinterpret_cast<HWND>(Message.LParam) != FHandle) FCombo->CloseList(false);
      return;
    default: break;
  }
  TCustomListBox::Dispatch(Message);
}

// With the mouse captured, presses anywhere arrive here in list coordinates, so they can be
// negative or beyond the client area. A press inside does nothing yet; the choice is made on
// release.
void TComboPopupList::MouseDown(TMouseButton, TShiftState, int X, int Y) {
  TRect r = GetClientRect();
  if (X < 0 || Y < 0 || X >= r.right || Y >= r.bottom) {
    // A press outside the list closes it; a press on the combo box's button only closes it too.
    FCombo->CloseList(false);
  }
}

// Hovering moves only the list's own highlight. The combo box's FItemIndex and field stay as they
// are until MouseUp accepts the item, so leaving the list with Esc has nothing from the pointer to
// undo.
void TComboPopupList::MouseMove(TShiftState, int X, int Y) {
  int i = ItemAtPos(TPoint(X, Y), true);
  TRect r = GetClientRect();
  if (i >= 0 && X >= 0 && X < r.right && i != FItemIndex) {
    SetItemIndex(i);
    // The list tells its combo box of each new selection while it tracks the pointer.
    if (FCombo->HandleAllocated())
      SendMessage(FCombo->Handle(), WM_COMMAND, MAKEWPARAM(0, LBN_SELCHANGE), reinterpret_cast<LPARAM>(FHandle));
  }
}

// Since the capture passes to the list on opening, one gesture is enough: press the combo box's
// button, drag into the list and release on an item. A release below the last item picks nothing
// and leaves the list open.
void TComboPopupList::MouseUp(TMouseButton, TShiftState, int X, int Y) {
  TRect r = GetClientRect();
  if (X < 0 || Y < 0 || X >= r.right || Y >= r.bottom) return;  // the click that opened the list
  int i = ItemAtPos(TPoint(X, Y), true);
  if (i < 0) return;
  SetItemIndex(i);
  FCombo->CloseList(true);
}

// An owner-draw handler gets the combo box as its sender, both for list rows and for the closed
// field. The brush is set beforehand so the handler can fill the row with the right background.
void TComboPopupList::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if ((FCombo->FStyle == csOwnerDrawFixed || FCombo->FStyle == csOwnerDrawVariable) && FCombo->OnDrawItem) {
    Canvas()->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : FColor);
    FCombo->OnDrawItem(FCombo, Index, Rect, State);
    return;
  }
  TCustomListBox::DrawItem(Index, Rect, State);
}

void TComboPopupList::MeasureItem(int Index, int& Height) { FCombo->MeasureItem(Index, Height); }

// ---- the combo box --------------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(std::make_unique<TItemStrings>()) {
  FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight, csReplicatable};
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  // Item changes made through any path, code or CB_ messages, come back to ItemsChanged, which
  // keeps the selected index on the same item. The sort flag is asked for through a callback, so
  // the strings hold no copy that could go stale.
  FItems->OnItemsChanged = [this](int Index, int Kind) { ItemsChanged(Index, Kind); };
  FItems->IsSorted = [this] { return FSorted; };
  FEdit = new TComboEdit(this);
  // The edit's messages go through EditWndProc first. This is how arrows, F4 and typed characters
  // reach the combo box although the edit part has the focus.
  FEdit->WindowProc = [this](TMessage& M) { EditWndProc(M); };
  FEdit->SetParent(this);
  FEdit->SetColor(FColor);
  SetBounds(0, 0, 145, FieldHeight() + 2 * kFrame + 2);
  LayoutParts();
}

TCustomComboBox::~TCustomComboBox() {
  // The callback holds this object's pointer, so it is unhooked before the items are torn down;
  // otherwise a late change would call into a half-destroyed control.
  FItems->OnItemsChanged = nullptr;
  // The edit part outlives this part of the object (the bases free the children): from now on its
  // messages, the focus leaving it among them, go straight to it.
  if (FEdit) FEdit->WindowProc = [edit = FEdit](TMessage& M) { edit->WndProc(M); };
  // The popup was created with neither an owner nor a parent, so no base class frees it. The mouse
  // is let go first if the list still holds it.
  if (FPopup) {
    if (FPopup->HandleAllocated() && GetCapture() == FPopup->Handle()) ReleaseCapture();
    delete FPopup;
    FPopup = nullptr;
  }
}

// A height set explicitly wins; otherwise the font is measured in a memory DC, so this works
// before any window exists, as the constructor needs. A font 13 pixels high gives 13 + 2 = 15.
int TCustomComboBox::FieldHeight() const {
  if (FFieldHeight > 0) return FFieldHeight;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->Handle());
  TEXTMETRICA tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max<int>(tm.tmHeight, 1) + 2;
}

// Without an explicit height, an item is as tall as the font: the 2 pixels FieldHeight adds are
// taken off again, so 15 gives 13.
int TCustomComboBox::GetItemHeight() const {
  if (FItemHeight > 0) return FItemHeight;
  return FieldHeight() - 2;
}

// Heights outside 1 to 255 raise EInvalidOperation and change nothing. In the owner-draw styles
// the closed field shows an item too, so it takes the same height and the control is resized
// around it: 20 gives 20 + 4 + 2 = 26.
void TCustomComboBox::SetItemHeight(int Value) {
  if (Value < 1 || Value > 255) throw EInvalidOperation("Invalid item height %d", {Value});
  FItemHeight = Value;
  if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) {
    FFieldHeight = Value;
    if (FStyle != csSimple) SetBounds(FLeft, FTop, FWidth, Value + 2 * kFrame + 2);
  }
  LayoutParts();
}

// The simple style has no button and gets an empty rectangle. With a width of 145 and a scroll bar
// width of 17 the button runs from 145 - 2 - 17 = 126 to 143.
TRect TCustomComboBox::ButtonRect() const {
  if (FStyle == csSimple) return TRect();
  int w = GetSystemMetrics(SM_CXVSCROLL);
  int h = FStyle == csSimple ? FieldHeight() + 2 * kFrame : FHeight;
  return TRect(FWidth - kFrame - w, kFrame, FWidth - kFrame, h - kFrame);
}

// Places the edit and the fixed list from the current size, style and font, so it has to run after
// a change of any of them. At 145 by 21 with a field height of 15 and a button starting at 126,
// the edit gets left 3, top 2 + (17 - 15) / 2 + 1 = 4, width 126 - 4 = 122 and height 14.
void TCustomComboBox::LayoutParts() {
  int fieldH = FStyle == csSimple ? FieldHeight() : FHeight - 2 * kFrame;
  if (FEdit) {
    bool show = HasEdit();
    int right = FStyle == csSimple ? FWidth - kFrame : ButtonRect().left;
    // As tall as its line and the pixel the edit leaves above it, so the foot of the text (an
    // underscore) is not cut off.
    FEdit->SetBounds(kFrame + 1, kFrame + std::max(0, (fieldH - FieldHeight()) / 2) + 1, std::max(right - kFrame - 2, 0),
                     std::max(FieldHeight() - 1, 1));
    FEdit->SetVisible(show);
  }
  if (FSimpleList) {
    // The fixed list starts one pixel below the framed field: 15 + 4 + 1 = 20. In a control
    // shorter than that its height stops at 0.
    int top = FieldHeight() + 2 * kFrame + 1;
    FSimpleList->SetBounds(0, top, FWidth, std::max(FHeight - top, 0));
  }
}

// Outside the simple style the caller's height is ignored: the control is one line tall, whatever
// is asked. Callers use this on purpose, passing FHeight to have the height worked out again after
// a font or style change.
void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FStyle != csSimple) AHeight = FieldHeight() + 2 * kFrame + 2;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (sized) LayoutParts();
}

// Applies the same height rule as SetBounds, so a size arriving by this route cannot break it. The
// parts are laid out even when nothing changed.
void TCustomComboBox::DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FStyle != csSimple) AHeight = FieldHeight() + 2 * kFrame + 2;
  TCustomControl::DoSetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutParts();
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the combo box's own painting out of its child windows. Paint fills the whole client
  // area, which would otherwise wipe over the edit and the fixed list.
  Params.Style |= WS_CLIPCHILDREN;
  Params.WinClassName = "COMBOBOX";
}

void TCustomComboBox::CreateWindowHandle(const TCreateParams& Params) {
  TCustomControl::CreateWindowHandle(Params);
  // A Unicode window switches the control to UTF-16 text. From then on the text messages read and
  // write char16_t buffers, and the edit part is switched along with it so that both sides agree.
  if (FHandle && IsWindowUnicode(FHandle)) KeepWideStrings();
}

void TCustomComboBox::KeepWideStrings() {
  FWideStrings = true;
  if (FEdit) FEdit->MakeWide();
}

void TCustomComboBox::CreateWnd() {
  TCustomControl::CreateWnd();
  LayoutParts();
  if (FEdit && HasEdit()) FEdit->SetMaxLength(FMaxLength);
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  // Both forms of the text are read before FStyle changes, because GetText and GetWideText choose
  // their source by HasEdit(), which can answer differently for the new style.
  AnsiString text = GetText();
  WideString wideText = GetWideText();
  FStyle = Value;
  if (Value == csSimple && !FSimpleList) {
    FSimpleList = new TCustomListBox(nullptr);
    FSimpleList->SetColor(FColor);
    FSimpleList->SetTabStop(false);
    FSimpleList->SetParent(this);
    FSimpleList->Items()->Assign(FItems.get());
    FSimpleList->OnClick = [this](TObject*) {
      if (FSimpleList->ItemIndex() >= 0) SelectByUser(FSimpleList->ItemIndex());
    };
    // Makes room for the list under the field. FStyle is already csSimple here, so SetBounds keeps
    // the height: at 100, with the list starting at 20, it gets 80 pixels.
    SetBounds(FLeft, FTop, FWidth, std::max(FHeight, 100));
  } else if (Value != csSimple && FSimpleList) {
    delete FSimpleList;
    FSimpleList = nullptr;
    SetBounds(FLeft, FTop, FWidth, FHeight);
  }
  // A style with an edit keeps the old text even if no item matches it. A list style can show only
  // an item, so free text is dropped in favour of the selected item or nothing.
  if (HasEdit() && FWideStrings) SetWideTextSilently(wideText);
  else if (HasEdit()) SetTextSilently(text);
  else FText = FItemIndex >= 0 ? FItems->Get(FItemIndex) : AnsiString();
  LayoutParts();
  Invalidate();
}

AnsiString TCustomComboBox::GetText() const {
  if (HasEdit()) return FEdit->GetText();
  return FText;
}

// FCompleting tells the WM_COMMAND handler that the edit's EN_CHANGE does not come from the user,
// so FItemIndex is not looked up again and no CBN_EDITCHANGE goes out. It is cleared on an
// exception too, or all later typing would go unnoticed.
void TCustomComboBox::SetTextSilently(const AnsiString& Value) {
  FCompleting = true;
  try {
    FEdit->SetText(Value);
  } catch (...) {
    FCompleting = false;
    throw;
  }
  FCompleting = false;
}

void TCustomComboBox::SetWideTextSilently(const WideString& Value) {
  FCompleting = true;
  try {
    FEdit->SetWideText(Value);
  } catch (...) {
    FCompleting = false;
    throw;
  }
  FCompleting = false;
}

void TCustomComboBox::ShowItemText(int Index) {
  if (!HasEdit()) {
    FText = Index >= 0 ? FItems->Get(Index) : AnsiString();
    return;
  }
  if (FWideStrings) SetWideTextSilently(Index >= 0 ? FItems->GetWide(Index) : WideString());
  else SetTextSilently(Index >= 0 ? FItems->Get(Index) : AnsiString());
}

// Tells whether the field still reads as the item does. The index alone is not enough to decide
// whether a pick changes anything, since the text in an editable field can differ from the item.
// In UTF-16 mode the wide forms are compared, because different items can look the same in 8 bits.
bool TCustomComboBox::FieldShowsItem(int Index) const {
  if (Index < 0 || Index >= FItems->Count()) return false;
  if (FWideStrings) return GetWideText() == FItems->GetWide(Index);
  return GetText() == FItems->Get(Index);
}

// In the list styles the wide text is taken from the item, not from FText, which holds the 8-bit
// form and may have lost characters. FText is converted only when no item is selected.
WideString TCustomComboBox::GetWideText() const {
  if (HasEdit()) return FEdit->GetWideText();
  if (FItemIndex >= 0 && FItemIndex < FItems->Count()) return FItems->GetWide(FItemIndex);
  return AnsiToWide(FText);
}

void TCustomComboBox::SetWideText(const WideString& Value) {
  if (!FWideStrings) {
    SetText(WideToAnsi(Value));
    return;
  }
  if (HasEdit()) {
    if (FEdit->GetWideText() == Value) return;
    SetWideTextSilently(Value);
    // The index follows the text: the matching item, or -1 for text that is not in the list.
    // Setting the text already shown returns earlier and sends no CM_TEXTCHANGED.
    FItemIndex = FItems->FindExactWide(Value);
    Perform(CM_TEXTCHANGED);
    return;
  }
  int i = FItems->FindExactWide(Value);
  if (i >= 0 || Value.empty()) SetItemIndex(i);
}

// With an edit part any text is accepted and the index follows it. In a list style unknown text is
// ignored and the selection stays, while an empty value with no matching item clears it.
void TCustomComboBox::SetText(const AnsiString& Value) {
  if (HasEdit()) {
    if (FEdit->GetText() == Value) return;
    SetTextSilently(Value);
    int i = FItems->FindExact(Value);
    FItemIndex = i;
    Perform(CM_TEXTCHANGED);
    return;
  }
  // The list styles show an item or nothing.
  int i = FItems->FindExact(Value);
  if (i >= 0 || Value.empty()) SetItemIndex(i);
}

// The one place that brings index, field, fixed list and open popup into line. An index out of
// range means no selection: with 3 items, both 3 and -5 become -1. No notification is sent, so
// code may call it freely; the user paths add CBN_SELCHANGE themselves.
void TCustomComboBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  FItemIndex = Value;
  ShowItemText(Value);
  if (HasEdit()) FEdit->SelectAll();
  if (FSimpleList) FSimpleList->SetItemIndex(Value);
  if (FPopup && FDroppedDown) FPopup->SetItemIndex(Value);
  Invalidate();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (Value) {
    // Sorting moves the items, so the selected one is remembered by its text and looked up again.
    // Among items with equal text the index may land on another one. Turning sorting off leaves
    // the order as it is.
    AnsiString cur = FItemIndex >= 0 ? FItems->Get(FItemIndex) : AnsiString();
    FItems->Sort();
    if (FItemIndex >= 0) FItemIndex = FItems->FindExact(cur);
  }
}

void TCustomComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(Value, 0);
  if (FEdit) FEdit->SetMaxLength(FMaxLength);
}

void TCustomComboBox::SetCharCase(TEditCharCase Value) {
  FCharCase = Value;
  if (FEdit) FEdit->SetCharCase(Value);
}

int TCustomComboBox::GetSelStart() const { return HasEdit() ? FEdit->GetSelStart() : 0; }
// The list styles have no partial selection; they report the whole shown text as selected and
// ignore attempts to change it.
int TCustomComboBox::GetSelLength() const { return HasEdit() ? FEdit->GetSelLength() : int(FText.size()); }
AnsiString TCustomComboBox::GetSelText() const { return HasEdit() ? FEdit->GetSelText() : FText; }
void TCustomComboBox::SetSelStart(int Value) {
  if (HasEdit()) FEdit->SetSelStart(Value);
}
void TCustomComboBox::SetSelLength(int Value) {
  if (HasEdit()) FEdit->SetSelLength(Value);
}
void TCustomComboBox::SetSelText(const AnsiString& Value) {
  if (HasEdit()) FEdit->SetSelText(Value);
}
void TCustomComboBox::SelectAll() {
  if (HasEdit()) FEdit->SelectAll();
}

void TCustomComboBox::Clear() {
  FItems->Clear();
  if (HasEdit()) SetTextSilently("");
  FText.clear();
}

// The focus normally sits in the edit's window, not in the combo box's own, so both count as the
// combo box being focused.
bool TCustomComboBox::Focused() const {
  return TCustomControl::Focused() || (FEdit && FEdit->HandleAllocated() && FEdit->Focused());
}

void TCustomComboBox::SetFocus() {
  if (HasEdit() && FEdit->Visible()) {
    FEdit->SetFocus();
    return;
  }
  TCustomControl::SetFocus();
}

HWND TCustomComboBox::EditHandle() { return HasEdit() ? FEdit->Handle() : nullptr; }

// The popup is created on first request, so asking for the handle works before the list has ever
// been opened.
HWND TCustomComboBox::ListHandle() {
  if (FSimpleList) return FSimpleList->Handle();
  if (!FPopup) FPopup = new TComboPopupList(this);
  return FPopup->Handle();
}

TCustomListBox* TCustomComboBox::ListControl() const {
  if (FSimpleList) return FSimpleList;
  return FPopup;
}

// Keeps FItemIndex on the same item as the strings change. With item 4 selected, an insertion at 2
// (Kind 0) makes it 5, a removal at 2 (Kind 1) makes it 3, and removing 4 itself makes it -1. Kind
// 3 drops the selection altogether. An edit part keeps its text in all these cases, so the field
// may show text that has no index.
void TCustomComboBox::ItemsChanged(int Index, int Kind) {
  if (Kind == 3) {
    FItemIndex = -1;
    if (!HasEdit()) FText.clear();
  } else if (Kind == 0 && Index >= 0 && FItemIndex >= Index) {
    ++FItemIndex;
  } else if (Kind == 1 && Index >= 0) {
    if (FItemIndex == Index) {
      FItemIndex = -1;
      if (!HasEdit()) FText.clear();
    } else if (FItemIndex > Index) {
      --FItemIndex;
    }
  }
  if (FSimpleList) {
    FSimpleList->Items()->Assign(FItems.get());
    FSimpleList->SetItemIndex(FItemIndex);
  }
  Invalidate();
}

// ---- notifications --------------------------------------------------------------------------------

void TCustomComboBox::SendNotify(UINT Code) {
  // The parent reflects it back as CN_COMMAND; without a parent window the combo takes it directly.
  HWND parent = FHandle ? ::GetParent(FHandle) : nullptr;
  // SendMessage returns after the handlers have run, so they see and may change the control in the
  // middle of the calling method. Callers therefore bring their state into order before notifying.
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetWindowLongPtr(FHandle, GWLP_ID), Code), LPARAM(FHandle));
  else Perform(CN_COMMAND, MAKEWPARAM(0, Code), LPARAM(FHandle));
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  // A pick fires OnChange only when no OnSelect handler is set; typing reaches Change directly
  // through CBN_EDITCHANGE.
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  TCanvas* c = Canvas();
  if ((FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  c->FillRect(Rect);
  if (Index < 0 || Index >= FItems->Count()) return;
  // Centres the line by a sample with a tall letter and a descender, so the baseline is the same
  // for every item. A text height of 13 in a 15 pixel row starts 1 pixel down.
  const int y = Rect.top + (Rect.Height() - c->TextHeight("Wg")) / 2;
  // Wide items as themselves: the 8-bit item is the code page's "?" for what it cannot hold.
  if (FWideStrings) c->TextRectW(Rect, Rect.left + 2, y, FItems->GetWide(Index));
  else c->TextOut(Rect.left + 2, y, FItems->Get(Index));
}

// The user picked an item: the text follows, the parent hears CBN_SELCHANGE.
void TCustomComboBox::SelectByUser(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  // Picking the item already shown is no change and stays quiet, but the same index with a
  // different text in the field counts as one. This has to be worked out before SetItemIndex makes
  // the two equal.
  bool changed = Index != FItemIndex || !FieldShowsItem(Index);
  SetItemIndex(Index);
  if (changed) SendNotify(CBN_SELCHANGE);
}

// ---- dropping down --------------------------------------------------------------------------------

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown || FStyle == csSimple) return;
  if (!Value) {
    CloseList(false);
    return;
  }
  if (!FHandle || !Showing()) return;
  // Sent before anything is saved or copied, so an OnDropDown handler can still fill or change the
  // items and the list opens with the result.
  SendNotify(CBN_DROPDOWN);
  // The choice CloseList(false) goes back to and CloseList(true) compares with. It is needed
  // because the arrow keys already move FItemIndex and the field while the list is open.
  FSavedIndex = FItemIndex;
  FSavedText = GetText();
  FSavedWideText = GetWideText();
  if (!FPopup) FPopup = new TComboPopupList(this);
  FPopup->GetFont()->Assign(GetFont());
  FPopup->SetColor(FColor);
  FPopup->SetStyle(FStyle == csOwnerDrawVariable ? lbOwnerDrawVariable : FStyle == csOwnerDrawFixed ? lbOwnerDrawFixed : lbStandard);
  FPopup->Items()->Assign(FItems.get());
  if (FItemHeight > 0) FPopup->SetItemHeight(FItemHeight);
  // Adds up the heights of the rows to show, asking for each because owner-drawn rows may vary.
  // With 20 items, a drop-down count of 8 and rows of 13 pixels this gives 104, and 2 more for the
  // border make 106. An empty list is given the height of one blank row.
  int n = std::max(1, std::min(FItems->Count(), FDropDownCount));
  int h = 0;
  for (int i = 0; i < n; ++i) h += FPopup->ItemHeightOf(i);
  if (FItems->Count() == 0) h = GetItemHeight();
  h += 2;
  int w = std::max(FWidth, FDropDownWidth);
  if (FItems->Count() > FDropDownCount) w = std::max(w, FWidth);
  TPoint p = ClientToScreen(TPoint(0, FHeight));
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // If the list would pass the bottom of the work area it opens above the control. With the
  // control from 700 to 721, a list of 106 and a work area ending at 768, 827 is too far, so the
  // list starts at 700 - 106 = 594.
  if (p.y + h > work.bottom) p.y = ClientToScreen(TPoint(0, 0)).y - h;
  // A list too far to the right is pushed back until it fits, but not past the left edge of the
  // work area.
  if (p.x + w > work.right) p.x = std::max<int>(work.left, work.right - w);
  if (FPopup->HandleAllocated()) FPopup->RecreateWnd();
  FPopup->SetBounds(p.x, p.y, w, h);
  HWND ph = FPopup->Handle();
  FPopup->SetItemIndex(FItemIndex);
  // Scrolls just far enough for the selected item to be the last visible row: item 10 with a count
  // of 8 gives a top of 3, showing 3 to 10.
  FPopup->SetTopIndex(std::max(0, FItemIndex - FDropDownCount + 1));
  // Set before the window is shown and the mouse captured, so that a loss of the capture from here
  // on finds the list marked open and closes it. SWP_NOACTIVATE leaves the focus with the combo
  // box, and the capture lets the list notice clicks elsewhere.
  FDroppedDown = true;
  SetWindowPos(ph, HWND_TOPMOST, p.x, p.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetCapture(ph);
  Invalidate();
}

void TCustomComboBox::CloseList(bool Accept) {
  if (!FDroppedDown) return;
  // Cleared first because releasing the mouse and running handlers can lead back here; the second
  // call then returns at the top and the list is closed and reported once.
  FDroppedDown = false;
  int picked = FPopup ? FPopup->ItemIndex() : -1;
  if (FPopup && FPopup->HandleAllocated()) {
    HWND ph = FPopup->Handle();
    if (GetCapture() == ph) ReleaseCapture();
    ShowWindow(ph, SW_HIDE);
  }
  FButtonPressed = false;
  if (Accept && picked >= 0) {
    // Compared with the saved index, not FItemIndex, which the arrow keys have already moved.
    // Opened at 2 and moved to 5, Enter finds FItemIndex at 5 but 5 differs from 2, so one
    // CBN_SELCHANGE goes out.
    if (picked != FSavedIndex || !FieldShowsItem(picked)) {
      SetItemIndex(picked);
      SendNotify(CBN_SELCHANGE);
    } else {
      SetItemIndex(picked);
    }
  } else if (!Accept) {
    // Esc or a click elsewhere: what was there before the list opened comes back.
    if (HasEdit()) {
      FItemIndex = FSavedIndex;
      if (FWideStrings) {
        if (GetWideText() != FSavedWideText) SetWideTextSilently(FSavedWideText);
      } else if (GetText() != FSavedText) {
        SetTextSilently(FSavedText);
      }
      FEdit->SelectAll();
    } else if (FItemIndex != FSavedIndex) {
      SetItemIndex(FSavedIndex);
    }
  }
  Invalidate();
  // Comes last, after any CBN_SELCHANGE, so an OnCloseUp handler sees the final selection and a
  // closed list.
  SendNotify(CBN_CLOSEUP);
}

// ---- keyboard -------------------------------------------------------------------------------------

bool TCustomComboBox::ComboKey(Word Key, TShiftState Shift) {
  bool alt = Shift.Contains(ssAlt);
  if (Key == VK_F4 && !alt && FStyle != csSimple) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if ((Key == VK_DOWN || Key == VK_UP) && alt && FStyle != csSimple) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (FDroppedDown) {
    int cur = FPopup->ItemIndex();
    int n = FItems->Count();
    // A page is one row less than the list shows, so one row stays in sight: a count of 8 moves by
    // 7. The max keeps a count of 1 moving.
    int page = std::max(1, FDropDownCount - 1);
    switch (Key) {
      case VK_RETURN: CloseList(true); return true;
      case VK_ESCAPE: CloseList(false); return true;
      case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END: {
        if (n == 0) return true;
        int to = Key == VK_UP ? cur - 1 : Key == VK_DOWN ? cur + 1 : Key == VK_PRIOR ? cur - page
                 : Key == VK_NEXT ? cur + page : Key == VK_HOME ? 0 : n - 1;
        if (Key == VK_HOME || Key == VK_END) {
          if (HasEdit()) return false;  // the edit's own Home and End
        }
        // Stops at both ends without wrapping. With nothing selected, -1, Down gives 0 and Up
        // gives -2, which becomes 0 as well.
        to = std::clamp(to, 0, n - 1);
        FPopup->SetItemIndex(to);
        // The field shows the highlighted item while the list is open.
        FItemIndex = to;
        ShowItemText(to);
        if (HasEdit()) FEdit->SelectAll();
        Invalidate();
        return true;
      }
      default: return false;
    }
  }
  int n = FItems->Count();
  if (n == 0) return false;
  int cur = FItemIndex;
  switch (Key) {
    // With the list closed each step is a finished choice, so it goes through SelectByUser and is
    // reported at once. At either end the index stays the same and, if the field already shows
    // that item, nothing is sent.
    case VK_UP: SelectByUser(std::max(cur - 1, 0)); return true;
    case VK_DOWN: SelectByUser(std::min(cur + 1, n - 1)); return true;
    case VK_PRIOR: SelectByUser(std::max(cur - std::max(1, FDropDownCount - 1), 0)); return true;
    case VK_NEXT: SelectByUser(std::min(cur + std::max(1, FDropDownCount - 1), n - 1)); return true;
    case VK_HOME: if (HasEdit()) return false; SelectByUser(0); return true;
    case VK_END: if (HasEdit()) return false; SelectByUser(n - 1); return true;
    default: return false;
  }
}

bool TCustomComboBox::ComboChar(char Ch) {
  // Made unsigned because char may be signed: letters from 128 up would be negative and be refused
  // as control characters.
  unsigned char c = static_cast<unsigned char>(Ch);
  if (c < 32) return false;
  if (!HasEdit()) {
    // Type-to-find: letters typed in quick succession search as one prefix.
    std::uint64_t now = GetTickCount64();
    if (now - FTypeAheadTime > 1000) FTypeAhead.clear();
    FTypeAheadTime = now;
    FTypeAhead += Ch;
    // The first letter searches after the selected item, so it moves on; a longer prefix starts at
    // the selected item, which may still match. With Bar, Baz and Bet and Bar selected, B goes to
    // Baz, and a quick e then searches Be from Baz and finds Bet.
    int start = FItemIndex < 0 ? 0 : (FTypeAhead.size() == 1 ? FItemIndex + 1 : FItemIndex);
    int i = FItems->FindPrefix(FTypeAhead, start);
    if (i < 0 && FTypeAhead.size() > 1) {
      // Pressing one letter repeatedly steps through the items that begin with it: if nothing
      // begins with BB, the search goes on for B after the selected item.
      bool same = std::all_of(FTypeAhead.begin(), FTypeAhead.end(), [&](char x) { return x == FTypeAhead[0]; });
      if (same) i = FItems->FindPrefix(FTypeAhead.substr(0, 1), FItemIndex + 1);
    }
    if (i >= 0) {
      // In an open list only the highlight and the field move; CloseList reports the choice when
      // it is accepted. In a closed one the choice is reported right away.
      if (FDroppedDown) {
        FPopup->SetItemIndex(i);
        FItemIndex = i;
        FText = FItems->Get(i);
        Invalidate();
      } else {
        SelectByUser(i);
      }
    }
    // A printable character is used up even when no item matches.
    return true;
  }
  return false;
}

void TCustomComboBox::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // The base runs the key event first, and a handler can set Key to 0 to keep the combo box from
  // acting on it.
  if (Key && ComboKey(Key, Shift)) Key = 0;
}

void TCustomComboBox::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (Key && !HasEdit() && ComboChar(Key)) Key = 0;
}

void TCustomComboBox::EditWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: {
      // The combo box's key events and keys first, then the edit's own.
      Word key = static_cast<Word>(Message.WParam);
      if (DoKeyDown(key, Message.LParam) || key == 0) return;
      TShiftState shift = KeyDataToShiftState(Message.LParam);
      if (ComboKey(key, shift)) return;
      if (Message.Msg == WM_KEYDOWN) FEdit->EditKey(key, shift);
      return;
    }
    case WM_CHAR: {
      if (FEdit->HandleAllocated() && IsWindowUnicode(FEdit->Handle())) {
        UnicodeEditChar(Message);
        return;
      }
      char ch = static_cast<char>(Message.WParam);
      if (DoKeyPress(ch) || ch == 0) return;
      if (FDroppedDown && (ch == '\r' || ch == 27)) return;
      // Length without the selection the character replaces.
      int before = FEdit->GetTextLen() - FEdit->GetSelLength();
      FEdit->EditCharacter(ch, HeldCharOf(Message.WParam));
      // Completion: what was typed at the end, grown to the first item it begins.
      unsigned char c = static_cast<unsigned char>(ch);
      // Completes only after a printable character that lengthened the text and left the caret at
      // its end. Backspace is below 32, so a deleted completion does not come straight back.
      if (FAutoComplete && c >= 32 && FEdit->GetTextLen() > before && FEdit->GetSelStart() == FEdit->GetTextLen()) {
        AnsiString typed = FEdit->GetText();
        int i = FItems->FindPrefix(typed);
        if (i >= 0) {
          AnsiString item = FItems->Get(i);
          if (item.size() > typed.size()) {
            // What was typed stays and only the rest of the item is appended and selected, so the
            // next character replaces it. B with the item Bar becomes Bar, with the selection
            // starting at 1 and 2 long.
            SetTextSilently(typed + item.substr(typed.size()));
            FEdit->SetSelStart(int(typed.size()));
            FEdit->SetSelLength(int(item.size() - typed.size()));
          }
          FItemIndex = i;
          if (FDroppedDown) FPopup->SetItemIndex(i);
        }
      }
      return;
    }
    case CM_WANTSPECIALKEY:
      if (FDroppedDown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        // Claims Enter and Esc while the list is open; otherwise the form would use them for its
        // default and cancel buttons.
        Message.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      FEdit->WndProc(Message);
      // Leaving the field with the list open counts as cancelling: the text and index from before
      // the opening come back.
      if (FDroppedDown) CloseList(false);
      Invalidate();
      return;
    case WM_SETFOCUS:
      FEdit->WndProc(Message);
      Invalidate();
      return;
    case CN_COMMAND:
      FEdit->WndProc(Message);
      return;
    case WM_MOUSEMOVE:
      FEdit->WndProc(Message);
      // The edit covers most of the control, so the pointer over it counts as being over the combo
      // box. On leaving, this is undone only when the cursor is outside the whole control, not
      // when it has just moved onto the button.
      SetMouseOverControl(this);
      return;
    case WM_MOUSELEAVE:
      FEdit->WndProc(Message);
      if (MouseOverControl() == this && !CursorInside()) SetMouseOverControl(nullptr);
      return;
    default: break;
  }
  FEdit->WndProc(Message);
}

void TCustomComboBox::UnicodeEditChar(TMessage& Message) {
  char16_t unit = WideCharOf(Message.WParam);
  // The key event takes an 8-bit character, so a UTF-16 unit above 255 is shown to it as char(255)
  // and lower ones in code page 1251. The value is kept in seen to tell afterwards whether a
  // handler replaced it.
  char seen = unit > 255 ? char(255) : rtl::cp1251::FromCodePoint(unit);
  char ch = seen;
  if (DoKeyPress(ch) || ch == 0) return;
  if (FDroppedDown && (ch == '\r' || ch == 27)) {
    CloseList(ch == '\r');
    return;
  }
  // The edit's own handling with the character as typed, or with a handler's replacement.
  TMessage m = Message;
  // Only a replaced character is converted back from 8 bits. An untouched one goes on as the
  // original unit, since the 8-bit form cannot give back a character above 255.
  if (ch != seen) {
    WideString w = AnsiToWide(AnsiString(1, ch));
    m.WParam = w.empty() ? 0 : w[0];
  } else {
    m.WParam = unit;
  }
  FEdit->WndProc(m);
  Message.Result = m.Result;
}

bool TCustomComboBox::CursorInside() const {
  if (!FHandle) return false;
  POINT p;
  RECT r;
  GetCursorPos(&p);
  // Both the cursor and the window rectangle are in screen coordinates, and the rectangle includes
  // the edit part.
  GetWindowRect(FHandle, &r);
  return PtInRect(&r, p);
}

void TCustomComboBox::WndProc(TMessage& Message) {
  // The mouse went on into the edit part: still over the combo box.
  if (Message.Msg == WM_MOUSELEAVE && CursorInside()) return;
  TCustomControl::WndProc(Message);
}

// ---- mouse and painting ---------------------------------------------------------------------------

void TCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || FStyle == csSimple) return;
  // With an edit part only the button opens the list, while in the list styles a press anywhere on
  // the field does.
  if (HasEdit() && !ButtonRect().Contains(TPoint(X, Y))) return;
  // The focus is taken before opening, because losing it is one of the things that close the list;
  // a combo box without the focus would not get that message.
  if (!Focused() && CanFocus()) SetFocus();
  FButtonPressed = true;
  SetDroppedDown(!FDroppedDown);
}

void TCustomComboBox::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  // In the simple style the frame goes around the field alone, and the list below draws itself.
  TRect all(0, 0, FWidth, FStyle == csSimple ? FieldHeight() + 2 * kFrame : FHeight);
  formspaint::FillRect(dc, TRect(0, 0, FWidth, FHeight), ColorToRGB(FColor));
  formspaint::FrameRect(dc, all, formspaint::kBorder);
  if (FStyle != csSimple) {
    TRect b = ButtonRect();
    formspaint::Look look = !GetEnabled() ? formspaint::Look::Disabled
                            : FDroppedDown ? formspaint::Look::Pressed : formspaint::Look::Normal;
    formspaint::ScrollArrow(dc, b, 1, look);
  }
  if (HasEdit()) return;
  // The selection field of the list styles.
  TRect field(kFrame + 1, kFrame + 1, ButtonRect().left - 1, FHeight - kFrame - 1);
  bool focused = Focused() && !FDroppedDown;
  c->Font()->Assign(GetFont());
  // odComboBoxEdit lets an owner-draw handler tell the closed field from a list row. The field is
  // drawn as selected only while the list is closed, since the highlight belongs to the list once
  // it is open.
  TOwnerDrawState st{odComboBoxEdit};
  if (focused) {
    st.Include(odSelected);
    st.Include(odFocused);
    c->Brush()->SetColor(clHighlight);
    c->Font()->SetColor(clHighlightText);
  } else {
    c->Brush()->SetColor(FColor);
    if (!GetEnabled()) c->Font()->SetColor(clGrayText);
  }
  // With nothing selected the field is just filled, so an owner-draw handler is not called from
  // here with -1.
  if (FItemIndex >= 0) {
    DrawItem(FItemIndex, field, st);
  } else {
    c->FillRect(field);
  }
  if (focused) {
    c->Brush()->SetColor(FColor);
    c->DrawFocusRect(field);
  }
}

// ---- messages -------------------------------------------------------------------------------------

void TCustomComboBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Asks the dialog keyboard handling to leave arrows and characters to the control; otherwise
    // arrows would move the focus to a neighbour.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case CM_WANTSPECIALKEY:
      if (FDroppedDown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    // Reported as done without erasing: Paint fills the whole area itself, and erasing first would
    // flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SETFOCUS:
      // The combo box's own window does not keep the focus when it has an edit part; the edit gets
      // it, and DoEnter there selects the text.
      if (HasEdit() && FEdit->HandleAllocated() && FEdit->Visible()) {
        ::SetFocus(FEdit->Handle());
        return;
      }
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      // The focus going to the control's own edit part is not leaving it, so the list stays open
      // in that case.
      if (FDroppedDown && reinterpret_cast<HWND>(Message.WParam) != (FEdit ? FEdit->Handle() : nullptr)) CloseList(false);
      Invalidate();
      return;
    case WM_COMMAND:
      // The edit part's notifications.
      if (FEdit && FEdit->HandleAllocated() && reinterpret_cast<HWND>(Message.LParam) == FEdit->Handle()) {
        if (HIWORD(Message.WParam) == EN_CHANGE && !FCompleting) {
          // Typed text decides the index: an exact match selects that item, anything else gives
          // -1. Text set by the control itself is passed over through FCompleting.
          FItemIndex = FWideStrings ? FItems->FindExactWide(FEdit->GetWideText()) : FItems->FindExact(FEdit->GetText());
          SendNotify(CBN_EDITCHANGE);
        }
      }
      break;  // reflected to the edit part as well
    // The end of the path that begins in SendNotify: the notification codes become events here.
    // For a pick, Click runs before Select.
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case CBN_SELCHANGE:
          Click();
          Select();
          break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_CLOSEUP: CloseUp(); break;
        default: break;
      }
      return;
    // Text and strings in UTF-16 once the combo keeps it.
    case WM_SETTEXT:
      if (FWideStrings) SetWideText(Message.LParam ? reinterpret_cast<const char16_t*>(Message.LParam) : u"");
      else SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = 1;
      return;
    case WM_GETTEXT:
      if (FWideStrings) Message.Result = CopyWideTextToMessageBuffer(GetWideText(), Message.WParam, Message.LParam);
      else Message.Result = CopyTextToMessageBuffer(GetText(), Message.WParam, Message.LParam);
      return;
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FWideStrings ? GetWideText().size() : GetText().size()); return;
    case CM_FONTCHANGED:
      TCustomControl::Dispatch(Message);
      // Forgets a fixed field height so that FieldHeight measures the new font, except in
      // owner-draw styles with an explicit item height, which does not depend on the font. The
      // SetBounds that follows works out the control height again.
      FFieldHeight = FItemHeight > 0 && (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) ? FItemHeight : 0;
      SetBounds(FLeft, FTop, FWidth, FHeight);
      return;
    case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      if (FEdit) FEdit->SetEnabled(GetEnabled());
      return;
    case CM_COLORCHANGED:
      TCustomControl::Dispatch(Message);
      if (FEdit) FEdit->SetColor(FColor);
      if (FSimpleList) FSimpleList->SetColor(FColor);
      return;
    case CM_CANCELMODE:
      if (FDroppedDown) CloseList(false);
      break;
    // The combo box messages.
    case CB_ADDSTRING:
      if (FWideStrings) Message.Result = FItems->AddWide(WideParam(Message.LParam));
      else Message.Result = FItems->Add(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      return;
    case CB_INSERTSTRING: {
      int i = int(Message.WParam);
      // A negative index appends. An index equal to the count is allowed as well: with 3 items, 3
      // adds at the end and 4 is refused with -1.
      if (i < 0) i = FItems->Count();
      if (i > FItems->Count()) { Message.Result = -1; return; }
      if (FWideStrings) FItems->InsertWide(i, WideParam(Message.LParam));
      else FItems->Insert(i, Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      Message.Result = i;
      return;
    }
    case CB_DELETESTRING: {
      int i = int(Message.WParam);
      if (i < 0 || i >= FItems->Count()) { Message.Result = -1; return; }
      FItems->Delete(i);
      Message.Result = FItems->Count();
      return;
    }
    case CB_RESETCONTENT: FItems->Clear(); if (HasEdit()) SetTextSilently(""); Message.Result = 0; return;
    case CB_GETCOUNT: Message.Result = FItems->Count(); return;
    case CB_GETCURSEL: Message.Result = FItemIndex; return;
    case CB_SETCURSEL: {
      int i = int(Message.WParam);
      SetItemIndex(i);
      // Answers -1 both for clearing the selection and for an index out of range. Like other
      // selections made by code, this sends no CBN_SELCHANGE.
      Message.Result = i >= 0 && i < FItems->Count() ? i : -1;
      return;
    }
    case CB_GETLBTEXTLEN: {
      int i = int(Message.WParam);
      if (i < 0 || i >= FItems->Count()) Message.Result = -1;
      else Message.Result = LRESULT(FWideStrings ? FItems->GetWide(i).size() : FItems->Get(i).size());
      return;
    }
    case CB_GETLBTEXT: {
      int i = int(Message.WParam);
      if (i < 0 || i >= FItems->Count() || !Message.LParam) { Message.Result = -1; return; }
      // The caller's buffer must hold the length from CB_GETLBTEXTLEN plus the terminator, as its
      // size is not passed in. In UTF-16 mode the lengths count 16-bit units, not bytes.
      if (FWideStrings) {
        WideString w = FItems->GetWide(i);
        std::copy(w.begin(), w.end(), reinterpret_cast<char16_t*>(Message.LParam));
        reinterpret_cast<char16_t*>(Message.LParam)[w.size()] = 0;
        Message.Result = LRESULT(w.size());
        return;
      }
      AnsiString s = FItems->Get(i);
      memcpy(reinterpret_cast<char*>(Message.LParam), s.c_str(), s.size() + 1);
      Message.Result = LRESULT(s.size());
      return;
    }
    case CB_FINDSTRING: case CB_FINDSTRINGEXACT: case CB_SELECTSTRING: {
      // The search starts after the given item: 2 starts at item 3, and -1 at item 0. A null
      // string is searched for as an empty one.
      int start = int(Message.WParam) + 1;  // -1 searches from the start
      int i;
      if (FWideStrings) {
        WideString w = WideParam(Message.LParam);
        i = Message.Msg == CB_FINDSTRINGEXACT ? FItems->FindExactWide(w, start) : FItems->FindPrefixWide(w, start);
      } else {
        const char* s = reinterpret_cast<const char*>(Message.LParam);
        i = Message.Msg == CB_FINDSTRINGEXACT ? FItems->FindExact(s ? s : "", start) : FItems->FindPrefix(s ? s : "", start);
      }
      if (Message.Msg == CB_SELECTSTRING && i >= 0) SetItemIndex(i);
      Message.Result = i;
      return;
    }
    case CB_GETITEMDATA: {
      int i = int(Message.WParam);
      // The item's data is the value kept in its object slot. A stored -1 cannot be told from the
      // answer for a bad index.
      Message.Result = i < 0 || i >= FItems->Count() ? -1 : reinterpret_cast<LRESULT>(FItems->Objects(i));
      return;
    }
    case CB_SETITEMDATA: {
      int i = int(Message.WParam);
      if (i < 0 || i >= FItems->Count()) { Message.Result = -1; return; }
      FItems->PutObject(i, reinterpret_cast<TObject*>(Message.LParam));
      Message.Result = 0;
      return;
    }
    case CB_SETITEMHEIGHT: {
      int h = int(Message.LParam);
      if (h < 1 || h > 255) { Message.Result = -1; return; }
      // A WParam of -1 addresses the closed field, whose height changes the control at once. Other
      // values set the one height shared by the list items, which the popup takes over the next
      // time it opens.
      if (int(Message.WParam) == -1) {
        FFieldHeight = h;
        SetBounds(FLeft, FTop, FWidth, FHeight);
      } else {
        FItemHeight = h;
      }
      return;
    }
    case CB_GETITEMHEIGHT: Message.Result = int(Message.WParam) == -1 ? FieldHeight() : GetItemHeight(); return;
    // A stored width below the control's own has no effect: the list is at least as wide as the
    // control, and the answer gives that effective width. With a control of 145, setting 100
    // answers 145.
    case CB_SETDROPPEDWIDTH: FDropDownWidth = std::max(int(Message.WParam), 0); Message.Result = std::max(FDropDownWidth, FWidth); return;
    case CB_GETDROPPEDWIDTH: Message.Result = std::max(FDropDownWidth, FWidth); return;
    case CB_SETEDITSEL: {
      if (!HasEdit()) { Message.Result = -1; return; }
      // The two ends are packed as 16-bit halves, and the cast to short turns 0xFFFF into -1. A
      // start of -1 removes the selection instead of setting one.
      int s = short(LOWORD(Message.LParam)), e = short(HIWORD(Message.LParam));
      if (s == -1) { FEdit->SetSelLength(0); Message.Result = 1; return; }
      FEdit->Perform(EM_SETSEL, WPARAM(s), LPARAM(e));
      Message.Result = 1;
      return;
    }
    case CB_GETEDITSEL: {
      if (!HasEdit()) { Message.Result = 0; return; }
      Message.Result = FEdit->Perform(EM_GETSEL, Message.WParam, Message.LParam);
      return;
    }
    case CB_LIMITTEXT: SetMaxLength(int(Message.WParam)); Message.Result = 1; return;
    case CB_SHOWDROPDOWN: SetDroppedDown(Message.WParam != 0); Message.Result = 1; return;
    case CB_GETDROPPEDSTATE: Message.Result = FDroppedDown; return;
    case CB_GETDROPPEDCONTROLRECT: {
      if (Message.LParam) {
        // Covers the control and the list below it, worked out from the settings so that it can be
        // asked while the list is closed. A control of 21 with 8 rows of 13 gives a height of 21 +
        // 104 + 2 = 127.
        TPoint p = ClientToScreen(TPoint(0, 0));
        *reinterpret_cast<RECT*>(Message.LParam) = TRect(p.x, p.y, p.x + std::max(FWidth, FDropDownWidth), p.y + FHeight + FDropDownCount * GetItemHeight() + 2);
      }
      Message.Result = 1;
      return;
    }
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

RK4T_PUBLISHED(TComboEdit)
RK4T_PUBLISHED(TComboPopupList)
RK4T_PUBLISHED(TCustomComboBox)
RK4T_PUBLISHED(TComboBox)

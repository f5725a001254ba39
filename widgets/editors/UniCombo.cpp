/*
 * Puts a UTF-16 item list and text on the library's combo box by sending it wide CB_ messages and
 * laying a trap around its window. The window is made wide first, then trapped, then its edit part
 * and list are switched to wide messages. Keys typed in the edit part pass through ComboWndProc,
 * while a pick from the list arrives in Dispatch, which copies the wide item into the text. The
 * flat variant draws its borders and button itself, excluding finished areas from the clip region
 * so that later painting leaves them alone.
 */
#include "widgets/editors/UniCombo.h"

#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/CodePage.h"
#include "widgets/editors/EditorLooks.h"

// ---- the item list --------------------------------------------------------------------------------

LRESULT TComboBoxStrings::Send(UINT Msg, WPARAM WParam, LPARAM LParam) const {
  // The combo keeps UTF-16 from its construction on, so without a window it takes the wide form too.
  if (FComboBox->HandleAllocated()) return SendMessageW(FComboBox->Handle(), Msg, WParam, LParam);
  return FComboBox->Perform(Msg, WParam, LParam);
}

WideString TComboBoxStrings::Get(int Index) const {
  // The length comes back without the closing zero, hence the extra character: an item of 3
  // characters needs a buffer of 4. An index the combo refuses gives a negative reply and so an
  // empty string.
  LRESULT length = Send(CB_GETLBTEXTLEN, WPARAM(Index), 0);
  if (length < 0) return WideString();
  std::vector<char16_t> buffer(size_t(length) + 1, u'\0');
  if (Send(CB_GETLBTEXT, WPARAM(Index), reinterpret_cast<LPARAM>(buffer.data())) < 0) return WideString();
  return WideString(buffer.data());
}

// Count, objects, deletion and the update bracket go through the 8-bit Items, which describe the
// same entries under the same indexes.
int TComboBoxStrings::GetCount() const { return FComboBox->Items()->Count(); }

TObject* TComboBoxStrings::GetObject(int Index) const { return FComboBox->Items()->Objects(Index); }

void TComboBoxStrings::PutObject(int Index, TObject* AObject) { FComboBox->Items()->PutObject(Index, AObject); }

int TComboBoxStrings::Add(const WideString& S) {
  LRESULT at = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
  // Both CB_ERR (-1) and CB_ERRSPACE (-2) are negative, so one test covers them. Otherwise the
  // reply is the item's position, which in a sorted combo need not be the end.
  if (at < 0) throw EOutOfResources("Unable to insert a line");
  return int(at);
}

void TComboBoxStrings::Insert(int Index, const WideString& S) {
  if (Send(CB_INSERTSTRING, WPARAM(Index), reinterpret_cast<LPARAM>(S.c_str())) < 0)
    throw EOutOfResources("Unable to insert a line");
}

void TComboBoxStrings::Clear() {
  // The typed text stays.
  WideString text = GetUniText(FComboBox);
  // CB_RESETCONTENT empties the edit part as well, so the text has to be read before it and
  // written back after it.
  Send(CB_RESETCONTENT, 0, 0);
  SetUniText(FComboBox, text);
  FComboBox->Update();
}

void TComboBoxStrings::Delete(int Index) { FComboBox->Items()->Delete(Index); }

int TComboBoxStrings::IndexOf(const WideString& S) const {
  // Starting at -1 searches the whole list from the top; the CB_ERR reply is -1, which serves as
  // "not found".
  return int(Send(CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(S.c_str())));
}

void TComboBoxStrings::SetUpdateState(bool Updating) {
  if (Updating) FComboBox->Items()->BeginUpdate();
  else FComboBox->Items()->EndUpdate();
}

// ---- the Unicode combo box ------------------------------------------------------------------------

TCustomUNIComboBox::TCustomUNIComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner), FUniItems(std::make_unique<TComboBoxStrings>(this)) {
  KeepWideStrings();
  GetFont()->SetCharset(255);
}

TCustomUNIComboBox::~TCustomUNIComboBox() = default;

HWND TCustomUNIComboBox::CreateWindowFromParams(const TCreateParams& Params) {
  return CreateUniWindowHandle(this, Params, "COMBOBOX");
}

void TCustomUNIComboBox::CreateWindowHandle(const TCreateParams& Params) {
  TCustomComboBox::CreateWindowHandle(Params);
  // The trap needs an allocated window, so this must follow the base call.
  AttachUniWindowHandle(this, Params);
}

void TCustomUNIComboBox::CreateWnd() {
  TCustomComboBox::CreateWnd();
  // The edit part and the list take wide messages too.
  auto widen = [](HWND h) {
    // Storing the same procedure through the W call turns the window into a Unicode one without
    // changing what handles its messages. ComboWndProc tests for that with IsWindowUnicode.
    if (h) SetWindowLongPtrW(h, GWLP_WNDPROC, GetWindowLongPtr(h, GWLP_WNDPROC));
  };
  if (HasEdit()) widen(EditHandle());
  if (TCustomListBox* list = ListControl(); list && list->HandleAllocated()) widen(list->Handle());
}

void TCustomUNIComboBox::DoEditCharMsg(TMessage&) {}

void TCustomUNIComboBox::EditWndProc(TMessage& Message) {
  try {
    ComboWndProc(Message);
  } catch (...) {
    // Without an application object there is nobody to report to, so the exception travels on to
    // the caller.
    if (Application) Application->HandleException(this);
    else throw;
  }
}

void TCustomUNIComboBox::ComboWndProc(TMessage& Message) {
  HWND edit = FEdit && FEdit->HandleAllocated() ? FEdit->Handle() : nullptr;
  // Without a wide edit part there is nothing to park or convert: the character hook still runs,
  // then the base does the rest.
  if (!edit || !IsWindowUnicode(edit)) {
    if (Message.Msg == WM_CHAR) DoEditCharMsg(Message);
    TCustomComboBox::EditWndProc(Message);
    return;
  }
  if (IsTextMessage(Message.Msg)) {
    // Text messages carry wide buffers here, so they go straight to the edit and pass by the base
    // combo's handling.
    FEdit->WndProc(Message);
    return;
  }
  if (Message.Msg == WM_CHAR) {
    // Parking comes first because the key handlers take an 8-bit char: U+0416, for instance,
    // reaches OnKeyPress as 255 while the real character is kept for the edit.
    ParkWideChar(Message);
    DoEditCharMsg(Message);
    // The key handlers, Enter and Esc on an open list, then the edit with the character as typed.
    TCustomComboBox::EditWndProc(Message);
    return;
  }
  // The composed characters have been sent to the edit as separate WM_CHAR messages by now;
  // passing the composition on as well could enter them twice.
  if (DeliverImeResult(edit, Message)) return;
  TCustomComboBox::EditWndProc(Message);
}

void TCustomUNIComboBox::KeyPress(char& Key) {
  // Backspace is the handler's alone: the combo's own type-to-find never sees it.
  if (Key == '\b') {
    if (OnKeyPress) OnKeyPress(this, Key);
    return;
  }
  TCustomComboBox::KeyPress(Key);
}

void TCustomUNIComboBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_SELCHANGE) {
    int i = GetItemIndex();
    // The text is set before the events fire, so OnClick and OnChange already see the picked item;
    // with no selection (-1) it becomes empty. The base is not called for this notification, which
    // keeps each event to one firing.
    SetUnicodeText(i >= 0 ? FUniItems->Get(i) : WideString());
    Click();
    Change();
    return;
  }
  TCustomComboBox::Dispatch(Message);
}

WideString TCustomUNIComboBox::GetUnicodeSelText() const {
  if (!HasEdit()) return WideString();
  return FEdit->GetWideSelText();
}

void TCustomUNIComboBox::SetUnicodeSelText(const WideString& Value) {
  if (!HasEdit()) return;
  // The zero makes the replacement one that cannot be undone.
  if (HandleAllocated()) SendMessageW(EditHandle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  else FEdit->SetWideSelText(Value, false);
}

// ---- the flat Unicode combo -----------------------------------------------------------------------

bool TASGUniCustomCombo::Is3DBorderButton() const {
  // In the form designer neither mouse nor focus counts: the edge shows whenever the combo is
  // enabled.
  if (ComponentState().Contains(csDesigning)) return GetEnabled();
  if (FMouseInControl) return true;
  TWinControl* active = Screen ? Screen->ActiveControl() : nullptr;
  // Focus in a child, such as the edit part, counts as focus in the combo.
  return active && (active == this || ContainsControl(active));
}

void TASGUniCustomCombo::DrawButton(HDC DC) {
  int cw = GetClientWidth();
  TRect r(0, 0, FWidth, FHeight);
  // With a client width of 100 and a button width of 17 the button spans 83 to 100, and 84 to 99
  // after the inset.
  r.left = cw - FButtonWidth;
  InflateRect(&r, -1, -1);
  if (DrawThemedButton(DC, r)) return;
  DrawFrameControl(DC, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_FLAT);
  ExcludeClipRect(DC, cw - FButtonWidth - 4, 0, cw + 2, GetClientHeight());
}

void TASGUniCustomCombo::DrawControlBorder(HDC DC) {
  RECT r;
  TBorderBrushes b;
  BeginControlBorder(DC, r, b);
  // The flat look puts the outer brush on the first two rings and the inner one on the third. The
  // sunken look skips the outer pair, so its inner ring lies one pixel in from the rectangle
  // BeginControlBorder gave.
  if (!b.Sunken) {
    FrameRect(DC, &r, b.Outer);
    InflateRect(&r, -1, -1);
    FrameRect(DC, &r, b.Outer);
  }
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, b.Inner);
}

void TASGUniCustomCombo::DrawButtonBorder(HDC DC) {
  int cw = GetClientWidth(), ch = GetClientHeight();
  // The middle of the button is taken out first so that the edge or the face fill cannot paint
  // over the arrow. With a client area of 100 by 20 and a button width of 17, that is 87 to 96
  // across and 4 to 16 down.
  ExcludeClipRect(DC, cw - FButtonWidth + 4, 4, cw - 4, ch - 4);
  RECT r(0, 0, FWidth, FHeight);
  r.left = cw - FButtonWidth - 2;
  InflateRect(&r, -2, -2);
  if (Is3DBorderButton()) {
    UINT flags = BF_RECT | (GetDroppedDown() ? UINT(BF_FLAT) : 0u);
    DrawEdge(DC, &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, flags);
  } else {
    r.top += 1;
    r.bottom -= 1;
    r.right -= 1;
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(DC, &r, face);
    DeleteObject(face);
  }
  // The finished button area is closed to whatever is painted next on this DC.
  ExcludeClipRect(DC, r.left, r.top, r.right, r.bottom);
}

RK4T_PUBLISHED(TComboBoxStrings)
RK4T_PUBLISHED(TCustomUNIComboBox)
RK4T_PUBLISHED(TASGUniCustomCombo)
RK4T_PUBLISHED(TASGUniComboBox)

/*
 * Edits grid cells in place as wide text, in an edit, an edit with button, a memo and a combo box
 * that each keep a pointer to their grid. Ordinary keys go on to the base control, while an
 * editor's leaving keys finish the edit through the grid's DoneInplaceEdit or HandOverTab. The
 * edits and the memo validate first and stay open when the grid refuses the text. Losing the focus
 * ends in LeaveWide, where the grid hides the edit before the editor's own text is replaced. The
 * combo adds completion, wheel stepping and change events.
 */
#include "widgets/grid/GridUniEditors.h"

#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/GridEditorSteps.h"

using grideditor::GridOf;

namespace {

// The focused cell's wide text: real column, current row.
WideString CellWide(TAdvStringGrid* G) { return G->GetWideCells(G->RemapCol(G->Col()), G->GetRowEx()); }
// The column goes through RemapCol exactly as in CellWide; the two must agree, or a text would be
// read from one cell and written to another.
void SetCellWide(TAdvStringGrid* G, const WideString& W) { G->SetWideCells(G->RemapCol(G->Col()), G->GetRowEx(), W); }

// The editor shows the cell's wide text again, the caret after its last character.
template <class E>
void TakeCellBack(E* Editor, TAdvStringGrid* G) {
  Editor->SetUnicodeText(CellWide(G));
  // The length is read after the new text is set, so the caret fits the cell's text and not the
  // rejected one.
  Editor->SetSelStart(Editor->GetTextLen());
  Editor->SetSelLength(0);
  Editor->Invalidate();
}

// After the focus arrived: the caret after the last character unless the grid selects all.
template <class E>
void CaretToEnd(E* Editor, TAdvStringGrid* G) {
  // With EditSelectAll the selection is left just as the focus change made it.
  if (G->GetNavigation()->GetEditSelectAll()) return;
  Editor->SetSelStart(static_cast<int>(Editor->GetText().size()));
  Editor->SetSelLength(1);
}

// The exit of every Unicode editor: the grid closes the edit, then the editor keeps a single space.
template <class E>
void LeaveWide(E* Editor, TAdvStringGrid* G, bool KeepSpace) {
  // The grid closes the edit while the editor still holds its text. With the space set first, the
  // grid would find only the space there.
  G->HideInplaceEdit();
  if (KeepSpace) Editor->SetUnicodeText(u" ");
}

// Left, Right, Home and End are missing here on purpose of the text: they reach the base control
// and move the caret.
bool IsLeavingEditKey(Word Key) {
  return Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_UP || Key == VK_DOWN;
}

// Shared by the edit and the edit with button: WriteFirst stores the text before validating it.
template <class E>
bool EditLeaves(E* Editor, TAdvStringGrid* G, Word& Key, TShiftState Shift, bool WriteFirst) {
  // Esc skips storing and validation, so a text the grid would refuse can still be abandoned.
  if (Key != VK_ESCAPE) {
    const WideString text = Editor->GetUnicodeText();
    if (WriteFirst) SetCellWide(G, text);
    if (!G->ValidateCellWide(text)) {
      TakeCellBack(Editor, G);
      return false;
    }
    // The cell was written before the validation, so it is read again here: whatever it holds
    // afterwards is what the editor shows when the edit closes.
    if (WriteFirst) Editor->SetUnicodeText(CellWide(G));
  }
  // Tab with goTabs ends here and does not pass through DoneInplaceEdit. Without goTabs it is
  // treated like Enter, Up and Down below.
  if (Key == VK_TAB && G->GetOptions().Contains(goTabs)) {
    grideditor::HandOverTab(G);
    Key = 0;
    return true;
  }
  // The cell's text must be back before DoneInplaceEdit runs, so that the edit closes over the old
  // value. Key is zeroed afterwards to mark it as used.
  if (Key == VK_ESCAPE) Editor->SetUnicodeText(CellWide(G));
  G->DoneInplaceEdit(Key, Shift);
  Key = 0;
  return true;
}

}  // namespace

// ---- edit and edit with button ----------------------------------------------------------------------------

template <class Base>
TGridUniEditOf<Base>::TGridUniEditOf(TComponent* AOwner, bool WriteFirst)
    : Base(AOwner), FGrid(GridOf(AOwner)), FWriteFirst(WriteFirst) {}

template <class Base>
void TGridUniEditOf<Base>::KeyDown(Word& Key, TShiftState Shift) {
  if (!IsLeavingEditKey(Key)) {
    Base::KeyDown(Key, Shift);
    return;
  }
  // The base never sees a leaving key, not even when the text was refused and the editor stays
  // open.
  EditLeaves(this, FGrid, Key, Shift, FWriteFirst);
}

template <class Base>
void TGridUniEditOf<Base>::KeyPress(char& Key) {
  if (Key == '\r') return;
  Base::KeyPress(Key);
}

template <class Base>
void TGridUniEditOf<Base>::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // The key-down of Tab and Enter has already done the work; their characters are dropped so
      // that they don't reach the control as input.
      if (Message.WParam == '\t' || Message.WParam == '\r') {
        Message.Result = 0;
        return;
      }
      break;
    case WM_SETFOCUS:
      // The base handles the focus first, so that its own selecting can't undo the caret position
      // set after it.
      Base::Dispatch(Message);
      CaretToEnd(this, FGrid);
      return;
    case CM_WANTSPECIALKEY:
      Base::Dispatch(Message);
      // This runs on the same message after the base has answered it, so the grid's step works on
      // the base's result.
      grideditor::WantSpecialKey(FGrid, Message);
      return;
    default: break;
  }
  Base::Dispatch(Message);
}

// The enter's own selecting comes after the focus message: the caret goes to the end again.
template <class Base>
void TGridUniEditOf<Base>::DoEnter() {
  Base::DoEnter();
  CaretToEnd(this, FGrid);
}

template <class Base>
void TGridUniEditOf<Base>::DoExit() {
  LeaveWide(this, FGrid, true);
  Base::DoExit();
}

// The member functions are defined in this source file and only declared in the header. Other
// sources link against these two instantiations, so a further base class needs its own line here.
template class TGridUniEditOf<TAsgUniEdit>;
template class TGridUniEditOf<TAsgUniEditBtn>;

TGridUniEditBtn::TGridUniEditBtn(TComponent* AOwner) : TGridUniEditOf(AOwner, true) {
  // The button passes the current text to EllipsClick and replaces it with what comes back in s,
  // fully selected so that typing overwrites it. If s comes back empty, the editor is emptied.
  OnClickBtn = [this](TObject*) {
    AnsiString s;
    FGrid->EllipsClick(GetText(), s);
    SetText(s);
    SetSelStart(0);
    SetSelLength(static_cast<int>(s.size()));
  };
}

// ---- memo ------------------------------------------------------------------------------------------------

TGridUniMemo::TGridUniMemo(TComponent* AOwner) : TAsgUniMemo(AOwner), FGrid(GridOf(AOwner)) {}

void TGridUniMemo::CreateParams(TCreateParams& Params) {
  TAsgUniMemo::CreateParams(Params);
  // Without this style, Enter in a multiline edit inside a dialog goes to the default button
  // instead of breaking the line.
  Params.Style |= ES_WANTRETURN;
}

void TGridUniMemo::KeyDown(Word& Key, TShiftState Shift) {
  // Enter and the arrows belong to the text.
  if (Key != VK_TAB && Key != VK_ESCAPE) {
    TAsgUniMemo::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_TAB) {
    const WideString text = GetUnicodeText();
    // The memo stores before it validates, as the edit with button does. Only Tab comes this way;
    // a refused text returns early and the memo stays open.
    SetCellWide(FGrid, text);
    if (!FGrid->ValidateCellWide(text)) {
      TakeCellBack(this, FGrid);
      return;
    }
    if (FGrid->GetOptions().Contains(goTabs)) {
      // The validation closed the edit's bookkeeping; the hide must still do its work.
      FGrid->FEditorActive = true;
      grideditor::HandOverTab(FGrid);
      Key = 0;
      return;
    }
  }
  if (Key == VK_ESCAPE) SetUnicodeText(CellWide(FGrid));
  // Esc arrives here with the cell's text restored, Tab without goTabs with the validated text.
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
}

void TGridUniMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      // Unlike the single-line edits, the memo lets the Enter character through, since it makes
      // the line break.
      if (Message.WParam == '\t') {
        Message.Result = 0;
        return;
      }
      break;
    case WM_SETFOCUS:
      TAsgUniMemo::Dispatch(Message);
      CaretToEnd(this, FGrid);
      return;
    case CM_WANTSPECIALKEY:
      TAsgUniMemo::Dispatch(Message);
      grideditor::WantSpecialKey(FGrid, Message);
      return;
    default: break;
  }
  TAsgUniMemo::Dispatch(Message);
}

// The enter's own selecting comes after the focus message: the caret goes to the end again.
void TGridUniMemo::DoEnter() {
  TAsgUniMemo::DoEnter();
  CaretToEnd(this, FGrid);
}

void TGridUniMemo::DoExit() {
  LeaveWide(this, FGrid, true);
  TAsgUniMemo::DoExit();
}

// ---- combo ------------------------------------------------------------------------------------------------

TGridUniCombo::TGridUniCombo(TComponent* AOwner) : TASGUniComboBox(AOwner), FGrid(GridOf(AOwner)) {
  SetButtonWidth(16);
  // Completion is left to DoChange; the base's own would change the same text a second time.
  SetAutoComplete(false);
}

void TGridUniCombo::KeyDown(Word& Key, TShiftState Shift) {
  // With the list in use, Up and Down step through it and Left and Right leave. With it closed,
  // Left and Right move in the text, while Up, Down, Page Up, Page Down and End leave.
  const bool open = GetStyle() == csDropDownList || DroppedDown();
  const bool leaving = open ? Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_LEFT || Key == VK_RIGHT
                            : Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR ||
                                  Key == VK_NEXT || Key == VK_END || Key == VK_UP || Key == VK_DOWN;
  // Backspace and Delete switch completion off until another key goes down; otherwise DoChange
  // would put the deleted letters straight back.
  FLookupArmed = Key != VK_BACK && Key != VK_DELETE;
  if (!leaving) {
    TASGUniComboBox::KeyDown(Key, Shift);
    return;
  }
  if (DroppedDown()) CloseList(Key != VK_ESCAPE);
  if (Key == VK_ESCAPE) {
    SetUnicodeText(CellWide(FGrid));
    // The text alone doesn't move the selected item. When the cell's value is not in the list, the
    // index stays as it is.
    const int i = Items()->IndexOf(FGrid->GetCurrentCell());
    if (i >= 0) SetItemIndex(i);
  }
  if (open && (Key == VK_LEFT || Key == VK_RIGHT)) {
    FGrid->HideInplaceEdit();
    // The grid itself handles the arrow after the edit is hidden. Key is zeroed so that
    // DoneInplaceEdit below doesn't get the same arrow again.
    FGrid->KeyDown(Key, Shift);
    Key = 0;
  }
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
  TASGUniComboBox::KeyDown(Key, Shift);
}

void TGridUniCombo::KeyPress(char& Key) {
  // The index is kept from before the base handles the character, so the event fires only when
  // that character changed the selection.
  const int before = ItemIndex();
  if (Key == '\r' && OnReturnKey) OnReturnKey(this);
  if (Key == '\t' || Key == '\r') Key = 0;
  TASGUniComboBox::KeyPress(Key);
  if (ItemIndex() != before && FGrid->OnComboChange)
    FGrid->OnComboChange(this, FGrid->RealColIndex(FGrid->Col()), FGrid->GetRowEx(), ItemIndex(), GetText());
}

void TGridUniCombo::KeyUp(Word& Key, TShiftState Shift) {
  if (Key != VK_RETURN) TASGUniComboBox::KeyUp(Key, Shift);
  DoChange();
}

// Completes the text before the caret with the first item that starts with it. With "ab" typed,
// case ignored and an item "Abacus", n is 2, the text becomes "abacus" and positions 2 to 6 are
// selected, so the next letter typed replaces the proposal.
void TGridUniCombo::DoChange() {
  if (!FLookupArmed || !FGrid->GetLookup() || !HasEdit()) return;
  const bool cs = FGrid->GetLookupCaseSensitive();
  const AnsiString text = GetText();
  const size_t n = static_cast<size_t>(std::clamp(GetSelStart(), 0, static_cast<int>(text.size())));
  if (n == 0) return;
  AnsiString typed = text.substr(0, n);
  if (!cs) typed = AnsiUpperCase(typed);
  TWideStrings* items = GetUniItems();
  for (int i = 0; i < items->Count(); ++i) {
    // Compared as 8-bit text, as the typed text is.
    const AnsiString item = WideToAnsi(items->Get(i));
    const AnsiString key = cs ? item : AnsiUpperCase(item);
    if (key.size() < n || key.compare(0, n, typed) != 0) continue;
    SetItemIndex(i);
    // Set after the item index, so the letters the user typed keep their own case.
    SetText(text.substr(0, n) + item.substr(n, 255));
    Perform(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(n), static_cast<WORD>(GetText().size())));
    return;
  }
}

void TGridUniCombo::SizeDropDownWidth() {
  int w = Width();
  TWideStrings* items = GetUniItems();
  const bool scrollBar = items->Count() > GetDropDownCount();
  TCanvas* c = FGrid->Canvas();
  for (int i = 0; i < items->Count(); ++i) {
    const WideString item = items->Get(i);
    SIZE size{0, 0};
    GetTextExtentPoint32W(c->Handle(), item.data(), static_cast<int>(item.size()), &size);
    const int tw = size.cx;
    // A list with a scroll bar needs more room beside the text. At a combo width of 100, a 90
    // pixel item gives 115 with the bar, as 75 is less than 90; without it the width stays 100, as
    // 95 is enough.
    if (scrollBar) {
      if (w - 25 < tw) w = tw + 25;
    } else if (w - 5 < tw) {
      w = tw + 8;
    }
  }
  Perform(CB_SETDROPPEDWIDTH, WPARAM(w), 0);
}

void TGridUniCombo::WndProc(TMessage& Message) {
  const int col = FGrid->RealColIndex(FGrid->Col()), row = FGrid->GetRowEx();
  // The test for 0 matters because 0 is WM_NULL, which would otherwise count as a wheel turn.
  if (Message.Msg == FGrid->WheelMessage() && FGrid->WheelMessage() != 0) {
    // The wheel never steps past the list's ends; the event hears only a valid, changed index.
    const int n = Items()->Count();
    const int cur = ItemIndex();
    const int delta = static_cast<short>(HIWORD(Message.WParam));
    // A negative delta steps down the list. With three items and index 2, down gives 3, clamped
    // back to 2, so nothing happens. With nothing selected, -1, both directions land on 0.
    int to = delta < 0 ? cur + 1 : cur - 1;
    to = n > 0 ? std::clamp(to, 0, n - 1) : -1;
    if (to != cur && to >= 0) {
      SetItemIndex(to);
      if (FGrid->OnComboChange) FGrid->OnComboChange(FGrid, col, row, to, Items()->Get(to));
    }
    Message.Result = 0;
    return;
  }
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FGrid->OnComboChange) {
    // While the list tracks the pointer its own selection is the item; the combo takes it on closing.
    const HWND list = reinterpret_cast<HWND>(Message.LParam);
    const int i = list ? static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)) : ItemIndex();
    FGrid->OnComboChange(FGrid, col, row, i, i >= 0 && i < Items()->Count() ? Items()->Get(i) : AnsiString());
  }
  TASGUniComboBox::WndProc(Message);
}

void TGridUniCombo::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    TASGUniComboBox::Dispatch(Message);
    grideditor::WantSpecialKey(FGrid, Message);
    return;
  }
  if (Message.Msg == WM_SETFOCUS) {
    TASGUniComboBox::Dispatch(Message);
    if (HasEdit()) CaretToEnd(this, FGrid);
    return;
  }
  TASGUniComboBox::Dispatch(Message);
}

void TGridUniCombo::EditWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYUP: {
      Word key = static_cast<Word>(Message.WParam);
      if (DoKeyUp(key, Message.LParam)) return;
      break;
    }
    case CM_WANTSPECIALKEY:
      TASGUniComboBox::EditWndProc(Message);
      grideditor::WantSpecialKey(FGrid, Message);
      return;
    default:
      // A wheel turn over the edit part goes to WndProc, so both parts of the combo step alike.
      if (Message.Msg == FGrid->WheelMessage() && FGrid->WheelMessage() != 0) {
        WndProc(Message);
        return;
      }
      break;
  }
  TASGUniComboBox::EditWndProc(Message);
}

void TGridUniCombo::DoExit() {
  // The text is read before LeaveWide can replace it with the space, which would otherwise end up
  // in the history.
  const AnsiString text = GetText();
  if (FGrid->GetLookupHistory() && !text.empty() && Items()->IndexOf(text) < 0) Items()->Add(text);
  LeaveWide(this, FGrid, GetStyle() == csDropDown);
  TASGUniComboBox::DoExit();
}

RK4T_PUBLISHED(TGridUniEdit)
RK4T_PUBLISHED(TGridUniMemo)
RK4T_PUBLISHED(TGridUniEditBtn)
RK4T_PUBLISHED(TGridUniCombo)

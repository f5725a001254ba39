/*
 * Implements three in-place cell editors that translate keys, characters, paste, wheel and focus
 * changes into calls on the grid that owns them. A leaving key runs through KeyDown: the text is
 * committed and validated where the key asks for it, then the grid closes the editor or moves on,
 * and Key is set to 0 so that nobody handles it twice. A refused value returns early and leaves
 * the editor open. Key releases drive the combo's completion and the button edit's walk to the
 * next cell, using state that KeyDown stored before.
 */
#include "widgets/grid/GridEditors.h"

#include <algorithm>

#include "platform/rtl/StrUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/grid/GridEditFilters.h"
#include "widgets/grid/GridEditorSteps.h"

namespace {

using grideditor::GridOf;
using grideditor::WantSpecialKey;

bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// The first entry of List that starts with Typed (upper-cased unless CaseSensitive); -1 for none.
int FindStart(TStrings* List, const AnsiString& Typed, bool CaseSensitive) {
  // An empty prefix would match the first item, so an empty edit would complete itself.
  if (Typed.empty()) return -1;
  for (int i = 0; i < List->Count(); ++i) {
    AnsiString item = List->Get(i);
    if (!CaseSensitive) item = AnsiUpperCase(item);
    if (item.compare(0, Typed.size(), Typed) == 0 && item.size() >= Typed.size()) return i;
  }
  return -1;
}

}  // namespace

// ---- combo -----------------------------------------------------------------------------------------------

TGridCombo::TGridCombo(TComponent* AOwner) : TASGComboBox(AOwner), FGrid(GridOf(AOwner)) {
  SetButtonWidth(16);
  // Completion is the grid's own (DoChange), with its own rules.
  SetAutoComplete(false);
}

// The cell is written before it is validated, and the text is then read back from the cell in both
// outcomes, since validation may leave something other than what was typed.
bool TGridCombo::Commit() {
  const AnsiString typed = GetText();
  FGrid->SetCurrentCell(typed);
  if (!FGrid->ValidateCell(typed)) {
    SetText(FGrid->GetCurrentCell());
    // A list-style combo has no edit part and therefore no caret to place.
    if (HasEdit()) {
      SetSelStart(static_cast<int>(GetText().size()));
      SetSelLength(0);
    }
    Invalidate();
    return false;
  }
  SetText(FGrid->GetCurrentCell());
  return true;
}

void TGridCombo::KeyDown(Word& Key, TShiftState Shift) {
  // Remembered now because CloseList below changes DroppedDown, while the later steps still need
  // to know how the key found the combo.
  const bool open = GetStyle() == csDropDownList || DroppedDown();
  bool leaving;
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) leaving = false;
  else if (open) leaving = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_LEFT || Key == VK_RIGHT;
  else
    leaving = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
              Key == VK_END || Key == VK_UP || Key == VK_DOWN;
  // Read by DoChange on the key release: completing after Backspace or Delete would put back what
  // the user just removed.
  FLookupArmed = Key != VK_BACK && Key != VK_DELETE;
  if (!leaving) {
    TASGComboBox::KeyDown(Key, Shift);
    return;
  }
  // A dropped list closes first: Esc drops its choice, the other keys take it.
  if (DroppedDown()) CloseList(Key != VK_ESCAPE);
  if (Key == VK_ESCAPE) {
    SetText(FGrid->GetCurrentCell());
    const int i = Items()->IndexOf(GetText());
    // The item index follows the restored text, if that text is in the list; otherwise the index
    // is left as it is.
    if (i >= 0) SetItemIndex(i);
  }
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    // PgUp, PgDn, End, Esc, Left and Right skip this step and leave without a commit from here.
    if (!Commit()) return;
    if (Key == VK_RETURN && FGrid->GetNavigation()->GetAdvanceOnEnter()) {
      // The editor is hidden and the focus returned before the grid advances, so the move starts
      // from the grid and not from an editor still open.
      FGrid->HideInplaceEdit();
      if (FGrid->CanFocus()) FGrid->SetFocus();
      FGrid->AdvanceEdit(FGrid->Col(), FGrid->GetRowEx(), false, true, true, false, true);
      Key = 0;
      return;
    }
  }
  if (Key == VK_TAB && FGrid->GetOptions().Contains(goTabs)) {
    grideditor::HandOverTab(FGrid);
    Key = 0;
    return;
  }
  if (open) {
    FGrid->HideInplaceEdit();
    // The grid handles the arrow itself and moves the selection. Key is cleared at once so that
    // DoneInplaceEdit does not see the same arrow again.
    if (Key == VK_LEFT || Key == VK_RIGHT) {
      FGrid->KeyDown(Key, Shift);
      Key = 0;
    }
  }
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
  // The base gets Key as 0, so it has no key left to act on.
  TASGComboBox::KeyDown(Key, Shift);
}

void TGridCombo::KeyPress(char& Key) {
  // Kept to notice whether the base's handling of the character selects another item; only then is
  // OnComboChange raised.
  const int before = ItemIndex();
  if (FGrid->OnKeyPress) FGrid->OnKeyPress(this, Key);
  if (Key == '\r' && OnReturnKey) OnReturnKey(this);
  // Cleared after both events have seen the character, and before the base would process it.
  if (Key == '\t' || Key == '\r') Key = 0;
  TASGComboBox::KeyPress(Key);
  if (ItemIndex() != before && FGrid->OnComboChange)
    FGrid->OnComboChange(this, FGrid->RealColIndex(FGrid->Col()), FGrid->GetRowEx(), ItemIndex(), GetText());
}

void TGridCombo::KeyUp(Word& Key, TShiftState Shift) {
  if (Key != VK_RETURN) TASGComboBox::KeyUp(Key, Shift);
  // Completion runs on the release, when the edit already holds the typed character and the caret
  // stands behind it.
  DoChange();
}

void TGridCombo::DoChange() {
  if (!FLookupArmed || !FGrid->GetLookup() || !HasEdit()) return;
  const bool cs = FGrid->GetLookupCaseSensitive();
  const AnsiString text = GetText();
  // Only the text before the caret counts as typed. The tail of an earlier completion is selected
  // behind the caret and must not become part of the search.
  AnsiString typed = text.substr(0, static_cast<size_t>(std::clamp(GetSelStart(), 0, static_cast<int>(text.size()))));
  const size_t n = typed.size();
  if (!cs) typed = AnsiUpperCase(typed);
  int i = FindStart(Items(), typed, cs);
  AnsiString item;
  if (i >= 0) {
    item = Items()->Get(i);
  } else {
    const int j = FindStart(FGrid->GetLookupItems(), typed, cs);
    if (j < 0) return;
    item = FGrid->GetLookupItems()->Get(j);
  }
  // The typed letters are kept and only the rest comes from the item: "be" with the item "Berlin"
  // gives "berlin", with positions 2 to 6 selected.
  const AnsiString completed = text.substr(0, n) + item.substr(n, 255);
  // The index goes first because selecting an item puts the item's own spelling in the edit;
  // SetText then brings back the typed case. FItemIndex is written directly so that the text is
  // not touched again.
  if (i >= 0) SetItemIndex(i);
  SetText(completed);
  if (i >= 0) FItemIndex = i;
  Perform(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(n), static_cast<WORD>(completed.size())));
}

// Starts from the combo's own width and only grows. With a width of 100 and an item 98 wide, the
// result is 106 without a scroll bar (95 < 98, so 98 + 8) and 123 with one (75 < 98, so 98 + 25).
void TGridCombo::SizeDropDownWidth() {
  int w = Width();
  const bool scrollBar = Items()->Count() > GetDropDownCount();
  TCanvas* c = FGrid->Canvas();
  for (int i = 0; i < Items()->Count(); ++i) {
    const int tw = c->TextWidth(Items()->Get(i));
    if (scrollBar) {
      if (w - 25 < tw) w = tw + 25;
    } else if (w - 5 < tw) {
      w = tw + 8;
    }
  }
  Perform(CB_SETDROPPEDWIDTH, WPARAM(w), 0);
}

void TGridCombo::WndProc(TMessage& Message) {
  // The test against 0 keeps an ordinary message 0 from being taken for the wheel when
  // WheelMessage gives 0.
  if (Message.Msg == FGrid->WheelMessage() && FGrid->WheelMessage() != 0) {
    // The wheel steps through the list and never past its ends; the events hear only real changes.
    const int n = Items()->Count();
    const int cur = ItemIndex();
    // The cast to short restores the sign: a high word of 0xFF88 is -120, a step down the list.
    const int delta = static_cast<short>(HIWORD(Message.WParam));
    int to = delta < 0 ? cur + 1 : (cur > 0 ? cur - 1 : cur);
    // With 3 items and the last one current, a step down gives 3, is clamped back to 2 and changes
    // nothing. With no current item (-1) either direction selects item 0; an empty list gives -1
    // and does nothing.
    to = n > 0 ? std::clamp(to, 0, n - 1) : -1;
    if (to != cur && to >= 0) {
      SetItemIndex(to);
      const AnsiString item = Items()->Get(to);
      const int col = FGrid->RealColIndex(FGrid->Col()), row = FGrid->GetRowEx();
      if (FGrid->OnComboChange) FGrid->OnComboChange(FGrid, col, row, to, item);
      if (FGrid->OnComboObjectChange) FGrid->OnComboObjectChange(FGrid, col, row, to, item, Items()->GetObject(to));
    }
    Message.Result = 0;
    return;
  }
  TASGComboBox::WndProc(Message);
}

void TGridCombo::PlaceCaretAtClick() {
  if (!FGrid->GetPlaceCaretAtClick() || !HasEdit()) return;
  POINT sp;
  GetCursorPos(&sp);
  const TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
  // The focus may also arrive by keyboard while the mouse is elsewhere; then the caret stays where
  // it is.
  if (p.x < 0 || p.x > Width() || p.y < 0 || p.y > Height()) return;
  TComboEdit* e = EditControl();
  const TPoint ep = e->ScreenToClient(TPoint(sp.x, sp.y));
  const int i = e->CharFromPos(ep);
  if (i == -1) return;
  SetSelStart(i);
  SetSelLength(0);
  // The request is good for one click, so a later focus change does not move the caret again.
  FGrid->SetPlaceCaretAtClick(false);
}

void TGridCombo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY:
      TASGComboBox::Dispatch(Message);
      // Runs after the base so that the base cannot overwrite the Result set here.
      WantSpecialKey(FGrid, Message);
      return;
    case WM_SETFOCUS:
      TASGComboBox::Dispatch(Message);
      PlaceCaretAtClick();
      return;
    default: break;
  }
  TASGComboBox::Dispatch(Message);
}

void TGridCombo::EditWndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYUP: {
      // The edit part's key releases are the combo's, as its key presses are.
      Word key = static_cast<Word>(Message.WParam);
      // A true result means the release is fully handled, and the edit part must not see it as
      // well.
      if (DoKeyUp(key, Message.LParam)) return;
      break;
    }
    case CM_WANTSPECIALKEY:
      TASGComboBox::EditWndProc(Message);
      WantSpecialKey(FGrid, Message);
      return;
    case WM_SETFOCUS:
      TASGComboBox::EditWndProc(Message);
      PlaceCaretAtClick();
      return;
    default:
      if (Message.Msg == FGrid->WheelMessage() && FGrid->WheelMessage() != 0) {
        // The edit part can receive the wheel in place of the combo; passing it on gives both the
        // same stepping.
        WndProc(Message);
        return;
      }
      break;
  }
  TASGComboBox::EditWndProc(Message);
}

void TGridCombo::DoExit() {
  const AnsiString text = GetText();
  // The text is taken before the editor is hidden, and the IndexOf test keeps an entry from being
  // added twice.
  if (FGrid->GetLookupHistory() && !text.empty() && Items()->IndexOf(text) < 0) Items()->Add(text);
  FGrid->HideInplaceEdit();
  TASGComboBox::DoExit();
}

void TGridCombo::Change() {
  TASGComboBox::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->GetRowEx(), GetText());
}

// ---- edit with button ------------------------------------------------------------------------------------

TGridEditBtn::TGridEditBtn(TComponent* AOwner) : TAsgEditBtn(AOwner), FGrid(GridOf(AOwner)) {
  OnClickBtn = [this](TObject* Sender) { ExtClick(Sender); };
}

void TGridEditBtn::ExtClick(TObject*) {
  AnsiString s;
  FGrid->EllipsClick(GetText(), s);
  SetText(s);
  // The whole answer is selected, so the next typed character replaces it.
  SetSelStart(0);
  SetSelLength(static_cast<int>(s.size()));
  Invalidate();
}

bool TGridEditBtn::Commit() { return grideditor::CommitText(this, FGrid); }

void TGridEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  // The caret before the key takes effect. KeyUp needs it to tell a Left that started at the edge
  // from one that has just reached it.
  FKeyDownCaret = GetSelStart();
  const bool leaving = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  if (Shift.Contains(ssCtrl) || !leaving) {
    TAsgEditBtn::KeyDown(Key, Shift);
    return;
  }
  // Leaving keys do not reach the base's KeyDown, so the event is raised here, ahead of the
  // commit.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    if (!Commit()) return;
  }
  if (Key == VK_TAB && FGrid->GetOptions().Contains(goTabs)) {
    grideditor::HandOverTab(FGrid);
    Key = 0;
    return;
  }
  // Taken from the text the edit started with, not from the cell, which an earlier refused commit
  // may have written to.
  if (Key == VK_ESCAPE) SetText(CellTextToAnsi(FGrid->GetEditStartText()));
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
}

// The grid may first step onto a static edit, which ends the walk. Otherwise it takes the focus
// before the cell advances, and the editor is reopened only under CursorWalkAlwaysEdit.
void TGridEditBtn::WalkOut(bool Forward) {
  if (FGrid->StepOntoStaticEdit(Forward, GetText())) return;
  if (FGrid->CanFocus()) FGrid->SetFocus();
  FGrid->WalkAdvance(Forward, true);
  if (FGrid->GetNavigation()->GetCursorWalkAlwaysEdit()) FGrid->ShowEditor();
}

void TGridEditBtn::KeyUp(Word& Key, TShiftState Shift) {
  if (FGrid->GetNavigation()->GetCursorWalkEditor() && GetSelLength() == 0 && !Shift.Contains(ssShift) &&
      !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    if (Key == VK_RIGHT && GetSelStart() == GetTextLen()) {
      Key = 0;
      WalkOut(true);
    } else if (Key == VK_LEFT && FKeyDownCaret == 0) {
      Key = 0;
      WalkOut(false);
    }
  }
  if (Key != VK_RETURN) TAsgEditBtn::KeyUp(Key, Shift);
}

void TGridEditBtn::WMChar(TMessage& Message) {
  char ch = static_cast<char>(Message.WParam);
  // A single-line edit would beep at the Enter character; KeyDown has already dealt with the key.
  if (ch == '\r') {
    Message.Result = 0;
    return;
  }
  const TEditorType kind = FGrid->GetCurrentEditorType();
  if (kind == edNumericEditBtn || kind == edFloatEditBtn) {
    switch (FilterTypedChar(kind, ch, GetText(), GetSelStart(), GetSelLength(), CtrlHeld())) {
      // Written back because the filter may have changed the character. The unsigned cast keeps
      // codes above 127 from being sign-extended.
      case TCharVerdict::Accept: Message.WParam = static_cast<unsigned char>(ch); break;
      // Returning without the base call is what keeps the character out of the text.
      case TCharVerdict::Beep: MessageBeep(0); return;
      case TCharVerdict::Drop: return;
    }
  }
  // The call is qualified on purpose: the virtual Dispatch would lead straight back into WMChar.
  TAsgEditBtn::Dispatch(Message);
}

void TGridEditBtn::WMPaste(TMessage& Message) {
  if (!ClipboardHasText()) return;
  AnsiString value = ClipboardText();
  bool allow = true;
  if (FGrid->OnClipboardPaste) FGrid->OnClipboardPaste(this, allow);
  // Asked only if the first handler agreed. Both value and allow are passed on for the handler to
  // change, so they are used only afterwards.
  if (allow && FGrid->OnClipboardBeforePasteCell)
    FGrid->OnClipboardBeforePasteCell(this, FGrid->Col(), FGrid->GetRowEx(), value, allow);
  if (!allow || !GetEditorEnabled() || GetReadOnly()) return;
  InsertText(value, false);
  Message.Result = 0;
}

void TGridEditBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR: WMChar(Message); return;
    case WM_PASTE: WMPaste(Message); return;
    case CM_WANTSPECIALKEY:
      TAsgEditBtn::Dispatch(Message);
      WantSpecialKey(FGrid, Message);
      return;
    default: break;
  }
  TAsgEditBtn::Dispatch(Message);
}

void TGridEditBtn::DoExit() {
  FGrid->HideInplaceEdit();
  TAsgEditBtn::DoExit();
}

void TGridEditBtn::Change() {
  TAsgEditBtn::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->GetRowEx(), GetText());
}

// ---- value with unit -------------------------------------------------------------------------------------

TGridUnitEditBtn::TGridUnitEditBtn(TComponent* AOwner) : TAsgUnitEditBtn(AOwner), FGrid(GridOf(AOwner)) {}

// Unlike the button edit, this one makes no exception for Ctrl: a leaving key ends the edit with
// it too.
void TGridUnitEditBtn::KeyDown(Word& Key, TShiftState Shift) {
  const bool leaving = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_UP || Key == VK_DOWN;
  if (!leaving) {
    TAsgUnitEditBtn::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_TAB || Key == VK_RETURN || Key == VK_UP || Key == VK_DOWN) {
    const AnsiString typed = GetText();
    FGrid->SetCurrentCell(typed);
    const bool valid = FGrid->ValidateCell(typed);
    SetText(FGrid->GetCurrentCell());
    // The editor stays open and already shows the cell's text again.
    if (!valid) return;
  }
  if (Key == VK_TAB && FGrid->GetOptions().Contains(goTabs)) {
    grideditor::HandOverTab(FGrid);
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    SetUnitID(AnsiString());
    SetText(FGrid->GetCurrentCell());
  }
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
}

void TGridUnitEditBtn::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      if (Message.WParam == '\r') {
        Message.Result = 0;
        return;
      }
      break;
    case CM_WANTSPECIALKEY:
      TAsgUnitEditBtn::Dispatch(Message);
      WantSpecialKey(FGrid, Message);
      return;
    default: break;
  }
  TAsgUnitEditBtn::Dispatch(Message);
}

void TGridUnitEditBtn::DoExit() {
  FGrid->HideInplaceEdit();
  TAsgUnitEditBtn::DoExit();
}

RK4T_PUBLISHED(TGridCombo)
RK4T_PUBLISHED(TGridEditBtn)
RK4T_PUBLISHED(TGridUnitEditBtn)

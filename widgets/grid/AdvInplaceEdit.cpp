/*
 * Runs the typing, keys, clipboard and focus of the edit window that lies over the grid's current
 * cell. Messages enter through Dispatch, which hands them to the WM handlers; these apply the
 * grid's options and pass on to TInplaceEdit what they do not settle themselves. Enter, Tab and
 * the cursor keys that leave the text put it to the grid's ValidateCell, and a refusal in
 * WMKeyDown keeps the editor open. One keystroke spans several messages, so fields carry state
 * between them: the key-down side sets FKeyDownCaret, FLookupOn and FRefusedEnter, and KeyUp,
 * DoChange and KeyPress read them.
 */
#include "widgets/grid/AdvInplaceEdit.h"

#include <algorithm>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/grid/GridEditFilters.h"

namespace {
// A null owner fails the cast as well, so FAdvGrid is never null once the constructor has
// finished, and the methods use it unchecked.
TAdvStringGrid* AdvGridOf(TComponent* Owner) {
  auto* g = dynamic_cast<TAdvStringGrid*>(Owner);
  if (!g) throw EInvalidCast("Invalid class typecast");
  return g;
}
// GetKeyState sets the top bit of its 16-bit result while the key is down, which makes the value
// negative.
bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }
}  // namespace

TAdvInplaceEdit::TAdvInplaceEdit(TComponent* AOwner) : TInplaceEdit(AOwner), FAdvGrid(AdvGridOf(AOwner)) {}

// Our edit window takes a new alignment or wrapping style as it is: no new window (which the text
// being loaded would not survive).
void TAdvInplaceEdit::SetVAlign(bool Value) {
  if (FVAlign == Value) return;
  FVAlign = Value;
  SetAlignment(Value ? taRightJustify : taLeftJustify);
}

void TAdvInplaceEdit::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Horizontal scrolling is the opposite of wrapping in a multiline edit, hence the negated value.
  SetEditStyleBits(ES_AUTOHSCROLL, !Value);
}

void TAdvInplaceEdit::CreateParams(TCreateParams& Params) {
  TInplaceEdit::CreateParams(Params);
  // The parent can be a different grid from the owner the constructor saw. It takes over before
  // the first option is read below, so the window follows the grid it lies in.
  if (auto* g = dynamic_cast<TAdvStringGrid*>(Parent())) FAdvGrid = g;
  FWordWrap = FAdvGrid->GetWordWrapEx();
  if (FVAlign) Params.Style |= ES_RIGHT;
  // Remembers what this window was built for. UpdateContents compares it with the kind of the next
  // cell to decide whether the window can be kept.
  FPasswordWindow = FAdvGrid->GetCurrentEditorType() == edPassword;
  if (FPasswordWindow) {
    Params.Style |= ES_PASSWORD;
    // Windows does not mask text in a multiline edit, so the password style needs the multiline
    // style gone.
    Params.Style &= ~DWORD(ES_MULTILINE);
  }
  if (FWordWrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  Params.Style |= ES_WANTRETURN;
  FLookupOn = true;
}

void TAdvInplaceEdit::CreateWnd() {
  TInplaceEdit::CreateWnd();
  if (FPasswordWindow) Perform(EM_SETPASSWORDCHAR, '*', 0);
  else SetPasswordChar(0);
  // WMChar and WMPaste test this copy, not the grid's property; it is taken when the window is
  // created.
  FLengthLimit = FAdvGrid->GetMaxEditLength();
}

void TAdvInplaceEdit::UpdateContents() {
  // A password cell needs a masked window, any other cell a plain one: shown in clear text otherwise.
  if (HandleAllocated() && FPasswordWindow != (FAdvGrid->GetCurrentEditorType() == edPassword)) RecreateWnd();
  TInplaceEdit::UpdateContents();
  TColor color = GetColor();
  TFont font;
  FAdvGrid->EditorLook(FAdvGrid->Col(), FAdvGrid->Row(), color, &font);
  SetColor(color);
  GetFont()->Assign(&font);
  // WMKillFocus needs the cell that was edited, and by then the grid's own Col and Row may have
  // moved on.
  FEditCol = FAdvGrid->Col();
  FEditRow = FAdvGrid->Row();
  if (FAdvGrid->OnGetEditorProp) FAdvGrid->OnGetEditorProp(FAdvGrid, FEditCol, FEditRow, nullptr);
}

// Fits the window to the cell, leaving out its last pixel column and row: a cell from 100 to 180
// gives a width of 79. A cell narrower than that pixel gives 0, not a negative size. The text
// rectangle then sits 2 pixels in, here from 2 to 77, and its right edge is held at 2 or more so
// that it never lies left of its left edge.
void TAdvInplaceEdit::BoundsChanged() {
  TRect R = FAdvGrid->CellRect(FAdvGrid->Col(), FAdvGrid->Row());
  const int left = R.left + (FAdvGrid->UseRightToLeftAlignment() ? 1 : 0);
  const int w = std::max(0, R.right - R.left - 1), h = std::max(0, R.bottom - R.top - 1);
  if (Left() != left || Top() != R.top || Width() != w || Height() != h) SetBounds(left, R.top, w, h);
  if (!HandleAllocated()) return;
  RECT r(2, 2, std::max(2, Width() - 2), Height());
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAdvInplaceEdit::Change() {
  TInplaceEdit::Change();
  // The grid mutes this while WMKillFocus puts the cell's text back, so that the handler hears of
  // edits and not of that refresh.
  if (!FAdvGrid->GetEditChangeMuted() && FAdvGrid->OnEditChange)
    FAdvGrid->OnEditChange(FAdvGrid, FAdvGrid->Col(), FAdvGrid->Row(), GetText());
}

// ---- typing -------------------------------------------------------------------------------------------------

void TAdvInplaceEdit::WMChar(TMessage& Message) {
  char ch = static_cast<char>(Message.WParam);
  TAdvStringGrid* g = FAdvGrid;
  // The keypad's decimal key (scan-code bit 6, key-data bit 22) types the locale's separator.
  if (ch == '.' && (Message.LParam & (1 << 22)) && g->GetExcelStyleDecimalSeparator()) {
    ch = FormatSettings.DecimalSeparator;
    Message.WParam = static_cast<unsigned char>(ch);
  }
  // Ctrl+Enter arrives as a line feed, plain Enter as a carriage return.
  if (ch == '\n' && CtrlHeld() && !g->GetNavigation()->GetAllowCtrlEnter()) {
    Message.Result = 1;
    return;
  }
  // Codes 8 and 27 are Backspace and Esc. With a limit of 5 and 5 characters present, a typed
  // letter is dropped, but with one character selected it goes through, since it replaces that
  // one.
  if (FLengthLimit > 0 && GetTextLen() >= FLengthLimit && GetSelLength() == 0 && ch != 8 && ch != 27 && ch != '\r')
    return;
  const TEditorType kind = g->GetCurrentEditorType();
  const bool caseKind = kind == edNormal || kind == edCapital || kind == edMixedCase || kind == edLowerCase ||
                        kind == edUpperCase;
  if (caseKind && ch == '\r' && g->GetNavigation()->GetLineFeedOnEnter()) {
    EditChar(ch);
    return;
  }
  switch (kind) {
    case edNormal: case edPassword: break;
    case edNumeric: case edPositiveNumeric: case edFloat:
      // Beep and Drop return before the Dispatch at the end, so a refused character never reaches
      // the edit window.
      switch (FilterTypedChar(kind, ch, GetText(), GetSelStart(), GetSelLength(), CtrlHeld())) {
        case TCharVerdict::Accept: Message.WParam = static_cast<unsigned char>(ch); break;
        case TCharVerdict::Beep: MessageBeep(0); return;
        case TCharVerdict::Drop: return;
      }
      break;
    case edCapital: case edUpperCase:
      Message.WParam = static_cast<unsigned char>(AnsiUpperCase(AnsiString(1, ch))[0]);
      break;
    case edLowerCase:
      Message.WParam = static_cast<unsigned char>(AnsiLowerCase(AnsiString(1, ch))[0]);
      break;
    // Mixed case depends on the neighbouring characters, so the character is inserted first and
    // the whole text converted afterwards. SetText loses the caret, which is why its position is
    // taken beforehand: typing at 3 ends at 4, also when a selection starting at 3 was replaced.
    // Control characters such as Backspace insert nothing and stop before the conversion.
    case edMixedCase: {
      const int before = GetSelStart();
      TInplaceEdit::Dispatch(Message);
      if (static_cast<unsigned char>(ch) < 32) return;
      const AnsiString mixed = ShiftCase(GetText());
      if (mixed != GetText()) SetText(mixed);
      SetSel(before + 1, before + 1);
      return;
    }
    default: return;  // kinds of the separate editors never type here
  }
  TInplaceEdit::Dispatch(Message);
}

void TAdvInplaceEdit::TakeBack(const AnsiString& Text) {
  SetText(CellTextToAnsi(Text));
  if (FAdvGrid->GetNavigation()->GetEditSelectAll()) SelectAll();
  else Deselect();
}

// The grid already holds the new text when ValidateCell runs. FEditorLock covers just the store
// and is released on an exception too, or it would stay set for good. An accepted text is read
// back through ValidatedText because validation may have changed it; a refused one gives way to
// FPreEditText.
bool TAdvInplaceEdit::StoreAndValidate() {
  TAdvStringGrid* g = FAdvGrid;
  const AnsiString text = GetText();
  g->FEditorLock = true;
  try {
    g->SetCurrentCell(text);
  } catch (...) {
    g->FEditorLock = false;
    throw;
  }
  g->FEditorLock = false;
  if (g->ValidateCell(text)) {
    SetText(g->ValidatedText());
    return true;
  }
  TakeBack(g->FPreEditText);
  Invalidate();
  return false;
}

// In a text of one line both tests hold, so Up and Down leave the cell at once; in a longer text
// they first walk through its lines.
bool TAdvInplaceEdit::CaretInFirstLine() { return LineFromChar(GetSelStart()) == 0; }
bool TAdvInplaceEdit::CaretInLastLine() { return LineFromChar(GetSelStart()) == LineFromChar(GetTextLen()); }

// Branches that return keep the key from the base class; the others fall through to the Dispatch
// near the end. The order of the tests matters: Ctrl+Enter is turned away before the plain Enter
// branch is considered, and Tab counts here only with goTabs.
void TAdvInplaceEdit::WMKeyDown(TMessage& Message) {
  TAdvStringGrid* g = FAdvGrid;
  g->Edit_WMKeyDown(Message);
  const Word key = static_cast<Word>(Message.WParam);
  const TShiftState shift = KeyDataToShiftState(Message.LParam);
  const bool ctrl = shift.Contains(ssCtrl), sh = shift.Contains(ssShift);
  TNavigation* nav = g->GetNavigation();
  bool rowStep = false;
  if (key == VK_ESCAPE) {
      // The start text goes back before the editor is hidden, so what was typed is no longer in it
      // when it closes.
      SetText(CellTextToAnsi(g->GetEditStartText()));
    g->HideInplaceEdit();
  } else if (key == VK_RETURN && ctrl && !nav->GetAllowCtrlEnter()) {
    Message.Result = 1;
    return;
  } else if (key == VK_TAB && g->GetOptions().Contains(goTabs)) {
    if (g->ValidateCell(GetText())) {
      g->HideInplaceEdit();
      if (g->CanFocus()) g->SetFocus();
      g->TabEdit(GetKeyState(VK_SHIFT) < 0);
    } else {
      TakeBack(g->ValidatedText());
    }
    return;
  } else if (nav->GetCursorWalkEditor() && sh &&
             ((key == VK_LEFT && GetSelStart() == 0) || (key == VK_RIGHT && GetSelStart() == GetTextLen()))) {
    if (StoreAndValidate()) {
      g->HideInplaceEdit();
      if (g->CanFocus()) g->SetFocus();
    }
    return;
  } else if ((key == VK_UP && CaretInFirstLine()) || (key == VK_DOWN && CaretInLastLine())) {
    if (!StoreAndValidate()) return;
    rowStep = true;
  } else if (key == VK_RETURN && !nav->GetLineFeedOnEnter() && !ctrl) {
    if (!g->ValidateCell(GetText())) {
      // The editor stays on its cell with what was typed (or the handler's text).
      TakeBack(g->ValidatedText());
      // The character message of this same Enter is still to come; KeyPress uses the flag to
      // swallow it.
      FRefusedEnter = true;
      return;
    }
    // Validation may have altered the value, so the editor takes the cell's text before the key
    // goes on.
    SetText(g->GetCurrentCell());
  } else if ((key == VK_HOME || key == VK_END) && !ctrl && !sh) {
    const int p = key == VK_HOME ? 0 : GetTextLen();
    SetSel(p, p);
  }
  // Reached only with GetAllowCtrlEnter on, as the branch above has returned otherwise.
  if (key == VK_RETURN && ctrl && nav->GetLineFeedOnEnter()) {
    char enter = '\r';
    EditChar(enter);
    return;
  }
  TInplaceEdit::Dispatch(Message);
  // Waits until the key has been dispatched, so that g->Row() is the row the grid stands on
  // afterwards.
  if (g->GetMouseActions()->GetDisjunctRowSelect() && rowStep) {
    g->ClearRowSelect();
    g->SetRowSelect(g->Row(), true);
  }
}

// Notes the caret before the key moves it. With the caret at 1, Left brings it to 0, yet KeyUp
// still finds 1 here and stays in the cell; the next Left starts from 0 and leaves.
void TAdvInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
  FKeyDownCaret = GetSelStart();
  switch (Key) {
    case VK_BACK: case VK_DELETE: FLookupOn = false; break;
    case VK_RETURN:
      if (!FAdvGrid->GetNavigation()->GetAllowCtrlEnter()) FAdvGrid->FEditInProgress = false;
      if ((Shift.Contains(ssCtrl) || Shift.Contains(ssShift)) && FAdvGrid->GetSizeWhileTyping()->GetHeight() &&
          FAdvGrid->GetMultilinecells()) {
        // The line the Enter is about to open counts already.
        const int row = FAdvGrid->Row();
        const int lines = LinesInText(GetText() + "\r\n ", true);
        // When another cell needs more lines, the row is sized by its contents. With 3 lines
        // counted here, a MaxLinesInRow of 5 takes this path, while one of 3 sizes the row to the
        // 3 lines.
        if (lines < FAdvGrid->MaxLinesInRow(row)) FAdvGrid->AutoSizeRow(row);
        else FAdvGrid->SizeToLines(row, lines, 2 * FAdvGrid->FXYOffset.y);
        if (FAdvGrid->OnEndRowSize) FAdvGrid->OnEndRowSize(FAdvGrid, row);
      }
      break;
    case VK_UP:
      // Up and Down inside a longer text only move the caret, so the grid's EditKeyDown must not
      // see them.
      if (!CaretInFirstLine()) return;
      break;
    case VK_DOWN:
      if (!CaretInLastLine()) return;
      break;
    default: FLookupOn = true; break;
  }
  FAdvGrid->EditKeyDown(Key, Shift);
  TInplaceEdit::KeyDown(Key, Shift);
}

void TAdvInplaceEdit::KeyPress(char& Key) {
  TAdvStringGrid* g = FAdvGrid;
  if (Key == '\r' && FRefusedEnter) {
    FRefusedEnter = false;
    Key = 0;
    return;
  }
  // Another character ends the wait, so an old refusal cannot swallow a later, valid Enter.
  FRefusedEnter = false;
  if (Key == '\r' && !g->GetNavigation()->GetLineFeedOnEnter() && !g->ValidateCell(GetText())) {
    SetText(g->GetCurrentCell());
    Key = 0;
    return;
  }
  TInplaceEdit::KeyPress(Key);
  // A blank counts as a mask position not yet filled.
  if (g->GetNavigation()->GetAdvanceAuto() && IsMasked() && GetText().find(' ') == AnsiString::npos &&
      GetSelStart() == GetTextLen() && HandleAllocated()) {
    char enter = '\r';
    // The mask is full: the grid hears Enter and advances.
    g->KeyPress(enter);
  }
}

// Key tells KeyUp how to go on. Left at 0, it makes KeyUp return at once, as after a step onto a
// static edit. Set to VK_RETURN when the walk keeps editing, it lets KeyUp carry on with the
// inherited handling, completion and sizing.
void TAdvInplaceEdit::WalkOut(Word& Key, bool Forward) {
  TAdvStringGrid* g = FAdvGrid;
  Key = 0;
  if (g->StepOntoStaticEdit(Forward, GetText())) return;
  if (g->ValidateCell(GetText())) g->HideInplaceEdit();
  g->WalkAdvance(Forward, g->GetNavigation()->GetCursorWalkAlwaysEdit());
  if (g->GetNavigation()->GetCursorWalkAlwaysEdit()) Key = VK_RETURN;
  else g->HideInplaceEdit();
}

void TAdvInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
  TAdvStringGrid* g = FAdvGrid;
  const bool plain = !Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  if (g->GetNavigation()->GetCursorWalkEditor() && plain && GetSelLength() == 0) {
    if (Key == VK_LEFT && GetSelStart() == 0 && FKeyDownCaret == 0) {
      WalkOut(Key, false);
    } else if (Key == VK_RIGHT && GetSelStart() == GetTextLen() &&
               g->Col() < g->ColCount() - g->GetFixedRightCols() - 1) {
      WalkOut(Key, true);
    }
  }
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == 0) return;
  TInplaceEdit::KeyUp(Key, Shift);
  DoChange();
  TAdvStringGrid* grid = FAdvGrid;
  if (grid->GetSizeWhileTyping()->GetWidth()) grid->SizeToWidth(grid->Col(), true);
  if (grid->GetSizeWhileTyping()->GetHeight() && grid->GetWordWrapEx()) {
    grid->AutoSizeRow(grid->Row());
    if (grid->OnEndRowSize) grid->OnEndRowSize(grid, grid->Row());
  }
}

// Takes the first item that begins with the text before the caret; whatever followed the caret is
// replaced. Without case sensitivity, "be" and an item "Berlin" give "berlin" with positions 2 to
// 6 selected. The next typed letter overwrites that selection, leaving a bare caret from which
// completion runs again. An existing selection stops it.
void TAdvInplaceEdit::DoChange() {
  TAdvStringGrid* g = FAdvGrid;
  if (!FLookupOn || GetSelLength() != 0 || !g->GetLookup()) return;
  TStrings* items = g->GetLookupItems();
  if (items->Count() == 0) return;
  const bool cs = g->GetLookupCaseSensitive();
  const AnsiString text = GetText();
  const size_t n = static_cast<size_t>(std::clamp(GetSelStart(), 0, static_cast<int>(text.size())));
  // Nothing typed yet completes nothing: an empty prefix would replace the whole text.
  if (n == 0) return;
  AnsiString typed = text.substr(0, n);
  if (!cs) typed = AnsiUpperCase(typed);
  for (int i = 0; i < items->Count(); ++i) {
    const AnsiString item = items->Get(i);
    const AnsiString cmp = cs ? item : AnsiUpperCase(item);
    if (cmp.compare(0, n, typed) != 0 || cmp.size() < n) continue;
    const AnsiString completed = text.substr(0, n) + item.substr(n, 255);
    if (completed != text) SetText(completed);
    SetSel(static_cast<int>(n), static_cast<int>(completed.size()));
    return;
  }
}

// ---- clipboard ----------------------------------------------------------------------------------------------

void TAdvInplaceEdit::WMPaste() {
  if (!ClipboardHasText()) return;
  TAdvStringGrid* g = FAdvGrid;
  AnsiString value = ClipboardText();
  bool allow = true;
  if (g->OnClipboardPaste) g->OnClipboardPaste(this, allow);
  if (!allow) return;
  // Gets value to change as well as allow, so the text is checked by PastedText only after this
  // handler.
  if (g->OnClipboardBeforePasteCell) g->OnClipboardBeforePasteCell(this, g->Col(), g->Row(), value, allow);
  if (!allow) return;
  const int start = GetSelStart(), selected = GetSelLength();
  AnsiString result;
  if (!PastedText(g->GetCurrentEditorType(), GetText(), start, selected, value, FLengthLimit, result)) return;
  SetText(result);
  // Reads the text back from the editor, so the cell receives what the window really holds.
  g->SetEditCell(GetText());
  // Pasting "xyz" over "bc" in "abcd" gives "axyzd" with 1 to 4 selected. The end is capped at the
  // text length, in case the result is shorter than the pasted value suggests.
  const int end = std::min(start + static_cast<int>(value.size()), GetTextLen());
  if (selected > 0) SetSel(start, end);
  else SetSel(end, end);
}

// ---- focus --------------------------------------------------------------------------------------------------

void TAdvInplaceEdit::WMSetFocus(TMessage& Message) {
  TInplaceEdit::Dispatch(Message);
  TAdvStringGrid* g = FAdvGrid;
  g->SetEditChangeMuted(false);
  if (IsMasked() && !g->GetPlaceCaretAtClick() && g->GetNavigation()->GetImproveMaskSel()) {
    SetSel(0, 1);
    return;
  }
  if (!g->GetNavigation()->GetEditSelectAll()) Deselect();
  // The request serves one click: it is cleared once the pointer is found inside the editor and
  // stays set otherwise. A CharFromPos of -1 leaves the caret alone.
  if (g->GetPlaceCaretAtClick()) {
    POINT sp;
    GetCursorPos(&sp);
    const TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
    if (p.x >= 0 && p.x < Width() && p.y >= 0 && p.y < Height()) {
      const int i = CharFromPos(p);
      if (i != -1) SetSel(i, i);
      g->SetPlaceCaretAtClick(false);
    }
  }
}

void TAdvInplaceEdit::WMKillFocus(TMessage& Message) {
  TAdvStringGrid* g = FAdvGrid;
  // The grid is going away: its edit ends with nothing stored or reported.
  if (g->Destroying()) {
    TInplaceEdit::Dispatch(Message);
    return;
  }
  g->SetEditStartChar(0);
  // Taken before the focus change is dispatched, and used for both the history and the validation.
  const AnsiString text = GetText();
  if (g->GetLookupHistory() && g->GetLookupItems()->IndexOf(text) < 0) g->GetLookupItems()->Add(text);
  g->SetCellSelectMode(false);
  TInplaceEdit::Dispatch(Message);
  // WParam is the window that gets the focus. When it is the grid itself, the editor is neither
  // validated nor closed here.
  if (reinterpret_cast<HWND>(Message.WParam) != g->Handle()) {
    // Shared by the normal and the failing path, so an exception from a validation handler cannot
    // leave the editor open or the edit flagged as running.
    auto close = [&] {
      g->HideInplaceEdit();
      g->FEditInProgress = false;
      g->FEditorActive = false;
    };
    try {
      g->ValidateCell(text);
      SetText(g->GetCurrentCell());
    } catch (...) {
      close();
      throw;
    }
    close();
    g->SelectCell(FEditCol, FEditRow);
  }
  // Muting keeps Change from raising OnEditChange for this refresh.
  g->SetEditChangeMuted(true);
  SetText(g->GetCurrentCell());
  g->SetEditChangeMuted(false);
  g->EditProgress(GetText(), TPoint(-1, -1), -1);
  g->DoneEditing(FEditCol, FEditRow);
}

void TAdvInplaceEdit::DblClick() {
  TInplaceEdit::DblClick();
  // This event takes the row first, unlike OnEditChange, which takes the column first.
  if (FAdvGrid->OnDblClickCell) FAdvGrid->OnDblClickCell(FAdvGrid, FAdvGrid->Row(), FAdvGrid->Col());
}

// The handlers call TInplaceEdit::Dispatch by its full name; a plain Dispatch would come back into
// this switch and never end.
void TAdvInplaceEdit::Dispatch(TMessage& Message) {
  TAdvStringGrid* g = FAdvGrid;
  switch (Message.Msg) {
    case WM_CHAR: WMChar(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_KEYUP: {
      // The base class goes first, so that text and caret are current. The position asked for is
      // that of the character before the caret, since there may be none behind it; at caret 0
      // nothing is reported.
      TInplaceEdit::Dispatch(Message);
      const int caret = GetSelStart();
      if (caret > 0) {
        const TPoint p = PosFromChar(caret - 1);
        g->EditProgress(GetText(), p, caret);
      }
      g->SetCellSelectMode(!GetText().empty() && GetText()[0] == '=');
      return;
    }
    case WM_COPY: case WM_CUT: {
      bool allow = true;
      auto& event = Message.Msg == WM_COPY ? g->OnClipboardCopy : g->OnClipboardCut;
      if (event) event(this, allow);
      if (allow) TInplaceEdit::Dispatch(Message);
      return;
    }
    case WM_PASTE: WMPaste(); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case CM_WANTSPECIALKEY:
      if (Message.WParam == VK_TAB && g->GetOptions().Contains(goTabs)) {
        // Claims Tab for the editor; the form would otherwise use it to move the focus to the next
        // control.
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TInplaceEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TAdvInplaceEdit)

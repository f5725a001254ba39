/*
 * Presents a multi-line edit's text as an indexed list of lines and keeps the caret, view and
 * scroll bars in step with changes made through it. The list holds no text of its own: it reads
 * and edits the memo's buffer directly. Insert, Delete and Put follow one order: check the index,
 * call ClearUndo, take the old length and line count, change the buffer, report the range with
 * NoteChange, then let LinesChanged move the caret and repaint. Clear and SetTextStr go through
 * SetText instead. While FUpdating is above zero LinesChanged leaves the screen alone.
 */
#include "platform/forms/Memo.h"

#include <algorithm>

// ---- lines ----------------------------------------------------------------------------------------

// The text's final empty line (after the last break) is no line of the list.
int TMemoStrings::GetCount() const {
  // "a\r\nb\r\n" and "a\r\nb" both count two lines; an empty text counts none.
  const TEditBuffer& b = FMemo->Buffer();
  int n = b.LineCount();
  if (n > 0 && b.Line(n - 1).empty()) --n;
  return n;
}

AnsiString TMemoStrings::Get(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
  return FMemo->Buffer().Line(Index);
}

void TMemoStrings::Insert(int Index, const AnsiString& S) {
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  TEditBuffer& b = FMemo->Buffer();
  FMemo->ClearUndo();
  int caret;
  int oldLen = b.Length(), oldLines = b.LineCount();
  // Index may equal GetCount(). With "a\r\n" the count is 1 but the buffer has two lines, so
  // Insert(1) lands here, before the empty last line; with "a" alone it takes the other branch.
  if (Index < b.LineCount()) {
    // S and a break before line Index.
    int at = b.LineStart(Index);
    int before = b.LineCount();
    b.InsertLine(Index, S);
    // Measured, not assumed to be one, so the caret lands on the line that stood at Index before.
    int added = b.LineCount() - before;
    caret = b.LineStart(Index + added);
    FMemo->NoteChange(at, 0, b.Length() - oldLen, oldLines);
  } else {
    // After a last line without a break: a break, then S.
    b.InsertLine(Index, S);
    caret = b.Length();
    FMemo->NoteChange(oldLen, 0, b.Length() - oldLen, oldLines);
  }
  FMemo->LinesChanged(Index, caret);
}

void TMemoStrings::Delete(int Index) {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
  TEditBuffer& b = FMemo->Buffer();
  FMemo->ClearUndo();
  int oldLen = b.Length(), at = b.LineStart(Index), oldLines = b.LineCount();
  b.DeleteLine(Index);
  FMemo->NoteChange(at, oldLen - b.Length(), 0, oldLines);
  // After the last line is deleted Index may be past the end; the caret then goes to the start of
  // the line that is now last.
  FMemo->LinesChanged(Index, b.LineStart(std::min(Index, b.LineCount() - 1)));
}

void TMemoStrings::Put(int Index, const AnsiString& S) {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
  TEditBuffer& b = FMemo->Buffer();
  FMemo->ClearUndo();
  int oldLen = b.Length(), at = b.LineStart(Index), removed = int(b.Line(Index).size()), oldLines = b.LineCount();
  b.PutLine(Index, S);
  // The new length is the old one plus the growth: "abc" replaced by "hello" in a text of 10 gives
  // 3 + 12 - 10 = 5.
  FMemo->NoteChange(at, removed, removed + b.Length() - oldLen, oldLines);
  FMemo->LinesChanged(Index, b.LineStart(Index));
}

void TMemoStrings::Clear() { FMemo->SetText(""); }

AnsiString TMemoStrings::GetTextStr() const {
  AnsiString t = FMemo->TCustomEdit::GetText();
  // The list's text ends each line with a break.
  if (GetCount() > 0 && !FMemo->Buffer().Line(FMemo->Buffer().LineCount() - 1).empty()) t += "\r\n";
  return t;
}

void TMemoStrings::SetTextStr(std::string_view Value) { FMemo->SetText(AnsiString(Value)); }

// Updates nest: the counter must return to 0 before the repaint that LinesChanged held back is
// made.
void TMemoStrings::SetUpdateState(bool Updating) {
  FMemo->FUpdating += Updating ? 1 : -1;
  if (!Updating && FMemo->FUpdating == 0) {
    FMemo->Invalidate();
    FMemo->UpdateScrollBars();
  }
}

// ---- the memo -------------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner), FLines(std::make_unique<TMemoStrings>(this)) {
  FControlStyle.Exclude(csFixedHeight);
  FAutoSize = false;
  FEditStyle |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
  FEditStyle &= ~ES_AUTOHSCROLL;
  SetBounds(FLeft, FTop, 185, 89);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
  if (FWantReturns) Params.Style |= ES_WANTRETURN;
  else Params.Style &= ~DWORD(ES_WANTRETURN);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) Params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= WS_HSCROLL;
  // A horizontal bar implies no wrapping. SetScrollBars and SetWordWrap repeat this condition for
  // a live control, so the three must stay alike.
  if (!FWordWrap || FScrollBars == ssHorizontal || FScrollBars == ssBoth) Params.Style |= ES_AUTOHSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  SetEditStyleBits(ES_AUTOHSCROLL, !FWordWrap || Value == ssHorizontal || Value == ssBoth);
  if (FHandle) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Without wrapping the text scrolls sideways.
  SetEditStyleBits(ES_AUTOHSCROLL, !Value || FScrollBars == ssHorizontal || FScrollBars == ssBoth);
  if (FHandle) RecreateWnd();
}

void TCustomMemo::SetWantReturns(bool Value) {
  FWantReturns = Value;
  SetEditStyleBits(ES_WANTRETURN, Value);
}

TPoint TCustomMemo::GetCaretPos() const {
  int line = FBuffer.LineFromChar(FCaret);
  return TPoint(FCaret - FBuffer.LineStart(line), line);
}

void TCustomMemo::SetCaretPos(const TPoint& Value) {
  int p = FBuffer.PosOf(Value.y, Value.x);
  SetSel(p, p);
}

void TCustomMemo::LinesChanged(int FirstLine, int Caret) {
  FModified = true;
  // A selection the change ends may lie above the lines that changed.
  const bool hadSelection = FAnchor != FCaret;
  FAnchor = FCaret = Caret;
  if (FHandle && FUpdating == 0) {
    // Kept to tell afterwards whether ScrollCaret moved the view.
    int top = FTopLine, x = FScrollX;
    // The lines above the change look as they did: a scroll moves them (a monitor adding a line at
    // the bottom paints that line alone).
    ScrollCaret(/*MovePixels=*/true);
    if (hadSelection) Invalidate();
    else InvalidateLines(FirstLine, FBuffer.LineCount());
    // A scroll sets the bars itself.
    if (top == FTopLine && x == FScrollX) UpdateScrollBars();
    UpdateCaret();
  }
  // Sent during an update too; only the painting waits.
  SendChange();
}

void TCustomMemo::EditChar(char Ch) {
  if (Ch == '\t' && !FWantTabs) return;
  TCustomEdit::EditChar(Ch);
}

void TCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The base class fills in Result first, as the bits below are added to it or taken from it.
    TCustomEdit::Dispatch(Message);
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
    if (!FWantReturns) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TMemoStrings)
RK4T_PUBLISHED(TCustomMemo)
RK4T_PUBLISHED(TMemo)

// Drag and drop of text in and out of the enhanced edit, and the program's OLE start-up.
#include "widgets/editors/AdvEditOle.h"


namespace {

// The program's OLE, from the enhanced edit unit's start to its end.
dragdrop::TOleStartUp oleStartUp;

bool CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

void TEditDropTarget::DragMouseMove(POINT Pt, bool& Allow) {
  TAEDropTarget::DragMouseMove(Pt, Allow);
  FAdvEdit->DrawCaretByCursor();
}

HRESULT TEditDropTarget::DragLeave() {
  FAdvEdit->EraseCaret();
  return TAEDropTarget::DragLeave();
}

void TEditDropTarget::DropText(POINT Pt, const AnsiString& Text) {
  TAEDropTarget::DropText(Pt, Text);
  AnsiString line = Text.substr(0, Text.find('\r'));
  line = line.substr(0, line.find('\n'));
  TAdvEdit* e = FAdvEdit;
  const int at = e->CharAtCursor();
  if (e->FIsDragSource && at >= e->GetSelStart() && at <= e->GetSelStart() + e->GetSelLength()) {
    e->FDroppedHere = true;
    e->EraseCaret();
    return;
  }
  // A move within the edit takes the text away first; a drop that cannot go in puts it back.
  const AnsiString before = e->TCustomEdit::GetText();
  const int selStart = e->GetSelStart(), selLength = e->GetSelLength();
  if (e->FIsDragSource && !CtrlDown()) e->ClearSelection();
  e->EraseCaret();
  const int pre = static_cast<int>(e->GetPrefix().size());
  if (!e->PutText(line, e->CharAtCursor() - pre, 0, false)) {
    FRefused = true;
    if (e->TCustomEdit::GetText() != before) {
      e->SetTextDirect(before);
      e->SetSel(selStart, selStart + selLength);
    }
  }
  // Within the edit the move is done here: the source has nothing left to delete.
  if (e->FIsDragSource) e->FDroppedHere = true;
  e->Invalidate();
}

HRESULT TEditDropTarget::Drop(IDataObject* Data, DWORD KeyState, POINTL Pt, DWORD* Effect) {
  FRefused = false;
  const HRESULT result = TAEDropTarget::Drop(Data, KeyState, Pt, Effect);
  // Text the edit refused was not taken: a source that moves it keeps it.
  if (FRefused) *Effect = DROPEFFECT_NONE;
  return result;
}

void TAdvEdit::SetOleDropTarget(bool Value) {
  FOleDropTarget = Value;
  if (IsDesigning()) return;
  if (Value) {
    if (FOleDropTargetAssigned) return;
    OlePtr<TEditDropTarget> target(new TEditDropTarget(this));
    FOleDropTargetAssigned = RegisterDragDrop(Handle(), target.get()) == S_OK;
  } else if (FOleDropTargetAssigned) {
    if (HandleAllocated()) RevokeDragDrop(Handle());
    FOleDropTargetAssigned = false;
  }
}

void TAdvEdit::DestroyWnd() {
  // The window system lets go of the target with the window.
  if (FOleDropTargetAssigned) RevokeDragDrop(Handle());
  FOleDropTargetAssigned = false;
  TCustomEdit::DestroyWnd();
}

int TAdvEdit::CharAtCursor() {
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  return static_cast<int>(LOWORD(SendMessage(Handle(), EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y))));
}

void TAdvEdit::InvalidateCaret(TPoint Pt) {
  if (!HandleAllocated() || Pt.x < 0) return;
  TCanvas* c = Canvas();
  c->Font()->Assign(GetFont());
  RECT r(Pt.x, Pt.y, Pt.x + 1, Pt.y + c->TextHeight("Xy"));
  InvalidateRect(Handle(), &r, TRUE);
}

void TAdvEdit::EraseCaret() {
  TPoint old = FDropCaret;
  FDropCaret = TPoint(-1, -1);
  InvalidateCaret(old);
}

void TAdvEdit::DrawCaretByCursor() {
  TPoint pos = PosFromChar(CharAtCursor());
  if (pos == FDropCaret) return;
  InvalidateCaret(FDropCaret);
  InvalidateCaret(pos);
  FDropCaret = pos;
}

void TAdvEdit::SetCaretByCursor() {
  const int at = CharAtCursor();
  SetSel(at, at);
}

void TAdvEdit::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomEdit::MouseMove(Shift, X, Y);
  if (GetSelLength() > 0 && FButtonDown && FOleDropSource) {
    const AnsiString text = GetSelText();
    FIsDragSource = true;
    FDroppedHere = false;
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = adveddd::StartTextDoDragDrop(text, AnsiString(), DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    FIsDragSource = false;
    // Only a move another target took removes the text here: a copy, a refused drop or a drop into
    // this edit (which moved the text itself) keeps it.
    if (!CtrlDown() && result == DRAGDROP_S_DROP && effect == DROPEFFECT_MOVE && !FDroppedHere) {
      ClearSelection();
      EraseCaret();
      Invalidate();
    }
    FDroppedHere = false;
    FButtonDown = false;
  }
}

void TAdvEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FButtonDown) {
    const int at = CharFromPos(TPoint(X, Y));
    SetSel(at, at);
  }
  FButtonDown = false;
  TCustomEdit::MouseUp(Button, Shift, X, Y);
  // The caret and the selection keep out of the prefix and the suffix.
  const int pre = static_cast<int>(FPrefix.size());
  const int end = static_cast<int>(TCustomEdit::GetText().size()) - static_cast<int>(FSuffix.size());
  int start = GetSelStart(), stop = start + GetSelLength();
  bool change = false;
  if (pre > 0 && start < pre) {
    start = pre;
    stop = std::max(stop, pre);
    change = true;
  }
  if (!FSuffix.empty() && stop > end) {
    stop = end;
    start = std::min(start, end);
    change = true;
  }
  if (change) SetSel(start, stop);
}

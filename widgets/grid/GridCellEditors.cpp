#include "widgets/grid/GridCellEditors.h"

#include "platform/graphics/Gdi.h"
#include "platform/rtl/DateTime.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellText.h"
#include "widgets/grid/GridEditorSteps.h"

using grideditor::GridOf;

// ---- spin -------------------------------------------------------------------------------------------------

TGridSpin::TGridSpin(TComponent* AOwner) : TAsgSpinEdit(AOwner), FGrid(GridOf(AOwner)) {
  SetMaxValue(100);
  SetMinValue(0);
  SetIncrement(1);
}

bool TGridSpin::Commit() { return grideditor::CommitText(this, FGrid); }

void TGridSpin::KeyDown(Word& Key, TShiftState Shift) {
  // Up, Down, PgUp and PgDn never arrive: the spin edit steps with them in its own key handling.
  if (Key == VK_HOME || Key == VK_END) {
    const bool top = Key == VK_HOME;
    if (GetSpinType() == sptNormal) SetValue(top ? GetMaxValue() : GetMinValue());
    else if (GetSpinType() == sptFloat) SetFloatValue(top ? GetMaxFloatValue() : GetMinFloatValue());
    if (FGrid->OnSpinClick) FGrid->OnSpinClick(FGrid, FGrid->Col(), FGrid->GetRowEx(), GetValue(), top);
  }
  if (Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE) {
    TAsgSpinEdit::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The cell keeps its text exactly: a cell that followed the typing gets the start text back
    // through the live update, and the spin's own form of it goes no further than the editor.
    FGrid->FEditControlCancelled = true;
    SetText(CellTextToAnsi(FGrid->GetEditStartText()));
    const bool loading = FGrid->FLoadingEditor;
    FGrid->FLoadingEditor = true;
    if (GetSpinType() == sptNormal) SetValue(GetValue());
    else if (GetSpinType() == sptFloat) SetFloatValue(GetFloatValue());
    FGrid->FLoadingEditor = loading;
  } else if (ChangedSinceOpened() && HoldsValue()) {
    // What goes into the cell is what the spin shows after leaving: within its limits. A date or
    // time that can be none is refused as the edit ends (HideEditKind).
    WriteValue();
    if (!Commit()) return;
  }
  if (Key == VK_TAB && FGrid->GetOptions().Contains(goTabs)) {
    grideditor::HandOverTab(FGrid);
    Key = 0;
    return;
  }
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
  TAsgSpinEdit::KeyDown(Key, Shift);
}

void TGridSpin::KeyPress(char& Key) {
  if (Key == '\r') return;
  TAsgSpinEdit::KeyPress(Key);
}

void TGridSpin::UpClick(TObject* Sender) {
  TAsgSpinEdit::UpClick(Sender);
  DoClick(true);
}

void TGridSpin::DownClick(TObject* Sender) {
  TAsgSpinEdit::DownClick(Sender);
  DoClick(false);
}

void TGridSpin::DoClick(bool UpDown) {
  TAdvStringGrid* g = FGrid;
  const int c = g->Col(), r = g->GetRowEx();
  switch (GetSpinType()) {
    case sptNormal:
      if (g->OnSpinClick) g->OnSpinClick(g, c, r, GetValue(), UpDown);
      break;
    case sptFloat:
      if (g->OnFloatSpinClick) g->OnFloatSpinClick(g, c, r, GetFloatValue(), UpDown);
      break;
    case sptDate:
      if (g->OnDateSpinClick) g->OnDateSpinClick(g, c, r, GetDateValue(), UpDown);
      break;
    case sptTime:
      if (g->OnTimeSpinClick) g->OnTimeSpinClick(g, c, r, GetTimeValue(), UpDown);
      break;
  }
}

void TGridSpin::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      if (Message.WParam == '\t' || Message.WParam == '\r' || Message.WParam == '\n') {
        // Tab and Enter (with Ctrl too) end the edit as they go down: their characters go nowhere.
        // Typed without those keys (Ctrl+I, Ctrl+J, Ctrl+M) they are refused as in the spin edit.
        if (!(GetKeyState(Message.WParam == '\t' ? VK_TAB : VK_RETURN) & 0x8000)) MessageBeep(0);
        Message.Result = 0;
        return;
      }
      break;
    case CM_WANTSPECIALKEY:
      TAsgSpinEdit::Dispatch(Message);
      grideditor::WantSpecialKey(FGrid, Message);
      return;
    default: break;
  }
  TAsgSpinEdit::Dispatch(Message);
}

void TGridSpin::DoExit() {
  FGrid->HideInplaceEdit();
  // The grid has written the value or refused it; the stand-alone edit's own rewrite on leaving
  // would refuse a second time the text of an editor already put away.
  TCustomMaskEdit::DoExit();
}

void TGridSpin::Change() {
  // The grid loads the editor with the loading flag up; every other change is the user's.
  if (!FGrid->FLoadingEditor) FChanged = true;
  TAsgSpinEdit::Change();
  if (FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->GetRowEx(), GetText());
}

// ---- date picker ------------------------------------------------------------------------------------------

TGridDatePicker::TGridDatePicker(TComponent* AOwner) : TDateTimePicker(AOwner), FGrid(GridOf(AOwner)) {}

void TGridDatePicker::KeyDown(Word& Key, TShiftState Shift) {
  const bool leaving = Key == VK_TAB || Key == VK_RETURN || Key == VK_ESCAPE || Key == VK_PRIOR || Key == VK_NEXT ||
                       Key == VK_END;
  if (!leaving) {
    TDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  if (Key == VK_ESCAPE) {
    // The cell keeps its text exactly; the picker goes back to what it showed.
    FGrid->FEditControlCancelled = true;
    SetDateTime(FGrid->FEditStartDate);
  }
  if (Key == VK_RETURN && FGrid->GetNavigation()->GetAdvanceOnEnter()) {
    FGrid->HideInplaceEdit();
    if (FGrid->CanFocus()) FGrid->SetFocus();
    FGrid->AdvanceEdit(FGrid->Col(), FGrid->GetRowEx(), false, true, true, false, true);
    Key = 0;
    return;
  }
  if (Key == VK_TAB && FGrid->GetOptions().Contains(goTabs)) {
    const AnsiString text = DisplayText();
    const bool changed = GetDateTime() != FGrid->FEditStartDate || GetChecked() != FGrid->FEditStartChecked;
    FGrid->HideInplaceEdit();
    if (FGrid->CanFocus()) FGrid->SetFocus();
    if (changed) FGrid->SetCurrentCell(text);
    FGrid->TabEdit(grideditor::ShiftHeld());
    Key = 0;
    return;
  }
  // With the calendar open the key is the calendar's.
  if (FDroppedDownFlag) {
    TDateTimePicker::KeyDown(Key, Shift);
    return;
  }
  FGrid->DoneInplaceEdit(Key, Shift);
  Key = 0;
}

void TGridDatePicker::PaintFrames() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  RECT r{0, 0, Width(), Height()};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(clWindow));
  FrameRect(dc, &r, brush);
  InflateRect(&r, -1, -1);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(Handle(), dc);
}

void TGridDatePicker::WndProc(TMessage& Message) {
  TDateTimePicker::WndProc(Message);
  if (Message.Msg == WM_NCPAINT) PaintFrames();
}

void TGridDatePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      Message.Result = 0;
      if (auto* n = reinterpret_cast<const NMHDR*>(Message.LParam)) {
        if (n->code == DTN_DROPDOWN) FDroppedDownFlag = true;
        else if (n->code == DTN_CLOSEUP) FDroppedDownFlag = false;
      }
      break;
    }
    case CM_WANTSPECIALKEY:
      TDateTimePicker::Dispatch(Message);
      grideditor::WantSpecialKey(FGrid, Message);
      return;
    default: break;
  }
  TDateTimePicker::Dispatch(Message);
}

void TGridDatePicker::DoExit() {
  FGrid->HideInplaceEdit();
  TDateTimePicker::DoExit();
}

// ---- check box --------------------------------------------------------------------------------------------

TGridCheckBox::TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), FGrid(GridOf(AOwner)) {}

void TGridCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE) SetChecked(!GetChecked());
  const bool leaving = Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_LEFT ||
                       Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN;
  if (!leaving) {
    TCheckBox::KeyDown(Key, Shift);
    return;
  }
  FGrid->HideInplaceEdit();
  if (FGrid->CanFocus()) FGrid->SetFocus();
  if (Key == VK_RETURN) FGrid->AdvanceEdit(FGrid->Col(), FGrid->GetRowEx(), false, true, true, false, true);
  else if (Key == VK_UP || Key == VK_DOWN) FGrid->KeyDown(Key, Shift);
  Key = 0;
}

void TGridCheckBox::Click() { TButtonControl::Click(); }

void TGridCheckBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) SetChecked(!GetChecked());
  TCheckBox::MouseDown(Button, Shift, X, Y);
}

void TGridCheckBox::Dispatch(TMessage& Message) {
  // The leaving keys must reach KeyDown: the form would take the arrows and Enter for itself.
  if (Message.Msg == CM_WANTSPECIALKEY) {
    const auto k = Message.WParam;
    if (k == VK_RETURN || k == VK_LEFT || k == VK_RIGHT || k == VK_UP || k == VK_DOWN) {
      Message.Result = 1;
      return;
    }
  }
  TCheckBox::Dispatch(Message);
}

void TGridCheckBox::DoExit() {
  FGrid->HideInplaceEdit();
  TCheckBox::DoExit();
}

// ---- button -----------------------------------------------------------------------------------------------

TGridButton::TGridButton(TComponent* AOwner) : TButton(AOwner), FGrid(GridOf(AOwner)) {}

void TGridButton::AskAndStore() {
  if (Parent() != FGrid) return;
  AnsiString s;
  FGrid->EllipsClick(GetCaption(), s);
  SetCaption(s);
  FGrid->SetCurrentCell(GetCaption());
}

void TGridButton::Leave() {
  // Cleared first: hiding the focused button makes it exit, and its exit must write nothing.
  FGrid->FEditorActive = false;
  SetVisible(false);
  SetEnabled(false);
  if (FGrid->CanFocus()) FGrid->SetFocus();
}

void TGridButton::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
    const WPARAM k = Key;
    if (FGrid->HandleAllocated()) SendMessage(FGrid->Handle(), WM_KEYDOWN, k, 0);
    Leave();
    if (FGrid->HandleAllocated()) SendMessage(FGrid->Handle(), WM_KEYUP, k, 0);
    Key = 0;
    return;
  }
  if (Key == VK_ESCAPE) {
    // The grid's focus selects its cell again, which takes the cell's present text as the start.
    const AnsiString start = FGrid->FEditStartText;
    Leave();
    FGrid->FEditStartText = start;
    FGrid->RestoreCache();
    if (FGrid->HandleAllocated()) SendMessage(FGrid->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

void TGridButton::KeyUp(Word& Key, TShiftState) {
  if (Key != VK_SPACE) return;
  // The press look of the Space that went down ends here, as the base's release would end it.
  FPressed = false;
  FSpaceDown = false;
  AskAndStore();
  if (CanFocus()) SetFocus();
  Invalidate();
}

void TGridButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY: {
      const auto k = Message.WParam;
      if (k == VK_ESCAPE || k == VK_LEFT || k == VK_RIGHT || k == VK_UP || k == VK_DOWN) {
        Message.Result = 1;
        return;
      }
      break;
    }
    default: break;
  }
  TButton::Dispatch(Message);
}

void TGridButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft) AskAndStore();
  TButton::MouseUp(Button, Shift, X, Y);
}

void TGridButton::DoExit() {
  FGrid->HideInplaceEdit();
  TButton::DoExit();
}

RK4T_PUBLISHED(TGridSpin)
RK4T_PUBLISHED(TGridDatePicker)
RK4T_PUBLISHED(TGridCheckBox)
RK4T_PUBLISHED(TGridButton)

#pragma once
// The grid's spin, date, check-box and button cell editors: one instance of each per grid, shown in
// the focused cell by the grid.
//
// Rules a user can check:
// - Spin: Up, Down, PgUp and PgDn step the value and keep the editor open, without a spin event.
//   Home sets the top limit, End the bottom one (whole and float spins; other types keep their
//   value); both raise OnSpinClick (Home up, End down) with the whole-number value whatever the
//   type. The spin buttons raise the event of the spin type (OnSpinClick, OnFloatSpinClick,
//   OnDateSpinClick, OnTimeSpinClick). Esc brings back the text the edit started with, within the
//   limits, and leaves the cell's text exactly as it was; Tab and Enter write the value into the
//   cell, within the limits, and validate it (a refused value keeps the editor open with the cell's
//   text); without a change they write nothing. A date or a time typed that can be none
//   ("31.02.2024", "25:00") is refused with a beep as the edit ends, however it ends: the cell keeps
//   the text it had.
// - Date picker: Esc takes the value back from the cell (a text that is no date or time shows the
//   current date and time); Enter with AdvanceOnEnter moves on and opens the next editor; Tab with
//   goTabs writes the picker's text and tabs; PgUp, PgDn and End end the edit. While the calendar is
//   dropped down only those Enter and Tab end the edit. Two frames in the window colour cover the
//   picker's sunken border.
// - Check box: Space and a click toggle it; its state is never stored in the cell (the caption
//   shows the cell's text). Enter ends the edit and advances, Up and Down end it and move the
//   selection, PgUp, PgDn, End, Left and Right only end it.
// - Button: a click or a released Space asks OnEllipsClick with the caption and writes the answer
//   into the cell. The arrow keys move the grid's selection without writing anything; Esc puts the
//   text the edit started with back into the cell.
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/editors/AsgSpinEdit.h"

class TAdvStringGrid;

class TGridSpin : public TAsgSpinEdit {
  RK4T_CLASS(TGridSpin, TAsgSpinEdit)
 public:
  explicit TGridSpin(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void UpClick(TObject* Sender) override;
  void DownClick(TObject* Sender) override;
  // The grid event of the spin type with the editor's value.
  void DoClick(bool UpDown);
  // Whether the user changed the value (typing, pasting, stepping) since the editor opened: a look
  // at the cell is no change, nor is the editor's own form of the cell's text.
  void MarkOpened() { FChanged = false; }
  bool ChangedSinceOpened() const { return FChanged; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;
  void Change() override;

 private:
  bool Commit();
  TAdvStringGrid* FGrid;
  bool FChanged = false;
};

class TGridDatePicker : public TDateTimePicker {
  RK4T_CLASS(TGridDatePicker, TDateTimePicker)
 public:
  explicit TGridDatePicker(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  bool GetDroppedDownFlag() const { return FDroppedDownFlag; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void DoExit() override;

 private:
  // The two window-colour frames over the border, after the standard non-client painting.
  void PaintFrames();
  TAdvStringGrid* FGrid;
  bool FDroppedDownFlag = false;
};

class TGridCheckBox : public TCheckBox {
  RK4T_CLASS(TGridCheckBox, TCheckBox)
 public:
  explicit TGridCheckBox(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;
  // The press and Space toggle; the release's click does not toggle a second time.
  void Click() override;

 private:
  TAdvStringGrid* FGrid;
};

class TGridButton : public TButton {
  RK4T_CLASS(TGridButton, TButton)
 public:
  explicit TGridButton(TComponent* AOwner);
  TAdvStringGrid* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Dispatch(TMessage& Message) override;
  void DoExit() override;

 private:
  // OnEllipsClick with the caption; the answer becomes the caption and the cell's text.
  void AskAndStore();
  // Hidden, disabled, nothing written back, the grid focused.
  void Leave();
  TAdvStringGrid* FGrid;
};

#pragma once
// The editors of the form controls inside mini-HTML cells (TControlEdit, TControlCombo) and of
// fixed cells (TGridTransEdit).
//
// Rules a user can check:
// - A control editor's value goes into its CONTROL element when it exits. Enter stores it and
//   gives the focus back to the grid; Tab stores it and moves to the next edit-type control of the
//   cell (the grid once there is none), or with Navigation.AdvanceAuto to the next cell.
// - The fixed-cell editor swallows Enter (no beep); the edit ends when it loses the focus:
//   OnCellValidate may change or refuse the text; a refused text keeps the editor open on its cell.
#include "platform/forms/MaskEdit.h"
#include "widgets/editors/AsgCombo.h"

class TAdvStringGrid;

class TControlEdit : public TMaskEdit {
  RK4T_CLASS(TControlEdit, TMaskEdit)
 public:
  explicit TControlEdit(TComponent* AOwner);

 protected:
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;

 private:
  TAdvStringGrid* FGrid;
};

class TControlCombo : public TASGComboBox {
  RK4T_CLASS(TControlCombo, TASGComboBox)
 public:
  explicit TControlCombo(TComponent* AOwner);

 protected:
  void KeyPress(char& Key) override;
  void Dispatch(TMessage& Message) override;
  void EditWndProc(TMessage& Message) override;

 private:
  TAdvStringGrid* FGrid;
};

class TGridTransEdit : public TCustomEdit {
  RK4T_CLASS(TGridTransEdit, TCustomEdit)
 public:
  explicit TGridTransEdit(TComponent* AOwner);
  // Validates and stores the text; false (editor kept open and focused) when refused.
  bool StopEdit();
  int GetCol() const { return FCol; }
  void SetCol(int Value) { FCol = Value; }
  int GetRow() const { return FRow; }
  void SetRow(int Value) { FRow = Value; }
  RK4T_PROPERTY(Col).Default(0);
  RK4T_PROPERTY(Row).Default(0);

 protected:
  void KeyPress(char& Key) override;
  void DoExit() override;

 private:
  TAdvStringGrid* FGrid;
  int FCol = 0, FRow = 0;
};

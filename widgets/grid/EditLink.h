#pragma once
// TEditLink: the link through which an application gives the grid an editor control of its own for
// cells of kind edCustom, shown in the cell (esInplace) or on a popup form (esPopup).
//
// Rules a user can check:
// - A descendant creates its control in CreateEditor and answers it in GetEditControl; it MUST
//   assign EditKeyDown to the control's OnKeyDown and EditExit to its OnExit, or the keys and the
//   write-back on leaving the control do not happen (the base class cannot do it).
// - Keys that end the edit: Tab, Enter, Esc, PgUp, PgDn, End and the arrows, less the ones a
//   Want... switch keeps for the control (WantKeyHomeEnd keeps End and Home). Esc puts back the
//   text the edit started with and the focus stays on the cell; Enter advances (Shift+Enter
//   backwards); Tab and the arrows move the grid's focus as the grid's own keys do. A value the
//   validation refuses opens the editor again on the same cell.
// - In place, the grid answers the control's WM_GETDLGCODE with chars, Tab and arrows while goTabs
//   is on; the control's own window procedure is back once the editor closes.
// - Popup: the form is placed at (PopupLeft, PopupTop), or at the cell's top-left corner on the
//   screen when either is -1; AutoPopupWidth makes it as wide as the cell. Each link owns its one
//   popup form; nothing else is freed. Losing activation stores the value and ends the edit.
#include "platform/forms/Forms.h"

class TAdvStringGrid;

RK4T_ENUM(TEditStyle, esInplace, esPopup)

class TEditLink : public TComponent {
  RK4T_CLASS(TEditLink, TComponent)
 public:
  explicit TEditLink(TComponent* AOwner);
  ~TEditLink() override;

  // ---- the virtual operations a descendant overrides ---------------------------------------------
  virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual TWinControl* GetEditControl() { return nullptr; }
  virtual void CreateEditor(TWinControl*) {}
  virtual void DestroyEditor() {}
  virtual void SetFocus(bool Value);
  virtual void SetRect(TRect R);
  virtual void SetVisible(bool Value);
  virtual void SetProperties() {}
  virtual void SetCellProps(TColor, TFont*) {}
  virtual AnsiString GetEditorValue() { return AnsiString(); }
  virtual void SetEditorValue(const AnsiString&) {}

  // ---- for descendants and the grid --------------------------------------------------------------
  AnsiString GetCellValue();
  void SetCellValue(const AnsiString& S);
  // The popup form for esPopup, else the grid.
  TWinControl* GetParent();
  void HideEditor();
  void RestoreWinProc();
  void EditExit(TObject* Sender);
  void FormExit(TObject* Sender);

  TAdvStringGrid* GetGrid() const { return FGrid; }
  void SetGrid(TAdvStringGrid* Value);
  void SetEditCell(int ACol, int ARow) {
    FEditCol = ACol;
    FEditRow = ARow;
  }
  TPoint GetEditCell() const { return TPoint(FEditCol, FEditRow); }
  TForm* PopupForm() const { return FPopupForm; }
  // The popup form, made on first use.
  TForm* EnsurePopupForm();
  bool GetForcedExit() const { return FForcedExit; }

  bool GetWantKeyLeftRight() const { return FWantKeyLeftRight; }
  void SetWantKeyLeftRight(bool Value) { FWantKeyLeftRight = Value; }
  bool GetWantKeyUpDown() const { return FWantKeyUpDown; }
  void SetWantKeyUpDown(bool Value) { FWantKeyUpDown = Value; }
  bool GetWantKeyHomeEnd() const { return FWantKeyHomeEnd; }
  void SetWantKeyHomeEnd(bool Value) { FWantKeyHomeEnd = Value; }
  bool GetWantKeyPriorNext() const { return FWantKeyPriorNext; }
  void SetWantKeyPriorNext(bool Value) { FWantKeyPriorNext = Value; }
  bool GetWantKeyReturn() const { return FWantKeyReturn; }
  void SetWantKeyReturn(bool Value) { FWantKeyReturn = Value; }
  bool GetWantKeyEscape() const { return FWantKeyEscape; }
  void SetWantKeyEscape(bool Value) { FWantKeyEscape = Value; }
  TEditStyle GetEditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value) { FEditStyle = Value; }
  int GetPopupWidth() const { return FPopupWidth; }
  void SetPopupWidth(int Value) { FPopupWidth = Value; }
  int GetPopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }
  bool GetAutoPopupWidth() const { return FAutoPopupWidth; }
  void SetAutoPopupWidth(bool Value) { FAutoPopupWidth = Value; }
  int GetPopupLeft() const { return FPopupLeft; }
  void SetPopupLeft(int Value) { FPopupLeft = Value; }
  int GetPopupTop() const { return FPopupTop; }
  void SetPopupTop(int Value) { FPopupTop = Value; }
  RK4T_PROPERTY(WantKeyLeftRight).Default(false);
  RK4T_PROPERTY(WantKeyUpDown).Default(false);
  RK4T_PROPERTY(WantKeyHomeEnd).Default(false);
  RK4T_PROPERTY(WantKeyPriorNext).Default(false);
  RK4T_PROPERTY(WantKeyReturn).Default(false);
  RK4T_PROPERTY(WantKeyEscape).Default(false);
  RK4T_PROPERTY(EditStyle).Default(esInplace);
  RK4T_PROPERTY(PopupWidth);
  RK4T_PROPERTY(PopupHeight);
  RK4T_PROPERTY(AutoPopupWidth).Default(false);
  RK4T_PROPERTY(PopupLeft).Default(-1);
  RK4T_PROPERTY(PopupTop).Default(-1);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Focus to the grid with the forced-exit flag up, so the popup's deactivation only stores.
  void ForcedFocusToGrid();
  TAdvStringGrid* FGrid = nullptr;
  TForm* FPopupForm = nullptr;
  bool FForcedExit = false;
  int FEditCol = -1, FEditRow = -1;
  bool FWantKeyLeftRight = false;
  bool FWantKeyUpDown = false;
  bool FWantKeyHomeEnd = false;
  bool FWantKeyPriorNext = false;
  bool FWantKeyReturn = false;
  bool FWantKeyEscape = false;
  TEditStyle FEditStyle = esInplace;
  int FPopupWidth = 0;
  int FPopupHeight = 0;
  bool FAutoPopupWidth = false;
  int FPopupLeft = -1;
  int FPopupTop = -1;
};

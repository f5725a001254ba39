#pragma once
// The mode word editor ("Значение"): three bits of the unit's mode word as three check boxes.
//
// Rules a user can check:
// - EditRegimeBO(text) opens the editor with 0x100 ("БО в активном режиме"), 0x200 ("Выдача данных
//   на индикатор ОВЕН СМИ-1") and 0x400 ("Использовать встроенный календарь") ticked as the word
//   has them, and waits in the program's loop: timers, answers and the other windows go on; only
//   the window that asked takes no input meanwhile.
// - "ОК" returns the word with those three bits as ticked and every other bit as it was
//   (1793 comes back 1793); "Отмена" returns the text unchanged. The editor closes either way.
// - A text that is no integer, or one outside the word's 0..65535, opens no editor: a warning
//   names it and the text comes back.
// - When the program ends while the editor waits, or the window manager closes it, the wait ends and
//   the text comes back unchanged, as with "Отмена"; the window that asked takes input again.
#include "platform/forms/Forms.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/controls/AdvOfficeButtons.h"

class TFormSetRegimeBO : public TForm {
  RK4T_CLASS(TFormSetRegimeBO, TForm)
 public:
  explicit TFormSetRegimeBO(TComponent* AOwner) : TForm(AOwner) {}
  ~TFormSetRegimeBO() override;

  TAdvOfficeCheckBox* ActiveReg = nullptr;
  TAdvOfficeCheckBox* ChkUseOBEH = nullptr;
  TAdvOfficeCheckBox* ChkUseCalendar = nullptr;
  TAdvGlowButton* AdvGlowButton1 = nullptr;
  TAdvGlowButton* CancelBtn = nullptr;
  RK4T_FIELD(ActiveReg);
  RK4T_FIELD(ChkUseOBEH);
  RK4T_FIELD(ChkUseCalendar);
  RK4T_FIELD(AdvGlowButton1);
  RK4T_FIELD(CancelBtn);

  void AdvGlowButton1Click(TObject* Sender);
  void CancelBtnClick(TObject* Sender);
  RK4T_HANDLER(AdvGlowButton1Click);
  RK4T_HANDLER(CancelBtnClick);
};

extern TFormSetRegimeBO* FormSetRegimeBO;

// -1 while the editor waits, 0 after "ОК", 1 after "Отмена".
extern int RegimeEditResult;

// Edits the mode word given as decimal text; Caller (the constants window) takes no input while
// the editor waits. Returns the text to put into the cell.
AnsiString EditRegimeBO(const AnsiString& Text, TWinControl* Caller);

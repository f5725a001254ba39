#pragma once
// The address change window ("Смена адреса БО"): asks the unit to take a new address.
//
// Rules a user can check:
// - "Записать" with an integer 0..255 sends request 82 with that byte to the address of status
//   panel 4 and closes. The console's own address is not changed by it: the answer is reported,
//   and adopted only when adoption is on and the new address is above 99.
// - Any other text gives the warning "Адрес БО должен быть целым числом от 0 до 255"; the window
//   stays open and nothing is sent. A status panel 4 without a number stops the request with the
//   conversion error, as every request does.
// - "Отмена" closes and sends nothing.
// - A request 82 whose answer does not come is named in the main window's message: the unit may
//   answer at its former address or at the new one.
#include <optional>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/controls/AdvGlowButton.h"

class TChangeAdrBOForm : public TForm {
  RK4T_CLASS(TChangeAdrBOForm, TForm)
 public:
  explicit TChangeAdrBOForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TChangeAdrBOForm() override;

  TLabel* Label1 = nullptr;
  TEdit* txtNewAdr = nullptr;
  TAdvGlowButton* btnWriteBOAdr = nullptr;
  TAdvGlowButton* btnCancel = nullptr;
  RK4T_FIELD(Label1);
  RK4T_FIELD(txtNewAdr);
  RK4T_FIELD(btnWriteBOAdr);
  RK4T_FIELD(btnCancel);

  void btnWriteBOAdrClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  RK4T_HANDLER(btnWriteBOAdrClick);
  RK4T_HANDLER(btnCancelClick);

  // An answer 82 came.
  void ChangeAnswered() { FPendingAddress.reset(); }
  // The answer of a request 82 will not come: what the engineer must know, or empty.
  AnsiString AnswerLost();

 private:
  std::optional<int> FPendingAddress;  // the address a request 82 asked for
};

extern TChangeAdrBOForm* ChangeAdrBOForm;

#pragma once
// The unit address window ("Адрес БО"): the address the console puts into its requests.
//
// Rules a user can check:
// - It opens with the address the main window holds (status panel 4); an address adopted from a
//   received frame is written into its edit as well.
// - "ОК" takes only an integer 0..255: status panel 4 and "AdrBO" become it in decimal and the
//   window closes. Anything else gives the warning "Адрес БО должен быть целым числом от 0 до 255"; the
//   window stays open and nothing changes.
// - "Отмена" closes and changes nothing.
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/StdEdits.h"
#include "widgets/controls/AdvGlowButton.h"

class TSetAdrBOForm : public TForm {
  RK4T_CLASS(TSetAdrBOForm, TForm)
 public:
  explicit TSetAdrBOForm(TComponent* AOwner) : TForm(AOwner) {}
  ~TSetAdrBOForm() override;

  TLabel* Label1 = nullptr;
  TEdit* AdrBOText = nullptr;
  TAdvGlowButton* BtnOk = nullptr;
  TAdvGlowButton* BtnCancel = nullptr;
  RK4T_FIELD(Label1);
  RK4T_FIELD(AdrBOText);
  RK4T_FIELD(BtnOk);
  RK4T_FIELD(BtnCancel);

  void BtnOKClick(TObject* Sender);
  void BtnCancelClick(TObject* Sender);
  RK4T_HANDLER(BtnOKClick);
  RK4T_HANDLER(BtnCancelClick);

 protected:
  void DoCreate() override;
};

extern TSetAdrBOForm* SetAdrBOForm;

// The unit address typed into text when it is an integer 0..255; otherwise the warning above is
// shown (owner the main window, window the one asking) and -1 returned.
int CheckedUnitAddress(const AnsiString& Text, TWinControl* Window);

#include "windows/ChangeAdrBO.h"

#include "link/UnitLink.h"
#include "windows/AdrBO.h"

TChangeAdrBOForm* ChangeAdrBOForm = nullptr;

TChangeAdrBOForm::~TChangeAdrBOForm() {
  if (ChangeAdrBOForm == this) ChangeAdrBOForm = nullptr;
}

void TChangeAdrBOForm::btnWriteBOAdrClick(TObject*) {
  const int address = CheckedUnitAddress(txtNewAdr->Text(), this);
  if (address < 0) return;
  UnitLink->SendRequest(CMD82ChangeAdrBO, {static_cast<Byte>(address)});
  Close();
}

void TChangeAdrBOForm::btnCancelClick(TObject*) { Close(); }

RK4T_PUBLISHED(TChangeAdrBOForm)

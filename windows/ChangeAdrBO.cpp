/*
 * Sends the unit a request to take a new address and remembers that address until the answer comes
 * or is given up. ChangeAnswered or AnswerLost then clears it.
 */
#include "windows/ChangeAdrBO.h"

#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/AdrBO.h"

TChangeAdrBOForm* ChangeAdrBOForm = nullptr;

TChangeAdrBOForm::~TChangeAdrBOForm() {
  if (ChangeAdrBOForm == this) ChangeAdrBOForm = nullptr;
}

void TChangeAdrBOForm::btnWriteBOAdrClick(TObject*) {
  const int address = CheckedUnitAddress(txtNewAdr->Text(), this);
  if (address < 0) return;
  UnitLink->SendRequest(CMD82ChangeAdrBO, {static_cast<Byte>(address)});
  // Set after the send, so a request stopped by an exception leaves nothing pending.
  FPendingAddress = address;
  Close();
}

AnsiString TChangeAdrBOForm::AnswerLost() {
  if (!FPendingAddress) return {};
  const AnsiString address = IntToStr(*FPendingAddress);
  // Cleared here so that one lost answer is reported once.
  FPendingAddress.reset();
  return "Смена адреса БО на "_a + address + " не подтверждена.\nБО может отвечать как по прежнему адресу, так и по адресу "_a +
         address + ".";
}

void TChangeAdrBOForm::btnCancelClick(TObject*) { Close(); }

RK4T_PUBLISHED(TChangeAdrBOForm)

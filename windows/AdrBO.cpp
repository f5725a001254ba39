/*
 * Lets the user change the unit address held in status panel 4. DoCreate fills the edit from the
 * panel, and BtnOKClick writes an accepted number back to the panel and to the settings. The range
 * check is a free function because the address change window uses it too.
 */
#include "windows/AdrBO.h"

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/Settings.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstWindows.h"

TSetAdrBOForm* SetAdrBOForm = nullptr;

TSetAdrBOForm::~TSetAdrBOForm() {
  if (SetAdrBOForm == this) SetAdrBOForm = nullptr;
}

void TSetAdrBOForm::DoCreate() {
  if (UnitLink) AdrBOText->SetText(UnitLink->PanelText(4));
  TForm::DoCreate();
}

int CheckedUnitAddress(const AnsiString& Text, TWinControl* Window) {
  const std::optional<Int64> value = ParseInteger(Text);
  // Zero is a valid address, so refusal is reported as -1 and callers test for a negative result.
  if (value && *value >= 0 && *value <= 255) return static_cast<int>(*value);
  TellConst(Window, "Адрес БО должен быть целым числом от 0 до 255"_a, MsgKindWarning);
  return -1;
}

void TSetAdrBOForm::BtnOKClick(TObject*) {
  const int address = CheckedUnitAddress(AdrBOText->Text(), this);
  if (address < 0) return;
  // Stored as a plain decimal number, however it was typed.
  const AnsiString text = IntToStr(address);
  AdrBOText->SetText(text);
  UnitLink->SetPanelText(4, text);
  WriteSetting("AdrBO", text);
  Close();
}

void TSetAdrBOForm::BtnCancelClick(TObject*) { Close(); }

RK4T_PUBLISHED(TSetAdrBOForm)

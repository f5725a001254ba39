#include "windows/COMMPortSet.h"

#include "link/MessageForm.h"
#include "link/Settings.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/serial/SerialPort.h"

TCOMMPortForm* COMMPortForm = nullptr;

TCOMMPortForm::~TCOMMPortForm() {
  if (COMMPortForm == this) COMMPortForm = nullptr;
}

std::vector<AnsiString> TCOMMPortForm::PortChoices() {
  std::vector<AnsiString> ports;
  for (int i = 1; i <= 15; ++i) ports.push_back("COM" + IntToStr(i));
  // The ttyS devices are the COM names already.
  for (const AnsiString& device : EnumerateSerialPorts())
    if (device.rfind("/dev/ttyS", 0) != 0) ports.push_back(device);
  return ports;
}

void TCOMMPortForm::FormShow(TObject*) {
  TStrings* items = COMMText->Items();
  items->BeginUpdate();
  items->Clear();
  for (const AnsiString& port : PortChoices()) items->Add(port);
  items->EndUpdate();
  COMMText->SetText(ReadSetting("CurrCOMM"));
  txtWaitAnsewer->SetText(ReadSetting("WaitAnsewer"));
  TimeOutMesData->SetText(ReadSetting("MainTableClearTimeOut"));
}

namespace {

// Why a typed port name is no name, or empty: a piece of a letter the code page lacks, left by an
// edit of another version (a letter is held as 0x98 and its UTF-8 bytes, see CodePage.h).
AnsiString PortNameDamage(const AnsiString& Name) {
  int letter = 1;
  for (std::size_t i = 0; i < Name.size(); i += CharSizeAt(Name, i), ++letter)
    if (Name[i] == '\x98' && HeldCharSize(Name, i) == 0)
      return "Имя порта содержит обрывок символа (байт 0x98 в позиции "_a + IntToStr(letter) +
             "). Исправьте имя или выберите порт из списка."_a;
  return {};
}

}  // namespace

void TCOMMPortForm::BtnOkClick(TObject*) {
  // The name and both time-outs are checked before anything is applied, so a bad one leaves
  // everything as it was.
  if (const AnsiString damage = PortNameDamage(COMMText->Text()); !damage.empty()) {
    ShowMessageDialogFor(MessagesForm, damage, "Сообщение системы"_a, MsgKindWarning, MessageOwner(), this);
    COMMText->SetFocus();
    return;
  }
  struct TField {
    TEdit* edit;
    const TTimeoutSetting& setting;
    const char* warning;
  };
  const TField fields[] = {
      {TimeOutMesData, kNoDataTimeoutSetting,
       "Таймаут ожидания данных по каналам должен быть целым числом от 0 до 86400 сек (0 - без ограничения)"},
      {txtWaitAnsewer, kWaitAnsewerSetting, "Таймаут ожидания ответа на CMD должен быть целым числом от 1 до 86400 сек"},
  };
  int seconds[2] = {};
  for (int i = 0; i < 2; ++i) {
    const std::optional<int> value = ParseTimeout(fields[i].setting, fields[i].edit->Text());
    if (!value) {
      ShowMessageDialogFor(MessagesForm, Utf8ToAnsi(fields[i].warning), "Сообщение системы"_a, MsgKindWarning,
                           MessageOwner(), this);
      fields[i].edit->SetFocus();
      return;
    }
    seconds[i] = *value;
  }
  const bool ok = UnitLink->OpenCommPort(COMMText->Text());
  // The engineer's choice is kept even when the port is away now: the next start tries it.
  WriteSetting("CurrCOMM", COMMText->Text());
  UnitLink->SetReaderOn(ok);
  UnitLink->SetAssemblerOn(ok);
  UnitLink->SetAnswerTimeout(seconds[1]);
  WriteSetting(kWaitAnsewerSetting.Name, txtWaitAnsewer->Text());
  UnitLink->SetNoDataTimeout(seconds[0]);
  WriteSetting(kNoDataTimeoutSetting.Name, TimeOutMesData->Text());
  UnitLink->SetPanelText(0, AnsiString());
  Close();
}

void TCOMMPortForm::BtnCancelClick(TObject*) { Close(); }

RK4T_PUBLISHED(TCOMMPortForm)

// The response dispatcher: every complete frame is checked here and handled by its command code.
#include "console/MainDebugMega.h"

#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/AdrBO.h"
#include "windows/ChangeAdrBO.h"
#include "windows/ConstBO.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"
#include "windows/RelaySettings.h"
#include "windows/SetDateTime.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

// Runs for every good frame, before its answer is queued. Only addresses from 100 up are adopted,
// and only while the check box is on. The panel text set here is what UnitAddress reads, so later
// requests go to the adopted address.
void TMainForm::AdoptAddress(Byte Address) {
  if (!MMAutoDefineAdrBO->GetChecked() || Address <= 99) return;
  const AnsiString text = IntToStr(Address);
  // Spares a settings write on each frame from the same unit.
  if (PanelText(4) == text) return;
  SetPanelText(4, text);
  WriteSetting("AdrBO", text);
  if (SetAdrBOForm) SetAdrBOForm->AdrBOText->SetText(text);
}

// Tells every existing window that its answer will not come and gathers what they say. Each text
// gets a line break in front, so callers can append the result straight to their own message. An
// empty result means no window had anything to report, and the time-out handler uses that to hold
// back a repeated warning.
AnsiString TMainForm::EndTransfers() {
  AnsiString ended;
  const auto add = [&ended](const AnsiString& line) {
    if (!line.empty()) ended += "\n" + line;
  };
  if (TarTabForm) add(TarTabForm->AnswerLost());
  if (ConstBOForm) add(ConstBOForm->AnswerLost());
  if (RelaySettingsForm) add(RelaySettingsForm->AnswerLost());
  if (SensorConstForm) add(SensorConstForm->AnswerLost());
  if (SetDateTimeForm) add(SetDateTimeForm->AnswerLost());
  if (ChangeAdrBOForm) add(ChangeAdrBOForm->AnswerLost());
  if (Form2) add(Form2->AnswerLost());
  if (frmLogBO) add(frmLogBO->AnswerLost());
  if (frmConstMemoryDump) add(frmConstMemoryDump->AnswerLost());
  return ended;
}

// Works on the answer TakeAnswer has just put in place: address in byte 0, command code in byte 1,
// data from byte 2. AssembleFrames calls it one answer at a time, so while a handler waits in a
// dialog, later answers stay queued.
void TMainForm::DispatchResponse() {
  const Byte code = Answer[1];
  const Byte* data = Answer + 2;
  const int dataBytes = AnswerDataBytes();
  // A wrong length drops the answer before any handler reads its data.
  if (!AnswerLengthOk(code, data, dataBytes)) return;

  switch (code) {
    case CMD52GetMesChannel:
      HandleMeasurement();
      break;
    case CMD51StartStopMes:
    case CMD76ActiveRegOnOff:
      Report("Команда выполнена"_a, MsgKindInfo);
      break;
    case CMD53WriteConstChannel:
    case CMD54ReadConstChannel:
    case CMD55SignConstChannel:
    case CMD56WriteConstSens:
    case CMD57ReadConstSens:
    case CMD58SignConstSens:
      // With the window not created, the answer is dropped without a message; the other window
      // groups below do the same.
      if (SensorConstForm) SensorConstForm->HandleAnswer(code, data, dataBytes);
      break;
    case CMD59WriteTarTabBlock:
    case CMD60ReadTarTabBlock:
    case CMD61SignTarTab:
      if (TarTabForm) TarTabForm->HandleAnswer(code, data, dataBytes);
      break;
    case CMD62WriteTableConnection:
    case CMD63ReadTableConnection:
    case CMD64SignTableConnection:
    case CMD65WriteConstBO:
    case CMD66ReadConstBO:
    case CMD67SignConstBO:
      if (ConstBOForm) ConstBOForm->HandleAnswer(code, data, dataBytes);
      break;
    case CMD68WriteRelaySettings:
    case CMD69ReadRelaySettings:
    case CMD70SignRelaySettings:
      if (RelaySettingsForm) RelaySettingsForm->HandleAnswer(code, data, dataBytes);
      break;
    case CMD73GetArcState:
    case CMD74ReadArcBlock:
    case CMD75EraseArc:
      if (Form2) Form2->HandleAnswer(code, data, dataBytes);
      break;
    case CMD83GetLogState:
    case CMD84ReadLogBlock:
      if (frmLogBO) frmLogBO->HandleAnswer(code, data, dataBytes);
      break;
    case CMD86WriteMemoryDumpBlock:
    case CMD87ReadMemoryDumpBlock:
      if (frmConstMemoryDump) frmConstMemoryDump->HandleAnswer(code, data, dataBytes);
      break;
    case CMD77SetTimeBO:
      SetDateTimeForm->TimeSetAnswered();
      break;
    case CMD78GetTimeBO:
      SetDateTimeForm->ShowTimeBO(data);
      break;
    case CMD81GetBOInfo:
      // Takes the whole answer, address and code included, not just the data.
      Report(FormatUnitInfo(Answer), MsgKindInfo);
      break;
    case CMD82ChangeAdrBO:
      // The window hears of the change before the message is shown. The address reported is the
      // one the reply itself came with.
      if (ChangeAdrBOForm) ChangeAdrBOForm->ChangeAnswered();
      Report("Адрес БО изменен на "_a + IntToStr(Answer[0]), MsgKindInfo);
      break;
    default:
      break;
  }
}

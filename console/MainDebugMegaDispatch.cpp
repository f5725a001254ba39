// The response dispatcher: every complete frame is checked here and handled by its command code.
#include "console/MainDebugMega.h"

#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/AdrBO.h"
#include "windows/ConstBO.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"
#include "windows/RelaySettings.h"
#include "windows/SetDateTime.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

void TMainForm::AdoptAddress(Byte Address) {
  if (!MMAutoDefineAdrBO->GetChecked() || Address <= 99) return;
  const AnsiString text = IntToStr(Address);
  if (PanelText(4) == text) return;
  SetPanelText(4, text);
  WriteSetting("AdrBO", text);
  if (SetAdrBOForm) SetAdrBOForm->AdrBOText->SetText(text);
}

void TMainForm::EndTransfers() {
  if (SensorConstForm) SensorConstForm->AnswerTimedOut();
  if (TarTabForm) TarTabForm->AnswerTimedOut();
  if (ConstBOForm) ConstBOForm->AnswerTimedOut();
  if (RelaySettingsForm) RelaySettingsForm->AnswerTimedOut();
  if (Form2) Form2->AnswerTimedOut();
  if (frmLogBO) frmLogBO->AnswerTimedOut();
  if (frmConstMemoryDump) frmConstMemoryDump->AnswerTimedOut();
}

void TMainForm::DispatchResponse() {
  struct TFrameDone {
    TSerialLink* link;
    ~TFrameDone() { link->ResetFrame(); }
  } done{this};

  if (!CheckAndDecodeFrame()) {
    CRCFailedInicator->SetPosition(10);
    CRCFailedTimer->SetEnabled(true);
    return;
  }
  WaitAnsewerTimer->SetEnabled(false);
  AdoptAddress(DecodedFrame[0]);
  const Byte code = DecodedFrame[1];
  if (!AnswerLengthOk(code, DecodedFrame + 2, DataBytes())) return;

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
      if (SensorConstForm) SensorConstForm->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD59WriteTarTabBlock:
    case CMD60ReadTarTabBlock:
    case CMD61SignTarTab:
      if (TarTabForm) TarTabForm->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD62WriteTableConnection:
    case CMD63ReadTableConnection:
    case CMD64SignTableConnection:
    case CMD65WriteConstBO:
    case CMD66ReadConstBO:
    case CMD67SignConstBO:
      if (ConstBOForm) ConstBOForm->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD68WriteRelaySettings:
    case CMD69ReadRelaySettings:
    case CMD70SignRelaySettings:
      if (RelaySettingsForm) RelaySettingsForm->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD73GetArcState:
    case CMD74ReadArcBlock:
    case CMD75EraseArc:
      if (Form2) Form2->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD83GetLogState:
    case CMD84ReadLogBlock:
      if (frmLogBO) frmLogBO->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD86WriteMemoryDumpBlock:
    case CMD87ReadMemoryDumpBlock:
      if (frmConstMemoryDump) frmConstMemoryDump->HandleAnswer(code, DecodedFrame + 2, DataBytes());
      break;
    case CMD77SetTimeBO:
      SetDateTimeForm->TimeSetAnswered();
      break;
    case CMD78GetTimeBO:
      SetDateTimeForm->ShowTimeBO(DecodedFrame + 2);
      break;
    case CMD81GetBOInfo:
      Report(FormatUnitInfo(DecodedFrame), MsgKindInfo);
      break;
    case CMD82ChangeAdrBO:
      Report("Адрес БО изменен на "_a + IntToStr(DecodedFrame[0]), MsgKindInfo);
      break;
    default:
      break;
  }
}

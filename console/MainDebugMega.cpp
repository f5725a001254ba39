// The main window: construction from its form resource and the status bar's panels.
#include "console/MainDebugMega.h"

#include "console/MessageForm.h"
#include "console/Settings.h"
#include "platform/rtl/CodePage.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) {}

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::DoCreate() {
  LastFormWidth = Width();
  LastFormHeight = Height();
  ResetFrame();
  LineMonitorOn = 0;
  InitDisplays();
  for (int c = 0; c < 8; ++c) {
    LoadTodayArchive(c);
    ChannelDataPresent[c] = 0;
  }
  SetPanelText(4, ReadSetting("AdrBO"));
  SetNoDataTimeout(ReadTimeoutSetting(kNoDataTimeoutSetting));
  WaitAnsewerTimer->SetInterval(static_cast<Cardinal>(ReadTimeoutSetting(kWaitAnsewerSetting)) * 1000u);
  // The reader and the assembler tick only while they have work: a silent line costs nothing.
  RSTimer->SetReadyCheck([this] { return PortHasInput(); });
  GetRSListTimer->SetReadyCheck([this] { return !RxFifo.Empty(); });
  TForm::DoCreate();
}

AnsiString TMainForm::PanelText(int Index) const { return StatusBar1->Panels()->GetItem(Index)->Text(); }

void TMainForm::SetPanelText(int Index, const AnsiString& Text) {
  StatusBar1->Panels()->GetItem(Index)->SetText(Text);
}

void TMainForm::Report(const AnsiString& Text, int Kind) {
  ShowMessageDialog(MessagesForm, Text, "Сообщение системы"_a, Kind, this);
}

RK4T_PUBLISHED(TMainForm)

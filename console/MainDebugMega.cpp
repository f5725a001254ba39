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
  // The whole port name shows as the hint over the port panel only.
  StatusBar1->SetShowHint(true);
  StatusBar1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) { StatusBarMouseMove(Sender, Shift, X, Y); };
  SetNoDataTimeout(ReadTimeoutSetting(kNoDataTimeoutSetting));
  // Every channel starts silent: its timer waits for its first answer, and the first sweep (running
  // from the form) marks the rows.
  for (int c = 0; c < 8; ++c) NoDataTimer(c)->SetEnabled(false);
  WaitAnsewerTimer->SetInterval(static_cast<Cardinal>(ReadTimeoutSetting(kWaitAnsewerSetting)) * 1000u);
  // The reader and the assembler tick only while they have work: a silent line costs nothing.
  RSTimer->SetReadyCheck([this] { return PortHasInput(); });
  GetRSListTimer->SetReadyCheck([this] { return !RxFifo.Empty(); });
  TForm::DoCreate();
}

AnsiString TMainForm::PanelText(int Index) const { return StatusBar1->Panels()->GetItem(Index)->Text(); }

namespace {
constexpr std::size_t kPanelChars = 200;
}  // namespace

void TMainForm::SetPanelText(int Index, const AnsiString& Text) {
  // A panel is one line no wider than the screen: a longer text (a hostile setting) is cut before
  // anything measures it.
  StatusBar1->Panels()->GetItem(Index)->SetText(VisibleText(Text, kPanelChars, 1));
}

void TMainForm::ShowPortName(const AnsiString& Name) {
  const bool none = Name.empty() || Name == kNoPort;
  SetPanelText(2, none ? AnsiString(kNoPort) : PortPanelName(Name));
  FPortHint = none ? AnsiString() : Name;
}

void TMainForm::StatusBarMouseMove(TObject*, TShiftState, int X, int) {
  StatusBar1->SetHint(StatusBar1->GetPanel(X) == 2 ? FPortHint : AnsiString());
}

void TMainForm::Report(const AnsiString& Text, int Kind) {
  ShowMessageDialog(MessagesForm, Text, "Сообщение системы"_a, Kind, this);
}

RK4T_PUBLISHED(TMainForm)

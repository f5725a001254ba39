// The main window: construction from its form resource and the status bar's panels.
#include "console/MainDebugMega.h"

#include <utility>

#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "widgets/drawing/TextUtils.h"  // VisibleText

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(TComponent* AOwner) : TForm(AOwner) { UnitLink = this; }

TMainForm::~TMainForm() {
  if (MainForm == this) MainForm = nullptr;
  if (UnitLink == this) UnitLink = nullptr;
  if (FWarningTimer) SettingsNotSavedHook = nullptr;
}

void TMainForm::DoCreate() {
  // A settings file that cannot be written, or a service file read at start that cannot be taken,
  // is told once the window is up; the constructor's own writes may be the first to fail.
  FWarningTimer = new TTimer(this);
  FWarningTimer->SetEnabled(false);
  FWarningTimer->SetInterval(10);
  FWarningTimer->OnTimer = [this](TObject* Sender) { WarningTimerTimer(Sender); };
  SettingsNotSavedHook = [this] { FWarningTimer->SetEnabled(true); };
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
  // An answer left waiting (a handler raised) is taken at the next tick, bytes coming or not.
  GetRSListTimer->SetReadyCheck([this] { return !RxFifo.Empty() || (AnswerWaiting() && !FDispatching); });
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
  // The pointer may rest over the panel as the port opens or goes.
  POINT cursor;
  GetCursorPos(&cursor);
  UpdatePortHint(StatusBar1->ScreenToClient(TPoint(cursor.x, cursor.y)));
}

void TMainForm::StatusBarMouseMove(TObject*, TShiftState, int X, int Y) { UpdatePortHint(TPoint(X, Y)); }

void TMainForm::UpdatePortHint(TPoint Pointer) {
  const bool over = StatusBar1->Showing() && StatusBar1->GetClientRect().Contains(Pointer) &&
                    StatusBar1->GetPanel(Pointer.x) == 2;
  const AnsiString hint = over ? FPortHint : AnsiString();
  if (hint == StatusBar1->GetHint()) return;
  StatusBar1->SetHint(hint);
  // The application took the bar's hint as it was when the pointer came: it looks again.
  if (Application) Application->CancelHint();
}

void TMainForm::WarningTimerTimer(TObject*) {
  FWarningTimer->SetEnabled(false);
  for (const AnsiString& text : {TakeSettingsWarning(), std::exchange(StartupFilesWarning, AnsiString())})
    if (!text.empty()) Report(text, MsgKindWarning);
}

void TMainForm::Report(const AnsiString& Text, int Kind) {
  ShowMessageDialog(MessagesForm, Text, "Сообщение системы"_a, Kind, this);
}

RK4T_PUBLISHED(TMainForm)

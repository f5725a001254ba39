// The console's own polling of the channels and the no-data supervision of the accounting table.
#include "console/MainDebugMega.h"

#include "console/MeasurementRecord.h"
#include "link/NumberText.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/SensorConstCache.h"

TTimer* TMainForm::NoDataTimer(int Channel) const {
  TTimer* const timers[kChannelCount] = {NoDataChannel1Timer, NoDataChannel2Timer, NoDataChannel3Timer,
                                         NoDataChannel4Timer, NoDataChannel5Timer, NoDataChannel6Timer,
                                         NoDataChannel7Timer, NoDataChannel8Timer};
  return timers[Channel];
}

void TMainForm::QerryTimerTimer(TObject*) {
  if (SensorConstCache.PollEntry(PollIndex) == 0) {
    PollIndex = 0;
    if (SensorConstCache.PollEntry(0) == 0) return;
  }
  // Without a unit address a request may go to, the tick is skipped quietly instead of raising
  // every 4.5 s.
  const std::optional<Int64> address = ParseInteger(PanelText(4));
  if (!address || *address < 0 || *address > 255) return;
  SendRequest(CMD52GetMesChannel, {static_cast<Byte>(SensorConstCache.PollEntry(PollIndex) & 0xFF)});
  PollIndex = (PollIndex + 1) % kPollTableEntries;
}

void TMainForm::MMBOActiveClick(TObject*) {
  if (MMBOActive->GetChecked()) return;
  MMBOActive->SetChecked(true);
  MMQerryReg->SetChecked(false);
  QerryTimer->SetEnabled(false);
}

void TMainForm::MMQerryRegClick(TObject*) {
  if (MMQerryReg->GetChecked()) return;
  MMBOActive->SetChecked(false);
  MMQerryReg->SetChecked(true);
  QerryTimer->SetEnabled(true);
}

bool TMainForm::SetNoDataTimeout(int Seconds) {
  if (!ParseTimeout(kNoDataTimeoutSetting, IntToStr(Seconds))) return false;
  // A timer given its own interval again keeps running undisturbed.
  for (int c = 0; c < kChannelCount; ++c) NoDataTimer(c)->SetInterval(static_cast<Cardinal>(Seconds) * 1000u);
  WriteSetting(kNoDataTimeoutSetting.Name, IntToStr(Seconds));
  return true;
}

void TMainForm::ChannelFellSilent(int Channel) {
  ChannelDataPresent[Channel] = 0;
  // Nothing more to time until the channel's next answer restarts it; the sweep marks its row
  // (switching on a running sweep keeps its pace).
  NoDataTimer(Channel)->SetEnabled(false);
  MainTableClearTimer->SetEnabled(true);
}

void TMainForm::NoDataChannel1TimerTimer(TObject*) { ChannelFellSilent(0); }
void TMainForm::NoDataChannel2TimerTimer(TObject*) { ChannelFellSilent(1); }
void TMainForm::NoDataChannel3TimerTimer(TObject*) { ChannelFellSilent(2); }
void TMainForm::NoDataChannel4TimerTimer(TObject*) { ChannelFellSilent(3); }
void TMainForm::NoDataChannel5TimerTimer(TObject*) { ChannelFellSilent(4); }
void TMainForm::NoDataChannel6TimerTimer(TObject*) { ChannelFellSilent(5); }
void TMainForm::NoDataChannel7TimerTimer(TObject*) { ChannelFellSilent(6); }
void TMainForm::NoDataChannel8TimerTimer(TObject*) { ChannelFellSilent(7); }

void TMainForm::MainTableClearTimerTimer(TObject*) {
  const int cols = SmallTableInfo->GetColCountEx();
  const auto put = [this](int col, int row, const AnsiString& text) {
    // The same text again would repaint the cell for nothing.
    if (SmallTableInfo->GetCellEx(col, row) != text) SmallTableInfo->SetCellEx(col, row, text);
  };
  for (int c = 0; c < kChannelCount; ++c) {
    if (ChannelDataPresent[c] != 0) continue;
    // Only the texts go: the flag picture and the alarm cell's colour stay.
    for (int col = 0; col < cols - 1; ++col) put(col, c + 1, AnsiString());
    put(cols - 1, c + 1, "не подключен"_a);
  }
  // Every silent row is marked; only a channel falling silent gives the sweep work again (rows are
  // written otherwise only by answers, which mark their channel present).
  MainTableClearTimer->SetEnabled(false);
}

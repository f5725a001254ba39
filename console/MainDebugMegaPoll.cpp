// The console's own polling of the channels and the no-data supervision of the accounting table.
#include "console/MainDebugMega.h"

#include "console/NumberText.h"
#include "console/MeasurementRecord.h"
#include "console/Settings.h"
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
  // Without a unit address the tick is skipped quietly instead of raising every 4.5 s.
  if (!ParseInteger(PanelText(4))) return;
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

void TMainForm::NoDataChannel1TimerTimer(TObject*) { ChannelDataPresent[0] = 0; }
void TMainForm::NoDataChannel2TimerTimer(TObject*) { ChannelDataPresent[1] = 0; }
void TMainForm::NoDataChannel3TimerTimer(TObject*) { ChannelDataPresent[2] = 0; }
void TMainForm::NoDataChannel4TimerTimer(TObject*) { ChannelDataPresent[3] = 0; }
void TMainForm::NoDataChannel5TimerTimer(TObject*) { ChannelDataPresent[4] = 0; }
void TMainForm::NoDataChannel6TimerTimer(TObject*) { ChannelDataPresent[5] = 0; }
void TMainForm::NoDataChannel7TimerTimer(TObject*) { ChannelDataPresent[6] = 0; }
void TMainForm::NoDataChannel8TimerTimer(TObject*) { ChannelDataPresent[7] = 0; }

void TMainForm::MainTableClearTimerTimer(TObject*) {
  const int cols = SmallTableInfo->GetColCountEx();
  for (int c = 0; c < kChannelCount; ++c) {
    if (ChannelDataPresent[c] != 0) continue;
    // Only the texts go: the flag picture and the alarm cell's colour stay.
    for (int col = 0; col < cols; ++col) SmallTableInfo->SetCellEx(col, c + 1, AnsiString());
    SmallTableInfo->SetCellEx(cols - 1, c + 1, "не подключен"_a);
  }
}

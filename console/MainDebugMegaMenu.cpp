// Start-up timers and the main menu's own commands.
#include "console/MainDebugMega.h"

#include "link/MessageForm.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "windows/AdrBO.h"
#include "windows/COMMPortSet.h"
#include "windows/ChangeAdrBO.h"
#include "windows/ConstBO.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"
#include "windows/RSMonitor.h"
#include "windows/RelaySettings.h"
#include "windows/SetDateTime.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

// Runs once, at start. A stored port is opened straight away, and without one the user is asked to
// choose.
void TMainForm::CheckRSConnectOnStartProgTimer(TObject*) {
  // Switched off first: the question below keeps handling messages while it waits, so a timer
  // still running could fire again and ask a second time.
  CheckRSConnectOnStartProg->SetEnabled(false);
  const AnsiString name = ReadPortSetting();
  if (name != kNoPort) {
    // The result of opening the port decides both timers: if OpenCommPort returns false, neither
    // runs.
    RSTimer->SetEnabled(OpenCommPort(name));
    GetRSListTimer->SetEnabled(RSTimer->GetEnabled());
    return;
  }
  const int answer = ShowMessageDialog(MessagesForm, "СОМ порт не выбран. Выбрать?"_a, "Диалог системы"_a,
                                       MsgKindQuestion, this);
  // Any answer but Yes lands in the else branch, including the No given for the user when the
  // application terminates with the question open. The name is still kNoPort there.
  if (answer == MsgResultYes) COMMPortForm->Show();
  else ShowPortName(name);
}

// One shot: a timer left running would maximize the window again after the user had resized it.
void TMainForm::RestoreTimerTimer(TObject*) {
  RestoreTimer->SetEnabled(false);
  SetWindowState(wsMaximized);
}

void TMainForm::MMSysClick(TObject*) { MMSys->SetChecked(!MMSys->GetChecked()); }

void TMainForm::MMAutoDefineAdrBOClick(TObject*) { MMAutoDefineAdrBO->SetChecked(!MMAutoDefineAdrBO->GetChecked()); }

void TMainForm::MMExitClick(TObject*) { Close(); }

void TMainForm::MMRSMonitorClick(TObject*) { DataRSForm->Show(); }
void TMainForm::MMTerminalClick(TObject*) { COMMPortForm->Show(); }
void TMainForm::MMAdrBOClick(TObject*) { SetAdrBOForm->Show(); }
void TMainForm::MMChangeAdrBOClick(TObject*) { ChangeAdrBOForm->Show(); }

void TMainForm::MMConnstBOClick(TObject*) {
  // The window opens only if the load returned true; nothing is reported from here otherwise.
  if (ConstBOForm->LoadConstBOForm()) ConstBOForm->Show();
}

void TMainForm::MMRelaySettingsClick(TObject*) {
  TRelaySettingsForm* form = RelaySettingsForm;
  TAdvStringGrid* grid = form->RelaySettingsGrid;
  // Shown before the load, so that the caption and the hourglass tell the user what the wait is
  // for.
  form->Show();
  form->SetCaption("Настройка РЕЛЕ загрузка данных..."_a);
  form->SetCursor(crHourGlass);
  grid->SetCursorEx(crHourGlass);
  // Cells cannot be edited until the load has returned true; the last line of this method gives
  // editing back.
  grid->SetOptions(grid->Options() - TGridOptions{goEditing});
  form->SetFocus();
  if (!form->LoadRelaySettings()) {
    form->Close();
    return;
  }
  form->SetCaption("Настройка РЕЛЕ"_a);
  grid->SetCursorEx(crDefault);
  form->SetCursor(crDefault);
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
}

void TMainForm::MMTarTabClick(TObject*) {
  // Every table is offered in turn; the window opens whatever the loads said.
  for (int n = 1; n <= kTarTables; ++n) TarTabForm->LoadTarTable(n);
  TarTabForm->Show();
}

void TMainForm::MMConstSensClick(TObject*) {
  // Unlike MMConnstBOClick, a refused load is told to the user here.
  if (SensorConstForm->LoadSensorConstForm()) SensorConstForm->Show();
  else Report("Ошибка. Работа с константами невозможна"_a, MsgKindWarning);
}

// The resource keeps these entries disabled; the windows stand ready behind them.
void TMainForm::MMArchiveClick(TObject*) { Form2->Show(); }
void TMainForm::N3Click(TObject*) { frmLogBO->Show(); }
void TMainForm::N6Click(TObject*) { frmConstMemoryDump->Show(); }

void TMainForm::MMDateTimeClick(TObject*) {
  // Set on every opening, so the choice left from the last time does not carry over.
  SetDateTimeForm->CheckTimeBO->SetChecked(true);
  SetDateTimeForm->Show();
}

void TMainForm::mmCMD50GetStatusBOClick(TObject*) { SendRequest(CMD50GetStatusBO); }
// Start and stop are one command told apart by its single data byte: 0xFF starts, 0x00 stops. The
// CMD76 pair below works the same way.
void TMainForm::MMStartMesClick(TObject*) { SendRequest(CMD51StartStopMes, {0xFF}); }
void TMainForm::MMStopMesClick(TObject*) { SendRequest(CMD51StartStopMes, {0x00}); }
void TMainForm::MMActiveRegOnClick(TObject*) { SendRequest(CMD76ActiveRegOnOff, {0xFF}); }
void TMainForm::MMActiveRegOffClick(TObject*) { SendRequest(CMD76ActiveRegOnOff, {0x00}); }
void TMainForm::MMBOInfoClick(TObject*) { SendRequest(CMD81GetBOInfo); }
void TMainForm::N721Click(TObject*) { SendRequest(CMD72ResetController); }
void TMainForm::MMInitATM168Click(TObject*) { SendRequest(CMD60InitATM168); }
void TMainForm::MMLoader168Click(TObject*) { SendRequest(CMD61Loader168); }
void TMainForm::MMUARTOFF168Click(TObject*) { SendRequest(CMD62UARTOFF168); }

/*
 * Creates the console's fifteen forms in a fixed order and frees the same fifteen in nearly the
 * reverse order. Both functions work on global form pointers, so a form added to one needs its
 * line in the other.
 */
#include "console/ConsoleForms.h"

#include "console/MainDebugMega.h"
#include "link/MessageForm.h"
#include "platform/forms/Application.h"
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
#include "windows/SetRegimeBO.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

void CreateConsoleForms() {
  Application->CreateForm(MainForm);
  Application->CreateForm(SetAdrBOForm);
  Application->CreateForm(ChangeAdrBOForm);
  Application->CreateForm(COMMPortForm);
  Application->CreateForm(MessagesForm);
  Application->CreateForm(RelaySettingsForm);
  Application->CreateForm(DataRSForm);
  Application->CreateForm(SetDateTimeForm);
  Application->CreateForm(FormSetRegimeBO);
  Application->CreateForm(TarTabForm);
  Application->CreateForm(ConstBOForm);
  Application->CreateForm(Form2);
  Application->CreateForm(frmLogBO);
  Application->CreateForm(SensorConstForm);
  Application->CreateForm(frmConstMemoryDump);
}

// A form pointer that is already null is harmless here, since deleting null does nothing.
void FreeConsoleForms() {
  // Each destructor clears its global pointer.
  delete SensorConstForm;
  // This form was created after SensorConstForm yet goes after it; from here on the order is the
  // exact reverse of creation.
  delete frmConstMemoryDump;
  delete frmLogBO;
  delete Form2;
  delete ConstBOForm;
  delete TarTabForm;
  delete FormSetRegimeBO;
  delete SetDateTimeForm;
  delete DataRSForm;
  delete RelaySettingsForm;
  delete MessagesForm;
  delete COMMPortForm;
  delete ChangeAdrBOForm;
  delete SetAdrBOForm;
  // Created first and deleted last, so the main form still exists while the destructors of the
  // others run.
  delete MainForm;
}

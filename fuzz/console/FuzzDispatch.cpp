// Arbitrary bytes from the line through the main window's byte queue, frame assembler and
// dispatcher (measurements into the live tables included), its dialogs answered at once. Whatever arrives, every byte is taken, the frame state
// ends idle, the unit address stays empty or one adopted from above 99, and the line monitor's
// address and code edits hold decimal bytes or nothing. The archive, event log and image windows
// each have a transfer running, so their answers drive them: the tables grow by whole records of at
// most one block per frame and the image is never written past its end. The constants windows
// keep their grids' shapes and show only what their fields hold; the sensor constants window has
// both reads in flight from sheet 3 while sheet 6 is shown, and only sheet 3 is ever filled; a
// calibration table read is in flight, and its grid gets the table whole or not at all.
// Input: the first byte sets the size of the pieces the line brings between two passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/MainDebugMega.h"
#include "fuzz/console/FuzzConsole.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstBO.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"
#include "windows/RSMonitor.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void StartConsole() {
  StartFuzzConsole("rk4t-fuzz-dispatch");  // the archive files of the measurements go there
  MainForm->LineMonitorOn = 1;  // the line monitor shows every frame too
  MainForm->SetAssemblerOn(true);  // as an opened port leaves it; no window may leave it off
  for (int i = 0; i < kPollTableEntries; ++i) SensorConstCache.SetInt(kPollTableFirstCell + i, i + 1);
}

constexpr int kReadSheet = 2, kShownSheet = 5;

// Both reads of the sensor constants window sent from one sheet, another one shown.
void StartSensorReads() {
  MainForm->SetPanelText(4, "100");
  SensorConstForm->PageControlSens->SetActivePageIndex(kReadSheet);
  SensorConstForm->BtnReadConstChannel1->Click();
  SensorConstForm->ReadConstSens1Btn->Click();
  SensorConstForm->PageControlSens->SetActivePageIndex(kShownSheet);
}

// Every cell of column Col in rows First..Last empty or a decimal integer within Min..Max.
bool IntegersWithin(TStringGrid* Grid, int Col, int First, int Last, Int64 Min, Int64 Max) {
  for (int row = First; row <= Last; ++row) {
    const AnsiString text = Grid->Cells(Col, row);
    Int64 value = 0;
    if (!text.empty() && !(TryStrToInt64(text, value) && value >= Min && value <= Max)) return false;
  }
  return true;
}

bool NumbersOrEmpty(TStringGrid* Grid) {
  for (int row = 0; row < Grid->RowCount(); ++row) {
    const AnsiString text = Grid->Cells(1, row);
    Extended value = 0;
    if (!text.empty() && !TryStrToFloat(text, value)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (StartConsole(), true);
  (void)ready;
  if (size == 0) return 0;
  MainForm->RxFifo.Clear();
  MainForm->ClearAnswers();
  MainForm->ResetFrame();
  MainForm->SetPanelText(4, "");
  DataRSForm->ClearButtonClick(nullptr);
  // The detailed tables keep every measurement of a run: start each input with the title row only.
  for (int c = 0; c < 8; ++c) {
    MainForm->ChannelGrid(c)->SetFixedRowsEx(0);
    MainForm->ChannelGrid(c)->SetRowCountEx(1);
  }
  // Transfers under way; their follow-up requests go nowhere, as no port is open.
  Form2->ARC_DATA->SetRowCountEx(kArcBlankRows);
  Form2->ReadCursor.Start(0x1000);
  frmLogBO->Memo1->Lines()->Clear();
  frmLogBO->ReadCursor.Start(0x0800);
  frmConstMemoryDump->Memo1->Lines()->Clear();
  frmConstMemoryDump->DumpOffset = 0;
  frmConstMemoryDump->Sequence = size % 2 ? TfrmConstMemoryDump::sqReading : TfrmConstMemoryDump::sqWriting;
  StartSensorReads();
  // A calibration table read in flight: its points reach the grid whole or not at all.
  TAdvStringGrid* table = TarTabForm->TableGrid(1);
  for (int row = 1; row <= kTarTabPoints; ++row)
    for (int col = 1; col <= 2; ++col) table->SetCells(col, row, "7");
  TarTabForm->TarTabPageControl->SetActivePageIndex(0);
  TarTabForm->ReadTblFromBOClick(nullptr);
  MainForm->SetPanelText(4, "");
  const std::size_t piece = 1 + data[0] % 64;
  for (std::size_t i = 1; i < size; i += piece) {
    const std::size_t n = i + piece <= size ? piece : size - i;
    MainForm->RxFifo.Push(data + i, n);
    // A zero byte ends a pass; the next pass goes on with the rest.
    for (std::size_t pass = 0; !MainForm->RxFifo.Empty() || MainForm->AnswerWaiting(); ++pass) {
      Check(pass <= 2 * n);
      try {
        MainForm->AssembleFrames();
      } catch (const Exception&) {
        // A follow-up request without a unit address raises the conversion error, which the
        // application's loop would show; the pass ends there as it would in the program.
      }
    }
    Check(MainForm->GetRSListTimer->GetEnabled());
    Check(MainForm->RxFrameComplete == 0);
    Check(MainForm->RxCount <= kMaxFrameChars);
    // Every answer checked was handled: none is left waiting behind a pass.
    Check(!MainForm->AnswerWaiting());
  }
  // The live tables keep their shape; a detailed table grows by at most a row per frame.
  Check(MainForm->SmallTableInfo->GetRowCountEx() == 9 && MainForm->SystemSvodGrid->GetRowCountEx() == 9);
  for (int c = 0; c < 8; ++c) Check(MainForm->ChannelGrid(c)->GetRowCountEx() <= 1 + static_cast<int>(size / 9));
  const int frames = static_cast<int>(size / 9);
  Check(Form2->ARC_DATA->GetRowCountEx() <= kArcBlankRows + 8 * frames);
  Check(frmLogBO->Memo1->Lines()->Count() <= 8 * frames);
  Check(frmConstMemoryDump->DumpOffset % kDumpBlockSize == 0 && frmConstMemoryDump->DumpOffset <= kDumpImageSize);
  Check(frmConstMemoryDump->Memo1->Lines()->Count() <= 8 * frames);
  // The constants windows: the grids keep their shapes and hold what their fields can.
  Check(ConstBOForm->TableConnection->GetRowCountEx() == 9 && ConstBOForm->TableConnection->GetColCountEx() == 3);
  Check(ConstBOForm->Const_BO->GetRowCountEx() == 10 && ConstBOForm->Const_BO->GetColCountEx() == 2);
  for (int col = 1; col <= 2; ++col) Check(IntegersWithin(ConstBOForm->TableConnection, col, 1, 8, 0, 255));
  Check(IntegersWithin(ConstBOForm->Const_BO, 1, 0, kConstBOScaledRow - 1, 0, 65535));
  Check(IntegersWithin(ConstBOForm->Const_BO, 1, kConstBOScaledRow + 1, kConstBORows - 1, 0, 65535));
  Check(NumbersOrEmpty(ConstBOForm->Const_BO));
  for (int i = 0; i < kConstSheets; ++i) {
    TAdvStringGrid* channel = SensorConstForm->ChannelGrid(i);
    TAdvStringGrid* sensor = SensorConstForm->SensorGrid(i);
    Check(channel->GetRowCountEx() == kChannelConstRows && sensor->GetRowCountEx() == kSensorConstRows);
    Check(IntegersWithin(channel, 1, 0, kChannelConstRows - 1, 0, 16777215) && NumbersOrEmpty(sensor));
    // Only the sheet the reads were sent from is ever filled.
    if (i != kReadSheet) Check(channel->Cells(1, 0).empty() && sensor->Cells(1, 0).empty());
  }
  // The table read: all its points or none of them (after "Нет" the missing file empties it).
  int unchanged = 0, empty = 0;
  for (int row = 1; row <= kTarTabPoints; ++row)
    for (int col = 1; col <= 2; ++col) {
      unchanged += table->Cells(col, row) == "7";
      empty += table->Cells(col, row).empty();
    }
  Check(unchanged == 2 * kTarTabPoints || empty == 2 * kTarTabPoints);
  const AnsiString address = MainForm->PanelText(4);
  Integer value = 0;
  Check(address.empty() || (TryStrToInt(address, value) && value > 99 && value <= 255));
  // The monitor shows an address and a code only as decimal bytes.
  for (const TEdit* edit : {DataRSForm->AdrBO, DataRSForm->MsgNum}) {
    const AnsiString shown = edit->Text();
    Check(shown.empty() || (TryStrToInt(shown, value) && value >= 0 && value <= 255));
  }
  return 0;
}

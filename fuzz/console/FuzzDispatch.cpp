// Arbitrary bytes from the line through the main window's byte queue, frame assembler and
// dispatcher (measurements into the live tables included), its dialogs answered at once. Whatever arrives, every byte is taken, the frame state
// ends idle, the unit address stays empty or one adopted from above 99, and the line monitor's
// address and code edits hold decimal bytes or nothing. The archive, event log and image windows
// each have a transfer running, so their answers drive them: the tables grow by whole records of at
// most one block per frame and the image is never written past its end.
// Input: the first byte sets the size of the pieces the line brings between two passes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/MainDebugMega.h"
#include "fuzz/console/FuzzConsole.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstMemoryDump.h"
#include "windows/GetArcData.h"
#include "windows/LogBO.h"
#include "windows/RSMonitor.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void StartConsole() {
  StartFuzzConsole("rk4t-fuzz-dispatch");  // the archive files of the measurements go there
  MainForm->LineMonitorOn = 1;  // the line monitor shows every frame too
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (StartConsole(), true);
  (void)ready;
  if (size == 0) return 0;
  MainForm->RxFifo.Clear();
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
  const std::size_t piece = 1 + data[0] % 64;
  for (std::size_t i = 1; i < size; i += piece) {
    const std::size_t n = i + piece <= size ? piece : size - i;
    MainForm->RxFifo.Push(data + i, n);
    // A zero byte ends a pass; the next pass goes on with the rest.
    for (std::size_t pass = 0; !MainForm->RxFifo.Empty(); ++pass) {
      Check(pass <= n);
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
  }
  // The live tables keep their shape; a detailed table grows by at most a row per frame.
  Check(MainForm->SmallTableInfo->GetRowCountEx() == 9 && MainForm->SystemSvodGrid->GetRowCountEx() == 9);
  for (int c = 0; c < 8; ++c) Check(MainForm->ChannelGrid(c)->GetRowCountEx() <= 1 + static_cast<int>(size / 9));
  const int frames = static_cast<int>(size / 9);
  Check(Form2->ARC_DATA->GetRowCountEx() <= kArcBlankRows + 8 * frames);
  Check(frmLogBO->Memo1->Lines()->Count() <= 8 * frames);
  Check(frmConstMemoryDump->DumpOffset % kDumpBlockSize == 0 && frmConstMemoryDump->DumpOffset <= kDumpImageSize);
  Check(frmConstMemoryDump->Memo1->Lines()->Count() <= 8 * frames);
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

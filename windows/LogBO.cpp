#include "windows/LogBO.h"

#include <utility>

#include "link/NumberText.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

TfrmLogBO* frmLogBO = nullptr;

namespace {

// Data bytes of answer 83; its wrapped flag sits at [4].
constexpr int kLogStateBytes = 5;
constexpr int kLogWrappedAt = 4;

AnsiString Word16(const Byte* p) { return IntToStr(p[0] << 8 | p[1]); }

}  // namespace

AnsiString LogRecordLine(const Byte* r) {
  AnsiString line = TwoDigits(r[0]) + "/" + TwoDigits(r[1]) + "/" + TwoDigits(r[2]) + "  " +
                    TwoDigits(r[3]) + ":" + TwoDigits(r[4]) + ":" + TwoDigits(r[5]);
  line += (r[6] & 0x80) != 0 ? "  Код ошибки: "_a : " Код события: "_a;
  line += IntToHex(r[6], 2);
  line += " B1:2 " + Word16(r + 7) + " B3:4 " + Word16(r + 9) + " B5:6 " + Word16(r + 11) + " B7:8 " + Word16(r + 13);
  line += " CRC " + IntToStr(r[15]);
  return line;
}

TfrmLogBO::~TfrmLogBO() {
  if (frmLogBO == this) frmLogBO = nullptr;
}

void TfrmLogBO::btnCMD83Click(TObject*) { UnitLink->SendRequest(CMD83GetLogState); }

void TfrmLogBO::btnCMD84Click(TObject*) { RequestLogRange(ReadCursor.Start(MemoryState.WritePointer)); }

void TfrmLogBO::btnCMD85Click(TObject*) { UnitLink->SendRequest(CMD85ClearLog); }

void TfrmLogBO::Button1Click(TObject*) { Memo1->Lines()->Clear(); }

void TfrmLogBO::RequestLogRange(const TBlockRange& Range) { SendBlockRequest(CMD84ReadLogBlock, Range); }

AnsiString TfrmLogBO::AnswerLost() {
  if (!std::exchange(ReadCursor.Running, false)) return {};
  return "Чтение журнала событий БО прервано. Принято записей: "_a + IntToStr(ReadCursor.Records) + ".";
}

void TfrmLogBO::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  switch (Code) {
    case CMD83GetLogState:
      if (DataBytes < kLogStateBytes) return;
      MemoryState = TUnitMemoryState::From(Data, kLogWrappedAt);
      ShowMemoryPie(Series1, MemoryState);
      break;
    case CMD84ReadLogBlock: {
      if (!ReadCursor.Running || DataBytes > kUnitBlockBytes) return;
      const int records = WholeRecords(DataBytes);
      for (int k = 0; k < records; ++k) Memo1->Lines()->Add(LogRecordLine(Data + k * kUnitRecordSize));
      ReadCursor.Records += records;
      if (const auto next = ReadCursor.Step()) RequestLogRange(*next);
      break;
    }
    default:
      break;
  }
}

RK4T_PUBLISHED(TfrmLogBO)

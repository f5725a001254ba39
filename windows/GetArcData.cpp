/*
 * Shows how full the unit's archive memory is and reads its records into a grid, one block per
 * answer. The state answer supplies the write pointer that bounds a read; the cursor then turns
 * each block answer into the next request until that bound is reached. The read is driven wholly
 * by answers, so a lost one has to be reported through AnswerLost to end it.
 */
#include "windows/GetArcData.h"

#include <algorithm>
#include <utility>

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/Protocol.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "windows/ConstWindows.h"

TForm2* Form2 = nullptr;

namespace {

constexpr TColor kFreeColor = TColor(0x8000);
constexpr TColor kUsedColor = TColor(0xFF);
// Data bytes of answer 73; its wrapped flag sits at [8].
constexpr int kArcStateBytes = 9;
constexpr int kArcWrappedAt = 8;

Word BigEndian16(const Byte* p) { return static_cast<Word>(p[0] << 8 | p[1]); }

}  // namespace

TUnitMemoryState TUnitMemoryState::From(const Byte* Data, int WrappedAt) {
  TUnitMemoryState s;
  s.Capacity = BigEndian16(Data);
  s.WritePointer = BigEndian16(Data + 2);
  s.Wrapped = Data[WrappedAt];
  return s;
}

Integer TUnitMemoryState::FreeBytes() const {
  if (Wrapped != 0) return 0;
  return std::max<Integer>(0, Capacity - WritePointer);
}

// A wrapped memory counts as full less one record: a capacity of 4096 gives 4080, whatever the
// write pointer.
Integer TUnitMemoryState::UsedBytes() const {
  if (Wrapped != 0) return std::max<Integer>(0, Capacity - kUnitRecordSize);
  return std::max<Integer>(0, WritePointer);
}

// Start does not check for an empty range: with EndAt 0 it asks for (0, 0), and the first answer
// ends the read.
TBlockRange TBlockReadCursor::Start(Integer EndAt) {
  Offset = 0;
  Records = 0;
  End = static_cast<LongWord>(EndAt);
  Running = true;
  return {0, static_cast<Word>(EndAt)};
}

// With End 300 the requests after the first are (128, 256) and (256, 300); the next step reaches
// 384 and stops. The end test must come before the subtraction, which is unsigned and would wrap
// once Offset passed End.
std::optional<TBlockRange> TBlockReadCursor::Step() {
  Offset += kUnitBlockBytes;
  if (End <= Offset) {
    Running = false;
    return std::nullopt;
  }
  const LongWord end = End - Offset < static_cast<LongWord>(kUnitBlockBytes) ? End : Offset + kUnitBlockBytes;
  return TBlockRange{static_cast<Word>(Offset), static_cast<Word>(end)};
}

void ShowMemoryPie(TPieSeries* Series, const TUnitMemoryState& State) {
  Series->Clear();
  Series->Add(State.FreeBytes(), "Свободно"_a, kFreeColor);
  Series->Add(State.UsedBytes(), "Занято"_a, kUsedColor);
}

// Record must hold at least 15 bytes. The time is stored in reverse order, bytes 2, 1, 0. Byte 14
// is sign and magnitude, not two's complement: 0x85 gives "-5" and 0x05 "+5".
std::array<AnsiString, kArcColumns> ArcRecordCells(const Byte* r) {
  std::array<AnsiString, kArcColumns> cells;
  cells[0] = TwoDigits(r[3]) + "." + TwoDigits(r[4]) + "." + TwoDigits(r[5]);
  cells[1] = TwoDigits(r[2]) + "." + TwoDigits(r[1]) + "." + TwoDigits(r[0]);
  for (int v = 0; v < 4; ++v) cells[static_cast<std::size_t>(2 + v)] = IntToStr(BigEndian16(r + 6 + 2 * v));
  cells[6] = ((r[14] & 0x80) != 0 ? "-" : "+") + IntToStr(r[14] & 0x7F);
  return cells;
}

void SendBlockRequest(Byte Code, const TBlockRange& Range) {
  UnitLink->SendRequest(Code, {static_cast<Byte>(Range.Start >> 8), static_cast<Byte>(Range.Start & 0xFF),
                               static_cast<Byte>(Range.End >> 8), static_cast<Byte>(Range.End & 0xFF)});
}

// ---- the window ------------------------------------------------------------------------------------

TForm2::~TForm2() {
  // The global is cleared only if it still points here, so destroying one window does not drop
  // another.
  if (Form2 == this) Form2 = nullptr;
}

void TForm2::MSG73Click(TObject*) { UnitLink->SendRequest(CMD73GetArcState); }

void TForm2::MSG74Click(TObject*) { RequestArcRange(ReadCursor.Start(MemoryState.WritePointer)); }

void TForm2::Button1Click(TObject*) { UnitLink->SendRequest(CMD75EraseArc); }

void TForm2::BitBtn1Click(TObject*) { ARC_DATA->SetRowCountEx(kArcBlankRows); }

void TForm2::RequestArcRange(const TBlockRange& Range) { SendBlockRequest(CMD74ReadArcBlock, Range); }

void TForm2::AppendRecords(const Byte* Data, int DataBytes) {
  const int records = WholeRecords(DataBytes);
  if (records == 0) return;
  // New rows start at the old row count, so records of earlier reads stay above.
  int row = ARC_DATA->GetRowCountEx();
  ARC_DATA->SetRowCountEx(row + records);
  for (int k = 0; k < records; ++k, ++row) {
    const auto cells = ArcRecordCells(Data + k * kUnitRecordSize);
    for (int col = 0; col < kArcColumns; ++col) ARC_DATA->SetCells(col, row, cells[static_cast<std::size_t>(col)]);
  }
}

AnsiString TForm2::AnswerLost() {
  // Clearing Running is what makes HandleAnswer ignore a late block.
  if (!std::exchange(ReadCursor.Running, false)) return {};
  return "Чтение архива БО прервано. Принято записей: "_a + IntToStr(ReadCursor.Records) + ".";
}

void TForm2::HandleAnswer(Byte Code, const Byte* Data, int DataBytes) {
  switch (Code) {
    case CMD73GetArcState:
      if (DataBytes < kArcStateBytes) return;
      MemoryState = TUnitMemoryState::From(Data, kArcWrappedAt);
      ShowMemoryPie(Series1, MemoryState);
      break;
    case CMD74ReadArcBlock:
      // Only the answers of this window's read, of at most one block, move it on.
      if (!ReadCursor.Running || DataBytes > kUnitBlockBytes) return;
      AppendRecords(Data, DataBytes);
      ReadCursor.Records += WholeRecords(DataBytes);
      // The cursor moves a full block even if the answer held fewer records.
      if (const auto next = ReadCursor.Step()) RequestArcRange(*next);
      break;
    case CMD75EraseArc:
      TellConst(this, "Команда выполнена"_a, MsgKindInfo);
      break;
    default:
      break;
  }
}

RK4T_PUBLISHED(TForm2)

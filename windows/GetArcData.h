#pragma once
// The unit's archive window ("Архивные данные") and the block reads it shares in kind with the
// event log window.
//
// Rules a user can check:
// - "#73" asks the unit how full its archive memory is; the answer redraws the pie: "Свободно"
//   (green) the capacity less the write pointer, never below 0, "Занято" (red) the write pointer;
//   once the memory has wrapped, "Свободно" 0 and "Занято" the capacity less one record.
// - "#74" reads the archive from 0 to the write pointer of the last "#73" answer: the first request
//   asks for the whole range, each answer then asks for the next 128 bytes, the last for the rest.
//   Every whole 16-byte record of an answer becomes a row below the rows shown (a part-record at
//   the end is ignored). A new read starts again from 0 and appends below.
// - Answers 74 that come while no read of this window runs, or carry more than 128 bytes, change
//   nothing (the answer time-out is stopped all the same); a read ends at the answer time-out, and
//   the main window's message says how many records it took.
//   Each window keeps its own memory state and read position, so the event log window's answers
//   never steer this read.
// - "#75 стереть" erases the unit's archive at once; its answer reports "Команда выполнена".
// - "Очистить таблицу" leaves the two blank rows at the top.
#include <array>
#include <optional>

#include "platform/forms/Buttons.h"
#include "platform/forms/Chart.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/grid/AdvGrid.h"

// Size of one archive or event log record, and the most a block answer carries.
inline constexpr int kUnitRecordSize = 16;
inline constexpr int kUnitBlockBytes = 128;
inline constexpr int kArcColumns = 7;
// Rows of ARC_DATA above the records, left blank.
inline constexpr int kArcBlankRows = 2;

// How full one of the unit's record memories is, as its state answer tells.
struct TUnitMemoryState {
  Integer Capacity = 0;
  Integer WritePointer = 0;
  Integer Wrapped = 0;
  // The state answer's data: capacity and write pointer big-endian at 0 and 2, the wrapped flag at
  // WrappedAt.
  static TUnitMemoryState From(const Byte* Data, int WrappedAt);
  // The pie's two slices, never below 0.
  Integer FreeBytes() const;
  Integer UsedBytes() const;
};

// A block range to request: start and end, 16 bits each on the wire.
struct TBlockRange {
  Word Start = 0;
  Word End = 0;
  bool operator==(const TBlockRange&) const = default;
};

// Where a block read stands: the start of the next block and the end of the read.
struct TBlockReadCursor {
  LongWord Offset = 0;
  LongWord End = 0;
  bool Running = false;
  int Records = 0;  // whole records the read took so far
  // Starts a read up to EndAt; the first request asks for the whole range.
  TBlockRange Start(Integer EndAt);
  // After an answer of the running read: the next 128 bytes (the rest at the end), or none when
  // the read is complete.
  std::optional<TBlockRange> Step();
};

// The pie of a memory state: the series cleared, "Свободно" green, "Занято" red.
void ShowMemoryPie(TPieSeries* Series, const TUnitMemoryState& State);
// The number of whole records in an answer's data.
inline int WholeRecords(int DataBytes) { return DataBytes > 0 ? DataBytes / kUnitRecordSize : 0; }
// The seven cell texts of an archive record: date, time, values 1-4, signed byte.
std::array<AnsiString, kArcColumns> ArcRecordCells(const Byte* Record);
// Sends a block request (74, 84) for a range through the main window.
void SendBlockRequest(Byte Code, const TBlockRange& Range);

class TForm2 : public TForm {
  RK4T_CLASS(TForm2, TForm)
 public:
  explicit TForm2(TComponent* AOwner) : TForm(AOwner) {}
  ~TForm2() override;

  TAdvStringGrid* ARC_DATA = nullptr;
  TButton* MSG73 = nullptr;
  TButton* MSG74 = nullptr;
  TButton* Button1 = nullptr;
  TChart* EEPROM = nullptr;
  TPieSeries* Series1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  RK4T_FIELD(ARC_DATA);
  RK4T_FIELD(MSG73);
  RK4T_FIELD(MSG74);
  RK4T_FIELD(Button1);
  RK4T_FIELD(EEPROM);
  RK4T_FIELD(Series1);
  RK4T_FIELD(BitBtn1);

  void MSG73Click(TObject* Sender);
  void MSG74Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  RK4T_HANDLER(MSG73Click);
  RK4T_HANDLER(MSG74Click);
  RK4T_HANDLER(Button1Click);
  RK4T_HANDLER(BitBtn1Click);

  TUnitMemoryState MemoryState;
  TBlockReadCursor ReadCursor;

  // Request 74 for a range.
  void RequestArcRange(const TBlockRange& Range);
  // Each whole record of an answer 74 as a new last row of ARC_DATA.
  void AppendRecords(const Byte* Data, int DataBytes);
  // The dispatcher's cases of answers 73..75 on the decoded frame's data.
  void HandleAnswer(Byte Code, const Byte* Data, int DataBytes);
  // The answer time-out ran out: the transfer in flight ends here and a late answer is ignored.
  // The answer of the read in flight will not come: it ends here (a late answer is ignored). What
  // the engineer must know of it, or empty when none ran.
  AnsiString AnswerLost();
};

extern TForm2* Form2;

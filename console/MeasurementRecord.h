#pragma once
// The measurement record: the data of answer 52 and the texts the live tables show of it.
//
// Rules a user can check:
// - Four forms: a measurement (status 0) of exactly 55 data bytes has no time stamp, one of 61 or
//   more has it in data[55..60] (second, minute, hour, day, month, year); a no-signal record
//   (status not 0) of exactly 3 bytes has none, one of 9 or more has it in data[3..8]. Other
//   lengths never reach the tables (the dispatcher drops them).
// - Values are unsigned big-endian and scaled in long double: levels, densities and CS × 0.1,
//   volume, masses and E × 0.001; periods are integers. Temperatures are lo byte first, negative
//   when bit 7 of hi is set (both bytes inverted, no 1 added), steps of 1/16 degree.
// - Texts: General(P, D) rounds to P significant digits and goes scientific past P integer digits
//   (12.3 in General(1, 3) is "1E001"); Shortest is General(15, 0). The decimal separator is the
//   format settings' one.
// - Time texts: "dd/mm/yy  hh:nn:ss" from the record's stamp, "hh:nn:ss" in the detailed tables and
//   for records without a stamp (then the PC's clock).
// - Alarm bits 0x01 "Пуст", 0x02 "Полон", 0x04 "Авар. полон", 0x10 "Пар": the last set bit in this
//   order wins; with none of them the text is "-" and no colour is given.
#include <array>
#include <optional>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlTypes.h"

inline constexpr int kMeasurementBytes = 55;   // a measurement without a time stamp
inline constexpr int kNoSignalBytes = 3;       // a no-signal record without a time stamp
inline constexpr int kChannelCount = 8;
inline constexpr int kRecordColumns = 23;      // the summary and detailed tables
inline constexpr int kAccountingColumns = 12;

class TMeasurementRecord {
 public:
  // data[k] of the answer and the number of data bytes.
  TMeasurementRecord(const Byte* Data, int Bytes) : FData(Data), FBytes(Bytes) {}
  Byte SensorAddress() const { return FData[0]; }
  bool IsMeasurement() const { return FData[1] == 0; }
  int Channel() const { return FData[2]; }
  Byte Alarms() const { return FData[4]; }
  bool HasTimeStamp() const { return FBytes != (IsMeasurement() ? kMeasurementBytes : kNoSignalBytes); }

  // Values of the summary columns 2 to 22.
  long double Value(int Column) const;
  // Cell texts of the summary and detailed columns 2 to 22.
  AnsiString ColumnText(int Column) const;
  // Cell texts of the accounting columns 1 to 9.
  AnsiString AccountingText(int Column) const;
  // "dd/mm/yy  hh:nn:ss" from the stamp, or the PC's "hh:nn:ss".
  AnsiString DateTimeText() const;
  // "hh:nn:ss" from the stamp or the PC's clock.
  AnsiString TimeText() const;

 private:
  unsigned Word16(int At) const { return FData[At] << 8 | FData[At + 1]; }
  unsigned Word24(int At) const { return FData[At] << 16 | FData[At + 1] << 8 | FData[At + 2]; }
  // Offset of the stamp's second byte.
  int StampAt() const { return IsMeasurement() ? 55 : 3; }
  const Byte* FData;
  int FBytes;
};

long double DecodeTemperature(Byte Lo, Byte Hi);
AnsiString GeneralText(long double Value, int Precision, int Digits);
AnsiString ShortestText(long double Value);
// The PC's time of day, "hh:nn:ss".
AnsiString PcTimeText();

struct TAlarmText {
  AnsiString Text;
  std::optional<TColor> Color;  // none (no alarm): the table's own text colour
};
TAlarmText AlarmText(Byte Flags);

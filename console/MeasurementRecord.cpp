// The measurement record's fields and texts.
#include "console/MeasurementRecord.h"

#include "link/NumberText.h"

#include <cmath>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumConv.h"

namespace {

// How a summary column is read: where, how wide, the scale and the text's precision.
struct TColumn {
  int At;
  int Width;           // 2 or 3 bytes, 0 for a temperature
  long double Scale;   // 0: an integer
  int Precision;       // General(Precision, 3) or (5, 1); 0: Shortest
  int Digits;
};
constexpr TColumn kColumns[kRecordColumns] = {
    {},
    {},
    {5, 2, 0.1L, 5, 1},    // level S1
    {7, 2, 0.1L, 5, 1},    // level S2
    {9, 2, 0.1L, 5, 1},    // level S3
    {11, 3, 0.001L, 5, 3}, // liquid volume
    {14, 3, 0.001L, 5, 3}, // liquid mass
    {17, 2, 0.001L, 1, 3}, // vapour mass: one significant digit
    {19, 2, 0.1L, 5, 1},   // liquid density
    {21, 2, 0.1L, 5, 1},   // vapour density
    {23, 2, 0.001L, 1, 3}, // E of the liquid
    {25, 2, 0.001L, 1, 3}, // E of the vapour
    {27, 0, 0, 0, 0},      // T1 .. T5
    {29, 0, 0, 0, 0},
    {31, 0, 0, 0, 0},
    {33, 0, 0, 0, 0},
    {35, 0, 0, 0, 0},
    {37, 2, 0, -1, 0},     // periods 1 .. 3
    {39, 2, 0, -1, 0},
    {41, 2, 0, -1, 0},
    {43, 2, 0.1L, 5, 1},   // CS1 .. CS3
    {45, 2, 0.1L, 5, 1},
    {47, 2, 0.1L, 5, 1},
};

// Accounting columns 1 to 5 by the summary column they show.
constexpr int kAccountingFrom[6] = {0, 2, 5, 6, 8, 7};

AnsiString Clock(int hour, int minute, int second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

}  // namespace

long double DecodeTemperature(Byte Lo, Byte Hi) {
  const bool negative = (Hi & 0x80) != 0;
  if (negative) {
    Lo = static_cast<Byte>(Lo ^ 0xFF);
    Hi = static_cast<Byte>(Hi ^ 0xFF);
  }
  const int whole = ((Hi << 4) & 0x7F) | (Lo >> 4);
  const long double value = whole + (Lo & 0x0F) * 0.0625L;
  return negative ? -value : value;
}

AnsiString GeneralText(long double Value, int Precision, int Digits) {
  return FloatToStrF(Value, ffGeneral, Precision, Digits);
}

AnsiString ShortestText(long double Value) { return GeneralText(Value, 15, 0); }

AnsiString PcTimeText() {
  Word hour, minute, second, ms;
  DecodeTime(Now(), hour, minute, second, ms);
  return Clock(hour, minute, second);
}

TAlarmText AlarmText(Byte Flags) {
  struct TBit {
    Byte Mask;
    const char* Text;
    TColor Color;
  };
  static const TBit kBits[] = {{0x01, "Пуст", TColor(0x008000)},
                               {0x02, "Полон", TColor(0xC83EAF)},
                               {0x04, "Авар. полон", TColor(0x0600FF)},
                               {0x10, "Пар", TColor(0x0600FF)}};
  TAlarmText alarm{"-", std::nullopt};
  for (const TBit& b : kBits)
    if (Flags & b.Mask) alarm = {Utf8ToAnsi(b.Text), b.Color};
  return alarm;
}

long double TMeasurementRecord::Value(int Column) const {
  const TColumn& c = kColumns[Column];
  if (c.Width == 0) return DecodeTemperature(FData[c.At], FData[c.At + 1]);
  const unsigned raw = c.Width == 3 ? Word24(c.At) : Word16(c.At);
  return c.Scale == 0 ? static_cast<long double>(raw) : raw * c.Scale;
}

AnsiString TMeasurementRecord::ColumnText(int Column) const {
  const TColumn& c = kColumns[Column];
  if (c.Precision < 0) return IntToStr(static_cast<int>(Word16(c.At)));
  if (c.Precision == 0) return ShortestText(Value(Column));
  return GeneralText(Value(Column), c.Precision, c.Digits);
}

AnsiString TMeasurementRecord::AccountingText(int Column) const {
  if (Column <= 5) return ShortestText(Value(kAccountingFrom[Column]));
  // T1 to T4 cut to tenths toward zero.
  return ShortestText(std::trunc(Value(Column + 6) * 10) * 0.1L);
}

AnsiString TMeasurementRecord::DateTimeText() const {
  if (!HasTimeStamp()) return PcTimeText();
  const int s = StampAt();
  return TwoDigits(FData[s + 3]) + "/" + TwoDigits(FData[s + 4]) + "/" + TwoDigits(FData[s + 5]) + "  " +
         Clock(FData[s + 2], FData[s + 1], FData[s]);
}

AnsiString TMeasurementRecord::TimeText() const {
  if (!HasTimeStamp()) return PcTimeText();
  const int s = StampAt();
  return Clock(FData[s + 2], FData[s + 1], FData[s]);
}

// The data bytes of answer 52 as the dispatcher lets them through (55 or at least 61 bytes for a
// measurement, 3 or at least 9 for a no-signal record): every text of the record is a number of
// its column's form, the time texts are two-digit fields, and nothing reads past the data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/MeasurementRecord.h"
#include "platform/rtl/NumConv.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsNumber(const AnsiString& text) {
  Extended value = 0;
  return !text.empty() && TryStrToFloat(text, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 600) return 0;
  const int n = static_cast<int>(size);
  if (data[1] == 0 ? n != kMeasurementBytes && n < 61 : n != kNoSignalBytes && n < 9) return 0;
  // An exact copy, so that a read past the data is seen by the address sanitizer.
  std::vector<Byte> bytes(data, data + size);
  const TMeasurementRecord rec(bytes.data(), n);
  const AnsiString when = rec.DateTimeText();
  Check(when.size() >= 8);
  Check(rec.TimeText().size() >= 8);
  if (!rec.IsMeasurement()) return 0;
  for (int col = 2; col < kRecordColumns; ++col) {
    const AnsiString text = rec.ColumnText(col);
    Check(IsNumber(text));
  }
  for (int col = 1; col <= 9; ++col) Check(IsNumber(rec.AccountingText(col)));
  const TAlarmText alarm = AlarmText(rec.Alarms());
  Check(alarm.Text == "-" ? !alarm.Color : alarm.Color.has_value());
  return 0;
}

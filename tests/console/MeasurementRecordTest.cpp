// The measurement record: the fields of answer 52 and their texts.
#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "console/MeasurementRecord.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// A measurement's data bytes: sensor 17, channel 2, everything else zero; stamped when asked.
std::vector<Byte> Measurement(bool stamped) {
  // A record's form follows from its length: 55 data bytes alone, or 61 with six stamp bytes after
  // them, so the stamp starts at offset 55.
  std::vector<Byte> d(stamped ? 61 : 55, 0);
  d[0] = 17;
  d[2] = 2;
  if (stamped) {
    // Stamp order is second, minute, hour, day, month, two-digit year; these bytes read as
    // 05/03/10 14:07:09.
    const Byte stamp[6] = {9, 7, 14, 5, 3, 10};
    std::copy(stamp, stamp + 6, d.begin() + 55);
  }
  return d;
}

// FormatSettings is global, so each test works on a comma separator set here and the former
// settings come back afterwards, whatever the test changed.
class Record : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
  }
  void TearDown() override { FormatSettings = saved_; }
  TFormatSettings saved_;
};

TEST_F(Record, FieldsAreScaledAndShownWithTheirPrecision) {
  struct Case {
    // Offset of the field's first byte within the data bytes, not within the whole frame.
    int at;
    std::vector<Byte> bytes;
    int column;
    const char* text;            // summary and detailed tables
    int accountingColumn;        // 0: not in the accounting table
    const char* accountingText;
  };
  // Levels, masses and the like come high byte first: 0x30 0x39 is 12345, shown in tenths as
  // 1234,5. Temperatures come low byte first: 0x91 0x01 is 0x0191 = 401 sixteenths, 25,0625. The
  // two tables may round one value differently: 12300 is 12,3 with three digits, but one digit
  // rounds it to 10, which has more integer digits than the precision allows and so turns into
  // 1E001.
  const Case cases[] = {
      {5, {0x30, 0x39}, 2, "1234,5", 1, "1234,5"},        // level S1 12345
      {7, {0x30, 0x39}, 3, "1234,5", 0, ""},              // level S2
      {11, {0x00, 0xCB, 0x9C}, 5, "52,124", 2, "52,124"}, // volume 52124
      {14, {0x01, 0x00, 0x00}, 6, "65,536", 3, "65,536"}, // liquid mass 65536
      {17, {0x30, 0x0C}, 7, "1E001", 5, "12,3"},          // vapour mass 12300: one digit
      {17, {0x00, 0x7B}, 7, "0,1", 5, "0,123"},           // 0.123 t
      {19, {0x15, 0x3C}, 8, "543,6", 4, "543,6"},         // liquid density
      {23, {0x07, 0x08}, 10, "2", 0, ""},                 // E of the liquid 1.8: one digit
      {27, {0x91, 0x01}, 12, "25,0625", 6, "25"},         // T1
      {29, {0x5E, 0xFF}, 13, "-10,0625", 7, "-10"},       // T2, a negative code
      {31, {0x00, 0x00}, 14, "0", 8, "0"},
      {35, {0x10, 0x00}, 16, "1", 0, ""},                 // T5
      {37, {0x0E, 0x75}, 17, "3701", 0, ""},              // period 1
      {43, {0x08, 0x6E}, 20, "215,8", 0, ""},             // CS1
      {5, {0xFF, 0xFF}, 2, "6553,5", 1, "6553,5"},
      {11, {0xFF, 0xFF, 0xFF}, 5, "16777", 2, "16777,215"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so bytes set by one row cannot show up in the next.
    std::vector<Byte> d = Measurement(false);
    std::copy(c.bytes.begin(), c.bytes.end(), d.begin() + c.at);
    const TMeasurementRecord rec(d.data(), static_cast<int>(d.size()));
    EXPECT_EQ(rec.ColumnText(c.column), c.text) << "column " << c.column;
    if (c.accountingColumn) {
      EXPECT_EQ(rec.AccountingText(c.accountingColumn), c.accountingText) << "column " << c.column;
    }
  }
}

TEST_F(Record, TheSeparatorComesFromTheFormatSettings) {
  FormatSettings.DecimalSeparator = '.';
  std::vector<Byte> d = Measurement(false);
  d[5] = 0x30;
  d[6] = 0x39;
  EXPECT_EQ(TMeasurementRecord(d.data(), 55).ColumnText(2), "1234.5");
}

TEST_F(Record, TemperatureCodes) {
  struct Case {
    Byte lo, hi;
    long double value;
  };
  // Negative codes are the inverted bits of the magnitude, not two's complement: 0xFF5E inverts to
  // 0x00A1 = 161 sixteenths, so -10.0625, where two's complement would give -10.125. Hence 0xFFFF
  // is zero too. Sixteenths are exact in binary, so the values can be compared for equality.
  const Case cases[] = {{0x91, 0x01, 25.0625L}, {0x5E, 0xFF, -10.0625L}, {0x00, 0x00, 0},
                        {0xFF, 0x07, 127.9375L}, {0x00, 0xF8, -127.9375L}, {0x01, 0x00, 0.0625L},
                        {0xFF, 0xFF, 0}, {0xFE, 0xFF, -0.0625L}};
  for (const Case& c : cases) EXPECT_EQ(DecodeTemperature(c.lo, c.hi), c.value) << int(c.lo) << " " << int(c.hi);
}

TEST_F(Record, TheLastSetAlarmBitWins) {
  struct Case {
    Byte flags;
    const char* text;
    std::optional<TColor> color;
  };
  // Bits 0, 1, 2 and 4 carry a text, and the highest one set decides: 0x13 has bits 0, 1 and 4, so
  // bit 4 gives the text and colour. Bits 3, 5, 6 and 7 count for nothing, so 0xE8 reads like
  // 0x00, with no colour at all.
  const Case cases[] = {{0x00, "-", std::nullopt},          {0x01, "Пуст", TColor(0x008000)},
                        {0x02, "Полон", TColor(0xC83EAF)},   {0x05, "Авар. полон", TColor(0x0600FF)},
                        {0x13, "Пар", TColor(0x0600FF)},     {0x08, "-", std::nullopt},
                        {0xE8, "-", std::nullopt},           {0x03, "Полон", TColor(13123247)}};
  for (const Case& c : cases) {
    const TAlarmText a = AlarmText(c.flags);
    EXPECT_EQ(AnsiToUtf8(a.Text), c.text) << int(c.flags);
    EXPECT_EQ(a.Color, c.color) << int(c.flags);
  }
}

TEST_F(Record, TheFourFormsAndTheirTimeTexts) {
  // Without a stamp the text is a bare time with no date, and the record's bytes do not determine
  // it, so only its shape can be checked.
  const std::regex pcTime("\\d\\d:\\d\\d:\\d\\d");
  {
    std::vector<Byte> d = Measurement(true);
    const TMeasurementRecord rec(d.data(), 61);
    EXPECT_TRUE(rec.IsMeasurement());
    EXPECT_TRUE(rec.HasTimeStamp());
    EXPECT_EQ(rec.DateTimeText(), "05/03/10  14:07:09");
    EXPECT_EQ(rec.TimeText(), "14:07:09");
    d.resize(70, 0xAA);  // longer: the stamp stays where it is
    // Built anew because the resize may have moved the bytes.
    EXPECT_EQ(TMeasurementRecord(d.data(), 70).DateTimeText(), "05/03/10  14:07:09");
  }
  {
    std::vector<Byte> d = Measurement(false);
    const TMeasurementRecord rec(d.data(), 55);
    EXPECT_FALSE(rec.HasTimeStamp());
    EXPECT_TRUE(std::regex_match(rec.DateTimeText(), pcTime)) << rec.DateTimeText();
    EXPECT_TRUE(std::regex_match(rec.TimeText(), pcTime)) << rec.TimeText();
  }
  {
    // The short form: three leading bytes with the channel in the third, then the same six stamp
    // bytes from offset 3.
    const Byte stamped[9] = {17, 1, 0, 59, 30, 23, 31, 12, 99};
    const TMeasurementRecord rec(stamped, 9);
    EXPECT_FALSE(rec.IsMeasurement());
    EXPECT_EQ(rec.SensorAddress(), 17);
    EXPECT_EQ(rec.Channel(), 0);
    EXPECT_EQ(rec.DateTimeText(), "31/12/99  23:30:59");
    // The same array cut to three bytes: the length alone takes the stamp away.
    const TMeasurementRecord bare(stamped, 3);
    EXPECT_FALSE(bare.HasTimeStamp());
    EXPECT_TRUE(std::regex_match(bare.DateTimeText(), pcTime)) << bare.DateTimeText();
  }
}

TEST_F(Record, GeneralAndShortestTexts) {
  struct Case {
    long double value;
    int precision, digits;
    const char* text;
  };
  // Precision counts significant digits; digits is the least width of the exponent, so 1E001 with
  // 3 but 1E5 with 1. Rounding comes before the choice of form: 99999.5 becomes 100000, six
  // integer digits against a precision of 5, and goes to exponent form, while 0.95 rounds up to 1,
  // which still fits one digit.
  const Case cases[] = {{12.3L, 1, 3, "1E001"},  {52.124L, 5, 3, "52,124"}, {0, 5, 1, "0"},
                        {99999.5L, 5, 1, "1E5"}, {0.000001L, 5, 1, "1E-6"}, {1234.5L, 5, 1, "1234,5"},
                        {-10.0625L, 15, 0, "-10,0625"}, {0.95L, 1, 3, "1"}};
  for (const Case& c : cases) EXPECT_EQ(GeneralText(c.value, c.precision, c.digits), c.text) << c.text;
}

}  // namespace

/*
 * Checks conversions between numbers and text in both directions: integers, booleans, floating
 * point values, and the general, fixed, currency, exponent and picture formats. Most tests run a
 * table of cases through one loop, with SCOPED_TRACE identifying the failing row. Integer and
 * float parsing is checked through forms that must agree: one throws, the Try form returns false
 * and leaves its output alone, and the Def form returns a fallback. Calls without a settings
 * argument expect a decimal comma and non-breaking spaces between thousands, while calls given
 * TFormatSettings::Invariant() expect a point and commas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SettingsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"

namespace {

using NumConv = WithRussianSettings;

// The non-breaking space is one byte in Windows-1251. It is joined to the digits with + because a
// hex escape swallows every hex digit after it: "\xA0234" would be a single oversized escape.
const AnsiString kNbsp = "\xA0";

TEST_F(NumConv, IntToStrCoversTheWholeRange) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
  // The lowest Int64 has no positive counterpart, so a conversion that simply negates the signed
  // value first would overflow here.
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), "-9223372036854775808");
  EXPECT_EQ(UIntToStr(18446744073709551615ull), "18446744073709551615");
}

// Leading blanks, a sign and the prefixes $, 0x and x are accepted. Hex digits fill the 32-bit
// pattern, so $FFFFFFFF gives -1 although 4294967295 is beyond Integer.
TEST_F(NumConv, StrToIntAcceptsTheClassLibrarySyntax) {
  struct Case {
    const char* text;
    Integer value;
  } cases[] = {
      {"123", 123},          {"  -45", -45},       {"+7", 7},           {"007", 7},
      {"$FF", 255},          {"$ff", 255},         {"0x1A", 26},        {"0X1f", 31},
      {"x10", 16},           {"X10", 16},          {"-$10", -16},       {"$FFFFFFFF", -1},
      {"$80000000", static_cast<Integer>(0x80000000u)},               {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},             {"-0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(c.text, v));
    EXPECT_EQ(v, c.value);
    // No row expects -99, so getting it back would show that valid text fell through to the
    // default.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.value);
  }
}

TEST_F(NumConv, StrToIntRejectsMalformedAndOutOfRangeText) {
  // The views carry a length so that "12\0" keeps its third byte; as a plain C string it would end
  // at the NUL and parse as a valid 12. Note also that a leading space is accepted but a leading
  // tab is not, and that $100000000 needs 33 bits.
  const std::string_view bad[] = {"",        " ",           "-",          "+",           "12a",
                                  "12 ",     "1 2",         "1.5",        "1,5",         "$",
                                  "0x",      "x",           "$G",         "--1",         "+-1",
                                  "2147483648", "-2147483649", "$100000000", "99999999999999999999",
                                  std::string_view("12\0", 3), "\t12"};
  for (std::string_view s : bad) {
    SCOPED_TRACE(std::string(s));
    // A marker value: a failed Try call must not have written a partial result, such as 12 from
    // "12a".
    Integer v = 77;
    EXPECT_FALSE(TryStrToInt(s, v));
    EXPECT_EQ(v, 77);
    EXPECT_EQ(StrToIntDef(s, -99), -99);
    // The catch form is used instead of EXPECT_THROW because the message is checked too, including
    // a NUL inside the quoted text.
    try {
      StrToInt(s);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(s) + "' is not a valid integer value");
    }
  }
}

TEST_F(NumConv, StrToInt64HasItsOwnRange) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<Int64>::min());
  EXPECT_EQ(StrToInt64("2147483648"), 2147483648LL);
  // The same text gives -1 from StrToInt. Here the sign is bit 63, so it takes sixteen F digits to
  // reach -1, and $1 followed by sixteen zeros needs a 65th bit and fails.
  EXPECT_EQ(StrToInt64("$FFFFFFFF"), 4294967295LL);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("0x7FFFFFFFFFFFFFFF"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64Def("9223372036854775808", 5), 5);
  EXPECT_EQ(StrToInt64Def("$10000000000000000", 5), 5);
  Int64 v = 0;
  EXPECT_FALSE(TryStrToInt64("-9223372036854775809", v));
  EXPECT_THROW(StrToInt64("abc"), EConvertError);
}

TEST_F(NumConv, BooleanTexts) {
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_FALSE(StrToBool("FALSE"));
  // Numeric text is true when it is not zero, so both -1, which BoolToStr writes, and 2 read as
  // true.
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_TRUE(StrToBool("2"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_TRUE(StrToBoolDef("maybe", true));
  try {
    StrToBool("yes");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'yes' is not a valid boolean value");
  }
}

// Unlike the integer parser, this one accepts trailing blanks. Digits may be absent on one side of
// the separator (",5" and "5,") but not on both.
TEST_F(NumConv, StrToFloatUsesTheDecimalSeparatorOfTheSettings) {
  struct Case {
    const char* text;
    Extended value;
  } cases[] = {
      {"1,5", 1.5L},     {" -2,25 ", -2.25L}, {"+3", 3.0L},       {",5", 0.5L},    {"5,", 5.0L},
      {"1,5E3", 1500.0L}, {"1e-2", 0.01L},    {"2E+2", 200.0L},   {"0", 0.0L},     {"1,0023", 1.0023L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison has no tolerance: parsing must give the very Extended value that the compiler
    // gives for the literal, without passing through a narrower double.
    EXPECT_EQ(StrToFloat(c.text), c.value);
    Extended v = 0;
    EXPECT_TRUE(TryStrToFloat(c.text, v));
    EXPECT_EQ(v, c.value);
  }
  // The C library's strtold would accept "0x10", "inf" and "nan", so text cannot be handed to it
  // without a check of its form. A point is refused because the settings name a comma.
  const char* bad[] = {"", " ", ",", "1.5", "1,5,6", "1 5", "--1", "1E", "1E+", "E5", "abc", "1e5000", "0x10", "inf", "nan"};
  for (const char* s : bad) {
    SCOPED_TRACE(s);
    Extended v = 42;
    EXPECT_FALSE(TryStrToFloat(s, v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(StrToFloatDef(s, -1), -1);
    try {
      StrToFloat(s);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + std::string(s) + "' is not a valid floating point value");
    }
  }
}

TEST_F(NumConv, StrToFloatWithExplicitSettingsAndNarrowTypes) {
  TFormatSettings inv = TFormatSettings::Invariant();
  EXPECT_EQ(StrToFloat("1.5", inv), 1.5L);
  EXPECT_THROW(StrToFloat("1,5", inv), EConvertError);
  // This replaces the global settings that calls without a settings argument read. Other tests
  // here expect the comma, so the change must not outlast this test.
  FormatSettings = inv;
  EXPECT_EQ(StrToFloat("2.5"), 2.5L);

  double d = 0;
  float f = 0;
  EXPECT_TRUE(TryStrToFloat("1e300", d, inv));
  EXPECT_FALSE(TryStrToFloat("1e39", f, inv));  // beyond float
  EXPECT_TRUE(TryStrToFloat("1e38", f, inv));
  EXPECT_FALSE(TryStrToFloat("1e400", d, inv));
  Extended e = 0;
  EXPECT_TRUE(TryStrToFloat("1e400", e, inv));  // fits the extended type
  // Overflow is a failure but underflow is not. The variable still holds 1e400 from the call
  // before, so the zero checked next proves that this call stored its result.
  EXPECT_TRUE(TryStrToFloat("1e-5000", e, inv));  // underflows to zero
  EXPECT_EQ(e, 0);
}

TEST_F(NumConv, GeneralFormatOfTheMeasurementTables) {
  struct Case {
    Extended value;
    // In the general format, precision counts significant digits and digits is the least width of
    // the exponent: 1E001 with 3, 1E5 with 1.
    int precision, digits;
    AnsiString text;
  } cases[] = {
      {12.3, 1, 3, "1E001"},          {1234.5, 3, 3, "1,23E003"},     {52.124, 5, 3, "52,124"},
      {12.3, 5, 3, "12,3"},           {0.123, 1, 3, "0,1"},           {0.123, 5, 3, "0,123"},
      {12.345, 1, 3, "1E001"},        {1.5, 1, 3, "2"},               {2.5, 1, 3, "3"},
      {-2.5, 1, 3, "-3"},             {0.00001, 5, 3, "0,00001"},     {0.000009, 5, 3, "9E-006"},
      {123456.7, 5, 1, "1,2346E5"},   {99999, 5, 1, "99999"},         {99999.5, 5, 1, "1E5"},
      {0, 5, 3, "0"},                 {2.78, 5, 1, "2,78"},           {17, 5, 1, "17"},
      {-0.0, 5, 1, "0"},              {3701.9, 5, 2, "3701,9"},       {1e-7, 5, 4, "1E-0007"},
      {1.0023L * 10000, 15, 0, "10023"}, {0.29L * 100, 15, 0, "29"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.value) << " " << c.precision << "," << c.digits);
    // The choice of notation follows rounding: at five digits 99999 stays plain, but 99999.5
    // becomes 100000, which has six integer digits, and prints as 1E5. Small values stay plain
    // down to 0.00001. Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, c.precision, c.digits), c.text);
  }
}

TEST_F(NumConv, ShortestTextUsesFifteenSignificantDigits) {
  struct Case {
    Extended value;
    AnsiString text;
  } cases[] = {
      {0.1, "0,1"},        {1.0 / 3, "0,333333333333333"}, {-1.5, "-1,5"},       {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},             {1e-5, "0,00001"},    {1.5e-6, "1,5E-6"},
      {-12.0625, "-12,0625"}, {100, "100"},               {0.1 + 0.2, "0,3"},   {1e100, "1E100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 as a double but prints as
    // 0,3. They also set the limit for plain notation: 123456789012345 fits, while 1e15 has
    // sixteen integer digits and becomes 1E15.
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FloatToStr(0.5, TFormatSettings::Invariant()), "0.5");
}

// A sensor constant is scaled, written with 15 digits and read back before its fraction is cut:
// the round trip through text must absorb the binary error of the product.
TEST_F(NumConv, ScaledConstantsSurviveTheTextRoundTrip) {
  struct Case {
    const char* text;
    int scale;
    Int64 wire;
  } cases[] = {{"0,29", 100, 29}, {"1,0023", 10000, 10023}, {"2,78", 100, 278}, {"0,1", 10, 1}, {"655,35", 100, 65535}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Extended p = StrToFloat(c.text) * c.scale;
    // In double arithmetic 0.29 * 100 is 28.999999999999996, which trunc would cut to 28; at
    // fifteen digits the text is 29. Writing and reading must use the same decimal separator, here
    // the global one.
    Extended n = StrToFloat(FloatToStrF(p, ffGeneral, 15, 0));
    EXPECT_EQ(static_cast<Int64>(std::trunc(n)), c.wire);
  }
}

TEST_F(NumConv, FixedNumberCurrencyAndExponentFormats) {
  struct Case {
    Extended value;
    TFloatFormat format;
    // For ffExponent, precision counts significant digits and digits is the least exponent width.
    // For the other formats digits is the number of decimals and precision caps the significant
    // digits: 1.23456 with 3 and 4 is rounded to 1,23, then padded to 1,2300.
    int precision, digits;
    AnsiString text;
  } cases[] = {
      {1234567.891, ffNumber, 15, 2, "1" + kNbsp + "234" + kNbsp + "567,89"},
      {-1234.5, ffCurrency, 15, 2, "-1" + kNbsp + "234,50" + "р."_a},
      {1234.5, ffCurrency, 15, 0, "1" + kNbsp + "235" + "р."_a},
      {0.125, ffFixed, 15, 2, "0,13"},
      {-0.125, ffFixed, 15, 2, "-0,13"},
      {-0.001, ffFixed, 15, 2, "0,00"},
      {1.5, ffFixed, 15, 0, "2"},
      {123.456, ffFixed, 15, 5, "123,45600"},
      {1.23456, ffFixed, 3, 4, "1,2300"},
      {999.999, ffNumber, 15, 2, "1" + kNbsp + "000,00"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {1234.5, ffExponent, 4, 2, "1,235E+03"},
      {0.00012345, ffExponent, 3, 0, "1,23E-4"},
      {0, ffExponent, 3, 3, "0,00E+000"},
      {-1, ffExponent, 1, 1, "-1E+0"},
      {1234.5, ffFixed, 40, 30, "1234,500000000000000000"},  // clamped to 18 decimals
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AnsiToUtf8(c.text));
    // Sign and grouping are settled after rounding: -0.001 loses its minus at two decimals, and
    // 999.999 gains a thousands separator. A value with too many integer digits for the precision,
    // such as 1e20, falls back to exponent notation.
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text);
  }
}

TEST_F(NumConv, CurrencyPlacementFollowsTheSettings) {
  TFormatSettings s = TFormatSettings::Invariant();
  s.CurrencyString = "$";
  struct Case {
    int pos, neg;
    Extended value;
    AnsiString text;
  } cases[] = {{0, 0, 1.5, "$1.50"},   {2, 0, 1.5, "$ 1.50"},  {3, 0, 1.5, "1.50 $"},  {0, 0, -1.5, "($1.50)"},
               {0, 1, -1.5, "-$1.50"}, {0, 8, -1.5, "-1.50 $"}, {0, 15, -1.5, "(1.50 $)"}, {0, 13, -1.5, "1.50- $"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Both fields are set for each row because s is shared by the loop. The negative rows keep pos
    // at 0, a leading symbol, yet some expect it at the end: NegCurrFormat alone places it for
    // negative values.
    s.CurrencyFormat = static_cast<Byte>(c.pos);
    s.NegCurrFormat = static_cast<Byte>(c.neg);
    EXPECT_EQ(FloatToStrF(c.value, ffCurrency, 15, 2, s), c.text);
  }
}

TEST_F(NumConv, PictureFormatsOfTheClassLibrary) {
  TFormatSettings inv = TFormatSettings::Invariant();
  struct Case {
    const char* format;
    // Expected texts for 1234, -1234, 0.5 and 0. A # prints nothing for a digit that is not
    // needed, so "#.##" turns zero into empty text. A second section formats negatives without
    // adding a minus; left empty, as in "#,##0.00;;Zero", it falls back to the first section with
    // the sign.
    AnsiString plus, minus, half, zero;
  } cases[] = {
      {"0", "1234", "-1234", "1", "0"},
      {"0.00", "1234.00", "-1234.00", "0.50", "0.00"},
      {"#.##", "1234", "-1234", ".5", ""},
      {"#,##0.00", "1,234.00", "-1,234.00", "0.50", "0.00"},
      {"#,##0.00;(#,##0.00)", "1,234.00", "(1,234.00)", "0.50", "0.00"},
      {"#,##0.00;;Zero", "1,234.00", "-1,234.00", "0.50", "Zero"},
      {"0.000E+00", "1.234E+03", "-1.234E+03", "5.000E-01", "0.000E+00"},
      {"#.###E-0", "1.234E3", "-1.234E3", "5E-1", "0E0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatFloat(c.format, 1234, inv), c.plus);
    EXPECT_EQ(FormatFloat(c.format, -1234, inv), c.minus);
    EXPECT_EQ(FormatFloat(c.format, 0.5, inv), c.half);
    EXPECT_EQ(FormatFloat(c.format, 0, inv), c.zero);
  }
}

// The point and comma in a picture are placeholders, and the settings supply the characters
// written: "0.0#" gives 1,5. Digits beyond the placeholders are kept, and literals stand between
// digits, as in 12-34. A semicolon inside quotes does not divide sections.
TEST_F(NumConv, PictureFormatDetails) {
  struct Case {
    AnsiString format;
    Extended value;
    AnsiString text;
  } cases[] = {
      {"00000", 123, "00123"},
      {"0.0#", 1.5, "1,5"},
      {"0.0#", 1.234, "1,23"},
      {"0.0#", 1.235, "1,24"},
      {"#,##0", 1234567, "1" + kNbsp + "234" + kNbsp + "567"},
      {"00-00", 1234, "12-34"},
      {"0", 123456, "123456"},
      {"0'%'", 42, "42%"},
      {"0\" кг\""_a, 5, "5 кг"_a},
      {"'x;y'0;'m'0", -3, "m3"},
      {"0.00", 1e25, "1E25"},
      {"", 1.25, "1,25"},
      {"0.0", -0.04, "0,0"},  // a negative value that rounds to zero has no sign
      {"0;-0;'zero'", -0.2, "zero"},
      {"0.00E+0000", 1.5e-300, "1,50E-0300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(AnsiToUtf8(c.format));
    // The section is settled by the rounded value: -0.2 under "0;-0;'zero'" rounds to zero and
    // takes the third section, not the negative one. An empty picture, or a value as large as
    // 1e25, gets general notation instead.
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text);
  }
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
}

}  // namespace

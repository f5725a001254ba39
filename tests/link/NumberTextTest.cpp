// The one rule by which the console reads typed numbers, and the small number texts it shares.
#include <gtest/gtest.h>

#include <optional>

#include "link/NumberText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

TEST(NumberText, AnIntegerIsBlanksASignDigitsAndBlanks) {
  struct Case {
    const char* text;
    std::optional<Int64> value;
  };
  // Blanks and tabs are accepted at the ends but not between sign and digits or inside the number.
  // Hex forms, exponents, separators and digits outside ASCII are refused. The two limits of Int64
  // are still read, and one step beyond either gives no value instead of wrapping round.
  const Case cases[] = {
      {"5", 5},           {" 5", 5},           {"5 ", 5},         {"\t 12 \t", 12},     {"-7", -7},
      {"+7", 7},          {"007", 7},          {"-0", 0},         {"$10", std::nullopt}, {"0x10", std::nullopt},
      {"0X1A", std::nullopt}, {"1 0", std::nullopt}, {"1e3", std::nullopt}, {"1,0", std::nullopt},
      {"1.0", std::nullopt}, {"", std::nullopt}, {"  ", std::nullopt}, {"-", std::nullopt}, {"+ 5", std::nullopt},
      {"--5", std::nullopt}, {"5-", std::nullopt}, {"١", std::nullopt},
      {"9223372036854775807", INT64_MAX},  {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
      {"99999999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << "'" << c.text << "'";
}

TEST(NumberText, ADecimalNumberFollowsTheLocaleWithBlanksAround) {
  // FormatSettings is shared by the whole program, so it is put back at the end. The checks use
  // EXPECT, which goes on after a failure and so reaches that line.
  const TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = ',';
  struct Case {
    const char* text;
    std::optional<long double> value;
  };
  const Case cases[] = {{"2,25", 2.25L},        {" 2,25 ", 2.25L},    {"\t-0,5", -0.5L},      {"7", 7.0L},
                        {"1E3", 1000.0L},       {"2.25", std::nullopt}, {"$10", std::nullopt}, {"", std::nullopt},
                        {"1,0,0", std::nullopt}, {"1E9999", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}};
  // Exact comparison works because the expected fractions, such as 2.25 and 0.5, have exact binary
  // forms. "1E9999" is too large and gives no value instead of infinity.
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << "'" << c.text << "'";
  FormatSettings = saved;
}

TEST(NumberText, ADecimalNumberOfAFileTakesEitherSeparator) {
  const TFormatSettings saved = FormatSettings;
  struct Case {
    char locale;
    const char* text;
    std::optional<long double> value;
  };
  // Comma and point both work whatever the locale says, but a text with both, such as "1,000.5",
  // is refused, so thousands separators are not read.
  const Case cases[] = {{',', "1000.5", 1000.5L}, {',', "1000,5", 1000.5L}, {'.', "1000,5", 1000.5L},
                        {'.', " -0.25 ", -0.25L}, {',', "7", 7.0L},         {',', "1.5E2", 150.0L},
                        {',', "1,000.5", std::nullopt}, {'.', "1.000,5", std::nullopt}, {',', "x.5", std::nullopt},
                        {',', "", std::nullopt}, {',', "1.5E9999", std::nullopt}};
  for (const Case& c : cases) {
    FormatSettings.DecimalSeparator = c.locale;
    EXPECT_EQ(ParseFileDecimal(c.text), c.value) << "'" << c.text << "' " << c.locale;
  }
  FormatSettings = saved;
}

TEST(NumberText, IntegerValueRaisesTheClassLibrarysConversionError) {
  EXPECT_EQ(IntegerValue(" 100 "), 100);
  try {
    IntegerValue("$64");
    // FAIL returns from the test instead of throwing, so the handler below does not see it.
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'$64' is not a valid integer value");
  }
}

TEST(NumberText, TwoDigitFields) {
  EXPECT_EQ(TwoDigits(0), "00");
  EXPECT_EQ(TwoDigits(7), "07");
  EXPECT_EQ(TwoDigits(10), "10");
  // Pads to two digits but does not cut longer numbers.
  EXPECT_EQ(TwoDigits(123), "123");
}

}  // namespace

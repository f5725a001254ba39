/*
 * Checks the text that Format builds from a pattern and an argument list, from integers and
 * strings to money. Every test runs under the WithRussianSettings fixture, and the expected
 * decimal commas, grouping and currency sign depend on it. Patterns that cannot be served must
 * raise EConvertError with the pattern quoted, and exception classes are shown to build their own
 * messages the same way.
 */
#include <gtest/gtest.h>

#include "SettingsFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

using FormatFn = WithRussianSettings;

// Kept apart from the digits because a hex escape takes every hex digit after it, so "\xA0234"
// would not be a blank followed by 234.
const AnsiString kNbsp = "\xA0";

TEST_F(FormatFn, IntegerDirectives) {
  EXPECT_EQ(Format("%d", {42}), "42");
  EXPECT_EQ(Format("%5d|", {42}), "   42|");
  EXPECT_EQ(Format("%-5d|", {42}), "42   |");
  EXPECT_EQ(Format("%.4d", {-42}), "-0042");
  // Precision pads the digits to four without counting the sign, then width pads the whole: three
  // blanks, a minus and 0042 make eight.
  EXPECT_EQ(Format("%8.4d|", {-42}), "   -0042|");
  EXPECT_EQ(Format("%d", {Int64(-9223372036854775807LL - 1)}), "-9223372036854775808");
  EXPECT_EQ(Format("%D", {3}), "3");
  EXPECT_EQ(Format("%u", {-1}), "4294967295");
  EXPECT_EQ(Format("%x", {255}), "FF");
  EXPECT_EQ(Format("%.4x", {255}), "00FF");
  EXPECT_EQ(Format("%x", {-1}), "FFFFFFFF");
  // The argument's type sets the digit count: -1 as int gives 8 digits, as Int64 16.
  EXPECT_EQ(Format("%x", {Int64(-1)}), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Format("%d%%", {50}), "50%");
}

TEST_F(FormatFn, StringAndPointerDirectives) {
  EXPECT_EQ(Format("<%s>", {"abc"}), "<abc>");
  EXPECT_EQ(Format("<%.2s>", {"abc"}), "<ab>");
  EXPECT_EQ(Format("<%5s>", {"ab"}), "<   ab>");
  EXPECT_EQ(Format("<%-5s>", {"ab"}), "<ab   >");
  EXPECT_EQ(Format("<%s>", {'c'}), "<c>");
  EXPECT_EQ(Format("%s", {AnsiString("Порт"_a)}), "Порт"_a);
  EXPECT_EQ(Format("%s", {WideString(u"Канал")}), "Канал"_a);
  // The explicit length keeps the zero byte, so Format must go by length and not stop at the first
  // zero.
  EXPECT_EQ(Format("%s", {AnsiString("a\0b", 3)}), AnsiString("a\0b", 3));
  EXPECT_EQ(Format("%p", {static_cast<const void*>(nullptr)}), AnsiString(sizeof(void*) * 2, '0'));
  EXPECT_EQ(Format("%p", {reinterpret_cast<const void*>(0xABCD)}).substr(sizeof(void*) * 2 - 4), "ABCD");
}

TEST_F(FormatFn, IndexWidthAndPrecisionFromArguments) {
  EXPECT_EQ(Format("%1:s %0:s", {"a", "b"}), "b a");
  EXPECT_EQ(Format("%1:d %d", {10, 20, 30}), "20 30");  // numbering continues after an index
  EXPECT_EQ(Format("%*d|", {5, 42}), "   42|");
  EXPECT_EQ(Format("%-*d|", {5, 42}), "42   |");
  // A negative width taken from the arguments means left alignment, as if the pattern held a
  // minus.
  EXPECT_EQ(Format("%*d|", {-5, 42}), "42   |");
  EXPECT_EQ(Format("%.*f", {3, 1.5}), "1,500");
  EXPECT_EQ(Format("%*.*f|", {7, 1, 2.25}), "    2,3|");
}

TEST_F(FormatFn, FloatingPointDirectivesUseTheSettings) {
  EXPECT_EQ(Format("%f", {1.0 / 3}), "0,33");
  EXPECT_EQ(Format("%.0f", {2.5}), "3");
  EXPECT_EQ(Format("%e", {1234.5}), "1,23450000000000E+003");
  // For %e the precision counts all significant digits, including the one before the comma, so 3
  // gives 1,23.
  EXPECT_EQ(Format("%.3e", {1234.5}), "1,23E+003");
  EXPECT_EQ(Format("%g", {0.5}), "0,5");
  EXPECT_EQ(Format("%g", {1234.5}), "1234,5");
  EXPECT_EQ(Format("%n", {1234567.0}), "1" + kNbsp + "234" + kNbsp + "567,00");
  EXPECT_EQ(Format("%.1n", {-1234.56}), "-1" + kNbsp + "234,6");
  EXPECT_EQ(Format("%m", {5.0}), "5,00р."_a);
  EXPECT_EQ(Format("%.2f", {1.5}, TFormatSettings::Invariant()), "1.50");
}

TEST_F(FormatFn, BadDirectiveOrArgumentRaisesConvertError) {
  struct Case {
    const char* format;
    std::initializer_list<TVarRec> args;
  };
  // Types are matched strictly: %f refuses the integer 5, and %d refuses 1.5. Huge widths are
  // refused both in the pattern and through a star argument.
  const Case cases[] = {
      {"%d", {"x"}},        {"%s", {5}},          {"%f", {5}},         {"%d", {1.5}},
      {"%d", {}},           {"%d %d", {1}},       {"abc%", {1}},       {"%5", {1}},
      {"%k", {1}},          {"%3:d", {1}},        {"%*d", {"x", 1}},   {"%999999999d", {1}},
      {"%.99999999d", {1}}, {"%*d", {1 << 30, 1}}, {"%x", {true}},     {"%p", {1}},
      {"%s", {true}},       {"%-", {1}},          {"%1", {}},          {"%.", {1.0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    try {
      Format(c.format, c.args);
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "Format '" + AnsiString(c.format) + "' invalid or incompatible with argument");
    }
  }
}

TEST_F(FormatFn, ExceptionsBuildTheirMessageWithFormat) {
  EConvertError e("List index out of bounds (%d)", {7});
  EXPECT_EQ(e.Message(), "List index out of bounds (7)");
  EXPECT_STREQ(Exception("%s: %d", {"Канал"_a, 3}).what(), "Канал: 3");
}

}  // namespace

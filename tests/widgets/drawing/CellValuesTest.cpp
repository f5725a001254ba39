/*
 * Checks how the text of a cell is classified, cleaned and turned into dates. Most checks are
 * tables of inputs and expected results, run in a loop that names the failing text. The number and
 * separator tests first choose separators with Use, because the same text can be a number under
 * one setting and plain text under another. The short date tests need no such setup: they fix the
 * two field orders, the century rule, and which bad inputs give zero and which raise. The last
 * test steps a date along a series.
 */
#include <gtest/gtest.h>

#include "Settings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/WideText.h"

namespace {

// Builds the text byte by byte because the encoded samples contain zero bytes, at which a string
// made from a plain literal would end.
AnsiString Bytes(std::initializer_list<int> b) {
  AnsiString s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(TextType, KindOfCellText) {
  struct Case { AnsiString s; bool html; TTextType type; };
  // Encoded text starts with the bytes 7C 5C, then holds two bytes per character, high byte first:
  // 00 3D is "=" and 00 31 is "1". A leading "=" wins over HTML, and HTML tags count only when the
  // flag is true.
  const Case cases[] = {
      {"", true, ttText},
      {"=1+2", false, ttFormula},
      {"=<B>x</B>", true, ttFormula},
      {Bytes({0x7C, 0x5C, 0x00, 0x3D, 0x00, 0x31}), false, ttFormula},  // encoded "=1"
      {Bytes({0x7C, 0x5C, 0x00, 0x3D}), false, ttUnicode},              // encoded "="
      {Bytes({0x7C, 0x5C, 0x00, 0x3D, 0x04, 0x31}), false, ttUnicode},  // second unit not below 0x100
      {"|\\", false, ttUnicode},
      {"x|\\", true, ttText},
      {"{\\rtf1 x}", true, ttRTF},
      {"<b>bold", true, ttText},  // lower-case tags without "</" are plain
      {"a</b>", true, ttHTML},
      {"<B>x", true, ttHTML},
      {"<I>x", true, ttHTML},
      {"<B>x</B>", false, ttText},
  };
  for (const Case& c : cases) EXPECT_EQ(TextType(c.s, c.html), c.type) << c.s;
  // Ties the hand-written bytes above to the real encoder: its output for the same text must also
  // be recognised as a formula.
  EXPECT_EQ(TextType(EncodeWideStr(u"=1"), false), ttFormula);
}

// The arguments of Use are the decimal separator, the thousands separator, the date separator and
// the short date pattern.
class CellValues : public WithSettings {};

TEST_F(CellValues, IsTypeWithCommaThousandsAndPointDecimals) {
  Use('.', ',', '/', "m/d/yyyy");
  struct Case { const char* s; TAutoType type; };
  // A leading minus is accepted but a plus is not, and an exponent needs digits on both sides. A
  // lone "-" counts as numeric, so atNumeric does not promise that the text converts to a number.
  const Case cases[] = {
      {"", atString},          {"-", atNumeric},        {"123", atNumeric},       {"-123", atNumeric},
      {"12,345.6", atFloat},   {"12.5", atFloat},       {"1.5E-3", atScientific}, {"-1E-5", atScientific},
      {"1e5", atScientific},   {"+5", atString},        {"1E", atString},         {"E5", atString},
      {"1E5E", atString},      {"1,2,3", atString},     {",123", atString},       {"1.2.3", atString},
      {"1-2", atString},       {"--5", atString},       {"abc", atString},        {"12 kg", atString},
  };
  for (const Case& c : cases) EXPECT_EQ(IsType(c.s), c.type) << c.s;
}

TEST_F(CellValues, IsTypeFollowsTheRussianSeparators) {
  Use(',', ' ', '.', "dd.mm.yyyy");
  EXPECT_EQ(IsType("12,5"), atFloat);
  EXPECT_EQ(IsType("12 345,5"), atFloat);
  // Here the point is neither the decimal nor the thousands separator, so the text that was a
  // float under the other settings is now a plain string.
  EXPECT_EQ(IsType("12.5"), atString);
  EXPECT_EQ(IsType("1,5E3"), atScientific);
}

TEST_F(CellValues, IsDateStrNeedsTwoSeparatorsNotInFront) {
  Use(',', ' ', '.', "dd.mm.yyyy");
  struct Case { const char* s; bool date; };
  // Only the separators' places matter: "1.2." passes although its last field is empty, so a true
  // result does not mean the text can be converted.
  const Case cases[] = {
      {"1.2.3", true}, {"01.02.2010", true}, {"1.2.", true}, {".1.2", false}, {"1..2", false}, {"12.5", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDateStr(c.s), c.date) << c.s;
}

TEST_F(CellValues, RemoveSepsPreparesNumberTexts) {
  Use('.', ',', '/', "m/d/yyyy");
  struct Case { const char* s; const char* r; };
  // Brackets mean a negative amount: "(1,234.50)" loses its comma and becomes "-1234.50". The
  // result need not be a number, as "Euro 5" leaves just "E".
  const Case cases[] = {
      {"(1,234.50)", "-1234.50"}, {"USD 12", "12"}, {"12 kg", "12"}, {"", ""}, {"  -5 ", "-5"},
      {"Euro 5", "E"},            {"$1,000,000", "1000000"},       {"1.5e3x", "1.5e3"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemoveSeps(c.s), c.r) << c.s;
  Use(',', '.', '.', "dd.mm.yyyy");
  // The thousands point goes first and the decimal comma then becomes a point, so the result uses
  // a point whatever the settings.
  EXPECT_EQ(RemoveSeps("1.234,5"), "1234.5");
}

TEST_F(CellValues, FixDecimalSeparatorOnlyForCommaLocales) {
  Use(',', ' ', '.', "dd.mm.yyyy");
  // Only the first comma is replaced.
  EXPECT_EQ(FixDecimalSeparator("1,5,6"), "1.5,6");
  Use('.', ',', '/', "m/d/yyyy");
  EXPECT_EQ(FixDecimalSeparator("1,5"), "1,5");
}

TEST(ShortDates, DayMonthYearOrders) {
  struct Case { const char* s; bool us; int y, m, d; };
  // Years up to 25 land in the 2000s and 26 already means 1926. Larger values are added to 1900,
  // so 2010 becomes 3910.
  const Case cases[] = {
      {"31/12/99", false, 1999, 12, 31}, {"1-2-25", false, 2025, 2, 1}, {"1.2.26", false, 1926, 2, 1},
      {"12/31/99", true, 1999, 12, 31},  {"1/2/2010", false, 3910, 2, 1},  // four digits are not recognised
      {"1/2/0", false, 2000, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    TDateTime d = c.us ? StrToShortdateUS(c.s) : StrToShortDateEU(c.s);
    EXPECT_EQ(d, EncodeDate(c.y, c.m, c.d));
  }
}

TEST(ShortDates, UnparsableTextsAreZeroAndImpossibleDatesRaise) {
  // Each text lacks three numbers joined by one repeated separator; "1/2.3" mixes two. Such texts
  // return 0.0 quietly, while well-formed but impossible dates raise, so callers must handle both
  // outcomes.
  for (const char* s : {"1/2", "", "a/b/c", "1/2.3", "1/2/3/4", "12", "1//"}) {
    EXPECT_EQ(StrToShortDateEU(s), 0.0) << s;
    EXPECT_EQ(StrToShortdateUS(s), 0.0) << s;
  }
  EXPECT_THROW(StrToShortDateEU("31/13/99"), EConvertError);
  EXPECT_THROW(StrToShortdateUS("2/30/99"), EConvertError);
  EXPECT_THROW(StrToShortDateEU("0/1/99"), EConvertError);
  // A day or month beyond 16 bits must not wrap into a valid one.
  EXPECT_THROW(StrToShortDateEU("65537/1/99"), EConvertError);
  EXPECT_THROW(StrToShortDateEU("-1/1/99"), EConvertError);
}

TEST(ShortDates, NextDateOfASeries) {
  // The fractions are times of day, noon and six o'clock, which show whether a step keeps or drops
  // the time.
  const TDateTime jan31 = EncodeDate(2024, 1, 31) + 0.5;
  const TDateTime jan15 = EncodeDate(2024, 1, 15) + 0.25;
  // One month after 31 January would be 31 February. The day is not moved to the month's end; the
  // call raises.
  EXPECT_THROW(GetNextDate(jan31, 0, 1, 0, 0), EConvertError);
  // The month step is a 16-bit value, so 65535 acts as minus one: January 2024 goes back to
  // December 2023, and the time is dropped.
  EXPECT_EQ(GetNextDate(jan15, 0, 65535, 0, 0), EncodeDate(2023, 12, 15));
  EXPECT_EQ(GetNextDate(EncodeDate(2024, 3, 15), 0, 65535, 0, 0), EncodeDate(2024, 2, 15));
  // March plus 11 is month 14, which becomes February of the next year.
  EXPECT_EQ(GetNextDate(EncodeDate(2023, 3, 10) + 0.5, 0, 11, 0, 0), EncodeDate(2024, 2, 10));
  EXPECT_THROW(GetNextDate(jan15, 0, 65534, 0, 0), EConvertError);
  EXPECT_EQ(GetNextDate(EncodeDate(2023, 3, 10) + 0.5, 1, 0, 0, 0), EncodeDate(2024, 3, 10));
  EXPECT_THROW(GetNextDate(EncodeDate(2024, 2, 29), 1, 0, 0, 0), EConvertError);
  // With only a day step given, the 3 days are used and the increment of 7 is ignored.
  EXPECT_EQ(GetNextDate(jan15, 0, 0, 3, 7), jan15 + 3);   // days keep the time of day
  EXPECT_EQ(GetNextDate(jan15, 0, 0, 0, 1.5), jan15 + 1.5);
  EXPECT_EQ(GetNextDate(jan15, 0, 2, 1, 1.5), jan15 + 1.5);  // mixed steps use the increment
  // The result would fall in year 10000, past the last year a TDateTime can hold.
  EXPECT_THROW(GetNextDate(EncodeDate(9999, 6, 1), 1, 0, 0, 0), EConvertError);
}

}  // namespace

// The lines of the numbers files: what reads, as what numbers, and how each kind of damage is
// named; the two number scanners.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "windows/ConstFileText.h"

namespace {

TValueKind Decimals(int) { return TValueKind::Decimal; }

// A file's numbers as "a b|c d|..." (lines apart by "|"), or its damage in UTF-8.
std::string Outcome(std::string_view bytes, const TValueFormat& format) {
  const TValueText text = ReadValueText(bytes, format);
  if (!text.Damage.empty()) return AnsiToUtf8(text.Damage);
  std::string out;
  for (int k = 0; k < format.Lines; ++k) {
    if (k) out += "|";
    for (int n = 0; n < format.Numbers; ++n) {
      if (n) out += " ";
      const TFileNumber& number = text.At(k, n, format.Numbers);
      const TValueKind kind = format.Kind ? format.Kind(k) : TValueKind::Integer;
      out += kind == TValueKind::Integer ? std::to_string(number.Int) : std::string(number.Text);
    }
  }
  return out;
}

TEST(ValueText, LineEndsAMarkAndBlankLinesAfterTheValues) {
  const TValueFormat pairs{3, 2};
  struct Case {
    std::string bytes;
    const char* outcome;
  };
  const Case cases[] = {
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n", "1 2|3 4|5 6"},
      {"\xEF\xBB\xBF" "1; 2;\r\n3; 4;\r\n5; 6;\r\n", "1 2|3 4|5 6"},  // a byte-order mark
      {"1; 2;\n3; 4;\n5; 6;\n", "1 2|3 4|5 6"},                       // LF alone
      {"1; 2;\r\n3; 4;\n5; 6;\r\n", "1 2|3 4|5 6"},                   // one LF among CR LF
      {"1; 2;\r3; 4;\r5; 6;\r", "1 2|3 4|5 6"},                       // CR alone
      {"1; 2;\r\n3; 4;\r\n5; 6;", "1 2|3 4|5 6"},                     // no line end after the last
      {"1; 2;\r\n3; 4;\r\n5; 6\r\n", "1 2|3 4|5 6"},                  // the last ";" left out
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n\r\n  \r\n", "1 2|3 4|5 6"},       // an editor's empty lines
      {" \t-1 ;\t+2 ; \r\n3;4\r\n5 ; 6 ;  \r\n", "-1 2|3 4|5 6"},    // blanks and signs
      {"1; 2;\r\n3; 4;\r\n5; 6", "строка 3 («5; 6») оборвана"},
      {"1; 2;\r\n3; 4;\r\n5;", "строка 3 («5;») оборвана"},
      {"1; 2;\r\n3; 4;\r\n5", "строка 3 («5») оборвана"},
      {"1; 2;\r\n\r\n3; 4;\r\n5; 6;\r\n", "строка 2 пуста"},
      {"1; 2;\r\n\r\n3; 4;\r\n", "строка 2 пуста"},
      {"1; 2;\r\n3; 4;\r\n", "в нем 2 строки, а нужно 3 (файл обрезан?)"},
      {"1; 2;\r\n3;", "в нем 2 строки, а нужно 3 (последняя оборвана: файл обрезан?)"},
      {"", "в нем нет ни одной строки значений"},
      {"\xEF\xBB\xBF", "в нем нет ни одной строки значений"},
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n7; 8;\r\n", "1 2|3 4|5 6"},               // lines past the format
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\nx\r\n", "1 2|3 4|5 6"},
      {"1; 2;\r\nx; 4;\r\n5; 6;\r\n", "в строке 2 («x; 4;») нет числа"},
      {"1; 2;\r\n3;\r\n5; 6;\r\n", "в строке 2 («3;») нет второго числа"},
      {"1; 2;\r\n3\r\n5; 6;\r\n", "в строке 2 («3») нет второго числа"},
      {"1; 2;\r\n3 4;\r\n5; 6;\r\n", "в строке 2 («3 4;») после числа лишний текст"},
      {"1; 2;\r\n3; 4; 9;\r\n5; 6;\r\n", "в строке 2 («3; 4; 9;») после значений лишний текст"},
      {"1; 2;\r\n3,5; 4;\r\n5; 6;\r\n", "в строке 2 («3,5; 4;») дробное число, а нужно целое"},
      {"1; 2;\r\n3; 4.0;\r\n5; 6;\r\n", "в строке 2 («3; 4.0;») дробное число, а нужно целое"},
      {"1; 2;\r\n3; 2147483648;\r\n5; 6;\r\n", "в строке 2 («3; 2147483648;») число вне допустимого диапазона"},
      {"1; -2147483648;\r\n3; 2147483647;\r\n5; 6;\r\n", "1 -2147483648|3 2147483647|5 6"},
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n\x1B[0m", "строка 4 содержит управляющий байт 0x1B"},
      // A DOS end-of-file byte after the values, with or without line ends and blanks after it.
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n\x1A", "1 2|3 4|5 6"},
      {"1; 2;\r\n3; 4;\r\n5; 6;\x1A", "1 2|3 4|5 6"},
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n\x1A\r\n \x1A", "1 2|3 4|5 6"},
      {"1; 2;\r\n3; 4;\r\n5; 6;\r\n\x1A" "7; 8;\r\n", "строка 4 содержит управляющий байт 0x1A"},
      {"1; 2;\r\n3; 4;\x1A\r\n5; 6;\r\n", "строка 2 содержит управляющий байт 0x1A"},
      {"1; 2;\r\n3; 4;\r\n\x1A", "в нем 2 строки, а нужно 3 (файл обрезан?)"},
      // CR CR LF (CR LF written again in text mode) is one line end.
      {"1; 2;\r\r\n3; 4;\r\r\n5; 6;\r\r\n", "1 2|3 4|5 6"},
      {"1; 2;\r\r\r\n3; 4;\r\n5; 6;\r\r\n\r\r\n", "1 2|3 4|5 6"},
      {"1; 2;\r\r3; 4;\r\n5; 6;\r\n", "строка 2 пуста"},  // CR CR without LF: two line ends
      // UTF-16, with its mark or without.
      {std::string("\xFF\xFE" "1\0;\0 \0" "2\0;\0\r\0\n\0", 14), "он записан в UTF-16 (\"Юникод\"); сохраните его в UTF-8 или в Windows-1251 (ANSI)"},
      {std::string("\xFE\xFF\0" "1\0;", 6), "он записан в UTF-16 (\"Юникод\"); сохраните его в UTF-8 или в Windows-1251 (ANSI)"},
      {std::string("1\0;\0 \0" "2\0;\0", 10), "он записан в UTF-16 (\"Юникод\"); сохраните его в UTF-8 или в Windows-1251 (ANSI)"},
      // A spreadsheet's export: named by its separator.
      {"1,1\n2,2\n3,3\n", "в строке 1 («1,1») числа разделены запятой, а нужно «;» (файл сохранен как CSV?)"},
      {"1\t1\r\n2\t2\r\n3\t3\r\n", "в строке 1 («1\t1») числа разделены табуляцией, а нужно «;» (файл сохранен как CSV?)"},
      {"1;\t2;\r\n\t3\t;4\t\r\n5; 6;\r\n", "1 2|3 4|5 6"},
      {std::string("1; 2;\r\n3; 4\0;\r\n5; 6;\r\n", 21), "строка 2 содержит управляющий байт 0x00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.bytes, pairs), c.outcome) << c.bytes;
}

TEST(ValueText, AFileOfAnotherKindIsNamedByItsCount) {
  std::string nine, twentyEight;
  for (int k = 0; k < 9; ++k) nine += "100;\r\n";
  for (int k = 0; k < 28; ++k) twentyEight += "2,78;\r\n";
  EXPECT_EQ(Outcome(nine, {28, 1, Decimals}), "в нем 9 строк, а нужно 28 (столько в файле констант канала)");
  // More lines than the format: the count and shape of another kind name it as that kind; else
  // named by the line that does not read, and by the count.
  EXPECT_EQ(Outcome(twentyEight, {9, 1}), "в нем 28 строк, а нужно 9 (столько в файле констант датчика)");
  EXPECT_EQ(Outcome(twentyEight, {8, 2}),
            "в строке 1 («2,78;») дробное число, а нужно целое (в нем 28 строк, столько в файле констант датчика)");
  EXPECT_EQ(Outcome("1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n", {10, 1}),
            "в нем 8 строк, а нужно 10 (столько в таблице подключений)");
  EXPECT_EQ(Outcome("1;\r\n2;\r\n3;\r\n4;\r\n5;\r\n6;\r\n7;\r\n8;\r\n9;\r\n10;\r\n11;\r\n", {9, 1}), "1|2|3|4|5|6|7|8|9");
  // A format that takes fewer lines reads as many as there are.
  const TValueText fewer = ReadValueText("1; 2;\r\n3; 4;\r\n", {5, 2, nullptr, 1});
  EXPECT_TRUE(fewer.Damage.empty());
  EXPECT_EQ(fewer.Lines, 2);
  EXPECT_TRUE(fewer.LastEnded);
  EXPECT_FALSE(ReadValueText("1; 2;\r\n3; 4;", {5, 2, nullptr, 1}).LastEnded);
  EXPECT_EQ(Outcome("1;\r\n", {9, 1}), "в нем 1 строка, а нужно 9 (файл обрезан?)");
  EXPECT_EQ(Outcome("1;\r\n2;\r\n3;\r\n4;\r\n5;\r\n", {9, 1}), "в нем 5 строк, а нужно 9 (файл обрезан?)");
  // A long line is quoted by its start.
  const std::string longLine = "1" + std::string(60, ' ') + "x;";
  EXPECT_EQ(Outcome(longLine + "\r\n", {1, 1}),
            "в строке 1 («1" + std::string(39, ' ') + "…») после числа лишний текст");
}

TEST(ValueText, DecimalNumbersTakeEitherSeparator) {
  struct Case {
    const char* line;
    std::optional<float> value;  // none: damaged
  };
  const Case cases[] = {
      {"2,780;", 2.78f},   {"2.780;", 2.78f},  {"2.78", 2.78f},     {" -0,05;", -0.05f}, {"1.5e3;", 1500.f},
      {"1,5E-2", 0.015f},  {"5.;", 5.f},       {",5", 0.5f},        {"+3", 3.f},         {"1e-60", 0.f},
      {"7e;", std::nullopt},  {"0x10", std::nullopt}, {"nan", std::nullopt}, {"inf;", std::nullopt},
      {"-", std::nullopt}, {".", std::nullopt}, {"1e60", std::nullopt}, {"2,78,5;", std::nullopt},
  };
  for (const Case& c : cases) {
    const TValueText text = ReadValueText(std::string(c.line) + "\r\n", {1, 1, Decimals});
    ASSERT_EQ(text.Damage.empty(), c.value.has_value()) << c.line << ": " << AnsiToUtf8(text.Damage);
    if (c.value) {
      EXPECT_EQ(text.Numbers[0].Real, *c.value) << c.line;
    }
  }
  const TFormatSettings saved = FormatSettings;
  for (const char separator : {',', '.'}) {
    FormatSettings.DecimalSeparator = separator;
    EXPECT_EQ(LocaleDecimalText("0.45"), std::string("0") + separator + "45");
    EXPECT_EQ(LocaleDecimalText("-1,5E-2"), std::string("-1") + separator + "5E-2");
  }
  FormatSettings = saved;
}

TEST(ValueText, KindsMayDifferByLine) {
  const TValueFormat constants{3, 1, [](int line) { return line == 1 ? TValueKind::Decimal : TValueKind::Integer; }};
  EXPECT_EQ(Outcome("256;\r\n0.45;\r\n7;\r\n", constants), "256|0.45|7");
  EXPECT_EQ(Outcome("256;\r\n0,45;\r\n7,5;\r\n", constants), "в строке 3 («7,5;») дробное число, а нужно целое");
}

}  // namespace

// The edit-mask language without a window: parsing, accepted characters, edit text and text.
#include <gtest/gtest.h>

#include "platform/forms/MaskEdit.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"

namespace {

class MaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = FormatSettings;
    FormatSettings.DateSeparator = '.';
    FormatSettings.TimeSeparator = ':';
  }
  void TearDown() override { FormatSettings = saved; }
  TFormatSettings saved;
};

TEST_F(MaskTest, FieldsLiteralsAndBlanks) {
  struct Case {
    const char* mask;
    const char* empty;  // the edit text of an empty value
    bool save;
    char blank;
  } cases[] = {
      {"00/00/0000;1;_", "__.__.____", true, '_'},
      {"!90:00;1;_", "__:__", true, '_'},
      {"000;0;*", "***", false, '*'},
      {"000;1;1", "___", true, '_'},  // a blank a position would take is no blank
      {"LL00;1;x", "____", true, '_'},
      {"CC;1;#", "__", true, '_'},
      {"00;1;x", "xx", true, 'x'},
      {"(999) 000-0000;1; ", "(   )    -    ", true, ' '},
      {"\\A\\;00", "A;__", true, '_'},  // escaped letters and separators are literals
      {"LL_00", "__ __", true, '_'},    // '_' stands for a space literal
      {">LL<ll", "____", true, '_'},
      {"", "", true, '_'},
  };
  for (const Case& c : cases) {
    TEditMask m(c.mask);
    EXPECT_EQ(m.EmptyText(), c.empty) << c.mask;
    EXPECT_EQ(m.SaveLiterals(), c.save) << c.mask;
    EXPECT_EQ(m.Blank(), c.blank) << c.mask;
  }
}

TEST_F(MaskTest, EachMaskCharacterAcceptsItsClass) {
  TEditMask m("LlAaCc09#");
  struct Probe {
    int index;
    char ch;
    bool ok;
  } probes[] = {
      {0, 'x', true}, {0, '5', false}, {0, ' ', false}, {1, 'Q', true},  {1, '-', false},
      {2, '7', true}, {2, 'b', true},  {2, '.', false}, {3, 'z', true},  {4, '.', true},
      {5, ' ', true}, {6, '3', true},  {6, 'a', false}, {7, '9', true},  {7, '+', false},
      {8, '+', true}, {8, '-', true},  {8, '4', true},  {8, 'x', false},
  };
  for (const Probe& p : probes) EXPECT_EQ(m.Accept(p.index, p.ch) != 0, p.ok) << p.index << " '" << p.ch << "'";
  // Cyrillic letters are letters of the code page.
  EXPECT_NE(m.Accept(0, "ж"_a[0]), 0);
  EXPECT_NE(m.Accept(0, "Ё"_a[0]), 0);
}

TEST_F(MaskTest, CaseConversionFollowsTheMarks) {
  TEditMask m(">LL<LL<>L");
  EXPECT_EQ(m.Accept(0, 'a'), 'A');
  EXPECT_EQ(m.Accept(2, 'B'), 'b');
  EXPECT_EQ(m.Accept(4, 'q'), 'q');
  EXPECT_EQ(m.Accept(0, "я"_a[0]), "Я"_a[0]);
}

TEST_F(MaskTest, EditTextAndTextConvertBothWays) {
  struct Case {
    const char* mask;
    const char* value;
    const char* editText;
    const char* text;
  } cases[] = {
      {"00/00/0000;1;_", "12.05.2024", "12.05.2024", "12.05.2024"},
      {"00/00/0000;1;_", "12.05", "12.05.____", "12.05.    "},
      {"00/00/0000;0;_", "12052024", "12.05.2024", "12052024"},
      {"000;0;_", "12", "12_", "12"},                 // unsaved literals: empty ends go
      {"!999;0;_", "12", "_12", "12"},                // '!' fills from the right
      {"(999) 000-0000;0;_", "4951234567", "(495) 123-4567", "4951234567"},
      {"LL-00;1;_", "ab-1x", "ab-1_", "ab-1 "},        // a character the slot refuses stays blank
      {">LL;1;_", "ru", "RU", "RU"},
  };
  for (const Case& c : cases) {
    TEditMask m(c.mask);
    AnsiString et = m.ToEditText(c.value);
    EXPECT_EQ(et, c.editText) << c.mask << " <- " << c.value;
    EXPECT_EQ(m.ToText(et), c.text) << c.mask << " <- " << c.value;
  }
  EXPECT_EQ(FormatMaskText("000-000;0;_", "123456"), "123-456");
  EXPECT_EQ(FormatMaskText("", "as is"), "as is");
}

TEST_F(MaskTest, RequiredPositionsAndNavigation) {
  TEditMask m("00:99;1;_");
  EXPECT_EQ(m.FirstMissing("12:__"), -1);  // optional digits may stay blank
  EXPECT_EQ(m.FirstMissing("1_:__"), 1);
  EXPECT_EQ(m.FirstMissing("__:34"), 0);
  EXPECT_EQ(m.NextEditable(2), 3);
  EXPECT_EQ(m.PrevEditable(2), 1);
  EXPECT_EQ(m.NextEditable(5), -1);
  // A mask that ends in an escape keeps the backslash as a literal instead of reading past the end.
  TEditMask tail("00\\");
  EXPECT_EQ(tail.EmptyText(), "__\\");
}

}  // namespace

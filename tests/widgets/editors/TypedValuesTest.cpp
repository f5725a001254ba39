// What the engineer types, pastes or drops is what is stored: key sequences typed into each kind of
// editor under the Russian format settings (decimal ",", thousand separator 0xA0, dates
// "dd.mm.yyyy", the keypad's decimal key typing ","), with the text shown while editing, the text
// shown and the value read after the focus has left, and the beeps of what was refused. The grid's
// spin editors are played the same way, ending with Enter, Tab or a click on another cell.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "EditorsFixture.h"
#include "platform/forms/EditFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/Ole.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/AsgSpinEdit.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/GridCellEditors.h"

namespace {

enum TKind {
  SpinInteger,      // limits 5..50
  SpinIntegerFree,  // no limits
  SpinFloat,        // Precision 2, limits 0..100
  SpinFloatShort,   // Precision 0, limits 0..100
  SpinDate,         // limits 01.01.2024..31.12.2024
  SpinTime,
  EditInteger,      // etNumeric, Signed
  EditFloat,        // etFloat, Precision 2, Signed
  EditMoney,        // etMoney, Precision 2
};

struct Typed {
  TKind kind;
  const char* keys;     // typed over the whole text; "{...}" are keys, "{Drop}" drops clip
  const char* clip;     // clipboard text for a "{C+v}", or the text a "{Drop}" drops
  const char* editing;  // shown before leaving
  const char* text;     // shown after leaving
  double value;         // read after leaving
  int beeps;            // while typing and leaving
};

// Plays keys into the focused editor; "{Drop}" drops Dropped (8-bit text) from another program
// onto Target, behind its text.
void PlayWithDrops(const std::string& Keys, const char* Dropped, TWinControl* Target) {
  size_t from = 0;
  for (size_t at; (at = Keys.find("{Drop}", from)) != std::string::npos; from = at + 6) {
    edittest::Play(Keys.substr(from, at - from));
    const TPoint p = Target->ClientToScreen(TPoint(Target->ClientWidth() - 30, Target->ClientHeight() / 2));
    winsys::DesktopDrop(POINT(p.x, p.y), {}, AnsiToUtf8(Dropped ? Dropped : ""));
    edittest::PumpAll();
  }
  edittest::Play(Keys.substr(from));
}

class TypedValues : public RussianEditorsTest {
 protected:
  void SetUp() override {
    RussianEditorsTest::SetUp();
    OleInitialize(nullptr);
  }
  void TearDown() override {
    RussianEditorsTest::TearDown();
    OleUninitialize();
  }
  // A fresh editor of the kind, and how its value is read.
  TCustomEdit* MakeEditor(TKind kind, std::function<double()>& read) {
    if (kind >= EditInteger) {
      auto* e = Make<TAdvEdit>(20, 20, 140);
      e->SetOleDropTarget(true);
      e->SetSigned(kind != EditMoney);
      e->SetEditType(kind == EditInteger ? etNumeric : kind == EditFloat ? etFloat : etMoney);
      if (kind != EditInteger) e->SetPrecision(2);
      read = kind == EditInteger ? std::function<double()>([e] { return double(e->GetInt()); })
                                 : std::function<double()>([e] { return e->GetFloat(); });
      return e;
    }
    auto* s = Make<TAsgSpinEdit>(20, 20, 140);
    switch (kind) {
      case SpinInteger:
        s->SetMinValue(5);
        s->SetMaxValue(50);
        break;
      case SpinIntegerFree: s->SetMaxValue(0); break;
      case SpinFloat: case SpinFloatShort:
        s->SetSpinType(sptFloat);
        s->SetPrecision(kind == SpinFloat ? 2 : 0);
        break;
      case SpinDate:
        s->SetMinDateValue(EncodeDate(2024, 1, 1));
        s->SetMaxDateValue(EncodeDate(2024, 12, 31));
        s->SetSpinType(sptDate);
        break;
      case SpinTime: s->SetSpinType(sptTime); break;
      default: break;
    }
    switch (kind) {
      case SpinFloat: case SpinFloatShort: read = [s] { return s->GetFloatValue(); }; break;
      case SpinDate: read = [s] { return s->GetDateValue(); }; break;
      case SpinTime: read = [s] { return s->GetTimeValue(); }; break;
      default: read = [s] { return double(s->GetValue()); }; break;
    }
    return s;
  }
};

const char* KindName(TKind k) {
  static const char* const names[] = {"spin 5..50",    "spin integer",  "spin float Precision 2",
                                      "spin float Precision 0", "spin date 2024", "spin time",
                                      "edit integer",  "edit float",    "edit money"};
  return names[k];
}

TEST_F(TypedValues, TheTextAfterLeavingIsTheValueStored) {
  const double d8mar = EncodeDate(2024, 3, 8), d1jan = EncodeDate(2024, 1, 1), d31dec = EncodeDate(2024, 12, 31);
  const Typed cases[] = {
      // Integers: text that is no value shows the value it reads as; the type's ends hold.
      {SpinInteger, "12", nullptr, "12", "12", 12, 0},
      {SpinInteger, "70", nullptr, "70", "50", 50, 0},
      {SpinInteger, "{Back}", nullptr, "", "5", 5, 0},
      {SpinInteger, "-", nullptr, "-", "5", 5, 0},
      {SpinInteger, "{C+v}", "abc", "0", "5", 5, 1},
      {SpinInteger, "7{Up}{Up}", nullptr, "9", "9", 9, 0},
      {SpinIntegerFree, "2147483647{Up}", nullptr, "2147483647", "2147483647", 2147483647.0, 0},
      {SpinIntegerFree, "-2147483648{Down}{PgDn}", nullptr, "-2147483648", "-2147483648", -2147483648.0, 0},
      {SpinIntegerFree, "99999999999", nullptr, "99999999999", "2147483647", 2147483647.0, 0},
      {SpinIntegerFree, "1.5", nullptr, "15", "15", 15, 1},  // no decimals in an integer: the point beeps
      {SpinInteger, "1{NumDec}5", nullptr, "15", "15", 15, 1},
      {SpinInteger, "{C+v}", " 1 234 ", "1234", "50", 50, 0},  // blanks and thousand separators go, then the limit
      {SpinInteger, "{C+v}", "12,5", "0", "5", 5, 1},          // no integer: refused, and 0 keeps to the limit
      {SpinIntegerFree, "{C+v}", "-1\xA0" "234", "-1234", "-1234", -1234, 0},
      {SpinIntegerFree, "12{C+a}{C+x}{C+v}{C+v}", nullptr, "1212", "1212", 1212, 0},
      {SpinIntegerFree, "12{C+a}{C+c}{Right}{C+v}", nullptr, "1212", "1212", 1212, 0},
      {SpinIntegerFree, "12{C+z}", nullptr, "0", "0", 0, 0},
      {EditInteger, "-12", nullptr, "-12", "-12", -12, 0},
      {EditInteger, "-", nullptr, "-", "0", 0, 0},
      {EditInteger, "{Back}", nullptr, "", "0", 0, 0},
      {EditInteger, "2147483648", nullptr, "2147483648", "2147483647", 2147483647.0, 0},
      {EditInteger, "99999999999", nullptr, "99999999999", "2147483647", 2147483647.0, 0},
      {EditInteger, "-2147483649", nullptr, "-2147483649", "-2147483648", -2147483648.0, 0},
      {EditInteger, "{C+v}", " 1 234 ", "1234", "1234", 1234, 0},
      {EditInteger, "1.5x", nullptr, "15", "15", 15, 2},  // no point, no letter: each beeps
      {EditInteger, "7{C+v}", "1.2.3", "7", "7", 7, 1},
      {EditInteger, "7{C+v}", "0x10", "7", "7", 7, 1},
      {EditInteger, "7{C+v}", "1e5", "7", "7", 7, 1},
      {EditInteger, "7{C+v}", "\xE0\xE1\xE2", "7", "7", 7, 1},  // "абв"
      {EditInteger, "12{C+v}", "-", "12", "12", 12, 1},              // a sign only in front
      {EditInteger, "{C+v}", "5-3", "0", "0", 0, 1},
      // Floats: the point from the main keyboard is the decimal separator.
      {SpinFloat, "1.5", nullptr, "1,5", "1,50", 1.5, 0},
      {SpinFloat, "1,5", nullptr, "1,5", "1,50", 1.5, 0},
      {SpinFloat, "1.5.2", nullptr, "1,52", "1,52", 1.52, 1},  // a second separator is refused
      {SpinFloat, "1,5.2", nullptr, "1,52", "1,52", 1.52, 1},
      {SpinFloat, ".5", nullptr, ",5", "0,50", 0.5, 0},
      {SpinFloat, "-", nullptr, "-", "0,00", 0, 0},
      {SpinFloat, "{Back}", nullptr, "", "0,00", 0, 0},
      {SpinFloat, "250.5", nullptr, "250,5", "100,00", 100, 0},
      {SpinFloat, "1.5{Up}", nullptr, "1,60", "1,60", 1.6, 0},
      {SpinFloat, "1{NumDec}5", nullptr, "1,5", "1,50", 1.5, 0},
      {SpinFloat, "{C+v}", "1.5", "1,5", "1,50", 1.5, 0},
      {SpinFloat, "{C+v}", " 2,5 ", "2,5", "2,50", 2.5, 0},
      {SpinFloat, "{C+v}", "1 234,5", "1234,5", "100,00", 100, 0},
      {SpinFloat, "{C+v}", "1\xA0" "234.5", "1234,5", "100,00", 100, 0},
      {SpinFloat, "7{C+a}{C+v}", "1.2.3", "7", "7,00", 7, 1},  // a second separator: the paste is refused
      {SpinFloat, "{C+v}", "1,5x", "0,00", "0,00", 0, 1},
      {SpinFloatShort, "12.25", nullptr, "12,25", "12,25", 12.25, 0},
      {SpinFloatShort, "9999999999999999999999", nullptr, "999999999999999", "100", 100, 7},
      {SpinFloatShort, "2.50", nullptr, "2,50", "2,5", 2.5, 0},
      {EditFloat, "1.5", nullptr, "1,5", "1,50", 1.5, 0},
      {EditFloat, "-3.25", nullptr, "-3,25", "-3,25", -3.25, 0},
      {EditFloat, "1.5.7", nullptr, "1,75", "1,75", 1.75, 0},  // a second separator puts the caret behind the first
      {EditFloat, "1..5", nullptr, "1,5", "1,50", 1.5, 1},  // ... and beeps where the caret is behind it already
      {EditFloat, "{C+v}", "2.75", "2,75", "2,75", 2.75, 0},
      {EditFloat, "{C+v}", " 1 234.5 ", "1234,50", "1234,50", 1234.5, 0},
      {EditFloat, "1{NumDec}5", nullptr, "1,5", "1,50", 1.5, 0},
      {EditFloat, "9999999999999999999999999999999999999999", nullptr, "9999999999999", "9999999999999,00",
       9999999999999.0, 27},
      {EditFloat, "1a5", nullptr, "15", "15,00", 15, 1},
      {EditFloat, "7{C+a}{C+v}", "1.2.3", "7", "7,00", 7, 1},
      {EditFloat, "7{C+a}{C+v}", "1e5", "7", "7,00", 7, 1},
      {EditFloat, "7{C+a}{C+v}", "0x10", "7", "7,00", 7, 1},
      {EditFloat, "7{C+a}{C+v}", "\xE0\xE1\xE2", "7", "7,00", 7, 1},
      // Money: thousand separators come by themselves.
      {EditMoney, "1234.5", nullptr, "1\xA0" "234,5", "1\xA0" "234,50", 1234.5, 0},
      {EditMoney, "1234,5", nullptr, "1\xA0" "234,5", "1\xA0" "234,50", 1234.5, 0},
      {EditMoney, ".75", nullptr, "0,75", "0,75", 0.75, 0},
      {EditMoney, "{Back}", nullptr, "", "0,00", 0, 0},
      {EditMoney, "1{NumDec}5", nullptr, "1,5", "1,50", 1.5, 0},
      {EditMoney, "{C+v}", "1 234,5", "1\xA0" "234,50", "1\xA0" "234,50", 1234.5, 0},
      {EditMoney, "123456789012345678901234", nullptr, "1\xA0" "234\xA0" "567\xA0" "890\xA0" "123",
       "1\xA0" "234\xA0" "567\xA0" "890\xA0" "123,00", 1234567890123.0, 11},
      {EditMoney, "12x", nullptr, "12", "12,00", 12, 1},
      {EditMoney, "7{C+a}{C+v}", "1.2.3", "7", "7,00", 7, 1},
      {EditMoney, "7{C+a}{C+v}", "1e5", "7", "7,00", 7, 1},
      {EditMoney, "7{C+a}{C+v}", "0x10", "7", "7,00", 7, 1},
      {EditMoney, "7{C+a}{C+v}", "\xE0\xE1\xE2", "7", "7,00", 7, 1},
      // Dates and times. A comma (the Russian keypad's decimal key) separates a date's fields; a
      // date or a time that can be none beeps on leaving and the value before comes back.
      {SpinDate, "08.03.2024", nullptr, "08.03.2024", "08.03.2024", d8mar, 0},
      {SpinDate, "8.3.2024", nullptr, "8.3.2024", "08.03.2024", d8mar, 0},
      {SpinDate, "08,03,2024", nullptr, "08.03.2024", "08.03.2024", d8mar, 0},
      {SpinDate, "08{NumDec}03{NumDec}2024", nullptr, "08.03.2024", "08.03.2024", d8mar, 0},
      {SpinDate, "{C+v}", "08,03,2024", "08.03.2024", "08.03.2024", d8mar, 0},
      {SpinDate, "31.02.2024", nullptr, "31.02.2024", "31.12.2024", d31dec, 1},
      {SpinDate, "29.02.2023", nullptr, "29.02.2023", "31.12.2024", d31dec, 1},
      {SpinDate, "00.01.2024", nullptr, "00.01.2024", "31.12.2024", d31dec, 1},
      {SpinDate, "29.02.2024", nullptr, "29.02.2024", "29.02.2024", EncodeDate(2024, 2, 29), 0},
      {SpinDate, "01.01.2024{Up}{Down}", nullptr, "01.01.2024", "01.01.2024", d1jan, 0},
      {SpinDate, "08.03.2030", nullptr, "08.03.2030", "31.12.2024", d31dec, 0},
      {SpinDate, "08032024123", nullptr, "08", "31.12.2024", d31dec, 10},  // a day takes two digits
      {SpinDate, "08.03.20245", nullptr, "08.03.2024", "08.03.2024", d8mar, 1},
      {SpinDate, "-8.3.2024", nullptr, "8.3.2024", "08.03.2024", d8mar, 1},
      {SpinDate, "8.3.2024.", nullptr, "8.3.2024", "08.03.2024", d8mar, 1},
      {SpinDate, "{C+v}", " 08.03.2024 ", "08.03.2024", "08.03.2024", d8mar, 0},
      {SpinDate, "{C+v}", "8 Mar", "31.12.2024", "31.12.2024", d31dec, 1},
      {SpinDate, "{C+v}", "08-03-2024", "31.12.2024", "31.12.2024", d31dec, 1},
      {SpinDate, "{C+v}", "123.03.2024", "31.12.2024", "31.12.2024", d31dec, 1},
      {SpinDate, "{C+v}", "08.03.2024.1", "31.12.2024", "31.12.2024", d31dec, 1},
      {SpinTime, "12:30", nullptr, "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      {SpinTime, "7:5:9", nullptr, "7:5:9", "7:05:09", EncodeTime(7, 5, 9, 0), 0},
      {SpinTime, "25:00", nullptr, "25:00", "0:00:00", 0, 1},
      {SpinTime, "7:30{Tab}", nullptr, "7:30:00", "7:30:00", EncodeTime(7, 30, 0, 0), 0},  // Tab leaves
      {SpinTime, "{Back}", nullptr, "", "0:00:00", 0, 0},
      {SpinTime, "12.30", nullptr, "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      {SpinTime, "12,30", nullptr, "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      {SpinTime, "12{NumDec}30", nullptr, "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      {SpinTime, "150", nullptr, "15", "15:00:00", EncodeTime(15, 0, 0, 0), 1},  // an hour takes two digits
      {SpinTime, "-7", nullptr, "7", "7:00:00", EncodeTime(7, 0, 0, 0), 1},
      {SpinTime, "{C+v}", " 7.5 ", "7:5", "7:05:00", EncodeTime(7, 5, 0, 0), 0},
      {SpinTime, "{C+v}", "7,15,30", "7:15:30", "7:15:30", EncodeTime(7, 15, 30, 0), 0},
      {SpinTime, "1{C+v}", "2:3:4:5", "1", "1:00:00", EncodeTime(1, 0, 0, 0), 1},  // a third separator: refused
      {SpinTime, "{C+v}", "150", "0:00:00", "0:00:00", 0, 1},
      // Control keys: a line break (Ctrl+Enter, Ctrl+J) or a tab (Ctrl+I) never goes in. The spin
      // edits refuse them as Enter; the enhanced edits drop them as keys they have no use for.
      {SpinInteger, "12{C+Enter}{C+j}{C+i}", nullptr, "12", "12", 12, 3},
      {SpinIntegerFree, "-12{C+Enter}{C+j}{C+i}", nullptr, "-12", "-12", -12, 3},
      {SpinFloat, "1.5{C+Enter}{C+j}{C+i}", nullptr, "1,5", "1,50", 1.5, 3},
      {SpinFloatShort, "2{C+Enter}{C+j}{C+i}", nullptr, "2", "2", 2, 3},
      {SpinDate, "08.03{C+Enter}{C+j}{C+i}.2024", nullptr, "08.03.2024", "08.03.2024", d8mar, 3},
      {SpinTime, "12:30{C+Enter}{C+j}{C+i}", nullptr, "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 3},
      {EditInteger, "12{C+Enter}{C+j}{C+i}", nullptr, "12", "12", 12, 0},
      {EditFloat, "1.5{C+Enter}{C+j}{C+i}", nullptr, "1,5", "1,50", 1.5, 0},
      {EditMoney, "1234{C+Enter}{C+j}{C+i}", nullptr, "1\xA0" "234", "1\xA0" "234,00", 1234, 0},
      // Drops from another program: the enhanced edits take them as a paste, the spin edits take
      // none.
      {SpinInteger, "12{Drop}", "34", "12", "12", 12, 0},
      {SpinIntegerFree, "12{Drop}", "34", "12", "12", 12, 0},
      {SpinFloat, "1.5{Drop}", "7", "1,5", "1,50", 1.5, 0},
      {SpinFloatShort, "2{Drop}", "7", "2", "2", 2, 0},
      {SpinDate, "08.03.2024{Drop}", "1", "08.03.2024", "08.03.2024", d8mar, 0},
      {SpinTime, "12:30{Drop}", "1", "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      {EditInteger, "7{Drop}", "2", "72", "72", 72, 0},
      {EditInteger, "7{Drop}", "1.5", "7", "7", 7, 1},
      {EditInteger, "7{Drop}", " 1 234 ", "71234", "71234", 71234, 0},
      {EditInteger, "{Back}{Drop}", "-12", "-12", "-12", -12, 0},
      {EditInteger, "7{Drop}", "\xE0\xE1\xE2", "7", "7", 7, 1},
      {EditInteger, "12{Drop}", "-3", "12", "12", 12, 1},
      {EditFloat, "7.00{Drop}", "1.5", "7,00", "7,00", 7, 1},
      {EditFloat, "{Back}{Drop}", "1.5", "1,50", "1,50", 1.5, 0},
      {EditFloat, "{Back}{Drop}", " 1 234.5 ", "1234,50", "1234,50", 1234.5, 0},
      {EditFloat, "{Back}{Drop}", "1e5", "", "0,00", 0, 1},
      {EditFloat, "{Back}{Drop}", "5-3", "", "0,00", 0, 1},
      {EditMoney, "7.00{Drop}", "1.5", "7,00", "7,00", 7, 1},
      {EditMoney, "{Back}{Drop}", "1234.5", "1\xA0" "234,50", "1\xA0" "234,50", 1234.5, 0},
      {EditMoney, "{Back}{Drop}", "-5", "", "0,00", 0, 1},  // unsigned
  };
  // The keypad's decimal key types the Russian layout's comma.
  winsys::SetLayoutChar(VK_DECIMAL, ',');
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + ": " + c.keys + (c.clip ? std::string(" / ") + c.clip : ""));
    std::function<double()> read;
    TCustomEdit* e = MakeEditor(c.kind, read);
    if (c.clip) SetClipboardText(c.clip);
    const int beeps = Beeps();
    e->SetFocus();
    Pump();
    e->SelectAll();
    PlayWithDrops(c.keys, c.clip, e);
    EXPECT_EQ(e->GetText(), c.editing);
    other->SetFocus();
    Pump();
    EXPECT_EQ(e->GetText(), c.text);
    EXPECT_NEAR(read(), c.value, 1e-9);
    EXPECT_EQ(Beeps() - beeps, c.beeps);
    delete e;
    Pump();
  }
  winsys::SetLayoutChar(VK_DECIMAL, 0);
}

// Random digit strings typed into the number edits: the text shown after leaving is the digits the
// edit took (those a double or the integer type holds; a digit refused beeps), and the value read
// is that text's number.
TEST_F(TypedValues, TypedDigitsAreTheValueReadOrRefusedWithABeep) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 40; ++round) {
    std::string digits;
    const int length = std::uniform_int_distribution<int>(1, 30)(random);
    // Leading zeros now and then: they hold no digit of the value.
    const int zeros = std::uniform_int_distribution<int>(0, 3)(random) == 0 ? 2 : 0;
    for (int i = 0; i < length; ++i) digits += char('0' + (i < zeros ? 0 : std::uniform_int_distribution<int>(0, 9)(random)));
    std::string significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    for (TKind kind : {EditInteger, EditFloat, EditMoney}) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + digits);
      std::function<double()> read;
      TCustomEdit* e = MakeEditor(kind, read);
      e->SetFocus();
      Pump();
      e->SelectAll();
      const int beeps = Beeps();
      edittest::Play(digits);
      other->SetFocus();
      Pump();
      std::string expected;
      double value;
      if (kind == EditInteger) {
        // Every digit goes in; beyond the type the end of it is shown and read.
        const bool over = significant.size() > 10 || (significant.size() == 10 && significant > "2147483647");
        expected = over ? "2147483647" : digits;
        value = std::strtod(expected.c_str(), nullptr);
        EXPECT_EQ(Beeps(), beeps);
      } else {
        // Two decimals are shown, so 13 digits of the whole part are what 15 exact digits leave.
        const size_t taken = std::min<size_t>(significant.size(), 13);
        std::string whole = significant.substr(0, taken);
        value = std::strtod(whole.empty() ? "0" : whole.c_str(), nullptr);
        if (whole.empty()) whole = "0";
        if (kind == EditMoney)
          for (int at = int(whole.size()) - 3; at > 0; at -= 3) whole.insert(size_t(at), "\xA0");
        expected = whole + ",00";
        EXPECT_EQ(Beeps() - beeps, int(significant.size() - taken));
      }
      EXPECT_EQ(e->GetText(), expected);
      EXPECT_EQ(read(), value);
      delete e;
      Pump();
    }
  }
}

// The grid's spin editors the same way: the cell's text before, keys typed over the editor's text,
// the text the editor shows before the edit ends (by Enter, Tab, Ctrl+Enter or a click on another
// cell), the cell's text after and its value, and the beeps. A cell that followed the typing (once
// the default editor was used) ends the same.
struct GridTyped {
  TEditorType kind;
  const char* cell;
  const char* keys;  // "{Drop}" drops clip
  const char* clip;
  const char* leave;  // keys, or "click"
  const char* editing;
  const char* stored;
  double value;  // Ints, Floats, Dates or Times of the cell
  int beeps;
};

TEST_F(TypedValues, TheGridsSpinEditorsStoreWhatTheyShow) {
  const double d5mar = EncodeDate(2024, 3, 5), d8mar = EncodeDate(2024, 3, 8);
  const double t8 = EncodeTime(8, 0, 0, 0);
  const GridTyped cases[] = {
      // Dates: a comma separates the fields; a text that can be no date leaves the cell as it was.
      {edDateSpinEdit, "05.03.2024", "08,03,2024", nullptr, "{Enter}", "08.03.2024", "08.03.2024", d8mar, 0},
      {edDateSpinEdit, "05.03.2024", "08{NumDec}03{NumDec}2024", nullptr, "{Enter}", "08.03.2024", "08.03.2024", d8mar, 0},
      {edDateSpinEdit, "05.03.2024", "{C+v}", "08,03,2024", "{Tab}", "08.03.2024", "08.03.2024", d8mar, 0},
      {edDateSpinEdit, "05.03.2024", "31.02.2024", nullptr, "{Enter}", "31.02.2024", "05.03.2024", d5mar, 1},
      {edDateSpinEdit, "05.03.2024", "31.02.2024", nullptr, "{Tab}", "31.02.2024", "05.03.2024", d5mar, 1},
      {edDateSpinEdit, "05.03.2024", "31.02.2024", nullptr, "click", "31.02.2024", "05.03.2024", d5mar, 1},
      {edDateSpinEdit, "05.03.2024", "29.02.2023", nullptr, "{Enter}", "29.02.2023", "05.03.2024", d5mar, 1},
      {edDateSpinEdit, "05.03.2024", "08032024123", nullptr, "{Enter}", "08", "05.03.2024", d5mar, 10},
      {edDateSpinEdit, "05.03.2024", "-08.03.2024", nullptr, "{Enter}", "08.03.2024", "08.03.2024", d8mar, 1},
      {edDateSpinEdit, "05.03.2024", "{C+v}", "08-03-2024", "{Enter}", "05.03.2024", "05.03.2024", d5mar, 1},
      {edDateSpinEdit, "05.03.2024", "08.03{C+j}{C+i}.2024", nullptr, "{Enter}", "08.03.2024", "08.03.2024", d8mar, 2},
      {edDateSpinEdit, "05.03.2024", "08.03.2024", nullptr, "{C+Enter}", "08.03.2024", "08.03.2024", d8mar, 0},
      {edDateSpinEdit, "05.03.2024", "08.03.2024{Drop}", "1", "{Enter}", "08.03.2024", "08.03.2024", d8mar, 0},
      // Times.
      {edTimeSpinEdit, "8:00:00", "25:00", nullptr, "{Enter}", "25:00", "8:00:00", t8, 1},
      {edTimeSpinEdit, "8:00:00", "25:00", nullptr, "click", "25:00", "8:00:00", t8, 1},
      {edTimeSpinEdit, "8:00:00", "150", nullptr, "{Enter}", "15", "15:00:00", EncodeTime(15, 0, 0, 0), 1},
      {edTimeSpinEdit, "8:00:00", "12,30", nullptr, "{Enter}", "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      {edTimeSpinEdit, "8:00:00", "12:30{C+j}{C+i}", nullptr, "{Enter}", "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 2},
      {edTimeSpinEdit, "8:00:00", "12:30{Drop}", "1", "{Enter}", "12:30", "12:30:00", EncodeTime(12, 30, 0, 0), 0},
      // Numbers, within the limits 0..100.
      {edSpinEdit, "50", "12{C+j}{C+i}", nullptr, "{Enter}", "12", "12", 12, 2},
      {edSpinEdit, "50", "12", nullptr, "{C+Enter}", "12", "12", 12, 0},
      {edSpinEdit, "50", "12{Drop}", "34", "{Enter}", "12", "12", 12, 0},
      {edSpinEdit, "50", "12345678901", nullptr, "{Enter}", "12345678901", "100", 100, 0},
      {edFloatSpinEdit, "5", "1.5{C+j}{C+i}", nullptr, "{Enter}", "1,5", "1,50", 1.5, 2},
      {edFloatSpinEdit, "5", "1.5{Drop}", "7", "{Enter}", "1,5", "1,50", 1.5, 0},
  };
  winsys::SetLayoutChar(VK_DECIMAL, ',');
  for (bool live : {false, true}) {
    for (const GridTyped& c : cases) {
      SCOPED_TRACE(std::string(c.cell) + ": " + c.keys + (c.clip ? std::string(" / ") + c.clip : "") + " " + c.leave +
                   (live ? ", live" : ""));
      auto* g = Make<TAdvStringGrid>(10, 10, 380, 200);
      g->SetColCountEx(6);
      g->SetRowCountEx(8);
      g->SetDefaultColWidth(60);
      g->SetOptions(g->GetOptions() + TGridOptions{goEditing, goTabs});
      g->OnGetEditorType = [&c](TObject*, int col, int, TEditorType& e) {
        if (col == 2) e = c.kind;
      };
      g->SetCellEx(2, 2, c.cell);
      g->SetFocus();
      Pump();
      if (live) {
        // The default editor of the cell before, closed unchanged.
        g->FocusCell(1, 2);
        Pump();
        edittest::Press(VK_F2);
        edittest::Press(VK_ESCAPE);
      }
      g->FocusCell(2, 2);
      Pump();
      edittest::Press(VK_F2);
      TGridSpin* s = g->GridSpin();
      ASSERT_TRUE(s->Visible());
      if (c.clip) SetClipboardText(c.clip);
      const int beeps = Beeps();
      edittest::Play("{C+a}");
      PlayWithDrops(c.keys, c.clip, s);
      EXPECT_EQ(s->GetText(), c.editing);
      if (std::string(c.leave) == "click") {
        const TRect r = g->CellRect(4, 5);
        ClickOn(g, r.left + 5, r.top + 5);
      } else {
        edittest::Play(c.leave);
      }
      EXPECT_FALSE(s->Visible());
      EXPECT_EQ(g->GetCellEx(2, 2), c.stored);
      const double read = c.kind == edSpinEdit ? g->GetInts(2, 2)
                          : c.kind == edFloatSpinEdit ? g->GetFloats(2, 2)
                          : c.kind == edDateSpinEdit ? g->GetDates(2, 2)
                                                     : g->GetTimes(2, 2);
      EXPECT_NEAR(read, c.value, 1e-9);
      EXPECT_EQ(Beeps() - beeps, c.beeps);
      delete g;
      Pump();
    }
  }
  winsys::SetLayoutChar(VK_DECIMAL, 0);
}

}  // namespace

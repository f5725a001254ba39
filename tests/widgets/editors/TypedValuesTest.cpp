// What the engineer types or pastes is what is stored: key sequences typed into each kind of editor
// under the Russian format settings (decimal ",", thousand separator 0xA0, dates "dd.mm.yyyy", the
// keypad's decimal key typing ","), with the text shown and the value read after the focus has left.
// The grid's spin editors go the same way in the grid's own suite.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "EditorsFixture.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/AsgSpinEdit.h"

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
  const char* keys;  // typed over the whole text; "{...}" are keys
  const char* clip;  // clipboard text for a "{C+v}" in keys
  const char* text;  // shown after leaving
  double value;      // read after leaving
};

class TypedValues : public RussianEditorsTest {
 protected:
  // A fresh editor of the kind, and how its value is read.
  TCustomEdit* MakeEditor(TKind kind, std::function<double()>& read) {
    if (kind >= EditInteger) {
      auto* e = Make<TAdvEdit>(20, 20, 140);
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
  const double d8mar = EncodeDate(2024, 3, 8), d1jan = EncodeDate(2024, 1, 1);
  const Typed cases[] = {
      // Integers: text that is no value shows the value it reads as; the type's ends hold.
      {SpinInteger, "12", nullptr, "12", 12},
      {SpinInteger, "70", nullptr, "50", 50},
      {SpinInteger, "{Back}", nullptr, "5", 5},
      {SpinInteger, "-", nullptr, "5", 5},
      {SpinInteger, "{C+v}", "abc", "5", 5},
      {SpinInteger, "7{Up}{Up}", nullptr, "9", 9},
      {SpinIntegerFree, "2147483647{Up}", nullptr, "2147483647", 2147483647.0},
      {SpinIntegerFree, "-2147483648{Down}{PgDn}", nullptr, "-2147483648", -2147483648.0},
      {SpinIntegerFree, "99999999999", nullptr, "2147483647", 2147483647.0},
      {SpinIntegerFree, "1.5", nullptr, "15", 15},  // no decimals in an integer: the point beeps
      {SpinInteger, "1{NumDec}5", nullptr, "15", 15},
      {SpinInteger, "{C+v}", " 1 234 ", "50", 50},  // blanks and thousand separators go, then the limit
      {SpinInteger, "{C+v}", "12,5", "5", 5},       // no integer: refused, the empty text reads as 5
      {SpinIntegerFree, "{C+v}", "-1\xA0" "234", "-1234", -1234},
      {SpinIntegerFree, "12{C+a}{C+x}{C+v}{C+v}", nullptr, "1212", 1212},
      {SpinIntegerFree, "12{C+a}{C+c}{Right}{C+v}", nullptr, "1212", 1212},
      {SpinIntegerFree, "12{C+z}", nullptr, "0", 0},
      {EditInteger, "-12", nullptr, "-12", -12},
      {EditInteger, "-", nullptr, "0", 0},
      {EditInteger, "{Back}", nullptr, "0", 0},
      {EditInteger, "2147483648", nullptr, "2147483647", 2147483647.0},
      {EditInteger, "99999999999", nullptr, "2147483647", 2147483647.0},
      {EditInteger, "-2147483649", nullptr, "-2147483648", -2147483648.0},
      {EditInteger, "{C+v}", " 1 234 ", "1234", 1234},
      // Floats: the point from the main keyboard is the decimal separator.
      {SpinFloat, "1.5", nullptr, "1,50", 1.5},
      {SpinFloat, "1,5", nullptr, "1,50", 1.5},
      {SpinFloat, "1.5.2", nullptr, "1,52", 1.52},  // a second separator is refused
      {SpinFloat, "1,5.2", nullptr, "1,52", 1.52},
      {SpinFloat, ".5", nullptr, "0,50", 0.5},
      {SpinFloat, "-", nullptr, "0,00", 0},
      {SpinFloat, "{Back}", nullptr, "0,00", 0},
      {SpinFloat, "250.5", nullptr, "100,00", 100},
      {SpinFloat, "1.5{Up}", nullptr, "1,60", 1.6},
      {SpinFloat, "1{NumDec}5", nullptr, "1,50", 1.5},
      {SpinFloat, "{C+v}", "1.5", "1,50", 1.5},
      {SpinFloat, "{C+v}", " 2,5 ", "2,50", 2.5},
      {SpinFloat, "{C+v}", "1 234,5", "100,00", 100},
      {SpinFloat, "{C+v}", "1\xA0" "234.5", "100,00", 100},
      {SpinFloat, "7{C+a}{C+v}", "1.2.3", "7,00", 7},  // a second separator: the paste is refused
      {SpinFloat, "{C+v}", "1,5x", "0,00", 0},
      {SpinFloatShort, "12.25", nullptr, "12,25", 12.25},
      {SpinFloatShort, "9999999999999999999999", nullptr, "100", 100},
      {SpinFloatShort, "2.50", nullptr, "2,5", 2.5},
      {EditFloat, "1.5", nullptr, "1,50", 1.5},
      {EditFloat, "-3.25", nullptr, "-3,25", -3.25},
      {EditFloat, "1.5.7", nullptr, "1,75", 1.75},  // a second separator puts the caret behind the first
      {EditFloat, "{C+v}", "2.75", "2,75", 2.75},
      {EditFloat, "{C+v}", " 1 234.5 ", "1234,50", 1234.5},
      {EditFloat, "1{NumDec}5", nullptr, "1,50", 1.5},
      {EditFloat, "9999999999999999999999999999999999999999", nullptr, "9999999999999,00", 9999999999999.0},
      // Money: thousand separators come by themselves.
      {EditMoney, "1234.5", nullptr, "1\xA0" "234,50", 1234.5},
      {EditMoney, "1234,5", nullptr, "1\xA0" "234,50", 1234.5},
      {EditMoney, ".75", nullptr, "0,75", 0.75},
      {EditMoney, "{Back}", nullptr, "0,00", 0},
      {EditMoney, "1{NumDec}5", nullptr, "1,50", 1.5},
      {EditMoney, "{C+v}", "1 234,5", "1\xA0" "234,50", 1234.5},
      {EditMoney, "123456789012345678901234", nullptr, "1\xA0" "234\xA0" "567\xA0" "890\xA0" "123,00", 1234567890123.0},
      // Dates and times.
      {SpinDate, "08.03.2024", nullptr, "08.03.2024", d8mar},
      {SpinDate, "8.3.2024", nullptr, "08.03.2024", d8mar},
      {SpinDate, "31.02.2024", nullptr, "01.01.2024", d1jan},  // no date: the lower limit
      {SpinDate, "08.03.2030", nullptr, "31.12.2024", EncodeDate(2024, 12, 31)},
      {SpinDate, "{C+v}", " 08.03.2024 ", "08.03.2024", d8mar},
      {SpinDate, "{C+v}", "8 Mar", "31.12.2024", EncodeDate(2024, 12, 31)},  // refused: today, kept to 2024
      {SpinTime, "12:30", nullptr, "12:30:00", EncodeTime(12, 30, 0, 0)},
      {SpinTime, "7:5:9", nullptr, "7:05:09", EncodeTime(7, 5, 9, 0)},
      {SpinTime, "25:00", nullptr, "0:00:00", 0},
      {SpinTime, "{Back}", nullptr, "0:00:00", 0},
      {SpinTime, "12.30", nullptr, "12:30:00", EncodeTime(12, 30, 0, 0)},
      {SpinTime, "12,30", nullptr, "12:30:00", EncodeTime(12, 30, 0, 0)},
      {SpinTime, "12{NumDec}30", nullptr, "12:30:00", EncodeTime(12, 30, 0, 0)},
      {SpinTime, "{C+v}", " 7.5 ", "7:05:00", EncodeTime(7, 5, 0, 0)},
      {SpinTime, "{C+v}", "7,15,30", "7:15:30", EncodeTime(7, 15, 30, 0)},
      {SpinTime, "1{C+v}", "2:3:4:5", "1:00:00", EncodeTime(1, 0, 0, 0)},  // a third separator: refused
  };
  // The keypad's decimal key types the Russian layout's comma.
  winsys::SetLayoutChar(VK_DECIMAL, ',');
  for (const Typed& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + ": " + c.keys + (c.clip ? std::string(" / ") + c.clip : ""));
    std::function<double()> read;
    TCustomEdit* e = MakeEditor(c.kind, read);
    if (c.clip) SetClipboardText(c.clip);
    e->SetFocus();
    Pump();
    e->SelectAll();
    edittest::Play(c.keys);
    other->SetFocus();
    Pump();
    EXPECT_EQ(e->GetText(), c.text);
    EXPECT_NEAR(read(), c.value, 1e-9);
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

}  // namespace

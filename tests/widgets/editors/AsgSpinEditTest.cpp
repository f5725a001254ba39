// The spin edit: which characters it takes, how it steps each kind of value, limits, texts that
// are no value, keys and focus, geometry and streaming.
#include <string>

#include "EditorsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/editors/AsgCombo.h"
#include "widgets/editors/AsgEditBtn.h"
#include "widgets/editors/AsgSpinEdit.h"
#include "widgets/editors/EditorsRegistration.h"

namespace {

// Only the date format and its separator change. The decimal comma and the time separator stay
// Russian, so the US rows test nothing but the order of month and day.
TFormatSettings UsSettings() {
  TFormatSettings s = TFormatSettings::Russian();
  s.ShortDateFormat = "M/d/yyyy";
  s.DateSeparator = '/';
  return s;
}

// Puts one spin edit on the Russian fixture, so the expected texts have a decimal comma, points in
// dates and colons in times. The tests mostly walk tables: they set the kind and precision, then
// the text, then the caret or selection, and finally send a key or move the focus to the inherited
// plain edit. The text comes after the kind and the precision because both rewrite it.
class SpinEditTest : public RussianEditorsTest {
 protected:
  void SetUp() override {
    RussianEditorsTest::SetUp();
    spin = Make<TAsgSpinEdit>(20, 20, 120);
    spin->SetName("Spin");
  }
  TAsgSpinEdit* spin = nullptr;
};

TEST_F(SpinEditTest, ANewSpinEditShowsZeroAndStepsWithinItsLimits) {
  EXPECT_EQ(spin->GetText(), "0");
  EXPECT_EQ(spin->GetSpinType(), sptNormal);
  EXPECT_EQ(spin->GetMaxValue(), 100);
  EXPECT_DOUBLE_EQ(spin->GetIncrementFloat(), 0.1);
  spin->SetFocus();
  Pump();
  edittest::Press(VK_UP);
  EXPECT_EQ(spin->GetText(), "1");
  // 100 is the upper limit, so the next step up changes nothing.
  spin->SetValue(100);
  edittest::Press(VK_UP);
  EXPECT_EQ(spin->GetText(), "100");
  // The lower limit is 0 too, and two equal limits switch the check off, which lets 100 step to
  // 101.
  spin->SetMaxValue(0);  // equal limits: none
  edittest::Press(VK_UP);
  EXPECT_EQ(spin->GetText(), "101");
  // The spin button steps too.
  ClickOn(spin->Button()->DownButton(), 7, 5);
  EXPECT_EQ(spin->GetText(), "100");
}

// One character offered to a text with a given caret or selection. What is selected counts as
// already gone, which is why a second minus or separator is valid over the first.
struct CharCase {
  const char* name;
  TAsgSpinType kind;
  const char* text;
  int selStart, selLength;
  int precision;
  bool editorEnabled;
  char key;
  bool valid;
};

TEST_F(SpinEditTest, IsValidCharPerKind) {
  const char dec = ',', date = '.', time = ':', thousand = '\xA0';
  // A precision of 0 sets no limit on decimals. With 2, "1,25" refuses a digit at its end but
  // takes one before the separator or over a selected decimal. A float holds fifteen digits:
  // "1234567890123,45" has 13 + 2 and refuses another, while the leading zero of
  // "0,12345678901234" does not count, so that text has room for one more.
  const CharCase cases[] = {
      {"digit", sptNormal, "12", 2, 0, 0, true, '5', true},
      {"letter", sptNormal, "12", 2, 0, 0, true, 'a', false},
      {"minus at the start", sptNormal, "12", 0, 0, 0, true, '-', true},
      {"minus in the middle", sptNormal, "12", 1, 0, 0, true, '-', false},
      {"second minus", sptNormal, "-12", 0, 0, 0, true, '-', false},
      {"minus over the selected minus", sptNormal, "-12", 0, 1, 0, true, '-', true},
      {"decimal separator in an integer", sptNormal, "12", 2, 0, 0, true, dec, false},
      {"clipboard key in an integer", sptNormal, "12", 2, 0, 0, true, '\x03', true},
      {"Return in an integer", sptNormal, "12", 2, 0, 0, true, '\r', false},
      {"backspace", sptNormal, "12", 2, 0, 0, true, '\b', true},
      {"backspace, editor off", sptNormal, "12", 2, 0, 0, false, '\b', false},
      {"digit, editor off", sptNormal, "12", 2, 0, 0, false, '5', false},
      {"decimal separator", sptFloat, "12", 2, 0, 0, true, dec, true},
      {"second decimal separator", sptFloat, "1,2", 3, 0, 0, true, dec, false},
      {"decimal separator over the selected one", sptFloat, "1,2", 1, 1, 0, true, dec, true},
      {"thousand separator in a float", sptFloat, "1", 1, 0, 0, true, thousand, false},
      {"date separator in a float", sptFloat, "1", 1, 0, 0, true, date, false},
      {"decimals within Precision", sptFloat, "1,2", 3, 0, 2, true, '5', true},
      {"decimals beyond Precision", sptFloat, "1,25", 4, 0, 2, true, '5', false},
      {"digit before the separator", sptFloat, "1,25", 1, 0, 2, true, '5', true},
      {"digit over a selected decimal", sptFloat, "1,25", 3, 1, 2, true, '5', true},
      {"Return in a float", sptFloat, "1", 1, 0, 0, true, '\r', false},
      {"control character in a float", sptFloat, "1", 1, 0, 0, true, '\x16', true},
      {"fifteenth digit of a float", sptFloat, "0,12345678901234", 16, 0, 0, true, '5', true},
      {"sixteenth digit of a float", sptFloat, "1234567890123,45", 16, 0, 0, true, '6', false},
      {"digit over a selected one when all are taken", sptFloat, "1234567890123,45", 15, 1, 0, true, '6', true},
      {"date separator", sptDate, "12", 2, 0, 0, true, date, true},
      {"time separator in a date", sptDate, "12", 2, 0, 0, true, time, false},
      {"time separator", sptTime, "12", 2, 0, 0, true, time, true},
      {"third time separator", sptTime, "1:00:00", 7, 0, 0, true, time, false},
      {"date separator in a time", sptTime, "12", 2, 0, 0, true, date, false},
      {"letter in a time", sptTime, "12", 2, 0, 0, true, 'x', false},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched on for the preparation; the row's own setting follows once the text is in place.
    spin->SetEditorEnabled(true);
    spin->SetSpinType(c.kind);
    spin->SetPrecision(c.precision);
    spin->SetText(c.text);
    spin->SetEditorEnabled(c.editorEnabled);
    // The selection is set after the text, since new text would move it.
    spin->SetSelStart(c.selStart);
    spin->SetSelLength(c.selLength);
    char key = c.key;
    EXPECT_EQ(spin->IsValidChar(key), c.valid);
  }
}

TEST_F(SpinEditTest, TypingARejectedCharacterBeepsAndChangesNothing) {
  spin->SetText("12");
  spin->SetFocus();
  Pump();
  spin->SetSelStart(1);
  // Beeps are compared with a starting count, so only those of this test matter.
  int before = Beeps();
  edittest::Play("-");
  EXPECT_EQ(spin->GetText(), "12");
  EXPECT_EQ(Beeps(), before + 1);
  // At the start the minus is taken without a beep. The same keys again meet the existing minus
  // and beep, so the total is two.
  edittest::Play("{Home}-");
  EXPECT_EQ(spin->GetText(), "-12");
  edittest::Play("{Home}-");
  EXPECT_EQ(spin->GetText(), "-12");
  EXPECT_EQ(Beeps(), before + 2);
}

// For dates and times the caret picks the field to step, and a caret at the end of a field still
// belongs to it: position 2 in "15.05.2024" means the day.
struct StepCase {
  const char* name;
  TAsgSpinType kind;
  bool us;
  const char* text;
  int caret;
  int key;
  const char* expect;
};

TEST_F(SpinEditTest, SteppingEachKindAndField) {
  // Up and Page Up both add Increment to an integer, while a float steps by 0.1 and by 1 with the
  // page keys. A day that the new month or year lacks is cut to its last day, so 29.02.2024 a year
  // on is 28.02.2025. A step beyond the first or last date there is leaves the text alone, and
  // times wrap around midnight.
  const StepCase cases[] = {
      {"integer up", sptNormal, false, "7", 1, VK_UP, "12"},
      {"integer page up", sptNormal, false, "7", 1, VK_PRIOR, "12"},
      {"integer page down", sptNormal, false, "7", 1, VK_NEXT, "2"},
      {"float up", sptFloat, false, "1,25", 4, VK_UP, "1,35"},
      {"float page up", sptFloat, false, "1,25", 4, VK_PRIOR, "2,25"},
      {"float down", sptFloat, false, "1,25", 4, VK_DOWN, "1,15"},
      {"day", sptDate, false, "15.05.2024", 0, VK_UP, "16.05.2024"},
      {"day at the end of the field", sptDate, false, "15.05.2024", 2, VK_UP, "16.05.2024"},
      {"month", sptDate, false, "15.05.2024", 4, VK_UP, "15.06.2024"},
      {"year", sptDate, false, "15.05.2024", 8, VK_UP, "15.05.2025"},
      {"day back over the month", sptDate, false, "01.03.2024", 0, VK_DOWN, "29.02.2024"},
      {"month over the year", sptDate, false, "31.12.2024", 3, VK_UP, "31.01.2025"},
      {"29 February a year on", sptDate, false, "29.02.2024", 8, VK_UP, "28.02.2025"},
      {"29 February a year back", sptDate, false, "29.02.2024", 8, VK_DOWN, "28.02.2023"},
      {"past the last day there is", sptDate, false, "31.12.9999", 0, VK_UP, "31.12.9999"},
      {"past the last month there is", sptDate, false, "15.12.9999", 3, VK_UP, "15.12.9999"},
      {"before the first year there is", sptDate, false, "15.06.0001", 8, VK_DOWN, "15.06.0001"},
      {"US month", sptDate, true, "5/15/2024", 0, VK_UP, "6/15/2024"},
      {"US day", sptDate, true, "5/15/2024", 2, VK_UP, "5/16/2024"},
      {"US year", sptDate, true, "5/15/2024", 6, VK_DOWN, "5/15/2023"},
      {"seconds down", sptTime, false, "0:00:30", 6, VK_DOWN, "0:00:29"},
      {"hours back past midnight", sptTime, false, "0:00:00", 0, VK_DOWN, "23:00:00"},
      {"minutes up", sptTime, false, "1:05:00", 2, VK_UP, "1:06:00"},
      {"minutes up past midnight", sptTime, false, "23:59:00", 3, VK_UP, "0:00:00"},
      {"hours up", sptTime, false, "9:15:00", 1, VK_PRIOR, "10:15:00"},
  };
  spin->SetFocus();
  Pump();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are global and each row sets them, so a US row does not reach into the next
    // one. They must be in place before the kind and the text, which are read and written with
    // them.
    FormatSettings = c.us ? UsSettings() : TFormatSettings::Russian();
    // This affects only the integer rows; a date field still moves by one.
    spin->SetIncrement(5);
    spin->SetPrecision(c.kind == sptFloat ? 2 : 0);
    spin->SetSpinType(c.kind);
    spin->SetText(c.text);
    spin->SetSelStart(c.caret);
    if (c.key == VK_UP || c.key == VK_DOWN || c.key == VK_PRIOR || c.key == VK_NEXT) edittest::Press(c.key);
    EXPECT_EQ(spin->GetText(), c.expect);
    if (c.kind == sptDate) {
      // The order follows from the short date format that the row has set.
      EXPECT_EQ(spin->USDateOrder(), c.us);
      EXPECT_EQ(spin->GetSelStart(), c.caret);  // the caret stays in its field
    }
  }
}

TEST_F(SpinEditTest, TextsThatAreNoValueReadAsTheLowerLimit) {
  // Each kind has its own lower limit, and the three differ so that a mix-up would show. Times
  // have none and read as 0.
  spin->SetMinValue(3);
  spin->SetMinFloatValue(2.5);
  spin->SetMinDateValue(EncodeDate(2020, 1, 1));
  spin->SetText("abc");
  EXPECT_EQ(spin->GetValue(), 3);
  EXPECT_DOUBLE_EQ(spin->GetFloatValue(), 2.5);  // the float limit, not the integer one
  EXPECT_DOUBLE_EQ(spin->GetDateValue(), EncodeDate(2020, 1, 1));
  EXPECT_DOUBLE_EQ(spin->GetTimeValue(), 0);
  spin->SetText("");
  // A date value counts in days, so 1.0 / 24 allows an hour's difference.
  EXPECT_NEAR(spin->GetDateValue(), Now(), 1.0 / 24);  // empty or "0": today
}

TEST_F(SpinEditTest, LeavingBringsAValueBackIntoItsLimits) {
  struct Case {
    TAsgSpinType kind;
    const char* text;
    const char* expect;
  } cases[] = {
      {sptNormal, "50", "10"},
      {sptNormal, "-4", "-2"},
      {sptNormal, "7", "7"},
      {sptFloat, "7,75", "5,5"},
      {sptDate, "01.01.2030", "31.12.2024"},
  };
  // The limits of all kinds are set once up front; each row is held only to those of its own kind.
  spin->SetMinValue(-2);
  spin->SetMaxValue(10);
  spin->SetMaxFloatValue(5.5);
  spin->SetMinDateValue(EncodeDate(2024, 1, 1));
  spin->SetMaxDateValue(EncodeDate(2024, 12, 31));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    spin->SetSpinType(c.kind);
    spin->SetFocus();
    Pump();
    // Set while the edit has the focus, so the value may lie outside its limits until the focus
    // moves on below. "50" then becomes "10", and "7,75" becomes "5,5".
    spin->SetText(c.text);
    other->SetFocus();
    Pump();
    EXPECT_EQ(spin->GetText(), c.expect);
  }
}

TEST_F(SpinEditTest, EditorDisabledAllowsOnlyStepping) {
  spin->SetText("42");
  spin->SetEditorEnabled(false);
  spin->SetFocus();
  Pump();
  SetClipboardText("9");
  int before = Beeps();
  // Tries typing, Delete, both ways of pasting, and cutting. Delete is refused here, unlike in the
  // button edit, where it still acts with the editor off.
  edittest::Play("5{End}{Del}{Home}{Del}{C+v}{S+Ins}{S+Del}");
  EXPECT_EQ(spin->GetText(), "42");
  // At least one beep is asked for, so the test does not fix which of the refused keys beep.
  EXPECT_GE(Beeps(), before + 1);
  edittest::Press(VK_UP);
  EXPECT_EQ(spin->GetText(), "43");
  EXPECT_EQ(spin->GetSelLength(), 2);  // SetValue selects the whole text
  spin->SetEditorEnabled(true);
  // Read-only goes further than the editor switch: it refuses stepping too, with one beep.
  spin->SetReadOnly(true);
  before = Beeps();
  edittest::Press(VK_UP);
  EXPECT_EQ(spin->GetText(), "43");
  EXPECT_EQ(Beeps(), before + 1);
}

TEST_F(SpinEditTest, ADisabledSpinEditShowsItsButtonsDisabled) {
  spin->SetEnabled(false);
  // The state has to pass down two levels, from the edit to the spin button and on to its two
  // inner buttons.
  EXPECT_FALSE(spin->Button()->GetEnabled());
  EXPECT_FALSE(spin->Button()->UpButton()->GetEnabled());
  spin->SetEnabled(true);
  EXPECT_TRUE(spin->Button()->DownButton()->GetEnabled());
}

TEST_F(SpinEditTest, ReturnMovesOnAsTabWhenAsked) {
  spin->SetFocus();
  Pump();
  edittest::Press(VK_RETURN);
  EXPECT_TRUE(spin->Focused());
  spin->SetReturnIsTab(true);
  edittest::Press(VK_RETURN);
  EXPECT_TRUE(other->Focused());
}

TEST_F(SpinEditTest, APointIsTheDecimalSeparatorOfAFloat) {
  // Bits 16 to 23 of a WM_CHAR's lParam hold the scan code, which is how the point of the keypad
  // can be told from the one on the main keys.
  const LPARAM keypad = LPARAM(0x53) << 16, mainKey = LPARAM(0x34) << 16;
  // In a float, a point from either key becomes the comma, with or without the Excel style. An
  // integer takes neither, and a date keeps the point as its own separator.
  struct Case {
    TAsgSpinType kind;
    bool excelStyle;
    LPARAM key;
    const char* text;
  } cases[] = {
      {sptFloat, false, mainKey, "1,"},  // under Russian settings too
      {sptFloat, false, keypad, "1,"},
      {sptFloat, true, mainKey, "1,"},
      {sptNormal, false, mainKey, "1"},
      {sptDate, false, keypad, "1."},  // the point is the date separator here
  };
  spin->SetFocus();
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind) * 10 + c.excelStyle);
    spin->SetSpinType(c.kind);
    spin->SetExcelStyleDecimalSeparator(c.excelStyle);
    spin->SetText("1");
    spin->SetSelStart(1);
    // Sent directly, so the row decides the scan code.
    spin->Perform(WM_CHAR, '.', c.key);
    EXPECT_EQ(spin->GetText(), c.text);
  }
  // A point where the separator already is counts as a second one.
  spin->SetSpinType(sptFloat);
  spin->SetText("1,5");
  // The point turns into a comma first and is then refused because "1,5" has one, hence the
  // unchanged text and the single beep.
  spin->SetSelStart(3);
  int before = Beeps();
  spin->Perform(WM_CHAR, '.', mainKey);
  EXPECT_EQ(spin->GetText(), "1,5");
  EXPECT_EQ(Beeps(), before + 1);
}

TEST_F(SpinEditTest, GeometryOfTheButtonAndTheTextRectangle) {
  struct Case {
    // At a height of 30 the button is 25 high with the border and 29 without it.
    TBorderStyle border;
    int inset, buttonRightGap, heightLoss, rectGap;
  } cases[] = {{bsSingle, 0, 5, 5, 2}, {bsNone, 1, 1, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.border));
    spin->SetBorderStyle(c.border);
    spin->SetHeight(30);
    Pump();
    TAsgSpinButton* b = spin->Button();
    EXPECT_EQ(spin->Width() - (b->Left() + b->Width()), c.buttonRightGap);
    EXPECT_EQ(spin->Height() - b->Height(), c.heightLoss);
    RECT r;
    spin->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, c.inset);
    EXPECT_EQ(r.top, c.inset);
    EXPECT_EQ(r.right, spin->ClientWidth() - b->Width() - c.rectGap);
    EXPECT_EQ(r.bottom, spin->ClientHeight() + 1);
    spin->SetHeight(4);
    Pump();
    EXPECT_EQ(spin->Height(), spin->GetMinHeight());
  }
  // The borderless row came last in the table, so this is the minimum without a border; reordering
  // the rows would break the next comparison.
  int none = spin->GetMinHeight();
  spin->SetBorderStyle(bsSingle);
  EXPECT_EQ(spin->GetMinHeight(), none + 4 * GetSystemMetrics(SM_CYBORDER));
  spin->SetDirection(spHorizontal);
  Pump();
  EXPECT_EQ(spin->Button()->Width(), 20);
  // The wider horizontal button keeps the same gap of 5 on the right, so it is its left edge that
  // moves.
  EXPECT_EQ(spin->Width() - (spin->Button()->Left() + 20), 5);
}

TEST_F(SpinEditTest, KindsRewriteTheValueInTheirForm) {
  spin->SetText("12");
  spin->SetSpinType(sptFloat);
  EXPECT_EQ(spin->GetText(), "12");
  spin->SetPrecision(2);
  EXPECT_EQ(spin->GetText(), "12,00");
  // Zero stands for today when read as a date, so the change of kind below shows the current date.
  spin->SetText("0");
  spin->SetSpinType(sptDate);
  EXPECT_EQ(spin->GetText(), DateToStr(Now()));
  // Set while the kind is still a date; the switch then has to read the text as a time and write
  // back the same one.
  spin->SetText("7:05:00");
  spin->SetSpinType(sptTime);
  EXPECT_EQ(spin->GetText(), "7:05:00");
}

// The grid's spin editor steps its own way: the button calls the overrides.
class CountingSpin : public TAsgSpinEdit {
 public:
  using TAsgSpinEdit::TAsgSpinEdit;
  // Neither override calls the base class, so the text stays "0" when only they run. A button that
  // stepped the edit directly would change it.
  void UpClick(TObject*) override { ++ups; }
  void DownClick(TObject*) override { ++downs; }
  int ups = 0, downs = 0;
};

TEST_F(SpinEditTest, TheButtonCallsOverriddenUpAndDownClick) {
  auto* s = Make<CountingSpin>(200, 20, 100);
  ClickOn(s->Button()->UpButton(), 7, 3);
  ClickOn(s->Button()->DownButton(), 7, 8);
  EXPECT_EQ(s->ups, 1);
  EXPECT_EQ(s->downs, 1);
  EXPECT_EQ(s->GetText(), "0");
}

TEST_F(SpinEditTest, StreamingWritesNoSpinButtonAndReadsTheDate) {
  spin->SetSpinType(sptDate);
  spin->SetDateValue(EncodeDate(2024, 3, 8));
  AnsiString text = ComponentToText(spin);
  // The spin button is created by the edit itself and so must not appear in the stream; a second
  // one would be made on reading.
  EXPECT_EQ(text.find("TAsgSpinButton"), AnsiString::npos) << text;
  EXPECT_NE(text.find("SpinType = sptDate"), AnsiString::npos) << text;
  // The form owns the copy and frees it, so the test does not delete it.
  auto* copy = new TAsgSpinEdit(form);
  copy->SetParent(form);
  TextToComponent(text, copy);
  EXPECT_EQ(copy->GetText(), "08.03.2024");
  // The copy has a button of its own, which sits inside it.
  EXPECT_EQ(copy->Button()->Parent(), copy);
}

// A form resource names the editors by class and sets their published properties.
TEST_F(SpinEditTest, FormResourcesCreateTheEditors) {
  // Must come before the text is read, since the reader looks up each class by its name.
  RegisterEditorsClasses();
  TForm* f = NewForm<TForm>(0, 0);
  // Stepper's SpinType stands before its TimeValue because properties are applied in the order
  // they are written. A TimeValue of 0.5 is half a day, which the edit shows as "12:00:00".
  TextToComponent(R"(object EditorsForm: TForm
  Left = 100
  Top = 100
  Width = 300
  Height = 200
  object Combo: TASGComboBox
    Left = 8
    Top = 8
    Width = 120
    ButtonWidth = 16
    Etched = True
    DropWidth = 200
  end
  object Ellipsis: TAsgEditBtn
    Left = 8
    Top = 40
    Width = 120
    ButtonCaption = '...'
    EditorEnabled = False
  end
  object Stepper: TAdvMaskSpinEdit
    Left = 8
    Top = 72
    Width = 120
    SpinType = sptTime
    TimeValue = 0.5
    Increment = 2
  end
end
)", f);
  auto* combo = dynamic_cast<TASGComboBox*>(f->FindComponent("Combo"));
  auto* ellipsis = dynamic_cast<TAsgEditBtn*>(f->FindComponent("Ellipsis"));
  auto* stepper = dynamic_cast<TAdvMaskSpinEdit*>(f->FindComponent("Stepper"));
  // A component that is missing or of another class gives a null pointer, and the ASSERT stops the
  // test before any of them is used.
  ASSERT_TRUE(combo && ellipsis && stepper);
  EXPECT_EQ(combo->GetButtonWidth(), 16);
  EXPECT_TRUE(combo->GetEtched());
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), 200);
  EXPECT_EQ(ellipsis->GetButtonCaption(), "...");
  EXPECT_FALSE(ellipsis->GetEditorEnabled());
  EXPECT_EQ(stepper->GetText(), "12:00:00");
  EXPECT_EQ(stepper->GetIncrement(), 2);
}

}  // namespace

// The enhanced edit on the headless backend under the Russian settings (decimal ",", thousand
// separator 0xA0): typed keys per edit type, pasting, Enter and Esc, the value and its numbers,
// validation, looks, the label, lookup and persistence.
#include <functional>
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"
#include "platform/rtl/TempFolder.h"
#include "platform/rtl/ShellOpen.h"
#include "widgets/editors/AdvEdit.h"
#include "widgets/editors/AdvMaskEdit.h"

namespace {

// Kept apart from the digits and joined with +, because inside one literal the hex escape would
// swallow the digits that follow it.
const AnsiString T = "\xA0";  // the thousand separator

// Each test starts under the Russian settings with a plain edit called other, which gives the
// focus somewhere to go, since much of the behaviour happens on entering or leaving. The tests
// usually make a focused edit with MakeEdit, put it into an exact state with Start and then send
// real key presses. They check both the value from GetText and, where it matters, the window text
// from TCustomEdit::GetText, which also holds prefix and suffix.
class AdvEditTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    FormatSettings = TFormatSettings::Russian();
    other = Make<TEdit>(20, 200);
  }
  void TearDown() override {
    FormatSettings = TFormatSettings::Russian();
    EditorsTest::TearDown();
  }
  // The type is set before the precision because whole-number types keep their precision at 0. The
  // edit is left focused, so keys played afterwards go to it.
  TAdvEdit* MakeEdit(TAdvEditType type, short precision = 0, bool sign = false) {
    auto* e = Make<TAdvEdit>(60, 20, 150);
    e->SetEditType(type);
    e->SetPrecision(precision);
    e->SetSigned(sign);
    e->SetFocus();
    Pump();
    return e;
  }
  // The window text put in as it is, with the selection.
  static void Start(TAdvEdit* e, const AnsiString& text, int selStart, int selLen = 0) {
    // Unlike SetText this neither formats the text nor adds a prefix, so a caller must include the
    // prefix itself and count the selection from the start of the window text.
    e->SetTextDirect(text);
    e->SetSelStart(selStart);
    e->SetSelLength(selLen);
  }
  TEdit* other = nullptr;
};

// Key sequences -> value and caret for every edit type.
TEST_F(AdvEditTest, TypedKeysPerEditType) {
  struct Case {
    const char* name;
    TAdvEditType type;
    short precision;
    bool sign;
    AnsiString start;
    int selStart, selLen;
    std::string keys;  // UTF-8, {Key} for keys
    AnsiString value;
    int caret;
  } cases[] = {
      {"numeric: sign over the whole value", etNumeric, 0, true, "12", 0, 2, "-", "-", 1},
      {"numeric: sign in front", etNumeric, 0, true, "12", 1, 0, "-", "-12", 2},
      {"numeric: sign off again", etNumeric, 0, true, "-12", 2, 0, "-", "12", 1},
      {"numeric: unsigned refuses -", etNumeric, 0, false, "12", 2, 0, "-", "12", 2},
      {"numeric: letters refused", etNumeric, 0, false, "", 0, 0, "1a2", "12", 2},
      {"float: no decimals, no separator", etFloat, 0, false, "1", 1, 0, ",", "1", 1},
      {"float: a second separator jumps behind the first", etFloat, 2, false, "1,25", 0, 0, ",", "1,25", 2},
      {"float: full fraction at the end", etFloat, 2, false, "1,25", 4, 0, "3", "1,25", 4},
      {"float: full fraction overwrites", etFloat, 2, false, "1,25", 2, 0, "7", "1,75", 3},
      {"float: backspace in a full fraction", etFloat, 2, false, "1,25", 4, 0, "{Back}", "1,2", 3},
      {"float: a point is the locale's separator", etFloat, 2, false, "1", 1, 0, ".", "1,", 2},
      {"float: a point where the separator is", etFloat, 2, false, "1,25", 0, 0, ".", "1,25", 2},
      {"float: separator into nothing", etFloat, 2, false, "", 0, 0, ",", "0,", 2},
      {"float: separator two from a thousand one refused", etFloat, 2, false, "1" + T + "23", 4, 0, ",", "1" + T + "23", 4},
      {"float: separator three from a thousand one taken", etFloat, 2, false, "1" + T + "234", 5, 0, ",", "1" + T + "234,", 6},
      {"float: the thousand separator is not typed", etFloat, 2, false, "1234", 4, 0, "\u00A0", "1234", 4},
      {"float: sign toggles", etFloat, 2, true, "5", 1, 0, "-", "-5", 2},
      {"money: separator into nothing", etMoney, 2, false, "", 0, 0, ",", "0,", 2},
      {"money: thousands put in as typed", etMoney, 0, false, "", 0, 0, "12345", "12" + T + "345", 6},
      {"money: a point is the locale's separator", etMoney, 2, false, "12", 2, 0, ".", "12,", 3},
      {"range: a list", etRange, 0, false, "", 0, 0, "1-3,5;7", "1-3,5;7", 7},
      {"range: no separators together", etRange, 0, false, "", 0, 0, "1-,", "1-", 2},
      {"range: no separator first", etRange, 0, false, "", 0, 0, ",1", "1", 1},
      {"hex: as typed", etHex, 0, false, "", 0, 0, "0aFg", "0aF", 3},
      {"alphanumeric", etAlphaNumeric, 0, false, "", 0, 0, "ab-1_c", "ab1c", 4},
      {"upper case", etUppercase, 0, false, "", 0, 0, "abc", "ABC", 3},
      {"lower case", etLowerCase, 0, false, "", 0, 0, "ABЖ", "abж"_a, 3},
      {"mixed case", etMixedCase, 0, false, "", 0, 0, "john mcdonald", "John McDonald", 13},
      {"string: Enter goes nowhere", etString, 0, false, "ab", 2, 0, "{Enter}c", "abc", 3},
  };
  // Two cases traced: in "1,25" with the caret at 2 the fraction is already full, so "7" replaces
  // the "2" and gives "1,75" with the caret at 3. In the money edit "12345" is regrouped while
  // typing; the separator put in before the caret counts too, so it ends at 6 after five digits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new edit for each case, so no type, sign or precision carries over from the one before.
    TAdvEdit* e = MakeEdit(c.type, c.precision, c.sign);
    Start(e, c.start, c.selStart, c.selLen);
    edittest::Play(c.keys);
    EXPECT_EQ(e->GetText(), c.value);
    EXPECT_EQ(e->GetSelStart(), c.caret);
    delete e;
  }
}

TEST_F(AdvEditTest, ValidCharsPrefixSuffixAndTheKeypadDecimal) {
  TAdvEdit* e = MakeEdit(etValidChars);
  e->SetValidChars("xy");
  edittest::Play("xzy1");
  EXPECT_EQ(e->GetText(), "xy");

  // The caret stays between prefix and suffix.
  TAdvEdit* n = MakeEdit(etNumeric);
  // The window text becomes "$42 kg". The value lies between positions 1 and 3, and the caret must
  // not leave that span.
  n->SetPrefix("$");
  n->SetSuffix(" kg");
  n->SetText("42");
  EXPECT_EQ(n->TCustomEdit::GetText(), "$42 kg");
  // At position 1 a backspace would take the "$" and Left would step in front of it; neither may
  // happen.
  n->SetSelStart(1);
  edittest::Play("{Back}{Left}");
  EXPECT_EQ(n->GetText(), "42");
  EXPECT_EQ(n->GetSelStart(), 1);
  edittest::Play("{End}");
  EXPECT_EQ(n->GetSelStart(), 3);
  // From position 3 these keys would step into the suffix or delete its first character.
  edittest::Play("{Right}{Del}");
  EXPECT_EQ(n->GetSelStart(), 3);
  EXPECT_EQ(n->TCustomEdit::GetText(), "$42 kg");
  edittest::Play("{Home}");
  EXPECT_EQ(n->GetSelStart(), 1);
  // Shift+End stops at the suffix as well, so just the two digits are selected.
  edittest::Play("{S+End}");
  EXPECT_EQ(n->GetSelLength(), 2);

  // The keypad's decimal key types the locale's separator.
  TAdvEdit* f = MakeEdit(etFloat, 2);
  f->SetExcelStyleDecimalSeparator(true);
  Start(f, "1", 1);
  edittest::Press(VK_DECIMAL);
  EXPECT_EQ(f->GetText(), "1,");
  edittest::Play(".");  // the main "." is no separator here
  EXPECT_EQ(f->GetText(), "1,");
}

TEST_F(AdvEditTest, LengthLimitWithTabOnFullLength) {
  // The limit of 3 counts the digits before the separator. The checks below show that neither the
  // separator, the decimals nor the sign uses it up.
  TAdvEdit* e = MakeEdit(etFloat, 2, true);
  e->SetLengthLimit(3);
  e->SetTabOnFullLength(true);
  Start(e, "", 0);
  edittest::Play("12");
  EXPECT_TRUE(e->Focused());
  // The third digit fills the integer part, which moves the focus to the other edit. Losing the
  // focus then formats the value, so "123" reads "123,00".
  edittest::Play("3");
  EXPECT_TRUE(other->Focused()) << "the full integer part moves the focus on";
  EXPECT_EQ(e->GetText(), "123,00") << "and leaving writes the decimals";
  e->SetFocus();
  Pump();
  // Put back without decimals, so the next keys meet a full integer part: another digit is
  // refused, a separator and a sign are still taken.
  Start(e, "123", 3);
  edittest::Play("4");
  EXPECT_EQ(e->GetText(), "123");
  edittest::Play(",");
  EXPECT_EQ(e->GetText(), "123,");
  Start(e, "123", 0);
  edittest::Play("-");
  EXPECT_EQ(e->GetText(), "-123");
}

TEST_F(AdvEditTest, PastingFollowsTheTypeRules) {
  struct Case {
    TAdvEditType type;
    short precision;
    bool sign;
    AnsiString start, clip, value;
  } cases[] = {
      {etString, 0, false, "ab", "xy", "abxy"},
      {etNumeric, 0, false, "12", "3a", "12"},
      {etNumeric, 0, false, "12", "34", "1234"},
      {etNumeric, 0, false, "12", "-5", "12"},
      {etNumeric, 0, true, "", "-5", "-5"},
      {etFloat, 2, false, "", "1,5", "1,50"},
      {etFloat, 0, false, "", "1,5", ""},
      {etRange, 0, false, "1", "-2", "1"},
      {etHex, 0, false, "A", "F", "A"},
      {etAlphaNumeric, 0, false, "", "ab12", "ab12"},
      {etAlphaNumeric, 0, false, "", "a-1", ""},
      {etUppercase, 0, false, "", "abc", "ABC"},
      {etMixedCase, 0, false, "", "john smith", "John Smith"},
  };
  // Whether a paste is taken depends on the text it would produce. "3a" leaves "12" as it was
  // instead of adding the "3", and "1,5" goes in and is written out to "1,50". "-2" and "F" are
  // refused by the range and hex edits here, although such characters can be typed there.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " into " + std::to_string(int(c.type)));
    TAdvEdit* e = MakeEdit(c.type, c.precision, c.sign);
    // The caret goes to the end, so an accepted paste is appended.
    Start(e, c.start, int(c.start.size()));
    SetClipboardText(c.clip);
    edittest::Press('V', false, true);
    EXPECT_EQ(e->GetText(), c.value);
    delete e;
  }
  // The events see what is copied, cut and would be pasted, and can refuse.
  TAdvEdit* e = MakeEdit(etString);
  std::vector<std::string> seen;
  e->OnClipboardCopy = [&](TObject*, AnsiString v, bool&) { seen.push_back("copy " + v); };
  e->OnClipboardCut = [&](TObject*, AnsiString v, bool&) { seen.push_back("cut " + v); };
  // The paste handler is given the whole value that would result, not the clipboard text, and
  // clearing allow stops the paste.
  e->OnClipboardPaste = [&](TObject*, AnsiString v, bool& allow) {
    seen.push_back("paste " + v);
    allow = false;
  };
  e->SetPrefix("#");
  // The prefix takes position 0, so the selection from 2 covers "bc". After the cut the caret
  // stands between "a" and "d", and pasting "bc" back there would give "abcd", the value the event
  // reports.
  Start(e, "#abcd", 2, 2);
  edittest::Press('C', false, true);
  edittest::Press('X', false, true);
  EXPECT_EQ(e->GetText(), "ad");
  edittest::Press('V', false, true);
  EXPECT_EQ(e->GetText(), "ad");
  EXPECT_EQ(seen, (std::vector<std::string>{"copy bc", "cut bc", "paste abcd"}));
}

// Enter and Esc with KeepDialogKeys on and off, on a form with default and cancel buttons.
TEST_F(AdvEditTest, EnterAndEscWithKeepDialogKeysBothWays) {
  int defaults = 0, cancels = 0;
  auto* ok = Make<TButton>(20, 240);
  ok->SetDefault(true);
  ok->OnClick = [&](TObject*) { ++defaults; };
  auto* cancel = Make<TButton>(120, 240);
  cancel->SetCancel(true);
  cancel->OnClick = [&](TObject*) { ++cancels; };
  TAdvEdit* e = MakeEdit(etString);
  std::vector<int> keys;
  e->OnKeyPress = [&](TObject*, char& k) { keys.push_back(static_cast<unsigned char>(k)); };
  e->SetText("start");
  // The focus leaves and comes back so that "start" becomes the value remembered for Esc and is
  // selected; the "x" typed next then replaces all of it.
  other->SetFocus();
  e->SetFocus();
  Pump();
  edittest::Play("x{Enter}");
  EXPECT_EQ(defaults, 0) << "kept: Enter stays in the edit";
  EXPECT_EQ(keys.back(), 13);
  EXPECT_EQ(e->GetText(), "x");  // the value was selected on entry
  edittest::Play("{Esc}");
  EXPECT_EQ(e->GetText(), "start") << "Esc brings back the value at focus";
  // Esc both restores the value and reaches the cancel button, whereas Enter was kept from the
  // default button.
  EXPECT_EQ(cancels, 1);

  e->KeepDialogKeys = false;
  e->SetCanUndo(false);
  edittest::Play("{Enter}");
  EXPECT_EQ(defaults, 1) << "passed on: the default button answers";
  edittest::Play("{Esc}");
  EXPECT_EQ(cancels, 2);
  EXPECT_EQ(e->GetText(), "start");
}

TEST_F(AdvEditTest, SetTextAndNumbers) {
  struct Case {
    TAdvEditType type;
    short precision;
    AnsiString set, shown;
    double f;
    Integer i;
  } cases[] = {
      {etNumeric, 0, "", "0", 0, 0},
      {etString, 0, "", "", 0, 0},
      {etString, 0, "2.5", "2.5", 2.5, 0},  // etString reads the point
      {etFloat, 2, "3", "3,00", 3, 3},
      {etFloat, 2, "-12,5", "-12,50", -12.5, -12},  // GetInt keeps the sign
      {etMoney, 2, "1234567", "1" + T + "234" + T + "567,00", 1234567, 1234567},
      {etHex, 0, "a0", "A0", 160, 160},
      {etHex, 0, "FFFFFFFF", "FFFFFFFF", 4294967295.0, -1},
      {etNumeric, 0, "-", "-", 0, 0},
  };
  // Hex shows the difference between the two readings: "FFFFFFFF" is 4294967295 as a float, but
  // the same 32 bits read as a signed integer are -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.set));
    TAdvEdit* e = MakeEdit(c.type, c.precision);
    e->SetText(c.set);
    EXPECT_EQ(e->GetText(), c.shown);
    EXPECT_DOUBLE_EQ(e->GetFloat(), c.f);
    EXPECT_EQ(e->GetInt(), c.i);
    // Setting the text from code doesn't count as a change by the user, whereas SetFloat further
    // down does mark the edit as modified.
    EXPECT_FALSE(e->GetModified());
    delete e;
  }
  TAdvEdit* e = MakeEdit(etNumeric);
  e->SetPrecision(3);
  EXPECT_EQ(e->GetPrecision(), 0) << "not for whole numbers";
  TAdvEdit* s = MakeEdit(etString);
  s->SetText("abc");
  // Giving a string edit a precision rewrites its text as a number, and "abc", which has no
  // numeric value, becomes 0 with two decimals.
  s->SetPrecision(2);
  EXPECT_EQ(s->GetText(), "0,00");
  s->SetFloat(2.5);
  EXPECT_EQ(s->GetText(), "2,50");
  EXPECT_TRUE(s->GetModified());
  TAdvEdit* h = MakeEdit(etHex);
  // The fraction is cut off, not rounded: 300 is 12C in hex.
  h->SetFloat(300.9);
  EXPECT_EQ(h->GetText(), "12C");
  h->SetInt(-1);
  EXPECT_EQ(h->GetText(), "FFFFFFFF");
  // A suffix is taken off only when the text ends with it.
  TAdvEdit* u = MakeEdit(etString);
  u->SetSuffix(" kg");
  u->SetTextDirect("12 g");
  EXPECT_EQ(u->GetText(), "12 g");
  // Range texts through the window.
  TAdvEdit* r = MakeEdit(etRange);
  TRangeList list;
  // The numbers are added out of order. The range text lists them ascending and joins neighbours,
  // so 1, 2 and 3 become "1-3".
  for (int n : {7, 1, 2, 3, 5}) list.Add(n);
  r->ListToRangeStr(&list);
  EXPECT_EQ(r->GetText(), "1-3,5,7");
  TRangeList back;
  EXPECT_TRUE(r->RangeStrToList(&back));
  EXPECT_EQ(back.Count(), 5);
}

TEST_F(AdvEditTest, ValidationColoursAndLeavesTheNormalColour) {
  TAdvEdit* e = MakeEdit(etNumeric);
  // This sets the normal colour, which the error colours cover for a time and which must come back
  // afterwards.
  e->SetColorEx(clYellow);
  e->SetShowError(true);
  int calls = 0;
  e->OnValueValidate = [&](TObject*, AnsiString v, bool& ok) {
    ++calls;
    // Values of three or more characters are invalid, so the third digit turns the error on and
    // removing it turns it off.
    ok = v.size() < 3;
  };
  Start(e, "", 0);
  edittest::Play("12");
  EXPECT_FALSE(e->GetError());
  edittest::Play("3");
  EXPECT_TRUE(e->GetError());
  EXPECT_EQ(e->GetColor(), clRed);
  EXPECT_EQ(e->GetFont()->GetColor(), clWhite);
  // The normal colour is kept apart from the one being shown; otherwise the red would be taken for
  // normal and stay.
  EXPECT_EQ(e->NormalColor(), clYellow);
  edittest::Play("{Back}");
  EXPECT_FALSE(e->GetError());
  other->SetFocus();
  Pump();
  EXPECT_EQ(e->GetColor(), clYellow);
  // Validation runs on each change: three digits and one backspace make at least four calls.
  EXPECT_GT(calls, 3);
}

// Focus arrival and leave: colours, FocusWidthInc, FocusAlign switched and back, the float rewrite.
TEST_F(AdvEditTest, FocusEnterAndLeave) {
  TAdvEdit* e = Make<TAdvEdit>(60, 20, 150);
  e->SetEditType(etFloat);
  e->SetPrecision(2);
  e->SetFocusColor(clAqua);
  e->SetFocusFontColor(clNavy);
  e->SetFocusWidthInc(20);
  e->SetFocusAlign(advedit::eaRight);
  e->SetText("1,5");
  // Read before the focus arrives, to compare with the colour after it has left.
  TColor before = e->GetColor();
  e->SetFocus();
  Pump();
  EXPECT_EQ(e->GetColor(), clAqua);
  EXPECT_EQ(e->GetFont()->GetColor(), clNavy);
  EXPECT_EQ(e->Width(), 170);
  EXPECT_EQ(e->GetEditAlign(), advedit::eaRight);
  EXPECT_EQ(e->GetAlignment(), taRightJustify);
  // The formatted text is "1,50", so two backspaces from the end leave the bare separator for the
  // rewrite on leaving.
  edittest::Play("{End}{Back}{Back}");
  EXPECT_EQ(e->GetText(), "1,");
  other->SetFocus();
  Pump();
  EXPECT_EQ(e->GetColor(), before);
  EXPECT_EQ(e->Width(), 150);
  EXPECT_EQ(e->GetEditAlign(), advedit::eaLeft);
  EXPECT_EQ(e->GetText(), "1,00") << "rewritten with its decimals";
  EXPECT_TRUE(e->GetModified()) << "the rewrite keeps the typed change";
  // An empty number becomes 0 when the focus leaves, unless empty is allowed.
  e->SetFocus();
  Pump();
  e->SetTextDirect("");
  other->SetFocus();
  Pump();
  EXPECT_EQ(e->GetText(), "0,00");
}

TEST_F(AdvEditTest, LabelPlacements) {
  TAdvEdit* e = Make<TAdvEdit>(100, 100, 120, 24);
  e->SetLabelCaption("Name");
  TLabel* l = e->EditLabel();
  ASSERT_NE(l, nullptr);
  // The label is a sibling of the edit and not its child, so the positions below are in the form's
  // coordinates.
  EXPECT_EQ(l->Parent(), form);
  EXPECT_EQ(l->GetFocusControl(), e);
  // M is the gap between edit and label; the other four are the edit's bounds given above.
  const int M = 4, L = 100, Tp = 100, W = 120, H = 24;
  int LW = l->Width(), LH = l->Height();
  // The canvas needs the label's font before it measures. The placements left of the edit are
  // worked out from this text width, the centred ones from the label's own width.
  l->Canvas()->Font()->Assign(l->GetFont());
  int TW = l->Canvas()->TextWidth("Name");
  struct Case {
    TLabelPosition pos;
    int top, left;
  } cases[] = {
      {lpLeftTop, Tp, L - TW - M},           {lpLeftCenter, Tp + (H - LH) / 2, L - TW - M},
      {lpLeftBottom, Tp + H - LH, L - TW - M}, {lpTopLeft, Tp - LH - M, L},
      {lpBottomLeft, Tp + H + M, L},          {lpLeftTopLeft, Tp, L - M},
      {lpLeftCenterLeft, Tp + (H - LH) / 2, L - M}, {lpLeftBottomLeft, Tp + H - LH, L - M},
      {lpTopCenter, Tp - LH - M, L + (W - LW) / 2}, {lpBottomCenter, Tp + H + M, L + (W - LW) / 2},
      {lpRightTop, Tp, L + W + M},            {lpRightCenter, Tp + (H - LH) / 2, L + W + M},
      {lpRighBottom, Tp + H - LH, L + W + M},
  };
  // With the edit at 100 and 120 wide, a label on the right starts at 100 + 120 + 4 = 224. The
  // placements ending in Left start at 100 - 4 = 96, whatever the caption's width.
  for (const Case& c : cases) {
    e->SetLabelPosition(c.pos);
    EXPECT_EQ(l->Top(), c.top) << int(c.pos);
    EXPECT_EQ(l->Left(), c.left) << int(c.pos);
  }
  // The label follows the edit.
  e->SetLabelPosition(lpLeftTop);
  e->SetBounds(150, 60, 120, 24);
  EXPECT_EQ(l->Top(), 60);
  e->SetVisible(false);
  EXPECT_FALSE(l->Visible());
  e->SetVisible(true);
  e->SetEnabled(false);
  EXPECT_FALSE(l->GetEnabled());
  // Switching this on takes effect at once, although the edit itself stays disabled.
  e->SetLabelAlwaysEnabled(true);
  EXPECT_TRUE(l->GetEnabled());
  int clicks = 0;
  // The event must name the edit as its sender, even though the label is what was clicked.
  e->OnLabelClick = [&](TObject* s) { clicks += s == e; };
  l->OnClick(l);
  EXPECT_EQ(clicks, 1);
}

// The looks as pixels: the flat underline, the soft box, the silver frame of a disabled edit, the
// error zigzag under characters 3 to 5 and the grey empty text.
TEST_F(AdvEditTest, LooksAsPixels) {
  TAdvEdit* e = Make<TAdvEdit>(60, 20, 150, 24);
  // With the focus elsewhere no focus look can cover the colours being tested.
  other->SetFocus();
  e->SetFlatLineColor(clBlue);
  e->SetFlat(true);
  Pump();
  int h = e->Height();
  EXPECT_EQ(Pixel(e, 75, h - 1), ColorToRGB(clBlue)) << "underline";
  // At the right edge and above the underline, where a box would show its side.
  EXPECT_NE(Pixel(e, e->Width() - 1, 6), ColorToRGB(clBlue)) << "no box";
  EXPECT_EQ(e->GetColor(), form->GetColor()) << "the parent's colour";
  e->SetSoftBorder(true);
  Pump();
  EXPECT_EQ(Pixel(e, e->Width() - 1, h / 2), ColorToRGB(clBlue)) << "box";

  TAdvEdit* d = Make<TAdvEdit>(60, 60, 150, 24);
  d->SetColorEx(clYellow);
  d->SetEnabled(false);
  Pump();
  EXPECT_EQ(Pixel(d, 0, 10), RGB(0xC0, 0xC0, 0xC0)) << "silver frame";
  EXPECT_EQ(d->GetColor(), clSilver);
  d->SetEnabled(true);
  // The silver was only shown; the yellow set earlier is still the normal colour.
  EXPECT_EQ(d->GetColor(), clYellow);

  TAdvEdit* z = Make<TAdvEdit>(60, 100, 150, 24);
  // Without a border, client and window coordinates agree, so character positions can be compared
  // directly with the pixels read.
  z->SetBorderStyle(bsNone);
  z->SetText("abcdefgh");
  // Positions count from 0, so 2 with length 3 marks "cde".
  z->SetErrorMarkerPos(2);
  z->SetErrorMarkerLen(3);
  Pump();
  TPoint c3 = z->PosFromChar(2), c6 = z->PosFromChar(6);
  int red = 0, redBeyond = 0;
  for (int x = 0; x < z->GetClientWidth(); ++x)
    for (int y = 0; y < z->GetClientHeight(); ++y) {
      COLORREF p = Pixel(z, x, y);
      if (p != RGB(255, 0, 0)) continue;
      // The upper bound allows one character and four pixels beyond the mark, because the last
      // tooth of the zigzag may run over the character's edge.
      if (x >= c3.x && x <= c6.x + 4) ++red;
      else ++redBeyond;
    }
  EXPECT_GT(red, 10);
  EXPECT_EQ(redBeyond, 0);

  TAdvEdit* hint = Make<TAdvEdit>(60, 140, 150, 24);
  hint->SetBorderStyle(bsNone);
  hint->SetEmptyText("search");
  Pump();
  int grey = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y) grey += Pixel(hint, x, y) == RGB(0x80, 0x80, 0x80);
  // A low threshold instead of an exact count, since the number of pixels in the pure colour
  // depends on the font.
  EXPECT_GT(grey, 5);
  hint->SetFocus();
  Pump();
  grey = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y) grey += Pixel(hint, x, y) == RGB(0x80, 0x80, 0x80);
  EXPECT_EQ(grey, 0) << "no hint while focused";
}

// With AutoSize the flat looks keep the whole line: their height leaves the formatting rectangle
// room for it at any font size, and the text shows as many rows of ink as in a bordered edit.
TEST_F(AdvEditTest, AutoSizedFlatLooksShowTheWholeLine) {
  // Counts the pixel rows holding at least one black pixel. Clipped accents or descenders would
  // lower the count, so comparing it with a bordered edit shows whether the whole line is visible.
  auto inkRows = [](TWinControl* c) {
    int rows = 0;
    // Inside the two-pixel sunken border, whose inner ring is black.
    for (int y = 2; y < c->Height() - 2; ++y) {
      bool ink = false;
      for (int x = 4; x < c->Width() - 4 && !ink; ++x) ink = Pixel(c, x, y) == RGB(0, 0, 0);
      rows += ink;
    }
    return rows;
  };
  struct Case {
    const char* name;
    // A function and not a finished edit, because each font size needs a fresh one.
    std::function<TCustomEdit*()> make;
  } cases[] = {
      {"flat underline", [&] {
         auto* e = Make<TAdvEdit>(60, 60, 150);
         // The line is blue so that it isn't counted as black ink.
         e->SetFlatLineColor(clBlue);
         e->SetFlat(true);
         return e;
       }},
      {"flat soft box", [&] {
         auto* e = Make<TAdvEdit>(60, 60, 150);
         e->SetFlatLineColor(clBlue);
         e->SetSoftBorder(true);
         e->SetFlat(true);
         return e;
       }},
      {"flat mask edit", [&] {
         auto* e = Make<TAdvMaskEdit>(60, 60, 150);
         e->SetFlatLineColor(clBlue);
         e->SetFlat(true);
         return e;
       }},
  };
  // The escape ends at the "g", which is no hex digit. The bar adds ink over much of the line's
  // height.
  const AnsiString text = "\xC9gjy|";  // a mark above a capital, descenders below
  for (int size : {8, 14, 20}) {
    auto* bordered = Make<TAdvEdit>(240, 60, 150);
    bordered->GetFont()->SetSize(size);
    bordered->SetText(text);
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size) + " pt");
      TCustomEdit* e = c.make();
      // An unfocused edit shows no caret or selection that could add to the ink.
      other->SetFocus();
      e->GetFont()->SetSize(size);  // the automatic height follows the font after the look is set
      e->SetText(text);
      Pump();
      TRect r = e->GetEditRect();
      // The formatting rectangle must hold a full line and still end inside the client area, since
      // text outside either would be cut off.
      EXPECT_GE(r.Height(), e->LineHeight());
      EXPECT_LE(r.bottom, e->GetClientHeight());
      EXPECT_EQ(inkRows(e), inkRows(bordered));
      delete e;
    }
    delete bordered;
  }
}

TEST_F(AdvEditTest, LinkLookAndTheLauncher) {
  std::vector<std::vector<std::string>> started;
  auto saved = ShellSpawnHook();
  // The hook is global. Replacing it records the command instead of starting a browser, and
  // returning true reports a successful start.
  ShellSpawnHook() = [&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  };
  TAdvEdit* e = MakeEdit(etString);
  e->SetShowURL(true);
  e->SetURLColor(clGreen);
  edittest::Play("www.example.org");
  EXPECT_TRUE(e->IsLinkLook());
  EXPECT_TRUE(e->GetFont()->GetStyle().Contains(fsUnderline));
  EXPECT_EQ(e->GetFont()->GetColor(), clGreen);
  EXPECT_EQ(e->GetCursor(), crHandPoint);
  edittest::Play("{Home}{Del}{Del}{Del}{Del}");
  EXPECT_FALSE(e->IsLinkLook());
  EXPECT_FALSE(e->GetFont()->GetStyle().Contains(fsUnderline));
  e->SetText("https://example.org/a b");
  ASSERT_TRUE(e->IsLinkLook());
  bool asked = false;
  // The handler leaves its last argument alone, so the launch goes ahead after the event.
  e->OnURLClick = [&](TObject*, AnsiString url, bool&) { asked = url == "https://example.org/a b"; };
  ClickOn(e, 5, 5);
  // Put back as soon as the click is done, because the replacement refers to a local of this test.
  ShellSpawnHook() = saved;
  EXPECT_TRUE(asked);
  ASSERT_EQ(started.size(), 1u);
  // The address arrives as one argument, with its space intact.
  EXPECT_EQ(started[0].back(), "https://example.org/a b");
}

TEST_F(AdvEditTest, LookupMatchesOrderCaseMultiAndHistory) {
  TAdvEdit* e = MakeEdit(etString);
  TLookupSettings* lk = e->GetLookup();
  lk->SetEnabled(true);
  // Only entries that begin with the typed text match: "xab" contains "ab" but isn't offered for
  // it.
  for (const char* s : {"xab", "abd", "Abc"}) lk->GetDisplayList()->Add(s);
  // Values belong to display texts by index, so this one goes with "xab" and the other two have
  // none.
  lk->GetValueList()->Add("value of xab");
  Start(e, "", 0);
  edittest::Play("a");
  EXPECT_FALSE(e->LookupShown()) << "one character is not enough";
  edittest::Play("b");
  ASSERT_TRUE(e->LookupShown());
  TListBox* list = e->LookupList();
  ASSERT_EQ(list->Count(), 2);
  // The window shows its matches sorted without regard to case, while the display list keeps the
  // order of adding.
  EXPECT_EQ(list->Items()->Get(0), "Abc");  // sorted
  EXPECT_EQ(list->Items()->Get(1), "abd");
  EXPECT_EQ(list->ItemIndex(), 0);
  edittest::Play("{Down}{Enter}");
  EXPECT_FALSE(e->LookupShown());
  EXPECT_EQ(e->GetText(), "abd") << "no value for it: its display text";
  lk->SetCaseSensitive(true);
  Start(e, "", 0);
  edittest::Play("ab");
  ASSERT_TRUE(e->LookupShown());
  EXPECT_EQ(list->Count(), 1);
  lk->SetCaseSensitive(false);
  Start(e, "", 0);
  // "xa" leaves just "xab", and accepting it puts in its value instead of its display text.
  edittest::Play("xa{Enter}");
  EXPECT_EQ(e->GetText(), "value of xab");

  // Multi: the last item is completed and a separator follows.
  lk->GetDisplayList()->Add("green");
  lk->SetMulti(true);
  Start(e, "red;", 4);
  // The match is made on the part behind the last separator, so "gr" finds "green" while "red;"
  // stays. The result is ten characters long and the caret ends behind it.
  edittest::Play("gr{Enter}");
  EXPECT_EQ(e->GetText(), "red;green;");
  EXPECT_EQ(e->GetSelStart(), 10);

  // History: the trimmed value, once.
  lk->SetMulti(false);
  lk->SetHistory(true);
  int before = lk->GetDisplayList()->Count();
  // The edit is focused here, so the first leave stores the trimmed "kept". Entering and leaving
  // once more with the same text must not add it again.
  e->SetText("  kept  ");
  other->SetFocus();
  Pump();
  e->SetFocus();
  Pump();
  other->SetFocus();
  Pump();
  EXPECT_EQ(lk->GetDisplayList()->Count(), before + 1);
  // The new entry stands at the old count, which means it was appended.
  EXPECT_EQ(lk->GetDisplayList()->Get(before), "kept");
}

// Persistence round trips through an INI file and the settings store, and the stored values that
// must not load as they are.
TEST_F(AdvEditTest, PersistenceRoundTripsAndBadValues) {
  TempFolder tmp;
  const AnsiString dir = tmp.Path();
  AnsiString oldSettings = rtl::settings::SettingsFolder();
  // The settings folder is global. Pointing it at the temporary folder keeps the test away from
  // the user's real settings.
  rtl::settings::SetSettingsFolder(dir);
  for (TPersistenceLocation where : {plInifile, plRegistry}) {
    SCOPED_TRACE(int(where));
    // Made without an owner, so both edits are deleted by hand at the end of the round.
    auto* e = new TAdvEdit(nullptr);
    e->SetName("Amount");
    e->SetEditType(etNumeric);
    e->SetPrefix("#");
    e->GetPersistence()->SetEnable(true);
    e->GetPersistence()->SetLocation(where);
    // For the INI file, key and section are left unset on purpose, so that saving has to fill in
    // the defaults checked below.
    if (where == plRegistry) {
      e->GetPersistence()->SetKey("Software\\rk4t-test");
      e->GetPersistence()->SetSection("Edits");
    }
    e->GetLookup()->SetEnabled(true);
    e->GetLookup()->SetHistory(true);
    e->GetLookup()->GetDisplayList()->Add("one");
    e->GetLookup()->GetDisplayList()->Add("two");
    e->GetLookup()->GetValueList()->Add("1");
    e->SetText("42");
    e->SavePersist();
    if (where == plInifile) {
      EXPECT_EQ(e->GetPersistence()->GetSection(), "Amount") << "the component name";
      EXPECT_EQ(e->GetPersistence()->GetKey(), DefaultPersistFile());
    }
    auto* back = new TAdvEdit(nullptr);
    // The name must be the same, as the value is stored under it.
    back->SetName("Amount");
    back->SetEditType(etNumeric);
    back->SetPrefix("#");
    back->GetPersistence()->SetEnable(true);
    back->GetPersistence()->SetLocation(where);
    // Taken from the first edit after it has saved, so the filled-in defaults are used for loading
    // as well.
    back->GetPersistence()->SetKey(e->GetPersistence()->GetKey());
    back->GetPersistence()->SetSection(e->GetPersistence()->GetSection());
    back->GetLookup()->SetEnabled(true);
    back->GetLookup()->SetHistory(true);
    back->LoadPersist();
    EXPECT_EQ(back->GetText(), "42");
    EXPECT_EQ(back->GetLookup()->GetDisplayList()->Count(), 2);
    // One value for two display texts: the shorter list must come back with its own length.
    EXPECT_EQ(back->GetLookup()->GetValueList()->Count(), 1);
    delete e;
    delete back;
  }
  // Values that must not load as they stand: letters in a number edit, a huge count, a gap.
  AnsiString file = PathJoin(dir, "bad.ini");
  {
    TIniFile ini(file);
    ini.WriteString("S", "Num", "#12abc");
    // The stored count can't be relied on. Loading takes entry 1, finds no entry 2 and stops, so
    // entry 3 is never reached and nothing loops two billion times.
    ini.WriteString("S", "LOOKUPCOUNT", "2000000000");
    ini.WriteString("S", "LOOKUPDISPL1", "a");
    ini.WriteString("S", "LOOKUPDISPL3", "c");
    ini.WriteString("S", "Str", "@");
    // The file must be written out before the edits below open it for themselves.
    ini.UpdateFile();
  }
  auto load = [&](const char* name, TAdvEditType type) {
    auto* e = new TAdvEdit(form);
    e->SetName(name);
    e->SetEditType(type);
    e->SetPrefix("#");
    e->GetPersistence()->SetEnable(true);
    e->GetPersistence()->SetKey(file);
    e->GetPersistence()->SetSection("S");
    e->GetLookup()->SetEnabled(true);
    e->GetLookup()->SetHistory(true);
    e->LoadPersist();
    return e;
  };
  TAdvEdit* num = load("Num", etNumeric);
  // The value is refused as a whole: "12" isn't salvaged from "12abc".
  EXPECT_EQ(num->GetText(), "0") << "no letters in a number edit";
  EXPECT_EQ(num->GetLookup()->GetDisplayList()->Count(), 1) << "stops at the first gap";
  TAdvEdit* str = load("Str", etString);
  EXPECT_EQ(str->GetText(), "@") << "a stored @ loads";
  // The old folder is put back before the temporary one goes away with the end of the test.
  rtl::settings::SetSettingsFolder(oldSettings);
}

}  // namespace

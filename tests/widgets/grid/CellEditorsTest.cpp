// The grid's spin, date, check-box, button and Unicode editors on the headless backend: spin keys,
// limits and events, the date picker's Esc, the check box's toggles, the button's keys, the Unicode
// memo's keys, the exit text of the Unicode edit, the time write-back and the Unicode combo.
#include <cmath>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/EditFixture.h"
#include "platform/forms/StdEdits.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/editors/AsgSpinButton.h"
#include "widgets/grid/GridCellEditors.h"
#include "widgets/grid/GridUniEditors.h"

namespace {

// Drives the grid's in-place editors on cell 2,2 as a user would, with keys, clicks and typed
// text, and compares what the editor shows with what the cell stores. KindGrid makes column 2 open
// one editor kind; a test then fills the cell, calls Open and sends its input. The fixture
// replaces the global FormatSettings with fixed separators and formats, so that expected texts
// such as 1,50 or 7:15:00 are the same on each machine, and puts the old ones back afterwards.
// Some tests first open column 1, which keeps the default editor, because from then on a spin
// writes typed text to the cell at once.
class CellEditors : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    // The copy has to be taken before the first assignment below. Taken later, it would hold test
    // values, and TearDown would leave those to the tests that follow.
    saved = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = ' ';
    FormatSettings.DateSeparator = '.';
    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
    FormatSettings.TimeSeparator = ':';
    FormatSettings.LongTimeFormat = "h:nn:ss";
    FormatSettings.ShortTimeFormat = "h:nn";
  }
  // Undoes SetUp in reverse order: the global formats go back first, then the base fixture ends.
  void TearDown() override {
    FormatSettings = saved;
    GridTest::TearDown();
  }
  // Every cell of column 2 opens Kind.
  TAdvStringGrid* KindGrid(TEditorType Kind) {
    auto* g = NewGrid<TAdvStringGrid>(6, 8);
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    // Kind is captured by value because the handler runs long after KindGrid has returned. For
    // other columns e stays as the grid set it, so column 1 still opens the default editor.
    g->OnGetEditorType = [Kind](TObject*, int c, int, TEditorType& e) {
      if (c == 2) e = Kind;
    };
    return g;
  }
  void Open(TAdvStringGrid* g, int r = 2) { OpenCell(g, 2, r); }
  TFormatSettings saved;
};

// ---- spin ---------------------------------------------------------------------------------------------------

TEST_F(CellEditors, SpinKeysAndLimits) {
  // While the spin is open its steps stay in the editor: after Up it shows 51 and the cell still
  // holds 50. Enter brings the value over, so two Ups store 52, and Esc drops all steps, however
  // many there were.
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool stillOpen;
    const char* editor;  // the spin's text before the editor closes ("" when it closed)
    const char* cell;
  } cases[] = {
      {"Home sets the top limit", {VK_HOME}, true, "100", "50"},
      {"End sets the bottom limit", {VK_END}, true, "0", "50"},
      {"Up steps and keeps the editor", {VK_UP}, true, "51", "50"},
      {"PgDn steps down", {VK_NEXT}, true, "49", "50"},
      {"Esc after several Ups brings back the start", {VK_UP, VK_UP, VK_UP, VK_ESCAPE}, false, "", "50"},
      {"Enter stores the stepped value", {VK_UP, VK_UP, VK_RETURN}, false, "", "52"},
      {"Home then Enter stores the top", {VK_HOME, VK_RETURN}, false, "", "100"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new grid for each case, so that neither a stepped value nor an open editor carries over to
    // the next.
    auto* g = KindGrid(edSpinEdit);
    g->SetCellEx(2, 2, "50");
    Open(g);
    TGridSpin* s = g->GridSpin();
    ASSERT_TRUE(s->Visible());
    EXPECT_EQ(s->GetText(), "50");
    for (int key : k.keys) Key(key);
    EXPECT_EQ(s->Visible(), k.stillOpen);
    if (k.stillOpen) {
      EXPECT_EQ(s->GetText(), k.editor);
    }
    EXPECT_EQ(g->GetCellEx(2, 2), k.cell);
    // Up and PgDn belong to the spin here. If the grid took them as well, the selection would have
    // left row 2.
    EXPECT_EQ(g->Row(), 2);
  }
}

// A look at a cell leaves its text as it was; what the spin stores is what it shows after leaving.
TEST_F(CellEditors, SpinStoresOnlyAChangeAndWithinItsLimits) {
  // Steps and typed text count as changes even when the value ends where the spin began: 12,5
  // opens as 12, Up and Down return to 12, and 12 is stored. Typed values are brought within the
  // limits, so 150 becomes 100 and -20 becomes 0. In a float only the first separator counts and
  // later ones are dropped, so 1.2.3 gives 1,23.
  struct Case {
    TEditorType kind;
    const char* cell;
    // With nullptr the clipboard is left alone; those rows send no paste.
    const char* clip;  // clipboard text for a "{C+v}"
    const char* keys;  // after the editor opened
    const char* stored;
  } cases[] = {
      // Esc and Enter without a change: the cell's text exactly, whatever the spin made of it.
      {edSpinEdit, "12,5", nullptr, "{Esc}", "12,5"},
      {edSpinEdit, "12,5", nullptr, "{Enter}", "12,5"},
      {edSpinEdit, "12,5", nullptr, "{Up}{Down}{Enter}", "12"},  // steps are changes
      {edFloatSpinEdit, "1.5", nullptr, "{Esc}", "1.5"},
      {edFloatSpinEdit, "3,14159", nullptr, "{Enter}", "3,14159"},
      {edDateSpinEdit, "", nullptr, "{Esc}", ""},
      {edDateSpinEdit, "no date", nullptr, "{Enter}", "no date"},
      {edSpinEdit, "50", nullptr, "{C+a}77{Esc}", "50"},
      // A change goes in within the limits 0..100.
      {edSpinEdit, "50", nullptr, "{C+a}150{Enter}", "100"},
      {edSpinEdit, "50", nullptr, "{C+a}-20{Enter}", "0"},
      {edSpinEdit, "50", nullptr, "{C+a}7{Enter}", "7"},
      {edSpinEdit, "50", " 1 234 ", "{C+a}{C+v}{Enter}", "100"},
      {edFloatSpinEdit, "5", nullptr, "{C+a}1.2.3{Enter}", "1,23"},
      {edFloatSpinEdit, "5", nullptr, "{C+a}1,5.5{Enter}", "1,55"},
      {edFloatSpinEdit, "5", "1.5", "{C+a}{C+v}{Enter}", "1,50"},
      {edFloatSpinEdit, "5", "1 234,5", "{C+a}{C+v}{Enter}", "100,00"},
      {edTimeSpinEdit, "8:00:00", nullptr, "{C+a}12.30{Enter}", "12:30:00"},
      {edTimeSpinEdit, "8:00:00", "7,15", "{C+a}{C+v}{Enter}", "7:15:00"},
      // The default editor's float kind takes one separator of either kind.
      {edFloat, "5", nullptr, "{C+a}1.2.3{Enter}", "1,23"},
      {edFloat, "5", nullptr, "{C+a}1,5.5{Enter}", "1,55"},
  };
  // Once the default editor was used, the cell follows the editor's text while it is typed.
  for (bool live : {false, true}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.cell) + " " + k.keys + (live ? ", live" : ""));
      auto* g = KindGrid(k.kind);
      g->SetCellEx(2, 2, k.cell);
      // Opening column 1 and leaving it with Esc is enough to turn on the live update for this
      // grid. Each row must end with the same text in both modes, so after typing 77 and pressing
      // Esc the cell has to come back to 50 even though it followed the typing.
      if (live) {
        OpenCell(g, 1, 2);
        Key(VK_ESCAPE);
      }
      if (k.clip) SetClipboardText(k.clip);
      Open(g);
      edittest::Play(k.keys);
      EXPECT_EQ(g->GetCellEx(2, 2), k.stored);
      // A text written by a float editor must be readable as a number again, such as 1,23 with the
      // comma as separator. Rows whose text did not change are left out, since that text is the
      // cell's own.
      if ((k.kind == edFloat || k.kind == edFloatSpinEdit) && std::string(k.stored) != k.cell) {
        EXPECT_NO_THROW(g->GetFloats(2, 2));
      }
    }
  }
}

// The spin takes what it can read as a number: 12abc counts up to the first letter, $1F is
// hexadecimal (16 + 15 = 31), 0x10 gives 16, and an empty cell gives 0. The float kind skips the
// thousand separator, so 1 234,5 opens as 1234,5.
TEST_F(CellEditors, SpinOpensOnTheLenientReadingOfTheCell) {
  struct Case {
    TEditorType kind;
    const char* cell;
    const char* shown;
  } cases[] = {{edSpinEdit, "  12abc", "12"}, {edSpinEdit, "$1F", "31"}, {edSpinEdit, "", "0"},
               {edSpinEdit, "0x10", "16"},    {edFloatSpinEdit, "1 234,5", "1234,5"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cell);
    auto* g = KindGrid(k.kind);
    {
      // No clamping in the way of the reading.
      g->GridSpin()->SetMaxValue(1000);
      // The float kind has a limit of its own, and 10000 leaves room for 1234,5.
      g->GridSpin()->SetMaxFloatValue(10000);
    }
    g->SetCellEx(2, 2, k.cell);
    Open(g);
    EXPECT_EQ(g->GridSpin()->GetText(), k.shown);
  }
}

// Which handler runs depends on the editor kind and on the source of the step. The button raises
// the event of its own type, while Home and End raise the whole-number event even in a date spin,
// where the date stays as it was. The Up key in a float spin raises none.
TEST_F(CellEditors, SpinEventsBySourceAndType) {
  struct Event {
    std::string kind;
    bool up;
    double value;
  };
  struct Case {
    const char* name;
    TEditorType kind;
    const char* cell;
    int key;       // 0: click the upper spin button instead
    std::vector<std::string> events;
    // With nullptr the text after the step is not checked, only the events are.
    const char* editorAfter;
  } cases[] = {
      {"a float's up button", edFloatSpinEdit, "1,5", 0, {"float up"}, nullptr},
      {"a float's Up key raises nothing", edFloatSpinEdit, "1,5", VK_UP, {}, nullptr},
      {"a whole number's up button", edSpinEdit, "7", 0, {"int up"}, "8"},
      {"Home in a date spin: the integer event, no change", edDateSpinEdit, "05.03.2024", VK_HOME, {"int up"},
       "05.03.2024"},
      {"End in a date spin", edDateSpinEdit, "05.03.2024", VK_END, {"int down"}, "05.03.2024"},
      {"a date's up button", edDateSpinEdit, "05.03.2024", 0, {"date up"}, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* g = KindGrid(k.kind);
    std::vector<std::string> seen;
    g->OnSpinClick = [&](TObject* s, int c, int r, int, bool up) {
      EXPECT_EQ(s, g);
      EXPECT_EQ(c, 2);
      EXPECT_EQ(r, 2);
      seen.push_back(up ? "int up" : "int down");
    };
    g->OnFloatSpinClick = [&](TObject*, int, int, double v, bool up) {
      // The handler gets the value after the step, 1,5 + 0,1. The comparison allows a tiny
      // difference because 1.6 has no exact binary form.
      EXPECT_NEAR(v, 1.6, 1e-9);
      seen.push_back(up ? "float up" : "float down");
    };
    g->OnDateSpinClick = [&](TObject*, int, int, TDateTime, bool up) { seen.push_back(up ? "date up" : "date down"); };
    g->OnTimeSpinClick = [&](TObject*, int, int, TDateTime, bool up) { seen.push_back(up ? "time up" : "time down"); };
    g->SetCellEx(2, 2, k.cell);
    Open(g);
    TGridSpin* s = g->GridSpin();
    ASSERT_TRUE(s->Visible());
    if (k.key) {
      Key(k.key);
    } else {
      TControl* b = s->Button();
      // Two pixels below the top edge, in the middle of the width, lies on the upper of the two
      // buttons. ClickAt is given screen coordinates, hence the conversion.
      ClickAt(b->ClientToScreen(TPoint(b->Width() / 2, 2)));
    }
    // Comparing the whole list also catches an event raised twice or by a second handler, and an
    // empty list demands silence.
    EXPECT_EQ(seen, k.events);
    if (k.editorAfter) {
      EXPECT_EQ(s->GetText(), k.editorAfter);
    }
  }
}

// ---- date picker --------------------------------------------------------------------------------------------

// The picker shows today for a cell that holds no date; that is no value of the cell's: what the
// user did not change, or took back with Esc, leaves the cell's text exactly as it was.
TEST_F(CellEditors, DatePickerStoresOnlyAValueTheUserChanged) {
  struct Case {
    const char* cell;
    int key;          // before the closing key; 0: none
    int close;
    const char* after;  // nullptr: the picker's new date
  } cases[] = {
      {"", 0, VK_ESCAPE, ""},
      {"31.02.2024", 0, VK_ESCAPE, "31.02.2024"},
      {"2024-03-05", 0, VK_ESCAPE, "2024-03-05"},
      {"", 0, VK_RETURN, ""},
      {"31.02.2024", 0, VK_RETURN, "31.02.2024"},
      {"2024-03-05", 0, VK_TAB, "2024-03-05"},
      {"05.03.2024", VK_UP, VK_ESCAPE, "05.03.2024"},
      {"05.03.2024", VK_UP, VK_RETURN, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.cell) + " " + std::to_string(k.key) + " " + std::to_string(k.close));
    auto* g = KindGrid(edDateEdit);
    // With goTabs on, Tab is a cell move for the grid, which the row closing with VK_TAB relies
    // on.
    g->SetOptions(g->GetOptions() + TGridOptions{goTabs});
    g->SetCellEx(2, 2, k.cell);
    Open(g);
    TGridDatePicker* p = g->GetDateTimePicker();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Visible());
    if (k.key) Key(k.key);  // the day field steps
    Key(k.close);
    EXPECT_FALSE(p->Visible());
    // In the one row without a fixed text the day goes from 5 to 6, and Enter stores that date in
    // the short date format.
    if (k.after) EXPECT_EQ(g->GetCellEx(2, 2), k.after);
    else EXPECT_EQ(g->GetCellEx(2, 2), "06.03.2024");
  }
}

// The first edit fails on purpose inside the store, to show that the global time format is the
// same during the write-back and after an exception. The later edits finish normally and show what
// is stored.
TEST_F(CellEditors, TimeWriteBackUsesThePickersFormatAndLeavesTheTimeFormatAlone) {
  auto* g = KindGrid(edTimeEdit);
  g->SetCellEx(2, 2, "10:30:15");
  // This format has no seconds, so a value written by the picker can be told from the cell's
  // original 10:30:15.
  g->GetDateTimePicker()->SetFormat("HH:mm");
  std::vector<AnsiString> formatsSeen;
  g->OnSetEditText = [&](TObject*, int, int, const AnsiString&) {
    formatsSeen.push_back(FormatSettings.LongTimeFormat);
    throw Exception("handler failed");
  };
  Open(g);
  ASSERT_TRUE(g->GetDateTimePicker()->Visible());
  Key(VK_UP);  // a changed value is stored
  // Hiding the editor directly, not through a key, lets the handler's exception come straight to
  // the test.
  EXPECT_THROW(g->HideInplaceEdit(), Exception);
  EXPECT_EQ(formatsSeen, std::vector<AnsiString>{"h:nn:ss"});
  EXPECT_EQ(FormatSettings.LongTimeFormat, "h:nn:ss");
  // The edits below have to complete, so the throwing handler goes first. The cell is then filled
  // again, so that nothing depends on how far the interrupted store got.
  g->OnSetEditText = nullptr;
  g->SetCellEx(2, 2, "10:30:15");
  Open(g);
  Key(VK_RETURN);
  // Had the picker written its value back anyway, the seconds would be lost and the cell would
  // read 10:30.
  EXPECT_EQ(g->GetCellEx(2, 2), "10:30:15") << "unchanged: nothing stored";
  Open(g);
  Key(VK_UP);
  Key(VK_RETURN);
  // Up steps the hour from 10 to 11, and HH:mm leaves out the seconds.
  EXPECT_EQ(g->GetCellEx(2, 2), "11:30");
  EXPECT_EQ(FormatSettings.LongTimeFormat, "h:nn:ss");
}

// The same key means two things here. With the calendar open, PgDn goes to the calendar; after Esc
// has closed only the calendar, the next PgDn ends the editor, and the cell keeps its date.
TEST_F(CellEditors, DatePickerDropDownKeepsKeysForTheCalendarAndItsCloseUpReachesTheGrid) {
  auto* g = KindGrid(edDateEdit);
  g->SetCellEx(2, 2, "05.03.2024");
  std::vector<std::pair<int, int>> closeUps;
  g->OnDatePickerCloseUp = [&](TObject*, int r, int c) { closeUps.emplace_back(r, c); };
  // Has to be set before Open, since the calendar drops as the editor opens.
  g->GetMouseActions()->SetDirectDateDrop(true);
  Open(g);
  TGridDatePicker* p = g->GetDateTimePicker();
  ASSERT_TRUE(p->DroppedDown()) << "DirectDateDrop opens the calendar with F4";
  EXPECT_TRUE(p->GetDroppedDownFlag());
  Key(VK_NEXT);
  EXPECT_TRUE(p->Visible()) << "with the calendar open PgDn is the calendar's";
  Key(VK_ESCAPE);
  EXPECT_FALSE(p->GetDroppedDownFlag());
  // Exactly one report: closing with Esc must not raise the event a second time.
  EXPECT_EQ(closeUps, (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_TRUE(p->Visible()) << "closing the calendar alone ends nothing";
  Key(VK_NEXT);
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(g->GetCellEx(2, 2), "05.03.2024");
}

TEST_F(CellEditors, SpinTypingReachesTheCellOnceTheDefaultEditorWasUsed) {
  auto* g = KindGrid(edSpinEdit);
  g->SetCellEx(2, 2, "5");
  std::vector<AnsiString> edits;
  g->OnSetEditText = [&](TObject*, int, int, const AnsiString& V) { edits.push_back(V); };
  Open(g);
  winsys::TextEvent("7");
  Pump();
  EXPECT_TRUE(edits.empty()) << "no live update before the default editor was used";
  g->HideInplaceEdit();
  // Hiding the changed editor may raise OnSetEditText for the final store. Those entries must go,
  // so that the list below holds only what the second edit raised.
  edits.clear();
  OpenCell(g, 1, 2);  // the default editor
  Key(VK_ESCAPE);
  Open(g);
  // Selects the text left by the first edit, so that the 9 replaces it and does not join it.
  g->GridSpin()->SelectAll();
  winsys::TextEvent("9");
  Pump();
  ASSERT_FALSE(edits.empty());
  // Only the last entry is compared, because the number of updates during the typing is not part
  // of the rule.
  EXPECT_EQ(edits.back(), "9");
  EXPECT_EQ(g->GetCellEx(2, 2), "9") << "the cell follows the spin editor's text";
}

// ---- check box and button -----------------------------------------------------------------------------------

TEST_F(CellEditors, CheckBoxBySpaceAndClickNeverStoresItsState) {
  auto* g = KindGrid(edCheckBox);
  g->SetCellEx(2, 2, "Готово"_a);
  Open(g);
  TGridCheckBox* c = g->GridCheckBox();
  ASSERT_TRUE(c->Visible());
  // The cell's text serves as the caption and has nothing to do with the checked state.
  EXPECT_EQ(c->GetCaption(), "Готово"_a);
  EXPECT_FALSE(c->GetChecked());
  Key(VK_SPACE);
  EXPECT_TRUE(c->GetChecked()) << "one Space, one toggle";
  Click(c);
  EXPECT_FALSE(c->GetChecked()) << "one click, one toggle";
  Click(c);
  EXPECT_TRUE(c->GetChecked());
  // The box is checked when the editor closes, so a write-back of the state would show in the
  // cell's text.
  Key(VK_DOWN);
  EXPECT_FALSE(c->Visible());
  EXPECT_EQ(g->Row(), 3) << "Down moves the selection";
  EXPECT_EQ(g->GetCellEx(2, 2), "Готово"_a);
}

TEST_F(CellEditors, ButtonArrowsMoveWithoutWriteBackAndEscRestores) {
  auto* g = KindGrid(edButton);
  g->SetCellEx(2, 2, "Пуск"_a);
  int asked = 0;
  // S is passed by reference, and what the handler puts in becomes both the button's caption and
  // the cell's text.
  g->OnEllipsClick = [&](TObject*, int, int, AnsiString& S) {
    ++asked;
    S = "Стоп"_a;
  };
  Open(g);
  TGridButton* b = g->GridButton();
  ASSERT_TRUE(b->Visible());
  // One pixel over the cell on each side.
  const TRect cell = g->CellRect(2, 2);
  EXPECT_EQ(b->Left(), cell.left - 1);
  EXPECT_EQ(b->Width(), cell.Width() + 1);
  // An arrow key closes the button without a press: the handler is not asked and the cell keeps
  // its text.
  Key(VK_RIGHT);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(g->GetCellEx(2, 2), "Пуск"_a);

  // The selection stands in column 3 by now, and Open brings it back to column 2. This edit starts
  // from the unchanged text, which is what Esc has to bring back below.
  Open(g);
  Key(VK_SPACE);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(b->GetCaption(), "Стоп"_a);
  EXPECT_EQ(g->GetCellEx(2, 2), "Стоп"_a);
  Key(VK_ESCAPE);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(g->GetCellEx(2, 2), "Пуск"_a) << "Esc writes the text the edit started with back";
}

// ---- Unicode editors ----------------------------------------------------------------------------------------

TEST_F(CellEditors, UnicodeMemoKeys) {
  // Greek letters and a check mark, so that a trip through a single-byte code page would be likely
  // to damage the text and fail the comparison.
  const WideString start = u"Ωμέγα";
  struct Case {
    const char* name;
    int key;
    bool open;
    WideString cell;
    int validations;
  } cases[] = {{"Enter starts a new line", VK_RETURN, true, start, 0},
               {"Tab ends it, validated", VK_TAB, false, start + u"✓", 1},
               {"Esc ends it with the cell's text", VK_ESCAPE, false, start, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto* g = KindGrid(edUniMemo);
    g->SetOptions(g->GetOptions() + TGridOptions{goTabs});
    g->SetWideCells(2, 2, start);
    int validations = 0;
    // Counts only and leaves the text and the valid flag alone, so the value goes in as typed. Esc
    // must not ask at all.
    g->OnCellValidateWide = [&](TObject*, int, int, WideString&, bool&) { ++validations; };
    Open(g);
    TGridUniMemo* m = g->GridUniMemo();
    ASSERT_TRUE(m->Visible());
    EXPECT_EQ(m->GetUnicodeText(), start);
    // Puts the caret at the end with nothing selected, so the mark is appended and gives the start
    // text plus one character.
    m->SetSelStart(m->GetTextLen());
    m->SetUnicodeSelText(u"✓");
    Key(k.key);
    EXPECT_EQ(m->Visible(), k.open);
    if (k.open) {
      // Looks only for the line feed, so a break stored with a carriage return before it passes
      // too.
      EXPECT_NE(m->GetUnicodeText().find(u'\n'), WideString::npos);
    }
    // In the Enter row the memo is still open, so the cell holds the start text although the memo
    // already has more.
    EXPECT_EQ(g->GetWideCells(2, 2), k.cell);
    EXPECT_EQ(validations, k.validations);
  }
}

TEST_F(CellEditors, UnicodeEditRefusedValueStaysAndExitLeavesASpace) {
  auto* g = KindGrid(edUniEdit);
  // With select-all off the caret goes to the end of the text: position 2 for two characters, with
  // an empty selection.
  g->GetNavigation()->SetEditSelectAll(false);
  g->SetWideCells(2, 2, u"日本");
  bool refuse = true;
  // refuse is captured by reference, so changing the variable later switches the handler from
  // refusing to accepting.
  g->OnCellValidateWide = [&](TObject*, int, int, WideString&, bool& Valid) { Valid = !refuse; };
  Open(g);
  TGridUniEdit* e = g->GridUniEdit();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->GetSelStart(), 2) << "caret after the last character";
  EXPECT_EQ(e->GetSelLength(), 0);
  e->SetUnicodeText(u"日本語");
  Key(VK_RETURN);
  EXPECT_TRUE(e->Visible()) << "refused: the editor stays";
  // A refusal also takes the typed text back: the three characters give way to the two that the
  // cell still holds. That is why the new text is set once more below, before the editor is left.
  EXPECT_EQ(e->GetUnicodeText(), u"日本");
  refuse = false;
  e->SetUnicodeText(u"日本語");
  // Leaving the editor stores, validates and leaves the space.
  g->SetFocus();
  // Lets the messages that follow the focus change run before the editor and the cell are
  // examined.
  Pump();
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->GetWideCells(2, 2), u"日本語");
  EXPECT_EQ(e->GetUnicodeText(), u" ");
  Open(g);
  EXPECT_EQ(e->GetUnicodeText(), u"日本語") << "the next edit starts from the cell";
}

TEST_F(CellEditors, UnicodeComboWheelStaysInTheListAndAltDownEndsAnEditStyleEdit) {
  auto* g = KindGrid(edUniComboList);
  TWideStrings* items = g->GridUniCombo()->GetUniItems();
  for (const char16_t* s : {u"α", u"β", u"γ"}) items->Add(s);
  g->SetWideCells(2, 2, u"γ");
  std::vector<int> changes;
  g->OnComboChange = [&](TObject*, int, int, int i, const AnsiString&) { changes.push_back(i); };
  Open(g);
  TGridUniCombo* c = g->GridUniCombo();
  ASSERT_TRUE(c->Visible());
  EXPECT_EQ(c->ItemIndex(), 2);
  // WM_MOUSEWHEEL carries the distance as a signed 16-bit number in the high word. The casts keep
  // the sign, so -120 travels as 0xFF88; the low word 0 means that no key or button is held.
  auto notch = [&](int delta) { SendMessage(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(delta))), 0); };
  notch(-120);
  notch(-120);
  EXPECT_EQ(c->ItemIndex(), 2) << "never past the last item";
  // A notch that cannot move the item must not raise the change event either.
  EXPECT_TRUE(changes.empty());
  notch(120);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(changes, std::vector<int>{1});
  // The dropped list following the pointer reports its item.
  c->SetDroppedDown(true);
  Pump();
  HWND list = c->ListHandle();
  RECT item{};
  // Fills in the rectangle of item 0 in the list's own client coordinates, and the pointer is then
  // moved to the middle of its height.
  SendMessage(list, LB_GETITEMRECT, 0, LPARAM(&item));
  winsys::headless::MouseMove(list, POINT{item.left + 5, (item.top + item.bottom) / 2});
  EXPECT_EQ(changes, (std::vector<int>{1, 0}));
  c->SetDroppedDown(false);
  Pump();
  // The pointer has left the list on item 0, so item 1 is picked again before Enter, which then
  // stores the second letter.
  c->SetItemIndex(1);
  Key(VK_RETURN);
  EXPECT_EQ(g->GetWideCells(2, 2), u"β");

  // In the edit style Alt+Down ends the edit and moves one row down. The cell's letter is in no
  // item list here and still has to survive.
  auto* h = KindGrid(edUniComboEdit);
  h->SetWideCells(2, 2, u"δ");
  Open(h);
  ASSERT_TRUE(h->GridUniCombo()->Visible());
  Chord(VK_MENU, VK_DOWN);
  EXPECT_FALSE(h->GridUniCombo()->Visible());
  EXPECT_EQ(h->Row(), 3);
  EXPECT_EQ(h->GetWideCells(2, 2), u"δ");
}


// The list style shows the picked item in its face: a wide item as itself, not as the code page's
// "?" for it.
TEST_F(CellEditors, UnicodeListComboPaintsTheWideItemInItsFace) {
  // Returns the pixels of the combo's face with item selected, each time in a new grid so that two
  // results differ only by the glyph drawn. The list also holds a plain question mark, the
  // character that a lossy conversion would select or draw.
  auto face = [&](const char16_t* item) {
    auto* g = KindGrid(edUniComboList);
    for (const char16_t* s : {u"?", item}) g->GridUniCombo()->GetUniItems()->Add(s);
    g->SetWideCells(2, 2, item);
    Open(g);
    TGridUniCombo* c = g->GridUniCombo();
    // A fatal assertion needs a function that returns void, and this lambda returns the pixels, so
    // the check is a non-fatal one.
    EXPECT_TRUE(c->Visible());
    c->Invalidate();
    Pump();
    std::vector<COLORREF> px;
    // Stays 3 pixels inside the face to keep the border out, and reads 21 columns, from 3 to 23,
    // where the first glyph stands.
    for (int y = 3; y < c->Height() - 3; ++y)
      for (int x = 3; x < 24; ++x) px.push_back(PixelAt(c, x, y));
    return px;
  };
  // The reference picture. A wide item that was turned into a question mark would give exactly
  // these pixels.
  const auto question = face(u"?");
  EXPECT_NE(face(u"β"), question);
  EXPECT_NE(face(u"日"), question);
}

}  // namespace

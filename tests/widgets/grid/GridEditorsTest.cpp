// The grid's editors on the headless backend: the combo's keys per style, completion, the drop-down
// width and the wheel; the characters, pastes and cursor walk of the default editor and the edit
// with button; the length limit.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvInplaceEdit.h"
#include "widgets/grid/GridEditFilters.h"
#include "widgets/grid/GridEditors.h"

namespace {

// The separators are global state that both the editors and the number conversions read, so each
// test runs with a decimal comma and a blank for thousands, and the old settings return
// afterwards. Expected texts such as "1,5" depend on this.
class GridEditors : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    saved = FormatSettings;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = ' ';
  }
  void TearDown() override {
    FormatSettings = saved;
    GridTest::TearDown();
  }
  // A grid in which every cell of column 2 opens the given editor kind with the given items.
  TAdvStringGrid* EditorGrid(TEditorType Kind, std::vector<std::string> Items = {}) {
    // The grid opens editors only with goEditing among its options.
    auto* g = NewGrid<TAdvStringGrid>(6, 12);
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    // The handler outlives this call, so the kind and the items are captured by value. It can be
    // asked again for each opening, and therefore empties the list before filling it, or the items
    // would pile up. Columns other than 2 leave e as the grid passed it.
    g->OnGetEditorType = [g, Kind, Items](TObject*, int c, int, TEditorType& e) {
      if (c != 2) return;
      g->ClearComboString();
      for (const std::string& s : Items) g->AddComboString(s);
      e = Kind;
    };
    return g;
  }
  void Open(TAdvStringGrid* g, int r = 2) { OpenCell(g, 2, r); }
  // Sends the text without key presses or releases, so whatever runs at a key's release, such as
  // completion, does not run here.
  void Type(const std::string& s) {
    winsys::TextEvent(s);
    Pump();
  }
  // Letters as key presses (down, its character, up): completion runs at the key's release.
  void TypeKeys(const std::string& s) {
    for (char c : s) {
      // Letter keys have the code of the capital, so 'a' is turned into 'A'; the case of the text
      // comes from the text event alone. Other characters are used as their own key code, which
      // holds for digits but not for punctuation.
      const int vk = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
      winsys::KeyEvent(vk, true, false);
      winsys::TextEvent(std::string(1, c));
      winsys::KeyEvent(vk, false, false);
      Pump();
    }
  }
  TFormatSettings saved;
};

// ---- combo ------------------------------------------------------------------------------------------------

TEST_F(GridEditors, ComboKeysPerStyle) {
  // cell and row are compared only when the key closes the combo; for keys that stay inside they
  // are not read. Down shows the difference between the styles: the list style keeps it to change
  // the item, the edit style closes and moves to row 3.
  struct Case {
    TEditorType kind;
    int key;
    bool stillOpen;
    const char* cell;  // the cell afterwards
    int row;           // the focused row afterwards
  } cases[] = {
      {edComboList, VK_DOWN, true, "b", 2},   {edComboList, VK_UP, true, "b", 2},
      {edComboList, VK_NEXT, true, "b", 2},   {edComboList, VK_RETURN, false, "b", 2},
      {edComboList, VK_ESCAPE, false, "b", 2}, {edComboList, VK_LEFT, false, "b", 2},
      {edComboEdit, VK_END, false, "b", 2},   {edComboEdit, VK_HOME, true, "b", 2},
      {edComboEdit, VK_LEFT, true, "b", 2},   {edComboEdit, VK_DOWN, false, "b", 3},
      {edComboEdit, VK_ESCAPE, false, "b", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.kind == edComboList ? "list " : "edit ") + std::to_string(k.key));
    // A new grid for each key, so that no open editor or moved focus carries over from the case
    // before.
    auto* g = EditorGrid(k.kind, {"a", "b", "c"});
    // "b" is the middle item, which gives both Up and Down somewhere to go inside the list.
    g->SetCellEx(2, 2, "b");
    Open(g);
    ASSERT_TRUE(g->GridCombo()->Visible());
    Key(k.key);
    EXPECT_EQ(g->GridCombo()->Visible(), k.stillOpen);
    if (!k.stillOpen) {
      EXPECT_EQ(g->GetCellEx(2, 2), k.cell);
      EXPECT_EQ(g->Row(), k.row);
    }
  }
}

TEST_F(GridEditors, ListStyleArrowsChangeTheItemInsideAndEnterStoresIt) {
  auto* g = EditorGrid(edComboList, {"a", "b", "c"});
  g->SetCellEx(2, 2, "a");
  Open(g);
  // Two steps from "a" lead to "c". The cell may change only at Enter, so the check between them
  // still reads "a".
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_TRUE(g->GridCombo()->Visible());
  EXPECT_EQ(g->GetCellEx(2, 2), "a") << "nothing stored while the editor is open";
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCellEx(2, 2), "c");
}

TEST_F(GridEditors, AltDownOpensTheListOfAnEditStyleCombo) {
  auto* g = EditorGrid(edComboEdit, {"a", "b"});
  Open(g);
  // Down alone would close an edit-style combo and move to the next row; with Alt it stays and
  // drops its list.
  Chord(VK_MENU, VK_DOWN);
  EXPECT_TRUE(g->GridCombo()->Visible());
  EXPECT_TRUE(g->GridCombo()->DroppedDown());
}

TEST_F(GridEditors, TheComboCompletesFromItsItemsThenFromLookupItems) {
  // An itemIndex of -1 means that the index is not checked. In the first case "ab" matches item 1,
  // the tail "acus" is added and selected from 2 with length 4, so that the next letter typed
  // replaces it.
  struct Case {
    const char* typed;
    bool caseSensitive;
    const char* text;
    int selStart, selLength, itemIndex;
  } cases[] = {
      {"ab", false, "abacus", 2, 4, 1},  // the typed letters keep their case, the tail is the item's
      {"AL", false, "ALpha", 2, 3, 0},
      {"al", true, "al", 2, 0, -1},      // case-sensitive: "Alpha" does not begin with "al"
      {"ze", false, "zebra", 2, 3, -1},  // from LookupItems: the item index stays
      {"q", false, "q", 1, 0, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    auto* g = EditorGrid(edComboEdit, {"Alpha", "Abacus"});
    g->SetLookup(true);
    g->SetLookupCaseSensitive(k.caseSensitive);
    // "Zebra" is in the lookup list only and not among the combo's items, so the "ze" case can
    // complete from nowhere else.
    g->GetLookupItems()->Add("Zebra");
    Open(g);
    // Real key presses are needed, because completion runs when a key is released.
    TypeKeys(k.typed);
    TGridCombo* c = g->GridCombo();
    EXPECT_EQ(c->GetText(), k.text);
    EXPECT_EQ(c->GetSelStart(), k.selStart);
    EXPECT_EQ(c->GetSelLength(), k.selLength);
    if (k.itemIndex >= 0) { EXPECT_EQ(c->ItemIndex(), k.itemIndex); }
  }
}

TEST_F(GridEditors, BackspaceRemovesTheCompletionWithoutCompletingAgain) {
  auto* g = EditorGrid(edComboEdit, {"Alpha", "Abacus"});
  g->SetLookup(true);
  Open(g);
  TypeKeys("ab");
  ASSERT_EQ(g->GridCombo()->GetText(), "abacus");
  // Backspace deletes the selected tail "acus" and leaves "ab". Its release would complete to
  // "abacus" again and the user could never get rid of the tail, so the key disarms the lookup.
  Key(VK_BACK);
  EXPECT_EQ(g->GridCombo()->GetText(), "ab");
  EXPECT_FALSE(g->GridCombo()->LookupArmed());
}

TEST_F(GridEditors, LookupHistoryAddsANewNonEmptyTextOnce) {
  for (const char* text : {"new", ""}) {
    SCOPED_TRACE(text);
    auto* g = EditorGrid(edComboEdit, {"a"});
    g->SetLookupHistory(true);
    Open(g);
    // The text is set directly; moving the focus to the grid then ends the edit, and that is the
    // moment when a new text joins the items.
    g->GridCombo()->SetText(text);
    g->SetFocus();
    Pump();
    // "new" joins the one item "a", while the empty text must not add a blank line to the list.
    const int expected = *text ? 2 : 1;
    EXPECT_EQ(g->GridCombo()->Items()->Count(), expected);
  }
}

TEST_F(GridEditors, SizeDropDownWidthCountsAScrollBarOnlyBeyondDropDownCount) {
  // The drop-down shows 8 items, so a ninth brings the scroll bar: 25 - 8 = 17 pixels more than
  // without it.
  struct Case {
    int items;
    int extra;  // what a long item adds to its text width
  } cases[] = {{8, 8}, {9, 25}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.items);
    auto* g = EditorGrid(edComboList);
    std::vector<std::string> items;
    for (int i = 0; i < k.items; ++i) items.push_back(i == 3 ? "a rather long item for the list" : "x");
    // Takes the place of the handler set by EditorGrid, which was given no items. This one answers
    // for each column and holds its own copy of the list.
    g->OnGetEditorType = [g, items](TObject*, int, int, TEditorType& e) {
      g->ClearComboString();
      for (const std::string& s : items) g->AddComboString(s);
      e = edComboList;
    };
    g->GetNavigation()->SetAutoComboDropSize(true);
    Open(g);
    TGridCombo* c = g->GridCombo();
    ASSERT_EQ(c->GetDropDownCount(), 8);
    const int tw = g->Canvas()->TextWidth("a rather long item for the list");
    // The long item has to be wider than the combo, or the combo's own width could decide the
    // result instead of the text.
    ASSERT_GT(tw, c->Width());
    EXPECT_EQ(c->Perform(CB_GETDROPPEDWIDTH), tw + k.extra);
  }
}

TEST_F(GridEditors, TheWheelStepsTheItemAndNeverPastTheEnds) {
  auto* g = EditorGrid(edComboList, {"a", "b", "c"});
  g->SetCellEx(2, 2, "b");
  std::vector<int> heard;
  // The sender is the grid and not the combo, although the combo is what the wheel turns.
  g->OnComboChange = [&](TObject* Sender, int, int, int i, AnsiString) {
    EXPECT_EQ(Sender, g);
    heard.push_back(i);
  };
  std::vector<TObject*> objects;
  g->OnComboObjectChange = [&](TObject*, int, int, int, AnsiString, TObject* o) { objects.push_back(o); };
  Open(g);
  TGridCombo* c = g->GridCombo();
  const TPoint p = Center(c);
  for (int n = 0; n < 3; ++n) {
    // -120 is one notch down. From item 1 the first notch reaches item 2, the last one, and the
    // other two change nothing and must stay silent.
    winsys::MouseWheel(-120, p);
    Pump();
  }
  EXPECT_EQ(c->ItemIndex(), 2) << "held at the last item";
  EXPECT_EQ(heard, (std::vector<int>{2})) << "only the real change is reported";
  EXPECT_EQ(objects.size(), 1u);
  for (int n = 0; n < 4; ++n) {
    winsys::MouseWheel(120, p);
    Pump();
  }
  EXPECT_EQ(c->ItemIndex(), 0);
  // Four notches up give only two more reports, 1 and 0; the rest are held at the first item.
  EXPECT_EQ(heard, (std::vector<int>{2, 1, 0}));
}

TEST_F(GridEditors, AnEditChangeReportsTheItemAndThenMinusOneWithoutAnObject) {
  auto* g = EditorGrid(edComboEdit, {"a", "b"});
  std::vector<std::pair<int, std::string>> heard;
  std::vector<TObject*> objects;
  g->OnComboChange = [&](TObject*, int, int, int i, AnsiString s) { heard.push_back({i, s}); };
  g->OnComboObjectChange = [&](TObject*, int, int, int, AnsiString, TObject* o) { objects.push_back(o); };
  Open(g);
  Key(VK_BACK);
  // What opening and Backspace reported is dropped, so that only the typed "z" is looked at.
  heard.clear();
  objects.clear();
  Type("z");
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), (std::pair<int, std::string>{-1, "z"}));
  // The pair for "z" is first the item's report, -1 with an empty text since no item is chosen,
  // and then -1 with the text of the edit. Handlers have to expect both, and a null object each
  // time.
  EXPECT_EQ(heard.size() % 2, 0u) << "each edit change is heard twice";
  EXPECT_EQ(heard[heard.size() - 2], (std::pair<int, std::string>{-1, ""}));
  for (TObject* o : objects) EXPECT_EQ(o, nullptr);
}

TEST_F(GridEditors, ALongComboItemTravelsWhole) {
  // 300 characters are more than the 255 that a short string or a small buffer holds, so a cut on
  // the way to the event or to the cell would show.
  const std::string item(300, 'w');
  auto* g = EditorGrid(edComboList, {"a", item});
  g->SetCellEx(2, 2, "a");
  std::string heard;
  g->OnComboChange = [&](TObject*, int, int, int, AnsiString s) { heard = s; };
  Open(g);
  Key(VK_DOWN);
  EXPECT_EQ(heard, item);
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCellEx(2, 2), item);
}

TEST_F(GridEditors, DirectComboCloseStoresTheChosenItemAtOnce) {
  auto* g = EditorGrid(edComboList, {"a", "b"});
  g->GetMouseActions()->SetDirectComboClose(true);
  g->SetCellEx(2, 2, "a");
  std::vector<std::string> log;
  g->OnComboCloseUp = [&](TObject*, int r, int c) { log.push_back("CloseUp " + std::to_string(c) + "," + std::to_string(r)); };
  g->OnEditingDone = [&](TObject*) { log.push_back("EditingDone"); };
  g->OnEditCellDone = [&](TObject*, int, int) { log.push_back("EditCellDone"); };
  Open(g);
  // Alt+Down drops the list, Down moves to "b" and Enter accepts it. With direct close that one
  // Enter also stores the value and hides the combo, so no second one is needed.
  Chord(VK_MENU, VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);  // accepted in the list
  EXPECT_EQ(g->GetCellEx(2, 2), "b");
  EXPECT_FALSE(g->GridCombo()->Visible());
  // The order is part of the contract: the list closes first, and then the edit ends for the grid
  // and for the cell.
  EXPECT_EQ(log, (std::vector<std::string>{"CloseUp 2,2", "EditingDone", "EditCellDone"}));
}

// ---- characters -------------------------------------------------------------------------------------------

TEST_F(GridEditors, CharactersPerKind) {
  // Plain integers keep the table short and let a failed check print a number. For the float kinds
  // a stray letter or a second separator is dropped, while a misplaced minus or a digit too many
  // beeps.
  enum V { A = int(TCharVerdict::Accept), B = int(TCharVerdict::Beep), D = int(TCharVerdict::Drop) };
  // ch is about to replace selLength characters of text at selStart, and the verdict is about the
  // text that would result. A comma into "1,5" is dropped at the end, yet accepted when the
  // selection covers the old comma. A minus is accepted only at the start of a number that has
  // none left.
  struct Case {
    TEditorType kind;
    char ch;
    const char* text;
    int selStart, selLength;
    bool ctrl;
    int verdict;
  } cases[] = {
      {edNumeric, '5', "12", 2, 0, false, A},        {edNumeric, '-', "12", 0, 0, false, A},
      {edNumeric, '-', "12", 1, 0, false, B},        {edNumeric, '-', "-12", 0, 0, false, B},
      {edNumeric, 'x', "", 0, 0, false, B},          {edNumeric, '\b', "1", 1, 0, false, A},
      {edNumericEditBtn, '-', "-1", 0, 0, false, B}, {edPositiveNumeric, '-', "", 0, 0, false, B},
      {edPositiveNumeric, '7', "", 0, 0, false, A},  {edFloat, ',', "1", 1, 0, false, A},
      {edFloat, ',', "1,5", 3, 0, false, D},         {edFloat, ',', "1,5", 1, 1, false, A},
      {edFloat, ' ', "1", 1, 0, false, D},           {edFloat, '-', "1", 1, 0, false, B},
      {edFloat, '-', "-1", 0, 1, false, A},          {edFloat, 'x', "1", 1, 0, false, D},
      {edFloat, 'x', "1", 1, 0, true, A},            {edFloat, '.', "1", 1, 0, false, A},
      {edFloat, '.', "1,5", 3, 0, false, D},         {edFloat, '.', "1,5", 1, 1, false, A},
      {edFloatEditBtn, '.', "2,5", 3, 0, false, D},
      {edFloatEditBtn, ',', "2,5", 3, 0, false, D},  {edNormal, 'x', "", 0, 0, false, A},
      {edEditBtn, '-', "--", 1, 0, false, A},
      // No more digits than a double holds exactly (15), leading zeros not counted; a digit over a
      // selected one still goes in.
      {edNumeric, '1', "12345678901234", 14, 0, false, A},
      {edNumeric, '1', "123456789012345", 15, 0, false, B},
      {edNumeric, '1', "-123456789012345", 0, 0, false, B},
      {edNumeric, '1', "123456789012345", 3, 1, false, A},
      {edNumeric, '1', "00012345678901234", 17, 0, false, A},
      {edPositiveNumeric, '9', "999999999999999", 15, 0, false, B},
      {edNumericEditBtn, '9', "999999999999999", 0, 0, false, B},
      {edFloat, '5', "1234567890,1234", 15, 0, false, A},
      {edFloat, '5', "1234567890,12345", 16, 0, false, B},
      {edFloat, '5', "12345678901234,5", 0, 0, false, B},
      {edFloatEditBtn, '5', "123456789012345", 15, 0, false, B},
      {edNormal, '5', "123456789012345", 15, 0, false, A},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(1, k.ch) + " into \"" + k.text + "\" kind " + std::to_string(int(k.kind)));
    char ch = k.ch;
    EXPECT_EQ(int(FilterTypedChar(k.kind, ch, k.text, k.selStart, k.selLength, k.ctrl)), k.verdict);
  }
}

TEST_F(GridEditors, TheDefaultEditorTypesPerKind) {
  // Refused characters vanish and the rest goes on: "1a-2" leaves "12", and "1,2,3-" loses its
  // second comma and the trailing minus to become "1,23". The case kinds change the letters
  // instead of refusing them.
  struct Case {
    TEditorType kind;
    const char* typed;
    const char* text;
  } cases[] = {
      {edNumeric, "1a-2", "12"}, {edPositiveNumeric, "-3x4", "34"}, {edFloat, "1,2,3-", "1,23"},
      {edUpperCase, "abc", "ABC"}, {edLowerCase, "AbC", "abc"}, {edCapital, "x", "X"},
      {edMixedCase, "hello world", "Hello World"}, {edNormal, "a-1", "a-1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    auto* g = EditorGrid(k.kind);
    Open(g);
    TAdvInplaceEdit* e = g->AdvInplaceEditor();
    ASSERT_NE(e, nullptr);
    // Typed text goes to the focused control, so without the focus the check below would say
    // nothing about the filter.
    ASSERT_TRUE(e->Focused());
    Key(VK_BACK);
    Type(k.typed);
    EXPECT_EQ(e->GetText(), k.text);
  }
}

TEST_F(GridEditors, ThePasswordKindShowsStars) {
  auto* g = EditorGrid(edPassword);
  g->SetCellEx(2, 2, "secret");
  Open(g);
  EXPECT_EQ(g->AdvInplaceEditor()->GetPasswordChar(), '*');
  Key(VK_ESCAPE);
  // Column 3 has no special kind, so the grid uses its default editor there too. The star set for
  // the password cell has to be taken back, or ordinary cells would be masked as well.
  g->FocusCell(3, 2);
  Key(VK_F2);
  EXPECT_EQ(g->AdvInplaceEditor()->GetPasswordChar(), 0) << "a plain cell is shown in clear text";
}

TEST_F(GridEditors, TheKeypadDecimalKeyTypesTheLocalesSeparator) {
  auto* g = EditorGrid(edFloat);
  g->SetExcelStyleDecimalSeparator(true);
  Open(g);
  Key(VK_BACK);
  Type("1");
  // The separator comes from the comma set up for each test and not from the key's own character.
  Key(VK_DECIMAL);
  Type("5");
  EXPECT_EQ(g->AdvInplaceEditor()->GetText(), "1,5");
}

TEST_F(GridEditors, TheLengthLimitKeepsFullTextsAndAcceptsLargeLimits) {
  // 40000 lies beyond 32767, the top of a signed 16-bit number, so a limit stored too narrowly
  // would show.
  for (int limit : {5, 40000}) {
    SCOPED_TRACE(limit);
    auto* g = EditorGrid(edNormal);
    g->SetMaxEditLength(limit);
    // One character short of the limit: with 5 the cell holds 4, "b" makes 5 and "c" no longer
    // fits.
    g->SetCellEx(2, 2, std::string(static_cast<size_t>(limit - 1), 'a'));
    Open(g);
    TAdvInplaceEdit* e = g->AdvInplaceEditor();
    EXPECT_EQ(e->GetLengthLimit(), limit);
    Key(VK_END);
    Type("bc");
    EXPECT_EQ(e->GetTextLen(), limit) << "the second character was dropped";
    Key(VK_BACK);
    EXPECT_EQ(e->GetTextLen(), limit - 1) << "Backspace still works";
    e->SelectAll();
    Type("z");
    EXPECT_EQ(e->GetText(), "z") << "a selection is typed over";
  }
}

// ---- pastes -----------------------------------------------------------------------------------------------

TEST_F(GridEditors, PastesPerKindAndLimit) {
  // value replaces selLength characters of text at selStart. A limit of 0 means none, and a paste
  // is taken whole or refused, never cut: "XYZ" over the "b" of "abc" makes 3 - 1 + 3 = 5
  // characters and fits a limit of 5, but at the end it would make 6 and is refused. A selection
  // beyond the text, as 9 with length 7, is pulled back to the end.
  struct Case {
    TEditorType kind;
    const char* text;
    int selStart, selLength;
    const char* value;
    int limit;
    const char* result;  // null: refused
  } cases[] = {
      {edNumeric, "12", 2, 0, "34", 0, "1234"},      {edNumeric, "12", 2, 0, "3a", 0, nullptr},
      {edPositiveNumeric, "", 0, 0, "77", 0, "77"},   {edFloat, "1", 1, 0, ",25", 0, "1,25"},
      {edFloat, "1", 1, 0, "x", 0, nullptr},          {edUpperCase, "ab", 1, 0, "xy", 0, "AXYB"},
      {edLowerCase, "AB", 0, 2, "Cd", 0, "cd"},       {edMixedCase, "", 0, 0, "big dog", 0, "Big Dog"},
      {edCapital, "", 0, 0, "abc", 0, "abc"},         {edNormal, "abc", 1, 1, "XYZ", 5, "aXYZc"},
      {edNormal, "abc", 3, 0, "XYZ", 5, nullptr},     {edNormal, "", 0, 0, "toolong", 5, nullptr},
      {edNumericEditBtn, "", 0, 0, "1.5", 0, nullptr}, {edNormal, "abc", 9, 7, "!", 0, "abc!"},
      // Numbers from elsewhere: blanks around, thousand separators, a point for the decimal one.
      {edNumeric, "", 0, 0, " 1 234 ", 0, "1234"},     {edFloat, "", 0, 0, " 1\xA0" "234.5\r\n", 0, "1234,5"},
      {edFloat, "", 0, 0, "1.2.3", 0, nullptr},       {edFloat, "1,5", 3, 0, ".5", 0, nullptr},
      {edFloatEditBtn, "", 0, 0, "2.5", 0, "2,5"},    {edNormal, "", 0, 0, " 1 234 ", 0, " 1 234 "},
      // No more digits than a double holds exactly.
      {edNumeric, "", 0, 0, "123456789012345", 0, "123456789012345"},
      {edNumeric, "", 0, 0, "1234567890123456", 0, nullptr},
      {edNumeric, "12345", 5, 0, "1234567890123", 0, nullptr},
      {edFloat, "", 0, 0, "12345678901234.5", 0, "12345678901234,5"},
      {edFloat, "", 0, 0, "1 234 567 890 123,456", 0, nullptr},
      {edFloat, "", 0, 0, "1 234 567 890 123,45", 0, "1234567890123,45"},
      {edNormal, "", 0, 0, "1234567890123456", 0, "1234567890123456"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.value) + " into \"" + k.text + "\"");
    AnsiString out;
    // For number kinds the digits of the whole result count, not just the pasted ones: 5 present
    // and 13 pasted make 18, more than 15, so the paste is refused. In "1 234 567 890 123,45" the
    // blanks fall away first, which leaves 13 + 2 = 15, and that still fits.
    const bool ok = PastedText(k.kind, k.text, k.selStart, k.selLength, k.value, k.limit, out);
    // out is compared only for an accepted paste; nothing is expected of it after a refusal.
    EXPECT_EQ(ok, k.result != nullptr);
    if (ok && k.result) { EXPECT_EQ(out, k.result); }
  }
}

// What a number editor stores: no more digits than a double holds exactly, however many are typed;
// a sign alone is no value; an integer beyond the 32-bit range is the end it passed, so the
// stored text reads back as the number it shows.
TEST_F(GridEditors, NumberEditorsStoreWhatTheCellsNumberReadsBack) {
  // Two limits work one after the other. While typing, only the first 15 digits go in; on storing,
  // an integer is held within 32 bits. So thirty digits become 123456789012345 and then
  // 2147483647, while the float kind stops after the first step and keeps the 15 digits.
  struct Case {
    TEditorType kind;
    const char* typed;
    const char* stored;
  } cases[] = {
      {edNumeric, "123456789012345678901234567890", "2147483647"},
      {edNumeric, "-123456789012345678901234567890", "-2147483648"},
      {edNumeric, "-", ""},
      {edNumeric, "-17", "-17"},
      {edNumeric, "2147483647", "2147483647"},
      {edPositiveNumeric, "999999999999999999", "2147483647"},
      {edFloat, "123456789012345678901234567890", "123456789012345"},
      {edFloat, "1234567890,123456789", "1234567890,12345"},
      {edFloat, "-", ""},
      {edFloat, "-0,5", "-0,5"},
      {edNormal, "-", "-"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed) + " into kind " + std::to_string(int(k.kind)));
    auto* g = EditorGrid(k.kind);
    // The old "7" must be gone afterwards in each case: for a lone minus the cell ends up empty
    // and does not fall back to its former value.
    g->SetCellEx(2, 2, "7");
    Open(g);
    ASSERT_TRUE(g->EditorMode());
    g->InplaceEditor()->SelectAll();
    Type(k.typed);
    Key(VK_RETURN);
    EXPECT_FALSE(g->EditorMode());
    EXPECT_EQ(g->GetCellEx(2, 2), k.stored);
    if (k.kind == edNumeric || k.kind == edPositiveNumeric) {
      // This holds because of the 32-bit limit; an empty cell has to be readable as well.
      EXPECT_NO_THROW(g->GetInts(2, 2));
    } else if (k.kind == edFloat) {
      const std::string shown = std::string(k.stored);
      // An empty cell reads as 0. FloatToStr writes with the same decimal comma, so "-0,5" can be
      // compared as text.
      EXPECT_EQ(FloatToStr(g->GetFloats(2, 2)), shown.empty() ? "0" : shown) << "the number reads back as it shows";
    }
  }
}

TEST_F(GridEditors, APasteInTheDefaultEditorAsksTheEventsWithTheEditorAndStoresAtOnce) {
  auto* g = EditorGrid(edNumeric);
  g->SetCellEx(2, 2, "10");
  std::vector<TObject*> senders;
  // Asked once for the paste as a whole; the next handler is asked for the cell and may replace
  // the value. Both get the editor as sender, not the grid, which the list of senders shows.
  g->OnClipboardPaste = [&](TObject* s, bool&) { senders.push_back(s); };
  g->OnClipboardBeforePasteCell = [&](TObject* s, int c, int r, AnsiString& v, bool&) {
    senders.push_back(s);
    EXPECT_EQ(TPoint(c, r), TPoint(2, 2));
    v = "5";  // the handler's value is the one pasted
  };
  Open(g);
  TAdvInplaceEdit* e = g->AdvInplaceEditor();
  Key(VK_END);
  // A numeric cell would refuse "abc". The paste succeeds because the handler's "5" takes its
  // place before the text is checked.
  SetClipboardText("abc");
  e->Perform(WM_PASTE);
  EXPECT_EQ(e->GetText(), "105");
  EXPECT_EQ(g->GetCellEx(2, 2), "105") << "stored at once";
  EXPECT_EQ(e->GetSelStart(), 3);
  EXPECT_EQ(e->GetSelLength(), 0);
  // Compared before the second paste, which adds two more senders.
  EXPECT_EQ(senders, (std::vector<TObject*>{e, e}));
  e->SetSelStart(0);
  // Selects "10" of "105", so the pasted "5" gives "55". The single new character is selected
  // afterwards, whereas a paste at a bare caret leaves nothing selected.
  e->SetSelLength(2);
  e->Perform(WM_PASTE);
  EXPECT_EQ(e->GetText(), "55");
  EXPECT_EQ(e->GetSelLength(), 1) << "a replaced selection comes back selected";
}

TEST_F(GridEditors, APasteInAnEditButtonTakesTheHandlersValueOrNothing) {
  for (bool allow : {true, false}) {
    SCOPED_TRACE(allow);
    auto* g = EditorGrid(edEditBtn);
    g->SetCellEx(2, 2, "");
    // The handler sets a value even when it refuses, so the second round shows that ok alone
    // decides: with false the edit stays empty.
    g->OnClipboardBeforePasteCell = [&](TObject* s, int, int, AnsiString& v, bool& ok) {
      EXPECT_EQ(s, g->GridEditBtn());
      v = "changed";
      ok = allow;
    };
    Open(g);
    SetClipboardText("clip");
    g->GridEditBtn()->Perform(WM_PASTE);
    EXPECT_EQ(g->GridEditBtn()->GetText(), allow ? "changed" : "");
  }
}

// ---- keys of the editors ----------------------------------------------------------------------------------

TEST_F(GridEditors, CtrlKeepsAnEditButtonOpenAndF4ClicksWithOrWithoutIt) {
  auto* g = EditorGrid(edEditBtn);
  int clicks = 0;
  g->OnEllipsClick = [&](TObject*, int, int, AnsiString&) { ++clicks; };
  Open(g);
  // Without Ctrl these keys can end the edit or move on; with it, none of the four may close the
  // editor.
  for (int k : {VK_RETURN, VK_TAB, VK_UP, VK_DOWN}) Chord(VK_CONTROL, k);
  EXPECT_TRUE(g->GridEditBtn()->Visible());
  // F4 presses the button with Ctrl held and without it, which makes the two clicks.
  Chord(VK_CONTROL, VK_F4);
  Key(VK_F4);
  EXPECT_EQ(clicks, 2);
}

TEST_F(GridEditors, TheEditButtonsCursorWalkLeavesAtTheTextsEdges) {
  // The walk is not symmetric. Right leaves as soon as it brings the caret to the end, so in "ab"
  // it leaves from 1, while Left leaves only when the caret is already at 0; from 1 it just moves
  // to 0.
  struct Case {
    int caret;  // before the key
    int key;
    bool leaves;
  } cases[] = {{1, VK_RIGHT, true}, {0, VK_RIGHT, false}, {0, VK_LEFT, true}, {1, VK_LEFT, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.caret) + " " + std::to_string(k.key));
    auto* g = EditorGrid(edEditBtn);
    g->GetNavigation()->SetCursorWalkEditor(true);
    g->SetCellEx(2, 2, "ab");
    Open(g);
    TGridEditBtn* e = g->GridEditBtn();
    e->SetSelStart(k.caret);
    e->SetSelLength(0);
    Key(k.key);
    EXPECT_EQ(e->Visible(), !k.leaves);
  }
}

TEST_F(GridEditors, TheDefaultEditorsCursorWalkLeavesAtTheTextsEdges) {
  struct Case {
    int caret;
    int key;
    bool leaves;
  } cases[] = {{1, VK_RIGHT, true}, {0, VK_RIGHT, false}, {0, VK_LEFT, true}, {1, VK_LEFT, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.caret) + " " + std::to_string(k.key));
    auto* g = EditorGrid(edNormal);
    g->GetNavigation()->SetCursorWalkEditor(true);
    // With this on, the neighbour could open the same default editor again, and e would be visible
    // although the walk did leave the cell.
    g->GetNavigation()->SetCursorWalkAlwaysEdit(false);
    g->SetCellEx(2, 2, "ab");
    Open(g);
    TAdvInplaceEdit* e = g->AdvInplaceEditor();
    // Set after opening, because the editor places its own caret when it opens.
    e->SetSelStart(k.caret);
    e->SetSelLength(0);
    Key(k.key);
    EXPECT_EQ(e->Visible(), !k.leaves);
  }
}

// A walk out of the editor toward a cell that edits itself (a check box) steps onto it without
// opening anything; a refused value keeps the focus where it is.
TEST_F(GridEditors, CursorWalkStepsOntoASelfEditingNeighbour) {
  // caret is the position in "ab" before typing, and col is where the focus must end: the
  // neighbour on that side, or column 2 when the value is refused.
  struct Case {
    TEditorType kind;
    int key;
    int caret;
    bool refuse;
    int col;
  } cases[] = {{edNormal, VK_RIGHT, 2, false, 3}, {edNormal, VK_LEFT, 0, false, 1},
               {edEditBtn, VK_RIGHT, 2, false, 3}, {edEditBtn, VK_LEFT, 0, false, 1},
               {edNormal, VK_RIGHT, 2, true, 2},   {edEditBtn, VK_LEFT, 0, true, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + " " + std::to_string(k.key) + (k.refuse ? " refused" : ""));
    auto* g = EditorGrid(k.kind);
    g->GetNavigation()->SetCursorWalkEditor(true);
    g->GetNavigation()->SetCursorWalkAlwaysEdit(true);
    // Check boxes on both sides, so either direction meets a cell that edits itself.
    g->AddCheckBox(3, 2, false, false);
    g->AddCheckBox(1, 2, false, false);
    // k is an element of the array, which outlives the loop, so the reference stays good for as
    // long as the test runs.
    g->OnCellValidate = [&k](TObject*, int, int, AnsiString&, bool& Valid) { Valid = !k.refuse; };
    g->SetCellEx(2, 2, "ab");
    Open(g);
    TWinControl* e = k.kind == edNormal ? static_cast<TWinControl*>(g->AdvInplaceEditor())
                                        : static_cast<TWinControl*>(g->GridEditBtn());
    // Something typed, so the value is validated on the way out.
    const auto caret = [&](int At) {
      if (k.kind == edNormal) {
        g->AdvInplaceEditor()->SetSelStart(At);
        g->AdvInplaceEditor()->SetSelLength(0);
      } else {
        g->GridEditBtn()->SetSelStart(At);
        g->GridEditBtn()->SetSelLength(0);
      }
    };
    caret(k.caret);
    Type("c");
    // Typing moved the caret, so it is put back at the edge of the now three characters long text:
    // 0 or 3. Otherwise Left from 1 would only move inside the text.
    caret(k.caret == 0 ? 0 : 3);
    Key(k.key);
    EXPECT_EQ(g->Col(), k.col);
    EXPECT_EQ(g->Row(), 2);
    // Starts as true, so a false afterwards can only come from the call.
    bool checked = true;
    g->GetCheckBoxState(k.col == 1 ? 1 : 3, 2, checked);
    EXPECT_FALSE(checked) << "stepping onto the check box does not toggle it";
    if (!k.refuse) {
      EXPECT_FALSE(e->Visible()) << "no editor over the check box";
      EXPECT_FALSE(g->EditorMode());
    }
  }
}

TEST_F(GridEditors, NoEditorOpensOverASelfEditingCell) {
  auto* g = EditorGrid(edNormal);
  g->OnGetEditorType = nullptr;
  // Even with the grid set to edit all the time, and with ShowInplaceEdit called outright, the
  // check box cell must stay without an editor.
  g->GetNavigation()->SetAlwaysEdit(true);
  g->AddCheckBox(3, 2, false, false);
  g->SetCellEx(2, 3, "text");
  g->FocusCell(3, 2);
  g->ShowInplaceEdit();
  EXPECT_FALSE(g->EditorMode()) << "the check box edits itself";
  g->FocusCell(2, 3);
  g->ShowInplaceEdit();
  EXPECT_TRUE(g->EditorMode()) << "a plain cell opens its editor";
}

TEST_F(GridEditors, TheDefaultEditorCompletesFromLookupItemsOnceSomethingIsTyped) {
  auto* g = EditorGrid(edNormal);
  g->SetLookup(true);
  g->GetLookupItems()->Add("Apple");
  g->SetCellEx(2, 2, "kept");
  Open(g);
  TAdvInplaceEdit* e = g->AdvInplaceEditor();
  // Home is released like any other key and so could set off completion; with nothing typed since
  // opening it must leave the text alone.
  Key(VK_HOME);
  EXPECT_EQ(e->GetText(), "kept") << "nothing typed: nothing completed";
  e->SelectAll();
  TypeKeys("ap");
  // "ap" finds "Apple", but the typed letters keep their case and only "ple" is added, selected
  // from 2 with length 3.
  EXPECT_EQ(e->GetText(), "apple");
  EXPECT_EQ(e->GetSelStart(), 2);
  EXPECT_EQ(e->GetSelLength(), 3);
}

TEST_F(GridEditors, EscInTheDefaultEditorPutsTheStartTextBack) {
  auto* g = EditorGrid(edNormal);
  g->SetCellEx(2, 2, "start");
  Open(g);
  // The caret stands at the end after opening, so the text is appended.
  Type("xyz");
  ASSERT_EQ(g->GetCellEx(2, 2), "startxyz") << "the cell follows the editor";
  // The cell already holds "startxyz" by now, so Esc has to write the old text back; closing the
  // editor alone would keep the change.
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GetCellEx(2, 2), "start");
}

}  // namespace

namespace {

TEST_F(GridEditors, TheDefaultEditorTakesTheSideOfARightAlignedCell) {
  auto* g = EditorGrid(edNormal);
  g->SetAlignments(2, 2, taRightJustify);
  g->SetCellEx(2, 2, "42");
  g->SetCellEx(2, 3, "left");
  Open(g);
  TAdvInplaceEdit* e = g->AdvInplaceEditor();
  EXPECT_TRUE(e->GetVAlign());
  EXPECT_EQ(e->GetAlignment(), taRightJustify);
  EXPECT_EQ(e->GetText(), "42");
  Key(VK_RETURN);
  // The same editor object serves the next cell, so alignment and text must be set anew each time
  // it opens. Anything left from the right-aligned cell would show here.
  Open(g, 3);
  EXPECT_FALSE(e->GetVAlign());
  EXPECT_EQ(e->GetAlignment(), taLeftJustify);
  EXPECT_EQ(e->GetText(), "left") << "loading the editor leaves the cell's text alone";
  EXPECT_EQ(g->GetCellEx(2, 3), "left");
}

}  // namespace

namespace {

TEST_F(GridEditors, AnEditButtonsTypingReachesTheCellOnceTheDefaultEditorWasUsed) {
  auto* g = NewGrid<TAdvStringGrid>(6, 8);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  // Column 2 gets the edit with button and the other columns the default editor, so the test can
  // choose which one is used first.
  g->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) { e = c == 2 ? edEditBtn : edNormal; };
  std::vector<std::string> stored;
  g->OnSetEditText = [&](TObject*, int, int, const AnsiString& v) { stored.push_back(v); };
  g->SetFocus();
  g->FocusCell(2, 2);
  Pump();
  Key(VK_F2);
  Key(VK_END);
  Type("a");
  EXPECT_TRUE(stored.empty()) << "not before the default editor was used in this grid";
  Key(VK_ESCAPE);
  // One visit to a default editor is enough, even one ended by Esc: the grid remembers it, and
  // from then on the edit with button reports its typing too.
  g->FocusCell(1, 2);
  Key(VK_F2);  // the default editor, once
  Key(VK_ESCAPE);
  ASSERT_TRUE(g->GetDefaultEditorUsed());
  g->FocusCell(2, 3);
  Pump();
  // Emptied so that only the two characters below are counted.
  stored.clear();
  Key(VK_F2);
  Type("x");
  Type("y");
  // Each report carries the whole text so far and not just the new character.
  EXPECT_EQ(stored, (std::vector<std::string>{"x", "xy"})) << "each change reaches the cell";
  EXPECT_EQ(g->GetCellEx(2, 3), "xy");
}

TEST_F(GridEditors, OnEditChangeIsQuietWhileTheEditorLoadsAndHearsTyping) {
  auto* g = EditorGrid(edNormal);
  g->SetCellEx(2, 2, "loaded");
  std::vector<std::string> heard;
  g->OnEditChange = [&](TObject*, int c, int r, AnsiString v) {
    heard.push_back(std::to_string(c) + "," + std::to_string(r) + " " + v);
  };
  // Filling the editor with "loaded" changes its text as well, but that must not be reported as an
  // edit by the user.
  Open(g);
  EXPECT_TRUE(heard.empty());
  Type("!");
  EXPECT_EQ(heard, (std::vector<std::string>{"2,2 loaded!"}));
}


// Enter as Tab: a value the handler refuses leaves the editor open on its cell with what the user
// typed (the cell follows the editor while it is open, as with every edit); Esc then puts the old
// text back.
TEST_F(GridEditors, ARefusedValueKeepsTheEditorOpenWithTheTypedText) {
  for (int key : {VK_RETURN, VK_TAB}) {
    SCOPED_TRACE(key);
    auto* g = EditorGrid(edNormal);
    // With goTabs the grid takes Tab as a move between cells, so Tab ends the edit just as Enter
    // does.
    g->SetOptions(g->GetOptions() + TGridOptions{goTabs});
    int asked = 0;
    g->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool& Valid) {
      ++asked;
      Valid = false;
    };
    g->SetCellEx(2, 2, "old");
    Open(g);
    g->AdvInplaceEditor()->SelectAll();
    Type("typed");
    Key(key);
    // One key asks exactly once; a second question would show the user the same refusal twice.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(g->EditorMode());
    ASSERT_TRUE(g->AdvInplaceEditor()->Visible());
    EXPECT_EQ(g->AdvInplaceEditor()->GetText(), "typed");
    EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(2, 2));
    // Esc has to get out even though the handler refuses each value, or the user would be stuck in
    // the cell.
    Key(VK_ESCAPE);
    EXPECT_FALSE(g->EditorMode());
    EXPECT_EQ(g->GetCellEx(2, 2), "old");
  }
}

}  // namespace

// The grid's keyboard on the headless backend: the keys the grid handles itself (one table), Tab
// with its wraps and ends, the edit advance and typed characters.
#include <functional>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Records every key that reached the base grid's own key handling (passed on, not swallowed).
class KeyGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  std::vector<Word> passed;

 protected:
  // The key is stored before the call because Key is a reference that the handling may change. A
  // key the grid swallows earlier doesn't get here, although OnKeyDown may have seen it.
  void KeyDown(Word& Key, TShiftState Shift) override {
    passed.push_back(Key);
    TAdvStringGrid::KeyDown(Key, Shift);
  }
};

// Holds the grid under test and a text log that its event handlers write to, so a test can compare
// both which events came and in what order. The form is made public again because the tables'
// setup functions reach it through a GridKeys reference, which protected access would forbid.
class GridKeys : public GridTest {
 public:
  using GridTest::form;
  // 6 x 8 cells: one fixed row and column, data cells (1..5, 1..7), focused on (StartCol, StartRow).
  KeyGrid* NewKeyGrid(int cols = 6, int rows = 8) {
    g = NewGrid<KeyGrid>(cols, rows, 300, 200);
    // Only logs and leaves Key as it is, so the key goes on as if no handler were set. LogEvents
    // doesn't replace this handler.
    g->OnKeyDown = [this](TObject*, Word& Key, TShiftState) { log.push_back("KeyDown " + std::to_string(Key)); };
    // Key events go to the focused window, so the grid needs the focus before a test presses
    // anything.
    g->SetFocus();
    Pump();
    return g;
  }
  // Holds the modifiers around the key and releases them in reverse order. The Pump before the key
  // lets the grid handle them first. Their own key-downs are logged too, which is why KeySummary
  // filters them out.
  void Press(int vk, TShiftState mods = TShiftState()) {
    if (mods.Contains(ssShift)) winsys::KeyEvent(VK_SHIFT, true, false);
    if (mods.Contains(ssCtrl)) winsys::KeyEvent(VK_CONTROL, true, false);
    Pump();
    Key(vk);
    if (mods.Contains(ssCtrl)) winsys::KeyEvent(VK_CONTROL, false, false);
    if (mods.Contains(ssShift)) winsys::KeyEvent(VK_SHIFT, false, false);
    Pump();
  }
  // Sends text rather than key-downs, so nothing typed this way depends on a key code.
  void Type(const std::string& Text) {
    winsys::TextEvent(Text);
    Pump();
  }
  // Overwrites the handlers it sets. A table entry that needs its own version of one must install
  // it after this call, either in a setup that runs later or by calling LogEvents itself first.
  void LogEvents() {
    g->OnCheckBoxClick = [this](TObject*, int c, int r, bool s) {
      log.push_back("Check " + std::to_string(c) + "," + std::to_string(r) + (s ? " on" : " off"));
    };
    g->OnRadioClick = [this](TObject*, int c, int r, int i) {
      log.push_back("Radio " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i));
    };
    g->OnButtonClick = [this](TObject*, int c, int r) {
      log.push_back("Button " + std::to_string(c) + "," + std::to_string(r));
    };
    g->OnAutoAddRow = [this](TObject*, int r) { log.push_back("AutoAddRow " + std::to_string(r)); };
    g->OnRowChanging = [this](TObject*, int o, int n, bool&) {
      log.push_back("RowChanging " + std::to_string(o) + ">" + std::to_string(n));
    };
    g->OnColChanging = [this](TObject*, int o, int n, bool&) {
      log.push_back("ColChanging " + std::to_string(o) + ">" + std::to_string(n));
    };
    // This event passes the row before the column, for the old cell and for the new one. The log
    // turns them round, so "4,3>1,4" means from column 4, row 3 to column 1, row 4.
    g->OnCellChanging = [this](TObject*, int orow, int ocol, int nrow, int ncol, bool&) {
      log.push_back("CellChanging " + std::to_string(ocol) + "," + std::to_string(orow) + ">" + std::to_string(ncol) +
                    "," + std::to_string(nrow));
    };
  }
  // SetOptions takes a whole set, so callers start from the grid's current options and add to
  // them. The set is passed by value, and the caller's copy stays unchanged.
  static TGridOptions With(TGridOptions o, std::initializer_list<TGridOption> add) {
    for (TGridOption x : add) o.Include(x);
    return o;
  }
  // The grid built last. The table tests delete the forms after a case, so this must not be used
  // again until NewKeyGrid has replaced it.
  KeyGrid* g = nullptr;
  std::vector<std::string> log;
  // Lets a refusing handler agree to the move that places the cursor and refuse only the key press
  // under test.
  bool armed = false;
};

const std::string kKeyDown = "KeyDown ";
std::string KD(int vk) { return kKeyDown + std::to_string(vk); }

// ---- the keys the grid handles itself ---------------------------------------------------------------------

TEST_F(GridKeys, KeySummary) {
  // One key press per entry. A null setup or check means there is nothing to do. The events are
  // the complete log after filtering, in order, so an entry also proves that no other logged event
  // came.
  struct Case {
    const char* what;
    std::function<void(GridKeys&, KeyGrid*)> setup;
    TPoint start;
    int key;
    TShiftState mods;
    TPoint cell;  // afterwards
    // Separate from the events: a key can be logged by OnKeyDown and still be swallowed before the
    // base handling.
    bool passed;  // the base grid's key handling saw the key
    std::vector<std::string> events;
    std::function<void(KeyGrid*)> check;
  };
  auto editing = [](GridKeys&, KeyGrid* g) { g->SetOptions(With(g->GetOptions(), {goEditing})); };
  auto readOnly23 = [](KeyGrid* g) { g->SetReadOnly(2, 3, true); };
  const Case cases[] = {
      {"F2 in range-select-and-edit opens the editor",
       [](GridKeys&, KeyGrid* g) { g->GetMouseActions()->SetRangeSelectAndEdit(true); }, {2, 3}, VK_F2, {}, {2, 3},
       true, {KD(VK_F2)},
       [](KeyGrid* g) {
         // The setup didn't set goEditing; the key itself switched it on.
         EXPECT_TRUE(g->GetOptions().Contains(goEditing));
         EXPECT_TRUE(g->EditorMode());
       }},
      {"F2 in range-select-and-edit on a read-only cell is swallowed",
       [=](GridKeys&, KeyGrid* g) {
         // OnKeyDown still logs the key here, but the base handling must not see it and the
         // editing option stays off.
         g->GetMouseActions()->SetRangeSelectAndEdit(true);
         readOnly23(g);
       },
       {2, 3}, VK_F2, {}, {2, 3}, false, {KD(VK_F2)},
       [](KeyGrid* g) { EXPECT_FALSE(g->GetOptions().Contains(goEditing)); }},
      {"F2 on a read-only cell while editing opens nothing (the cell suspended editing)",
       [=](GridKeys& t, KeyGrid* g) {
         // Unlike the entry before, editing is already on, and the key does reach the base
         // handling; still no editor opens.
         editing(t, g);
         readOnly23(g);
       },
       {2, 3}, VK_F2, {}, {2, 3}, true, {KD(VK_F2)}, [](KeyGrid* g) { EXPECT_FALSE(g->EditorMode()); }},
      {"F2 on a cell with a form control stops there",
       [=](GridKeys& t, KeyGrid* g) {
         // The expected log is empty: the key is taken before even OnKeyDown hears of it.
         editing(t, g);
         g->SetCellEx(2, 3, "<b>x</b><control type=\"EDIT\" id=\"a\" value=\"1\">");
       },
       {2, 3}, VK_F2, {}, {2, 3}, false, {}, nullptr},
      {"Enter on a cell that may not be edited is swallowed", nullptr, {2, 3}, VK_RETURN, {}, {2, 3}, false,
       {KD(VK_RETURN)}, nullptr},
      {"Enter on a cell that may not be edited goes to a previewing form",
       [](GridKeys& t, KeyGrid*) { t.form->SetKeyPreview(true); }, {2, 3}, VK_RETURN, {}, {2, 3}, true,
       {KD(VK_RETURN)}, nullptr},
      {"Space toggles a check box while editing",
       [=](GridKeys& t, KeyGrid* g) {
         // The check event is expected ahead of the KeyDown entry, so the box is toggled before
         // OnKeyDown runs. The radio and button entries below keep the same order.
         editing(t, g);
         g->AddCheckBox(2, 3, false, false);
       },
       {2, 3}, VK_SPACE, {}, {2, 3}, true, {"Check 2,3 on", KD(VK_SPACE)},
       [](KeyGrid* g) { EXPECT_TRUE(g->IsChecked(2, 3)); }},
      {"Space leaves a check box alone without editing",
       [](GridKeys&, KeyGrid* g) { g->AddCheckBox(2, 3, false, false); }, {2, 3}, VK_SPACE, {}, {2, 3}, true,
       {KD(VK_SPACE)}, [](KeyGrid* g) { EXPECT_FALSE(g->IsChecked(2, 3)); }},
      {"Space toggles a check box without editing with CheckAlwaysActive",
       [](GridKeys&, KeyGrid* g) {
         // Editing stays off here, so CheckAlwaysActive is the only difference from the entry
         // above.
         g->AddCheckBox(2, 3, false, false);
         g->GetControlLook()->SetCheckAlwaysActive(true);
       },
       {2, 3}, VK_SPACE, {}, {2, 3}, true, {"Check 2,3 on", KD(VK_SPACE)},
       [](KeyGrid* g) { EXPECT_TRUE(g->IsChecked(2, 3)); }},
      {"Space picks the next radio option",
       [=](GridKeys& t, KeyGrid* g) {
         editing(t, g);
         TStrings* s = g->CreateRadio(2, 3, 0, 0);
         s->Add("a");
         s->Add("b");
       },
       {2, 3}, VK_SPACE, {}, {2, 3}, true, {"Radio 2,3 1", KD(VK_SPACE)}, nullptr},
      {"Enter clicks a cell button while editing",
       [=](GridKeys& t, KeyGrid* g) {
         editing(t, g);
         // Without the editing option Enter would be swallowed on this cell, as the entries above
         // show, so the button needs editing on.
         g->AddButton(2, 3, 30, 16, "Go", haCenter, vaCenter);
       },
       {2, 3}, VK_RETURN, {}, {2, 3}, true, {"Button 2,3", KD(VK_RETURN)}, nullptr},
      {"Home with heFirstLastRow goes to the first data row",
       [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetHomeEndKey(heFirstLastRow); }, {2, 5}, VK_HOME, {}, {2, 1},
       false, {KD(VK_HOME)}, nullptr},
      {"Shift+End with heFirstLastRow selects whole rows to the last data row",
       [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetHomeEndKey(heFirstLastRow); }, {2, 3}, VK_END,
       TShiftState{ssShift}, {5, 7}, false, {KD(VK_END)},
       [](KeyGrid* g) { EXPECT_EQ(g->Selection(), TGridRect(0, 3, 5, 7)); }},
      {"Home and End with FixedRowAlways in a single-row grid are the base grid's",
       [](GridKeys&, KeyGrid* g) {
         g->GetNavigation()->SetHomeEndKey(heFirstLastRow);
         g->SetFixedRowAlways(true);
         // The only row left is row 0, so there is no data row to go to and the cell stays at
         // (1,0).
         g->SetRowCountEx(1);
       },
       {1, 0}, VK_END, {}, {1, 0}, true, {KD(VK_END)}, nullptr},
      {"End in a row-select grid goes to the last column",
       [](GridKeys&, KeyGrid* g) { g->SetOptions(With(g->GetOptions(), {goRowSelect})); }, {2, 3}, VK_END, {},
       {5, 3}, false, {KD(VK_END)}, nullptr},
      {"Right in a row-select grid without LeftRightRowSelect only scrolls",
       [](GridKeys&, KeyGrid* g) {
         g->SetOptions(With(g->GetOptions(), {goRowSelect}));
         g->GetNavigation()->SetLeftRightRowSelect(false);
         // At 130 pixels, the fixed column takes 40 and leaves 90, room for two whole data columns
         // of the five. The grid can therefore scroll, and LeftCol goes from 1 to 2 while the cell
         // stays.
         g->SetWidth(130);
       },
       {1, 3}, VK_RIGHT, {}, {1, 3}, false, {KD(VK_RIGHT)},
       [](KeyGrid* g) { EXPECT_EQ(g->LeftCol(), 2); }},
      {"Right jumps over cells that report fixed",
       [](GridKeys&, KeyGrid* g) {
         // The event passes the row first. Keeping f when it is already true leaves the really
         // fixed cells fixed; 3 and 4 are added, so Right from 2 lands on 5.
         g->OnIsFixedCell = [](TObject*, int, int c, bool& f) { f = f || c == 3 || c == 4; };
       },
       {2, 3}, VK_RIGHT, {}, {5, 3}, false, {KD(VK_RIGHT)}, nullptr},
      {"Right before fixed cells up to the end stays but is taken",
       [](GridKeys&, KeyGrid* g) { g->OnIsFixedCell = [](TObject*, int, int c, bool& f) { f = f || c >= 3; }; },
       {2, 3}, VK_RIGHT, {}, {2, 3}, false, {KD(VK_RIGHT)}, nullptr},
      {"Down jumps over rows that report fixed",
       [](GridKeys&, KeyGrid* g) { g->OnIsFixedCell = [](TObject*, int r, int, bool& f) { f = f || r == 4; }; },
       {2, 3}, VK_DOWN, {}, {2, 5}, false, {KD(VK_DOWN)}, nullptr},
      {"Down on the last data row appends a row",
       [](GridKeys&, KeyGrid* g) {
         // RowCount goes from 8 to 9 and the cursor to the new row 8. The event is logged before
         // the key-down and carries 7, the row the key was pressed on, while AdvanceEdit further
         // down reports 8 for the same growth.
         g->GetNavigation()->SetAppendOnArrowDown(true);
         g->OnCanAddRow = [](TObject*, bool& a) { a = true; };
       },
       {2, 7}, VK_DOWN, {}, {2, 8}, true, {"AutoAddRow 7", KD(VK_DOWN)},
       [](KeyGrid* g) { EXPECT_EQ(g->RowCount(), 9); }},
      {"Down on the last data row appends nothing when OnCanAddRow refuses",
       [](GridKeys&, KeyGrid* g) {
         g->GetNavigation()->SetAppendOnArrowDown(true);
         g->OnCanAddRow = [](TObject*, bool& a) { a = false; };
       },
       {2, 7}, VK_DOWN, {}, {2, 7}, true, {KD(VK_DOWN)}, [](KeyGrid* g) { EXPECT_EQ(g->RowCount(), 8); }},
      {"Insert adds a row before the current one",
       [](GridKeys&, KeyGrid* g) {
         // The text in row 3 marks which way rows move: the new row takes index 3, "three" slides
         // to row 4, and the cursor stays at 3, now on the empty row.
         g->GetNavigation()->SetAllowInsertRow(true);
         g->SetCellEx(1, 3, "three");
       },
       {2, 3}, VK_INSERT, {}, {2, 3}, true, {KD(VK_INSERT)},
       [](KeyGrid* g) {
         EXPECT_EQ(g->RowCount(), 9);
         EXPECT_EQ(g->GetCellEx(1, 4), "three");
       }},
      {"Insert with pInsertAfter adds the row after and moves to it",
       [](GridKeys&, KeyGrid* g) {
         // Here "three" keeps row 3, and the cursor follows the new empty row to 4.
         g->GetNavigation()->SetAllowInsertRow(true);
         g->GetNavigation()->SetInsertPosition(pInsertAfter);
         g->SetCellEx(1, 3, "three");
       },
       {2, 3}, VK_INSERT, {}, {2, 4}, true, {KD(VK_INSERT)},
       [](KeyGrid* g) {
         EXPECT_EQ(g->RowCount(), 9);
         EXPECT_EQ(g->GetCellEx(1, 3), "three");
         EXPECT_EQ(g->GetCellEx(1, 4), "");
       }},
      {"Insert refused by OnCanInsertRow adds nothing",
       [](GridKeys&, KeyGrid* g) {
         g->GetNavigation()->SetAllowInsertRow(true);
         g->OnCanInsertRow = [](TObject*, int, bool& a) { a = false; };
       },
       {2, 3}, VK_INSERT, {}, {2, 3}, true, {KD(VK_INSERT)}, [](KeyGrid* g) { EXPECT_EQ(g->RowCount(), 8); }},
      {"Delete removes the current row",
       [](GridKeys&, KeyGrid* g) {
         // Row 4 moves up into the gap, so the cursor keeps its index 3 but now stands on "four".
         g->GetNavigation()->SetAllowDeleteRow(true);
         g->SetCellEx(1, 4, "four");
       },
       {2, 3}, VK_DELETE, {}, {2, 3}, true, {KD(VK_DELETE)},
       [](KeyGrid* g) {
         EXPECT_EQ(g->RowCount(), 7);
         EXPECT_EQ(g->GetCellEx(1, 3), "four");
       }},
      {"Delete refused by OnCanDeleteRow keeps the row",
       [](GridKeys&, KeyGrid* g) {
         g->GetNavigation()->SetAllowDeleteRow(true);
         g->OnCanDeleteRow = [](TObject*, int, bool& a) { a = false; };
       },
       {2, 3}, VK_DELETE, {}, {2, 3}, true, {KD(VK_DELETE)}, [](KeyGrid* g) { EXPECT_EQ(g->RowCount(), 8); }},
      {"Delete on the only data row clears it",
       [](GridKeys&, KeyGrid* g) {
         g->GetNavigation()->SetAllowDeleteRow(true);
         // Two rows mean the fixed one and a single data row. Deleting that would leave no data
         // row, so its text goes and the row remains.
         g->SetRowCountEx(2);
         g->SetCellEx(1, 1, "only");
       },
       {2, 1}, VK_DELETE, {}, {2, 1}, true, {KD(VK_DELETE)},
       [](KeyGrid* g) {
         EXPECT_EQ(g->RowCount(), 2);
         EXPECT_EQ(g->GetCellEx(1, 1), "");
       }},
      {"Ctrl+A selects every normal cell", nullptr, {2, 3}, 'A', TShiftState{ssCtrl}, {5, 7}, true, {KD('A')},
       [](KeyGrid* g) { EXPECT_EQ(g->Selection(), TGridRect(1, 1, 5, 7)); }},
      {"Ctrl+A without range or row selection selects nothing",
       [](GridKeys&, KeyGrid* g) {
         // Range selection has to be taken out explicitly, and row selection isn't on either, so
         // the selection remains the one current cell.
         TGridOptions o = g->GetOptions();
         o.Exclude(goRangeSelect);
         g->SetOptions(o);
       },
       {2, 3}, 'A', TShiftState{ssCtrl}, {2, 3}, true, {KD('A')},
       [](KeyGrid* g) { EXPECT_EQ(g->Selection(), TGridRect(2, 3, 2, 3)); }},
      {"Ctrl+C asks OnClipboardCopy",
       [](GridKeys& t, KeyGrid* g) {
         // The handler refuses after logging, so the test doesn't depend on the clipboard's
         // contents. "Copy" comes after the key-down in the log, the reverse of the check box
         // order; the cut below behaves alike.
         g->GetNavigation()->SetAllowClipboardShortCuts(true);
         g->OnClipboardCopy = [&t](TObject*, bool& a) {
           t.log.push_back("Copy");
           a = false;
         };
       },
       {2, 3}, 'C', TShiftState{ssCtrl}, {2, 3}, true, {KD('C'), "Copy"}, nullptr},
      {"Shift+Delete cuts through OnClipboardCut",
       [](GridKeys& t, KeyGrid* g) {
         g->GetNavigation()->SetAllowClipboardShortCuts(true);
         g->OnClipboardCut = [&t](TObject*, bool& a) {
           t.log.push_back("Cut");
           a = false;
         };
       },
       {2, 3}, VK_DELETE, TShiftState{ssShift}, {2, 3}, true, {KD(VK_DELETE), "Cut"}, nullptr},
      {"Down in a disjunct row selection selects the new row alone",
       [](GridKeys&, KeyGrid* g) {
         // Row 2 is selected while the cursor is on row 3, so the test can tell a dropped old
         // selection from a moved one: Down leaves only row 4 selected.
         g->GetMouseActions()->SetDisjunctRowSelect(true);
         g->SetRowSelect(2, true);
       },
       {2, 3}, VK_DOWN, {}, {2, 4}, true, {KD(VK_DOWN)},
       [](KeyGrid* g) {
         EXPECT_FALSE(g->GetRowSelect(2));
         EXPECT_TRUE(g->GetRowSelect(4));
       }},
      {"Ctrl+Down in a disjunct row selection adds the row",
       [](GridKeys&, KeyGrid* g) {
         // Same start as above, but with Ctrl held row 2 must survive next to row 4.
         g->GetMouseActions()->SetDisjunctRowSelect(true);
         g->SetRowSelect(2, true);
       },
       {2, 3}, VK_DOWN, TShiftState{ssCtrl}, {2, 4}, true, {KD(VK_DOWN)},
       [](KeyGrid* g) {
         EXPECT_TRUE(g->GetRowSelect(2));
         EXPECT_TRUE(g->GetRowSelect(4));
       }},
      {"Space in a disjunct row selection toggles the row",
       [](GridKeys&, KeyGrid* g) { g->GetMouseActions()->SetDisjunctRowSelect(true); }, {2, 3}, VK_SPACE, {},
       {2, 3}, true, {KD(VK_SPACE)}, [](KeyGrid* g) { EXPECT_TRUE(g->GetRowSelect(3)); }},
      {"Tab with goTabs moves to the next cell without the base grid",
       [](GridKeys&, KeyGrid* g) { g->SetOptions(With(g->GetOptions(), {goTabs})); }, {2, 3}, VK_TAB, {}, {3, 3},
       false, {KD(VK_TAB)}, nullptr},
  };
  // A new form and grid for each entry keep options, handlers and row counts from leaking into the
  // next one.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    log.clear();
    NewKeyGrid();
    // Comes before the setup, so an entry can replace a logging handler with its own.
    LogEvents();
    if (k.setup) k.setup(*this, g);
    // The cursor is placed after the setup because the setup may change the row count or make the
    // cell read-only, and both must be in force when the cell gets the focus.
    g->FocusCell(k.start.x, k.start.y);
    Pump();
    // Placing the cursor may log events of its own; both records are emptied so that only the key
    // press is judged.
    g->passed.clear();
    log.clear();
    Press(k.key, k.mods);
    EXPECT_EQ(g->Col(), k.cell.x);
    EXPECT_EQ(g->Row(), k.cell.y);
    // Searches instead of comparing the whole list, as a held Shift or Ctrl can also have reached
    // the base handling.
    const bool sawIt = std::find(g->passed.begin(), g->passed.end(), Word(k.key)) != g->passed.end();
    EXPECT_EQ(sawIt, k.passed);
    // The modifiers' own key-downs and the moves' changing events are not the point here.
    std::vector<std::string> events;
    for (const std::string& e : log)
      if (e != KD(VK_SHIFT) && e != KD(VK_CONTROL) && e.find("Changing") == std::string::npos) events.push_back(e);
    EXPECT_EQ(events, k.events);
    if (k.check) k.check(g);
    // The list must be cleared along with the deletion, or it would keep pointers to deleted forms
    // while the next entry builds its own.
    for (TCustomForm* f : forms) delete f;
    forms.clear();
  }
}

// ---- Tab ----------------------------------------------------------------------------------------------

TEST_F(GridKeys, TabWalksTheTabStops) {
  // The cell and row count are compared for each entry, but an empty events list means the events
  // are not compared, not that none may come.
  struct Case {
    const char* what;
    std::function<void(GridKeys&, KeyGrid*)> setup;
    TPoint start;
    bool backward;
    TPoint cell;
    std::vector<std::string> events;
    int rowCount;
  };
  // Covers all seven data rows, so the column is skipped whichever row Tab is in.
  auto readOnlyCol3 = [](GridKeys&, KeyGrid* g) {
    for (int r = 1; r < 8; ++r) g->SetReadOnly(3, r, true);
  };
  const Case cases[] = {
      {"to the next cell", nullptr, {2, 3}, false, {3, 3}, {}, 8},
      {"past a read-only cell", readOnlyCol3, {2, 3}, false, {4, 3}, {}, 8},
      {"backward past a read-only cell", readOnlyCol3, {4, 3}, true, {2, 3}, {}, 8},
      {"past the row's last tab stop into the next row, each changing event once and in order",
       [](GridKeys&, KeyGrid* g) { g->SetReadOnly(5, 3, true); }, {4, 3}, false, {1, 4},
       {"RowChanging 3>4", "CellChanging 4,3>1,4", "ColChanging 4>1"}, 8},
      {"a refused row change stays",
       [](GridKeys& t, KeyGrid* g) {
         // LogEvents is called here and then one handler replaced; the loop below sees that
         // OnRowChanging is set and doesn't put the logging version back. The column change is the
         // last of the three questions, so its refusal must cancel the row change that was already
         // agreed to: the cell stays (4,3).
         g->SetReadOnly(5, 3, true);
         t.LogEvents();
         g->OnColChanging = [&t](TObject*, int, int, bool& a) {
           t.log.push_back("ColChanging refused");
           if (t.armed) a = false;
         };
       },
       {4, 3}, false, {4, 3}, {"RowChanging 3>4", "CellChanging 4,3>1,4", "ColChanging refused"}, 8},
      {"at the last column into the next row's first tab stop", nullptr, {5, 3}, false, {1, 4}, {}, 8},
      {"backward from the first data column to the previous row's last", nullptr, {1, 3}, true, {5, 2}, {}, 8},
      {"backward from the first data cell to the last row", nullptr, {1, 1}, true, {5, 7}, {}, 8},
      {"at the grid's end back to the first data row", nullptr, {5, 7}, false, {1, 1}, {}, 8},
      {"at the grid's end AdvanceInsert appends a row",
       [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetAdvanceInsert(true); }, {5, 7}, false, {1, 8}, {}, 9},
      {"at the grid's end a refused append goes to the first data row",
       [](GridKeys&, KeyGrid* g) {
         // The refused append falls back to the plain wrap to (1,1). AdvanceEdit treats the same
         // refusal differently and stays in the last row.
         g->GetNavigation()->SetAdvanceInsert(true);
         g->OnCanAddRow = [](TObject*, bool& a) { a = false; };
       },
       {5, 7}, false, {1, 1}, {}, 8},
      {"top to bottom goes down", [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetTabAdvanceDirection(adTopBottom); },
       {2, 3}, false, {2, 4}, {}, 8},
      {"top to bottom from the last row to the next column",
       [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetTabAdvanceDirection(adTopBottom); }, {2, 7}, false, {3, 1},
       {}, 8},
      {"over a merged cell as a whole", [](GridKeys&, KeyGrid* g) { g->MergeCells(2, 3, 3, 1); }, {2, 3}, false,
       {5, 3}, {}, 8},
      {"into a row without a tab stop stays",
       [](GridKeys&, KeyGrid* g) {
         // Tab from the last column has to enter row 4, which has no cell to stop in. The expected
         // result is no move at all, rather than a search on into row 5.
         for (int c = 1; c < 6; ++c) g->SetReadOnly(c, 4, true);
       },
       {5, 3}, false, {5, 3}, {}, 8},
      {"backward into a row without a tab stop stays",
       [](GridKeys&, KeyGrid* g) {
         for (int c = 1; c < 6; ++c) g->SetReadOnly(c, 2, true);
       },
       {1, 3}, true, {1, 3}, {}, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewKeyGrid();
    // Both options are on: goTabs gives Tab to the grid, and goEditing lets the read-only cells in
    // the table count as places not to stop.
    g->SetOptions(With(g->GetOptions(), {goTabs, goEditing}));
    if (k.setup) k.setup(*this, g);
    // Must be false while FocusCell runs, since moving to the start also asks the changing events
    // and a refusal there would spoil the starting point. It is set only after the log has been
    // cleared.
    armed = false;
    g->FocusCell(k.start.x, k.start.y);
    Pump();
    log.clear();
    armed = true;
    // Set handlers mean that the setup has already called LogEvents and changed one of them;
    // calling it again would lose that change.
    if (!g->OnRowChanging) LogEvents();
    Press(VK_TAB, k.backward ? TShiftState{ssShift} : TShiftState());
    EXPECT_EQ(g->Col(), k.cell.x);
    EXPECT_EQ(g->Row(), k.cell.y);
    EXPECT_EQ(g->RowCount(), k.rowCount);
    // Keeps only the three changing events; the key-downs of Tab and Shift are in the same log.
    std::vector<std::string> changing;
    for (const std::string& e : log)
      if (e.find("Changing") != std::string::npos) changing.push_back(e);
    if (!k.events.empty()) { EXPECT_EQ(changing, k.events); }
    for (TCustomForm* f : forms) delete f;
    forms.clear();
  }
}

TEST_F(GridKeys, TabAtTheEndHandsTheKeyToTheParent) {
  NewKeyGrid();
  // A second control on the form gives the parent's Tab somewhere to go once the grid lets go of
  // the key.
  auto* next = new TEdit(form);
  next->SetParent(form);
  next->SetBounds(10, 220, 80, 20);
  g->SetOptions(With(g->GetOptions(), {goTabs}));
  g->GetNavigation()->SetTabToNextAtEnd(true);
  g->SetFocus();
  // One column before the end: the first Tab must stay inside and reach column 5, and only the
  // second may leave.
  g->FocusCell(4, 7);
  Pump();
  Press(VK_TAB);
  EXPECT_TRUE(g->Focused()) << "not yet at the end";
  EXPECT_EQ(g->Col(), 5);
  Press(VK_TAB);
  EXPECT_TRUE(next->Focused()) << "the parent's Tab moved the focus on";
  // Leaving also sends the cursor back to the first data cell, ready for the next visit.
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 1);
}

TEST_F(GridKeys, TabInAGridWithoutAnEditableCellEndsWhereItBegan) {
  NewKeyGrid();
  g->SetOptions(With(g->GetOptions(), {goTabs, goEditing}));
  g->FocusCell(2, 3);
  Pump();
  int asked = 0;
  // Installed after the cursor is placed, so only the Tab search is counted. With all cells
  // refused, both directions must stop searching and restore cell (2,3).
  g->OnCanEditCell = [&](TObject*, int, int, bool& can) {
    ++asked;
    can = false;
  };
  g->TabEdit(false);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 3);
  // Shows that cells were really asked about, so staying put is the result of a search and not of
  // Tab being ignored.
  EXPECT_GT(asked, 0);
  g->TabEdit(true);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 3);
}

TEST_F(GridKeys, AnOnKeyDownHandlerCanTakeTheTab) {
  NewKeyGrid();
  g->SetOptions(With(g->GetOptions(), {goTabs}));
  // Setting the key to 0 cancels it. This replaces the logging handler, and goTabs is on so that
  // an uncancelled Tab would go to column 3.
  g->OnKeyDown = [](TObject*, Word& k, TShiftState) {
    if (k == VK_TAB) k = 0;
  };
  g->FocusCell(2, 3);
  Pump();
  Press(VK_TAB);
  EXPECT_EQ(g->Col(), 2);
}

// ---- the edit advance ---------------------------------------------------------------------------------------

TEST_F(GridKeys, AdvanceEditMovesToTheNextEditableCell) {
  // The row and column counts are those expected afterwards; the test also derives from them
  // whether an append event should have come and with which index.
  struct Case {
    const char* what;
    std::function<void(GridKeys&, KeyGrid*)> setup;
    TPoint start;
    bool forward, always;
    TPoint cell;
    int rows, cols;
  };
  // Small setups that other entries call from their own, so that top-to-bottom order and insertion
  // can be combined.
  auto topBottom = [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetAdvanceDirection(adTopBottom); };
  auto insert = [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetAdvanceInsert(true); };
  const Case cases[] = {
      {"nothing without AdvanceOnEnter or Always",
       [](GridKeys&, KeyGrid* g) { g->GetNavigation()->SetAdvanceOnEnter(false); }, {2, 3}, true, false, {2, 3}, 8, 6},
      {"to the right", nullptr, {2, 3}, true, false, {3, 3}, 8, 6},
      {"at the row's end into the next row", nullptr, {5, 3}, true, false, {1, 4}, 8, 6},
      {"the last cell wraps to the first", nullptr, {5, 7}, true, false, {1, 1}, 8, 6},
      {"the last cell appends a row with AdvanceInsert", insert, {5, 7}, true, false, {1, 8}, 9, 6},
      {"a refused append stays in the last row",
       [=](GridKeys& t, KeyGrid* g) {
         // The cursor still returns to the first column, but in row 7 instead of wrapping to row
         // 1.
         insert(t, g);
         g->OnCanAddRow = [](TObject*, bool& a) { a = false; };
       },
       {5, 7}, true, false, {1, 7}, 8, 6},
      {"backward from the first data cell to the last", nullptr, {1, 1}, false, true, {5, 7}, 8, 6},
      {"top to bottom goes down", topBottom, {2, 3}, true, false, {2, 4}, 8, 6},
      {"top to bottom from the last row to the next column", topBottom, {2, 7}, true, false, {3, 1}, 8, 6},
      {"top to bottom in the last column appends a column with AdvanceInsert",
       [=](GridKeys& t, KeyGrid* g) {
         // With top-to-bottom order the grid grows sideways: from (5,7) a seventh column is added,
         // and the cursor goes to its first data row, (6,1).
         topBottom(t, g);
         insert(t, g);
       },
       {5, 7}, true, false, {6, 1}, 8, 7},
      {"top to bottom backward from the first data cell", topBottom, {1, 1}, false, false, {5, 7}, 8, 6},
      {"past read-only cells",
       [](GridKeys&, KeyGrid* g) {
         // Two read-only cells in a row, so one step from 2 has to pass both 3 and 4 before it
         // stops at 5.
         g->SetReadOnly(3, 3, true);
         g->SetReadOnly(4, 3, true);
       },
       {2, 3}, true, false, {5, 3}, 8, 6},
      {"over a merged cell of three columns", [](GridKeys&, KeyGrid* g) { g->MergeCells(1, 3, 3, 1); }, {1, 3},
       true, false, {4, 3}, 8, 6},
      {"refused by OnAutoAdvance",
       [](GridKeys&, KeyGrid* g) { g->OnAutoAdvance = [](TObject*, int, int, int&, int&, bool& a) { a = false; }; },
       {2, 3}, true, false, {2, 3}, 8, 6},
      {"redirected by OnAutoAdvance",
       [](GridKeys&, KeyGrid* g) {
         // The target is passed by reference, row first, and the handler's values replace the one
         // the grid had found: row 6, column 4 is the cell (4,6).
         g->OnAutoAdvance = [](TObject*, int, int, int& r, int& c, bool&) {
           r = 6;
           c = 4;
         };
       },
       {2, 3}, true, false, {4, 6}, 8, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    NewKeyGrid();
    g->SetOptions(With(g->GetOptions(), {goEditing}));
    // Switched on before the setup runs, so that the first entry can switch it off again.
    g->GetNavigation()->SetAdvanceOnEnter(true);
    // -1 means that the event did not come, as real row and column indexes start at 0. The
    // handlers write to these variables by reference, so they are declared anew for each grid.
    int added = -1, inserted = -1;
    g->OnAutoAddRow = [&](TObject*, int r) { added = r; };
    g->OnAutoInsertCol = [&](TObject*, int c) { inserted = c; };
    if (k.setup) k.setup(*this, g);
    g->FocusCell(k.start.x, k.start.y);
    Pump();
    // Called directly instead of through Enter, so the table can choose the direction and the
    // Always flag without an open editor.
    g->AdvanceEdit(k.start.x, k.start.y, k.always, false, k.forward, false, false);
    EXPECT_EQ(g->Col(), k.cell.x);
    EXPECT_EQ(g->Row(), k.cell.y);
    EXPECT_EQ(g->RowCount(), k.rows);
    EXPECT_EQ(g->ColCount(), k.cols);
    // For example, 9 rows afterwards mean an added row with index 8; with the count still 8 no
    // event may have come.
    EXPECT_EQ(added, k.rows > 8 ? k.rows - 1 : -1) << "OnAutoAddRow names the new last data row";
    EXPECT_EQ(inserted, k.cols > 6 ? k.cols - 1 : -1);
    for (TCustomForm* f : forms) delete f;
    forms.clear();
  }
}

TEST_F(GridKeys, AdvanceEditInAGridWithoutAnEditableCellLeavesTheFocus) {
  NewKeyGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->GetNavigation()->SetAdvanceOnEnter(true);
  g->FocusCell(2, 3);
  Pump();
  // Refuses all cells only after the cursor is in place, so the advance starts from (2,3) but
  // finds nowhere to go.
  g->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
  bool asked = false;
  g->OnAutoAdvance = [&](TObject*, int, int, int&, int&, bool&) { asked = true; };
  // Runs all four combinations of direction and order, since each takes its own way through the
  // cells and has to end without a target. Any move left over from one would show in the next.
  for (bool forward : {true, false}) {
    for (TAdvanceDirection d : {adLeftRight, adTopBottom}) {
      g->GetNavigation()->SetAdvanceDirection(d);
      g->AdvanceEdit(2, 3, true, true, forward, false, true);
      EXPECT_EQ(g->Col(), 2);
      EXPECT_EQ(g->Row(), 3);
    }
  }
  // The handler is there to judge a target, and without one it isn't asked.
  EXPECT_FALSE(asked);
}

TEST_F(GridKeys, EnterInTheEditorWritesTheCellAndAdvances) {
  NewKeyGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->GetNavigation()->SetAdvanceOnEnter(true);
  g->FocusCell(2, 3);
  Pump();
  Type("7");
  // Stops here if typing opened no editor, because Enter would then test something else.
  ASSERT_TRUE(g->EditorMode());
  Key(VK_RETURN);
  // The text must be in the cell the editor was opened on, not in the one the cursor advanced to.
  EXPECT_EQ(g->GetCellEx(2, 3), "7");
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Row(), 3);
}

// ---- characters ------------------------------------------------------------------------------------------

TEST_F(GridKeys, TheKeypadDecimalKeyTypesTheLocaleSeparatorOnlyWhenAsked) {
  // The separator is shared by the whole program, so it is put back at the end. A comma is chosen
  // because it differs from the point that the key sends.
  const char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = ',';
  // The comma is expected only when the option and the keypad come together; each of the other two
  // entries lacks one of them and keeps the typed point.
  struct Case {
    bool excel;
    LPARAM keyData;
    const char* typed;
  } cases[] = {{true, LPARAM(1) << 22, ","}, {true, 0, "."}, {false, LPARAM(1) << 22, "."}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.typed) + (k.keyData ? " keypad" : " main"));
    NewKeyGrid();
    g->SetOptions(With(g->GetOptions(), {goEditing}));
    g->SetExcelStyleDecimalSeparator(k.excel);
    g->FocusCell(2, 3);
    Pump();
    // Sent as a message and not typed, because the test has to choose the key data that goes with
    // the character.
    SendMessage(g->Handle(), WM_CHAR, '.', k.keyData);
    Pump();
    ASSERT_TRUE(g->EditorMode());
    EXPECT_EQ(g->InplaceEditor()->GetText(), k.typed);
    for (TCustomForm* f : forms) delete f;
    forms.clear();
  }
  FormatSettings.DecimalSeparator = saved;
}

TEST_F(GridKeys, ClipboardControlCharactersGoNowhere) {
  NewKeyGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  g->GetNavigation()->SetAllowClipboardShortCuts(true);
  std::vector<int> pressed;
  // Would record any character that came as far as the grid's key press event.
  g->OnKeyPress = [&](TObject*, char& c) { pressed.push_back(static_cast<unsigned char>(c)); };
  g->FocusCell(2, 3);
  Pump();
  // The Ctrl handled first, as it is before the characters its shortcuts make.
  winsys::KeyEvent(VK_CONTROL, true, false);
  Pump();
  // These are the control characters for Ctrl+C, Ctrl+V and Ctrl+X: the codes are the letters'
  // places in the alphabet. They must be dropped both before OnKeyPress and before the editor,
  // which an ordinary typed character opens.
  for (WPARAM c : {3, 22, 24}) SendMessage(g->Handle(), WM_CHAR, c, 0);
  winsys::KeyEvent(VK_CONTROL, false, false);
  Pump();
  EXPECT_TRUE(pressed.empty());
  EXPECT_FALSE(g->EditorMode());
}

TEST_F(GridKeys, RangeSelectAndEditStartsEditingWithTheTypedCharacter) {
  NewKeyGrid();
  // The editing option isn't set here. Typing has to switch it on, open the editor and still
  // deliver the character that started it.
  g->GetMouseActions()->SetRangeSelectAndEdit(true);
  g->FocusCell(2, 3);
  Pump();
  Type("5");
  EXPECT_TRUE(g->GetOptions().Contains(goEditing));
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(g->InplaceEditor()->GetText(), "5");
}

TEST_F(GridKeys, TheGridAsksForCharactersUnlessEditing) {
  NewKeyGrid();
  // The answer is a set of bits, so only the one in question is tested and others may be present.
  EXPECT_TRUE(g->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS);
  g->GetNavigation()->SetAutoGotoWhenSorted(true);
  // Editing is now on together with AutoGotoWhenSorted, and the characters are still expected to
  // be asked for.
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  EXPECT_TRUE(g->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS);
  // Without this bit a dialog-style form may take the arrow keys to move the focus between
  // controls.
  EXPECT_TRUE(g->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
}

TEST_F(GridKeys, EscapePutsTheEditStartTextBack) {
  NewKeyGrid();
  g->SetOptions(With(g->GetOptions(), {goEditing}));
  // Set before the editor opens, so it is the text that the edit starts from.
  g->SetCellEx(2, 3, "old");
  g->FocusCell(2, 3);
  Pump();
  // Typing opens the editor with new text, which gives Escape something to discard.
  Type("ne");
  ASSERT_TRUE(g->EditorMode());
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GetCellEx(2, 3), "old");
}

}  // namespace

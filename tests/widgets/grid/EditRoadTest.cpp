// The console's edit road scripted on the headless backend: OnGetEditorType filling the combo list
// and answering edComboList or edEditBtn, the control in the cell, item or ellipsis, Enter or the
// loss of focus, the write-back, validation and the two reports of the end of the edit.
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/StdCtrls.h"
#include "widgets/drawing/WideText.h"
#include "platform/rtl/CodePage.h"
#include "widgets/grid/AdvInplaceEdit.h"
#include "widgets/grid/GridEditors.h"

namespace {

constexpr int kComboCol = 2, kButtonCol = 3, kUnitCol = 4, kRow = 2;

class EditRoad : public GridTest {
 protected:
  // A grid whose column 2 edits from a combo list and column 3 with an edit button, every event
  // of the road written to the log.
  TAdvStringGrid* NewRoadGrid() {
    auto* g = NewGrid<TAdvStringGrid>(6, 6);
    g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    g->SetCellEx(kComboCol, kRow, "two");
    g->SetCellEx(kButtonCol, kRow, "12");
    g->OnGetEditorType = [this, g](TObject*, int c, int r, TEditorType& e) {
      log.push_back("GetEditorType " + std::to_string(c) + "," + std::to_string(r));
      if (c == kComboCol) {
        g->ClearComboString();
        for (const char* s : {"one", "two", "three"}) g->AddComboString(s);
        e = edComboList;
      } else if (c == kButtonCol) {
        e = edEditBtn;
      } else if (c == kUnitCol) {
        e = edUnitEditBtn;
      }
    };
    g->OnComboChange = [this](TObject*, int c, int r, int i, AnsiString s) {
      log.push_back("ComboChange " + std::to_string(c) + "," + std::to_string(r) + " " + std::to_string(i) + " " + s);
    };
    g->OnEllipsClick = [this](TObject*, int c, int r, AnsiString& s) {
      log.push_back("EllipsClick " + std::to_string(c) + "," + std::to_string(r) + " " + s);
      s = "chosen";
    };
    g->OnSetEditText = [this](TObject*, int c, int r, const AnsiString& v) {
      log.push_back("SetEditText " + std::to_string(c) + "," + std::to_string(r) + " " + v);
    };
    g->OnEditingDone = [this](TObject*) { log.push_back("EditingDone"); };
    g->OnCellValidate = [this](TObject*, int c, int r, AnsiString& v, bool& ok) {
      log.push_back("CellValidate " + std::to_string(c) + "," + std::to_string(r) + " " + v);
      ok = v != refused;
    };
    g->OnEditCellDone = [this](TObject*, int c, int r) {
      log.push_back("EditCellDone " + std::to_string(c) + "," + std::to_string(r));
    };
    return g;
  }
  // Focus on the cell, then F2: the way a user opens it by keyboard.
  void Open(TAdvStringGrid* g, int c, int r) {
    g->SetFocus();
    Pump();
    g->FocusCell(c, r);
    Pump();
    log.clear();
    Key(VK_F2);
  }
  // Everything logged from the first entry that starts with From on.
  std::vector<std::string> From(const std::string& From) const {
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].rfind(From, 0) == 0) return {log.begin() + static_cast<long>(i), log.end()};
    return {};
  }
  std::vector<std::string> log;
  std::string refused = "\x01";
};

TEST_F(EditRoad, AComboListCellOpensOnItsTextAndStoresTheItemOnFocusLossWithBothReports) {
  auto* g = NewRoadGrid();
  Open(g, kComboCol, kRow);
  TGridCombo* combo = g->GridCombo();
  ASSERT_TRUE(combo->Visible()) << "the control stands in the cell";
  EXPECT_EQ(log.front(), "GetEditorType 2,2");
  EXPECT_EQ(combo->GetStyle(), csDropDownList);
  EXPECT_EQ(combo->GetText(), "two");
  EXPECT_EQ(combo->ItemIndex(), 1);
  const TRect cell = g->CellRect(kComboCol, kRow);
  EXPECT_EQ(TPoint(combo->Left(), combo->Top()), TPoint(cell.left, cell.top));
  EXPECT_EQ(combo->Width(), cell.Width() - 1);
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(g->GetActiveEditControl(), combo);

  Key(VK_DOWN);
  EXPECT_EQ(combo->GetText(), "three") << "Down changes the item inside the editor";
  EXPECT_TRUE(combo->Visible());
  log.clear();
  // The focus leaves the editor for the grid itself.
  g->SetFocus();
  Pump();
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(g->GetCellEx(kComboCol, kRow), "three");
  EXPECT_EQ(From("SetEditText"), (std::vector<std::string>{"SetEditText 2,2 three", "EditingDone",
                                                            "CellValidate 2,2 three", "EditCellDone 2,2"}));
}

TEST_F(EditRoad, EnterCommitsTheItemValidatedFirstAndTheGridGetsTheFocusBack) {
  auto* g = NewRoadGrid();
  Open(g, kComboCol, kRow);
  Key(VK_UP);
  log.clear();
  Key(VK_RETURN);
  EXPECT_FALSE(g->GridCombo()->Visible());
  EXPECT_TRUE(g->Focused());
  EXPECT_EQ(g->GetCellEx(kComboCol, kRow), "one");
  EXPECT_EQ(log, (std::vector<std::string>{"CellValidate 2,2 one", "SetEditText 2,2 one", "EditingDone",
                                           "EditCellDone 2,2"}));
}

TEST_F(EditRoad, ARefusedValueKeepsTheEditorOpenOnItsCellWithTheCellsText) {
  auto* g = NewRoadGrid();
  refused = "one";
  Open(g, kComboCol, kRow);
  Key(VK_UP);
  Key(VK_RETURN);
  TGridCombo* combo = g->GridCombo();
  EXPECT_TRUE(combo->Visible());
  EXPECT_TRUE(combo->Focused());
  EXPECT_EQ(combo->GetText(), "two") << "the cell's text came back";
  EXPECT_EQ(g->GetCellEx(kComboCol, kRow), "two");
  EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(kComboCol, kRow));
  EXPECT_FALSE(g->GetLastEditValid());
  // An accepted item afterwards ends the edit normally.
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_FALSE(combo->Visible());
  EXPECT_EQ(g->GetCellEx(kComboCol, kRow), "three");
}

TEST_F(EditRoad, TheEllipsisHandsTheTextToOnEllipsClickAndTheAnswerIsStored) {
  auto* g = NewRoadGrid();
  Open(g, kButtonCol, kRow);
  TGridEditBtn* e = g->GridEditBtn();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->GetText(), "12");
  EXPECT_EQ(e->GetButtonCaption(), "...");
  EXPECT_EQ(e->GetBorderStyle(), bsNone);
  Key(VK_F4);
  EXPECT_EQ(From("EllipsClick"), (std::vector<std::string>{"EllipsClick 3,2 12"}));
  EXPECT_EQ(e->GetText(), "chosen");
  EXPECT_EQ(e->GetSelLength(), static_cast<int>(AnsiString("chosen").size())) << "the answer is selected";
  log.clear();
  Key(VK_RETURN);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->GetCellEx(kButtonCol, kRow), "chosen");
  EXPECT_EQ(log, (std::vector<std::string>{"CellValidate 3,2 chosen", "SetEditText 3,2 chosen", "EditingDone",
                                           "EditCellDone 3,2"}));
}

TEST_F(EditRoad, EscInAnEditButtonRestoresTheStartTextEvenAfterTheButton) {
  auto* g = NewRoadGrid();
  Open(g, kButtonCol, kRow);
  Key(VK_F4);
  Key(VK_ESCAPE);
  EXPECT_FALSE(g->GridEditBtn()->Visible());
  EXPECT_EQ(g->GetCellEx(kButtonCol, kRow), "12");
}

TEST_F(EditRoad, ATypedCharacterThatOpensTheEditorArrivesInIt) {
  auto* g = NewRoadGrid();
  g->SetFocus();
  g->FocusCell(kButtonCol, kRow);
  Pump();
  // The keyboard handling keeps the character that opened the edit.
  g->SetEditStartChar('7');
  g->ShowEditor();
  Pump();
  EXPECT_EQ(g->GridEditBtn()->GetText(), "7") << "typed over the selected text, as a typed key does";
  EXPECT_EQ(g->GetEditStartChar(), 0);
}

TEST_F(EditRoad, AUnitCellOpensSplitIntoValueAndUnitAndClosesJoined) {
  auto* g = NewRoadGrid();
  g->SetCellEx(kUnitCol, kRow, "12.5kg");
  Open(g, kUnitCol, kRow);
  TGridUnitEditBtn* e = g->GridUnitEditBtn();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->GetText(), "12.5");
  EXPECT_EQ(e->GetUnitID(), "kg");
  Key(VK_END);
  winsys::TextEvent("0");
  Pump();
  Key(VK_RETURN);
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(g->GetCellEx(kUnitCol, kRow), "12.50kg");
}

TEST_F(EditRoad, AStaleValueNeverLandsInTheCellThatHasTheFocusNow) {
  auto* g = NewRoadGrid();
  g->SetCellEx(kUnitCol, kRow, "5m");
  g->SetCellEx(1, 4, "untouched");
  Open(g, kUnitCol, kRow);
  Key(VK_RETURN);
  ASSERT_EQ(g->GetCellEx(kUnitCol, kRow), "5m");
  // The focus is elsewhere now; hiding the (closed) editor again writes nothing anywhere.
  g->FocusCell(1, 4);
  Pump();
  g->HideCellEdit();
  EXPECT_EQ(g->GetCellEx(1, 4), "untouched");
  EXPECT_EQ(g->GetCellEx(kUnitCol, kRow), "5m");
}

TEST_F(EditRoad, EdNoneKeepsTheCellUneditedAndTheComboSelectionDecidesTheFallbackItem) {
  auto* g = NewRoadGrid();
  g->OnGetEditorType = [g](TObject*, int c, int, TEditorType& e) {
    g->ClearComboString();
    g->AddComboString("a");
    g->AddComboString("b");
    e = c == 1 ? edNone : edComboList;
  };
  int events = 0;
  g->OnComboChange = [&](TObject*, int, int, int i, AnsiString s) {
    ++events;
    EXPECT_EQ(i, 0);
    EXPECT_EQ(s, "a");
  };
  Open(g, 1, kRow);
  EXPECT_FALSE(g->GetEditorActive());
  EXPECT_EQ(g->InplaceEditor(), nullptr);

  Open(g, kComboCol, kRow);  // "two" is not in the list: item 0 and one change report
  EXPECT_EQ(g->GridCombo()->ItemIndex(), 0);
  EXPECT_EQ(events, 1);
  Key(VK_ESCAPE);
  g->SetComboSelection(1);
  Open(g, kComboCol, 3);
  EXPECT_EQ(g->GridCombo()->ItemIndex(), 1);
  EXPECT_EQ(events, 1) << "a fallback chosen by the program raises nothing";
}

TEST_F(EditRoad, HidingAColumnClosesTheEditorKeepingItsValue) {
  auto* g = NewRoadGrid();
  Open(g, kComboCol, kRow);
  Key(VK_DOWN);
  g->HideColumn(5);
  EXPECT_FALSE(g->GridCombo()->Visible());
  EXPECT_FALSE(g->GetEditorActive());
  EXPECT_EQ(g->GetCellEx(kComboCol, kRow), "three");
}

TEST_F(EditRoad, TheComboListOperations) {
  auto* g = NewGrid<TAdvStringGrid>();
  EXPECT_EQ(g->AddComboString("x"), 0);
  EXPECT_EQ(g->AddComboString("y"), 1);
  TObject marker;
  g->AddComboStringObject("z", &marker);
  EXPECT_EQ(g->GetComboCount(), 3);
  EXPECT_EQ(g->ComboItems()->GetObject(2), &marker);
  EXPECT_TRUE(g->SetComboSelectionString("y"));
  EXPECT_FALSE(g->SetComboSelectionString("absent"));
  EXPECT_TRUE(g->RemoveComboString("x"));
  EXPECT_FALSE(g->RemoveComboString("x"));
  EXPECT_EQ(g->GetComboCount(), 2);
  g->ClearComboString();
  EXPECT_EQ(g->GetComboCount(), 0);
}

}  // namespace

// A text typed into a cell that starts with "|\" (a pattern, a path) is stored as a wide cell of
// those characters, in the default editor as in the edit-button one, and an editor opened on it
// again shows them. A wide cell opened in an 8-bit editor shows its characters ("?" for those
// Windows-1251 lacks) and stays whole when it is left as it was (Enter) or put back (Esc).
TEST_F(EditRoad, TypedTextsAreStoredAsTheirCharacters) {
  auto* g = NewRoadGrid();
  for (const char* typed : {"|\\0041", "|\\d+|", "|\\", "|\\Users\\Ivan"}) {
    for (int col : {1, kButtonCol}) {
      SCOPED_TRACE(std::string(typed) + (col == 1 ? " in the default editor" : " in the edit-button editor"));
      g->SetCellEx(col, kRow, "");
      Open(g, col, kRow);
      winsys::TextEvent(typed);
      Pump();
      Key(VK_RETURN);
      EXPECT_EQ(g->GetCellEx(col, kRow), EncodeWideStr(Utf8ToWide(typed)));
      Open(g, col, kRow);
      const AnsiString shown = col == 1 ? g->InplaceEditor()->GetText() : g->GridEditBtn()->GetText();
      EXPECT_EQ(shown, typed);
      Key(VK_RETURN);
      EXPECT_EQ(g->GetCellEx(col, kRow), EncodeWideStr(Utf8ToWide(typed)));
    }
  }
  const AnsiString wide = EncodeWideStr(u"Жук Ω 中");
  for (int col : {1, kButtonCol}) {
    for (int key : {VK_RETURN, VK_ESCAPE}) {
      SCOPED_TRACE(std::to_string(col) + " left with " + std::to_string(key));
      g->SetCellEx(col, kRow, wide);
      Open(g, col, kRow);
      const AnsiString shown = col == 1 ? g->InplaceEditor()->GetText() : g->GridEditBtn()->GetText();
      EXPECT_EQ(shown, "Жук ? ?"_a);
      Key(key);
      EXPECT_EQ(g->GetCellEx(col, kRow), wide);
    }
  }
  // A change typed into it is a new 8-bit text.
  g->SetCellEx(1, kRow, wide);
  Open(g, 1, kRow);
  Key(VK_END);
  winsys::TextEvent("!");
  Pump();
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCellEx(1, kRow), "Жук ? ?!"_a);
}

// The grid's in-place editor: opening, text in and out, closing, cancelling, and the steps the grid
// runs for one opening.
#include <cstdlib>

#include "GridFixture.h"
#include "TestPictures.h"

namespace {

// Drives a string grid's in-place editor with simulated keys, clicks and scrolling, and checks the
// cell text, the editor window, the focus and the current cell after each step. The grid class
// here notes a hook in its log before calling TStringGrid, so nested calls appear in the order
// they begin and a test can compare the whole sequence. The limit hook is not logged. Tests start
// from a grid with two filled cells and an empty log, and change mask, limit or options before the
// opening that should use them.
class EditLogged : public TStringGrid {
  RK4T_CLASS(EditLogged, TStringGrid)
 public:
  explicit EditLogged(TComponent* AOwner) : TStringGrid(AOwner) {
    // The option set is replaced as a whole, so goEditing is added to the current one to keep the
    // defaults.
    SetOptions(GetOptions() + TGridOptions{goEditing});
  }
  std::vector<std::string> log;
  // Empty means the base class answers, so a test drops its mask by assigning "".
  AnsiString mask;
  // Handed out as it stands. 0 leaves typing uncut, while 4 turns a typed "123456" into "1234".
  int limit = 0;

 protected:
  bool CanEditShow() override {
    log.push_back("CanEditShow");
    return TStringGrid::CanEditShow();
  }
  TInplaceEdit* CreateEditor() override {
    log.push_back("CreateEditor");
    return TStringGrid::CreateEditor();
  }
  AnsiString GetEditText(int ACol, int ARow) override {
    log.push_back("GetEditText " + std::to_string(ACol) + "," + std::to_string(ARow));
    return TStringGrid::GetEditText(ACol, ARow);
  }
  void SetEditText(int ACol, int ARow, const AnsiString& Value) override {
    log.push_back("SetEditText " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + Value);
    TStringGrid::SetEditText(ACol, ARow, Value);
  }
  AnsiString GetEditMask(int ACol, int ARow) override {
    log.push_back("GetEditMask");
    return mask.empty() ? TStringGrid::GetEditMask(ACol, ARow) : mask;
  }
  int GetEditLimit() override { return limit; }
};
RK4T_PUBLISHED(EditLogged)

class GridEditor : public GridTest {
 protected:
  EditLogged* NewEditGrid() {
    auto* g = NewGrid<EditLogged>();
    g->SetCells(1, 1, "abc");
    g->SetCells(2, 1, "second");
    // Filling the cells is set-up; after the clear, the first entry comes from the test's own
    // input.
    g->log.clear();
    return g;
  }
  // The editor object is made at the first opening, so the pointer may still be null.
  // HandleAllocated() is tested before Handle() so that no handle is asked of an editor without a
  // window.
  static bool Shown(TCustomGrid* g) {
    return g->InplaceEditor() && g->InplaceEditor()->HandleAllocated() && IsWindowVisible(g->InplaceEditor()->Handle());
  }
};

TEST_F(GridEditor, OneOpeningAsksCanEditShowTwiceAndReadsTheCellOnce) {
  auto* g = NewEditGrid();
  KeyWith(VK_F2);
  // The whole log is compared, so this also proves that loading the text into the editor is not
  // reported back through SetEditText.
  EXPECT_EQ(g->log, (std::vector<std::string>{"CanEditShow", "CreateEditor", "GetEditMask", "GetEditText 1,1",
                                              "CanEditShow"}));
  ASSERT_TRUE(Shown(g));
  TInplaceEdit* e = g->InplaceEditor();
  EXPECT_EQ(e->BoundsRect(), g->CellRect(1, 1));
  EXPECT_EQ(e->Text(), "abc");
  EXPECT_EQ(GetFocus(), e->Handle());
  EXPECT_TRUE(g->EditorMode());
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_STYLE) & ES_MULTILINE);
  // F2 leaves the caret after the text.
  DWORD s = 9, t = 9;
  // Both variables start at 9, so a message that wrote nothing would fail below. Start and end
  // both 3, the length of "abc", mean a caret with nothing selected.
  SendMessage(e->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
  EXPECT_EQ(s, 3u);
  EXPECT_EQ(t, 3u);
}

TEST_F(GridEditor, TypedTextReachesTheCellAsItChangesAndEnterClosesTheEditor) {
  auto* g = NewEditGrid();
  KeyWith(VK_F2);
  Type("xy");
  // Read while the editor is still open: the cell is written during typing, not at closing.
  EXPECT_EQ(g->Cells(1, 1), "abcxy");
  EXPECT_EQ(g->log.back(), "SetEditText 1,1 abcxy");
  KeyWith(VK_RETURN);
  EXPECT_FALSE(Shown(g));
  EXPECT_FALSE(g->EditorMode());
  EXPECT_EQ(g->Cells(1, 1), "abcxy");
  EXPECT_EQ(GetFocus(), g->Handle());
  // -1 means that no cell is being edited.
  EXPECT_EQ(g->InplaceCol(), -1);
}

TEST_F(GridEditor, EnterOpensWithEverythingSelectedAndEscPutsTheOldTextBack) {
  auto* g = NewEditGrid();
  KeyWith(VK_RETURN);
  ASSERT_TRUE(Shown(g));
  Type("new");
  EXPECT_EQ(g->Cells(1, 1), "new");
  KeyWith(VK_ESCAPE);
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc");
  // Typing has already overwritten the cell, so Esc has to write "abc" back, and it does so
  // through the same hook as typing.
  EXPECT_EQ(g->log.back(), "SetEditText 1,1 abc");
}

TEST_F(GridEditor, ATypedCharacterOpensTheEditorWithThatCharacter) {
  auto* g = NewEditGrid();
  Type("q");
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "q");
  EXPECT_EQ(g->Cells(1, 1), "q");
  // The second character is appended, so the first one was left unselected with the caret behind
  // it.
  Type("r");
  EXPECT_EQ(g->Cells(1, 1), "qr");
}

TEST_F(GridEditor, MovingToAnotherCellClosesTheEditorUnlessItIsAlwaysShown) {
  auto* g = NewEditGrid();
  KeyWith(VK_F2);
  Type("1");
  KeyWith(VK_RIGHT);  // stays in the text
  EXPECT_EQ(g->Col(), 1);
  KeyWith(VK_DOWN);  // leaves the cell
  EXPECT_EQ(g->Row(), 2);
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc1");
  EXPECT_EQ(GetFocus(), g->Handle());

  g->SetOptions(g->Options() + TGridOptions{goAlwaysShowEditor});
  g->MoveColRow(1, 1, true, true);
  ASSERT_TRUE(Shown(g));
  KeyWith(VK_END);    // caret to the end of the text first
  KeyWith(VK_RIGHT);  // at the end: on to the next cell, the editor follows
  EXPECT_EQ(g->Col(), 2);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "second");
  EXPECT_EQ(g->InplaceEditor()->BoundsRect(), g->CellRect(2, 1));
}

TEST_F(GridEditor, ClickingTheCurrentCellOpensTheEditorAndAnotherCellClosesIt) {
  auto* g = NewEditGrid();
  ClickCell(g, 2, 1);
  EXPECT_FALSE(Shown(g));
  // Without this step the two clicks would pair up as a double click, which opens the editor by
  // another route.
  winsys::AdvanceClock(1000);  // a second click, not a double click
  ClickCell(g, 2, 1);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "second");
  Type("!");  // everything was selected: replaced
  ClickCell(g, 1, 2);
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(2, 1), "!");
  EXPECT_EQ(g->Col(), 1);
}

TEST_F(GridEditor, ADoubleClickOnACellEditsIt) {
  auto* g = NewEditGrid();
  int dbl = 0;
  g->OnDblClick = [&](TObject*) { ++dbl; };
  ClickCell(g, 2, 1);  // within the double-click time of the next one
  ClickCell(g, 2, 1);
  EXPECT_EQ(dbl, 1);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "second");
}

TEST_F(GridEditor, MovingTheCurrentCellByCodeEndsTheEditKeepingItsText) {
  auto* g = NewEditGrid();
  KeyWith(VK_F2);
  Type("!");
  g->MoveColRow(0, 0, true, true);  // a window taking its grid to the corner before reading it
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc!");
  EXPECT_EQ(g->Col(), 0);
  EXPECT_EQ(g->Row(), 0);
  // An editor that is always shown does not open on a fixed cell.
  g->SetOptions(g->Options() + TGridOptions{goAlwaysShowEditor});
  g->ShowEditor();
  EXPECT_FALSE(Shown(g));
  g->MoveColRow(2, 1, true, true);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "second");
}

TEST_F(GridEditor, ScrollingTheCellOutOfViewHidesTheEditorAndBackShowsItWithTheTypedText) {
  auto* g = NewEditGrid();
  // Enough rows that a page down can push row 1 out of view.
  g->SetRowCount(100);
  KeyWith(VK_F2);
  Type("12");
  g->Perform(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(g->TopRow(), 8);
  EXPECT_FALSE(Shown(g));
  // Edit mode outlasts the hidden window; that is how scrolling back can bring the editor up
  // again. The focus goes to the grid in the meantime.
  EXPECT_TRUE(g->EditorMode());
  EXPECT_EQ(GetFocus(), g->Handle());
  g->Perform(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "abc12");
  EXPECT_EQ(g->InplaceEditor()->BoundsRect(), g->CellRect(1, 1));
  EXPECT_EQ(GetFocus(), g->InplaceEditor()->Handle());
}

TEST_F(GridEditor, MaskAndLimitComeFromTheGrid) {
  auto* g = NewEditGrid();
  g->mask = "00;1;_";
  g->limit = 0;
  // Emptied first, so that the masked editor starts without the "abc" of the set-up.
  g->SetCells(1, 1, "");
  KeyWith(VK_RETURN);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->EditMask(), "00;1;_");
  // Each 0 in the mask wants a digit: "a" is refused, "7" takes the first place and the second
  // still shows the blank "_".
  Type("a7");
  EXPECT_EQ(g->InplaceEditor()->EditText(), "7_");
  // An incomplete mask keeps the editor open on its cell, with the focus.
  EXPECT_THROW(g->HideEditor(), EDBEditError);
  EXPECT_TRUE(Shown(g));
  EXPECT_TRUE(g->EditorMode());
  EXPECT_EQ(g->InplaceCol(), 1);
  EXPECT_EQ(GetFocus(), g->InplaceEditor()->Handle());
  // Fills the last place, so the same HideEditor call that threw above now succeeds.
  Type("8");
  g->HideEditor();
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "78");
  g->mask = "";
  g->limit = 4;
  g->MoveColRow(2, 1, true, true);
  KeyWith(VK_RETURN);
  Type("123456");
  EXPECT_EQ(g->Cells(2, 1), "1234");
}

TEST_F(GridEditor, InvalidateEditorReadsACellThatChangedUnderTheEditor) {
  auto* g = NewEditGrid();
  KeyWith(VK_F2);
  g->SetCells(1, 1, "from the program");
  // Writing a cell from code does not touch an open editor; it holds the old text until it is
  // invalidated.
  EXPECT_EQ(g->InplaceEditor()->Text(), "abc");
  g->InvalidateEditor();
  EXPECT_EQ(g->InplaceEditor()->Text(), "from the program");
  EXPECT_EQ(g->Cells(1, 1), "from the program");
}

TEST_F(GridEditor, NoEditorWithoutGoEditingOrWithRowSelect) {
  auto* g = NewEditGrid();
  g->SetOptions(g->Options() - TGridOptions{goEditing});
  KeyWith(VK_F2);
  Type("z");
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc");
  // goEditing is back here, so it is goRowSelect alone that keeps the editor shut.
  g->SetOptions(g->Options() + TGridOptions{goEditing, goRowSelect});
  KeyWith(VK_F2);
  Type("z");
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc");
}

TEST_F(GridEditor, LeavingTheGridClosesTheEditorAndKeepsTheText) {
  auto* g = NewEditGrid();
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 220, 80, 20);
  KeyWith(VK_F2);
  Type("+");
  other->SetFocus();
  Pump();
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc+");
}

TEST_F(GridEditor, EnterAndEscReachOnKeyPressFirstWhichMayTakeThem) {
  auto* g = NewEditGrid();
  std::vector<int> keys;
  bool take = true;
  // Setting k to 0 swallows the key. Only Enter and Esc are taken, so "z" still reaches the text;
  // take is captured by reference, so clearing it later lets Esc through.
  g->OnKeyPress = [&](TObject*, char& k) {
    keys.push_back(static_cast<unsigned char>(k));
    if (take && (k == '\r' || k == 27)) k = 0;
  };
  KeyWith(VK_F2);
  Type("z");
  KeyWith(VK_RETURN);
  KeyWith(VK_ESCAPE);
  EXPECT_TRUE(Shown(g));  // the handler took both
  EXPECT_EQ(g->Cells(1, 1), "abcz");
  take = false;
  KeyWith(VK_ESCAPE);
  EXPECT_FALSE(Shown(g));
  EXPECT_EQ(g->Cells(1, 1), "abc");
  EXPECT_EQ(keys, (std::vector<int>{'z', '\r', 27, 27}));
}

TEST_F(GridEditor, AlwaysShownEditorOpensWhenTheGridGetsTheFocusAndTabMovesIt) {
  auto* g = NewEditGrid();
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 220, 80, 20);
  // The focus must be elsewhere before the option is set, so that gaining it is what opens the
  // editor.
  other->SetFocus();
  Pump();
  g->SetOptions(g->Options() + TGridOptions{goAlwaysShowEditor, goTabs});
  EXPECT_FALSE(Shown(g));
  g->SetFocus();
  Pump();
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(GetFocus(), g->InplaceEditor()->Handle());
  EXPECT_EQ(g->InplaceEditor()->Text(), "abc");
  KeyWith(VK_TAB);
  EXPECT_EQ(g->Col(), 2);
  ASSERT_TRUE(Shown(g));
  EXPECT_EQ(g->InplaceEditor()->Text(), "second");
  EXPECT_EQ(GetFocus(), g->InplaceEditor()->Handle());
}

TEST_F(GridEditor, PictureOfFixedCellsSelectionAndAnOpenEditor) {
  auto* g = NewGrid(300, 200, false);
  g->SetColCount(6);
  g->SetRowCount(20);
  g->SetFixedCols(1);
  g->SetFixedRows(1);
  g->SetOptions(g->Options() + TGridOptions{goEditing, goRangeSelect});
  const char* head[] = {"", "Level", "Volume", "Mass", "T1", "T2"};
  for (int c = 0; c < 6; ++c) g->SetCells(c, 0, head[c]);
  for (int r = 1; r < 20; ++r) {
    g->SetCells(0, r, std::to_string(r));
    // Cell 1,1 gets 1000 + 37 + 11, that is "1048,5".
    for (int c = 1; c < 6; ++c) g->SetCells(c, r, std::to_string(1000 + r * 37 + c * 11) + ",5");
  }
  g->SetSelection(TGridRect(1, 2, 3, 4));
  g->MoveColRow(2, 5, true, true);
  KeyWith(VK_F2);
  Type("77");
  ASSERT_TRUE(Shown(g));
  // Columns 1 to 2, rows 2 to 5: the edited cell 2,5 is its last corner.
  g->SetSelection(TGridRect(1, 2, 2, 5));  // the editor stays on its cell
  Pump();
  winsys::SaveWindowPng(form->Handle(), PngPath("grid_fixed_selection_editor.png"));
  HDC dc = GetDC(g->Handle());
  // Cell 1,3 lies inside the selection but away from the editor, so its background must be the
  // highlight colour. The pixel is taken near the top right corner.
  TRect sel = g->CellRect(1, 3);
  EXPECT_EQ(GetPixel(dc, sel.left + sel.Width() - 3, sel.top + 3), ColorToRGB(clHighlight));
  ReleaseDC(g->Handle(), dc);
}

}  // namespace

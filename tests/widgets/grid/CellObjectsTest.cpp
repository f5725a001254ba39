// Cell objects: check-box and radio state rules, what each add operation stores, the kind tests,
// comments and markers beside other graphics, the button and check-box geometry the mouse asks
// about, and who frees what (run under the address sanitizer with the core suites).
#include <gtest/gtest.h>

#include <memory>

#include "widgets/grid/AdvGrid.h"

namespace {

// The grid has no owner, so the returned unique_ptr is what frees it. The sizes matter to later
// tests: cells of 80 by 40 pixels are the basis of the click points and the printed progress size,
// and rows 1 to 5 are what the column operations fill.
std::unique_ptr<TAdvStringGrid> Grid() {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(5);
  g->SetRowCountEx(6);
  g->SetDefaultColWidth(80);
  g->SetDefRowHeightEx(40);
  return g;
}

TEST(CellObjects, CheckBoxStatesAndToggles) {
  auto g = Grid();
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  // The fourth argument makes a data box, whose state is the cell text. Column 3 is added with
  // state false over the text "Y" and is still expected to be checked, so adding a data box must
  // not write its state argument into the text.
  g->AddCheckBox(1, 1, true, false);
  g->SetCellEx(2, 1, "y");
  g->AddCheckBox(2, 1, false, true);
  g->SetCellEx(3, 1, "Y");
  g->AddCheckBox(3, 1, false, true);

  struct Case {
    int col;
    bool checked, afterToggle;
    const char* textAfter;
  } cases[] = {
      {1, true, false, ""},    // the box's own flag
      {2, false, true, "Y"},   // a lower-case y is not the check-true text
      {3, true, false, "N"},   // data boxes keep their state in the text
  };
  for (const Case& k : cases) {
    // Starts as the opposite of the expected state, so a call that returns true without writing
    // the state fails the next check.
    bool state = !k.checked;
    EXPECT_TRUE(g->GetCheckBoxState(k.col, 1, state)) << k.col;
    EXPECT_EQ(state, k.checked) << k.col;
    EXPECT_EQ(g->IsChecked(k.col, 1), k.checked) << k.col;
    EXPECT_TRUE(g->ToggleCheck(k.col, 1, true)) << k.col;
    EXPECT_EQ(g->IsChecked(k.col, 1), k.afterToggle) << k.col;
    // Column 1 keeps an empty text because a plain box toggles its own flag. In column 2 the "y"
    // counts as unchecked, so the toggle checks it and writes "Y"; in column 3 "Y" becomes "N".
    EXPECT_EQ(g->GetCellEx(k.col, 1), k.textAfter) << k.col;
  }

  // Cells without a check box: no state, and IsChecked answers false whatever was asked before.
  g->SetCellEx(4, 1, "Y");
  // Set to true so that the check below can tell an untouched variable from one that was reset to
  // false.
  bool state = true;
  EXPECT_FALSE(g->GetCheckBoxState(4, 1, state));
  EXPECT_TRUE(state) << "left alone";
  EXPECT_FALSE(g->IsChecked(4, 1));
  EXPECT_FALSE(g->IsChecked(4, 5));
  EXPECT_FALSE(g->ToggleCheck(4, 1, false));
  EXPECT_FALSE(g->SetCheckBoxState(4, 1, true));

  // A read-only cell refuses the user's toggle unless check boxes are always active.
  g->SetReadOnly(1, 1, true);
  // The steps from here share one box, which the loop left unchecked. The refused toggle keeps it
  // unchecked, the program's own toggle checks it in spite of the read-only flag, and the user's
  // toggle unchecks it again once check boxes are always active. Reordering them changes the
  // expected values.
  EXPECT_FALSE(g->ToggleCheck(1, 1, true));
  EXPECT_FALSE(g->IsChecked(1, 1));
  g->ToggleCheckBox(1, 1);  // not from the user
  EXPECT_TRUE(g->IsChecked(1, 1));
  g->GetControlLook()->SetCheckAlwaysActive(true);
  EXPECT_TRUE(g->ToggleCheck(1, 1, true));
  EXPECT_FALSE(g->IsChecked(1, 1));

  // The check texts come from the hooks.
  g->OnGetCheckTrue = [](TObject*, int, int, AnsiString& v) { v = "да"; };
  // The hook replaces the check-true text alone. Setting the state therefore writes the hook's
  // text, and reading it back compares with that same text, while unchecking still writes the
  // default "N".
  EXPECT_TRUE(g->SetCheckBoxState(2, 1, true));
  EXPECT_EQ(g->GetCellEx(2, 1), "да");
  EXPECT_TRUE(g->IsChecked(2, 1));
  EXPECT_TRUE(g->SetCheckBoxState(2, 1, false));
  EXPECT_EQ(g->GetCellEx(2, 1), "N");
}

TEST(CellObjects, CheckBoxColumnsAndHiddenRows) {
  auto g = Grid();
  g->AddCheckBoxColumn(2, false, false);
  EXPECT_EQ(g->GetCellType(2, 0), ctEmpty) << "fixed rows get none";
  for (int r = 1; r < 6; ++r) EXPECT_EQ(g->GetCellType(2, r), ctCheckBox) << r;
  g->CheckAll(2);
  EXPECT_TRUE(g->IsChecked(2, 3));
  // Row 3 is made to differ from its checked neighbours so that the test can tell real rows from
  // display rows. With row 2 hidden, display row 3 would be real row 4, which is checked, and the
  // check for false would fail.
  g->SetCheckBoxState(2, 3, false);
  g->HideRow(2);
  // Real rows past the hidden one: row 3 is still the unchecked one.
  EXPECT_FALSE(g->IsChecked(2, 3));
  EXPECT_TRUE(g->IsChecked(2, 2)) << "the hidden row keeps its box";
  EXPECT_TRUE(g->IsChecked(2, 4));
  g->UnHideRow(2);
  g->UnCheckAll(2);
  EXPECT_FALSE(g->IsChecked(2, 4));
  g->RemoveCheckBoxColumn(2);
  for (int r = 1; r < 6; ++r) EXPECT_EQ(g->GetCellType(2, r), ctEmpty) << r;
}

TEST(CellObjects, AddCheckBoxFollowsTheGridsVerticalAlignment) {
  struct Case {
    TVAlignment grid;
    TCellVAlign want;
  } cases[] = {{vtaTop, vaTop}, {vtaCenter, vaCenter}, {vtaBottom, vaBottom}};
  for (const Case& k : cases) {
    auto g = Grid();
    g->SetVAlignment(k.grid);
    g->AddCheckBox(1, 1, false, true);
    // The pointer belongs to the grid and is good for this pass only, since each case builds a new
    // grid.
    const TCellGraphic* c = g->GetCellGraphic(1, 1);
    EXPECT_EQ(c->GetCellType(), ctDataCheckBox);
    EXPECT_EQ(c->GetCellVAlign(), k.want);
    EXPECT_EQ(c->GetCellHAlign(), haBeforeText);
    EXPECT_TRUE(c->GetCellTransparent()) << "flat";
  }
}

TEST(CellObjects, RadioGroups) {
  auto g = Grid();
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  TStringList items;
  items.Add("один");
  items.Add("два");
  items.Add("три");

  struct Case {
    const char* what;
    int index;
    const char* text;
    int wantIndex;
    const char* wantText;
  } cases[] = {
      {"the next item", 0, "", 1, "два"},
      {"after the last the first", 2, "", 0, "один"},
      {"the cell text selects: the next one", -1, "два", -1, "три"},
      {"a text that is no item: the first", -1, "пять", -1, "один"},
      {"the text selects the last: wraps", -1, "три", -1, "один"},
  };
  // All cases reuse one cell, so the text is set before the radio is added. An index of 0 or more
  // is the selection and moves on with wrapping: 0 gives 1, and 2 gives 0 among three items. With
  // -1 the text is looked up instead, the index stays -1 and only the text moves: "два" becomes
  // "три". A text not in the list acts as position -1, so the next item is the first.
  for (const Case& k : cases) {
    g->SetCellEx(1, 1, k.text);
    g->AddRadio(1, 1, 1, k.index, &items);
    EXPECT_EQ(g->GetCellGraphic(1, 1)->GetCellAngle(), 3) << "the count when added";
    g->ToggleRadio(1, 1, true);
    // A value no case expects, so an index that was not written shows up.
    int index = 99;
    EXPECT_TRUE(g->GetRadioIdx(1, 1, index)) << k.what;
    EXPECT_EQ(index, k.wantIndex) << k.what;
    EXPECT_EQ(g->GetCellEx(1, 1), k.wantText) << k.what;
  }

  // A group without items leaves the cell as it is.
  TStringList none;
  g->SetCellEx(2, 1, "как есть");
  g->AddRadio(2, 1, 0, -1, &none);
  // With no items there is no next one to wrap to, so the toggle has to leave the text alone
  // instead of clearing it.
  g->ToggleRadio(2, 1, false);
  EXPECT_EQ(g->GetCellEx(2, 1), "как есть");

  // A read-only cell refuses the user's toggle unless radios are always active.
  g->AddRadio(3, 1, 0, 0, &items);
  g->SetReadOnly(3, 1, true);
  g->ToggleRadio(3, 1, true);
  // The index starts outside the valid values. The refused toggle must leave the stored 0, and the
  // allowed one then moves it to 1.
  int index = -5;
  g->GetRadioIdx(3, 1, index);
  EXPECT_EQ(index, 0);
  g->GetControlLook()->SetRadioAlwaysActive(true);
  g->ToggleRadio(3, 1, true);
  g->GetRadioIdx(3, 1, index);
  EXPECT_EQ(index, 1);

  // The index setters work on any graphic and answer for radios only.
  EXPECT_TRUE(g->SetRadioIdx(3, 1, 2));
  g->AddComment(4, 1, "note");
  // False means "not a radio", not "nothing stored": the 7 is kept in the comment's graphic, and
  // the getter below hands it out while also returning false. Callers must go by the return value
  // and not by the index.
  EXPECT_FALSE(g->SetRadioIdx(4, 1, 7));
  EXPECT_FALSE(g->GetRadioIdx(4, 1, index));
  EXPECT_EQ(index, 7);
  EXPECT_FALSE(g->GetRadioIdx(4, 2, index)) << "no graphic";

  // Merged cells answer for their base cell.
  g->MergeCells(3, 1, 2, 2);
  EXPECT_TRUE(g->IsRadio(4, 2));
  EXPECT_EQ(g->GetRadioStrings(4, 2), &items);
}

TEST(CellObjects, KindTests) {
  auto g = Grid();
  TStringList items;
  TBitmap glyph;
  g->AddCheckBox(0, 1, false, false);
  g->AddCheckBox(1, 1, false, true);
  g->AddRadio(2, 1, 0, 0, &items);
  g->AddButton(3, 1, 40, 20, "OK", haLeft, vaTop);
  g->AddBitButton(4, 1, 40, 20, "OK", &glyph, haLeft, vaTop);
  // None of the add calls in this test makes this kind, so the type is set on a newly created
  // graphic.
  g->CreateCellGraphic(0, 2)->SetCellType(ctVirtCheckBox);
  g->AddComment(1, 2, "c");
  struct Case {
    int col, row;
    // The kind tests overlap. A virtual check box counts as a data check box, and a static edit
    // covers the check boxes, the radio and the plain button but not the bit button, although both
    // buttons count as buttons.
    bool check, dataCheck, dataCell, staticEdit, button;
  } cases[] = {
      {0, 1, true, false, false, true, false},  {1, 1, true, true, true, true, false},
      {2, 1, false, false, false, true, false}, {3, 1, false, false, false, true, true},
      {4, 1, false, false, false, false, true}, {0, 2, true, true, true, true, false},
      {1, 2, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(g->HasCheckBox(k.col, k.row), k.check) << k.col << "," << k.row;
    EXPECT_EQ(g->HasDataCheckBox(k.col, k.row), k.dataCheck) << k.col << "," << k.row;
    EXPECT_EQ(g->HasDataCell(k.col, k.row), k.dataCell) << k.col << "," << k.row;
    EXPECT_EQ(g->HasStaticEdit(k.col, k.row), k.staticEdit) << k.col << "," << k.row;
    EXPECT_EQ(g->HasButton(k.col, k.row), k.button) << k.col << "," << k.row;
  }

  // Removing: either kind of button; check boxes only of the two kinds an add operation makes.
  g->RemoveButton(3, 1);
  g->RemoveButton(4, 1);
  EXPECT_EQ(g->GetCellType(3, 1), ctEmpty);
  EXPECT_EQ(g->GetCellType(4, 1), ctEmpty);
  // The virtual check box and the radio must survive this call, so a caller can't use it as a
  // general way to clear a cell.
  g->RemoveCheckBox(0, 2);
  EXPECT_EQ(g->GetCellType(0, 2), ctVirtCheckBox);
  g->RemoveCheckBox(2, 1);
  EXPECT_EQ(g->GetCellType(2, 1), ctRadio);
  g->RemoveCheckBox(1, 1);
  EXPECT_EQ(g->GetCellType(1, 1), ctEmpty);
  g->GetMouseActions()->SetHotmailRowSelect(true);
  g->RemoveCheckBox(0, 3);
  EXPECT_EQ(g->GetCellType(0, 3), ctRowCheckBox) << "the row check box is never removed";
}

TEST(CellObjects, RowCheckBoxesFollowTheRowSelection) {
  auto g = Grid();
  g->GetMouseActions()->SetDisjunctRowSelect(true);
  g->GetMouseActions()->SetHotmailRowSelect(true);
  EXPECT_FALSE(g->IsChecked(0, 2));
  // The state of a row check box is the selection of its row, not a flag in a graphic: setting it
  // selects row 2, and reading it asks for that selection.
  EXPECT_TRUE(g->SetCheckBoxState(0, 2, true));
  EXPECT_TRUE(g->GetRowSelect(2));
  EXPECT_TRUE(g->IsChecked(0, 2));
  EXPECT_TRUE(g->ToggleCheck(0, 2, false)) << "a row check box toggles like a data check box";
  // Adding an object to column 0 replaces the stored graphic; the lent one keeps answering.
  TStringList items;
  // The radio is stored while the row check box hides it. Once the row select mode is switched
  // off, the cell reports the stored radio.
  g->AddRadio(0, 3, 0, 0, &items);
  EXPECT_EQ(g->GetCellType(0, 3), ctRowCheckBox);
  g->GetMouseActions()->SetHotmailRowSelect(false);
  EXPECT_EQ(g->GetCellType(0, 3), ctRadio);
}

TEST(CellObjects, ImageOperationsNeedAnImageList) {
  auto g = Grid();
  g->AddComment(1, 1, "keep");
  // Without an image list these three calls must give up before they free the old graphic.
  // Otherwise the comment would be lost with nothing to take its place.
  g->AddImageIdx(1, 1, 2, haLeft, vaTop);
  g->AddDataImage(1, 1, 2, haLeft, vaTop);
  g->AddMultiImage(1, 1, 0, haLeft, vaTop);
  EXPECT_EQ(g->GetCellType(1, 1), ctComment) << "the previous graphic stays";
  EXPECT_EQ(g->GetComment(1, 1), "keep");

  TImageList images(16, 16);
  g->SetGridImages(&images);
  g->AddMultiImage(1, 1, 0, haLeft, vaTop);
  TIntList* list = g->GetCellImages(1, 1);
  // An assertion that stops the test, because the next lines use the pointer. The list belongs to
  // the cell, and removing the multi-image graphic takes it away.
  ASSERT_NE(list, nullptr);
  list->Add(3);
  list->Add(1);
  EXPECT_TRUE(g->GetCellGraphic(1, 1)->GetCellBoolean()) << "Dir 0: side by side";
  // Two images of 16 by 16 side by side: the widths add up to 32 and the height stays 16.
  EXPECT_EQ(g->GetCellGraphicSize(1, 1), TPoint(32, 16));
  g->AddMultiImage(2, 1, 1, haLeft, vaTop);
  EXPECT_FALSE(g->GetCellGraphic(2, 1)->GetCellBoolean());
  g->RemoveMultiImage(1, 1);
  EXPECT_EQ(g->GetCellImages(1, 1), nullptr);
  // The image list is declared after the grid and so is destroyed before it. Detaching it keeps
  // the grid from holding a dead pointer during its own destruction.
  g->SetGridImages(nullptr);
}

TEST(CellObjects, CommentsAndMarkers) {
  auto g = Grid();
  auto picture = std::make_unique<TPicture>();
  picture->Bitmap()->SetSize(8, 8);
  // The test keeps ownership of the picture through its unique_ptr, so the grid must not free the
  // object passed here.
  g->AddPicture(1, 1, picture.get(), false, noStretch, 0, haLeft, vaTop);

  g->SetComment(1, 1, "nope");
  EXPECT_EQ(g->GetCellType(1, 1), ctPicture) << "another kind stays";
  EXPECT_EQ(g->GetComment(1, 1), "");
  g->SetComment(2, 1, "первый");
  AnsiString comment;
  EXPECT_TRUE(g->IsComment(2, 1, comment));
  EXPECT_EQ(comment, "первый");
  EXPECT_EQ(g->GetCellGraphic(2, 1)->GetCellAngle(), 0x1FFFFFFF) << "the grid's comment colour";
  g->SetComment(2, 1, "второй");
  EXPECT_EQ(g->GetComment(2, 1), "второй");
  g->AddColorComment(3, 1, "c", clLime);
  // For a comment the angle field holds a colour: the one passed here, or the grid's default when
  // the comment was made by SetComment.
  EXPECT_EQ(g->GetCellGraphic(3, 1)->GetCellAngle(), int(clLime));

  // Markers sit on any graphic; a marker alone is a ctEmpty graphic.
  int pos = -1, len = -1;
  // A cell without a graphic still writes both outputs, so the -1 values become 0. A length of 0
  // is how a caller sees that there is no marker.
  g->GetMarker(4, 4, pos, len);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(len, 0);
  g->AddMarker(1, 1, 2, 3);
  g->AddMarker(4, 4, 1, 5);
  EXPECT_EQ(g->GetCellType(4, 4), ctEmpty) << "reported as no graphic";
  // The type alone can't tell a graphic that just carries a marker from a cell with none, as both
  // give ctEmpty. The pointer has to be asked for.
  EXPECT_NE(g->GetCellGraphic(4, 4), nullptr);
  g->GetMarker(1, 1, pos, len);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(len, 3);
  g->RemoveMarker(1, 1);
  EXPECT_EQ(g->GetCellType(1, 1), ctPicture) << "the picture stays";
  g->GetMarker(1, 1, pos, len);
  EXPECT_EQ(len, 0);
  // The graphic at 4,4 existed for its marker alone, so it goes too. Removing the marker at 1,1
  // only cleared the marker fields, because that graphic is also a picture.
  g->RemoveAllMarkers();
  EXPECT_EQ(g->GetCellGraphic(4, 4), nullptr);
  g->RemoveAllComments();
  EXPECT_EQ(g->GetCellGraphic(2, 1), nullptr);
  EXPECT_EQ(g->GetCellGraphic(3, 1), nullptr);
  EXPECT_EQ(g->GetCellType(1, 1), ctPicture);
}

TEST(CellObjects, ProgressFields) {
  auto g = Grid();
  g->AddProgress(1, 1, clRed, clWhite);
  g->AddProgressFormatted(2, 1, clRed, clYellow, clWhite, clBlack, "%d из 10", 0, 10);
  // The two last arguments are stored as given: 5 and 50 come back as start and length, not 5 and
  // the difference 45. The formatted bar, starting at 0, could not show this.
  g->AddAdvProgress(3, 1, 5, 50);
  g->AddRangeIndicator(4, 1, 100, clRed, clGreen, true);
  g->AddProgressPie(1, 2, clBlue, 30);
  // Replaces the 30 given when the pie was added. The value sits in the angle field, which is read
  // back as 75 below.
  g->SetProgressPie(1, 2, 75);
  struct Case {
    int col, row;
    TCellType type;
    int from, len;
    bool boolean;
  } cases[] = {
      {1, 1, ctProgress, 0, 100, false},
      {2, 1, ctProgress, 0, 10, true},
      {3, 1, ctXPProgress, 5, 50, false},
      {4, 1, ctRangeIndicator, 0, 0, true},
  };
  for (const Case& k : cases) {
    const TCellGraphic* p = g->GetCellGraphic(k.col, k.row);
    EXPECT_EQ(p->GetCellType(), k.type) << k.col;
    EXPECT_EQ(p->GetCellErrFrom(), k.from) << k.col;
    EXPECT_EQ(p->GetCellErrLen(), k.len) << k.col;
    EXPECT_EQ(p->GetCellBoolean(), k.boolean) << k.col;
  }
  const TCellGraphic* f = g->GetCellGraphic(2, 1);
  // The four colours are spread over content, index, extra and angle in the order of the
  // arguments. Four different colours are used so that a swapped pair is noticed.
  EXPECT_EQ(TCellGraphic::AsColor(f->CellContent), clRed);
  EXPECT_EQ(f->GetCellIndex(), int(clYellow));
  EXPECT_EQ(TCellGraphic::AsColor(f->CellExtra), clWhite);
  EXPECT_EQ(f->GetCellAngle(), int(clBlack));
  EXPECT_EQ(f->GetCellText(), "%d из 10");
  EXPECT_EQ(g->GetCellGraphic(4, 1)->GetCellIndex(), 100);
  EXPECT_EQ(g->GetCellGraphic(1, 2)->GetCellAngle(), 75);
  EXPECT_EQ(g->GetCellGraphic(1, 2)->GetCellHAlign(), haBeforeText);

  // On paper a progress bar fills its cell; a picture is fitted and scaled.
  EXPECT_EQ(g->GetPrintGraphicSize(1, 1, 0, 0, 1.0), TPoint(80, 40));
  auto picture = std::make_unique<TPicture>();
  picture->Bitmap()->SetSize(100, 50);
  g->AddPicture(1, 3, picture.get(), false, StretchWithAspectRatio, 0, haLeft, vaTop);
  EXPECT_EQ(g->GetPrintGraphicSize(1, 3, 200, 200, 2.0), TPoint(100, 50));
  g->AddButton(2, 3, 30, 18, "x", haFull, vaTop);
  g->SetCellEx(2, 3, "text");
  EXPECT_EQ(g->GetPrintGraphicSize(2, 3, 200, 200, 1.0), TPoint(30, 18)) << "no cell-width rule on paper";
}

TEST(CellObjects, ButtonsAndTheirRectangles) {
  auto g = Grid();
  g->AddButton(1, 1, 30, 16, "Пуск", haLeft, vaTop);
  EXPECT_EQ(g->GetButtonText(1, 1), "Пуск");
  g->SetButtonText(1, 1, "Стоп");
  EXPECT_EQ(g->GetButtonText(1, 1), "Стоп");
  g->PushButton(1, 1, true);
  EXPECT_TRUE(g->GetCellGraphic(1, 1)->GetCellBoolean());
  EXPECT_EQ(g->GetButtonText(2, 2), "") << "no graphic";

  // Where the painter last drew it: x in the low and y in the high word of CellValue.
  g->GetCellGraphic(1, 1)->SetCellValue(3 + 5 * 65536);
  const TRect cell = g->CellRect(1, 1);
  // The stored value splits into x 3 and y 5, taken from the cell's corner. Adding the button's 30
  // by 16 gives the right edge at 33 and the bottom at 21.
  EXPECT_EQ(g->ButtonRect(1, 1), TRect(cell.left + 3, cell.top + 5, cell.left + 33, cell.top + 21));
  g->AddButton(2, 1, 30, 16, "", haFull, vaFull);
  g->GetCellGraphic(2, 1)->SetCellValue(3 + 5 * 65536);
  // The same stored offset is ignored here, as is the 30 by 16 size.
  EXPECT_EQ(g->ButtonRect(2, 1), g->CellRect(2, 1)) << "full places span the cell";
  EXPECT_EQ(g->ButtonRect(3, 3), TRect()) << "no graphic";

  // Display columns: with column 1 hidden, display column 1 is real column 2.
  g->HideColumn(1);
  // The button text is asked by display column, so this reads real column 2 and its empty text,
  // not "Стоп". The graphic on the next line is asked by real column. The two kinds of index must
  // not be mixed while columns are hidden.
  EXPECT_EQ(g->GetButtonText(1, 1), "");
  EXPECT_EQ(g->GetCellGraphic(2, 1)->GetCellType(), ctButton);
  g->UnHideColumn(1);
}

TEST(CellObjects, WhereACheckBoxCanBeClicked) {
  auto g = Grid();
  g->AddCheckBox(1, 1, false, false);
  const TRect r = g->CellRect(1, 1);  // 80 x 40; the box is 15 x 15
  EXPECT_TRUE(g->IsInCheckBox(1, 1, r.right - 1, r.bottom - 1)) << "anywhere without precise checking";
  EXPECT_FALSE(g->IsInCheckBox(2, 1, r.left + 3, r.top + 3)) << "no check box";
  g->GetMouseActions()->SetPreciseCheckBoxCheck(true);
  struct Case {
    const char* what;
    TCellVAlign v;
    TAlignment h;
    // Points are offsets from the cell's corner, with one inside and one just outside the box. At
    // an edge the box keeps 2 pixels of margin, so on the left it covers 2 to 16 and 17 is out.
    // Centring rounds down: (40 - 15) / 2 is 12, so 11 and 27 are out, and (80 - 15) / 2 is 32, so
    // 31 is out.
    TPoint in, out;
  } cases[] = {
      {"top left", vaTop, taLeftJustify, TPoint(2, 2), TPoint(17, 2)},
      {"bottom", vaBottom, taLeftJustify, TPoint(2, 40 - 15 - 2), TPoint(2, 40 - 2)},
      {"centre", vaCenter, taLeftJustify, TPoint(2, 12), TPoint(2, 11)},
      {"right", vaTop, taRightJustify, TPoint(80 - 15 - 2, 2), TPoint(80 - 2, 2)},
      {"centred", vaTop, taCenter, TPoint(32, 2), TPoint(31, 2)},
      {"a place beside the text: centred", vaAboveText, taLeftJustify, TPoint(2, 12), TPoint(2, 27)},
  };
  for (const Case& k : cases) {
    // The vertical place comes from the graphic, but the horizontal one from the alignment of the
    // cell, so each case has to set both.
    g->GetCellGraphic(1, 1)->SetCellVAlign(k.v);
    g->SetAlignments(1, 1, k.h);
    EXPECT_TRUE(g->IsInCheckBox(1, 1, r.left + k.in.x, r.top + k.in.y)) << k.what;
    EXPECT_FALSE(g->IsInCheckBox(1, 1, r.left + k.out.x, r.top + k.out.y)) << k.what;
  }
}

// A cell drawn by an outside object, counted so the test sees it is never freed by the grid.
class TCountedCell : public TPersistent, public ICellGraphic {
 public:
  void Draw(TCanvas*, TRect, int, int, bool, TAdvStringGrid*) override {}
  int GetWidth() override { return 12; }
  int GetHeight() override { return 9; }
  bool IsBackground() override { return false; }
};

TEST(CellObjects, CreatedObjectsGoWithTheCellAndPassedOnesStay) {
  TStringList items;
  items.Add("a");
  TBitmap glyph;
  glyph.SetSize(5, 5);
  TCountedCell outside;
  TImageList images(16, 16);
  {
    // The grid lives in an inner block so that it is destroyed before the objects declared above.
    // The checks after the block then read those objects, and the sanitizer reports it if the grid
    // has freed one of them.
    auto g = Grid();
    g->SetGridImages(&images);
    // Owned objects: freed on replacing, removing, clearing and with the grid.
    g->CreateRadio(1, 1, 0, 0)->Add("x");
    g->AddComment(1, 1, "replaces the owned radio");
    g->CreateRadio(1, 2, 1, -1)->Add("y");
    g->RemoveRadio(1, 2);
    g->CreateBitButton(2, 1, 20, 20, "b", haLeft, vaTop)->SetSize(4, 4);
    g->RemoveButton(2, 1);
    g->CreateBitButton(2, 2, 20, 20, "b", haLeft, vaTop)->SetSize(4, 4);
    g->ClearRect(2, 2, 2, 2);
    g->AddMultiImage(3, 1, 0, haLeft, vaTop);
    g->GetCellImages(3, 1)->Add(1);
    g->AddMultiImage(3, 1, 1, haLeft, vaTop);  // the first list goes
    g->AddMultiImage(3, 2, 1, haLeft, vaTop);
    // This radio is left in place on purpose, as is the multi-image list at 3,2, so that the
    // grid's destructor has owned objects to free.
    g->CreateRadio(4, 4, 0, 0);
    // Passed objects: never freed by the grid.
    g->AddRadio(1, 3, 0, 0, &items);
    g->RemoveRadio(1, 3);
    // Uses the same items again after the removal above, which would touch freed memory if
    // removing the radio had freed a passed list.
    g->AddRadio(1, 4, 0, 0, &items);
    g->AddBitButton(2, 3, 20, 20, "b", &glyph, haLeft, vaTop);
    g->AddInterfacedCell(3, 3, &outside);
    EXPECT_EQ(g->GetInterfacedCell(3, 3), &outside);
    EXPECT_EQ(g->GetCellGraphicSize(3, 3), TPoint(12, 9));
    g->RemoveInterfacedCell(3, 3);
    g->AddInterfacedCell(3, 4, &outside);
    // The lent row check box is never stored nor freed by a cell.
    g->GetMouseActions()->SetHotmailRowSelect(true);
    // The radio is stored behind the row check box. Freeing the graphic and clearing column 0 may
    // release what is stored there, but the shared row check box must survive, as the type check
    // below asks for it again.
    g->CreateRadio(0, 2, 0, 0);
    g->FreeCellGraphic(0, 2);
    g->ClearRect(0, 0, 0, 5);
    EXPECT_EQ(g->GetCellType(0, 1), ctRowCheckBox);
    // Row 4 holds an owned radio, a radio with the passed items and the outside cell. Both kinds
    // of ownership must stay correct while the row is hidden, since the grid is destroyed in that
    // state.
    g->HideRow(4);  // owned radio and passed objects travel with the row
  }
  EXPECT_EQ(items.Count(), 1);
  EXPECT_EQ(glyph.Width(), 5);
  EXPECT_EQ(outside.GetWidth(), 12);
}

TEST(CellObjects, RowQueriesAndSavedCheckTexts) {
  auto g = Grid();
  bool can = true;
  g->QueryAddRow(can);
  EXPECT_TRUE(can) << "no handler: the caller's value";
  g->OnCanAddRow = [](TObject*, bool& CanAdd) { CanAdd = false; };
  g->QueryAddRow(can);
  EXPECT_FALSE(can);
  int asked = -1;
  g->OnCanInsertRow = [&asked](TObject*, int ARow, bool& CanInsert) {
    asked = ARow;
    CanInsert = false;
  };
  // Set back to true because the add-row query left it false, and the check below would then pass
  // even if the insert handler did nothing.
  can = true;
  g->QueryInsertRow(3, can);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(can);

  // An empty check-box cell is saved as its check text.
  g->AddCheckBox(1, 1, true, false);
  g->AddCheckBox(1, 2, false, false);
  g->SetCellEx(1, 3, "свой");
  g->AddCheckBox(1, 3, true, false);
  EXPECT_EQ(g->SaveCell(1, 1), "Y");
  EXPECT_EQ(g->SaveCell(1, 2), "N");
  // The box is checked, but a text already in the cell wins: the check text is saved only in place
  // of an empty one.
  EXPECT_EQ(g->SaveCell(1, 3), "свой");
}

}  // namespace

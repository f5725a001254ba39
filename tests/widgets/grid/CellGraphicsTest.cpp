// Cell graphics: the graphic record's setters and picture sizes, the kinds a cell reports, the
// room a graphic takes, and who frees what (run under the address sanitizer with the core suites).
#include <gtest/gtest.h>

#include <memory>

#include "widgets/grid/AdvGrid.h"

namespace {

// Checks the graphic records of grid cells, first a TCellGraphic alone, then those stored through
// the grid's add, create and remove calls. Most tests take a grid of 5 x 5 cells from Grid(),
// whose cells of 80 x 80 pixels give the expected sizes, put a graphic into a cell and read back
// its kind, size or state. A remove call for one kind leaves a graphic of another kind in place.
// Objects made by the Create calls belong to the grid and go with the cell, while those passed to
// the Add calls stay with the caller.
std::unique_ptr<TAdvStringGrid> Grid() {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(5);
  g->SetRowCountEx(5);
  g->SetDefaultColWidth(80);
  g->SetDefRowHeightEx(80);
  return g;
}

// Only the size matters, so the bitmap is never drawn on. The caller owns the picture and has to
// keep it as long as a graphic points at it.
std::unique_ptr<TPicture> PictureOf(int w, int h) {
  auto p = std::make_unique<TPicture>();
  p->Bitmap()->SetSize(w, h);
  return p;
}

// A negative angle gains a full turn (-30 gives 330), and 725 loses two turns and gives 5. 360
// itself stays, while -360 becomes 0. The last case shows that the value is cut to 16 bits first:
// 65546 becomes 10, where whole turns alone would leave 26.
TEST(CellGraphics, AnglesStayWithinAFullTurn) {
  struct Case {
    int in, out;
  } cases[] = {{-30, 330}, {360, 360}, {725, 5}, {0, 0}, {-360, 0}, {65536 + 10, 10}};
  for (const Case& k : cases) {
    TCellGraphic g;
    g.SetAngle(k.in);
    EXPECT_EQ(g.GetCellAngle(), k.out) << k.in;
    // Setting an angle also turns the record into the rotated kind.
    EXPECT_EQ(g.GetCellType(), ctRotated);
  }
}

TEST(CellGraphics, PictureSizesPerStretchMode) {
  // The ratio modes use the smaller of the two factors: 100 x 50 in 80 x 80 has 0.8 and 1.6, so it
  // becomes 80 x 40. The shrink modes leave a picture that fits at its own size, but plain Shrink
  // gives a larger one the whole cell. Padding is taken once from each side length, 80 - 10 = 70.
  struct Case {
    int w, h, padding;
    TStretchMode mode;
    TPoint want;
  } cases[] = {
      {100, 50, 0, noStretch, TPoint(100, 50)},
      {100, 50, 0, Stretch, TPoint(80, 80)},
      {100, 50, 0, Shrink, TPoint(80, 80)},
      {100, 50, 0, StretchWithAspectRatio, TPoint(80, 40)},
      {100, 50, 0, ShrinkWithAspectRatio, TPoint(80, 40)},
      {20, 10, 0, ShrinkWithAspectRatio, TPoint(20, 10)},
      {20, 10, 0, StretchWithAspectRatio, TPoint(80, 40)},
      {20, 10, 0, Shrink, TPoint(20, 10)},
      {100, 50, 10, Stretch, TPoint(70, 70)},
      {30, 90, 0, ShrinkWithAspectRatio, TPoint(27, 80)},  // 30 x 80/90 = 26.67
      {45, 160, 0, StretchWithAspectRatio, TPoint(22, 80)},  // 45 x 0.5 = 22.5: halves to even
  };
  for (const Case& k : cases) {
    // Created before the record, so it is destroyed after it; the record only points at the
    // picture.
    auto picture = PictureOf(k.w, k.h);
    TCellGraphic g;
    g.SetPicture(picture.get(), false, k.mode, k.padding, haLeft, vaTop);
    EXPECT_EQ(g.GetPictureSize(80, 80), k.want) << k.w << "x" << k.h << " mode " << int(k.mode);
  }
  TCellGraphic other;
  // A record that holds no picture answers with a zero size.
  other.SetImageIdx(3, haLeft, vaTop);
  EXPECT_EQ(other.GetPictureSize(80, 80), TPoint(0, 0));
}

TEST(CellGraphics, KindsACellReports) {
  auto g = Grid();
  TBitmap bitmap;
  EXPECT_EQ(g->GetCellType(1, 1), ctEmpty) << "no graphic";
  // Coordinates outside the grid count as a cell without a graphic.
  EXPECT_EQ(g->GetCellType(-1, 1), ctEmpty);
  EXPECT_EQ(g->GetCellType(1, -1), ctEmpty);
  g->AddBitmap(1, 1, &bitmap, false, haLeft, vaTop);
  EXPECT_EQ(g->GetCellType(1, 1), ctBitmap);
  EXPECT_EQ(g->GetBitmap(1, 1), &bitmap);
  EXPECT_EQ(g->GetPicture(1, 1), nullptr) << "a getter of another kind";
  EXPECT_EQ(g->GetCellEx(1, 1), "") << "the empty text stays empty";

  // Row check boxes: column 0 answers for every row, even where a graphic is stored.
  g->AddBitmap(0, 2, &bitmap, false, haLeft, vaTop);
  g->GetMouseActions()->SetHotmailRowSelect(true);
  EXPECT_EQ(g->GetCellType(0, 2), ctRowCheckBox);
  EXPECT_EQ(g->GetCellType(0, 3), ctRowCheckBox);
  // While row check boxes are on, column 0 answers with one shared record, whatever is stored
  // there. Freeing such a cell may delete only a stored graphic, never the shared one, which the
  // other rows still use.
  TCellGraphic* lent = g->GetCellGraphic(0, 3);
  EXPECT_EQ(lent, g->GetCellGraphic(0, 2)) << "one graphic of the grid's own";
  EXPECT_TRUE(g->FreeCellGraphic(0, 2)) << "the stored graphic goes, the lent one stays";
  // Nothing is stored in this row, yet the answer is true, because the row check box counts as a
  // graphic.
  EXPECT_TRUE(g->FreeCellGraphic(0, 3));
  EXPECT_EQ(g->GetCellGraphic(0, 4)->GetCellType(), ctRowCheckBox);
  g->GetMouseActions()->SetHotmailRowSelect(false);
  // With the row check boxes off the cell shows what is really stored, and that the bitmap was
  // freed above.
  EXPECT_EQ(g->GetCellType(0, 2), ctEmpty);
  EXPECT_FALSE(g->FreeCellGraphic(0, 2));

  EXPECT_FALSE(g->RemoveCellGraphic(1, 1, ctPicture)) << "another kind stays";
  EXPECT_EQ(g->GetCellType(1, 1), ctBitmap);
  g->RemoveBitmap(1, 1);
  EXPECT_EQ(g->GetCellType(1, 1), ctEmpty);

  int angle = 0;
  g->SetCellEx(2, 2, "x");
  // -90 is brought into the full turn: 360 - 90 = 270.
  g->SetRotated(2, 2, -90);
  EXPECT_TRUE(g->IsRotated(2, 2, angle));
  EXPECT_EQ(angle, 270);
  g->AddRotated(3, 3, 45, "y");
  EXPECT_EQ(g->GetCellEx(3, 3), "y");

  // Image-list cells need an image list.
  int index = -1;
  // Without an image list the call stores nothing, which is why the same call is made again once
  // the list is set.
  g->AddImageIdx(1, 3, 4, haLeft, vaTop);
  EXPECT_EQ(g->GetCellType(1, 3), ctEmpty);
  TImageList images(16, 16);
  g->SetGridImages(&images);
  g->AddImageIdx(1, 3, 4, haLeft, vaTop);
  EXPECT_TRUE(g->GetImageIdx(1, 3, index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(g->GetCellImageIdx(1, 3), 4);
  // The image list was created after the grid and is destroyed before it, so the grid has to let
  // go of it here.
  g->SetGridImages(nullptr);
}

TEST(CellGraphics, TheRoomAGraphicTakes) {
  auto g = Grid();
  TBitmap bitmap;
  // Width and height differ, so a swap of the two would show.
  bitmap.SetSize(10, 8);
  // The result is the room taken from the text on each axis, and 0 means none. Before the text
  // only the 10 pixels of width count, above it only the 8 of height. A full alignment takes the
  // whole 80 pixels of the cell on its axis.
  struct Case {
    const char* what;
    const char* text;
    TCellHAlign h;
    TCellVAlign v;
    TPoint want;
  } cases[] = {
      {"beside text at the left: no room", "abc", haLeft, vaTop, TPoint(0, 0)},
      {"before the text: its width", "abc", haBeforeText, vaTop, TPoint(10, 0)},
      {"above the text: its height", "abc", haLeft, vaAboveText, TPoint(0, 8)},
      {"an empty cell: both", "", haLeft, vaTop, TPoint(10, 8)},
      {"full width", "abc", haFull, vaTop, TPoint(80, 0)},
      {"full height and width", "abc", haFull, vaFull, TPoint(80, 80)},
  };
  for (const Case& k : cases) {
    g->SetCellEx(1, 1, k.text);
    // Each round replaces the graphic of the round before, in the same cell.
    g->AddBitmap(1, 1, &bitmap, false, k.h, k.v);
    EXPECT_EQ(g->GetCellGraphicSize(1, 1), k.want) << k.what;
  }
  EXPECT_EQ(g->GetCellGraphicSize(2, 2), TPoint(0, 0)) << "no graphic";
  auto picture = PictureOf(100, 50);
  g->AddPicture(2, 2, picture.get(), false, StretchWithAspectRatio, 0, haLeft, vaTop);
  EXPECT_EQ(g->GetCellGraphicSize(2, 2), TPoint(80, 40)) << "a picture fitted to the cell";
}

TEST(CellGraphics, CreatedObjectsGoWithTheCellAndPassedOnesStay) {
  // This bitmap and the picture live outside the inner block, so they outlast the grid. Reading
  // them after the block shows that neither the remove calls nor the grid's destructor freed them.
  TBitmap mine;
  mine.SetSize(4, 4);
  auto picture = PictureOf(6, 6);
  {
    auto g = Grid();
    // The pointer is good only until another graphic replaces this one in the cell.
    TBitmap* owned = g->CreateBitmap(1, 1, true, haLeft, vaTop);
    owned->SetSize(3, 3);
    g->AddPicture(1, 1, picture.get(), true, noStretch, 0, haRight, vaBottom);  // frees the owned bitmap
    g->CreatePicture(2, 2, false, Stretch, 0, haLeft, vaTop)->Bitmap()->SetSize(2, 2);
    g->RemovePicture(2, 2);
    g->AddBitmap(3, 3, &mine, false, haLeft, vaTop);
    g->RemoveBitmap(3, 3);
    // This icon and the file picture below are never removed by hand, so freeing them is left to
    // the grid's destructor.
    g->CreateIcon(1, 2, haLeft, vaTop);
    g->CreateFilePicture(1, 3, false, noStretch, 0, haLeft, vaTop);
    // Still in the cell when the grid is destroyed, and the grid must not free it.
    g->AddBitmap(4, 4, &mine, false, haLeft, vaTop);
    g->CreateBitmap(3, 1, false, haLeft, vaTop);
    g->ClearRect(3, 1, 3, 1);  // frees the owned bitmap with the cell
    EXPECT_EQ(g->GetCellType(3, 1), ctEmpty);
    g->CreatePicture(2, 3, false, noStretch, 0, haLeft, vaTop);
    g->ClearPropCell(2, 3);  // the graphic goes with its property object
    g->CreateBitmap(4, 1, false, haLeft, vaTop);
    g->HideRow(1);  // travels with the row; freed with the grid
  }
  // Still ours, whole.
  EXPECT_EQ(mine.Width(), 4);
  EXPECT_EQ(picture->Width(), 6);
}

}  // namespace

namespace {

TEST(CellGraphics, CheckBoxStatesAndToggles) {
  auto g = Grid();
  // Comes before the check box is added, because the box takes its vertical alignment from the
  // grid.
  g->SetVAlignment(vtaBottom);
  g->AddCheckBox(1, 1, true, false);
  EXPECT_EQ(g->GetCellGraphic(1, 1)->GetCellVAlign(), vaBottom) << "follows the grid's VAlignment";
  EXPECT_EQ(g->GetCellGraphic(1, 1)->GetCellHAlign(), haBeforeText);
  EXPECT_TRUE(g->IsChecked(1, 1));
  EXPECT_TRUE(g->ToggleCheck(1, 1, false));
  EXPECT_FALSE(g->IsChecked(1, 1));

  // A data check box keeps its state in the text: a lower-case y is not "Y".
  g->SetCellEx(2, 1, "y");
  // The third argument asks for unchecked, but for a data check box the text decides. Toggling
  // then writes Y or N into the cell.
  g->AddCheckBox(2, 1, false, true);
  EXPECT_FALSE(g->IsChecked(2, 1));
  g->ToggleCheck(2, 1, false);
  EXPECT_EQ(g->GetCellEx(2, 1), "Y");
  EXPECT_TRUE(g->IsChecked(2, 1));
  EXPECT_TRUE(g->SetCheckBoxState(2, 1, false));
  EXPECT_EQ(g->GetCellEx(2, 1), "N");

  // From the user a read-only cell refuses the toggle unless CheckAlwaysActive.
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetReadOnly(1, 1, true);
  EXPECT_FALSE(g->ToggleCheck(1, 1, true));
  g->GetControlLook()->SetCheckAlwaysActive(true);
  EXPECT_TRUE(g->ToggleCheck(1, 1, true));

  EXPECT_FALSE(g->IsChecked(3, 3)) << "no check box: unchecked";
  // Starts as true so that a call that wrote false for a missing check box would be noticed.
  bool state = true;
  EXPECT_FALSE(g->GetCheckBoxState(3, 3, state));
  EXPECT_TRUE(state) << "the state is left as it was";
  EXPECT_FALSE(g->ToggleCheck(3, 3, false));

  // RemoveCheckBox leaves the row check boxes alone.
  g->GetMouseActions()->SetHotmailRowSelect(true);
  // Column 0 shows the shared row check box here, which is no stored check box to remove.
  g->RemoveCheckBox(0, 2);
  EXPECT_EQ(g->GetCellType(0, 2), ctRowCheckBox);
  g->GetMouseActions()->SetHotmailRowSelect(false);
  g->RemoveCheckBox(1, 1);
  EXPECT_EQ(g->GetCellType(1, 1), ctEmpty);
}

TEST(CellGraphics, RemovingCheckedRows) {
  auto g = Grid();
  g->SetRowCountEx(6);
  // Row 1 gets b, row 2 gets c and so on up to f in row 5, so the texts tell which rows are left.
  for (int r = 1; r < 6; ++r) g->SetCellEx(2, r, AnsiString(1, char('a' + r)));
  g->AddCheckBox(1, 2, true, false);
  g->AddCheckBox(1, 4, true, false);
  g->AddCheckBox(1, 5, false, false);
  // Rows 2 and 4, with c and e, go; row 5 has an unchecked box and stays. Once row 2 is gone the
  // old row 4 is row 3, so the removal must not lose its place as the rows move up. Six rows less
  // two leave four, the first without a text.
  g->RemoveCheckedRows(1, true);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->GetCellEx(2, 1), "b");
  EXPECT_EQ(g->GetCellEx(2, 2), "d");
  EXPECT_EQ(g->GetCellEx(2, 3), "f");
}

TEST(CellGraphics, HitsInACheckBox) {
  auto g = Grid();
  g->AddCheckBox(1, 1, false, false);
  g->SetCellEx(2, 1, "x");
  const TRect r = g->CellRect(1, 1);
  EXPECT_TRUE(g->IsInCheckBox(1, 1, r.right - 3, r.bottom - 3)) << "anywhere without precise checking";
  EXPECT_FALSE(g->IsInCheckBox(2, 1, r.left + 5, r.top + 5)) << "not a check box";
  g->GetMouseActions()->SetPreciseCheckBoxCheck(true);
  // The box starts 2 pixels inside the cell and is c pixels wide, so its last pixel is at left + 2
  // + c - 1 and the next one is already outside.
  const int c = g->GetControlLook()->GetCheckSize();
  EXPECT_TRUE(g->IsInCheckBox(1, 1, r.left + 2, r.top + 2)) << "top left of the box";
  EXPECT_TRUE(g->IsInCheckBox(1, 1, r.left + 2 + c - 1, r.top + 2 + c - 1));
  EXPECT_FALSE(g->IsInCheckBox(1, 1, r.left + 2 + c, r.top + 5)) << "right edge excluded";
  // Right alignment moves the box to the other side of the cell, and the hit area has to move with
  // it.
  g->SetAlignments(1, 1, taRightJustify);
  EXPECT_TRUE(g->IsInCheckBox(1, 1, r.right - 3, r.top + 5));
}

TEST(CellGraphics, CommentsAndMarkers) {
  auto g = Grid();
  auto picture = PictureOf(4, 4);
  g->AddPicture(1, 1, picture.get(), false, noStretch, 0, haLeft, vaTop);
  g->SetComment(1, 1, "no");
  EXPECT_EQ(g->GetCellType(1, 1), ctPicture) << "a picture stays";
  g->SetComment(2, 2, "first");
  // A second comment replaces the first in the same cell.
  g->SetComment(2, 2, "second");
  EXPECT_EQ(g->GetComment(2, 2), "second");
  // The comment given to the picture cell was not kept anywhere.
  EXPECT_EQ(g->GetComment(1, 1), "");

  // Both start at -1, so that values really written by GetMarker can be told from untouched ones.
  int pos = -1, len = -1;
  g->AddMarker(1, 1, 2, 3);
  g->GetMarker(1, 1, pos, len);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(len, 3);
  g->RemoveMarker(1, 1);
  EXPECT_EQ(g->GetCellType(1, 1), ctPicture) << "the picture keeps, only the marker goes";
  g->GetMarker(1, 1, pos, len);
  EXPECT_EQ(len, 0);
  g->AddMarker(3, 3, 0, 2);
  EXPECT_EQ(g->GetCellType(3, 3), ctEmpty) << "a marker alone is an empty graphic";
  // The marker needs a record to live in, so one exists although the cell reports the empty kind.
  // Removing all markers frees such a record again.
  EXPECT_NE(g->GetCellGraphic(3, 3), nullptr);
  g->RemoveAllMarkers();
  EXPECT_EQ(g->GetCellGraphic(3, 3), nullptr);
  g->RemoveAllComments();
  EXPECT_EQ(g->GetCellType(2, 2), ctEmpty);
}

}  // namespace

namespace {

TEST(CellGraphics, ProgressKindsAndOutsideObjects) {
  auto g = Grid();
  g->AddProgressFormatted(1, 1, clRed, clWhite, clYellow, clBlack, "%d %%", 10, 20);
  TCellGraphic* p = g->GetCellGraphic(1, 1);
  EXPECT_EQ(p->GetCellType(), ctProgress);
  // The first colour is held in CellContent and the third in CellExtra, both packed so that
  // AsColor reads them back. The two numbers after the format sit in the fields that a marker uses
  // for its position and length.
  EXPECT_EQ(TCellGraphic::AsColor(p->CellContent), clRed);
  EXPECT_EQ(TCellGraphic::AsColor(p->CellExtra), clYellow);
  EXPECT_EQ(p->GetCellErrFrom(), 10);
  EXPECT_EQ(p->GetCellErrLen(), 20);
  EXPECT_TRUE(p->GetCellBoolean());
  g->AddProgressPie(2, 2, clBlue, 30);
  // The pie keeps its value in the angle field, so the later call replaces 30 with 60.
  g->SetProgressPie(2, 2, 60);
  EXPECT_EQ(g->GetCellGraphic(2, 2)->GetCellAngle(), 60);
  EXPECT_EQ(g->GetCellGraphicSize(2, 2), TPoint(20, 20));
  g->RemoveProgress(2, 2);
  EXPECT_EQ(g->GetCellType(2, 2), ctProgressPie) << "another kind stays";

  // Only the size methods matter here, so Draw does nothing. 7 and 9 differ, to show that width
  // and height are not swapped.
  class Outside : public TPersistent, public ICellGraphic {
   public:
    void Draw(TCanvas*, TRect, int, int, bool, TAdvStringGrid*) override {}
    int GetWidth() override { return 7; }
    int GetHeight() override { return 9; }
    bool IsBackground() override { return false; }
  };
  Outside outside;
  g->AddInterfacedCell(3, 3, &outside);
  EXPECT_EQ(g->GetInterfacedCell(3, 3), &outside);
  EXPECT_EQ(g->GetCellGraphicSize(3, 3), TPoint(7, 9));
  // The object is on the stack and is destroyed before the grid, so the cell must stop pointing at
  // it here. Removing it must not delete it.
  g->RemoveInterfacedCell(3, 3);
  EXPECT_EQ(g->GetInterfacedCell(3, 3), nullptr);
}

}  // namespace

namespace {

TEST(CellGraphics, FreeingAStoredCheckBoxOfAnyKindFreesIt) {
  auto g = Grid();
  // Cell streams and Assign can store the kinds no add operation makes; freed like the others.
  for (TCellType kind : {ctVirtCheckBox, ctRowCheckBox}) {
    // The kind is set directly on a new record, so this row check box is stored in the cell,
    // unlike the shared one of column 0.
    g->CreateCellGraphic(2, 2)->SetCellType(kind);
    EXPECT_EQ(g->GetCellType(2, 2), kind);
    EXPECT_TRUE(g->FreeCellGraphic(2, 2));
    // A null pointer shows that the record itself is gone and not just turned into the empty kind.
    EXPECT_EQ(g->GetCellGraphic(2, 2), nullptr) << int(kind);
  }
}

}  // namespace

// The grid's small helper objects without windows: integer lists and their text form, the sort
// index list, the list of cell controls and the file picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "widgets/grid/AdvObj.h"

namespace {

std::vector<int> Items(const TIntList& l) {
  std::vector<int> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l.GetInteger(i));
  return v;
}

TEST(IntList, EditsFireTheirChangeWithTheCellAndInsertOrClearDoNot) {
  // The list is told its cell, column 3 and row 7, and hands these two numbers to each change
  // event.
  TIntList l(3, 7);
  std::vector<std::pair<int, int>> events;
  l.OnChange = [&](TObject* Sender, int c, int r) {
    EXPECT_EQ(Sender, &l);
    events.push_back({c, r});
  };
  l.Add(3);
  l.Add(10);
  l.Add(7);
  l.Insert(0, 99);  // silent
  // After the insert the list is 99, 3, 10, 7, so index 1 is the 3.
  l.SetInteger(1, 4);
  l.DeleteValue(7);
  l.DeleteValue(12345);  // absent: nothing
  l.Delete(0);
  EXPECT_EQ(Items(l), (std::vector<int>{4, 10}));
  // Three adds, the SetInteger, the DeleteValue that found its 7 and the Delete make six.
  EXPECT_EQ(events.size(), 6u);
  EXPECT_EQ(events.front(), (std::pair{3, 7}));
  EXPECT_TRUE(l.HasValue(10));
  EXPECT_FALSE(l.HasValue(3));
  // Two items are left, so 2 is the first index past the end.
  EXPECT_THROW(l.GetInteger(2), EListError);
  EXPECT_THROW(l.SetInteger(-1, 0), EListError);
}

TEST(IntList, TextFormTable) {
  struct Case {
    const char* text;
    std::vector<int> items;
    const char* back;
    int events;
  } cases[] = {
      {"3,10,7", {3, 10, 7}, "3,10,7", 3},
      {"", {}, "", 0},
      {" 1 , 2 ", {1, 2}, "1,2", 2},
      {"-5 8", {-5, 8}, "-5,8", 2},
      {"\"12\",0x1F", {12, 31}, "12,31", 2},
  };
  for (const Case& k : cases) {
    TIntList l(0, 0);
    // Old content that the new text must replace. The empty text leaves no items and fires no
    // event, which shows that clearing is silent; each item read then fires one.
    l.Add(42);
    int events = 0;
    l.OnChange = [&](TObject*, int, int) { ++events; };
    l.SetStrValue(k.text);
    EXPECT_EQ(Items(l), k.items) << k.text;
    EXPECT_EQ(l.GetStrValue(), k.back) << k.text;
    EXPECT_EQ(events, k.events) << k.text;
  }
  TIntList l(0, 0);
  // Items are added as they are read and nothing is rolled back, so a caller that catches the
  // error holds a partly filled list, here without the 4 that follows the bad part.
  EXPECT_THROW(l.SetStrValue("1,2,x,4"), EConvertError);
  EXPECT_EQ(Items(l), (std::vector<int>{1, 2})) << "the items before the bad part stay";
}

TEST(SortIndexList, ColumnsAndDirectionsShareAnItem) {
  TSortIndexList l(0, 0);
  l.AddIndex(2, false);
  l.AddIndex(5, true);
  EXPECT_EQ(l.GetSortColumns(0), 2);
  EXPECT_FALSE(l.GetSortDirections(0));
  EXPECT_TRUE(l.GetSortDirections(1));
  // The argument is a column number, not a position: this turns the item for column 2, which is at
  // index 0.
  l.ToggleIndex(2);
  EXPECT_TRUE(l.GetSortDirections(0));
  l.ToggleIndex(9);  // unknown: nothing
  EXPECT_EQ(l.FindIndex(5), 1);
  EXPECT_EQ(l.FindIndex(9), -1);
  l.SetSortDirections(1, false);
  l.SetSortColumns(1, 7);
  EXPECT_EQ(l.GetSortColumns(1), 7);
  EXPECT_FALSE(l.GetSortDirections(1)) << "a new column keeps the direction";
  // The largest 32-bit int must fit beside the direction without spilling into it, which limits
  // how the two can be packed into one item.
  l.SetSortColumns(1, 0x7FFFFFFF);
  EXPECT_EQ(l.GetSortColumns(1), 0x7FFFFFFF);
  EXPECT_FALSE(l.GetSortDirections(1));
  EXPECT_THROW(l.GetSortColumns(2), EListError);
}

TEST(ControlList, ItemsAreOwnedAndControlsAreNot) {
  TControlList list;
  auto* owner = new TComponent(nullptr);
  TControl* c1 = new TControl(owner);
  EXPECT_EQ(list.AddControl(1, 2, c1), 0);
  // One control may be entered for two cells; each entry is an item of its own.
  EXPECT_EQ(list.AddControl(3, 4, c1), 1);
  EXPECT_EQ(list.ControlIndex(3, 4), 1);
  // Column and row are not interchangeable.
  EXPECT_EQ(list.ControlIndex(4, 3), -1);
  EXPECT_EQ(list.GetControl(0)->Control, c1);
  EXPECT_FALSE(list.HasHandle(reinterpret_cast<HWND>(0x1234)));
  list.RemoveControl(0);
  // Indexes do not stay valid over a removal: the second item has moved to 0.
  EXPECT_EQ(list.ControlIndex(3, 4), 0);
  EXPECT_THROW(list.RemoveControl(5), EListError);
  delete owner;  // the control goes with its owner, the list's items with the list
}

class FilePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    dir = std::filesystem::temp_directory_path() / ("rk4t_filepicture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string WriteBitmap(const char* name, int w, int h, TColor color) {
    TBitmap b;
    b.SetWidth(w);
    b.SetHeight(h);
    b.Canvas()->Brush()->SetColor(color);
    b.Canvas()->FillRect(TRect(0, 0, w, h));
    std::string path = (dir / name).string();
    b.SaveToFile(path);
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(FilePicture, SizesComeFromTheFileAndAnUnreadableFileDrawsNothing) {
  std::string path = WriteBitmap("a.bmp", 6, 4, clRed);
  TFilePicture p;
  p.SetFileName(path);
  EXPECT_EQ(p.Width(), 6);
  EXPECT_EQ(p.Height(), 4);

  TBitmap target;
  target.SetWidth(20);
  target.SetHeight(20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 20, 20));
  // The 6 by 4 picture is doubled to 12 by 8. Pixel 10,6 lies outside the unstretched size, and
  // 15,15 outside the rectangle.
  p.DrawPicture(target.Canvas(), TRect(0, 0, 12, 8));
  EXPECT_EQ(target.Canvas()->Pixels(10, 6), clRed) << "stretched into the rectangle";
  EXPECT_EQ(target.Canvas()->Pixels(15, 15), clWhite);

  // The file is spoilt after the name was set: painting draws nothing and raises nothing.
  { std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a picture"; }
  // Moves the file time clearly forward, so the rewritten file counts as changed even where file
  // times are too coarse to show two quick writes.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  // The brush is still white, so this wipes the red of the first drawing, which would otherwise
  // hide whether anything was drawn.
  target.Canvas()->FillRect(TRect(0, 0, 20, 20));
  EXPECT_NO_THROW(p.DrawPicture(target.Canvas(), TRect(0, 0, 12, 8)));
  EXPECT_EQ(target.Canvas()->Pixels(10, 6), clWhite);
  // Repaired: drawn again, from the new file.
  WriteBitmap("a.bmp", 2, 2, clBlue);
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
  p.DrawPicture(target.Canvas(), TRect(0, 0, 12, 8));
  EXPECT_EQ(target.Canvas()->Pixels(10, 6), clBlue);
  // A missing file: drawing is silent, setting the name raises and keeps it.
  std::filesystem::remove(path);
  EXPECT_NO_THROW(p.DrawPicture(target.Canvas(), TRect(0, 0, 12, 8)));
  EXPECT_ANY_THROW(p.SetFileName((dir / "missing.bmp").string()));
  // The name is stored although the call raised, so after catching the error the picture refers to
  // the missing file.
  EXPECT_EQ(p.GetFilename(), (dir / "missing.bmp").string());
}

TEST_F(FilePicture, AssignCopiesNameAndSizeWithoutReadingAndAnEmptyNameDrawsNothing) {
  TFilePicture a, b;
  a.SetFileName(WriteBitmap("b.bmp", 3, 5, clGreen));
  b.Assign(&a);
  EXPECT_EQ(b.GetFilename(), a.GetFilename());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_EQ(b.Height(), 5);
  TFilePicture empty;
  TBitmap target;
  target.SetWidth(4);
  target.SetHeight(4);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 4, 4));
  empty.DrawPicture(target.Canvas(), TRect(0, 0, 4, 4));
  EXPECT_EQ(target.Canvas()->Pixels(1, 1), clWhite);
  TStringList other;
  // A source of an unrelated class is refused with the conversion error instead of being ignored.
  EXPECT_THROW(b.Assign(&other), EConvertError);
}

}  // namespace

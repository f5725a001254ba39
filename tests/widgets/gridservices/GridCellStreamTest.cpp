// The binary cell stream: our writer's bytes pinned, texts and properties round trips, partial
// rectangles placed by their first stored cell, corrupt headers refused before the grid changes,
// progress and the 16-bit index limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/classes/Filer.h"
#include "platform/forms/FormsFixture.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/TempFolder.h"
#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridCellStream.h"

namespace fs = std::filesystem;

namespace {

using namespace gridtest;


// Takes the whole buffer by its size, whatever the stream's position, so zero bytes inside the
// records are kept in the string.
std::string Bytes(TMemoryStream& s) { return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size())); }

// The records of a stream in their text form, one after the other.
std::string RecordsAsText(TMemoryStream& s) {
  std::string out;
  // Rewinds first and leaves the position at the end of the stream, so a caller that loads the
  // same stream afterwards has to set it back to 0. Each ObjectBinaryToText call consumes one
  // record, which is what moves the loop on.
  s.SetPosition(0);
  while (s.Position() < s.Size()) {
    TStringStream text;
    ObjectBinaryToText(&s, &text);
    out += text.DataString();
  }
  return out;
}


// Checks the writer twice, as readable records and as exact bytes, and then loads the same stream
// into a larger grid that already has contents. Of the nine cells just the one with text gets a
// record; the untouched columns and rows show up in the header as 64 and 22.
TEST(CellStream, ThreeByThreeExampleIsOurGoldenBytesAndLoadsIntoAnotherGrid) {
  auto g = NewGrid(3, 3);
  g->SetColWidths(1, 70);
  g->SetRowHeights(2, 30);
  g->SetCellEx(1, 1, "x");
  TMemoryStream s;
  g->SaveToBinStream(&s);
  EXPECT_EQ(RecordsAsText(s),
            "object TGridPropIO\r\n  ColCount = 3\r\n  RowCount = 3\r\n  ColWidths = '64,70,64'\r\n"
            "  RowHeights = '22,22,30'\r\n  FullGrid = True\r\n  ID = 0\r\nend\r\n"
            "object TGridCellIO\r\n  Col = 1\r\n  Row = 1\r\n  Cell = 'x'\r\n  HasProp = False\r\nend\r\n");
  // The text form above shows what changed when a field differs; the byte comparison also catches
  // changes in encoding that convert to the same text.
  const std::string golden = Golden("Cells3x3.bin");
  if (Bytes(s) != golden) {
    // Left beside the build for a look (and, when the change is meant, as the new golden file).
    const char* build = std::getenv("RK4T_BUILD_DIR");
    // Without RK4T_BUILD_DIR the file goes to the current directory. The mismatch is still
    // reported as a failure, so writing the file never lets the test pass.
    std::ofstream(fs::path(build ? build : ".") / "Cells3x3.actual.bin", std::ios::binary) << Bytes(s);
    ADD_FAILURE() << "the writer's bytes differ from golden/Cells3x3.bin";
  }

  // Larger than the stored grid and holding data of its own: a full load has to shrink it from 5
  // by 6 to 3 by 3 and also clear cell (0,0), for which the stream has no record.
  auto h = NewGrid(5, 6);
  h->SetCellEx(0, 0, "gone");
  h->GetCellProperties(4, 4)->SetBrushColor(clRed);
  s.SetPosition(0);
  h->LoadFromBinStream(&s);
  EXPECT_EQ(h->ColCount(), 3);
  EXPECT_EQ(h->RowCount(), 3);
  EXPECT_EQ(h->ColWidths(1), 70);
  EXPECT_EQ(h->RowHeights(2), 30);
  EXPECT_EQ(h->RowHeights(0), 22);
  EXPECT_EQ(h->GetCellEx(1, 1), "x");
  EXPECT_EQ(h->GetCellEx(0, 0), "");
  EXPECT_FALSE(h->HasCellProperties(0, 0));
}

class CellStreamForms : public FormsTest {};

// Needs a form because the control is stored as a name, form and component together, and looked up
// again on loading. The second grid sits on the same form, so the lookup has to yield the very
// same edit.
TEST_F(CellStreamForms, TextsAndPropertiesComeBackControlByNameCellObjectNever) {
  TForm* form = NewForm();
  form->SetName("RelaySettingsForm");
  auto* edit = new TEdit(form);
  edit->SetName("Edit1");
  edit->SetParent(form);
  auto* g = new TAdvStringGrid(form);
  g->SetParent(form);
  g->SetColCountEx(4);
  g->SetRowCountEx(3);
  g->SetCellEx(1, 1, "Не используется."_a);
  g->SetCellEx(2, 1, "a\r\nb");
  TCellProperties* p = g->GetCellProperties(2, 2);  // properties, no text
  p->SetBrushColor(clYellow);
  p->SetBrushColorTo(clLime);
  p->SetFontName("Tahoma");
  p->SetFontSize(11);
  p->SetFontStyle(TFontStyles{fsBold});
  p->SetAlignment(taCenter);
  p->SetVAlignment(vtaBottom);
  p->SetReadOnly(true);
  p->SetEditor(edComboList);
  p->SetNodeLevel(2);
  p->SetGradientDirection(GradientHorizontal);
  p->SetControl(edit);
  // A plain object pointer has no name to be stored under: the stream must not mention it, and the
  // loaded cell must hold null instead of this address.
  TObject marker;
  p->SetCellObject(&marker);
  // Spans two columns and one row, so (0,2) is the base and (1,2) is covered. The text is set
  // after the merge, on the base cell.
  g->MergeCells(0, 2, 2, 1);
  g->SetCellEx(0, 2, "Слито"_a);

  TMemoryStream s;
  g->SaveToBinStream(&s);
  const std::string text = RecordsAsText(s);
  // The qualified name is what makes the control findable on loading; the bare "Edit1" would not
  // say which form it belongs to.
  EXPECT_NE(text.find("CellProperties.Control = RelaySettingsForm.Edit1"), std::string::npos) << text;
  EXPECT_EQ(text.find("CellObject"), std::string::npos);

  auto* h = new TAdvStringGrid(form);
  h->SetParent(form);
  s.SetPosition(0);
  h->LoadFromBinStream(&s);
  EXPECT_EQ(h->GetCellEx(1, 1), "Не используется."_a);
  EXPECT_EQ(h->GetCellEx(2, 1), "a\r\nb");
  ASSERT_TRUE(h->HasCellProperties(2, 2));
  EXPECT_EQ(h->GetCellEx(2, 2), "");
  const TCellProperties* q = h->GetCellProperties(2, 2);
  EXPECT_EQ(q->GetBrushColor(), clYellow);
  EXPECT_EQ(q->GetBrushColorTo(), clLime);
  EXPECT_EQ(q->GetFontName(), "Tahoma");
  EXPECT_EQ(q->GetFontSize(), 11);
  EXPECT_TRUE(q->GetFontStyle().Contains(fsBold));
  EXPECT_EQ(q->GetAlignment(), taCenter);
  EXPECT_EQ(q->GetVAlignment(), vtaBottom);
  EXPECT_TRUE(q->GetReadOnly());
  EXPECT_EQ(q->GetEditor(), edComboList);
  EXPECT_EQ(q->GetNodeLevel(), 2);
  EXPECT_EQ(q->GetGradientDirection(), GradientHorizontal);
  EXPECT_EQ(q->GetControl(), edit);
  EXPECT_EQ(q->GetCellObject(), nullptr);
  // The owner position has to be that of the cell in the loading grid, here the same (2,2) because
  // a full load does not shift cells.
  EXPECT_EQ(q->GetOwnerCol(), 2);
  EXPECT_EQ(q->GetOwnerRow(), 2);
  // The merged block comes back whole, its text in the base cell.
  EXPECT_TRUE(h->IsMergedCell(1, 2));
  // Reading a covered cell returns the base cell's text, so both positions give the same string.
  EXPECT_EQ(h->GetCellEx(1, 2), "Слито"_a);
  EXPECT_EQ(h->GetCellEx(0, 2), "Слито"_a);
}

TEST(CellStream, PartialRectangleLandsByItsFirstStoredCell) {
  auto g = NewGrid(6, 8);
  g->SetCellEx(2, 5, "a");
  g->SetCellEx(3, 5, "b");
  g->SetCellEx(2, 6, "c");
  g->SetCellEx(3, 6, "d");
  g->SetCellEx(4, 6, "outside the rectangle");
  TMemoryStream s;
  // Right and bottom are inclusive: columns 2 to 3 and rows 5 to 6, four cells in all. The text at
  // (4,6) lies one column outside.
  g->SaveRectToBinStream(TRect(2, 5, 3, 6), &s);

  auto h = NewGrid(4, 4);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) h->SetCellEx(c, r, "k");
  s.SetPosition(0);
  // The first stored cell, (2,5), goes to (0,1), which makes the shift -2 columns and -4 rows for
  // the whole rectangle. Cell (3,6) therefore lands on (1,2), and the "k" cells around the block
  // must survive.
  h->LoadAtPointFromBinStream(TPoint(0, 1), &s);
  EXPECT_EQ(h->ColCount(), 4);  // not a full grid: the counts stay
  const char* expected[4][4] = {{"k", "k", "k", "k"}, {"a", "b", "k", "k"}, {"c", "d", "k", "k"}, {"k", "k", "k", "k"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(h->GetCellEx(c, r), expected[r][c]) << c << "," << r;

  // With its top-left cell empty the rectangle is placed by (3,5); (2,6) would go to (-1,1) and is
  // skipped, its property record read past.
  g->SetCellEx(2, 5, "");
  // Gives the cell that will be skipped a second record. The shift is now -3 and -5, so (3,6)
  // lands on (0,1). That (3,5) comes before (2,6) also shows that the cells are written row by
  // row.
  g->GetCellProperties(2, 6)->SetBrushColor(clRed);
  s.Clear();
  g->SaveRectToBinStream(TRect(2, 5, 3, 6), &s);
  auto k = NewGrid(3, 3);
  s.SetPosition(0);
  k->LoadAtPointFromBinStream(TPoint(0, 0), &s);
  EXPECT_EQ(k->GetCellEx(0, 0), "b");
  EXPECT_EQ(k->GetCellEx(0, 1), "d");
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      // These two cells received "b" and "d" and were checked above; all the others must have
      // stayed without text and properties.
      if (c == 0 && r < 2) continue;
      EXPECT_EQ(k->GetCellEx(c, r), "") << c << "," << r;
      EXPECT_FALSE(k->HasCellProperties(c, r)) << c << "," << r;
    }
  // If the skipped cell's property record had been left unread, the position would stop short of
  // the end or the next cell would have been misread.
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(CellStream, CorruptHeadersLeaveTheGridAsItWasAndBadRecordsRaise) {
  // Builds a stream that holds a header and no cells, so any error comes from the header itself.
  // The position is left at the end and must be set to 0 before loading.
  auto header = [](int cols, int rows, const char* widths, const char* heights, bool full) {
    TGridPropIO h(nullptr);
    h.SetColCount(cols);
    h.SetRowCount(rows);
    h.SetColWidths(widths);
    h.SetRowHeights(heights);
    h.SetFullGrid(full);
    auto s = std::make_unique<TMemoryStream>();
    WriteComponent(s.get(), &h);
    return s;
  };
  // The first five declare a full grid, where each list has to give one integer for each column or
  // row. The last two are partial with empty lists and go just past a limit: 65537 columns,
  // 10000001 rows.
  struct Case {
    int cols, rows;
    const char* widths;
    const char* heights;
    bool full;
  } cases[] = {
      {2, 2, "64", "22,22", true},            // one width short
      {2, 2, "64,64,64", "22,22", true},      // one too many
      {2, 2, "64,x", "22,22", true},          // not an integer
      {2, 2, "64,64", "22,", true},           // an empty entry
      {0, 2, "", "22,22", true},              // no columns
      {65537, 1, "", "", false},               // too many columns, even for a partial load
      {1, 10000001, "", "", false},           // too many rows
  };
  for (const auto& c : cases) {
    auto g = NewGrid(3, 3);
    g->SetCellEx(1, 1, "keep");
    g->SetColWidths(0, 50);
    auto s = header(c.cols, c.rows, c.widths, c.heights, c.full);
    s->SetPosition(0);
    try {
      g->LoadFromBinStream(s.get());
      ADD_FAILURE() << "no error for " << c.widths;
    } catch (const EAdvGridError& e) {
      // The trailing space is part of the message and of the comparison.
      EXPECT_EQ(e.Message(), "File contains no data or corrupt file ");
    }
    // Count, width and text were all set before the load, so a loader that resized or cleared the
    // grid before checking the header would be caught here.
    EXPECT_EQ(g->ColCount(), 3);
    EXPECT_EQ(g->ColWidths(0), 50);
    EXPECT_EQ(g->GetCellEx(1, 1), "keep");
  }

  // A truncated stream and a record of another class raise the reader's error before any cell goes in.
  auto g = NewGrid(3, 3);
  g->SetCellEx(0, 0, "first");
  g->SetCellEx(2, 2, "last");
  TMemoryStream s;
  g->SaveToBinStream(&s);
  const std::string whole = Bytes(s);
  auto h = NewGrid(3, 3);
  // Dropping five bytes cuts into the record of the last cell, while the one holding "first" is
  // still whole. Cell (0,0) must stay empty all the same, which requires the loader to read every
  // record before it places any.
  TStringStream cut(whole.substr(0, whole.size() - 5));
  EXPECT_THROW(h->LoadFromBinStream(&cut), EReadError);
  EXPECT_EQ(h->GetCellEx(0, 0), "");
  EXPECT_EQ(h->GetCellEx(2, 2), "");
  // A header where a cell record belongs.
  TGridPropIO partial(nullptr);
  // A valid header, written twice: the first is accepted and the second stands in the place of a
  // cell record, so the error is the reader's and not the corrupt-header one.
  partial.SetColCount(1);
  partial.SetRowCount(1);
  TMemoryStream wrong;
  WriteComponent(&wrong, &partial);
  WriteComponent(&wrong, &partial);
  wrong.SetPosition(0);
  EXPECT_THROW(h->LoadFromBinStream(&wrong), EReadError);
  // Two loads into this grid have thrown by now; the loading flag has to be reset on the error
  // path too, or the grid would go on believing that a load is running.
  EXPECT_FALSE(h->GetFileLoading());
}

TEST(CellStream, ProgressPerRowAndTheSixteenBitLimit) {
  auto g = NewGrid(2, 5);
  std::vector<short> seen;
  g->OnFileProgress = [&](TObject*, short p) { seen.push_back(p); };
  TMemoryStream s;
  g->SaveRectToBinStream(TRect(0, 0, 1, 4), &s);
  // One call per row, scaled so that the last row gives 100: for five rows, row * 100 / 4.
  EXPECT_EQ(seen, (std::vector<short>{0, 25, 50, 75, 100}));
  // Loading raises none.
  seen.clear();
  s.SetPosition(0);
  g->LoadFromBinStream(&s);
  EXPECT_TRUE(seen.empty());

  auto big = NewGrid(3, 3);
  // More rows than a 16-bit index can address, so the refused rectangles are not simply outside
  // the grid's rows.
  big->SetRowCountEx(70000);
  // One past the limit as a row, one past it as a column, and a negative column.
  for (TRect r : {TRect(0, 65535, 0, 65536), TRect(0, 0, 65536, 0), TRect(-1, 0, 0, 0)}) {
    TMemoryStream out;
    EXPECT_THROW(big->SaveRectToBinStream(r, &out), EAdvGridError);
    // The range is checked before the header is written, so a refused save leaves no partial
    // stream behind.
    EXPECT_EQ(out.Size(), 0);
  }
  TMemoryStream out;
  // 65535 is the highest index that fits in 16 bits. The cell loads into a 1 by 1 grid because the
  // shift brings row 65535 to row 0.
  big->SetCellEx(0, 65535, "last row a stream can hold");
  big->SaveRectToBinStream(TRect(0, 65535, 0, 65535), &out);
  auto back = NewGrid(1, 1);
  out.SetPosition(0);
  back->LoadAtPointFromBinStream(TPoint(0, 0), &out);
  EXPECT_EQ(back->GetCellEx(0, 0), "last row a stream can hold");
}

TEST(CellStream, FileFormIsTheStreamByteForByte) {
  TempFolder tmp;
  auto g = NewGrid(3, 3);
  g->SetCellEx(2, 0, "Лог 1"_a);
  // The file name and the cell text both hold Cyrillic letters, so the file path is tested with
  // non-ASCII names as well.
  const AnsiString name = tmp / "Ячейки.bin"_a;
  g->SaveToBinFile(name);
  TMemoryStream s;
  g->SaveToBinStream(&s);
  TMemoryStream f;
  f.LoadFromFile(name);
  EXPECT_EQ(Bytes(f), Bytes(s));
  // Starts at 1 by 1, so cell (2,0) exists only once the load has enlarged the grid.
  auto h = NewGrid(1, 1);
  h->LoadFromBinFile(name);
  EXPECT_EQ(h->GetCellEx(2, 0), "Лог 1"_a);
  // Opening fails before anything is read, and the text loaded just before must still be there.
  EXPECT_THROW(h->LoadFromBinFile(tmp / "нет.bin"_a), EFOpenError);
  EXPECT_EQ(h->GetCellEx(2, 0), "Лог 1"_a);
}

// ---- cell graphics ------------------------------------------------------------------------------------

// A bitmap with a distinct pixel in two corners, so a copy that lost or moved pixels shows.
void PaintCorners(TBitmap* b, int w, int h) {
  // Width and height must not both be 1, because the blue pixel would then overwrite the red one.
  // For 12 by 7, red is at (0,0) and blue at (11,6).
  b->SetSize(w, h);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, w, h));
  b->Canvas()->SetPixels(0, 0, clRed);
  b->Canvas()->SetPixels(w - 1, h - 1, clBlue);
}

// Fills twelve cells, one kind of graphic or variant in each, and compares them after a round
// trip: first all published fields in a general loop, then the contents kind by kind, which the
// fields alone do not show.
TEST(CellStreamGraphics, EveryKindComesBackWithItsFieldsAndAnObjectOfItsOwn) {
  TempFolder tmp;
  TBitmap onDisk;
  PaintCorners(&onDisk, 12, 7);
  const AnsiString file = tmp / "Флаг.bmp"_a;
  onDisk.SaveToFile(file);
  TImageList images(16, 16);
  TBitmap glyphs;
  // The strip is 64 pixels wide and the list's images are 16, so Add splits it into four images,
  // indices 0 to 3. The multi-image cell below uses 3, 0 and 2.
  PaintCorners(&glyphs, 16 * 4, 16);
  images.Add(&glyphs, nullptr);

  auto g = NewGrid(4, 5);
  g->SetGridImages(&images);
  // CreateBitmap returns a bitmap that belongs to the grid and is painted in place. This differs
  // from AddBitmap with a caller's bitmap, which the next test shows is not stored.
  PaintCorners(g->CreateBitmap(0, 0, true, haRight, vaBottom), 9, 5);
  TIcon* icon = g->CreateIcon(1, 0, haCenter, vaCenter);
  TBitmap iconPixels;
  PaintCorners(&iconPixels, 16, 16);
  icon->AssignFromBitmap(&iconPixels);
  TStrings* items = g->CreateRadio(2, 0, 0, 1);
  items->Add("Вкл"_a);
  items->Add("Выкл"_a);
  g->AddMultiImage(3, 0, 1, haLeft, vaTop);
  // Deliberately out of order, so a list that came back sorted would not equal "3,0,2".
  for (int i : {3, 0, 2}) g->GetCellImages(3, 0)->Add(i);
  PaintCorners(g->CreatePicture(0, 1, false, ShrinkWithAspectRatio, 2, haRight, vaBottom)->Bitmap(), 20, 10);
  g->CreateFilePicture(1, 1, true, Stretch, 1, haCenter, vaFull)->SetFileName(file);
  TBitmap* glyph = g->CreateBitButton(2, 1, 40, 20, "Пуск"_a, haFull, vaCenter);
  PaintCorners(glyph, 8, 8);
  g->AddCheckBox(3, 1, true, false);
  g->AddButton(0, 2, 30, 18, "Ок"_a, haLeft, vaUnderText);
  g->AddProgress(1, 2, clLime, clGray);
  g->AddColorComment(2, 2, "Проверить"_a, clPurple);
  // The angle is given as -30 and read back below as 330, the same direction within 0 to 359.
  g->AddRotated(3, 2, -30, "Текст"_a);

  TMemoryStream s;
  g->SaveToBinStream(&s);
  auto h = NewGrid(1, 1);
  h->SetGridImages(&images);
  s.SetPosition(0);
  h->LoadFromBinStream(&s);
  ASSERT_EQ(h->ColCount(), 4);

  // Every published field of every cell equals the original's, and nothing is shared with it.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      const TCellGraphic* a = g->GetCellGraphic(c, r);
      const TCellGraphic* b = h->GetCellGraphic(c, r);
      ASSERT_TRUE(a && b) << c << "," << r;
      // Walking the published property list means that a property added to TCellGraphic later is
      // compared here without a change to the test.
      for (PPropInfo p : GetPropList(TCellGraphic::StaticClass())) {
        // A property has the getter that fits its kind and null for the others, so each getter is
        // tested before it is called.
        if (p->GetOrd) { EXPECT_EQ(p->GetOrd(a), p->GetOrd(b)) << p->Name << " " << c << "," << r; }
        if (p->GetStr) { EXPECT_EQ(p->GetStr(a), p->GetStr(b)) << p->Name << " " << c << "," << r; }
        if (p->GetFloat) { EXPECT_EQ(p->GetFloat(a), p->GetFloat(b)) << p->Name << " " << c << "," << r; }
      }
      // Equal pointers would mean that both grids refer to one content object, and freeing one
      // grid would leave the other with a dangling pointer.
      if (a->CellContent) { EXPECT_NE(a->CellContent, b->CellContent) << c << "," << r; }
    }
  // ASSERT macros return from the lambda and not from the test, so a failed bitmap here does not
  // stop the checks that follow.
  auto sameCorners = [](TBitmap* b, int w, int h) {
    ASSERT_TRUE(b);
    ASSERT_EQ(b->Width(), w);
    ASSERT_EQ(b->Height(), h);
    EXPECT_EQ(b->Canvas()->GetPixels(0, 0), clRed);
    EXPECT_EQ(b->Canvas()->GetPixels(w - 1, h - 1), clBlue);
    EXPECT_EQ(b->Canvas()->GetPixels(1, 0), clWhite);
  };
  sameCorners(h->GetBitmap(0, 0), 9, 5);
  // An icon is held in CellExtra, unlike the bit button's bitmap further down, which is in
  // CellContent.
  auto* iconBack = dynamic_cast<TIcon*>(h->GetCellGraphic(1, 0)->CellExtra);
  ASSERT_TRUE(iconBack);
  EXPECT_EQ(iconBack->Width(), 16);
  TBitmap iconDrawn;
  // The icon is drawn onto a bitmap so that its pixels can be read; the blue corner at (15,15)
  // shows that the whole 16 by 16 area came back.
  iconDrawn.SetSize(16, 16);
  iconDrawn.Canvas()->Draw(0, 0, iconBack);
  EXPECT_EQ(iconDrawn.Canvas()->GetPixels(15, 15), clBlue);
  ASSERT_TRUE(h->GetRadioStrings(2, 0));
  EXPECT_EQ(h->GetRadioStrings(2, 0)->GetText(), "Вкл\r\nВыкл\r\n"_a);
  ASSERT_TRUE(h->GetCellImages(3, 0));
  EXPECT_EQ(h->GetCellImages(3, 0)->GetStrValue(), "3,0,2");
  EXPECT_EQ(h->GetCellImages(3, 0)->Col(), 3);
  TPicture* picture = h->GetPicture(0, 1);
  ASSERT_TRUE(picture && picture->Graphic());
  sameCorners(picture->Bitmap(), 20, 10);
  ASSERT_TRUE(h->GetFilePicture(1, 1));
  EXPECT_EQ(h->GetFilePicture(1, 1)->GetFilename(), file);
  // The width 12 is that of the bitmap on disk: the stored name was used to read the file again.
  EXPECT_EQ(h->GetFilePicture(1, 1)->Width(), 12);
  sameCorners(dynamic_cast<TBitmap*>(h->GetCellGraphic(2, 1)->CellContent), 8, 8);
  EXPECT_EQ(h->GetButtonText(2, 1), "Пуск"_a);
  bool checked = false;
  EXPECT_TRUE(h->GetCheckBoxState(3, 1, checked));
  EXPECT_TRUE(checked);
  EXPECT_EQ(h->GetComment(2, 2), "Проверить"_a);
  int angle = 0;
  EXPECT_TRUE(h->IsRotated(3, 2, angle));
  EXPECT_EQ(angle, 330);
}

// Tells apart graphics with a data record, graphics that are fields alone, and graphics that are
// not stored. Both sides are checked, the records in the stream and the cells after loading.
TEST(CellStreamGraphics, WhatTravelsAndWhatDoesNot) {
  TBitmap callers;
  PaintCorners(&callers, 4, 4);
  auto g = NewGrid(4, 2);
  g->AddBitmap(0, 0, &callers, false, haLeft, vaTop);  // the caller's: cannot be given back
  g->AddMarker(1, 0, 2, 3);                            // a marker alone
  g->AddCheckBox(2, 0, false, true);                   // fields only
  g->CreateRadio(3, 0, 0, 0)->Add("a");
  TMemoryStream s;
  g->SaveRectToBinStream(TRect(0, 0, 3, 0), &s);
  const std::string text = RecordsAsText(s);
  EXPECT_EQ(text.find("TGridBMPIO"), std::string::npos) << text;
  EXPECT_EQ(text.find("CellErrFrom = 2"), std::string::npos) << text;
  EXPECT_NE(text.find("CellGraphic.CellType = ctDataCheckBox"), std::string::npos) << text;
  // The check box brings no data record; the radio's item list follows its graphic.
  const std::size_t check = text.find("ctDataCheckBox"), radio = text.find("CellGraphic.CellType = ctRadio");
  ASSERT_NE(radio, std::string::npos);
  // The next "object" after the radio's graphic has to be the item list itself, so equal positions
  // prove that no other record stands between them. The line below proves in the same way that a
  // cell record follows the check box directly.
  EXPECT_EQ(text.find("object TGridSLIO"), text.find("object", radio));
  EXPECT_EQ(text.find("object TGridCellIO", check), text.find("object", check));

  auto h = NewGrid(4, 2);
  s.SetPosition(0);
  // Moves the row down by one. The columns checked below do not shift, which holds only if (0,0)
  // still has a cell record although its bitmap was left out; otherwise the marker's cell would be
  // the first stored and move to column 0.
  h->LoadAtPointFromBinStream(TPoint(0, 1), &s);
  EXPECT_EQ(h->GetCellGraphic(0, 1), nullptr);
  EXPECT_EQ(h->GetCellType(1, 1), ctEmpty);
  EXPECT_EQ(h->GetCellType(2, 1), ctDataCheckBox);
  EXPECT_EQ(h->GetCellType(3, 1), ctRadio);
}

// With hotmail row selection on, the grid shows a row check box in a cell that holds a node. The
// stream has to carry the node, the cell's own graphic, and not the temporary one.
TEST(CellStreamGraphics, TheLentRowCheckBoxStaysTheGridsAndNodesAreCountedAgain) {
  auto g = NewGrid(2, 4);
  g->SetFixedRows(1);
  g->CreateCellGraphic(0, 2)->SetCellType(ctNode);
  g->AddCheckBox(0, 3, true, false);
  g->GetMouseActions()->SetHotmailRowSelect(true);
  // Makes sure that the check box has really taken the node's place; without that, the search for
  // "ctRowCheckBox" in the stream would prove nothing.
  ASSERT_EQ(g->GetCellType(0, 2), ctRowCheckBox);
  TMemoryStream s;
  g->SaveToBinStream(&s);
  EXPECT_EQ(RecordsAsText(s).find("ctRowCheckBox"), std::string::npos);

  auto h = NewGrid(2, 4);
  h->SetFixedRows(1);
  EXPECT_FALSE(h->HasNodes());
  s.SetPosition(0);
  h->LoadFromBinStream(&s);
  EXPECT_EQ(h->GetCellType(0, 2), ctNode);
  EXPECT_EQ(h->GetCellType(0, 3), ctCheckBox);
  // The grid had no nodes before the load, so the answer can change only if loading updates what
  // HasNodes relies on.
  EXPECT_TRUE(h->HasNodes());
}

TEST(CellStreamGraphics, AFilePictureWhoseFileIsGoneKeepsItsNameAndTheCellsAfterIt) {
  TempFolder tmp;
  TBitmap onDisk;
  PaintCorners(&onDisk, 6, 6);
  const AnsiString file = tmp / "moved.bmp";
  onDisk.SaveToFile(file);
  auto g = NewGrid(2, 2);
  g->CreateFilePicture(0, 0, false, noStretch, 0, haLeft, vaTop)->SetFileName(file);
  g->SetCellEx(1, 1, "after");
  TMemoryStream s;
  g->SaveToBinStream(&s);
  // Removed between saving and loading, so the loader meets a name without a file. The ANSI name
  // is converted to UTF-8 for the path.
  fs::remove(fs::u8path(AnsiToUtf8(file)));
  auto h = NewGrid(2, 2);
  s.SetPosition(0);
  h->LoadFromBinStream(&s);
  ASSERT_TRUE(h->GetFilePicture(0, 0));
  EXPECT_EQ(h->GetFilePicture(0, 0)->GetFilename(), file);
  // No picture could be read, hence width 0, but the name is kept and the load goes on to the cell
  // at (1,1).
  EXPECT_EQ(h->GetFilePicture(0, 0)->Width(), 0);
  EXPECT_EQ(h->GetCellEx(1, 1), "after");
}

TEST(CellStreamGraphics, DamagedGraphicRecordsRaiseTheGridErrorNamingTheCell) {
  // Cell (0, 0) with text, then cell (1, 0) whose graphic records each case spoils.
  auto cellRecords = [](TStream* s) {
    TGridPropIO header(nullptr);
    header.SetColCount(2);
    header.SetRowCount(1);
    WriteComponent(s, &header);
    TGridCellIO before(nullptr);
    before.SetCell("kept");
    WriteComponent(s, &before);
    TGridCellIO cell(nullptr);
    cell.SetCol(1);
    cell.SetCell("x");
    cell.SetHasProp(true);
    WriteComponent(s, &cell);
    TGridCellPropIO props(nullptr);
    props.SetHasGraphic(true);
    WriteComponent(s, &props);
  };
  // Writes the kind and the created flag and nothing else; the bitmap, icon or list belongs in a
  // record of its own after this one.
  auto graphic = [](TStream* s, TCellType type) {
    TGridGraphicIO g(nullptr);
    g.GetCellGraphic()->SetCellType(type);
    g.GetCellGraphic()->SetCellCreated(true);
    WriteComponent(s, &g);
  };
  TBitmap pixels;
  PaintCorners(&pixels, 3, 3);
  TMemoryStream goodBitmap;
  {
    TGridBMPIO b(nullptr);
    b.SetBitmap(&pixels);
    WriteComponent(&goodBitmap, &b);
  }
  // Made once and used twice, cut short in one of the cases and whole in the load at the end.
  const std::string bitmapRecord = Bytes(goodBitmap);
  struct Case {
    const char* what;
    std::function<void(TStream*)> tail;
    const char* reason;
  } cases[] = {
      {"no graphic record", [](TStream*) {}, ""},
      {"a cell record for the graphic", [](TStream* s) { TGridCellIO c(nullptr); WriteComponent(s, &c); },
       "a cell graphic expected, found a TGridCellIO record"},
      {"a bitmap without its data record", [&](TStream* s) { graphic(s, ctBitmap); }, ""},
      {"an icon record for a bitmap", [&](TStream* s) {
         graphic(s, ctBitmap);
         TGridIconIO i(nullptr);
         WriteComponent(s, &i);
       }, "its bitmap expected, found a TGridIconIO record"},
      {"the bitmap cut short", [&](TStream* s) {
         graphic(s, ctBitmap);
         // Leaves out the last 40 bytes, so the stream ends inside the bitmap record. The record
         // has to be longer than 40 bytes for the subtraction to give a valid length.
         s->WriteBuffer(bitmapRecord.data(), static_cast<int>(bitmapRecord.size() - 40));
       }, ""},
      {"image indices that are no numbers", [&](TStream* s) {
         graphic(s, ctImages);
         TGridSLIO l(nullptr);
         l.GetStrings()->SetCommaText("1,x");
         WriteComponent(s, &l);
       }, ""},
      {"a picture of no known kind", [&](TStream* s) {
         graphic(s, ctPicture);
         // Going through the text form allows arbitrary bytes as picture data, without a picture
         // object that would have to hold them.
         TStringStream text("object TGridPicIO\r\n  Picture.Data = {05414243444501020304}\r\nend\r\n");
         TMemoryStream bin;
         ObjectTextToBinary(&text, &bin);
         s->WriteBuffer(bin.Memory(), static_cast<int>(bin.Size()));
       }, ""},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    cellRecords(&s);
    c.tail(&s);
    auto g = NewGrid(2, 1);
    // Gives the target cell a graphic of its own, so the checks below can tell an untouched cell
    // from one that was cleared before the error.
    g->AddCheckBox(1, 0, true, false);
    s.SetPosition(0);
    try {
      g->LoadAtPointFromBinStream(TPoint(0, 0), &s);
      ADD_FAILURE() << "no error for " << c.what;
    } catch (const EAdvGridError& e) {
      const std::string message = e.Message();
      // Searching backwards from position 0 can match only at the start, so this tests the
      // message's beginning. The load point is (0,0) and nothing shifts, so the cell named is the
      // same in the stream and in the grid.
      EXPECT_EQ(message.rfind("Damaged graphic of cell 1, 0 in the cell stream: ", 0), 0u) << c.what << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
    // Nothing of the stream went in: the cells keep their texts and the old graphic.
    EXPECT_EQ(g->GetCellEx(0, 0), "") << c.what;
    EXPECT_EQ(g->GetCellEx(1, 0), "") << c.what;
    EXPECT_EQ(g->GetCellType(1, 0), ctCheckBox) << c.what;
    EXPECT_FALSE(g->GetFileLoading());
  }

  // The same records whole load.
  TMemoryStream s;
  // The counterpart to the failing cases: it shows that the errors came from the damage and not
  // from the way the records are put together here.
  cellRecords(&s);
  graphic(&s, ctBitmap);
  s.WriteBuffer(bitmapRecord.data(), static_cast<int>(bitmapRecord.size()));
  auto g = NewGrid(2, 1);
  s.SetPosition(0);
  g->LoadAtPointFromBinStream(TPoint(0, 0), &s);
  ASSERT_TRUE(g->GetBitmap(1, 0));
  // (2,2) is the lower right corner of the 3 by 3 bitmap, the last pixel PaintCorners sets.
  EXPECT_EQ(g->GetBitmap(1, 0)->Canvas()->GetPixels(2, 2), clBlue);
}

}  // namespace

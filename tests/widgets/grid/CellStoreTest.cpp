// The base grid's cell store without a window: the text road through merged cells and the display
// hooks, property objects (defaults against the bare road, Assign, lifetimes of shared objects) and
// the merge and split rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/BaseGrid.h"

namespace {

// Property objects that count themselves, so that every free (and any second one) shows.
struct Counted : TCellProperties {
  // Keeps a pointer to the test's counter, which therefore has to outlive the object.
  Counted(TBaseGrid* g, int c, int r, int* alive) : TCellProperties(g, c, r), alive_(alive) { ++*alive_; }
  ~Counted() override {
    --*alive_;
    EXPECT_GE(*alive_, 0) << "a property object was freed twice";
  }
  int* alive_;
};

class Grid : public TBaseGrid {
 public:
  using TBaseGrid::TBaseGrid;
  using TBaseGrid::FloatFooterUpdate;
  int footerUpdates = 0;

 protected:
  // Replaces the base grid's refresh with a count and does not call it, so a test can tell how
  // often a write asked for the footer.
  void FloatFooterUpdate() override { ++footerUpdates; }
};

class CellStore : public ::testing::Test {
 protected:
  // One test calls this again for each of its scripts. Assigning the new grid destroys the one
  // before, so repeated calls are allowed.
  void SetUp() override {
    g = std::make_unique<Grid>(nullptr);
    g->SetColCount(6);
    g->SetRowCount(8);
    // Every cell holds its own position as text, such as "2,3", so a read shows which cell the
    // text really came from. The raw setter is used, which does not redirect to base cells.
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 6; ++c) g->SetGridCell(c, r, Name(c, r));
  }
  static AnsiString Name(int c, int r) { return std::to_string(c) + "," + std::to_string(r); }
  // Puts the object in a slot and leaves it to the grid to free. The returned pointer is for
  // comparing and stays valid only until the grid frees the object.
  Counted* Own(int c, int r) {
    auto* p = new Counted(g.get(), c, r, &alive);
    g->SetCellProperties(c, r, p);
    return p;
  }
  // Declared before the grid on purpose: members are destroyed in reverse order, so the objects
  // freed by the grid's destructor can still count down here.
  int alive = 0;
  std::unique_ptr<Grid> g;
};

TEST_F(CellStore, TheTextRoadResolvesMergedCellsToTheirBaseCell) {
  EXPECT_EQ(g->GetCellEx(2, 3), "2,3");
  EXPECT_EQ(g->BaseCell(2, 3), TPoint(2, 3));
  EXPECT_TRUE(g->IsBaseCell(2, 3));
  // A span counts the cells beyond the first, so a cell on its own has (0, 0).
  EXPECT_EQ(g->CellSpan(2, 3), TPoint(0, 0));
  EXPECT_FALSE(g->HasCellProperties(2, 3)) << "reading created a property object";

  // The arguments are column, row, width and height: this joins columns 1 to 2 and rows 1 to 3.
  // Reads and writes through the Ex methods on any of these cells then go to (1, 1).
  g->MergeCells(1, 1, 2, 3);
  EXPECT_EQ(g->GetCellEx(2, 3), "1,1");
  g->SetCellEx(2, 2, "block");
  EXPECT_EQ(g->GetGridCell(1, 1), "block");
  EXPECT_EQ(g->GetGridCell(2, 2), "2,2") << "a non-base cell keeps its own raw text hidden";
  // A block can be split from any of its cells, not just from the base.
  g->SplitCells(2, 3);
  EXPECT_EQ(g->GetCellEx(2, 2), "2,2");
  EXPECT_EQ(g->GetCellEx(1, 1), "block");
  // Unwritten and negative cells read empty; writing a negative one raises.
  EXPECT_EQ(g->GetCellEx(5, 500), "");
  EXPECT_EQ(g->GetCellEx(-1, 0), "");
  EXPECT_THROW(g->SetCellEx(-1, 0, "x"), EInvalidGridOperation);
  // A row beyond the count keeps its text until the count grows past it.
  g->SetCellEx(0, 20, "later");
  g->SetRowCount(25);
  EXPECT_EQ(g->GetCellEx(0, 20), "later");
}

TEST_F(CellStore, DisplayHooksSeeDataRowsOnlyAndTheWideHookGivesEncodedText) {
  std::vector<std::string> seen;
  g->OnGetDisplText = [&](TObject*, int c, int r, AnsiString& v) {
    seen.push_back(Name(c, r));
    v = "<" + v + ">";
  };
  EXPECT_EQ(g->GetCellEx(1, 2), "1,2") << "DataRowCount is 0 until the string grid sets it";
  // Rows 0 to 4 now count as data. Rows 5 to 7 are read without the hook, so (1, 5) and (4, 7)
  // must neither change nor appear in the list of calls.
  g->SetDataRowCount(5);
  // Joins columns 0 to 1 and rows 3 to 4, so reading (1, 4) calls the hook with (0, 3).
  g->MergeCells(0, 3, 2, 2);
  struct Case {
    int c, r;
    const char* want;
  } cases[] = {{1, 2, "<1,2>"}, {1, 4, "<0,3>"}, {1, 5, "1,5"}, {4, 7, "4,7"}};
  for (const Case& k : cases) EXPECT_EQ(g->GetCellEx(k.c, k.r), k.want) << k.c << "," << k.r;
  EXPECT_EQ(seen, (std::vector<std::string>{"1,2", "0,3"})) << "the hook gets the base cell";

  g->OnGetDisplText = nullptr;
  g->OnGetDisplWideText = [](TObject*, int c, int, WideString& w) {
    if (c == 1) w += u"\u0416";
  };
  g->SetGridCell(2, 0, "");
  // The hook adds nothing in column 2, so only the marker that starts encoded wide text is left. A
  // caller that tests for an empty string would not see this cell as empty.
  EXPECT_EQ(g->GetCellEx(2, 0), "|\\") << "an empty cell reads as the bare marker";
  EXPECT_EQ(DecodeWideStr(g->GetCellEx(1, 0)), u"1,0\u0416");
  EXPECT_EQ(g->GetCellEx(1, 6), "1,6") << "scratch rows read raw";
}

TEST_F(CellStore, WritingTheReservedFooterRowRefreshesTheFooterOncePerWrite) {
  // With 8 rows the footer is row 7, so the write to row 6 must not refresh anything.
  g->SetLastRowIsFooter(true);
  g->SetCellEx(2, 6, "a");
  EXPECT_EQ(g->footerUpdates, 0);
  g->SetCellEx(2, 7, "a");
  g->SetCellEx(3, 7, "b");
  EXPECT_EQ(g->footerUpdates, 2);
  // Attaching an object to an empty footer cell writes a blank and the empty text back.
  g->SetGridCell(4, 7, "");
  // The blank and the empty text are two writes to the footer row, which takes the count from 2 to
  // 4.
  g->SetObjectEx(4, 7, g.get());
  EXPECT_EQ(g->footerUpdates, 4);
  EXPECT_EQ(g->GetGridCell(4, 7), "");
}

TEST_F(CellStore, AttachingAnObjectToANonBaseCellKeepsTheBaseCellsText) {
  g->MergeCells(0, 0, 2, 1);
  // Empties the hidden cell's own text so that attaching an object has to write the temporary
  // blank. If that write went through the merged road, it would land in (0, 0) and wipe its text.
  g->SetGridCell(1, 0, "");
  g->SetObjectEx(1, 0, g.get());
  EXPECT_EQ(g->GetCellEx(0, 0), "0,0");
  EXPECT_EQ(g->GetObjectEx(1, 0), g.get());
}

TEST_F(CellStore, MergeAndSplitTable) {
  g->MergeCells(1, 1, 2, 3);
  struct Case {
    int c, r;
    bool base, merged, nonBase;
    // The span is the same for every cell of the block, its size less one. The ext is what remains
    // to the right of and below the cell: (2, 1) is in the last column with two rows under it, so
    // {0, 2}.
    TPoint span, ext;
  } cases[] = {
      {1, 1, true, true, false, {1, 2}, {1, 2}},
      {2, 3, false, true, true, {1, 2}, {0, 0}},
      {2, 1, false, true, true, {1, 2}, {0, 2}},
      {1, 2, false, true, true, {1, 2}, {1, 1}},
      {3, 3, true, false, false, {0, 0}, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(Name(k.c, k.r));
    EXPECT_EQ(g->IsBaseCell(k.c, k.r), k.base);
    EXPECT_EQ(g->IsMergedCell(k.c, k.r), k.merged);
    EXPECT_EQ(g->IsMergedNonBaseCell(k.c, k.r), k.nonBase);
    EXPECT_EQ(g->CellSpan(k.c, k.r), k.span);
    EXPECT_EQ(g->CellExt(k.c, k.r), k.ext);
  }
  EXPECT_EQ(g->FullCell(2, 2), TGridRect(1, 1, 2, 3));
  EXPECT_TRUE(g->IsXMergedCell(2, 3));
  EXPECT_TRUE(g->IsYMergedCell(1, 2));
  EXPECT_FALSE(g->IsXMergedCell(4, 4));
  // Row spans are also counted beyond the first row, so a block of three rows gives 2. For a row
  // without merges the maximum is 0 and the minimum is the row count, a value above any real span.
  EXPECT_EQ(g->MaxRowSpan(1), 2);
  EXPECT_EQ(g->MinRowSpan(1), 2);
  EXPECT_EQ(g->MaxRowSpan(6), 0);
  EXPECT_EQ(g->MinRowSpan(6), g->RowCount());

  g->SplitCells(2, 2);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 2; ++c) {
      EXPECT_TRUE(g->IsBaseCell(c, r));
      // After a split the objects stay, with -1 as the span of a cell in no block.
      EXPECT_EQ(g->GetCellProperties(c, r)->GetCellSpanX(), -1);
      EXPECT_EQ(g->GetCellEx(c, r), Name(c, r));
    }
  // A split on a cell of no block, and a merge of zero width, change nothing.
  g->SplitCells(4, 4);
  g->MergeCells(3, 3, 0, 2);
  EXPECT_FALSE(g->IsMergedCell(3, 3));
  EXPECT_FALSE(g->IsMergedCell(3, 4));
}

TEST_F(CellStore, MergingOverAnotherBlockSplitsItFirst) {
  g->MergeCells(0, 0, 3, 3);  // cells 0..2 x 0..2
  // The new block starts on (2, 2), the old one's last cell. The old block must be dissolved
  // completely, since its other eight cells would otherwise point to a base whose span no longer
  // fits.
  g->MergeCells(2, 2, 2, 2);  // overlaps the first block's last cell
  // No cell of the old block keeps a span into a block that is no longer whole.
  for (int r = 0; r <= 2; ++r)
    for (int c = 0; c <= 2; ++c) {
      if (c == 2 && r == 2) continue;
      SCOPED_TRACE(Name(c, r));
      EXPECT_TRUE(g->IsBaseCell(c, r));
      EXPECT_FALSE(g->IsMergedCell(c, r));
      EXPECT_EQ(g->GetCellEx(c, r), Name(c, r));
    }
  EXPECT_EQ(g->FullCell(3, 3), TGridRect(2, 2, 3, 3));
  EXPECT_EQ(g->GetCellEx(3, 3), "2,2");
  // A block inside a bigger one replaces it; the big one is gone everywhere.
  g->MergeCells(0, 4, 4, 3);
  // Even a 1 x 1 merge counts as an overlap and dissolves the 4 x 3 block around it. Cell (3, 6),
  // the far corner of that block, must be on its own again.
  g->MergeCells(1, 5, 1, 1);
  EXPECT_FALSE(g->IsMergedCell(3, 6));
  EXPECT_EQ(g->GetCellEx(3, 6), "3,6");
}

TEST_F(CellStore, SpanIdentityOfRowsAndColumns) {
  EXPECT_FALSE(g->RowSpanIdentical(1, 2)) << "rows without vertical merges";
  g->MergeCells(1, 1, 1, 3);  // column 1, rows 1..3
  g->MergeCells(3, 2, 1, 2);  // column 3, rows 2..3
  g->MergeCells(1, 4, 1, 2);  // column 1, rows 4..5
  struct Case {
    int r1, r2;
    // Rows 3 and 4 differ because column 1 passes from one block to the next between them. Rows 1
    // and 2 count as identical although the block in column 3 begins only in row 2. Rows 6 and 7
    // have no vertical merge and give false, not true.
    bool same;
  } rows[] = {{1, 3, true}, {2, 3, true}, {1, 2, true}, {3, 4, false}, {6, 7, false}};
  for (const Case& k : rows) EXPECT_EQ(g->RowSpanIdentical(k.r1, k.r2), k.same) << k.r1 << "," << k.r2;

  EXPECT_FALSE(g->ColSpanIdentical(0, 1)) << "no horizontal merges";
  g->MergeCells(4, 0, 2, 1);
  EXPECT_TRUE(g->ColSpanIdentical(4, 5));
  g->MergeCells(3, 6, 2, 1);  // row 6: column 4 spans, column 5 does not
  EXPECT_FALSE(g->ColSpanIdentical(4, 5));
}

TEST_F(CellStore, NewObjectsTakeTheGridsDefaultsExceptThroughSetObjectEx) {
  g->Font()->SetName("Courier");
  g->Font()->SetColor(clRed);
  g->SetColor(clYellow);
  // Asking for properties creates the object when the cell has none, filled with the grid's font
  // and colour at that moment.
  TCellProperties* defaults = g->GetCellProperties(1, 1);
  EXPECT_EQ(defaults->GetFontName(), "Courier");
  EXPECT_EQ(defaults->GetFontColor(), clRed);
  EXPECT_EQ(defaults->GetBrushColor(), clYellow);
  EXPECT_EQ(defaults->GetBrushColorTo(), clNone);
  EXPECT_TRUE(defaults->GetWordWrap());
  EXPECT_EQ(defaults->GetOwnerCol(), 1);
  EXPECT_EQ(defaults->GetOwnerRow(), 1);

  // This road creates an object whose look is unset: empty font name, size 0 and clNone colours.
  // Attaching data to a cell therefore does not freeze the grid's current look in it.
  g->SetObjectEx(2, 1, g.get());
  TCellProperties* bare = g->GetCellProperties(2, 1);
  EXPECT_EQ(bare->GetFontName(), "");
  EXPECT_EQ(bare->GetFontColor(), clNone);
  EXPECT_EQ(bare->GetBrushColor(), clNone);
  EXPECT_EQ(bare->GetFontSize(), 0);
  EXPECT_EQ(bare->GetCellObject(), g.get());
  EXPECT_EQ(g->GetGridCell(2, 1), "2,1") << "the text stays";

  g->SetGraphicObjectEx(3, 1, g.get());
  EXPECT_EQ(g->GetCellProperties(3, 1)->GetFontName(), "Courier") << "the graphic road takes the defaults";
  EXPECT_EQ(g->GetGraphicObjectEx(3, 1), g.get());
  EXPECT_EQ(TBaseGrid::GetCPGraphicObject(g->GetCellProperties(3, 1)), g.get());
  EXPECT_EQ(g->GetObjectEx(4, 4), nullptr);
}

// Objects made for the appearance accessors share one record of the defaults they started from:
// what one cell sets, or a later change of the grid's defaults, reaches no other cell.
TEST_F(CellStore, StyledObjectsShareTheirDefaultsUntilACellSetsItsOwn) {
  g->Font()->SetName("Courier");
  g->Font()->SetColor(clRed);
  TCellProperties* a = g->StyledProps(1, 1);
  TCellProperties* b = g->StyledProps(2, 1);
  EXPECT_EQ(g->StyledProps(1, 1), a) << "an existing object is kept";
  EXPECT_FALSE(a->OwnsLook());
  // The first setter gives the cell a record of its own, copied from the shared one, so the font
  // name that is never set here still reads Courier at the end.
  a->SetBrushColor(clBlue);
  a->SetAlignment(taRightJustify);
  a->SetFontColor(clGreen);
  a->SetFontStyle(TFontStyles{fsBold});
  EXPECT_TRUE(a->OwnsLook());
  EXPECT_FALSE(b->OwnsLook());
  EXPECT_EQ(b->GetBrushColor(), g->Color());
  EXPECT_EQ(b->GetAlignment(), taLeftJustify);
  EXPECT_EQ(b->GetFontColor(), clRed);
  EXPECT_EQ(b->GetFontStyle(), TFontStyles{});
  EXPECT_EQ(b->GetFontName(), "Courier");
  EXPECT_EQ(a->GetFontName(), "Courier") << "the own record starts from the shared one";

  // New defaults go into a new shared record. Cell (2, 1) still refers to the old one and must
  // keep Courier.
  g->Font()->SetName("Arial");
  EXPECT_EQ(g->StyledProps(3, 1)->GetFontName(), "Arial");
  EXPECT_EQ(b->GetFontName(), "Courier");

  // Asked for through GetCellProperties, the object knows its cell (a shared one does not).
  EXPECT_EQ(b->GetOwnerCol(), -1);
  // The same object comes back, now with its owner cell filled in where it read -1 before.
  EXPECT_EQ(g->GetCellProperties(2, 1), b);
  EXPECT_EQ(b->GetOwnerCol(), 2);
  EXPECT_EQ(b->GetOwnerRow(), 1);
  EXPECT_EQ(b->GetFontName(), "Courier");

  // A block over styled cells keeps its spans in the cells' own records.
  g->StyledProps(4, 2)->SetBrushColor(clYellow);
  g->StyledProps(5, 3)->SetBrushColor(clLime);
  g->MergeCells(4, 2, 2, 2);
  // Covers a cell that already had a record of its own, (5, 3), and below one that had no object
  // before the merge, (5, 2). The spans must not end up in the shared record, or every other cell
  // using it, such as (1, 4), would seem merged.
  EXPECT_EQ(g->GetCellProperties(5, 3)->GetBaseCell(5, 3), TPoint(4, 2));
  EXPECT_EQ(g->GetCellEx(5, 3), "4,2");
  EXPECT_EQ(g->StyledProps(5, 2)->GetBaseCell(5, 2), TPoint(4, 2));
  EXPECT_EQ(g->StyledProps(5, 3)->GetBrushColor(), clLime) << "the cell keeps its colour";
  EXPECT_EQ(g->StyledProps(1, 4)->GetCellSpanX(), -1) << "other shared objects are untouched";
}

TEST_F(CellStore, AssignCopiesItsFieldsAndLeavesTheRest) {
  // Both objects live on the stack and are never put in a grid slot, so the grid will not try to
  // free them.
  TCellProperties src(g.get(), 1, 2), dst(g.get(), 3, 4);
  src.SetIsBaseCell(false);
  src.SetCellSpanX(1);
  src.SetCellSpanY(2);
  src.SetAlignment(taCenter);
  src.SetBorderColor(clRed);
  src.SetBorderWidth(2);
  src.SetBrushColor(clBlue);
  src.SetBrushStyle(bsCross);
  src.SetFontColor(clGreen);
  src.SetFontStyle(TFontStyles{fsItalic});
  src.SetFontName("Arial");
  src.SetFontSize(14);
  src.SetReadOnly(true);
  src.SetEditor(edComboList);
  src.SetVAlignment(vtaBottom);
  src.SetWordWrap(false);
  src.SetNodeLevel(3);
  // The pointer is only stored and compared, never used as a control.
  src.SetControl(reinterpret_cast<TControl*>(g.get()));
  // Not copied:
  src.SetBrushColorTo(clYellow);
  src.SetGradientDirection(GradientHorizontal);
  src.SetCellObject(g.get());
  src.SetGraphicObject(g.get());
  src.SetFooterCalc(acSUM);
  src.SetPaintPass(9);
  dst.Assign(&src);
  EXPECT_FALSE(dst.GetIsBaseCell());
  EXPECT_EQ(dst.GetCellSpanX(), 1);
  EXPECT_EQ(dst.GetCellSpanY(), 2);
  // The owner cell is copied as well: dst was made for (3, 4) and afterwards names the source's
  // cell (1, 2).
  EXPECT_EQ(dst.GetOwnerCol(), 1);
  EXPECT_EQ(dst.GetOwnerRow(), 2);
  EXPECT_EQ(dst.GetAlignment(), taCenter);
  EXPECT_EQ(dst.GetBorderColor(), clRed);
  EXPECT_EQ(dst.GetBorderWidth(), 2);
  EXPECT_EQ(dst.GetBrushColor(), clBlue);
  EXPECT_EQ(dst.GetBrushStyle(), bsCross);
  EXPECT_EQ(dst.GetFontColor(), clGreen);
  EXPECT_EQ(dst.GetFontStyle(), TFontStyles{fsItalic});
  EXPECT_EQ(dst.GetFontName(), "Arial");
  EXPECT_EQ(dst.GetFontSize(), 14);
  EXPECT_TRUE(dst.GetReadOnly());
  EXPECT_EQ(dst.GetEditor(), edComboList);
  EXPECT_EQ(dst.GetVAlignment(), vtaBottom);
  EXPECT_FALSE(dst.GetWordWrap());
  EXPECT_EQ(dst.GetNodeLevel(), 3);
  EXPECT_EQ(dst.GetControl(), src.GetControl());
  EXPECT_EQ(dst.GetBrushColorTo(), clNone);
  EXPECT_EQ(dst.GetGradientDirection(), GradientVertical);
  EXPECT_EQ(dst.GetCellObject(), nullptr);
  EXPECT_EQ(dst.GetGraphicObject(), nullptr);
  EXPECT_EQ(dst.GetFooterCalc(), acNONE);
  EXPECT_EQ(dst.GetPaintPass(), 0);
  EXPECT_EQ(dst.ParentGrid(), g.get());

  TFont font;
  EXPECT_THROW(dst.Assign(&font), EConvertError);
}

TEST_F(CellStore, PropertiesStreamInTheirOwnOrderWithoutDefaults) {
  std::vector<std::string> names;
  TCellProperties p(g.get(), 0, 0);
  for (PPropInfo info : GetPropList(TCellProperties::StaticClass())) {
    names.push_back(info->Name);
    TTypeKind k = info->PropType->Kind;
    // Class and string properties are left out of the check; all other kinds must report that they
    // have no default, so that they are written to the stream whatever their value.
    if (k != tkClass && k != tkLString && k != tkString) {
      EXPECT_FALSE(IsDefaultPropValue(&p, info)) << info->Name;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"IsBaseCell", "CellSpanX", "CellSpanY", "OwnerCol", "OwnerRow",
                                             "Alignment", "BorderColor", "BorderWidth", "BrushColor", "BrushColorTo",
                                             "BrushStyle", "CellObject", "FontColor", "FontName", "FontSize",
                                             "FontStyle", "Editor", "GradientDirection", "ReadOnly", "VAlignment",
                                             "WordWrap", "NodeLevel", "Control"}));
}

// Sequences of copies, drops, clears, deletes and destruction: every object is freed exactly once,
// and none is left when the grid goes (the address sanitizer sees any slip).
TEST_F(CellStore, SharedPropertyObjectsAreFreedExactlyOnce) {
  struct Step {
    const char* name;
    std::function<void(Grid&)> run;
  };
  const std::vector<std::vector<Step>> scripts = {
      {{"copy rows then clear both", [](Grid& t) { t.CopyRows(5, 1); }},
       {"clear props", [](Grid& t) { t.ClearProps(); }}},
      {{"copy cols", [](Grid& t) { t.CopyCols(4, 1); }},
       {"clear source column", [](Grid& t) { t.ClearPropRect(1, 0, 1, 7); }},
       {"clear target column", [](Grid& t) { t.ClearPropRect(4, 0, 4, 7); }}},
      {{"copy rows", [](Grid& t) { t.CopyRows(6, 1); }},
       {"nil the copy", [](Grid& t) { t.NilRow(6); }},
       {"replace one", [](Grid& t) { t.SetCellProperties(1, 1, nullptr); }}},
      {{"nil a cell", [](Grid& t) { t.NilCell(1, 1); }},
       {"put it back elsewhere via the row view",
        [](Grid& t) { t.Rows(3)->Assign(t.Rows(1)); }}},
      {{"copy rows", [](Grid& t) { t.CopyRows(2, 1); }},
       {"delete the source row", [](Grid& t) { t.DeleteRow(1); }},
       {"shrink", [](Grid& t) { t.SetRowCount(2); }}},
      {{"swap two slots through a scratch reference",
        [](Grid& t) {
          // Between the two writes the first object is in no slot, only in this local variable.
          // Overwriting a slot must therefore not free what was in it.
          TObject* a = t.GetGridObject(1, 1);
          t.SetGridObject(1, 1, t.GetGridObject(2, 1));
          t.SetGridObject(2, 1, a);
        }},
       {"clear the row", [](Grid& t) { t.ClearPropRow(1); }}},
      {{"nothing: the destructor frees them", [](Grid&) {}}},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.front().name);
    // Starts each script on a new grid. The counter is cleared afterwards, and then two counted
    // objects are placed and merged, so that sharing and spans are both in play.
    SetUp();
    alive = 0;
    Own(1, 1);
    Own(2, 1);
    g->MergeCells(1, 1, 2, 1);
    // An ordinary object made by the grid itself. It is not counted, but the grid has to free it
    // too.
    g->GetCellProperties(0, 7);
    for (const Step& s : script) s.run(*g);
    // Destroying the grid comes before the count is checked, because some scripts leave objects in
    // their slots for the destructor.
    g.reset();
    EXPECT_EQ(alive, 0);
  }
}

TEST_F(CellStore, ClearingAndNillingFreeOnlyWhatTheyShould) {
  Counted* p = Own(1, 1);
  // The target row comes first and the source second. Row 3 then holds the same object as row 1
  // and not a copy, so it may be freed only when the last slot lets go.
  g->CopyRows(3, 1);
  ASSERT_EQ(g->GetGridObject(1, 3), p);
  g->ClearPropCell(1, 1);
  EXPECT_EQ(alive, 1) << "the copy still holds it";
  EXPECT_EQ(g->GetCellProperties(1, 3), p);
  g->ClearPropCell(1, 3);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(g->HasCellProperties(1, 3));

  Counted* q = Own(2, 2);
  // Nilling clears the text and drops the reference without freeing, so q is the only pointer left
  // and the object has to go back into a slot to be freed later.
  g->NilCell(2, 2);
  EXPECT_EQ(alive, 1) << "dropping the reference frees nothing";
  EXPECT_EQ(g->GetGridCell(2, 2), "");
  g->SetGridObject(4, 4, q);  // taken back by another slot
  // The right column 3 is less than the left column 4, so the rectangle is empty although (4, 4),
  // where q now is, is one of its corners.
  g->ClearPropRect(4, 4, 3, 4);
  EXPECT_EQ(alive, 1) << "an empty rectangle clears nothing";
  g->ClearPropRect(0, 0, 5, 7);
  EXPECT_EQ(alive, 0);
}

}  // namespace

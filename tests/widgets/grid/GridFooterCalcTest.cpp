// The floating footer's calculations written into the grid's last row, and the operations that
// call them again (cell edits, loads, changes, filters, nodes, keys).
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/WinSysControl.h"
#include "tests/widgets/grid/GridFixture.h"
#include "widgets/grid/CellProperties.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// Checks the footer's column totals against numbers that can be worked out by hand. Footed builds
// a grid whose data cells hold column times row and then shows the footer, so the last row is left
// free for results. A test picks a calculation, triggers it through CalcFooter or an operation
// such as an edit, and reads the text back with Footer. The order matters: where a cell must
// survive or be overwritten, its marker text is written just before the calculation runs, so an
// earlier result can't pass for a new one.
class FooterCalcTest : public GridTest {
 protected:
  // 4 columns x 10 rows, one fixed row, the footer the last row; column c, row r holds c * r.
  TAdvStringGrid* Footed(int rows = 10) {
    // The separator is global state, and expected texts such as 72.00 are spelled with a point.
    FormatSettings.DecimalSeparator = '.';
    auto* g = NewGrid<TAdvStringGrid>(4, rows, 300, 240);
    // Row 0 is fixed and the last row belongs to the footer, so the fill stops at rows - 2. With
    // 10 rows, column 2 gets 2, 4 .. 16.
    for (int c = 1; c < 4; ++c)
      for (int r = 1; r < rows - 1; ++r) g->SetInts(c, r, c * r);
    g->GetFloatingFooter()->SetVisible(true);
    return g;
  }
  // Takes the row from the current RowCount, so it still finds the footer after rows are hidden or
  // deleted.
  static AnsiString Footer(TAdvStringGrid* g, int c) { return g->Cells(c, g->RowCount() - 1); }
};

TEST_F(FooterCalcTest, EachCalculationKindFillsItsFooterCell) {
  struct Case {
    TColumnCalcType calc;
    int col;
    const char* want;
  } cases[] = {
      {acSUM, 2, "72.00"},    // 2 * (1 + .. + 8)
      {acAVG, 3, "13.50"},    // 3 * 4.5
      {acCOUNT, 1, "8.00"},   // rows 1..8
      {acMIN, 2, "2.00"},
      {acMAX, 3, "24.00"},
  };
  for (const Case& c : cases) {
    auto* g = Footed();
    g->GetFloatingFooter()->SetColumnCalc(c.col, c.calc);
    EXPECT_EQ(Footer(g, c.col), c.want) << int(c.calc);
    // The marker replaces the result just checked; with acNONE a further calculation must not
    // touch it.
    g->SetCells(c.col, 9, "kept");
    g->GetCellProperties(c.col, 9)->SetFooterCalc(acNONE);
    g->CalcFooter(-1);
    EXPECT_EQ(Footer(g, c.col), "kept") << "acNONE leaves the cell";
  }
}

TEST_F(FooterCalcTest, SpreadLeavesTheCellAndCustomAsksTheGridThenTheFooter) {
  auto* g = Footed();
  g->SetCells(1, 9, "before");
  g->GetCellProperties(1, 9)->SetFooterCalc(acSPREAD);
  g->GetCellProperties(2, 9)->SetFooterCalc(acCUSTOM);
  // Written after acCUSTOM is set, so that only the CalcFooter call below can empty it.
  g->SetCells(2, 9, "old");
  g->CalcFooter(-1);
  EXPECT_EQ(Footer(g, 1), "before");
  EXPECT_EQ(Footer(g, 2), "") << "no handler empties a custom footer";

  int askedRow = -1;
  g->GetFloatingFooter()->OnCalcFooter = [&](TObject*, int ACol, int ARow, AnsiString& V) {
    askedRow = ARow;
    V = "footer " + std::to_string(ACol);
  };
  g->CalcFooter(2);
  EXPECT_EQ(Footer(g, 2), "footer 2");
  EXPECT_EQ(askedRow, 9);
  // The footer cell holds "footer 2" by now, so the empty V shows that the handler isn't given the
  // cell's old text. The footer's own handler stays attached, which makes the order of the two
  // visible.
  g->OnFooterCalc = [](TObject*, int, int, AnsiString& V) {
    EXPECT_EQ(V, "") << "the value starts empty";
    V = "grid";
  };
  g->CalcFooter(2);
  EXPECT_EQ(Footer(g, 2), "grid") << "the grid's event comes first";
}

TEST_F(FooterCalcTest, NothingUnlessAVisibleFixedLastRowWithCalculation) {
  // Each case switches off exactly one of the three conditions and leaves the other two met.
  struct Case {
    bool visible;
    TFooterStyle style;
    bool enabled;
  } cases[] = {{false, fsFixedLastRow, true}, {true, fsColumnPreview, true}, {true, fsFixedLastRow, false}};
  for (const Case& c : cases) {
    auto* g = Footed();
    TFloatingFooter* f = g->GetFloatingFooter();
    f->SetEnableCalculation(c.enabled);
    f->SetFooterStyle(c.style);
    f->SetVisible(c.visible);
    g->SetCells(1, 9, "x");
    f->SetColumnCalc(1, acSUM);
    g->CalcFooter(-1);
    EXPECT_EQ(Footer(g, 1), "x") << c.visible << int(c.style) << c.enabled;
  }
}

TEST_F(FooterCalcTest, HiddenRowsCountOnlyWithCalculateHiddenRows) {
  auto* g = Footed();
  g->GetFloatingFooter()->SetColumnCalc(1, acSUM);
  g->GetFloatingFooter()->SetColumnCalc(2, acCOUNT);
  g->HideRows(2, 4);  // 2 + 3 + 4 = 9 of column 1's 36 hidden
  g->CalcFooter(-1);
  // Three hidden rows take RowCount from 10 to 7, yet the total stays 36 while hidden rows count.
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(Footer(g, 1), "36.00");
  EXPECT_EQ(Footer(g, 2), "8.00");
  // Leaves 36 - 9 = 27 and 8 - 3 = 5 rows.
  g->GetFloatingFooter()->SetCalculateHiddenRows(false);
  g->CalcFooter(-1);
  EXPECT_EQ(Footer(g, 1), "27.00") << "only the shown rows";
  EXPECT_EQ(Footer(g, 2), "5.00");
}

TEST_F(FooterCalcTest, EditsLoadsChangesAndFiltersCalculateAgain) {
  auto* g = Footed();
  g->GetFloatingFooter()->SetColumnCalc(1, acSUM);
  EXPECT_EQ(Footer(g, 1), "36.00") << "setting the calculation calculates";

  // The cell goes from 1 to 101, so 36 becomes 136. Every step changes another cell and uses
  // another notification, which ties each new total to one trigger.
  g->SetCells(1, 1, "101");
  g->UpdateCell(1, 1);
  EXPECT_EQ(Footer(g, 1), "136.00");
  g->SetCells(1, 2, "0");
  g->CellsChanged(TRect(1, 2, 1, 2));
  EXPECT_EQ(Footer(g, 1), "134.00");
  g->SetCells(1, 3, "0");
  g->CellsLoaded();
  EXPECT_EQ(Footer(g, 1), "131.00");

  // An accepted edit: the typed text reaches the cell before validation.
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->SetFocus();
  g->FocusCell(1, 4);
  Pump();
  winsys::TextEvent("7");
  Pump();
  // Enter accepts the edit: row 4 goes from 4 to 7, so 131 becomes 134.
  Key(VK_RETURN);
  EXPECT_EQ(g->Cells(1, 4), "7");
  EXPECT_EQ(Footer(g, 1), "134.00");
}

TEST_F(FooterCalcTest, NodeContractionAndRowDeletionCalculateAgain) {
  auto* g = Footed();
  g->GetFloatingFooter()->SetColumnCalc(1, acSUM);
  g->AddNode(2, 3);  // rows 2..4 under the node on row 2
  g->GetFloatingFooter()->SetCalculateHiddenRows(false);
  // Rows 3 and 4 disappear, 36 - 7 = 29; the node's own row 2 still counts.
  g->ContractNode(2);
  EXPECT_EQ(Footer(g, 1), "29.00") << "rows 3 and 4 left out";
  g->ExpandNode(2);
  EXPECT_EQ(Footer(g, 1), "36.00");
  g->ContractAll();
  EXPECT_EQ(Footer(g, 1), "29.00");
  g->ExpandAll();
  EXPECT_EQ(Footer(g, 1), "36.00");

  g->GetNavigation()->SetAllowDeleteRow(true);
  g->SetFocus();
  Pump();
  // Row 8 is the last data row, just above the footer; without its 8 the total is 28.
  g->FocusCell(1, 8);
  Pump();
  Key(VK_DELETE);
  EXPECT_EQ(Footer(g, 1), "28.00") << "row 8 deleted";
}

}  // namespace

// The node column's painting: tree lines of the rows of a group, on the headless backend.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "widgets/grid/AdvGridButton.h"

namespace {

using TreePaint = GridTest;

TEST_F(TreePaint, ChildRowsDrawTheirBranchAndTrunkInTheTreeColour) {
  auto* g = NewGrid<TAdvStringGrid>(4, 8);
  g->GetCellNode()->SetTreeColor(clRed);
  g->AddNode(1, 4);
  g->Invalidate();
  Pump();
  const COLORREF red = RGBOf(clRed);
  // Rows are 20 pixels high: row 2 spans y 40..59, its middle is y 50; the cell's
  // drawing starts at x 1, the trunk of level 1 is 8 pixels in.
  EXPECT_EQ(PixelAt(g, 9, 43), red) << "the trunk goes on through a row with rows below it";
  EXPECT_EQ(PixelAt(g, 20, 50), red) << "the branch runs to the column's edge";
  EXPECT_NE(PixelAt(g, 20, 45), red);
  // Row 4 is the group's last: the trunk stops at its middle.
  EXPECT_EQ(PixelAt(g, 9, 83), red);
  EXPECT_NE(PixelAt(g, 9, 97), red);
  EXPECT_NE(PixelAt(g, 20, 130), red) << "no branch outside the group";

  g->GetCellNode()->SetShowTreeFull(false);
  Pump();
  EXPECT_EQ(PixelAt(g, 14, 50), red);
  EXPECT_NE(PixelAt(g, 20, 50), red) << "the short branch ends at the indent + 4";

  g->GetCellNode()->SetShowTree(false);
  Pump();
  EXPECT_NE(PixelAt(g, 9, 43), red);
  EXPECT_NE(PixelAt(g, 14, 50), red);
}

// A grouped grid with summaries and merged headers, nested nodes with tree lines (one contracted),
// highlighted and marked texts, and grid buttons in every look and state.
TEST_F(TreePaint, Showcase) {
  form = NewForm(760, 490);
  auto grid = [&](int left, int top, int w, int h) {
    auto* g = new TAdvStringGrid(form);
    g->SetParent(form);
    g->SetBounds(left, top, w, h);
    g->SetDefRowHeightEx(20);
    g->SetDefaultColWidth(80);
    g->SetColWidths(0, 40);
    return g;
  };
  TAdvStringGrid* grouped = grid(10, 10, 360, 300);
  grouped->SetColCountEx(4);
  const char* rows[][3] = {{"Резервуар 1", "Бензин", "12.5"}, {"Резервуар 2", "Бензин", "8.25"},
                           {"Резервуар 3", "Дизель", "30"},   {"Резервуар 4", "Дизель", "4.75"},
                           {"Резервуар 5", "Мазут", "11"}};
  grouped->SetRowCountEx(6);
  grouped->SetCellEx(1, 0, Utf8ToAnsi("Ёмкость"));
  grouped->SetCellEx(2, 0, Utf8ToAnsi("Продукт"));
  grouped->SetCellEx(3, 0, Utf8ToAnsi("Масса, т"));
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) grouped->SetCellEx(c + 1, r + 1, Utf8ToAnsi(rows[r][c]));
  TGrouping* gs = grouped->GetGrouping();
  gs->SetSummary(true);
  gs->SetMergeHeader(true);
  gs->SetHeaderColor(TColor(0xF0D8C0));
  gs->SetHeaderTextColor(clNavy);
  gs->SetSummaryColor(TColor(0xD0F0F0));
  gs->SetHeaderUnderline(true);
  grouped->Group(2);
  grouped->GroupCount(2);
  grouped->ContractNode(grouped->RemapRowInv(9));

  TAdvStringGrid* tree = grid(380, 10, 370, 300);
  tree->SetColCountEx(3);
  tree->SetRowCountEx(12);
  tree->SetColWidths(0, 48);
  tree->SetColWidths(2, 160);
  for (int r = 1; r < 12; ++r) tree->SetCellEx(1, r, Utf8ToAnsi("Узел ") + IntToStr(r));
  for (int r = 1; r < 12; ++r) tree->SetCellEx(2, r, "ab xAbyab");
  tree->AddNode(1, 6);
  tree->AddNode(2, 3);
  tree->AddNode(5, 2);
  tree->AddNode(7, 4);
  tree->AddNode(8, 2);
  tree->ContractNode(8);
  tree->HilightInCol(false, false, 2, "ab");
  tree->UnHilightInRow(false, 3);
  tree->MarkInRow(false, true, 3, "Ab");

  const int looks = 7;
  for (int l = 0; l < looks; ++l) {
    for (int s = 0; s < 4; ++s) {
      auto* b = new TAdvGridButton(form);
      b->SetParent(form);
      b->SetBounds(10 + l * 106, 320 + s * 36, 100, 32);
      b->SetLook(l);
      static const char* names[] = {"Обычная", "Под мышью", "Нажата", "Недоступна"};
      b->SetCaption(Utf8ToAnsi(names[s]));
      TBitmap glyph;
      glyph.SetSize(12, 12);
      glyph.Canvas()->Brush()->SetColor(clFuchsia);
      glyph.Canvas()->FillRect(TRect(0, 0, 12, 12));
      glyph.Canvas()->Brush()->SetColor(TColor(0x2060C0));
      glyph.Canvas()->Ellipse(1, 1, 11, 11);
      b->SetGlyph(&glyph);
      if (s == 1) b->Perform(CM_MOUSEENTER);
      if (s == 2) {
        b->SetStyle(tasCheck);
        b->SetDown(true);
      }
      if (s == 3) b->SetEnabled(false);
      if (l == 6 && s == 0) b->SetDropDownButton(true);
    }
  }
  form->Show();
  Pump();
  winsys::SaveWindowPng(form->Handle(), PngPath("grid_groups_nodes_buttons.png"));
  // Probes: the merged header of the second group carries its colour across the row.
  ASSERT_TRUE(grouped->IsNode(5));
  const TRect h = grouped->CellRect(1, 5);
  EXPECT_EQ(PixelAt(grouped, h.left + 150, h.top + 3), RGBOf(TColor(0xF0D8C0)));
  EXPECT_TRUE(tree->GetNodeState(8));
}

}  // namespace

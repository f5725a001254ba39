// The string grid as a component: its defaults, dimensions, bounds and scroll-bar policy, its form
// resource, copying and the owner form's resize listeners.
#include <cstring>

#include "GridFixture.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Resources.h"

namespace {

using AdvGrid = GridTest;

TEST_F(AdvGrid, ANewGridHoldsItsDefaultsAndEveryPublishedDefaultButFixedRowHeight) {
  auto* g = new TAdvStringGrid(NewForm());
  EXPECT_EQ(g->GetRowCountEx(), 10);
  EXPECT_EQ(g->GetColCountEx(), 5);
  EXPECT_EQ(g->GetFixedRowsEx(), 1);
  EXPECT_EQ(g->GetFixedColsEx(), 1);
  EXPECT_EQ(g->GetDefRowHeightEx(), 22);
  EXPECT_EQ(g->GetFixedRowHeight(), 22);
  EXPECT_EQ(g->RowHeights(0), 22);
  EXPECT_EQ(g->GetSelectionColor(), TColor(0xEACAB6));
  EXPECT_EQ(g->GetLook(), glXP);
  EXPECT_EQ(g->Width(), 400);
  EXPECT_EQ(g->Height(), 250);
  EXPECT_EQ(g->DataRowCount(), 10);
  EXPECT_EQ(g->GetFloatFormat(), "%.2f");
  EXPECT_EQ(g->GetXYOffset(), TPoint(2, 2));
  EXPECT_TRUE(g->GetShowSelection());
  EXPECT_FALSE(g->GetDefaultDrawing());
  EXPECT_TRUE(g->GetOptions().Contains(goDrawFocusSelected));
  EXPECT_TRUE(g->ControlStyle().Contains(csAcceptsControls));
  EXPECT_EQ(g->FixedGradient().From, TColor(0xFFFFFF));
  EXPECT_EQ(g->FixedGradient().To, TColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(g->GetArrowColor(), clLime);

  // The grid's own declared defaults hold, but for FixedRowHeight (declared 21, set to 22) and
  // ScrollWidth (the system's scroll-bar width).
  int checked = 0;
  // Walks the published properties and compares those declared by the two grid classes. Properties
  // inherited from further up are skipped, as are those without a declared default or an ordinal
  // getter.
  for (PPropInfo p : GetPropList(TAdvStringGrid::StaticClass())) {
    bool own = p->Owner == TAdvStringGrid::StaticClass() || p->Owner == TBaseGrid::StaticClass();
    if (!own || !p->HasDefault || !p->GetOrd) continue;
    ++checked;
    // The two exceptions are counted but not compared here; each has its own check after the loop.
    if (p->Name == "FixedRowHeight" || p->Name == "ScrollWidth") continue;
    EXPECT_TRUE(IsDefaultPropValue(g, p)) << p->Name;
  }
  // Guards the loop itself: if the filter ever matched nothing, the comparisons above would pass
  // without testing anything.
  EXPECT_GE(checked, 75);
  EXPECT_FALSE(IsDefaultPropValue(g, GetPropInfo(g, "FixedRowHeight"))) << "declared 21, set to 22";
  EXPECT_EQ(GetOrdProp(g, "ScrollWidth"), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(GetStrProp(g, "Version"), "4.0.0.1");
  // Writing the version is accepted without an error but changes nothing.
  SetStrProp(g, "Version", "9.9");
  EXPECT_EQ(GetStrProp(g, "Version"), "4.0.0.1");
}

TEST_F(AdvGrid, CountsAndTheAlwaysFixedRowsAndColumns) {
  auto* g = new TAdvStringGrid(NewForm());
  // A count of zero is raised to one row, and that row can't be fixed, so the fixed count drops to
  // zero with it.
  g->SetRowCountEx(0);
  EXPECT_EQ(g->GetRowCountEx(), 1);
  EXPECT_EQ(g->GetFixedRowsEx(), 0);
  g->SetRowCountEx(3);
  // At least one row must stay unfixed: three fixed rows of three raise instead of being cut down.
  EXPECT_THROW(g->SetFixedRowsEx(3), EInvalidGridOperation);

  // With this switch on, the same kind of request no longer raises. Five fixed rows in a grid of
  // three are cut to two, and the five is remembered for when the grid grows.
  g->SetFixedRowAlways(true);
  g->SetFixedRowsEx(5);
  EXPECT_EQ(g->GetFixedRowsEx(), 2);
  g->SetRowCountEx(10);
  EXPECT_EQ(g->GetFixedRowsEx(), 5) << "the requested count comes back";
  g->SetRowCountEx(1);
  EXPECT_EQ(g->GetFixedRowsEx(), 1) << "no fixed rows left, but one is reported";

  g->SetFixedColAlways(true);
  g->SetFixedColsEx(0);
  EXPECT_EQ(g->GetFixedColsEx(), 1);
  // The two getters part here: GetFixedColsEx reports at least one column while the switch is on,
  // whereas FixedCols gives the number really in force.
  EXPECT_EQ(g->FixedCols(), 0);
  g->SetColCountEx(2);
  g->SetFixedColsEx(1);
  // With a single column left none can be fixed, but the request for one is kept and takes effect
  // again once there are six columns.
  g->SetColCountEx(1);
  EXPECT_EQ(g->FixedCols(), 0);
  g->SetColCountEx(6);
  EXPECT_EQ(g->FixedCols(), 1);
  // These are high-water marks and don't fall when the grid shrinks: columns went 5, 2, 1, 6 and
  // rows never passed 10. DataRowCount follows the present count, which is 1.
  EXPECT_EQ(g->MaxColCountEver(), 6);
  EXPECT_EQ(g->MaxRowCountEver(), 10);
  EXPECT_EQ(g->DataRowCount(), 1);
}

TEST_F(AdvGrid, FixedColumnWidthAndFixedRowHeight) {
  auto* g = new TAdvStringGrid(NewForm());
  g->SetColCountEx(5);
  g->SetFixedColsEx(2);
  g->SetColWidths(0, 30);
  // The default width counts as "no wish", so column 0 keeps the 30 it was given by hand.
  g->SetFixedColWidth(g->GetDefaultColWidth());
  EXPECT_EQ(g->ColWidths(0), 30) << "the default width changes nothing";
  // Applies to both fixed columns; column 2 is the first that scrolls and keeps its 64.
  g->SetFixedColWidth(50);
  EXPECT_EQ(g->ColWidths(0), 50);
  EXPECT_EQ(g->ColWidths(1), 50);
  EXPECT_EQ(g->ColWidths(2), 64);
  EXPECT_EQ(g->GetFixedColWidth(), 50);

  // Only the fixed row changes, as the 22 of row 1 shows.
  g->SetFixedRowHeight(30);
  EXPECT_EQ(g->RowHeights(0), 30);
  EXPECT_EQ(g->RowHeights(1), 22);
  g->SetFixedRowHeight(22);
  EXPECT_EQ(g->RowHeights(0), 22) << "equal to the default: every row takes the default";
  EXPECT_EQ(g->GetFixedRowHeight(), 22);
}

TEST_F(AdvGrid, IntegralHeightRoundsToWholeRows) {
  auto* g = new TAdvStringGrid(NewForm(600, 400));
  // The owner form is also made the parent, and the same assignment stores it in the fixture's
  // form member.
  g->SetParent(form = static_cast<TForm*>(g->Owner()));
  g->SetColCountEx(3);
  g->SetBorderStyle(bsSingle);
  g->SetIntegralHeight(true);
  // The results follow (asked - 2) / 22 * 22 + 4 in whole numbers. For 100 that is 98 / 22 = 4
  // rows, 88 + 4 = 92. For 113 it is 5 rows, 110 + 4 = 114, so the result can be one more than was
  // asked. Heights that already fit, 92 and 114, stay put.
  struct Case {
    int asked, got;
  } cases[] = {{100, 92}, {92, 92}, {113, 114}, {114, 114}, {30, 26}};
  for (const Case& k : cases) {
    g->SetHeight(k.asked);
    EXPECT_EQ(g->Height(), k.got) << k.asked;
  }
  // A horizontal scroll bar is kept below the whole rows.
  g->SetColCountEx(20);
  g->SetHeight(100);
  // The bar's height is read from the system, so the expected value holds at any setting. With 17,
  // for example, 81 / 22 gives 3 rows and the height is 66 + 17 + 4 = 87.
  const int s = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(g->Height(), (100 - s - 2) / 22 * 22 + s + 4);
  g->SetIntegralHeight(false);
  // With rounding off, the same 100 that became 92 before is taken as it is.
  g->SetHeight(100);
  EXPECT_EQ(g->Height(), 100);
}

TEST_F(AdvGrid, ScrollBarAlwaysShowsTheBarsUntilTheyAreNeeded) {
  auto* g = NewGrid<TAdvStringGrid>(3, 3);
  g->SetScrollBarsEx(ssBoth);
  // Looks at the window's style bits, so it tells what the system shows and not what the grid's
  // properties say.
  auto shown = [&](DWORD bar) { return (GetWindowLong(g->Handle(), GWL_STYLE) & bar) != 0; };
  // Nine cells fit in the window, so ssBoth alone shows no bar; whatever appears next is due to
  // the always setting.
  EXPECT_FALSE(shown(WS_VSCROLL));
  g->SetScrollBarAlways(saBoth);
  EXPECT_TRUE(shown(WS_VSCROLL));
  EXPECT_TRUE(shown(WS_HSCROLL));
  SCROLLINFO si{};
  // GetScrollInfo needs the size and the mask filled in before the call, or it fails.
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  g->SetScrollBarAlways(saVert);
  EXPECT_TRUE(shown(WS_VSCROLL));
  EXPECT_FALSE(shown(WS_HSCROLL));
  // Now the rows no longer fit, and the bar that was only for show has to take a real range.
  g->SetRowCountEx(60);
  EXPECT_TRUE(shown(WS_VSCROLL));
  ASSERT_TRUE(GetScrollInfo(g->Handle(), SB_VERT, &si));
  EXPECT_GT(si.nMax, si.nMin) << "a bar with somewhere to go";
  g->SetRowCountEx(3);
  // Both reasons for a bar are gone: three rows fit again and nothing asks for it to stay.
  g->SetScrollBarAlways(saNone);
  EXPECT_FALSE(shown(WS_VSCROLL));
}

// A console-like form resource that sets the grid's plain properties.
const char* const kGridFormText = R"(object GridForm: TGridForm
  Left = 0
  Top = 0
  Width = 520
  Height = 320
  Caption = 'Grid'
  object Grid1: TAdvStringGrid
    Left = 8
    Top = 8
    Width = 480
    Height = 240
    ColCount = 4
    DefaultColWidth = 80
    DefaultRowHeight = 18
    FixedCols = 0
    RowCount = 9
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected, goEditing]
    ScrollBars = ssVertical
    ActiveCellFont.Color = clWindowText
    ActiveCellFont.Height = -11
    ActiveCellFont.Name = 'Tahoma'
    ActiveCellFont.Style = [fsBold]
    ActiveCellColor = 15387318
    ActiveCellColorTo = clNone
    ColumnHeaders.Strings = (
      'Channel'
      'Level')
    FixedColWidth = 80
    FixedRowHeight = 18
    FixedFont.Color = clNavy
    FixedFont.Height = -11
    FixedFont.Name = 'Tahoma'
    FixedFont.Style = [fsBold]
    FloatFormat = '%.3f'
    VAlignment = vtaCenter
    WordWrap = False
    AutoThemeAdapt = False
    AutoSize = False
    EnhTextSize = True
    AutoNumAlign = True
    Anchors = [akLeft, akTop, akRight]
    ColWidths = (
      60
      120
      80
      80)
  end
end
)";

// The form class the resource text above describes. Its class name must match the one in the text
// and the name under which the resource is registered.
class TGridForm : public TForm {
  RK4T_CLASS(TGridForm, TForm)
 public:
  using TForm::TForm;
  // Null until the form is read; the published field is then set to the child object of the same
  // name, so renaming it here means renaming it in the text.
  TAdvStringGrid* Grid1 = nullptr;
  RK4T_FIELD(Grid1);
};
RK4T_PUBLISHED(TGridForm)

TEST_F(AdvGrid, AFormResourceWithTheConsolesPlainPropertiesLoads) {
  // Static, so the resource is registered once and stays so for the rest of the run. It must come
  // before the form is created, which looks it up. The length leaves out the terminating zero.
  static const TResourceRegistrar registrar("TGridForm", "RCDATA",
                                            reinterpret_cast<const unsigned char*>(kGridFormText),
                                            std::strlen(kGridFormText));
  auto* f = NewForm<TGridForm>(0);
  TAdvStringGrid* g = f->Grid1;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetColCountEx(), 4);
  EXPECT_EQ(g->GetRowCountEx(), 9);
  EXPECT_EQ(g->GetFixedColsEx(), 0);
  EXPECT_EQ(g->GetFixedRowsEx(), 1);
  EXPECT_EQ(g->GetDefRowHeightEx(), 18);
  EXPECT_EQ(g->GetFixedRowHeight(), 18);
  // The ColWidths list in the text is 60, 120, 80, 80. Getting 120 here shows that the list is
  // applied after DefaultColWidth, which would otherwise set every column to 80.
  EXPECT_EQ(g->ColWidths(1), 120);
  EXPECT_EQ(g->ColWidths(3), 80);
  EXPECT_TRUE(g->GetOptions().Contains(goEditing));
  EXPECT_EQ(g->GetScrollBarsEx(), ssVertical);
  EXPECT_EQ(g->GetActiveCellColor(), TColor(15387318));
  EXPECT_EQ(g->GetColumnHeaders()->Count(), 2);
  EXPECT_EQ(g->GetFixedFont()->GetColor(), clNavy);
  EXPECT_EQ(g->GetFloatFormat(), "%.3f");
  EXPECT_EQ(g->GetVAlignment(), vtaCenter);
  // The alignment is also checked as the drawing flag derived from it.
  EXPECT_EQ(g->VerticalTextFlag(), UINT(DT_VCENTER));
  EXPECT_FALSE(g->GetWordWrapEx());
  EXPECT_TRUE(g->GetEnhTextSize());
  EXPECT_TRUE(g->GetAutoNumAlign());
  EXPECT_TRUE(g->GetAnchors().Contains(akRight));
  EXPECT_EQ(g->DataRowCount(), 9);
  // Written back, the form reads the same grid again.
  auto* again = new TGridForm(nullptr);
  forms.push_back(again);
  TextToComponent(ComponentToText(f), again);
  ASSERT_NE(again->Grid1, nullptr);
  EXPECT_EQ(again->Grid1->ColWidths(1), 120);
  EXPECT_EQ(again->Grid1->GetFloatFormat(), "%.3f");
  // The headers are compared with the first grid's, so the check holds whatever the resource text
  // lists.
  EXPECT_EQ(again->Grid1->GetColumnHeaders()->Text(), g->GetColumnHeaders()->Text());
  EXPECT_EQ(again->Grid1->GetFixedRowHeight(), 18);
}

TEST_F(AdvGrid, AssignCopiesLooksDimensionsSizesAndHeadersButNotHandlers) {
  auto* a = new TAdvStringGrid(NewForm());
  // Same owner as the first grid: the form just made is the last in the fixture's list.
  auto* b = new TAdvStringGrid(forms.back());
  a->SetColCountEx(7);
  a->SetRowCountEx(12);
  a->SetFixedRowsEx(2);
  a->SetColWidths(3, 99);
  a->SetRowHeights(5, 33);
  a->GetColumnHeaders()->Add("A");
  a->SetActiveCellColor(clRed);
  a->SetScrollBarAlways(saVert);
  int clicks = 0;
  // The handler is set on the source so that the check below means something: a copied one would
  // make clicks in one grid run code written for another.
  a->OnClickCell = [&](TObject*, int, int) { ++clicks; };
  b->Assign(a);
  EXPECT_EQ(b->GetColCountEx(), 7);
  EXPECT_EQ(b->GetRowCountEx(), 12);
  EXPECT_EQ(b->GetFixedRowsEx(), 2);
  EXPECT_EQ(b->ColWidths(3), 99);
  EXPECT_EQ(b->RowHeights(5), 33);
  EXPECT_EQ(b->GetColumnHeaders()->Text(), a->GetColumnHeaders()->Text());
  EXPECT_EQ(b->GetActiveCellColor(), clRed);
  EXPECT_EQ(b->GetScrollBarAlways(), saVert);
  EXPECT_FALSE(b->OnClickCell);
  TStringList notAGrid;
  // An unrelated source neither raises nor resets the grid, which still has the seven columns it
  // took from the first.
  b->Assign(&notAGrid);  // ignored
  EXPECT_EQ(b->GetColCountEx(), 7);
}

TEST_F(AdvGrid, GridsFollowTheirFormAndTheFormsHandlerRunsOncePerResize) {
  // Both orders are tried because the grids listen to the same form event. Taking out either one
  // must leave the other connected and the form's own handler in place.
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "destroyed in creation order" : "destroyed in reverse order");
    TForm* f = NewForm(400, 300);
    int formResizes = 0;
    bool fail = true;
    f->OnResize = [&](TObject*) {
      ++formResizes;
      // The failure must not leave SetBounds, and it must not keep the grids from being resized
      // either.
      if (fail) throw Exception("the form's own handler fails");
    };
    auto* g1 = new TAdvStringGrid(f);
    g1->SetParent(f);
    g1->SetBounds(0, 0, 200, 100);
    // Switched on after the bounds are set, so these are the sizes that the form's changes are
    // added to.
    g1->SetSizeWithForm(true);
    auto* g2 = new TAdvStringGrid(f);
    g2->SetParent(f);
    g2->SetBounds(0, 120, 150, 80);
    g2->SetSizeWithForm(true);
    f->Show();
    Pump();
    // Showing the form may already have resized it, so counting starts afresh here.
    formResizes = 0;
    EXPECT_NO_THROW(f->SetBounds(100, 100, 450, 330));
    Pump();
    EXPECT_EQ(formResizes, 1);
    // The form grew by 50 and 30, and each grid grows by the same: 200 x 100 becomes 250 x 130,
    // and 150 x 80 becomes 200 x 110.
    EXPECT_EQ(g1->Width(), 250);
    EXPECT_EQ(g1->Height(), 130);
    EXPECT_EQ(g2->Width(), 200);
    EXPECT_EQ(g2->Height(), 110);
    // So small that the grid would vanish: its size stays.
    f->SetBounds(100, 100, 150, 330);
    Pump();
    EXPECT_EQ(g2->Width(), 200);
    // The form gets its 300 back, but the grid must not gain them, as it never gave them up. The
    // widths checked after the next resize start again from 200 and 250.
    f->SetBounds(100, 100, 450, 330);
    Pump();

    delete (firstGoesFirst ? g1 : g2);
    formResizes = 0;
    f->SetBounds(100, 100, 470, 340);
    Pump();
    EXPECT_EQ(formResizes, 1);
    TAdvStringGrid* left = firstGoesFirst ? g2 : g1;
    // The form went from 450 to 470, so the remaining grid gains 20, whichever one it is.
    EXPECT_EQ(left->Width(), (firstGoesFirst ? 200 : 250) + 20);
    delete left;
    formResizes = 0;
    // No grid stands between the form and its handler any more, so the handler stops throwing
    // before the last resize.
    fail = false;
    f->SetBounds(100, 100, 480, 350);
    Pump();
    EXPECT_EQ(formResizes, 1) << "the form has its own handler back";
  }
}

TEST_F(AdvGrid, ReferencedComponentsAreForgottenWhenTheyGo) {
  auto* g = new TAdvStringGrid(NewForm());
  // The three components have no owner, so the test deletes them itself while the grid still
  // refers to them.
  auto* images = new TImageList(nullptr);
  auto* menu = new TPopupMenu(nullptr);
  auto* pictures = new TPictureContainer(nullptr);
  g->SetGridImages(images);
  g->SetFixedDropDownMenu(menu);
  g->SetPictureContainer(pictures);
  EXPECT_EQ(g->GetPictureContainer(), pictures);
  delete images;
  delete menu;
  delete pictures;
  // Each reference must be cleared when its component is destroyed; otherwise the grid would go on
  // using freed memory.
  EXPECT_EQ(g->GetGridImages(), nullptr);
  EXPECT_EQ(g->GetFixedDropDownMenu(), nullptr);
  EXPECT_EQ(g->GetPictureContainer(), nullptr);
  // The grid's own cache doesn't depend on the container and outlives it.
  EXPECT_NE(g->PictureCache(), nullptr);
}

TEST_F(AdvGrid, TheWindowGetsTheGridsTimer) {
  auto* g = NewGrid<TAdvStringGrid>();
  g->SetEnableBlink(true);  // the timer runs only while something needs it
  int ticks = 0;
  // Keeps the current window procedure, since the counter must pass each message on to it for the
  // grid to work as usual.
  TWndMethod old = g->WindowProc;
  g->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_TIMER && m.WParam == GridTimerID) ++ticks;
    old(m);
  };
  // The test moves the clock itself, so it needs no real waiting. Three ticks in 1600 fit a period
  // such as 500: at 500, 1000 and 1500.
  winsys::AdvanceClock(1600);
  Pump();
  // Must be put back before the test ends: the lambda refers to ticks and old, which are gone by
  // the time the grid is torn down.
  g->WindowProc = old;
  EXPECT_EQ(ticks, 3);
}

}  // namespace

namespace {

TEST_F(AdvGrid, ReadingEveryCellAndPaintingCreateNoPropertyObject) {
  auto* g = NewGrid<TAdvStringGrid>(6, 40);
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 6; ++c) g->SetCellEx(c, r, IntToStr(r * 10 + c));
  // Adding up the lengths puts the texts to use and shows that the reads return something, so the
  // zero below isn't the result of an empty grid.
  std::size_t n = 0;
  for (int r = 0; r < 40; ++r)
    for (int c = 0; c < 6; ++c) n += g->GetCellEx(c, r).size();
  EXPECT_GT(n, 0u);
  // Scrolling first makes the paint reach rows in the lower half as well.
  g->SetTopRow(20);
  g->Invalidate();
  Pump();
  int objects = 0;
  // Counts the property objects held in the cell store. Looking one up must not create it, or
  // merely reading and painting a large grid would fill memory with empty objects.
  g->Store().ForEachObject([&](int, int, TObject*) { ++objects; });
  EXPECT_EQ(objects, 0);
}

}  // namespace

// Validation of edited values, the update lock, timer 111, the zone cursors and the size and
// background messages, scripted on the headless backend.
#include <cairo/cairo.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/forms/StdEdits.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/CodePage.h"

namespace {

// A grid whose edits the test starts itself (as the editing road does) and whose paints it counts.
class EditGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  int paints = 0;
  std::map<std::pair<int, int>, int> drawn;
  void StartEdit(int c, int r) {
    SetCol(c);
    SetRow(r);
    InitValidate(c, r);
    FEditInProgress = true;
  }
  // A move of the grid's own code (no click, no validation on the way), as an edit's end makes.
  void InternalMove(int c, int r) {
    const bool bypass = GetSelectCheckBypass();
    SetSelectCheckBypass(true);
    MoveColRow(c, r, true, true);
    SetSelectCheckBypass(bypass);
  }
  TPoint Validated() const { return TPoint(FValidateCol, FValidateRow); }
  void SetMouseZone(int z) { FMouseZone = z; }
  void SetTypeAhead(const AnsiString& s) {
    FTypeAheadText = s;
    FTypeAheadTicks = 0;
    UpdateGridTimer();
  }
  void RecordColumnSizes() {
    FOrigGridWidth = Width();
    FOrigColWidths.clear();
    for (int c = 0; c < ColCount(); ++c) FOrigColWidths.push_back(ColWidths(c));
  }

 protected:
  void Paint() override {
    ++paints;
    TAdvStringGrid::Paint();
  }
  void DrawGridCell(TCanvas* C, int ACol, int ARow, TRect R, TGridDrawState S) override {
    ++drawn[{ACol, ARow}];
    TAdvStringGrid::DrawGridCell(C, ACol, ARow, R, S);
  }
};

class Validation : public GridTest {
 protected:
  // A focused editing grid of 6 x 8 cells with the options added.
  EditGrid* NewEditingGrid(TGridOptions Extra = TGridOptions()) {
    auto* g = NewGrid<EditGrid>(6, 8);
    g->SetFocus();
    Pump();
    TGridOptions o = g->GetOptions();
    o.Include(goEditing);
    g->SetOptions(o + Extra);
    return g;
  }
  // The screen point in the middle of a cell.
  static TPoint CellCentre(TAdvStringGrid* g, int c, int r) {
    const TRect cr = g->CellRect(c, r);
    return g->ClientToScreen(TPoint(cr.left + cr.Width() / 2, cr.top + cr.Height() / 2));
  }
};

TEST_F(Validation, AnUnchangedValueRaisesNothingAndIsAccepted) {
  auto* g = NewGrid<EditGrid>();
  g->SetCellEx(2, 2, "42");
  int events = 0;
  g->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool&) { ++events; };
  g->StartEdit(2, 2);
  EXPECT_TRUE(g->ValidateCell("42"));
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(g->GetEditInProgress());
  EXPECT_FALSE(g->GetEditorLock());
  EXPECT_TRUE(g->ValidateCell("other")) << "no edit in progress: true at once";
  EXPECT_EQ(events, 0);
}

TEST_F(Validation, AnAcceptedChangeIsStoredAtTheBaseCellAndReportedForOneCell) {
  auto* g = NewGrid<EditGrid>();
  g->MergeCells(1, 1, 2, 2);
  g->SetCellEx(1, 1, "old");
  std::vector<TRect> changed;
  g->OnCellsChanged = [&](TObject*, TRect R) { changed.push_back(R); };
  g->OnCellValidate = [&](TObject*, int c, int r, AnsiString& v, bool& ok) {
    EXPECT_EQ(TPoint(c, r), TPoint(2, 2));
    EXPECT_TRUE(ok);
    v = v + "!";
  };
  g->StartEdit(2, 2);
  EXPECT_TRUE(g->ValidateCell("new"));
  EXPECT_EQ(g->GetCellEx(1, 1), "new!");
  EXPECT_EQ(g->GetGridCell(1, 1), "new!") << "the base cell holds the text";
  EXPECT_EQ(g->ValidatedText(), "new!");
  EXPECT_EQ(changed, (std::vector<TRect>{TRect(2, 2, 2, 2)}));
  EXPECT_TRUE(g->Modified());
  EXPECT_TRUE(g->GetLastEditValid());
}

TEST_F(Validation, ARefusalPutsTheValueBackOrKeepsTheHandlersTextAndReturnsTheFocus) {
  struct Case {
    const char* what;
    const char* handlerText;  // null: the handler leaves the text
    const char* stored;
  } cases[] = {{"unchanged by the handler", nullptr, "before"}, {"changed by the handler", "fixed", "fixed"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewGrid<EditGrid>();
    g->SetCellEx(3, 2, "before");
    int changed = 0;
    g->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
    g->OnCellValidate = [&](TObject*, int, int, AnsiString& v, bool& ok) {
      ok = false;
      if (k.handlerText) v = k.handlerText;
    };
    g->StartEdit(3, 2);
    // The edit's end moved the focus elsewhere.
    g->InternalMove(1, 4);
    EXPECT_FALSE(g->ValidateCell("typed"));
    EXPECT_EQ(g->GetCellEx(3, 2), k.stored);
    EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(3, 2)) << "the focus is back on the cell";
    EXPECT_FALSE(g->GetLastEditValid());
    EXPECT_TRUE(g->GetEditInProgress()) << "the edit stays open";
    EXPECT_FALSE(g->GetEditorLock());
    EXPECT_EQ(changed, 0);
  }
}

TEST_F(Validation, ANestedCallWhileLockedAnswersTrueAtOnce) {
  auto* g = NewGrid<EditGrid>();
  int events = 0;
  bool nested = false;
  g->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool&) {
    ++events;
    EXPECT_TRUE(g->GetEditorLock());
    nested = g->ValidateCell("again");
  };
  g->StartEdit(1, 1);
  EXPECT_TRUE(g->ValidateCell("x"));
  EXPECT_TRUE(nested);
  EXPECT_EQ(events, 1);
}

TEST_F(Validation, ARaisingHandlerLeavesNoLockBehindInEitherVersion) {
  auto* g = NewGrid<EditGrid>();
  g->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool&) { throw Exception("handler failed"); };
  g->OnCellValidateWide = [&](TObject*, int, int, WideString&, bool&) { throw Exception("handler failed"); };
  g->GetNavigation()->SetAdvanceOnEnter(true);
  g->StartEdit(1, 1);
  EXPECT_THROW(g->ValidateCell("x"), Exception);
  EXPECT_FALSE(g->GetEditorLock());
  EXPECT_TRUE(g->GetNavigation()->GetAdvanceOnEnter()) << "switched back on";
  g->StartEdit(1, 1);
  EXPECT_THROW(g->ValidateCellWide(u"\u0416"), Exception);
  EXPECT_FALSE(g->GetEditorLock()) << "the wide version too";
  // Validation still runs: the next edit reaches its handler.
  int events = 0;
  g->OnCellValidate = [&](TObject*, int, int, AnsiString&, bool&) { ++events; };
  g->StartEdit(1, 1);
  g->ValidateCell("y");
  EXPECT_EQ(events, 1);
}

// Behind a hidden column the displayed column is not the real one: the handler hears the real
// column, the text lands there, and a refusal brings the focus back to the displayed column.
TEST_F(Validation, AnEditBehindAHiddenColumnIsValidatedAtItsRealColumn) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "8-bit");
    auto* g = NewGrid<EditGrid>();
    g->SetCellEx(3, 2, "real");  // shown in column 2 once column 1 is hidden
    g->HideColumn(1);
    ASSERT_EQ(g->RemapCol(2), 3);
    std::vector<int> heard;
    bool accept = true;
    g->OnCellValidate = [&](TObject*, int c, int, AnsiString&, bool& ok) {
      heard.push_back(c);
      ok = accept;
    };
    g->OnCellValidateWide = [&](TObject*, int c, int, WideString&, bool& ok) {
      heard.push_back(c);
      ok = accept;
    };
    auto validate = [&](const char* v) { return wide ? g->ValidateCellWide(WideString(v, v + std::strlen(v))) : g->ValidateCell(v); };
    // The text of a real column as the edit typed it (the wide version stores encoded wide text).
    auto text = [&](int c) {
      if (!wide) return std::string(g->GetCellEx(c, 2));
      const WideString w = g->GetWideCells(c, 2);
      return std::string(w.begin(), w.end());
    };
    g->StartEdit(2, 2);
    EXPECT_TRUE(validate("typed"));
    EXPECT_EQ(text(3), "typed");
    EXPECT_EQ(text(2), "") << "the hidden column's neighbour is untouched";
    accept = false;
    g->StartEdit(2, 2);
    g->InternalMove(1, 2);
    EXPECT_FALSE(validate("refused"));
    EXPECT_EQ(text(3), "typed") << "the text before the edit came back";
    EXPECT_EQ(g->Col(), 2) << "the focus is on the displayed column";
    EXPECT_EQ(heard, (std::vector<int>{3, 3}));
  }
}

// Every click of the grid (a press on a cell of an editing grid, an arrow key, a move by code) ends the
// edit in progress and makes the focused cell the one validated next. (Without editing the release
// fires only OnClick.)
TEST_F(Validation, EveryClickOfTheGridMakesTheFocusedCellTheOneValidatedNext) {
  struct Case {
    const char* what;
    int how;  // 0 a mouse click on (3, 4), 1 the Down key, 2 SetCol(4)
    TPoint focused;
  } cases[] = {{"a click (the press clicks)", 0, {3, 4}}, {"the Down key", 1, {2, 3}}, {"a move by code", 2, {4, 2}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewEditingGrid();
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    g->StartEdit(2, 2);
    clicks = 0;
    // Only the click's part is under test: the move's own validation is bypassed.
    g->SetSelectCheckBypass(true);
    if (k.how == 0) {
      ClickAt(CellCentre(g, 3, 4));
    } else if (k.how == 1) {
      Key(VK_DOWN);
    } else {
      g->SetCol(4);
    }
    g->SetSelectCheckBypass(false);
    EXPECT_EQ(TPoint(g->Col(), g->Row()), k.focused);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(g->Validated(), k.focused);
    EXPECT_FALSE(g->GetEditInProgress());
  }
}

// An edit opened after a click is validated at its cell, however it opened.
TEST_F(Validation, AnEditOpenedAfterAClickIsValidatedWhenTheFocusMovesOn) {
  struct Case {
    const char* what;
    bool clickedAgain;
    bool alwaysShown;
  } cases[] = {{"typed into the clicked cell", false, false},
               {"the focused cell clicked again, then typed", true, false},
               {"the editor always shown", false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto* g = NewEditingGrid(k.alwaysShown ? TGridOptions{goAlwaysShowEditor} : TGridOptions());
    std::vector<std::string> heard;
    g->OnCellValidate = [&](TObject*, int c, int r, AnsiString& v, bool&) {
      heard.push_back(std::to_string(c) + "," + std::to_string(r) + " " + std::string(v));
    };
    const TPoint p = CellCentre(g, 3, 4);
    ClickAt(p);
    if (k.clickedAgain) {
      winsys::AdvanceClock(1000);
      ClickAt(p);
    }
    winsys::TextEvent("7");
    Pump();
    Key(VK_DOWN);
    EXPECT_EQ(TPoint(g->Col(), g->Row()), TPoint(3, 5));
    EXPECT_EQ(heard, (std::vector<std::string>{"3,4 7"}));
    EXPECT_EQ(g->GetCellEx(3, 4), "7");
  }
}

// Files and streams get the plain text of a rich-text cell; markup stays (the keep flags' defaults).
TEST_F(Validation, SaveCellGivesTheRichTextsPlainText) {
  auto* g = NewGrid<EditGrid>();
  g->SetCellEx(1, 1, "{\\rtf1 a\\par b}");
  g->SetCellEx(2, 1, "<B>bold</B>");
  g->SetCellEx(3, 1, "plain");
  EXPECT_EQ(g->SaveCell(1, 1), "a\r\nb");
  EXPECT_EQ(g->SaveCell(2, 1), "<B>bold</B>");
  EXPECT_EQ(g->SaveCell(3, 1), "plain");
}

using UpdateLock = GridTest;

TEST_F(UpdateLock, PaintingWaitsForTheLastEndUpdateAndThenRepaintsOnce) {
  auto* g = NewGrid<EditGrid>();
  Pump();
  g->paints = 0;
  // Counting without switching redraw off: the paint request comes, is answered and draws nothing.
  g->StartUpdate();
  g->SetCellEx(1, 1, "a");
  g->Invalidate();
  Pump();
  EXPECT_EQ(g->paints, 0);
  EXPECT_FALSE(GetUpdateRect(g->Handle(), nullptr, FALSE)) << "the paint request was answered";
  g->BeginUpdate();
  g->Invalidate();
  Pump();
  EXPECT_EQ(g->paints, 0);
  g->EndUpdate();
  Pump();
  EXPECT_EQ(g->paints, 0);
  EXPECT_TRUE(g->GetLockFlag());
  g->EndUpdate();
  Pump();
  EXPECT_EQ(g->paints, 1);
  EXPECT_FALSE(g->GetLockFlag());
  // At count 0 an EndUpdate still repaints.
  g->EndUpdate();
  Pump();
  EXPECT_EQ(g->paints, 2);
  EXPECT_EQ(g->UpdateCount(), 0);
  // A paint message with a device context draws nothing during the lock either.
  g->BeginUpdate();
  g->drawn.clear();
  HDC dc = GetDC(g->Handle());
  SendMessage(g->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  ReleaseDC(g->Handle(), dc);
  EXPECT_TRUE(g->drawn.empty());
  g->ResetUpdate();
  EXPECT_FALSE(g->GetLockFlag());
}

TEST_F(UpdateLock, HiddenGridsAndTheOtherCounters) {
  auto* g = NewGrid<EditGrid>();
  g->Hide();
  g->BeginUpdate();
  EXPECT_EQ(g->UpdateCount(), 0) << "BeginUpdate on a hidden grid does not count";
  g->StartUpdate();
  EXPECT_EQ(g->UpdateCount(), 1);
  g->ResetUpdate();
  // A lock taken while visible and released while hidden does not stay.
  g->Show();
  Pump();
  g->BeginUpdate();
  g->Hide();
  g->EndUpdate();
  EXPECT_EQ(g->UpdateCount(), 0);
  g->paints = 0;
  g->Show();
  Pump();
  EXPECT_GE(g->paints, 1) << "shown again, it paints";
  g->SetLockFlag(true);
  EXPECT_EQ(g->UpdateCount(), 1);
  g->SetLockFlag(false);
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST_F(UpdateLock, SingleOrDoubleBufferedTheGridPaintsOnlyOutsideTheLock) {
  // Every cell filled with one colour the test changes while the lock holds.
  struct Filled : EditGrid {
    using EditGrid::EditGrid;
    TColor fill = clYellow;

   protected:
    void GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select, bool Remap,
                             TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor, TColor& AMirrorColorTo,
                             TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                             TCellGradientDirection& GD) override {
      EditGrid::GetVisualProperties(ACol, ARow, AState, Print, Select, Remap, ABrush, AColorTo, AMirrorColor,
                                    AMirrorColorTo, AFont, HA, VA, WW, GD);
      ABrush->SetColor(fill);
    }
  };
  for (bool buffered : {false, true}) {
    SCOPED_TRACE(buffered ? "double buffered" : "straight to the window");
    auto* g = NewGrid<Filled>();
    g->SetDoubleBuffered(buffered);
    g->Invalidate();
    Pump();
    // The middle of the normal cell (2, 2): cells are 40 x 20.
    EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clYellow));
    g->paints = 0;
    g->BeginUpdate();
    g->fill = clAqua;
    g->Invalidate();
    Pump();
    EXPECT_EQ(g->paints, 0);
    EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clYellow)) << "nothing drawn during the lock";
    g->EndUpdate();
    Pump();
    EXPECT_EQ(g->paints, 1);
    EXPECT_EQ(PixelAt(g, 100, 50), RGBOf(clAqua));
  }
}

TEST_F(UpdateLock, TheLockKeepsWordWrapAndVAlignmentFromRepainting) {
  struct Counting : EditGrid {
    using EditGrid::EditGrid;
    int invalidations = 0;
    void Invalidate() override {
      ++invalidations;
      EditGrid::Invalidate();
    }
  };
  auto* g = NewGrid<Counting>();
  g->BeginUpdate();
  g->invalidations = 0;
  g->SetWordWrapEx(false);
  g->SetVAlignment(vtaBottom);
  EXPECT_EQ(g->invalidations, 0);
  g->EndUpdate();
  g->invalidations = 0;
  g->SetVAlignment(vtaCenter);
  EXPECT_EQ(g->invalidations, 1);
}

using GridTimer = GridTest;

TEST_F(GridTimer, TypeAheadTextExpiresAfterFourTicks) {
  auto* g = NewGrid<EditGrid>();
  g->GetNavigation()->SetAutoGotoIncremental(true);
  g->SetTypeAhead("AB");
  winsys::AdvanceClock(1500);
  Pump();
  EXPECT_EQ(g->TypeAheadText(), "AB");
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_EQ(g->TypeAheadText(), "");
  EXPECT_GE(g->TickCount(), 4);
}

TEST_F(GridTimer, BlinkingRepaintsOnlyCellsThatBlink) {
  auto* g = NewGrid<EditGrid>();
  g->SetCellEx(2, 2, "<blink>on</blink>");
  g->SetCellEx(3, 0, "<BLINK>head</BLINK>");
  g->SetCellEx(1, 3, "plain");
  Pump();
  g->drawn.clear();
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_TRUE(g->drawn.empty()) << "EnableBlink off: nothing";
  g->SetEnableBlink(true);
  const bool phase = g->BlinkPhase();
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_NE(g->BlinkPhase(), phase);
  EXPECT_EQ(g->drawn.count({2, 2}), 1u);
  EXPECT_EQ(g->drawn.count({3, 0}), 1u);
  EXPECT_EQ(g->drawn.count({1, 3}), 0u);
  g->SetCellEx(2, 2, "");
  g->SetCellEx(3, 0, "");
  Pump();
  g->drawn.clear();
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_TRUE(g->drawn.empty()) << "no blinking text: a tick repaints nothing";
}

TEST_F(GridTimer, HoveringMovesTheCurrentColumnOverNormalCellsOnly) {
  auto* g = NewGrid<EditGrid>();
  g->SetHovering(true);
  g->SetCol(1);
  auto at = [&](int c, int r) { return g->ClientToScreen(TPoint(c * 40 + 10, r * 20 + 10)); };
  winsys::MouseMove(at(3, 0));  // a fixed cell
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_EQ(g->Col(), 1);
  winsys::MouseMove(at(4, 2));
  winsys::AdvanceClock(500);
  Pump();
  EXPECT_EQ(g->Col(), 4);
  EXPECT_TRUE(g->Focused());
}

// An idle grid never wakes the program: its timer ticks only while blinking, hover focus or a
// type-ahead text waiting to expire needs it.
TEST_F(GridTimer, TicksOnlyWhileSomethingNeedsThem) {
  auto* g = NewGrid<EditGrid>();
  g->GetNavigation()->SetAutoGotoIncremental(true);
  auto ticksOver = [&](int ms) {
    const int before = g->TickCount();
    for (int t = 0; t < ms; t += 500) {
      winsys::AdvanceClock(500);
      Pump();
    }
    return g->TickCount() - before;
  };
  EXPECT_EQ(ticksOver(3000), 0) << "idle";
  g->SetEnableBlink(true);
  EXPECT_EQ(ticksOver(2000), 4) << "blinking";
  g->SetEnableBlink(false);
  EXPECT_LE(ticksOver(2000), 1) << "blinking switched off";
  EXPECT_EQ(ticksOver(2000), 0);
  g->SetHovering(true);
  EXPECT_EQ(ticksOver(2000), 4) << "hover focus";
  g->SetHovering(false);
  ticksOver(500);
  g->SetTypeAhead("AB");
  EXPECT_EQ(ticksOver(2000), 4) << "type-ahead text waiting to expire";
  EXPECT_EQ(g->TypeAheadText(), "");
  EXPECT_EQ(ticksOver(2000), 0) << "the text expired";
  // A grid made again (a new window) keeps to the same rule.
  g->SetEnableBlink(true);
  g->RecreateWnd();
  g->HandleNeeded();
  EXPECT_EQ(ticksOver(1000), 2) << "blinking after the window was made again";
}

using GridMessages = GridTest;

TEST_F(GridMessages, SelectionZonesShowTheGridsDrawnCursors) {
  auto* g = NewGrid<EditGrid>();
  winsys::MouseMove(g->ClientToScreen(TPoint(100, 50)));
  Pump();
  struct Case {
    int zone, cursor;
  } cases[] = {{1, 8011}, {2, 8010}, {3, 8012}, {5, 8012}};
  for (const Case& k : cases) {
    g->SetMouseZone(k.zone);
    SendMessage(g->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(g->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(winsys::Headless()->CursorImageId(), k.cursor) << "zone " << k.zone;
  }
  g->SetMouseZone(0);
  SendMessage(g->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(g->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(winsys::Headless()->CursorImageId(), 0);
  // The grid setting its own cursor keeps the zone; another change of the cursor clears it.
  g->SetMouseZone(2);
  g->SetCursorEx(crCross);
  SendMessage(g->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(g->Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(winsys::Headless()->CursorImageId(), 0) << "a cursor change outside the grid's own clears the zone";

  // The three pictures, enlarged, for a human eye.
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * 80, 80);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.9);
  cairo_paint(cr);
  int i = 0;
  for (int id : {8010, 8011, 8012}) {
    SetCursor(LoadCursor(reinterpret_cast<HINSTANCE>(1), MAKEINTRESOURCE(id)));
    ASSERT_EQ(winsys::Headless()->CursorImageId(), id);
    const winsys::CursorImage& img = winsys::Headless()->CursorImageOf(id);
    int dark = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        std::uint32_t px = img.argb[static_cast<std::size_t>(y * img.width + x)];
        if ((px >> 24) == 0) continue;
        dark += (px & 0xFFFFFF) == 0;
        cairo_set_source_rgb(cr, ((px >> 16) & 255) / 255.0, ((px >> 8) & 255) / 255.0, (px & 255) / 255.0);
        cairo_rectangle(cr, i * 80 + 8 + x * 4, 8 + y * 4, 4, 4);
        cairo_fill(cr);
      }
    EXPECT_GT(dark, 20) << id;
    EXPECT_EQ(img.argb[0] >> 24, 0u) << "the corner is transparent";
    ++i;
  }
  cairo_destroy(cr);
  cairo_surface_write_to_png(out, PngPath("grid_zone_cursors.png").c_str());
  cairo_surface_destroy(out);
}

TEST_F(GridMessages, SynchWithGridScalesTheRecordedColumnWidths) {
  auto* g = NewGrid<EditGrid>(4, 5, 200, 120);
  g->SetColWidths(0, 20);
  g->SetColWidths(1, 50);
  g->SetColWidths(2, 30);
  g->SetColWidths(3, 100);
  g->GetColumnSize()->SetSynchWithGrid(true);
  g->SetWidth(300);  // nothing recorded yet: nothing scales
  EXPECT_EQ(g->ColWidths(1), 50);
  g->SetWidth(200);
  g->RecordColumnSizes();
  g->SetWidth(300);
  EXPECT_EQ(g->ColWidths(0), 30);
  EXPECT_EQ(g->ColWidths(1), 75);
  EXPECT_EQ(g->ColWidths(2), 45);
  EXPECT_EQ(g->ColWidths(3), 150);
  g->SetWidth(130);
  EXPECT_EQ(g->ColWidths(1), 32) << "truncated: 50 x 0.65 = 32.5";
}

// With AlwaysEdit the focus arriving from elsewhere opens the editor on an editable cell in view;
// the focus coming back from the grid's own editor leaves it closed.
TEST_F(GridMessages, AlwaysEditOpensOnFocusButNotWhenTheFocusComesBackFromTheEditor) {
  auto* g = NewGrid<EditGrid>();
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 220, 60, 20);
  g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
  g->GetNavigation()->SetAlwaysEdit(true);
  g->SetCol(2);
  g->SetRow(2);
  // The editor exists once it was open (before, only a combo cell opens on focus).
  g->SetFocus();
  g->ShowInplaceEdit();
  g->HideEditor();
  other->SetFocus();
  Pump();
  ASSERT_FALSE(g->EditorMode());
  g->SetFocus();
  Pump();
  ASSERT_TRUE(g->EditorMode()) << "the focus came from another control";
  ASSERT_NE(g->InplaceEditor(), nullptr);
  EXPECT_EQ(GetFocus(), g->InplaceEditor()->Handle());
  g->HideEditor();
  SendMessage(g->Handle(), WM_SETFOCUS, reinterpret_cast<WPARAM>(g->InplaceEditor()->Handle()), 0);
  Pump();
  EXPECT_FALSE(g->EditorMode()) << "from the grid's own editor: not opened again";

  other->SetFocus();
  Pump();
  g->SetReadOnly(2, 2, true);
  g->SetFocus();
  Pump();
  EXPECT_FALSE(g->EditorMode()) << "a read-only cell opens nothing";
}

TEST_F(GridMessages, TheBackgroundIsNeverErasedAndAcceleratorsStayOutOfTheGrid) {
  auto* g = NewGrid<EditGrid>();
  HDC dc = GetDC(g->Handle());
  EXPECT_EQ(SendMessage(g->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  ReleaseDC(g->Handle(), dc);
  EXPECT_EQ(g->Perform(CM_DIALOGCHAR, 'A', 0), 0);
}

TEST_F(GridMessages, LoadedTurnsTheOldOptionsIntoTheSettings) {
  SetThemeActive(false);
  auto* g = new EditGrid(NewForm());
  g->SetOptions(TGridOptions{goEditing, goAlwaysShowEditor});
  g->GetControlLook()->SetControlStyle(csTheme);
  TextToComponent("object G: TAdvStringGrid\nend\n", g);  // a load: Loaded runs
  SetThemeActive(true);
  EXPECT_TRUE(g->GetNavigation()->GetAlwaysEdit());
  EXPECT_FALSE(g->GetOptions().Contains(goAlwaysShowEditor));
  EXPECT_EQ(g->GetControlLook()->GetControlStyle(), csClassic) << "no themes: the classic look";
}

}  // namespace

// The grid's settings objects: values after construction, what a change does (counted repaints,
// notifications), and what Assign copies and leaves out.
#include <functional>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "platform/classes/Filer.h"

namespace {

// A grid that counts its whole-grid repaints.
class CountingGrid : public TAdvStringGrid {
 public:
  using TAdvStringGrid::TAdvStringGrid;
  // Counts calls of Invalidate() only. Tests set it back to zero just before the step they
  // measure, so that earlier setup does not count.
  int repaints = 0;
  void Invalidate() override {
    ++repaints;
    TAdvStringGrid::Invalidate();
  }
};

using Settings = GridTest;

// Every published value of an object equals its declared default (the grid's settings declare the
// values they have after construction); texts declare none and are checked one by one.
void ExpectDefaults(const TPersistent* o) {
  // Walks the published properties through their type information, so a newly published property
  // is checked without any change here. Objects, events and texts are skipped.
  for (PPropInfo p : GetPropList(o->ClassType())) {
    TTypeKind k = p->PropType->Kind;
    if (k == tkClass || k == tkMethod || k == tkLString || k == tkString) continue;
    // A property that declares no default fails here, so it cannot slip through unchecked.
    EXPECT_TRUE(p->HasDefault) << o->ClassName() << "." << p->Name;
    EXPECT_TRUE(IsDefaultPropValue(o, p)) << o->ClassName() << "." << p->Name;
  }
}

TEST_F(Settings, EveryGroupStartsWithItsListedValues) {
  auto* g = new CountingGrid(NewForm());
  // Delays and margins are listed on their own because ExpectDefaults does not descend into
  // properties that are objects.
  for (const TPersistent* o : std::initializer_list<const TPersistent*>{
           g->GetNavigation(), g->GetMouseActions(), g->GetCellNode(), g->GetSizeWhileTyping(), g->GetColumnSize(),
           g->GetHTMLSettings(), g->GetPrintSettings(), g->GetGrouping(), g->GetDragDropSettings(), g->GetBalloon(),
           g->GetShowModified(), g->GetDragScrollOptions(), g->GetDragScrollOptions()->GetDelays(),
           g->GetDragScrollOptions()->GetMargins(), g->GetBackGround(), g->GetBands(), g->GetSortSettings(),
           g->GetControlLook(), g->GetProgressAppearance()})
    ExpectDefaults(o);
  // A few values spelled out, from the lists.
  EXPECT_TRUE(g->GetNavigation()->GetAllowCtrlEnter());
  EXPECT_TRUE(g->GetNavigation()->GetSkipFixedCells());
  EXPECT_TRUE(g->GetMouseActions()->GetAutoSizeColOnDblClick());
  EXPECT_EQ(g->GetCellNode()->GetNodeIndent(), 12);
  EXPECT_EQ(g->GetCellNode()->GetTreeColor(), TColor(0x808080));
  EXPECT_EQ(g->GetColumnSize()->GetStretchColumn(), -1);
  EXPECT_EQ(g->GetHTMLSettings()->GetWidth(), 100);
  // Texts are skipped by ExpectDefaults, so they need their own checks.
  EXPECT_EQ(g->GetPrintSettings()->GetDateFormat(), "dd/mm/yyyy");
  EXPECT_EQ(g->GetPrintSettings()->GetPageNumSep(), "/");
  EXPECT_EQ(g->GetPrintSettings()->GetBorders(), pbSingle);
  // TColor keeps blue in the high byte and red in the low one, so 0xFF0000 is blue, and 0x00FFFF
  // below is yellow.
  EXPECT_EQ(g->GetGrouping()->GetHeaderLineColor(), TColor(0xFF0000));
  EXPECT_EQ(g->GetBalloon()->GetAutoHideDelay(), -1);
  EXPECT_EQ(g->GetShowModified()->GetColor(), TColor(0x00FFFF));
  EXPECT_EQ(g->GetDragScrollOptions()->GetDelays()->GetInitialDelay(), 1000);
  EXPECT_EQ(g->GetDragScrollOptions()->GetMargins()->GetLeftMargin(), 50);
  EXPECT_EQ(g->GetBackGround()->GetColorTo(), clBtnFace);
  // The period is the primary plus the secondary length, here 1 + 1.
  EXPECT_EQ(g->GetBands()->Period(), 2);
  EXPECT_TRUE(g->GetSortSettings()->GetSortOnVirtualCells());
  EXPECT_EQ(g->GetControlLook()->GetControlStyle(), csWinXP);
  EXPECT_EQ(g->GetControlLook()->GetCheckSize(), 15);
  EXPECT_EQ(g->GetProgressAppearance()->GetSteps(), 11);
  EXPECT_EQ(g->GetProgressAppearance()->GetStyle(), psXP);
  EXPECT_EQ(g->GetProgressAppearance()->GetLevel2Color(), TColor(0x53A9FF));
}

TEST_F(Settings, ChangesRepaintTheGridAsEachGroupSays) {
  auto* g = new CountingGrid(NewForm());
  // The cases share one grid and build on each other, so their order matters. "The same
  // NodeIndent" needs the 14 set by the case before it, and the band colour is silent only because
  // Bands.Active is switched on later. Moving a case can change the expected counts.
  struct Case {
    const char* what;
    std::function<void()> change;
    int repaints;
  } cases[] = {
      {"Navigation stores only", [&] { g->GetNavigation()->SetAlwaysEdit(true); }, 0},
      {"HotmailRowSelect repaints", [&] { g->GetMouseActions()->SetHotmailRowSelect(true); }, 1},
      {"DirectEdit stores only", [&] { g->GetMouseActions()->SetDirectEdit(true); }, 0},
      {"a new NodeIndent repaints", [&] { g->GetCellNode()->SetNodeIndent(14); }, 1},
      {"the same NodeIndent does not", [&] { g->GetCellNode()->SetNodeIndent(14); }, 0},
      {"a new TreeColor repaints", [&] { g->GetCellNode()->SetTreeColor(clRed); }, 1},
      {"CellNode.Color stores only", [&] { g->GetCellNode()->SetColor(clRed); }, 0},
      {"BackGround.Top repaints", [&] { g->GetBackGround()->SetTop(3); }, 1},
      {"an inactive band colour does not", [&] { g->GetBands()->SetPrimaryColor(clRed); }, 0},
      {"Bands.Active repaints", [&] { g->GetBands()->SetActive(true); }, 1},
      {"an active band colour repaints", [&] { g->GetBands()->SetSecondaryLength(3); }, 1},
      {"Bands.Print stores only", [&] { g->GetBands()->SetPrint(true); }, 0},
      {"SortSettings.Show repaints once", [&] { g->GetSortSettings()->SetShow(true); }, 1},
      {"the same Show does not", [&] { g->GetSortSettings()->SetShow(true); }, 0},
      {"SortSettings.Column stores only", [&] { g->GetSortSettings()->SetColumn(2); }, 0},
      {"ControlLook.CheckSize repaints", [&] { g->GetControlLook()->SetCheckSize(13); }, 1},
      {"ControlLook.FixedDropDownButton stores only", [&] { g->GetControlLook()->SetFixedDropDownButton(true); }, 0},
      {"ControlLook.ProgressBorderColor stores only", [&] { g->GetControlLook()->SetProgressBorderColor(clRed); }, 0},
      {"ProgressAppearance.Steps repaints", [&] { g->GetProgressAppearance()->SetSteps(12); }, 1},
      {"the same Steps does not", [&] { g->GetProgressAppearance()->SetSteps(12); }, 0},
      {"HTMLSettings store only", [&] { g->GetHTMLSettings()->SetWidth(80); }, 0},
      {"Grouping stores only", [&] { g->GetGrouping()->SetHeaderColor(clRed); }, 0},
  };
  for (const Case& k : cases) {
    // Each case is measured alone; without the reset the counts would add up from one case to the
    // next.
    g->repaints = 0;
    k.change();
    EXPECT_EQ(g->repaints, k.repaints) << k.what;
  }
}

TEST_F(Settings, NotificationsComeOnlyOnARealChange) {
  // The object works without a grid, so the notification is tested apart from any repainting.
  TNavigation nav;
  int navChanges = 0;
  nav.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &nav);
    ++navChanges;
  };
  // Setting the value already held is silent. The move to adTopBottom is the one notification, its
  // repeat is silent too, and AllowInsertRow does not notify at all.
  nav.SetAdvanceDirection(adLeftRight);
  nav.SetAdvanceDirection(adTopBottom);
  nav.SetAdvanceDirection(adTopBottom);
  nav.SetAllowInsertRow(true);
  EXPECT_EQ(navChanges, 1);

  auto* g = new CountingGrid(NewForm());
  TMouseActions& m = *g->GetMouseActions();
  int mouseChanges = 0;
  m.OnChange = [&](TObject*) { ++mouseChanges; };
  // This is the starting value, so only the step to waScroll counts.
  m.SetWheelAction(waMoveSelection);
  m.SetWheelAction(waScroll);
  EXPECT_EQ(mouseChanges, 1);

  TBalloonSettings balloon;
  int balloonChanges = 0;
  balloon.OnEnableChange = [&](TObject*) { ++balloonChanges; };
  balloon.SetEnable(true);
  // Only Enable raises OnEnableChange; a new transparency does not.
  balloon.SetTransparency(100);
  EXPECT_EQ(balloonChanges, 1);

  int progress = 0;
  TGridProgressAppearance pa;
  pa.OnChange = [&](TObject*) { ++progress; };
  // The border is already off, so this call is silent. Switching it on is the first change and
  // moving from psXP to psClassic the second; the repeated style adds nothing.
  pa.SetShowBorder(false);
  pa.SetShowBorder(true);
  pa.SetStyle(psClassic);
  pa.SetStyle(psClassic);
  EXPECT_EQ(progress, 2);
}

TEST_F(Settings, DisjunctSelectionsExcludeEachOtherOnlyAtDesignTime) {
  auto* g = new CountingGrid(NewForm());
  TMouseActions& m = *g->GetMouseActions();
  // The grid is not in design state here, so switching one kind on leaves the others on.
  m.SetDisjunctRowSelect(true);
  m.SetDisjunctColSelect(true);
  m.SetDisjunctCellSelect(true);
  EXPECT_TRUE(m.GetDisjunctRowSelect() && m.GetDisjunctColSelect() && m.GetDisjunctCellSelect());
}

TEST_F(Settings, AssignCopiesTheSameClassAndLeavesOutWhatEachGroupNames) {
  auto* a = new CountingGrid(NewForm());
  // The second grid goes on the form just made for the first one.
  auto* b = new CountingGrid(forms.back());
  // Navigation: every published value, each into its own property.
  a->GetNavigation()->SetAdvanceDirection(adTopBottom);
  a->GetNavigation()->SetTabAdvanceDirection(adLeftRight);
  a->GetNavigation()->SetAllowDeleteRow(true);
  // The target starts with the opposite value, so the check below proves a copy. The source's two
  // directions also differ from each other, which would expose one being written into the other's
  // property.
  b->GetNavigation()->SetTabAdvanceDirection(adTopBottom);
  b->GetNavigation()->Assign(a->GetNavigation());
  EXPECT_EQ(b->GetNavigation()->GetAdvanceDirection(), adTopBottom);
  EXPECT_EQ(b->GetNavigation()->GetTabAdvanceDirection(), adLeftRight);
  EXPECT_TRUE(b->GetNavigation()->GetAllowDeleteRow());
  // MouseActions: all but SizeFixedRow and HotmailRowSelect.
  a->GetMouseActions()->SetSizeFixedRow(true);
  a->GetMouseActions()->SetHotmailRowSelect(true);
  a->GetMouseActions()->SetDirectEdit(true);
  a->GetMouseActions()->SetWheelIncrement(3);
  b->GetMouseActions()->Assign(a->GetMouseActions());
  // Two copied values are checked along with the two left out, so an Assign that did nothing would
  // fail as well.
  EXPECT_TRUE(b->GetMouseActions()->GetDirectEdit());
  EXPECT_EQ(b->GetMouseActions()->GetWheelIncrement(), 3);
  EXPECT_FALSE(b->GetMouseActions()->GetSizeFixedRow());
  EXPECT_FALSE(b->GetMouseActions()->GetHotmailRowSelect());
  // Grouping: not AutoSelectGroup, the line colours and widths, Summary.
  a->GetGrouping()->SetHeaderColor(clRed);
  a->GetGrouping()->SetSummaryLine(true);
  a->GetGrouping()->SetAutoSelectGroup(true);
  a->GetGrouping()->SetHeaderLineWidth(5);
  a->GetGrouping()->SetSummary(true);
  b->GetGrouping()->Assign(a->GetGrouping());
  EXPECT_EQ(b->GetGrouping()->GetHeaderColor(), clRed);
  EXPECT_TRUE(b->GetGrouping()->GetSummaryLine());
  EXPECT_FALSE(b->GetGrouping()->GetAutoSelectGroup());
  // 2 is the target's own starting width; the source holds 5.
  EXPECT_EQ(b->GetGrouping()->GetHeaderLineWidth(), 2);
  EXPECT_FALSE(b->GetGrouping()->GetSummary());
  // Balloon: not Transparency, and no OnEnableChange.
  int enables = 0;
  // The handler is attached before Assign, so a notification during the copy would be counted.
  // Enable does change, yet the count must stay 0.
  b->GetBalloon()->OnEnableChange = [&](TObject*) { ++enables; };
  a->GetBalloon()->SetEnable(true);
  a->GetBalloon()->SetTransparency(40);
  a->GetBalloon()->SetTextColor(clRed);
  b->GetBalloon()->Assign(a->GetBalloon());
  EXPECT_TRUE(b->GetBalloon()->GetEnable());
  EXPECT_EQ(b->GetBalloon()->GetTextColor(), clRed);
  // The target keeps its own 0 although the source has 40.
  EXPECT_EQ(b->GetBalloon()->GetTransparency(), 0);
  EXPECT_EQ(enables, 0);
  // SortSettings: not SortOnVirtualCells; no repaint.
  a->GetSortSettings()->SetSortOnVirtualCells(false);
  a->GetSortSettings()->SetColumn(3);
  // Reset directly before Assign, so that nothing but the copy itself is measured.
  b->repaints = 0;
  b->GetSortSettings()->Assign(a->GetSortSettings());
  EXPECT_EQ(b->GetSortSettings()->GetColumn(), 3);
  EXPECT_TRUE(b->GetSortSettings()->GetSortOnVirtualCells());
  EXPECT_EQ(b->repaints, 0);
  // ControlLook: not FlatButton, ProgressXP; the fixed colours each into its own property.
  a->GetControlLook()->SetFlatButton(true);
  a->GetControlLook()->SetProgressXP(true);
  a->GetControlLook()->SetFixedGradientFrom(clRed);
  a->GetControlLook()->SetFixedGradientTo(clBlue);
  a->GetControlLook()->SetCheckSize(11);
  // Taken before Assign, because the settings object will then hold red while the grid must still
  // draw with its former colour. From and To get different colours so that a mix-up between them
  // shows.
  const TColor effective = b->FixedGradient().From;
  b->GetControlLook()->Assign(a->GetControlLook());
  EXPECT_EQ(b->GetControlLook()->GetFixedGradientFrom(), clRed);
  EXPECT_EQ(b->GetControlLook()->GetFixedGradientTo(), clBlue);
  EXPECT_EQ(b->GetControlLook()->GetCheckSize(), 11);
  EXPECT_FALSE(b->GetControlLook()->GetFlatButton());
  EXPECT_FALSE(b->GetControlLook()->GetProgressXP());
  EXPECT_EQ(b->FixedGradient().From, effective) << "assigned colours are not passed to the grid";
  // Bands: the period follows the lengths.
  a->GetBands()->SetPrimaryLength(2);
  b->GetBands()->Assign(a->GetBands());
  // Primary length 2 plus the secondary length 1 gives 3, so the period has to be worked out again
  // after the copy.
  EXPECT_EQ(b->GetBands()->Period(), 3);
  // ProgressAppearance: one OnChange.
  int progress = 0;
  // However many properties are copied, listeners hear about the whole Assign once.
  b->GetProgressAppearance()->OnChange = [&](TObject*) { ++progress; };
  a->GetProgressAppearance()->SetLevel1Perc(60);
  b->GetProgressAppearance()->Assign(a->GetProgressAppearance());
  EXPECT_EQ(b->GetProgressAppearance()->GetLevel1Perc(), 60);
  EXPECT_EQ(progress, 1);
  // DragScrollOptions: margins, delays and Active.
  a->GetDragScrollOptions()->GetMargins()->SetTopMargin(7);
  a->GetDragScrollOptions()->GetDelays()->SetRepeatDelay(99);
  a->GetDragScrollOptions()->SetActive(true);
  // This goes through the grid's property setter instead of calling Assign directly, and the
  // nested margins and delays must come along with Active.
  b->SetDragScrollOptions(a->GetDragScrollOptions());
  EXPECT_EQ(b->GetDragScrollOptions()->GetMargins()->GetTopMargin(), 7);
  EXPECT_EQ(b->GetDragScrollOptions()->GetDelays()->GetRepeatDelay(), 99);
  EXPECT_TRUE(b->GetDragScrollOptions()->GetActive());
  // ShowModified: Color and Enabled, no OnChange.
  a->GetShowModified()->SetColor(clRed);
  a->GetShowModified()->SetEnabled(true);
  b->GetShowModified()->Assign(a->GetShowModified());
  EXPECT_EQ(b->GetShowModified()->GetColor(), clRed);
  EXPECT_TRUE(b->GetShowModified()->GetEnabled());
  // PrintSettings: fonts and title lines copied.
  a->GetPrintSettings()->GetHeaderFont()->SetName("Arial");
  a->GetPrintSettings()->GetTitleLines()->Add("title");
  a->GetPrintSettings()->SetJobName("job");
  b->GetPrintSettings()->Assign(a->GetPrintSettings());
  EXPECT_EQ(b->GetPrintSettings()->GetHeaderFont()->GetName(), "Arial");
  EXPECT_EQ(b->GetPrintSettings()->GetTitleLines()->Count(), 1);
  EXPECT_EQ(b->GetPrintSettings()->GetJobName(), "job");

  // Another class: ignored, except by PrintSettings, which raises.
  TFont font;
  // A font is a TPersistent, so the call compiles, but it is of no use to these groups. They keep
  // their values and do not raise.
  b->GetNavigation()->Assign(&font);
  b->GetControlLook()->Assign(&font);
  // 11 is what the earlier Assign from the first grid left here, so the font changed nothing.
  EXPECT_EQ(b->GetControlLook()->GetCheckSize(), 11);
  EXPECT_THROW(b->GetPrintSettings()->Assign(&font), EInvalidCast);
}

TEST_F(Settings, FixedGradientColoursReachTheGridUnlessClNone) {
  auto* g = new CountingGrid(NewForm());
  TControlLook* l = g->GetControlLook();
  g->repaints = 0;
  l->SetFixedGradientFrom(clBtnFace);
  // A system colour such as clBtnFace is turned into its actual RGB value on the way to the grid,
  // while the settings object keeps what was set.
  EXPECT_EQ(g->FixedGradient().From, TColor(ColorToRGB(clBtnFace))) << "normal colours as RGB";
  EXPECT_GT(g->repaints, 0);
  // The setting and the effective colour part ways here: the property stores clNone and the grid
  // goes on with the last real colour.
  l->SetFixedGradientFrom(clNone);
  EXPECT_EQ(l->GetFixedGradientFrom(), clNone);
  EXPECT_EQ(g->FixedGradient().From, TColor(ColorToRGB(clBtnFace))) << "clNone leaves the effective colour";
  g->repaints = 0;
  // Hover and down colours reach the grid unconverted and without a repaint, so clHighlight is
  // compared as it stands and the count stays 0.
  l->SetFixedGradientHoverFrom(clHighlight);
  l->SetFixedGradientDownBorder(clRed);
  EXPECT_EQ(g->FixedGradientHover().From, clHighlight) << "hover colours as given";
  EXPECT_EQ(g->FixedGradientDown().Border, clRed);
  EXPECT_EQ(g->repaints, 0);
  l->SetFixedGradientMirrorTo(clYellow);
  EXPECT_EQ(g->FixedGradient().MirrorTo, clYellow);
}

TEST_F(Settings, SortRowMustStayAboveTheScrollableRowsAndRemoveClearsTheIndex) {
  auto* g = new CountingGrid(NewForm());
  TSortSettings* s = g->GetSortSettings();
  s->SetRow(0);
  try {
    // With one fixed row, 0 is the only row allowed.
    s->SetRow(1);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(AnsiString(e.Message()), "Sort row should be smaller than number of fixed rows");
  }
  // The check comes before the value is stored, so a refused row leaves the old one in place.
  EXPECT_EQ(s->GetRow(), 0);
  // The fixed rows must grow first: the bound is the current number of fixed rows, so with three
  // of them row 2 becomes valid.
  g->SetFixedRowsEx(3);
  s->SetRow(2);
  EXPECT_EQ(s->GetRow(), 2);
  // Gives Remove an entry to clear, otherwise the count of 0 below would prove nothing.
  g->SortIndexes()->AddIndex(1, true);
  s->SetColumn(4);
  s->Remove();
  // -1 stands for no sort column.
  EXPECT_EQ(s->GetColumn(), -1);
  EXPECT_EQ(g->SortIndexes()->Count(), 0);
}

TEST_F(Settings, ShowModifiedColourRepaintsTheFirstColumn) {
  // This test needs a real window, since it asks Windows for the area waiting to be painted.
  auto* g = NewGrid<CountingGrid>();
  Pump();
  // Pump has handled the pending messages, so the update area must be empty now. Anything left
  // over would mix with the area that the colour change marks.
  ASSERT_FALSE(GetUpdateRect(g->Handle(), nullptr, FALSE));
  g->GetShowModified()->SetColor(clRed);
  RECT r;
  // Asserted because the bounds checked below mean nothing if no area is waiting.
  ASSERT_TRUE(GetUpdateRect(g->Handle(), &r, FALSE));
  EXPECT_EQ(r.left, 0);
  // One pixel beyond the first column is tolerated; a repaint of the whole grid would fail.
  EXPECT_LE(r.right, g->ColWidths(0) + 1);
}

TEST_F(Settings, SettingsStreamInsideTheGrid) {
  auto* g = new CountingGrid(NewForm());
  g->SetName("G");
  g->GetControlLook()->SetFixedGradientFrom(clRed);
  g->GetMouseActions()->SetDirectEdit(true);
  g->GetBands()->SetPrimaryLength(3);
  AnsiString text = ComponentToText(g);
  EXPECT_NE(text.find("ControlLook.FixedGradientFrom = clRed"), AnsiString::npos) << text;
  EXPECT_NE(text.find("MouseActions.DirectEdit = True"), AnsiString::npos) << text;
  CountingGrid copy(nullptr);
  // The text is cut at the first child object and closed with its own "end", so only the grid's
  // own properties are read back and no child components.
  TextToComponent(text.substr(0, text.find("  object ")) + "end\n", &copy);
  EXPECT_EQ(copy.GetControlLook()->GetFixedGradientFrom(), clRed);
  EXPECT_EQ(copy.FixedGradient().From, clRed) << "read through the setter, passed to the grid";
  EXPECT_TRUE(copy.GetMouseActions()->GetDirectEdit());
  // 3 + 1 shows that loading runs the length setter, which updates the period, and does not merely
  // fill the field.
  EXPECT_EQ(copy.GetBands()->Period(), 4);
}

TEST_F(Settings, ChangeNotifiersHearEachChangeOnceInRegistrationOrder) {
  auto* g = new CountingGrid(NewForm());
  // Writes its name and the top left cell of the change, so the log shows who was called, in what
  // order and with which rectangle. It keeps a pointer to the log, which must outlive it.
  struct Recorder : TGridChangeNotifier {
    Recorder(TComponent* o, std::vector<std::string>* log, const char* name) : TGridChangeNotifier(o), log_(log), name_(name) {}
    void CellsChanged(TRect R) override {
      log_->push_back(name_ + ":" + std::to_string(R.left) + "," + std::to_string(R.top));
    }
    std::vector<std::string>* log_;
    std::string name_;
  };
  std::vector<std::string> log;
  // Created without an owner, so the test has to delete both notifiers itself.
  auto* first = new Recorder(nullptr, &log, "a");
  auto* second = new Recorder(nullptr, &log, "b");
  g->OnCellsChanged = [&](TObject*, TRect) { log.push_back("event"); };
  g->RegisterNotifier(first);
  g->RegisterNotifier(second);
  // Registering the same notifier again is ignored: "a" appears once in the log and keeps its
  // place before "b".
  g->RegisterNotifier(first);
  g->CellsChanged(TRect(2, 3, 2, 3));
  // The grid's own event comes before the registered notifiers.
  EXPECT_EQ(log, (std::vector<std::string>{"event", "a:2,3", "b:2,3"}));
  log.clear();
  // The notifier takes itself off the grid's list when it is destroyed; otherwise the next
  // CellsChanged would call a freed object.
  delete first;  // a freed notifier leaves the list
  g->UnRegisterNotifier(second);
  g->CellsChanged(TRect(1, 1, 1, 1));
  EXPECT_EQ(log, (std::vector<std::string>{"event"}));
  // Taking a notifier off the list does not free it, so this is still the test's job.
  delete second;
}

}  // namespace

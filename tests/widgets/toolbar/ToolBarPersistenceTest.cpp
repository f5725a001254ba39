// Toolbar positions kept between runs: a dock panel's rows and toolbars, a toolbar's floating state
// and its controls' visibility, in an INI file or the settings store; stored values are not trusted.
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "DockFixture.h"
#include "ToolBarFixture.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"

using namespace advtoolbar;

namespace {

class TLoadedBar : public TAdvToolBar {
 public:
  using TAdvToolBar::TAdvToolBar;
  using TAdvToolBar::Loaded;
};

class PersistenceTest : public ToolBarTest {
 protected:
  void SetUp() override {
    ToolBarTest::SetUp();
    char dir[] = "/tmp/toolbar-persist-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    oldSettings = rtl::settings::SettingsFolder();
    rtl::settings::SetSettingsFolder(folder);
  }
  void TearDown() override {
    ToolBarTest::TearDown();
    rtl::settings::SetSettingsFolder(oldSettings);
    std::filesystem::remove_all(folder);
  }
  // Where the settings go: an INI file in the test's folder, or a key of the settings store.
  void Point(TPersistence* p, TPersistenceLocation where, const AnsiString& section) {
    p->SetLocation(where);
    p->SetKey(where == plIniFile ? AnsiString(folder + "/bars.ini") : AnsiString("Software\\rk4t-test\\Bars"));
    p->SetSection(section);
    p->SetEnabled(true);
  }
  std::unique_ptr<TCustomIniFile> Store(TPersistenceLocation where) {
    if (where == plIniFile) return std::make_unique<TIniFile>(folder + "/bars.ini");
    return std::make_unique<TRegistryIniFile>("Software\\rk4t-test\\Bars");
  }
  TLoadedPanel* Panel(TForm* f, TDockAlign align, const AnsiString& name) {
    auto* p = new TLoadedPanel(f);
    p->SetName(name);
    p->SetParent(f);
    p->SetAlign(align);
    return p;
  }
  TAdvToolBar* Bar(TForm* f, TWinControl* parent, const AnsiString& name, int w = 40) {
    auto* t = new TAdvToolBar(f);
    t->SetName(name);
    t->SetParent(parent);
    Drop(t, w, 20);
    return t;
  }
  std::string folder, oldSettings;
};

}  // namespace

// A panel with three toolbars in two rows, one of them hidden, writes them all when it goes; the
// same toolbars designed in one row get the two rows and the hidden one back, in both stores.
TEST_F(PersistenceTest, APanelsRowsRoundTrip) {
  for (TPersistenceLocation where : {plIniFile, plRegistry}) {
    SCOPED_TRACE(int(where));
    TForm* f = NewForm(600, 300);
    f->Show();
    TLoadedPanel* p = Panel(f, daTop, "TopDock");
    p->Loaded();
    TAdvToolBar* a = Bar(f, p, "ToolA");
    TAdvToolBar* b = Bar(f, p, "ToolB");
    TAdvToolBar* c = Bar(f, p, "ToolC");
    b->SetLeft(60);
    c->SetVisible(false);
    ASSERT_EQ(p->GetRowCount(), 2);
    Point(p->GetPersistence(), where, "Dock");
    EXPECT_TRUE(a->GetPersistence()->GetEnabled()) << "the panel shares Enabled, Key and Location";
    EXPECT_EQ(a->GetPersistence()->GetKey(), p->GetPersistence()->GetKey());
    EXPECT_EQ(a->GetPersistence()->GetSection(), "UnDockedAdvToolBars") << "but not its section";
    const int bLeft = b->Left();
    forms.erase(std::find(forms.begin(), forms.end(), f));
    delete f;
    {
      auto ini = Store(where);
      EXPECT_EQ(ini->ReadInteger("Dock", "ToolBarCount", -1), 3);
      EXPECT_EQ(ini->ReadInteger("Dock", "RowCount", -1), 2);
      EXPECT_EQ(ini->ReadString("Dock", "Name1", ""), "ToolA");
      EXPECT_EQ(ini->ReadString("Dock", "Name2", ""), "ToolB");
      EXPECT_EQ(ini->ReadString("Dock", "Name3", ""), "ToolC") << "the hidden toolbar last";
      EXPECT_EQ(ini->ReadInteger("Dock", "ToolC.Visible", -1), 0);
      EXPECT_EQ(ini->ReadInteger("Dock", "ToolB.Row", -1), 1);
      EXPECT_EQ(ini->ReadInteger("Dock", "ToolB.Left", -1), bLeft);
    }

    TForm* g = NewForm(600, 300);
    g->Show();
    TLoadedPanel* q = Panel(g, daTop, "TopDock");
    q->SetLoadingState(true);
    TAdvToolBar* d2 = Bar(g, q, "ToolD");  // not in the stored data
    TAdvToolBar* b2 = Bar(g, q, "toolb");  // names match without regard to case
    TAdvToolBar* a2 = Bar(g, q, "ToolA");
    TAdvToolBar* c2 = Bar(g, q, "ToolC");
    Point(q->GetPersistence(), where, "Dock");
    q->SetLoadingState(false);
    q->Loaded();
    EXPECT_EQ(a2->GetRow(), 0);
    EXPECT_EQ(b2->GetRow(), 1);
    EXPECT_EQ(b2->Left(), bLeft);
    EXPECT_FALSE(c2->GetVisible());
    EXPECT_EQ(q->Rows()->IsToolBarAlreadyAdded(c2), -1) << "hidden: in no row";
    EXPECT_EQ(d2->GetRow(), 2) << "an unnamed toolbar gets a row of its own at the end";
    EXPECT_EQ(q->GetRowCount(), 3);
  }
}

// A toolbar named in the stored data but docked on another panel of the form moves over and stays
// listed on this panel; with Enabled on but no Key or Section nothing is read or written.
TEST_F(PersistenceTest, TakingOverFromAnotherPanelAndIncompleteSettings) {
  {
    auto ini = Store(plIniFile);
    ini->WriteInteger("Dock", "ToolBarCount", 2);
    ini->WriteInteger("Dock", "RowCount", 1);
    ini->WriteString("Dock", "Name1", "ToolA");
    ini->WriteString("Dock", "Name2", "Stray");
    ini->WriteInteger("Dock", "ToolA.Row", 0);
    ini->WriteInteger("Dock", "Stray.Row", 0);
    ini->WriteInteger("Dock", "Stray.Left", 200);
    ini->UpdateFile();
  }
  TForm* f = NewForm(600, 300);
  f->Show();
  TLoadedPanel* bottom = Panel(f, daBottom, "BottomDock");
  bottom->Loaded();
  TAdvToolBar* stray = Bar(f, bottom, "Stray");
  TLoadedPanel* p = Panel(f, daTop, "TopDock");
  p->SetLoadingState(true);
  TAdvToolBar* a = Bar(f, p, "ToolA");
  Point(p->GetPersistence(), plIniFile, "Dock");
  p->SetLoadingState(false);
  p->Loaded();
  EXPECT_EQ(stray->Parent(), p);
  EXPECT_EQ(stray->GetAdvDockPanel(), p);
  EXPECT_EQ(stray->GetRow(), 0);
  EXPECT_EQ(a->GetRow(), 0);
  EXPECT_EQ(p->GetRowCount(), 1);
  EXPECT_EQ(bottom->GetAdvToolBarCount(), 0);
  bool listed = false;
  for (int i = 0; i < p->GetAdvToolBarCount(); ++i) listed |= p->GetAdvToolBars(i) == stray;
  EXPECT_TRUE(listed) << "the panel keeps the toolbar it took over";

  TForm* g = NewForm(600, 300);
  g->Show();
  TLoadedPanel* other = Panel(g, daLeft, "LeftDock");
  other->SetLoadingState(true);
  TAdvToolBar* lone = Bar(g, other, "ToolA");
  other->SetLoadingState(false);
  other->GetPersistence()->SetEnabled(true);
  other->GetPersistence()->SetKey(AnsiString(folder + "/bars.ini"));
  other->GetPersistence()->SetLocation(plIniFile);
  other->Loaded();  // no Section: nothing read
  EXPECT_EQ(lone->Parent(), other);
  EXPECT_EQ(Store(plIniFile)->ReadInteger("Dock", "ToolBarCount", 0), 2);
}

// Stored values are not trusted: counts beyond the keys present, rows beyond the toolbars, a row
// index that does not exist, sizes beyond the constraints, text where numbers belong.
TEST_F(PersistenceTest, CorruptAndHugeStoredValues) {
  {
    auto ini = Store(plIniFile);
    ini->WriteInteger("Dock", "ToolBarCount", 2000000000);
    ini->WriteInteger("Dock", "RowCount", 99999);
    ini->WriteString("Dock", "Name1", "ToolA");
    ini->WriteString("Dock", "Name2", "ToolB");
    ini->WriteInteger("Dock", "ToolA.Row", 57);
    ini->WriteInteger("Dock", "ToolA.Width", 1000000);
    ini->WriteInteger("Dock", "ToolA.Height", -40);
    ini->WriteString("Dock", "ToolB.Row", "zero");
    ini->WriteString("Dock", "ToolB.Visible", "yes");
    ini->WriteInteger("Dock", "ToolB.Left", std::numeric_limits<int>::max());
    ini->WriteInteger("Dock", "ToolB.Top", std::numeric_limits<int>::min());
    ini->UpdateFile();
  }
  TForm* f = NewForm(600, 300);
  f->Show();
  TLoadedPanel* p = Panel(f, daTop, "TopDock");
  p->SetLoadingState(true);
  TAdvToolBar* a = Bar(f, p, "ToolA");
  TAdvToolBar* b = Bar(f, p, "ToolB");
  Point(p->GetPersistence(), plIniFile, "Dock");
  p->SetLoadingState(false);
  p->Loaded();
  EXPECT_LE(p->GetRowCount(), 2) << "no more rows than toolbars";
  EXPECT_GE(a->GetRow(), 0) << "a row that did not exist was made";
  EXPECT_LT(a->GetRow(), p->GetRowCount());
  EXPECT_GE(b->GetRow(), 0);
  EXPECT_LE(a->Width(), a->GetConstraints()->GetMaxWidth());
  EXPECT_GT(a->Height(), 0);
  EXPECT_TRUE(b->GetVisible());
  EXPECT_LE(p->Height(), 2 * 28 + 2);
  // A place no screen has would overflow the toolbar's bounds.
  for (TAdvToolBar* t : {a, b}) {
    const long long left = t->Left(), top = t->Top();
    EXPECT_EQ(static_cast<long long>(t->BoundsRect().right), left + t->Width()) << t->GetName().c_str();
    EXPECT_EQ(static_cast<long long>(t->BoundsRect().bottom), top + t->Height()) << t->GetName().c_str();
  }
}

// A toolbar that floated when it went floats again at its place; one docked since stays docked; a
// position off every monitor comes onto the work area; hidden controls stay hidden.
TEST_F(PersistenceTest, FloatingStateAndControlVisibility) {
  auto make = [&](TForm* f, TAdvDockPanel* p) {
    auto* t = new TLoadedBar(f);
    t->SetName("ToolBar1");
    t->SetParent(p);
    auto* b = Drop(t, 30, 20);
    b->SetName("Button1");
    Drop(t, 30, 20)->SetName("Button2");
    Point(t->GetPersistence(), plIniFile, "Floating");
    return t;
  };
  struct Case {
    const char* what;
    TPoint at;
    bool dockBeforeClosing;
    bool floatsAgain;
    TPoint expected;
  } cases[] = {
      {"floating on the screen", TPoint(300, 250), false, true, TPoint(300, 250)},
      {"floating off every monitor", TPoint(5000, 4000), false, true, TPoint(-1, -1)},
      {"docked again before closing", TPoint(300, 250), true, false, TPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TForm* f = NewForm(600, 300);
    f->Show();
    TLoadedPanel* p = Panel(f, daTop, "TopDock");
    Point(p->GetPersistence(), plIniFile, "Dock");
    p->Loaded();
    TLoadedBar* t = make(f, p);
    t->Controls(0)->SetVisible(false);
    t->SetToolBarFloating(c.at);
    ASSERT_EQ(t->GetToolBarState(), tsFloating);
    if (c.dockBeforeClosing) {
      delete t;  // writes its floating state
      t = make(f, p);
      t->SetToolBarFloating(c.at);
      t->SetAdvDockPanel(p);
    }
    forms.erase(std::find(forms.begin(), forms.end(), f));
    delete f;
    EXPECT_EQ(Store(plIniFile)->ReadInteger("Floating", "ToolBar1.State", -1), c.floatsAgain ? 1 : 0);

    TForm* g = NewForm(600, 300);
    g->Show();
    TLoadedPanel* q = Panel(g, daTop, "TopDock");
    Point(q->GetPersistence(), plIniFile, "Dock");
    q->Loaded();
    TLoadedBar* u = make(g, q);
    u->Loaded();
    EXPECT_EQ(u->GetToolBarState(), c.floatsAgain ? tsFloating : tsDocked);
    if (c.floatsAgain) {
      ASSERT_NE(u->FloatingWindow(), nullptr);
      TFloatingWindow* w = u->FloatingWindow();
      if (c.expected.x >= 0) {
        EXPECT_EQ(TPoint(w->Left(), w->Top()), c.expected);
      } else {
        RECT work;
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_GE(w->Left(), work.left);
        EXPECT_LE(w->Left() + w->Width(), work.right);
        EXPECT_LE(w->Top() + w->Height(), work.bottom);
      }
    }
    if (!c.dockBeforeClosing) {
      EXPECT_FALSE(u->Controls(0)->GetVisible()) << "Button1 was hidden";
      EXPECT_TRUE(u->Controls(1)->GetVisible());
    }
    forms.erase(std::find(forms.begin(), forms.end(), g));
    delete g;
    std::filesystem::remove(folder + "/bars.ini");
  }
}

// A toolbar closed while floating comes back at the next start floating and hidden, its window too.
TEST_F(PersistenceTest, AToolBarClosedWhileFloatingComesBackHidden) {
  for (bool closed : {true, false}) {
    SCOPED_TRACE(closed);
    auto start = [&] {
      TForm* f = NewForm(600, 300);
      f->Show();
      TLoadedPanel* p = Panel(f, daTop, "TopDock");
      Point(p->GetPersistence(), plIniFile, "Dock");
      p->Loaded();
      auto* t = new TLoadedBar(f);
      t->SetName("ToolBar1");
      t->SetParent(p);
      Drop(t, 30, 20);
      Point(t->GetPersistence(), plIniFile, "Floating");
      return std::pair{f, t};
    };
    auto [f, t] = start();
    t->SetToolBarFloating(TPoint(300, 250));
    if (closed) t->SetVisible(false);
    forms.erase(std::find(forms.begin(), forms.end(), f));
    delete f;

    auto [g, u] = start();
    u->Loaded();
    ASSERT_EQ(u->GetToolBarState(), tsFloating);
    ASSERT_NE(u->FloatingWindow(), nullptr);
    EXPECT_EQ(u->GetVisible(), !closed);
    winsys::AdvanceClock(60);
    Pump();
    EXPECT_EQ(u->FloatingWindow()->GetVisible(), !closed) << "no empty window at the start";
    u->SetVisible(true);
    EXPECT_TRUE(u->FloatingWindow()->GetVisible());
    forms.erase(std::find(forms.begin(), forms.end(), g));
    delete g;
    std::filesystem::remove(folder + "/bars.ini");
  }
}

// The settings object: setters notify on a change only, Assign copies without notifying, and a
// panel hands Enabled, Key and Location to the toolbars in its rows.
TEST_F(PersistenceTest, SettingsObjectNotifiesAndPanelsShareIt) {
  TPersistence p(nullptr);
  int changes = 0;
  p.OnChange = [&](TObject* s) {
    EXPECT_EQ(s, &p);
    ++changes;
  };
  p.SetKey("k");
  p.SetKey("k");
  p.SetSection("s");
  p.SetEnabled(true);
  p.SetLocation(plIniFile);
  p.SetLocation(plIniFile);
  EXPECT_EQ(changes, 4);
  EXPECT_NE(p.Open(), nullptr);
  TPersistence q(nullptr);
  int qChanges = 0;
  q.OnChange = [&](TObject*) { ++qChanges; };
  q.Assign(&p);
  EXPECT_EQ(qChanges, 0);
  EXPECT_EQ(q.GetKey(), "k");
  EXPECT_EQ(q.GetSection(), "s");
  EXPECT_TRUE(q.GetEnabled());
  EXPECT_EQ(q.GetLocation(), plIniFile);
  q.SetSection("");
  EXPECT_EQ(q.Open(), nullptr) << "no section: no store";

  TForm* f = NewForm();
  f->Show();
  TLoadedPanel* panel = Panel(f, daTop, "TopDock");
  panel->Loaded();
  TAdvToolBar* t = Bar(f, panel, "T");
  panel->SetPersistence(&p);
  EXPECT_EQ(panel->GetPersistence()->GetKey(), "k");
  panel->GetPersistence()->SetKey("other");
  EXPECT_EQ(t->GetPersistence()->GetKey(), "other");
  EXPECT_EQ(t->GetPersistence()->GetLocation(), plIniFile);
  panel->GetPersistence()->SetEnabled(false);  // nothing written into the working folder
  EXPECT_FALSE(t->GetPersistence()->GetEnabled());
}

// A floating place kept from another run comes back where the toolbar can be grabbed: its caption
// wholly on one monitor's work area (the whole window, when it had to move), whatever the stored
// numbers and whatever monitors there are now; a place that was fine stays as it was.
TEST_F(PersistenceTest, FloatingPlacesComeBackWithTheirCaptionOnTheWorkArea) {
  using Monitors = std::vector<winsys::Backend::MonitorArea>;
  const RECT big(0, 0, 1280, 1024), small(0, 0, 800, 600);
  const Monitors right{{RECT(1280, 0, 3200, 1080), RECT(1280, 0, 3200, 1040)}};
  const Monitors aboveLeft{{RECT(-1024, -200, 0, 568), RECT(-1024, -200, 0, 568)}};
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct Case {
    const char* What;
    RECT Screen;
    Monitors Extra;
    int X, Y;
    bool Stays;
  } cases[] = {
      {"well inside", big, {}, 300, 250, true},
      {"4 px visible at the right", big, {}, 1276, 300, false},
      {"3 px visible at the work area's foot", big, {}, 300, 981, false},
      {"caption above the top", big, {}, 300, -10, false},
      {"left of the screen", big, {}, -500, 300, false},
      {"INT_MAX both", big, {}, kMax, kMax, false},
      {"INT_MIN both", big, {}, kMin, kMin, false},
      {"INT_MIN and INT_MAX", big, {}, kMin, kMax, false},
      {"kept on a larger screen", small, {}, 1100, 900, false},
      {"on a second monitor at the right", big, right, 2000, 500, true},
      {"that monitor unplugged", big, {}, 2000, 500, false},
      {"on a monitor above and left", big, aboveLeft, -900, -150, true},
      {"across the seam of two monitors", big, right, 1250, 500, false},
      {"far beyond the second monitor", big, right, 90000, -90000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    winsys::Headless()->SetScreen(c.Screen);
    winsys::Headless()->SetExtraMonitors(c.Extra);
    {
      auto ini = Store(plIniFile);
      ini->WriteString("Floating", "ToolBar1.Name", "ToolBar1");
      ini->WriteInteger("Floating", "ToolBar1.State", 1);
      ini->WriteInteger("Floating", "ToolBar1.Left", c.X);
      ini->WriteInteger("Floating", "ToolBar1.Top", c.Y);
      ini->UpdateFile();
    }
    TForm* f = NewForm(600, 300);
    f->SetBounds(c.Screen.left + 20, c.Screen.top + 20, 600, 300);
    f->Show();
    TLoadedPanel* p = Panel(f, daTop, "TopDock");
    p->Loaded();
    auto* t = new TLoadedBar(f);
    t->SetName("ToolBar1");
    t->SetParent(p);
    Drop(t, 60, 20);
    Point(t->GetPersistence(), plIniFile, "Floating");
    t->Loaded();
    ASSERT_EQ(t->GetToolBarState(), tsFloating);
    TFloatingWindow* w = t->FloatingWindow();
    ASSERT_NE(w, nullptr);
    RECT wr;
    GetWindowRect(w->Handle(), &wr);
    const TPoint caption = t->ClientToScreen(TPoint(0, 0));
    const TRect band(wr.left, wr.top, wr.right, caption.y + t->GetCaptionHeight());
    bool onOne = false;
    for (const TRect& area : MonitorWorkAreas())
      onOne = onOne || (band.left >= area.left && band.right <= area.right && band.top >= area.top && band.bottom <= area.bottom);
    EXPECT_TRUE(onOne) << "caption at " << band.left << "," << band.top << " - " << band.right << "," << band.bottom;
    if (c.Stays) EXPECT_EQ(TPoint(wr.left, wr.top), TPoint(c.X, c.Y));
    else EXPECT_NE(TPoint(wr.left, wr.top), TPoint(c.X, c.Y));
    t->GetPersistence()->SetEnabled(false);
    forms.erase(std::find(forms.begin(), forms.end(), f));
    delete f;
    std::filesystem::remove(folder + "/bars.ini");
  }
}

// The placement on its own: a window that has to move moves the least, wholly onto one area.
TEST(FloatingWindowPlace, MovesTheLeastOntoOneArea) {
  const std::vector<TRect> one{TRect(0, 0, 1000, 700)};
  const std::vector<TRect> two{TRect(0, 0, 1000, 700), TRect(1000, 0, 2000, 700)};
  const struct Case {
    const char* What;
    long long X, Y;
    std::vector<TRect> Areas;
    TPoint Expected;
  } cases[] = {
      {"inside stays", 100, 100, one, TPoint(100, 100)},
      {"hanging below with its caption on the area stays", 100, 650, one, TPoint(100, 650)},
      {"caption cut at the foot moves up the least", 100, 690, one, TPoint(100, 600)},
      {"cut at the right moves left the least", 960, 100, one, TPoint(800, 100)},
      {"above the top comes down to it", 100, -5, one, TPoint(100, 0)},
      {"far off in every direction", -(1LL << 40), 1LL << 40, one, TPoint(0, 600)},
      {"across a seam, onto the side holding more of it", 950, 100, two, TPoint(1000, 100)},
      {"across a seam, mostly left", 850, 100, two, TPoint(800, 100)},
      {"no area at all", 5, 5, {}, TPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(FloatingWindowPlace(c.X, c.Y, 200, 100, 20, c.Areas), c.Expected);
  }
  // A window larger than the area sits at its top-left corner.
  EXPECT_EQ(FloatingWindowPlace(-50, -50, 1500, 900, 20, one), TPoint(0, 0));
}

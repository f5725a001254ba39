// The toolbar styler: its broadcast kinds, registration, menu styler, Assign and its form file.
#include <functional>

#include "ToolBarFixture.h"
#include "platform/classes/Filer.h"
#include "widgets/toolbar/styling/AdvToolBarStyler.h"

using namespace advtoolbar;

namespace {

// A styler client as a dock panel is one: it records the kinds it hears and may react.
class TRecorder : public TCustomControl, public IAdvToolBarStylerClient {
  RK4T_CLASS(TRecorder, TCustomControl)
 public:
  explicit TRecorder(TComponent* AOwner) : TCustomControl(AOwner) {}
  // As a real client: a freed one leaves its styler's list.
  ~TRecorder() override {
    // Styler must be null or still alive here, since it is a plain pointer that gets called.
    if (Styler) Styler->RemoveControl(this);
  }
  void UpdateMe(int Kind) override {
    // The kind is recorded before the reaction runs, so it is kept even when OnUpdate unregisters
    // this client.
    Kinds.push_back(Kind);
    if (OnUpdate) OnUpdate(Kind);
  }
  TCustomAdvToolBarStyler* GetToolBarStyler() const override { return Styler; }
  void SetToolBarStyler(TCustomAdvToolBarStyler* Value) override {
    // Leaving the old styler first means that setting the same styler again still ends with one
    // registration, not two.
    if (Styler) Styler->RemoveControl(this);
    Styler = Value;
    if (Styler) Styler->AddControl(this);
  }
  // Kinds in the order heard, repeats included; it grows until a test clears it.
  std::vector<int> Kinds;
  std::function<void(int)> OnUpdate;
  // Not owned. It is public so that a test can clear it without the unregistering that
  // SetToolBarStyler does.
  TCustomAdvToolBarStyler* Styler = nullptr;
};
RK4T_PUBLISHED(TRecorder)

// A styler with the published properties, as the office and fantasy stylers publish them.
class TPublishedStyler : public TCustomAdvToolBarStyler {
  RK4T_CLASS(TPublishedStyler, TCustomAdvToolBarStyler)
 public:
  using TCustomAdvToolBarStyler::TCustomAdvToolBarStyler;
  // Only the form file test needs these published; the others use TCustomAdvToolBarStyler
  // directly.
  RK4T_TOOLBAR_STYLER_PROPERTIES_HEAD
  RK4T_TOOLBAR_STYLER_PROPERTIES_BODY
};
RK4T_PUBLISHED(TPublishedStyler)

class ToolBarStylerTest : public ToolBarTest {
 protected:
  // Every test therefore starts with rec registered, ahead of any control the test adds. The form
  // owns both styler and rec, so tests do not delete them.
  void SetUp() override {
    ToolBarTest::SetUp();
    form = NewForm();
    styler = new TCustomAdvToolBarStyler(form);
    rec = new TRecorder(form);
    rec->SetParent(form);
    rec->SetToolBarStyler(styler);
  }
  // Returns just what Write caused, because earlier kinds are dropped first. Messages are not
  // pumped in between, so a broadcast has to arrive while the setter is still running.
  std::vector<int> Heard(const std::function<void()>& Write) {
    rec->Kinds.clear();
    Write();
    return rec->Kinds;
  }
  TForm* form = nullptr;
  TCustomAdvToolBarStyler* styler = nullptr;
  TRecorder* rec = nullptr;
};

using Kinds = std::vector<int>;

}  // namespace

// The setters do not follow one rule, so the table fixes each by itself. Writing an unchanged
// RoundEdges still broadcasts 2 while an unchanged RightHandleColor is silent; changing a colour
// inside GetColor() broadcasts 2 while assigning a whole gradient through SetColor does not.
TEST_F(ToolBarStylerTest, EachWriterBroadcastsItsKindOnceOrNotAtAll) {
  // The lambdas capture these by reference, so they have to outlive the loop that runs the cases.
  TBitmap bmp;
  TFont font;
  TButtonAppearance buttons;
  TGradientBackground back;
  const struct {
    const char* What;
    std::function<void()> Write;
    // Compared as a whole list: {2} fails on a second broadcast as well as on a wrong kind, and {}
    // demands silence.
    Kinds Expected;
  } cases[] = {
      {"BackGround", [&] { styler->SetBackGround(&bmp); }, {1}},
      {"BackGroundDisplay changed", [&] { styler->SetBackGroundDisplay(bdStretch); }, {1}},
      {"BackGroundDisplay unchanged", [&] { styler->SetBackGroundDisplay(bdStretch); }, {}},
      {"BackGroundTransparent", [&] { styler->SetBackGroundTransparent(false); }, {1}},
      {"Font, also unchanged", [&] { styler->SetFont(styler->GetFont()); }, {1}},
      {"CaptionFont", [&] { styler->SetCaptionFont(&font); }, {2}},
      {"BorderColor", [&] { styler->SetBorderColor(clRed); }, {2}},
      {"RoundEdges unchanged", [&] { styler->SetRoundEdges(true); }, {2}},
      {"RightHandleColor unchanged", [&] { styler->SetRightHandleColor(TColor(0x9E9E9E)); }, {}},
      {"RightHandleColorDownTo", [&] { styler->SetRightHandleColorDownTo(clRed); }, {2}},
      {"FloatingWindowBorderWidth", [&] { styler->SetFloatingWindowBorderWidth(3); }, {2}},
      {"Bevel", [&] { styler->SetBevel(bvRaised); }, {2}},
      {"Color set", [&] { styler->GetColor()->SetColor(clRed); }, {2}},
      {"DockColor set, unchanged value", [&] { styler->GetDockColor()->SetSteps(64); }, {2}},
      {"Color assigned", [&] { styler->SetColor(&back); }, {}},
      {"ColorHot set", [&] { styler->GetColorHot()->SetColor(clRed); }, {}},
      {"ButtonAppearance", [&] { styler->SetTButtonAppearance(&buttons); styler->GetButtonAppearance()->SetColor(clRed); }, {}},
      {"Caption set", [&] { styler->GetCaptionAppearance()->SetCaptionColor(clRed); }, {2}},
      {"Container set", [&] { styler->GetContainerAppearance()->SetLineColor(clRed); }, {4}},
      {"DragGripStyle", [&] { styler->SetDragGripStyle(dsNone); }, {5}},
      {"DragGripImage", [&] { styler->SetDragGripImage(&bmp); }, {}},
      {"AdvMenuStyler none", [&] { styler->SetAdvMenuStyler(nullptr); }, {6}},
      {"glow colour alone", [&] { styler->GetGlowButtonAppearance()->SetColor(clRed); }, {}},
      {"glow SystemFont", [&] { styler->GetGlowButtonAppearance()->SetSystemFont(false); }, {7}},
      {"Tab set", [&] { styler->GetTabAppearance()->SetColor(clRed); }, {10}},
      {"Page set", [&] { styler->GetPageAppearance()->SetColor(clRed); }, {10}},
      {"Group set", [&] { styler->GetGroupAppearance()->SetColor(clRed); }, {10}},
      {"Pager caption", [&] { styler->GetPagerCaption()->SetColor(clRed); }, {11}},
      {"QAT set", [&] { styler->GetQATAppearance()->SetColor(clRed); }, {12}},
      {"SystemFont", [&] { styler->SetSystemFont(false); styler->SetSystemFont(true); }, {}},
      {"UpdateStyle", [&] { styler->UpdateStyle(); }, {2}},
  };
  // The cases share one styler and run in table order, each finding what the earlier ones left.
  // The unchanged BackGroundDisplay case relies on the one before it having set bdStretch, so
  // reordering rows can change the results.
  for (const auto& c : cases) EXPECT_EQ(Heard(c.Write), c.Expected) << c.What;
  // Holds because the table's menu styler case wrote nullptr.
  EXPECT_EQ(styler->CurrentMenuStyler(), styler->InternalMenuStyler());
  EXPECT_EQ(styler->InternalMenuStyler()->GetName(), "InternalMenuStyler");
}

TEST_F(ToolBarStylerTest, NewStylerHasItsDefaultsAndSystemFonts) {
  TCustomAdvToolBarStyler s(nullptr);
  EXPECT_EQ(s.RegisteredControls()->Count(), 0);
  EXPECT_EQ(s.GetFont()->GetName(), "Segoe UI");
  EXPECT_EQ(s.GetCaptionFont()->GetName(), "Segoe UI");
  EXPECT_EQ(s.GetRightHandleColor(), TColor(0x9E9E9E));
  EXPECT_EQ(s.GetRightHandleColorTo(), clBlack);
  EXPECT_EQ(s.GetColorHot()->GetColor(), clNone);
  EXPECT_EQ(s.GetFloatingWindowBorderColor(), TColor(0x6D6D6D));
  EXPECT_EQ(s.GetComponentStyle(), tsOffice2003Blue);
  // Switching SystemFont off keeps the name that was set; switching it on again overwrites that
  // name with the system's.
  s.GetFont()->SetName("Arial");
  s.SetSystemFont(false);
  EXPECT_EQ(s.GetFont()->GetName(), "Arial");
  s.SetSystemFont(true);
  EXPECT_EQ(s.GetFont()->GetName(), "Segoe UI");
}

TEST_F(ToolBarStylerTest, OnlyToolBarsOfThePublishedClassAndClientsHearIt) {
  auto* bar = NewToolBar(form);
  auto* plain = new TAdvCustomToolBar(form);
  plain->SetParent(form);
  bar->SetToolBarStyler(styler);
  // Registered directly instead of through the toolbar's own setter, so the toolbar is on the list
  // without holding a link to the styler.
  styler->AddControl(plain);
  styler->GetColor()->SetColor(clRed);
  EXPECT_EQ(bar->GetColor(), clRed) << "a TAdvToolBar takes the styler's colour";
  EXPECT_NE(plain->GetColor(), clRed) << "a bare TAdvCustomToolBar hears nothing";
  // Kinds has not been cleared since SetUp, so a single 2 also proves that registering the two
  // toolbars broadcast nothing to the other clients.
  EXPECT_EQ(rec->Kinds, Kinds({2}));
  styler->RemoveControl(plain);  // registered by hand, so it leaves by hand before it is freed
}

// The list is [rec, second] when the broadcast starts. While rec reacts, both leave and third
// joins. Second is skipped although it was there at the start, and third has to wait for the next
// broadcast. Walking the live list, or calling a snapshot without checking that each entry is
// still registered, would break one of these expectations.
TEST_F(ToolBarStylerTest, BroadcastRunsOverASnapshotWhileReactionsRegisterAndUnregister) {
  auto* second = new TRecorder(form);
  auto* third = new TRecorder(form);
  second->SetToolBarStyler(styler);
  // The first control leaves and brings a newcomer; the second leaves before its turn.
  rec->OnUpdate = [&](int) {
    rec->SetToolBarStyler(nullptr);
    second->SetToolBarStyler(nullptr);
    third->SetToolBarStyler(styler);
  };
  styler->UpdateStyle();
  EXPECT_EQ(rec->Kinds, Kinds({2}));
  EXPECT_TRUE(second->Kinds.empty()) << "left before its turn";
  EXPECT_TRUE(third->Kinds.empty()) << "was not registered when the broadcast began";
  // Only third is left, so the second UpdateStyle reaches it and no one else.
  EXPECT_EQ(styler->RegisteredControls()->Count(), 1);
  styler->UpdateStyle();
  EXPECT_EQ(third->Kinds, Kinds({2}));
}

TEST_F(ToolBarStylerTest, RegistrationCountsDuplicatesAndRemovalTakesTheFirst) {
  // SetUp has already registered rec, so it is now listed twice and hears one UpdateStyle twice.
  styler->AddControl(rec);
  styler->UpdateStyle();
  EXPECT_EQ(rec->Kinds, Kinds({2, 2}));
  styler->RemoveControl(rec);
  // One call removes one entry, taking the count from 2 to 1. Registrations and removals therefore
  // have to be paired.
  EXPECT_EQ(styler->RegisteredControls()->Count(), 1);
  // Its Styler stays null, so its destructor does not touch the list either.
  TRecorder stranger(nullptr);
  styler->RemoveControl(&stranger);  // never registered
  EXPECT_EQ(styler->RegisteredControls()->Count(), 1);
}

TEST_F(ToolBarStylerTest, ReleaseAllControlsDetachesClientsButNotToolBarsOrTheDying) {
  auto* bar = NewToolBar(form);
  bar->SetToolBarStyler(styler);
  auto* dying = new TRecorder(form);
  dying->SetToolBarStyler(styler);
  // Marks the component as being destroyed without freeing it, which lets the test see how the
  // styler treats a client in that state.
  dying->TComponent::Destroying();
  styler->ReleaseAllControls();
  // The client was detached from both sides: its own pointer is null and its list entry is gone.
  // The toolbar keeps both.
  EXPECT_EQ(rec->GetToolBarStyler(), nullptr);
  EXPECT_EQ(styler->RegisteredControls()->IndexOf(rec), -1);
  EXPECT_GE(styler->RegisteredControls()->IndexOf(bar), 0);
  EXPECT_GE(styler->RegisteredControls()->IndexOf(dying), 0);
  EXPECT_EQ(bar->GetToolBarStyler(), styler);
  // The release passed this client over, so the test undoes the link by hand. Clearing the pointer
  // as well leaves the destructor nothing to unregister from.
  styler->RemoveControl(dying);
  dying->Styler = nullptr;
}

TEST_F(ToolBarStylerTest, MenuStylerFallsBackToTheInternalOneWhenRemoved) {
  auto* menus = new TAdvMenuStyler(form);
  styler->SetAdvMenuStyler(menus);
  EXPECT_EQ(styler->CurrentMenuStyler(), menus);
  // Drops the kind 6 that setting the menu styler may have sent, so that the one expected below
  // comes from the deletion.
  rec->Kinds.clear();
  // Nobody tells the toolbar styler directly; it has to notice the deletion, drop its pointer and
  // broadcast the change itself.
  delete menus;
  EXPECT_EQ(styler->GetAdvMenuStyler(), nullptr);
  EXPECT_EQ(styler->CurrentMenuStyler(), styler->InternalMenuStyler());
  EXPECT_EQ(rec->Kinds, Kinds({6}));
}

TEST_F(ToolBarStylerTest, AssignCopiesTheListedValuesOnly) {
  TCustomAdvToolBarStyler src(nullptr);
  // All source values differ from a new styler's, otherwise a missing copy would go unseen. Those
  // from here to the font size are expected to arrive.
  src.GetColor()->SetColor(clRed);
  src.GetDockColor()->SetColorTo(clGreen);
  src.SetDragGripStyle(dsFlatDots);
  src.SetFloatingWindowBorderWidth(5);
  src.GetCaptionAppearance()->SetCaptionColor(clBlue);
  src.GetButtonAppearance()->SetColor(clYellow);
  src.GetFont()->SetSize(13);
  // From here on the values are expected to stay behind, even though some, such as the tab and
  // button colours, are set in the same way as copied ones.
  src.SetRightHandleColor(clRed);
  src.SetBorderColor(clRed);
  src.GetColorHot()->SetColor(clRed);
  src.GetCaptionFont()->SetSize(19);
  src.GetTabAppearance()->SetColor(clRed);
  src.GetQATAppearance()->SetColor(clRed);
  src.GetGlowButtonAppearance()->SetColor(clRed);
  rec->Kinds.clear();
  styler->Assign(&src);
  EXPECT_EQ(styler->GetColor()->GetColor(), clRed);
  EXPECT_EQ(styler->GetDockColor()->GetColorTo(), clGreen);
  EXPECT_EQ(styler->GetDragGripStyle(), dsFlatDots);
  EXPECT_EQ(styler->GetFloatingWindowBorderWidth(), 5);
  EXPECT_EQ(styler->GetCaptionAppearance()->GetCaptionColor(), clBlue);
  EXPECT_EQ(styler->GetButtonAppearance()->GetColor(), clYellow);
  EXPECT_EQ(styler->GetFont()->GetSize(), 13);
  EXPECT_EQ(styler->GetRightHandleColor(), TColor(0x9E9E9E));
  EXPECT_EQ(styler->GetBorderColor(), clNone);
  EXPECT_EQ(styler->GetColorHot()->GetColor(), clNone);
  EXPECT_NE(styler->GetCaptionFont()->GetSize(), 19);
  EXPECT_NE(styler->GetTabAppearance()->GetColor(), clRed);
  EXPECT_NE(styler->GetQATAppearance()->GetColor(), clRed);
  EXPECT_NE(styler->GetGlowButtonAppearance()->GetColor(), clRed);
  // The copied gradients, caption, buttons and font add no kinds of their own. The order is part
  // of the check: grip style (5) before border width (2).
  EXPECT_EQ(rec->Kinds, Kinds({5, 2})) << "only the changed grip and border width broadcast";
  TFont notAStyler;
  // A source of an unrelated class is refused with an exception instead of being ignored.
  EXPECT_THROW(styler->Assign(&notAStyler), EConvertError);
}

TEST_F(ToolBarStylerTest, FormFileKeepsEveryValueThatDiffersFromANewStyler) {
  RegisterClasses<TPublishedStyler>();
  auto* s = new TPublishedStyler(nullptr);
  s->SetName("Styler1");
  // 0x808080 is what the constructor's neighbours would take for a default; it must survive.
  s->SetRightHandleColor(TColor(0x808080));
  s->SetRightHandleColorTo(TColor(0x808080));
  s->GetColor()->SetColor(clRed);
  // Two levels down, so nested appearance objects have to be written and read as well.
  s->GetGroupAppearance()->GetCaptionAppearance()->SetCaptionColor(clGreen);
  s->SetDragGripStyle(dsSingleLine);
  const AnsiString text = ComponentToText(s);
  // The original is gone before reading starts, so the values checked below can come only from the
  // text.
  delete s;
  // Reading fills a fresh styler, so a value missing from the text would show up as that styler's
  // default.
  auto* back = static_cast<TPublishedStyler*>(TextToComponent(text, new TPublishedStyler(nullptr)));
  EXPECT_EQ(back->GetRightHandleColor(), TColor(0x808080)) << text;
  EXPECT_EQ(back->GetRightHandleColorTo(), TColor(0x808080));
  EXPECT_EQ(back->GetColor()->GetColor(), clRed);
  EXPECT_EQ(back->GetGroupAppearance()->GetCaptionAppearance()->GetCaptionColor(), clGreen);
  EXPECT_EQ(back->GetDragGripStyle(), dsSingleLine);
  delete back;
}

TEST_F(ToolBarStylerTest, LinkBetweenToolBarAndStylerIsWeakBothWays) {
  // The toolbar lives on a different form from the fixture's styler, so the two do not share an
  // owner that could tidy up between them.
  TForm* other = NewForm();
  auto* bar = NewToolBar(other);
  auto* outside = new TCustomAdvToolBarStyler(nullptr);  // owned by nobody: no owner notification
  bar->SetToolBarStyler(outside);
  EXPECT_EQ(bar->CurrentToolBarStyler(), outside);
  delete outside;
  // The dying styler has to clear the toolbar's pointer itself; the toolbar then falls back to its
  // internal styler.
  EXPECT_EQ(bar->GetToolBarStyler(), nullptr);
  EXPECT_EQ(bar->CurrentToolBarStyler(), bar->InternalToolBarStyler());

  bar->SetToolBarStyler(styler);
  EXPECT_GE(styler->RegisteredControls()->IndexOf(bar), 0);
  // The other direction: a toolbar that is freed takes itself off the list of a styler that lives
  // on.
  delete bar;
  EXPECT_EQ(styler->RegisteredControls()->IndexOf(bar), -1);
  styler->UpdateStyle();  // no freed toolbar is reached
  EXPECT_EQ(rec->Kinds.back(), 2);
}

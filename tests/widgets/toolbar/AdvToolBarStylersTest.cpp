// The office and fantasy stylers: their looks, what switching does, the form-wide style and the
// theme rule.
#include <unistd.h>

#include <functional>

#include "ToolBarFixture.h"
#include "platform/classes/Filer.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

using namespace advtoolbar;

namespace {

// Hears the broadcasts of a styler.
class TListener : public TCustomControl, public IAdvToolBarStylerClient {
  RK4T_CLASS(TListener, TCustomControl)
 public:
  explicit TListener(TComponent* AOwner) : TCustomControl(AOwner) {}
  // Keeps the kinds in order of arrival, so one comparison of the vector checks both how many
  // broadcasts came and what they were.
  void UpdateMe(int Kind) override { Kinds.push_back(Kind); }
  // The listener holds no styler and the setter below drops what it is given, so a test has to
  // register it itself through AddControl.
  TCustomAdvToolBarStyler* GetToolBarStyler() const override { return nullptr; }
  void SetToolBarStyler(TCustomAdvToolBarStyler*) override {}
  std::vector<int> Kinds;
};
RK4T_PUBLISHED(TListener)

}  // namespace

TEST_F(ToolBarTest, NewOfficeStylerWearsTheBlueLook) {
  TForm* f = NewForm();
  auto* s = new TAdvToolBarOfficeStyler(f);
  EXPECT_EQ(s->GetStyle(), bsOffice2003Blue);
  EXPECT_EQ(s->GetComponentStyle(), tsOffice2003Blue);
  // TColor holds blue, green, red from the high byte down: 0xFDEADA is blue 0xFD, green 0xEA, red
  // 0xDA, a pale blue.
  EXPECT_EQ(s->GetColor()->GetColor(), TColor(0xFDEADA));
  EXPECT_EQ(s->GetColor()->GetDirection(), gdVertical);
  EXPECT_EQ(s->GetDockColor()->GetSteps(), 128);
  EXPECT_EQ(s->GetRightHandleColor(), TColor(0xF1A675));
  EXPECT_EQ(s->GetButtonAppearance()->GetBorderHotColor(), clNavy);
  EXPECT_EQ(s->GetGlowButtonAppearance()->GetColorHot(), TColor(0xEBFDFF));
  EXPECT_EQ(s->GetCompactGlowButtonAppearance()->GetColorHot(), TColor(0xEBFDFF)) << "copied from the glow look";
  EXPECT_EQ(s->GetGlowButtonAppearance()->GetColor(), TColor(0xEEDBC8));
  EXPECT_EQ(s->GetTabAppearance()->GetBorderColorHot(), clHighlight);
  EXPECT_EQ(s->GetQATAppearance()->GetFullSizeBorderColor(), TColor(0xE4AE88));
  EXPECT_EQ(s->GetDragGripStyle(), dsDots);
  EXPECT_TRUE(s->GetRoundEdges());
  EXPECT_FALSE(s->GetQATWideNotch());
  EXPECT_EQ(s->GetFont()->GetName(), "Segoe UI");

  auto* fantasy = new TAdvToolBarFantasyStyler(f);
  EXPECT_EQ(fantasy->GetStyle(), bsChocolate);
  EXPECT_EQ(fantasy->GetFont()->GetColor(), clMaroon);
  EXPECT_EQ(fantasy->GetButtonAppearance()->GetBorderCheckedColor(), TColor(0x7A868A));
  EXPECT_EQ(fantasy->GetComponentStyle(), tsCustom) << "a fantasy look hands no office look to glow buttons";
}

// One styler passes through Luna, Obsidian, Classic and XP in that order, so a value that a look
// does not write shows up as a leftover of an earlier one. The order of the blocks is part of the
// checks.
TEST_F(ToolBarTest, OfficeLooksWriteWhatTheirKindWrites) {
  TForm* f = NewForm();
  auto* s = new TAdvToolBarOfficeStyler(f);
  s->SetToolBarStyle(bsOffice2007Luna);
  EXPECT_EQ(s->GetComponentStyle(), tsOffice2007Luna);
  EXPECT_EQ(s->GetBorderColor(), TColor(0xDFD2C5));
  EXPECT_EQ(s->GetDragGripStyle(), dsNone);
  EXPECT_EQ(s->GetFloatingWindowBorderWidth(), 1);
  EXPECT_EQ(s->GetCompactGlowButtonAppearance()->GetColorHot(), TColor(0xF7F7EF));
  EXPECT_EQ(s->GetGlowButtonAppearance()->GetBorderColorChecked(), TColor(0x45667B));
  EXPECT_EQ(s->GetTabAppearance()->GetBackGround()->GetColorTo(), clNone);
  EXPECT_EQ(s->GetGroupAppearance()->GetTabAppearance()->GetGradient(), advglowbutton::ggRadial);
  EXPECT_EQ(s->GetQATAppearance()->GetFullSizeColor(), TColor(0xEDCDB2));
  EXPECT_EQ(s->GetButtonAppearance()->GetColorHot(), TColor(0xCCF4FF)) << "2007 looks leave the buttons";

  s->SetToolBarStyle(bsOffice2007Obsidian);
  EXPECT_TRUE(s->GetQATWideNotch());
  EXPECT_EQ(s->GetTabAppearance()->GetBackGround()->GetDirection(), gdVertical);
  EXPECT_EQ(s->GetColor()->GetColor(), TColor(0xC5BBB4));
  EXPECT_EQ(s->GetBorderColor(), TColor(0xB4B0AE));
  s->SetToolBarStyle(bsOffice2003Classic);
  EXPECT_EQ(s->GetComponentStyle(), tsCustom) << "Classic hands on no style";
  // Obsidian has just set the notch to true, so Classic must write false itself; a look that left
  // it alone would fail here.
  EXPECT_FALSE(s->GetQATWideNotch());
  EXPECT_EQ(s->GetDockColor()->GetColor(), TColor(0xD2BDB6));
  s->SetToolBarStyle(bsOfficeXP);
  EXPECT_EQ(s->GetComponentStyle(), tsWindowsXP);
  EXPECT_FALSE(s->GetRoundEdges());
  EXPECT_EQ(s->GetBevel(), bvRaised);
  EXPECT_TRUE(s->GetUseBevel());
  EXPECT_EQ(s->GetDragGripStyle(), dsSingleLine);
  EXPECT_EQ(s->GetColor()->GetColor(), clBtnFace);
  // A fresh styler goes straight to bsWindowsXP, while s reached bsOfficeXP by way of three other
  // looks. Equal values therefore also show that nothing of those looks remains in the compared
  // properties.
  auto* xp = new TAdvToolBarOfficeStyler(f);
  xp->SetToolBarStyle(bsWindowsXP);
  // Each path is split at its dot: "TabAppearance.ColorSelected" fetches the object property
  // TabAppearance from both stylers and then compares their ordinal property ColorSelected. Both
  // halves are found by name at run time, so renaming a property breaks this test without a
  // compile error.
  for (const char* path : {"GlowButtonAppearance.Color", "TabAppearance.ColorSelected", "QATAppearance.BorderColor"}) {
    SCOPED_TRACE(path);
    std::string p = path;
    auto dot = p.find('.');
    TObject* a = GetObjectProp(s, p.substr(0, dot));
    TObject* b = GetObjectProp(xp, p.substr(0, dot));
    EXPECT_EQ(GetOrdProp(a, p.substr(dot + 1)), GetOrdProp(b, p.substr(dot + 1))) << "OfficeXP looks as WindowsXP";
  }
}

// Each look is a look of its own: the derived ones differ from each other and from their neighbours.
TEST_F(ToolBarTest, EveryLookIsDistinctAndFillsItsSets) {
  TForm* f = NewForm();
  std::vector<std::vector<TColor>> faces;
  // bsOfficeXP is not in the list because the test above expects it to look as bsWindowsXP, and
  // bsCustom is not because its preset is empty.
  for (int style : {bsOffice2003Blue, bsOffice2003Silver, bsOffice2003Olive, bsOffice2003Classic, bsOffice2007Luna,
                    bsOffice2007Obsidian, bsWindowsXP, bsWhidbeyStyle, bsOffice2007Silver}) {
    auto* s = new TAdvToolBarOfficeStyler(f);
    s->SetToolBarStyle(TToolBarStyle(style));
    // Colours from four different parts make up a face. The vectors differ as soon as one colour
    // does, so two looks may share up to three of them.
    faces.push_back({s->GetColor()->GetColorTo(), s->GetGlowButtonAppearance()->GetColorMirror(),
                     s->GetGroupAppearance()->GetColorTo(), s->GetPageAppearance()->GetBorderColor()});
    EXPECT_FALSE(OfficePreset(TToolBarStyle(style)).empty());
  }
  // Starting j at i + 1 compares each pair once and no look with itself: nine looks give 36 pairs.
  for (size_t i = 0; i < faces.size(); ++i)
    for (size_t j = i + 1; j < faces.size(); ++j) EXPECT_NE(faces[i], faces[j]) << i << " and " << j;
  std::vector<std::vector<TColor>> fantasy;
  for (int style = bsArctic; style <= bsWhidbey; ++style) {
    // bsUser has no preset, so a new styler set to it would keep the colours of bsChocolate, its
    // starting look, and would collide with that entry.
    if (style == bsUser) continue;
    auto* s = new TAdvToolBarFantasyStyler(f);
    s->SetToolBarStyle(TToolBarFantasyStyle(style));
    fantasy.push_back({s->GetColor()->GetColor(), s->GetColor()->GetColorTo(), s->GetButtonAppearance()->GetColorHot(),
                       s->GetCaptionAppearance()->GetCaptionColor()});
  }
  for (size_t i = 0; i < fantasy.size(); ++i)
    for (size_t j = i + 1; j < fantasy.size(); ++j) EXPECT_NE(fantasy[i], fantasy[j]) << i << " and " << j;
  EXPECT_TRUE(OfficePreset(bsCustom).empty());
  EXPECT_TRUE(FantasyPreset(bsUser).empty());
}

// A toolbar wears one look: a glow button added after a switch of look or a style file load is
// painted as its neighbour of the same size and caption.
TEST_F(ToolBarTest, GlowButtonsAddedAfterAChangeOfLookWearItAsTheirNeighbours) {
  // The form is shown because the test reads back painted pixels, which needs visible windows.
  TForm* f = NewForm(400, 200);
  f->Show();
  // The process id in the name keeps test runs at the same time from sharing one file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("rk4t_look_" + std::to_string(getpid()) + ".txt")).string();
  {
    auto* source = new TAdvToolBarOfficeStyler(f);
    source->SetToolBarStyle(bsOffice2007Obsidian);
    source->SaveToFile(file);
  }
  // Pumps the pending messages first, so that the control is painted before its pixels are read
  // row by row. The result holds no width or height, so it is only meaningful to compare shots of
  // controls of equal size.
  auto shot = [&](TWinControl* c) {
    Pump();
    std::vector<COLORREF> v;
    HDC dc = GetDC(c->Handle());
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) v.push_back(GetPixel(dc, x, y));
    ReleaseDC(c->Handle(), dc);
    return v;
  };
  const struct {
    const char* Road;
    std::function<void(TAdvToolBarOfficeStyler*)> Change;
  } roads[] = {
      {"switch of look", [](TAdvToolBarOfficeStyler* s) { s->SetToolBarStyle(bsOffice2003Olive); }},
      {"style file", [&](TAdvToolBarOfficeStyler* s) { s->LoadFromFile(file); }},
  };
  // Each road starts with a new styler in its initial blue look, so the second does not build on
  // the change made by the first.
  for (const auto& r : roads) {
    SCOPED_TRACE(r.Road);
    auto* s = new TAdvToolBarOfficeStyler(f);
    auto* bar = NewToolBar(f);
    bar->SetToolBarStyler(s);
    TAdvGlowButton* before = DropGlow(bar, 40, 20, advglowbutton::bsLarge, "Open");
    // The picture before the change is needed: if the change did nothing, both buttons would still
    // match each other and the test would pass for the wrong reason.
    const std::vector<COLORREF> old = shot(before);
    r.Change(s);
    // Size, layout and caption repeat those of the first button, so the age of the button is the
    // difference under test.
    TAdvGlowButton* after = DropGlow(bar, 40, 20, advglowbutton::bsLarge, "Open");
    EXPECT_NE(shot(before), old) << "the change shows";
    EXPECT_TRUE(shot(before) == shot(after)) << "one look on one toolbar";
    // The next road places its toolbar at the same spot, and pixels read from a window covered by
    // another one cannot be relied on.
    delete bar;
  }
  std::filesystem::remove(file);
}

// Each decorative look dresses a toolbar's glow buttons in its own button colours: the hot and
// pressed faces run from the colours the look lists, and no two looks share their faces.
TEST_F(ToolBarTest, EachDecorativeLookGivesGlowButtonsItsOwnFaces) {
  TForm* f = NewForm();
  std::vector<std::vector<TColor>> faces;
  for (int style = bsArctic; style <= bsWhidbey; ++style) {
    if (style == bsUser) continue;
    SCOPED_TRACE(GetEnumName(TypeInfo<TToolBarFantasyStyle>(), style));
    auto* s = new TAdvToolBarFantasyStyler(f);
    s->SetToolBarStyle(TToolBarFantasyStyle(style));
    EXPECT_EQ(s->GetComponentStyle(), tsCustom) << "no office look of the buttons' own";
    auto* bar = NewToolBar(f);
    bar->SetToolBarStyler(s);
    TAdvGlowButton* g = DropGlow(bar, 40, 20, advglowbutton::bsLarge, "Open");
    // The glow button's look comes from the styler's plain button look: the far end of each glow
    // gradient, the To colour, is the matching plain colour.
    const TGlowButtonAppearance* a = g->GetAppearance();
    const TButtonAppearance* b = s->GetButtonAppearance();
    // For bsChocolate the hot button colour is 0xD9FFFF, so ColorHotTo of the glow button must be
    // 0xD9FFFF too. A look with clNone here lists no colour to compare with.
    if (b->GetColorHot() != clNone) { EXPECT_EQ(a->GetColorHotTo(), b->GetColorHot()); }
    if (b->GetColorDown() != clNone) { EXPECT_EQ(a->GetColorDownTo(), b->GetColorDown()); }
    // bsWhidbey is left out of the check of the normal face only; its hot and pressed faces are
    // still compared above.
    if (style != bsWhidbey) { EXPECT_EQ(a->GetColorTo(), b->GetColor()); }
    EXPECT_EQ(s->GetCompactGlowButtonAppearance()->GetColorHotTo(), a->GetColorHotTo());
    faces.push_back({a->GetColorTo(), a->GetColorMirrorTo(), a->GetColorHotTo(), a->GetColorDownTo()});
  }
  for (size_t i = 0; i < faces.size(); ++i)
    for (size_t j = i + 1; j < faces.size(); ++j) EXPECT_NE(faces[i], faces[j]) << i << " and " << j;
}

TEST_F(ToolBarTest, SwitchingLooksBroadcastsAsEachStylerDoes) {
  TForm* f = NewForm();
  auto* s = new TAdvToolBarOfficeStyler(f);
  auto* ear = new TListener(f);
  s->AddControl(ear);
  s->GetFont()->SetName("Arial");
  // The office styler ignores a switch to the look it already has: Arial survives and the listener
  // hears nothing. The fantasy styler further down behaves differently.
  s->SetToolBarStyle(bsOffice2003Blue);
  EXPECT_TRUE(ear->Kinds.empty()) << "the current look again: nothing";
  EXPECT_EQ(s->GetFont()->GetName(), "Arial");
  s->GetColor()->SetColor(clRed);
  // Forgets whatever the colour change may have sent, so that the check below counts only the
  // broadcasts of the switch to bsCustom.
  ear->Kinds.clear();
  s->SetToolBarStyle(bsCustom);
  EXPECT_EQ(s->GetColor()->GetColor(), clRed) << "custom keeps every colour";
  EXPECT_EQ(s->GetComponentStyle(), tsCustom);
  EXPECT_EQ(s->GetFont()->GetName(), "Segoe UI") << "the font rule still runs";
  // Exactly one broadcast of kind 2 is expected; a second one would make each client update twice.
  EXPECT_EQ(ear->Kinds, std::vector<int>({2}));
  // This goes the other way round: setting the component style picks the toolbar style that
  // belongs to it, so the two properties stay in step.
  s->SetComponentStyle(tsWhidbey);
  EXPECT_EQ(s->GetStyle(), bsWhidbeyStyle);
  s->SetComponentStyle(tsOffice2007Silver);
  EXPECT_EQ(s->GetStyle(), bsOffice2007Silver);
  EXPECT_NE(AsKDRStyle(s), nullptr);
  s->RemoveControl(ear);

  auto* fantasy = new TAdvToolBarFantasyStyler(f);
  fantasy->GetButtonAppearance()->SetColorHot(clRed);
  // The red hot colour is overwritten although the style value does not change, so setting the
  // current look again resets a fantasy styler to its preset.
  fantasy->SetToolBarStyle(bsChocolate);
  EXPECT_EQ(fantasy->GetButtonAppearance()->GetColorHot(), TColor(0xD9FFFF)) << "the same look is applied again";
  fantasy->GetColor()->SetColor(clRed);
  // bsUser has an empty preset, so the switch changes the style value and leaves the red in place.
  fantasy->SetToolBarStyle(bsUser);
  EXPECT_EQ(fantasy->GetColor()->GetColor(), clRed);
  EXPECT_EQ(fantasy->GetStyle(), bsUser);
}

TEST_F(ToolBarTest, ThemeRuleFallsBackToClassicWithoutAColourScheme) {
  TForm* f = NewForm();
  auto* s = new TAdvToolBarOfficeStyler(f);
  EXPECT_EQ(s->NotifierWindow()->Parent(), f) << "the first windowed owner hosts the notifier";
  s->SetAutoThemeAdapt(true);
  EXPECT_EQ(s->GetStyle(), bsOffice2003Blue) << "switching it on changes nothing by itself";
  // Perform runs the window's handler directly and returns when it is done, so the new look can be
  // checked on the next line without pumping messages.
  s->NotifierWindow()->Perform(WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(s->GetStyle(), bsOffice2003Classic);
  EXPECT_EQ(CurrentColorScheme(), 0);

  // Loaded from a form resource with AutoThemeAdapt on: the theme rule runs after loading.
  auto* stored = new TAdvToolBarOfficeStyler(nullptr);
  stored->SetName("Looks");
  // Switching the rule on does not change the look, so the text is written while the styler is
  // still blue. The Classic look found after reading must come from the rule that runs on loading.
  stored->SetAutoThemeAdapt(true);
  const AnsiString text = ComponentToText(stored);
  delete stored;
  // The object to read into is created here with the class the cast names. It has no owner, so the
  // test deletes it itself.
  auto* back = static_cast<TAdvToolBarOfficeStyler*>(TextToComponent(text, new TAdvToolBarOfficeStyler(nullptr)));
  EXPECT_EQ(back->GetStyle(), bsOffice2003Classic) << text;
  delete back;
}

TEST_F(ToolBarTest, StylersKeepTheirLookAndValuesInAFormResource) {
  auto* s = new TAdvToolBarFantasyStyler(nullptr);
  s->SetName("Fancy");
  s->SetToolBarStyle(bsSoftSand);
  // Set after the look, so that it is a value of the user's own on top of the preset. Reading must
  // bring back both: a look applied after the stored colour was read could overwrite it.
  s->SetRightHandleColor(TColor(0x808080));
  const AnsiString text = ComponentToText(s);
  delete s;
  auto* back = static_cast<TAdvToolBarFantasyStyler*>(TextToComponent(text, new TAdvToolBarFantasyStyler(nullptr)));
  EXPECT_EQ(back->GetStyle(), bsSoftSand);
  EXPECT_EQ(back->GetRightHandleColor(), TColor(0x808080)) << text;
  delete back;
}

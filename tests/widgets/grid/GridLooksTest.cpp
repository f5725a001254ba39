// The string grid's looks: the colour presets, the desktop colour schemes, Look and following the
// desktop's scheme.
#include "GridFixture.h"
#include "platform/graphics/Theme.h"

namespace {

// Deriving from the grid gives the tests access to FIsVista, which PretendXP clears so that
// ThemeAdapt takes its path for older desktops on any machine.
class LooksGrid : public TAdvStringGrid {
 public:
  explicit LooksGrid(TComponent* AOwner) : TAdvStringGrid(AOwner) {}
  // The desktop before Vista, with or without an active theme.
  void PretendXP() { FIsVista = false; }
};

class GridLooks : public GridTest {
 protected:
  // The table tests call this once per row, so that a row expecting clNone in ControlLook does not
  // meet colours left there by an earlier synced row.
  LooksGrid* Grid() { return NewGrid<LooksGrid>(); }
  // Turns a system colour such as clBtnFace into the plain RGB value it has on the running
  // desktop. The checks compare raw TColor values, so a resolved colour and its system constant
  // are not interchangeable. Plain values read 0xBBGGRR: 0xFCE1CB is blue FC, green E1, red CB.
  static TColor RGB(TColor c) { return TColor(ColorToRGB(c)); }
};

TEST_F(GridLooks, PresetColourTable) {
  // The gsWindowsXP row shows both colour forms: its gradient is expected as resolved RGB, while
  // its active cell colours stay the symbolic clBtnFace. Dropping or adding RGB() in a row changes
  // what the grid has to store.
  struct Row {
    TAdvGridStyle style;
    TColor from, to, active, activeTo, gridLine, fixedLine, selection;
    bool synced;  // ControlLook's normal gradient properties take From and To
  } rows[] = {
      {gsOffice2003Blue, TColor(0xFCE1CB), TColor(0xE0A57D), TColor(0x94E6FB), TColor(0x1595EE), TColor(0xC0C0C0),
       TColor(0x808080), TColor(0xEACAB6), true},
      {gsOffice2003Silver, TColor(0xECE2E1), TColor(0xB39698), TColor(0x94E6FB), TColor(0x1595EE), TColor(0xC0C0C0),
       TColor(0x808080), TColor(0xEACAB6), true},
      {gsOffice2003Olive, TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x94E6FB), TColor(0x1595EE), TColor(0xC0C0C0),
       TColor(0x808080), TColor(0xEACAB6), true},
      {gsOffice2003Classic, TColor(0xFFFFFF), TColor(0xCCD4D8), TColor(0xD8D5D4), TColor(0xD8D5D4), TColor(0xC0C0C0),
       TColor(0x808080), TColor(0xEACAB6), false},
      {gsOffice2007Luna, TColor(0xFBF9F6), TColor(0xE8DBD2), TColor(0x9DD8F9), TColor(0x5EC1F1), TColor(0xE5D7D0),
       TColor(0x808080), TColor(0x5EC1F1), true},
      {gsOffice2007Obsidian, TColor(0xF7F7F7), TColor(0xDEDEDE), TColor(0x9DD8F9), TColor(0x5EC1F1),
       TColor(0xE5D7D0), TColor(0x808080), TColor(0x5EC1F1), true},
      {gsWindowsXP, RGB(clBtnFace), RGB(clBtnFace), clBtnFace, clBtnFace, TColor(0xC0C0C0), TColor(0x808080),
       clHighlight, false},
      {gsWhidbey, TColor(0xFFFFFF), RGB(clBtnFace), TColor(0x94E6FB), TColor(0x1595EE), TColor(0xC0C0C0),
       TColor(0x808080), clHighlight, false},
      {gsOffice2007Silver, TColor(0xF3F3F1), TColor(0xCAC9C8), TColor(0x99CCFF), TColor(0x699CFF), TColor(0xE5D7D0),
       TColor(0x808080), TColor(0x95C7F5), true},
      {gsWindowsVista, TColor(0xFFFFFF), TColor(0xFFFFFF), clBtnFace, clBtnFace, TColor(0xC0C0C0), TColor(0xD4D2D1),
       TColor(0xEACAB6), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(GetEnumName(TypeInfo<TAdvGridStyle>(), r.style));
    LooksGrid* g = Grid();
    // Red is no preset's choice, so finding clBlack below proves that SetStyle wrote the text
    // colour itself.
    g->SetSelectionTextColor(clRed);
    g->SetStyle(r.style);
    EXPECT_EQ(g->FixedGradient().From, r.from);
    EXPECT_EQ(g->FixedGradient().To, r.to);
    EXPECT_EQ(g->GetActiveCellColor(), r.active);
    EXPECT_EQ(g->GetActiveCellColorTo(), r.activeTo);
    EXPECT_EQ(g->GetGridLineColor(), r.gridLine);
    EXPECT_EQ(g->GetGridFixedLineColor(), r.fixedLine);
    EXPECT_EQ(g->GetSelectionColor(), r.selection);
    // For a row that is not synced the property must still be clNone, although the gradient the
    // grid paints with has changed.
    EXPECT_EQ(g->GetControlLook()->GetFixedGradientFrom(), r.synced ? r.from : clNone);
    EXPECT_EQ(g->GetControlLook()->GetFixedGradientTo(), r.synced ? r.to : clNone);
    EXPECT_EQ(g->GetSelectionTextColor(), clBlack) << "every preset's selection is light";
    // This holds for gsWindowsVista too: SetLook(glVista) applies the Vista preset, but applying
    // that preset does not set the look to glVista.
    EXPECT_EQ(g->GetLook(), glXP) << "a preset keeps the look";
  }
}

TEST_F(GridLooks, TheVistaPresetSetsMirrorsHoverDownAndSortHeaders) {
  LooksGrid* g = Grid();
  // A value set beforehand shows which way the data flows: the preset replaces the Border in the
  // grid's hover gradient with 0xE3C993, but leaves this ControlLook property alone.
  g->GetControlLook()->SetFixedGradientHoverBorder(TColor(0x123456));
  g->SetStyle(gsWindowsVista);
  const TFixedGradientColors& n = g->FixedGradient();
  const TFixedGradientColors& h = g->FixedGradientHover();
  const TFixedGradientColors& d = g->FixedGradientDown();
  EXPECT_EQ(n.MirrorFrom, TColor(0xFAF8F7));
  EXPECT_EQ(n.MirrorTo, TColor(0xF4F2F1));
  EXPECT_EQ(h.From, TColor(0xFFF7E3));
  EXPECT_EQ(h.MirrorTo, TColor(0xFBE7B7));
  EXPECT_EQ(h.Border, TColor(0xE3C993));
  EXPECT_EQ(d.From, TColor(0xF9E4BC));
  EXPECT_EQ(d.MirrorFrom, TColor(0xF7D68D));
  EXPECT_EQ(d.Border, TColor(0xAE904F));
  EXPECT_EQ(g->GetControlLook()->GetFixedGradientHoverBorder(), TColor(0x123456)) << "the property stays";
  // Unlike From and To, which this preset leaves at clNone in ControlLook, the normal mirror
  // colour does reach its property.
  EXPECT_EQ(g->GetControlLook()->GetFixedGradientMirrorFrom(), TColor(0xFAF8F7));
  EXPECT_EQ(g->GetSortSettings()->GetHeaderColor(), TColor(0xFCF9F2));
  EXPECT_EQ(g->GetSortSettings()->GetHeaderMirrorColorTo(), TColor(0xF6ECD8));
}

TEST_F(GridLooks, CustomOnlyResetsTheSelectionTextColour) {
  LooksGrid* g = Grid();
  g->SetStyle(gsOffice2003Olive);
  // The preset has already made the text black, so it is changed to red to make the reset by
  // gsCustom visible. The olive gradient and active cell colour must survive that second SetStyle.
  g->SetSelectionTextColor(clRed);
  g->SetStyle(gsCustom);
  EXPECT_EQ(g->GetSelectionTextColor(), clBlack);
  EXPECT_EQ(g->FixedGradient().From, TColor(0xCFF0EA));
  EXPECT_EQ(g->GetActiveCellColor(), TColor(0x94E6FB));
}

TEST_F(GridLooks, ComponentStylesMapToThePresetOfTheSamePlace) {
  LooksGrid* g = Grid();
  // From is enough to identify the preset here, since 0xF3F3F1 and 0xCFF0EA each occur in just one
  // row of the preset table.
  AsKDRStyle(g)->SetComponentStyle(tsOffice2007Silver);
  EXPECT_EQ(g->FixedGradient().From, TColor(0xF3F3F1));
  AsKDRStyle(g)->SetComponentStyle(tsOffice2003Olive);
  EXPECT_EQ(g->FixedGradient().From, TColor(0xCFF0EA));
}

TEST_F(GridLooks, DesktopSchemeTable) {
  // The blue, green and gray schemes share their gradients with the Office 2003 blue, olive and
  // silver presets. vistaAero differs from gsWindowsVista: its active cell is 0x94E6FB to 0x1595EE
  // instead of clBtnFace, and it copies From into ControlLook.
  struct Row {
    TXPColorScheme scheme;
    TColor from, to, mirrorFrom, mirrorTo, active, activeTo;
    bool synced;
  } rows[] = {
      {xpBlue, TColor(0xFCE1CB), TColor(0xE0A57D), clNone, clNone, TColor(0x94E6FB), TColor(0x1595EE), true},
      {xpGreen, TColor(0xCFF0EA), TColor(0x8CC0B1), clNone, clNone, TColor(0x94E6FB), TColor(0x1595EE), true},
      {xpGray, TColor(0xECE2E1), TColor(0xB39698), clNone, clNone, TColor(0x94E6FB), TColor(0x1595EE), true},
      {vistaAero, TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0xFAF8F7), TColor(0xF4F2F1), TColor(0x94E6FB),
       TColor(0x1595EE), true},
      {xpNone, TColor(0xFFFFFF), RGB(clBtnFace), clNone, clNone, TColor(0xFFFFFF), TColor(0xFFD9B3), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(GetEnumName(TypeInfo<TXPColorScheme>(), r.scheme));
    LooksGrid* g = Grid();
    g->SetTheme(r.scheme);
    EXPECT_EQ(g->FixedGradient().From, r.from);
    EXPECT_EQ(g->FixedGradient().To, r.to);
    EXPECT_EQ(g->FixedGradient().MirrorFrom, r.mirrorFrom);
    EXPECT_EQ(g->FixedGradient().MirrorTo, r.mirrorTo);
    EXPECT_EQ(g->GetActiveCellColor(), r.active);
    EXPECT_EQ(g->GetActiveCellColorTo(), r.activeTo);
    EXPECT_EQ(g->GetControlLook()->GetFixedGradientFrom(), r.synced ? r.from : clNone);
  }
}

TEST_F(GridLooks, ThemeAdaptFollowsTheDesktop) {
  LooksGrid* g = Grid();
  // Switching the property on adapts at once, with no call to ThemeAdapt. A mirror colour other
  // than clNone occurs only in the vistaAero row of the scheme table, so it identifies the scheme.
  g->SetAutoThemeAdapt(true);
  EXPECT_EQ(g->FixedGradient().MirrorFrom, TColor(0xFAF8F7)) << "this system is Vista or later: vistaAero";
  // Before Vista: the scheme's name decides; without an active theme xpNone.
  g->PretendXP();
  // Starting from vistaAero makes both checks below meaningful, because xpNone has to change the
  // active cell's end colour from 0x1595EE to 0xFFD9B3 and clear the mirror colour.
  g->SetTheme(vistaAero);
  // The theme is off only around ThemeAdapt and is switched back on before the checks, so a
  // failing check cannot leave it off.
  SetThemeActive(false);
  g->ThemeAdapt();
  SetThemeActive(true);
  EXPECT_EQ(g->GetActiveCellColorTo(), TColor(0xFFD9B3));
  EXPECT_EQ(g->FixedGradient().MirrorFrom, clNone);
}

TEST_F(GridLooks, LookToItsOwnValueChangesNothingAndVistaToXPKeepsTheHover) {
  LooksGrid* g = Grid();
  g->SetStyle(gsOffice2003Blue);
  // If the setter did not stop at an equal value, the glXP colours would replace the blue preset,
  // and From would turn white as it does after the real change further down.
  g->SetLook(glXP);  // already glXP
  EXPECT_EQ(g->FixedGradient().From, TColor(0xFCE1CB));
  EXPECT_EQ(g->GetControlLook()->GetFixedGradientFrom(), TColor(0xFCE1CB));

  g->SetLook(glVista);
  EXPECT_EQ(g->FixedGradient().MirrorFrom, TColor(0xFAF8F7)) << "glVista applies the Vista preset";
  // Going back to glXP does not restore the blue preset from before glVista. It sets the normal
  // gradient to white and clBtnFace, clears the mirrors and moves the fixed line colour from
  // Vista's 0xD4D2D1 to 0x808080.
  g->SetLook(glXP);
  EXPECT_EQ(g->FixedGradient().From, TColor(clWhite));
  EXPECT_EQ(g->FixedGradient().To, RGB(clBtnFace));
  EXPECT_EQ(g->FixedGradient().MirrorFrom, clNone);
  EXPECT_EQ(g->FixedGradient().MirrorTo, clNone);
  EXPECT_EQ(g->GetGridFixedLineColor(), TColor(0x808080));
  EXPECT_EQ(g->FixedGradientHover().From, TColor(0xFFF7E3)) << "the hover colours stay";
  EXPECT_EQ(g->FixedGradientDown().MirrorTo, TColor(0xF5D18A)) << "and the down colours";
  // The Vista preset had put 0xFAF8F7 here, so the look change has to clear the property as well
  // as the grid's own gradient.
  EXPECT_EQ(g->GetControlLook()->GetFixedGradientMirrorFrom(), clNone);
}

TEST_F(GridLooks, AControlLookColourOfNoneAfterAClearingPresetKeepsThePresetsGradient) {
  LooksGrid* g = Grid();
  g->SetStyle(gsWhidbey);
  // gsWhidbey has already left this property at clNone, so the call brings no new value. It must
  // not push clNone into the gradient, which would lose the preset's white start colour.
  g->GetControlLook()->SetFixedGradientFrom(clNone);
  EXPECT_EQ(g->FixedGradient().From, TColor(0xFFFFFF));
  EXPECT_EQ(g->FixedGradient().To, RGB(clBtnFace));
}

}  // namespace

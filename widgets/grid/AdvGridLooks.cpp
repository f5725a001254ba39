// The string grid's looks: Look, the colour presets, the desktop colour schemes and following them.
#include "widgets/drawing/AdvXPVS.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

// What a preset does to the ControlLook's normal gradient properties.
enum class TLookSync { Sync, Clear, Keep };

// One row per style. SetStyle finds its row by Style and copies the colours to the grid, the
// ControlLook and the search footer, so a new style needs a row here to have any gradient of its
// own.
struct TPreset {
  TAdvGridStyle Style;
  // From and To are the ends of the fixed cells' gradient. Blue is the high byte: 0xFCE1CB means
  // blue 0xFC, green 0xE1 and red 0xCB, a light blue.
  TColor From, To, ActiveCell, ActiveCellTo;
  TLookSync Look;
  TColor GridLine, GridFixedLine, Selection;  // Selection clNone: unchanged
  TColor SearchFrom, SearchTo;                 // the search footer's gradient
};

// A system colour, so the entries that use it follow the desktop's button face, while the literal
// values stay the same on every desktop.
constexpr TColor kBtnFace = clBtnFace;

// The presets' colours as 0xBBGGRR.
constexpr TPreset kPresets[] = {
    {gsOffice2003Blue, TColor(0xFCE1CB), TColor(0xE0A57D), TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Sync,
     TColor(0xC0C0C0), TColor(0x808080), clNone,
     TColor(0xFCE1CB), TColor(0xE0A57D)},
    {gsOffice2003Silver, TColor(0xECE2E1), TColor(0xB39698), TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Sync,
     TColor(0xC0C0C0), TColor(0x808080), clNone,
     TColor(0xECE2E1), TColor(0xB39698)},
    {gsOffice2003Olive, TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Sync,
     TColor(0xC0C0C0), TColor(0x808080), clNone,
     TColor(0xCFF0EA), TColor(0x8CC0B1)},
    {gsOffice2003Classic, TColor(0xFFFFFF), TColor(0xCCD4D8), TColor(0xD8D5D4), TColor(0xD8D5D4), TLookSync::Clear,
     TColor(0xC0C0C0), TColor(0x808080), clNone,
     TColor(0xFFFFFF), TColor(0xD8D5D4)},
    {gsOffice2007Luna, TColor(0xFBF9F6), TColor(0xE8DBD2), TColor(0x9DD8F9), TColor(0x5EC1F1), TLookSync::Sync,
     TColor(0xE5D7D0), TColor(0x808080), TColor(0x5EC1F1),
     TColor(0xFFEFE3), TColor(0xFFD2AF)},
    {gsOffice2007Obsidian, TColor(0xF7F7F7), TColor(0xDEDEDE), TColor(0x9DD8F9), TColor(0x5EC1F1), TLookSync::Sync,
     TColor(0xE5D7D0), TColor(0x808080), TColor(0x5EC1F1),
     TColor(0xF2F1F0), TColor(0xC9C2BD)},
    {gsWindowsXP, kBtnFace, kBtnFace, kBtnFace, kBtnFace, TLookSync::Clear, TColor(0xC0C0C0), TColor(0x808080),
     clHighlight,
     kBtnFace, kBtnFace},
    {gsWhidbey, TColor(0xFFFFFF), kBtnFace, TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Clear, TColor(0xC0C0C0),
     TColor(0x808080), clHighlight,
     TColor(0xEBEEEF), TColor(0x7E9898)},
    {gsOffice2007Silver, TColor(0xF3F3F1), TColor(0xCAC9C8), TColor(0x99CCFF), TColor(0x699CFF), TLookSync::Sync,
     TColor(0xE5D7D0), TColor(0x808080), TColor(0x95C7F5),
     TColor(0xEEEEEE), TColor(0xC1C1C1)},
    {gsWindowsVista, TColor(0xFFFFFF), TColor(0xFFFFFF), kBtnFace, kBtnFace, TLookSync::Keep, TColor(0xC0C0C0),
     TColor(0xD4D2D1), TColor(0xEACAB6),
     kBtnFace, kBtnFace},
};

// The counterpart of TPreset for a desktop scheme. It has no line or selection colours, so
// following the desktop leaves those as the last style set them.
struct TScheme {
  TColor From, To, MirrorFrom, MirrorTo, ActiveCell, ActiveCellTo;
  TLookSync Look;
  TColor SearchFrom, SearchTo;
};

// The blue, green and gray schemes repeat the gradient, active cell and search colours of the
// Office 2003 Blue, Olive and Silver presets. A change to one of them has to be made in both
// places to keep them alike.
TScheme SchemeColors(TXPColorScheme AScheme) {
  switch (AScheme) {
    case xpBlue:
      return {TColor(0xFCE1CB), TColor(0xE0A57D), clNone, clNone, TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Sync,
              TColor(0xFCE1CB), TColor(0xE0A57D)};
    case xpGreen:
      return {TColor(0xCFF0EA), TColor(0x8CC0B1), clNone, clNone, TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Sync,
              TColor(0xCFF0EA), TColor(0x8CC0B1)};
    case xpGray:
      return {TColor(0xECE2E1), TColor(0xB39698), clNone, clNone, TColor(0x94E6FB), TColor(0x1595EE), TLookSync::Sync,
              TColor(0xECE2E1), TColor(0xB39698)};
    // The only scheme with mirror colours. They are the same pair that SetStyle uses for
    // gsWindowsVista.
    case vistaAero:
      return {TColor(0xFFFFFF), TColor(0xFFFFFF), TColor(0xFAF8F7), TColor(0xF4F2F1), TColor(0x94E6FB),
              TColor(0x1595EE), TLookSync::Sync, TColor(0xECE2E1), TColor(0xB39698)};
    // Takes xpNone, which ThemeAdapt passes when it recognises no theme, and any scheme without a
    // case above.
    default:
      return {TColor(0xFFFFFF), kBtnFace, clNone, clNone, TColor(0xFFFFFF), TColor(0xFFD9B3), TLookSync::Clear,
              TColor(0xFFFFFF), TColor(0xFFD9B3)};
  }
}

}  // namespace

// Setting the current look again returns at once, so it does not undo colours changed since.
// glVista takes its colours from the preset table, and every other look gets the same gradient
// from white to button face.
void TAdvStringGrid::SetLook(TGridLook Value) {
  if (FLook == Value) return;
  FLook = Value;
  if (Value == glVista) {
    SetStyle(gsWindowsVista);
  } else {
    SetKDRGradFrom(clWhite);
    SetKDRGradTo(clBtnFace);
    // The mirror colours are cleared in the grid's gradient and, below, in the ControlLook,
    // because the Vista style fills both.
    FFixedGradient.MirrorFrom = clNone;
    FFixedGradient.MirrorTo = clNone;
    SetGridFixedLineColor(TColor(0x808080));
    FControlLook->SetFixedGradientFrom(clWhite);
    FControlLook->SetFixedGradientTo(clBtnFace);
    FControlLook->SetFixedGradientMirrorFrom(clNone);
    FControlLook->SetFixedGradientMirrorTo(clNone);
  }
  Invalidate();
  // While the component is still loading, the footer is left alone and only the repaint is
  // requested.
  if (!ComponentState().Contains(csLoading)) UpdateFooter();
}

// Applies a preset by searching the table. The selection text turns black before the search, so a
// style without a row still changes that colour and repaints, but nothing else.
void TAdvStringGrid::SetStyle(TAdvGridStyle AStyle) {
  SetSelectionTextColor(clBlack);
  for (const TPreset& p : kPresets) {
    if (p.Style != AStyle) continue;
    SetKDRGradFrom(p.From);
    SetKDRGradTo(p.To);
    // Removes the mirror colours of an earlier Vista style or scheme. This has to come before the
    // Vista block below, which sets them again.
    FFixedGradient.MirrorFrom = clNone;
    FFixedGradient.MirrorTo = clNone;
    FActiveCellColor = p.ActiveCell;
    FActiveCellColorTo = p.ActiveCellTo;
    FSearchFooter->SetColor(p.SearchFrom);
    FSearchFooter->SetColorTo(p.SearchTo);
    // Keep matches neither branch. Only the Vista row uses it, and its block below sets these two
    // properties itself.
    if (p.Look == TLookSync::Sync) {
      FControlLook->SetFixedGradientFrom(p.From);
      FControlLook->SetFixedGradientTo(p.To);
    } else if (p.Look == TLookSync::Clear) {
      FControlLook->SetFixedGradientFrom(clNone);
      FControlLook->SetFixedGradientTo(clNone);
    }
    SetGridLineColor(p.GridLine);
    SetGridFixedLineColor(p.GridFixedLine);
    // The four Office 2003 rows hold clNone here, so after one of them the selection keeps the
    // colour of the style before it.
    if (p.Selection != clNone) FSelectionColor = p.Selection;
    if (AStyle == gsWindowsVista) {
      FFixedGradient.MirrorFrom = TColor(0xFAF8F7);
      FFixedGradient.MirrorTo = TColor(0xF4F2F1);
      FFixedGradientHover.From = TColor(0xFFF7E3);
      FFixedGradientHover.To = TColor(0xFFF7E3);
      FFixedGradientHover.MirrorFrom = TColor(0xFFEDBD);
      FFixedGradientHover.MirrorTo = TColor(0xFBE7B7);
      FFixedGradientHover.Border = TColor(0xE3C993);
      // The mirror and hover colours are held twice, in the grid's own gradients above and in the
      // ControlLook here, so change them together. The colours for the pressed state go to the
      // ControlLook alone.
      TControlLook* l = FControlLook.get();
      l->SetFixedGradientFrom(clWhite);
      l->SetFixedGradientTo(clWhite);
      l->SetFixedGradientMirrorFrom(TColor(0xFAF8F7));
      l->SetFixedGradientMirrorTo(TColor(0xF4F2F1));
      l->SetFixedGradientHoverFrom(TColor(0xFFF7E3));
      l->SetFixedGradientHoverTo(TColor(0xFFF7E3));
      l->SetFixedGradientHoverMirrorFrom(TColor(0xFFEDBD));
      l->SetFixedGradientHoverMirrorTo(TColor(0xFBE7B7));
      l->SetFixedGradientDownFrom(TColor(0xF9E4BC));
      l->SetFixedGradientDownTo(TColor(0xF9E4BC));
      l->SetFixedGradientDownMirrorFrom(TColor(0xF7D68D));
      l->SetFixedGradientDownMirrorTo(TColor(0xF5D18A));
      l->SetFixedGradientDownBorder(TColor(0xAE904F));
      // The effective colours stay as set above.
      l->SetFixedGradientFrom(clNone);
      l->SetFixedGradientTo(clNone);
      FSortSettings->SetHeaderColor(TColor(0xFCF9F2));
      FSortSettings->SetHeaderColorTo(TColor(0xFCF9F2));
      FSortSettings->SetHeaderMirrorColor(TColor(0xF9F1E1));
      FSortSettings->SetHeaderMirrorColorTo(TColor(0xF6ECD8));
      // The selection stays light blue: its text stays dark (white on it could hardly be read).
    }
  }
  Invalidate();
}

// Converts by number, not by name, so inserting a value into only one of the two enumerations
// would shift the styles that follow it.
void TAdvStringGrid::SetComponentStyle(TKDRStyle AStyle) {
  // The two lists share their order up to tsOffice2007Silver.
  SetStyle(static_cast<TAdvGridStyle>(static_cast<int>(AStyle)));
}

// Writes the scheme's colours over those of the current style or look without changing FLook. It
// does not call Invalidate itself; SetAutoThemeAdapt does so once the colours are in place.
void TAdvStringGrid::SetTheme(TXPColorScheme AScheme) {
  const TScheme s = SchemeColors(AScheme);
  SetKDRGradFrom(s.From);
  SetKDRGradTo(s.To);
  FFixedGradient.MirrorFrom = s.MirrorFrom;
  FFixedGradient.MirrorTo = s.MirrorTo;
  FActiveCellColor = s.ActiveCell;
  FActiveCellColorTo = s.ActiveCellTo;
  // SchemeColors returns only Sync or Clear, so two outcomes are enough here. A scheme using Keep
  // would be treated as Clear.
  const bool sync = s.Look == TLookSync::Sync;
  FControlLook->SetFixedGradientFrom(sync ? s.From : clNone);
  FControlLook->SetFixedGradientTo(sync ? s.To : clNone);
  FSearchFooter->SetColor(s.SearchFrom);
  FSearchFooter->SetColorTo(s.SearchTo);
}

// Chooses a scheme from the running system and hands it to SetTheme. Vista is tested first, so the
// theme's name is asked for only on other systems with an active theme.
void TAdvStringGrid::ThemeAdapt() {
  TXPColorScheme scheme = xpNone;
  if (FIsVista) {
    scheme = vistaAero;
  } else if (IsWinXPOrLater && AdvXPVS::IsThemeActive()) {
    // The buffers start zeroed, so if the call writes nothing the colour name matches none of
    // those below and the scheme stays xpNone. The sizes passed are counts of characters, not
    // bytes.
    char16_t file[255] = {}, color[255] = {}, size[255] = {};
    AdvXPVS::GetCurrentThemeName(file, 255, color, 255, size, 255);
    const std::u16string_view name(color);
    // The comparison is exact, including case. Any other colour name, such as that of a custom
    // theme, keeps xpNone and gets the default colours.
    if (name == u"NormalColor") scheme = xpBlue;
    else if (name == u"HomeStead") scheme = xpGreen;
    else if (name == u"Metallic") scheme = xpGray;
  }
  SetTheme(scheme);
}

// The search footer receives the flag in both cases. Switching off keeps the present colours, and
// setting true again reads the desktop theme afresh, since there is no test for an unchanged
// value.
void TAdvStringGrid::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  FSearchFooter->SetAutoThemeAdapt(Value);
  if (!Value) return;
  ThemeAdapt();
  Invalidate();
}

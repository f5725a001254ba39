/*
 * Holds a button's colours and gradient kinds and hands them out one look at a time as a
 * TColorSet. The constructor derives the faces that the field table starts at zero; from then on
 * every field stands alone. Assign copies through the same field table, while ApplyGlowStyle
 * writes a preset through the plain setters. Those raise no OnChange, so whoever applies a preset
 * must see to the repaint; only SetSystemFont leads to Changed.
 */
#include "widgets/controls/GlowButtonAppearance.h"

#include "widgets/controls/GlowButtonFace.h"

using namespace advglowbutton;

TGlowButtonAppearance::TGlowButtonAppearance() {
  // The pressed and checked looks are the hot one a little darker in red and green; disabled is 5 %
  // darker than plain white and silver.
  FColorDown = FColorChecked = BrightnessColor(FColorHot, -10, -10, 0);
  // The field initialisers run before this body, so the hot colours already have their table
  // values here.
  FColorDownTo = FColorCheckedTo = BrightnessColor(FColorHotTo, -10, -10, 0);
  FColorMirrorDown = FColorMirrorChecked = BrightnessColor(FColorMirrorHot, -10, -10, 0);
  FColorMirrorDownTo = FColorMirrorCheckedTo = BrightnessColor(FColorMirrorHotTo, -10, -10, 0);
  // Both ends of the upper half are equal, so it is flat; only the mirror half runs between two
  // colours, from darkened silver to darkened white. They start from fixed colours, not from
  // FColor.
  FColorDisabled = FColorDisabledTo = BrightnessColor(TColor(0xFFFFFF), -5, -5, -5);
  FColorMirrorDisabled = BrightnessColor(TColor(0xC0C0C0), -5, -5, -5);
  FColorMirrorDisabledTo = BrightnessColor(TColor(0xFFFFFF), -5, -5, -5);
}

void TGlowButtonAppearance::Assign(const TPersistent* Source) {
  // A null Source fails the cast as well and goes to the base class.
  if (auto* s = dynamic_cast<const TGlowButtonAppearance*>(Source)) {
#define RK4T_GLOW_COPY(Type, Name, Init) F##Name = s->F##Name;
    // Expands to one assignment for each table entry, so a field added to the table is copied
    // without a change here. SystemFont is not in the table and comes last, so an OnChange handler
    // already finds the new colours. OnChange itself is not copied.
    RK4T_GLOW_APPEARANCE_FIELDS(RK4T_GLOW_COPY)
#undef RK4T_GLOW_COPY
    SetSystemFont(s->FSystemFont);
    return;
  }
  TPersistent::Assign(Source);
}

void TGlowButtonAppearance::SetSystemFont(bool Value) {
  if (FSystemFont == Value) return;
  FSystemFont = Value;
  Changed();
}

void TGlowButtonAppearance::Changed() {
  if (OnChange) OnChange(this);
}

TGlowButtonAppearance::TColorSet TGlowButtonAppearance::Normal() const {
  // The values are matched to TColorSet by position. The five colours share one type, so two of
  // them swapped would still compile; keep the order of the struct here and in the other four
  // looks.
  return {FColor, FColorTo, FColorMirror, FColorMirrorTo, FBorderColor, FGradient, FGradientMirror};
}
TGlowButtonAppearance::TColorSet TGlowButtonAppearance::Hot() const {
  return {FColorHot, FColorHotTo, FColorMirrorHot, FColorMirrorHotTo, FBorderColorHot, FGradientHot, FGradientMirrorHot};
}
TGlowButtonAppearance::TColorSet TGlowButtonAppearance::Down() const {
  return {FColorDown,       FColorDownTo,    FColorMirrorDown,  FColorMirrorDownTo,
          FBorderColorDown, FGradientDown,   FGradientMirrorDown};
}
TGlowButtonAppearance::TColorSet TGlowButtonAppearance::Checked() const {
  return {FColorChecked,       FColorCheckedTo,  FColorMirrorChecked,  FColorMirrorCheckedTo,
          FBorderColorChecked, FGradientChecked, FGradientMirrorChecked};
}
TGlowButtonAppearance::TColorSet TGlowButtonAppearance::Disabled() const {
  return {FColorDisabled,       FColorDisabledTo,  FColorMirrorDisabled,  FColorMirrorDisabledTo,
          FBorderColorDisabled, FGradientDisabled, FGradientMirrorDisabled};
}

namespace {

// The preset looks: whether the office hot, down and checked colours come with them, the normal
// look, and the checked border where a preset sets one.
struct TGlowPreset {
  TKDRStyle Style;
  // False selects the XP colours in ApplyGlowStyle instead of the shared office ones.
  bool OfficeHot;
  TColor Color, ColorTo, ColorMirror, ColorMirrorTo, BorderColor;
  TColor BorderColorChecked;  // clNone: left as it is
};
// Each style has one row at most. tsOffice2003Blue and tsOffice2007Luna have the same normal look
// and differ only in the checked border, which just the three 2007 rows give.
constexpr TGlowPreset kPresets[] = {
    {tsOffice2003Blue, true, TColor(0xEEDBC8), TColor(0xF6DDC9), TColor(0xEDD4C0), TColor(0xF7E1D0), TColor(0xE0B99B), clNone},
    {tsOffice2003Silver, true, TColor(0xEDD4C0), TColor(0xE6D8D8), TColor(0xEDD4C0), TColor(0xC8B2B3), TColor(0x927476), clNone},
    {tsOffice2003Olive, true, TColor(0xCFF0EA), TColor(0xCFF0EA), TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0x8CC0B1), clNone},
    {tsOffice2003Classic, true, TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0xFFFFFF), TColor(0xC9D1D5), TColor(0x000000), clNone},
    {tsOffice2007Luna, true, TColor(0xEEDBC8), TColor(0xF6DDC9), TColor(0xEDD4C0), TColor(0xF7E1D0), TColor(0xE0B99B), TColor(0x45667B)},
    {tsOffice2007Obsidian, true, TColor(0xDFDED6), TColor(0xE4E2DB), TColor(0xD7D5CE), TColor(0xE7E5E0), TColor(0xC0BCB2), TColor(0x45667B)},
    {tsWindowsXP, false, TColor(0xFFFFFF), TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC), TColor(0xB9D8DC), clNone},
    {tsWhidbey, true, TColor(0xFFFFFF), TColor(0xDFEDF0), TColor(0xDFEDF0), TColor(0xDFEDF0), TColor(0x99A8AC), clNone},
    {tsOffice2007Silver, true, TColor(0xF3F3F1), TColor(0xF5F5F3), TColor(0xEEEAE7), TColor(0xF8F7F6), TColor(0xCCCAC9), TColor(0x45667B)},
};


}  // namespace

void ApplyGlowStyle(TGlowButtonAppearance* A, TKDRStyle Style) {
  const TGlowPreset* p = nullptr;
  for (const TGlowPreset& q : kPresets)
    if (q.Style == Style) p = &q;
  // Any style without a row ends here too, before the first setter, so the appearance is never
  // half filled.
  if (!p) return;  // tsCustom
  A->SetColor(p->Color);
  A->SetColorTo(p->ColorTo);
  A->SetColorMirror(p->ColorMirror);
  A->SetColorMirrorTo(p->ColorMirrorTo);
  A->SetBorderColor(p->BorderColor);
  A->SetGradient(ggVertical);
  A->SetGradientMirror(ggVertical);
  // The hot and down gradients, and the upper checked one, start out radial, so a preset has to
  // set them all to get its vertical look. One loop can do it because the six setters have the
  // same signature.
  for (auto set : {&TGlowButtonAppearance::SetGradientHot, &TGlowButtonAppearance::SetGradientMirrorHot,
                   &TGlowButtonAppearance::SetGradientDown, &TGlowButtonAppearance::SetGradientMirrorDown,
                   &TGlowButtonAppearance::SetGradientChecked, &TGlowButtonAppearance::SetGradientMirrorChecked})
    (A->*set)(ggVertical);
  // This branch sets no checked border. With a clNone row the earlier one stays: after
  // tsWindowsXP, tsOffice2003Blue keeps the black border.
  if (p->OfficeHot) {
    A->SetColorHot(TColor(0xEBFDFF));
    A->SetColorHotTo(TColor(0xACECFF));
    A->SetColorMirrorHot(TColor(0x59DAFF));
    A->SetColorMirrorHotTo(TColor(0xA4E9FF));
    A->SetBorderColorHot(TColor(0x99CEDB));
    A->SetColorDown(TColor(0x76AFF1));
    A->SetColorDownTo(TColor(0x4190F3));
    A->SetColorMirrorDown(TColor(0x0E72F1));
    A->SetColorMirrorDownTo(TColor(0x4C9FFD));
    A->SetBorderColorDown(TColor(0x45667B));
    A->SetColorChecked(TColor(0xB5DBFB));
    A->SetColorCheckedTo(TColor(0x78C7FE));
    A->SetColorMirrorChecked(TColor(0x9FEBFD));
    A->SetColorMirrorCheckedTo(TColor(0x56B4FE));
  } else {
    // The XP look: flat hot, down and checked faces; hot and down framed in the highlight colour.
    for (auto set : {&TGlowButtonAppearance::SetColorHot, &TGlowButtonAppearance::SetColorHotTo,
                     &TGlowButtonAppearance::SetColorMirrorHot, &TGlowButtonAppearance::SetColorMirrorHotTo})
      (A->*set)(TColor(0xEFD3C6));
    for (auto set : {&TGlowButtonAppearance::SetColorDown, &TGlowButtonAppearance::SetColorDownTo,
                     &TGlowButtonAppearance::SetColorMirrorDown, &TGlowButtonAppearance::SetColorMirrorDownTo})
      (A->*set)(TColor(0xB59284));
    for (auto set : {&TGlowButtonAppearance::SetColorChecked, &TGlowButtonAppearance::SetColorCheckedTo,
                     &TGlowButtonAppearance::SetColorMirrorChecked, &TGlowButtonAppearance::SetColorMirrorCheckedTo})
      (A->*set)(TColor(0xB9D8DC));
    // A system colour, so these two borders follow the user's colour scheme, unlike the fixed
    // values around them.
    A->SetBorderColorHot(clHighlight);
    A->SetBorderColorDown(clHighlight);
    A->SetBorderColorChecked(TColor(0x000000));
  }
  // Comes after both branches so that a border given in the row has the last word. The tsWindowsXP
  // row has clNone, which leaves the black set above in place.
  if (p->BorderColorChecked != clNone) A->SetBorderColorChecked(p->BorderColorChecked);
}

RK4T_PUBLISHED(TGlowButtonAppearance)

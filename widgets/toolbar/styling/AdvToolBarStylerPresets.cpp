// The looks of the office and fantasy stylers as tables of writes. bsOffice2003Blue,
// bsOffice2007Luna and bsChocolate are given value by value; every other look is derived from its
// few base colours (blends towards white, black and its own neighbours), so that each stays a
// coherent look of its own.
#include <algorithm>
#include <set>
#include <string>

#include "widgets/controls/OfficeDrawing.h"
#include "widgets/toolbar/styling/AdvToolBarStylers.h"

namespace advtoolbar {

namespace {

using W = std::vector<TPresetWrite>;
using advglowbutton::ggRadial;
using advglowbutton::ggVertical;

// Preset values travel as Int64, so colours, enum ordinals, widths and flags share one column.
// Colour literals keep red in the lowest byte: 0x76AFF1 is red F1, green AF, blue 76, a warm
// orange and not a blue.
Int64 C(TColor c) { return Int64(c); }
// Literals with the u suffix pick this overload. Passing through Integer first makes a value with
// its top bit set widen as a negative number instead of a large positive one. The literals in
// these tables are six hex digits at most, so that bit stays clear in them.
Int64 C(unsigned v) { return Int64(Integer(v)); }
// The percentage is the share kept of a, the rest comes from b: Mix(dark, border, 60) is 60 parts
// dark to 40 parts border. Swapping the two colours therefore changes the result unless percent is
// 50.
TColor Mix(TColor a, TColor b, int percent) { return BlendColor(a, b, percent); }
// Percent of the way towards white or black.
TColor Lighter(TColor c, int percent) { return BlendColor(c, clWhite, 100 - percent); }
// The percentage is turned round for BlendColor, which counts the share of its first colour:
// Darker(c, 30) asks for 70 percent of c and 30 percent of black, so a channel of 161 comes out
// near 113.
TColor Darker(TColor c, int percent) { return BlendColor(c, clBlack, 100 - percent); }
// Black text on a light colour, white on a dark one.
TColor TextOn(TColor c) {
  // The colour may be a system one such as clBtnFace, which holds an index and not channels.
  // ColorToRGB resolves it first; reading the bytes directly would measure the index. The answer
  // for such a colour follows the user's current system settings.
  COLORREF r = ColorToRGB(c);
  // The weights add up to 1000, so y stays within 0 to 255 like a channel. For 0x859D9D the sum is
  // 299 * 157 + 587 * 157 + 114 * 133 = 154264, which gives 154.
  int y = (299 * GetRValue(r) + 587 * GetGValue(r) + 114 * GetBValue(r)) / 1000;
  // The limit of 140 lies a little above the middle of the range, so middling tones get white
  // text. 0x535353 gives 83 and white, 0x859D9D gives 154 and black.
  return y < 140 ? clWhite : clBlack;
}

// Brace lists at the call sites bind here directly, without a temporary vector. Writes are
// appended in call order, so the order of the Add calls is the order of the finished table. Only
// the path's pointer is kept in a write, so the text behind it must outlive the table.
void Add(W& w, std::initializer_list<TPresetWrite> more) { w.insert(w.end(), more.begin(), more.end()); }
// For tables that already exist. more must not be w itself, because insert may not take its range
// from the vector it is growing.
void Add(W& w, const W& more) { w.insert(w.end(), more.begin(), more.end()); }

// The warm hot, pressed and checked glow faces most office looks share.
const W kGlowStates = {
    {"GlowButtonAppearance.ColorHot", C(0xEBFDFFu)},        {"GlowButtonAppearance.ColorHotTo", C(0xACECFFu)},
    {"GlowButtonAppearance.ColorMirrorHot", C(0x59DAFFu)},  {"GlowButtonAppearance.ColorMirrorHotTo", C(0xA4E9FFu)},
    {"GlowButtonAppearance.BorderColorHot", C(0x99CEDBu)},  {"GlowButtonAppearance.GradientHot", ggVertical},
    {"GlowButtonAppearance.GradientMirrorHot", ggVertical}, {"GlowButtonAppearance.ColorDown", C(0x76AFF1u)},
    {"GlowButtonAppearance.ColorDownTo", C(0x4190F3u)},     {"GlowButtonAppearance.ColorMirrorDown", C(0x0E72F1u)},
    {"GlowButtonAppearance.ColorMirrorDownTo", C(0x4C9FFDu)}, {"GlowButtonAppearance.BorderColorDown", C(0x45667Bu)},
    {"GlowButtonAppearance.GradientDown", ggVertical},      {"GlowButtonAppearance.GradientMirrorDown", ggVertical},
    {"GlowButtonAppearance.ColorChecked", C(0xB5DBFBu)},    {"GlowButtonAppearance.ColorCheckedTo", C(0x78C7FEu)},
    {"GlowButtonAppearance.ColorMirrorChecked", C(0x9FEBFDu)},
    {"GlowButtonAppearance.ColorMirrorCheckedTo", C(0x56B4FEu)},
    {"GlowButtonAppearance.GradientChecked", ggVertical},   {"GlowButtonAppearance.GradientMirrorChecked", ggVertical},
};

// The compact buttons' hot, pressed and checked faces of a 2007 look, from its light and dark tones.
W CompactStates(TColor hot, TColor hotTo, TColor mirrorHot, TColor border, TColor down, TColor downTo,
                TColor mirrorDown, TColor mirrorDownTo, TColor downBorder) {
  // Nine colours fill three states. hotTo ends both the upper and the lower hot half, and the
  // checked face repeats the pressed one, border included: Luna's 0xCEAD8C lands in both
  // ColorDownTo and ColorCheckedTo. The parameters share one type, so the compiler will not notice
  // two arguments changing places. No normal-state path is written here.
  return {
      {"CompactGlowButtonAppearance.ColorHot", C(hot)},
      {"CompactGlowButtonAppearance.ColorHotTo", C(hotTo)},
      {"CompactGlowButtonAppearance.ColorMirrorHot", C(mirrorHot)},
      {"CompactGlowButtonAppearance.ColorMirrorHotTo", C(hotTo)},
      {"CompactGlowButtonAppearance.BorderColorHot", C(border)},
      {"CompactGlowButtonAppearance.GradientHot", ggVertical},
      {"CompactGlowButtonAppearance.GradientMirrorHot", ggVertical},
      {"CompactGlowButtonAppearance.ColorDown", C(down)},
      {"CompactGlowButtonAppearance.ColorDownTo", C(downTo)},
      {"CompactGlowButtonAppearance.ColorMirrorDown", C(mirrorDown)},
      {"CompactGlowButtonAppearance.ColorMirrorDownTo", C(mirrorDownTo)},
      {"CompactGlowButtonAppearance.BorderColorDown", C(downBorder)},
      {"CompactGlowButtonAppearance.GradientDown", ggVertical},
      {"CompactGlowButtonAppearance.GradientMirrorDown", ggVertical},
      {"CompactGlowButtonAppearance.ColorChecked", C(down)},
      {"CompactGlowButtonAppearance.ColorCheckedTo", C(downTo)},
      {"CompactGlowButtonAppearance.ColorMirrorChecked", C(mirrorDown)},
      {"CompactGlowButtonAppearance.ColorMirrorCheckedTo", C(mirrorDownTo)},
      {"CompactGlowButtonAppearance.BorderColorChecked", C(downBorder)},
      {"CompactGlowButtonAppearance.GradientChecked", ggVertical},
      {"CompactGlowButtonAppearance.GradientMirrorChecked", ggVertical},
  };
}

// ---- the office looks ------------------------------------------------------------------------------

// What sets one office look apart: the base table's colours and settings.
struct TOfficeBase {
  // The lookup key. OfficePreset and FantasyWhidbey both search the table by it and take the first
  // match, so a second row with the same style would not be reached.
  TToolBarStyle Style;
  // An int and not the enum, so that -1 fits. bsOffice2003Classic is the row that uses it, and its
  // table then carries no ComponentStyle write.
  int Kdr;  // the TKDRStyle handed on, -1 for none
  // These six are blended with other colours in DerivedOffice, so each needs a real or system
  // colour. clNone here would be mixed as if it were a colour.
  TColor Color, ColorTo, Dock, DockTo, Caption, FloatBorder;
  // 1 in the 2007 rows and 2 in the others.
  int FloatWidth;
  TColor BorderHot, Border;  // Border clNone: not written
  // TabBackTo is written as it stands and may be clNone, as in the bsOffice2007Silver row. The
  // other three must be real colours: TabBack decides the tab text through TextOn, and Pager and
  // QAT are blended further.
  TColor TabBack, TabBackTo, Pager, QAT;
  bool Round;
  // Written as its ordinal, with no derivation. The 2007 rows use dsNone.
  TDragGripStyle Grip;
  bool Raised;  // Bevel bvRaised with UseBevel
};

// Rows are filled by position, so a new field in the struct has to be added at the same place in
// each row or the values after it shift. bsOffice2003Blue and bsOffice2007Luna have no row because
// OfficePreset answers them earlier, and bsOfficeXP uses the bsWindowsXP row. The bsWhidbeyStyle
// row serves two callers, since FantasyWhidbey starts from it as well.
const TOfficeBase kOfficeBases[] = {
    {bsOffice2003Silver, tsOffice2003Silver, TColor(0xECE2E1), TColor(0xB39698), TColor(0xE6D8D8), TColor(0xF7F3F3),
     clHighlight, TColor(0x927476), 2, TColor(0xF7F3F3), clNone, TColor(0xE6D8D8), TColor(0xE6D8D8), TColor(0xE6D8D8),
     TColor(0xECE2E1), true, dsDots, false},
    {bsOffice2003Olive, tsOffice2003Olive, TColor(0xCFF0EA), TColor(0x8CC0B1), TColor(0xAADADA), TColor(0xE4F1F2),
     clHighlight, TColor(0x6B7760), 2, TColor(0x8CC0B1), clNone, TColor(0x8CC0B1), TColor(0xCFF0EA), TColor(0x8CC0B1),
     TColor(0xCFF0EA), true, dsDots, false},
    {bsOffice2003Classic, -1, clWhite, TColor(0xC9D1D5), TColor(0xD2BDB6), TColor(0xD2BDB6), clGray, TColor(0x828F92), 2,
     TColor(0xD8D5D4), clNone, TColor(0xC9D1D5), clWhite, clGray, clWhite, true, dsDots, false},
    {bsOffice2007Obsidian, tsOffice2007Obsidian, TColor(0xC5BBB4), TColor(0xECECE5), TColor(0xCFC6C1), TColor(0xC5BBB4),
     TColor(0xB8B8B6), TColor(0xB4B0AE), 1, TColor(0xB4B0AE), TColor(0xB4B0AE), TColor(0x535353), TColor(0x3A3A3A),
     TColor(0x524743), TColor(0xC5BBB4), true, dsNone, false},
    {bsWindowsXP, tsWindowsXP, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight, clHighlight, 2, clHighlight,
     clNone, clBtnFace, clBtnFace, clBtnFace, clBtnFace, false, dsSingleLine, true},
    {bsWhidbeyStyle, tsWhidbey, TColor(0xF5F9FA), TColor(0xA8C0C0), TColor(0xD7E5E5), TColor(0xE7F2F3),
     TColor(0x99A8AC), TColor(0x828F92), 2, TColor(0xE0C7AD), clNone, TColor(0x859D9D), TColor(0xADC4C4),
     TColor(0x859D9D), TColor(0xF5F9FA), true, dsDots, false},
    {bsOffice2007Silver, tsOffice2007Silver, TColor(0xE7DCD5), TColor(0xF4F4EE), TColor(0xE5D7D7), TColor(0xF7F3F3),
     TColor(0xEFE3DF), TColor(0xC6B0B1), 1, TColor(0x91908F), TColor(0x939291), TColor(0xDDD4D0), clNone,
     TColor(0xEBE8E7), TColor(0xE7DCD5), true, dsNone, false},
};

// Luna counts as a 2007 look although OfficePreset serves it from its own function, so inside
// DerivedOffice a true answer means Obsidian or Silver.
bool Is2007(TToolBarStyle s) { return s == bsOffice2007Luna || s == bsOffice2007Obsidian || s == bsOffice2007Silver; }
// bsWindowsXP and bsWhidbeyStyle belong to neither family. Code that tests for "not 2007"
// therefore covers more than the four looks listed here.
bool Is2003(TToolBarStyle s) {
  return s == bsOffice2003Blue || s == bsOffice2003Silver || s == bsOffice2003Olive || s == bsOffice2003Classic;
}

// An office look derived from its base colours, writing what the looks of its kind write.
W DerivedOffice(const TOfficeBase& b) {
  // The paths that are left out matter as much as the values: conditions below drop a write
  // altogether where a look's kind does not have it, instead of writing a neutral value. A new
  // property needs the same decision for each row of kOfficeBases.
  const TToolBarStyle s = b.Style;
  // The main switch of this function. It chooses between blends of the row's own colours for the
  // 2007 looks and the fixed warm colours, shared with kBlue, for the older ones.
  const bool v2007 = Is2007(s);
  // The names describe the older looks. In the 2007 rows the second colour is the lighter one:
  // Obsidian has 0xC5BBB4 as light and 0xECECE5 as dark. Read them as top and bottom when changing
  // a blend that serves both families.
  const TColor light = b.Color, dark = b.ColorTo;
  // 2007 looks run from a darker top to a light bottom; the accent is their darker tone.
  const TColor accent = v2007 ? Mix(dark, b.FloatBorder, 40) : Mix(dark, b.FloatBorder, 55);
  // The 2007 looks print in a deep shade of their frame colour: Obsidian's 0xB4B0AE keeps 55
  // percent of each channel and ends near 0x636160. The older looks use plain black.
  const TColor text = v2007 ? Darker(b.FloatBorder, 45) : clBlack;
  W w;
  // Kdr is negative when the look has no TKDRStyle to hand on. Writing -1 would put a value
  // outside the enum into the table, so the write is skipped.
  if (b.Kdr >= 0) Add(w, {{"ComponentStyle", b.Kdr}});
  // The handle's resting colours come from the row, while its hot pair is the same warm yellow to
  // orange for each derived look and matches the pair in kBlue and Luna.
  Add(w, {{"RightHandleColor", C(Mix(dark, b.FloatBorder, 60))},
          {"RightHandleColorTo", C(v2007 ? b.BorderHot : b.FloatBorder)},
          {"RightHandleColorHot", C(0xD3F8FFu)},
          {"RightHandleColorHotTo", C(0x76C1FFu)}});
  // The two 2003 looks named here carry no pressed handle colours. The remaining rows get the same
  // pair that kBlue and Luna list.
  if (s != bsOffice2003Silver && s != bsOffice2003Olive)
    Add(w, {{"RightHandleColorDown", C(0x087FE8u)}, {"RightHandleColorDownTo", C(0x7CDAF7u)}});
  // Enums and booleans go in as their ordinals. Bevel and UseBevel both come from Raised, so they
  // cannot disagree; bsWindowsXP is the row that raises the bar.
  Add(w, {{"FloatingWindowBorderColor", C(b.FloatBorder)},
          {"FloatingWindowBorderWidth", b.FloatWidth},
          {"RoundEdges", b.Round},
          {"DragGripStyle", b.Grip},
          {"Bevel", b.Raised ? bvRaised : bvNone},
          {"UseBevel", b.Raised},
          {"BorderColorHot", C(b.BorderHot)}});
  // In this field clNone means that the table has no such write. That differs from
  // TabAppearance.BorderColor further down, where clNone itself is the value written. The two 2007
  // rows set a border, the others do not.
  if (b.Border != clNone) Add(w, {{"BorderColor", C(b.Border)}});
  // The background is written unblended, so the row's two colours appear exactly as given. The
  // derived colours around it are measured from them.
  Add(w, {{"Color.Color", C(light)}, {"Color.ColorTo", C(dark)}, {"Color.Direction", gdVertical}});
  // Luna's table has no Color.Steps either, so the 2007 looks agree in leaving it out.
  // DockColor.Steps is written for both families.
  if (!v2007) Add(w, {{"Color.Steps", 64}});
  // The hot background is the normal one moved towards white: the top by 70 percent, and the
  // bottom by 60 percent from a mix that is already mostly the top colour. The hot gradient is
  // therefore much flatter than the resting one.
  Add(w, {{"DockColor.ColorTo", C(b.DockTo)},
          {"DockColor.Color", C(b.Dock)},
          {"DockColor.Direction", gdHorizontal},
          {"DockColor.Steps", 128},
          {"ColorHot.Color", C(Lighter(light, 70))},
          {"ColorHot.ColorTo", C(Lighter(Mix(light, dark, 70), 60))},
          {"ColorHot.Direction", gdVertical}});
  // The 2007 captions get a slight gradient, the lower colour being 3 percent nearer black: a
  // channel of 239 becomes about 232. The older looks use one flat colour.
  Add(w, {{"CaptionAppearance.CaptionColor", C(b.Caption)},
          {"CaptionAppearance.CaptionColorTo", C(v2007 ? Darker(b.Caption, 3) : b.Caption)}});
  // Obsidian is the derived look left without a caption border, and Luna's own table has none
  // either. Where the border is written it equals the caption colour.
  if (!v2007 || s == bsOffice2007Silver) Add(w, {{"CaptionAppearance.CaptionBorderColor", C(b.Caption)}});
  // Older looks turn pale yellow to orange when hot, whatever their caption colour, so their hot
  // text is fixed to black. Their resting text must follow the caption instead, which is why
  // TextOn is asked there. The 2007 looks only lighten the caption and keep their one text colour.
  Add(w, {{"CaptionAppearance.CaptionColorHot", C(v2007 ? Lighter(b.Caption, 40) : TColor(0xCCF4FF))},
          {"CaptionAppearance.CaptionColorHotTo", C(v2007 ? Lighter(b.Caption, 20) : TColor(0x91D0FF))},
          {"CaptionAppearance.CaptionTextColor", C(v2007 ? text : TextOn(b.Caption))},
          {"CaptionAppearance.CaptionTextColorHot", C(v2007 ? text : clBlack)}});
  // The flat button faces belong to the older looks; Luna has no ButtonAppearance writes either.
  // Normal faces repeat the bar's own gradient, and the hot, pressed and checked colours are the
  // ones kBlue lists. A 0 here is black.
  if (!v2007) {
    Add(w, {{"ButtonAppearance.Color", C(light)},
            {"ButtonAppearance.ColorTo", C(dark)},
            {"ButtonAppearance.ColorDown", C(0x4E91FEu)},
            {"ButtonAppearance.ColorDownTo", C(0x91D3FFu)},
            {"ButtonAppearance.ColorHot", C(0xCCF4FFu)},
            {"ButtonAppearance.ColorHotTo", C(0x91D0FFu)},
            {"ButtonAppearance.ColorChecked", C(0x8CD5FFu)},
            {"ButtonAppearance.ColorCheckedTo", C(0x58AFFFu)},
            {"ButtonAppearance.CaptionTextColor", 0},
            {"ButtonAppearance.CaptionTextColorChecked", 0},
            {"ButtonAppearance.CaptionTextColorDown", 0},
            {"ButtonAppearance.CaptionTextColorHot", 0}});
    // Windows XP keeps its faces but gets no border writes. For the others the frame is the
    // floating border taken 55 percent towards black: Silver's 0x927476 ends near 0x423435.
    if (s != bsWindowsXP) {
      const TColor frame = Darker(b.FloatBorder, 55);
      Add(w, {{"ButtonAppearance.BorderDownColor", C(frame)}, {"ButtonAppearance.BorderHotColor", C(frame)}});
      // Of the derived looks these two also set the checked border, as kBlue does. Classic and
      // Whidbey leave it out.
      if (s == bsOffice2003Silver || s == bsOffice2003Olive) Add(w, {{"ButtonAppearance.BorderCheckedColor", C(frame)}});
    }
  }
  // The looks not named here, 2003 Silver, 2003 Olive and Whidbey, get a normal glow face below
  // but no hot, pressed or checked one, just like kBlue. FantasyWhidbey relies on this and adds
  // its own state faces without meeting these.
  if (s == bsOffice2003Classic || s == bsWindowsXP || v2007) w.insert(w.end(), kGlowStates.begin(), kGlowStates.end());
  // Kept out of kGlowStates because Classic takes that table without a checked border. Moving the
  // write into the shared table would change Classic.
  if (s == bsWindowsXP || v2007) Add(w, {{"GlowButtonAppearance.BorderColorChecked", C(0x45667Bu)}});
  // The 2007 glow faces start from the midpoint of the bar's gradient, the older ones from its top
  // colour.
  const TColor glow = v2007 ? Mix(light, dark, 50) : light;
  // The upper half runs from 55 to 35 percent lighter, then the lower half starts from a mix with
  // the bottom colour and rises again to 50 percent lighter. That jump in the middle gives the
  // glossy edge. "@CompactCopy" stands behind the normal and state glow faces and before any
  // compact ones, the same place it has in Luna.
  Add(w, {{"GlowButtonAppearance.Color", C(Lighter(glow, 55))},
          {"GlowButtonAppearance.ColorTo", C(Lighter(glow, 35))},
          {"GlowButtonAppearance.ColorMirror", C(Lighter(Mix(glow, dark, 70), 25))},
          {"GlowButtonAppearance.ColorMirrorTo", C(Lighter(glow, 50))},
          {"GlowButtonAppearance.BorderColor", C(Mix(accent, glow, 60))},
          {"GlowButtonAppearance.Gradient", ggVertical},
          {"GlowButtonAppearance.GradientMirror", ggVertical},
          {"@CompactCopy", 0}});
  // Obsidian has no compact faces of its own, so its table ends this group at "@CompactCopy".
  // Silver's are added after it, as Luna's are. The small percentages lean on the frame colour:
  // the hot border is 30 parts bar colour to 70 parts frame.
  if (s == bsOffice2007Silver) {
    W compact = CompactStates(Lighter(light, 70), Lighter(light, 40), Lighter(dark, 30), Mix(light, b.FloatBorder, 30),
                              Mix(light, b.FloatBorder, 50), Mix(light, b.FloatBorder, 70), Lighter(dark, 10),
                              Mix(dark, b.FloatBorder, 40), Darker(b.FloatBorder, 15));
    // The list is appended last among the button writes, so its compact paths come later in the
    // table than "@CompactCopy".
    w.insert(w.end(), compact.begin(), compact.end());
  }
  // The pager's tab groups.
  Add(w, {{"GroupAppearance.TextColor", C(text)},
          {"GroupAppearance.Color", C(Lighter(light, 40))},
          {"GroupAppearance.ColorTo", C(Mix(light, dark, 75))},
          {"GroupAppearance.ColorMirror", C(Mix(light, dark, 75))},
          {"GroupAppearance.ColorMirrorTo", C(Lighter(light, 40))},
          {"GroupAppearance.Gradient", ggVertical},
          {"GroupAppearance.GradientMirror", ggVertical},
          {"GroupAppearance.BorderColor", C(Mix(b.FloatBorder, TColor(0xC2C2C2), 30))},
          {"GroupAppearance.TabAppearance.ColorHot", C(Lighter(light, 60))},
          {"GroupAppearance.TabAppearance.ColorHotTo", C(Lighter(light, 30))},
          {"GroupAppearance.TabAppearance.ColorMirrorHot", C(Lighter(light, 30))},
          {"GroupAppearance.TabAppearance.ColorMirrorHotTo", C(Mix(light, dark, 60))},
          {"GroupAppearance.TabAppearance.Gradient", v2007 ? ggRadial : ggVertical},
          {"GroupAppearance.TabAppearance.GradientMirror", v2007 ? ggRadial : ggVertical},
          {"GroupAppearance.TabAppearance.ColorSelected", C(0x9EDFFBu)},
          {"GroupAppearance.TabAppearance.ColorSelectedTo", C(0xBAE8FCu)},
          {"GroupAppearance.TabAppearance.ColorMirrorSelected", C(0xBAE8FCu)},
          {"GroupAppearance.TabAppearance.ColorMirrorSelectedTo", C(0xD4F1FDu)},
          {"GroupAppearance.TabAppearance.TextColorSelected", C(text)},
          {"GroupAppearance.TabAppearance.BorderColorSelected", C(Mix(accent, TColor(0xA0BFCC), 40))},
          {"GroupAppearance.TabAppearance.BorderColorSelectedHot", C(Mix(accent, TColor(0xA0BFCC), 40))},
          {"GroupAppearance.TabAppearance.BorderColorHot", C(v2007 ? Mix(accent, TColor(0xA0BFCC), 40) : clHighlight)},
          {"GroupAppearance.TabAppearance.BorderColor", C(v2007 ? Mix(accent, TColor(0xA0BFCC), 40) : clHighlight)},
          {"GroupAppearance.TabAppearance.TextColor", C(text)},
          {"GroupAppearance.TabAppearance.TextColorHot", C(text)},
          {"GroupAppearance.PageAppearance.Color", C(Lighter(light, 55))},
          {"GroupAppearance.PageAppearance.ColorTo", C(0xF9F9F9u)},
          {"GroupAppearance.PageAppearance.BorderColor", C(Mix(b.FloatBorder, TColor(0xC2C2C2), 30))},
          {"GroupAppearance.PageAppearance.ColorMirror", C(0xF9F9F9u)},
          {"GroupAppearance.PageAppearance.ColorMirrorTo", C(0xF9F9F9u)},
          {"GroupAppearance.PageAppearance.Gradient", ggVertical},
          {"GroupAppearance.PageAppearance.GradientMirror", ggVertical},
          {"GroupAppearance.ToolBarAppearance.BorderColor", C(Mix(accent, TColor(0xCCD1D3), 30))},
          {"GroupAppearance.ToolBarAppearance.BorderColorHot", C(Mix(accent, TColor(0xC7C7C7), 20))},
          {"GroupAppearance.ToolBarAppearance.Color.Color", C(Lighter(light, 75))},
          {"GroupAppearance.ToolBarAppearance.Color.ColorTo", C(0xF9F9F9u)},
          {"GroupAppearance.ToolBarAppearance.ColorHot.Color", C(Lighter(light, 85))},
          {"GroupAppearance.ToolBarAppearance.ColorHot.ColorTo", C(0xFDFBFAu)},
          {"GroupAppearance.CaptionAppearance.CaptionColor", C(Mix(light, dark, 60))},
          {"GroupAppearance.CaptionAppearance.CaptionColorTo", C(Mix(light, dark, 55))},
          {"GroupAppearance.CaptionAppearance.CaptionColorHot", C(Lighter(Mix(light, dark, 60), 40))},
          {"GroupAppearance.CaptionAppearance.CaptionColorHotTo", C(Lighter(Mix(light, dark, 60), 60))},
          {"GroupAppearance.CaptionAppearance.CaptionTextColor", C(text)},
          {"GroupAppearance.CaptionAppearance.CaptionTextColorHot", C(text)}});
  // The pager's tabs and page.
  const TColor tabText = TextOn(b.TabBack) == clWhite ? clWhite : text;
  // The text chosen just above follows this strip and not the bar: Obsidian's 0x535353 measures 83
  // in TextOn and gets white, while a light strip gets the look's own text colour. A changed
  // TabBack can therefore flip the tab text. TabBackTo takes no part in that choice.
  Add(w, {{"TabAppearance.BackGround.Color", C(b.TabBack)}, {"TabAppearance.BackGround.ColorTo", C(b.TabBackTo)}});
  // Obsidian is the only derived look that states a direction for this strip; neither kBlue nor
  // Luna writes one.
  if (s == bsOffice2007Obsidian) Add(w, {{"TabAppearance.BackGround.Direction", gdVertical}});
  // clNone is a value here and is written as such for the plain and disabled borders.
  // PageAppearance.ColorTo and ColorMirror share one blend so that the two halves of the page meet
  // without a visible step. In the 2007 looks the quick access bar is flat, with both ends set to
  // QAT, as in Luna; the older looks run from QAT to the bar's bottom colour.
  Add(w, {{"TabAppearance.BorderColor", C(clNone)},
          {"TabAppearance.BorderColorDisabled", C(clNone)},
          {"TabAppearance.BorderColorHot", C(v2007 ? Mix(accent, light, 70) : clHighlight)},
          {"TabAppearance.BorderColorSelected", C(Mix(accent, b.FloatBorder, 50))},
          {"TabAppearance.BorderColorSelectedHot", C(0x60CCF9u)},
          {"TabAppearance.TextColor", C(tabText)},
          {"TabAppearance.TextColorHot", C(tabText)},
          {"TabAppearance.TextColorSelected", C(text)},
          {"TabAppearance.TextColorDisabled", C(clGray)},
          {"TabAppearance.ColorSelected", C(Lighter(light, 80))},
          {"TabAppearance.ColorSelectedTo", C(Lighter(light, 60))},
          {"TabAppearance.ColorMirrorSelected", C(Lighter(light, 60))},
          {"TabAppearance.ColorMirrorSelectedTo", C(Lighter(light, 45))},
          {"TabAppearance.ColorDisabled", C(clWhite)},
          {"TabAppearance.ColorDisabledTo", C(clSilver)},
          {"TabAppearance.ColorMirrorDisabled", C(clWhite)},
          {"TabAppearance.ColorMirrorDisabledTo", C(clSilver)},
          {"TabAppearance.ColorHot", C(v2007 ? Lighter(light, 50) : TColor(0xCCF4FF))},
          {"TabAppearance.ColorHotTo", C(v2007 ? Lighter(light, 30) : TColor(0xCCF4FF))},
          {"TabAppearance.ColorMirrorHot", C(v2007 ? Lighter(dark, 30) : TColor(0xCCF4FF))},
          {"TabAppearance.ColorMirrorHotTo", C(v2007 ? TColor(0xA3D3E1) : TColor(0x91D0FF))},
          {"TabAppearance.Gradient", ggVertical},
          {"TabAppearance.GradientDisabled", ggVertical},
          {"TabAppearance.GradientHot", v2007 ? ggRadial : ggVertical},
          {"TabAppearance.GradientMirrorDisabled", ggVertical},
          {"TabAppearance.GradientMirrorHot", ggVertical},
          {"TabAppearance.GradientMirrorSelected", ggVertical},
          {"TabAppearance.GradientSelected", ggVertical},
          {"PageAppearance.BorderColor", C(Mix(accent, b.FloatBorder, 50))},
          {"PageAppearance.Color", C(Lighter(light, 60))},
          {"PageAppearance.ColorTo", C(Mix(light, b.DockTo, 40))},
          {"PageAppearance.ColorMirror", C(Mix(light, b.DockTo, 40))},
          {"PageAppearance.ColorMirrorTo", C(Lighter(light, 40))},
          {"PageAppearance.Gradient", ggVertical},
          {"PageAppearance.GradientMirror", ggVertical},
          {"PagerCaption.Color", C(b.Pager)},
          {"PagerCaption.ColorTo", C(Mix(b.Pager, light, 90))},
          {"PagerCaption.ColorMirror", C(Mix(b.Pager, dark, 90))},
          {"PagerCaption.ColorMirrorTo", C(Mix(b.Pager, light, 80))},
          {"PagerCaption.BorderColor", C(Lighter(b.Pager, 40))},
          {"PagerCaption.Gradient", ggVertical},
          {"PagerCaption.GradientMirror", ggVertical},
          {"QATAppearance.Color", C(b.QAT)},
          {"QATAppearance.ColorTo", C(v2007 ? b.QAT : dark)},
          {"QATAppearance.BorderColor", C(v2007 ? Darker(b.FloatBorder, 15) : b.FloatBorder)},
          {"QATAppearance.FullSizeColor", C(v2007 ? Mix(b.QAT, accent, 60) : dark)},
          {"QATAppearance.FullSizeColorTo", C(v2007 ? Mix(b.QAT, accent, 50) : dark)},
          {"QATAppearance.FullSizeBorderColor", C(v2007 ? Darker(accent, 10) : dark)}});
  // Written for Obsidian alone. FantasyWhidbey names this path in its filter, so it stays out of
  // the decorative look.
  if (s == bsOffice2007Obsidian) Add(w, {{"QATWideNotch", 1}});
  return w;
}

// The order of these rows matters beyond this look: Luna copies everything from
// "TabAppearance.BorderColor" to the end. A row added after that point also appears in Luna with
// Blue's value unless Luna overrides it, and a row added before it stays with Blue. There are no
// hot, pressed or checked glow faces in this table.
const W kBlue = {
    {"ComponentStyle", tsOffice2003Blue},
    {"RightHandleColor", C(0xF1A675u)},
    {"RightHandleColorTo", C(0x913500u)},
    {"RightHandleColorHot", C(0xD3F8FFu)},
    {"RightHandleColorHotTo", C(0x76C1FFu)},
    {"RightHandleColorDown", C(0x087FE8u)},
    {"RightHandleColorDownTo", C(0x7CDAF7u)},
    {"FloatingWindowBorderColor", C(0x913500u)},
    {"FloatingWindowBorderWidth", 2},
    {"RoundEdges", 1},
    {"DragGripStyle", dsDots},
    {"Bevel", bvNone},
    {"UseBevel", 0},
    {"BorderColorHot", C(0xE0C7ADu)},
    {"Color.Color", C(0xFDEADAu)},
    {"Color.ColorTo", C(0xE4AE88u)},
    {"Color.Direction", gdVertical},
    {"Color.Steps", 64},
    {"DockColor.ColorTo", C(0xFADAC4u)},
    {"DockColor.Color", C(0xF5BFA0u)},
    {"DockColor.Direction", gdHorizontal},
    {"DockColor.Steps", 128},
    {"ColorHot.Color", C(0xFFF1E6u)},
    {"ColorHot.ColorTo", C(0xFAEADEu)},
    {"ColorHot.Direction", gdVertical},
    {"CaptionAppearance.CaptionColor", C(clHighlight)},
    {"CaptionAppearance.CaptionColorTo", C(clHighlight)},
    {"CaptionAppearance.CaptionBorderColor", C(clHighlight)},
    {"CaptionAppearance.CaptionColorHot", C(0xCCF4FFu)},
    {"CaptionAppearance.CaptionColorHotTo", C(0x91D0FFu)},
    {"CaptionAppearance.CaptionTextColor", C(clWhite)},
    {"CaptionAppearance.CaptionTextColorHot", 0},
    {"ButtonAppearance.Color", C(0xFDEADAu)},
    {"ButtonAppearance.ColorTo", C(0xE4AE88u)},
    {"ButtonAppearance.ColorDown", C(0x4E91FEu)},
    {"ButtonAppearance.ColorDownTo", C(0x91D3FFu)},
    {"ButtonAppearance.ColorHot", C(0xCCF4FFu)},
    {"ButtonAppearance.ColorHotTo", C(0x91D0FFu)},
    {"ButtonAppearance.ColorChecked", C(0x8CD5FFu)},
    {"ButtonAppearance.ColorCheckedTo", C(0x58AFFFu)},
    {"ButtonAppearance.CaptionTextColor", 0},
    {"ButtonAppearance.CaptionTextColorChecked", 0},
    {"ButtonAppearance.CaptionTextColorDown", 0},
    {"ButtonAppearance.CaptionTextColorHot", 0},
    {"ButtonAppearance.BorderDownColor", C(clNavy)},
    {"ButtonAppearance.BorderHotColor", C(clNavy)},
    {"ButtonAppearance.BorderCheckedColor", C(clNavy)},
    {"GlowButtonAppearance.Color", C(0xEEDBC8u)},
    {"GlowButtonAppearance.ColorTo", C(0xF6DDC9u)},
    {"GlowButtonAppearance.ColorMirror", C(0xEDD4C0u)},
    {"GlowButtonAppearance.ColorMirrorTo", C(0xF7E1D0u)},
    {"GlowButtonAppearance.BorderColor", C(0xE0B99Bu)},
    {"GlowButtonAppearance.Gradient", ggVertical},
    {"GlowButtonAppearance.GradientMirror", ggVertical},
    {"@CompactCopy", 0},
    {"TabAppearance.BorderColor", C(clNone)},
    {"TabAppearance.BorderColorDisabled", C(clNone)},
    {"TabAppearance.BorderColorHot", C(clHighlight)},
    {"TabAppearance.BorderColorSelected", C(0xE3B28Du)},
    {"TabAppearance.BorderColorSelectedHot", C(0x60CCF9u)},
    {"TabAppearance.TextColor", 0},
    {"TabAppearance.TextColorHot", 0},
    {"TabAppearance.TextColorSelected", 0},
    {"TabAppearance.TextColorDisabled", C(clGray)},
    {"TabAppearance.ColorSelected", C(0xFEF6F0u)},
    {"TabAppearance.ColorSelectedTo", C(0xFAF1E9u)},
    {"TabAppearance.ColorMirrorSelected", C(0xFAF1E9u)},
    {"TabAppearance.ColorMirrorSelectedTo", C(0xF6EAE0u)},
    {"TabAppearance.ColorDisabled", C(clWhite)},
    {"TabAppearance.ColorDisabledTo", C(clSilver)},
    {"TabAppearance.ColorMirrorDisabled", C(clWhite)},
    {"TabAppearance.ColorMirrorDisabledTo", C(clSilver)},
    {"TabAppearance.ColorHot", C(0xCCF4FFu)},
    {"TabAppearance.ColorHotTo", C(0xCCF4FFu)},
    {"TabAppearance.ColorMirrorHot", C(0xCCF4FFu)},
    {"TabAppearance.ColorMirrorHotTo", C(0x91D0FFu)},
    {"TabAppearance.Gradient", ggVertical},
    {"TabAppearance.GradientDisabled", ggVertical},
    {"TabAppearance.GradientHot", ggVertical},
    {"TabAppearance.GradientMirrorDisabled", ggVertical},
    {"TabAppearance.GradientMirrorHot", ggVertical},
    {"TabAppearance.GradientMirrorSelected", ggVertical},
    {"TabAppearance.GradientSelected", ggVertical},
    {"TabAppearance.BackGround.Color", C(0xE4AE88u)},
    {"TabAppearance.BackGround.ColorTo", C(0xFADAC4u)},
    {"PageAppearance.BorderColor", C(0xE3B28Du)},
    {"PageAppearance.Color", C(0xFDEADAu)},
    {"PageAppearance.ColorTo", C(0xFADAC4u)},
    {"PageAppearance.ColorMirror", C(0xFADAC4u)},
    {"PageAppearance.ColorMirrorTo", C(0xFADAC4u)},
    {"PageAppearance.Gradient", ggVertical},
    {"PageAppearance.GradientMirror", ggVertical},
    {"PagerCaption.Color", C(0xE4AE88u)},
    {"PagerCaption.ColorTo", C(0xE4AE88u)},
    {"PagerCaption.ColorMirror", C(0xE4AE88u)},
    {"PagerCaption.ColorMirrorTo", C(0xE4AE88u)},
    {"PagerCaption.BorderColor", C(0xF0CAAEu)},
    {"PagerCaption.Gradient", ggVertical},
    {"PagerCaption.GradientMirror", ggVertical},
    {"GroupAppearance.TextColor", 0},
    {"GroupAppearance.Color", C(0xFDEADAu)},
    {"GroupAppearance.ColorTo", C(0xF1DECCu)},
    {"GroupAppearance.ColorMirror", C(0xF1DECCu)},
    {"GroupAppearance.ColorMirrorTo", C(0xFDEADAu)},
    {"GroupAppearance.Gradient", ggVertical},
    {"GroupAppearance.GradientMirror", ggVertical},
    {"GroupAppearance.BorderColor", C(0xC2C2C2u)},
    {"GroupAppearance.TabAppearance.ColorHot", C(0xCCF4FFu)},
    {"GroupAppearance.TabAppearance.ColorHotTo", C(0xCCF4FFu)},
    {"GroupAppearance.TabAppearance.ColorMirrorHot", C(0xCCF4FFu)},
    {"GroupAppearance.TabAppearance.ColorMirrorHotTo", C(0x91D0FFu)},
    {"GroupAppearance.TabAppearance.Gradient", ggVertical},
    {"GroupAppearance.TabAppearance.GradientMirror", ggVertical},
    {"GroupAppearance.TabAppearance.ColorSelected", C(0x9EDFFBu)},
    {"GroupAppearance.TabAppearance.ColorSelectedTo", C(0xBAE8FCu)},
    {"GroupAppearance.TabAppearance.ColorMirrorSelected", C(0xBAE8FCu)},
    {"GroupAppearance.TabAppearance.ColorMirrorSelectedTo", C(0xD4F1FDu)},
    {"GroupAppearance.TabAppearance.TextColorSelected", 0},
    {"GroupAppearance.TabAppearance.BorderColorSelected", C(0xA0BFCCu)},
    {"GroupAppearance.TabAppearance.BorderColorSelectedHot", C(0xA0BFCCu)},
    {"GroupAppearance.TabAppearance.BorderColorHot", C(clHighlight)},
    {"GroupAppearance.TabAppearance.BorderColor", C(clHighlight)},
    {"GroupAppearance.TabAppearance.TextColor", 0},
    {"GroupAppearance.TabAppearance.TextColorHot", 0},
    {"GroupAppearance.PageAppearance.Color", C(0xD6F2FEu)},
    {"GroupAppearance.PageAppearance.ColorTo", C(0xF9F9F9u)},
    {"GroupAppearance.PageAppearance.BorderColor", C(0xC2C2C2u)},
    {"GroupAppearance.PageAppearance.ColorMirror", C(0xF9F9F9u)},
    {"GroupAppearance.PageAppearance.ColorMirrorTo", C(0xF9F9F9u)},
    {"GroupAppearance.PageAppearance.Gradient", ggVertical},
    {"GroupAppearance.PageAppearance.GradientMirror", ggVertical},
    {"GroupAppearance.ToolBarAppearance.BorderColor", C(0xCCD1D3u)},
    {"GroupAppearance.ToolBarAppearance.BorderColorHot", C(0xC7C7C7u)},
    {"GroupAppearance.ToolBarAppearance.Color.Color", C(0xECF8FDu)},
    {"GroupAppearance.ToolBarAppearance.Color.ColorTo", C(0xF9F9F9u)},
    {"GroupAppearance.ToolBarAppearance.ColorHot.Color", C(0xEEF4F5u)},
    {"GroupAppearance.ToolBarAppearance.ColorHot.ColorTo", C(0xFDFBFAu)},
    {"GroupAppearance.CaptionAppearance.CaptionColor", C(0xF2DAC2u)},
    {"GroupAppearance.CaptionAppearance.CaptionColorTo", C(0xF0D9C1u)},
    {"GroupAppearance.CaptionAppearance.CaptionColorHot", C(0xFFE0C8u)},
    {"GroupAppearance.CaptionAppearance.CaptionColorHotTo", C(0xFFEDD6u)},
    {"GroupAppearance.CaptionAppearance.CaptionTextColor", 0},
    {"GroupAppearance.CaptionAppearance.CaptionTextColorHot", 0},
    {"QATAppearance.Color", C(0xFDEADAu)},
    {"QATAppearance.ColorTo", C(0xE4AE88u)},
    {"QATAppearance.BorderColor", C(0x913500u)},
    {"QATAppearance.FullSizeColor", C(0xE4AE88u)},
    {"QATAppearance.FullSizeColorTo", C(0xE4AE88u)},
    {"QATAppearance.FullSizeBorderColor", C(0xE4AE88u)},
};

// Luna differs from Blue in these writes; the rest of its table is built from Blue's below.
W Luna() {
  // These rows stand on their own and are not merged with the head of kBlue. A property that Blue
  // sets before its tab rows reaches Luna only if it is listed here, which is how Color.Steps, the
  // caption border and the ButtonAppearance faces stay out, and BorderColor, which Blue lacks,
  // comes in.
  W w = {
      {"ComponentStyle", tsOffice2007Luna},
      {"RightHandleColor", C(0xDFD2C5u)},
      {"RightHandleColorTo", C(0xE0C7ADu)},
      {"RightHandleColorHot", C(0xD3F8FFu)},
      {"RightHandleColorHotTo", C(0x76C1FFu)},
      {"RightHandleColorDown", C(0x087FE8u)},
      {"RightHandleColorDownTo", C(0x7CDAF7u)},
      {"FloatingWindowBorderColor", C(0xE3B28Du)},
      {"FloatingWindowBorderWidth", 1},
      {"RoundEdges", 1},
      {"DragGripStyle", dsNone},
      {"Bevel", bvNone},
      {"UseBevel", 0},
      {"BorderColorHot", C(0xE0C7ADu)},
      {"BorderColor", C(0xDFD2C5u)},
      {"Color.Color", C(0xEDD8C7u)},
      {"Color.ColorTo", C(0xF6E9D9u)},
      {"Color.Direction", gdVertical},
      {"DockColor.ColorTo", C(0xFAF1E9u)},
      {"DockColor.Color", C(0xEDD8C7u)},
      {"DockColor.Direction", gdHorizontal},
      {"DockColor.Steps", 128},
      {"ColorHot.Color", C(0xFFF1E6u)},
      {"ColorHot.ColorTo", C(0xFAEADEu)},
      {"ColorHot.Direction", gdVertical},
      {"CaptionAppearance.CaptionColor", C(0xF2DAC2u)},
      {"CaptionAppearance.CaptionColorTo", C(0xF0D9C1u)},
      {"CaptionAppearance.CaptionColorHot", C(0xFFE0C8u)},
      {"CaptionAppearance.CaptionColorHotTo", C(0xFFEDD6u)},
      {"CaptionAppearance.CaptionTextColor", C(0xAA6A3Eu)},
      {"CaptionAppearance.CaptionTextColorHot", C(0xAA6A3Eu)},
  };
  // The shared table holds only hot, pressed and checked paths, so it does not collide with the
  // normal face that follows.
  w.insert(w.end(), kGlowStates.begin(), kGlowStates.end());
  // The normal face has the same colours as Blue's. It must be repeated because those rows lie
  // before the part of kBlue that is copied below.
  Add(w, {{"GlowButtonAppearance.Color", C(0xEEDBC8u)},
          {"GlowButtonAppearance.ColorTo", C(0xF6DDC9u)},
          {"GlowButtonAppearance.ColorMirror", C(0xEDD4C0u)},
          {"GlowButtonAppearance.ColorMirrorTo", C(0xF7E1D0u)},
          {"GlowButtonAppearance.BorderColor", C(0xE0B99Bu)},
          {"GlowButtonAppearance.Gradient", ggVertical},
          {"GlowButtonAppearance.GradientMirror", ggVertical},
          {"GlowButtonAppearance.BorderColorChecked", C(0x45667Bu)},
          {"@CompactCopy", 0}});
  // The arguments follow the order of CompactStates: hot, hotTo, mirrorHot and border, then down,
  // downTo, mirrorDown, mirrorDownTo and downBorder. The last five are used for the checked face
  // as well.
  W compact = CompactStates(TColor(0xF7F7EF), TColor(0xF7E7D6), TColor(0xF7EAC3), TColor(0xE7D6B5), TColor(0xDEC6AD),
                            TColor(0xCEAD8C), TColor(0xFFD6B5), TColor(0xC69473), TColor(0xB7A38E));
  w.insert(w.end(), compact.begin(), compact.end());
  // From Blue's tab group, page and pager tables on: Luna's own values where they differ.
  const std::pair<const char*, Int64> own[] = {
      {"TabAppearance.BorderColorHot", C(0xEABC99u)},
      {"TabAppearance.TextColor", C(0x8B4215u)},
      {"TabAppearance.TextColorHot", C(0x8B4215u)},
      {"TabAppearance.TextColorSelected", C(0x8B4215u)},
      {"TabAppearance.ColorHot", C(0xDDE5E4u)},
      {"TabAppearance.ColorHotTo", C(0xFFDEC5u)},
      {"TabAppearance.ColorMirrorHot", C(0xD5DFDDu)},
      {"TabAppearance.ColorMirrorHotTo", C(0xA3D3E1u)},
      {"TabAppearance.GradientHot", ggRadial},
      {"TabAppearance.BackGround.Color", C(0xFFDBBFu)},
      {"TabAppearance.BackGround.ColorTo", C(clNone)},
      {"PageAppearance.Color", C(0xFAF1E9u)},
      {"PageAppearance.ColorTo", C(0xEDD8C7u)},
      {"PageAppearance.ColorMirror", C(0xEDD8C7u)},
      {"PageAppearance.ColorMirrorTo", C(0xFFF2E7u)},
      {"PagerCaption.Color", C(0xECE7E2u)},
      {"PagerCaption.ColorTo", C(0xEDE5DEu)},
      {"PagerCaption.ColorMirror", C(0xECE1D8u)},
      {"PagerCaption.ColorMirrorTo", C(0xEFEBDFu)},
      {"GroupAppearance.TextColor", C(0x8B4215u)},
      {"GroupAppearance.Color", C(0xF1DECCu)},
      {"GroupAppearance.ColorTo", C(0xD8E2E1u)},
      {"GroupAppearance.ColorMirror", C(0xD8E2E1u)},
      {"GroupAppearance.ColorMirrorTo", C(0xA5E1E9u)},
      {"GroupAppearance.TabAppearance.ColorHot", C(0xDDE5E4u)},
      {"GroupAppearance.TabAppearance.ColorHotTo", C(0xFFDEC5u)},
      {"GroupAppearance.TabAppearance.ColorMirrorHot", C(0xD5DFDDu)},
      {"GroupAppearance.TabAppearance.ColorMirrorHotTo", C(0xA3D3E1u)},
      {"GroupAppearance.TabAppearance.Gradient", ggRadial},
      {"GroupAppearance.TabAppearance.GradientMirror", ggRadial},
      {"GroupAppearance.TabAppearance.TextColorSelected", C(0x8B4215u)},
      {"GroupAppearance.TabAppearance.BorderColorHot", C(0xA0BFCCu)},
      {"GroupAppearance.TabAppearance.BorderColor", C(0xA0BFCCu)},
      {"GroupAppearance.TabAppearance.TextColor", C(0x8B4215u)},
      {"GroupAppearance.TabAppearance.TextColorHot", C(0x8B4215u)},
      {"GroupAppearance.CaptionAppearance.CaptionTextColor", C(0xAA6A3Eu)},
      {"GroupAppearance.CaptionAppearance.CaptionTextColorHot", C(0xAA6A3Eu)},
      {"QATAppearance.Color", C(0xF8EADCu)},
      {"QATAppearance.ColorTo", C(0xF8EADCu)},
      {"QATAppearance.BorderColor", C(0xB2A69Fu)},
      {"QATAppearance.FullSizeColor", C(0xEDCDB2u)},
      {"QATAppearance.FullSizeColorTo", C(0xEAC5AAu)},
      {"QATAppearance.FullSizeBorderColor", C(0xCDA17Eu)},
  };
  // The start is found by path and not by index, so rows can be added to the head of kBlue freely.
  // If this path were renamed or removed there, the search would end at kBlue.end() and the loop
  // would copy nothing, leaving Luna without its tab, page, pager, group and quick access colours.
  auto from = std::find_if(kBlue.begin(), kBlue.end(), [](const TPresetWrite& p) {
    // Path is a C string, so the comparison goes through string_view. Comparing the pointers would
    // test addresses and not text.
    return std::string_view(p.Path) == "TabAppearance.BorderColor";
  });
  // Rows keep Blue's order, and a row without an entry in own keeps Blue's value:
  // TabAppearance.BorderColorSelected stays 0xE3B28D, while TabAppearance.TextColor changes from 0
  // to 0x8B4215.
  for (auto it = from; it != kBlue.end(); ++it) {
    // A copy is changed, because kBlue is constant and is also what OfficePreset returns for Blue.
    TPresetWrite pw = *it;
    // The list can replace values but cannot add rows: an entry whose path is absent from the
    // copied part of kBlue has no effect. The scan does not stop at a match, so of two entries
    // with the same path the later one would win.
    for (const auto& [path, value] : own)
      if (std::string_view(path) == pw.Path) pw.Value = value;
    w.push_back(pw);
  }
  return w;
}

// ---- the fantasy looks -----------------------------------------------------------------------------

struct TFantasyBase {
  // The key FantasyPreset searches by. bsChocolate and bsWhidbey are answered before the search
  // and need no row.
  TToolBarFantasyStyle Style;
  // ColorTo may be clNone for a background of one colour. It is then written as clNone, while the
  // blends use Color in its place.
  TColor Color, ColorTo;
  TGradientDirection Direction;
  // DockTo may be clNone in the same way, with Dock standing in for it in the blends.
  TColor Dock, DockTo;
  TGradientDirection DockDirection;
  // ButtonHot and ButtonDown may be clNone, which is passed on to the flat button faces as it is;
  // the handles, borders and glow faces then use tints of Caption. Caption and Font are blended
  // and need real colours.
  TColor Font, Caption, CaptionText, ButtonHot, ButtonDown;
  bool Round;
  TDragGripStyle Grip;
};

// Filled by position, with colours and directions interleaved, so take care with the order when
// adding a row. Arctic has no hot button colour and Textured has neither a hot nor a pressed one;
// for them the derived tints of the caption apply.
const TFantasyBase kFantasyBases[] = {
    {bsArctic, clWhite, clNone, gdHorizontal, clWhite, TColor(0xF8E4D8), gdVertical, clBlack, TColor(0xF8E4D8), clBlack,
     clNone, TColor(0xF8E4D8), true, dsFlatDots},
    {bsAquaBlue, clMenu, clMenu, gdHorizontal, clWhite, clWhite, gdVertical, TColor(0x26B0FB), TColor(0xE6E0B0),
     TColor(0xD08130), TColor(0xE6E0B0), TColor(0xE6E0B0), true, dsSingleLine},
    {bsMacOS, clWhite, TColor(0xF3F3F3), gdVertical, TColor(0xF3F3F3), clWhite, gdVertical, clBlack, TColor(0xF3F3F3),
     clGray, clSilver, TColor(0xF19546), true, dsDoubleLine},
    {bsSilverFox, clWhite, TColor(0xC5BAB7), gdVertical, TColor(0xD1C9C8), TColor(0xD1C9C8), gdVertical, clBlack,
     TColor(0xE4DCDA), clBlack, TColor(0xD2BDB5), TColor(0xF1F3F4), true, dsDots},
    {bsSoftSand, clWhite, TColor(0xE7F7FF), gdVertical, TColor(0xE7F7FF), clWhite, gdHorizontal, clGray,
     TColor(0xE7F7FF), TColor(0x0884BD), TColor(0xE7F7FF), TColor(0xE7F7FF), true, dsFlatDots},
    {bsTerminalGreen, clWindow, clNone, gdHorizontal, clMenu, clMenu, gdVertical, clBlack, TColor(0x00C000), clBlack,
     TColor(0xF7FFF7), TColor(0x00C000), false, dsDoubleLine},
    {bsTextured, TColor(0xCFD5F3), TColor(0xCFD5F3), gdVertical, TColor(0xCFD5F3), clNone, gdVertical, clBlack,
     TColor(0xCFD5F3), TColor(0x0000B0), clNone, clNone, false, dsFlatDots},
    {bsWindowsClassic, clMenu, clMenu, gdHorizontal, clMenu, clMenu, gdVertical, clBlack, TColor(0xA1684A), clWhite,
     TColor(0xA1684A), TColor(0xA1684A), false, dsSingleLine},
};

// A decorative look's glow faces from its button colours: each state's top and bottom colour make a
// glossy face (a lighter upper half over the top colour, the lower half running on to the bottom
// colour). ComponentStyle tsCustom keeps glow buttons in these faces instead of an office look of
// their own, so that each decorative look's buttons wear its colours.
struct TFace {
  // The callers build faces with braces, so this order is relied on: {hot, Lighter(hot, 40),
  // frame} is top, bottom and border. The same type in all three places means a swap would
  // compile.
  TColor Top, Bottom, Border;
};

// The path of a glow appearance property, kept for the life of the program (writes hold C strings).
const char* GlowPath(const std::string& Name) {
  // A set keeps each string in a node of its own that does not move when more are added, so
  // pointers handed out earlier stay valid. A vector would move its strings when it grows, and
  // short ones keep their text inside the object.
  static std::set<std::string> paths;
  // insert returns the existing element when the path is already there, so building a look again
  // yields the same pointers and the set stops growing once each state's paths have been seen.
  return paths.insert("GlowButtonAppearance." + Name).first->c_str();
}

// Normal is a pointer because it may be null, which leaves out the normal face for a table that
// already has one. The three state faces are required. The result is meant to be added behind a
// look's other writes.
W FantasyGlow(const TFace* Normal, TFace Hot, TFace Down, TFace Checked) {
  W w;
  // The state name goes into the middle of the property name: "Hot" gives ColorHot, ColorHotTo,
  // ColorMirrorHot and ColorMirrorHotTo, and an empty state gives Color, ColorTo, ColorMirror and
  // ColorMirrorTo. The names have to match the spelling used in kGlowStates.
  auto face = [&w](const std::string& state, TFace f) {
    // The upper half ends in the pure top colour and the lower half starts at the midpoint of top
    // and bottom, so the face steps in the middle whenever the two differ. If top and bottom are
    // equal, the lower half is flat.
    Add(w, {{GlowPath("Color" + state), C(Lighter(f.Top, 40))},
            {GlowPath("Color" + state + "To"), C(f.Top)},
            {GlowPath("ColorMirror" + state), C(Mix(f.Top, f.Bottom, 50))},
            {GlowPath("ColorMirror" + state + "To"), C(f.Bottom)},
            {GlowPath("BorderColor" + state), C(f.Border)},
            {GlowPath("Gradient" + state), ggVertical},
            {GlowPath("GradientMirror" + state), ggVertical}});
  };
  if (Normal) face("", *Normal);
  face("Hot", Hot);
  face("Down", Down);
  face("Checked", Checked);
  // "@CompactCopy" follows the faces here too, as it does in the office tables. ComponentStyle is
  // set here for all decorative looks, so their base tables do not set it themselves.
  Add(w, {{"@CompactCopy", 0}, {"ComponentStyle", tsCustom}});
  return w;
}

// The flat part of the look. Its glow faces are not listed but added by FantasyPreset, which
// repeats the hot, pressed and checked button colours as literals; a change to the
// ButtonAppearance rows needs the same change there.
const W kChocolate = {
    {"Color.Color", C(0xD7EDEDu)},
    {"Color.ColorTo", C(0x8AC2C1u)},
    {"Color.Direction", gdVertical},
    {"Color.Steps", 64},
    {"DockColor.ColorTo", C(0xC1FFFEu)},
    {"DockColor.Color", C(0xD9FFFFu)},
    {"DockColor.Direction", gdVertical},
    {"DockColor.Steps", 128},
    {"Font.Color", C(clMaroon)},
    {"RightHandleColor", C(0xD7EDEDu)},
    {"RightHandleColorTo", C(0x8AC2C1u)},
    {"RightHandleColorHot", C(0xD9FFFFu)},
    {"RightHandleColorHotTo", C(0x8AC2C1u)},
    {"RightHandleColorDown", C(0xD9FFFFu)},
    {"RightHandleColorDownTo", C(0xC1FFFEu)},
    {"CaptionAppearance.CaptionColor", C(clMaroon)},
    {"CaptionAppearance.CaptionColorTo", C(clMaroon)},
    {"CaptionAppearance.CaptionBorderColor", C(clMaroon)},
    {"CaptionAppearance.CaptionTextColor", C(0xC1FFFEu)},
    {"ButtonAppearance.Color", C(clBtnFace)},
    {"ButtonAppearance.ColorTo", C(clWhite)},
    {"ButtonAppearance.ColorDown", C(clBtnFace)},
    {"ButtonAppearance.ColorDownTo", C(clWhite)},
    {"ButtonAppearance.ColorHot", C(0xD9FFFFu)},
    {"ButtonAppearance.ColorHotTo", C(0xC1FFFEu)},
    {"ButtonAppearance.BorderHotColor", C(0x94CCCBu)},
    {"ButtonAppearance.BorderDownColor", C(0x94CCCBu)},
    {"ButtonAppearance.BorderCheckedColor", C(0x7A868Au)},
    {"ButtonAppearance.ColorChecked", C(0xD9FFFFu)},
    {"ButtonAppearance.ColorCheckedTo", C(0xC1FFFEu)},
    {"ButtonAppearance.CaptionTextColor", C(clMaroon)},
    {"ButtonAppearance.CaptionTextColorChecked", C(0x7A868Au)},
    {"ButtonAppearance.CaptionTextColorDown", C(0x7A868Au)},
    {"ButtonAppearance.CaptionTextColorHot", C(clMaroon)},
    {"RoundEdges", 1},
    {"DragGripStyle", dsDots},
    {"Bevel", bvNone},
    {"UseBevel", 0},
};

// A decorative look from its base colours: the handle follows the background, the buttons glow in
// the look's hot and pressed colours, borders are the hot colour darkened.
W DerivedFantasy(const TFantasyBase& b) {
  // Blending with clNone would mix a marker as if it were a colour, so the blends use these
  // resolved values. The raw fields are still what the background and dock rows write.
  const TColor to = b.ColorTo == clNone ? b.Color : b.ColorTo;
  const TColor dockTo = b.DockTo == clNone ? b.Dock : b.DockTo;
  // The caption colour stands in for a missing button colour, paler for hot than for pressed.
  // Textured has caption 0xCFD5F3: 40 percent of it on white gives about 0xECEEFA for hot, and 70
  // percent gives about 0xDDE2F7 for pressed.
  const TColor hot = b.ButtonHot == clNone ? Mix(b.Caption, clWhite, 40) : b.ButtonHot;
  const TColor down = b.ButtonDown == clNone ? Mix(b.Caption, clWhite, 70) : b.ButtonDown;
  // One frame colour serves the hot and pressed states. Windows Classic uses 0xA1684A for both, so
  // the midpoint is the same colour, and 30 percent towards black gives about 0x714934.
  const TColor frame = Darker(Mix(hot, down, 50), 30);
  // Text of checked and pressed flat buttons, drawn towards grey: black text becomes about
  // 0x333333.
  const TColor quiet = Mix(b.Font, clGray, 60);
  // Raw and resolved values are mixed on purpose of the rules above: Color.ColorTo,
  // DockColor.ColorTo, ColorHot and ColorDown pass clNone through, while the rows computed by
  // Lighter, Darker or Mix take the resolved colours. Keep raw fields out of the blends when
  // adding rows.
  W w = {
      {"Color.Color", C(b.Color)},
      {"Color.ColorTo", C(b.ColorTo)},
      {"Color.Direction", b.Direction},
      {"Color.Steps", 64},
      {"DockColor.ColorTo", C(b.DockTo)},
      {"DockColor.Color", C(b.Dock)},
      {"DockColor.Direction", b.DockDirection},
      {"DockColor.Steps", 128},
      {"Font.Color", C(b.Font)},
      {"RightHandleColor", C(b.Color)},
      {"RightHandleColorTo", C(Darker(to, 15))},
      {"RightHandleColorHot", C(hot)},
      {"RightHandleColorHotTo", C(Darker(hot, 15))},
      {"RightHandleColorDown", C(down)},
      {"RightHandleColorDownTo", C(Darker(down, 15))},
      {"CaptionAppearance.CaptionColor", C(b.Caption)},
      {"CaptionAppearance.CaptionColorTo", C(b.Caption)},
      {"CaptionAppearance.CaptionBorderColor", C(b.Caption)},
      {"CaptionAppearance.CaptionTextColor", C(b.CaptionText)},
      {"ButtonAppearance.Color", C(Lighter(to, 50))},
      {"ButtonAppearance.ColorTo", C(dockTo)},
      {"ButtonAppearance.ColorDown", C(b.ButtonDown)},
      {"ButtonAppearance.ColorDownTo", C(Lighter(down, 40))},
      {"ButtonAppearance.ColorHot", C(b.ButtonHot)},
      {"ButtonAppearance.ColorHotTo", C(Lighter(hot, 40))},
      {"ButtonAppearance.BorderHotColor", C(frame)},
      {"ButtonAppearance.BorderDownColor", C(frame)},
      {"ButtonAppearance.BorderCheckedColor", C(Darker(frame, 20))},
      {"ButtonAppearance.ColorChecked", C(Mix(hot, down, 50))},
      {"ButtonAppearance.ColorCheckedTo", C(Lighter(Mix(hot, down, 50), 40))},
      {"ButtonAppearance.CaptionTextColor", C(b.Font)},
      {"ButtonAppearance.CaptionTextColorChecked", C(quiet)},
      {"ButtonAppearance.CaptionTextColorDown", C(quiet)},
      {"ButtonAppearance.CaptionTextColorHot", C(b.Font)},
  };
  // Arctic's table has no such row. For the others clNone is itself the value written.
  if (b.Style != bsArctic) Add(w, {{"ButtonAppearance.BorderColor", C(clNone)}});
  Add(w, {{"RoundEdges", b.Round}, {"DragGripStyle", b.Grip}, {"Bevel", bvNone}, {"UseBevel", 0}});
  // These repeat the flat button's normal and checked colours, so a look's glow buttons and flat
  // buttons agree. Checked is the midpoint of hot and pressed.
  const TColor face = Lighter(to, 50), checked = Mix(hot, down, 50);
  // The resting border is half frame and half face, which makes it softer than the full frame used
  // by the hot and pressed states.
  const TFace normal{face, dockTo, Mix(frame, face, 50)};
  // Comes last, after the flat faces. The checked border is 20 percent darker than the frame, the
  // same step the flat button's BorderCheckedColor takes.
  Add(w, FantasyGlow(&normal, {hot, Lighter(hot, 40), frame}, {down, Lighter(down, 40), frame},
                     {checked, Lighter(checked, 40), Darker(frame, 20)}));
  return w;
}

// The decorative Whidbey look: the office one's writes without its quick access toolbar, styles
// and the button face's checked and plain borders, on the decorative base colours.
W FantasyWhidbey() {
  // The result is dereferenced directly, so kOfficeBases must keep its bsWhidbeyStyle row.
  const TOfficeBase* office =
      std::find_if(std::begin(kOfficeBases), std::end(kOfficeBases), [](const TOfficeBase& o) { return o.Style == bsWhidbeyStyle; });
  W w;
  // The temporary table lives until the loop ends. The copied writes stay usable after that
  // because the paths DerivedOffice writes are string literals.
  for (const TPresetWrite& p : DerivedOffice(*office)) {
    std::string_view path = p.Path;
    // The prefix test removes each quick access row at once, including any added later.
    // ComponentStyle has to go because FantasyGlow supplies tsCustom below, and the office value
    // would otherwise stand in the same table.
    if (path.starts_with("QATAppearance.") || path == "ComponentStyle" || path == "QATWideNotch" ||
        path == "ButtonAppearance.BorderCheckedColor" || path == "ButtonAppearance.BorderColor")
      continue;
    TPresetWrite q = p;
    // Only the first colour of the hot and pressed flat faces is replaced; ColorHotTo and
    // ColorDownTo keep the office values.
    if (path == "ButtonAppearance.ColorHot") q.Value = C(0xEED2C1u);
    if (path == "ButtonAppearance.ColorDown") q.Value = C(0xE2B598u);
    // TextOn measures the caption 0x99A8AC at 167 and so gives the office look black text. The
    // decorative look wants white on the same caption.
    if (path == "CaptionAppearance.CaptionTextColor") q.Value = C(clWhite);
    w.push_back(q);
  }
  // Its own glow states, in the hot and pressed colours of its buttons.
  const TColor hot = TColor(0xEED2C1), down = TColor(0xE2B598), checked = Mix(hot, down, 50);
  // The null argument keeps the normal glow face that came over from the office table.
  // "@CompactCopy" therefore occurs twice in this result, the second time behind the new state
  // faces. The checked top is the midpoint of the two button colours, about 0xE8C3AC.
  Add(w, FantasyGlow(nullptr, {hot, Lighter(hot, 40), Darker(hot, 30)}, {down, Lighter(down, 40), Darker(down, 35)},
                     {checked, Lighter(checked, 40), Darker(checked, 35)}));
  return w;
}

}  // namespace

// Tables are returned by value, so a caller may change its copy without touching the constants
// here. The fully listed looks are answered first and the rest are derived on each call.
std::vector<TPresetWrite> OfficePreset(TToolBarStyle Style) {
  // The two styles share one row, so the result also carries the ComponentStyle of bsWindowsXP.
  // This has to come before the search, since the table has no bsOfficeXP row.
  if (Style == bsOfficeXP) Style = bsWindowsXP;
  if (Style == bsOffice2003Blue) return kBlue;
  if (Style == bsOffice2007Luna) return Luna();
  for (const TOfficeBase& b : kOfficeBases)
    if (b.Style == Style) return DerivedOffice(b);
  // Any other style without a row ends here too, so a newly added enum value yields an empty table
  // until it gets a row.
  return {};  // bsCustom keeps every colour
}

std::vector<TPresetWrite> FantasyPreset(TToolBarFantasyStyle Style) {
  if (Style == bsChocolate) {
    // A copy, because the glow faces are appended to it and kChocolate has to stay as it is for
    // the next call.
    W w = kChocolate;
    // The resting border is half the hot border colour and half the button face, the same
    // proportion DerivedFantasy uses.
    const TFace normal{clBtnFace, clWhite, Mix(TColor(0x94CCCB), clBtnFace, 50)};
    // Hot and checked share their two face colours and differ only in the border, 0x94CCCB against
    // 0x7A868A. Pressed uses the resting face with the full hot border.
    Add(w, FantasyGlow(&normal, {TColor(0xD9FFFF), TColor(0xC1FFFE), TColor(0x94CCCB)},
                       {clBtnFace, clWhite, TColor(0x94CCCB)}, {TColor(0xD9FFFF), TColor(0xC1FFFE), TColor(0x7A868A)}));
    return w;
  }
  // Must come before the search: this look is built from the office row, and kFantasyBases has no
  // entry for it.
  if (Style == bsWhidbey) return FantasyWhidbey();
  for (const TFantasyBase& b : kFantasyBases)
    if (b.Style == Style) return DerivedFantasy(b);
  return {};  // bsUser keeps every colour
}

// Returns a reference to the table DerivedOffice and Luna use, so no copy is made. The vector is
// filled during static initialisation, so a static initialiser in another source file should not
// count on it being ready.
const W& CommonGlowStates() { return kGlowStates; }
// Makes the private family test available outside this source file. Windows XP, Office XP and
// Whidbey answer false.
bool IsOffice2003Look(TToolBarStyle Style) { return Is2003(Style); }

}  // namespace advtoolbar

/*
 * Stores, copies and guards the sets of colours, fonts, sizes and pictures that owner-drawn menus
 * are painted with. A styler owns one object of each set and, except for the button looks, links
 * it to the menu in SetMenu. Setters copy into those owned objects, and the ones that need it end
 * in RefreshOf, which asks the linked menu to draw, or also to measure, its items again. In Assign
 * a base class copies the part both objects share and a derived class adds its own fields,
 * sometimes through a setter so that limits and refreshes still apply.
 */
#include "widgets/controls/AdvMenuStyler.h"

#include <algorithm>

#include "platform/forms/Screen.h"
#include "platform/rtl/Format.h"
#include "widgets/controls/AdvMenuUtil.h"
#include "widgets/controls/AdvMenus.h"
#include "widgets/drawing/AdvStyleIF.h"

namespace {

// Being marked noreturn, it lets the indexed getters end in a call to it without a return
// statement, and in the setters it leaves before anything is stored or refreshed.
[[noreturn]] void BadIndex(int Index) { throw EInvalidPropertyIndex(Format(advmenus::kInvalidPropertyIndex, {Index})); }

// A copy of the screen's menu font, Smaller points smaller.
std::unique_ptr<TFont> MenuFontCopy(int Smaller = 0, TColor Colour = clNone) {
  // The caller gets its own font, so a later change of the screen's menu font does not reach it.
  // Without a Screen the new font keeps its default face and size, and clNone as Colour leaves the
  // copied colour alone.
  auto f = std::make_unique<TFont>();
  if (Screen) f->Assign(Screen->MenuFont());
  if (Smaller) f->SetSize(f->GetSize() - Smaller);
  if (Colour != clNone) f->SetColor(Colour);
  return f;
}

// The notes font: the menu font 2 points smaller, but never below 7 points, where the face has no
// crisp glyphs left and a notes line reads as a grey smear.
std::unique_ptr<TFont> NotesFontCopy(TColor Colour) {
  constexpr int kLeastNotesPoints = 7;
  auto f = MenuFontCopy(0, Colour);
  // The lower limit is applied after the reduction: a 12 point menu font gives 10, a 9 point one
  // gives 7, and an 8 point one also gives 7 instead of 6.
  f->SetSize(std::max(f->GetSize() - 2, kLeastNotesPoints));
  return f;
}

// The Refresh methods below and the glyph setters all end here. The sets know their menu only as a
// plain TMenu, so it is turned into the menu's own interface before RefreshMenu is called.
void RefreshOf(TMenu* Menu, bool Remeasure) { RefreshMenu(GetAdvMenuIntf(Menu), Remeasure, false); }

// The glyph bitmaps are drawn transparent, in the transparent colour they carry (automatic unless
// one was fixed).
void MakeTransparent(TBitmap* b) {
  if (!b || b->Empty()) return;
  b->SetTransparent(true);
}

}  // namespace

// ---- TGradientBar ------------------------------------------------------------------------------------

void TGradientBar::Refresh(bool Remeasure) const { RefreshOf(FMenu, Remeasure); }

TColor TGradientBar::GetGradientColor(int Index) const {
  switch (Index) {
    case 0: return FColor;
    case 1: return FColorTo;
    default: BadIndex(Index);
  }
}

void TGradientBar::SetGradientColor(int Index, TColor Value) {
  switch (Index) {
    case 0: FColor = Value; break;
    case 1: FColorTo = Value; break;
    default: BadIndex(Index);
  }
}

void TGradientBar::Assign(const TPersistent* Source) {
  // Any descendant of TGradientBar passes this cast, so a TSeparator can be assigned from a
  // TBackground and takes over its colours and direction. A null Source fails it and goes to
  // TPersistent::Assign.
  auto* s = dynamic_cast<const TGradientBar*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FGradientDirection = s->FGradientDirection;
}

// ---- TSeparator --------------------------------------------------------------------------------------

TSeparator::TSeparator() {
  FColor = TColor(0x8F6D6E);
  FGradientDirection = advmenus::gdHorizontal;
}

void TSeparator::Assign(const TPersistent* Source) {
  // The own fields need a TSeparator as source, but the base part below runs for any source:
  // another gradient set gives its colours and direction, and the base hands anything else to
  // TPersistent::Assign.
  if (auto* s = dynamic_cast<const TSeparator*>(Source)) {
    FWidth = s->FWidth;
    FGradientType = s->FGradientType;
    FGradientWidth = s->FGradientWidth;
    FMargin = s->FMargin;
  }
  TGradientBar::Assign(Source);
}

// ---- TBackground -------------------------------------------------------------------------------------

TBackground::TBackground() : FImage(std::make_unique<TPicture>()) { FColor = TColor(0xFFFAFD); }

TBackground::~TBackground() = default;

TPicture* TBackground::GetImage() {
  if (!FImage) FImage = std::make_unique<TPicture>();
  if (auto* b = dynamic_cast<TBitmap*>(FImage->GetGraphic())) {
    // This runs on each read, so a bitmap put straight into the picture is also set to automatic
    // transparency by the next GetImage. For a mere test use HasImage, which creates and changes
    // nothing.
    b->SetTransparentMode(tmAuto);
    b->SetTransparent(true);
  }
  return FImage.get();
}

bool TBackground::HasImage() const { return FImage && FImage->GetGraphic() && !FImage->GetGraphic()->Empty(); }

void TBackground::SetImage(TPicture* Value) {
  // The test also covers a null Value, which TBackground::Assign passes when the source has had
  // its picture freed.
  if (Value && Value->GetGraphic() && !Value->GetGraphic()->Empty()) {
    GetImage()->Assign(Value);
  } else {
    // Pointers got earlier from GetImage are dead after this; the next GetImage makes another
    // picture.
    FImage.reset();
  }
  Refresh(false);
}

TBitmap* TBackground::GetBitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

TPoint TBackground::CalcPicturePosition(const TRect& R) {
  TPoint p(R.left, R.top);
  if (!HasImage()) return p;
  const int w = FImage->Width(), h = FImage->Height();
  const int rw = R.Width(), rh = R.Height();
  using namespace advmenus;
  // Column and row are worked out by separate switches, each grouping the positions that share an
  // edge. With R from 10,20 to 110,80, a picture of 30 x 20 and zero offsets, bpCenter gives x =
  // 10 + 70 / 2 = 45 and y = 20 + 40 / 2 = 40.
  switch (FPosition) {
    case bpTopLeft: case bpBottomLeft: p.x = R.left + FOffsetX; break;
    // The offset is added at the right edge too, not turned round: with R.left 10, a width of 100,
    // a picture 30 wide and FOffsetX -4 the result is 10 + 100 - 4 - 30 = 76.
    case bpTopRight: case bpBottomRight: p.x = R.left + rw + FOffsetX - w; break;
    // A picture wider than R makes the difference negative, so it starts left of R and hangs over
    // both sides: 130 in a width of 100 starts at R.left - 15.
    case bpTopCenter: case bpBottomCenter: case bpCenter: p.x = R.left + (rw - w) / 2 + FOffsetX; break;
    // bpTiled, bpStretched and bpXY end here and keep R's left edge, with the offset left out; the
    // second switch does the same for the top.
    default: break;
  }
  switch (FPosition) {
    case bpTopLeft: case bpTopRight: case bpTopCenter: p.y = R.top + FOffsetY; break;
    case bpBottomLeft: case bpBottomRight: case bpBottomCenter: p.y = R.top + rh + FOffsetY - h; break;
    case bpCenter: p.y = R.top + (rh - h) / 2 + FOffsetY; break;
    default: break;
  }
  return p;
}

void TBackground::Assign(const TPersistent* Source) {
  TGradientBar::Assign(Source);
  auto* s = dynamic_cast<const TBackground*>(Source);
  if (!s) return;
  FOffsetX = s->FOffsetX;
  FOffsetY = s->FOffsetY;
  FMarginX = s->FMarginX;
  FMarginY = s->FMarginY;
  FPosition = s->FPosition;
  // Going through SetImage copies the picture, or frees this one when the source has none, and
  // asks for a redraw once the other values are in place. The work bitmap is not copied.
  SetImage(s->FImage.get());
}

// ---- TBarCaption and TSideBar ------------------------------------------------------------------------

TBarCaption::TBarCaption() : FFont(std::make_unique<TFont>()) {
  FFont->SetName("Tahoma");
  FFont->SetSize(14);
  FFont->SetColor(clWhite);
  FFont->SetStyle(TFontStyles{fsBold, fsItalic});
}

TBarCaption::~TBarCaption() = default;

void TBarCaption::Refresh(bool Remeasure) const { RefreshOf(FMenu, Remeasure); }

void TBarCaption::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Refresh(true);
}

void TBarCaption::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TBarCaption*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FCaptionOffset = s->FCaptionOffset;
  FAlignment = s->FAlignment;
  FCaption = s->FCaption;
  FFont->Assign(s->FFont.get());
  FShadowColor = s->FShadowColor;
  FHighLightColor = s->FHighLightColor;
  FDepth = s->FDepth;
  FDirection = s->FDirection;
}

TSideBar::TSideBar() : FImage(std::make_unique<TBackground>()), FBackground(std::make_unique<TBackground>()) {}

TSideBar::~TSideBar() = default;

void TSideBar::SetVisible(bool Value) {
  FVisible = Value;
  // Only a main menu with its window measures again now; drop-downs measure when they open.
  if (dynamic_cast<TMainMenu*>(FMenu) && static_cast<TMainMenu*>(FMenu)->WindowHandle()) Refresh(true);
}

void TSideBar::SetImage(TBackground* Value) {
  FImage->Assign(Value);
  Refresh(true);
}

void TSideBar::SetBackground(TBackground* Value) {
  FBackground->Assign(Value);
  // HasImage is asked first because GetImage would make a picture just for the test. Only with a
  // bitmap as picture does the background's work bitmap become transparent; GetBitmap creates it
  // if need be.
  if (FBackground->HasImage() && dynamic_cast<TBitmap*>(FBackground->GetImage()->GetGraphic()))
    FBackground->GetBitmap()->SetTransparent(true);
  Refresh(true);
}

void TSideBar::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TSideBar*>(Source);
  if (!s) {
    TBarCaption::Assign(Source);
    return;
  }
  SetVisible(s->FVisible);
  FVisibleIn = s->FVisibleIn;
  FImage->Assign(s->FImage.get());
  FBackground->Assign(s->FBackground.get());
  FSize = s->FSize;
  FSplitterColor = s->FSplitterColor;
  FSplitterColorTo = s->FSplitterColorTo;
  FSplitterWidth = s->FSplitterWidth;
  FSplitterMargin = s->FSplitterMargin;
  FSplitterGradientWidth = s->FSplitterGradientWidth;
  FSplitterGradientType = s->FSplitterGradientType;
  FBorderColor = s->FBorderColor;
  TBarCaption::Assign(Source);
}

// ---- TCheckRadioBar ----------------------------------------------------------------------------------

TColor TCheckRadioBar::GetCheckColor(int Index) const {
  if (Index == 0) return FCheckColor;
  if (Index == 1) return FCheckColorTo;
  BadIndex(Index);
}

void TCheckRadioBar::SetCheckColor(int Index, TColor Value) {
  // A bad index throws in the last branch, so the redraw below is reached only after a colour was
  // stored.
  if (Index == 0) FCheckColor = Value;
  else if (Index == 1) FCheckColorTo = Value;
  else BadIndex(Index);
  Refresh(false);
}

TColor TCheckRadioBar::GetRadioColor(int Index) const {
  if (Index == 0) return FRadioColor;
  if (Index == 1) return FRadioColorTo;
  BadIndex(Index);
}

void TCheckRadioBar::SetRadioColor(int Index, TColor Value) {
  if (Index == 0) FRadioColor = Value;
  else if (Index == 1) FRadioColorTo = Value;
  else BadIndex(Index);
  Refresh(false);
}

void TCheckRadioBar::Assign(const TPersistent* Source) {
  TGradientBar::Assign(Source);
  auto* s = dynamic_cast<const TCheckRadioBar*>(Source);
  if (!s) return;
  FCheckColor = s->FCheckColor;
  FCheckColorTo = s->FCheckColorTo;
  FCheckBorder = s->FCheckBorder;
  FCheckGradientDirection = s->FCheckGradientDirection;
  FRadioColor = s->FRadioColor;
  FRadioColorTo = s->FRadioColorTo;
  FRadioBorder = s->FRadioBorder;
  FRadioGradientDirection = s->FRadioGradientDirection;
}

// ---- TIconBar ----------------------------------------------------------------------------------------

TIconBar::TIconBar() {
  FColor = TColor(0xFFF9F9);
  FColorTo = TColor(0xBBA0A1);
  FGradientDirection = advmenus::gdHorizontal;
}

void TIconBar::SetSize(int Value) {
  // Values below 16 are raised, not refused: 10 is stored as 16, while 30 stays 30.
  FSize = std::max(Value, 16);
  Refresh(true);
}

void TIconBar::Assign(const TPersistent* Source) {
  TCheckRadioBar::Assign(Source);
  auto* s = dynamic_cast<const TIconBar*>(Source);
  if (!s) return;
  FSeparatorColor = s->FSeparatorColor;
  SetSize(s->FSize);
}

// ---- TMenuGlyphs -------------------------------------------------------------------------------------

namespace {
// The resource names of the three glyphs.
constexpr const char* kSubMenuResource = "ADVSUBMENUITEM";
constexpr const char* kCheckResource = "ADVCHECKITEM";
constexpr const char* kRadioResource = "ADVRADIOITEM";

// The glyphs are black on white: white is their transparent colour (the arrow's corner pixel is
// black, so the automatic colour would hide the arrow instead).
std::unique_ptr<TBitmap> Glyph(const char* Resource) {
  auto b = std::make_unique<TBitmap>();
  b->LoadFromResourceName(nullptr, Resource);
  b->SetTransparentColor(clWhite);
  b->SetTransparent(true);
  return b;
}
}  // namespace

TMenuGlyphs::TMenuGlyphs()
    : FSubMenu(Glyph(kSubMenuResource)), FCheck(Glyph(kCheckResource)), FRadio(Glyph(kRadioResource)) {}

TMenuGlyphs::~TMenuGlyphs() = default;

void TMenuGlyphs::Copy(TBitmap* To, TBitmap* From) {
  To->Assign(From);
  MakeTransparent(To);
  RefreshOf(FMenu, false);
}

void TMenuGlyphs::SetSubMenu(TBitmap* Value) { Copy(FSubMenu.get(), Value); }
void TMenuGlyphs::SetCheck(TBitmap* Value) { Copy(FCheck.get(), Value); }
void TMenuGlyphs::SetRadio(TBitmap* Value) { Copy(FRadio.get(), Value); }

void TMenuGlyphs::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TMenuGlyphs*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  SetSubMenu(s->FSubMenu.get());
  SetCheck(s->FCheck.get());
  SetRadio(s->FRadio.get());
}

// ---- TSelectedItem -----------------------------------------------------------------------------------

TSelectedItem::TSelectedItem()
    : TCheckRadioBar(TColor(0x3E80FE)), FFont(MenuFontCopy(0, clWindowText)), FNotesFont(NotesFontCopy(clWindowText)) {
  // The base has already been given one box colour for check and radio alike, and both fonts take
  // clWindowText instead of the menu font's colour. The fill is a TGradientBar field, which cannot
  // stand in this class's initialiser list, so it is set here.
  FColor = TColor(0xC2EEFF);
}

TSelectedItem::~TSelectedItem() = default;

void TSelectedItem::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Refresh(true);
}

void TSelectedItem::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  Refresh(true);
}

void TSelectedItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  Refresh(true);
}

void TSelectedItem::Assign(const TPersistent* Source) {
  TCheckRadioBar::Assign(Source);
  auto* s = dynamic_cast<const TSelectedItem*>(Source);
  if (!s) return;
  FColorMirror = s->FColorMirror;
  FColorMirrorTo = s->FColorMirrorTo;
  FBorderColor = s->FBorderColor;
  FFont->Assign(s->FFont.get());
  FNotesFont->Assign(s->FNotesFont.get());
  // This has to stay last: it is the one step here that measures the items again, and it must find
  // the new fonts in place.
  SetUseSystemFont(s->FUseSystemFont);
}

// ---- TRootItem ---------------------------------------------------------------------------------------

TRootItem::TRootItem() : FFont(MenuFontCopy()) {
  FColor = TColor(0xE5D7D7);
  FColorTo = TColor(0xF7F2F2);
  FGradientDirection = advmenus::gdHorizontal;
}

TRootItem::~TRootItem() = default;

void TRootItem::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Refresh(true);
}

void TRootItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  Refresh(true);
}

TColor TRootItem::GetSelectedColor(int Index) const {
  if (Index < 0 || Index > 3) BadIndex(Index);
  return FSelected[Index];
}

void TRootItem::SetSelectedColor(int Index, TColor Value) {
  // The check comes before the store because FSelected is a plain array of four, and a bad index
  // would write outside it.
  if (Index < 0 || Index > 3) BadIndex(Index);
  FSelected[Index] = Value;
  Refresh(true);
}

TColor TRootItem::GetHoverColor(int Index) const {
  if (Index < 0 || Index > 3) BadIndex(Index);
  return FHover[Index];
}

void TRootItem::SetHoverColor(int Index, TColor Value) {
  if (Index < 0 || Index > 3) BadIndex(Index);
  FHover[Index] = Value;
  Refresh(true);
}

void TRootItem::Assign(const TPersistent* Source) {
  TGradientBar::Assign(Source);
  auto* s = dynamic_cast<const TRootItem*>(Source);
  if (!s) return;
  FFont->Assign(s->FFont.get());
  std::copy(std::begin(s->FSelected), std::end(s->FSelected), std::begin(FSelected));
  FSelectedGradientDirection = s->FSelectedGradientDirection;
  FSelectedBorderColor = s->FSelectedBorderColor;
  FSelectedTextColor = s->FSelectedTextColor;
  std::copy(std::begin(s->FHover), std::end(s->FHover), std::begin(FHover));
  FHoverGradientDirection = s->FHoverGradientDirection;
  FHoverBorderColor = s->FHoverBorderColor;
  FHoverTextColor = s->FHoverTextColor;
  SetUseSystemFont(s->FUseSystemFont);
}

// ---- TButtonAppearance -------------------------------------------------------------------------------

namespace advmenus {

namespace {
AnsiString CaptionFace() { return IsVista() ? "Segoe UI" : "Tahoma"; }
}  // namespace

TButtonAppearance::TButtonAppearance() : FCaptionFont(std::make_unique<TFont>()) { FCaptionFont->SetName(CaptionFace()); }

TButtonAppearance::~TButtonAppearance() = default;

void TButtonAppearance::Change() {
  if (OnChange) OnChange(this);
}

// Each use writes out a setter that the header only declares. Equal values return early, so
// OnChange is not raised for them and a handler that writes the same value back does not start an
// endless round.
#define RK4T_BUTTON_SETTER(Type, Name)                    \
  void TButtonAppearance::Set##Name(Type Value) {         \
    if (F##Name == Value) return;                         \
    F##Name = Value;                                      \
    Change();                                             \
  }
RK4T_BUTTON_SETTER(TColor, Color)
RK4T_BUTTON_SETTER(TColor, ColorTo)
RK4T_BUTTON_SETTER(TColor, HoverColor)
RK4T_BUTTON_SETTER(TColor, HoverColorTo)
RK4T_BUTTON_SETTER(TColor, DownColor)
RK4T_BUTTON_SETTER(TColor, DownColorTo)
RK4T_BUTTON_SETTER(TColor, BorderColor)
RK4T_BUTTON_SETTER(TColor, DownBorderColor)
RK4T_BUTTON_SETTER(TColor, HoverBorderColor)
RK4T_BUTTON_SETTER(TGradientDirection, GradientDirection)
RK4T_BUTTON_SETTER(TGlyphPosition, GlyphPosition)
#undef RK4T_BUTTON_SETTER

void TButtonAppearance::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Change();
}

void TButtonAppearance::SetUseSystemFont(bool Value) {
  if (FUseSystemFont == Value) return;
  FUseSystemFont = Value;
  // Only the face name is put back; size, style and colour stay, and switching the flag off leaves
  // the font as it is.
  if (Value) FCaptionFont->SetName(CaptionFace());
}

void TButtonAppearance::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TButtonAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FColor = s->FColor;
  FColorTo = s->FColorTo;
  FHoverColor = s->FHoverColor;
  FHoverColorTo = s->FHoverColorTo;
  FDownColor = s->FDownColor;
  FDownColorTo = s->FDownColorTo;
  FGradientDirection = s->FGradientDirection;
  FBorderColor = s->FBorderColor;
  FHoverBorderColor = s->FHoverBorderColor;
  FDownBorderColor = s->FDownBorderColor;
  FGlyphPosition = s->FGlyphPosition;
  FCaptionFont->Assign(s->FCaptionFont.get());
  FUseSystemFont = s->FUseSystemFont;
}

}  // namespace advmenus

// ---- TCustomAdvMenuStyler ----------------------------------------------------------------------------

TCustomAdvMenuStyler::TCustomAdvMenuStyler(TComponent* AOwner)
    : TComponent(AOwner),
      FSideBar(std::make_unique<TSideBar>()),
      FBackground(std::make_unique<TBackground>()),
      FIconBar(std::make_unique<TIconBar>()),
      FSelectedItem(std::make_unique<TSelectedItem>()),
      FRootItem(std::make_unique<TRootItem>()),
      FGlyphs(std::make_unique<TMenuGlyphs>()),
      FSeparator(std::make_unique<TSeparator>()),
      FFont(MenuFontCopy()),
      FBackgroundCache(std::make_unique<TBitmap>()),
      FNotesFont(NotesFontCopy(TColor(0x808080))),
      FButtonAppearance(std::make_unique<advmenus::TButtonAppearance>()) {}

TCustomAdvMenuStyler::~TCustomAdvMenuStyler() = default;

void TCustomAdvMenuStyler::Refresh(bool Remeasure) const { RefreshOf(FMenu, Remeasure); }

void TCustomAdvMenuStyler::SetMenu(TMenu* Value) {
  // The links all go in before the refresh at the end, so that the sets already know the new menu
  // when it is asked to draw.
  FMenu = Value;
  FBackground->SetMenu(Value);
  FIconBar->SetMenu(Value);
  FSelectedItem->SetMenu(Value);
  FRootItem->SetMenu(Value);
  FGlyphs->SetMenu(Value);
  FSideBar->SetMenu(Value);
  FSeparator->SetMenu(Value);
  Refresh(false);
}

void TCustomAdvMenuStyler::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  Refresh(true);
}

void TCustomAdvMenuStyler::SetFont(TFont* Value) {
  FFont->Assign(Value);
  Refresh(true);
}

void TCustomAdvMenuStyler::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  Refresh(true);
}

void TCustomAdvMenuStyler::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Refresh(true);
}

// The set object itself is not exchanged: its values are overwritten, so pointers handed out by
// the getters stay good and Value stays the caller's.
#define RK4T_STYLER_SET(Type, Name, Remeasure)                \
  void TCustomAdvMenuStyler::Set##Name(Type* Value) {        \
    F##Name->Assign(Value);                                   \
    Refresh(Remeasure);                                       \
  }
// False is enough for IconBar, RootItem and SelectedItem because their own Assign ends in a setter
// that measures again. TSideBar::Assign copies FSize straight, so its line has to ask for the
// measuring.
RK4T_STYLER_SET(TBackground, Background, false)
RK4T_STYLER_SET(TMenuGlyphs, Glyphs, false)
RK4T_STYLER_SET(TIconBar, IconBar, false)
RK4T_STYLER_SET(TRootItem, RootItem, false)
RK4T_STYLER_SET(TSelectedItem, SelectedItem, false)
RK4T_STYLER_SET(TSeparator, Separator, false)
RK4T_STYLER_SET(TSideBar, SideBar, true)
#undef RK4T_STYLER_SET

void TCustomAdvMenuStyler::Assign(const TPersistent* Source) {
  auto* s = dynamic_cast<const TAdvMenuStyler*>(Source);
  if (!s) {
    TComponent::Assign(Source);
    return;
  }
  SetBackground(s->FBackground.get());
  SetIconBar(s->FIconBar.get());
  SetSelectedItem(s->FSelectedItem.get());
  SetRootItem(s->FRootItem.get());
  SetGlyphs(s->FGlyphs.get());
  SetSideBar(s->FSideBar.get());
  SetSeparator(s->FSeparator.get());
  // The fonts are copied straight, without SetFont and SetNotesFont, since the closing
  // SetUseSystemFont measures the items once for both of them.
  FFont->Assign(s->FFont.get());
  FNotesFont->Assign(s->FNotesFont.get());
  FMenuBorderColor = s->FMenuBorderColor;
  FAntiAlias = s->FAntiAlias;
  FButtonAppearance->Assign(s->FButtonAppearance.get());
  SetUseSystemFont(s->FUseSystemFont);
}

// Every class that carries RK4T_CLASS in the header has its line here, with base classes listed
// before the classes derived from them; a new property set belongs in this list as well.
RK4T_PUBLISHED(TGradientBar)
RK4T_PUBLISHED(TSeparator)
RK4T_PUBLISHED(TBackground)
RK4T_PUBLISHED(TBarCaption)
RK4T_PUBLISHED(TSideBar)
RK4T_PUBLISHED(TCheckRadioBar)
RK4T_PUBLISHED(TIconBar)
RK4T_PUBLISHED(TMenuGlyphs)
RK4T_PUBLISHED(TSelectedItem)
RK4T_PUBLISHED(TRootItem)
RK4T_PUBLISHED(advmenus::TButtonAppearance)
RK4T_PUBLISHED(TCustomAdvMenuStyler)
RK4T_PUBLISHED(TAdvMenuStyler)

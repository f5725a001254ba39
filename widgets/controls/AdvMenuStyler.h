/*
 * Declares the storage behind the menus' looks, from single colour pairs up to the styler that
 * owns all of it. TGradientBar carries the fill colours, the direction and the menu link; the
 * separator, background, icon bar, selected item and menu bar looks extend it, while the caption
 * and the glyphs keep a menu link of their own. Getters hand out pointers to owned objects and
 * setters copy into them, so nothing passed in changes owner. The styler has to be given its menu
 * through SetMenu before a refresh has a menu to act on.
 */
#pragma once
// The menu styler: every colour, font, size and picture the owner-drawn menus draw with, in nine
// property sets, and the side bar's caption.
//
// Rules a user can check:
// - A new styler: MenuBorderColor 0x7C7C94, IconBar.Size 24, SideBar hidden, AntiAlias aaNone,
//   Separator.Margin 2, SideBar.SplitterColorTo none; its fonts are copies of the screen's menu
//   font (the notes fonts 2 points smaller).
// - The indexed colour accessors take 0 .. 1 (colour, colour to) or 0 .. 3 (root item: colour,
//   colour to, mirror, mirror to); any other index raises EInvalidPropertyIndex "Invalid property
//   index %d." and stores nothing.
// - Setters only store, except where a value changes the items' sizes (fonts, icon bar and side bar
//   sizes, the side bar, root item colours): then the menu measures its items again. Colours take
//   effect the next time the menu is drawn.
// - IconBar.Size is at least 16. Background.Image set to an empty picture frees it; reading Image
//   gives a new empty picture then. A bitmap picture is always drawn transparent.
// - Assign copies every value of a set, pictures and fonts included (not the menu it serves); a set
//   of another kind gives what the two have in common (its colour pair). A styler is assigned from
//   a published styler (TAdvMenuStyler) only, every set and value with it.
#include <memory>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/drawing/AdvGDIP.h"

class TMenu;

namespace advmenus {
// Of the background positions, bpTiled, bpStretched and bpXY have no case in
// TBackground::CalcPicturePosition, which answers them with the area's top-left corner. A new
// aligned position needs a case in both switches there, one for the column and one for the row.
RK4T_ENUM(TGradientDirection, gdVertical, gdHorizontal)
RK4T_ENUM(TGradientType, gtLeft, gtRight, gtBoth)
RK4T_ENUM(TBackgroundPosition, bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpTopCenter, bpBottomCenter,
          bpTiled, bpStretched, bpCenter, bpXY)
RK4T_ENUM(TSideBarVisibleIn, viFirstVisible, viFirstLevel, viAnyLevel)
RK4T_ENUM(TDirection, dDownToUp, dUpToDown)
RK4T_ENUM(TGlyphPosition, gpLeft, gpRight)
}  // namespace advmenus

// The colour pair most sets share, with its direction and the menu the set belongs to.
class TGradientBar : public TPersistent {
  RK4T_CLASS(TGradientBar, TPersistent)
 public:
  using TGradientDirection = advmenus::TGradientDirection;
  TGradientBar() = default;
  // Copies the two colours and the direction from any other gradient set, whatever its class. The
  // overrides in derived classes rely on this for the shared part.
  void Assign(const TPersistent* Source) override;
  // 0: Color, 1: ColorTo.
  TColor GetGradientColor(int Index) const;
  void SetGradientColor(int Index, TColor Value);
  TColor GetColor() const { return GetGradientColor(0); }
  void SetColor(TColor Value) { SetGradientColor(0, Value); }
  TColor GetColorTo() const { return GetGradientColor(1); }
  void SetColorTo(TColor Value) { SetGradientColor(1, Value); }
  TGradientDirection GetGradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { FGradientDirection = Value; }
  TMenu* GetMenu() const { return FMenu; }
  // Not virtual, and it sets this object's link alone. A set that holds other sets has to pass the
  // menu on itself if they are to have it.
  void SetMenu(TMenu* Value) { FMenu = Value; }

 protected:
  // Asks the menu to draw (and with Remeasure, to measure) its items again.
  void Refresh(bool Remeasure) const;
  TGradientDirection FGradientDirection = advmenus::gdVertical;
  // Not owned, and null until TCustomAdvMenuStyler::SetMenu fills it in; the menu has to outlive
  // the link.
  TMenu* FMenu = nullptr;
  // TSeparator, TBackground, TIconBar, TSelectedItem and TRootItem each overwrite this in the
  // constructor body, because a base member cannot stand in a derived class's initialiser list.
  TColor FColor = TColor(0xD8BDAF);
  // clNone means there is no second colour: the gradient routines then fill with the first colour
  // alone.
  TColor FColorTo = clNone;
};

// The look of a separator line: thickness, fading ends and margin on top of the shared colour
// pair. DrawGradientEx takes the same kinds of value, and with a fade width of 0, the default
// here, it draws a solid band.
class TSeparator : public TGradientBar {
  RK4T_CLASS(TSeparator, TGradientBar)
 public:
  using TGradientType = advmenus::TGradientType;
  TSeparator();
  void Assign(const TPersistent* Source) override;
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  TGradientType GetGradientType() const { return FGradientType; }
  void SetGradientType(TGradientType Value) { FGradientType = Value; }
  int GetGradientWidth() const { return FGradientWidth; }
  void SetGradientWidth(int Value) { FGradientWidth = Value; }
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value) { FMargin = Value; }
  // The defaults repeat the starting values set by the fields and the constructors. The two are
  // written separately, so a change to one has to be made to the other as well.
  RK4T_PROPERTY(Color).Default(TColor(0x8F6D6E));
  RK4T_PROPERTY(ColorTo).Default(clNone);
  RK4T_PROPERTY(Width).Default(1);
  RK4T_PROPERTY(GradientType).Default(advmenus::gtBoth);
  RK4T_PROPERTY(GradientWidth).Default(0);
  RK4T_PROPERTY(Margin).Default(2);

 private:
  int FWidth = 1;
  TGradientType FGradientType = advmenus::gtBoth;
  int FGradientWidth = 0;
  int FMargin = 2;
};

// A filled area with an optional picture: the drop-down's background, and the side bar's two.
class TBackground : public TGradientBar {
  RK4T_CLASS(TBackground, TGradientBar)
 public:
  using TBackgroundPosition = advmenus::TBackgroundPosition;
  TBackground();
  ~TBackground() override;
  void Assign(const TPersistent* Source) override;
  // Made again when it was freed; a bitmap in it is made transparent (automatic colour).
  TPicture* GetImage();
  // A picture with a graphic is copied; an empty one clears and frees the picture.
  void SetImage(TPicture* Value);
  // Whether Image holds a graphic that is not empty (without making a picture).
  bool HasImage() const;
  TBackgroundPosition GetPosition() const { return FPosition; }
  void SetPosition(TBackgroundPosition Value) { FPosition = Value; }
  // Positive offsets move the picture right and down whichever edge it is aligned to, so keeping
  // it clear of the right or bottom edge takes a negative one.
  int GetOffsetX() const { return FOffsetX; }
  void SetOffsetX(int Value) { FOffsetX = Value; }
  int GetOffsetY() const { return FOffsetY; }
  void SetOffsetY(int Value) { FOffsetY = Value; }
  // CalcPicturePosition does not look at the margins; a caller that wants them to count there has
  // to shrink the rectangle before passing it.
  int GetMarginX() const { return FMarginX; }
  void SetMarginX(int Value) { FMarginX = Value; }
  int GetMarginY() const { return FMarginY; }
  void SetMarginY(int Value) { FMarginY = Value; }
  // The work bitmap the area is composed in before it is drawn.
  TBitmap* GetBitmap();
  // Where the picture goes in R (R's top-left when there is none).
  TPoint CalcPicturePosition(const TRect& R);
  RK4T_PROPERTY(Image);
  RK4T_PROPERTY(Position).Default(advmenus::bpCenter);
  RK4T_PROPERTY(OffsetX).Default(0);
  RK4T_PROPERTY(OffsetY).Default(0);
  RK4T_PROPERTY(MarginX).Default(0);
  RK4T_PROPERTY(MarginY).Default(0);
  RK4T_PROPERTY(Color).Default(TColor(0xFFFAFD));
  RK4T_PROPERTY(ColorTo).Default(clNone);
  RK4T_PROPERTY(GradientDirection).Default(advmenus::gdVertical);

 private:
  // Null after an empty picture was set, so code in this class goes through HasImage or GetImage
  // before using it.
  std::unique_ptr<TPicture> FImage;
  TBackgroundPosition FPosition = advmenus::bpCenter;
  int FOffsetX = 0, FOffsetY = 0, FMarginX = 0, FMarginY = 0;
  // Null until GetBitmap is first called. It is scratch space for drawing and not a setting, so
  // Assign leaves it out.
  std::unique_ptr<TBitmap> FBitmap;
};

// The vertical caption of the side bar.
class TBarCaption : public TPersistent {
  RK4T_CLASS(TBarCaption, TPersistent)
 public:
  using TDirection = advmenus::TDirection;
  TBarCaption();
  ~TBarCaption() override;
  void Assign(const TPersistent* Source) override;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value) { FCaption = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  int GetCaptionOffset() const { return FCaptionOffset; }
  void SetCaptionOffset(int Value) { FCaptionOffset = Value; }
  TDirection GetDirection() const { return FDirection; }
  void SetDirection(TDirection Value) { FDirection = Value; }
  TColor GetShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value) { FShadowColor = Value; }
  TColor GetHighLightColor() const { return FHighLightColor; }
  void SetHighLightColor(TColor Value) { FHighLightColor = Value; }
  int GetDepth() const { return FDepth; }
  void SetDepth(int Value) { FDepth = Value; }
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  TMenu* GetMenu() const { return FMenu; }
  // TSideBar inherits this as it is, so its nested Image and Background sets do not receive the
  // menu; the side bar's own setters refresh on their behalf.
  void SetMenu(TMenu* Value) { FMenu = Value; }

 protected:
  void Refresh(bool Remeasure) const;
  // Declared again because this class descends from TPersistent and not from TGradientBar; the
  // side bar's menu link is this one.
  TMenu* FMenu = nullptr;
  AnsiString FCaption;
  // Made in the constructor and kept for the object's life; SetFont and Assign copy into it, so a
  // pointer from GetFont stays usable.
  std::unique_ptr<TFont> FFont;
  int FCaptionOffset = 6;
  TDirection FDirection = advmenus::dDownToUp;
  TColor FShadowColor = clNone;
  TColor FHighLightColor = clNone;
  int FDepth = 1;
  TAlignment FAlignment = taLeftJustify;
};

// The strip at the side of a drop-down. The caption comes by inheritance, two nested TBackground
// objects describe picture and fill, and the plain fields describe the splitter and the border. It
// has no colour pair of its own; its fill colours are in the nested sets.
class TSideBar : public TBarCaption {
  RK4T_CLASS(TSideBar, TBarCaption)
 public:
  using TSideBarVisibleIn = advmenus::TSideBarVisibleIn;
  using TGradientType = advmenus::TGradientType;
  TSideBar();
  ~TSideBar() override;
  // A plain TBarCaption as source fills in the caption part only; a full side bar also brings both
  // nested sets, copied into the ones owned here.
  void Assign(const TPersistent* Source) override;
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  TSideBarVisibleIn GetVisibleIn() const { return FVisibleIn; }
  void SetVisibleIn(TSideBarVisibleIn Value) { FVisibleIn = Value; }
  // Image is a whole background set, not a picture: the picture itself is one step further, at
  // GetImage()->GetImage(), and is made there if it was freed.
  TBackground* GetImage() const { return FImage.get(); }
  void SetImage(TBackground* Value);
  TBackground* GetBackground() const { return FBackground.get(); }
  void SetBackground(TBackground* Value);
  int GetSize() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  TColor GetSplitterColor() const { return FSplitterColor; }
  void SetSplitterColor(TColor Value) { FSplitterColor = Value; }
  TColor GetSplitterColorTo() const { return FSplitterColorTo; }
  void SetSplitterColorTo(TColor Value) { FSplitterColorTo = Value; }
  int GetSplitterWidth() const { return FSplitterWidth; }
  void SetSplitterWidth(int Value) { FSplitterWidth = Value; }
  int GetSplitterMargin() const { return FSplitterMargin; }
  void SetSplitterMargin(int Value) { FSplitterMargin = Value; }
  int GetSplitterGradientWidth() const { return FSplitterGradientWidth; }
  void SetSplitterGradientWidth(int Value) { FSplitterGradientWidth = Value; }
  TGradientType GetSplitterGradientType() const { return FSplitterGradientType; }
  void SetSplitterGradientType(TGradientType Value) { FSplitterGradientType = Value; }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  // The height of the last drop-down drawn with the bar.
  int PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(int Value) { FPopupHeight = Value; }

  RK4T_PROPERTY(Visible).Default(false);
  RK4T_PROPERTY(VisibleIn).Default(advmenus::viFirstVisible);
  RK4T_PROPERTY(Image);
  RK4T_PROPERTY(Background);
  RK4T_PROPERTY(Size).Default(24);
  RK4T_PROPERTY(SplitterColor).Default(TColor(0x808080));
  RK4T_PROPERTY(SplitterColorTo).Default(clNone);
  RK4T_PROPERTY(SplitterWidth).Default(1);
  RK4T_PROPERTY(SplitterMargin).Default(0);
  RK4T_PROPERTY(SplitterGradientWidth).Default(0);
  RK4T_PROPERTY(SplitterGradientType).Default(advmenus::gtBoth);
  RK4T_PROPERTY(BorderColor).Default(TColor(0xA19D9D));
  // From here on the properties belong to TBarCaption's values but are published by this class,
  // since the base declares none itself.
  RK4T_PROPERTY(Alignment).Default(taLeftJustify);
  RK4T_PROPERTY(Caption);
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(ShadowColor).Default(clNone);
  RK4T_PROPERTY(Depth).Default(1);
  RK4T_PROPERTY(Direction).Default(advmenus::dDownToUp);

 private:
  bool FVisible = false;
  TSideBarVisibleIn FVisibleIn = advmenus::viFirstVisible;
  std::unique_ptr<TBackground> FImage;
  std::unique_ptr<TBackground> FBackground;
  int FSize = 24;
  TColor FSplitterColor = TColor(0x808080);
  TColor FSplitterColorTo = clNone;
  int FSplitterWidth = 1, FSplitterMargin = 0, FSplitterGradientWidth = 0;
  TGradientType FSplitterGradientType = advmenus::gtBoth;
  TColor FBorderColor = TColor(0xA19D9D);
  // Stays 0 until a height has been recorded. It is neither published nor copied by Assign,
  // because it describes a menu that was drawn and not the look of the bar.
  int FPopupHeight = 0;
};

// The colour pair with the looks of the check and radio boxes drawn on it: the icon bar's, and the
// selected item's over it. Changing a box colour draws the menu again.
class TCheckRadioBar : public TGradientBar {
  RK4T_CLASS(TCheckRadioBar, TGradientBar)
 public:
  // One colour starts both kinds of box. TIconBar takes the default and TSelectedItem passes
  // 0x3E80FE, so the boxes on the highlighted item start with a different colour from the others.
  explicit TCheckRadioBar(TColor BoxColor = TColor(0x6FC0FF)) : FCheckColor(BoxColor), FRadioColor(BoxColor) {}
  // Copies the colour pair and the box looks.
  void Assign(const TPersistent* Source) override;
  TColor GetCheckColor(int Index) const;
  void SetCheckColor(int Index, TColor Value);
  TColor GetRadioColor(int Index) const;
  void SetRadioColor(int Index, TColor Value);
  // A property needs a getter and a setter without an index, and the plain names are taken by the
  // indexed ones; hence the accessors ending in From, which stand for index 0.
  TColor GetCheckColorFrom() const { return GetCheckColor(0); }
  void SetCheckColorFrom(TColor Value) { SetCheckColor(0, Value); }
  TColor GetCheckColorTo() const { return GetCheckColor(1); }
  void SetCheckColorTo(TColor Value) { SetCheckColor(1, Value); }
  TColor GetRadioColorFrom() const { return GetRadioColor(0); }
  void SetRadioColorFrom(TColor Value) { SetRadioColor(0, Value); }
  TColor GetRadioColorTo() const { return GetRadioColor(1); }
  void SetRadioColorTo(TColor Value) { SetRadioColor(1, Value); }
  TColor GetCheckBorder() const { return FCheckBorder; }
  void SetCheckBorder(TColor Value) { FCheckBorder = Value; }
  TGradientDirection GetCheckGradientDirection() const { return FCheckGradientDirection; }
  void SetCheckGradientDirection(TGradientDirection Value) { FCheckGradientDirection = Value; }
  TColor GetRadioBorder() const { return FRadioBorder; }
  void SetRadioBorder(TColor Value) { FRadioBorder = Value; }
  TGradientDirection GetRadioGradientDirection() const { return FRadioGradientDirection; }
  void SetRadioGradientDirection(TGradientDirection Value) { FRadioGradientDirection = Value; }

 private:
  TColor FCheckColor, FCheckColorTo = clNone;
  TColor FCheckBorder = TColor(0x6F4B4B);
  TGradientDirection FCheckGradientDirection = advmenus::gdVertical;
  TColor FRadioColor, FRadioColorTo = clNone;
  TColor FRadioBorder = TColor(0x6F4B4B);
  TGradientDirection FRadioGradientDirection = advmenus::gdVertical;
};

// The column at the left of every drop-down item: glyphs and check marks.
class TIconBar : public TCheckRadioBar {
  RK4T_CLASS(TIconBar, TCheckRadioBar)
 public:
  TIconBar();
  void Assign(const TPersistent* Source) override;
  TColor GetSeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor Value) { FSeparatorColor = Value; }
  int GetSize() const { return FSize; }
  // At least 16; the items are measured again.
  void SetSize(int Value);

  RK4T_PROPERTY(Color).Default(TColor(0xFFF9F9));
  RK4T_PROPERTY(ColorTo).Default(TColor(0xBBA0A1));
  RK4T_PROPERTY(GradientDirection).Default(advmenus::gdHorizontal);
  // The property is still called CheckColor but is served by the accessors ending in From, so a
  // rename there has to be followed here and in TSelectedItem.
  RK4T_PROPERTY_EX(CheckColor, GetCheckColorFrom, SetCheckColorFrom).Default(TColor(0x6FC0FF));
  RK4T_PROPERTY(CheckColorTo).Default(clNone);
  RK4T_PROPERTY(CheckBorder).Default(TColor(0x6F4B4B));
  RK4T_PROPERTY(CheckGradientDirection).Default(advmenus::gdVertical);
  RK4T_PROPERTY_EX(RadioColor, GetRadioColorFrom, SetRadioColorFrom).Default(TColor(0x6FC0FF));
  RK4T_PROPERTY(RadioColorTo).Default(clNone);
  RK4T_PROPERTY(RadioBorder).Default(TColor(0x6F4B4B));
  RK4T_PROPERTY(RadioGradientDirection).Default(advmenus::gdVertical);
  RK4T_PROPERTY(SeparatorColor).Default(clNone);
  RK4T_PROPERTY(Size).Default(24);

 private:
  TColor FSeparatorColor = clNone;
  // Stays at 16 or more: it starts at 24, and both SetSize and Assign, which calls it, apply the
  // limit.
  int FSize = 24;
};

// The submenu arrow, check mark and radio dot, from the program's bitmap resources.
class TMenuGlyphs : public TPersistent {
  RK4T_CLASS(TMenuGlyphs, TPersistent)
 public:
  // Loads the three bitmaps from the resources, so the members are filled before a getter or
  // setter can be called.
  TMenuGlyphs();
  ~TMenuGlyphs() override;
  void Assign(const TPersistent* Source) override;
  TBitmap* GetSubMenu() const { return FSubMenu.get(); }
  void SetSubMenu(TBitmap* Value);
  TBitmap* GetCheck() const { return FCheck.get(); }
  void SetCheck(TBitmap* Value);
  TBitmap* GetRadio() const { return FRadio.get(); }
  void SetRadio(TBitmap* Value);
  TMenu* GetMenu() const { return FMenu; }
  void SetMenu(TMenu* Value) { FMenu = Value; }
  RK4T_PROPERTY(SubMenu);
  RK4T_PROPERTY(Check);
  RK4T_PROPERTY(Radio);

 private:
  void Copy(TBitmap* To, TBitmap* From);
  TMenu* FMenu = nullptr;
  std::unique_ptr<TBitmap> FSubMenu, FCheck, FRadio;
};

// The look of the highlighted drop-down item.
class TSelectedItem : public TCheckRadioBar {
  RK4T_CLASS(TSelectedItem, TCheckRadioBar)
 public:
  // Takes both fonts from the screen's menu font with the text colour set to clWindowText, and
  // hands the base its own box colour.
  TSelectedItem();
  ~TSelectedItem() override;
  // Other gradient sets are accepted as sources too: an icon bar gives its fill and box looks,
  // while the mirror colours, border and fonts here stay as they were.
  void Assign(const TPersistent* Source) override;
  TColor GetColorMirror() const { return FColorMirror; }
  void SetColorMirror(TColor Value) { FColorMirror = Value; }
  TColor GetColorMirrorTo() const { return FColorMirrorTo; }
  void SetColorMirrorTo(TColor Value) { FColorMirrorTo = Value; }
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* GetNotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value);
  bool GetUseSystemFont() const { return FUseSystemFont; }
  // Stores the choice and measures again without touching FFont or FNotesFont, so fonts set
  // earlier are still there when it is switched off.
  void SetUseSystemFont(bool Value);

  RK4T_PROPERTY(Color).Default(TColor(0xC2EEFF));
  RK4T_PROPERTY(ColorTo).Default(clNone);
  RK4T_PROPERTY(ColorMirror).Default(clNone);
  RK4T_PROPERTY(ColorMirrorTo).Default(clNone);
  RK4T_PROPERTY(GradientDirection).Default(advmenus::gdVertical);
  RK4T_PROPERTY(BorderColor).Default(TColor(0x6F4B4B));
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(NotesFont);
  RK4T_PROPERTY(UseSystemFont).Default(true);
  RK4T_PROPERTY_EX(CheckColor, GetCheckColorFrom, SetCheckColorFrom).Default(TColor(0x3E80FE));
  RK4T_PROPERTY(CheckColorTo).Default(clNone);
  RK4T_PROPERTY(CheckBorder).Default(TColor(0x6F4B4B));
  RK4T_PROPERTY(CheckGradientDirection).Default(advmenus::gdVertical);
  RK4T_PROPERTY_EX(RadioColor, GetRadioColorFrom, SetRadioColorFrom).Default(TColor(0x3E80FE));
  RK4T_PROPERTY(RadioColorTo).Default(clNone);
  RK4T_PROPERTY(RadioBorder).Default(TColor(0x6F4B4B));
  RK4T_PROPERTY(RadioGradientDirection).Default(advmenus::gdVertical);

 private:
  // The second colour pair of a two-part gradient, in the form DrawFramedVistaGradient takes it;
  // both start unset.
  TColor FColorMirror = clNone, FColorMirrorTo = clNone;
  TColor FBorderColor = TColor(0x6F4B4B);
  // The constructor builds FNotesFont at 7 points or more, but SetNotesFont puts no such limit on
  // the font it copies.
  std::unique_ptr<TFont> FFont, FNotesFont;
  bool FUseSystemFont = true;
};

// The look of the menu bar and its items.
class TRootItem : public TGradientBar {
  RK4T_CLASS(TRootItem, TGradientBar)
 public:
  TRootItem();
  ~TRootItem() override;
  void Assign(const TPersistent* Source) override;
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool GetUseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  // 0 colour, 1 colour to, 2 mirror, 3 mirror to.
  TColor GetSelectedColor(int Index) const;
  void SetSelectedColor(int Index, TColor Value);
  TColor GetHoverColor(int Index) const;
  void SetHoverColor(int Index, TColor Value);
  TGradientDirection GetSelectedGradientDirection() const { return FSelectedGradientDirection; }
  void SetSelectedGradientDirection(TGradientDirection Value) { FSelectedGradientDirection = Value; }
  TColor GetSelectedBorderColor() const { return FSelectedBorderColor; }
  void SetSelectedBorderColor(TColor Value) { FSelectedBorderColor = Value; }
  TColor GetSelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TColor Value) { FSelectedTextColor = Value; }
  TGradientDirection GetHoverGradientDirection() const { return FHoverGradientDirection; }
  void SetHoverGradientDirection(TGradientDirection Value) { FHoverGradientDirection = Value; }
  TColor GetHoverBorderColor() const { return FHoverBorderColor; }
  void SetHoverBorderColor(TColor Value) { FHoverBorderColor = Value; }
  TColor GetHoverTextColor() const { return FHoverTextColor; }
  void SetHoverTextColor(TColor Value) { FHoverTextColor = Value; }

// Each use makes one pair of accessors without an index over the indexed ones, so that every
// colour can be a property of its own. RK4T_ROOT_INDEXED(HoverColorMirror, GetHoverColor,
// SetHoverColor, 2) gives a GetHoverColorMirror that returns GetHoverColor(2).
#define RK4T_ROOT_INDEXED(Name, Getter, Setter, Index)   \
  TColor Get##Name() const { return Getter(Index); }      \
  void Set##Name(TColor Value) { Setter(Index, Value); }
  RK4T_ROOT_INDEXED(SelectedColorFrom, GetSelectedColor, SetSelectedColor, 0)
  RK4T_ROOT_INDEXED(SelectedColorTo, GetSelectedColor, SetSelectedColor, 1)
  RK4T_ROOT_INDEXED(SelectedColorMirror, GetSelectedColor, SetSelectedColor, 2)
  RK4T_ROOT_INDEXED(SelectedColorMirrorTo, GetSelectedColor, SetSelectedColor, 3)
  RK4T_ROOT_INDEXED(HoverColorFrom, GetHoverColor, SetHoverColor, 0)
  RK4T_ROOT_INDEXED(HoverColorTo, GetHoverColor, SetHoverColor, 1)
  RK4T_ROOT_INDEXED(HoverColorMirror, GetHoverColor, SetHoverColor, 2)
  RK4T_ROOT_INDEXED(HoverColorMirrorTo, GetHoverColor, SetHoverColor, 3)
#undef RK4T_ROOT_INDEXED

  RK4T_PROPERTY(Color).Default(TColor(0xE5D7D7));
  RK4T_PROPERTY(ColorTo).Default(TColor(0xF7F2F2));
  RK4T_PROPERTY(GradientDirection).Default(advmenus::gdHorizontal);
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(UseSystemFont).Default(true);
  // SelectedColor and HoverColor are entry 0 of their arrays and use the accessors ending in From;
  // the other entries have accessor names that fit the plain macro.
  RK4T_PROPERTY_EX(SelectedColor, GetSelectedColorFrom, SetSelectedColorFrom).Default(TColor(0xF2E8E8));
  RK4T_PROPERTY(SelectedColorTo).Default(TColor(0xCDB8B9));
  RK4T_PROPERTY(SelectedColorMirror).Default(clNone);
  RK4T_PROPERTY(SelectedColorMirrorTo).Default(clNone);
  RK4T_PROPERTY(SelectedGradientDirection).Default(advmenus::gdVertical);
  RK4T_PROPERTY(SelectedBorderColor).Default(TColor(0x947C7C));
  RK4T_PROPERTY(SelectedTextColor).Default(clWindowText);
  RK4T_PROPERTY_EX(HoverColor, GetHoverColorFrom, SetHoverColorFrom).Default(TColor(0xCFF6FF));
  RK4T_PROPERTY(HoverColorTo).Default(TColor(0x9DD8FF));
  RK4T_PROPERTY(HoverColorMirror).Default(clNone);
  RK4T_PROPERTY(HoverColorMirrorTo).Default(clNone);
  RK4T_PROPERTY(HoverGradientDirection).Default(advmenus::gdVertical);
  RK4T_PROPERTY(HoverBorderColor).Default(TColor(0x6F4B4B));
  RK4T_PROPERTY(HoverTextColor).Default(clWindowText);

 private:
  // Starts as a copy of the screen's menu font, colour included, while the text colours of the
  // selected and hover states are kept apart in the fields below.
  std::unique_ptr<TFont> FFont;
  bool FUseSystemFont = true;
  // Ordered as the indexed accessors count: colour, end colour, mirror, mirror end. FHover has the
  // same layout. The accessors check against a written-out limit of 3, so the array lengths and
  // those checks have to be changed together.
  TColor FSelected[4] = {TColor(0xF2E8E8), TColor(0xCDB8B9), clNone, clNone};
  TGradientDirection FSelectedGradientDirection = advmenus::gdVertical;
  TColor FSelectedBorderColor = TColor(0x947C7C);
  TColor FSelectedTextColor = clWindowText;
  TColor FHover[4] = {TColor(0xCFF6FF), TColor(0x9DD8FF), clNone, clNone};
  TGradientDirection FHoverGradientDirection = advmenus::gdVertical;
  TColor FHoverBorderColor = TColor(0x6F4B4B);
  TColor FHoverTextColor = clWindowText;
};

namespace advmenus {

// The look of buttons a menu bar may show; raises OnChange when a value changes.
class TButtonAppearance : public TPersistent {
  RK4T_CLASS(TButtonAppearance, TPersistent)
 public:
  TButtonAppearance();
  ~TButtonAppearance() override;
  void Assign(const TPersistent* Source) override;
// The getter is written out here, but the setter is just declared; its body comes from the
// matching macro in the source file. A new colour needs a line in both lists, plus a field, a copy
// in Assign and a property.
#define RK4T_BUTTON_COLOUR(Name)               \
  TColor Get##Name() const { return F##Name; } \
  void Set##Name(TColor Value);
  RK4T_BUTTON_COLOUR(Color)
  RK4T_BUTTON_COLOUR(ColorTo)
  RK4T_BUTTON_COLOUR(HoverColor)
  RK4T_BUTTON_COLOUR(HoverColorTo)
  RK4T_BUTTON_COLOUR(DownColor)
  RK4T_BUTTON_COLOUR(DownColorTo)
  RK4T_BUTTON_COLOUR(BorderColor)
  RK4T_BUTTON_COLOUR(DownBorderColor)
  RK4T_BUTTON_COLOUR(HoverBorderColor)
#undef RK4T_BUTTON_COLOUR
  TGradientDirection GetGradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value);
  TGlyphPosition GetGlyphPosition() const { return FGlyphPosition; }
  void SetGlyphPosition(TGlyphPosition Value);
  TFont* GetCaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  bool GetUseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  // Called with this object as the sender. The class has no menu link, so whoever wants to learn
  // of changes has to attach a handler here.
  TNotifyEvent OnChange;

  RK4T_PROPERTY(Color).Default(clNone);
  RK4T_PROPERTY(ColorTo).Default(clNone);
  RK4T_PROPERTY(HoverColor).Default(TColor(0xD2BDB6));
  RK4T_PROPERTY(HoverColorTo).Default(clNone);
  RK4T_PROPERTY(DownColor).Default(TColor(0xB59285));
  RK4T_PROPERTY(DownColorTo).Default(clNone);
  RK4T_PROPERTY(GradientDirection).Default(gdVertical);
  RK4T_PROPERTY(BorderColor).Default(clNone);
  RK4T_PROPERTY(DownBorderColor).Default(TColor(0x6A240A));
  RK4T_PROPERTY(HoverBorderColor).Default(TColor(0x6A240A));
  RK4T_PROPERTY(CaptionFont);
  RK4T_PROPERTY(UseSystemFont).Default(true);

 protected:
  // The setters that report a change call this and not OnChange itself, so an override sees the
  // change too.
  virtual void Change();

 private:
  TColor FColor = clNone, FColorTo = clNone, FHoverColor = TColor(0xD2BDB6), FHoverColorTo = clNone;
  TColor FDownColor = TColor(0xB59285), FDownColorTo = clNone;
  TGradientDirection FGradientDirection = gdVertical;
  TColor FBorderColor = clNone, FDownBorderColor = TColor(0x6A240A), FHoverBorderColor = TColor(0x6A240A);
  std::unique_ptr<TFont> FCaptionFont;
  TGlyphPosition FGlyphPosition = gpLeft;
  bool FUseSystemFont = true;
};

}  // namespace advmenus

// Owns one object of each set and binds them to one menu. The sets can also be changed directly
// through the getters; each then refreshes through its own menu link, or the change waits for the
// next drawing.
class TCustomAdvMenuStyler : public TComponent {
  RK4T_CLASS(TCustomAdvMenuStyler, TComponent)
 public:
  explicit TCustomAdvMenuStyler(TComponent* AOwner);
  ~TCustomAdvMenuStyler() override;
  // Copies set by set into the objects already owned, so pointers held to them remain valid; the
  // menu link and the background cache stay as they are.
  void Assign(const TPersistent* Source) override;

  bool GetUseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  TSeparator* GetSeparator() const { return FSeparator.get(); }
  void SetSeparator(TSeparator* Value);
  TBackground* GetBackground() const { return FBackground.get(); }
  void SetBackground(TBackground* Value);
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TIconBar* GetIconBar() const { return FIconBar.get(); }
  void SetIconBar(TIconBar* Value);
  TMenuGlyphs* GetGlyphs() const { return FGlyphs.get(); }
  void SetGlyphs(TMenuGlyphs* Value);
  TRootItem* GetRootItem() const { return FRootItem.get(); }
  void SetRootItem(TRootItem* Value);
  TSelectedItem* GetSelectedItem() const { return FSelectedItem.get(); }
  void SetSelectedItem(TSelectedItem* Value);
  TSideBar* GetSideBar() const { return FSideBar.get(); }
  void SetSideBar(TSideBar* Value);
  TColor GetMenuBorderColor() const { return FMenuBorderColor; }
  void SetMenuBorderColor(TColor Value) { FMenuBorderColor = Value; }
  TFont* GetNotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value);
  TAntiAlias GetAntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  advmenus::TButtonAppearance* GetButtonAppearance() const { return FButtonAppearance.get(); }
  // The name does not fit the plain property macro, so the ButtonAppearance property has to spell
  // out its accessors. It only copies the values into the owned object.
  void SetTButtonAppearance(advmenus::TButtonAppearance* Value) { FButtonAppearance->Assign(Value); }
  // The composed background of one drop-down window.
  TBitmap* BackgroundCache() const { return FBackgroundCache.get(); }

  // The menu this styler serves: every set takes the back-link, then a plain refresh.
  void SetMenu(TMenu* Value);
  TMenu* GetMenu() const { return FMenu; }

 protected:
  // Const because it acts on the menu and changes nothing in the styler.
  void Refresh(bool Remeasure) const;

 private:
  // Goes with the styler's own FFont and FNotesFont. TSelectedItem, TRootItem and
  // TButtonAppearance each have a flag of their own, which this one does not switch.
  bool FUseSystemFont = true;
  std::unique_ptr<TSideBar> FSideBar;
  std::unique_ptr<TBackground> FBackground;
  std::unique_ptr<TIconBar> FIconBar;
  std::unique_ptr<TSelectedItem> FSelectedItem;
  std::unique_ptr<TRootItem> FRootItem;
  std::unique_ptr<TMenuGlyphs> FGlyphs;
  std::unique_ptr<TSeparator> FSeparator;
  std::unique_ptr<TFont> FFont;
  TColor FMenuBorderColor = TColor(0x7C7C94);
  // Not owned. The sets hold copies of this pointer, so change it through SetMenu only, or they
  // would go on serving the old menu.
  TMenu* FMenu = nullptr;
  // Made together with the styler, so the getter does not return null; Assign does not copy it.
  std::unique_ptr<TBitmap> FBackgroundCache;
  std::unique_ptr<TFont> FNotesFont;
  TAntiAlias FAntiAlias = aaNone;
  std::unique_ptr<advmenus::TButtonAppearance> FButtonAppearance;
};

// The styler with its properties published.
class TAdvMenuStyler : public TCustomAdvMenuStyler {
  // Adds no data, only the published names, and takes over the base constructor. The type itself
  // matters, because Assign casts its source to it.
  RK4T_CLASS(TAdvMenuStyler, TCustomAdvMenuStyler)
 public:
  using TCustomAdvMenuStyler::TCustomAdvMenuStyler;
  RK4T_PROPERTY(AntiAlias).Default(aaNone);
  RK4T_PROPERTY(Background);
  RK4T_PROPERTY_EX(ButtonAppearance, GetButtonAppearance, SetTButtonAppearance);
  RK4T_PROPERTY(IconBar);
  RK4T_PROPERTY(SelectedItem);
  RK4T_PROPERTY(RootItem);
  RK4T_PROPERTY(Glyphs);
  RK4T_PROPERTY(SideBar);
  RK4T_PROPERTY(Separator);
  RK4T_PROPERTY(Font);
  RK4T_PROPERTY(NotesFont);
  RK4T_PROPERTY(MenuBorderColor).Default(TColor(0x7C7C94));
  RK4T_PROPERTY(UseSystemFont).Default(true);
};

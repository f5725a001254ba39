#pragma once
// The mini-HTML renderer: one call that measures, draws and hit-tests a markup text in a rectangle
// (the grid's cells, hints and footers), its office dialect (status bar panels, office check boxes
// and radio buttons), and the drawing routines that go with it. The language itself (tags,
// attributes, colours, entities) is in HtmlMarkup.h.
//
// Rules a caller can check:
// - Lines. The text is laid out line by line from the rectangle's top, one pixel in from its left.
//   With WordWrap a line breaks after a blank; a word is never split, not even where a tag sits
//   inside it, and a word wider than the rectangle stays on its line and overflows. "&nbsp;" joins
//   two words. Without WordWrap everything stays on one line and the fragment that overflows the
//   rectangle ends in "..." (grid dialect: the rest of the text is dropped; office dialect: every
//   later fragment is cut the same way). BR, HR, UL, the closing LI and the closing P break lines;
//   a second LI on a line starts a new one. A line is as high as its tallest text, picture or
//   control (at least the height of "gh"); hidden text (Z) still counts in that height.
// - Drawing stops before a line that would not fit entirely below the rectangle; MeasureOnly runs
//   every line and draws nothing. XSize is the widest line, YSize the height of the lines laid out
//   (the height of "gh" for an empty text).
// - Pictures: "IDX:n" from Images; "SSYS:file" / "LSYS:file" a 16 / 32 pixel file icon (a folder
//   icon for an existing folder); a name without ":" from PictureContainer; an address with "://"
//   from PictureCache ("RES://" and "FILE://" load; nothing is fetched from the network). A picture
//   that is missing, empty or has no size takes no space. Pictures sit at the line's top; one that
//   does not fit the rest of the line starts the next. WIDTH and HEIGHT (both above 0) stretch it.
// - Inline controls (grid dialect) EDIT, PASSWORD, MASK, COMBO, CHECK, RADIO and BUTTON are drawn
//   through the theme painter (classic frame controls when themes are off); only COMBO and BUTTON
//   show hot, and BUTTON pressed while MouseDown.
// - Hit tests. The point (XPos, YPos) reports: the anchor whose text it lies over (AnchorVal, its
//   number in MouseLink, the part of it on the point's line in HoverRect: all only when the point
//   lies within that line), a picture inside a live anchor (AnchorVal, and its ALT picture is shown),
//   or an inline control ("ctrl" in AnchorVal, ControlRect/ID/Value/Type). Everything is found where
//   its line is placed (alignment, paragraph indent), by the pass that draws the line or, with
//   HitTest, measures it in place; with MeasureOnly only HitTest runs that pass. The result is true
//   for a control or a picture inside a live anchor under the point, or, with HitTest, for anchor
//   text under the point; MeasureOnly answers false.
// - The canvas's font, brush colour (solid) and, in the grid dialect, pen colour and width are as
//   on entry when the call returns. Nothing is kept between calls; URL pictures stay in the cache.
// - No input raises, hangs or loops: every line consumes text, tags without ">" swallow the rest.
#include "platform/graphics/Graphics.h"
#include "platform/rtl/WinTypes.h"
#include "widgets/drawing/HTMLPicture.h"
#include "widgets/drawing/PictureContainer.h"

// Set once for the whole program: the platform has visual styles (always on Linux).
inline constexpr bool IsWinXPOrLater = true;

// The grid's renderer. FocusLink counts anchors from 0 (-1: none), HoverLink from 1. AnchorVal is not
// cleared on entry; ControlID is an input too when HitTest is on. Returns the hit described above.
bool HTMLDrawEx(TCanvas* Canvas, AnsiString Text, const TRect& Rect, TCustomImageList* Images, int XPos,
                int YPos, int FocusLink, int HoverLink, int ShadowOffset, bool HitTest, bool MeasureOnly,
                bool Printing, bool KeepColors, bool BlinkOn, bool HoverStyle, bool WordWrap, bool MouseDown,
                double ResFactor, TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                AnsiString& AnchorVal, AnsiString& StripVal, AnsiString& FocusAnchor, AnsiString& AnchorHint,
                int& XSize, int& YSize, int& HyperLinks, int& MouseLink, TRect& HoverRect, TRect& ControlRect,
                AnsiString& ControlID, AnsiString& ControlValue, AnsiString& ControlType,
                THTMLPictureCache* PictureCache, TPictureContainer* PictureContainer, HWND WindowHandle);

// The office dialect, one renderer under the two names its users know it by. Against the grid's:
// LineSpacing pixels are added to every line; the offset tag <OF x="n"> starts the following lines
// n pixels in (</OF> ends it); BODY takes BGCOLORTO/DIR gradients and BGTOPLEFT/BGTOPRIGHT
// pictures; P takes BGCOLORTO; IMG takes WRAP (the picture does not make the line taller); an A
// tag needs no HREF (its first quoted value is the link); "&x" underlines x and "&&" shows "&"
// unless the text holds " & "; no inline controls; the pen is left as the markup set it.
namespace AdvOfficeStatusBar {
bool HTMLDrawEx(TCanvas* Canvas, AnsiString Text, const TRect& Rect, TCustomImageList* Images, int XPos,
                int YPos, int FocusLink, int HoverLink, int ShadowOffset, bool HitTest, bool MeasureOnly,
                bool Printing, bool KeepColors, bool BlinkOn, bool HoverStyle, bool WordWrap, double ResFactor,
                TColor URLColor, TColor HoverColor, TColor HoverFontColor, TColor ShadowColor,
                AnsiString& AnchorVal, AnsiString& StripVal, AnsiString& FocusAnchor, int& XSize, int& YSize,
                int& HyperLinks, int& MouseLink, TRect& HoverRect, THTMLPictureCache* PictureCache,
                TPictureContainer* PictureContainer, int LineSpacing);
}  // namespace AdvOfficeStatusBar
namespace AdvOfficeButtons {
using AdvOfficeStatusBar::HTMLDrawEx;
}  // namespace AdvOfficeButtons

// Fills Rect with Count bands (0 counts as 1) from colour From to colour To, left to right
// (Horizontal) or top to bottom; each band one pixel wider than its share so no gap shows. A Frame
// colour other than clNone outlines the rectangle afterwards.
void FillGradientBands(TCanvas* Canvas, TColor From, TColor To, TColor Frame, int Count, const TRect& Rect,
                       bool Horizontal);

// Copies the bitmap stretched into Rect through its device-independent pixels (works on any
// canvas, a printer's included).
void PrintBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
// The same for a bitmap handle, combined with the canvas by the raster operation Rop.
void PrintBitmap(TCanvas* Canvas, const TRect& Rect, HBITMAP Bitmap, DWORD Rop);
// Selects a copy of the canvas font rotated by Angle degrees; Previous receives the font it replaced.
void SelectRotatedFont(TCanvas* Canvas, int Angle, HFONT& Previous);
// Selects Previous again and deletes the rotated font.
void RestoreRotatedFont(TCanvas* Canvas, HFONT& Previous);

// A file icon at (X, Y): Large 32 pixels, else 16. Source names a file, whose type's icon comes from
// the desktop's icon theme (platform/graphics/FileIcons.h), or is an icon number, a place in the
// list of common types there (empty: 0); a number outside the list draws nothing. Without a theme
// a plain sheet, or a folder, is drawn. Draws only when Draw; when printing the icon is copied as a
// bitmap on white scaled by Scale. Size receives the icon's size.
void DrawShellIcon(TCanvas* Canvas, int X, int Y, const AnsiString& Source, bool Large, bool Draw, bool Printing,
                   double Scale, TSize& Size);

#pragma once
// The status bar's own drawing routines: the two-part panel gradient and panel text with its
// cutting and path-shortening rules.
//
// Rules a user can check:
// - DrawVistaGradient fills R in two halves (upper and lower when Vertical, else left and right),
//   Color to ColorTo and Mirror to MirrorTo, 128 bands each; without a mirror colour the whole of R
//   is Color to ColorTo. A border colour other than clNone frames R with one pixel.
// - DrawPanelText: with aaNone (or a face the screen does not list) the platform's text drawing
//   lays the text out with the given flags. Otherwise the text is anti-aliased in the regular style
//   (bold, italic and underline do not apply), aligned by Alignment and centred vertically; a text
//   wider than R loses characters from its end until it fits with "..." after it (Ellipsis) or
//   without (no Ellipsis and no word wrap). CalcRect is the laid-out text's box.
// - A path-ellipsis text is first shortened folder by folder from the left, each replaced by
//   "...\": C:\data\year\file.txt, C:\...\year\file.txt, C:\...\file.txt, ...\file.txt, file.txt.
#include <functional>

#include "platform/forms/Controls.h"
#include "platform/graphics/Graphics.h"
#include "widgets/drawing/AdvGDIP.h"

namespace advofficestatusbar {

void DrawVistaGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor MirrorColor,
                       TColor MirrorColorTo, bool Vertical, TColor BorderColor, bool Fill);

void DrawPanelText(TCanvas* Canvas, TAlignment Alignment, UINT Flags, const TRect& R, AnsiString Text, TFont* Font,
                   bool Enabled, bool Draw, TAntiAlias AntiAlias, bool Ellipsis, bool WordWrap, TRect& CalcRect);

// The width a text takes.
using TTextMeasure = std::function<double(const AnsiString& Text)>;
// Path shortened until it is at most Width wide, or nothing is left to take.
AnsiString ShortenPath(const TTextMeasure& Measure, const AnsiString& Path, double Width);
// The longest start of Text that fits Width with Suffix after it, followed by Suffix (only Suffix
// when nothing fits).
AnsiString CutToWidth(const TTextMeasure& Measure, const AnsiString& Text, double Width, const AnsiString& Suffix);

}  // namespace advofficestatusbar

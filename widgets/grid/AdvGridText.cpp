// The string grid's cell text: alignment, measurement, the formatted text and the text step of the
// cell painting (plain, mini-HTML and encoded wide text).
#include <algorithm>
#include <cmath>

#include "platform/graphics/ShownText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/grid/HTMLOutputs.h"

namespace {

// Whole numbers, decimals and scientific notation count as numbers; any other type IsType reports
// does not. Alignment and number formatting share this test.
bool IsNumberText(std::string_view s) {
  const TAutoType t = IsType(s);
  return t == atNumeric || t == atFloat || t == atScientific;
}

// A formula, also inside encoded wide text (its first character "=").
bool StartsFormula(const AnsiString& s) {
  // In encoded text the first character proper stands at index 3, so the length is checked before
  // it is read.
  return (!s.empty() && s[0] == '=') || (IsEncodedWideStr(s) && s.size() >= 4 && s[3] == '=');
}

// The canvas' handle with the canvas' font selected into it, for the calls that go to the handle
// itself (the canvas selects its font only for its own text calls).
HDC FontHandle(TCanvas* C) {
  // The empty string is measured only for the side effect of selecting the font, which has to
  // happen before the handle is handed out.
  C->TextExtent(AnsiString());
  return C->Handle();
}

// Top alignment is the absence of both flags. Windows honours DT_VCENTER and DT_BOTTOM only
// together with DT_SINGLELINE.
UINT VertFlag(TVAlignment VA) { return VA == vtaCenter ? UINT(DT_VCENTER) : VA == vtaBottom ? UINT(DT_BOTTOM) : 0u; }

// Right-to-left reading swaps the sides a text is aligned to.
UINT BiDiFlags(UINT Flags, bool RightToLeft) {
  if (!RightToLeft) return Flags;
  // Centred text has no side to swap and only gets the reading order. Otherwise a text without
  // DT_RIGHT gains it and one with DT_RIGHT loses it.
  if (Flags & DT_CENTER) return Flags | DT_RTLREADING;
  return ((Flags & DT_RIGHT) ? (Flags & ~UINT(DT_RIGHT)) : (Flags | DT_RIGHT)) | DT_RTLREADING;
}

}  // namespace

// ---- alignment, formatted text, size ---------------------------------------------------------------------

unsigned short TAdvStringGrid::GetCellAlignment(int ACol, int ARow) {
  TVAlignment va = FVAlignment;
  TAlignment ha = taLeftJustify;
  const TCellProperties* p = LookProps(ACol, ARow);
  // The cell's text is fetched only if something here depends on it. The alignment is settled in
  // steps, each overruling the one before: left, then right for numbers, then the cell's
  // properties, and last whatever GetCellAlign makes of it.
  if (FAutoNumAlign || p) {
    const AnsiString s = GetCellEx(ACol, ARow);
    if (FAutoNumAlign) {
      // A formula is judged by its result, so one that yields 42 is aligned to the right like a
      // typed 42.
      const AnsiString value = StartsFormula(s) ? CalcCell(ACol, ARow) : s;
      if (IsNumberText(Trim(value))) ha = taRightJustify;
    }
    // With FAutoNumAlign on, a text that begins with "=" keeps the alignment its result was given;
    // other texts take the one from the properties.
    if (p && (!FAutoNumAlign || s.empty() || s[0] != '=')) ha = p->GetAlignment();
  }
  GetCellAlign(ACol, ARow, ha, va);
  // The vertical value sits in the high byte and the horizontal one in the low byte: 1 and 2 give
  // 258.
  return static_cast<unsigned short>((static_cast<unsigned>(va) << 8) | static_cast<unsigned>(ha));
}

AnsiString TAdvStringGrid::GetFormattedCell(int ACol, int ARow) { return FormatCellText(ACol, ARow, GetCellEx(ACol, ARow)); }

AnsiString TAdvStringGrid::FormatCellText(int ACol, int ARow, const AnsiString& s) {
  // Without a handler, or for text that is no number, the text comes back unchanged.
  if (!OnGetFloatFormat || !IsNumberText(s)) return s;
  bool isFloat = true;
  // The handler works on a copy of FFloatFormat, so a format it sets holds for this cell only. It
  // can also clear isFloat to leave the text as it is.
  AnsiString format = FFloatFormat;
  OnGetFloatFormat(this, ACol, ARow, isFloat, format);
  if (!isFloat) return s;
  // The format is the user's: the platform's Format refuses one that does not fit its argument.
  try {
    // The letter d in the format selects the integer argument: "%d" is given a whole number,
    // "%.2f" a floating one.
    if (format.find('d') != AnsiString::npos) return Format(format, {TextToInt(s)});
    return Format(format, {TextToFloat(s)});
  } catch (const Exception&) {
    return s;
  }
}

// ACol is a real column. The kind of text decides how it is measured: HTML, rich text and encoded
// wide text each return from their own branch, then comes wrapped plain text, and what remains is
// measured line by line.
TPoint TAdvStringGrid::GetCellTextSize(int ACol, int ARow, bool Wrapped) {
  AnsiString text = GetFormattedCell(ACol, ARow);
  TTextType tt = TextType(text, FEnableHTML);
  TCanvas* c = Canvas();
  // The look and the cell size are asked for by the displayed column, hence the way back from the
  // real one.
  const int dc = RemapColInv(ACol);
  {
    TGridDrawState state;
    TBrush brush;
    TColor colorTo, mirror, mirrorTo;
    TAlignment ha;
    TVAlignment va;
    bool ww = FWordWrapEx;
    TCellGradientDirection gd;
    // Called for the font it fills into the canvas, which the measuring below relies on; the
    // colours and alignments it returns are not used.
    GetVisualProperties(dc, ARow, state, false, true, true, &brush, colorTo, mirror, mirrorTo, c->Font(), ha, va, ww,
                        gd);
  }
  // The zoom is added to the cell's font just loaded, so it has to follow that call.
  if (FZoomLevel != 0) c->Font()->SetSize(c->Font()->GetSize() + FZoomLevel);
  if (tt == ttFormula) {
    text = CalcCell(ACol, ARow);
    // The result of a formula is what gets measured, and as it can be HTML or another kind itself,
    // the type is determined anew.
    tt = TextType(text, FEnableHTML);
  }
  const TPoint size = CellSize(dc, ARow);
  const int ox = FXYOffset.x, oy = FXYOffset.y;

  if (tt == ttHTML) {
    // Without wrapping the rectangle is made 65535 wide, so that the cell's width does not break
    // the lines.
    TRect r(ox, oy, Wrapped ? size.x - ox : 65535, 65535);
    THTMLOutputs o;
    HTMLDrawEx(c, std::move(text), r, FGridImages, 0, 0, -1, 0, 1, false, true, false, true, true, false,
               !FEnhTextSize, false, 0.0, FURLColor, clNone, clNone, clGray, o.Anchor, o.Strip, o.FocusAnchor,
               o.AnchorHint, o.XSize, o.YSize, o.HyperLinks, o.MouseLink, o.HoverRect, o.ControlRect, o.ControlID,
               o.ControlValue, o.ControlType, FPictureCache.get(), FPictureContainer,
               HandleAllocated() ? Handle() : nullptr);
    return TPoint(o.XSize + 2 * ox + 2, o.YSize + 2 * oy + 2);
  }
  // Without a renderer, rich text goes on to the plain text measuring below.
  if (tt == ttRTF && FRichRenderer) {
    // The renderer laid out at the cell's size reports what its text needs.
    TAdvRichEdit* re = FRichRenderer;
    re->Clear();
    re->SetBounds(0, 0, 0, 0);
    CellToRich(ACol, ARow, re);
    re->SetBounds(0, 0, size.x, size.y);
    re->SetWordWrap(true);
    re->SetWordWrap(false);
    re->SetWordWrap(FWordWrapEx);
    if (re->HandleAllocated()) SetTransparentWindowStyle(re->Handle());
    // The size has to be requested before the required width and height are read.
    re->RequestSize();
    return TPoint(re->GetReqWidth() + 2 * ox, re->GetReqHeight() + 2 * oy);
  }
  if (tt == ttUnicode) {
    WideString w = DecodeWideStr(text);
    RECT r = TRect(ox, 0, size.x - ox, size.y);
    // Here the grid's own settings decide about breaking lines; the Wrapped argument is not
    // consulted.
    const UINT wrap = FWordWrapEx || FMultilinecells ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE);
    const int h = DrawTextExW(FontHandle(c), w.data(), static_cast<int>(w.size()), &r, DT_NOPREFIX | DT_CALCRECT | wrap,
                              nullptr);
    return TPoint(r.right + 2 * ox - r.left, h);
  }
  if (Wrapped) {
    // The width of this rectangle is what the text wraps at: a cell 100 wide with an offset of 2
    // leaves 4 to 96, that is 92 pixels. DT_CALCRECT then only measures and draws nothing.
    RECT r = TRect(ox + 2, oy + 2, size.x - ox - 2, size.y - oy - 2);
    // The editor's empty last line counts while the cell is edited.
    if (EditorMode() && RemapCol(Col()) == ACol && Row() == ARow && !text.empty() && text.back() == '\n')
      text += "w";
    const int h = DrawTextEx(c->Handle(), text.data(), static_cast<int>(text.size()), &r,
                             DT_EDITCONTROL | DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK, nullptr);
    return TPoint(r.right + 2 * ox - r.left, h + 2 * oy);
  }
  int width = 0, lines = 0;
  // Lines end at CR (CR LF is one break); without Multilinecells the first line is all. Walked in
  // place: cutting each line off the front of a copy costs the square of a long text's length.
  std::string_view rest = text;
  // The body runs at least once, so an empty text still counts as one line and gets a line's
  // height. "ab", CR LF, "cde" makes two lines, and the wider one sets the width.
  do {
    const std::size_t cr = rest.find('\r');
    AnsiString line(rest.substr(0, cr));
    rest = cr == std::string_view::npos || !FMultilinecells ? std::string_view() : rest.substr(cr + 1);
    if (!rest.empty() && rest[0] == '\n') rest.remove_prefix(1);
    // A link is measured without its protocol when it is also drawn without it.
    if (tt == ttText && FURLShow && !FURLFull) StripURLProtocol(line);
    width = std::max(width, c->TextWidth(line));
    ++lines;
  } while (!rest.empty());
  TPoint result(width + 2 * ox, lines * c->TextHeight("gh") + 2 * oy);
  if (int angle = 0; IsRotated(ACol, ARow, angle)) {
    // A quarter turn exchanges the two measures: a text of 80 by 20 at 90 degrees gives 32 by 92,
    // including the 12 pixels added to each.
    const double a = angle * M_PI / 180.0;
    const int c1 = std::abs(static_cast<int>(std::cos(a) * result.x)), s1 = std::abs(static_cast<int>(std::sin(a) * result.y));
    const int s2 = std::abs(static_cast<int>(std::sin(a) * result.x)), c2 = std::abs(static_cast<int>(std::cos(a) * result.y));
    result = TPoint(std::abs(s1 - c1) + 12, std::abs(c2 - s2) + 12);
  }
  return result;
}

// ---- the text step of the cell painting ------------------------------------------------------------------

bool TAdvStringGrid::IsSortIndicatorCell(int ACol, int ARealCol, int ARow) {
  const TSortSettings* s = FSortSettings.get();
  // More than two rows are required, so a header with a single data row shows no mark. Sort
  // columns are real columns, whereas the test for fixed columns needs the displayed one, which is
  // why both are passed.
  return s->GetShow() && ARow == s->GetRow() && RowCount() > 2 && FixedRows() > 0 &&
         (ARealCol == s->GetColumn() || FSortIndexes->FindIndex(ARealCol) >= 0) &&
         (ACol >= FixedCols() || s->GetFixedCols());
}

TPoint TAdvStringGrid::SortGlyphPoint(const TRect& R, TAlignment HA, TVAlignment VA, int TextWidth,
                                      const TCellGraphicDetails& Graphic) const {
  // The text width is capped at 16 pixels less than the cell, so that a long text does not push
  // the glyph out: in a cell 100 wide a text of 120 counts as 84, and a left-aligned glyph without
  // a graphic lands at 94.
  const int w = std::max(0, std::min(R.Width() - 16, TextWidth));
  int x;
  if (HA == taRightJustify) {
    // Right-aligned text ends at the right edge, so the glyph goes to its left: with a right edge
    // of 100 and a text of 40 it lands at 50.
    x = R.right - w - 10;
  } else if (HA == taCenter) {
    x = R.left + 8;
  } else {
    // Only a graphic standing left of the text moves the text, and the glyph after it, to the
    // right.
    const bool before = Graphic.HAlign == haLeft || Graphic.HAlign == haBeforeText;
    x = R.left + w + (before ? Graphic.Width : 0) + 10;
  }
  const int y = VA == vtaCenter ? R.top + R.Height() / 2 : VA == vtaBottom ? R.bottom - 8 : R.top + 8;
  return TPoint(x, y);
}

UINT TAdvStringGrid::PlainTextFlags(AnsiString& Text, TAlignment HA, TVAlignment VA, bool WW) const {
  // Text is passed by reference because a single-line text is cut at its first CR here; the caller
  // must measure and draw the text as it is after this call.
  UINT f = DT_EDITCONTROL;
  if (LinesInText(Text, FMultilinecells) == 1 && !WW) {
    if (const auto cr = Text.find('\r'); cr != AnsiString::npos) Text.erase(cr);
    // This replaces DT_EDITCONTROL rather than adding to it, and it is what makes the vertical
    // alignment flags take effect.
    f = DT_SINGLELINE;
    if (FEnhTextSize) f |= DT_END_ELLIPSIS;
  } else if (WW && !FMultilinecells && FEnhTextSize) {
    f |= DT_END_ELLIPSIS;
  }
  f |= DT_EXPANDTABS | DT_NOPREFIX | (WW ? UINT(DT_WORDBREAK | DT_EDITCONTROL) : NoWrapFlag());
  f |= DrawTextAlignment(HA) | VertFlag(VA);
  // Comes last, since it looks at the horizontal flags set just above to mirror them.
  return BiDiFlags(f, UseRightToLeftAlignment());
}

void TAdvStringGrid::DrawSelectionOutline(TCanvas* C, int ACol, int ARow, const TRect& R) {
  const TGridRect s = Selection();
  if (!s.Contains(ACol, ARow)) return;
  const int lw = GetGridLineWidth();
  TPen saved;
  saved.Assign(C->Pen());
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetWidth(2);
  auto line = [C](int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
  };
  // Each cell draws only those edges that lie on the border of the selection, so the cells
  // together form one frame and the inner ones draw no line.
  if (ACol == s.Left) line(R.left - lw + 1, R.top, R.left - lw + 1, R.bottom);
  if (ACol == s.Right) line(R.right - 1, R.top, R.right - 1, R.bottom);
  if (ARow == s.Top) line(R.left, R.top - lw + 1, R.right, R.top - lw + 1);
  if (ARow == s.Bottom) line(R.left, R.bottom, R.right, R.bottom);
  C->Pen()->Assign(&saved);
  // The handle, a square of 4 by 4 pixels, belongs to the bottom right cell of the selection
  // alone. The brush colour is put back because the text step goes on using the canvas.
  if (FSelectionResizer && ACol == s.Right && ARow == s.Bottom) {
    const TColor brush = C->Brush()->GetColor();
    C->Brush()->SetColor(clBlack);
    C->FillRect(TRect(R.right - 4, R.bottom - 4, R.right, R.bottom));
    C->Brush()->SetColor(brush);
  }
  C->Pen()->SetWidth(1);
}

// Paints in layers: colours are chosen first, then background and outline, then the text with its
// glyphs. Returns the text's width plus 2 for HTML, and for plain text only if the cell has a
// graphic; in the other cases the result is 0.
int TAdvStringGrid::DrawCellText(TCanvas* C, int ACol, int ARow, TRect R, TGridDrawState AState, TAlignment HA,
                                 TVAlignment VA, bool WW, const TCellGraphicDetails& Graphic,
                                 const TCellPaintColors& Saved) {
  // The content is looked up by the real column; position, selection and fixed state go by the
  // displayed one.
  const int rc = RemapCol(ACol);
  const bool fixed = CellIsFixed(ACol, ARow);
  const TGridOptions o = GetOptions();

  // The selection look of the text.
  const bool selected = AState.Contains(gdSelected) ||
                        (o.Contains(goRowSelect) && ACol >= FixedCols() && RowIsSelected(ARow));
  TColor link = FURLColor;
  // The focused cell takes the selection colours only with goDrawFocusSelected, and fixed cells do
  // not take them here. A colour of clNone leaves the present one in place. If FShowSelection is
  // off and the grid lacks the focus, the saved colours return.
  if (selected && (!AState.Contains(gdFocused) || o.Contains(goDrawFocusSelected)) && !fixed) {
    if (FShowSelection) {
      if (FSelectionColor != clNone) C->Brush()->SetColor(FSelectionColor);
      if (FSelectionTextColor != clNone) {
        C->Font()->SetColor(FSelectionTextColor);
        link = FSelectionTextColor;
      }
    } else if (!Focused()) {
      C->Brush()->SetColor(Saved.Brush);
      C->Font()->SetColor(Saved.Font);
    }
  }

  // One copy of the cell's text, which may be megabytes long; the link is told by the raw text.
  AnsiString text = GetCellEx(rc, ARow);
  const bool url = FURLShow && IsURL(text);
  if (OnGetFloatFormat) text = FormatCellText(rc, ARow, text);
  TTextType tt = TextType(text, FEnableHTML);
  if (tt == ttFormula) {
    text = CalcCell(rc, ARow);
    tt = TextType(text, FEnableHTML);
  }
  // Masking comes after formatting and calculating, so that the text really to be shown is what
  // gets masked.
  if (IsPassword(rc, ARow)) StringToPassword(text, FPasswordChar);

  const bool filtered = ARow == 0 && GetFilter(rc);
  if (filtered) {
    // The filter mark is 16 pixels high and centred: a cell 22 high puts it 3 pixels down. In a
    // lower cell it starts at the top edge.
    const int top = R.top + std::max(0, (R.Height() - 16) / 2);
    DrawBitmapResourceTransp(C, GetFixedColor(), TRect(R.right - 16, top, R.right, top + 16), "ASGFILT");
  }

  // Cells outside the marked rows or columns never show the selection colour.
  const bool disjunctRows = FMouseActions->GetDisjunctRowSelect();
  const bool disjunctCols = FMouseActions->GetDisjunctColSelect();
  if ((disjunctRows || disjunctCols) && !fixed && !FPlainDisjunctClick) {
    // Row marking takes precedence when both modes are on. A column beyond the end of the flag
    // list counts as unmarked, which also keeps the index in range.
    const bool marked = disjunctRows ? RowIsSelected(ARow)
                                     : ACol < static_cast<int>(FColSelectFlags.size()) &&
                                           FColSelectFlags[static_cast<std::size_t>(ACol)] != 0;
    if (!marked) {
      // The grid's own colours are set first, and GetCellColor may then replace them with the
      // cell's; the other way round the cell's colours would be lost.
      C->Brush()->SetColor(Color());
      C->Font()->SetColor(Font()->GetColor());
      link = FURLColor;
      GetCellColor(rc, ARow, AState, C->Brush(), C->Font());
    }
  }

  // Needs the brush settled above, and must come before the outline and the text, which it would
  // otherwise cover.
  DrawCellBackground(C, ACol, ARow, R, fixed, selected, AState.Contains(gdFocused));
  if (FSelectionRectangle) DrawSelectionOutline(C, ACol, ARow, R);
  // A cell whose graphic allows no text still has its background and outline by now.
  if (!Graphic.TextAllowed) return 0;

  // Only this copy is narrowed for the text; R stays the whole cell, which the glyph positions are
  // worked out from.
  TRect r(R.left + FXYOffset.x, R.top + FXYOffset.y, R.right - FXYOffset.x, R.bottom);
  // The graphic's room is taken on the side it is drawn on, mirrored for right-to-left reading;
  // rows inside a node's group stand indented under it.
  int before = Graphic.HAlign == haBeforeText ? Graphic.Width : 0;
  const int after = Graphic.HAlign == haAfterText ? Graphic.Width : 0;
  if (rc == 0 && HasNodes() && GetCellType(0, ARow) != ctNode) before += NodeIndent(ARow);
  const bool rtl = UseRightToLeftAlignment();
  r.left += rtl ? after : before;
  r.right -= rtl ? before : after;
  if (Graphic.VAlign == vaAboveText) r.top += Graphic.Height;
  else if (Graphic.VAlign == vaUnderText) r.bottom -= Graphic.Height;

  const bool sortCell = IsSortIndicatorCell(ACol, rc, ARow);
  // In a multi-column sort only the first column shows the plain glyph; numbered glyphs show on all.
  const bool sortGlyph = sortCell && (FSortIndexes->FindIndex(rc) <= 0 || FSortSettings->GetIndexShow());
  auto glyphY = [&R, VA] { return VA == vtaCenter ? R.top + R.Height() / 2 : VA == vtaBottom ? R.bottom - 8 : R.top + 8; };
  int textWidth = 0;
  if (tt == ttHTML) {
    // Room for the filter mark and the sort glyph is taken off before the layout, so the text
    // breaks ahead of them; the glyph is then placed just right of the narrowed rectangle.
    if (filtered) r.right -= 18;
    r.left -= 1;
    if (sortCell) r.right -= 10;
    THTMLOutputs out;
    // The text is moved into the call, so it must not be read afterwards in this branch.
    HTMLDrawEx(C, std::move(text), r, FGridImages, r.left, r.top, -1, 0, 1, false, false, false, false, FBlinkOn, false,
               !FEnhTextSize, FControlButtonDown, 0.0, link, clNone, clNone, clGray, out.Anchor, out.Strip,
               out.FocusAnchor, out.AnchorHint, out.XSize, out.YSize, out.HyperLinks, out.MouseLink, out.HoverRect,
               out.ControlRect, out.ControlID, out.ControlValue, out.ControlType, FPictureCache.get(),
               FPictureContainer, Handle());
    textWidth = out.XSize + 2;
    if (sortGlyph) DrawSortIndicator(C, rc, r.right + 2, glyphY());
  } else if (tt == ttUnicode) {
    WideString w = DecodeWideStr(text);
    if (sortCell) r.right -= 10;
    const TBrushStyle style = C->Brush()->GetStyle();
    // A clear brush keeps the text output from filling over the background already painted.
    C->Brush()->SetStyle(bsClear);
    const UINT wrap = WW || FMultilinecells ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE);
    RECT tr = r;
    const UINT flags = BiDiFlags(DT_END_ELLIPSIS | DT_NOPREFIX | VertFlag(VA) | DrawTextAlignment(HA) | wrap,
                                 UseRightToLeftAlignment());
    // Only what the cell shows of a long text is laid out (the height drawn is not asked for).
    const HDC dc = FontHandle(C);
    // The cut is made with the same device context, rectangle and flags as the drawing, because
    // they determine how much of the text is visible.
    if (w.size() > kShownTextUncut) w = ShownTextW(dc, w, tr, flags);
    DrawTextExW(dc, w.data(), static_cast<int>(w.size()), &tr, flags, nullptr);
    C->Brush()->SetStyle(style);
    if (sortGlyph) DrawSortIndicator(C, rc, r.right + 3, glyphY());
  } else if (tt == ttText || tt == ttFormula) {
    // The glyph of a centred cell stands 8 pixels from the left edge, so the text area is moved 10
    // pixels to the right to clear it.
    if (HA == taCenter && FSortSettings->GetShow() && ARow == FSortSettings->GetRow() &&
        rc == FSortSettings->GetColumn())
      r.left += 10;
    // In row 0 a sorted column also gives up 14 pixels, on the right for left-aligned text and on
    // the left otherwise. A centred text in the sort column thus starts 24 pixels further in when
    // the sort row is row 0.
    const int reserve = ARow == 0 && FSortSettings->GetShow() &&
                                (rc == FSortSettings->GetColumn() || FSortIndexes->FindIndex(rc) >= 0)
                            ? 14
                            : 0;
    if (HA == taLeftJustify) r.right -= reserve;
    else r.left += reserve;
    // Remembered so that the underline of a link does not stay in the canvas font after this cell.
    TFontStyles style = C->Font()->GetStyle();
    if (url) {
      if (!FURLFull) StripURLProtocol(text);
      TFontStyles underlined = style;
      underlined.Include(fsUnderline);
      C->Font()->SetStyle(underlined);
      C->Font()->SetColor(link);
    }
    // Must precede measuring and drawing, as it may shorten the text.
    const UINT flags = PlainTextFlags(text, HA, VA, WW);
    if (filtered) r.right -= 16;
    const TBrushStyle brushStyle = C->Brush()->GetStyle();
    C->Brush()->SetStyle(bsClear);
    int measured = 0;
    // Measuring costs a layout of its own and is done only if the glyph's place or the returned
    // width depends on it. It works on a copy of the rectangle, since DT_CALCRECT writes the
    // measured size into it.
    if ((Graphic.Width > 0 || sortGlyph) && !text.empty()) {
      TRect calc = r;
      C->TextRect(calc, text, flags | DT_CALCRECT);
      measured = calc.Width();
      if (Graphic.Width > 0) textWidth = measured + 2;
    }
    // Only what the cell can show of a long text is laid out and drawn: it draws the same.
    AnsiString cut;
    if (text.size() > kShownTextUncut) cut = ShownTextA(FontHandle(C), text, r, flags);
    // Drawn with a copy, because r is needed unchanged for the marker lines below.
    TRect drawn = r;
    C->TextRect(drawn, text.size() > kShownTextUncut ? cut : text, flags);
    if (sortGlyph) {
      // A filter mark occupies the right 16 pixels, so the glyph is placed as if a cell of 100
      // were only 84 wide.
      const TRect cell(R.left, R.top, filtered ? R.right - 16 : R.right, R.bottom);
      const TPoint at = SortGlyphPoint(cell, HA, VA, measured, Graphic);
      DrawSortIndicator(C, rc, at.x, at.y);
    }
    C->Brush()->SetStyle(brushStyle);
    // The cell checker's marker underlines its range.
    if (const TCellGraphic* marker = GetCellGraphic(rc, ARow);
        marker && marker->GetCellType() == ctEmpty && marker->GetCellErrLen() > 0)
      DrawErrorLines(this, C, text, r, C->TextHeight("gh"), marker->GetCellErrFrom(), marker->GetCellErrLen());
    if (url) C->Font()->SetStyle(style);
  }
  if (tt == ttRTF) {
    // A selected cell without the focus is not filled when no selection colour is set, so the
    // background painted earlier stays visible.
    const bool unfocusedSelection = selected && !AState.Contains(gdFocused) && FSelectionColor == clNone;
    C->Pen()->SetColor(C->Brush()->GetColor());
    if (!unfocusedSelection) C->FillRect(R);
    C->Brush()->SetStyle(bsClear);
    // Rich text is painted into the whole cell; the room taken from r for graphics and node
    // indents does not apply to it.
    RTFPaint(rc, ARow, R, C);
    C->Brush()->SetStyle(bsSolid);
    C->Font()->SetColor(clBlack);
  }
  return textWidth;
}

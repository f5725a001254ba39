// Drawing the cell objects: radio groups, progress bars, range indicators, buttons and node glyphs;
// and the header's sort glyph.
#include <algorithm>
#include <cmath>

#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/Resources.h"
#include "widgets/drawing/AdvXPVS.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/grid/AdvGrid.h"

namespace {
// Leaves the pen at the end point with its colour set, and callers rely on this to continue an
// outline with LineTo. GDI does not paint the end pixel itself.
void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

void FrameControl(TCanvas* C, TRect R, UINT Type, UINT State) {
  RECT r = R;
  DrawFrameControl(C->Handle(), &r, Type, State);
}

void ThemePart(HWND Wnd, TCanvas* C, const char16_t* Class, int Part, int State, const TRect& R) {
  // If the theme has no data for the class, nothing is drawn. The handle is opened and closed
  // within each call, so none is kept across a theme change.
  if (HTHEME theme = AdvXPVS::OpenThemeData(Wnd, Class)) {
    RECT r = R;
    AdvXPVS::DrawThemeBackground(theme, C->Handle(), Part, State, &r, nullptr);
    AdvXPVS::CloseThemeData(theme);
  }
}

// Glyphs are drawn transparent: the colour of their bottom-left pixel lets the cell show through.
void Glyph(TCanvas* C, int X, int Y, TBitmap* B) {
  // A null or empty bitmap draws nothing. The others are drawn from a copy, so that switching on
  // transparency does not alter the caller's bitmap.
  if (!B || B->Empty()) return;
  TBitmap copy;
  copy.Assign(B);
  copy.SetTransparent(true);
  C->Draw(X, Y, &copy);
}

void Glyph(TCanvas* C, int X, int Y, const char* Resource) {
  TBitmap b;
  b.LoadFromResourceName(HInstance, Resource);
  Glyph(C, X, Y, &b);
}

// Resource names by state: checked enabled, checked disabled, unchecked enabled, unchecked disabled.
const char* ByState(const char* const (&Names)[4], bool Checked, bool Enabled) {
  // The two flags add up to the index: unchecked and disabled gives 2 + 1 = 3, the last name.
  return Names[(Checked ? 0 : 2) + (Enabled ? 0 : 1)];
}
}  // namespace

// ---- radio groups -----------------------------------------------------------------------------------

void TAdvStringGrid::DrawRadio(TCanvas* C, const TRect& R, int Count, int Index, bool Horizontal, bool Disabled,
                               TStrings* Items, bool Selected, int ACol, int ARow) {
  const TControlLook* look = FControlLook.get();
  // Either look setting makes a read-only group look enabled. This affects the drawing alone.
  if (look->GetNoDisabledCheckRadioLook() || look->GetRadioAlwaysActive()) Disabled = false;
  if (Count <= 0) return;
  const TGridControlStyle style = look->GetControlStyle();
  // Without themes a themed group shows nothing, captions included.
  if (style == csTheme && !FIsThemed) return;
  const bool plain = style == csClassic || style == csFlat;
  const bool bitmaps = style == csWinXP || style == csKDR || style == csGlyph;
  // Radio buttons drawn by the system take the configured size; the other styles use a fixed 16
  // pixel box.
  const int s = plain ? look->GetRadioSize() : 16;
  const int line = C->TextHeight("gh");
  // The row step is at least 16 for those styles, so that stacked buttons do not overlap with a
  // small font: a 13 pixel line still gives 16.
  const int h = plain ? line : std::max(16, line);
  const AnsiString cellText = GetCellEx(ACol, ARow);
  // Laid out from the left, then placed mirrored for right-to-left reading: a box of width W at X.
  const bool rtl = UseRightToLeftAlignment();
  // With R from 10 to 110, a box 16 wide at 12 moves to 120 - 12 - 16 = 92. It ends at 108 and
  // keeps its gap of 2, now on the right.
  auto place = [&](int X, int W) { return rtl ? R.left + R.right - X - W : X; };
  // Each caption changes the brush style and perhaps the font colour, so both are saved here and
  // put back after every caption.
  const TBrushStyle brushStyle = C->Brush()->GetStyle();
  const TColor fontColor = C->Font()->GetColor();
  int w = 0;
  for (int i = 1; i <= Count; ++i) {
    // There may be fewer captions than buttons; the buttons past the last caption are still drawn.
    const bool hasCaption = Items && Items->Count() >= i;
    const AnsiString caption = hasCaption ? Items->Get(i - 1) : AnsiString();
    // With a negative Index the caption equal to the cell's text is checked, and equal captions
    // are checked together. Otherwise Index counts from 0 while i counts from 1, so Index 1 checks
    // the second button.
    const bool checked = (Index < 0 && hasCaption && caption == cellText) || i == Index + 1;
    int x, y;
    if (Horizontal) {
      // w holds the width of the captions drawn so far. With s = 16 and captions of 30 and 40, the
      // third button starts at R.left + 2 + 32 + 70.
      x = R.left + 2 + (i - 1) * s + w;
      y = R.top + (R.Height() - s) / 2;
    } else {
      // A stacked button without a caption is centred across the cell.
      x = hasCaption ? R.left + 2 : R.left + (R.Width() - s) / 2;
      y = R.top + (i - 1) * h + 2;
    }
    // The unmirrored position is kept because the caption is placed from it and mirrored with its
    // own width, not the button's.
    const int layoutX = x;
    x = place(x, style == csFlat ? s + 2 : plain ? s : 16);

    switch (style) {
      case csClassic:
      case csFlat: {
        // The flat button is two pixels larger, matching the width given to place above; the two
        // must agree for the mirrored position to be right.
        const int size = style == csFlat ? s + 2 : s;
        UINT state = DFCS_BUTTONRADIO;
        if (checked) state |= DFCS_CHECKED;
        if (style == csFlat) state |= DFCS_FLAT;
        if (Disabled) state |= DFCS_INACTIVE;
        FrameControl(C, TRect(x, y, x + size, y + size), DFC_BUTTON, state);
        break;
      }
      case csArdvale: {
        const TColor brush = C->Brush()->GetColor();
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(clBtnFace);
        C->Pen()->SetColor(clBtnFace);
        const TPoint diamond[4] = {TPoint(x + 2, y + 8), TPoint(x + 8, y + 2), TPoint(x + 14, y + 8),
                                   TPoint(x + 8, y + 14)};
        C->Polygon(diamond, 4);
        // Swapping the edge colours makes the diamond look raised when unchecked, with a white
        // left side, and sunken when checked, with a grey one.
        const TColor upper = checked ? TColor(clGray) : TColor(clWhite);
        const TColor lower = checked ? TColor(clWhite) : TColor(clGray);
        Line(C, upper, x + 8, y + 14, x + 2, y + 8);
        Line(C, upper, x + 2, y + 8, x + 8, y + 2);
        Line(C, lower, x + 8, y + 2, x + 14, y + 8);
        Line(C, lower, x + 14, y + 8, x + 8, y + 14);
        if (checked) {
          C->Brush()->SetColor(look->GetColor());
          C->Pen()->SetColor(look->GetColor());
          const TPoint dot[4] = {TPoint(x + 6, y + 8), TPoint(x + 8, y + 6), TPoint(x + 10, y + 8),
                                 TPoint(x + 8, y + 10)};
          C->Polygon(dot, 4);
        }
        C->Brush()->SetColor(brush);
        break;
      }
      case csTheme: {
        const int state = checked ? (Disabled ? RBS_CHECKEDDISABLED : RBS_CHECKEDNORMAL)
                                  : (Disabled ? RBS_UNCHECKEDDISABLED : RBS_UNCHECKEDNORMAL);
        ThemePart(Handle(), C, u"button", BP_RADIOBUTTON, state, TRect(x, y, x + 16, y + 16));
        break;
      }
      case csWinXP:
      case csKDR: {
        // The names follow the order ByState expects, not their numbers: the second is checked and
        // disabled, the third unchecked and enabled.
        static const char* const xp[4] = {"ASGRAD05", "ASGRAD07", "ASGRAD06", "ASGRAD08"};
        static const char* const kdr[4] = {"ASGRAD01", "ASGRAD03", "ASGRAD02", "ASGRAD04"};
        Glyph(C, x, y, ByState(style == csWinXP ? xp : kdr, checked, !Disabled));
        break;
      }
      case csGlyph:
        // These glyphs come as on and off only, so a disabled group looks the same as an enabled
        // one.
        Glyph(C, x, y, checked ? look->GetRadioOnGlyph() : look->GetRadioOffGlyph());
        break;
    }

    if (!hasCaption) continue;
    if (Selected && FShowSelection && FSelectionTextColor != clNone) C->Font()->SetColor(FSelectionTextColor);
    C->Brush()->SetStyle(bsClear);
    const int tw = C->TextWidth(caption);
    if (Horizontal) {
      if (bitmaps) C->TextOut(place(layoutX + 16, tw), y + 1, caption);
      else C->TextOut(place(layoutX + s, tw), y - 2, caption);
      // Added after the caption is drawn, so that it moves the next button and not this one.
      w += tw;
    } else if (plain) {
      C->TextOut(place(R.left + s + 6, tw), R.top + (i - 1) * h, caption);
    } else if (bitmaps) {
      C->TextOut(place(R.left + 18, tw), y + 1, caption);
    } else {
      C->TextOut(place(R.left + 20, tw), R.top + (i - 1) * h, caption);
    }
    C->Brush()->SetStyle(brushStyle);
    C->Font()->SetColor(fontColor);
  }
}

// ---- sort glyphs ------------------------------------------------------------------------------------

void TAdvStringGrid::DrawSortIndicator(TCanvas* C, int ACol, int X, int Y) {
  TSortSettings* s = FSortSettings.get();
  if (s->GetIndexShow()) {
    // In this mode the mark shows the column's place in the sort order, and a column that takes no
    // part in the sort gets none.
    const int p = FSortIndexes->FindIndex(ACol);
    if (p < 0) return;
    TFont saved;
    saved.Assign(C->Font());
    const TBrushStyle brushStyle = C->Brush()->GetStyle();
    C->Brush()->SetColor(s->GetIndexColor());
    C->Font()->SetColor(clBlack);
    C->Font()->SetSize(6);
    const bool descending = !FSortIndexes->GetSortDirections(p);
    // Both glyphs must be set; with one missing the triangle is drawn for either direction.
    const bool glyphs = !s->GetIndexUpGlyph()->Empty() && !s->GetIndexDownGlyph()->Empty();
    if (!glyphs) {
      C->Pen()->SetColor(clBlack);
      if (descending) {
        // X, Y is near the centre of the mark. Descending points down, from a base at Y - 5 to a
        // tip at Y + 8.
        const TPoint t[3] = {TPoint(X - 7, Y - 5), TPoint(X + 7, Y - 5), TPoint(X, Y + 8)};
        C->Polygon(t, 3);
      } else {
        const TPoint t[3] = {TPoint(X - 6, Y + 8), TPoint(X + 6, Y + 8), TPoint(X, Y - 4)};
        C->Polygon(t, 3);
      }
    } else {
      Glyph(C, X - 7, Y - 7, descending ? s->GetIndexUpGlyph() : s->GetIndexDownGlyph());
    }
    C->Brush()->SetStyle(bsClear);
    // Positions count from 0 but are shown from 1. The digit sits two pixels higher in the
    // downward triangle, whose wide part is at the top.
    C->TextOut(X - 2, descending ? Y - 4 : Y - 2, IntToStr(p + 1));
    C->Brush()->SetStyle(brushStyle);
    C->Font()->Assign(&saved);
    return;
  }
  const bool descending = s->GetDirection() == sdDescending;
  // As above, the drawn arrow is used unless both glyphs are set.
  if (s->GetUpGlyph()->Empty() || s->GetDownGlyph()->Empty()) {
    // The whole outline in grey, its lit edges doubled in white one pixel outside: a white edge
    // alone vanished on the light headers and left a grey slash.
    C->Pen()->SetWidth(1);
    if (descending) {
      Line(C, clWhite, X + 5, Y - 4, X + 1, Y + 4);
      Line(C, TColor(0x808080), X + 4, Y - 4, X, Y + 4);
      // Continues from the point where Line left the pen: down the right side, up the left side,
      // then along the top to close the triangle.
      C->LineTo(X - 4, Y - 4);
      C->LineTo(X + 4, Y - 4);
    } else {
      Line(C, clWhite, X - 4, Y + 5, X + 5, Y + 5);
      C->LineTo(X + 1, Y - 4);
      Line(C, TColor(0x808080), X - 4, Y + 4, X + 4, Y + 4);
      C->LineTo(X, Y - 4);
      C->LineTo(X - 4, Y + 4);
    }
    C->Pen()->SetColor(clBlack);
    return;
  }
  Glyph(C, X - 4, Y - 4, descending ? s->GetDownGlyph() : s->GetUpGlyph());
  C->Brush()->SetColor(GetFixedColor());
}

// ---- nodes ------------------------------------------------------------------------------------------

void TAdvStringGrid::DrawNodeGlyph(TCanvas* C, int ACol, int ARow, const TRect& R, const TCellGraphic* Graphic) {
  // Mirrored whole for right-to-left reading, the indent counted from the right.
  if (UseRightToLeftAlignment())
    DrawMirrored(C, R, [&](TCanvas* M, const TRect& MR) { DrawNodeGlyphAt(M, ACol, ARow, MR, Graphic); });
  else
    DrawNodeGlyphAt(C, ACol, ARow, R, Graphic);
}

// Draws the tree line first and the node mark over it. Everything here is laid out from the left;
// for right-to-left reading the caller passes a mirrored canvas and rectangle.
void TAdvStringGrid::DrawNodeGlyphAt(TCanvas* C, int ACol, int ARow, const TRect& R, const TCellGraphic* Graphic) {
  const TCellNode* node = FCellNode.get();
  const int step = node->GetNodeIndent();
  const int indent = NodeIndent(ARow);
  const bool closed = Graphic->GetCellBoolean();
  // The left edge of the node's own indent step: with indent 30 and step 10 it is R.left + 20,
  // which puts the tree line at R.left + 27.
  int left = R.left + indent - step;
  if (node->GetShowTree() && ARow >= FixedRows()) {
    const bool fixed3D = ACol < FixedCols() && !FFlat &&
                         (FLook == glSoft || FLook == glKDR || FLook == glXP || FLook == glListView);
    if (fixed3D) ++left;
    C->Pen()->SetColor(node->GetTreeColor());
    C->Pen()->SetWidth(1);
    const int x = left + step / 2 + 2;
    if (ARow + 1 < RowCount()) {
      const int next = NodeIndent(ARow + 1);
      // The line runs down to the next row if that row belongs to the tree. It stops at a closed
      // node whose next row has a smaller indent, for example 10 after 20.
      if (next > 0 && !(closed && next < indent)) {
        C->MoveTo(x, R.top + 6);
        C->LineTo(x, R.bottom);
      }
    }
    // The short upper piece joins this row to the one above when that row is indented at least as
    // far. It ends at R.top + 6, where the lower piece starts, so together they form one unbroken
    // line.
    if (ARow > 0 && NodeIndent(ARow - 1) >= indent) {
      C->MoveTo(x, R.top);
      C->LineTo(x, R.top + 6);
    }
  }
  // Computed afresh for the node mark, so the one pixel shift of the tree line does not carry
  // over. Indent 30 and step 10 give R.left + 21.
  left = R.left + indent - step / 2 - 4;
  TColor back = C->Brush()->GetColor();
  // clNone is not a colour to paint with, so the grid's colour or the fixed colour takes its
  // place. The brush colour found on entry is put back at the end.
  if (back == clNone) back = FixedCols() == 0 ? Color() : GetFixedColor();
  const TColor brush = C->Brush()->GetColor();
  C->Brush()->SetColor(back);
  const int height = R.Height();
  switch (node->GetNodeType()) {
    case cnLeaf:
      Glyph(C, left, R.top + (height - 12) / 2, closed ? "ASGLEAFCLOSE" : "ASGLEAFOPEN");
      break;
    case cnXP:
      Glyph(C, left + 4, R.top + (height - 10) / 2, closed ? "XPNODEC" : "XPNODEO");
      break;
    case cnGlyph:
      // Without both glyphs the node falls through to the default box, so it still shows its
      // state.
      if (!node->GetExpandGlyph()->Empty() && !node->GetContractGlyph()->Empty()) {
        // The contract glyph's height places both glyphs, so the top edge does not jump when a
        // node opens and the two differ in height.
        const int y = R.top + (height - node->GetContractGlyph()->Height()) / 2;
        Glyph(C, left, y, closed ? node->GetContractGlyph() : node->GetExpandGlyph());
        break;
      }
      [[fallthrough]];
    default: {
      // The 3D node gets a raised panel from its mark to the cell's right edge, painted before the
      // box so that the box stays on top.
      if (node->GetNodeType() == cn3D) {
        TRect area(left, R.top, R.right, R.bottom);
        C->Brush()->SetColor(node->GetColor());
        C->FillRect(area);
        Frame3D(C, area, clWhite, TColor(0x808080), 1);
      }
      // Centres a box of 8 by 8 pixels in the row: a row 20 high puts it 6 below the top.
      const int top = R.top + (height - 8) / 2;
      TRect sq(left + 4, top, left + 12, top + 8);
      C->Brush()->SetColor(node->GetColor());
      if (node->GetNodeType() == cnFlat) {
        C->FillRect(sq);
        C->Brush()->SetColor(node->GetNodeColor());
        // The frame lies one pixel outside the filled box, so the mark measures 10 by 10 in all.
        C->FrameRect(TRect(sq.left - 1, sq.top - 1, sq.right + 1, sq.bottom + 1));
        // The horizontal stroke alone is the minus of an open node; the vertical one makes it the
        // plus of a closed node. Each covers offsets 1 to 5, since LineTo leaves out its end
        // point, and they cross at 3.
        Line(C, node->GetNodeColor(), sq.left + 1, sq.top + 3, sq.left + 6, sq.top + 3);
        if (closed) Line(C, node->GetNodeColor(), sq.left + 3, sq.top + 1, sq.left + 3, sq.top + 6);
      } else {
        C->FillRect(sq);
        RECT e = sq;
        DrawEdge(C->Handle(), &e, closed ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT | BF_SOFT);
      }
      break;
    }
  }
  C->Brush()->SetColor(brush);
}

// ---- the other kinds --------------------------------------------------------------------------------

void TAdvStringGrid::DrawCellObject(TCanvas* C, int ACol, int ARow, TRect R, TRect G, TCellGraphic* Graphic,
                                    TGridDrawState AState) {
  // Cell values are looked up by the real column, while positions on screen, as in CellRect and
  // the node drawing, use the display column.
  const int rc = RemapCol(ACol);
  bool enabled = true;
  GetCellReadOnly(rc, ARow, enabled);
  const TControlLook* look = FControlLook.get();
  const TCellType type = Graphic->GetCellType();
  switch (type) {
    case ctRadio: {
      // Content that is not a string list gives null, and the buttons are then drawn without
      // captions. Their number comes from GetRadioStrings instead, and no list there means no
      // buttons.
      auto* items = dynamic_cast<TStrings*>(Graphic->CellContent);
      const TStrings* group = GetRadioStrings(rc, ARow);
      DrawRadio(C, R, group ? group->Count() : 0, Graphic->GetCellIndex(), Graphic->GetCellBoolean(), !enabled,
                items, AState.Contains(gdSelected), rc, ARow);
      break;
    }
    case ctNode:
      DrawNodeGlyph(C, ACol, ARow, R, Graphic);
      break;
    case ctProgress: {
      double value = 0;
      try {
        value = GetFloats(rc, ARow);
      } catch (const Exception&) {
        value = 0;  // a text that is no number shows an empty bar
      }
      const int mx = look->GetProgressMarginX(), my = look->GetProgressMarginY();
      if (FIsThemed && (look->GetControlStyle() == csWinXP || look->GetControlStyle() == csTheme) &&
          look->GetProgressXP()) {
        TRect bar(R.left + mx, R.top + my, R.right - mx, R.bottom - my);
        ThemePart(Handle(), C, u"progress", PP_BAR, 1, bar);
        // The filled part lies two pixels inside the bar's frame, and its length is taken from
        // this inner width: 96 pixels at 25 % give 24.
        bar = TRect(bar.left + 2, bar.top + 2, bar.right - 2, bar.bottom - 2);
        // Values outside 0 to 100 are drawn as an empty or a full bar, so the filled part cannot
        // leave the frame.
        const double percent = std::clamp(value, 0.0, 100.0);
        const int done = static_cast<int>(std::nearbyint(bar.Width() * percent / 100.0));
        if (UseRightToLeftAlignment()) bar.left = bar.right - done;
        else bar.right = bar.left + done;
        // An empty bar skips the filled part rather than passing the theme a rectangle without
        // width.
        if (bar.right > bar.left) ThemePart(Handle(), C, u"progress", PP_CHUNK, 1, bar);
      } else {
        const TRect bar(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
        // For this cell type the graphic's general fields carry colours: content and extra hold
        // the bar and its background, index and angle the text over each.
        const TColor color = TCellGraphic::AsColor(Graphic->CellContent);
        const TColor back = TCellGraphic::AsColor(Graphic->CellExtra);
        TColor text = TColor(Graphic->GetCellIndex()), backText = TColor(Graphic->GetCellAngle());
        if (!Graphic->GetCellBoolean()) {
          // Without explicit text colours the text takes the inverse of what lies behind it:
          // 0x800000 gives 0x7FFFFF. ColorToRGB comes first because a system colour is an index,
          // not an RGB value.
          text = TColor(ColorToRGB(color) ^ 0xFFFFFF);
          backText = TColor(ColorToRGB(back) ^ 0xFFFFFF);
        }
        DrawProgressLin(C, bar, color, text, back, backText, value, mx, my, Graphic->GetCellErrFrom(),
                        Graphic->GetCellErrLen(), Graphic->GetCellText(), look->GetProgressBorderColor(), false,
                        UseRightToLeftAlignment());
      }
      break;
    }
    case ctRangeIndicator: {
      const TRect bar(R.left + look->GetProgressMarginX(), R.top + look->GetProgressMarginY(),
                      R.right - look->GetProgressMarginX(), R.bottom - look->GetProgressMarginY());
      int value = 0;
      try {
        value = GetInts(rc, ARow);
      } catch (const Exception&) {
        value = 0;  // a text that is no number stands at the middle
      }
      DrawRangeIndicator(C, bar, value, Graphic->GetCellIndex(), Graphic->GetCellBoolean(),
                         TCellGraphic::AsColor(Graphic->CellContent), TCellGraphic::AsColor(Graphic->CellExtra));
      break;
    }
    case ctXPProgress: {
      const TRect bar(R.left + look->GetProgressMarginX(), R.top + look->GetProgressMarginY(),
                      R.right - look->GetProgressMarginX() - 1, R.bottom - look->GetProgressMarginY() - 1);
      int value = 0;
      try {
        // GetInts raises for text that is no integer; caught here, it counts as 0 and the painting
        // goes on.
        value = GetInts(rc, ARow);
      } catch (const Exception&) {
        value = 0;
      }
      // An empty range has no percentage: it shows 0 %.
      const int range = Graphic->GetCellErrLen() - Graphic->GetCellErrFrom();
      const int percent = range == 0 ? 0 : static_cast<int>(std::nearbyint(value * 100.0 / range));
      const TGridProgressAppearance* a = FProgressAppearance.get();
      TFont font;
      // A copy, so that the gauge's text colour does not change the grid's own font. The gauge
      // keeps a pointer to it, so it must live until DrawGauge returns.
      font.Assign(Font());
      font.SetColor(a->GetCompleteFontColor());
      TGaugeSettings gauge;
      gauge.Level0Color = a->GetLevel0Color();
      gauge.Level0ColorTo = a->GetLevel0ColorTo();
      gauge.Level1Color = a->GetLevel1Color();
      gauge.Level1ColorTo = a->GetLevel1ColorTo();
      gauge.Level2Color = a->GetLevel2Color();
      gauge.Level2ColorTo = a->GetLevel2ColorTo();
      gauge.Level3Color = a->GetLevel3Color();
      gauge.Level3ColorTo = a->GetLevel3ColorTo();
      gauge.Level1Perc = a->GetLevel1Perc();
      gauge.Level2Perc = a->GetLevel2Perc();
      gauge.BorderColor = a->GetBorderColor();
      gauge.ShowBorder = a->GetShowBorder();
      gauge.Stacked = a->GetStacked();
      gauge.ShowPercentage = a->GetShowPercentage();
      gauge.CompletionSmooth = a->GetCompletionSmooth();
      gauge.ShowGradient = a->GetShowGradient();
      gauge.Steps = a->GetSteps();
      // With no colour set for the unfinished part, the grid's own colour shows there.
      gauge.BackgroundColor = a->GetUnCompleteColor() == clNone ? Color() : a->GetUnCompleteColor();
      gauge.Font = &font;
      gauge.RightToLeft = UseRightToLeftAlignment();
      DrawGauge(C, bar, percent, gauge);
      break;
    }
    case ctButton:
    case ctBitButton: {
      // Where the button stands, for the mouse: x in the low, y in the high word.
      const TRect cell = CellRect(ACol, ARow);
      // A button 5 pixels right of and 3 below the cell's corner is stored as 5 + 3 * 65536 =
      // 196613. The value is refreshed at every paint, so it follows the button when the cell's
      // size changes.
      Graphic->SetCellValue(static_cast<double>(static_cast<std::uint32_t>(G.left - cell.left) & 0xFFFF) +
                            static_cast<double>(G.top - cell.top) * 65536.0);
      C->Brush()->SetColor(clBtnFace);
      bool on = look->GetNoDisabledButtonLook() ? true : enabled;
      const bool down = Graphic->GetCellBoolean();
      if (FIsThemed) {
        // The disabled look wins over the pressed one, as pressed requires the button to be
        // enabled.
        ThemePart(Handle(), C, u"button", BP_PUSHBUTTON, down && on ? PBS_PRESSED : on ? PBS_NORMAL : PBS_DISABLED,
                  G);
      } else {
        UINT state = DFCS_BUTTONPUSH;
        if (look->GetFlatButton()) state |= DFCS_FLAT;
        if (down) state |= DFCS_PUSHED;
        FrameControl(C, G, DFC_BUTTON, state);
      }
      // The content of a pressed button starts one pixel further in, which makes the glyph move
      // with the click.
      const int inset = down ? 3 : 2;
      G = TRect(G.left + inset, G.top + inset, G.right - inset, G.bottom - inset);
      if (type == ctBitButton) {
        auto* glyph = dynamic_cast<TBitmap*>(Graphic->CellContent);
        if (glyph && !glyph->Empty()) {
          // Before the caption in reading order: at the right for right-to-left reading.
          const int gx = UseRightToLeftAlignment() ? G.right - glyph->Width() : G.left;
          DrawBitmapTransp(C, glyph, clBtnFace, TRect(gx, G.top, gx + glyph->Width(), G.top + glyph->Height()));
          // The glyph's width and a gap of 2 are taken off the side where it stands, so the
          // caption is centred in the space left: a glyph 16 wide moves the edge by 18.
          if (UseRightToLeftAlignment()) G.right -= glyph->Width() + 2;
          else G.left += glyph->Width() + 2;
        }
      }
      const TBrushStyle style = C->Brush()->GetStyle();
      C->Brush()->SetStyle(bsClear);
      TRect caption = G;
      // DT_VCENTER works only together with DT_SINGLELINE, so the caption stays on one line and
      // ends in an ellipsis when it is too long.
      C->TextRect(caption, Graphic->GetCellText(), DT_END_ELLIPSIS | DT_VCENTER | DT_CENTER | DT_SINGLELINE);
      C->Brush()->SetStyle(style);
      break;
    }
    // Other cell types draw nothing here.
    default:
      break;
  }
}

// The string grid's cell graphics: storing, finding, measuring and freeing a cell's graphic, the
// operations that put pictures, bitmaps, icons, images and rotated text into cells, the room a
// graphic takes beside the text and its drawing.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/RotatedText.h"

// ---- the store ---------------------------------------------------------------------------------------

namespace {
// Reads what the cell really holds, without the row check box that GetCellGraphic lends. The
// column is a real index, counting hidden columns, so it is checked against TotalColCount. The
// dynamic_cast matters because a cell's object need not be a graphic: any other object yields
// null, the same as an empty cell.
TCellGraphic* StoredGraphic(const TAdvStringGrid* g, int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= g->TotalColCount() || ARow >= g->RowCount()) return nullptr;
  return dynamic_cast<TCellGraphic*>(g->GetGraphicObjectEx(ACol, ARow));
}
}  // namespace

// Columns here are real indexes. In row check box mode every call for column 0 returns one shared
// object, set up anew for the row asked about, so a pointer kept from an earlier call shows the
// state of the latest row. Use it before asking for another row.
TCellGraphic* TAdvStringGrid::GetCellGraphic(int ACol, int ARow) {
  if (ACol == 0 && FMouseActions->GetHotmailRowSelect()) {
    // The grid's own graphic, lent for the row check boxes: never stored, never freed by a cell.
    FRowCheckGraphic->SetCellType(ctRowCheckBox);
    FRowCheckGraphic->SetCellTransparent(FControlLook->GetControlStyle() == csFlat);
    // The range test comes first, so RowIsSelected is not asked about a row outside the grid; such
    // a row gives an unchecked box.
    FRowCheckGraphic->SetCellBoolean(ARow >= 0 && ARow < RowCount() && RowIsSelected(ARow));
    return FRowCheckGraphic.get();
  }
  return StoredGraphic(this, ACol, ARow);
}

// Answers without setting up the shared row check box, so asking for a type does not disturb a
// graphic that GetCellGraphic has just lent. Negative indexes are ctEmpty even in column 0.
TCellType TAdvStringGrid::GetCellType(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return ctEmpty;
  if (ACol == 0 && FMouseActions->GetHotmailRowSelect()) return ctRowCheckBox;
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  return g ? g->GetCellType() : ctEmpty;
}

// Gives the cell a new, blank graphic that the caller then fills with one of its Set methods. The
// previous graphic is deleted, so pointers to it obtained earlier are dead after this call.
TCellGraphic* TAdvStringGrid::CreateCellGraphic(int ACol, int ARow) {
  // Looks at the stored graphic, not at GetCellGraphic, which could return the grid's shared check
  // box; deleting that would destroy an object the grid owns.
  if (TCellGraphic* old = StoredGraphic(this, ACol, ARow)) {
    // Detached before it is deleted, so the cell does not point at freed memory in between.
    SetGraphicObjectEx(ACol, ARow, nullptr);
    delete old;
  }
  // The unique_ptr frees the graphic if storing it throws. After release the cell's plain pointer
  // is what keeps it, until FreeCellGraphic or the next CreateCellGraphic deletes it.
  auto graphic = std::make_unique<TCellGraphic>();
  SetGraphicObjectEx(ACol, ARow, graphic.get());
  // Hidden columns can make the display index differ from the real one; the repaint is asked for
  // at the display position, and only when the two differ.
  if (NumHiddenColumns() > 0 && RemapColInv(ACol) != ACol) RepaintCell(RemapColInv(ACol), ARow);
  return graphic.release();
}

// Returns true when the cell had a graphic to show. In row check box mode that holds for column 0
// even with nothing stored, and then nothing is freed, since the check box belongs to the grid.
bool TAdvStringGrid::FreeCellGraphic(int ACol, int ARow) {
  TCellGraphic* stored = StoredGraphic(this, ACol, ARow);
  const bool lent = ACol == 0 && FMouseActions->GetHotmailRowSelect();
  if (!stored && !lent) return false;
  // A stored graphic is freed whatever its kind: detaching it would lose it.
  if (stored) {
    SetGraphicObjectEx(ACol, ARow, nullptr);
    delete stored;
  }
  return true;
}

// Frees the graphic only if the cell's type is the one named; with any other type it stays and the
// result is false.
bool TAdvStringGrid::RemoveCellGraphic(int ACol, int ARow, TCellType CellType) {
  return GetCellType(ACol, ARow) == CellType && FreeCellGraphic(ACol, ARow);
}

// Hands out the list the graphic itself uses, so changes to it show at the next drawing. It is
// gone once the cell's graphic is replaced or freed.
TIntList* TAdvStringGrid::GetCellImages(int ACol, int ARow) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  return g && g->GetCellType() == ctImages ? dynamic_cast<TIntList*>(g->CellContent) : nullptr;
}

// Gives one number by which cells can be compared by their image. The mask clears the top bit, so
// a number made from an address cannot be negative and cannot be mistaken for the -1 that means no
// image. An icon is held in CellExtra, a bitmap in CellContent.
int TAdvStringGrid::GetCellImageIdx(int ACol, int ARow) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  if (!g) return -1;
  switch (g->GetCellType()) {
    case ctImageList: return g->GetCellIndex();
    // The object's address names it: cells that share one object compare equal.
    case ctBitmap: return static_cast<int>(reinterpret_cast<std::uintptr_t>(g->CellContent) & 0x7FFFFFFF);
    case ctIcon: return static_cast<int>(reinterpret_cast<std::uintptr_t>(g->CellExtra) & 0x7FFFFFFF);
    default: return -1;
  }
}

// ---- sizes -------------------------------------------------------------------------------------------

TPoint TAdvStringGrid::GetCellGraphicSize(int ACol, int ARow) {
  TPoint size(0, 0);
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return size;
  const bool emptyText = GetCellEx(ACol, ARow).empty();
  const bool countWidth = g->GetCellHAlign() == haBeforeText || g->GetCellHAlign() == haAfterText || emptyText;
  const bool countHeight = g->GetCellVAlign() == vaUnderText || g->GetCellVAlign() == vaAboveText || emptyText;
  // CellSize and CellRect take display columns, while ACol is a real one.
  const int dc = RemapColInv(ACol);
  const TPoint cell = CellSize(dc, ARow);
  bool keepCaptionWidth = false;
  switch (g->GetCellType()) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellContent))
        size = TPoint(countWidth ? b->Width() : 0, countHeight ? b->Height() : 0);
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(g->CellExtra)) size = TPoint(countWidth ? i->Width() : 0, i->Height());
      break;
    case ctImageList:
    case ctDataImage:
      if (FGridImages)
        size = TPoint(countWidth ? FGridImages->Width() : 0, countHeight ? FGridImages->Height() : 0);
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      size = TPoint(CheckGlyphSize(), CheckGlyphSize());
      break;
    case ctRadio:
      if (auto* items = dynamic_cast<TStrings*>(g->CellContent)) {
        TCanvas* c = Canvas();
        const int line = c->TextHeight("gh");
        // For radio buttons CellBoolean means side by side. Each item takes its text plus 12
        // pixels for the button: texts of 20 and 35 pixels need 32 + 47 = 79 in one line, or the
        // wider 47 with two lines when stacked.
        if (g->GetCellBoolean()) {
          int w = 0;
          for (int i = 0; i < items->Count(); ++i) w += c->TextWidth(items->Get(i)) + 12;
          size = TPoint(w, line);
        } else {
          int w = 12;
          for (int i = 0; i < items->Count(); ++i) w = std::max(w, c->TextWidth(items->Get(i)) + 12);
          size = TPoint(w, line * items->Count());
        }
      }
      break;
    case ctImages:
      if (const TIntList* list = dynamic_cast<TIntList*>(g->CellContent); list && FGridImages) {
        const int n = list->Count();
        // CellBoolean again chooses the direction: three 16 pixel images take 48 by 16 side by
        // side and 16 by 48 stacked.
        size = g->GetCellBoolean() ? TPoint(n * FGridImages->Width(), FGridImages->Height())
                                   : TPoint(FGridImages->Width(), n * FGridImages->Height());
      }
      break;
    case ctPicture:
    case ctFilePicture:
      size = g->GetPictureSize(cell.x, cell.y);
      break;
    case ctButton:
    case ctBitButton: {
      // A button keeps its size in CellIndex, the width in the low 16 bits and the height in the
      // high ones: 0x00140050 is 80 wide and 20 high. The unsigned type keeps the shift from
      // dragging a sign bit into the height.
      const auto packed = static_cast<std::uint32_t>(g->GetCellIndex());
      size = TPoint(static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16));
      if (!emptyText) {
        // A centred button shares the width with the cell's text, so it asks for none of its own;
        // likewise it adds height only when it stands above or under the text.
        if (g->GetCellHAlign() == haCenter) size.x = 0;
        if (g->GetCellHAlign() == haFull) size.x = Canvas()->TextWidth(g->GetCellText()) + 4;
        if (g->GetCellVAlign() != vaUnderText && g->GetCellVAlign() != vaAboveText) size.y = 0;
      } else if (g->GetCellHAlign() == haFull) {
        // The canvas may still carry the font of whatever was drawn last, so the caption is
        // measured in the grid's own font.
        Canvas()->Font()->Assign(Font());
        size.x = Canvas()->TextWidth(g->GetCellText()) + 4;
        // Keeps the haFull rule at the end from replacing the caption's width with the column's. A
        // caption of 40 pixels then asks for 44, whatever the column's present width. With vaFull
        // as well, the cell's width is taken all the same.
        keepCaptionWidth = !g->GetCellText().empty();
      }
      break;
    }
    case ctProgressPie:
      size = TPoint(20, 20);
      break;
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(g->CellContent)) size = TPoint(i->GetWidth(), i->GetHeight());
      break;
    default:
      break;
  }
  const TRect r = CellRect(dc, ARow);
  // Full alignment overrides whatever the type measured: the graphic fills the cell, so the cell's
  // own extent is the answer.
  if (g->GetCellVAlign() == vaFull) {
    size.y = r.Height();
    if (g->GetCellHAlign() == haFull) size.x = r.Width();
  } else if (g->GetCellHAlign() == haFull && !keepCaptionWidth) {
    size.x = r.Width();
  }
  return size;
}

// Collects what DrawCellGraphic needs to place the graphic. Sizes are the graphic's full ones, not
// reduced where it shares room with the text as in GetCellGraphicSize, and full alignment is left
// to the drawing. TextAllowed is cleared for kinds that take the place of the cell's text. Details
// is reset first, so a cell without a graphic leaves no values from an earlier cell.
TCellGraphic* TAdvStringGrid::GetGraphicDetails(int ACol, int ARow, TCellGraphicDetails& Details) {
  Details = TCellGraphicDetails();
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return nullptr;
  Details.HAlign = g->GetCellHAlign();
  Details.VAlign = g->GetCellVAlign();
  auto size = [&Details](int W, int H) {
    Details.Width = W;
    Details.Height = H;
  };
  const int check = CheckGlyphSize();
  switch (g->GetCellType()) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellContent)) size(b->Width(), b->Height());
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(g->CellExtra)) size(i->Width(), i->Height());
      break;
    case ctImageList:
      if (FGridImages) size(FGridImages->Width(), FGridImages->Height());
      break;
    case ctDataImage:
      if (FGridImages) size(FGridImages->Width(), FGridImages->Height());
      Details.TextAllowed = false;
      break;
    case ctCheckBox:
      size(check, check);
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      size(check, check);
      Details.TextAllowed = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress:
      Details.TextAllowed = false;
      break;
    case ctImages:
      if (const TIntList* list = dynamic_cast<TIntList*>(g->CellContent); list && FGridImages) {
        const int n = list->Count();
        if (g->GetCellBoolean()) size(n * FGridImages->Width(), FGridImages->Height());
        else size(FGridImages->Width(), n * FGridImages->Height());
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      // A picture's size can depend on the cell it is fitted to, so it is measured against the
      // current display cell.
      const TPoint cell = CellSize(RemapColInv(ACol), ARow);
      const TPoint p = g->GetPictureSize(cell.x, cell.y);
      size(p.x, p.y);
      break;
    }
    case ctButton:
    case ctBitButton: {
      const auto packed = static_cast<std::uint32_t>(g->GetCellIndex());
      size(static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16));
      break;
    }
    case ctProgressPie:
      size(20, 20);
      break;
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(g->CellContent)) size(i->GetWidth(), i->GetHeight());
      break;
    default:
      break;
  }
  return g;
}

// ---- drawing -----------------------------------------------------------------------------------------

void TAdvStringGrid::DrawCellGraphic(TCanvas* C, int ACol, int ARow, TRect R, TCellGraphic* Graphic,
                                     const TCellGraphicDetails& Details, TAlignment HA, TVAlignment VA,
                                     int TextWidth, TGridDrawState AState) {
  const TCellType type = Graphic->GetCellType();
  // Other kinds are drawn inside the cell's text margin less one pixel: an offset of 2 takes one
  // pixel off each side. The four kinds named here keep the full rectangle.
  if (type != ctNode && type != ctProgress && type != ctRangeIndicator && type != ctXPProgress)
    R = TRect(R.left + FXYOffset.x - 1, R.top + FXYOffset.y - 1, R.right - (FXYOffset.x - 1),
              R.bottom - (FXYOffset.y - 1));
  // Text claims two more pixels as a gap to the graphic; without text there is no gap.
  const int t = TextWidth > 0 ? TextWidth + 2 : 0;
  const int w = Details.Width, h = Details.Height, width = R.Width(), height = R.Height();
  const bool check = type == ctCheckBox || type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox;
  TCellVAlign vplace = Details.VAlign;
  // A check box follows its text's vertical alignment where that differs from the grid's.
  if (check && VA != FVAlignment) vplace = VA == vtaCenter ? vaCenter : VA == vtaBottom ? vaBottom : vaTop;

  TRect g;
  switch (Details.HAlign) {
    case haRight:
      g.left = R.right - w - 1;
      break;
    case haCenter:
      // A graphic wider than the cell is not centred, which would push its start out at the left;
      // it begins at the left edge instead.
      g.left = w < width ? R.left + (width - w) / 2 : R.left + 1;
      break;
    case haBeforeText:
      // Graphic and text are placed as one block. In a cell 100 wide with t = 40 and w = 16,
      // centring gives (100 - 40 - 16) / 2 = 22 here, and 40 + 22 = 62 for a graphic after the
      // text. The max keeps a block that is too wide from starting left of the cell.
      g.left = HA == taRightJustify ? std::max(R.left + 1, R.right - t - w)
               : HA == taCenter     ? std::max(R.left + 1, R.left + (width - t - w) / 2)
                                    : R.left + 1;
      break;
    case haAfterText:
      g.left = HA == taRightJustify ? R.right - w - 1
               : HA == taCenter     ? std::max(R.left + 1, R.left + t + (width - t - w) / 2)
                                    : R.left + t;
      break;
    case haFull:
      g.left = R.left;
      break;
    default:
      g.left = R.left + 1;
      break;
  }
  g.right = Details.HAlign == haFull ? R.right : Details.HAlign == haRight ? R.right - 1 : g.left + w;
  switch (vplace) {
    case vaBottom:
      g.top = R.bottom - h - 1;
      break;
    case vaCenter:
      g.top = h < height ? R.top + (height - h) / 2 : R.top + 1;
      break;
    case vaUnderText:
      g.top = R.bottom - h;
      break;
    case vaFull:
      g.top = R.top;
      break;
    default:
      g.top = R.top + 1;
      break;
  }
  // The bottom edge follows from the same choice as the top, so that g keeps height h except with
  // vaFull, where it spans the cell.
  g.bottom = vplace == vaFull ? R.bottom : vplace == vaBottom ? R.bottom - 1 : vplace == vaUnderText ? R.bottom
                                                                                                 : g.top + h;
  if (check) {
    // Beside the text, by the text's alignment.
    const bool plain = type == ctCheckBox;
    // Only ctCheckBox shares the cell with text; the other kinds replace it and ignore t. With a
    // width of 100, t = 40 and w = 16, a plain box goes to 100 - 40 - 16 - 1 = 43 for
    // right-aligned text, and to 60 / 2 - 16 = 14 for centred text, just before the text's start
    // at 30.
    if (HA == taRightJustify) g.left = R.right - (plain ? t : 0) - w - 1;
    else if (HA == taCenter)
      g.left = plain && t > 0 ? R.left + std::max(0, width - t) / 2 - w : R.left + std::max(0, width - w) / 2;
    else g.left = R.left + 1;
    // Long text would push the box out of the cell at the left; it stays at the edge instead.
    g.left = std::max(g.left, R.left + 1);
    g.right = g.left + w;
  }
  // Right-to-left reading shows the cell mirrored: a graphic placed at the left stands at the
  // right. Pictures, glyphs and captions themselves are not mirrored.
  const bool rtl = UseRightToLeftAlignment();
  // Done after all placing, so the rules above need to know only left-to-right layout.
  if (rtl) g = MirrorInside(g, R);

  switch (type) {
    case ctBitmap: {
      auto* b = dynamic_cast<TBitmap*>(Graphic->CellContent);
      if (!b || b->Empty()) break;
      if (Graphic->GetCellTransparent()) {
        // The bitmap's key colour shows what the cell shows: the selection or the cell's brush.
        const bool selected =
            FShowSelection && (FMouseActions->GetDisjunctRowSelect()
                                   ? GetOptions().Contains(goRowSelect) && ACol >= FixedCols() && RowIsSelected(ARow)
                                   : AState.Contains(gdSelected));
        DrawBitmapTransp(C, b, selected ? FSelectionColor : C->Brush()->GetColor(), g);
      } else {
        C->Draw(g.left, g.top, b);
      }
      break;
    }
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(Graphic->CellExtra); i && !i->Empty()) C->Draw(g.left, g.top, i);
      break;
    case ctImageList:
      if (FGridImages) FGridImages->Draw(C, g.left, g.top, Graphic->GetCellIndex());
      break;
    case ctDataImage:
      if (FGridImages) {
        // The image is the cell's number plus the stored offset: a cell holding 3 with offset 10
        // shows image 13. Text that is not a number throws and simply draws no image, as does an
        // index outside the image list.
        int index = -1;
        try {
          index = GetInts(RemapCol(ACol), ARow) + Graphic->GetCellIndex();
        } catch (const Exception&) {
          break;
        }
        if (index >= 0 && index < FGridImages->Count()) FGridImages->Draw(C, g.left, g.top, index);
      }
      break;
    case ctImages:
      if (const TIntList* list = dynamic_cast<TIntList*>(Graphic->CellContent); list && FGridImages) {
        // Side by side they follow the reading direction.
        const int step = rtl ? -FGridImages->Width() : FGridImages->Width();
        // Mirrored images start at the right end of g and step left, so the first one in the list
        // is the first one read. A stacked list only moves down and starts at g's left edge in
        // both directions.
        int x = rtl && Graphic->GetCellBoolean() ? g.right - FGridImages->Width() : g.left, y = g.top;
        for (int i = 0; i < list->Count(); ++i) {
          FGridImages->Draw(C, x, y, list->GetInteger(i));
          if (Graphic->GetCellBoolean()) x += step;
          else y += FGridImages->Height();
        }
      }
      break;
    case ctPicture:
      if (auto* p = dynamic_cast<TPicture*>(Graphic->CellContent); p && p->Graphic() && !p->Graphic()->Empty()) {
        p->Graphic()->SetTransparent(Graphic->GetCellTransparent());
        // For pictures CellAngle holds the stretch mode. Stretched ones fill g, whose size
        // GetPictureSize worked out; with noStretch the picture is drawn at its own size.
        if (Graphic->GetCellAngle() != noStretch) C->StretchDraw(g, p->Graphic());
        else C->Draw(g.left, g.top, p->Graphic());
      }
      break;
    case ctFilePicture:
      if (auto* p = dynamic_cast<TFilePicture*>(Graphic->CellContent)) p->DrawPicture(C, g);
      break;
    case ctProgressPie:
      DrawProgressPie(C, TRect(g.left, g.top, g.left + 20, g.top + 20), TCellGraphic::AsColor(Graphic->CellContent),
                      Graphic->GetCellAngle(), false);
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
      const int rc = RemapCol(ACol);
      // Plain and row check boxes keep their state in the graphic. The data-bound kinds have no
      // state of their own: they are checked when the cell's text equals the cell's check-true
      // text.
      const bool checked = type == ctCheckBox || type == ctRowCheckBox
                               ? Graphic->GetCellBoolean()
                               : GetCellEx(rc, ARow) == GetCheckTrue(rc, ARow);
      // GetCellReadOnly answers through this variable, so it starts out as enabled.
      bool enabled = true;
      GetCellReadOnly(rc, ARow, enabled);
      DrawCheck(C, g, checked, enabled);
      break;
    }
    case ctComment: {
      // A comment mark reuses CellAngle for the cell's own colour; clNone there means the grid's
      // comment colour.
      const TColor own = static_cast<TColor>(Graphic->GetCellAngle());
      const TColor mark = own != clNone ? own : FControlLook->GetCommentColor();
      if (FControlLook->GetCommentColor() == clNone) break;
      C->Brush()->SetColor(mark);
      C->Pen()->SetColor(mark);
      // The top right corner, or the top left one for right-to-left reading.
      auto x = [&](int X) { return rtl ? R.left + R.right - 1 - X : X; };
      // In a rectangle from 0 to 50 the triangle spans x 43 to 48; mirrored, 49 - 43 = 6 and 49 -
      // 48 = 1 put it at the left corner.
      const TPoint corners[3] = {TPoint(x(R.right - 7), R.top + 1), TPoint(x(R.right - 2), R.top + 1),
                                 TPoint(x(R.right - 2), R.top + 6)};
      C->Polygon(corners, 3);
      C->Brush()->SetColor(Color());
      break;
    }
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(Graphic->CellContent))
        i->Draw(C, TRect(R.left - 1, R.top - 1, R.right, R.bottom), RemapCol(ACol), ARow, AState.Contains(gdSelected),
                this);
      break;
    case ctRotated: {
      // The cell's text turned by the angle, from its start point, clipped to the cell.
      const AnsiString text = GetFormattedCell(RemapCol(ACol), ARow);
      // The same two-pixel inset that CalcTextPos applies, so the text is clipped to the area it
      // was placed in.
      const TRect box(R.left + 2, R.top + 2, R.right - 2, R.bottom - 2);
      // The cell's alignment comes packed, horizontal in the low byte and vertical in the high
      // one.
      const unsigned short alignment = GetCellAlignment(RemapCol(ACol), ARow);
      // A copy, because CalcTextPos overwrites the left and top of its rectangle with the text's
      // start point.
      TRect start = R;
      CalcTextPos(start, Graphic->GetCellAngle(), text, static_cast<TAlignment>(alignment & 0xFF),
                  static_cast<TVAlignment>(alignment >> 8));
      const TPoint at(start.left, start.top);
      TFont* font = C->Font();
      const int orientation = font->GetOrientation();
      const TColor color = font->GetColor();
      // The text step gave the colours back: a selected cell's text takes the selection's again.
      if (AState.Contains(gdSelected) && (!AState.Contains(gdFocused) || GetOptions().Contains(goDrawFocusSelected)) &&
          FShowSelection && FSelectionTextColor != clNone && !CellIsFixed(ACol, ARow))
        font->SetColor(FSelectionTextColor);
      // Font orientation is counted in tenths of a degree, so 45 degrees becomes 450.
      font->SetOrientation(Graphic->GetCellAngle() * 10);
      // The start point is the text's own top left corner, which holds only under this alignment.
      // Text alignment, brush style, orientation and colour are all put back below, since the
      // canvas goes on to draw other cells.
      const UINT align = SetTextAlign(C->Handle(), TA_LEFT | TA_TOP);
      const TBrushStyle style = C->Brush()->GetStyle();
      // A clear brush keeps the text output from painting a background over the cell.
      C->Brush()->SetStyle(bsClear);
      C->TextRect(box, at.x, at.y, text);
      C->Brush()->SetStyle(style);
      SetTextAlign(C->Handle(), align);
      font->SetOrientation(orientation);
      font->SetColor(color);
      break;
    }
    default:
      // Kinds not handled above get both the cell rectangle R and the placed rectangle g.
      DrawCellObject(C, ACol, ARow, R, g, Graphic, AState);
      break;
  }
}

// ---- where turned text starts ------------------------------------------------------------------------

void PlaceRotatedText(TRect& R, TAlignment HAlign, TVAlignment VAlign, int c, int d, int e, int f, int Angle) {
  // A clockwise angle is the counter-clockwise one it equals (-30 is 330), not a first-quadrant one.
  Angle = (Angle % 360 + 360) % 360;
  const int q = Angle <= 90 ? 1 : Angle <= 180 ? 2 : Angle <= 270 ? 3 : 4;
  const int l = R.left, r = R.right, t = R.top, b = R.bottom;
  int left = l;
  switch (HAlign) {
    case taLeftJustify:
      left = q == 1 ? l : q == 2 ? l + f : q == 3 ? l + e + f : l + e;
      break;
    case taRightJustify:
      left = q == 1 ? r - f - e : q == 2 ? r - e : q == 3 ? r : r - f;
      break;
    case taCenter:
      left = q == 1   ? l + (r - l - e - f) / 2
             : q == 2 ? r - (e + r - l - f) / 2
             : q == 3 ? r - (r - l - e - f) / 2
                      : l + (e + r - l - f) / 2;
      break;
  }
  // Half of the box height minus the cell height, so subtracting it from the top placement centres
  // the text. For d = 60, c = 0 and a cell 80 high it is -10, which moves the start from 60 to 70
  // and leaves 10 pixels above and below.
  const int half = (d + t + c - b) / 2;
  int top = t;
  switch (VAlign) {
    case vtaTop:
      top = q == 1 ? t + d : q == 2 ? t + c + d : q == 3 ? t + c : t;
      break;
    case vtaCenter:
      top = (q == 1 ? t + d : q == 2 ? t + c + d : q == 3 ? t + c : t) - half;
      break;
    case vtaBottom:
      top = q == 1 ? b - c : q == 2 ? b : q == 3 ? b - d : b - c - d;
      break;
  }
  R.left = left;
  R.top = top;
}

// Measures the unturned text and splits its width and height into horizontal and vertical parts
// for PlaceRotatedText. The parts are taken without sign, because the quadrant chosen there
// supplies the direction. On return only left and top are the start point; right and bottom are
// those of the inset rectangle.
void TAdvStringGrid::CalcTextPos(TRect& ARect, int Angle, const AnsiString& Text, TAlignment HAlign,
                                 TVAlignment VAlign) {
  ARect = TRect(ARect.left + 2, ARect.top + 2, ARect.right - 2, ARect.bottom - 2);
  const TSize ext = Canvas()->TextExtent(Text);
  const double g = Angle * M_PI / 180.0;
  const int f = std::abs(static_cast<int>(std::trunc(std::cos(g) * ext.cx)));
  const int e = std::abs(static_cast<int>(std::trunc(std::sin(g) * ext.cy)));
  const int d = std::abs(static_cast<int>(std::trunc(std::sin(g) * ext.cx)));
  const int c = std::abs(static_cast<int>(std::trunc(std::cos(g) * ext.cy)));
  PlaceRotatedText(ARect, HAlign, VAlign, c, d, e, f, Angle);
}

// ---- adding, reading and removing --------------------------------------------------------------------

void TAdvStringGrid::AddBitmap(int ACol, int ARow, TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign,
                               TCellVAlign VAlign) {
  CreateCellGraphic(ACol, ARow)->SetBitmap(ABitmap, Transparent, HAlign, VAlign);
}

// Puts an empty bitmap into the cell and returns it for the caller to fill. SetCellCreated marks
// it as made here, unlike one handed in through AddBitmap; CreateIcon, CreatePicture and
// CreateFilePicture follow the same pattern.
TBitmap* TAdvStringGrid::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* b = new TBitmap();
  g->SetBitmap(b, Transparent, HAlign, VAlign);
  g->SetCellCreated(true);
  return b;
}

// Null unless the stored graphic is of this very kind, so a caller need not check the type first.
// GetPicture and GetFilePicture work alike.
TBitmap* TAdvStringGrid::GetBitmap(int ACol, int ARow) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  return g && g->GetCellType() == ctBitmap ? dynamic_cast<TBitmap*>(g->CellContent) : nullptr;
}

void TAdvStringGrid::AddIcon(int ACol, int ARow, TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign) {
  CreateCellGraphic(ACol, ARow)->SetIcon(AIcon, HAlign, VAlign);
}

TIcon* TAdvStringGrid::CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* i = new TIcon();
  g->SetIcon(i, HAlign, VAlign);
  g->SetCellCreated(true);
  return i;
}

void TAdvStringGrid::AddPicture(int ACol, int ARow, TPicture* APicture, bool Transparent, TStretchMode StretchMode,
                                int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
  CreateCellGraphic(ACol, ARow)->SetPicture(APicture, Transparent, StretchMode, Padding, HAlign, VAlign);
}

TPicture* TAdvStringGrid::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                        TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* p = new TPicture();
  g->SetPicture(p, Transparent, StretchMode, Padding, HAlign, VAlign);
  g->SetCellCreated(true);
  return p;
}

TPicture* TAdvStringGrid::GetPicture(int ACol, int ARow) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  return g && g->GetCellType() == ctPicture ? dynamic_cast<TPicture*>(g->CellContent) : nullptr;
}

void TAdvStringGrid::AddFilePicture(int ACol, int ARow, TFilePicture* APicture, bool Transparent,
                                    TStretchMode StretchMode, int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
  CreateCellGraphic(ACol, ARow)->SetFilePicture(APicture, Transparent, StretchMode, Padding, HAlign, VAlign);
}

TFilePicture* TAdvStringGrid::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                                int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* p = new TFilePicture();
  g->SetFilePicture(p, Transparent, StretchMode, Padding, HAlign, VAlign);
  g->SetCellCreated(true);
  return p;
}

TFilePicture* TAdvStringGrid::GetFilePicture(int ACol, int ARow) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  return g && g->GetCellType() == ctFilePicture ? dynamic_cast<TFilePicture*>(g->CellContent) : nullptr;
}

// Without an image list nothing happens, and a graphic already in the cell stays.
void TAdvStringGrid::AddImageIdx(int ACol, int ARow, int Index, TCellHAlign HAlign, TCellVAlign VAlign) {
  if (FGridImages) CreateCellGraphic(ACol, ARow)->SetImageIdx(Index, HAlign, VAlign);
}

// Index is written only when the result is true; otherwise the caller's value is left as it was.
bool TAdvStringGrid::GetImageIdx(int ACol, int ARow, int& Index) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  if (!FGridImages || !g || g->GetCellType() != ctImageList) return false;
  Index = g->GetCellIndex();
  return true;
}

// Offset is not the image itself: drawing adds the cell's number to it.
void TAdvStringGrid::AddDataImage(int ACol, int ARow, int Offset, TCellHAlign HAlign, TCellVAlign VAlign) {
  if (FGridImages) CreateCellGraphic(ACol, ARow)->SetDataImage(Offset, HAlign, VAlign);
}

// Asks about the cell that BaseCell returns, which may differ from the coordinates given.
bool TAdvStringGrid::HasDataImage(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.x, b.y) == ctDataImage;
}

// The graphic carries only the angle. The text is the cell's own and is read again at each
// drawing, so later edits to the cell show up turned as well.
void TAdvStringGrid::AddRotated(int ACol, int ARow, int Angle, const AnsiString& Text) {
  CreateCellGraphic(ACol, ARow)->SetAngle(Angle);
  SetCellEx(ACol, ARow, Text);
}

bool TAdvStringGrid::IsRotated(int ACol, int ARow, int& Angle) {
  const TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  if (!g || g->GetCellType() != ctRotated) return false;
  Angle = g->GetCellAngle();
  return true;
}

// Sets the angle on the graphic already stored, creating one only for a cell without any, and
// leaves the cell's text alone; AddRotated replaces both.
void TAdvStringGrid::SetRotated(int ACol, int ARow, int Angle) {
  TCellGraphic* g = StoredGraphic(this, ACol, ARow);
  (g ? g : CreateCellGraphic(ACol, ARow))->SetAngle(Angle);
}

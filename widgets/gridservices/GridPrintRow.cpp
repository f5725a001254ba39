// The row printer: one grid row of a column band on the page, cell by cell (background, text of
// every kind, picture or control, the application's drawing, the cell's lines).
#include <algorithm>
#include <cmath>

#include "platform/forms/Printers.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvObj.h"
#include "widgets/grid/HTMLOutputs.h"
#include "widgets/grid/RotatedText.h"
#include "widgets/gridservices/GridPrint.h"

namespace {

// The merge span a cell holds itself: its area's for the base cell, none for the other parts.
TPoint OwnSpan(TAdvStringGrid* g, int rc, int row) {
  // A span counts the extra columns and rows, so (1, 0) is a cell two columns wide and (0, 0) is a
  // cell on its own.
  return g->IsMergedCell(rc, row) && g->IsBaseCell(rc, row) ? g->CellSpan(rc, row) : TPoint(0, 0);
}

// A text's room in its cell: 4 units in from the side it is aligned to (from both when centred).
TRect Padded(const TRect& R, TAlignment A) {
  return TRect(A == taRightJustify ? R.left : R.left + 4, R.top, A == taLeftJustify ? R.right : R.right - 4, R.bottom);
}

}  // namespace

bool TAdvStringGrid::PrintPageDrawn(const TPrintRun& Run) const {
  // PagesDone counts finished pages, so the page in progress is one more: with 2 to 3 wanted and
  // PagesDone at 0, this is page 1 and nothing is drawn.
  const int page = Run.PagesDone + 1;
  return Run.Drawing() && page >= FFromPage && page <= FToPage;
}

// Returns the row's full height even when the page is skipped or the band is empty, so a caller
// gets the same figure with or without drawing. Y is the row's top edge; page heights count
// upwards, so everything below it has a smaller y. First and Last are column positions, both
// included.
int TAdvStringGrid::PrintRow(TPrintRun& Run, int Y, int First, int Last, int ARow) {
  // The scale is a field of the grid rather than an argument, so it is set before the height is
  // worked out and goes back to 1 before the return.
  FPrintFontScale = Run.Scale;
  const TPrintSettings* ps = FPrintSettings.get();
  const int h = std::max(0, PrintRowHeight(Run, ARow));
  // The gap counts once above and once below: a LineGap of 5 and a row spacing of 3 add 13 to h
  // and its PrintEighth part.
  const int rowHeight = 2 * Run.LineGap + h + PrintEighth(h) + ps->GetRowSpacing();
  if (PrintPageDrawn(Run) && First <= Last) {
    SizePrintTables();
    for (int c = First; c <= Last; ++c) {
      if (!PrintableCol(c)) continue;
      // From here on c is the column's position, used for widths and offsets, while rc is the real
      // column, used for contents and merging. Mixing them up would pair one column's text with
      // another's place.
      const int rc = RealColIndex(c);
      const TPoint span = OwnSpan(this, rc, ARow);
      int width = 0;
      // A merged base cell takes the widths of all its columns: widths 100, 80 and 60 with a
      // spacing of 4 and span.x = 2 give 104 + 84 + 64 = 252. The second condition stops the sum
      // at the end of the table.
      for (int k = 0; k <= span.x && c + k < static_cast<int>(FPrintColWidths.size()); ++k)
        width += FPrintColWidths[static_cast<std::size_t>(c + k)] + Run.CellSpacing;
      int height = 0;
      // With row autosizing off, the rows of a tall area can differ in height, so each one is
      // measured from the grid. Otherwise they all count as tall as this row.
      if (ps->GetNoAutoSizeRow() && span.y > 0) {
        for (int r = ARow; r <= ARow + span.y && r < RowCount(); ++r) {
          // A grid row 24 high at a ScreenToPrint of 5 gives (24 - 4) * 5 = 100; a row lower than
          // 4 would go negative and is held at 0.
          const int t = std::max(0, static_cast<int>(std::trunc((RowHeights(r) - 4) * Run.ScreenToPrint)));
          height += t + PrintEighth(t) + 2 * Run.LineGap + ps->GetRowSpacing();
        }
      } else {
        height = (span.y + 1) * rowHeight;
      }
      const int left = FPrintColOffsets[static_cast<std::size_t>(c)];
      // The base cell prints the contents for its whole area, so the other parts skip this step,
      // but they still go through PrintCellLines. The lines come second so that the cell's
      // background does not cover them.
      if (!IsMergedNonBaseCell(rc, ARow)) PrintCell(Run, c, ARow, TRect(left, Y, left + width, Y - height), rowHeight);
      PrintCellLines(Run, c, ARow, Y, width, height, rowHeight);
    }
  }
  FPrintFontScale = 1;
  return rowHeight;
}

// Draws in pixels, so Device must already be converted with PageToPixels while the page's mapping
// is still on. The mapping mode is put back before the return. The result carries what HTMLDrawEx
// reports, such as XSize and YSize.
THTMLOutputs TAdvStringGrid::PrintHTML(TPrintRun& Run, const AnsiString& Html, const TRect& Device, bool Measure) {
  HDC dc = Run.Canvas->Handle();
  const int mode = SetMapMode(dc, MM_TEXT);
  THTMLOutputs o;
  HTMLDrawEx(Run.Canvas, Html, Device, FGridImages, 0, 0, -1, -1, 1, false, Measure, true, false, false, false, true,
             false, Run.DpiRatio, FURLColor, clNone, clNone, clGray, o.Anchor, o.Strip, o.FocusAnchor, o.AnchorHint,
             o.XSize, o.YSize, o.HyperLinks, o.MouseLink, o.HoverRect, o.ControlRect, o.ControlID, o.ControlValue,
             o.ControlType, FPictureCache.get(), FPictureContainer, nullptr);
  SetMapMode(dc, mode);
  return o;
}

// ACol is a column position, R the cell or its whole merge area with top above bottom, and
// RowHeight the height of a single row. The steps depend on their order: the canvas must carry the
// cell's font before text is measured, and its brush until the picture is printed.
void TAdvStringGrid::PrintCell(TPrintRun& Run, int ACol, int ARow, TRect R, int RowHeight) {
  TCanvas* C = Run.Canvas;
  HDC dc = C->Handle();
  const TPrintSettings* ps = FPrintSettings.get();
  const int rc = RealColIndex(ACol);
  const int rowSpacing = ps->GetRowSpacing();
  const double stp = Run.ScreenToPrint;

  // 1-3: the cell's print appearance on the canvas.
  Run.SavedBrush.Assign(C->Brush());
  Run.SavedFont.AssignExact(C->Font());  // put back exactly, at the canvas's resolution
  // The work copies go to GetVisualProperties by pointer to be adjusted for this cell; the saved
  // copies stay untouched for step 11.
  Run.WorkBrush.Assign(C->Brush());
  Run.WorkFont.Assign(C->Font());
  Run.WorkFont.SetSize(Run.PrintFontSize);
  TGridDrawState state;
  TColor colorTo, mirror, mirrorTo;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = FWordWrapEx;
  TCellGradientDirection gd;
  GetVisualProperties(ACol, ARow, state, true, false, true, &Run.WorkBrush, colorTo, mirror, mirrorTo, &Run.WorkFont,
                      ha, va, ww, gd);
  C->Brush()->Assign(&Run.WorkBrush);
  C->Font()->Assign(&Run.WorkFont);
  // Assign brings the font's own height along, so the height in page units has to be set after it.
  C->Font()->SetHeight(MapFontHeight(Run.WorkFont.GetSize()));
  // The raw GDI text calls below take their colour from the device context, which needs a real RGB
  // value instead of a system colour number.
  SetTextColor(dc, ColorToRGB(C->Font()->GetColor()));

  // 4: the text and its kind.
  AnsiString text = HasDataCell(rc, ARow) ? AnsiString() : GetFormattedCell(rc, ARow);
  TTextType tt = TextType(text, FEnableHTML);
  if (tt == ttFormula) {
    // The result counts as plain text from here on, so a result that looks like markup is not
    // drawn as HTML.
    text = CalcCell(rc, ARow);
    tt = ttText;
  }

  // 5: background.
  const TColor pen = C->Pen()->GetColor();
  // Rectangle outlines with the pen, so the pen borrows the brush colour to leave no visible
  // frame; the cell's real lines come later from PrintCellLines.
  C->Pen()->SetColor(C->Brush()->GetColor());
  C->Rectangle(R);
  C->Pen()->SetColor(pen);

  // 6: alignment, line height.
  const unsigned short alignment = GetCellAlignment(ACol, ARow);
  // The low byte is the horizontal alignment and the high byte the vertical one: 0x0102 gives 2
  // and 1. These place ordinary text, while ha serves the check boxes of step 8 and va the rotated
  // text.
  const auto a = static_cast<TAlignment>(alignment & 0xFF);
  const auto cellVA = static_cast<TVAlignment>(alignment >> 8);
  int L = std::abs(C->TextHeight("gh")) + rowSpacing;
  L += PrintEighth(L);

  // 7: rotation, placed by the widest line.
  TCellGraphic* g = GetCellGraphic(rc, ARow);
  const bool rotated = g && g->GetCellType() == ctRotated;
  HFONT previous = nullptr;
  int A = 0, B = 0, Cx = 0, D = 0, angle = 0;
  if (rotated) {
    angle = g->GetCellAngle();
    int widest = 0;
    AnsiString rest = text;
    // GetNextLine takes each line off rest, which ends the loop. Widths are measured before the
    // rotated font is selected, as the sums below need the unturned width.
    do {
      widest = std::max(widest, C->TextWidth(GetNextLine(rest, FMultilinecells)));
    } while (!rest.empty());
    // The page turns text counter-clockwise as the screen does, which the placement below expects;
    // only a printer whose landscape is not a turn by 270 degrees turns it the other way.
    const bool turnBack = FPrinterRotationFix && Run.Mode == prPrint && Printer()->DeviceCapabilities(DC_ORIENTATION) != 270;
    SelectRotatedFont(C, turnBack ? -angle : angle, previous);
    const double d = angle * M_PI / 180.0;
    // A and Cx are the widest line's extent across and down the page, B and D the same for the
    // line height. At 90 degrees, with a width of 300 and L of 40, A = 0, B = 40, Cx = 300 and D =
    // 0.
    A = std::abs(static_cast<int>(std::trunc(std::cos(d) * widest)));
    B = std::abs(static_cast<int>(std::trunc(std::sin(d) * L)));
    Cx = std::abs(static_cast<int>(std::trunc(std::sin(d) * widest)));
    D = std::abs(static_cast<int>(std::trunc(std::cos(d) * L)));
  }

  // 8: the picture's rectangle, and the text's room beside it.
  const bool graphic = ps->GetPrintGraphics() && g && !rotated;
  // Both start as the whole cell. The cases below change just the edges they need, so haFull and
  // vaFull stretch the picture over the cell and a centred picture takes no room from the text.
  TRect T = R, P = R;
  if (graphic) {
    const TPoint s = GetPrintGraphicSize(rc, ARow, ColWidths(ACol), RowHeights(ARow), 0);
    const int pw = Run.ToPage(s.x), ph = Run.ToPage(s.y);
    switch (g->GetCellHAlign()) {
      case haLeft:
      case haBeforeText:
        // One screen pixel, converted to page units, separates the picture from the cell's left
        // edge.
        P.left = R.left + static_cast<int>(std::lround(stp));
        P.right = P.left + pw;
        T.left = P.left + pw;
        break;
      case haRight:
      case haAfterText:
        P.left = R.right - pw;
        T.right = R.right - pw;
        break;
      case haCenter:
        P.left = R.left + (R.Width() - pw) / 2;
        P.right = P.left + pw;
        break;
      case haFull:
        break;
    }
    const int cellHeight = R.top - R.bottom;
    switch (g->GetCellVAlign()) {
      case vaTop:
        P.bottom = R.top - ph;
        break;
      case vaBottom:
        P.top = R.bottom + ph;
        break;
      case vaCenter:
        // Heights shrink downwards: with the cell from 1000 to 600 and a picture 100 high, the top
        // is 1000 - 150 = 850 and the bottom 750.
        P.top = R.top - (cellHeight - ph) / 2;
        P.bottom = P.top - ph;
        break;
      case vaUnderText:
        // The picture stands on the cell's bottom edge and the text's room ends where the picture
        // begins, so the two do not overlap.
        P.top = R.bottom + ph;
        T.bottom = R.bottom + ph;
        break;
      case vaAboveText:
        P.bottom = R.top - ph;
        T.top = R.top - ph;
        break;
      case vaFull:
        break;
    }
    const TCellType ct = g->GetCellType();
    const bool check = ct == ctCheckBox || ct == ctDataCheckBox || ct == ctVirtCheckBox || ct == ctRowCheckBox;
    // A check box without text follows the cell's alignment instead of the graphic's own; its
    // width and vertical place stay as worked out above.
    if (check && text.empty() && (ha == taRightJustify || ha == taCenter)) {
      const int w = P.Width();
      P.left = ha == taRightJustify ? R.right - w : R.left + (R.Width() - w) / 2;
      P.right = P.left + w;
    }
  }

  // 9: the text by its kind.
  SizePrintTables();
  // Text running past the page is cut at the offset after the band's last column, so the offsets
  // table needs an entry at BandLast + 1.
  if (T.right > Run.PageWidth) T.right = FPrintColOffsets[static_cast<std::size_t>(Run.BandLast + 1)];
  const UINT rtl = UseRightToLeftAlignment() ? UINT(DT_RTLREADING) : 0u;
  if (tt == ttHTML) {
    const int size = C->Font()->GetSize();
    // HTML is drawn in pixel mode, where the font height in page units does not fit, so the scaled
    // size is used: 10 at a scale of 0.75 truncates to 7. Afterwards the size goes back first and
    // the page height last, as in step 3.
    C->Font()->SetSize(static_cast<int>(std::trunc(Run.PrintFontSize * Run.Scale)));
    C->Brush()->SetStyle(bsClear);
    PrintHTML(Run, text, PageToPixels(dc, T), false);
    C->Font()->SetSize(size);
    C->Font()->SetHeight(MapFontHeight(Run.WorkFont.GetSize()));
    C->Brush()->SetStyle(bsSolid);
  } else if (tt == ttRTF) {
    C->Brush()->SetStyle(bsClear);
    RTFPaint(rc, ARow, T, C);
    C->Brush()->SetStyle(bsSolid);
  } else if (tt == ttUnicode) {
    C->TextRect(T, T.left, T.top, AnsiString());
    T.left += static_cast<int>(std::lround(2 * stp));
    WideString w = DecodeWideStr(text);
    UINT flags = DT_NOPREFIX | DrawTextAlignment(a);
    if (FWordWrapEx || Run.Wraps(ACol)) flags |= DT_WORDBREAK;
    RECT r = T;
    DrawTextExW(dc, w.data(), static_cast<int>(w.size()), &r, flags, nullptr);
  } else if (((ww && ps->GetNoAutoSize()) || Run.Wraps(ACol)) && !rotated) {
    C->TextRect(T, T.left, T.top, AnsiString());
    T.left += static_cast<int>(std::lround(2 * stp));
    // The padding comes on top of the two screen pixels: at a scale of 5, left-aligned text
    // starting from 100 moves to 110 and then to 114.
    RECT r = Padded(T, a);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r,
              DrawTextAlignment(a) | DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX | rtl);
  } else if (LinesInText(text, FMultilinecells) <= 1) {
    // The room is one row high even in a merged cell, so level text stays in the area's first row;
    // the rotated branch extends it.
    TRect tr(T.left, T.top, T.right, T.top - RowHeight - rowSpacing);
    AnsiString rest = text;
    AnsiString line = GetNextLine(rest, FMultilinecells);
    if (FURLShow && !FURLFull) StripURLProtocol(line);
    if (rotated) {
      const TPoint span = OwnSpan(this, rc, ARow);
      // With span.y = 2 and a row of 120 without spacing, the bottom moves from 120 to 360 below
      // the top.
      if (span.y > 0) tr.bottom -= span.y * (rowSpacing + RowHeight);
      // A merged cell's text turns within the whole merge area.
      if (span.x > 0) tr.right = FPrintColOffsets[static_cast<std::size_t>(std::min<int>(
                                  ACol + span.x + 1, static_cast<int>(FPrintColOffsets.size()) - 1))];
      TRect place = tr;
      // The vertical extents go in negated because the page counts upwards. The call moves place,
      // whose left and top are then the starting point of the text.
      PlaceRotatedText(place, a, va, -D, -Cx, B, A, angle);
      RECT clip = R;
      ExtTextOutA(dc, place.left, place.top, ETO_CLIPPED, &clip, line.data(), static_cast<UINT>(line.size()), nullptr);
    } else {
      RECT r;
      UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_EDITCONTROL | DT_TOP | DrawTextAlignment(a) | rtl;
      // With this option the text starts at FXYOffset instead of the usual padding, and an
      // ellipsis marks text too long for the column.
      if (FEnhTextSize && ps->GetNoAutoSize()) {
        r = TRect(tr.left + FXYOffset.x, tr.top + FXYOffset.y, tr.right, tr.bottom);
        flags |= DT_END_ELLIPSIS;
      } else {
        r = Padded(tr, a);
      }
      C->Brush()->SetStyle(bsClear);
      DrawTextA(dc, line.data(), static_cast<int>(line.size()), &r, flags);
      C->Brush()->SetStyle(bsSolid);
    }
  } else {
    const int lines = LinesInText(text, FMultilinecells);
    const int cellHeight = RowHeight;
    int v = 0;
    if (!IsMergedCell(rc, ARow)) {
      // v is the drop from the top to the first line: a cell of 200 with three lines of 40 gives
      // 40 when centred and 80 at the bottom. Text taller than the cell makes v negative, and the
      // clip rectangle cuts what sticks out. Merged cells keep v at 0.
      if (cellVA == vtaCenter) v = (cellHeight - (L - rowSpacing) * lines) / 2;
      else if (cellVA == vtaBottom) v = cellHeight - (L - rowSpacing) * lines;
    }
    AnsiString rest = text;
    int top = T.top;
    RECT clip = R;
    C->Brush()->SetStyle(bsClear);
    for (int i = 0; i < lines; ++i) {
      AnsiString line = GetNextLine(rest, FMultilinecells);
      if (FURLShow && !FURLFull) StripURLProtocol(line);
      const int lw = C->TextWidth(line);
      const int x = a == taRightJustify ? T.right - 4 - lw : a == taCenter ? T.left + (T.right - T.left - lw) / 2
                                                                           : T.left + 4;
      ExtTextOutA(dc, x, top - v, ETO_CLIPPED, &clip, line.data(), static_cast<UINT>(line.size()), nullptr);
      // The drop is moved into top once, after the first line. From a top of 1000 with v = 40 and
      // a line step of 40, the lines land at 960, 920 and 880.
      if (i == 0) {
        top -= v;
        v = 0;
      }
      top -= L - rowSpacing;
    }
    C->Brush()->SetStyle(bsSolid);
  }

  // 10: picture or control.
  if (graphic) PrintCellGraphic(Run, ACol, ARow, g, P, R);

  // 11: the rotated font goes, the cell's font and brush come back.
  RestoreRotatedFont(C, previous);
  C->Font()->Assign(&Run.SavedFont);
  C->Brush()->Assign(&Run.SavedBrush);

  // 12: the application's own drawing, in pixels.
  if (OnCustomCellDraw) {
    // The rectangle covers one row even for a tall merged cell. It is converted before the switch
    // to MM_TEXT, since afterwards the page's mapping would be gone.
    const TRect d = PageToPixels(dc, TRect(R.left, R.top, R.right, R.top - RowHeight));
    const int mode = SetMapMode(dc, MM_TEXT);
    const int size = C->Font()->GetSize();
    C->Font()->SetSize(Run.PrintFontSize);
    OnCustomCellDraw(this, C, rc, ARow, TGridDrawState(), d, true);
    SetMapMode(dc, mode);
    C->Font()->SetSize(size);
  }
}

// P is the picture's place from step 8, and CellR the whole cell, which the progress bar needs.
// Content of another class than the cell type expects prints nothing.
void TAdvStringGrid::PrintCellGraphic(TPrintRun& Run, int ACol, int ARow, TCellGraphic* G, TRect P, TRect CellR) {
  TCanvas* C = Run.Canvas;
  HDC dc = C->Handle();
  const int rc = RealColIndex(ACol);
  // A picture of the image list on the cell's colour, stretched into Box.
  auto image = [&](int Index, const TRect& Box) {
    if (!FGridImages) return;
    TBitmap b;
    b.SetSize(FGridImages->Width(), FGridImages->Height());
    // The cell's colour is laid down first so that it shows through wherever the image leaves the
    // bitmap unpainted.
    b.Canvas()->Brush()->SetColor(C->Brush()->GetColor());
    b.Canvas()->FillRect(TRect(0, 0, b.Width(), b.Height()));
    FGridImages->Draw(b.Canvas(), 0, 0, Index);
    PrintBitmap(C, Box, &b);
  };
  switch (G->GetCellType()) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(G->CellContent)) PrintBitmap(C, P, b);
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(G->CellExtra); i && i->Handle()) {
        ICONINFO info{};
        if (GetIconInfo(i->Handle(), &info)) {
          // The order matters: the mask is copied first, leaving black where the icon is solid and
          // white elsewhere, and the XOR then sets the colours into the black part. GetIconInfo
          // hands over both bitmaps, so they are deleted here.
          PrintBitmap(C, P, info.hbmMask, SRCCOPY);
          PrintBitmap(C, P, info.hbmColor, SRCINVERT);
          if (info.hbmMask) DeleteObject(info.hbmMask);
          if (info.hbmColor) DeleteObject(info.hbmColor);
        }
      }
      break;
    case ctImageList:
      image(G->GetCellIndex(), P);
      break;
    case ctDataImage:
      try {
        image(GetInts(rc, ARow), P);
      } catch (const Exception&) {
        // a cell that holds no number shows no picture
      }
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: {
      // Downwards from the picture's top like every other picture.
      P.bottom = P.top - Run.ToPage(GetPrintGraphicSize(rc, ARow, 0, 0, 0).y);
      bool checked = false;
      GetCheckBoxState(rc, ARow, checked);
      UINT state = DFCS_BUTTONCHECK;
      if (checked) state |= DFCS_CHECKED;
      if (FControlLook->GetControlStyle() == csFlat) state |= DFCS_FLAT;
      RECT r = P;
      DrawFrameControl(dc, &r, DFC_BUTTON, state);
      break;
    }
    case ctRadio: {
      P.bottom = P.top - Run.ToPage(GetPrintGraphicSize(rc, ARow, 0, 0, 0).y);
      // DrawRadio works in pixels, so the rectangle is converted while the page's mapping still
      // holds.
      const TRect d = PageToPixels(dc, P);
      const int mode = SetMapMode(dc, MM_TEXT);
      const TStrings* group = GetRadioStrings(rc, ARow);
      DrawRadio(C, d, group ? group->Count() : 0, G->GetCellIndex(), G->GetCellBoolean(), false,
                dynamic_cast<TStrings*>(G->CellContent), false, rc, ARow);
      SetMapMode(dc, mode);
      break;
    }
    case ctImages:
      if (const TIntList* list = dynamic_cast<TIntList*>(G->CellContent); list && FGridImages) {
        const int iw = Run.ToPage(FGridImages->Width()), ih = Run.ToPage(FGridImages->Height());
        for (int i = 0; i < list->Count(); ++i) {
          // The flag chooses a row or a column of images. With P.left at 50 and images 100 wide,
          // the third spans 250 to 350; stacked, each one starts an image height lower.
          const TRect box = G->GetCellBoolean() ? TRect(P.left + i * iw, P.top, P.left + (i + 1) * iw, P.bottom)
                                                : TRect(P.left, P.top - i * ih, P.right, P.top - (i + 1) * ih);
          image(list->GetInteger(i), box);
        }
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      TBitmap b;
      // Either kind of picture is first drawn into a bitmap on the cell's colour. Without a usable
      // picture the bitmap stays empty and nothing is printed.
      if (auto* p = dynamic_cast<TPicture*>(G->CellContent); p && p->Graphic() && !p->Graphic()->Empty()) {
        b.SetSize(p->Width(), p->Height());
        b.Canvas()->Brush()->SetColor(C->Brush()->GetColor());
        b.Canvas()->FillRect(TRect(0, 0, b.Width(), b.Height()));
        b.Canvas()->Draw(0, 0, p->Graphic());
      } else if (auto* f = dynamic_cast<TFilePicture*>(G->CellContent); f && f->Width() > 0 && f->Height() > 0) {
        b.SetSize(f->Width(), f->Height());
        b.Canvas()->Brush()->SetColor(C->Brush()->GetColor());
        b.Canvas()->FillRect(TRect(0, 0, b.Width(), b.Height()));
        f->DrawPicture(b.Canvas(), TRect(0, 0, b.Width(), b.Height()));
      }
      if (!b.Empty()) PrintBitmap(C, P, &b);
      break;
    }
    case ctProgress: {
      const TControlLook* look = FControlLook.get();
      // The bar runs to the cell's right edge, not to that of the picture's rectangle.
      TRect bar(P.left, P.top + Run.ToPage(2), CellR.right, P.bottom - Run.ToPage(4));
      double value = 0;
      try {
        value = GetFloats(rc, ARow);
      } catch (const Exception&) {
        // A cell that holds no number is shown as a bar at 0.
        value = 0;
      }
      // For a progress bar the graphic's fields hold colours: CellContent and CellExtra are read
      // as colour values, and the index and angle as text colours.
      const TColor color = TCellGraphic::AsColor(G->CellContent);
      const TColor back = TCellGraphic::AsColor(G->CellExtra);
      TColor text = TColor(G->GetCellIndex()), backText = TColor(G->GetCellAngle());
      if (!G->GetCellBoolean()) {
        // Without the flag, the text colours are the complements of what lies behind them:
        // 0x0000FF gives 0xFFFF00.
        text = TColor(ColorToRGB(color) ^ 0xFFFFFF);
        backText = TColor(ColorToRGB(back) ^ 0xFFFFFF);
      }
      DrawProgressLin(C, bar, color, text, back, backText, value, look->GetProgressMarginX(),
                      look->GetProgressMarginY(), G->GetCellErrFrom(), G->GetCellErrLen(), G->GetCellText(),
                      look->GetProgressBorderColor(), true);
      C->Pen()->SetColor(clBlack);
      break;
    }
    case ctProgressPie: {
      int value = 0;
      try {
        value = GetInts(rc, ARow);
      } catch (const Exception&) {
        value = 0;
      }
      DrawProgressPie(C, P, TCellGraphic::AsColor(G->CellContent), value, true);
      break;
    }
    default:
      break;
  }
}

// Starts from the borders of the print settings, adapts them to merging, passes them with the pen
// to GetCellPrintBorder and then draws. The non-base parts of a merged area come here too, with
// their own width and height. The pen is put back at the end.
void TAdvStringGrid::PrintCellLines(TPrintRun& Run, int ACol, int ARow, int Y, int CellWidth, int CellHeight,
                                    int RowHeight) {
  TCanvas* C = Run.Canvas;
  const TPrintSettings* ps = FPrintSettings.get();
  const int rc = RealColIndex(ACol);
  TPen saved;
  saved.Assign(C->Pen());
  TCellBorders b;
  switch (ps->GetBorders()) {
    case pbSingle:
    case pbDouble:
      b << cbTop << cbLeft << cbRight << cbBottom;
      break;
    case pbHorizontal:
    case pbAroundHorizontal:
      b << cbTop << cbBottom;
      break;
    case pbVertical:
    case pbAroundVertical:
      b << cbLeft << cbRight;
      break;
    default:
      break;
  }
  const TPoint span = OwnSpan(this, rc, ARow);
  // With pbSingle and two cells merged side by side, the base loses left and right here and
  // regains left below, while the other part loses left. The base draws top, left and bottom, the
  // other top, right and bottom, and no line falls between them.
  if (span.x > 0) b >> cbLeft >> cbRight;
  if (span.y > 0) b >> cbTop >> cbBottom;
  if (IsMergedNonBaseCell(rc, ARow)) {
    const TPoint base = BaseCell(rc, ARow);
    if (base.y != ARow) b >> cbTop;
    if (base.x != rc) b >> cbLeft;
  } else if (IsMergedCell(rc, ARow) && (ps->GetBorders() == pbSingle || ps->GetBorders() == pbDouble)) {
    b << cbTop << cbLeft;
  }
  GetCellPrintBorder(rc, ARow, C->Pen(), b);
  const int left = FPrintColOffsets[static_cast<std::size_t>(ACol)];
  int right = left + CellWidth;
  const int top = Y;
  int bottom = Y - CellHeight;
  // An area reaching into the footer is cut back to this row and gets no bottom line, as it does
  // not end here. With a limit of 150, Y = 400 and a height of 300, the bottom would be 100, so a
  // row of 100 ends it at 300.
  if (bottom < Run.PageBottom + ps->GetFooterSize()) {
    bottom = Y - RowHeight;
    b >> cbBottom;
  }
  if (right > Run.PageWidth) right = FPrintColOffsets[static_cast<std::size_t>(Run.BandLast + 1)];
  const int pw = C->Pen()->GetWidth();
  if (b.Contains(cbLeft)) {
    C->MoveTo(left, top);
    C->LineTo(left, bottom);
  }
  if (b.Contains(cbRight)) {
    // The right line lies a pen's width inside the cell, clear of the next column's left line: 496
    // for an edge at 500 and a pen of 4. The grid's last column has no neighbour and uses the edge
    // itself.
    const int x = ACol == ColCount() - 1 ? right : right - pw;
    C->MoveTo(x, top);
    C->LineTo(x, bottom);
  }
  if (b.Contains(cbTop)) {
    C->MoveTo(left, top);
    C->LineTo(right, top);
  }
  if (b.Contains(cbBottom)) {
    C->MoveTo(left, bottom);
    C->LineTo(right, bottom);
  }
  C->Pen()->Assign(&saved);
}

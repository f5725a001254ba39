// Printing's shared state and its measuring: font sizes on paper, which rows and columns a
// selected-only run prints, the print widths of the columns, row heights and cell sizes.
#include <algorithm>
#include <cmath>

#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvObj.h"
#include "widgets/grid/HTMLOutputs.h"
#include "widgets/gridservices/GridPrint.h"

// Finds print sizes in tenths of a millimetre for the page builder. CalcPrintColWidths gives a
// column its widest cell and PrintRowHeight a row its tallest, both through PrintCellSize, which
// measures one cell in its own print font. Column widths must be settled before row heights, since
// wrapped texts are measured inside them. The selection tests decide which rows and columns a
// selected-only run takes. MapFontHeight turns points into a scaled font height, negative as
// Windows wants it for the character height: 10 points at scale 1 give -35.
int TAdvStringGrid::MapFontHeight(int Size) const {
  return -static_cast<int>(std::trunc(Size * 254.0 / 72.0 * FPrintFontScale));
}

// The way back from MapFontHeight leaves the scale out and truncates again, so a height of 35
// gives 9 points.
int TAdvStringGrid::MapFontSize(int Height) { return static_cast<int>(std::trunc(Height * 72.0 / 254.0)); }

// Fixed rows can be let in by the settings; after that the disjunct row selection decides alone
// when it is on, by real row index if it is persistent, else the selection rectangle with both its
// ends.
bool TAdvStringGrid::IsPrintableRow(int ARow, bool SelectedOnly) {
  if (!SelectedOnly) return true;
  if (ARow < FixedRows() && FPrintSettings->GetFixedInSelection()) return true;
  if (FMouseActions->GetDisjunctRowSelect())
    return GetRowSelect(FMouseActions->GetRowSelectPersistent() ? RealRowIndex(ARow) : ARow);
  const TGridRect s = Selection();
  return ARow >= s.Top && ARow <= s.Bottom;
}

bool TAdvStringGrid::IsPrintableCol(int ACol, bool SelectedOnly) {
  if (!SelectedOnly) return true;
  if (ACol < FixedCols() && FPrintSettings->GetFixedInSelection()) return true;
  if (FMouseActions->GetDisjunctColSelect()) return GetColSelect(ACol);
  const TGridRect s = Selection();
  return ACol >= s.Left && ACol <= s.Right;
}

// Outside a run FPrintRun is null and every row counts as printable.
bool TAdvStringGrid::PrintableRow(int ARow) { return IsPrintableRow(ARow, FPrintRun && FPrintRun->SelectedOnly); }
bool TAdvStringGrid::PrintableCol(int ACol) { return IsPrintableCol(ACol, FPrintRun && FPrintRun->SelectedOnly); }

void TAdvStringGrid::SizePrintTables() {
  // A slot per column, the one after the last column and one more to spare.
  const std::size_t n = static_cast<std::size_t>(std::max(513, ColCount() + 2));
  // The tables only grow, so widths already measured stay. A grid of 600 columns gets 602 slots, a
  // small one 513.
  if (FPrintColWidths.size() < n) FPrintColWidths.resize(n);
  if (FPrintColOffsets.size() < n) FPrintColOffsets.resize(n);
}

// ---- print widths of the columns ---------------------------------------------------------------------

void TAdvStringGrid::CalcPrintColWidths(TPrintRun& Run) {
  SizePrintTables();
  const TGridRect& r = FPrintRange;
  const TPrintSettings* ps = FPrintSettings.get();
  // Measuring only ever raises a slot, so a width left from an earlier run would survive without
  // this. Columns that are not printed stay at 0.
  for (int c = r.Left; c <= r.Right; ++c) FPrintColWidths[static_cast<std::size_t>(c)] = 0;
  if (ps->GetNoAutoSize()) {
    for (int c = r.Left; c <= r.Right; ++c)
      if (PrintableCol(c)) FPrintColWidths[static_cast<std::size_t>(c)] = Run.ToPage(ColWidths(c) - 4);
    return;
  }
  auto measure = [&](int row) {
    for (int c = r.Left; c <= r.Right; ++c) {
      if (!PrintableCol(c)) continue;
      // Widths are kept by display column, while cells are looked up by real column.
      const int rc = RealColIndex(c);
      const int w = ps->GetUseFixedWidth() ? ps->GetFixedWidth() : PrintCellSize(Run, rc, row).x;
      int& slot = FPrintColWidths[static_cast<std::size_t>(c)];
      // A cell spanning several columns must not widen its first column to its whole text.
      if (w > slot && CellSpan(rc, row).x == 0) slot = w;
    }
  };
  // Repeated fixed rows are printed even when the range starts below them, so their texts must fit
  // too.
  if (ps->GetRepeatFixedRows())
    for (int row = 0; row < FixedRows(); ++row) measure(row);
  for (int row = r.Top; row <= r.Bottom; ++row) measure(row);
}

// ---- row height ------------------------------------------------------------------------------------------

int TAdvStringGrid::PrintRowHeight(TPrintRun& Run, int ARow) {
  // BuildPages asks for the next row's height to decide on a page break. Keeping the last answer
  // means that asking again for the same row neither measures it again nor calls
  // OnPrintSetRowHeight twice.
  if (ARow == Run.CachedRow) return Run.CachedHeight;
  const TPrintSettings* ps = FPrintSettings.get();
  if (ps->GetNoAutoSizeRow()) return Run.ToPage(RowHeights(ARow)) - 4;
  int h = 0;
  if (ps->GetUseFixedHeight()) {
    h = ps->GetFixedHeight();
  } else {
    FPrintFontScale = Run.Scale;
    int last = 0;
    // All columns of the range count, not just the band's, so a row is equally high in every band.
    for (int c = FPrintRange.Left; c <= FPrintRange.Right; ++c) {
      const int rc = RealColIndex(c);
      last = PrintCellSize(Run, rc, ARow).y;
      if (CellSpan(rc, ARow).y == 0) h = std::max(h, last);
    }
    // In a row where every cell spans rows nothing has counted; the last cell measured then gives
    // the height.
    if (h == 0) h = last;
    if (OnPrintSetRowHeight) OnPrintSetRowHeight(this, ARow, h);
  }
  Run.CachedRow = ARow;
  Run.CachedHeight = h;
  return h;
}

// ---- cell size ---------------------------------------------------------------------------------------------

TPoint TAdvStringGrid::PrintCellSize(TPrintRun& Run, int ACol, int ARow) {
  TCanvas* c = Run.Measure ? Run.Measure : Run.Canvas;
  // The measuring canvas starts from the font the page is drawn with.
  if (c != Run.Canvas) c->Font()->Assign(Run.Canvas->Font());
  HDC dc = c->Handle();
  const TPrintSettings* ps = FPrintSettings.get();
  // ACol is a real column; the width tables and ColWidths need the display column.
  const int dcol = RemapColInv(ACol);
  AnsiString text = HasDataCell(ACol, ARow) ? AnsiString() : GetFormattedCell(ACol, ARow);
  TTextType tt = TextType(text, FEnableHTML);

  if (tt == ttHTML) {
    // Measured by its renderer like every other text: on the measuring canvas.
    TFont saved;
    saved.AssignExact(c->Font());
    const int limit = ps->GetNoAutoSize() ? ColWidths(dcol) + 12 : 65535;
    // The renderer works in pixels with a point size, so the scale goes into the size here and not
    // through MapFontHeight.
    c->Font()->SetSize(static_cast<int>(std::trunc(Run.PrintFontSize * Run.Scale)));
    // PrintHTML draws through Run.Canvas, which is the measuring canvas for this call. The
    // destructor puts canvas and font back even when the renderer throws.
    struct Renderer {
      TPrintRun& run;
      TCanvas* drawn;
      TFont& font;
      TCanvas* measure;
      ~Renderer() {
        run.Canvas = drawn;
        measure->Font()->Assign(&font);
      }
    } renderer{Run, Run.Canvas, saved, c};
    Run.Canvas = c;
    const THTMLOutputs o = PrintHTML(Run, text, TRect(0, 0, limit, 65535), true);
    return PixelsToPage(dc, o.XSize, o.YSize);
  }
  if (tt == ttRTF) {
    text = FRichRenderer ? RichPlainText(ACol, ARow) : AnsiString();
  } else if (tt == ttFormula) {
    text = CalcCell(ACol, ARow);
  }

  // The cell's print font, mapped to the page.
  TGridDrawState state;
  TBrush brush;
  TColor colorTo, mirror, mirrorTo;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = FWordWrapEx;
  TCellGradientDirection gd;
  TFont saved;
  saved.AssignExact(c->Font());
  Run.WorkFont.Assign(c->Font());
  Run.WorkFont.SetSize(Run.PrintFontSize);
  GetVisualProperties(dcol, ARow, state, true, false, true, &brush, colorTo, mirror, mirrorTo, &Run.WorkFont, ha, va,
                      ww, gd);
  c->Font()->Assign(&Run.WorkFont);
  // The cell may have its own font size, so the height is mapped after GetVisualProperties has set
  // it.
  c->Font()->SetHeight(MapFontHeight(Run.WorkFont.GetSize()));

  TPoint size;
  if (tt == ttUnicode) {
    WideString w = DecodeWideStr(text);
    const bool wraps = Run.Wraps(dcol);
    // A narrowed column wraps at its fitted width, a column of fixed screen width at that width;
    // 65535 stands for no limit.
    const int limit = wraps                    ? FPrintColWidths[static_cast<std::size_t>(dcol)]
                      : ps->GetNoAutoSize()    ? Run.ToPage(ColWidths(dcol) + 12)
                                               : 65535;
    if (ww || wraps) {
      // In metric mode y grows upwards, so the box reaches down to a negative bottom and the
      // height needs abs.
      RECT r = TRect(0, 0, limit, -65535);
      const int h =
          DrawTextExW(dc, w.data(), static_cast<int>(w.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT, nullptr);
      size = TPoint(r.right - r.left, std::abs(h));
    } else {
      SIZE s{};
      GetTextExtentPoint32W(dc, w.data(), static_cast<int>(w.size()), &s);
      size = TPoint(s.cx, s.cy);
    }
    c->Font()->Assign(&saved);
    return size;
  }

  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  const bool rotated = g && g->GetCellType() == ctRotated;
  const int angle = rotated ? g->GetCellAngle() : 0;
  TPoint picture(0, 0);
  if (ps->GetPrintGraphics() && g && !rotated) {
    const TPoint p = GetPrintGraphicSize(ACol, ARow, ColWidths(dcol), RowHeights(ARow), 0);
    picture = TPoint(Run.ToPage(p.x), Run.ToPage(p.y));
  }
  HFONT previous = nullptr;
  if (rotated) SelectRotatedFont(c, -angle, previous);
  // An empty cell is measured as "gh", so an empty row still gets the height of a line.
  if (text.empty()) text = "gh";
  const int gh = std::abs(c->TextHeight("gh"));
  int widest = 0;
  // FPrintColWidths can be relied on here: with NoAutoSize the widths are set without measuring
  // cells, and Wraps is false until BuildPages has fitted them.
  if (((ww && ps->GetNoAutoSize()) || Run.Wraps(dcol)) && !rotated) {
    const int width = CellSpan(ACol, ARow).x > 0 ? 65535 : FPrintColWidths[static_cast<std::size_t>(dcol)];
    RECT r = TRect(0, 0, width, -65535);
    const int h = DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    size = TPoint(width, std::abs(h));
  } else {
    AnsiString rest = text;
    int lines = 0;
    while (!rest.empty() || lines == 0) {
      AnsiString line = GetNextLine(rest, FMultilinecells);
      if (FURLShow && !FURLFull) StripURLProtocol(line);
      widest = std::max(widest, c->TextWidth(line));
      ++lines;
    }
    size = TPoint(widest + picture.x, gh * lines);
  }
  if (rotated) {
    const double a = angle * M_PI / 180.0;
    // The box around the turned text: 300 by 40 at 90 degrees becomes 40 by 300.
    const int w = static_cast<int>(std::lround(std::fabs(std::cos(a) * size.x)) +
                                   std::lround(std::fabs(std::sin(a) * size.y)));
    const int h = static_cast<int>(std::lround(std::fabs(std::sin(a) * widest)) +
                                   std::lround(std::fabs(std::cos(a) * size.y)));
    size = TPoint(w, h);
    RestoreRotatedFont(c, previous);
  }
  size.x = std::max<int>(size.x, picture.x);
  size.y = std::max<int>(size.y, picture.y);
  // The font is back before the application's handler gets the canvas; the handler has the last
  // word on the size.
  c->Font()->Assign(&saved);
  if (OnCustomCellSize) OnCustomCellSize(this, c, ACol, ARow, size, true);
  return size;
}

// Page building: the grid laid out on pages (fitted column widths, column bands, repeated fixed
// rows and columns, page breaks, the page events), and the print, preview and draw jobs.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/forms/Printers.h"
#include "platform/graphics/SurfaceDC.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/GridPrint.h"

namespace {

// Lays a range of the grid out on pages. The public print, preview and draw methods choose the
// range and hand it to PrintJob, PreviewJob or DrawJob, which set FPageCorners and call
// BuildPages. That method fits the column widths, cuts the columns into bands and the rows into
// pages. Unless the preview is quick, prints and previews run it first to count and then to draw,
// so both passes must break alike. A pass keeps its state in a TPrintRun, reached through
// FPrintRun, but widths and offsets live in the grid.
int ScreenDpi() {
  const int dpi = GetDeviceCaps(GetScreenDC(), LOGPIXELSX);
  // BuildPages divides by this value, so a device that reports no resolution counts as 96 dpi.
  return dpi > 0 ? dpi : 96;
}

// The printer's page in page units, turned as a print of these settings turns it.
TPoint PrintedPage(TPrinter* P, const TPrintSettings* Settings) {
  int w = P->PageWidth(), h = P->PageHeight();
  // A preview does not turn the printer, so the sides are swapped here instead. PrintJob has set
  // the orientation before it asks.
  if (!Settings->GetUseDefaultOrientation() && Settings->GetOrientation() != P->Orientation()) std::swap(w, h);
  return TPoint(static_cast<int>(std::lround(w * 254.0 / TPrinter::kDpi)),
                static_cast<int>(std::lround(h * 254.0 / TPrinter::kDpi)));
}

// A canvas made a page of the printer for the time of a preview: the printer's resolution, and a world
// transform that scales the printer's page (in page units) into the rectangle, clipped to it. The
// preview thus lays out and draws the very pages the printer gets, at any size and proportions.
// Everything comes back as it was.
class TPreviewPage {
 public:
  TPreviewPage(TCanvas* Canvas, const TRect& Rect, TPoint Page)
      : canvas_(Canvas), dc_(Canvas->Handle()), clip_(CreateRectRgn(0, 0, 0, 0)) {
    // An empty rectangle shows nothing (clipped away), but the pages are still counted.
    width_ = std::max<int>(1, Rect.Width());
    // At least 1, because a world transform with a zero scale has no inverse and DPtoLP could not
    // map the page back.
    height_ = std::max<int>(1, Rect.Height());
    mode_ = GetMapMode(dc_);
    graphics_ = GetGraphicsMode(dc_);
    dpiX_ = GetDeviceCaps(dc_, LOGPIXELSX);
    dpiY_ = GetDeviceCaps(dc_, LOGPIXELSY);
    GetWorldTransform(dc_, &world_);
    font_.AssignExact(Canvas->Font());
    // GetClipRgn gives 1 only where a clip region was set. Without one the destructor must select
    // none, not the empty region created above.
    clipped_ = GetClipRgn(dc_, clip_) == 1;
    // Clipping comes before the origin and the mapping change, while the rectangle's numbers still
    // mean the caller's coordinates.
    IntersectClipRect(dc_, Rect.left, Rect.top, Rect.right, Rect.bottom);
    // The page starts at the rectangle's corner.
    SetViewportOrgEx(dc_, Rect.left, Rect.top, &origin_);
    SetDCResolution(dc_, TPrinter::kDpi, TPrinter::kDpi);
    Canvas->Font()->SetPixelsPerInch(TPrinter::kDpi);
    // World transforms are accepted only in the advanced graphics mode.
    SetGraphicsMode(dc_, GM_ADVANCED);
    // A page 2540 units wide is 10 inches or 10 * kDpi pixels; shown 5 * kDpi pixels wide it gets
    // the scale 0.5.
    const XFORM scale{static_cast<float>(width_ / (Page.x * TPrinter::kDpi / 254.0)), 0, 0,
                      static_cast<float>(height_ / (Page.y * TPrinter::kDpi / 254.0)), 0, 0};
    SetWorldTransform(dc_, &scale);
    SetMapMode(dc_, MM_LOMETRIC);
  }
  ~TPreviewPage() {
    SetMapMode(dc_, mode_);
    // The old transform goes back before the old graphics mode, since Windows refuses to leave the
    // advanced mode while a transform other than the identity is set.
    SetWorldTransform(dc_, &world_);
    SetGraphicsMode(dc_, graphics_);
    SetDCResolution(dc_, dpiX_, dpiY_);
    SetViewportOrgEx(dc_, origin_.x, origin_.y, nullptr);
    SelectClipRgn(dc_, clipped_ ? clip_ : nullptr);
    DeleteObject(clip_);
    canvas_->Font()->AssignExact(&font_);
  }
  // A copy would restore the canvas and delete the region a second time.
  TPreviewPage(const TPreviewPage&) = delete;
  TPreviewPage& operator=(const TPreviewPage&) = delete;
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  TCanvas* canvas_;
  HDC dc_;
  HRGN clip_;
  bool clipped_ = false;
  int width_ = 1, height_ = 1;
  int mode_ = MM_TEXT, graphics_ = GM_COMPATIBLE, dpiX_ = 96, dpiY_ = 96;
  XFORM world_{1, 0, 0, 1, 0, 0};
  POINT origin_{};
  TFont font_;
};

}  // namespace

// Works out the room kept free above and below the rows from the slots in use. With gap 5, text
// height 40, header size 100 and three title lines at the top, the header takes 145 + 80 = 225.
void TAdvStringGrid::PrintHeaderSizes(TPrintRun& Run) {
  const TPrintSettings* ps = FPrintSettings.get();
  const int titleLines = ps->GetTitleLines()->Count();
  const TPrintPosition items[] = {ps->GetTime(), ps->GetDate(), ps->GetPageNr(), ps->GetTitle()};
  const bool top = std::any_of(std::begin(items), std::end(items), IsTop);
  const bool bottom = std::any_of(std::begin(items), std::end(items), IsBottom);
  if (top) {
    Run.HeaderHeight = Run.LineGap + Run.HeaderTextHeight + ps->GetHeaderSize();
    if (titleLines > 0 && IsTop(ps->GetTitle())) Run.HeaderHeight += (titleLines - 1) * Run.HeaderTextHeight;
  } else {
    Run.HeaderHeight = ps->GetHeaderSize();
  }
  if (bottom) {
    // Gap and text count twice so that the rows end a line above the footer: with gap 5, text 40
    // and footer size 100 the reserve is 190, while the footer text starts 145 above the page
    // bottom.
    Run.FooterReserve = 2 * (Run.LineGap + Run.FooterTextHeight) + ps->GetFooterSize();
    if (titleLines > 0 && IsBottom(ps->GetTitle())) Run.FooterReserve += (titleLines - 1) * Run.FooterTextHeight;
  } else {
    Run.FooterReserve = Run.LineGap + Run.FooterTextHeight + ps->GetFooterSize();
  }
}

// Must be called before PagesDone is raised: when the first page ends PagesDone is still 0 and the
// page that begins is number 2.
void TAdvStringGrid::PrintNewPage(TPrintRun& Run) {
  const int next = Run.PagesDone + 2;
  if (next < FFromPage || next > FToPage) return;
  // The first page wanted uses the sheet that BeginDoc opened. When printing from page 3, the end
  // of page 2 therefore asks for no new sheet, the end of page 3 does.
  if (Run.Mode == prPrint && Run.PagesDone + 1 >= FFromPage) Printer()->NewPage();
  SetMapMode(Run.Canvas->Handle(), MM_LOMETRIC);
  // The number of the page that begins.
  if (Run.Drawing() && OnPrintPage) OnPrintPage(this, Run.Canvas, next, Run.PageWidth, Run.PageBottom);
}

// Runs one pass and gives the number of pages it went through. Counting and drawing share this
// path, and Mode decides whether the page events are called. TotalPages serves the page label
// only.
int TAdvStringGrid::BuildPages(TCanvas* Canvas, TPrintMethod Method, int TotalPages, bool SelectedOnly) {
  TPrintRun Run;
  Run.Canvas = Canvas;
  Run.Mode = Method;
  Run.TotalPages = TotalPages;
  Run.SelectedOnly = SelectedOnly;
  Run.Clock = Now();
  // A run started inside another, by an event handler for instance, hands the outer one back when
  // it ends, also through an exception.
  TPrintRun* outer = FPrintRun;
  FPrintRun = &Run;
  struct Restore {
    TAdvStringGrid* g;
    TPrintRun* outer;
    ~Restore() {
      g->FPrintRun = outer;
      g->FPrintFontScale = 1;
    }
  } restore{this, outer};
  const TPrintSettings* ps = FPrintSettings.get();
  HDC dc = Canvas->Handle();
  // A preview measures on a canvas of the printer's resolution; a print on its own.
  TBitmap measureBitmap;
  Run.Measure = Canvas;
  if (Method == prPreview || Method == prCalcPreview) {
    // One pixel is enough, as texts are only measured on this bitmap.
    measureBitmap.SetSize(1, 1);
    Run.Measure = measureBitmap.Canvas();
    SetDCResolution(Run.Measure->Handle(), TPrinter::kDpi, TPrinter::kDpi);
    Run.Measure->Font()->SetPixelsPerInch(TPrinter::kDpi);
    SetMapMode(Run.Measure->Handle(), MM_LOMETRIC);
  }
  TCanvas* M = Run.Measure;
  SizePrintTables();
  std::vector<int>& W = FPrintColWidths;
  std::vector<int>& pos = FPrintColOffsets;
  auto w = [&](int c) -> int& { return W[static_cast<std::size_t>(c)]; };
  auto at = [&](int c) -> int& { return pos[static_cast<std::size_t>(c)]; };

  // 1-3: resolution, metric mode, drawing objects, fonts and the line gap.
  SetMapMode(dc, MM_TEXT);
  const int screenDpi = ScreenDpi();
  const int canvasDpi = GetDeviceCaps(dc, LOGPIXELSX);
  Run.DpiRatio = canvasDpi > 0 ? static_cast<double>(canvasDpi) / screenDpi : 1.0;
  SetMapMode(dc, MM_LOMETRIC);
  // The fitted scale is known only after the columns are measured, so everything up to there is
  // measured at 1.
  FPrintFontScale = 1;
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Pen()->SetStyle(ps->GetBorderStyle());
  // Widths are in page units: 1 mm for the double border, 0.2 mm for the others.
  Canvas->Pen()->SetWidth(ps->GetBorders() == pbDouble ? 10 : 2);
  M->Font()->Assign(ps->GetHeaderFont());
  M->Font()->SetHeight(MapFontHeight(ps->GetHeaderFont()->GetSize()));
  Run.HeaderTextHeight = std::abs(M->TextHeight("gh"));
  M->Font()->Assign(ps->GetFooterFont());
  M->Font()->SetHeight(MapFontHeight(ps->GetFooterFont()->GetSize()));
  Run.FooterTextHeight = std::abs(M->TextHeight("gh"));
  Run.PrintFontSize = ps->GetFont()->GetSize();
  for (TCanvas* c : {M, Canvas}) {
    c->Font()->Assign(ps->GetFont());
    c->Font()->SetHeight(MapFontHeight(Run.PrintFontSize));
  }
  Run.LineGap = std::abs(M->TextHeight("gh")) / 8;
  Run.CachedRow = -1;

  // 4-5: the page.
  if (Method == prPrint) {
    // In metric mode the clip box comes in page units, its bottom negative.
    RECT clip{};
    GetClipBox(dc, &clip);
    Run.PageWidth = clip.right - clip.left;
    Run.PageBottom = clip.bottom;
  } else if (Method == prCalcPrint) {
    // PrintJob gives these corners in page units with positive heights, hence the sign change:
    // 2970 becomes -2970.
    Run.PageWidth = FPageCorners[1].x - FPageCorners[0].x;
    Run.PageBottom = -FPageCorners[1].y - FPageCorners[0].y;
  } else {
    // Preview corners are device pixels, which DPtoLP takes back through the preview's scale to
    // the printer's page.
    POINT p[2] = {{FPageCorners[0].x, FPageCorners[0].y}, {FPageCorners[1].x, FPageCorners[1].y}};
    DPtoLP(dc, p, 2);
    Run.PageWidth = p[1].x - p[0].x;
    Run.PageBottom = p[1].y - p[0].y;
  }
  Run.ScreenToPrint = 254.0 / screenDpi;
  FPrintPageRect = TRect(0, 0, Run.PageWidth, Run.PageBottom);

  // 6-9: column widths, fitted to the page and offered to the application.
  const TGridRect r = FPrintRange;
  // Each column gets 2 mm on top of the set spacing; a fixed width is taken as it stands.
  Run.CellSpacing = ps->GetUseFixedWidth() ? 0 : ps->GetColumnSpacing() + 20;
  const int sp = Run.CellSpacing;
  Run.Scale = 1;
  CalcPrintColWidths(Run);
  auto printableWidth = [&] {
    int t = 0;
    for (int c = r.Left; c <= r.Right; ++c)
      if (PrintableCol(c)) t += w(c) + sp;
    return t;
  };
  int table = printableWidth();
  if (ps->GetFitToPage() != fpNever) {
    const int spacing = (r.Right - r.Left + 1) * sp;
    // Only texts scale, the spacing stays. On a page 2000 wide with margins of 100 and four
    // columns spaced 50, texts of 1800 get the scale 1600 / 1800. When all widths are 0 there is
    // nothing to divide by and the scale stays 1.
    if (table != spacing)
      Run.Scale = static_cast<double>(Run.PageWidth - ps->GetRightSize() - ps->GetLeftSize() - spacing) /
                  (table - spacing);
    if (ps->GetFitToPage() == fpShrink && Run.Scale > 1) Run.Scale = 1;
    if (ps->GetFitToPage() == fpGrow && Run.Scale < 1) Run.Scale = 1;
    if (ps->GetFitToPage() == fpCustom && Run.Scale != 1) {
      bool allow = true;
      if (OnFitToPage) OnFitToPage(this, Run.Scale, allow);
      if (!allow) Run.Scale = 1;
    }
    if (Run.Scale != 1) {
      table = 0;
      for (int c = r.Left; c <= r.Right; ++c) {
        // Truncated, so that rounding cannot push the fitted columns past the page.
        w(c) = static_cast<int>(std::trunc(w(c) * Run.Scale));
        table += w(c) + sp;
      }
    }
  }
  if (!ps->GetNoAutoSize() && !ps->GetUseFixedWidth()) {
    // The width one column can have with its spacing: a page of 2100 with margins of 100 and
    // spacing 20 leaves 1880. If the margins leave nothing, no column is narrowed.
    const int room = Run.PageWidth - ps->GetLeftSize() - ps->GetRightSize() - sp;
    Run.WrapCols.assign(FPrintColWidths.size(), false);
    for (int c = r.Left; c <= r.Right && room > 0; ++c)
      if (PrintableCol(c) && w(c) > room) {
        w(c) = room;
        Run.WrapCols[static_cast<std::size_t>(c)] = true;
      }
  }
  if (OnPrintSetColumnWidth) {
    // The application sees the widths after fitting and narrowing, just before the bands are cut.
    for (int c = r.Left; c <= r.Right; ++c) OnPrintSetColumnWidth(this, c, w(c));
    table = printableWidth();
  }

  // 10: the run's counters.
  const TGridExportState exportKind =
      r.Top > FixedRows() || r.Bottom < RowCount() - 1 - FFixedFooters ? esExportSelRow : esExportNewRow;
  Run.PagesDone = 0;
  Run.BandNumber = 0;
  Run.MoreBands = false;
  // The row before which the latest page break fell.
  int lastBreak = -1;
  bool cancel = false;
  Run.BandFirst = Run.BandLast = r.Left;
  const int limit = Run.PageWidth - ps->GetRightSize();

  // 11: column bands.
  while (Run.BandLast <= r.Right && !cancel) {
    const int bandStart = Run.BandLast;
    Run.PageInBand = 0;
    ++Run.BandNumber;
    // Later bands repeat the fixed columns; the first one does so only if the range starts further
    // right than column FixedCols().
    Run.RepeatFixedCols =
        FixedCols() > 0 && ps->GetRepeatFixedCols() && (r.Left < bandStart || FixedCols() < r.Left);
    int repeated = 0;
    if (Run.RepeatFixedCols)
      for (int i = 0; i < FixedCols(); ++i) repeated += w(i) + sp;
    int width = repeated;
    // BandLast is the next column to try while the band fills. With limit 1000 and columns of 400
    // with spacing, the third makes 1200 and the step back below leaves two. If all columns fit,
    // BandLast runs one past the range and is brought back.
    while (width <= limit && Run.BandLast <= r.Right) {
      width += w(Run.BandLast) + sp;
      if (width <= limit) ++Run.BandLast;
    }
    if (width > limit) --Run.BandLast;
    // A band holds the columns that fit the page, and its first column even when that alone does not
    // (a column that does not fit after one that does begins the next band).
    if (Run.BandLast < bandStart) Run.BandLast = bandStart;
    if (Run.BandLast > r.Right) Run.BandLast = r.Right;
    // Once true it stays true, so the last band's pages keep the label with the band number.
    Run.MoreBands = Run.MoreBands || Run.BandLast < r.Right;

    const int first = Run.BandFirst, last = Run.BandLast;
    // The band's width is that of the columns it holds: also of a band whose first column alone is
    // wider than the page, which cannot be centred and starts at the left margin.
    width = repeated;
    for (int c = first; c <= last; ++c)
      if (PrintableCol(c)) width += w(c) + sp;
    FPrintBandWidth = width;
    const bool centred = ps->GetCentered() && width < Run.PageWidth;
    const int left = centred ? 0 : ps->GetLeftSize();
    at(first) = left;
    at(0) = left;
    // From a left edge of 100, columns of 300 and 200 with spacing 20 give the offsets 100, 420
    // and 640, the last being the right edge. A column not printed has no width, so its neighbour
    // takes its place.
    for (int c = first; c <= last; ++c) at(c + 1) = at(c) + (PrintableCol(c) ? w(c) + sp : 0);
    if (Run.RepeatFixedCols)
      for (int i = 1; i < FixedCols(); ++i) at(i) = at(i - 1) + w(i - 1) + sp;
    FPrintBandFirst = first;
    FPrintBandLast = last;
    if (centred) {
      const int shift = (Run.PageWidth - width) / 2;
      for (int c = first; c <= last + 1; ++c) at(c) += shift;
      // Stops at first - 1, because the loop above has already shifted the band's own columns.
      if (Run.RepeatFixedCols)
        for (int i = 0; i <= std::min(FixedCols(), first - 1); ++i) at(i) += shift;
    }
    // Makes room for the repeated fixed columns on the left; done last, since the offsets so far
    // start at the table's edge.
    for (int c = first; c <= last + 1; ++c) at(c) += repeated;
    PrintHeaderSizes(Run);

    int rowsOnPage = 0;
    int row = r.Top;
    // Later bands begin their page in the new-page step, which announced it already.
    if (Run.Drawing() && OnPrintPage && Run.BandNumber == 1)
      OnPrintPage(this, Canvas, Run.PagesDone + 1, Run.PageWidth, Run.PageBottom);
    auto printRow = [&](int ARow) {
      // The repeated columns go at the same Y as the band's part of the row, so only the second
      // call moves Y down.
      if (Run.RepeatFixedCols) PrintRow(Run, Run.Y, 0, FixedCols() - 1, ARow);
      Run.Y -= PrintRow(Run, Run.Y, first, last, ARow);
    };
    while (row <= r.Bottom && !cancel) {
      ExportNotification(exportKind, row);
      if (rowsOnPage == 0) {
        Run.Y = -Run.HeaderHeight;
        // The header is painted before the title spacing is taken off, and the rows start below
        // that.
        PrintHeaderFooter(Run);
        Run.Y -= ps->GetTitleSpacing();
      }
      // The first page repeats the fixed rows only if the range starts after them; otherwise they
      // come as ordinary rows.
      if (rowsOnPage == 0 && row > 0 && (Run.PagesDone > 0 || r.Top >= FixedRows()) && ps->GetRepeatFixedRows() &&
          FixedRows() > 0) {
        for (int f = 0; f < FixedRows(); ++f) printRow(f);
        ++rowsOnPage;
      }
      if (PrintableRow(row)) printRow(row);
      // From here on row is the next row, also for the events and the break test.
      ++row;
      ++rowsOnPage;
      bool newPage = false;
      if (OnPrintNewPage) OnPrintNewPage(this, row, newPage);
      const int next = row < RowCount() ? PrintRowHeight(Run, row) : 0;
      // With PageBottom -2970 and a reserve of 190 rows may reach -2780. At Y -2700 a next row of
      // 60 still fits, one of 100 begins a new page. The test follows a printed row, so a row
      // taller than the page cannot cause endless breaks.
      const bool full = Run.Y - next < Run.PageBottom + Run.FooterReserve;
      if (Run.Drawing() && (full || row > r.Bottom || newPage)) {
        if (OnPrintPageDone)
          OnPrintPageDone(this, Canvas, row, Run.Y, Run.PagesDone + 1, Run.PageWidth, Run.PageBottom);
        if (OnPrintCancel) OnPrintCancel(this, Run.PagesDone + 1, cancel);
      }
      // A break asked for after the last row would only add an empty page.
      if ((full || newPage) && row <= r.Bottom) {
        // The frame belongs to the page that ends, so it is drawn before PrintNewPage and before
        // PagesDone moves on.
        PrintFrame(Run, first, last, Run.Y);
        rowsOnPage = 0;
        lastBreak = row;
        PrintNewPage(Run);
        // A quick preview lays out no more rows of the band once it is past the page asked for.
        if (FQuickPreview && FFromPage < Run.PagesDone) row = r.Bottom + 1;
        ++Run.PagesDone;
        ++Run.PageInBand;
        // Print settings changed by a handler meanwhile count from this page on.
        PrintHeaderSizes(Run);
      }
    }
    // The two are equal only when the run was cancelled at a page break, and that page has its
    // frame already.
    if (lastBreak != row) PrintFrame(Run, first, last, Run.Y);
    Run.BandFirst = Run.BandLast = Run.BandLast + 1;
    if (Run.BandFirst <= r.Right) PrintNewPage(Run);
    // Counts the band's last page, which ends without a break: two breaks make three pages.
    ++Run.PagesDone;
  }
  return Run.PagesDone;
}

// ---- jobs ------------------------------------------------------------------------------------------------

void TAdvStringGrid::PrintJob(const TGridRect& Range, bool SelectedOnly) {
  const TPrintSettings* ps = FPrintSettings.get();
  ExportNotification(esExportStart, -1);
  FPrintRange = Range;
  TPrinter* p = Printer();
  // Comes before PrintedPage and BeginDoc, as the page's sides depend on it.
  if (!ps->GetUseDefaultOrientation()) p->SetOrientation(ps->GetOrientation());
  FPageCorners[0] = TPoint(0, 0);
  FPageCorners[1] = PrintedPage(p, ps);
  p->SetTitle(ps->GetJobName());
  p->BeginDoc();
  try {
    const int mode = GetMapMode(p->Canvas()->Handle());
    // A quick run does not count, so no upper limit holds and all pages are printed.
    int count = INT_MAX;
    if (!FQuickPreview) {
      SetMapMode(p->Canvas()->Handle(), MM_LOMETRIC);
      count = BuildPages(p->Canvas(), prCalcPrint, -1, SelectedOnly);
    }
    FFromPage = 1;
    FToPage = FPrintPageCount = count;
    if (OnPrintStart) {
      // The document opened for counting is dropped before the application is asked. If it answers
      // with a 0 or an empty page range nothing is printed, else a new document begins.
      p->Abort();
      OnPrintStart(this, count, FFromPage, FToPage);
      if (FFromPage == 0 || FToPage == 0 || FToPage < FFromPage) return;
      p->BeginDoc();
    }
    FPrintPageCount = FToPage;
    // The full count is passed, not FToPage, so page 2 of 5 keeps its label when only some pages
    // are printed.
    BuildPages(p->Canvas(), prPrint, count, SelectedOnly);
    SetMapMode(p->Canvas()->Handle(), mode);
  } catch (...) {
    // Nothing of a failed run reaches the spooler.
    if (p->Printing()) p->Abort();
    throw;
  }
  p->EndDoc();
  ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::PreviewJob(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& Range,
                                bool SelectedOnly) {
  ExportNotification(esExportStart, -1);
  FPrintRange = Range;
  {
    // Lives until the end of this block, so the canvas is itself again before the export is
    // reported done.
    const TPreviewPage shown(Canvas, DisplayRect, PrintedPage(Printer(), FPrintSettings.get()));
    // The rectangle's corners are the printer's page in page units.
    auto corners = [&] {
      FPageCorners[0] = TPoint(DisplayRect.left, DisplayRect.top);
      FPageCorners[1] = TPoint(DisplayRect.left + shown.Width(), DisplayRect.top + shown.Height());
    };
    corners();
    int count = 1;
    if (!FQuickPreview) {
      count = BuildPages(Canvas, prCalcPreview, -1, SelectedOnly);
      FPrintPageCount = count;
    }
    // These are locals that only decide whether anything is drawn; FFromPage and FToPage stay as
    // they were.
    int from = 1, to = count;
    if (OnPrintStart) OnPrintStart(this, count, from, to);
    if (from > 0 && to > 0 && to >= from) {
      // Set again because a handler that printed or previewed would have overwritten them.
      corners();
      BuildPages(Canvas, prPreview, count, SelectedOnly);
    }
  }
  ExportNotification(esExportDone, -1);
}

void TAdvStringGrid::DrawJob(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& Range) {
  FPrintRange = Range;
  FPageCorners[0] = TPoint(DisplayRect.left, DisplayRect.top);
  FPageCorners[1] = TPoint(DisplayRect.right, DisplayRect.bottom);
  // Limits the run to page 1. It runs in print mode, and this range makes PrintNewPage return
  // before it could ask the printer for a sheet.
  FFromPage = FToPage = FPrintPageCount = 1;
  HDC dc = Canvas->Handle();
  const int mode = GetMapMode(dc);
  SetMapMode(dc, MM_LOMETRIC);
  try {
    BuildPages(Canvas, prPrint, 1, false);
  } catch (...) {
    SetMapMode(dc, mode);
    throw;
  }
  SetMapMode(dc, mode);
}

// Both corners are inclusive: 5 columns and 10 rows give 0, 0, 4, 9.
TGridRect TAdvStringGrid::WholeGridRect() const { return TGridRect(0, 0, ColCount() - 1, RowCount() - 1); }

void TAdvStringGrid::Print() { PrintJob(WholeGridRect(), false); }
void TAdvStringGrid::PrintRect(const TGridRect& ARect) { PrintJob(ARect, false); }
// The selection is itself the range here, so no row or column needs testing.
void TAdvStringGrid::PrintSelection() { PrintJob(Selection(), false); }
// The whole grid is the range and the selection tests pick from it, which also covers rows
// selected apart from each other.
void TAdvStringGrid::PrintSelectedRows() { PrintJob(WholeGridRect(), true); }
void TAdvStringGrid::PrintSelectedCols() { PrintJob(WholeGridRect(), true); }

void TAdvStringGrid::PrintPreview(TCanvas* Canvas, const TRect& DisplayRect) {
  PreviewJob(Canvas, DisplayRect, WholeGridRect(), false);
}
void TAdvStringGrid::PrintPreviewRect(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& ARect) {
  PreviewJob(Canvas, DisplayRect, ARect, false);
}
void TAdvStringGrid::PrintPreviewSelection(TCanvas* Canvas, const TRect& DisplayRect) {
  PreviewJob(Canvas, DisplayRect, Selection(), false);
}
void TAdvStringGrid::PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& DisplayRect) {
  PreviewJob(Canvas, DisplayRect, WholeGridRect(), true);
}
void TAdvStringGrid::PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& DisplayRect) {
  PreviewJob(Canvas, DisplayRect, WholeGridRect(), true);
}
void TAdvStringGrid::PrintDraw(TCanvas* Canvas, const TRect& DisplayRect) {
  DrawJob(Canvas, DisplayRect, WholeGridRect());
}
void TAdvStringGrid::PrintDrawRect(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& ARect) {
  DrawJob(Canvas, DisplayRect, ARect);
}
// Restricts the next preview to one page, counted from 1.
void TAdvStringGrid::SetPreviewPage(int Value) { FFromPage = FToPage = Value; }

#pragma once
// The state of one page-building run of the grid's printing, shared by its measuring, its row
// printer, its header and footer painter and its page building (GridPrint*.cpp).
//
// Rules a user can check:
// - Page measures are tenths of a millimetre, x to the right, y upwards from the page top, so all
//   content lies at negative y.
// - Eighths and halves are integer divisions truncating towards zero; a negative height counts as 0.
// - Layout measures (column widths, row heights, header and footer text heights, the line gap, HTML
//   cells) are taken at the printer's resolution whatever the canvas drawn on.
// - A measured column wider than the room between the margins is narrowed to that room and its
//   texts wrap at word breaks (the rows grow), so that every word lands on the paper; a band whose
//   first column alone is wider than the page (set so by the application) starts at the left margin.
// - A preview lays out the printer's page (its media, the print's orientation) and shows it scaled
//   into the preview's rectangle, of any size and proportions: it has the print's columns, rows and
//   pages, and nothing is drawn outside the rectangle.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "widgets/grid/PrintSettings.h"

struct TPrintRun {
  TCanvas* Canvas = nullptr;
  // Where texts are measured for the layout: the printer's resolution in every run, so that a
  // preview on a screen lays out the very pages the printer gets (hinted screen glyphs are wider).
  TCanvas* Measure = nullptr;
  TPrintMethod Mode = prPreview;
  int TotalPages = -1;  // -1 in the counting passes
  bool SelectedOnly = false;
  double DpiRatio = 1, ScreenToPrint = 1, Scale = 1;
  int PageWidth = 0, PageBottom = 0;
  int LineGap = 0, PrintFontSize = 0;
  int HeaderTextHeight = 0, FooterTextHeight = 0;
  int CellSpacing = 0, HeaderHeight = 0, FooterReserve = 0;
  bool RepeatFixedCols = false;
  int BandFirst = 0, BandLast = 0;
  int PagesDone = 0, BandNumber = 0, PageInBand = 0;
  bool MoreBands = false;
  int Y = 0;
  TFont WorkFont, SavedFont;
  TBrush WorkBrush, SavedBrush;
  int CachedRow = -1, CachedHeight = 0;
  // Display columns measured wider than the room between the margins: narrowed to it, their plain
  // and wide texts wrap at word breaks.
  std::vector<bool> WrapCols;
  TDateTime Clock = 0;  // read once, so every page of a run shows the same time

  bool Drawing() const { return Mode == prPreview || Mode == prPrint; }
  bool Wraps(int Col) const { return Col >= 0 && Col < static_cast<int>(WrapCols.size()) && WrapCols[static_cast<std::size_t>(Col)]; }
  // Screen pixels as page units, rounded.
  int ToPage(double Pixels) const { return static_cast<int>(std::lround(Pixels * ScreenToPrint)); }
};

// Header and footer positions.
inline bool IsTop(TPrintPosition p) { return p == ppTopLeft || p == ppTopRight || p == ppTopCenter; }
inline bool IsBottom(TPrintPosition p) { return p == ppBottomLeft || p == ppBottomRight || p == ppBottomCenter; }

// An eighth of a height that may have come out negative: 0 then.
inline int PrintEighth(int v) { return v > 0 ? v / 8 : 0; }

// Page units and the canvas's pixels in the text mode, where the HTML renderer, the cell controls and
// the application's own drawing work. On a printer these are its device pixels; on a preview they are
// the printer's pixels too, which the canvas's world transform scales into the preview's rectangle.
inline TRect PageToPixels(HDC dc, const TRect& R) {
  POINT p[2] = {{R.left, R.top}, {R.right, R.bottom}};
  LPtoDP(dc, p, 2);
  const int mode = SetMapMode(dc, MM_TEXT);
  DPtoLP(dc, p, 2);
  SetMapMode(dc, mode);
  return TRect(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
               std::max(p[0].y, p[1].y));
}
// A size in pixels as page units, both positive.
inline TPoint PixelsToPage(HDC dc, int Cx, int Cy) {
  POINT p[2] = {{0, 0}, {Cx, Cy}};
  const int mode = SetMapMode(dc, MM_TEXT);
  LPtoDP(dc, p, 2);
  SetMapMode(dc, mode);
  DPtoLP(dc, p, 2);
  return TPoint(std::abs(p[1].x - p[0].x), std::abs(p[1].y - p[0].y));
}

// A printed page's header and footer texts (time, date, page number, title) and the frame or
// closing lines around its table.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/rtl/NumConv.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/HTMLOutputs.h"
#include "widgets/gridservices/GridPrint.h"

// Paints what surrounds the rows of a page. PrintHeaderFooter gathers time, date, page label and
// title into one text per slot, then draws the top slots in the header font and the bottom ones in
// the footer font, leaving the canvas's font and brush as it found them for the rows that follow.
// PrintFrame comes once the rows are done and draws the border lines from the band's column
// offsets and the Y the rows reached. Both draw nothing unless PrintPageDrawn agrees.
void TAdvStringGrid::PrintHeaderFooter(TPrintRun& Run) {
  // MapFontHeight multiplies by this, so a table fitted at 0.5 has its header and footer texts at
  // half height too.
  FPrintFontScale = Run.Scale;
  if (!PrintPageDrawn(Run)) return;
  TCanvas* C = Run.Canvas;
  HDC dc = C->Handle();
  const TPrintSettings* ps = FPrintSettings.get();
  const TStringList* lines = ps->GetTitleLines();

  // The six slots; a left slot takes a later item in front, the others at the end.
  std::array<AnsiString, 7> slot;
  // The joining space comes with the first item too: 10:15 alone becomes "10:15 " on the left and
  // " 10:15" elsewhere, and a date put next gives "date 10:15 " or " 10:15 date".
  auto put = [&](TPrintPosition pos, const AnsiString& item) {
    if (pos == ppNone) return;
    AnsiString& s = slot[static_cast<std::size_t>(pos)];
    s = pos == ppTopLeft || pos == ppBottomLeft ? item + " " + s : s + " " + item;
  };
  put(ps->GetTime(), FormatDateTime("hh:nn", Run.Clock));
  put(ps->GetDate(), FormatDateTime(ps->GetDateFormat(), Run.Clock));
  AnsiString label;
  // With several column bands the third page of the second band reads 3-2. Otherwise, with
  // separator "/" and no offsets, the second of five pages reads 2/5.
  if (Run.MoreBands)
    label = IntToStr(Run.PageInBand + 1) + "-" + IntToStr(Run.BandNumber);
  else if (!ps->GetPageNumSep().empty() && Run.TotalPages > 1)
    label = IntToStr(Run.PagesDone + ps->GetPageNumberOffset() + 1) + ps->GetPageNumSep() +
            IntToStr(Run.TotalPages + ps->GetMaxPagesOffset());
  else
    label = IntToStr(Run.PagesDone + ps->GetPageNumberOffset() + 1);
  put(ps->GetPageNr(), ps->GetPagePrefix() + " " + label + " " + ps->GetPageSuffix());
  AnsiString htmlTitle;
  const bool html = ps->GetTitleText().empty() && TextType(lines->Text(), FEnableHTML) == ttHTML;
  if (html) {
    for (int i = 0; i < lines->Count(); ++i) htmlTitle += lines->Get(i);
  } else if (!ps->GetTitleText().empty()) {
    put(ps->GetTitle(), ps->GetTitleText());
  } else if (lines->Count() > 0) {
    put(ps->GetTitle(), lines->Get(0));
  }

  // Only the slot texts are kept here: an HTML title and the title lines after the first are drawn
  // apart.
  FPrintSlots = slot;
  FPrintSlots[ppNone] = AnsiString();

  TFont savedFont;
  savedFont.AssignExact(C->Font());
  TBrush savedBrush;
  savedBrush.Assign(C->Brush());
  C->Brush()->SetStyle(bsClear);

  // x of a text of a slot; a centred text wider than the page is centred on it all the same.
  auto xOf = [&](TPrintPosition pos, const AnsiString& s) {
    // Measured in the canvas's current font, so the header or footer font must be set before.
    const int tw = C->TextWidth(s);
    if (pos == ppTopLeft || pos == ppBottomLeft) return ps->GetLeftSize();
    if (pos == ppTopRight || pos == ppBottomRight) return Run.PageWidth - tw - ps->GetRightSize() - 20;
    return (Run.PageWidth - tw) / 2;
  };
  auto slots = [&](std::initializer_list<TPrintPosition> which, int y) {
    for (TPrintPosition pos : which) {
      const AnsiString& s = slot[static_cast<std::size_t>(pos)];
      if (!s.empty()) C->TextOut(xOf(pos, s), y, s);
    }
  };
  auto moreTitleLines = [&](int y) {
    const int gh = std::abs(C->TextHeight("gh"));
    for (int k = 2; k <= lines->Count(); ++k) {
      const AnsiString& s = lines->Get(k - 1);
      C->TextOut(xOf(ps->GetTitle(), s), y - (k - 1) * gh, s);
    }
  };
  auto htmlAt = [&](int Left, int Top, int Right, int Bottom, TFont* Font, bool Measure) {
    // The HTML renderer works in pixels, so the box goes there and the height found comes back in
    // page units. Measuring opens the box downwards to keep a long title from being cut.
    const TRect p = PageToPixels(dc, TRect(Left, Top, Right, Bottom));
    const int size = C->Font()->GetSize();
    C->Font()->SetSize(Font->GetSize());
    const THTMLOutputs o =
        PrintHTML(Run, htmlTitle, TRect(p.left, p.top, p.right, Measure ? p.top + 65535 : p.bottom), Measure);
    C->Font()->SetSize(size);
    return PixelsToPage(dc, 0, o.YSize).y;
  };

  // Header.
  C->Font()->Assign(ps->GetHeaderFont());
  C->Font()->SetHeight(MapFontHeight(ps->GetHeaderFont()->GetSize()));
  slots({ppTopLeft, ppTopRight, ppTopCenter}, -ps->GetHeaderSize());
  if (IsTop(ps->GetTitle()) && lines->Count() > 1 && !html) moreTitleLines(-ps->GetHeaderSize());
  if (html && IsTop(ps->GetTitle())) {
    // The first call only finds the height h, the second draws into a box exactly that high.
    const int h = htmlAt(ps->GetLeftSize(), -ps->GetHeaderSize(), Run.PageWidth, -ps->GetHeaderSize(),
                         ps->GetHeaderFont(), true);
    htmlAt(ps->GetLeftSize(), -ps->GetHeaderSize(), Run.PageWidth, -ps->GetHeaderSize() - h, ps->GetHeaderFont(),
           false);
  }

  // Footer.
  C->Font()->Assign(ps->GetFooterFont());
  C->Font()->SetHeight(MapFontHeight(ps->GetFooterFont()->GetSize()));
  // PageBottom is negative, so adding moves up: -2970 with text 40, gap 5 and footer size 100
  // gives -2825.
  const int yF = Run.PageBottom + Run.FooterTextHeight + Run.LineGap + ps->GetFooterSize();
  slots({ppBottomLeft, ppBottomRight, ppBottomCenter}, yF);
  if (IsBottom(ps->GetTitle()) && lines->Count() > 1 && !html) moreTitleLines(yF);
  if (html && IsBottom(ps->GetTitle()))
    htmlAt(ps->GetLeftSize(), Run.PageBottom + ps->GetFooterSize(), Run.PageWidth, Run.PageBottom,
           ps->GetFooterFont(), false);

  C->Font()->Assign(&savedFont);
  C->Brush()->Assign(&savedBrush);
}

void TAdvStringGrid::PrintFrame(TPrintRun& Run, int First, int Last, int Y) {
  if (!PrintPageDrawn(Run)) return;
  TCanvas* C = Run.Canvas;
  const TPrintSettings* ps = FPrintSettings.get();
  SizePrintTables();
  const int top = -Run.HeaderHeight - ps->GetTitleSpacing();
  const int bottom = Y + Run.LineGap / 2;
  // Repeated fixed columns stand left of the band's first column, so the frame then starts at
  // column 0.
  const int left = FPrintColOffsets[static_cast<std::size_t>(Run.RepeatFixedCols ? 0 : First)];
  // The offset after the last column is the table's right edge.
  const int right = FPrintColOffsets[static_cast<std::size_t>(Last + 1)];
  const TPrintBorders b = ps->GetBorders();
  if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal) {
    C->MoveTo(left, top);
    C->LineTo(right, top);
    C->LineTo(right, bottom);
    C->LineTo(left, bottom);
    C->LineTo(left, top);
  }
  if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal) {
    C->MoveTo(left, bottom);
    C->LineTo(right, bottom);
  }
  if ((b == pbDouble || b == pbVertical || b == pbAroundVertical) && Run.RepeatFixedCols) {
    for (int i = 0; i < FixedCols(); ++i) {
      const int x = FPrintColOffsets[static_cast<std::size_t>(i)];
      C->MoveTo(x, top);
      C->LineTo(x, bottom);
    }
  }
}

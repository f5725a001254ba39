// The main window's own layout: the accounting table shares its size out among its columns and rows
// with a font that lets every text fit, and the volume bars' group boxes share out every change of
// the window's size.
#include <cmath>

#include "console/MainDebugMega.h"
#include "console/MeasurementRecord.h"

namespace {

constexpr int kAccountingRows = kChannelCount + 1;
// Font fitting starts here and never goes below the floor, however small the window.
constexpr int kFittingStartSize = 15;
constexpr int kFittingFloorSize = 6;
// A column must be wider than its widest text by more than this.
constexpr int kTextRoom = 5;

constexpr double kStartColumnShares[kAccountingColumns] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.05, 0.05, 0.05, 0.05, 0.1, 0.1};
constexpr double kResizeColumnShares[kAccountingColumns] = {0.13, 0.1, 0.09, 0.09, 0.09, 0.1, 0.05, 0.05, 0.05, 0.05, 0.1, 0.1};
constexpr double kStartRowShares[kAccountingRows] = {0.1111, 0.1111, 0.1111, 0.1111, 0.1111, 0.1111, 0.1111, 0.1111, 0.1111};
constexpr double kResizeRowShares[kAccountingRows] = {0.04, 0.12, 0.12, 0.12, 0.12, 0.12, 0.12, 0.12, 0.12};

// Sizes of Total × share each; a shortfall goes to the index Rest, one pixel short of it.
template <int N>
void ShareOut(int Total, const double (&Shares)[N], int Rest, auto Get, auto Set) {
  int sum = 0;
  for (int i = 0; i < N; ++i) {
    Set(i, static_cast<int>(std::trunc(Total * Shares[i])));
    sum += Get(i);
  }
  if (sum != Total) Set(Rest, Get(Rest) + (Total - sum) - 1);
}

}  // namespace

void TMainForm::ShareOutAccountingTable(bool StartUp) {
  TAdvStringGrid* g = SmallTableInfo;
  const int w = g->Width() - 3;
  const int h = g->Height() - 3;
  ShareOut(w, StartUp ? kStartColumnShares : kResizeColumnShares, kAccountingColumns - 1,
           [g](int c) { return g->ColWidths(c); }, [g](int c, int v) { g->SetColWidths(c, v); });
  ShareOut(h, StartUp ? kStartRowShares : kResizeRowShares, 0, [g](int r) { return g->RowHeights(r); },
           [g](int r, int v) { g->SetRowHeights(r, v); });
}

bool TMainForm::AccountingColumnFits(int Col) {
  TAdvStringGrid* g = SmallTableInfo;
  bool fits = true;
  for (int row = 0; row < kAccountingRows; ++row) {
    g->SetFixedFont(g->Font());
    LenghtControl->Font()->Assign(g->Font());
    LenghtControl->SetCaption(g->GetCellEx(Col, row));
    if (g->ColWidths(Col) < LenghtControl->Width() + kTextRoom) fits = false;
  }
  return fits;
}

void TMainForm::FitAccountingFont() {
  TAdvStringGrid* g = SmallTableInfo;
  g->Font()->SetSize(kFittingStartSize);
  for (int col = 0; col < kAccountingColumns; ++col) {
    while (!AccountingColumnFits(col) && g->Font()->GetSize() > kFittingFloorSize)
      g->Font()->SetSize(g->Font()->GetSize() - 1);
  }
  const int size = g->Font()->GetSize();
  for (int col = 0; col < kAccountingColumns; ++col) {
    for (int row = 0; row < kAccountingRows; ++row) {
      TCellProperties* props = g->GetCellProperties(col, row);
      props->SetFontSize(size);
      props->SetAlignment(taCenter);
    }
  }
  g->Invalidate();
}

void TMainForm::FormResize(TObject*) {
  // Resize events of the form's loading come before the layout's parts exist.
  if (!SmallTableInfo || !LenghtControl || !VisualBox(kChannelCount - 1)) return;
  ShareOutAccountingTable(false);
  FitAccountingFont();
  // The window's outer size is shared out; what a division leaves over is dropped for good.
  const int dx = (Width() - LastFormWidth) / 4;
  for (int c = 0; c < kChannelCount; ++c) {
    TGroupBox* box = VisualBox(c);
    box->SetWidth(box->Width() + dx);
    if (c % 4) box->SetLeft(box->Left() + (c % 4) * dx);
  }
  LastFormWidth = Width();
  const int dy = (Height() - LastFormHeight) / 2;
  for (int c = 0; c < kChannelCount; ++c) {
    TGroupBox* box = VisualBox(c);
    box->SetHeight(box->Height() + dy);
    if (c >= 4) box->SetTop(box->Top() + dy);
  }
  LastFormHeight = Height();
}

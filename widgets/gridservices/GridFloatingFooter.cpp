// The floating footer: its settings and the panel that paints the grid's last row, a column of the
// focused row or a template filled from that row under the grid's cells.
#include <algorithm>
#include <cstdlib>

#include "platform/forms/Application.h"
#include "platform/forms/Hints.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellProperties.h"
#include "widgets/grid/HTMLOutputs.h"
#include "widgets/gridservices/GridFooters.h"

// ---- TFloatingFooter -----------------------------------------------------------------------------

TFloatingFooter::TFloatingFooter(TAdvStringGrid* AOwner) : FGrid(AOwner) {}

// Null without a grid or a panel. The setters then keep the value in its field and leave the panel
// out.
TFooterPanel* TFloatingFooter::Panel() const { return FGrid ? FGrid->FooterPanel() : nullptr; }

void TFloatingFooter::SetVisible(bool Value) {
  FVisible = Value;
  TFooterPanel* p = Panel();
  if (!p) return;
  p->SetHeight(Value ? FHeight - 1 : 0);
  p->SetVisible(Value);
  // The last row counts as a fixed footer only when the panel is visible and the style is
  // fsFixedLastRow; in the other styles the panel shows something else and the row stays an
  // ordinary one.
  FGrid->SetFixedFooters(p->GetVisible() && FFooterStyle == fsFixedLastRow ? 1 : 0);
  FGrid->SetLastRowIsFooter(FFooterStyle == fsFixedLastRow && Value);
  FGrid->Invalidate();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  FFooterStyle = Value;
  if (!FGrid) return;
  FGrid->SetLastRowIsFooter(Value == fsFixedLastRow && FVisible);
  // The grid and the panel paint separately, so each is told to repaint.
  FGrid->Invalidate();
  Invalidate();
}

void TFloatingFooter::SetHeight(int Value) {
  FHeight = Value;
  // A height of 0 or less is stored but not passed to the panel. Otherwise the panel gets one
  // pixel less, as in SetVisible: 22 gives 21.
  if (TFooterPanel* p = Panel(); p && Value > 0) p->SetHeight(Value - 1);
}

void TFloatingFooter::SetColor(TColor Value) {
  FColor = Value;
  Invalidate();
}

void TFloatingFooter::SetColumn(int Value) {
  FColumn = Value;
  Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const AnsiString& Value) {
  FCustomTemplate = Value;
  Invalidate();
}

void TFloatingFooter::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TFloatingFooter::SetShowHint(bool Value) {
  FShowHint = Value;
  if (TFooterPanel* p = Panel()) p->SetShowHint(Value);
}

TColumnCalcType TFloatingFooter::GetColumnCalc(int ACol) {
  const int last = FGrid->RowCount() - 1;
  // The calculation is kept with the cell in the last row. A cell without properties reads as
  // acNONE.
  if (!FGrid->HasCellProperties(ACol, last)) return acNONE;
  return FGrid->GetCellProperties(ACol, last)->GetFooterCalc();
}

void TFloatingFooter::SetColumnCalc(int ACol, TColumnCalcType Value) {
  FGrid->GetCellProperties(ACol, FGrid->RowCount() - 1)->SetFooterCalc(Value);
  FGrid->UpdateCell(ACol, FGrid->RowCount() - 1);
}

void TFloatingFooter::Invalidate() {
  if (TFooterPanel* p = Panel()) p->Invalidate();
}

void TFloatingFooter::Assign(const TPersistent* Source) {
  const auto* s = dynamic_cast<const TFloatingFooter*>(Source);
  if (!s) return;
  FCalculateHiddenRows = s->FCalculateHiddenRows;
  FColor = s->FColor;
  FColumn = s->FColumn;
  FCustomTemplate = s->FCustomTemplate;
  FFooterStyle = s->FFooterStyle;
  // Goes through the setter, and after the style is copied: SetVisible reads FFooterStyle to set
  // the grid's fixed footers, and it repaints.
  SetVisible(s->FVisible);
  FShowHint = s->FShowHint;
}

bool TAdvStringGrid::FooterRowFixed() const {
  return FFloatingFooter->GetVisible() && FFloatingFooter->GetFooterStyle() == fsFixedLastRow;
}

// ---- the template --------------------------------------------------------------------------------

AnsiString HTMLColReplace(TAdvStringGrid* Grid, const AnsiString& Template, int ARow) {
  // Copies the template and puts the cell's text in place of each column tag: if column 2 holds 7,
  // a tag with the number 2 becomes 7. A tag with an unreadable number or a column outside the
  // grid vanishes. Inserted text is not searched for tags, since the search goes on in the
  // template.
  AnsiString out;
  std::size_t pos = 0;
  while (true) {
    const std::size_t tag = Template.find("<#", pos);
    if (tag == AnsiString::npos) break;
    const std::size_t end = Template.find('>', tag + 2);
    // An open tag ends the replacement: what follows is shown as it stands.
    if (end == AnsiString::npos) break;
    out += Template.substr(pos, tag - pos);
    int col = 0;
    const AnsiString number = Template.substr(tag + 2, end - tag - 2);
    // A column outside the grid has no text to show.
    if (TryStrToInt(number, col) && col >= 0 && col < Grid->ColCount() && ARow >= 0 && ARow < Grid->RowCount())
      out += Grid->GetCellEx(col, ARow);
    pos = end + 1;
  }
  out += Template.substr(pos);
  return out;
}

// ---- TFooterPanel --------------------------------------------------------------------------------

namespace {

// Called from the panel's initializer list, so a panel whose owner is null or no grid is never
// built, and the other methods can use FGrid without a test.
TAdvStringGrid* OwnerGrid(TComponent* AOwner) {
  auto* g = dynamic_cast<TAdvStringGrid*>(AOwner);
  if (!g) throw EInvalidCast("Invalid class typecast");
  return g;
}

void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

void Fill(TCanvas* C, TColor Color, const TRect& R) {
  C->Brush()->SetColor(Color);
  C->FillRect(R);
}

// Grey bottom and right edges, white top and left ones.
void FrameArea(TCanvas* C, const TRect& R) {
  Line(C, clWhite, R.left, R.bottom - 1, R.left, R.top);
  Line(C, clWhite, R.left, R.top, R.right - 1, R.top);
  Line(C, TColor(0x808080), R.right - 1, R.top, R.right - 1, R.bottom - 1);
  // LineTo leaves out its end point, so the line runs on to left - 1 to paint the pixel at left.
  Line(C, TColor(0x808080), R.right - 1, R.bottom - 1, R.left - 1, R.bottom - 1);
}

// Raises the grid's footer-painting flag for the lifetime of the guard.
class TFooterPaintGuard {
 public:
  explicit TFooterPaintGuard(TAdvStringGrid* G) : FGrid(G) { FGrid->SetFooterPainting(true); }
  // Runs also when a paint handler throws. It sets false rather than the earlier value, so an
  // inner guard would lower the flag for an outer one.
  ~TFooterPaintGuard() { FGrid->SetFooterPainting(false); }
  TFooterPaintGuard(const TFooterPaintGuard&) = delete;
  TFooterPaintGuard& operator=(const TFooterPaintGuard&) = delete;

 private:
  TAdvStringGrid* FGrid;
};

}  // namespace

TFooterPanel::TFooterPanel(TComponent* AOwner) : TCustomPanel(AOwner), FGrid(OwnerGrid(AOwner)) {}

// Adds the fixed columns and those from LeftCol on; the ones scrolled off between them do not
// count. The sum can be wider than the panel, so the painters cut it.
int TFooterPanel::PaintedWidth() {
  int w = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) w += FGrid->ColWidths(c);
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) w += FGrid->ColWidths(c);
  return w;
}

// Walks the columns in the order they are painted. With widths 20 and 60, X = 19 is in the first
// and X = 20 in the second. Past the last column it gives -1, which callers must expect. In a
// right-to-left layout X is mirrored first.
int TFooterPanel::ColumnAt(int X) {
  if (UseRightToLeftAlignment()) X = Width() - 1 - X;
  int x = 0;
  auto hit = [&](int c) {
    x += FGrid->ColWidths(c);
    return X < x;
  };
  for (int c = 0; c < FGrid->FixedCols(); ++c)
    if (hit(c)) return c;
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c)
    if (hit(c)) return c;
  return -1;
}

void TFooterPanel::Paint() {
  // Done before the painters run, because they ask the panel for its direction.
  SetBiDiMode(FGrid->GetBiDiMode());
  TFloatingFooter* f = FGrid->GetFloatingFooter();
  // Holds the right end of the painted part, where the border line stops.
  int right = Width();
  switch (f->GetFooterStyle()) {
    case fsFixedLastRow:
      right = PaintFixedLastRow();
      break;
    case fsColumnPreview:
      right = PaintPreview(false);
      break;
    case fsCustomPreview:
      right = PaintPreview(true);
      break;
  }
  if (f->GetBorderColor() != clNone) Line(Canvas(), f->GetBorderColor(), 0, 0, right, 0);
}

int TFooterPanel::PaintFixedLastRow() {
  TCanvas* c = Canvas();
  TFloatingFooter* f = FGrid->GetFloatingFooter();
  const bool rtl = UseRightToLeftAlignment();
  const int pw = Width(), ph = Height(), w = std::min(PaintedWidth(), pw);
  // Everything is laid out left to right and mirrored as it is drawn.
  auto mx = [&](int x) { return rtl ? pw - 1 - x : x; };
  // In a panel 100 wide, right to left, pixel 0 becomes 99 and the span from 10 to 30 becomes 70
  // to 90. Both mirrors treat the right bound of a span as exclusive.
  auto rect = [&](int l, int r) { return rtl ? TRect(pw - r, 0, pw - l, ph) : TRect(l, 0, r, ph); };
  Fill(c, f->GetColor(), rect(0, w));
  Fill(c, FGrid->Color(), rect(w, pw));

  std::vector<int> cols;
  for (int i = 0; i < FGrid->FixedCols(); ++i) cols.push_back(i);
  for (int i = FGrid->LeftCol(); i < FGrid->ColCount(); ++i) cols.push_back(i);
  const TGridOptions o = FGrid->GetOptions();
  const bool soft = FGrid->GetLook() == glSoft && !FGrid->GetFlat();
  int x = 0;
  for (int col : cols) {
    if (o.Contains(goFixedVertLine) && soft) Line(c, clWhite, mx(x), ph, mx(x), -1);
    const int from = x;
    x += FGrid->ColWidths(col);
    // The end point moves one pixel past the cell in the drawing direction, which flips with the
    // layout.
    if (o.Contains(goFixedHorzLine) && soft) Line(c, clWhite, mx(x - 1), 0, mx(from) + (rtl ? 1 : -1), 0);
    if (o.Contains(goFixedVertLine)) Line(c, TColor(0x808080), mx(x - 1), 0, mx(x - 1), ph);
  }

  const int last = FGrid->RowCount() - 1;
  // Stays up for the whole cell loop, the handlers included.
  TFooterPaintGuard painting(FGrid);
  TGridDrawState fixed;
  fixed.Include(gdFixed);
  int left = 0;
  for (std::size_t i = 0; i < cols.size(); ++i) {
    const int col = cols[i];
    // Leaves the last pixel of the column to its grid line: a column 60 wide at 0 is drawn in
    // pixels 0 to 58, and the line stands at 59.
    int right = left + FGrid->ColWidths(col) - 1;
    if (!FGrid->IsBaseCell(col, last)) {
      left = right + 1;
      continue;
    }
    const TPoint span = FGrid->CellSpan(col, last);
    for (std::size_t k = 1; k <= static_cast<std::size_t>(span.x) && i + k < cols.size(); ++k)
      right += FGrid->ColWidths(cols[i + k]);
    TRect r = rect(left, right);
    r.bottom = ph;
    const bool isFixed = static_cast<int>(i) < FGrid->FixedCols();
    if (!isFixed) {
      if (FGrid->OnGetCellColor) {
        TBrush brush;
        // Starts without a colour, so only one that the handler sets is painted. The font is a
        // local copy, and changes to it do not reach the grid.
        brush.SetColor(clNone);
        TFont font;
        font.Assign(FGrid->Font());
        FGrid->OnGetCellColor(FGrid, last, FGrid->RealColIndex(col), fixed, &brush, &font);
        if (brush.GetColor() != clNone) Fill(c, brush.GetColor(), r);
      }
      // Painted after the handler's colour, so a colour of the cell's own covers it.
      const TColor cell = FGrid->GetColors(col, last);
      if (cell != clNone) Fill(c, cell, r);
    }
    // For a scrolling column the handler replaces the drawing of the cell altogether; fixed
    // columns are drawn by the grid whether or not there is a handler.
    if (!isFixed && FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, col, c, r);
    else FGrid->DrawGridCell(c, col, last, r, fixed);
    left = right + 1;
  }
  // The border line starts at 0, and the mirrored columns end at the panel's right edge, so there
  // it has to run the full width.
  return rtl ? pw : w;
}

int TFooterPanel::PaintPreview(bool Custom) {
  TCanvas* c = Canvas();
  TFloatingFooter* f = FGrid->GetFloatingFooter();
  const bool rtl = UseRightToLeftAlignment();
  const int pw = Width(), ph = Height(), w = std::min(PaintedWidth(), pw);
  const TRect area = rtl ? TRect(pw - w, 0, pw, ph) : TRect(0, 0, w, ph);
  Fill(c, f->GetColor(), area);
  FrameArea(c, area);
  // Set on the field: the setter would repaint the grid and so this footer again.
  const TColor selText = FGrid->FSelectionTextColor;
  FGrid->FSelectionTextColor = clBlack;
  try {
    if (!Custom) {
      TFooterPaintGuard painting(FGrid);
      // Inside the frame.
      TRect r(area.left + 1, area.top + 1, area.right - 1, area.bottom - 1);
      // A handler replaces the drawing and gets the column as it was set, even one outside the
      // grid; the range is tested only before the grid draws it.
      if (FGrid->OnFooterPaint) FGrid->OnFooterPaint(this, f->GetColumn(), c, r);
      else if (f->GetColumn() >= 0 && f->GetColumn() < FGrid->ColCount())
        FGrid->DrawGridCell(c, f->GetColumn(), FGrid->Row(), r, TGridDrawState());
    } else if (ComponentState().Contains(csDesigning)) {
      // In the designer the template is shown as typed, without cell texts. The clear brush lets
      // the footer's colour show behind it.
      c->Brush()->SetStyle(bsClear);
      RECT r = area;
      DrawText(c->Handle(), f->GetCustomTemplate().c_str(), -1, &r, DT_LEFT | DT_NOPREFIX);
    } else {
      const AnsiString html = HTMLColReplace(FGrid, f->GetCustomTemplate(), FGrid->Row());
      TRect r = area;
      r.top += 2;
      c->Font()->Assign(FGrid->Font());
      // Receives what the drawing reports, such as its size and links; nothing here uses it
      // afterwards.
      THTMLOutputs out;
      HTMLDrawEx(c, html, r, FGrid->GetGridImages(), r.left, r.top, -1, -1, 1, false, false, false, false, false,
                 false, !FGrid->GetEnhTextSize(), false, 0.0, FGrid->GetURLColor(), clNone, clNone, clGray, out.Anchor, out.Strip,
                 out.FocusAnchor, out.AnchorHint, out.XSize, out.YSize, out.HyperLinks, out.MouseLink,
                 out.HoverRect, out.ControlRect, out.ControlID, out.ControlValue, out.ControlType,
                 FGrid->PictureCache(), FGrid->GetPictureContainer(), Handle());
    }
  } catch (...) {
    // The drawing or a handler may throw, and without this the grid would keep black as its
    // selection text colour.
    FGrid->FSelectionTextColor = selText;
    throw;
  }
  FGrid->FSelectionTextColor = selText;
  // Filled last, so whatever was drawn past the columns is covered.
  Fill(c, FGrid->Color(), rtl ? TRect(0, 0, pw - w, ph) : TRect(w, 0, pw, ph));
  return rtl ? pw : w;
}

// OnGridHint may change the text, and is asked even when hints are off. A Result of 0 lets the
// hint appear and 1 stops it. FHintCol notes the column it belongs to, or -1 for none, and
// MouseMove compares against it.
void TFooterPanel::HintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  const int col = info ? ColumnAt(info->CursorPos.x) : -1;
  if (info && FGrid->OnGridHint && col >= 0) FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, col, info->HintStr);
  const bool show = FGrid->GetFloatingFooter()->GetShowHint();
  FHintCol = show ? col : -1;
  Message.Result = show ? 0 : 1;
}

void TFooterPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (!FGrid->GetFloatingFooter()->GetShowHint() || FHintCol == -1) return;
  const int col = ColumnAt(X);
  if (col == FHintCol) return;
  // Another column needs its own text, so the hint of the one just left is taken away.
  if (Application) Application->CancelHint();
  FHintCol = col;
}

void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  // Clicks anywhere in the panel are reported for the last row, whatever the style, and with
  // column -1 right of the last column.
  if (FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, ColumnAt(X));
}

// The hint message is answered here and goes no further. Leaving the panel forgets the hint's
// column, and that message still reaches the base class.
void TFooterPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_HINTSHOW:
      HintShow(Message);
      return;
    case CM_MOUSELEAVE:
      FHintCol = -1;
      break;
    default:
      break;
  }
  TCustomPanel::Dispatch(Message);
}

RK4T_PUBLISHED(TFloatingFooter)
RK4T_PUBLISHED(TFooterPanel)

// The string grid's progress bars, progress pies, range indicators and outside-object cells: what they
// store (the pie is drawn with the cell graphics).
#include "widgets/grid/AdvGrid.h"

namespace {
// Sets the fields the bar kinds have in common and returns the same pointer, so a caller can wrap
// CreateCellGraphic in it and go on filling the type's own fields.
TCellGraphic* Bar(TCellGraphic* g, TCellType Type, TCellHAlign HAlign) {
  g->SetCellType(Type);
  g->SetCellHAlign(HAlign);
  g->SetCellVAlign(vaTop);
  return g;
}
}  // namespace

// The plain bar runs from 0 to 100 and has the boolean off and an empty format. It stores no text
// colours, unlike AddProgressFormatted, which turns the boolean on.
void TAdvStringGrid::AddProgress(int ACol, int ARow, TColor AColor, TColor BKColor) {
  TCellGraphic* g = Bar(CreateCellGraphic(ACol, ARow), ctProgress, haLeft);
  g->CellContent = TCellGraphic::FromColor(AColor);
  g->CellExtra = TCellGraphic::FromColor(BKColor);
  g->SetCellErrFrom(0);
  g->SetCellErrLen(100);
  g->SetCellBoolean(false);
  g->SetCellText(AnsiString());
}

void TAdvStringGrid::AddProgressEx(int ACol, int ARow, TColor AColor, TColor TextColor, TColor BKColor,
                                   TColor BKTextColor) {
  AddProgressFormatted(ACol, ARow, AColor, TextColor, BKColor, BKTextColor, AnsiString(), 0, 100);
}

// Four colours need four slots: the text colours go as integers into CellIndex and CellAngle,
// because CellContent and CellExtra already hold the bar colours. CellErrLen receives Max itself,
// not the distance from Min: a range of 20 to 50 is stored as 20 and 50.
void TAdvStringGrid::AddProgressFormatted(int ACol, int ARow, TColor AColor, TColor TextColor, TColor BKColor,
                                          TColor BKTextColor, const AnsiString& Format, int Min, int Max) {
  TCellGraphic* g = Bar(CreateCellGraphic(ACol, ARow), ctProgress, haLeft);
  g->CellContent = TCellGraphic::FromColor(AColor);
  g->SetCellIndex(static_cast<int>(TextColor));
  g->CellExtra = TCellGraphic::FromColor(BKColor);
  g->SetCellAngle(static_cast<int>(BKTextColor));
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
  g->SetCellText(Format);
  g->SetCellBoolean(true);
}

void TAdvStringGrid::AddAdvProgress(int ACol, int ARow, int Min, int Max) {
  TCellGraphic* g = Bar(CreateCellGraphic(ACol, ARow), ctXPProgress, haLeft);
  g->SetCellErrFrom(Min);
  g->SetCellErrLen(Max);
  g->SetCellBoolean(false);
  g->SetCellText(AnsiString());
}

// The pie keeps its value in CellAngle, the slot in which a formatted bar keeps a text colour.
void TAdvStringGrid::AddProgressPie(int ACol, int ARow, TColor AColor, int Value) {
  TCellGraphic* g = Bar(CreateCellGraphic(ACol, ARow), ctProgressPie, haBeforeText);
  g->CellContent = TCellGraphic::FromColor(AColor);
  g->SetCellAngle(Value);
}

void TAdvStringGrid::SetProgressPie(int ACol, int ARow, int Value) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Without the type check, a value meant for a pie would overwrite the background text colour of
  // a formatted bar.
  if (!g || g->GetCellType() != ctProgressPie) return;
  g->SetCellAngle(Value);
  // The graphic is looked up by real column, but the repaint wants the shown one.
  RepaintCell(RemapColInv(ACol), ARow);
}

void TAdvStringGrid::AddRangeIndicator(int ACol, int ARow, int Range, TColor NegColor, TColor PosColor,
                                       bool ShowValue) {
  TCellGraphic* g = Bar(CreateCellGraphic(ACol, ARow), ctRangeIndicator, haLeft);
  g->SetCellIndex(Range);
  g->CellContent = TCellGraphic::FromColor(NegColor);
  g->CellExtra = TCellGraphic::FromColor(PosColor);
  g->SetCellBoolean(ShowValue);
}

void TAdvStringGrid::AddInterfacedCell(int ACol, int ARow, TObject* Obj) {
  CreateCellGraphic(ACol, ARow)->SetInterfacedCell(Obj);
}

TObject* TAdvStringGrid::GetInterfacedCell(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // CellContent holds a colour in the bar kinds, so it is handed out as an object for ctInterface
  // alone.
  return g && g->GetCellType() == ctInterface ? g->CellContent : nullptr;
}

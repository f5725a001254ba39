// The string grid's typed and index-mapped cell access: integers, floats, dates and times kept as
// cell text, the "all" access over hidden rows and columns, the current cell, the editor's text,
// rich-text conversions, values of controls in mini-HTML cells, headers and the sort
// cross-reference lookups.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/drawing/LineBreaks.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/grid/CellText.h"
#include "widgets/grid/AdvInplaceEdit.h"

// ---- typed values ---------------------------------------------------------------------------------------

int TAdvStringGrid::TextToInt(const AnsiString& Text) {
  // Empty text and a lone minus sign count as 0. Other text that is not an integer, such as "12a",
  // raises instead of quietly becoming 0.
  const std::string_view s = Text.empty() || Text == "-" ? std::string_view("0") : std::string_view(Text);
  Integer v = 0;
  if (!TryStrToInt(s, v)) throw EAdvGridError("Cell does not contain integer value");
  return v;
}

double TAdvStringGrid::TextToFloat(const AnsiString& Text) {
  AnsiString s = RemoveSeps(Text);
  if (s.empty() || s == "-") s = "0";
  // RemoveSeps leaves a full stop for the decimal separator.
  TFormatSettings fs = FormatSettings;
  // The change is made in a local copy, so the global FormatSettings keeps its own decimal
  // separator.
  fs.DecimalSeparator = '.';
  Extended v = 0;
  if (!TryStrToFloat(s, v, fs)) throw EAdvGridError("Cell does not contain a float value");
  return static_cast<double>(v);
}

int TAdvStringGrid::GetInts(int ACol, int ARow) { return TextToInt(GetCellEx(ACol, ARow)); }

void TAdvStringGrid::SetInts(int ACol, int ARow, int Value) { SetCellEx(ACol, ARow, IntToStr(Value)); }

double TAdvStringGrid::GetFloats(int ACol, int ARow) { return TextToFloat(GetCellEx(ACol, ARow)); }

void TAdvStringGrid::SetFloats(int ACol, int ARow, double Value) {
  // Formatted first: a format that does not fit raises before the cell changes.
  const AnsiString text = Format(FFloatFormat, {Value});
  SetCellEx(ACol, ARow, text);
}

double TAdvStringGrid::GetAllFloats(int ACol, int ARow) { return TextToFloat(GetCellsEx(ACol, ARow)); }

void TAdvStringGrid::SetAllFloats(int ACol, int ARow, double Value) {
  // The text is built before the write, as in SetFloats, so a format error leaves the cell as it
  // was.
  const AnsiString text = Format(FFloatFormat, {Value});
  SetCellsEx(ACol, ARow, text);
}

TDateTime TAdvStringGrid::GetDates(int ACol, int ARow) { return StrToDate(GetCellEx(ACol, ARow)); }

void TAdvStringGrid::SetDates(int ACol, int ARow, TDateTime Value) {
  // Unless FKeepZeroDates is set, zero and negative dates are stored as empty text instead of a
  // formatted date.
  if (!FKeepZeroDates && Value <= 0) SetCellEx(ACol, ARow, AnsiString());
  else SetCellEx(ACol, ARow, DateToStr(Value));
}

TDateTime TAdvStringGrid::GetTimes(int ACol, int ARow) { return StrToTime(GetCellEx(ACol, ARow)); }

void TAdvStringGrid::SetTimes(int ACol, int ARow, TDateTime Value) { SetCellEx(ACol, ARow, TimeToStr(Value)); }

// ---- other cell reads and writes ------------------------------------------------------------------------

AnsiString TAdvStringGrid::GetStrippedCell(int ACol, int ARow) { return HTMLStrip(GetCellEx(ACol, ARow)); }

AnsiString TAdvStringGrid::GetCtrlVal(int ACol, int ARow, const AnsiString& CtrlID) {
  AnsiString value;
  // A failed lookup gives empty text, so the caller cannot tell it from a control whose value is
  // empty.
  if (!GetControlValue(GetCellEx(ACol, ARow), CtrlID, value)) return AnsiString();
  return value;
}

void TAdvStringGrid::SetCtrlVal(int ACol, int ARow, const AnsiString& CtrlID, const AnsiString& Value) {
  AnsiString s = GetCellEx(ACol, ARow);
  // The new value is put into a copy of the cell's text and written back only on success, so a
  // failed lookup causes no cell write.
  if (SetControlValue(s, CtrlID, Value)) SetCellEx(ACol, ARow, s);
}

void TAdvStringGrid::CellToRich(int ACol, int ARow, TCustomRichEdit* RichEdit) {
  if (!RichEdit) return;
  const AnsiString s = GetCellEx(ACol, ARow);
  // Empty text clears the control, which removes what an earlier cell left in it. A null control
  // is ignored above.
  if (s.empty()) RichEdit->Clear();
  else RichEdit->SetRichText(s);
}

AnsiString TAdvStringGrid::RichPlainText(int ACol, int ARow) {
  // FRichRenderer serves as a scratch control: each call replaces its content, and its plain text
  // is the result.
  CellToRich(ACol, ARow, FRichRenderer);
  return FRichRenderer->GetText();
}

AnsiString TAdvStringGrid::RichToString(TCustomRichEdit* RichEdit) {
  // The test is on the plain text because the rich form of an empty control still holds markup. A
  // null or textless control therefore gives an empty string, and RichToCell empties the cell.
  return RichEdit && !RichEdit->GetText().empty() ? RichEdit->GetRichText() : AnsiString();
}

void TAdvStringGrid::RichToCell(int ACol, int ARow, TCustomRichEdit* RichEdit) {
  SetCellEx(ACol, ARow, RichToString(RichEdit));
}

void TAdvStringGrid::RichSelChange(TObject*) {
  if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
}

// ---- "all" access ----------------------------------------------------------------------------------------

namespace {
// Finds the record of a hidden row at position Index, which must not be negative. The record must
// also carry ARow: with records for rows 3, 5 and 9, row 5 is found at index 1, and another index
// gives null.
TGridItem* RecordOf(const std::vector<std::unique_ptr<TGridItem>>& Items, int Index, int ARow) {
  if (Index < static_cast<int>(Items.size()) && Items[static_cast<std::size_t>(Index)]->GetIdx() == ARow)
    return Items[static_cast<std::size_t>(Index)].get();
  return nullptr;
}
}  // namespace

AnsiString TAdvStringGrid::GetCellsEx(int ACol, int ARow) {
  if (IsHiddenRow(ARow)) {
    TGridItem* g = RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow);
    AnsiString s(g->Row().View(ACol));
    // The record holds the raw text, so it goes through GetDisplText here. GetGridCellsEx returns
    // the same record's text without this step.
    GetDisplText(ACol, ARow, s);
    return s;
  }
  return GetCellEx(ACol, RemapRow(ARow));
}

void TAdvStringGrid::SetCellsEx(int ACol, int ARow, const AnsiString& Value) {
  if (IsHiddenRow(ARow)) {
    // A hidden row has no cell on screen, so the text goes straight into its record and nothing is
    // repainted.
    RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow)->Row().Put(ACol, Value);
    return;
  }
  const int r = RemapRow(ARow);
  SetCellEx(ACol, r, Value);
  // The write uses the real column, but the cell may stand elsewhere on screen. If real column 4
  // is shown at position 3, cell 3 of the row needs the repaint.
  if (RemapColInv(ACol) != ACol) RepaintCell(RemapColInv(ACol), r);
}

AnsiString TAdvStringGrid::GetGridCellsEx(int ACol, int ARow) {
  if (IsHiddenRow(ARow)) return AnsiString(RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow)->Row().View(ACol));
  return GetGridCell(ACol, RemapRow(ARow));
}

void TAdvStringGrid::SetGridCellsEx(int ACol, int ARow, const AnsiString& Value) {
  if (IsHiddenRow(ARow)) {
    RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow)->Row().Put(ACol, Value);
    return;
  }
  const int r = RemapRow(ARow);
  SetGridCell(ACol, r, Value);
  if (RemapColInv(ACol) != ACol) RepaintCell(RemapColInv(ACol), r);
}

// Wide text is kept in its encoded form and passes through the Ansi access, which also takes care
// of hidden rows.
WideString TAdvStringGrid::GetWideCellsEx(int ACol, int ARow) { return DecodeWideStr(GetCellsEx(ACol, ARow)); }

void TAdvStringGrid::SetWideCellsEx(int ACol, int ARow, const WideString& Value) {
  SetCellsEx(ACol, ARow, EncodeWideStr(Value));
}

TObject* TAdvStringGrid::GetObjectsEx(int ACol, int ARow) {
  if (IsHiddenRow(ARow)) {
    TObject* o = RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow)->Row().GetObject(ACol);
    // The slot may hold a TCellProperties that wraps the caller's object, and then the inner
    // object is returned. Another kind of object is returned as it is.
    if (auto* p = o ? dynamic_cast<TCellProperties*>(o) : nullptr) return p->GetCellObject();
    return o;
  }
  return GetObjectEx(ACol, RemapRow(ARow));
}

void TAdvStringGrid::SetObjectsEx(int ACol, int ARow, TObject* Obj) {
  if (IsHiddenRow(ARow)) {
    TGridItem* g = RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow);
    TObject* o = g->Row().GetObject(ACol);
    auto* p = o ? dynamic_cast<TCellProperties*>(o) : nullptr;
    // The object is kept inside the slot's TCellProperties. One is created if the slot has none;
    // an existing one stays and just gets the new object.
    if (!p) {
      p = new TCellProperties(this, ACol, ARow);
      g->PutObject(ACol, p);
    }
    p->SetCellObject(Obj);
    return;
  }
  SetObjectEx(ACol, RemapRow(ARow), Obj);
}

TObject* TAdvStringGrid::GetAllGraphicsObject(int ACol, int ARow) {
  // Returns the slot's object itself, without unwrapping a TCellProperties as GetObjectsEx does.
  if (IsHiddenRow(ARow)) return RecordOf(FHiddenRowItems, HiddenRecordsBelow(ARow), ARow)->Row().GetObject(ACol);
  return Props(ACol, RemapRow(ARow));
}

int TAdvStringGrid::GetAllColWidths(int ACol) const {
  // A hidden column reports its remembered width, or 0 if none was recorded. A visible one is read
  // from the grid at its display position.
  if (IsHiddenColumn(ACol))
    return static_cast<std::size_t>(ACol) < FHiddenColWidths.size() ? FHiddenColWidths[static_cast<std::size_t>(ACol)] : 0;
  return ColWidths(RemapColInv(ACol));
}

void TAdvStringGrid::SetAllColWidths(int ACol, int Value) {
  if (ACol < 0) return;
  // The list grows to reach ACol, with zeros in the gap: setting column 5 in a list of three makes
  // six entries, 3 and 4 being 0.
  if (FHiddenColWidths.size() <= static_cast<std::size_t>(ACol)) FHiddenColWidths.resize(static_cast<std::size_t>(ACol) + 1, 0);
  FHiddenColWidths[static_cast<std::size_t>(ACol)] = Value;
  // The width is remembered for visible columns too, but the grid itself is changed only when the
  // column has a display position within ColCount.
  if (!IsHiddenColumn(ACol) && RemapColInv(ACol) < ColCount()) SetColWidths(RemapColInv(ACol), Value);
}

// ---- sort cross-reference -------------------------------------------------------------------------------

int TAdvStringGrid::SortedRowIndex(int ARow) const {
  const int r = ARow >= 0 && ARow < FSortXRef->Count() ? FSortXRef->GetInteger(ARow) : ARow;
  return RemapRowInv(r);
}

int TAdvStringGrid::UnSortedRowIndex(int ARow) const {
  // With no cross-reference the row is its own index. Otherwise the position of ARow in the list
  // is returned, or Count if it is absent: in the list 2, 0, 1 row 0 gives 1 and row 7 gives 3.
  if (FSortXRef->Count() == 0) return ARow;
  const int i = FSortXRef->IndexOfValue(ARow);
  return i >= 0 ? i : FSortXRef->Count();
}

namespace {
int UnSortedPosition(const TIntList* XRef, int ARow) {
  // Unlike UnSortedRowIndex, a row beyond Count maps to itself: with three entries row 7 stays 7.
  // A row equal to Count also ends up as itself when the list does not contain it.
  if (XRef->Count() < ARow) return ARow;
  const int i = XRef->IndexOfValue(ARow);
  return i >= 0 ? i : XRef->Count();
}
}  // namespace

AnsiString TAdvStringGrid::GetUnSortedCell(int ACol, int ARow) {
  return GetCellEx(ACol, UnSortedPosition(FSortXRef.get(), ARow));
}

void TAdvStringGrid::SetUnSortedCell(int ACol, int ARow, const AnsiString& Value) {
  SetCellEx(ACol, UnSortedPosition(FSortXRef.get(), ARow), Value);
}

// ---- current cell and editor text ------------------------------------------------------------------------

AnsiString TAdvStringGrid::CurrentCellStored() {
  // A block's own text, which its base cell keeps even while that cell is hidden.
  const TPoint t = TextCell(GetRealCol(), Row());
  return AnsiString(TextAtReal(t.x, t.y));
}

AnsiString TAdvStringGrid::GetCurrentCell() { return CellTextToAnsi(CurrentCellStored()); }

void TAdvStringGrid::SetCurrentCell(const AnsiString& Value) {
  SetCellEx(GetRealCol(), Row(), TypedCellText(Value, CurrentCellStored()));
}

AnsiString TAdvStringGrid::TypedCellText(const AnsiString& Typed, const AnsiString& Current) const {
  // If the typed text equals the stored text or the text editing began with, that stored form is
  // returned untouched. For encoded wide text the Ansi form is compared, so leaving the editor
  // without a change does not lose characters the Ansi code page lacks.
  for (const AnsiString* kept : {&Current, &FEditStartText})
    if (Typed == *kept || (IsEncodedWideStr(*kept) && Typed == CellTextToAnsi(*kept))) return *kept;
  return CellTextFromAnsi(Typed);
}

void TAdvStringGrid::SetEditCell(const AnsiString& Value) {
  // SetEditText takes a display column: the base cell's real column is mapped back.
  const int real = GetRealCol();
  if (IsBaseCell(real, Row())) {
    SetEditText(Col(), Row(), Value);
    return;
  }
  const TPoint b = BaseCell(real, Row());
  SetEditText(RemapColInv(b.x), b.y, Value);
}

AnsiString TAdvStringGrid::GetEditText(int ACol, int ARow) {
  // The flag is still set when this method returns; it is not cleared here.
  FEditChangeMuted = true;
  const int real = RemapCol(ACol);
  // The editor shows the text on the side the cell does.
  if (TAdvInplaceEdit* e = AdvInplaceEditor()) e->SetVAlign((GetCellAlignment(real, ARow) & 0xFF) == taRightJustify);
  // A block's text is its base cell's, also while that cell's column or row is hidden.
  const TPoint t = TextCell(real, ARow);
  // A negative result means that the row is not shown, so TBaseGrid has no row to ask and the text
  // is read by its real position.
  const int shown = ShownRowOf(t.y);
  const AnsiString s = CellTextToAnsi(shown >= 0 ? TBaseGrid::GetEditText(t.x, shown) : GetCellReal(t.x, t.y));
  return FEditWithTags ? s : HTMLStrip(s);
}

void TAdvStringGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
  const TPoint t = TextCell(RemapCol(ACol), ARow);
  // The stored text is passed along so that TypedCellText can recognise an unchanged entry and
  // keep its encoded form.
  PutEditText(ACol, ARow, TypedCellText(Value, GetCellReal(t.x, t.y)));
}

void TAdvStringGrid::PutEditText(int ACol, int ARow, const AnsiString& Stored) {
  const TPoint t = TextCell(RemapCol(ACol), ARow);
  const int shown = ShownRowOf(t.y);
  // The same split as in GetEditText: a row that is not shown is written straight to its real
  // cell, because TBaseGrid addresses shown rows.
  if (shown >= 0) TBaseGrid::SetEditText(t.x, shown, Stored);
  else SetCellReal(t.x, t.y, Stored);
}

// ---- headers --------------------------------------------------------------------------------------------

void TAdvStringGrid::SetColumnHeaders(TStringList* Value) {
  FColumnHeaders->Assign(Value);
  // The old captions go first because ShowColumnHeaders writes just as many cells as the list has
  // strings. Going from five headers to three would otherwise leave two old ones standing.
  if (FixedRows() > 0) ClearColumnHeaders();
  ShowColumnHeaders();
}

void TAdvStringGrid::SetRowHeaders(TStringList* Value) {
  FRowHeaders->Assign(Value);
  // Clearing happens at design time only. At run time the cells past the end of a shorter list
  // keep their text.
  if (Designing() && FixedCols() > 0) ClearRowHeaders();
  ShowRowHeaders();
}

void TAdvStringGrid::ColHeaderChanged(TObject*) {
  ShowColumnHeaders();
}

void TAdvStringGrid::RowHeaderChanged(TObject*) { ShowRowHeaders(); }

void TAdvStringGrid::ShowColumnHeaders() {
  if (FixedRows() <= 0) return;
  // Strings beyond the last column are ignored, and columns without a string keep their text.
  const int n = std::min(FColumnHeaders->Count(), TotalColCount());
  for (int i = 0; i < n; ++i) SetCellEx(i, 0, CLFToLF(FColumnHeaders->Get(i)));
}

void TAdvStringGrid::ClearColumnHeaders() {
  for (int c = 0; c < ColCount(); ++c) SetCellEx(c, 0, AnsiString());
}

void TAdvStringGrid::ShowRowHeaders() {
  if (FixedCols() <= 0) return;
  // Strings are counted from row 0, so the first one lands in the top row even when that row is
  // fixed.
  const int n = std::min(FRowHeaders->Count(), RowCount());
  for (int i = 0; i < n; ++i) SetCellEx(0, i, CLFToLF(FRowHeaders->Get(i)));
}

void TAdvStringGrid::ClearRowHeaders() {
  for (int r = 0; r < RowCount(); ++r) SetCellEx(0, r, AnsiString());
}

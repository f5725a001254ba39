// The string grid's per-cell questions, its notifications and the validation of edited values.
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/drawing/WideText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/grid/CellText.h"
#include "widgets/grid/GridEditFilters.h"

// ---- per-cell questions ----------------------------------------------------------------------------------

void TAdvStringGrid::GetCellHint(int ACol, int ARow, AnsiString& AHint, WideString& AWideHint) {
  // AHint arrives holding the text the caller has chosen so far, so a handler can keep, extend or
  // replace it. The result is copied to the office hint's notes before OnOfficeHint runs below,
  // which lets that last handler start from it.
  if (OnGridHint) {
    OnGridHint(this, ARow, ACol, AHint);
    FOfficeHint->GetNotes()->SetText(AHint);
  }
  if (OnGridWideHint) {
    OnGridWideHint(this, ARow, ACol, AWideHint);
    // An empty wide hint leaves AHint alone. A non-empty one replaces it in encoded form;
    // ShowHintProc recognises that form by its text type and picks the hint window class that goes
    // with it. The office hint's notes keep the narrow text set above.
    if (!AWideHint.empty()) AHint = EncodeWideStr(AWideHint);
  }
  if (OnOfficeHint) OnOfficeHint(this, ACol, ARow, FOfficeHint.get());
}

// Colours and font are built in layers, and a later layer wins: the active-cell look of the
// headers, then the cell's own properties, then the OnGetCellColor handler.
void TAdvStringGrid::GetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
  if (FActiveCellShow) {
    // ACol is a real column while Col() is a displayed one, so it is mapped before comparing. With
    // real column 1 hidden, real column 3 is displayed column 2.
    const int d = RemapColInv(ACol);
    if ((ARow == Row() && d == 0 && FixedCols() > 0) || (d == Col() && ARow == 0 && FixedRows() > 0)) {
      // The whole font is replaced here; the properties below then change only the attributes they
      // set.
      AFont->Assign(FActiveCellFont.get());
      ABrush->SetColor(FActiveCellColor);
    }
  }
  if (TCellProperties* p = LookProps(ACol, ARow)) {
    // The property colour fills cells whose graphic leaves the background free.
    const TCellType type = GetCellType(ACol, ARow);
    if (p->GetBrushColor() != clNone &&
        (type == ctIcon || type == ctNone || type == ctImageList || type == ctEmpty || type == ctImages ||
         type == ctComment))
      ABrush->SetColor(p->GetBrushColor());
    // Each attribute has a value meaning "not set": clNone, an empty style set, size 0, an empty
    // name. A property with no styles therefore cannot take away a bold that an earlier layer
    // gave.
    if (p->GetFontColor() != clNone) AFont->SetColor(p->GetFontColor());
    if (!p->GetFontStyle().Empty()) AFont->SetStyle(p->GetFontStyle());
    if (p->GetFontSize() != 0) AFont->SetSize(p->GetFontSize());
    if (!p->GetFontName().empty()) AFont->SetName(p->GetFontName());
  }
  if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

// None of the screen layers of GetCellColor apply to printing: without a handler the brush and
// font stay as the caller passed them.
void TAdvStringGrid::GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

// Each rule assigns Borders instead of adding to it, so a row that is both node and summary ends
// with the top line and the summary pen. Column 0 gets neither line. The handler comes last and
// can change the result.
void TAdvStringGrid::GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders) {
  const TGrouping* g = FGrouping.get();
  if (g->GetHeaderUnderline() && ACol > 0 && IsNode(ARow)) {
    Borders = TCellBorders() << cbBottom;
    APen->SetColor(g->GetHeaderLineColor());
    APen->SetWidth(g->GetHeaderLineWidth());
  }
  if (g->GetSummaryLine() && ACol > 0 && IsSummary(ARow)) {
    Borders = TCellBorders() << cbTop;
    APen->SetColor(g->GetSummaryLineColor());
    APen->SetWidth(g->GetSummaryLineWidth());
  }
  if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TAdvStringGrid::GetCellPrintBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders) {
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

void TAdvStringGrid::GetCellAlign(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  if (ACol == 0 && FMouseActions->GetHotmailRowSelect()) HAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TAdvStringGrid::GetColFormat(int ACol, TSortStyle& AStyle, AnsiString& APrefix, AnsiString& ASuffix) {
  if (OnGetFormat) OnGetFormat(this, ACol, AStyle, APrefix, ASuffix);
}

void TAdvStringGrid::GetCellEditor(int ACol, int ARow, TEditorType& AEditor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

// An assigned handler decides alone, and its answer starts as false: leaving it untouched means no
// combo, whatever the cell's editor is. Without a handler the answer follows from the editor type,
// and only while drop-downs are shown permanently.
bool TAdvStringGrid::HasCombo(int ACol, int ARow) {
  if (OnHasComboBox) {
    bool has = false;
    OnHasComboBox(this, ACol, ARow, has);
    return has;
  }
  if (!FControlLook->GetDropDownAlwaysVisible()) return false;
  TEditorType e = FDefaultEditor;
  GetCellEditor(ACol, ARow, e);
  return e == edComboEdit || e == edComboList || e == edUniComboEdit || e == edUniComboList;
}

// Works like HasCombo, except that fixed cells are turned down before the handler is asked, so it
// cannot give them spin buttons.
bool TAdvStringGrid::HasSpinEdit(int ACol, int ARow) {
  if (ACol < FixedCols() || ARow < FixedRows()) return false;
  if (OnHasSpinEdit) {
    bool has = false;
    OnHasSpinEdit(this, ACol, ARow, has);
    return has;
  }
  if (!FControlLook->GetSpinButtonsAlwaysVisible()) return false;
  TEditorType e = FDefaultEditor;
  GetCellEditor(ACol, ARow, e);
  return e == edSpinEdit || e == edFloatSpinEdit || e == edTimeSpinEdit || e == edDateSpinEdit;
}

// IsFixed can only be raised by the grid's own rules, never lowered: a true passed in stays true.
// The handler is asked only about cells those rules leave free.
void TAdvStringGrid::GetCellFixed(int ACol, int ARow, bool& IsFixed) {
  IsFixed = IsFixed || (FFixedRowAlways && ARow <= FRequestedFixedRows && RowCount() == FRequestedFixedRows) ||
            (FFixedColAlways && ACol < FRequestedFixedCols && ColCount() == FRequestedFixedCols) ||
            ACol < GetFixedColsEx() || ARow < GetFixedRowsEx();
  if (!IsFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

void TAdvStringGrid::GetCellReadOnly(int ACol, int ARow, bool& CanEdit) {
  const TPoint b = BaseCell(ACol, ARow);
  // The read-only property is looked up at the base cell, so all cells of a merged block answer
  // alike. It can withdraw permission but not grant it when CanEdit comes in false.
  if (TCellProperties* p = Props(b.x, b.y); p && CanEdit) CanEdit = !p->GetReadOnly();
  if (!GetOptions().Contains(goEditing) && !FEditingSuspended && !FMouseActions->GetRangeSelectAndEdit())
    CanEdit = false;
  // The handler is asked last, with the base cell's coordinates, and may turn the answer either
  // way, even when goEditing is off.
  DoCanEditCell(b.x, b.y, CanEdit);
}

void TAdvStringGrid::DoCanEditCell(int ACol, int ARow, bool& CanEdit) {
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TAdvStringGrid::GetCellPassword(int ACol, int ARow, bool& IsPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

void TAdvStringGrid::GetCellWordWrap(int ACol, int ARow, bool& WordWrap) {
  if (OnGetWordWrap) OnGetWordWrap(this, ACol, ARow, WordWrap);
}

// The grid-wide text is the default and the handler may replace it for one cell. SaveCell writes
// this text for a checked cell that holds no text of its own.
AnsiString TAdvStringGrid::GetCheckTrue(int ACol, int ARow) {
  AnsiString v = FCheckTrue;
  if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, v);
  return v;
}

AnsiString TAdvStringGrid::GetCheckFalse(int ACol, int ARow) {
  AnsiString v = FCheckFalse;
  if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, v);
  return v;
}

void TAdvStringGrid::GetDefaultProps(int ACol, int ARow, TFont* AFont, TBrush* ABrush, TColor& ColorTo,
                                     TColor& MirrorColor, TColor& MirrorColorTo, TAlignment& HA, TVAlignment& VA,
                                     bool& WW, TCellGradientDirection& GD) {
  // The grid's own font and colour first: the look's answer overrides what it knows.
  TBaseGrid::GetDefaultProps(ACol, ARow, AFont, ABrush, ColorTo, MirrorColor, MirrorColorTo, HA, VA, WW, GD);
  TGridDrawState state;
  GetVisualProperties(ACol, ARow, state, false, false, false, ABrush, ColorTo, MirrorColor, MirrorColorTo, AFont, HA,
                      VA, WW, GD);
  if (FBands->GetActive()) {
    // A cell made inside a band keeps showing the banding of whatever row it is in later.
    ABrush->SetColor(clNone);
    ColorTo = clNone;
  }
}

void TAdvStringGrid::DoSearchFooterAction(const AnsiString& AValue, int ACol, int ARow, TSearchAction AAction) {
  if (OnSearchFooterAction) OnSearchFooterAction(this, AValue, ACol, ARow, AAction);
}

void TAdvStringGrid::DatePickerCloseUp(TObject*) {
  if (OnDatePickerCloseUp) OnDatePickerCloseUp(this, Row(), Col());
  if (FMouseActions->GetDirectDateClose()) HideInplaceEdit();
}

// ---- notifications ---------------------------------------------------------------------------------------

void TAdvStringGrid::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
  if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

// Value is this method's own copy, so changing it on the way to the store does not touch the
// caller's text.
void TAdvStringGrid::LoadCell(int ACol, int ARow, AnsiString Value) {
  if (OnLoadCell) OnLoadCell(this, ACol, ARow, Value);
  SetGridCell(ACol, ARow, Value);
}

AnsiString TAdvStringGrid::SaveCell(int ACol, int ARow) {
  // The stored text of this very slot (a merged block's other cells stay empty), number-formatted.
  AnsiString value = GetGridCell(ACol, ARow);
  if (FSaveFormatted) value = FormatCellText(ACol, ARow, value);
  // An empty check-box cell saves its state as the check texts.
  if (value.empty() && GetCellType(ACol, ARow) == ctCheckBox)
    value = GetCellGraphic(ACol, ARow)->GetCellBoolean() ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow);
  // The type is taken after formatting and after the check texts are filled in, so markup that
  // either of them brings is stripped as well.
  const TTextType type = TextType(value, FEnableHTML);
  // HTMLStrip works on the value built so far, whereas RichPlainText is given the cell's
  // coordinates: for RTF the formatted value is dropped and the plain text takes its place.
  if (type == ttHTML && !FKeepHTML) value = HTMLStrip(value);
  else if (type == ttRTF && !FKeepRTF) value = RichPlainText(ACol, ARow);
  if (OnSaveCell) OnSaveCell(this, ACol, ARow, value);
  return value;
}

void TAdvStringGrid::CellsChanged(TRect R) {
  if (OnCellsChanged) OnCellsChanged(this, R);
  // A copy: a notifier may unregister itself.
  std::vector<void*> notifiers(FNotifiers->List(), FNotifiers->List() + FNotifiers->Count());
  // The copy may name notifiers that an earlier one has just unregistered; looking each up again
  // avoids calling an object that may be gone. Those registered during the loop wait for the next
  // change.
  for (void* n : notifiers)
    if (FNotifiers->IndexOf(n) >= 0) static_cast<TGridChangeNotifier*>(n)->CellsChanged(R);
  CalcFooter(-1);
}

// ---- validation ------------------------------------------------------------------------------------------

void TAdvStringGrid::InitValidate(int ACol, int ARow) {
  // The displayed column is remembered because focus returns there after a rejected edit;
  // ValidateCell maps it to the real column itself.
  FValidateCol = ACol;
  FValidateRow = ARow;
  const int real = RemapCol(ACol);
  const TPoint t = TextCell(real, ARow);
  // These two texts are the baseline of the edit: the validators compare with them and restore
  // them on rejection. They must be read before typing starts, since the cell follows the editor.
  FPreEditText = AnsiString(TextAtReal(t.x, t.y));
  FPreEditWideText = GetWideCells(real, ARow);
}

void TAdvStringGrid::RestartValidation() {
  // The press that opened the focused cell's editor has begun its edit: ending it here would drop
  // the value typed next without validating or storing it.
  if (FEditInProgress && (FEditorActive || EditorMode()) && FValidateCol == Col() && FValidateRow == Row()) return;
  // Any other pending edit is given up: with the flag down ValidateCell returns true at once, and
  // the focused cell's present text becomes the new baseline.
  FEditInProgress = false;
  InitValidate(Col(), Row());
}

namespace {
// Runs Last however Body ends (normally or by an exception).
template <class B, class L>
void AlwaysThen(B&& Body, L&& Last) {
  // Last stands outside the try on the normal path, so it is not run a second time if it throws
  // itself.
  try {
    Body();
  } catch (...) {
    Last();
    throw;
  }
  Last();
}
}  // namespace

// Returns true when there is nothing to validate, and false only when the handler cleared valid.
// An accepted value is stored; a rejected one brings the focus and the editor back to the cell.
bool TAdvStringGrid::ValidateCell(const AnsiString& Typed) {
  if (!FEditInProgress || FEditorLock) return true;
  FEditInProgress = false;
  // While the lock is set, a call that comes back here from a handler or from closing the editor
  // returns true at once instead of validating twice.
  FEditorLock = true;
  // Events and texts go to the real column; the focus goes back to the displayed one.
  const int vc = FValidateCol, c = RemapCol(vc), r = FValidateRow;
  // A number editor's value as it is kept (a lone sign is none).
  const AnsiString Value = CommittedText(FCurrentEditorType, Typed);
  FValidatedText = Value;
  bool valid = true;
  AlwaysThen(
      [&] {
        // The editor holds 8-bit text: what it becomes in the cell (a wide cell left as it showed
        // stays whole).
        auto stored = [&](const AnsiString& t) { return TypedCellText(t, FPreEditText); };
        // The comparison uses the text as it would be stored, not as typed. If it equals the
        // baseline, no event fires and no change is recorded; the cell is rewritten only when
        // committing altered the typed text.
        if (stored(Value) == FPreEditText) {
          // The cell followed the editor while it was typed.
          if (Value != Typed) SetCellEx(c, r, stored(Value));
          return;
        }
        const bool advance = FNavigation->GetAdvanceOnEnter();
        // Advancing on Enter stays off while the checker, the handlers and the notifications run.
        // It is restored before the value is stored or the editor reopened, and once more in the
        // last step in case something raised.
        FNavigation->SetAdvanceOnEnter(false);
        AlwaysThen(
            [&] {
              AnsiString newValue = Value;
              // Correction comes before the handler, so the handler judges the corrected text.
              // Error marks are added after it, so it does not see them, but they are part of what
              // is stored.
              if (FCellChecker && FCellChecker->GetAutoCorrect()) newValue = FCellChecker->Correct(c, r, newValue);
              if (OnCellValidate) OnCellValidate(this, c, r, newValue, valid);
              if (stored(newValue) != FPreEditText) {
                FModified = true;
                // SetRowModified repaints column 0, where ShowModified draws the mark.
                if (FixedCols() > 0) SetRowModified(Row(), true);
              }
              if (valid) UpdateCell(c, r);
              if (FCellChecker && FCellChecker->GetAutoMarkError()) newValue = FCellChecker->MarkError(c, r, newValue);
              // The old text for the record is the baseline, because the cell itself already holds
              // what was typed.
              if (valid) RecordChange(c, r, stored(newValue), FPreEditText);
              if (valid) CellsChanged(TRect(c, r, c, r));
              FNavigation->SetAdvanceOnEnter(advance);
              FValidatedText = newValue;
              if (valid) {
                SetCellEx(c, r, stored(newValue));
                // An edit made through another cell of a merged block is written to the base cell
                // too, which holds the block's text.
                if (!IsBaseCell(c, r)) {
                  const TPoint b = BaseCell(c, r);
                  SetCellEx(b.x, b.y, stored(newValue));
                }
                return;
              }
              FLastEditValid = false;
              // FEditInProgress is still false here, so a validation started by HideEditor returns
              // at once even with the lock released.
              if (newValue == Value && FEditorActive) FEditorLock = false;
              HideEditor();
              // The handler's own text stays; otherwise the cell gets back what it had.
              SetCellEx(c, r, newValue != Value ? stored(newValue) : FPreEditText);
              MoveColRow(vc, r, true, true);
              // Both flags must be reset before the editor reopens: with the lock set or no edit
              // in progress, the next attempt would return true unchecked.
              FEditorLock = false;
              FEditInProgress = true;
              ShowInplaceEdit();
              if (newValue == Value && vc != Col()) InvalidateEditor();
            },
            [&] { FNavigation->SetAdvanceOnEnter(advance); });
      },
      [&] {
        // The baseline is read again from the focused cell. After a rejection that is the restored
        // text or the handler's replacement, so leaving it unchanged next time raises no new
        // event.
        InitValidate(Col(), Row());
        FEditorLock = false;
      });
  return valid;
}

// The wide-text counterpart of ValidateCell, with the same guards and lock. The cell checker, the
// change record and the advance setting take no part here.
bool TAdvStringGrid::ValidateCellWide(const WideString& Value) {
  if (!FEditInProgress || FEditorLock) return true;
  FEditInProgress = false;
  FEditorLock = true;
  const int vc = FValidateCol, c = RemapCol(vc), r = FValidateRow;
  bool valid = true;
  // The last step runs also when a handler raises: the lock must never stay set.
  AlwaysThen(
      [&] {
        // Returning here still runs the last step, which releases the lock and takes a new
        // baseline.
        if (Value == FPreEditWideText) return;
        UpdateCell(c, r);
        WideString newValue = Value;
        if (OnCellValidateWide) OnCellValidateWide(this, c, r, newValue, valid);
        if (valid) {
          // SetWideCells stores the encoded text under the real column, whereas MoveColRow below
          // needs the displayed one.
          SetWideCells(c, r, newValue);
        } else {
          HideEditor();
          // The handler's own text stays; otherwise the cell gets back what it had.
          SetWideCells(c, r, newValue != Value ? newValue : FPreEditWideText);
          MoveColRow(vc, r, true, true);
          // As in ValidateCell, the lock goes and the edit is in progress again before the editor
          // opens, so the corrected entry is validated too.
          FEditorLock = false;
          FEditInProgress = true;
          ShowInplaceEdit();
          if (newValue == Value && vc != Col()) InvalidateEditor();
        }
        // Reached after a rejection as well; only CellsChanged is held back for a rejected value.
        FModified = true;
        if (FShowModified->GetEnabled() && FixedCols() > 0) SetRowModified(r, true);
        if (valid) CellsChanged(TRect(c, r, c, r));
      },
      [&] {
        InitValidate(Col(), Row());
        FEditorLock = false;
      });
  return valid;
}

// The string grid's check boxes, comments and text markers, and the check-box glyph of each
// control style.
#include "platform/rtl/Resources.h"
#include "widgets/drawing/AdvXPVS.h"
#include "widgets/drawing/DrawingRoutines.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvGridUndo.h"
#include "widgets/grid/CellProperties.h"

namespace {
// HasCheckBox, HasStaticEdit, ToggleCheck and IsInCheckBox go by this test. A new kind of check
// box must be added here and in the switches that read, set and measure check boxes.
bool IsCheckKind(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}
}  // namespace

// ---- check boxes -------------------------------------------------------------------------------------

void TAdvStringGrid::AddCheckBox(int ACol, int ARow, bool State, bool Data) {
  const TCellVAlign v = FVAlignment == vtaCenter ? vaCenter : FVAlignment == vtaBottom ? vaBottom : vaTop;
  CreateCellGraphic(ACol, ARow)->SetCheckBox(State, Data, true, haBeforeText, v);
}

void TAdvStringGrid::AddCheckBoxColumn(int ACol, bool State, bool Data) {
  for (int r = FixedRows(); r < RowCount(); ++r) AddCheckBox(ACol, r, State, Data);
}

void TAdvStringGrid::RemoveCheckBox(int ACol, int ARow) {
  const TCellType t = GetCellType(ACol, ARow);
  // Virtual and row check boxes are not removed here, though HasCheckBox reports them, so
  // RemoveCheckBoxColumn leaves them in place.
  if (t != ctCheckBox && t != ctDataCheckBox) return;
  FreeCellGraphic(ACol, ARow);
  RepaintCell(RemapColInv(ACol), ARow);
}

void TAdvStringGrid::RemoveCheckBoxColumn(int ACol) {
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (HasCheckBox(ACol, r)) RemoveCheckBox(ACol, r);
}

bool TAdvStringGrid::HasCheckBox(int ACol, int ARow) {
  // The kind is read at the cell BaseCell names, so a cell that maps to another one answers for
  // that one.
  const TPoint b = BaseCell(ACol, ARow);
  return IsCheckKind(GetCellType(b.x, b.y));
}

bool TAdvStringGrid::HasDataCheckBox(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  const TCellType t = GetCellType(b.x, b.y);
  return t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}

bool TAdvStringGrid::HasDataCell(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  const TCellType t = GetCellType(b.x, b.y);
  return t == ctDataCheckBox || t == ctDataImage || t == ctVirtCheckBox || t == ctRowCheckBox;
}

bool TAdvStringGrid::HasStaticEdit(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  const TCellType t = GetCellType(b.x, b.y);
  return IsCheckKind(t) || t == ctRadio || t == ctButton;
}

int TAdvStringGrid::StaticEditNeighbour(bool Forward) {
  const int c = Col(), r = Row();
  int target;
  if (Forward) {
    if (c >= ColCount() - GetFixedRightCols() - 1) return -1;
    // Past the horizontal span of a merged cell.
    target = c + CellSpan(c, r).x + 1;
  } else {
    if (c <= FixedCols()) return -1;
    target = c - 1;
  }
  // A span can carry the target past the end: from column 3 of 5 with one more column spanned it
  // is 5.
  if (target >= ColCount()) return -1;
  return HasStaticEdit(RemapCol(target), r) ? target : -1;
}

bool TAdvStringGrid::StepOntoStaticEdit(bool Forward, const AnsiString& EditText) {
  const int target = StaticEditNeighbour(Forward);
  if (target < 0) return false;
  // A refused text keeps the editor open and the column unchanged. The result is still true, since
  // it tells that a neighbour was found, not that the move took place.
  if (ValidateCell(EditText)) {
    HideInplaceEdit();
    SetCol(target);
  }
  return true;
}

bool TAdvStringGrid::GetCheckBoxState(int ACol, int ARow, bool& State) {
  const bool hidden = NumHiddenRows() > 0;
  // With hidden rows the row is a real one: its property object (in the hidden-row store or in the
  // grid) holds the graphic. The row check boxes of column 0 are the grid's own.
  TCellGraphic* g = nullptr;
  if (!hidden || (ACol == 0 && FMouseActions->GetHotmailRowSelect())) {
    g = GetCellGraphic(ACol, ARow);
  } else if (ACol >= 0 && ARow >= 0 && ACol < TotalColCount() && ARow < TotalRowCount()) {
    if (auto* p = dynamic_cast<TCellProperties*>(GetAllGraphicsObject(ACol, ARow)))
      g = dynamic_cast<TCellGraphic*>(p->GetGraphicObject());
  }
  if (!g) return false;
  switch (g->GetCellType()) {
    case ctCheckBox:
      State = g->GetCellBoolean();
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      // The text is the state: with "Y" as the true text, "Y" is checked and "N" or an empty text
      // is not. With hidden rows it is read by real row, like the graphic.
      State = (hidden ? GetCellsEx(ACol, ARow) : GetCellEx(ACol, ARow)) == GetCheckTrue(ACol, ARow);
      return true;
    case ctRowCheckBox:
      if (ACol != 0) return false;
      State = g->GetCellBoolean();
      return true;
    default:
      return false;
  }
}

bool TAdvStringGrid::SetCheckBoxState(int ACol, int ARow, bool State) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  switch (g->GetCellType()) {
    case ctCheckBox:
      g->SetCellBoolean(State);
      RepaintCell(ACol, ARow);
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      SetCellEx(ACol, ARow, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
      return true;
    case ctRowCheckBox:
      if (ACol != 0) return false;
      // The row selection holds this state, under the row's key; the graphic is lent by the grid,
      // so a flag set on it would not belong to this row.
      SetRowSelect(RowSelectKey(ARow), State);
      return true;
    default:
      return false;
  }
}

bool TAdvStringGrid::ToggleCheck(int ACol, int ARow, bool FromUser) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !IsCheckKind(g->GetCellType())) return false;
  // User clicks respect read-only cells unless check boxes are always active; calls from code skip
  // the test.
  if (FromUser && !FControlLook->GetCheckAlwaysActive()) {
    bool canEdit = true;
    GetCellReadOnly(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  // Read before the change, since a data check box overwrites this text and the undo record needs
  // the old one.
  const AnsiString before = GetCellEx(ACol, ARow);
  if (g->GetCellType() == ctCheckBox) {
    g->SetCellBoolean(!g->GetCellBoolean());
  } else if (g->GetCellType() == ctRowCheckBox) {
    SetRowSelect(RowSelectKey(ARow), !RowIsSelected(ARow));
  } else {
    const AnsiString yes = GetCheckTrue(ACol, ARow);
    // Whatever is not the true text turns into it, so an empty or unknown text becomes checked
    // first; the true text turns into the false one.
    SetCellEx(ACol, ARow, GetCellEx(ACol, ARow) != yes ? yes : GetCheckFalse(ACol, ARow));
  }
  RepaintCell(RemapColInv(ACol), ARow);
  if (FUndoRedo) {
    const AnsiString yes = GetCheckTrue(ACol, ARow), no = GetCheckFalse(ACol, ARow);
    const TCellType type = g->GetCellType();
    if (type == ctDataCheckBox || type == ctVirtCheckBox) {
      // These keep their state in the text: the record is the text before and after.
      RecordChange(ACol, ARow, GetCellEx(ACol, ARow), before);
    } else {
      // The state is read after the toggle, so on is the new one and the old one its opposite: a
      // box just checked records yes as new and no as old.
      const bool on = type == ctRowCheckBox ? RowIsSelected(ARow) : g->GetCellBoolean();
      RecordChange(ACol, ARow, on ? yes : no, on ? no : yes);
    }
  }
  return true;
}

void TAdvStringGrid::CheckAll(int ACol) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(ACol, r, true);
}

void TAdvStringGrid::UnCheckAll(int ACol) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetCheckBoxState(ACol, r, false);
}

bool TAdvStringGrid::IsChecked(int ACol, int ARow) {
  // A cell without a check box reads as unchecked.
  bool state = false;
  return GetCheckBoxState(ACol, ARow, state) && state;
}

bool TAdvStringGrid::IsInCheckBox(int ACol, int ARow, int X, int Y) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !IsCheckKind(g->GetCellType())) return false;
  if (!FMouseActions->GetPreciseCheckBoxCheck()) return true;
  const TRect r = CellRect(DisplColIndex(ACol), ARow);
  // In a cell 100 wide and 20 high from 0, 0 with a box of 15, centring gives top (20 - 15) / 2 =
  // 2, and right alignment gives left 100 - 15 - 2 = 83.
  const int c = CheckGlyphSize();
  // A place other than top or bottom counts as centred.
  const int top = g->GetCellVAlign() == vaTop      ? r.top + 2
                  : g->GetCellVAlign() == vaBottom ? r.bottom - c - 2
                                                   : r.top + (r.bottom - r.top - c) / 2;
  const TAlignment ha = static_cast<TAlignment>(GetCellAlignment(ACol, ARow) & 0xFF);
  const int left = ha == taRightJustify ? r.right - c - 2 : ha == taCenter ? r.left + (r.right - r.left - c) / 2 : r.left + 2;
  // The far edges are outside: in that example X from 83 to 97 hits and 98 does not.
  return X >= left && X < left + c && Y >= top && Y < top + c;
}

// IsChecked reads false for a row without a check box, so State false removes such rows as well.
void TAdvStringGrid::RemoveCheckedRows(int ACol, bool State) {
  Locked([&] {
    // From the bottom up, because a removal moves the rows below: going down, removing row 3 would
    // bring row 4 to 3 and the loop would pass it by.
    for (int r = RowCount() - 1; r >= FixedRows(); --r)
      if (IsChecked(ACol, r) == State) RemoveRows(r, 1);
  });
}

// ---- comments and markers ----------------------------------------------------------------------------

void TAdvStringGrid::AddComment(int ACol, int ARow, const AnsiString& Comment) { AddColorComment(ACol, ARow, Comment, clNone); }

void TAdvStringGrid::AddColorComment(int ACol, int ARow, const AnsiString& Comment, TColor AColor) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  g->SetCellType(ctComment);
  g->SetCellHAlign(haLeft);
  g->SetCellVAlign(vaTop);
  g->SetCellText(Comment);
  // CellAngle carries the colour of a comment, as it carries the item count of a radio group;
  // AddComment passes clNone.
  g->SetCellAngle(static_cast<int>(AColor));
}

AnsiString TAdvStringGrid::GetComment(int ACol, int ARow) {
  AnsiString comment;
  IsComment(ACol, ARow, comment);
  return comment;
}

bool TAdvStringGrid::IsComment(int ACol, int ARow, AnsiString& Comment) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->GetCellType() != ctComment) return false;
  Comment = g->GetCellText();
  return true;
}

void TAdvStringGrid::SetComment(int ACol, int ARow, const AnsiString& Comment) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // An existing comment keeps its colour and gets the new text; a cell with another kind of
  // graphic is left unchanged.
  if (!g) AddComment(ACol, ARow, Comment);
  else if (g->GetCellType() == ctComment) g->SetCellText(Comment);
}

void TAdvStringGrid::RemoveAllComments() {
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) RemoveComment(c, r);
}

void TAdvStringGrid::AddMarker(int ACol, int ARow, int ErrPos, int ErrLen) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // A marker lives in two fields of whatever graphic the cell has. A cell with none gets one of
  // kind ctEmpty to carry them, which RemoveMarker knows by that kind.
  if (!g) {
    g = CreateCellGraphic(ACol, ARow);
    g->SetCellType(ctEmpty);
  }
  g->SetCellErrFrom(ErrPos);
  g->SetCellErrLen(ErrLen);
  InvalidateCell(RemapColInv(ACol), ARow);
}

void TAdvStringGrid::GetMarker(int ACol, int ARow, int& ErrPos, int& ErrLen) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  ErrPos = g ? g->GetCellErrFrom() : 0;
  ErrLen = g ? g->GetCellErrLen() : 0;
}

void TAdvStringGrid::RemoveMarker(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return;
  if (g->GetCellType() == ctEmpty) {
    // A ctEmpty graphic is there for the marker, so it goes with it. The return matters: g must
    // not be used after it is freed.
    FreeCellGraphic(ACol, ARow);
    return;
  }
  g->SetCellErrFrom(0);
  g->SetCellErrLen(0);
}

void TAdvStringGrid::RemoveAllMarkers() {
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) RemoveMarker(c, r);
}

// ---- the check-box glyph -----------------------------------------------------------------------------

int TAdvStringGrid::CheckGlyphSize() const {
  // A picture larger than the check size takes its room: text beside the box starts after it.
  auto pictureSize = [](const char* Name) {
    TBitmap b;
    b.LoadFromResourceName(HInstance, Name);
    return b.Width();
  };
  switch (FControlLook->GetControlStyle()) {
    case csKDR: {
      // The picture is loaded once, on the first call for this style, and its width kept for later
      // ones. With a picture 16 wide and a check size of 15 the result is 16.
      static const int kdr = pictureSize("ASGCHK01");
      return std::max(kdr, FControlLook->GetCheckSize());
    }
    case csGlyph: {
      const TBitmap* glyph = FControlLook->GetCheckedGlyph();
      return glyph->Empty() ? FControlLook->GetCheckSize() : std::max(glyph->Width(), FControlLook->GetCheckSize());
    }
    default:
      return FControlLook->GetCheckSize();
  }
}

void TAdvStringGrid::DrawCheck(TCanvas* C, const TRect& R, bool Checked, bool Enabled) {
  // Either setting overrides the caller: the box is then drawn as enabled even when Enabled comes
  // in false.
  if (FControlLook->GetNoDisabledCheckRadioLook() || FControlLook->GetCheckAlwaysActive()) Enabled = true;
  const int size = FControlLook->GetCheckSize();
  switch (FControlLook->GetControlStyle()) {
    case csClassic:
    case csFlat: {
      // The box is centred: in 40 by 20 with size 14 it starts at 13, 3 and ends at 27, 17.
      RECT box = TRect(R.left + (R.Width() - size) / 2, R.top + (R.Height() - size) / 2, 0, 0);
      box.right = box.left + size;
      box.bottom = box.top + size;
      UINT state = DFCS_BUTTONCHECK;
      if (Checked) state |= DFCS_CHECKED;
      if (FControlLook->GetControlStyle() == csFlat) state |= DFCS_FLAT;
      if (!Enabled) state |= DFCS_INACTIVE;
      DrawFrameControl(C->Handle(), &box, DFC_BUTTON, state);
      break;
    }
    case csWinXP:
      DrawBitmapResourceTransp(C, C->Brush()->GetColor(), R,
                               Checked ? (Enabled ? "ASGCHK05" : "ASGCHK07") : (Enabled ? "ASGCHK06" : "ASGCHK08"));
      break;
    case csKDR:
      DrawBitmapResourceTransp(C, C->Brush()->GetColor(), R,
                               Checked ? (Enabled ? "ASGCHK01" : "ASGCHK03") : (Enabled ? "ASGCHK02" : "ASGCHK04"));
      break;
    case csArdvale: {
      const TRect b(R.left, R.top, R.left + size, R.top + size);
      const TColor brush = C->Brush()->GetColor();
      C->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
      C->Pen()->SetColor(clBtnFace);
      C->Rectangle(b);
      auto line = [C](TColor Color, int X1, int Y1, int X2, int Y2) {
        C->Pen()->SetColor(Color);
        C->MoveTo(X1, Y1);
        C->LineTo(X2, Y2);
      };
      // Light left and top edges, then dark right and bottom ones, give a raised look. LineTo
      // stops before its last pixel, so the next LineTo goes on from that point and fills it.
      line(clBtnHighlight, b.left, b.bottom - 1, b.left, b.top);
      C->LineTo(b.right - 1, b.top);
      line(clBtnShadow, b.right - 1, b.top, b.right - 1, b.bottom - 1);
      C->LineTo(b.left, b.bottom - 1);
      if (Checked) {
        const TColor tick = Enabled ? FControlLook->GetColor() : TColor(0x808080);
        // The tick has two strokes of two lines each. For a size of 15 at 0, 0 the short one falls
        // from 2, 7 to 2, 13, and the long one rises from 2, 13 to 13, 2.
        line(tick, b.left + 2, b.top + size / 2, b.left + 2, b.bottom - 2);
        line(tick, b.left + 3, b.top - 1 + size / 2, b.left + 3, b.bottom - 3);
        line(tick, b.left + 2, b.bottom - 2, b.right - 2, b.top + 2);
        line(tick, b.left + 3, b.bottom - 2, b.right - 1, b.top + 2);
      }
      C->Brush()->SetColor(brush);
      break;
    }
    case csGlyph: {
      TBitmap* glyph = Checked ? FControlLook->GetCheckedGlyph() : FControlLook->GetUnCheckedGlyph();
      if (!glyph->Empty()) DrawBitmapTransp(C, glyph, C->Brush()->GetColor(), R);
      break;
    }
    case csTheme:
      if (FIsThemed) {
        // Nothing is drawn when the theme cannot be opened; a handle that was opened is closed in
        // this same block, after the drawing.
        if (HTHEME theme = AdvXPVS::OpenThemeData(Handle(), u"button")) {
          RECT box = TRect(R.left, R.top, R.left + size, R.top + size);
          const int state = Checked ? (Enabled ? 5 : 8) : (Enabled ? 1 : 4);
          AdvXPVS::DrawThemeBackground(theme, C->Handle(), 3, state, &box, nullptr);
          AdvXPVS::CloseThemeData(theme);
        }
      }
      break;
    default:
      break;
  }
}

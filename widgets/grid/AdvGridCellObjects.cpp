// The string grid's cell objects: radio groups, buttons and multi-images put into cells, their states
// and the button geometry the mouse handling asks about; the size of a graphic on paper.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/CellProperties.h"


// ---- multi-images ------------------------------------------------------------------------------------

void TAdvStringGrid::AddMultiImage(int ACol, int ARow, int Dir, TCellHAlign HAlign, TCellVAlign VAlign) {
  // Without FGridImages nothing is created and the cell keeps what it had. The callback captures
  // this grid, so the graphic must not outlive it.
  if (!FGridImages) return;
  CreateCellGraphic(ACol, ARow)->SetMultiImage(ACol, ARow, Dir, HAlign, VAlign,
                                               [this](TObject* Sender, int C, int R) { MultiImageChanged(Sender, C, R); });
}

void TAdvStringGrid::RemoveMultiImage(int ACol, int ARow) {
  if (GetCellType(ACol, ARow) != ctImages) return;
  FreeCellGraphic(ACol, ARow);
  RepaintCell(RemapColInv(ACol), ARow);
}

void TAdvStringGrid::MultiImageChanged(TObject*, int ACol, int ARow) { RepaintCell(RemapColInv(ACol), ARow); }

// ---- radio groups ------------------------------------------------------------------------------------

namespace {

// The general fields take on a radio meaning here: CellBoolean is true for items side by side,
// CellIndex is the selected item and CellAngle the item count at this moment, 0 for a null or
// still empty list.
TCellGraphic* MakeRadio(TCellGraphic* g, int Dir, int Default, TStrings* Strings) {
  g->SetCellType(ctRadio);
  g->SetCellBoolean(Dir != 0);
  // A negative Default leaves the selection to the cell text: ToggleRadio then looks the text up
  // in the list.
  g->SetCellIndex(Default);
  g->CellContent = Strings;
  g->SetCellAngle(Strings ? Strings->Count() : 0);
  return g;
}

}  // namespace

void TAdvStringGrid::AddRadio(int ACol, int ARow, int Dir, int Default, TStrings* Strings) {
  MakeRadio(CreateCellGraphic(ACol, ARow), Dir, Default, Strings);
}

TStrings* TAdvStringGrid::CreateRadio(int ACol, int ARow, int Dir, int Default) {
  auto* items = new TStringList();
  // Marks the stored graphic itself: in column 0 with row check boxes GetCellGraphic answers with
  // the lent row check box, and the list would never be freed.
  MakeRadio(CreateCellGraphic(ACol, ARow), Dir, Default, items)->SetCellCreated(true);
  // The list starts empty for the caller to fill. It belongs to the graphic, so the caller must
  // not delete it.
  return items;
}

bool TAdvStringGrid::GetRadioIdx(int ACol, int ARow, int& Index) {
  const TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  // Index is written for whatever graphic the cell has, so it means a radio selection only when
  // the result is true; without a graphic it stays as passed.
  Index = g->GetCellIndex();
  return g->GetCellType() == ctRadio;
}

bool TAdvStringGrid::SetRadioIdx(int ACol, int ARow, int Index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  g->SetCellIndex(Index);
  RepaintCell(RemapColInv(ACol), ARow);
  return g->GetCellType() == ctRadio;
}

TStrings* TAdvStringGrid::GetRadioStrings(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  const TCellGraphic* g = GetCellGraphic(b.x, b.y);
  return g && g->GetCellType() == ctRadio ? dynamic_cast<TStrings*>(g->CellContent) : nullptr;
}

bool TAdvStringGrid::IsRadio(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  return GetCellType(b.x, b.y) == ctRadio;
}

void TAdvStringGrid::ToggleRadio(int ACol, int ARow, bool FromUser) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->GetCellType() != ctRadio) return;
  // The read-only test is for user actions; calls from code skip it. canEdit starts true, so it
  // blocks only if GetCellReadOnly clears it.
  if (FromUser && !FControlLook->GetRadioAlwaysActive()) {
    bool canEdit = true;
    GetCellReadOnly(ACol, ARow, canEdit);
    if (!canEdit) return;
  }
  auto* items = dynamic_cast<TStrings*>(g->CellContent);
  // An empty group has no item to select: the cell text stays.
  if (!items || items->Count() == 0) return;
  // With items A, B, C: index 1 gives 2, index 2 gives 3 and wraps to 0 below. With a negative
  // index and the text "B", IndexOf gives 1 and n is 2; an unknown text gives -1 + 1 = 0, the
  // first item.
  int n = g->GetCellIndex() >= 0 ? g->GetCellIndex() + 1 : items->IndexOf(GetCellEx(ACol, ARow)) + 1;
  if (n >= items->Count()) n = 0;
  // A negative index must stay negative, or the group would stop following its cell text.
  // CellVariant gets the new position in both cases.
  if (g->GetCellIndex() >= 0) g->SetCellIndex(n);
  g->CellVariant = n;
  SetCellEx(ACol, ARow, items->Get(n));
}

// ---- buttons -----------------------------------------------------------------------------------------

void TAdvStringGrid::AddButton(int ACol, int ARow, int Width, int Height, const AnsiString& Caption,
                               TCellHAlign HAlign, TCellVAlign VAlign) {
  CreateCellGraphic(ACol, ARow)->SetButton(Width, Height, Caption, HAlign, VAlign);
}

void TAdvStringGrid::AddBitButton(int ACol, int ARow, int Width, int Height, const AnsiString& Caption,
                                  TBitmap* Glyph, TCellHAlign HAlign, TCellVAlign VAlign) {
  CreateCellGraphic(ACol, ARow)->SetBitButton(Width, Height, Caption, Glyph, HAlign, VAlign);
}

TBitmap* TAdvStringGrid::CreateBitButton(int ACol, int ARow, int Width, int Height, const AnsiString& Caption,
                                         TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  // The bitmap starts empty and the caller gives it its picture. The created mark below hands it
  // to the graphic, as for the list in CreateRadio.
  auto* glyph = new TBitmap();
  g->SetBitButton(Width, Height, Caption, glyph, HAlign, VAlign);
  g->SetCellCreated(true);
  return glyph;
}

bool TAdvStringGrid::HasButton(int ACol, int ARow) {
  const TPoint b = BaseCell(ACol, ARow);
  const TCellType t = GetCellType(b.x, b.y);
  return t == ctButton || t == ctBitButton;
}

void TAdvStringGrid::SetButtonText(int ACol, int ARow, const AnsiString& Caption) {
  // Here ACol is the displayed column: it is mapped for the lookup and used as it is for the
  // repaint, the reverse of RemoveMultiImage.
  if (TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow)) {
    g->SetCellText(Caption);
    RepaintCell(ACol, ARow);
  }
}

AnsiString TAdvStringGrid::GetButtonText(int ACol, int ARow) {
  const TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow);
  return g ? g->GetCellText() : AnsiString();
}

void TAdvStringGrid::PushButton(int ACol, int ARow, bool Down) {
  if (TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow)) {
    g->SetCellBoolean(Down);
    RepaintCell(ACol, ARow);
  }
}

TRect TAdvStringGrid::ButtonRect(int ACol, int ARow) {
  TRect result;
  const TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow);
  if (!g) return result;
  // CellValue packs the button's offset from the cell corner: left in the low 16 bits, top in the
  // high ones. 327690 is 5 * 65536 + 10, so the button starts 10 right and 5 down.
  const auto p = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::nearbyint(g->GetCellValue())));
  // Width and height are packed the same way: 1310800 is 20 * 65536 + 80, a button 80 wide and 20
  // high.
  const auto size = static_cast<std::uint32_t>(g->GetCellIndex());
  const TRect r = CellRect(ACol, ARow);
  result.left = r.left + static_cast<int>(p & 0xFFFF);
  result.top = r.top + static_cast<int>(p >> 16);
  result.right = result.left + static_cast<int>(size & 0xFFFF);
  result.bottom = result.top + static_cast<int>(size >> 16);
  // A full alignment takes both edges from the cell, so it has to come after the packed offset and
  // size, which it overrides in that direction.
  if (g->GetCellVAlign() == vaFull) result.top = r.top, result.bottom = r.bottom;
  if (g->GetCellHAlign() == haFull) result.left = r.left, result.right = r.right;
  return result;
}

void TAdvStringGrid::RemoveButton(int ACol, int ARow) {
  const TCellType t = GetCellType(ACol, ARow);
  if (t == ctButton || t == ctBitButton) FreeCellGraphic(ACol, ARow);
}

// ---- row queries -----------------------------------------------------------------

void TAdvStringGrid::QueryAddRow(bool& CanAdd) {
  // Without a handler CanAdd keeps the caller's value, so the caller must set a default first.
  if (OnCanAddRow) OnCanAddRow(this, CanAdd);
}

void TAdvStringGrid::QueryInsertRow(int ARow, bool& CanInsert) {
  if (OnCanInsertRow) OnCanInsertRow(this, ARow, CanInsert);
}

// ---- link settings -----------------------------------------------------------------------------------

void TAdvStringGrid::SetURLColor(TColor Value) {
  FURLColor = Value;
  // The colour matters only with links shown. SetURLShow repaints without this test because the
  // switch itself changes the cells.
  if (FURLShow) Invalidate();
}

void TAdvStringGrid::SetURLShow(bool Value) {
  FURLShow = Value;
  Invalidate();
}

void TAdvStringGrid::SetURLFull(bool Value) {
  FURLFull = Value;
  if (FURLShow) Invalidate();
}

// ---- sizes on paper and node indents -----------------------------------------------------------------

TPoint TAdvStringGrid::GetPrintGraphicSize(int ACol, int ARow, int Width, int Height, double Factor) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return TPoint(0, 0);
  // An image from the list takes width only when it stands before or after the text or the cell
  // has no text; otherwise just its height counts.
  const bool countWidth =
      g->GetCellHAlign() == haBeforeText || g->GetCellHAlign() == haAfterText || GetCellEx(ACol, ARow).empty();
  const int check = CheckGlyphSize();
  switch (g->GetCellType()) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellContent)) return TPoint(b->Width(), b->Height());
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(g->CellExtra)) return TPoint(i->Width(), i->Height());
      break;
    case ctImageList:
      if (FGridImages) return TPoint(countWidth ? FGridImages->Width() : 0, FGridImages->Height());
      break;
    case ctDataImage:
      if (FGridImages) return TPoint(FGridImages->Width(), FGridImages->Height());
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      return TPoint(check, check);
    case ctRadio:
      if (auto* items = dynamic_cast<TStrings*>(g->CellContent)) {
        TCanvas* c = Canvas();
        const int line = c->TextHeight("gh");
        // Side by side the widths add up, stacked the widest counts, with 12 more per item. Texts
        // of 30 and 50 give 42 + 62 = 104 by one line, or 62 by two lines.
        int w = g->GetCellBoolean() ? 0 : 12;
        for (int i = 0; i < items->Count(); ++i) {
          const int item = c->TextWidth(items->Get(i)) + 12;
          w = g->GetCellBoolean() ? w + item : std::max(w, item);
        }
        return g->GetCellBoolean() ? TPoint(w, line) : TPoint(w, line * items->Count());
      }
      break;
    case ctImages:
      if (const TIntList* list = dynamic_cast<TIntList*>(g->CellContent); list && FGridImages) {
        const int n = list->Count();
        return g->GetCellBoolean() ? TPoint(n * FGridImages->Width(), FGridImages->Height())
                                   : TPoint(FGridImages->Width(), n * FGridImages->Height());
      }
      break;
    case ctButton:
    case ctBitButton: {
      const auto packed = static_cast<std::uint32_t>(g->GetCellIndex());
      return TPoint(static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16));
    }
    case ctPicture:
    case ctFilePicture: {
      const TPoint p = g->GetPictureSize(Width, Height);
      // Factor 0 means no scaling and must not reach the division. A picture of 300 by 200 with
      // Factor 1.5 gives 200 by 133.
      if (Factor == 0) return p;
      return TPoint(static_cast<int>(std::nearbyint(p.x / Factor)), static_cast<int>(std::nearbyint(p.y / Factor)));
    }
    case ctProgressPie:
      return TPoint(20, 20);
    case ctProgress:
    case ctXPProgress:
      return TPoint(ColWidths(RemapColInv(ACol)), RowHeights(ARow));
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(g->CellContent)) return TPoint(i->GetWidth(), i->GetHeight());
      break;
    default:
      break;
  }
  return TPoint(0, 0);
}

int TAdvStringGrid::NodeIndent(int ARow) {
  if (!HasNodes() || ARow < 0 || ARow >= RowCount()) return 0;
  // The node level of a row is kept in the properties of column 0: level 2 with an indent of 16
  // gives 32.
  const TCellProperties* p = Props(0, ARow);
  return p ? p->GetNodeLevel() * FCellNode->GetNodeIndent() : 0;
}

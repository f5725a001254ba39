// The string grid's window messages outside keys and mouse buttons: focus, cursors, the update
// lock, timer 111, painting, sizing and the background; and the owner form's resize.
#include <cmath>

#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Resources.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/gridservices/GridFooters.h"

// ---- zone cursors --------------------------------------------------------------------------------------

namespace {

// The three selection-zone cursors, 16 x 16: black arrows with a white rim.
struct TZoneCursor {
  // The number DrawZoneCursor's picture is registered under. WMSetCursor asks for 8011 in zone 1,
  // 8010 in zone 2 and 8012 in zones 3 and 5, so an id changed here must change there too.
  int Id;
  // The hot spot is the tip of the arrow and so repeats one vertex of the outline, as (14, 7) does
  // in the first entry.
  TPoint Hot;
  // Polygon closes the figure by itself, so the first vertex is not repeated. The count 7 is also
  // written out in DrawZoneCursor.
  TPoint Outline[7];
};
constexpr TZoneCursor kZoneCursors[] = {
    {8010, {14, 7}, {{1, 5}, {8, 5}, {8, 1}, {14, 7}, {8, 13}, {8, 9}, {1, 9}}},        // row: points right
    {8011, {7, 14}, {{5, 1}, {9, 1}, {9, 8}, {13, 8}, {7, 14}, {1, 8}, {5, 8}}},        // column: points down
    {8012, {14, 14}, {{14, 14}, {14, 6}, {11, 9}, {4, 2}, {2, 4}, {9, 11}, {6, 14}}},  // all: points to the corner
};

// Paints the arrow over a magenta key colour, then reads the picture back pixel by pixel: what
// still has the key colour becomes transparent, the rest opaque. The arrow itself must therefore
// never use the key colour.
winsys::CursorImage DrawZoneCursor(const TZoneCursor& z) {
  constexpr TColor kKey = TColor(0xFF00FF);
  TBitmap b;
  b.SetWidth(16);
  b.SetHeight(16);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(kKey);
  c->FillRect(TRect(0, 0, 16, 16));
  c->Brush()->SetColor(clBlack);
  c->Pen()->SetColor(clWhite);
  c->Polygon(z.Outline, 7);
  winsys::CursorImage image;
  image.width = image.height = 16;
  image.hotX = z.Hot.x;
  image.hotY = z.Hot.y;
  // The pixels are appended, so the loop order is the layout of the image: top row first, left to
  // right, 256 values in all.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // A COLORREF keeps red in its lowest byte while the image wants it at bit 16, so the
      // channels are taken apart and put together again. White gives 0xFFFFFFFF and black
      // 0xFF000000, which only its alpha byte tells from a transparent 0.
      COLORREF px = ColorToRGB(c->Pixels(x, y));
      image.argb.push_back(px == ColorToRGB(kKey) ? 0u
                                                  : 0xFF000000u | (GetRValue(px) << 16) | (GetGValue(px) << 8) |
                                                        GetBValue(px));
    }
  return image;
}

// Cursor resources of the program: any module handle but none.

}  // namespace

HCURSOR TAdvStringGrid::ZoneCursor(int Id) {
  // The initializer of a function-local static runs once, at the first call, so all three images
  // are registered before the LoadCursor below asks for one of them.
  static const bool drawn = [] {
    for (const TZoneCursor& z : kZoneCursors) winsys::RegisterCursorImage(z.Id, DrawZoneCursor(z));
    return true;
  }();
  (void)drawn;
  return LoadCursor(ProgramModule(), MAKEINTRESOURCE(Id));
}

// ---- dispatch ------------------------------------------------------------------------------------------

void TAdvStringGrid::Dispatch(TMessage& Message) {
  // A case returns without the base grid seeing the message. A handler that also wants the
  // inherited behaviour calls TBaseGrid::Dispatch itself, at the point where it needs it; calling
  // the class's own Dispatch there would come straight back here.
  switch (Message.Msg) {
    case WM_VSCROLL: WMVScroll(Message); return;
    case WM_HSCROLL: WMHScroll(Message); return;
    case CM_HINTSHOW: CMHintShow(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_TIMER: WMTimer(Message); return;
    case WM_PAINT: WMPaint(Message); return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_NOTIFY: WMNotify(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_ERASEBKGND: Message.Result = 0; return;  // the grid paints every pixel itself
    case CM_CURSORCHANGED: CMCursorChanged(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    default: break;
  }
  TBaseGrid::Dispatch(Message);
}

void TAdvStringGrid::WMSetCursor(TMessage& Message) {
  const TGridState gs = GridState();
  // A zone cursor gives way while a row or column is being sized, so the base grid's cursor stays
  // up during the drag.
  if (FMouseZone != 0 && gs != gsRowSizing && gs != gsColSizing) {
    // Any other zone number gives id 0: no cursor is set, yet the message still counts as handled
    // and the base grid does not set one either.
    int id = FMouseZone == 1 ? 8011 : FMouseZone == 2 ? 8010 : (FMouseZone == 3 || FMouseZone == 5) ? 8012 : 0;
    if (id) ::SetCursor(ZoneCursor(id));
    Message.Result = 1;
  } else {
    TBaseGrid::Dispatch(Message);
  }
  // Falls back to CursorHandle when there is no Screen object.
  auto screenCursor = [](TCursor c) { return Screen ? Screen->Cursors(c) : CursorHandle(c); };
  // These two come after both branches so that the split cursors replace whatever was set above.
  // Should a column and a row flag be on together, the row's crVSplit wins.
  if (FFixedColSizeArmed || FFixedColSizing) ::SetCursor(screenCursor(crHSplit));
  if (FFixedRowSizeArmed || FFixedRowSizing) ::SetCursor(screenCursor(crVSplit));
}

void TAdvStringGrid::WMKillFocus(TMessage& Message) {
  // Hiding the editor moves the focus about inside the grid. Under this flag the base grid is not
  // told of a loss, and DoExit holds back the exit for the same reason.
  if (FHidingEditor) {
    Message.Result = 1;
    return;
  }
  TBaseGrid::Dispatch(Message);
  if (FControlButtonDown) {
    FControlButtonDown = false;
    RepaintCell(FControlButtonCell.x, FControlButtonCell.y);
  }
}

void TAdvStringGrid::WMSetFocus(TMessage& Message) {
  // A popup editor closing gives the focus back without anything else happening. Only that one
  // focus: the flag goes with it, so the grid does not ignore every later one.
  if (FPopupEditorClosed) {
    FPopupEditorClosed = false;
    return;
  }
  // The base grid takes the focus first; all checks below look at the cell that is current after
  // that.
  TBaseGrid::Dispatch(Message);
  // A check box toggles itself: no editor opens over it.
  if (HasCheckBox(GetRealCol(), Row())) return;
  if (FInplaceRichEdit && FInplaceRichEdit->Visible()) HideInplaceEdit();
  if (FNavigation->GetAlwaysEdit()) {
    // With LeftCol 3 and four visible columns, columns 3 to 6 count as in view. A current cell
    // scrolled out of view gets no editor, since there is no place to show it.
    const bool inView = Col() >= LeftCol() && Col() < LeftCol() + VisibleColCount() && Row() >= TopRow() &&
                        Row() < TopRow() + VisibleRowCount();
    bool canEdit = true;
    GetCellReadOnly(GetRealCol(), Row(), canEdit);
    if (TInplaceEdit* e = InplaceEditor()) {
      // WParam names the window that lost the focus. When that is the editor itself, it is not
      // opened again, or the user could never leave it for the grid.
      const HWND from = reinterpret_cast<HWND>(Message.WParam);
      const bool moving = GridState() == gsRowMoving || GridState() == gsColMoving;
      if ((!e->HandleAllocated() || from != e->Handle()) && !moving && FCurrentEditorType == edNormal && inView &&
          canEdit) {
        ShowInplaceEdit();
        Message.Result = 0;
        return;
      }
    } else if (inView && canEdit && !FMouseActions->GetDirectEdit() && HasCombo(GetRealCol(), Row())) {
      ShowInplaceEdit();
    }
  }
  // A grid of nothing but fixed rows (or columns) shows no selection.
  if ((RowCount() == 1 && FFixedRowAlways) || (ColCount() == 1 && FFixedColAlways)) HideSelection();
}

void TAdvStringGrid::WMTimer(TMessage& Message) {
  if (Message.WParam != GridTimerID) {
    TBaseGrid::Dispatch(Message);
    return;
  }
  // One timer drives the type-ahead timeout, hover selection, blinking and the scroll brake, so
  // each part below first tests its own switch.
  ++FTickCount;
  // The tick count moves only while incremental search is on; at the fourth tick the typed text is
  // dropped and counting starts again.
  if (FNavigation->GetAutoGotoIncremental() && ++FTypeAheadTicks >= 4) {
    FTypeAheadText.clear();
    FTypeAheadTicks = 0;
  }
  if (FHovering && !Designing()) {
    POINT sp;
    GetCursorPos(&sp);
    TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
    // WindowFromPoint rules out a point where another window covers the grid; the client rectangle
    // alone would let the row change underneath it.
    if (WindowFromPoint(sp) == Handle() && PtInRect(&static_cast<const RECT&>(GetClientRect()), POINT(p.x, p.y))) {
      int c = -1, r = -1;
      MouseToCell(p.x, p.y, c, r);
      if (c >= FixedCols() && c < ColCount() && r >= FixedRows() && r < RowCount()) {
        SetFocus();
        SetRowEx(r);
        SetCol(c);
      }
    }
  }
  // The phase flips first, then the cells holding the blink tag are repainted in three passes: the
  // scrolled cells in view, the fixed rows over the columns in view, and the fixed columns beside
  // the rows in view.
  if (FEnableBlink) {
    FBlinkOn = !FBlinkOn;
    auto blinking = [this](int c, int r) { return FIPos("<BLI", GetCellEx(RemapCol(c), r)) > 0; };
    // The cap keeps the loops inside the grid: TopRow 8 with 5 visible rows in an 11-row grid
    // gives min(13, 11) - 1, so row 10 is the last.
    const int lastRow = std::min(TopRow() + VisibleRowCount(), RowCount()) - 1;
    const int lastCol = std::min(LeftCol() + VisibleColCount(), ColCount()) - 1;
    for (int r = TopRow(); r <= lastRow; ++r)
      for (int c = LeftCol(); c <= lastCol; ++c)
        if (blinking(c, r)) RepaintCell(c, r);
    for (int r = 0; r < FixedRows(); ++r)
      for (int c = LeftCol(); c <= lastCol; ++c)
        if (blinking(c, r)) RepaintCell(c, r);
    for (int c = 0; c < FixedCols(); ++c)
      for (int r = TopRow(); r <= lastRow; ++r)
        if (blinking(c, r)) RepaintCell(c, r);
  }
  // The timer is judged again after the work, because clearing the type-ahead text above may have
  // removed the last reason to keep it running.
  UpdateGridTimer();
}

// Compares what is needed with what is running, so it may be called after any change and as often
// as wanted. Without a window handle it does nothing, and the timer has to wait for a later call.
void TAdvStringGrid::UpdateGridTimer() {
  if (!HandleAllocated()) return;
  // An odd count asks for one more tick, which makes it even: from 3 the next tick gives 4, and
  // the timer stops unless something else needs it.
  const bool typeAhead = !FTypeAheadText.empty() && FNavigation->GetAutoGotoIncremental();
  // A sideways scroll while dragging over the grid makes the count odd: the next waits for a tick.
  const bool dragScrollWaits = FTickCount % 2 != 0;
  const bool needed = FEnableBlink || (FHovering && !Designing()) || typeAhead || dragScrollWaits;
  if (needed && !FTimerHandle) {
    FTimerHandle = SetTimer(Handle(), GridTimerID, GridTimerInterval, nullptr);
  } else if (!needed && FTimerHandle) {
    KillTimer(Handle(), GridTimerID);
    FTimerHandle = 0;
  }
}

void TAdvStringGrid::SetEnableBlink(bool Value) {
  FEnableBlink = Value;
  UpdateGridTimer();
}

void TAdvStringGrid::SetHovering(bool Value) {
  FHovering = Value;
  UpdateGridTimer();
}

void TAdvStringGrid::WMPaint(TMessage& Message) {
  // StartUpdate raises only this count and leaves the window's redraw state alone, so this test is
  // what holds painting back under it. A nonzero WParam carries a caller's device context, and
  // then the window's update region is left as it is.
  if (FUpdateCount > 0) {
    // Nothing is painted, but the request is answered: no endless repaints follow.
    if (HandleAllocated() && !Message.WParam) ValidateRect(Handle(), nullptr);
    Message.Result = 0;
    return;
  }
  TBaseGrid::Dispatch(Message);
}

void TAdvStringGrid::CMCursorChanged(TMessage& Message) {
  TBaseGrid::Dispatch(Message);
  // FGridCursorChange marks a change made by the grid itself, which keeps the mouse zone. It is
  // good for one message; a cursor change from elsewhere resets the zone.
  if (!FGridCursorChange) FMouseZone = 0;
  FGridCursorChange = false;
}

void TAdvStringGrid::CMDialogChar(TMessage& Message) {
  // Accelerators never reach the editors inside the grid.
  Message.Result = 0;
}

// ---- focus ---------------------------------------------------------------------------------------------

void TAdvStringGrid::DoEnter() {
  if (FEndingEdit) return;
  try {
    TBaseGrid::DoEnter();
    if (GetOptions().Contains(goEditing) || FMouseActions->GetRangeSelectAndEdit()) SelectCell(Col(), Row());
  } catch (...) {
    // Validation starts from the current cell even when entering fails; the exception then goes on
    // to the caller.
    InitValidate(Col(), Row());
    throw;
  }
  InitValidate(Col(), Row());
}

void TAdvStringGrid::DoExit() {
  if (!FHidingEditor) TBaseGrid::DoExit();
}

void TAdvStringGrid::ResetFixedCellHighlight() {
  FFixedColSizeArmed = false;
  FFixedRowSizeArmed = false;
  FDropDownActive = false;
  // The hover cell is forgotten before the repaint, so that the cell no longer finds itself
  // highlighted when it is drawn.
  if (FHoverFixedCells != hfNone && FHoverCell != TPoint(-1, -1)) {
    TPoint was = FHoverCell;
    FHoverCell = TPoint(-1, -1);
    RepaintCell(was.x, was.y);
  }
}

// ---- update lock ---------------------------------------------------------------------------------------

void TAdvStringGrid::BeginUpdate() {
  // A hidden grid takes no lock, so the EndUpdate that pairs with this call may find the count at
  // zero; it copes with that.
  if (!Visible()) return;
  ++FUpdateCount;
  if (HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, FALSE, 0);
}

// A lighter lock than BeginUpdate: it works on a hidden grid too and sends no WM_SETREDRAW.
// EndUpdate ends both kinds.
void TAdvStringGrid::StartUpdate() { ++FUpdateCount; }

void TAdvStringGrid::EndUpdate() {
  // Counted down also while hidden: a lock taken while visible must not outlive a hide.
  if (FUpdateCount > 0) --FUpdateCount;
  // Only the outermost call goes on: after two BeginUpdate calls the first EndUpdate leaves the
  // count at 1 and stops here.
  if (FUpdateCount > 0 || !HandleAllocated()) return;
  // Redraw must be on before the invalidation, and InvalidateRect covers the client area only, so
  // the border is painted by a call of its own.
  SendMessage(Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(Handle(), nullptr, FALSE);
  NCPaintProc();
}

void TAdvStringGrid::SetLockFlag(bool Value) {
  // Not a plain switch: setting true twice on a visible grid takes two locks and needs false
  // twice.
  if (Value) BeginUpdate();
  else EndUpdate();
}

// ---- size ----------------------------------------------------------------------------------------------

void TAdvStringGrid::WMSize(TMessage& Message) {
  const int width = LOWORD(Message.LParam);
  if (FOrigGridWidth > 0 && FColumnSize->GetSynchWithGrid()) {
    HideInplaceEdit();
    // Widths are scaled from the recorded originals, not from the current ones, so rounding does
    // not add up over many resizes. With an original grid width of 400 and a new one of 500 the
    // factor is 1.25, and a column of 65 becomes 81.
    const double w = GetBorderStyle() == bsSingle ? width + 2 : width;
    const double factor = w / FOrigGridWidth;
    // Columns beyond the recorded widths keep the width they have.
    for (int c = 0; c < ColCount() && c < static_cast<int>(FOrigColWidths.size()); ++c)
      SetColWidths(c, static_cast<int>(std::trunc(FOrigColWidths[static_cast<std::size_t>(c)] * factor)));
  }
  if (FColumnSize->GetStretch() && FScrollBarAlways == saNone) {
    // A stretch column of -1 stands for the last column.
    const int stretch = FColumnSize->GetStretchColumn() == -1 ? ColCount() - 1 : FColumnSize->GetStretchColumn();
    long long sum = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != stretch) sum += ColWidths(c);
    const bool stretched = sum < Width();
    if (HandleAllocated() && stretch >= 0 && stretch < ColCount()) {
      if (FScrollBarsEx == ssHorizontal || FScrollBarsEx == ssBoth)
        ShowScrollBar(Handle(), SB_HORZ, ColWidths(stretch) + sum > ClientWidth());
      if (FScrollBarsEx == ssVertical || FScrollBarsEx == ssBoth)
        ShowScrollBar(Handle(), SB_VERT, RowCount() - FixedRows() > VisibleRowCount());
    }
    if (stretched) return;
  }
  TBaseGrid::Dispatch(Message);
  // ShowScrollBar changes the client area and can send another WM_SIZE before it returns. The flag
  // ends that inner call here, after the base grid has seen the new size.
  if (FInSize) return;
  FInSize = true;
  if (HandleAllocated()) {
    if (FScrollBarsEx != ssHorizontal && FScrollBarsEx != ssBoth) ShowScrollBar(Handle(), SB_HORZ, FALSE);
    if (FScrollBarsEx != ssVertical && FScrollBarsEx != ssBoth) ShowScrollBar(Handle(), SB_VERT, FALSE);
  }
  FInSize = false;
  // The search strip stays docked at the bottom as the grid changes size.
  if (FSearchPanel && FSearchPanel->GetVisible()) FSearchPanel->SetAlign(alBottom);
}

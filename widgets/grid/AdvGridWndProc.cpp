// The string grid's window procedure and the operations around its editors: the end-of-edit report,
// opening and closing editors on request, the combo notifications, the wheel, middle-button panning,
// the cell controls after scrolling, the version and a picture of a cell range.
//
// Rules a user can check:
// - Every end of an edit raises OnEditingDone at once and OnEditCellDone(column, row) later, when
//   the grid's posted "GridEditDone" message arrives.
// - Once the default editor has been used, every text change of it (and of an edit with button)
//   reaches the cell at once through SetEditText (OnSetEditText each time).
// - A combo editor's item change raises OnComboChange and OnComboObjectChange (with the item's
//   object; an edit change matching no item passes index -1 and no object); an edit change then
//   raises OnComboChange a second time with -1. Closing the list raises OnComboCloseUp; with
//   DirectComboClose the chosen item is stored at once.
// - Wheel: the parent hears the notch first and may take it (then the grid does nothing); Ctrl
//   with IntelliZoom zooms; waScroll moves the top row by the step, waMoveSelection the focus (a
//   refused move ends half-way); with FixedRowAlways a single-row grid ignores the wheel.
// - Middle button (IntelliPan not ipNone): while held away from where it went down the focus
//   moves one cell every 10 ms towards the pointer; any button or key ends panning.
#include <cmath>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Resources.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/drawing/VersionText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvInplaceEdit.h"
#include "widgets/grid/EditLink.h"
#include "widgets/grid/GridCellEditors.h"
#include "widgets/grid/GridEditors.h"
#include "widgets/gridservices/GridFooters.h"

namespace {

constexpr UINT_PTR kPanTimer = 999;
constexpr UINT kPanInterval = 10;
constexpr int kPanDeadZone = 5;
constexpr int kPanMarkSize = 26;
constexpr TColor kMarkKey = TColor(0x808000);


// The pan cursors, 8000 (neutral) and 8001..8008 (down, left, right, up, up-right, up-left,
// down-right, down-left): a ring with a dot and, for a direction, an arrow head outside it.
struct TPanCursor {
  int Id, Dx, Dy;
};
constexpr TPanCursor kPanCursors[] = {{8000, 0, 0},  {8001, 0, 1},  {8002, -1, 0}, {8003, 1, 0}, {8004, 0, -1},
                                      {8005, 1, -1}, {8006, -1, -1}, {8007, 1, 1},  {8008, -1, 1}};

winsys::CursorImage DrawPanCursor(const TPanCursor& k) {
  constexpr int n = 24, c = 12;
  TBitmap b;
  b.SetWidth(n);
  b.SetHeight(n);
  TCanvas* cv = b.Canvas();
  cv->Brush()->SetColor(kMarkKey);
  cv->FillRect(TRect(0, 0, n, n));
  cv->Pen()->SetColor(clBlack);
  cv->Brush()->SetColor(clWhite);
  cv->Ellipse(c - 5, c - 5, c + 6, c + 6);
  cv->Brush()->SetColor(clBlack);
  cv->Ellipse(c - 1, c - 1, c + 2, c + 2);
  if (k.Dx != 0 || k.Dy != 0) {
    // The arrow head points away from the centre, 8 to 11 pixels out.
    const int tx = c + k.Dx * 11, ty = c + k.Dy * 11;
    const int bx = c + k.Dx * 7, by = c + k.Dy * 7;
    const int px = -k.Dy * 3, py = k.Dx * 3;
    TPoint head[3] = {{tx, ty}, {bx + px, by + py}, {bx - px, by - py}};
    cv->Polygon(head, 3);
  }
  winsys::CursorImage image;
  image.width = image.height = n;
  image.hotX = image.hotY = c;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const COLORREF px = ColorToRGB(cv->Pixels(x, y));
      image.argb.push_back(px == ColorToRGB(kMarkKey) ? 0u
                                                      : 0xFF000000u | (GetRValue(px) << 16) | (GetGValue(px) << 8) |
                                                            GetBValue(px));
    }
  return image;
}

HCURSOR PanCursor(int Id) {
  static const bool drawn = [] {
    for (const TPanCursor& k : kPanCursors) winsys::RegisterCursorImage(k.Id, DrawPanCursor(k));
    return true;
  }();
  (void)drawn;
  return LoadCursor(ProgramModule(), MAKEINTRESOURCE(Id));
}

int PanCursorId(int Dx, int Dy) {
  for (const TPanCursor& k : kPanCursors)
    if (k.Dx == Dx && k.Dy == Dy) return k.Id;
  return 8000;
}

// The pan origin marks "INTLI1" (both directions), "INTLI2" (horizontal) and "INTLI3" (vertical):
// 26 x 26, a ring with arrows on a background of the key colour (the top-left pixel).
TBitmap* PanMark(TIntelliPan Pan) {
  static std::unique_ptr<TBitmap> marks[3];
  const int i = Pan == ipBoth ? 0 : Pan == ipHorizontal ? 1 : Pan == ipVertical ? 2 : -1;
  if (i < 0) return nullptr;
  if (!marks[i]) {
    auto b = std::make_unique<TBitmap>();
    b->SetWidth(kPanMarkSize);
    b->SetHeight(kPanMarkSize);
    TCanvas* cv = b->Canvas();
    cv->Brush()->SetColor(kMarkKey);
    cv->FillRect(TRect(0, 0, kPanMarkSize, kPanMarkSize));
    cv->Pen()->SetColor(clGray);
    cv->Brush()->SetColor(clWhite);
    cv->Ellipse(1, 1, kPanMarkSize - 1, kPanMarkSize - 1);
    cv->Brush()->SetColor(clBlack);
    cv->Pen()->SetColor(clBlack);
    const int c = kPanMarkSize / 2;
    cv->Ellipse(c - 2, c - 2, c + 2, c + 2);
    auto arrow = [&](int dx, int dy) {
      const int tx = c + dx * 10, ty = c + dy * 10, bx = c + dx * 6, by = c + dy * 6;
      const int px = -dy * 3, py = dx * 3;
      TPoint head[3] = {{tx, ty}, {bx + px, by + py}, {bx - px, by - py}};
      cv->Polygon(head, 3);
    };
    if (Pan != ipHorizontal) {
      arrow(0, -1);
      arrow(0, 1);
    }
    if (Pan != ipVertical) {
      arrow(-1, 0);
      arrow(1, 0);
    }
    marks[i] = std::move(b);
  }
  return marks[i].get();
}

// Halves go to the even neighbour, as the runtime's rounding does.
int RoundHalfEven(double V) { return static_cast<int>(std::nearbyint(V)); }

}  // namespace

// ---- the end of an edit -------------------------------------------------------------------------------------

UINT TAdvStringGrid::GridEditDoneMessage() {
  static const UINT message = RegisterWindowMessage("GridEditDone");
  return message;
}

void TAdvStringGrid::DoneEditing(int ACol, int ARow) {
  if (OnEditingDone) OnEditingDone(this);
  if (HandleAllocated()) PostMessage(Handle(), GridEditDoneMessage(), WPARAM(ACol), LPARAM(ARow));
  if (FSearchFooter->GetVisible()) {
    // The edit is laid out again after the grid's own editor closed over it.
    FSearchPanel->Invalidate();
    TRetEdit* edit = FSearchPanel->EditControl();
    edit->SetWidth(edit->Width() + 1);
    edit->SetWidth(edit->Width() - 1);
  }
}

void TAdvStringGrid::ShowInplaceEdit() {
  // A cell whose object edits itself (check box, radio group, button) opens no editor.
  if (HasStaticEdit(GetRealCol(), Row())) return;
  if (Row() < TopRow()) SetTopRow(Row());
  if (Col() < LeftCol()) SetLeftCol(Col());
  ShowEditor();
}

void TAdvStringGrid::HideInplaceEdit() {
  if (!FEditorActive) return;
  HideEditor();
  HideEditControl(Col(), Row());
  FEditorActive = false;
  SelectCell(Col(), Row());
}

void TAdvStringGrid::DoneInplaceEdit(Word Key, TShiftState Shift) {
  FEndingEdit = true;
  const bool always = FNavigation->GetAlwaysEdit();
  auto restore = [&] {
    FNavigation->SetAlwaysEdit(always);
    FEndingEdit = false;
  };
  try {
    HideInplaceEdit();
    if (Key == VK_TAB || Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) {
      Word k = Key;
      KeyDown(k, Shift);
    }
    FNavigation->SetAlwaysEdit(false);
    if (CanFocus()) SetFocus();
    if (Key == VK_RETURN) AdvanceEdit(Col(), Row(), false, true, true, false, false);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TAdvStringGrid::EllipsClick(const AnsiString& S, AnsiString& Result) {
  AnsiString s = S;
  Result = s;
  if (OnEllipsClick) {
    OnEllipsClick(this, RealColIndex(Col()), Row(), s);
    Result = s;
  }
}

// ---- window procedure -------------------------------------------------------------------------------------

bool TAdvStringGrid::ComboNotification(TMessage& Message) {
  const HWND source = reinterpret_cast<HWND>(Message.LParam);
  const UINT code = HIWORD(Message.WParam);
  TGridCombo* combo = FGridCombo;
  const bool fromCombo = combo && combo->HandleAllocated() && source == combo->Handle();
  if (fromCombo && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    const int i = combo->ItemIndex();
    const bool valid = i >= 0 && i < combo->Items()->Count();
    const AnsiString item = valid ? combo->Items()->Get(i) : AnsiString();
    TObject* object = valid ? combo->Items()->GetObject(i) : nullptr;
    if (OnComboChange) OnComboChange(this, RealColIndex(Col()), Row(), i, item);
    if (OnComboObjectChange) OnComboObjectChange(this, RealColIndex(Col()), Row(), i, item, object);
  }
  // A custom link's own combo reports its item (an item of any length).
  if (FEditLink && OnComboChange && (code == CBN_SELCHANGE || code == CBN_EDITCHANGE)) {
    TWinControl* own = FEditLink->GetEditControl();
    if (own && own->HandleAllocated() && source == own->Handle()) {
      const int i = static_cast<int>(SendMessage(source, CB_GETCURSEL, 0, 0));
      AnsiString item;
      if (i >= 0) {
        const LRESULT len = SendMessage(source, CB_GETLBTEXTLEN, WPARAM(i), 0);
        if (len > 0) {
          item.resize(static_cast<size_t>(len) + 1);
          const LRESULT got = SendMessage(source, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
          item.resize(got > 0 ? static_cast<size_t>(got) : 0);
        }
      }
      OnComboChange(this, Col(), Row(), i, item);
    }
  }
  if (fromCombo && code == CBN_CLOSEUP) {
    if (OnComboCloseUp) OnComboCloseUp(this, Row(), RealColIndex(Col()));
    if (FMouseActions->GetDirectComboClose()) {
      const int i = combo->ItemIndex();
      if (i >= 0 && i < combo->Items()->Count()) combo->SetText(combo->Items()->Get(i));
      HideInplaceEdit();
    }
  }
  if (code == CBN_EDITCHANGE && OnComboChange && combo) OnComboChange(this, Col(), Row(), -1, combo->GetText());
  return false;
}

void TAdvStringGrid::WndProc(TMessage& Message) {
  if (Message.Msg == WM_DESTROY) {
    if (FOleDropTargetAssigned && HandleAllocated()) RevokeDragDrop(Handle());
    FOleDropTargetAssigned = false;
    if (HandleAllocated()) KillTimer(Handle(), GridTimerID);
    FTimerHandle = 0;
    if (FPanning) StopPanning();
  }
  if (Destroying()) {
    TBaseGrid::WndProc(Message);
    return;
  }
  const TGridRect before = Selection();
  auto selectionCheck = [&] {
    const TGridRect now = Selection();
    if (!(now == before)) SelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
  };
  if (Message.Msg == GridEditDoneMessage() && OnEditCellDone)
    OnEditCellDone(this, static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
  if (Message.Msg == WM_CANCELMODE && (GridState() == gsRowMoving || GridState() == gsColMoving) && FEnhRowColMove &&
      Screen && Screen->GetCursor() == crDrag) {
    Screen->SetCursor(crDefault);
    for (TArrowWindow* a : FArrows)
      if (a) {
        a->SetEnabled(false);
        a->SetVisible(false);
      }
    if (HandleAllocated()) KillTimer(Handle(), 1);
    SetGridState(gsNormal);
  }
  if ((Message.Msg == WM_SIZE || Message.Msg == 0xB029 || Message.Msg == WM_LBUTTONUP) && !Designing()) {
    UpdateVScroller();
    UpdateHScroller();
  }
  if (Message.Msg == WM_THEMECHANGED && FAutoThemeAdapt) ThemeAdapt();
  if (Message.Msg == WM_COMMAND) {
    const HWND source = reinterpret_cast<HWND>(Message.LParam);
    if (source && source != Handle()) DoControlMsg(source, Message);
    if (HIWORD(Message.WParam) == EN_CHANGE && FDefaultEditorUsed) {
      // The live update: the cell follows every change of the editor's text.
      const HWND inplace = InplaceEditorHandle();
      if (inplace) SendMessage(inplace, WM_SETREDRAW, FALSE, 0);
      // Not while the class library loads the editor: its emptying first would empty the new cell.
      if (!FInBaseMouseDown && FEditorActive && !FLoadingEditor) {
        if (FCurrentEditorType == edNormal || FCurrentEditorType == edNumeric ||
            FCurrentEditorType == edPositiveNumeric || FCurrentEditorType == edFloat ||
            FCurrentEditorType == edCapital || FCurrentEditorType == edMixedCase ||
            FCurrentEditorType == edPassword || FCurrentEditorType == edLowerCase ||
            FCurrentEditorType == edUpperCase) {
          if (InplaceEditor()) SetEditText(Col(), Row(), InplaceEditor()->GetText());
        } else if ((FCurrentEditorType == edEditBtn || FCurrentEditorType == edNumericEditBtn ||
                    FCurrentEditorType == edFloatEditBtn) &&
                   FGridEditBtn) {
          SetEditText(Col(), Row(), FGridEditBtn->GetText());
        }
        else if ((FCurrentEditorType == edSpinEdit || FCurrentEditorType == edFloatSpinEdit ||
                  FCurrentEditorType == edTimeSpinEdit || FCurrentEditorType == edDateSpinEdit) &&
                 FGridSpin) {
          SetEditText(Col(), Row(), FGridSpin->GetText());
        }
      }
      if (inplace) SendMessage(inplace, WM_SETREDRAW, TRUE, 0);
      return;
    }
    ComboNotification(Message);
    // The source heard it above; the class library's reflection would tell it twice.
    if (source && source != Handle()) {
      selectionCheck();
      return;
    }
  }
  if (FPanning && FIntelliPan != ipNone && Message.Msg == WM_TIMER) IntelliPanTick();
  if (FPanning && Message.Msg == WM_SETCURSOR) {
    Message.Result = 1;
    return;
  }
  if (IntelliPanButtons(Message)) return;
  if (FWheelMessage != 0 && Message.Msg == FWheelMessage && !FPanning && WheelNotch(Message)) {
    selectionCheck();
    return;
  }
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); break;
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); break;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); break;
    case WM_RBUTTONUP: WMRButtonUp(Message); break;
    default: TBaseGrid::WndProc(Message); break;
  }
  selectionCheck();
}

// ---- wheel ----------------------------------------------------------------------------------------------

bool TAdvStringGrid::WheelNotch(TMessage& Message) {
  // The parent first: when it takes the notch the grid neither scrolls nor moves.
  if (Parent()) {
    const LRESULT parent = Parent()->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
    if (parent != 0) {
      Message.Result = parent;
      return true;
    }
  }
  const int delta = static_cast<short>(HIWORD(Message.WParam));
  const bool towards = delta < 0;
  const bool ctrl = (LOWORD(Message.WParam) & MK_CONTROL) != 0;
  if (ctrl && FIntelliZoom) {
    Zoom(towards ? FWheelScrollLines : -FWheelScrollLines);
    return true;
  }
  if (!FEnableWheel) return false;
  if (FFixedRowAlways && RowCount() == 1) return true;
  const int increment = FMouseActions->GetWheelIncrement();
  const int step = increment > 0 ? increment : FWheelScrollLines;
  const int cur = Row();
  int target = cur;
  if (FMouseActions->GetWheelAction() == waScroll) {
    if (towards) {
      if (TopRow() < RowCount() - VisibleRowCount() && TopRow() + step >= FixedRows()) SetTopRow(TopRow() + step);
    } else if (TopRow() > FixedRows() && TopRow() - step >= FixedRows()) {
      SetTopRow(TopRow() - step);
    }
  } else {
    target = towards ? cur + step : cur - step;
  }
  target = std::clamp(target, FixedRows(), std::max(FixedRows(), RowCount() - FFixedFooters - 1));
  if (Col() > ColCount() - 1) SetCol(ColCount() - 1);
  if (Col() < FixedCols()) SetCol(FixedCols());
  if (target >= 0 && target <= RowCount() - 1) {
    StartUpdate();
    const int delta = target - cur;
    const int left = LeftCol();
    try {
      SetRow(target);
      if (Row() != target) {
        SetRow(cur + RoundHalfEven((target - cur) / 2.0));
        if (!towards && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
      }
      if (GetOptions().Contains(goRowSelect) && FNavigation->GetKeepHorizScroll()) SetLeftCol(left);
    } catch (...) {
      ResetUpdate();
      throw;
    }
    ResetUpdate();
    Invalidate();
    if (increment != 0) {
      Message.Result = 1;
      DirectWheelChange(delta);
    }
  }
  return false;
}

// One notch through the base grid: a row-select grid that keeps its horizontal scroll keeps its left
// column; otherwise an open editor gets the focus back after the move.
bool TAdvStringGrid::BaseWheelStep(bool Down, TShiftState Shift, TPoint MousePos) {
  const auto step = [&] {
    return Down ? TBaseGrid::DoMouseWheelDown(Shift, MousePos) : TBaseGrid::DoMouseWheelUp(Shift, MousePos);
  };
  if (GetOptions().Contains(goRowSelect) && FNavigation->GetKeepHorizScroll()) {
    StartUpdate();
    const int left = LeftCol();
    bool result;
    try {
      result = step();
      SetLeftCol(left);
    } catch (...) {
      ResetUpdate();
      throw;
    }
    ResetUpdate();
    Invalidate();
    return result;
  }
  if (!Down && (Row() >= RowCount() || Col() >= ColCount())) return true;
  const bool active = FEditorActive;
  const bool result = step();
  if (active && CanFocus()) SetFocus();
  return result;
}

bool TAdvStringGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  if (FMouseActions->GetWheelAction() == waScroll) return false;
  return BaseWheelStep(true, Shift, MousePos);
}

bool TAdvStringGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  if (FMouseActions->GetWheelAction() == waScroll) return false;
  return BaseWheelStep(false, Shift, MousePos);
}

// ---- intelli-pan ------------------------------------------------------------------------------------------

bool TAdvStringGrid::IntelliPanButtons(TMessage& Message) {
  const UINT m = Message.Msg;
  if (FPanning && (m == WM_MBUTTONDOWN || m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_KEYDOWN)) {
    StopPanning();
    return false;
  }
  if (m == WM_MBUTTONDOWN && FWheelMessage != 0 && !FPanning && FIntelliPan != ipNone && RowCount() > FixedRows() &&
      HandleAllocated()) {
    FPanCursor = PanCursor(8000);
    FCursorBeforePan = ::SetCursor(FPanCursor);
    FPanning = true;
    FPanTimer = SetTimer(Handle(), kPanTimer, kPanInterval, nullptr);
    FPanOrigin = TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
    SetCapture(Handle());
    if (Application) Application->SetShowHint(false);
    DrawIntelliFocusPoint();
  }
  return false;
}

void TAdvStringGrid::StopPanning() {
  if (HandleAllocated()) {
    if (GetCapture() == Handle()) ReleaseCapture();
    KillTimer(Handle(), kPanTimer);
  }
  FPanTimer = 0;
  ::SetCursor(FCursorBeforePan);
  if (Application) Application->SetShowHint(true);
  FPanning = false;
  EraseIntelliFocusPoint();
}

void TAdvStringGrid::IntelliPanTick() {
  POINT sp;
  GetCursorPos(&sp);
  const TPoint p = ScreenToClient(TPoint(sp.x, sp.y));
  int dx = p.x < FPanOrigin.x - kPanDeadZone ? -1 : p.x > FPanOrigin.x + kPanDeadZone ? 1 : 0;
  int dy = p.y < FPanOrigin.y - kPanDeadZone ? -1 : p.y > FPanOrigin.y + kPanDeadZone ? 1 : 0;
  if (FIntelliPan == ipHorizontal) dy = 0;
  if (FIntelliPan == ipVertical) dx = 0;
  const int lastRow = RowCount() - FFixedFooters - 1, lastCol = ColCount() - FFixedRightCols - 1;
  int row = std::max(FixedRows(), std::min(Row(), lastRow));
  int col = std::max(FixedCols(), std::min(Col(), lastCol));
  if (col + dx >= FixedCols() && col + dx <= lastCol) col += dx;
  if (row + dy >= FixedRows() && row + dy <= lastRow && row + dy < RowCount()) row += dy;
  if (col != Col() || row != Row()) {
    const bool visible = col >= LeftCol() && col < LeftCol() + VisibleColCount() && row >= TopRow() &&
                         row < TopRow() + VisibleRowCount();
    if (!visible) EraseIntelliFocusPoint();
    MoveColRow(col, row, true, true);
  }
  ::SetCursor(PanCursor(PanCursorId(dx, dy)));
  DrawIntelliFocusPoint();
}

void TAdvStringGrid::DrawIntelliFocusPoint() {
  TBitmap* mark = PanMark(FIntelliPan);
  if (!mark || !HandleAllocated()) return;
  TBitmap b;
  b.SetWidth(kPanMarkSize);
  b.SetHeight(kPanMarkSize);
  const TRect r(0, 0, kPanMarkSize, kPanMarkSize);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(r);
  b.Canvas()->BrushCopy(r, mark, r, mark->Canvas()->Pixels(0, 0));
  Canvas()->Draw(FPanOrigin.x, FPanOrigin.y, &b);
}

void TAdvStringGrid::EraseIntelliFocusPoint() {
  if (!HandleAllocated()) return;
  RECT r(FPanOrigin.x, FPanOrigin.y, FPanOrigin.x + 32, FPanOrigin.y + 32);
  ::InvalidateRect(Handle(), &r, FALSE);
}

// ---- keys and scrolling ---------------------------------------------------------------------------------

void TAdvStringGrid::KeyUp(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_INSERT: case VK_DELETE:
      FTypeAheadText.clear();
      break;
    default: break;
  }
  const Word key = Key;
  TBaseGrid::KeyUp(Key, Shift);
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  if (FNavigation->GetAlwaysEdit() && (arrow || (key == VK_TAB && GetOptions().Contains(goTabs)))) ShowInplaceEdit();
  if (!FMouseActions->GetDisjunctCellSelect() || key != VK_SPACE || GetOptions().Contains(goEditing)) return;
  const int c = Col(), r = Row();
  if (!IsFixed(c, r)) {
    bool canSelect = true;
    if (OnSelectCell) OnSelectCell(this, c, r, canSelect);
    if (!canSelect) return;
    if (Shift.Contains(ssCtrl)) {
      SetSelectedCells(c, r, !GetSelectedCells(c, r));
    } else {
      for (const TPoint& p : FSelectedCellList) RepaintCell(p.x, p.y);
      ClearSelectedCells();
      SetSelectedCells(c, r, true);
    }
  }
  const TGridRect sel = Selection();
  if (sel.Right > sel.Left || sel.Bottom > sel.Top) {
    for (int y = sel.Top; y <= sel.Bottom; ++y)
      for (int x = sel.Left; x <= sel.Right; ++x)
        if (x != c || y != r) FSelectedCellList.push_back(TPoint(x, y));
    for (const TPoint& p : FSelectedCellList) RepaintCell(p.x, p.y);
  }
  RepaintCell(c, r);
}

void TAdvStringGrid::TopLeftChanged() {
  // A fixed picture stays where it is while the cells move under it.
  const bool pictureFixed = !FBackGround->GetBitmap()->Empty() && FBackGround->GetDisplay() == bdFixed;
  TRect covered, coveredBefore;
  if (pictureFixed) {
    covered = WallpaperCells();
    const int dx = LeftCol() - FRememberedLeftCol, dy = TopRow() - FRememberedTopRow;
    coveredBefore = TRect(covered.left - dx, covered.top - dy, covered.right - dx, covered.bottom - dy);
  }
  if (FSearchFooter->GetVisible() && TopRow() > FRememberedTopRow && TopRow() + 1 < RowCount() &&
      CellRect(Col(), Row()).bottom > Height() - FSearchPanel->Height())
    SetTopRow(TopRow() + 1);
  TBaseGrid::TopLeftChanged();
  const TGridRect sel = Selection();
  if (FSelectionRectangle && sel.Bottom > sel.Top) Invalidate();
  const TBackGroundDisplay d = FBackGround->GetDisplay();
  if (pictureFixed) {
    RepaintRect(coveredBefore);
    RepaintRect(covered);
  }
  if ((d == bdGradientHorz || d == bdGradientVert) && FBackGround->GetColorTo() != clNone) Invalidate();
  if (FEditorActive && FCurrentEditorType != edNormal) HideInplaceEdit();
  UpdateVScroller();
  UpdateHScroller();
  UpdateFooter();
  CellControlsUpdate();
  FRememberedLeftCol = LeftCol();
  FRememberedTopRow = TopRow();
}

void TAdvStringGrid::CellControlsUpdate() {
  if (FCellControlCount == 0 || FCellControls->Count() == 0) return;
  const int lastCol = LeftCol() + VisibleColCount(), lastRow = TopRow() + VisibleRowCount();
  auto inView = [&](int c, int r) { return c >= LeftCol() && c <= lastCol && r >= TopRow() && r <= lastRow; };
  auto nonFixed = [&](int c, int r) { return c >= FixedCols() && r >= FixedRows(); };
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* item = FCellControls->GetControl(i);
    TControl* control = item->Control;
    if (!control) continue;
    const bool hiddenRow = IsHiddenRow(item->Y);
    if (IsHiddenColumn(item->X) || hiddenRow) control->SetVisible(false);
    const int c = RemapColInv(item->X), r = RemapRow(item->Y);
    if (!nonFixed(c, r)) continue;
    if (!inView(c, r) || hiddenRow) {
      control->SetVisible(false);
    } else {
      const TRect R = CellRect(c, r);
      control->SetBounds(R.left, R.top, R.Width() - 1, R.Height() - 1);
      control->SetVisible(true);
    }
  }
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* item = FCellControls->GetControl(i);
    TControl* control = item->Control;
    if (!control || !control->Visible()) continue;
    const int c = RemapColInv(item->X), r = RemapRow(item->Y);
    if (!inView(c, r) || !nonFixed(c, r)) continue;
    control->Invalidate();
    // A width change makes the control lay itself out and repaint.
    control->SetWidth(control->Width() + 1);
    control->SetWidth(control->Width() - 1);
  }
}

// ---- version, pictures, original sizes -------------------------------------------------------------------

AnsiString TAdvStringGrid::GetVersionString() const { return VersionText(GetVersionNr()) + " Jan, 2008"; }

TForm* TAdvStringGrid::SelectionToForm(const TGridRect& R) {
  TBitmap whole;
  whole.SetWidth(Width());
  whole.SetHeight(Height());
  if (HandleAllocated()) PaintTo(whole.Canvas()->Handle(), 0, 0);
  const TRect r1 = CellRect(R.Left, R.Top), r2 = CellRect(R.Right, R.Bottom);
  auto picture = std::make_unique<TBitmap>();
  const int w = std::max(1, r2.right - r1.left + 1), h = std::max(1, r2.bottom - r1.top + 1);
  picture->SetWidth(w);
  picture->SetHeight(h);
  picture->Canvas()->CopyRect(TRect(0, 0, w, h), whole.Canvas(),
                              TRect(r1.left + 1, r1.top + 1, r2.right + 2, r2.bottom + 2));
  TCanvas* pc = picture->Canvas();
  pc->Pen()->SetColor(GetGridFixedLineColor());
  if (R.Left == 0 && FixedCols() > 0 && GetOptions().Contains(goFixedHorzLine)) {
    pc->MoveTo(0, 0);
    pc->LineTo(0, h);
  }
  if (R.Top == 0 && FixedRows() > 0 && GetOptions().Contains(goFixedVertLine)) {
    pc->MoveTo(0, 0);
    pc->LineTo(w, 0);
  }
  auto* form = new TForm(this, 0);
  form->SetBorderStyle(bsNone);
  // Above everything and never active: the drag keeps the keyboard and the pointer where it began.
  form->SetFormStyle(fsStayOnTop);
  form->SetBounds(0, 0, w, h);
  auto* image = new TImage(form);
  image->SetParent(form);
  image->SetAlign(alClient);
  image->Picture()->Assign(picture.get());
  form->SetAlphaBlend(true);
  form->SetAlphaBlendValue(192);
  return form;
}

void TAdvStringGrid::InitOrigColSizes() {
  FOrigColWidths.clear();
  for (int c = 0; c < ColCount(); ++c) FOrigColWidths.push_back(ColWidths(c));
  FOrigGridWidth = Width();
}

// Editing: the application's editor link (edCustom), the in-place rich editor (edRichEdit), the
// painting of rich-text cells, fixed-cell editing and the editors of form controls in mini-HTML
// cells.
//
// Rules a user can check:
// - A rich-text cell shows its runs (fonts, colours, offsets) inside the cell's text margins; a
//   selected cell's text takes SelectionTextColor unless SelectionRTFKeep.
// - The edCustom editor closes into the cell it was opened on; a popup form still showing after a
//   key ended the edit is hidden with it.
// - Fixed-cell editing opens unless OnCanEditCell answers false for the cell.
// - A form control's editor sits over the control's rectangle; its value replaces the control's
//   VALUE in the cell text when it exits (OnControlEditDone).
#include <cmath>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/HtmlDraw.h"
#include "widgets/drawing/HtmlRoutines.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/AdvRichEdit.h"
#include "widgets/grid/EditLink.h"
#include "widgets/grid/GridControlEditors.h"

// ---- the editor link --------------------------------------------------------------------------------------

void TAdvStringGrid::SetEditLink(TEditLink* Value) {
  if (FEditLink == Value) return;
  if (FEditLink) FEditLink->RemoveFreeNotification(this);
  FEditLink = Value;
  if (FEditLink) FEditLink->FreeNotification(this);
}

void TAdvStringGrid::SubclassEditControl(TWinControl* Control) {
  if (!Control || FSubclassedControl == Control) return;
  if (FSubclassedControl) UnsubclassEditControl(FSubclassedControl);
  FSubclassedControl = Control;
  Control->FreeNotification(this);
  FSavedEditProc = Control->WindowProc;
  Control->WindowProc = [this](TMessage& Message) { SubclassProc(Message); };
}

void TAdvStringGrid::UnsubclassEditControl(TWinControl* Control) {
  if (!Control || FSubclassedControl != Control) return;
  Control->WindowProc = FSavedEditProc;
  Control->RemoveFreeNotification(this);
  FSavedEditProc = nullptr;
  FSubclassedControl = nullptr;
}

void TAdvStringGrid::SubclassProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE && GetOptions().Contains(goTabs)) {
    Message.Result |= DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
    return;
  }
  if (FSavedEditProc) FSavedEditProc(Message);
}

bool TAdvStringGrid::ShowLinkKind(int ACol, int ARow, const TRect& R, int W, int H, TColor Color, TFont* Font) {
  const int real = RemapCol(ACol);
  if (FCurrentEditorType == edCustom && FEditLink) {
    TEditLink* link = FEditLink;
    link->SetGrid(this);
    link->SetEditCell(ACol, ARow);
    const bool popup = link->GetEditStyle() == esPopup;
    if (popup) {
      if (link->GetAutoPopupWidth()) link->SetPopupWidth(R.right - R.left);
      TForm* form = link->EnsurePopupForm();
      const TPoint at = link->GetPopupLeft() != -1 && link->GetPopupTop() != -1
                            ? TPoint(link->GetPopupLeft(), link->GetPopupTop())
                            : ClientToScreen(TPoint(R.left, R.top));
      form->SetBounds(at.x, at.y, 0, 0);
      form->Show();
      form->SetBounds(at.x, at.y, link->GetPopupWidth(), link->GetPopupHeight());
      link->CreateEditor(form);
      link->SetRect(TRect(0, 0, link->GetPopupWidth(), link->GetPopupHeight()));
    } else {
      link->CreateEditor(this);
      link->SetRect(R);
    }
    link->SetVisible(true);
    link->SetCellProps(Color, Font);
    link->SetProperties();
    if (OnGetEditorProp) OnGetEditorProp(this, real, ARow, link);
    link->SetEditorValue(GetEditText(ACol, ARow));
    link->SetFocus(true);
    TWinControl* control = link->GetEditControl();
    if (control && FEditStartChar != 0 && control->HandleAllocated())
      PostMessage(control->Handle(), WM_CHAR, static_cast<unsigned char>(FEditStartChar), 0);
    FActiveEditControl = control;
    return true;
  }
  if (FCurrentEditorType == edRichEdit && FInplaceRichEdit) {
    TAdvRichEdit* e = FInplaceRichEdit;
    e->ReCreate();
    e->SetParent(this);
    e->SetBorderStyle(bsNone);
    e->SetHideSelection(false);
    e->SetBounds(R.left, R.top, W, H);
    e->Lock();
    CellToRich(real, ARow, e);
    e->SetVisible(true);
    e->SetEnabled(true);
    e->HandleNeeded();
    const RECT fmt{2, 2, R.right - R.left - 2, R.bottom - R.top - 2};
    e->Perform(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&fmt));
    e->Perform(EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE | ENM_CHANGE);
    e->SetColor(Color);
    if (e->CanFocus()) e->SetFocus();
    if (FNavigation->GetEditSelectAll()) e->SelectAll();
    if (FEditStartChar != 0 && e->HandleAllocated())
      PostMessage(e->Handle(), WM_CHAR, static_cast<unsigned char>(FEditStartChar), 0);
    e->Unlock();
    FActiveEditControl = e;
    return true;
  }
  return false;
}

bool TAdvStringGrid::HideLinkKind() {
  const TPoint cell = FEditControlCell;
  if (FCurrentEditorType == edCustom) {
    if (TEditLink* link = FEditLink) {
      if (cell.x >= 0) {
        FEditControlCell = TPoint(-1, -1);
        UpdateEditingCell(cell.x, cell.y, link->GetEditorValue());
      }
      if (link->GetEditStyle() != esPopup) {
        link->SetVisible(false);
      } else if (TForm* form = link->PopupForm(); form && form->Visible()) {
        // A key ended the edit and the form is still up: it goes with the editor.
        link->DestroyEditor();
        form->Hide();
      }
      link->RestoreWinProc();
    }
    FEditorActive = false;
    return true;
  }
  if (FCurrentEditorType == edRichEdit) {
    if (FInplaceRichEdit) {
      if (cell.x >= 0) {
        FEditControlCell = TPoint(-1, -1);
        UpdateEditingCell(cell.x, cell.y, RichToString(FInplaceRichEdit));
      }
      FInplaceRichEdit->SetEnabled(false);
      FInplaceRichEdit->SetVisible(false);
    }
    FEditorActive = false;
    return true;
  }
  return false;
}

// ---- rich-text cells --------------------------------------------------------------------------------------

void TAdvStringGrid::RTFPaint(int ACol, int ARow, TRect Rect, TCanvas* ACanvas) {
  TAdvRichEdit* re = FRichRenderer;
  if (!re || !ACanvas) return;
  CellToRich(ACol, ARow, re);
  HDC dc = ACanvas->Handle();
  const int dcol = RemapColInv(ACol);
  const TGridRect sel = Selection();
  const bool current = dcol == Col() && ARow == Row() && Focused() && !GetOptions().Contains(goDrawFocusSelected);
  bool selected = dcol >= sel.Left && dcol <= sel.Right && ARow >= sel.Top && ARow <= sel.Bottom && !current &&
                  !FMouseActions->GetDisjunctRowSelect();
  if (FMouseActions->GetDisjunctRowSelect() && RowIsSelected(ARow)) selected = true;
  if (FMouseActions->GetDisjunctColSelect() && dcol < static_cast<int>(FColSelectFlags.size()) &&
      FColSelectFlags[static_cast<std::size_t>(dcol)] != 0)
    selected = true;
  const int mode = GetMapMode(dc);
  if (selected && !FSelectionRTFKeep && mode == MM_TEXT && FSelectionTextColor != clNone) {
    re->SelectAll();
    re->SelAttributes()->SetColor(FSelectionTextColor);
  }
  // The formatting range is in twips of the canvas's own units: its logical pixels at its
  // resolution (the window origin of a child's canvas stays out of it).
  POINT corners[2] = {{Rect.left, Rect.top}, {Rect.right, Rect.bottom}};
  const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  const int mx = FXYOffset.x * dpiX / 96, my = FXYOffset.y * dpiY / 96;
  const int left = corners[0].x, top = corners[0].y;
  const int width = corners[1].x - corners[0].x, height = corners[1].y - corners[0].y;
  auto twips = [](double v, int dpi) { return static_cast<LONG>(std::lround(v / dpi * 1440.0)); };
  FORMATRANGE fr;
  fr.hdc = dc;
  fr.hdcTarget = dc;
  fr.rc.left = twips(left + mx, dpiX);
  fr.rc.top = twips(top + my, dpiY);
  fr.rc.right = fr.rc.left + twips(width - 2 * mx, dpiX);
  // The margin goes above the text only, as for plain text: a line that fits the row is not cut.
  fr.rc.bottom = fr.rc.top + twips(height - my, dpiY);
  fr.rcPage = fr.rc;
  fr.chrg.cpMin = 0;
  fr.chrg.cpMax = -1;
  SetMapMode(dc, MM_TEXT);
  re->Perform(EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&fr));
  SetMapMode(dc, mode);
  re->Perform(EM_FORMATRANGE, 0, 0);
}

// ---- fixed cells ------------------------------------------------------------------------------------------

void TAdvStringGrid::StartFixedEdit(int ACol, int ARow) {
  TGridTransEdit* e = FTransEdit;
  if (!e) return;
  if (e->Visible() && !e->StopEdit()) return;
  // Open unless the cell is read-only or a handler vetoes: the flag starts true as for every other
  // caller of the hook. FixedRowsEdit / FixedColsEdit switch this editing on, not goEditing.
  const TPoint b = BaseCell(RemapCol(ACol), ARow);
  bool canEdit = true;
  if (TCellProperties* p = Props(b.x, b.y)) canEdit = !p->GetReadOnly();
  DoCanEditCell(b.x, b.y, canEdit);
  if (!canEdit) return;
  TRect r = CellRect(ACol, ARow);
  r = TRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  e->SetBounds(r.left, r.top, r.Width(), r.Height());
  e->SetText(GetCellEx(RemapCol(ACol), ARow));
  e->SetCol(RemapCol(ACol));
  e->SetRow(ARow);
  e->SetVisible(true);
  if (e->CanFocus()) e->SetFocus();
}

// ---- form controls in mini-HTML cells ---------------------------------------------------------------------

void TAdvStringGrid::ControlEnter(const AnsiString&, const AnsiString& AType, const AnsiString& CtrlID,
                                  const AnsiString& CtrlVal, const TRect& ControlRect, int ACol, int ARealCol,
                                  int ARow) {
  const AnsiString CtrlType = AnsiUpperCase(AType);
  const AnsiString text = GetCellEx(ARealCol, ARow);
  const int maxLen = GetControlMaxLen(text, CtrlID);
  auto remember = [&] {
    FControlEditCell = TPoint(ARealCol, ARow);
    FControlEditID = CtrlID;
    FControlEditType = CtrlType;
    FControlEditOpen = true;
  };
  if ((CtrlType == "EDIT" || CtrlType == "PASSWORD" || CtrlType == "MASK") && FControlEdit) {
    remember();
    TControlEdit* e = FControlEdit;
    e->SetPasswordChar(CtrlType == "PASSWORD" ? '*' : '\0');
    e->SetEditMask(CtrlType == "MASK" ? GetControlProp(text, CtrlID) : AnsiString());
    e->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
    e->SetText(CtrlVal);
    e->SetBorderStyle(bsNone);
    e->SetBounds(ControlRect.left + 1, ControlRect.top + 4, ControlRect.Width() - 4, ControlRect.Height() - 4);
    e->SetMaxLength(maxLen);
    e->SetParent(this);
    e->SetVisible(true);
    e->BringToFront();
    if (e->CanFocus()) e->SetFocus();
    return;
  }
  if (CtrlType == "COMBO" && FControlCombo) {
    remember();
    TControlCombo* c = FControlCombo;
    c->SetIsWinXP(FIsThemed);
    bool edit = true;
    int dropCount = 8;
    c->SetBounds(ControlRect.left + 1, ControlRect.top + 4, ControlRect.Width() - 4, c->Height());
    if (OnControlComboList) {
      TStringList values;
      values.Assign(c->Items());
      OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlVal, &values, edit, dropCount);
      c->Items()->Assign(&values);
    }
    c->SetStyle(edit ? csDropDown : csDropDownList);
    const int i = c->Items()->IndexOf(CtrlVal);
    if (i >= 0) c->SetItemIndex(i);
    if (edit) c->SetText(CtrlVal);
    c->SetDropDownCount(dropCount);
    c->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
    c->SetHeight(c->GetItemHeight() * (dropCount + 2));
    c->SetMaxLength(maxLen);
    c->SetVisible(true);
    c->SetDroppedDown(true);
    if (c->CanFocus()) c->SetFocus();
  }
}

void TAdvStringGrid::ControlExit(TObject*) {
  if (!FControlEditOpen) return;
  const bool combo = FControlEditType == "COMBO";
  TWinControl* control = combo ? static_cast<TWinControl*>(FControlCombo) : static_cast<TWinControl*>(FControlEdit);
  const AnsiString value = combo ? FControlCombo->GetText() : FControlEdit->GetText();
  const TPoint cell = FControlEditCell;
  const AnsiString id = FControlEditID, type = FControlEditType;
  // Closed first: the writes below repaint and may move the focus, which exits again.
  FControlEditType.clear();
  FControlEditOpen = false;
  AnsiString text = GetCellEx(cell.x, cell.y);
  if (SetControlValue(text, id, value)) SetCellEx(cell.x, cell.y, text);
  if (combo) FControlCombo->SetDroppedDown(false);
  control->SetVisible(false);
  if (OnControlEditDone) OnControlEditDone(this, cell.y, cell.x, id, type, value);
}

void TAdvStringGrid::ControlEditKey(TWinControl* Sender, char& Key) {
  const bool tab = Key == '\t';
  Key = 0;
  const AnsiString id = FControlEditID;
  ControlExit(Sender);
  if (!tab) {
    if (CanFocus()) SetFocus();
    return;
  }
  if (FNavigation->GetAdvanceAuto()) AdvanceEdit(Col(), GetRowEx(), true, false, true, false, true);
  else AdvanceHTMLEdit(Col(), GetRowEx(), id);
}

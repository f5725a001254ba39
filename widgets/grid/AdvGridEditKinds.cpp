// Editing: the spin, date, check-box, button and Unicode editor controls of the grid: creating
// them, opening them in a cell with its value and writing their value back.
//
// Rules a user can check:
// - A spin cell opens with the cell's text read leniently ("  12abc" is 12, "$1F" is 31, "" is 0;
//   floats without their thousand separators); a date spin opens on the cell's date, or today when
//   the text is no date. Closing stores the value (Ints, Floats, Dates; a time as its text).
// - The date kinds open on the cell's date (OnCustomStrToDate may read it), today when the text is
//   no date; closing stores the picker's text, or nothing when its check box is cleared. A time
//   cell stores the time in the picker's own Format; the process-wide time formats never change.
// - The check box shows the cell's text as its caption and stores nothing; the button stores only
//   what OnEllipsClick answers.
// - The Unicode kinds read and write the cell as wide text (OnGetEditWideText and
//   OnSetEditWideText around it).
#include <cstdlib>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/editors/AdvDateTimePicker.h"
#include "widgets/editors/AdvEditText.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/grid/GridCellEditors.h"
#include "widgets/grid/GridControlEditors.h"
#include "widgets/grid/GridUniEditors.h"

namespace {

bool IsSpinKind(TEditorType K) {
  return K == edSpinEdit || K == edFloatSpinEdit || K == edTimeSpinEdit || K == edDateSpinEdit;
}
bool IsDateKind(TEditorType K) { return K == edDateEdit || K == edDateEditUpDown || K == edTimeEdit || K == edDateTimeEdit; }
bool IsUniKind(TEditorType K) {
  return K == edUniEdit || K == edUniComboEdit || K == edUniComboList || K == edUniEditBtn || K == edUniMemo;
}

// Blanks and a sign, digits, "." and an exponent; reading stops at the first other character.
double LenientFloat(const AnsiString& Text) {
  const AnsiString s = RemoveSeps(Text);
  return s.empty() ? 0.0 : std::strtod(s.c_str(), nullptr);
}

void Retire(TWinControl* C) {
  if (!C) return;
  C->SetEnabled(false);
  C->SetVisible(false);
}

template <class C>
void Create(TAdvStringGrid* G, C*& Field, bool Borderless) {
  Field = new C(G);
  Field->SetParent(G);
  Field->SetVisible(false);
  Field->SetEnabled(false);
  if constexpr (requires { Field->SetBorderStyle(bsNone); })
    if (Borderless) Field->SetBorderStyle(bsNone);
}

}  // namespace

void TAdvStringGrid::CreateEditKinds() {
  Create(this, FGridSpin, true);
  FGridSpin->SetIsWinXP(FIsThemed);
  // The fixed-cell editor is hidden but never disabled.
  FTransEdit = new TGridTransEdit(this);
  FTransEdit->SetParent(this);
  FTransEdit->SetVisible(false);
  FTransEdit->SetBorderStyle(bsNone);
  Create(this, FGridUniEdit, true);
  Create(this, FGridUniMemo, true);
  Create(this, FGridUniEditBtn, true);
  FGridUniEditBtn->SetButtonCaption("...");
  FGridUniEditBtn->SetIsWinXP(FIsThemed);
  Create(this, FGridUniCombo, false);
  FGridUniCombo->SetIsWinXP(FIsThemed);
  if (FIsComCtl6) {
    // The pickers get the grid as parent once its window exists.
    FGridDatePicker = new TGridDatePicker(this);
    FGridDatePicker->SetEnabled(false);
    FGridDatePicker->SetVisible(false);
    FGridDatePicker->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
    FDateTimePicker = new TAdvDateTimePicker(this);
    FDateTimePicker->SetEnabled(false);
    FDateTimePicker->SetVisible(false);
    FDateTimePicker->OnCloseUp = [this](TObject* Sender) { DatePickerCloseUp(Sender); };
  }
  Create(this, FGridCheckBox, false);
}

bool TAdvStringGrid::ShowEditKind(int ACol, int ARow, const TRect& R, int W, int H, TColor Color, TFont* Font) {
  const TEditorType kind = FCurrentEditorType;
  const int real = RemapCol(ACol);
  auto show = [&](TWinControl* C, bool Colour) {
    if (Colour) {
      C->SetColor(Color);
      C->GetFont()->Assign(Font);
    }
    C->SetVisible(true);
    C->SetEnabled(true);
  };
  auto focus = [](TWinControl* C) {
    if (C->CanFocus()) C->SetFocus();
  };
  auto postKey = [this](TWinControl* C) {
    if (FEditStartChar != 0 && C->HandleAllocated())
      PostMessage(C->Handle(), WM_CHAR, static_cast<unsigned char>(FEditStartChar), 0);
  };
  auto wideText = [&] {
    WideString w = GetWideCells(real, ARow);
    if (OnGetEditWideText) OnGetEditWideText(this, real, ARow, w);
    return w;
  };

  if (IsSpinKind(kind) && FGridSpin) {
    TGridSpin* s = FGridSpin;
    // The spin's own form of the cell's text is no change of the user's: the live update keeps
    // out of it, so the cell keeps its text until the user changes the value.
    const bool loading = FLoadingEditor;
    FLoadingEditor = true;
    s->ReCreate();
    const AnsiString text = GetEditText(ACol, ARow);
    switch (kind) {
      case edSpinEdit:
        s->SetSpinType(sptNormal);
        s->SetValue(advedit::ReadLeadingInt(text));
        break;
      case edFloatSpinEdit:
        s->SetSpinType(sptFloat);
        s->SetFloatValue(LenientFloat(text));
        break;
      case edTimeSpinEdit:
        s->SetSpinType(sptTime);
        s->SetText(text);
        break;
      default: {
        TDateTime d = 0;
        if (text.empty() || !TryStrToDate(text, d)) d = Now();
        s->SetDateValue(d);
        s->SetSpinType(sptDate);
        break;
      }
    }
    s->SetBounds(R.left, R.top, W, H);
    show(s, true);
    s->SetExcelStyleDecimalSeparator(FExcelStyleDecimalSeparator);
    s->MarkOpened();
    FEditControlCancelled = false;
    focus(s);
    FLoadingEditor = loading;
    postKey(s);
    // Opened by a click on a spin button drawn in the cell: that click steps once.
    if (FSpinClickUp) s->DoInc(false);
    else if (FSpinClickDown) s->DoDec(false);
    FSpinClickUp = FSpinClickDown = false;
    FActiveEditControl = s;
    return true;
  }
  if ((kind == edDateEdit || kind == edDateEditUpDown || kind == edTimeEdit) && FGridDatePicker) {
    TGridDatePicker* p = FGridDatePicker;
    const bool time = kind == edTimeEdit;
    p->SetParent(this);
    p->ReCreate();
    p->SetKind(time ? dtkTime : dtkDate);
    if (!time) p->SetDateMode(kind == edDateEdit ? dmComboBox : dmUpDown);
    const AnsiString text = GetEditText(ACol, ARow);
    TDateTime value = Now();
    if (time) {
      if (!text.empty() && !TryStrToTime(text, value)) value = Now();
    } else if (!text.empty()) {
      if (OnCustomStrToDate) OnCustomStrToDate(this, text, value);
      else if (!TryStrToDate(text, value)) value = Now();
    }
    p->SetDateTime(value);
    FEditStartDate = p->GetDateTime();
    FEditStartChecked = p->GetChecked();
    FEditControlCancelled = false;
    p->SetBounds(R.left, R.top, W, p->Height() < H || time ? H : p->Height());
    show(p, true);
    focus(p);
    if (!time && FMouseActions->GetDirectDateDrop() && p->HandleAllocated())
      SendMessage(p->Handle(), WM_KEYDOWN, VK_F4, 0);
    FActiveEditControl = p;
    return true;
  }
  if (kind == edDateTimeEdit && FDateTimePicker) {
    TAdvDateTimePicker* p = FDateTimePicker;
    p->SetParent(this);
    p->SetKind(dkDateTime);
    p->SetBorderStyle(bsNone);
    TDateTime value = 0;
    if (!TryStrToDateTime(GetEditText(ACol, ARow), value)) value = Now();
    p->SetDateTimeEx(value);
    FEditStartDate = p->GetDateTimeEx();
    FEditStartChecked = p->GetChecked();
    FEditControlCancelled = false;
    p->SetBounds(R.left, R.top, W, p->Height() < H ? H : p->Height());
    show(p, true);
    focus(p);
    return true;
  }
  if (kind == edCheckBox && FGridCheckBox) {
    TGridCheckBox* c = FGridCheckBox;
    c->ReCreate();
    c->SetBounds(R.left, R.top, W, H);
    c->SetCaption(GetEditText(ACol, ARow));
    c->SetEnabled(true);
    c->SetChecked(false);
    c->SetVisible(true);
    focus(c);
    return true;
  }
  if (kind == edButton && FGridButton) {
    TGridButton* b = FGridButton;
    b->ReCreate();
    b->SetBounds(R.left - 1, R.top - 1, W + 2, H + 2);
    b->SetCaption(GetEditText(ACol, ARow));
    show(b, false);
    focus(b);
    FActiveEditControl = b;
    return true;
  }
  if ((kind == edUniEdit && FGridUniEdit) || (kind == edUniMemo && FGridUniMemo)) {
    TCustomUNIEdit* e = kind == edUniEdit ? static_cast<TCustomUNIEdit*>(FGridUniEdit) : FGridUniMemo;
    if (kind == edUniEdit) FGridUniEdit->ReCreate();
    else FGridUniMemo->ReCreate();
    // Inside the cell's text margins.
    e->SetBounds(R.left + FXYOffset.x + 1, R.top + FXYOffset.y + 1, W - 2 * FXYOffset.x - 2, H - 2 * FXYOffset.y - 2);
    e->SetUnicodeText(wideText());
    show(e, true);
    e->GetFont()->Assign(GetFont());
    focus(e);
    if (kind == edUniMemo && e->GetTextLen() > 0) e->SelectAll();
    postKey(e);
    FActiveEditControl = e;
    return true;
  }
  if (kind == edUniEditBtn && FGridUniEditBtn) {
    TGridUniEditBtn* e = FGridUniEditBtn;
    e->ReCreate();
    e->SetBounds(R.left, R.top, W, H);
    e->SetUnicodeText(wideText());
    show(e, true);
    e->GetFont()->Assign(GetFont());
    focus(e);
    postKey(e);
    FActiveEditControl = e;
    return true;
  }
  if ((kind == edUniComboEdit || kind == edUniComboList) && FGridUniCombo) {
    TGridUniCombo* c = FGridUniCombo;
    const bool list = kind == edUniComboList;
    // The items are added back one by one, so the list measures them afresh.
    TWideStrings* items = c->GetUniItems();
    std::vector<std::pair<WideString, TObject*>> copy;
    for (int i = 0; i < items->Count(); ++i) copy.emplace_back(items->Get(i), items->GetObject(i));
    items->Clear();
    for (const auto& [text, object] : copy) items->PutObject(items->Add(text), object);
    c->SetStyle(list ? csDropDownList : csDropDown);
    c->SetBounds(R.left, R.top, 0, 0);
    c->SetDroppedDown(false);
    c->SetEnabled(true);
    const WideString w = wideText();
    if (list) {
      int i = items->IndexOf(w);
      if (i < 0) i = FComboSelection == -1 ? 0 : FComboSelection;
      c->SetItemIndex(i < items->Count() ? i : -1);
    }
    c->SetBounds(R.left, R.top, W, c->GetItemHeight() * (c->GetDropDownCount() + 1) + H);
    if (!list) c->SetUnicodeText(w);
    show(c, true);
    c->GetFont()->Assign(GetFont());
    const bool flat = FLook == glSoft || FLook == glKDR || FLook == glXP || FLook == glListView || FLook == glVista;
    c->SetFlat(flat);
    c->SetEtched(flat);
    if (FNavigation->GetAutoComboDropSize()) c->SizeDropDownWidth();
    else if (c->GetDropWidth() > 0) c->Perform(CB_SETDROPPEDWIDTH, WPARAM(c->GetDropWidth()), 0);
    focus(c);
    if (FMouseActions->GetDirectComboDrop() || FControlLook->GetDropDownAlwaysVisible()) c->SetDroppedDown(true);
    FActiveEditControl = c;
    return true;
  }
  return ShowLinkKind(ACol, ARow, R, W, H, Color, Font);
}

bool TAdvStringGrid::HideEditKind(int ARealCol, int ARow) {
  const TEditorType kind = FCurrentEditorType;
  // Only into the cell the editor was opened on: a stale value never lands elsewhere.
  const TPoint cell = FEditControlCell.x >= 0 ? FEditControlCell : TPoint(-1, -1);
  auto done = [this] { FEditControlCell = TPoint(-1, -1); };
  (void)ARealCol;
  (void)ARow;
  if (IsSpinKind(kind)) {
    // Esc, or a value the user did not change, leaves the cell's text exactly as it was: the
    // editor shows it in its own form ("12,5" as 12 in a whole-number spin). A value written goes
    // within the limits, as the stand-alone spin keeps it.
    TGridSpin* s = FGridSpin;
    bool changed = s && !FEditControlCancelled && s->ChangedSinceOpened();
    FEditControlCancelled = false;
    // A date or time typed that can be none ("31.02.2024", "25:00") is refused with a beep: the
    // cell keeps the text it had, also when it followed the typing.
    const bool refused = changed && !s->HoldsValue();
    if (refused) {
      MessageBeep(0);
      changed = false;
    }
    if (s && cell.x >= 0) {
      done();
      if (refused && FDefaultEditorUsed) UpdateEditingCell(cell.x, cell.y, FEditStartText);
      if (changed) {
        switch (kind) {
          case edSpinEdit: SetInts(cell.x, cell.y, s->CheckValue(s->GetValue())); break;
          case edFloatSpinEdit: SetFloats(cell.x, cell.y, s->CheckFloatValue(s->GetFloatValue())); break;
          case edDateSpinEdit: SetDates(cell.x, cell.y, s->CheckDateValue(s->GetDateValue())); break;
          default: UpdateEditingCell(cell.x, cell.y, TimeToStr(s->GetTimeValue())); break;
        }
      }
    }
    FEditorActive = false;
    Retire(FGridSpin);
    return true;
  }
  if (kind == edCheckBox || kind == edButton) {
    done();
    Retire(kind == edCheckBox ? static_cast<TWinControl*>(FGridCheckBox) : FGridButton);
    FEditorActive = false;
    return true;
  }
  if (IsDateKind(kind)) {
    TDateTimePicker* p = kind == edDateTimeEdit ? static_cast<TDateTimePicker*>(FDateTimePicker) : FGridDatePicker;
    // A value the user did not change, or took back with Esc, leaves the cell's text as it was:
    // an empty cell or one that is no date shows today in the picker, which is not the cell's.
    const TDateTime now = !p ? 0 : kind == edDateTimeEdit ? FDateTimePicker->GetDateTimeEx() : p->GetDateTime();
    const bool changed = p && !FEditControlCancelled && (now != FEditStartDate || p->GetChecked() != FEditStartChecked);
    FEditControlCancelled = false;
    if (p && cell.x >= 0) done();
    if (p && cell.x >= 0 && changed) {
      AnsiString value;
      if (kind == edDateTimeEdit) {
        if (p->GetChecked())
          value = FormatDateTime(FormatSettings.ShortDateFormat + " " + FormatSettings.ShortTimeFormat,
                                 FDateTimePicker->GetDateTimeEx());
      } else if (kind == edTimeEdit || p->GetChecked()) {
        // The picker's text is its value in its own Format (or the time format when it has none).
        value = p->DisplayText();
      }
      UpdateEditingCell(cell.x, cell.y, value);
    }
    FEditorActive = false;
    Retire(p);
    return true;
  }
  if (IsUniKind(kind)) {
    TWinControl* c = kind == edUniEdit       ? static_cast<TWinControl*>(FGridUniEdit)
                     : kind == edUniMemo     ? static_cast<TWinControl*>(FGridUniMemo)
                     : kind == edUniEditBtn  ? static_cast<TWinControl*>(FGridUniEditBtn)
                                             : static_cast<TWinControl*>(FGridUniCombo);
    if (c && cell.x >= 0) {
      done();
      const WideString w = GetUniText(c);
      if (OnSetEditWideText) OnSetEditWideText(this, cell.x, cell.y, w);
      SetWideCells(cell.x, cell.y, w);
    }
    FEditorActive = false;
    Retire(c);
    return true;
  }
  return HideLinkKind();
}

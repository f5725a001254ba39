/*
 * Implements a date and time edit control that splits one TDateTime into fields, with a popup
 * month calendar. Fields() re-parses the active format on demand, and painting, hit testing,
 * stepping and typing all walk its result, with FField naming the selected field. Keyboard edits
 * go through ChangeValue, which applies the limits and sends a notification; that comes back as
 * CN_NOTIFY in Dispatch, where the events fire. While the calendar is open, the picker keeps the
 * focus and forwards navigation keys, while the calendar holds the mouse capture and previews
 * straight into FDateTime until CloseCalendar keeps or drops the choice.
 */
#include "platform/forms/DateTimePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/Forms.h"
#include "platform/forms/ThemePaint.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"

namespace {

// The picker's format from a format of the format settings: months are M, minutes m.
AnsiString FromSettingsFormat(const AnsiString& F) {
  // Case carries meaning in the result, since Fields() reads M as month and m as minute. With '.'
  // as the date separator, "dd/mm/yyyy" becomes "dd.MM.yyyy"; "hh:nn:ss" becomes "HH:mm:ss" when
  // the time separator is ':'.
  AnsiString out;
  for (size_t i = 0; i < F.size(); ++i) {
    char c = F[i];
    if (c == 'm' || c == 'M') {
      // 'm' after an hour (possibly with a separator) is minutes in the settings' formats.
      size_t j = i;
      while (j > 0 && (F[j - 1] == ':' || F[j - 1] == ' ')) --j;
      bool afterHour = j > 0 && (F[j - 1] == 'h' || F[j - 1] == 'H');
      out += afterHour ? 'm' : 'M';
    } else if (c == 'n' || c == 'N') {
      out += 'm';
    } else if (c == 'h') {
      // Hours from the settings turn into the 24-hour field; a 12-hour field needs an 'h' in a
      // format given through SetFormat.
      out += 'H';
    } else if (c == '/' ) {
      out += FormatSettings.DateSeparator;
    } else if (c == ':') {
      out += FormatSettings.TimeSeparator;
    } else {
      out += c;
    }
  }
  return out;
}

// Out-of-range values are pulled to the nearer bound, not refused. A NaN cannot be ordered by
// std::clamp, so SetDateTime has to test for finite values before calling this.
TDateTime ClampDate(TDateTime v) { return std::clamp(v, TDateTime(-693593), TDateTime(2958465.99998)); }

}  // namespace

// ---- the drop-down calendar -----------------------------------------------------------------------

TPickerCalendar::TPickerCalendar(TDateTimePicker* Picker) : TMonthCalendar(nullptr), FPicker(Picker) {
  FVisible = false;
  FTabStop = false;
  // The popup holds the capture for as long as it is open. Capturing and releasing around each
  // click would end that hold early, and clicks outside would no longer reach MouseDown.
  FControlStyle.Exclude(csCaptureMouse);
  // Choosing a date closes the popup and keeps the date; the calendar itself never writes the
  // picker's value here.
  OnDateChosen = [this](TObject*) { FPicker->CloseCalendar(true); };
}

// The inherited parameters are filled first and then overwritten, which turns the child control
// into a free popup. For a WS_POPUP window, WndParent is the owner, so the calendar stays above
// the form; without a form handle it has no owner.
void TPickerCalendar::CreateParams(TCreateParams& Params) {
  TMonthCalendar::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  TCustomForm* form = GetParentForm(FPicker);
  Params.WndParent = form && form->HandleAllocated() ? form->Handle() : nullptr;
  Params.WinClassName = "DropDownCalendar";
}

void TPickerCalendar::Dispatch(TMessage& Message) {
  // A click must not activate the popup. Activation would take the focus from the picker, whose
  // WM_KILLFOCUS handling closes the calendar and discards the choice.
  if (Message.Msg == WM_MOUSEACTIVATE) {
    Message.Result = MA_NOACTIVATE;
    return;
  }
  TMonthCalendar::Dispatch(Message);
}

void TPickerCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRect r = GetClientRect();
  // With the mouse captured, clicks elsewhere on the screen arrive here too, with coordinates
  // outside the client area, possibly negative. Such a click cancels the drop-down.
  if (X < 0 || Y < 0 || X >= r.right || Y >= r.bottom) {
    FPicker->CloseCalendar(false);
    return;
  }
  TMonthCalendar::MouseDown(Button, Shift, X, Y);
}

// ---- the picker -----------------------------------------------------------------------------------

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks, csFixedHeight, csOpaque};
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  FDateTime = ::Now();
  SetBounds(0, 0, 186, 21);
}

TDateTimePicker::~TDateTimePicker() {
  // The calendar was created without an owner, so the picker must free it. Capture is given up
  // first, and only if the calendar's window is the one holding it.
  if (FCalendar) {
    if (FCalendar->HandleAllocated() && GetCapture() == FCalendar->Handle()) ReleaseCapture();
    delete FCalendar;
  }
}

// An explicit FFormat wins and is used verbatim, so it must already use M for months and m for
// minutes. Formats from the settings are converted, and an empty long date format falls through to
// the short one.
AnsiString TDateTimePicker::EffectiveFormat() const {
  if (!FFormat.empty()) return FFormat;
  if (FKind == dtkTime) return FromSettingsFormat(FormatSettings.LongTimeFormat.empty() ? "hh:nn:ss" : FormatSettings.LongTimeFormat);
  if (FDateFormat == dfLong && !FormatSettings.LongDateFormat.empty()) return FromSettingsFormat(FormatSettings.LongDateFormat);
  return FromSettingsFormat(FormatSettings.ShortDateFormat.empty() ? "dd.mm.yyyy" : FormatSettings.ShortDateFormat);
}

// Splits the format into runs of one repeated letter, each run being a field whose length is its
// Width. "dd.MM.yyyy" gives day, ".", month, ".", year. The result is a fresh copy, so pointers
// into it last only as long as the caller's vector.
std::vector<TDateTimePicker::TField> TDateTimePicker::Fields() const {
  std::vector<TField> out;
  AnsiString f = EffectiveFormat();
  size_t i = 0;
  // Neighbouring literal pieces are merged into one entry.
  auto literal = [&](const AnsiString& s) {
    if (!out.empty() && out.back().Kind == fkLiteral) out.back().Literal += s;
    else out.push_back(TField{fkLiteral, 0, s});
  };
  while (i < f.size()) {
    char c = f[i];
    if (c == '\'') {
      size_t e = f.find('\'', i + 1);
      // An unclosed quote takes the rest of the format as literal text. Two quotes in a row stand
      // for one apostrophe.
      if (e == AnsiString::npos) e = f.size();
      literal(e == i + 1 ? AnsiString("'") : f.substr(i + 1, e - i - 1));
      i = e + 1;
      continue;
    }
    size_t j = i;
    while (j < f.size() && f[j] == c) ++j;
    int n = int(j - i);
    TField fd;
    fd.Width = n;
    switch (c) {
      case 'd': fd.Kind = fkDay; break;
      case 'M': fd.Kind = n >= 3 ? fkMonthName : fkMonth; break;
      case 'y': fd.Kind = fkYear; break;
      case 'h': fd.Kind = fkHour12; break;
      case 'H': fd.Kind = fkHour24; break;
      case 'm': fd.Kind = fkMinute; break;
      case 's': fd.Kind = fkSecond; break;
      case 't': fd.Kind = fkAmPm; break;
      default: literal(f.substr(i, size_t(n))); i = j; continue;
    }
    // The name is stored as literal text computed from the current FDateTime, so it follows the
    // date but does not count as a field for FField.
    if (fd.Kind == fkDay && n >= 3) {  // day names are shown, not edited
      Word y, m, d;
      DecodeDate(FDateTime, y, m, d);
      literal(n == 3 ? FormatSettings.ShortDayNames[DayOfWeek(FDateTime)] : FormatSettings.LongDayNames[DayOfWeek(FDateTime)]);
      i = j;
      continue;
    }
    out.push_back(fd);
    i = j;
  }
  return out;
}

// FField indexes this count, not the vector from Fields(). In "dd.MM.yyyy" the month is field 1
// although it is entry 2 of the vector.
int TDateTimePicker::FieldCount() const {
  int n = 0;
  for (const TField& f : Fields()) n += f.Kind != fkLiteral;
  return n;
}

AnsiString TDateTimePicker::FieldText(const TField& F) const {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  // Pads with zeros on the left but never cuts: 7 at width 2 gives "07", 2024 at width 2 stays
  // "2024".
  auto num = [](int v, int width) {
    AnsiString t = std::to_string(v);
    while (int(t.size()) < width) t = "0" + t;
    return t;
  };
  switch (F.Kind) {
    case fkLiteral: return F.Literal;
    case fkDay: return num(d, F.Width >= 2 ? 2 : 1);
    case fkMonth: return num(mo, F.Width >= 2 ? 2 : 1);
    case fkMonthName: return F.Width == 3 ? FormatSettings.ShortMonthNames[mo] : FormatSettings.LongMonthNames[mo];
    // One or two letters show the last two digits, so 2005 reads "05"; longer runs show at least
    // four digits.
    case fkYear: return F.Width <= 2 ? num(y % 100, 2) : num(y, 4);
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    case fkHour12: { int hh = h % 12 == 0 ? 12 : h % 12; return num(hh, F.Width >= 2 ? 2 : 1); }
    case fkHour24: return num(h, F.Width >= 2 ? 2 : 1);
    case fkMinute: return num(mi, F.Width >= 2 ? 2 : 1);
    case fkSecond: return num(s, F.Width >= 2 ? 2 : 1);
    case fkAmPm: { AnsiString a = h < 12 ? FormatSettings.TimeAMString : FormatSettings.TimePMString; return F.Width == 1 ? a.substr(0, 1) : a; }
  }
  return "";
}

AnsiString TDateTimePicker::DisplayText() const {
  AnsiString s;
  for (const TField& f : Fields()) s += FieldText(f);
  return s;
}

TDateTime TDateTimePicker::GetDate() const { return std::floor(FDateTime); }
// Flooring keeps the time part in the range 0 to below 1 even for negative values: -1.25 splits
// into date -2 and time 0.75.
TDateTime TDateTimePicker::GetTime() const { return FDateTime - std::floor(FDateTime); }

// Setting the value from code repaints but sends no notification and ignores FMinDate and
// FMaxDate, unlike ChangeValue. Infinite and NaN values throw.
void TDateTimePicker::SetDateTime(TDateTime Value) {
  if (!std::isfinite(Value)) throw EInvalidOperation("Invalid date-time value");
  Value = ClampDate(Value);
  if (Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
}

// SetDate and SetTime each replace one half and keep the other; a whole-day part passed to SetTime
// is dropped.
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(std::floor(Value) + GetTime()); }
void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(GetDate() + (Value - std::floor(Value))); }

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  FField = 0;
  Invalidate();
}

void TDateTimePicker::SetFormat(const AnsiString& Value) {
  FFormat = Value;
  // The new format may have fewer fields, so the selection is pulled back to the last one, or to 0
  // if there are none. FFormat must be assigned first because FieldCount() reads it.
  FField = std::min(FField, std::max(FieldCount() - 1, 0));
  Invalidate();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value) { FDateFormat = Value; FField = 0; Invalidate(); }
void TDateTimePicker::SetDateMode(TDTDateMode Value) { FDateMode = Value; Invalidate(); }
void TDateTimePicker::SetShowCheckbox(bool Value) { FShowCheckbox = Value; Invalidate(); }

// Sends no notification; the key and mouse handlers that toggle the box call Notify themselves.
void TDateTimePicker::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
}

void TDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The edge style is applied in CreateParams, so an existing window has to be rebuilt to show it.
  // Without a window, the next creation picks it up.
  if (FHandle) RecreateWnd();
}

void TDateTimePicker::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TDateTimePicker::Notify(UINT Code) {
  // The parent reflects it back as CN_NOTIFY; without a parent window the picker takes it directly.
  HWND parent = FHandle ? ::GetParent(FHandle) : nullptr;
  NMDATETIMECHANGE n;
  n.nmhdr = NMHDR{FHandle, FHandle ? UINT_PTR(GetWindowLongPtr(FHandle, GWLP_ID)) : 0, Code};
  // Flags and time are filled in for this code only. For the drop-down and close-up codes,
  // receivers may read nothing beyond the header.
  if (Code == DTN_DATETIMECHANGE) {
    n.dwFlags = FShowCheckbox && !FChecked ? GDT_NONE : GDT_VALID;
    Word y, mo, d, h, mi, s, ms;
    DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
    // DayOfWeek counts from 1 for Sunday, SYSTEMTIME from 0, hence the minus one.
    n.st = SYSTEMTIME{y, mo, WORD(DayOfWeek(FDateTime) - 1), d, h, mi, s, ms};
  }
  if (parent) SendMessage(parent, WM_NOTIFY, n.nmhdr.idFrom, LPARAM(&n));
  else Perform(CN_NOTIFY, 0, LPARAM(&n));
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::ChangeValue(TDateTime Value) {
  Value = ClampDate(Value);
  // A limit of 0 means no limit. The added 0.99999 admits times during the last day: with FMaxDate
  // 45000, 45000.5 is kept while 45001.25 becomes 45000.
  if (FMinDate != 0 && Value < FMinDate) Value = FMinDate;
  if (FMaxDate != 0 && Value > FMaxDate + 0.99999) Value = FMaxDate;
  if (Value == FDateTime) return;
  FDateTime = Value;
  Invalidate();
  Notify(DTN_DATETIMECHANGE);
}

void TDateTimePicker::MoveField(int Delta) {
  int n = FieldCount();
  if (n == 0) return;
  // Clamping lets KeyDown pass -100 and 100 for Home and End to reach the first and last field.
  FField = std::clamp(FField + Delta, 0, n - 1);
  FTyped = 0;
  Invalidate();
}

void TDateTimePicker::StepField(int Delta) {
  auto fields = Fields();
  int k = -1;
  const TField* f = nullptr;
  // The counter advances only on editable fields because the literal test short-circuits first. f
  // stays null when FField matches none.
  for (const TField& fd : fields)
    if (fd.Kind != fkLiteral && ++k == FField) f = &fd;
  if (!f) return;
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  // Wraps within lo to hi without carrying into other fields; adding span again handles negative
  // remainders. Month 1 stepped by -1 gives 1 + ((-1 + 12) % 12) = 12.
  auto wrap = [](int v, int lo, int hi) { int span = hi - lo + 1; return lo + (((v - lo) % span) + span) % span; };
  int yy = y, mm = mo, dd = d, hh = h, nn = mi, ss = s;
  switch (f->Kind) {
    case fkDay: dd = wrap(dd + Delta, 1, MonthDays[IsLeapYear(Word(yy))][mm]); break;
    case fkMonth: case fkMonthName: mm = wrap(mm + Delta, 1, 12); break;
    case fkYear: yy = std::clamp(yy + Delta, 1, 9999); break;
    case fkHour12: case fkHour24: hh = wrap(hh + Delta, 0, 23); break;
    case fkMinute: nn = wrap(nn + Delta, 0, 59); break;
    case fkSecond: ss = wrap(ss + Delta, 0, 59); break;
    case fkAmPm: hh = (hh + 12) % 24; break;
    default: return;
  }
  // A new month or year can be shorter than the current day allows, so 31 March stepped to April
  // becomes 30 April instead of an invalid date.
  dd = std::min<int>(dd, MonthDays[IsLeapYear(Word(yy))][mm]);
  ChangeValue(EncodeDateTime(Word(yy), Word(mm), Word(dd), Word(hh), Word(nn), Word(ss), ms));
}

// Collects digits for the selected field in FTypedValue, with FTyped counting them, and applies
// each intermediate value that is in range. In the month field, "1" sets January and waits, since
// 10 could still follow; "2" then makes 12 and moves on. A first "3" moves on at once because 30
// exceeds 12.
void TDateTimePicker::TypeDigit(int Digit) {
  auto fields = Fields();
  int k = -1;
  const TField* f = nullptr;
  for (const TField& fd : fields)
    if (fd.Kind != fkLiteral && ++k == FField) f = &fd;
  if (!f || f->Kind == fkAmPm || f->Kind == fkMonthName) return;
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  FTypedValue = FTyped == 0 ? Digit : FTypedValue * 10 + Digit;
  ++FTyped;
  int maxDigits = f->Kind == fkYear ? (f->Width <= 2 ? 2 : 4) : 2;
  int v = FTypedValue;
  int yy = y, mm = mo, dd = d, hh = h, nn = mi, ss = s;
  auto fits = [&](int val, int lo, int hi) { return val >= lo && val <= hi; };
  int hiOf = 0;
  switch (f->Kind) {
    case fkDay: hiOf = MonthDays[IsLeapYear(Word(yy))][mm]; if (fits(v, 1, hiOf)) dd = v; break;
    case fkMonth: hiOf = 12; if (fits(v, 1, 12)) mm = v; break;
    // A two-digit year applies from the first digit and lands in 2000 to 2099. A four-digit year
    // waits for the fourth digit, so the value does not jump to year 2 or 20 on the way.
    case fkYear: hiOf = 9999; if (maxDigits == 2) yy = 2000 + v % 100; else if (FTyped == 4 && v >= 1) yy = v; break;
    // Keeps the current half of the day: typing 9 at 14:00 gives 21, and 12 counts as 0 within its
    // half.
    case fkHour12: hiOf = 12; if (fits(v, 1, 12)) hh = (hh >= 12 ? 12 : 0) + v % 12; break;
    case fkHour24: hiOf = 23; if (fits(v, 0, 23)) hh = v; break;
    case fkMinute: hiOf = 59; if (fits(v, 0, 59)) nn = v; break;
    case fkSecond: hiOf = 59; if (fits(v, 0, 59)) ss = v; break;
    default: return;
  }
  dd = std::min<int>(dd, MonthDays[IsLeapYear(Word(yy))][mm]);
  ChangeValue(EncodeDateTime(Word(yy), Word(mm), Word(dd), Word(hh), Word(nn), Word(ss), ms));
  // The field is complete when no further digit could follow: on to the next one.
  if (FTyped >= maxDigits || (f->Kind != fkYear && FTypedValue * 10 > hiOf)) {
    FTyped = 0;
    if (FField + 1 < FieldCount()) ++FField;
  }
  Invalidate();
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  // An inherited handler can swallow the key by zeroing it. This method likewise sets Key to 0 for
  // each key it uses.
  if (!Key) return;
  bool alt = Shift.Contains(ssAlt);
  if (FDroppedDown) {
    switch (Key) {
      case VK_ESCAPE: CloseCalendar(false); Key = 0; return;
      case VK_RETURN: CloseCalendar(true); Key = 0; return;
      case VK_F4: CloseCalendar(true); Key = 0; return;
      case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        if (alt && Key == VK_UP) { CloseCalendar(true); Key = 0; return; }
        // The calendar never receives the focus from its popup, so navigation keys are passed on
        // by hand.
        FCalendar->Perform(WM_KEYDOWN, Key, 0);
        Key = 0;
        return;
      default: return;
    }
  }
  // Tested before the field keys, otherwise Alt+Down would step the field instead of opening the
  // calendar.
  if ((Key == VK_F4 || (alt && Key == VK_DOWN)) && HasButton()) {
    SetDroppedDown(true);
    Key = 0;
    return;
  }
  switch (Key) {
    case VK_LEFT: MoveField(-1); break;
    case VK_RIGHT: MoveField(1); break;
    case VK_HOME: MoveField(-100); break;
    case VK_END: MoveField(100); break;
    case VK_UP: FTyped = 0; StepField(1); break;
    case VK_DOWN: FTyped = 0; StepField(-1); break;
    case VK_PRIOR: FTyped = 0; StepField(1); break;
    case VK_NEXT: FTyped = 0; StepField(-1); break;
    default: return;
  }
  Key = 0;
}

void TDateTimePicker::KeyPress(char& Key) {
  TCustomControl::KeyPress(Key);
  if (!Key) return;
  if (Key >= '0' && Key <= '9') {
    TypeDigit(Key - '0');
  } else if (Key == ' ' && FShowCheckbox) {
    SetChecked(!FChecked);
    Notify(DTN_DATETIMECHANGE);
  } else if (Key == FormatSettings.DateSeparator || Key == FormatSettings.TimeSeparator || Key == '/' || Key == ':' || Key == '.') {
    // A separator ends a field typed short; after a full field the caret has moved on already.
    if (FTyped > 0) MoveField(1);
  } else {
    return;
  }
  Key = 0;
}

// The drop-down button and the up-down arrows share the same place, so callers use HasButton() to
// tell which one it is. The rectangle is empty when there is neither.
TRect TDateTimePicker::ButtonRect() const {
  if (!HasButton()) {
    if (FKind == dtkTime || FDateMode == dmUpDown) {
      int w = GetSystemMetrics(SM_CXVSCROLL);
      return TRect(GetClientWidth() - w - 2, 2, GetClientWidth() - 2, GetClientHeight() - 2);
    }
    return TRect();
  }
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect(GetClientWidth() - w - 2, 2, GetClientWidth() - 2, GetClientHeight() - 2);
}

TRect TDateTimePicker::CheckRect() const {
  if (!FShowCheckbox) return TRect();
  int h = GetClientHeight();
  return TRect(4, (h - 13) / 2, 17, (h - 13) / 2 + 13);
}

// MouseDown and Paint both start measuring here; they must agree or clicks would select the wrong
// field.
int TDateTimePicker::TextLeft() const { return FShowCheckbox ? 21 : 4; }

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  if (!Focused() && CanFocus()) SetFocus();
  TPoint p(X, Y);
  if (FShowCheckbox && CheckRect().Contains(p)) {
    SetChecked(!FChecked);
    Notify(DTN_DATETIMECHANGE);
    return;
  }
  TRect b = ButtonRect();
  if (b.Contains(p)) {
    if (HasButton()) SetDroppedDown(!FDroppedDown);
    else StepField(Y < (b.top + b.bottom) / 2 ? 1 : -1);  // the up-down arrows
    return;
  }
  // A click on a field selects it.
  Canvas()->Font()->Assign(GetFont());
  int x = TextLeft();
  int k = -1;
  for (const TField& f : Fields()) {
    int w = Canvas()->TextWidth(FieldText(f));
    if (f.Kind != fkLiteral) {
      ++k;
      // Literals are not tested themselves, so a click on a separator selects the field after it.
      // A click past the last field changes nothing.
      if (X < x + w) {
        FField = k;
        FTyped = 0;
        Invalidate();
        return;
      }
    }
    x += w;
  }
}

void TDateTimePicker::SetDroppedDown(bool Value) {
  if (Value == FDroppedDown) return;
  if (!Value) {
    CloseCalendar(false);
    return;
  }
  if (!HasButton() || !FHandle || !Showing()) return;
  // Sent before the value and limits are read, so an OnDropDown handler can still adjust them for
  // this opening.
  Notify(DTN_DROPDOWN);
  FSavedValue = FDateTime;
  if (!FCalendar) FCalendar = new TPickerCalendar(this);
  FCalendar->GetFont()->Assign(GetFont());
  FCalendar->SetMinDate(FMinDate);
  FCalendar->SetMaxDate(FMaxDate);
  FCalendar->SetDate(GetDate());
  FCalendar->OnChange = [this](TObject*) {
    // Only a preview: the date changes on screen, the time of day is kept, and no notification
    // goes out until the calendar closes.
    FDateTime = std::floor(FCalendar->Date()) + GetTime();
    Invalidate();
  };
  int w = 191, h = 154;
  TPoint p = ClientToScreen(TPoint(FCalAlignment == dtaRight ? FWidth - w : 0, FHeight));
  RECT work{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // If the calendar would pass the bottom of the work area, it opens above the picker. With the
  // work area ending at 1040, a top of 950 plus 154 does not fit.
  if (p.y + h > work.bottom) p.y = ClientToScreen(TPoint(0, 0)).y - h;
  FCalendar->SetBounds(p.x, p.y, w, h);
  HWND ch = FCalendar->Handle();
  FDroppedDown = true;
  SetWindowPos(ch, HWND_TOPMOST, p.x, p.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // Routes clicks outside the popup to TPickerCalendar::MouseDown, which closes it.
  SetCapture(ch);
  Invalidate();
}

void TDateTimePicker::CloseCalendar(bool Accept) {
  if (!FDroppedDown) return;
  // Cleared first so that a nested call, for example from a focus change or an event handler,
  // returns at once.
  FDroppedDown = false;
  if (FCalendar && FCalendar->HandleAllocated()) {
    HWND ch = FCalendar->Handle();
    if (GetCapture() == ch) ReleaseCapture();
    // The window is hidden, not destroyed, because this call can come from the calendar's own
    // OnDateChosen; the object is reused on the next opening.
    ShowWindow(ch, SW_HIDE);
  }
  TDateTime chosen = FDateTime;
  // The old value is put back before accepting. ChangeValue would otherwise find the previewed
  // date equal to FDateTime and skip both the limits and the notification. When cancelling, this
  // alone undoes the preview.
  FDateTime = FSavedValue;
  if (Accept) ChangeValue(chosen);
  Invalidate();
  Notify(DTN_CLOSEUP);
}

void TDateTimePicker::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  TRect client = GetClientRect();
  formspaint::FillRect(dc, client, ColorToRGB(GetEnabled() ? FColor : clBtnFace));
  if (FShowCheckbox)
    formspaint::CheckBox(dc, CheckRect(), FChecked ? 1 : 0, GetEnabled() ? formspaint::Look::Normal : formspaint::Look::Disabled);
  c->Font()->Assign(GetFont());
  SetBkMode(dc, TRANSPARENT);
  // An unchecked box greys the text like a disabled control, though the fields can still be
  // selected.
  bool en = GetEnabled() && (!FShowCheckbox || FChecked);
  int x = TextLeft();
  int th = c->TextHeight("0");
  int y = (client.Height() - th) / 2;
  int k = -1;
  bool focused = Focused() && !FDroppedDown;
  for (const TField& f : Fields()) {
    AnsiString t = FieldText(f);
    int w = c->TextWidth(t);
    bool sel = false;
    if (f.Kind != fkLiteral) sel = ++k == FField && focused;
    if (sel) formspaint::FillRect(dc, TRect(x, y, x + w, y + th), ColorToRGB(clHighlight));
    SetTextColor(dc, ColorToRGB(sel ? clHighlightText : en ? GetFont()->GetColor() : clGrayText));
    // Measuring through the canvas above sets its brush's background mode again.
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, t.data(), int(t.size()));
    x += w;
  }
  TRect b = ButtonRect();
  if (!b.IsEmpty()) {
    if (HasButton()) {
      formspaint::ScrollArrow(dc, b, 1, FDroppedDown ? formspaint::Look::Pressed : GetEnabled() ? formspaint::Look::Normal : formspaint::Look::Disabled);
    } else {
      // Splits at the same middle line that MouseDown tests, so each arrow matches its click area.
      TRect up(b.left, b.top, b.right, (b.top + b.bottom) / 2), dn(b.left, up.bottom, b.right, b.bottom);
      formspaint::ScrollArrow(dc, up, 0, GetEnabled() ? formspaint::Look::Normal : formspaint::Look::Disabled);
      formspaint::ScrollArrow(dc, dn, 1, GetEnabled() ? formspaint::Look::Normal : formspaint::Look::Disabled);
    }
  }
}

void TDateTimePicker::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Claims arrows and characters from dialog navigation; Tab is not claimed and still moves the
    // focus.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case CM_WANTSPECIALKEY:
      // Enter and Escape are claimed only while the calendar is open. Otherwise they remain
      // available to the form's default and cancel buttons.
      if (FDroppedDown && (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE)) {
        Message.Result = 1;
        return;
      }
      break;
    // Paint fills the whole client area itself, so erasing beforehand would only add flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SETFOCUS: case CM_ENABLEDCHANGED:
      TCustomControl::Dispatch(Message);
      FTyped = 0;
      Invalidate();
      return;
    case WM_KILLFOCUS:
      TCustomControl::Dispatch(Message);
      // Losing the focus cancels the drop-down and restores the saved value; half-typed digits are
      // forgotten as well.
      if (FDroppedDown) CloseCalendar(false);
      FTyped = 0;
      Invalidate();
      return;
    // End of the path that starts in Notify, whether the message was reflected by the parent or
    // performed directly.
    case CN_NOTIFY: {
      auto* n = reinterpret_cast<const NMHDR*>(Message.LParam);
      if (!n) return;
      if (n->code == DTN_DATETIMECHANGE) Change();
      else if (n->code == DTN_DROPDOWN && OnDropDown) OnDropDown(this);
      else if (n->code == DTN_CLOSEUP && OnCloseUp) OnCloseUp(this);
      return;
    }
    case CM_CANCELMODE:
      if (FDroppedDown) CloseCalendar(false);
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

RK4T_PUBLISHED(TPickerCalendar)
RK4T_PUBLISHED(TDateTimePicker)

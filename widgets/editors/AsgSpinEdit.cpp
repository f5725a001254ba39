#include "widgets/editors/AsgSpinEdit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "platform/forms/StdEdits.h"
#include "widgets/editors/AdvEditText.h"
#include "widgets/editors/EditorLooks.h"

namespace {

bool Holds(const AnsiString& Text, char Ch) { return Text.find(Ch) != AnsiString::npos; }

// 1-based positions of the first separator and of the next one after it; 0 where there is none.
void SeparatorPositions(const AnsiString& Text, char Sep, int& First, int& Second) {
  size_t a = Text.find(Sep);
  First = a == AnsiString::npos ? 0 : int(a) + 1;
  size_t b = a == AnsiString::npos ? AnsiString::npos : Text.find(Sep, a + 1);
  Second = b == AnsiString::npos ? 0 : int(b) + 1;
}

// Blanks, a sign and decimal digits only: an integer, whatever its size.
bool IsDecimalNumber(const AnsiString& Text) {
  size_t i = Text.find_first_not_of(' ');
  if (i != AnsiString::npos && (Text[i] == '-' || Text[i] == '+')) ++i;
  if (i == AnsiString::npos || i >= Text.size()) return false;
  return Text.find_first_not_of("0123456789", i) == AnsiString::npos;
}

// The control characters an edit has a key for: select all, copy, paste, cut, undo and Esc (Backspace
// is decided apart). A line break, a tab or any other control character has no place in a value.
bool IsEditKey(unsigned char C) { return C == 1 || C == 3 || C == 22 || C == 24 || C == 26 || C == 27; }

// The most digits each field of a date or a time holds, in the order the text shows them: a year
// four, the others two.
std::vector<int> FieldWidths(TAsgSpinType Type) {
  if (Type == sptTime) return {2, 2, 2};
  std::vector<int> widths;
  AnsiString format = UpperCase(FormatSettings.ShortDateFormat);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != 'D' && c != 'M' && c != 'Y') continue;
    widths.push_back(c == 'Y' ? 4 : 2);
    while (i + 1 < format.size() && format[i + 1] == c) ++i;
  }
  if (widths.size() != 3) widths = {2, 2, 4};
  return widths;
}

// Whether the field of Text around position At (or every field, At < 0) keeps within its width.
bool FieldsFit(const AnsiString& Text, char Sep, const std::vector<int>& Widths, int At) {
  size_t start = 0;
  for (size_t field = 0;; ++field) {
    size_t end = Text.find(Sep, start);
    if (end == AnsiString::npos) end = Text.size();
    const bool here = At < 0 || (int(start) <= At && At <= int(end));
    if (here && (field >= Widths.size() || int(end - start) > Widths[field])) return false;
    if (end == Text.size()) return true;
    start = end + 1;
  }
}

// A step past the ends of the integer type stops at them.
int Saturated(std::int64_t Value) {
  return int(std::clamp<std::int64_t>(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TAsgSpinEdit::TAsgSpinEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {
  FButton = new TAsgSpinButton(this);
  FButton->SetBounds(FButton->Left(), FButton->Top(), 15, 17);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  FButton->SetFocusControl(this);
  // Through the virtuals, so the grid's spin editor steps its own way.
  FButton->OnUpClick = [this](TObject* Sender) { UpClick(Sender); };
  FButton->OnDownClick = [this](TObject* Sender) { DownClick(Sender); };
  SetText("0");
  FControlStyle.Exclude(csSetCaption);
}

TAsgSpinEdit::~TAsgSpinEdit() { FButton = nullptr; }

// ---- values ---------------------------------------------------------------------------------------

int TAsgSpinEdit::CheckValue(int Value) const {
  if (FMinValue == FMaxValue) return Value;
  if (Value < FMinValue) return FMinValue;
  if (Value > FMaxValue) return FMaxValue;
  return Value;
}

double TAsgSpinEdit::CheckFloatValue(double Value) const {
  if (FMinFloatValue == FMaxFloatValue) return Value;
  if (Value < FMinFloatValue) return FMinFloatValue;
  if (Value > FMaxFloatValue) return FMaxFloatValue;
  return Value;
}

TDateTime TAsgSpinEdit::CheckDateValue(TDateTime Value) const {
  if (FMinDateValue == FMaxDateValue) return Value;
  if (Value < FMinDateValue) return FMinDateValue;
  if (Value > FMaxDateValue) return FMaxDateValue;
  return Value;
}

int TAsgSpinEdit::GetValue() const {
  AnsiString t = GetText();
  Integer v;
  if (TryStrToInt(t, v)) return v;
  // A number beyond the integer type reads as the end of it it passed.
  if (IsDecimalNumber(t)) return t.find('-') != AnsiString::npos ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  return FMinValue;
}

void TAsgSpinEdit::SetValue(int Value) {
  SetText(IntToStr(CheckValue(Value)));
  if (!FEditorEnabled) SelectAll();
}

double TAsgSpinEdit::GetFloatValue() const {
  double v;
  // Not a number: the float limit, not the integer one.
  return TryStrToFloat(GetText(), v) ? v : FMinFloatValue;
}

void TAsgSpinEdit::SetFloatValue(double Value) {
  double v = CheckFloatValue(Value);
  SetText(FPrecision != 0 ? FloatToStrF(v, ffFixed, 15, FPrecision) : FloatToStr(v));
}

TDateTime TAsgSpinEdit::GetDateValue() const {
  AnsiString t = GetText();
  if (t == "0" || t.empty()) return Now();
  TDateTime d;
  return TryStrToDate(t, d) ? d : FMinDateValue;
}

void TAsgSpinEdit::SetDateValue(TDateTime Value) {
  FDateValue = Value;
  if (ComponentState().Contains(csLoading)) return;
  FDateValue = CheckDateValue(Value);
  int caret = GetSelStart();
  SetText(DateToStr(FDateValue));
  SetSelStart(caret);
  FKeptText = GetText();
}

TDateTime TAsgSpinEdit::GetTimeValue() const {
  TDateTime t;
  return TryStrToTime(GetText(), t) ? t : 0;
}

void TAsgSpinEdit::SetTimeValue(TDateTime Value) {
  FTimeValue = Value;
  if (ComponentState().Contains(csLoading)) return;
  int caret = GetSelStart();
  SetText(TimeToStr(Value));
  SetSelStart(caret);
  FKeptText = GetText();
}

bool TAsgSpinEdit::HoldsValue() const {
  const AnsiString t = GetText();
  TDateTime v;
  switch (FSpinType) {
    case sptDate: return t.empty() || t == "0" || TryStrToDate(t, v);
    case sptTime: return t.empty() || TryStrToTime(t, v);
    default: return true;
  }
}

void TAsgSpinEdit::SetSpinType(TAsgSpinType Value) {
  FSpinType = Value;
  WriteValue();
}

void TAsgSpinEdit::WriteValue() {
  switch (FSpinType) {
    case sptNormal: SetValue(GetValue()); break;
    case sptFloat: SetFloatValue(GetFloatValue()); break;
    case sptDate: SetDateValue(GetDateValue()); break;
    case sptTime: SetTimeValue(GetTimeValue()); break;
  }
}

void TAsgSpinEdit::SetPrecision(int Value) {
  FPrecision = Value;
  if (FSpinType == sptFloat) SetFloatValue(GetFloatValue());
}

// ---- looks ----------------------------------------------------------------------------------------

void TAsgSpinEdit::NudgeWidth() {
  // The size messages lay the button out again.
  SetWidth(FWidth + 1);
  SetWidth(FWidth - 1);
}

void TAsgSpinEdit::SetDirection(TSpinDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  FButton->SetDirection(Value);
  NudgeWidth();
}

void TAsgSpinEdit::SetSpinFlat(bool Value) {
  FButton->UpButton()->SetFlat(Value);
  FButton->DownButton()->SetFlat(Value);
  FSpinFlat = Value;
}

void TAsgSpinEdit::SetSpinTransparent(bool Value) {
  FButton->UpButton()->SetTransparent(Value);
  FButton->DownButton()->SetTransparent(Value);
  FSpinTransparent = Value;
  NudgeWidth();
}

void TAsgSpinEdit::SetEditAlign(TEditAlign Value) {
  FEditAlign = Value;
  SetAlignment(Value == eaRight ? taRightJustify : Value == eaCenter ? taCenter : taLeftJustify);
  if (HandleAllocated()) RecreateWnd();
}

void TAsgSpinEdit::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->SetIsWinXP(Value);
}

// ---- stepping -------------------------------------------------------------------------------------

void TAsgSpinEdit::UpClick(TObject*) { DoInc(false); }
void TAsgSpinEdit::DownClick(TObject*) { DoDec(false); }

void TAsgSpinEdit::DoInc(bool Page) {
  if (FReadOnly) {
    MessageBeep(0);
    return;
  }
  switch (FSpinType) {
    case sptNormal: SetValue(Saturated(std::int64_t(GetValue()) + FIncrement)); break;
    case sptFloat: SetFloatValue(GetFloatValue() + (Page ? 1.0 : FIncrementFloat)); break;
    case sptDate: StepDate(1); break;
    case sptTime: StepTime(1); break;
  }
}

void TAsgSpinEdit::DoDec(bool Page) {
  if (FReadOnly) {
    MessageBeep(0);
    return;
  }
  switch (FSpinType) {
    case sptNormal: SetValue(Saturated(std::int64_t(GetValue()) - FIncrement)); break;
    case sptFloat: SetFloatValue(GetFloatValue() - (Page ? 1.0 : FIncrementFloat)); break;
    case sptDate: StepDate(-1); break;
    case sptTime: StepTime(-1); break;
  }
}

void TAsgSpinEdit::StepDate(int Dir) {
  AnsiString format = UpperCase(FormatSettings.ShortDateFormat);
  size_t m = format.find('M'), d = format.find('D');
  FUSDateOrder = m != AnsiString::npos && (d == AnsiString::npos || m < d);
  int s1, s2;
  SeparatorPositions(GetText(), FormatSettings.DateSeparator, s1, s2);
  int caret = GetSelStart();
  int field = caret < s1 ? 0 : caret < s2 ? 1 : 2;
  enum { Day, Month, Year } step = field == 2 ? Year : (field == 0) == FUSDateOrder ? Month : Day;
  TDateTime value = GetDateValue();
  Word y, mo, dd;
  DecodeDate(value, y, mo, dd);
  // Steps out of the calendar (before 1 January 1 or after 31 December 9999) change nothing.
  switch (step) {
    case Day: {
      TDateTime first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
      if (DateOf(value) + Dir < first || DateOf(value) + Dir > last) return;
      value += Dir;
      break;
    }
    case Month: {
      int months = int(y) * 12 + int(mo) - 1 + Dir;
      if (months / 12 < 1 || months / 12 > 9999) return;
      value = IncMonth(value, Dir);
      break;
    }
    case Year: {
      // 29 February into a year without one is the last day of that February.
      int year = int(y) + Dir;
      if (year < 1 || year > 9999) return;
      if (!TryEncodeDate(Word(year), mo, dd, value)) value = EncodeDate(Word(year), mo, DaysInAMonth(Word(year), mo));
      break;
    }
  }
  SetDateValue(value);
}

void TAsgSpinEdit::StepTime(int Dir) {
  int t1, t2;
  SeparatorPositions(GetText(), FormatSettings.TimeSeparator, t1, t2);
  int caret = GetSelStart();
  double unit = caret < t1 ? 1.0 / 24 : caret < t2 ? 1.0 / (24 * 60) : 1.0 / (24 * 60 * 60);
  if (Dir > 0) {
    SetTimeValue(GetTimeValue() + unit);
    return;
  }
  // Back past midnight into the evening.
  double v = GetTimeValue() + 1 - unit;
  if (v > 1) v -= 1;
  SetTimeValue(v);
}

// ---- typing ---------------------------------------------------------------------------------------

bool TAsgSpinEdit::IsValidChar(char& Key) {
  const TFormatSettings& fs = FormatSettings;
  unsigned char c = static_cast<unsigned char>(Key);
  if (Key == '\b') return FEditorEnabled;
  bool digit = Key >= '0' && Key <= '9';
  // The clipboard, select-all, undo and Esc keys work in every kind; a line break (Ctrl+Enter,
  // Ctrl+J), a tab (Ctrl+I) and the other control characters are refused as Enter is.
  bool control = c < 32 && IsEditKey(c);
  bool valid = Key == fs.DecimalSeparator || Key == fs.ThousandSeparator || Key == fs.DateSeparator ||
               Key == fs.TimeSeparator || Key == '-' || digit || control;
  AnsiString text = GetText();
  AnsiString sel = GetSelText();
  bool numeric = FSpinType == sptNormal || FSpinType == sptFloat;
  if ((Key == fs.TimeSeparator && FSpinType != sptTime) || (Key == fs.DateSeparator && FSpinType != sptDate)) {
    bool alsoNumber = Key == fs.DecimalSeparator || Key == fs.ThousandSeparator || Key == '-' || Key == '+';
    if (!(alsoNumber && numeric)) valid = false;
  }
  if (Key == '-') {
    if (GetSelStart() != 0) valid = false;
    else if (Holds(text, '-') && !Holds(sel, '-')) valid = false;
  }
  if (FSpinType == sptNormal && !(Key == '-' || digit || control)) valid = false;
  // The text as it would be with the key typed over the selection.
  const int from = std::clamp(GetSelStart(), 0, int(text.size()));
  AnsiString after = text;
  after.replace(size_t(from), size_t(std::clamp(GetSelLength(), 0, int(text.size()) - from)), 1, Key);
  if (FSpinType == sptFloat && Key != '\r' && Key != 27) {
    if (Key == fs.ThousandSeparator) valid = false;
    if (Key == fs.DecimalSeparator && Holds(text, fs.DecimalSeparator) && !Holds(sel, fs.DecimalSeparator)) valid = false;
    // No more digits than the value holds exactly.
    if (digit && valid && advedit::ExactDigits(after, 0) > advedit::kExactDigits) valid = false;
    if (FPrecision > 0 && valid) {
      size_t at = text.find(fs.DecimalSeparator);
      int p = at == AnsiString::npos ? 0 : int(at) + 1;
      if (p > 0 && GetSelStart() >= p && GetSelLength() == 0 && int(text.size()) >= p + FPrecision) valid = false;
    }
  }
  if (FSpinType == sptDate || FSpinType == sptTime) {
    // Digits and the kind's own separator make a date or a time: no sign, no number separators,
    // no more than three fields, no more digits in a field than it holds.
    const char sep = FSpinType == sptDate ? fs.DateSeparator : fs.TimeSeparator;
    if (Key != sep && !digit && !control) valid = false;
    if (Key == sep && std::count(text.begin(), text.end(), sep) - std::count(sel.begin(), sel.end(), sep) >= 2) valid = false;
    if (digit && !FieldsFit(after, sep, FieldWidths(FSpinType), from)) valid = false;
  }
  if (!FEditorEnabled && c >= 32) valid = false;
  return valid;
}

bool TAsgSpinEdit::CanHold(const AnsiString& Text) const {
  const TFormatSettings& fs = FormatSettings;
  auto count = [&](char C) { return std::count(Text.begin(), Text.end(), C); };
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '-' && i == 0 && (FSpinType == sptNormal || FSpinType == sptFloat)) continue;
    if (FSpinType == sptFloat && c == fs.DecimalSeparator) continue;
    if (FSpinType == sptDate && c == fs.DateSeparator) continue;
    if (FSpinType == sptTime && c == fs.TimeSeparator) continue;
    return false;
  }
  switch (FSpinType) {
    case sptNormal: return true;
    case sptFloat: return count(fs.DecimalSeparator) <= 1 && advedit::ExactDigits(Text, 0) <= advedit::kExactDigits;
    case sptDate: return count(fs.DateSeparator) <= 2 && FieldsFit(Text, fs.DateSeparator, FieldWidths(sptDate), -1);
    case sptTime: return count(fs.TimeSeparator) <= 2 && FieldsFit(Text, fs.TimeSeparator, FieldWidths(sptTime), -1);
  }
  return false;
}

void TAsgSpinEdit::PasteChecked() {
  const TFormatSettings& fs = FormatSettings;
  AnsiString piece;
  if (FSpinType == sptNormal || FSpinType == sptFloat) {
    piece = advedit::PastedNumber(ClipboardText(), FSpinType == sptFloat && fs.ThousandSeparator != '.');
  } else {
    // A point or a comma separates the fields of a date (the Russian keypad's decimal key types a
    // comma) as of a time.
    piece = Trim(ClipboardText());
    const char sep = FSpinType == sptTime ? fs.TimeSeparator : fs.DateSeparator;
    std::replace_if(piece.begin(), piece.end(), [](char c) { return c == '.' || c == ','; }, sep);
  }
  AnsiString text = GetText();
  int from = std::clamp(GetSelStart(), 0, int(text.size()));
  AnsiString after = text;
  after.replace(size_t(from), size_t(std::min(GetSelLength(), int(text.size()) - from)), piece);
  if (piece.empty() || !CanHold(after)) {
    MessageBeep(0);
    return;
  }
  SetSelText(piece);
}

void TAsgSpinEdit::KeyPress(char& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    MessageBeep(0);
  }
  if (Key) TCustomMaskEdit::KeyPress(Key);
}

void TAsgSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    if (HandleAllocated()) PostMessage(FHandle, WM_KEYDOWN, VK_TAB, 0);
  }
  if (Key == VK_DELETE && !FEditorEnabled) Key = 0;
  TCustomMaskEdit::KeyDown(Key, Shift);
}

// ---- focus ----------------------------------------------------------------------------------------

void TAsgSpinEdit::DoEnter() {
  FKeptText = GetText();
  if (FAutoSelect && (!(GetKeyState(VK_LBUTTON) & 0x8000) || !FEditorEnabled)) SelectAll();
  TCustomMaskEdit::DoEnter();
}

void TAsgSpinEdit::DoExit() {
  TCustomMaskEdit::DoExit();
  // A text typed or pasted that can be no date or time ("31.02.2024", "25:00") is refused: the
  // value the edit had comes back.
  if (!HoldsValue() && GetText() != FKeptText) {
    MessageBeep(0);
    SetText(FKeptText);
  }
  // What is shown is what is stored: a text that is no value, or one outside the limits, gives way
  // to the value it reads as.
  WriteValue();
}

// ---- window and layout ----------------------------------------------------------------------------

void TAsgSpinEdit::CreateParams(TCreateParams& Params) {
  TCustomMaskEdit::CreateParams(Params);
  // Multi-line, so the edit takes a formatting rectangle clear of the button it holds.
  Params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  if (FEditAlign == eaRight) Params.Style |= ES_RIGHT;
  else if (FEditAlign == eaCenter) Params.Style |= ES_CENTER;
}

void TAsgSpinEdit::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  SetEditRect();
}

int TAsgSpinEdit::GetMinHeight() {
  int sys, own;
  TextHeights(GetFont(), sys, own);
  int h = own + std::min(sys, own) / 4 + 2;
  if (FBorderStyle == bsSingle) h += GetSystemMetrics(SM_CYBORDER) * 4;
  return h;
}

void TAsgSpinEdit::SetEditRect() {
  if (!HandleAllocated()) return;
  bool none = FBorderStyle == bsNone;
  RECT r;
  r.left = r.top = none ? 1 : 0;
  r.bottom = GetClientHeight() + 1;
  r.right = GetClientWidth() - (FButton ? FButton->Width() : 0) - 2 - (none ? 1 : 0);
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAsgSpinEdit::Layout() {
  int minHeight = GetMinHeight();
  if (FHeight < minHeight) {
    SetHeight(minHeight);
    return;
  }
  if (!FButton) return;
  int inset = FBorderStyle == bsNone ? 4 : 0;
  if (FCtl3D) FButton->SetBounds(FWidth - FButton->Width() - 5 + inset, 0, FButton->Width(), FHeight - 5 + inset);
  else FButton->SetBounds(FWidth - FButton->Width(), 1, FButton->Width(), FHeight - 3);
  SetEditRect();
}

void TAsgSpinEdit::Loaded() {
  TCustomMaskEdit::Loaded();
  if (FSpinType == sptDate) SetText(DateToStr(FDateValue));
  else if (FSpinType == sptTime) SetText(TimeToStr(FTimeValue));
  SetSpinType(FSpinType);
}

void TAsgSpinEdit::GetChildren(const TGetChildProc&, TComponent*) {
  // The spin button belongs to the edit and is never written to a form.
}

void TAsgSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      switch (Message.WParam) {
        case VK_PRIOR: DoInc(true); return;
        case VK_NEXT: DoDec(true); return;
        case VK_UP: DoInc(false); return;
        case VK_DOWN: DoDec(false); return;
        default: break;
      }
      break;
    case WM_CHAR:
      // A point is the decimal separator in a float, from whichever key; with
      // ExcelStyleDecimalSeparator the numeric keypad's decimal key (scan code bit 6, key data bit
      // 22) types it in every kind.
      if (Message.WParam == '.' && (FSpinType == sptFloat || (FExcelStyleDecimalSeparator && (Message.LParam & (1 << 22)))))
        Message.WParam = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
      // In a date or a time a point or a comma, from the keypad too, separates the fields.
      if ((FSpinType == sptTime || FSpinType == sptDate) && (Message.WParam == '.' || Message.WParam == ','))
        Message.WParam = static_cast<unsigned char>(FSpinType == sptTime ? FormatSettings.TimeSeparator
                                                                          : FormatSettings.DateSeparator);
      break;
    case WM_PASTE:
      if (FEditorEnabled && !FReadOnly) PasteChecked();
      return;
    case WM_CUT:
      if (!FEditorEnabled || FReadOnly) return;
      break;
    case WM_SIZE:
      TCustomMaskEdit::Dispatch(Message);
      Layout();
      return;
    case CM_ENABLEDCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (FButton) FButton->SetEnabled(GetEnabled());
      return;
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

RK4T_PUBLISHED(TAsgSpinEdit)
RK4T_PUBLISHED(TAdvMaskSpinEdit)

// The enhanced edit's value between prefix and suffix, its numbers, modified state, validation and
// range texts.
#include <cmath>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/editors/AdvEdit.h"

namespace {

// The text without thousand separators, read as a number; 0 when it is none.
double EStrToFloat(std::string_view Text) {
  // Separators are dropped wherever they stand, so "1,234.5" reads as 1234.5 when the comma is the
  // thousand separator.
  AnsiString s;
  for (char c : Text)
    if (c != FormatSettings.ThousandSeparator) s += c;
  Extended x = 0;
  // The non-throwing conversion matters because half-typed text also comes through here by way of
  // GetFloat and FormatValue.
  if (!TryStrToFloat(s, x)) return 0;
  return double(x);
}

AnsiString WithoutThousands(const AnsiString& Text) {
  AnsiString s;
  for (char c : Text)
    if (c != FormatSettings.ThousandSeparator) s += c;
  return s;
}

// Digits come out lowest first, so each one goes in at the front: 254 gives 14, "E", then 15,
// "FE". Zero needs its own return because the loop would leave the string empty.
AnsiString HexText(std::uint32_t N) {
  static const char* digits = "0123456789ABCDEF";
  if (N == 0) return "0";
  AnsiString s;
  while (N) {
    s.insert(s.begin(), digits[N % 16]);
    N /= 16;
  }
  return s;
}

}  // namespace

// The value alone, which the other methods here build on. Each part is compared before it is cut,
// so text written without prefix or suffix passes through whole. The prefix goes first and the
// suffix is then sought in what is left: "$12 kg" with "$" and " kg" gives "12".
AnsiString TAdvEdit::GetText() const {
  AnsiString s = TCustomEdit::GetText();
  if (!FPrefix.empty() && s.compare(0, FPrefix.size(), FPrefix) == 0) s.erase(0, FPrefix.size());
  // Only a suffix that is really there goes.
  if (!FSuffix.empty() && s.size() >= FSuffix.size() && s.compare(s.size() - FSuffix.size(), FSuffix.size(), FSuffix) == 0)
    s.erase(s.size() - FSuffix.size());
  return s;
}

// Gives a bare value the form its edit type shows, without prefix and suffix. pdShortest wins over
// the precision; otherwise a precision of 0 or less leaves float and money text as it came. With
// precision 2 and the usual separators, "1234.5" becomes "1234.50" as etFloat and "1,234.50" as
// etMoney.
AnsiString TAdvEdit::FormatValue(AnsiString Value) const {
  bool number = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney || FEditType == etHex;
  if (Value.empty() && number) Value = "0";
  if (FEditType == etFloat || FEditType == etMoney) {
    if (FPrecisionDisplay == pdShortest) {
      Value = Format("%g", {EStrToFloat(Value)});
    } else if (FPrecision > 0 && !Value.empty()) {
      AnsiString fmt = "%." + IntToStr(FPrecision) + (FEditType == etMoney ? "n" : "f");
      Value = Format(fmt, {EStrToFloat(Value)});
    }
  }
  if (FEditType == etHex) Value = AnsiUpperCase(Value);
  return Value;
}

// Takes the bare value; a prefix passed in would be doubled. Both modified flags are cleared after
// the write, so a caller that wants the edit marked as modified must do so afterwards, as SetFloat
// and SetInt do.
void TAdvEdit::SetText(const AnsiString& Value) {
  TCustomEdit::SetText(FPrefix + FormatValue(Value) + FSuffix);
  TCustomEdit::SetModified(false);
  FIsModified = false;
  if (FShowURL) ApplyURL(TestURL());
}

// The value has to be read before FPrefix changes, because GetText can only cut the prefix it
// knows. Read later, the old prefix would stay behind as part of the value.
void TAdvEdit::SetPrefix(const AnsiString& Value) {
  AnsiString v = GetText();
  FPrefix = Value;
  TCustomEdit::SetText(v);
  SetText(v);
}

void TAdvEdit::SetSuffix(const AnsiString& Value) {
  // Read while the old suffix is still known, for the same reason as in SetPrefix.
  AnsiString v = GetText();
  FSuffix = Value;
  TCustomEdit::SetText(v);
  SetText(v);
}

void TAdvEdit::SelectAll() {
  AnsiString v = GetText();
  int start = int(FPrefix.size());
  if (FShowURL) {
    if (size_t p = v.find("://"); p != AnsiString::npos) start += int(p) + 2;
    else if (size_t m = v.find("mailto:"); m != AnsiString::npos) start += int(m) + 6;
  }
  // Positions count from the start of the whole text, so the prefix length is added to get behind
  // it.
  SetSelStart(start);
  SetSelLength(int(v.size()));
}

// Puts the caret right before the decimal separator, selecting nothing. With prefix "$" and value
// "12.5" that is 1 + 2 = 3. A value without separator gets the caret at its start, behind the
// prefix.
void TAdvEdit::SelectBeforeDecimal() {
  AnsiString v = GetText();
  size_t d = v.find(FormatSettings.DecimalSeparator);
  SetSelStart(int(FPrefix.size()) + (d == AnsiString::npos ? 0 : int(d)));
  SetSelLength(0);
}

void TAdvEdit::SelectAfterDecimal() {
  AnsiString v = GetText();
  size_t d = v.find(FormatSettings.DecimalSeparator);
  // One further than SelectBeforeDecimal: 4 for "$12.5". Without a separator the caret goes to the
  // start of the value here as well.
  SetSelStart(int(FPrefix.size()) + (d == AnsiString::npos ? 0 : int(d) + 1));
  SetSelLength(0);
}

// Counts from 1 over the whole text: in "$12.5" with prefix "$" the separator is at 1 + 2 + 1 = 4.
// Without one the result lies one behind the end of prefix, value and suffix, so every character
// counts as before the decimals.
int TAdvEdit::DecimalPos() const {
  AnsiString v = GetText();
  size_t d = v.find(FormatSettings.DecimalSeparator);
  if (d == AnsiString::npos) return int(v.size() + FPrefix.size() + FSuffix.size()) + 1;
  return int(FPrefix.size()) + int(d) + 1;
}

// Length of the integer part plus one, with thousand separators left out and, for signed number
// types, the minus too. "-1,234.5" shrinks to "-1234.5", the separator is at index 5, n becomes 6
// and then 5: four digits plus one.
int TAdvEdit::FixedLength(std::string_view Text) const {
  AnsiString s = WithoutThousands(AnsiString(Text));
  size_t d = s.find(FormatSettings.DecimalSeparator);
  int n = d == AnsiString::npos ? int(s.size()) + 1 : int(d) + 1;
  bool numeric = FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney;
  if (FSigned && numeric && s.find('-') != AnsiString::npos) --n;
  return n;
}

bool TAdvEdit::AllowMin(char Ch) const {
  return FSigned && (FEditType == etNumeric || FEditType == etFloat || FEditType == etMoney) && Ch == '-';
}

TPoint TAdvEdit::PosFromChar(int Index) {
  int len = GetTextLen();
  // Empty text has no last character to measure from, so it stays with the base as well.
  if (len == 0 || Index < len) return TCustomEdit::PosFromChar(Index);
  // Behind the last character: just after its glyph.
  TPoint last = TCustomEdit::PosFromChar(len - 1);
  // The base text is needed here because len - 1 may point into the suffix, which GetText cuts
  // off.
  AnsiString all = TCustomEdit::GetText();
  return TPoint(last.x + TextWidthOf(std::string_view(all).substr(size_t(len - 1), 1)), last.y);
}

int TAdvEdit::GetTextSize() {
  if (!HandleAllocated()) return 0;
  return TextWidthOf(GetText());
}

// ---- numbers --------------------------------------------------------------------------------------

double TAdvEdit::GetFloat() const {
  AnsiString v = GetText();
  switch (FEditType) {
    case etString: {
      Extended x = 0;
      // A string edit reads its number with a point whatever the global decimal separator is; the
      // copy leaves the global settings untouched.
      TFormatSettings point = FormatSettings;
      point.DecimalSeparator = '.';
      return TryStrToFloat(v, x, point) ? double(x) : 0.0;
    }
    case etNumeric: case etFloat:
      // A lone minus is what a user has typed on the way to a negative number, so it counts as 0.
      if (v.empty() || v == "-") return 0;
      return EStrToFloat(v);
    case etMoney: {
      v = WithoutThousands(v);
      // Money still being typed may end in the separator: "12." is read as "12".
      if (!v.empty() && v.back() == FormatSettings.DecimalSeparator) v.pop_back();
      if (v.empty() || v == "-") return 0;
      return EStrToFloat(v);
    }
    case etHex: return v.empty() ? 0 : double(advedit::HexValue(v));
    default: return 0;
  }
}

// Unlike GetFloat, a string edit gives 0 here. Money loses its thousand separators before the
// digits are read.
Integer TAdvEdit::GetInt() const {
  AnsiString v = GetText();
  switch (FEditType) {
    case etNumeric: case etFloat: return advedit::ReadLeadingInt(v);
    case etMoney: return advedit::ReadLeadingInt(WithoutThousands(v));
    case etHex: return Integer(advedit::HexValue(v));
    default: return 0;
  }
}

// Writes the number in the form of the edit type and marks the edit modified. A negative precision
// means the general form instead of fixed decimals. Types not listed leave without touching text
// or state.
void TAdvEdit::SetFloat(double Value) {
  AnsiString general = Format("%g", {Value});
  AnsiString fixed = FPrecision >= 0 ? Format("%." + IntToStr(FPrecision) + "f", {Value}) : general;
  switch (FEditType) {
    case etString: case etFloat: SetText(fixed); break;
    case etNumeric: SetText(FPrecision >= 0 ? Format("%." + IntToStr(FPrecision) + "n", {Value}) : general); break;
    case etMoney:
      SetText(fixed);
      AutoSeparators();
      break;
    case etHex: {
      // The fraction is cut towards zero and the low 32 bits are kept: -1.5 becomes -1 and shows
      // "FFFFFFFF". NaN, infinities and values too large for 64 bits become 0, since converting
      // them to an integer would be undefined.
      double t = std::trunc(Value);
      // Out of the 32-bit range the value wraps as the integer conversion does.
      std::int64_t n = std::isfinite(t) && std::fabs(t) < 9.2e18 ? std::int64_t(t) : 0;
      SetText(HexText(std::uint32_t(n)));
      break;
    }
    default: return;
  }
  // Must follow SetText, which clears the modified state.
  SetModified(true);
}

void TAdvEdit::SetInt(Integer Value) {
  switch (FEditType) {
    case etNumeric: case etFloat: SetText(IntToStr(Value)); break;
    case etMoney:
      SetText(IntToStr(Value));
      AutoSeparators();
      break;
    // The cast keeps the bit pattern, so -1 shows as "FFFFFFFF".
    case etHex: SetText(HexText(std::uint32_t(Value))); break;
    default: return;
  }
  SetModified(true);
}

void TAdvEdit::SetPrecision(short Value) {
  if (Value == FPrecision) return;
  if (FEditType != etString && FEditType != etFloat && FEditType != etMoney) return;
  // Set before SetFloat, which formats with it. Text that is no plain integer or decimal number is
  // replaced by 0.
  FPrecision = Value;
  advedit::TNumberClass k = advedit::Classify(GetText());
  if (k != advedit::ncInteger && k != advedit::ncDecimal) SetFloat(0);
  else SetFloat(GetFloat());
}

void TAdvEdit::SetPrecisionDisplay(TPrecisionDisplay Value) {
  if (Value == FPrecisionDisplay) return;
  // FormatValue reads the new mode while SetFloat writes the value back, so the field comes first.
  FPrecisionDisplay = Value;
  SetFloat(GetFloat());
}

void TAdvEdit::SetAutoThousandSeparator(bool Value) {
  FAutoThousandSeparator = Value;
  if (FEditType == etFloat || FEditType == etMoney) AutoSeparators();
}

// Rebuilds the value as sign, regrouped integer part and untouched fraction. Leading zeros and old
// separators fall away: "-0012345.6" leaves the digits "12345", a separator goes in where three
// digits remain, and the result is "-12,345.6". With FAutoThousandSeparator off the same pass
// removes the grouping.
void TAdvEdit::AutoSeparators() {
  AnsiString v = GetText();
  if (v.empty()) return;
  int caret = GetSelStart(), oldLen = int(v.size());
  AnsiString sign;
  AnsiString body = v;
  if (body[0] == '-') {
    sign = "-";
    body.erase(0, 1);
  }
  size_t d = body.find(FormatSettings.DecimalSeparator);
  AnsiString fraction = d == AnsiString::npos ? AnsiString() : body.substr(d, 255);
  // Grouped on the digits themselves: through a number, long values would lose their last digits.
  AnsiString digits;
  for (char c : body.substr(0, d))
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  if (digits.empty()) digits = "0";
  AnsiString integer;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (FAutoThousandSeparator && i > 0 && (digits.size() - i) % 3 == 0) integer += FormatSettings.ThousandSeparator;
    integer += digits[i];
  }
  AnsiString now = sign + integer + fraction;
  if (now != v) FBlockChange = true;
  short precision = FPrecision;
  // At precision 0 FormatValue neither rounds nor pads by precision. The real precision and the
  // change block are restored on the exception path too, or the edit would stay stuck in this
  // state.
  FPrecision = 0;
  try {
    SetTextDirect(FPrefix + now + FSuffix);
  } catch (...) {
    FPrecision = precision;
    FBlockChange = false;
    throw;
  }
  FPrecision = precision;
  FBlockChange = false;
  // The caret moves by the change in length, keeping its distance from the end: behind "1234" it
  // is at 4, and "1,234" moves it to 4 + 5 - 4 = 5.
  SetSelStart(std::max(caret + int(now.size()) - oldLen, 0));
  SetSelLength(0);
}

// ---- modified, validation and error ---------------------------------------------------------------

void TAdvEdit::SetModified(bool Value) {
  // On a read-only edit SetFloat and SetInt therefore end with the unmodified state that SetText
  // left.
  if (IsReading() || GetReadOnly()) return;
  if (FShowModified) GetFont()->SetColor(Value ? FModifiedColor : FFontColor);
  TCustomEdit::SetModified(Value);
  FIsModified = Value;
}

void TAdvEdit::Change() {
  TCustomEdit::Change();
  if (!IsReading() && FShowError) SetError(!DoValidate(GetText()));
}

// A handler that changes the text can come back here through Change. That inner call answers valid
// without asking the handler again, which ends the recursion. The flag is reset on an exception
// too, since otherwise every later value would pass unasked.
bool TAdvEdit::DoValidate(const AnsiString& Value) {
  if (FValidating) return true;
  FValidating = true;
  bool valid = true;
  try {
    ValidateEvent(Value, valid);
  } catch (...) {
    FValidating = false;
    throw;
  }
  FValidating = false;
  return valid;
}

void TAdvEdit::ValidateEvent(const AnsiString& Value, bool& IsValid) {
  // Without a handler IsValid keeps the true that DoValidate started with.
  if (OnValueValidate) OnValueValidate(this, Value, IsValid);
}

void TAdvEdit::SetError(bool Value) {
  if (IsDesigning() || IsReading() || FError == Value) return;
  // The state is recorded even when FShowError is off; only the colours depend on that.
  FError = Value;
  if (!FShowError) return;
  // The remembered normal colour stays as it is.
  TColor normal = FNormalColor;
  if (Value) {
    TCustomEdit::SetColor(FErrorColor);
    GetFont()->SetColor(FErrorFontColor);
  } else if (Focused()) {
    if (FFocusColor != clNoColor) TCustomEdit::SetColor(FFocusColor);
    if (FFocusFontColor != clNoColor) GetFont()->SetColor(FFocusFontColor);
  } else {
    TCustomEdit::SetColor(FNormalColor);
    GetFont()->SetColor(FFontColor);
  }
  FNormalColor = normal;
}

void TAdvEdit::ListToRangeStr(TRangeList* List) { SetTextDirect(List->ToRangeStr()); }

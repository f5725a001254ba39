/*
 * Decides what a grid editor may take in at three points: a typed character, a pasted text and the
 * text finally stored. The functions keep no state: the caller passes the text and selection and
 * acts on the answer. Typing and pasting both build the text that would result with Replaced and
 * measure it with TooManyDigits, so a number meets the same digit limit on either path. The
 * separators for typed characters are read from the global FormatSettings at each call.
 */
#include "widgets/grid/GridEditFilters.h"

#include <algorithm>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StrUtils.h"
#include "widgets/drawing/CellValues.h"
#include "widgets/drawing/TextUtils.h"
#include "widgets/editors/AdvEditText.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsControlKey(char c) { return c == 8 || c == 9 || c == 13 || c == 27; }

// The first position of C in Text, or npos.
bool InSelection(std::string_view Text, char C, int SelStart, int SelLength) {
  // Only the first C is looked at. In "1,5" with SelStart 1 and SelLength 1 the comma at 1 is
  // inside; with SelLength 0 nothing is.
  const auto p = Text.find(C);
  if (p == std::string_view::npos) return false;
  const int i = static_cast<int>(p);
  return i >= SelStart && i < SelStart + SelLength;
}

bool IsIntegerKind(TEditorType Kind) {
  return Kind == edNumeric || Kind == edPositiveNumeric || Kind == edNumericEditBtn;
}
bool IsFloatKind(TEditorType Kind) { return Kind == edFloat || Kind == edFloatEditBtn; }

// Text with the selection replaced by Value.
AnsiString Replaced(std::string_view Text, int SelStart, int SelLength, std::string_view Value) {
  const int len = static_cast<int>(Text.size());
  // Start is clamped before the count so that len - start cannot be negative. "12345" with start 4
  // and length 9 loses just its "5".
  const int start = std::clamp(SelStart, 0, len);
  const int count = std::clamp(SelLength, 0, len - start);
  AnsiString s(Text.substr(0, static_cast<size_t>(start)));
  s.append(Value);
  s.append(Text.substr(static_cast<size_t>(start + count)));
  return s;
}

bool TooManyDigits(std::string_view Text) { return advedit::ExactDigits(Text, 0) > advedit::kExactDigits; }

}  // namespace

TCharVerdict FilterTypedChar(TEditorType Kind, char& Ch, std::string_view Text, int SelStart, int SelLength, bool Ctrl) {
  const bool hasMinus = Text.find('-') != std::string_view::npos;
  const bool floatKind = IsFloatKind(Kind);
  // The digits are counted in the text as it would be after the key, so a digit typed over
  // selected digits can still pass in a full number.
  if ((floatKind || IsIntegerKind(Kind)) && IsDigit(Ch) && TooManyDigits(Replaced(Text, SelStart, SelLength, {&Ch, 1})))
    return TCharVerdict::Beep;
  // This has to come before the switch, which compares Ch with the decimal separator. Ch is the
  // caller's variable, so the caller must insert the changed character.
  if (floatKind && (Ch == '.' || Ch == ',') && Ch != FormatSettings.ThousandSeparator) Ch = FormatSettings.DecimalSeparator;
  switch (Kind) {
    case edNumeric: case edNumericEditBtn:
      if (IsControlKey(Ch) || IsDigit(Ch)) return TCharVerdict::Accept;
      if (Ch == '-' && !hasMinus && SelStart == 0) return TCharVerdict::Accept;
      return TCharVerdict::Beep;
    case edPositiveNumeric:
      return IsControlKey(Ch) || IsDigit(Ch) ? TCharVerdict::Accept : TCharVerdict::Beep;
    case edFloat: case edFloatEditBtn: {
      const char D = FormatSettings.DecimalSeparator, T = FormatSettings.ThousandSeparator;
      if (Ch == D) {
        const bool has = Text.find(D) != std::string_view::npos;
        // A second separator is fine when the first one is selected, because typing replaces it.
        return !has || InSelection(Text, D, SelStart, SelLength) ? TCharVerdict::Accept : TCharVerdict::Drop;
      }
      if (Ch == T) return TCharVerdict::Drop;
      if (Ch == '-') {
        if (SelStart == 0 && !hasMinus) return TCharVerdict::Accept;
        return InSelection(Text, '-', SelStart, SelLength) ? TCharVerdict::Accept : TCharVerdict::Beep;
      }
      if (IsControlKey(Ch) || IsDigit(Ch)) return TCharVerdict::Accept;
      return Ctrl ? TCharVerdict::Accept : TCharVerdict::Drop;
    }
    default: return TCharVerdict::Accept;
  }
}

bool PastedText(TEditorType Kind, std::string_view Text, int SelStart, int SelLength, std::string_view Value,
                int Limit, AnsiString& Result) {
  // A number pasted from elsewhere may have blanks around it and thousand separators in it; in a
  // float a point is the decimal separator, as typed.
  AnsiString number;
  const bool numberKind = IsIntegerKind(Kind) || IsFloatKind(Kind);
  if (numberKind) {
    number = advedit::PastedNumber(Value, IsFloatKind(Kind));
    // Value now views number, which is declared outside this block so that it lives as long as the
    // view is used.
    Value = number;
  }
  if (Limit > 0 && static_cast<int>(Value.size()) > Limit) return false;
  AnsiString s = Replaced(Text, SelStart, SelLength, Value);
  if (Limit > 0 && static_cast<int>(s.size()) > Limit) return false;
  if (numberKind && TooManyDigits(s)) return false;
  switch (Kind) {
    case edNumeric: case edPositiveNumeric: case edNumericEditBtn:
      // The whole resulting text is judged, not the pasted piece, so a piece that is valid alone
      // can still be refused where it lands.
      if (IsType(s) != atNumeric) return false;
      break;
    case edFloat: case edFloatEditBtn: {
      const TAutoType t = IsType(s);
      if (t != atNumeric && t != atFloat) return false;
      break;
    }
    case edMixedCase: s = ShiftCase(s); break;
    case edLowerCase: s = AnsiLowerCase(s); break;
    case edUpperCase: s = AnsiUpperCase(s); break;
    default: break;
  }
  // Result is written only here; after a refusal the caller's string is unchanged.
  Result = s;
  return true;
}

AnsiString CommittedText(TEditorType Kind, const AnsiString& Text) {
  if (!IsIntegerKind(Kind) && !IsFloatKind(Kind)) return Text;
  if (Text == "-") return AnsiString();
  return IsIntegerKind(Kind) ? advedit::ClampedInteger(Text) : Text;
}

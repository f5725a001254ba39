/*
 * Translates colour values to identifiers and back by scanning one constant table. ColorToString
 * falls back to hexadecimal for a value without a name, and StringToColor tries the names before
 * it parses a number, so text from the first can be read by the second. The table's order is also
 * the order in which GetColorValues reports the names.
 */
#include "platform/classes/ColorNames.h"

#include <iterator>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Each value appears once, so a lookup by value has a single answer. clLtGray and clDkGray are
// left out because they equal clSilver and clGray; IdentToColor therefore does not know those two
// names.
const TColorIdent kColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

}  // namespace

const TColorIdent* ColorIdents(int& count) {
  count = static_cast<int>(std::size(kColors));
  return kColors;
}

// When no entry matches, ident keeps what it held.
bool ColorToIdent(Integer color, AnsiString& ident) {
  for (const auto& c : kColors)
    if (c.Value == color) {
      ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToColor(std::string_view ident, Integer& color) {
  for (const auto& c : kColors)
    if (SameText(ident, c.Name)) {
      color = c.Value;
      return true;
    }
  return false;
}

AnsiString ColorToString(TColor color) {
  AnsiString s;
  if (ColorToIdent(color, s)) return s;
  // The cast to Cardinal stops a negative value from being widened with its sign. 0x80000019,
  // which has no name, becomes $80000019, and 0x123456 becomes $00123456.
  return "$" + IntToHex(static_cast<Int64>(static_cast<Cardinal>(color)), 8);
}

TColor StringToColor(std::string_view s) {
  Integer v;
  if (IdentToColor(s, v)) return static_cast<TColor>(v);
  // Eight hexadecimal digits cover the whole 32-bit pattern, system colours included.
  Int64 n = StrToInt64(s);
  // Accepts both the signed and the unsigned reading of 32 bits: -1 and 4294967295 end as the same
  // colour, 0xFFFFFFFF.
  if (n < INT32_MIN || n > static_cast<Int64>(UINT32_MAX))
    throw EConvertError("'%s' is not a valid integer value", {AnsiString(s)});
  return static_cast<TColor>(static_cast<Integer>(static_cast<Cardinal>(n)));
}

void GetColorValues(const std::function<void(const AnsiString&)>& proc) {
  for (const auto& c : kColors) proc(c.Name);
}

// Text typed or pasted into a spin edit: whatever it holds, reading it, checking its characters and
// stepping it never fails, a step leaves a value of the edit's kind (or the text unchanged), and the
// text written from the value it reads as reads as the same value. No control character but the
// edit's own keys is valid typing. A paste of the text into an empty edit is taken only as a text of
// the kind's characters (one decimal separator, at most two date or time separators, fields no
// longer than they hold, a sign only in front), and what the paste rules make of a number text holds
// no blank and no thousand separator, and an integer text clamped to the type reads as an integer.
// Input: kind and paging in the first byte, the caret in the second, the locale in the third, then
// the text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <algorithm>

#include "platform/forms/StdEdits.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/editors/AdvEditText.h"
#include "widgets/editors/AsgSpinEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    return true;
  }();
  (void)ready;
  if (size < 3) return 0;
  auto kind = static_cast<TAsgSpinType>(data[0] & 3);
  bool page = data[0] & 4, up = data[0] & 8;
  int caret = data[1];
  if (data[2] & 1) {
    FormatSettings = TFormatSettings::Invariant();
    FormatSettings.ShortDateFormat = "M/d/yyyy";
  } else {
    FormatSettings = TFormatSettings::Russian();
  }
  std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);
  TAsgSpinEdit spin(nullptr);
  spin.SetSpinType(kind);
  spin.SetText(AnsiString(text));
  spin.SetSelStart(caret);
  for (char c : text.substr(0, 64)) {
    char k = c;
    // No line break, tab or other control character goes in: only the edit's own keys pass.
    const unsigned char u = static_cast<unsigned char>(c);
    const bool key = u == 1 || u == 3 || u == 8 || u == 22 || u == 24 || u == 26 || u == 27;
    if (spin.IsValidChar(k) && u < 32 && !key) __builtin_trap();
  }
  (void)spin.GetValue();
  (void)spin.GetFloatValue();
  (void)spin.GetDateValue();
  (void)spin.GetTimeValue();
  AnsiString before = spin.GetText();
  if (up) spin.DoInc(page);
  else spin.DoDec(page);
  AnsiString after = spin.GetText();
  Integer i;
  double f;
  TDateTime d;
  bool ok = after == before;
  switch (kind) {
    case sptNormal: ok = TryStrToInt(after, i) && i >= 0 && i <= 100; break;
    case sptFloat: ok = TryStrToFloat(after, f) && f >= 0 && f <= 100; break;
    case sptDate: ok = ok || TryStrToDate(after, d); break;
    case sptTime: ok = TryStrToTime(after, d); break;
  }
  if (!ok) __builtin_trap();
  // Leaving writes the text from the value it reads as; that text reads as itself.
  spin.SetText(AnsiString(text));
  spin.SetSpinType(kind);
  AnsiString shown = spin.GetText();
  spin.SetSpinType(kind);
  if (spin.GetText() != shown) __builtin_trap();

  const TFormatSettings& fs = FormatSettings;
  AnsiString number = advedit::PastedNumber(text, true);
  for (char c : number)
    if (c == ' ' || c == '\xA0' || c == fs.ThousandSeparator) __builtin_trap();
  AnsiString clamped = advedit::ClampedInteger(number);
  if (clamped != number && !TryStrToInt(clamped, i)) __builtin_trap();

  SetClipboardText(AnsiString(text));
  spin.SetText("");
  spin.Perform(WM_PASTE, 0, 0);
  AnsiString pasted = spin.GetText();
  auto count = [&](char c) { return std::count(pasted.begin(), pasted.end(), c); };
  for (size_t k = 0; k < pasted.size(); ++k) {
    char c = pasted[k];
    bool fits = (c >= '0' && c <= '9') || (c == '-' && k == 0 && (kind == sptNormal || kind == sptFloat)) ||
                (kind == sptFloat && c == fs.DecimalSeparator) || (kind == sptDate && c == fs.DateSeparator) ||
                (kind == sptTime && c == fs.TimeSeparator);
    if (!fits) __builtin_trap();
  }
  if ((kind == sptFloat && count(fs.DecimalSeparator) > 1) || (kind == sptDate && count(fs.DateSeparator) > 2) ||
      (kind == sptTime && count(fs.TimeSeparator) > 2))
    __builtin_trap();
  // A date's fields hold at most two digits but the year's four, a time's two each.
  if (kind == sptDate || kind == sptTime) {
    const char sep = kind == sptDate ? fs.DateSeparator : fs.TimeSeparator;
    int longFields = 0;
    for (size_t from = 0;;) {
      size_t end = std::min(pasted.find(sep, from), pasted.size());
      const size_t width = end - from;
      if (width > (kind == sptDate ? 4u : 2u)) __builtin_trap();
      if (width > 2) ++longFields;
      if (end == pasted.size()) break;
      from = end + 1;
    }
    if (longFields > 1) __builtin_trap();
  }
  return 0;
}

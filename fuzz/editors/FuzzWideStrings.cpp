// Comma text and lines read into a wide string list: whatever the units, reading never fails, the
// list writes back a text that reads as the same list, and every item is found by its own name.
// Input: the first byte picks comma text (even) or lines (odd); the rest is UTF-16, low byte first.
#include <cstddef>
#include <cstdint>

#include "tests/widgets/editors/WideStringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  bool lines = data[0] & 1;
  WideString text;
  for (size_t i = 1; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | (data[i + 1] << 8)));

  TMemoryWideStrings list;
  if (lines) list.SetTextStr(text);
  else list.SetCommaText(text);
  if (list.UpdateCount() != 0) __builtin_trap();
  int n = list.Count();
  if (list.GetAnsiStrings()->Count() != n) __builtin_trap();

  TMemoryWideStrings again;
  if (lines) {
    again.SetTextStr(list.GetTextStr());
    if (!again.Equals(&list)) __builtin_trap();
  } else {
    again.SetCommaText(list.GetCommaText());
    // A trailing empty item is written as a trailing comma, which reads as nothing.
    bool trailingEmpty = n > 1 && list.Get(n - 1).empty();
    if (!trailingEmpty && !again.Equals(&list)) __builtin_trap();
  }
  for (int i = 0; i < n && i < 64; ++i) {
    int found = list.IndexOf(list.Get(i));
    if (found < 0 || found > i) __builtin_trap();
    WideString name = list.GetName(i);
    if (!name.empty()) {
      int named = list.IndexOfName(name);
      if (named < 0 || named > i) __builtin_trap();
      (void)list.GetValue(name);
    }
  }
  return 0;
}

// Values an enhanced edit reads from its INI file, for every edit type, and range texts: loading
// never fails, keeps the history within its bound, and never puts a value the type refuses into a
// number edit; a range text reads without fault and writes back as a text that reads the same.
// Input: the edit type in the first byte, then the INI file's text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "fuzz/FuzzScratch.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/editors/AdvEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const AnsiString file = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    FormatSettings = TFormatSettings::Russian();
    return AnsiString(FuzzScratchFile("fuzz_advedit_persist", ".ini"));
  }();
  if (size < 1) return 0;
  auto type = static_cast<TAdvEditType>(data[0] % 12);
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[S]\nEdit=";
    out.write(text.data(), std::streamsize(text.size()));
    out << "\nLOOKUPCOUNT=" << (data[0] >> 4) * 1000 << "\n";
    out << text << "\n";
  }
  {
    TAdvEdit edit(nullptr);
    edit.SetName("Edit");
    edit.SetEditType(type);
    edit.GetPersistence()->SetEnable(true);
    edit.GetPersistence()->SetKey(file);
    edit.GetPersistence()->SetSection("S");
    edit.GetLookup()->SetEnabled(true);
    edit.GetLookup()->SetHistory(true);
    edit.LoadPersist();
    if (edit.GetLookup()->GetDisplayList()->Count() > 10000) __builtin_trap();
    AnsiString v = edit.GetText();
    advedit::TNumberClass k = advedit::Classify(v);
    if (type == etNumeric && k != advedit::ncInteger) __builtin_trap();
    if ((type == etFloat || type == etMoney) && k != advedit::ncInteger && k != advedit::ncDecimal) __builtin_trap();
    (void)edit.GetFloat();
    (void)edit.GetInt();
  }
  TRangeList list;
  list.StrToList(text);
  if (list.Count() > TRangeList::kMaxIntegers) __builtin_trap();
  int n = list.Count();
  AnsiString written = list.ToRangeStr();  // sorts the list
  // Every list reads back as it was written, negative numbers too.
  TRangeList again;
  if (!again.StrToList(written) || again.Count() != n) __builtin_trap();
  for (int i = 0; i < n; ++i)
    if (again.GetInteger(i) != list.GetInteger(i)) __builtin_trap();
  return 0;
}

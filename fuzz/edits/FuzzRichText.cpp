// Rich text from the clipboard and from grid cells: the reader never fails, and what the writer
// makes of any document reads back to the same plain text. Masks from the same cells go through
// the mask language.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/forms/MaskEdit.h"
#include "platform/forms/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  TRichDocument doc = TRichDocument::Parse(in);
  AnsiString plain = doc.PlainText();
  TRichDocument back = TRichDocument::Parse(doc.ToRtf());
  if (back.PlainText() != plain && !(plain.empty() && back.PlainText().empty())) __builtin_trap();
  (void)RichTextToPlainText(in);
  // The first line as a mask, the rest as a value.
  size_t nl = in.find('\n');
  std::string_view mask = in.substr(0, nl == std::string_view::npos ? std::min<size_t>(in.size(), 64) : nl);
  std::string_view value = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
  TEditMask m(mask);
  AnsiString et = m.ToEditText(value);
  if (int(et.size()) != m.Length()) __builtin_trap();
  (void)m.ToText(et);
  (void)m.FirstMissing(et);
  (void)FormatMaskText(mask, value);
  return 0;
}

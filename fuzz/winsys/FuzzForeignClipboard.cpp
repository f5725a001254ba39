// Text another program put on the clipboard, as both text formats read it: whatever the bytes
// (broken UTF-8, zero bytes, any mix of CR and LF), every line end arrives as CR LF, each format
// ends at its terminating zero, an empty text leaves no text on the clipboard (or our own empty
// one), and the text offered back to other programs has no CR LF left and goes under STRING and
// text/plain with one byte for each of its characters (one "?" for one above U+FFFF). The program
// may stop answering (after as many answers as the input's length modulo 3 says; 2: it answers
// all): then the clipboard gives nothing and says ERROR_TIMEOUT, and a copy still goes through.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/Transfer.h"
#include "platform/winsys/WinSys.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

void CheckLineEnds(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) std::abort();
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) std::abort();
  }
}

// The block of a format: its bytes up to the terminating zero, which must be there.
std::string Block(UINT format, std::size_t unit) {
  HANDLE h = GetClipboardData(format);
  if (!h) return {};
  const char* p = static_cast<const char*>(GlobalLock(h));
  const std::size_t size = GlobalSize(h);
  if (size < unit) std::abort();
  std::string out;
  for (std::size_t i = 0; i + unit <= size; i += unit) {
    bool zero = true;
    for (std::size_t k = 0; k < unit; ++k) zero = zero && p[i + k] == 0;
    if (zero) return out;
    const bool ascii = unit == 1 || p[i + 1] == 0;
    out += ascii ? p[i] : 'x';  // only a whole unit is a CR or an LF
  }
  std::abort();  // no terminating zero
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    return true;
  }();
  (void)ready;
  const std::string input(reinterpret_cast<const char*>(data), size);
  winsys::Headless()->SetForeignClipboard(input);
  if (size % 3 < 2) {
    winsys::Headless()->StopForeignOwnerAfter(static_cast<int>(size % 3));
    if (IsClipboardFormatAvailable(CF_TEXT) || GetLastError() != ERROR_TIMEOUT) std::abort();
    if (!OpenClipboard(nullptr)) std::abort();
    if (GetClipboardData(CF_UNICODETEXT) || GetLastError() != ERROR_TIMEOUT || EnumClipboardFormats(0) != 0) std::abort();
    CloseClipboard();
    winsys::Headless()->SetForeignClipboard(input);
  }
  if (!OpenClipboard(nullptr)) std::abort();
  const std::string ansi = Block(CF_TEXT, 1), wide = Block(CF_UNICODETEXT, 2);
  const bool text = IsClipboardFormatAvailable(CF_TEXT) && IsClipboardFormatAvailable(CF_UNICODETEXT);
  CloseClipboard();
  // A text is there, and nothing up to the first U+0000 is no text (none at all, unless it is the
  // same empty text we offered before, which stays ours).
  std::u16string decoded = Utf8ToWide(input);
  decoded.resize(std::min(decoded.size(), decoded.find(u'\0')));
  if (!decoded.empty() && !text) std::abort();
  if (decoded.empty() && (!ansi.empty() || !wide.empty())) std::abort();
  CheckLineEnds(ansi);
  CheckLineEnds(wide);
  // Our copy of it goes back to other programs with LF line ends.
  if (!OpenClipboard(nullptr)) std::abort();
  EmptyClipboard();
  HANDLE h = GlobalAlloc(GHND, ansi.size() + 1);
  std::memcpy(GlobalLock(h), ansi.c_str(), ansi.size() + 1);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  const std::string offered = winsys::Headless()->GetClipboardText().value_or("");
  if (offered.find("\r\n") != std::string::npos) std::abort();
  // The Unicode text offered again (with CR LF line ends, as our texts have them): STRING and
  // text/plain have a byte for each character.
  if (!OpenClipboard(nullptr)) std::abort();
  EmptyClipboard();
  decoded = winsys::WithCrLf(decoded) + u'\0';
  h = GlobalAlloc(GHND, decoded.size() * 2);
  std::memcpy(GlobalLock(h), decoded.data(), decoded.size() * 2);
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
  const std::string utf8 = winsys::Headless()->OfferedClipboard("UTF8_STRING");
  std::size_t characters = 0;
  for (unsigned char b : utf8) characters += (b & 0xC0) != 0x80;
  if (winsys::Headless()->OfferedClipboard("STRING").size() != characters ||
      winsys::Headless()->OfferedClipboard("text/plain").size() != characters)
    std::abort();
  return 0;
}

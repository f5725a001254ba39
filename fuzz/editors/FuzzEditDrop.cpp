// Text pasted into or dropped onto an enhanced edit of every type from another program: nothing is
// raised, and what goes in keeps to the type (an integer for etNumeric, a number with a sign only in
// front and only when signed for etFloat and etMoney, letters and digits for etAlphaNumeric, only
// ValidChars for etValidChars); etRange and etHex take nothing. A refused text leaves the edit as it
// was.
// Input: the type in the first byte; Signed, Precision and paste-or-drop in the second; the
// selection start and length (a drop: where it lands) in the third and fourth; then the edit's text
// and the text put in, split at the first zero byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/winsys/Ole.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/editors/AdvEdit.h"

namespace {
void Require(bool ok) {
  if (!ok) std::abort();
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    static TApplication app(nullptr);
    TApplication::ExceptionDisplayHook = nullptr;
    OleInitialize(nullptr);
    FormatSettings = TFormatSettings::Russian();
    return true;
  }();
  (void)ready;
  if (size < 4) return 0;
  const auto type = static_cast<TAdvEditType>(data[0] % 12);
  const bool isSigned = data[1] & 1, drop = data[1] & 2;
  const int precision = (data[1] >> 2) & 3;
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t z = rest.find('\0');
  const std::string value = rest.substr(0, z);
  const std::string put = z == std::string::npos ? std::string() : rest.substr(z + 1);

  std::unique_ptr<TForm> form(CreateForm<TForm>(nullptr));
  form->SetBounds(0, 0, 400, 100);
  form->Show();
  auto* edit = new TAdvEdit(form.get());
  edit->SetParent(form.get());
  edit->SetBounds(10, 10, 300, 21);
  edit->SetOleDropTarget(true);
  edit->SetValidChars("0123456789abc,");
  edit->SetEditType(type);
  edit->SetSigned(isSigned);
  edit->SetPrecision(static_cast<short>(precision));
  edit->SetTextDirect(value);
  edit->SetSelStart(data[2]);
  edit->SetSelLength(data[3] % 16);
  const AnsiString before = edit->TCustomEdit::GetText();
  if (drop) {
    const TPoint p = edit->ClientToScreen(TPoint(data[2] % 300, 8));
    winsys::DesktopDrop(POINT(p.x, p.y), {}, AnsiToUtf8(put));
  } else {
    SetClipboardText(put);
    edit->Perform(WM_PASTE, 0, 0);
  }
  if (edit->TCustomEdit::GetText() == before) return 0;
  const AnsiString v = edit->GetText();
  const advedit::TNumberClass k = advedit::Classify(v);
  const std::size_t minus = v.find('-');
  switch (type) {
    case etNumeric: Require(k == advedit::ncInteger && (minus == AnsiString::npos || (isSigned && minus == 0))); break;
    case etFloat: case etMoney:
      Require((k == advedit::ncInteger || k == advedit::ncDecimal) && (minus == AnsiString::npos || (isSigned && minus == 0)));
      break;
    case etRange: case etHex: Require(false); break;
    case etAlphaNumeric:
      Require(std::all_of(v.begin(), v.end(), [](char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }));
      break;
    case etValidChars:
      Require(std::all_of(v.begin(), v.end(), [](char c) { return std::string("0123456789abc,").find(c) != std::string::npos; }));
      break;
    default: break;
  }
  (void)edit->GetInt();
  (void)edit->GetFloat();
  return 0;
}

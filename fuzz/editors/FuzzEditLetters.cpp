// The text routines of the edit, the combo box's edit part and the spin edit over names that hold
// letters the code page lacks: keys, typing, pasting another program's text, copying, the mouse and
// selections set by messages, in any order. Whatever comes, the text stays a name held whole (no
// piece of a held letter), the caret and the selection stand between letters, and (in the edit and
// the combo box) the letters follow a model of what each key does to a list of letters; a copy
// gives other programs the letters selected.
// Input: the kind in the first byte, the start text (UTF-8) up to a zero byte, then the steps: one
// byte each, with the bytes some take after them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdEdits.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/editors/AsgSpinEdit.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The letters of 8-bit text that holds names.
std::u32string Letters(std::string_view Text) {
  std::u32string out;
  for (std::size_t i = 0, n; i < Text.size(); i += n) {
    n = CharSizeAt(Text, i);
    std::size_t at = 0;
    out += n > 1 ? rtl::cp1251::DecodeUtf8(Text.substr(i + 1, n - 1), at)
                 : rtl::cp1251::ToCodePoint(static_cast<unsigned char>(Text[i]));
  }
  return out;
}
int LettersBefore(std::string_view Text, int Pos) {
  int n = 0;
  for (std::size_t i = 0; i < std::size_t(Pos) && i < Text.size(); i += CharSizeAt(Text, i)) ++n;
  return n;
}
std::string Utf8(const std::u32string& Letters) {
  AnsiString held;
  for (char32_t c : Letters) AppendHeldChar(held, c);
  return AnsiToOsName(held);
}

// A character that can be typed or pasted: no control character, no surrogate.
char32_t Typeable(std::uint32_t Raw) {
  char32_t c = Raw % 0x110000;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000)) c = U'ü';
  return c;
}

struct TModel {
  std::u32string letters;
  int anchor = 0, caret = 0;
  int SelStart() const { return std::min(anchor, caret); }
  int SelEnd() const { return std::max(anchor, caret); }
  void Replace(const std::u32string& With) {
    letters.replace(std::size_t(SelStart()), std::size_t(SelEnd() - SelStart()), With);
    anchor = caret = SelStart() + int(With.size());
  }
  void Move(int To, bool Shift) {
    caret = std::clamp(To, 0, int(letters.size()));
    if (!Shift) anchor = caret;
  }
};

void Pump() {
  Application->ProcessMessages();
  winsys::Flush();
}
void Press(int vk, bool shift = false, bool ctrl = false) {
  if (shift) winsys::KeyEvent(VK_SHIFT, true, false);
  if (ctrl) winsys::KeyEvent(VK_CONTROL, true, false);
  winsys::KeyEvent(vk, true, false);
  Pump();
  winsys::KeyEvent(vk, false, false);
  if (ctrl) winsys::KeyEvent(VK_CONTROL, false, false);
  if (shift) winsys::KeyEvent(VK_SHIFT, false, false);
  Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    static TApplication app(nullptr);
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  // A form of each input's own, gone with what it drew.
  std::unique_ptr<TForm> owner(CreateForm<TForm>(nullptr));
  TForm* form = owner.get();
  form->SetBounds(10, 10, 400, 100);
  form->Show();
  const int kind = data[0] % 3;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t zero = std::min(in.find('\0'), std::size_t(64));
  // The start text: a name as the system gives it (bytes that are no UTF-8 read as "?").
  AnsiString start = OsTextToAnsi(in.substr(0, std::min(zero, in.size())));
  for (char& c : start)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  std::string_view steps = zero < in.size() ? in.substr(zero + 1) : std::string_view();
  if (steps.size() > 48) steps = steps.substr(0, 48);

  std::unique_ptr<TWinControl> control;
  TCustomEdit* edit = nullptr;
  switch (kind) {
    case 0: edit = new TEdit(nullptr); control.reset(edit); break;
    case 1: {
      auto* combo = new TComboBox(nullptr);
      control.reset(combo);
      edit = combo->EditControl();
      break;
    }
    default: edit = new TAsgSpinEdit(nullptr); control.reset(edit); break;
  }
  const bool modelled = kind != 2;  // the spin edit takes its own characters only
  control->SetParent(form);
  control->SetBounds(10, 10, 300, 24);
  control->SetText(start);
  control->SetFocus();
  Pump();
  edit->SetSelStart(0);
  TModel model{Letters(start), 0, 0};
  const auto resync = [&] {
    const AnsiString text = edit->GetText();
    model.letters = Letters(text);
    // The caret's side of the selection is where EM_GETSEL cannot tell; the model keeps its order.
    const int a = LettersBefore(text, edit->GetSelStart());
    const int b = LettersBefore(text, edit->GetSelStart() + edit->GetSelLength());
    model.anchor = a;
    model.caret = b;
    if (edit->CaretPos() == edit->GetSelStart()) std::swap(model.anchor, model.caret);
  };
  std::size_t i = 0;
  const auto next = [&]() -> std::uint8_t { return i < steps.size() ? std::uint8_t(steps[i++]) : 0; };
  while (i < steps.size()) {
    const std::uint8_t op = next() % 16;
    bool sync = !modelled;
    const bool sel = model.anchor != model.caret;
    switch (op) {
      case 0: Press(VK_LEFT); model.Move(sel ? model.SelStart() : model.caret - 1, false); break;
      case 1: Press(VK_RIGHT); model.Move(sel ? model.SelEnd() : model.caret + 1, false); break;
      case 2: Press(VK_HOME); model.Move(0, false); break;
      case 3: Press(VK_END); model.Move(int(model.letters.size()), false); break;
      case 4: Press(VK_LEFT, true); model.Move(model.caret - 1, true); break;
      case 5: Press(VK_RIGHT, true); model.Move(model.caret + 1, true); break;
      case 6:
        Press(VK_BACK);
        if (!sel && model.caret > 0) model.anchor = model.caret - 1;
        model.Replace({});
        break;
      case 7:
        Press(VK_DELETE);
        if (!sel && model.caret < int(model.letters.size())) model.anchor = model.caret + 1;
        model.Replace({});
        break;
      case 8: case 9: {
        // A letter typed, from the three bytes after the step.
        const std::uint32_t raw = (std::uint32_t(next()) << 16) | (std::uint32_t(next()) << 8) | next();
        const char32_t c = Typeable(raw);
        AnsiString held;
        AppendHeldChar(held, c);
        winsys::TextEvent(AnsiToOsName(held));
        Pump();
        model.Replace(std::u32string(1, c));
        break;
      }
      case 10: {
        // Another program's text of up to four letters, pasted.
        std::u32string text;
        for (int n = next() % 5; n > 0; --n) text += Typeable((std::uint32_t(next()) << 8) | next());
        winsys::Headless()->SetForeignClipboard(Utf8(text));
        Press('V', false, true);
        model.Replace(text);
        break;
      }
      case 11: {
        // A copy: other programs get the letters selected.
        Press('C', false, true);
        if (sel && modelled)
          Check(winsys::Headless()->GetClipboardText().value_or("") ==
                Utf8(model.letters.substr(std::size_t(model.SelStart()), std::size_t(model.SelEnd() - model.SelStart()))));
        break;
      }
      case 12: case 13: {
        // The mouse: a click, or a drag, at x positions of the input.
        const int x1 = next() % 300, x2 = next() % 300;
        const TPoint p1 = edit->ClientToScreen(TPoint(x1, 8)), p2 = edit->ClientToScreen(TPoint(x2, 8));
        winsys::MouseMove(p1);
        winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p1);
        Pump();
        if (op == 13) {
          winsys::MouseMove(p2);
          Pump();
        }
        winsys::MouseButtonEvent(winsys::MouseButton::Left, false, op == 13 ? p2 : p1);
        Pump();
        sync = true;
        break;
      }
      case 14: {
        // A selection set by a message, at any byte.
        const int a = next(), b = next();
        SendMessage(edit->Handle(), EM_SETSEL, WPARAM(a % 80), LPARAM(b % 80));
        sync = true;
        break;
      }
      default:
        Press('Z', false, true);  // undo
        sync = true;
        break;
    }
    const AnsiString text = edit->GetText();
    Check(HeldCharsWhole(text));
    const std::size_t s = std::size_t(edit->GetSelStart()), e = s + std::size_t(edit->GetSelLength());
    Check(CharStartAt(text, s) == s && CharStartAt(text, e) == e);
    if (sync) {
      resync();
      continue;
    }
    Check(Letters(text) == model.letters);
    Check(LettersBefore(text, edit->CaretPos()) == model.caret);
    Check(LettersBefore(text, int(s)) == model.SelStart() && LettersBefore(text, int(e)) == model.SelEnd());
  }
  control.reset();
  owner.reset();
  Pump();
  return 0;
}

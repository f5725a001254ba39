// A name with a letter Windows-1251 lacks ("ü" of a port "usb-Müller") edited in the edit, the combo
// box and the spin edits: the caret, Backspace, Delete, Shift+arrows, a selection by the mouse,
// typing and pasting "ü" treat the held letter as one character, so the stored text is the text
// shown, letter for letter: a name held whole, and the letters expected.
#include <functional>
#include <string>
#include <vector>

#include "EditorsFixture.h"
#include "platform/forms/ComboBox.h"
#include "platform/rtl/CodePage.h"
#include "widgets/editors/AsgSpinEdit.h"
#include "widgets/editors/AsgUniEdit.h"

namespace {

// The byte position of letter boundary Letter (0: before the first) of 8-bit text holding letters.
int BytesBefore(const AnsiString& Text, int Letter) {
  std::size_t at = 0;
  for (int k = 0; k < Letter && at < Text.size(); ++k) at += CharSizeAt(Text, at);
  return int(at);
}
// The letters before byte position Pos.
int LettersBefore(const AnsiString& Text, int Pos) {
  int n = 0;
  for (std::size_t at = 0; at < std::size_t(Pos) && at < Text.size(); at += CharSizeAt(Text, at)) ++n;
  return n;
}

// One control of each kind, and the edit that holds its text.
struct TKind {
  const char* name;
  std::function<TWinControl*(TComponent*)> make;
  std::function<TCustomEdit*(TWinControl*)> edit;
  bool takesLetters;  // the spin edits take none typed or pasted
};

class HeldLetters : public EditorsTest {
 protected:
  // Plays a script: text is typed (a text event), {Key} pressed, {Drag a b} drags the mouse from
  // letter boundary a to b, {Paste text} pastes another program's text.
  void Play(TCustomEdit* e, const std::string& script) {
    for (std::size_t i = 0; i < script.size();) {
      if (script[i] != '{') {
        const std::size_t end = script.find('{', i);
        winsys::TextEvent(script.substr(i, end - i));
        Pump();
        i = end == std::string::npos ? script.size() : end;
        continue;
      }
      const std::size_t end = script.find('}', i);
      const std::string step = script.substr(i + 1, end - i - 1);
      i = end + 1;
      if (step.rfind("Drag ", 0) == 0) {
        int a = 0, b = 0;
        std::sscanf(step.c_str() + 5, "%d %d", &a, &b);
        // Each end a quarter into the letter beside it that the selection takes, so a press on the
        // held letter lands on its own half of it.
        const AnsiString text = e->GetText();
        const auto x = [&](int k) { return e->PosFromChar(BytesBefore(text, k)).x; };
        const int d = b > a ? 1 : -1;
        const int from = x(a) + (x(a + d) - x(a)) / 4, to = x(b) + (x(b - d) - x(b)) / 4;
        const int y = e->PosFromChar(0).y + e->LineHeight() / 2;
        MouseDownAt(e, from, y);
        MoveOver(e, (from + to) / 2, y);
        MouseUpAt(e, to, y);
      } else if (step.rfind("Paste ", 0) == 0) {
        winsys::Headless()->SetForeignClipboard(step.substr(6));
        edittest::Play("{C+v}");
      } else {
        edittest::Play("{" + step + "}");
      }
    }
  }
};

const TKind kKinds[] = {
    {"edit", [](TComponent* owner) -> TWinControl* { return new TEdit(owner); },
     [](TWinControl* c) -> TCustomEdit* { return static_cast<TEdit*>(c); }, true},
    {"combo box", [](TComponent* owner) -> TWinControl* { return new TComboBox(owner); },
     [](TWinControl* c) -> TCustomEdit* { return static_cast<TComboBox*>(c)->EditControl(); }, true},
    {"spin edit", [](TComponent* owner) -> TWinControl* { return new TAsgSpinEdit(owner); },
     [](TWinControl* c) -> TCustomEdit* { return static_cast<TAsgSpinEdit*>(c); }, false},
    {"masked spin edit", [](TComponent* owner) -> TWinControl* { return new TAdvMaskSpinEdit(owner); },
     [](TWinControl* c) -> TCustomEdit* { return static_cast<TAdvMaskSpinEdit*>(c); }, false},
};

struct TCase {
  const char* what;
  const char* script;
  const char* stored;     // the name afterwards (UTF-8)
  int caret;              // in letters
  const char* refused;    // the spin edit's name where it refuses a typed or pasted letter
};

// "usb-Müller": "ü" is letter 5 (from 0), bytes 5 to 7.
const TCase kCases[] = {
    {"Backspace after the letter", "{End}{Left}{Left}{Left}{Left}{Back}", "usb-Mller", 5, nullptr},
    {"Delete before the letter", "{Home}{Right}{Right}{Right}{Right}{Right}{Del}", "usb-Mller", 5, nullptr},
    {"the caret steps over it", "{Home}{Right}{Right}{Right}{Right}{Right}{Right}x", "usb-Müxller", 7, "usb-Müller"},
    {"and back", "{End}{Left}{Left}{Left}{Left}{Left}x", "usb-Mxüller", 6, "usb-Müller"},
    {"Shift+Right selects it", "{Home}{Right}{Right}{Right}{Right}{Right}{S+Right}u", "usb-Muller", 6, "usb-Müller"},
    {"Shift+Left selects it with the letter before", "{End}{Left}{Left}{Left}{Left}{S+Left}{S+Left}{Back}",
     "usb-ller", 4, nullptr},
    {"Shift+Left and Shift+Right back", "{End}{Left}{Left}{Left}{Left}{S+Left}{S+Left}{S+Right}{Del}", "usb-Mller", 5,
     nullptr},
    {"a selection by the mouse", "{Drag 5 6}{Del}", "usb-Mller", 5, nullptr},
    {"the mouse from the middle of the word", "{Drag 7 4}{Del}", "usb-ler", 4, nullptr},
    {"typing the letter", "{Home}{Right}{Right}{Right}{Right}{Right}{Del}ü", "usb-Müller", 6, "usb-Mller"},
    {"typing a letter of four bytes and one after it", "{End}ẞR", "usb-MüllerẞR", 12, "usb-Müller"},
    {"pasting the letter", "{End}{Paste ü}", "usb-Müllerü", 11, "usb-Müller"},
};

TEST_F(HeldLetters, KeySequencesAndTheMouseStoreTheTextShown) {
  for (const TKind& kind : kKinds) {
    for (const TCase& c : kCases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
      TWinControl* control = kind.make(form);
      control->SetParent(form);
      control->SetBounds(20, 20, 200, 24);
      Pump();
      TCustomEdit* e = kind.edit(control);
      control->SetText(*OsNameToAnsi("usb-Müller"));
      control->SetFocus();
      Pump();
      Play(e, c.script);
      const AnsiString text = e->GetText();
      const std::string shown = !kind.takesLetters && c.refused ? c.refused : c.stored;
      EXPECT_TRUE(HeldCharsWhole(text)) << AnsiToUtf8(text);
      EXPECT_EQ(AnsiToOsName(e->GetText()), shown);
      EXPECT_EQ(e->GetText(), *OsNameToAnsi(shown));
      if (kind.takesLetters || !c.refused) { EXPECT_EQ(LettersBefore(e->GetText(), e->GetSelStart()), c.caret); }
      EXPECT_EQ(CharStartAt(e->GetText(), std::size_t(e->GetSelStart())), std::size_t(e->GetSelStart()));
      delete control;
      Pump();
    }
  }
}

// A letter the code page lacks, held in an 8-bit edit or in a UTF-16 one, is as wide as the edit's
// font draws it, after a change of the font too.
TEST_F(HeldLetters, ALetterIsMeasuredInThePresentFont) {
  struct TWidthCase {
    const char* name;
    TCustomEdit* edit;
    int from, to;  // the letter's positions
  };
  auto* held = new TEdit(form);
  held->SetText(*OsNameToAnsi("Mü"));
  auto* wide = new TAsgUniEdit(form);
  wide->SetUnicodeText(u"Mü");
  for (const TWidthCase& c : {TWidthCase{"8-bit", held, 1, 4}, TWidthCase{"UTF-16", wide, 1, 2}}) {
    SCOPED_TRACE(c.name);
    c.edit->SetParent(form);
    c.edit->SetBounds(20, 20, 200, 40);
    Pump();
    for (int size : {9, 24}) {
      c.edit->GetFont()->SetSize(size);
      Pump();
      SIZE drawn{};
      HDC dc = GetDC(c.edit->Handle());
      SelectObject(dc, c.edit->GetFont()->Handle());
      GetTextExtentPoint32W(dc, u"ü", 1, &drawn);
      ReleaseDC(c.edit->Handle(), dc);
      EXPECT_GT(drawn.cx, 0);
      EXPECT_EQ(c.edit->PosFromChar(c.to).x - c.edit->PosFromChar(c.from).x, drawn.cx) << size;
    }
  }
}

}  // namespace

// The sdl backend's keyboard translation without a display: SDL's events for each layout, in the
// order and with the contents SDL delivers them from X11, go through the translator; the test reads
// what the focused window gets.
#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/sdl/SdlKeys.h"
#include "tests/platform/winsys/WinSysFixture.h"

namespace {

// A key in a layout, as SDL reports it: the symbol SDL took from the layout it read at start (the
// first of "us,ru"), and the texts the key types in the layout active now.
struct LayoutKey {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  const char* text;
  const char* shifted;
  const char* altGr;  // with right Alt held: the third level, or the plain text where there is none
};

struct Layout {
  const char* name;
  std::vector<LayoutKey> keys;
};

const Layout kUs{"us", {{SDL_SCANCODE_G, 'g', "g", "G", "g"}, {SDL_SCANCODE_F, 'f', "f", "F", "f"}}};
const Layout kUsRuRussianActive{
    "us,ru with Russian active",
    {{SDL_SCANCODE_G, 'g', "п", "П", "п"}, {SDL_SCANCODE_C, 'c', "с", "С", "с"}, {SDL_SCANCODE_F, 'f', "а", "А", "а"}}};
const Layout kRuUsLatinActive{"ru,us with us active", {{SDL_SCANCODE_G, 0x43F, "g", "G", "g"}}};
const Layout kDe{"de",
                 {{SDL_SCANCODE_Q, 'q', "q", "Q", "@"}, {SDL_SCANCODE_7, '7', "7", "/", "{"},
                  {SDL_SCANCODE_0, '0', "0", "=", "}"}, {SDL_SCANCODE_E, 'e', "e", "E", "€"},
                  {SDL_SCANCODE_A, 'a', "a", "A", "a"}, {SDL_SCANCODE_B, 'b', "b", "B", "b"},
                  {SDL_SCANCODE_C, 'c', "c", "C", "c"}}};

// The key of a layout at a scan code.
const LayoutKey& KeyOf(const Layout& L, SDL_Scancode Sc) {
  for (const LayoutKey& k : L.keys)
    if (k.scancode == Sc) return k;
  throw std::logic_error("no such key");
}

enum Chord { kPlain, kShift, kLeftAlt, kLeftAltShift, kAltGr, kCtrl };

SDL_Event KeyEvt(bool down, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event TextEvt(const char* utf8) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

class SdlKeys : public WinSysTest {
 protected:
  void SetUp() override {
    WinSysTest::SetUp();
    wnd = Top(0, 0, 100, 100);
    SetActiveWindow(wnd);
    SetFocus(wnd);
    winsys::ProcessPending();
  }

  // The events SDL sends for a key pressed with a chord: modifiers down, the key down, its text
  // (none with Ctrl: X gives a control character, which SDL drops), the key up, modifiers up. The
  // text comes in the same round of events as its key; each key a person presses, in a round of
  // its own.
  void Press(const LayoutKey& k, Chord chord) {
    struct Mod {
      SDL_Scancode sc;
      SDL_Keycode sym;
      Uint16 mod;
    };
    std::vector<Mod> mods;
    if (chord == kShift || chord == kLeftAltShift) mods.push_back({SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT});
    if (chord == kLeftAlt || chord == kLeftAltShift) mods.push_back({SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT});
    if (chord == kAltGr) mods.push_back({SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT});
    if (chord == kCtrl) mods.push_back({SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL});
    Uint16 held = 0;
    for (const Mod& m : mods) {
      held |= m.mod;
      keys.Handle(KeyEvt(true, m.sc, m.sym, held));
      winsys::ProcessPending();
    }
    keys.Handle(KeyEvt(true, k.scancode, k.sym, held));
    const char* text = chord == kShift || chord == kLeftAltShift ? k.shifted : chord == kAltGr ? k.altGr : k.text;
    if (chord != kCtrl) keys.Handle(TextEvt(text));
    winsys::ProcessPending();
    keys.Handle(KeyEvt(false, k.scancode, k.sym, held));
    winsys::ProcessPending();
    for (auto m = mods.rbegin(); m != mods.rend(); ++m) {
      held &= ~m->mod;
      keys.Handle(KeyEvt(false, m->sc, m->sym, held));
      winsys::ProcessPending();
    }
  }

  // What the window got for the key: its down message and the characters, "syskeydown syschar:п".
  std::string Got(int vk) {
    winsys::ProcessPending();
    std::string out;
    for (const Logged& l : log) {
      std::string item;
      if ((l.msg == WM_KEYDOWN || l.msg == WM_SYSKEYDOWN) && static_cast<int>(l.wParam) == vk)
        item = l.msg == WM_KEYDOWN ? "keydown" : "syskeydown";
      if (l.msg == WM_CHAR || l.msg == WM_SYSCHAR) {
        unsigned char c = static_cast<unsigned char>(l.wParam);
        std::string shown = c < 0x20 ? "^" + std::string(1, static_cast<char>('@' + c)) : AnsiToUtf8(std::string(1, static_cast<char>(c)));
        item = (l.msg == WM_CHAR ? "char:" : "syschar:") + shown;
      }
      if (item.empty()) continue;
      if (!out.empty()) out += ' ';
      out += item;
    }
    log.clear();
    return out;
  }

  HWND wnd = nullptr;
  winsys::SdlKeyTranslator keys;
};

TEST_F(SdlKeys, LayoutsTimesAltChords) {
  struct Case {
    const Layout* layout;
    Chord chord;
    SDL_Scancode key;
    const char* expected;
  };
  const Case cases[] = {
      {&kUs, kPlain, SDL_SCANCODE_G, "keydown char:g"},
      {&kUs, kShift, SDL_SCANCODE_G, "keydown char:G"},
      {&kUs, kLeftAlt, SDL_SCANCODE_F, "syskeydown syschar:f"},
      {&kUs, kAltGr, SDL_SCANCODE_G, "keydown char:g"},  // right Alt is never a shortcut
      {&kUs, kCtrl, SDL_SCANCODE_G, "keydown char:^G"},
      // The layout active now gives the mnemonic, not the one SDL read at start.
      {&kUsRuRussianActive, kPlain, SDL_SCANCODE_G, "keydown char:п"},
      {&kUsRuRussianActive, kLeftAlt, SDL_SCANCODE_G, "syskeydown syschar:п"},
      {&kUsRuRussianActive, kLeftAlt, SDL_SCANCODE_C, "syskeydown syschar:с"},
      {&kUsRuRussianActive, kLeftAltShift, SDL_SCANCODE_F, "syskeydown syschar:А"},
      {&kUsRuRussianActive, kAltGr, SDL_SCANCODE_C, "keydown char:с"},
      {&kUsRuRussianActive, kCtrl, SDL_SCANCODE_C, "keydown char:^C"},  // Ctrl shortcuts go by the key
      {&kRuUsLatinActive, kLeftAlt, SDL_SCANCODE_G, "syskeydown syschar:g"},
      {&kRuUsLatinActive, kPlain, SDL_SCANCODE_G, "keydown char:g"},
      // AltGr types the third level as text.
      {&kDe, kAltGr, SDL_SCANCODE_Q, "keydown char:@"},
      {&kDe, kAltGr, SDL_SCANCODE_7, "keydown char:{"},
      {&kDe, kAltGr, SDL_SCANCODE_E, "keydown char:€"},
      {&kDe, kLeftAlt, SDL_SCANCODE_Q, "syskeydown syschar:q"},
      {&kDe, kShift, SDL_SCANCODE_7, "keydown char:/"},
  };
  for (const Case& c : cases) {
    Press(KeyOf(*c.layout, c.key), c.chord);
    EXPECT_EQ(Got(winsys::SdlScancodeToVk(c.key, nullptr)), c.expected)
        << c.layout->name << ", chord " << c.chord << ", " << SDL_GetScancodeName(c.key);
  }
}

// The key's name is what it types in the active layout, Alt or not, so that a program can match
// what a key stands for (key tips): G under "us,ru" with Russian active is П; a third-level
// character typed with AltGr is not the key's own.
TEST_F(SdlKeys, AKeyIsNamedByWhatItTypesInTheActiveLayout) {
  struct Case {
    const Layout* layout;
    Chord chord;
    SDL_Scancode key;
    const char* name;
  };
  const Case cases[] = {
      {&kUs, kPlain, SDL_SCANCODE_G, "G"},
      {&kUsRuRussianActive, kPlain, SDL_SCANCODE_G, "П"},
      {&kUsRuRussianActive, kShift, SDL_SCANCODE_C, "С"},
      {&kRuUsLatinActive, kPlain, SDL_SCANCODE_G, "G"},
      {&kDe, kAltGr, SDL_SCANCODE_Q, "Q"},
  };
  for (const Case& c : cases) {
    Press(KeyOf(*c.layout, c.key), c.chord);
    char name[16] = {};
    const UINT scan = MapVirtualKey(winsys::SdlScancodeToVk(c.key, nullptr), MAPVK_VK_TO_VSC);
    ASSERT_EQ(GetKeyNameText(LONG(scan << 16), name, sizeof name), 1);
    EXPECT_EQ(AnsiToUtf8(name), c.name) << c.layout->name << ", chord " << c.chord;
    log.clear();
  }
}

TEST_F(SdlKeys, TextTypedWithAltGrArrivesWhole) {
  std::string typed;
  handlers[WM_CHAR] = [&](HWND, WPARAM ch, LPARAM, LRESULT&) {
    typed += static_cast<char>(ch);
    return true;
  };
  auto key = [](SDL_Scancode sc) -> const LayoutKey& { return KeyOf(kDe, sc); };
  // "a@b{c}" on a German keyboard.
  Press(key(SDL_SCANCODE_A), kPlain);
  Press(key(SDL_SCANCODE_Q), kAltGr);
  Press(key(SDL_SCANCODE_B), kPlain);
  Press(key(SDL_SCANCODE_7), kAltGr);
  Press(key(SDL_SCANCODE_C), kPlain);
  Press(key(SDL_SCANCODE_0), kAltGr);
  winsys::ProcessPending();
  EXPECT_EQ(typed, "a@b{c}");
  // Right Alt alone neither reaches the window as Alt nor opens the menu bar on its release.
  EXPECT_TRUE(Of(WM_SYSKEYDOWN).empty());
  EXPECT_TRUE(Of(WM_SYSCOMMAND).empty());
  EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
}

// The lock keys' toggles follow the keyboard's own state, Scroll Lock too, whichever program changed
// it: what SDL knows of the keyboard when the window gets it back is what GetKeyState tells.
TEST_F(SdlKeys, LockTogglesFollowTheKeyboardsState) {
  const SDL_Keymod saved = SDL_GetModState();
  const struct {
    SDL_Keymod mod;
    int num, caps, scroll;
  } cases[] = {{KMOD_NUM, 1, 0, 0}, {SDL_Keymod(KMOD_CAPS | KMOD_SCROLL), 0, 1, 1}, {KMOD_NONE, 0, 0, 0},
               {SDL_Keymod(KMOD_NUM | KMOD_CAPS | KMOD_SCROLL), 1, 1, 1}};
  for (const auto& c : cases) {
    SDL_SetModState(c.mod);
    winsys::SdlKeyTranslator::SyncLocks();
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, c.num) << c.mod;
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, c.caps) << c.mod;
    EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, c.scroll) << c.mod;
  }
  SDL_SetModState(saved);
  winsys::SdlKeyTranslator::SyncLocks();
}

}  // namespace

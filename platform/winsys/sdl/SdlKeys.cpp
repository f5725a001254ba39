#include "platform/winsys/sdl/SdlKeys.h"

#include <SDL.h>

#include <string_view>

#include "platform/rtl/CodePage.h"
#include "platform/winsys/WinSysControl.h"

namespace winsys {

int SdlScancodeToVk(int sc, bool* extended) {
  bool ext = false;
  int vk = 0;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) vk = 'A' + (sc - SDL_SCANCODE_A);
  else if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) vk = '1' + (sc - SDL_SCANCODE_1);
  else if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) vk = VK_F1 + (sc - SDL_SCANCODE_F1);
  else if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) vk = VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
  else
    switch (sc) {
      case SDL_SCANCODE_0: vk = '0'; break;
      case SDL_SCANCODE_RETURN: vk = VK_RETURN; break;
      case SDL_SCANCODE_ESCAPE: vk = VK_ESCAPE; break;
      case SDL_SCANCODE_BACKSPACE: vk = VK_BACK; break;
      case SDL_SCANCODE_TAB: vk = VK_TAB; break;
      case SDL_SCANCODE_SPACE: vk = VK_SPACE; break;
      case SDL_SCANCODE_MINUS: vk = VK_OEM_MINUS; break;
      case SDL_SCANCODE_EQUALS: vk = VK_OEM_PLUS; break;
      case SDL_SCANCODE_LEFTBRACKET: vk = VK_OEM_4; break;
      case SDL_SCANCODE_RIGHTBRACKET: vk = VK_OEM_6; break;
      case SDL_SCANCODE_BACKSLASH: vk = VK_OEM_5; break;
      case SDL_SCANCODE_SEMICOLON: vk = VK_OEM_1; break;
      case SDL_SCANCODE_APOSTROPHE: vk = VK_OEM_7; break;
      case SDL_SCANCODE_GRAVE: vk = VK_OEM_3; break;
      case SDL_SCANCODE_COMMA: vk = VK_OEM_COMMA; break;
      case SDL_SCANCODE_PERIOD: vk = VK_OEM_PERIOD; break;
      case SDL_SCANCODE_SLASH: vk = VK_OEM_2; break;
      case SDL_SCANCODE_NONUSBACKSLASH: vk = VK_OEM_102; break;
      case SDL_SCANCODE_CAPSLOCK: vk = VK_CAPITAL; break;
      case SDL_SCANCODE_PRINTSCREEN: vk = VK_SNAPSHOT; ext = true; break;
      case SDL_SCANCODE_SCROLLLOCK: vk = VK_SCROLL; break;
      case SDL_SCANCODE_PAUSE: vk = VK_PAUSE; break;
      case SDL_SCANCODE_INSERT: vk = VK_INSERT; ext = true; break;
      case SDL_SCANCODE_HOME: vk = VK_HOME; ext = true; break;
      case SDL_SCANCODE_PAGEUP: vk = VK_PRIOR; ext = true; break;
      case SDL_SCANCODE_DELETE: vk = VK_DELETE; ext = true; break;
      case SDL_SCANCODE_END: vk = VK_END; ext = true; break;
      case SDL_SCANCODE_PAGEDOWN: vk = VK_NEXT; ext = true; break;
      case SDL_SCANCODE_RIGHT: vk = VK_RIGHT; ext = true; break;
      case SDL_SCANCODE_LEFT: vk = VK_LEFT; ext = true; break;
      case SDL_SCANCODE_DOWN: vk = VK_DOWN; ext = true; break;
      case SDL_SCANCODE_UP: vk = VK_UP; ext = true; break;
      case SDL_SCANCODE_NUMLOCKCLEAR: vk = VK_NUMLOCK; ext = true; break;
      case SDL_SCANCODE_KP_DIVIDE: vk = VK_DIVIDE; ext = true; break;
      case SDL_SCANCODE_KP_MULTIPLY: vk = VK_MULTIPLY; break;
      case SDL_SCANCODE_KP_MINUS: vk = VK_SUBTRACT; break;
      case SDL_SCANCODE_KP_PLUS: vk = VK_ADD; break;
      case SDL_SCANCODE_KP_ENTER: vk = VK_RETURN; ext = true; break;
      case SDL_SCANCODE_KP_0: vk = VK_NUMPAD0; break;
      case SDL_SCANCODE_KP_PERIOD: vk = VK_DECIMAL; break;
      case SDL_SCANCODE_APPLICATION: vk = VK_APPS; ext = true; break;
      case SDL_SCANCODE_LCTRL: vk = VK_LCONTROL; break;
      case SDL_SCANCODE_LSHIFT: vk = VK_LSHIFT; break;
      case SDL_SCANCODE_LALT: vk = VK_LMENU; break;
      case SDL_SCANCODE_LGUI: vk = VK_LWIN; ext = true; break;
      case SDL_SCANCODE_RCTRL: vk = VK_RCONTROL; ext = true; break;
      case SDL_SCANCODE_RSHIFT: vk = VK_RSHIFT; break;
      case SDL_SCANCODE_RALT: vk = VK_RMENU; ext = true; break;
      case SDL_SCANCODE_RGUI: vk = VK_RWIN; ext = true; break;
      default: break;
    }
  if (extended) *extended = ext;
  return vk;
}

namespace {

// At the time of the event: what is queued of the keys before it has not been handled yet.
bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool IsModifier(int vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL: case VK_RCONTROL: case VK_LMENU: case VK_LWIN: case VK_RWIN:
    case VK_CAPITAL: case VK_NUMLOCK: case VK_SCROLL:
      return true;
    default: return false;
  }
}

// The one character of the code page a UTF-8 text stands for, or 0.
BYTE SingleChar(const char* utf8) {
  AnsiString a = Utf8ToAnsi(utf8);
  return a.size() == 1 && (a[0] != '?' || std::string_view(utf8) == "?") ? static_cast<BYTE>(a[0]) : 0;
}

}  // namespace

void SdlKeyTranslator::SyncLocks() {
  const SDL_Keymod mod = SDL_GetModState();
  SetLockKey(VK_CAPITAL, mod & KMOD_CAPS);
  SetLockKey(VK_NUMLOCK, mod & KMOD_NUM);
  SetLockKey(VK_SCROLL, mod & KMOD_SCROLL);
}

void SdlKeyTranslator::RefreshLocks() {
  if (!readLocks_ || !readLocks_()) SyncLocks();
}

bool SdlKeyTranslator::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      // AltGr only shifts the layout; its characters come as text.
      if (e.key.keysym.scancode == SDL_SCANCODE_RALT) return true;
      bool extended = false;
      int vk = SdlScancodeToVk(e.key.keysym.scancode, &extended);
      if (!vk) return true;
      Uint16 mod = e.key.keysym.mod;
      // Without NumLock the keypad's decimal key is its Del key.
      if (vk == VK_DECIMAL && !(mod & KMOD_NUM)) vk = VK_DELETE;
      if (down && !IsModifier(vk)) {
        // The key's symbol comes from the layout SDL read at start (the first one, as a rule), not
        // necessarily the active one: only a stand-in until the key's own text event arrives.
        SDL_Keycode sym = e.key.keysym.sym;
        if (sym > 0x20 && sym < 0x40000000 && sym != '?') {
          char c = rtl::cp1251::FromCodePoint(static_cast<char32_t>(sym));
          if (c != '?') SetLayoutChar(vk, static_cast<BYTE>(c));
        }
        lastKeyVk_ = vk;
        lastKeyAltGr_ = (mod & KMOD_RALT) != 0;
      } else if (vk == lastKeyVk_) {
        lastKeyVk_ = 0;
      }
      if (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) RefreshLocks();
      // The keypad's decimal key types through TranslateMessage (its WM_CHAR must carry the key's
      // data); the text event SDL sends for it only tells which character the layout gives.
      if (down) kpDecimalText_ = vk == VK_DECIMAL;
      // Scan codes in the key data are the PC keyboard's, looked up from the virtual key.
      KeyEvent(vk, down, extended, 0);
      return true;
    }
    case SDL_TEXTINPUT: {
      BYTE typed = SingleChar(e.text.text);
      if (kpDecimalText_) {
        kpDecimalText_ = false;
        if (typed) {
          // Still in time: the key's WM_KEYDOWN waits in the queue and is translated later.
          SetLayoutChar(VK_DECIMAL, typed);
          return true;
        }
      }
      // What the key types in the active layout is its character (not a third-level one): the
      // mnemonic of an Alt chord, translated from the WM_SYSKEYDOWN still waiting in the queue, and
      // the character its WM_KEYDOWN stands for (key tips are typed by it).
      if (typed && lastKeyVk_ && !lastKeyAltGr_) SetLayoutChar(lastKeyVk_, typed);
      if (Held(VK_LMENU)) return true;  // a shortcut types nothing
      if (Held(VK_CONTROL)) return true;
      TextEvent(e.text.text);
      return true;
    }
    default: return false;
  }
}

}  // namespace winsys

#pragma once
// Keyboard scripts for the text controls: "abc" types text, {Key} presses a key, with S+, C+, A+
// for Shift, Ctrl and Alt ("{S+Left}", "{C+c}", "{A+Down}"); {NumDec} is the keypad's decimal key.
#include <map>
#include <string>

#include "FormsFixture.h"

namespace edittest {

inline int VkOf(const std::string& name) {
  static const std::map<std::string, int> keys = {
      {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP}, {"Down", VK_DOWN}, {"Home", VK_HOME},
      {"End", VK_END}, {"Del", VK_DELETE}, {"Ins", VK_INSERT}, {"Back", VK_BACK}, {"Enter", VK_RETURN},
      {"Esc", VK_ESCAPE}, {"Tab", VK_TAB}, {"F4", VK_F4}, {"PgUp", VK_PRIOR}, {"PgDn", VK_NEXT},
      {"Space", VK_SPACE}, {"NumDec", VK_DECIMAL}};
  if (auto it = keys.find(name); it != keys.end()) return it->second;
  if (name.size() == 1) return std::toupper(static_cast<unsigned char>(name[0]));
  ADD_FAILURE() << "unknown key " << name;
  return 0;
}

inline void PumpAll() {
  if (Application) Application->ProcessMessages();
  winsys::Flush();
}

// A key with modifiers, through the application's message loop (dialog keys, key preview).
inline void Press(int vk, bool shift = false, bool ctrl = false, bool alt = false) {
  // Pumped after each event: a handler reads the modifier state as it was when its key came.
  auto ev = [](int k, bool down) {
    winsys::KeyEvent(k, down, false);
    PumpAll();
  };
  if (shift) ev(VK_SHIFT, true);
  if (ctrl) ev(VK_CONTROL, true);
  if (alt) ev(VK_MENU, true);
  ev(vk, true);
  ev(vk, false);
  if (alt) ev(VK_MENU, false);
  if (ctrl) ev(VK_CONTROL, false);
  if (shift) ev(VK_SHIFT, false);
}

// Plays a script into the focused window.
inline void Play(const std::string& script) {
  size_t i = 0;
  std::string text;
  auto flush = [&] {
    if (!text.empty()) {
      winsys::TextEvent(text);
      PumpAll();
    }
    text.clear();
  };
  while (i < script.size()) {
    if (script[i] == '{') {
      flush();
      size_t e = script.find('}', i);
      std::string k = script.substr(i + 1, e - i - 1);
      bool shift = false, ctrl = false, alt = false;
      while (k.size() > 2 && k[1] == '+') {
        if (k[0] == 'S') shift = true;
        if (k[0] == 'C') ctrl = true;
        if (k[0] == 'A') alt = true;
        k = k.substr(2);
      }
      Press(VkOf(k), shift, ctrl, alt);
      i = e + 1;
    } else {
      text += script[i++];
    }
  }
  flush();
}

}  // namespace edittest

#pragma once
// SDL's keyboard events as the window system's keys and characters, kept apart from the backend so
// that the translation can be tried without a display. The rules:
// - A key is its position (scancode) as a virtual key, whatever the layout.
// - What is typed comes from SDL's text events, in the 8-bit code page, so a Cyrillic layout types
//   Cyrillic.
// - The text a key types now (in the active layout, so П with "us,ru" and Russian active) is the
//   key's character for the window system (GetKeyNameText names the key by it), third-level
//   characters typed with AltGr aside.
// - Left Alt held makes a key a shortcut: that character becomes the character of its WM_SYSCHAR,
//   for menus, labels and buttons alike (Alt+П), and nothing is typed.
// - Right Alt is AltGr, the layouts' third-level shift: it is no Alt to the window system, keys held
//   with it stay ordinary keys, and what they type ("@" and "{" on a German keyboard) arrives as text.
// - Text typed with Ctrl held is not text: Ctrl+C copies and types no "c".
#include <functional>

union SDL_Event;

namespace winsys {

// Virtual key of an SDL scancode (layout-independent position of the key), and whether the key is in
// the extended set; 0 for keys without one.
int SdlScancodeToVk(int scancode, bool* extended);

class SdlKeyTranslator {
 public:
  // Hands a key or text event to the window system (KeyEvent, TextEvent, SetLayoutChar). Returns
  // false for other events.
  bool Handle(const SDL_Event& e);
  // The lock keys' toggle states from SDL's copy of the keyboard's state (Num, Caps and Scroll Lock):
  // right when the program gets the keyboard back and after its own lock keys only.
  static void SyncLocks();
  // Where the lock keys' states are read on a lock key and whenever the backend asks: the reader
  // (the X keyboard's own state, which also knows locks changed while we kept the keyboard) when it
  // can tell, else SyncLocks.
  void SetLockReader(std::function<bool()> Reader) { readLocks_ = std::move(Reader); }
  void RefreshLocks();

 private:
  std::function<bool()> readLocks_;
  int lastKeyVk_ = 0;            // the key just pressed: a text event that follows is what it types
  bool lastKeyAltGr_ = false;    // ... with AltGr held: a third-level character, not the key's own
  bool kpDecimalText_ = false;  // the next text event is the keypad decimal key's own
};

}  // namespace winsys

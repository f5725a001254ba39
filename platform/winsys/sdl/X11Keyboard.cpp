/*
 * Reads the Caps, Num and Scroll Lock state from the X server's keyboard extension. WatchLocks has
 * to succeed first: it stores the extension's event code, and until then ReadLocks and LocksOf
 * return nothing. ReadLocks asks the server, LocksOf takes the same mask out of an event, and both
 * turn it into a LockState through FromLocked.
 */
#include "platform/winsys/sdl/X11Keyboard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace winsys::x11 {

namespace {

// The event code of the keyboard extension on the one connection that watches it, -1 before.
int& KeyboardEventCode() {
  static int code = -1;
  return code;
}

LockState FromLocked(Display* d, unsigned locked) {
  // Looked up each time: the key map may have changed since.
  const unsigned num = XkbKeysymToModifiers(d, XK_Num_Lock), scroll = XkbKeysymToModifiers(d, XK_Scroll_Lock);
  // With Num_Lock on Mod2 (0x10) and no modifier for Scroll_Lock, a locked mask of 0x12 gives caps
  // and num on, scroll off.
  LockState s;
  s.caps = (locked & LockMask) != 0;
  s.num = num != 0 && (locked & num) != 0;
  s.scroll = scroll != 0 && (locked & scroll) != 0;
  return s;
}

}  // namespace

bool WatchLocks(void* display) {
  Display* d = static_cast<Display*>(display);
  if (!d) return false;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(d, &opcode, &event, &error, &major, &minor)) return false;
  if (!XkbSelectEventDetails(d, XkbUseCoreKbd, XkbStateNotify, XkbModifierLockMask, XkbModifierLockMask)) return false;
  KeyboardEventCode() = event;
  return true;
}

std::optional<LockState> ReadLocks(void* display) {
  Display* d = static_cast<Display*>(display);
  if (!d || KeyboardEventCode() < 0) return std::nullopt;
  XkbStateRec state{};
  if (XkbGetState(d, XkbUseCoreKbd, &state) != Success) return std::nullopt;
  return FromLocked(d, state.locked_mods);
}

std::optional<LockState> LocksOf(const void* sysWmMsg) {
  const auto* m = static_cast<const SDL_SysWMmsg*>(sysWmMsg);
  if (!m || m->subsystem != SDL_SYSWM_X11 || KeyboardEventCode() < 0) return std::nullopt;
  const XEvent& e = m->msg.x11.event;
  if (e.type != KeyboardEventCode()) return std::nullopt;
  const auto& xkb = reinterpret_cast<const XkbEvent&>(e);
  // The extension sends its events under one event code; xkb_type tells them apart, and xkb.state
  // is valid only for this one.
  if (xkb.any.xkb_type != XkbStateNotify) return std::nullopt;
  return FromLocked(xkb.state.display, xkb.state.locked_mods);
}

}  // namespace winsys::x11

#pragma once
// The X keyboard's lock state (Caps, Num and Scroll Lock) as the server keeps it, kept apart from
// the backend: Xlib's macros clash with our names. SDL keeps a copy of its own that it learns only
// when a window of ours gets the keyboard and toggles on the lock keys it sees; a lock set while
// our window keeps the keyboard (by another program, a second keyboard or an input tool) never
// reaches that copy. The server's state does, and it tells every change.
//
// - A lock is on when its modifier is locked: Lock for Caps Lock, the modifiers the key map gives
//   Num_Lock and Scroll_Lock. A key map that gives Scroll Lock no modifier (X's default one) has no
//   Scroll Lock state: it reads off.
#include <optional>

namespace winsys::x11 {

struct LockState {
  bool caps = false, num = false, scroll = false;
  bool operator==(const LockState&) const = default;
};

// Asks the server of the connection (a Display*) to tell each change of the locked modifiers; false
// when it has no keyboard extension.
bool WatchLocks(void* display);
// The locks as the server has them now (one round trip); none when it cannot tell.
std::optional<LockState> ReadLocks(void* display);
// The locks a system event of SDL (an SDL_SysWMmsg) reports: a change of the keyboard's state that
// WatchLocks asked for; none for any other event.
std::optional<LockState> LocksOf(const void* sysWmMsg);

}  // namespace winsys::x11

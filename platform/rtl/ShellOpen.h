#pragma once
// Opening a link in the desktop's own program (the browser, the mail program).
//
// Rules a caller can rely on:
// - Only links that begin with "http://", "https://" or "mailto:" (any case) are opened; every
//   other text, and any link holding a control character, is refused and nothing is started.
// - The link is handed to xdg-open as one argument of an argument vector (posix_spawnp, no shell),
//   in UTF-8; nothing in it is interpreted by a shell.
// - ShellOpenFile opens only an existing regular file, given to xdg-open as an absolute path.
// - The call does not wait for the program; finished openers are reaped on the next call.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/RtlTypes.h"

// Whether ShellOpenLink would open Link.
bool IsOpenableLink(std::string_view Link);
// Opens Link (Windows-1251); true when the opener was started.
bool ShellOpenLink(const AnsiString& Link);

// Opens an existing file (Windows-1251 name) in the program the desktop associates with it, through
// xdg-open as one argument; a name that is no existing regular file is refused.
bool ShellOpenFile(const AnsiString& FileName);

// Starts a program from an argument vector; true when it started. Replaceable by tests, which must
// not start a browser.
using TShellSpawn = std::function<bool(const std::vector<std::string>& Argv)>;
TShellSpawn& ShellSpawnHook();

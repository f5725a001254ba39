#pragma once
// The settings store that stands in for the registry. Each root key lives in one text file in the
// settings folder ($RK4T_SETTINGS_DIR, else $XDG_CONFIG_HOME/rk4t-console, else
// ~/.config/rk4t-console): HKEY_CURRENT_USER in "current-user.settings", HKEY_LOCAL_MACHINE in
// "local-machine.settings". A file is written whole to a temporary file and renamed over the old one.
// A file that is not a settings file (no header line), has a line longer than its limit or is larger
// than its limit is renamed to <name>.corrupt-<time>, the problem is reported through the problem
// handler, and the store starts empty. A line that does not read (a text typed in another code page,
// a bad number, a line of no known form), and the values below a key line that does not read, are
// set aside alone: they are written to <name>.corrupt-<time> as they stood, under their key lines,
// the file is written again without them, the problem is reported, and every other value is read.
// What cannot be set aside is never overwritten: the store then writes nothing.
//
// File format (UTF-8 text, LF line ends):
//   rk4t-settings 1                 the header, first line
//   # ...                           comments; blank lines are ignored
//   [Software\Key]                  a key: names from the root, separated by "\"; [] is the root
//   Name=sz:text                    a string value (expand:text for an expandable string)
//   Name=dword:0000002A             a 32-bit value, eight hexadecimal digits
//   Name=hex:01FF                   binary data, two hexadecimal digits a byte
// Names and texts are the 8-bit strings written as UTF-8 (a held character, CodePage.h, as itself);
// bytes that would be ambiguous (control characters, "%", "=", "[", "]", "\", "#", blanks at either
// end, 0x98 alone) are written as %XX. A UTF-8 byte-order mark before the header is skipped (an
// editor's "UTF-8 with BOM"), and blanks and TABs at either end of a line, of a name, a type or a
// text are not part of it (a blank typed after a value).
// Keys nest at most kMaxKeyDepth deep: a file with a deeper key is damaged, and creating a deeper
// key fails. A line holds at most 65536 bytes (its line end aside), the file at most kMaxFileBytes:
// a file with a longer line or larger than that is damaged (its reading stops there), and a write
// that would make one fails. A change that leaves the keys as they were does not write the file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlTypes.h"
#include "platform/rtl/WinTypes.h"

struct HKEY__;
using HKEY = HKEY__*;
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));

namespace rtl::settings {

enum class ValueType { String = 1, ExpandString = 2, Binary = 3, DWord = 4 };

// The deepest key below a root ("A\B" is two deep). Far beyond any real settings tree; the limit
// keeps a crafted file from nesting keys until freeing or writing them exhausts the stack or disk.
constexpr int kMaxKeyDepth = 64;
// The largest store file: far beyond what the programs write (a few hundred bytes), so that a file
// of many long lines costs no more to read, and to rewrite on every change, than this.
constexpr std::size_t kMaxFileBytes = 4u << 20;

struct Value {
  AnsiString name;
  ValueType type = ValueType::String;
  std::string data;  // the text without terminator, the four bytes of a DWORD (little-endian), or the bytes
};

struct Key {
  AnsiString name;
  std::vector<std::unique_ptr<Key>> subkeys;
  std::vector<Value> values;

  Key* FindSubkey(std::string_view Name) const;   // without regard to case
  Key* AddSubkey(std::string_view Name);          // the existing one when there is one
  bool RemoveSubkey(std::string_view Name);
  Value* FindValue(std::string_view Name);
  const Value* FindValue(std::string_view Name) const;
  void SetValue(std::string_view Name, ValueType Type, std::string Data);
  bool RemoveValue(std::string_view Name);
};

// Why a whole file is no settings file of ours.
enum class Damage { None, NotSettings, LongLine, TooLarge, Unreadable };

// A line of a file that does not read.
struct SkippedLine {
  int Line = 0;         // from 1
  std::string Text;     // as it stood, without its line end
  std::string KeyLine;  // the key line it stood under, as it stood; empty before any
  AnsiString Name;      // the value's name where that part reads, else empty
  AnsiString Reason;    // in English
};

struct ParseResult {
  Damage FileDamage = Damage::None;  // not None: the whole file, and the keys are empty
  int Line = 0;                      // where that damage was found
  AnsiString Error;                  // "line N: reason" of that damage
  std::vector<SkippedLine> Skipped;  // the lines of a file that reads which do not
};

// Parses a store file into Root: every line that reads.
ParseResult ParseStore(std::string_view Text, Key& Root);
std::string SerializeStore(const Key& Root);

// Raised by Store::Modify when the file cannot be written. ErrorCode is the errno behind it (EACCES,
// EROFS, ENOSPC, ...), 0 when no system call failed (a line or the file would be too long).
class ESettingsWriteError : public EOSError {
 public:
  ESettingsWriteError(AnsiString Message, int Code, AnsiString File)
      : EOSError(std::move(Message), Code), FileName(std::move(File)) {}
  const char* ClassName() const override { return "ESettingsWriteError"; }
  AnsiString FileName;  // the store file (8-bit)
};

// One file of the store, kept in memory and brought up to date whenever the file changes.
class Store {
 public:
  explicit Store(std::string FilePath);
  // The keys as the file holds them now.
  const Key& Read();
  // Changes the keys under a lock (other processes may write too) and stores the file when they
  // changed. Raises ESettingsWriteError when the file cannot be written; the file and the keys are
  // then unchanged.
  void Modify(const std::function<void(Key&)>& Change);
  const std::string& Path() const { return path_; }
  // The errno of the last Modify that failed to write the file, 0 when the last one wrote it (or
  // failed without a system call failing). Callers that see only their own error take the reason here.
  int LastWriteError() const { return lastWriteError_; }

 private:
  void Refresh();
  void SetFileAside(const ParseResult& Parsed);
  void SetLinesAside(std::vector<SkippedLine> Lines);
  std::string path_;
  AnsiString file_;  // the same, 8-bit; empty when the path is not UTF-8 (the file is never written)
  Key root_;
  struct Stamp {
    bool exists = false;
    long long mtime = 0, size = 0, inode = 0;
    bool operator==(const Stamp&) const = default;
  } stamp_;
  bool loaded_ = false;
  bool blocked_ = false;  // a damaged file could not be set aside: never overwrite it
  int blockedErrno_ = 0;  // why it could not
  int lastWriteError_ = 0;
  bool locked_ = false;  // Modify holds the file's lock
};

// The settings folder (8-bit; a name with characters Windows-1251 lacks is held whole). Tests point
// it elsewhere; an empty text restores the default. Empty when the name the environment gives is not
// UTF-8: there is then no store (UnheldSettingsFolder shows that name).
AnsiString SettingsFolder();
AnsiString UnheldSettingsFolder();  // empty when the folder's name is held
void SetSettingsFolder(std::string_view Folder);
// The store of a root key; nullptr for roots the store does not keep, and without a settings folder.
Store* StoreFor(HKEY Root);

// A problem found while reading a store file.
struct Problem {
  AnsiString File;                   // the store file
  Damage FileDamage = Damage::None;  // not None: the whole file, found at Line
  int Line = 0;
  std::vector<SkippedLine> Skipped;  // else these lines
  AnsiString Aside;                  // where they were kept; empty when they could not be (nothing is then written)
  AnsiString Message;                // in English
};
// The default handler writes the message to the standard error stream.
using TProblemHandler = std::function<void(const Problem& Problem)>;
void SetProblemHandler(TProblemHandler Handler);
AnsiString LastProblem();

}  // namespace rtl::settings

#pragma once
// The settings store that stands in for the registry. Each root key lives in one text file in the
// settings folder ($RK4T_SETTINGS_DIR, else $XDG_CONFIG_HOME/rk4t-console, else
// ~/.config/rk4t-console): HKEY_CURRENT_USER in "current-user.settings", HKEY_LOCAL_MACHINE in
// "local-machine.settings". A file is written whole to a temporary file and renamed over the old one.
// A file that is not a settings file, or is damaged, is renamed to <name>.corrupt-<time>, the problem
// is reported through the problem handler, and the store starts empty.
//
// File format (UTF-8 text, LF line ends):
//   rk4t-settings 1                 the header, first line
//   # ...                           comments; blank lines are ignored
//   [Software\Key]                  a key: names from the root, separated by "\"; [] is the root
//   Name=sz:text                    a string value (expand:text for an expandable string)
//   Name=dword:0000002A             a 32-bit value, eight hexadecimal digits
//   Name=hex:01FF                   binary data, two hexadecimal digits a byte
// Names and texts are the 8-bit strings written as UTF-8; bytes that would be ambiguous (control
// characters, "%", "=", "[", "]", "\", "#", blanks at either end, 0x98) are written as %XX.
// Keys nest at most kMaxKeyDepth deep: a file with a deeper key is damaged, and creating a deeper
// key fails. A line holds at most 65536 bytes (its line end aside), the file at most kMaxFileBytes:
// a file with a longer line or larger than that is damaged (its reading stops there), and a write
// that would make one fails. A change that leaves the keys as they were does not write the file.
#include <functional>
#include <memory>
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

// Parses a store file into Root; false with a reason in Error when it is not a valid store file.
bool ParseStore(std::string_view Text, Key& Root, AnsiString& Error);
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
  explicit Store(std::string FilePath) : path_(std::move(FilePath)) {}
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
  std::string path_;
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
};

// The settings folder (8-bit). Tests point it elsewhere; an empty text restores the default.
AnsiString SettingsFolder();
void SetSettingsFolder(std::string_view Folder);
// The store of a root key; nullptr for roots the store does not keep.
Store* StoreFor(HKEY Root);

// Problems found while reading the store (a damaged file set aside, ...). The default handler
// writes them to the standard error stream.
using TProblemHandler = std::function<void(const AnsiString& Message)>;
void SetProblemHandler(TProblemHandler Handler);
AnsiString LastProblem();

}  // namespace rtl::settings

#include "platform/rtl/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <map>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrUtils.h"

namespace rtl::settings {

namespace {

constexpr std::string_view kHeader = "rk4t-settings 1";
// Far longer than any line the programs write; a longer one is no settings file of theirs, and
// reading it whole would cost as much memory as it is long.
constexpr std::size_t kMaxLineBytes = 65536;

// ---- text encoding of names and strings ----

bool NeedsEscape(unsigned char b, bool atEnd) {
  return b < 0x20 || b == 0x7F || b == '%' || b == '=' || b == '[' || b == ']' || b == '\\' || b == '#' || b == 0x98 ||
         (b == ' ' && atEnd);
}

void AppendHex(std::string& out, unsigned char b) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += kDigits[b >> 4];
  out += kDigits[b & 15];
}

std::string EncodeText(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (NeedsEscape(b, i == 0 || i + 1 == s.size())) {
      out += '%';
      AppendHex(out, b);
    } else if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      out += AnsiToUtf8(s.substr(i, 1));
    }
  }
  return out;
}

bool DecodeText(std::string_view s, AnsiString& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '%') {
      if (i + 2 >= s.size()) return false;
      int hi = HexDigitValue(s[i + 1]), lo = HexDigitValue(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 3;
    } else if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return false;
      out += static_cast<char>(b);
      ++i;
    } else {
      char32_t cp = cp1251::DecodeUtf8(s, i);
      if (cp == 0xFFFD) return false;
      char c = cp1251::FromCodePoint(cp);
      if (c == '?') return false;  // no such letter in the code page: not written by us
      out += c;
    }
  }
  return true;
}

bool DecodeHex(std::string_view s, std::string& out) {
  if (s.size() % 2 != 0) return false;
  out.clear();
  out.reserve(s.size() / 2);
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = HexDigitValue(s[i]), lo = HexDigitValue(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

void SerializeKey(const Key& key, const std::string& path, std::string& out) {
  out += '[';
  out += path;
  out += "]\n";
  for (const Value& v : key.values) {
    out += EncodeText(v.name);
    out += '=';
    switch (v.type) {
      case ValueType::String: out += "sz:" + EncodeText(v.data); break;
      case ValueType::ExpandString: out += "expand:" + EncodeText(v.data); break;
      case ValueType::DWord:
        out += "dword:";
        for (int i = 3; i >= 0; --i)
          AppendHex(out, i < static_cast<int>(v.data.size()) ? static_cast<unsigned char>(v.data[i]) : 0);
        break;
      case ValueType::Binary:
        out += "hex:";
        for (char c : v.data) AppendHex(out, static_cast<unsigned char>(c));
        break;
    }
    out += '\n';
  }
  for (const auto& sub : key.subkeys) {
    std::string subPath = path.empty() ? EncodeText(sub->name) : path + "\\" + EncodeText(sub->name);
    SerializeKey(*sub, subPath, out);
  }
}

// ---- problem reports ----

AnsiString& LastProblemRef() {
  static AnsiString last;
  return last;
}

TProblemHandler& HandlerRef() {
  static TProblemHandler handler = [](const AnsiString& message) {
    std::fprintf(stderr, "rk4t-console: %s\n", AnsiToUtf8(message).c_str());
  };
  return handler;
}

void Report(const AnsiString& message) {
  LastProblemRef() = message;
  if (HandlerRef()) HandlerRef()(message);
}

AnsiString& FolderOverride() {
  static AnsiString folder;
  return folder;
}

// Makes a folder and its parents; 0, or the errno of the step that failed.
int MakeFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0)
    if (const int err = MakeFolders(path.substr(0, slash))) return err;
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  const int err = errno;
  return err == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : err;
}

std::string TimeSuffix() {
  time_t now = time(nullptr);
  struct tm tm {};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Holds an exclusive lock on "<file>.lock" for a read-modify-write cycle.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) {
      flock(fd_, LOCK_UN);
      close(fd_);
    }
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

// ---- Key ----

Key* Key::FindSubkey(std::string_view Name) const {
  for (const auto& k : subkeys)
    if (AnsiSameText(k->name, Name)) return k.get();
  return nullptr;
}

Key* Key::AddSubkey(std::string_view Name) {
  if (Key* k = FindSubkey(Name)) return k;
  subkeys.push_back(std::make_unique<Key>());
  subkeys.back()->name = AnsiString(Name);
  return subkeys.back().get();
}

bool Key::RemoveSubkey(std::string_view Name) {
  for (size_t i = 0; i < subkeys.size(); ++i) {
    if (AnsiSameText(subkeys[i]->name, Name)) {
      subkeys.erase(subkeys.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

Value* Key::FindValue(std::string_view Name) {
  for (Value& v : values)
    if (AnsiSameText(v.name, Name)) return &v;
  return nullptr;
}

const Value* Key::FindValue(std::string_view Name) const { return const_cast<Key*>(this)->FindValue(Name); }

void Key::SetValue(std::string_view Name, ValueType Type, std::string Data) {
  if (Value* v = FindValue(Name)) {
    v->type = Type;
    v->data = std::move(Data);
    return;
  }
  values.push_back(Value{AnsiString(Name), Type, std::move(Data)});
}

bool Key::RemoveValue(std::string_view Name) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (AnsiSameText(values[i].name, Name)) {
      values.erase(values.begin() + static_cast<long>(i));
      return true;
    }
  }
  return false;
}

// ---- file format ----

bool ParseStore(std::string_view Text, Key& Root, AnsiString& Error) {
  Root.subkeys.clear();
  Root.values.clear();
  Key* current = nullptr;
  bool headerSeen = false;
  int lineNo = 0;
  size_t pos = 0;
  auto fail = [&](const char* what) {
    Error = Format("line %d: %s", {lineNo, what});
    Root.subkeys.clear();
    Root.values.clear();
    return false;
  };
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view line = Text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLineBytes) return fail("line longer than 65536 bytes");
    if (!headerSeen) {
      if (line != kHeader) return fail("not a settings file (header missing)");
      headerSeen = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 2) return fail("unterminated key line");
      std::string_view path = line.substr(1, line.size() - 2);
      current = &Root;
      int depth = 0;
      while (!path.empty()) {
        if (++depth > kMaxKeyDepth) return fail("key nested too deep");
        size_t sep = path.find('\\');
        std::string_view part = path.substr(0, sep);
        AnsiString name;
        if (part.empty() || !DecodeText(part, name)) return fail("bad key name");
        current = current->AddSubkey(name);
        path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
        if (sep != std::string_view::npos && path.empty()) return fail("bad key name");
      }
      continue;
    }
    if (!current) return fail("value outside a key");
    size_t eq = line.find('=');
    size_t colon = eq == std::string_view::npos ? eq : line.find(':', eq);
    if (eq == std::string_view::npos || colon == std::string_view::npos) return fail("unreadable line");
    AnsiString name;
    if (!DecodeText(line.substr(0, eq), name)) return fail("bad value name");
    std::string_view type = line.substr(eq + 1, colon - eq - 1);
    std::string_view data = line.substr(colon + 1);
    if (type == "sz" || type == "expand") {
      AnsiString text;
      if (!DecodeText(data, text)) return fail("bad text");
      current->SetValue(name, type == "sz" ? ValueType::String : ValueType::ExpandString, std::move(text));
    } else if (type == "dword") {
      std::string bytes;
      if (data.size() != 8 || !DecodeHex(data, bytes)) return fail("bad dword");
      std::string le(bytes.rbegin(), bytes.rend());
      current->SetValue(name, ValueType::DWord, std::move(le));
    } else if (type == "hex") {
      std::string bytes;
      if (!DecodeHex(data, bytes)) return fail("bad binary data");
      current->SetValue(name, ValueType::Binary, std::move(bytes));
    } else {
      return fail("unknown value type");
    }
  }
  if (!headerSeen) return fail("not a settings file (empty)");
  return true;
}

std::string SerializeStore(const Key& Root) {
  std::string out(kHeader);
  out += "\n";
  SerializeKey(Root, std::string(), out);
  return out;
}

// ---- Store ----

namespace {
template <class S>
S StampOf(const std::string& path) {
  struct stat st {};
  S s;
  if (stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.size = st.st_size;
  s.inode = static_cast<long long>(st.st_ino);
  return s;
}
}  // namespace

void Store::Refresh() {
  auto now = StampOf<Stamp>(path_);
  if (loaded_ && now == stamp_) return;
  root_.subkeys.clear();
  root_.values.clear();
  blocked_ = false;
  if (now.exists) {
    AnsiString problem;
    std::string text;
    const AnsiString tooLarge = Format("file larger than %d bytes", {static_cast<int>(kMaxFileBytes)});
    const int fd = static_cast<unsigned long long>(now.size) > kMaxFileBytes ? -2 : open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -2) {
      problem = tooLarge;  // not read at all
    } else if (fd < 0) {
      problem = "cannot be read";
    } else {
      char buf[65536];
      ssize_t n;
      std::size_t lineBytes = 0;
      int lines = 1;
      // A line past the limit, or a file grown past its own, ends the read at once: the rest is
      // never held in memory.
      while (problem.empty() && (n = read(fd, buf, sizeof buf)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
          if (buf[i] == '\n') {
            lineBytes = 0;
            ++lines;
          } else if (++lineBytes > kMaxLineBytes + 1) {  // + 1: the CR of a CR LF
            problem = Format("line %d: line longer than 65536 bytes", {lines});
            break;
          }
        }
        if (problem.empty() && text.size() + static_cast<size_t>(n) > kMaxFileBytes) problem = tooLarge;
        if (problem.empty()) text.append(buf, static_cast<size_t>(n));
      }
      if (problem.empty() && n < 0) problem = "cannot be read";
      close(fd);
    }
    AnsiString error;
    if (problem.empty() && !ParseStore(text, root_, error)) problem = error;
    if (!problem.empty()) {
      AnsiString file = Utf8ToAnsi(path_);
      std::string aside = path_ + ".corrupt-" + TimeSuffix();
      for (int k = 1; access(aside.c_str(), F_OK) == 0 && k < 100; ++k)
        aside = path_ + ".corrupt-" + TimeSuffix() + "-" + std::to_string(k);
      if (rename(path_.c_str(), aside.c_str()) == 0) {
        Report("The settings file " + file + " is damaged (" + problem + "); it was kept as " +
               Utf8ToAnsi(aside) + " and the settings start empty.");
        now = StampOf<Stamp>(path_);
      } else {
        blockedErrno_ = errno;
        Report("The settings file " + file + " is damaged (" + problem +
               ") and could not be set aside; settings will not be saved.");
        blocked_ = true;
      }
    }
  }
  stamp_ = now;
  loaded_ = true;
}

const Key& Store::Read() {
  Refresh();
  return root_;
}

void Store::Modify(const std::function<void(Key&)>& Change) {
  const AnsiString file = Utf8ToAnsi(path_);
  lastWriteError_ = 0;
  auto fail = [&](const AnsiString& what, int err) {
    lastWriteError_ = err;
    loaded_ = false;  // the next access reads the file as it really is
    throw ESettingsWriteError(what + (err ? ": " + Utf8ToAnsi(std::strerror(err)) : AnsiString()), err, file);
  };
  const std::string folder = path_.substr(0, path_.rfind('/'));
  if (const int err = MakeFolders(folder)) fail("Cannot create the settings folder " + Utf8ToAnsi(folder), err);
  FileLock lock(path_);
  Refresh();
  if (blocked_) fail("The settings file " + file + " is damaged and cannot be set aside", blockedErrno_);
  // Most writes store what the file holds already (the console writes its time-outs at every
  // start): those leave the file alone.
  const std::string before = SerializeStore(root_);
  Change(root_);
  const std::string text = SerializeStore(root_);
  if (text == before) return;
  // A value whose line the reader would refuse is not written: the file would read as damaged.
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end - at > kMaxLineBytes) fail("A settings line would be longer than 65536 bytes", 0);
  }
  if (text.size() > kMaxFileBytes) fail("The settings file would be larger than its limit", 0);
  try {
    WriteFileAtomic(file, text);
  } catch (const EStreamError& e) {
    fail("Cannot write the settings file " + file, e.ErrorCode);
  }
  stamp_ = StampOf<Stamp>(path_);
}

// ---- folders and roots ----

AnsiString SettingsFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  if (const char* dir = std::getenv("RK4T_SETTINGS_DIR"); dir && *dir) return Utf8ToAnsi(dir);
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      struct passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  return Utf8ToAnsi(base + "/rk4t-console");
}

void SetSettingsFolder(std::string_view Folder) { FolderOverride() = AnsiString(Folder); }

Store* StoreFor(HKEY Root) {
  const char* file = Root == HKEY_CURRENT_USER    ? "current-user.settings"
                     : Root == HKEY_LOCAL_MACHINE ? "local-machine.settings"
                                                  : nullptr;
  if (!file) return nullptr;
  std::string path = OsPath(PathJoin(SettingsFolder(), file));
  static std::map<std::string, std::unique_ptr<Store>> stores;
  auto& store = stores[path];
  if (!store) store = std::make_unique<Store>(path);
  return store.get();
}

void SetProblemHandler(TProblemHandler Handler) { HandlerRef() = std::move(Handler); }

AnsiString LastProblem() { return LastProblemRef(); }

}  // namespace rtl::settings

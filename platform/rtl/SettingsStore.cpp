/*
 * Reads and writes trees of keys and values as text files and keeps one copy of each file in
 * memory. StoreFor hands out one Store per path; its Read and Modify both go through Refresh,
 * which parses the file only when its stamp has changed. Modify holds a FileLock around refresh,
 * change and write, so that programs taking the same lock do not overwrite each other's changes.
 * Damage found by Refresh goes to SetFileAside or SetLinesAside, and when these cannot keep the
 * old content they set blocked_, which makes Modify refuse. The folder override, the problem
 * handler and the last problem are shared by the whole process.
 */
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
#include <optional>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"

namespace rtl::settings {

namespace {

constexpr std::string_view kHeader = "rk4t-settings 1";
// Far longer than any line the programs write; a longer one is no settings file of theirs, and
// reading it whole would cost as much memory as it is long.
constexpr std::size_t kMaxLineBytes = 65536;

// ---- text encoding of names and strings ----

bool NeedsEscape(unsigned char b, bool atEnd) {
  // Each of these has a meaning in the file or no character of its own: "%" opens an escape, "="
  // ends a name, brackets and "\" shape key lines, "#" starts a comment, and Windows-1251 assigns
  // nothing to 0x98. A blank counts only at an end, where the reader would trim it: " a b " is
  // written as "%20a b%20".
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
    // Tested first, so that no byte of a held character is escaped or converted by itself. The
    // first byte is dropped and the rest copied: with held = 4 at i = 2, bytes 3 to 5 are copied
    // and the loop goes on at 6.
    if (const std::size_t held = HeldCharSize(s, i)) {
      out.append(s.substr(i + 1, held - 1));  // the character itself
      i += held - 1;
    } else if (NeedsEscape(b, i == 0 || i + 1 == s.size())) {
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

// Reverses EncodeText. After a false return, out may hold the part decoded so far, so callers must
// not use it.
bool DecodeText(std::string_view s, AnsiString& out) {
  out.clear();
  if (!IsValidUtf8(s)) return false;  // typed in another code page: no text of ours
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '%') {
      // Both digits must be there: in "%4" i + 2 is 2, equal to the size, and the text is refused;
      // "%41" passes and gives "A".
      if (i + 2 >= s.size()) return false;
      int hi = HexDigitValue(s[i + 1]), lo = HexDigitValue(s[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 3;
    } else if (b < 0x80) {
      // The writer escapes control bytes, so a raw one, such as a TAB inside a text, makes the
      // text unreadable.
      if (b < 0x20 || b == 0x7F) return false;
      out += static_cast<char>(b);
      ++i;
    } else {
      AppendHeldChar(out, cp1251::DecodeUtf8(s, i));
    }
  }
  return true;
}

bool DecodeHex(std::string_view s, std::string& out) {
  // An odd count would leave a digit without its partner. Empty input is accepted, so "hex:" reads
  // as a binary value of no bytes.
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

// Writes the key line, then the key's own values, then its subkeys depth first; the values must
// come before the subkeys, because a value line belongs to the last key line above it. The path
// arrives already encoded: a "\" in it is a separator, while one inside a name stands as %5C.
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
        // The data is little-endian and the text has the highest byte first: 2A 00 00 00 becomes
        // 0000002A. Bytes that a short value lacks are written as 00, since the reader insists on
        // eight digits.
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
  static TProblemHandler handler = [](const Problem& problem) {
    std::fprintf(stderr, "rk4t-console: %s\n", AnsiToOsName(problem.Message).c_str());
  };
  return handler;
}

void Report(const Problem& problem) {
  // Stored before the handler runs, so a handler that calls LastProblem gets this problem. An
  // empty handler silences the report, but the message is still kept.
  LastProblemRef() = problem.Message;
  if (HandlerRef()) HandlerRef()(problem);
}

AnsiString& FolderOverride() {
  static AnsiString folder;
  return folder;
}

// Makes a folder and its parents; 0, or the errno of the step that failed.
int MakeFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Parents come first: for "/a/b/c" where only "/a" exists, the call for "/a/b" makes that folder
  // and then "c" is made here. A slash at position 0 ends the recursion, as the root needs no
  // making.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0)
    if (const int err = MakeFolders(path.substr(0, slash))) return err;
  if (mkdir(path.c_str(), 0777) == 0) return 0;
  const int err = errno;
  // Another process may have made the folder since the first stat, so EEXIST is success when a
  // folder stands there. The errno is saved above because this stat can change it.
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

// A name beside the file that nothing holds yet: <file>.corrupt-<time>[-k].
std::string AsideName(const std::string& path) {
  std::string aside = path + ".corrupt-" + TimeSuffix();
  // The name carries whole seconds, so two files set aside within one second would share it; -1,
  // -2 and so on are then tried, up to -99.
  for (int k = 1; access(aside.c_str(), F_OK) == 0 && k < 100; ++k)
    aside = path + ".corrupt-" + TimeSuffix() + "-" + std::to_string(k);
  return aside;
}

// Holds an exclusive lock on "<file>.lock" for a read-modify-write cycle.
class FileLock {
 public:
  // The lock is on a file of its own because the store file is replaced by a rename: a lock on
  // that would stay with the old inode, and the next program would lock the new one. flock waits
  // until the present holder lets go.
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

// Blanks and TABs at either end are no part of a line or of its pieces: the writer escapes those
// it means.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Why a store file's text cannot be written (a line or the file past its limit); empty when it can.
AnsiString WhyUnwritable(std::string_view text) {
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    // The LF is not counted: a line of 65536 bytes passes and one of 65537 does not, the same
    // border that ParseStore draws.
    if (end - at > kMaxLineBytes) return "A settings line would be longer than 65536 bytes";
  }
  if (text.size() > kMaxFileBytes) return "The settings file would be larger than its limit";
  return AnsiString();
}

}  // namespace

// ---- Key ----

Key* Key::FindSubkey(std::string_view Name) const {
  for (const auto& k : subkeys)
    if (AnsiSameText(k->name, Name)) return k.get();
  return nullptr;
}

Key* Key::AddSubkey(std::string_view Name) {
  // Looking first keeps names unique without regard to case, so a file that names a key twice
  // fills one Key. The returned pointer stays good while other subkeys are added, because the
  // vector holds owning pointers and not the keys themselves.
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

// The pointer leads into the values vector, so adding or removing a value can make it invalid.
Value* Key::FindValue(std::string_view Name) {
  for (Value& v : values)
    if (AnsiSameText(v.name, Name)) return &v;
  return nullptr;
}

const Value* Key::FindValue(std::string_view Name) const { return const_cast<Key*>(this)->FindValue(Name); }

void Key::SetValue(std::string_view Name, ValueType Type, std::string Data) {
  // An existing value keeps its place and the spelling of its name. When a name stands twice under
  // one key in a file, the later line therefore wins.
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

ParseResult ParseStore(std::string_view Text, Key& Root) {
  Root.subkeys.clear();
  Root.values.clear();
  ParseResult result;
  // An editor's "UTF-8 with BOM".
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  Key* current = nullptr;
  std::string_view keyLine;  // the last key line, as it stood
  bool headerSeen = false;
  int lineNo = 0;
  size_t pos = 0;
  // Drops the keys and skipped lines gathered so far, so a caller gets either a damaged file or a
  // list of skipped lines, never both.
  auto damaged = [&](Damage what, const char* why) {
    result.FileDamage = what;
    result.Line = lineNo;
    result.Error = Format("line %d: %s", {lineNo, why});
    result.Skipped.clear();
    Root.subkeys.clear();
    Root.values.clear();
    return result;
  };
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view raw = Text.substr(pos, end - pos);
    // Without a final LF, end is the size of the text and pos goes past it, which ends the loop.
    pos = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.size() > kMaxLineBytes) return damaged(Damage::LongLine, "line longer than 65536 bytes");
    const std::string_view line = TrimBlanks(raw);
    // This test stands before the one for comments and blank lines, so neither may precede the
    // header.
    if (!headerSeen) {
      if (line != kHeader) return damaged(Damage::NotSettings, "not a settings file (header missing)");
      headerSeen = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    auto skip = [&](AnsiString name, const char* why) {
      result.Skipped.push_back(SkippedLine{lineNo, std::string(raw), std::string(keyLine), std::move(name), why});
    };
    if (line[0] == '[') {
      keyLine = raw;
      // Cleared before the key line is checked: if the line proves bad, the values below it are
      // skipped and do not land in the key above.
      current = nullptr;
      if (line.back() != ']' || line.size() < 2) {
        skip(AnsiString(), "unterminated key line");
        continue;
      }
      // Every part is read before any key is made: a line that does not read adds nothing.
      std::vector<AnsiString> names;
      const char* bad = nullptr;
      // "[]" gives an empty path, the loop does not run and the key is the root. "[A\B]" gives "A"
      // and then "B".
      for (std::string_view path = line.substr(1, line.size() - 2); !path.empty() && !bad;) {
        const size_t sep = path.find('\\');
        AnsiString name;
        if (names.size() >= static_cast<std::size_t>(kMaxKeyDepth)) bad = "key nested too deep";
        else if (!DecodeText(TrimBlanks(path.substr(0, sep)), name) || name.empty()) bad = "bad key name";
        names.push_back(std::move(name));
        path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
        // In "[A\]" nothing is left after the separator, and the loop would end as if the path had
        // been read in full.
        if (sep != std::string_view::npos && path.empty() && !bad) bad = "bad key name";
      }
      if (bad) {
        skip(AnsiString(), bad);
        continue;
      }
      current = &Root;
      for (const AnsiString& name : names) current = current->AddSubkey(name);
      continue;
    }
    if (!current) {
      skip(AnsiString(), keyLine.empty() ? "value outside a key" : "value below a key line that does not read");
      continue;
    }
    // The name ends at the first "=" and the type at the first ":" after it, so later colons
    // belong to the data: "N=sz:a:b" has the type "sz" and the text "a:b".
    size_t eq = line.find('=');
    size_t colon = eq == std::string_view::npos ? eq : line.find(':', eq);
    if (eq == std::string_view::npos || colon == std::string_view::npos) {
      skip(AnsiString(), "unreadable line");
      continue;
    }
    AnsiString name;
    if (!DecodeText(TrimBlanks(line.substr(0, eq)), name)) {
      skip(AnsiString(), "bad value name");
      continue;
    }
    const std::string_view type = TrimBlanks(line.substr(eq + 1, colon - eq - 1));
    const std::string_view data = TrimBlanks(line.substr(colon + 1));
    if (type == "sz" || type == "expand") {
      AnsiString text;
      if (!DecodeText(data, text)) {
        skip(name, "bad text");
        continue;
      }
      current->SetValue(name, type == "sz" ? ValueType::String : ValueType::ExpandString, std::move(text));
    } else if (type == "dword") {
      std::string bytes;
      if (data.size() != 8 || !DecodeHex(data, bytes)) {
        skip(name, "bad dword");
        continue;
      }
      // Turns the written order into the stored one: 0000002A decodes to 00 00 00 2A and becomes
      // 2A 00 00 00.
      std::string le(bytes.rbegin(), bytes.rend());
      current->SetValue(name, ValueType::DWord, std::move(le));
    } else if (type == "hex") {
      std::string bytes;
      if (!DecodeHex(data, bytes)) {
        skip(name, "bad binary data");
        continue;
      }
      current->SetValue(name, ValueType::Binary, std::move(bytes));
    } else {
      skip(name, "unknown value type");
    }
  }
  if (!headerSeen) return damaged(Damage::NotSettings, "not a settings file (empty)");
  return result;
}

std::string SerializeStore(const Key& Root) {
  std::string out(kHeader);
  out += "\n";
  SerializeKey(Root, std::string(), out);
  return out;
}

// ---- Store ----

namespace {
// A template because Stamp is private to Store and cannot be named here. A failed stat gives the
// default stamp, which counts as a missing file. The inode helps to notice a file replaced by a
// rename when time and size are the same.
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

Store::Store(std::string FilePath) : path_(std::move(FilePath)) {
  // The file is written through its 8-bit name: a path that has none is never written.
  if (std::optional<AnsiString> held = OsNameToAnsi(path_)) file_ = *held;
}

namespace {

AnsiString LinesText(const std::vector<SkippedLine>& lines) {
  AnsiString text;
  for (const SkippedLine& l : lines) {
    if (!text.empty()) text += ", ";
    text += Format("line %d: %s", {l.Line, l.Reason});
  }
  return text;
}

// The lines set aside, each under the key line it stood under: a settings file again once mended.
std::string AsideText(const std::string& path, const std::vector<SkippedLine>& lines) {
  std::string text(kHeader);
  text += "\n# Lines of " + path + " that could not be read, as they stood.\n";
  std::string key;
  for (const SkippedLine& l : lines) {
    // Lines in a row under one key share a single key line. A bad key line is a skipped line
    // itself, with KeyLine equal to Text, and is not written twice; the values skipped below it
    // then follow it directly.
    if (l.KeyLine != key && l.KeyLine != l.Text) text += l.KeyLine + "\n";
    key = l.KeyLine;
    text += l.Text + "\n";
  }
  return text;
}

}  // namespace

void Store::SetFileAside(const ParseResult& parsed) {
  Problem problem{file_.empty() ? OsTextToAnsi(path_) : file_, parsed.FileDamage, parsed.Line, {}, {}, {}};
  const std::string aside = AsideName(path_);
  // The rename keeps the damaged bytes as they are and frees the name, so the next Modify can
  // write a new file there.
  if (!file_.empty() && rename(path_.c_str(), aside.c_str()) == 0) {
    problem.Aside = OsTextToAnsi(aside);
    problem.Message = "The settings file " + problem.File + " is damaged (" + parsed.Error + "); it was kept as " +
                      problem.Aside + " and the settings start empty.";
  } else {
    // The errno is that of the rename and is taken before the message is built, which could change
    // it.
    blockedErrno_ = file_.empty() ? EILSEQ : errno;
    blocked_ = true;
    problem.Message = "The settings file " + problem.File + " is damaged (" + parsed.Error +
                      ") and could not be set aside; settings will not be saved.";
  }
  Report(problem);
}

void Store::SetLinesAside(std::vector<SkippedLine> lines) {
  Problem problem{file_.empty() ? OsTextToAnsi(path_) : file_, Damage::None, 0, std::move(lines), {}, {}};
  const std::string aside = AsideName(path_);
  const std::optional<AnsiString> asideFile = OsNameToAnsi(aside);
  const std::string rest = SerializeStore(root_);
  bool kept = false;
  // The rewritten text can be longer than what was read, since a raw "=" in a text comes out as
  // "%3D", so the limits are checked again.
  if (!file_.empty() && asideFile && WhyUnwritable(rest).empty()) {
    try {
      // The skipped lines must be on disk before the file is written without them. If this write
      // fails, the file is untouched; if the next one fails, the copy is removed and the store is
      // blocked.
      WriteFileAtomic(*asideFile, AsideText(path_, problem.Skipped));
      kept = true;
      WriteFileAtomic(file_, rest);
    } catch (const EStreamError& e) {
      blockedErrno_ = e.ErrorCode;
      if (kept) DeleteFile(*asideFile);  // the file still holds the lines
      kept = false;
    }
  }
  const AnsiString count = problem.Skipped.size() == 1 ? AnsiString("a line") : IntToStr(static_cast<int>(problem.Skipped.size())) + " lines";
  if (kept) {
    problem.Aside = *asideFile;
    problem.Message = "The settings file " + problem.File + " has " + count + " that could not be read (" +
                      LinesText(problem.Skipped) + "); they were kept in " + problem.Aside +
                      " and the other settings are read.";
  } else {
    // Written again, the file would lose them.
    blocked_ = true;
    if (blockedErrno_ == 0 && file_.empty()) blockedErrno_ = EILSEQ;
    problem.Message = "The settings file " + problem.File + " has " + count + " that could not be read (" +
                      LinesText(problem.Skipped) + ") and could not be set aside; settings will not be saved.";
  }
  Report(problem);
}

void Store::Refresh() {
  for (int attempt = 0;; ++attempt) {
    // Taken before the file is read: if the file changes during the read, stamp_ is the older one
    // and the next call reads again.
    auto now = StampOf<Stamp>(path_);
    if (loaded_ && now == stamp_) return;
    root_.subkeys.clear();
    root_.values.clear();
    // A block lasts only as long as the file stays as it was; once its stamp changes, for instance
    // after mending by hand, the store gets a new try.
    blocked_ = false;
    blockedErrno_ = 0;
    stamp_ = now;
    loaded_ = true;
    if (!now.exists) return;
    ParseResult parsed;
    std::string text;
    // -2 stands for a file already too large by its stamp, which is not opened; a failed open
    // gives -1.
    const int fd = static_cast<unsigned long long>(now.size) > kMaxFileBytes ? -2 : open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd == -2) {
      parsed.FileDamage = Damage::TooLarge;  // not read at all
    } else if (fd < 0) {
      parsed.FileDamage = Damage::Unreadable;
    } else {
      char buf[65536];
      ssize_t n;
      std::size_t lineBytes = 0;
      int lines = 1;
      // A line past the limit, or a file grown past its own, ends the read at once: the rest is
      // never held in memory.
      while (parsed.FileDamage == Damage::None && (n = read(fd, buf, sizeof buf)) > 0) {
        // lineBytes runs on from one buffer to the next, so a line that crosses a border is
        // counted whole. A line of 65537 bytes still passes here, and ParseStore decides once it
        // has taken off the CR.
        for (ssize_t i = 0; i < n; ++i) {
          if (buf[i] == '\n') {
            lineBytes = 0;
            ++lines;
          } else if (++lineBytes > kMaxLineBytes + 1) {  // + 1: the CR of a CR LF
            parsed.FileDamage = Damage::LongLine;
            parsed.Line = lines;
            break;
          }
        }
        if (parsed.FileDamage == Damage::None && text.size() + static_cast<size_t>(n) > kMaxFileBytes)
          parsed.FileDamage = Damage::TooLarge;
        if (parsed.FileDamage == Damage::None) text.append(buf, static_cast<size_t>(n));
      }
      if (parsed.FileDamage == Damage::None && n < 0) parsed.FileDamage = Damage::Unreadable;
      close(fd);
    }
    switch (parsed.FileDamage) {
      case Damage::TooLarge: parsed.Error = Format("file larger than %d bytes", {static_cast<int>(kMaxFileBytes)}); break;
      case Damage::Unreadable: parsed.Error = "cannot be read"; break;
      case Damage::LongLine: parsed.Error = Format("line %d: line longer than 65536 bytes", {parsed.Line}); break;
      default: parsed = ParseStore(text, root_); break;
    }
    if (parsed.FileDamage != Damage::None) {
      SetFileAside(parsed);
      // After the rename this is the stamp of a missing file, and after a failed one that of the
      // damaged file. Either way the next access finds it unchanged and does not report the
      // problem again.
      stamp_ = StampOf<Stamp>(path_);
      return;
    }
    if (parsed.Skipped.empty()) return;
    // The lines set aside and the file written again without them, as one change of the file.
    std::optional<FileLock> lock;
    // Modify holds the lock already, and flock ties a lock to one opening of the file: a second
    // one from here would wait for the first without end.
    if (!locked_) lock.emplace(path_);
    // The file may have changed before the lock was granted. Starting over also releases the lock,
    // and happens at most three times.
    if (!(StampOf<Stamp>(path_) == now) && attempt < 3) {
      loaded_ = false;  // another program wrote it meanwhile: read that
      continue;
    }
    SetLinesAside(std::move(parsed.Skipped));
    stamp_ = StampOf<Stamp>(path_);
    return;
  }
}

const Key& Store::Read() {
  // The caller gets a reference to the live tree, so pointers to keys found in it do not outlast a
  // later Read or Modify that loads the file again.
  Refresh();
  return root_;
}

void Store::Modify(const std::function<void(Key&)>& Change) {
  const AnsiString file = file_.empty() ? OsTextToAnsi(path_) : file_;
  lastWriteError_ = 0;
  // A failure can come after Change has altered root_; clearing loaded_ makes the next access drop
  // those edits.
  auto fail = [&](const AnsiString& what, int err) {
    lastWriteError_ = err;
    loaded_ = false;  // the next access reads the file as it really is
    throw ESettingsWriteError(what + (err ? ": " + OsTextToAnsi(std::strerror(err)) : AnsiString()), err, file);
  };
  if (file_.empty()) fail("The settings file " + file + " has a name that is not UTF-8", EILSEQ);
  const std::string folder = path_.substr(0, path_.rfind('/'));
  // Comes before the lock, because the lock file lies in this folder and cannot be created without
  // it.
  if (const int err = MakeFolders(folder)) fail("Cannot create the settings folder " + OsTextToAnsi(folder), err);
  FileLock lock(path_);
  locked_ = true;
  // Declared after the lock and so destroyed before it: locked_ is false again by the time the
  // lock is released, also when fail throws.
  struct Unlocked {
    bool& flag;
    ~Unlocked() { flag = false; }
  } unlocked{locked_};
  // Runs under the lock, so that Change works on what another program may just have written.
  Refresh();
  if (blocked_) fail("The settings file " + file + " is damaged and cannot be set aside", blockedErrno_);
  // Most writes store what the file holds already (the console writes its time-outs at every
  // start): those leave the file alone.
  const std::string before = SerializeStore(root_);
  Change(root_);
  const std::string text = SerializeStore(root_);
  if (text == before) return;
  // A value whose line the reader would refuse is not written: the file would read as damaged.
  if (const AnsiString why = WhyUnwritable(text); !why.empty()) fail(why, 0);
  try {
    WriteFileAtomic(file_, text);
  } catch (const EStreamError& e) {
    fail("Cannot write the settings file " + file, e.ErrorCode);
  }
  // Taken while the lock is still held, so that the store's own write does not cause the next
  // access to parse the file again.
  stamp_ = StampOf<Stamp>(path_);
}

// ---- folders and roots ----

namespace {
// The settings folder the environment names (UTF-8, as the system has it).
std::string EnvironmentFolder() {
  if (const char* dir = std::getenv("RK4T_SETTINGS_DIR"); dir && *dir) return dir;
  std::string base;
  // A relative path is passed over, as it would name another folder with each working directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      struct passwd* pw = getpwuid(getuid());
      // getpwuid returns storage that a later call may overwrite; the name is copied into base
      // right away.
      home = pw ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/rk4t-console";
}
}  // namespace

AnsiString SettingsFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  // A name that cannot be held becomes empty, and StoreFor then returns nullptr.
  return OsNameToAnsi(EnvironmentFolder()).value_or(AnsiString());
}

AnsiString UnheldSettingsFolder() {
  if (!FolderOverride().empty()) return AnsiString();
  const std::string folder = EnvironmentFolder();
  return OsNameToAnsi(folder) ? AnsiString() : OsTextToAnsi(folder);
}

void SetSettingsFolder(std::string_view Folder) { FolderOverride() = AnsiString(Folder); }

Store* StoreFor(HKEY Root) {
  const char* file = Root == HKEY_CURRENT_USER    ? "current-user.settings"
                     : Root == HKEY_LOCAL_MACHINE ? "local-machine.settings"
                                                  : nullptr;
  const AnsiString folder = SettingsFolder();
  if (!file || folder.empty()) return nullptr;
  std::string path = OsPath(PathJoin(folder, file));
  // Stores are never erased, so the returned pointers stay good until the process ends. The path
  // is the key: after SetSettingsFolder a root gets another Store, and going back to the first
  // folder finds the earlier one.
  static std::map<std::string, std::unique_ptr<Store>> stores;
  auto& store = stores[path];
  if (!store) store = std::make_unique<Store>(path);
  return store.get();
}

void SetProblemHandler(TProblemHandler Handler) { HandlerRef() = std::move(Handler); }

AnsiString LastProblem() { return LastProblemRef(); }

}  // namespace rtl::settings

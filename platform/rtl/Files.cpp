/*
 * Resolves 8-bit names against a folder name captured at start-up, turns them into system paths
 * and makes the POSIX calls behind the file, search and text routines. The simple routines report
 * failure as false, -1 or an errno value, while the whole-file helpers and the atomic writer throw
 * with the errno text. An atomic write gathers bytes in a buffer, spills them to a temporary
 * beside the target, and replaces the target when Commit renames it. The working folder and the
 * test limit on written bytes are state shared by the calls. Stale temporaries are recognised by
 * their name, their lock and the process that made them.
 */
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrUtils.h"

namespace {

// The current folder's name, or why it cannot be held (EILSEQ: not UTF-8; else getcwd's errno).
struct TFolder {
  AnsiString name;
  int error = 0;
};

// A folder whose name is longer than a path may be (ERANGE) is refused too: no name below it would
// reach the system.
std::string CurrentOsFolder(int& error) {
  std::string buf(PATH_MAX, '\0');
  if (!getcwd(buf.data(), buf.size())) {
    error = errno;
    return std::string();
  }
  error = 0;
  // getcwd leaves a C string in the oversized buffer; cutting at the first zero makes size() the
  // length of the name.
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

TFolder CaptureWorkingFolder() {
  int error = 0;
  const std::string os = CurrentOsFolder(error);
  if (error) return {AnsiString(), error};
  if (std::optional<AnsiString> held = OsNameToAnsi(os)) return {*held, 0};
  return {AnsiString(), EILSEQ};
}

// A function-local static is built on first use, so a static initializer elsewhere that asks for
// the folder gets it whatever the initialization order. SetWorkingFolder replaces the value
// through the same reference.
TFolder& WorkingFolderRef() {
  static TFolder folder = CaptureWorkingFolder();
  return folder;
}

// Capture at start-up, before anything could change the current folder.
[[maybe_unused]] const bool kCaptured = (WorkingFolderRef(), true);

// A negative value switches the limit off. WriteOut compares it with the writer's own written_, so
// it is a limit per writer, not a total over several.
Int64 g_failAfter = -1;

AnsiString OsReason(int err) { return AnsiString(std::strerror(err)); }

// Packs local time as DOS does: year since 1980, month and day in the high 16 bits, hour, minute
// and half seconds in the low 16. 2024-03-05 14:30:10 gives the date (44<<9)|(3<<5)|5 = 22629 and
// the time (14<<11)|(30<<5)|5 = 29637. An odd second is rounded down.
int DosDateTime(time_t t) {
  struct tm tm {};
  if (!localtime_r(&t, &tm)) return -1;
  int year = tm.tm_year + 1900;
  // Seven bits of year reach from 1980 to 2107. An earlier time becomes midnight of 1 January
  // 1980; a later one keeps its month, day and time and has just the year cut.
  if (year < 1980) year = 1980, tm.tm_mon = 0, tm.tm_mday = 1, tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  if (year > 2107) year = 2107;
  unsigned date = ((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday;
  unsigned time = (tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2);
  // From 2044 on the year sets the top bit and the result is negative, so callers must test for -1
  // itself and not for a value below zero. No real date packs to -1, as its month field would be
  // 15.
  return static_cast<int>((date << 16) | time);
}

// stat follows symbolic links, so a link to a folder counts as a folder. A name that cannot be
// examined counts as none.
bool IsDirectoryPath(const std::string& os) {
  struct stat st {};
  return stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

AnsiString WorkingFolder() { return WorkingFolderRef().name; }

int WorkingFolderError() { return WorkingFolderRef().error; }

// A lone delimiter is kept so that the root does not become an empty name. The stored error is
// cleared with the name, and nothing checks that the folder exists.
void SetWorkingFolder(std::string_view Folder) {
  AnsiString f(Folder);
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  WorkingFolderRef() = {f, 0};
}

// "a/" and "/b" give "a/b". An empty A returns B without its leading delimiters, so "" and "/x"
// give "x"; a B made of delimiters alone returns A unchanged.
AnsiString PathJoin(std::string_view A, std::string_view B) {
  AnsiString out(A);
  size_t start = 0;
  while (start < B.size() && (B[start] == '/' || B[start] == '\\')) ++start;
  B.remove_prefix(start);
  if (B.empty()) return out;
  if (out.empty()) return AnsiString(B);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  out += B;
  return out;
}

AnsiString ExpandFileName(std::string_view FileName) {
  AnsiString name(FileName);
  std::replace(name.begin(), name.end(), '\\', '/');
  // Tested after the replacement, so "\x" counts as absolute too. With no working folder name
  // held, PathJoin hands the relative name back and the system resolves it. Parts such as ".." are
  // not folded.
  if (!name.empty() && name[0] == '/') return name;
  return PathJoin(WorkingFolder(), name);
}

std::string OsPath(std::string_view FileName) { return AnsiToOsName(ExpandFileName(FileName)); }

bool FileExists(std::string_view FileName) {
  // An empty name would expand to the working folder itself, so it has to be turned away before
  // OsPath.
  if (FileName.empty()) return false;
  struct stat st {};
  return stat(OsPath(FileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view Directory) {
  if (Directory.empty()) return false;
  return IsDirectoryPath(OsPath(Directory));
}

bool CreateDir(std::string_view Dir) {
  if (Dir.empty()) return false;
  return mkdir(OsPath(Dir).c_str(), 0777) == 0;
}

// Recurses up to the nearest level that exists and creates the missing ones on the way back. For
// "/a/b/c" with only "/a" present, the inner call makes "/a/b" and the outer one then makes
// "/a/b/c".
bool ForceDirectories(std::string_view Dir) {
  if (Dir.empty()) return false;
  AnsiString full = ExpandFileName(Dir);
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  if (full == "/") return true;
  if (DirectoryExists(full)) return true;
  AnsiString parent = ExtractFileDir(full);
  // The comparison with full ends the recursion when a name has no shorter parent.
  if (!parent.empty() && parent != full && !ForceDirectories(parent)) return false;
  // mkdir also fails when another process has made the folder in the meantime; the second look
  // counts that as success.
  return CreateDir(full) || DirectoryExists(full);
}

bool RemoveDir(std::string_view Dir) {
  if (Dir.empty()) return false;
  return rmdir(OsPath(Dir).c_str()) == 0;
}

bool DeleteFile(std::string_view FileName) {
  if (FileName.empty()) return false;
  std::string os = OsPath(FileName);
  // Refuses a link to a folder as well, because the test follows links.
  if (IsDirectoryPath(os)) return false;
  return unlink(os.c_str()) == 0;
}

bool RenameFile(std::string_view OldName, std::string_view NewName) {
  if (OldName.empty() || NewName.empty()) return false;
  std::string from = OsPath(OldName), to = OsPath(NewName);
  struct stat st {};
  // rename would silently replace an existing target, so the new name is looked up first. lstat
  // also finds a symbolic link whose own target is missing.
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return rename(from.c_str(), to.c_str()) == 0;
}

AnsiString GetCurrentDir() {
  int error = 0;
  // Asks the system afresh instead of using WorkingFolder(). The error is dropped, and a failed
  // query converts an empty string.
  return OsTextToAnsi(CurrentOsFolder(error));
}

Int64 FileSize(std::string_view FileName) {
  struct stat st {};
  if (FileName.empty() || stat(OsPath(FileName).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

int FileAge(std::string_view FileName) {
  struct stat st {};
  if (FileName.empty() || stat(OsPath(FileName).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return DosDateTime(st.st_mtime);
}

int FileOpen(std::string_view FileName, LongWord Mode) {
  if (FileName.empty()) {
    errno = ENOENT;
    return -1;
  }
  int flags = O_CLOEXEC;
  // The lowest two bits choose the access; the sharing bits from 0x10 up have no effect here. The
  // value 3 matches no mode and is refused.
  switch (Mode & 3) {
    case fmOpenRead: flags |= O_RDONLY; break;
    case fmOpenWrite: flags |= O_WRONLY; break;
    case fmOpenReadWrite: flags |= O_RDWR; break;
    default: errno = EINVAL; return -1;
  }
  std::string os = OsPath(FileName);
  // The system would let a folder be opened for reading, and the failure would then surface only
  // at the first read.
  if (IsDirectoryPath(os)) {
    errno = EISDIR;
    return -1;
  }
  return open(os.c_str(), flags);
}

int FileCreate(std::string_view FileName) {
  if (FileName.empty()) {
    errno = ENOENT;
    return -1;
  }
  return open(OsPath(FileName).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int FileRead(int Handle, void* Buffer, int Count) {
  if (Count < 0 || (Count > 0 && !Buffer)) {
    errno = EINVAL;
    return -1;
  }
  int total = 0;
  char* p = static_cast<char*>(Buffer);
  // read may deliver less than was asked, so the loop goes on until Count is reached or the file
  // ends. A result below Count means the end of the file or an error after some bytes; -1 is
  // returned just when nothing was read.
  while (total < Count) {
    ssize_t n = read(Handle, p + total, static_cast<size_t>(Count - total));
    if (n < 0) {
      if (errno == EINTR) continue;
      return total > 0 ? total : -1;
    }
    if (n == 0) break;
    total += static_cast<int>(n);
  }
  return total;
}

int FileWrite(int Handle, const void* Buffer, int Count) {
  if (Count < 0 || (Count > 0 && !Buffer)) {
    errno = EINVAL;
    return -1;
  }
  int total = 0;
  const char* p = static_cast<const char*>(Buffer);
  while (total < Count) {
    ssize_t n = write(Handle, p + total, static_cast<size_t>(Count - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // nothing taken: asking again would never end
      // A short count leaves errno set by the failing write, which AppendTextLine relies on for
      // its message.
      return total > 0 ? total : -1;
    }
    total += static_cast<int>(n);
  }
  return total;
}

Int64 FileSeek(int Handle, Int64 Offset, int Origin) {
  // Origins outside 0 to 2 map to -1, which is refused below before lseek can see it.
  int whence = Origin == 0 ? SEEK_SET : Origin == 1 ? SEEK_CUR : Origin == 2 ? SEEK_END : -1;
  if (whence < 0) {
    errno = EINVAL;
    return -1;
  }
  return lseek(Handle, static_cast<off_t>(Offset), whence);
}

void FileClose(int Handle) {
  // Accepts the -1 of a failed open without a system call.
  if (Handle >= 0) close(Handle);
}

int FileGetDate(int Handle) {
  struct stat st {};
  if (fstat(Handle, &st) != 0) return -1;
  return DosDateTime(st.st_mtime);
}

// ---- FindFirst / FindNext ----

struct TSearchState {
  // All matches, collected and sorted by FindFirst. Copies of a TSearchRec share this state, so
  // advancing one advances the others.
  std::vector<TSearchRec> entries;
  size_t next = 0;
};

bool MatchesMask(std::string_view FileName, std::string_view Mask) {
  // Iterative wildcard match with one backtrack point: linear in practice, no recursion depth.
  size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
  while (n < FileName.size()) {
    if (m < Mask.size() && Mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < Mask.size() &&
               (Mask[m] == '?' || AnsiUpperChar(Mask[m]) == AnsiUpperChar(FileName[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string_view::npos) {
      // The last "*" takes one more character and matching resumes behind it. For "*.txt" and
      // "a.b.txt" the first dot matches but "b" fails against "t", so the star grows to "a", "a."
      // and "a.b", after which ".txt" fits.
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < Mask.size() && Mask[m] == '*') ++m;
  // "*.*" also matches names without a dot, as it always has.
  if (m + 2 == Mask.size() && Mask.substr(m) == ".*") return true;
  // The name is used up here, so the mask must be too. The rule above holds for any mask with just
  // ".*" left: "read.*" matches "read".
  return m == Mask.size();
}

// Reads the whole folder before returning, so later changes in it do not disturb the search. An
// earlier search in F is dropped first. With no match the result is FindNext's ENOENT.
int FindFirst(std::string_view Path, int Attr, TSearchRec& F) {
  FindClose(F);
  AnsiString path(Path);
  std::replace(path.begin(), path.end(), '\\', '/');
  AnsiString folder = ExtractFilePath(path);
  AnsiString mask = ExtractFileName(path);
  if (mask.empty()) mask = "*";
  const std::string osFolder = OsPath(folder.empty() ? AnsiString(".") : folder);
  DIR* dir = opendir(osFolder.c_str());
  if (!dir) return errno ? errno : ENOENT;
  auto state = std::make_shared<TSearchState>();
  // Read-only and archive bits do not filter. Attr 0 gives 0x1E, which excludes hidden, system,
  // volume and folder entries; faDirectory gives 0x0E; faAnyFile gives 0 and excludes nothing.
  int excluded = ~Attr & (faHidden | faSysFile | faVolumeID | faDirectory);
  while (dirent* e = readdir(dir)) {
    // A name that is not UTF-8 has no 8-bit form: nothing could reach that file again by it.
    const std::optional<AnsiString> held = OsNameToAnsi(e->d_name);
    if (!held) continue;
    const AnsiString& name = *held;
    if (!MatchesMask(name, mask)) continue;
    // Built from the system's own bytes and not from the converted name, so it is certain to reach
    // the same entry.
    std::string full = osFolder + "/" + e->d_name;
    struct stat st {};
    // A link whose target is missing fails stat and is described by lstat as the link itself; it
    // then gets faSysFile below. An entry that vanished since readdir fails both and is skipped.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;
    TSearchRec rec;
    rec.Name = name;
    rec.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    rec.Time = DosDateTime(st.st_mtime);
    rec.Attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
    // "." and ".." are not hidden, so they are listed with the other folders.
    if (name.size() > 1 && name[0] == '.' && name != "..") rec.Attr |= faHidden;
    if (access(full.c_str(), W_OK) != 0 && errno == EACCES) rec.Attr |= faReadOnly;
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) rec.Attr |= faSysFile;
    if (rec.Attr & excluded) continue;
    rec.ExcludeAttr = excluded;
    state->entries.push_back(std::move(rec));
  }
  closedir(dir);
  // readdir gives no fixed order.
  std::sort(state->entries.begin(), state->entries.end(),
            [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; });
  F.FindHandle = state;
  return FindNext(F);
}

int FindNext(TSearchRec& F) {
  auto state = F.FindHandle;
  if (!state || state->next >= state->entries.size()) return ENOENT;
  const TSearchRec& e = state->entries[state->next++];
  // Copied field by field because the stored entry has an empty FindHandle; assigning the whole
  // record would end the search after one step. At the end F keeps the last entry's values.
  F.Name = e.Name;
  F.Size = e.Size;
  F.Time = e.Time;
  F.Attr = e.Attr;
  F.ExcludeAttr = e.ExcludeAttr;
  return 0;
}

void FindClose(TSearchRec& F) { F.FindHandle.reset(); }

// ---- text and whole files ----

std::vector<AnsiString> SplitTextLines(std::string_view Text) {
  std::vector<AnsiString> lines;
  size_t start = 0, i = 0;
  while (i < Text.size()) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(Text.substr(start, i - start));
      // CR LF is one line end, so "a\r\n\r\nb" gives "a", an empty line and "b".
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // A line end at the very end starts no further line: "a\n" gives one line, and an empty text
  // gives none.
  if (start < Text.size()) lines.emplace_back(Text.substr(start));
  return lines;
}

std::string_view DosTextEnd(std::string_view Text) {
  const std::size_t end = Text.find('\x1A');
  if (end == std::string_view::npos) return Text;
  // One other character after the first 0x1A makes the byte part of the text: "a\x1A" gives "a",
  // while "a\x1A" followed by "b" comes back whole.
  for (std::size_t i = end + 1; i < Text.size(); ++i)
    if (Text[i] != '\x1A' && Text[i] != ' ' && Text[i] != '\t' && Text[i] != '\r' && Text[i] != '\n') return Text;
  return Text.substr(0, end);
}

AnsiString ReadFileBytes(std::string_view FileName) {
  int h = FileOpen(FileName, fmOpenRead);
  if (h < 0) {
    int err = errno;
    throw EFOpenError(Format("Cannot open file \"%s\"", {AnsiString(FileName)}) + "\n" + OsReason(err), err);
  }
  AnsiString data;
  // Sized once for a regular file, so a large file is not copied as it grows.
  struct stat st {};
  // The size is merely a hint. The loop below reads to the real end, so a file that grows or
  // reports size 0 is still read in full.
  if (fstat(h, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    int n = FileRead(h, buf, sizeof buf);
    if (n < 0) {
      int err = errno;
      FileClose(h);
      throw EReadError(AnsiString("Stream read error\n") + OsReason(err), err);
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  FileClose(h);
  return data;
}

std::vector<AnsiString> ReadTextLines(std::string_view FileName) {
  return SplitTextLines(ReadFileBytes(FileName));
}

void WriteTextLines(std::string_view FileName, const std::vector<AnsiString>& Lines) {
  AnsiString text;
  for (const AnsiString& line : Lines) {
    text += line;
    text += "\r\n";
  }
  WriteFileAtomic(FileName, text);
}

void AppendTextLine(std::string_view FileName, std::string_view Line) {
  std::string os = OsPath(FileName);
  // With O_APPEND the system puts each write at the current end of the file, even when another
  // process appends too.
  int h = open(os.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (h < 0) {
    int err = errno;
    throw EFCreateError(Format("Cannot create file \"%s\"", {AnsiString(FileName)}) + "\n" + OsReason(err), err);
  }
  AnsiString text(Line);
  text += "\r\n";
  int n = FileWrite(h, text.data(), static_cast<int>(text.size()));
  // Saved before FileClose, which may change errno.
  int err = errno;
  FileClose(h);
  if (n != static_cast<int>(text.size())) throw EWriteError(AnsiString("Stream write error\n") + OsReason(err), err);
}

// Follows links in the last part of the name; links among the folders are left to the system.
// "/a/l" pointing to "../b/f" becomes "/a/../b/f". A name that does not exist ends the walk, so a
// link to a missing file yields the file to be made.
std::string WrittenOsPath(std::string_view OsName) {
  std::string path(OsName);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    // The spare byte tells a complete link from a cut one: a result that fills the buffer means
    // the link grew since lstat. readlink adds no terminating zero, hence the resize below.
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) break;
    link.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return path;
}

TAtomicFileWriter::TAtomicFileWriter(std::string_view FileName) : fileName_(FileName) {
  // Through a symbolic link the file it names is replaced, beside itself (a rename stays on its
  // file system), and the link stays.
  target_ = WrittenOsPath(OsPath(FileName));
  // Keep the permissions of the file being replaced.
  mode_t mode = 0666;
  struct stat st {};
  const bool existed = stat(target_.c_str(), &st) == 0;
  if (existed) mode = st.st_mode & 07777;
  // Two writers of one file at a time (one writing the file again in another form) each have
  // their own temporary.
  static std::atomic<unsigned> writers{0};
  // TemporaryOf takes this name apart again, so the two must change together. A first writer in
  // process 4321 for "/d/a.txt" uses "/d/a.txt.tmp-4321-0".
  temp_ = target_ + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(writers++);
  handle_ = open(temp_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, existed ? mode : 0666);
  if (handle_ < 0) {
    const int err = errno;
    throw EFCreateError(Format("Cannot create file \"%s\"", {fileName_}) + "\n" + OsReason(err), err);
  }
  // The mode given to open is narrowed by the umask, so the old permissions are set again
  // explicitly.
  if (existed) fchmod(handle_, mode);
  // The lock tells a cleaner that the temporary is being written; it lives on its own open file, so
  // that the handle's close can report its errors before the rename while the lock still holds.
  lock_ = open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
  // Going on without a lock is allowed, as the cleaner also looks at which process holds the file
  // open.
  if (lock_ >= 0) flock(lock_, LOCK_EX);
  // The buffer grows with what is written: a small file costs no megabyte.
}

// Without a successful Commit the temporary is removed here and the target stays as it was.
// Discard comes first so that the name is gone before the lock is released.
TAtomicFileWriter::~TAtomicFileWriter() {
  Discard();
  Unlock();
}

void TAtomicFileWriter::Unlock() {
  if (lock_ < 0) return;
  close(lock_);
  lock_ = -1;
}

// handle_ also serves as the state: once it is -1, Write, ReadBack and Commit throw, and a second
// Discard does nothing.
void TAtomicFileWriter::Discard() {
  if (handle_ < 0) return;
  close(handle_);
  handle_ = -1;
  unlink(temp_.c_str());
}

// Does not return. The error is passed by value because the close and unlink in Discard may change
// errno.
void TAtomicFileWriter::Fail(int err) {
  Discard();
  throw EWriteError(Format("Cannot write file \"%s\"", {fileName_}) + "\n" + OsReason(err), err);
}

void TAtomicFileWriter::Write(std::string_view Bytes) {
  if (handle_ < 0) throw EWriteError(Format("Cannot write file \"%s\"", {fileName_}));
  if (buffer_.size() + Bytes.size() <= kBufferSize) {
    buffer_.append(Bytes);
    return;
  }
  // Earlier bytes must reach the file first, or a large piece written directly would overtake
  // them.
  Flush();
  if (Bytes.size() >= kBufferSize)
    WriteOut(Bytes);
  else
    buffer_.append(Bytes);
}

void TAtomicFileWriter::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void TAtomicFileWriter::WriteOut(std::string_view Bytes) {
  std::size_t done = 0;
  while (done < Bytes.size()) {
    std::size_t chunk = Bytes.size() - done;
    if (g_failAfter >= 0) {
      // With a limit of 10 and 25 bytes to write, the first pass is cut to 10 and the second
      // fails, so the break falls exactly at the limit.
      if (written_ >= g_failAfter) Fail(EIO);
      chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(g_failAfter - written_));
    }
    const ssize_t n = write(handle_, Bytes.data() + done, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
}

void TAtomicFileWriter::ReadBack(Int64 At, std::size_t Size, char* Out) {
  if (handle_ < 0) throw EReadError(Format("Cannot read file \"%s\"", {fileName_}));
  // pread sees just what is in the file, so buffered bytes go out first. It leaves the write
  // position alone, and writing continues at the end.
  Flush();
  std::size_t done = 0;
  while (done < Size) {
    const ssize_t n = pread(handle_, Out + done, Size - done, static_cast<off_t>(At + static_cast<Int64>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero bytes means the range runs past the end of the file, which sets no errno; it is
      // reported as EIO.
      const int err = n < 0 ? errno : EIO;
      throw EReadError(Format("Cannot read file \"%s\"", {fileName_}) + "\n" + OsReason(err), err);
    }
    done += static_cast<std::size_t>(n);
  }
}

void TAtomicFileWriter::Commit() {
  if (handle_ < 0) throw EWriteError(Format("Cannot write file \"%s\"", {fileName_}));
  Flush();
  // The data must be on disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (fsync(handle_) != 0) Fail(errno);
  const int h = handle_;
  // Cleared before the close so that Discard cannot close the same number twice; the failure paths
  // below therefore remove the temporary themselves.
  handle_ = -1;
  if (close(h) != 0) {
    const int err = errno;
    unlink(temp_.c_str());
    throw EWriteError(Format("Cannot write file \"%s\"", {fileName_}) + "\n" + OsReason(err), err);
  }
  if (rename(temp_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    unlink(temp_.c_str());
    Unlock();
    throw EWriteError(Format("Cannot write file \"%s\"", {fileName_}) + "\n" + OsReason(err), err);
  }
  Unlock();
}

namespace {

// Whether a running process of that number holds the file open, but for this process's handle Own
// (Unknown where it cannot be looked at: the process of another user).
bool HeldOpenBy(pid_t Pid, const struct stat& File, int Own, bool& Unknown) {
  Unknown = false;
  // Signal 0 sends nothing and just checks that the process exists. Any error but ESRCH, such as a
  // lack of permission, leaves it counted as running.
  if (kill(Pid, 0) != 0 && errno == ESRCH) return false;
  const std::string folder = "/proc/" + std::to_string(Pid) + "/fd";
  DIR* d = opendir(folder.c_str());
  if (!d) {
    // Gone since, or not ours to look at.
    Unknown = errno != ENOENT;
    return false;
  }
  bool held = false;
  // The caller has the file open itself, and that handle must not count when the number is this
  // process's own.
  const std::string own = Pid == getpid() ? std::to_string(Own) : std::string();
  while (const dirent* e = readdir(d)) {
    if (e->d_name == own) continue;
    // stat goes through the /proc entry to the open file; device and inode identify it whatever
    // its name.
    struct stat st {};
    if (e->d_name[0] != '.' && stat((folder + "/" + e->d_name).c_str(), &st) == 0 && st.st_dev == File.st_dev &&
        st.st_ino == File.st_ino) {
      held = true;
      break;
    }
  }
  closedir(d);
  return held;
}

// The writer's number in a temporary's name "<base>.tmp-PID-N"; 0 for a name that is none.
pid_t TemporaryOf(std::string_view Name, std::string_view Base) {
  // For the base "a.txt", "a.txt.tmp-4321-0" gives 4321, while "a.txt.tmp-x-0" gives 0.
  const std::string head = std::string(Base) + ".tmp-";
  if (Name.size() <= head.size() || Name.compare(0, head.size(), head) != 0) return 0;
  Name.remove_prefix(head.size());
  const std::size_t dash = Name.find('-');
  auto digits = [](std::string_view s) {
    // Ten digits are enough for INT_MAX and keep stoll within range.
    return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (dash == std::string_view::npos || !digits(Name.substr(0, dash)) || !digits(Name.substr(dash + 1))) return 0;
  const long long pid = std::stoll(std::string(Name.substr(0, dash)));
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

void RemoveStaleAtomicTemporaries(std::string_view FileName) {
  // Resolved as the writer does it, so the search runs in the folder where the temporaries are
  // made.
  const std::string target = WrittenOsPath(OsPath(FileName));
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  // Names are gathered first so that the folder is not changed while it is being read.
  std::vector<std::pair<std::string, pid_t>> found;
  while (const dirent* e = readdir(d))
    if (const pid_t pid = TemporaryOf(e->d_name, base)) found.emplace_back(folder + "/" + e->d_name, pid);
  closedir(d);
  for (const auto& [path, pid] : found) {
    // O_NOFOLLOW refuses a symbolic link of that name, and O_NONBLOCK keeps a named pipe from
    // stalling the open.
    const int h = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (h < 0) continue;
    struct stat st {};
    bool unknown = false;
    // A writer at work holds the lock; where the file system has no such locks, its process holds
    // the file open. The lock stays taken here while the file goes.
    const bool locked = flock(h, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // A file is kept when its owner cannot be examined. A process number reused by an unrelated
    // program does not keep it, since that program does not hold this file open.
    if (!locked && fstat(h, &st) == 0 && S_ISREG(st.st_mode) && !HeldOpenBy(pid, st, h, unknown) && !unknown)
      unlink(path.c_str());
    close(h);
  }
}

void WriteFileAtomic(std::string_view FileName, std::string_view Bytes) {
  // If Write or Commit throws, the writer's destructor tidies up.
  TAtomicFileWriter writer(FileName);
  writer.Write(Bytes);
  writer.Commit();
}

namespace rtl::testing {
// Stays in force until set again, and reaches writers already open because WriteOut reads it on
// each pass.
void FailAtomicWritesAfter(Int64 Bytes) { g_failAfter = Bytes; }
}  // namespace rtl::testing

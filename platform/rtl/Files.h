#pragma once
// Files and folders. Every name is 8-bit text (Windows-1251) and is converted to UTF-8 only at the
// system call; "\" separates folders as "/" does. The program never changes the process's current
// folder: relative names are resolved against WorkingFolder(), captured once at start-up.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/rtl/RtlTypes.h"

// The folder the program started in (8-bit, without a trailing delimiter; a name with characters
// Windows-1251 lacks is held whole, see CodePage.h). Tests may set it. Empty when its name cannot be
// held: relative names then still reach it, and WorkingFolderError says why.
AnsiString WorkingFolder();
// 0 when the working folder's name is held; else why not: EILSEQ for a name that is not UTF-8, or
// the error of asking the system for it (ENOENT: the folder was removed).
int WorkingFolderError();
void SetWorkingFolder(std::string_view Folder);

// Joins name parts with "/", dropping doubled delimiters; an absolute later part does not restart
// the path (callers build names below a folder they chose).
AnsiString PathJoin(std::string_view A, std::string_view B);
template <class... Rest>
AnsiString PathJoin(std::string_view A, std::string_view B, std::string_view C, const Rest&... rest) {
  return PathJoin(PathJoin(A, B), C, rest...);
}
// An 8-bit name as the system sees it: UTF-8, "\" turned into "/", relative names below the
// working folder.
std::string OsPath(std::string_view FileName);
// The absolute 8-bit form of a name (relative names below the working folder).
AnsiString ExpandFileName(std::string_view FileName);

bool FileExists(std::string_view FileName);       // a file (not a folder) of that name exists
bool DirectoryExists(std::string_view Directory);
bool CreateDir(std::string_view Dir);
bool ForceDirectories(std::string_view Dir);      // creates every missing level
bool RemoveDir(std::string_view Dir);             // an empty folder
bool DeleteFile(std::string_view FileName);
bool RenameFile(std::string_view OldName, std::string_view NewName);  // never replaces a file
AnsiString GetCurrentDir();  // to be shown: bytes that are not UTF-8 become "?"
Int64 FileSize(std::string_view FileName);        // -1 when the file cannot be examined
int FileAge(std::string_view FileName);           // DOS date and time, -1 when missing

// Mode bits of FileOpen and TFileStream.
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;
constexpr Word fmCreate = 0xFF00;

// Handle routines: a handle is a file descriptor; -1 reports failure (errno tells why).
int FileOpen(std::string_view FileName, LongWord Mode);
int FileCreate(std::string_view FileName);
int FileRead(int Handle, void* Buffer, int Count);
int FileWrite(int Handle, const void* Buffer, int Count);
Int64 FileSeek(int Handle, Int64 Offset, int Origin);  // origin 0 start, 1 current, 2 end
void FileClose(int Handle);
int FileGetDate(int Handle);                           // DOS date and time, -1 on failure

// Attributes of FindFirst.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

struct TSearchRec {
  int Time = 0;          // DOS date and time of the last change
  Int64 Size = 0;
  int Attr = 0;
  AnsiString Name;
  int ExcludeAttr = 0;
  std::shared_ptr<struct TSearchState> FindHandle;
};

// Path is a folder and a mask with "*" and "?" (matched without regard to case); folders are
// listed only when Attr asks for faDirectory, hidden files (names with a leading dot) only for
// faHidden; names that are not UTF-8 never. The result is 0 on success, else an errno value.
// Entries come in name order.
int FindFirst(std::string_view Path, int Attr, TSearchRec& F);
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
bool MatchesMask(std::string_view FileName, std::string_view Mask);

// Text files of 8-bit lines. Writing ends every line with CR LF; reading accepts CR LF, LF and CR.
// Reading raises EFOpenError, writing EFCreateError or EWriteError.
std::vector<AnsiString> SplitTextLines(std::string_view Text);
// The text before a DOS end-of-file byte (0x1A, what DOS editors and "copy /a" leave after the last
// line) that only blanks and line ends follow; the whole text when there is none.
std::string_view DosTextEnd(std::string_view Text);
std::vector<AnsiString> ReadTextLines(std::string_view FileName);
void WriteTextLines(std::string_view FileName, const std::vector<AnsiString>& Lines);
void AppendTextLine(std::string_view FileName, std::string_view Line);

// Whole-file helpers. ReadFileBytes raises EFOpenError. WriteFileAtomic writes to a temporary file
// beside the target, flushes it and renames it over the target, so readers see the old file or the
// new one, never a part; on failure the old file is intact, the temporary is removed and EFCreateError
// (or EWriteError) is raised.
// A target that is a symbolic link keeps the link: the file it names (through every link of a chain)
// is the one replaced, or made when it is not there yet.
AnsiString ReadFileBytes(std::string_view FileName);
void WriteFileAtomic(std::string_view FileName, std::string_view Bytes);
// The OS path a file is written at: the path itself, or where its symbolic links lead (a relative link
// from the folder of the link). A chain of more than 40 links is left where it stops.
std::string WrittenOsPath(std::string_view OsName);

namespace rtl::testing {
// Makes the next atomic writes fail after this many bytes (-1: off), to test that a failure midway
// leaves the old file intact.
void FailAtomicWritesAfter(Int64 Bytes);
}  // namespace rtl::testing

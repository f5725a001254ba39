#pragma once
// The child process in which the database library reads a file (.mdb, .accdb), never in ours: a
// damaged file can make it loop, take gigabytes or crash.
//
// Rules a caller can check:
// - The child is bounded by what a damaged file does and a genuine one never does. Memory: it may use
//   3 x the file's size + 100 MB beyond what it starts with (what our allocator held free is given
//   back first, so that the library's blocks show): memory in use, its anonymous resident memory and
//   what of it went to swap, never the address space it reserves. The child looks at it every 10 ms
//   of its processor time, we every 50 ms; past the bound it is stopped and the file refused as "not a
//   database file, or a damaged one: reading it took N MB of memory, more than the M MB it may take"
//   (so does memory the system refuses it). Progress: each row read (and each page checked in front
//   of the library) is progress, as is what the child tells and each piece of the answer; a child
//   that spends 3 s of processor time, one more for every whole 20 MB of the file, without any is
//   stopped and the file refused with "reading it made no progress in N s of processor time".
//   Processor time, not the clock: a busy machine slows a reading but never stops one, and a genuine
//   file of any size, read row by row, is never refused for its size. (The longest a genuine file
//   goes without a row is the library passing pages that hold none of them: here some 0.1 s for every
//   20 MB.) With the address sanitizer the child gets three times the memory and 256 MB more, and
//   five times the time.
// - What comes back is told by its length first, and held to the memory bound too.
// - A crash of the library, or a child that ends without a whole answer, refuses the file as "not a
//   database file, or a damaged one"; a failure the work raises comes back as EAdvGridError with its
//   message. What the child writes on the terminal goes nowhere; its files are held to 1 MB.
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

namespace office {

struct TDatabaseBounds {
  long long MemoryBytes;
  long long StallMs;  // processor time without progress
};
// The bounds of reading a file of that many bytes.
TDatabaseBounds DatabaseBounds(long long FileBytes);

// Sends the whole answer to the parent, once: false when it cannot (the parent is gone, or it was sent).
using TDatabaseAnswer = std::function<bool(std::string_view)>;

// Runs Work in a child process within Bounds and gives what it answered; FileName names the file in
// refusals. Work sends its answer when it is done; a work that sends none is a failure.
std::string RunDatabaseChild(const AnsiString& FileName, const TDatabaseBounds& Bounds,
                             const std::function<void(const TDatabaseAnswer&)>& Work);

// What the last child took, as the watch saw it every 50 ms: its longest stretch of processor time
// without progress, and the most memory it held beyond what it started with.
struct TDatabaseChildFigures {
  long long StallMs = 0;
  long long MemoryBytes = 0;
};
TDatabaseChildFigures LastDatabaseChildFigures();

// Progress of the work in the child (a row read, a page checked); nothing outside a child.
void DatabaseProgress();

}  // namespace office

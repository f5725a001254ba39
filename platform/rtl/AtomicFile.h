#pragma once
// A file replaced whole, written in pieces (WriteFileAtomic of Files.h for bytes already at hand).
#include <string>
#include <string_view>

#include "platform/rtl/Files.h"

// The same, written piece by piece: the constructor creates the temporary file (EFCreateError),
// Write buffers and writes (EWriteError), Commit flushes, syncs and renames it over the target (the
// file a symbolic link names: the link stays). ReadBack gives bytes written so far, for a check of
// the file before it replaces the target. A writer destroyed or failed before its Commit removes the
// temporary and leaves the target alone. The temporary is "<target>.tmp-PID-N"; the writer holds it
// open and locked (flock) from its creation until it is renamed or removed, so that one its process
// left when it was killed can be told from one being written (RemoveStaleAtomicTemporaries).
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(std::string_view FileName);
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
  ~TAtomicFileWriter();
  void Write(std::string_view Bytes);
  // Size bytes from At into Out (EReadError when they are not there).
  void ReadBack(Int64 At, std::size_t Size, char* Out);
  void Commit();

 private:
  static constexpr std::size_t kBufferSize = 1 << 20;
  void Flush();
  void WriteOut(std::string_view Bytes);
  [[noreturn]] void Fail(int err);
  void Discard();
  void Unlock();
  AnsiString fileName_;
  std::string target_, temp_;
  std::string buffer_;
  int handle_ = -1;
  int lock_ = -1;  // holds the lock on the temporary until after its rename

  Int64 written_ = 0;
};


// Removes the temporaries that writers of FileName left behind when they died part-way (killed, or
// the machine stopped): every "<target>.tmp-PID-N" beside the file a write of FileName replaces that
// no writer holds locked and no running process of that number holds open, whatever its age. The
// temporary of a writer still at work (in this process or another) stays. Nothing is raised: what
// cannot be looked at or removed stays.
void RemoveStaleAtomicTemporaries(std::string_view FileName);

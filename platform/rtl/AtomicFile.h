#pragma once
// A file replaced whole, written in pieces (WriteFileAtomic of Files.h for bytes already at hand).
#include <string>
#include <string_view>

#include "platform/rtl/Files.h"

// The same, written piece by piece: the constructor creates the temporary file (EFCreateError),
// Write buffers and writes (EWriteError), Commit flushes, syncs and renames it over the target (the
// file a symbolic link names: the link stays). ReadBack gives bytes written so far, for a check of
// the file before it replaces the target. A writer destroyed or failed before its Commit removes the
// temporary and leaves the target alone.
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
  AnsiString fileName_;
  std::string target_, temp_;
  std::string buffer_;
  int handle_ = -1;
  Int64 written_ = 0;
};


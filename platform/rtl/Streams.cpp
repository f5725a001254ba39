/*
 * Reads and writes bytes in memory, strings and open files through one interface with a current
 * position. ReadBuffer, WriteBuffer and CopyFrom in the base class build on the virtual Read and
 * Write and turn a short transfer into an exception, while Read itself just returns fewer bytes,
 * or 0 at the end. TMemoryStream owns its buffer, but the inherited Read goes through data_ and
 * size_, so SetPointer must follow whatever may move or resize the buffer.
 */
#include "platform/rtl/Streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

#include "platform/rtl/Exceptions.h"

namespace {
// Target position of a seek, or -1 when it would fall before the start or overflow.
Int64 SeekTarget(Int64 current, Int64 size, Int64 offset, int origin) {
  Int64 base;
  switch (origin) {
    case soFromBeginning: base = 0; break;
    case soFromCurrent: base = current; break;
    case soFromEnd: base = size; break;
    default: return -1;
  }
  Int64 target;
  // A target past the end is allowed: the memory and string streams then read 0 bytes there, and a
  // write grows them to reach it.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
  return target;
}
}  // namespace

// ---- TStream ----

Int64 TStream::GetSize() {
  // Finds the size by seeking to the end, then puts the position back, so it needs a stream that
  // can seek.
  Int64 pos = Seek(0, soFromCurrent);
  Int64 size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::SetSize(Int64) {}

void TStream::ReadBuffer(void* Buffer, int Count) {
  // Read shows errors and end of data alike as a smaller count, so anything but Count fails. Bytes
  // read before the failure stay consumed.
  if (Count < 0 || (Count != 0 && Read(Buffer, Count) != Count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int Count) {
  if (Count < 0 || (Count != 0 && Write(Buffer, Count) != Count)) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  if (!Source) throw EReadError("Stream read error");
  // Count 0 means the whole source from its start, not nothing; any other count copies from the
  // source's current position.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->GetSize();
  }
  if (Count < 0) throw EReadError("Stream read error");
  Int64 result = Count;
  // The extra byte keeps the buffer from being empty when the source is. The cap makes blocks of
  // at most 61441 bytes: 100000 bytes go as 61441 and 38559.
  std::vector<char> buffer(static_cast<size_t>(std::min<Int64>(Count, 0xF000)) + 1);
  while (Count > 0) {
    int n = static_cast<int>(std::min<Int64>(Count, static_cast<Int64>(buffer.size())));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    Count -= n;
  }
  return result;
}

// ---- TCustomMemoryStream ----

void TCustomMemoryStream::SetPointer(const void* Ptr, Int64 Size) {
  // Only the address is kept, so the memory must stay valid until the next SetPointer.
  data_ = static_cast<const char*>(Ptr);
  size_ = Size;
}

int TCustomMemoryStream::Read(void* Buffer, int Count) {
  if (Count <= 0 || position_ >= size_) return 0;
  Int64 n = std::min<Int64>(Count, size_ - position_);
  std::memcpy(Buffer, data_ + position_, static_cast<size_t>(n));
  position_ += n;
  return static_cast<int>(n);
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, int Origin) {
  Int64 target = SeekTarget(position_, size_, Offset, Origin);
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  // WriteBuffer takes an int count, so a larger size must be refused before the cast.
  if (size_ > INT_MAX) throw EWriteError("Stream write error");
  if (size_ != 0) Stream->WriteBuffer(data_, static_cast<int>(size_));
}

void TCustomMemoryStream::SaveToFile(std::string_view FileName) {
  // Replaced whole, so a failure midway leaves the old file as it was.
  WriteFileAtomic(FileName, std::string_view(data_, static_cast<size_t>(size_)));
}

// ---- TMemoryStream ----

void TMemoryStream::Reserve(Int64 Size) {
  try {
    if (Size > static_cast<Int64>(buffer_.max_size())) throw std::bad_alloc();
    buffer_.resize(static_cast<size_t>(Size));
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
  // Resizing may have moved the buffer. size_ still holds the old size here; the caller sets the
  // new one.
  SetPointer(buffer_.data(), size_);
}

int TMemoryStream::Write(const void* Buffer, int Count) {
  if (Count <= 0) return 0;
  Int64 end = position_ + Count;
  if (end > size_) {
    // Reserve may throw, so size_ and position_ change only after it. Writing 5 bytes at position
    // 10 of a 12-byte stream gives end 15 and grows it to 15.
    Reserve(end);
    size_ = end;
  }
  std::memcpy(buffer_.data() + position_, Buffer, static_cast<size_t>(Count));
  SetPointer(buffer_.data(), size_);
  position_ = end;
  return Count;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  Reserve(NewSize);
  size_ = NewSize;
  SetPointer(buffer_.data(), size_);
  // Shrinking pulls the position back to the new end.
  if (position_ > NewSize) position_ = NewSize;
}

void TMemoryStream::Clear() {
  buffer_.clear();
  // clear alone keeps the capacity; this asks for the memory to be given back.
  buffer_.shrink_to_fit();
  size_ = 0;
  position_ = 0;
  SetPointer(nullptr, 0);
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  // The source is rewound, so its whole content is loaded wherever its position stood.
  Stream->SetPosition(0);
  Int64 count = Stream->GetSize();
  SetSize(count);
  if (count > INT_MAX) throw EReadError("Stream read error");
  if (count != 0) Stream->ReadBuffer(buffer_.data(), static_cast<int>(count));
  // SetSize keeps an old position that still fits, so it is set to the start here.
  position_ = 0;
}

void TMemoryStream::LoadFromFile(std::string_view FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

// ---- THandleStream ----

int THandleStream::Read(void* Buffer, int Count) {
  int n = FileRead(handle_, Buffer, Count);
  // A failed read becomes 0 bytes, which ReadBuffer then reports as an exception.
  return n < 0 ? 0 : n;
}

int THandleStream::Write(const void* Buffer, int Count) {
  int n = FileWrite(handle_, Buffer, Count);
  return n < 0 ? 0 : n;
}

Int64 THandleStream::Seek(Int64 Offset, int Origin) { return FileSeek(handle_, Offset, Origin); }

void THandleStream::SetSize(Int64 NewSize) {
  // Leaves the position at the new end, whether the file grows or shrinks.
  Seek(NewSize, soFromBeginning);
  if (NewSize < 0 || ftruncate(handle_, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(AnsiString("Stream write error\n") + std::strerror(errno));
}

// ---- TFileStream ----

TFileStream::TFileStream(std::string_view FileName, Word Mode, Cardinal) : THandleStream(-1), fileName_(FileName) {
  // All bits of fmCreate must be set; sharing some of them with another mode is not enough.
  if ((Mode & fmCreate) == fmCreate) {
    handle_ = FileCreate(FileName);
    if (handle_ < 0) {
      // Saved at once, since building the message may change errno. The destructor does not run
      // after a throw here, and no handle is open yet.
      int err = errno;
      throw EFCreateError(Format("Cannot create file \"%s\"", {fileName_}) + "\n" + std::strerror(err));
    }
  } else {
    handle_ = FileOpen(FileName, Mode);
    if (handle_ < 0) {
      int err = errno;
      throw EFOpenError(Format("Cannot open file \"%s\"", {fileName_}) + "\n" + std::strerror(err));
    }
  }
}

TFileStream::~TFileStream() { FileClose(handle_); }

// ---- TStringStream ----

int TStringStream::Read(void* Buffer, int Count) {
  Int64 size = GetSize();
  if (Count <= 0 || position_ >= size) return 0;
  Int64 n = std::min<Int64>(Count, size - position_);
  std::memcpy(Buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return static_cast<int>(n);
}

int TStringStream::Write(const void* Buffer, int Count) {
  if (Count <= 0) return 0;
  Int64 end = position_ + Count;
  try {
    // Grows up to end, which also covers a gap left by seeking past the end.
    if (end > GetSize()) data_.resize(static_cast<size_t>(end));
  } catch (const std::exception&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
  std::memcpy(data_.data() + position_, Buffer, static_cast<size_t>(Count));
  position_ = end;
  return Count;
}

Int64 TStringStream::Seek(Int64 Offset, int Origin) {
  Int64 target = SeekTarget(position_, GetSize(), Offset, Origin);
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

void TStringStream::SetSize(Int64 NewSize) {
  if (NewSize < 0) throw EStreamError("Invalid stream size");
  data_.resize(static_cast<size_t>(NewSize));
  if (position_ > NewSize) position_ = NewSize;
}

AnsiString TStringStream::ReadString(int Count) {
  Int64 size = GetSize();
  if (Count <= 0 || position_ >= size) return AnsiString();
  Int64 n = std::min<Int64>(Count, size - position_);
  AnsiString out = data_.substr(static_cast<size_t>(position_), static_cast<size_t>(n));
  position_ += n;
  return out;
}

void TStringStream::WriteString(std::string_view AString) {
  if (AString.size() > INT_MAX) throw EWriteError("Stream write error");
  // The result needs no check: Write takes all the bytes or throws.
  Write(AString.data(), static_cast<int>(AString.size()));
}

RK4T_PUBLISHED(TStream)
RK4T_PUBLISHED(TCustomMemoryStream)
RK4T_PUBLISHED(TMemoryStream)
RK4T_PUBLISHED(THandleStream)
RK4T_PUBLISHED(TFileStream)
RK4T_PUBLISHED(TStringStream)

#pragma once
// Streams with the class library's semantics: TStream and its memory, file, handle and string
// descendants. Counts are bytes; positions may lie past the end (a write there fills the gap with
// zeros); ReadBuffer/WriteBuffer raise when fewer bytes move than asked.
#include <string_view>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/rtl/Persistent.h"

constexpr int soFromBeginning = 0;
constexpr int soFromCurrent = 1;
constexpr int soFromEnd = 2;
enum TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
  RK4T_CLASS(TStream, TObject)
 public:
  // Reads up to Count bytes into Buffer; returns how many were read (0 at the end).
  virtual int Read(void* Buffer, int Count) = 0;
  // Writes Count bytes; returns how many were written.
  virtual int Write(const void* Buffer, int Count) = 0;
  // Moves the position; returns the new position, or -1 when the position cannot be set.
  virtual Int64 Seek(Int64 Offset, int Origin) = 0;

  Int64 GetPosition() { return Seek(0, soFromCurrent); }
  void SetPosition(Int64 Pos) { Seek(Pos, soFromBeginning); }
  Int64 Position() { return GetPosition(); }
  virtual Int64 GetSize();
  Int64 Size() { return GetSize(); }
  virtual void SetSize(Int64 NewSize);

  void ReadBuffer(void* Buffer, int Count);         // EReadError "Stream read error"
  void WriteBuffer(const void* Buffer, int Count);  // EWriteError "Stream write error"
  // Copies Count bytes from Source's position; Count 0 copies the whole of Source from its start.
  Int64 CopyFrom(TStream* Source, Int64 Count);
};

// A stream over memory the class owns or borrows: reading, seeking and saving.
class TCustomMemoryStream : public TStream {
  RK4T_CLASS(TCustomMemoryStream, TStream)
 public:
  int Read(void* Buffer, int Count) override;
  Int64 Seek(Int64 Offset, int Origin) override;
  Int64 GetSize() override { return size_; }
  const void* Memory() const { return data_; }
  void SaveToStream(TStream* Stream);
  void SaveToFile(std::string_view FileName);

 protected:
  void SetPointer(const void* Ptr, Int64 Size);
  const char* data_ = nullptr;
  Int64 size_ = 0;
  Int64 position_ = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  RK4T_CLASS(TMemoryStream, TCustomMemoryStream)
 public:
  TMemoryStream() = default;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;
  void* Memory() { return buffer_.data(); }
  const void* Memory() const { return buffer_.data(); }
  int Write(const void* Buffer, int Count) override;
  void SetSize(Int64 NewSize) override;
  void Clear();
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(std::string_view FileName);
  Int64 Capacity() const { return static_cast<Int64>(buffer_.capacity()); }

 private:
  void Reserve(Int64 Size);
  std::vector<char> buffer_;
};

// A stream over a file handle the caller owns.
class THandleStream : public TStream {
  RK4T_CLASS(THandleStream, TStream)
 public:
  explicit THandleStream(int AHandle) : handle_(AHandle) {}
  int Read(void* Buffer, int Count) override;
  int Write(const void* Buffer, int Count) override;
  Int64 Seek(Int64 Offset, int Origin) override;
  void SetSize(Int64 NewSize) override;
  int Handle() const { return handle_; }

 protected:
  int handle_;
};

// A stream over a named file: fmCreate creates (or empties) it, otherwise fmOpenRead,
// fmOpenWrite or fmOpenReadWrite open it; share modes are accepted and have no effect.
// Failures raise EFCreateError "Cannot create file ..." or EFOpenError "Cannot open file ...",
// with the system's reason on a second line.
class TFileStream : public THandleStream {
  RK4T_CLASS(TFileStream, THandleStream)
 public:
  TFileStream(std::string_view FileName, Word Mode, Cardinal Rights = 0);
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  ~TFileStream() override;
  const AnsiString& FileName() const { return fileName_; }

 private:
  AnsiString fileName_;
};

// A stream over an 8-bit string.
class TStringStream : public TStream {
  RK4T_CLASS(TStringStream, TStream)
 public:
  explicit TStringStream(AnsiString AString = AnsiString()) : data_(std::move(AString)) {}
  int Read(void* Buffer, int Count) override;
  int Write(const void* Buffer, int Count) override;
  Int64 Seek(Int64 Offset, int Origin) override;
  Int64 GetSize() override { return static_cast<Int64>(data_.size()); }
  void SetSize(Int64 NewSize) override;
  const AnsiString& DataString() const { return data_; }
  AnsiString ReadString(int Count);
  void WriteString(std::string_view AString);

 private:
  AnsiString data_;
  Int64 position_ = 0;
};

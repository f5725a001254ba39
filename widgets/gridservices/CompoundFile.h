#pragma once
// Compound files (the container of .xls workbooks): the header, the sector allocation table with its
// extension sectors, the directory and the streams in full or in mini sectors. Every sector number,
// chain and size is checked against the file: a chain that loops, leaves the file or ends early, and a
// stream above Limits().MaxPartBytes, is refused with the reason (ReadFailure), never followed. A file
// read from disk is read where its parts lie: only the streams asked for are held.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/RtlTypes.h"

namespace office {

class TCompoundFile {
 public:
  // Reads Size bytes at At into Out; raises on failure.
  using TReadAt = std::function<void(std::uint64_t At, std::size_t Size, char* Out)>;
  // The file's bytes; FileName names it in failures.
  TCompoundFile(const AnsiString& FileName, std::string Bytes);
  // The file itself, read where its parts lie (only the streams asked for are held in memory).
  explicit TCompoundFile(const AnsiString& FileName);
  // Bytes read through Read.
  TCompoundFile(const AnsiString& FileName, std::uint64_t Size, TReadAt Read);
  // The stream of that name (letter case ignored, ASCII names) directly below the root, read into
  // Out (whose memory is used again); false when there is none. One stored there twice is refused:
  // readers differ in which they take (and one in a storage below, an embedded object's, is not it).
  bool ReadStream(std::u16string_view Name, std::string& Out) const;
  // The names of the streams directly below the root, in directory order.
  std::vector<std::u16string> TopLevelStreams() const;
  // Whether a storage (a folder of streams: macros, embedded objects) lies directly below the root.
  bool HoldsStorages() const;
  [[noreturn]] void Fail(const AnsiString& Reason) const;
  const AnsiString& FileName() const { return FFileName; }

 private:
  struct TEntry {
    std::u16string Name;
    int Type = 0;
    std::uint32_t Left = 0xFFFFFFFF, Right = 0xFFFFFFFF, Child = 0xFFFFFFFF;
    std::uint32_t Start = 0;
    std::uint64_t Size = 0;
  };
  void Open();
  std::uint32_t U32(std::size_t Offset) const;
  // Sectors of the file appended to Out, runs of neighbours read at once.
  void AppendSectors(const std::vector<std::uint32_t>& Sectors, std::string& Out) const;
  std::vector<std::uint32_t> Chain(std::uint32_t Start, const std::vector<std::uint32_t>& Table, std::size_t Limit) const;
  void ReadChain(std::uint32_t Start, std::uint64_t Size, std::string& Out) const;
  // The entries directly below the root, in directory order.
  std::vector<std::uint32_t> TopLevel() const;

  AnsiString FFileName;
  std::uint64_t FSize = 0;
  TReadAt FRead;
  std::string FHeader;
  std::size_t FSectorSize = 512, FSectorCount = 0;
  std::uint32_t FMiniCutoff = 4096;
  std::vector<std::uint32_t> FFat, FMiniFat;
  std::vector<TEntry> FEntries;
  std::string FMiniStream;
};

// A stream to write: its name and its bytes in pieces (held by the caller until written).
struct TStreamPieces {
  std::u16string Name;
  std::vector<std::string_view> Pieces;
  std::uint64_t Size() const;
};

// A new compound file (version 3, 512-byte sectors) of streams directly below its root: streams under
// the 4096-byte cutoff go to the mini stream, the directory is a balanced tree in the order readers
// search it (length, then upper-case name). Written piece by piece to Out; its size is returned.
std::uint64_t WriteCompoundFile(const std::vector<TStreamPieces>& Streams, const std::function<void(std::string_view)>& Out);
std::string WriteCompoundFile(const std::vector<std::pair<std::u16string, std::string>>& Streams);

}  // namespace office

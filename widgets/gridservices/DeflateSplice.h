#pragma once
// A part of a zip package written again with edits of its bytes, as raw deflate data for the package
// being made. Where the part was deflated, its compressed bytes up to the last block that ends before
// the first edit are kept as they are, and only the rest is compressed anew: a block may end on any
// bit, so the bits of that last byte start the new data, whose window begins with the bytes kept
// (their last 32 KB, as the inflater has them). A part of hundreds of megabytes edited near its end
// so costs one inflation of it, not a compression; what is compressed anew is compressed at the
// fastest level. A part stored or packed otherwise is compressed whole. The part is read to its end, and its bytes must match the CRC-32 the package gives them (the
// bytes kept are never inflated by the package's reader, which checks it). Failures to read the part
// raise ReadFailure naming the package.
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/gridservices/OfficeZip.h"

namespace office {

// Bytes of a part, from At on, replaced by Text (Length 0: Text put in there).
struct TByteEdit {
  std::int64_t At = 0;
  std::int64_t Length = 0;
  std::string Text;
};

class TDeflateSplice {
 public:
  // Edits in order and apart, none past End; the part ends at End, what follows is left out. Finds
  // where the part's compressed bytes stop being kept (one inflation up to the first edit).
  TDeflateSplice(TZipReader& From, std::string Part, std::vector<TByteEdit> Edits, std::int64_t End);
  TDeflateSplice(const TDeflateSplice&) = delete;
  TDeflateSplice& operator=(const TDeflateSplice&) = delete;
  ~TDeflateSplice();
  // Up to Size more bytes of the raw deflate data; 0 at its end.
  std::size_t Read(char* Out, std::size_t Size);
  // Once Read gave 0: the bytes of the part written and their CRC-32.
  std::uint64_t Size() const { return static_cast<std::uint64_t>(FKeptAt + FTailSize); }
  std::uint32_t Crc() const;
  // The compressed bytes kept as they were (the bits of a byte split between old and new not counted).
  std::int64_t KeptBytes() const { return FKeptRaw; }

 private:
  // The part's bytes as stored: raw deflate data when it was deflated, else unpacked.
  zip_file_t* OpenStored();
  void FindSplice();
  void StartTail();
  // Up to Size more bytes of the part from the splice on, as stored ones unpacked; 0 at its end.
  std::size_t Source(char* Out, std::size_t Size);
  // What Source reads where the part was deflated.
  std::size_t Inflated(char* Out, std::size_t Size);
  // Reads the part past End to its end and checks its CRC-32.
  void CheckWhole();
  // The next bytes of the part as edited into FPlain, none at End.
  bool NextPlain();
  void Deflate(int Flush);
  [[noreturn]] void Damaged(const char* Why) const;

  TZipReader& FFrom;
  std::string FPart;
  std::vector<TByteEdit> FEdits;
  std::int64_t FEnd;
  bool FDeflated = false;
  std::uint32_t FStoredCrc = 0;
  zip_file_t* FFile = nullptr;

  // The splice: raw bytes kept whole, then Bits (1..7) low bits of the byte after them; the part's
  // bytes before it, their CRC-32 and the window they leave.
  std::int64_t FKeptRaw = 0;
  int FBits = 0;
  unsigned char FSplitByte = 0;
  std::int64_t FKeptAt = 0;
  std::uint32_t FKeptCrc = 0;
  std::string FWindow;

  // Copy: the kept bytes; Tail: the rest inflated, edited and deflated; Finished: the last of that.
  enum TPhase { Copy, Tail, Finished, Done } FPhase = Copy;
  std::int64_t FCopied = 0;
  std::unique_ptr<z_stream> FInflate, FDeflate;
  std::vector<char> FRaw;  // stored bytes read for the inflater
  std::int64_t FPos = 0;   // the part's offset of the next byte from Source
  std::size_t FEdit = 0;   // the next edit
  std::string FPlain;      // bytes of the part as edited, for the deflater
  std::string FOut;        // deflated bytes not handed out yet
  std::size_t FOutAt = 0;
  std::int64_t FTailSize = 0;
  std::uint32_t FTailCrc = 0;
  std::int64_t FSourceSize = 0;  // the part's bytes from the splice on, as read
  std::uint32_t FSourceCrc = 0;
};

}  // namespace office

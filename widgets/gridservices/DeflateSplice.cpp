/*
 * Replaces byte ranges of one zip part's unpacked text and hands out the result as a raw Deflate
 * stream, recompressing only from the last block boundary at or before the first edit. The
 * constructor inflates the part up to that edit to find the boundary, then reopens it. Read copies
 * the stored bytes before the boundary unchanged, then loops: NextPlain merges source bytes and
 * edits into FPlain, and Deflate packs them into FOut. Two checksums run side by side: FSourceCrc
 * over the old text proves the part whole, FTailCrc over the new text feeds Crc.
 */
#include "widgets/gridservices/DeflateSplice.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {

constexpr std::size_t kChunk = std::size_t(64) << 10;
// The farthest back a Deflate match can point, so also the most text a stream resumed at a
// boundary needs.
constexpr unsigned kWindow = 32768;

}  // namespace

TDeflateSplice::TDeflateSplice(TZipReader& From, std::string Part, std::vector<TByteEdit> Edits, std::int64_t End)
    : FFrom(From), FPart(std::move(Part)), FEdits(std::move(Edits)), FEnd(End), FRaw(kChunk) {
  // Must precede FindSplice, which runs its checksum on from FKeptCrc and leaves that value in
  // place when it finds no boundary.
  FKeptCrc = FTailCrc = FSourceCrc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
  FindSplice();
  // Read again from its start: the bytes kept are copied, the rest inflated anew.
  zip_fclose(FFile);
  FFile = nullptr;
  FFile = OpenStored();
}

TDeflateSplice::~TDeflateSplice() {
  // Both stream pointers are reset where their init fails, so only initialised streams are ended
  // here.
  if (FInflate) inflateEnd(FInflate.get());
  if (FDeflate) deflateEnd(FDeflate.get());
  if (FFile) zip_fclose(FFile);
}

// Joins the checksums of the kept and the new text without reading the kept text again. It covers
// the whole result only once Read has come to its end.
std::uint32_t TDeflateSplice::Crc() const {
  return static_cast<std::uint32_t>(crc32_combine(FKeptCrc, FTailCrc, static_cast<z_off_t>(FTailSize)));
}

// Callers go on as if control never comes back from here: a negative count is cast to a size right
// after the check.
void TDeflateSplice::Damaged(const char* Why) const { FFrom.Fail("part " + AnsiString(FPart) + " is damaged (" + Why + ")"); }

zip_file_t* TDeflateSplice::OpenStored() { return FFrom.OpenStored(FPart, FDeflated, FStoredCrc); }

// Each boundary found overwrites the one before, so the fields end up describing the last one not
// past the first edit.
void TDeflateSplice::FindSplice() {
  FFile = OpenStored();
  if (!FDeflated) return;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) throw std::bad_alloc();
  // Ends the local inflater on every way out, exceptions included.
  struct TEnd {
    z_stream& Z;
    ~TEnd() { inflateEnd(&Z); }
  } end{z};
  const std::int64_t first = FEdits.empty() ? FEnd : std::min(FEdits.front().At, FEnd);
  std::vector<unsigned char> out(kChunk), window(kWindow);
  auto* in = reinterpret_cast<unsigned char*>(FRaw.data());
  uLong crc = FKeptCrc;
  unsigned char before = 0;  // the last byte of the block of stored bytes before the one in hand
  bool read = false;         // all stored bytes are in (the inflater may still hold bits of them)
  for (;;) {
    if (z.avail_in == 0 && !read) {
      // Saved before the buffer is refilled: a block may end while none of the new bytes is used
      // yet, and its split byte is then the last of the old ones.
      if (z.next_in) before = z.next_in[-1];
      const zip_int64_t n = zip_fread(FFile, in, kChunk);
      if (n < 0) Damaged(zip_file_strerror(FFile));
      read = n == 0;
      if (n > 0) {
        z.next_in = in;
        z.avail_in = static_cast<uInt>(n);
      }
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_BLOCK stops at the end of each block, where the inflater holds less than a byte.
    const int ret = inflate(&z, Z_BLOCK);
    // Running out of input is normal between reads; it means a cut stream only once the file has
    // no more to give.
    if (ret == Z_BUF_ERROR && read) Damaged("its data ends early");
    if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) Damaged(z.msg ? z.msg : "it does not inflate");
    crc = crc32(crc, out.data(), static_cast<uInt>(out.size() - z.avail_out));
    if (static_cast<std::int64_t>(z.total_out) > Limits().MaxPartBytes)
      FFrom.Fail("part " + AnsiString(FPart) + " unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes");
    // Tested before the boundary is recorded, so one past the first edit never replaces a usable
    // one. A block ending exactly at the edit still counts.
    if (ret == Z_STREAM_END || static_cast<std::int64_t>(z.total_out) > first) break;
    // At the end of a block (128) that is not the last (64), whose bytes end the data.
    if ((z.data_type & 128) && !(z.data_type & 64)) {
      // The bits of the last byte read that belong to the next block. With 3 unused, FBits is 5
      // and that byte is left out of FKeptRaw, as the new stream must write it again; with 0 the
      // cut falls between bytes.
      const int unused = z.data_type & 7;
      FKeptRaw = static_cast<std::int64_t>(z.total_in) - (unused ? 1 : 0);
      FBits = unused ? 8 - unused : 0;
      FSplitByte = z.next_in > in ? z.next_in[-1] : before;
      FKeptAt = static_cast<std::int64_t>(z.total_out);
      FKeptCrc = static_cast<std::uint32_t>(crc);
      uInt length = 0;
      if (inflateGetDictionary(&z, window.data(), &length) != Z_OK) Damaged("it does not inflate");
      FWindow.assign(reinterpret_cast<const char*>(window.data()), length);
    }
  }
}

void TDeflateSplice::StartTail() {
  if (FBits) {
    // Moves the file past the split byte, whose upper bits reach the inflater through inflatePrime
    // instead.
    unsigned char b = 0;
    if (zip_fread(FFile, &b, 1) != 1) Damaged("its data ends early");
    FSplitByte = b;
  }
  const auto* window = reinterpret_cast<const Bytef*>(FWindow.data());
  const auto windowSize = static_cast<uInt>(FWindow.size());
  FDeflate = std::make_unique<z_stream>();
  // The fastest level: the edits of a styles part begin at its first list's count, so a part of
  // hundreds of megabytes may be compressed anew nearly whole.
  if (deflateInit2(FDeflate.get(), Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    FDeflate.reset();
    throw std::bad_alloc();
  }
  // The new blocks follow the kept ones in the split byte, and may point back into their window.
  if (windowSize > 0) deflateSetDictionary(FDeflate.get(), window, windowSize);
  // Deflate fills bytes from the lowest bit. With FBits 5 the deflater begins with the low 5 bits
  // (mask 31), and the inflater below gets the other 3, the byte shifted right by 5.
  if (FBits) deflatePrime(FDeflate.get(), FBits, FSplitByte & ((1 << FBits) - 1));
  if (FDeflated) {
    FInflate = std::make_unique<z_stream>();
    if (inflateInit2(FInflate.get(), -15) != Z_OK) {
      FInflate.reset();
      throw std::bad_alloc();
    }
    if (windowSize > 0) inflateSetDictionary(FInflate.get(), window, windowSize);
    if (FBits) inflatePrime(FInflate.get(), 8 - FBits, FSplitByte >> FBits);
  }
  FPos = FKeptAt;
}

// Gives the next old bytes from FKeptAt on, 0 at the end. All reading of old text after the
// boundary must pass here, skipped bytes too, or CheckWhole's checksum would not match.
std::size_t TDeflateSplice::Source(char* Out, std::size_t Size) {
  std::size_t n = 0;
  if (FDeflated) {
    n = Inflated(Out, Size);
  } else {
    const zip_int64_t got = zip_fread(FFile, Out, Size);
    if (got < 0) Damaged(zip_file_strerror(FFile));
    n = static_cast<std::size_t>(got);
  }
  FSourceCrc = static_cast<std::uint32_t>(crc32(FSourceCrc, reinterpret_cast<const Bytef*>(Out), static_cast<uInt>(n)));
  FSourceSize += static_cast<std::int64_t>(n);
  if (FKeptAt + FSourceSize > Limits().MaxPartBytes)
    FFrom.Fail("part " + AnsiString(FPart) + " unpacks to more than " + IntToStr(Limits().MaxPartBytes) + " bytes");
  return n;
}

// Reads what is left, including text past FEnd that the result drops, because the stored CRC-32
// covers the whole part.
void TDeflateSplice::CheckWhole() {
  char rest[4096];
  while (Source(rest, sizeof rest) > 0) {
  }
  if (crc32_combine(FKeptCrc, FSourceCrc, static_cast<z_off_t>(FSourceSize)) != FStoredCrc) Damaged("its CRC-32 does not match");
}

std::size_t TDeflateSplice::Inflated(char* Out, std::size_t Size) {
  z_stream& z = *FInflate;
  z.next_out = reinterpret_cast<Bytef*>(Out);
  z.avail_out = static_cast<uInt>(Size);
  // Goes on until at least one byte is out, since input may be used up without yielding any; a
  // result of 0 therefore means the end of the stream.
  while (z.avail_out == Size) {
    if (z.avail_in == 0) {
      const zip_int64_t n = zip_fread(FFile, FRaw.data(), FRaw.size());
      if (n < 0) Damaged(zip_file_strerror(FFile));
      z.next_in = reinterpret_cast<Bytef*>(FRaw.data());
      z.avail_in = static_cast<uInt>(n);
    }
    const int ret = inflate(&z, Z_NO_FLUSH);
    if (ret == Z_STREAM_END) break;
    if (ret == Z_BUF_ERROR && z.avail_in == 0) Damaged("its data ends early");
    if (ret != Z_OK && ret != Z_BUF_ERROR) Damaged(z.msg ? z.msg : "it does not inflate");
  }
  return Size - z.avail_out;
}

// Expects edits in ascending order, not overlapping and not past FEnd: one that starts behind FPos
// would never match. An edit at 100 of length 5 adds its text, reads and drops old bytes 100 to
// 104, and leaves FPos at 105.
bool TDeflateSplice::NextPlain() {
  FPlain.clear();
  while (FEdit < FEdits.size() && FEdits[FEdit].At == FPos) {
    const TByteEdit& e = FEdits[FEdit++];
    FPlain += e.Text;
    char skipped[4096];
    for (std::int64_t left = e.Length; left > 0;) {
      const std::size_t n = Source(skipped, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof skipped)));
      if (n == 0) Damaged("it ends before its end");
      left -= static_cast<std::int64_t>(n);
    }
    FPos += e.Length;
  }
  // Pure deletions leave nothing to pack, so the call goes on to copy old text rather than return
  // an empty piece.
  if (!FPlain.empty()) return true;
  const std::int64_t stop = FEdit < FEdits.size() ? FEdits[FEdit].At : FEnd;
  if (FPos >= stop) return false;
  FPlain.resize(static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(kChunk), stop - FPos)));
  const std::size_t n = Source(FPlain.data(), FPlain.size());
  if (n == 0) Damaged("it ends before its end");
  FPlain.resize(n);
  FPos += static_cast<std::int64_t>(n);
  return true;
}

void TDeflateSplice::Deflate(int Flush) {
  z_stream& z = *FDeflate;
  FTailCrc = static_cast<std::uint32_t>(crc32(FTailCrc, reinterpret_cast<const Bytef*>(FPlain.data()), static_cast<uInt>(FPlain.size())));
  FTailSize += static_cast<std::int64_t>(FPlain.size());
  z.next_in = reinterpret_cast<Bytef*>(FPlain.data());
  z.avail_in = static_cast<uInt>(FPlain.size());
  for (;;) {
    const std::size_t at = FOut.size();
    FOut.resize(at + kChunk);
    z.next_out = reinterpret_cast<Bytef*>(FOut.data() + at);
    z.avail_out = static_cast<uInt>(kChunk);
    const int ret = deflate(&z, Flush);
    FOut.resize(at + kChunk - z.avail_out);
    // Without a flush, room left in the output shows that the deflater has taken all it can for
    // now; finishing needs its own end signal.
    if (Flush == Z_FINISH ? ret == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) break;
    if (ret != Z_OK && ret != Z_BUF_ERROR) throw std::bad_alloc();
  }
}

// Fills Out completely unless the stream ends, so a short count marks the end. Phases run Copy,
// Tail, Finished, Done.
std::size_t TDeflateSplice::Read(char* Out, std::size_t Size) {
  std::size_t n = 0;
  while (n < Size && FPhase != Done) {
    if (FPhase == Copy) {
      if (FCopied < FKeptRaw) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(Size - n), FKeptRaw - FCopied));
        const zip_int64_t got = zip_fread(FFile, Out + n, want);
        if (got < 0) Damaged(zip_file_strerror(FFile));
        if (got == 0) Damaged("its data ends early");
        FCopied += got;
        n += static_cast<std::size_t>(got);
        continue;
      }
      StartTail();
      FPhase = Tail;
    }
    if (FOutAt < FOut.size()) {
      const std::size_t k = std::min(Size - n, FOut.size() - FOutAt);
      std::memcpy(Out + n, FOut.data() + FOutAt, k);
      FOutAt += k;
      n += k;
      continue;
    }
    FOut.clear();
    FOutAt = 0;
    if (FPhase == Finished) {
      FPhase = Done;
    } else if (NextPlain()) {
      Deflate(Z_NO_FLUSH);
    } else {
      // Checked before the final block is made, so a damaged part fails while its output is still
      // incomplete. FPlain is empty here, so the finishing call adds no text.
      CheckWhole();
      Deflate(Z_FINISH);
      FPhase = Finished;
    }
  }
  return n;
}

}  // namespace office

#include "widgets/gridservices/CompoundFile.h"

#include <cstring>

#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::size_t kHeaderDifat = 109;

char16_t Fold(char16_t c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c; }
}  // namespace

void TCompoundFile::Fail(const AnsiString& Reason) const { ReadFailure(FFileName, Reason); }

std::uint32_t TCompoundFile::U32(std::size_t Offset) const {
  if (Offset + 4 > FBytes.size()) Fail("the compound file is truncated");
  std::uint32_t v;
  std::memcpy(&v, FBytes.data() + Offset, 4);
  return v;
}

TCompoundFile::TCompoundFile(const AnsiString& FileName, std::string Bytes) : FFileName(FileName), FBytes(std::move(Bytes)) {
  if (FBytes.size() < 512 || FBytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
    Fail("not a compound file");
  const unsigned shift = static_cast<unsigned char>(FBytes[0x1E]) | (static_cast<unsigned char>(FBytes[0x1F]) << 8);
  if (shift != 9 && shift != 12) Fail("the compound file's sector size is not one");
  FSectorSize = std::size_t(1) << shift;
  if (FBytes.size() < FSectorSize) Fail("the compound file is truncated");
  FSectorCount = FBytes.size() / FSectorSize - 1;
  FMiniCutoff = U32(0x38);

  // The sectors of the allocation table: 109 in the header, the rest in a chain of extension sectors.
  std::vector<std::uint32_t> fatSectors;
  const std::uint32_t fatCount = U32(0x2C);
  if (fatCount > FSectorCount) Fail("the compound file's allocation table is larger than the file");
  for (std::size_t i = 0; i < kHeaderDifat && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(0x4C + 4 * i));
  std::uint32_t difat = U32(0x44);
  const std::size_t perDifat = FSectorSize / 4 - 1;
  for (std::size_t hops = 0; fatSectors.size() < fatCount; ++hops) {
    if (difat >= FSectorCount || hops > FSectorCount) Fail("the compound file's allocation table is damaged");
    const std::size_t base = (difat + 1) * FSectorSize;
    for (std::size_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(base + 4 * i));
    difat = U32(base + 4 * perDifat);
  }
  for (std::uint32_t s : fatSectors) {
    if (s >= FSectorCount) Fail("the compound file's allocation table lies outside the file");
    const std::size_t base = (s + 1) * FSectorSize;
    for (std::size_t i = 0; i < FSectorSize / 4; ++i) FFat.push_back(U32(base + 4 * i));
  }

  // The directory: 128 bytes an entry.
  std::string dir;
  for (std::uint32_t s : Chain(U32(0x30), FFat, FSectorCount)) dir.append(FBytes, (s + 1) * FSectorSize, FSectorSize);
  for (std::size_t at = 0; at + 128 <= dir.size(); at += 128) {
    TEntry e;
    const std::size_t nameBytes = std::min<std::size_t>(64, static_cast<unsigned char>(dir[at + 64]) |
                                                                (static_cast<unsigned char>(dir[at + 65]) << 8));
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(dir[at + i]) |
                                               (static_cast<unsigned char>(dir[at + i + 1]) << 8));
      if (c == 0) break;
      e.Name += c;
    }
    e.Type = static_cast<unsigned char>(dir[at + 66]);
    std::memcpy(&e.Start, dir.data() + at + 116, 4);
    std::uint32_t low, high;
    std::memcpy(&low, dir.data() + at + 120, 4);
    std::memcpy(&high, dir.data() + at + 124, 4);
    // Version 3 files leave the high half undefined.
    e.Size = FSectorSize == 512 ? low : (std::uint64_t(high) << 32 | low);
    FEntries.push_back(std::move(e));
  }
  if (FEntries.empty() || FEntries[0].Type != 5) Fail("the compound file has no root entry");

  // The mini stream lives in the root entry's chain; its table in a chain of its own.
  const std::uint32_t miniFatStart = U32(0x3C);
  if (miniFatStart != kEndOfChain && miniFatStart != kFree) {
    for (std::uint32_t s : Chain(miniFatStart, FFat, FSectorCount)) {
      const std::size_t base = (s + 1) * FSectorSize;
      for (std::size_t i = 0; i < FSectorSize / 4; ++i) FMiniFat.push_back(U32(base + 4 * i));
    }
    FMiniStream = ReadChain(FEntries[0].Start, FEntries[0].Size);
  }
}

std::vector<std::uint32_t> TCompoundFile::Chain(std::uint32_t Start, const std::vector<std::uint32_t>& Table,
                                                std::size_t Limit) const {
  std::vector<std::uint32_t> out;
  for (std::uint32_t s = Start; s != kEndOfChain; s = Table[s]) {
    if (s >= Table.size() || s >= Limit) Fail("a chain of the compound file leaves it");
    if (out.size() >= Limit) Fail("a chain of the compound file loops");
    out.push_back(s);
  }
  return out;
}

std::string TCompoundFile::ReadChain(std::uint32_t Start, std::uint64_t Size) const {
  if (Size > static_cast<std::uint64_t>(Limits().MaxPartBytes))
    Fail("a stream is larger than " + IntToStr(Limits().MaxPartBytes) + " bytes");
  std::string out;
  for (std::uint32_t s : Chain(Start, FFat, FSectorCount)) {
    if (out.size() >= Size) break;
    out.append(FBytes, (s + 1) * FSectorSize, FSectorSize);
  }
  if (out.size() < Size) Fail("a stream of the compound file ends early");
  out.resize(static_cast<std::size_t>(Size));
  return out;
}

bool TCompoundFile::ReadStream(std::u16string_view Name, std::string& Out) const {
  for (const TEntry& e : FEntries) {
    if (e.Type != 2 || e.Name.size() != Name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < Name.size() && same; ++i) same = Fold(e.Name[i]) == Fold(Name[i]);
    if (!same) continue;
    if (e.Size >= FMiniCutoff) {
      Out = ReadChain(e.Start, e.Size);
      return true;
    }
    Out.clear();
    const std::size_t miniSectors = FMiniStream.size() / 64;
    for (std::uint32_t s : Chain(e.Start, FMiniFat, miniSectors)) {
      if (Out.size() >= e.Size) break;
      Out.append(FMiniStream, std::size_t(s) * 64, 64);
    }
    if (Out.size() < e.Size) Fail("a stream of the compound file ends early");
    Out.resize(static_cast<std::size_t>(e.Size));
    return true;
  }
  return false;
}

}  // namespace office

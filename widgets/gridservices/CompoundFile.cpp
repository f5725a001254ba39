/*
 * Reads and writes compound files. Each way of opening one comes down to a size and a function
 * that reads at an offset; Open then loads the header, allocation table, directory and mini
 * stream, in that order, since each step needs the one before. Later calls work from those tables
 * and go back to the file only for streams at or above the cutoff. Writing runs the other way:
 * sector numbers are handed out first, in exactly the order the bytes will follow, and only then
 * does anything reach the output.
 */
#include "widgets/gridservices/CompoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "widgets/gridservices/OfficeFiles.h"

namespace office {

namespace {
// A chain that starts with this mark is empty; Chain returns no sectors for it.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
// These numbers fill the header from 0x4C to its end: 76 + 109 * 4 = 512.
constexpr std::size_t kHeaderDifat = 109;

// Only a to z are folded; other letters compare as they stand. Lookup and the written tree's order
// both use this, so they agree on which names are alike.
char16_t Fold(char16_t c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 32) : c; }
}  // namespace

void TCompoundFile::Fail(const AnsiString& Reason) const { ReadFailure(FFileName, Reason); }

TCompoundFile::TCompoundFile(const AnsiString& FileName, std::string Bytes) : FFileName(FileName) {
  // The bytes are shared because a std::function may be copied: copies of FRead then hold one
  // buffer, not one each.
  auto bytes = std::make_shared<const std::string>(std::move(Bytes));
  FSize = bytes->size();
  // No bounds are checked here, so callers must keep At + Size within FSize.
  FRead = [bytes](std::uint64_t At, std::size_t Size, char* Out) { std::memcpy(Out, bytes->data() + At, Size); };
  Open();
}

TCompoundFile::TCompoundFile(const AnsiString& FileName) : FFileName(FileName) {
  const int h = open(OsPath(FileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (h < 0) Fail("the file cannot be opened");
  // The descriptor closes with the last copy of FRead that holds it. It is wrapped before fstat,
  // so a failure there closes it too.
  const auto handle = std::shared_ptr<int>(new int(h), [](int* p) {
    close(*p);
    delete p;
  });
  struct stat st {};
  if (fstat(h, &st) != 0 || !S_ISREG(st.st_mode)) Fail("the file cannot be read");
  FSize = static_cast<std::uint64_t>(st.st_size);
  FRead = [handle, FileName](std::uint64_t At, std::size_t Size, char* Out) {
    // pread may deliver less than asked, so the loop goes on from what has arrived. An interrupted
    // call is repeated; zero bytes mean the file ended before Size was reached.
    for (std::size_t done = 0; done < Size;) {
      const ssize_t n = pread(*handle, Out + done, Size - done, static_cast<off_t>(At + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ReadFailure(FileName, "the file cannot be read (it changed or ended while it was read)");
      done += static_cast<std::size_t>(n);
    }
  };
  Open();
}

TCompoundFile::TCompoundFile(const AnsiString& FileName, std::uint64_t Size, TReadAt Read)
    : FFileName(FileName), FSize(Size), FRead(std::move(Read)) {
  Open();
}

std::uint32_t TCompoundFile::U32(std::size_t Offset) const {
  std::uint32_t v;
  std::memcpy(&v, FHeader.data() + Offset, 4);
  return v;
}

// Every number passed in must be below FSectorCount. That keeps each sector's start inside the
// file; otherwise the subtraction from FSize would wrap around.
void TCompoundFile::AppendSectors(const std::vector<std::uint32_t>& Sectors, std::string& Out) const {
  for (std::size_t i = 0; i < Sectors.size();) {
    // Sectors 5, 6, 7, 12 become two reads, one of three sectors and one of a single sector.
    std::size_t n = 1;
    while (i + n < Sectors.size() && Sectors[i + n] == Sectors[i] + n) ++n;
    const std::size_t at = Out.size();
    Out.resize(at + n * FSectorSize);
    // A short last sector reads as if padded with zeros, as every other reader takes it.
    const std::uint64_t from = (std::uint64_t(Sectors[i]) + 1) * FSectorSize;
    // Only the file's last sector can be short. In a file of 1100 bytes with 512-byte sectors,
    // sector 1 starts at 1024: 76 bytes are read and 436 are zeroed.
    const std::size_t there = static_cast<std::size_t>(std::min<std::uint64_t>(n * FSectorSize, FSize - from));
    FRead(from, there, Out.data() + at);
    std::memset(Out.data() + at + there, 0, n * FSectorSize - there);
    i += n;
  }
}

// Runs once for an object, from its constructor: the tables are appended to, not replaced.
void TCompoundFile::Open() {
  if (FSize < 512) Fail("not a compound file");
  FHeader.resize(512);
  FRead(0, 512, FHeader.data());
  if (FHeader.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0) Fail("not a compound file");
  const unsigned shift = static_cast<unsigned char>(FHeader[0x1E]) | (static_cast<unsigned char>(FHeader[0x1F]) << 8);
  if (shift != 9 && shift != 12) Fail("the compound file's sector size is not one");
  FSectorSize = std::size_t(1) << shift;
  // With 4096-byte sectors the header takes a whole sector, so a file that passed the 512-byte
  // check can still be too short.
  if (FSize < FSectorSize) Fail("the compound file is truncated");
  // The last sector may be short: writers leave its unused tail out.
  FSectorCount = static_cast<std::size_t>((FSize + FSectorSize - 1) / FSectorSize - 1);
  FMiniCutoff = U32(0x38);
  auto words = [](const std::string& Bytes, std::size_t Count, std::vector<std::uint32_t>& Out) {
    for (std::size_t i = 0; i < Count; ++i) {
      std::uint32_t v;
      std::memcpy(&v, Bytes.data() + 4 * i, 4);
      Out.push_back(v);
    }
  };

  // The sectors of the allocation table: 109 in the header, the rest in a chain of extension sectors.
  std::vector<std::uint32_t> fatSectors;
  const std::uint32_t fatCount = U32(0x2C);
  // Checked before any number is collected, so a damaged count cannot make the list outgrow the
  // file's own sector count.
  if (fatCount > FSectorCount) Fail("the compound file's allocation table is larger than the file");
  for (std::size_t i = 0; i < kHeaderDifat && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(0x4C + 4 * i));
  std::uint32_t difat = U32(0x44);
  // The last word of an extension sector is the number of the next one, which leaves 127 table
  // sectors in 512 bytes.
  const std::size_t perDifat = FSectorSize / 4 - 1;
  for (std::size_t hops = 0; fatSectors.size() < fatCount; ++hops) {
    // The number must be checked before the read, as AppendSectors does not check it.
    if (difat >= FSectorCount || hops > FSectorCount) Fail("the compound file's allocation table is damaged");
    std::string sector;
    AppendSectors({difat}, sector);
    std::vector<std::uint32_t> entries;
    words(sector, perDifat + 1, entries);
    for (std::size_t i = 0; i < perDifat && fatSectors.size() < fatCount; ++i) fatSectors.push_back(entries[i]);
    difat = entries[perDifat];
  }
  for (std::uint32_t s : fatSectors)
    if (s >= FSectorCount) Fail("the compound file's allocation table lies outside the file");
  std::string fat;
  AppendSectors(fatSectors, fat);
  FFat.reserve(fat.size() / 4);
  words(fat, fat.size() / 4, FFat);

  // The directory: 128 bytes an entry.
  std::string dir;
  AppendSectors(Chain(U32(0x30), FFat, FSectorCount), dir);
  for (std::size_t at = 0; at + 128 <= dir.size(); at += 128) {
    TEntry e;
    // The stored length is in bytes and counts the closing zero. It is capped at the 64 bytes of
    // the name field, so a damaged length cannot run into the fields behind it.
    const std::size_t nameBytes = std::min<std::size_t>(64, static_cast<unsigned char>(dir[at + 64]) |
                                                                (static_cast<unsigned char>(dir[at + 65]) << 8));
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
      const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(dir[at + i]) |
                                               (static_cast<unsigned char>(dir[at + i + 1]) << 8));
      if (c == 0) break;
      e.Name += c;
    }
    e.Type = static_cast<unsigned char>(dir[at + 66]);
    std::memcpy(&e.Left, dir.data() + at + 68, 4);
    std::memcpy(&e.Right, dir.data() + at + 72, 4);
    std::memcpy(&e.Child, dir.data() + at + 76, 4);
    std::memcpy(&e.Start, dir.data() + at + 116, 4);
    std::uint32_t low, high;
    std::memcpy(&low, dir.data() + at + 120, 4);
    std::memcpy(&high, dir.data() + at + 124, 4);
    // Version 3 files leave the high half undefined.
    e.Size = FSectorSize == 512 ? low : (std::uint64_t(high) << 32 | low);
    // Unused slots are kept as well: Left, Right and Child are positions in the directory, and
    // skipping a slot would shift those after it.
    FEntries.push_back(std::move(e));
  }
  // Entry 0 must be the root: its Start leads to the mini stream and its Child to the top-level
  // entries.
  if (FEntries.empty() || FEntries[0].Type != 5) Fail("the compound file has no root entry");

  // The mini stream lives in the root entry's chain; its table in a chain of its own.
  const std::uint32_t miniFatStart = U32(0x3C);
  // Either mark means there is no mini table. FMiniStream then stays empty, and ReadStream refuses
  // a small stream that claims to hold bytes.
  if (miniFatStart != kEndOfChain && miniFatStart != kFree) {
    std::string miniFat;
    AppendSectors(Chain(miniFatStart, FFat, FSectorCount), miniFat);
    words(miniFat, miniFat.size() / 4, FMiniFat);
    // Every sector of the root's chain: writers give the root a size that leaves out part of its last
    // mini sector, or none at all, and readers take the chain as it goes (within the file it is).
    const std::vector<std::uint32_t> root = Chain(FEntries[0].Start, FFat, FSectorCount);
    // The length of the chain is checked before its sectors are read, so the limit also bounds the
    // memory taken.
    if (root.size() * FSectorSize > static_cast<std::uint64_t>(Limits().MaxPartBytes))
      Fail("a stream is larger than " + IntToStr(Limits().MaxPartBytes) + " bytes");
    AppendSectors(root, FMiniStream);
  }
}

std::vector<std::uint32_t> TCompoundFile::Chain(std::uint32_t Start, const std::vector<std::uint32_t>& Table,
                                                std::size_t Limit) const {
  std::vector<std::uint32_t> out;
  for (std::uint32_t s = Start; s != kEndOfChain; s = Table[s]) {
    // Both bounds are needed: the table is read in whole sectors and may have more entries than
    // the file has sectors.
    if (s >= Table.size() || s >= Limit) Fail("a chain of the compound file leaves it");
    // A chain without repeats cannot hold more than Limit sectors. With Limit 2 and a table that
    // leads 0 to 1 and back to 0, the third step fails.
    if (out.size() >= Limit) Fail("a chain of the compound file loops");
    out.push_back(s);
  }
  return out;
}

void TCompoundFile::ReadChain(std::uint32_t Start, std::uint64_t Size, std::string& Out) const {
  // This comes first because it also keeps the rounding below from overflowing and bounds what is
  // reserved.
  if (Size > static_cast<std::uint64_t>(Limits().MaxPartBytes))
    Fail("a stream is larger than " + IntToStr(Limits().MaxPartBytes) + " bytes");
  std::vector<std::uint32_t> sectors = Chain(Start, FFat, FSectorCount);
  // A stream of 5000 bytes in 512-byte sectors needs 10: 5120 bytes are read and then cut to 5000.
  // Sectors the chain holds beyond that are dropped unread.
  const std::size_t needed = static_cast<std::size_t>((Size + FSectorSize - 1) / FSectorSize);
  if (sectors.size() < needed) Fail("a stream of the compound file ends early");
  sectors.resize(needed);
  // Out's memory is used again where it is large enough.
  Out.clear();
  Out.reserve(needed * FSectorSize);
  AppendSectors(sectors, Out);
  Out.resize(static_cast<std::size_t>(Size));
}

// All top-level entries are compared rather than searching the tree by name, so a tree in another
// order still yields its streams and a second copy is noticed. Out is left as it was when the
// result is false.
bool TCompoundFile::ReadStream(std::u16string_view Name, std::string& Out) const {
  const TEntry* found = nullptr;
  for (std::uint32_t i : TopLevel()) {
    const TEntry& e = FEntries[i];
    if (e.Type != 2 || e.Name.size() != Name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < Name.size() && same; ++k) same = Fold(e.Name[k]) == Fold(Name[k]);
    if (!same) continue;
    if (found) Fail("stream " + WideToAnsi(Name) + " is stored twice, and programs differ in which copy they read");
    found = &e;
  }
  if (found) {
    const TEntry& e = *found;
    // The size decides which table Start belongs to: sectors of the file at or above the cutoff,
    // 64-byte sectors of the mini stream below it.
    if (e.Size >= FMiniCutoff) {
      ReadChain(e.Start, e.Size, Out);
      return true;
    }
    Out.clear();
    // Counts whole mini sectors only; as the limit for Chain it keeps each append below inside
    // FMiniStream.
    const std::size_t miniSectors = FMiniStream.size() / 64;
    // The chain is walked to its end before any byte is copied, so a loop past the stream's size
    // is refused too.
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

// An explicit stack replaces recursion, so a tree that degenerates into a long list cannot exhaust
// the call stack. Only siblings are followed, not the Child of what is found, which keeps the
// contents of storages out.
std::vector<std::uint32_t> TCompoundFile::TopLevel() const {
  std::vector<std::uint32_t> out;
  std::vector<std::uint32_t> todo{FEntries[0].Child};
  std::vector<bool> seen(FEntries.size());
  while (!todo.empty()) {
    const std::uint32_t i = todo.back();
    todo.pop_back();
    if (i >= FEntries.size() || seen[i]) continue;  // a damaged tree is walked once, not followed out
    seen[i] = true;
    out.push_back(i);
    // Right is pushed first so that Left is taken first: a node comes out before its left subtree,
    // and that before its right one.
    todo.push_back(FEntries[i].Right);
    todo.push_back(FEntries[i].Left);
  }
  return out;
}

std::vector<std::u16string> TCompoundFile::TopLevelStreams() const {
  std::vector<std::u16string> out;
  for (std::uint32_t i : TopLevel())
    if (FEntries[i].Type == 2) out.push_back(FEntries[i].Name);
  return out;
}

bool TCompoundFile::HoldsStorages() const {
  const std::vector<std::uint32_t> entries = TopLevel();
  return std::any_of(entries.begin(), entries.end(), [&](std::uint32_t i) { return FEntries[i].Type == 1; });
}

namespace {

constexpr std::size_t kSector = 512, kMiniSector = 64, kMiniCutoff = 4096;
// kNoStream has the same value as the free mark of the sector tables, so it also fills unused
// table slots in the header, and padding with 0xFF bytes gives the same mark.
constexpr std::uint32_t kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;

// Overwrites in place, low byte first whatever the machine's order; s must already reach past the
// last byte written.
void Put16(std::string& s, std::size_t at, std::uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
}
void Append32(std::string& s, std::uint32_t v) {
  s.resize(s.size() + 4);
  Put32(s, s.size() - 4, v);
}
// Rounds up: 513 bytes take two 512-byte sectors, 0 bytes take none.
std::size_t Sectors(std::size_t Bytes, std::size_t Size) { return (Bytes + Size - 1) / Size; }

// Readers find an entry by this order of names.
bool NameLess(const std::u16string& A, const std::u16string& B) {
  // Length comes before letters, so "B" sorts ahead of "AA".
  if (A.size() != B.size()) return A.size() < B.size();
  for (std::size_t i = 0; i < A.size(); ++i)
    if (Fold(A[i]) != Fold(B[i])) return Fold(A[i]) < Fold(B[i]);
  return false;
}

// Nodes are indexed by directory entry number, so slot 0, the root entry's, stays unused by the
// tree.
struct TNode {
  std::uint32_t Left = kNoStream, Right = kNoStream;
  bool Red = false;
};

// A balanced tree over Order[From, To): its root; nodes on the deepest level of an incomplete tree are
// red, so every path holds the same number of black ones.
std::uint32_t Balance(const std::vector<std::uint32_t>& Order, std::size_t From, std::size_t To, int Depth,
                      int Deepest, bool Complete, std::vector<TNode>& Nodes) {
  if (From >= To) return kNoStream;
  // Splitting in the middle keeps the halves within one node of each other, so all levels above
  // the deepest are full; the colouring below relies on that.
  const std::size_t mid = From + (To - From) / 2;
  const std::uint32_t id = Order[mid];
  Nodes[id].Left = Balance(Order, From, mid, Depth + 1, Deepest, Complete, Nodes);
  Nodes[id].Right = Balance(Order, mid + 1, To, Depth + 1, Deepest, Complete, Nodes);
  // With five names, levels 0 and 1 hold three black nodes and level 2 holds two red ones.
  Nodes[id].Red = !Complete && Depth == Deepest;
  return id;
}

}  // namespace

std::uint64_t TStreamPieces::Size() const {
  std::uint64_t n = 0;
  for (std::string_view p : Pieces) n += p.size();
  return n;
}

// A sector's number is its place in the output, so the calls to chain must come in the order the
// parts are written: regular streams, mini stream, mini table, directory. The header stands first
// but needs all their numbers, so nothing is passed to Out until the layout is complete.
std::uint64_t WriteCompoundFile(const std::vector<TStreamPieces>& Streams, const std::function<void(std::string_view)>& Out) {
  // Sector numbers of each regular stream, then the mini stream's own chain.
  std::vector<std::uint32_t> fat;
  // Hands out Count neighbouring sectors at the end of the table and returns the first. With four
  // entries present and Count 3 it appends 5, 6 and the end mark, and returns 4. For zero it takes
  // no sector and returns the end mark.
  auto chain = [&fat](std::size_t Count) {
    if (Count == 0) return kEndOfChain;
    const auto first = static_cast<std::uint32_t>(fat.size());
    for (std::size_t i = 1; i < Count; ++i) fat.push_back(static_cast<std::uint32_t>(fat.size() + 1));
    fat.push_back(kEndOfChain);
    return first;
  };
  // The regular streams are written from their pieces; everything after them is made here.
  std::string tail, mini;
  std::vector<std::uint32_t> miniFat, starts;
  std::vector<std::uint64_t> sizes;
  std::uint64_t regular = 0;
  for (const TStreamPieces& stream : Streams) {
    const std::uint64_t size = stream.Size();
    sizes.push_back(size);
    if (size >= kMiniCutoff) {
      starts.push_back(chain(Sectors(size, kSector)));
      regular += Sectors(size, kSector) * kSector;
    } else if (size == 0) {
      starts.push_back(kEndOfChain);
    } else {
      const auto first = static_cast<std::uint32_t>(miniFat.size());
      const std::size_t n = Sectors(size, kMiniSector);
      for (std::size_t i = 1; i < n; ++i) miniFat.push_back(static_cast<std::uint32_t>(miniFat.size() + 1));
      miniFat.push_back(kEndOfChain);
      starts.push_back(first);
      for (std::string_view p : stream.Pieces) mini += p;
      // Padding makes the next stream start where miniFat says: after 100 bytes in two mini
      // sectors, it begins at mini sector 2, byte 128.
      mini.resize(Sectors(mini.size(), kMiniSector) * kMiniSector);
    }
  }
  // Must wait until the loop has numbered all the regular streams, which come first in the output.
  const std::uint32_t miniStart = chain(Sectors(mini.size(), kSector));
  tail += mini;
  tail.resize(Sectors(tail.size(), kSector) * kSector);
  std::string miniFatBytes;
  for (std::uint32_t v : miniFat) Append32(miniFatBytes, v);
  // Entries past the last mini sector read as free.
  miniFatBytes.resize(Sectors(miniFatBytes.size(), kSector) * kSector, '\xFF');
  const std::uint32_t miniFatStart = miniFat.empty() ? kEndOfChain : chain(miniFatBytes.size() / kSector);
  tail += miniFatBytes;

  // The directory: the root, then the streams; the root's child is the top of a balanced tree.
  const std::size_t entries = Streams.size() + 1;
  std::vector<std::uint32_t> order;
  // Entry numbers are one above the stream's index, as entry 0 is the root.
  for (std::size_t i = 0; i < Streams.size(); ++i) order.push_back(static_cast<std::uint32_t>(i + 1));
  // Names alike keep the order of the streams.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::u16string &x = Streams[a - 1].Name, &y = Streams[b - 1].Name;
    return NameLess(x, y) || (!NameLess(y, x) && a < b);
  });
  std::vector<TNode> nodes(entries);
  // Finds the smallest depth whose full tree has room for all streams: for five, capacities 1 and
  // 3 are too small and 7 is enough, so deepest becomes 2. Without streams it stays 0, and Balance
  // gives the root no child.
  int deepest = 0;
  while ((std::size_t(2) << deepest) - 1 < Streams.size()) ++deepest;
  const bool complete = ((std::size_t(2) << deepest) - 1) == Streams.size();
  const std::uint32_t top = Balance(order, 0, order.size(), 0, deepest, complete, nodes);
  std::string dir(Sectors(entries * 128, kSector) * kSector, '\0');
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = i * 128;
    const std::u16string name = i == 0 ? u"Root Entry" : Streams[i - 1].Name;
    // The field has room for 32 units; stopping at 31 leaves the closing zero, which the
    // zero-filled directory already holds.
    for (std::size_t k = 0; k < name.size() && k < 31; ++k) Put16(dir, at + 2 * k, name[k]);
    // The length is in bytes with the closing zero counted: eight letters give 18.
    Put16(dir, at + 64, static_cast<std::uint32_t>((std::min<std::size_t>(name.size(), 31) + 1) * 2));
    dir[at + 66] = static_cast<char>(i == 0 ? 5 : 2);
    dir[at + 67] = static_cast<char>(i == 0 || !nodes[i].Red ? 1 : 0);
    Put32(dir, at + 68, i == 0 ? kNoStream : nodes[i].Left);
    Put32(dir, at + 72, i == 0 ? kNoStream : nodes[i].Right);
    Put32(dir, at + 76, i == 0 ? top : kNoStream);
    // The root entry's chain is the mini stream itself, so its start and size describe that and
    // not a stream of its own.
    Put32(dir, at + 116, i == 0 ? (mini.empty() ? kEndOfChain : miniStart) : starts[i - 1]);
    Put32(dir, at + 120, static_cast<std::uint32_t>(i == 0 ? mini.size() : sizes[i - 1]));
  }
  // Left at zero, the links of unused slots would name entry 0, the root.
  for (std::size_t i = entries; i < dir.size() / 128; ++i) {
    Put32(dir, i * 128 + 68, kNoStream);
    Put32(dir, i * 128 + 72, kNoStream);
    Put32(dir, i * 128 + 76, kNoStream);
  }
  const std::uint32_t dirStart = chain(dir.size() / kSector);
  tail += dir;

  // The allocation table covers every sector, its own and those of its extension (DIFAT) included.
  const std::size_t used = fat.size();
  std::size_t fatSectors = 0, difatSectors = 0;
  // The table's own sectors need entries too, so the counts are repeated until they settle. With
  // 128 sectors used, one table sector makes 129 in all, which needs two; 130 still fit in two,
  // and the loop ends.
  for (;;) {
    const std::size_t total = used + fatSectors + difatSectors;
    const std::size_t needFat = Sectors(total, kSector / 4);
    const std::size_t needDifat = needFat > kHeaderDifat ? Sectors(needFat - kHeaderDifat, kSector / 4 - 1) : 0;
    if (needFat == fatSectors && needDifat == difatSectors) break;
    fatSectors = needFat;
    difatSectors = needDifat;
  }
  // The table sectors come straight after the directory and are marked as such, not chained:
  // readers find them through the header and its extension.
  const auto firstFat = static_cast<std::uint32_t>(used);
  for (std::size_t i = 0; i < fatSectors; ++i) fat.push_back(kFatSector);
  const auto firstDifat = static_cast<std::uint32_t>(fat.size());
  for (std::size_t i = 0; i < difatSectors; ++i) fat.push_back(kDifatSector);
  std::string fatBytes;
  for (std::uint32_t v : fat) Append32(fatBytes, v);
  fatBytes.resize(fatSectors * kSector, '\xFF');
  tail += fatBytes;
  std::string difat;
  for (std::size_t i = kHeaderDifat; i < fatSectors; ++i) {
    // The last word of each extension sector is kept for the number of the next, so a link is put
    // in whenever word 127 is reached and more numbers follow.
    if ((difat.size() / 4) % (kSector / 4) == kSector / 4 - 1)
      Append32(difat, static_cast<std::uint32_t>(firstDifat + difat.size() / kSector + 1));
    Append32(difat, static_cast<std::uint32_t>(firstFat + i));
  }
  if (difatSectors > 0) {
    difat.resize(difatSectors * kSector, '\xFF');
    // The last extension sector has no successor; its final word is set after padding, which would
    // otherwise leave the free mark there.
    Put32(difat, difat.size() - 4, kEndOfChain);
  }
  tail += difat;

  std::string header(kSector, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  Put16(header, 0x18, 0x3E);  // minor version
  Put16(header, 0x1A, 3);     // major version: 512-byte sectors
  Put16(header, 0x1C, 0xFFFE);
  // The sizes are stored as powers of two: this 9 and the 6 below must match kSector (512) and
  // kMiniSector (64).
  Put16(header, 0x1E, 9);
  Put16(header, 0x20, 6);
  Put32(header, 0x2C, static_cast<std::uint32_t>(fatSectors));
  Put32(header, 0x30, dirStart);
  Put32(header, 0x38, kMiniCutoff);
  Put32(header, 0x3C, miniFatStart);
  Put32(header, 0x40, static_cast<std::uint32_t>(miniFat.empty() ? 0 : miniFatBytes.size() / kSector));
  Put32(header, 0x44, difatSectors ? firstDifat : kEndOfChain);
  Put32(header, 0x48, static_cast<std::uint32_t>(difatSectors));
  for (std::size_t i = 0; i < kHeaderDifat; ++i)
    Put32(header, 0x4C + 4 * i, i < fatSectors ? static_cast<std::uint32_t>(firstFat + i) : kNoStream);
  Out(header);
  static const std::string zeros(kSector, '\0');
  for (std::size_t i = 0; i < Streams.size(); ++i) {
    // Small streams are already in tail. The test and the order must match the numbering loop
    // above, or the starts in the directory would point at other data.
    if (sizes[i] < kMiniCutoff) continue;
    for (std::string_view p : Streams[i].Pieces) Out(p);
    if (const std::size_t pad = Sectors(sizes[i], kSector) * kSector - sizes[i]) Out(std::string_view(zeros).substr(0, pad));
  }
  Out(tail);
  // Equals the bytes handed to Out, since regular counts the padding of each regular stream.
  return header.size() + regular + tail.size();
}

std::string WriteCompoundFile(const std::vector<std::pair<std::u16string, std::string>>& Streams) {
  std::vector<TStreamPieces> pieces;
  // The pieces only point into the strings of Streams, which outlive the call that writes them.
  for (const auto& [name, data] : Streams) pieces.push_back({name, {data}});
  std::string out;
  WriteCompoundFile(pieces, [&out](std::string_view Bytes) { out += Bytes; });
  return out;
}

}  // namespace office

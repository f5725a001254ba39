/*
 * Holds what the simulated unit remembers and turns it into a text file and back. Construction
 * fills in factory defaults; afterwards constants are looked up by address with a default as
 * fallback, and tables are slices of one image. The archive and the log share a ring of fixed-size
 * records. Save writes one keyed line per item, with long memories cut into chunks, and Load
 * parses the same lines into a copy that replaces the object once the whole text has been
 * accepted. Parse errors are thrown with their line number.
 */
#include "tools/unitsim/UnitState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace unitsim {

// Rounds the capacity down to whole records, so a record never straddles the end, and drops the
// old contents. Append and Read rely on Data being exactly Capacity bytes long.
void TUnitMemory::Reset(std::uint16_t capacity) {
  Capacity = static_cast<std::uint16_t>(capacity - capacity % kRecordSize);
  WritePointer = 0;
  Wrapped = false;
  Data.assign(Capacity, 0xFF);
}

// A record of the wrong size is ignored, as is any record when the memory cannot hold one.
void TUnitMemory::Append(const Bytes& record) {
  if (Capacity < kRecordSize || record.size() != kRecordSize) return;
  std::copy(record.begin(), record.end(), Data.begin() + WritePointer);
  WritePointer = static_cast<std::uint16_t>(WritePointer + kRecordSize);
  // Wraps as soon as the next record would not fit, not when it arrives, so WritePointer always
  // has room for a full record. With 4096 bytes and 16-byte records, the append at 4080 moves the
  // pointer to 4096, which becomes 0 and sets Wrapped.
  if (WritePointer + kRecordSize > Capacity) {
    WritePointer = 0;
    Wrapped = true;
  }
}

void TUnitMemory::Erase() {
  WritePointer = 0;
  Wrapped = false;
  std::fill(Data.begin(), Data.end(), 0xFF);
}

// Returns whole records in memory order, which after a wrap is not age order. Before the first
// wrap only bytes below WritePointer count as written; afterwards the whole memory does. With
// 16-byte records, start 0, end 100, maxBytes 64 and a pointer at 48, the limit is 48 and three
// records come back.
Bytes TUnitMemory::Read(unsigned start, unsigned end, unsigned maxBytes) const {
  unsigned valid = Wrapped ? Capacity : WritePointer;
  unsigned limit = std::min({end, start + maxBytes, valid});
  Bytes out;
  for (unsigned s = start; s + kRecordSize <= limit; s += kRecordSize)
    out.insert(out.end(), Data.begin() + s, Data.begin() + s + kRecordSize);
  return out;
}

namespace {

void PutBE16(Bytes& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

Bytes DefaultChannelBlock() {
  // Set-points min, max, emergency max and vapour, Vo, Lo, X, two CS coefficients.
  Bytes b;
  for (unsigned v : {100u, 3000u, 3200u, 200u}) PutBE16(b, v);
  // Needs three bytes, high first: 100000 is 0x0186A0, sent as 01 86 A0.
  unsigned vo = 100000;
  b.push_back(static_cast<std::uint8_t>(vo >> 16));
  b.push_back(static_cast<std::uint8_t>(vo >> 8));
  b.push_back(static_cast<std::uint8_t>(vo));
  for (unsigned v : {3500u, 50u, 5050u, 5050u}) PutBE16(b, v);
  return b;
}

Bytes DefaultSensorBlock() {
  // Wire integers of the factory sensor constants (value times the row's scale).
  static const unsigned rows[28] = {17,   0,    0,    0,    2780, 50,  10023, 95,   723, 3701,
                                    3865, 3676, 2158, 2247, 2238, 2040, 1508, 929, 200, 1800,
                                    2,    30,   73,   50,   18,   740,  200, 5};
  Bytes b;
  // Row 0 holds 17 and so becomes 11 00, while the other rows go high byte first: 2780 becomes 0A
  // DC.
  b.push_back(static_cast<std::uint8_t>(rows[0]));  // row 0 travels low byte first
  b.push_back(static_cast<std::uint8_t>(rows[0] >> 8));
  for (int r = 1; r < 28; ++r) PutBE16(b, rows[r]);
  return b;
}

// Each point is a big-endian height and volume, four bytes together. Including the marker there
// are 352 points, or 1408 bytes.
Bytes DefaultTable(int number) {
  // 351 points 10 mm apart over a horizontal cylinder; a little longer per table number so that
  // the eight tables differ.
  const double r = 1700.0;
  const double length = 5000.0 + 500.0 * (number - 1);  // mm
  Bytes b;
  PutBE16(b, 100);  // point 1: the volume unit marker (tens of litres), volume 0
  PutBE16(b, 0);
  for (int i = 1; i < 352; ++i) {
    // The diameter is 3400 mm, reached at i = 340; the remaining points repeat the full height and
    // volume instead of passing acos an argument below -1.
    double h = std::min(10.0 * i, 2 * r);
    // Area of the circular segment below height h. The max keeps rounding from putting a negative
    // number under the root.
    double area = r * r * std::acos((r - h) / r) - (r - h) * std::sqrt(std::max(0.0, 2 * r * h - h * h));
    // Ten litres are 1e7 cubic millimetres. Table 1 when full gives pi * 1700 * 1700 * 5000 / 1e7,
    // about 4540, which fits the 16-bit field.
    double tensOfLitres = area * length / 1e7;
    PutBE16(b, static_cast<unsigned>(h));
    PutBE16(b, static_cast<unsigned>(std::lround(tensOfLitres)));
  }
  return b;
}

// Connection becomes the pairs 1 1, 2 2, up to 8 8. The ConstBO words are stored high byte first,
// so 3000 is 0B B8.
TUnitState::TUnitState() {
  for (int k = 0; k < 8; ++k) {
    Connection[2 * k] = static_cast<std::uint8_t>(k + 1);
    Connection[2 * k + 1] = static_cast<std::uint8_t>(k + 1);
  }
  const unsigned words[10] = {256, 3000, 1, 1, 60, 45, 0, 0, 0, 0};
  for (int r = 0; r < 10; ++r) {
    ConstBO[2 * r] = static_cast<std::uint8_t>(words[r] >> 8);
    ConstBO[2 * r + 1] = static_cast<std::uint8_t>(words[r]);
  }
  // Filling with 0xFF comes first, so any part of the image beyond the eight tables reads as
  // erased. A table longer than kTableSize would run into the next one.
  Image.assign(kImageSize, 0xFF);
  for (int n = 1; n <= 8; ++n) {
    Bytes t = DefaultTable(n);
    std::copy(t.begin(), t.end(), Image.begin() + (n - 1) * kTableSize);
  }
  Archive.Reset(4096);
  Log.Reset(2048);
}

// The default is returned but not stored, so Save writes lines only for addresses that have their
// own block.
Bytes TUnitState::ChannelBlock(std::uint8_t a) const {
  auto it = ChannelConst.find(a);
  return it != ChannelConst.end() ? it->second : DefaultChannelBlock();
}

Bytes TUnitState::SensorBlock(std::uint8_t a) const {
  auto it = SensorConst.find(a);
  return it != SensorConst.end() ? it->second : DefaultSensorBlock();
}

// Tables are numbered from 1; any other number gives an empty result. The bytes are copied from
// Image, so changes to the image show up in the next call.
Bytes TUnitState::Table(int number) const {
  if (number < 1 || number > 8) return Bytes();
  auto begin = Image.begin() + (number - 1) * kTableSize;
  return Bytes(begin, begin + kTableSize);
}

// Rejects impossible dates itself because timegm would quietly normalise them, turning 30 February
// 2023 into 2 March. The month is tested before it indexes kDays. February allows 29 there and the
// leap test decides: 2000 passes, 2100 does not.
std::optional<std::int64_t> UtcSeconds(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
  if (Month < 1 || Month > 12 || Day < 1 || Day > kDays[Month - 1] || (Month == 2 && Day == 29 && !leap) ||
      Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = Year - 1900;
  tm.tm_mon = Month - 1;
  tm.tm_mday = Day;
  tm.tm_hour = Hour;
  tm.tm_min = Minute;
  tm.tm_sec = Second;
  return static_cast<std::int64_t>(timegm(&tm));
}

namespace {

std::string Hex(const std::uint8_t* p, std::size_t n) {
  return HexPairs(Bytes(p, p + n));
}

// The value is already local time expressed on a UTC calendar, so gmtime_r is right; localtime_r
// would apply the zone a second time.
std::string ClockText(std::int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

// The header line must precede the data lines, because loading the header resets the memory to
// 0xFF. A 4096-byte memory gives 32 data lines.
void SaveMemory(std::ostringstream& o, const char* name, const TUnitMemory& m) {
  o << name << " " << m.Capacity << " " << m.WritePointer << " " << (m.Wrapped ? 1 : 0) << "\n";
  for (std::size_t off = 0; off < m.Data.size(); off += 128)
    o << name << "-data " << off << " " << Hex(m.Data.data() + off, std::min<std::size_t>(128, m.Data.size() - off))
      << "\n";
}

}  // namespace

std::string TUnitState::Save(std::int64_t hostLocalNow) const {
  std::ostringstream o;
  o << "# rk4t-unitsim state\n";
  o << "address " << int(Address) << "\n";
  // The clock is stored as the unit's own date and time, not as an offset; Load derives a new
  // offset from it.
  o << "clock " << ClockText(hostLocalNow + ClockOffset) << "\n";
  o << "measuring " << (Measuring ? 1 : 0) << "\n";
  o << "active " << (Active ? 1 : 0) << "\n";
  o << "time-stamps " << (TimeStamps ? 1 : 0) << "\n";
  o << "sensor-missing " << int(SensorMissing) << "\n";
  o << "firmware-date " << int(FirmwareDate[0]) << " " << int(FirmwareDate[1]) << " " << int(FirmwareDate[2]) << "\n";
  o << "version " << int(Version) << "\n";
  o << "firmware-id " << Hex(reinterpret_cast<const std::uint8_t*>(FirmwareId.data()), FirmwareId.size()) << "\n";
  o << "connection " << Hex(Connection.data(), Connection.size()) << "\n";
  o << "const-bo " << Hex(ConstBO.data(), ConstBO.size()) << "\n";
  o << "relays " << Hex(Relays.data(), Relays.size()) << "\n";
  for (const auto& [a, b] : ChannelConst) o << "channel " << int(a) << " " << Hex(b.data(), b.size()) << "\n";
  for (const auto& [a, b] : SensorConst) o << "sensor " << int(a) << " " << Hex(b.data(), b.size()) << "\n";
  for (std::size_t off = 0; off < Image.size(); off += 128)
    o << "image " << off << " " << Hex(Image.data() + off, std::min<std::size_t>(128, Image.size() - off)) << "\n";
  SaveMemory(o, "archive", Archive);
  SaveMemory(o, "log", Log);
  return o.str();
}

namespace {

[[noreturn]] void Bad(int line, const std::string& why) {
  throw std::runtime_error("state line " + std::to_string(line) + ": " + why);
}

// Two digits make one byte, so "3F" is 3 * 16 + 15 = 63. An empty string gives no bytes, leaving
// the caller to judge the length.
Bytes ParseHex(const std::string& s, int line) {
  if (s.size() % 2) Bad(line, "odd number of hex digits");
  Bytes b;
  for (std::size_t i = 0; i < s.size(); i += 2) {
    auto d = [&](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      Bad(line, std::string("not a hex digit: ") + c);
    };
    b.push_back(static_cast<std::uint8_t>(d(s[i]) * 16 + d(s[i + 1])));
  }
  return b;
}

long ParseNumber(std::istringstream& in, long lo, long hi, int line, const char* what) {
  std::string w;
  if (!(in >> w)) Bad(line, std::string("missing ") + what);
  char* end = nullptr;
  long v = std::strtol(w.c_str(), &end, 10);
  // The end check refuses trailing characters such as "12x". A number too large for long is
  // clamped by strtol and then fails the range test.
  if (w.empty() || *end != '\0' || v < lo || v > hi)
    Bad(line, std::string("bad ") + what + " '" + w + "' (" + std::to_string(lo) + ".." + std::to_string(hi) + ")");
  return v;
}

// A missing word parses as zero bytes and is then refused by the length check, so a fixed array is
// replaced whole or not at all.
template <std::size_t N>
void ParseFixed(std::istringstream& in, std::array<std::uint8_t, N>& out, int line) {
  std::string w;
  in >> w;
  Bytes b = ParseHex(w, line);
  if (b.size() != N) Bad(line, "expected " + std::to_string(N) + " bytes, got " + std::to_string(b.size()));
  std::copy(b.begin(), b.end(), out.begin());
}

// Overwrites part of a memory without ever growing it. With 4096 bytes, offset 4090 and 16 bytes
// of data would end at 4106 and is refused.
void ParseChunk(std::istringstream& in, Bytes& target, int line) {
  long off = ParseNumber(in, 0, static_cast<long>(target.size()), line, "offset");
  std::string w;
  in >> w;
  Bytes b = ParseHex(w, line);
  if (off + b.size() > target.size()) Bad(line, "data beyond the end of the memory");
  std::copy(b.begin(), b.end(), target.begin() + off);
}

// "YYYY-MM-DD hh:mm:ss" as seconds since 1970 (UTC), every field in its range and nothing after it
// but blanks. Years run on past the unit's 2255, as its clock does: what Save writes, Load takes.
std::int64_t ParseClock(const std::string& text, int line) {
  static const char kShape[] = "dddd-dd-dd dd:dd:dd";
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) at = text.size();
  int field[6] = {}, f = 0;
  // Walks the text against the shape: digits build up the current field, and each of the five
  // separators moves on to the next. Text that ends early reads as a null character, which matches
  // neither.
  for (const char* p = kShape; *p; ++p, ++at) {
    const char c = at < text.size() ? text[at] : '\0';
    if (*p != 'd') {
      if (c != *p) Bad(line, "clock must read YYYY-MM-DD hh:mm:ss");
      ++f;
      continue;
    }
    if (c < '0' || c > '9') Bad(line, "clock must read YYYY-MM-DD hh:mm:ss");
    field[f] = field[f] * 10 + (c - '0');
  }
  if (text.find_first_not_of(" \t", at) != std::string::npos) Bad(line, "unexpected text after the clock");
  const std::optional<std::int64_t> t = UtcSeconds(field[0], field[1], field[2], field[3], field[4], field[5]);
  if (field[0] < 2000 || !t) Bad(line, "clock out of range");
  return *t;
}

}  // namespace

// Keys absent from the text keep their present values, and stored channel and sensor blocks not
// mentioned remain. A repeated key overrides the earlier one. All changes go to the copy, so an
// exception leaves this object as it was.
void TUnitState::Load(const std::string& text, std::int64_t hostLocalNow) {
  TUnitState s = *this;
  std::istringstream all(text);
  std::string raw;
  int line = 0;
  while (std::getline(all, raw)) {
    ++line;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (raw.empty() || raw[0] == '#') continue;
    std::istringstream in(raw);
    std::string key;
    in >> key;
    if (key == "address") s.Address = static_cast<std::uint8_t>(ParseNumber(in, 1, 255, line, "address"));
    else if (key == "measuring") s.Measuring = ParseNumber(in, 0, 1, line, "flag");
    else if (key == "active") s.Active = ParseNumber(in, 0, 1, line, "flag");
    else if (key == "time-stamps") s.TimeStamps = ParseNumber(in, 0, 1, line, "flag");
    else if (key == "sensor-missing") s.SensorMissing = static_cast<std::uint8_t>(ParseNumber(in, 0, 255, line, "mask"));
    else if (key == "version") s.Version = static_cast<std::uint8_t>(ParseNumber(in, 0, 255, line, "version"));
    else if (key == "firmware-date") {
      for (auto& d : s.FirmwareDate) d = static_cast<std::uint8_t>(ParseNumber(in, 0, 255, line, "date byte"));
    } else if (key == "firmware-id") {
      // A line without digits leaves the word empty and so sets an empty id.
      std::string w;
      in >> w;
      Bytes b = ParseHex(w, line);
      if (b.size() > 19) Bad(line, "firmware id longer than 19 bytes");
      s.FirmwareId.assign(b.begin(), b.end());
    } else if (key == "clock") {
      std::string rest;
      std::getline(in, rest);
      // The unit's clock resumes from the saved moment, not from the time elapsed since. A clock
      // saved as second 1060 and loaded when the host is at 5000 gives an offset of -3940.
      s.ClockOffset = ParseClock(rest, line) - hostLocalNow;
    } else if (key == "connection") ParseFixed(in, s.Connection, line);
    else if (key == "const-bo") ParseFixed(in, s.ConstBO, line);
    else if (key == "relays") ParseFixed(in, s.Relays, line);
    else if (key == "channel" || key == "sensor") {
      auto a = static_cast<std::uint8_t>(ParseNumber(in, 0, 255, line, "sensor address"));
      std::string w;
      in >> w;
      Bytes b = ParseHex(w, line);
      std::size_t want = key == "channel" ? kChannelBlockSize : kSensorBlockSize;
      if (b.size() != want) Bad(line, "expected " + std::to_string(want) + " bytes");
      (key == "channel" ? s.ChannelConst : s.SensorConst)[a] = b;
    } else if (key == "image") ParseChunk(in, s.Image, line);
    else if (key == "archive" || key == "log") {
      TUnitMemory& m = key == "archive" ? s.Archive : s.Log;
      // At most 65520 keeps the pointer within 16 bits even just after the last record. The
      // pointer limit of cap - 16 preserves the room for one record that Append expects.
      long cap = ParseNumber(in, 16, 65520, line, "capacity");
      long wp = ParseNumber(in, 0, cap - 16, line, "write pointer");
      long wrapped = ParseNumber(in, 0, 1, line, "wrapped flag");
      if (wp % 16) Bad(line, "write pointer must be a multiple of 16");
      // Reset clears the pointer and the wrapped flag, so both are set after it. It also wipes any
      // data loaded earlier for this memory.
      m.Reset(static_cast<std::uint16_t>(cap));
      m.WritePointer = static_cast<std::uint16_t>(wp);
      m.Wrapped = wrapped != 0;
    } else if (key == "archive-data") ParseChunk(in, s.Archive.Data, line);
    else if (key == "log-data") ParseChunk(in, s.Log.Data, line);
    else Bad(line, "unknown key '" + key + "'");
    std::string extra;
    // Leftover words are errors for every key but the clock, whose parser has already checked the
    // rest of its line.
    if (key != "clock" && (in >> extra)) Bad(line, "unexpected text '" + extra + "'");
  }
  *this = std::move(s);
}

// Writes a temporary file beside the target and renames it over, so a reader finds either the old
// state or the complete new one. The process id keeps two simulators from sharing a temporary
// name.
void TUnitState::SaveToFile(const std::string& path, std::int64_t hostLocalNow) const {
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot create " + tmp);
    f << Save(hostLocalNow);
    // Flushing before the test brings out errors, such as a full disk, that buffering would hide
    // until the file closes. The scope then closes the file before the rename.
    f.flush();
    if (!f) throw std::runtime_error("cannot write " + tmp);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    throw std::runtime_error("cannot replace " + path);
  }
}

// Reads the whole file before parsing; a file that cannot be opened and a bad line both end in a
// runtime_error, with the current state kept.
void TUnitState::LoadFromFile(const std::string& path, std::int64_t hostLocalNow) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot open state file " + path);
  std::stringstream ss;
  ss << f.rdbuf();
  Load(ss.str(), hostLocalNow);
}

}  // namespace unitsim

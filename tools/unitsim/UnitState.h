#pragma once
// Everything the simulated unit keeps: its settings blocks as written, its memories and its clock.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tools/unitsim/SimCodec.h"

namespace unitsim {

// Seconds since 1970 (UTC) of a date and time; none when a field is out of its range, a day past its
// month's last included.
std::optional<std::int64_t> UtcSeconds(int Year, int Month, int Day, int Hour, int Minute, int Second);

constexpr std::size_t kImageSize = 13568;      // the constants memory
constexpr std::size_t kTableSize = 1408;       // one calibration table: 352 points of 4 bytes
constexpr std::size_t kTableBlock = 128;       // 32 points
constexpr std::size_t kTableBlocks = 11;
constexpr std::size_t kChannelBlockSize = 19;
constexpr std::size_t kSensorBlockSize = 56;
constexpr std::size_t kRecordSize = 16;        // archive and event log records

// A ring of 16-byte records with the state the console shows as a pie.
struct TUnitMemory {
  std::uint16_t Capacity = 0;
  std::uint16_t WritePointer = 0;
  bool Wrapped = false;
  Bytes Data;  // Capacity bytes

  void Reset(std::uint16_t capacity);
  void Append(const Bytes& record);  // exactly 16 bytes
  void Erase();
  // Whole records from `start` up to `end`, at most `maxBytes`, within the written part.
  Bytes Read(unsigned start, unsigned end, unsigned maxBytes) const;
};

struct TUnitState {
  std::uint8_t Address = 100;
  // (sensor address, table number) per channel, wire form.
  std::array<std::uint8_t, 16> Connection{};
  std::array<std::uint8_t, 20> ConstBO{};  // ten big-endian words
  std::array<std::uint8_t, 8> Relays{};
  // Channel and sensor blocks by sensor address, as written. Addresses never written answer with
  // the defaults below.
  std::map<std::uint8_t, Bytes> ChannelConst;
  std::map<std::uint8_t, Bytes> SensorConst;
  // The constants memory; calibration table N lives at (N - 1) * 1408.
  Bytes Image;
  TUnitMemory Archive;
  TUnitMemory Log;
  // Unit clock minus the host's local clock, in seconds.
  std::int64_t ClockOffset = 0;
  bool Measuring = true;
  bool Active = false;
  bool TimeStamps = true;
  std::uint8_t SensorMissing = 0;  // bit k: channel k's sensor does not answer
  std::array<std::uint8_t, 3> FirmwareDate{5, 3, 10};
  std::uint8_t Version = 3;
  std::string FirmwareId = "RK4-BO1-SIM-010-305";  // 19 characters

  TUnitState();  // factory defaults

  Bytes ChannelBlock(std::uint8_t sensorAddress) const;
  Bytes SensorBlock(std::uint8_t sensorAddress) const;
  Bytes Table(int number) const;  // 1..8
  std::uint16_t ConstWord(int row) const { return static_cast<std::uint16_t>(ConstBO[2 * row] << 8 | ConstBO[2 * row + 1]); }

  // Text form: one "key value" line each, blocks in hex. Load throws std::runtime_error with the
  // line number and reason on anything malformed, leaving *this untouched.
  std::string Save(std::int64_t hostLocalNow) const;
  void Load(const std::string& text, std::int64_t hostLocalNow);
  void SaveToFile(const std::string& path, std::int64_t hostLocalNow) const;  // temp file + rename
  void LoadFromFile(const std::string& path, std::int64_t hostLocalNow);
};

Bytes DefaultChannelBlock();
Bytes DefaultSensorBlock();
// A horizontal cylinder of 3400 mm diameter, volumes in tens of litres (marker 100).
Bytes DefaultTable(int number);

}  // namespace unitsim

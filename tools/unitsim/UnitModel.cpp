/*
 * Plays the processing unit: it answers decoded frames from state_ and makes up measurements that
 * follow a simulated clock. Handle filters a frame by status and address, moves that clock on with
 * Advance and passes code and data to Dispatch, where a switch checks the data and reads or
 * changes the state. The result carries an optional answer, a note for the trace and a Changed
 * flag that tells the caller to save. Measurement serves both a request and NextActive. The
 * model's methods take the time as a TNow argument, which lets FillHistory log events in the past.
 */
#include "tools/unitsim/UnitModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace unitsim {

namespace {

constexpr double kPi = 3.14159265358979323846;

// High byte first. The clamp holds out-of-range values at the nearest limit instead of letting
// them wrap: -5 gives 00 00 and 70000 gives FF FF.
void PutBE16(Bytes& b, long v) {
  v = std::clamp<long>(v, 0, 0xFFFF);
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

// Same clamping with 24 bits: 70000 is 0x011170 and gives 01 11 70.
void PutBE24(Bytes& b, long v) {
  v = std::clamp<long>(v, 0, 0xFFFFFF);
  b.push_back(static_cast<std::uint8_t>(v >> 16));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}

// Reads b[i] and b[i + 1] without a bounds check, so the caller must have checked the length. 01
// F4 gives 500.
unsigned BE16(const Bytes& b, std::size_t i) { return static_cast<unsigned>(b[i] << 8 | b[i + 1]); }

std::string Num(long v) { return std::to_string(v); }

}  // namespace

// Seconds is a steady count that is good for differences only. HostLocal is the local wall clock
// written as if it were UTC: at 14:00 local time it is the second count of 14:00 UTC, so gmtime_r
// turns it back into local fields without knowing the time zone.
TNow RealNow() {
  TNow n;
  n.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  n.HostLocal = static_cast<std::int64_t>(timegm(&local));
  return n;
}

// Sixteenths of a degree in 11 bits, low byte first; the cap 127.9375 is 2047 / 16, the largest
// value that fits. 25.5 gives 408 = 0x198, so lo is 0x98 and hi is 0x01.
std::pair<std::uint8_t, std::uint8_t> EncodeTemperature(double celsius) {
  double mag = std::min(std::fabs(celsius), 127.9375);
  long sixteenths = std::lround(mag * 16);
  std::uint8_t lo = static_cast<std::uint8_t>(sixteenths & 0xFF);  // whole low nibble, fraction
  std::uint8_t hi = static_cast<std::uint8_t>((sixteenths >> 8) & 0x07);
  // A negative value is the plain complement of both bytes, with no 1 added: -25.5 gives 0x67 and
  // 0xFE. The complement also sets the top bits of hi, which DecodeTemperature reads as the sign.
  // A value that rounds to 0, such as -0.01, stays 00 00 and does not become FF FF.
  if (celsius < 0 && sixteenths != 0) {
    lo ^= 0xFF;
    hi ^= 0xFF;
  }
  return {lo, hi};
}

// Undoes EncodeTemperature. For 0x67 and 0xFE the top bit of hi is set, so both bytes are inverted
// to 0x98 and 0x01, and 1 * 16 + 9 + 8 * 0.0625 = 25.5 comes back as -25.5. Bits 3 to 6 of hi are
// ignored.
double DecodeTemperature(std::uint8_t lo, std::uint8_t hi) {
  bool negative = hi & 0x80;
  if (negative) {
    lo ^= 0xFF;
    hi ^= 0xFF;
  }
  double v = (hi & 7) * 16 + (lo >> 4) + (lo & 15) * 0.0625;
  return negative ? -v : v;
}

TUnitModel::TUnitModel(TUnitState state) : state_(std::move(state)) { powerOnActive_ = state_.Active; }

// Adds the real time since the last call, times speed_, to the simulated clock: 0.5 s at speed 10
// adds 5 s. A negative lastSeconds_ means there is no earlier call to measure from. A second call
// with the same now adds nothing, so Handle and Measurement may both call it for one request.
void TUnitModel::Advance(const TNow& now) {
  if (lastSeconds_ >= 0 && state_.Measuring) simSeconds_ += std::max(0.0, now.Seconds - lastSeconds_) * speed_;
  // Updated even while measuring is stopped; otherwise the whole stop would be added at once on
  // restart.
  lastSeconds_ = now.Seconds;
}

// Second, minute, hour, day, month and year since 2000, the order in which cmdSetClock takes them
// too. tm_mon counts from 0 and tm_year from 1900, so 2024 is held as 124 and gives 24.
Bytes TUnitModel::TimeStamp(const TNow& now) const {
  std::time_t t = static_cast<std::time_t>(UnitTime(now));
  std::tm tm{};
  gmtime_r(&t, &tm);
  return {static_cast<std::uint8_t>(tm.tm_sec), static_cast<std::uint8_t>(tm.tm_min),
          static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_mday),
          static_cast<std::uint8_t>(tm.tm_mon + 1), static_cast<std::uint8_t>((tm.tm_year + 1900 - 2000) & 0xFF)};
}

// Builds a 16-byte log record: 7 bytes of date, time and code, two words, four zero bytes and a
// check byte.
void TUnitModel::LogEvent(std::uint8_t code, unsigned w1, unsigned w2, const TNow& now) {
  Bytes ts = TimeStamp(now);
  // Reorders the time stamp to day, month, year, hour, minute, second.
  Bytes r = {ts[3], ts[4], ts[5], ts[2], ts[1], ts[0], code};
  PutBE16(r, w1);
  PutBE16(r, w2);
  PutBE16(r, 0);
  PutBE16(r, 0);
  // Just the low byte of the CRC over the 15 bytes before it is kept, so this must stay the last
  // step.
  r.push_back(static_cast<std::uint8_t>(Crc16(r)));
  state_.Log.Append(r);
}

// Fills archive and log with made-up records that end at the present. The values depend on the
// record index alone, so two runs with the same settings differ only in their times.
void TUnitModel::FillHistory(int archiveRecords, int logRecords, const TNow& now) {
  std::int64_t unitNow = UnitTime(now);
  // At least 1, so a period of 0 in the constants does not give all records the same time.
  unsigned period = std::max(1u, static_cast<unsigned>(state_.ConstWord(4)));
  // Archive: one record per period, the newest at the current minute.
  std::int64_t t = unitNow - static_cast<std::int64_t>(period) * archiveRecords;
  // t is moved on before it is used: with a period of 60 and 40 records the first is stamped 39
  // minutes ago and the last one now.
  for (int i = 0; i < archiveRecords; ++i) {
    t += period;
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    // A record stamped 10:13 would carry CR LF in its bytes 1 and 2, which the console takes for
    // the end of an answer; the unit skips that minute.
    if (tm.tm_hour == 10 && tm.tm_min == 13) tm.tm_min = 14;
    // Channels take turns, connected or not; a free channel's record carries sensor number 0.
    int channel = i % 8;
    // Stays within 250..3250, so even level * 14.3, at most 46475, fits the 16-bit words below.
    double level = 1750 + 1500 * std::sin(i * 0.13 + channel);
    double temperature = -15 + 40 * std::sin(i * 0.05 + channel * 0.7);
    Bytes r = {static_cast<std::uint8_t>(tm.tm_sec), static_cast<std::uint8_t>(tm.tm_min),
               static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_mday),
               static_cast<std::uint8_t>(tm.tm_mon + 1), static_cast<std::uint8_t>((tm.tm_year + 1900) % 100)};
    PutBE16(r, state_.Connection[2 * channel]);
    PutBE16(r, std::lround(level));
    PutBE16(r, std::lround(level * 14.3));
    PutBE16(r, std::lround(level * 7.7));
    // Sign and magnitude in whole degrees, unlike EncodeTemperature: -15.2 gives 0x80 | 15 = 0x8F.
    long mag = std::min(127L, std::lround(std::fabs(temperature)));
    r.push_back(static_cast<std::uint8_t>((temperature < 0 ? 0x80 : 0) | mag));
    r.push_back(0);
    state_.Archive.Append(r);
  }
  TNow then = now;
  // The event times are faked by shifting HostLocal alone. One minute is added before each event,
  // so the last one falls on now.
  then.HostLocal -= 60L * logRecords;
  for (int i = 0; i < logRecords; ++i) {
    then.HostLocal += 60;
    if (i == 0) {
      LogEvent(evPowerOn, state_.Version, 0, then);
    } else if (state_.SensorMissing && i % 3 == 1) {
      // Finds the lowest missing channel; the loop ends because SensorMissing is not 0 here. 0x06
      // gives ch 1, logged as channel 2.
      int ch = 0;
      while (!(state_.SensorMissing >> ch & 1)) ++ch;
      LogEvent(evSensorLost, static_cast<unsigned>(ch + 1), state_.Connection[2 * ch], then);
    } else {
      LogEvent(evSettingsWritten, static_cast<unsigned>(i), 0, then);
    }
  }
}

// Builds the answer for a channel index 0..7. The values are smooth functions of simSeconds_ and
// the channel, so they stand still while measuring is stopped or the speed is 0, and repeated
// requests at one simulated moment agree.
TAnswer TUnitModel::Measurement(int channel, const TNow& now) {
  // Needed here as well as in Handle, because NextActive comes straight to this method.
  Advance(now);
  TAnswer a;
  a.Address = state_.Address;
  a.Code = cmdGetMeasurement;
  std::uint8_t sensor = state_.Connection[2 * channel];
  Bytes& d = a.Data;
  // The short form: sensor, 1 for no signal and the channel, three bytes before the optional time
  // stamp. The full form has 0 as its second byte.
  if (state_.SensorMissing >> channel & 1) {
    d = {sensor, 1, static_cast<std::uint8_t>(channel)};
    if (state_.TimeStamps) {
      Bytes ts = TimeStamp(now);
      d.insert(d.end(), ts.begin(), ts.end());
    }
    return a;
  }
  // The constants are stored by sensor number, not by channel, so two channels with the same
  // sensor share them.
  Bytes cc = state_.ChannelBlock(sensor);
  double minSet = BE16(cc, 0), maxSet = BE16(cc, 2), emergencySet = BE16(cc, 4), vapourSet = BE16(cc, 6);
  double fullVolume = cc[8] << 16 | cc[9] << 8 | cc[10];  // litres
  double fullLevel = BE16(cc, 11);
  // An unset full level would make the division below fail and hold the level at 0.
  if (fullLevel <= 0) fullLevel = 3500;

  const double t = simSeconds_;
  const double k = channel;
  // One swing lasts 480 s on channel index 0 and 900 s on index 7, each with its own phase, so the
  // channels drift apart. The level runs from 2 % to 98 % of fullLevel.
  double wave = std::sin(2 * kPi * t / (480 + 60 * k) + 0.9 * k);
  double level = fullLevel * (0.5 + 0.48 * wave);  // mm
  // Volume through the channel's calibration table when it holds one, else proportional.
  double litres = fullVolume * level / fullLevel;
  int table = state_.Connection[2 * channel + 1];
  // Other table numbers, such as 0, keep the proportional volume.
  if (table >= 1 && table <= 8) {
    Bytes tb = state_.Table(table);
    // Entry 0 of the table is a header: 100 in its first word means that volumes count in tens of
    // litres.
    double unit = BE16(tb, 0) == 100 ? 10 : 1;
    double prevL = 0, prevV = 0;
    bool found = false;
    // Looks for the first entry at or above the level and interpolates from the last rising one,
    // starting from level 0 and volume 0. With entries 1000 / 400 and 2000 / 1000, level 1500 and
    // unit 10, this gives 10 * (400 + 600 * 500 / 1000) = 7000 litres. Entries whose level does
    // not rise are skipped, which also keeps the divisor above 0.
    for (int p = 1; p < 352 && !found; ++p) {
      double l = BE16(tb, 4 * p), v = BE16(tb, 4 * p + 2);
      if (l > prevL && level <= l) {
        litres = unit * (prevV + (v - prevV) * (level - prevL) / (l - prevL));
        found = true;
      }
      if (l > prevL) {
        prevL = l;
        prevV = v;
      }
    }
    // A level above the last entry gets that entry's volume. A table without any level above 0
    // leaves the proportional volume in place.
    if (!found && prevL > 0) litres = unit * prevV;
  }
  double density = 540 + 6 * std::sin(t / 97 + k);            // kg/m3
  double vapourDensity = 18 + 4 * std::sin(t / 61 + 2 * k);   // kg/m3
  double emptyLitres = std::max(0.0, fullVolume - litres);
  double temperature = -12 + 6 * k + 3 * std::sin(t / 53 + k);

  std::uint8_t alarms = 0;
  if (level < minSet) alarms |= 0x01;
  if (level > maxSet) alarms |= 0x02;
  if (level > emergencySet) alarms |= 0x04;
  // The set point is in tenths of kg/m3, hence the factor 10.
  if (vapourDensity * 10 > vapourSet) alarms |= 0x10;

  // The order and widths from here on are the wire format: 5 bytes here, 14 for levels, volume and
  // masses, 8 for the next four words, 10 for temperatures, 12 for six words and 6 zeros make 55,
  // plus 6 with a time stamp.
  d = {sensor, 0, static_cast<std::uint8_t>(channel), 0, alarms};
  PutBE16(d, std::lround(level * 10));                                // S1
  PutBE16(d, std::lround((level - 3.2) * 10));                        // S2
  PutBE16(d, std::lround((level + 1.5) * 10));                        // S3
  PutBE24(d, std::lround(litres));                                    // V, 0.001 m3
  // Litres times kg/m3 is grams, so 10000 litres at 540 make 5400 kg after the division.
  PutBE24(d, std::lround(litres * density / 1000));                   // liquid mass, kg
  PutBE16(d, std::lround(emptyLitres * vapourDensity / 1000));        // vapour mass, kg
  PutBE16(d, std::lround(density * 10));
  PutBE16(d, std::lround(vapourDensity * 10));
  PutBE16(d, std::lround(1800 + 40 * std::sin(t / 41 + k)));          // E liquid
  PutBE16(d, std::lround(1000 + 10 * std::sin(t / 43 + k)));          // E vapour
  for (int i = 0; i < 5; ++i) {
    auto [lo, hi] = EncodeTemperature(temperature + 0.5 * i);
    d.push_back(lo);
    d.push_back(hi);
  }
  PutBE16(d, std::lround(3701 + 50 * wave));
  PutBE16(d, std::lround(3865 + 20 * wave));
  PutBE16(d, std::lround(3676 + 10 * wave));
  PutBE16(d, std::lround(2158 + 30 * wave));
  PutBE16(d, std::lround(2247 + 20 * wave));
  PutBE16(d, std::lround(2238 + 10 * wave));
  d.insert(d.end(), 6, 0);
  if (state_.TimeStamps) {
    Bytes ts = TimeStamp(now);
    d.insert(d.end(), ts.begin(), ts.end());
  }
  return a;
}

// Goes round the channels, one per call, and skips those without a sensor. nextActive_ is moved on
// before the test, so the next call starts behind the channel just sent. Eight tries cover one
// full round; if no channel is connected, there is no measurement.
std::optional<TAnswer> TUnitModel::NextActive(const TNow& now) {
  for (int tries = 0; tries < 8; ++tries) {
    int ch = nextActive_;
    nextActive_ = (nextActive_ + 1) % 8;
    if (state_.Connection[2 * ch] != 0) return Measurement(ch, now);
  }
  return std::nullopt;
}

// A damaged frame or one for another address gets a note but no answer, and leaves the clock and
// the state untouched.
TUnitModel::TResult TUnitModel::Handle(const TParsedFrame& f, const TNow& now) {
  TResult r;
  if (f.Status != fsOk) {
    r.Note = std::string("dropped: ") + FrameStatusName(f.Status);
    return r;
  }
  if (f.Address() != state_.Address) {
    r.Note = "not for this unit (address " + Num(f.Address()) + ")";
    return r;
  }
  Advance(now);
  r = Dispatch(f.Code(), f.Data(), now);
  if (r.Answer && r.Answer->Address == 0) r.Answer->Address = state_.Address;
  return r;
}

// Carries out one command. Each case checks the data length before it touches d, sets Changed when
// it alters the state, and ends in answer or refuse. After refuse the result has no answer, so the
// console gets silence rather than an error reply.
TUnitModel::TResult TUnitModel::Dispatch(std::uint8_t code, const Bytes& d, const TNow& now) {
  TResult r;
  // Reads state_.Address when called, not when defined, which matters for cmdChangeAddress.
  auto answer = [&](Bytes data, std::string note) {
    r.Answer = TAnswer{state_.Address, code, std::move(data)};
    r.Note = std::move(note);
  };
  auto refuse = [&](std::string why) { r.Note = "ignored " + Num(code) + ": " + why; };
  auto needLength = [&](std::size_t n) {
    if (d.size() == n) return true;
    refuse("expected " + Num(static_cast<long>(n)) + " data bytes, got " + Num(static_cast<long>(d.size())));
    return false;
  };
  // Sends echo followed by the block's CRC-16, high byte first: a CRC of 0xBB3D goes out as BB 3D.
  auto crcAnswer = [&](Bytes echo, const Bytes& block, const std::string& what) {
    std::uint16_t c = Crc16(block);
    echo.push_back(static_cast<std::uint8_t>(c >> 8));
    echo.push_back(static_cast<std::uint8_t>(c));
    answer(std::move(echo), "signature of " + what);
  };

  switch (code) {
    case cmdGetStatus:
      if (!needLength(0)) break;
      answer({static_cast<std::uint8_t>(state_.Measuring), static_cast<std::uint8_t>(state_.Active)}, "status");
      break;
    case cmdStartStop:
    case cmdActiveMode: {
      if (!needLength(1)) break;
      if (d[0] != 0x00 && d[0] != 0xFF) {
        refuse("flag must be 0x00 or 0xFF");
        break;
      }
      bool on = d[0] == 0xFF;
      // Measuring gates the simulated clock in Advance, while Active is read by TSimServer::Run to
      // send measurements unasked.
      if (code == cmdStartStop) state_.Measuring = on;
      else state_.Active = on;
      r.Changed = true;
      answer({d[0]}, std::string(code == cmdStartStop ? "measurements " : "active mode ") + (on ? "on" : "off"));
      break;
    }
    case cmdGetMeasurement: {
      if (!needLength(1)) break;
      // The request names a sensor, and the first channel that has it answers. 0 marks a free
      // channel and so must not match.
      for (int k = 0; k < 8; ++k)
        if (d[0] != 0 && state_.Connection[2 * k] == d[0]) {
          TAnswer m = Measurement(k, now);
          answer(m.Data, "measurement of channel " + Num(k + 1));
          return r;
        }
      refuse("no channel has sensor " + Num(d[0]));
      break;
    }
    case cmdWriteChannelConst:
      if (!needLength(1 + kChannelBlockSize)) break;
      // Stored under the sensor number whether or not a channel uses that sensor yet.
      state_.ChannelConst[d[0]] = Bytes(d.begin() + 1, d.end());
      r.Changed = true;
      answer({d[0]}, "channel constants of sensor " + Num(d[0]) + " written");
      break;
    case cmdReadChannelConst: {
      if (!needLength(1)) break;
      Bytes out = {d[0]};
      Bytes b = state_.ChannelBlock(d[0]);
      out.insert(out.end(), b.begin(), b.end());
      answer(out, "channel constants of sensor " + Num(d[0]));
      break;
    }
    case cmdSignChannelConst:
    case cmdSignSensorConst: {
      if (!needLength(1)) break;
      // Unlike the read and write commands, the signature commands take a channel index 0..7 and
      // find the sensor through the connection table.
      if (d[0] > 7) {
        refuse("channel index above 7");
        break;
      }
      std::uint8_t sensor = state_.Connection[2 * d[0]];
      bool channel = code == cmdSignChannelConst;
      crcAnswer({d[0]}, channel ? state_.ChannelBlock(sensor) : state_.SensorBlock(sensor),
                std::string(channel ? "channel" : "sensor") + " constants of channel " + Num(d[0] + 1));
      break;
    }
    case cmdWriteSensorConst:
      // The two bytes after the block carry nothing.
      if (!needLength(1 + kSensorBlockSize + 2)) break;
      state_.SensorConst[d[0]] = Bytes(d.begin() + 1, d.begin() + 1 + kSensorBlockSize);
      r.Changed = true;
      answer({d[0]}, "sensor constants of sensor " + Num(d[0]) + " written");
      break;
    case cmdReadSensorConst: {
      if (!needLength(1)) break;
      Bytes out = {d[0]};
      Bytes b = state_.SensorBlock(d[0]);
      out.insert(out.end(), b.begin(), b.end());
      answer(out, "sensor constants of sensor " + Num(d[0]));
      break;
    }
    case cmdWriteTableBlock: {
      if (!needLength(2 + kTableBlock)) break;
      if (d[0] < 1 || d[0] > 8 || d[1] < 1 || d[1] > kTableBlocks) {
        refuse("table 1..8 and block 1..11 expected");
        break;
      }
      // Table and block both count from 1: table 2, block 3 starts at 1 * kTableSize + 2 *
      // kTableBlock. The tables lie at the start of Image, so cmdWriteImage can change the same
      // bytes.
      std::size_t at = (d[0] - 1) * kTableSize + (d[1] - 1) * kTableBlock;
      std::copy(d.begin() + 2, d.end(), state_.Image.begin() + at);
      r.Changed = true;
      answer({d[0], d[1]}, "table " + Num(d[0]) + " block " + Num(d[1]) + " written");
      break;
    }
    case cmdReadTableBlock: {
      // Must come before needLength, which would refuse the empty form.
      if (d.empty()) {  // the same code without data: the direct-connection "initialise" command
        answer({0, 0}, "initialise (no table)");
        break;
      }
      if (!needLength(2)) break;
      if (d[0] < 1 || d[0] > 8 || d[1] < 1 || d[1] > kTableBlocks) {
        refuse("table 1..8 and block 1..11 expected");
        break;
      }
      std::size_t at = (d[0] - 1) * kTableSize + (d[1] - 1) * kTableBlock;
      Bytes out = {d[0], d[1]};
      out.insert(out.end(), state_.Image.begin() + at, state_.Image.begin() + at + kTableBlock);
      answer(out, "table " + Num(d[0]) + " block " + Num(d[1]));
      break;
    }
    case cmdSignTable:
      if (d.empty()) {  // the same code without data: "loader mode", not supported by this unit
        answer({}, "loader mode (ignored)");
        break;
      }
      if (!needLength(1)) break;
      if (d[0] < 1 || d[0] > 8) {
        refuse("table 1..8 expected");
        break;
      }
      crcAnswer({d[0]}, state_.Table(d[0]), "table " + Num(d[0]));
      break;
    case cmdWriteConnection:
      if (d.empty()) {  // the same code without data: "UART off", not supported by this unit
        answer({}, "UART off (ignored)");
        break;
      }
      if (!needLength(16)) break;
      // Eight pairs, one per channel: the sensor number, then the table number. The values are not
      // checked here; Measurement copes with a table number outside 1..8.
      std::copy(d.begin(), d.end(), state_.Connection.begin());
      r.Changed = true;
      answer({}, "connection table written");
      break;
    case cmdReadConnection:
      if (!needLength(0)) break;
      answer(Bytes(state_.Connection.begin(), state_.Connection.end()), "connection table");
      break;
    case cmdSignConnection:
      if (!needLength(0)) break;
      crcAnswer({}, Bytes(state_.Connection.begin(), state_.Connection.end()), "connection table");
      break;
    case cmdWriteConstBO:
      if (!needLength(20)) break;
      std::copy(d.begin(), d.end(), state_.ConstBO.begin());
      r.Changed = true;
      answer({}, "main constants written");
      break;
    case cmdReadConstBO:
      if (!needLength(0)) break;
      answer(Bytes(state_.ConstBO.begin(), state_.ConstBO.end()), "main constants");
      break;
    case cmdSignConstBO:
      if (!needLength(0)) break;
      crcAnswer({}, Bytes(state_.ConstBO.begin(), state_.ConstBO.end()), "main constants");
      break;
    case cmdWriteRelays:
      if (!needLength(8)) break;
      std::copy(d.begin(), d.end(), state_.Relays.begin());
      r.Changed = true;
      answer({}, "relay settings written");
      break;
    case cmdReadRelays:
      if (!needLength(0)) break;
      answer(Bytes(state_.Relays.begin(), state_.Relays.end()), "relay settings");
      break;
    case cmdSignRelays:
      if (!needLength(0)) break;
      crcAnswer({}, Bytes(state_.Relays.begin(), state_.Relays.end()), "relay settings");
      break;
    case cmdReset:
      if (!needLength(0)) break;
      // Only the two modes go back to their power-on values; settings, tables and memories stay as
      // they are.
      state_.Measuring = true;
      state_.Active = powerOnActive_;
      LogEvent(evReset, 0, 0, now);
      r.Changed = true;
      answer({}, "controller reset");
      break;
    case cmdArchiveState:
    case cmdLogState: {
      if (!needLength(0)) break;
      const TUnitMemory& m = code == cmdArchiveState ? state_.Archive : state_.Log;
      Bytes out;
      PutBE16(out, m.Capacity);
      PutBE16(out, m.WritePointer);
      // With these zeros the archive answer has 9 bytes and the flag at [8]; the log answer has 5
      // and the flag at [4].
      if (code == cmdArchiveState) out.insert(out.end(), 4, 0);  // the archive's flag sits at [8]
      out.push_back(m.Wrapped ? 1 : 0);
      answer(out, code == cmdArchiveState ? "archive state" : "log state");
      break;
    }
    case cmdReadArchive:
    case cmdReadLog: {
      if (!needLength(4)) break;
      unsigned start = BE16(d, 0), end = BE16(d, 2);
      const TUnitMemory& m = code == cmdReadArchive ? state_.Archive : state_.Log;
      // At most 8 records: a longer answer would be read again by the next request.
      Bytes out = m.Read(start, end, 128);
      answer(out, std::string(code == cmdReadArchive ? "archive" : "log") + " records " + Num(start) + ".." +
                      Num(start + static_cast<unsigned>(out.size())));
      break;
    }
    case cmdEraseArchive:
      if (!needLength(0)) break;
      state_.Archive.Erase();
      LogEvent(evArchiveErased, 0, 0, now);
      r.Changed = true;
      answer({}, "archive erased");
      break;
    case cmdClearLog:
      if (!needLength(0)) break;
      // No event is logged here, unlike after erasing the archive, so the log is left empty.
      state_.Log.Erase();
      r.Changed = true;
      answer({}, "log cleared");
      break;
    case cmdSetClock: {
      if (!needLength(8)) break;
      const std::optional<std::int64_t> t = UtcSeconds(2000 + d[5], d[4], d[3], d[2], d[1], d[0]);
      if (!t) {
        refuse("not a valid date and time");
        break;
      }
      // Keeps the difference to the host instead of the time itself, so the unit's clock runs on
      // with the host's: setting it one hour ahead stores 3600.
      state_.ClockOffset = *t - now.HostLocal;
      LogEvent(evClockSet, 0, 0, now);
      r.Changed = true;
      answer({}, "clock set");
      break;
    }
    case cmdGetClock:
      if (!needLength(0)) break;
      answer(TimeStamp(now), "clock");
      break;
    case cmdUnitInfo: {
      if (!needLength(0)) break;
      Bytes out(state_.FirmwareDate.begin(), state_.FirmwareDate.end());
      out.push_back(state_.Version);
      // The identifier takes 19 bytes on the wire: a shorter one is filled up with zeros, a longer
      // one is cut.
      Bytes id(19, 0);
      std::copy_n(state_.FirmwareId.begin(), std::min<std::size_t>(19, state_.FirmwareId.size()), id.begin());
      out.insert(out.end(), id.begin(), id.end());
      answer(out, "unit information");
      break;
    }
    case cmdChangeAddress:
      if (!needLength(1)) break;
      if (d[0] == 0) {
        refuse("address 0 is not a unit address");
        break;
      }
      // Logged before the assignment below, while state_.Address is still the old address.
      LogEvent(evAddressChanged, state_.Address, d[0], now);
      state_.Address = d[0];
      r.Changed = true;
      answer({d[0]}, "address changed to " + Num(d[0]));  // from the new address
      break;
    case cmdWriteImage: {
      // The size test comes first because d[2] is read after it. The count must match the bytes
      // that follow: a count of 2 needs exactly 5 data bytes.
      if (d.size() < 3 || d[2] == 0 || d[2] > 128 || d.size() != 3u + d[2]) {
        refuse("offset, count 1..128 and count bytes expected");
        break;
      }
      unsigned offset = BE16(d, 0);
      // A block may end exactly at kImageSize but not pass it; the copy below has no check of its
      // own.
      if (offset + d[2] > kImageSize) {
        refuse("block beyond the end of the memory");
        break;
      }
      std::copy(d.begin() + 3, d.end(), state_.Image.begin() + offset);
      r.Changed = true;
      answer({d[0], d[1]}, "memory block at " + Num(offset) + " written");
      break;
    }
    case cmdReadImage: {
      if (!needLength(4)) break;
      unsigned start = BE16(d, 0);
      // Always 128 bytes from start (the end asked for is start + 256); erased memory past the end.
      Bytes out(128, 0xFF);
      // A start at or past the end of the memory copies nothing, and the answer is 128 bytes of
      // 0xFF.
      for (unsigned i = 0; i < 128 && start + i < kImageSize; ++i) out[i] = state_.Image[start + i];
      answer(out, "memory block at " + Num(start));
      break;
    }
    default:
      refuse("unknown command");
      break;
  }
  return r;
}

}  // namespace unitsim

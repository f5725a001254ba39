#pragma once
// The processing unit's behaviour: one answer per request, live measurements, active mode.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "tools/unitsim/SimCodec.h"
#include "tools/unitsim/UnitState.h"

namespace unitsim {

// Command codes the console sends.
enum : std::uint8_t {
  cmdGetStatus = 50, cmdStartStop = 51, cmdGetMeasurement = 52, cmdWriteChannelConst = 53,
  cmdReadChannelConst = 54, cmdSignChannelConst = 55, cmdWriteSensorConst = 56, cmdReadSensorConst = 57,
  cmdSignSensorConst = 58, cmdWriteTableBlock = 59, cmdReadTableBlock = 60, cmdSignTable = 61,
  cmdWriteConnection = 62, cmdReadConnection = 63, cmdSignConnection = 64, cmdWriteConstBO = 65,
  cmdReadConstBO = 66, cmdSignConstBO = 67, cmdWriteRelays = 68, cmdReadRelays = 69, cmdSignRelays = 70,
  cmdReset = 72, cmdArchiveState = 73, cmdReadArchive = 74, cmdEraseArchive = 75, cmdActiveMode = 76,
  cmdSetClock = 77, cmdGetClock = 78, cmdUnitInfo = 81, cmdChangeAddress = 82, cmdLogState = 83,
  cmdReadLog = 84, cmdClearLog = 85, cmdWriteImage = 86, cmdReadImage = 87
};

// Event codes the unit writes to its log; bit 7 marks an error.
enum : std::uint8_t {
  evPowerOn = 0x01, evReset = 0x02, evClockSet = 0x03, evArchiveErased = 0x04, evAddressChanged = 0x05,
  evSettingsWritten = 0x06, evSensorLost = 0x81
};

struct TAnswer {
  std::uint8_t Address = 0;
  std::uint8_t Code = 0;
  Bytes Data;
};

struct TNow {
  double Seconds = 0;           // monotonic, for the measurement waves
  std::int64_t HostLocal = 0;   // the host's local wall clock as seconds of a UTC calendar
};
TNow RealNow();

// The temperature code: (lo, hi), magnitude in 1/16 degrees; negative values have both bytes
// inverted.
std::pair<std::uint8_t, std::uint8_t> EncodeTemperature(double celsius);
double DecodeTemperature(std::uint8_t lo, std::uint8_t hi);

class TUnitModel {
 public:
  explicit TUnitModel(TUnitState state = TUnitState());

  TUnitState& State() { return state_; }
  const TUnitState& State() const { return state_; }
  // How fast the measurements change: 1 normal, 0 frozen.
  void SetSpeed(double speed) { speed_ = speed; }
  // Archive and log records as if the unit had been running for a while before `now`.
  void FillHistory(int archiveRecords, int logRecords, const TNow& now);

  struct TResult {
    std::optional<TAnswer> Answer;
    std::string Note;      // what happened, for the trace
    bool Changed = false;  // the stored state changed
  };
  // Handles one received frame. Frames with a bad LRC, to another address, of unknown codes or
  // with malformed data get no answer.
  TResult Handle(const TParsedFrame& frame, const TNow& now);
  // In active mode: the measurement of the next connected channel, in turn.
  std::optional<TAnswer> NextActive(const TNow& now);
  // The measurement answer of channel 0..7 (no-signal form when its sensor does not answer).
  TAnswer Measurement(int channel, const TNow& now);
  std::int64_t UnitTime(const TNow& now) const { return now.HostLocal + state_.ClockOffset; }
  // The state after a controller reset: measuring, active mode as at start.
  void SetPowerOnActive(bool active) { powerOnActive_ = active; }

 private:
  void Advance(const TNow& now);
  Bytes TimeStamp(const TNow& now) const;  // s, m, h, D, M, Y-2000
  void LogEvent(std::uint8_t code, unsigned w1, unsigned w2, const TNow& now);
  TResult Dispatch(std::uint8_t code, const Bytes& d, const TNow& now);

  TUnitState state_;
  double speed_ = 1.0;
  double simSeconds_ = 0;
  double lastSeconds_ = -1;
  int nextActive_ = 0;
  bool powerOnActive_ = false;
};

}  // namespace unitsim

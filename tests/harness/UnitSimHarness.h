#pragma once
// Test harness: runs rk4t-unitsim on a pseudo-terminal and talks to it through platform/serial.
// Framing here is the test side's own (not the simulator's, not the console's).
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/SerialPort.h"

namespace harness {

using Bytes = std::vector<std::uint8_t>;

// CRC-16/ARC, the unit's table signature.
std::uint16_t Crc16Arc(const Bytes& data);
// ':' + upper-case hex of addr, code, data, LRC + CR LF.
std::string FrameText(std::uint8_t address, std::uint8_t code, const Bytes& data);

struct TRxFrame {
  std::string Text;  // ':' through CR LF as received
  Bytes Raw;         // decoded address, code, data and LRC (empty when the text is not hex pairs)
  bool UpperHex = false;  // only '0'-'9' and 'A'-'F', an even count
  bool LrcOk = false;
  std::uint8_t Address() const { return Raw.size() > 0 ? Raw[0] : 0; }
  std::uint8_t Code() const { return Raw.size() > 1 ? Raw[1] : 0; }
  Bytes Data() const { return Raw.size() > 3 ? Bytes(Raw.begin() + 2, Raw.end() - 1) : Bytes(); }
};
// Decodes a frame text; lower-case digits decode to their values but leave UpperHex false.
TRxFrame DecodeFrame(const std::string& text);

// How long a wait for what the simulator will surely say may last on a machine busy with twice its
// cores' work: a wait ends as soon as it comes, so only a fault waits this out. A wait for silence
// names its own, short, time.
constexpr int kPatienceMs = 30000;

// The simulator's path: $RK4T_UNITSIM, else $RK4T_BUILD_DIR/tools/unitsim/rk4t-unitsim, else the
// path known at build time.
std::string UnitSimBinary();

// One simulator process. Stopped by the destructor; it also dies with the test process.
class TUnitSimProcess {
 public:
  TUnitSimProcess() = default;
  ~TUnitSimProcess();
  TUnitSimProcess(const TUnitSimProcess&) = delete;
  TUnitSimProcess& operator=(const TUnitSimProcess&) = delete;

  // Starts it with `args` and waits for the terminal path; throws std::runtime_error (with the
  // simulator's own error output) when it does not come up.
  void Start(const std::vector<std::string>& args, int timeoutMs = kPatienceMs);
  const std::string& PtyPath() const { return ptyPath_; }
  pid_t Pid() const { return pid_; }
  bool Running();
  // SIGTERM, then SIGKILL after timeoutMs. Returns the exit code, 128 + signal, or -1 if none ran.
  int Stop(int timeoutMs = 3000);
  // What the simulator wrote to its standard error, which goes to a temporary file that has no
  // name: nothing is left behind, however the test ends.
  std::string ErrorOutput() const;

 private:
  void CloseErrorFile();
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string ptyPath_;
  int errFd_ = -1;
};

// The test's end of the line.
class TUnitLink {
 public:
  void Open(const std::string& path);  // throws std::runtime_error with the port's reason
  void Close() { port_.Close(); }
  TSerialPort& Port() { return port_; }

  void Send(std::uint8_t address, std::uint8_t code, const Bytes& data = {});
  void SendText(const std::string& text);
  // The next complete frame (bytes before its ':' are dropped and kept in Dropped()).
  std::optional<TRxFrame> NextFrame(int timeoutMs = kPatienceMs);
  // The next frame with this code; frames with other codes are skipped.
  std::optional<TRxFrame> Await(std::uint8_t code, int timeoutMs = kPatienceMs);
  // Send and await the answer with the same code.
  std::optional<TRxFrame> Request(std::uint8_t address, std::uint8_t code, const Bytes& data = {},
                                  int timeoutMs = kPatienceMs);
  // Every byte that arrives: waits up to maxMs for the first, then until the line has been quiet
  // for quietMs (or maxMs passed).
  std::string ReadRaw(int quietMs = 150, int maxMs = 3000);
  // The next count bytes as they came (fewer when they did not come within timeoutMs): a read that
  // knows what it waits for, which no pause of a busy sender cuts short.
  std::string ReadCount(std::size_t count, int timeoutMs = kPatienceMs);
  const std::string& Dropped() const { return dropped_; }

 private:
  bool Fill(int timeoutMs);
  TSerialPort port_;
  std::string buffer_;
  std::string dropped_;
};

// Fixture: a scratch folder and one simulator per test, started by StartUnit.
class UnitSimTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the simulator (quiet) with these options and opens the line to it.
  void StartUnit(const std::vector<std::string>& args = {});
  std::string Scratch(const std::string& name) const { return dir_ + "/" + name; }
  static std::string ReadFile(const std::string& path);

  TUnitSimProcess sim;
  TUnitLink link;
  std::uint8_t unit = 100;  // the default address of the simulator

 private:
  std::string dir_;
};

}  // namespace harness

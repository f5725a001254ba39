/*
 * Runs the simulator as a child process, learns its terminal path from the first line of its
 * standard output, and exchanges text frames with it over a serial port. UnitSimTest joins the two
 * halves: sim.Start has to return before link.Open, since the path comes from it. Received bytes
 * collect in buffer_, from which NextFrame, ReadRaw and ReadCount all take, so what one of them
 * returns is gone for the others. The nested waits turn a timeout into one deadline and pass down
 * what is left of it, so skipped frames and short reads do not stretch the total.
 */
#include "tests/harness/UnitSimHarness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll() takes a negative timeout as "wait for ever".
int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::uint16_t Crc16Arc(const Bytes& data) {
  // Table-driven, unlike the simulator's bitwise loop.
  static std::uint16_t table[256];
  static bool ready = false;
  if (!ready) {
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t c = static_cast<std::uint16_t>(i);
      // Each entry is the CRC of one byte value on its own: entry 1 ends up as 0xC0C1. The low bit
      // is tested because the register shifts right.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xA001 : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  std::uint16_t crc = 0;
  for (auto b : data) crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ b) & 0xFF]);
  return crc;
}

std::string FrameText(std::uint8_t address, std::uint8_t code, const Bytes& data) {
  static const char* hex = "0123456789ABCDEF";
  std::string s = ":";
  std::uint8_t sum = 0;
  auto put = [&](std::uint8_t b) {
    s += hex[b >> 4];
    s += hex[b & 15];
  };
  put(address);
  put(code);
  sum = static_cast<std::uint8_t>(address + code);
  for (auto b : data) {
    put(b);
    sum = static_cast<std::uint8_t>(sum + b);
  }
  // The LRC brings the sum of all bytes to zero modulo 256: address 0x64 and code 0x51 add up to
  // 0xB5, so it is 0x4B and the text is ":64514B". A sum of 0 gives 0x100, which the cast turns
  // back into 0.
  put(static_cast<std::uint8_t>(0x100 - sum));
  return s + "\r\n";
}

TRxFrame DecodeFrame(const std::string& text) {
  TRxFrame f;
  f.Text = text;
  // The size test comes first, so that size() - 2 cannot wrap. A bare ":" with CR LF passes and
  // ends with empty Raw and LrcOk false.
  if (text.size() < 3 || text.front() != ':' || text.substr(text.size() - 2) != "\r\n") return f;
  std::string body = text.substr(1, text.size() - 3);
  if (body.size() % 2) return f;
  bool upper = true;
  // Collected apart from f.Raw, so a bad digit halfway returns a frame with no bytes instead of
  // half of them.
  Bytes raw;
  for (std::size_t i = 0; i < body.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = body[i + k];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
        upper = false;
      } else
        return f;
      v = v * 16 + d;
    }
    raw.push_back(static_cast<std::uint8_t>(v));
  }
  unsigned sum = 0;
  for (auto b : raw) sum += b;
  f.Raw = raw;
  f.UpperHex = upper;
  // Three bytes are the least that hold address, code and LRC; without that test ":0000" would
  // count as a good sum.
  f.LrcOk = raw.size() >= 3 && (sum & 0xFF) == 0;
  return f;
}

std::string UnitSimBinary() {
  if (const char* p = std::getenv("RK4T_UNITSIM")) return p;
  if (const char* b = std::getenv("RK4T_BUILD_DIR")) {
    std::string path = std::string(b) + "/tools/unitsim/rk4t-unitsim";
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
#ifdef RK4T_UNITSIM_FALLBACK
  return RK4T_UNITSIM_FALLBACK;
#else
  return "rk4t-unitsim";
#endif
}

TUnitSimProcess::~TUnitSimProcess() {
  Stop();
  CloseErrorFile();
}

void TUnitSimProcess::CloseErrorFile() {
  if (errFd_ >= 0) ::close(errFd_);
  errFd_ = -1;
}

void TUnitSimProcess::Start(const std::vector<std::string>& args, int timeoutMs) {
  Stop();
  CloseErrorFile();
  std::string binary = UnitSimBinary();
  char errTemplate[] = "/tmp/rk4t-unitsim-err-XXXXXX";
  // Close-on-exec keeps this descriptor out of the simulator; it gets its own copy as descriptor 2
  // through dup2, which does not carry the flag over.
  int errFd = ::mkostemp(errTemplate, O_CLOEXEC);
  if (errFd < 0) throw std::runtime_error("cannot create a temporary file");
  ::unlink(errTemplate);
  errFd_ = errFd;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot create a pipe");
  std::vector<std::string> all = {binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which therefore must not change before execv.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(out[0]);
    ::close(out[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    // No simulator outlives the test process, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers a parent that ends after prctl; a parent already gone by then shows
    // as a changed parent id.
    if (::getppid() != parent) ::_exit(126);
    ::dup2(out[1], 1);
    ::dup2(errFd, 2);
    ::execv(binary.c_str(), argv.data());
    // Reached when execv fails. Descriptor 2 is the temporary file by now, so this text ends up in
    // the exception that Start throws.
    std::fprintf(stderr, "cannot run %s: %s\n", binary.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  ::close(out[1]);
  pid_ = pid;
  exitCode_ = -1;

  std::string line;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // The parent has closed its write end, so a simulator that dies early gives end of file here and
  // the loop does not wait out the deadline.
  while (line.find('\n') == std::string::npos) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) break;
    char buf[256];
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  auto nl = line.find('\n');
  if (nl == std::string::npos || line.rfind("/dev/", 0) != 0) {
    // Stopped before ErrorOutput() is read, so the message holds all that the process wrote.
    Stop(500);
    throw std::runtime_error("rk4t-unitsim (" + binary + ") did not report its terminal: " + ErrorOutput());
  }
  ptyPath_ = line.substr(0, nl);
}

// Also collects the exit status. pid_ is cleared with it, so a later kill() cannot hit another
// process that got the same number.
bool TUnitSimProcess::Running() {
  if (pid_ <= 0) return false;
  int status = 0;
  pid_t r = ::waitpid(pid_, &status, WNOHANG);
  if (r == pid_) {
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return false;
  }
  return true;
}

int TUnitSimProcess::Stop(int timeoutMs) {
  if (pid_ > 0 && Running()) {
    ::kill(pid_, SIGTERM);
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running() && Clock::now() < deadline) ::usleep(2000);
    // Still set only when the deadline passed, because Running() clears it once the process has
    // ended.
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      exitCode_ = 128 + SIGKILL;
      pid_ = -1;
    }
  }
  return exitCode_;
}

std::string TUnitSimProcess::ErrorOutput() const {
  std::string text;
  char buf[4096];
  ssize_t n;
  // pread leaves the file offset alone. The simulator shares that offset through dup2, so a plain
  // read would move the place where it writes next.
  for (off_t at = 0; errFd_ >= 0 && (n = ::pread(errFd_, buf, sizeof buf, at)) > 0; at += n)
    text.append(buf, static_cast<std::size_t>(n));
  return text;
}

void TUnitLink::Open(const std::string& path) {
  buffer_.clear();
  dropped_.clear();
  if (!port_.Open(path)) throw std::runtime_error(port_.LastError().Reason);
}

void TUnitLink::Send(std::uint8_t address, std::uint8_t code, const Bytes& data) {
  SendText(FrameText(address, code, data));
}

void TUnitLink::SendText(const std::string& text) {
  if (!port_.Write(text)) throw std::runtime_error(port_.LastError().Reason);
}

// True only when bytes were added; a closed port, a timeout and a failed read all give false.
bool TUnitLink::Fill(int timeoutMs) {
  if (!port_.IsOpen()) return false;
  if (!port_.WaitReadable(timeoutMs)) return false;
  char buf[4096];
  int n = port_.Read(buf, sizeof buf);
  if (n > 0) buffer_.append(buf, static_cast<std::size_t>(n));
  return n > 0;
}

std::optional<TRxFrame> TUnitLink::NextFrame(int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::size_t start = buffer_.find(':');
    if (start != std::string::npos) {
      // A ':' before the CR LF starts the frame again, as in the console's receiver.
      std::size_t end = buffer_.find("\r\n", start);
      if (end != std::string::npos) {
        // With ":6451:64514B" and CR LF waiting, the last ':' is at 5, so ":6451" goes to dropped_
        // and ":64514B" is decoded.
        std::size_t restart = buffer_.rfind(':', end);
        dropped_ += buffer_.substr(0, restart);
        std::string text = buffer_.substr(restart, end + 2 - restart);
        buffer_.erase(0, end + 2);
        return DecodeFrame(text);
      }
    }
    int left = MsLeft(deadline);
    // After the deadline one read without waiting still picks up what has arrived, so a timeout of
    // 0 works as a poll.
    if (left == 0 && !Fill(0)) return std::nullopt;
    if (left > 0) Fill(left);
  }
}

std::optional<TRxFrame> TUnitLink::Await(std::uint8_t code, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto f = NextFrame(MsLeft(deadline));
    if (!f) return std::nullopt;
    // Code() gives 0 for a frame without decoded bytes, which would match code 0. The LRC is not
    // tested here; callers look at LrcOk.
    if (f->Raw.size() >= 2 && f->Code() == code) return f;
  }
}

std::optional<TRxFrame> TUnitLink::Request(std::uint8_t address, std::uint8_t code, const Bytes& data, int timeoutMs) {
  Send(address, code, data);
  return Await(code, timeoutMs);
}

std::string TUnitLink::ReadRaw(int quietMs, int maxMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
  // The first byte may take its time; after that, a quiet line ends the read.
  if (buffer_.empty()) Fill(maxMs);
  // With quietMs 150 and 40 ms left, the wait is 40 ms.
  while (MsLeft(deadline) > 0 && Fill(std::min(quietMs, MsLeft(deadline)))) {
  }
  std::string all = buffer_;
  buffer_.clear();
  return all;
}

std::string TUnitLink::ReadCount(std::size_t count, int timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (buffer_.size() < count && MsLeft(deadline) > 0) Fill(MsLeft(deadline));
  // Bytes beyond count stay in buffer_ for the next read.
  std::string head = buffer_.substr(0, count);
  buffer_.erase(0, head.size());
  return head;
}

void UnitSimTest::SetUp() {
  char dir[] = "/tmp/rk4t-unitsim-test-XXXXXX";
  // mkdtemp writes the final name into dir itself, so dir_ is set afterwards.
  ASSERT_NE(::mkdtemp(dir), nullptr);
  dir_ = dir;
}

void UnitSimTest::TearDown() {
  link.Close();
  sim.Stop();
  std::error_code ec;
  // The error_code form reports a failed removal without throwing out of TearDown.
  std::filesystem::remove_all(dir_, ec);
}

void UnitSimTest::StartUnit(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--quiet"};
  all.insert(all.end(), args.begin(), args.end());
  sim.Start(all);
  link.Open(sim.PtyPath());
}

std::string UnitSimTest::ReadFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace harness

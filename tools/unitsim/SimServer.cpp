/*
 * Runs the simulated unit behind a pseudo-terminal in a single loop. Start must succeed before
 * Run, since it loads the state and opens the terminal and the logs. Run reads bytes from the
 * master end; the parser makes frames of them, TUnitModel::Handle answers, and Queue has the
 * answer shaped into chunks and appends them to out_, from which Flush writes when nextWriteMs_
 * allows. Active-mode measurements enter the same queue, so they and the answers leave in the
 * order they were queued.
 */
#include "tools/unitsim/SimServer.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace unitsim {

namespace {

// Based on the steady clock, so the pacing is not disturbed when the host's wall clock is set.
double NowMs() { return RealNow().Seconds * 1000.0; }

std::string Printable(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c == '\r') r += "\\r";
    else if (c == '\n') r += "\\n";
    else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      r += buf;
    } else r += static_cast<char>(c);
  }
  // Cuts after escaping, so 300 counts the characters shown, not those received.
  if (r.size() > 300) r = r.substr(0, 300) + "...";
  return r;
}

// Empty when link cannot be read as a symbolic link. readlink adds no terminator, so the length is
// passed on; a result that fills the whole buffer may be cut short and counts as unreadable.
std::string LinkTarget(const std::string& link) {
  char target[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  return n > 0 && static_cast<std::size_t>(n) < sizeof target ? std::string(target, static_cast<std::size_t>(n))
                                                               : std::string();
}

// Milliseconds for poll, rounded up so that a wait of less than 1 ms does not spin.
int PollMs(double ms) { return ms <= 0 ? 0 : static_cast<int>(std::ceil(ms)); }

}  // namespace

// shaper_ is built from o_.Faults because options has been moved from by then. This needs o_ to be
// declared before shaper_ in the class.
TSimServer::TSimServer(TSimOptions options) : o_(std::move(options)), shaper_(o_.Faults) {}

TSimServer::~TSimServer() {
  // Another simulator may have taken the name over since: leave its link alone.
  if (linkMade_ && LinkTarget(o_.LinkPath) == ptyPath_) ::unlink(o_.LinkPath.c_str());
  if (requestLog_) std::fclose(requestLog_);
  if (answerLog_) std::fclose(answerLog_);
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool TSimServer::Start(std::string& error) {
  TNow now = RealNow();
  TUnitState state;
  state.Address = static_cast<std::uint8_t>(o_.Address);
  state.Active = o_.Active;
  state.TimeStamps = o_.TimeStamps;
  state.SensorMissing = static_cast<std::uint8_t>(o_.SensorMissing);
  bool loaded = false;
  if (!o_.LoadPath.empty()) {
    bool mayBeMissing = o_.LoadPath == o_.SavePath;  // --state starts afresh when the file is absent
    if (!mayBeMissing || ::access(o_.LoadPath.c_str(), F_OK) == 0) {
      try {
        state.LoadFromFile(o_.LoadPath, now.HostLocal);
        loaded = true;
      } catch (const std::exception& e) {
        error = e.what();
        return false;
      }
    }
  }
  if (loaded) {
    // The file may have replaced the values set above, so those named on the command line are put
    // back.
    if (o_.AddressGiven) state.Address = static_cast<std::uint8_t>(o_.Address);
    if (o_.ActiveGiven) state.Active = o_.Active;
    if (o_.TimeStampsGiven) state.TimeStamps = o_.TimeStamps;
    if (o_.SensorMissingGiven) state.SensorMissing = static_cast<std::uint8_t>(o_.SensorMissing);
  }
  model_ = TUnitModel(state);
  model_.SetSpeed(o_.Speed);
  model_.SetPowerOnActive(model_.State().Active);
  // A loaded state keeps the records it came with; made-up history is for a unit that starts
  // afresh.
  if (!loaded) model_.FillHistory(o_.ArchiveRecords, o_.LogRecords, now);

  // O_NOCTTY keeps this terminal from becoming the process's controlling terminal, whose hang-up
  // would send SIGHUP here.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  ptyPath_ = name;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Keep one handle on the terminal ourselves, in raw mode: the console may come and go without
  // hanging the line up, and nothing we send is echoed back to us before it configures the port.
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (slave_ < 0) {
    error = std::string("cannot open ") + name + ": " + std::strerror(errno);
    return false;
  }
  termios t{};
  if (::tcgetattr(slave_, &t) == 0) {
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    ::tcsetattr(slave_, TCSANOW, &t);
  }
  ::chmod(name, 0660);

  if (!o_.LinkPath.empty()) {
    struct stat st{};
    // lstat looks at the link itself, so a stale link to a terminal that is gone is still found
    // and replaced. stat would report it as absent, and symlink would then fail.
    if (::lstat(o_.LinkPath.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        error = o_.LinkPath + " exists and is not a symbolic link; not replacing it";
        return false;
      }
      ::unlink(o_.LinkPath.c_str());
    }
    if (::symlink(name, o_.LinkPath.c_str()) != 0) {
      error = "cannot make the link " + o_.LinkPath + ": " + std::strerror(errno);
      return false;
    }
    linkMade_ = true;
  }
  if (!o_.RequestLog.empty()) {
    requestLog_ = std::fopen(o_.RequestLog.c_str(), "ab");
    if (!requestLog_) {
      error = "cannot open the request log " + o_.RequestLog + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!o_.AnswerLog.empty()) {
    answerLog_ = std::fopen(o_.AnswerLog.c_str(), "ab");
    if (!answerLog_) {
      error = "cannot open the answer log " + o_.AnswerLog + ": " + std::strerror(errno);
      return false;
    }
  }
  verbose_ = o_.Verbose < 0 ? ::isatty(2) != 0 : o_.Verbose != 0;
  // Writes the file before the first request is served. A failure here is reported but does not
  // stop the start.
  if (!o_.SavePath.empty()) SaveState();
  return true;
}

void TSimServer::Trace(const std::string& line) {
  if (verbose_) std::cerr << line << std::endl;
}

void TSimServer::SaveState() {
  if (o_.SavePath.empty()) return;
  // A failed write must not end the simulation: the state lives on in memory and the next change
  // tries again.
  try {
    model_.State().SaveToFile(o_.SavePath, RealNow().HostLocal);
  } catch (const std::exception& e) {
    std::cerr << "rk4t-unitsim: " << e.what() << std::endl;
  }
}

// Sets both handles to -1 so that the destructor does not close them a second time. outBytes_ is
// cleared together with out_, whose unsent bytes it counts.
void TSimServer::HangUp() {
  Trace("  (line hung up)");
  out_.clear();
  outBytes_ = 0;
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
  hungUp_ = true;
}

void TSimServer::Queue(const TAnswer& answer, double notBeforeMs) {
  std::vector<TChunk> chunks = shaper_.Shape(answer);
  if (shaper_.HangUpDue()) {
    HangUp();
    return;
  }
  if (chunks.empty()) Trace("  (answer dropped)");
  for (auto& c : chunks) {
    // An idle line: the first character is through one character's time from now.
    if (out_.empty() && nextWriteMs_ < NowMs()) nextWriteMs_ = NowMs() + CharMs();
    outBytes_ += c.Bytes.size();
    out_.push_back(TPending{std::move(c.Bytes), c.PauseMs, notBeforeMs});
    // The wait for the request belongs to the first chunk; later ones follow on from nextWriteMs_.
    notBeforeMs = 0;
  }
  // Shows the answer as the model made it, before any faults; the answer log holds the bytes as
  // written.
  Trace("  -> " + Printable(EncodeFrame(answer.Address, answer.Code, answer.Data)));
}

void TSimServer::OnBytes(const char* p, std::size_t n) {
  // The bytes of one read arrived together: a ':' among them starts its frame now.
  if (std::memchr(p, ':', n)) frameStartMs_ = NowMs();
  std::vector<TParsedFrame> frames;
  parser_.Feed(reinterpret_cast<const std::uint8_t*>(p), n, frames);
  for (const auto& f : frames) {
    // The answer to an earlier frame of the same read may have hung the line up; the frames after
    // it are then dropped.
    if (hungUp_) return;
    if (requestLog_ && f.Status != fsOverlong) {
      std::fwrite(f.Text.data(), 1, f.Text.size(), requestLog_);
      std::fflush(requestLog_);
    }
    auto r = model_.Handle(f, RealNow());
    Trace("<-   " + Printable(f.Text) + "  " + r.Note);
    // Comes before Queue, so the save has been tried by the time the console can see the answer.
    if (r.Changed) SaveState();
    if (!r.Answer) continue;
    // The request has been carried out by now; just the answer is withheld.
    if (shaper_.Silenced(f.Code())) {
      Trace("  (silent for code " + std::to_string(f.Code()) + ")");
      continue;
    }
    // At 1000 baud a character takes 10 ms. A 17-character request whose ':' came at 0 gives 170
    // here, and Flush then has the first answer character through at 180 at the earliest.
    Queue(*r.Answer, CharMs() > 0 ? frameStartMs_ + CharMs() * static_cast<double>(f.Text.size()) : 0);
  }
}

void TSimServer::Flush(double nowMs) {
  while (!out_.empty()) {
    TPending& c = out_.front();
    // Both waits are zeroed once applied, because Flush can return to the same chunk after a wait
    // or a short write and would add the pause again.
    if (c.PauseMs > 0) {
      nextWriteMs_ = std::max(nextWriteMs_, nowMs) + c.PauseMs;
      c.PauseMs = 0;
    }
    if (c.NotBeforeMs > 0) {
      nextWriteMs_ = std::max(nextWriteMs_, c.NotBeforeMs + CharMs());
      c.NotBeforeMs = 0;
    }
    if (nowMs < nextWriteMs_) return;
    // With --baud the characters go out at the line's pace, each once it would have gone through
    // the line: nextWriteMs_ is when the next one is through.
    std::size_t count = c.Bytes.size();
    if (CharMs() > 0) {
      // With 10 ms a character, nextWriteMs_ at 100 and nowMs at 135, 35 / 10 is 3 and the 1 added
      // makes 4 characters, through at 100, 110, 120 and 130. Writing them moves nextWriteMs_ to
      // 140.
      const auto due = static_cast<std::size_t>((nowMs - nextWriteMs_) / CharMs()) + 1;
      count = std::min(count, due);
    }
    ssize_t w = ::write(master_, c.Bytes.data(), count);
    if (w < 0) return;  // the terminal's buffer is full: try again later
    if (answerLog_ && w > 0) {
      std::fwrite(c.Bytes.data(), 1, static_cast<std::size_t>(w), answerLog_);
      std::fflush(answerLog_);
    }
    outBytes_ -= static_cast<std::size_t>(w);
    c.Bytes.erase(0, static_cast<std::size_t>(w));
    if (CharMs() > 0) nextWriteMs_ += CharMs() * static_cast<double>(w);
    if (!c.Bytes.empty()) return;
    out_.pop_front();
  }
}

int TSimServer::Run(const volatile std::sig_atomic_t* stop) {
  double nextActiveMs = NowMs() + o_.ActivePeriodMs;
  char buf[4096];
  while (!*stop && !hungUp_) {
    double now = NowMs();
    if (model_.State().Active && now >= nextActiveMs) {
      // Nobody reading: do not pile up measurements in the terminal.
      if (outBytes_ < 4096)
        if (auto a = model_.NextActive(RealNow())) Queue(*a);
      // Also set when the measurement was skipped, so an absent reader does not make this branch
      // run on each pass.
      nextActiveMs = now + o_.ActivePeriodMs;
    }
    if (!model_.State().Active) nextActiveMs = std::max(nextActiveMs, now);
    Flush(now);

    // Upper limit of one wait, so a stop flag set just before poll is noticed about 100 ms later.
    // A signal during poll ends it with EINTR, and the loop tests the flag again.
    double wait = 100;
    if (model_.State().Active) wait = std::min(wait, nextActiveMs - now);
    // After a hang-up in the active branch above, master_ is -1, which poll ignores; the loop then
    // ends at the hungUp_ test.
    pollfd p{master_, POLLIN, 0};
    // POLLOUT is requested once output is due. During a pause a writable terminal would end each
    // poll at once and the loop would spin.
    if (!out_.empty()) {
      // Output blocked by a full terminal wakes us when there is room; a pause is waited out.
      if (now >= nextWriteMs_)
        p.events |= POLLOUT;
      else
        wait = std::min(wait, nextWriteMs_ - now);
    }
    int r = ::poll(&p, 1, PollMs(wait));
    if (r < 0 && errno != EINTR) {
      std::cerr << "rk4t-unitsim: poll failed: " << std::strerror(errno) << std::endl;
      return 1;
    }
    if (r > 0 && (p.revents & POLLIN)) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) OnBytes(buf, static_cast<std::size_t>(n));
    }
    if (hungUp_) break;
  }
  // Reached after a stop and after a hang-up, but not after a failed poll.
  SaveState();
  return 0;
}

}  // namespace unitsim

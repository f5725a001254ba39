#pragma once
// The simulator's process side: a pseudo-terminal, the read/answer loop, state and request logs.
#include <csignal>
#include <cstdio>
#include <deque>
#include <string>

#include "tools/unitsim/Faults.h"
#include "tools/unitsim/SimOptions.h"
#include "tools/unitsim/UnitModel.h"

namespace unitsim {

class TSimServer {
 public:
  explicit TSimServer(TSimOptions options);
  ~TSimServer();
  // Loads the state, opens the terminal and the logs. False with a reason on failure.
  bool Start(std::string& error);
  const std::string& PtyPath() const { return ptyPath_; }
  // Serves until *stop becomes non-zero; returns the exit code.
  int Run(const volatile std::sig_atomic_t* stop);
  TUnitModel& Model() { return model_; }

 private:
  void OnBytes(const char* p, std::size_t n);
  void Queue(const TAnswer& answer, double notBeforeMs = 0);
  // The adapter pulled out: the terminal closes, so the console's end reports it gone.
  void HangUp();
  void Flush(double nowMs);
  void SaveState();
  void Trace(const std::string& line);

  TSimOptions o_;
  TUnitModel model_;
  TFrameShaper shaper_;
  TFrameParser parser_;
  int master_ = -1;
  int slave_ = -1;
  bool hungUp_ = false;
  std::string ptyPath_;
  bool linkMade_ = false;
  std::FILE* requestLog_ = nullptr;
  std::FILE* answerLog_ = nullptr;
  bool verbose_ = false;
  struct TPending {
    std::string Bytes;
    int PauseMs = 0;
    double NotBeforeMs = 0;  // with --baud: the request's wire time after its first character
  };
  // With --baud: milliseconds one character takes on the line, else 0.
  double CharMs() const { return o_.Baud > 0 ? 10000.0 / o_.Baud : 0; }
  std::deque<TPending> out_;
  double nextWriteMs_ = 0;
  std::size_t outBytes_ = 0;
  double frameStartMs_ = 0;  // when the ':' of the frame being received arrived
};

}  // namespace unitsim

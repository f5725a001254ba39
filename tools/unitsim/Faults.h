#pragma once
// Fault injection on the frames the unit sends, for tests of the console's receiver.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/unitsim/UnitModel.h"

namespace unitsim {

struct TFaultOptions {
  int BadLrcEvery = 0;          // every Nth frame sent has a wrong LRC
  int NoiseBytes = 0;           // noise bytes (never ':') before each frame
  std::size_t SplitPiece = 0;   // send frames in pieces of this many bytes...
  int SplitPauseMs = 30;        // ...this far apart
  std::set<int> SilentCodes;    // requests with these codes get no answer
  bool LowerCase = false;       // hex digits in lower case
  int ShortBy = 0;              // drop the last N data bytes (the LRC stays right)
  int ReplyFrom = -1;           // answer from this address instead
  bool ZeroByte = false;        // a byte 0x00 in the middle of each frame
  int OverlongEvery = 0;        // before every Nth frame, a frame that never ends in time
  std::size_t OverlongLength = 140000;
  std::set<int> OnlyCodes;      // when not empty, the faults above touch only these codes
  // When not empty, the faults touch only these answers of those codes, counted from 1.
  std::set<long> OnlyAnswers;
  bool Drop = false;            // the touched answers are not sent (their requests are handled)
  bool Unplug = false;          // at the first touched answer the line is hung up instead
  unsigned Seed = 1;
};

// One piece of output: bytes to write after a pause.
struct TChunk {
  std::string Bytes;
  int PauseMs = 0;
};

class TFrameShaper {
 public:
  explicit TFrameShaper(TFaultOptions options) : o_(std::move(options)), rng_(o_.Seed) {}
  const TFaultOptions& Options() const { return o_; }
  bool Silenced(int code) const { return o_.SilentCodes.count(code) != 0; }
  // The wire form of an answer with the faults applied, as pieces to send in order; none for an
  // answer dropped or one that hangs the line up.
  std::vector<TChunk> Shape(const TAnswer& answer);
  // The last answer shaped is where the line is to be hung up.
  bool HangUpDue() const { return hangUp_; }

 private:
  TFaultOptions o_;
  std::mt19937 rng_;
  long frames_ = 0;
  long chosen_ = 0;  // answers of the fault codes so far
  bool hangUp_ = false;
};

}  // namespace unitsim

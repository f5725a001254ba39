#pragma once
// For the benchmarks of the console on a line: a scratch settings and working folder and
// rk4t-unitsim on a pseudo-terminal, the console's port setting pointing at it.
#include <exception>
#include <string>
#include <vector>

#include "bench/console/StartFixture.h"
#include "harness/UnitSimHarness.h"

namespace benchfiles {

class TSimLink {
 public:
  // Starts the simulator with Args (files it writes may go to Dir()); false with Error() saying why.
  bool Start(const std::vector<std::string>& Args) {
    if (!scratch_.Ok()) {
      error_ = "no scratch folder";
      return false;
    }
    try {
      sim_.Start(Args);
    } catch (const std::exception& e) {
      error_ = e.what();
      return false;
    }
    WriteSetting("CurrCOMM", sim_.PtyPath());
    return true;
  }
  ~TSimLink() { sim_.Stop(); }
  const std::string& Error() const { return error_; }
  const std::string& Dir() const { return scratch_.Dir(); }

 private:
  TScratch scratch_;
  harness::TUnitSimProcess sim_;
  std::string error_;
};

}  // namespace benchfiles

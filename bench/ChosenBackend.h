#pragma once
// The backend a benchmark that measures the real loop runs on: headless unless
// RK4T_BENCH_BACKEND=sdl (which wants a display), on the real clock.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "platform/winsys/sdl/SdlBackend.h"

inline void UseChosenBackend() {
  const char* which = std::getenv("RK4T_BENCH_BACKEND");
  if (which && std::string(which) == "sdl")
    winsys::UseBackend(winsys::CreateSdlBackend());
  else
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(false);
}

#pragma once
// A benchmark's desktop: the headless backend on a manual clock and an application, taken down in
// the order they were made.
#include <memory>

#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

struct THeadlessDesk {
  std::unique_ptr<TApplication> app;
  THeadlessDesk() {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
  }
  ~THeadlessDesk() {
    app.reset();
    winsys::Reset();
  }
};

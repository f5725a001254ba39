#pragma once
// Runs each test with known format settings and restores the process-wide ones afterwards.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

class WithRussianSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = FormatSettings;
    FormatSettings = TFormatSettings::Russian();
  }
  void TearDown() override { FormatSettings = saved_; }

 private:
  TFormatSettings saved_;
};

#pragma once
// Runs each test with known separators and restores the process-wide settings afterwards.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

class WithSettings : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = FormatSettings; }
  void TearDown() override { FormatSettings = saved_; }
  // decimal, thousands, date separator and short date format.
  static void Use(char decimal, char thousands, char dateSep, const char* shortDate) {
    FormatSettings.DecimalSeparator = decimal;
    FormatSettings.ThousandSeparator = thousands;
    FormatSettings.DateSeparator = dateSep;
    FormatSettings.ShortDateFormat = shortDate;
  }

 private:
  TFormatSettings saved_;
};

// The four settings in the settings store, and the values the console starts with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/Settings.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"

namespace {

// Each test gets a store folder of its own, so it starts with no settings and leaves none to the
// next test.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "rk4t-settings-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so the folder's name is known only after this
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    rtl::settings::SetSettingsFolder(dir_);
  }
  void TearDown() override {
    // The store is turned away from the folder before the folder is deleted.
    rtl::settings::SetSettingsFolder("");
    std::filesystem::remove_all(dir_);
  }
  // Reads the file anew at each call, so it shows what has reached the disk. A missing file gives
  // an empty string.
  std::string File() const {
    std::ifstream in(dir_ + "/current-user.settings");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

TEST_F(Settings, ValuesLiveInTheConsolesKeyAndTheFirstReadCreatesIt) {
  // Must come before the first write, which could create the key by itself and hide whether a read
  // does.
  EXPECT_EQ(ReadSetting("AdrBO"), "");
  EXPECT_NE(File().find("[ConfigRK4T_v004]"), std::string::npos);
  WriteSetting("AdrBO", "100");
  WriteSetting("CurrCOMM", "/dev/ttyUSB0");
  EXPECT_EQ(ReadSetting("adrbo"), "100");  // names ignore case
  EXPECT_EQ(ReadSetting("CurrCOMM"), "/dev/ttyUSB0");
  const std::string file = File();
  EXPECT_NE(file.find("AdrBO=sz:100"), std::string::npos) << file;
  EXPECT_NE(file.find("CurrCOMM=sz:/dev/ttyUSB0"), std::string::npos) << file;
  // A value of another type reads as nothing.
  TRegistry reg;
  // Opened without leave to create: the key has to exist by now.
  ASSERT_TRUE(reg.OpenKey(kSettingsKey, false));
  reg.WriteInteger("WaitAnsewer", 7);
  EXPECT_EQ(ReadSetting("WaitAnsewer"), "");
}

TEST_F(Settings, StartUpTimeOutsReplaceMissingOrInvalidValuesByTheirDefaults) {
  struct Case {
    const TTimeoutSetting* setting;
    const char* stored;  // nullptr: missing
    int used;
    const char* after;
  };
  // The first setting takes 1 to 86400 seconds' worth of whole numbers and falls back to 4; the
  // second also takes 0 and falls back to 60. Text, fractions and numbers too big for an int count
  // as invalid, and the default is stored in their place.
  const Case cases[] = {
      {&kWaitAnsewerSetting, nullptr, 4, "4"},          {&kWaitAnsewerSetting, "", 4, "4"},
      {&kWaitAnsewerSetting, "abc", 4, "4"},            {&kWaitAnsewerSetting, "0", 4, "4"},
      {&kWaitAnsewerSetting, "-3", 4, "4"},             {&kWaitAnsewerSetting, "86401", 4, "4"},
      {&kWaitAnsewerSetting, "99999999999", 4, "4"},    {&kWaitAnsewerSetting, "1", 1, "1"},
      {&kWaitAnsewerSetting, "86400", 86400, "86400"},  {&kWaitAnsewerSetting, "12", 12, "12"},
      {&kNoDataTimeoutSetting, nullptr, 60, "60"},      {&kNoDataTimeoutSetting, "0", 0, "0"},
      {&kNoDataTimeoutSetting, "2,5", 60, "60"},        {&kNoDataTimeoutSetting, "86400", 86400, "86400"},
      {&kNoDataTimeoutSetting, "-1", 60, "60"},         {&kNoDataTimeoutSetting, "30", 30, "30"},
  };
  for (const Case& c : cases) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettingsKey, true));
    // The previous row left a value under this name, so without the delete a "missing" row would
    // find it.
    reg.DeleteValue(c.setting->Name);
    if (c.stored) WriteSetting(c.setting->Name, c.stored);
    // This read comes first because it is what writes the default back; the next line checks the
    // stored text.
    EXPECT_EQ(ReadTimeoutSetting(*c.setting), c.used) << c.setting->Name << " " << (c.stored ? c.stored : "missing");
    EXPECT_EQ(ReadSetting(c.setting->Name), c.after) << c.setting->Name << " " << (c.stored ? c.stored : "missing");
  }
}

// Unlike the names of settings, the value is compared with its case: "N/A" is kept as it is and
// not turned into "n/a".
TEST_F(Settings, AMissingOrEmptyPortBecomesNotAvailable) {
  EXPECT_EQ(ReadPortSetting(), "n/a");
  EXPECT_EQ(ReadSetting("CurrCOMM"), "n/a");
  WriteSetting("CurrCOMM", "");
  EXPECT_EQ(ReadPortSetting(), "n/a");
  // Anything else is a port name, "N/A" too.
  WriteSetting("CurrCOMM", "N/A");
  EXPECT_EQ(ReadPortSetting(), "N/A");
  EXPECT_EQ(ReadSetting("CurrCOMM"), "N/A");
}

TEST_F(Settings, AWriteThatCannotReachTheStoreRaises) {
  // A folder the store cannot write into: a file stands where the folder should be.
  const std::string blocked = dir_ + "/blocked";
  // The temporary stream closes at the end of the statement, so the file is on disk before the
  // store is pointed at it.
  std::ofstream(blocked) << "x";
  rtl::settings::SetSettingsFolder(blocked);
  EXPECT_THROW(WriteSetting("AdrBO", "100"), ERegistryException);
  // Only the write raises; a read from the same unusable place gives an empty value.
  EXPECT_EQ(ReadSetting("AdrBO"), "");
}

}  // namespace

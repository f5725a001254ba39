// The four settings in the settings store, and the values the console starts with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SmallFileSystem.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SettingsStore.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "rk4t-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    rtl::settings::SetSettingsFolder(dir_);
  }
  void TearDown() override {
    rtl::settings::SetSettingsFolder("");
    std::filesystem::remove_all(dir_);
  }
  std::string File(const std::string& folder = std::string()) const {
    std::ifstream in((folder.empty() ? dir_ : folder) + "/current-user.settings");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
};

TEST_F(Settings, ValuesLiveInTheConsolesKeyAndTheFirstReadCreatesIt) {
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
    reg.DeleteValue(c.setting->Name);
    if (c.stored) WriteSetting(c.setting->Name, c.stored);
    EXPECT_EQ(ReadTimeoutSetting(*c.setting), c.used) << c.setting->Name << " " << (c.stored ? c.stored : "missing");
    EXPECT_EQ(ReadSetting(c.setting->Name), c.after) << c.setting->Name << " " << (c.stored ? c.stored : "missing");
  }
}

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

// A settings file that cannot be written: the tool's write raises, the console's keeps the value
// for the rest of the run, names the file and the reason once, and stores what it kept as soon as
// the file takes writes again.
TEST_F(Settings, AValueTheFileCannotTakeIsKeptAndToldOnce) {
  // A folder the store cannot write into: a file stands where the folder should be.
  const std::string blocked = dir_ + "/blocked";
  std::ofstream(blocked) << "x";
  const std::string folder = blocked + "/rk4t-console";
  rtl::settings::SetSettingsFolder(folder);
  EXPECT_THROW(StoreSetting("AdrBO", "100"), ERegistryException);
  EXPECT_EQ(TakeSettingsWarning(), "");
  int notified = 0;
  SettingsNotSavedHook = [&notified] { ++notified; };
  WriteSetting("AdrBO", "100");
  WriteSetting("CurrCOMM", "/dev/ttyUSB0");
  SettingsNotSavedHook = nullptr;
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(ReadSetting("AdrBO"), "100");
  EXPECT_EQ(ReadSetting("currcomm"), "/dev/ttyUSB0");
  EXPECT_EQ(TakeSettingsWarning(), "Файл настроек "_a + Utf8ToAnsi(folder) +
                                       "/current-user.settings не удается записать: путь к папке занят файлом.\n"
                                       "Настройки действуют до выхода из программы, но не сохраняются."_a);
  EXPECT_EQ(TakeSettingsWarning(), "") << "told once";
  WriteSetting("AdrBO", "101");
  EXPECT_EQ(TakeSettingsWarning(), "") << "still the same failure";
  EXPECT_EQ(ReadSetting("AdrBO"), "101");
  // The folder can be made now: the next write stores everything kept.
  std::filesystem::remove(blocked);
  WriteSetting("WaitAnsewer", "5");
  std::ifstream in(folder + "/current-user.settings");
  std::stringstream file;
  file << in.rdbuf();
  for (const char* line : {"AdrBO=sz:101", "CurrCOMM=sz:/dev/ttyUSB0", "WaitAnsewer=sz:5"})
    EXPECT_NE(file.str().find(line), std::string::npos) << line << " in\n" << file.str();
  // A new failure after a write that succeeded is told again.
  rtl::settings::SetSettingsFolder(dir_ + "/blocked-again/x");
  std::ofstream(dir_ + "/blocked-again") << "x";
  WriteSetting("AdrBO", "102");
  EXPECT_NE(TakeSettingsWarning(), "");
}

// A read-only or full settings folder, as the console meets them: the reason names which.
TEST_F(Settings, AReadOnlyOrFullSettingsFolderIsNamedWithItsReason) {
  const std::string mount = dir_ + "/disk";
  TSmallFileSystem disk(mount, 64 << 10);
  if (!disk.Ok()) GTEST_SKIP() << disk.Why();
  rtl::settings::SetSettingsFolder(mount);
  WriteSetting("AdrBO", "100");
  ASSERT_EQ(TakeSettingsWarning(), "");
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"full", "нет места на диске"}, {"read-only", "носитель только для чтения"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "full") disk.Fill();
    else ASSERT_TRUE(disk.MakeReadOnly());
    const std::string before = File(mount);
    WriteSetting("CurrCOMM", std::string("/dev/ttyS") + c.name);
    EXPECT_EQ(ReadSetting("CurrCOMM"), std::string("/dev/ttyS") + c.name);
    const AnsiString warning = TakeSettingsWarning();
    EXPECT_NE(warning.find(Utf8ToAnsi(mount + "/current-user.settings")), AnsiString::npos) << AnsiToUtf8(warning);
    EXPECT_NE(warning.find(Utf8ToAnsi(c.reason)), AnsiString::npos) << AnsiToUtf8(warning);
    EXPECT_EQ(File(mount), before) << "the file is as it was";
    if (std::string(c.name) == "full") {
      // Room again: the next write stores the value kept too, and the next failure is told again.
      disk.Free();
      WriteSetting("AdrBO", "100");
      EXPECT_NE(File(mount).find("CurrCOMM=sz:/dev/ttySfull"), std::string::npos) << File(mount);
    }
  }
}

// What the store could not read becomes one Russian warning: the whole file set aside, or the lines
// that do not read, numbered, with their value names and the file they went to.
TEST_F(Settings, WhatTheFileHeldThatDoesNotReadIsToldInRussian) {
  struct Case {
    const char* what;
    std::string text;
    const char* lead;
    const char* told;  // between and after the file names
    const char* then;
  } cases[] = {
      {"a foreign file", "Windows Registry Editor Version 5.00\r\n", "Файл настроек ", " поврежден (это не файл настроек): он сохранен как ",
       ", настройки начаты заново."},
      {"two lines", "rk4t-settings 1\n[ConfigRK4T_v004]\nAdrBO=sz:100\nv=sz:\xFF\nw\n", "В файле настроек ",
       " не читаются строки 4 (значение v), 5: они перенесены в файл ", ", остальные настройки прочитаны."},
  };
  WatchSettingsProblems();
  for (const Case& c : cases) {
    const std::string file = dir_ + "/current-user.settings";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    // Another folder and back: the store reads the file anew.
    rtl::settings::SetSettingsFolder(dir_ + "/elsewhere");
    rtl::settings::SetSettingsFolder(dir_);
    int notified = 0;
    SettingsNotSavedHook = [&notified] { ++notified; };
    ReadSetting("AdrBO");
    SettingsNotSavedHook = nullptr;
    EXPECT_EQ(notified, 1) << c.what;
    std::string aside;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) aside = e.path().string();
    EXPECT_EQ(TakeSettingsWarning(),
              Utf8ToAnsi(c.lead) + Utf8ToAnsi(file) + Utf8ToAnsi(c.told) + Utf8ToAnsi(aside) + Utf8ToAnsi(c.then))
        << c.what;
    EXPECT_EQ(TakeSettingsWarning(), "") << "told once";
    std::filesystem::remove(aside);
  }
  rtl::settings::SetProblemHandler(nullptr);
}

}  // namespace

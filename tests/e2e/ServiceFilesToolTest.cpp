// rk4t-settings --service-files as scripts/run --simulator starts it: in an empty working folder it
// writes every default file and names each; a second run writes nothing and keeps an edited file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "ShellOutput.h"
#include "tools/unitsim/UnitState.h"
#include "windows/ConstBO.h"
#include "windows/SensorConstCache.h"

namespace {

namespace fs = std::filesystem;

std::string Tool() {
  const char* build = std::getenv("RK4T_BUILD_DIR");
  return std::string(build ? build : ".") + "/console/rk4t-settings";
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ServiceFilesTool, WritesTheMissingDefaultsOnceAndKeepsWhatIsThere) {
  const fs::path work = fs::temp_directory_path() / ("rk4t-service-files-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  // Without a display variable or with one: the tool never opens a window.
  const std::string run = "cd '" + work.string() + "' && '" + Tool() + "' --service-files";
  int status = -1;
  const std::string first = ShellOutput(run, &status);
  ASSERT_EQ(status, 0) << first;

  std::set<std::string> named, found;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);) named.insert(line);
  for (const auto& e : fs::recursive_directory_iterator(work))
    if (e.is_regular_file()) found.insert(fs::relative(e.path(), work).string());
  EXPECT_EQ(named, found);
  EXPECT_EQ(found.size(), 8u + 3u + 16u);
  const fs::path unit = work / "Служебные" / "Константы БО";
  EXPECT_EQ(Read(unit / "ConnectionTable.txt"),
            "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
  const std::string table = Read(work / "Служебные" / "Градуировочные таблицы" / "TarTab5.txt");
  EXPECT_EQ(table.substr(0, 24), "100; 0;\r\n10; 5;\r\n20; 15;");
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 352);

  std::ofstream(unit / "ConstBO.txt", std::ios::binary) << "512;\r\n";
  fs::remove(unit / "RelaySettings.tbl");
  const std::string second = ShellOutput(run, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(second, "Служебные/Константы БО/RelaySettings.tbl\n") << "only the removed file comes back";
  EXPECT_EQ(Read(unit / "ConstBO.txt"), "512;\r\n");

  ShellOutput(run + " extra 2>/dev/null", &status);
  EXPECT_NE(status, 0) << "an argument after the option is refused";
  fs::remove_all(work);
}

// rk4t-settings stores the four settings the console reads, under the console's spelling; any
// other name (a mistyped one) is refused and nothing of the command is written, unless --force
// comes first. A file it cannot write is named with the reason.
TEST(SettingsTool, NamesTheConsoleDoesNotReadAreRefused) {
  const fs::path dir = fs::temp_directory_path() / ("rk4t-settings-tool-" + std::to_string(::getpid()));
  struct Case {
    const char* args;
    int exit;
    std::vector<const char*> stored;  // lines of the file; none: no file
    const char* said;                 // in what it writes to the terminal
  };
  const Case cases[] = {
      {"AdrBO=100", 0, {"AdrBO=sz:100"}, ""},
      {"adrbo=101 WAITANSEWER=4", 0, {"AdrBO=sz:101", "WaitAnsewer=sz:4"}, ""},
      {"CurrCOMM=/dev/ttyUSB0 MainTableClearTimeOut=60", 0,
       {"CurrCOMM=sz:/dev/ttyUSB0", "MainTableClearTimeOut=sz:60"}, ""},
      {"AdrB0=100", 2, {},
       "the console reads no setting 'AdrB0'; it reads AdrBO, CurrCOMM, WaitAnsewer and MainTableClearTimeOut"},
      {"AdrBO=100 Foo=1", 2, {}, "no setting 'Foo'"},
      {"--force Foo=1 AdrBO=7", 0, {"Foo=sz:1", "AdrBO=sz:7"}, ""},
      {"Foo=1 --force", 2, {}, "no setting 'Foo'"},
      {"AdrBO", 2, {}, "'AdrBO' is not NAME=VALUE"},
      {"--force", 2, {}, "no NAME=VALUE given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove_all(dir);
    fs::create_directories(dir);
    int status = -1;
    const std::string said = ShellOutput("RK4T_SETTINGS_DIR='" + dir.string() + "' '" + Tool() + "' " + c.args + " 2>&1", &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    const fs::path file = dir / "current-user.settings";
    EXPECT_EQ(fs::exists(file), !c.stored.empty());
    const std::string text = Read(file);
    for (const char* line : c.stored) EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << text;
  }
  // A settings folder that cannot be made: a file has its name.
  fs::remove_all(dir);
  std::ofstream(dir.string()) << "x";
  int status = -1;
  const std::string said =
      ShellOutput("RK4T_SETTINGS_DIR='" + dir.string() + "/settings' '" + Tool() + "' AdrBO=100 2>&1", &status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << said;
  EXPECT_NE(said.find("cannot write " + dir.string() + "/settings/current-user.settings: Not a directory"),
            std::string::npos)
      << said;
  fs::remove_all(dir);
}

// Started in a folder "Jürgen" with its settings there, the tool writes into that folder (never into a
// "J?rgen" beside it) and stores a port named "usb-Müller" as given. A name it cannot hold (Latin-1
// bytes, no UTF-8) is refused with a non-zero exit, and nothing is written anywhere.
TEST(SettingsTool, FoldersAndNamesOutsideWindows1251AreUsedAsTheyAreOrRefused) {
  const fs::path root = fs::temp_directory_path() / ("rk4t-names-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const std::string work = (root / "J\xC3\xBCrgen").string(), latin = (root / "L\xFC").string();
  fs::create_directories(work);
  fs::create_directories(latin);
  auto run = [&](const std::string& folder, const std::string& settings, const std::string& args, int& status) {
    return ShellOutput("cd '" + folder + "' && RK4T_SETTINGS_DIR='" + settings + "' '" + Tool() + "' " + args + " 2>&1",
                       &status);
  };
  int status = -1;
  const std::string port = "/dev/serial/by-id/usb-M\xC3\xBCller_GmbH-if00";
  std::string said = run(work, work + "/settings", "CurrCOMM=" + port + " AdrBO=100", status);
  EXPECT_EQ(status, 0) << said;
  said = run(work, work + "/settings", "--service-files", status);
  EXPECT_EQ(status, 0) << said;
  const std::string stored = Read(work + "/settings/current-user.settings");
  EXPECT_NE(stored.find("CurrCOMM=sz:" + port + "\n"), std::string::npos) << stored;
  EXPECT_TRUE(fs::exists(fs::path(work) / "Служебные" / "Константы БО" / "ConstBO.txt"));

  struct Case {
    const char* what;
    std::string folder, settings, args;
    int exit;
    std::string said;
  } cases[] = {
      {"a settings folder not in UTF-8", latin, latin + "/settings", "AdrBO=1", 1,
       "the name of the settings folder " + root.string() + "/L?/settings is not UTF-8; nothing was written"},
      {"a working folder not in UTF-8", latin, work + "/settings", "--service-files", 1,
       "the current folder " + root.string() + "/L? cannot be used (its name is not UTF-8); nothing was written"},
      {"a port name in Latin-1", work, work + "/settings", "AdrBO=7 CurrCOMM=/dev/M\xFCller", 2,
       "'CurrCOMM=/dev/M?ller' is not UTF-8 text; nothing was written"},
  };
  for (const Case& c : cases) {
    said = run(c.folder, c.settings, c.args, status);
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), c.exit) << c.what << ": " << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
  }
  EXPECT_EQ(Read(work + "/settings/current-user.settings"), stored);
  // A folder whose path is longer than a path may be (reached a level at a time): no name below it
  // would reach the system, and the tool does not fall back on another folder.
  // (bash: dash's cd stops at a path that long.)
  std::string deep = "cd " + root.string();
  for (int i = 0; i < 100; ++i) {
    const std::string level = "d" + std::to_string(i) + "_очень_длинное_имя_папки";
    deep += " && mkdir " + level + " && cd " + level;
  }
  said = ShellOutput("bash -c '" + deep + " && " + Tool() + " --service-files 2>&1; echo \"exit $?\"; ls -A'", &status);
  EXPECT_NE(said.find("cannot be used (its path is too long); nothing was written\nexit 1\n"), std::string::npos) << said;
  EXPECT_EQ(said.substr(said.find("exit 1\n") + 7), "") << "nothing in the folder";
  ShellOutput("rm -rf '" + root.string() + "/d0_очень_длинное_имя_папки'", &status);
  std::set<std::string> beside;
  for (const auto& e : fs::directory_iterator(root)) beside.insert(e.path().filename().string());
  EXPECT_EQ(beside, (std::set<std::string>{"J\xC3\xBCrgen", "L\xFC"}));
  EXPECT_TRUE(fs::is_empty(latin));
  fs::remove_all(root);
}

TEST(ServiceFilesTool, TheSimulatorIsWiredAsTheDefaultFilesSay) {
  // A fresh simulator and fresh default files agree: channel k polls sensor k with table k, so all
  // eight channels show at once, and the main constants read back as the file holds them.
  const unitsim::TUnitState unit;
  std::istringstream connection(DefaultConnectionTableText());
  int k = 0;
  for (std::string line; std::getline(connection, line); ++k) {
    int sensor = -1, table = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d; %d;", &sensor, &table), 2) << line;
    ASSERT_LT(k, 8);
    EXPECT_EQ(sensor, unit.Connection[2 * k]) << "channel " << k + 1;
    EXPECT_EQ(table, unit.Connection[2 * k + 1]) << "channel " << k + 1;
  }
  EXPECT_EQ(k, 8);
  std::istringstream constants(DefaultConstBOText());
  int row = 0;
  for (std::string line; std::getline(constants, line); ++row) EXPECT_EQ(std::stoi(line), unit.ConstWord(row)) << row;
  EXPECT_EQ(row, 10);
}

}  // namespace

// The service files laid down for a fresh working folder: what an empty folder receives, byte for
// byte; that every service window then opens without a question; and that files already there,
// edited or named in another letter case, are kept, with the constants following the engineer's
// own connection table.
#include <filesystem>
#include <fstream>
#include <set>

#include "WindowsFixture.h"
#include "windows/ConstBO.h"
#include "windows/RelaySettings.h"
#include "windows/ServiceFiles.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

namespace {

namespace fs = std::filesystem;

// The work_ folder comes from WindowsTest. The helpers below work on raw bytes and UTF-8 names, so
// a test can compare what lies on disk with what WriteMissingServiceFiles reports.
class ServiceFilesTest : public WindowsTest {
 protected:
  // A file below the working folder; the name is UTF-8.
  std::string Path(const std::string& name) const { return work_ + "/" + name; }
  // Binary mode keeps "\r\n" as two bytes, which the byte comparisons depend on. A file that does
  // not open reads as an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The parent folders are made first because an ofstream does not create them. The temporary
  // stream closes at the end of its statement, so the bytes are in the file when this returns.
  void Write(const std::string& name, const std::string& bytes) const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A set drops the order in which the names were reported, so the tests do not depend on it.
  static std::set<std::string> Utf8(const std::vector<AnsiString>& names) {
    std::set<std::string> out;
    for (const AnsiString& n : names) out.insert(AnsiToUtf8(n));
    return out;
  }
  // Folders are skipped and paths are taken relative to work_, which gives the same form as the
  // reported names.
  std::set<std::string> FilesBelowWork() const {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(work_))
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), work_).string());
    return out;
  }
};

const std::string kTables = "Служебные/Градуировочные таблицы/";
const std::string kUnit = "Служебные/Константы БО/";
const std::string kSensors = "Служебные/Константы датчиков/";
const std::string kChannelConst = "100;\r\n3000;\r\n3200;\r\n200;\r\n100000;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n";
// The same text is expected for sensors 1, 8 and 17, so the leading 17 does not follow the sensor
// number in the file name.
const std::string kSensorConst =
    "17;\r\n0;\r\n0;\r\n0;\r\n2.780;\r\n0.05;\r\n1.0023;\r\n0.95;\r\n7.23;\r\n3701;\r\n3865;\r\n3676;\r\n"
    "215.8;\r\n224.7;\r\n223.8;\r\n2040;\r\n1508;\r\n929;\r\n0.2;\r\n1.8;\r\n0.002;\r\n0.03;\r\n73;\r\n5.0;\r\n"
    "0.018;\r\n0.74;\r\n200;\r\n5;\r\n";

TEST_F(ServiceFilesTest, AnEmptyFolderReceivesEveryDefaultFileAndTheWindowsOpenWithoutAQuestion) {
  const std::set<std::string> written = Utf8(WriteMissingServiceFiles());
  std::set<std::string> expected;
  for (int n = 1; n <= 8; ++n) expected.insert(kTables + "TarTab" + std::to_string(n) + ".txt");
  for (const char* name : {"ConnectionTable.txt", "ConstBO.txt", "RelaySettings.tbl"}) expected.insert(kUnit + name);
  // The shipped connection table names sensors 1 to 8, hence two constants files for each: 8
  // tables, 3 unit files and 16 sensor files make 27.
  for (int a = 1; a <= 8; ++a) {
    expected.insert(kSensors + "ChannelConst_" + std::to_string(a) + ".txt");
    expected.insert(kSensors + "SensorConst_" + std::to_string(a) + ".txt");
  }
  EXPECT_EQ(written, expected);
  // The report and the disk are checked apart, so a file written without being reported fails here
  // even when the returned names are right.
  EXPECT_EQ(FilesBelowWork(), expected);

  const struct {
    std::string name, bytes;
  } files[] = {
      {kUnit + "ConnectionTable.txt", "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n"},
      {kUnit + "ConstBO.txt", "256;\r\n3000;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0;\r\n0;\r\n"},
      {kSensors + "ChannelConst_1.txt", kChannelConst},
      {kSensors + "ChannelConst_8.txt", kChannelConst},
      {kSensors + "SensorConst_1.txt", kSensorConst},
      {kSensors + "SensorConst_8.txt", kSensorConst},
      {kTables + "TarTab1.txt", DefaultTarTableText()},
      {kTables + "TarTab8.txt", DefaultTarTableText()},
  };
  for (const auto& f : files) EXPECT_EQ(Read(f.name), f.bytes) << f.name;

  // Every window that reads these files opens on them without asking anything.
  StartConsole();
  // The files must be in place before this loop, since a loader that misses one asks a question
  // and the list of shown messages would not stay empty.
  for (int n = 1; n <= kTarTables; ++n) EXPECT_TRUE(TarTabForm->LoadTarTable(n)) << n;
  EXPECT_EQ(TarTabForm->TarTable8->Cells(2, 0), "Объем, 10л"_a);
  EXPECT_EQ(TarTabForm->TarTable8->Cells(2, 341), "20241");
  EXPECT_TRUE(ConstBOForm->LoadConstBOForm());
  EXPECT_EQ(ConstBOForm->Const_BO->Cells(1, 1), "3000");
  EXPECT_TRUE(SensorConstForm->LoadSensorConstForm());
  EXPECT_TRUE(RelaySettingsForm->LoadRelaySettings());
  EXPECT_EQ(RelaySettingsForm->RelaySettingsGrid->Cells(1, 8), "X4 pin 9");
  EXPECT_EQ(RelaySettingsForm->RelaySettingsGrid->Cells(2, 8), "Не используется."_a);
  EXPECT_EQ(RelaySettingsForm->RelaySettingsGrid->Cells(3, 8), "Лог 1"_a);
  EXPECT_EQ(Shown(), std::vector<AnsiString>{});
  // Entries count from 0 and sensors from 1: the shipped line "1; 1;" gives entry 0 the sensor 1.
  for (int k = 0; k < kPollTableEntries; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), k + 1);
}

TEST_F(ServiceFilesTest, FilesAlreadyThereAreKeptAndTheConstantsFollowTheEngineersConnectionTable) {
  // The engineer's table: channel 1 on sensor 17, channel 2 without a sensor, the rest as shipped.
  const std::string connection = "17; 1;\r\n0; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n";
  // Two lines are far short of the 352 of a whole table, yet the file must stay: being there is
  // enough, whatever it holds.
  const std::string table3 = "1000; 0;\r\n10; 1;\r\n";
  const std::string sensor3 = "18;\r\n";
  Write(kUnit + "ConnectionTable.txt", connection);
  Write(kTables + "tartab3.txt", table3);
  Write(kSensors + "SensorConst_3.txt", sensor3);
  Write(kUnit + "RelaySettings.tbl", "");

  const std::set<std::string> written = Utf8(WriteMissingServiceFiles());
  EXPECT_EQ(Read(kUnit + "ConnectionTable.txt"), connection);
  EXPECT_EQ(Read(kTables + "tartab3.txt"), table3);
  EXPECT_FALSE(fs::exists(Path(kTables + "TarTab3.txt"))) << "a table in another case is the same file";
  EXPECT_EQ(Read(kSensors + "SensorConst_3.txt"), sensor3);
  EXPECT_EQ(Read(kUnit + "RelaySettings.tbl"), "") << "even an empty file is the engineer's";
  EXPECT_EQ(Read(kSensors + "SensorConst_17.txt"), kSensorConst);
  EXPECT_EQ(Read(kSensors + "ChannelConst_17.txt"), kChannelConst);
  // Sensor 0 stands for no sensor and gets no files. Sensors 1 and 2 are no longer named in the
  // connection table, so nothing is made for them either.
  for (const char* absent : {"ChannelConst_0.txt", "SensorConst_0.txt", "ChannelConst_1.txt", "ChannelConst_2.txt"})
    EXPECT_FALSE(fs::exists(Path(kSensors + absent))) << absent;
  // The two files of a sensor are decided separately: the kept SensorConst_3.txt does not stop
  // ChannelConst_3.txt from being made.
  EXPECT_TRUE(written.count(kSensors + "ChannelConst_3.txt"));
  EXPECT_FALSE(written.count(kSensors + "SensorConst_3.txt"));
  EXPECT_FALSE(written.count(kUnit + "ConnectionTable.txt"));
  // Sensors 17 and 3 to 8 are seven, two files each less one is 13; with seven tables and
  // ConstBO.txt that is 21.
  EXPECT_EQ(written.size(), 7u + 1u + 2u * 7u - 1u) << "seven tables, the constants, 14 sensor files less the kept one";

  // An edited default is kept by the next run, which writes nothing.
  Write(kUnit + "ConstBO.txt", "512;\r\n");
  EXPECT_TRUE(WriteMissingServiceFiles().empty());
  EXPECT_EQ(Read(kUnit + "ConstBO.txt"), "512;\r\n");
}

}  // namespace

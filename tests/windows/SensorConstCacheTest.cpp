// The sensor-constant cache and its files: the line readers, the silent and the interactive
// readers with a scripted dialog, the default files and the writers.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <fstream>

#include "WindowsFixture.h"
#include "platform/rtl/Files.h"
#include "windows/SensorConstCache.h"

namespace {

TEST(ConstLines, IntegersAreTheLeadingNumberOfTheLine) {
  struct Case {
    const char* line;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"17; 2;", 17},          {"  -5;", -5},          {"+42", 42},
      {"100.5;", 100},         {"\t7", 7},             {";5", std::nullopt},
      {"", std::nullopt},      {"abc", std::nullopt},  {"- 5", std::nullopt},
      {"2147483647;", 2147483647}, {"-2147483648;", INT32_MIN},
      {"2147483648;", std::nullopt}, {"99999999999999999999;", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanConstInt(c.line), c.value) << c.line;
}

TEST(ConstLines, SensorNumbersTakeCommaOrPointAndAnExponent) {
  struct Case {
    const char* line;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"2,780;", 2.78f},   {"2.780;", 2.78f},     {"2.78", 2.78f},      {" -0,05;", -0.05f},
      {"1.5e3;", 1500.f},  {"1,5E-2", 0.015f},    {"7e", 7.f},          {"5.;", 5.f},
      {",5", 0.5f},        {"+3", 3.f},           {"0x10", 0.f},        {"1e-60", 0.f},
      {"nan", std::nullopt}, {"inf;", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
      {"1e60", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ScanConstFloat(c.line), c.value) << c.line;
}

TEST(ConstLines, OnlyCompleteLinesInTheRangeAreRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::int32_t> cells;  // cells 0.. after reading over 1, 2, 3, ...
    int lines;
  };
  const std::string longLine = std::string(50, ' ') + "7" + "123;";
  const Case cases[] = {
      {"crlf", "5;\r\n6;\r\n", {5, 6, 3, 4}, 2},
      {"last line without CR LF", "5;\r\n6;", {5, 2, 3, 4}, 1},
      {"LF only", "5;\n6;\n", {1, 2, 3, 4}, 0},
      {"CR only, CR last", "5;\r6;\r", {1, 2, 3, 4}, 0},
      {"lone LF is part of the line", "\n8;\r\n", {8, 2, 3, 4}, 1},
      {"bad line counts", "x\r\n9\r\n", {1, 9, 3, 4}, 2},
      {"past the range", "5\r\n6\r\n7\r\n8\r\n9\r\n", {5, 6, 7, 4}, 3},
      {"cut at 51", longLine + "\r\n", {7, 2, 3, 4}, 1},
      {"300 characters", std::string(299, '1') + "\r\n4\r\n", {1, 4, 3, 4}, 2},
  };
  for (const Case& c : cases) {
    TSensorConstCache cache;
    for (int i = 0; i < 4; ++i) cache.SetInt(i, i + 1);
    EXPECT_EQ(ParseConstFile(c.bytes, 0, 3, false, cache), c.lines) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cache.Int(i), c.cells[static_cast<std::size_t>(i)]) << c.name << " cell " << i;
  }
}

class ConstFiles : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    saved_ = WorkingFolder();
    work_ = dir_ + "/work";
    ::mkdir(work_.c_str(), 0755);
    SetWorkingFolder(work_);
    SensorConstCache.Clear();
    StartConsole();
  }
  void TearDown() override {
    SetWorkingFolder(saved_);
    SensorConstCache.Clear();
    WindowsTest::TearDown();
  }
  std::string Path(const char* relative) const { return work_ + "/" + relative; }
  void Folders(bool unitConst, bool sensorConst) {
    ::mkdir(Path("Служебные").c_str(), 0755);
    if (unitConst) ::mkdir(Path("Служебные/Константы БО").c_str(), 0755);
    if (sensorConst) ::mkdir(Path("Служебные/Константы датчиков").c_str(), 0755);
  }
  void Write(const char* relative, const std::string& bytes) {
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }
  std::string Read(const char* relative) { return ReadTextFile(Path(relative)); }
  static std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* relative) const { return ::access(Path(relative).c_str(), F_OK) == 0; }

  std::string saved_, work_;
};

TEST_F(ConstFiles, TheConnectionTableGivesThePollTable) {
  Folders(true, false);
  Write("Служебные/Константы БО/ConnectionTable.txt", "5; 1;\r\n7; 2;\r\n17; 2;\r\n0; 0;\r\n9; 3;\r\n");
  for (int k = 0; k < 8; ++k) SensorConstCache.SetInt(kPollTableFirstCell + k, 50 + k);
  SensorConstCache.SetInt(kSensorConstFirstCell, 1234);
  ASSERT_TRUE(ReadConnectionTable());
  const std::int32_t expected[8] = {5, 7, 17, 0, 9, 55, 56, 57};  // short file: the rest kept
  for (int k = 0; k < 8; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), expected[k]) << k;
  // A ninth line goes nowhere.
  std::string nine;
  for (int k = 1; k <= 9; ++k) nine += std::to_string(k * 11) + "; 1;\r\n";
  Write("Служебные/Константы БО/ConnectionTable.txt", nine);
  ASSERT_TRUE(ReadConnectionTable());
  EXPECT_EQ(SensorConstCache.PollEntry(7), 88);
  EXPECT_EQ(SensorConstCache.Int(kSensorConstFirstCell), 1234);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ConstFiles, SilentReadersGiveFalseForWhatIsMissing) {
  EXPECT_FALSE(ReadConnectionTable());
  EXPECT_EQ(ReadChannelConst(0), 0);
  Folders(false, true);
  EXPECT_FALSE(ReadConnectionTable());
  EXPECT_EQ(ReadChannelConst(0), 0);
  Write("Служебные/Константы датчиков/ChannelConst_0.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n");
  for (int r = 0; r < 9; ++r) SensorConstCache.SetInt(r, 100 + r);
  EXPECT_EQ(ReadChannelConst(0), 1);
  const std::int32_t expected[9] = {1, 2, 3, 4, 5, 105, 106, 107, 108};
  for (int r = 0; r < 9; ++r) EXPECT_EQ(SensorConstCache.Int(r), expected[r]) << r;
  // Ten lines: the tenth is not the first PollTable entry.
  std::string ten;
  for (int r = 1; r <= 10; ++r) ten += std::to_string(r) + ";\r\n";
  Write("Служебные/Константы датчиков/ChannelConst_0.txt", ten);
  EXPECT_EQ(ReadChannelConst(0), 1);
  EXPECT_EQ(SensorConstCache.Int(8), 9);
  EXPECT_EQ(SensorConstCache.PollEntry(0), 0);
  // An empty file and a LF-only file read nothing and still succeed.
  for (const std::string bytes : {std::string(), std::string("1\n2\n3\n")}) {
    Write("Служебные/Константы датчиков/ChannelConst_0.txt", bytes);
    EXPECT_EQ(ReadChannelConst(0), 1);
    EXPECT_EQ(SensorConstCache.Int(0), 1);
  }
  EXPECT_TRUE(messages.empty());
}

// What an interactive reader showed, as (kind, caption, text).
struct TShown {
  int kind;
  const char* caption;
  const char* text;
};

TEST_F(ConstFiles, TheConnectionTableQuestionsAndTheirRefusals) {
  struct Case {
    const char* name;
    bool service, unitConst;
    std::vector<int> answers;
    bool result;
    std::vector<TShown> shown;
  };
  const char* noPlace = "Место хранения констант не определено. Работа с константами не возможна";
  const Case cases[] = {
      {"no service folder, declined", false, false, {MsgResultNo}, false,
       {{MsgKindQuestion, "Диалог системы", "Папка Служебные отстутвует. Создать ее?"},
        {MsgKindInfo, "Информация", noPlace}}},
      {"no unit folder, declined", true, false, {MsgResultNo}, false,
       {{MsgKindQuestion, "Диалог системы", "Папка Константы БО отстутвует. Создать ее?"},
        {MsgKindWarning, "Сообщение системы", noPlace}}},
      {"no file, declined", true, true, {MsgResultNo}, false,
       {{MsgKindQuestion, "Диалог системы",
         "Файл ConnectionTable.txt отсутствует. Создать файл со значениями по умолчпнию?"},
        {MsgKindWarning, "Сообщение системы", noPlace}}},
      {"everything created", false, false, {MsgResultYes, MsgResultYes, MsgResultYes}, true,
       {{MsgKindQuestion, "Диалог системы", "Папка Служебные отстутвует. Создать ее?"},
        {MsgKindQuestion, "Диалог системы", "Папка Константы БО отстутвует. Создать ее?"},
        {MsgKindQuestion, "Диалог системы",
         "Файл ConnectionTable.txt отсутствует. Создать файл со значениями по умолчпнию?"}}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(work_);
    ::mkdir(work_.c_str(), 0755);
    if (c.service) Folders(c.unitConst, false);
    messages.clear();
    answers.assign(c.answers.begin(), c.answers.end());
    SensorConstCache.Clear();
    EXPECT_EQ(LoadConnectionTable(), c.result) << c.name;
    ASSERT_EQ(messages.size(), c.shown.size()) << c.name;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].kind, c.shown[i].kind) << c.name << " " << i;
      EXPECT_EQ(AnsiToUtf8(messages[i].caption), c.shown[i].caption) << c.name << " " << i;
      EXPECT_EQ(AnsiToUtf8(messages[i].text), c.shown[i].text) << c.name << " " << i;
    }
    if (c.result) {
      EXPECT_EQ(Read("Служебные/Константы БО/ConnectionTable.txt"),
                "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
      for (int k = 0; k < 8; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), k + 1);
    } else {
      for (int k = 0; k < 8; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), 0) << c.name;
    }
  }
}

TEST_F(ConstFiles, AMissingSensorFileIsCreatedWithItsDefaultsAndRead) {
  Folders(true, false);
  answers = {MsgResultYes, MsgResultYes};
  ASSERT_TRUE(LoadSensorConst(5));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(AnsiToUtf8(messages[0].text), "Папка Константы датчиков отстутвует. Создать ее?");
  EXPECT_EQ(AnsiToUtf8(messages[1].text),
            "Файл SensorConst_5.txt отсутствует. Создать файл со значениями по умолчпнию?");
  EXPECT_EQ(Read("Служебные/Константы датчиков/SensorConst_5.txt"),
            "17;\r\n0;\r\n0;\r\n0;\r\n2.780;\r\n0.05;\r\n1.0023;\r\n0.95;\r\n7.23;\r\n3701;\r\n3865;\r\n3676;\r\n"
            "215.8;\r\n224.7;\r\n223.8;\r\n2040;\r\n1508;\r\n929;\r\n0.2;\r\n1.8;\r\n0.002;\r\n0.03;\r\n73;\r\n"
            "5.0;\r\n0.018;\r\n0.74;\r\n200;\r\n5;\r\n");
  EXPECT_EQ(SensorConstCache.Float(21), 2.78f);
  EXPECT_EQ(SensorConstCache.Float(17), 17.f);
  EXPECT_EQ(SensorConstCache.Float(44), 5.f);
  EXPECT_EQ(SensorConstCache.Float(23), 1.0023f);

  messages.clear();
  answers = {MsgResultYes};
  ASSERT_TRUE(LoadChannelConst(17));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Read("Служебные/Константы датчиков/ChannelConst_17.txt"),
            "100;\r\n3000;\r\n3200;\r\n200;\r\n100000;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n");
  EXPECT_EQ(SensorConstCache.Int(4), 100000);
  EXPECT_EQ(SensorConstCache.Int(8), 5050);

  // Declined: nothing is created and the cells stay.
  messages.clear();
  EXPECT_FALSE(LoadChannelConst(18));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(AnsiToUtf8(messages[1].text), "Место хранения констант не определено. Работа с константами не возможна");
  EXPECT_EQ(messages[1].kind, MsgKindWarning);
  EXPECT_FALSE(Exists("Служебные/Константы датчиков/ChannelConst_18.txt"));
  EXPECT_EQ(SensorConstCache.Int(4), 100000);
}

TEST_F(ConstFiles, WrittenConstantsReadBackAndAFailedWriteIsReported) {
  Folders(true, true);
  std::array<AnsiString, kSensorConstRows> texts;
  for (int r = 0; r < kSensorConstRows; ++r) texts[static_cast<std::size_t>(r)] = IntToStr(r) + ",25";
  ASSERT_TRUE(SaveSensorConst(9, texts));
  EXPECT_EQ(Read("Служебные/Константы датчиков/SensorConst_9.txt").substr(0, 21), "0,25;\r\n1,25;\r\n2,25;\r\n");
  ASSERT_TRUE(LoadSensorConst(9));
  for (int r = 0; r < kSensorConstRows; ++r) EXPECT_EQ(SensorConstCache.Float(17 + r), r + 0.25f) << r;
  std::array<AnsiString, kChannelConstRows> channel;
  for (int r = 0; r < kChannelConstRows; ++r) channel[static_cast<std::size_t>(r)] = IntToStr(-r * 1000);
  ASSERT_TRUE(SaveChannelConst(9, channel));
  EXPECT_EQ(ReadChannelConst(9), 1);
  EXPECT_EQ(SensorConstCache.Int(8), -8000);
  EXPECT_TRUE(messages.empty());

  // A folder that cannot be written to: a warning, false, the old file intact.
  if (::geteuid() != 0) {
    ::chmod(Path("Служебные/Константы датчиков").c_str(), 0555);
    EXPECT_FALSE(SaveChannelConst(9, channel));
    ::chmod(Path("Служебные/Константы датчиков").c_str(), 0755);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(AnsiToUtf8(messages[0].text), "Невозможно создать файл ChannelConst_9.txt. Работа с константами не возможна");
    EXPECT_EQ(AnsiToUtf8(messages[0].caption), "Сообщение системы");
    EXPECT_EQ(messages[0].kind, MsgKindWarning);
    EXPECT_EQ(ReadChannelConst(9), 1);
    EXPECT_EQ(SensorConstCache.Int(8), -8000);
    messages.clear();
  }
  // A name taken by a folder cannot be written, whoever runs the test.
  ::mkdir(Path("Служебные/Константы датчиков/ChannelConst_10.txt").c_str(), 0755);
  EXPECT_FALSE(SaveChannelConst(10, channel));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(messages[0].text), "Невозможно создать файл ChannelConst_10.txt. Работа с константами не возможна");
  messages.clear();
  // No service folder: nothing is written anywhere.
  std::filesystem::remove_all(Path("Служебные"));
  EXPECT_FALSE(SaveSensorConst(9, texts));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(messages[0].text), "Невозможно создать файл SensorConst_9.txt. Работа с константами не возможна");
  // Only the archive folder that the main window makes at start is there.
  for (const auto& entry : std::filesystem::directory_iterator(work_))
    EXPECT_EQ(entry.path().filename().string(), "Данные");
}

}  // namespace

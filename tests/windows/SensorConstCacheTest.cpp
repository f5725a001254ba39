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

// Each case starts from the cells 1, 2, 3, 4, so a file taken in part would show: a reader that
// stored line by line would leave 5, 6, 3, 4 after the two-line file. Cell 3 lies just past the
// range of three and keeps its 4 in every case, also when the file has a fourth line.
TEST(ConstFile, AFileFillsItsRangeWholeOrChangesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::int32_t> cells;  // cells 0..3 after reading (1, 2, 3, 4 before)
    // The reason in UTF-8. ParseConstFile returns it as text, and an empty text means that the
    // file was taken.
    const char* damage;
  };
  const Case cases[] = {
      {"three lines", "5;\r\n6;\r\n7;\r\n", {5, 6, 7, 4}, ""},
      {"LF, no last line end", "5;\n6;\n7;", {5, 6, 7, 4}, ""},
      {"two lines", "5;\r\n6;\r\n", {1, 2, 3, 4}, "в нем 2 строки, а нужно 3 (файл обрезан?)"},
      {"a bad line", "5;\r\nx\r\n7;\r\n", {1, 2, 3, 4}, "в строке 2 («x») нет числа"},
      {"four lines: the fourth past the range", "5\r\n6\r\n7\r\n8\r\n", {5, 6, 7, 4}, ""},
  };
  // The 3 is the number of lines the format needs, the same 3 that the damage text quotes after "а
  // нужно".
  const TValueFormat three{3, 1};
  for (const Case& c : cases) {
    // A fresh cache for each case, so that cells filled by one file cannot make the next case
    // pass.
    TSensorConstCache cache;
    for (int i = 0; i < 4; ++i) cache.SetInt(i, i + 1);
    EXPECT_EQ(AnsiToUtf8(ParseConstFile(c.bytes, three, 0, cache)), c.damage) << c.name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cache.Int(i), c.cells[static_cast<std::size_t>(i)]) << c.name << " cell " << i;
  }
}

// The readers and writers find their files by paths relative to the working folder, so each test
// gets a folder of its own under dir_ and starts with the shared SensorConstCache cleared.
class ConstFiles : public WindowsTest {
 protected:
  // The order matters: dir_ comes from the base class, the old working folder has to be noted
  // before it is replaced, and the console starts last because the main window makes its archive
  // folder in whatever working folder is set by then.
  void SetUp() override {
    WindowsTest::SetUp();
    saved_ = WorkingFolder();
    work_ = dir_ + "/work";
    ::mkdir(work_.c_str(), 0755);
    SetWorkingFolder(work_);
    SensorConstCache.Clear();
    StartConsole();
  }
  // The working folder and SensorConstCache outlive the fixture object, so both are put back here;
  // otherwise the next test would start with this one's cells and paths.
  void TearDown() override {
    SetWorkingFolder(saved_);
    SensorConstCache.Clear();
    WindowsTest::TearDown();
  }
  std::string Path(const char* relative) const { return work_ + "/" + relative; }
  // Makes the service folder in any case and the two folders inside it on request. The results of
  // mkdir are ignored, so a folder that exists already does no harm.
  void Folders(bool unitConst, bool sensorConst) {
    ::mkdir(Path("Служебные").c_str(), 0755);
    if (unitConst) ::mkdir(Path("Служебные/Константы БО").c_str(), 0755);
    if (sensorConst) ::mkdir(Path("Служебные/Константы датчиков").c_str(), 0755);
  }
  // Binary mode keeps the line ends exactly as the test spells them. An existing file is replaced;
  // the folder has to exist, otherwise nothing is written and no error is raised here.
  void Write(const char* relative, const std::string& bytes) {
    std::ofstream(Path(relative), std::ios::binary) << bytes;
  }
  std::string Read(const char* relative) { return ReadTextFile(Path(relative)); }
  // A file that cannot be opened gives an empty string, the same as an empty file; Exists tells
  // the two apart.
  static std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const char* relative) const { return ::access(Path(relative).c_str(), F_OK) == 0; }

  std::string saved_, work_;
};

TEST_F(ConstFiles, TheConnectionTableGivesThePollTable) {
  Folders(true, false);
  // The first number of a line is the poll entry. The second ones run 1, 2, 2, 0, 3 and so on, out
  // of step with the lines, and the expected table shows no trace of them.
  Write("Служебные/Константы БО/ConnectionTable.txt", "5; 1;\r\n7; 2;\r\n17; 2;\r\n0; 0;\r\n9; 3;\r\n1; 1;\r\n2; 2;\r\n3; 3;\r\n");
  // A marker in the cell right after the eight poll entries: a ninth line stored by mistake would
  // turn the 1234 into 99.
  SensorConstCache.SetInt(kSensorConstFirstCell, 1234);
  AnsiString problem;
  ASSERT_TRUE(ReadConnectionTable(&problem));
  EXPECT_EQ(problem, "");
  const std::int32_t expected[8] = {5, 7, 17, 0, 9, 1, 2, 3};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), expected[k]) << k;
  // A short file: nothing changes, and the file is named with why.
  Write("Служебные/Константы БО/ConnectionTable.txt", "11; 1;\r\n12; 2;\r\n");
  EXPECT_FALSE(ReadConnectionTable(&problem));
  EXPECT_EQ(AnsiToUtf8(problem),
            "Файл Служебные/Константы БО/ConnectionTable.txt поврежден: в нем 2 строки, а нужно 8 (файл обрезан?)");
  // The entries are those of the first file, not 11 and 12: the lines are counted before anything
  // is stored.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), expected[k]) << k;
  // A ninth line has no effect: not in the first sensor constant after the table either.
  Write("Служебные/Константы БО/ConnectionTable.txt",
        "1; 1;\r\n2; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n99; 9;\r\n");
  // The text still holds the reason given for the short file. It is emptied so that the check
  // below sees just what this read puts there.
  problem.clear();
  EXPECT_TRUE(ReadConnectionTable(&problem));
  EXPECT_EQ(problem, "");
  for (int k = 0; k < 8; ++k) EXPECT_EQ(SensorConstCache.PollEntry(k), k + 1) << k;
  EXPECT_EQ(SensorConstCache.Int(kSensorConstFirstCell), 1234);
  // The silent readers report through their result and the problem text; a message here would mean
  // that one of them had opened a dialog.
  EXPECT_TRUE(messages.empty());
}

TEST_F(ConstFiles, SilentReadersGiveFalseForWhatIsMissingOrCannotBeTaken) {
  AnsiString problem;
  EXPECT_FALSE(ReadConnectionTable(&problem));
  EXPECT_EQ(ReadChannelConst(0, &problem), 0);
  // A missing folder or file is not damage: the result is false or 0, but the text stays empty. It
  // is filled when a file exists and cannot be taken.
  EXPECT_EQ(problem, "");
  Folders(false, true);
  EXPECT_FALSE(ReadConnectionTable(&problem));
  EXPECT_EQ(ReadChannelConst(0, &problem), 0);
  EXPECT_EQ(problem, "");
  std::string nine;
  for (int r = 1; r <= 9; ++r) nine += std::to_string(r) + ";\r\n";
  // The name is in capitals here, while the loaders create ChannelConst_N.txt and the read-back
  // test below takes such a file with the same reader: both spellings have to be found.
  Write("Служебные/Константы датчиков/CHANNELCONST_0.TXT", nine);
  EXPECT_EQ(ReadChannelConst(0, &problem), 1);
  for (int r = 0; r < 9; ++r) EXPECT_EQ(SensorConstCache.Int(r), r + 1) << r;
  // The channel constants fill cells 0 to 8 and the poll table follows, so entry 0 is where a
  // tenth value would land.
  EXPECT_EQ(SensorConstCache.PollEntry(0), 0);
  // Lines past the format have no effect: not in the poll table after the channel constants either.
  Write("Служебные/Константы датчиков/CHANNELCONST_0.TXT", nine + "10;\r\n11;\r\n");
  // Eleven lines are taken although ten are refused below. Ten is the line count of the main
  // constants file and 28 that of a sensor file, so these two counts mean that the wrong file lies
  // under this name; other surplus lines are ignored.
  EXPECT_EQ(ReadChannelConst(0, &problem), 1);
  for (int r = 0; r < 9; ++r) EXPECT_EQ(SensorConstCache.Int(r), r + 1) << r;
  EXPECT_EQ(SensorConstCache.PollEntry(0), 0);
  // Empty, a LF-only file of five lines, a sensor file's lines, ten lines as the main constants
  // have, a value past its field: nothing read, the file named.
  std::string sensor;
  for (int r = 0; r < kSensorConstRows; ++r) sensor += "2,5;\r\n";
  for (const auto& [bytes, why] :
       {std::pair<std::string, const char*>{"", " пуст"},
        {"1\n2\n3\n4\n5\n", " поврежден: в нем 5 строк, а нужно 9 (файл обрезан?)"},
        {sensor, " поврежден: в нем 28 строк, а нужно 9 (столько в файле констант датчика)"},
        {nine + "10;\r\n", " поврежден: в нем 10 строк, а нужно 9 (столько в файле основных констант)"},
        {"1;\r\n2;\r\n3;\r\n4;\r\n16777216;\r\n6;\r\n7;\r\n8;\r\n9;\r\n",
         " поврежден: в строке 5 («16777216;») число 16777216 вне допустимого диапазона 0..16777215"}}) {
    Write("Служебные/Константы датчиков/CHANNELCONST_0.TXT", bytes);
    EXPECT_EQ(ReadChannelConst(0, &problem), 0);
    EXPECT_EQ(AnsiToUtf8(problem), std::string("Файл Служебные/Константы датчиков/CHANNELCONST_0.TXT") + why);
    // Cell 0 still has its value from the last good read, although the new file was refused.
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

// The loader asks for the service folder, then the unit folder, then the file. The first refusal
// ends it with false and a closing message, which is an information for the service folder and a
// warning for the other two.
TEST_F(ConstFiles, TheConnectionTableQuestionsAndTheirRefusals) {
  struct Case {
    const char* name;
    // What exists before the call. The unit folder lies inside the service folder, so unitConst
    // has no effect when service is false.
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
    // The last case leaves folders and a file behind, and a case must find just what its flags
    // say.
    std::filesystem::remove_all(work_);
    ::mkdir(work_.c_str(), 0755);
    if (c.service) Folders(c.unitConst, false);
    messages.clear();
    // Replaces the whole list, so an answer left over from one case cannot agree to a question of
    // the next. Closing messages take no answer: the declined cases script one answer for two
    // messages.
    answers.assign(c.answers.begin(), c.answers.end());
    SensorConstCache.Clear();
    EXPECT_EQ(LoadConnectionTable(), c.result) << c.name;
    // Stops the test on a different count, because the loop below uses the index of messages for
    // c.shown as well.
    ASSERT_EQ(messages.size(), c.shown.size()) << c.name;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].kind, c.shown[i].kind) << c.name << " " << i;
      EXPECT_EQ(AnsiToUtf8(messages[i].caption), c.shown[i].caption) << c.name << " " << i;
      EXPECT_EQ(AnsiToUtf8(messages[i].text), c.shown[i].text) << c.name << " " << i;
    }
    if (c.result) {
      // The default table gives channel k the sensor k. After creating the file the loader also
      // reads it, as the entries below show against the cache cleared before the call.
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
  // Two answers for two questions: the service folder exists, so the sensor folder and the file
  // are asked for.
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
  // Row r of a sensor file goes to cell 17 + r: 2.780 in row 4 is in cell 21, and the last row,
  // 27, in cell 44. The default file writes its fractions with a dot, and the reader takes it as
  // well as the comma that SaveSensorConst is given below.
  EXPECT_EQ(SensorConstCache.Float(21), 2.78f);
  EXPECT_EQ(SensorConstCache.Float(17), 17.f);
  EXPECT_EQ(SensorConstCache.Float(44), 5.f);
  EXPECT_EQ(SensorConstCache.Float(23), 1.0023f);

  messages.clear();
  // One answer is enough now, as the folder was made by the load above.
  answers = {MsgResultYes};
  ASSERT_TRUE(LoadChannelConst(17));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Read("Служебные/Константы датчиков/ChannelConst_17.txt"),
            "100;\r\n3000;\r\n3200;\r\n200;\r\n100000;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n");
  // Row 4 needs more than 16 bits, so this also shows that the value is not cut on its way into
  // the cell.
  EXPECT_EQ(SensorConstCache.Int(4), 100000);
  EXPECT_EQ(SensorConstCache.Int(8), 5050);

  // Declined: nothing is created and the cells stay.
  messages.clear();
  // The single answer was used up by sensor 17. With no scripted answer left, a question counts as
  // declined.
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
  // A quarter has an exact binary form, so the values read back can be compared with EXPECT_EQ
  // without a tolerance.
  for (int r = 0; r < kSensorConstRows; ++r) texts[static_cast<std::size_t>(r)] = IntToStr(r) + ",25";
  ASSERT_TRUE(SaveSensorConst(9, texts));
  // Each of the first three lines has 7 bytes, as "0,25;" and the two of the line end, which makes
  // 21.
  EXPECT_EQ(Read("Служебные/Константы датчиков/SensorConst_9.txt").substr(0, 21), "0,25;\r\n1,25;\r\n2,25;\r\n");
  ASSERT_TRUE(LoadSensorConst(9));
  for (int r = 0; r < kSensorConstRows; ++r) EXPECT_EQ(SensorConstCache.Float(17 + r), r + 0.25f) << r;
  std::array<AnsiString, kChannelConstRows> channel;
  for (int r = 0; r < kChannelConstRows; ++r) channel[static_cast<std::size_t>(r)] = IntToStr(r * 1000);
  ASSERT_TRUE(SaveChannelConst(9, channel));
  EXPECT_EQ(ReadChannelConst(9), 1);
  EXPECT_EQ(SensorConstCache.Int(8), 8000);
  // The files were there when they were loaded, so LoadSensorConst had nothing to ask, and a save
  // that succeeds shows no message.
  EXPECT_TRUE(messages.empty());

  // A folder that cannot be written to: a warning, false, the old file intact.
  if (::geteuid() != 0) {
    ::chmod(Path("Служебные/Константы датчиков").c_str(), 0555);
    // Root passes over the mode bits of a folder and this save would succeed, hence the test of
    // the effective user around the block.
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
  // A save does not offer to create a missing folder as the loaders do: it gives one warning and
  // false.
  EXPECT_FALSE(SaveSensorConst(9, texts));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(AnsiToUtf8(messages[0].text), "Невозможно создать файл SensorConst_9.txt. Работа с константами не возможна");
  // Only the archive folder that the main window makes at start is there.
  for (const auto& entry : std::filesystem::directory_iterator(work_))
    EXPECT_EQ(entry.path().filename().string(), "Данные");
}

}  // namespace

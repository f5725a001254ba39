// Service files two other programs wrote (python3, and iconv or awk: other-programs/make-other-
// programs-files.sh), read by the console's windows and compared with what python3's own readers
// take from them (other-programs/expected.txt).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "WindowsFixture.h"
#include "console/DailyArchive.h"
#include "platform/rtl/DateTime.h"
#include "windows/ConstBO.h"
#include "windows/RelaySettings.h"
#include "windows/SensorConstCache.h"
#include "windows/TarTab.h"

namespace {

namespace fs = std::filesystem;

// RK4T_SOURCE_DIR names the root of the source tree. When it is unset the path is relative to the
// current directory, so the test program then has to be started from that root.
fs::path Fixtures() {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  return fs::path(src ? src : ".") / "tests" / "windows" / "other-programs";
}

// Binary mode keeps CR, LF and byte order marks as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// expected.txt: a file's name, then the values python3 read, TAB between.
std::map<std::string, std::vector<std::string>> Expected() {
  // A line "x TAB 1 TAB 2" becomes out["x"] = {"1", "2"}. A name with no values after it gets no
  // entry, and a name that appears twice gathers the values of both lines.
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream lines(Bytes(Fixtures() / "expected.txt"));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string name, field;
    std::getline(fields, name, '\t');
    while (std::getline(fields, field, '\t')) out[name].push_back(field);
  }
  return out;
}

class OtherProgramsFiles : public WindowsTest {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so a wrong source folder shows up
  // as the printed path and not as a row of mismatches.
  void SetUp() override {
    WindowsTest::SetUp();
    ASSERT_TRUE(fs::exists(Fixtures() / "expected.txt")) << Fixtures();
    expected_ = Expected();
    StartConsole({{"AdrBO", "100"}});
  }
  // The stream truncates what was there, so a loop can put one fixture after another under the
  // same name. The folders on the way are made first, as ofstream creates none.
  void Put(const std::string& relative, const std::string& fixture) const {
    fs::create_directories(fs::path(work_ + "/" + relative).parent_path());
    std::ofstream(work_ + "/" + relative, std::ios::binary) << Bytes(Fixtures() / fixture);
  }
  // Looked up with at(), which throws for a name that expected.txt lacks; operator[] would quietly
  // compare with an empty list.
  std::map<std::string, std::vector<std::string>> expected_;
};

TEST_F(OtherProgramsFiles, RelayTablesInUtf8) {
  for (const char* name : {"relay-python.tbl", "relay-iconv.tbl"}) {
    Put("Служебные/Константы БО/RelaySettings.tbl", name);
    // Cleared for each file, so that the check for no messages speaks of this load and not of the
    // one before.
    messages.clear();
    ASSERT_TRUE(RelaySettingsForm->LoadRelaySettings()) << name;
    EXPECT_TRUE(messages.empty()) << name;
    std::vector<std::string> cells;
    // Row by row, three columns to a row: cell (col 1, row 2) is value 3 of the list, counting
    // from 0. The line in expected.txt must keep this order. Column 0 is left out of the
    // comparison.
    for (int row = 1; row <= 8; ++row)
      for (int col = 1; col <= 3; ++col) cells.push_back(AnsiToUtf8(RelaySettingsForm->RelaySettingsGrid->Cells(col, row)));
    EXPECT_EQ(cells, expected_.at(name)) << name;
    EXPECT_TRUE(RelaySettingsForm->CalcRelaySettingsSignature()) << name;  // every text has its code
  }
  // Saved "UTF-8 with BOM": named, declined, the file as it was.
  Put("Служебные/Константы БО/RelaySettings.tbl", "relay-python-bom.tbl");
  messages.clear();
  EXPECT_FALSE(RelaySettingsForm->LoadRelaySettings());
  // ASSERT, as messages[0] is read next.
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(AnsiToUtf8(messages[0].text).find("поврежден: он записан в UTF-8 с меткой порядка байтов (BOM)"),
            std::string::npos);
  EXPECT_EQ(Bytes(work_ + "/Служебные/Константы БО/RelaySettings.tbl"), Bytes(Fixtures() / "relay-python-bom.tbl"));
}

TEST_F(OtherProgramsFiles, ConstantsFilesWithAMarkLfEndsAndEitherSeparator) {
  for (const char* name : {"connection-python-bom-lf.txt", "connection-awk-lf.txt"}) {
    Put("Служебные/Константы БО/ConnectionTable.txt", name);
    ASSERT_TRUE(ReadConnectionTable()) << name;
    std::vector<std::string> entries;
    // The numbers are compared as text, so expected.txt has to spell them as std::to_string does:
    // "1" matches, "01" would not.
    for (int k = 0; k < kPollTableEntries; ++k) entries.push_back(std::to_string(SensorConstCache.PollEntry(k)));
    EXPECT_EQ(entries, expected_.at(name)) << name;
  }
  fs::create_directories(work_ + "/Служебные/Константы датчиков");
  for (const char* name : {"sensor-python-point.txt", "sensor-awk-comma-lf.txt"}) {
    Put("Служебные/Константы датчиков/SensorConst_5.txt", name);
    messages.clear();
    ASSERT_TRUE(LoadSensorConst(5)) << name;
    EXPECT_TRUE(messages.empty()) << name;
    const auto& values = expected_.at(name);
    // Stops the test before values[r] could run past the end when expected.txt has a different
    // number of rows.
    ASSERT_EQ(values.size(), static_cast<std::size_t>(kSensorConstRows)) << name;
    for (int r = 0; r < kSensorConstRows; ++r)
      EXPECT_EQ(SensorConstCache.Float(kSensorConstFirstCell + r), std::stof(values[static_cast<std::size_t>(r)]))
          << name << " row " << r;
  }
}

TEST_F(OtherProgramsFiles, TodaysArchivesWithDecimalPoints) {
  // ArchiveClock is shared by the whole program and is put back at the end of the test. The checks
  // in between are EXPECT ones, which carry on after a failure; a failed ASSERT would return
  // before the clock is restored.
  const auto saved = ArchiveClock;
  // A day number plus a fraction of a day, noon being 0.5. With the clock held still, the folder
  // made below and the one LoadTodayArchive looks in belong to the same day.
  ArchiveClock = [] { return EncodeDate(2010, 3, 5) + EncodeTime(12, 0, 0, 0); };
  // Each fixture gets a channel of its own, 0 and then 1, so the second load is checked on lines
  // and a grid that the first was not loaded into.
  int channel = 0;
  for (const char* name : {"archive-python-point.mes", "archive-awk-point-lf.mes"}) {
    const AnsiString folder = ArchiveFolder(ArchiveClock());
    fs::create_directories(OsPath(folder));
    std::ofstream(OsPath(PathJoin(folder, ArchiveFileName(channel))), std::ios::binary) << Bytes(Fixtures() / name);
    MainForm->LoadTodayArchive(channel);
    // Level and mass alternate: point i gives values 2i and 2i + 1, the order of the line in
    // expected.txt. The level line's count drives both, so the mass line needs a point for every
    // level point.
    std::vector<double> points;
    for (int i = 0; i < MainForm->LevelLine(channel)->Count(); ++i) {
      points.push_back(MainForm->LevelLine(channel)->YValue(i));
      points.push_back(MainForm->MassLine(channel)->YValue(i));
    }
    std::vector<double> expected;
    for (const std::string& v : expected_.at(name)) expected.push_back(std::stod(v));
    EXPECT_EQ(points, expected) << name;
    EXPECT_EQ(MainForm->ChannelGrid(channel)->GetRowCountEx(), 4) << name;
    ++channel;
  }
  ArchiveClock = saved;
}

// The default files after DOS editors, text-mode writers and spreadsheets went over them
// (other-programs/editors/README.md says how each was made): each read as the default it came from,
// or named for what it is.
TEST_F(OtherProgramsFiles, FilesOfDosEditorsTextModeWritersAndSpreadsheets) {
  // The texts each reader fills from the default file, in order.
  const auto channel = [] {
    std::vector<std::string> out;
    for (int r = 0; r < kChannelConstRows; ++r) out.push_back(std::to_string(SensorConstCache.Int(r)));
    return out;
  };
  const auto poll = [] {
    std::vector<std::string> out;
    for (int k = 0; k < kPollTableEntries; ++k) out.push_back(std::to_string(SensorConstCache.PollEntry(k)));
    return out;
  };
  const auto sensor = [] {
    std::vector<std::string> out;
    for (int r = 0; r < kSensorConstRows; ++r) out.push_back(std::to_string(SensorConstCache.Float(kSensorConstFirstCell + r)));
    return out;
  };
  const auto consts = [] {
    std::vector<std::string> out;
    for (int r = 0; r < kConstBORows; ++r) out.push_back(AnsiToUtf8(ConstBOForm->Const_BO->Cells(1, r)));
    return out;
  };
  const auto table = [] {
    std::vector<std::string> out;
    for (int row = 1; row <= kTarTabPoints; ++row)
      out.push_back(AnsiToUtf8(TarTabForm->TarTable1->Cells(1, row) + "; " + TarTabForm->TarTable1->Cells(2, row)));
    return out;
  };
  // Two of the readers, ChannelConst and ConnectionTable, report through this string; the other
  // three are called without it, and their complaint is looked for in the messages.
  AnsiString problem;
  // One row per kind of file: where it lies, how it is loaded, and how to list what the load left
  // behind. The lambdas that take problem hold it by reference, so it must outlive the table.
  struct TReader {
    const char* file;  // below the working folder
    std::function<bool()> read;
    std::function<std::vector<std::string>()> seen;
  };
  const std::map<std::string, TReader> readers = {
      {"ChannelConst", {"Служебные/Константы датчиков/ChannelConst_5.txt", [&] { return ReadChannelConst(5, &problem) == 1; }, channel}},
      {"ConnectionTable", {"Служебные/Константы БО/ConnectionTable.txt", [&] { return ReadConnectionTable(&problem); }, poll}},
      {"SensorConst", {"Служебные/Константы датчиков/SensorConst_5.txt", [] { return LoadSensorConst(5); }, sensor}},
      {"ConstBO", {"Служебные/Константы БО/ConstBO.txt", [] { return ConstBOForm->LoadConstBOForm(); }, consts}},
      {"TarTab1", {"Служебные/Градуировочные таблицы/TarTab1.txt", [] { return TarTabForm->LoadTarTable(1); }, table}},
  };
  // What each reader takes from the default file, as the defaults give it.
  std::map<std::string, std::vector<std::string>> defaults;
  // The expected values come from the program's own default texts run through the same readers, so
  // a change of a default needs no change here.
  for (const auto& [kind, reader] : readers) {
    // Starts from an empty tree, so that no reader finds a file left by the one before it.
    fs::remove_all(work_ + "/Служебные");
    // The constants windows read the connection table first.
    Put("Служебные/Константы БО/ConnectionTable.txt", "editors/ConnectionTable-9-lines-zero.txt");
    fs::create_directories(fs::path(work_ + "/" + reader.file).parent_path());
    // For ConnectionTable this replaces the fixture put at the same path two steps earlier; for
    // the other kinds both files stay side by side.
    std::ofstream(work_ + "/" + reader.file, std::ios::binary)
        << (kind == "ChannelConst"      ? DefaultChannelConstText()
            : kind == "ConnectionTable" ? DefaultConnectionTableText()
            : kind == "SensorConst"     ? DefaultSensorConstText()
            : kind == "ConstBO"         ? DefaultConstBOText()
                                        : DefaultTarTableText());
    ASSERT_TRUE(reader.read()) << kind;
    defaults[kind] = reader.seen();
  }
  struct Case {
    const char* fixture;
    // Otherwise a part of the message the reader must give; it is searched for, not compared
    // whole.
    const char* why;  // nullptr: read as the default
  };
  const Case cases[] = {
      {"ChannelConst-CR-CR-LF-perl.txt", nullptr},
      {"ChannelConst-DOS-EOF-vim.txt", nullptr},
      {"ChannelConst-UTF-16-python.txt", "поврежден: он записан в UTF-16"},
      {"ConnectionTable-9-lines-zero.txt", nullptr},
      {"ConnectionTable-CR-CR-LF-python.txt", nullptr},
      {"ConnectionTable-UTF-16-iconv.txt", "поврежден: он записан в UTF-16"},
      {"ConnectionTable-comma-LibreOffice.txt", "поврежден: в строке 1 («1,1») числа разделены запятой, а нужно «;»"},
      {"ConnectionTable-tab-python.txt", "поврежден: в строке 1 («1\t1») числа разделены табуляцией, а нужно «;»"},
      {"ConstBO-CR-CR-LF-sed.txt", nullptr},
      {"ConstBO-DOS-EOF-vim.txt", nullptr},
      {"ConstBO-UTF-16-vim.txt", "поврежден: он записан в UTF-16"},
      {"SensorConst-29-lines.txt", nullptr},
      {"SensorConst-DOS-EOF-after-last-line-vim.txt", nullptr},
      {"TarTab1-341-lines-head.txt", nullptr},
      {"TarTab1-tab-python.txt", "поврежден: в строке 1 («100\t0») числа разделены табуляцией, а нужно «;»"},
  };
  for (const Case& c : cases) {
    const std::string fixture = c.fixture;
    // The part before the first '-' picks the reader: "ConnectionTable-9-lines-zero.txt" goes to
    // "ConnectionTable". A new fixture must begin with one of the keys of readers, or at() throws.
    const std::string kind = fixture.substr(0, fixture.find('-'));
    const TReader& reader = readers.at(kind);
    fs::remove_all(work_ + "/Служебные");
    Put("Служебные/Константы БО/ConnectionTable.txt", "editors/ConnectionTable-9-lines-zero.txt");
    fs::create_directories(fs::path(work_ + "/" + reader.file).parent_path());
    Put(reader.file, "editors/" + fixture);
    // Both places a complaint can land in are emptied, as the line that fills told would otherwise
    // pick up the previous fixture's text.
    problem.clear();
    messages.clear();
    const bool read = reader.read();
    // A message window wins over problem; if neither was used, told is empty, which is what a good
    // read must show.
    const std::string told = AnsiToUtf8(messages.empty() ? problem : messages[0].text);
    if (!c.why) {
      EXPECT_TRUE(read) << fixture << ": " << told;
      EXPECT_TRUE(told.empty()) << fixture << ": " << told;
      EXPECT_EQ(reader.seen(), defaults[kind]) << fixture;
    } else {
      EXPECT_FALSE(read) << fixture;
      EXPECT_NE(told.find(c.why), std::string::npos) << fixture << ": " << told;
    }
    // Checked after good and declined reads alike: a reader may accept odd line ends or a DOS end
    // mark, but it must not rewrite the file in passing.
    EXPECT_EQ(Bytes(work_ + "/" + reader.file), Bytes(Fixtures() / "editors" / fixture)) << fixture;
  }
}

}  // namespace

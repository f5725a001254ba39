// Every service file the console reads line by line, as other installs and editors write it: with a
// UTF-8 byte-order mark, without a last line end, with LF line ends (or one LF among CR LF), CR CR
// LF line ends, a DOS end-of-file byte, in UTF-16, cut in mid-line, the file of another kind under
// its name, its name in another letter case, its texts in UTF-8, numbers with a decimal point, a
// spreadsheet's CSV export, the line counts the formats allow. Each variant is read as the file
// says or named for its reason; an older file read first leaves nothing of it among what the
// reader took.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "WindowsFixture.h"
#include "windows/ConstBO.h"
#include "windows/RelaySettings.h"
#include "windows/SensorConstCache.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

namespace variants {

namespace fs = std::filesystem;

using Cells = std::vector<AnsiString>;

// What a variant must give.
enum class TOutcome { Read, Named };

struct TVariant {
  TVariant(std::string Name, std::string Bytes, TOutcome Outcome = TOutcome::Read, std::string FileName = {})
      : name(std::move(Name)), bytes(std::move(Bytes)), outcome(Outcome), fileName(std::move(FileName)) {}
  // Named for a reason: Why is a part of its text (UTF-8).
  TVariant(std::string Name, std::string Bytes, const char* Why)
      : name(std::move(Name)), bytes(std::move(Bytes)), outcome(TOutcome::Named), why(Why) {}
  // Read, as Seen (where the reader fills what the file leaves out).
  TVariant(std::string Name, std::string Bytes, std::vector<AnsiString> Seen)
      : name(std::move(Name)), bytes(std::move(Bytes)), outcome(TOutcome::Read), seen(std::move(Seen)) {}
  std::string name;
  std::string bytes;
  TOutcome outcome;
  std::string fileName;  // empty: the kind's own
  std::string why;
  std::vector<AnsiString> seen;  // empty: the kind's cells of its good file
};

// What the silent readers said of the file they could not take.
AnsiString silentProblem;

// One kind of file and one way the console reads it.
struct TKind {
  TKind(const char* Name, std::string Folder, std::string File, std::string Good, std::string Older,
        std::function<bool()> Load, std::function<Cells()> Observe, Cells FromGood, Cells FromOlder, bool Clears = false)
      : name(Name), folder(std::move(Folder)), file(std::move(File)), good(std::move(Good)), older(std::move(Older)),
        load(std::move(Load)), observe(std::move(Observe)), fromGood(std::move(FromGood)),
        fromOlder(std::move(FromOlder)), clears(Clears) {}
  const char* name;
  std::string folder;  // UTF-8, below the working folder
  std::string file;
  std::string good, older;  // as the console writes them: the file tested and one of other values
  std::function<bool()> load;
  std::function<Cells()> observe;
  Cells fromGood, fromOlder;
  // The view a file not read leaves: empty (the window shows nothing of an older file), or as the
  // older file left it (the reader changed nothing; a window that is then not shown) or empty.
  bool clears;
  std::map<std::string, std::string> beside;  // files of the same folder the load needs
  std::vector<TVariant> special;  // besides the variants every kind gets
  std::set<std::string> skip;     // variants that do not apply
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return std::regex_replace(text, std::regex(from), to);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The file as UTF-16 little-endian with its mark (Notepad's "Unicode").
std::string Utf16(const std::string& ansi) { return "\xFF\xFE" + Utf8ToUtf16Bytes(AnsiToUtf8(ansi), false); }

// A two-number file as a spreadsheet exports it: the numbers apart by Separator, no ";".
std::string Exported(const std::string& file, const std::string& separator, const std::string& lineEnd) {
  return Replace(Replace(Replace(file, ";\r\n", lineEnd), "; ", separator), "\r\n", lineEnd);
}

const char kUtf16[] = "он записан в UTF-16";

// The variants every kind gets, made from its good file.
std::vector<TVariant> CommonVariants(const TKind& k) {
  std::string noEnd = k.good;
  noEnd.resize(noEnd.size() - 2);
  std::string oneLf = k.good;
  const std::size_t second = oneLf.find("\r\n", oneLf.find("\r\n") + 2);
  oneLf.erase(second, 1);
  // Cut three bytes into the line in the middle of the file.
  std::size_t middle = k.good.find("\r\n", k.good.size() / 2) + 2;
  std::string upper = k.file;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {
      {"byte-order mark", "\xEF\xBB\xBF" + k.good},
      {"no last line end", noEnd},
      {"LF line ends", Replace(k.good, "\r\n", "\n")},
      {"one lone LF", oneLf},
      {"CR CR LF line ends", Replace(k.good, "\r\n", "\r\r\n")},
      {"a DOS end byte after the last line end", k.good + "\x1A"},
      {"a DOS end byte after the last value", noEnd + "\x1A"},
      {"a DOS end byte, line ends and blanks", k.good + "\x1A\r\n \r\n"},
      {"UTF-16 with its mark", Utf16(k.good), kUtf16},
      {"cut in mid-line", k.good.substr(0, middle + 3), TOutcome::Named},
      {"another letter case", k.good, TOutcome::Read, upper},
  };
}

class ServiceFileVariants : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    StartConsole({{"AdrBO", "100"}});
  }
  void Put(const std::string& folder, const std::string& name, const std::string& bytes) const {
    fs::create_directories(work_ + "/" + folder);
    std::ofstream(work_ + "/" + folder + "/" + name, std::ios::binary) << bytes;
  }
  std::set<std::string> FilesIn(const std::string& folder) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(work_ + "/" + folder)) names.insert(e.path().filename().string());
    return names;
  }
  std::string Bytes(const std::string& path) const {
    std::ifstream in(work_ + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  void Check(const TKind& k) {
    std::vector<TVariant> all = CommonVariants(k);
    all.insert(all.end(), k.special.begin(), k.special.end());
    for (const TVariant& v : all) {
      if (k.skip.count(v.name)) continue;
      const std::string where = std::string(k.name) + ", " + v.name;
      SCOPED_TRACE(where);
      fs::create_directories(work_ + "/" + k.folder);
      for (const std::string& name : FilesIn(k.folder)) fs::remove(work_ + "/" + k.folder + "/" + name);
      for (const auto& [name, bytes] : k.beside) Put(k.folder, name, bytes);
      Put(k.folder, k.file, k.older);
      answers.clear();
      messages.clear();
      ASSERT_TRUE(k.load());
      ASSERT_EQ(k.observe(), k.fromOlder);
      ASSERT_TRUE(messages.empty());
      fs::remove(work_ + "/" + k.folder + "/" + k.file);
      const std::string name = v.fileName.empty() ? k.file : v.fileName;
      Put(k.folder, name, v.bytes);

      silentProblem.clear();
      const bool loaded = k.load();  // every question answered "Нет"
      const Cells seen = k.observe();
      bool asked = false;
      for (const auto& m : messages) asked = asked || m.kind == MsgKindQuestion;
      const std::string told = AnsiToUtf8(messages.empty() ? silentProblem : messages[0].text);
      // Nothing is written beside the file, nothing changes in it.
      std::set<std::string> names{name};
      for (const auto& [other, bytes] : k.beside) names.insert(other);
      EXPECT_EQ(FilesIn(k.folder), names);
      EXPECT_EQ(Bytes(k.folder + "/" + name), v.bytes);
      if (v.outcome == TOutcome::Read) {
        EXPECT_TRUE(loaded);
        EXPECT_FALSE(asked) << told;
        EXPECT_TRUE(silentProblem.empty()) << told;
        EXPECT_EQ(seen, v.seen.empty() ? k.fromGood : v.seen);
        continue;
      }
      EXPECT_FALSE(loaded && !asked) << "taken without a word";
      // A window that asks names the file as damaged.
      if (asked) {
        EXPECT_NE(told.find(" поврежден: "), std::string::npos) << told;
      }
      if (!v.why.empty()) {
        EXPECT_NE(told.find(v.why), std::string::npos) << told;
      }
      const Cells empty(k.fromOlder.size());
      EXPECT_TRUE(seen == empty || (!k.clears && seen == k.fromOlder)) << "a cell of another file";
    }
  }
};

// ---- the kinds -----------------------------------------------------------------------------------

const std::string kConnectionGood = Join({"11; 1;", "12; 2;", "13; 3;", "14; 4;", "15; 5;", "16; 6;", "17; 7;", "18; 8;"});
const std::string kConnectionOlder = Join({"21; 8;", "22; 7;", "23; 6;", "24; 5;", "25; 4;", "26; 3;", "27; 2;", "28; 1;"});
const std::string kConstGood = Join({"256;", "3000;", "1;", "1;", "60;", "45;", "0;", "0;", "0,45;", "0;"});
const std::string kConstOlder = Join({"1792;", "4000;", "2;", "2;", "30;", "40;", "5;", "6;", "1,5;", "9;"});
const std::string kChannelGood = Join({"100;", "3000;", "3200;", "200;", "100000;", "3500;", "50;", "5050;", "5050;"});
const std::string kChannelOlder = Join({"101;", "3001;", "3201;", "201;", "100001;", "3501;", "51;", "5051;", "5051;"});

std::string SensorFile(const char* separator, int offset) {
  std::vector<std::string> lines;
  for (int r = 0; r < kSensorConstRows; ++r) lines.push_back(std::to_string(r + offset) + separator + "5;");
  return Join(lines);
}

Cells Range(std::function<AnsiString(int)> cell, int count) {
  Cells out;
  for (int i = 0; i < count; ++i) out.push_back(cell(i));
  return out;
}

Cells Numbers(const std::string& file, int perLine) {
  Cells out;
  std::istringstream lines(file);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string field;
    for (int n = 0; n < perLine && std::getline(fields, field, ';'); ++n) out.push_back(AnsiString(std::regex_replace(field, std::regex(" "), "")));
  }
  return out;
}

// A calibration table: line 1 the marker, line k level 10 k and volume k + shift.
std::string Table(int marker, int shift) {
  std::vector<std::string> lines;
  for (int k = 1; k <= kTarTabPoints; ++k)
    lines.push_back(std::to_string(k == 1 ? marker : 10 * k) + "; " + std::to_string(k + shift) + ";");
  return Join(lines);
}
Cells TableCells(int shift) {
  Cells out;
  for (int k = 1; k <= kTarTabPoints; ++k) {
    out.push_back(IntToStr(k == 1 ? 0 : 10 * k));
    out.push_back(IntToStr(k + shift));
  }
  return out;
}

// A relay table as the grid writes it: output r assigned signal uses[r - 1].
std::string RelayFile(const std::vector<const char*>& uses, const char* state) {
  std::string table = "4,9\r\ncw 0,64\r\ncw 1,67\r\ncw 2,192\r\ncw 3,128\r\n0,0,РЕЛЕ\r\n1,0,Описание\r\n2,0,Назанчение\r\n"
                      "3,0,Активное состояние\r\n";
  for (int r = 1; r <= 8; ++r)
    table += "0," + std::to_string(r) + ",#" + std::to_string(r) + "\r\n1," + std::to_string(r) + ",X4 pin " +
             std::to_string(r + 1) + "\r\n2," + std::to_string(r) + "," + uses[r - 1] + "\r\n3," + std::to_string(r) +
             "," + state + "\r\n";
  return table;  // UTF-8
}
Cells RelayCells(const std::vector<const char*>& uses, const char* state) {
  Cells out;
  for (int r = 1; r <= 8; ++r) {
    out.push_back("X4 pin " + IntToStr(r + 1));
    out.push_back(Utf8ToAnsi(uses[r - 1]));
    out.push_back(Utf8ToAnsi(state));
  }
  return out;
}

const std::string kUnit = "Служебные/Константы БО";
const std::string kSensors = "Служебные/Константы датчиков";

TEST_F(ServiceFileVariants, TheCalibrationTable) {
  TKind k{"calibration table", "Служебные/Градуировочные таблицы", "TarTab1.txt", Table(100, 0), Table(1000, 7),
          [] { return TarTabForm->LoadTarTable(1); },
          [] {
            return Range([](int i) { return TarTabForm->TarTable1->Cells(1 + i % 2, 1 + i / 2); }, 2 * kTarTabPoints);
          },
          TableCells(0), TableCells(7), true};
  // A table of 341 points: rows 342 to 352 repeat line 341.
  std::string head = k.good.substr(0, k.good.find("\r\n3420; ") + 2);
  Cells repeated = TableCells(0);
  for (int row = 342; row <= kTarTabPoints; ++row) {
    repeated[2 * (row - 1)] = "3410";
    repeated[2 * (row - 1) + 1] = "341";
  }
  k.special = {{"another kind's file", kConnectionGood, TOutcome::Named},
               {"a decimal point", Replace(k.good, "\r\n50; 5;\r\n", "\r\n50; 5.5;\r\n"), TOutcome::Named},
               {"341 lines", head, repeated},
               {"341 lines without the marker", Replace(head, "^100;", "500;"), "в нем 341 строка, а нужно 352"},
               {"a line past the format", k.good + "0; 0;\r\n"},
               {"numbers apart by commas", Exported(k.good, ",", "\n"), "числа разделены запятой"},
               {"numbers apart by TABs", Exported(k.good, "\t", "\r\n"), "числа разделены табуляцией"}};
  Check(k);
}

TEST_F(ServiceFileVariants, TheConnectionTable) {
  TKind window{"connection table in its window", kUnit, "ConnectionTable.txt", kConnectionGood, kConnectionOlder,
               [] { return ConstBOForm->LoadConstBOForm(); },
               [] { return Range([](int i) { return ConstBOForm->TableConnection->Cells(1 + i % 2, 1 + i / 2); }, 16); },
               Numbers(kConnectionGood, 2), Numbers(kConnectionOlder, 2)};
  window.beside = {{"ConstBO.txt", kConstGood}};
  window.special = {{"another kind's file", kConstGood, TOutcome::Named},
                    {"a decimal point", Replace(kConnectionGood, "13; 3;", "13.5; 3;"), TOutcome::Named},
                    {"a ninth line", kConnectionGood + "0; 0;\r\n"},
                    {"numbers apart by commas", Exported(kConnectionGood, ",", "\n"), "числа разделены запятой"},
                    {"numbers apart by TABs", Exported(kConnectionGood, "\t", "\r\n"), "числа разделены табуляцией"}};
  Check(window);
  // The poll table, at start-up and when the constants window opens.
  auto poll = [] { return Range([](int i) { return IntToStr(SensorConstCache.PollEntry(i)); }, 8); };
  Cells good, older;
  for (int k = 0; k < 8; ++k) {
    good.push_back(IntToStr(11 + k));
    older.push_back(IntToStr(21 + k));
  }
  TKind startup{"poll table at start-up", kUnit, "ConnectionTable.txt", kConnectionGood, kConnectionOlder,
                [] { return ReadConnectionTable(&silentProblem); }, poll, good, older};
  startup.special = window.special;
  startup.beside = window.beside;
  Check(startup);
  TKind sensors = startup;
  sensors.name = "poll table of the constants window";
  sensors.load = [] { return LoadConnectionTable(SensorConstForm); };
  Check(sensors);
}

TEST_F(ServiceFileVariants, TheMainConstants) {
  TKind k{"main constants", kUnit, "ConstBO.txt", kConstGood, kConstOlder,
          [] { return ConstBOForm->LoadConstBOForm(); },
          [] { return Range([](int i) { return ConstBOForm->Const_BO->Cells(1, i); }, 10); },
          Numbers(kConstGood, 1), Numbers(kConstOlder, 1)};
  k.beside = {{"ConnectionTable.txt", kConnectionGood}};
  // A decimal point, as an install with the point as its separator writes row 8: read with the
  // locale's, so that the signature and the write take it.
  k.special = {{"another kind's file", kConnectionGood, TOutcome::Named},
               {"a decimal point", Replace(kConstGood, "0,45;", "0.45;")},
               {"an eleventh line", kConstGood + "5;\r\n"}};
  Check(k);
  ASSERT_TRUE(ConstBOForm->CalcConstBOSignature());
}

TEST_F(ServiceFileVariants, TheChannelAndSensorConstants) {
  Put(kUnit, "ConnectionTable.txt", Join({"5; 1;", "0; 2;", "0; 3;", "0; 4;", "0; 5;", "0; 6;", "0; 7;", "0; 8;"}));
  const std::string sensorGood = SensorFile(",", 0), sensorOlder = SensorFile(",", 100);
  Cells sensorCells, sensorOlderCells;
  for (int r = 0; r < kSensorConstRows; ++r) {
    sensorCells.push_back(SensorConstFileText(r, static_cast<float>(r) + 0.5f));
    sensorOlderCells.push_back(SensorConstFileText(r, static_cast<float>(r + 100) + 0.5f));
  }
  TKind startup{"channel constants at start-up", kSensors, "ChannelConst_5.txt", kChannelGood, kChannelOlder,
                [] { return ReadChannelConst(5, &silentProblem) == 1; },
                [] { return Range([](int r) { return IntToStr(SensorConstCache.Int(r)); }, kChannelConstRows); },
                Numbers(kChannelGood, 1), Numbers(kChannelOlder, 1)};
  startup.special = {{"another kind's file", sensorGood, TOutcome::Named},
                     {"a decimal point", Replace(kChannelGood, "3200;", "3200.5;"), TOutcome::Named},
                     {"a tenth line", kChannelGood + "0;\r\n"}};
  Check(startup);

  // The window's sheet of channel 1 (sensor 5), the other file of the sensor good.
  TKind channel = startup;
  channel.name = "channel constants in their window";
  channel.load = [] { return SensorConstForm->LoadSensorConstForm(); };
  channel.observe = [] {
    return Range([](int r) { return SensorConstForm->ChannelGrid(0)->Cells(1, r); }, kChannelConstRows);
  };
  channel.clears = true;
  channel.beside = {{"SensorConst_5.txt", sensorGood}};
  Check(channel);

  TKind sensor{"sensor constants in their window", kSensors, "SensorConst_5.txt", sensorGood, sensorOlder,
               [] { return SensorConstForm->LoadSensorConstForm(); },
               [] { return Range([](int r) { return SensorConstForm->SensorGrid(0)->Cells(1, r); }, kSensorConstRows); },
               sensorCells, sensorOlderCells, true};
  sensor.beside = {{"ChannelConst_5.txt", kChannelGood}};
  sensor.special = {{"another kind's file", kChannelGood, TOutcome::Named},
                    {"a decimal point", SensorFile(".", 0)},
                    {"a 29th line", sensorGood + "0.0;\r\n"}};
  Check(sensor);
}

TEST_F(ServiceFileVariants, TheRelayTable) {
  const std::vector<const char*> uses = {"Канал 1 \"Авар. максимум\"", "Не используется.", "Канал 3 \"Пар\"",
                                         "Не используется.", "Не используется.", "Канал 8 \"Минимум\"",
                                         "Не используется.", "Не используется."};
  const std::vector<const char*> older(8, "Канал 2 \"Максимум\"");
  TKind k{"relay table", kUnit, "RelaySettings.tbl", Utf8ToAnsi(RelayFile(uses, "Лог 1")),
          Utf8ToAnsi(RelayFile(older, "Лог 0")), [] { return RelaySettingsForm->LoadRelaySettings(); },
          [] { return Range([](int i) { return RelaySettingsForm->RelaySettingsGrid->Cells(1 + i % 3, 1 + i / 3); }, 24); },
          RelayCells(uses, "Лог 1"), RelayCells(older, "Лог 0")};
  k.special = {{"its texts in UTF-8", RelayFile(uses, "Лог 1")},
               {"another kind's file", kConnectionGood, TOutcome::Named}};
  // The grid's reader cannot take the mark: named.
  k.skip = {"byte-order mark"};
  k.special.push_back({"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + RelayFile(uses, "Лог 1"), TOutcome::Named});
  Check(k);
}

}  // namespace variants

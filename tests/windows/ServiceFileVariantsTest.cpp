// Every service file the console reads line by line, as other installs and editors write it: with a
// UTF-8 byte-order mark, without a last line end, with LF line ends (or one LF among CR LF), CR CR
// LF line ends, a DOS end-of-file byte, in UTF-16, cut in mid-line, every other kind's file under
// its name, its name in another letter case, its texts in UTF-8, numbers with a decimal point, a
// spreadsheet's CSV export, the line counts the formats allow, values at and past the bounds of
// the unit's fields, relay tables cut at a line end. Each variant is read as the file says or named
// for its reason; an older file read first leaves nothing of it among what the reader took.
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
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

// The file with its line K (from 1) replaced.
std::string WithLine(const std::string& file, int k, const std::string& line) {
  std::size_t begin = 0;
  for (int i = 1; i < k; ++i) begin = file.find("\r\n", begin) + 2;
  return file.substr(0, begin) + line + file.substr(file.find("\r\n", begin));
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

// Row r holds r and a fraction, within every row's field (row 6 goes as 10000 times it).
std::string SensorFile(const char* separator, const char* fraction = "5") {
  std::vector<std::string> lines;
  for (int r = 0; r < kSensorConstRows; ++r) lines.push_back(std::to_string(r) + separator + fraction + ";");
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

const std::vector<const char*> kRelayUses = {"Канал 1 \"Авар. максимум\"", "Не используется.", "Канал 3 \"Пар\"",
                                             "Не используется.", "Не используется.", "Канал 8 \"Минимум\"",
                                             "Не используется.", "Не используется."};

// Every kind's own file under another kind's name: each is named as what it is (its count of lines
// and numbers a line, or the relay table's grid lines), never read as the kind of the name.
std::vector<TVariant> OtherKinds(const std::string& self) {
  const struct {
    const char* kind;
    std::string bytes;
    const char* why;
  } files[] = {{"calibration table", Table(100, 0), "столько в градуировочной таблице"},
               {"connection table", kConnectionGood, "столько в таблице подключений"},
               {"main constants", kConstGood, "столько в файле основных констант"},
               {"channel constants", kChannelGood, "столько в файле констант канала"},
               {"sensor constants", SensorFile(","), "столько в файле констант датчика"},
               {"relay table", Utf8ToAnsi(RelayFile(kRelayUses, "Лог 1")), "таблица настроек РЕЛЕ"}};
  std::vector<TVariant> out;
  for (const auto& f : files)
    if (self != f.kind) out.push_back({std::string("the ") + f.kind + " under this name", f.bytes, f.why});
  return out;
}

// The file with line Line replaced by Text, whose Number lies past the bounds of its field: named
// with the line, the number and the bounds.
TVariant Past(const std::string& file, int line, const std::string& text, const std::string& number, const char* bounds) {
  static std::vector<std::unique_ptr<std::string>> whys;  // the variants keep a pointer to their text
  whys.push_back(std::make_unique<std::string>("в строке " + std::to_string(line) + " («" + text + "») число " + number +
                                               " вне допустимого диапазона " + bounds));
  return {number + " on line " + std::to_string(line), WithLine(file, line, text), whys.back()->c_str()};
}

// Cells with some replaced: {index, text}.
Cells With(Cells cells, std::initializer_list<std::pair<int, const char*>> changes) {
  for (const auto& [i, text] : changes) cells[static_cast<std::size_t>(i)] = Utf8ToAnsi(text);
  return cells;
}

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
  // Levels and volumes are 16 bits unsigned on the unit; line 1's marker goes nowhere.
  k.special = {{"a decimal point", Replace(k.good, "\r\n50; 5;\r\n", "\r\n50; 5.5;\r\n"), TOutcome::Named},
               {"levels and volumes at their bounds", WithLine(WithLine(k.good, 2, "0; 65535;"), 352, "65535; 0;"),
                With(TableCells(0), {{2, "0"}, {3, "65535"}, {702, "65535"}, {703, "0"}})},
               {"a marker past 16 bits", WithLine(k.good, 1, "70000; 1;")},
               Past(k.good, 341, "3410; -10;", "-10", "0..65535"),
               Past(k.good, 5, "65536; 5;", "65536", "0..65535"),
               Past(k.good, 1, "100; -1;", "-1", "0..65535"),
               Past(k.good, 352, "3520; 65536;", "65536", "0..65535"),
               {"341 lines", head, repeated},
               {"341 lines without the marker", Replace(head, "^100;", "500;"), "в нем 341 строка, а нужно 352"},
               {"a line past the format", k.good + "0; 0;\r\n"},
               {"numbers apart by commas", Exported(k.good, ",", "\n"), "числа разделены запятой"},
               {"numbers apart by TABs", Exported(k.good, "\t", "\r\n"), "числа разделены табуляцией"}};
  const std::vector<TVariant> others = OtherKinds("calibration table");
  k.special.insert(k.special.end(), others.begin(), others.end());
  Check(k);
}

TEST_F(ServiceFileVariants, TheConnectionTable) {
  TKind window{"connection table in its window", kUnit, "ConnectionTable.txt", kConnectionGood, kConnectionOlder,
               [] { return ConstBOForm->LoadConstBOForm(); },
               [] { return Range([](int i) { return ConstBOForm->TableConnection->Cells(1 + i % 2, 1 + i / 2); }, 16); },
               Numbers(kConnectionGood, 2), Numbers(kConnectionOlder, 2)};
  window.beside = {{"ConstBO.txt", kConstGood}};
  // Sensor addresses and table numbers are bytes on the wire.
  const std::string atBounds = WithLine(WithLine(kConnectionGood, 1, "0; 0;"), 8, "255; 255;");
  const std::vector<TVariant> pastBounds = {Past(kConnectionGood, 3, "256; 3;", "256", "0..255"),
                                            Past(WithLine(kConnectionGood, 5, "-1; 5;"), 3, "300; 3;", "300", "0..255"),
                                            Past(kConnectionGood, 5, "-1; 5;", "-1", "0..255"),
                                            Past(kConnectionGood, 2, "12; 256;", "256", "0..255")};
  window.special = {{"a decimal point", Replace(kConnectionGood, "13; 3;", "13.5; 3;"), TOutcome::Named},
                    {"addresses and tables at their bounds", atBounds,
                     With(Numbers(kConnectionGood, 2), {{0, "0"}, {1, "0"}, {14, "255"}, {15, "255"}})},
                    {"a ninth line", kConnectionGood + "0; 0;\r\n"},
                    {"numbers apart by commas", Exported(kConnectionGood, ",", "\n"), "числа разделены запятой"},
                    {"numbers apart by TABs", Exported(kConnectionGood, "\t", "\r\n"), "числа разделены табуляцией"}};
  const std::vector<TVariant> others = OtherKinds("connection table");
  window.special.insert(window.special.end(), pastBounds.begin(), pastBounds.end());
  window.special.insert(window.special.end(), others.begin(), others.end());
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
  // The poll table holds the addresses alone.
  for (TVariant& v : startup.special)
    if (v.name == "addresses and tables at their bounds") v.seen = With(good, {{0, "0"}, {7, "255"}});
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
  // Each constant is 16 bits unsigned on the wire, line 9 in hundredths.
  k.special = {{"a decimal point", Replace(kConstGood, "0,45;", "0.45;")},
               {"an eleventh line", kConstGood + "5;\r\n"},
               {"values at their bounds", WithLine(WithLine(WithLine(kConstGood, 1, "65535;"), 2, "0;"), 9, "655,35;"),
                With(Numbers(kConstGood, 1), {{0, "65535"}, {1, "0"}, {8, "655,35"}})},
               {"line 9 at its bound with a point", WithLine(kConstGood, 9, "655.35;"),
                With(Numbers(kConstGood, 1), {{8, "655,35"}})},
               Past(kConstGood, 1, "65536;", "65536", "0..65535"),
               Past(kConstGood, 1, "-1;", "-1", "0..65535"),
               Past(kConstGood, 9, "655,36;", "655,36", "0..655,35"),
               Past(kConstGood, 9, "-0,01;", "-0,01", "0..655,35")};
  const std::vector<TVariant> others = OtherKinds("main constants");
  k.special.insert(k.special.end(), others.begin(), others.end());
  Check(k);
  ASSERT_TRUE(ConstBOForm->CalcConstBOSignature());
}

TEST_F(ServiceFileVariants, TheChannelAndSensorConstants) {
  Put(kUnit, "ConnectionTable.txt", Join({"5; 1;", "0; 2;", "0; 3;", "0; 4;", "0; 5;", "0; 6;", "0; 7;", "0; 8;"}));
  const std::string sensorGood = SensorFile(","), sensorOlder = SensorFile(",", "25");
  Cells sensorCells, sensorOlderCells;
  for (int r = 0; r < kSensorConstRows; ++r) {
    sensorCells.push_back(SensorConstFileText(r, static_cast<float>(r) + 0.5f));
    sensorOlderCells.push_back(SensorConstFileText(r, static_cast<float>(r) + 0.25f));
  }
  TKind startup{"channel constants at start-up", kSensors, "ChannelConst_5.txt", kChannelGood, kChannelOlder,
                [] { return ReadChannelConst(5, &silentProblem) == 1; },
                [] { return Range([](int r) { return IntToStr(SensorConstCache.Int(r)); }, kChannelConstRows); },
                Numbers(kChannelGood, 1), Numbers(kChannelOlder, 1)};
  // Row 4 (line 5) is 24 bits on the wire, the others 16; all unsigned.
  startup.special = {{"a decimal point", Replace(kChannelGood, "3200;", "3200.5;"), TOutcome::Named},
                     {"an eleventh line", kChannelGood + "0;\r\n0;\r\n"},
                     {"values at their bounds", WithLine(WithLine(WithLine(kChannelGood, 1, "0;"), 5, "16777215;"), 9, "65535;"),
                      With(Numbers(kChannelGood, 1), {{0, "0"}, {4, "16777215"}, {8, "65535"}})},
                     Past(kChannelGood, 1, "65536;", "65536", "0..65535"),
                     Past(kChannelGood, 2, "-1;", "-1", "0..65535"),
                     Past(kChannelGood, 5, "16777216;", "16777216", "0..16777215")};
  const std::vector<TVariant> channelOthers = OtherKinds("channel constants");
  startup.special.insert(startup.special.end(), channelOthers.begin(), channelOthers.end());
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
  // Each constant goes as its value x its row's scale, 16 bits unsigned: row 0 at 1, row 1 at 10,
  // row 6 at 10000.
  Cells bounds = sensorCells;
  bounds[0] = SensorConstFileText(0, 65535.0f);
  bounds[1] = SensorConstFileText(1, 6553.5f);
  bounds[6] = SensorConstFileText(6, 6.5535f);
  bounds[9] = SensorConstFileText(9, 0.0f);
  sensor.special = {{"a decimal point", SensorFile(".")},
                    {"a 29th line", sensorGood + "0.0;\r\n"},
                    {"values at their bounds",
                     WithLine(WithLine(WithLine(WithLine(sensorGood, 1, "65535;"), 2, "6553,5;"), 7, "6.5535;"), 10, "0;"),
                     bounds},
                    Past(sensorGood, 1, "65536;", "65536", "0..65535"),      // scale 1
                    Past(sensorGood, 2, "6553,6;", "6553,6", "0..6553,5"),   // scale 10
                    Past(sensorGood, 2, "-0,1;", "-0,1", "0..6553,5"),
                    Past(sensorGood, 7, "6,5536;", "6,5536", "0..6,5535")};  // scale 10000
  const std::vector<TVariant> sensorOthers = OtherKinds("sensor constants");
  sensor.special.insert(sensor.special.end(), sensorOthers.begin(), sensorOthers.end());
  Check(sensor);
}

TEST_F(ServiceFileVariants, TheRelayTable) {
  const std::vector<const char*>& uses = kRelayUses;
  const std::vector<const char*> older(8, "Канал 2 \"Максимум\"");
  TKind k{"relay table", kUnit, "RelaySettings.tbl", Utf8ToAnsi(RelayFile(uses, "Лог 1")),
          Utf8ToAnsi(RelayFile(older, "Лог 0")), [] { return RelaySettingsForm->LoadRelaySettings(); },
          [] { return Range([](int i) { return RelaySettingsForm->RelaySettingsGrid->Cells(1 + i % 3, 1 + i / 3); }, 24); },
          RelayCells(uses, "Лог 1"), RelayCells(older, "Лог 0")};
  // Read whole or not at all: the grid writes the outputs in order, so one that stops at a line
  // end before output 8 was cut; every output needs texts with a code.
  const std::string good = Utf8ToAnsi(RelayFile(uses, "Лог 1"));
  const auto cutAt = [&](const char* cell) { return good.substr(0, good.find(Utf8ToAnsi(cell))); };
  k.special = {{"its texts in UTF-8", RelayFile(uses, "Лог 1")},
               {"cut at the line end after output 3", cutAt("0,4,#4"), "в нем нет настроек выходов #4-#8 (файл обрезан?)"},
               {"cut at the line end after output 7", cutAt("0,8,#8"), "в нем нет настроек выхода #8 (файл обрезан?)"},
               {"cut at the line end inside output 5", cutAt("3,5,"),
                "в нем нет настроек выходов #5-#8 (файл обрезан?)"},
               {"a channel the unit lacks", Replace(good, Utf8ToAnsi("Канал 3 \"Пар\""), Utf8ToAnsi("Канал 9 \"Пар\"")),
                "РЕЛЕ #3, Назанчение: значение «Канал 9 \"Пар\"» не распознано"},
               {"a state the unit lacks", Replace(good, Utf8ToAnsi("2,4,Не используется.\r\n3,4,Лог 1"),
                                                  Utf8ToAnsi("2,4,Не используется.\r\n3,4,Лог 2")),
                "РЕЛЕ #4, Активное состояние: значение «Лог 2» не распознано"}};
  const std::vector<TVariant> others = OtherKinds("relay table");
  k.special.insert(k.special.end(), others.begin(), others.end());
  // The grid's reader cannot take the mark: named.
  k.skip = {"byte-order mark"};
  k.special.push_back({"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + RelayFile(uses, "Лог 1"), TOutcome::Named});
  Check(k);
}

}  // namespace variants

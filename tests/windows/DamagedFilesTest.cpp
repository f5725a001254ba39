// The files every service window offers to create: missing, empty, damaged or unreadable, each named
// in its question or message; "Нет" leaves the folder byte for byte, "Да" keeps a damaged file aside
// before the defaults replace it.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>

#include "WindowsFixture.h"
#include "windows/ConstBO.h"
#include "windows/DamagedFiles.h"
#include "windows/RelaySettings.h"
#include "windows/SensorConstCache.h"
#include "windows/TarTab.h"
#include "windows/WriteReadSensorConst.h"

namespace damagedfiles {

namespace fs = std::filesystem;

AnsiString A(const char* utf8) { return Utf8ToAnsi(utf8); }
// A literal's bytes, zero bytes included.
template <std::size_t N>
std::string B(const char (&bytes)[N]) {
  // N counts the terminating zero, hence N - 1: four written zero bytes give N = 5 and a string of
  // four. Built from the bare pointer, the string would end at the first zero and the case would
  // become that of an empty file.
  return std::string(bytes, N - 1);
}

// A file this process may not read while the object lives: no permission bits and, for root, no
// capability that overrides them.
class TUnreadable {
 public:
  // The capabilities change for the calling thread alone, so the load under test has to run on the
  // thread that made the lock. Each early return leaves dropped_ false, and the destructor then
  // leaves the capabilities as they are; Holds() tells whether the lock works.
  explicit TUnreadable(const std::string& path) : path_(path) {
    ::chmod(path.c_str(), 0);
    if (::geteuid() != 0) return;
    // Version 3 spreads the capability bits over two 32-bit structures, so saved_ and reduced have
    // two elements. The zero pid in header_ means the calling thread.
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Both capabilities have numbers below 32, so their bits are in the first element. They leave
    // just the effective set: the permitted set still has them, which is what lets the destructor
    // raise them again.
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~TUnreadable() {
    if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    ::chmod(path_.c_str(), 0644);
  }
  bool Holds() const {
    // A trial open covers mode bits and capabilities at once. Requiring EACCES keeps an absent
    // file, which gives ENOENT, from passing as unreadable.
    const int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    return fd < 0 && errno == EACCES;
  }

 private:
  std::string path_;
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool dropped_ = false;
};

// One window's file and how the window loads it.
struct TWindowFile {
  // This and the two message texts are pointers the struct does not own. Some tests pass c_str()
  // of a temporary, which lives until the whole Check call ends, so the struct must not be kept
  // longer.
  const char* window;
  std::string folder;  // below the working folder
  AnsiString name;
  // Check expects true after "Да", and false after "Нет" or for an unreadable file.
  std::function<bool()> load;
  AnsiString defaults;
  const char* missingQuestion;
  const char* missingRefusal;
};

// A file's state before the load, and what the window must say about it.
struct TFileCase {
  const char* state;
  std::optional<std::string> bytes;  // none: missing
  const char* named;                 // "пуст" or "поврежден: <reason>"; null for missing / unreadable
  bool unreadable = false;
};

class DamagedFiles : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    StartConsole({{"AdrBO", "100"}});
  }
  // Every file below the working folder with its bytes.
  std::map<std::string, std::string> Disk() const {
    // Keys are paths relative to work_, in the same form as the relative path that Check builds.
    // Folders are not recorded, so an added empty one goes unnoticed.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(work_)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      files[fs::relative(e.path(), work_).string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  void Put(const std::string& relative, const std::string& bytes) {
    fs::create_directories(fs::path(work_ + "/" + relative).parent_path());
    std::ofstream(work_ + "/" + relative, std::ios::binary) << bytes;
  }

  // Runs the window's load over every case with both answers.
  void Check(const TWindowFile& w, const std::vector<TFileCase>& cases) {
    const std::string relative = w.folder + "/" + AnsiToUtf8(w.name);
    const AnsiString noWork = A(". Работа с константами не возможна");
    for (const TFileCase& c : cases) {
      for (const int answer : {MsgResultNo, MsgResultYes}) {
        const std::string where = std::string(w.window) + ", " + c.state + (answer == MsgResultYes ? ", Да" : ", Нет");
        // The previous round leaves its file behind, and after "Да" on a damaged one a .corrupt-
        // copy as well. Both go first, otherwise an old copy could be mistaken for the one this
        // round makes.
        fs::remove(work_ + "/" + relative);
        for (const auto& [file, bytes] : Disk())
          if (file.find(".corrupt-") != std::string::npos) fs::remove(work_ + "/" + file);
        fs::create_directories(work_ + "/" + w.folder);
        if (c.bytes) Put(relative, *c.bytes);
        const auto before = Disk();
        messages.clear();
        answers = {answer};
        bool loaded = false;
        if (c.unreadable) {
          // The lock ends with this block because Disk() reads the same file right after it and
          // could not get its bytes while the lock holds.
          TUnreadable lock(work_ + "/" + relative);
          ASSERT_TRUE(lock.Holds()) << where;
          loaded = w.load();
        } else {
          loaded = w.load();
        }
        const auto after = Disk();
        ASSERT_FALSE(messages.empty()) << where;
        const AnsiString first = messages[0].text;

        if (c.unreadable) {
          // No question is put for an unreadable file, so the prepared answer goes unused and both
          // rounds must end alike.
          ASSERT_EQ(messages.size(), 1u) << where;
          EXPECT_EQ(first, "Файл "_a + w.name + A(" не удается прочитать: нет прав на чтение") + noWork) << where;
          EXPECT_EQ(messages[0].kind, MsgKindWarning) << where;
          EXPECT_FALSE(loaded) << where;
          EXPECT_EQ(after, before) << where;
          continue;
        }
        EXPECT_EQ(messages[0].kind, MsgKindQuestion) << where;
        if (!c.bytes) {
          EXPECT_EQ(first, A(w.missingQuestion)) << where;
        } else {
          // Only the opening is compared here, since the name goes on after .corrupt- with a part
          // not known in advance. The end of the message is checked below against the file found
          // on disk.
          const AnsiString opening = "Файл "_a + w.name + " " + A(c.named) + ".\n" +
                                     A("Заменить его файлом со значениями по умолчанию?\nПрежний файл будет "
                                       "сохранен под именем ") + w.name + ".corrupt-";
          EXPECT_EQ(first.substr(0, opening.size()), opening) << where << ": " << AnsiToUtf8(first);
        }
        if (answer == MsgResultNo) {
          ASSERT_EQ(messages.size(), 2u) << where;
          EXPECT_EQ(messages[1].text, c.bytes ? "Файл "_a + w.name + A(" оставлен без изменений") + noWork
                                              : A(w.missingRefusal))
              << where;
          EXPECT_FALSE(loaded) << where;
          EXPECT_EQ(after, before) << where;
          continue;
        }
        EXPECT_TRUE(loaded) << where;
        EXPECT_EQ(messages.size(), 1u) << where;
        EXPECT_EQ(after.at(relative), w.defaults) << where;
        // The damaged file lies beside it under the name the question gave, byte for byte.
        std::map<std::string, std::string> rest = after;
        // Taking away the new file and all that was there before leaves the files the load added:
        // none if the file was missing, exactly one if it was damaged.
        rest.erase(relative);
        for (const auto& [file, bytes] : before)
          if (file != relative) {
            EXPECT_EQ(rest[file], bytes) << where << ": " << file;
            rest.erase(file);
          }
        if (!c.bytes) {
          EXPECT_TRUE(rest.empty()) << where;
          continue;
        }
        ASSERT_EQ(rest.size(), 1u) << where;
        const std::string aside = rest.begin()->first;
        EXPECT_EQ(rest.begin()->second, *c.bytes) << where;
        const std::string asideName = fs::path(aside).filename().string();
        // The question must end with the name of the copy and a full stop, so for a name of 30
        // bytes the last 31 bytes are compared. This ties the promise in the question to the file
        // really written.
        EXPECT_EQ(AnsiToUtf8(first).substr(AnsiToUtf8(first).size() - asideName.size() - 1), asideName + ".")
            << where;
      }
    }
  }

  // The cases of a file of Lines lines of numbers.
  static std::vector<TFileCase> TextCases(int lines) {
    static std::vector<std::string> named;  // the texts live as long as the cases
    // The count goes into the expected text alone; the file has one line whatever the window
    // needs. TextCases(352) thus expects "в нем 1 строка, а нужно 352".
    named.push_back("поврежден: в нем 1 строка, а нужно " + std::to_string(lines) + " (файл обрезан?)");
    return {
        {"missing", std::nullopt, nullptr},
        {"empty", std::string(), "пуст"},
        {"binary", B("1; 1;\r\n\x7F" "ELF\x02\x01\x00\r\n"), "поврежден: строка 2 содержит управляющий байт 0x7F"},
        {"NUL bytes", B("\0\0\0\0"), "поврежден: строка 1 содержит управляющий байт 0x00"},
        {"one line", "1; 1;\r\n", named.back().c_str()},
        {"unreadable", std::string("1; 1;\r\n"), nullptr, true},
    };
  }
};

// Check compares the question and the refusal whole, so a changed letter in the window's wording
// has to be changed here too.
const char kMissingDefault[] = " отсутствует. Создать файл со значениями по умолчпнию?";
const char kNoPlace[] = "Место хранения констант не определено. Работа с константами не возможна";

TEST_F(DamagedFiles, TheCalibrationTable) {
  Check({"calibration table 3", "Служебные/Градуировочные таблицы", "TarTab3.txt",
         [] { return TarTabForm->LoadTarTable(3); }, DefaultTarTableText(),
         "Файл TarTab3.txt отсутствует. Создать файл со значениями по умолчпнию?", kNoPlace},
        TextCases(352));
}

TEST_F(DamagedFiles, TheConnectionTableAndTheMainConstants) {
  const std::string unit = "Служебные/Константы БО";
  const auto load = [] { return ConstBOForm->LoadConstBOForm(); };
  // The same load serves both files, so the one not under test must be good: after "Да" Check
  // accepts a single message, and it has to be about the file in w.name.
  Put(unit + "/ConstBO.txt", DefaultConstBOText());
  Check({"connection table", unit, "ConnectionTable.txt", load, DefaultConnectionTableText(),
         (std::string("Файл ConnectionTable.txt") + kMissingDefault).c_str(), kNoPlace},
        TextCases(8));
  // The Check above ends with its unreadable case, which leaves the short "1; 1;" line in
  // ConnectionTable.txt. Without good contents the next loads could ask about this file instead of
  // ConstBO.txt.
  Put(unit + "/ConnectionTable.txt", DefaultConnectionTableText());
  Check({"main constants", unit, "ConstBO.txt", load, DefaultConstBOText(),
         (std::string("Файл ConstBO.txt") + kMissingDefault).c_str(), kNoPlace},
        TextCases(10));
  // The sensor window reads the same connection table through its own reader.
  Check({"poll table", unit, "ConnectionTable.txt", [] { return LoadConnectionTable(SensorConstForm); },
         DefaultConnectionTableText(), (std::string("Файл ConnectionTable.txt") + kMissingDefault).c_str(), kNoPlace},
        TextCases(8));
}

TEST_F(DamagedFiles, TheChannelAndSensorConstants) {
  const std::string sensors = "Служебные/Константы датчиков";
  fs::create_directories(work_ + "/" + sensors);
  Check({"channel constants", sensors, "ChannelConst_5.txt", [] { return LoadChannelConst(5, SensorConstForm); },
         DefaultChannelConstText(), (std::string("Файл ChannelConst_5.txt") + kMissingDefault).c_str(), kNoPlace},
        TextCases(9));
  // ChannelConst_5.txt still lies in the folder with the short line of the last case above. It is
  // part of the before snapshot, so this load must leave it untouched.
  Check({"sensor constants", sensors, "SensorConst_5.txt", [] { return LoadSensorConst(5, SensorConstForm); },
         DefaultSensorConstText(), (std::string("Файл SensorConst_5.txt") + kMissingDefault).c_str(), kNoPlace},
        TextCases(28));
}

// After the size line, cells are written as column,row,text, with the output number as the row.
// The text before "0,4,#4" therefore holds outputs 1 to 3 and #4-#8 are reported; the text before
// "0,8,#8" holds 1 to 7 and only #8 is.
TEST_F(DamagedFiles, TheRelayTable) {
  const std::string unit = "Служебные/Константы БО";
  // Its one cell is in row 0, which belongs to no output, so the file reads as a table and still
  // has no settings.
  const std::string header = "4,9\r\ncw 0,64\r\n" + Utf8ToAnsi("0,0,РЕЛЕ\r\n");
  // The byte-order mark and unreadable cases hold the full defaults, so nothing but the mark or
  // the lock can be the cause. The UTF-16 bytes spell "4,9" and a line end, each character
  // followed by a zero. "5,9" is refused for its size, while "4,3" is within it and fails later,
  // at the text x.
  Check({"relay table", unit, "RelaySettings.tbl", [] { return RelaySettingsForm->LoadRelaySettings(); },
         Utf8ToAnsi(kRelayDefaultFile), "Файл настроек RelaySettings.tbl не найден. Загрузить значения по умолчанию?",
         "Место хранения констнат не определено. Работа с константами не возможна"},
        {
            {"missing", std::nullopt, nullptr},
            {"empty", std::string(), "пуст"},
            {"binary", B("4,9\r\n2,1,\0\0\r\n"), "поврежден: строка 2 содержит управляющий байт 0x00"},
            {"zip", "PK\x03\x04" "text\r\n", "поврежден: строка 1 содержит управляющий байт 0x03"},
            {"no size in a text", "relay table\r\n2,1,x\r\n",
             "поврежден: первая строка («relay table») не задает размеры таблицы"},
            {"a line of no table", "4,9\r\n2,1,x\r\nrelay\r\n3,1,y\r\n",
             "поврежден: строка 3 («relay») не является строкой таблицы"},
            {"cut in its last line", "4,9\r\n2,1,x\r\n3,1",
             "поврежден: последняя строка («3,1») оборвана: файл обрезан?"},
            {"UTF-8 with a byte-order mark", std::string("\xEF\xBB\xBF") + kRelayDefaultFile,
             "поврежден: он записан в UTF-8 с меткой порядка байтов (BOM); сохраните его без метки"},
            {"UTF-16", B("\xFF\xFE" "4\0,\0" "9\0\r\0\n\0"),
             "поврежден: он записан в UTF-16; сохраните его в UTF-8 без метки или в Windows-1251"},
            {"no output named", header, "поврежден: в нем нет настроек выходов"},
            // Nine bytes declaring 7,336,447 rows; a fifth column.
            {"millions of rows", "1,X6ff1ff", "поврежден: первая строка задает таблицу больше 4 x 9"},
            {"five columns", "5,9\r\n2,1,x\r\n", "поврежден: первая строка задает таблицу больше 4 x 9"},
            {"unreadable", Utf8ToAnsi(kRelayDefaultFile), nullptr, true},
            // The table is read whole or not at all: every output with texts that have codes.
            {"one output's text alone", "4,9\r\n2,3,x\r\n", "поврежден: в нем нет настроек выхода #1"},
            {"fewer rows", "4,3\r\n2,1,x\r\n", "поврежден: РЕЛЕ #1, Назанчение: значение «x» не распознано"},
            {"cut at the line end after output 3",
             Utf8ToAnsi(std::string(kRelayDefaultFile).substr(0, std::string(kRelayDefaultFile).find("0,4,#4"))),
             "поврежден: в нем нет настроек выходов #4-#8 (файл обрезан?)"},
            {"cut after output 7",
             Utf8ToAnsi(std::string(kRelayDefaultFile).substr(0, std::string(kRelayDefaultFile).find("0,8,#8"))),
             "поврежден: в нем нет настроек выхода #8 (файл обрезан?)"},
            {"output 5 without its state",
             Utf8ToAnsi(std::regex_replace(std::string(kRelayDefaultFile), std::regex("3,5,[^\r]*\r\n"), "")),
             "поврежден: РЕЛЕ #5, Активное состояние: значение не задано"},
        });
}

}  // namespace damagedfiles

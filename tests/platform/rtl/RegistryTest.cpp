#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Registry.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using rtl::settings::LastProblem;
using rtl::settings::SetProblemHandler;
using rtl::settings::SetSettingsFolder;

std::string ReadOs(const AnsiString& name) {
  std::ifstream in(fs::u8path(AnsiToUtf8(name)), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<AnsiString> Items(const TStrings& s) {
  std::vector<AnsiString> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}
using V = std::vector<AnsiString>;

// "K\K\...": a key path depth levels deep.
std::string NestedPath(int depth) {
  std::string path = "K";
  for (int i = 1; i < depth; ++i) path += "\\K";
  return path;
}

// A valid store file of exactly Size bytes: values of 60 KB lines in the console's key.
std::string StoreOfSize(std::size_t Size) {
  std::string text = "rk4t-settings 1\n[ConfigRK4T_v004]\n";
  for (int i = 0; text.size() < Size; ++i) {
    const std::string head = "v" + std::to_string(i) + "=sz:";
    const std::size_t room = Size - text.size();
    if (room < head.size() + 2) {
      text += "#" + std::string(room - 2, 'c') + "\n";
      break;
    }
    text += head + std::string(std::min<std::size_t>(60000, room - head.size() - 1), 'x') + "\n";
  }
  return text;
}

// Every test works on a settings folder of its own; problems are collected, not printed.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsFolder(tmp / "rk4t-console");
    SetProblemHandler([this](const rtl::settings::Problem& p) { problems.push_back(p); });
  }
  void TearDown() override {
    SetSettingsFolder("");
    SetProblemHandler(nullptr);
  }
  AnsiString StoreFile() const { return tmp / "rk4t-console/current-user.settings"; }
  std::vector<AnsiString> SetAsideFiles() const {
    std::vector<AnsiString> out;
    for (auto& e : fs::directory_iterator(fs::u8path(AnsiToUtf8(tmp / "rk4t-console"))))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(Utf8ToAnsi(e.path().string()));
    return out;
  }
  TempFolder tmp;
  std::vector<rtl::settings::Problem> problems;
};

// The console's settings: open (creating) the key for every single read and write.
AnsiString ReadSetting(const AnsiString& name) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.OpenKey("ConfigRK4T_v004\\", true);
  AnsiString value = reg.ReadString(name);
  reg.CloseKey();
  return value;
}

void WriteSetting(const AnsiString& name, const AnsiString& value) {
  TRegistry reg;
  reg.OpenKey("ConfigRK4T_v004\\", true);
  reg.WriteString(name, value);
}

TEST_F(Registry, ConsoleSettingsRoundTripAndMatchNamesWithoutCase) {
  EXPECT_EQ(ReadSetting("AdrBO"), "");  // missing: empty text
  TRegistry probe;
  EXPECT_TRUE(probe.KeyExists("\\ConfigRK4T_v004"));  // the first read created the key
  WriteSetting("CurrCOMM", "/dev/ttyUSB0");
  WriteSetting("AdrBO", "17");
  WriteSetting("adrbo", "18");  // the same value
  EXPECT_EQ(ReadSetting("ADRBO"), "18");
  EXPECT_EQ(ReadSetting("CurrCOMM"), "/dev/ttyUSB0");
  WriteSetting("Порт"_a, "Значение с = и [скобками]"_a);
  EXPECT_EQ(ReadSetting("ПОРТ"_a), "Значение с = и [скобками]"_a);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\configrk4t_v004", false));
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(Items(names), (V{"CurrCOMM", "AdrBO", "Порт"_a}));
  EXPECT_EQ(reg.CurrentPath(), "configrk4t_v004");  // the path as the caller gave it
}

TEST_F(Registry, EveryByteSurvivesTheFile) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Тест\\"_a + all.substr(1, 40), true));  // no "\" in that range
    reg.WriteString(all, all);
    reg.WriteExpandString(" lead and trail ", " x ");
    reg.WriteBinaryData("bin", all.data(), 256);
    reg.WriteInteger("int", -2);
    reg.WriteString("", "default value");
    reg.WriteString("#looks like a comment", "#");
  }
  // Read back through a fresh store: drop the cache by pointing away and back.
  SetSettingsFolder(tmp / "elsewhere");
  SetSettingsFolder(tmp / "rk4t-console");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\тест\\"_a + all.substr(1, 40)));
  EXPECT_EQ(reg.ReadString(all), all);
  EXPECT_EQ(reg.ReadString(" lead and trail "), " x ");
  EXPECT_EQ(reg.GetDataType(" lead and trail "), rdExpandString);
  char buf[300];
  EXPECT_EQ(reg.ReadBinaryData("bin", buf, sizeof buf), 256);
  EXPECT_EQ(std::string(buf, 256), all);
  EXPECT_EQ(reg.ReadInteger("int"), -2);
  EXPECT_EQ(reg.ReadString(""), "default value");
  EXPECT_EQ(reg.ReadString("#looks like a comment"), "#");
  EXPECT_TRUE(problems.empty());
  std::string text = ReadOs(StoreFile());
  EXPECT_EQ(text.substr(0, 16), "rk4t-settings 1\n");
  EXPECT_NE(text.find("[Software\\Тест\\"), std::string::npos);  // readable Cyrillic
}

TEST_F(Registry, TypedValuesAndTheirErrors) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Types", true));
  reg.WriteInteger("Int", 0x12345678);
  reg.WriteBool("Bool", true);
  reg.WriteFloat("Float", 1.0023);
  reg.WriteDateTime("When", 40242.5);
  reg.WriteString("Text", "abc");
  reg.WriteBinaryData("Bin", "\x01\x02\x03", 3);
  EXPECT_EQ(reg.ReadInteger("int"), 0x12345678);
  EXPECT_TRUE(reg.ReadBool("BOOL"));
  EXPECT_DOUBLE_EQ(reg.ReadFloat("Float"), 1.0023);
  EXPECT_DOUBLE_EQ(reg.ReadDateTime("When"), 40242.5);
  EXPECT_DOUBLE_EQ(reg.ReadDate("When"), 40242.5);
  struct Type {
    const char* name;
    TRegDataType type;
    int size;
  } types[] = {{"Int", rdInteger, 4}, {"Float", rdBinary, 8}, {"Text", rdString, 4},
               {"Bin", rdBinary, 3},  {"None", rdUnknown, -1}};
  for (auto& t : types) {
    EXPECT_EQ(reg.GetDataType(t.name), t.type) << t.name;
    EXPECT_EQ(reg.GetDataSize(t.name), t.size) << t.name;
  }
  struct Bad {
    const char* what;
    std::function<void()> read;
    const char* message;
  } bad[] = {
      {"missing integer", [&] { reg.ReadInteger("None"); }, "Failed to get data for 'None'"},
      {"text as integer", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
      {"integer as text", [&] { reg.ReadString("Int"); }, "Invalid data type for 'Int'"},
      {"short binary as float", [&] { reg.ReadFloat("Bin"); }, "Invalid data type for 'Bin'"},
      {"integer as float", [&] { reg.ReadFloat("Int"); }, "Invalid data type for 'Int'"},
      {"text as binary", [&] { char b[8]; reg.ReadBinaryData("Text", b, 8); }, "Invalid data type for 'Text'"},
      {"binary too big for the buffer", [&] { char b[2]; reg.ReadBinaryData("Bin", b, 2); },
       "Invalid data type for 'Bin'"},
  };
  for (auto& b : bad) {
    try {
      b.read();
      ADD_FAILURE() << b.what << ": no error";
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), b.message) << b.what;
    }
  }
  char buf[4];
  EXPECT_EQ(reg.ReadBinaryData("None", buf, 4), 0);  // a missing binary value reads as nothing
  EXPECT_TRUE(reg.DeleteValue("text"));
  EXPECT_FALSE(reg.DeleteValue("text"));
  EXPECT_FALSE(reg.ValueExists("Text"));
  EXPECT_TRUE(reg.RenameValue("Bin", "Bytes"));
  EXPECT_EQ(reg.GetDataSize("Bytes"), 3);
}

TEST_F(Registry, KeysRelativeAbsoluteCreateDelete) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Software\\A", false));
  EXPECT_TRUE(reg.CreateKey("Software\\A\\B"));
  ASSERT_TRUE(reg.OpenKey("Software", false));
  ASSERT_TRUE(reg.OpenKey("a", false));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "Software\\a");
  EXPECT_TRUE(reg.KeyExists("B"));
  EXPECT_TRUE(reg.KeyExists("\\software\\a\\b"));
  EXPECT_FALSE(reg.KeyExists("\\B"));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_TRUE(reg.OpenKey("\\Software\\C\\D", true));  // absolute, created
  EXPECT_EQ(reg.CurrentPath(), "Software\\C\\D");
  reg.WriteString("v", "1");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey("Software", false));
  TStringList keys;
  reg.GetKeyNames(&keys);
  EXPECT_EQ(Items(keys), (V{"A", "C"}));
  EXPECT_TRUE(reg.DeleteKey("c"));  // with everything below it
  EXPECT_FALSE(reg.KeyExists("C\\D"));
  EXPECT_FALSE(reg.DeleteKey("C"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // never the root
  reg.CloseKey();
  EXPECT_FALSE(reg.OpenKey("\\Software\\C\\D", false));
  // HKEY_LOCAL_MACHINE is a separate file beside the user's.
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(machine.KeyExists("\\Software\\A"));
  ASSERT_TRUE(machine.OpenKey("\\Software\\M", true));
  machine.WriteInteger("x", 1);
  EXPECT_TRUE(FileExists(tmp / "rk4t-console/local-machine.settings"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\M"));
  // A root the store does not keep opens nothing.
  TRegistry other;
  other.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(other.OpenKey("x", true));
  EXPECT_THROW(other.WriteString("x", "y"), ERegistryException);
}

TEST_F(Registry, ReadOnlyKeysRefuseWrites) {
  WriteSetting("AdrBO", "1");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("ConfigRK4T_v004"));
  try {
    reg.WriteString("AdrBO", "2");
    ADD_FAILURE() << "wrote through a read-only key";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'AdrBO'");
  }
  EXPECT_FALSE(reg.DeleteValue("AdrBO"));
  EXPECT_EQ(ReadSetting("AdrBO"), "1");
  TRegistry readAccess(KEY_READ);
  ASSERT_TRUE(readAccess.OpenKey("ConfigRK4T_v004", false));
  EXPECT_THROW(readAccess.WriteInteger("x", 1), ERegistryException);
}

TEST_F(Registry, FailedWriteLeavesTheOldFileIntactAndIsReported) {
  WriteSetting("AdrBO", "1");
  std::string before = ReadOs(StoreFile());
  rtl::testing::FailAtomicWritesAfter(10);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("ConfigRK4T_v004", false));
  try {
    reg.WriteString("AdrBO", "2");
    ADD_FAILURE() << "the failed write was not reported";
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Failed to set data for 'AdrBO'");
  }
  EXPECT_FALSE(reg.OpenKey("\\New", true));  // creating a key needs a write as well
  rtl::testing::FailAtomicWritesAfter(-1);
  EXPECT_EQ(ReadOs(StoreFile()), before);
  EXPECT_EQ(ReadSetting("AdrBO"), "1");  // memory agrees with the file
  EXPECT_FALSE(reg.KeyExists("\\New"));
  // A settings folder that cannot be created: a write fails, a read gives empty text.
  std::ofstream(fs::u8path(AnsiToUtf8(tmp / "blocker"))) << "x";
  SetSettingsFolder(tmp / "blocker/rk4t-console");
  EXPECT_THROW(WriteSetting("AdrBO", "3"), ERegistryException);
  EXPECT_EQ(ReadSetting("AdrBO"), "");
}

TEST_F(Registry, CorruptOrForeignFilesAreReportedAndSetAside) {
  struct Case {
    const char* what;
    std::string bytes;
    rtl::settings::Damage damage;
  } cases[] = {
      {"foreign header", "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\x]\r\n", rtl::settings::Damage::NotSettings},
      {"empty file", "", rtl::settings::Damage::NotSettings},
      {"a byte-order mark alone", "\xEF\xBB\xBF", rtl::settings::Damage::NotSettings},
      {"binary garbage", std::string("\0\x01\x02rk4t", 7), rtl::settings::Damage::NotSettings},
      {"the header in UTF-16", std::string("\xFF\xFEr\0k\0", 6), rtl::settings::Damage::NotSettings},
      {"key 300,000 deep", "rk4t-settings 1\n[" + NestedPath(300000) + "]\n", rtl::settings::Damage::LongLine},
      {"value line of 65,537 bytes", "rk4t-settings 1\n[K]\nv=sz:" + std::string(65537 - 5, 'x') + "\r\n",
       rtl::settings::Damage::LongLine},
      {"key line of 1 MB", "rk4t-settings 1\n[" + std::string(1 << 20, 'K') + "]\n", rtl::settings::Damage::LongLine},
      {"comment of 1 MB without a line end", "rk4t-settings 1\n#" + std::string(1 << 20, 'c'), rtl::settings::Damage::LongLine},
      {"a file a byte past its limit in lines of 60 KB", StoreOfSize(rtl::settings::kMaxFileBytes + 1),
       rtl::settings::Damage::TooLarge},
  };
  for (auto& tc : cases) {
    problems.clear();
    ForceDirectories(tmp / "rk4t-console");
    for (auto& f : SetAsideFiles()) DeleteFile(f);
    std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary) << tc.bytes;
    EXPECT_EQ(ReadSetting("AdrBO"), "") << tc.what;  // the reader carries on with an empty store
    ASSERT_EQ(problems.size(), 1u) << tc.what;
    EXPECT_NE(problems[0].Message.find("damaged"), AnsiString::npos) << tc.what;
    EXPECT_EQ(problems[0].FileDamage, tc.damage) << tc.what;
    EXPECT_EQ(LastProblem(), problems[0].Message);
    auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u) << tc.what;
    EXPECT_EQ(problems[0].Aside, aside[0]) << tc.what;
    EXPECT_EQ(ReadOs(aside[0]), tc.bytes) << tc.what;  // kept byte for byte
    WriteSetting("AdrBO", "5");
    EXPECT_EQ(ReadSetting("AdrBO"), "5") << tc.what;
    EXPECT_EQ(problems.size(), 1u) << tc.what;  // reported once
    DeleteFile(StoreFile());
  }
}

// A line that does not read costs that line only: it is kept aside as it stood, under its key
// line, the file is written again without it, and every other value (the port, the address) reads.
TEST_F(Registry, ALineThatDoesNotReadIsSetAsideAloneAndTheOthersAreRead) {
  const std::string head = "rk4t-settings 1\r\n[ConfigRK4T_v004]\r\nCurrCOMM=sz:/dev/ttyUSB0\r\n";
  const std::string tail = "AdrBO=sz:100\r\n";
  struct Case {
    const char* what;
    std::string lines;       // between head and tail
    std::vector<int> bad;    // their line numbers
    AnsiString name;         // the first bad line's value name, as far as it reads
  } cases[] = {
      {"a value typed in Windows-1251", "Place=sz:\xD0\xE5\xE7\xE5\xF0\xE2\xF3\xE0\xF0 1\r\n", {4}, "Place"},
      {"a name typed in Windows-1251", "\xCC\xE5\xF1\xF2\xEE=sz:1\r\n", {4}, ""},
      {"bytes that are no UTF-8", "v=sz:\xFF\xFE\r\n", {4}, "v"},
      {"a bad escape", "v=sz:%4\r\n", {4}, "v"},
      {"a bad dword", "v=dword:12\r\n", {4}, "v"},
      {"bad binary data", "v=hex:0G\r\n", {4}, "v"},
      {"an unknown type", "v=qword:1\r\n", {4}, "v"},
      {"a line of no known form", "just words\r\n", {4}, ""},
      // A key line that does not read takes the values below it: they belong to no key it knows.
      {"an unterminated key line", "[K\r\nv=sz:x\r\n[ConfigRK4T_v004]\r\n", {4, 5}, ""},
      {"an empty key name", "[A\\\\B]\r\n[ConfigRK4T_v004]\r\n", {4}, ""},
      {"a key 65 deep", "[" + NestedPath(65) + "]\r\nv=sz:x\r\n[ConfigRK4T_v004]\r\n", {4, 5}, ""},
  };
  for (const Case& tc : cases) {
    problems.clear();
    ForceDirectories(tmp / "rk4t-console");
    for (auto& f : SetAsideFiles()) DeleteFile(f);
    std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary) << head << tc.lines << tail;
    EXPECT_EQ(ReadSetting("CurrCOMM"), "/dev/ttyUSB0") << tc.what;
    EXPECT_EQ(ReadSetting("AdrBO"), "100") << tc.what;
    ASSERT_EQ(problems.size(), 1u) << tc.what;
    const rtl::settings::Problem& p = problems[0];
    EXPECT_EQ(p.FileDamage, rtl::settings::Damage::None) << tc.what;
    std::vector<int> lines;
    for (const auto& l : p.Skipped) lines.push_back(l.Line);
    EXPECT_EQ(lines, tc.bad) << tc.what;
    EXPECT_EQ(p.Skipped[0].Name, tc.name) << tc.what;
    // Kept aside as they stood; the file holds the rest.
    const auto aside = SetAsideFiles();
    ASSERT_EQ(aside.size(), 1u) << tc.what;
    EXPECT_EQ(p.Aside, aside[0]) << tc.what;
    const std::string kept = ReadOs(aside[0]);
    for (const auto& l : p.Skipped) EXPECT_NE(kept.find(l.Text + "\n"), std::string::npos) << tc.what;
    const std::string rest = ReadOs(StoreFile());
    EXPECT_EQ(rest.find(p.Skipped[0].Text), std::string::npos) << tc.what;
    EXPECT_NE(rest.find("AdrBO=sz:100"), std::string::npos) << tc.what;
    // Told once: the next start finds a file that reads.
    SetSettingsFolder(tmp / "elsewhere");
    SetSettingsFolder(tmp / "rk4t-console");
    EXPECT_EQ(ReadSetting("AdrBO"), "100") << tc.what;
    EXPECT_EQ(problems.size(), 1u) << tc.what;
    DeleteFile(StoreFile());
  }
}

// A line that does not read, in a file the store cannot write again: nothing is lost, the file stays
// as it is, and the store refuses writes while the line is there.
TEST_F(Registry, ALineThatCannotBeSetAsideKeepsTheFileAsItIs) {
  ForceDirectories(tmp / "rk4t-console");
  const std::string text = "rk4t-settings 1\n[ConfigRK4T_v004]\nAdrBO=sz:100\nPlace=sz:\xD0\xE5\xE7\n";
  std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary) << text;
  rtl::testing::FailAtomicWritesAfter(0);
  EXPECT_EQ(ReadSetting("AdrBO"), "100");
  rtl::testing::FailAtomicWritesAfter(-1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Aside, "");
  EXPECT_NE(problems[0].Message.find("could not be set aside"), AnsiString::npos);
  EXPECT_TRUE(SetAsideFiles().empty());
  EXPECT_THROW(WriteSetting("AdrBO", "7"), ERegistryException);
  EXPECT_EQ(ReadOs(StoreFile()), text);
}

// What an editor or a hand adds to a file the console wrote is no part of its values: a UTF-8
// byte-order mark, CR LF, blanks or TABs after a value or around its pieces; and letters Windows-1251
// lacks are read and written back as they are.
TEST_F(Registry, AFileAsEditorsSaveItReadsWhole) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      // As an editor's "UTF-8 with BOM" saves the console's own file.
      {"a byte-order mark", "\xEF\xBB\xBFrk4t-settings 1\n[]\n[ConfigRK4T_v004]\nCurrCOMM=sz:/dev/ttyUSB0\nAdrBO=sz:100\n"
                            "MainTableClearTimeOut=sz:60\nWaitAnsewer=sz:4\n"},
      {"CR LF and blanks after the values", "rk4t-settings 1 \r\n[ConfigRK4T_v004] \r\nCurrCOMM=sz:/dev/ttyUSB0 \r\n"
                                            "AdrBO=sz:100\t\r\n"},
      {"blanks around the pieces", "rk4t-settings 1\n  [ ConfigRK4T_v004 ]\n  CurrCOMM = sz: /dev/ttyUSB0\nAdrBO =sz:100  \n"},
  };
  for (const Case& tc : cases) {
    problems.clear();
    ForceDirectories(tmp / "rk4t-console");
    std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary) << tc.text;
    EXPECT_EQ(ReadSetting("CurrCOMM"), "/dev/ttyUSB0") << tc.what;
    EXPECT_EQ(ReadSetting("AdrBO"), "100") << tc.what;
    EXPECT_TRUE(problems.empty()) << tc.what;
    EXPECT_TRUE(SetAsideFiles().empty()) << tc.what;
    DeleteFile(StoreFile());
  }
  // A port under a name with "ü" (no letter of Windows-1251) is stored and read back as it is.
  const AnsiString port = *OsNameToAnsi("/dev/serial/by-id/usb-M\xC3\xBCller_GmbH-if00");
  WriteSetting("CurrCOMM", port);
  EXPECT_NE(ReadOs(StoreFile()).find("CurrCOMM=sz:/dev/serial/by-id/usb-M\xC3\xBCller_GmbH-if00\n"), std::string::npos);
  SetSettingsFolder(tmp / "elsewhere");
  SetSettingsFolder(tmp / "rk4t-console");
  EXPECT_EQ(AnsiToOsName(ReadSetting("CurrCOMM")), "/dev/serial/by-id/usb-M\xC3\xBCller_GmbH-if00");
  EXPECT_TRUE(problems.empty());
}

TEST_F(Registry, LinesHoldAtMost64KiBAndALongerValueIsNotWritten) {
  // The longest line is read and written back as it was.
  const std::string longest = "v=sz:" + std::string(65536 - 5, 'x');
  ForceDirectories(tmp / "rk4t-console");
  std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary)
      << "rk4t-settings 1\r\n[ConfigRK4T_v004]\r\n" << longest << "\r\n";
  EXPECT_EQ(ReadSetting("v").size(), 65531u);
  WriteSetting("AdrBO", "100");
  EXPECT_NE(ReadOs(StoreFile()).find(longest + "\n"), std::string::npos);
  // "CurrCOMM=sz:" takes 12 bytes of the line: 65524 bytes of text fit, one more is refused, and
  // the file and the store stay as they were.
  WriteSetting("CurrCOMM", AnsiString(65524, 'p'));
  EXPECT_EQ(ReadSetting("CurrCOMM").size(), 65524u);
  const std::string before = ReadOs(StoreFile());
  EXPECT_THROW(WriteSetting("CurrCOMM", AnsiString(65525, 'q')), ERegistryException);
  EXPECT_EQ(ReadOs(StoreFile()), before);
  EXPECT_EQ(ReadSetting("CurrCOMM"), AnsiString(65524, 'p'));
  EXPECT_EQ(ReadSetting("AdrBO"), "100");
  EXPECT_TRUE(problems.empty());
}

// A file holds at most kMaxFileBytes: one of that size is read and kept, a write that would pass it
// is refused and leaves the file as it was.
TEST_F(Registry, AFileAtItsSizeLimitIsReadAndAWritePastItIsRefused) {
  ForceDirectories(tmp / "rk4t-console");
  const std::string full = StoreOfSize(rtl::settings::kMaxFileBytes);
  ASSERT_EQ(full.size(), rtl::settings::kMaxFileBytes);
  std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary) << full;
  EXPECT_EQ(ReadSetting("v0").size(), 60000u);
  EXPECT_THROW(WriteSetting("AdrBO", "100"), ERegistryException);
  EXPECT_EQ(ReadOs(StoreFile()), full);
  EXPECT_EQ(ReadSetting("AdrBO"), "");
  EXPECT_TRUE(problems.empty());
}

// A write of what the file holds already does not write it: the console stores its time-outs at
// every start, and a settings file that cannot be written must not fail them.
TEST_F(Registry, AWriteThatChangesNothingLeavesTheFileAlone) {
  WriteSetting("AdrBO", "1");
  struct stat before {};
  ASSERT_EQ(::stat(OsPath(StoreFile()).c_str(), &before), 0);
  rtl::testing::FailAtomicWritesAfter(0);
  EXPECT_NO_THROW(WriteSetting("AdrBO", "1"));
  EXPECT_NO_THROW(WriteSetting("adrbo", "1"));  // the same value under its name in other letters
  TRegistry reg;
  EXPECT_TRUE(reg.OpenKey("ConfigRK4T_v004", true));
  EXPECT_THROW(WriteSetting("AdrBO", "2"), ERegistryException);
  rtl::settings::Store* store = rtl::settings::StoreFor(HKEY_CURRENT_USER);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->LastWriteError(), EIO);
  rtl::testing::FailAtomicWritesAfter(-1);
  struct stat after {};
  ASSERT_EQ(::stat(OsPath(StoreFile()).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(ReadSetting("AdrBO"), "1");
  WriteSetting("AdrBO", "2");
  EXPECT_EQ(store->LastWriteError(), 0);
  EXPECT_EQ(ReadSetting("AdrBO"), "2");
}

TEST_F(Registry, KeysNestAtMost64Deep) {
  // The deepest allowed key is read from a file and written back as it was.
  const std::string deepest = NestedPath(rtl::settings::kMaxKeyDepth);
  const std::string file = "rk4t-settings 1\n[" + deepest + "]\nv=sz:x\n";
  ForceDirectories(tmp / "rk4t-console");
  std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary) << file;
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(deepest, false));
  EXPECT_EQ(reg.ReadString("v"), "x");
  reg.WriteString("w", "y");
  EXPECT_TRUE(problems.empty());
  EXPECT_LT(ReadOs(StoreFile()).size(), 10000u);
  reg.CloseKey();
  // One level more is refused when created, and the file stays as it was.
  const std::string before = ReadOs(StoreFile());
  EXPECT_FALSE(reg.OpenKey(deepest + "\\K", true));
  EXPECT_THROW(reg.CreateKey(deepest + "\\K"), ERegistryException);
  ASSERT_TRUE(reg.OpenKey(deepest, false));
  EXPECT_FALSE(reg.OpenKey("K", true));  // relative to the open key
  EXPECT_EQ(ReadOs(StoreFile()), before);
  EXPECT_TRUE(problems.empty());
}

TEST_F(Registry, HandEditedFileIsRead) {
  ForceDirectories(tmp / "rk4t-console");
  std::ofstream(fs::u8path(AnsiToUtf8(StoreFile())), std::ios::binary)
      << "rk4t-settings 1\r\n# the console's settings\r\n\r\n[ConfigRK4T_v004]\r\nAdrBO=sz:17\r\n"
         "WaitAnsewer=sz:3\r\n[configrk4t_v004]\r\nMainTableClearTimeOut=sz:10\r\nCount=dword:0000002a\r\n";
  EXPECT_EQ(ReadSetting("adrbo"), "17");
  EXPECT_EQ(ReadSetting("MainTableClearTimeOut"), "10");  // repeated key lines add to one key
  TRegistry reg;
  reg.OpenKey("ConfigRK4T_v004", false);
  EXPECT_EQ(reg.ReadInteger("count"), 42);
  EXPECT_TRUE(problems.empty());
}

TEST_F(Registry, RegistryIniFileMapsSectionsToSubkeys) {
  {
    TRegistryIniFile ini("Software\\Panels");
    ini.WriteInteger("Dock1", "ToolBarCount", 2);
    ini.WriteString("Dock1", "Name1", "Главная"_a);
    ini.WriteBool("Dock1", "Visible", true);
    ini.WriteFloat("Dock1", "Ratio", 0.5);
    ini.WriteString("Bar", "x", "1");
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Panels\\Dock1", false));
  EXPECT_EQ(reg.GetDataType("ToolBarCount"), rdInteger);  // integers as 32-bit values
  reg.WriteString("Text", "42");
  TRegistryIniFile ini("Software\\Panels");
  EXPECT_EQ(ini.ReadInteger("dock1", "toolbarcount", 0), 2);
  EXPECT_EQ(ini.ReadInteger("Dock1", "Text", 0), 42);  // text values read as numbers too
  EXPECT_EQ(ini.ReadInteger("Dock1", "Name1", -1), -1);
  EXPECT_EQ(ini.ReadString("Dock1", "Name1", ""), "Главная"_a);
  EXPECT_EQ(ini.ReadString("Dock1", "ToolBarCount", ""), "2");
  EXPECT_EQ(ini.ReadString("None", "x", "def"), "def");
  EXPECT_TRUE(ini.ReadBool("Dock1", "Visible", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Dock1", "Ratio", 0), 0.5);
  TStringList l;
  ini.ReadSections(&l);
  EXPECT_EQ(Items(l), (V{"Dock1", "Bar"}));
  ini.ReadSection("Dock1", &l);
  EXPECT_EQ(Items(l), (V{"ToolBarCount", "Name1", "Visible", "Ratio", "Text"}));
  ini.ReadSectionValues("Bar", &l);
  EXPECT_EQ(Items(l), (V{"x=1"}));
  EXPECT_TRUE(ini.SectionExists("bar"));
  EXPECT_TRUE(ini.ValueExists("Bar", "X"));
  ini.DeleteKey("Bar", "x");
  EXPECT_FALSE(ini.ValueExists("Bar", "x"));
  ini.DeleteKey("Nowhere", "x");
  EXPECT_FALSE(ini.SectionExists("Nowhere"));  // deleting does not create
  ini.EraseSection("Bar");
  EXPECT_FALSE(ini.SectionExists("Bar"));
  EXPECT_TRUE(ini.SectionExists("Dock1"));
}

TEST_F(Registry, RegIniFileIsARegistryWithSectionsAsSubkeys) {
  {
    TRegIniFile reg("Software\\Grid");  // created when missing, and held open
    EXPECT_EQ(reg.CurrentPath(), "Software\\Grid");
    reg.WriteInteger("ColumnSize", "Col0", 64);
    reg.WriteInteger("ColumnSize", "Col1", 80);
    reg.WriteString("Edit1", "LOOKUPDISPL1", "Первый"_a);
    reg.WriteString("Direct", "x");  // the registry's own writes go to the open key
  }
  TRegistry check;
  ASSERT_TRUE(check.OpenKey("\\Software\\Grid\\ColumnSize", false));
  EXPECT_EQ(check.GetDataType("Col1"), rdInteger);  // integer values, as the grid expects
  TRegIniFile reg("\\Software\\Grid");
  EXPECT_EQ(reg.ReadInteger("columnsize", "COL1", 0), 80);
  EXPECT_EQ(reg.ReadInteger("ColumnSize", "Col9", -1), -1);
  EXPECT_EQ(reg.ReadString("Edit1", "LookupDispl1", ""), "Первый"_a);
  EXPECT_EQ(reg.ReadString("Direct"), "x");
  TStringList l;
  reg.ReadSections(&l);
  EXPECT_EQ(Items(l), (V{"ColumnSize", "Edit1"}));
  reg.ReadSectionValues("ColumnSize", &l);
  EXPECT_EQ(Items(l), (V{"Col0=64", "Col1=80"}));
  reg.EraseSection("Edit1");
  EXPECT_FALSE(reg.KeyExists("Edit1"));
  reg.DeleteKey("ColumnSize", "Col0");
  reg.ReadSection("ColumnSize", &l);
  EXPECT_EQ(Items(l), (V{"Col1"}));
}

}  // namespace

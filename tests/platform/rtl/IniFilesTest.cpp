/*
 * Exercises TIniFile, which writes each change to disk at once, and TMemIniFile, which holds
 * changes in memory until UpdateFile. Tests put raw bytes into a temporary folder with WriteOs,
 * work through the classes, and compare the result byte for byte with ReadOs. Both kinds must read
 * untidy files alike and refuse entries that would not read back as written. The fixture swaps the
 * global FormatSettings for the Russian ones, since numbers and dates are stored in that form.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFiles.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps \r\n as it lies on disk, so tests can check exact line ends. A file that
// cannot be opened gives an empty string.
std::string ReadOs(const AnsiString& name) {
  std::ifstream in(fs::u8path(AnsiToUtf8(name)), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed by the end of
// the statement and the next reader sees all the bytes.
void WriteOs(const AnsiString& name, const std::string& bytes) {
  std::ofstream(fs::u8path(AnsiToUtf8(name)), std::ios::binary) << bytes;
}

std::vector<AnsiString> Items(const TStrings& s) {
  std::vector<AnsiString> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}
using V = std::vector<AnsiString>;

class IniFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // FormatSettings is global, so TearDown must put it back or later tests in the same program
    // would inherit the Russian formats.
    saved_ = FormatSettings;
    FormatSettings = TFormatSettings::Russian();
  }
  void TearDown() override { FormatSettings = saved_; }
  TempFolder tmp;
  TFormatSettings saved_;
};

// Mixes \r\n, \n and a bare \r as line ends, and adds repeated keys, a repeated section and
// malformed lines. CheckSample depends on these details, so change the two together.
const char kSample[] =
    "; settings of the grid\r\n"
    "[Grid]\r\n"
    "ColCount = 5\n"
    "Hex=0x1F\r"
    "Dollar=$10\r\n"
    "Bad=12abc\r\n"
    "Name=  Таблица  \r\n"
    "garbage line without equals\r\n"
    "=no key\r\n"
    "colcount=99\r\n"
    "[ Печать ]\r\n"
    "Title=Отчёт\r\n"
    "[broken\r\n"
    "Left=1\r\n"
    "[grid]\r\n"
    "Extra=yes\r\n";

// The same reads for both kinds of file.
template <class Ini>
void CheckSample(Ini& ini) {
  EXPECT_EQ(ini.ReadInteger("grid", "COLCOUNT", 0), 5);  // the first of repeated keys
  EXPECT_EQ(ini.ReadInteger("Grid", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Grid", "Dollar", 0), 16);
  // A value that is only partly a number gives the default; 12abc is not read as 12.
  EXPECT_EQ(ini.ReadInteger("Grid", "Bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("Grid", "Missing", 7), 7);
  EXPECT_EQ(ini.ReadString("Grid", "Name", ""), "Таблица"_a);  // blanks around values dropped
  EXPECT_EQ(ini.ReadString("печать"_a, "title", "-"), "Отчёт"_a);
  EXPECT_EQ(ini.ReadString("Печать"_a, "Left", "-"), "1");  // "[broken" is no section
  EXPECT_EQ(ini.ReadString("Grid", "Extra", "-"), "yes");   // a repeated section adds to the first
  TStringList l;
  ini.ReadSections(&l);
  EXPECT_EQ(Items(l), (V{"Grid", "Печать"_a}));
  ini.ReadSection("GRID", &l);
  // The list still held the section names, so ReadSection must replace its contents. The second
  // colcount and the lines without a key or an equals sign are left out, while Bad stays, being
  // unreadable only as a number.
  EXPECT_EQ(Items(l), (V{"ColCount", "Hex", "Dollar", "Bad", "Name", "Extra"}));
  ini.ReadSectionValues("Печать"_a, &l);
  EXPECT_EQ(Items(l), (V{"Title=" + "Отчёт"_a, "Left=1"}));
  EXPECT_TRUE(ini.SectionExists("grid"));
  EXPECT_FALSE(ini.SectionExists("none"));
  EXPECT_TRUE(ini.ValueExists("Grid", "hex"));
  EXPECT_FALSE(ini.ValueExists("Grid", "garbage line without equals"));
}

TEST_F(IniFiles, TolerantReadingOfBothKinds) {
  AnsiString name = tmp / "Сетка.ini"_a;
  WriteOs(name, Utf8ToAnsi(kSample));  // the file is in the 8-bit code page
  TMemIniFile mem(name);
  CheckSample(mem);
  TIniFile ini(name);
  CheckSample(ini);
}

TEST_F(IniFiles, TypedValuesRoundTrip) {
  AnsiString name = tmp / "t.ini";
  TIniFile ini(name);
  ini.WriteInteger("S", "Int", -42);
  ini.WriteBool("S", "On", true);
  ini.WriteBool("S", "Off", false);
  ini.WriteFloat("S", "F", 2.78);
  TDateTime day = EncodeDate(2010, 3, 5);
  TDateTime moment = day + EncodeTime(13, 4, 5, 0);
  ini.WriteDate("S", "D", day);
  ini.WriteDateTime("S", "DT", moment);
  ini.WriteTime("S", "T", EncodeTime(13, 4, 5, 0));
  std::string text = ReadOs(name);
  // One unbroken search string also fixes the order: keys stand in the file in the order they were
  // first written.
  EXPECT_NE(text.find("Int=-42\r\nOn=1\r\nOff=0\r\nF=2,78\r\nD=05.03.2010\r\n"), std::string::npos) << text;
  TMemIniFile back(name);
  EXPECT_EQ(back.ReadInteger("s", "int", 0), -42);
  EXPECT_TRUE(back.ReadBool("S", "On", false));
  EXPECT_FALSE(back.ReadBool("S", "Off", true));
  EXPECT_TRUE(back.ReadBool("S", "Missing", true));
  EXPECT_DOUBLE_EQ(back.ReadFloat("S", "F", 0), 2.78);
  EXPECT_DOUBLE_EQ(back.ReadFloat("S", "D", -1), -1);  // a date is no number
  EXPECT_DOUBLE_EQ(back.ReadDate("S", "D", 0), day);
  // Times are fractions of a day, so 1e-8 allows a bit under one millisecond (0.00000001 * 86400 s
  // = 0.86 ms) for rounding in the stored text.
  EXPECT_NEAR(back.ReadDateTime("S", "DT", 0), moment, 1e-8);
  EXPECT_NEAR(back.ReadTime("S", "T", 0), EncodeTime(13, 4, 5, 0), 1e-8);
  // The stored -42 is no date, so the default comes back unchanged.
  EXPECT_DOUBLE_EQ(back.ReadDate("S", "Int", 1.5), 1.5);
}

TEST_F(IniFiles, IniFileWritesThroughAndSeesOtherWriters) {
  AnsiString name = tmp / "Панель.ini"_a;
  WriteOs(name, "; keep this comment\r\n[Dock]\r\nRowCount=2\r\n\r\n[Other]\r\nA=1\r\n");
  // Two objects on one file stand for two independent writers; neither may answer from an outdated
  // copy.
  TIniFile a(name), b(name);
  EXPECT_EQ(b.ReadInteger("Dock", "RowCount", 0), 2);
  a.WriteInteger("Dock", "ToolBarCount", 3);
  a.WriteString("dock", "ROWCOUNT", "4");  // replaces in place, keeps the stored name
  EXPECT_EQ(b.ReadInteger("Dock", "RowCount", 0), 4);  // b sees a's write at once
  // The new key goes after the last key of its section, ahead of the blank line, and the comment
  // and the other section are untouched.
  EXPECT_EQ(ReadOs(name),
            "; keep this comment\r\n[Dock]\r\nRowCount=4\r\nToolBarCount=3\r\n\r\n[Other]\r\nA=1\r\n");
  b.DeleteKey("Dock", "RowCount");
  b.EraseSection("other");
  b.WriteString("Новая"_a, "Ключ"_a, "Значение"_a);
  EXPECT_EQ(ReadOs(name), "; keep this comment\r\n[Dock]\r\nToolBarCount=3\r\n\r\n[" + "Новая"_a + "]\r\n" +
                              "Ключ"_a + "=" + "Значение"_a + "\r\n");
  EXPECT_FALSE(a.ValueExists("Dock", "RowCount"));
  // A name without a folder lies in the working folder.
  AnsiString saved = WorkingFolder();
  SetWorkingFolder(tmp.Path());
  // The object is both created and used while the working folder is the temporary one, so the test
  // does not settle at which of the two moments the name is resolved.
  TIniFile local("local.ini");
  local.WriteString("A", "B", "C");
  SetWorkingFolder(saved);
  EXPECT_EQ(ReadOs(tmp / "local.ini"), "[A]\r\nB=C\r\n");
}

TEST_F(IniFiles, MemIniFileWritesOnlyOnUpdateFile) {
  AnsiString name = tmp / "m.ini";
  TMemIniFile ini(name);
  ini.WriteString("A", "x", "1");
  EXPECT_FALSE(FileExists(name));
  ini.UpdateFile();
  EXPECT_EQ(ReadOs(name), "[A]\r\nx=1\r\n");
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_EQ(ReadOs(name), "[A]\r\nx=1\r\n");
  TStringList lines;
  lines.SetText("[B]\ny=2\n");
  ini.SetStrings(&lines);
  EXPECT_EQ(ini.ReadString("b", "Y", ""), "2");
  // The list still holds the same two lines from before, so a GetStrings that appended would
  // return four.
  ini.GetStrings(&lines);
  EXPECT_EQ(Items(lines), (V{"[B]", "y=2"}));
}

TEST_F(IniFiles, EntriesTheFormatCannotHoldAreRefused) {
  AnsiString name = tmp / "r.ini";
  TIniFile ini(name);
  ini.WriteString("S", "k", "v");
  std::string before = ReadOs(name);
  // Each entry would read back as something else. The name a=b would become key a with value b=v,
  // a line break would start a new line, and a leading semicolon would turn the entry into a
  // comment.
  struct Case {
    const char* section;
    const char* ident;
    const char* value;
  } cases[] = {
      {"S", "a=b", "v"}, {"S", "", "v"},         {"S", "x\r\n[Evil]", "v"}, {"S", "k", "line\r\nInjected=1"},
      {"S]x", "k", "v"}, {"S\n[T", "k", "v"},    {"S", ";comment", "v"},    {"S", "[T]", "v"},
  };
  for (auto& tc : cases) {
    EXPECT_THROW(ini.WriteString(tc.section, tc.ident, tc.value), EIniFileException) << tc.ident;
    // The memory file must refuse at WriteString already, since UpdateFile is not called here.
    TMemIniFile mem(name);
    EXPECT_THROW(mem.WriteString(tc.section, tc.ident, tc.value), EIniFileException) << tc.ident;
  }
  EXPECT_EQ(ReadOs(name), before);
}

TEST_F(IniFiles, FailedWriteLeavesTheOldFileIntact) {
  AnsiString name = tmp / "a.ini";
  TIniFile ini(name);
  ini.WriteString("S", "k", "old");
  std::string before = ReadOs(name);
  // The failure setting is global and stays on for both the direct write and the later UpdateFile.
  // It has to be switched off with -1 before the end, or other tests would fail to write.
  rtl::testing::FailAtomicWritesAfter(3);
  try {
    ini.WriteString("S", "k", "a much longer new value");
    ADD_FAILURE() << "the failed write was not reported";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + name);
  }
  TMemIniFile mem(name);
  // This must not raise, as it changes memory only; the failure belongs to UpdateFile.
  mem.WriteString("S", "k", "new");
  EXPECT_THROW(mem.UpdateFile(), Exception);
  rtl::testing::FailAtomicWritesAfter(-1);
  EXPECT_EQ(ReadOs(name), before);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "old");  // the file object reads the truth again
  // A folder that does not exist cannot take the file.
  TIniFile nowhere(tmp / "нет/x.ini"_a);
  // The missing folder is not created for the caller. Writing raises, while reading treats the
  // absent file as empty and returns the default.
  EXPECT_THROW(nowhere.WriteString("S", "k", "v"), EIniFileException);
  EXPECT_EQ(nowhere.ReadString("S", "k", "def"), "def");
}

}  // namespace

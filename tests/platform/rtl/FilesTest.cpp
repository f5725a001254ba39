#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Files.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadOs(const AnsiString& name) {
  std::ifstream in(fs::u8path(AnsiToOsName(name)), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Files, CyrillicNamesReachTheSystemAsUtf8) {
  TempFolder tmp;
  AnsiString folder = tmp / "Служебные/Константы БО"_a;
  EXPECT_FALSE(DirectoryExists(folder));
  EXPECT_FALSE(CreateDir(folder));  // the parent is missing
  EXPECT_TRUE(ForceDirectories(folder));
  EXPECT_TRUE(ForceDirectories(folder));  // already there
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_TRUE(fs::is_directory(fs::u8path(AnsiToUtf8(tmp.Path()) + "/Служебные/Константы БО")));
  AnsiString file = PathJoin(folder, "ConstBO.txt");
  WriteTextLines(file, {"1;"});
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(folder));       // a folder is not a file
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_EQ(FileSize(file), 4);
  EXPECT_GT(FileAge(file), 0);
  EXPECT_EQ(FileAge(PathJoin(folder, "нет")), -1);
  // Backslashes separate folders as well.
  EXPECT_TRUE(FileExists(tmp.Path() + "\\" + "Служебные\\Константы БО\\ConstBO.txt"_a));
  EXPECT_FALSE(RemoveDir(folder));        // not empty
  AnsiString renamed = PathJoin(folder, "Копия.txt"_a);
  EXPECT_TRUE(RenameFile(file, renamed));
  EXPECT_FALSE(FileExists(file));
  WriteTextLines(file, {"other"});
  EXPECT_FALSE(RenameFile(file, renamed));  // never replaces a file
  EXPECT_EQ(ReadTextLines(renamed), (std::vector<AnsiString>{"1;"}));
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_TRUE(DeleteFile(renamed));
  EXPECT_FALSE(DeleteFile(renamed));
  EXPECT_FALSE(DeleteFile(folder));       // DeleteFile removes no folder
  EXPECT_TRUE(RemoveDir(folder));
  EXPECT_FALSE(DirectoryExists(folder));
  for (auto empty : {"", ""}) {
    EXPECT_FALSE(FileExists(empty));
    EXPECT_FALSE(ForceDirectories(empty));
    EXPECT_FALSE(CreateDir(empty));
  }
}

TEST(Files, RelativeNamesLieBelowTheWorkingFolder) {
  TempFolder tmp;
  AnsiString saved = WorkingFolder();
  SetWorkingFolder(tmp.Path() + "/");
  EXPECT_EQ(WorkingFolder(), tmp.Path());
  EXPECT_TRUE(ForceDirectories("Данные/2010/Март"_a));
  AppendTextLine("Данные/2010/Март/a.mes"_a, "x");
  EXPECT_TRUE(FileExists(tmp / "Данные/2010/Март/a.mes"_a));
  EXPECT_EQ(ExpandFileName("a\\b"), tmp.Path() + "/a/b");
  EXPECT_EQ(ExpandFileName("/abs"), "/abs");
  SetWorkingFolder(saved);
  EXPECT_NE(GetCurrentDir(), tmp.Path());  // the process's current folder was never changed
}

// A working folder "Jürgen" (no letter of Windows-1251) is the folder every relative name reaches,
// and a file listed there opens by the name listed; a name that is not UTF-8 is not listed.
TEST(Files, AFolderNamedWithLettersTheCodePageLacksIsTheFolderUsed) {
  TempFolder tmp;
  const std::string os = TempFolder::Os(tmp.Path());
  fs::create_directory(fs::u8path(os + "/J\xC3\xBCrgen"));
  const AnsiString saved = WorkingFolder();
  SetWorkingFolder(*OsNameToAnsi(os + "/J\xC3\xBCrgen"));
  EXPECT_TRUE(ForceDirectories("Данные/2024/Март"_a));
  AppendTextLine("Данные/2024/Март/a.mes"_a, "x");
  WriteFileAtomic(PathJoin(WorkingFolder(), "b.txt"), "y");
  SetWorkingFolder(saved);
  EXPECT_TRUE(fs::exists(fs::u8path(os + "/J\xC3\xBCrgen/Данные/2024/Март/a.mes")));
  EXPECT_EQ(ReadOs(*OsNameToAnsi(os + "/J\xC3\xBCrgen/b.txt")), "y");
  EXPECT_FALSE(fs::exists(fs::u8path(os + "/J?rgen")));

  std::ofstream(os + "/M\xC3\xBCller.tbl") << "m";
  std::ofstream(os + "/\xFC.tbl") << "latin-1";
  TSearchRec rec;
  std::vector<AnsiString> names;
  for (int r = FindFirst(tmp / "*.tbl", faAnyFile, rec); r == 0; r = FindNext(rec)) names.push_back(rec.Name);
  FindClose(rec);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(AnsiToOsName(names[0]), "M\xC3\xBCller.tbl");
  EXPECT_EQ(ReadFileBytes(tmp / names[0]), "m");
}

TEST(Files, PathJoin) {
  const AnsiString data = "Данные"_a;
  struct Case {
    std::vector<AnsiString> parts;
    AnsiString joined;
  } cases[] = {
      {{"/w", data}, "/w/" + data},
      {{"/w/", "/a", "b"}, "/w/a/b"},
      {{"/w\\", "a"}, "/w\\a"},
      {{"", "a"}, "a"},
      {{"/w", ""}, "/w"},
      {{"/w", "a", "b", "c.txt"}, "/w/a/b/c.txt"},
  };
  for (auto& tc : cases) {
    AnsiString joined = tc.parts[0];
    for (size_t i = 1; i < tc.parts.size(); ++i) joined = PathJoin(joined, tc.parts[i]);
    EXPECT_EQ(joined, tc.joined);
  }
  EXPECT_EQ(PathJoin("/w", "a", "b", "c.txt"), "/w/a/b/c.txt");
}

TEST(Files, HandleRoutines) {
  TempFolder tmp;
  AnsiString name = tmp / "Образ.bin"_a;
  EXPECT_EQ(FileOpen(name, fmOpenRead), -1);
  int h = FileCreate(name);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FileWrite(h, "0123456789", 10), 10);
  EXPECT_EQ(FileSeek(h, 0, 2), 10);
  EXPECT_EQ(FileSeek(h, 3, 0), 3);
  char buf[8] = {};
  EXPECT_EQ(FileRead(h, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(FileSeek(h, -20, 1), -1);
  EXPECT_EQ(FileRead(h, buf, -1), -1);
  EXPECT_GT(FileGetDate(h), 0);
  FileClose(h);
  h = FileOpen(name, fmOpenRead | fmShareDenyNone);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FileWrite(h, "x", 1), -1);  // opened for reading only
  EXPECT_EQ(FileRead(h, buf, 8), 8);
  FileClose(h);
  EXPECT_EQ(FileOpen(tmp.Path(), fmOpenRead), -1);  // a folder is no file
}

TEST(Files, FindFirstListsMatchingEntries) {
  TempFolder tmp;
  for (auto n : {"ChannelConst_17.txt", "channelconst_2.TXT", "SensorConst_17.txt", ".hidden.txt", "a.mes"})
    WriteTextLines(tmp / n, {"1"});
  ForceDirectories(tmp / "Константы датчиков"_a);
  auto list = [&](const AnsiString& mask, int attr) {
    std::vector<AnsiString> names;
    TSearchRec sr;
    for (int rc = FindFirst(tmp / mask, attr, sr); rc == 0; rc = FindNext(sr)) names.push_back(sr.Name);
    FindClose(sr);
    return names;
  };
  using V = std::vector<AnsiString>;
  EXPECT_EQ(list("ChannelConst_*.txt", faAnyFile & ~faDirectory),
            (V{"ChannelConst_17.txt", "channelconst_2.TXT"}));  // without regard to case
  EXPECT_EQ(list("*Const_1?.txt", 0), (V{"ChannelConst_17.txt", "SensorConst_17.txt"}));
  EXPECT_EQ(list("*.txt", faHidden), (V{".hidden.txt", "ChannelConst_17.txt", "SensorConst_17.txt", "channelconst_2.TXT"}));
  V dirs = list("*", faDirectory);
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "Константы датчиков"_a), dirs.end());
  V files = list("*", 0);
  EXPECT_EQ(std::find(files.begin(), files.end(), "Константы датчиков"_a), files.end());
  EXPECT_EQ(files.size(), 4u);  // no folder, no hidden file, not "." nor ".."
  EXPECT_EQ(list("*.none", faAnyFile), V{});
  TSearchRec sr;
  ASSERT_EQ(FindFirst(tmp / "a.mes", faAnyFile, sr), 0);
  EXPECT_EQ(sr.Size, 3);
  EXPECT_EQ(sr.Attr & faDirectory, 0);
  EXPECT_NE(FindNext(sr), 0);
  FindClose(sr);
  EXPECT_NE(FindFirst(tmp / "нет/*"_a, faAnyFile, sr), 0);
}

TEST(Files, MatchesMask) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"a.txt", "*.txt", true},   {"a.txt", "*.TXT", true},     {"a.txt.bak", "*.txt", false},
      {"abc", "a?c", true},       {"ac", "a?c", false},          {"abc", "*", true},
      {"abc", "*.*", true},       {"", "*", true},               {"aXbXc", "a*b*c", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
  };
  for (auto& tc : cases) EXPECT_EQ(MatchesMask(tc.name, tc.mask), tc.match) << tc.name << " " << tc.mask;
  EXPECT_TRUE(MatchesMask("КАНАЛ.mes"_a, "канал*"_a));
}

TEST(Files, TextLinesWriteCrLfAndReadEveryLineEnd) {
  TempFolder tmp;
  AnsiString name = tmp / "Журнал.txt"_a;
  WriteTextLines(name, {"Время"_a, "", "end"});
  EXPECT_EQ(ReadOs(name), "Время"_a + "\r\n\r\nend\r\n");
  AppendTextLine(name, "more");
  EXPECT_EQ(ReadTextLines(name), (std::vector<AnsiString>{"Время"_a, "", "end", "more"}));
  std::ofstream(fs::u8path(AnsiToUtf8(name)), std::ios::binary) << "a\nb\rc\r\n\nd";
  EXPECT_EQ(ReadTextLines(name), (std::vector<AnsiString>{"a", "b", "c", "", "d"}));
  EXPECT_THROW(ReadTextLines(tmp / "нет.txt"_a), EFOpenError);
  EXPECT_THROW(AppendTextLine(tmp / "нет/x.txt"_a, "x"), EFCreateError);
}

TEST(Files, ADosEndByteWithOnlyLineEndsAndBlanksAfterItEndsTheText) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\r\nb\r\n\x1A", "a\r\nb\r\n"},
      {"a\r\nb\x1A", "a\r\nb"},
      {"a\r\nb\r\n\x1A\r\n \t\x1A\n", "a\r\nb\r\n"},
      {"\x1A", ""},
      {"a\r\n\x1A" "b\r\n", "a\r\n\x1A" "b\r\n"},  // more text after it: no end
      {"a\r\nb\r\n", "a\r\nb\r\n"},
  };
  for (const auto& [text, kept] : cases) EXPECT_EQ(DosTextEnd(text), kept) << text;
}

TEST(Files, AtomicWriteFailureLeavesTheOldFileIntact) {
  TempFolder tmp;
  AnsiString name = tmp / "ConstBO.txt";
  WriteFileAtomic(name, "old contents\r\n");
  rtl::testing::FailAtomicWritesAfter(5);
  EXPECT_THROW(WriteFileAtomic(name, "new contents that fail midway\r\n"), EWriteError);
  rtl::testing::FailAtomicWritesAfter(-1);
  EXPECT_EQ(ReadOs(name), "old contents\r\n");
  size_t entries = 0;
  for (auto& e : fs::directory_iterator(fs::u8path(AnsiToUtf8(tmp.Path())))) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);  // no temporary file left behind
  // The replacement keeps the permissions of the file it replaces.
  chmod(AnsiToUtf8(name).c_str(), 0600);
  WriteFileAtomic(name, "new\r\n");
  struct stat st {};
  stat(AnsiToUtf8(name).c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadOs(name), "new\r\n");
  EXPECT_THROW(WriteFileAtomic(tmp / "нет/x.txt"_a, "x"), EFCreateError);
}


TEST(Files, AtomicWriterStreamsPiecesAndLeavesNothingWhenDroppedOrFailed) {
  TempFolder tmp;
  AnsiString name = tmp / "RelaySettings.tbl";
  WriteFileAtomic(name, "old\r\n");
  auto entries = [&] {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(fs::u8path(AnsiToUtf8(tmp.Path())))) (void)e, ++n;
    return n;
  };
  // Many small pieces and one larger than the buffer arrive in order.
  std::string expected;
  {
    TAtomicFileWriter w(name);
    for (int i = 0; i < 100000; ++i) {
      std::string piece = std::to_string(i) + ",";
      w.Write(piece);
      expected += piece;
    }
    std::string big(3 << 20, 'x');
    w.Write(big);
    expected += big;
    EXPECT_EQ(ReadOs(name), "old\r\n");  // nothing replaced before the commit
    w.Commit();
  }
  EXPECT_EQ(ReadOs(name), expected);
  EXPECT_EQ(entries(), 1u);
  // Dropped without a commit: the target stays, the temporary goes.
  {
    TAtomicFileWriter w(name);
    w.Write("half");
  }
  EXPECT_EQ(ReadOs(name), expected);
  EXPECT_EQ(entries(), 1u);
  // A failure past the buffer's first flush.
  rtl::testing::FailAtomicWritesAfter(1 << 20);
  {
    TAtomicFileWriter w(name);
    EXPECT_THROW(
        {
          w.Write(std::string(2 << 20, 'y'));
          w.Commit();
        },
        EWriteError);
  }
  rtl::testing::FailAtomicWritesAfter(-1);
  EXPECT_EQ(ReadOs(name), expected);
  EXPECT_EQ(entries(), 1u);
}

// A writer in a process of its own: it makes its temporary, writes, says so on a pipe and waits
// there until it is killed. Its number, once the temporary is there.
pid_t WriterInAnotherProcess(const AnsiString& Name) {
  int said[2];
  if (pipe(said) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(said[0]);
    TAtomicFileWriter w(Name);
    w.Write(std::string(2 << 20, 'x'));
    (void)!write(said[1], "w", 1);
    for (;;) pause();
  }
  close(said[1]);
  char c = 0;
  const bool ready = read(said[0], &c, 1) == 1;
  close(said[0]);
  return ready ? pid : -1;
}

void Kill(pid_t Pid) {
  kill(Pid, SIGKILL);
  waitpid(Pid, nullptr, 0);
}

// A put killed part-way leaves its temporary beside the file: the next cleaning removes it, whatever
// its age, once its writer is gone: killed, or its number taken by a process that does not hold it
// (started after it). A writer at work keeps its temporary, in another process or in this one, and
// names that are no temporaries of the file stay.
TEST(Files, StaleAtomicTemporariesGoWhenTheirWriterIsGone) {
  TempFolder tmp;
  const AnsiString name = tmp / "Книга.xlsx"_a;
  WriteFileAtomic(name, "old");
  const std::string folder = AnsiToUtf8(tmp.Path());
  auto temporaries = [&] {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(fs::u8path(folder)))
      if (e.path().filename().string() != "Книга.xlsx") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  // A writer's counter goes on from what its process (or the one it was forked from) counted.
  auto onlyOf = [&](pid_t Pid) {
    const std::vector<std::string> left = temporaries();
    return left.size() == 1 && left[0].rfind("Книга.xlsx.tmp-" + std::to_string(Pid) + "-", 0) == 0;
  };

  const pid_t killed = WriterInAnotherProcess(name);
  ASSERT_GT(killed, 0);
  Kill(killed);
  ASSERT_TRUE(onlyOf(killed));
  RemoveStaleAtomicTemporaries(name);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});

  const pid_t working = WriterInAnotherProcess(name);
  ASSERT_GT(working, 0);
  RemoveStaleAtomicTemporaries(name);
  EXPECT_TRUE(onlyOf(working));
  Kill(working);
  RemoveStaleAtomicTemporaries(name);
  EXPECT_EQ(temporaries(), std::vector<std::string>{});

  // A process that writes nothing, under the number of a writer that had died before it.
  const pid_t other = WriterInAnotherProcess(tmp / "другой.xlsx"_a);
  ASSERT_GT(other, 0);
  const std::string reused = folder + "/Книга.xlsx.tmp-" + std::to_string(other) + "-3";
  std::ofstream(fs::u8path(reused)) << "half";
  const std::string kept[] = {"Книга.xlsx.tmp-x-1", "Книга.xlsx.tmp-12-", "Книга.xlsx.tmp--1", "Книга.xlsx.tmp-1-1.bak",
                              "Книга.xlsx.tmp", "Книга.xlsx1.tmp-1-1"};
  for (const std::string& k : kept) std::ofstream(fs::u8path(folder + "/" + k)) << "not ours";
  {
    TAtomicFileWriter ours(name);
    ours.Write("new");
    RemoveStaleAtomicTemporaries(name);
    std::vector<std::string> left = temporaries(), writers;
    for (const std::string& prefix : {"Книга.xlsx.tmp-" + std::to_string(getpid()) + "-", "другой.xlsx.tmp-" + std::to_string(other) + "-"})
      for (auto it = left.begin(); it != left.end();)
        if (it->rfind(prefix, 0) == 0) {
          writers.push_back(prefix);
          it = left.erase(it);
        } else {
          ++it;
        }
    EXPECT_EQ(writers.size(), 2u);
    std::vector<std::string> expected(std::begin(kept), std::end(kept));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    ours.Commit();
  }
  Kill(other);
  EXPECT_EQ(ReadOs(name), "new");
}

// Two writers of one file at a time (a file written again in another form while the first form is
// read back) each keep their own bytes: the one committed replaces the file, the other leaves
// nothing behind.
TEST(Files, TwoAtomicWritersOfOneFileKeepTheirOwnBytes) {
  TempFolder tmp;
  const AnsiString name = tmp / "data.csv";
  WriteFileAtomic(name, "old");
  {
    TAtomicFileWriter first(name), second(name);
    char back[6] = {};
    first.Write("first form");
    first.ReadBack(0, 5, back);
    second.Write("second");
    second.ReadBack(0, 6, back);
    EXPECT_EQ(std::string(back, 6), "second");
    first.ReadBack(0, 5, back);
    EXPECT_EQ(std::string(back, 5), "first");
    second.Write(" form");
    second.Commit();
  }
  EXPECT_EQ(ReadOs(name), "second form");
  std::size_t n = 0;
  for (auto& e : fs::directory_iterator(fs::u8path(AnsiToUtf8(tmp.Path())))) (void)e, ++n;
  EXPECT_EQ(n, 1u);
}

// A target that is a symbolic link keeps the link and the file it names is replaced: through a
// relative link, an absolute one, a chain of both, and a link to a file not there yet (which is
// made). The temporary goes beside the named file, and a check before the commit reads back what was
// written.
TEST(Files, AtomicWritesThroughSymbolicLinksReplaceTheFileTheyName) {
  TempFolder tmp;
  const std::string root = AnsiToUtf8(tmp.Path());
  ASSERT_TRUE(ForceDirectories(tmp / "данные"_a));
  WriteFileAtomic(tmp / "данные/real.xls"_a, "old");
  fs::create_symlink("данные/real.xls", fs::u8path(root + "/relative.xls"));
  fs::create_symlink(fs::u8path(root + "/relative.xls"), fs::u8path(root + "/chain.xls"));
  fs::create_symlink("absent.xls", fs::u8path(root + "/данные/dangling.xls"));
  struct Case {
    const char* link;
    const char* named;
  } cases[] = {{"relative.xls", "данные/real.xls"}, {"chain.xls", "данные/real.xls"}, {"данные/dangling.xls", "данные/absent.xls"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string text = std::string("new through ") + c.link;
    {
      TAtomicFileWriter w(tmp / Utf8ToAnsi(c.link));
      w.Write(text);
      std::string back(text.size(), '\0');
      w.ReadBack(0, back.size(), back.data());
      EXPECT_EQ(back, text);
      EXPECT_THROW(w.ReadBack(1, text.size(), back.data()), EReadError);
      w.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(fs::u8path(root + "/" + c.link)));
    EXPECT_EQ(ReadOs(tmp / Utf8ToAnsi(c.named)), text);
    EXPECT_EQ(ReadOs(tmp / Utf8ToAnsi(c.link)), text);
  }
  EXPECT_TRUE(fs::is_symlink(fs::u8path(root + "/relative.xls")));
  // WriteFileAtomic goes the same way; a loop of links is written as the name it stops at.
  WriteFileAtomic(tmp / "chain.xls"_a, "whole");
  EXPECT_EQ(ReadOs(tmp / "данные/real.xls"_a), "whole");
  fs::create_symlink("loop2", fs::u8path(root + "/loop1"));
  fs::create_symlink("loop1", fs::u8path(root + "/loop2"));
  EXPECT_NO_THROW(WriteFileAtomic(tmp / "loop1"_a, "x"));
  std::size_t entries = 0;
  for (auto& e : fs::directory_iterator(fs::u8path(root + "/данные"))) (void)e, ++entries;
  EXPECT_EQ(entries, 3u);  // real, dangling and absent: no temporary left
}

}  // namespace

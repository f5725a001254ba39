#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial/CommApi.h"
#include "platform/rtl/CodePage.h"
#include "platform/serial/SerialPort.h"

namespace fs = std::filesystem;

namespace {

// The far end of a pseudo-terminal: the test plays the device on the master side.
class TPty {
 public:
  TPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) slave_ = ::ptsname(master_);
  }
  ~TPty() { CloseMaster(); }
  bool Ok() const { return master_ >= 0 && !slave_.empty(); }
  const std::string& SlavePath() const { return slave_; }
  int Master() const { return master_; }
  void CloseMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the port wrote within timeoutMs, stopping early once `want` bytes came.
  std::string Receive(std::size_t want, int timeoutMs = 1000) {
    std::string got;
    while (got.size() < want) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, timeoutMs) <= 0) break;
      char buf[512];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

// A process of its own that takes the device as Hold says (in the child: it exits with a code of
// its own when that fails), tells it is ready and waits to be killed; -1 when it did not get there.
pid_t StartHolder(TPty& pty, const std::function<void()>& Hold) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    pty.CloseMaster();
    Hold();
    char r = 'r';
    if (::write(ready[1], &r, 1) != 1) ::_exit(12);
    for (;;) ::pause();
  }
  ::close(ready[1]);  // a holder that gives up ends the read
  char r = 0;
  const bool isReady = holder > 0 && ::read(ready[0], &r, 1) == 1;
  ::close(ready[0]);
  if (!isReady && holder > 0) ::waitpid(holder, nullptr, 0);
  return isReady ? holder : -1;
}

void StopHolder(pid_t& holder) {
  if (holder > 0) {
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
  }
  holder = -1;
}

// Runs Body in a child process: its exit code, or -1 when it did not exit.
int ExitOfChild(const std::function<int()>& Body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(Body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string AllByteValues() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  // The bytes a line discipline would eat or translate, again in a row.
  s += std::string("\x00\x0D\x0A\x11\x13\xFF\x7F\x03\x1A\x04", 10);
  return s;
}

// Reads from the port until `want` bytes came or a second passed.
std::string ReadPort(TSerialPort& port, std::size_t want) {
  std::string got;
  for (int i = 0; i < 200 && got.size() < want; ++i) {
    char buf[64];
    int n = port.Read(buf, sizeof buf);
    if (n < 0) break;
    if (n == 0) {
      port.WaitReadable(5);
      continue;
    }
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

TEST(SerialPort, EveryByteValuePassesUnchangedBothWaysWithoutEcho) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.SlavePath())) << port.LastError().Reason;
  const std::string bytes = AllByteValues();

  pty.Send(bytes);
  EXPECT_EQ(ReadPort(port, bytes.size()), bytes);
  // Nothing came back to the device: no echo.
  EXPECT_EQ(pty.Receive(1, 50), "");

  ASSERT_TRUE(port.Write(bytes));
  EXPECT_EQ(pty.Receive(bytes.size()), bytes);
}

TEST(SerialPort, ReadReturnsAtOnceWithAtMostTheRequestedCount) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  char buf[64];
  EXPECT_EQ(port.Read(buf, sizeof buf), 0);  // nothing waiting: no block, no error
  EXPECT_TRUE(port.IsOpen());

  pty.Send(std::string(25, 'x'));
  ASSERT_TRUE(port.WaitReadable(1000));
  EXPECT_EQ(port.Read(buf, 10), 10);
  std::string rest = ReadPort(port, 15);
  EXPECT_EQ(rest, std::string(15, 'x'));
}

TEST(SerialPort, LineIsRaw9600EightNoneOneWithoutFlowControl) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  termios t{};
  ASSERT_EQ(::tcgetattr(port.Handle(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_NE(t.c_cflag & CREAD, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  int fl = ::fcntl(port.Handle(), F_GETFD);
  EXPECT_NE(fl & FD_CLOEXEC, 0);
}

TEST(SerialPort, SecondOpenerIsRefusedAsBusyUntilTheFirstCloses) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort first, second;
  ASSERT_TRUE(first.Open(pty.SlavePath()));
  EXPECT_FALSE(second.Open(pty.SlavePath()));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(second.LastError().Kind, sekBusy);
  EXPECT_NE(second.LastError().Errno, 0);
  EXPECT_NE(second.LastError().Reason.find("busy"), std::string::npos) << second.LastError().Reason;

  first.Close();
  EXPECT_TRUE(second.Open(pty.SlavePath())) << second.LastError().Reason;
}

// Another program holds the port in a child process, in each of the ways a program may; we are
// refused as busy, and the holder keeps its exclusive flag (root could open the port and, on
// closing, clear the flag for the holder).
TEST(SerialPort, PortHeldByAnotherProcessIsBusyAndItsHoldIsLeftAlone) {
  enum Hold { ExclusiveFlagOnly, LockOnly, OurPortObject };
  for (Hold hold : {ExclusiveFlagOnly, LockOnly, OurPortObject}) {
    SCOPED_TRACE(hold);
    TPty pty;
    ASSERT_TRUE(pty.Ok());
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      pty.CloseMaster();  // another program, not the far end
      TSerialPort port;
      int fd = -1;
      if (hold == OurPortObject) {
        if (!port.Open(pty.SlavePath())) ::_exit(10);
        fd = port.Handle();
      } else {
        fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) ::_exit(10);
        if (hold == ExclusiveFlagOnly && ::ioctl(fd, TIOCEXCL) != 0) ::_exit(11);
        if (hold == LockOnly && ::flock(fd, LOCK_EX) != 0) ::_exit(11);
      }
      char c = 'r';
      if (::write(ready[1], &c, 1) != 1 || ::read(done[0], &c, 1) != 1) ::_exit(12);
      int exclusive = 0;
      if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0) ::_exit(13);
      // Let go the way each holder does (a pseudo-terminal keeps the flag past the last close).
      // Our port guards a pseudo-terminal by its lock alone: a flag would outlive a crash.
      if (hold == ExclusiveFlagOnly) ::ioctl(fd, TIOCNXCL);
      port.Close();
      ::_exit(exclusive == (hold == ExclusiveFlagOnly) ? 0 : 14);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    {
      TSerialPort port;
      EXPECT_FALSE(port.Open(pty.SlavePath()));
      EXPECT_EQ(port.LastError().Kind, sekBusy) << port.LastError().Reason;
      EXPECT_EQ(port.LastError().Errno, EBUSY);
      EXPECT_FALSE(port.IsOpen());
    }
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 open, 11 hold, 12 pipe, 13 no TIOCGEXCL, 14 the holder's flag changed";
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    // Once the holder has let go the port opens, and closing it clears the flag it set.
    TSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath())) << port.LastError().Reason;
    port.Close();
    int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    int exclusive = 1;
    ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(fd);
  }
}

// A holder that died (SIGKILL, a crash) leaves what it set on the pseudo-terminal: the exclusive
// flag stays while the far end lives. A flag whose lock is free and whose device nobody has open
// is stale and the port is taken; a living holder of the lock still makes it busy. An ordinary
// user, whom the kernel refuses a flagged terminal, reopens the port after our own port's holder
// was killed.
TEST(SerialPort, WhatAHolderThatDiedLeftDoesNotKeepThePortBusy) {
  enum Holder { RawFlagAndLock, OurPortObject };
  struct Case {
    const char* name;
    Holder holder;
    bool lockHeldByALivingProcess;
    bool ordinaryUser;
    bool opens;
  };
  const Case cases[] = {
      {"a flag and a lock left by a raw holder", RawFlagAndLock, false, false, true},
      {"our port killed", OurPortObject, false, false, true},
      {"our port killed, reopened by an ordinary user", OurPortObject, false, true, true},
      {"a flag left, the lock held by another living process", RawFlagAndLock, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      TSerialPort port;
      if (c.holder == OurPortObject) {
        if (!port.Open(pty.SlavePath())) ::_exit(10);
      } else {
        int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(11);
      }
      char r = 'r';
      if (::write(ready[1], &r, 1) != 1) ::_exit(12);
      for (;;) ::pause();
    }
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::kill(holder, SIGKILL);
    ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
    ::close(ready[0]);
    ::close(ready[1]);
    // A living process that locks the device without opening it again: its own descriptor.
    int locker = -1;
    if (c.lockHeldByALivingProcess) {
      locker = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
      ASSERT_GE(locker, 0);
      ASSERT_EQ(::flock(locker, LOCK_EX | LOCK_NB), 0);
    }
    pid_t opener = ::fork();
    ASSERT_GE(opener, 0);
    if (opener == 0) {
      if (c.ordinaryUser && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(20);
      TSerialPort port;
      const bool opened = port.Open(pty.SlavePath());
      if (!opened && port.LastError().Kind != sekBusy) ::_exit(21);
      ::_exit(opened ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(opener, &status, 0), opener);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.opens ? 0 : 1) << "20 no ordinary user, 21 refused for another reason";
    if (locker >= 0) ::close(locker);
  }
}

// Any other living program that has the device open is refused however it holds it, as a
// Windows port would; one that died leaves nothing that keeps the port busy. The far end (the
// test process, holding the master) is never another holder, also when it keeps a slave open
// as the unit simulator does. The opener is a child of its own.
TEST(SerialPort, EveryOtherLivingHolderOfTheDeviceIsRefused) {
  enum Hold { Nobody, Plain, Flag, Lock, DeadWithFlag };
  struct Case {
    const char* name;
    Hold hold;
    bool opens;
  };
  const Case cases[] = {
      {"nobody else", Nobody, true},
      {"a living holder with neither lock nor flag", Plain, false},
      {"a living holder with the exclusive flag", Flag, false},
      {"a living holder with the lock", Lock, false},
      {"the flag of a holder that died", DeadWithFlag, true},
  };
  for (const bool farEndKeepsSlave : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (farEndKeepsSlave ? ", far end keeps its slave open" : ", far end holds the master only"));
      TPty pty;
      ASSERT_TRUE(pty.Ok());
      int farSlave = -1;
      if (farEndKeepsSlave) {
        farSlave = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(farSlave, 0);
      }
      pid_t holder = -1;
      if (c.hold != Nobody) {
        holder = StartHolder(pty, [&] {
          if (farSlave >= 0) ::close(farSlave);
          int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
          if (fd < 0) ::_exit(10);
          if ((c.hold == Flag || c.hold == DeadWithFlag) && ::ioctl(fd, TIOCEXCL) != 0) ::_exit(11);
          if (c.hold == Lock && ::flock(fd, LOCK_EX) != 0) ::_exit(11);
        });
        ASSERT_GT(holder, 0);
        if (c.hold == DeadWithFlag) StopHolder(holder);
      }
      const int opened = ExitOfChild([&] {
        TSerialPort port;
        if (port.Open(pty.SlavePath())) return 0;
        return port.LastError().Kind == sekBusy && port.LastError().Errno == EBUSY ? 1 : 21;
      });
      EXPECT_EQ(opened, c.opens ? 0 : 1) << "21 refused for another reason";
      StopHolder(holder);
      if (farSlave >= 0) ::close(farSlave);
    }
  }
}

// An ordinary user (nobody) opening a port that root holds: /proc hides root's descriptors from
// it, so it goes by what it can see. Another console's lock, the port as a program's controlling
// terminal (a getty) and a living process's lock file make it busy; an exclusive flag whose holder
// cannot be seen is named for what it is; a plain reader of another user cannot be seen at all
// (the README says so), nor does a dead process's lock file hold the port.
TEST(SerialPort, AnOrdinaryUserSeesAnotherUsersHolderWhereItCan) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the holder runs as root, the opener as the user nobody";
  enum Hold { Lock, ControllingTerminal, LockFile, Flag, DeadWithFlag, StaleLockFile, Plain };
  enum Seen { Opens = 0, Busy = 1, Exclusive = 2 };
  struct Case {
    const char* name;
    Hold hold;
    Seen seen;
  };
  const Case cases[] = {
      {"the lock of another console", Lock, Busy},
      {"the port as a program's controlling terminal", ControllingTerminal, Busy},
      {"a lock file naming a living holder", LockFile, Busy},
      {"the exclusive flag of a living holder", Flag, Exclusive},
      {"the exclusive flag of a holder that died", DeadWithFlag, Exclusive},
      {"a lock file naming a process that died", StaleLockFile, Opens},
      {"a plain reader", Plain, Opens},
  };
  char lockDir[] = "/tmp/rk4t-serial-locks-XXXXXX";
  ASSERT_NE(::mkdtemp(lockDir), nullptr);
  ASSERT_EQ(::chmod(lockDir, 0755), 0);
  const std::vector<std::string> savedFolders = SerialLockFolders();
  SerialLockFolders() = {lockDir};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPty pty;
    ASSERT_TRUE(pty.Ok());
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
    const std::string lockFile = std::string(lockDir) + "/LCK.." + pty.SlavePath().substr(5).replace(3, 1, "_");
    pid_t holder = StartHolder(pty, [&] {
      int fd = -1;
      if (c.hold == ControllingTerminal) {
        // A session of its own whose terminal the port becomes as it is opened.
        if (::setsid() < 0) ::_exit(10);
        fd = ::open(pty.SlavePath().c_str(), O_RDWR);
        if (fd < 0 || ::ioctl(fd, TIOCSCTTY, 0) != 0) ::_exit(11);
      } else if (c.hold != StaleLockFile) {
        fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) ::_exit(10);
      }
      if (c.hold == Lock && ::flock(fd, LOCK_EX) != 0) ::_exit(11);
      if ((c.hold == Flag || c.hold == DeadWithFlag) && ::ioctl(fd, TIOCEXCL) != 0) ::_exit(11);
      if (c.hold == LockFile || c.hold == StaleLockFile) {
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        std::ofstream(lockFile) << pid;
      }
    });
    ASSERT_GT(holder, 0);
    if (c.hold == DeadWithFlag || c.hold == StaleLockFile) StopHolder(holder);
    const int seen = ExitOfChild([&] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 20;
      TSerialPort port;
      if (port.Open(pty.SlavePath())) return int(Opens);
      if (port.LastError().Errno != EBUSY) return 21;
      return port.LastError().Kind == sekBusy ? int(Busy) : port.LastError().Kind == sekExclusive ? int(Exclusive) : 22;
    });
    EXPECT_EQ(seen, c.seen) << "0 opens, 1 busy, 2 exclusive, 20 no ordinary user, 21 not EBUSY, 22 another kind";
    StopHolder(holder);
    std::filesystem::remove(lockFile);
  }
  SerialLockFolders() = savedFolders;
  std::filesystem::remove_all(lockDir);
}

// Lock files as other programs leave them: the text form (blank-padded, a line end or not), the
// old four-byte binary form, and what names no process.
TEST(SerialPort, LockFilesNameTheirProcessInEitherForm) {
  const std::int32_t binary = 4242;
  struct Case {
    std::string bytes;
    pid_t pid;
  };
  const Case cases[] = {
      {"     12345\n", 12345},
      {"12345", 12345},
      {std::string(reinterpret_cast<const char*>(&binary), 4), 4242},
      {"", 0},
      {"         0\n", 0},
      {"    -12345\n", 0},
      {"not a pid\n", 0},
      {"99999999999\n", 0},
      {std::string("\0\0\0\0", 4), 0},
      {std::string("\xff\xff\xff\x7f", 4), 0},  // the largest int, in either form no process
      {"2147483647\n", 0},
      {std::string(40, ' ') + "7\n", 0},  // past the bytes a lock file holds
  };
  for (const Case& c : cases) EXPECT_EQ(SerialLockFilePid(c.bytes), c.pid) << c.bytes;
}

TEST(SerialPort, ReopeningThroughTheSameObjectClosesTheFirstHandle) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  ASSERT_TRUE(port.Open(pty.SlavePath())) << port.LastError().Reason;
  pty.Send("AB");
  EXPECT_EQ(ReadPort(port, 2), "AB");
}

// A port named with a letter Windows-1251 lacks ("usb-Müller") opens by its 8-bit name.
TEST(SerialPort, APortNamedWithLettersTheCodePageLacksOpens) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  const fs::path dir = fs::temp_directory_path() / ("rk4t-serial-name-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string link = (dir / "usb-M\xC3\xBCller_GmbH-if00").string();
  fs::create_symlink(pty.SlavePath(), link);
  TSerialPort port;
  EXPECT_TRUE(port.Open(*OsNameToAnsi(link))) << port.LastError().Reason;
  pty.Send("AB");
  EXPECT_EQ(ReadPort(port, 2), "AB");
  port.Close();
  // The same name with the letter lost is another name, and no device.
  EXPECT_FALSE(port.Open(dir.string() + "/usb-M?ller_GmbH-if00"));
  fs::remove_all(dir);
}

TEST(SerialPort, OpenFailuresCarryKindErrnoAndReason) {
  fs::path dir = fs::temp_directory_path() / ("rk4t-serial-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    std::string name;
    TSerialErrorKind kind;
    int err;  // 0: any
    std::string words;
  } cases[] = {
      {"/dev/ttyRK4T_missing_device", sekNotFound, ENOENT, "does not exist"},
      {"/dev/null", sekNotATerminal, ENOTTY, "not a serial port"},
      {dir.string(), sekNotATerminal, 0, "not a serial port"},
      {"", sekBadName, 0, "No serial port name"},
  };
  for (const auto& c : cases) {
    TSerialPort port;
    EXPECT_FALSE(port.Open(c.name)) << c.name;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.LastError().Kind, c.kind) << c.name;
    if (c.err) {
      EXPECT_EQ(port.LastError().Errno, c.err) << c.name;
    }
    EXPECT_NE(port.LastError().Reason.find(c.words), std::string::npos) << port.LastError().Reason;
  }
  fs::remove_all(dir);

  TSerialPort port;
  try {
    port.OpenOrRaise("/dev/ttyRK4T_missing_device");
    ADD_FAILURE() << "no exception";
  } catch (const ESerialError& e) {
    EXPECT_EQ(e.Kind, sekNotFound);
    EXPECT_EQ(e.ErrorCode, ENOENT);
    EXPECT_NE(std::string(e.what()).find("/dev/ttyRK4T_missing_device"), std::string::npos);
  }
}

TEST(SerialPort, MissingPermissionNamesTheDialoutGroup) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  std::string path = pty.SlavePath();
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  if (::geteuid() != 0) {
    // An ordinary user: a device of another owner is what the engineer meets; use our own pty with
    // no permission bits instead.
    ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
    TSerialPort port;
    EXPECT_FALSE(port.Open(path));
    EXPECT_EQ(port.LastError().Kind, sekNoPermission);
    EXPECT_NE(port.LastError().Reason.find("dialout"), std::string::npos);
    return;
  }
  // Root may open anything: try as the unprivileged user in a child.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    TSerialPort port;
    if (port.Open(path)) ::_exit(11);
    if (port.LastError().Kind != sekNoPermission) ::_exit(12);
    if (port.LastError().Errno != EACCES) ::_exit(13);
    if (port.LastError().Reason.find("dialout") == std::string::npos) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setuid failed, 11 opened, 12 wrong kind, 13 wrong errno, 14 text";
}

TEST(SerialPort, DeviceThatDisappearsIsReportedAndClosed) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  pty.Send("Z");
  ASSERT_EQ(ReadPort(port, 1), "Z");
  pty.CloseMaster();

  char buf[16];
  int n = 0;
  for (int i = 0; i < 100 && n == 0; ++i) {
    n = port.Read(buf, sizeof buf);
    if (n == 0) port.WaitReadable(10);
  }
  EXPECT_EQ(n, -1);
  EXPECT_EQ(port.LastError().Kind, sekGone);
  EXPECT_NE(port.LastError().Reason.find("gone"), std::string::npos);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Write("x"));
  EXPECT_EQ(port.LastError().Kind, sekNotOpen);
}

TEST(SerialPort, WriteToADeviceThatDisappearedFails) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  TSerialPort port;
  ASSERT_TRUE(port.Open(pty.SlavePath()));
  pty.CloseMaster();
  EXPECT_FALSE(port.Write(":64514B\r\n"));
  EXPECT_EQ(port.LastError().Kind, sekGone);
  EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, ComNamesMapToLegacyDevices) {
  struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1", "/dev/ttyS0"},       {"COM3", "/dev/ttyS2"},       {"com12", "/dev/ttyS11"},
      {"COM256", "/dev/ttyS255"},   {"\\\\.\\COM10", "/dev/ttyS9"}, {"COM257", "COM257"},
      {"COM0", "COM0"},             {"COM01", "COM01"},           {"COM", "COM"},
      {"COM1x", "COM1x"},           {"/dev/ttyUSB0", "/dev/ttyUSB0"},
  };
  for (const auto& c : cases) EXPECT_EQ(TSerialPort::DevicePathFor(c.name), c.path) << c.name;
}

TEST(SerialPort, EnumerationListsRealSerialDevicesInNaturalOrder) {
  fs::path root = fs::temp_directory_path() / ("rk4t-enum-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "dev/serial/by-id");
  fs::create_directories(root / "sys/ttyS0");
  fs::create_directories(root / "sys/ttyS1");
  // Character devices stand in for the nodes: real ones where the by-id link must tell them apart.
  fs::create_symlink("/dev/zero", root / "dev/ttyUSB2");
  fs::create_symlink("/dev/full", root / "dev/ttyUSB7");
  for (const char* n : {"ttyUSB10", "ttyACM0", "ttyS0", "ttyS1", "tty0", "ttyUSB"})
    fs::create_symlink("/dev/null", root / "dev" / n);
  // The stable name of ttyUSB7: listed instead of it.
  fs::create_symlink("../../ttyUSB7", root / "dev/serial/by-id/usb-FTDI_Cable-if00-port0");
  // An adapter's name with "ü" is listed as a name that opens; one that is not UTF-8 could not be.
  fs::create_symlink("/dev/urandom", root / "dev/serial/by-id/usb-M\xC3\xBCller_GmbH-if00");
  fs::create_symlink("/dev/urandom", root / "dev/serial/by-id/usb-M\xFCller_GmbH-if00");
  std::ofstream(root / "dev/ttyUSB3") << "a plain file is no device";
  std::ofstream(root / "sys/ttyS0/type") << "4\n";  // a 16550A
  std::ofstream(root / "sys/ttyS1/type") << "0\n";  // no UART behind the node

  TSerialEnumRoots roots;
  roots.Dev = (root / "dev").string();
  roots.Sys = (root / "sys").string();
  std::vector<AnsiString> expected = {roots.Dev + "/serial/by-id/usb-FTDI_Cable-if00-port0",
                                      *OsNameToAnsi(roots.Dev + "/serial/by-id/usb-M\xC3\xBCller_GmbH-if00"),
                                      roots.Dev + "/ttyUSB2",
                                      roots.Dev + "/ttyUSB10",
                                      roots.Dev + "/ttyACM0",
                                      roots.Dev + "/ttyS0"};
  EXPECT_EQ(EnumerateSerialPorts(roots), expected);
  fs::remove_all(root);

  TSerialEnumRoots nowhere;
  nowhere.Dev = "/nonexistent-rk4t";
  nowhere.Sys = "/nonexistent-rk4t";
  EXPECT_TRUE(EnumerateSerialPorts(nowhere).empty());
}

// The calls the console's link layer makes, in its order.
TEST(CommApi, ConsoleSequenceOpensConfiguresAndMovesBytes) {
  TPty pty;
  ASSERT_TRUE(pty.Ok());
  HANDLE h = CreateFileA(pty.SlavePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << CommLastError().Reason;
  DCB dcb;
  ASSERT_TRUE(BuildCommDCBA("baud=9600 parity=N data=8 stop=1", &dcb));
  EXPECT_EQ(dcb.BaudRate, 9600u);
  COMMTIMEOUTS to{1, 1, 3, 3, 1};
  EXPECT_TRUE(SetCommMask(h, EV_RXCHAR));
  EXPECT_TRUE(SetCommState(h, &dcb));
  EXPECT_TRUE(SetCommTimeouts(h, &to));
  EXPECT_TRUE(SetupComm(h, 350, 350));

  const std::string frame = ":64514B\r\n";
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, frame.data(), static_cast<DWORD>(frame.size()), &written, nullptr));
  EXPECT_EQ(written, frame.size());
  EXPECT_EQ(pty.Receive(frame.size()), frame);

  char buf[10];
  DWORD got = 99;
  ASSERT_TRUE(ReadFile(h, buf, 10, &got, nullptr));  // nothing waiting: at once, zero bytes
  EXPECT_EQ(got, 0u);
  pty.Send(std::string("\x00\x11\x13\x0D\x0A\xFF:AB\r\nrest", 15));
  ASSERT_TRUE(CommPortOf(h)->WaitReadable(1000));
  std::string all;
  for (int i = 0; i < 100 && all.size() < 15; ++i) {
    ASSERT_TRUE(ReadFile(h, buf, 10, &got, nullptr));
    EXPECT_LE(got, 10u);
    all.append(buf, got);
    if (got == 0) CommPortOf(h)->WaitReadable(5);
  }
  EXPECT_EQ(all, std::string("\x00\x11\x13\x0D\x0A\xFF:AB\r\nrest", 15));

  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));  // stale handle: refused, no crash
  EXPECT_FALSE(ReadFile(h, buf, 10, &got, nullptr));
  EXPECT_EQ(CommLastError().Kind, sekNotOpen);
  // The port is free again.
  HANDLE again = CreateFileA(pty.SlavePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                             nullptr);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST(CommApi, FailuresAreReportedNotCrashed) {
  EXPECT_EQ(CreateFileA("/dev/ttyRK4T_missing_device", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                        nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CommLastError().Kind, sekNotFound);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(12345));
  DCB dcb;
  DWORD n = 7;
  char buf[4];
  EXPECT_FALSE(SetCommState(bogus, &dcb));
  EXPECT_FALSE(SetupComm(bogus, 350, 350));
  EXPECT_FALSE(WriteFile(bogus, "x", 1, &n, nullptr));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buf, 4, &n, nullptr));
  EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(CommApi, LineSettingsTextIsParsedStrictly) {
  struct {
    const char* text;
    bool ok;
    DWORD baud;
    BYTE parity, size, stop;
  } cases[] = {
      {"baud=9600 parity=N data=8 stop=1", true, 9600, NOPARITY, 8, ONESTOPBIT},
      {"BAUD=19200 PARITY=e DATA=7 STOP=2", true, 19200, EVENPARITY, 7, TWOSTOPBITS},
      {"parity=O baud=1200", true, 1200, ODDPARITY, 8, ONESTOPBIT},
      {"baud=", false, 0, 0, 0, 0},
      {"baud=fast", false, 0, 0, 0, 0},
      {"data=9", false, 0, 0, 0, 0},
      {"parity=X", false, 0, 0, 0, 0},
      {"speed=9600", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    DCB dcb;
    BOOL ok = BuildCommDCBA(c.text, &dcb);
    EXPECT_EQ(ok != FALSE, c.ok) << c.text;
    if (!ok) {
      EXPECT_FALSE(CommLastError().Reason.empty());
      continue;
    }
    EXPECT_EQ(dcb.BaudRate, c.baud) << c.text;
    EXPECT_EQ(dcb.Parity, c.parity) << c.text;
    EXPECT_EQ(dcb.ByteSize, c.size) << c.text;
    EXPECT_EQ(dcb.StopBits, c.stop) << c.text;
  }
  EXPECT_FALSE(BuildCommDCBA(nullptr, nullptr));
}

}  // namespace

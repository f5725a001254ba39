#include "platform/serial/SerialPort.h"

#include "platform/rtl/CodePage.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

speed_t SpeedConstant(unsigned baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return 0;
  }
}

// Unix98 pseudo-terminal slaves (devices.txt: majors 136-143).
bool IsPseudoTerminal(dev_t device) { return ::major(device) >= 136 && ::major(device) <= 143; }

// The pseudo-terminal index of a Unix98 slave (major 136 + index / 256, minor index % 256).
int PtyIndex(dev_t device) { return static_cast<int>((::major(device) - 136) * 256 + ::minor(device)); }

// The pseudo-terminal index whose master an open ptmx descriptor holds, from its fdinfo; -1 if none.
int MasterIndex(const std::string& fdinfo) {
  std::ifstream in(fdinfo);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("tty-index:", 0) == 0) return std::atoi(line.c_str() + 10);
  return -1;
}

// The controlling terminal of a process from its /proc/<pid>/stat (readable for every process),
// or false when it has none or the file cannot be read.
bool ControllingTerminal(const std::string& pid, dev_t& tty) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  // pid (comm) state ppid pgrp session tty_nr ...: the name may hold blanks and parentheses.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  long long ppid = 0, pgrp = 0, session = 0, ttyNr = 0;
  if (!(fields >> state >> ppid >> pgrp >> session >> ttyNr) || ttyNr == 0) return false;
  const auto nr = static_cast<unsigned long long>(ttyNr);
  tty = ::makedev(static_cast<unsigned>((nr >> 8) & 0xFFF), static_cast<unsigned>((nr & 0xFF) | ((nr >> 12) & 0xFFF00)));
  return true;
}

// Whether a process other than this one holds the character device, as far as /proc shows: its
// descriptors (all of them to root; an ordinary user sees their own processes), and its controlling
// terminal (every process's). On a pseudo-terminal the process holding its master is the far end
// of the line, not another holder, even when it keeps a slave descriptor of its own.
bool OpenElsewhere(dev_t device) {
  const std::string self = std::to_string(::getpid());
  const bool pty = IsPseudoTerminal(device);
  const int index = pty ? PtyIndex(device) : -1;
  const dev_t ptmx = ::makedev(5, 2);
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  bool found = false;
  while (!found) {
    dirent* p = ::readdir(proc);
    if (!p) break;
    const std::string pid = p->d_name;
    if (pid == self || pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    bool holdsDevice = false, holdsMaster = false;
    dev_t tty = 0;
    if (ControllingTerminal(pid, tty) && tty == device) holdsDevice = true;
    const std::string fds = "/proc/" + pid + "/fd";
    if (DIR* d = ::opendir(fds.c_str())) {
      while (dirent* f = ::readdir(d)) {
        struct stat st{};
        if (f->d_name[0] == '.' || ::stat((fds + "/" + f->d_name).c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        if (st.st_rdev == device) holdsDevice = true;
        else if (pty && st.st_rdev == ptmx && MasterIndex("/proc/" + pid + "/fdinfo/" + f->d_name) == index)
          holdsMaster = true;
      }
      ::closedir(d);
    }
    found = holdsDevice && !holdsMaster;
  }
  ::closedir(proc);
  return found;
}

// The process a UUCP lock file names, 0 when it cannot be read.
pid_t LockFilePid(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char buf[32] = {};
  in.read(buf, sizeof buf);
  return SerialLockFilePid(std::string_view(buf, static_cast<std::size_t>(in.gcount())));
}

// Whether a living process other than this one has a lock file on the device: "LCK.." and the
// device's path below /dev, "/" as "_" ("LCK..ttyUSB0", "LCK..pts_3").
bool LockedByFile(const std::string& path) {
  char buf[PATH_MAX];
  std::string device = ::realpath(path.c_str(), buf) ? std::string(buf) : path;
  if (device.rfind("/dev/", 0) == 0) device = device.substr(5);
  else device = device.substr(device.rfind('/') + 1);
  std::replace(device.begin(), device.end(), '/', '_');
  for (const std::string& folder : SerialLockFolders()) {
    const pid_t pid = LockFilePid(folder + "/LCK.." + device);
    if (pid > 0 && pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) return true;
  }
  return false;
}

// Another program holding the device, as far as this process can see.
bool HolderSeen(dev_t device, const std::string& path) { return LockedByFile(path) || OpenElsewhere(device); }

}  // namespace

pid_t SerialLockFilePid(std::string_view Bytes) {
  if (Bytes.size() == 4) {
    std::int32_t pid = 0;
    std::memcpy(&pid, Bytes.data(), 4);
    return pid > 0 && pid < INT_MAX ? static_cast<pid_t>(pid) : 0;
  }
  const std::string text(Bytes.substr(0, 31));  // ends at a NUL: strtol stops there
  const long pid = std::strtol(text.c_str(), nullptr, 10);
  return pid > 0 && pid < INT_MAX ? static_cast<pid_t>(pid) : 0;
}

std::vector<std::string>& SerialLockFolders() {
  static std::vector<std::string> folders{"/run/lock", "/var/lock"};
  return folders;
}

TSerialPort::~TSerialPort() { Close(); }

AnsiString TSerialPort::DevicePathFor(const AnsiString& name) {
  std::string n = name;
  // The Win32 device-namespace prefix is accepted too: \\.\COM12
  if (n.rfind("\\\\.\\", 0) == 0) n = n.substr(4);
  if (n.size() >= 4 && n.size() <= 6 && std::toupper(static_cast<unsigned char>(n[0])) == 'C' &&
      std::toupper(static_cast<unsigned char>(n[1])) == 'O' &&
      std::toupper(static_cast<unsigned char>(n[2])) == 'M' &&
      std::all_of(n.begin() + 3, n.end(), [](char c) { return c >= '0' && c <= '9'; }) && n[3] != '0') {
    int number = std::stoi(n.substr(3));
    if (number >= 1 && number <= 256) return "/dev/ttyS" + std::to_string(number - 1);
  }
  return name;
}

TSerialError TSerialPort::DescribeOpenError(const AnsiString& path, int err) {
  TSerialError e;
  e.Errno = err;
  switch (err) {
    case ENOENT:
      e.Kind = sekNotFound;
      e.Reason = "Serial port " + path + " does not exist";
      break;
    case ENXIO:
    case ENODEV:
    case EIO:
      e.Kind = sekNotFound;
      e.Reason = "Serial port " + path + " has no device behind it (" + ErrnoText(err) + ")";
      break;
    case EACCES:
    case EPERM:
      e.Kind = sekNoPermission;
      e.Reason = "No permission to open serial port " + path +
                 ": add the user to the group 'dialout' (sudo usermod -aG dialout $USER) and log in again";
      break;
    case EBUSY:
    case EWOULDBLOCK:
      e.Kind = sekBusy;
      e.Reason = "Serial port " + path + " is busy: another program holds it";
      break;
    case ENOTTY:
    case EISDIR:
      e.Kind = sekNotATerminal;
      e.Reason = path + " is not a serial port (not a terminal device)";
      break;
    default:
      e.Kind = sekOther;
      e.Reason = "Cannot open serial port " + path + ": " + ErrnoText(err);
      break;
  }
  return e;
}

bool TSerialPort::Fail(TSerialErrorKind kind, int err, AnsiString reason) {
  error_.Kind = kind;
  error_.Errno = err;
  error_.Reason = std::move(reason);
  return false;
}

bool TSerialPort::Open(const AnsiString& name, unsigned baud) {
  Close();
  error_ = TSerialError();
  if (name.empty()) return Fail(sekBadName, 0, "No serial port name given");
  const AnsiString path = DevicePathFor(name);
  if (path.find('\0') != std::string::npos) return Fail(sekBadName, 0, "Invalid serial port name");
  // The name as the system has it ("usb-Müller" held whole, see CodePage.h).
  const std::string os = AnsiToOsName(path);

  int fd = ::open(os.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    error_ = DescribeOpenError(path, err);
    // The exclusive flag refuses us: busy when its holder can be seen, else only what is known.
    struct stat st{};
    if (err == EBUSY && ::stat(os.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && !HolderSeen(st.st_rdev, os)) {
      error_.Kind = sekExclusive;
      error_.Reason = "Serial port " + path + " is locked for exclusive use, and no program that holds it can be seen";
    }
    return false;
  }
  if (!::isatty(fd)) {
    int err = errno ? errno : ENOTTY;
    ::close(fd);
    error_ = DescribeOpenError(path, err == EINVAL ? ENOTTY : err);
    if (error_.Kind != sekNotATerminal) error_ = DescribeOpenError(path, ENOTTY);
    return false;
  }
  // The guards: the lock refuses every program that takes the same advisory lock (root too),
  // TIOCEXCL refuses later opens of a real device by ordinary users, lock files name the terminal
  // programs that write them, and /proc shows a program that holds the device with none of these
  // (cat, a script, a modem manager, a getty): both would read the line.
  // A flag found set belongs to a holder that still has the device open, or to one that died: a
  // pseudo-terminal keeps the flag while its other end lives, and the kernel refuses every ordinary
  // user's open until then. So on a pseudo-terminal the lock alone is set, and a flag whose lock is
  // free and whose device no other process holds is stale and taken over.
  struct stat st{};
  const bool pty = ::fstat(fd, &st) == 0 && IsPseudoTerminal(st.st_rdev);
  int exclusive = 0;
  const bool flagged = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    error_ = DescribeOpenError(path, err == EWOULDBLOCK ? EBUSY : err);
    return false;
  }
  if (HolderSeen(st.st_rdev, os)) {
    ::close(fd);
    error_ = DescribeOpenError(path, EBUSY);
    return false;
  }
  if (flagged) ::ioctl(fd, TIOCNXCL);
  if (!pty && ::ioctl(fd, TIOCEXCL) != 0) {
    int err = errno;
    ::close(fd);
    error_ = DescribeOpenError(path, err);
    return false;
  }
  fd_ = fd;
  name_ = name;
  path_ = path;
  TLineSettings s;
  s.Baud = baud;
  if (!Configure(s)) {
    TSerialError keep = error_;
    Close();
    error_ = keep;
    return false;
  }
  return true;
}

void TSerialPort::OpenOrRaise(const AnsiString& name, unsigned baud) {
  if (!Open(name, baud)) throw ESerialError(error_);
}

bool TSerialPort::Configure(const TLineSettings& s) {
  if (fd_ < 0) return Fail(sekNotOpen, 0, "No serial port is open");
  speed_t speed = SpeedConstant(s.Baud);
  if (speed == 0) return Fail(sekBadSettings, EINVAL, "Unsupported baud rate " + std::to_string(s.Baud));
  if (s.DataBits < 5 || s.DataBits > 8) return Fail(sekBadSettings, EINVAL, "Unsupported number of data bits");
  if (s.StopBits != 1 && s.StopBits != 2) return Fail(sekBadSettings, EINVAL, "Unsupported number of stop bits");

  termios t{};
  if (::tcgetattr(fd_, &t) != 0) {
    int err = errno;
    return Fail(err == ENOTTY ? sekNotATerminal : sekBadSettings, err,
                "Cannot read the line settings of " + path_ + ": " + ErrnoText(err));
  }
  ::cfmakeraw(&t);
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | HUPCL;
  t.c_cflag |= s.DataBits == 5 ? CS5 : s.DataBits == 6 ? CS6 : s.DataBits == 7 ? CS7 : CS8;
  if (s.Parity != parNone) t.c_cflag |= PARENB | (s.Parity == parOdd ? PARODD : 0);
  if (s.StopBits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    int err = errno;
    if (err == EIO || err == ENXIO || err == ENODEV) {
      MarkGone(err);
      return false;
    }
    return Fail(sekBadSettings, err, "Cannot apply the line settings to " + path_ + ": " + ErrnoText(err));
  }
  // tcsetattr succeeds when any one change took effect: read back and compare.
  termios back{};
  if (::tcgetattr(fd_, &back) != 0 || ::cfgetospeed(&back) != speed ||
      (back.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS)) !=
          (t.c_cflag & (CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS)) ||
      (back.c_lflag & (ICANON | ECHO)) != 0 || (back.c_iflag & (IXON | IXOFF | ICRNL)) != 0) {
    return Fail(sekBadSettings, 0, "The driver of " + path_ + " did not take the line settings");
  }
  ::tcflush(fd_, TCIOFLUSH);  // whatever arrived before we were ready is stale
  settings_ = s;
  return true;
}

void TSerialPort::MarkGone(int err) {
  AnsiString path = path_;
  Close();
  error_.Kind = sekGone;
  error_.Errno = err;
  error_.Reason = "Serial port " + path + " is gone: the device was removed or the other end closed";
}

bool TSerialPort::WaitReadable(int timeoutMs) {
  if (fd_ < 0) return false;
  pollfd p{fd_, POLLIN, 0};
  int r = ::poll(&p, 1, timeoutMs);
  return r > 0;
}

int TSerialPort::Read(void* buffer, std::size_t max) {
  if (fd_ < 0) {
    Fail(sekNotOpen, 0, "No serial port is open");
    return -1;
  }
  if (max == 0) return 0;
  pollfd p{fd_, POLLIN, 0};
  int r = ::poll(&p, 1, 0);
  if (r < 0) {
    if (errno == EINTR) return 0;
    Fail(sekOther, errno, "Cannot poll " + path_ + ": " + ErrnoText(errno));
    return -1;
  }
  if (r == 0) return 0;
  if (p.revents & POLLNVAL) {
    MarkGone(EBADF);
    return -1;
  }
  if ((p.revents & POLLIN) == 0 && (p.revents & (POLLHUP | POLLERR))) {
    MarkGone(EIO);
    return -1;
  }
  ssize_t n = ::read(fd_, buffer, max);
  if (n > 0) return static_cast<int>(n);
  if (n == 0) {  // readable but nothing came: the line hung up
    MarkGone(EIO);
    return -1;
  }
  int err = errno;
  if (err == EAGAIN || err == EINTR) return 0;
  if (err == EIO || err == ENXIO || err == ENODEV || err == EBADF) {
    MarkGone(err);
    return -1;
  }
  Fail(sekOther, err, "Cannot read from " + path_ + ": " + ErrnoText(err));
  return -1;
}

bool TSerialPort::Write(const void* data, std::size_t count) {
  if (fd_ < 0) return Fail(sekNotOpen, 0, "No serial port is open");
  const char* p = static_cast<const char*>(data);
  // Generous: the time the bytes need on the line at the configured speed, plus a second.
  auto budget = std::chrono::milliseconds(1000 + count * 10 * 1000 / std::max(1u, settings_.Baud));
  auto deadline = std::chrono::steady_clock::now() + budget;
  while (count > 0) {
    ssize_t n = ::write(fd_, p, count);
    if (n > 0) {
      p += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    int err = n < 0 ? errno : EAGAIN;
    if (err == EINTR) continue;
    if (err == EAGAIN) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Fail(sekTimeout, ETIMEDOUT, "Writing to " + path_ + " timed out");
      pollfd w{fd_, POLLOUT, 0};
      ::poll(&w, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
      if (w.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        MarkGone(EIO);
        return false;
      }
      continue;
    }
    if (err == EIO || err == ENXIO || err == ENODEV || err == EBADF) {
      MarkGone(err);
      return false;
    }
    return Fail(sekOther, err, "Cannot write to " + path_ + ": " + ErrnoText(err));
  }
  return true;
}

void TSerialPort::Close() {
  if (fd_ < 0) return;
  // Another process (the simulator) may keep the tty open; leave it reopenable. A flag set is ours:
  // Open refuses a port whose flag another living holder set.
  ::ioctl(fd_, TIOCNXCL);
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

namespace {

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  ::closedir(d);
  return names;
}

// ttyUSB2 before ttyUSB10.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
      std::size_t i2 = i, j2 = j;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
      std::string na = a.substr(i, i2 - i), nb = b.substr(j, j2 - j);
      na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
      nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = i2;
      j = j2;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

bool IsCharDevice(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A ttyS node exists for every possible legacy port; only those whose driver found a UART count.
bool HasUart(const std::string& sysRoot, const std::string& name) {
  std::ifstream f(sysRoot + "/" + name + "/type");
  int type = 0;
  if (!(f >> type)) return false;
  return type != 0;  // 0 = PORT_UNKNOWN
}

}  // namespace

std::vector<AnsiString> EnumerateSerialPorts(const TSerialEnumRoots& roots) {
  std::vector<AnsiString> result;
  // A device named by its stable by-id link is not offered a second time under its kernel name.
  std::vector<std::string> named;
  auto canonical = [](const std::string& p) {
    char buf[PATH_MAX];
    return ::realpath(p.c_str(), buf) ? std::string(buf) : p;
  };
  auto byId = ListDir(roots.Dev + "/serial/by-id");
  std::sort(byId.begin(), byId.end(), NaturalLess);
  for (const auto& n : byId) {
    std::string p = roots.Dev + "/serial/by-id/" + n;
    // A name that is not UTF-8 could not be opened again by its 8-bit form.
    const std::optional<AnsiString> held = OsNameToAnsi(p);
    if (held && IsCharDevice(p)) {
      result.push_back(*held);
      named.push_back(canonical(p));
    }
  }
  auto dev = ListDir(roots.Dev);
  std::sort(dev.begin(), dev.end(), NaturalLess);
  for (const char* prefix : {"ttyUSB", "ttyACM"}) {
    for (const auto& n : dev) {
      std::string p = roots.Dev + "/" + n;
      if (n.rfind(prefix, 0) == 0 && n.size() > std::strlen(prefix) && IsCharDevice(p) &&
          std::find(named.begin(), named.end(), canonical(p)) == named.end())
        result.push_back(p);
    }
  }
  for (const auto& n : dev)
    if (n.rfind("ttyS", 0) == 0 && n.size() > 4 && IsCharDevice(roots.Dev + "/" + n) && HasUart(roots.Sys, n))
      result.push_back(roots.Dev + "/" + n);
  return result;
}

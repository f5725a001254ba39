#pragma once
// The serial port over termios: raw 8N1, held exclusively, non-blocking reads, synchronous writes.
//
// What Open takes for another program holding the device (sekBusy), as far as this process can
// see it: our own lock (flock, any user), a UUCP lock file of a living process in the lock folders
// ("LCK..ttyUSB0", as terminal programs write them), a process whose controlling terminal the
// device is (any user's: /proc/<pid>/stat), and any process that has it open, where /proc shows
// its descriptors (this user's processes; every process to root). The far end of a
// pseudo-terminal (the process holding its master) is no other holder. An exclusive flag set on
// the device refuses an ordinary user's open whoever set it: sekExclusive when no holder can be
// seen. A program of another user that holds the device with none of these (a plain reader run
// by root) cannot be seen by an ordinary user.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlTypes.h"

// Why an operation on the port failed.
enum TSerialErrorKind {
  sekNone,
  sekBadName,       // empty name
  sekNotFound,      // no such device, or no device behind the node
  sekNoPermission,  // the user may not open it (not in group dialout)
  sekBusy,          // held by another program
  sekExclusive,     // locked for exclusive use (TIOCEXCL) by a program that cannot be seen: of
                    // another user, or one that ended while the far end of a pseudo-terminal lives
  sekNotATerminal,  // the file is not a serial device
  sekBadSettings,   // the driver refused or changed the line settings
  sekGone,          // the device disappeared while open
  sekNotOpen,       // no port is open
  sekTimeout,       // a write could not be completed in time
  sekOther
};

struct TSerialError {
  TSerialErrorKind Kind = sekNone;
  int Errno = 0;        // the errno behind it, 0 when there is none
  AnsiString Reason;    // a plain English sentence for the engineer
};

// Raised by the *OrRaise helpers; carries the errno like every OS error of the runtime library.
class ESerialError : public EOSError {
 public:
  ESerialError(const TSerialError& e) : EOSError(e.Reason, e.Errno), Kind(e.Kind) {}
  const char* ClassName() const override { return "ESerialError"; }
  TSerialErrorKind Kind;
};

enum TParity { parNone, parOdd, parEven };

struct TLineSettings {
  unsigned Baud = 9600;
  int DataBits = 8;      // 5..8
  TParity Parity = parNone;
  int StopBits = 1;      // 1 or 2
};

class TSerialPort {
 public:
  TSerialPort() = default;
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Opens the device named `name` (a path, or "COM1".."COM256") and configures it raw 8N1 at
  // `baud`. Closes a port held before. Returns false and fills LastError on failure.
  bool Open(const AnsiString& name, unsigned baud = 9600);
  void OpenOrRaise(const AnsiString& name, unsigned baud = 9600);
  // Applies line settings to the open port and reads them back.
  bool Configure(const TLineSettings& settings);
  TLineSettings Settings() const { return settings_; }

  // Returns at once with what is waiting, at most `max` bytes: >= 0 bytes read, -1 on an error
  // (a device that disappeared is closed and reported as sekGone).
  int Read(void* buffer, std::size_t max);
  // Waits up to timeoutMs for input; true when bytes (or a hang-up) are waiting.
  bool WaitReadable(int timeoutMs);
  // Writes all bytes, waiting while the driver's buffer is full. False on an error.
  bool Write(const void* data, std::size_t count);
  bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }

  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }
  // The name given to Open and the device path it denoted.
  const AnsiString& Name() const { return name_; }
  const AnsiString& DevicePath() const { return path_; }
  const TSerialError& LastError() const { return error_; }

  // "COM3" -> "/dev/ttyS2"; anything else is returned unchanged.
  static AnsiString DevicePathFor(const AnsiString& name);
  // The reason text for an errno returned by open() on `path`.
  static TSerialError DescribeOpenError(const AnsiString& path, int err);

 private:
  bool Fail(TSerialErrorKind kind, int err, AnsiString reason);
  void MarkGone(int err);
  int fd_ = -1;
  AnsiString name_;
  AnsiString path_;
  TSerialError error_;
  TLineSettings settings_;
};

// The process a UUCP lock file's bytes name: ten ASCII digits (blank-padded, the first 31 bytes
// looked at) or, in the old binary form, exactly four bytes; 0 when they name none.
pid_t SerialLockFilePid(std::string_view Bytes);
// The folders holding UUCP lock files; tests point them elsewhere.
std::vector<std::string>& SerialLockFolders();

// Where to look for ports; tests point it at a fake tree.
struct TSerialEnumRoots {
  std::string Dev = "/dev";
  std::string Sys = "/sys/class/tty";
};

// The serial devices present: /dev/serial/by-id/* first, then /dev/ttyUSB*, /dev/ttyACM* and the
// /dev/ttyS* that have a UART behind them, each group in natural order (ttyUSB2 before ttyUSB10).
std::vector<AnsiString> EnumerateSerialPorts(const TSerialEnumRoots& roots = TSerialEnumRoots());

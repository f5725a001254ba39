/*
 * Translates Win32-style serial calls into operations on TSerialPort objects held in a table keyed
 * by handle number. CreateFileA adds an entry, the other calls that take a handle look it up, and
 * CloseHandle removes it. Line settings usually travel from text through BuildCommDCBA into a DCB,
 * which SetCommState then applies to the port. Failures leave their cause in a per-thread error
 * record that successful calls do not clear, so read it only after a call has failed.
 */
#include "platform/serial/CommApi.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

// Held through a unique_ptr because TSerialPort can be neither copied nor moved. State is the
// record GetCommState hands back, not something read from the driver.
struct TCommEntry {
  TSerialPort Port;
  DCB State;
  COMMTIMEOUTS Timeouts;
  DWORD Mask = 0;
};

// Handles are small numbers, never reused while the program runs; everything is on the GUI thread.
std::map<std::uintptr_t, std::unique_ptr<TCommEntry>>& Table() {
  static std::map<std::uintptr_t, std::unique_ptr<TCommEntry>> table;
  return table;
}
// Counting starts above zero, so the first handles differ from both a null handle and
// INVALID_HANDLE_VALUE.
std::uintptr_t g_nextHandle = 0x100;
thread_local TSerialError t_lastError;

// Returns FALSE so that a BOOL function can record the error and leave in one statement.
BOOL SetError(TSerialErrorKind kind, int err, const AnsiString& reason) {
  t_lastError.Kind = kind;
  t_lastError.Errno = err;
  t_lastError.Reason = reason;
  return FALSE;
}

// The pointer stays valid until CloseHandle erases the entry; other opens and closes do not move
// it.
TCommEntry* Lookup(HANDLE h) {
  auto it = Table().find(reinterpret_cast<std::uintptr_t>(h));
  if (it == Table().end()) {
    SetError(sekNotOpen, EBADF, "Invalid serial port handle");
    return nullptr;
  }
  return it->second.get();
}

}  // namespace

const TSerialError& CommLastError() { return t_lastError; }

// Unlike Lookup, a miss here leaves the last error untouched. Settings applied directly through
// the returned port bypass State, so GetCommState would not show them.
TSerialPort* CommPortOf(HANDLE h) {
  auto it = Table().find(reinterpret_cast<std::uintptr_t>(h));
  return it == Table().end() ? nullptr : &it->second->Port;
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPVOID, DWORD creation, DWORD flags, HANDLE) {
  if (!name) {
    SetError(sekBadName, EINVAL, "No serial port name given");
    return INVALID_HANDLE_VALUE;
  }
  // Both access bits must be present: GENERIC_READ alone leaves 0x80000000 after the mask, not
  // 0xC0000000, and is refused.
  if ((access & (GENERIC_READ | GENERIC_WRITE)) != (GENERIC_READ | GENERIC_WRITE) || shareMode != 0 ||
      creation != OPEN_EXISTING || (flags & FILE_FLAG_OVERLAPPED)) {
    SetError(sekOther, EINVAL, "Only exclusive synchronous read-write opening of a serial port is supported");
    return INVALID_HANDLE_VALUE;
  }
  // The entry joins the table only after the port has opened. On failure its error is copied out
  // before the entry is destroyed, and no handle number is used up.
  auto entry = std::make_unique<TCommEntry>();
  if (!entry->Port.Open(name, 9600)) {
    t_lastError = entry->Port.LastError();
    return INVALID_HANDLE_VALUE;
  }
  // The other DCB defaults (8 data bits, no parity, one stop bit) already match what Open
  // configures.
  entry->State.BaudRate = 9600;
  std::uintptr_t h = g_nextHandle++;
  Table()[h] = std::move(entry);
  return reinterpret_cast<HANDLE>(h);
}

BOOL BuildCommDCBA(LPCSTR definition, LPDCB dcb) {
  if (!definition || !dcb) return SetError(sekBadSettings, EINVAL, "No line settings given");
  // Work on a copy: a bad item leaves the caller's record untouched, and keys absent from the text
  // keep their earlier values.
  DCB result = *dcb;
  std::string text = definition;
  std::size_t pos = 0;
  bool any = false;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ',')) ++pos;
    if (pos >= text.size()) break;
    std::size_t end = text.find_first_of(" \t,", pos);
    std::string item = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? text.size() : end;
    std::size_t eq = item.find('=');
    // Key and value must touch the equals sign: "baud = 9600" splits at the blanks, and its first
    // item "baud" is refused here.
    if (eq == std::string::npos || eq == 0 || eq + 1 >= item.size())
      return SetError(sekBadSettings, EINVAL, "Bad line settings item '" + item + "'");
    std::string key = item.substr(0, eq), value = item.substr(eq + 1);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Seven digits at most (9999999) keeps stoul from throwing and the result within a DWORD; the
    // digit check also rules out signs.
    auto number = [&](unsigned long& out) {
      if (value.empty() || value.size() > 7) return false;
      for (char c : value)
        if (c < '0' || c > '9') return false;
      out = std::stoul(value);
      return true;
    };
    unsigned long n = 0;
    if (key == "baud") {
      // Only the number's form is checked. "baud=12345" parses, and is refused later when
      // SetCommState reaches Configure.
      if (!number(n) || n == 0) return SetError(sekBadSettings, EINVAL, "Bad baud rate '" + value + "'");
      result.BaudRate = static_cast<DWORD>(n);
    } else if (key == "parity") {
      if (value == "N") result.Parity = NOPARITY;
      else if (value == "O") result.Parity = ODDPARITY;
      else if (value == "E") result.Parity = EVENPARITY;
      else return SetError(sekBadSettings, EINVAL, "Bad parity '" + value + "'");
      result.fParity = result.Parity != NOPARITY;
    } else if (key == "data") {
      if (!number(n) || n < 5 || n > 8) return SetError(sekBadSettings, EINVAL, "Bad data bits '" + value + "'");
      result.ByteSize = static_cast<BYTE>(n);
    } else if (key == "stop") {
      // 1.5 is valid in the record, though SetCommState refuses to apply it.
      if (value == "1") result.StopBits = ONESTOPBIT;
      else if (value == "1.5") result.StopBits = ONE5STOPBITS;
      else if (value == "2") result.StopBits = TWOSTOPBITS;
      else return SetError(sekBadSettings, EINVAL, "Bad stop bits '" + value + "'");
    } else {
      return SetError(sekBadSettings, EINVAL, "Unknown line settings key '" + key + "'");
    }
    any = true;
  }
  // Text of only blanks and commas ends up here, as does an empty string.
  if (!any) return SetError(sekBadSettings, EINVAL, "Empty line settings");
  *dcb = result;
  return TRUE;
}

BOOL SetupComm(HANDLE h, DWORD, DWORD) {
  // The driver's queues are the kernel's; nothing to size.
  return Lookup(h) ? TRUE : FALSE;
}

BOOL SetCommState(HANDLE h, LPDCB dcb) {
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  if (!dcb) return SetError(sekBadSettings, EINVAL, "No line settings given");
  TLineSettings s;
  s.Baud = dcb->BaudRate;
  s.DataBits = dcb->ByteSize;
  s.Parity = dcb->Parity == ODDPARITY ? parOdd : dcb->Parity == EVENPARITY ? parEven : parNone;
  // The mapping above turns unknown parity values into parNone, so this check must come before
  // Configure or they would be applied as no parity.
  if (dcb->Parity > EVENPARITY) return SetError(sekBadSettings, EINVAL, "Unsupported parity");
  if (dcb->StopBits == ONE5STOPBITS) return SetError(sekBadSettings, EINVAL, "1.5 stop bits are not supported");
  s.StopBits = dcb->StopBits == TWOSTOPBITS ? 2 : 1;
  // A successful Configure also flushes both queues, so bytes still waiting are lost. If the
  // device has vanished, the port closes itself but its handle stays in the table until
  // CloseHandle.
  if (!e->Port.Configure(s)) {
    t_lastError = e->Port.LastError();
    return FALSE;
  }
  // Stored only after success, so GetCommState keeps reporting the last accepted record.
  e->State = *dcb;
  return TRUE;
}

BOOL GetCommState(HANDLE h, LPDCB dcb) {
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  if (!dcb) return SetError(sekBadSettings, EINVAL, "No record given");
  *dcb = e->State;
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts) {
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  // A null pointer is accepted and leaves the recorded values as they were.
  if (timeouts) e->Timeouts = *timeouts;
  return TRUE;
}

BOOL GetCommTimeouts(HANDLE h, LPCOMMTIMEOUTS timeouts) {
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  if (timeouts) *timeouts = e->Timeouts;
  return TRUE;
}

BOOL SetCommMask(HANDLE h, DWORD mask) {
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  e->Mask = mask;
  return TRUE;
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped) {
  // Cleared before any check, so a failed call cannot leave an old count behind.
  if (read) *read = 0;
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  if (overlapped) return SetError(sekOther, EINVAL, "Overlapped reads are not supported");
  if (!buffer && toRead > 0) return SetError(sekOther, EINVAL, "No buffer given");
  // Zero means nothing is waiting and still yields TRUE; callers must look at the count. A hang-up
  // comes back as -1.
  int n = e->Port.Read(buffer, toRead);
  if (n < 0) {
    t_lastError = e->Port.LastError();
    return FALSE;
  }
  if (read) *read = static_cast<DWORD>(n);
  return TRUE;
}

BOOL WriteFile(HANDLE h, const void* buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped) {
  if (written) *written = 0;
  TCommEntry* e = Lookup(h);
  if (!e) return FALSE;
  if (overlapped) return SetError(sekOther, EINVAL, "Overlapped writes are not supported");
  if (!buffer && toWrite > 0) return SetError(sekOther, EINVAL, "No buffer given");
  // Blocks until the driver has taken everything or the time budget runs out: 100 bytes at 9600
  // baud get 1000 + 104 ms. On failure the count stays 0, even if some bytes were already
  // accepted.
  if (!e->Port.Write(buffer, toWrite)) {
    t_lastError = e->Port.LastError();
    return FALSE;
  }
  if (written) *written = toWrite;
  return TRUE;
}

// Pointers obtained from CommPortOf dangle after this. Closing the same handle twice fails with
// sekNotOpen, since its number is not given to another port.
BOOL CloseHandle(HANDLE h) {
  auto it = Table().find(reinterpret_cast<std::uintptr_t>(h));
  if (it == Table().end()) return SetError(sekNotOpen, EBADF, "Invalid serial port handle");
  Table().erase(it);  // the port closes with its entry
  return TRUE;
}

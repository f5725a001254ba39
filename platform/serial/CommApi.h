#pragma once
// The Win32-style serial calls the console's link layer is written against, as a thin layer over
// TSerialPort. Only serial ports can be opened here. A handle is checked against the table of open
// ports, so a stale or invented handle fails instead of crashing. The time-outs are recorded and
// otherwise ignored: every read returns at once with what is waiting, which is what the console's
// short time-outs amount to.
#include "platform/rtl/WinTypes.h"
#include "platform/serial/SerialPort.h"

using LPCSTR = const char*;
using LPVOID = void*;
using LPDWORD = DWORD*;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000u;
constexpr DWORD EV_RXCHAR = 0x0001;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

// Line settings record; the fields the console fills.
struct DCB {
  DWORD DCBlength = sizeof(DCB);
  DWORD BaudRate = 0;
  DWORD fBinary = 1;
  DWORD fParity = 0;
  BYTE ByteSize = 8;
  BYTE Parity = NOPARITY;
  BYTE StopBits = ONESTOPBIT;
};
using LPDCB = DCB*;

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout = 0;
  DWORD ReadTotalTimeoutMultiplier = 0;
  DWORD ReadTotalTimeoutConstant = 0;
  DWORD WriteTotalTimeoutMultiplier = 0;
  DWORD WriteTotalTimeoutConstant = 0;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

// Opens the port `name` for reading and writing (other access, sharing and creation modes than the
// console's are refused). INVALID_HANDLE_VALUE on failure; CommLastError() tells why.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPVOID security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
// Parses "baud=9600 parity=N data=8 stop=1" (keys in any order, any case) into the record.
BOOL BuildCommDCBA(LPCSTR definition, LPDCB dcb);
BOOL SetupComm(HANDLE port, DWORD inQueue, DWORD outQueue);
BOOL SetCommState(HANDLE port, LPDCB dcb);
BOOL GetCommState(HANDLE port, LPDCB dcb);
BOOL SetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts);
BOOL GetCommTimeouts(HANDLE port, LPCOMMTIMEOUTS timeouts);
BOOL SetCommMask(HANDLE port, DWORD mask);
// Reads what is waiting, at most `toRead` bytes, without blocking.
BOOL ReadFile(HANDLE port, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped);
// Writes all bytes synchronously.
BOOL WriteFile(HANDLE port, const void* buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped);
BOOL CloseHandle(HANDLE port);

// The error of the last failed call above on this thread (kind, errno and reason).
const TSerialError& CommLastError();
// The port object behind a handle, or nullptr.
TSerialPort* CommPortOf(HANDLE port);

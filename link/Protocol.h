#pragma once
// The unit's serial protocol as the console speaks it.
//
// Rules a user can check:
// - A frame is ':' + two upper-case hexadecimal digits per byte (address, command code, data, LRC)
//   + CR LF; the LRC makes the 8-bit sum of address, code, data and LRC zero.
// - A received frame is good only when every character between ':' and CR LF is '0'-'9' or 'A'-'F',
//   there is an even number of them, at least address, code and LRC, and the sum is zero. Lower-case
//   digits, an odd count or any other character make the frame bad, like a wrong LRC.
// - A frame longer than kMaxFrameChars characters (':' through LF) is dropped as bad.
// - An answer whose data is shorter than what its command's handler reads is dropped
//   (AnswerLengthOk); the answer time-out is stopped by it all the same.
// - Crc16 is CRC-16/ARC (reflected 0xA001, start 0, no final inversion): "123456789" gives 0xBB3D.
#include <cstddef>

#include "platform/rtl/RtlTypes.h"

// Command codes of requests and answers, shared by the main window and the service windows.
enum TCommandCode : Byte {
  CMD50GetStatusBO = 50,
  CMD51StartStopMes = 51,
  CMD52GetMesChannel = 52,
  CMD53WriteConstChannel = 53,
  CMD54ReadConstChannel = 54,
  CMD55SignConstChannel = 55,
  CMD56WriteConstSens = 56,
  CMD57ReadConstSens = 57,
  CMD58SignConstSens = 58,
  CMD59WriteTarTabBlock = 59,
  CMD60ReadTarTabBlock = 60,
  CMD60InitATM168 = 60,
  CMD61SignTarTab = 61,
  CMD61Loader168 = 61,
  CMD62WriteTableConnection = 62,
  CMD62UARTOFF168 = 62,
  CMD63ReadTableConnection = 63,
  CMD64SignTableConnection = 64,
  CMD65WriteConstBO = 65,
  CMD66ReadConstBO = 66,
  CMD67SignConstBO = 67,
  CMD68WriteRelaySettings = 68,
  CMD69ReadRelaySettings = 69,
  CMD70SignRelaySettings = 70,
  CMD72ResetController = 72,
  CMD73GetArcState = 73,
  CMD74ReadArcBlock = 74,
  CMD75EraseArc = 75,
  CMD76ActiveRegOnOff = 76,
  CMD77SetTimeBO = 77,
  CMD78GetTimeBO = 78,
  CMD81GetBOInfo = 81,
  CMD82ChangeAdrBO = 82,
  CMD83GetLogState = 83,
  CMD84ReadLogBlock = 84,
  CMD85ClearLog = 85,
  CMD86WriteMemoryDumpBlock = 86,
  CMD87ReadMemoryDumpBlock = 87,
};

// Sizes of the link's buffers.
constexpr int kTxFrameSize = 700;
constexpr int kMaxRequestLength = 302;    // raw bytes of the longest request the text can hold
constexpr int kMaxFrameChars = 1024;      // longest accepted answer, ':' through LF
constexpr int kRxFrameSize = kMaxFrameChars + 3;
constexpr int kTarTabSlotCount = 11;
constexpr int kTarTabSlotSize = 400;

// Two's complement of the 8-bit sum of count bytes.
Byte FrameLrc(const Byte* bytes, std::size_t count);

// The wire text of raw bytes first..last of a request: ':', two digits per byte, CR LF.
AnsiString EncodeFrameText(const Byte* raw, int first, int last);

// Decodes the frame text held in rx (':' at [0], CR LF at [charCount - 2]) in place: the bytes go
// to rx[2], rx[3], ..., followed by CR LF. Returns the decoded length (bytes + 3, the index of the
// LF written) or -1 when the text is not an even number of upper-case hexadecimal digits holding at
// least address, code and LRC. lrcOk tells whether the sum is zero.
int DecodeFrameInPlace(Byte* rx, int charCount, bool& lrcOk);

// Whether an answer with this code and these data bytes carries all its handler reads.
bool AnswerLengthOk(Byte code, const Byte* data, int dataBytes);

// CRC-16/ARC over length bytes.
int Crc16(const Byte* data, int length);

// The report of answer 81: decoded is the decoded frame (address, code, data...), at least 25
// bytes long.
AnsiString FormatUnitInfo(const Byte* decoded);

/*
 * Carries bytes both ways between the serial port and whole frames. Outgoing, BuildRequest lays
 * out raw bytes and WriteFrame turns a range of them into text for one write. Incoming, ReadPort
 * fills RxFifo, CollectFrame assembles RxFrame from it, CheckAndDecodeFrame decodes that same
 * buffer in place, and QueueAnswer copies the result out for TakeAnswer. FrameText must therefore
 * be read before decoding, and QueueAnswer called before the buffer takes another frame.
 */
#include "link/SerialLink.h"

#include <cstring>

#include "platform/winsys/WinSysControl.h"

TSerialLink::~TSerialLink() { ClosePort(); }

void TSerialLink::FailPort(const TSerialError& error) {
  FPortError = error;
  // Other errors are only recorded: the handle stays open and a later read or write can try again.
  if (error.Kind == sekGone) ClosePort();
}

bool TSerialLink::OpenPort(const AnsiString& name) {
  ClosePort();
  FPortError = TSerialError();
  DCB dcb;
  COMMTIMEOUTS timeouts;
  timeouts.ReadIntervalTimeout = 1;
  timeouts.ReadTotalTimeoutMultiplier = 1;
  timeouts.ReadTotalTimeoutConstant = 3;
  timeouts.WriteTotalTimeoutMultiplier = 3;
  timeouts.WriteTotalTimeoutConstant = 1;
  if (!BuildCommDCBA("baud=9600 parity=N data=8 stop=1", &dcb)) {
    FPortError = CommLastError();
    return false;
  }
  HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    FPortError = CommLastError();
    return false;
  }
  // A driver that refuses the line settings fails the opening: the console would otherwise talk
  // at a speed the unit does not hear.
  if (!SetCommMask(h, EV_RXCHAR) || !SetCommState(h, &dcb) || !SetCommTimeouts(h, &timeouts) ||
      !SetupComm(h, 350, 350)) {
    FPortError = CommLastError();
    CloseHandle(h);
    return false;
  }
  // The members are set only after the handle is configured, so each failure above leaves
  // PortOpen() false and FPortName at its former value.
  CommHandle = h;
  FPortName = name;
  FWakeFd = CommPortOf(h)->Handle();
  winsys::AddWakeDescriptor(FWakeFd);
  return true;
}

bool TSerialLink::PortHasInput() const {
  // What the loop's own wait saw: asking the port itself would cost a system call per tick.
  return PortOpen() && winsys::DescriptorReadable(FWakeFd);
}

void TSerialLink::ClosePort() {
  if (CommHandle == INVALID_HANDLE_VALUE) return;
  winsys::RemoveWakeDescriptor(FWakeFd);  // the port may have closed its descriptor already (device gone)
  FWakeFd = -1;
  CloseHandle(CommHandle);
  CommHandle = INVALID_HANDLE_VALUE;
}

int TSerialLink::BuildRequest(Byte address, Byte code, const Byte* data, int count) {
  TxFrame[0] = ':';
  TxFrame[1] = address;
  TxFrame[2] = code;
  if (count > 0) std::memcpy(TxFrame + 3, data, static_cast<std::size_t>(count));
  // The LRC covers address, code and data but not the ':'. Address 1 and code 50 without data sum
  // to 51, so the LRC is 205 and the returned length 6; bytes 1..3 are then what WriteFrame needs.
  TxFrame[3 + count] = FrameLrc(TxFrame + 1, static_cast<std::size_t>(count) + 2);
  TxFrame[4 + count] = '\r';
  TxFrame[5 + count] = '\n';
  return count + 6;
}

bool TSerialLink::WriteFrame(const Byte* raw, int first, int last) {
  if (!PortOpen()) {
    FPortError = TSerialError{sekNotOpen, 0, "No serial port is open"};
    return false;
  }
  const AnsiString text = EncodeFrameText(raw, first, last);
  DWORD written = 0;
  if (!WriteFile(CommHandle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    FailPort(CommLastError());
    return false;
  }
  return true;
}

int TSerialLink::ReadPort(const std::function<void(Byte)>& echo) {
  if (!PortOpen()) return 0;
  Byte buffer[512];
  int total = 0;
  while (total < kMaxReadPerPass) {
    DWORD got = 0;
    if (!ReadFile(CommHandle, buffer, sizeof buffer, &got, nullptr)) {
      FailPort(CommLastError());
      return -1;
    }
    for (DWORD i = 0; i < got; ++i) {
      RxFifoPush(buffer[i]);
      if (echo) echo(buffer[i]);
    }
    total += static_cast<int>(got);
    // A read that does not fill the buffer means nothing more is waiting. Full reads go on until
    // 4096 bytes, eight buffers, so a busy line cannot hold the caller here.
    if (got < sizeof buffer) {
      winsys::DescriptorDrained(FWakeFd);
      break;
    }
  }
  return total;
}

TSerialLink::TCollectResult TSerialLink::CollectFrame() {
  for (;;) {
    const Byte c = RxFifoPop();
    if (c == 0) return crEnd;
    if (c == ':') {
      if (RxInFrame == 1) RxCount = 0;
      RxInFrame = 1;
    }
    if (RxInFrame != 1) continue;
    if (RxCount >= kMaxFrameChars) {
      ResetFrame();
      return crTooLong;
    }
    RxFrame[RxCount] = c;
    if (RxCount > 0 && RxFrame[RxCount - 1] == '\r' && c == '\n') RxFrameComplete = 1;
    // RxCount stays at the LF instead of moving past it, which FrameText and CheckAndDecodeFrame
    // rely on. ResetFrame must run before the next collection: with RxFrameComplete still 1, the
    // next ':' alone would be returned as a frame.
    if (RxFrameComplete == 1) {
      RxFrame[RxCount + 1] = 0;
      return crFrame;
    }
    ++RxCount;
  }
}

AnsiString TSerialLink::FrameText() const {
  if (RxFrameComplete != 1) return AnsiString();
  return AnsiString(reinterpret_cast<const char*>(RxFrame), static_cast<std::size_t>(RxCount) + 1);
}

bool TSerialLink::CheckAndDecodeFrame() {
  bool lrcOk = false;
  const int length = DecodeFrameInPlace(RxFrame, RxCount + 1, lrcOk);
  RxDecodedLength = length < 0 ? 0 : length;
  return length >= 0 && lrcOk;
}

void TSerialLink::ResetFrame() {
  RxFrameComplete = 0;
  RxInFrame = 0;
  RxCount = 0;
}

void TSerialLink::QueueAnswer() {
  // The decoded length is the byte count plus 3, so 6 is the shortest frame: address, code and
  // LRC. A length of 8 queues five bytes, two of them data.
  if (RxDecodedLength < 6) return;
  const auto bytes = static_cast<std::size_t>(RxDecodedLength - 3);
  FAnswers.emplace_back(reinterpret_cast<const char*>(DecodedFrame), bytes);
  FAnswerQueueBytes += bytes;
  // The newest answer is kept whatever its size, so the queue is never emptied here.
  while (FAnswerQueueBytes > kAnswerQueueLimit && FAnswers.size() > 1) {
    FAnswerQueueBytes -= FAnswers.front().size();
    FAnswers.pop_front();
  }
}

void TSerialLink::ClearAnswers() {
  FAnswers.clear();
  FAnswerQueueBytes = 0;
}

bool TSerialLink::TakeAnswer() {
  if (FAnswers.empty()) return false;
  const AnsiString bytes = std::move(FAnswers.front());
  FAnswers.pop_front();
  FAnswerQueueBytes -= bytes.size();
  // This fits: a frame of at most 1024 characters decodes to at most 510 bytes, and Answer also
  // has room for the CR LF.
  std::memcpy(Answer, bytes.data(), bytes.size());
  Answer[bytes.size()] = '\r';
  Answer[bytes.size() + 1] = '\n';
  AnswerBytes = static_cast<int>(bytes.size());
  return true;
}

#pragma once
// The link to the unit: the port, the transmit buffer, the byte queue and the frame being
// assembled. The main window is a link (it owns this state) and adds the timers, indicators and
// messages around it.
//
// Rules a user can check:
// - The port is opened with the unit's line settings (9600 baud, no parity, 8 data bits, 1 stop bit).
// - A request is TxFrame[1..length-3] as ':' + hex digits + CR LF, written in one call.
// - A reader pass takes every byte waiting on the port, at most kMaxReadPerPass, into the queue.
// - Assembly drops everything outside ':' ... CR LF; a ':' inside a frame starts it again; a 0x00
//   ends the pass and is dropped, the rest waits for the next pass; a frame growing past
//   kMaxFrameChars is dropped (reported as too long) and the next ':' starts afresh.
// - A good frame is queued as an answer the moment it is checked and handled later, in the order
//   the frames came: an answer whose handler waits in a dialog holds up only the handling of the
//   answers after it, never their assembly and check. The queue keeps at most kAnswerQueueLimit
//   bytes; beyond that the oldest answers are dropped.
#include <deque>
#include <functional>

#include "link/Protocol.h"
#include "link/RxFifo.h"
#include "platform/serial/CommApi.h"

class TSerialLink {
 public:
  static constexpr int kMaxReadPerPass = 4096;

  TSerialLink() = default;
  ~TSerialLink();
  TSerialLink(const TSerialLink&) = delete;
  TSerialLink& operator=(const TSerialLink&) = delete;

  // ---- the port --------------------------------------------------------------------------------
  // Closes a port held, opens and configures name (unchanged). False with the reason in
  // PortError() when it cannot be opened or configured; no handle is kept then.
  bool OpenPort(const AnsiString& name);
  void ClosePort();
  bool PortOpen() const { return CommHandle != INVALID_HANDLE_VALUE; }
  // Why the last opening, read or write failed.
  const TSerialError& PortError() const { return FPortError; }
  // The name the port was opened with.
  const AnsiString& PortName() const { return FPortName; }
  // Whether bytes (or the news that the device is gone) wait on the open port, as the program's
  // wait last found it. The wait covers the port from its opening to its closing: bytes arriving
  // wake it.
  bool PortHasInput() const;

  HANDLE CommHandle = INVALID_HANDLE_VALUE;

  // ---- sending ---------------------------------------------------------------------------------
  Byte TxFrame[kTxFrameSize] = {};
  // The prepared calibration-table frames (request 59), bytes 1..133 of a slot are sent.
  Byte TarTabSlots[kTarTabSlotCount][kTarTabSlotSize] = {};
  // Fills TxFrame by the request recipe (':', address, code, data, LRC, CR, LF) and returns the
  // length to send (data bytes + 6).
  int BuildRequest(Byte address, Byte code, const Byte* data, int count);
  // Writes raw[first..last] as one frame. False when no port is open or the write failed (a
  // device that is gone is closed).
  bool WriteFrame(const Byte* raw, int first, int last);

  // ---- receiving -------------------------------------------------------------------------------
  TRxFifo RxFifo;
  void RxFifoPush(Byte b) { RxFifo.Push(b); }
  Byte RxFifoPop() { return RxFifo.Pop(); }
  // Moves what waits on the port into the queue, handing each byte to echo when given. The number
  // of bytes read, or -1 when the port failed (PortError(); a device that is gone is closed).
  int ReadPort(const std::function<void(Byte)>& echo = nullptr);

  Byte RxFrame[kRxFrameSize] = {};
  int RxCount = 0;
  Byte RxInFrame = 0;
  Byte RxFrameComplete = 0;
  int RxDecodedLength = 0;
  // The decoded answer: [0] address, [1] command code, [2 + k] data byte k.
  Byte* const DecodedFrame = RxFrame + 2;
  int DataBytes() const { return RxDecodedLength - 6; }

  enum TCollectResult { crEnd, crFrame, crTooLong };
  // Takes bytes from the queue into RxFrame until a frame is complete (crFrame: ':' .. CR LF and a
  // zero byte in RxFrame, RxCount at its LF), the queue is empty or gives 0x00 (crEnd), or the frame
  // grows past kMaxFrameChars (crTooLong: dropped, the frame state reset).
  TCollectResult CollectFrame();
  // The text of the complete frame, ':' through LF, before it is decoded.
  AnsiString FrameText() const;
  // Decodes the complete frame in place; true when it is well formed and its LRC is good.
  bool CheckAndDecodeFrame();
  // Back to idle: the next ':' starts a frame at index 0.
  void ResetFrame();

  // ---- answers waiting to be handled -------------------------------------------------------------
  static constexpr std::size_t kAnswerQueueLimit = TRxFifo::kLimit / 2;
  // Queues the frame CheckAndDecodeFrame just found good (address through LRC).
  void QueueAnswer();
  bool AnswerWaiting() const { return !FAnswers.empty(); }
  void ClearAnswers();
  // The oldest waiting answer becomes the one handled (Answer, AnswerBytes); false when none waits.
  bool TakeAnswer();
  // The answer handled: [0] address, [1] command code, [2 + k] data byte k, then the LRC, CR, LF.
  // Assembly and checks never touch it, so a handler may read it across a dialog's wait.
  Byte Answer[kRxFrameSize] = {};
  int AnswerBytes = 0;  // address through LRC
  int AnswerDataBytes() const { return AnswerBytes - 3; }

 private:
  void FailPort(const TSerialError& error);
  std::deque<AnsiString> FAnswers;
  std::size_t FAnswerQueueBytes = 0;
  TSerialError FPortError;
  AnsiString FPortName;
  int FWakeFd = -1;  // the port's descriptor as the program's wait knows it
};

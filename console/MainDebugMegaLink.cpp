// The main window's link: opening the port, sending, reading, assembling, the answer time-out and
// the indicators.
#include "console/MainDebugMega.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "link/MessageForm.h"
#include "link/NumberText.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/StrUtils.h"
#include "platform/winsys/WinSysControl.h"

namespace {

// The Russian reason per kind of failure; %s is the device.
struct TPortReason {
  TSerialErrorKind Kind;
  const char* Text;
};
const TPortReason kPortReasons[] = {
    {sekBadName, "Имя порта не задано."},
    {sekNotFound, "Устройство %s не найдено."},
    {sekNoPermission, "Нет прав на доступ к %s: пользователь должен входить в группу dialout."},
    {sekBusy, "Порт %s занят другой программой."},
    {sekExclusive, "Порт %s заблокирован для монопольного доступа."},
    {sekNotATerminal, "%s не является последовательным портом."},
    {sekBadSettings, "Драйвер порта %s не принял настройки линии."},
    {sekGone, "Устройство %s отключено."},
    {sekNotOpen, "Порт %s не открыт."},
    {sekTimeout, "Порт %s не принимает данные."},
};

}  // namespace

AnsiString PortErrorText(const TSerialError& Error, const AnsiString& Name) {
  const AnsiString device = TSerialPort::DevicePathFor(Name);
  for (const TPortReason& r : kPortReasons) {
    if (r.Kind != Error.Kind) continue;
    AnsiString text = Utf8ToAnsi(r.Text);
    const std::size_t at = text.find("%s");
    if (at != AnsiString::npos) text.replace(at, 2, device);
    return text;
  }
  return "Ошибка порта "_a + device + " (" + IntToStr(Error.Errno) + ").";
}

AnsiString PortPanelName(const AnsiString& Name) {
  const AnsiString device = TSerialPort::DevicePathFor(Name);
  if (device != Name && TSerialPort::DevicePathFor(device) == device && UpperCase(Name).rfind("COM", 0) == 0) return Name;
  std::string path = OsPath(device);
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  AnsiString shown = OsTextToAnsi(path);
  if (shown.rfind("/dev/", 0) == 0) return shown.substr(5);
  return ExtractFileName(shown);
}

bool TMainForm::OpenCommPort(const AnsiString& Name) {
  if (OpenPort(Name)) {
    WriteSetting("CurrCOMM", Name);
    ShowPortName(Name);
    return true;
  }
  Report("Порт занят"_a + "\n" + PortErrorText(PortError(), Name), MsgKindError);
  // The stored name stays: an adapter unplugged at start is tried again at the next start.
  ShowPortName(AnsiString());
  return false;
}

Byte TMainForm::UnitAddress() const { return UnitAddressOf(PanelText(4)); }

void TMainForm::SendFrame(const Byte* Frame, int Last) {
  TXBar->SetPosition(10);
  TXBarTimer->SetEnabled(true);
  if (!WaitAnsewerTimer->GetEnabled()) {
    // A bad frame before this request is no damaged answer to it.
    FLineFault = lfNone;
    FAwaited.clear();
  }
  FAwaited.push_back({Frame[2], winsys::Now()});
  WaitAnsewerTimer->SetEnabled(true);
  if (!WriteFrame(Frame, 1, Last) && PortError().Kind == sekGone) PortLost();
}

int TMainForm::SendRawFrame(int Length) {
  SendFrame(TxFrame, Length - 3);
  return Length;
}

void TMainForm::SendTableSlot(int Slot) {
  if (Slot >= 0 && Slot < kTarTabSlotCount) SendFrame(TarTabSlots[Slot], 133);
}

void TMainForm::SendRequest(Byte Code, const Byte* Data, int Count) {
  const Byte address = UnitAddress();  // raises before anything is touched
  SendRawFrame(BuildRequest(address, Code, Data, Count));
}

Byte* TMainForm::TableSlot(int Slot) { return TarTabSlots[Slot]; }

bool TMainForm::ReaderOn() const { return RSTimer->GetEnabled(); }
void TMainForm::SetReaderOn(bool On) { RSTimer->SetEnabled(On); }
bool TMainForm::AssemblerOn() const { return GetRSListTimer->GetEnabled(); }
void TMainForm::SetAssemblerOn(bool On) { GetRSListTimer->SetEnabled(On); }

void TMainForm::SetAnswerTimeout(int Seconds) { WaitAnsewerTimer->SetInterval(static_cast<Cardinal>(Seconds) * 1000u); }

bool TMainForm::LineMonitorReceives() const { return LineMonitorOn != 0; }
void TMainForm::SetLineMonitorReceives(bool On) { LineMonitorOn = On ? 1 : 0; }

void TMainForm::SetLineMonitorHooks(TByteHook ByteHook, TFrameHook FrameHook) {
  LineMonitorByteHook = std::move(ByteHook);
  LineMonitorFrameHook = std::move(FrameHook);
}

TWinControl* TMainForm::LinkWindow() { return this; }

void TMainForm::PortLost() {
  const AnsiString name = PortName();
  const TSerialError error = PortError();
  RSTimer->SetEnabled(false);
  ShowPortName(AnsiString());
  // No answer can come now: the transfers end here, and no time-out follows for them.
  WaitAnsewerTimer->SetEnabled(false);
  FAwaited.clear();
  FLineFault = lfNone;
  const AnsiString ended = EndTransfers();
  Report("Связь с портом "_a + name + " потеряна."_a + "\n" + PortErrorText(error, name) + ended, MsgKindError);
}

void TMainForm::RSTimerTimer(TObject*) {
  std::function<void(Byte)> echo;
  if (LineMonitorOn == 1 && LineMonitorByteHook) echo = LineMonitorByteHook;
  if (ReadPort(echo) < 0 && !PortOpen()) PortLost();
}

void TMainForm::GetRSListTimerTimer(TObject*) { AssembleFrames(); }

void TMainForm::AssembleFrames() {
  TakeArrivedFrames();
  // A handler waiting in a dialog still reads its answer: the answers after it wait their turn.
  if (FDispatching) return;
  FDispatching = true;
  struct TDispatchEnd {
    bool& flag;
    ~TDispatchEnd() { flag = false; }
  } end{FDispatching};
  while (TakeAnswer()) DispatchResponse();
}

void TMainForm::NoteBadFrame(TLineFault Fault) {
  CRCFailedInicator->SetPosition(10);
  CRCFailedTimer->SetEnabled(true);
  // Only while a request waits is a bad frame its answer.
  if (WaitAnsewerTimer->GetEnabled()) FLineFault = Fault;
}

void TMainForm::TakeArrivedFrames() {
  for (;;) {
    const TCollectResult r = CollectFrame();
    if (r == crEnd) break;
    if (r == crTooLong) {
      NoteBadFrame(lfTooLong);
      continue;
    }
    if (LineMonitorOn == 1 && LineMonitorFrameHook) LineMonitorFrameHook(FrameText());
    RXBar->SetPosition(10);
    RXBarTimer->SetEnabled(true);
    const bool good = CheckAndDecodeFrame();
    if (good) {
      AnswerArrived(DecodedFrame[1]);
      AdoptAddress(DecodedFrame[0]);
      QueueAnswer();
    } else {
      NoteBadFrame(RxDecodedLength > 0 ? lfBadLrc : lfBadFrame);
    }
    ResetFrame();
  }
}

void TMainForm::AnswerArrived(Byte Code) {
  const auto answered = std::find_if(FAwaited.begin(), FAwaited.end(), [Code](const TAwaited& a) { return a.Code == Code; });
  // A unit in active mode sends its measurements unasked: they answer no request but a poll.
  if (answered == FAwaited.end()) return;
  FAwaited.erase(answered);
  if (!FAwaited.empty()) return;
  // The unit answered in time, whenever its answer is handled.
  WaitAnsewerTimer->SetEnabled(false);
  FLineFault = lfNone;
}

namespace {

// The first line of a time-out's message, by what the frames since the send showed (TLineFault).
const char* const kUnansweredTexts[] = {
    "Истек интервал ожидания ответа от БО.",
    "Ответ БО поврежден (ошибка контрольной суммы).",
    "Ответ БО поврежден (недопустимые символы в кадре).",
    "Ответ БО поврежден (кадр не закончен).",
};

}  // namespace

void TMainForm::WaitAnsewerTimerTimer(TObject*) {
  WaitAnsewerTimer->SetEnabled(false);
  // The request the time-out ran for has its answer: the oldest left gets its own time, counted
  // again from now (so never less).
  if (!FAwaited.empty() && winsys::Now() - FAwaited.front().SentAt < static_cast<std::int64_t>(WaitAnsewerTimer->GetInterval())) {
    WaitAnsewerTimer->SetEnabled(true);
    return;
  }
  FAwaited.clear();
  const AnsiString cause = Utf8ToAnsi(kUnansweredTexts[FLineFault]);
  FLineFault = lfNone;
  // Before the message waits: an answer that comes while it is shown finds no transfer to drive.
  const AnsiString ended = EndTransfers();
  // A transfer cut is always told; a bare time-out once at a time.
  if (ended.empty() && FTimeoutShown) return;
  const bool shown = FTimeoutShown;
  FTimeoutShown = true;
  struct TShown {
    bool& flag;
    bool before;
    ~TShown() { flag = before; }
  } restore{FTimeoutShown, shown};
  Report(cause + ended, MsgKindError);
}

void TMainForm::TXBarTimerTimer(TObject*) {
  TXBar->SetPosition(0);
  TXBarTimer->SetEnabled(false);
}

void TMainForm::RXBarTimerTimer(TObject*) {
  RXBar->SetPosition(0);
  RXBarTimer->SetEnabled(false);
}

void TMainForm::CRCFailedTimerTimer(TObject*) {
  CRCFailedInicator->SetPosition(0);
  CRCFailedTimer->SetEnabled(false);
}

#include "windows/RSMonitor.h"

#include "console/MainDebugMega.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"

TDataRSForm* DataRSForm = nullptr;

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte the two characters at text[at] encode, or -1.
int HexPair(const AnsiString& text, std::size_t at) {
  if (text.size() < at + 2) return -1;
  const int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

}  // namespace

TDataRSForm::~TDataRSForm() {
  if (MainForm) {
    MainForm->LineMonitorOn = 0;
    MainForm->LineMonitorByteHook = nullptr;
    MainForm->LineMonitorFrameHook = nullptr;
  }
  if (DataRSForm == this) DataRSForm = nullptr;
}

void TDataRSForm::DoCreate() {
  if (MainForm) {
    MainForm->LineMonitorByteHook = [this](Byte b) { AddByte(b); };
    MainForm->LineMonitorFrameHook = [this](const AnsiString& text) { AddFrame(text); };
  }
  TForm::DoCreate();
}

void TDataRSForm::RSDataRecivClick(TObject*) {
  if (MainForm->LineMonitorOn != 0) {
    RSDataReciv->SetCaption("Начать прием"_a);
    MainForm->LineMonitorOn = 0;
  } else {
    RSDataReciv->SetCaption("Остановить прием"_a);
    MainForm->LineMonitorOn = 1;
  }
}

void TDataRSForm::FormClose(TObject*, TCloseAction&) {
  RSDataReciv->SetCaption("Начать прием"_a);
  if (MainForm) MainForm->LineMonitorOn = 0;
}

void TDataRSForm::ClearButtonClick(TObject*) {
  LineRSMemo->Lines()->Clear();
  DataRS->Lines()->Clear();
  AdrBO->SetText(AnsiString());
  MsgNum->SetText(AnsiString());
}

void TDataRSForm::AddByte(Byte Value) {
  static const char kDigits[] = "0123456789ABCDEF";
  const char line[2] = {kDigits[Value >> 4], kDigits[Value & 0x0F]};
  LineRSMemo->Lines()->Add(AnsiString(line, 2));
}

void TDataRSForm::AddFrame(const AnsiString& FrameText) {
  // The entry is the frame as it came; its CR LF ends the memo line.
  AnsiString entry = FrameText;
  if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, "\r\n") == 0) entry.resize(entry.size() - 2);
  DataRS->Lines()->Add(entry);
  const int address = HexPair(FrameText, 1), code = HexPair(FrameText, 3);
  if (address < 0 || code < 0 || address == 0x10) return;
  AdrBO->SetText(IntToStr(address));
  MsgNum->SetText(IntToStr(code));
}

RK4T_PUBLISHED(TDataRSForm)

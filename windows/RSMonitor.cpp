#include "windows/RSMonitor.h"

#include "link/UnitLink.h"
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
  if (UnitLink) {
    UnitLink->SetLineMonitorReceives(false);
    UnitLink->SetLineMonitorHooks(nullptr, nullptr);
  }
  if (DataRSForm == this) DataRSForm = nullptr;
}

void TDataRSForm::DoCreate() {
  if (UnitLink)
    UnitLink->SetLineMonitorHooks([this](Byte b) { AddByte(b); }, [this](const AnsiString& text) { AddFrame(text); });
  TForm::DoCreate();
}

void TDataRSForm::RSDataRecivClick(TObject*) {
  if (UnitLink->LineMonitorReceives()) {
    RSDataReciv->SetCaption("Начать прием"_a);
    UnitLink->SetLineMonitorReceives(false);
  } else {
    RSDataReciv->SetCaption("Остановить прием"_a);
    UnitLink->SetLineMonitorReceives(true);
  }
}

void TDataRSForm::FormClose(TObject*, TCloseAction&) {
  RSDataReciv->SetCaption("Начать прием"_a);
  if (UnitLink) UnitLink->SetLineMonitorReceives(false);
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

#include "windows/ConstWindows.h"

#include "console/MainDebugMega.h"
#include "link/MessageForm.h"
#include "platform/rtl/CodePage.h"

bool AskConstQuestion(TWinControl* Calling, const AnsiString& Question) {
  return ShowMessageDialogFor(MessagesForm, Question, "Диалог системы"_a, MsgKindQuestion, MainForm, Calling) ==
         MsgResultYes;
}

bool AskConstQuestion(TWinControl* Calling, const char* Question) {
  return AskConstQuestion(Calling, Utf8ToAnsi(Question));
}

void TellConst(TWinControl* Calling, const AnsiString& Text, int Kind) {
  ShowMessageDialogFor(MessagesForm, Text, "Сообщение системы"_a, Kind, MainForm, Calling);
}

AnsiString CellRefusalText(const AnsiString& Where, const AnsiString& Text, bool Number, const char* Action) {
  return Where + ": значение "_a + Text +
         (Number ? " вне допустимого диапазона. "_a : " не является числом. "_a) + Utf8ToAnsi(Action);
}

void SendConstRequest(Byte Code, const Byte* Data, int Count) {
  MainForm->SendRawFrame(MainForm->BuildRequest(MainForm->UnitAddress(), Code, Data, Count));
}

void ReportSignature(TWinControl* Calling, int Stored, const Byte* Crc) {
  // The stored signature is kept: the same answer again gives the same report.
  const int unit = Crc[0] * 256 + Crc[1];
  TellConst(Calling, Stored == unit ? "Сигнатура совпадает"_a : "Сигнатура не совпадает"_a, MsgKindInfo);
}

/*
 * Puts the service windows' questions and reports through one message dialog, passing along the
 * calling window, and builds the texts shown there. Nothing is remembered between calls: line
 * lists and pending flags belong to the caller and are changed in place.
 */
#include "windows/ConstWindows.h"

#include <utility>

#include "link/MessageForm.h"
#include "link/UnitLink.h"
#include "platform/rtl/CodePage.h"

// Any result but Yes counts as declining.
bool AskConstQuestion(TWinControl* Calling, const AnsiString& Question) {
  return ShowMessageDialogFor(MessagesForm, Question, "Диалог системы"_a, MsgKindQuestion, MessageOwner(), Calling) ==
         MsgResultYes;
}

bool AskConstQuestion(TWinControl* Calling, const char* Question) {
  return AskConstQuestion(Calling, Utf8ToAnsi(Question));
}

void TellConst(TWinControl* Calling, const AnsiString& Text, int Kind) {
  ShowMessageDialogFor(MessagesForm, Text, "Сообщение системы"_a, Kind, MessageOwner(), Calling);
}

AnsiString CellRefusalText(const AnsiString& Where, const AnsiString& Text, bool Number, const char* Action) {
  return Where + ": значение "_a + Text +
         (Number ? " вне допустимого диапазона. "_a : " не является числом. "_a) + Utf8ToAnsi(Action);
}

// Crc must hold two bytes; 0x12, 0x34 make 4660, which Stored has to equal.
void ReportSignature(TWinControl* Calling, int Stored, const Byte* Crc) {
  // The stored signature is kept: the same answer again gives the same report.
  const int unit = Crc[0] * 256 + Crc[1];
  TellConst(Calling, Stored == unit ? "Сигнатура совпадает"_a : "Сигнатура не совпадает"_a, MsgKindInfo);
}

void AddLine(AnsiString& Lines, const AnsiString& Line) {
  if (!Lines.empty()) Lines += "\n";
  Lines += Line;
}

// The flag is cleared as it is read, so a repeated call adds nothing.
void AddLostAnswer(AnsiString& Lost, bool& Pending, const char* Text) {
  if (std::exchange(Pending, false)) AddLine(Lost, Utf8ToAnsi(Text));
}

#pragma once
// What the service windows share: their questions and reports (through the message dialog, the
// window itself blocked), the warning that names a refused cell and the report of a signature
// answer.
#include "platform/forms/Controls.h"
#include "platform/rtl/RtlTypes.h"

// The unit keeps its fields unsigned (a value read back is shown so): a byte, a 16-bit word, the
// 24-bit full volume. A negative value would reach it as its low bits and come back as another.
inline constexpr Int64 kByteFieldMax = 255, kWordFieldMax = 65535, kWideFieldMax = 16777215;
// The end of a refusal's text for a write and for a signature.
inline constexpr char kWriteCancelled[] = "Запись отменена.";
inline constexpr char kSignCancelled[] = "Чтение сигнатуры отменено.";

// "Да"/"Нет" (caption "Диалог системы"); true for "Да".
bool AskConstQuestion(TWinControl* Calling, const AnsiString& Question);
bool AskConstQuestion(TWinControl* Calling, const char* Question);
// A report with the caption "Сообщение системы".
void TellConst(TWinControl* Calling, const AnsiString& Text, int Kind);
// "<where>: значение <text> вне допустимого диапазона. <action>" or "... не является числом. ...".
AnsiString CellRefusalText(const AnsiString& Where, const AnsiString& Text, bool Number, const char* Action);
// Compares the unit's CRC (high byte first at Crc) with the stored one, which is kept, and reports.
void ReportSignature(TWinControl* Calling, int Stored, const Byte* Crc);

// Line appended to Lines, after a line feed unless Lines is empty.
void AddLine(AnsiString& Lines, const AnsiString& Line);
// When Pending was set (a request whose answer will not come now), clears it and adds Text to
// Lost on a line of its own.
void AddLostAnswer(AnsiString& Lost, bool& Pending, const char* Text);

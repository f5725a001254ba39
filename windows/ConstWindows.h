#pragma once
// What the service windows share: their questions and reports (through the message dialog, the
// window itself blocked), the warning that names a refused cell and the report of a signature
// answer.
#include "platform/forms/Controls.h"
#include "platform/rtl/RtlTypes.h"

// A 16-bit field of a block takes a signed or an unsigned value.
inline constexpr Int64 kWordFieldMin = -32768, kWordFieldMax = 65535;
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

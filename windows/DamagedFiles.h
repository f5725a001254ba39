#pragma once
// A service file that exists but cannot be taken: told apart from a missing one, named with its
// reason, and never replaced unasked.
//
// Rules a user can check:
// - A missing file gets the window's own question and, declined, its own warning.
// - A file that cannot be opened or read (no permission, a read error) is named with the reason:
//   "Файл <name> не удается прочитать: <reason>. Работа с константами не возможна". Nothing is
//   offered and nothing on disk changes.
// - An empty file, or one whose bytes the window cannot take (a text file of numbers that does not
//   read whole, windows/ConstFileText.h; the relay table when the grid refuses it or it names no
//   cell of the outputs), is named in
//   the question "Файл <name> пуст." or "Файл <name> поврежден: <reason>.", followed on two more
//   lines by "Заменить его файлом со значениями по умолчанию?" and "Прежний файл будет сохранен
//   под именем <name>.corrupt-<YYYYMMDD-HHMMSS>." (with "-2", "-3", ... when that name is taken).
// - "Да" renames the file to that name in its folder before anything else; only then are the
//   defaults written. When it cannot be renamed nothing is written and the warning names why.
// - Any other answer: "Файл <name> оставлен без изменений. Работа с константами не возможна"; the
//   folder stays as it was.
#include <functional>
#include <string_view>

#include "platform/forms/Controls.h"
#include "platform/rtl/RtlTypes.h"

// Why a file's bytes cannot be taken (Russian, to follow "поврежден: "); empty when they can.
using TFileDamage = std::function<AnsiString(std::string_view Bytes)>;

struct TServiceFile {
  AnsiString Path;             // the file, below the working folder
  AnsiString Name;             // as the messages name it
  AnsiString MissingQuestion;  // the window's question for a missing file
  AnsiString MissingRefusal;   // its warning when the engineer declines
  TFileDamage Damage;          // may be empty: only an empty file is then refused
};

enum class TFileOffer {
  Use,            // the file is there and its bytes are taken
  WriteDefaults,  // the engineer agreed: the place is free (missing, or the file kept aside)
  Refused,        // declined or impossible; the message was shown
};

// What to do with a service file of an interactive reader; Bytes holds its contents for Use.
TFileOffer OfferServiceFile(const TServiceFile& File, TWinControl* Calling, AnsiString& Bytes);

// The question for a file found damaged after it was offered (Reason as TFileDamage gives it; empty
// for an empty file): true once the engineer agreed and the file was kept aside, false after the refusal's warning.
bool ReplaceDamagedFile(const TServiceFile& File, const AnsiString& Reason, TWinControl* Calling);

// Takes a text file of an interactive reader: as OfferServiceFile, writing Defaults on consent
// ("Невозможно создать файл <name>. Работа с константами не возможна" when that fails). Bytes holds
// what the reader parses.
bool TakeServiceFile(const TServiceFile& File, const AnsiString& Defaults, TWinControl* Calling, AnsiString& Bytes);

// The first control byte (below 0x20 and not in Allowed, or 0x7F) with its line, as a damage.
AnsiString ControlByteDamage(std::string_view Bytes, std::string_view Allowed);

// Whether bytes are UTF-16 text (Notepad's "Unicode", iconv, a script): a UTF-16 byte-order mark, or
// a first character of ASCII with a zero byte beside it.
bool IsUtf16Text(std::string_view Bytes);

// A line of a damaged file as its reason quotes it: in «», its first 40 characters.
AnsiString QuotedLine(std::string_view Line);

enum class TFileState { Missing, Unreadable, Readable };
// Reads the whole file at Path into Bytes; Reason says why it could not be read ("нет прав на
// чтение", ...).
TFileState ReadServiceFile(const AnsiString& Path, AnsiString& Bytes, AnsiString& Reason);

// The name beside Path that a damaged file is kept under now: "<Path>.corrupt-<time>", numbered
// when taken.
AnsiString AsideName(const AnsiString& Path);

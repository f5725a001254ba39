#pragma once
// Where the service files lie below the working folder, and how one is found there.
//
// Rules a user can check:
// - "Служебные" holds "Константы БО" (connection table, main constants, relay table), "Константы
//   датчиков" (channel and sensor constants) and "Градуировочные таблицы" (calibration tables).
// - A service file is found whatever the letter case of its name ("CONSTBO.TXT" from a stick
//   formatted FAT is "ConstBO.txt"): reading, saving, replacing a damaged file and laying down the
//   defaults all use the file that is there, so no second file ever comes beside it. When a folder
//   holds the name in its own spelling and in another case, the own spelling is the one used.
#include "platform/rtl/RtlTypes.h"

AnsiString ServiceFolder();
AnsiString UnitConstFolder();
AnsiString SensorConstFolder();
AnsiString TarFolder();

// The path of the file Name in Folder as it lies there (see above); Folder joined with Name when
// there is none, the name a new file gets.
AnsiString FindServiceFile(const AnsiString& Folder, const AnsiString& Name);
// Only the name part of FindServiceFile's result.
AnsiString ServiceFileName(const AnsiString& Folder, const AnsiString& Name);

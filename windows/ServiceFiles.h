#pragma once
// The service files of a fresh working folder: laid down once so that every service window opens
// on them without asking to create folders or default files.
//
// Rules a user can check:
// - The files are those the windows offer to create, with the same contents: the calibration
//   tables "Служебные/Градуировочные таблицы/TarTab1.txt" .. "TarTab8.txt", "ConnectionTable.txt",
//   "ConstBO.txt" and "RelaySettings.tbl" in "Служебные/Константы БО", and "ChannelConst_<a>.txt"
//   and "SensorConst_<a>.txt" in "Служебные/Константы датчиков" for every sensor address a (not 0)
//   of the connection table as it lies in the folder afterwards, the engineer's own included.
// - A file already there is never written, whatever it holds, in any letter case ("tartab3.txt",
//   "CONSTBO.TXT"). Missing folders are created.
// - The relay table is the relay window's own grid file, so the application object must exist.
#include <vector>

#include "platform/rtl/RtlTypes.h"

// Writes the missing files below the working folder; returns their paths relative to it, in the
// order written. A file that cannot be written raises the file layer's exception; the files
// written before it stay.
std::vector<AnsiString> WriteMissingServiceFiles();

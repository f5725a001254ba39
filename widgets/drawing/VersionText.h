#pragma once
// The Version property of the widgets: four numbers packed into one value (major in the top byte,
// then minor, release and build), printed as "major.minor.release.build".
#include "platform/rtl/Format.h"
#include "platform/rtl/WinTypes.h"

inline AnsiString VersionText(DWORD Nr) {
  return Format("%d.%d.%d.%d", {int((Nr >> 24) & 0xFF), int((Nr >> 16) & 0xFF), int((Nr >> 8) & 0xFF), int(Nr & 0xFF)});
}

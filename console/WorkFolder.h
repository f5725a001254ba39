#pragma once
// The console's working folder: the current folder when the program started, taken once. The
// console reaches its files by full paths from it and never changes the current folder, so a file
// operation cannot leave the program in another folder.
#include "platform/rtl/RtlTypes.h"

// Takes the current folder as the working folder; later calls keep the first one.
void CaptureWorkFolder();
// The working folder (8-bit text), taken at the first call if CaptureWorkFolder was not called.
const AnsiString& WorkFolder();

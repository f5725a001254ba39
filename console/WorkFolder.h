#pragma once
// The folders the console works in: its working folder (the current folder at start; every file of
// the console lies below it) and its settings folder. Their names are taken as the system gives
// them, letters Windows-1251 lacks included ("Jürgen"). A folder the program cannot name (its name
// is not UTF-8, or it was removed) is refused at start: the console says why and ends, having
// written nothing, rather than write its files somewhere else.
#include "platform/rtl/RtlTypes.h"

// Why the console cannot work in its folders, in Russian; empty text when it can.
AnsiString UnusableFoldersText();

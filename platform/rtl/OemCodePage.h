#pragma once
// The OEM code page (866) of the console's locale, as CharToOem and OemToChar convert: byte for
// byte, "?" for a character the other page lacks.
#include <string_view>

#include "platform/rtl/RtlTypes.h"

AnsiString AnsiToOem(std::string_view ansi);
AnsiString OemToAnsi(std::string_view oem);

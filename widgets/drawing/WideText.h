#pragma once
// Encoded wide text: Unicode kept inside an 8-bit cell string as the marker "|\" followed by the
// high and low byte of each UTF-16 unit. Holders of cell text must keep zero bytes for it.
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// True when s starts with the marker (the marker elsewhere means nothing).
bool IsEncodedWideStr(std::string_view s);
AnsiString EncodeWideStr(std::u16string_view w);
// A text without the marker is converted through the code page; an odd last byte is ignored.
WideString DecodeWideStr(std::string_view s);

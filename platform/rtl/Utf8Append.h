#pragma once
// UTF-8 written one code point at a time (the code page conversions and the XML readers share it).
#include <string>

// Appends the code point (below U+110000) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

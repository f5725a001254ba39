#pragma once
// The condition language of the grid's filter and find: comparisons with numbers, dates and texts,
// wildcard patterns, negation, and terms joined by "&" (and), "|", ";", "^" (or) and "(" groups,
// applied strictly from left to right. Nothing is kept between calls and nothing is raised.
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// The whole expression against one cell text.
bool MatchStrEx(std::string_view expression, std::string_view cell, bool caseSensitive);
// One term; without caseSensitive both texts are upper-cased with the code page's letters.
bool MatchStr(std::string_view term, std::string_view cell, bool caseSensitive);
// One term against one text, both zero-terminated.
bool Matches(const char* term, const char* text);

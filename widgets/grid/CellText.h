#pragma once
// Cell texts and the texts of other programs. A cell holds 8-bit text (Windows-1251) or, where the
// code page cannot hold a text, a wide cell: "|\" and the text's UTF-16 units (WideText.h), told by
// those two leading bytes. An 8-bit text that starts with "|\" (a pattern, a Windows path) would be
// taken for such a stored form, so it is kept as a wide cell of its characters instead.
//
// Rules a user can check:
// - Every road by which outside text becomes a cell (a paste from any program, a drop, typing into
//   a cell, the text file and workbook readers) goes through CellTextFrom*: what the code page holds
//   and does not start with "|\" is stored as 8-bit text, anything else as a wide cell.
// - Every writer for other programs takes a cell's characters through CellTextTo*, never the
//   stored bytes.
#include <string>
#include <string_view>

#include "platform/rtl/RtlTypes.h"

// A text from outside as a cell holds it.
AnsiString CellTextFromWide(std::u16string_view Wide);
AnsiString CellTextFromUtf8(std::string_view Utf8);
AnsiString CellTextFromAnsi(std::string_view Ansi);

// A cell's characters.
std::u16string CellTextToUtf16(const AnsiString& Text);
std::string CellTextToUtf8(const AnsiString& Text);
// In the code page, "?" for each character it lacks (one for a character above U+FFFF too).
AnsiString CellTextToAnsi(const AnsiString& Text);

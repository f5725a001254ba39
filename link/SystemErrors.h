#pragma once
// The reasons of failed system calls as the console names them to the engineer: a table per kind
// of operation (reading, writing, renaming) of the reasons one can act on; any other reason is
// named by its number.
#include <cstddef>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/RtlTypes.h"

struct TErrnoText {
  int Errno;
  const char* Text;  // UTF-8
};

template <std::size_t N>
AnsiString ErrnoText(const TErrnoText (&Table)[N], int Err) {
  for (const TErrnoText& t : Table)
    if (t.Errno == Err) return Utf8ToAnsi(t.Text);
  return "ошибка системы "_a + IntToStr(Err);
}

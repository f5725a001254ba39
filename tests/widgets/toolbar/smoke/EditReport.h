#pragma once
// The smoke programs' edit: each change of its text is printed as "text", its bytes in hex and " .",
// for the tests to read what the keys typed.
#include <cstdio>

#include "platform/forms/StdEdits.h"

inline void ReportEditText(TEdit* Edit) {
  Edit->OnChange = [Edit](TObject*) {
    std::printf("text");
    for (unsigned char c : Edit->GetText()) std::printf(" %02X", c);
    std::printf(" .\n");
    std::fflush(stdout);
  };
}

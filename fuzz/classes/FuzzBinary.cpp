// The binary form reader: "TPF0" component streams (cell streams, the private clipboard format).
#include "FuzzComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzRead(Data, Size, false);
  return 0;
}

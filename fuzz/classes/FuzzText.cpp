// The text form reader: "object ... end" form resources.
#include "FuzzComponents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzRead(Data, Size, true);
  return 0;
}

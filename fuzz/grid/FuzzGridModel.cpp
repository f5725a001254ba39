// The grid beside a plain model of its table, driven by the fuzzer's bytes: every step the same
// operation on both, then the displayed and real contents, the mapping, the blocks and the undo
// history compared. A disagreement is printed with the operations before it and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/widgets/grid/GridModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TAdvStringGrid grid(nullptr);
  TAdvGridUndoRedo undo(nullptr);
  gridmodel::TDriver driver(&grid, &undo);
  gridmodel::TBytes source(data, size);
  for (int step = 0; step < 400 && !source.Done(); ++step) {
    const std::string why = driver.Step(source);
    if (!why.empty()) {
      std::fprintf(stderr, "step %d: %s\n", step, why.c_str());
      std::abort();
    }
  }
  return 0;
}

// The simulator's state file reader on arbitrary text: refuses or loads, never crashes, and what
// it loads saves and loads back the same.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "tools/unitsim/UnitState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  unitsim::TUnitState s;
  try {
    s.Load(text, 1268000000);
  } catch (const std::runtime_error&) {
    return 0;
  }
  std::string saved = s.Save(1268000000);
  unitsim::TUnitState again;
  again.Load(saved, 1268000000);
  if (again.Save(1268000000) != saved) __builtin_trap();
  return 0;
}

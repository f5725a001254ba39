#pragma once
// Files of the grid service tests: bytes as the system sees them, the golden files, a fresh grid.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/rtl/CodePage.h"
#include "widgets/grid/AdvGrid.h"

namespace gridtest {

inline std::string ReadOs(const AnsiString& name) {
  std::ifstream in(std::filesystem::u8path(AnsiToUtf8(name)), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteOs(const AnsiString& name, const std::string& bytes) {
  std::ofstream(std::filesystem::u8path(AnsiToUtf8(name)), std::ios::binary) << bytes;
}

inline std::string Golden(const char* name) {
  const char* src = std::getenv("RK4T_SOURCE_DIR");
  return ReadOs((std::filesystem::path(src ? src : ".") / "tests/widgets/gridservices/golden" / name).string());
}

// The message of what f raises (as UTF-8), "no error" when it raises nothing.
inline std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return AnsiToUtf8(e.Message());
  }
  return "no error";
}

// A grid of c x r cells without a window.
inline std::unique_ptr<TAdvStringGrid> NewGrid(int c, int r) {
  auto g = std::make_unique<TAdvStringGrid>(nullptr);
  g->SetColCountEx(c);
  g->SetRowCountEx(r);
  return g;
}

}  // namespace gridtest

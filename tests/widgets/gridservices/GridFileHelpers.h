#pragma once
// Files of the grid service tests: bytes as the system sees them, the golden files, a fresh grid.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/TempFolder.h"
#include "tests/ShellOutput.h"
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

// Runs a Python script with the given arguments; its standard output, or a test failure.
inline std::string Python(const TempFolder& tmp, const std::string& script, const std::vector<AnsiString>& args = {}) {
  const AnsiString file = tmp / "script.py";
  WriteOs(file, script);
  // Debian's interpreter: the packages the tests use are Debian's.
  std::string cmd = "/usr/bin/python3 '" + AnsiToUtf8(file) + "'";
  for (const AnsiString& a : args) cmd += " '" + AnsiToUtf8(a) + "'";
  int rc = 0;
  const std::string out = ShellOutput(cmd + " 2>&1", &rc);
  EXPECT_EQ(rc, 0) << out;
  return out;
}

}  // namespace gridtest

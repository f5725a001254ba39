#pragma once
// Where every picture a test writes for a person to look at goes: one folder, png/ in the build
// folder ($RK4T_BUILD_DIR, which ctest sets for every test), or png/ in the working folder when a
// test program is started by hand. Name the picture for what it shows ("chart_pie.png"); a suite
// never writes pictures anywhere else.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

// The path of picture name in the pictures folder, which is created when missing.
inline std::string PngPath(std::string_view name) {
  const char* build = std::getenv("RK4T_BUILD_DIR");
  const std::filesystem::path dir =
      build && *build ? std::filesystem::path(build) / "png" : std::filesystem::path("png");
  std::filesystem::create_directories(dir);
  return (dir / std::filesystem::path(name)).string();
}

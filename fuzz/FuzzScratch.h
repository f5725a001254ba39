#pragma once
// Where fuzz targets put the files they write per input: $TMPDIR when set (scripts/fuzz points it at
// memory), else /dev/shm, else /tmp. A file on disk costs a flush per atomic write, which made targets
// that store a few settings per input a hundred times slower.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzScratchDir() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp && std::filesystem::is_directory(tmp)) return std::string(tmp);
    if (::access("/dev/shm", W_OK) == 0) return std::string("/dev/shm");
    return std::string("/tmp");
  }();
  return dir;
}

// A file of this process: <stem>.<pid><extension>.
inline std::string FuzzScratchFile(const std::string& stem, const std::string& extension) {
  return FuzzScratchDir() + "/" + stem + "." + std::to_string(::getpid()) + extension;
}

// A new folder of its own: <stem>-XXXXXX.
inline std::string FuzzScratchFolder(const std::string& stem) {
  std::string dir = FuzzScratchDir() + "/" + stem + "-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) __builtin_trap();
  return dir;
}

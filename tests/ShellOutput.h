#pragma once
// Runs a shell command for a test and returns what it wrote to its standard output.
#include <cstdio>
#include <string>

// Status, when asked for, gets the command's wait status (-1 when it could not be started).
inline std::string ShellOutput(const std::string& Command, int* Status = nullptr) {
  std::string out;
  std::FILE* p = popen(Command.c_str(), "r");
  if (!p) {
    if (Status) *Status = -1;
    return out;
  }
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  if (Status) *Status = status;
  return out;
}

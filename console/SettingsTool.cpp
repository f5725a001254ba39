// rk4t-settings NAME=VALUE ...: writes console settings through the settings store, as the console
// itself would ($RK4T_SETTINGS_DIR chooses the folder). scripts/run --simulator points the console at
// the simulator with it.
#include <cstdio>
#include <cstring>
#include <string>

#include "console/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("Usage: rk4t-settings NAME=VALUE ...\nWrites the console's settings (AdrBO, CurrCOMM, WaitAnsewer,\n"
                "MainTableClearTimeOut) into the settings folder ($RK4T_SETTINGS_DIR).\n");
    return argc < 2 ? 2 : 0;
  }
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string item = argv[i];
      const std::size_t eq = item.find('=');
      if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "rk4t-settings: '%s' is not NAME=VALUE\n", argv[i]);
        return 2;
      }
      WriteSetting(Utf8ToAnsi(item.substr(0, eq)), Utf8ToAnsi(item.substr(eq + 1)));
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "rk4t-settings: %s\n", AnsiToUtf8(e.Message()).c_str());
    return 1;
  }
  return 0;
}

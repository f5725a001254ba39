/*
 * Puts the same default calibration text into every numbered table file under a given working
 * folder.
 */
#include "CalibrationFiles.h"

#include <filesystem>
#include <fstream>

#include "windows/TarTab.h"

namespace e2e {

void WriteDefaultCalibrationTables(const std::string& work) {
  const std::filesystem::path folder = std::filesystem::path(work) / "Служебные" / "Градуировочные таблицы";
  std::filesystem::create_directories(folder);
  // Numbered from 1; an existing file is overwritten, and binary mode keeps the line ends
  // unchanged.
  for (int n = 1; n <= kTarTables; ++n)
    std::ofstream(folder / ("TarTab" + std::to_string(n) + ".txt"), std::ios::binary) << DefaultTarTableText();
}

}  // namespace e2e

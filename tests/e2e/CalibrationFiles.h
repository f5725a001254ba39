#pragma once
// The calibration tables' files as the console writes them, for the screen tests, whose X11
// headers keep the console's own headers out.
#include <string>

namespace e2e {

// Writes the default table into "TarTab1.txt" .. "TarTab8.txt" below work's service folder.
void WriteDefaultCalibrationTables(const std::string& work);

}  // namespace e2e

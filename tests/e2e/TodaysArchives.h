#pragma once
// Today's archive files of the eight channels below a working folder (its name in UTF-8), written
// and read back for
// tests that cannot include the console's headers (the X11 ones clash with them).
#include <string>
#include <vector>

namespace e2e {

// Writes each channel's file of today below working with the titles and 24 readings, one an hour,
// and returns the bytes written per channel.
std::vector<std::string> WriteTodaysArchives(const std::string& working);
// The bytes of channel c's file of today below working (empty when there is none).
std::string TodaysArchive(const std::string& working, int c);

}  // namespace e2e

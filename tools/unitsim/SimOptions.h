#pragma once
// Command line of rk4t-unitsim.
#include <string>
#include <vector>

#include "tools/unitsim/Faults.h"

namespace unitsim {

struct TSimOptions {
  int Address = 100;
  std::string LinkPath;     // symlink to the pty slave
  std::string LoadPath;     // state read at start
  std::string SavePath;     // state written after each change and at exit
  std::string RequestLog;   // the text of every frame received, ':' through CR LF as it arrived
  std::string AnswerLog;    // every byte sent on the line, as written
  bool Active = false;
  int ActivePeriodMs = 1000;
  double Speed = 1.0;
  int Baud = 0;             // 0: answers go out as fast as the terminal takes them
  bool TimeStamps = true;
  unsigned SensorMissing = 0;  // bit k = channel k + 1
  int ArchiveRecords = 40;
  int LogRecords = 12;
  int Verbose = -1;         // -1: when stderr is a terminal
  bool Help = false;
  // Which unit settings the command line gave: those win over a loaded state file.
  bool AddressGiven = false, ActiveGiven = false, TimeStampsGiven = false, SensorMissingGiven = false;
  TFaultOptions Faults;
};

// False with a message on a bad command line.
bool ParseOptions(const std::vector<std::string>& args, TSimOptions& options, std::string& error);
std::string HelpText();

}  // namespace unitsim

/*
 * Turns the simulator's argument list into a TSimOptions and holds the help text. ParseOptions
 * walks the arguments once from left to right: a local lambda fetches a value or refuses one,
 * ToLong or ToList converts and range-checks numbers, and the result goes into the option's field.
 * Options are applied as they are met, so a later single value replaces an earlier one while lists
 * add up. The first bad argument ends the walk with a message in error; options before it have
 * already been stored by then, so a caller must not use the structure after false.
 */
#include "tools/unitsim/SimOptions.h"

#include <cstdlib>
#include <sstream>

namespace unitsim {

namespace {

// Accepts s when strtol consumes it to the end and the value lies in lo..hi; "12x" stops at the x
// and fails. On failure out is left alone, which lets a caller keep a default there. A number too
// large for long comes back as LONG_MAX or LONG_MIN, which the range check turns down as long as
// lo and hi lie inside those limits.
bool ToLong(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Adds the numbers of a comma-separated list to out without clearing it, so repeated options
// accumulate and a duplicate counts once. "1,,3" fails on the empty middle item, whereas "1,3,"
// passes because getline yields no item after a final comma. Numbers before a bad item stay in
// out.
template <class T>
bool ToList(const std::string& s, long lo, long hi, std::set<T>& out) {
  std::stringstream ss(s);
  std::string item;
  bool any = false;
  while (std::getline(ss, item, ',')) {
    long v;
    if (!ToLong(item, lo, hi, v)) return false;
    // The range was checked on the long before this cast, so lo and hi must fit T.
    out.insert(static_cast<T>(v));
    any = true;
  }
  // False for an empty text, where the loop never ran: an option that needs a list must name at
  // least one number.
  return any;
}

}  // namespace

// args must come without the program name, since index 0 is already parsed as an option.
bool ParseOptions(const std::vector<std::string>& args, TSimOptions& o, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    // Only the long form is split, and at the first '=', so a path may hold further ones:
    // "--link=/tmp/a=b" gives the name "--link" and the value "/tmp/a=b". "-a=5" stays whole and
    // ends up as an unknown option.
    if (name.rfind("--", 0) == 0) {
      auto eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        inlineValue = true;
      }
    }
    // Moves i past the value it takes, so that the loop does not read the value as an option.
    // Whatever comes next is taken, even text that starts with a dash.
    auto takeValue = [&]() -> bool {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
      return true;
    };
    // When takeValue fails it has already set error, so a message is written here just for a
    // failed conversion.
    auto number = [&](long lo, long hi, long& out) {
      if (!takeValue()) return false;
      if (!ToLong(value, lo, hi, out)) {
        error = "option " + name + ": '" + value + "' is not a number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
      }
      return true;
    };
    auto list = [&](long lo, long hi, auto& out) {
      if (!takeValue()) return false;
      if (!ToList(value, lo, hi, out)) {
        error = "option " + name + ": '" + value + "' is not a comma-separated list of numbers from " +
                std::to_string(lo) + " to " + std::to_string(hi);
        return false;
      }
      return true;
    };
    // Refuses a form like "--active=0", which would otherwise switch the mode on.
    auto flag = [&]() {
      if (inlineValue) {
        error = "option " + name + " takes no value";
        return false;
      }
      return true;
    };
    long n = 0;
    // Parsing goes on after the help option, so a bad argument behind it still gives false.
    if (name == "-h" || name == "--help") {
      o.Help = true;
    } else if (name == "-a" || name == "--address") {
      if (!number(1, 255, n)) return false;
      o.Address = static_cast<int>(n);
      // Records that the address was chosen, even if it equals the default; TSimServer::Start
      // needs this to let it win over a loaded file.
      o.AddressGiven = true;
    } else if (name == "--link") {
      if (!takeValue()) return false;
      o.LinkPath = value;
    } else if (name == "--state") {
      if (!takeValue()) return false;
      // Equal paths are what TSimServer::Start tests to tolerate a missing file. A later --load or
      // --save changes one of the two and ends that tolerance unless the paths still match.
      o.LoadPath = o.SavePath = value;
    } else if (name == "--load") {
      if (!takeValue()) return false;
      o.LoadPath = value;
    } else if (name == "--save") {
      if (!takeValue()) return false;
      o.SavePath = value;
    } else if (name == "--log") {
      if (!takeValue()) return false;
      o.RequestLog = value;
    } else if (name == "--answer-log") {
      if (!takeValue()) return false;
      o.AnswerLog = value;
    } else if (name == "--active") {
      if (!flag()) return false;
      o.Active = true;
      o.ActiveGiven = true;
    } else if (name == "--active-period") {
      if (!number(10, 600000, n)) return false;
      o.ActivePeriodMs = static_cast<int>(n);
    } else if (name == "--speed") {
      if (!takeValue()) return false;
      char* end = nullptr;
      double v = std::strtod(value.c_str(), &end);
      // Written as a negated range so that NaN is refused: strtod accepts the text "nan", and both
      // comparisons are then false.
      if (value.empty() || *end != '\0' || !(v >= 0 && v <= 1000)) {
        error = "option --speed: '" + value + "' is not a number from 0 to 1000";
        return false;
      }
      o.Speed = v;
    } else if (name == "--baud") {
      if (!number(300, 1000000, n)) return false;
      o.Baud = static_cast<int>(n);
    } else if (name == "--no-time-stamps") {
      if (!flag()) return false;
      o.TimeStamps = false;
      o.TimeStampsGiven = true;
    } else if (name == "--no-sensor") {
      // "none" says every sensor answers, over a state file that remembers missing ones; a later
      // list adds to it.
      if (i + 1 < args.size() && !inlineValue && args[i + 1] == "none") {
        // Steps over "none" by hand, because takeValue is not called on this path.
        ++i;
        o.SensorMissing = 0;
      } else if (inlineValue && value == "none") {
        o.SensorMissing = 0;
      } else {
        std::set<int> channels;
        if (!list(1, 8, channels)) return false;
        // Channel c sets bit c - 1: "1,3" gives 0x01 | 0x04 = 0x05.
        for (int c : channels) o.SensorMissing |= 1u << (c - 1);
      }
      o.SensorMissingGiven = true;
    } else if (name == "--archive-records") {
      if (!number(0, 255, n)) return false;
      o.ArchiveRecords = static_cast<int>(n);
    } else if (name == "--log-records") {
      if (!number(0, 127, n)) return false;
      o.LogRecords = static_cast<int>(n);
    } else if (name == "--seed") {
      if (!number(0, 2147483647, n)) return false;
      o.Faults.Seed = static_cast<unsigned>(n);
    } else if (name == "--bad-lrc-every") {
      if (!number(1, 1000000, n)) return false;
      o.Faults.BadLrcEvery = static_cast<int>(n);
    } else if (name == "--noise") {
      if (!number(1, 4096, n)) return false;
      o.Faults.NoiseBytes = static_cast<int>(n);
    } else if (name == "--split") {
      if (!takeValue()) return false;
      std::string piece = value, pause;
      auto colon = value.find(':');
      if (colon != std::string::npos) {
        piece = value.substr(0, colon);
        pause = value.substr(colon + 1);
      }
      // ms starts from the pause already set, so "20" alone changes the piece size and keeps the
      // pause, while "20:5" means 20 bytes and 5 ms. After a colon the pause must be there: "20:"
      // leaves an empty text, which ToLong refuses.
      long p = 0, ms = o.Faults.SplitPauseMs;
      if (!ToLong(piece, 1, 100000, p) || (colon != std::string::npos && !ToLong(pause, 0, 10000, ms))) {
        error = "option --split: '" + value + "' must read BYTES or BYTES:MS";
        return false;
      }
      // Stored after both parts have passed, so a bad pause does not leave a new piece size
      // behind.
      o.Faults.SplitPiece = static_cast<std::size_t>(p);
      o.Faults.SplitPauseMs = static_cast<int>(ms);
    } else if (name == "--silent") {
      if (!list(0, 255, o.Faults.SilentCodes)) return false;
    } else if (name == "--lower-case") {
      if (!flag()) return false;
      o.Faults.LowerCase = true;
    } else if (name == "--short-by") {
      if (!number(1, 255, n)) return false;
      o.Faults.ShortBy = static_cast<int>(n);
    } else if (name == "--reply-from") {
      if (!number(0, 255, n)) return false;
      o.Faults.ReplyFrom = static_cast<int>(n);
    } else if (name == "--zero-byte") {
      if (!flag()) return false;
      o.Faults.ZeroByte = true;
    } else if (name == "--overlong-every") {
      if (!number(1, 1000000, n)) return false;
      o.Faults.OverlongEvery = static_cast<int>(n);
    } else if (name == "--overlong-length") {
      if (!number(1, 10000000, n)) return false;
      o.Faults.OverlongLength = static_cast<std::size_t>(n);
    } else if (name == "--fault-codes") {
      if (!list(0, 255, o.Faults.OnlyCodes)) return false;
    } else if (name == "--fault-answers") {
      if (!list(1, 1000000000, o.Faults.OnlyAnswers)) return false;
    } else if (name == "--drop") {
      if (!flag()) return false;
      o.Faults.Drop = true;
    } else if (name == "--unplug") {
      if (!flag()) return false;
      o.Faults.Unplug = true;
    } else if (name == "-v" || name == "--verbose") {
      // The last of -v and -q wins. With neither, Verbose stays at -1 and the choice is left to
      // TSimServer::Start.
      o.Verbose = 1;
    } else if (name == "-q" || name == "--quiet") {
      o.Verbose = 0;
    } else {
      // Uses args[i] rather than name, so the message shows the argument as typed, with its '='
      // part. No value has been taken on this path, so i still points to it.
      error = "unknown option '" + args[i] + "'";
      return false;
    }
  }
  return true;
}

// The defaults and ranges in the text are plain words: a changed initialiser in TSimOptions, such
// as Address 100 or ArchiveRecords 40, or a changed range in ParseOptions needs the same edit
// here. The raw string keeps line breaks and leading blanks as typed, and a closing parenthesis
// followed directly by a double quote would end it.
std::string HelpText() {
  return R"(Usage: rk4t-unitsim [options]

Simulates the RK-4T processing unit on a pseudo-terminal. Prints the terminal's path as the first
line on standard output, then answers the console's requests at its address until it is stopped
(Ctrl+C, SIGTERM or SIGHUP). Point the console's port at the printed path or at --link.

Unit:
  -a, --address N         unit address, 1..255 (default 100)
      --link PATH         also make the symbolic link PATH to the terminal (removed at exit
                          unless it points elsewhere by then)
      --active            start in active mode: the unit sends each connected channel's
                          measurement in turn by itself (request 76 switches it too)
      --active-period MS  time between two measurements sent in active mode (default 1000)
      --speed X           how fast the measurements change: 1 normal, 10 ten times faster,
                          0 frozen (default 1)
      --no-time-stamps    measurements without the unit's time stamp (55- and 3-byte forms)
      --no-sensor LIST    channels 1..8 whose sensor does not answer: they report "no signal";
                          "none": every sensor answers (a later LIST adds to it)
      --archive-records N archive records present at start (default 40)
      --log-records N     event log records present at start (default 12)
      --baud N            behave like a line of N baud (8N1, ten bits a character): send N / 10
                          characters a second, and answer a request no sooner than its own
                          characters would take to arrive (default: as fast as the terminal)

State:
      --load FILE         read the unit's state (address, blocks, tables, memories, clock) at start;
                          --address, --active, --no-time-stamps and --no-sensor given too win
      --save FILE         write the state after every change and at exit
      --state FILE        both: read FILE if it exists, then keep it up to date
      --log FILE          append the text of every frame received, from ':' through CR LF exactly
                          as it arrived; bytes between frames and overlong frames are not logged
      --answer-log FILE   append every byte sent on the line, answers and active-mode
                          measurements, exactly as written (faults included)

Fault injection (on the frames the unit sends):
      --bad-lrc-every N   every Nth frame carries a wrong LRC
      --noise N           N random bytes (never ':') before every frame
      --split N[:MS]      send frames in pieces of N bytes, MS ms apart (default 30)
      --silent LIST       never answer these command codes (decimal, comma separated)
      --lower-case        hexadecimal digits in lower case
      --short-by N        drop the last N data bytes of every answer (the LRC stays right)
      --reply-from A      answer from address A instead of the unit's own
      --zero-byte         put a byte 0x00 in the middle of every frame
      --overlong-every N  before every Nth frame send a frame that does not end for
                          --overlong-length characters (default 140000)
      --drop              do not send the answer (the request is still carried out)
      --unplug            instead of the answer, hang the line up as an unplugged adapter does
                          (the request is still carried out) and end
      --fault-codes LIST  apply the faults above only to answers with these codes
      --fault-answers LIST
                          apply them only to these answers of those codes, counted from 1
                          (--fault-codes 59 --fault-answers 5 --drop: no answer to the fifth
                          block of a calibration table write)
      --seed N            seed of the noise bytes (default 1)

Output:
  -v, --verbose           trace every frame on standard error (default when it is a terminal)
  -q, --quiet             no trace
  -h, --help              this text
)";
}

}  // namespace unitsim

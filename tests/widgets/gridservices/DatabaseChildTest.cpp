// The child process the database library runs in: what comes back, and the bounds that stop it. Its
// time bound counts the processor time it spends without progress, never the clock: a child kept
// waiting, or one that advances for longer than the bound, is not stopped.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/widgets/gridservices/GridFileHelpers.h"
#include "widgets/grid/AdvGrid.h"
#include "widgets/gridservices/MdbChild.h"

namespace {

using gridtest::Message;
using office::TDatabaseAnswer;

// Processor time of this process, in seconds.
double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Spins for that much processor time, telling progress every millisecond or not at all.
void Spin(double Seconds, bool Progress) {
  const double until = ProcessorSeconds() + Seconds;
  double next = 0;
  while (ProcessorSeconds() < until)
    if (Progress && ProcessorSeconds() >= next) {
      office::DatabaseProgress();
      next = ProcessorSeconds() + 0.001;
    }
}

TEST(DatabaseChild, AnswersAndRefusals) {
  const AnsiString file = "/nowhere/t.mdb";
  const std::string damaged = "Cannot read file /nowhere/t.mdb: not a database file, or a damaged one";
  const std::string big(8 << 20, 'x');
  struct Case {
    const char* name;
    office::TDatabaseBounds bounds;
    std::function<void(const TDatabaseAnswer&)> work;
    std::string expected;  // the answer, or the start of the message
    bool refused;
  } cases[] = {
      {"an answer", {64 << 20, 1000}, [](const TDatabaseAnswer& a) { a("image"); }, "image", false},
      {"an empty answer", {64 << 20, 1000}, [](const TDatabaseAnswer& a) { a(""); }, "", false},
      // Told by its length, read in many pieces.
      {"an answer of 8 MB", {64 << 20, 1000}, [&](const TDatabaseAnswer& a) { a(big); }, big, false},
      {"the work's refusal", {64 << 20, 1000}, [](const TDatabaseAnswer&) { throw EAdvGridError("Cannot read file t: why"); },
       "Cannot read file t: why", true},
      {"no answer", {64 << 20, 1000}, [](const TDatabaseAnswer&) {}, damaged, true},
      {"a second answer", {64 << 20, 1000},
       [](const TDatabaseAnswer& a) {
         a("one");
         if (a("two")) std::abort();
       },
       "one", false},
      // An answer and a refusal after it would read as an answer.
      {"an answer, then a refusal", {64 << 20, 1000},
       [](const TDatabaseAnswer& a) {
         a("image");
         throw EAdvGridError("late");
       },
       damaged, true},
      {"a crash", {64 << 20, 1000}, [](const TDatabaseAnswer&) { std::abort(); }, damaged, true},
      {"an answer past the memory bound", {1 << 20, 1000}, [&](const TDatabaseAnswer& a) { a(big); },
       damaged + ": reading it took 8 MB of memory, more than the 1 MB it may take", true},
      // The child or the parent sees the memory touched; the figures are named.
      {"memory past the bound", {16 << 20, 1000},
       [](const TDatabaseAnswer& a) {
         std::vector<char> block(256 << 20);
         std::memset(block.data(), 1, block.size());
         sleep(1);
         a(std::string(1, block.back()));
       },
       damaged + ": reading it took ", true},
      // Address space reserved is no memory used: 1 GB reserved, 8 MB of it touched.
      {"memory reserved, not used", {64 << 20, 1000},
       [](const TDatabaseAnswer& a) {
         std::vector<char> block;
         block.reserve(std::size_t(1) << 30);
         block.resize(8 << 20, 1);
         a(std::string(1, block.back()));
       },
       std::string(1, 1), false},
      {"a loop without progress", {64 << 20, 300}, [](const TDatabaseAnswer&) { Spin(60, false); },
       "Cannot read file /nowhere/t.mdb: reading it made no progress in 0 s of processor time", true},
      {"progress for longer than the bound", {64 << 20, 300},
       [](const TDatabaseAnswer& a) {
         Spin(1, true);
         a("done");
       },
       "done", false},
      {"a wait longer than the bound", {64 << 20, 300},
       [](const TDatabaseAnswer& a) {
         usleep(1'000'000);
         a("done");
       },
       "done", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string answer;
    const std::string m = Message([&] { answer = office::RunDatabaseChild(file, c.bounds, c.work); });
    if (c.refused) {
      EXPECT_EQ(m.rfind(c.expected, 0), 0u) << m;
    } else {
      EXPECT_EQ(m, "no error");
      EXPECT_EQ(answer, c.expected);
    }
  }
}

}  // namespace

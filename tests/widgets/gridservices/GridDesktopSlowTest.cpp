// A 20 MB paste from xclip into a grid program that shares its core with a busy program (taskset
// beside yes): the program's own work between the reads of one paste (converting the text,
// growing the grid) takes seconds there, and none of it may count as the owner's silence. Seconds
// a run: labelled slow.
#include <sched.h>

#include "GridDesktopFixture.h"

namespace {

using namespace gridtest;
using namespace xsession;

// The last core this process may run on.
int LastCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  int last = 0;
  for (int k = 0; k < CPU_SETSIZE; ++k)
    if (CPU_ISSET(k, &set)) last = k;
  return last;
}

// About 20 MB of what a tank table holds: names, signed temperatures with units, volumes in m³
// (a character Windows-1251 lacks, so the cells come from the Unicode text), quoted states, dates.
std::string TankTable(std::size_t bytes) {
  std::string text;
  unsigned seed = 17;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 1; text.size() < bytes; ++i) {
    const int t = static_cast<int>(next() % 801) - 400;
    text += "РВС-" + std::to_string(i) + "\t" + (t < 0 ? "-" : "") + std::to_string(std::abs(t) / 10) + "," +
            std::to_string(std::abs(t) % 10) + " °C\t" + std::to_string(next() % 12000) + " м³\tАИ-92\t«Норма»\t2026-12-" +
            std::to_string(10 + i % 18) + "\n";
  }
  return text;
}

class GridDesktopSlow : public GridDesktopSmoke {};

TEST_F(GridDesktopSlow, A20MegabytePasteFromXclipOnABusyCoreArrivesWhole) {
  const std::string taskset = Which("taskset"), yes = Which("yes"), xclip = Which("xclip");
  ASSERT_FALSE(taskset.empty() || yes.empty() || xclip.empty()) << "taskset, yes and xclip are needed";
  const std::string core = std::to_string(LastCore());
  Child busy;
  busy.pid = Spawn({taskset, "-c", core, yes}, {}, "/dev/null");
  ASSERT_GT(busy.pid, 0);
  launcher = {taskset, "-c", core};
  StartGrid(a, "a", 20);

  const std::string text = TankTable(20u << 20);
  const fs::path in = dir / "table.txt", out = dir / "pasted.txt";
  std::ofstream(in, std::ios::binary) << text;
  Program owner;
  owner.out = dir / "xclip-owner.out";
  owner.child.pid = Spawn({xclip, "-quiet", "-i", "-selection", "clipboard", in.string()}, env, owner.out.string());
  ASSERT_GT(owner.child.pid, 0);
  // xclip reads its file first, then takes the clipboard.
  const fs::path targets = dir / "targets.out";
  ASSERT_TRUE(WaitFor(
      [&] {
        fs::remove(targets);
        return RunToEnd({xclip, "-o", "-selection", "clipboard", "-t", "TARGETS"}, env, targets.string(), 20s) == 0 &&
               ReadFile(targets).find("UTF8_STRING") != std::string::npos;
      },
      30s));

  Ask(a, "select 1 1 1 1", "selected");
  const auto start = Clock::now();
  const std::string said = Ask(a, "paste", "pasted", 300s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_EQ(said.find("failed"), std::string::npos) << said;
  Ask(a, "text " + out.string(), "written", 300s);
  const std::string pasted = ReadFile(out);
  EXPECT_EQ(pasted.size(), text.size());
  EXPECT_TRUE(pasted == text) << "the pasted cells differ from byte "
                              << std::mismatch(pasted.begin(), pasted.end(), text.begin(), text.end()).first - pasted.begin();
  std::printf("a paste of %zu bytes on core %s beside yes took %lld ms\n", text.size(), core.c_str(),
              static_cast<long long>(took.count()));
}

}  // namespace

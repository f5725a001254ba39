// The constants backup image read over a simulated 9600-baud line: the console adds at most 5 % to
// the wire time. Slow (about half a minute): run when asked, RK4T_SLOW=1 ctest -L slow.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "UnitFixture.h"
#include "windows/ConstMemoryDump.h"

namespace {

using namespace e2e;

class ImageOverASlowLine : public ConsoleWithUnit {};

// The wire time of 106 requests and answers: 106 x (17 + 265) characters of ten bits.
TEST_F(ImageOverASlowLine, TheImageAt9600BaudTakesTheWireTime) {
  if (!std::getenv("RK4T_SLOW")) GTEST_SKIP() << "slow: run with RK4T_SLOW=1 ctest -L slow";
  Start({"--baud", "9600"});
  frmConstMemoryDump->Show();
  const double wireSeconds = 106.0 * (17 + 265) * 10 / 9600;
  const auto start = std::chrono::steady_clock::now();
  frmConstMemoryDump->AdvGlowButton2->Click();
  ASSERT_TRUE(RunUntil([] { return frmConstMemoryDump->ImageRead; }, 60000));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("image read at 9600 baud: %.2f s, wire time %.2f s, ratio %.3f\n", seconds, wireSeconds,
              seconds / wireSeconds);
  EXPECT_GE(seconds, wireSeconds * 0.99);
  EXPECT_LE(seconds, wireSeconds * 1.05);
  EXPECT_TRUE(dialogs.empty());
}

}  // namespace

// The constants backup image read over a simulated 9600-baud line: the line's pace holds, and the
// console adds little to what any reader of that line takes. The reader to compare with is a bare
// client of a second simulator reading the same image at the same time, so that a busy machine
// slows both alike; the tight figure against the wire time is image_read_bench's. Slow (about half
// a minute): run when asked, RK4T_SLOW=1 ctest -L slow.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "UnitFixture.h"
#include "link/Protocol.h"
#include "windows/ConstMemoryDump.h"

namespace {

using namespace e2e;

class ImageOverASlowLine : public ConsoleWithUnit {};

// Reads the image as the window does, a block a request, through its own end of the line; the
// seconds it took, or -1 when an answer did not come.
double BareRead(const std::string& pty) {
  harness::TUnitLink link;
  link.Open(pty);
  const auto start = std::chrono::steady_clock::now();
  for (int offset = 0; offset < kDumpImageSize; offset += kDumpBlockSize) {
    const int end = offset + 2 * kDumpBlockSize;
    const harness::Bytes range{static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset & 0xFF),
                               static_cast<std::uint8_t>(end >> 8), static_cast<std::uint8_t>(end & 0xFF)};
    if (!link.Request(100, CMD87ReadMemoryDumpBlock, range, 60000)) return -1;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The wire time of 106 requests and answers: 106 x (17 + 265) characters of ten bits.
TEST_F(ImageOverASlowLine, TheImageAt9600BaudTakesTheWireTime) {
  if (!std::getenv("RK4T_SLOW")) GTEST_SKIP() << "slow: run with RK4T_SLOW=1 ctest -L slow";
  Start({"--baud", "9600"});
  harness::TUnitSimProcess other;
  other.Start({"--quiet", "--baud", "9600"});
  frmConstMemoryDump->Show();
  const double wireSeconds = 106.0 * (17 + 265) * 10 / 9600;
  double bareSeconds = -1;
  std::thread bare([&] { bareSeconds = BareRead(other.PtyPath()); });
  const auto start = std::chrono::steady_clock::now();
  frmConstMemoryDump->AdvGlowButton2->Click();
  const bool read = RunUntil([] { return frmConstMemoryDump->ImageRead; }, 120000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bare.join();
  ASSERT_TRUE(read);
  ASSERT_GT(bareSeconds, 0) << "the bare client's read failed";
  std::printf("image read at 9600 baud: %.2f s, a bare client beside it %.2f s, wire time %.2f s; ratio %.3f to "
              "the client, %.3f to the wire\n",
              seconds, bareSeconds, wireSeconds, seconds / bareSeconds, seconds / wireSeconds);
  EXPECT_GE(seconds, wireSeconds * 0.99);
  EXPECT_GE(bareSeconds, wireSeconds * 0.99);
  EXPECT_LE(seconds, bareSeconds * 1.1);
  EXPECT_TRUE(dialogs.empty());
}

}  // namespace

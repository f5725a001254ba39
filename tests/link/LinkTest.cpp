// The byte queue, frame assembly and the port of the link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "PtyPair.h"
#include "link/SerialLink.h"

namespace {

TEST(RxFifo, KeepsOrderThroughGrowthAndGivesZeroWhenEmpty) {
  TRxFifo q;
  // Zero stands for "empty" here, so a popped zero byte looks the same. The loop below therefore
  // pushes only the values 1 to 255.
  EXPECT_EQ(q.Pop(), 0);
  // Interleaved pushes and pops wrap the ring around while it grows.
  int next = 0, expect = 0;
  // Each round leaves 37 bytes more than before, so 1850 are still queued after the last one.
  // Pushing and popping in unequal amounts moves the start of the queue as well as its size.
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 97; ++i) q.Push(static_cast<Byte>(1 + next++ % 255));
    for (int i = 0; i < 60; ++i) ASSERT_EQ(q.Pop(), 1 + expect++ % 255);
  }
  while (!q.Empty()) ASSERT_EQ(q.Pop(), 1 + expect++ % 255);
  // Every pushed byte came out once: both counters stand at 50 * 97 = 4850.
  EXPECT_EQ(next, expect);
  EXPECT_EQ(q.Pop(), 0);
  EXPECT_EQ(q.Dropped(), 0u);
}

TEST(RxFifo, AFullQueueDropsItsOldestBytes) {
  TRxFifo q;
  for (std::size_t i = 0; i < TRxFifo::kLimit; ++i) q.Push('a');
  q.Push('b');
  q.Push('c');
  // Two bytes over the limit cost the two oldest, so the size stays at kLimit and kLimit - 2 of
  // the 'a' bytes remain ahead of 'b' and 'c'.
  EXPECT_EQ(q.Size(), TRxFifo::kLimit);
  EXPECT_EQ(q.Dropped(), 2u);
  for (std::size_t i = 0; i + 2 < TRxFifo::kLimit; ++i) ASSERT_EQ(q.Pop(), 'a');
  EXPECT_EQ(q.Pop(), 'b');
  EXPECT_EQ(q.Pop(), 'c');
  EXPECT_TRUE(q.Empty());
}

// What one assembly run over a byte stream gives: frames, bad-length drops, passes.
struct TAssembly {
  std::vector<std::string> frames;
  int tooLong = 0;
  int passes = 0;
};

// Feeds the pieces one after the other, running passes after each until the queue is empty.
TAssembly Assemble(TSerialLink& link, const std::vector<std::string>& pieces) {
  TAssembly out;
  for (const std::string& piece : pieces) {
    link.RxFifo.Push(reinterpret_cast<const Byte*>(piece.data()), piece.size());
    // Runs at least once for each piece, even an empty one. A pass can end with bytes still
    // queued, since a zero byte ends it too, hence the outer loop.
    do {
      ++out.passes;
      for (;;) {
        TSerialLink::TCollectResult r = link.CollectFrame();
        if (r == TSerialLink::crEnd) break;
        // No ResetFrame here: the link has to get ready for the next frame by itself after an
        // overlong one, and the last case of the table below depends on that.
        if (r == TSerialLink::crTooLong) {
          ++out.tooLong;
          continue;
        }
        // The text is copied out before ResetFrame prepares the link for the next frame.
        out.frames.push_back(link.FrameText());
        link.ResetFrame();
      }
    } while (!link.RxFifo.Empty());
  }
  return out;
}

TEST(FrameAssembly, FindsFramesInWhatTheLineBrings) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> frames;
    int tooLong;
  };
  // Both have a fitting LRC: 0x64 + 0x51 + 0x4B is 0x100, and 0x64 + 0x33 + 0xFF + 0x6A is 0x200.
  const std::string f1 = ":64514B\r\n", f2 = ":6433FF6A\r\n";
  // Only CR directly followed by LF ends a frame, so a lone CR or LF stays inside the text. The s
  // suffix on the literal with the zero byte keeps what would otherwise be cut off at that byte.
  const Case cases[] = {
      {"one frame", {f1}, {f1}, 0},
      {"noise around", {"xx\r\n" + f1 + "zz\n" + f2 + "\r"}, {f1, f2}, 0},
      {"split anywhere", {":64", "51", "4B\r", "\n"}, {f1}, 0},
      {"a colon restarts", {":6451" + f2}, {f2}, 0},
      {"CR alone is a character", {":64\r51\n4B\r\n"}, {":64\r51\n4B\r\n"}, 0},
      {"a zero byte is dropped", {":6451\0"s + "4B\r\n"}, {f1}, 0},
      {"too long, then a frame", {":" + std::string(1100, '0') + "\r\n" + f1}, {f1}, 1},
  };
  for (const Case& c : cases) {
    // A fresh link for each case, so a half-collected frame cannot leak into the next one.
    TSerialLink link;
    TAssembly a = Assemble(link, c.pieces);
    EXPECT_EQ(a.frames, c.frames) << c.what;
    EXPECT_EQ(a.tooLong, c.tooLong) << c.what;
  }
}

TEST(FrameAssembly, AZeroByteEndsThePassAndTheRestWaitsForTheNext) {
  using namespace std::string_literals;
  TSerialLink link;
  const std::string bytes = ":6451\0"s + "4B\r\n";
  link.RxFifo.Push(reinterpret_cast<const Byte*>(bytes.data()), bytes.size());
  EXPECT_EQ(link.CollectFrame(), TSerialLink::crEnd);
  // Of the ten bytes, ":6451" and the zero are used up and "4B", CR and LF are left. The next call
  // adds them to the five characters already collected.
  EXPECT_EQ(link.RxFifo.Size(), 4u);
  EXPECT_EQ(link.CollectFrame(), TSerialLink::crFrame);
  EXPECT_EQ(link.FrameText(), ":64514B\r\n");
}

TEST(FrameAssembly, TheLongestFrameAcceptedIsTheBound) {
  for (int chars : {kMaxFrameChars, kMaxFrameChars + 1}) {
    TSerialLink link;
    // The colon, CR and LF count towards the bound, so chars - 3 zeros make a text of exactly
    // chars characters. What the digits mean plays no part in collecting.
    std::string text = ":" + std::string(static_cast<std::size_t>(chars - 3), '0') + "\r\n";
    TAssembly a = Assemble(link, {text});
    EXPECT_EQ(a.frames.size(), chars <= kMaxFrameChars ? 1u : 0u) << chars;
    EXPECT_EQ(a.tooLong, chars <= kMaxFrameChars ? 0 : 1) << chars;
  }
}

TEST(FrameAssembly, DecodingTheCollectedFrame) {
  struct Case {
    const char* text;
    bool good;
    int dataBytes;
  };
  // The bad ones are a wrong LRC, lower-case digits and an odd number of digits. dataBytes is
  // compared for good frames only.
  const Case cases[] = {{":64514B\r\n", true, 0},
                        {":6433FF6A\r\n", true, 1},
                        {":6433FF6B\r\n", false, 1},
                        {":6433ff6a\r\n", false, 0},
                        {":6433F6A\r\n", false, 0}};
  for (const Case& c : cases) {
    TSerialLink link;
    link.RxFifo.Push(reinterpret_cast<const Byte*>(c.text), std::strlen(c.text));
    // All five texts collect as frames, since collecting looks for the colon and CR LF; the
    // content is judged by CheckAndDecodeFrame.
    ASSERT_EQ(link.CollectFrame(), TSerialLink::crFrame) << c.text;
    EXPECT_EQ(link.CheckAndDecodeFrame(), c.good) << c.text;
    if (c.good) {
      EXPECT_EQ(link.DataBytes(), c.dataBytes) << c.text;
      EXPECT_EQ(link.DecodedFrame[0], 0x64);
    }
  }
}

TEST(LinkPort, WritesRequestsAndReadsWhatArrives) {
  PtyPair pty;
  TSerialLink link;
  ASSERT_TRUE(link.OpenPort(pty.SlavePath())) << link.PortError().Reason;
  EXPECT_TRUE(link.PortOpen());
  EXPECT_EQ(link.PortName(), pty.SlavePath());
  const Byte data[] = {0xFF};
  const int length = link.BuildRequest(100, CMD51StartStopMes, data, 1);
  // For one data byte length is 7: address, code, data and LRC stand at 1 to 4, CR and LF at 5 and
  // 6. So 1 and length - 3 bound the bytes to send as hex, which become 11 characters on the line.
  ASSERT_TRUE(link.WriteFrame(link.TxFrame, 1, length - 3));
  EXPECT_EQ(pty.ReadMaster(11), ":6433FF6A\r\n");

  // Everything that waits is read in one pass, up to the bound.
  // More than the terminal buffers: the unit's end writes from a thread of its own.
  std::thread writer([&] { pty.WriteMaster(std::string(6000, 'x')); });
  std::vector<Byte> echoed;
  int got = 0;
  // Until all came, or a minute, far more than a busy machine takes to pass 6000 bytes.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (got < 6000 && std::chrono::steady_clock::now() < end) {
    // Each byte goes both to the callback and into RxFifo, which is why both hold 6000 at the end.
    const int n = link.ReadPort([&](Byte b) { echoed.push_back(b); });
    ASSERT_GE(n, 0);
    EXPECT_LE(n, TSerialLink::kMaxReadPerPass);
    got += n;
    // Zero means that nothing is waiting just now, not that the line has ended.
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  writer.join();
  EXPECT_EQ(got, 6000);
  EXPECT_EQ(link.RxFifo.Size(), 6000u);
  EXPECT_EQ(echoed.size(), 6000u);
}

TEST(LinkPort, AVanishedDeviceIsClosedAndReported) {
  auto pty = std::make_unique<PtyPair>();
  TSerialLink link;
  ASSERT_TRUE(link.OpenPort(pty->SlavePath()));
  pty.reset();  // the other end goes away
  int r = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  // The hang-up may not show at once, so reads that give 0 or more are repeated until one reports
  // the loss.
  while (r >= 0 && std::chrono::steady_clock::now() < end) {
    r = link.ReadPort();
    if (r >= 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(link.PortError().Kind, sekGone);
  EXPECT_FALSE(link.PortOpen());
  // The loss is reported once; after that the port is simply closed and a read gives 0.
  EXPECT_EQ(link.ReadPort(), 0);
  EXPECT_FALSE(link.WriteFrame(link.TxFrame, 1, 2));
  // The failed write replaces the earlier sekGone with its own reason.
  EXPECT_EQ(link.PortError().Kind, sekNotOpen);
}

TEST(LinkPort, FailedOpeningsSayWhy) {
  PtyPair pty;
  TSerialLink holder;
  // Stays open through all the cases, which makes the last one find the port busy.
  ASSERT_TRUE(holder.OpenPort(pty.SlavePath()));
  // The process id in the name keeps test runs going on side by side from sharing the file.
  const std::string file = std::filesystem::temp_directory_path() / ("rk4t-link-" + std::to_string(::getpid()));
  { FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
  struct Case {
    AnsiString name;
    TSerialErrorKind kind;
  };
  // One case for each reason: an empty name, a missing device, an ordinary file and a port that is
  // already held.
  const Case cases[] = {{"", sekBadName},
                        {"/dev/rk4t-no-such-port", sekNotFound},
                        {file, sekNotATerminal},
                        {pty.SlavePath(), sekBusy}};
  for (const Case& c : cases) {
    TSerialLink link;
    EXPECT_FALSE(link.OpenPort(c.name)) << c.name;
    EXPECT_EQ(link.PortError().Kind, c.kind) << c.name;
    EXPECT_FALSE(link.PortOpen());
    EXPECT_FALSE(link.PortError().Reason.empty());
  }
  std::remove(file.c_str());
  // Opening again closes the port held first, so the same link can reopen its own port.
  EXPECT_TRUE(holder.OpenPort(pty.SlavePath())) << holder.PortError().Reason;
}

}  // namespace

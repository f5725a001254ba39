// rk4t-unitsim as a program on a pseudo-terminal, seen from the console's side of the line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "tests/ShellOutput.h"
#include "tests/harness/UnitSimHarness.h"
#include "tools/unitsim/UnitState.h"

using harness::Bytes;
using harness::TRxFrame;

namespace {

// Puts the high byte first, so {0x02, 0x80} gives 640. The index goes through at(), so an answer
// too short for the field throws and fails the test instead of reading past the end.
unsigned BE16(const Bytes& b, std::size_t i) { return static_cast<unsigned>(b.at(i) << 8 | b.at(i + 1)); }

// The same size and seed give the same bytes, so a test can build its expected block a second time
// instead of keeping it. Pattern(19, 1) starts with 101, 138. The i >> 3 term keeps the bytes from
// repeating after 256: at i = 256 it adds 32 where i = 0 adds nothing.
Bytes Pattern(std::size_t n, unsigned seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>((i * 37 + seed * 101 + (i >> 3)) & 0xFF);
  return b;
}

// Appends the parts in order. A braced number such as {3} becomes a block holding that one byte,
// not a block of three bytes, which is how the tests put an echoed address before a payload.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::string Hex(const Bytes& b) {
  std::string s;
  // Room for two digits, a space and the terminating zero that snprintf writes.
  char buf[4];
  for (auto x : b) {
    std::snprintf(buf, sizeof buf, "%02X ", x);
    s += buf;
  }
  return s;
}

class UnitSim : public harness::UnitSimTest {
 protected:
  // The answer to one request; fails the test when none comes or its LRC is wrong.
  Bytes Ask(std::uint8_t code, const Bytes& data = {}) {
    // The request goes to the fixture's current unit address, so a test that moves the unit has to
    // change unit before it calls this again. The failures recorded here don't stop the caller:
    // with no answer it gets an empty block and goes on, so callers check the size before they
    // index.
    auto f = link.Request(unit, code, data);
    if (!f) {
      ADD_FAILURE() << "no answer to " << int(code) << "; simulator says: " << sim.ErrorOutput();
      return {};
    }
    EXPECT_TRUE(f->LrcOk) << f->Text;
    EXPECT_TRUE(f->UpperHex) << f->Text;
    // Because of this check, tests that expect an answer from another address use link.Request
    // directly.
    EXPECT_EQ(f->Address(), unit) << f->Text;
    return f->Data();
  }
  // True when nothing answers within a short while.
  bool Silent(std::uint8_t address, std::uint8_t code, const Bytes& data = {}) {
    link.Send(address, code, data);
    return !link.NextFrame(300);
  }
};

// One request per command code, in an order where each write precedes its read, with the answer
// checked against the layout the console reads.
TEST_F(UnitSim, EveryCommandCodeIsAnsweredWithItsLayout) {
  StartUnit({"--speed", "0"});
  // Different seeds give the three blocks different contents, so an answer taken from the wrong
  // block doesn't compare equal.
  const Bytes channelBlock = Pattern(19, 1), sensorBlock = Pattern(56, 2), tableBlock = Pattern(128, 3);
  // Eight pairs of sensor address and channel number. Both numbers are equal in each pair, so
  // writing this leaves sensor 3 on channel 3, which the requests by channel index 2 depend on.
  const Bytes connection = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};
  const Bytes constBO = {0x01, 0x00, 0x0B, 0xB8, 0, 1, 0, 1, 0, 60, 0, 45, 0, 0, 0, 0, 0, 0xE1, 0, 0};
  const Bytes relays = {0x11, 0x22, 0x33, 0x44, 0x91, 0x00, 0x80, 0x48};
  // Second, minute, hour, day, month, year and two more bytes: 09:05:07 on 5 March 2010. The
  // clock's answer has six bytes, without the last two.
  const Bytes clock = {7, 5, 9, 5, 3, 10, 0, 0};
  const Bytes image = Pattern(128, 4);
  using Check = std::function<void(const Bytes&)>;
  auto size = [](std::size_t n) -> Check { return [n](const Bytes& d) { EXPECT_EQ(d.size(), n) << Hex(d); }; };
  // The returned check keeps its own copies of echo and block, since it runs after this call has
  // ended. The signature is expected high byte first behind the echoed bytes, so 0xBB3D would be
  // BB 3D.
  auto crcOf = [](Bytes echo, const Bytes& block) -> Check {
    return [echo, block](const Bytes& d) {
      std::uint16_t c = harness::Crc16Arc(block);
      Bytes want = echo;
      want.push_back(static_cast<std::uint8_t>(c >> 8));
      want.push_back(static_cast<std::uint8_t>(c));
      EXPECT_EQ(d, want);
    };
  };
  // The rows share one running unit, so their order is part of the test. The archive and the log
  // are read before codes 75 and 85 empty them, and the repeated 73 and 83 then expect an end of
  // 0.
  struct Case {
    std::uint8_t code;
    Bytes request;
    Check check;
  } cases[] = {
      {50, {}, size(2)},
      {51, {0xFF}, [](const Bytes& d) { EXPECT_EQ(d, Bytes{0xFF}); }},
      {52, {3},
       [](const Bytes& d) {
         // A failed ASSERT in these lambdas leaves the lambda but not the test, so the later codes
         // are still tried. 61 bytes are the 55 that come without time stamps plus six for the
         // stamp at indexes 55 to 60, which puts the month at 59.
         ASSERT_EQ(d.size(), 61u);
         EXPECT_EQ(d[0], 3);  // sensor address
         EXPECT_EQ(d[1], 0);  // status: a measurement
         EXPECT_EQ(d[2], 2);  // channel index
         // 0x17 is binary 0001 0111, so bits 0, 1, 2 and 4 may be set and a one anywhere else
         // fails.
         EXPECT_EQ(d[4] & ~0x17, 0);
         EXPECT_GT(BE16(d, 5), 0u);
         EXPECT_GE(d[59], 1);  // month of the time stamp
         EXPECT_LE(d[59], 12);
       }},
      {53, Join({{3}, channelBlock}), size(1)},
      {54, {3}, [&](const Bytes& d) { EXPECT_EQ(d, Join({{3}, channelBlock})); }},
      {55, {2}, crcOf({2}, channelBlock)},  // by channel index: channel 3 has sensor 3
      {56, Join({{3}, sensorBlock, {0, 0}}), size(1)},
      {57, {3}, [&](const Bytes& d) { EXPECT_EQ(d, Join({{3}, sensorBlock})); }},
      {58, {2}, crcOf({2}, sensorBlock)},
      {59, Join({{2, 7}, tableBlock}), size(2)},
      {60, {2, 7}, [&](const Bytes& d) { EXPECT_EQ(d, Join({{2, 7}, tableBlock})); }},
      {60, {2, 1}, [](const Bytes& d) {
         // Two echoed bytes and a block of 128. Block 1 of table 2 isn't written in this test, so
         // these values are the ones the unit starts with.
         ASSERT_EQ(d.size(), 130u);
         EXPECT_EQ(BE16(d, 2), 100u);  // point 1 carries the volume unit marker
         EXPECT_EQ(BE16(d, 4), 0u);
       }},
      {61, {2}, size(3)},
      {62, connection, size(0)},
      {63, {}, [&](const Bytes& d) { EXPECT_EQ(d, connection); }},  // no echo byte
      {64, {}, crcOf({}, connection)},
      {65, constBO, size(0)},
      {66, {}, [&](const Bytes& d) { EXPECT_EQ(d, constBO); }},
      {67, {}, crcOf({}, constBO)},
      {68, relays, size(0)},
      {69, {}, [&](const Bytes& d) { EXPECT_EQ(d, relays); }},
      {70, {}, crcOf({}, relays)},
      {72, {}, size(0)},
      {73, {}, [](const Bytes& d) {
         ASSERT_GE(d.size(), 9u);
         EXPECT_EQ(BE16(d, 0), 4096u);
         // 40 records of 16 bytes are 640, or 0x0280. The following request 74 asks for that whole
         // range from 0 and gets 128 bytes, the most one answer carries here.
         EXPECT_EQ(BE16(d, 2), 40u * 16);
         EXPECT_EQ(d[8], 0);
       }},
      {74, {0, 0, 0x02, 0x80}, [](const Bytes& d) { EXPECT_EQ(d.size(), 128u); }},
      {75, {}, size(0)},
      {73, {}, [](const Bytes& d) { EXPECT_EQ(BE16(d, 2), 0u); }},
      {76, {0x00}, [](const Bytes& d) { EXPECT_EQ(d, Bytes{0x00}); }},
      {77, clock, size(0)},
      {78, {}, [](const Bytes& d) {
         ASSERT_EQ(d.size(), 6u);
         EXPECT_LE(d[0], 9);  // a second or two after 09:05:07
         EXPECT_EQ(Bytes(d.begin() + 1, d.end()), (Bytes{5, 9, 5, 3, 10}));
       }},
      {81, {}, [](const Bytes& d) {
         ASSERT_EQ(d.size(), 23u);
         // Three bytes, one that isn't compared here, then the 19 characters of the
         // identification: 4 + 19 = 23.
         EXPECT_EQ(Bytes(d.begin(), d.begin() + 3), (Bytes{5, 3, 10}));
         EXPECT_EQ(std::string(d.begin() + 4, d.end()), "RK4-BO1-SIM-010-305");
       }},
      {83, {}, [](const Bytes& d) {
         ASSERT_EQ(d.size(), 5u);
         EXPECT_EQ(BE16(d, 0), 2048u);
         EXPECT_GT(BE16(d, 2), 0u);
         EXPECT_EQ(d[4], 0);
       }},
      {84, {0, 0, 0, 0x80}, [](const Bytes& d) {
         // An empty answer would pass both size checks below, since 0 is a multiple of 16.
         ASSERT_FALSE(d.empty());
         EXPECT_EQ(d.size() % 16, 0u);
         EXPECT_LE(d.size(), 128u);
       }},
      {85, {}, size(0)},
      {83, {}, [](const Bytes& d) { EXPECT_EQ(BE16(d, 2), 0u); }},
      {86, Join({{0x2C, 0x00, 0x80}, image}), size(2)},
      {87, {0x2C, 0x00, 0x2D, 0x00}, [&](const Bytes& d) { EXPECT_EQ(d, image); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " request " + Hex(c.request));
    c.check(Ask(c.code, c.request));
  }
  // The change of address is answered from the new address.
  auto f = link.Request(unit, 82, {120});
  // This has to come last: unit still holds the old address, so a later Ask would talk to an
  // address the unit has left.
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->LrcOk);
  EXPECT_EQ(f->Address(), 120);
  EXPECT_EQ(f->Data(), Bytes{120});
}

TEST_F(UnitSim, SignaturesAreCrc16ArcOfWhatWasWritten) {
  // 0xBB3D is the published check value of CRC-16/ARC for the digits 1 to 9. It proves the test's
  // own helper before the unit's signatures are measured against it.
  EXPECT_EQ(harness::Crc16Arc(Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xBB3D);
  StartUnit();
  // Channel 5 gets sensor 42; its blocks are written by address and signed by channel index 4.
  Bytes connection = {9, 1, 8, 2, 7, 3, 6, 4, 42, 5, 4, 6, 3, 7, 0, 0};
  // The sizes are those of the blocks the commands carry: 20, 8, 19 and 56 bytes.
  Bytes constBO = Pattern(20, 7), relays = Pattern(8, 8), channel = Pattern(19, 9), sensor = Pattern(56, 10);
  Ask(62, connection);
  Ask(65, constBO);
  Ask(68, relays);
  Ask(53, Join({{42}, channel}));
  Ask(56, Join({{42}, sensor, {0xAA, 0x55}}));  // the two trailing bytes are not part of the block
  auto crc = [](const Bytes& b) {
    std::uint16_t c = harness::Crc16Arc(b);
    return Bytes{static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
  };
  EXPECT_EQ(Ask(64), crc(connection));
  EXPECT_EQ(Ask(67), crc(constBO));
  EXPECT_EQ(Ask(70), crc(relays));
  // Index 4 leads through the connection table to sensor 42, so the connection has to be written
  // before this. The signature covers the 19 bytes of the block, without the address sent before
  // them.
  EXPECT_EQ(Ask(55, {4}), Join({{4}, crc(channel)}));
  EXPECT_EQ(Ask(58, {4}), Join({{4}, crc(sensor)}));
  // Another channel's signature is not that block's.
  EXPECT_NE(Ask(55, {3}), Join({{3}, crc(channel)}));
}

TEST_F(UnitSim, CalibrationTableWrittenInElevenBlocksReadsBackEqual) {
  StartUnit();
  // Has to stay a constant: the braces below turn it into a byte, and a plain int variable there
  // would be a narrowing conversion that doesn't compile.
  const int table = 5;
  Bytes image;
  // Blocks are numbered from 1, and 11 blocks of 128 bytes make the table's 1408. Each block gets
  // its own seed, 21 to 31, so blocks stored in the wrong order show up in the comparison.
  for (int b = 1; b <= 11; ++b) {
    Bytes block = Pattern(128, 20 + b);
    if (b == 1) {  // point 1: marker 1000 (litres) and a volume
      block[0] = 0x03;
      block[1] = 0xE8;
    }
    image.insert(image.end(), block.begin(), block.end());
    Bytes answer = Ask(59, Join({{table, static_cast<std::uint8_t>(b)}, block}));
    EXPECT_EQ(answer.size(), 2u);
  }
  Bytes back;
  for (int b = 1; b <= 11; ++b) {
    Bytes d = Ask(60, {table, static_cast<std::uint8_t>(b)});
    // Stops the test before the echo bytes are indexed and stripped from a short answer.
    ASSERT_EQ(d.size(), 130u) << "block " << b;
    EXPECT_EQ(d[0], table);
    EXPECT_EQ(d[1], b);
    back.insert(back.end(), d.begin() + 2, d.end());
  }
  EXPECT_EQ(back, image);
  // One signature over the 1408 bytes in block order, without the echoed table and block numbers.
  std::uint16_t c = harness::Crc16Arc(image);
  EXPECT_EQ(Ask(61, {table}), (Bytes{table, static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)}));
  // The other tables are untouched, and the constants memory holds table 5 at its place.
  EXPECT_NE(Ask(61, {4}), Ask(61, {table}));
  Bytes memory;
  // Table n begins at (n - 1) * 1408, so table 5 covers 5632 up to 7040 and takes 11 reads. Each
  // request names a range of 256, but its answer carries 128 bytes, hence the step of 128.
  for (unsigned off = 4 * 1408; off < 5 * 1408; off += 128)
    for (auto x : Ask(87, {static_cast<std::uint8_t>(off >> 8), static_cast<std::uint8_t>(off),
                           static_cast<std::uint8_t>((off + 256) >> 8), static_cast<std::uint8_t>(off + 256)}))
      memory.push_back(x);
  // Brings the result to the table's size. Missing bytes would be filled with zeros and then fail
  // the comparison with the pattern.
  memory.resize(1408);
  EXPECT_EQ(memory, image);
}

TEST_F(UnitSim, ArchiveAndLogAreReadLikeTheConsoleDoes) {
  StartUnit({"--archive-records", "37"});
  // The archive and the log are read the same way: one code tells where the data ends, the other
  // reads a range of it.
  for (auto [state, read] : {std::pair<std::uint8_t, std::uint8_t>{73, 74}, {83, 84}}) {
    Bytes s = Ask(state);
    unsigned end = BE16(s, 2);
    ASSERT_GT(end, 0u);
    // The console asks (0, wp) first, then 128 bytes at a time.
    Bytes all;
    unsigned offset = 0;
    Bytes req = {0, 0, static_cast<std::uint8_t>(end >> 8), static_cast<std::uint8_t>(end)};
    // Traced for 37 records, where end is 592: the answers cover 0 to 128, 128 to 256, 256 to 384,
    // 384 to 512 and 512 to 592, and offset 640 ends the loop. The guard bounds the test if the
    // unit reports an absurdly large end.
    for (int guard = 0; guard < 100; ++guard) {
      Bytes d = Ask(read, req);
      EXPECT_EQ(d.size() % 16, 0u);
      EXPECT_LE(d.size(), 128u);
      for (std::size_t r = 0; r < d.size(); r += 16)
        EXPECT_FALSE(d[r + 1] == 13 && d[r + 2] == 10) << "a record would end the console's list";
      all.insert(all.end(), d.begin(), d.end());
      offset += 128;
      if (end <= offset) break;
      // The break above has ruled out end <= offset, so this unsigned subtraction can't wrap. The
      // last range is cut at end: at offset 512 with end 592, 80 bytes are left.
      unsigned to = end - offset < 128 ? end : offset + 128;
      req = {static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset),
             static_cast<std::uint8_t>(to >> 8), static_cast<std::uint8_t>(to)};
    }
    EXPECT_EQ(all.size(), end) << "code " << int(read);  // every record exactly once
  }
  EXPECT_EQ(BE16(Ask(73), 2), 37u * 16);
  // Erasing empties the archive; the log records that.
  unsigned logBefore = BE16(Ask(83), 2);
  Ask(75);
  EXPECT_EQ(BE16(Ask(73), 2), 0u);
  EXPECT_TRUE(Ask(74, {0, 0, 0, 0x80}).empty());
  EXPECT_EQ(BE16(Ask(83), 2), logBefore + 16);
  // The range starts at the old end of the log and runs to 0x0800, far beyond the new end. Just
  // the one new record may come back.
  Bytes last = Ask(84, {static_cast<std::uint8_t>(logBefore >> 8), static_cast<std::uint8_t>(logBefore), 0x08, 0});
  ASSERT_EQ(last.size(), 16u);
  EXPECT_EQ(last[6], 0x04);  // event: archive erased
}

TEST_F(UnitSim, AddressChangeMovesTheUnitToItsNewAddress) {
  StartUnit({"--address", "100"});
  EXPECT_TRUE(Silent(101, 81));  // another unit's address
  auto f = link.Request(100, 82, {0x71});
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Address(), 0x71);
  // The old address has to fall silent too, otherwise the unit would answer at both.
  EXPECT_TRUE(Silent(100, 81));
  unit = 0x71;
  EXPECT_EQ(Ask(81).size(), 23u);
}

TEST_F(UnitSim, ActiveModeSendsEachConnectedChannelInTurn) {
  // Sensor number 4 belongs to channel index 3, which still takes its turn but reports a status
  // other than 0.
  StartUnit({"--active-period", "20", "--no-sensor", "4"});
  // Channels 3 and 7 without a sensor address: skipped.
  Ask(62, {1, 1, 2, 2, 0, 3, 4, 4, 5, 5, 6, 6, 0, 7, 8, 8});
  Ask(76, {0xFF});
  std::vector<int> channels;
  // Twelve frames are two rounds of the six connected channels, enough to see the order wrap
  // around.
  for (int i = 0; i < 12; ++i) {
    auto f = link.Await(52, 2000);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->LrcOk);
    Bytes d = f->Data();
    ASSERT_GE(d.size(), 3u);
    channels.push_back(d[2]);
    // Holds because the connection written above gives each connected channel the sensor of the
    // same number, and indexes count from 0.
    EXPECT_EQ(d[0], d[2] + 1);  // sensor address of the channel
    EXPECT_EQ(d[1] != 0, d[2] == 3) << "only channel 4 reports no signal";
    // A channel without a signal sends a short frame of 9 bytes in place of the 61 with
    // measurements.
    EXPECT_EQ(d.size(), d[1] ? 9u : 61u);
  }
  // In turn: the order repeats 0 1 3 4 5 7 from wherever it started.
  const std::vector<int> cycle = {0, 1, 3, 4, 5, 7};
  // The first frame caught may come from any channel, so its place in the cycle becomes the
  // starting point. If it is 4, at place 3, the frame with i = 4 is expected from place (3 + 4) %
  // 6 = 1, which is channel 1.
  auto at = std::find(cycle.begin(), cycle.end(), channels[0]);
  ASSERT_NE(at, cycle.end());
  for (std::size_t i = 0; i < channels.size(); ++i)
    EXPECT_EQ(channels[i], cycle[(at - cycle.begin() + i) % cycle.size()]) << i;
  Ask(76, {0x00});
  // Takes frames that were already under way when sending was switched off, so the next check sees
  // later ones.
  link.ReadRaw(100, 500);
  EXPECT_FALSE(link.NextFrame(200));
}

TEST_F(UnitSim, MeasurementsChangeWhileMeasuringAndStandStillWhenStopped) {
  StartUnit({"--speed", "200", "--no-time-stamps"});
  auto level = [&] {
    Bytes d = Ask(52, {1});
    EXPECT_EQ(d.size(), 55u);
    // The value lies at indexes 5 and 6. A shorter answer gives 0 here instead of an exception out
    // of BE16, and the size check has already recorded the failure.
    return d.size() >= 7 ? BE16(d, 5) : 0u;
  };
  unsigned a = level();
  usleep(100000);
  unsigned b = level();
  EXPECT_NE(a, b);
  Ask(51, {0x00});
  // Read after the stop is confirmed, not taken from b: the value may still have moved between
  // that reading and the stop.
  unsigned c = level();
  usleep(100000);
  EXPECT_EQ(level(), c);
}

TEST_F(UnitSim, ClockRunsFromTheSetTime) {
  StartUnit();
  // The seconds the unit's clock went on by are the seconds that passed here, however long the
  // answers took on a busy machine: between the clock set and the next second, and between its
  // answer and the read's request.
  using Clock = std::chrono::steady_clock;
  const auto before = Clock::now();
  Ask(77, {59, 59, 23, 31, 12, 25, 0, 0});  // 2025-12-31 23:59:59
  const auto set = Clock::now();
  usleep(1100000);
  const auto asked = Clock::now();
  Bytes d = Ask(78);
  const auto answered = Clock::now();
  ASSERT_EQ(d.size(), 6u);
  auto seconds = [](Clock::duration t) { return std::chrono::duration<double>(t).count(); };
  // The unit took the time somewhere between before and set, and read it somewhere between asked
  // and answered. The inner pair of moments therefore gives the shortest possible run and the
  // outer pair the longest.
  const double least = seconds(asked - set), most = seconds(answered - before);
  // The clock starts one second before midnight, so it has moved on by d[0] + 1 seconds. With 1.1
  // s at least and 1.2 s at most, d[0] may be 0 or 1, as the unit's second can begin anywhere
  // within ours.
  EXPECT_GE(d[0] + 1, static_cast<int>(least)) << least << " s passed at least";
  EXPECT_LE(d[0], static_cast<int>(most)) << most << " s passed at most";
  EXPECT_EQ(Bytes(d.begin() + 1, d.end()), (Bytes{0, 0, 1, 1, 26})) << "rolls over into the new year";
  EXPECT_TRUE(Silent(unit, 77, {0, 0, 0, 30, 2, 25, 0, 0}));  // 30 February: refused, not confirmed
  d = Ask(78);
  // Still the year from before the refused setting, so the refusal left the clock alone.
  EXPECT_EQ(d.at(5), 26);
}

TEST_F(UnitSim, EveryReceivedFrameIsLoggedByteForByte) {
  std::string log = Scratch("requests.log");
  StartUnit({"--log", log});
  // The mix holds a frame for unit 7, one whose LRC is one off (0x64 and 0x51 call for 4B, not 4C)
  // and one with 131 data bytes. Each is expected in the log, answered or not.
  std::string frames = harness::FrameText(100, 81, {}) + harness::FrameText(100, 52, {1}) +
                       ":64514C\r\n" + harness::FrameText(7, 78, {}) + harness::FrameText(100, 86, Pattern(131, 5));
  // The noise is not expected in the log. The first four frames take 9 + 11 + 9 + 9 = 38
  // characters, so the cut at 40 falls two characters into the long frame, which has to be put
  // together again.
  link.SendText("noise before\r\n" + frames.substr(0, 40));
  usleep(50000);
  link.SendText(frames.substr(40));
  // Its answer shows that the unit has worked through the frames before it, so the log can be read
  // now.
  Ask(50);
  EXPECT_EQ(ReadFile(log), frames + harness::FrameText(100, 50, {}));
}

TEST_F(UnitSim, EverySentByteIsLoggedAsWritten) {
  // Noise and split frames too: the log holds what the line carried, in order.
  std::string log = Scratch("answers.log");
  StartUnit({"--answer-log", log, "--noise", "3", "--split", "7:5", "--active", "--active-period", "200"});
  link.Send(unit, 81);
  link.Send(unit, 52, {3});
  const std::string line = link.ReadRaw(300, 3000);
  // Stopped first, so the log is complete when it is read.
  EXPECT_EQ(sim.Stop(), 0);
  // What the unit sent before the line was open here (it starts sending at once) is not read.
  const std::string logged = ReadFile(log);
  EXPECT_NE(logged.find(line), std::string::npos) << line;
  // Address 100 is 64 in hex and code 81 is 51; the next line looks for code 52, which is 34.
  EXPECT_NE(line.find(":6451"), std::string::npos) << line;
  EXPECT_NE(line.find(":6434"), std::string::npos) << line;
}

TEST_F(UnitSim, StateIsSavedAndLoaded) {
  std::string state = Scratch("unit.state");
  StartUnit({"--save", state});
  Bytes connection = Pattern(16, 30);
  Ask(62, connection);
  Ask(53, Join({{17}, Pattern(19, 31)}));
  EXPECT_EQ(sim.Stop(), 0);

  unitsim::TUnitState s;
  s.LoadFromFile(state, 0);
  EXPECT_EQ(Bytes(s.Connection.begin(), s.Connection.end()), connection);
  EXPECT_EQ(s.ChannelBlock(17), Pattern(19, 31));

  // A test sets the unit up through the file and starts it from there.
  s.Address = 150;
  s.Relays = {1, 2, 3, 4, 5, 6, 7, 8};
  s.SaveToFile(state, 0);
  // The line to the stopped simulator is closed before the fixture opens one to the next.
  link.Close();
  StartUnit({"--state", state});
  // The address comes from the edited file, so the test has to follow it.
  unit = 150;
  EXPECT_EQ(Ask(63), connection);
  EXPECT_EQ(Ask(69), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  Ask(68, {8, 7, 6, 5, 4, 3, 2, 1});  // saved at once, while running
  unitsim::TUnitState now;
  now.LoadFromFile(state, 0);
  EXPECT_EQ(now.Relays[0], 8);
}

// Each unit setting the command line gives wins over the state file; the others come from the file.
TEST_F(UnitSim, CommandLineSettingsWinOverTheStateFile) {
  // An expected value that an option doesn't mention is the one the file is given below.
  // sensorMissing has one bit per sensor number, counted from 1: "2,8" sets bits 1 and 7, which is
  // 0x02 + 0x80 = 0x82.
  struct Case {
    std::vector<std::string> options;
    int address;
    bool active, timeStamps;
    unsigned sensorMissing;
  } cases[] = {
      {{}, 150, false, true, 0x00},
      {{"--address", "7"}, 7, false, true, 0x00},
      {{"--active", "--active-period", "600000"}, 150, true, true, 0x00},
      {{"--no-time-stamps"}, 150, false, false, 0x00},
      {{"--no-sensor", "2,8"}, 150, false, true, 0x82},
      {{"-a", "9", "--no-time-stamps", "--no-sensor", "1"}, 9, false, false, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::string state = Scratch("unit.state");
    unitsim::TUnitState s;
    s.Address = 150;
    s.Active = false;
    s.TimeStamps = true;
    s.SensorMissing = 0x00;
    s.SaveToFile(state, 1717000000);  // the unit's clock in 2024
    std::vector<std::string> args = {"--state", state};
    args.insert(args.end(), c.options.begin(), c.options.end());
    StartUnit(args);
    unit = static_cast<std::uint8_t>(c.address);
    EXPECT_EQ(Ask(81).size(), 23u) << "the unit answers at its address";
    unitsim::TUnitState now;  // what the unit runs with, saved at start
    now.LoadFromFile(state, 0);
    EXPECT_EQ(now.Address, c.address);
    EXPECT_EQ(now.Active, c.active);
    EXPECT_EQ(now.TimeStamps, c.timeStamps);
    EXPECT_EQ(now.SensorMissing, c.sensorMissing);
    link.Close();
    EXPECT_EQ(sim.Stop(), 0);
  }
}

TEST_F(UnitSim, BadStateFileStopsTheStartWithItsReason) {
  std::string state = Scratch("bad.state");
  std::FILE* f = std::fopen(state.c_str(), "w");
  std::fputs("address 100\nconnection 0102\n", f);
  std::fclose(f);
  try {
    StartUnit({"--load", state});
    ADD_FAILURE() << "started";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
  }
}

struct FaultCase {
  std::vector<std::string> options;
  std::function<void(harness::TUnitLink&, std::uint8_t)> check;
};

class UnitSimFaults : public UnitSim {};

TEST_F(UnitSimFaults, EachInjectedFaultDoesWhatItSays) {
  // The complete answer to code 81: 23 data bytes make 1 + 2 * (2 + 23 + 1) + 2 = 55 characters.
  // The cases compare against it byte for byte.
  const std::string clean81 = [] {
    Bytes d = {5, 3, 10, 3};
    std::string id = "RK4-BO1-SIM-010-305";
    d.insert(d.end(), id.begin(), id.end());
    return harness::FrameText(100, 81, d);
  }();
  // The count bytes a case waits for, then whatever more comes at once (there should be none).
  auto readCount = [](harness::TUnitLink& l, std::size_t count) {
    // Waiting for a known count doesn't depend on the machine's speed. The short read afterwards
    // makes surplus bytes show up as a wrong size.
    std::string bytes = l.ReadCount(count);
    return bytes + l.ReadRaw(150, 150);
  };
  // The checks capture clean81 and readCount by reference and run in the loop at the end, while
  // both still exist. The map runs them in order of name, which is harmless because each case gets
  // a freshly started unit.
  std::map<std::string, FaultCase> cases;
  cases["bad LRC every 2nd"] = {{"--bad-lrc-every", "2"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    for (int i = 1; i <= 4; ++i) {
      auto f = l.Request(u, 81);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->LrcOk, i % 2 == 1) << i;
      // The last four characters are the two LRC digits and CR LF. Everything before them must be
      // intact, even when the LRC is wrong.
      EXPECT_EQ(f->Text.substr(0, f->Text.size() - 4), clean81.substr(0, clean81.size() - 4));
    }
  }};
  cases["noise"] = {{"--noise", "40"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    l.Send(u, 81);
    std::string raw = readCount(l, 40 + clean81.size());
    ASSERT_EQ(raw.size(), 40 + clean81.size());
    // A colon opens a frame, so one within the noise would change where the reader sees the frame
    // begin.
    EXPECT_EQ(raw.substr(0, 40).find(':'), std::string::npos);
    EXPECT_EQ(raw.substr(40), clean81);
  }};
  // The pause between the pieces is long beside what a busy machine may keep this reader from
  // reading once it has waited 150 ms.
  cases["split"] = {{"--split", "7:400"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    l.Send(u, 81);
    std::string first = l.ReadRaw(150, harness::kPatienceMs);
    EXPECT_EQ(first, clean81.substr(0, 7));  // one piece, then a pause
    std::string rest = l.ReadCount(clean81.size() - first.size());
    EXPECT_EQ(first + rest, clean81);
  }};
  cases["silent"] = {{"--silent", "81,52"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    l.Send(u, 81);
    EXPECT_FALSE(l.NextFrame(300));
    auto f = l.Request(u, 78);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->LrcOk);
  }};
  cases["lower case"] = {{"--lower-case"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    auto f = l.Request(u, 81);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->UpperHex);
    EXPECT_TRUE(f->LrcOk);
    std::string upper = f->Text;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upper, clean81);
    // Shows that there was something to lower: the 10 in the data is 0A in hex.
    EXPECT_NE(f->Text, clean81);
  }};
  cases["short"] = {{"--short-by", "5"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    auto f = l.Request(u, 81);
    ASSERT_TRUE(f);
    // The LRC fits the shortened data, so the length alone gives the fault away: 23 - 5 = 18.
    EXPECT_TRUE(f->LrcOk);
    EXPECT_EQ(f->Data().size(), 18u);
  }};
  cases["other address"] = {{"--reply-from", "7"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    auto f = l.Request(u, 81);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->LrcOk);
    EXPECT_EQ(f->Address(), 7);
  }};
  cases["zero byte"] = {{"--zero-byte"}, [&](harness::TUnitLink& l, std::uint8_t u) {
    l.Send(u, 81);
    std::string raw = readCount(l, clean81.size() + 1);
    ASSERT_EQ(raw.size(), clean81.size() + 1);
    std::size_t zero = raw.find('\0');
    ASSERT_NE(zero, std::string::npos);
    EXPECT_GT(zero, 0u);
    // The zero lies after the colon and before the closing CR LF, and removing it gives the clean
    // frame.
    EXPECT_LT(zero, raw.size() - 2);
    EXPECT_EQ(raw.substr(0, zero) + raw.substr(zero + 1), clean81);
  }};
  cases["overlong"] = {{"--overlong-every", "2", "--overlong-length", "131000"},
                       [&](harness::TUnitLink& l, std::uint8_t u) {
    l.Send(u, 81);
    EXPECT_EQ(readCount(l, clean81.size()), clean81);
    l.Send(u, 81);
    // A colon, 131000 characters and CR LF, followed by the normal answer of 55: 131058 bytes in
    // total.
    std::string raw = readCount(l, 1 + 131000 + 2 + clean81.size());
    ASSERT_EQ(raw.size(), 1 + 131000 + 2 + clean81.size());
    EXPECT_EQ(raw.substr(0, 3), ":00");
    EXPECT_EQ(raw.substr(raw.size() - clean81.size()), clean81);
  }};
  cases["faults on chosen codes only"] = {{"--fault-codes", "78", "--bad-lrc-every", "1"},
                                          [&](harness::TUnitLink& l, std::uint8_t u) {
    auto a = l.Request(u, 81);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->LrcOk);
    auto b = l.Request(u, 78);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->LrcOk);
  }};
  // The unit handles requests in order: the answer to the next one shows that none came before it.
  cases["the second answer 81 dropped"] = {{"--fault-codes", "81", "--fault-answers", "2", "--drop"},
                                           [&](harness::TUnitLink& l, std::uint8_t u) {
    auto first = l.Request(u, 81);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->LrcOk);
    l.Send(u, 81);
    l.Send(u, 78);
    auto next = l.NextFrame();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Code(), 78);
    // The fault hits the second answer alone, so the third is whole again.
    auto third = l.Request(u, 81);
    ASSERT_TRUE(third);
    EXPECT_TRUE(third->LrcOk);
  }};
  cases["the line hung up at the second answer 81"] = {{"--fault-codes", "81", "--fault-answers", "2", "--unplug"},
                                                      [&](harness::TUnitLink& l, std::uint8_t u) {
    // This answer doesn't count towards the two, since the fault is tied to code 81.
    EXPECT_TRUE(l.Request(u, 78));
    EXPECT_TRUE(l.Request(u, 81));
    l.Send(u, 81);
    char buf[16];
    int n = 0;
    while (n >= 0 && l.Port().WaitReadable(10000)) n = l.Port().Read(buf, sizeof buf);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(l.Port().LastError().Kind, sekGone);
  }};
  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    StartUnit(c.options);
    // A failed ASSERT inside a check returns here, so the line is still closed and the simulator
    // stopped before the next case starts.
    c.check(link, unit);
    link.Close();
    EXPECT_EQ(sim.Stop(), 0);
  }
}

TEST_F(UnitSim, GarbageOnTheLineDoesNotDisturbTheUnit) {
  StartUnit();
  std::string junk;
  // 7919 is odd, so each run of 256 steps yields each byte value once, including the colon, CR and
  // LF that have a meaning in the protocol.
  for (int i = 0; i < 3000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  link.SendText(junk);
  link.SendText(":" + std::string(5000, 'F') + "\r\n");  // far longer than any request
  // A request with its LRC in lower case, one without an LRC and one whose LRC is one off.
  link.SendText(":64514b\r\n:6451\r\n:64514C\r\n");
  // Clears away whatever the junk made the unit send, so the next answer belongs to the next
  // request.
  link.ReadRaw(100, 1000);
  EXPECT_EQ(Ask(81).size(), 23u);
  EXPECT_TRUE(sim.Running());
}

TEST_F(UnitSim, LinkPointsAtTheTerminalWhileRunning) {
  std::string path = Scratch("rk4t-unit");
  StartUnit({"--link", path});
  // readlink doesn't add a terminating zero; the cleared buffer and the size less one provide it.
  char target[256] = {};
  ASSERT_GT(readlink(path.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), sim.PtyPath());
  link.Close();
  ASSERT_NO_THROW(link.Open(path));  // the console can use the stable name
  EXPECT_EQ(Ask(81).size(), 23u);
  link.Close();
  EXPECT_EQ(sim.Stop(), 0);
  struct stat st{};
  // lstat looks at the link itself. stat would follow it and fail for a dangling link as well, so
  // a link left behind would go unnoticed.
  EXPECT_NE(lstat(path.c_str(), &st), 0);
}

TEST_F(UnitSim, LinkTakenOverByAnotherSimulatorIsLeftToIt) {
  std::string path = Scratch("rk4t-unit");
  StartUnit({"--link", path});
  harness::TUnitSimProcess second;
  second.Start({"--quiet", "--link", path});
  char target[256] = {};
  ASSERT_GT(readlink(path.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), second.PtyPath());
  link.Close();
  EXPECT_EQ(sim.Stop(), 0);
  // Cleared again so that a shorter target can't keep the tail of the earlier one.
  std::fill(std::begin(target), std::end(target), 0);
  ASSERT_GT(readlink(path.c_str(), target, sizeof target - 1), 0) << "the first simulator removed the second's link";
  EXPECT_EQ(std::string(target), second.PtyPath());
  EXPECT_EQ(second.Stop(), 0);
  struct stat st{};
  EXPECT_NE(lstat(path.c_str(), &st), 0);
}

// Answers nobody reads fill the terminal; the simulator then sleeps until there is room instead of
// trying again every millisecond.
TEST_F(UnitSim, BlockedOutputWaitsWithoutBurningTime) {
  StartUnit();
  std::string requests;
  for (int i = 0; i < 200; ++i) requests += harness::FrameText(unit, 81, {});
  for (int i = 0; i < 20; ++i) link.SendText(requests);  // 4000 answers of 55 bytes
  // Gives the unit time to fill the terminal, so that the measurement covers the blocked state and
  // not the work leading up to it.
  usleep(300000);
  auto cpuMs = [&] {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(sim.Pid()) + "/stat").c_str(), "r");
    if (!f) return -1.0;
    char text[1024] = {};
    std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // utime and stime are the 12th and 13th fields after the ")" that ends the program name.
    const char* p = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (n == 0 || !p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
      return -1.0;
    return (user + system) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  };
  const double before = cpuMs();
  ASSERT_GE(before, 0);
  usleep(2000000);
  const double used = cpuMs() - before;
  // 60 ms in 2 s is 3 percent of one processor, which leaves room for the coarse clock ticks the
  // times are counted in.
  EXPECT_LT(used, 60.0) << "ms of CPU in 2 s while blocked";
  // The answers are still there for the reader, in order and whole.
  int answers = 0;
  while (auto f = link.NextFrame(500)) {
    ASSERT_TRUE(f->LrcOk) << f->Text;
    ++answers;
  }
  EXPECT_EQ(answers, 4000);
}

TEST_F(UnitSim, BaudPacesTheLineLikeARealOne) {
  // 2400 baud: 4.17 ms a character; request 87 is 17 characters, its answer 265.
  StartUnit({"--baud", "2400"});
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  // Ten bits go over the line per character, so 10000 / 2400 is about 4.17 ms.
  const double charMs = 10000.0 / 2400;
  for (int round = 0; round < 2; ++round) {
    const auto sent = Clock::now();
    link.Send(unit, 87, {0, 0, 1, 0});
    // Nothing before the request itself could have arrived on such a line.
    ASSERT_TRUE(link.Port().WaitReadable(3000));
    const double first = ms(Clock::now() - sent);
    auto f = link.NextFrame(5000);
    const double whole = ms(Clock::now() - sent);
    ASSERT_TRUE(f && f->LrcOk);
    EXPECT_EQ(f->Text.size(), 265u);
    // The request's 17 characters take about 71 ms and the exchange of 282 about 1175 ms. The 1 ms
    // taken off allows for rounding in the timers.
    EXPECT_GE(first, 17 * charMs - 1) << round;
    EXPECT_GE(whole, (17 + 265) * charMs - 1) << round;
    // Half the pace would take twice the wire time; a busy machine adds a wake-up or two.
    EXPECT_LT(whole, 1.5 * (17 + 265) * charMs) << round;
  }
}

TEST_F(UnitSim, ConsoleReopeningThePortFindsTheUnitAgain) {
  StartUnit();
  EXPECT_EQ(Ask(81).size(), 23u);
  // Closing the only reader is a hangup for the simulator's side of the terminal; it has to
  // outlast that and serve the next one to open it.
  link.Close();
  ASSERT_NO_THROW(link.Open(sim.PtyPath()));
  EXPECT_EQ(Ask(81).size(), 23u);
}

TEST_F(UnitSim, PortReportsTheUnitGoneWhenTheSimulatorStops) {
  StartUnit();
  EXPECT_EQ(Ask(81).size(), 23u);
  EXPECT_EQ(sim.Stop(), 0);
  char buf[16];
  int n = 0;
  // Read gives 0 while there is nothing to read and -1 once the line is gone. 200 waits of 10 ms
  // limit this to about two seconds.
  for (int i = 0; i < 200 && n == 0; ++i) {
    n = link.Port().Read(buf, sizeof buf);
    if (n == 0) link.Port().WaitReadable(10);
  }
  EXPECT_EQ(n, -1);
  EXPECT_EQ(link.Port().LastError().Kind, sekGone);
  // The port closes itself on this error; the test doesn't call Close.
  EXPECT_FALSE(link.Port().IsOpen());
}

bool ProcessGone(pid_t pid) {
  // Signal 0 sends nothing and just checks whether the process can be reached.
  if (kill(pid, 0) != 0) return true;
  // A child of init that has not been reaped yet is gone as well.
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return true;
  int p = 0;
  char name[256] = {}, state = 0;
  // State Z is a process that has ended but still waits for its parent to collect it. The name is
  // read as one word, so this expects a program name without spaces.
  bool zombie = std::fscanf(f, "%d %255s %c", &p, name, &state) == 3 && (state == 'Z' || state == 'X');
  std::fclose(f);
  return zombie;
}

TEST(UnitSimHarness, SimulatorDoesNotOutliveATestProcessThatDies) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    pid_t sim = -1;
    try {
      auto* p = new harness::TUnitSimProcess;  // never destroyed: the test process "crashes"
      p->Start({"--quiet"});
      sim = p->Pid();
    } catch (...) {
    }
    // Sends -1 when the start failed, which the parent tells apart from a real process number.
    if (write(fds[1], &sim, sizeof sim) != sizeof sim) _exit(2);
    // _exit leaves without destructors or exit handlers, so nothing in the child gets to stop the
    // simulator in an orderly way.
    _exit(0);
  }
  // With the parent's own writing end closed, the read below returns at once if the child dies
  // without writing, instead of waiting forever.
  close(fds[1]);
  pid_t sim = -1;
  ASSERT_EQ(read(fds[0], &sim, sizeof sim), static_cast<ssize_t>(sizeof sim));
  close(fds[0]);
  int status = 0;
  // Once this returns the test process is dead, so the wait for the simulator's end starts from
  // there.
  waitpid(child, &status, 0);
  ASSERT_GT(sim, 0) << "the simulator did not start";
  bool gone = false;
  for (int i = 0; i < harness::kPatienceMs / 10 && !gone; ++i) {
    gone = ProcessGone(sim);
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone) << "simulator " << sim << " still runs";
  // The failure is already recorded; this keeps a surviving simulator from staying behind after
  // the run.
  if (!gone) kill(sim, SIGKILL);
}

// Runs the program with arguments and returns (exit code, standard output + error).
std::pair<int, std::string> RunUnitSim(const std::string& args) {
  std::string cmd = harness::UnitSimBinary() + " " + args + " 2>&1";
  int status = -1;
  std::string out = ShellOutput(cmd, &status);
  // A program ended by a signal has no exit code and gives -1, which can't be mistaken for the 0
  // or 2 the tests expect.
  return {status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// The simulator's error output goes to a file without a name, so no test leaves one behind.
TEST(UnitSimHarness, ErrorOutputLeavesNoFileBehind) {
  harness::TUnitSimProcess sim;
  sim.Start({"--quiet"});
  char target[512] = {};
  ASSERT_GT(readlink(("/proc/" + std::to_string(sim.Pid()) + "/fd/2").c_str(), target, sizeof target - 1), 0);
  // Linux adds this mark to the link of an open file whose name has been removed.
  EXPECT_NE(std::string(target).find("(deleted)"), std::string::npos) << target;
  EXPECT_EQ(sim.Stop(), 0);
}

TEST(UnitSimProgram, HelpDocumentsEveryOption) {
  auto [code, text] = RunUnitSim("--help");
  EXPECT_EQ(code, 0);
  for (const char* option :
       {"--address", "--link", "--active", "--active-period", "--speed", "--no-time-stamps", "--no-sensor",
        "--archive-records", "--log-records", "--baud", "--load", "--save", "--state", "--log", "--answer-log", "--bad-lrc-every",
        "--noise", "--split", "--silent", "--lower-case", "--short-by", "--reply-from", "--zero-byte",
        "--overlong-every", "--overlong-length", "--fault-codes", "--fault-answers", "--drop", "--unplug", "--seed",
        "--verbose", "--quiet", "--help"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
}

TEST(UnitSimProgram, BadCommandLineIsRefusedWithTheReason) {
  // 300 doesn't fit the one byte an address has. The message is expected to name the option at
  // fault and to point to the help.
  auto [code, text] = RunUnitSim("--address 300");
  EXPECT_EQ(code, 2);
  EXPECT_NE(text.find("--address"), std::string::npos) << text;
  EXPECT_NE(text.find("--help"), std::string::npos) << text;
  auto [code2, text2] = RunUnitSim("--frobnicate");
  EXPECT_EQ(code2, 2);
  EXPECT_NE(text2.find("unknown option"), std::string::npos) << text2;
}

}  // namespace

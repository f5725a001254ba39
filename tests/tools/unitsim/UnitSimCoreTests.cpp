/*
 * Checks a simulated measuring unit from its wire format up to its command line. A request is
 * encoded to text by EncodeFrame, cut out of the byte stream by TFrameParser, and handed with its
 * status to TUnitModel::Handle, which returns an answer or nothing; silence is how the unit
 * refuses. TFrameShaper works on the way back, turning an answer into text pieces with faults put
 * in. The text from TUnitState::Save also serves as a fingerprint, compared before and after input
 * that must change nothing. Time reaches the model through TNow, so the tests fix it themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/unitsim/Faults.h"
#include "tools/unitsim/SimCodec.h"
#include "tools/unitsim/SimOptions.h"
#include "tools/unitsim/UnitModel.h"
#include "tools/unitsim/UnitState.h"

using namespace unitsim;

namespace {

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The checksum is the two's complement of the low byte of the sum of address, code and data: 0x64
// + 0x51 = 0xB5, which gives 0x4B. For AB CD EF the sum is 0x267, so 0x67 gives 0x99. The last
// argument of EncodeFrame selects lower-case digits, which the receiver must refuse.
TEST(UnitSimCodec, FrameTextAndChecksums) {
  EXPECT_EQ(EncodeFrame(100, 81, {}), ":64514B\r\n");
  EXPECT_EQ(EncodeFrame(0x64, 0x34, {0x01}), ":64340167\r\n");
  EXPECT_EQ(EncodeFrame(0xAB, 0xCD, {0xEF}, true), ":abcdef99\r\n");
  // 0xBB3D is the usual check value of CRC-16/ARC for these nine digits. An empty input gives 0,
  // the starting value.
  EXPECT_EQ(Crc16(Str("123456789")), 0xBB3D);
  EXPECT_EQ(Crc16(Bytes()), 0);
  Bytes b = {0x64, 0x51};
  EXPECT_EQ(Lrc(b), 0x4B);
}

TEST(UnitSimCodec, ReceiverSeparatesFramesFromNoiseAndRejectsMalformedOnes) {
  // One status is expected per delivered frame, in order; lastText is the text of the last one,
  // from its ':' through its line end. Inputs with a zero byte are given an explicit length, as a
  // plain C string would end there.
  struct Case {
    std::string input;
    std::vector<TFrameStatus> statuses;
    std::string lastText;
  } cases[] = {
      {":64514B\r\n", {fsOk}, ":64514B\r\n"},
      {std::string("garbage\r\n\x00\xFF:64514B\r\n", 20), {fsOk}, ":64514B\r\n"},
      {":6451:64514B\r\n", {fsOk}, ":64514B\r\n"},         // ':' restarts
      {":64514C\r\n", {fsBadLrc}, ":64514C\r\n"},
      {":64514b\r\n", {fsBadDigit}, ":64514b\r\n"},         // lower case is not accepted
      {std::string(":6451\x00" "4B\r\n", 10), {fsBadDigit}, std::string(":6451\x00" "4B\r\n", 10)},
      {":64514\r\n", {fsOddLength}, ":64514\r\n"},
      {":6464\r\n", {fsTooShort}, ":6464\r\n"},
      {":\r\n", {fsTooShort}, ":\r\n"},
      {":64514B\r:64514B\r\n", {fsOk}, ":64514B\r\n"},
      {":64514B\n\r\n", {fsBadDigit}, ":64514B\n\r\n"},
      {":64514B\r\n:64514B\r\n", {fsOk, fsOk}, ":64514B\r\n"},
      {":64514B", {}, ""},                                  // incomplete: nothing yet
  };
  for (const auto& c : cases) {
    // A new parser for each case, because an unfinished frame such as the last one stays inside
    // the parser and would run into the next input.
    TFrameParser p;
    std::vector<TParsedFrame> out;
    p.Feed(c.input, out);
    ASSERT_EQ(out.size(), c.statuses.size()) << c.input;
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].Status, c.statuses[i]) << c.input;
    // The incomplete case delivers nothing, and back() on an empty vector is undefined.
    if (!out.empty()) {
      EXPECT_EQ(out.back().Text, c.lastText);
    }
  }
}

TEST(UnitSimCodec, FrameFedByteByByteDecodes) {
  TFrameParser p;
  std::vector<TParsedFrame> out;
  std::string f = EncodeFrame(100, 86, Bytes(131, 0x5A));
  // The parser must carry its state from one Feed to the next, as serial data may arrive in pieces
  // of any size. Here 271 characters come in 271 calls: the ':', two digits for each of 134 bytes,
  // and the line end.
  for (char c : f) p.Feed(std::string(1, c), out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].Status, fsOk);
  EXPECT_EQ(out[0].Address(), 100);
  EXPECT_EQ(out[0].Code(), 86);
  EXPECT_EQ(out[0].Data(), Bytes(131, 0x5A));
}

TEST(UnitSimCodec, OverlongFrameIsDroppedAndTheNextOneTaken) {
  TFrameParser p(100);
  std::vector<TParsedFrame> out;
  // The excess digits yield one fsOverlong entry for the whole frame, not one per character, and
  // the good frame after it must still get through.
  p.Feed(":" + std::string(5000, '0') + "\r\n" + ":64514B\r\n", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Status, fsOverlong);
  EXPECT_EQ(out[1].Status, fsOk);
  // An overlong frame cut short by a ':' also recovers.
  out.clear();
  p.Feed(":" + std::string(500, 'A') + ":64514B\r\n", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].Status, fsOk);
}

// The code counts sixteenths of a degree, low byte first: 0x0191 = 401, and 401 / 16 = 25.0625. A
// negative value is the bitwise inverse of its magnitude, not the two's complement: 10.0625 is 161
// = 0x00A1, inverted 0xFF5E.
TEST(UnitSimTemperature, CodeMatchesTheConsoleExamplesAndRoundTrips) {
  EXPECT_DOUBLE_EQ(DecodeTemperature(0x91, 0x01), 25.0625);
  EXPECT_DOUBLE_EQ(DecodeTemperature(0x5E, 0xFF), -10.0625);
  EXPECT_DOUBLE_EQ(DecodeTemperature(0x00, 0x00), 0.0);
  EXPECT_EQ(EncodeTemperature(25.0625), (std::pair<std::uint8_t, std::uint8_t>(0x91, 0x01)));
  EXPECT_EQ(EncodeTemperature(-10.0625), (std::pair<std::uint8_t, std::uint8_t>(0x5E, 0xFF)));
  // Runs over each sixteenth from -127 to 127. Sixteenths are exact in a double, so the round trip
  // needs no tolerance.
  for (int s = -127 * 16; s <= 127 * 16; ++s) {
    auto [lo, hi] = EncodeTemperature(s / 16.0);
    ASSERT_DOUBLE_EQ(DecodeTemperature(lo, hi), s / 16.0) << s;
  }
}

TEST(UnitSimMemory, ReadsWholeRecordsWithinTheWrittenPartAtMost128Bytes) {
  TUnitMemory m;
  // 512 bytes hold 32 records of 16. Each record is filled with its own number, so the bytes read
  // back tell which records came: offset 128 is record 8, and the last byte before 256 belongs to
  // record 15.
  m.Reset(512);
  for (int i = 0; i < 20; ++i) m.Append(Bytes(16, static_cast<std::uint8_t>(i)));
  EXPECT_EQ(m.WritePointer, 320);
  EXPECT_EQ(m.Read(0, 320, 128).size(), 128u);
  EXPECT_EQ(m.Read(256, 320, 128).size(), 64u);
  // From 256 to 300 there are 44 bytes, which is two whole records and 12 bytes left over.
  EXPECT_EQ(m.Read(256, 300, 128).size(), 32u);  // a part record is not sent
  EXPECT_EQ(m.Read(320, 512, 128).size(), 0u);   // beyond the write pointer
  EXPECT_EQ(m.Read(0, 0, 128).size(), 0u);
  Bytes r = m.Read(128, 256, 128);
  EXPECT_EQ(r[0], 8);
  EXPECT_EQ(r[127], 15);
  // Wrapping: the whole area becomes valid and the flag is set.
  for (int i = 0; i < 20; ++i) m.Append(Bytes(16, 0xA0));
  EXPECT_TRUE(m.Wrapped);
  EXPECT_EQ(m.WritePointer, 128);  // 40 records in 32 places
  // This range lies past the write pointer, yet after wrapping it holds older records and is
  // readable.
  EXPECT_EQ(m.Read(384, 512, 128).size(), 128u);
}

TEST(UnitSimState, SavedTextLoadsBackToTheSameState) {
  TUnitModel model;
  TNow now{0, 1268000000};
  model.FillHistory(30, 5, now);
  TUnitState& s = model.State();
  s.Address = 201;
  s.Connection[0] = 77;
  s.ConstBO[3] = 9;
  s.Relays[7] = 0x98;
  s.ChannelConst[5] = Bytes(19, 0x11);
  s.SensorConst[6] = Bytes(56, 0x22);
  s.Image[13567] = 0x42;
  s.ClockOffset = -3600;
  s.Active = true;
  s.SensorMissing = 0x81;
  std::string text = s.Save(now.HostLocal);

  TUnitState back;
  // The clock is saved as a date, while the state holds an offset from the host's time. Loading
  // must therefore use the same host time as saving, or ClockOffset would come back different.
  back.Load(text, now.HostLocal);
  // Equal texts alone would not reveal a field that Save leaves out, since it would be missing
  // from both; hence the comparisons of fields below.
  EXPECT_EQ(back.Save(now.HostLocal), text);
  EXPECT_EQ(back.Address, 201);
  EXPECT_EQ(back.Connection, s.Connection);
  EXPECT_EQ(back.ChannelBlock(5), Bytes(19, 0x11));
  EXPECT_EQ(back.SensorBlock(6), Bytes(56, 0x22));
  EXPECT_EQ(back.Image, s.Image);
  EXPECT_EQ(back.Archive.Data, s.Archive.Data);
  EXPECT_EQ(back.Archive.WritePointer, 30 * 16);
  EXPECT_EQ(back.Log.WritePointer, s.Log.WritePointer);
  EXPECT_EQ(back.ClockOffset, -3600);
  EXPECT_TRUE(back.Active);
}

TEST(UnitSimState, AClockThatRanPastTheUnitsYearsSavesAndLoadsBack) {
  // The unit's year byte ends at 2255; the clock runs on, and what is saved then must load.
  for (const char* clock : {"2255-12-31 23:59:59", "2400-02-29 12:00:00", "2000-01-01 00:00:00"}) {
    TUnitState s;
    // The tab and the trailing space are accepted on loading, and Save writes the line back with a
    // single space. With a host time of 0 the offset is the whole distance from 1970 to the date.
    s.Load(std::string("clock \t") + clock + " \n", 0);
    const std::string saved = s.Save(0);
    EXPECT_NE(saved.find(std::string("clock ") + clock + "\n"), std::string::npos) << saved;
    TUnitState back;
    back.Load(saved, 0);
    EXPECT_EQ(back.ClockOffset, s.ClockOffset) << clock;
  }
}

TEST(UnitSimState, MalformedTextIsRefusedWithTheLineAndStateKept) {
  // The words are a fragment of the expected message. Ten image bytes from 13560 would reach
  // 13569, past the image's end.
  struct {
    const char* text;
    const char* words;
  } cases[] = {
      {"address 300\n", "line 1: bad address"},
      {"# c\naddress 7\nconnection 0102\n", "line 3: expected 16 bytes"},
      {"relays 00000000000000ZZ\n", "not a hex digit"},
      {"image 13560 00112233445566778899\n", "beyond the end"},
      {"clock 2010-13-01 00:00:00\n", "clock out of range"},
      {"clock 2011-02-29 00:00:00\n", "clock out of range"},
      {"clock 1999-12-31 23:59:59\n", "clock out of range"},
      {"clock 2026-12-13 20:13:02700600023A02F602440202367D\n", "unexpected text after the clock"},
      {"clock 2026-12-13 20:13:-1\n", "clock must read"},
      {"clock 2026-1-13 20:13:01\n", "clock must read"},
      {"clock 2026-12-13\n", "clock must read"},
      {"archive 512 500 0\n", "bad write pointer"},
      {"colour blue\n", "unknown key 'colour'"},
      {"active 1 2\n", "unexpected text"},
      {"channel 5 00\n", "expected 19 bytes"},
  };
  for (const auto& c : cases) {
    TUnitState s;
    std::string before = s.Save(0);
    try {
      s.Load(c.text, 0);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
    EXPECT_EQ(s.Save(0), before) << c.text;
  }
}

// A unit with frozen measurements so the values are known.
class UnitModelTest : public ::testing::Test {
 protected:
  void SetUp() override { model.SetSpeed(0); }
  // Sends a request by the same path as real input: encoded, parsed, handled. The address is taken
  // from the state at each call, so a request reaches the unit even after its address changes. An
  // empty result means the unit stayed silent. Changes made by a request remain for later calls in
  // the same test.
  std::optional<TAnswer> Ask(std::uint8_t code, const Bytes& data) {
    TFrameParser p;
    std::vector<TParsedFrame> frames;
    p.Feed(EncodeFrame(model.State().Address, code, data), frames);
    return model.Handle(frames.at(0), now).Answer;
  }
  TUnitModel model;
  TNow now{100, 1268000000};  // 2010-03-07 22:13:20 on the host's clock
};

TEST_F(UnitModelTest, AlarmBitsFollowTheChannelSetPoints) {
  // Frozen at the start: channel 1 (sensor 1) stands at half of Lo = 3500 mm.
  struct {
    unsigned min, max, emergency, vapour;
    std::uint8_t bits;
  } cases[] = {
      {100, 3000, 3200, 65535, 0x00}, {2000, 3000, 3200, 65535, 0x01}, {100, 1000, 3200, 65535, 0x02},
      {100, 1000, 1500, 65535, 0x06}, {100, 3000, 3200, 0, 0x10},
  };
  for (const auto& c : cases) {
    Bytes block = DefaultChannelBlock();
    unsigned v[4] = {c.min, c.max, c.emergency, c.vapour};
    // The set points fill the first eight bytes of the block, high byte first: 3200 = 0x0C80 goes
    // in as 0C 80.
    for (int i = 0; i < 4; ++i) {
      block[2 * i] = static_cast<std::uint8_t>(v[i] >> 8);
      block[2 * i + 1] = static_cast<std::uint8_t>(v[i]);
    }
    Bytes req(1 + block.size());  // sensor 1, then its block
    req[0] = 1;
    std::copy(block.begin(), block.end(), req.begin() + 1);
    // Without this check a refused write would leave the former set points in force, and the
    // measurement would be judged against the wrong limits.
    ASSERT_TRUE(Ask(cmdWriteChannelConst, req));
    auto a = Ask(cmdGetMeasurement, {1});
    ASSERT_TRUE(a);
    ASSERT_EQ(a->Data.size(), 61u);
    EXPECT_EQ(a->Data[4], c.bits) << c.min << " " << c.max << " " << c.emergency << " " << c.vapour;
    EXPECT_EQ(a->Data[5] << 8 | a->Data[6], 17500);  // S1 = 1750.0 mm
  }
}

TEST_F(UnitModelTest, VolumeComesFromTheChannelsCalibrationTable) {
  // Table 1 made linear: volume in litres (marker 1000) equal to the level in mm.
  for (int b = 1; b <= 11; ++b) {
    Bytes req = {1, static_cast<std::uint8_t>(b)};
    // Eleven blocks of 32 points make one table of 352. Each request is 130 bytes: table, block,
    // then 32 pairs of two-byte numbers. Point 0 carries the marker in place of a level; point p
    // is 10 * p, so 1750 mm falls exactly on point 175, in block 6.
    for (int i = 0; i < 32; ++i) {
      int p = 32 * (b - 1) + i;
      unsigned level = p == 0 ? 1000 : 10 * p, volume = p == 0 ? 0 : 10 * p;
      for (unsigned v : {level, volume}) {
        req.push_back(static_cast<std::uint8_t>(v >> 8));
        req.push_back(static_cast<std::uint8_t>(v));
      }
    }
    ASSERT_TRUE(Ask(cmdWriteTableBlock, req));
  }
  auto a = Ask(cmdGetMeasurement, {1});
  ASSERT_TRUE(a);
  unsigned litres = a->Data[11] << 16 | a->Data[12] << 8 | a->Data[13];
  EXPECT_EQ(litres, 1750u);
  unsigned kg = a->Data[14] << 16 | a->Data[15] << 8 | a->Data[16];
  unsigned density = a->Data[19] << 8 | a->Data[20];  // 0.1 kg/m3
  // Density is in tenths of kg/m3 and a litre is a thousandth of a cubic metre, hence the division
  // by 10000. For example, 1750 litres at 5000 (500.0 kg/m3) weigh 875 kg. The tolerance allows
  // for rounding to whole kilograms.
  EXPECT_NEAR(kg, litres * density / 10000.0, 1.0);
}

TEST_F(UnitModelTest, MeasurementFormsFollowSensorAndTimeStampSettings) {
  // Bit n - 1 stands for sensor n, so 0x02 takes away sensor 2. Its answer shrinks to three bytes
  // with status 1; a time stamp adds six bytes to either form, giving 61 and 9.
  model.State().SensorMissing = 0x02;
  struct {
    bool stamps;
    std::uint8_t sensor;
    std::size_t size;
    std::uint8_t status;
  } cases[] = {{true, 1, 61, 0}, {true, 2, 9, 1}, {false, 1, 55, 0}, {false, 2, 3, 1}};
  for (const auto& c : cases) {
    model.State().TimeStamps = c.stamps;
    auto a = Ask(cmdGetMeasurement, {c.sensor});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Data.size(), c.size);
    EXPECT_EQ(a->Data[0], c.sensor);
    EXPECT_EQ(a->Data[1], c.status);
    EXPECT_EQ(a->Data[2], c.sensor - 1);
  }
  // The time stamp is the unit's clock: 2010-03-07 22:13:20.
  model.State().TimeStamps = true;
  auto a = Ask(cmdGetMeasurement, {1});
  // The stamp runs from seconds up to the year, in plain binary, with the year counted from 2000.
  EXPECT_EQ(Bytes(a->Data.begin() + 55, a->Data.end()), (Bytes{20, 13, 22, 7, 3, 10}));
  auto n = Ask(cmdGetMeasurement, {2});
  EXPECT_EQ(Bytes(n->Data.begin() + 3, n->Data.end()), (Bytes{20, 13, 22, 7, 3, 10}));
  // A sensor that no channel has: no answer.
  EXPECT_FALSE(Ask(cmdGetMeasurement, {99}));
  EXPECT_FALSE(Ask(cmdGetMeasurement, {0}));
}

TEST_F(UnitModelTest, MalformedRequestsGetNoAnswerAndChangeNothing) {
  std::string before = model.State().Save(now.HostLocal);
  // Most cases break one rule: a length one byte off, table 9, block 12, 31 February, second 60.
  // The image write at 0x3500 has the right length, 3 + 128 bytes, and fails by its offset alone;
  // the next one announces 128 bytes and brings two.
  struct {
    std::uint8_t code;
    Bytes data;
  } cases[] = {
      {cmdWriteTableBlock, Bytes(129, 1)}, {cmdWriteTableBlock, [] { Bytes b(130, 1); b[0] = 9; return b; }()},
      {cmdWriteTableBlock, [] { Bytes b(130, 1); b[1] = 12; return b; }()},
      {cmdReadTableBlock, {0, 1}},           {cmdSignTable, {9}},
      {cmdWriteConnection, Bytes(15, 1)},    {cmdWriteConstBO, Bytes(21, 1)},
      {cmdWriteRelays, Bytes(7, 1)},         {cmdWriteChannelConst, Bytes(19, 1)},
      {cmdWriteSensorConst, Bytes(57, 1)},   {cmdSignChannelConst, {8}},
      {cmdStartStop, {0x01}},                {cmdSetClock, {0, 0, 0, 31, 2, 10, 0, 0}},
      {cmdSetClock, {60, 0, 0, 1, 1, 10, 0, 0}}, {cmdSetClock, {0, 0, 0, 29, 2, 10, 0, 0}},
      {cmdChangeAddress, {0}},               {cmdWriteImage, [] { Bytes b = {0x35, 0x00, 0x80}; b.resize(131); return b; }()},
      {cmdWriteImage, {0, 0, 0x80, 1, 2}},   {cmdReadArchive, {0, 0, 1}},
      {71, {}}, {79, {}}, {80, {}}, {99, {}}, {0, {}},
  };
  for (const auto& c : cases) EXPECT_FALSE(Ask(c.code, c.data)) << int(c.code) << " " << c.data.size();
  // One comparison after the loop is enough, because the same model took all the requests. The
  // accepted clock setting comes after it, since that does change the state.
  EXPECT_EQ(model.State().Save(now.HostLocal), before);
  // A leap day is a date.
  EXPECT_TRUE(Ask(cmdSetClock, {0, 0, 0, 29, 2, 12, 0, 0}));
}

TEST_F(UnitModelTest, FramesWithBadLrcOrForAnotherAddressAreIgnored) {
  TFrameParser p;
  std::vector<TParsedFrame> frames;
  p.Feed(std::string(":64514C\r\n") + EncodeFrame(101, 81, {}), frames);
  // The parser also delivers the frame with the bad checksum, so it is Handle that must ignore
  // both. The count makes sure that the loop below has something to check.
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& f : frames) EXPECT_FALSE(model.Handle(f, now).Answer);
}

TEST(UnitSimFaults, ShaperAppliesEachFault) {
  TAnswer a{100, 81, Bytes(23, 0x41)};
  const std::string clean = EncodeFrame(100, 81, a.Data);
  {
    TFaultOptions o;
    o.BadLrcEvery = 3;
    // The shaper counts answers, so one object must serve all six; the 3rd and the 6th are
    // spoiled.
    TFrameShaper s(o);
    for (int i = 1; i <= 6; ++i) {
      auto c = s.Shape(a);
      ASSERT_EQ(c.size(), 1u);
      TFrameParser p;
      std::vector<TParsedFrame> f;
      p.Feed(c[0].Bytes, f);
      EXPECT_EQ(f.at(0).Status, i % 3 == 0 ? fsBadLrc : fsOk) << i;
    }
  }
  {
    TFaultOptions o;
    o.SplitPiece = 10;
    o.SplitPauseMs = 7;
    auto c = TFrameShaper(o).Shape(a);
    std::string joined;
    // The clean frame has 55 characters, so it comes in six pieces, the last of five. Only the
    // first goes without a pause.
    for (std::size_t i = 0; i < c.size(); ++i) {
      EXPECT_LE(c[i].Bytes.size(), 10u);
      EXPECT_EQ(c[i].PauseMs, i == 0 ? 0 : 7);
      joined += c[i].Bytes;
    }
    EXPECT_EQ(joined, clean);
  }
  {
    TFaultOptions o;
    o.NoiseBytes = 50;
    o.OnlyCodes = {81};
    std::string out = TFrameShaper(o).Shape(a).at(0).Bytes;
    EXPECT_EQ(out.substr(50), clean);
    // A ':' in the noise would start a frame at the receiver, so the noise must not contain one.
    EXPECT_EQ(out.substr(0, 50).find(':'), std::string::npos);
    o.OnlyCodes = {52};
    EXPECT_EQ(TFrameShaper(o).Shape(a).at(0).Bytes, clean);
  }
  {
    // The chosen answers of the chosen codes only: the 2nd and 4th answer 81, whatever comes between.
    const TAnswer other{100, 78, Bytes(6, 1)};
    struct Case {
      const char* name;
      void (*set)(TFaultOptions&);
      const char* fates;  // per answer 81: s sent clean, b bad LRC, d dropped, h hung up
    };
    const Case cases[] = {
        {"bad LRC", [](TFaultOptions& o) { o.BadLrcEvery = 1; }, "sbsbs"},
        {"dropped", [](TFaultOptions& o) { o.Drop = true; }, "sdsds"},
        {"hung up", [](TFaultOptions& o) { o.Unplug = true; }, "sh"},
    };
    for (const Case& c : cases) {
      TFaultOptions o;
      // Answers are counted among the chosen codes only. An answer 78 goes before each answer 81;
      // if it counted too, the first answer 81 would be number 2 and would be hit.
      o.OnlyCodes = {81};
      o.OnlyAnswers = {2, 4};
      c.set(o);
      TFrameShaper s(o);
      std::string fates;
      // The length of the expected string sets the number of rounds, so the hung-up case ends with
      // the hang-up.
      for (std::size_t i = 0; i < std::strlen(c.fates); ++i) {
        EXPECT_EQ(s.Shape(other).at(0).Bytes, EncodeFrame(100, 78, other.Data)) << c.name;
        const auto chunks = s.Shape(a);
        // Asked before looking at the pieces, so that a hang-up is not taken for a dropped answer.
        if (s.HangUpDue()) fates += 'h';
        else if (chunks.empty()) fates += 'd';
        else fates += chunks.at(0).Bytes == clean ? 's' : 'b';
      }
      EXPECT_EQ(fates, c.fates) << c.name;
    }
  }
}

TEST(UnitSimOptions, CommandLineIsParsedStrictly) {
  TSimOptions o;
  std::string err;
  ASSERT_TRUE(ParseOptions({"-a", "7", "--active", "--split=4:15", "--silent", "52,81", "--no-sensor", "2,8",
                            "--speed", "0", "--state", "/tmp/x", "--fault-codes=81"},
                           o, err))
      << err;
  EXPECT_EQ(o.Address, 7);
  EXPECT_TRUE(o.Active);
  EXPECT_EQ(o.Faults.SplitPiece, 4u);
  EXPECT_EQ(o.Faults.SplitPauseMs, 15);
  EXPECT_EQ(o.Faults.SilentCodes, (std::set<int>{52, 81}));
  // Sensors 2 and 8 are bits 1 and 7: 0x02 + 0x80 = 0x82.
  EXPECT_EQ(o.SensorMissing, 0x82u);
  EXPECT_EQ(o.Speed, 0.0);
  EXPECT_EQ(o.LoadPath, "/tmp/x");
  EXPECT_EQ(o.SavePath, "/tmp/x");
  // "none" clears what came before it, a list after it adds; the choice wins over a state file.
  for (const auto& [args, mask] : std::vector<std::pair<std::vector<std::string>, unsigned>>{
           {{"--no-sensor", "none"}, 0u},
           {{"--no-sensor", "2,8", "--no-sensor", "none"}, 0u},
           {{"--no-sensor=none", "--no-sensor", "4"}, 0x08u},
           {{"--no-sensor", "none", "--no-sensor=1,3"}, 0x05u}}) {
    TSimOptions n;
    ASSERT_TRUE(ParseOptions(args, n, err)) << err;
    EXPECT_EQ(n.SensorMissing, mask) << args.back();
    // The flag is set even when the mask ends up 0, which tells an explicit "none" from an option
    // that was not given.
    EXPECT_TRUE(n.SensorMissingGiven);
  }
  TSimOptions chosen;
  ASSERT_TRUE(ParseOptions({"--fault-answers", "5,1", "--drop", "--unplug"}, chosen, err)) << err;
  EXPECT_EQ(chosen.Faults.OnlyAnswers, (std::set<long>{1, 5}));
  EXPECT_TRUE(chosen.Faults.Drop);
  EXPECT_TRUE(chosen.Faults.Unplug);
  EXPECT_FALSE(o.Faults.Drop || o.Faults.Unplug || !o.Faults.OnlyAnswers.empty());
  TSimOptions baud;
  ASSERT_TRUE(ParseOptions({"--baud", "9600"}, baud, err)) << err;
  EXPECT_EQ(baud.Baud, 9600);
  EXPECT_EQ(o.Baud, 0);
  // Numbers must be used up to the last character, lists may hold no bad item, "none" is
  // case-sensitive, and switches take no value. Each refusal must also leave a message, checked on
  // a fresh string so that an earlier one cannot pass for it.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"--address", "0"}, {"--address", "256"}, {"--address"}, {"--silent", "5,x"}, {"--no-sensor", "9"}, {"--no-sensor", "None"},
           {"--split", "0"}, {"--split", "4:"}, {"--speed", "-1"}, {"--bogus"}, {"--active=1"}, {"--noise", "1e3"},
           {"--baud", "0"}, {"--baud", "9600x"}, {"--fault-answers", "0"}, {"--fault-answers", "2,x"}, {"--drop=1"},
           {"--unplug=yes"}}) {
    TSimOptions x;
    std::string e;
    EXPECT_FALSE(ParseOptions(bad, x, e)) << bad[0];
    EXPECT_FALSE(e.empty());
  }
}

}  // namespace

// The frame codec: request texts, decoding and its checks, answer lengths, Crc16, the unit report.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/Protocol.h"
#include "link/SerialLink.h"
#include "platform/rtl/CodePage.h"

namespace {

using Bytes = std::vector<Byte>;

// Has the link build a request and gives the text it would have on the line, checking the layout
// on the way.
std::string RequestText(Byte address, Byte code, const Bytes& data) {
  TSerialLink link;
  const int length = link.BuildRequest(address, code, data.data(), static_cast<int>(data.size()));
  // The six bytes beyond the data are the unused place at index 0, address, code, LRC, CR and LF.
  EXPECT_EQ(length, static_cast<int>(data.size()) + 6);
  EXPECT_EQ(link.TxFrame[length - 2], '\r');
  EXPECT_EQ(link.TxFrame[length - 1], '\n');
  return EncodeFrameText(link.TxFrame, 1, length - 3);
}

TEST(FrameCodec, EveryMenuRequestHasItsExactBytes) {
  struct Case {
    Byte code;
    Bytes data;
    const char* text;
  };
  // Codes are decimal in the names and hex in the text: 50 is 32, and 0x64 + 0x32 + 0x6A gives
  // 0x100. Code 60 appears under two names, once without data and once with two bytes.
  const Case cases[] = {
      {CMD50GetStatusBO, {}, ":64326A\r\n"},      {CMD51StartStopMes, {0xFF}, ":6433FF6A\r\n"},
      {CMD51StartStopMes, {0x00}, ":64330069\r\n"}, {CMD76ActiveRegOnOff, {0xFF}, ":644CFF51\r\n"},
      {CMD76ActiveRegOnOff, {0x00}, ":644C0050\r\n"}, {CMD81GetBOInfo, {}, ":64514B\r\n"},
      {CMD72ResetController, {}, ":644854\r\n"},  {CMD60InitATM168, {}, ":643C60\r\n"},
      {CMD61Loader168, {}, ":643D5F\r\n"},        {CMD62UARTOFF168, {}, ":643E5E\r\n"},
      {CMD60ReadTarTabBlock, {3, 7}, ":643C030756\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestText(100, c.code, c.data), c.text) << int(c.code);
}

TEST(FrameCodec, TheLrcMakesTheSumZeroForAnyBytes) {
  Bytes data;
  // As 37 is odd, the 131 values modulo 256 are all different, and many of them are above 0x7F.
  for (int i = 0; i < 131; ++i) data.push_back(static_cast<Byte>(i * 37 + 11));
  TSerialLink link;
  const int length = link.BuildRequest(0xFE, CMD86WriteMemoryDumpBlock, data.data(), 131);
  EXPECT_EQ(length, 137);
  Byte sum = 0;
  // From the address at 1 through the LRC at length - 3; the cast keeps the sum modulo 256.
  for (int i = 1; i <= length - 3; ++i) sum = static_cast<Byte>(sum + link.TxFrame[i]);
  EXPECT_EQ(sum, 0);
  const std::string text = EncodeFrameText(link.TxFrame, 1, length - 3);
  // The 134 bytes are address, code, 131 data bytes and LRC, at two digits each, plus the colon
  // and CR LF: 271 characters.
  EXPECT_EQ(text.size(), 1u + 2 * 134 + 2);
  EXPECT_EQ(text.substr(0, 5), ":FE56");
  EXPECT_EQ(text.find_first_not_of(":0123456789ABCDEF\r\n"), std::string::npos);
}

struct DecodeCase {
  const char* text;
  int length;   // -1: not a frame
  bool lrcOk;
};

TEST(FrameCodec, DecodingAcceptsOnlyEvenUpperCaseHexWithAddressCodeAndLrc) {
  // The length is the number of decoded bytes plus 3, so address, code and LRC alone give 6. A
  // wrong LRC keeps its length and shows in the flag, while a malformed text gives -1 and clears
  // the flag too.
  const DecodeCase cases[] = {
      {":64514B\r\n", 6, true},
      {":6433FF6A\r\n", 7, true},
      {":64514C\r\n", 6, false},        // wrong LRC
      {":64514b\r\n", -1, false},       // lower case
      {":64514\r\n", -1, false},        // odd count
      {":64G14B\r\n", -1, false},       // not a digit
      {":6451 4B\r\n", -1, false},
      {":6451\r\n", -1, false},         // no LRC
      {":\r\n", -1, false},
      {":00000000\r\n", 7, true},
  };
  for (const DecodeCase& c : cases) {
    Byte rx[64] = {};
    const std::size_t n = std::strlen(c.text);
    std::memcpy(rx, c.text, n);
    // Starts as true, so the cases that expect false prove that the decoder sets it.
    bool ok = true;
    EXPECT_EQ(DecodeFrameInPlace(rx, static_cast<int>(n), ok), c.length) << c.text;
    EXPECT_EQ(ok, c.lrcOk) << c.text;
  }
}

TEST(FrameCodec, DecodedBytesFollowTheAddressAndEndInCrLf) {
  Byte rx[64] = {};
  const char* text = ":64510102030A4B1F\r\n";
  std::memcpy(rx, text, std::strlen(text));
  bool ok = false;
  const int length = DecodeFrameInPlace(rx, static_cast<int>(std::strlen(text)), ok);
  ASSERT_EQ(length, 11);
  // Decoded bytes start at index 2. Eight of them fill 2 to 9, CR follows at 10 and LF at 11, so
  // the returned length is the index of the LF.
  const Bytes decoded(rx + 2, rx + 2 + 8);
  EXPECT_EQ(decoded, (Bytes{0x64, 0x51, 0x01, 0x02, 0x03, 0x0A, 0x4B, 0x1F}));
  EXPECT_EQ(rx[length - 1], '\r');
  EXPECT_EQ(rx[length], '\n');
  EXPECT_EQ(length - 6, 5);  // data bytes
}

TEST(AnswerLength, EachCodeOneByteShortIsRefusedAndItsMinimumAccepted) {
  struct Min {
    Byte code;
    int bytes;
  };
  // These are minimum sizes, not exact ones: 40 bytes more are accepted as well.
  const Min table[] = {{54, 20}, {57, 57}, {55, 3}, {58, 3}, {61, 3},  {60, 2},  {63, 16}, {64, 2}, {67, 2},
                       {70, 2},  {66, 20}, {69, 8}, {73, 9}, {78, 6},  {81, 23}, {83, 5},  {87, 128}};
  // Large enough for the longest length tried, 128 + 40.
  Byte data[200] = {};
  for (const Min& m : table) {
    EXPECT_FALSE(AnswerLengthOk(m.code, data, m.bytes - 1)) << int(m.code);
    EXPECT_TRUE(AnswerLengthOk(m.code, data, m.bytes)) << int(m.code);
    EXPECT_TRUE(AnswerLengthOk(m.code, data, m.bytes + 40)) << int(m.code);
  }
  // Answers whose handlers read no data.
  for (Byte code : {50, 51, 53, 56, 59, 62, 65, 68, 72, 74, 75, 76, 77, 82, 84, 85, 86, 99})
    EXPECT_TRUE(AnswerLengthOk(code, data, 0)) << int(code);
}

TEST(AnswerLength, MeasurementsAndNoSignalRecordsHaveTheirOwnSizes) {
  // The third byte tells the two records apart: 0 for a measurement, 1 for no signal.
  Byte measurement[80] = {5, 0, 1};
  Byte noSignal[80] = {5, 1, 1};
  for (int n = 0; n <= 70; ++n) {
    // Each record has one exact short size and an open-ended longer one. A measurement of 55 bytes
    // passes, 56 to 60 are refused and 61 or more pass; without a signal the steps are 3 and 9.
    const bool m = n == 55 || n >= 61;
    const bool s = n == 3 || n >= 9;
    EXPECT_EQ(AnswerLengthOk(CMD52GetMesChannel, measurement, n), m) << n;
    EXPECT_EQ(AnswerLengthOk(CMD52GetMesChannel, noSignal, n), s) << n;
  }
}

TEST(Crc16, IsTheArcChecksum) {
  const Byte text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  // 0xBB3D is the published check value of CRC-16/ARC for the digits 1 to 9.
  EXPECT_EQ(Crc16(text, 9), 0xBB3D);
  const Byte one = 0x01;
  EXPECT_EQ(Crc16(&one, 1), 0xC0C1);
  // Without any bytes the result is the start value, 0.
  EXPECT_EQ(Crc16(text, 0), 0);
  Byte all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<Byte>(i);
  EXPECT_EQ(Crc16(all, 256), 0xBAD3);
}

// A decoded answer 81: address, code, then the data.
Bytes Answer81(Byte d0, Byte d1, Byte d2, Byte version, const std::string& id) {
  Bytes b = {100, 81, d0, d1, d2, version};
  // The ID takes 19 bytes: a shorter one is filled up with zeros and a longer one is cut. With the
  // four bytes before it that makes the 23 data bytes that answer 81 needs at least.
  for (int i = 0; i < 19; ++i) b.push_back(i < static_cast<int>(id.size()) ? static_cast<Byte>(id[i]) : 0);
  b.push_back(0);  // the LRC's place
  return b;
}

TEST(UnitInfo, FormatsDateVersionIdAndFileName) {
  struct Case {
    Bytes answer;
    AnsiString text;
  };
  // The file name leaves out the ID's characters at index 3, 7, 11 and 15, whatever they are. In
  // the first ID those are the underscores; in the Cyrillic one they are the letters Т and Г, so
  // nine characters become seven. Day, month and year are padded to two digits, the version is
  // not.
  const Case cases[] = {
      {Answer81(5, 3, 10, 7, "A1B_C2D_E3F_G4H_I5J"),
       "Дата прошивки: 05.03.10  | Версия ПО: 7  | ID прошивки: A1B_C2D_E3F_G4H_I5J  | Файл прошивки: "
       "A1BC2DE3FG4HI5J.a90"_a},
      {Answer81(31, 12, 99, 255, "RK4"),
       "Дата прошивки: 31.12.99  | Версия ПО: 255  | ID прошивки: RK4  | Файл прошивки: RK4.a90"_a},
      // A zero byte ends the ID and the name; Cyrillic ID bytes pass as they are.
      {Answer81(0, 0, 0, 0, "РК4Т-МЕГА"_a),
       "Дата прошивки: 00.00.00  | Версия ПО: 0  | ID прошивки: РК4Т-МЕГА  | Файл прошивки: РК4-МЕА.a90"_a},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUnitInfo(c.answer.data()), c.text);
}

}  // namespace

#include "link/Protocol.h"

#include "link/NumberText.h"

#include <array>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of an upper-case hexadecimal digit, or -1.
int HexValue(Byte c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Fewest data bytes each answer's handler reads; codes not listed read none.
struct TMinData {
  Byte Code;
  int Bytes;
};
constexpr TMinData kMinData[] = {
    {CMD54ReadConstChannel, 20}, {CMD55SignConstChannel, 3},     {CMD57ReadConstSens, 57},
    {CMD58SignConstSens, 3},     {CMD60ReadTarTabBlock, 2},      {CMD61SignTarTab, 3},
    {CMD63ReadTableConnection, 16}, {CMD64SignTableConnection, 2}, {CMD66ReadConstBO, 20},
    {CMD67SignConstBO, 2},       {CMD69ReadRelaySettings, 8},    {CMD70SignRelaySettings, 2},
    {CMD73GetArcState, 9},       {CMD78GetTimeBO, 6},            {CMD81GetBOInfo, 23},
    {CMD83GetLogState, 5},       {CMD87ReadMemoryDumpBlock, 128},
};

// Measurement answers: status 0 is a measurement (55 bytes without the unit's time stamp, 61 or
// more with it), any other status "no signal" (3 bytes, or 9 or more with the time stamp).
bool MeasurementLengthOk(const Byte* data, int dataBytes) {
  if (dataBytes < 3) return false;
  if (data[1] == 0) return dataBytes == 55 || dataBytes >= 61;
  return dataBytes == 3 || dataBytes >= 9;
}

}  // namespace

Byte FrameLrc(const Byte* bytes, std::size_t count) {
  Byte sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<Byte>(sum + bytes[i]);
  return static_cast<Byte>(~sum + 1);
}

AnsiString EncodeFrameText(const Byte* raw, int first, int last) {
  AnsiString text;
  text.reserve(static_cast<std::size_t>(last - first + 1) * 2 + 3);
  text += ':';
  for (int i = first; i <= last; ++i) {
    text += kHexDigits[raw[i] >> 4];
    text += kHexDigits[raw[i] & 0x0F];
  }
  text += "\r\n";
  return text;
}

int DecodeFrameInPlace(Byte* rx, int charCount, bool& lrcOk) {
  lrcOk = false;
  const int digits = charCount - 3;
  if (digits < 6 || digits % 2 != 0) return -1;
  for (int j = 1; j <= digits; ++j)
    if (HexValue(rx[j]) < 0) return -1;
  // Each byte lands at or before the digits it came from, so decoding in place is safe.
  Byte sum = 0;
  int i = 2;
  for (int j = 1; j < digits; j += 2, ++i) {
    const Byte b = static_cast<Byte>(HexValue(rx[j]) * 16 + HexValue(rx[j + 1]));
    rx[i] = b;
    sum = static_cast<Byte>(sum + b);
  }
  rx[i] = '\r';
  rx[i + 1] = '\n';
  lrcOk = sum == 0;
  return i + 1;
}

bool AnswerLengthOk(Byte code, const Byte* data, int dataBytes) {
  if (dataBytes < 0) return false;
  if (code == CMD52GetMesChannel) return MeasurementLengthOk(data, dataBytes);
  for (const TMinData& m : kMinData)
    if (m.Code == code) return dataBytes >= m.Bytes;
  return true;
}

int Crc16(const Byte* data, int length) {
  unsigned crc = 0;
  for (int i = 0; i < length; ++i) {
    Byte b = data[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool low = ((crc ^ b) & 1) != 0;
      crc >>= 1;
      if (low) crc ^= 0xA001;
      b >>= 1;
    }
  }
  return static_cast<int>(crc & 0xFFFF);
}

AnsiString FormatUnitInfo(const Byte* decoded) {
  const Byte* data = decoded + 2;
  AnsiString text = "Дата прошивки: "_a + TwoDigits(data[0]) + "." + TwoDigits(data[1]) + "." + TwoDigits(data[2]);
  text += "  | Версия ПО: "_a + IntToStr(data[3]);
  text += "  | ID прошивки: "_a;
  for (int k = 4; k <= 22 && data[k] != 0; ++k) text += static_cast<char>(data[k]);
  // The file name is the ID without its every fourth character.
  text += "  | Файл прошивки: "_a;
  static constexpr std::array<int, 15> kNameChars = {4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22};
  for (int k : kNameChars) {
    if (data[k] == 0) break;
    text += static_cast<char>(data[k]);
  }
  text += ".a90";
  return text;
}

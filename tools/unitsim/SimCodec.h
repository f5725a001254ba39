#pragma once
// The unit's own frame codec: ':' hex(addr, code, data..., LRC) CR LF. Deliberately independent of
// the console's codec, so that each checks the other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace unitsim {

using Bytes = std::vector<std::uint8_t>;

// Two's complement of the 8-bit sum: the sum including the LRC is 0.
std::uint8_t Lrc(const std::uint8_t* p, std::size_t n);
inline std::uint8_t Lrc(const Bytes& b) { return Lrc(b.data(), b.size()); }
// CRC-16/ARC: reflected polynomial 0xA001, initial 0, no final XOR. "123456789" gives 0xBB3D.
std::uint16_t Crc16(const std::uint8_t* p, std::size_t n);
inline std::uint16_t Crc16(const Bytes& b) { return Crc16(b.data(), b.size()); }

// The wire text of a frame with the LRC computed over addr, code and data.
std::string EncodeFrame(std::uint8_t address, std::uint8_t code, const Bytes& data, bool lowerCase = false);
// Hex text of the bytes as they stand (no LRC added).
std::string HexPairs(const Bytes& bytes, bool lowerCase = false);

enum TFrameStatus {
  fsOk,
  fsBadLrc,     // digits fine, sum not 0
  fsBadDigit,   // a character other than 0-9 A-F between ':' and CR LF
  fsOddLength,  // half a byte
  fsTooShort,   // fewer than address, code and LRC
  fsOverlong    // longer than the receiver takes; dropped up to the next ':'
};
const char* FrameStatusName(TFrameStatus s);

struct TParsedFrame {
  TFrameStatus Status = fsOk;
  std::string Text;  // as received, from ':' through CR LF (cut short for an overlong frame)
  Bytes Body;        // address, code, data; the LRC is not included (empty unless decoded)
  std::uint8_t Address() const { return Body.size() > 0 ? Body[0] : 0; }
  std::uint8_t Code() const { return Body.size() > 1 ? Body[1] : 0; }
  Bytes Data() const { return Body.size() > 2 ? Bytes(Body.begin() + 2, Body.end()) : Bytes(); }
};

// Assembles frames from a byte stream: bytes before ':' are dropped, a ':' restarts the frame,
// CR LF ends it. Strict decoding: only upper-case hex digits.
class TFrameParser {
 public:
  // The longest request of the console is 2 * 137 - 3 characters; the default leaves room.
  explicit TFrameParser(std::size_t maxChars = 1024) : maxChars_(maxChars) {}
  void Feed(const std::uint8_t* p, std::size_t n, std::vector<TParsedFrame>& out);
  void Feed(const std::string& s, std::vector<TParsedFrame>& out) {
    Feed(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), out);
  }
  bool InFrame() const { return inFrame_; }

 private:
  std::size_t maxChars_;
  bool inFrame_ = false;
  bool overlong_ = false;
  std::string text_;
};

// Decodes one complete frame text (':' ... CR LF).
TParsedFrame DecodeFrameText(const std::string& text);

}  // namespace unitsim

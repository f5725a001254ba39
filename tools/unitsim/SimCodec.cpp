/*
 * Builds the text frames of the line and takes them apart again. A frame is ':', upper-case hex
 * pairs of address, code, data and LRC, then CR LF. The parser cuts a byte stream into such texts,
 * keeping its state between calls, and hands each finished one to the decoder, which gives it a
 * status.
 */
#include "tools/unitsim/SimCodec.h"

namespace unitsim {

std::uint8_t Lrc(const std::uint8_t* p, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  // Makes the bytes and their LRC add up to 0 modulo 256: 64 + 4E = B2 gives 4E.
  return static_cast<std::uint8_t>(-static_cast<int>(sum & 0xFF));
}

std::uint16_t Crc16(const std::uint8_t* p, std::size_t n) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // Works from the low bit up, so the polynomial is in its bit-reversed form.
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

std::string HexPairs(const Bytes& bytes, bool lowerCase) {
  const char* digits = lowerCase ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string s;
  s.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::string EncodeFrame(std::uint8_t address, std::uint8_t code, const Bytes& data, bool lowerCase) {
  Bytes body;
  body.reserve(data.size() + 3);
  body.push_back(address);
  body.push_back(code);
  body.insert(body.end(), data.begin(), data.end());
  body.push_back(Lrc(body.data(), body.size()));
  return ":" + HexPairs(body, lowerCase) + "\r\n";
}

const char* FrameStatusName(TFrameStatus s) {
  switch (s) {
    case fsOk: return "ok";
    case fsBadLrc: return "bad LRC";
    case fsBadDigit: return "bad digit";
    case fsOddLength: return "odd length";
    case fsTooShort: return "too short";
    case fsOverlong: return "overlong";
  }
  return "?";
}

namespace {
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower case is refused, so a frame encoded with lowerCase decodes as a bad digit if it holds a
  // letter.
  return -1;
}
}  // namespace

TParsedFrame DecodeFrameText(const std::string& text) {
  TParsedFrame f;
  f.Text = text;
  if (text.size() < 3 || text[0] != ':' || text.compare(text.size() - 2, 2, "\r\n") != 0) {
    f.Status = fsTooShort;
    return f;
  }
  std::size_t n = text.size() - 3;  // characters between ':' and CR LF
  for (std::size_t i = 1; i <= n; ++i)
    if (Digit(text[i]) < 0) {
      f.Status = fsBadDigit;
      return f;
    }
  if (n % 2 != 0) {
    f.Status = fsOddLength;
    return f;
  }
  // Address, code and LRC need six digits even without data.
  if (n < 6) {
    f.Status = fsTooShort;
    return f;
  }
  Bytes all;
  all.reserve(n / 2);
  for (std::size_t i = 1; i <= n; i += 2)
    all.push_back(static_cast<std::uint8_t>(Digit(text[i]) * 16 + Digit(text[i + 1])));
  unsigned sum = 0;
  for (auto b : all) sum += b;
  all.pop_back();
  f.Body = std::move(all);
  // The sum includes the LRC; Body is filled even when it fails.
  f.Status = (sum & 0xFF) == 0 ? fsOk : fsBadLrc;
  return f;
}

void TFrameParser::Feed(const std::uint8_t* p, std::size_t n, std::vector<TParsedFrame>& out) {
  for (std::size_t i = 0; i < n; ++i) {
    char c = static_cast<char>(p[i]);
    // A ':' restarts from any state, and an unfinished frame before it is dropped unreported.
    if (c == ':') {
      inFrame_ = true;
      overlong_ = false;
      text_.assign(1, ':');
      continue;
    }
    if (!inFrame_) continue;
    if (overlong_) {
      // Skip to the end of the overlong frame or the next ':'.
      if (c == '\n' && !text_.empty() && text_.back() == '\r') inFrame_ = false;
      // One character is enough to spot CR LF, even when the two arrive in separate calls.
      text_.assign(1, c);
      continue;
    }
    text_ += c;
    if (text_.size() >= 3 && text_[text_.size() - 2] == '\r' && c == '\n') {
      out.push_back(DecodeFrameText(text_));
      inFrame_ = false;
      text_.clear();
      continue;
    }
    // Tested after the end of frame, so a frame whose LF crosses the limit still decodes.
    if (text_.size() > maxChars_) {
      TParsedFrame f;
      f.Status = fsOverlong;
      f.Text = text_.substr(0, 64);
      out.push_back(std::move(f));
      overlong_ = true;
      text_.assign(1, c);
    }
  }
}

}  // namespace unitsim

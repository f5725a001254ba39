/*
 * Turns one answer of the simulated unit into timed pieces for the line, spoiled as the options
 * ask. Answers the filters leave out go whole and at once. The frame counter runs over touched and
 * untouched answers alike, so "every Nth" can fall on one that is left alone.
 */
#include "tools/unitsim/Faults.h"

namespace unitsim {

std::vector<TChunk> TFrameShaper::Shape(const TAnswer& a) {
  ++frames_;
  bool applies = o_.OnlyCodes.empty() || o_.OnlyCodes.count(a.Code);
  // chosen_ moves only for answers whose code passed, and only while OnlyAnswers is filled.
  if (applies) applies = o_.OnlyAnswers.empty() || o_.OnlyAnswers.count(++chosen_);
  if (!applies) return {TChunk{EncodeFrame(a.Address, a.Code, a.Data), 0}};
  if (o_.Unplug) {
    hangUp_ = true;
    return {};
  }
  if (o_.Drop) return {};

  std::string prefix;
  if (o_.OverlongEvery > 0 && frames_ % o_.OverlongEvery == 0) {
    // Valid digits, no end: the receiver has to give up on it and take the next ':'.
    prefix += ':';
    prefix.append(o_.OverlongLength, '0');
    prefix += "\r\n";
  }
  for (int i = 0; i < o_.NoiseBytes; ++i) {
    char c;
    do c = static_cast<char>(rng_() & 0xFF);
    while (c == ':');
    prefix += c;
  }

  Bytes data = a.Data;
  if (o_.ShortBy > 0) data.resize(data.size() > static_cast<std::size_t>(o_.ShortBy) ? data.size() - o_.ShortBy : 0);
  std::uint8_t address = o_.ReplyFrom >= 0 ? static_cast<std::uint8_t>(o_.ReplyFrom) : a.Address;
  std::string frame = EncodeFrame(address, a.Code, data, o_.LowerCase);
  if (o_.BadLrcEvery > 0 && frames_ % o_.BadLrcEvery == 0) {
    Bytes body;
    body.reserve(data.size() + 2);
    body.push_back(address);
    body.push_back(a.Code);
    body.insert(body.end(), data.begin(), data.end());
    // One more than the right LRC never matches, even when FF wraps to 00. In ":644E4E" with CR LF
    // the digits start at 9 - 4 = 5 and become 4F.
    std::uint8_t wrong = static_cast<std::uint8_t>(Lrc(body) + 1);
    frame.replace(frame.size() - 4, 2, HexPairs({wrong}, o_.LowerCase));
  }
  if (o_.ZeroByte) frame.insert(frame.size() / 2, 1, '\0');

  std::string all = prefix + frame;
  if (o_.SplitPiece == 0) return {TChunk{all, 0}};
  std::vector<TChunk> pieces;
  for (std::size_t i = 0; i < all.size(); i += o_.SplitPiece)
    pieces.push_back(TChunk{all.substr(i, o_.SplitPiece), i == 0 ? 0 : o_.SplitPauseMs});
  return pieces;
}

}  // namespace unitsim

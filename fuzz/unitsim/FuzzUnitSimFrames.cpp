// The simulator's receiver and command handling on arbitrary input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/unitsim/Faults.h"
#include "tools/unitsim/SimCodec.h"
#include "tools/unitsim/UnitModel.h"

using namespace unitsim;

namespace {

const TUnitModel& Prototype() {
  static TUnitModel m = [] {
    TUnitModel x;
    x.FillHistory(40, 12, TNow{0, 1268000000});
    return x;
  }();
  return m;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  TUnitModel model = Prototype();
  TNow now{1, 1268000000};
  std::vector<TParsedFrame> frames;
  if (data[0] & 1) {
    // A raw byte stream, fed in pieces whose sizes come from the input itself.
    TFrameParser parser(600);
    std::size_t i = 1;
    while (i < size) {
      std::size_t piece = 1 + data[i] % 64;
      if (piece > size - i) piece = size - i;
      parser.Feed(data + i, piece, frames);
      i += piece;
    }
  } else {
    // Well-formed frames to the unit: [code, length, bytes...] repeated, so that the handlers
    // behind the LRC check are reached.
    std::size_t i = 1;
    std::string stream;
    while (i + 2 <= size) {
      std::uint8_t code = data[i];
      std::size_t n = data[i + 1];
      i += 2;
      if (n > size - i) n = size - i;
      stream += EncodeFrame(model.State().Address, code, Bytes(data + i, data + i + n));
      i += n;
    }
    TFrameParser parser;
    parser.Feed(stream, frames);
  }
  TFaultOptions faults;
  faults.ShortBy = data[0] >> 5;
  TFrameShaper shaper(faults);
  for (const auto& f : frames) {
    if (f.Status == fsOk) {
      // What decodes must encode back to the same text.
      Check(EncodeFrame(f.Address(), f.Code(), f.Data()) == f.Text);
    }
    auto r = model.Handle(f, now);
    if (r.Answer) {
      Check(r.Answer->Data.size() <= 130);
      for (const auto& c : shaper.Shape(*r.Answer)) Check(!c.Bytes.empty());
    }
    now.Seconds += 0.5;
  }
  const TUnitState& s = model.State();
  Check(s.Image.size() == kImageSize);
  Check(s.Archive.WritePointer + kRecordSize <= s.Archive.Capacity);
  Check(s.Log.WritePointer + kRecordSize <= s.Log.Capacity);
  return 0;
}

// Arbitrary bytes from the line through the byte queue, the frame assembler, the decoder and the
// queue of answers waiting to be handled.
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/Protocol.h"
#include "link/SerialLink.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static TSerialLink link;
  link.RxFifo.Clear();
  link.ResetFrame();
  // The first byte sets the size of the pieces the line brings between two passes.
  const std::size_t piece = 1 + data[0] % 32;
  for (std::size_t i = 1; i < size; i += piece) {
    const std::size_t n = i + piece <= size ? piece : size - i;
    link.RxFifo.Push(data + i, n);
    for (;;) {
      const TSerialLink::TCollectResult r = link.CollectFrame();
      if (r == TSerialLink::crEnd) break;
      if (r == TSerialLink::crTooLong) {
        Check(link.RxInFrame == 0 && link.RxCount == 0);
        continue;
      }
      const AnsiString text = link.FrameText();
      Check(text.size() >= 3 && text.size() <= static_cast<std::size_t>(kMaxFrameChars));
      Check(text.front() == ':' && text[text.size() - 2] == '\r' && text.back() == '\n');
      if (link.CheckAndDecodeFrame()) {
        const int bytes = link.DataBytes();
        Check(bytes >= 0 && link.RxDecodedLength < kRxFrameSize);
        Check(link.RxFrame[link.RxDecodedLength] == '\n');
        // The answer queued is the frame decoded, byte for byte, and comes out as it went in.
        const std::string decoded(reinterpret_cast<const char*>(link.DecodedFrame),
                                  static_cast<std::size_t>(link.RxDecodedLength - 3));
        link.QueueAnswer();
        Check(link.TakeAnswer() && !link.AnswerWaiting());
        Check(link.AnswerDataBytes() == bytes);
        Check(std::string(reinterpret_cast<const char*>(link.Answer), decoded.size()) == decoded);
        Check(link.Answer[link.AnswerBytes] == '\r' && link.Answer[link.AnswerBytes + 1] == '\n');
        const Byte code = link.Answer[1];
        if (AnswerLengthOk(code, link.Answer + 2, bytes) && code == CMD81GetBOInfo)
          Check(FormatUnitInfo(link.Answer).size() > 0);
      }
      link.ResetFrame();
    }
  }
  return 0;
}

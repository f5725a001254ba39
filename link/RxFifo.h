#pragma once
// The byte queue between the port reader and the frame assembler.
//
// Rules a user can check:
// - Bytes come out in the order they went in; popping an empty queue gives 0, like a received 0x00.
// - No allocation per byte: a ring buffer that doubles when full.
// - It holds at most kLimit bytes (more than an hour of a busy line while a dialog waits); beyond
//   that the oldest bytes are dropped, so a stalled reader cannot eat the memory.
#include <cstddef>
#include <vector>

#include "platform/rtl/RtlTypes.h"

class TRxFifo {
 public:
  static constexpr std::size_t kLimit = std::size_t(1) << 22;

  void Push(Byte b);
  void Push(const Byte* bytes, std::size_t count);
  // The oldest byte, or 0 when the queue is empty.
  Byte Pop();
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { head_ = size_ = 0; }
  // Bytes dropped because the queue was full.
  std::size_t Dropped() const { return dropped_; }

 private:
  void Grow();
  std::vector<Byte> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::size_t dropped_ = 0;
};

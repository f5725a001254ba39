/*
 * The queued bytes sit from head_ onward, wrapping at the ring's end, so pushing and popping move
 * indexes and only Grow copies the contents.
 */
#include "link/RxFifo.h"

void TRxFifo::Grow() {
  const std::size_t capacity = ring_.empty() ? 256 : ring_.size() * 2;
  std::vector<Byte> bigger(capacity);
  for (std::size_t i = 0; i < size_; ++i) bigger[i] = ring_[(head_ + i) % ring_.size()];
  ring_.swap(bigger);
  head_ = 0;
}

void TRxFifo::Push(Byte b) {
  // An unallocated ring has size 0 too, so the first push grows it before the modulo below.
  if (size_ == ring_.size()) {
    if (ring_.size() < kLimit) {
      Grow();
    } else {
      head_ = (head_ + 1) % ring_.size();
      --size_;
      ++dropped_;
    }
  }
  ring_[(head_ + size_) % ring_.size()] = b;
  ++size_;
}

void TRxFifo::Push(const Byte* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Push(bytes[i]);
}

Byte TRxFifo::Pop() {
  if (size_ == 0) return 0;
  const Byte b = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  if (--size_ == 0) head_ = 0;
  return b;
}

#pragma once
// A copy of a file's bytes that ends where readable memory ends: the page after its last byte is
// made unreadable, so that a reader that reads one byte past the end crashes, in any build, where it
// would otherwise read whatever follows unseen.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

class GuardedBytes {
 public:
  explicit GuardedBytes(const std::vector<unsigned char>& bytes) : size_(bytes.size()) {
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t room = (size_ + page - 1) / page * page;
    length_ = room + page;
    void* base = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return;
    base_ = static_cast<unsigned char*>(base);
    if (mprotect(base_ + room, page, PROT_NONE) != 0) return;
    data_ = base_ + room - size_;
    if (size_) std::memcpy(data_, bytes.data(), size_);
  }
  ~GuardedBytes() {
    if (base_) munmap(base_, length_);
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  // Null when the memory could not be had.
  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
  std::size_t size_ = 0, length_ = 0;
};

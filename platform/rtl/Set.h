/*
 * Keeps membership as one bit per ordinal in a std::bitset, so union, difference, intersection and
 * subset tests are bitwise operations on whole sets. Calls that take a single element go through
 * InRange before Index.
 */
#pragma once
// Small sets over an enumeration or a byte range: the class library's "set of" types.
#include <bitset>
#include <cstddef>
#include <initializer_list>

template <class E, std::size_t N = 64>
class Set {
 public:
  constexpr Set() = default;
  Set(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  bool Contains(E e) const { return InRange(e) && bits_.test(Index(e)); }
  Set& Include(E e) {
    if (InRange(e)) bits_.set(Index(e));
    return *this;
  }
  Set& Exclude(E e) {
    if (InRange(e)) bits_.reset(Index(e));
    return *this;
  }
  bool Empty() const { return bits_.none(); }
  std::size_t Count() const { return bits_.count(); }
  void Clear() { bits_.reset(); }
  unsigned long long ToBits() const { return bits_.to_ullong(); }  // only for N <= 64
  static Set FromBits(unsigned long long b) {
    Set s;
    // Bits at position N and above are dropped: with N = 4, 0x1F gives the members 0 to 3.
    s.bits_ = std::bitset<N>(b);
    return s;
  }

  friend Set operator+(Set a, const Set& b) { a.bits_ |= b.bits_; return a; }
  friend Set operator-(Set a, const Set& b) { a.bits_ &= ~b.bits_; return a; }
  friend Set operator*(Set a, const Set& b) { a.bits_ &= b.bits_; return a; }
  Set& operator+=(const Set& b) { bits_ |= b.bits_; return *this; }
  Set& operator-=(const Set& b) { bits_ &= ~b.bits_; return *this; }
  Set& operator<<(E e) { return Include(e); }
  Set& operator>>(E e) { return Exclude(e); }
  friend bool operator==(const Set& a, const Set& b) { return a.bits_ == b.bits_; }
  // a <= b: every member of a is in b.
  friend bool operator<=(const Set& a, const Set& b) { return (a.bits_ & ~b.bits_).none(); }

 private:
  static std::size_t Index(E e) { return static_cast<std::size_t>(e); }
  // A negative enumerator converts to a huge size_t and fails too. With N = 64, ordinal 63 is in
  // and 64 is out; without this test the bitset would throw for 64.
  static bool InRange(E e) { return static_cast<std::size_t>(e) < N; }
  std::bitset<N> bits_;
};

using TSysCharSet = Set<unsigned char, 256>;

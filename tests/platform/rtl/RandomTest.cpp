// The process's pseudo-random numbers.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/rtl/Random.h"

namespace {

TEST(Random, DrawsStayInTheirRangeAndCoverIt) {
  SetRandSeed(7);
  std::set<int> seen;
  // With 2000 draws over five values, a sound generator has practically no chance of missing one,
  // so the count of five tests coverage.
  for (int i = 0; i < 2000; ++i) {
    const int n = Random(5);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 5);
    seen.insert(n);
    const double f = RandomFloat();
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
  EXPECT_EQ(seen.size(), 5u);
  // A range of one leaves only zero, and zero or negative ranges must return zero too.
  for (int range : {1, 0, -3}) EXPECT_EQ(Random(range), 0) << range;
}

TEST(Random, TheSameSeedRepeatsTheSequence) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(Random(1000000));
    return v;
  };
  SetRandSeed(42);
  const auto first = draw();
  SetRandSeed(42);
  EXPECT_EQ(draw(), first);
  SetRandSeed(43);
  // Twenty draws below a million make a chance match practically impossible.
  EXPECT_NE(draw(), first);
}

}  // namespace

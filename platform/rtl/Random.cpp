/*
 * One generator, local to a function, serves the draws and the seeding, so Random and RandomFloat
 * advance the same sequence.
 */
#include "platform/rtl/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937& Generator() {
  static std::mt19937 g(0);
  return g;
}
}  // namespace

int Random(int Range) {
  if (Range <= 0) return 0;
  // Both bounds are inclusive: Range 6 draws 0 to 5.
  return std::uniform_int_distribution<int>(0, Range - 1)(Generator());
}

double RandomFloat() { return std::uniform_real_distribution<double>(0.0, 1.0)(Generator()); }

void Randomize() {
  SetRandSeed(static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void SetRandSeed(std::uint32_t Seed) { Generator().seed(Seed); }

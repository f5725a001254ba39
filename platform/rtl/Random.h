#pragma once
// The runtime library's pseudo-random numbers: one generator for the process, seeded with 0 until
// Randomize or SetRandSeed, so that a run repeats itself unless asked not to.
#include <cstdint>

// 0 <= n < Range; 0 for a Range of 0 or less (an empty range has no number to draw).
int Random(int Range);
// A number in [0, 1).
double RandomFloat();
// Seeds the generator from the clock.
void Randomize();
void SetRandSeed(std::uint32_t Seed);

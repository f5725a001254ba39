#pragma once
// What an input of a fuzz target may cost: fuzz/FuzzCost.cpp meters the time and the memory of
// every input of every target.
#include <cstdint>

namespace fuzzcost {

// A picture target names where its decoders count the pixels they wrote into pictures that are
// shown (a running count of the thread), once, before its first input: an input may take longer
// and more memory for each pixel it made, rows of a picture refused later too, so that a large
// genuine picture is not taken for a slow input or a memory bomb.
void CountPixelsWith(std::uint64_t (*written)());

}  // namespace fuzzcost

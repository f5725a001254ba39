#pragma once
// What an input of a fuzz target may cost: fuzz/FuzzCost.cpp times every input of every target.
namespace fuzzcost {

// An input that decoded a picture tells how many pixels, so that a large genuine picture is not
// taken for a slow input.
void DecodedPixels(double pixels);

}  // namespace fuzzcost

#pragma once
// Helpers the grid's source files share.
namespace gridsdetail {
// A * B / C rounded to the nearest integer; 0 when C is 0.
int MulDivRound(int A, int B, int C);
}  // namespace gridsdetail

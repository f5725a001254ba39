#pragma once
// What the image decoders share and their callers do not see.
#include <cstddef>
#include <cstdint>

namespace gfx {

// The rows a picture decoded row by row holds room for once row `row` (from 0) of its `height`
// rows of `width` pixels comes: several megabytes more at a time, filled at once (the memory is
// mapped in one go, not between the rows), so a picture refused in its first rows pays for little.
std::size_t GrownRows(std::size_t row, std::size_t width, std::size_t height);

// Pixels the decoders wrote on this thread so far, counted as each row (a GIF frame, a picture
// decoded whole) is written: those of a picture refused after some of its rows too. The fuzz
// targets take it for the work an input has earned (fuzz/FuzzCost.cpp). One add a row.
inline constinit thread_local std::uint64_t tPixelsWritten = 0;
inline void CountPixels(std::uint64_t pixels) { tPixelsWritten += pixels; }
inline std::uint64_t PixelsWritten() { return tPixelsWritten; }

}  // namespace gfx

#pragma once
// The single-header image library's BMP reader (built without its other formats), behind a small
// interface so that StbImage.cpp alone includes the library.
namespace gfx::stb {

// Size and channels of an image in memory; false when the library cannot read it.
bool Info(const unsigned char* data, int size, int& width, int& height, int& channels);
// Its pixels as RGBA bytes (free them with Free), or null.
unsigned char* LoadRgba(const unsigned char* data, int size, int& width, int& height);
void Free(unsigned char* pixels);
// Why the last call failed, or null.
const char* FailureReason();

}  // namespace gfx::stb

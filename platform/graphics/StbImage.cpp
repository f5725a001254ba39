/*
 * Compiles the image library into this unit as static functions that read from memory only, and
 * forwards each wrapper to it.
 */
#include "platform/graphics/StbImage.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
// The library refuses a larger width or height, so decoded RGBA pixels take at most 16384 * 16384
// * 4 bytes, 1 GiB.
#define STBI_MAX_DIMENSIONS 16384
#define STBI_ONLY_BMP
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace gfx::stb {

bool Info(const unsigned char* data, int size, int& width, int& height, int& channels) {
  return stbi_info_from_memory(data, size, &width, &height, &channels) != 0;
}

unsigned char* LoadRgba(const unsigned char* data, int size, int& width, int& height) {
  int channels = 0;
  // The 4 forces four bytes per pixel; channels receives the file's own count, which is dropped.
  return stbi_load_from_memory(data, size, &width, &height, &channels, 4);
}

void Free(unsigned char* pixels) { stbi_image_free(pixels); }

// A success does not reset the text, so it means something only right after a failure.
const char* FailureReason() { return stbi_failure_reason(); }

}  // namespace gfx::stb

// A TGDIPPicture loaded from a few bytes whose header declares a large picture or object table (and
// a small genuine PNG for comparison), then drawn into a 24 x 24 bitmap: the time of the load and the
// draw, and the peak resident memory of the process so far. Then a genuine picture of 5792 x 5792
// pixels: its load, and its repaints at one size and at changing sizes. Last, that picture and a
// photo-like JPEG of 4000 x 3000 decoded by DecodeImage (libpng, libjpeg-turbo) and by the
// single-header library's PNG and JPEG decoders that DecodeImage used before. And hostile pictures
// kept as fuzz seeds (a progressive JPEG of hundreds of scans, a PNG whose image data goes on long
// after its rows, a PNG declaring a large picture and damaged at once), each loaded beside genuine
// pictures whose files are the same size. Last, the hostile pictures found in GIFs, TIFFs and a
// WMF against genuine pictures of the size they declare.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/Baseline.h"
#include "platform/graphics/Gdi.h"
#include "tests/PeakMemory.h"
#include "platform/graphics/ImageCodec.h"
#include "widgets/drawing/GDIPicture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

// The former decoders, for the comparison alone.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using Bytes = std::vector<unsigned char>;

void Le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

void Be32(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}

// 29 bytes of a 24-bit BMP header declaring 10500 x 2307 pixels from its end on.
Bytes ShortBmp() {
  Bytes b = {'B', 'M'};
  Le(b, 54 + 10500 * 3 * 2307, 4);
  Le(b, 0, 4);
  Le(b, 29, 4);
  Le(b, 40, 4);
  Le(b, 10500, 4);
  Le(b, 2307, 4);
  Le(b, 1, 2);
  b.push_back(24);
  return b;
}

// A PNG chunk's checksum of its type and data.
std::uint32_t Crc(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A PNG header declaring 10500 x 2307 RGB pixels, image data of an empty deflate stream, the end.
Bytes ShortPng() {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Be32(b, 13);
  for (char c : {'I', 'H', 'D', 'R'}) b.push_back(c);
  Be32(b, 10500);
  Be32(b, 2307);
  for (unsigned char c : {8, 2, 0, 0, 0}) b.push_back(c);
  Be32(b, Crc(b.data() + 12, 17));
  const Bytes zlib = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  Be32(b, std::uint32_t(zlib.size()));
  for (char c : {'I', 'D', 'A', 'T'}) b.push_back(c);
  b.insert(b.end(), zlib.begin(), zlib.end());
  Be32(b, Crc(b.data() + b.size() - zlib.size() - 4, zlib.size() + 4));
  Be32(b, 0);
  for (char c : {'I', 'E', 'N', 'D'}) b.push_back(c);
  Be32(b, Crc(b.data() + b.size() - 4, 4));
  return b;
}

// A GIF screen of 10500 x 1500 holding one 1 x 1 frame.
Bytes ShortGif() {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Le(b, 10500, 2);
  Le(b, 1500, 2);
  for (unsigned char c : {0x80, 0, 0, 255, 0, 0, 0, 0, 0}) b.push_back(c);  // two palette entries
  b.push_back(0x2C);
  Le(b, 0, 4);
  Le(b, 1, 2);
  Le(b, 1, 2);
  for (unsigned char c : {0, 2, 2, 0x44, 0x01, 0, 0x3B}) b.push_back(c);
  return b;
}

// A 16 x 16 JPEG whose frame header was made to declare 10500 x 2307.
Bytes PatchedJpeg() {
  unsigned char rgb[16 * 16 * 3] = {};
  Bytes b;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<Bytes*>(ctx);
        v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
      },
      &b, 16, 16, 3, rgb, 90);
  for (std::size_t i = 2; i + 8 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      const unsigned char size[] = {2307 >> 8, 2307 & 0xFF, 10500 >> 8, 10500 & 0xFF};
      std::copy(std::begin(size), std::end(size), b.begin() + std::ptrdiff_t(i) + 5);
      break;
    }
  return b;
}

// An EMF of its header and end record whose header declares 65535 object handles.
Bytes ManyHandlesEmf() {
  Bytes b;
  Le(b, 1, 4);   // header record
  Le(b, 88, 4);
  for (std::uint32_t v : {0u, 0u, 99u, 99u, 0u, 0u, 2000u, 2000u}) Le(b, v, 4);  // bounds, frame
  Le(b, 0x464D4520, 4);
  Le(b, 0x10000, 4);
  Le(b, 88 + 20, 4);  // bytes
  Le(b, 2, 4);        // records
  Le(b, 65535, 2);    // handles
  Le(b, 0, 2);
  for (std::uint32_t v : {0u, 0u, 0u, 1024u, 768u, 320u, 240u}) Le(b, v, 4);
  for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) Le(b, v, 4);  // end of file
  return b;
}

Bytes SmallPng() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
  Bytes out;
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

// Bytes loaded into a TGDIPPicture, which measures them, and drawn into a 24 x 24 bitmap.
void LoadAndDraw(const Bytes& bytes, TBitmap& target, int& width) {
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), int(bytes.size()));
  TGDIPPicture pic;
  pic.LoadFromStream(&in);
  target.Canvas()->StretchDraw(TRect(0, 0, 24, 24), &pic);
  width = pic.Width();
}

void BM_PictureLoadAndDraw(benchmark::State& state) {
  const Bytes bytes = state.range(0) == 0   ? ShortBmp()
                      : state.range(0) == 1 ? ShortPng()
                      : state.range(0) == 2 ? ShortGif()
                      : state.range(0) == 3 ? PatchedJpeg()
                      : state.range(0) == 4 ? ManyHandlesEmf()
                                            : SmallPng();
  TBitmap target;
  target.SetSize(24, 24);
  int width = 0;
  for (auto _ : state) LoadAndDraw(bytes, target, width);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  state.counters["measured_width"] = width;
  state.counters["peak_rss_mb"] = double(ru.ru_maxrss) / 1024;
  static const char* const kNames[] = {"bmp declaring 10500x2307", "png declaring 10500x2307",
                                       "gif declaring 10500x1500", "jpeg declaring 10500x2307",
                                       "emf declaring 65535 objects", "genuine png 32x32"};
  state.SetLabel(std::string(kNames[state.range(0)]) + ", " + std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_PictureLoadAndDraw)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// A 5792 x 5792 PNG of a drawing (discs and lines on white, a few hundred kilobytes), made once.
const Bytes& LargePng() {
  static const Bytes bytes = [] {
    const int side = 5792;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < 40; ++i) {
      cairo_set_source_rgb(cr, (i * 37 % 100) / 100.0, (i * 53 % 100) / 100.0, (i * 71 % 100) / 100.0);
      cairo_arc(cr, (i * 997) % side, (i * 1409) % side, 100 + (i * 31) % 400, 0, 6.283);
      cairo_fill(cr);
      cairo_set_line_width(cr, 12);
      cairo_move_to(cr, 0, i * side / 40.0);
      cairo_line_to(cr, side, side - i * side / 40.0);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    Bytes out;
    gfx::EncodePng(s, out);
    cairo_surface_destroy(s);
    return out;
  }();
  return bytes;
}

double PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_maxrss) / 1024;
}

// Loading the large picture: its bytes copied in and measured.
void BM_LargePictureLoad(benchmark::State& state) {
  const Bytes& bytes = LargePng();
  int width = 0;
  for (auto _ : state) {
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), int(bytes.size()));
    TGDIPPicture pic;
    pic.LoadFromStream(&in);
    width = pic.Width();
  }
  state.counters["measured_width"] = width;
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.SetLabel(std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_LargePictureLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// Painting the loaded large picture into a 320 x 240 box again and again, as a window's repaints
// do: the same size each time (arg 0), or a size one pixel larger or smaller each time, as while
// the window is resized (arg 1). The first paint is made before the clock starts. TGDIPPicture is
// the picture of buttons and hints, TPngImage the one mini-HTML shows from the picture store.
template <class Picture>
void BM_LargePictureRepaint(benchmark::State& state) {
  const Bytes& bytes = LargePng();
  TMemoryStream in;
  in.WriteBuffer(bytes.data(), int(bytes.size()));
  in.SetPosition(0);
  Picture pic;
  pic.LoadFromStream(&in);
  TBitmap target;
  target.SetSize(330, 250);
  target.Canvas()->StretchDraw(TRect(0, 0, 320, 240), &pic);
  int n = 0;
  for (auto _ : state) {
    const int grow = state.range(0) ? (n++ % 2) : 0;
    target.Canvas()->StretchDraw(TRect(0, 0, 320 + grow, 240 + grow), &pic);
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.SetLabel(state.range(0) ? "a new size each paint" : "the same size each paint");
}
BENCHMARK_TEMPLATE(BM_LargePictureRepaint, TGDIPPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_LargePictureRepaint, TPngImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A photo-like picture of 4000 x 3000 (smooth shading, ripples and grain) as a JPEG of quality 85
// with subsampled colour, as cameras write them; made once.
const Bytes& LargeJpeg() {
  static const Bytes bytes = [] {
    const int w = 4000, h = 3000;
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    std::uint32_t seed = 1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = int(seed >> 28) - 8;
        const double ripple = 40 * std::sin(x * 0.013 + std::sin(y * 0.007) * 3) * std::cos(y * 0.011);
        unsigned char* p = rgb.data() + (std::size_t(y) * w + x) * 3;
        p[0] = static_cast<unsigned char>(std::clamp(int(60 + 150.0 * x / w + ripple) + grain, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(int(90 + 100.0 * y / h - ripple / 2) + grain, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(int(170 - 120.0 * y / h + ripple / 3) + grain, 0, 255));
      }
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
          auto* v = static_cast<Bytes*>(ctx);
          v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, w, h, 3, rgb.data(), 85);
    return out;
  }();
  return bytes;
}

// What DecodeImage did before: the single-header decoder's RGBA bytes, turned into 0xAARRGGBB.
bool FormerDecode(const Bytes& bytes, gfx::DecodedImage& out) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
  if (!rgba) return false;
  std::vector<std::uint32_t> px(std::size_t(w) * h);
  for (std::size_t i = 0; i < px.size(); ++i) {
    const unsigned char* p = rgba + i * 4;
    px[i] = (std::uint32_t(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    if (p[3] != 255) out.hasAlpha = true;
  }
  stbi_image_free(rgba);
  out.width = w;
  out.height = h;
  out.pixels = std::move(px);
  return true;
}

// Arg 0: the large PNG (0) or the large JPEG (1); arg 1: DecodeImage (0) or the former decoder (1).
void BM_LargePictureDecode(benchmark::State& state) {
  const bool jpeg = state.range(0) == 1, former = state.range(1) == 1;
  const Bytes& bytes = jpeg ? LargeJpeg() : LargePng();
  int width = 0;
  for (auto _ : state) {
    gfx::DecodedImage img;
    std::string error;
    const bool ok = former ? FormerDecode(bytes, img) : gfx::DecodeImage(bytes.data(), bytes.size(), img, error);
    if (!ok) {
      state.SkipWithError("not decoded");
      break;
    }
    width = img.width;
    benchmark::DoNotOptimize(img.pixels.data());
  }
  state.counters["measured_width"] = width;
  state.counters["megapixels_per_s"] = benchmark::Counter(
      double(width) * (jpeg ? 3000 : 5792) / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(std::string(jpeg ? "jpeg 4000x3000" : "png 5792x5792") + ", " + std::to_string(bytes.size()) +
                 " bytes, " + (former ? "former single-header decoder" : "DecodeImage"));
}
BENCHMARK(BM_LargePictureDecode)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A fuzz seed of the decoder, from the source tree.
Bytes Seed(const char* name) {
  std::ifstream f(std::string(RK4T_SOURCE_DIR) + "/fuzz/seeds/fuzz_image_decode/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A side x side picture: a drawing (discs and lines on white, as LargePng) or photo-like (shading,
// ripples and grain, as LargeJpeg); packed RGB bytes.
std::vector<unsigned char> Content(int side, bool photo) {
  std::vector<unsigned char> rgb(std::size_t(side) * side * 3);
  if (photo) {
    std::uint32_t seed = 1;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int grain = int(seed >> 28) - 8;
        const double ripple = 40 * std::sin(x * 0.013 + std::sin(y * 0.007) * 3) * std::cos(y * 0.011);
        unsigned char* p = rgb.data() + (std::size_t(y) * side + x) * 3;
        p[0] = static_cast<unsigned char>(std::clamp(int(60 + 150.0 * x / side + ripple) + grain, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(int(90 + 100.0 * y / side - ripple / 2) + grain, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(int(170 - 120.0 * y / side + ripple / 3) + grain, 0, 255));
      }
    return rgb;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (int i = 0; i < 40; ++i) {
    cairo_set_source_rgb(cr, (i * 37 % 100) / 100.0, (i * 53 % 100) / 100.0, (i * 71 % 100) / 100.0);
    cairo_arc(cr, (i * 997) % side, (i * 1409) % side, side * (100 + (i * 31) % 400) / 5792.0, 0, 6.283);
    cairo_fill(cr);
    cairo_set_line_width(cr, std::max(1.0, side * 12 / 5792.0));
    cairo_move_to(cr, 0, i * side / 40.0);
    cairo_line_to(cr, side, side - i * side / 40.0);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const auto* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      for (int c = 0; c < 3; ++c) rgb[(std::size_t(y) * side + x) * 3 + c] = d[y * stride + x * 4 + 2 - c];
  cairo_surface_destroy(s);
  return rgb;
}

Bytes Encode(const std::vector<unsigned char>& rgb, int side, bool jpeg) {
  Bytes out;
  if (jpeg) {
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
          auto* v = static_cast<Bytes*>(ctx);
          v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
        },
        &out, side, side, 3, rgb.data(), 85);
    return out;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
  cairo_surface_flush(s);
  auto* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      for (int c = 0; c < 3; ++c) d[y * stride + x * 4 + 2 - c] = rgb[(std::size_t(y) * side + x) * 3 + c];
  cairo_surface_mark_dirty(s);
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

// A baseline JPEG (quality 85) or a PNG of the content whose file is about `bytes` long: the side
// found by bisection.
Bytes OfSize(std::size_t bytes, bool jpeg, bool photo) {
  int lo = 8, hi = 8192;
  Bytes best;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    Bytes b = Encode(Content(mid, photo), mid, jpeg);
    if (b.size() <= bytes) {
      lo = mid;
      best = std::move(b);
    } else {
      hi = mid - 1;
    }
  }
  return best;
}

// Arg 0: the hostile seed (0: a progressive JPEG of 490 scans over 2048 x 2048, 1: a 16 x 16 PNG of
// 64 MB of image data after its rows, 2: a PNG declaring 16384 x 2048 damaged at once). Arg 1: the
// genuine picture of its format whose file is at most as long, loaded beside it in the same run as
// its baseline: a drawing (1) or photo-like (2). Each loaded into a TGDIPPicture, which decodes it to
// measure it; the ratio's goal: under 5.
void BM_HostilePictureLoad(benchmark::State& state) {
  static const char* const kSeeds[] = {"jpeg-scans490-2048.jpg", "png-surplus-64MB.png", "png-16384x2048-junk.png"};
  const char* seed = kSeeds[state.range(0)];
  const Bytes hostile = Seed(seed);
  if (hostile.empty()) {
    state.SkipWithError("seed missing");
    return;
  }
  const bool jpeg = state.range(0) == 0;
  const Bytes genuine = OfSize(hostile.size(), jpeg, state.range(1) == 2);
  int width = 0, height = 0;
  auto load = [&](const Bytes& bytes) {
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), int(bytes.size()));
    TGDIPPicture pic;
    pic.LoadFromStream(&in);
    width = pic.Width();
    height = pic.Height();
  };
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { load(hostile); });
    if (base.BaseDue()) base.Base(state, [&] { load(genuine); });
  }
  base.Report(state);
  state.counters["measured_width"] = width;
  state.counters["peak_rss_mb"] = PeakRssMb();
  static const char* const kKinds[] = {"", "a drawing of its size", "a photo-like picture of its size"};
  state.SetLabel(std::string(seed) + ", " + std::to_string(hostile.size()) + " bytes, " + std::to_string(width) +
                 "x" + std::to_string(height) + ", beside " + kKinds[state.range(1)] + " (" +
                 std::to_string(genuine.size()) + " bytes)");
}
BENCHMARK(BM_HostilePictureLoad)->ArgsProduct({{0, 1, 2}, {1, 2}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A file of the source tree.
Bytes SourceFile(const std::string& path) {
  std::ifstream f(std::string(RK4T_SOURCE_DIR) + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Found hostile pictures (tests/platform/graphics/pictures/) beside what a viewer pays for a genuine
// picture of the size each declares (bench/drawing/pictures/make-genuine-pictures.sh): a GIF's
// screen filled by one frame of one colour, a JPEG-compressed TIFF page. Each loaded into a
// TGDIPPicture and drawn into 24 x 24, as buttons and hints show their pictures. peak_mb: what the
// process's resident memory grew by at most over one load and draw.
struct Pair {
  const char* hostile;
  const char* genuine;
};
constexpr Pair kFoundPictures[] = {
    {"gif-37frames-575B.gif", "gif-1-frame-1800x1000.gif"},
    {"gif-3frames-4096x4096.gif", "gif-1-frame-4096x4096.gif"},
    {"gif-frame-outside-16x16.gif", "gif-1-frame-16x16.gif"},
    {"tiff-jpeg-strip-cut-half.tif", "tiff-jpeg-32x24.tif"},
    {"tiff-jpeg-16384x2048-1675B.tif", "tiff-jpeg-16384x2048.tif"},
};

// Arg 0: the pair: the hostile file is the work, the genuine picture loaded beside it in the same
// run its baseline (the ratio's goal: under 5, and peak_mb under twice the genuine's, genuine_peak_mb).
void BM_FoundPictureLoad(benchmark::State& state) {
  const Pair& pair = kFoundPictures[state.range(0)];
  const Bytes genuine = SourceFile(std::string("bench/drawing/pictures/") + pair.genuine);
  const Bytes hostile = SourceFile(std::string("tests/platform/graphics/pictures/") + pair.hostile);
  if (genuine.empty() || hostile.empty()) {
    state.SkipWithError("picture missing");
    return;
  }
  TBitmap target;
  target.SetSize(24, 24);
  int width = 0;
  auto peakOf = [&](const Bytes& bytes) {
    const TPeakMemory growth;
    LoadAndDraw(bytes, target, width);
    return double(growth.GrowthBytes()) / (1 << 20);
  };
  // The hostile file first: memory the process keeps after it can only lower the genuine's figure.
  const double peak = peakOf(hostile), genuinePeak = peakOf(genuine);
  TBaseline base;
  for (auto _ : state) {
    base.Work([&] { LoadAndDraw(hostile, target, width); });
    if (base.BaseDue()) base.Base(state, [&] { LoadAndDraw(genuine, target, width); });
  }
  base.Report(state);
  state.counters["measured_width"] = width;
  state.counters["peak_mb"] = peak;
  state.counters["genuine_peak_mb"] = genuinePeak;
  state.SetLabel(std::string(pair.hostile) + ", " + std::to_string(hostile.size()) + " bytes, beside " + pair.genuine);
}
BENCHMARK(BM_FoundPictureLoad)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A found WMF of 20 DIBs each carrying a GIF whose header declares 16384 x 2048, against what the
// metafile player promises of any file (platform/graphics/Metafile.h): well under a second and a
// few tens of megabytes. Loaded into a TGDIPPicture and drawn at its own size.
void BM_FoundMetafileLoad(benchmark::State& state) {
  const Bytes bytes = SourceFile("tests/platform/graphics/pictures/wmf-20-stretchdib-gif.wmf");
  if (bytes.empty()) {
    state.SkipWithError("picture missing");
    return;
  }
  auto play = [&] {
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), int(bytes.size()));
    TGDIPPicture pic;
    pic.LoadFromStream(&in);
    TBitmap target;
    target.SetSize(pic.Width(), pic.Height());
    target.Canvas()->StretchDraw(TRect(0, 0, pic.Width(), pic.Height()), &pic);
  };
  double peak = 0;
  {
    const TPeakMemory growth;
    play();
    peak = double(growth.GrowthBytes()) / (1 << 20);
  }
  for (auto _ : state) play();
  state.counters["peak_mb"] = peak;
  state.SetLabel("wmf-20-stretchdib-gif.wmf, " + std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_FoundMetafileLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

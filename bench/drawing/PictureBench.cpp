// A TGDIPPicture loaded from a few bytes whose header declares a large picture or object table (and
// a small genuine PNG for comparison), then drawn into a 24 x 24 bitmap: the time of the load and the
// draw, and the peak resident memory of the process so far. Then a genuine picture of 5792 x 5792
// pixels: its load, and its repaints at one size and at changing sizes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/ImageCodec.h"
#include "widgets/drawing/GDIPicture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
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

// A PNG header declaring 10500 x 2307 RGB pixels, image data of an empty deflate stream, the end.
Bytes ShortPng() {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Be32(b, 13);
  for (char c : {'I', 'H', 'D', 'R'}) b.push_back(c);
  Be32(b, 10500);
  Be32(b, 2307);
  for (unsigned char c : {8, 2, 0, 0, 0}) b.push_back(c);
  Be32(b, 0);  // the checksum, which the decoder does not verify
  const Bytes zlib = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
  Be32(b, std::uint32_t(zlib.size()));
  for (char c : {'I', 'D', 'A', 'T'}) b.push_back(c);
  b.insert(b.end(), zlib.begin(), zlib.end());
  Be32(b, 0);
  Be32(b, 0);
  for (char c : {'I', 'E', 'N', 'D'}) b.push_back(c);
  Be32(b, 0);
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
  for (auto _ : state) {
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), int(bytes.size()));
    TGDIPPicture pic;
    pic.LoadFromStream(&in);
    target.Canvas()->StretchDraw(TRect(0, 0, 24, 24), &pic);
    width = pic.Width();
  }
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

}  // namespace

BENCHMARK_MAIN();

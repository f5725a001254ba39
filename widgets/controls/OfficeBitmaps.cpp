/*
 * Draws the check box and radio button marks pixel by pixel and registers each as a bitmap
 * resource. RegisterOfficeButtonMarks walks a table of names, looks and checked states; the two
 * mark functions pass a pixel function to RegisterBitmapResource, which calls it for every pixel
 * and lays the result out as a device-independent bitmap.
 */
#include "widgets/controls/OfficeBitmaps.h"

#include <cmath>
#include <deque>
#include <vector>

#include "platform/rtl/Resources.h"
#include "widgets/controls/AdvOfficeButtons.h"

void RegisterBitmapResource(const std::string& Name, int Width, int Height, const TPixelAt& Pixel) {
  // Resources keep pointers to their bytes: a deque never moves what it holds.
  static std::deque<std::vector<unsigned char>> store;
  // Rows are padded to a multiple of four bytes: 13 pixels take 39 bytes and a stride of 40.
  const int stride = (Width * 3 + 3) & ~3;
  std::vector<unsigned char>& dib = store.emplace_back(40 + std::size_t(stride) * Height, 0);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = (v >> (8 * i)) & 0xFF;
  };
  put32(0, 40);
  put32(4, std::uint32_t(Width));
  put32(8, std::uint32_t(Height));  // bottom-up rows
  dib[12] = 1;
  dib[14] = 24;
  put32(20, std::uint32_t(stride * Height));
  for (int y = 0; y < Height; ++y) {
    // With 13 rows, y = 0 goes to stored row 12. Each pixel is stored blue first.
    unsigned char* row = &dib[40 + std::size_t(stride) * (Height - 1 - y)];
    for (int x = 0; x < Width; ++x) {
      std::uint32_t c = Pixel(x, y);
      row[x * 3] = c & 0xFF;
      row[x * 3 + 1] = (c >> 8) & 0xFF;
      row[x * 3 + 2] = (c >> 16) & 0xFF;
    }
  }
  RegisterResource(Name, RT_BITMAP, dib.data(), dib.size());
}

// ---- the check box's and radio button's marks ------------------------------------------------------

namespace {

struct TMarkLook {
  std::uint32_t outline, faceTop, faceBottom;
};
// Normal, hot, pressed.
constexpr TMarkLook kLooks[3] = {
    {0x8E8F8F, 0xF6F6F6, 0xDCDDDE},
    {0x5586B4, 0xFDFEFF, 0xD6E7F6},
    {0x1C3F7A, 0xC3D8EE, 0xE8F1FA},
};
constexpr std::uint32_t kMarkColour = 0x214FA8;
// Outside the check box's frame; also its transparent colour.
constexpr std::uint32_t kCheckRing = 0xFF00FF;
// Outside the radio button's circle; also its transparent colour.
constexpr std::uint32_t kRadioCorner = 0xFFFFFF;

// The tick of the check box over its 9 x 9 face.
constexpr const char* kTick[9] = {
    ".........", ".......X.", "......XX.", ".X...XX..", ".XX.XX...",
    "..XXX....", "...X.....", ".........", ".........",
};

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    out |= std::uint32_t(std::lround(v)) << shift;
  }
  return out;
}

void RegisterCheckMark(const char* Name, const TMarkLook& Look, bool Checked) {
  RegisterBitmapResource(Name, 13, 13, [&Look, Checked](int x, int y) -> std::uint32_t {
    // The order of the tests keeps the kTick index in range: past the ring and the outline, x and
    // y lie in 2..10, so y - 2 runs 0..8 and the shade reaches faceBottom exactly in the last row.
    if (x == 0 || y == 0 || x == 12 || y == 12) return kCheckRing;
    if (x == 1 || y == 1 || x == 11 || y == 11) return Look.outline;
    if (Checked && kTick[y - 2][x - 2] == 'X') return kMarkColour;
    return Mix(Look.faceTop, Look.faceBottom, (y - 2) / 8.0);
  });
}

void RegisterRadioMark(const char* Name, const TMarkLook& Look, bool Checked) {
  RegisterBitmapResource(Name, 12, 12, [&Look, Checked](int x, int y) -> std::uint32_t {
    // The centre lies between pixels 5 and 6, so the 12 x 12 circle is symmetric. Pixel (5, 0) is
    // about 5.52 away and takes the outline, (0, 0) about 7.78 and takes the corner colour.
    double d = std::hypot(x - 5.5, y - 5.5);
    if (d > 5.8) return kRadioCorner;
    if (d > 4.6) return Look.outline;
    if (Checked && d <= 2.3) return kMarkColour;
    return Mix(Look.faceTop, Look.faceBottom, (y - 1) / 10.0);
  });
}

}  // namespace

void RegisterOfficeButtonMarks() {
  // The static's initialiser runs once, so later calls register nothing more.
  static const bool done = [] {
    struct Mark {
      const char *check, *radio;
      int look;
      bool checked;
    } marks[] = {
        {"KDROFCU", "KDROFRU", 0, false},   {"KDROFCC", "KDROFRC", 0, true},
        {"KDROFCUH", "KDROFRUH", 1, false}, {"KDROFCCH", "KDROFRCH", 1, true},
        {"KDROFCUD", "KDROFRUD", 2, false}, {"KDROFCCD", "KDROFRCD", 2, true},
    };
    for (const Mark& m : marks) {
      RegisterCheckMark(m.check, kLooks[m.look], m.checked);
      RegisterRadioMark(m.radio, kLooks[m.look], m.checked);
    }
    return true;
  }();
  (void)done;
}

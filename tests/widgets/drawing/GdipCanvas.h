#pragma once
// The drawing tests' kit: a small off-screen surface (a memory DC on a bitmap, filled with one
// colour, with pixel probes and the ink bounds of whatever differs from the background), image
// bytes in and out of streams, and the rounded rectangle the office controls draw.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SurfaceDC.h"
#include "widgets/drawing/AdvGDIP.h"

namespace gdiptest {

class Surface {
 public:
  Surface(int w, int h, COLORREF background = RGB(255, 255, 255)) : w_(w), h_(h), bg_(background) {
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(GetScreenDC(), w, h);
    old_ = SelectObject(dc_, bmp_);
    Clear();
  }
  ~Surface() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  void Clear() {
    HBRUSH b = CreateSolidBrush(bg_);
    RECT r{0, 0, w_, h_};
    FillRect(dc_, &r, b);
    DeleteObject(b);
  }
  HDC dc() const { return dc_; }
  int w() const { return w_; }
  int h() const { return h_; }
  COLORREF Px(int x, int y) const { return GetPixel(dc_, x, y); }
  // The smallest rectangle holding every pixel that differs from the background (empty: none).
  RECT Ink() const {
    RECT r{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (Px(x, y) != bg_) {
          r.left = std::min<int>(r.left, x);
          r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x + 1);
          r.bottom = std::max<int>(r.bottom, y + 1);
        }
    if (r.left >= r.right) r = RECT{0, 0, 0, 0};
    return r;
  }
  bool Blank() const { return Ink().right == 0; }
  void SavePng(const std::string& name) const {
    const char* build = std::getenv("RK4T_BUILD_DIR");
    std::filesystem::path dir = build ? std::filesystem::path(build) / "png" : std::filesystem::path("png");
    std::filesystem::create_directories(dir);
    GdiFlush();
    cairo_surface_write_to_png(GetBitmapSurface(bmp_), (dir / name).string().c_str());
  }

 private:
  int w_, h_;
  COLORREF bg_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Colour distance: the largest difference of one channel.
inline int Diff(COLORREF a, COLORREF b) {
  return std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))), std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                   std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
}

// The stream holding the bytes, positioned at its start.
inline TStream* StreamOf(TMemoryStream& s, const std::vector<unsigned char>& bytes) {
  s.Clear();
  s.WriteBuffer(bytes.data(), int(bytes.size()));
  s.SetPosition(0);
  return &s;
}

// What the graphic's SaveToStream writes.
inline std::vector<unsigned char> SavedBytes(TGraphic& g) {
  TMemoryStream out;
  g.SaveToStream(&out);
  auto* p = static_cast<const unsigned char*>(out.Memory());
  return std::vector<unsigned char>(p, p + out.Size());
}

// The bytes of an icon file made from a bitmap, its transparent colour becoming transparent.
inline std::vector<unsigned char> IcoOf(TBitmap& bmp) {
  TIcon icon;
  icon.AssignFromBitmap(&bmp);
  return SavedBytes(icon);
}

// A rounded rectangle of corner radius r: four quarter arcs joined by the path.
inline void RoundRectPath(TGPGraphicsPath& p, float x, float y, float w, float h, float r) {
  p.AddArc(x, y, r * 2, r * 2, 180, 90);
  p.AddArc(x + w - r * 2, y, r * 2, r * 2, 270, 90);
  p.AddArc(x + w - r * 2, y + h - r * 2, r * 2, r * 2, 0, 90);
  p.AddArc(x, y + h - r * 2, r * 2, r * 2, 90, 90);
  p.CloseFigure();
}

}  // namespace gdiptest

// Solid rectangles, fills and frames, drawn under random clips and origins, against a plain model of
// GDI's pixel rules: the fills write pixels directly, so nothing else keeps them inside the clip.
#include <random>

#include "GdiFixture.h"

namespace {

struct Case {
  int op;                  // 0 Rectangle, 1 FillRect, 2 FrameRect
  int pen;                 // 0 none, 1 solid, 2 inside frame, 3 solid of width 0
  int brush;               // 0 none, 1 solid, 2 solid in the pen's colour
  RECT box;                // logical, maybe reversed
  POINT viewport;          // viewport origin
  std::vector<RECT> clip;  // device coordinates; empty: no clip selected
};

constexpr COLORREF kPen = RGB(10, 20, 30), kFace = RGB(200, 100, 50);

// What the model says pixel (x, y) becomes, or `was` when the operation leaves it.
COLORREF Model(const Case& c, int x, int y, COLORREF was) {
  if (!c.clip.empty()) {
    bool in = false;
    for (const RECT& r : c.clip) in |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    if (!in) return was;
  }
  const int lx = x - c.viewport.x, ly = y - c.viewport.y;
  const int l = std::min(c.box.left, c.box.right), r = std::max(c.box.left, c.box.right);
  const int t = std::min(c.box.top, c.box.bottom), b = std::max(c.box.top, c.box.bottom);
  const COLORREF face = c.brush == 2 ? kPen : kFace;
  const bool inBox = lx >= l && lx < r && ly >= t && ly < b;
  const bool onEdge = inBox && (lx == l || lx == r - 1 || ly == t || ly == b - 1);
  // FillRect and FrameRect take the box as it is: reversed, it is empty.
  const bool ordered = c.box.left <= c.box.right && c.box.top <= c.box.bottom;
  switch (c.op) {
    case 1: return inBox && ordered ? face : was;
    case 2: return onEdge && ordered ? face : was;
    default:
      if (c.pen == 0) return c.brush && lx >= l && lx < r - 1 && ly >= t && ly < b - 1 ? face : was;
      if (onEdge) return kPen;
      return inBox && c.brush ? face : was;
  }
}

}  // namespace

TEST_F(GdiCanvas, SolidRectanglesFillsAndFramesFollowThePixelModel) {
  std::mt19937 rng(20261214);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  HPEN pens[4] = {static_cast<HPEN>(GetStockObject(NULL_PEN)), CreatePen(PS_SOLID, 1, kPen),
                  CreatePen(PS_INSIDEFRAME, 1, kPen), CreatePen(PS_SOLID, 0, kPen)};
  HBRUSH brushes[3] = {static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), CreateSolidBrush(kFace),
                       CreateSolidBrush(kPen)};
  for (int n = 0; n < 300; ++n) {
    Case c;
    c.op = pick(0, 2);
    c.pen = pick(0, 3);
    c.brush = c.op == 0 ? pick(0, 2) : pick(1, 2);
    // Boxes from empty and one pixel wide to larger than the canvas, some reversed.
    c.box = RECT(pick(-8, W + 4), pick(-8, H + 4), 0, 0);
    c.box.right = c.box.left + pick(-6, n % 5 == 0 ? W + 20 : 12);
    c.box.bottom = c.box.top + pick(-6, n % 7 == 0 ? H + 20 : 12);
    c.viewport = POINT(pick(-6, 6), pick(-6, 6));
    for (int k = pick(0, 3); k > 0; --k) {
      const int x = pick(-4, W), y = pick(-4, H);
      c.clip.push_back(RECT(x, y, x + pick(1, 60), y + pick(1, 50)));
    }
    // A canvas of noise, so that every pixel left alone is seen to be left alone.
    cairo_surface_t* s = GetDCSurface(dc);
    cairo_surface_flush(s);
    auto* d = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        d[y * (cairo_image_surface_get_stride(s) / 4) + x] = 0xFF000000u | std::uint32_t(pick(0, 255)) << 16 | x << 8 | y;
    cairo_surface_mark_dirty(s);
    const std::vector<COLORREF> before = Snapshot();
    int saved = SaveDC(dc);
    ClipToRects(c.clip);
    SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    SelectObject(dc, pens[c.pen]);
    SelectObject(dc, brushes[c.brush]);
    if (c.op == 0) Rectangle(dc, c.box.left, c.box.top, c.box.right, c.box.bottom);
    else if (c.op == 1) FillRect(dc, &c.box, brushes[c.brush]);
    else FrameRect(dc, &c.box, brushes[c.brush]);
    RestoreDC(dc, saved);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const COLORREF want = Model(c, x, y, before[size_t(y) * W + x]);
        if (Px(x, y) != want && wrong++ < 3)
          ADD_FAILURE() << "case " << n << " op " << c.op << " pen " << c.pen << " brush " << c.brush << " box ("
                        << c.box.left << "," << c.box.top << ")-(" << c.box.right << "," << c.box.bottom
                        << ") clips " << c.clip.size() << ": pixel (" << x << "," << y << ") is " << std::hex
                        << Px(x, y) << ", the model says " << want << std::dec;
      }
    if (wrong) break;
  }
  for (HPEN p : pens) DeleteObject(p);
  for (HBRUSH b : brushes) DeleteObject(b);
}

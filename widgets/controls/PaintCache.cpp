#include "widgets/controls/PaintCache.h"

#include <cmath>

#include "platform/graphics/Gdi.h"

namespace {

bool g_enabled = true;

// Room around the rectangle for what a step paints past it (a gradient's last band reaches up to
// two pixels beyond).
constexpr int kMargin = 2;

// Largest rectangle kept: beyond it a copy is no cheaper than drawing.
constexpr int kLargest = 4096;

// Pen and brush as a step finds or leaves them.
struct TTools {
  TColor PenColor, BrushColor;
  int PenWidth;
  TPenStyle PenStyle;
  TPenMode PenMode;
  TBrushStyle BrushStyle;
};

TTools ToolsOf(TCanvas* c) {
  return {c->Pen()->GetColor(), c->Brush()->GetColor(), c->Pen()->GetWidth(), c->Pen()->GetStyle(),
          c->Pen()->GetMode(),  c->Brush()->GetStyle()};
}

// Whether a step draws on Canvas as it draws on the cache's bitmaps: a thin solid pen that copies, a
// plain brush, an unscaled device context moved by whole pixels, copies that copy.
bool DrawsAsTheBitmaps(TCanvas* Canvas) {
  const TPen* pen = Canvas->Pen();
  const TBrush* brush = Canvas->Brush();
  if (pen->GetMode() != pmCopy || pen->GetStyle() != psSolid || pen->GetWidth() != 1) return false;
  if ((brush->GetStyle() != bsSolid && brush->GetStyle() != bsClear) || brush->GetBitmap()) return false;
  if (Canvas->GetCopyMode() != cmSrcCopy) return false;
  HDC dc = Canvas->Handle();
  if (GetMapMode(dc) != MM_TEXT) return false;
  XFORM xf{};
  if (!GetWorldTransform(dc, &xf)) return true;
  return xf.eM11 == 1 && xf.eM22 == 1 && xf.eM12 == 0 && xf.eM21 == 0 && xf.eDx == std::floor(xf.eDx) &&
         xf.eDy == std::floor(xf.eDy);
}

}  // namespace


void TPaintCache::Clear() { FEntries.clear(); }

void TPaintCache::SetEnabled(bool Value) { g_enabled = Value; }

std::unique_ptr<TPaintCache::TEntry> TPaintCache::Make(const TRect& R, const TStep& Step) const {
  auto entry = std::make_unique<TEntry>();
  const int w = R.Width() + 2 * kMargin, h = R.Height() + 2 * kMargin;
  const TRect inside(kMargin, kMargin, kMargin + R.Width(), kMargin + R.Height());
  // The step drawn twice, on black with red tools and on white with green ones and a clear brush: a
  // pixel it paints comes out the same on both, one it leaves shows each background, and anything
  // else means it paints with what it found.
  struct TRun {
    std::unique_ptr<TBitmap> Bitmap;
    TTools Before, After;
  };
  auto run = [&](TColor Background, TColor Tools, TBrushStyle BrushStyle) {
    TRun r{std::make_unique<TBitmap>(), {}, {}};
    r.Bitmap->SetSize(w, h);
    TCanvas* c = r.Bitmap->Canvas();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Background);
    c->FillRect(TRect(0, 0, w, h));
    c->Pen()->SetColor(Tools);
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetColor(Tools);
    c->Brush()->SetStyle(BrushStyle);
    r.Before = ToolsOf(c);
    Step(c, inside);
    r.After = ToolsOf(c);
    return r;
  };
  TRun a = run(clBlack, clRed, bsSolid), b = run(clWhite, clLime, bsClear);

  // What each tool is left as: untouched, set to one value, or it depends on what the step found.
  bool same = true;
  auto left = [&](auto TTools::*Field, auto& Out) {
    if (a.After.*Field == b.After.*Field) {
      if (!(a.After.*Field == a.Before.*Field && b.After.*Field == b.Before.*Field)) Out = a.After.*Field;
    } else if (!(a.After.*Field == a.Before.*Field && b.After.*Field == b.Before.*Field)) {
      same = false;
    }
  };
  left(&TTools::PenColor, entry->PenColor);
  left(&TTools::BrushColor, entry->BrushColor);
  left(&TTools::PenWidth, entry->PenWidth);
  left(&TTools::PenStyle, entry->PenStyle);
  left(&TTools::PenMode, entry->PenMode);
  left(&TTools::BrushStyle, entry->BrushStyle);
  if (!same) return entry;

  // The painted pixels as rectangles: runs of each row, a run under one of the same span joining it.
  std::vector<TRect> painted;
  std::vector<std::size_t> open;  // rectangles that reach the row before
  for (int y = 0; y < h; ++y) {
    const auto* ra = static_cast<const std::uint32_t*>(a.Bitmap->ScanLine(y));
    const auto* rb = static_cast<const std::uint32_t*>(b.Bitmap->ScanLine(y));
    std::vector<std::size_t> next;
    for (int x = 0; x < w;) {
      const std::uint32_t pa = ra[x] & 0xFFFFFF, pb = rb[x] & 0xFFFFFF;
      if (pa != pb) {
        if (pa != 0 || pb != 0xFFFFFF) return entry;
        ++x;
        continue;
      }
      int end = x + 1;
      while (end < w && (ra[end] & 0xFFFFFF) == (rb[end] & 0xFFFFFF)) ++end;
      std::size_t joined = painted.size();
      for (std::size_t i : open)
        if (painted[i].left == x && painted[i].right == end) joined = i;
      if (joined == painted.size()) painted.emplace_back(x, y, end, y + 1);
      else painted[joined].bottom = y + 1;
      next.push_back(joined);
      x = end;
    }
    open = std::move(next);
  }
  entry->Kept = true;
  entry->Pixels = std::move(a.Bitmap);
  entry->Painted = std::move(painted);
  return entry;
}

void TPaintCache::Draw(TCanvas* Canvas, const TRect& R, TKey Key, const TStep& Step) {
  if (!g_enabled || R.IsEmpty() || R.Width() > kLargest || R.Height() > kLargest || !DrawsAsTheBitmaps(Canvas)) {
    Step(Canvas, R);
    return;
  }
  Key.push_back(R.Width());
  Key.push_back(R.Height());
  auto it = FEntries.find(Key);
  if (it == FEntries.end()) {
    if (FEntries.size() >= FCapacity) FEntries.clear();
    it = FEntries.emplace(std::move(Key), Make(R, Step)).first;
  }
  const TEntry& e = *it->second;
  if (!e.Kept) {
    Step(Canvas, R);
    return;
  }
  // Straight between the device contexts: the copy selects no pen, brush or font.
  HDC from = e.Pixels->Canvas()->Handle(), to = Canvas->Handle();
  if (Canvas->OnChanging) Canvas->OnChanging(Canvas);
  for (const TRect& p : e.Painted)
    BitBlt(to, R.left - kMargin + p.left, R.top - kMargin + p.top, p.Width(), p.Height(), from, p.left, p.top, SRCCOPY);
  if (Canvas->OnChange) Canvas->OnChange(Canvas);
  if (e.PenColor) Canvas->Pen()->SetColor(*e.PenColor);
  if (e.PenWidth) Canvas->Pen()->SetWidth(*e.PenWidth);
  if (e.PenStyle) Canvas->Pen()->SetStyle(*e.PenStyle);
  if (e.PenMode) Canvas->Pen()->SetMode(*e.PenMode);
  if (e.BrushColor) Canvas->Brush()->SetColor(*e.BrushColor);
  if (e.BrushStyle) Canvas->Brush()->SetStyle(*e.BrushStyle);
}

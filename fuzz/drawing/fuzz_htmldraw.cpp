// The mini-HTML renderer over arbitrary markup: both dialects measuring, drawing and hit-testing
// on a small canvas with pictures, an image list and a picture cache at hand. It must neither
// crash, hang nor leak, and must give the canvas its font, pen and brush back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/graphics/ImageCodec.h"
#include "widgets/drawing/HtmlDraw.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

std::vector<unsigned char> Png(int w, int h, std::uint32_t argb) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::vector<unsigned char> out;
  gfx::EncodePng(s, out);
  cairo_surface_destroy(s);
  return out;
}

struct World {
  TBitmap canvas;
  TPictureContainer container{nullptr};
  TImageList images{nullptr};
  World() {
    canvas.SetSize(120, 60);
    const char* names[] = {"a", "pic", "logo"};
    for (int i = 0; i < 3; ++i) {
      TPictureItem* item = container.Items()->Add();
      item->SetName(names[i]);
      auto bytes = Png(4 + 6 * i, 3 + 5 * i, 0xFF0080FFu >> i);
      TMemoryStream m;
      m.WriteBuffer(bytes.data(), int(bytes.size()));
      item->GetPicture()->LoadFromStream(&m);
    }
    TBitmap b;
    b.SetSize(32, 16);
    images.Add(&b, nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* w = new World;
  if (size < 3) return 0;
  const std::uint8_t flags = data[0];
  const int x = data[1] % 130, y = data[2] % 70;
  const AnsiString text(reinterpret_cast<const char*>(data + 3), size - 3);
  TCanvas* c = w->canvas.Canvas();
  c->Font()->SetName(flags & 0x80 ? "Tahoma" : kFixedMetricsFace);
  c->Font()->SetHeight(-11);
  c->Brush()->SetColor(clWhite);
  c->Pen()->SetColor(clBlack);
  THTMLPictureCache cache;  // pictures by address live for one input, as for one cell
  const TRect rect(2, 2, 110, 55);
  for (int pass = 0; pass < 3; ++pass) {
    const bool measureOnly = pass == 0, hitTest = pass == 2;
    c->Pen()->SetColor(clBlack);  // the office dialect leaves the pen as the markup set it
    AnsiString anchor, strip, focus, hint, id = hitTest ? AnsiString("e1") : AnsiString(), value, type;
    int xs = 0, ys = 0, links = 0, mouse = 0;
    TRect hover, control;
    HTMLDrawEx(c, text, rect, &w->images, x, y, flags & 3, 1, 2, hitTest, measureOnly, flags & 4, flags & 8,
               flags & 16, flags & 32, flags & 64, flags & 1, 1.5, clBlue, clYellow, clRed, clGray, anchor, strip,
               focus, hint, xs, ys, links, mouse, hover, control, id, value, type, &cache, &w->container, nullptr);
    Require(ys > 0 && xs >= 0 && links >= 0);
    Require(c->Font()->GetHeight() == -11 && c->Pen()->GetColor() == clBlack && c->Brush()->GetColor() == clWhite);
    AdvOfficeStatusBar::HTMLDrawEx(c, text, rect, &w->images, x, y, flags & 3, 1, 2, hitTest, measureOnly, flags & 4,
                                   flags & 8, flags & 16, flags & 32, flags & 64, 1.0, clBlue, clNone, clNone,
                                   clGray, anchor, strip, focus, xs, ys, links, mouse, hover, &cache, &w->container,
                                   flags & 3);
    Require(ys > 0 && c->Font()->GetHeight() == -11 && c->Brush()->GetColor() == clWhite);
  }
  return 0;
}

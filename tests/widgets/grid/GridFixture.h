#pragma once
// Grids on a form of the headless backend, pixel probes and the picture folder.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/forms/FormsFixture.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/grid/AdvGrid.h"

class GridTest : public FormsTest {
 protected:
  // A grid of c x r cells of 40 x 20 pixels without border and scroll bars, on a shown form.
  template <class G>
  G* NewGrid(int c = 5, int r = 6, int w = 300, int h = 200) {
    form = NewForm(w + 40, h + 60);
    auto* g = new G(form);
    g->SetParent(form);
    g->SetBorderStyle(bsNone);
    g->SetScrollBars(ssNone);
    if constexpr (std::is_base_of_v<TAdvStringGrid, G>) {
      g->SetColCountEx(c);
      g->SetRowCountEx(r);
      g->SetDefRowHeightEx(20);
    } else {
      g->SetColCount(c);
      g->SetRowCount(r);
      g->SetDefaultRowHeight(20);
    }
    g->SetDefaultColWidth(40);
    g->SetBounds(10, 10, w, h);
    form->Show();
    Pump();
    return g;
  }

  // Focuses the grid and its cell (display column), then F2 opens the cell's editor.
  void OpenCell(TWinControl* g, int c, int r) {
    g->SetFocus();
    Pump();
    if (auto* a = dynamic_cast<TAdvStringGrid*>(g)) a->FocusCell(c, r);
    Pump();
    Key(VK_F2);
  }
  // A key with a modifier held.
  void Chord(int Modifier, int Vk) {
    winsys::KeyEvent(Modifier, true, false);
    Key(Vk);
    winsys::KeyEvent(Modifier, false, false);
    Pump();
  }

  // The colour a window shows at a client point, as COLORREF.
  static COLORREF PixelAt(TWinControl* c, int x, int y) {
    winsys::Flush();
    HDC dc = GetDC(c->Handle());
    COLORREF px = GetPixel(dc, x, y);
    ReleaseDC(c->Handle(), dc);
    return px;
  }
  static COLORREF RGBOf(TColor c) { return ColorToRGB(c); }

  // Where pictures for a human eye go: the build folder's png/ when known, else the working folder.
  static std::string PngPath(const std::string& name) {
    const char* build = std::getenv("RK4T_BUILD_DIR");
    std::filesystem::path dir = build ? std::filesystem::path(build) / "png" : std::filesystem::path("png");
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }

  // A picture of a form as the screen shows it: the visible popups over it where they are (an
  // arrow by its outline only, an alpha-blended form at its alpha). Returns how many were shown.
  static int SaveScreenPng(TForm* top, const std::vector<TWinControl*>& popups, const std::string& path) {
    winsys::Flush();
    cairo_surface_t* base = winsys::WindowSurface(top->Handle());
    if (!base) return 0;
    const int w = cairo_image_surface_get_width(base), h = cairo_image_surface_get_height(base);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, base, 0, 0);
    cairo_paint(cr);
    RECT wr;
    GetWindowRect(top->Handle(), &wr);
    int shown = 0;
    for (TWinControl* p : popups) {
      if (!p || !p->Visible()) continue;
      ++shown;
      cairo_surface_t* s = winsys::WindowSurface(p->Handle());
      if (!s) continue;
      const int dx = p->Left() - wr.left, dy = p->Top() - wr.top;
      cairo_save(cr);
      if (auto* a = dynamic_cast<TArrowWindow*>(p)) {
        const TPoint* o = TArrowWindow::Outline(a->Direction());
        cairo_move_to(cr, dx + o[0].x, dy + o[0].y);
        for (int i = 1; i < 7; ++i) cairo_line_to(cr, dx + o[i].x, dy + o[i].y);
        cairo_close_path(cr);
        cairo_clip(cr);
      }
      cairo_set_source_surface(cr, s, dx, dy);
      auto* f = dynamic_cast<TForm*>(p);
      if (f && f->GetAlphaBlend()) cairo_paint_with_alpha(cr, f->GetAlphaBlendValue() / 255.0);
      else cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(out, path.c_str());
    cairo_surface_destroy(out);
    return shown;
  }

  TForm* form = nullptr;
};

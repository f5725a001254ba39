#pragma once
// Grids on a form of the headless backend, pixel probes and the picture folder.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <type_traits>

#include "platform/forms/FormsFixture.h"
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

  TForm* form = nullptr;
};

#pragma once
// A form with a string grid on the headless backend, and input aimed at the grid's cells.
#include "FormsFixture.h"
#include "platform/forms/Grids.h"

inline void PrintTo(const TGridRect& r, std::ostream* os) {
  *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")";
}

class GridTest : public FormsTest {
 protected:
  // A grid without border and scroll bars, so that its client area is exactly w x h.
  template <class G = TStringGrid>
  G* NewGrid(int w = 300, int h = 200, bool plain = true) {
    form = NewForm(w + 40, h + 60);
    auto* g = new G(form);
    g->SetParent(form);
    if (plain) {
      g->SetBorderStyle(bsNone);
      g->SetScrollBars(ssNone);
    }
    g->SetBounds(10, 10, w, h);
    form->Show();
    Pump();
    g->SetFocus();
    Pump();
    return g;
  }

  static TPoint CellPoint(TCustomGrid* g, int c, int r, int dx = 5, int dy = 5) {
    TRect rc = g->CellRect(c, r);
    return g->ClientToScreen(TPoint(rc.left + dx, rc.top + dy));
  }
  void Press(TPoint p) {
    winsys::MouseMove(p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
  }
  void Release(TPoint p) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    Pump();
  }
  void MoveTo(TPoint p) {
    winsys::MouseMove(p);
    Pump();
  }
  void ClickCell(TCustomGrid* g, int c, int r) {
    TPoint p = CellPoint(g, c, r);
    Press(p);
    Release(p);
  }
  // A key with modifiers held down.
  void KeyWith(int vk, bool shift = false, bool ctrl = false) {
    auto key = [this](int k, bool down) {
      winsys::KeyEvent(k, down, false);
      Pump();
    };
    if (shift) key(VK_SHIFT, true);
    if (ctrl) key(VK_CONTROL, true);
    key(vk, true);
    key(vk, false);
    if (ctrl) key(VK_CONTROL, false);
    if (shift) key(VK_SHIFT, false);
  }
  void Type(const std::string& text) {
    winsys::TextEvent(text);
    Pump();
  }

  TForm* form = nullptr;
};

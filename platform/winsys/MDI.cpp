// MDI: the client window that hosts MDI children, the frames the window system draws for them,
// their activation, maximising (frame merged into the frame window's title and menu bar),
// minimising to title bars at the client's foot, cascading, tiling and the WM_MDI* messages.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

// Both sides of each comparison go through LowerName, and so does the key in the class table, so
// this spelling is only ever matched in that form.
constexpr const char* kClientClass = "MDICLIENT";
// The width of a minimised child. ArrangeIcons, IconRows and MDIShowWindow must use the same
// value, or the rows counted at the foot no longer match the title bars placed there.
constexpr int kIconWidth = 160;

// One entry per client, reset at WM_CREATE and erased at WM_NCDESTROY. The active handle can
// outlive its window, so readers check it with IsWindow before using it.
struct ClientState {
  HWND active = nullptr;
  HMENU frameMenu = nullptr, windowMenu = nullptr;
};
// A std::map keeps references to an entry valid while other entries are added; only erasing that
// client's own entry ends them. Indexing an unknown client adds a blank entry.
std::map<HWND, ClientState>& Clients() {
  static std::map<HWND, ClientState> clients;
  return clients;
}

// The box of the caption pressed last, released over the same box to act.
struct PressedBox {
  HWND hwnd = nullptr;
  int hit = 0;
};
// One record serves all children of all clients: a new press overwrites it and a release over a
// caption box clears it.
PressedBox& Pressed() {
  static PressedBox p;
  return p;
}

bool IsClient(HWND hwnd) {
  Window* w = Win(hwnd);
  return w && LowerName(w->cls->name.c_str()) == LowerName(kClientClass);
}

// The MDI children of a client, top of the z-order first.
std::vector<HWND> ChildrenOf(HWND client, bool visibleOnly) {
  std::vector<HWND> out;
  Window* c = Win(client);
  if (!c) return out;
  // The children list runs from bottom to top, so it is walked backwards. The result is a copy,
  // which lets callers send messages that reorder or destroy children while they loop over it.
  for (auto it = c->children.rbegin(); it != c->children.rend(); ++it) {
    Window* w = Win(*it);
    // A child under destruction is left out here, so it can be neither laid out nor chosen as the
    // next active child.
    if (!w || !(w->exStyle & WS_EX_MDICHILD) || w->destroying) continue;
    if (visibleOnly && !(w->style & WS_VISIBLE)) continue;
    out.push_back(*it);
  }
  return out;
}

// A client rectangle starts at 0,0, so callers may read right and bottom as width and height.
RECT ClientArea(HWND client) {
  RECT r;
  GetClientRect(client, &r);
  return r;
}

int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION) - 1; }
// The width of the drawn border on each side. Either bit of the first test is enough, and
// WS_CAPTION contains WS_DLGFRAME, so a captioned child has 3 even without a sizing frame.
int BorderOf(const Window& w) {
  if (w.maximized) return 0;
  if (w.style & (WS_THICKFRAME | WS_DLGFRAME)) return 3;
  return (w.style & WS_BORDER) ? 1 : 0;
}

// The caption's boxes in window coordinates: system menu, minimise, maximise, close.
struct CaptionBoxes {
  RECT band, sysMenu, min, max, close;
};
// Drawing and hit testing both take their boxes from here, which keeps them in step. With a border
// of 3, a caption height of 18 and a width of 200, the band spans x 3 to 197 and the boxes are 14
// square from y 5: close at x 181 to 195, maximise at 165 to 179, minimise at 151 to 165. A box
// the child lacks stays an empty rectangle.
CaptionBoxes Boxes(const Window& w) {
  CaptionBoxes b{};
  const int f = BorderOf(w), h = CaptionHeight();
  b.band = RECT(f, f, w.rect.Width() - f, f + h);
  const int size = h - 4, top = b.band.top + 2;
  b.sysMenu = (w.style & WS_SYSMENU) ? RECT(b.band.left + 2, top, b.band.left + 2 + size, top + size) : RECT();
  if (!(w.style & WS_SYSMENU)) return b;
  b.close = RECT(b.band.right - 2 - size, top, b.band.right - 2, top + size);
  // Either style brings both boxes. The one whose style is missing is drawn inactive by
  // DrawMDIChildCaption, and MDIChildNcButton swallows presses on it.
  if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
    b.max = RECT(b.close.left - 2 - size, top, b.close.left - 2, top + size);
    b.min = RECT(b.max.left - size, top, b.max.left, top + size);
  }
  return b;
}

// The direct parent, which need not be the top-level window; UpdateFrame goes on to Root for the
// title.
HWND FrameOf(HWND client) {
  Window* c = Win(client);
  return c ? c->parent : nullptr;
}

// The frame's title and menu bar follow the active child's state and caption.
void UpdateFrame(HWND client) {
  HWND frame = FrameOf(client);
  Window* f = Win(frame);
  if (!f) return;
  HWND top = Root(frame);
  // The title is built anew from the root's own text and the active child's state on each call, so
  // nothing has to be undone when a child stops being maximised.
  if (Window* t = Win(top); t && t->native) winsys::CurrentBackend().SetNativeTitle(top, winsys::MDIFrameTitleUtf8(top));
  // As a changed menu bar does: the frame hears of its frame changing (toolbars that show the
  // maximised child's buttons repaint on that).
  SetWindowPos(frame, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Posting is for a child still being destroyed: the message is then handled after the child has
// left the list. The IsWindow test matters because handlers run during an activation may have
// destroyed the client.
void Refresh(HWND client, bool post) {
  if (!IsWindow(client)) return;
  UpdateFrame(client);
  if (post) PostMessage(client, WM_MDIREFRESHMENU, 0, 0);
  else SendMessage(client, WM_MDIREFRESHMENU, 0, 0);
}

// Fills rows from the bottom left and grows upwards. In a client 500 wide the places are x 0, 160
// and 320; a fourth title bar would end at 640, so it starts a new row above.
void ArrangeIcons(HWND client) {
  RECT area = ClientArea(client);
  const int h = CaptionHeight() + 6;
  int x = 0, y = area.bottom - h;
  std::vector<HWND> kids = ChildrenOf(client, true);
  // Oldest first: the bottom of the z-order takes the first place.
  std::reverse(kids.begin(), kids.end());
  for (HWND k : kids) {
    if (!IsIconic(k)) continue;
    // Testing x > 0 keeps the first place of a row usable in a client narrower than one title bar,
    // giving one per row instead of an empty row each time.
    if (x > 0 && x + kIconWidth > area.right) {
      x = 0;
      y -= h;
    }
    SetWindowPos(k, nullptr, x, y, kIconWidth, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    x += kIconWidth;
  }
}

// The height at the client's foot that minimised children take.
int IconRows(HWND client) {
  RECT area = ClientArea(client);
  int n = 0;
  for (HWND k : ChildrenOf(client, true))
    if (IsIconic(k)) ++n;
  if (!n) return 0;
  // At least one per row, as in ArrangeIcons, which also avoids a division by zero in a narrow
  // client.
  const int perRow = std::max(1, static_cast<int>(area.right / kIconWidth));
  // Rounds up to whole rows: 4 title bars at 3 per row give (4 + 2) / 3 = 2 rows.
  return ((n + perRow - 1) / perRow) * (CaptionHeight() + 6);
}

void Activate(HWND client, HWND child);

// Windows to cascade or tile: visible, not minimised; maximised ones are restored first.
std::vector<HWND> Arrangeable(HWND client) {
  std::vector<HWND> out;
  for (HWND k : ChildrenOf(client, true)) {
    if (IsIconic(k)) continue;
    // A maximised child has no border or caption and is stretched over the client again at each
    // WM_SIZE, so it has to leave that state before it gets a place of its own.
    if (IsZoomed(k)) ShowWindow(k, SW_RESTORE);
    out.push_back(k);
  }
  return out;
}

void Cascade(HWND client) {
  std::vector<HWND> kids = Arrangeable(client);
  if (kids.empty()) return;
  std::reverse(kids.begin(), kids.end());  // the active (top) one ends at the front, last
  RECT area = ClientArea(client);
  area.bottom -= IconRows(client);
  const int step = CaptionHeight() + 3, n = static_cast<int>(kids.size());
  // The windows shrink just enough for the last one to end at the client's edge, but not below two
  // thirds of it. With a width of 900 and a step of 21, 3 windows are 858 wide and start at 0, 21
  // and 42; 20 windows would need 501 and get 600.
  const int w = std::max(area.Width() * 2 / 3, area.Width() - (n - 1) * step);
  const int h = std::max(area.Height() * 2 / 3, area.Height() - (n - 1) * step);
  for (int i = 0; i < n; ++i) {
    // Offsets that would push a window over the edge wrap to the start, for x and y separately.
    // With 900 and 600 the divisor is 301, so window 15 starts at 315 % 301 = 14. The lower limit
    // of 1 covers a client shorter than its icon rows, where the height is negative and the
    // divisor could be zero or less.
    int x = (i * step) % std::max(1, area.Width() - w + 1), y = (i * step) % std::max(1, area.Height() - h + 1);
    SetWindowPos(kids[static_cast<std::size_t>(i)], HWND_TOP, x, y, w, h, SWP_NOACTIVATE);
  }
}

// Horizontal gives full-width rows, otherwise full-height columns. The list is top first, so the
// frontmost child gets the first place.
void Tile(HWND client, bool horizontal) {
  std::vector<HWND> kids = Arrangeable(client);
  if (kids.empty()) return;
  RECT area = ClientArea(client);
  area.bottom -= IconRows(client);
  const int n = static_cast<int>(kids.size());
  for (int i = 0; i < n; ++i) {
    RECT r;
    if (horizontal) {
      // Multiplying before dividing makes each bottom equal the next top and spreads the
      // remainder: a height of 100 for 3 windows gives 0 to 33, 33 to 66 and 66 to 100.
      int top = area.Height() * i / n, bottom = area.Height() * (i + 1) / n;
      r = RECT(0, top, area.Width(), bottom);
    } else {
      int left = area.Width() * i / n, right = area.Width() * (i + 1) / n;
      r = RECT(left, 0, right, area.Height());
    }
    SetWindowPos(kids[static_cast<std::size_t>(i)], nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The one place that moves activation from child to child: it raises the new one, records it,
// tells the old and then the new, and refreshes the frame. A null child only deactivates. Messages
// sent on the way run handlers that may destroy windows, hence the repeated IsWindow tests.
void Activate(HWND client, HWND child) {
  if (!IsClient(client)) return;
  ClientState& cs = Clients()[client];
  if (child && (!IsWindow(child) || GetParent(child) != client || !(Win(child)->exStyle & WS_EX_MDICHILD))) return;
  HWND old = cs.active && IsWindow(cs.active) ? cs.active : nullptr;
  // Raised before the early return, so activating the child that is already active still brings it
  // to the front.
  if (child) SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (old == child) return;
  // Read before any message goes out, since a handler could change the old child's state.
  const bool wasMaximized = old && IsZoomed(old);
  // Recorded before the messages are sent, so a handler that asks for the active child gets the
  // new one, and a nested call for the same child ends at the comparison above.
  cs.active = child;
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    InvalidateFrame(old);
    // Both children receive the same pair, the one losing activation in wParam and the one gaining
    // it in lParam, and tell their role by comparing with their own handle.
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  if (child && IsWindow(child)) {
    // One maximised child hands the maximised state on to the next.
    if (wasMaximized && !IsZoomed(child) && (GetWindowLong(child, GWL_STYLE) & WS_MAXIMIZEBOX))
      ShowWindow(child, SW_SHOWMAXIMIZED);
    // Keeps a single child maximised. The new one may not have become so, for instance without
    // WS_MAXIMIZEBOX, and then the old one is left as it is.
    if (old && IsWindow(old) && IsZoomed(old) && IsWindow(child) && IsZoomed(child)) ShowWindow(old, SW_RESTORE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    InvalidateFrame(child);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    HWND focus = GetFocus();
    // Focus already on the child or a control inside it stays there, so clicking a control in an
    // inactive child does not lose the focus to the child itself.
    if (IsWindow(child) && focus != child && !IsChild(child, focus)) SetFocus(child);
  }
  Refresh(client, false);
}

// The child that takes over from one that goes: the highest one that is not minimised, else the
// highest one.
HWND Successor(HWND client, HWND gone) {
  HWND iconic = nullptr;
  for (HWND k : ChildrenOf(client, true)) {
    // The departing child may still be in the list, as its window can exist while this runs.
    if (k == gone) continue;
    if (!IsIconic(k)) return k;
    if (!iconic) iconic = k;
  }
  return iconic;
}

// The child that follows (below) the active one, or the bottom one.
void Next(HWND client, HWND from, bool previous) {
  std::vector<HWND> kids = ChildrenOf(client, true);
  if (kids.size() < 2) return;
  HWND current = from ? from : Clients()[client].active;
  auto it = std::find(kids.begin(), kids.end(), current);
  if (it == kids.end()) return;
  HWND target = previous ? kids.back() : (it + 1 == kids.end() ? kids.front() : *(it + 1));
  if (target == current) return;
  Activate(client, target);
  // Without this step the old child would stay second, and repeated calls would swap the top two
  // without reaching the others.
  if (!previous && IsWindow(current)) SetWindowPos(current, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      Clients()[hwnd] = ClientState();
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message a window gets, so the entry remains available to
      // everything handled before it.
      Clients().erase(hwnd);
      return 0;
    case WM_MDIACTIVATE:
      Activate(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIGETACTIVE: {
      HWND a = Clients()[hwnd].active;
      if (a && !IsWindow(a)) a = nullptr;
      // The caller may pass null in lParam when it does not want the maximised state.
      if (auto* maximized = reinterpret_cast<BOOL*>(lParam)) *maximized = a && IsZoomed(a) ? TRUE : FALSE;
      return reinterpret_cast<LRESULT>(a);
    }
    case WM_MDIMAXIMIZE:
      // wParam is a handle chosen by the sender, so this and the restore and destroy messages act
      // only on windows whose parent is this client.
      if (GetParent(reinterpret_cast<HWND>(wParam)) == hwnd) ShowWindow(reinterpret_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (GetParent(reinterpret_cast<HWND>(wParam)) == hwnd) ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    case WM_MDINEXT:
      Next(hwnd, reinterpret_cast<HWND>(wParam), lParam != 0);
      return 0;
    case WM_MDICASCADE:
      Cascade(hwnd);
      return TRUE;
    case WM_MDITILE:
      Tile(hwnd, (wParam & MDITILE_HORIZONTAL) != 0);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons(hwnd);
      return 0;
    case WM_MDIDESTROY:
      if (GetParent(reinterpret_cast<HWND>(wParam)) == hwnd) DestroyWindow(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDISETMENU: {
      ClientState& cs = Clients()[hwnd];
      HMENU old = cs.frameMenu;
      // A null argument keeps the menu already stored. The answer is the previous frame menu, even
      // if it was not replaced.
      if (wParam) cs.frameMenu = reinterpret_cast<HMENU>(wParam);
      if (lParam) cs.windowMenu = reinterpret_cast<HMENU>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      return reinterpret_cast<LRESULT>(Clients()[hwnd].frameMenu);
    case WM_SIZE: {
      RECT area = ClientArea(hwnd);
      // Hidden children are included, so a maximised one has the right size when it is shown
      // again.
      for (HWND k : ChildrenOf(hwnd, false))
        if (IsZoomed(k)) SetWindowPos(k, nullptr, 0, 0, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
      // The title bars hang from the bottom edge and wrap at the right one, so a new size moves
      // them.
      ArrangeIcons(hwnd);
      return 0;
    }
    case WM_PARENTNOTIFY:
      if (LOWORD(wParam) == WM_DESTROY) {
        HWND gone = reinterpret_cast<HWND>(lParam);
        ClientState& cs = Clients()[hwnd];
        if (cs.active == gone) {
          // Must be read while the window still exists; the notification arrives before the child
          // is gone.
          const bool maximized = IsZoomed(gone);
          // Cleared first, so Activate finds no old child and sends no deactivation to the window
          // being destroyed. Activate then cannot see that the old child was maximised, which is
          // why that state is passed on here.
          cs.active = nullptr;
          if (HWND k = Successor(hwnd, gone)) {
            if (maximized && !IsZoomed(k) && !IsIconic(k) && (GetWindowLong(k, GWL_STYLE) & WS_MAXIMIZEBOX))
              ShowWindow(k, SW_SHOWMAXIMIZED);
            Activate(hwnd, k);
          }
        }
        // The list is made once the child is gone.
        Refresh(hwnd, true);
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_APPWORKSPACE));
      // Non-zero reports the background as erased.
      return 1;
    }
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void DrawBox(HDC dc, const RECT& r, UINT kind, bool pushed, bool disabled) {
  // An empty rectangle means that Boxes gave the child no such box.
  if (r.IsEmpty()) return;
  RECT box = r;
  const UINT state = (pushed ? UINT(DFCS_PUSHED) : 0u) | (disabled ? UINT(DFCS_INACTIVE) : 0u);
  DrawFrameControl(dc, &box, DFC_CAPTION, kind | state);
}

}  // namespace

namespace winsys::detail {

// False means either that the name is not this class or that registering failed; the caller cannot
// tell which.
bool RegisterMDIClientClass(const std::string& name) {
  if (LowerName(name.c_str()) != LowerName(kClientClass)) return false;
  WNDCLASS wc;
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = kClientClass;
  if (!RegisterClass(&wc)) return false;
  // Has to follow RegisterClass and use the same key form, since the entry is dereferenced at
  // once.
  auto& cls = S().classes[LowerName(kClientClass)];
  cls->forcedStyle = WS_CHILD | WS_CLIPCHILDREN;
  return true;
}

// The extended style alone is not enough: the parent must be a client window too, as the callers
// go on to use the parent as one.
bool IsMDIChildWindow(const Window& w) { return (w.exStyle & WS_EX_MDICHILD) && w.parent && IsClient(w.parent); }

// Takes the caption off the top of the rectangle. The limit keeps top from passing bottom in a
// very low window: top 3, bottom 10 and a caption of 18 give top 10. A minimised child is left
// with no client height, a maximised one keeps the whole rectangle.
void MDIChildCalcSize(const Window& w, RECT* r) {
  if (w.maximized) return;
  r->top = std::min<LONG>(r->bottom, r->top + CaptionHeight());
  if (w.minimized) r->bottom = r->top;
}

bool MDIChildFrameless(const Window& w) { return w.maximized && IsMDIChildWindow(w); }

void DrawMDIChildCaption(HWND hwnd, HDC dc) {
  Window* w = Win(hwnd);
  if (!w || w->maximized) return;
  const CaptionBoxes b = Boxes(*w);
  // Uses find instead of indexing, so painting does not add an entry for an unknown client.
  auto cs = Clients().find(w->parent);
  const bool active = cs != Clients().end() && cs->second.active == hwnd;
  FillRect(dc, &b.band, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  if (!b.sysMenu.IsEmpty()) {
    // The system menu box: a small window.
    RECT s = b.sysMenu;
    InflateRect(&s, -2, -2);
    FillRect(dc, &s, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &s, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT bar(s.left, s.top, s.right, s.top + 3);
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
  }
  RECT text = b.band;
  // The text runs between the system menu and the leftmost box on the right; where boxes are
  // missing it extends to the ends of the band.
  text.left = (b.sysMenu.IsEmpty() ? b.band.left : b.sysMenu.right) + 3;
  text.right = (b.min.IsEmpty() ? (b.close.IsEmpty() ? b.band.right : b.close.left) : b.min.left) - 2;
  LOGFONTA lf{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfWeight = 700;
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  const std::string caption = AnsiText(*w);
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The font must be out of the device context before it is deleted.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  const PressedBox& p = Pressed();
  const bool mine = p.hwnd == hwnd;
  DrawBox(dc, b.close, DFCS_CAPTIONCLOSE, mine && p.hit == HTCLOSE, false);
  DrawBox(dc, b.max, DFCS_CAPTIONMAX, mine && p.hit == HTMAXBUTTON,
          !(w->style & WS_MAXIMIZEBOX));
  // A minimised child shows the restore sign here, matching the SC_RESTORE that MDIChildNcButton
  // posts for this box.
  DrawBox(dc, b.min, w->minimized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN, mine && p.hit == HTMINBUTTON,
          !(w->style & WS_MINIMIZEBOX));
}

// The point is relative to the window's top left corner. The caption is tried first and the sizing
// edges after it. There is no test for the client area: a point inside it also ends as HTBORDER.
LRESULT MDIChildHitTest(const Window& w, POINT p) {
  const RECT whole(0, 0, w.rect.Width(), w.rect.Height());
  const CaptionBoxes b = Boxes(w);
  if (b.band.Contains(p)) {
    if (b.close.Contains(p)) return HTCLOSE;
    if (b.max.Contains(p)) return HTMAXBUTTON;
    if (b.min.Contains(p)) return HTMINBUTTON;
    if (b.sysMenu.Contains(p)) return HTSYSMENU;
    return HTCAPTION;
  }
  if ((w.style & WS_THICKFRAME) && !w.minimized) {
    // Corners reach one caption height along each edge, which makes them easier to hit than the
    // bare border. With a border of 3 and a corner of 18, the point 10,1 lies on the top edge
    // within 18 of the left side and so counts as top left.
    const int f = BorderOf(w), corner = CaptionHeight();
    bool l = p.x < f, r = p.x >= whole.right - f, t = p.y < f, bt = p.y >= whole.bottom - f;
    if ((t || bt) && p.x < corner) l = true;
    if ((t || bt) && p.x >= whole.right - corner) r = true;
    if ((l || r) && p.y < corner) t = true;
    if ((l || r) && p.y >= whole.bottom - corner) bt = true;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (bt && l) return HTBOTTOMLEFT;
    if (bt && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (bt) return HTBOTTOM;
  }
  return HTBORDER;
}

// True means the message is used up. A press only records the box and repaints; the command
// follows on release over the same box of the same child. Commands are posted, so they run after
// the mouse message has been dealt with.
bool MDIChildNcButton(HWND hwnd, UINT msg, int hit) {
  if (hit != HTCLOSE && hit != HTMAXBUTTON && hit != HTMINBUTTON && hit != HTSYSMENU) return false;
  Window* w = Win(hwnd);
  if (!w) return false;
  PressedBox& p = Pressed();
  // A double click counts as a press as well, so the second of two quick clicks on a box also
  // acts.
  if (msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK) {
    if (hit == HTSYSMENU) {
      // A double click on the system menu box closes, as on any frame.
      if (msg == WM_NCLBUTTONDBLCLK) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    }
    if ((hit == HTMAXBUTTON && !(w->style & WS_MAXIMIZEBOX)) || (hit == HTMINBUTTON && !(w->style & WS_MINIMIZEBOX)))
      return true;
    p = PressedBox{hwnd, hit};
    InvalidateFrame(hwnd);
    return true;
  }
  if (msg != WM_NCLBUTTONUP) return false;
  // Compared before the record is cleared below. The system menu box is never recorded, so
  // releasing over it does nothing.
  const bool act = p.hwnd == hwnd && p.hit == hit;
  if (p.hwnd == hwnd) InvalidateFrame(hwnd);
  p = PressedBox();
  if (!act) return true;
  WPARAM cmd = SC_CLOSE;
  // From minimised or normal this box maximises, and from maximised it restores.
  if (hit == HTMAXBUTTON) cmd = w->maximized || w->minimized ? (w->minimized ? SC_MAXIMIZE : SC_RESTORE) : SC_MAXIMIZE;
  if (hit == HTMINBUTTON) cmd = w->minimized ? SC_RESTORE : SC_MINIMIZE;
  PostMessage(hwnd, WM_SYSCOMMAND, cmd, 0);
  return true;
}

// Carries out the state changes of an MDI child. False means nothing was done, because the window
// is no MDI child, the command is another one or the state is already reached; true means the
// change was made here.
bool MDIShowWindow(HWND hwnd, int cmd) {
  Window* w = Win(hwnd);
  if (!w || !IsMDIChildWindow(*w)) return false;
  const HWND client = w->parent;
  const bool maximize = cmd == SW_SHOWMAXIMIZED;
  const bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE;
  const bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL;
  if (!maximize && !minimize && !restore) return false;
  if (maximize == w->maximized && minimize == w->minimized) return false;
  if (restore && !w->maximized && !w->minimized) return false;
  // Saved only when leaving the normal state. A child that is minimised, then maximised, then
  // restored thus returns to its first rectangle, not to the title bar's.
  if (!w->maximized && !w->minimized) w->normalRect = w->rect;
  const bool wasMinimized = w->minimized;
  // Both flags are set before the window is resized, because BorderOf and MDIChildCalcSize read
  // them to work out the frame.
  w->maximized = maximize;
  w->minimized = minimize;
  RECT target = w->normalRect;
  if (maximize) {
    RECT area = ClientArea(client);
    target = area;
  }
  // Only the size counts for a visible child; ArrangeIcons below gives it its place at the foot.
  if (minimize) target = RECT(0, 0, kIconWidth, CaptionHeight() + 6);
  SetWindowPos(hwnd, nullptr, target.left, target.top, target.Width(), target.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Handlers run by the resize may have destroyed the window, and the next statement dereferences
  // it.
  if (!IsWindow(hwnd)) return true;
  SendMessage(hwnd, WM_SIZE, maximize ? SIZE_MAXIMIZED : minimize ? SIZE_MINIMIZED : SIZE_RESTORED,
              MAKELPARAM(static_cast<WORD>(Win(hwnd)->client.Width()), static_cast<WORD>(Win(hwnd)->client.Height())));
  // Also needed when a child stops being minimised, so the remaining title bars close the gap.
  if (minimize || wasMinimized) ArrangeIcons(client);
  if (maximize && Clients()[client].active != hwnd && cmd != SW_SHOWMINNOACTIVE) Activate(client, hwnd);
  // A minimised active child hands the activation to the next child that is not minimised.
  if (minimize && Clients()[client].active == hwnd)
    for (HWND k : ChildrenOf(client, true))
      if (k != hwnd && !IsIconic(k)) {
        // If all other visible children are minimised, this is not reached and the minimised child
        // stays active.
        Activate(client, k);
        break;
      }
  UpdateFrame(client);
  return true;
}

// Keeps activation in step with visibility. The first child shown becomes active even without a
// request to activate; hiding the active one passes activation to its successor, if there is one.
void MDIChildShown(HWND hwnd, bool shown, bool activate) {
  Window* w = Win(hwnd);
  if (!w || !IsMDIChildWindow(*w)) return;
  const HWND client = w->parent;
  ClientState& cs = Clients()[client];
  if (shown) {
    if (activate || !cs.active) Activate(client, hwnd);
    else Refresh(client, false);
    return;
  }
  if (cs.active != hwnd) {
    Refresh(client, false);
    return;
  }
  // Cleared before the successor is activated, so Activate treats the hidden child as already out
  // and sends it no messages.
  cs.active = nullptr;
  if (HWND k = Successor(client, hwnd)) {
    Activate(client, k);
    return;
  }
  Refresh(client, false);
}

// Climbs from the pressed window, often a control, to the nearest enclosing MDI child and
// activates it unless it is active already. Meeting a window without a parent ends the search.
void MDIChildPressed(HWND target) {
  for (HWND h = target; h; h = GetParent(h)) {
    Window* w = Win(h);
    if (!w || !w->parent) return;
    if (IsMDIChildWindow(*w)) {
      if (Clients()[w->parent].active != h) Activate(w->parent, h);
      return;
    }
  }
}

void MDIChildTextChanged(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w || !IsMDIChildWindow(*w)) return;
  InvalidateFrame(hwnd);
  // The frame's title contains this caption while the child is active and maximised, so it has to
  // be rebuilt too.
  Refresh(w->parent, false);
}

}  // namespace winsys::detail

namespace winsys {

// With a frame text of "Editor" and an active maximised child "Notes" this gives "Editor -
// [Notes]"; in other states it is the frame's text alone.
std::string MDIFrameTitleUtf8(HWND top) {
  Window* t = Win(top);
  if (!t) return std::string();
  std::string title = WideToUtf8(WideText(*t));
  // The client is a child of the frame's window (or of a control on it).
  HWND client = nullptr;
  // Returning FALSE stops the enumeration, so the first client found is used.
  EnumChildWindows(top, [&](HWND h) {
    if (!IsClient(h)) return TRUE;
    client = h;
    return FALSE;
  });
  if (!client) return title;
  BOOL maximized = FALSE;
  HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  if (!active || !maximized) return title;
  Window* a = Win(active);
  return title + " - [" + WideToUtf8(WideText(*a)) + "]";
}

HWND FindMDIClient(HWND frame) {
  HWND client = nullptr;
  EnumChildWindows(frame, [&](HWND h) {
    if (!IsClient(h)) return TRUE;
    client = h;
    return FALSE;
  });
  return client;
}

}  // namespace winsys

// Turns Ctrl+F6 and Ctrl+Tab, with Shift for backwards, and Ctrl+F4 into system commands for the
// active child. TRUE tells the message loop that the key is used up.
BOOL TranslateMDISysAccel(HWND client, const MSG* msg) {
  if (!msg || !IsClient(client) || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // The bit 0x8000 of GetKeyState means the key is down. Combinations with Alt are left alone.
  if (!(GetKeyState(VK_CONTROL) & 0x8000) || (msg->lParam & KF_ALTDOWN_BIT)) return FALSE;
  WPARAM command = 0;
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (msg->wParam) {
    case VK_F6: case VK_TAB: command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW; break;
    // Ctrl+Shift+F4 leaves the command at 0, so the key goes on as ordinary input.
    case VK_F4: command = shift ? 0 : SC_CLOSE; break;
    default: break;
  }
  if (!command) return FALSE;
  const HWND active = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0));
  if (!active || !IsWindowEnabled(active)) return FALSE;
  SendMessage(active, WM_SYSCOMMAND, command, 0);
  return TRUE;
}

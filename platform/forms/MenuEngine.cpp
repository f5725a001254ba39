/*
 * Implements the Win32 menu calls inside the program: menu handles, the bar in a window's frame,
 * popup windows and the modal loop that runs them. An HMENU is a NativeMenu pointer that M()
 * accepts only while Menus() lists it; Bars() keeps the bar state by window. MenuBarWindowMessage
 * and TrackPopupMenu set up a Tracker, which RunTracker publishes in gTracker, runs and cleans up
 * after. The loop turns messages into Mouse, Key and Char calls, which open and close levels until
 * Choose records a command. The caller delivers that command once the loop has ended.
 */
#include "platform/forms/MenuEngine.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Screen.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/StrUtils.h"
#include "platform/winsys/WinSysControl.h"

namespace {

// One menu entry. With sub set it is a submenu: id is then not used and searches by command pass
// it over. DestroyMenu destroys submenus along with their parent, so a submenu belongs to the menu
// that holds it.
struct NativeItem {
  UINT type = 0;   // MFT_ bits
  UINT state = 0;  // MFS_ bits
  UINT id = 0;
  HMENU sub = nullptr;
  AnsiString text;
  DWORD_PTR data = 0;
};

struct NativeMenu {
  bool popup = false;
  std::vector<NativeItem> items;
};

// CreateMenu enters a menu here and DestroyMenu takes it out before freeing it, so membership
// decides whether a handle is live.
std::set<NativeMenu*>& Menus() {
  static std::set<NativeMenu*> menus;
  return menus;
}

// Turns a handle into its menu, or null when the handle is null, destroyed or not a menu. The
// value is looked up in the set before anything is read through it. A result must not be kept
// across a message to the owner, whose handler may destroy the menu.
NativeMenu* M(HMENU h) {
  auto* m = reinterpret_cast<NativeMenu*>(h);
  return Menus().count(m) ? m : nullptr;
}

// Bar state of a window that has a menu bar.
struct BarInfo {
  // Not owned: replacing the bar or destroying the window drops this entry and leaves the menu
  // alive.
  HMENU menu = nullptr;
  RECT bar;                  // window coordinates
  std::vector<RECT> rects;   // window coordinates, one per item
  int hot = -1;              // item shown hot (keyboard or tracking)
  bool open = false;         // its drop-down is shown
  bool keyboard = false;     // entered from the keyboard: accelerators underlined
};
std::map<HWND, BarInfo>& Bars() {
  static std::map<HWND, BarInfo> bars;
  return bars;
}

// Margin between a popup window's edge and its items. Submenus overlap their parent by the same
// amount.
constexpr int kBorder = 3;
constexpr int kSeparatorHeight = 9;

// Added by MeasureOne to the width an owner reports for its own item, and kept from going below
// zero.
int CheckAllowance() { return std::max(0, GetSystemMetrics(SM_CXMENUCHECK) - 1); }

TFont* MenuFont() {
  static TFont fallback;
  // The fallback font serves while there is no Screen object.
  return Screen ? Screen->MenuFont() : &fallback;
}

// A canvas over a memory DC for measuring.
struct MeasureCanvas {
  MeasureCanvas() : dc(CreateCompatibleDC(nullptr)) {
    canvas.SetHandle(dc);
    canvas.Font()->Assign(MenuFont());
  }
  ~MeasureCanvas() {
    // The canvas must let go of the DC before it is deleted, because the canvas member is
    // destroyed only after this body has run.
    canvas.SetHandle(nullptr);
    DeleteDC(dc);
  }
  HDC dc;
  TCanvas canvas;
};

// Item text is a caption, then optionally a tab and the shortcut: "&Close\tAlt+F4" splits into
// "&Close" and "Alt+F4". Without a tab all of it is caption.
AnsiString CaptionPart(const AnsiString& t) {
  auto tab = t.find('\t');
  return tab == AnsiString::npos ? t : t.substr(0, tab);
}
AnsiString ShortCutPart(const AnsiString& t) {
  auto tab = t.find('\t');
  return tab == AnsiString::npos ? AnsiString() : t.substr(tab + 1);
}

// The character marked with "&" in a caption, upper-cased; 0 when none.
unsigned char AccelOf(const AnsiString& text) {
  AnsiString c = CaptionPart(text);
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i] != '&') continue;
    // A doubled "&" stands for the character itself, so the pair is skipped: "A&&B&C" gives 'C'. A
    // single "&" at the very end marks nothing, as the loop stops one short.
    if (c[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<unsigned char>(AnsiUpperCase(AnsiString(1, c[i + 1]))[0]);
  }
  return 0;
}

// Disabled items count as selectable: the highlight may rest on them, and Choose is what refuses
// them.
bool Selectable(const NativeItem& it) { return !(it.type & MFT_SEPARATOR); }
bool Enabled(const NativeItem& it) { return !(it.state & (MF_GRAYED | MF_DISABLED)); }

UINT OdState(const NativeItem& it, bool selected, bool noAccel) {
  UINT s = 0;
  if (selected) s |= ODS_SELECTED;
  if (it.state & MF_GRAYED) s |= ODS_GRAYED;
  if (it.state & (MF_GRAYED | MF_DISABLED)) s |= ODS_DISABLED;
  if (it.state & MF_CHECKED) s |= ODS_CHECKED;
  if (it.state & MF_DEFAULT) s |= ODS_DEFAULT;
  if (noAccel) s |= ODS_NOACCEL;
  return s;
}

// Size of one item: owner-drawn ones ask the owner.
SIZE MeasureOne(HWND owner, const NativeItem& it, bool bar, TCanvas& canvas) {
  if (it.type & MFT_OWNERDRAW) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = it.id;
    mis.itemData = it.data;
    // Preset so that an owner that fills in only the width still gets a row of normal height.
    mis.itemHeight = static_cast<UINT>(GetSystemMetrics(SM_CYMENU) - 1);
    if (owner) SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    int w = static_cast<int>(mis.itemWidth), h = static_cast<int>(mis.itemHeight);
    return SIZE(std::max(0, w + CheckAllowance()), std::max(1, h));
  }
  // On a bar a separator is a gap 8 wide without height of its own, so it cannot make the bar
  // taller.
  if (it.type & MFT_SEPARATOR) return SIZE(bar ? 8 : 10, bar ? 0 : kSeparatorHeight);
  AnsiString cap = StripHotkey(CaptionPart(it.text));
  TSize t = canvas.TextExtent(cap.empty() ? AnsiString(" ") : cap);
  if (bar) return SIZE(t.cx + 16, GetSystemMetrics(SM_CYMENU) - 1);
  // A caption 50 wide with a shortcut 40 wide gives 20 + 50 + 20 + 24 + 40 = 154. DrawStandardItem
  // starts the caption at 20 and ends the shortcut 16 short of the right edge, at 138, which
  // leaves 28 between them. Changes to these margins must be made in both places.
  int w = 20 + t.cx + 20;
  AnsiString sc = ShortCutPart(it.text);
  if (!sc.empty()) w += 24 + canvas.TextWidth(sc);
  return SIZE(w, std::max<int>(t.cy + 6, GetSystemMetrics(SM_CYMENU) - 1));
}

void FillSys(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// Drawing of one item that its owner does not draw.
void DrawStandardItem(HDC dc, const NativeItem& it, const RECT& r, bool selected, bool bar, bool noAccel) {
  TCanvas c;
  c.SetHandle(dc);
  c.Font()->Assign(MenuFont());
  if (it.type & MFT_SEPARATOR) {
    FillSys(dc, r, COLOR_MENU);
    // Two lines make a groove: in a separator 9 high starting at 0, y is 9 / 2 - 1 = 3, with the
    // dark line on row 3 and the light one on row 4.
    int y = (r.top + r.bottom) / 2 - 1;
    c.Pen()->SetColor(clBtnShadow);
    c.MoveTo(r.left + 1, y);
    c.LineTo(r.right - 1, y);
    c.Pen()->SetColor(clBtnHighlight);
    c.MoveTo(r.left + 1, y + 1);
    c.LineTo(r.right - 1, y + 1);
    c.SetHandle(nullptr);
    return;
  }
  bool enabled = Enabled(it);
  FillSys(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  TColor text = selected ? TColor(clHighlightText) : TColor(clMenuText);
  if (!enabled) text = clGrayText;
  c.Brush()->SetStyle(bsClear);
  UINT fmt = DT_SINGLELINE | DT_VCENTER | (noAccel ? UINT(DT_HIDEPREFIX) : 0u);
  AnsiString cap = CaptionPart(it.text);
  if (bar) {
    TRect tr = r;
    c.Font()->SetColor(text);
    c.TextRect(tr, cap, fmt | DT_CENTER);
    c.SetHandle(nullptr);
    return;
  }
  if (it.state & MF_DEFAULT) { TFontStyles st = c.Font()->GetStyle(); st.Include(fsBold); c.Font()->SetStyle(st); }
  if (it.state & MF_CHECKED) DrawMenuCheck(c, r, (it.type & MFT_RADIOCHECK) != 0, text);
  TRect tr(r.left + 20, r.top, r.right - 16, r.bottom);
  // The light copy, one pixel right and down, has to be drawn before the grey text so that the
  // grey lies on top. On a highlighted row it is left out.
  if (!enabled && !selected) {
    c.Font()->SetColor(clBtnHighlight);
    TRect sh(tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1);
    c.TextRect(sh, cap, fmt);
  }
  c.Font()->SetColor(text);
  c.TextRect(tr, cap, fmt);
  AnsiString sc = ShortCutPart(it.text);
  if (!sc.empty()) {
    TRect sr = tr;
    c.TextRect(sr, sc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  if (it.sub) DrawMenuSubmenuArrow(c, r, text);
  c.SetHandle(nullptr);
}

// hotOnly: a bar item under the mouse whose drop-down is not open; its owner gets ODS_HOTLIGHT
// instead of ODS_SELECTED.
void DrawItem(HWND owner, HMENU menu, const NativeItem& it, HDC dc, const RECT& r, bool selected, bool bar,
              bool noAccel, bool hotOnly = false) {
  if (it.type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = it.id;
    dis.itemAction = ODA_DRAWENTIRE;
    // A bar item that is merely hot is reported as hot-lit and not as selected, so the owner can
    // tell hovering from an open menu.
    dis.itemState = OdState(it, selected && !(bar && hotOnly), noAccel);
    if (bar && hotOnly) dis.itemState |= ODS_HOTLIGHT;
    dis.hwndItem = reinterpret_cast<HWND>(menu);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = it.data;
    if (owner) SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  DrawStandardItem(dc, it, r, selected, bar, noAccel);
}

// ---- the bar ---------------------------------------------------------------------------------------

int LayoutBar(HWND hwnd, BarInfo& b, int width) {
  // Places the items side by side from 0,0 of the strip; painting and hit tests add b.bar.left and
  // b.bar.top to these rectangles. With SM_CYMENU at 20 and captions 30 and 40 wide, the items are
  // 19 high and span 0 to 46 and 46 to 102, and the strip takes 20. A dead menu gets no rectangles
  // and no height.
  NativeMenu* m = M(b.menu);
  b.rects.clear();
  if (!m) return 0;
  MeasureCanvas mc;
  int x = 0, height = GetSystemMetrics(SM_CYMENU) - 1;
  std::vector<SIZE> sizes;
  // All items are measured before any is placed, because each gets the height of the tallest.
  for (const NativeItem& it : m->items) {
    SIZE s = MeasureOne(hwnd, it, true, mc.canvas);
    sizes.push_back(s);
    height = std::max<int>(height, s.cy);
  }
  for (const SIZE& s : sizes) {
    b.rects.push_back(RECT(x, 0, x + s.cx, height));
    x += s.cx;
  }
  (void)width;
  return height + 1;  // a line under the bar
}

// The maximised MDI child of a frame window, none when its active child is not maximised.
HWND MaximizedMDIChild(HWND frame) {
  HWND client = winsys::FindMDIClient(frame);
  if (!client) return nullptr;
  // Stays FALSE if the MDI client does not fill it in, which counts as not maximised.
  BOOL maximized = FALSE;
  HWND child = reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
  return maximized ? child : nullptr;
}

// The maximised child's minimise, restore and close boxes at the bar's right end (window
// coordinates), each with the command it sends the child; empty without such a child.
struct MDIBarBox {
  RECT rect;
  UINT kind;
  WPARAM command;
};
std::vector<MDIBarBox> MDIBarBoxes(HWND hwnd, const BarInfo& b) {
  HWND child = MaximizedMDIChild(hwnd);
  if (!child) return {};
  const LONG style = GetWindowLong(child, GWL_STYLE);
  if (!(style & WS_SYSMENU)) return {};
  // For a bar 20 high the boxes are 15 square and start 2 below its top. Counted from the bar's
  // right edge, close spans -17 to -2, restore -34 to -19 and minimise -49 to -34.
  const int size = std::max<int>(8, b.bar.Height() - 5), top = b.bar.top + (b.bar.Height() - 1 - size) / 2;
  RECT close(b.bar.right - 2 - size, top, b.bar.right - 2, top + size);
  std::vector<MDIBarBox> boxes;
  // If the child has either box style both boxes are shown, the lacking one with DFCS_INACTIVE.
  // The click handler tests that same flag and sends no command for it.
  if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
    RECT restore(close.left - 2 - size, top, close.left - 2, top + size);
    RECT min(restore.left - size, top, restore.left, top + size);
    boxes.push_back({min, DFCS_CAPTIONMIN | ((style & WS_MINIMIZEBOX) ? 0u : UINT(DFCS_INACTIVE)), SC_MINIMIZE});
    boxes.push_back({restore, DFCS_CAPTIONRESTORE | ((style & WS_MAXIMIZEBOX) ? 0u : UINT(DFCS_INACTIVE)), SC_RESTORE});
  }
  boxes.push_back({close, DFCS_CAPTIONCLOSE, SC_CLOSE});
  return boxes;
}

// Draws the whole strip into the window DC. The rectangles come from the last layout, so a menu
// changed since then may have more or fewer items than there are rectangles; the loop stops at the
// shorter of the two.
void PaintBar(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it == Bars().end() || !M(it->second.menu)) return;
  BarInfo& b = it->second;
  NativeMenu* m = M(b.menu);
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  FillSys(dc, b.bar, COLOR_MENU);
  RECT line(b.bar.left, b.bar.bottom - 1, b.bar.right, b.bar.bottom);
  FillSys(dc, line, COLOR_BTNFACE);
  for (std::size_t i = 0; i < m->items.size() && i < b.rects.size(); ++i) {
    RECT r = b.rects[i];
    OffsetRect(&r, b.bar.left, b.bar.top);
    if (r.left >= b.bar.right) break;
    // A copy, because an owner's draw handler may change the menu while the item is being drawn.
    NativeItem item = m->items[i];
    bool hot = static_cast<int>(i) == b.hot;
    // Accelerators are underlined only when the bar was entered from the keyboard.
    DrawItem(hwnd, b.menu, item, dc, r, hot, true, !b.keyboard, hot && !b.open && !b.keyboard);
  }
  for (MDIBarBox& box : MDIBarBoxes(hwnd, b)) DrawFrameControl(dc, &box.rect, DFC_CAPTION, box.kind);
  ReleaseDC(hwnd, dc);
}

void RefreshBar(HWND hwnd) {
  // RDW_FRAME makes the window repaint its non-client area, which arrives as WM_NCPAINT and ends
  // in PaintBar. RDW_UPDATENOW has it done before this returns.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

// The bar item under a screen point, -1 for none.
int BarItemAt(HWND hwnd, const BarInfo& b, POINT screen) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  for (std::size_t i = 0; i < b.rects.size(); ++i) {
    RECT r = b.rects[i];
    OffsetRect(&r, wr.left + b.bar.left, wr.top + b.bar.top);
    if (r.Contains(screen)) return static_cast<int>(i);
  }
  return -1;
}

// The bar item under the mouse shows hot while no menu is open; a timer notices the mouse leaving it,
// which may be for a place that sends the window nothing.
constexpr UINT_PTR kBarHoverTimer = 0x4D42;
void BarHover(HWND hwnd, BarInfo& b, POINT screen) {
  int i = BarItemAt(hwnd, b, screen);
  // Mouse moves within one item end here, so the bar is not repainted for each of them.
  if (i == b.hot) return;
  b.hot = i;
  RefreshBar(hwnd);
  // No timer is started once nothing is hot; the WM_TIMER case of MenuBarWindowMessage stops the
  // running one.
  if (i >= 0) SetTimer(hwnd, kBarHoverTimer, 100, nullptr);
}

// WM_MENUSELECT goes to the owner and, as the menu loop's own messages do, through the message
// filter hooks, where toolbars that lend their menus follow the selection.
void MenuSelect(HWND owner, WPARAM wParam, LPARAM lParam) {
  if (!owner) return;
  SendMessage(owner, WM_MENUSELECT, wParam, lParam);
  MSG m;
  m.hwnd = owner;
  m.message = WM_MENUSELECT;
  m.wParam = wParam;
  m.lParam = lParam;
  GetCursorPos(&m.pt);
  CallMsgFilter(&m, MSGF_MENU);
}

// ---- the menu loop ---------------------------------------------------------------------------------

struct Level {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  // Entry i belongs to item i as the menu stood when Open measured it. A handler may change the
  // menu afterwards, so the counts can differ.
  std::vector<RECT> rects;  // client coordinates
  // -1 while nothing is selected.
  int sel = -1;
};

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class Tracker {
 public:
  HWND owner = nullptr;
  HWND barWindow = nullptr;  // set when the loop runs for a menu bar
  // Open popups, outermost first. They are held by pointer so that a Level& stays valid when
  // opening a submenu makes the vector grow.
  std::vector<std::unique_ptr<Level>> levels;
  // Ends Run at its next turn. command stays 0 unless Choose accepted an item, and callers read 0
  // as nothing chosen.
  bool done = false;
  UINT command = 0;
  // True once a key was used; popups underline accelerators only then. Moving the mouse over a
  // popup clears it.
  bool keyboard = false;
  bool notify = true;
  // A click outside the menus closes them and then reaches the window under it.
  bool replay = false;
  winsys::MouseButton replayButton = winsys::MouseButton::Left;
  POINT replayPt;

  ~Tracker() { CloseFrom(0); }

  // Looked up anew at each call because a handler may take the bar away in the middle of the loop.
  // Null for a loop that TrackPopupMenu runs.
  BarInfo* Bar() {
    if (!barWindow) return nullptr;
    auto it = Bars().find(barWindow);
    return it == Bars().end() ? nullptr : &it->second;
  }

  void Select(Level& lv, int index) {
    if (lv.sel == index) return;
    lv.sel = index;
    // The new highlight is painted before the owner hears of it, so a slow WM_MENUSELECT handler
    // does not hold it up.
    if (lv.wnd) {
      InvalidateRect(lv.wnd, nullptr, TRUE);
      UpdateWindow(lv.wnd);
    }
    // Looked up after the painting above, during which an owner's draw handler may have destroyed
    // the menu.
    NativeMenu* m = M(lv.menu);
    if (notify && owner && m) {
      if (index >= 0 && index < static_cast<int>(m->items.size())) {
        const NativeItem& it = m->items[index];
        UINT flags = it.type | it.state | (it.sub ? MF_POPUP : 0) | MF_HILITE;
        // WM_MENUSELECT names a submenu by its position and a plain item by its command id;
        // MF_POPUP tells the owner which one it got.
        UINT id = it.sub ? static_cast<UINT>(index) : it.id;
        MenuSelect(owner, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(lv.menu));
      }
    }
  }

  // Closes popups from the deepest up until depth of them remain; CloseFrom(0) closes all.
  void CloseFrom(std::size_t depth) {
    while (levels.size() > depth) {
      // The level leaves the list before its window is destroyed, so messages sent during the
      // destruction no longer find it through LevelOf.
      std::unique_ptr<Level> lv = std::move(levels.back());
      levels.pop_back();
      if (lv->wnd && IsWindow(lv->wnd)) DestroyWindow(lv->wnd);
    }
  }

  // Opens menu at a screen point; anchor is the rectangle it must not cover (parent item or bar item).
  void Open(HMENU menu, POINT at, const RECT* anchor, bool rightOfAnchor, UINT alignFlags, int indexInParent) {
    NativeMenu* m = M(menu);
    if (!m) return;
    // The owner is told first because many fill or update a menu in this message; measuring has to
    // see the result.
    if (owner && notify)
      SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(indexInParent, 0));
    m = M(menu);  // the handler may have changed or destroyed it
    if (!m || m->items.empty()) return;
    auto lv = std::make_unique<Level>();
    lv->menu = menu;
    MeasureCanvas mc;
    // Columns: an item with a break starts a new one.
    int x = kBorder, y = kBorder, colWidth = 0, maxBottom = kBorder;
    // Index of the first item of each column; column 0 starts at item 0.
    std::vector<std::size_t> colStart{0};
    std::vector<SIZE> sizes;
    for (const NativeItem& it : m->items) sizes.push_back(MeasureOne(owner, it, false, mc.canvas));
    m = M(menu);
    if (!m) return;
    std::vector<int> colWidths;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
      if (i > 0 && (m->items[i].type & (MF_MENUBREAK | MF_MENUBARBREAK))) {
        colWidths.push_back(colWidth);
        x += colWidth;
        y = kBorder;
        colWidth = 0;
        colStart.push_back(i);
      }
      // The right edge is left equal to the left one until the widest item of the column is known.
      // Items 50 and 70 wide, then a break and one 40 wide, all 20 high, give columns spanning 3
      // to 73 and 73 to 113 and a window of 116 by 46.
      lv->rects.push_back(RECT(x, y, x, y + sizes[i].cy));
      y += sizes[i].cy;
      maxBottom = std::max(maxBottom, y);
      colWidth = std::max<int>(colWidth, sizes[i].cx);
    }
    colWidths.push_back(colWidth);
    for (std::size_t c = 0; c < colStart.size(); ++c) {
      std::size_t end = c + 1 < colStart.size() ? colStart[c + 1] : lv->rects.size();
      // Every item of a column gets the full column width, so the highlight and the mouse target
      // reach across it.
      for (std::size_t i = colStart[c]; i < end; ++i) lv->rects[i].right = lv->rects[i].left + colWidths[c];
    }
    int width = kBorder, height = maxBottom + kBorder;
    for (int w : colWidths) width += w;
    width += kBorder;
    RECT work = winsys::CurrentBackend().WorkArea();
    RECT screen = winsys::CurrentBackend().ScreenRect();
    int px = at.x, py = at.y;
    // Alignment flags apply only to a free popup, where at is the reference point; an anchored one
    // is already placed by its parent item.
    if (!anchor) {
      if (alignFlags & TPM_CENTERALIGN) px -= width / 2;
      else if (alignFlags & TPM_RIGHTALIGN) px -= width;
      if (alignFlags & TPM_VCENTERALIGN) py -= height / 2;
      else if (alignFlags & TPM_BOTTOMALIGN) py -= height;
    }
    // No room on the right: a submenu flips to the left side of its parent, keeping the same
    // overlap, while other menus slide left until they fit.
    if (px + width > screen.right) {
      if (anchor && rightOfAnchor) px = anchor->left - width + kBorder;
      else px = screen.right - width;
    }
    // No room below: a drop-down goes above its bar item, while a submenu or free popup slides up.
    // The bottom limit is the work area; the right limit is the whole screen.
    if (py + height > work.bottom) {
      if (anchor && !rightOfAnchor) py = anchor->top - height;
      else py = work.bottom - height;
    }
    // Applied last, so a menu larger than the screen keeps its top left corner in view.
    px = std::max<int>(px, screen.left);
    py = std::max<int>(py, screen.top);
    WNDCLASS known;
    // Registered with the first popup and found by GetClassInfo from then on.
    if (!GetClassInfo(nullptr, kMenuWindowClass, &known)) {
      WNDCLASS wc;
      wc.style = CS_SAVEBITS | CS_DROPSHADOW;
      wc.lpfnWndProc = MenuWindowProc;
      wc.lpszClassName = kMenuWindowClass;
      RegisterClass(&wc);
    }
    HWND wnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuWindowClass, "", WS_POPUP,
                              px, py, width, height, owner, nullptr, nullptr, nullptr);
    lv->wnd = wnd;
    // The level must be listed before the window is shown: painting goes from MenuWindowProc to
    // Paint, which finds its items through levels.
    levels.push_back(std::move(lv));
    ShowWindow(wnd, SW_SHOWNOACTIVATE);
    UpdateWindow(wnd);
  }

  Level* LevelOf(HWND wnd) {
    for (auto& lv : levels)
      if (lv->wnd == wnd) return lv.get();
    return nullptr;
  }

  void Paint(HWND wnd, HDC dc) {
    Level* lv = LevelOf(wnd);
    if (!lv) return;
    NativeMenu* m = M(lv->menu);
    if (!m) return;
    std::vector<NativeItem> items = m->items;  // a draw handler may change the menu
    for (std::size_t i = 0; i < items.size() && i < lv->rects.size(); ++i)
      DrawItem(owner, lv->menu, items[i], dc, lv->rects[i], static_cast<int>(i) == lv->sel, false, !keyboard);
  }

  // Opens the submenu of the selected item of the deepest level.
  bool OpenSelected(bool selectFirst) {
    // Fails, opening nothing, when there is no selection, the item has no submenu, or it is
    // disabled.
    if (levels.empty()) return false;
    Level& lv = *levels.back();
    NativeMenu* m = M(lv.menu);
    if (!m || lv.sel < 0 || lv.sel >= static_cast<int>(m->items.size())) return false;
    const NativeItem& it = m->items[lv.sel];
    if (!it.sub || !Enabled(it)) return false;
    RECT wr;
    GetWindowRect(lv.wnd, &wr);
    RECT ir = lv.rects[lv.sel];
    OffsetRect(&ir, wr.left, wr.top);
    std::size_t depth = levels.size();
    // Starting kBorder higher puts the submenu's first item level with the parent item, since
    // items begin that far inside their window.
    Open(it.sub, POINT(ir.right - kBorder, ir.top - kBorder), &ir, true, 0, lv.sel);
    if (selectFirst && levels.size() > depth) MoveSel(*levels.back(), 1);
    // Open may decline, for instance when the menu is still empty after WM_INITMENUPOPUP, so
    // success is read from the number of levels.
    return levels.size() > depth;
  }

  // Makes index the hot bar item in place of the current one. An item without a submenu, or a
  // disabled one, is only highlighted. Keyboard callers pass selectFirst so that the arrows have a
  // place to start from.
  void OpenBarItem(int index, bool selectFirst) {
    BarInfo* b = Bar();
    if (!b) return;
    CloseFrom(0);
    b->hot = index;
    b->open = false;
    NativeMenu* m = M(b->menu);
    if (m && index >= 0 && index < static_cast<int>(m->items.size()) && index < static_cast<int>(b->rects.size())) {
      const NativeItem& it = m->items[index];
      if (notify && owner) {
        UINT flags = it.type | it.state | (it.sub ? MF_POPUP : 0) | MF_HILITE;
        MenuSelect(owner, MAKEWPARAM(it.sub ? index : it.id, flags), reinterpret_cast<LPARAM>(b->menu));
      }
      if (it.sub && Enabled(it)) {
        RECT wr;
        GetWindowRect(barWindow, &wr);
        RECT ir = b->rects[index];
        OffsetRect(&ir, wr.left + b->bar.left, wr.top + b->bar.top);
        Open(it.sub, POINT(ir.left, ir.bottom), &ir, false, 0, index);
        // Fetched again, as the owner's handlers may have removed the bar while the drop-down was
        // being opened.
        b = Bar();
        if (b) b->open = !levels.empty();
        if (selectFirst && !levels.empty()) MoveSel(*levels.back(), 1);
      }
    }
    RefreshBar(barWindow);
  }

  // Steps to the next item that is not a separator, wrapping round the ends: with 4 items, going
  // up from 0 gives (0 - 1 + 4) % 4 = 3. With nothing selected, down starts at the first item and
  // up at the last. After n steps it gives up, so a menu of separators cannot hang it.
  void MoveSel(Level& lv, int dir) {
    NativeMenu* m = M(lv.menu);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    int i = lv.sel;
    for (int step = 0; step < n; ++step) {
      i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
      if (Selectable(m->items[i])) {
        Select(lv, i);
        return;
      }
    }
  }

  // Ends the loop with this item's command. A disabled item, submenu or separator is ignored and
  // the menu stays open.
  void Choose(const NativeItem& it) {
    if (!Enabled(it) || it.sub || (it.type & MFT_SEPARATOR)) return;
    command = it.id;
    done = true;
  }

  // ---- input -----------------------------------------------------------------------------------
  int BarIndexAt(POINT screen) {
    // Returns the item's index, -1 for a part of the bar without an item, and -2 for a point off
    // the bar or when there is no bar.
    BarInfo* b = Bar();
    if (!b) return -2;
    RECT wr;
    GetWindowRect(barWindow, &wr);
    RECT bar = b->bar;
    OffsetRect(&bar, wr.left, wr.top);
    if (!bar.Contains(screen)) return -2;
    for (std::size_t i = 0; i < b->rects.size(); ++i) {
      RECT r = b->rects[i];
      OffsetRect(&r, bar.left, bar.top);
      if (r.Contains(screen)) return static_cast<int>(i);
    }
    return -1;
  }

  // Takes screen coordinates. Popups are tried first, then the bar, and a press that hits neither
  // closes everything.
  void Mouse(UINT msg, POINT pt) {
    // A quick second press arrives as a double click: it is a press all the same.
    bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_NCLBUTTONDOWN ||
                msg == WM_NCRBUTTONDOWN || msg == WM_NCMBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
                msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK || msg == WM_NCLBUTTONDBLCLK ||
                msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
    bool up = msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_NCLBUTTONUP || msg == WM_NCRBUTTONUP;
    bool move = msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE;
    if (!down && !up && !move) return;
    // Deepest first, because a submenu lies over its parent's edge and must win there.
    for (int d = static_cast<int>(levels.size()) - 1; d >= 0; --d) {
      Level& lv = *levels[d];
      RECT wr;
      GetWindowRect(lv.wnd, &wr);
      if (!wr.Contains(pt)) continue;
      keyboard = false;
      int hit = -1;
      for (std::size_t i = 0; i < lv.rects.size(); ++i) {
        RECT r = lv.rects[i];
        OffsetRect(&r, wr.left, wr.top);
        if (r.Contains(pt)) hit = static_cast<int>(i);
      }
      NativeMenu* m = M(lv.menu);
      if (!m) return;
      // Separators and the border count as no hit: they neither change the selection nor close the
      // menu.
      if (hit >= static_cast<int>(m->items.size()) || (hit >= 0 && !Selectable(m->items[hit]))) hit = -1;
      if (move || down) {
        // Moving to another item closes what was open below this level and opens the new item's
        // submenu at once. If the item is already selected but its submenu was closed, by Left or
        // Esc say, it is opened again.
        if (hit >= 0 && hit != lv.sel) {
          CloseFrom(d + 1);
          Select(lv, hit);
          OpenSelected(false);
        } else if (hit >= 0 && static_cast<int>(levels.size()) == d + 1) {
          OpenSelected(false);
        }
      } else if (up && hit >= 0) {
        // An item is chosen on release, so press, drag and release works as well as two clicks.
        // The copy keeps it valid while submenus open.
        NativeItem it = m->items[hit];
        if (it.sub) {
          if (static_cast<int>(levels.size()) == d + 1) OpenSelected(false);
        } else {
          Choose(it);
        }
      }
      return;
    }
    int bi = BarIndexAt(pt);
    if (bi != -2) {
      BarInfo* b = Bar();
      if (bi >= 0 && b && (move || down) && bi != b->hot) {
        // With a drop-down open, moving along the bar switches menus; with none open it moves only
        // the highlight, and a press opens.
        if (b->open || down) OpenBarItem(bi, false);
        else {
          b->hot = bi;
          RefreshBar(barWindow);
        }
        return;
      }
      if (down && b && bi == b->hot && b->open) {
        done = true;  // a second click on the open bar item closes it
        return;
      }
      if (down && b && bi >= 0 && bi == b->hot) {
        OpenBarItem(bi, false);  // the item the keyboard highlighted, its menu not open
        return;
      }
      // A press on an empty part of the bar ends the loop and, unlike one outside the menus, is
      // not handed on.
      if (down && bi == -1) done = true;
      return;
    }
    if (down) {
      // A click anywhere else closes every menu and is handed on once they are gone.
      done = true;
      // Only noted here; RunTracker sends the click on after the popups are gone and gTracker is
      // restored.
      replay = true;
      replayPt = pt;
      bool right = msg == WM_RBUTTONDOWN || msg == WM_NCRBUTTONDOWN || msg == WM_RBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK;
      bool middle = msg == WM_MBUTTONDOWN || msg == WM_NCMBUTTONDOWN || msg == WM_MBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
      replayButton = right ? winsys::MouseButton::Right : middle ? winsys::MouseButton::Middle : winsys::MouseButton::Left;
    }
  }

  // Acts on the deepest popup or, with none open, on the hot bar item.
  void Key(int vk) {
    keyboard = true;
    BarInfo* b = Bar();
    Level* deep = levels.empty() ? nullptr : levels.back().get();
    switch (vk) {
      case VK_ESCAPE:
        // Esc goes back one step at a time. A free popup's last level ends the loop; a bar's last
        // drop-down closes but leaves its item hot, and the next Esc leaves the bar.
        if (levels.size() > 1 || (levels.size() == 1 && !b)) {
          CloseFrom(levels.size() - 1);
          if (levels.empty()) done = true;
        } else if (levels.size() == 1 && b) {
          CloseFrom(0);
          b->open = false;
          RefreshBar(barWindow);
        } else {
          done = true;
        }
        return;
      case VK_MENU: case VK_F10:
        done = true;
        return;
      case VK_UP: case VK_DOWN:
        if (deep) MoveSel(*deep, vk == VK_DOWN ? 1 : -1);
        else if (b && b->hot >= 0) OpenBarItem(b->hot, true);
        return;
      case VK_HOME: case VK_END:
        if (deep) {
          // The first or last item that can be selected, as if stepping in from outside the list.
          deep->sel = -1;
          MoveSel(*deep, vk == VK_HOME ? 1 : -1);
          // Needed when no item can be selected: MoveSel then never reaches Select, and the old
          // highlight would stay on screen.
          if (deep->wnd) {
            InvalidateRect(deep->wnd, nullptr, TRUE);
            UpdateWindow(deep->wnd);
          }
        }
        return;
      case VK_LEFT:
        if (levels.size() > 1) {
          CloseFrom(levels.size() - 1);
        } else if (b) {
          int n = static_cast<int>(b->rects.size());
          if (n > 0) {
            // Wraps to the last item: with 3 items and item 0 hot, (0 - 1 + 3) % 3 = 2. max()
            // treats no hot item as the first.
            int next = (std::max(b->hot, 0) - 1 + n) % n;
            if (!levels.empty()) OpenBarItem(next, true);
            else {
              b->hot = next;
              RefreshBar(barWindow);
            }
          }
        }
        return;
      case VK_RIGHT:
        // Right enters a submenu when the selected item has one; otherwise it goes on to the next
        // bar item.
        if (deep && OpenSelected(true)) return;
        if (b) {
          int n = static_cast<int>(b->rects.size());
          if (n > 0) {
            int next = (b->hot + 1) % n;
            // An open drop-down moves along with the highlight; with none open only the highlight
            // moves.
            if (!levels.empty()) OpenBarItem(next, true);
            else {
              b->hot = next;
              RefreshBar(barWindow);
            }
          }
        }
        return;
      case VK_RETURN: case VK_SPACE:
        if (vk == VK_SPACE) return;
        if (deep) {
          NativeMenu* m = M(deep->menu);
          if (m && deep->sel >= 0 && deep->sel < static_cast<int>(m->items.size())) {
            NativeItem it = m->items[deep->sel];
            if (it.sub) OpenSelected(true);
            else Choose(it);
          }
        } else if (b && b->hot >= 0) {
          NativeMenu* m = M(b->menu);
          if (m && b->hot < static_cast<int>(m->items.size())) {
            NativeItem it = m->items[b->hot];
            if (it.sub) OpenBarItem(b->hot, true);
            else Choose(it);
          }
        }
        return;
      default: break;
    }
  }

  // Finds the item whose marked letter was typed. Both letters are upper-cased by AnsiUpperCase,
  // so case does not matter. With only the bar showing the first match is used; otherwise the
  // deepest popup is searched.
  void Char(unsigned char ch) {
    keyboard = true;
    unsigned char up = static_cast<unsigned char>(AnsiUpperCase(AnsiString(1, static_cast<char>(ch)))[0]);
    BarInfo* b = Bar();
    if (levels.empty() && b) {
      NativeMenu* m = M(b->menu);
      if (!m) return;
      for (std::size_t i = 0; i < m->items.size(); ++i)
        if (AccelOf(m->items[i].text) == up) {
          NativeItem it = m->items[i];
          if (it.sub) OpenBarItem(static_cast<int>(i), true);
          else {
            b->hot = static_cast<int>(i);
            Choose(it);
          }
          return;
        }
      return;
    }
    if (levels.empty()) return;
    Level& lv = *levels.back();
    NativeMenu* m = M(lv.menu);
    if (!m) return;
    std::vector<int> hits;
    for (std::size_t i = 0; i < m->items.size(); ++i)
      if (Selectable(m->items[i]) && AccelOf(m->items[i].text) == up) hits.push_back(static_cast<int>(i));
    if (hits.empty()) return;
    if (hits.size() > 1) {
      // Several items share the letter: each press moves to the next.
      auto it = std::upper_bound(hits.begin(), hits.end(), lv.sel);
      // With hits at 1, 4 and 6, selection 4 goes to 6 and selection 6 wraps to 1. Nothing is
      // opened or chosen, since the letter alone does not settle which item is meant.
      Select(lv, it == hits.end() ? hits.front() : *it);
      return;
    }
    Select(lv, hits.front());
    NativeItem item = m->items[hits.front()];
    if (item.sub) OpenSelected(true);
    else Choose(item);
  }

  // Returns true for input the menus take, which then goes no further; Run dispatches the rest as
  // usual.
  bool Handle(MSG& m) {
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
      POINT pt(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
      bool nc = m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK;
      if (m.message == WM_MOUSEWHEEL) return true;
      // Client mouse messages carry client coordinates and have to be converted; non-client ones
      // are already in screen coordinates.
      if (!nc && m.hwnd) ClientToScreen(m.hwnd, &pt);
      Mouse(m.message, pt);
      return true;
    }
    switch (m.message) {
      case WM_KEYDOWN: case WM_SYSKEYDOWN: {
        int vk = static_cast<int>(m.wParam);
        if (vk == VK_ESCAPE || vk == VK_MENU || vk == VK_F10 || vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT ||
            vk == VK_RIGHT || vk == VK_RETURN || vk == VK_HOME || vk == VK_END) {
          Key(vk);
        } else {
          // Other keys become characters: TranslateMessage queues the WM_CHAR or WM_SYSCHAR that a
          // later turn of the loop passes to Char.
          TranslateMessage(&m);
        }
        return true;
      }
      // Swallowed so that the focused window does not get the release of a key whose press the
      // menus took.
      case WM_KEYUP: case WM_SYSKEYUP: return true;
      case WM_CHAR: case WM_SYSCHAR:
        Char(static_cast<unsigned char>(m.wParam));
        return true;
      default: return false;
    }
  }

  // Every mouse event comes to the menus while they are open, wherever it happens.
  void KeepCapture() {
    // Checked on every turn of the loop, as a handler may have moved the capture or the capturing
    // popup may have been replaced. With a bar and no popup open, the bar's window holds it.
    HWND want = !levels.empty() ? levels.front()->wnd : barWindow;
    if (want && IsWindow(want) && GetCapture() != want) SetCapture(want);
  }

  void Run() {
    while (!done) {
      // A handler may have destroyed the owner, and nobody is left to receive a command.
      if (owner && !IsWindow(owner)) break;
      KeepCapture();
      MSG m;
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
          // Posted again so that the message loop outside this one ends too.
          PostQuitMessage(static_cast<int>(m.wParam));
          break;
        }
        // Message filter hooks see input before the menus do; a nonzero result means a hook has
        // dealt with it.
        if (CallMsgFilter(&m, MSGF_MENU)) continue;
        if (Handle(m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
      } else {
        WaitMessage();
      }
    }
  }
};

Tracker* gTracker = nullptr;

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // A click in a popup must not take activation from the window the menu belongs to.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillSys(reinterpret_cast<HDC>(wParam), r, COLOR_MENU);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
      if (gTracker) gTracker->Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Runs a loop; restores the outer loop's tracker when it ends, so a menu opened from a timer
// while another is open never leaves a stale one behind.
UINT RunTracker(Tracker& t, const std::function<void()>& start) {
  Tracker* outer = gTracker;
  gTracker = &t;
  HWND capture = GetCapture();
  // Lets a window in the middle of a drag or selection give it up before the menus take the mouse.
  if (capture) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  // The cleanup sits in a destructor so that it also runs when a handler called from the loop
  // throws.
  struct Restore {
    Tracker* outer;
    Tracker& t;
    ~Restore() {
      t.CloseFrom(0);
      ReleaseCapture();
      if (BarInfo* b = t.Bar()) {
        b->hot = -1;
        b->open = false;
        b->keyboard = false;
        RefreshBar(t.barWindow);
      }
      // Set back before the click is replayed, because that click may itself open a menu and the
      // entry points refuse while a tracker is active.
      gTracker = outer;
      if (t.replay) {
        int vk = t.replayButton == winsys::MouseButton::Left    ? VK_LBUTTON
                 : t.replayButton == winsys::MouseButton::Right ? VK_RBUTTON
                                                                : VK_MBUTTON;
        // Read before the press is replayed. If the button is already up, its release went to the
        // menus and has to be replayed as well; if it is still held, the real release will follow.
        bool released = (GetAsyncKeyState(vk) & 0x8000) == 0;
        winsys::MouseButtonEvent(t.replayButton, true, t.replayPt);
        if (released) winsys::MouseButtonEvent(t.replayButton, false, t.replayPt);
      }
    }
  } restore{outer, t};
  start();
  t.Run();
  return t.command;
}

}  // namespace

// ---- menu handles ----------------------------------------------------------------------------------

HMENU CreateMenu() {
  auto* m = new NativeMenu;
  Menus().insert(m);
  return reinterpret_cast<HMENU>(m);
}

HMENU CreatePopupMenu() {
  HMENU h = CreateMenu();
  M(h)->popup = true;
  return h;
}

BOOL DestroyMenu(HMENU menu) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  Menus().erase(m);  // first, so that nothing below can reach it again
  // Submenus go with their parent. One that was destroyed separately is no longer in Menus(), so
  // the call returns at once.
  for (NativeItem& it : m->items)
    if (it.sub) DestroyMenu(it.sub);
  std::vector<HWND> lostBar;
  // Windows are only collected here: the frame change below sends messages that may alter Bars()
  // while it is being walked.
  for (auto it = Bars().begin(); it != Bars().end();) {
    if (it->second.menu == menu) {
      lostBar.push_back(it->first);
      it = Bars().erase(it);
    } else {
      ++it;
    }
  }
  delete m;
  // A window whose bar went away gets its strip back as client area.
  for (HWND h : lostBar)
    if (IsWindow(h))
      SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return M(menu) ? TRUE : FALSE; }

namespace {
// Index of an item by position or, without MF_BYPOSITION, by command id; -1 when there is none. A
// search by id covers this menu alone, not its submenus, and returns the first match.
int FindPos(NativeMenu* m, UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) return item < m->items.size() ? static_cast<int>(item) : -1;
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (!m->items[i].sub && m->items[i].id == item) return static_cast<int>(i);
  return -1;
}

// Whether menu is sub or lies somewhere below it: such a submenu would make a loop.
bool Reaches(HMENU sub, HMENU menu, int depth = 0) {
  if (sub == menu) return true;
  NativeMenu* m = M(sub);
  // A chain deeper than 64 counts as reaching the menu, so it is refused and the recursion is
  // bounded.
  if (!m || depth > 64) return depth > 64;
  for (const NativeItem& it : m->items)
    if (it.sub && Reaches(it.sub, menu, depth + 1)) return true;
  return false;
}

bool BadSub(HMENU menu, HMENU sub) { return !M(sub) || Reaches(sub, menu); }

// flags mixes type bits, state bits and the meaning of the arguments. With MF_POPUP the number is
// a submenu handle, otherwise a command id; with MF_OWNERDRAW text is the owner's data and is
// stored as a value, not read as a string.
NativeItem MakeItem(UINT flags, UINT_PTR idOrSub, const char* text) {
  NativeItem it;
  it.type = flags & (MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MFT_RADIOCHECK | MF_RIGHTJUSTIFY);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
  if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(idOrSub);
  else it.id = static_cast<UINT>(idOrSub);
  if (text && !(flags & MF_SEPARATOR)) {
    if (flags & MF_OWNERDRAW) it.data = reinterpret_cast<DWORD_PTR>(text);
    else it.text = text;
  }
  return it;
}
}  // namespace

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* text) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  // A dead submenu, or one that would contain this menu, is refused before anything changes.
  // DestroyMenu and Reaches count on menus forming a tree.
  if ((flags & MF_POPUP) && BadSub(menu, reinterpret_cast<HMENU>(idOrSubMenu))) return FALSE;
  m->items.push_back(MakeItem(flags, idOrSubMenu, text));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, const char* text) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  if ((flags & MF_POPUP) && BadSub(menu, reinterpret_cast<HMENU>(idOrSubMenu))) return FALSE;
  int pos = FindPos(m, position, flags);
  // An item that is not found means append, so position -1 with MF_BYPOSITION adds at the end.
  if (pos < 0) pos = static_cast<int>(m->items.size());
  m->items.insert(m->items.begin() + pos, MakeItem(flags, idOrSubMenu, text));
  return TRUE;
}

// Fields not named in fMask keep their empty defaults. Text given for a separator is ignored, and
// an unknown place appends, as in InsertMenu.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  NativeMenu* m = M(menu);
  if (!m || !info) return FALSE;
  NativeItem it;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && BadSub(menu, info->hSubMenu)) return FALSE;
    it.sub = info->hSubMenu;
  }
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !(it.type & MFT_SEPARATOR)) it.text = info->dwTypeData;
  int pos = FindPos(m, item, byPosition ? MF_BYPOSITION : 0);
  if (pos < 0) pos = static_cast<int>(m->items.size());
  m->items.insert(m->items.begin() + pos, it);
  return TRUE;
}

// Fills in all the fields whatever fMask says. dwTypeData points into the item's own string, so it
// must be used or copied before the menu is changed.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
  NativeMenu* m = M(menu);
  if (!m || !info) return FALSE;
  int pos = FindPos(m, item, byPosition ? MF_BYPOSITION : 0);
  if (pos < 0) return FALSE;
  const NativeItem& it = m->items[pos];
  info->fType = it.type;
  info->fState = it.state;
  info->wID = it.id;
  info->hSubMenu = it.sub;
  info->dwItemData = it.data;
  info->dwTypeData = it.text.c_str();
  info->cch = static_cast<UINT>(it.text.size());
  return TRUE;
}

// Fields that fMask does not name keep their values.
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  NativeMenu* m = M(menu);
  if (!m || !info) return FALSE;
  int pos = FindPos(m, item, byPosition ? MF_BYPOSITION : 0);
  if (pos < 0) return FALSE;
  NativeItem& it = m->items[pos];
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info->fType;
  if (info->fMask & MIIM_STATE) it.state = info->fState;
  if (info->fMask & MIIM_ID) it.id = info->wID;
  if (info->fMask & MIIM_SUBMENU) {
    if (info->hSubMenu && BadSub(menu, info->hSubMenu)) return FALSE;
    it.sub = info->hSubMenu;
  }
  if (info->fMask & MIIM_DATA) it.data = info->dwItemData;
  if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) it.text = info->dwTypeData;
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, const char* text) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  int pos = FindPos(m, position, flags);
  if (pos < 0) return FALSE;
  if ((flags & MF_POPUP) && BadSub(menu, reinterpret_cast<HMENU>(idOrSubMenu))) return FALSE;
  // The item is rebuilt, not merged: state such as a check mark is lost unless flags gives it
  // again.
  m->items[pos] = MakeItem(flags, idOrSubMenu, text);
  return TRUE;
}

// Detaches the item but leaves its submenu alive for the caller to use or destroy; DeleteMenu
// destroys it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  int pos = FindPos(m, position, flags);
  if (pos < 0) return FALSE;
  m->items.erase(m->items.begin() + pos);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  int pos = FindPos(m, position, flags);
  if (pos < 0) return FALSE;
  HMENU sub = m->items[pos].sub;
  // The item goes before its submenu is destroyed, so the parent does not hold a dead handle
  // meanwhile.
  m->items.erase(m->items.begin() + pos);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  NativeMenu* m = M(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  NativeMenu* m = M(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
  // A submenu has no command id and gives -1, the same as a position out of range.
  return m->items[position].sub ? static_cast<UINT>(-1) : m->items[position].id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  NativeMenu* m = M(menu);
  if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[position].sub;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  NativeMenu* m = M(menu);
  if (!m) return static_cast<UINT>(-1);
  int pos = FindPos(m, item, flags);
  if (pos < 0) return static_cast<UINT>(-1);
  const NativeItem& it = m->items[pos];
  UINT r = it.type | it.state;
  // For a submenu the item count sits above the low byte: three items add 0x300 to the flags.
  if (it.sub) r |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it.sub)) << 8);
  return r;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  NativeMenu* m = M(menu);
  if (!m) return 0;
  int pos = FindPos(m, item, flags);
  if (pos < 0) return 0;
  const AnsiString& t = m->items[pos].text;
  // Without a buffer the full length is returned, so a caller can size one. Otherwise at most size
  // - 1 characters are copied and terminated: "&Open" into 4 bytes stores "&Op" and returns 3.
  if (!buffer || size <= 0) return static_cast<int>(t.size());
  int n = std::min<int>(static_cast<int>(t.size()), size - 1);
  std::copy_n(t.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// check carries both the way to find the item (MF_BYPOSITION) and the new mark. Returns the
// earlier mark, or -1 when the item is not found.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  NativeMenu* m = M(menu);
  if (!m) return static_cast<DWORD>(-1);
  int pos = FindPos(m, item, check);
  if (pos < 0) return static_cast<DWORD>(-1);
  DWORD old = m->items[pos].state & MF_CHECKED;
  m->items[pos].state = (m->items[pos].state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  NativeMenu* m = M(menu);
  if (!m) return -1;
  int pos = FindPos(m, item, enable);
  if (pos < 0) return -1;
  UINT old = m->items[pos].state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so MF_ENABLED, which is 0, clears greyed and disabled alike.
  m->items[pos].state = (m->items[pos].state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  NativeMenu* m = M(menu);
  if (!m) return FALSE;
  // Cleared on all items first, so that a menu has at most one default. Item -1 stops after this
  // and leaves none.
  for (NativeItem& it : m->items) it.state &= ~MF_DEFAULT;
  if (item == static_cast<UINT>(-1)) return TRUE;
  int pos = FindPos(m, item, byPosition ? MF_BYPOSITION : 0);
  if (pos < 0) return FALSE;
  m->items[pos].state |= MF_DEFAULT;
  return TRUE;
}

// ---- the bar of a window ---------------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu) {
  if (!IsWindow(hwnd)) return FALSE;
  if (menu && !M(menu)) return FALSE;
  if (menu) Bars()[hwnd].menu = menu;
  else Bars().erase(hwnd);
  // SWP_FRAMECHANGED makes the window compute its client area again, which is where the bar's
  // strip is laid out or given back.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  auto it = Bars().find(hwnd);
  return it == Bars().end() ? nullptr : it->second.menu;
}

BOOL DrawMenuBar(HWND hwnd) {
  auto it = Bars().find(hwnd);
  if (it == Bars().end() || !IsWindow(hwnd)) return FALSE;
  // Items may have changed size: the non-client strip is measured again.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RefreshBar(hwnd);
  return TRUE;
}

// Gives the rectangle in screen coordinates, from the window's bar if menu is that bar, otherwise
// from an open popup showing menu. A menu that is neither has no rectangle.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
  if (!rect || !M(menu)) return FALSE;
  auto it = Bars().find(hwnd);
  if (it != Bars().end() && it->second.menu == menu) {
    if (item >= it->second.rects.size()) return FALSE;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    *rect = it->second.rects[item];
    OffsetRect(rect, wr.left + it->second.bar.left, wr.top + it->second.bar.top);
    return TRUE;
  }
  if (gTracker)
    for (auto& lv : gTracker->levels)
      if (lv->menu == menu && item < lv->rects.size()) {
        RECT wr;
        GetWindowRect(lv->wnd, &wr);
        *rect = lv->rects[item];
        OffsetRect(rect, wr.left, wr.top);
        return TRUE;
      }
  *rect = RECT();
  return FALSE;
}

// Unlike SetMenu, this does not ask for a frame change: the strip appears only at the next size
// calculation.
void AttachMenuBar(HWND hwnd, HMENU menu) {
  if (menu && M(menu)) Bars()[hwnd].menu = menu;
  else Bars().erase(hwnd);
}

// Lays out the bar and cuts its strip from the top of r. The strip is stored in r's coordinates,
// and painting and hit tests take them as relative to the window, so r must be too. The strip is
// never higher than r: 20 wanted out of 12 takes 12.
void MenuBarCalcSize(HWND hwnd, RECT* r) {
  auto found = Bars().find(hwnd);
  if (!r || found == Bars().end() || !M(found->second.menu)) return;
  BarInfo& b = found->second;
  int h = LayoutBar(hwnd, b, r->right - r->left);
  h = std::min<int>(h, std::max<int>(0, r->bottom - r->top));
  b.bar = RECT(r->left, r->top, r->right, r->top + h);
  r->top += h;
}

void PaintMenuBar(HWND hwnd) { PaintBar(hwnd); }

// Handles the messages a window with a bar has to pass here. True means the message is finished
// and result holds the answer; false leaves it to the window, even where something was done, as
// with WM_NCMOUSEMOVE.
bool MenuBarWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto found = Bars().find(hwnd);
  if (found == Bars().end() || !M(found->second.menu)) return false;
  switch (msg) {
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return false;
      // The default handling takes off the borders and caption first; the bar then gets the top of
      // what is left.
      result = DefWindowProc(hwnd, msg, wParam, lParam);
      MenuBarCalcSize(hwnd, r);
      return true;
    }
    case WM_NCPAINT:
      result = DefWindowProc(hwnd, msg, wParam, lParam);
      PaintBar(hwnd);
      return true;
    case WM_NCHITTEST: {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      RECT bar = found->second.bar;
      OffsetRect(&bar, wr.left, wr.top);
      if (bar.Contains(POINT(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
        // This answer is what brings a click on the bar back as WM_NCLBUTTONDOWN with HTMENU in
        // wParam.
        result = HTMENU;
        return true;
      }
      return false;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {  // a quick second click on the bar opens it as the first did
      if (wParam != HTMENU || gTracker) return false;
      {
        // The maximised MDI child's boxes act on the child.
        RECT wr;
        GetWindowRect(hwnd, &wr);
        const POINT at(GET_X_LPARAM(lParam) - wr.left, GET_Y_LPARAM(lParam) - wr.top);
        for (const MDIBarBox& box : MDIBarBoxes(hwnd, found->second))
          if (box.rect.Contains(at)) {
            // Posted, not sent, so the child acts after this click has been dealt with; closing it
            // may change the bar.
            if (!(box.kind & DFCS_INACTIVE)) PostMessage(MaximizedMDIChild(hwnd), WM_SYSCOMMAND, box.command, 0);
            result = 0;
            return true;
          }
      }
      Tracker t;
      t.owner = hwnd;
      t.barWindow = hwnd;
      POINT pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      UINT cmd = RunTracker(t, [&] {
        SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
        // Sent before the item is looked up, so that the owner can bring the bar up to date first.
        SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(hwnd)), 0);
        int i = t.BarIndexAt(pt);
        if (i >= 0) t.OpenBarItem(i, false);
        else t.done = true;
      });
      // The owner may have been destroyed inside the loop. The 0xFFFF selection with no menu tells
      // it that the menus have closed. The command is sent last, when gTracker is free again, so
      // its handler can open a menu of its own.
      if (IsWindow(hwnd)) {
        MenuSelect(hwnd, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
        if (cmd) SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
      }
      result = 0;
      return true;
    }
    case WM_SYSCOMMAND: {
      // The system uses the low four bits of wParam itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) != SC_KEYMENU_CMD || gTracker) return false;
      Tracker t;
      t.owner = hwnd;
      t.barWindow = hwnd;
      t.keyboard = true;
      unsigned char ch = static_cast<unsigned char>(lParam & 0xFF);
      UINT cmd = RunTracker(t, [&] {
        SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
        SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(hwnd)), 0);
        BarInfo* b = t.Bar();
        if (!b || b->rects.empty()) {
          t.done = true;
          return;
        }
        // Turns on the underlines. With a letter its menu opens straight away; without one the
        // first item is only highlighted and waits for the arrows.
        b->keyboard = true;
        if (ch) {
          t.Char(ch);
          if (t.levels.empty() && !t.done) t.done = true;  // no item has that letter
        } else {
          b->hot = 0;
          RefreshBar(hwnd);
        }
      });
      if (IsWindow(hwnd)) {
        MenuSelect(hwnd, MAKEWPARAM(0, 0xFFFF), 0);
        SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
        if (cmd) SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
      }
      result = 0;
      return true;
    }
    case WM_NCMOUSEMOVE:
      if (!gTracker) BarHover(hwnd, found->second, POINT(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return false;
    case WM_TIMER: {
      if (wParam != kBarHoverTimer) return false;
      BarInfo& b = found->second;
      POINT pt;
      GetCursorPos(&pt);
      // While the mouse stays on the hot item the timer keeps ticking. Once it has left, the timer
      // stops, and BarHover starts a new one only if another item is under the mouse. An open menu
      // just stops it.
      if (gTracker || BarItemAt(hwnd, b, pt) != b.hot) {
        KillTimer(hwnd, kBarHoverTimer);
        if (!gTracker) BarHover(hwnd, b, pt);
      }
      result = 0;
      return true;
    }
    case WM_NCDESTROY:
      // Dropped with the window, because a later window may get the same handle and would inherit
      // the bar.
      Bars().erase(hwnd);
      return false;
    default: return false;
  }
}

// ---- popups ----------------------------------------------------------------------------------------

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored) {
  (void)reserved;
  (void)ignored;
  if (!M(menu) || (owner && !IsWindow(owner))) return FALSE;
  if (gTracker) return FALSE;  // one menu loop at a time
  Tracker t;
  t.owner = owner;
  t.notify = !(flags & TPM_NONOTIFY);
  UINT cmd = RunTracker(t, [&] {
    if (owner && t.notify) SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
    if (owner && t.notify) SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    t.Open(menu, POINT(x, y), nullptr, false, flags, 0);
    // Nothing opened, for instance because the menu is empty, so the loop must not start waiting
    // for input.
    if (t.levels.empty()) t.done = true;
  });
  if (owner && IsWindow(owner) && t.notify) {
    MenuSelect(owner, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  // With TPM_RETURNCMD the id goes back to the caller and no WM_COMMAND is made. Otherwise the
  // command is posted, so the owner handles it after this call has returned.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(cmd);
  if (cmd && owner && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  return cmd ? TRUE : FALSE;
}

namespace {
// The window menus made so far, by window; freed with the program.
struct TSystemMenus {
  std::map<HWND, HMENU> Of;
  ~TSystemMenus() {
    for (auto& [w, m] : Of) DestroyMenu(m);
  }
};
TSystemMenus& SystemMenus() {
  Menus();  // made first, so that it outlives the window menus it keeps
  static TSystemMenus menus;
  return menus;
}
}  // namespace

// Returns the window's own system menu, making it on the first request and keeping it for later
// ones. With revert it is discarded and null returned; the next request builds a fresh one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  auto& menus = SystemMenus().Of;
  // Menus of windows that have gone are dropped first: a later window may get the same handle.
  for (auto it = menus.begin(); it != menus.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    DestroyMenu(it->second);
    it = menus.erase(it);
  }
  if (!IsWindow(hwnd)) return nullptr;
  auto it = menus.find(hwnd);
  if (revert) {
    if (it != menus.end()) DestroyMenu(it->second), menus.erase(it);
    return nullptr;
  }
  // The kept handle may be dead if someone destroyed the menu, so it is tested too, and
  // insert_or_assign below replaces the old entry.
  if (it == menus.end() || !IsMenu(it->second)) {
    // No Move and Size: moving and sizing go by the mouse alone here, so those items could not work.
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Восстановить"_a.c_str());
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "&Свернуть"_a.c_str());
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Р&азвернуть"_a.c_str());
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Закрыть\tAlt+F4"_a.c_str());
    SetMenuDefaultItem(m, SC_CLOSE, FALSE);
    it = menus.insert_or_assign(hwnd, m).first;
  }
  HMENU m = it->second;
  const LONG style = GetWindowLong(hwnd, GWL_STYLE);
  const bool zoomed = IsZoomed(hwnd), iconic = IsIconic(hwnd);
  // The items are set again on each request to match the window's present state: a maximised
  // window with both boxes gets Restore and Minimise enabled and Maximise greyed.
  auto enable = [m](UINT id, bool on) { EnableMenuItem(m, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  enable(SC_RESTORE, zoomed || iconic);
  enable(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
  enable(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
  return m;
}

BOOL EndMenu() {
  if (!gTracker) return FALSE;
  // Only marks the loop as finished; the popups close when RunTracker cleans up. Clearing command
  // drops a choice made just before.
  gTracker->done = true;
  gTracker->command = 0;
  return TRUE;
}

// The popup window now showing menu, or null when it is not open.
HWND MenuWindowOf(HMENU menu) {
  if (!gTracker) return nullptr;
  for (auto& lv : gTracker->levels)
    if (lv->menu == menu) return lv->wnd;
  return nullptr;
}

bool MenuLoopActive() { return gTracker != nullptr; }

// Outermost first, and empty when no menu loop runs.
std::vector<HWND> OpenMenuWindows() {
  std::vector<HWND> r;
  if (gTracker)
    for (auto& lv : gTracker->levels) r.push_back(lv->wnd);
  return r;
}

void DrawMenuCheck(TCanvas& c, const RECT& item, bool radio, TColor color) {
  int midY = (item.top + item.bottom) / 2;
  c.Pen()->SetColor(color);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(color);
  if (radio) {
    // Both marks stay between 6 and 13 from the left, inside the 20 pixels that MeasureOne and
    // DrawStandardItem keep free before the caption.
    c.Ellipse(item.left + 7, midY - 3, item.left + 13, midY + 3);
  } else {
    for (int k = 0; k < 3; ++k) {  // a tick three pixels thick
      c.MoveTo(item.left + 6, midY - 1 + k);
      c.LineTo(item.left + 8, midY + 1 + k);
      c.LineTo(item.left + 13, midY - 4 + k);
    }
  }
  c.Brush()->SetStyle(bsClear);
}

void DrawMenuSubmenuArrow(TCanvas& c, const RECT& item, TColor color) {
  int midY = (item.top + item.bottom) / 2;
  c.Pen()->SetColor(color);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(color);
  // Lies 12 to 8 from the right edge, within the 16 pixels where DrawStandardItem puts no text.
  POINT tri[3] = {POINT(item.right - 12, midY - 4), POINT(item.right - 8, midY), POINT(item.right - 12, midY + 4)};
  c.Polygon(tri, 3);
  c.Brush()->SetStyle(bsClear);
}

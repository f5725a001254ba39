// The tool-tip control, class "Tooltips_Class32": tools over windows or their rectangles, the text
// asked back from the tool's window, delays, colours, a title with an icon, plain or balloon shape.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/winsys/CommCtrl.h"
#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

// Both timers run on the tip's own window and arrive in ToolTipProc as WM_TIMER with the id in
// wParam: the first leads to Show, the second to Pop.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
// Outline, Show and Paint share this value: the body starts below the stem, the window grows by it
// and the text moves down by it.
constexpr int kStem = 12;     // the balloon's stem height
constexpr int kMargin = 8;    // text inside the frame
constexpr int kIcon = 16;     // the title's icon

// One registered area. TTM_DELTOOLA finds it by hwnd and id, the mouse code by hwnd and position.
// With callback set, text stays empty and Show asks hwnd for the words each time.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect;
  bool callback = false;
  std::string text;
};

// The state of one tip window, kept from WM_NCCREATE to WM_NCDESTROY. Relay chooses current and
// starts the show timer, Show fills text and starts the pop timer, and Pop hides the window again.
struct Tip {
  std::vector<Tool> tools;
  // An index into tools, -1 for none. Erasing from the vector shifts the indices, so this must be
  // reset then.
  int current = -1;        // the tool under the pointer; a tip shows again only for another one
  // Pop sets recentlyShown when it hides a visible tip; it is cleared once the pointer is over no
  // tool. Relay uses it to choose the reshow delay over the initial one.
  bool shown = false, recentlyShown = false, active = true;
  std::string text, title;
  int icon = 0;
  COLORREF textColor = 0, backColor = 0;
  int delays[4] = {-1, -1, -1, -1};  // by TTDT_, -1: derived from the automatic one
};

// A std::map keeps a reference to one entry valid while other entries come and go, so a Tip&
// outlasts the creation of further tips.
std::map<HWND, Tip>& Tips() {
  static std::map<HWND, Tip> tips;
  return tips;
}

// One hook serves all tips. It is non-null just while installed, and UpdateHook is what sets and
// clears it.
HHOOK g_relayHook = nullptr;

// An explicit delay wins; otherwise it is derived from the automatic one, which falls back to the
// double-click time. With 500 ms and nothing set, reshow is 100, autopop 5000 and initial 500.
int Delay(const Tip& t, WPARAM which) {
  const int automatic = t.delays[TTDT_AUTOMATIC] >= 0 ? t.delays[TTDT_AUTOMATIC] : static_cast<int>(GetDoubleClickTime());
  if (t.delays[which] >= 0) return t.delays[which];
  switch (which) {
    case TTDT_RESHOW: return automatic / 5;
    case TTDT_AUTOPOP: return automatic * 10;
    default: return automatic;
  }
}

bool Balloon(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & TTS_BALLOON) != 0; }

// SendMessage returns after the handler has run, so the header can live on the stack. The handler
// may change the tools or destroy the tip, which is why Show tests the window again afterwards.
void Notify(HWND tip, const Tool& tool, UINT code) {
  NMHDR h{tip, tool.id, code};
  if (IsWindow(tool.hwnd)) SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&h));
}

// Cancels a pending tip as well as hiding a visible one, so the timers are stopped before the test
// of shown. It leaves current alone: the same tool does not bring the tip back until the pointer
// has been elsewhere or a caller resets current.
void Pop(HWND hwnd, Tip& t) {
  KillTimer(hwnd, kShowTimer);
  KillTimer(hwnd, kPopTimer);
  if (!t.shown) return;
  // Cleared before the notification goes out, so a Pop called from inside the handler returns
  // early and TTN_POP is not sent twice.
  t.shown = false;
  t.recentlyShown = true;
  ShowWindow(hwnd, SW_HIDE);
  if (t.current >= 0 && t.current < static_cast<int>(t.tools.size())) Notify(hwnd, t.tools[static_cast<std::size_t>(t.current)], TTN_POP);
}

// Each call creates a new font, which the caller must delete after selecting it out of its DC.
HFONT TipFont(bool bold) {
  LOGFONTA lf{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  if (bold) lf.lfWeight = 700;
  return CreateFontIndirect(&lf);
}

// DT_CALCRECT draws nothing and only adjusts r: lines wrap at 400 pixels and the height grows to
// fit. The old font is put back so that the caller can delete this one.
SIZE Measure(HDC dc, HFONT font, const std::string& s) {
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, 400, 0};
  DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(dc, old);
  return SIZE{r.Width(), r.Height()};
}

// The tip's outline in its own client coordinates: a rounded body and, for balloons, the stem on top.
HRGN Outline(bool balloon, int w, int h) {
  // The caller owns the region in both cases.
  if (!balloon) return CreateRectRgn(0, 0, w, h);
  HRGN body = CreateRoundRectRgn(0, kStem, w, h, 12, 12);
  // The base reaches one pixel into the body so that the union has no gap. The apex lies at x =
  // 16, the same 16 that Show subtracts from the cursor position.
  POINT stem[3] = {{14, kStem + 1}, {16, 0}, {30, kStem + 1}};
  HRGN spike = CreatePolygonRgn(stem, 3, WINDING);
  CombineRgn(body, body, spike, RGN_OR);
  DeleteObject(spike);
  return body;
}

void Show(HWND hwnd, Tip& t) {
  // A window timer repeats until killed, and this one should fire once for each tool entered.
  KillTimer(hwnd, kShowTimer);
  if (t.current < 0 || t.current >= static_cast<int>(t.tools.size()) || !t.active) return;
  // A copy, because the handlers called below may add or delete tools and so move the vector's
  // elements.
  const Tool tool = t.tools[static_cast<std::size_t>(t.current)];
  std::string text = tool.text;
  if (tool.callback) {
    NMTTDISPINFOA info;
    info.hdr = NMHDR{hwnd, tool.id, TTN_GETDISPINFOA};
    info.uFlags = tool.flags;
    info.lParam = 0;
    if (IsWindow(tool.hwnd)) SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    // The handler may have destroyed the tip, and its entry in Tips with it. Without this test the
    // lookup below would create a new entry for a dead window.
    if (!IsWindow(hwnd)) return;
    text = info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK ? std::string(info.lpszText) : std::string(info.szText);
  }
  Tip& now = Tips()[hwnd];
  // Nothing to say means no tip. As current is unchanged, the tool is not asked again while the
  // pointer stays on it.
  if (text.empty()) return;
  now.text = text;
  SetWindowText(hwnd, text.c_str());
  Notify(hwnd, tool, TTN_SHOW);
  if (!IsWindow(hwnd)) return;

  HDC dc = GetDC(hwnd);
  HFONT normal = TipFont(false), bold = TipFont(true);
  const SIZE body = Measure(dc, normal, text);
  SIZE head{0, 0};
  if (!now.title.empty()) {
    head = Measure(dc, bold, now.title);
    if (now.icon > 0) head = SIZE{head.cx + kIcon + 4, std::max<LONG>(head.cy, kIcon)};
  }
  ReleaseDC(hwnd, dc);
  DeleteObject(normal);
  DeleteObject(bold);
  const bool balloon = Balloon(hwnd);
  const int top = balloon ? kStem : 0;
  const int w = std::max(body.cx, head.cx) + 2 * kMargin;
  // Paint lays out its text by the same sums, so change both together. A balloon with a body 13
  // high and no title gets 12 + 13 + 16 = 41; a title row 16 high adds 16 + 4 and makes it 61.
  const int h = top + body.cy + (head.cy ? head.cy + 4 : 0) + 2 * kMargin;
  POINT cursor;
  GetCursorPos(&cursor);
  // The stem's tip stands just below the pointer.
  const int x = balloon ? cursor.x - 16 : cursor.x;
  const int y = balloon ? cursor.y + 4 : cursor.y + 20;
  // The system owns the region after this call, so it is not deleted here. No redraw is asked for,
  // as the window is invalidated below.
  SetWindowRgn(hwnd, Outline(balloon, w, h), FALSE);
  SetWindowPos(hwnd, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE);
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  now.shown = true;
  // Starts the time the tip stays up. A delay of 0 is raised to 1 ms.
  SetTimer(hwnd, kPopTimer, static_cast<UINT>(std::max(1, Delay(now, TTDT_AUTOPOP))), nullptr);
}

// The icon indexes the colour table, so it must lie in 0 to 3. TTM_SETTITLEA turns larger values
// into 0, and Paint calls this only for values above 0.
void DrawIconGlyph(HDC dc, int icon, int x, int y) {
  const COLORREF colours[4] = {0, RGB(0x1E, 0x6E, 0xD8), RGB(0xF0, 0xB4, 0x00), RGB(0xD8, 0x20, 0x20)};
  HBRUSH b = CreateSolidBrush(colours[icon]);
  HGDIOBJ oldBrush = SelectObject(dc, b);
  // Without a pen the shape is filled but gets no outline.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  if (icon == TTI_WARNING) {
    POINT tri[3] = {{x + kIcon / 2, y}, {x + kIcon, y + kIcon}, {x, y + kIcon}};
    Polygon(dc, tri, 3);
  } else {
    Ellipse(dc, x, y, x + kIcon, y + kIcon);
  }
  // The brush must be out of the DC before it is deleted; the same holds for the pen below.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(b);
  // The mark inside: "i", "!" or a cross.
  HPEN white = CreatePen(PS_SOLID, 2, icon == TTI_WARNING ? RGB(0, 0, 0) : RGB(0xFF, 0xFF, 0xFF));
  oldPen = SelectObject(dc, white);
  const int cx = x + kIcon / 2;
  if (icon == TTI_ERROR) {
    MoveToEx(dc, x + 5, y + 5, nullptr);
    LineTo(dc, x + kIcon - 5, y + kIcon - 5);
    MoveToEx(dc, x + kIcon - 5, y + 5, nullptr);
    LineTo(dc, x + 5, y + kIcon - 5);
  } else if (icon == TTI_INFO) {
    MoveToEx(dc, cx, y + 7, nullptr);
    LineTo(dc, cx, y + kIcon - 3);
    MoveToEx(dc, cx, y + 3, nullptr);
    LineTo(dc, cx, y + 5);
  } else {
    MoveToEx(dc, cx, y + 5, nullptr);
    LineTo(dc, cx, y + kIcon - 6);
    MoveToEx(dc, cx, y + kIcon - 4, nullptr);
    LineTo(dc, cx, y + kIcon - 2);
  }
  SelectObject(dc, oldPen);
  DeleteObject(white);
}

void Paint(HWND hwnd, const Tip& t) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  const bool balloon = Balloon(hwnd);
  // A region of its own, deleted below, unlike the one Show hands over to the window.
  HRGN outline = Outline(balloon, client.right, client.bottom);
  HBRUSH back = CreateSolidBrush(t.backColor);
  FillRgn(dc, outline, back);
  DeleteObject(back);
  // FrameRgn draws a border one pixel wide inside the outline, so it must come after the fill or
  // be painted over.
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRgn(dc, outline, frame, 1, 1);
  DeleteObject(frame);
  DeleteObject(outline);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, t.textColor);
  int y = (balloon ? kStem : 0) + kMargin;
  if (!t.title.empty()) {
    int x = kMargin;
    if (t.icon > 0) {
      DrawIconGlyph(dc, t.icon, x, y);
      x += kIcon + 4;
    }
    HFONT bold = TipFont(true);
    HGDIOBJ old = SelectObject(dc, bold);
    RECT r{x, y, client.right - kMargin, client.bottom};
    DrawTextA(dc, t.title.c_str(), static_cast<int>(t.title.size()), &r, DT_NOPREFIX | DT_SINGLELINE);
    SIZE s{};
    GetTextExtentPoint32A(dc, t.title.c_str(), static_cast<int>(t.title.size()), &s);
    // The title row is at least as high as the icon and is followed by a gap of 4, matching the
    // head height in Show.
    y += std::max<int>(s.cy, t.icon > 0 ? kIcon : 0) + 4;
    SelectObject(dc, old);
    DeleteObject(bold);
  }
  HFONT normal = TipFont(false);
  HGDIOBJ old = SelectObject(dc, normal);
  RECT r{kMargin, y, client.right - kMargin, client.bottom - kMargin};
  DrawTextA(dc, t.text.c_str(), static_cast<int>(t.text.size()), &r, DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(dc, old);
  DeleteObject(normal);
  EndPaint(hwnd, &ps);
}

// Returns the index of the first match, so where tools overlap the one added earlier wins; -1 when
// the point is over none.
int ToolAt(const Tip& t, HWND window, POINT clientPt) {
  for (std::size_t i = 0; i < t.tools.size(); ++i) {
    const Tool& tool = t.tools[i];
    if (tool.hwnd != window) continue;
    if (tool.flags & TTF_IDISHWND) {
      RECT client;
      GetClientRect(window, &client);
      if (client.Contains(clientPt)) return static_cast<int>(i);
    } else if (tool.rect.Contains(clientPt)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A mouse message over one of the tip's windows (relayed or seen by the subclass hook).
void Relay(HWND hwnd, const MSG& m) {
  auto it = Tips().find(hwnd);
  if (it == Tips().end()) return;
  Tip& t = it->second;
  const POINT pt(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
  const int tool = ToolAt(t, m.hwnd, pt);
  // A button press or release hides the tip or cancels a pending one. Since current stays, moving
  // on within the same tool does not bring it back.
  if (m.message != WM_MOUSEMOVE) {
    Pop(hwnd, t);
    return;
  }
  if (tool != t.current) {
    // Read before Pop, which clears shown.
    const bool reshow = t.shown || t.recentlyShown;
    Pop(hwnd, t);
    t.current = tool;
    // Going straight from one tool to the next uses the shorter reshow delay: at the 500 ms
    // default, 100 instead of 500. SetTimer with the same id replaces a timer still running.
    if (tool >= 0) SetTimer(hwnd, kShowTimer, static_cast<UINT>(std::max(1, Delay(t, reshow ? TTDT_RESHOW : TTDT_INITIAL))), nullptr);
    else t.recentlyShown = false;
  }
}

bool IsMouseMessage(UINT msg) {
  return msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_RBUTTONDOWN ||
         msg == WM_RBUTTONUP || msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP || msg == WM_LBUTTONDBLCLK;
}

// Tools added with TTF_SUBCLASS: the control sees their windows' mouse messages itself.
LRESULT RelayHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && m && IsMouseMessage(m->message)) {
    // Handles are copied first and looked up again one by one, since a notification sent on the
    // way may create or destroy tips and upset a loop over the map.
    std::vector<HWND> tips;
    for (auto& [hwnd, t] : Tips()) tips.push_back(hwnd);
    for (HWND hwnd : tips) {
      auto it = Tips().find(hwnd);
      if (it == Tips().end()) continue;
      Tip& t = it->second;
      const bool subclassed = std::any_of(t.tools.begin(), t.tools.end(), [&](const Tool& tool) {
        return (tool.flags & TTF_SUBCLASS) && tool.hwnd == m->hwnd;
      });
      if (subclassed) {
        // For a subclassed window the hook does what TTM_RELAYEVENT does for a program that passes
        // its messages on itself.
        Relay(hwnd, *m);
      } else if (t.current >= 0 && m->message == WM_MOUSEMOVE && m->hwnd != hwnd) {
        // The pointer went over another window.
        Pop(hwnd, t);
        t.current = -1;
        t.recentlyShown = false;
      }
    }
  }
  return CallNextHookEx(g_relayHook, code, wParam, lParam);
}

// Call this after each change to the tools or to Tips. The hook is kept only while some tool has
// TTF_SUBCLASS, so other programs' message loops pay nothing for it.
void UpdateHook() {
  const bool needed = std::any_of(Tips().begin(), Tips().end(), [](const auto& e) {
    return std::any_of(e.second.tools.begin(), e.second.tools.end(), [](const Tool& t) { return t.flags & TTF_SUBCLASS; });
  });
  // The hook covers the calling thread's message queue.
  if (needed && !g_relayHook) g_relayHook = SetWindowsHookEx(WH_GETMESSAGE, RelayHook, nullptr, GetCurrentThreadId());
  if (!needed && g_relayHook) {
    UnhookWindowsHookEx(g_relayHook);
    g_relayHook = nullptr;
  }
}

LRESULT ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      Tip t;
      t.textColor = GetSysColor(COLOR_INFOTEXT);
      t.backColor = GetSysColor(COLOR_INFOBK);
      Tips()[hwnd] = t;
      return TRUE;
    }
    case WM_NCDESTROY:
      // The entry goes first, so that UpdateHook no longer counts this window's tools.
      Tips().erase(hwnd);
      UpdateHook();
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default: break;
  }
  // Messages can arrive before WM_NCCREATE or after WM_NCDESTROY, when the window has no state.
  auto it = Tips().find(hwnd);
  if (it == Tips().end()) return DefWindowProc(hwnd, msg, wParam, lParam);
  Tip& t = it->second;
  switch (msg) {
    case WM_PAINT: Paint(hwnd, t); return 0;
    // Claims the background as erased, because Paint fills the whole outline itself; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    // Lets the mouse through to the window below, so a tip under the pointer does not take the
    // moves its tool needs.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_TIMER:
      if (wParam == kShowTimer) Show(hwnd, t);
      else if (wParam == kPopTimer) {
        Pop(hwnd, t);
      }
      return 0;
    case TTM_ACTIVATE:
      t.active = wParam != 0;
      if (!t.active) Pop(hwnd, t);
      return 0;
    case TTM_ADDTOOLA: {
      const auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (!ti) return FALSE;
      Tool tool;
      tool.flags = ti->uFlags;
      tool.hwnd = ti->hwnd;
      tool.id = ti->uId;
      tool.rect = ti->rect;
      // LPSTR_TEXTCALLBACK is a marker and not a string, so it must be ruled out before the text
      // is copied.
      tool.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
      if (!tool.callback && ti->lpszText) tool.text = ti->lpszText;
      t.tools.push_back(tool);
      UpdateHook();
      return TRUE;
    }
    case TTM_DELTOOLA: {
      const auto* ti = reinterpret_cast<const TOOLINFOA*>(lParam);
      if (!ti) return 0;
      // Pop comes before the erase because it uses current to find the tool that gets TTN_POP.
      // After the erase that index could name another tool.
      Pop(hwnd, t);
      t.current = -1;
      std::erase_if(t.tools, [&](const Tool& tool) { return tool.hwnd == ti->hwnd && tool.id == ti->uId; });
      UpdateHook();
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(t.tools.size());
    case TTM_RELAYEVENT:
      if (const auto* m = reinterpret_cast<const MSG*>(lParam); m && IsMouseMessage(m->message)) Relay(hwnd, *m);
      return 0;
    case TTM_SETDELAYTIME:
      if (wParam <= TTDT_INITIAL) {
        // The cast to short makes a low word of 0xFFFF read as -1, and a negative value puts the
        // delay back to the derived one.
        const int value = static_cast<short>(LOWORD(lParam));
        // Setting the automatic delay drops the three explicit ones, so they follow the new value.
        if (wParam == TTDT_AUTOMATIC) std::fill(std::begin(t.delays), std::end(t.delays), -1);
        t.delays[wParam] = value < 0 ? -1 : value;
      }
      return 0;
    case TTM_GETDELAYTIME: return wParam <= TTDT_INITIAL ? Delay(t, wParam) : 0;
    case TTM_SETTIPBKCOLOR: t.backColor = static_cast<COLORREF>(wParam); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TTM_SETTIPTEXTCOLOR: t.textColor = static_cast<COLORREF>(wParam); InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TTM_GETTIPBKCOLOR: return static_cast<LRESULT>(t.backColor);
    case TTM_GETTIPTEXTCOLOR: return static_cast<LRESULT>(t.textColor);
    case TTM_SETTITLEA: {
      const char* title = reinterpret_cast<const char*>(lParam);
      // Longer titles are refused, as the control has always done.
      if (title && std::char_traits<char>::length(title) > 255) return FALSE;
      t.title = title ? title : "";
      // An unknown icon becomes none, which keeps the index in DrawIconGlyph within its table.
      t.icon = wParam <= TTI_ERROR ? static_cast<int>(wParam) : 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TTM_POP:
      Pop(hwnd, t);
      // The pointer's next move over a tool asks for a tip again.
      t.current = -1;
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace winsys::detail {

bool RegisterBuiltinClass(const std::string& name) {
  // False tells the caller that the name is not this class. Both sides are lowered, so case does
  // not matter.
  if (LowerName(name.c_str()) != LowerName(TOOLTIPS_CLASS)) return false;
  WNDCLASS wc;
  wc.lpfnWndProc = ToolTipProc;
  wc.lpszClassName = TOOLTIPS_CLASS;
  wc.style = CS_SAVEBITS;
  if (!RegisterClass(&wc)) return false;
  // Tips are frameless pop-ups above everything that never take the activation.
  auto& cls = S().classes[LowerName(TOOLTIPS_CLASS)];
  cls->forcedStyle = WS_POPUP;
  cls->forcedExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  return true;
}

}  // namespace winsys::detail

namespace winsys {

std::string ToolTipTitle(HWND toolTip) {
  // A window without tip state gives an empty string, the same as a tip without a title.
  auto it = Tips().find(toolTip);
  return it == Tips().end() ? std::string() : it->second.title;
}

}  // namespace winsys

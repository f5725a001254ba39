// Window scroll bars in the non-client area: their state, geometry, drawing and mouse tracking.
#include <algorithm>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Theme.h"
#include "platform/winsys/CommCtrl.h"
#include "platform/winsys/State.h"

using namespace winsys::detail;

namespace {

// Keeps the position, range and page of a window's two built-in scroll bars, draws them with the
// rest of the window frame, and turns mouse presses and drags into scroll messages. The per-window
// state sits in w.bars and w.flat; the one drag or repeat in progress sits in S().scrollTrack.
// Drawing, hit testing and dragging all take their layout from Measure, so what is painted matches
// what the mouse hits. ScrollBarNcDown starts tracking, ScrollBarMouse and the repeat timer
// continue it, and StopTracking clears it. The flat bar functions change only look and sizes and
// share the position state with the ordinary bars.
enum Part { kNone = 0, kArrowLow = 1, kPageLow = 2, kThumb = 3, kPageHigh = 4, kArrowHigh = 5 };

DWORD BarStyle(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// The bar's rectangle in window coordinates.
RECT BarRect(const Window& w, int bar) {
  int sb = BarThickness(w, bar);
  // A bar lies just outside the client rectangle, so the frame layout must already have left room
  // for it. The corner where two bars meet belongs to neither; DrawNonClient fills it.
  if (bar == SB_VERT) return RECT(w.client.right, w.client.top, w.client.right + sb, w.client.bottom);
  return RECT(w.client.left, w.client.bottom, w.client.right, w.client.bottom + sb);
}

int ArrowLength(const Window& w, int bar) {
  // A flat arrow length of 0 falls back to the bar's thickness, which makes the button square.
  if (w.flat.active && w.flat.arrow[bar] > 0) return w.flat.arrow[bar];
  return BarThickness(w, bar);
}

// Layout of one bar, measured along its direction. It is computed afresh from the window state at
// each use, so nothing has to be kept in step.
struct Geometry {
  int length = 0;   // along the bar
  // Length of each of the two arrow buttons, at most half the bar.
  int arrow = 0;
  int thumbStart = 0, thumbLength = 0;  // from the bar's start; 0 length: no thumb
};

// The highest position the thumb can reach, where the last page just fits. With max 99 and page 10
// it is 99 - 9 = 90; a page of 0 or 1 gives max itself.
int MaxPos(const ScrollBarState& s) { return s.max - std::max<int>(static_cast<int>(s.page) - 1, 0); }

bool Scrollable(const ScrollBarState& s) {
  // A page that covers the whole range leaves nowhere to go. For 0 to 99, page 99 still scrolls
  // (positions 0 and 1) but page 100 does not.
  return s.max > s.min && (s.page == 0 || static_cast<int>(s.page) <= s.max - s.min);
}

// Takes pos as a parameter so that DrawBar can pass the drag position and the others the settled
// one. Example: length 200, arrows 17, range 0 to 99, page 10, pos 45. The track is 166, the thumb
// 166 * 10 / 100 = 16, the offset (166 - 16) * 45 / 90 = 75, so the thumb starts at 92.
Geometry Measure(const Window& w, int bar, int pos) {
  const ScrollBarState& s = w.bars[bar];
  RECT r = BarRect(w, bar);
  Geometry g;
  g.length = bar == SB_VERT ? r.Height() : r.Width();
  int sb = ArrowLength(w, bar);
  // In a very short bar the two arrows share the length: 20 pixels with 17 pixel arrows gives 10
  // each and no track.
  g.arrow = std::min(sb, g.length / 2);
  int track = g.length - 2 * g.arrow;
  // Leaving here keeps thumbLength at 0, which callers read as "no thumb". A track under 8 pixels
  // could not hold the minimum thumb used below.
  if (!Scrollable(s) || s.disabledNoScroll || track < 8) return g;
  int range = s.max - s.min + 1;
  // The product is formed in 64 bits because track times page can exceed an int for large ranges.
  // Without a page size the thumb is as long as an arrow button.
  g.thumbLength = s.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * s.page / range)) : sb;
  g.thumbLength = std::min(g.thumbLength, track);
  int span = MaxPos(s) - s.min;
  // The thumb travels only over the track left free by its own length, so at MaxPos its end
  // touches the high arrow. A span of 0 would divide by zero.
  int offset = span > 0 ? static_cast<int>(static_cast<long long>(track - g.thumbLength) * (pos - s.min) / span) : 0;
  g.thumbStart = g.arrow + offset;
  return g;
}

// Uses the settled pos, not trackPos. Sections include their start and exclude their end: with a
// thumb at 92 of length 16, offset 91 is kPageLow, 92 to 107 kThumb and 108 kPageHigh.
int PartAt(const Window& w, int bar, POINT windowPt) {
  RECT r = BarRect(w, bar);
  if (!r.Contains(windowPt)) return kNone;
  int along = bar == SB_VERT ? windowPt.y - r.top : windowPt.x - r.left;
  Geometry g = Measure(w, bar, w.bars[bar].pos);
  if (along < g.arrow) return kArrowLow;
  if (along >= g.length - g.arrow) return kArrowHigh;
  // Without a thumb the arrows are still reported, but the track between them counts as no part.
  if (g.thumbLength == 0) return kNone;
  if (along < g.thumbStart) return kPageLow;
  if (along < g.thumbStart + g.thumbLength) return kThumb;
  return kPageHigh;
}

POINT WindowPoint(HWND hwnd, POINT screenPt) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  return POINT(screenPt.x - wr.left, screenPt.y - wr.top);
}

void SendScroll(HWND hwnd, int bar, WORD code, int pos) {
  // The message carries only the low 16 bits of the position: 70000 arrives as 4464. During a
  // thumb drag a handler can read the full value from nTrackPos through GetScrollInfo.
  SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

// One set of codes serves both directions, since SB_LINEUP and SB_LINELEFT, and likewise the other
// pairs, have the same values.
WORD CodeFor(int part) {
  switch (part) {
    case kArrowLow: return SB_LINEUP;
    case kArrowHigh: return SB_LINEDOWN;
    case kPageLow: return SB_PAGEUP;
    case kPageHigh: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

void StopTracking() {
  auto& t = S().scrollTrack;
  // The timer must be ended before the reset below, which forgets its id.
  if (t.timer) KillInternalTimer(t.timer);
  t = ScrollTrack();
  // The mouse stays captured if a window holds the capture itself; only the scroll bar's own claim
  // ends.
  winsys::CurrentBackend().CaptureMouse(S().capture != nullptr);
}

// Timer callback that repeats an arrow or page step while the button is held.
void RepeatStep() {
  auto& t = S().scrollTrack;
  Window* w = Win(t.hwnd);
  if (!t.active || !w) {
    StopTracking();
    return;
  }
  // Paging stops once the thumb reaches the pointer.
  int now = PartAt(*w, t.bar, WindowPoint(t.hwnd, S().cursorPos));
  // If the pointer has left the pressed part, nothing is sent, but the timer goes on, so stepping
  // resumes when the pointer returns.
  if (now == t.part) SendScroll(t.hwnd, t.bar, CodeFor(t.part), 0);
  // The handler may have ended the tracking during SendScroll, so the state is read again. The
  // first delay of 400 ms is replaced here by the 50 ms repeat.
  if (S().scrollTrack.active && S().scrollTrack.timer) {
    KillInternalTimer(S().scrollTrack.timer);
    S().scrollTrack.timer = SetInternalTimer(50, RepeatStep);
  }
}

// A small filled triangle pointing along the bar (towards the low or the high end).
void Arrow(HDC dc, const RECT& r, bool vert, bool towardsHigh, COLORREF colour) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // A 17 by 17 button gives n = 4: rows 1, 3, 5 and 7 pixels wide, with the tip two pixels from
  // the centre.
  const int n = std::max(2, std::min(r.Width(), r.Height()) / 4);
  HBRUSH b = CreateSolidBrush(colour);
  for (int i = 0; i < n; ++i) {
    // Row i of the triangle, from its tip.
    const int along = towardsHigh ? n / 2 - i : -n / 2 + i;
    RECT line = vert ? RECT(cx - i, cy + along, cx + i + 1, cy + along + 1)
                     : RECT(cx + along, cy - i, cx + along + 1, cy + i + 1);
    FillRect(dc, &line, b);
  }
  DeleteObject(b);
}

// Flat bars: a plain track in the bar's colour, arrows and thumb as flat buttons; the Encarta style
// gives them a thin raised edge.
void DrawFlatBar(const Window& w, HDC dc, int bar, bool disabled, const RECT& low, const RECT& high, const RECT& track,
                 const RECT& thumb) {
  const bool vert = bar == SB_VERT;
  const COLORREF back = w.flat.background[bar];
  // 0xFFFFFFFF means the bar has no colour of its own, and the system scroll bar colour is used.
  // Only a brush created here is deleted; the system brush is not ours.
  HBRUSH trackBrush = back == 0xFFFFFFFF ? nullptr : CreateSolidBrush(back);
  FillRect(dc, &track, trackBrush ? trackBrush : GetSysColorBrush(COLOR_SCROLLBAR));
  if (trackBrush) DeleteObject(trackBrush);
  const bool encarta = w.flat.mode[bar] == FSB_ENCARTA_MODE;
  const COLORREF glyph = GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  auto button = [&](RECT r) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (encarta) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    else FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  };
  button(low);
  button(high);
  Arrow(dc, low, vert, false, glyph);
  Arrow(dc, high, vert, true, glyph);
  // The caller passes an empty rectangle when there is no thumb.
  if (thumb.right > thumb.left && thumb.bottom > thumb.top) button(thumb);
}

void DrawBar(HWND hwnd, HDC dc, int bar) {
  // Not checked for null: DrawNonClient has already looked the window up.
  Window* w = Win(hwnd);
  const ScrollBarState& s = w->bars[bar];
  RECT r = BarRect(*w, bar);
  bool disabled = s.disabledNoScroll || !IsWindowEnabled(hwnd) || !Scrollable(s);
  // During a drag the thumb is drawn at trackPos, so it follows the pointer even if the
  // application does not update the position until the button is released.
  Geometry g = Measure(*w, bar, S().scrollTrack.active && S().scrollTrack.hwnd == hwnd && S().scrollTrack.bar == bar &&
                                        S().scrollTrack.part == kThumb ? s.trackPos : s.pos);
  bool vert = bar == SB_VERT;
  auto span = [&](int from, int to) {
    return vert ? RECT(r.left, r.top + from, r.right, r.top + to) : RECT(r.left + from, r.top, r.left + to, r.bottom);
  };
  RECT low = span(0, g.arrow), high = span(g.length - g.arrow, g.length);
  RECT track = span(g.arrow, g.length - g.arrow);
  // Flat bars in regular mode go on to the ordinary drawing below but keep their own thickness and
  // arrow length.
  if (w->flat.active && w->flat.mode[bar] != FSB_REGULAR_MODE) {
    DrawFlatBar(*w, dc, bar, disabled, low, high, track,
                g.thumbLength > 0 ? span(g.thumbStart, g.thumbStart + g.thumbLength) : RECT());
    return;
  }
  // Null when no theme applies; the classic controls at the end are then drawn.
  HTHEME theme = OpenThemeData(hwnd, "scrollbar");
  if (theme) {
    bool lowOff = disabled || (s.arrowsDisabled & ESB_DISABLE_LTUP);
    bool highOff = disabled || (s.arrowsDisabled & ESB_DISABLE_RTDN);
    int lowState = vert ? (lowOff ? int(ABS_UPDISABLED) : int(ABS_UPNORMAL)) : (lowOff ? int(ABS_LEFTDISABLED) : int(ABS_LEFTNORMAL));
    int highState = vert ? (highOff ? int(ABS_DOWNDISABLED) : int(ABS_DOWNNORMAL)) : (highOff ? int(ABS_RIGHTDISABLED) : int(ABS_RIGHTNORMAL));
    // One track part is stretched over the whole space between the arrows, and the thumb is
    // painted over it.
    DrawThemeBackground(theme, dc, vert ? SBP_LOWERTRACKVERT : SBP_LOWERTRACKHORZ, disabled ? SCRBS_DISABLED : SCRBS_NORMAL, &track, nullptr);
    DrawThemeBackground(theme, dc, SBP_ARROWBTN, lowState, &low, nullptr);
    DrawThemeBackground(theme, dc, SBP_ARROWBTN, highState, &high, nullptr);
    if (g.thumbLength > 0) {
      RECT thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
      DrawThemeBackground(theme, dc, vert ? SBP_THUMBBTNVERT : SBP_THUMBBTNHORZ, SCRBS_NORMAL, &thumb, nullptr);
    }
    CloseThemeData(theme);
    return;
  }
  FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
  UINT off = disabled ? static_cast<UINT>(DFCS_INACTIVE) : 0u;
  DrawFrameControl(dc, &low, DFC_SCROLL, (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | off);
  DrawFrameControl(dc, &high, DFC_SCROLL, (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | off);
  if (g.thumbLength > 0) {
    RECT thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
}

}  // namespace

namespace winsys::detail {

int BarThickness(const Window& w, int bar) {
  if (w.flat.active && w.flat.thickness[bar] > 0) return w.flat.thickness[bar];
  return GetSystemMetrics(bar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// Works from the outside in: each edge drawn with BF_ADJUST shrinks r, so the next one falls
// inside it. The bars do not depend on r, as they are placed from the client rectangle.
void DrawNonClient(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return;
  RECT whole(0, 0, w->rect.Width(), w->rect.Height());
  // The client area fills the window, so there is no frame to paint.
  if (w->client == whole) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  RECT r = whole;
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so both must be compared; a plain
  // non-zero test would also accept a window with just a border. Top-level windows with a caption
  // get no border drawn here.
  bool nativeFrame = !w->parent && (w->style & WS_CAPTION) == WS_CAPTION;
  if (!nativeFrame) {
    if (w->style & (WS_THICKFRAME | WS_DLGFRAME)) {
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    } else if (w->style & WS_BORDER) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
  }
  if (IsMDIChildWindow(*w)) DrawMDIChildCaption(hwnd, dc);
  if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (w->style & WS_VSCROLL) DrawBar(hwnd, dc, SB_VERT);
  if (w->style & WS_HSCROLL) DrawBar(hwnd, dc, SB_HORZ);
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT corner(w->client.right, w->client.bottom, w->client.right + BarThickness(*w, SB_VERT),
                w->client.bottom + BarThickness(*w, SB_HORZ));
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(hwnd, dc);
}

// Returns false, with no state changed, when the press hits nothing that can scroll: a disabled
// window or bar, a missing bar, an empty part or a disabled arrow. Otherwise it starts tracking
// and sends the first message at once.
bool ScrollBarNcDown(HWND hwnd, int hit, POINT screenPt) {
  Window* w = Win(hwnd);
  if (!w || !IsWindowEnabled(hwnd)) return false;
  int bar = hit == HTVSCROLL ? SB_VERT : SB_HORZ;
  if (!(w->style & BarStyle(bar))) return false;
  const ScrollBarState& s = w->bars[bar];
  if (s.disabledNoScroll || !Scrollable(s)) return false;
  POINT wp = WindowPoint(hwnd, screenPt);
  int part = PartAt(*w, bar, wp);
  if (part == kNone) return false;
  if ((part == kArrowLow && (s.arrowsDisabled & ESB_DISABLE_LTUP)) ||
      (part == kArrowHigh && (s.arrowsDisabled & ESB_DISABLE_RTDN)))
    return false;
  auto& t = S().scrollTrack;
  // Ends any earlier tracking and its timer. It must come before the fields are filled, because it
  // resets the same object that t refers to.
  StopTracking();
  t.hwnd = hwnd;
  t.bar = bar;
  t.part = part;
  t.active = true;
  winsys::CurrentBackend().CaptureMouse(true);
  if (part == kThumb) {
    Geometry g = Measure(*w, bar, s.pos);
    RECT r = BarRect(*w, bar);
    int along = bar == SB_VERT ? wp.y - r.top : wp.x - r.left;
    // Where within the thumb it was grabbed, so that it does not jump to the pointer. Pressing at
    // 100 on a thumb that starts at 92 stores 8.
    t.grabOffset = along - g.thumbStart;
    // Set before the message goes out, so that a handler asking for nTrackPos does not get the
    // value of an earlier drag.
    w->bars[bar].trackPos = s.pos;
    SendScroll(hwnd, bar, SB_THUMBTRACK, s.pos);
  } else {
    SendScroll(hwnd, bar, CodeFor(part), 0);
    // The handler may have ended the tracking, for instance by running its own message loop; a
    // timer started then would have nothing to repeat.
    if (S().scrollTrack.active) S().scrollTrack.timer = SetInternalTimer(400, RepeatStep);
  }
  return true;
}

// WM_MOUSEMOVE moves a dragged thumb; any other message ends the tracking.
void ScrollBarMouse(UINT msg, POINT screenPt) {
  auto& t = S().scrollTrack;
  Window* w = Win(t.hwnd);
  if (!t.active || !w) {
    StopTracking();
    return;
  }
  HWND hwnd = t.hwnd;
  int bar = t.bar;
  if (msg == WM_MOUSEMOVE) {
    // Held arrows and pages are handled by RepeatStep, which looks at the pointer itself.
    if (t.part != kThumb) return;
    ScrollBarState& s = w->bars[bar];
    Geometry g = Measure(*w, bar, s.pos);
    RECT r = BarRect(*w, bar);
    int along = (bar == SB_VERT ? WindowPoint(hwnd, screenPt).y - r.top : WindowPoint(hwnd, screenPt).x - r.left) - t.grabOffset;
    // The free travel of the thumb, not the whole track.
    int track = g.length - 2 * g.arrow - g.thumbLength;
    int span = MaxPos(s) - s.min;
    int pos = s.min;
    // The inverse of the offset in Measure, rounded to the nearest position and kept within the
    // travel. With arrows 17, travel 150 and span 90, a grab offset of 8 and the pointer at 110
    // give along = 102, and (85 * 90 + 75) / 150 = 51.
    if (track > 0) pos = s.min + static_cast<int>((static_cast<long long>(std::clamp(along - g.arrow, 0, track)) * span + track / 2) / track);
    // Several pixels can map to one position, so a message is sent only when the position changes.
    if (pos != s.trackPos) {
      s.trackPos = pos;
      SendScroll(hwnd, bar, SB_THUMBTRACK, pos);
      InvalidateFrame(hwnd);
    }
    return;
  }
  // Button up or cancel.
  int part = t.part;
  int trackPos = w->bars[bar].trackPos;
  StopTracking();
  // Only a real release commits the position. After a cancel just SB_ENDSCROLL follows, and the
  // repaint puts the thumb back at pos.
  if (part == kThumb && msg == WM_LBUTTONUP) SendScroll(hwnd, bar, SB_THUMBPOSITION, trackPos);
  // Each handler may destroy the window, so the handle is looked up again before every further
  // use.
  if (Win(hwnd)) SendScroll(hwnd, bar, SB_ENDSCROLL, 0);
  if (Win(hwnd)) InvalidateFrame(hwnd);
}

}  // namespace winsys::detail

namespace {

void ShowBar(HWND hwnd, int bar, bool show) {
  Window* w = Win(hwnd);
  if (!w) return;
  DWORD flag = BarStyle(bar);
  bool has = (w->style & flag) != 0;
  // Leaving here when nothing changes avoids a needless new frame layout.
  if (has == show) return;
  if (show) w->style |= flag;
  else w->style &= ~flag;
  // The style is already changed, so the new layout sees it. The zero position and size are
  // ignored because of the flags.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

// Applies range, page and position in that order, since each is limited by the one before, and
// returns the position actually kept.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  Window* w = Win(hwnd);
  if (!w || !info || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBarState& s = w->bars[bar];
  if (info->fMask & SIF_RANGE) {
    s.min = info->nMin;
    // A reversed range collapses to the single position nMin.
    s.max = std::max(info->nMin, info->nMax);
  }
  // The page is at most the number of positions: for 0 to 99 a page of 150 becomes 100.
  if (info->fMask & SIF_PAGE) s.page = std::min<UINT>(info->nPage, static_cast<UINT>(s.max - s.min + 1));
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  // Runs for every call, so a smaller range or larger page also pulls the old position in. A new
  // range without a new page can leave MaxPos below min; the inner max keeps the bounds of clamp
  // in order.
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, MaxPos(s)));
  // A change of position alone never shows or hides the bar.
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool need = Scrollable(s);
    if (info->fMask & SIF_DISABLENOSCROLL) {
      // With SIF_DISABLENOSCROLL a bar that is not needed stays visible but disabled, so the
      // client area keeps its size.
      s.disabledNoScroll = !need;
      ShowBar(hwnd, bar, true);
    } else {
      s.disabledNoScroll = false;
      ShowBar(hwnd, bar, need);
    }
  }
  if (redraw && Win(hwnd)) InvalidateFrame(hwnd);
  // Looked up afresh, since showing or hiding the bar changes the frame and w may no longer be
  // valid.
  return Win(hwnd) ? Win(hwnd)->bars[bar].pos : 0;
}

// Fills only the fields named in fMask and leaves the others as the caller set them.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  Window* w = Win(hwnd);
  if (!w || !info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const ScrollBarState& s = w->bars[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) {
    bool tracking = S().scrollTrack.active && S().scrollTrack.hwnd == hwnd && S().scrollTrack.bar == bar;
    // Outside a drag of this very bar trackPos is stale, so the settled position is given.
    info->nTrackPos = tracking ? s.trackPos : s.pos;
  }
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Window* w = Win(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  // Read before the update, because the function returns the previous position, unlike
  // SetScrollInfo.
  int old = w->bars[bar].pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Window* w = Win(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return w->bars[bar].pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  return SetScrollInfo(hwnd, bar, &si, redraw) >= 0 && Win(hwnd) ? TRUE : FALSE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  Window* w = Win(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  if (minPos) *minPos = w->bars[bar].min;
  if (maxPos) *maxPos = w->bars[bar].max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!Win(hwnd)) return FALSE;
  if (bar == SB_BOTH) {
    // ShowBar looks the window up itself, so the second call is harmless if the first one
    // destroyed it.
    ShowBar(hwnd, SB_HORZ, show);
    ShowBar(hwnd, SB_VERT, show);
  } else if (bar == SB_HORZ || bar == SB_VERT) {
    ShowBar(hwnd, bar, show);
  } else {
    return FALSE;
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  // The new flags replace the old ones, so 0 enables both arrows again.
  if (bar == SB_BOTH || bar == static_cast<UINT>(SB_HORZ)) w->bars[SB_HORZ].arrowsDisabled = arrows;
  if (bar == SB_BOTH || bar == static_cast<UINT>(SB_VERT)) w->bars[SB_VERT].arrowsDisabled = arrows;
  InvalidateFrame(hwnd);
  return TRUE;
}

// ---- flat scroll bars -------------------------------------------------------------------------------

namespace {

// The frame changes with the bars' thickness: the client area is laid out again.
void FrameChanged(HWND hwnd) {
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

BOOL InitializeFlatSB(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return FALSE;
  // A second call keeps the styles, colours and sizes already set.
  if (!w->flat.active) {
    w->flat = FlatBarState();
    w->flat.active = true;
    w->flat.mode[SB_HORZ] = w->flat.mode[SB_VERT] = FSB_FLAT_MODE;
    InvalidateFrame(hwnd);
  }
  return TRUE;
}

// Succeeds also when flat bars were not active; only an unknown window gives E_FAIL.
HRESULT UninitializeFlatSB(HWND hwnd) {
  Window* w = Win(hwnd);
  if (!w) return E_FAIL;
  if (!w->flat.active) return S_OK;
  w->flat = FlatBarState();
  // Dropping a custom thickness changes the room the bars take, so a repaint alone would not do.
  FrameChanged(hwnd);
  if (Win(hwnd)) InvalidateFrame(hwnd);
  return S_OK;
}

// Position and range are the same for flat and ordinary bars, so the call is simply passed on.
int FlatSB_SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  return SetScrollInfo(hwnd, bar, info, redraw);
}

BOOL FlatSB_GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) { return GetScrollInfo(hwnd, bar, info); }

BOOL FlatSB_SetScrollProp(HWND hwnd, UINT index, INT_PTR value, BOOL redraw) {
  Window* w = Win(hwnd);
  if (!w || !w->flat.active) return FALSE;
  FlatBarState& f = w->flat;
  // Set only when the thickness changes, as that alters the client area. Arrow lengths lie along
  // the bar and need just a repaint.
  bool frame = false;
  switch (index) {
    case WSB_PROP_VSTYLE: f.mode[SB_VERT] = static_cast<int>(value); break;
    case WSB_PROP_HSTYLE: f.mode[SB_HORZ] = static_cast<int>(value); break;
    case WSB_PROP_VBKGCOLOR: f.background[SB_VERT] = static_cast<COLORREF>(value); break;
    case WSB_PROP_HBKGCOLOR: f.background[SB_HORZ] = static_cast<COLORREF>(value); break;
    // The comparison must come before the assignment, or a change would never be noticed.
    case WSB_PROP_CXVSCROLL: frame = f.thickness[SB_VERT] != value; f.thickness[SB_VERT] = static_cast<int>(value); break;
    case WSB_PROP_CYHSCROLL: frame = f.thickness[SB_HORZ] != value; f.thickness[SB_HORZ] = static_cast<int>(value); break;
    case WSB_PROP_CYVSCROLL: f.arrow[SB_VERT] = static_cast<int>(value); break;
    case WSB_PROP_CXHSCROLL: f.arrow[SB_HORZ] = static_cast<int>(value); break;
    default: return FALSE;
  }
  // Done even when redraw is false, because the layout must match the new thickness.
  if (frame) FrameChanged(hwnd);
  if (redraw && Win(hwnd)) InvalidateFrame(hwnd);
  return TRUE;
}

// Also works while flat bars are inactive, and then reports the regular mode. Sizes are those in
// effect: a stored thickness of 0 reads back as the system metric.
BOOL FlatSB_GetScrollProp(HWND hwnd, UINT index, INT_PTR* value) {
  Window* w = Win(hwnd);
  if (!w || !value) return FALSE;
  const FlatBarState& f = w->flat;
  switch (index) {
    case WSB_PROP_VSTYLE: *value = f.active ? f.mode[SB_VERT] : FSB_REGULAR_MODE; break;
    case WSB_PROP_HSTYLE: *value = f.active ? f.mode[SB_HORZ] : FSB_REGULAR_MODE; break;
    case WSB_PROP_VBKGCOLOR: *value = static_cast<INT_PTR>(f.background[SB_VERT]); break;
    case WSB_PROP_HBKGCOLOR: *value = static_cast<INT_PTR>(f.background[SB_HORZ]); break;
    case WSB_PROP_CXVSCROLL: *value = BarThickness(*w, SB_VERT); break;
    case WSB_PROP_CYHSCROLL: *value = BarThickness(*w, SB_HORZ); break;
    case WSB_PROP_CYVSCROLL: *value = ArrowLength(*w, SB_VERT); break;
    case WSB_PROP_CXHSCROLL: *value = ArrowLength(*w, SB_HORZ); break;
    default: return FALSE;
  }
  return TRUE;
}

BOOL FlatSB_ShowScrollBar(HWND hwnd, int bar, BOOL show) { return ShowScrollBar(hwnd, bar, show); }

#pragma once
// Internal state of the window system, shared by its translation units. Not part of the API.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/winsys/Backend.h"
#include "platform/winsys/WinSys.h"
#include "platform/winsys/WinSysControl.h"

typedef struct _cairo_surface cairo_surface_t;

namespace winsys::detail {

// A set of pixels as non-overlapping rectangles; the update and visible regions are kept in these.
class RectSet {
 public:
  RectSet() = default;
  explicit RectSet(const RECT& r) { Add(r); }
  void Add(const RECT& r);
  void Add(const RectSet& other) { for (const RECT& r : other.rects_) Add(r); }
  void Subtract(const RECT& r);
  void Subtract(const RectSet& other) { for (const RECT& r : other.rects_) Subtract(r); }
  void Intersect(const RECT& r);
  void Intersect(const RectSet& other);
  void Offset(int dx, int dy);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  bool Contains(POINT p) const;
  bool Intersects(const RECT& r) const;
  RECT Bounds() const;
  const std::vector<RECT>& Rects() const { return rects_; }
  static constexpr std::size_t kMaxRects = 48;

 private:
  std::vector<RECT> rects_;
};

// Inline: scrolling and invalidating clip with it several times a call.
inline RECT IntersectRects(const RECT& a, const RECT& b) {
  RECT r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
  if (r.IsEmpty()) return RECT();
  return r;
}
RECT OffsetRectBy(const RECT& r, int dx, int dy);

struct WindowClass {
  std::string name;
  bool unicode = false;  // registered by RegisterClassW: its windows take UTF-16 text and characters
  UINT style = 0;
  WNDPROC proc = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  // Styles every window of a built-in class has, whatever its creator asked for.
  DWORD forcedStyle = 0, forcedExStyle = 0;
};

struct ScrollBarState {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0, trackPos = 0;
  bool disabledNoScroll = false;  // shown disabled because the range needs no scrolling
  UINT arrowsDisabled = 0;        // ESB_ flags
};

// The flat look of a window's two bars (FlatSB_ calls); inactive: the standard look.
struct FlatBarState {
  bool active = false;
  int mode[2] = {0, 0};              // FSB_ mode per bar (SB_HORZ, SB_VERT)
  COLORREF background[2] = {0xFFFFFFFF, 0xFFFFFFFF};  // none set: the system colour
  int thickness[2] = {0, 0};         // 0: the system metric
  int arrow[2] = {0, 0};
};

struct Window {
  HWND handle = nullptr;
  std::u16string imeResult;  // the input method's last result string
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  HWND parent = nullptr, owner = nullptr;
  std::vector<HWND> children;  // bottom to top
  RECT rect;                   // parent's client coordinates; screen coordinates for top-level windows
  RECT client;                 // client rectangle in the window's own coordinates
  std::string text;             // 8-bit windows
  std::u16string wtext;         // windows that take UTF-16 (unicode)
  bool unicode = false;
  LONG_PTR id = 0, userData = 0;
  std::map<std::string, HANDLE> props;
  RectSet update;              // client coordinates
  bool erase = false, ncDirty = false;
  unsigned validations = 0;    // BeginPaint and ValidateRect/Rgn calls so far
  bool redraw = true;
  bool destroying = false;
  bool maximized = false, minimized = false;
  bool hiddenWithOwner = false;  // a palette hidden while its owner is minimised
  RECT normalRect;             // where a maximised window returns to
  HRGN region = nullptr;       // window region, window coordinates; owned
  BYTE alpha = 255;
  COLORREF colorKey = 0;
  DWORD layeredFlags = 0;
  ScrollBarState bars[2];
  FlatBarState flat;
  // Top-level windows only.
  cairo_surface_t* surface = nullptr;
  RectSet dirty;               // surface rectangles not yet presented
  // The pixels last presented and where the screen may differ from them (never presented, exposed,
  // resized, hidden): a repaint that changes no pixel is not sent. Kept in bands of kShownBand
  // columns, each band's rows one after another, so that a small repaint (a status lamp) compares
  // against a page or two rather than a page for each of its rows.
  static constexpr int kShownBand = 64;
  std::vector<uint32_t> shown;
  int shownWidth = 0;  // the surface's width when shown was laid out
  RectSet unshown;
  bool native = false;
  HWND transientFor = nullptr;  // the window of ours it was last shown over (none: owned or first)
  // Client pixels ScrollWindow moved and the surface does not show moved yet: they move before
  // anything draws on the surface, is painted or presented, so that scrolls in a row move them once.
  struct PendingScroll {
    RECT area;            // client coordinates
    int dx = 0, dy = 0;
    POINT origin;         // the client origin on the surface when it was asked for
  };
  std::optional<PendingScroll> scroll;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  std::int64_t interval = 10;
  std::int64_t due = 0;
  TIMERPROC proc = nullptr;
  std::function<void()> internal;  // the window system's own timers (caret, scroll repeat)
  std::function<bool()> ready;     // set: the timer fires only while it answers true
};

// A descriptor the loop's wait covers (the serial port).
struct WakeDescriptor {
  int fd = -1;
  bool reported = false;  // woke a wait already: it wakes another only once it was found drained
};

struct ScrollTrack {
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  int part = 0;  // 1 arrow up/left, 2 page up, 3 thumb, 4 page down, 5 arrow down
  int grabOffset = 0;
  bool active = false;
  UINT_PTR timer = 0;
};

struct SizeMoveTrack {
  HWND hwnd = nullptr;
  int edge = 0;  // 0: moving; WMSZ_ edge while sizing
  POINT start;
  RECT startRect;  // in the parent's client (or screen) coordinates
  bool active = false;
};

struct CaretState {
  HWND hwnd = nullptr;
  int width = 1, height = 1;
  POINT pos;
  int hideLevel = 1;
  bool on = false;  // drawn right now
  bool pending = false;  // to be drawn at the next present (moved while shown)
  bool inputRectStale = false;  // the input method's rectangle follows at the next present
  UINT_PTR timer = 0;
};

// A drag of DoDragDrop: mouse and keys go to it instead of the windows.
struct DragTrack {
  bool active = false;
  bool moved = false;   // the mouse moved (or the 50 ms repeat came) since the drag last looked
  bool escape = false;  // Esc went down since the drag last looked
};

struct MouseTrack {
  HWND hwnd = nullptr;
  DWORD flags = 0;
  bool client = true;
};

struct State {
  std::unique_ptr<Backend> backend;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  // The two windows Win() found last: a control asks for itself and its parent many times in a row.
  std::uintptr_t lastKey[2] = {0, 0};
  Window* lastWindow[2] = {nullptr, nullptr};
  std::uintptr_t nextHandle = 0x10000;
  std::vector<HWND> topLevels;  // bottom to top
  std::map<std::string, std::shared_ptr<WindowClass>> classes;
  std::map<std::string, UINT> registeredMessages;  // by lower-case name
  std::map<UINT, std::string> registeredNames;
  UINT nextRegistered = WM_REGISTERED_FIRST;
  std::deque<MSG> queue;
  // WaitMessage sleeps until something new arrives: whatever the queue, the paint state or the
  // timers held when PeekMessage last looked counts as seen, even where its filter left it.
  std::uint64_t newSerial = 0;   // bumped by everything posted, queued or invalidated
  std::uint64_t seenSerial = 0;  // newSerial as PeekMessage last saw it
  std::int64_t seenAt = -1;      // the clock then: timers due by that time were seen
  bool quitPosted = false;
  int quitCode = 0;
  int sendDepth = 0;
  std::int64_t lastPumpMicros = -1000000;
  DWORD lastMessageTime = 0;
  POINT lastMessagePos;
  std::vector<Timer> timers;
  UINT_PTR nextTimerId = 0x7F00;
  std::vector<WakeDescriptor> wakeDescriptors;
  bool manualClock = false;
  std::int64_t manualNow = 0;
  // Input. keys is the keyboard as the backend last told it (GetAsyncKeyState); GetKeyState
  // answers with the keyboard as it was when the input message being handled was posted, so a key
  // let go in the same batch of events as the press does not look up to the press's handler.
  BYTE keys[256] = {};
  struct KeysAt {
    std::uint64_t serial;
    std::array<BYTE, 256> keys;
  };
  std::deque<KeysAt> inputKeys;  // of input messages still queued, oldest first
  std::array<BYTE, 256> handledKeys{};  // as of the last input message taken from the queue
  std::uint64_t nextInputSerial = 0;
  BYTE layoutChar[256] = {};
  // Key data of the character key held down last: text typed by it carries it too.
  int lastCharKey = 0;
  LPARAM lastKeyData = 0;
  POINT cursorPos;
  HWND focus = nullptr, active = nullptr, capture = nullptr;
  bool appActive = false;
  bool nativeActivation = false;  // the backend reports an activation the desktop made
  bool altAlone = false;  // Alt went down and nothing else since: its release opens the menu
  HCURSOR cursor = nullptr;
  int cursorCount = 0;
  MouseTrack mouseTrack;
  HWND lastMouseWindow = nullptr;
  struct { HWND hwnd = nullptr; UINT msg = 0; std::int64_t time = -1000000; POINT pt; } lastClick;
  // The last left press the desktop took for a move or size, and the window that would have got it.
  struct { HWND hwnd = nullptr; std::int64_t time = -1000000; POINT pt; } nativeDrag;
  ScrollTrack scrollTrack;
  SizeMoveTrack sizeMove;
  DragTrack drag;
  CaretState caret;
  // The DCs handed out on windows, with the window and the surface area each may touch (marked
  // dirty when it is released). A slot without a DC is free and keeps its storage for the next:
  // an animation's paint a few times a second allocates nothing for it.
  struct OpenDC {
    HDC dc = nullptr;
    HWND hwnd = nullptr;
    RectSet area;
  };
  std::vector<OpenDC> openDCs;
  // What the loop's looks have to go through, so that they cost what is pending rather than what
  // exists: the windows that may have something to paint (an update region, a frame to draw), and
  // the top-level windows that may have pixels to present. Supersets: an entry whose window is
  // done, or gone, leaves when a look finds it so.
  std::unordered_set<HWND> paintPending;
  // A window known to be in paintPending (null: none): one invalidated again and again (an edit
  // adding lines) is not looked up in the set each time. Forgotten when an entry leaves the set.
  HWND paintNoted = nullptr;
  std::vector<HWND> presentPending;  // few top-level windows: a list that keeps its storage
  // Of those, the ones no look can reach until a window is shown, moved to another parent or
  // given its drawing back (a hidden window keeps what was invalidated before it was hidden).
  std::unordered_set<HWND> paintParked;
  std::unordered_set<HWND> scrollPending;  // windows with a PendingScroll
};

// Inline: the window system looks its state up for nearly every call. Made on first use; a
// function-local static looked up inline would be a call with a guard each time (too big to inline).
State& MakeState();
inline std::atomic<State*> madeState{nullptr};
inline State& S() {
  State* st = madeState.load(std::memory_order_acquire);
  return st ? *st : MakeState();
}
// Null for a handle that is not (or no longer) a window. The two windows found last are answered
// inline: nearly every call looks its window up, and a control asks for itself and its parent.
Window* FindWin(HWND hwnd);
inline Window* Win(HWND hwnd) {
  const auto& st = S();
  const auto key = reinterpret_cast<std::uintptr_t>(hwnd);
  if (key == st.lastKey[0] && key) return st.lastWindow[0];
  if (key == st.lastKey[1] && key) return st.lastWindow[1];
  return FindWin(hwnd);
}
Window& WinOrThrow(HWND hwnd, const char* where);
HWND Root(HWND hwnd);
bool IsVisibleChain(HWND hwnd);
bool IsEnabledChain(HWND hwnd);
// Window's rectangle and client origin in its top-level window's coordinates.
RECT RectInTop(HWND hwnd);
POINT ClientOriginInTop(HWND hwnd);
POINT ClientOriginOnScreen(HWND hwnd);
void RecalcClient(Window& w);
void InvalidateInternal(HWND hwnd, const RectSet& clientRgn, bool erase, bool children);
// Window now has an update region or a frame to draw.
inline void NotePaintPending(HWND hwnd) {
  auto& st = S();
  if (hwnd == st.paintNoted && hwnd) return;
  st.paintPending.insert(hwnd);
  st.paintNoted = hwnd;
}
// A window was shown, moved to another parent or given its drawing back: what it and its children
// have to paint may be reachable again.
inline void UnparkPaints() {
  auto& st = S();
  st.paintPending.insert(st.paintParked.begin(), st.paintParked.end());
  st.paintParked.clear();
}
// Top-level window's surface has rectangles to present.
inline void NotePresentPending(HWND top) {
  auto& pending = S().presentPending;
  if (std::find(pending.begin(), pending.end(), top) == pending.end()) pending.push_back(top);
}
void InvalidateFrame(HWND hwnd);
void MarkParentArea(HWND hwnd);      // the area the window covers, in its parent (or top surface)
void PurgeWindow(HWND hwnd);         // timers and queue entries of a destroyed window
// The keyboard's state is about to change (before it does); an input message taken from the queue
// (its state becomes GetKeyState's); input messages that left the queue otherwise.
void KeysChanging();
void InputTaken(std::uint64_t serial);
void ForgetUnqueuedInput();
void DropWindowFilters(HWND hwnd);   // a destroyed window's message filters
void CancelMouseTrack(HWND hwnd);
void ForgetDropTarget(HWND hwnd);  // a destroyed window's drop target goes with it
void EnsureSurface(Window& top);
void PresentAll();
bool HasPendingPaint(HWND filter);
HWND NextPaintWindow(HWND filter);
// A character as a WM_CHAR to an 8-bit window carries it: its byte, or HeldCharParam when the
// code page lacks it ("?" for a code point that is no character).
WPARAM AnsiCharParam(char32_t cp);
void ScrollBarMouse(UINT msg, POINT screenPt);
bool StartSizeMove(HWND hwnd, int edge);
void SizeMoveMouse(UINT msg, POINT screenPt);
bool ScrollBarNcDown(HWND hwnd, int hit, POINT screenPt);
// The thickness of a window's bar (SB_HORZ: its height, SB_VERT: its width), flat bars' own or the system's.
int BarThickness(const Window& w, int bar);
void DrawNonClient(HWND hwnd);
// Registers a class of the common controls on its first use; false for any other name.
bool RegisterBuiltinClass(const std::string& name);
bool RegisterMDIClientClass(const std::string& name);
// MDI children: windows with WS_EX_MDICHILD inside an MDI client, whose frame the window system draws.
bool IsMDIChildWindow(const Window& w);
bool MDIChildFrameless(const Window& w);  // maximised: no frame at all
void MDIChildCalcSize(const Window& w, RECT* r);  // the caption off the top (after the border)
void DrawMDIChildCaption(HWND hwnd, HDC dc);
LRESULT MDIChildHitTest(const Window& w, POINT windowPt);  // outside the client area
bool MDIChildNcButton(HWND hwnd, UINT msg, int hit);  // the caption's boxes pressed and released
bool MDIShowWindow(HWND hwnd, int cmd);  // maximise, minimise, restore of a child; false: not one
void MDIChildShown(HWND hwnd, bool shown, bool activate);
void MDIChildPressed(HWND target);  // a press in (a window of) a child activates it
void MDIChildTextChanged(HWND hwnd);
// Class names compare without case.
std::string LowerName(const char* name);
void ReleaseCaretFor(HWND hwnd);
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);
// Takes a shown caret of the window off its pixels, to be drawn again at the next present.
void CaretOffUntilPresent(HWND hwnd);
// Moves the pixels that ScrollWindow left to move (before anything draws, paints or presents).
void MakePendingScrolls();
// Draws a caret that moved since the last present (called before presenting).
void DrawPendingCaret();
UINT_PTR SetInternalTimer(std::int64_t interval, std::function<void()> fn);
void KillInternalTimer(UINT_PTR id);
LPARAM PointToLParam(POINT p);
std::string AnsiText(const Window& w);
std::u16string WideText(const Window& w);
// Creation shared by the 8-bit and the wide call; name is 8-bit text or UTF-16 as wideName says.
HWND CreateWindowInternal(DWORD exStyle, const std::string& className, const void* name, bool wideName, DWORD style,
                          int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
WPARAM MouseKeyFlags();
void DestroyAll();
void ActivateAnotherWindow(HWND leaving);
void PalettesFollowOwner(HWND top, bool minimized);
// The highest enabled window shown over top (its owned windows and those the desktop keeps above
// it, and theirs): the dialog a disabled window waits for. Null when there is none.
HWND EnabledWindowOver(HWND top);
void RaiseWithOwned(HWND top);  // to the top of its band of the z-order, its owned windows above it  // the active window goes away: its owner or the next one
// The earliest due time of the timers due after a moment (internal timers at any time); -1: none.
std::int64_t NextTimerDue(std::int64_t after = std::numeric_limits<std::int64_t>::min());
void RunGetMessageHooks(MSG* msg, UINT removeFlags);
// The descriptors a wait covers now (the program's, unless they woke a wait already and wait to be
// drained; the signal pipe), and what a wait found on them.
// Room for the wake set of one wait without allocating (a loop waits a few times a second): the
// set goes into buffer, or into spill when it holds more.
struct WakeRoom {
  std::array<pollfd, 8> buffer;
  std::vector<pollfd> spill;
};
std::span<pollfd> WakeSet(WakeRoom& room);
void NoteWoken(std::span<const pollfd> wake);
// A termination signal came: its handler runs (once).
void RunTerminationRequest();

}  // namespace winsys::detail

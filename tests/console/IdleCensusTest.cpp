// The console at rest on a silent line: what wakes it and what it repaints. Every timer message and
// every paint is counted through a message hook and the console's timers' events; a repaint must
// change what the screen shows, and only the receive lamp's panel may change.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConsoleFixture.h"
#include "link/Protocol.h"
#include "platform/forms/Screen.h"
#include "platform/forms/Timer.h"
#include "platform/graphics/SurfaceDC.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/grid/AdvGrid.h"

namespace {

std::map<std::string, int> g_controlTimers, g_paints;
// What each paint of the status bar was asked to repaint (its update region's bounds).
std::vector<TRect> g_statusBarPaints;
// Told of each window about to be painted, while set.
std::function<void(HWND)> g_regions;

// Due by design while the line is silent: the status bar's animated receive panel (a frame every
// third tick of 100 ms). The clock window's timer ticks once at most: hidden and unchecked, its
// first tick puts it to sleep. The grids' own timers (hover, blinking cells, type-ahead) stay quiet.
const char* const kStatusBar = "MainForm.StatusBar1";
const char* const kGrids = "the grids' own timers";
const char* const kClockWindow = "SetDateTimeForm.DateTimeTimer";

std::string NameOf(HWND hwnd) {
  TWinControl* c = FindControl(hwnd);
  if (!c) return "window without a control";
  std::string name = c->Name().c_str();
  for (TControl* p = c->Parent(); p; p = p->Parent())
    if (dynamic_cast<TCustomForm*>(p)) return std::string(p->Name().c_str()) + "." + name;
  return name;
}

LRESULT CountTimersAndPaints(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    // The class library's timers share one window without a control: their events count them.
    if (m->message == WM_TIMER && FindControl(m->hwnd))
      ++g_controlTimers[dynamic_cast<TAdvStringGrid*>(FindControl(m->hwnd)) ? kGrids : NameOf(m->hwnd)];
    if (m->message == WM_PAINT) {
      ++g_paints[NameOf(m->hwnd)];
      if (g_regions) g_regions(m->hwnd);
      if (m->hwnd == MainForm->StatusBar1->Handle()) {
        TRect r;
        GetUpdateRect(m->hwnd, &r, FALSE);
        g_statusBarPaints.push_back(r);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::string Listed(const std::map<std::string, int>& counts) {
  std::string all;
  for (const auto& [name, n] : counts) all += name + " x" + std::to_string(n) + "\n";
  return all;
}

// What the main window shows, pixel by pixel (its surface's words, the stride included).
struct Screenful {
  Screenful() : top(MainForm->Handle()), surface(winsys::WindowSurface(top)) {
    width = cairo_image_surface_get_width(surface);
    height = cairo_image_surface_get_height(surface);
    stride = cairo_image_surface_get_stride(surface) / 4;
  }
  std::vector<std::uint32_t> Shown() const {
    GdiFlush();
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    return std::vector<std::uint32_t>(data, data + std::size_t(stride) * height);
  }
  // A rectangle of a control's client area on the surface.
  TRect OnSurface(TControl* control, const TRect& r) const {
    RECT window;
    GetWindowRect(top, &window);
    const TPoint at = control->ClientToScreen(TPoint(r.left, r.top));
    return TRect(at.x - window.left, at.y - window.top, at.x - window.left + r.Width(), at.y - window.top + r.Height());
  }
  // The first pixel that differs between two pictures outside the rectangles (empty: none), and
  // whether any differs inside them.
  std::string ChangedOutside(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                             const std::vector<TRect>& allowed, bool* inside = nullptr) const {
    std::string outside;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t i = std::size_t(y) * stride + x;
        if (((a[i] ^ b[i]) & 0xFFFFFF) == 0) continue;
        bool in = false;
        for (const TRect& r : allowed) in = in || r.Contains(TPoint(x, y));
        if (in) {
          if (inside) *inside = true;
        } else if (outside.empty()) {
          outside = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
      }
    return outside;
  }
  HWND top;
  cairo_surface_t* surface;
  int width, height, stride;
};

class IdleCensus : public ConsoleTest {};

TEST_F(IdleCensus, ASilentLineFiresNoTimerAndRepaintsOnlyTheReceiveLampsPanel) {
  // A short no-data time-out: the channels' timers would fire within the count.
  StartOnPty({{"MainTableClearTimeOut", "2"}});
  Advance(4000);  // start-up done: the first sweep has marked the silent channels
  // Every timer of the program's forms counts its ticks.
  std::map<std::string, int> componentTimers;
  for (int f = 0; f < Screen->FormCount(); ++f) {
    TCustomForm* form = Screen->Forms(f);
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* t = dynamic_cast<TTimer*>(form->Components(i))) {
        const std::string name = std::string(form->Name().c_str()) + "." + t->Name().c_str();
        t->OnTimer = [old = t->OnTimer, name, &componentTimers](TObject* s) {
          ++componentTimers[name];
          if (old) old(s);
        };
      }
  }
  auto& backend = static_cast<winsys::HeadlessBackend&>(winsys::CurrentBackend());
  const HWND top = MainForm->Handle();
  // The receive lamp's panel, in the bar and on the main window's surface.
  TAdvOfficeStatusBar* bar = MainForm->StatusBar1;
  const TRect lamp = bar->GetPanelRect(5);
  const Screenful screen;
  const TRect lampOnSurface = screen.OnSurface(bar, lamp);
  g_controlTimers.clear();
  g_paints.clear();
  g_statusBarPaints.clear();
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, CountTimersAndPaints, nullptr, GetCurrentThreadId());
  int stillRepaints = 0, lampSteps = 0, presentedSteps = 0;
  std::string outsideTheLamp, presentedOutside;
  std::vector<std::uint32_t> before = screen.Shown();
  for (int step = 0; step < 100; ++step) {  // ten seconds
    int paintsBefore = 0;
    for (const auto& [name, n] : g_paints) paintsBefore += n;
    const int presentsBefore = backend.Native(top)->presents;
    Advance(100);
    int paints = 0;
    for (const auto& [name, n] : g_paints) paints += n;
    if (paints > paintsBefore && backend.Native(top)->presents == presentsBefore) ++stillRepaints;
    // What went to the screen lies in the lamp's panel too.
    if (backend.Native(top)->presents != presentsBefore) {
      ++presentedSteps;
      for (const RECT& r : backend.Native(top)->lastDirty)
        if (!(r.left >= lampOnSurface.left && r.top >= lampOnSurface.top && r.right <= lampOnSurface.right &&
              r.bottom <= lampOnSurface.bottom) &&
            presentedOutside.empty())
          presentedOutside = std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
                             "," + std::to_string(r.bottom) + " at step " + std::to_string(step);
    }
    // Every pixel that changed lies in the lamp's panel.
    const std::vector<std::uint32_t> after = screen.Shown();
    bool lampChanged = false;
    const std::string outside = screen.ChangedOutside(before, after, {lampOnSurface}, &lampChanged);
    if (!outside.empty() && outsideTheLamp.empty()) outsideTheLamp = outside + " at step " + std::to_string(step);
    lampSteps += lampChanged;
    before = after;
  }
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(outsideTheLamp, "") << "the lamp's panel is " << lampOnSurface.left << "," << lampOnSurface.top << " - "
                                << lampOnSurface.right << "," << lampOnSurface.bottom;
  // A frame about every 275 ms: most of the 100 steps show one, and only those present.
  EXPECT_GE(lampSteps, 30);
  EXPECT_EQ(presentedSteps, lampSteps);
  EXPECT_EQ(presentedOutside, "");
  // The frames are copies of the panel as painted when the bar came up: the bar is not painted
  // again.
  for (const TRect& r : g_statusBarPaints)
    ADD_FAILURE() << "the bar was painted at " << r.left << "," << r.top << " - " << r.right << "," << r.bottom;
  EXPECT_LE(componentTimers[kClockWindow], 1);
  componentTimers.erase(kClockWindow);
  EXPECT_TRUE(componentTimers.empty()) << Listed(componentTimers);
  // The status bar wakes only for its frames: 4 in each 1.1 s round of its counter.
  EXPECT_GT(g_controlTimers[kStatusBar], 0);
  EXPECT_LE(g_controlTimers[kStatusBar], 37);
  g_controlTimers.erase(kStatusBar);
  EXPECT_TRUE(g_controlTimers.empty()) << Listed(g_controlTimers);
  // Only the frames repaint, and each shows something new.
  g_paints.erase(kStatusBar);
  EXPECT_TRUE(g_paints.empty()) << Listed(g_paints);
  EXPECT_EQ(stillRepaints, 0);
}

// The unit's answer 52 for a channel, as the unit in active mode sends one a second: a measurement
// from sensor 17 with its level bytes set to Level.
std::string Record(Byte Channel, Byte Level) {
  std::vector<Byte> raw{100, 52};
  std::vector<Byte> d(61, 0);
  d[0] = 17;
  d[2] = Channel;
  d[4] = Level;
  d[5] = Byte(Level * 3 + 1);
  const Byte stamp[6] = {9, 7, 14, 5, 3, 10};
  std::copy(stamp, stamp + 6, d.begin() + 55);
  raw.insert(raw.end(), d.begin(), d.end());
  raw.push_back(FrameLrc(raw.data(), raw.size()));
  return EncodeFrameText(raw.data(), 0, static_cast<int>(raw.size()) - 1);
}

// What a record a second repaints: its row of the accounting table (and the cell of the row that
// loses the flag of the latest row), the lamps and the receive indicator, nothing else of the window.
TEST_F(IdleCensus, ARecordRepaintsItsRowAndTheLampsOnly) {
  StartOnPty({{"MainTableClearTimeOut", "20"}});
  Advance(4000);
  // The first record of a channel also names its page's tab; those come first.
  for (Byte channel : {2, 0}) {
    FromUnit(Record(channel, 1));
    Advance(1000);
  }
  TAdvOfficeStatusBar* bar = MainForm->StatusBar1;
  TAdvStringGrid* table = MainForm->SmallTableInfo;
  ASSERT_TRUE(table->GetVisible());
  const Screenful screen;
  auto rowOf = [&](int channel) {
    TRect row = table->CellRect(0, channel + 1);
    row.right = table->CellRect(table->GetColCount() - 1, channel + 1).right;
    return row;
  };
  const TRect lamps(bar->GetPanelRect(5).left, 0, bar->GetPanelRect(6).right, bar->Height());
  // The same channel again, then the flag moving to another row and back: the row that had it
  // loses it.
  const struct {
    Byte channel, level;
    int flagLeaves;  // the channel whose row loses the flag, or -1
  } records[] = {{0, 2, -1}, {0, 3, -1}, {2, 4, 0}, {0, 5, 2}};
  for (const auto& record : records) {
    SCOPED_TRACE("channel " + std::to_string(record.channel) + " level " + std::to_string(record.level));
    const TRect row = rowOf(record.channel);
    std::vector<TRect> changing{screen.OnSurface(table, row), screen.OnSurface(bar, lamps)};
    const TRect unflagged = record.flagLeaves < 0 ? TRect() : table->CellRect(0, record.flagLeaves + 1);
    if (record.flagLeaves >= 0) changing.push_back(screen.OnSurface(table, unflagged));
    g_paints.clear();
    HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, CountTimersAndPaints, nullptr, GetCurrentThreadId());
    std::vector<HRGN> tablePaints, barPaints;
    g_regions = [&](HWND hwnd) {
      if (hwnd != table->Handle() && hwnd != bar->Handle()) return;
      HRGN r = CreateRectRgn(0, 0, 0, 0);
      GetUpdateRgn(hwnd, r, FALSE);
      (hwnd == bar->Handle() ? barPaints : tablePaints).push_back(r);
    };
    const std::vector<std::uint32_t> before = screen.Shown();
    FromUnit(Record(record.channel, record.level));
    Advance(1000);
    const std::vector<std::uint32_t> after = screen.Shown();
    UnhookWindowsHookEx(hook);
    g_regions = nullptr;
    EXPECT_EQ(screen.ChangedOutside(before, after, changing), "");
    bool rowChanged = false, flagTaken = false;
    screen.ChangedOutside(before, after, {screen.OnSurface(table, row)}, &rowChanged);
    EXPECT_TRUE(rowChanged);
    if (record.flagLeaves >= 0) {
      screen.ChangedOutside(before, after, {screen.OnSurface(table, unflagged)}, &flagTaken);
      EXPECT_TRUE(flagTaken);
    }
    // The table was asked for its row and the cell that lost the flag, the bar for its lamps.
    auto within = [](HRGN region, std::vector<TRect> allowed) {
      bool ok = true;
      for (const RECT& r : GetRegionRects(region)) {
        bool in = false;
        for (const TRect& a : allowed)
          in = in || (r.left >= a.left && r.top >= a.top && r.right <= a.right && r.bottom <= a.bottom);
        ok = ok && in;
      }
      DeleteObject(region);
      return ok;
    };
    EXPECT_FALSE(tablePaints.empty());
    std::vector<TRect> asked{row};
    if (record.flagLeaves >= 0) asked.push_back(unflagged);
    for (HRGN r : tablePaints) EXPECT_TRUE(within(r, asked));
    for (HRGN r : barPaints) EXPECT_TRUE(within(r, {lamps}));
    g_paints.erase(kStatusBar);
    g_paints.erase("MainForm.SmallTableInfo");
    EXPECT_TRUE(g_paints.empty()) << Listed(g_paints);
  }
}

}  // namespace

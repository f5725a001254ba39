// The office status bar: panel geometry, the timer step, the repaint rules of panels and progress
// settings, assignment, tracking and clicks, links, the size grip, hints and the stylers.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/classes/Filer.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Hints.h"
#include "platform/rtl/CodePage.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ShellOpen.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/AdvProgressBar.h"
#include "widgets/controls/PaintCache.h"

namespace {

const int kConsoleWidths[12] = {300, 65, 50, 60, 50, 20, 20, 20, 20, 75, 21, 50};

class StatusBarTest : public ControlsTest {
 protected:
  // A sizeable form 820 pixels wide with the console's twelve panels on its bar.
  TAdvOfficeStatusBar* MakeBar(int formWidth = 820, TFormBorderStyle border = bsSizeable) {
    form = NewForm(formWidth, 200);
    form->SetBorderStyle(border);
    form->SetClientWidth(formWidth);
    bar = new TAdvOfficeStatusBar(form);
    bar->SetParent(form);
    for (int w : kConsoleWidths) bar->Panels()->Add()->SetWidth(w);
    form->Show();
    Pump();
    return bar;
  }
  TAdvOfficeStatusPanel* P(int i) { return bar->Panels()->GetItem(i); }
  // What the screen shows of panel i: its pixels on the form's surface, row by row.
  std::vector<std::uint32_t> Shown(int i) {
    winsys::Flush();
    cairo_surface_t* surface = winsys::WindowSurface(form->Handle());
    cairo_surface_flush(surface);
    RECT window;
    GetWindowRect(form->Handle(), &window);
    const TRect r = bar->GetPanelRect(i);
    const TPoint at = bar->ClientToScreen(TPoint(r.left, r.top));
    const int stride = cairo_image_surface_get_stride(surface) / 4;
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<std::uint32_t> pixels;
    for (int y = at.y - window.top; y < at.y - window.top + r.Height(); ++y)
      for (int x = at.x - window.left; x < at.x - window.left + r.Width(); ++x)
        pixels.push_back(data[std::size_t(y) * stride + x] & 0xFFFFFF);
    return pixels;
  }
  // What waits to be painted, in client pixels (empty when nothing does).
  TRect Pending() {
    RECT r;
    GetUpdateRect(bar->Handle(), &r, FALSE);
    return r;
  }
  TForm* form = nullptr;
  TAdvOfficeStatusBar* bar = nullptr;
};

TEST_F(StatusBarTest, ConstructionDefaults) {
  auto b = std::make_unique<TAdvOfficeStatusBar>(nullptr);
  EXPECT_EQ(b->Height(), 19);
  EXPECT_EQ(b->GetAlign(), alBottom);
  EXPECT_EQ(b->Color(), clBtnFace);
  EXPECT_TRUE(b->GetSizeGrip());
  EXPECT_TRUE(b->GetUseSystemFont());
  EXPECT_FALSE(b->GetParentFont());
  EXPECT_TRUE(b->GetDoubleBuffered());
  EXPECT_EQ(b->GetURLColor(), clBlue);
  EXPECT_EQ(b->GetAntiAlias(), aaClearType);
  EXPECT_EQ(b->GetStretchPanel(), -1);
  EXPECT_EQ(b->GetVersion(), "1.2.0.2");
  b->SetVersion("9.9.9.9");
  EXPECT_EQ(b->GetVersion(), "1.2.0.2");
  EXPECT_EQ(b->GetFont()->GetName(), Screen->HintFont()->GetName());
  ASSERT_NE(b->CurrentStyler(), nullptr);
  EXPECT_EQ(b->CurrentStyler(), b->InternalStyler());
  EXPECT_EQ(b->InternalStyler()->GetName(), "InternalStyler");
  EXPECT_EQ(b->GetStyler(), nullptr);
  // The picture container is only held, and forgotten when it goes.
  auto* pictures = new TPictureContainer(nullptr);
  b->SetPictureContainer(pictures);
  EXPECT_EQ(b->GetPictureContainer(), pictures);
  delete pictures;
  EXPECT_EQ(b->GetPictureContainer(), nullptr);
  TAdvOfficeStatusPanel* p = b->Panels()->Add();
  EXPECT_EQ(p->GetWidth(), 50);
  EXPECT_EQ(p->GetStyle(), psHTML);
  EXPECT_EQ(p->GetMinWidth(), 20);
  EXPECT_EQ(p->GetHTMLOffsetX(), 2);
  EXPECT_EQ(p->GetImageIndex(), -1);
  EXPECT_EQ(p->GetDateFormat(), FormatSettings.ShortDateFormat);
  EXPECT_EQ(p->GetTimeFormat(), FormatSettings.LongTimeFormat);
  EXPECT_EQ(p->GetProgress()->GetMax(), 100);
  EXPECT_EQ(p->GetProgress()->GetLevel2Color(), TColor(0x0053A9FF));
  EXPECT_EQ(p->GetProgress()->GetBackGround(), clNone);
  EXPECT_EQ(p->GetDisplayName(), "TAdvOfficeStatusPanel");
  p->SetText("Порт"_a);
  EXPECT_EQ(p->GetDisplayName(), "Порт"_a);
}

TEST_F(StatusBarTest, PanelRectanglesOfTheConsolesTwelvePanels) {
  MakeBar();
  ASSERT_EQ(bar->Width(), 820);
  const int lefts[12] = {0, 300, 365, 415, 475, 525, 545, 565, 585, 605, 680, 701};
  for (int i = 0; i < 12; ++i) {
    TRect r = bar->GetPanelRect(i);
    EXPECT_EQ(r, TRect(lefts[i], 1, i == 11 ? 819 : lefts[i] + kConsoleWidths[i], 18)) << i;
  }
  // The last panel reaches the right edge whatever its width.
  P(11)->SetWidth(5);
  EXPECT_EQ(bar->GetPanelRect(11).right, 819);
  EXPECT_EQ(bar->GetPanelRect(12), TRect(-1, -1, -1, -1));
  EXPECT_EQ(bar->GetPanelRect(-1), TRect(-1, -1, -1, -1));

  // A stretch panel takes what the others leave; the last panel keeps its width.
  P(11)->SetWidth(50);
  bar->SetStretchPanel(0);
  EXPECT_EQ(bar->PanelFixedSize(), 451);
  EXPECT_EQ(bar->GetPanelRect(0), TRect(0, 1, 369, 18));
  EXPECT_EQ(bar->GetPanelRect(1).left, 369);
  EXPECT_EQ(bar->GetPanelRect(11), TRect(770, 1, 820, 18));
  // Values outside -1 .. count - 1 are ignored.
  bar->SetStretchPanel(12);
  EXPECT_EQ(bar->GetStretchPanel(), 0);
  bar->SetStretchPanel(-2);
  EXPECT_EQ(bar->GetStretchPanel(), 0);
  // Others already fill the bar: the stretch panel has no width.
  bar->SetStretchPanel(11);
  bar->SetAlign(alNone);
  bar->SetWidth(650);
  EXPECT_EQ(bar->GetPanelRect(11), TRect(701, 1, 701, 18));
  bar->SetWidth(720);
  EXPECT_EQ(bar->GetPanelRect(11), TRect(701, 1, 720, 18));
}

TEST_F(StatusBarTest, GetPanelAtPointsAndAtSharedEdges) {
  MakeBar();
  struct Case {
    int x, panel;
  } cases[] = {{0, 0}, {299, 0}, {300, 0}, {301, 1}, {365, 1}, {366, 2}, {700, 10}, {701, 10}, {702, 11},
               {819, 11}, {820, -1}, {-1, -1}};
  for (const Case& c : cases) EXPECT_EQ(bar->GetPanel(c.x), c.panel) << c.x;
  // With a stretch panel the panels may reach past the bar; the point past them all is none.
  bar->SetAlign(alNone);
  bar->SetStretchPanel(1);
  bar->SetWidth(400);
  EXPECT_EQ(bar->GetPanel(300), 0);
  EXPECT_EQ(bar->GetPanel(301), 2);
  EXPECT_EQ(bar->GetPanel(686), 11);
  EXPECT_EQ(bar->GetPanel(687), -1);
}

TEST_F(StatusBarTest, AutoSizedPanelsTakeTheirTextWidth) {
  MakeBar();
  bar->SetAntiAlias(aaNone);
  TBitmap measure;
  measure.Canvas()->Font()->Assign(bar->GetFont());
  auto tw = [&](const char* t) { return measure.Canvas()->TextWidth(t); };
  P(2)->SetStyle(psText);
  P(2)->SetText("COM1");
  P(2)->SetAutoSize(true);
  EXPECT_EQ(P(2)->GetWidth(), std::max(tw("COM1") + 12, 20));
  P(2)->SetText("/dev/serial/by-id/usb-adapter");
  EXPECT_EQ(P(2)->GetWidth(), tw("/dev/serial/by-id/usb-adapter") + 12);
  // The panels after it move with it.
  EXPECT_EQ(bar->GetPanelRect(3).left, 365 + P(2)->GetWidth());
  // MinWidth holds a short text up.
  P(4)->SetStyle(psText);
  P(4)->SetMinWidth(60);
  P(4)->SetText("1");
  P(4)->SetAutoSize(true);
  EXPECT_EQ(P(4)->GetWidth(), 60);
  // A lock panel is sized for its word even while the lock is off.
  winsys::SetLockKey(VK_NUMLOCK, false);
  P(5)->SetStyle(psNumLock);
  P(5)->SetAutoSize(true);
  EXPECT_EQ(P(5)->GetText(), "");
  EXPECT_EQ(P(5)->GetWidth(), std::max(tw("NUM") + 12, 20));
  // Styles without a measured text keep their width.
  P(6)->SetStyle(psProgress);
  P(6)->SetAutoSize(true);
  EXPECT_EQ(P(6)->GetWidth(), 20);
}

TEST_F(StatusBarTest, TheTimerCountsTicksAndKeepsLockTimeAndAnimationPanelsCurrent) {
  MakeBar();
  P(0)->SetStyle(psNumLock);
  P(1)->SetStyle(psCapsLock);
  P(2)->SetStyle(psScrollLock);
  P(3)->SetStyle(psTime);
  P(3)->SetTimeFormat("'t' yyyy");
  P(4)->SetStyle(psDate);
  P(4)->SetDateFormat("'d' yyyy");
  auto frames = std::make_unique<TImageList>(nullptr);
  frames->SetWidth(8);
  frames->SetHeight(8);
  for (int i = 0; i < 3; ++i) {
    TBitmap b;
    b.SetSize(8, 8);
    frames->Add(&b, nullptr);
  }
  P(5)->SetStyle(psAnimation);
  P(5)->SetAnimationImages(frames.get());
  P(5)->SetAnimationDelay(1);
  P(5)->SetAnimationDelay(-1);  // ignored
  EXPECT_EQ(P(5)->GetAnimationDelay(), 1);
  P(6)->SetStyle(psText);
  P(6)->SetText("<BLINK>not blinked</BLINK>");

  winsys::SetLockKey(VK_NUMLOCK, true);
  winsys::SetLockKey(VK_CAPITAL, false);
  winsys::SetLockKey(VK_SCROLL, true);
  int start = bar->TickCount();
  std::vector<int> ticks, frame;
  for (int i = 0; i < 12; ++i) {
    Advance(100);
    ticks.push_back(bar->TickCount());
    frame.push_back(P(5)->AnimationIndex());
  }
  EXPECT_EQ(start, 0);
  EXPECT_EQ(ticks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
  // Every second tick (tick count even before it is counted) the frame moves on, wrapping at 3.
  EXPECT_EQ(frame, (std::vector<int>{1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0, 1}));
  EXPECT_EQ(P(0)->GetText(), "NUM");
  EXPECT_EQ(P(1)->GetText(), "");
  EXPECT_EQ(P(2)->GetText(), "SCRL");
  AnsiString year = FormatDateTime("yyyy", Now());
  EXPECT_EQ(P(3)->GetText(), "t " + year);
  EXPECT_EQ(P(4)->GetText(), "d " + year);
  winsys::SetLockKey(VK_NUMLOCK, false);
  winsys::SetLockKey(VK_CAPITAL, true);
  Advance(100);
  EXPECT_EQ(P(0)->GetText(), "");
  EXPECT_EQ(P(1)->GetText(), "CAP");
  EXPECT_EQ(P(6)->GetText(), "<BLINK>not blinked</BLINK>");
  P(5)->SetAnimationImages(nullptr);
  frames.reset();
}

TEST_F(StatusBarTest, BlinkingHtmlRepaintsOnTicksFiveAndTen) {
  MakeBar();
  P(3)->SetText("<p>Связь <blink>есть</blink></p>"_a);
  std::vector<int> repainted;
  for (int i = 0; i < 11; ++i) {
    Pump();
    ASSERT_TRUE(Pending().IsEmpty());
    bar->UpdateStatusBar();
    if (!Pending().IsEmpty()) repainted.push_back(bar->TickCount());
    SendMessage(bar->Handle(), WM_TIMER, 0, 0);  // only counts: the step ran above
    Pump();
  }
  EXPECT_TRUE(std::find(repainted.begin(), repainted.end(), 5) != repainted.end());
  EXPECT_TRUE(std::find(repainted.begin(), repainted.end(), 10) != repainted.end());
  EXPECT_EQ(P(3)->GetText(), "<p>Связь <blink>есть</blink></p>"_a);
}

// Timer messages the counted window takes from the queue.
HWND g_countedWindow = nullptr;
int g_timerMessages = 0;
HHOOK g_timerHook = nullptr;
LRESULT CountTimerMessages(int code, WPARAM wParam, LPARAM lParam) {
  const auto* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && m->message == WM_TIMER && m->hwnd == g_countedWindow)
    ++g_timerMessages;
  return CallNextHookEx(g_timerHook, code, wParam, lParam);
}

std::unique_ptr<TImageList> ThreeFrames() {
  auto frames = std::make_unique<TImageList>(nullptr);
  frames->SetWidth(8);
  frames->SetHeight(8);
  for (int i = 0; i < 3; ++i) {
    TBitmap b;
    b.SetSize(8, 8);
    frames->Add(&b, nullptr);
  }
  return frames;
}

TEST_F(StatusBarTest, TheTimerWakesTheProgramOnlyForTicksWithWork) {
  auto frames = ThreeFrames();
  struct Case {
    const char* what;
    std::function<void(TAdvOfficeStatusBar*)> set;
    int wakes;  // in 2.2 s: two rounds of the counter
  };
  const Case cases[] = {
      {"plain HTML panels", [](TAdvOfficeStatusBar*) {}, 0},
      {"an animation that does not play",
       [&](TAdvOfficeStatusBar* b) {
         b->Panels()->GetItem(5)->SetStyle(psAnimation);
         b->Panels()->GetItem(5)->SetAnimationImages(frames.get());
       },
       0},
      {"an animation playing every third tick",
       [&](TAdvOfficeStatusBar* b) {
         TAdvOfficeStatusPanel* p = b->Panels()->GetItem(5);
         p->SetStyle(psAnimation);
         p->SetAnimationImages(frames.get());
         p->SetAnimationDelay(2);
         p->SetAnimated(true);
       },
       8},
      {"blinking HTML", [](TAdvOfficeStatusBar* b) { b->Panels()->GetItem(3)->SetText("<blink>x</blink>"); }, 4},
      {"a blinking simple panel",
       [](TAdvOfficeStatusBar* b) {
         b->SetSimplePanel(true);
         b->SetSimpleText("<BLINK>x</BLINK>");
       },
       4},
      {"blinking text that is not HTML",
       [](TAdvOfficeStatusBar* b) {
         b->Panels()->GetItem(3)->SetStyle(psText);
         b->Panels()->GetItem(3)->SetText("<BLINK>x</BLINK>");
       },
       0},
      {"a lock panel", [](TAdvOfficeStatusBar* b) { b->Panels()->GetItem(0)->SetStyle(psCapsLock); }, 22},
  };
  g_timerHook = SetWindowsHookEx(WH_GETMESSAGE, CountTimerMessages, nullptr, GetCurrentThreadId());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeBar();
    c.set(bar);
    Pump();
    g_countedWindow = bar->Handle();
    g_timerMessages = 0;
    for (int i = 0; i < 22; ++i) Advance(100);
    EXPECT_EQ(g_timerMessages, c.wakes);
    // Once nothing needs it, the timer stops.
    bar->Panels()->GetItem(5)->SetAnimationImages(nullptr);
    bar->Panels()->GetItem(3)->SetText("");
    bar->Panels()->GetItem(0)->SetStyle(psHTML);
    bar->SetSimplePanel(false);
    Advance(1100);
    g_timerMessages = 0;
    Advance(2200);
    EXPECT_EQ(g_timerMessages, 0);
  }
  UnhookWindowsHookEx(g_timerHook);
}

TEST_F(StatusBarTest, AnAnimationKeepsItsPaceWithFewerWakeUps) {
  MakeBar();
  auto frames = ThreeFrames();
  TAdvOfficeStatusPanel* p = P(5);
  p->SetStyle(psAnimation);
  p->SetAnimationImages(frames.get());
  p->SetAnimationDelay(2);
  p->SetAnimated(true);
  Pump();
  // The frame shown every 100 ms: it moves on ticks 0, 3, 6 and 9 of the counter's 11.
  std::vector<int> shown;
  for (int i = 0; i < 16; ++i) {
    Advance(100);
    shown.push_back(p->AnimationIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 2, 2, 2, 0, 0, 0, 1, 1, 2, 2, 2, 0, 0}));
  // A slower animation moves once a round, the slowest one can be told too; a panel that needs an
  // earlier tick cuts the wait short.
  for (int delay : {10, 25, std::numeric_limits<int>::max()}) {
    p->SetAnimationDelay(delay);
    int moves = 0;
    for (int i = 0; i < 33; ++i) {
      const int frame = p->AnimationIndex();
      Advance(100);
      moves += p->AnimationIndex() != frame;
    }
    EXPECT_EQ(moves, 3) << "delay " << delay;
  }
  Advance(300);
  P(0)->SetStyle(psNumLock);
  winsys::SetLockKey(VK_NUMLOCK, true);
  Advance(100);
  EXPECT_EQ(P(0)->GetText(), "NUM");
  P(5)->SetAnimationImages(nullptr);
}

TEST_F(StatusBarTest, TheSameTextRepaintsNothingAndProgressRepaintsOnlyItsPanel) {
  MakeBar();
  P(2)->SetText("COM1");
  Pump();
  ASSERT_TRUE(Pending().IsEmpty());
  P(2)->SetText("COM1");
  EXPECT_TRUE(Pending().IsEmpty());
  P(2)->SetText("COM2");
  EXPECT_EQ(Pending(), bar->GetPanelRect(2));  // the other panels are left alone
  Pump();
  // An animated panel repaints only itself, and only on the ticks that show another frame.
  auto frames = std::make_unique<TImageList>(nullptr);
  frames->SetWidth(8);
  frames->SetHeight(8);
  for (TColor colour : {clRed, clLime, clBlue}) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Brush()->SetColor(colour);
    b.Canvas()->FillRect(TRect(0, 0, 8, 8));
    frames->Add(&b, nullptr);
  }
  P(7)->SetStyle(psAnimation);
  P(7)->SetAnimationImages(frames.get());
  P(7)->SetAnimationDelay(2);
  for (bool animated : {true, false}) {
    P(7)->SetAnimated(animated);
    Pump();
    std::vector<bool> repainted;
    for (int i = 0; i < 6; ++i) {
      const std::vector<std::uint32_t> before = Shown(7);
      bar->UpdateStatusBar();
      // A new frame is on the window at once, and nothing waits to be painted.
      EXPECT_TRUE(Pending().IsEmpty());
      repainted.push_back(Shown(7) != before);
      SendMessage(bar->Handle(), WM_TIMER, 0, 0);  // counts the tick
      Pump();
    }
    // The frame moves on every third tick; a panel that does not play its frames shows frame 0.
    EXPECT_EQ(std::count(repainted.begin(), repainted.end(), true), animated ? 2 : 0);
  }
  P(7)->SetAnimationImages(nullptr);
  P(7)->SetStyle(psHTML);
  Pump();
  // In the simple-panel look the whole bar shows the text.
  bar->SetSimplePanel(true);
  Pump();
  P(2)->SetText("COM3");
  EXPECT_EQ(Pending(), bar->GetClientRect());
  bar->SetSimplePanel(false);
  Pump();
  P(5)->SetStyle(psProgress);
  Pump();
  P(5)->GetProgress()->SetPosition(P(5)->GetProgress()->GetMax());
  EXPECT_EQ(Pending(), bar->GetPanelRect(5));
  Pump();
  // Between BeginUpdate and EndUpdate nothing repaints until the end.
  bar->Panels()->BeginUpdate();
  P(0)->SetText("a");
  P(1)->SetWidth(70);
  EXPECT_TRUE(Pending().IsEmpty());
  bar->Panels()->EndUpdate();
  EXPECT_FALSE(Pending().IsEmpty());
  // Formats repaint even when they are the same.
  Pump();
  P(3)->SetDateFormat(P(3)->GetDateFormat());
  EXPECT_FALSE(Pending().IsEmpty());
}

// A new frame of an animated panel goes to the window as a copy of what a paint of that frame
// left, with no paint: after any change of the panel, its film or the bar, each frame still looks
// as a fresh paint of it looks.
TEST_F(StatusBarTest, AnimationFramesLookAsAFreshPaintOfThemAfterEveryChange) {
  MakeBar();
  auto square = [](TColor colour) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(8, 8);
    b->Canvas()->Brush()->SetColor(colour);
    b->Canvas()->FillRect(TRect(0, 0, 8, 8));
    return b;
  };
  auto film = std::make_unique<TImageList>(nullptr);
  film->SetWidth(8);
  film->SetHeight(8);
  for (TColor colour : {clRed, clLime, clBlue}) film->Add(square(colour).get(), nullptr);
  auto other = std::make_unique<TImageList>(nullptr);
  other->SetWidth(8);
  other->SetHeight(8);
  for (TColor colour : {clNavy, clOlive, clPurple}) other->Add(square(colour).get(), nullptr);
  P(7)->SetStyle(psAnimation);
  P(7)->SetAnimationImages(film.get());
  P(7)->SetAnimationDelay(0);
  P(7)->SetAnimated(true);
  P(7)->SetWidth(40);
  P(7)->SetText("RX");
  Pump();
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"as it came up", [] {}},
      {"another text", [&] { P(7)->SetText("TX"); }},
      {"a frame replaced", [&] { film->Replace(1, square(clYellow).get(), nullptr); }},
      {"another panel colour", [&] { bar->InternalStyler()->GetPanelAppearanceLight()->SetColor(clTeal); }},
      {"wider", [&] { P(7)->SetWidth(48); }},
      {"the panel before it wider", [&] { P(6)->SetWidth(30); }},
      {"another film", [&] { P(7)->SetAnimationImages(other.get()); }},
      {"hidden while it played", [&] {
         bar->SetVisible(false);
         Advance(200);
         bar->SetVisible(true);
       }},
      {"the simple panel shown while it played", [&] {
         bar->SetSimplePanel(true);
         Advance(200);
         bar->SetSimplePanel(false);
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // A round of the film as things are, then the change.
    Advance(300);
    change();
    Pump();
    // Two rounds of the film and a frame: the last of each frame is a copy.
    std::map<int, std::vector<std::uint32_t>> copies;
    for (int tick = 0; tick < 7; ++tick) {
      Advance(100);
      EXPECT_TRUE(Pending().IsEmpty()) << "tick " << tick;
      copies[P(7)->AnimationIndex()] = Shown(7);
    }
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_NE(copies[1], copies[2]);
    for (const auto& [frame, pixels] : copies) {
      while (P(7)->AnimationIndex() != frame) Advance(100);
      InvalidateRect(bar->Handle(), nullptr, TRUE);
      Pump();
      EXPECT_EQ(Shown(7), pixels) << "frame " << frame;
    }
  }
  P(7)->SetAnimationImages(nullptr);
}

TEST_F(StatusBarTest, AssignCopiesTheListedSettings) {
  auto b = std::make_unique<TAdvOfficeStatusBar>(nullptr);
  TAdvOfficeStatusPanel* src = b->Panels()->Add();
  TAdvOfficeStatusPanel* dst = b->Panels()->Add();
  src->SetText("x");
  src->SetWidth(77);
  src->SetAlignment(taCenter);
  src->SetBevel(pbRaised);
  src->SetStyle(psDate);
  src->SetDateFormat("yyyy");
  src->SetTimeFormat("hh");
  src->GetProgress()->SetPrefix("p");
  src->GetProgress()->SetSuffix(" mm");
  src->GetOfficeHint()->SetTitle("Порт"_a);
  src->SetAppearanceStyle(psDark);
  src->SetAutoSize(true);
  src->SetMinWidth(33);
  // Not copied:
  src->SetButton(true);
  src->SetImageIndex(4);
  src->SetEnabled(false);
  src->SetHTMLOffsetX(9);
  dst->Assign(src);
  EXPECT_EQ(dst->GetText(), "x");
  EXPECT_EQ(dst->GetAlignment(), taCenter);
  EXPECT_EQ(dst->GetBevel(), pbRaised);
  EXPECT_EQ(dst->GetStyle(), psDate);
  EXPECT_EQ(dst->GetDateFormat(), "yyyy");
  EXPECT_EQ(dst->GetTimeFormat(), "hh");
  EXPECT_EQ(dst->GetProgress()->GetPrefix(), "p");
  EXPECT_EQ(dst->GetProgress()->GetSuffix(), " mm");
  EXPECT_EQ(dst->GetOfficeHint()->GetTitle(), "Порт"_a);
  EXPECT_EQ(dst->GetAppearanceStyle(), psDark);
  EXPECT_TRUE(dst->GetAutoSize());
  EXPECT_EQ(dst->GetMinWidth(), 33);
  EXPECT_FALSE(dst->GetButton());
  EXPECT_EQ(dst->GetImageIndex(), -1);
  EXPECT_TRUE(dst->GetEnabled());
  EXPECT_EQ(dst->GetHTMLOffsetX(), 2);
  // A date panel auto-sized for its own date: the width came from the text, not 77.
  EXPECT_NE(dst->GetWidth(), 50);
  TAdvHintInfo hint;
  EXPECT_THROW(dst->Assign(&hint), EConvertError);
  TProgressStyle progress;
  EXPECT_THROW(progress.Assign(&hint), EInvalidCast);
  progress.Assign(src->GetProgress());
  EXPECT_EQ(progress.GetSuffix(), " mm");
  // The collection copies item by item.
  auto other = std::make_unique<TAdvOfficeStatusBar>(nullptr);
  other->SetPanels(b->Panels());
  ASSERT_EQ(other->Panels()->Count(), 2);
  EXPECT_EQ(other->Panels()->GetItem(0)->GetText(), "x");
  EXPECT_THROW(b->Panels()->GetItem(2), EListError);
}

TEST_F(StatusBarTest, ProgressSettingsAndTheirPercentage) {
  TProgressStyle p;
  EXPECT_EQ(p.Percentage(), 0);
  p.SetPosition(33);
  EXPECT_EQ(p.Percentage(), 33);
  p.SetMin(10);
  p.SetMax(20);
  p.SetPosition(15);
  EXPECT_EQ(p.Percentage(), 50);
  p.SetMax(10);
  EXPECT_EQ(p.Percentage(), 0);  // no range: no division
  auto b = std::make_unique<TAdvOfficeStatusBar>(nullptr);
  TAdvOfficeStatusPanel* panel = b->Panels()->Add();
  panel->GetProgress()->SetMax(3);
  for (int i = 0; i < 5; ++i) panel->StepIt();
  EXPECT_EQ(panel->GetProgress()->GetPosition(), 3);
}

TEST_F(StatusBarTest, ImageIndexesPadAndRefuseIndexesOutOfRange) {
  auto b = std::make_unique<TAdvOfficeStatusBar>(nullptr);
  TAdvOfficeStatusPanel* p = b->Panels()->Add();
  EXPECT_EQ(p->GetImageIndexes(0), -1);
  p->SetImageIndexes(3, 7);
  EXPECT_EQ(p->ImageCount(), 4);
  EXPECT_EQ(p->GetImageIndexes(0), -1);
  EXPECT_EQ(p->GetImageIndexes(3), 7);
  EXPECT_EQ(p->GetImageIndexes(4), -1);
  p->SetImageIndexes(-1, 5);
  p->SetImageIndexes(TAdvOfficeStatusPanel::kMaxImageIndexes, 5);
  p->SetImageIndexes(2000000000, 5);
  EXPECT_EQ(p->ImageCount(), 4);
  p->SetImageIndexes(TAdvOfficeStatusPanel::kMaxImageIndexes - 1, 1);
  EXPECT_EQ(p->ImageCount(), TAdvOfficeStatusPanel::kMaxImageIndexes);
  p->ClearImageIndexes();
  EXPECT_EQ(p->ImageCount(), 0);
}

TEST_F(StatusBarTest, ButtonPanelsTrackTheMouseAndClicksNameThePanel) {
  MakeBar();
  P(1)->SetButton(true);
  std::vector<std::pair<char, int>> events;
  bar->OnPanelClick = [&](TObject*, int i) { events.push_back({'L', i}); };
  bar->OnPanelRightClick = [&](TObject*, int i) { events.push_back({'R', i}); };
  bar->OnPanelDblClick = [&](TObject*, int i) { events.push_back({'D', i}); };
  MoveTo(bar, 320, 9);
  EXPECT_EQ(bar->HotPanel(), 1);
  MoveTo(bar, 100, 9);  // not a button panel
  EXPECT_EQ(bar->HotPanel(), -1);
  Press(bar, 320, 9);
  EXPECT_EQ(bar->PressedPanel(), 1);
  EXPECT_EQ(bar->HotPanel(), 1);
  Release(bar, 320, 9);
  EXPECT_EQ(bar->PressedPanel(), -1);
  ClickAt(bar, 10, 9);
  POINT p = bar->ClientToScreen(TPoint(400, 9));
  winsys::MouseMove(p);
  winsys::MouseButtonEvent(winsys::MouseButton::Right, true, p);
  winsys::MouseButtonEvent(winsys::MouseButton::Right, false, p);
  Pump();
  Advance(1000);
  ClickAt(bar, 500, 9);
  ClickAt(bar, 500, 9);
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0], std::make_pair('L', 1));
  EXPECT_EQ(events[1], std::make_pair('L', 0));
  EXPECT_EQ(events[2], std::make_pair('R', 2));
  EXPECT_TRUE(std::find(events.begin(), events.end(), std::make_pair('D', 4)) != events.end());
  // Leaving the bar clears the hot panel.
  MoveTo(bar, 320, 9);
  EXPECT_EQ(bar->HotPanel(), 1);
  MoveTo(form, 400, 50);
  EXPECT_EQ(bar->HotPanel(), -1);
}

// The bar in the fixed-metrics face: glyphs are boxes 4 pixels wide with ink on rows 2 .. 7 of a
// 10-pixel line. Panel 1 starts at x = 300: its HTML text at 300 + 2 (content) + 2 (HTMLOffsetX), its
// first glyph one pixel further, so at 305 .. 309, rows 4 .. 9.
class HtmlStatusBarTest : public StatusBarTest {
 protected:
  void MakeFixedBar() {
    MakeBar();
    bar->SetUseSystemFont(false);
    bar->GetFont()->SetName(kFixedMetricsFace);
    bar->GetFont()->SetHeight(-8);
    bar->GetFont()->SetColor(clBlack);
  }
  COLORREF At(int x, int y) {
    bar->Invalidate();
    Pump();
    return Pixel(bar, x, y);
  }
  static constexpr COLORREF kBlack = 0;
};

TEST_F(HtmlStatusBarTest, HtmlPanelsAndTheSimplePanelDrawTheirMarkup) {
  MakeFixedBar();
  const COLORREF background = At(307, 7);
  P(1)->SetText("ab");  // a panel made in code is psHTML
  EXPECT_EQ(At(307, 7), kBlack);
  EXPECT_EQ(At(311, 7), kBlack) << "second glyph";
  EXPECT_EQ(At(307, 2), background) << "above the text: HTMLOffsetY";
  P(1)->SetHTMLOffsetX(20);
  EXPECT_EQ(At(307, 7), background);
  EXPECT_EQ(At(325, 7), kBlack);
  P(1)->SetHTMLOffsetX(2);
  P(1)->SetText("<A href=\"x\">ab</A>");
  EXPECT_EQ(At(307, 7), Rgb(clBlue)) << "links in URLColor";
  // Blinking text shows on ticks 6 .. 10 only.
  P(1)->SetText("<BLINK>ab</BLINK>");
  EXPECT_EQ(bar->TickCount(), 0);
  EXPECT_NE(At(307, 7), kBlack);
  for (int i = 0; i < 6; ++i) SendMessage(bar->Handle(), WM_TIMER, 0, 0);
  EXPECT_EQ(bar->TickCount(), 6);
  EXPECT_EQ(At(307, 7), kBlack);
  // The same panel as plain text shows the tags.
  P(1)->SetStyle(psText);
  P(1)->SetText("ab");
  bar->SetAntiAlias(aaNone);
  EXPECT_EQ(At(307, 7), background) << "plain text is placed by its own rules";
  // The simple panel's text from (3, 3), one pixel in.
  bar->SetSimplePanel(true);
  bar->SetSimpleText("<B>ab</B>");
  EXPECT_EQ(At(6, 8), kBlack);
  EXPECT_EQ(At(10, 8), kBlack);
}

TEST_F(HtmlStatusBarTest, BlinkingTextSetDuringALongWaitBlinksOnTime) {
  MakeFixedBar();
  auto frames = ThreeFrames();
  // An animation stepping on tick 0 only: after the first tick the timer waits a second.
  P(5)->SetStyle(psAnimation);
  P(5)->SetAnimationImages(frames.get());
  P(5)->SetAnimationDelay(10);
  P(5)->SetAnimated(true);
  Pump();
  Advance(400);  // ticks 0 .. 3 have gone by
  P(1)->SetText("<BLINK>ab</BLINK>");
  EXPECT_NE(At(307, 7), kBlack);
  Advance(100);
  EXPECT_NE(At(307, 7), kBlack);
  Advance(100);  // tick 5 shows the text
  EXPECT_EQ(At(307, 7), kBlack);
  Advance(400);
  EXPECT_EQ(At(307, 7), kBlack);
  Advance(100);  // tick 10 hides it
  EXPECT_NE(At(307, 7), kBlack);
  P(5)->SetAnimationImages(nullptr);
}

TEST_F(HtmlStatusBarTest, LinksUnderThePointerShowTheHandAndClicksReachAnchorClick) {
  MakeFixedBar();
  std::vector<std::string> events;
  bar->OnAnchorEnter = [&](TObject*, const AnsiString& a) { events.push_back("enter " + a); };
  bar->OnAnchorExit = [&](TObject*, const AnsiString& a) { events.push_back("exit " + a); };
  bar->OnAnchorClick = [&](TObject*, const AnsiString& a) { events.push_back("click " + a); };
  P(1)->SetText("<A href=\"page2\">ab</A> cd <A href=\"page3\">ef</A>");  // links at 305..313, 329..337
  P(2)->SetStyle(psText);
  P(2)->SetText("<A href=\"plain\">ab</A>");
  struct Step {
    int x;
    const char* link;  // what IsAnchor finds
    TCursor cursor;
  } steps[] = {
      {307, "page2", crHandPoint}, {311, "page2", crHandPoint}, {320, "", crDefault},
      {331, "page3", crHandPoint}, {307, "page2", crHandPoint}, {370, "", crDefault},  // a psText panel
      {303, "", crDefault},  // the panel's margin, left of the offset text
  };
  for (const Step& s : steps) {
    EXPECT_EQ(bar->IsAnchor(s.x, 7), s.link) << s.x;
    MoveTo(bar, s.x, 7);
    EXPECT_EQ(bar->GetCursor(), s.cursor) << s.x;
  }
  EXPECT_EQ(events, (std::vector<std::string>{"enter page2", "exit ", "enter page3", "enter page2", "exit "}));
  events.clear();
  ClickAt(bar, 331, 7);
  ClickAt(bar, 320, 7);
  POINT p = bar->ClientToScreen(TPoint(307, 7));
  winsys::MouseMove(p);
  winsys::MouseButtonEvent(winsys::MouseButton::Right, true, p);
  winsys::MouseButtonEvent(winsys::MouseButton::Right, false, p);
  Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"enter page3", "click page3", "exit ", "enter page2", "click page2"}));
  // Leaving the bar leaves the link.
  events.clear();
  MoveTo(form, 400, 50);
  EXPECT_EQ(bar->GetCursor(), crDefault);
  EXPECT_EQ(events, (std::vector<std::string>{"exit "}));
  // The simple panel's links, where its text is drawn.
  bar->SetSimplePanel(true);
  bar->SetSimpleText("<A href=\"all\">ab</A>");
  EXPECT_EQ(bar->IsAnchor(6, 8), "all");
  EXPECT_EQ(bar->IsAnchor(14, 8), "");
}

TEST_F(HtmlStatusBarTest, WithAnchorHintTheLinkIsTheHintsNotesNextToThePointer) {
  MakeFixedBar();
  P(1)->SetText("<A href=\"page2\">ab</A> cd");
  P(1)->GetOfficeHint()->SetTitle("Терминал"_a);
  auto show = [&](int x) {
    THintInfo info;
    info.CursorPos = TPoint(x, 7);
    bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  };
  THintInfo info = show(307);
  EXPECT_EQ(bar->HintControl()->GetOfficeHint()->GetTitle(), "Терминал"_a) << "AnchorHint off";
  bar->SetAnchorHint(true);
  info = show(307);
  EXPECT_EQ(bar->HintControl()->GetOfficeHint()->GetTitle(), "");
  ASSERT_EQ(bar->HintControl()->GetOfficeHint()->GetNotes()->Count(), 1);
  EXPECT_EQ(bar->HintControl()->GetOfficeHint()->GetNotes()->Strings(0), "page2");
  const TPoint cursor = bar->ClientToScreen(TPoint(307, 7));
  EXPECT_EQ(info.HintPos, TPoint(cursor.x + 10, cursor.y - 10));
  show(320);
  EXPECT_EQ(bar->HintControl()->GetOfficeHint()->GetTitle(), "Терминал"_a) << "off the link";
  EXPECT_EQ(P(1)->GetOfficeHint()->GetTitle(), "Терминал"_a) << "the panel's own hint is kept";
}

TEST_F(HtmlStatusBarTest, AutoSizedHtmlPanelsTakeTheirWidestLine) {
  MakeFixedBar();
  P(1)->SetText("ab<BR><B>abcdef</B>");
  P(1)->SetAutoSize(true);
  EXPECT_EQ(P(1)->GetWidth(), 24 + 10);
  P(1)->SetText("a");
  EXPECT_EQ(P(1)->GetWidth(), 20) << "MinWidth";
  P(1)->SetMinWidth(10);
  P(1)->SetText("b");
  EXPECT_EQ(P(1)->GetWidth(), 4 + 10);
}

TEST_F(StatusBarTest, OnlyWebAndMailLinksOpenOthersRaiseTheEvent) {
  TShellSpawn saved = ShellSpawnHook();
  std::vector<std::string> opened;
  ShellSpawnHook() = [&](const std::vector<std::string>& argv) {
    opened.push_back(argv.at(1));
    return true;
  };
  auto b = std::make_unique<TAdvOfficeStatusBar>(nullptr);
  std::vector<AnsiString> clicked;
  b->OnAnchorClick = [&](TObject*, const AnsiString& a) { clicked.push_back(a); };
  for (const char* link : {"http://example.org", "mailto:service@example.org", "page2", "ftp://example.org/f",
                           "file:///etc/passwd", "https://x/?a=1;b=$(id)"})
    b->AnchorClick(link);
  ShellSpawnHook() = saved;
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org", "mailto:service@example.org", "https://x/?a=1;b=$(id)"}));
  EXPECT_EQ(clicked, (std::vector<AnsiString>{"page2", "ftp://example.org/f", "file:///etc/passwd"}));
}

TEST_F(StatusBarTest, TheSizeGripSizesTheFormAndTheEdgesBelongToIt) {
  MakeBar();
  P(0)->SetStyle(psNumLock);
  winsys::SetLockKey(VK_NUMLOCK, false);
  EXPECT_TRUE(bar->HasSizeGrip());
  auto hit = [&](int x, int y) {
    POINT p = bar->ClientToScreen(TPoint(x, y));
    return SendMessage(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(WORD(p.x), WORD(p.y)));
  };
  EXPECT_EQ(hit(815, 10), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(400, 17), HTTRANSPARENT);
  EXPECT_EQ(hit(400, 9), HTCLIENT);
  // Dragging the grip makes the form bigger; the bar follows at the bottom.
  TRect before = form->BoundsRect();
  Press(bar, 815, 10);
  POINT to = bar->ClientToScreen(TPoint(855, 30));
  winsys::MouseMove(to);
  winsys::MouseButtonEvent(winsys::MouseButton::Left, false, to);
  Pump();
  EXPECT_EQ(form->Width(), before.Width() + 40);
  EXPECT_EQ(form->Height(), before.Height() + 20);
  EXPECT_EQ(bar->Width(), form->ClientWidth());
  // Not on a form of fixed size, nor maximised, nor with SizeGrip off.
  form->SetWindowState(wsMaximized);
  Pump();
  EXPECT_FALSE(bar->HasSizeGrip());
  form->SetWindowState(wsNormal);
  bar->SetSizeGrip(false);
  EXPECT_FALSE(bar->HasSizeGrip());
  bar->SetSizeGrip(true);
  Pump();
  EXPECT_EQ(hit(815, 10), HTCLIENT);  // the timer survives the window's new start
  form->SetBorderStyle(bsSingle);
  EXPECT_FALSE(bar->HasSizeGrip());
  // The timer survives the window's new start: the lock panel set before it is kept current.
  winsys::SetLockKey(VK_NUMLOCK, true);
  Advance(100);
  EXPECT_EQ(P(0)->GetText(), "NUM");
}

TEST_F(StatusBarTest, OfficeHintsFollowThePanelUnderThePointer) {
  MakeBar();
  bar->SetHint("bar");
  bar->SetShowHint(true);
  P(2)->GetOfficeHint()->SetTitle("Порт"_a);
  THintInfo info;
  info.CursorPos = TPoint(380, 9);
  EXPECT_EQ(bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.HintControl, bar->HintControl());
  EXPECT_EQ(bar->HintControl()->GetOfficeHint()->GetTitle(), "Порт"_a);
  THintInfo none;
  none.CursorPos = TPoint(900, 9);
  EXPECT_EQ(bar->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&none)), 0);
  EXPECT_EQ(none.HintControl, nullptr);
}

TEST_F(StatusBarTest, APanelsHintShowsWhenThePointerComesBackToThatPanelAfterItsHintCame) {
  MakeBar();
  app->SetHintPause(500);
  bar->SetShowHint(true);
  // As the console does: a hint over the port panel (the third) only, set as the pointer moves;
  // none while no port is open.
  AnsiString port;
  bar->OnMouseMove = [&](TObject*, TShiftState, int X, int) { bar->SetHint(bar->GetPanel(X) == 2 ? port : ""); };
  auto showing = [&] { return app->HintWindow() && app->HintWindow()->Showing(); };
  // A hand moves a few pixels over the panel.
  auto rest = [&](int x) {
    MoveTo(bar, x, 9);
    MoveTo(bar, x + 2, 10);
    Advance(600);
  };
  rest(390);  // the pointer over the panel at start, before the port opens
  EXPECT_FALSE(showing());
  port = "/dev/ttyUSB0";
  // Away from the bar and straight back to the panel, twice.
  for (int visit = 1; visit <= 2; ++visit) {
    MoveTo(form, 400, 40);
    Advance(600);
    EXPECT_FALSE(showing()) << "visit " << visit << ": above the bar";
    rest(390);
    ASSERT_TRUE(showing()) << "visit " << visit;
    EXPECT_EQ(app->HintWindow()->GetText(), "/dev/ttyUSB0");
  }
  rest(150);  // over another panel
  EXPECT_FALSE(showing());
}

TEST_F(StatusBarTest, AutoHintPutsTheApplicationsHintInTheFirstPanel) {
  MakeBar();
  bar->SetAutoHint(true);
  THintAction hint(nullptr);
  hint.SetHint("Открыть порт"_a);
  EXPECT_TRUE(bar->ExecuteAction(&hint));
  EXPECT_EQ(P(0)->GetText(), "Открыть порт"_a);
  bar->SetSimplePanel(true);
  hint.SetHint("simple");
  EXPECT_TRUE(bar->ExecuteAction(&hint));
  EXPECT_EQ(bar->GetSimpleText(), "simple");
  EXPECT_EQ(SendMessage(bar->Handle(), WM_GETTEXTLENGTH, 0, 0), 6);
  // An OnHint handler takes the hint over; AutoHint off leaves it to others.
  int handled = 0;
  bar->OnHint = [&](TObject*) { ++handled; };
  hint.SetHint("other");
  bar->ExecuteAction(&hint);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(bar->GetSimpleText(), "simple");
  bar->OnHint = nullptr;
  bar->SetAutoHint(false);
  bar->ExecuteAction(&hint);
  EXPECT_EQ(bar->GetSimpleText(), "simple");
}

TEST_F(StatusBarTest, TheSystemFontUntilTheParentsFontTakesOver) {
  MakeBar();
  EXPECT_EQ(bar->GetFont()->GetName(), Screen->HintFont()->GetName());
  bar->SetParentFont(true);
  EXPECT_FALSE(bar->GetUseSystemFont());
  EXPECT_EQ(bar->GetFont()->GetName(), form->Font()->GetName());
  bar->SetUseSystemFont(true);
  EXPECT_FALSE(bar->GetParentFont());
  EXPECT_EQ(bar->GetFont()->GetName(), Screen->HintFont()->GetName());
}

TEST_F(StatusBarTest, FlipReversesThePanelsAndSwapsTheOuterWidths) {
  MakeBar();
  for (int i = 0; i < 12; ++i) P(i)->SetText(AnsiString(1, char('a' + i)));
  bar->FlipChildren(true);
  EXPECT_EQ(P(0)->GetText(), "l");
  EXPECT_EQ(P(11)->GetText(), "a");
  EXPECT_EQ(P(11)->GetWidth(), 300);
  EXPECT_EQ(P(0)->GetWidth(), 820 - (701));
}

// ---- stylers -----------------------------------------------------------------------------------------

TEST_F(StatusBarTest, StylerRegistrationAndRepaintRules) {
  MakeBar();
  auto styler = std::make_unique<TCustomAdvOfficeStatusBarStyler>(nullptr);
  bar->SetStyler(styler.get());
  bar->SetStyler(styler.get());
  EXPECT_EQ(styler->ControlList()->Count(), 1);
  EXPECT_EQ(bar->CurrentStyler(), styler.get());
  Pump();
  // A hot colour shows next time; a normal colour repaints at once.
  styler->GetPanelAppearanceLight()->SetColorHot(clRed);
  EXPECT_TRUE(Pending().IsEmpty());
  styler->GetPanelAppearanceLight()->SetColor(clYellow);
  EXPECT_FALSE(Pending().IsEmpty());
  Pump();
  styler->SetBorderColor(styler->GetBorderColor());
  EXPECT_TRUE(Pending().IsEmpty());
  styler->SetBorderColor(clRed);
  EXPECT_FALSE(Pending().IsEmpty());
  // Back to the internal styler, and out of the external one's list.
  bar->SetStyler(nullptr);
  EXPECT_EQ(styler->ControlList()->Count(), 0);
  EXPECT_EQ(bar->CurrentStyler(), bar->InternalStyler());
  // Freeing the external styler returns the bar to its own.
  bar->SetStyler(styler.get());
  styler.reset();
  EXPECT_EQ(bar->GetStyler(), nullptr);
  EXPECT_EQ(bar->CurrentStyler(), bar->InternalStyler());
  Pump();
}

TEST_F(StatusBarTest, ABarFreedOnAnotherFormLeavesTheStylerNoPointer) {
  TForm* stylerForm = NewForm(100, 100);
  auto* styler = new TCustomAdvOfficeStatusBarStyler(stylerForm);
  MakeBar();
  bar->SetStyler(styler);
  ASSERT_EQ(styler->ControlList()->Count(), 1);
  delete bar;
  EXPECT_EQ(styler->ControlList()->Count(), 0);
  // Its change notification would otherwise reach the freed bar.
  styler->GetPanelAppearanceDark()->SetColor(clRed);
  styler->SetBorderColor(clLime);
  // And the other way: the styler's form goes first.
  bar = new TAdvOfficeStatusBar(form);
  bar->SetParent(form);
  bar->SetStyler(styler);
  forms.erase(std::find(forms.begin(), forms.end(), stylerForm));
  delete stylerForm;
  EXPECT_EQ(bar->GetStyler(), nullptr);
  EXPECT_EQ(bar->CurrentStyler(), bar->InternalStyler());
}

TEST(StatusBarStyler, AppearanceDefaultsNotifyingAndAssign) {
  TVistaBackground a;
  EXPECT_EQ(a.GetBorderColor(), clNone);
  EXPECT_EQ(a.GetBorderColorHot(), TColor(0x808080));
  EXPECT_EQ(a.GetColor(), clWhite);
  EXPECT_EQ(a.GetColorMirror(), clSilver);
  EXPECT_EQ(a.GetColorMirrorTo(), clWhite);
  EXPECT_EQ(a.GetSteps(), 64);
  EXPECT_EQ(a.GetTextColor(), clBlack);
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.SetColor(clWhite);        // same: nothing
  a.SetColor(clRed);          // 1
  a.SetColorHot(clBlue);      // hot colours only store
  a.SetTextColorHot(clBlue);
  a.SetTextStyle(a.GetTextStyle());  // always: 2
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(a.GetColorHot(), clBlue);
  TVistaBackground b;
  int bChanges = 0;
  b.OnChange = [&](TObject*) { ++bChanges; };
  b.Assign(&a);
  EXPECT_EQ(bChanges, 1);
  EXPECT_EQ(b.GetColor(), clRed);
  EXPECT_EQ(b.GetColorHot(), clBlue);
  EXPECT_EQ(b.GetTextColorHot(), clBlue);

  TCustomAdvOfficeStatusBarStyler s(nullptr), t(nullptr);
  EXPECT_EQ(s.GetBorderColor(), TColor(0x00825A3B));
  EXPECT_FALSE(s.GetAutoThemeAdapt());
  s.SetAutoThemeAdapt(true);
  s.GetPanelAppearanceDark()->SetColor(clNavy);
  s.SetBorderColor(clMaroon);
  t.Assign(&s);
  EXPECT_TRUE(t.GetAutoThemeAdapt());
  EXPECT_EQ(t.GetPanelAppearanceDark()->GetColor(), clNavy);
  EXPECT_EQ(t.GetBorderColor(), clMaroon);
}

TEST(StatusBarStyler, DbgListRefusesIndexesAtOrBeyondItsCount) {
  TDbgList l;
  int a = 1, b = 2;
  l.Add(&a);
  EXPECT_EQ(l.GetItemsEx(0), &a);
  l.SetItemsEx(0, &b);
  EXPECT_EQ(l.GetItemsEx(0), &b);
  try {
    l.GetItemsEx(1);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Index out of bounds in list read access");
  }
  try {
    l.SetItemsEx(5, &a);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Index out of bounds in list write access");
  }
  EXPECT_THROW(l.GetItemsEx(-1), EListError);
}

// ---- looks -------------------------------------------------------------------------------------------

TEST_F(StatusBarTest, TheDefaultLookPanelsFrameAndGrip) {
  MakeBar();
  const COLORREF white = Rgb(clWhite), border = 0x825A3B;
  EXPECT_EQ(Pixel(bar, 150, 3), white);
  // The lower half runs from silver to white.
  EXPECT_NEAR(GetRValue(Pixel(bar, 150, 9)), 0xC0, 4);
  EXPECT_GT(GetRValue(Pixel(bar, 150, 16)), GetRValue(Pixel(bar, 150, 10)));
  // Frame: sides and bottom in the border colour, the top edge lighter.
  EXPECT_EQ(Pixel(bar, 0, 9), border);
  EXPECT_EQ(Pixel(bar, 819, 9), border);
  EXPECT_EQ(Pixel(bar, 400, 18), border);
  EXPECT_EQ(Pixel(bar, 400, 0), ColorToRGB(TColor(0x9B7B62)));
  // The grip's dots in the border colour at the bottom-right.
  EXPECT_EQ(Pixel(bar, 820 - 18 + 12, 18 - 13), border);
  // An external styler adds its top line.
  auto styler = std::make_unique<TCustomAdvOfficeStatusBarStyler>(nullptr);
  styler->SetBorderColor(clRed);
  bar->SetStyler(styler.get());
  Pump();
  EXPECT_EQ(Pixel(bar, 400, 0), Rgb(clRed));
  bar->SetStyler(nullptr);
}

// Panel backgrounds are drawn once per size and colours and copied after: the bar must show what
// drawing them each time shows, whole or one panel at a time, in every look.
TEST_F(StatusBarTest, CopiedPanelBackgroundsShowWhatDrawingThemShows) {
  struct Look {
    const char* name;
    std::function<void(TCustomAdvOfficeStatusBarStyler*)> styler;  // null: the internal styler
    std::function<void()> panels;
  };
  auto external = [](TColor border) {
    return [border](TCustomAdvOfficeStatusBarStyler* s) { s->SetBorderColor(border); };
  };
  const Look looks[] = {
      {"the console's", nullptr, nullptr},
      // An external border keeps the panels a pixel off the top and bottom: the gradients' last
      // band then shows on the row under them.
      {"an external border", external(clRed), nullptr},
      {"framed, dark and system colours",
       [](TCustomAdvOfficeStatusBarStyler* s) {
         TVistaBackground* d = s->GetPanelAppearanceDark();
         d->SetColor(clBtnFace);
         d->SetColorTo(TColor(0x40A0F0));
         d->SetColorMirror(clNavy);
         d->SetColorMirrorTo(clHighlight);
         d->SetBorderColor(clGreen);
         s->SetBorderColor(clNone);
       },
       [this] {
         for (int i : {1, 5, 6}) P(i)->SetAppearanceStyle(psDark);
       }},
      {"one gradient, a solid half and no fill",
       [](TCustomAdvOfficeStatusBarStyler* s) {
         TVistaBackground* l = s->GetPanelAppearanceLight();
         l->SetColorMirror(clNone);
         l->SetColor(TColor(0x00FFE0C0));
         l->SetColorTo(TColor(0x00805020));
         TVistaBackground* d = s->GetPanelAppearanceDark();
         d->SetColorTo(clNone);
         d->SetColorMirrorTo(clNone);
         s->GetPanelAppearanceLight()->SetBorderColor(clBlack);
       },
       [this] {
         P(3)->SetAppearanceStyle(psDark);
         P(4)->SetAppearanceStyle(psDark);
       }},
      {"hot and pressed buttons", nullptr,
       [this] {
         P(2)->SetButton(true);
         P(7)->SetButton(true);
         MoveTo(bar, bar->GetPanelRect(2).left + 5, 9);
         Press(bar, bar->GetPanelRect(7).left + 5, 9);
       }},
  };
  auto shown = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(bar->Handle());
    for (int y = 0; y < bar->Height(); ++y)
      for (int x = 0; x < bar->Width(); ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(bar->Handle(), dc);
    return pixels;
  };
  auto firstDifference = [&](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i])
        return "(" + std::to_string(int(i) % bar->Width()) + "," + std::to_string(int(i) / bar->Width()) + ")";
    return std::string();
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    MakeBar();
    auto styler = std::make_unique<TCustomAdvOfficeStatusBarStyler>(nullptr);
    if (look.styler) {
      look.styler(styler.get());
      bar->SetStyler(styler.get());
    }
    if (look.panels) look.panels();
    TPaintCache::SetEnabled(false);
    bar->Invalidate();
    Pump();
    const std::vector<COLORREF> drawn = shown();
    TPaintCache::SetEnabled(true);
    bar->Invalidate();
    Pump();
    EXPECT_EQ(firstDifference(drawn, shown()), "") << "the whole bar";
    // Each panel on its own, as an animation frame repaints it (the copies made above).
    for (int i = 0; i < bar->Panels()->Count(); ++i) bar->InvalidatePanel(i), Pump();
    EXPECT_EQ(firstDifference(drawn, shown()), "") << "panel by panel";
    if (GetCapture() == bar->Handle()) Release(bar, 1, 1);
    bar->SetStyler(nullptr);
    delete form;
    forms.pop_back();
  }
}

TEST_F(StatusBarTest, DisabledPanelsAreGreyExceptAGaugesText) {
  MakeBar();
  P(1)->SetStyle(psText);
  P(1)->SetAlignment(taCenter);
  P(1)->SetText("WWWW");
  P(1)->SetEnabled(false);
  bar->SetAntiAlias(aaNone);
  Pump();
  bool grey = false, black = false;
  TRect r = bar->GetPanelRect(1);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      grey |= Pixel(bar, x, y) == 0x808080;
      black |= Pixel(bar, x, y) == 0;
    }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(black);
  P(1)->SetStyle(psProgress);
  P(1)->GetProgress()->SetPosition(0);
  Pump();
  grey = black = false;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      grey |= Pixel(bar, x, y) == 0x808080;
      black |= Pixel(bar, x, y) == 0;
    }
  EXPECT_TRUE(black);
}

TEST_F(StatusBarTest, OwnerDrawnPanelsGetTheirRectangle) {
  MakeBar();
  P(2)->SetStyle(psOwnerDraw);
  TRect got;
  TAdvOfficeStatusPanel* which = nullptr;
  bar->OnDrawPanel = [&](TObject* s, TAdvOfficeStatusPanel* p, const TRect& r) {
    EXPECT_EQ(s, bar);
    which = p;
    got = r;
    bar->Canvas()->Brush()->SetColor(clFuchsia);
    bar->Canvas()->FillRect(TRect(r.left + 5, r.top + 3, r.left + 10, r.top + 8));
  };
  bar->Invalidate();
  Pump();
  EXPECT_EQ(which, P(2));
  EXPECT_EQ(got, TRect(365, 0, 415, 18));
  EXPECT_EQ(Pixel(bar, 372, 5), Rgb(clFuchsia));
}

// ---- the console's bar in a form resource -----------------------------------------------------------

class TStatusForm : public TForm {
  RK4T_CLASS(TStatusForm, TForm)
 public:
  using TForm::TForm;
  TAdvOfficeStatusBar* StatusBar1 = nullptr;
  TAdvProgressBar* RXBar = nullptr;
  TAdvProgressBar* TXBar = nullptr;
  TAdvProgressBar* CRCBar = nullptr;
  RK4T_FIELD(StatusBar1);
  RK4T_FIELD(RXBar);
  RK4T_FIELD(TXBar);
  RK4T_FIELD(CRCBar);
};
RK4T_PUBLISHED(TStatusForm)

TEST_F(StatusBarTest, TheConsolesBarFromItsFormResource) {
  RegisterClasses<TStatusForm>();
  auto* f = NewForm<TStatusForm>(0);
  ASSERT_NE(f->StatusBar1, nullptr);
  TAdvOfficeStatusBar* b = f->StatusBar1;
  ASSERT_EQ(b->Panels()->Count(), 12);
  EXPECT_EQ(b->Panels()->GetItem(10)->GetWidth(), 21);
  EXPECT_EQ(b->Panels()->GetItem(0)->GetStyle(), psHTML);
  EXPECT_EQ(b->GetURLColor(), clBlue);
  EXPECT_FALSE(b->GetAnchorHint());
  EXPECT_EQ(b->GetStyler(), nullptr);
  // The level bars sit over panels 6, 8 and 10.
  EXPECT_EQ(f->RXBar->Parent(), b);
  EXPECT_EQ(b->GetPanel(f->RXBar->Left()), 6);
  EXPECT_EQ(b->GetPanel(f->TXBar->Left()), 8);
  EXPECT_EQ(b->GetPanel(f->CRCBar->Left()), 10);
  f->Show();
  Pump();
  // What the console does: messages, port and address, the send indicator's progress.
  b->Panels()->GetItem(0)->SetText("Порт открыт"_a);
  b->Panels()->GetItem(2)->SetText("COM1");
  b->Panels()->GetItem(4)->SetText("100");
  b->Panels()->GetItem(5)->SetStyle(psProgress);
  b->Panels()->GetItem(5)->GetProgress()->SetPosition(40);
  EXPECT_EQ(b->Panels()->GetItem(4)->Text(), "100");
  EXPECT_THROW(b->Panels()->GetItem(12), EListError);
  Pump();
  // Written back: the panels as items, the properties always stored.
  TMemoryStream out;
  WriteComponentText(&out, f);
  AnsiString text(static_cast<const char*>(out.Memory()), out.Size());
  for (const char* part : {"object StatusBar1: TAdvOfficeStatusBar", "Panels = <", "Width = 300", "AnchorHint = False",
                           "URLColor = clBlue", "Position = 40", "object RXBar: TAdvProgressBar"})
    EXPECT_NE(text.find(part), AnsiString::npos) << part;
  EXPECT_EQ(text.find("InternalStyler"), AnsiString::npos);
}

}  // namespace

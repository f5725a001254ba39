// The sdl backend under Xvfb and openbox: the status bar's lock panels show the keyboard's lock
// state as it is when the program starts, a lock changed while another program's window has the
// keyboard shows once ours gets it back, and one changed while ours keeps it shows at the next
// tick. Locks are set through the X keyboard extension (keys pressed with xdotool change no lock in
// Xvfb) and read back from it before the program is asked.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "XSession.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace xsession;

// The X keyboard of one display: its locks set and read, and a window of another program.
class XKeyboard {
 public:
  explicit XKeyboard(const std::string& display) : d_(XOpenDisplay(display.c_str())) {}
  ~XKeyboard() {
    if (d_) XCloseDisplay(d_);
  }
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;
  bool Open() const { return d_ != nullptr; }
  // The modifier a lock key sets (Num Lock's is one of Mod1 to Mod5, looked up in the key map).
  unsigned Mask(KeySym lock) { return lock == XK_Caps_Lock ? LockMask : XkbKeysymToModifiers(d_, lock); }
  void Lock(KeySym lock, bool on) { LockMods(Mask(lock), on); }
  void LockMods(unsigned mask, bool on) {
    XkbLockModifiers(d_, XkbUseCoreKbd, mask, on ? mask : 0);
    XSync(d_, False);
  }
  bool Locked(KeySym lock) {
    XkbStateRec state{};
    XkbGetState(d_, XkbUseCoreKbd, &state);
    return (state.locked_mods & Mask(lock)) != 0;
  }
  // A plain window of this connection, not the program's: shown and titled, its id.
  unsigned long OtherWindow() {
    const Window w = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 40, 40, 200, 100, 0, 0, 0xFFFFFF);
    XStoreName(d_, w, "rk4t-other-program");
    XMapWindow(d_, w);
    XSync(d_, False);
    return w;
  }

 private:
  Display* d_;
};

class StatusLockSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    xdotool_ = Which("xdotool");
    ASSERT_FALSE(xdotool_.empty()) << "xdotool missing (scripts/setup installs it)";
    dir_ = fs::temp_directory_path() / ("rk4t-lock-smoke-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string error;
    ASSERT_TRUE(session_.Start(dir_, error)) << error;
    env_ = {"DISPLAY=" + session_.Display(), "RK4T_BACKEND=sdl"};
  }
  void TearDown() override {
    app_.Stop();
    session_.Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), xdotool_);
    return RunToEnd(args, env_, (dir_ / "xdotool.log").string(), kPatience);
  }
  // Starts the program and gives its window the keyboard; its window id, empty when it did not come.
  std::string StartApp() {
    app_.pid = Spawn({RK4T_LOCK_SMOKE_APP}, env_, (dir_ / "app.out").string());
    if (app_.pid <= 0 || !WaitFor([&] { return Output().find("ready") != std::string::npos; }, kPatience)) return "";
    const fs::path idOut = dir_ / "id.out";
    if (RunToEnd({xdotool_, "search", "--sync", "--onlyvisible", "--name", "rk4t-lock-smoke"}, env_, idOut.string(),
                 kPatience) != 0)
      return "";
    std::string id;
    std::istringstream(ReadFile(idOut)) >> id;
    Xdotool({"windowactivate", "--sync", id});
    return id;
  }
  std::string Output() const { return ReadFile(dir_ / "app.out"); }
  // What the panels showed last ("NUM||", say).
  std::string Shown() const {
    const std::string out = Output();
    const auto at = out.rfind("locks ");
    if (at == std::string::npos) return "?";
    return out.substr(at + 6, out.find('\n', at) - at - 6);
  }
  bool Shows(const std::string& panels) {
    return WaitFor([&] { return Shown() == panels; }, kPatience);
  }
  // The bar's ticks from a moment on (the monotonic clock's milliseconds): when, and what it showed.
  std::vector<std::pair<long long, std::string>> TicksFrom(long long ms) const {
    std::vector<std::pair<long long, std::string>> ticks;
    std::istringstream in(Output());
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("tick ", 0) != 0) continue;
      std::istringstream fields(line.substr(5));
      long long at = 0;
      std::string shown;
      fields >> at;
      std::getline(fields >> std::ws, shown);
      if (at >= ms) ticks.emplace_back(at, shown);
    }
    return ticks;
  }
  static long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Picture(const std::string& name) {
    if (cairo_surface_t* shot = CaptureXScreen(session_.Display())) {
      cairo_surface_write_to_png(shot, PngPath(name).c_str());
      cairo_surface_destroy(shot);
    }
  }

  fs::path dir_;
  XSession session_;
  Child app_;
  std::string xdotool_;
  std::vector<std::string> env_;
};

TEST_F(StatusLockSmoke, LockPanelsShowTheKeyboardAtStartAndAfterAnotherProgramHadIt) {
  XKeyboard keyboard(session_.Display());
  ASSERT_TRUE(keyboard.Open());
  ASSERT_NE(keyboard.Mask(XK_Num_Lock), 0u) << "no modifier for Num Lock in the key map";
  keyboard.Lock(XK_Num_Lock, true);
  ASSERT_TRUE(keyboard.Locked(XK_Num_Lock));
  ASSERT_FALSE(keyboard.Locked(XK_Caps_Lock));

  const std::string app = StartApp();
  ASSERT_FALSE(app.empty()) << Output();
  EXPECT_TRUE(Shows("NUM||")) << "Num Lock was on at start: " << Output();
  Picture("status_locks_sdl_num_at_start.png");

  // Another program has the keyboard while Num Lock goes off and Caps Lock on.
  const unsigned long other = keyboard.OtherWindow();
  ASSERT_EQ(Xdotool({"windowactivate", "--sync", std::to_string(other)}), 0) << ReadFile(dir_ / "xdotool.log");
  keyboard.Lock(XK_Num_Lock, false);
  keyboard.Lock(XK_Caps_Lock, true);
  ASSERT_FALSE(keyboard.Locked(XK_Num_Lock));
  ASSERT_TRUE(keyboard.Locked(XK_Caps_Lock));
  ASSERT_EQ(Xdotool({"windowactivate", "--sync", app}), 0) << ReadFile(dir_ / "xdotool.log");
  EXPECT_TRUE(Shows("|CAP|")) << "the locks as the keyboard has them on return: " << Output();
  Picture("status_locks_sdl_caps_after_other_program.png");
}

// Locks set through the keyboard extension while our window keeps the keyboard show at the bar's next
// tick, or the one after when the change came just as a tick ran; Scroll Lock, which X's default key
// map gives no modifier, stays off however often its key is pressed.
TEST_F(StatusLockSmoke, LocksSetWhileOurWindowHasTheKeyboardShowWithinATick) {
  XKeyboard keyboard(session_.Display());
  ASSERT_TRUE(keyboard.Open());
  ASSERT_NE(keyboard.Mask(XK_Num_Lock), 0u) << "no modifier for Num Lock in the key map";
  ASSERT_FALSE(keyboard.Locked(XK_Num_Lock));
  ASSERT_FALSE(keyboard.Locked(XK_Caps_Lock));
  const std::string app = StartApp();
  ASSERT_FALSE(app.empty()) << Output();
  ASSERT_TRUE(Shows("||")) << Output();

  const long long asked = NowMs();
  keyboard.LockMods(keyboard.Mask(XK_Num_Lock) | keyboard.Mask(XK_Caps_Lock), true);
  ASSERT_TRUE(keyboard.Locked(XK_Num_Lock));
  ASSERT_TRUE(keyboard.Locked(XK_Caps_Lock));
  // The first tick may run before the change arrives; the next one shows it.
  ASSERT_TRUE(WaitFor([&] { return TicksFrom(asked).size() >= 2; }, kPatience)) << Output();
  const auto ticks = TicksFrom(asked);
  EXPECT_EQ(ticks[1].second, "NUM|CAP|") << "the second tick after the lock, " << ticks[1].first - asked
                                         << " ms after it: " << Output();
  EXPECT_TRUE(Shows("NUM|CAP|")) << "the locks set while the program had the keyboard: " << Output();
  Picture("status_locks_sdl_set_while_focused.png");

  ASSERT_EQ(keyboard.Mask(XK_Scroll_Lock), 0u) << "this key map has a Scroll Lock modifier";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Xdotool({"key", "Scroll_Lock"}), 0) << ReadFile(dir_ / "xdotool.log");
  const long long pressed = NowMs();
  EXPECT_TRUE(WaitFor([&] { return TicksFrom(pressed).size() >= 3; }, kPatience)) << Output();
  EXPECT_EQ(Shown(), "NUM|CAP|") << "without a Scroll Lock state SCRL stays off: " << Output();
}

}  // namespace

// The keyboard going to another program and back costs our program fewer requests it must wait on
// (round trips: requests the X server answers) than it costs a bare SDL window: SDL's handling of the
// change is all a window of ours needs. Counted by the X record extension, which sees every reply
// the server sends a program, under Xvfb and openbox; the bare SDL program goes through the same
// steps in the same session.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <atomic>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "XSession.h"

namespace {

using namespace xsession;

// Replies the X server sends the program that made a window, counted while recording.
class ReplyCounter {
 public:
  ReplyCounter(const std::string& display, unsigned long window) {
    control_ = XOpenDisplay(display.c_str());
    data_ = XOpenDisplay(display.c_str());
    if (!control_ || !data_) return;
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control_, &major, &minor)) return;
    XRecordRange* range = XRecordAllocRange();
    if (!range) return;
    range->core_replies.first = 1;
    range->core_replies.last = 255;
    range->ext_replies.ext_major.first = 128;
    range->ext_replies.ext_major.last = 255;
    range->ext_replies.ext_minor.first = 0;
    range->ext_replies.ext_minor.last = 65535;
    XRecordClientSpec client = window;
    context_ = XRecordCreateContext(control_, 0, &client, 1, &range, 1);
    XFree(range);
    XSync(control_, False);
    if (!context_ || !XRecordEnableContextAsync(data_, context_, &ReplyCounter::Intercept, reinterpret_cast<XPointer>(this)))
      return;
    recording_ = true;
    reader_ = std::thread([this] {
      pollfd p{ConnectionNumber(data_), POLLIN, 0};
      while (!stop_) {
        XRecordProcessReplies(data_);
        ::poll(&p, 1, 20);
      }
      XRecordProcessReplies(data_);
    });
  }
  ~ReplyCounter() {
    Stop();
    if (context_) XRecordFreeContext(control_, context_);
    if (data_) XCloseDisplay(data_);
    if (control_) XCloseDisplay(control_);
  }
  bool Recording() const { return recording_; }
  // Ends the recording; the replies counted since it began.
  int Stop() {
    if (recording_) {
      XRecordDisableContext(control_, context_);
      XSync(control_, False);
      stop_ = true;
      reader_.join();
      recording_ = false;
    }
    return replies_;
  }

 private:
  static void Intercept(XPointer self, XRecordInterceptData* data) {
    auto* counter = reinterpret_cast<ReplyCounter*>(self);
    if (data->category == XRecordFromServer && data->data && data->data_len > 0 && data->data[0] == X_Reply)
      ++counter->replies_;
    XRecordFreeData(data);
  }
  Display* control_ = nullptr;
  Display* data_ = nullptr;
  XRecordContext context_ = 0;
  bool recording_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> replies_{0};
  std::thread reader_;
};

class SdlFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the sdl backend cannot be tried without a display";
    xdotool_ = Which("xdotool");
    ASSERT_FALSE(xdotool_.empty()) << "xdotool missing (scripts/setup installs it)";
    dir_ = fs::temp_directory_path() / ("rk4t-focus-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string error;
    ASSERT_TRUE(session_.Start(dir_, error)) << error;
    env_ = {"DISPLAY=" + session_.Display(), "RK4T_BACKEND=sdl"};
    // The pointer in a corner no window covers: no pointer crossing adds its own requests.
    RunToEnd({xdotool_, "mousemove", "1020", "760"}, env_, (dir_ / "xdotool.log").string(), kPatience);
    // Another program's window to hand the keyboard to.
    other_ = XOpenDisplay(session_.Display().c_str());
    ASSERT_NE(other_, nullptr);
    otherWindow_ = XCreateSimpleWindow(other_, DefaultRootWindow(other_), 600, 400, 120, 80, 0, 0, 0);
    XStoreName(other_, otherWindow_, "rk4t-other");
    XMapWindow(other_, otherWindow_);
    XSync(other_, False);
  }
  void TearDown() override {
    app_.Stop();
    if (other_) XCloseDisplay(other_);
    session_.Stop();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string WindowNamed(const std::string& name) {
    const fs::path out = dir_ / "id.out";
    fs::remove(out);
    RunToEnd({xdotool_, "search", "--sync", "--onlyvisible", "--name", name}, env_, out.string(), kPatience);
    std::string id;
    std::istringstream(ReadFile(out)) >> id;
    return id;
  }
  std::string Focused() {
    const fs::path out = dir_ / "focus.out";
    fs::remove(out);
    RunToEnd({xdotool_, "getwindowfocus"}, env_, out.string(), kPatience);
    std::string id;
    std::istringstream(ReadFile(out)) >> id;
    return id;
  }
  // The window manager gives the window the keyboard, and X has moved it there.
  bool Activate(const std::string& id) {
    RunToEnd({xdotool_, "windowactivate", "--sync", id}, env_, (dir_ / "xdotool.log").string(), kPatience);
    return WaitFor([&] { return Focused() == id; }, kPatience);
  }
  // Types the key and waits until the program reports it: what the program had to do with the
  // events before it is done.
  bool KeyReported(const std::string& key, const std::string& line) {
    const std::size_t before = Count(line);
    RunToEnd({xdotool_, "key", key}, env_, (dir_ / "xdotool.log").string(), kPatience);
    return WaitFor([&] { return Count(line) > before; }, kPatience);
  }
  std::size_t Count(const std::string& line) const {
    const std::string out = ReadFile(appOut_);
    std::size_t n = 0;
    for (std::size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) ++n;
    return n;
  }

  // Starts the program, gives its window the keyboard, and counts the replies it gets while the
  // keyboard goes to the other window and back, up to a key it reports; -1 on a failure.
  int RepliesForAFocusChange(const std::vector<std::string>& argv, const std::string& title, const std::string& keyLine) {
    appOut_ = dir_ / (title + ".out");
    app_.Stop();
    app_.pid = Spawn(argv, env_, appOut_.string());
    EXPECT_GT(app_.pid, 0);
    EXPECT_TRUE(WaitFor([&] { return ReadFile(appOut_).find("ready") != std::string::npos; }, kPatience)) << ReadFile(appOut_);
    const std::string window = WindowNamed(title), other = WindowNamed("rk4t-other");
    EXPECT_FALSE(window.empty());
    EXPECT_FALSE(other.empty());
    if (window.empty() || other.empty()) return -1;
    // Settled: the program has the keyboard and has handled it.
    EXPECT_TRUE(Activate(window)) << title;
    EXPECT_TRUE(KeyReported("x", keyLine)) << ReadFile(appOut_);
    ReplyCounter counter(session_.Display(), std::stoul(window));
    EXPECT_TRUE(counter.Recording()) << "the X server has no record extension";
    if (!counter.Recording()) return -1;
    EXPECT_TRUE(Activate(other));
    EXPECT_TRUE(Activate(window));
    EXPECT_TRUE(KeyReported("x", keyLine)) << ReadFile(appOut_);
    const int replies = counter.Stop();
    app_.Stop();
    return replies;
  }

  std::string xdotool_;
  fs::path dir_;
  XSession session_;
  std::vector<std::string> env_;
  Display* other_ = nullptr;
  unsigned long otherWindow_ = 0;
  Child app_;
  fs::path appOut_;
};

TEST_F(SdlFocus, TheKeyboardGoingAwayAndBackCostsFewerRoundTripsThanABareSdlWindow) {
  const int bare = RepliesForAFocusChange({RK4T_BARE_SDL_APP}, "rk4t-bare-sdl", "key 27\n");
  const int ours = RepliesForAFocusChange({RK4T_SMOKE_APP, "--two-windows"}, "rk4t-smoke-a", "key a 88\n");
  std::cout << "replies for the keyboard away and back: ours " << ours << ", the bare SDL window's " << bare << "\n";
  ASSERT_GT(bare, 0) << "nothing recorded of the bare SDL window";
  ASSERT_GE(ours, 0);
  EXPECT_LT(ours, bare) << "replies to our program " << ours << ", to the bare SDL window " << bare;
}

}  // namespace

#pragma once
// The real rk4t-console on the sdl backend under Xvfb with openbox, driven by xdotool: the fixture
// that starts it against a settings folder of its own, finds its windows by title, types into them,
// clicks them and takes pictures of the X screen.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestPictures.h"
#include "XScreenCapture.h"
#include "XSession.h"
#include "link/Settings.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SettingsStore.h"

namespace e2e {

using namespace xsession;

struct TRgb {
  int r, g, b;
  bool operator==(const TRgb&) const = default;
};
constexpr TRgb kSkyBlue{166, 202, 240};  // the main window's and the dialogs' colour
// Between the page control and the status bar of the maximised main window (1024 x 768 screen).
constexpr int kMaximisedX = 1000, kMaximisedY = 730;

// The X screen: saved as a PNG, probed by pixel.
class ScreenShot {
 public:
  explicit ScreenShot(const std::string& display) : surface_(CaptureXScreen(display)) {}
  ~ScreenShot() {
    if (surface_) cairo_surface_destroy(surface_);
  }
  bool Taken() const { return surface_ != nullptr; }
  TRgb At(int x, int y) const {
    const auto* data = cairo_image_surface_get_data(surface_);
    const std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface_))[x];
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  }
  void Save(const std::string& name) const { cairo_surface_write_to_png(surface_, PngPath(name).c_str()); }

 private:
  cairo_surface_t* surface_ = nullptr;
};

class ConsoleOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: the console cannot be shown without a display";
    xdotool_ = Which("xdotool");
    ASSERT_FALSE(xdotool_.empty()) << "xdotool missing (scripts/setup installs it)";
    dir_ = fs::temp_directory_path() / ("rk4t-console-screen-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "settings");
    std::string error;
    ASSERT_TRUE(session_.Start(dir_, error)) << error;
  }
  void TearDown() override {
    console_.Stop();
    session_.Stop();
    rtl::settings::SetSettingsFolder("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Starts the console with these settings; false when its window does not appear.
  bool StartConsole(const std::vector<std::pair<const char*, std::string>>& settings) {
    return StartConsoleIn(dir_, dir_ / "settings", settings);
  }
  // The same in a working folder and a settings folder of the test's choice (UTF-8 names).
  bool StartConsoleIn(const fs::path& work, const fs::path& settingsDir,
                      const std::vector<std::pair<const char*, std::string>>& settings) {
    rtl::settings::SetSettingsFolder(*OsNameToAnsi(settingsDir.string()));
    for (const auto& [name, value] : settings) WriteSetting(name, *OsNameToAnsi(value));
    SpawnConsoleIn(work, settingsDir);
    return console_.pid > 0 && !Window("РК-4Т").empty();
  }
  void SpawnConsoleIn(const fs::path& work, const fs::path& settingsDir) {
    const char* build = std::getenv("RK4T_BUILD_DIR");
    const std::string program = std::string(build ? build : ".") + "/console/rk4t-console";
    console_.pid = Spawn({program},
                         {"DISPLAY=" + session_.Display(), "RK4T_BACKEND=sdl", "RK4T_SETTINGS_DIR=" + settingsDir.string()},
                         (dir_ / "console.out").string(), work.string());
  }
  // The id of the console's visible window whose title holds text (the highest such), waiting for
  // it; empty when none came.
  std::string Window(const std::string& text, std::chrono::milliseconds within = kPatience) {
    std::string found;
    WaitFor(
        [&] {
          for (const auto& [id, title] : XWindowTitles(session_.Display(), "rk4t-console"))
            if (title.find(text) != std::string::npos) found = std::to_string(id);
          return !found.empty();
        },
        within);
    return found;
  }
  // Whether no visible window of the console's has a title holding text, waiting for that while
  // one still has: a busy program takes its time to close a window.
  bool Gone(const std::string& text, std::chrono::milliseconds within = kPatience) {
    return WaitFor(
        [&] {
          for (const auto& [id, title] : XWindowTitles(session_.Display(), "rk4t-console"))
            if (title.find(text) != std::string::npos) return false;
          return true;
        },
        within);
  }
  // Closes the window whose title holds text with Esc; true once it is gone. Esc goes again only to
  // a window still there long after the last one.
  bool CloseWithEscape(const std::string& text) {
    for (int i = 0; i < 3; ++i) {
      const std::string id = Window(text, 1s);
      if (id.empty()) return true;
      Keys(id, {"Escape"});
      if (Gone(text, kPatience / 3)) return true;
    }
    return Gone(text, 1s);
  }
  // Waits until the console's main window is maximised on the screen and the console holds the
  // port at path open; false when that did not come.
  bool ReadyOn(const std::string& path) {
    if (!WaitFor([&] { return ConsoleHolds(path); }, kPatience)) return false;
    const auto shot = ScreenWhen([](const ScreenShot& s) { return s.At(kMaximisedX, kMaximisedY) == kSkyBlue; });
    return shot->Taken() && shot->At(kMaximisedX, kMaximisedY) == kSkyBlue;
  }
  // Gives window the keyboard and types keys (xdotool key names) into it, with a pause of gap after
  // each.
  void Keys(const std::string& window, const std::vector<std::string>& keys, std::chrono::milliseconds gap = 150ms) {
    const std::string log = (dir_ / "xdotool.log").string();
    RunToEnd({xdotool_, "windowactivate", "--sync", window}, Env(), log, kPatience);
    // The window manager reports the window active before X has given it the keyboard.
    EXPECT_TRUE(WaitFor([&] { return std::to_string(XFocusWindow(session_.Display())) == window; }, kPatience))
        << "window " << window << " never got the keyboard";
    std::vector<std::string> command{xdotool_, "key", "--delay", std::to_string(gap.count())};
    command.insert(command.end(), keys.begin(), keys.end());
    EXPECT_EQ(RunToEnd(command, Env(), log, kPatience + gap * keys.size()), 0) << ReadFile(log);
    std::this_thread::sleep_for(gap);
  }
  // Types text (UTF-8) into window as the keyboard would, letters the keyboard lacks included.
  void Type(const std::string& window, const std::string& text) {
    const std::string log = (dir_ / "xdotool.log").string();
    RunToEnd({xdotool_, "windowactivate", "--sync", window}, Env(), log, kPatience);
    EXPECT_EQ(RunToEnd({xdotool_, "type", "--delay", "150", text}, Env(), log, kPatience), 0) << ReadFile(log);
  }
  std::vector<std::string> Env() const { return {"DISPLAY=" + session_.Display()}; }
  // The screen once probe holds on it (polled), or the last one taken after the time ran out.
  std::unique_ptr<ScreenShot> ScreenWhen(const std::function<bool(const ScreenShot&)>& probe,
                                         std::chrono::milliseconds within = kPatience) {
    std::unique_ptr<ScreenShot> shot;
    WaitFor(
        [&] {
          shot = std::make_unique<ScreenShot>(session_.Display());
          return shot->Taken() && probe(*shot);
        },
        within);
    return shot;
  }
  // The top left of a window's client area on the screen.
  std::pair<int, int> WindowOrigin(const std::string& window) {
    const fs::path out = dir_ / "geometry.out";
    fs::remove(out);
    RunToEnd({xdotool_, "getwindowgeometry", "--shell", window}, Env(), out.string(), kPatience);
    std::istringstream lines(ReadFile(out));
    int x = -1, y = -1;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("X=", 0) == 0) x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) y = std::stoi(line.substr(2));
    }
    return {x, y};
  }
  // The screen once the window's client area shows its sky-blue background near its top left
  // corner, that is, once the program has painted it.
  std::unique_ptr<ScreenShot> ScreenWithPainted(const std::string& window) {
    const auto [x, y] = WindowOrigin(window);
    return ScreenWhen([x = x, y = y](const ScreenShot& s) { return x >= 0 && s.At(x + 3, y + 3) == kSkyBlue; });
  }
  std::string ConsoleOutput() const { return ReadFile(dir_ / "console.out"); }
  // Every constants file the windows read at opening: the connection table (channel 1 has sensor
  // 17, channel 2 none), the unit's constants and each sensor's channel and sensor constants.
  void WriteConstantsFiles() {
    const fs::path service = dir_ / "Служебные";
    fs::create_directories(service / "Константы БО");
    fs::create_directories(service / "Константы датчиков");
    auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; };
    write(service / "Константы БО" / "ConnectionTable.txt",
          "17; 1;\r\n0; 2;\r\n3; 3;\r\n4; 4;\r\n5; 5;\r\n6; 6;\r\n7; 7;\r\n8; 8;\r\n");
    write(service / "Константы БО" / "ConstBO.txt", "1280;\r\n3000;\r\n1;\r\n1;\r\n60;\r\n45;\r\n0;\r\n0;\r\n0,45;\r\n0;\r\n");
    const std::string channel = "150;\r\n3000;\r\n3200;\r\n200;\r\n123456;\r\n3500;\r\n50;\r\n5050;\r\n5050;\r\n";
    std::string sensor;
    for (const char* v : {"17", "0", "0", "0", "2,780", "0,05", "1,0023", "0,29", "7,23", "3701", "3865", "3676", "6548,6",
                          "224,7", "223,8", "2040", "1508", "929", "0,2", "1,8", "0,002", "0,03", "73", "5,0", "0,018",
                          "0,74", "200", "5"})
      sensor += std::string(v) + ";\r\n";
    for (int a : {17, 3, 4, 5, 6, 7, 8}) {
      write(service / "Константы датчиков" / ("ChannelConst_" + std::to_string(a) + ".txt"), channel);
      write(service / "Константы датчиков" / ("SensorConst_" + std::to_string(a) + ".txt"), sensor);
    }
  }
  // The relay table file: the eight relays, some assigned.
  void WriteRelayTable() {
    fs::create_directories(dir_ / "Служебные" / "Константы БО");
    std::string table = "4,9\r\ncw 0,64\r\ncw 1,67\r\ncw 2,192\r\ncw 3,128\r\n0,0,РЕЛЕ\r\n1,0,Описание\r\n2,0,Назанчение\r\n"
                        "3,0,Активное состояние\r\n";
    const char* pins[8] = {"X4 pin 2", "X4 pin 7", "X4 pin 3", "X4 pin 8", "X4 pin 4", "X4 pin 5", "X4 pin 6", "X4 pin 9"};
    const char* uses[8] = {"Канал 1 \"Авар. максимум\"", "Не используется.", "Канал 3 \"Пар\"", "Не используется.",
                           "Не используется.", "Канал 8 \"Минимум\"", "Не используется.", "Не используется."};
    for (int r = 1; r <= 8; ++r)
      table += "0," + std::to_string(r) + ",#" + std::to_string(r) + "\r\n1," + std::to_string(r) + "," + pins[r - 1] +
               "\r\n2," + std::to_string(r) + "," + uses[r - 1] + "\r\n3," + std::to_string(r) + "," +
               (r % 3 ? "Лог 1" : "Лог 0") + "\r\n";
    std::ofstream(dir_ / "Служебные" / "Константы БО" / "RelaySettings.tbl", std::ios::binary) << Utf8ToAnsi(table);
  }
  void Click(const std::string& window, int x, int y) {
    const std::string log = (dir_ / "xdotool.log").string();
    EXPECT_EQ(RunToEnd({xdotool_, "mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"},
                       Env(), log, kPatience),
              0)
        << ReadFile(log);
  }
  // Whether the calibration window whose reported origin is (x, y) shows its progress bar: its
  // filled chunks are green and nothing else near its place is. The geometry the window manager
  // reports may include its decoration, so the place is searched generously.
  static bool CalibrationBarShown(const ScreenShot& s, int x, int y) {
    for (int py = std::max(0, y + 140); py < y + 240; ++py)
      for (int px = x + 330; px < x + 420; ++px) {
        const TRgb p = s.At(px, py);
        if (p.g > 180 && p.r < 120 && p.b < 120) return true;
      }
    return false;
  }

  // Whether the console has the file at Path open (its port, once it opened it).
  bool ConsoleHolds(const std::string& Path) const {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(console_.pid) + "/fd", ec)) {
      std::error_code rc;
      if (fs::read_symlink(fd.path(), rc) == fs::path(Path)) return true;
    }
    return false;
  }

  fs::path dir_;
  XSession session_;
  Child console_;
  std::string xdotool_;
};

}  // namespace e2e

// Reading another program's clipboard on X: xclip under Xvfb holds it and is stopped (SIGSTOP) to
// be an owner that does not answer. The time-out here is a second: short, so that waiting for a
// silent owner costs the test little, and long beside what a busy machine keeps a live xclip from
// answering, or this test from going on after a read it made without waiting.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "XSession.h"
#include "platform/winsys/sdl/X11Selection.h"

namespace {

using namespace xsession;
using winsys::x11::SelectionOwner;
using Clock = std::chrono::steady_clock;

constexpr int kSilenceMs = 1000;
constexpr auto kClip = SelectionOwner::Which::Clipboard;

class X11Selection : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Which("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: X selections cannot be tried without a display";
    xclip = Which("xclip");
    ASSERT_FALSE(xclip.empty()) << "xclip missing (scripts/setup installs it)";
    dir = fs::temp_directory_path() / ("rk4t-x11sel-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(session.Start(dir, error)) << error;
    ::setenv("DISPLAY", session.Display().c_str(), 1);
    reader = SelectionOwner::Open();
    ASSERT_TRUE(reader);
  }
  void TearDown() override {
    if (owner.pid > 0) ::kill(owner.pid, SIGCONT);
    owner.Stop();
    reader.reset();
    session.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // xclip takes the clipboard with this text and serves it until it is stopped.
  void Own(const std::string& text) {
    const fs::path file = dir / "text.txt";
    std::ofstream(file, std::ios::binary) << text;
    owner.pid = Spawn({xclip, "-quiet", "-i", "-selection", "clipboard", file.string()},
                      {"DISPLAY=" + session.Display()}, (dir / "xclip.out").string());
    ASSERT_GT(owner.pid, 0);
    ASSERT_TRUE(WaitFor([&] {
      reader->EndReads();
      auto got = reader->Read(kClip, "UTF8_STRING", 0, 10000);
      return got && *got == text;
    }, kPatience));
    reader->EndReads();
  }
  static long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  fs::path dir;
  XSession session;
  std::string xclip;
  Child owner;
  std::unique_ptr<SelectionOwner> reader;
};

// Beyond one chunk, so that it comes by INCR.
std::string LargeText() {
  std::string text;
  for (int i = 0; text.size() < 3'000'000; ++i) text += "РВС-" + std::to_string(i) + "\t-3,5 °C\n";
  return text;
}

// What a paste does: targets, then our own work (converting, growing the grid) longer than the
// time-out, then the bytes, then a second look at the clipboard. Only the owner's silence counts.
TEST_F(X11Selection, OurOwnWorkBetweenReadsIsNotTheOwnersSilence) {
  const std::string text = LargeText();
  Own(text);
  auto targets = reader->Targets(kClip, 0, kSilenceMs);
  ASSERT_TRUE(targets);
  EXPECT_NE(std::find(targets->begin(), targets->end(), "UTF8_STRING"), targets->end());
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kSilenceMs));
  auto bytes = reader->Read(kClip, "UTF8_STRING", 0, kSilenceMs);
  ASSERT_TRUE(bytes) << "a read given up for time we spent ourselves";
  EXPECT_TRUE(*bytes == text) << bytes->size() << " bytes of " << text.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kSilenceMs));
  EXPECT_EQ(reader->Targets(kClip, 0, kSilenceMs), targets);
  EXPECT_FALSE(reader->Silent(kClip));
}

// In one operation the owner is asked once: a second look gives the first answers, even when the
// owner has stopped since. A silent owner costs the next operation one time-out: its reads after the
// first unanswered one give nothing at once. Once it goes on, the next operation reads it again.
TEST_F(X11Selection, ASilentOwnerCostsAnOperationOneTimeOut) {
  Own("from xclip");
  ASSERT_TRUE(reader->Targets(kClip, 0, kSilenceMs));
  ASSERT_EQ(reader->Read(kClip, "UTF8_STRING", 0, kSilenceMs), std::optional<std::string>("from xclip"));
  ::kill(owner.pid, SIGSTOP);
  auto start = Clock::now();
  EXPECT_EQ(reader->Read(kClip, "UTF8_STRING", 0, kSilenceMs), std::optional<std::string>("from xclip"));
  EXPECT_FALSE(reader->Targets(kClip, 0, kSilenceMs)->empty());
  EXPECT_LT(MsSince(start), kSilenceMs) << "answers kept for the operation";

  reader->EndReads();
  start = Clock::now();
  auto targets = reader->Targets(kClip, 0, kSilenceMs);
  ASSERT_TRUE(targets) << "someone owns the clipboard";
  EXPECT_TRUE(targets->empty());
  EXPECT_TRUE(reader->Silent(kClip));
  const long long first = MsSince(start);
  EXPECT_GE(first, kSilenceMs - 5);  // the reader's clock counts whole milliseconds, ours finer
  start = Clock::now();
  EXPECT_FALSE(reader->Read(kClip, "UTF8_STRING", 0, kSilenceMs));
  EXPECT_FALSE(reader->Read(kClip, "STRING", 0, kSilenceMs));
  EXPECT_LT(MsSince(start), kSilenceMs / 2) << "no second time-out in one operation";

  ::kill(owner.pid, SIGCONT);
  reader->EndReads();
  EXPECT_FALSE(reader->Silent(kClip));
  // The answers to the reads given up may still come: they are not taken for these.
  EXPECT_EQ(reader->Read(kClip, "UTF8_STRING", 0, 10000), std::optional<std::string>("from xclip"));
  EXPECT_FALSE(reader->Silent(kClip));
}

}  // namespace

#pragma once
// Shared set-up of the office controls' suites: the headless backend with the manual clock and an
// application object; input at screen points; pixels read back from a window; pictures for a human
// eye in the build folder's png/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "TestPictures.h"
#include "platform/forms/MenusTestKit.h"
#include "widgets/controls/ControlsRegistration.h"

// The menus' suites' helpers, used here too: input steps run from a timer (so that they reach into a
// modal menu loop) and pictures of several top-level windows composed as the screen shows them.
struct ScriptedInput : GuiTest {
  using GuiTest::Key;
  using GuiTest::SaveScreenPng;
  using GuiTest::StopScript;
  using GuiTest::Then;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    TApplication::ExceptionDisplayHook = nullptr;
    RegisterControlsClasses();
  }
  void TearDown() override {
    ScriptedInput::StopScript();
    for (TCustomForm* f : forms) delete f;
    forms.clear();
    app.reset();
    winsys::Reset();
  }

  template <class T = TForm>
  T* NewForm(int width = 400, int height = 300) {
    T* f = CreateForm<T>(nullptr);
    if (width > 0) f->SetBounds(100, 100, width, height);
    forms.push_back(f);
    return f;
  }

  void Pump() {
    app->ProcessMessages();
    winsys::Flush();
  }
  void Advance(int ms) {
    winsys::AdvanceClock(ms);
    Pump();
  }
  void MoveTo(TControl* c, int x, int y) {
    winsys::MouseMove(c->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  void ClickAt(TControl* c, int x, int y) {
    POINT p = c->ClientToScreen(TPoint(x, y));
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    Pump();
  }
  void Press(TControl* c, int x, int y) {
    POINT p = c->ClientToScreen(TPoint(x, y));
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
  }
  void Release(TControl* c, int x, int y) {
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, c->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  // Keys with modifiers held, each event handled before the next.
  void Keys(std::vector<std::pair<int, bool>> events) {
    for (auto [vk, down] : events) {
      winsys::KeyEvent(vk, down, false);
      Pump();
    }
  }
  void Chord(int modifier, int vk) { Keys({{modifier, true}, {vk, true}, {vk, false}, {modifier, false}}); }

  // What a windowed control shows at a client point.
  static COLORREF Pixel(TWinControl* c, int x, int y) {
    HDC dc = GetDC(c->Handle());
    COLORREF v = GetPixel(dc, x, y);
    ReleaseDC(c->Handle(), dc);
    return v;
  }
  // What a windowless control shows at a point of its own.
  static COLORREF Pixel(TControl* c, int x, int y) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) return Pixel(w, x, y);
    return Pixel(c->Parent(), c->Left() + x, c->Top() + y);
  }
  static COLORREF Rgb(TColor c) { return ColorToRGB(c); }

  void SavePng(TWinControl* c, const std::string& name) {
    Pump();
    std::string path = PngPath(name);
    winsys::SaveWindowPng(c->Handle(), path);
    ASSERT_TRUE(std::filesystem::exists(path));
    std::printf("picture: %s\n", path.c_str());
  }

  std::unique_ptr<TApplication> app;
  std::vector<TCustomForm*> forms;
};

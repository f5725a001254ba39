#pragma once
// Shared by the menu, dialog, message-box and chart suites: the headless backend with the manual
// clock, a script of input steps that runs from a timer (so it reaches into modal loops), and a
// picture of several top-level windows composed as the screen would show them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/graphics/Gdi.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "TestPictures.h"

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    Steps().clear();
  }
  void TearDown() override {
    StopScript();
    for (TCustomForm* f : forms) delete f;
    forms.clear();
    app.reset();
    winsys::Reset();
  }

  template <class T = TForm>
  T* NewForm(int width = 400, int height = 300) {
    T* f = CreateForm<T>(nullptr);
    f->SetBounds(100, 100, width, height);
    forms.push_back(f);
    return f;
  }

  void Pump() {
    app->ProcessMessages();
    winsys::Flush();
  }

  // Steps run one per 10 ms tick of the manual clock, from inside whatever loop is waiting.
  static std::deque<std::function<void()>>& Steps() {
    static std::deque<std::function<void()>> steps;
    return steps;
  }
  static void Then(std::function<void()> step) {
    Steps().push_back(std::move(step));
    if (!timer_) timer_ = SetTimer(nullptr, 0, 10, &Tick);
  }
  static void StopScript() {
    if (timer_) KillTimer(nullptr, timer_);
    timer_ = 0;
    Steps().clear();
  }
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (Steps().empty()) {
      StopScript();
      return;
    }
    auto step = std::move(Steps().front());
    Steps().pop_front();
    step();
  }

  static void MoveTo(POINT p) { winsys::MouseMove(p); }
  static void ClickAt(POINT p, winsys::MouseButton b = winsys::MouseButton::Left) {
    winsys::MouseMove(p);
    winsys::MouseButtonEvent(b, true, p);
    winsys::MouseButtonEvent(b, false, p);
  }
  static void Key(int vk) {
    winsys::KeyEvent(vk, true, false);
    winsys::KeyEvent(vk, false, false);
  }
  // A key with a modifier held, each event handled before the next: key state is read as the
  // message is handled, so queued events would see the modifier already up.
  void Chord(int modifier, int vk) {
    for (auto [key, down] : {std::pair{modifier, true}, {vk, true}, {vk, false}, {modifier, false}}) {
      winsys::KeyEvent(key, down, false);
      Pump();
    }
  }
  static POINT Mid(const RECT& r) { return POINT((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  static std::string PngPath(const std::string& name) { return ::PngPath(name); }

  // Screen rectangle of a drop-down item while it is shown.
  static RECT DropItem(TMenuItem* parent, int i) {
    RECT r;
    EXPECT_TRUE(GetMenuItemRect(nullptr, parent->Handle(), i, &r)) << "drop-down not shown";
    return r;
  }
  // What a top-level window shows at a point of its own (window coordinates).
  static COLORREF WindowPixel(HWND h, int x, int y) {
    cairo_surface_t* s = winsys::WindowSurface(h);
    cairo_surface_flush(s);
    auto* d = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    std::uint32_t p = d[y * (cairo_image_surface_get_stride(s) / 4) + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

  // The given top-level windows painted at their screen places on a grey desktop, cropped to them;
  // a window with a region shows only what its region holds, as on the screen.
  static void SaveScreenPng(const std::vector<HWND>& windows, const std::string& path) {
    winsys::Flush();
    RECT all;
    bool first = true;
    for (HWND h : windows) {
      RECT r;
      GetWindowRect(h, &r);
      if (first) all = r;
      else UnionRect(&all, &all, &r);
      first = false;
    }
    InflateRect(&all, 8, 8);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, all.Width(), all.Height());
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 0.55, 0.6, 0.65);
    cairo_paint(cr);
    for (HWND h : windows) {
      RECT r;
      GetWindowRect(h, &r);
      cairo_surface_t* s = winsys::WindowSurface(h);
      if (!s) continue;
      cairo_save(cr);
      HRGN rgn = CreateRectRgn(0, 0, 0, 0);
      RECT box(0, 0, r.Width(), r.Height());
      if (GetWindowRgn(h, rgn) != ERROR) GetRgnBox(rgn, &box);
      DeleteObject(rgn);
      cairo_rectangle(cr, r.left - all.left + box.left, r.top - all.top + box.top, box.Width(), box.Height());
      cairo_clip(cr);
      cairo_set_source_surface(cr, s, r.left - all.left, r.top - all.top);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(out, path.c_str());
    cairo_surface_destroy(out);
  }

  std::unique_ptr<TApplication> app;
  std::vector<TCustomForm*> forms;
  static inline UINT_PTR timer_ = 0;
};

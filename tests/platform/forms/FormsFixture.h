#pragma once
// Shared set-up of the forms suites: the headless backend, the manual clock and an application
// object; helpers that inject input at a control and read what it shows.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    // Nobody answers a message box here: exceptions the loop catches go to standard error.
    TApplication::ExceptionDisplayHook = nullptr;
  }
  void TearDown() override {
    for (TCustomForm* f : forms) delete f;
    forms.clear();
    app.reset();
    winsys::Reset();
  }

  // A form the fixture frees at the end of the test; a width of 0 keeps the resource's bounds.
  template <class T = TForm>
  T* NewForm(int width = 400, int height = 300) {
    T* f = CreateForm<T>(nullptr);
    if (width > 0) f->SetBounds(100, 100, width, height);
    forms.push_back(f);
    return f;
  }

  void Pump() { app->ProcessMessages(); winsys::Flush(); }

  static TPoint Center(TControl* c) {
    return c->ClientToScreen(TPoint(c->Width() / 2, c->Height() / 2));
  }
  void Click(TControl* c) { ClickAt(Center(c)); }
  void ClickAt(TPoint p) {
    // One event at a time, as a user makes them: capture and key state follow each.
    winsys::MouseMove(p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    Pump();
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    Pump();
  }
  void Key(int vk) {
    winsys::KeyEvent(vk, true, false);
    Pump();
    winsys::KeyEvent(vk, false, false);
    Pump();
  }

  // The pixels of a rectangle of a control's client area (all of it when none is given), row by
  // row, as its form's window surface holds them.
  static std::vector<std::uint32_t> ClientPixels(TControl* c) {
    return ClientPixels(c, TRect(0, 0, c->ClientWidth(), c->ClientHeight()));
  }
  static std::vector<std::uint32_t> ClientPixels(TControl* c, const TRect& r) {
    const HWND top = GetParentForm(c)->Handle();
    cairo_surface_t* s = winsys::WindowSurface(top);
    if (!s) {
      ADD_FAILURE() << "the form has no surface";
      return {};
    }
    cairo_surface_flush(s);
    RECT frame;
    GetWindowRect(top, &frame);
    const TPoint at = c->ClientToScreen(r.TopLeft());
    const int x0 = at.x - frame.left, y0 = at.y - frame.top;
    if (r.IsEmpty() || x0 < 0 || y0 < 0 || x0 + r.Width() > cairo_image_surface_get_width(s) ||
        y0 + r.Height() > cairo_image_surface_get_height(s)) {
      ADD_FAILURE() << "the rectangle is empty or not all on the form's surface";
      return {};
    }
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<std::size_t>(r.Width()) * static_cast<std::size_t>(r.Height()));
    for (int y = 0; y < r.Height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + (y0 + y) * stride);
      out.insert(out.end(), row + x0, row + x0 + r.Width());
    }
    return out;
  }

  std::unique_ptr<TApplication> app;
  std::vector<TCustomForm*> forms;
};

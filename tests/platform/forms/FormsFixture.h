#pragma once
// Shared set-up of the forms suites: the headless backend, the manual clock and an application
// object; helpers that inject input at a control.
#include <gtest/gtest.h>

#include <memory>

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

  std::unique_ptr<TApplication> app;
  std::vector<TCustomForm*> forms;
};

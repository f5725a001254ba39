#pragma once
// Shared set-up of the editor suites: the headless backend with the manual clock, a shown form,
// input helpers that reach into modal loops, pixel probes and the beep count.
#include <gtest/gtest.h>

#include "platform/forms/EditFixture.h"
#include "platform/forms/MenusTestKit.h"
#include "platform/graphics/Gdi.h"
#include "platform/forms/StdEdits.h"
#include "platform/graphics/Theme.h"
#include "platform/rtl/FormatSettings.h"

class EditorsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    SetThemeActive(true);
    form = NewForm(420, 300);
    form->SetColor(clBtnFace);
    form->Show();
    Pump();
  }
  void TearDown() override {
    SetThemeActive(true);
    GuiTest::TearDown();
  }

  // A control on the test form, shown and painted.
  template <class T>
  T* Make(int left, int top, int width = -1, int height = -1) {
    T* c = new T(form);
    c->SetParent(form);
    c->SetBounds(left, top, width < 0 ? c->Width() : width, height < 0 ? c->Height() : height);
    Pump();
    return c;
  }

  // The colour on the screen at a point of a control's window (window coordinates).
  static COLORREF Pixel(TWinControl* c, int x, int y) {
    winsys::Flush();
    HDC dc = GetWindowDC(c->Handle());
    COLORREF p = GetPixel(dc, x, y);
    ReleaseDC(c->Handle(), dc);
    return p;
  }
  // The colour at a point of a windowless control, in its own coordinates.
  static COLORREF Pixel(TControl* c, int x, int y) {
    return Pixel(c->Parent(), c->Left() + x, c->Top() + y);
  }

  static int Beeps() { return winsys::Headless()->Beeps(); }

  // Mouse steps, each handled before the next, at points of a control.
  void MoveOver(TControl* c, int x, int y) {
    MoveTo(c->ClientToScreen(TPoint(x, y)));
    Pump();
  }
  void MouseDownAt(TControl* c, int x, int y, winsys::MouseButton b = winsys::MouseButton::Left) {
    TPoint p = c->ClientToScreen(TPoint(x, y));
    MoveTo(p);
    Pump();
    winsys::MouseButtonEvent(b, true, p);
    Pump();
  }
  void MouseUpAt(TControl* c, int x, int y, winsys::MouseButton b = winsys::MouseButton::Left) {
    TPoint p = c->ClientToScreen(TPoint(x, y));
    MoveTo(p);
    Pump();
    winsys::MouseButtonEvent(b, false, p);
    Pump();
  }
  void ClickOn(TControl* c, int x, int y, winsys::MouseButton b = winsys::MouseButton::Left) {
    MouseDownAt(c, x, y, b);
    MouseUpAt(c, x, y, b);
  }

  TForm* form = nullptr;
};

// Under the Russian format settings the console uses, with a plain edit that takes the focus away.
class RussianEditorsTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    saved = FormatSettings;
    FormatSettings = TFormatSettings::Russian();
    other = Make<TEdit>(20, 200);
  }
  void TearDown() override {
    FormatSettings = saved;
    EditorsTest::TearDown();
  }
  TFormatSettings saved;
  TEdit* other = nullptr;
};

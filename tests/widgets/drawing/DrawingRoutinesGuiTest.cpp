// The error underline, laid out by a hidden edit control on a form of the headless backend.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Forms.h"
#include "platform/forms/StdEdits.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/drawing/DrawingRoutines.h"

namespace {

class ErrorLines : public ::testing::Test {
 protected:
  void SetUp() override {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    app = std::make_unique<TApplication>(nullptr);
    form = CreateForm<TForm>(nullptr);
    form->SetBounds(50, 50, 300, 120);
    page.SetSize(260, 60);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 260, 60));
  }
  void TearDown() override {
    delete form;
    app.reset();
    winsys::Reset();
  }
  // Columns and rows that hold red pixels.
  RECT Red() {
    RECT r{1000, 1000, -1, -1};
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 260; ++x)
        if (page.Canvas()->Pixels(x, y) == clRed) {
          r.left = std::min<int>(r.left, x);
          r.top = std::min<int>(r.top, y);
          r.right = std::max<int>(r.right, x);
          r.bottom = std::max<int>(r.bottom, y);
        }
    return r;
  }
  // Where an edit of the same place lays the text out: its character positions.
  TPoint EditPos(const AnsiString& text, int index) {
    TEdit probe(form);
    probe.SetParent(form);
    probe.SetBounds(kR.left, kR.top, kR.Width(), kR.Height());
    probe.SetText(text);
    return probe.PosFromChar(index);
  }
  static inline const TRect kR{10, 5, 250, 27};
  std::unique_ptr<TApplication> app;
  TForm* form = nullptr;
  TBitmap page;
};

}  // namespace

TEST_F(ErrorLines, UnderlineSpansTheMarkedCharacters) {
  const AnsiString text = "Hello world, again";
  DrawErrorLines(form, page.Canvas(), text, kR, 10, 6, 5);  // "world"
  RECT red = Red();
  ASSERT_GE(red.right, 0) << "nothing drawn";
  TPoint first = EditPos(text, 6), last = EditPos(text, 10);
  EXPECT_NEAR(red.left, kR.left + first.x, 2);
  EXPECT_NEAR(red.right, kR.left + last.x + 6, 3);
  EXPECT_GE(red.top, kR.top + first.y + 10 - 1);
  EXPECT_LE(red.bottom, kR.top + first.y + 10 + 3 + 2);
  EXPECT_GT(red.bottom - red.top, 1);  // a zig-zag, not a straight line
  EXPECT_EQ(form->ControlCount(), 0);  // the hidden edit is gone again
}

TEST_F(ErrorLines, MarkBehindTheTextStartsAfterItsEnd) {
  const AnsiString text = "abc";
  DrawErrorLines(form, page.Canvas(), text, kR, 10, 7, 2);
  RECT red = Red();
  ASSERT_GE(red.right, 0);
  TPoint end = EditPos(text, 3);
  EXPECT_NEAR(red.left, kR.left + end.x + 4, 2);
  EXPECT_LT(red.right - red.left, 16);
}

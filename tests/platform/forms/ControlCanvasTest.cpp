// The canvas of a control: the device contexts it takes from the window system go back to it.
#include <functional>

#include "platform/forms/StdCtrls.h"
#include "platform/graphics/Gdi.h"
#include "tests/platform/forms/MenusTestKit.h"

namespace {

class ControlCanvasTest : public GuiTest {};

// A label's canvas holds a DC of its parent's window once it measured text. A DC set on the canvas
// from outside (the label's own measuring on the screen's DC, when its caption or font changes)
// stands in for it; the next use takes a DC again, and the one held before must not be lost.
TEST_F(ControlCanvasTest, AHandleSetFromOutsideLosesNoneOfTheCanvasDCs) {
  struct Case {
    const char* what;
    std::function<void(TLabel*)> borrow;
  } cases[] = {
      {"caption change", [](TLabel* l) { l->SetCaption("Плотность"_a); }},
      {"font change", [](TLabel* l) { l->GetFont()->SetSize(14); }},
      {"DC set and unset",
       [](TLabel* l) {
         HDC screen = GetDC(nullptr);
         l->Canvas()->SetHandle(screen);
         l->Canvas()->SetHandle(nullptr);
         ReleaseDC(nullptr, screen);
       }},
  };
  TForm* f = NewForm();
  f->Show();
  Pump();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* l = new TLabel(f);
    l->SetParent(f);
    l->SetBounds(10, 10, 80, 20);
    l->SetCaption("Уровень"_a);
    HDC first = l->Canvas()->Handle();
    ASSERT_EQ(WindowFromDC(first), f->Handle());
    c.borrow(l);
    // The canvas draws on its window again, moved to the label's place.
    EXPECT_GT(l->Canvas()->TextWidth("Масса"_a), 0);
    EXPECT_EQ(WindowFromDC(l->Canvas()->Handle()), f->Handle());
    delete l;
    EXPECT_EQ(WindowFromDC(first), nullptr) << "the label's first DC is still open on its form";
  }
}

}  // namespace

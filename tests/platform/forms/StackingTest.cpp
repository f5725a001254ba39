// Forms shown over others: a form shown while another of ours is active is shown over it (the
// desktop is told the window it keeps the form above), dialogs are marked as such, and a dialog
// opened from a stay-on-top window is above it, also the second dialog of a sequence when the
// desktop handed the activation to another window in between.
#include <functional>

#include "FormsFixture.h"

namespace {

class Stacking : public FormsTest {
 protected:
  // Runs step when the loop next waits.
  static void Then(std::function<void()> step) { winsys::Headless()->QueueInput(std::move(step)); }
  static const winsys::HeadlessBackend::NativeWindow& Native(TForm* f) {
    const auto* n = winsys::Headless()->Native(f->Handle());
    EXPECT_NE(n, nullptr) << "never shown";
    static const winsys::HeadlessBackend::NativeWindow none;
    return n ? *n : none;
  }
  static HWND Over(TForm* f) { return Native(f).transientFor; }
  // The top-level window seen at the middle of a form.
  static HWND SeenAt(TForm* f) {
    return GetAncestor(WindowFromPoint(POINT(f->Left() + f->Width() / 2, f->Top() + f->Height() / 2)), GA_ROOT);
  }
};

TEST_F(Stacking, ADialogOpensOverTheStayOnTopWindowItWasOpenedFrom) {
  TForm* main = NewForm(800, 600);
  main->Show();
  TForm* service = NewForm(400, 300);
  service->SetBorderStyle(bsDialog);
  service->SetFormStyle(fsStayOnTop);
  service->Show();
  EXPECT_EQ(Over(service), main->Handle());
  // Both dialogs lie over the service window where they show.
  TForm* first = NewForm(200, 100);
  TForm* second = NewForm(200, 100);
  for (TForm* d : {first, second}) {
    d->SetBorderStyle(bsDialog);
    d->SetBounds(service->Left() + 50, service->Top() + 50, 200, 100);
  }

  struct Seen {
    HWND over = nullptr, top = nullptr;
  } seenFirst, seenSecond;
  Then([&] {
    seenFirst = {Over(first), SeenAt(first)};
    EXPECT_TRUE(Native(first).info.dialog);
    EXPECT_FALSE(Native(main).info.dialog);
    first->SetModalResult(mrOk);
  });
  EXPECT_EQ(first->ShowModal(), mrOk);
  // The desktop hands the activation to the main window before the next dialog of the sequence.
  winsys::NativeActivated(main->Handle(), true);
  Pump();
  Then([&] {
    seenSecond = {Over(second), SeenAt(second)};
    second->SetModalResult(mrOk);
  });
  EXPECT_EQ(second->ShowModal(), mrOk);
  EXPECT_EQ(seenFirst.over, service->Handle());
  EXPECT_EQ(seenFirst.top, first->Handle());
  EXPECT_EQ(seenSecond.over, service->Handle());
  EXPECT_EQ(seenSecond.top, second->Handle());

  // A plain form shown from the main window is shown over it and stays under the service window.
  TForm* plain = NewForm(200, 100);
  plain->SetBounds(service->Left() + 50, service->Top() + 50, 200, 100);
  main->SetFocus();
  plain->Show();
  EXPECT_EQ(Over(plain), main->Handle());
  EXPECT_EQ(SeenAt(plain), service->Handle());
  // The first form shown is over nothing.
  EXPECT_EQ(Over(main), nullptr);
}

}  // namespace

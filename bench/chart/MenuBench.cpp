// Opening and closing a drop-down of forty owner-drawn items from the menu bar, as a styled office
// menu does it: every item measured and drawn through the form's handlers.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"

namespace {

TMainMenu* gMenu = nullptr;
TForm* gForm = nullptr;

// Runs from the timer while the menu is open. Killing the timer first makes it fire once per
// opening; EndMenu then ends the menu's own message loop, letting the pass finish.
void CloseSoon(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
}

void BM_OpenOwnerDrawnDropDown(benchmark::State& state) {
  winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
  winsys::UseManualClock(true);
  auto app = std::make_unique<TApplication>(nullptr);
  gForm = CreateForm<TForm>(nullptr);
  gForm->SetBounds(0, 0, 600, 400);
  gMenu = new TMainMenu(gForm);
  gMenu->SetOwnerDraw(true);
  auto* file = new TMenuItem(gForm);
  file->SetCaption("&File");
  gMenu->Items()->Add(file);
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    auto* item = new TMenuItem(gForm);
    item->SetCaption("Item " + std::to_string(i));
    // Only fills the background, so the figure holds little drawing beyond calling the handler for
    // each item.
    item->OnAdvancedDrawItem = [](TObject*, TCanvas* c, TRect r, TOwnerDrawState s) {
      c->Brush()->SetColor(s.Contains(odSelected) ? clHighlight : clMenu);
      c->FillRect(r);
    };
    file->Add(item);
  }
  gForm->SetMenu(gMenu);
  gForm->Show();
  app->ProcessMessages();
  RECT bar;
  // Asked for after the form is shown and its messages handled, when the bar has its place; the
  // centre of File is the click point.
  GetMenuItemRect(gForm->Handle(), gMenu->Handle(), 0, &bar);
  POINT p((bar.left + bar.right) / 2, (bar.top + bar.bottom) / 2);
  for (auto _ : state) {
    // Set before the click, as the open menu holds control until something ends it. Without a
    // window the id given here is ignored, and CloseSoon receives the one the system chose.
    SetTimer(nullptr, 0, 10, CloseSoon);
    winsys::MouseMove(p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, true, p);
    winsys::MouseButtonEvent(winsys::MouseButton::Left, false, p);
    app->ProcessMessages();
  }
  delete gForm;
  app.reset();
  winsys::Reset();
}
BENCHMARK(BM_OpenOwnerDrawnDropDown)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Building and freeing toolbars: one toolbar on a shown form, and a form with two dock panels and
// four toolbars, as a window with docked toolbars does when it opens and closes.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/HeadlessDesk.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

namespace {

using Desk = THeadlessDesk;

void BM_ToolBarConstructDestroy(benchmark::State& state) {
  Desk desk;
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(0, 0, 600, 400);
  form->Show();
  for (auto _ : state) {
    auto* bar = new TAdvToolBar(form);
    bar->SetParent(form);
    delete bar;
  }
  delete form;
}
BENCHMARK(BM_ToolBarConstructDestroy)->Unit(benchmark::kMicrosecond);

void BM_DockFormConstructDestroy(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    auto* form = new TForm(nullptr, 0);
    form->SetBounds(0, 0, 600, 400);
    form->Show();
    auto* bottom = new TAdvDockPanel(form);
    bottom->SetParent(form);
    bottom->SetAlign(advtoolbar::daBottom);
    auto* top = new TAdvDockPanel(form);
    top->SetParent(form);
    for (int i = 0; i < 4; ++i) {
      auto* bar = new TAdvToolBar(form);
      bar->SetParent(i == 3 ? bottom : top);
      (new TAdvToolBarSeparator(bar))->SetParent(bar);
    }
    winsys::Flush();
    delete form;
  }
}
BENCHMARK(BM_DockFormConstructDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The grid beside a plain model of its table, driven by the fuzzer's bytes: every step the same
// operation on both, then the displayed and real contents, the mapping, the blocks and the undo
// history compared. The grid stands on a form of the headless backend, so that edits through the
// in-place editor and the clipboard are among the operations. A disagreement is printed with the
// operations before it and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "tests/widgets/grid/GridModel.h"

namespace {
// One form holds each input's grid in turn: making its window and picture anew (the picture's pages
// touched for the first time by every paint) cost a third of an input.
// It goes at exit before the application and the window system, as a program's forms do: left to
// the window table's teardown, its picture would count as a leak.
TForm* Setup() {
  static const std::unique_ptr<TForm> form = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    static TApplication app(nullptr);
    TApplication::ExceptionDisplayHook = nullptr;
    return std::unique_ptr<TForm>(CreateForm<TForm>(nullptr));
  }();
  return form.get();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TForm* form = Setup();
  form->SetBounds(0, 0, 560, 660);
  form->Show();
  auto grid = std::make_unique<TAdvStringGrid>(nullptr);
  grid->SetParent(form);
  grid->SetBounds(4, 4, 540, 640);
  grid->SetDefaultColWidth(56);
  grid->SetDefRowHeightEx(18);
  grid->SetFocus();
  TAdvGridUndoRedo undo(nullptr);
  gridmodel::TDriver driver(grid.get(), &undo);
  gridmodel::TBytes source(data, size);
  for (int step = 0; step < 400 && !source.Done(); ++step) {
    const std::string why = driver.Step(source);
    if (!why.empty()) {
      std::fprintf(stderr, "step %d: %s\n", step, why.c_str());
      std::abort();
    }
  }
  grid->SetUndoRedo(nullptr);
  return 0;
}

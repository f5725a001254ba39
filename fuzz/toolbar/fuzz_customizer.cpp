// Bytes as the INI file a toolbar customizer applies when its toolbar loads, then a reset. Neither
// step fails: afterwards the toolbar holds each control once, every control is either on the
// toolbar or among the removed ones, and the reset brings back exactly the designed order.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzScratch.h"
#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/customizer/AdvToolBarCustomizer.h"
#include "widgets/toolbar/toolbar/AdvToolBarButton.h"

namespace {
class TFuzzBar : public TAdvToolBar {
 public:
  using TAdvToolBar::TAdvToolBar;
  using TAdvToolBar::Loaded;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    new TApplication(nullptr);
    return FuzzScratchFile("fuzz_customizer", ".ini");
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(0, 0, 600, 200);
  auto* bar = new TFuzzBar(form);
  bar->SetName("Bar");
  bar->SetParent(form);
  auto* b1 = new TAdvToolBarButton(form);
  b1->SetName("B1");
  b1->SetParent(bar);
  auto* sep = new TAdvToolBarSeparator(form);
  sep->SetName("S1");
  sep->SetParent(bar);
  auto* g1 = new TAdvGlowButton(form);
  g1->SetName("G1");
  g1->SetParent(bar);
  auto* cust = new TAdvToolBarCustomizer(form);
  cust->SetName("Cust");
  cust->SetFileName(file);
  cust->GetCommands()->Add()->SetCaption("Print");
  cust->GetButtonProperties()->SetVisible(true);
  cust->GetDialogSettings()->SetLargeIcon(true);
  cust->SetAdvToolBar(bar);
  // The designed state goes to the "CustOrg" section of the same file, over what the input put
  // there; the input's "Cust" section is what gets applied.
  bar->Loaded();
  std::vector<TControl*> on;
  for (int i = 0; i < bar->GetToolBarControlCount(); ++i) on.push_back(bar->GetToolBarControls(i));
  std::vector<TControl*> sorted = on;
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) __builtin_trap();
  for (TControl* designed : {static_cast<TControl*>(b1), static_cast<TControl*>(sep), static_cast<TControl*>(g1)}) {
    bool placed = std::find(on.begin(), on.end(), designed) != on.end();
    const auto& removed = cust->RemovedControls();
    bool kept = std::find(removed.begin(), removed.end(), designed) != removed.end();
    if (placed == kept) __builtin_trap();
  }
  cust->ResetToolBar();
  if (bar->GetToolBarControlCount() != 3 || bar->GetToolBarControls(0) != b1 || bar->GetToolBarControls(1) != sep ||
      bar->GetToolBarControls(2) != g1)
    __builtin_trap();
  delete form;
  winsys::Reset();
  std::remove(file.c_str());
  return 0;
}

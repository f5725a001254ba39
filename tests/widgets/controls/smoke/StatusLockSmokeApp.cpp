// A form with a status bar of the three lock panels, on the sdl backend, for the lock smoke test.
// It prints what the panels show ("locks NUM|CAP|SCRL", empty where a lock is off) each time that
// changes, "tick <ms> NUM|CAP|SCRL" after each tick of the bar (milliseconds of the monotonic clock,
// which the test reads too), and "ready" once it is shown.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/ControlsRegistration.h"

namespace {

std::string PanelTexts(TAdvOfficeStatusBar* Bar) {
  std::string s;
  for (int i = 0; i < 3; ++i) s += std::string(i ? "|" : "") + Bar->Panels()->GetItem(i)->GetText();
  return s;
}

// The bar with its ticks told.
class TTickingBar : public TAdvOfficeStatusBar {
 public:
  using TAdvOfficeStatusBar::TAdvOfficeStatusBar;
  void UpdateStatusBar() override {
    TAdvOfficeStatusBar::UpdateStatusBar();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::printf("tick %lld %s\n", static_cast<long long>(ms.count()), PanelTexts(this).c_str());
    std::fflush(stdout);
  }
};

}  // namespace

int main() {
  TApplication application(nullptr);
  RegisterControlsClasses();
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);  // the main form: the program ends with it
  form->SetText("rk4t-lock-smoke");
  form->SetBounds(300, 200, 400, 160);
  auto* bar = new TTickingBar(form);
  bar->SetParent(form);
  for (TAdvOfficeStatusPanelStyle style : {psNumLock, psCapsLock, psScrollLock}) {
    TAdvOfficeStatusPanel* p = bar->Panels()->Add();
    p->SetStyle(style);
    p->SetWidth(60);
  }
  form->Show();
  Application->ProcessMessages();

  std::string last;
  auto* watch = new TTimer(form);
  watch->SetInterval(50);
  watch->OnTimer = [&](TObject*) {
    const std::string now = "locks " + PanelTexts(bar);
    if (now != last) {
      std::printf("%s\n", now.c_str());
      std::fflush(stdout);
      last = now;
    }
  };
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  return 0;
}

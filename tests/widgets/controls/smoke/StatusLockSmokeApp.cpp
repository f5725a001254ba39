// A form with a status bar of the three lock panels, on the sdl backend, for the lock smoke test.
// It prints what the panels show ("locks NUM|CAP|SCRL", empty where a lock is off) each time that
// changes, and "ready" once it is shown.
#include <cstdio>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvOfficeStatusBar.h"
#include "widgets/controls/ControlsRegistration.h"

int main() {
  TApplication application(nullptr);
  RegisterControlsClasses();
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);  // the main form: the program ends with it
  form->SetText("rk4t-lock-smoke");
  form->SetBounds(300, 200, 400, 160);
  auto* bar = new TAdvOfficeStatusBar(form);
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
    std::string now = "locks";
    for (int i = 0; i < 3; ++i) now += std::string(i ? "|" : " ") + bar->Panels()->GetItem(i)->GetText();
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

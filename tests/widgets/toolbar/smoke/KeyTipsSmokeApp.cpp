// A pager form with an edit on the sdl backend, for the smoke test of the layout switch: it reports
// the edit's text as hex bytes on each change, a key-tip button pressed, and the pager entering
// key-tip mode.
#include <cstdio>

#include "EditReport.h"
#include "platform/forms/Application.h"
#include "platform/forms/Timer.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/ToolBarRegistration.h"
#include "widgets/toolbar/pager/AdvPage.h"
#include "widgets/toolbar/pager/AdvToolBarForm.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"
#include "widgets/toolbar/toolbar/AdvToolBar.h"

int main() {
  TApplication application(nullptr);
  RegisterToolBarClasses();
  Application->Initialize();
  TAdvToolBarForm* form = nullptr;
  Application->CreateForm(form);
  form->SetText("rk4t-keytips-smoke");
  form->SetBounds(120, 100, 480, 320);
  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  pager->SetTabStop(true);
  pager->GetCaption()->SetCaption("Key tips");
  TAdvPage* home = nullptr;
  for (const char* name : {"&Home", "View"}) {
    auto* page = new TAdvPage(form);
    page->SetText(name);
    pager->AddAdvPage(page);
    if (!home) home = page;
  }
  home->SetShortCutHint("H");
  pager->GetAdvPages(1)->SetShortCutHint("V");
  TAdvToolBar* bar = home->CreateAdvToolBar();
  auto* button = new TAdvGlowButton(form);
  button->SetText("Bold");
  button->SetShortCutHint("B");
  button->SetParent(bar);
  button->OnClick = [](TObject*) {
    std::printf("clicked\n");
    std::fflush(stdout);
  };
  pager->SetActivePageIndex(0);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 240, 300, 24);
  ReportEditText(edit);
  auto* watch = new TTimer(form);
  watch->SetInterval(20);
  watch->OnTimer = [pager](TObject*) {
    static bool shown = false;
    if (pager->KeyTipMode() && !shown) {
      std::printf("keytips\n");
      std::fflush(stdout);
    }
    shown = pager->KeyTipMode();
  };
  form->Show();
  edit->SetFocus();
  Application->ProcessMessages();
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  return 0;
}

// A form with a top dock panel, one toolbar and an edit on the sdl backend, for the smoke tests: it
// reports where the toolbar's grip and the panel are on the screen, every docking and undocking, the
// size of the floating window and the edit's text as hex bytes on each change, shows and hides the
// toolbar on F2, and ends once the toolbar is docked again after floating.
#include <cstdio>

#include "EditReport.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Timer.h"
#include "platform/winsys/WinSysControl.h"
#include "widgets/toolbar/ToolBarRegistration.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"

namespace {
void Report(const char* what, TControl* c, TPoint p) {
  const TPoint s = c->ClientToScreen(p);
  std::printf("%s %d %d\n", what, s.x, s.y);
  std::fflush(stdout);
}
}  // namespace

int main() {
  TApplication application(nullptr);
  RegisterToolBarClasses();
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);  // the main form: the program ends with it
  form->SetText("rk4t-toolbar-smoke");
  form->SetBounds(100, 100, 480, 300);
  auto* panel = new TAdvDockPanel(form);
  panel->SetParent(form);
  auto* bar = new TAdvToolBar(form);
  bar->SetName("Smoke");
  bar->SetParent(panel);
  for (int i = 0; i < 3; ++i) {
    auto* b = new TAdvToolBarSeparator(form);
    b->SetParent(bar);
  }
  bool floated = false;
  // Once floating, the window is named for the test and the size it frames the toolbar with reported,
  // for the test to compare with the native window's.
  TTimer measure(nullptr);
  measure.SetEnabled(false);
  measure.SetInterval(200);
  measure.OnTimer = [&](TObject*) {
    measure.SetEnabled(false);
    if (TFloatingWindow* w = bar->FloatingWindow()) {
      w->SetText("rk4t-toolbar-floating");
      // The size the window frames the toolbar with.
      const int frame = 2 * w->GetBorderWidth() + 2;
      std::printf("floating %d %d\n", bar->Width() + frame, bar->Height() + frame);
      std::fflush(stdout);
    }
  };
  bar->OnUnDocked = [&](TObject*) {
    floated = true;
    TFloatingWindow* w = bar->FloatingWindow();
    std::printf("undocked %d %d\n", w ? w->Left() : -1, w ? w->Top() : -1);
    std::fflush(stdout);
    measure.SetEnabled(true);
  };
  bar->OnDocked = [&](TObject*, TWinControl*) {
    std::printf("docked\n");
    std::fflush(stdout);
    if (floated) PostMessage(form->Handle(), WM_CLOSE, 0, 0);
  };
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 240, 200, 24);
  ReportEditText(edit);
  form->SetKeyPreview(true);
  form->OnKeyDown = [bar](TObject*, Word& Key, TShiftState) {
    if (Key != VK_F2) return;
    bar->SetVisible(!bar->Visible());
    std::printf("visible %d\n", bar->Visible() ? 1 : 0);
    std::fflush(stdout);
  };
  form->Show();
  edit->SetFocus();
  Application->ProcessMessages();
  Report("grip", bar, TPoint(3, bar->Height() / 2));
  Report("panel", panel, TPoint(panel->Width() / 2, panel->Height() / 2));
  Report("below", panel, TPoint(panel->Width() / 2, panel->Height() + 120));
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  std::printf("state %d\n", static_cast<int>(bar->GetToolBarState()));
  return 0;
}

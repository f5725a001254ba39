// A page control that is a dock site and a tool form that docks into it, on the sdl backend, for
// the docking smoke test. It reports where the page control is, where the tool form's client area
// is while it floats, and where the tool's tab is while it is docked, each time that changes.
#include <cstdio>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"
#include "widgets/controls/AdvPageControl.h"
#include "widgets/controls/ControlsRegistration.h"

namespace {

std::string Line(const char* what, const TRect& r) {
  return std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right) + " " + std::to_string(r.bottom);
}

}  // namespace

int main() {
  TApplication application(nullptr);
  RegisterControlsClasses();
  Application->Initialize();
  TForm* form = nullptr;
  Application->CreateForm(form);  // the main form: the program ends with it
  form->SetText("rk4t-dock-smoke");
  form->SetBounds(440, 80, 540, 400);
  auto* pc = new TAdvPageControl(form);
  pc->SetParent(form);
  pc->SetBounds(10, 10, 510, 340);
  pc->SetDockSite(true);
  pc->SetActiveColor(clSkyBlue);
  pc->SetDefaultTabColor(clLime);
  pc->SetTabBackGroundColor(clSkyBlue);
  auto* own = new TAdvTabSheet(form);
  own->SetCaption("Измерения"_a);
  own->SetColor(clSkyBlue);
  own->SetAdvPageControl(pc);
  auto* label = new TLabel(form);
  label->SetParent(own);
  label->SetBounds(20, 20, 300, 20);
  label->SetCaption("Страница самого окна"_a);

  auto* tool = new TForm(nullptr, 0);
  tool->SetText("Журнал событий"_a);
  tool->SetBounds(40, 120, 300, 220);
  tool->SetDragKind(dkDock);
  auto* body = new TPanel(tool);
  body->SetParent(tool);
  body->SetAlign(alClient);
  body->SetColor(TColor(0x80E0FF));
  body->SetCaption("Журнал: 12:00 насос включён"_a);
  form->Show();
  tool->Show();
  Application->ProcessMessages();

  std::string last;
  auto* watch = new TTimer(form);
  watch->SetInterval(50);
  watch->OnTimer = [&](TObject*) {
    std::string now;
    RECT w;
    GetWindowRect(pc->Handle(), &w);
    now += Line("pc", TRect(w)) + "\n";
    if (tool->HostDockSite() == pc) {
      TAdvTabSheet* sheet = dynamic_cast<TAdvTabSheet*>(tool->Parent());
      TRect tab = pc->TabRectEx(sheet ? sheet->GetPageIndex() : -1);
      TPoint tl = pc->ClientToScreen(tab.TopLeft());
      now += Line("docked", TRect(tl.x, tl.y, tl.x + tab.Width(), tl.y + tab.Height())) + "\n";
    } else if (tool->HandleAllocated() && tool->Showing()) {
      TPoint tl = tool->ClientToScreen(TPoint(0, 0));
      now += Line("floating", TRect(tl.x, tl.y, tl.x + tool->ClientWidth(), tl.y + tool->ClientHeight())) + "\n";
    }
    if (now != last) {
      std::printf("%s", now.c_str());
      std::fflush(stdout);
      last = now;
    }
  };
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  delete tool;
  return 0;
}

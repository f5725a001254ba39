// The MDI showcase frame on the sdl backend with the pager's key tips on, an edit in the active
// child and a floating toolbar, for the smoke test of the frame's keys: it prints a state line on
// every change (the active child and how many there are, key-tip mode, the active page, a menu loop,
// whether the floating toolbar's window shows, the frame's state and where the keyboard is).
#include <cstdio>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/MenuEngine.h"
#include "platform/forms/StdEdits.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"
#include "tests/widgets/toolbar/smoke/MDISmokeFrame.h"
#include "widgets/controls/AdvGlowButton.h"
#include "widgets/toolbar/docking/FloatingWindow.h"

namespace {
std::string Utf8(const AnsiString& s) { return WideToUtf8(AnsiToWide(s)); }
}  // namespace

int main() {
  TApplication application(nullptr);
  TMDIShowcase s = StartMDIShowcase("rk4t-mdikeys-smoke");
  TForm* frame = s.Frame;
  s.Pager->SetTabStop(true);
  s.Pager->GetAdvPages(0)->SetShortCutHint("H");
  s.Pager->GetAdvPages(1)->SetShortCutHint("V");

  // A toolbar docked at the frame's foot, then torn off.
  auto* foot = new TAdvDockPanel(frame);
  foot->SetParent(frame);
  foot->SetAlign(advtoolbar::daBottom);
  auto* tools = new TAdvToolBar(frame);
  tools->SetParent(foot);
  for (const char* caption : {"Пуск", "Стоп"}) {
    auto* b = new TAdvGlowButton(frame);
    b->SetText(Utf8ToAnsi(caption));
    b->SetParent(tools);
  }

  TForm* report = s.Children[2];
  auto* edit = new TEdit(report);
  edit->SetParent(report);
  edit->SetBounds(12, 40, 200, 24);
  frame->Show();
  Application->ProcessMessages();
  tools->SetToolBarFloating(TPoint(frame->Left() + 420, frame->Top() + 300));
  if (TFloatingWindow* w = tools->FloatingWindow()) w->SetCaption("rk4t-mdikeys-float");
  edit->SetFocus();
  Application->ProcessMessages();

  std::string last;
  TTimer watch(nullptr);
  watch.SetInterval(50);
  watch.OnTimer = [&](TObject*) {
    TCustomForm* active = frame->ActiveMDIChild();
    TFloatingWindow* w = tools->FloatingWindow();
    std::string focus = "none";
    for (HWND h = GetFocus(); h; h = GetParent(h))
      if (auto* f = dynamic_cast<TCustomForm*>(FindControl(h))) {
        focus = Utf8(f->GetCaption());
        break;
      }
    const std::string now =
        "active=" + (active ? Utf8(active->GetCaption()) + "/" + StateName(active->GetWindowState()) : std::string("none")) +
        " children=" + std::to_string(frame->MDIChildCount()) + " tips=" + (s.Pager->KeyTipMode() ? "1" : "0") +
        " page=" + std::to_string(s.Pager->GetActivePageIndex()) +
        " menu=" + (s.MenuBar->MenuLoopActive() || MenuLoopActive() ? "1" : "0") +
        " float=" + (w && IsWindowVisible(w->Handle()) ? "1" : "0") + " frame=" + (IsIconic(frame->Handle()) ? "minimized" : "normal") +
        " focus=" + focus + " text=" + Utf8(edit->GetText());
    if (now == last) return;
    last = now;
    std::printf("state %s\n", now.c_str());
    std::fflush(stdout);
  };
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  return 0;
}

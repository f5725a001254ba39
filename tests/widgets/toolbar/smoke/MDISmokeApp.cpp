// The MDI showcase frame on the sdl backend, for the smoke test: it reports where the active child's
// maximise box and the menu bar's window menu are on the screen, and every change of the active child
// and its state, with the menu toolbar's restore and minimise buttons while it is maximised.
#include <cstdio>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Timer.h"
#include "platform/rtl/CodePage.h"
#include "tests/widgets/toolbar/smoke/MDISmokeFrame.h"

namespace {
void Report(const std::string& what, TPoint p) {
  std::printf("%s %d %d\n", what.c_str(), p.x, p.y);
  std::fflush(stdout);
}
TPoint Mid(TControl* c, const TRect& r) { return c->ClientToScreen(TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)); }
}  // namespace

int main() {
  TApplication application(nullptr);
  TMDIShowcase s = StartMDIShowcase("rk4t-mdi-smoke");
  TForm* frame = s.Frame;
  frame->Show();
  Application->ProcessMessages();

  TForm* report = s.Children[2];
  RECT wr;
  GetWindowRect(report->Handle(), &wr);
  // The maximise box of a child's caption: left of the close box, 17 pixels on.
  Report("maxbox", TPoint(wr.right - 3 - 2 - 8 - 17, wr.top + 3 + 9));
  RECT item;
  GetMenuItemRect(frame->Handle(), s.Menu->Handle(), 1, &item);
  Report("windowmenu", TPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2));

  std::string last;
  TTimer watch(nullptr);
  watch.SetInterval(100);
  watch.OnTimer = [&](TObject*) {
    TCustomForm* active = frame->ActiveMDIChild();
    const std::string now = active ? WideToUtf8(AnsiToWide(active->GetCaption())) + " " + StateName(active->GetWindowState()) : "none";
    if (now == last) return;
    last = now;
    if (active && active->GetWindowState() == wsMaximized && s.MenuBar->GetMDIButtonsVisible()) {
      Report("tbrestore", Mid(s.MenuBar, s.MenuBar->GetMDIMaxBtnRect()));
      Report("tbmin", Mid(s.MenuBar, s.MenuBar->GetMDIMinBtnRect()));
    }
    std::printf("state %s\n", now.c_str());
    std::fflush(stdout);
  };
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  return 0;
}

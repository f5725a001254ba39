// A toolbar form with a pager as its caption on the sdl backend, for the smoke test: it reports where
// its caption and its lower right corner are on the screen, every move and size of the form, and
// every move or size it tracked itself.
#include <cstdio>

#include "platform/forms/Application.h"
#include "platform/winsys/WindowFilters.h"
#include "widgets/toolbar/ToolBarRegistration.h"
#include "widgets/toolbar/pager/AdvToolBarForm.h"
#include "widgets/toolbar/pager/AdvToolBarPager.h"

namespace {
void Report(const char* what, int a, int b) {
  std::printf("%s %d %d\n", what, a, b);
  std::fflush(stdout);
}
}  // namespace

int main() {
  TApplication application(nullptr);
  RegisterToolBarClasses();
  Application->Initialize();
  TAdvToolBarForm* form = nullptr;
  Application->CreateForm(form);  // the main form: the program ends with it
  form->SetText("rk4t-pager-form-smoke");
  form->SetBounds(120, 100, 480, 320);
  form->SetColor(TColor(0xF4E8DD));
  auto* pager = new TAdvToolBarPager(form);
  pager->SetParent(form);
  pager->GetCaption()->SetCaption("Pager form");
  pager->SetCaptionButtons(TCaptionButtons{cbClose, cbMinimize, cbMaximize});
  pager->SetCanMove(true);
  for (const char* name : {"Home", "Insert", "View"}) {
    auto* page = new TAdvPage(form);
    page->SetText(name);
    pager->AddAdvPage(page);
  }
  pager->SetActivePageIndex(0);
  form->Show();
  Application->ProcessMessages();
  AddWindowFilter(form->Handle(), [&](HWND h, UINT m, WPARAM w, LPARAM l, const WindowFilterNext& next) {
    const LRESULT r = next(m, w, l);
    RECT wr;
    GetWindowRect(h, &wr);
    if (m == WM_MOVE) Report("moved", wr.left, wr.top);
    if (m == WM_SIZE) Report("sized", wr.right - wr.left, wr.bottom - wr.top);
    // Our own tracking of a move or size; the desktop's does not come this way.
    if (m == WM_ENTERSIZEMOVE) Report("tracking", 0, 0);
    return r;
  });
  const TPoint caption = pager->ClientToScreen(TPoint(240, 12));
  Report("caption", caption.x, caption.y);
  const TPoint corner = form->ClientToScreen(TPoint(form->Width() - 5, form->Height() - 5));
  Report("corner", corner.x, corner.y);
  RECT wr;
  GetWindowRect(form->Handle(), &wr);
  Report("at", wr.left, wr.top);
  std::printf("ready\n");
  std::fflush(stdout);
  Application->Run();
  return 0;
}

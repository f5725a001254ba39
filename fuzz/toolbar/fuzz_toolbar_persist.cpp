// Bytes as the INI file a dock panel and its toolbars read their positions from. Loading never fails:
// afterwards every toolbar of the panel sits in at most one row, its row index names that row, no
// row is empty, there are no more rows than toolbars, every toolbar keeps a positive size, and a
// floating one has its caption on the screen's work area.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "platform/forms/Forms.h"
#include "platform/winsys/WinSysControl.h"
#include "platform/winsys/headless/HeadlessBackend.h"
#include "widgets/toolbar/docking/AdvDockPanel.h"
#include "widgets/toolbar/docking/FloatingWindow.h"

namespace {
class TFuzzPanel : public TAdvDockPanel {
 public:
  using TAdvDockPanel::TAdvDockPanel;
  using TAdvDockPanel::Loaded;
  void SetLoadingState(bool On) { SetState(csLoading, On); }
};
class TFuzzBar : public TAdvToolBar {
 public:
  using TAdvToolBar::TAdvToolBar;
  using TAdvToolBar::Loaded;
};

void Point(advtoolbar::TPersistence* p, const AnsiString& file, const AnsiString& section) {
  p->SetLocation(advtoolbar::plIniFile);
  p->SetKey(file);
  p->SetSection(section);
  p->SetEnabled(true);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const AnsiString file = [] {
    winsys::UseBackend(std::make_unique<winsys::HeadlessBackend>());
    winsys::UseManualClock(true);
    new TApplication(nullptr);
    return AnsiString(FuzzScratchFile("fuzz_toolbar_persist", ".ini"));
  }();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  auto* form = new TForm(nullptr, 0);
  form->SetBounds(0, 0, 600, 400);
  form->Show();
  auto* other = new TFuzzPanel(form);
  other->SetName("Bottom");
  other->SetParent(form);
  other->SetAlign(advtoolbar::daBottom);
  other->Loaded();
  auto* panel = new TFuzzPanel(form);
  panel->SetName("Dock");
  panel->SetParent(form);
  panel->SetLoadingState(true);
  TFuzzBar* bars[4];
  const char* names[4] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    bars[i] = new TFuzzBar(form);
    bars[i]->SetName(names[i]);
    bars[i]->SetParent(i == 3 ? static_cast<TWinControl*>(other) : panel);
    auto* c = new TAdvToolBarSeparator(bars[i]);
    c->SetName(AnsiString("S") + names[i]);
    c->SetParent(bars[i]);
  }
  Point(panel->GetPersistence(), file, "Dock");
  panel->SetLoadingState(false);
  panel->Loaded();
  for (TFuzzBar* b : bars) {
    Point(b->GetPersistence(), file, "Bars");
    b->Loaded();
  }
  const int rows = panel->GetRowCount();
  if (rows > panel->GetAdvToolBarCount()) __builtin_trap();
  for (int r = 0; r < rows; ++r)
    if (panel->Rows()->GetItem(r)->RowToolBars()->Count() == 0) __builtin_trap();
  for (TFuzzBar* b : bars) {
    if (b->Width() <= 0 || b->Height() <= 0) __builtin_trap();
    if (TFloatingWindow* w = b->FloatingWindow()) {
      // A floating toolbar can be grabbed: its caption lies on a work area.
      const TRect work(0, 0, 1280, 1024 - 40);  // the headless screen less its panel
      if (w->Left() < work.left || w->Left() + w->Width() > work.right || w->Top() < work.top ||
          w->Top() + b->Top() + b->GetCaptionHeight() > work.bottom)
        __builtin_trap();
    }
    if (b->GetToolBarState() != advtoolbar::tsDocked) continue;
    TAdvDockPanel* p = b->GetAdvDockPanel();
    if (!p) __builtin_trap();
    int in = 0;
    for (int r = 0; r < p->GetRowCount(); ++r)
      if (p->Rows()->GetItem(r)->RowToolBars()->IndexOf(b) >= 0) {
        ++in;
        if (b->GetRow() != r) __builtin_trap();
      }
    if (in > 1 || (in == 0 && b->GetVisible())) __builtin_trap();
  }
  for (TFuzzBar* b : bars) b->GetPersistence()->SetEnabled(false);
  panel->GetPersistence()->SetEnabled(false);
  delete form;
  winsys::Reset();
  return 0;
}

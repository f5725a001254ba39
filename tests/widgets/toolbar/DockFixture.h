#pragma once
// A dock panel as a form resource leaves it: loaded (and, while toolbars are being added, loading).
#include "widgets/toolbar/docking/AdvDockPanel.h"

class TLoadedPanel : public TAdvDockPanel {
 public:
  using TAdvDockPanel::TAdvDockPanel;
  using TAdvDockPanel::Loaded;
  // Toolbars added meanwhile wait for Loaded to be put into rows, as from a form resource.
  void SetLoadingState(bool On) { SetState(csLoading, On); }
};

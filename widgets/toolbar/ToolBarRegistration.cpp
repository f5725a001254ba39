// Every class of the toolbar family registered by name, so that form resources can create it.
#include "widgets/toolbar/ToolBarRegistration.h"

#include "widgets/controls/ControlsRegistration.h"
#include "widgets/toolbar/AdvDockPanel.h"
#include "widgets/toolbar/AdvQuickAccessToolBar.h"
#include "widgets/toolbar/AdvToolBar.h"
#include "widgets/toolbar/AdvToolBarButton.h"
#include "widgets/toolbar/AdvToolBarCustomizer.h"
#include "widgets/toolbar/AdvToolBarPager.h"
#include "widgets/toolbar/AdvToolBarForm.h"
#include "widgets/toolbar/AdvToolBarStylers.h"
#include "widgets/toolbar/CompactWindow.h"
#include "widgets/toolbar/DBAdvToolBarButton.h"
#include "widgets/toolbar/ToolBarContainer.h"

void RegisterToolBarClasses() {
  static const bool done = [] {
    RegisterControlsClasses();
    RegisterClasses<TAdvToolBar, TAdvToolBarSeparator, TCustomAdvToolBarStyler, TAdvToolBarOfficeStyler,
                    TAdvToolBarFantasyStyler, TAdvToolBarButton, TAdvToolBarMenuButton,
                    TAdvDockPanel, TAdvToolBarPager, TAdvPage, TAdvToolBarContainer, TAdvGlowMenuButton,
                    TDBAdvToolBarButton, TAdvToolBarCustomizer, TAdvToolBarForm, TAdvQuickAccessToolBar>();
    return true;
  }();
  (void)done;
}
